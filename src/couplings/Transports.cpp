/*
 * Keeps the one transport factory of the process, names the socket error kinds and reads the
 * address for listeners from the user's settings.
 */
#include "couplings/Transports.h"

#include <atomic>

#include "core/Settings.h"

namespace korvex::couplings {

namespace {
// Atomic, so that one thread may install the factory while another fetches it. The pointer is not
// owned here.
std::atomic<ITransportFactory*> GFactory{nullptr};
}

const char* SocketErrorKindName(TSocketErrorKind kind) {
    switch (kind) {
        case TSocketErrorKind::eeGeneral: return "eeGeneral";
        case TSocketErrorKind::eeSend: return "eeSend";
        case TSocketErrorKind::eeReceive: return "eeReceive";
        case TSocketErrorKind::eeConnect: return "eeConnect";
        case TSocketErrorKind::eeDisconnect: return "eeDisconnect";
        case TSocketErrorKind::eeAccept: return "eeAccept";
        default: return "unknown";
    }
}

void SetTransportFactory(ITransportFactory* factory) { GFactory = factory; }
ITransportFactory* TransportFactory() { return GFactory.load(); }

std::string ListenAddress() {
    std::string a = GetRegIniFile().ReadString("Couplings", "ListenAddress", "127.0.0.1");
    return a.empty() ? "127.0.0.1" : a;
}

}  // namespace korvex::couplings
