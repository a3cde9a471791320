/*
 * Carries values between a PLC signal and a numbered property of the father element. TElPoke2
 * compares signal 0 with FLastVal in its tick and hands a changed value to the father's entry;
 * TElPeek fetches the property in its tick and writes it into signal 0. Both store just the
 * number: after loading and at start they look it up in a list obtained from the father and keep a
 * copy of the entry, typed to the signal's format. TElOldPoke reads the former layouts and passes
 * its data to TElPoke2::CreateAusOldPoke.
 */
#include "elements/signal/ElPoke2.h"

#include <cstring>

#include "core/Meldungen.h"
#include "core/RunModes.h"
#include "core/ZStream.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/AltZuNeu.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"

// Signed and unsigned formats of one size share a width, since a poke passes raw bits. Other
// formats give None, with which ResolvePokeNr keeps the present entry and PokeTick pokes nothing.
TPokeWidth PokeWidthOf(TAmorphType t) noexcept {
    switch (t) {
        case atBit: return TPokeWidth::Bit;
        case atUByte: case atSByte: return TPokeWidth::Byte;
        case atUWord: case atSWord: return TPokeWidth::Word;
        case atUDWord: case atSDWord: return TPokeWidth::DWord;
        default: return TPokeWidth::None;
    }
}

namespace {

// None would fall into the double-word case, so ResolvePokeNr tests for it before calling this.
TPokeType PokeTypeOf(TPokeWidth w) noexcept {
    switch (w) {
        case TPokeWidth::Bit: return ptBit;
        case TPokeWidth::Byte: return ptByte;
        case TPokeWidth::Word: return ptWord;
        default: return ptDWord;
    }
}

// The list dies with the caller's local unique_ptr, so the element needs an entry of its own.
std::unique_ptr<TPoke> CopyAs(const TPoke& p, TPokeType type) {
    return std::make_unique<TPoke>(p.PName, p.PAdr, p.PNum, type, p.PCount);
}

// The first entry of the list with that number.
const TPoke* FindNum(const TPokeList* list, TPokeNum num) {
    // A missing list counts as a list without the number. The result points into the list and is
    // valid only while the caller holds that list.
    if (!list) return nullptr;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (list->GetPoke(i).PNum == num) return &list->GetPoke(i);
    return nullptr;
}

// Narrow reads are widened to 32 bits, so that the one field FLastVal serves all widths.
uint32_t ReadByWidth(const TIntfInfo& s, TPokeWidth w) {
    switch (w) {
        case TPokeWidth::Bit: return s.GX() ? 1u : 0u;
        case TPokeWidth::Byte: return s.GB();
        case TPokeWidth::Word: return s.GW();
        case TPokeWidth::DWord: return s.GD();
        case TPokeWidth::None: break;
    }
    return 0;
}

// The father's entries that the form offers for a format.
std::vector<TPoke> WertList(TEl* vater, bool peek, TAmorphType typ) {
    std::vector<TPoke> out;
    // Without a father, or with the origin as father, the list is not even asked for.
    if (!vater || dynamic_cast<TElUrsprung*>(vater)) return out;
    const std::unique_ptr<TPokeList> list = peek ? vater->PeekProcList() : vater->PokeProcList();
    auto fits = [&](TPokeType pt) {
        switch (typ) {
            case atBit: return pt == ptBit;
            case atUByte: return pt == ptByte;
            case atUWord: case atSWord: return pt == ptWord;
            case atUDWord: case atSDWord:
                // A poke needs an exact double word. A peek just moves 32 bits into the signal, so
                // integers, reals and the list types are offered for double-word formats too.
                if (!peek) return pt == ptDWord;
                return pt == ptDWord || pt == ptDInt || pt == ptReal || pt == ptDWordList || pt == ptDIntList ||
                       pt == ptRealList;
            default: return false;
        }
    };
    // The test of the pointer in the loop condition ends the loop before its first pass when the
    // father gives no list.
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if (fits(list->GetPoke(i).PType)) out.push_back(list->GetPoke(i));
    return out;
}

// The lowest address of the memory area that holds `v` (an image area or a data block), or
// nil when it is none of them.
const uint8_t* AreaStart(const TIntfInfo& s, const uint8_t* v) {
    // The range is half open: the byte at base + ImageAreaSize no longer belongs to the area.
    for (const uint8_t* base : {EAdr, AAdr, MAdr})
        if (base && v >= base && v < base + ImageAreaSize) return base;
    if (TDbMemory* db = DbMemory()) {
        int32_t err = 0;
        const uint16_t nr = s.Adrs().DBNr;
        const uint8_t* start = db->GiveDbStart(nr, err);  // byte 0; byte n lies at start - n
        const int32_t len = db->DBLen(nr);
        // Data blocks grow downward, so the lowest address belongs to the last byte. With a length
        // of 10, bytes 0 to 9 lie at start down to start - 9, and start - 9 is returned.
        if (err == 0 && start && len > 0 && v <= start && v >= start - (len - 1)) return start - (len - 1);
    }
    return nullptr;
}

// Holds the element scan off while the main thread changes what the scan reads.
struct TEditorWorkScope : TSimulation::THold {
    // The hold gets the simulation only in status Run, otherwise null. It lasts to the end of the
    // enclosing block, in SetPoke2 past the first PokeTick.
    TEditorWorkScope() : THold(SimGlobals().Status() == Run ? Simulation() : nullptr) {}
};

}  // namespace

