/*
 * Converts positions and speeds between SI values and PLC digits, loads and stores the drive
 * records, and derives the per-tick speed steps of the ramps. Position and speed methods go
 * through the same file-local helpers, which return false for a format they do not handle, so that
 * each caller raises its own error number. The ramp setters for time and way reduce their value to
 * an acceleration, and SetA_SI then recomputes the steps through RefreshHilfsWerte. Ramps enter
 * one process-wide list through create and leave it through DestroyRampe or their destructor. The
 * list is guarded by a mutex, and RefreshAll recomputes its ramps for a new tick.
 */
#include "drives/AntrRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "plant/El.h"
#include "plant/ScanErrors.h"
#include "plant/SimGlobals.h"
#include "signals/AmorphType.h"
#include "signals/IntfInfo.h"

namespace {

constexpr double ZweiPi = 6.283185307179586;
constexpr double EinGrad = 0.017453292519943295;

// Round half to even (the default rounding mode).
double RoundEven(double v) { return std::nearbyint(v); }

template <class T>
T Clamped(double v) {
    // Out-of-range values saturate instead of being undefined.
    const double r = RoundEven(v);
    // Written as a negated comparison so that NaN, for which every ordering test is false, also
    // ends here and never reaches the cast.
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min()))) return std::numeric_limits<T>::min();
    // The test must be >= and not >: the largest int64_t has no exact double and becomes 2^63, so
    // a value equal to that limit no longer fits into T.
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// Copying the bytes puts no alignment demand on p; the value lands in the byte order of the host.
template <class T>
void Put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}
template <class T>
T Get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The callers' error number comes first in the text, followed by the name of the format. Being
// noreturn, it can end a branch without a return value.
[[noreturn]] void Unknown(const char* key, TAmorphType t) {
    throw EMakroException(std::string(key) + "\r\nUnbekannter AmorphType: " + AmorphTypeName(t));
}

// Writes an SI value divided by its scale in the given format; false when the format is
// not one of the conversions.
bool WriteValue(uint8_t* p, TAmorphType t, double digits, bool oktoAllowed) {
    switch (t) {
        case atSWord: Put<int16_t>(p, Clamped<int16_t>(digits)); return true;
        case atSDWord: Put<int32_t>(p, Clamped<int32_t>(digits)); return true;
        case atSingle: Put<float>(p, static_cast<float>(digits)); return true;
        case atReal: Put<double>(p, digits); return true;
        // Positions pass oktoAllowed as true and speeds pass false, so a speed record set to
        // atOkto is refused like any other unknown format.
        case atOkto:
            if (!oktoAllowed) return false;
            Put<int64_t>(p, Clamped<int64_t>(digits));
            return true;
        default: return false;
    }
}

// v is left untouched when the result is false, so a caller has to check the result before it uses
// the value.
bool ReadValue(const uint8_t* p, TAmorphType t, double& v, bool oktoAllowed) {
    switch (t) {
        case atSWord: v = Get<int16_t>(p); return true;
        case atSDWord: v = Get<int32_t>(p); return true;
        case atSingle: v = Get<float>(p); return true;
        case atReal: v = Get<double>(p); return true;
        case atOkto:
            if (!oktoAllowed) return false;
            v = static_cast<double>(Get<uint64_t>(p));
            return true;
        default: return false;
    }
}

// The value of a signal through its typed getter for the format.
bool SignalValue(TIntfInfo& s, TAmorphType t, double& v, bool oktoAllowed = false) {
    switch (t) {
        // The cast makes the word signed: 0xFFFF is read as -1, not as 65535.
        case atSWord: v = static_cast<int16_t>(s.GW()); return true;
        case atSDWord: v = static_cast<int32_t>(s.GD()); return true;
        case atSingle: v = s.GS(); return true;
        case atReal: v = s.GR(); return true;
        case atOkto:
            if (!oktoAllowed) return false;
            v = static_cast<double>(static_cast<int64_t>(s.GO()));
            return true;
        default: return false;
    }
}

