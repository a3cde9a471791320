#pragma once
// The bit-switched motor of a rotary axis: one to four PLC bits in one of seven wirings
// choose forward or backward at the normal or the slow speed; the speed follows along the
// ramps and the owner element asks each scan for the turn of the tick.

#include "drives/AntrBase.h"

enum TTurnBitType : uint8_t {
    tbt1BitStartStop, tbt1Bit42Wege, tbt2BitVorZur, tbt2BitFastSlow, tbt3BitVorZurFastSlow, tbt4BitVorZurFastSlow,
    tbt4BitLV_SV_LZ_SZ
};

class TAntrTurnBit : public TAntrBase {
public:
    TTurnBitType FTurnBitType = tbt1BitStartStop;
    uint8_t FTurnBitResB = 0;
    uint16_t FTurnBitResW = 0;
    uint32_t FTurnBitOptions = 0;
    TIntfInfo* Intf0 = nullptr;
    TIntfInfo* Intf1 = nullptr;
    TIntfInfo* Intf2 = nullptr;
    TIntfInfo* Intf3 = nullptr;

    TAntriebTyp AntriebTyp() const override { return atSinTurMove; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrTurnBit, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    using TAntr::Servo_SI;
    double Servo_SI(double istPos_SI) override;
    double Servo_SI() override;
    double MonitorAktPosition_SI() const override;

    // The start ramp's peeks and pokes are the base's (times in s); these address the
    // stop ramp.
    void PeekRampDownS(uint32_t& v) override;
    void PokeRampDownS(uint32_t& v) override;
    virtual void PokeTurnSpeedNormalW(uint32_t& v);
    virtual void PokeTurnSpeedLangsamW(uint32_t& v);
    virtual void PokeTurnRampeStartW(uint32_t& v);
    virtual void PokeTurnRampeStopW(uint32_t& v);
    virtual TIntfInfo* V32IntfInfoByNum(int32_t num) const;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    std::unique_ptr<TPokeList> PokeProcList() override;

    // The caption of a bit in a wiring; nil for a bit the wiring does not use.
    static TLanguageDependentName BitName(TTurnBitType wiring, int32_t bit);
    // The number of bits a wiring uses.
    static int32_t BitCount(TTurnBitType wiring);
    void SetEdiTurnBitType(TTurnBitType v);
    // The set speed of the wiring from the current bits.
    double SollSpeed() const;

private:
    // Captions and use of the four signals follow the wiring.
    void ApplyWiring();
};
