#pragma once
// A joystick (game pad, wheel ...) read through the Linux joystick device interface
// (/dev/input/jsN). Without a device it is inert: every axis stands at 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvex::platform {

class Joystick {
public:
    virtual ~Joystick() = default;
    virtual bool Available() const = 0;
    // The position of an axis (0 X, 1 Y, 2 Z ...) from -32767 to 32767 as the device last
    // reported it, 0 at rest, unknown axes and without a device. Reads what the device sent
    // since the last call; never waits.
    virtual int32_t Axis(int32_t axis) = 0;
};

using JoystickMaker = std::function<std::unique_ptr<Joystick>(int32_t deviceId)>;

// The joystick with that id ("/dev/input/js" + id).
std::unique_ptr<Joystick> OpenJoystick(int32_t deviceId);
// The joystick behind a device file (events in the kernel's 8-byte record).
std::unique_ptr<Joystick> OpenJoystickAt(const std::string& devicePath);
// Replaces the maker (tests install a fake); an empty maker restores the device reader.
void SetJoystickMaker(JoystickMaker maker);

}  // namespace korvex::platform