// Writes digits through the signal's typed setter: integers rounded half to even and held
// inside their range.
bool WriteSignal(TIntfInfo& s, TAmorphType t, double digits, bool oktoAllowed) {
    switch (t) {
        // Rounding and saturation happen in the signed type, and only then is the bit pattern
        // handed over as unsigned: -1 goes out as 0xFFFF.
        case atSWord: s.SW(static_cast<uint16_t>(Clamped<int16_t>(digits))); return true;
        case atSDWord: s.SD(static_cast<uint32_t>(Clamped<int32_t>(digits))); return true;
        case atSingle: s.SS(static_cast<float>(digits)); return true;
        case atReal: s.SR(digits); return true;
        case atOkto:
            if (!oktoAllowed) return false;
            s.SO(static_cast<uint64_t>(Clamped<int64_t>(digits)));
            return true;
        default: return false;
    }
}

// An angle brought into [0, 2π).
double Mod360(double v) {
    // NaN and infinities are returned as they came. An angle of -π/2 stays -π/2 after fmod, and
    // one addition makes it 3π/2. The second loop is also needed after the first: a tiny negative
    // angle plus 2π can round to exactly 2π, which must become 0.
    if (std::isfinite(v)) {
        // fmod keeps the loops of the plain form from running for ever on huge values.
        if (v < 0 || v >= ZweiPi) v = std::fmod(v, ZweiPi);
        while (v < 0) v += ZweiPi;
        while (v >= ZweiPi) v -= ZweiPi;
    }
    return v;
}

}  // namespace

namespace korvex {
// Gives code outside this unit the same rounding that the PLC values get here.
int32_t RoundEvenInt32(double v) { return Clamped<int32_t>(v); }
}  // namespace korvex

// ---- TPosition ----

void TPosition::LoadPosition(TZStream& s) {
    // The stream holds no field tags, so the order and widths here must stay the same as in
    // StorePosition.
    Ist_SI = s.ReadReal();
    Soll_SI = s.ReadReal();
    Skal_SI_digit = s.ReadReal();
    Offset_SI = s.ReadReal();
    FAmorphType = static_cast<TAmorphType>(s.ReadOrdinal());
    // The scale is the divisor of the scaled position writes; 0 would turn them into infinities or
    // NaN.
    if (Skal_SI_digit == 0) Skal_SI_digit = 0.001;
}

void TPosition::StorePosition(TZStream& s) const {
    s.WriteReal(Ist_SI);
    s.WriteReal(Soll_SI);
    s.WriteReal(Skal_SI_digit);
    s.WriteReal(Offset_SI);
    s.WriteOrdinal(FAmorphType);
}

// One digit then stands for a millimetre or for a degree, so 90 digits of a rotary drive are π/2
// rad.
void TPosition::MakeDefaults(TUnit unit) {
    if (unit == u_m)
        Skal_SI_digit = 0.001;
    else if (unit == u_rad)
        Skal_SI_digit = EinGrad;
    else
        throw EMakroException("#110714_2153\r\nTPosition.MakeDefaults: nur SI-Einheiten erlaubt");
}

// The division by the scale yields digits: 1.234 m at 0.001 m per digit is written as 1234. With
// atSWord the value stops at 32767, which is 32.767 m at that scale.
void TPosition::WriteScaledIstPosToPlc(uint8_t* p) const {
    if (!WriteValue(p, FAmorphType, Ist_SI / Skal_SI_digit, true)) Unknown("#100112_1930", FAmorphType);
}

// The angle is wrapped while still in rad and scaled afterwards, so the wrap does not depend on
// the scale: -90° at one degree per digit is written as 270.
void TPosition::WriteScaledIstPosToPlcMod360(uint8_t* p) const {
    if (!WriteValue(p, FAmorphType, Mod360(Ist_SI) / Skal_SI_digit, true)) Unknown("#100112_1930", FAmorphType);
}

