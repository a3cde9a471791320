/*
 * Carries products along a poly-line, one step per Tic3 call. Each scan first lets Capture take in
 * at most one product at the entry point, then walks FDynDrehList from the oldest entry to the
 * newest, moving and turning the products and releasing those past the end. The list,
 * FDynAtFirstPoint and FDynBlockedAtExit are plain pointers that the mover never deletes, so
 * DynMeldetSichAb must clear them when an element goes. Each product's progress lies in its own
 * FMoverData, which Enqueue fills before the first move. The remaining methods store, load, edit
 * and show the path and its signals.
 */
#include "elements/material/ElDynMover.h"

#include <algorithm>
#include <cmath>

#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "drives/Antr.h"
#include "drives/AntriebClassList.h"
#include "elements/material/ElDynDreh.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"

namespace {

constexpr TKoord kAxes[3] = {TKoord::kx, TKoord::ky, TKoord::kz};

bool Alive(const TModul* m) { return m && !m->FModulIsUnTot; }

// Half the space diagonal, not half the extent along the path: a size of {300, 400, 0} gives 250.
// The distance kept between products is therefore the same however they are turned.
double HalfLength_my(const TEl& d) { return VectLength(d.WirklicheSize()) / 2.0; }

}  // namespace

TElDynMover::TElDynMover()
    : FMultiLine(std::make_unique<TFeatureMultiLine>(this, kFeaMultiLine, TVect{500000, 500000, 500000})),
      FBuendig(std::make_unique<TFeatureBuendig>(this, kFeaBuendig)) {
    Tics.Include(Tn3);
    // All three axes start as tb2Mit; loading a file or editing may change them one by one.
    for (int32_t i = 0; i < 3; ++i) FBuendig->SetBuendig(i, tb2Mit);
}

TElDynMover::~TElDynMover() = default;

bool TElDynMover::AntrOk(const TAntriebClassInfo& cls) { return cls.AntriebTyp == atIntLinSpeed; }

// The signals are made only in iiCreate; iiInit just renames them, so the pointers and their
// settings survive. The five pointers are null until iiCreate has run.
void TElDynMover::IntfInfoNames(TIntfInfoPhase phase) {
    TElGetrieben::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Aktiv", "Active", "Actif", "Activo");
    auto x = korvex::Caption4("Dyn Angle X", "Dyn Angle X", "Dyn Angle X", "Dyn Angle X");
    auto y = korvex::Caption4("Dyn Angle Y", "Dyn Angle Y", "Dyn Angle Y", "Dyn Angle Y");
    auto z = korvex::Caption4("Dyn Angle Z", "Dyn Angle Z", "Dyn Angle Z", "Dyn Angle Z");
    auto exit = korvex::Caption4("Exit blocked", "Exit blocked", "Exit blocked", "Exit blocked");
    if (phase == iiCreate) {
        IntfAktiv = static_cast<TIntfInfo*>(NewIntfInfo(aktiv));
        IntfTurnX = static_cast<TIntfInfo*>(NewIntfInfo(x));
        IntfTurnY = static_cast<TIntfInfo*>(NewIntfInfo(y));
        IntfTurnZ = static_cast<TIntfInfo*>(NewIntfInfo(z));
        IntfExitBlocked = static_cast<TIntfInfo*>(NewIntfInfo(exit));
        IntfAktiv->InitBlind(aktiv, atBit, mbAusg);
        IntfTurnX->InitBlind(x, atSWord, mbAusg);
        IntfTurnY->InitBlind(y, atSWord, mbAusg);
        IntfTurnZ->InitBlind(z, atSWord, mbAusg);
        IntfExitBlocked->InitBlind(exit, atBit, mbAusg);
    } else if (phase == iiInit) {
        IntfAktiv->SetIntfName(aktiv);
        IntfTurnX->SetIntfName(x);
        IntfTurnY->SetIntfName(y);
        IntfTurnZ->SetIntfName(z);
        IntfExitBlocked->SetIntfName(exit);
    }
}

