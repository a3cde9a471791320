/*
 * Keeps the cross that counts for the plant and the callbacks through which the graphic windows
 * are reached, and implements the three elements that use them. The views install their functions
 * here; an attractor calls them from Tic8, from a move while the simulation is stopped and when it
 * dies. A cross registers itself after creation or loading and then removes its predecessor, at
 * once or later through TakeOverPending. A rod compares the positions of its two partners in Tic6
 * and lays itself out anew when one has moved. The Fields lists describe what each element stores
 * and what is set up after loading or for a new element.
 */
#include "elements/material/ElEditHilfen.h"

#include <algorithm>
#include <cstdlib>

#include "core/ZStream.h"
#include "plant/ElUrsprung.h"
#include "plant/ElemList.h"
#include "plant/SimGlobals.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "plant/UnDoEdit.h"
#include "plant/UnDoElem.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"

namespace {

// A plain pointer without ownership. A cross clears it only if it still points to that cross, so
// an old cross that goes late cannot wipe out its successor.
TElKreuz* gKreuz = nullptr;
// These functions stay empty until a view installs them, and calling an empty std::function
// throws, hence the test before each call.
std::function<void(TEl*)> gFollow;
std::function<void()> gDisableAll;
std::function<void()> gMitte3DJetzt;

}  // namespace

namespace korvex {

TElKreuz* PlantKreuz() { return gKreuz; }

void SetAttraktorHooks(std::function<void(TEl*)> follow, std::function<void()> disableAll) {
    gFollow = std::move(follow);
    gDisableAll = std::move(disableAll);
}

void SetMitte3DJetzt(std::function<void()> drawCentreMark) { gMitte3DJetzt = std::move(drawCentreMark); }

void Mitte3DJetzt() {
    if (gMitte3DJetzt) gMitte3DJetzt();
}

void AktivBitAlwaysOn(TElBitBase& el, TIntfInfoPhase phase) {
    auto name = Caption4("Aktiv", "Active", "Actif", "Activo");
    // The constant is bound only on creation. iiInit renames the bit and leaves a binding changed
    // since then alone.
    if (phase == iiCreate) {
        el.IntfBit()->InitUsed(name, atBit, mbAusg);
        el.IntfBit()->SetArgu("#TRUE");
    } else if (phase == iiInit) {
        el.IntfBit()->SetIntfName(name);
    }
}

}  // namespace korvex

// ---- the attractor ------------------------------------------------------------------------------

TElAttraktor::TElAttraktor() { Tics.Include(Tn8); }

void TElAttraktor::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    korvex::AktivBitAlwaysOn(*this, phase);
}

const korvex::TFieldList<TElAttraktor>& TElAttraktor::Fields() {
    using F = korvex::TFieldList<TElAttraktor>;
    // CenterPos is not among the stored fields. It is half of FSize and is worked out again after
    // loading, for a new element and after resizing with the mouse.
    static const F list{
        F::Reserve(&TElAttraktor::ElAttraktorReserve1).Since('E'),
        F::Reserve(&TElAttraktor::ElAttraktorReserve2).Since('E'),
        F::AfterLoad([](TElAttraktor& a) { a.CenterPos = {a.FSize.kx / 2, a.FSize.ky / 2, a.FSize.kz / 2}; }),
        F::AfterDefaults([](TElAttraktor& a) {
            a.SetVisColorRun(32896);
            a.FVisColor = 32896;
            a.FVisImageRec = TImageTypeRec::OfType(itPyramid);
            a.FVisImageRec.ISubType1 = st1Zp;
            a.CenterPos = VectShr(a.FSize, 1);
        }),
    };
    return list;
}

void TElAttraktor::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

bool TElAttraktor::VisIsAttraktorAktiv() const { return IntfBit()->GX(); }

void TElAttraktor::Tic8() {
    TElBitBase::Tic8();
    if (VisIsAttraktorAktiv() && gFollow) gFollow(this);
}

void TElAttraktor::RunMoveRelativ(const TVect& v) {
    TElBitBase::RunMoveRelativ(v);
    // While the simulation is stopped the views follow the move at once; in the other states
    // following is left to Tic8.
    if (SimGlobals().Status() == Stop && VisIsAttraktorAktiv() && gFollow) gFollow(this);
}

void TElAttraktor::EdiMouseResize(const TVect& sizeChange, const TVect& posChange) {
    TElBitBase::EdiMouseResize(sizeChange, posChange);
    CenterPos = {FSize.kx / 2, FSize.ky / 2, FSize.kz / 2};
}

