/*
 * Keeps a pipe as an ordered chain of straight segments that meet end to end, and computes the
 * flow through it with one shared SchiebeReg. The segments hold the real geometry; ResizeLin
 * derives the pipe's box, length and end points from them and passes these on to the register. A
 * change to one segment arrives in WurdeResized, a shift of the box in BoxChanged, and both end in
 * Recompute. GPipeWideChange is held while the pipe itself alters segments, and is released before
 * Recompute is called.
 */
#include "elements/process/ElRohr.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "elements/process/FluidMath.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

namespace {

constexpr uint32_t RohrColor = 0x008080;
constexpr TVect NewPipeStart{100000, 100000, 0};
constexpr double MarkRotDefault = 0.0001;
constexpr double SuchBereich_SI_s = 100;
constexpr double SuchBereichGegen_SI_s = 10;
constexpr double DruckSkala = 1000000;
// Segments of a stored pipe: far more than any plant draws.
constexpr int32_t MaxSegmente = 100000;

// Set while the pipe moves or resizes all its segments: their reports are ignored.
bool GPipeWideChange = false;

// Sets the flag until the returned guard ends, which gives back the value before.
[[nodiscard]] auto PipeWideChange() {
    // The earlier value is restored rather than false, so that an inner guard does not lift the
    // protection of an outer one.
    const bool wasSet = GPipeWideChange;
    GPipeWideChange = true;
    return korvex::ScopeExit([wasSet] { GPipeWideChange = wasSet; });
}

TVect Minus(const TVect& a, const TVect& b) { return {a.kx - b.kx, a.ky - b.ky, a.kz - b.kz}; }

}  // namespace

TElRohr::TElRohr() { FVisImageRec = TImageTypeRec::OfType(itKeinBild); }

TElRohr::~TElRohr() {
    // Set before the segments go, so that a report from one of them makes WurdeResized return at
    // once instead of touching a list that is being cleared.
    FDestroyAktiv = true;
    LinList.clear();
    SchiebeReg.reset();
}

// The list owns the new segment; the returned pointer is valid until the segment leaves it.
TElRohrSeg* TElRohr::NewSegment() {
    std::unique_ptr<TElRohrSeg> seg = korvex::NewQuark<TElRohrSeg>();
    TElRohrSeg* raw = seg.get();
    raw->Rohr = this;
    LinList.push_back(std::move(seg));
    return raw;
}

// Sets the link back to the pipe but does not put the segment into LinList; the caller does that
// at the place it needs.
void TElRohr::AttachSegment(TElRohrSeg& seg) {
    seg.Rohr = this;
    seg.FEdiFixed = FEdiFixed;
}

// Needed for every new register, after creation as well as after loading: the finder has no curve
// of this pipe until its function is set here.
void TElRohr::InitRegister() {
    SchiebeReg->SetElement(this);
    SchiebeReg->NullStellenFinder.FFunktion = [this](double q) { return Druck_vs_Fluss_SI(q); };
}

void TElRohr::InitDefaults() {
    TElStatik::InitDefaults();
    FVisImageRec = TImageTypeRec::OfType(itKeinBild);
    SetVisColorRun(RohrColor);
    EdiNotSizeable();
    SchiebeReg = korvex::NewQuark<TRohrSchiebeReg>();
    InitRegister();
    TElRohrSeg* seg = NewSegment();
    {
        // The segment's report is held back while it gets its first geometry; the pipe is computed
        // once, at the end, when all values are set.
        const auto guard = PipeWideChange();
        seg->ResizeLin(NewPipeStart, TVect{NewPipeStart.kx + DefaultLinLaenge_my, NewPipeStart.ky, NewPipeStart.kz});
    }
    FCreateAktiv = true;
    FWiderstand = 1.0;
    FWiderstandAutomatisch = false;
    FMarkRotBei_SI = MarkRotDefault;
    Recompute();
}

void TElRohr::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    if (SchiebeReg) SchiebeReg->JoinList();
}