void TElDynMover::InitDefaults() {
    TElGetrieben::InitDefaults();
    FMultiLine->FVectPoints->RelVectToAbsPoint(true);
    SetVisColorRun(32896);
    FVisColor = 32896;
    FVisLineDicke3D = 5;
    FVisImageRec = TImageTypeRec::OfType(itMultiLine);
    ApplyScale();
}

void TElDynMover::JoinGlobalLists() {
    TElGetrieben::JoinGlobalLists();
    if (GroupDummy) return;
    AddToList(SimGlobals().DynMoverListe);
    AddToList(SimGlobals().DynAbmeldeListe);
}

// FScale_SI has no effect on the turn signals until it is passed on here, so InitDefaults, Load
// and SetScale_SI each end with this call. The null test covers a call before the signals exist.
void TElDynMover::ApplyScale() {
    for (TIntfInfo* i : {IntfTurnX, IntfTurnY, IntfTurnZ})
        if (i) i->SetScale_SI_digit(FScale_SI);
}

// Load reads the same values in the same order, so a change here needs its counterpart there under
// a new stream version. The five flags share one byte: FStautunnel and FConvertToDynOnExit alone
// give 8 + 16 = 24.
void TElDynMover::Store(TZStream& s) {
    TElGetrieben::Store(s);
    s.WriteReal(FScale_SI);
    for (TIntfInfo* i : {IntfTurnX, IntfTurnY, IntfTurnZ}) s.WriteReal(i->FixedValue());
    FMultiLine->StoreFeature(s);
    FBuendig->StoreFeature(s);
    s.WriteByte(static_cast<uint8_t>((FBoolRes0 ? 1 : 0) | (FBoolRes1 ? 2 : 0) | (FBoolRes2 ? 4 : 0) |
                                     (FStautunnel ? 8 : 0) | (FConvertToDynOnExit ? 16 : 0)));
    s.WriteVect(FDynMoverVec0);
    s.WriteVect(FDynMoverVec1);
    for (uint32_t r : FDynMoverRes) s.WriteDWord(r);
}

void TElDynMover::Load(TZStream& s) {
    TElGetrieben::Load(s);
    // Files before 'R' hold none of these values; nothing is read and the members keep what they
    // had.
    if (StreamFileVersion >= 'R') {
        FScale_SI = s.ReadReal();
        for (TIntfInfo* i : {IntfTurnX, IntfTurnY, IntfTurnZ}) i->SetFixedValue(s.ReadReal());
        FMultiLine->LoadData(s);
        FBuendig->LoadData(s);
        const uint8_t flags = s.ReadByte();
        if (StreamFileVersion >= 'S') {
            FBoolRes0 = flags & 1;
            FBoolRes1 = flags & 2;
            FBoolRes2 = flags & 4;
        } else {
            // In version 'R' the three low bits were the alignment of the axes, and they override
            // what FBuendig has just loaded: flags of 5 set axes 0 and 2 to tb2Mit and axis 1 to
            // tb2None. A width byte follows only in this version, with 0 standing for 5.
            for (int32_t i = 0; i < 3; ++i) FBuendig->SetBuendig(i, (flags >> i) & 1 ? tb2Mit : tb2None);
            const int8_t dicke = s.ReadShortInt();
            FVisLineDicke3D = dicke == 0 ? 5 : dicke;
        }
        FStautunnel = flags & 8;
        FConvertToDynOnExit = flags & 16;
        // These values have no use in this class but must still be read, or whatever follows in
        // the stream would be read from the wrong place.
        s.ReadVect(FDynMoverVec0);
        s.ReadVect(FDynMoverVec1);
        for (uint32_t& r : FDynMoverRes) r = s.ReadDWord();
    }
    FVisImageRec.IType = itMultiLine;
    FMultiLine->FVectPoints->RefreshVectPointList(FSize);
    ApplyScale();
}