void TPosition::WriteScaledIstPosToPlc(TIntfInfo& s) const {
    if (!WriteSignal(s, FAmorphType, Ist_SI / Skal_SI_digit, true)) Unknown("#100112_1930", FAmorphType);
}

void TPosition::WriteScaledIstPosToPlcMod360(TIntfInfo& s) const {
    if (!WriteSignal(s, FAmorphType, Mod360(Ist_SI) / Skal_SI_digit, true)) Unknown("#100112_1930", FAmorphType);
}

// The offset is an SI value and is added before the scaling. It fits BerechneNeuenOffset_SI: for a
// display of 500 at 0.001 m per digit and an actual position of 2.0 m, that gives -1.5 m, and this
// method then writes 500.
void TPosition::WriteScaledIstPosToPlcOffset(TIntfInfo& s) const {
    if (!WriteSignal(s, FAmorphType, (Ist_SI + Offset_SI) / Skal_SI_digit, true)) Unknown("#100112_1930", FAmorphType);
}

void TPosition::ReadScaledSetPosFromPlc(TIntfInfo& s) {
    double v = 0;
    if (!SignalValue(s, FAmorphType, v, true)) {
        // The target is cleared before the throw, so a caller that catches the exception does not
        // go on with the previous target.
        Soll_SI = 0;
        Unknown("#100112_1940", FAmorphType);
    }
    Soll_SI = Skal_SI_digit * v;
}

// Adds to the present target, so every call moves it again: 0.5 m plus 250 digits of 0.001 m gives
// 0.75 m, and a second call gives 1.0 m. The caller has to limit it to one call per start.
void TPosition::IncScaledSetPosFromPlc(TIntfInfo& s) {
    double v = 0;
    if (SignalValue(s, FAmorphType, v, true)) Soll_SI += Skal_SI_digit * v;
}

void TPosition::WriteScaledIstPosToPlcOffset(uint8_t* p) const {
    if (!WriteValue(p, FAmorphType, (Ist_SI + Offset_SI) / Skal_SI_digit, true)) Unknown("#100112_1930", FAmorphType);
}

void TPosition::ReadScaledSetPosFromPlc(const uint8_t* p) {
    double v = 0;
    if (!ReadValue(p, FAmorphType, v, true)) {
        Soll_SI = 0;
        Unknown("#100112_1940", FAmorphType);
    }
    Soll_SI = Skal_SI_digit * v;
}

void TPosition::IncScaledSetPosFromPlc(const uint8_t* p) {
    double v = 0;
    if (ReadValue(p, FAmorphType, v, true)) Soll_SI += Skal_SI_digit * v;
}

// ---- TSpeed ----

void TSpeed::LoadSpeed(TZStream& s) {
    // Ist_SI_s and Soll_SI_s keep the values they had before the load.
    FMax_SI_s = s.ReadReal();
    FSkal_SI_digit_speed = s.ReadReal();
    FAmorphType = static_cast<TAmorphType>(s.ReadOrdinal());
}

void TSpeed::StoreSpeed(TZStream& s) const {
    s.WriteReal(FMax_SI_s);
    s.WriteReal(FSkal_SI_digit_speed);
    s.WriteOrdinal(FAmorphType);
}

void TSpeed::MakeDefaults(TUnit unit) {
    if (unit == u_m)
        FSkal_SI_digit_speed = 0.001;
    else if (unit == u_rad)
        FSkal_SI_digit_speed = EinGrad;
    else
        throw EMakroException("#110714_2154\r\nTSpeed.MakeDefaults: nur SI-Einheiten erlaubt");
}

// The scale is the speed of one digit when bei digits stand for the maximum: 2.0 m/s at 1000
// digits gives 0.002. FMax_SI_s must be set beforehand, as the two-argument SetMax_SI_s does; a
// later change of the maximum does not adjust the scale.
void TSpeed::SetMaxVal_Bei(int32_t bei) { FSkal_SI_digit_speed = bei <= 0 ? 100.0 : FMax_SI_s / bei; }