void TElAttraktor::ModulWerdeUnTot() {
    // Following is switched off before the base class retires the element, so the views let go of
    // it first. The call names no attractor and is made even when this one's bit is off.
    if (gDisableAll) gDisableAll();
    TElBitBase::ModulWerdeUnTot();
}

// ---- the cross ----------------------------------------------------------------------------------

TElKreuz::TElKreuz() = default;

TElKreuz::~TElKreuz() {
    if (gKreuz == this) gKreuz = nullptr;
}

void TElKreuz::AfterCreateOrLoad() {
    TElStatik::AfterCreateOrLoad();
    FVisImageRec.IType = itKreuz;
    // A group dummy must not displace the real cross of the plant.
    if (GroupDummy) return;
    TElKreuz* old = gKreuz;
    // The new cross registers before the old one is deleted. When the old one then dies, it finds
    // that gKreuz is no longer itself and leaves the pointer alone.
    gKreuz = this;
    if (!old || old == this || old->FModulIsUnTot) return;
    if (UnDoList().RecordingBlocked())
        FPendingOld = old;
    else
        DeleteOld(*old);
}

void TElKreuz::TakeOverPending() {
    TElKreuz* old = FPendingOld;
    // Cleared before anything else, so a second call finds nothing left to delete.
    FPendingOld = nullptr;
    if (old && old != this && !old->FModulIsUnTot && korvex::OwnsElement(old)) DeleteOld(*old);
}

void TElKreuz::DeleteOld(TElKreuz& old) {
    // The old cross goes undoably; its sons go to its father first.
    if (TElStatik* vater = old.FVater) {
        // The sons are collected first because changing the father relinks the SmaBro chain that
        // the loop walks along. If the old cross has no father, its sons are not moved.
        std::vector<TElStatik*> sons;
        for (TElStatik* s = old.FSohn; s; s = s->SmaBro) sons.push_back(s);
        for (TElStatik* s : sons) s->EdiChangeVater(vater);
    }
    TElemList del;
    del.Add(&old);
    korvex::DeleteElemList(del);
    // Set again in case the steps of the deletion have changed the registered cross.
    gKreuz = this;
}

void TElKreuz::ModulWerdeUnTot() {
    if (gKreuz == this) gKreuz = nullptr;
    TElStatik::ModulWerdeUnTot();
}

// A cross that comes back to life, for instance through undo, takes the place unconditionally,
// whichever cross held it before.
void TElKreuz::ModulWerdeLebendig() {
    TElStatik::ModulWerdeLebendig();
    gKreuz = this;
}

const korvex::TFieldList<TElKreuz>& TElKreuz::Fields() {
    using F = korvex::TFieldList<TElKreuz>;
    static const F list{
        F::Of(&TElKreuz::FAsOrigin).Since('A'),
        F::Of(&TElKreuz::FFolge3DMitte).Since('A'),
        F::Of(&TElKreuz::FKreuzOptionsByte).Since('A'),
        F::Of(&TElKreuz::FKreuzOptionsWord).Since('A'),
        F::Of(&TElKreuz::FKreuzOptions2).Since('A'),
        F::Reserve(&TElKreuz::ElKreuzReserve1).Since('E'),
        F::Reserve(&TElKreuz::ElKreuzReserve2).Since('E'),
        F::AfterDefaults([](TElKreuz& k) { k.FVisImageRec = TImageTypeRec::OfType(itKreuz); }),
    };
    return list;
}

void TElKreuz::Folge3D(const TVect& mitte) {
    if (!FFolge3DMitte) return;
    // Half the size is subtracted so that the centre of the cross, not its corner, lands on the
    // given point: with a size of 100 and a centre of 1000 the corner goes to 950.
    RunMoveOhneBrueder(VectMinus(mitte, VectShr(FSize, 1)));
    SetSimChanged(true);
}

// Exact inverse of AbsPosToEditPos, since both halve the size in the same way. With a size of 101
// both use 50, so 1000 becomes 950 and then 1000 again.
TVect TElKreuz::EditPosToAbsPos(const TVect& editPos) const {
    return {editPos.kx - FSize.kx / 2, editPos.ky - FSize.ky / 2, editPos.kz - FSize.kz / 2};
}

TVect TElKreuz::AbsPosToEditPos(const TVect& absPos) const {
    return {absPos.kx + FSize.kx / 2, absPos.ky + FSize.ky / 2, absPos.kz + FSize.kz / 2};
}