// ---- poke ------------------------------------------------------------------------------------

TIntfInfo* TElPoke2::IntfPoke() const { return korvex::SignalAt(*this, 0); }

void TElPoke2::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        NewIntfInfoDefault();
    } else if (phase == iiInit) {
        if (TIntfInfo* s = IntfPoke())
            s->InitUsed(korvex::Caption4("Poke-Wert", "Poke value", "Valeur Poke", "Valor Poke"), atSWord, mbAusg);
    }
}

const korvex::TFieldList<TElPoke2>& TElPoke2::Fields() {
    using F = korvex::TFieldList<TElPoke2>;
    static const F list{
        F::Of(&TElPoke2::FPoke2Num, "Poke2Num"),
        F::Flags<uint16_t>(),
        F::Bit(0, &TElPoke2::FReset, "Reset"),
        F::Of(&TElPoke2::FResetVal, "ResetVal"),
        F::Reserve(&TElPoke2::ElPoke2Reserve),
        // A poke that resets starts from its reset value.
        F::AfterLoad([](TElPoke2& p) {
            if (p.FReset) p.FLastVal = static_cast<uint32_t>(int32_t{p.FResetVal});
        }),
    };
    return list;
}

void TElPoke2::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
    try {
        // ResolvePokeNr reads the format of signal 0, so it comes after the loaded signals are
        // activated.
        ResolvePokeNr();
    } catch (const std::exception&) {
        // Reported in the message list; the load goes on.
    }
}

void TElPoke2::EdiOnStart() {
    TElAmorphAdr::EdiOnStart();
    // Unlike after loading, an exception is not caught here and reaches the caller of the start.
    ResolvePokeNr();
}

void TElPoke2::ResolvePokeNr() {
    try {
        // No father gives a null list, which FindNum answers like an unknown number.
        const std::unique_ptr<TPokeList> list = FVater ? FVater->PokeProcList() : nullptr;
        if (const TPoke* p = FindNum(list.get(), FPoke2Num)) {
            const TIntfInfo* s = IntfPoke();
            const TPokeWidth w = s ? PokeWidthOf(s->AmorphType()) : TPokeWidth::None;
            // With a format that has no width the earlier entry and the number stay as they are,
            // and no message is given.
            if (w != TPokeWidth::None) SetPoke2(CopyAs(*p, PokeTypeOf(w)));
            return;
        }
    } catch (...) {
        // The exception may come from the father's list or from SetPoke2 itself; the entry is
        // dropped before it is passed on, so that no half-announced poke stays in use.
        SetPoke2(nullptr);
        AddMeldung("Undefined Poke", MyLocation());
        throw;
    }
    // Clearing also sets FPoke2Num to pnNone, so a later resolution no longer looks for the former
    // number.
    SetPoke2(nullptr);
    AddMeldung("Undefined Poke", MyLocation());
}