// Same derivation as SetMaxVal_Bei, differing only in the fallback scale for a count that is not
// positive.
void TSpeed::SetBeiDigits(int32_t beiDigits) {
    FSkal_SI_digit_speed = beiDigits <= 0 ? 0.001 : FMax_SI_s / beiDigits;
}

int32_t TSpeed::GetBeiDigits() const {
    // Negative scales take this branch too. Above the limit the result undoes SetBeiDigits: 2.0
    // m/s at 0.002 per digit gives 1000 again.
    if (FSkal_SI_digit_speed <= 1e-10) return 100;
    return Clamped<int32_t>(FMax_SI_s / FSkal_SI_digit_speed);
}

void TSpeed::WriteScaledIstSpeedToPlc(uint8_t* p) const {
    if (!WriteValue(p, FAmorphType, Ist_SI_s / FSkal_SI_digit_speed, false)) Unknown("#100113_1130", FAmorphType);
}

void TSpeed::WriteScaledIstSpeedToPlc(TIntfInfo& s) const {
    if (!WriteSignal(s, FAmorphType, Ist_SI_s / FSkal_SI_digit_speed, false)) Unknown("#100113_1130", FAmorphType);
}

// Sets the maximum, not the target, and leaves the scale as it is.
void TSpeed::ReadScaledMaxSpeedFromPlc(const uint8_t* p) {
    double v = 0;
    if (!ReadValue(p, FAmorphType, v, false)) {
        FMax_SI_s = 0;
        Unknown("#100113_1115", FAmorphType);
    }
    FMax_SI_s = FSkal_SI_digit_speed * v;
}

void TSpeed::ReadScaledSetSpeedFromPlcPos(TIntfInfo& s) {
    double v = 0;
    if (!SignalValue(s, FAmorphType, v)) {
        Soll_SI_s = 0;
        Unknown("#100319_1518", FAmorphType);
    }
    Soll_SI_s = FSkal_SI_digit_speed * v;
}

// The offset is in PLC digits, not SI, and comes off before scaling: 15000 digits with an offset
// of 10000 at 0.001 give 5.0.
void TSpeed::ReadScaledSetSpeedFromPlcPos(TIntfInfo& s, double offset) {
    double v = 0;
    if (!SignalValue(s, FAmorphType, v)) {
        Soll_SI_s = 0;
        Unknown("#100319_1519", FAmorphType);
    }
    Soll_SI_s = FSkal_SI_digit_speed * (v - offset);
}

// The same digits drive in the opposite direction: 500 at a scale of 0.001 gives -0.5.
void TSpeed::ReadScaledSetSpeedFromPlcNeg(TIntfInfo& s) {
    double v = 0;
    if (!SignalValue(s, FAmorphType, v)) {
        Soll_SI_s = 0;
        Unknown("#100319_1520", FAmorphType);
    }
    Soll_SI_s = -FSkal_SI_digit_speed * v;
}

// The mirror image of the Pos form with offset: a value equal to the offset means standstill, and
// a smaller one gives a positive speed.
void TSpeed::ReadScaledSetSpeedFromPlcNeg(TIntfInfo& s, double offset) {
    double v = 0;
    if (!SignalValue(s, FAmorphType, v)) {
        Soll_SI_s = 0;
        Unknown("#100319_1521", FAmorphType);
    }
    Soll_SI_s = FSkal_SI_digit_speed * (offset - v);
}

// ---- TLimit ----

void TLimit::LoadLimit(TZStream& s) {
    const uint8_t t = s.ReadOrdinal();
    // Every byte other than ltLimited becomes ltUnLimited, so damaged data cannot put an undefined
    // value into the enum.
    FTyp = t == ltLimited ? ltLimited : ltUnLimited;
    FMin_SI = s.ReadReal();
    FMax_SI = s.ReadReal();
}

