#include "elements/signal/ElLichtS.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

namespace {

// Files of program versions before 5.1 of 2015, build 276.
constexpr uint32_t VersionSensClasses = 0x510F0114;

// The default beam: 30 grid steps of 10 mm along x.
constexpr int32_t DefaultBeamLength = 300000;
// The smallest beam a turn may leave (the element's minimum size along x).
constexpr int32_t MinBeamLength = 1;

bool In(int32_t v, int32_t lo, int32_t size) { return v >= lo && v <= lo + size; }
bool Overlap1(int32_t a, int32_t as, int32_t b, int32_t bs) { return a <= b + bs && b <= a + as; }

}  // namespace

// ---- light barrier -------------------------------------------------------------------------

TElLichtS::TElLichtS() {
    Tics.Include(Tic6dN);
    FVisImageRec = TImageTypeRec::OfType(itLine);
}

const korvex::TFieldList<TElLichtS>& TElLichtS::Fields() {
    using F = korvex::TFieldList<TElLichtS>;
    static const F list{
        F::Step([](TElLichtS& l, TZStream& s) { s.WriteVect(l.StartPoint); },
                [](TElLichtS& l, TZStream& s) { l.ReadGeometry(s, l.StartPoint, "Startpunkt"); }),
        F::Step([](TElLichtS& l, TZStream& s) { s.WriteVect(l.EndPoint); },
                [](TElLichtS& l, TZStream& s) { l.ReadGeometry(s, l.EndPoint, "Endpunkt"); }),
        // The sense-point table has 19 places; its setter keeps the count within them.
        F::Step([](TElLichtS& l, TZStream& s) { s.WriteInteger(l.FSensitive); },
                [](TElLichtS& l, TZStream& s) {
                    const std::size_t at = s.FilePos();
                    l.FSensitive = s.ReadInteger();
                    if (l.FSensitive < 0 || l.FSensitive > MaxSensePoints)
                        throw korvex::EStreamCorrupt("Datei ist beschädigt: '" + l.GetElName() + "' Realitätsgrad " +
                                                     std::to_string(l.FSensitive) + " outside 1..19 (position " +
                                                     std::to_string(at) + ")");
                }),
        // Older files hold the switching type here.
        F::Older(82, [](TElLichtS& l, TZStream& s) { l.FTyp = s.ReadOrdinalAs(stKeiner); }),
        F::Reserve(&TElLichtS::ElLichtSVectRes1).Since(69),
        F::Reserve(&TElLichtS::ElLichtSRealRes1).Since(69),
        F::Zero(&TElLichtS::FLichtSOpts).Since(69),
        F::Reserve(&TElLichtS::ElLichtSReserve2).Since(69),
        F::Reserve(&TElLichtS::ElLichtSReserve3).Since(69),
        F::Reserve(&TElLichtS::ElLichtSReserve4).Since(69),
        F::AfterLoad([](TElLichtS& l) {
            l.FVisImageRec = TImageTypeRec::OfType(itLine);
            if (StreamFileVersion >= 82 && l.FVisLineDicke3D == 1) l.FVisLineDicke3D = 5;
            // Files before the sensor classes: bit 0 of the options made a marks-only beam.
            if (korvex::StreamWriterVersion < VersionSensClasses) {
                const bool marksOnly = (l.FLichtSOpts & 1) != 0;
                l.FSensClassRec.FSensNormDyn = l.FSensClassRec.FSensDrehDyn = l.FSensClassRec.FSensKontDyn = !marksOnly;
                l.FSensClassRec.FSensMark = true;
            }
            l.BerechneSensePoints();
        }),
        F::AfterDefaults([](TElLichtS& l) {
            l.FVisImageRec = TImageTypeRec::OfType(itLine);
            l.StartPoint = {};
            l.EndPoint = {DefaultBeamLength, 0, 0};
            l.FSize = {DefaultBeamLength, 0, 0};
            l.EdiNotSizeable();
            l.SetVisColorRun(0x0000FF);
            l.FSensitive = 1;
            l.FSensClassRec.FSensNormDyn = l.FSensClassRec.FSensDrehDyn = l.FSensClassRec.FSensKontDyn =
                l.FSensClassRec.FSensMark = true;
            l.BerechneSensePoints();
        }),
    };
    return list;
}