void TElPoke2::SetPoke2(std::unique_ptr<TPoke> value) {
    // Nothing to withdraw and nothing to announce: the father is not called and the scan is not
    // held.
    if (!value && !FPoke2) {
        FPoke2Num = pnNone;
        return;
    }
    TEditorWorkScope scope;
    uint32_t param = 0;
    if (FPoke2) {
        // The withdrawal needs the old number, so it comes before FPoke2Num is overwritten; the
        // announcement below uses the new one.
        if (FVater) FVater->PeekPokeChange(false, FPoke2Num, param);
        FPoke2.reset();
    }
    FPoke2 = std::move(value);
    if (!FPoke2) {
        FPoke2Num = pnNone;
        return;
    }
    FPoke2Num = FPoke2->PNum;
    param = 0;
    if (FVater) FVater->PeekPokeChange(true, FPoke2Num, param);
    // If FLastVal and the signal are both 5, FLastVal becomes 37626 and PokeTick takes the
    // unchanged 5 for new. The addition is unsigned and may wrap.
    FLastVal += 37621;  // the next comparison sees a change
    // From the main thread while the plant runs, the next tick pokes: the value goes into
    // the father and the reset value into the PLC image only in the simulation thread.
    if (SimGlobals().Status() != Run || korvex::IsSimThread()) PokeTick();
}

void TElPoke2::Tic1() {
    TElAmorphAdr::Tic1();
    PokeTick();
}

void TElPoke2::PokeTick() {
    // The script runs before the signal is read, so whatever it changes there counts in the same
    // tick.
    if (!FScriptLines.empty()) RunScript();
    TIntfInfo* s = IntfPoke();
    const TPokeWidth w = s ? PokeWidthOf(s->AmorphType()) : TPokeWidth::None;
    if (w == TPokeWidth::None) return;
    uint32_t v = ReadByWidth(*s, w);
    // Only a change is poked. A property that the father changes by other means is therefore not
    // overwritten until the signal takes another value.
    if (v == FLastVal) return;
    if (FPoke2 && FPoke2->PAdr) {
        // The entry's function takes its argument by reference, as the peek shows by reading
        // through it. The copy keeps v as the signal's value for FLastVal.
        uint32_t arg = v;
        FPoke2->PAdr(arg);
    }
    if (!FReset) {
        FLastVal = v;
        return;
    }
    // The reset makes the same value count again. With reset value 0, a signal of 7 is poked, then
    // signal and FLastVal become 0; the next tick finds no change, and another 7 is poked anew.
    // This happens without an entry as well.
    switch (w) {
        case TPokeWidth::Bit: s->SX(FResetVal != 0); break;
        case TPokeWidth::Byte: s->SB(static_cast<uint8_t>(FResetVal)); break;
        case TPokeWidth::Word: s->SW(static_cast<uint16_t>(FResetVal)); break;
        case TPokeWidth::DWord: s->SD(static_cast<uint32_t>(int32_t{FResetVal})); break;
        case TPokeWidth::None: break;
    }
    FLastVal = static_cast<uint32_t>(int32_t{FResetVal});
}

std::vector<TPoke> TElPoke2::FillWertList(TEl* vater, TAmorphType typ) { return WertList(vater, false, typ); }