void TLimit::StoreLimit(TZStream& s) const {
    s.WriteOrdinal(FTyp);
    s.WriteReal(FMin_SI);
    s.WriteReal(FMax_SI);
}

bool TLimit::UnGleich(const TLimit& o) const {
    auto differs = [](double a, double b) {
        // NaN != NaN is true, so the plain comparison alone would report a difference between two
        // identical records.
        if (std::isnan(a) || std::isnan(b)) return std::isnan(a) != std::isnan(b);
        return a != b;
    };
    return FTyp != o.FTyp || differs(FMin_SI, o.FMin_SI) || differs(FMax_SI, o.FMax_SI);
}

// ---- TRampe ----

TRampe::~TRampe() {
    // The list holds plain pointers; a ramp that did not leave it here would be touched by
    // RefreshAll after its memory is gone.
    if (FListed) RampList().Remove(this);
}

// FListed and FListIndex are left out on purpose of the copy semantics: they describe the slot of
// this object, and a copied index would let Remove clear the slot of another ramp. A new value
// field has to be added here, or copies lose it.
void TRampe::CopyValues(const TRampe& o) {
    FA_SI = o.FA_SI;
    FRampWahl = o.FRampWahl;
    FRampUse = o.FRampUse;
    FRampEdit = o.FRampEdit;
    IsInit = o.IsInit;
    FIsCreate = o.FIsCreate;
    FTicTime = o.FTicTime;
    FVmax_SI = o.FVmax_SI;
    FRampWay_SI = o.FRampWay_SI;
    FA_x_2 = o.FA_x_2;
    FA_2_x_dT = o.FA_2_x_dT;
    Fp_A_x_dT = o.Fp_A_x_dT;
    Fp_A_x_dT_x_1k1 = o.Fp_A_x_dT_x_1k1;
    Fm_A_x_dT = o.Fm_A_x_dT;
    Fm_A_x_dT_x_1k1 = o.Fm_A_x_dT_x_1k1;
    FOwnerEl = o.FOwnerEl;
    AntrClassName = o.AntrClassName;
}

// Sets the acceleration to 1.0, so it must run before a stored or computed one is assigned. The
// derived steps are not computed here; they need RefreshHilfsWerte.
void TRampe::create(TEl* owner, const std::string& antrClassName) {
    AntrClassName = antrClassName;
    FOwnerEl = owner;
    SetRampUse(true);
    RampList().Add(this);
    FA_SI = 1.0;
    FTicTime = SimGlobals().ScanTimeSeconds();
    FIsCreate = true;
}

// FIsCreate and the values stay, so a later setter does not list the ramp again; create does.
void TRampe::DestroyRampe() {
    IsInit = false;
    RampList().Remove(this);
}

void TRampe::LoadRampe(TZStream& s, TEl* owner, const std::string& antrClassName) {
    create(owner, antrClassName);
    FA_SI = s.ReadReal();
    // From version 'S' on, kind and use flag take one byte each. Older streams hold a double word
    // for each, and of the kind only the lowest byte counts. A kind beyond rwWay is taken as
    // rwBesch in both layouts.
    if (StreamFileVersion >= 'S') {
        const uint8_t w = s.ReadOrdinal();
        FRampWahl = w <= rwWay ? static_cast<TRampWahl>(w) : rwBesch;
        FRampUse = s.ReadBoolean();
    } else {
        const uint8_t w = static_cast<uint8_t>(s.ReadDWord() & 0xFF);
        FRampWahl = w <= rwWay ? static_cast<TRampWahl>(w) : rwBesch;
        FRampUse = s.ReadDWord() != 0;
    }
    (void)s.ReadReal();  // reserve
    (void)s.ReadByte();  // reserve
    // GetT_SI and GetS_SI divide by the acceleration. The derived steps are not yet those of the
    // loaded value until RefreshHilfsWerte has run.
    if (FA_SI == 0 || std::isnan(FA_SI)) FA_SI = 1.0;
}

