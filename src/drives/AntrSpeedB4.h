#pragma once
// Two more bit-switched speed drives that ramp with the start ramp alone, in both
// directions: the four-bit motor (forward, backward, slow and fast from four PLC bits in
// one of two meanings) and the 4/2-way valve whose spring drives the cylinder back
// whenever the valve bit is off.

#include "drives/AntrBase.h"

class TAntrSpeedB4 : public TAntrBase {
public:
    bool FVorZurLanSchn = true;  // forward / backward / slow / fast; else slow fw / fast fw / slow bw / fast bw
    uint16_t AntrSpeedB4Reserve = 0;
    uint32_t AntrSpeedB4Reserve2 = 0;
    TIntfInfo* Intf0 = nullptr;
    TIntfInfo* Intf1 = nullptr;
    TIntfInfo* Intf2 = nullptr;
    TIntfInfo* Intf3 = nullptr;

    TAntriebTyp AntriebTyp() const override { return atIntLinSpeed; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrSpeedB4, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    double GetCalcSpeed_SI_s() override;

    // The signal of an old signal number (0 to 3), else nil.
    virtual TIntfInfo* V32IntfInfoByNum(int32_t num) const;
    // The caption of bit 0 to 3 in a meaning.
    static TLanguageDependentName BitName(bool vorZurLanSchn, int32_t bit);

private:
    void NameSignals();
};

class TAntrSpeedBit42 : public TAntrBase {
public:
    bool FWieVorSpeed = true;  // the return speed is the forward speed
    TIntfInfo* IntfVentil = nullptr;
    uint32_t FAntrSpeedBit42Opts = 0;
    uint32_t AntrSpeedBit42Reserve1 = 0;
    uint32_t AntrSpeedBit42Reserve2 = 0;
    double FZurSpeed_SI_s = 0;  // positive

    // The valve's name in the user-interface language (the descriptor holds the German one).
    std::string EdiElemName() const override;
    TAntriebTyp AntriebTyp() const override { return atIntLinSpeed; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrSpeedBit42, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    double GetCalcSpeed_SI_s() override;
    void PeekRampeS(uint32_t& v) override { PeekRampeAsMaxByA(v); }
    void PokeRampeS(uint32_t& v) override { PokeRampeAsMaxByA(v); }

    static TLanguageDependentName VentilName();
};
