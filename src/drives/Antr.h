#pragma once
// The abstract drive: what an element, a form, a macro or the simulation asks of whatever
// moves an element. A drive belongs to one element, which creates it, stores it inside its
// own record and calls it once per scan in its own tick phase; a drive has no tick, timer
// or thread of its own. The bodies here are neutral; TAntrBase gives the common ones.

#include <cstdint>
#include <string>

#include "drives/AntrRecords.h"
#include "plant/Modul.h"

class TAntrBase;
class TEl;
class TIntfInfo;

// The kind of a drive, by which elements accept or refuse drive types.
enum TAntriebTyp : uint8_t {
    atIntLinSpeed, atSinLinSpeed, atIntLinAbs, atSinLinAbs, atSinTurSpeed, atSinTurAbs,
    atSinHeiz, atSinPump, atSinLinMove, atSinTurMove, atKurbel
};

class TAntr : public TModul {
public:
    TAntr* AsAntr() noexcept override { return this; }
    // The drive as the base of the drive classes (AntrBase.h), nil for a bare drive: the class
    // answers, where a dynamic_cast walks the class tree; korvex::AntrBaseOf asks it of any object.
    virtual TAntrBase* AsAntrBase() noexcept { return nullptr; }
    const TAntrBase* AsAntrBase() const noexcept { return const_cast<TAntr*>(this)->AsAntrBase(); }
    bool FRatschVor = false;
    bool FRatschZur = false;
    double FSlowSpeed_SI_s = 0;
    // What a speed drive's tick reads and writes (the speeds, the position it counts) on one
    // cache line of its own; the drive starts on a line.
    alignas(64) TSpeed FSpeed;
    TPosition FPosition;
    TLimit FLimit;
    TLimit FLimitVor;
    // End switches (owned by the signal list).
    TIntfInfo* IntfEsMin = nullptr;
    TIntfInfo* IntfVorEsMin = nullptr;
    TIntfInfo* IntfVorEsMax = nullptr;
    TIntfInfo* IntfEsMax = nullptr;

    virtual void SetMaxSpeed_SI_s(double) {}
    virtual void SetEdiMaxSpeed_SI_s(double) {}
    virtual void SetEdiSlowSpeed_SI_s(double) {}
    virtual void SetSpeed_Skal_SI_digit(double) {}
    virtual void SetSpeed_AmorphType(TAmorphType) {}
    virtual void SetPosition_Skal_SI_digit(double) {}
    virtual void SetPosition_AmorphType(TAmorphType) {}
    virtual void SetStartRampe(const TRampe&) {}
    virtual void SetStopRampe(const TRampe&) {}
    virtual void SetLimit(const TLimit&) {}
    virtual void SetLimitVor(const TLimit&) {}
    virtual void SetSpeed_BeiDigits(int32_t) {}
    virtual void SetRatschVor(bool) {}
    virtual void SetRatschZur(bool) {}
    // The speed of this tick (speed drives; called once per scan by the element).
    virtual double GetCalcSpeed_SI_s() { return 0; }
    virtual double GetMaxSpeed_SI_s() const { return 0; }
    virtual void MoveToZero(double& /*move*/, double /*pos*/) {}
    virtual double GetRPos_SI() { return 0; }
    virtual void SetRPos_SI(float) {}
    virtual int32_t GetMaxBei() const { return 0; }
    virtual void SetMaxBei(int32_t) {}
    virtual void RampsFromSignals(TIntfInfo* /*startIntf*/, TIntfInfo* /*stopIntf*/) {}
    virtual void SetInitPos_SI(double) {}
    virtual double GetInitPos_SI() const { return 0; }
    virtual void AssignAntr(const TAntr&) {}
    virtual void AssignAntrNew(const TAntr&) {}
    // An independent copy without owner, in no global list (undo); nil on failure.
    virtual std::unique_ptr<TAntr> CopyAntr() { return nullptr; }
    virtual void UnDoSchlafen() {}
    virtual void UnDoAufwachen() {}
    virtual int32_t GetInteger() { return 0; }
    virtual double GetReal_SI_s() { return 0; }
    virtual double GetReal_SI_tic() { return 0; }
    virtual double GetAktSpeed_SI_s() const { return 0; }
    virtual void MechanischStopped() {}
    virtual double Servo(double /*istPos*/) { return 0; }
    // Positioning drives: the move of this tick from the element's position / their own
    // (a class that overrides one of the two adds `using TAntr::Servo_SI;`).
    virtual double Servo_SI(double /*istPos_SI*/) { return 0; }
    virtual double Servo_SI() { return 0; }
    virtual void ServSollPosNeu() {}
    virtual bool ModuloAktiv() const { return false; }
    virtual double Stellung_SI() { return 0; }
    virtual bool Blocked(bool /*block*/, bool /*vor*/, bool /*zur*/) { return false; }
    virtual bool IsDauernd() const { return false; }
    virtual bool Laeuft() const { return false; }
    virtual double MonitorAktSpeed_SI_s() const { return 0; }
    virtual double MonitorAktPosition_SI() const { return 0; }
    virtual void EditPositionIst_u_Offset_ToZero() {}
    virtual void SetEditPositionIst_SI(double) {}
    virtual void ResetSpeed() {}
    virtual bool DebugStartBit() const { return false; }
    // The kind (a class question: it depends on the class only).
    virtual TAntriebTyp AntriebTyp() const { return atIntLinSpeed; }

    TPokeNum IntfPokeNum() const override { return pnIntfAntrieb; }
};