// The order of the writes is the file format and must match Load step by step.
void TElRohr::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteInteger(LinCount());
    for (auto& seg : LinList) seg->Store(s);
    s.Put(*SchiebeReg);
    s.WriteReal(FWiderstand);
    s.WriteBoolean(FWiderstandAutomatisch);
    s.WriteReal(FMarkRotBei_SI);
    s.WriteDWord(ElRohrReserve3);
    s.WriteDWord(ElRohrReserve4);
}

// The pipe's box, start and end point are computed from its segments: segments that lie
// farther apart than a coordinate may reach (a damaged file) are refused, so that the box
// cannot overflow and what is saved loads again.
void TElRohr::CheckSegmentSpan(TZStream& s, std::size_t at) const {
    if (LinList.empty()) return;
    // Sums run in 64 bits, since position plus size of a damaged segment may not fit into a
    // coordinate. The limits start reversed, so the first point sets both.
    std::array<int64_t, 3> lo{INT64_MAX, INT64_MAX, INT64_MAX}, hi{INT64_MIN, INT64_MIN, INT64_MIN};
    const auto take = [&](int64_t x, int64_t y, int64_t z) {
        const int64_t c[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], c[i]);
            hi[i] = std::max(hi[i], c[i]);
        }
    };
    for (const auto& seg : LinList) {
        const TVect& p = seg->FAbsPos;
        take(p.kx, p.ky, p.kz);
        take(int64_t{p.kx} + seg->FSize.kx, int64_t{p.ky} + seg->FSize.ky, int64_t{p.kz} + seg->FSize.kz);
        take(int64_t{p.kx} + seg->StartPoint.kx, int64_t{p.ky} + seg->StartPoint.ky, int64_t{p.kz} + seg->StartPoint.kz);
        take(int64_t{p.kx} + seg->EndPoint.kx, int64_t{p.ky} + seg->EndPoint.ky, int64_t{p.kz} + seg->EndPoint.kz);
    }
    // The distance is checked besides the limits: two segments at -0.6 and +0.6 of the maximum are
    // each in range, but 1.2 times the maximum apart.
    for (int i = 0; i < 3; ++i)
        if (lo[i] < -MaxPlantCoord || hi[i] > MaxPlantCoord || hi[i] - lo[i] > MaxPlantCoord)
            s.Corrupt("die Segmente von '" + GetElName() + "' liegen außerhalb von ±" + std::to_string(MaxPlantCoord) +
                          " µm oder weiter als " + std::to_string(MaxPlantCoord) + " µm auseinander",
                      at);
}

void TElRohr::Load(TZStream& s) {
    TElStatik::Load(s);
    const std::size_t at = s.FilePos();
    const int32_t n = s.ReadCount(1);
    // Refused before any segment is created, so a damaged count cannot use up memory.
    if (n > MaxSegmente) s.Corrupt("pipe with " + std::to_string(n) + " segments", at);
    LinList.clear();
    for (int32_t i = 0; i < n; ++i) {
        auto seg = std::make_unique<TElRohrSeg>();
        seg->AfterConstruct();
        seg->Load(s);
        seg->AfterCreateOrLoad();
        AttachSegment(*seg);
        LinList.push_back(std::move(seg));
    }
    // Must come before Recompute, which works with ordinary coordinates and relies on differences
    // that fit.
    CheckSegmentSpan(s, at);
    SchiebeReg = s.GetAs<TRohrSchiebeReg>();
    InitRegister();
    const int32_t v = StreamFileVersion;
    FWiderstand = s.ReadReal();
    FWiderstandAutomatisch = s.ReadBoolean();
    if (v >= 69) {
        FMarkRotBei_SI = s.ReadReal();
        // A stored 10 becomes 0.0001 m³/s.
        if (v < 82) FMarkRotBei_SI = FMarkRotBei_SI / 1000 / 100;  // units of 1e-5 m³/s
        ElRohrReserve3 = s.ReadDWord();
        ElRohrReserve4 = s.ReadDWord();
    }
    // Below version 76 the default applies even where a value was read, so from 69 to 75 the read
    // only moves the stream on.
    if (v < 76) FMarkRotBei_SI = MarkRotDefault;
    FWiderstand = 1.0;
    // A pipe stored without segments gets one that runs through its box from corner to corner, as
    // the code for geometry and fluid expects at least one.
    if (LinList.empty()) {
        TElRohrSeg* seg = NewSegment();
        const auto guard = PipeWideChange();
        seg->ResizeLin(FAbsPos, DiaEckeFunc());
    }
    try {
        Recompute();
    } catch (const EMakroException&) {
        // A pipe whose geometry cannot be computed stays as it was read.
    }
}

