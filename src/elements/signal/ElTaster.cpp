#include "elements/signal/ElTaster.h"

#include <typeinfo>

#include "core/FormatText.h"
#include "core/MakroException.h"
#include "core/ZStream.h"
#include "elements/signal/OperatorSupport.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "signals/IntfInfo.h"

namespace {
bool IsButtonColour(uint32_t c) {
    for (uint32_t k : {0x0000FFu, 0x00FFFFu, 0x00FF00u, 0xFFFF00u, 0xFF0000u, 0xFF00FFu})
        if (c == k) return true;
    return false;
}
}  // namespace

TElTaster::TElTaster() { Tics.Include(Tn2b); }

const korvex::TFieldList<TElTaster>& TElTaster::Fields() {
    using F = korvex::TFieldList<TElTaster>;
    static const F list{
        // Bit 0 of the options: the bit was TRUE when stored.
        F::Step(
            [](TElTaster& t, TZStream& s) {
                t.ElTasterOpts = t.BitValue() ? 1u : 0u;
                s.WriteDWord(t.ElTasterOpts);
            },
            [](TElTaster& t, TZStream& s) { t.ElTasterOpts = s.ReadDWord(); })
            .Since(82),
        F::Reserve(&TElTaster::ElTasterReserve2).Since(82),
        // Before 82 the kind of contact led the options (from 69 on).
        F::Older(82,
                 [](TElTaster& t, TZStream& s) {
                     switch (s.ReadByte()) {
                         case 0: t.FTyp = stSchalter; break;
                         case 1: t.FTyp = stSchliesser; break;
                         case 2: t.FTyp = stOeffner; break;
                         default: t.FTyp = stKeiner; break;
                     }
                     if (StreamFileVersion >= 69) {
                         t.ElTasterOpts = s.ReadDWord();
                         t.ElTasterReserve2 = s.ReadDWord();
                     }
                 }),
        // The picture files follow from element version 1 on.
        F::Step([](TElTaster& t, TZStream& s) { t.StoreBitmapFiles(s); },
                [](TElTaster& t, TZStream& s) {
                    if (t.FLoadedElemVer >= 1)
                        t.LoadBitmapFiles(s);
                    else
                        t.MakePic2();
                }),
        F::AfterLoad([](TElTaster& t) {
            if (!IsButtonColour(t.FVisColor)) t.SetVisColorRun(0xC0C0C0);
            // The loaded own-size flag sets the resizable flags too.
            const bool orgGr = t.FVisIsOrgGr;
            t.SetVisIsOrgGrRun(orgGr);
            t.EdiSizeable = {!orgGr, !orgGr, !orgGr};
        }),
        F::AfterDefaults([](TElTaster& t) {
            t.SetVisColorRun(0xC0C0C0);
            t.SetVisShow3dRun(false);
            t.SetVisIsOrgGrRun(true);
            t.EdiNotSizeable();
            t.MakePic2();
        }),
    };
    return list;
}

void TElSchliesser::InitDefaults() {
    TElTaster::InitDefaults();
    FTyp = stSchliesser;
}

void TElOeffner::InitDefaults() {
    TElTaster::InitDefaults();
    FTyp = stOeffner;
}

void TElSchalter::InitDefaults() {
    TElTaster::InitDefaults();
    FTyp = stSchalter;
}

void TElTaster::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase == iiInit)
        if (TIntfInfo* bit = IntfBit())
            bit->InitUsed(korvex::Caption4("SPS - Eingang", "PLC - input", "Entrée PLC", "Entrada - PLC"), atBit, mbEing);
}

void TElTaster::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElTaster::EdiDoAfterLoadIntfInfos() {
    TElBitBase::EdiDoAfterLoadIntfInfos();
    if (FTyp == stOeffner) WriteBit(true);
    if (StoredIsAn()) WriteBit(true);
}

void TElTaster::EdiOnStart() {
    TElBitBase::EdiOnStart();
    const TIntfInfo* bit = IntfBit();
    if (!bit || !bit->PointerIsIntfOk())
        throw ELocationError(korvex::FormatText("#110701_0843\r\nFehler bei OnStart in Element %s: %s",
                                                {EdiElemName(), GetElName()}),
                             MyLocation());
    if (!IsStufenSchalter()) Release();
}

void TElTaster::EdiProcessCreateOpts(const TElCreateOpts& opts) {
    TElBitBase::EdiProcessCreateOpts(opts);
    korvex::ApplyIntfCreateOpts(*this, IntfBit(), opts);
}

void TElTaster::SetVisIsOrgGr(bool v) {
    TElBitBase::SetVisIsOrgGr(v);
    EdiSizeable = {!v, !v, !v};
}

bool TElTaster::BitValue() const {
    const TIntfInfo* bit = IntfBit();
    return bit && bit->GX();
}

void TElTaster::WriteBit(bool v) {
    if (TIntfInfo* bit = IntfBit()) bit->SX(v);
}

void TElTaster::Release() {
    if (FTyp == stSchliesser) WriteBit(false);
    if (FTyp == stOeffner) WriteBit(true);
}

void TElTaster::Press() {
    switch (FTyp) {
        case stSchliesser: WriteBit(true); break;
        case stOeffner: WriteBit(false); break;
        case stSchalter: WriteBit(!BitValue()); break;
        case stKeiner: break;
    }
}

bool TElTaster::Active() const {
    if (FTyp == stSchliesser) return BitValue();
    if (FTyp == stOeffner) return !BitValue();
    return false;
}

void TElTaster::Activate() {
    if (FTyp == stSchliesser) WriteBit(true);
    if (FTyp == stOeffner) WriteBit(false);
}

void TElTaster::Tic2b() {
    if (SaveKlickUp) {
        Release();
        SaveKlickUp = false;
        SetSimChanged(true);
    }
    if (KlickDown.exchange(false)) {
        Press();
        // Press and release within one tick: the press stays for one scan.
        if (KlickUp.exchange(false)) SaveKlickUp = true;
        SetSimChanged(true);
    } else if (KlickUp.exchange(false)) {
        Release();
        SetSimChanged(true);
    }
    RunScript();
}

void TElTaster::EdiRunMouseDownLeft() {
    if (IsStufenSchalter() || SimGlobals().Status() != Run) return;
    KlickDown.store(true);
}

void TElTaster::EdiRunMouseUpLeft() {
    if (IsStufenSchalter() || SimGlobals().Status() != Run) return;
    KlickUp.store(true);
}

void TElTaster::UserLedClick() {
    if (FTyp == stSchalter) SetSimChanged(true);
}

std::string TElTaster::ElemNameForAdrTable() const {
    switch (FTyp) {
        case stSchliesser: return "Schließer";
        case stOeffner: return "Öffner";
        case stSchalter: return "Schalter";
        case stKeiner: break;
    }
    return "Taster";
}

int32_t TElTaster::TasterCount() {
    int32_t n = 0;
    for (const TEl* el : PlantLists().AlleElemente) {
        const std::type_info& t = typeid(*el);
        if (t == typeid(TElTaster) || t == typeid(TElSchliesser) || t == typeid(TElOeffner) || t == typeid(TElSchalter))
            ++n;
    }
    return n;
}
