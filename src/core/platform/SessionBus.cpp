/*
 * Finds the session bus address from the environment and tests address lists for their transport.
 * The two functions are independent: SessionBusAddress returns its result without passing it
 * through IsUnixBusAddress.
 */
#include "core/platform/SessionBus.h"

#include <cstdlib>
#include <filesystem>

namespace korvex::platform {

bool IsUnixBusAddress(const std::string& address) {
    if (address.empty()) return false;
    size_t start = 0;
    while (start <= address.size()) {
        const size_t end = address.find(';', start);
        const std::string entry = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // One foreign entry rejects the whole list: "unix:path=/a;tcp:host=b" fails, while
        // "unix:path=/a;" passes because empty entries are skipped.
        if (!entry.empty() && entry.rfind("unix:", 0) != 0) return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

std::string SessionBusAddress() {
    if (const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS"); env && *env) return env;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        std::error_code ec;
        if (std::filesystem::is_socket(socket, ec)) return "unix:path=" + socket.string();
    }
    return {};
}

}  // namespace korvex::platform