void TElRohr::EdiDoAfterLoad() {
    TElStatik::EdiDoAfterLoad();
    for (auto& seg : LinList) seg->EdiDoAfterLoad();
}

// ---- segments -----------------------------------------------------------------------------

TElRohrSeg* TElRohr::GetLin(int32_t idx) const {
    const int32_t n = LinCount();
    if (n == 0) return nullptr;
    // The index wraps in both directions; the added n is needed because % keeps the sign. With
    // three segments, -1 gives 2 and 3 gives 0.
    const int32_t i = ((idx % n) + n) % n;
    return LinList[static_cast<std::size_t>(i)].get();
}

int32_t TElRohr::IndexOf(const TElRohrSeg* seg) const {
    for (int32_t i = 0; i < LinCount(); ++i)
        if (LinList[static_cast<std::size_t>(i)].get() == seg) return i;
    return -1;
}

void TElRohr::WurdeResized(TElRohrSeg* lin) {
    // Without this the resizing of the neighbours below would report back here and run on along
    // the chain.
    if (GPipeWideChange || FDestroyAktiv) return;
    const int32_t i = IndexOf(lin);
    if (i < 0) return;
    {
        const auto guard = PipeWideChange();
        // The neighbours keep their far ends and only follow the shared points. The first and last
        // segment have a free end; the chain is not closed into a ring here.
        if (i > 0) {
            TElRohrSeg* prev = LinList[static_cast<std::size_t>(i - 1)].get();
            prev->ResizeLin(prev->AbsStartPoint(), lin->AbsStartPoint());
        }
        if (i + 1 < LinCount()) {
            TElRohrSeg* next = LinList[static_cast<std::size_t>(i + 1)].get();
            next->ResizeLin(lin->AbsEndPoint(), next->AbsEndPoint());
        }
    }
    Recompute();
}

void TElRohr::EdithNextSegment(TElRohrSeg* seg) {
    const int32_t i = IndexOf(seg);
    if (i < 0) return;
    // After the last segment comes the first again; with a single segment it is the same one. The
    // result is not null, as the list holds at least seg.
    TElRohrSeg* next = GetLin(i + 1);
    next->FEditNext = true;
    next->EdiSelectGenauMich();
    next->EdiSegmStart();
}

void TElRohr::TeileStrecke(TElRohrSeg* lin) {
    const int32_t i = IndexOf(lin);
    if (i < 0) return;
    const TVect a = lin->AbsStartPoint();
    const TVect b = lin->AbsEndPoint();
    // Half the difference is added to a, which avoids the sum a + b that could overflow. From 100
    // to 205 the middle is 152, as the division drops the fraction.
    const TVect m{a.kx + (b.kx - a.kx) / 2, a.ky + (b.ky - a.ky) / 2, a.kz + (b.kz - a.kz) / 2};
    std::unique_ptr<TElRohrSeg> seg = korvex::NewQuark<TElRohrSeg>();
    TElRohrSeg* raw = seg.get();
    AttachSegment(*raw);
    // The new segment takes index i and the old one moves to i + 1. It has to be in the list
    // before ResizeLin, because WurdeResized looks it up there and then shortens its successor.
    // For the same reason no guard may be held here.
    LinList.insert(LinList.begin() + i, std::move(seg));
    raw->ResizeLin(a, m);  // the old segment now starts at m
    SetSimChanged(true);
    Recompute();
}

