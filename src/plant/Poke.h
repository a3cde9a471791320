#pragma once
// Numbered properties of plant objects and their named peek and poke entry points.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The numbered element and drive properties (one byte, stored by peek and poke elements).
enum TPokeNum : uint8_t {
    pnNone = 0,
    pnXPos = 1,
    pnYPos = 2,
    pnZPos = 3,
    pnXSize = 4,
    pnYSize = 5,
    pnZSize = 6,
    pnElemColor = 7,
    pnDynColor = 8,
    pnDynSizeX = 9,
    pnDynSizeY = 10,
    pnDynSizeZ = 11,
    pnHotSpotOffset = 12,
    pnHotSpot = 13,
    pnStellung = 14,
    pnServoPosWord = 15,
    pnServoPosDWord = 16,
    pnServoSpeedWord = 17,
    pnServoRampeWord = 18,
    pnTurnSpeedNormalWord = 19,
    pnTurnSpeedLangsamWord = 20,
    pnTurnRampeStartWord = 21,
    pnTurnRampeStopWord = 22,
    pnResetThermMasse = 23,
    pnMaxDruck = 24,
    pnServoSollPosList = 25,
    pnWinkelWord = 26,
    pnServoResetBit = 27,
    pnLaeuftBit = 28,
    pnSpeedDW = 29,
    pnWinkelDWord = 30,
    pnEsHalt = 31,
    pnEsReferenz = 32,
    pnGegriffen = 33,
    pnLetztFachBelegt = 34,
    pnSpeedW = 35,
    pnBlock = 36,
    pnBlockVor = 37,
    pnBlockZur = 38,
    pnXPosD = 39,
    pnYPosD = 40,
    pnZPosD = 41,
    pnXSizeD = 42,
    pnYSizeD = 43,
    pnZSizeD = 44,
    pnSchlaufenLaenge = 45,
    pnServoPosIstS = 46,
    pnSpeedIstS = 47,
    pnFBandPosS = 48,
    pnSpeedSollS = 49,
    pnWinkelGradS = 50,
    pnWinkelRadS = 51,
    pnServoRampeS = 52,
    pnRampeS = 53,
    pnRampUpS = 54,
    pnRampDownS = 55,
    pnSpeedSoll2S = 56,
    pnServoPosOk = 57,
    pnSynchronBit = 58,
    pnDynColorW = 59,
    pnDynColorD = 60,
    pnDynBarCodeW = 61,
    pnDynBarCodeD = 62,
    pnXPosS = 63,
    pnYPosS = 64,
    pnZPosS = 65,
    pnXSizeS = 66,
    pnYSizeS = 67,
    pnZSizeS = 68,
    pnSpeedS = 69,
    pnResetFlussSum = 70,
    pnSetFlussSumSing = 71,
    pnGenerateDyn = 72,
    pnReset_Chain = 73,
    pnXVonS = 74,
    pnYVonS = 75,
    pnZVonS = 76,
    pnXNachS = 77,
    pnYNachS = 78,
    pnZNachS = 79,
    pnIntfElement = 80,
    pnIntfElemX_ = 81,
    pnIntfElemXX = 82,
    pnIntfElemB_ = 83,
    pnIntfElemSB = 84,
    pnIntfElemW_ = 85,
    pnIntfElemI_ = 86,
    pnIntfElemD_ = 87,
    pnIntfElemDI = 88,
    pnIntfElemS_ = 89,
    pnIntfAntrieb = 90,
    pnIntfAntrX_ = 91,
    pnIntfAntrXX = 92,
    pnIntfAntrB_ = 93,
    pnIntfAntrSB = 94,
    pnIntfAntrW_ = 95,
    pnIntfAntrI_ = 96,
    pnIntfAntrD_ = 97,
    pnIntfAntrDI = 98,
    pnIntfAntrS_ = 99,
    pnAntrPos_SI_s = 100,
    pnRailAktiv = 101,
    pnRailVor = 102,
    pnRailZur = 103,
    pnRailQ = 104,
    pnLinearOffset = 105,
    pnSetTeta = 106,
    pnRailStartPos = 107,
    pnRailActSP = 108,
    pnTarget = 109,
    pnFuellung = 110,
    pnAusgerichtet = 111,
    pnStoreData = 112,
    pnDirection = 113,
    pnEraseDyns = 114,
    pnLines3D = 115,
    pnSolid3D = 116,
    pnDynLines3D = 117,
    pnDynSolid3D = 118,
    pnLinearLength = 119,
    pnLinDistMitte = 120,
    pnDestroyDyn = 121,
    pnVirtualTime = 122,
    pnTimeRatio = 123,
    pnTimeRatioSoll = 124,
    pnSimulationRate = 125,
    pnRealRateEms = 126,
    pnLifeBit = 127,
    pnKlammer = 128,
    pnSpeedPassiv = 129,
    pnSizeX_R = 130,
    pnSizeY_R = 131,
    pnSizeZ_T = 132,
    pnSpeedIst_grd_s = 133,
    pnStapelDickeS = 134,
    pnVerschmelzeDyn = 135,
    pnPosIstMod360 = 136,
    pnPosIstUmdr = 137,
    pnWiederholRate = 138,
    pnBedeckt = 139,
};