void TElKreuz::SetFolge3DMitte(bool v) {
    SetWithUnDo(*this, FFolge3DMitte, v, KORVEX_UNDO_SETTER(TElKreuz, SetFolge3DMitte));
}

// ---- the rod ------------------------------------------------------------------------------------

TElStange::TElStange() { Tics.Include(Tn6); }

const korvex::TFieldList<TElStange>& TElStange::Fields() {
    using F = korvex::TFieldList<TElStange>;
    static const F list{
        F::Of(&TElStange::FVisMitte).Since('S'),
        // Older files: the middle flag from version '5' on, the 3D line width from 'E' on.
        F::Older('S',
                 [](TElStange& e, TZStream& s) {
                     // Versions compare as characters, digits before letters. A file of version
                     // '4' gives nothing here, 'C' only the flag, and 'F' the flag and the width
                     // byte, where 0 stands for 5.
                     if (StreamFileVersion >= '5') e.FVisMitte = s.ReadBoolean();
                     if (StreamFileVersion < 'E') return;
                     const uint8_t dicke = s.ReadByte();
                     e.FVisLineDicke3D = dicke == 0 ? 5 : dicke;
                 }),
        F::Reserve(&TElStange::ElStangeReserve1B).Since('E'),
        F::Reserve(&TElStange::ElStangeReserve1W).Since('E'),
        F::Reserve(&TElStange::ElStangeReserve2).Since('E'),
        F::AfterLoad([](TElStange& e) {
            if (StreamFileVersion >= 'E') e.FVisImageRec.IType = itLine;
        }),
        F::AfterDefaults([](TElStange& e) {
            // A new rod lies along X at its minimum thickness until it is linked. Its size follows
            // from its end points, so it cannot be resized by hand.
            e.FSize = {30000, MinSize_my, MinSize_my};
            e.StartPoint = {};
            e.EndPoint = {e.FSize.kx, 0, 0};
            e.SetVisColorRun(8421504);
            e.FVisColor = 8421504;
            e.FVisImageRec = TImageTypeRec::OfType(itLine);
            e.EdiNotSizeable();
            e.SetEdiFixed(true);
        }),
    };
    return list;
}

// Relayout and Tic6 use FVater and FMaster without further tests, so this must be checked first.
bool TElStange::Linked() const {
    const TEl* root = Ursprung();
    return FVater && FMaster && FVater != root && FMaster != root;
}

// Turns two end points into a box and a line inside it. The box starts at the smaller coordinate
// on each axis, while StartPoint and EndPoint keep the direction. From {5000, 0, 0} to {1000,
// 3000, 0} the position is {1000, 0, 0}, the size {4000, 3000, 1000}, the start {4000, 0, 0} and
// the end {0, 3000, 0}.
void TElStange::ResizeLin(const TVect& p1in, const TVect& p2in) {
    TVect p1 = p1in, p2 = p2in;
    // Callers pass the positions of father and master; with FVisMitte set the ends are shifted to
    // the middle of each.
    if (FVisMitte && FVater && FMaster) {
        VectAdd(p1, {FVater->FSize.kx / 2, FVater->FSize.ky / 2, FVater->FSize.kz / 2});
        VectAdd(p2, {FMaster->FSize.kx / 2, FMaster->FSize.ky / 2, FMaster->FSize.kz / 2});
    }
    SetVisTurned2D(true);
    SetVisChanged3D(true);
    SetSimChanged(true);
    TVect lo = p1;
    VectMin(lo, p2);
    SetAbsPosOhneLastMove(lo);
    TVect size{};
    // The lower limit keeps a rod that runs parallel to an axis from having no thickness.
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz})
        size[k] = std::max(MinSize_my, std::abs(p1[k] - p2[k]));
    FSize = size;
    StartPoint = VectMinus(p1, lo);
    EndPoint = VectMinus(p2, lo);
    // Tic6 compares against these positions, so they have to be renewed with each layout, or the
    // rod would be laid out again on every call.
    if (FVater) FVaterPos = FVater->FAbsPos;
    if (FMaster) FMasterPos = FMaster->FAbsPos;
}

void TElStange::Relayout() {
    if (Linked()) ResizeLin(FVater->FAbsPos, FMaster->FAbsPos);
}

void TElStange::Tic6() {
    if (!Linked()) return;
    if (FVater->FAbsPos != FVaterPos || FMaster->FAbsPos != FMasterPos) Relayout();
}

void TElStange::SetVisMitte(bool v) {
    SetWithUnDo(*this, FVisMitte, v, KORVEX_UNDO_SETTER(TElStange, SetVisMitte));
}
