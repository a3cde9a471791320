#pragma once
// Where the user's D-Bus session bus is, and whether an address may be used: only the unix
// transport (a socket only this user may open) is; tcp: and the others never are.

#include <string>

namespace korvex::platform {

// True when every entry of a D-Bus address list uses the unix transport.
bool IsUnixBusAddress(const std::string& address);
// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the user's runtime folder's
// "bus" socket when it exists; empty when there is none.
std::string SessionBusAddress();

}  // namespace korvex::platform
