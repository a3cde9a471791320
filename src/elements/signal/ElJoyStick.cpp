/*
 * Reads the computer's joystick and writes its X and Y deflection into two PLC signals. One shared
 * base opens the device on the first read, applies dead zone and range under a lock, and gives 0
 * when there is no device. On each Tn6 tick the element fetches both axes and converts them to the
 * format of each signal.
 */
#include "elements/signal/ElJoyStick.h"

#include <cmath>
#include <cstdlib>

#include "core/MakroExceptionBase.h"
#include "core/RunModes.h"
#include "core/platform/Joystick.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "signals/IntfInfo.h"

// ---- joystick base ---------------------------------------------------------------------------

TJoyStickBaseForm::TJoyStickBaseForm() = default;
// Defined here because the header only declares Joystick, and the unique_ptr needs the complete
// type to delete it.
TJoyStickBaseForm::~TJoyStickBaseForm() = default;

int32_t TJoyStickBaseForm::Scaled(int32_t axis, int32_t range, int32_t deadZone) {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FOpened) {
        // Set before the attempt, so a failed opening is not repeated on each tick; CloseDevice
        // clears it.
        FOpened = true;
        FDevice = korvex::platform::OpenJoystick(DeviceID);
    }
    if (!FDevice || !FDevice->Available()) return 0;
    const int32_t raw = FDevice->Axis(axis);
    // The dead zone in percent of a half axis around the rest position.
    if (std::abs(raw) * 100 < deadZone * 32767) return 0;
    const auto v = static_cast<int32_t>(std::lround(raw * static_cast<double>(range) / 32767.0));
    // A raw value of -32768 can land one step beyond the range, for example with range 32767.
    return v > range ? range : (v < -range ? -range : v);
}

void TJoyStickBaseForm::CloseDevice() {
    std::lock_guard<std::mutex> guard(FLock);
    FDevice.reset();
    FOpened = false;
}

int32_t TJoyStickBaseForm::GetX() { return Scaled(0, RangeX, DeadZoneX); }
int32_t TJoyStickBaseForm::GetY() { return Scaled(1, RangeY, DeadZoneY); }

TJoyStickBaseForm& JoyStickBaseForm() {
    static TJoyStickBaseForm form;
    return form;
}

// ---- joystick element ------------------------------------------------------------------------

TElJoyStick::TElJoyStick() { Tics.Include(Tn6); }

TIntfInfo* TElJoyStick::IntfX() const { return korvex::SignalAt(*this, 0); }
TIntfInfo* TElJoyStick::IntfY() const { return korvex::SignalAt(*this, 1); }

void TElJoyStick::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    SetVisColorRun(0xC00000);
    throw EMakroException("#130915_0603\r\nJoyStick not enabled");
}

void TElJoyStick::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase != iiCreate) return;
    NewIntfInfoDefault();
    NewIntfInfoDefault();
    if (TIntfInfo* x = IntfX()) x->InitUsed([] { return std::string("X"); }, atSWord, mbAusg);
    if (TIntfInfo* y = IntfY()) y->InitBlind([] { return std::string("Y"); }, atSWord, mbAusg);
}

void TElJoyStick::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

// Negative deflections keep their sign as two's complement, widened through int64_t for 64 bits.
// The key tells in the trace which axis has the unsupported format.
void TElJoyStick::WriteAxis(TIntfInfo* s, int32_t v, const char* traceKey) {
    if (!s) return;
    switch (s->AmorphType()) {
        case atSWord: s->SW(static_cast<uint16_t>(v)); break;
        case atSDWord: s->SD(static_cast<uint32_t>(v)); break;
        case atSingle: s->SS(static_cast<float>(v)); break;
        case atOkto: s->SO(static_cast<uint64_t>(int64_t{v})); break;
        case atReal: s->SR(v); break;
        default: TraceMsg(std::string(traceKey) + "\r\nThis AmorphType not implemented yet."); break;
    }
}

void TElJoyStick::Tic6() {
    TJoyStickBaseForm& base = JoyStickBaseForm();
    WriteAxis(IntfX(), base.GetX(), "#130915_0614");
    WriteAxis(IntfY(), base.GetY(), "#130915_0615");
}
