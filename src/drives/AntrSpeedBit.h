#pragma once
// Motors switched by PLC output bits: a run bit gives full speed forward, another full
// speed backward, and the ramps shape the speed in between. The two-speed motor adds a
// slow speed and a switch bit; the drive roll takes both speeds from PLC values.

#include "drives/AntrBase.h"

enum TAntriebMode : uint8_t { amForw, amForwBackw, amForwBackwImpuls, amDauernd, amBackW, amFreeBackW };

class TAntrSpeedBit : public TAntrBase {
protected:
    // The run state the tick reads and writes first, with its run bits (one cache line).
    TAntriebMode FMode = amForw;

public:
    bool a = false;  // runs forward (state of the last tick)
    bool b = false;  // runs backward
    TIntfInfo* IntfVor = nullptr;
    TIntfInfo* IntfZur = nullptr;
    TAntriebMode SaveMode = amForw;
    uint32_t FAntrSpeedBitOpts = 0;
    uint32_t AntrSpeedBitReserve1 = 0;
    uint32_t AntrSpeedBitReserve2 = 0;
    int64_t AntrSpeedBitReserve3 = 0;
    int64_t AntrSpeedBitReserve4 = 0;

    TAntriebTyp AntriebTyp() const override { return atIntLinSpeed; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrSpeedBit, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    double GetCalcSpeed_SI_s() override;
    bool IsDauernd() const override { return FMode == amDauernd; }
    double MonitorAktPosition_SI() const override;
    void PeekRampeS(uint32_t& v) override;
    void PokeRampeS(uint32_t& v) override;
    // The run bits and the run state besides the common part.
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;

    TAntriebMode Mode() const noexcept { return FMode; }
    // Sets the mode and which run bits it uses.
    virtual void SetMode(TAntriebMode m);

protected:
    // The run flags of this tick from the mode and the run bits.
    virtual void RunState();
};

class TAntrSpeedBit2 : public TAntrSpeedBit {
public:
    uint32_t AntrSpeedBit2Reserve1 = 0;
    uint32_t AntrSpeedBit2Reserve2 = 0;
    TIntfInfo* IntfSpeed2 = nullptr;  // on: fast

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrSpeedBit2, TAntrSpeedBit);
    double GetCalcSpeed_SI_s() override;
};

class TAntrSpeedDriveRoll : public TAntrSpeedBit2 {
public:
    uint32_t AntrSpeedDriveRollReserve1 = 0;
    uint32_t AntrSpeedDriveRollReserve2 = 0;
    double AntrSpeedDriveRollReserve3 = 0;
    TIntfInfo* IntfSlow = nullptr;
    TIntfInfo* IntfFast = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrSpeedDriveRoll, TAntrSpeedBit2);
    double GetCalcSpeed_SI_s() override;

protected:
    void RunState() override;
};