void TElDynMover::EdiDoAfterLoad() {
    TElGetrieben::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TElDynMover::EdiResizeAbsolute(const TVect& v) {
    // The base call overwrites FSize, so the old size has to be kept first for the path to be
    // fitted from one to the other.
    const TVect old = FSize;
    TElGetrieben::EdiResizeAbsolute(v);
    FMultiLine->ResizeFeatureAbsolut(old, FSize);
}

void TElDynMover::EdiFlip(const TMatrixx& flip) {
    TElGetrieben::EdiFlip(flip);
    FMultiLine->FlipEdit(flip);
    FBuendig->FlipEdit(flip);
    // The three turn values are treated as one rotation vector, multiplied by the matrix and
    // negated if it mirrors. Mirroring X with turns of 10, 20, 30 gives -10, 20, 30 and, after the
    // sign, 10, -20, -30. The results wait in v because each row needs all three old values.
    TIntfInfo* turns[3] = {IntfTurnX, IntfTurnY, IntfTurnZ};
    double v[3];
    for (int r = 0; r < 3; ++r)
        v[r] = flip.At(r, 0) * turns[0]->FixedValue() + flip.At(r, 1) * turns[1]->FixedValue() +
               flip.At(r, 2) * turns[2]->FixedValue();
    // A mirror turns the other way round.
    const double sign = MatrixDeterminant(flip) < 0 ? -1.0 : 1.0;
    for (int r = 0; r < 3; ++r) turns[r]->SetFixedValue(sign * v[r]);
}

// Drops each reference to the product. It shortens FDynDrehList, so it must not hit a product
// still listed while Tic3 is looping over the list.
void TElDynMover::DynMeldetSichAb(TEl* dyn) {
    std::erase(FDynDrehList, dyn);
    if (FDynAtFirstPoint == dyn) FDynAtFirstPoint = nullptr;
    if (FDynBlockedAtExit == dyn) FDynBlockedAtExit = nullptr;
}

void TElDynMover::RemoveAusLokalenListen(TModul* removed) {
    if (auto* el = korvex::ElOf(removed)) DynMeldetSichAb(el);
    TElGetrieben::RemoveAusLokalenListen(removed);
}

double TElDynMover::EdiMonitorAktPosition_SI() const {
    auto* d = korvex::AntrOf(GetRunAntrieb1());
    return d ? d->MonitorAktPosition_SI() : 0;
}

std::vector<TVect> TElDynMover::VisPolyLine() const {
    std::vector<TVect> out;
    const TFeatureVectPointList& list = *FMultiLine->FVectPoints;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.GetPoint(i)->FAbsPoint);
    return out;
}

// A line is named by the point at its end, so index 0 names none. With four points 1 to 3 are
// valid, and anything else gives -1.
int32_t TElDynMover::VisMarkedPolyLine() const {
    const TFeatureVectPointList& list = *FMultiLine->FVectPoints;
    return list.FEditedIndex >= 1 && list.FEditedIndex < list.Count() ? list.FEditedIndex : -1;
}

korvex::TPolyLineParts TElDynMover::VisPolyLineParts() const {
    const TFeatureVectPointList& list = *FMultiLine->FVectPoints;
    korvex::TPolyLineParts out;
    out.SidePart = list.FHatSeitenTeil;
    out.BasePlate = list.FHatBodenTeil;
    if (!out.SidePart && !out.BasePlate) return out;
    // Edge, Side and Base run in step: the same index belongs to the same path point in each list
    // that is filled.
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TFeatureOneVectPoint& p = *list.GetPoint(i);
        out.Edge.push_back(p.FAbsKante);
        if (out.SidePart) out.Side.push_back(p.FAbsSeite);
        if (out.BasePlate) out.Base.push_back(p.FAbsBoden);
    }
    return out;
}

void TElDynMover::EdiModulCancel() {
    TFeatureVectPointList& list = *FMultiLine->FVectPoints;
    if (list.FEditedIndex != -1) {
        list.FEditedIndex = -1;
        FMultiLine->IndexChanged(-1);
        VisZQInvalidate();
        VisOrderReRegister();
    }
    TElGetrieben::EdiModulCancel();
}

