#pragma once
// Box sensors: the light grid, the bar-code reader, the measuring wheel and the motion
// detector.
#include <array>
#include <cstdint>
#include <string>

#include "elements/signal/KontRichtung.h"
#include "plant/FieldList.h"
#include "plant/ElAmorphAdr.h"

class TIntfInfo;

// Light grid: trips while an object overlaps its box, or only shows its bit.
class TElLichtGitter : public TElAmorphAdr {
public:
    TElLichtGitter();
    KORVEX_STORED_FIELDS(TElLichtGitter, TElAmorphAdr);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void JoinGlobalLists() override;
    void Tic6() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void EdiOnStop() override;
    uint32_t GetVisColor3D() const override { return FLGState ? 0x0000FF : FVisColor; }
    TIntfInfo* IntfTripped() const;
    TEl* BedecktVonFunc() const noexcept { return BedecktVon; }
    // The grid sees every kind of moving object.
    void SeesAllMovers();

    bool FNurAnzeige = true;
    bool FLGState = false;
    uint16_t FLGResWord0 = 0;
    uint32_t FLGResDWord0 = 0;
    std::array<int64_t, 9> FLGReserve{};

private:
    TEl* BedecktVon = nullptr;
};

enum TBarCodeTyp : uint8_t { btRead, btWrite, btReadColor, btWriteColor };

// The 12-bit colour word: the high nibbles of red, green and blue.
uint16_t ColorToWord(uint32_t color) noexcept;
uint32_t WordToColor(uint16_t word) noexcept;

// Bar-code reader: reads or writes the identification or the colour of the object at it.
class TElBarCode : public TElAmorphAdr {
public:
    TElBarCode();
    KORVEX_FIELD_LIST(TElBarCode);
    void InitDefaults() override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void JoinGlobalLists() override;
    void Tic6() override;
    void TicDraw() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void EdiOnStop() override;
    TIntfInfo* IntfCode() const;
    uint32_t GetVisColor3D() const override { return IstBedeckt ? 0x0000FF : FVisColor; }

    // The numbered properties 59 .. 62 and 139 (colour word, colour, identification as
    // word and double word, covered).
    uint32_t PeekNum(int32_t num) const;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    void PokeNum(int32_t num, uint32_t value);

    TBarCodeTyp FBarCodeTyp = btRead;
    bool FHoldValue = false;
    uint8_t ElBarCodeReserveB1 = 0;
    uint16_t ElBarCodeReserveW1 = 0;
    std::array<uint32_t, 3> ElBarCodeReserve{};
    bool IstBedeckt = false;
    TEl* BedecktVonFunc() const noexcept { return BedecktVon; }

private:
    bool BoxTest(const TEl& o);
    bool TurnedTest(const TEl& o) const { return o.InsideTurned(FAbsPos); }
    uint32_t Kennung(const TEl& o) const;
    uint32_t Farbe(const TEl& o) const;
    void SetzeKennung(TEl& o, uint32_t k);
    void SetzeFarbe(TEl& o, uint32_t c);
    void Transfer();
    TEl* BedecktVon = nullptr;
    TEl* OldBedecktVon = nullptr;
};

enum TLaufradTyp : uint8_t { ltWay, ltSpeed };
enum TLaufFormat : uint8_t { lfInt, lfDInt, lfReal, lfImp, lfOkto, lfLReal };

// Measuring wheel: the way or speed of the object at its measuring point.
class TElLaufrad : public TElAmorphAdr {
public:
    TElLaufrad();
    KORVEX_STORED_FIELDS(TElLaufrad, TElAmorphAdr);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void JoinGlobalLists() override;
    void Tic6b() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void DefineHotspot();
    void SetSkal_SI_Digit(double s);  // undoable; also the value signal's scale
    TIntfInfo* IntfWert() const;
    TEl* BedecktVonFunc() const noexcept { return BedecktVon; }

    double FSkal_SI_digit = 0.001;
    TLaufradTyp FArtDerMessung = ltWay;
    TVect FMoveVect{};
    double FMove_my = 0;
    TLaufFormat FFormat = lfInt;
    bool FZImpuls = false;
    int32_t FImpProU = 0;
    TKontRichtung FMesspunkt = ZMinus;
    uint16_t FLaufRadResW1 = 0;
    uint32_t FLaufRadReserve2 = 0;

private:
    bool Contains(const TEl& o, const TVect& m) const;
    TEl* BedecktVon = nullptr;
};

// Motion detector: trips when the objects in its box move at least at the trip speed.
class TElBewegungsmelder : public TElAmorphAdr {
public:
    TElBewegungsmelder();
    KORVEX_STORED_FIELDS(TElBewegungsmelder, TElAmorphAdr);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Tic6() override;
    TIntfInfo* IntfTripped() const;
    // The detector sees the discrete movers and the markers.
    void SeesTheMovers();

    bool FHaftend = false;
    double FMaxMoveSpeed_SI = 0.1;
    double FAusschaltVerz_SI = 10.0;
    uint8_t FSchaltTyp = 0;  // stNone, the only switching type
    uint32_t FMelderOpts = 0;
    std::array<int64_t, 6> FMelderReserve{};
    double MoveSpeed_SI = 0;
    int32_t FAusloeseVT = 0;
};