void TElLichtS::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase == iiInit)
        if (TIntfInfo* bit = IntfBit())
            bit->InitUsed(korvex::Caption4("Bedeckt", "Covered", "Couvert", "Cubierto"), atBit, mbEing);
}

void TElLichtS::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    CommonStartUp();
}

void TElLichtS::CommonStartUp() {
    AddToList(SimGlobals().DynAbmeldeListe);
    AddToList(korvex::SensorLists().KontDynAbmeldeListe);
    BerechneSensePoints();
}

void TElLichtS::SetSensitive(int32_t n) {
    n = std::clamp(n, 1, MaxSensePoints);
    SetWithUnDo(*this, FSensitive, n, KORVEX_UNDO_SETTER(TElLichtS, SetSensitive));
    BerechneSensePoints();
}

void TElLichtS::BerechneSensePoints() {
    if (FSensitive <= 0) FSensitive = 1;
    if (FSensitive > MaxSensePoints) FSensitive = MaxSensePoints;
    const TVect s = AbsStartPoint(), e = AbsEndPoint();
    const int32_t n = FSensitive;
    // In 64 bits: the ends may lie anywhere in the 32-bit range.
    auto at = [n](int32_t from, int32_t to, int32_t k) {
        const int64_t step = (static_cast<int64_t>(to) - from) / (n + 1);
        return static_cast<int32_t>(from + k * step);
    };
    for (int32_t k = 1; k <= n; ++k)
        SensePoint[static_cast<std::size_t>(k - 1)] = {at(s.kx, e.kx, k), at(s.ky, e.ky, k), at(s.kz, e.kz, k)};
}

void TElLichtS::ResizeBeam(TVect p1, TVect p2) {
    ResizeLin(p1, p2);
    BerechneSensePoints();
}

void TElLichtS::RunMoveRelativ(const TVect& v) {
    for (TVect& p : SensePoint) VectAdd(p, v);
    TElBitBase::RunMoveRelativ(v);
}

void TElLichtS::EdiDoAfterFirstDrop(TBlickRichtung) {
    if (FAbsPos.kz != 0) return;
    FAbsPos.kz = 300000;
    BerechneSensePoints();
}

void TElLichtS::RunMoveTurn(const TMatrixx& r, const TVect& c) {
    auto turn = [&](const TVect& p) {
        TVect d{p.kx - c.kx, p.ky - c.ky, p.kz - c.kz};
        TVect t = r.Mul(d);
        VectAdd(t, c);
        return t;
    };
    const TVect s2 = turn(AbsStartPoint()), e2 = turn(AbsEndPoint());
    SetVisTurned2D(true);
    SetVisChanged3D(true);
    SetSimChanged(true);
    RunWasTurned = true;
    TMatrixx turned = LastTurn;  // R x LastTurn
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += r.E[3 * i + k] * LastTurn.E[3 * k + j];
            turned.E[3 * i + j] = sum;
        }
    LastTurn = turned;
    FAbsPos = {std::min(s2.kx, e2.kx), std::min(s2.ky, e2.ky), std::min(s2.kz, e2.kz)};
    FSize = {std::abs(s2.kx - e2.kx), std::abs(s2.ky - e2.ky), std::abs(s2.kz - e2.kz)};
    StartPoint = {s2.kx - FAbsPos.kx, s2.ky - FAbsPos.ky, s2.kz - FAbsPos.kz};
    EndPoint = {e2.kx - FAbsPos.kx, e2.ky - FAbsPos.ky, e2.kz - FAbsPos.kz};
    if (StartPoint == korvex::NullVect && EndPoint == korvex::NullVect) EndPoint = {MinBeamLength, 0, 0};
    BerechneSensePoints();
}

void TElLichtS::RemoveAusLokalenListen(TModul* removed) {
    TElBitBase::RemoveAusLokalenListen(removed);
    if (BedecktVon == removed) BedecktVon = nullptr;
}

void TElLichtS::ProductsGone(const korvex::TGoneProducts& gone, bool) {
    // Of a product only the one covering the beam is kept.
    if (BedecktVon && gone.Contains(BedecktVon)) BedecktVon = nullptr;
}

