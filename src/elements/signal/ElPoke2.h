#pragma once
// Poke and peek elements: a poke writes the value that the PLC puts into its output into a
// numbered property of the element's father (position, size, colour, a drive's speed ...);
// a peek reads a numbered property of the father into a PLC input. They keep the property's
// number; the entry of the father's poke or peek list is copied at each resolution (after
// loading, at every start, when the form takes a new entry).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"
#include "plant/Poke.h"
#include "plc/types/OperandRecords.h"

class TIntfInfo;

// The width class of a signal format as pokes and peeks use it.
enum class TPokeWidth : uint8_t { None, Bit, Byte, Word, DWord };
TPokeWidth PokeWidthOf(TAmorphType t) noexcept;

class TElPoke2 : public TElAmorphAdr {
public:
    bool SitsOnChainItself() const noexcept override { return true; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElPoke2, TElAmorphAdr);
    // Resolves the number; what goes wrong here was reported already ("Undefined Poke").
    void EdiDoAfterLoad() override;
    void EdiOnStart() override;
    void Tic1() override;

    TIntfInfo* IntfPoke() const;
    // Copies the father's poke entry of FPoke2Num (with the poke type of the signal's width);
    // none found: the poke is cleared and "Undefined Poke" goes to the message list.
    void ResolvePokeNr();
    // A new entry (or none): the father is told of the withdrawn and the announced poke, and
    // the new one pokes the current value at once.
    void SetPoke2(std::unique_ptr<TPoke> value);
    const TPoke* Poke2() const noexcept { return FPoke2.get(); }
    // The father's entries that fit the format (the form's value list); none for the origin.
    static std::vector<TPoke> FillWertList(TEl* vater, TAmorphType typ);
    // The poke that replaces an old word or double-word poke element.
    static TElPoke2* CreateAusOldPoke(TElStatik& old, TAmorphType type, const TAdrs& adr, TPokeNum pokeNum,
                                      bool reset, int16_t resetVal);

    TPokeNum FPoke2Num = pnNone;
    uint32_t FLastVal = 0;
    bool FReset = false;
    int16_t FResetVal = 0;
    uint32_t ElPoke2Reserve[4] = {};

private:
    void PokeTick();
    std::unique_ptr<TPoke> FPoke2;
};

class TElPeek : public TElAmorphAdr {
public:
    bool SitsOnChainItself() const noexcept override { return true; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void EdiOnStart() override;
    // A list entry (a servo's taught target positions) writes each of its values as a raw
    // 32-bit float, the first at the signal's place and the others 4 bytes further on each,
    // as far as they stay inside the signal's memory area.
    void Tic1() override;

    TIntfInfo* IntfPeek() const;
    // Copies the father's peek entry of FPeekNum; none found: cleared without a message.
    void RichtePeekEin();
    void SetPeek(std::unique_ptr<TPoke> value);
    const TPoke* Peek() const noexcept { return FPeek.get(); }
    static std::vector<TPoke> FillWertList(TEl* vater, TAmorphType typ);

    TPokeNum FPeekNum = pnNone;
    uint32_t ElPeekReserve1 = 0;
    uint32_t ElPeekReserve2 = 0;

private:
    void PeekList(TIntfInfo& s);
    std::unique_ptr<TPoke> FPeek;
};

// What the old word and double-word poke elements share: read in their old layouts only,
// then replaced by a TElPoke2 of their format once the plant is loaded.
class TElOldPoke : public TElAmorphAdr {
public:
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void DoAltZuNeu() override;
    virtual TAmorphType OldFormat() const = 0;

    TPokeNum FPokeNum = pnNone;
    uint32_t FLastVal = 0;
    bool FReset = false;
    uint16_t Opts = 0;
    int16_t FResetVal = 0;
    uint32_t Reserve2 = 0;
};

class TElWordPoke : public TElOldPoke {
public:
    bool SitsOnChainItself() const noexcept override { return true; }
    TAmorphType OldFormat() const override { return atUWord; }
};

class TElPokeWordD : public TElOldPoke {
public:
    bool SitsOnChainItself() const noexcept override { return true; }
    TAmorphType OldFormat() const override { return atUDWord; }
};
