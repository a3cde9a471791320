#pragma once
// Dyn peek: four PLC inputs report properties (size, position, centre, volume) of the
// products overlapping the element. Dyn poke: sets the X-Z diameter of overlapping products
// from a PLC value.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"
#include "plc/types/OperandRecords.h"

class TIntfInfo;

enum TDynPeekArt : uint8_t {
    dpaNone,
    dpaXSize,
    dpaYSize,
    dpaZSize,
    dpaXPos,
    dpaYPos,
    dpaZPos,
    dpaXCenter,
    dpaYCenter,
    dpaZCenter,
    dpaVolume
};
// "Size X" ...; "unknown" outside the range.
std::string DynPeekArtName(TDynPeekArt a);
// The panel caption: the kind's name with the unit of the format ("Volume [dm³]").
std::string DynPeekCaption(TDynPeekArt a, TAmorphType format);

enum TDynPokeNum : uint8_t {
    dpnNone,
    dpnPosX,
    dpnPosY,
    dpnPosZ,
    dpnSizeX,
    dpnSizeY,
    dpnSizeZ,
    dpnDiaX,
    dpnDiaY,
    dpnDiaZ
};

namespace korvex {
// The products whose boxes overlap the element's box, in list order.
void OverlappingDyns(TEl& el, TTicNum phase, std::vector<TEl*>& out);
}  // namespace korvex

class TElDynPeek : public TElAmorphAdr {
public:
    TElDynPeek();
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElDynPeek, TElAmorphAdr);
    void Tic6() override;

    TIntfInfo* Intf(int32_t i) const;
    void SetDynPeekArt(int32_t i, TDynPeekArt a);  // undoable
    void SetDynPeekArt0(TDynPeekArt a) { SetDynPeekArt(0, a); }
    void SetDynPeekArt1(TDynPeekArt a) { SetDynPeekArt(1, a); }
    void SetDynPeekArt2(TDynPeekArt a) { SetDynPeekArt(2, a); }
    void SetDynPeekArt3(TDynPeekArt a) { SetDynPeekArt(3, a); }
    void SetIntfAmorphType(int32_t i, TAmorphType t);  // undoable

    std::array<TDynPeekArt, 4> FDynPeekArt{dpaVolume, dpaXSize, dpaYSize, dpaZSize};
    std::array<bool, 4> FResetWennNixDa{true, true, true, true};
    std::array<double, 4> FDynFaktor{1.0, 1.0, 1.0, 1.0};
    std::array<bool, 7> FDynPeekBoolOpt{};
    std::array<uint32_t, 8> FDynPeekDWordOpt{};

private:
    void WriteFrom(TIntfInfo& s, TDynPeekArt a, const TEl& dyn);
    std::vector<TEl*> FLappt;
};

class TElDynPoke : public TElAmorphAdr {
public:
    TElDynPoke();
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElDynPoke, TElAmorphAdr);
    void Tic3() override;

    TIntfInfo* IntfAktiv() const;
    TIntfInfo* IntfNeuerWert() const;

    bool FImmer1 = true;
    TDynPokeNum FDynPokeNum = dpnNone;
    int32_t FLastVal = 0;
    bool FReset = false;
    bool FDynBoolRes = false;
    uint16_t ElPoke2Opts = 0;
    double FResetVal = 0;
    double FFaktor = 1.0;
    std::array<uint8_t, 64> DynPokeReserve{};

private:
    std::vector<TEl*> FLappt;
};