void TElLichtS::EdiOnStop() {
    TElBitBase::EdiOnStop();
    BedecktVon = nullptr;
}

bool TElLichtS::TurnedCovers(const TEl& o) const {
    for (int32_t k = 0; k < FSensitive; ++k)
        if (o.InsideTurned(SensePoint[static_cast<std::size_t>(k)])) return true;
    return false;
}

bool TElLichtS::Covers(const TEl& o) const {
    if (korvex::IsDrehDyn(&o) || (korvex::SensorLists().MarkListe.Contains(&o) && o.FRunTurnable))
        return TurnedCovers(o);
    for (int32_t k = 0; k < FSensitive; ++k)
        if (o.Inside(SensePoint[static_cast<std::size_t>(k)])) return true;
    return false;
}

korvex::TFloorBox TElLichtS::SenseRegion() const {
    // The beam, the element's box (the scanner tests against it) and the sense points: the
    // same box while the points follow the beam, as every move and resize keeps them.
    korvex::TFloorBox r = korvex::FloorBoxOf(AbsStartPoint(), AbsEndPoint());
    auto take = [&r](const korvex::TFloorBox& b) {
        r = {std::min(r.X0, b.X0), std::min(r.Y0, b.Y0), std::max(r.X1, b.X1), std::max(r.Y1, b.Y1)};
    };
    take(korvex::FloorBoxOf(*this));
    for (int32_t k = 0; k < FSensitive; ++k) {
        const TVect& p = SensePoint[static_cast<std::size_t>(k)];
        take({p.kx, p.ky, p.kx, p.ky});
    }
    return r;
}

void TElLichtS::Tic6d() {
    bool covered = false;
    if (BedecktVon && !korvex::Removed(BedecktVon)) covered = Covers(*BedecktVon);
    if (!covered) {
        BedecktVon = nullptr;
        const korvex::TSensorLists& lists = korvex::SensorLists();
        auto test = [this](const TEl& o) { return Covers(o); };
        // An ordinary product covers only with a sense point (or the scanner's segment) in
        // its box, and nothing moves products in this phase: only those whose box meets the
        // region are asked.
        const korvex::TFloorBox region = SenseRegion();
        if (FSensClassRec.FSensNormDyn)
            BedecktVon = korvex::FirstProductMeeting(region, Tic6dN, false, test, &FProductTicket);
        if (!BedecktVon && FSensClassRec.FSensDrehDyn && lists.DrehDynListe.Count() > 0)
            BedecktVon = korvex::FirstDrehDyn(region, Tic6dN, test, &FDrehTicket);
        if (!BedecktVon && FSensClassRec.FSensKontDyn) BedecktVon = korvex::FirstIn(lists.KontDynListe, false, test);
        if (!BedecktVon && FSensClassRec.FSensMark) BedecktVon = korvex::FirstIn(lists.MarkListe, false, test);
        covered = BedecktVon != nullptr;
    }
    if (Disturb) covered = !covered;
    TIntfInfo* bit = BitSignal();
    korvex::WriteContact(bit, FTyp, covered, !FlipFlop);
    FlipFlop = covered;
    SetPaintColorRun(bit && bit->GXX() ? FVisColor : VisDefaultColor());
}

void TElLichtS::PrefetchTic6d() const noexcept {
    // The covering product (its state on its first line, its box on that of FAbsPos, and
    // where the lists of rotatable products and of marks that the test asks first look it
    // up): a product covers a beam for many scans, so the questions the barrier keeps in the
    // indexes are asked for only when no product covered it. Lines asked for and not read
    // hold the line buffers that the walk's other requests wait for.
    if (const TEl* p = BedecktVon) {
        __builtin_prefetch(p);
        __builtin_prefetch(&p->FAbsPos);
        const korvex::TSensorLists& lists = korvex::SensorLists();
        lists.DrehDynListe.PrefetchMember(p);
        lists.MarkListe.PrefetchMember(p);
        return;
    }
    if (FSensClassRec.FSensNormDyn) korvex::SensorIndex().PrefetchQuestion(FProductTicket);
    if (FSensClassRec.FSensDrehDyn) korvex::DrehDynIndex().PrefetchQuestion(FDrehTicket);
}

TIntfInfo* TElLichtS::BitSignal() {
    return FBitSignal.Get([this] { return IntfBit(); });
}

