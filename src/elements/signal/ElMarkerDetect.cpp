/*
 * Searches in each Tic6 for a marker overlapping the detector's box, writes the result to a bit
 * signal and colours the element to match. Tic6 prepares the overlap test, then runs KontSuche
 * over the marks carried by continuous material, DiskretSuche over the global mark list, or the
 * second as a fallback for the first. Both searches leave their hit in BedecktVonMark and report
 * through Melde, while RemoveAusLokalenListen drops kept pointers to a removed object. The
 * image-class test at the end just holds a choice and flags a change when it differs.
 */
#include "elements/signal/ElMarkerDetect.h"

#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/ZStream.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

TElMarkerDetect::TElMarkerDetect() { Tics.Include(Tn6); }

// The index is the creation order of the default signals in IntfInfoNames, so a slot's accessor
// and the name and type given to it in iiInit have to change together.
TIntfInfo* TElMarkerDetect::IntfBedeckt() const { return korvex::SignalAt(*this, 0); }
TIntfInfo* TElMarkerDetect::IntfAbstMinus() const { return korvex::SignalAt(*this, 1); }
TIntfInfo* TElMarkerDetect::IntfAbstPlus() const { return korvex::SignalAt(*this, 2); }
TIntfInfo* TElMarkerDetect::IntfReserve() const { return korvex::SignalAt(*this, 3); }

const korvex::TFieldList<TElMarkerDetect>& TElMarkerDetect::Fields() {
    using F = korvex::TFieldList<TElMarkerDetect>;
    static const F list{
        F::Flags<uint16_t>(),
        F::Bit(0, &TElMarkerDetect::FDeleteMark, "DeleteMark").Caption("Delete Mark"),
        F::Enum(&TElMarkerDetect::FKontDiskretDyn, kddBoth, "KontDiskretDyn").Caption("Detect Markers on "),
        F::Reserve(&TElMarkerDetect::ElMarkerDetectByte0),
        F::Reserve(&TElMarkerDetect::ElMarkerDetectWord0),
        F::Reserve(&TElMarkerDetect::ElMarkerDetectDword1),
        F::Reserve(&TElMarkerDetect::ElMarkerDetectDword2),
        F::Reserve(&TElMarkerDetect::ElMarkerDetectReal3),
        F::Reserve(&TElMarkerDetect::FElMarkerDetectVect4),
        F::AfterDefaults([](TElMarkerDetect& d) {
            if (TIntfInfo* s = d.IntfAbstPlus()) s->SetScale_SI_digit(0.001);
            d.FVisImageRec = TImageTypeRec::OfType(itPyramid);
            d.FVisImageRec.ISubType1 = 10;  // tip along +y
            d.SetVisColorRun(0x808080);
        }),
    };
    return list;
}

void TElMarkerDetect::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        for (int i = 0; i < 4; ++i) NewIntfInfoDefault();
        return;
    }
    if (phase != iiInit) return;
    using korvex::Caption4;
    if (TIntfInfo* s = IntfBedeckt())
        s->InitBlind(Caption4("Bedeckt", "Covered", "Couvert", "Cubierto"), atBit, mbEing);
    if (TIntfInfo* s = IntfAbstMinus()) {
        const std::string en = "Distance to predecessor";
        s->InitBlind(Caption4("Abstand zum Vorgänger", en, en, en), atSWord, mbEing);
    }
    if (TIntfInfo* s = IntfAbstPlus()) {
        const std::string en = "Distance to successor";
        s->InitBlind(Caption4("Abstand zum Nachfolger", en, en, en), atSWord, mbEing);
    }
    if (TIntfInfo* s = IntfReserve()) s->InitBlind([] { return std::string("Reserve"); }, atSWord, mbEing);
}

void TElMarkerDetect::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    AddToList(SimGlobals().DynAbmeldeListe);
    AddToList(korvex::SensorLists().KontDynAbmeldeListe);
}