// The numbers that drives serve (a driven element passes them on to its drive unless it
// serves them itself).
constexpr bool IsAntriebPokeNum(TPokeNum n) noexcept {
    switch (n) {
        case pnServoPosWord: case pnServoPosDWord: case pnServoSpeedWord: case pnServoRampeWord:
        case pnTurnSpeedNormalWord: case pnTurnSpeedLangsamWord: case pnTurnRampeStartWord: case pnTurnRampeStopWord:
        case pnServoSollPosList: case pnServoResetBit: case pnServoPosIstS: case pnSpeedIstS: case pnSpeedSollS:
        case pnServoRampeS: case pnRampeS: case pnRampUpS: case pnRampDownS: case pnSpeedSoll2S: case pnServoPosOk:
        case pnSynchronBit: case pnAntrPos_SI_s: case pnSpeedIst_grd_s: case pnPosIstMod360: case pnPosIstUmdr:
        case pnIntfAntrieb:
            return true;
        default:
            return false;
    }
}

enum TPokeType : uint8_t {
    ptByte, ptWord, ptInt, ptDWord, ptDInt, ptReal, ptBit, ptBitList, ptByteList, ptWordList,
    ptIntList, ptDWordList, ptDIntList, ptRealList
};

enum TReadWrite : uint8_t { rwR, rwW, rwRW };

enum TMethSource : uint8_t { msUnKnown, msElement, msAntrieb, msElemIntf, msAntrIntf };

// A method bound to its object that takes a 32-bit value by reference: a poke reads it, a
// peek fills it. TPokeOktoProc is the 64-bit form.
using TPokeProc = std::function<void(uint32_t&)>;
using TPokeOktoProc = std::function<void(uint64_t&)>;

// The number of values that one read of a list entry yields (ptRealList ...); asking it
// also rewinds the list, so that the next calls of PAdr give its values from the first.
using TPokeCountProc = std::function<int32_t()>;

struct TPoke {
    TPoke(std::string name, TPokeProc proc, TPokeNum num, TPokeType type, TPokeCountProc count = {})
        : PName(std::move(name)), PNum(num), PType(type), PAdr(std::move(proc)), PCount(std::move(count)) {}
    std::string PName;
    TPokeNum PNum;
    TPokeType PType;
    TPokeProc PAdr;
    TPokeCountProc PCount;  // list entries only
};

// Built afresh by every PokeProcList / PeekProcList call; the caller owns it.
class TPokeList {
public:
    void Add(std::string name, TPokeProc proc, TPokeNum num, TPokeType type) {
        FItems.emplace_back(std::move(name), std::move(proc), num, type);
    }
    // A list entry: each read yields `count()` values, one per call of `proc`.
    void AddList(std::string name, TPokeProc proc, TPokeNum num, TPokeType type, TPokeCountProc count) {
        FItems.emplace_back(std::move(name), std::move(proc), num, type, std::move(count));
    }
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    // Raises the list's index error out of range.
    const TPoke& GetPoke(int32_t i) const;
    // nullptr when no entry has that name.
    const TPoke* Find(const std::string& name) const;

private:
    std::vector<TPoke> FItems;
};