void TRampe::StoreRampe(TZStream& s) const {
    s.WriteReal(FA_SI);
    s.WriteOrdinal(FRampWahl);
    s.WriteBoolean(FRampUse);
    // LoadRampe reads this real and the following byte and drops them; both have to be written so
    // that whatever follows in the stream stays in step.
    s.WriteReal(8273.0);
    s.WriteByte(0);
}

namespace {
// a = v / t of the older layouts; a division that gives no finite value falls back to 10.
double OldAcceleration(double vmax, double t_s) {
    // A time of 0 gives an infinity, or NaN when vmax is 0 as well, and both are caught by the
    // test below. 2 m/s in 0.5 s gives 4 m/s².
    const double a = vmax / t_s;
    return std::isfinite(a) ? a : 10.0;
}
}  // namespace

void TRampe::LoadRampeV32_INT_ms(TZStream& s, TEl* owner, double maxSpeed_SI) {
    LoadRampeV32_INT_ms_Verspaetet(s.ReadInteger(), owner, maxSpeed_SI);
}

// For a time that was read from the stream earlier than the ramp is set up. The maximum speed is
// stored before SetA_SI because the refresh derives the ramp way from it. 2 m/s with 500 ms gives
// 4 m/s²; a time below 1 ms gives 10.
void TRampe::LoadRampeV32_INT_ms_Verspaetet(int32_t t_ms, TEl* owner, double maxSpeed_SI) {
    if (!FIsCreate) create(owner, "UnKnownClassName");
    FVmax_SI = maxSpeed_SI;
    SetA_SI(t_ms < 1 ? 10.0 : OldAcceleration(maxSpeed_SI, korvex::MsToSi(t_ms)));
}

void TRampe::LoadRampeV32_REAL_ms(TZStream& s, TEl* owner, double maxSpeed_SI) {
    const double t = s.ReadReal();
    if (!FIsCreate) create(owner, "UnKnownClassName");
    FVmax_SI = maxSpeed_SI;
    SetA_SI(OldAcceleration(maxSpeed_SI, korvex::MsToSi(t)));
}

void TRampe::LoadRampeV32_REAL_s(TZStream& s, TEl* owner, double maxSpeed_SI) {
    const double t = s.ReadReal();
    if (!FIsCreate) create(owner, "UnKnownClassName");
    FVmax_SI = maxSpeed_SI;
    SetA_SI(OldAcceleration(maxSpeed_SI, t));
}

// The stored way becomes an acceleration through SetS_SI, which needs FVmax_SI to be in place
// first.
void TRampe::LoadRampeV32_REAL_my(TZStream& s, TEl* owner, double maxSpeed_SI) {
    const double way = s.ReadReal();
    if (!FIsCreate) create(owner, "UnKnownClassName");
    FVmax_SI = maxSpeed_SI;
    SetS_SI(korvex::MyToSi(way));
}

void TRampe::LoadRampeV32_REAL_rad(TZStream& s, TEl* owner, double maxSpeed_SI) {
    const double way = s.ReadReal();
    if (!FIsCreate) create(owner, "UnKnownClassName");
    FVmax_SI = maxSpeed_SI;
    SetS_SI(way);
}

// FRampUse, owner, class name and list membership stay with the slave, so a stop ramp can follow
// the start ramp and still be marked as not used on its own.
void TRampe::AssignSlaveRampe(const TRampe& m) {
    FA_SI = m.FA_SI;
    FRampWahl = m.FRampWahl;
    FTicTime = m.FTicTime;
    FVmax_SI = m.FVmax_SI;
    FRampWay_SI = m.FRampWay_SI;
    FA_x_2 = m.FA_x_2;
    FA_2_x_dT = m.FA_2_x_dT;
    Fp_A_x_dT = m.Fp_A_x_dT;
    Fp_A_x_dT_x_1k1 = m.Fp_A_x_dT_x_1k1;
    Fm_A_x_dT = m.Fm_A_x_dT;
    Fm_A_x_dT_x_1k1 = m.Fm_A_x_dT_x_1k1;
}