TElPoke2* TElPoke2::CreateAusOldPoke(TElStatik& old, TAmorphType type, const TAdrs& adr, TPokeNum pokeNum, bool reset,
                                     int16_t resetVal) {
    auto* p = korvex::CreateElement<TElPoke2>();
    // The old element is still read after the exchange, so it has to outlive this call.
    p->EdiTauscheDiesesElementGegenMich(old);
    p->SetElName(old.GetElName());
    p->FAbsPos = old.FAbsPos;
    p->FSize = old.FSize;
    p->FPoke2Num = pokeNum;
    p->FReset = reset;
    p->FResetVal = resetVal;
    if (reset) p->FLastVal = static_cast<uint32_t>(int32_t{resetVal});
    if (TIntfInfo* s = p->IntfPoke()) korvex::GiveOldAddress(*s, adr, type, type);
    // Resolution comes last because it needs the father, the stored number and the format that the
    // signal got above.
    p->ResolvePokeNr();
    return p;
}

// ---- peek ------------------------------------------------------------------------------------

TIntfInfo* TElPeek::IntfPeek() const { return korvex::SignalAt(*this, 0); }

void TElPeek::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    // Caption and format are set in the create phase here, while the poke does this in iiInit.
    if (phase != iiCreate) return;
    NewIntfInfoDefault();
    if (TIntfInfo* s = IntfPeek())
        s->InitUsed(korvex::Caption4("Peek-Word", "Peek word", "Peek-Word", "Peek-Word"), atUWord, mbEing);
}

void TElPeek::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    // The order and widths have to match Load, which reads the number as one byte and then the two
    // reserves.
    s.WriteOrdinalOf(FPeekNum);
    s.WriteDWord(ElPeekReserve1);
    s.WriteDWord(ElPeekReserve2);
}

void TElPeek::Load(TZStream& s) {
    TElAmorphAdr::Load(s);
    FPeekNum = static_cast<TPokeNum>(s.ReadByte());
    // Older streams hold no reserves; reading them would swallow the bytes of whatever follows.
    if (StreamFileVersion >= 69) {
        ElPeekReserve1 = s.ReadDWord();
        ElPeekReserve2 = s.ReadDWord();
    }
}

void TElPeek::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
    try {
        RichtePeekEin();
    } catch (const std::exception&) {
        // The peek stays cleared; the load goes on.
    }
}

void TElPeek::EdiOnStart() {
    TElAmorphAdr::EdiOnStart();
    RichtePeekEin();
}

void TElPeek::RichtePeekEin() {
    if (!FVater) {
        SetPeek(nullptr);
        return;
    }
    try {
        const std::unique_ptr<TPokeList> list = FVater->PeekProcList();
        const TPoke* p = FindNum(list.get(), FPeekNum);
        if (!p) {
            SetPeek(nullptr);
            return;
        }
        // For a format outside the four cases the switch changes nothing: FPeek and FPeekNum keep
        // what they had.
        const TIntfInfo* s = IntfPeek();
        switch (s ? s->AmorphType() : atNone) {
            case atBit: SetPeek(CopyAs(*p, ptBit)); break;
            case atUByte: SetPeek(CopyAs(*p, ptByte)); break;
            case atUWord: SetPeek(CopyAs(*p, ptWord)); break;
            case atUDWord: SetPeek(CopyAs(*p, ptDWord)); break;
            default: break;  // signed and other formats resolve to nothing
        }
    } catch (...) {
        // The entry is cleared before the exception goes on; EdiDoAfterLoad stops it, EdiOnStart
        // lets it through.
        SetPeek(nullptr);
        throw;
    }
}

void TElPeek::SetPeek(std::unique_ptr<TPoke> value) {
    // Tic1 uses FPeek, so the scan is held while the pointer is exchanged. Unlike SetPoke2, this
    // does not tell the father.
    TEditorWorkScope scope;
    FPeek = std::move(value);
    FPeekNum = FPeek ? FPeek->PNum : pnNone;
}

void TElPeek::Tic1() {
    TElAmorphAdr::Tic1();
    TIntfInfo* s = IntfPeek();
    // Without an entry the signal keeps its last value.
    if (!FPeek || !FPeek->PAdr || !s) return;
    // A count function marks an entry as a list; an entry without one yields a single value.
    if (FPeek->PCount) {
        PeekList(*s);
        return;
    }
    uint32_t v = 0;
    FPeek->PAdr(v);
    // The value is cut to the signal's width: 300 arrives in a byte as 44, while a bit is set by
    // any value but 0.
    switch (s->AmorphType()) {
        case atBit: s->SX(v != 0); break;
        case atUByte: s->SB(static_cast<uint8_t>(v)); break;
        case atUWord: s->SW(static_cast<uint16_t>(v)); break;
        case atUDWord: s->SD(v); break;
        default: break;
    }
}

