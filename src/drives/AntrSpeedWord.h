#pragma once
// Drives whose speed is a PLC number: the word motor (a signed 16-bit value times a ratio,
// no ramps), the double-word drive it grew from, and the absolute drive of old plants
// that is replaced by a rotary servo once the plant is read.

#include <vector>

#include "drives/AntrBase.h"

class TAntrSpeedWord : public TAntrBase {
public:
    uint32_t FAntrSpeedWordOpts = 0;
    double FRampUpTime = 0.1;
    double FRampDnTime = 0.1;
    double FRatio_SI = 0;
    int32_t FMaxBei = 27648;
    uint32_t AntrSpeedWordReserve1 = 0;
    uint32_t AntrSpeedWordReserve2 = 0;
    TIntfInfo* IntfWord = nullptr;

    TAntriebTyp AntriebTyp() const override { return atIntLinSpeed; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrSpeedWord, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    void SetMaxSpeed_SI_s(double v) override;
    int32_t GetMaxBei() const override { return FMaxBei; }
    // 0 becomes 1; no undo step.
    void SetMaxBei(int32_t v) override;
    double GetCalcSpeed_SI_s() override;
    void RefreshRatio();
};

class TAntrWordD : public TAntrBase {
public:
    int32_t FMaxBei = 0;
    int32_t OldIntf = 0;
    double Ratio = 0;
    uint32_t AntrWordDReserve1 = 0;
    uint32_t AntrWordDReserve2 = 0;
    uint32_t FAntrWordDOpts = 0;
    double FRampUpTime = 0;
    double FRampDnTime = 0;
    TIntfInfo* IntfDWord = nullptr;
    int32_t FMaxSpeed_u_unklar = 0;

    // A speed drive like the word motor: offered to the elements that take those.
    TAntriebTyp AntriebTyp() const override { return atIntLinSpeed; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrWordD, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    void SetMaxSpeed_SI_s(double v) override;
    int32_t GetMaxBei() const override { return FMaxBei; }
    void SetMaxBei(int32_t v) override;
    double GetCalcSpeed_SI_s() override;
    void RefreshRatio();
};

// Read from old plant files only: it becomes a rotary servo after loading.
class TAntrAbsReal : public TAntrWordD {
public:
    TAntrAbsReal();
    ~TAntrAbsReal() override;
    bool Grad = false;  // the old drive worked in degrees
    float InitValSing = 0;
    float FMaxSpeed_alt = 0;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Load(TZStream& s) override;
    // Makes a rotary servo of this drive its element's drive; this drive is freed.
    void DoAltZuNeu() override;
    // The angle the replacing servo starts at.
    double InitialPosition() const { return FPosition.Ist_SI + InitValSing; }
};

namespace korvex {
// Replaces every old drive read since the last call (the after-load conversion of a
// plant); returns the number converted.
int32_t ConvertOldDrives();
}  // namespace korvex