// FA_SI and FVmax_SI must be final before this call. With a = 2 and a tick of 0.01 s, the speed
// step is 0.02, the step with 10 % margin 0.022, and FA_2_x_dT is 0.01; the Fm values are the same
// steps negated.
void TRampe::RefreshHilfsWerte(double ticTime) {
    IsInit = true;
    FTicTime = ticTime;
    FRampWay_SI = GetS_SI();
    FA_x_2 = FA_SI * 2;
    FA_2_x_dT = FA_SI / 2 * ticTime;
    Fp_A_x_dT = FA_SI * ticTime;
    Fp_A_x_dT_x_1k1 = 1.1 * Fp_A_x_dT;
    Fm_A_x_dT = -Fp_A_x_dT;
    Fm_A_x_dT_x_1k1 = -Fp_A_x_dT_x_1k1;
}

void TRampe::InitStopRampe(TRampWahl wahl, bool use, double ticTime, double vmax) {
    FRampWahl = wahl;
    SetRampUse(use);
    // Has to precede the refresh, which computes FRampWay_SI from it.
    FVmax_SI = vmax;
    RefreshHilfsWerte(ticTime);
}

// The meaning of v depends on the kind chosen before: acceleration, time or way.
void TRampe::Set_SI(double v) {
    switch (FRampWahl) {
        case rwBesch: SetA_SI(v); break;
        case rwTime: SetT_SI(v); break;
        case rwWay: SetS_SI(v); break;
    }
}

void TRampe::GetRampeDataFromIntf(TIntfInfo& s) {
    const double v = s.GetScaledValue_SI();
    switch (FRampWahl) {
        case rwBesch: SetA_SI(v); break;
        case rwTime: SetT_SI(v); break;
        case rwWay: SetS_SI(v); break;
        default: throw EMakroException("#110604_2113\r\nUnknown_FRampWahl");
    }
    // Takes the scan interval now in force, and also covers the case where SetA_SI returned early
    // because the acceleration had not changed.
    RefreshHilfsWerte(SimGlobals().ScanTimeSeconds());
}

void TRampe::SetA_SI(double a) {
    EnsureCreated();
    // An unchanged acceleration returns before the refresh, so the derived values stay as they
    // are.
    if (a == FA_SI) return;
    // An acceleration of 0 (or one that is no number) would never reach any speed.
    if (a == 0 || !std::isfinite(a)) a = 1.0;
    FA_SI = a;
    RefreshHilfsWerte(FTicTime);
}

void TRampe::SetT_SI(double t) {
    EnsureCreated();
    // The time is that from standstill to FVmax_SI: 3 m/s in 1.5 s gives 2 m/s². A time of 0 or
    // less gives 100, practically a jump; a positive time with a maximum speed of 0 gives 1.0.
    const double a = t > 0 ? FVmax_SI / t : 0;
    SetA_SI(t > 0 && std::isfinite(a) && a != 0 ? a : (t > 0 ? 1.0 : 100.0));
}

// From v² = 2·a·s: 2 m/s reached within 0.5 m needs 4 m/s². A way that is 0, negative or NaN gives
// 1.
void TRampe::SetS_SI(double s) {
    EnsureCreated();
    if (s > 0)
        SetA_SI(FVmax_SI * FVmax_SI * 0.5 / s);
    else
        SetA_SI(1);
}

void TRampe::SetWay(double s, double vmax) {
    EnsureCreated();
    FVmax_SI = vmax;
    SetS_SI(s);
}

// The acceleration stays, so time and way follow the speed: twice the speed takes twice the time
// and four times the way.
void TRampe::SetVmax_SI(double v) {
    EnsureCreated();
    FVmax_SI = v;
    RefreshHilfsWerte(FTicTime);
}

double TRampe::GetT_SI() const {
    const double t = FVmax_SI / FA_SI;
    return std::isfinite(t) ? t : 1.0;
}

