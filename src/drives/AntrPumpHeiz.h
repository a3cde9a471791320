#pragma once
// Drives of pumps and heaters: the speed record carries the flow (m3/s, its sign the
// direction) or the power (W); the process element asks once per scan with
// GetReal_SI_s. Pumps follow their ramps, heaters switch at once.

#include "drives/AntrBase.h"

class TAntrPumpBit1 : public TAntrBase {
public:
    bool FLeistungPositiv = true;
    uint32_t AntrPumpBit1Reserve1 = 0;
    uint32_t AntrPumpBit1Reserve2 = 0;
    TIntfInfo* IntfPumpe = nullptr;

    TAntriebTyp AntriebTyp() const override { return atSinPump; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrPumpBit1, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    void EdiOnStart() override;
    double GetReal_SI_s() override;
    virtual TIntfInfo* V32IntfInfoByNum(int32_t num) const { return num == 0 ? IntfPumpe : nullptr; }
};

class TAntrPumpWord : public TAntrBase {
public:
    double LastLeistung_SI = 0;
    uint32_t FAntrPumpWordOpts = 0;
    uint32_t AntrPumpWordReserve1 = 0;
    uint32_t AntrPumpWordReserve2 = 0;
    TIntfInfo* IntfLeist = nullptr;

    TAntriebTyp AntriebTyp() const override { return atSinPump; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrPumpWord, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    double GetReal_SI_s() override;
    virtual TIntfInfo* V32IntfInfoByNum(int32_t num) const { return num == 0 ? IntfLeist : nullptr; }
};

class TAntrHeizBit1 : public TAntrBase {
public:
    TIntfInfo* IntfHeiz = nullptr;

    TAntriebTyp AntriebTyp() const override { return atSinHeiz; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrHeizBit1, TAntrBase);
    double GetReal_SI_s() override;
    virtual TIntfInfo* V32IntfInfoByNum(int32_t num) const { return num == 0 ? IntfHeiz : nullptr; }
};

class TAntrHeizB1W1 : public TAntrBase {
public:
    uint32_t AntrHeizB1W1Reserve1 = 0;
    uint32_t AntrHeizB1W1Reserve2 = 0;
    TIntfInfo* IntfHeizAn = nullptr;
    TIntfInfo* IntfHeizLeist = nullptr;  // its own scale: watts per PLC unit

    TAntriebTyp AntriebTyp() const override { return atSinHeiz; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrHeizB1W1, TAntrBase);
    double GetReal_SI_s() override;
    virtual TIntfInfo* V32IntfInfoByNum(int32_t num) const;
};