// Both arguments are ignored: a pipe's extent follows from its segments alone.
void TElRohr::ResizeLin(const TVect&, const TVect&) {
    if (LinList.empty()) return;
    const auto guard = PipeWideChange();
    lbLength_SI = 0;
    TVect lo = LinList.front()->FAbsPos;
    TVect hi = LinList.front()->DiaEckeFunc();
    for (auto& seg : LinList) {
        // Length of pipe before this segment, so it is set before the segment's own length is
        // added. Segments of 2 m and 3 m start at 0 and 2 m, and the total is 5 m.
        seg->StartHVal = korvex::SiToMy(lbLength_SI);
        lbLength_SI += seg->lbLength_SI;
        seg->FEdiFixed = FEdiFixed;
        VectMin(lo, seg->FAbsPos);
        VectMax(hi, seg->DiaEckeFunc());
    }
    // Remembers the corner computed from the segments. BoxChanged compares FAbsPos with it to tell
    // how far the box was moved from outside.
    FBoxPos = lo;
    SetAbsPosOhneLastMove(lo);
    SetSize(Minus(hi, lo));
    TElRohrSeg& first = *LinList.front();
    TElRohrSeg& last = *LinList.back();
    // Start and end are kept relative to the box corner, so lo must be final by now.
    StartPoint = Minus(first.AbsStartPoint(), lo);
    EndPoint = Minus(last.AbsEndPoint(), lo);
    // The register gets addresses inside the first and last segment. When another segment becomes
    // first or last, this has to run again.
    SchiebeReg->GetInfos(&first.FAbsPos, &first.StartPoint, &last.FAbsPos, &last.EndPoint, lbLength_SI,
                         [this](int32_t n, double p, double& q) { BerechneNeuenFluss(n, p, q); });
    SchiebeReg->Berechne_SegmentVolumen_GesamtVolumen_Querschnitt();
}

void TElRohr::BoxChanged() {
    if (GPipeWideChange || LinList.empty() || FAbsPos == FBoxPos) return;
    // The segments are moved by the same offset as the box: a corner that went from 100 to 150
    // shifts each of them by 50.
    const TVect offset = Minus(FAbsPos, FBoxPos);
    {
        const auto guard = PipeWideChange();
        for (auto& seg : LinList) {
            TVect p = seg->FAbsPos;
            VectAdd(p, offset);
            seg->SetAbsPosOhneLastMove(p);
        }
    }
    FCreateAktiv = false;
    Recompute();
}

void TElRohr::RunMoveRelativOhneBrueder(const TVect& v) {
    {
        // The base class moves the box while the flag is set, so BoxChanged does not shift the
        // segments a second time; the loop moves them itself.
        const auto guard = PipeWideChange();
        TElStatik::RunMoveRelativOhneBrueder(v);
        for (auto& seg : LinList) seg->TEl::RunMoveRelativOhneBrueder(v);
    }
    Recompute();
}

// ---- geometry -----------------------------------------------------------------------------

TVect TElRohr::Projeziere(const TVect& point, int32_t& posAufLin_my) const {
    posAufLin_my = 0;
    TVect best{};
    int32_t bestDist = 0;
    int32_t before = 0;
    bool any = false;
    for (const auto& seg : LinList) {
        int32_t along = 0;
        const TVect p = seg->Projeziere(point, along);
        const int32_t d = VectDistance(p, point);
        // The strict comparison keeps the earlier segment on equal distance, such as at a shared
        // joint. An empty pipe returns the zero point and position 0.
        if (!any || d < bestDist) {
            any = true;
            best = p;
            bestDist = d;
            // The position counts from the start of the pipe: 200 along the second segment, after
            // a first one of 1000, gives 1200.
            posAufLin_my = before + along;
        }
        before += seg->LengthRounded_my();
    }
    return best;
}