// Inverse of SetS_SI; a quotient that is not finite counts as no way at all.
double TRampe::GetS_SI() const {
    const double s = FVmax_SI * FVmax_SI * 0.5 / FA_SI;
    return std::isfinite(s) ? s : 0.0;
}

void TRampe::MakeDefaults(TUnit unit) {
    if (unit == u_m)
        FA_SI = 1.0;
    else if (unit == u_rad)
        FA_SI = 0.17453292519943295;
    else
        throw EMakroException("#110617_0642\r\nTPosition.MakeDefaults: nur SI-Einheiten erlaubt ");
}

// ---- TRampList ----

void TRampList::Add(TRampe* r) {
    std::lock_guard<std::mutex> lock(FLock);
    if (r->FListed) return;
    // The ramp remembers its slot, so Remove finds it without a search.
    r->FListIndex = FItems.size();
    FItems.push_back(r);
    r->FListed = true;
}

void TRampList::Remove(TRampe* r) {
    std::lock_guard<std::mutex> lock(FLock);
    if (!r->FListed) return;
    // The slot is emptied, not erased, because erasing would shift the ramps behind it and make
    // their stored indexes wrong.
    FItems[r->FListIndex] = nullptr;
    r->FListed = false;
    // Closes up only when more than 64 slots are empty and they outnumber the used ones: 65 empty
    // slots out of 129 trigger it, 65 out of 130 do not.
    if (++FEmpty > 64 && FEmpty * 2 > FItems.size()) CompactLocked();
}

// The caller must already hold FLock, which cannot be taken twice by one thread. The order of the
// ramps is kept, but their indexes change and are written anew.
void TRampList::CompactLocked() {
    std::erase(FItems, nullptr);
    for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->FListIndex = i;
    FEmpty = 0;
}

bool TRampList::Contains(const TRampe* r) const {
    std::lock_guard<std::mutex> lock(FLock);
    return r->FListed && r->FListIndex < FItems.size() && FItems[r->FListIndex] == r;
}

int32_t TRampList::Count() const {
    std::lock_guard<std::mutex> lock(FLock);
    return static_cast<int32_t>(FItems.size() - FEmpty);
}

void TRampList::RefreshAll(double ticTime) {
    // A record that fails is reported, once the list is let go; the others are still
    // refreshed.
    std::vector<korvex::TMeldung> failed;
    {
        // Held over the whole pass so that no ramp can leave the list and be freed meanwhile. For
        // the same reason, nothing called in the loop may add or remove a ramp.
        std::lock_guard<std::mutex> lock(FLock);
        for (TRampe* r : FItems) {
            if (!r) continue;
            try {
                r->RefreshHilfsWerte(ticTime);
            } catch (const korvex::EAbort&) {
                // An abort ends the whole pass: the remaining ramps are not refreshed and the
                // failures collected so far are not reported.
                throw;
            } catch (const std::exception& e) {
                failed.push_back(ScanErrorMeldung(r->FOwnerEl, e));
            }
        }
    }
    for (korvex::TMeldung& m : failed) AddMeldung(m.Text, std::move(m.Location));
}

std::vector<std::string> TRampList::Listing() const {
    std::lock_guard<std::mutex> lock(FLock);
    std::vector<std::string> out;
    for (const TRampe* r : FItems)
        if (r) out.push_back(r->AntrClassName + " " + (r->FOwnerEl ? r->FOwnerEl->GetElName() : std::string()));
    return out;
}

void TRampList::Clear() {
    std::lock_guard<std::mutex> lock(FLock);
    // Without resetting the flag, the destructor of a ramp would later call Remove with an index
    // into the emptied list.
    for (TRampe* r : FItems)
        if (r) r->FListed = false;
    FItems.clear();
    FEmpty = 0;
}

TRampList& RampList() {
    // Never destroyed: ramps of elements freed at program end still leave it.
    static TRampList* list = new TRampList;
    return *list;
}
