#pragma once
// The seeds of the coupling telegram targets (RawTcp, ModbusTcp, EtherNetIp), each in its
// target's input layout.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvex::fuzz {

using TSeedSink = std::function<void(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes)>;

void CouplingTelegrams(const TSeedSink& put);

}  // namespace korvex::fuzz