bool TElRohr::LiegtAufLinie(const TVect& pos, const TVect& size) const {
    return std::any_of(LinList.begin(), LinList.end(), [&](const auto& seg) { return seg->LiegtAufLinie(pos, size); });
}

// End 0 goes to the first segment, any other value to the last.
void TElRohr::Connect(int32_t ende) {
    if (LinList.empty()) return;
    (ende == 0 ? LinList.front() : LinList.back())->Connect(ende);
    SetSimChanged(true);
}

// ---- fluid --------------------------------------------------------------------------------

double TElRohr::Druck_vs_Fluss_SI(double fluss_SI) const {
    return SchiebeReg->FliessDruck_SI(fluss_SI, SchiebeReg->MitBernoulli);
}

void TElRohr::BerechneNeuenFluss(int32_t, double statDruck_SI, double& fluss_SI_tic) {
    const double scan = SimGlobals().ScanTimeSeconds();
    TNullStellenFinder& finder = SchiebeReg->NullStellenFinder;
    // The caller counts volume per tic, the finder works per second: 0.002 m³ in a scan of 0.1 s
    // is 0.02 m³/s.
    const double start = fluss_SI_tic / scan;
    double q = finder.NullStelle(start, SuchBereich_SI_s, DruckSkala, statDruck_SI, &SternData());
    // Only the sign of r matters. Flows up to 1e-10 count as none, which also avoids a division by
    // zero.
    const double r = std::fabs(q) <= 1e-10 ? 0 : statDruck_SI / q / 1000;
    // A flow against the pressure difference: search again in a narrower bracket.
    if (r < 0) q = finder.NullStelle(start, SuchBereichGegen_SI_s, DruckSkala, statDruck_SI, &SternData());
    fluss_SI_tic = q * scan;
}

void TElRohr::EdiOnStartRohr() {
    if (!FModulIsUnTot) SchiebeReg->OnStart();
}

void TElRohr::EdiMediumGeloescht(int32_t nr) { SchiebeReg->MediumGeloescht(nr); }

bool TElRohr::AntrLaeuft() const { return std::fabs(SchiebeReg->Fluss_SI_s) > FMarkRotBei_SI; }

void TElRohr::Tic1() {
    TElStatik::Tic1();
    // The segments are marked as changed only when the flow crosses FMarkRotBei_SI in either
    // direction, not on each tic.
    const bool laeuft = AntrLaeuft();
    if (laeuft != LastLaeuft)
        for (auto& seg : LinList) seg->SetSimChanged(true);
    LastLaeuft = laeuft;
}

void TElRohr::SetMarkRotBei_SI(double value) {
    SetWithUnDo(*this, FMarkRotBei_SI, value, KORVEX_UNDO_SETTER(TElRohr, SetMarkRotBei_SI));
}

// ---- deletion -----------------------------------------------------------------------------

void TElRohr::ModulWerdeUnTot() {
    // The segments go first, then the register gives up its couplings and leaves its list, and the
    // base class follows last.
    for (auto& seg : LinList) {
        seg->ModulWerdeUnTot();
        seg->FModulIsUnTot = true;
    }
    SchiebeReg->Abkoppeln();
    SchiebeReg->LeaveList();
    TElStatik::ModulWerdeUnTot();
}

void TElRohr::ModulWerdeLebendig() {
    TElStatik::ModulWerdeLebendig();
    for (auto& seg : LinList) seg->ModulWerdeLebendig();
    // A group dummy's register stays out of the list and so takes no part in the flow calculation.
    if (!GroupDummy) SchiebeReg->JoinList();
}

void TElRohr::RemoveAusLokalenListen(TModul* removed) {
    TElStatik::RemoveAusLokalenListen(removed);
    // The register may be coupled to the element that is going away, so it is told. Modules that
    // are not elements are passed over.
    if (auto* el = korvex::ElOf(removed)) SchiebeReg->TopfFlanschMeldetSichAb(el);
}