TVect TElDynMover::EntryPoint() const { return VectPlus(FAbsPos, FMultiLine->PFirstPoint()); }

void TElDynMover::SetStauTunnel(bool v) {
    SetWithUnDo(*this, FStautunnel, v, KORVEX_UNDO_SETTER(TElDynMover, SetStauTunnel));
}

void TElDynMover::SetConvertToDynOnExit(bool v) {
    SetWithUnDo(*this, FConvertToDynOnExit, v, KORVEX_UNDO_SETTER(TElDynMover, SetConvertToDynOnExit));
}

void TElDynMover::SetScale_SI(double v) {
    // Zero and non-finite values are dropped silently and the old scale stays in force.
    if (!std::isfinite(v) || v == 0) return;
    SetWithUnDo(*this, FScale_SI, v, KORVEX_UNDO_SETTER(TElDynMover, SetScale_SI));
    ApplyScale();
}

// Starts the product's journey at scalar position 0. Its offset from the entry point is kept, so
// it need not sit exactly on the path, and the stored matrix is the one Tic3 later turns.
// Appending at the back keeps the order of entry, on which the distance check in Tic3 depends.
void TElDynMover::Enqueue(TElDynDreh& d) {
    TMoverData& m = d.FMoverData;
    m.FMyMover = this;
    m.FScalarPos_SI = 0;
    m.FStoredOffVect = VectMinus(d.FCenter, EntryPoint());
    m.FLastOffVect = m.FStoredOffVect;
    m.FLastPos = FMultiLine->PFirstPoint();
    d.StoreMatrix();
    FDynDrehList.push_back(&d);
}

// Takes in at most one product per call. Products that can already turn come first; an ordinary
// one is converted, or held at the entry while the last queued product is still too near.
void TElDynMover::Capture() {
    const TVect e = EntryPoint();
    if (FDynAtFirstPoint) {
        auto* held = FDynAtFirstPoint;
        if (!Alive(held)) {
            FDynAtFirstPoint = nullptr;
        } else if (auto* dd = korvex::DynDrehOf(held)) {
            if (!dd->InsideTurned(e)) FDynAtFirstPoint = nullptr;
        } else {
            // A held ordinary product goes back to where it was stopped, undoing any move since
            // the last scan. It is then let go, so that the search below judges it afresh and
            // either takes it in or holds it again.
            held->SetAbsPos(FNormDynSavePos);
            held->LastMove = {};
            FDynAtFirstPoint = nullptr;
        }
    }
    if (FDynAtFirstPoint) return;
    for (TEl* el : SimGlobals().DrehDynListe) {
        auto* d = korvex::DynDrehOf(el);
        // A product that already has a mover is skipped, so two movers cannot carry the same one.
        if (!Alive(d) || d->FMoverData.FMyMover || !d->Inside(e) || !d->InsideTurned(e)) continue;
        Enqueue(*d);
        return;
    }
    for (TEl* el : PlantLists().NormDynListe) {
        auto* d = korvex::DynamikOf(el);
        if (!Alive(d) || korvex::DynDrehOf(d) || !d->Inside(e)) continue;
        bool free = FDynDrehList.empty();
        if (!free) {
            const TElDynDreh* last = FDynDrehList.back();
            // The centres must be further apart than half the diagonal of the last product: if
            // that is 250, a distance of 250 still waits and 251 is enough. The size of the
            // waiting product does not count.
            free = !last || VectLength(VectMinus(last->Mitte(), d->Mitte())) > HalfLength_my(*last);
        }
        if (!free) {
            d->SetMoverStopped(true);
            FDynAtFirstPoint = d;
            FNormDynSavePos = d->FAbsPos;
            return;
        }
        d->SetMoverStopped(false);
        auto* turned = korvex::DynDrehOf(d->ConvertToDynDreh());
        if (!turned) return;
        // The turned product takes the place of the ordinary one, which is retired only after the
        // conversion has succeeded. The return that follows also ends the walk over the product
        // list once a product has been converted.
        d->MacheModulUnTot();
        Enqueue(*turned);
        return;
    }
}

