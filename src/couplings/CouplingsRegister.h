#pragma once
// The coupling types of this library: the raw TCP, shared-memory, Modbus TCP and
// EtherNet/IP couplings registered with the channel manager under their type names.

namespace korvex::couplings {

// Idempotent; registers the libraries below first.
void RegisterCouplings();

}  // namespace korvex::couplings
