#pragma once
// The sockets of the couplings on Qt Network (TCP: events in the main thread) and on a
// POSIX UDP socket served by a listener thread of its own.

namespace korvex::couplings::net {

// Installs the Qt sockets as the couplings' transport (once; call from the main thread
// after the QCoreApplication exists).
void InstallQtTransports();

}  // namespace korvex::couplings::net