void TElDynMover::Tic3() {
    if (!ScriptIsRun) RunScript();
    // An unconnected signal counts as on. Switching it off stops only the intake; products already
    // queued travel on.
    if (!IntfAktiv->Used() || IntfAktiv->GX()) Capture();
    double step = 0;
    if (auto* d = korvex::AntrOf(GetRunAntrieb1()); d && d->AntriebTyp() == atIntLinSpeed)
        step = d->GetCalcSpeed_SI_s() * SimGlobals().ScanTimeSeconds();
    const double length = FMultiLine->MultiLineLength_SI();
    double rate[3] = {0, 0, 0};
    if (!FDynDrehList.empty() && length > 0) {
        TIntfInfo* turns[3] = {IntfTurnX, IntfTurnY, IntfTurnZ};
        // The signal gives the turn for the whole path, so it is spread over the length: a scaled
        // value of 1.57 on a path of length 2 makes 0.785 per unit, and a step of 0.1 turns by
        // 0.0785.
        for (int i = 0; i < 3; ++i) rate[i] = turns[i]->GetScaledValue_SI() / length;
    }
    const bool alignMit = FBuendig->FBuendigX == tb2Mit || FBuendig->FBuendigY == tb2Mit || FBuendig->FBuendigZ == tb2Mit;
    for (std::size_t i = 0; i < FDynDrehList.size(); ++i) {
        TElDynDreh* d = FDynDrehList[i];
        if (!Alive(d)) {
            // Slots are emptied instead of erased, so the indices stay valid during the loop and
            // the next product sees that nobody is directly ahead.
            FDynDrehList[i] = nullptr;
            continue;
        }
        TMoverData& m = d->FMoverData;
        double own = step;
        if (FStautunnel && i > 0 && FDynDrehList[i - 1]) {
            const TElDynDreh* ahead = FDynDrehList[i - 1];
            // The product ahead has already moved in this scan, so the gap is measured to its new
            // position. A gap equal to half this product's diagonal already stops it.
            if (korvex::MyToSi(HalfLength_my(*d)) >= ahead->FMoverData.FScalarPos_SI - m.FScalarPos_SI) own = 0;
        }
        // The product held at the exit stays still but runs through the rest of the loop, so it is
        // released in the first scan in which the signal is off.
        if (d == FDynBlockedAtExit) own = 0;
        TFeatureMoverData fm{m.FScalarPos_SI, m.FLastPos};
        double r = 0;
        TVect move = FMultiLine->NextMoveVect(fm, own, r);
        m.FScalarPos_SI = fm.FScalarPos_SI;
        m.FLastPos = fm.FLastPos;
        if (alignMit && length > 0) {
            const double f = 1 - r / length;
            TVect target{};
            for (int a = 0; a < 3; ++a) {
                const TKoord k = kAxes[a];
                target[k] = korvex::RoundMy(f * m.FStoredOffVect[k]);
                if (FBuendig->Axis(a) == tb2Mit) move[k] += target[k] - m.FLastOffVect[k];
            }
            m.FLastOffVect = target;
        }
        d->RunMoveRelativ(move);
        d->TurnStoredMatrix_X_Y_Z(rate[0] * r, rate[1] * r, rate[2] * r);
        d->Processed = true;
        // The end has to be passed, not just reached: a product exactly at the path length stays
        // queued.
        if (length < m.FScalarPos_SI) {
            if (FStautunnel && IntfExitBlocked->GX()) {
                FDynBlockedAtExit = d;
            } else {
                // The product is detached before it is converted, so neither the list nor
                // FMoverData still ties it to this mover when it is retired.
                m.FMyMover = nullptr;
                FDynDrehList[i] = nullptr;
                FDynBlockedAtExit = nullptr;
                if (FConvertToDynOnExit) {
                    d->ConvertToDynamik();
                    d->MacheModulUnTot();
                }
            }
        }
    }
    std::erase(FDynDrehList, nullptr);
}
