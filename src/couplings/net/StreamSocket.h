#pragma once
// The couplings' stream socket (IStreamSocket) on a POSIX TCP socket.

#include <memory>

#include "couplings/Transports.h"

namespace korvex::couplings::net {

std::unique_ptr<IStreamSocket> MakePosixStreamSocket();

}  // namespace korvex::couplings::net
