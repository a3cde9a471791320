#pragma once
// The joystick element writes the X and Y axes of the computer's joystick (game pad, wheel
// ...) into two PLC signals. New joystick elements cannot be created; those of stored
// plants load and run. The axes come from the joystick base, which reads the first joystick
// device when there is one and otherwise gives 0.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plant/ElAmorphAdr.h"

namespace korvex::platform {
class Joystick;
}
class TIntfInfo;

// The program's joystick input with its settings: device 0, range 100 on every axis, dead
// zones X 0 %, Y 10 %, Z 10 %.
class TJoyStickBaseForm {
public:
    TJoyStickBaseForm();
    ~TJoyStickBaseForm();
    // -100 .. 100; 0 without a device and inside the dead zone.
    int32_t GetX();
    int32_t GetY();
    // Forgets the device; the next read opens it again (one plugged in meanwhile is found).
    void CloseDevice();

    int32_t RangeX = 100, RangeY = 100, RangeZ = 100;
    int32_t DeadZoneX = 0, DeadZoneY = 10, DeadZoneZ = 10;
    int32_t DeviceID = 0;

private:
    int32_t Scaled(int32_t axis, int32_t range, int32_t deadZone);
    std::mutex FLock;
    std::unique_ptr<korvex::platform::Joystick> FDevice;
    bool FOpened = false;
};

// The one joystick base of the program (opened on first use).
TJoyStickBaseForm& JoyStickBaseForm();

class TElJoyStick : public TElAmorphAdr {
public:
    TElJoyStick();
    // Raises "#130915_0603\r\nJoyStick not enabled": a new joystick element cannot be made.
    void InitDefaults() override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void EdiDoAfterLoad() override;
    void Tic6() override;

    TIntfInfo* IntfX() const;
    TIntfInfo* IntfY() const;

private:
    static void WriteAxis(TIntfInfo* s, int32_t v, const char* traceKey);
};