bool TElMarkerDetect::EdiAllowedMaster(const TElStatik* master) const {
    // The class is compared by its exact stream name. The null check comes first because the name
    // is read through the pointer.
    if (master == Ursprung() || (master && master->ZStreamName() == "TElMarker")) return true;
    ErrorBox("#130906_0832\r\nFür Markierungdetektor sind nur Marker und der Ursprung erlaubt.", 1196);
    return false;
}

void TElMarkerDetect::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    // Both pointers stay set between ticks, so a removed object has to be cleared here; otherwise
    // BedecktVonMarkFunc would hand out a pointer to it.
    if (LappedDyn == removed) LappedDyn = nullptr;
    if (BedecktVonMark == removed) BedecktVonMark = nullptr;
}

uint32_t TElMarkerDetect::GetVisColor3D() const {
    const TIntfInfo* s = IntfBedeckt();
    return s && s->GXX() ? 0x0000FF : FVisColor;
}

void TElMarkerDetect::Melde(bool found) {
    if (TIntfInfo* s = IntfBedeckt()) s->SXX(found);
    SetPaintColorRun(found ? 0x0000FF : FVisColor);
}

bool TElMarkerDetect::KontSuche() {
    // Cleared before the search, so that the early return without material leaves no mark from the
    // previous tick.
    BedecktVonMark = nullptr;
    LappedDyn =
        korvex::FirstIn(korvex::SensorLists().KontDynListe, true, [this](const TEl& o) { return QuickOverLapp(o); });
    if (!LappedDyn) {
        Melde(false);
        return false;
    }
    // Every mark of the material counts: the creating element of a mark is not known to the
    // plant model yet, so the master cannot narrow the search.
    if (auto* dyn = korvex::DynOf(LappedDyn)) {
        for (int32_t i = 0; i < dyn->FMarkerList.Count(); ++i) {
            TEl* m = dyn->FMarkerList.GetMarker(i);
            // With several overlapping marks the first in the material's list wins.
            if (korvex::Removed(m) || !QuickOverLapp(*m)) continue;
            BedecktVonMark = m;
            break;
        }
    }
    const bool found = BedecktVonMark != nullptr;
    Melde(found);
    // Melde has already set the bit, so a deleted mark is still reported for this tick. The member
    // is emptied before the mark is marked for removal, and found stays true, which keeps Tic6
    // from starting the discrete search as well.
    if (found && FDeleteMark) {
        TEl* m = BedecktVonMark;
        BedecktVonMark = nullptr;
        m->MacheModulUnTot();
    }
    return found;
}

void TElMarkerDetect::DiskretSuche() {
    bool found = false;
    // The report runs on every way out of the function. It reads found by reference, so an
    // exception during the search reports false.
    korvex::ScopeExit report([&] { Melde(found); });
    BedecktVonMark =
        korvex::FirstIn(korvex::SensorLists().MarkListe, false, [this](const TEl& o) { return QuickOverLapp(o); });
    found = BedecktVonMark != nullptr;
}

void TElMarkerDetect::Tic6() {
    // Both searches call QuickOverLapp, which relies on this preparation for the current tick.
    InitQuickOverlapp();
    bool found = false;
    if (FKontDiskretDyn == kddKont || FKontDiskretDyn == kddBoth) found = KontSuche();
    // With kddBoth the discrete search runs after an unsuccessful KontSuche, and its report then
    // replaces the false one written there.
    if (FKontDiskretDyn == kddDiskret || (FKontDiskretDyn == kddBoth && !found)) DiskretSuche();
}

// ---- image-class test ----------------------------------------------------------------------

void TElImageClassTest::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    SetVisColorRun(0xC00000);
}

bool TElImageClassTest::ChangeItc(TItc itc) {
    if (itc == FItc) return false;
    FItc = itc;
    SetSimChanged(true);
    return true;
}
