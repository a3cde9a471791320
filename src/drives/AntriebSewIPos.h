#pragma once
// The bus positioning drive: a frequency inverter that positions its axis itself and is
// controlled over a fieldbus. The PLC writes control bits, a set speed, a set position and
// optionally ramps; the drive answers with status bits, the actual speed and the actual
// position. Jog, three kinds of reference travel and positioning; it can lay its signals
// out itself in a data block of 3 or 6 words each way. The rotary variant works in radians.

#include <string>
#include <vector>

#include "drives/AntrBase.h"

enum TRefTyp : uint8_t { rtNone, rtSofort, rtZur, rtVor };
enum TSewDataMode : uint8_t { sdEinzeln, sd6Words, sd12Words };
enum TRefUnit : uint8_t { ruNone, ruRad, ruGrad };
enum TRefStatus : uint8_t { rsNone, rsGoFastVor, rsGoFastZur, rsGoSlowVor, rsGoSlowZur, rsRefFinished };
enum TSEWMode : uint8_t { tsNoSew, tsTip, tsTipVor, tsTipZur, tsRefSofort, tsRefZur, tsRefVor, tsPosi };

class TAntriebSewIPos : public TAntrBase {
public:
    double FMaxDiff_SI = 0.001;
    TRefTyp FRefTyp = rtZur;
    TSewDataMode FDataMode = sd12Words;
    double FTipSpeed_SI = 0.05;
    double FRefValue_SI = 0;
    double FSpeedSlow_SI = 0.01;
    double FSpeedHigh_SI = 0.1;
    TRefUnit FRefUnit = ruNone;
    double FVRampBezug_SI = 0.5;
    bool FTipSpeedVonSPS = false;
    uint32_t AntriebSewIPosOpts = 0;
    uint16_t AntriebSewIPosOptsWord = 0;
    uint32_t AntriebSewIPosOpts2 = 0;
    uint32_t Hersteller = 0;
    std::vector<uint8_t> ZusatzInfos;  // extra information of old streams
    TRefStatus FRefStatus = rsNone;
    bool FFlankeRef = false;
    bool LastStartBit = false;
    bool valid = false;
    TSEWMode FAktMode = tsNoSew;
    uint32_t TipRes0 = 0;
    uint32_t RefRes0 = 0;
    uint16_t PosiResWord0 = 0;
    uint32_t PosiRes1 = 0;

    TIntfInfo* IntfSPS_FuAdr = nullptr;
    TIntfInfo* IntfFU_SpsAdr = nullptr;
    TIntfInfo* IntfStart = nullptr;
    TIntfInfo* IntfControlLock = nullptr;
    TIntfInfo* IntfRegler = nullptr;
    TIntfInfo* IntfReleaseStop = nullptr;
    TIntfInfo* IntfLaeuft = nullptr;
    TIntfInfo* IntfControlMode0 = nullptr;
    TIntfInfo* IntfControlMode1 = nullptr;
    TIntfInfo* IntfPositionMode0 = nullptr;
    TIntfInfo* IntfPositionMode1 = nullptr;
    TIntfInfo* IntfTipVor = nullptr;
    TIntfInfo* IntfTipZur = nullptr;
    TIntfInfo* IntfEsZur = nullptr;
    TIntfInfo* IntfEsVor = nullptr;
    TIntfInfo* IntfRefOk = nullptr;
    TIntfInfo* IntfSpsStartRampe = nullptr;
    TIntfInfo* IntfSpsStopRampe = nullptr;
    TIntfInfo* IntfSetPoint = nullptr;
    TIntfInfo* IntfIstPoint = nullptr;
    TIntfInfo* IntfSollSpeed = nullptr;
    TIntfInfo* IntfIstSpeed = nullptr;
    TIntfInfo* IntfPosOk = nullptr;

    TAntriebTyp AntriebTyp() const override { return atSinLinMove; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntriebSewIPos, TAntrBase);
    void AssignAntr(const TAntr& other) override;

    // The mode the two control-mode bits choose.
    virtual TSEWMode GetMode() const;
    using TAntr::Servo_SI;
    // One tick with the element's position; the travel of the tick.
    double Servo_SI(double istPosEl_SI) override;
    // Not meant for this drive: 0 (the call is only recorded).
    double GetCalcSpeed_SI_s() override;
    void MechanischStopped() override { FSpeed.Ist_SI_s = 0; }
    bool DebugStartBit() const override;
    // "Referenziere JETZT": the element's present position becomes r.
    void ReferenziereJetzt(double r);
    // "Generieren": the signals get their places in the data block (and the limit-switch
    // bits go to the owner's end switches). The data mode is taken as given.
    void SetAddressesInDB(TSewDataMode mode);

protected:
    // The actual position the tick computes in (the offset of the start of the tick).
    double TickStep(double istPosEl_SI);

private:
    double ReferenzFahrt(bool toBackward, double istPosEl_SI, double dT, bool start);
    void SetReferenz(double istPosEl_SI);
};

// The same drive for a rotary axis: radians, other defaults, the limits on the angle.
class TAntriebSewTurn : public TAntriebSewIPos {
public:
    TAntriebTyp AntriebTyp() const override { return atSinTurMove; }
    void InitDefaults() override;
    using TAntr::Servo_SI;
    double Servo_SI(double angle_SI) override;
    double Servo_SI() override;
};