void TElLichtS::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    TElBitBase::ScanMemory(t, out);
    if (t != Tic6dN) return;
    out.push_back(&FAbsPos);
    out.push_back(&StartPoint);  // with the end point
    out.push_back(&EndPoint);
    out.push_back(&FVisPaintColor);
    out.push_back(&FSensClassRec);  // with the contact type, read with the bit's write
    out.push_back(&BedecktVon);  // with the kept signal, the tickets and the first sense points
    out.push_back(&FSensitive);
    // Not the covering product's box: the walk keeps these addresses while its list stays
    // (the barriers' list stays for the whole run), and the covering product changes from
    // scan to scan; its address would soon name a product gone or another one, a fetch of
    // a line that the tick does not read.
    if (const TIntfInfo* bit = korvex::SignalAt(*this, 0)) bit->BitWriteScanMemory(out);
}

// ---- light scanner -------------------------------------------------------------------------

const korvex::TFieldList<TElLichtT>& TElLichtT::Fields() {
    using F = korvex::TFieldList<TElLichtT>;
    static const F list{
        // The position is straightened before the direction is read: the file's direction
        // stands.
        F::AfterLoad([](TElLichtT& t) {
            TVect p1 = t.FAbsPos, p2 = t.DiaEckeFunc();
            t.Straighten(p1, p2);
            t.FAbsPos = p1;
        }),
        F::Enum(&TElLichtT::LtRichtung, brXZ),
        F::AfterLoad(&TElLichtT::BerechneSensePoints),
        F::AfterDefaults([](TElLichtT& t) {
            TVect p1 = t.FAbsPos, p2 = t.DiaEckeFunc();
            t.Straighten(p1, p2);
            t.FAbsPos = p1;
            t.FSize = {p2.kx - p1.kx, p2.ky - p1.ky, p2.kz - p1.kz};
            t.BerechneSensePoints();
        }),
    };
    return list;
}

void TElLichtT::Straighten(TVect& p1, TVect& p2) {
    auto dist = [](int32_t u, int32_t w) { return std::abs(static_cast<int64_t>(u) - w); };
    const int64_t a = dist(p1.ky, p2.ky), b = dist(p1.kx, p2.kx), c = dist(p1.kz, p2.kz);
    if (a < b)
        LtRichtung = c < b ? brYZ : brXY;
    else
        LtRichtung = c < a ? brXZ : brXY;
    auto mid = [](int32_t& u, int32_t& w) { u = w = static_cast<int32_t>((static_cast<int64_t>(u) + w) / 2); };
    switch (LtRichtung) {
        case brXY: mid(p1.kx, p2.kx), mid(p1.ky, p2.ky); break;
        case brYZ: mid(p1.ky, p2.ky), mid(p1.kz, p2.kz); break;
        case brXZ: mid(p1.kx, p2.kx), mid(p1.kz, p2.kz); break;
        case brNone: break;
    }
}

void TElLichtT::ResizeBeam(TVect p1, TVect p2) {
    Straighten(p1, p2);
    TElLichtS::ResizeBeam(p1, p2);
}

bool TElLichtT::Covers(const TEl& o) const {
    if (korvex::IsDrehDyn(&o)) return TurnedCovers(o);
    const TVect& b = FAbsPos;
    const TVect& bs = FSize;
    const TVect& p = o.FAbsPos;
    const TVect& ps = o.FSize;
    switch (LtRichtung) {
        case brXY: return In(b.kx, p.kx, ps.kx) && In(b.ky, p.ky, ps.ky) && Overlap1(b.kz, bs.kz, p.kz, ps.kz);
        case brYZ: return In(b.ky, p.ky, ps.ky) && In(b.kz, p.kz, ps.kz) && Overlap1(b.kx, bs.kx, p.kx, ps.kx);
        case brXZ: return In(b.kx, p.kx, ps.kx) && In(b.kz, p.kz, ps.kz) && Overlap1(b.ky, bs.ky, p.ky, ps.ky);
        case brNone: return false;
    }
    return false;
}

void TElLichtT::Tic6d() {
    if (BedecktVon && korvex::Removed(BedecktVon)) BedecktVon = nullptr;
    TElLichtS::Tic6d();
}