void TElPeek::PeekList(TIntfInfo& s) {
    // The count is asked for in each tick, so a list that grows or shrinks is followed without a
    // new resolution.
    const int32_t n = FPeek->PCount();
    uint8_t* v = s.Intf_V();
    const bool bound = s.PointerIsIntfOk() && v && !IsIntfDummy(s.IntfPtr());
    // Outside the image areas and data blocks only the signal's own four bytes are known.
    const uint8_t* lowest = bound ? AreaStart(s, v) : nullptr;
    for (int32_t k = 0; k < n; ++k) {
        uint32_t raw = 0;
        // The function is called n times even when nothing can be written, since skipped calls
        // would leave its position in the middle of the list for the next tick.
        FPeek->PAdr(raw);  // each call gives the next position (float bits)
        if (!bound) continue;
        // PLC address n + 4k lies 4k bytes below the signal's place (downward addressing).
        const std::ptrdiff_t back = std::ptrdiff_t{4} * k;
        // With the signal 6 bytes above the lowest address, the values for k = 0 and 1 go to
        // offsets 6 and 2; k = 2 would land at -2 and is dropped. Without a known area only k = 0
        // is written, and only if the signal has at least 4 bytes.
        const bool inside = lowest ? v - back >= lowest : k == 0 && s.IntfPtr().Size >= 4;
        // Copying bytes keeps the float's bits unconverted and needs no alignment of the target.
        if (inside) std::memcpy(v - back, &raw, 4);
    }
}

std::vector<TPoke> TElPeek::FillWertList(TEl* vater, TAmorphType typ) { return WertList(vater, true, typ); }

// ---- old pokes -------------------------------------------------------------------------------

void TElOldPoke::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) NewIntfInfoDefault();
}

// Only the current layout (such an element exists between reading and its replacement).
void TElOldPoke::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteOrdinalOf(FPokeNum);
    // Only the reset bit is written; other bits read into Opts are not carried over.
    s.WriteWord(FReset ? 1 : 0);
    s.WriteSmallInt(FResetVal);
    s.WriteDWord(Reserve2);
}

void TElOldPoke::Load(TZStream& s) {
    const int32_t v = StreamFileVersion;
    // From version 82 on the signal is part of the TElAmorphAdr data. Before that, the static
    // element's data come first and then an old signal record, which is read into signal 0.
    if (v >= 82) {
        TElAmorphAdr::Load(s);
    } else {
        TElStatik::Load(s);
        korvex::ReadIntfInfoOld(s, korvex::SignalAt(*this, 0));
    }
    FPokeNum = static_cast<TPokeNum>(s.ReadByte());
    // Streams before 69 end with the number, so such a poke has no reset.
    if (v >= 69) {
        Opts = s.ReadWord();
        FReset = (Opts & 1u) != 0;
        FResetVal = s.ReadSmallInt();
        Reserve2 = s.ReadDWord();
        if (FReset) FLastVal = static_cast<uint32_t>(int32_t{FResetVal});
    }
    // The entry in this list leads to DoAltZuNeu later; the exchange cannot happen here, in the
    // middle of reading.
    korvex::AddToAltZuNeuListe(this);
}

void TElOldPoke::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElOldPoke::DoAltZuNeu() {
    const TIntfInfo* s = korvex::SignalAt(*this, 0);
    // OldFormat gives the new signal its format, a word or a double word. Without a signal an
    // empty address is handed on.
    TElPoke2::CreateAusOldPoke(*this, OldFormat(), s ? s->Adrs() : TAdrs{}, FPokeNum, FReset, FResetVal);
}
