#pragma once
// The simple frequency converter: a forward/enable and a backward bit switch it, a PLC
// number gives the set speed, scaled linearly between the value that means standstill
// ("V=0 bei") and the value that means maximum speed; the speed follows along the ramps
// and can be reported back. As a slave it copies the speed of another driven element.
// The rotary axis and the pump variants take the same speed as a turn or a flow.

#include <vector>

#include "drives/AntrBase.h"

class TElGetrieben;

class TAntrSimpleFRQ : public TAntrBase {
public:
    double FRampUnit_SI = 0.001;
    int32_t FV_GleichNullBei = 0;
    bool FFreigabeNotwendig = false;
    uint32_t Hersteller = 0;
    int32_t AnzZusatzInfos = 0;
    std::vector<uint8_t> ZusatzInfos;
    TIntfInfo* IntfVor = nullptr;
    TIntfInfo* IntfZur = nullptr;
    TIntfInfo* IntfSpeed = nullptr;
    TIntfInfo* IntfRampe = nullptr;
    TIntfInfo* IntfRampDown = nullptr;
    TIntfInfo* IntfSpeedIst = nullptr;
    TIntfInfo* IntfFreilauf = nullptr;
    bool FMasterSlave = false;
    TElGetrieben* FAntrMaster = nullptr;

    TAntriebTyp AntriebTyp() const override { return atIntLinSpeed; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrSimpleFRQ, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    double GetCalcSpeed_SI_s() override;
    void MechanischStopped() override { FSpeed.Ist_SI_s = 0; }
    double MonitorAktPosition_SI() const override;
    void EdiDoAfterLoadIntfInfos() override;
    // After loading the slave mode follows whether a master was read.
    void EdiDoAfterLoad() override;
    bool DoYouHavePointerTo(const TModul* m) const override;
    void ChangeLoadPointert(TModul* oldM, TModul* newM) override;
    void ForgetFreed(TModul* freed) override;

    virtual bool IsSlave() const;
    virtual TIntfInfo* V32IntfInfoByNum(int32_t num) const;

    // The start ramp's peeks and pokes are the base's (times in s); these address the
    // stop ramp.
    void PeekRampDownS(uint32_t& v) override;
    void PokeRampDownS(uint32_t& v) override;

    // ---- setters with undo ----
    // The PLC value at maximum speed: the zero value plus the speed record's digits (held
    // inside 32 bits).
    int32_t GetBeiDigits() const;
    void SetBeiDigits(int32_t v);
    // Keeps the PLC value at maximum speed.
    void SetV_GleichNullBei(int32_t v);
    // The master (nil: none); the slave mode follows it.
    void SetMaster(TElGetrieben* master);
};

class TAntrTurnSFrq : public TAntrSimpleFRQ {
public:
    TAntriebTyp AntriebTyp() const override { return atSinTurMove; }
    void InitDefaults() override;
    using TAntr::Servo_SI;
    double Servo_SI(double istPos_SI) override;
    double Servo_SI() override;
};

class TAntrPumpSFrq : public TAntrSimpleFRQ {
public:
    TAntriebTyp AntriebTyp() const override { return atSinPump; }
    void InitDefaults() override;
    double GetReal_SI_s() override { return GetCalcSpeed_SI_s(); }
};
