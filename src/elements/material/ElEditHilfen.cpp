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

TElKreuz* gKreuz = nullptr;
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

void TElAttraktor::InitDefaults() {
    TElBitBase::InitDefaults();
    SetVisColorRun(32896);
    FVisColor = 32896;
    FVisImageRec = TImageTypeRec::OfType(itPyramid);
    FVisImageRec.ISubType1 = st1Zp;
    CenterPos = VectShr(FSize, 1);
}

void TElAttraktor::Store(TZStream& s) {
    TElBitBase::Store(s);
    s.WriteDWord(ElAttraktorReserve1);
    s.WriteDWord(ElAttraktorReserve2);
}

void TElAttraktor::Load(TZStream& s) {
    TElBitBase::Load(s);
    if (StreamFileVersion > 'D') {
        ElAttraktorReserve1 = s.ReadDWord();
        ElAttraktorReserve2 = s.ReadDWord();
    }
    CenterPos = {FSize.kx / 2, FSize.ky / 2, FSize.kz / 2};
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
    if (SimGlobals().Status() == Stop && VisIsAttraktorAktiv() && gFollow) gFollow(this);
}

void TElAttraktor::EdiMouseResize(const TVect& sizeChange, const TVect& posChange) {
    TElBitBase::EdiMouseResize(sizeChange, posChange);
    CenterPos = {FSize.kx / 2, FSize.ky / 2, FSize.kz / 2};
}

void TElAttraktor::ModulWerdeUnTot() {
    if (gDisableAll) gDisableAll();
    TElBitBase::ModulWerdeUnTot();
}

// ---- the cross ----------------------------------------------------------------------------------

TElKreuz::TElKreuz() = default;

TElKreuz::~TElKreuz() {
    if (gKreuz == this) gKreuz = nullptr;
}

void TElKreuz::InitDefaults() {
    TElStatik::InitDefaults();
    FVisImageRec = TImageTypeRec::OfType(itKreuz);
}

void TElKreuz::AfterCreateOrLoad() {
    TElStatik::AfterCreateOrLoad();
    FVisImageRec.IType = itKreuz;
    if (GroupDummy) return;
    TElKreuz* old = gKreuz;
    gKreuz = this;
    if (!old || old == this || old->FModulIsUnTot) return;
    if (UnDoList().RecordingBlocked())
        FPendingOld = old;
    else
        DeleteOld(*old);
}

void TElKreuz::TakeOverPending() {
    TElKreuz* old = FPendingOld;
    FPendingOld = nullptr;
    if (old && old != this && !old->FModulIsUnTot && korvex::OwnsElement(old)) DeleteOld(*old);
}

void TElKreuz::DeleteOld(TElKreuz& old) {
    // The old cross goes undoably; its sons go to its father first.
    if (TElStatik* vater = old.FVater) {
        std::vector<TElStatik*> sons;
        for (TElStatik* s = old.FSohn; s; s = s->SmaBro) sons.push_back(s);
        for (TElStatik* s : sons) s->EdiChangeVater(vater);
    }
    TElemList del;
    del.Add(&old);
    korvex::DeleteElemList(del);
    gKreuz = this;
}

void TElKreuz::ModulWerdeUnTot() {
    if (gKreuz == this) gKreuz = nullptr;
    TElStatik::ModulWerdeUnTot();
}

void TElKreuz::ModulWerdeLebendig() {
    TElStatik::ModulWerdeLebendig();
    gKreuz = this;
}

void TElKreuz::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteBoolean(FAsOrigin);
    s.WriteBoolean(FFolge3DMitte);
    s.WriteByte(FKreuzOptionsByte);
    s.WriteWord(FKreuzOptionsWord);
    s.WriteDWord(FKreuzOptions2);
    s.WriteVect(ElKreuzReserve1);
    s.WriteVect(ElKreuzReserve2);
}

void TElKreuz::Load(TZStream& s) {
    TElStatik::Load(s);
    if (StreamFileVersion >= 'A') {
        FAsOrigin = s.ReadBoolean();
        FFolge3DMitte = s.ReadBoolean();
        FKreuzOptionsByte = s.ReadByte();
        FKreuzOptionsWord = s.ReadWord();
        FKreuzOptions2 = s.ReadDWord();
    }
    if (StreamFileVersion >= 'E') {
        s.ReadVect(ElKreuzReserve1);
        s.ReadVect(ElKreuzReserve2);
    }
}

void TElKreuz::Folge3D(const TVect& mitte) {
    if (!FFolge3DMitte) return;
    RunMoveOhneBrueder(VectMinus(mitte, VectShr(FSize, 1)));
    SetSimChanged(true);
}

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

void TElStange::InitDefaults() {
    TElStatik::InitDefaults();
    FSize = {30000, MinSize_my, MinSize_my};
    StartPoint = {};
    EndPoint = {FSize.kx, 0, 0};
    SetVisColorRun(8421504);
    FVisColor = 8421504;
    FVisImageRec = TImageTypeRec::OfType(itLine);
    EdiNotSizeable();
    SetEdiFixed(true);
}

void TElStange::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteBoolean(FVisMitte);
    s.WriteByte(ElStangeReserve1B);
    s.WriteWord(ElStangeReserve1W);
    s.WriteDWord(ElStangeReserve2);
}

void TElStange::Load(TZStream& s) {
    TElStatik::Load(s);
    if (StreamFileVersion >= 'S') {
        FVisMitte = s.ReadBoolean();
    } else {
        if (StreamFileVersion >= '5') FVisMitte = s.ReadBoolean();
        if (StreamFileVersion < 'E') return;
        const uint8_t dicke = s.ReadByte();
        FVisLineDicke3D = dicke == 0 ? 5 : dicke;
    }
    ElStangeReserve1B = s.ReadByte();
    ElStangeReserve1W = s.ReadWord();
    ElStangeReserve2 = s.ReadDWord();
    FVisImageRec.IType = itLine;
}

bool TElStange::Linked() const {
    const TEl* root = Ursprung();
    return FVater && FMaster && FVater != root && FMaster != root;
}

void TElStange::ResizeLin(const TVect& p1in, const TVect& p2in) {
    TVect p1 = p1in, p2 = p2in;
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
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz})
        size[k] = std::max(MinSize_my, std::abs(p1[k] - p2[k]));
    FSize = size;
    StartPoint = VectMinus(p1, lo);
    EndPoint = VectMinus(p2, lo);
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
