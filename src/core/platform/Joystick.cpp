/*
 * Reads joystick axes without blocking: each Axis call first drains the queued kernel events into
 * a table of last positions, then answers from that table. OpenJoystick uses the installed maker
 * if there is one, otherwise the device file.
 */
#include "core/platform/Joystick.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <array>
#include <mutex>

namespace korvex::platform {

namespace {

class DeviceJoystick : public Joystick {
public:
    explicit DeviceJoystick(const std::string& path) : FFd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~DeviceJoystick() override {
        if (FFd >= 0) close(FFd);
    }
    bool Available() const override { return FFd >= 0; }
    int32_t Axis(int32_t axis) override {
        std::lock_guard<std::mutex> guard(FLock);
        Drain();
        return axis >= 0 && axis < static_cast<int32_t>(FAxes.size()) ? FAxes[static_cast<std::size_t>(axis)] : 0;
    }

private:
    // Call with FLock held, as this writes FAxes.
    void Drain() {
        if (FFd < 0) return;
        js_event e;
        // At most a bounded number of events per call: a device that floods cannot hold us.
        for (int n = 0; n < 4096; ++n) {
            const ssize_t r = read(FFd, &e, sizeof e);
            if (r != static_cast<ssize_t>(sizeof e)) return;  // nothing more now (or a short read)
            // The driver reports the initial state with JS_EVENT_INIT set; masking it turns 0x82
            // into 0x02, so those positions count too. Axes numbered 8 and up are dropped.
            if ((e.type & ~JS_EVENT_INIT) == JS_EVENT_AXIS && e.number < FAxes.size()) FAxes[e.number] = e.value;
        }
    }
    int FFd;
    std::mutex FLock;
    std::array<int32_t, 8> FAxes{};
};

std::mutex GMakerLock;
JoystickMaker GMaker;

}  // namespace

std::unique_ptr<Joystick> OpenJoystickAt(const std::string& devicePath) {
    return std::make_unique<DeviceJoystick>(devicePath);
}

std::unique_ptr<Joystick> OpenJoystick(int32_t deviceId) {
    JoystickMaker maker;
    {
        // The maker is copied under the lock but called after its release, so it may itself call
        // SetJoystickMaker without deadlock.
        std::lock_guard<std::mutex> guard(GMakerLock);
        maker = GMaker;
    }
    if (maker) return maker(deviceId);
    return OpenJoystickAt("/dev/input/js" + std::to_string(deviceId));
}

void SetJoystickMaker(JoystickMaker maker) {
    std::lock_guard<std::mutex> guard(GMakerLock);
    GMaker = std::move(maker);
}

}  // namespace korvex::platform
