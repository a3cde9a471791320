/*
 * Keeps a path as a list of points and turns edits of its lines into fresh geometry. The relative
 * vectors are the source: RelVectToAbsPoint derives the absolute points, offsets, directions,
 * factors and edge lines from them, and PathChanged runs it after an edit and marks the element
 * for redrawing. Edits record steps that later call back into the same list methods, so undo and
 * redo take the route of the original edit. Loading reads into a separate list and takes it over
 * only when the record is complete. Movers use the derived offsets and directions to turn a
 * travelled distance into a position.
 */
#include "elements/features/FeatureMultiLine.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/Meldungen.h"
#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/features/FeatureUnDo.h"
#include "plant/El.h"

namespace {

TRealVect Real(const TVect& v) { return {double(v.kx), double(v.ky), double(v.kz)}; }

TVect RoundScaled(const TVect& v, double f) {
    return {korvex::RoundMy(v.kx * f), korvex::RoundMy(v.ky * f), korvex::RoundMy(v.kz * f)};
}

// The casts make each product a double. In 32-bit integers a component of 50000 would already
// overflow, as its square is 2500000000.
double Length_my(const TVect& v) { return std::sqrt(double(v.kx) * v.kx + double(v.ky) * v.ky + double(v.kz) * v.kz); }

// Undo steps hand back a plain TFeatureSub found by its offset, so the type is checked here before
// a point-list method is called on it.
TFeatureVectPointList& AsPointList(TFeatureSub& sub) {
    auto* list = dynamic_cast<TFeatureVectPointList*>(&sub);
    if (!list) throw EMakroException("Undo step of a poly-line meets another list");
    return *list;
}

}  // namespace

// Copies the name and number as they are, without drawing a new running number. A field added to
// the class has to be added here too.
std::unique_ptr<TFeatureSubItem> TFeatureOneVectPoint::CopyFeatureSubItem() const {
    auto p = std::make_unique<TFeatureOneVectPoint>();
    p->FRelVect = FRelVect;
    p->FAbsPoint = FAbsPoint;
    p->FOneName = FOneName;
    p->FNr = FNr;
    p->FOffset_SI = FOffset_SI;
    p->FEinhVect_my = FEinhVect_my;
    p->FVectFaktor = FVectFaktor;
    p->FResIntVect = FResIntVect;
    p->FResRealVect = FResRealVect;
    p->FAbsKante = FAbsKante;
    p->FAbsSeite = FAbsSeite;
    p->FAbsBoden = FAbsBoden;
    return p;
}

// ---- the point list ----------------------------------------------------------------------

TFeatureVectPointList::TFeatureVectPointList(TFeatureMultiLine* feature, int32_t feaSubOffset)
    : TFeatureSub(feature, feaSubOffset), FFeatureMultiLine(feature) {}

// The unchecked cast relies on InsFeatureSubItem refusing other item types, and on the constructor
// and ReadInto, which go round that check, adding points only.
TFeatureOneVectPoint* TFeatureVectPointList::GetPoint(int32_t idx) const {
    return static_cast<TFeatureOneVectPoint*>(Item(idx));
}

// A null item fails the cast as well and is refused.
void TFeatureVectPointList::InsFeatureSubItem(int32_t idx, std::unique_ptr<TFeatureSubItem> item) {
    if (!dynamic_cast<TFeatureOneVectPoint*>(item.get())) throw EMakroException("A poly-line holds points only");
    TFeatureSub::InsFeatureSubItem(idx, std::move(item));
    try {
        PathChanged();
    } catch (...) {
        // The base class's cut is used so that the minimum count and another recompute do not get
        // in the way. A path that is too large raises before any derived value is written, so
        // taking the item out restores the former state.
        TFeatureSub::CutFeatureSubItem(idx);
        throw;
    }
}

std::unique_ptr<TFeatureSubItem> TFeatureVectPointList::CutFeatureSubItem(int32_t idx) {
    // Two points are one line, so a cut needs at least three points beforehand.
    if (Count() <= 2) throw EMakroException("A poly-line keeps at least one line");
    auto item = TFeatureSub::CutFeatureSubItem(idx);
    PathChanged();
    return item;
}

// Needs the new relative vectors in place, since everything else is rebuilt from them. Without an
// owner or element only the path itself is recomputed.
void TFeatureVectPointList::PathChanged() {
    RelVectToAbsPoint();
    if (TModul* m = FFeatureMultiLine->MyModul()) {
        if (auto* el = korvex::ElOf(m)) {
            el->VisZQInvalidate();
            el->SetVisChanged3D(true);
        }
    }
}

std::unique_ptr<TFeatureOneVectPoint> TFeatureVectPointList::NewPoint(const TVect& relVect) {
    auto p = std::make_unique<TFeatureOneVectPoint>();
    p->FRelVect = relVect;
    p->FNr = FLfdNr;
    p->FOneName = "Line " + std::to_string(FLfdNr);
    ++FLfdNr;
    return p;
}

void TFeatureVectPointList::AddPoint(const TVect& relVect) { InsertPoint(Count(), NewPoint(relVect)); }

void TFeatureVectPointList::InsertPoint(int32_t idx, std::unique_ptr<TFeatureOneVectPoint> point) {
    InsertWithUnDo(idx, std::move(point));
}

// Index 0 is the start point and no line, hence the lower bound of 1. Callers that also touch line
// l + 1 pass Count() - 2 as the last line, the others Count() - 1.
void TFeatureVectPointList::CheckLine(int32_t l, int32_t last, const char* what) const {
    if (l < 1 || l > last)
        throw EMakroException(std::string(what) + ": line " + std::to_string(l) +
                              " does not exist (lines 1.." + std::to_string(last) + ")");
}

void TFeatureVectPointList::DivideLine(int32_t l) {
    CheckLine(l, Count() - 1, "DivideLine");
    // The step holds only the line number: undo merges l with l + 1, redo divides l again.
    TUnDoFeaSubProc::Create(
        FFeature->NeedUnDoEditColl(), *this, l, [](TFeatureSub& s, int32_t i) { AsPointList(s).VerschmilzLines(i); },
        [](TFeatureSub& s, int32_t i) { AsPointList(s).DivideLine(i); });
    TFeatureOneVectPoint* p = GetPoint(l);
    const TVect half{p->FRelVect.kx / 2, p->FRelVect.ky / 2, p->FRelVect.kz / 2};
    // Line l is halved before the insertion, because the insertion recomputes the path and must
    // see both halves. A line of (4000, 0, 0) becomes two of (2000, 0, 0).
    p->FRelVect = half;
    // Inserted without InsertPoint, which would record a second step beside the one above.
    InsFeatureSubItem(l + 1, NewPoint(half));
}

void TFeatureVectPointList::DoubleLine(int32_t l) {
    // A copy inside the path repeats the vector unchanged. A path of a single line has no corner
    // to continue, so its copy runs straight on.
    CheckLine(l, Count() - 1, "DoubleLine");
    TVect v = GetPoint(l)->FRelVect;
    // At the end of the path the copy turns on by the last corner's angle.
    if (l == Count() - 1 && l > 1) v = InterpolateRotation(v, Real(GetPoint(l - 1)->FRelVect), Real(v), 1);
    InsertPoint(l + 1, NewPoint(v));
}

// Line l takes the sum of both vectors and keeps its name and number, so the points after it stay
// where they are. No step is recorded here; DivideLine uses this method as its undo.
void TFeatureVectPointList::VerschmilzLines(int32_t l) {
    CheckLine(l, Count() - 2, "VerschmilzLines");
    TFeatureOneVectPoint* p = GetPoint(l);
    const TVect old = p->FRelVect;
    // Has to happen before the cut, which recomputes the path from the vectors it finds. If the
    // cut raises, the old vector is put back.
    p->FRelVect = VectPlus(old, GetPoint(l + 1)->FRelVect);
    try {
        CutFeatureSubItem(l + 1);
    } catch (...) {
        p->FRelVect = old;
        throw;
    }
}

// Shortens both lines to the factor f and fills the gap with (1 - f) * S, where S is the sum of
// both. As f * A + (1 - f) * S + f * C equals S, the end of the path stays put except for
// rounding.
void TFeatureVectPointList::MakeBow(int32_t bowCount, int32_t firstLineIdx) {
    if (Count() < 3) throw EMakroException("#140419_1955\r\nAt least 2 lines neccessary.");
    if (bowCount < 3) throw EMakroException("#140419_1956\r\nBow line count has to greater than 2.");
    if (firstLineIdx < 1) throw EMakroException("#140419_1957\r\nNo first line selected.");
    if (firstLineIdx > Count() - 2)
        throw EMakroException("#140419_1958\r\nLast line cannot be selected as \"First line of bow\".");
    TModul* owner = FFeature->MyModul();
    if (owner) owner->MakeSammelndeUnDoEditColl();
    // Closes the collecting step on an exception too, so it does not stay open for later edits.
    korvex::ScopeExit close([owner] {
        if (owner) owner->SchliesseUnDoEditCollAb();
    });
    const int32_t l = firstLineIdx;
    const TVect A = GetPoint(l)->FRelVect;
    const TVect C = GetPoint(l + 1)->FRelVect;
    const TVect S = VectPlus(A, C);
    const double lenS = Length_my(S);
    // Stays at 0.99 when no factor passes the test, as with two lines of zero length.
    double f = 0.99;
    TVect a = RoundScaled(A, f), c = RoundScaled(C, f);
    for (int32_t i = 1; i <= 99; ++i) {
        const double fi = i / 100.0;
        const TVect ai = RoundScaled(A, fi), ci = RoundScaled(C, fi);
        // Takes the first hundredth at which the chamfer is shorter than the mean of the shortened
        // lines. For (1000, 0, 0) and (0, 1000, 0), 0.58 gives about 594 against 580 and fails,
        // while 0.59 gives about 580 against 590 and passes. The result is (590, 0, 0), (410, 410,
        // 0), (0, 590, 0).
        if ((1 - fi) * lenS < (Length_my(ai) + Length_my(ci)) / 2) {
            f = fi;
            a = ai;
            c = ci;
            break;
        }
    }
    // Both lines are changed before the insertion, which moves the second one from l + 1 to l + 2.
    SetRelIdxVect(l, a);
    SetRelIdxVect(l + 1, c);
    InsertPoint(l + 1, NewPoint(RoundScaled(S, 1 - f)));
}

double TFeatureVectPointList::ThisLength_SI(int32_t l) const {
    if (l >= 1 && l < Count()) return VectLengthM(GetPoint(l)->FRelVect);
    char detail[64];
    std::snprintf(detail, sizeof detail, "Count : %d, LineIdx : %d", Count(), l);
    AddMeldung(std::string("#121014_0706\r\nTFeatureLineList.ThisLength_SI fehlerhaft:\r\n") + detail);
    return 9.9999;
}

double TFeatureVectPointList::CalcOverallLength_SI() {
    double sum_my = 0;
    // Starts at 1 because the vector of point 0 is its place in the box and not part of the way.
    // The sum is converted once, at the end.
    for (int32_t i = 1; i < Count(); ++i) sum_my += Length_my(GetPoint(i)->FRelVect);
    FOverAllLength_SI = korvex::MyToSi(sum_my);
    return FOverAllLength_SI;
}

TVect TFeatureVectPointList::OwnerSize() const {
    if (TModul* m = FFeatureMultiLine->MyModul())
        if (auto* el = korvex::ElOf(m)) return el->FSize;
    // The largest coordinates are the extent, since the absolute points lie in a box that starts
    // at 0.
    TVect size{};
    for (int32_t i = 0; i < Count(); ++i) VectMax(size, GetPoint(i)->FAbsPoint);
    return size;
}

// Sums the vectors from a provisional origin, finds the extent and shifts all points by its lower
// corner. Lines (-300, 0, 0) and (0, 200, 0) give x values 0, -300, -300, so the points become
// (300, 0, 0), (0, 0, 0), (0, 200, 0) and the size (300, 200, 0).
void TFeatureVectPointList::RelVectToAbsPoint(bool toElement) {
    // In 64 bits first, so that a path too large for the plant changes nothing.
    const int32_t n = Count();
    // All entries start at zero, and entry 0 stays so. The old vector of point 0 is therefore
    // ignored and replaced below.
    std::vector<std::array<int64_t, 3>> abs(static_cast<size_t>(n));
    std::array<int64_t, 3> lo{0, 0, 0}, hi{0, 0, 0};
    for (int32_t i = 1; i < n; ++i) {
        const TVect& r = GetPoint(i)->FRelVect;
        const int64_t rel[3] = {r.kx, r.ky, r.kz};
        for (int k = 0; k < 3; ++k) {
            abs[size_t(i)][size_t(k)] = abs[size_t(i) - 1][size_t(k)] + rel[k];
            lo[size_t(k)] = std::min(lo[size_t(k)], abs[size_t(i)][size_t(k)]);
            hi[size_t(k)] = std::max(hi[size_t(k)], abs[size_t(i)][size_t(k)]);
        }
    }
    // The extent counts, not the single sums: lo is at most 0 and hi at least 0, so after the
    // shift every coordinate lies between 0 and the extent. Nothing has been written to the points
    // yet.
    for (int k = 0; k < 3; ++k)
        if (hi[size_t(k)] - lo[size_t(k)] > MaxPlantCoord)
            throw EVectPointList("The poly-line leaves the plant's coordinate range");
    GetPoint(0)->FRelVect = {static_cast<int32_t>(-lo[0]), static_cast<int32_t>(-lo[1]), static_cast<int32_t>(-lo[2])};
    for (int32_t i = 0; i < n; ++i)
        GetPoint(i)->FAbsPoint = {static_cast<int32_t>(abs[size_t(i)][0] - lo[0]),
                                  static_cast<int32_t>(abs[size_t(i)][1] - lo[1]),
                                  static_cast<int32_t>(abs[size_t(i)][2] - lo[2])};
    const TVect size{static_cast<int32_t>(hi[0] - lo[0]), static_cast<int32_t>(hi[1] - lo[1]),
                     static_cast<int32_t>(hi[2] - lo[2])};
    RefreshVectPointList(size);
    // Off while constructing and while reading a record: the list being read belongs to the live
    // feature, so it would otherwise resize that feature's element before the record is accepted.
    if (toElement) {
        if (TModul* m = FFeatureMultiLine->MyModul()) {
            // A group dummy keeps its size, yet its bilder registration below is still renewed.
            if (auto* el = korvex::ElOf(m); el && !m->GroupDummy) {
                el->SetSize(size);
                el->VisZQInvalidate();
            }
            if (auto* holder = dynamic_cast<korvex::IFeatureOwner*>(m)) holder->FeatureReRegisterBilder();
        }
    }
    RefreshEdges();
}

// The reverse of RelVectToAbsPoint. Point 0 is measured from the corner of the box and so gets its
// place back. Offsets, directions and factors are left alone, so callers refresh them afterwards.
void TFeatureVectPointList::AbsPointToRelVect() {
    TVect prev{};
    for (int32_t i = 0; i < Count(); ++i) {
        TFeatureOneVectPoint* p = GetPoint(i);
        p->FRelVect = VectMinus(p->FAbsPoint, prev);
        prev = p->FAbsPoint;
    }
    CalcOverallLength_SI();
}

// Needs matching relative vectors and absolute points. Runs in ascending order because each offset
// builds on the one before.
void TFeatureVectPointList::RefreshVectPointList(const TVect& size) {
    if (FGeschlosseneLine) throw EVectPointList("#121014_0641 Geschlossene OverAllLength_SI not implemented");
    double sum_my = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        TFeatureOneVectPoint* p = GetPoint(i);
        if (i == 0) {
            p->FOffset_SI = 0;
            p->FEinhVect_my = {};
        } else {
            const double len_my = Length_my(p->FRelVect);
            const double len = korvex::MyToSi(len_my);
            sum_my += len_my;
            p->FOffset_SI = GetPoint(i - 1)->FOffset_SI + len;
            // Micrometres divided by metres, so that a distance in metres times this vector gives
            // micrometres: a line of (2000000, 0, 0) is 2 m long and gives (1000000, 0, 0). A line
            // without length gets a zero direction instead of a division by zero.
            p->FEinhVect_my = len > 0 ? TRealVect{p->FRelVect.kx / len, p->FRelVect.ky / len, p->FRelVect.kz / len}
                                      : TRealVect{};
        }
        auto factor = [](int32_t v, int32_t s) { return s == 0 ? 0.0 : double(v) / s; };
        p->FVectFaktor = {factor(p->FAbsPoint.kx, size.kx), factor(p->FAbsPoint.ky, size.ky),
                          factor(p->FAbsPoint.kz, size.kz)};
    }
    FOverAllLength_SI = korvex::MyToSi(sum_my);
}

// With lines of 2 m along x and 1 m along y the offsets are 0, 2 and 3. For s = 2.5 the start is
// point 1 and d is 0.5, giving (2000000, 500000, 0). For s = 4 the last line is extended to
// (2000000, 2000000, 0), and drehRelevant is 3.
TVect TFeatureVectPointList::ScalarToVect(double s, double& drehRelevant) const {
    const int32_t n = Count();
    int32_t start = 0;
    if (s > FOverAllLength_SI) {
        start = n - 2;
        drehRelevant = FOverAllLength_SI;
    } else if (s >= 0) {
        // Searching from the end finds the last of several points with the same offset, so lines
        // without length are passed over.
        start = n - 1;
        while (start > 0 && GetPoint(start)->FOffset_SI > s) --start;
        drehRelevant = s;
    } else {
        start = 0;
        drehRelevant = 0;
    }
    const TFeatureOneVectPoint* p = GetPoint(start);
    // The segment from point `start` is the line that ends at the next point.
    const TRealVect dir = start + 1 < n ? GetPoint(start + 1)->FEinhVect_my : TRealVect{};
    // Negative before the start, which leads backwards along the first line.
    const double d = s - p->FOffset_SI;
    return {korvex::RoundMy(p->FAbsPoint.kx + d * dir.x), korvex::RoundMy(p->FAbsPoint.ky + d * dir.y),
            korvex::RoundMy(p->FAbsPoint.kz + d * dir.z)};
}

// The member pointers select which points are read and which are written, so edge, side part and
// base plate share one pass. The offset is given relative to the first line and is turned along
// with the path at each inner corner.
void TFeatureVectPointList::OffsetPath(TVect TFeatureOneVectPoint::*base, const TVect& offset,
                                       TVect TFeatureOneVectPoint::*result) {
    const int32_t n = Count();
    TVect b = offset;
    GetPoint(0)->*result = VectPlus(GetPoint(0)->*base, b);
    for (int32_t i = 1; i <= n - 2; ++i) {
        TVect a = GetPoint(i)->FRelVect, c = GetPoint(i + 1)->FRelVect;
        // Works on copies. Without the height, only the horizontal turn of a corner acts on the
        // offset.
        if (FKanteXY) a.kz = c.kz = 0;
        // Half the corner's turn at the corner, the other half for the next line.
        b = InterpolateRotation2(b, Real(a), Real(c));
        GetPoint(i)->*result = VectPlus(GetPoint(i)->*base, b);
        b = InterpolateRotation2(b, Real(a), Real(c));
    }
    // The last point has no corner of its own and takes the offset as turned by the corner before
    // it.
    if (n > 1) GetPoint(n - 1)->*result = VectPlus(GetPoint(n - 1)->*base, b);
}

void TFeatureVectPointList::SetKantenVektoren() {
    OffsetPath(&TFeatureOneVectPoint::FAbsPoint, FLineToKante, &TFeatureOneVectPoint::FAbsKante);
}
void TFeatureVectPointList::SetSeitenVektoren() {
    OffsetPath(&TFeatureOneVectPoint::FAbsKante, FKanteToSeite, &TFeatureOneVectPoint::FAbsSeite);
}
void TFeatureVectPointList::SetBodenVektoren() {
    OffsetPath(&TFeatureOneVectPoint::FAbsKante, FKanteToBoden, &TFeatureOneVectPoint::FAbsBoden);
}

// The edge comes first because side part and base plate are both offset from FAbsKante. With both
// parts off, the three sets of points keep their last values.
void TFeatureVectPointList::RefreshEdges() {
    if (!FHatSeitenTeil && !FHatBodenTeil) return;
    SetKantenVektoren();
    if (FHatSeitenTeil) SetSeitenVektoren();
    if (FHatBodenTeil) SetBodenVektoren();
}

void TFeatureVectPointList::ResizeFeatureAbsolut(const TVect& oldSize, const TVect& newSize) {
    // A single line is laid from corner to corner. That lets an axis grow from size 0, which
    // scaling could not do.
    if (Count() == 2) {
        GetPoint(0)->FAbsPoint = {};
        GetPoint(1)->FAbsPoint = newSize;
    } else {
        for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz}) {
            // The points must still belong to oldSize. An axis without size gets the factor 0
            // rather than a division by zero.
            const double f = oldSize[k] < 1 ? 0.0 : double(newSize[k]) / oldSize[k];
            for (int32_t i = 0; i < Count(); ++i) {
                int32_t& v = GetPoint(i)->FAbsPoint[k];
                if (v <= 0) continue;
                // Points on the far side are set to the new size exactly, so rounding cannot leave
                // the path short of its box. From 3000 to 1000, a point at 1500 goes to 500.
                v = v == oldSize[k] ? newSize[k] : korvex::RoundMy(v * f);
            }
        }
    }
    // The relative vectors come first, as the refresh takes lengths and directions from them. The
    // size is not passed on to the element here.
    AbsPointToRelVect();
    RefreshVectPointList(newSize);
    RefreshEdges();
}

void TFeatureVectPointList::FlipEdit(const TMatrixx& flip) {
    const TVect size = OwnerSize();
    TMatrixx m = flip;
    // Integer halves put the pivot up to one unit off the true centre on an odd size. PathChanged
    // shifts the points back into a box that starts at 0.
    m.Vref = {size.kx / 2, size.ky / 2, size.kz / 2};
    for (int32_t i = 0; i < Count(); ++i) GetPoint(i)->FAbsPoint = TurnAboutPivot(m, GetPoint(i)->FAbsPoint);
    // Without this PathChanged would rebuild the absolute points from the old vectors and lose the
    // flip.
    AbsPointToRelVect();
    PathChanged();
}

// ---- setters with undo ---------------------------------------------------------------------

void TFeatureVectPointList::SetFlag(bool TFeatureVectPointList::*field, bool v,
                                    void (TFeatureVectPointList::*setter)(bool)) {
    if (this->*field == v) return;
    // Recorded before the assignment, while the field still holds the old value. The step keeps
    // the setter but no pointer to this list, since it looks the list up again when it runs.
    TUnDoFeatureSubVal<bool>::Create(
        FFeature->NeedUnDoEditColl(), *this, [setter](TFeatureSub& s, const bool& x) { (AsPointList(s).*setter)(x); },
        this->*field, v);
    this->*field = v;
    EdgesChanged();
}

// Path and size do not depend on these settings, so the full recompute of PathChanged is not
// needed.
void TFeatureVectPointList::EdgesChanged() {
    // The side part and base plate follow their settings at once, in the 3D view too.
    RefreshEdges();
    if (TModul* m = Feature() ? Feature()->MyModul() : nullptr)
        if (auto* el = korvex::ElOf(m)) el->SetVisChanged3D(true);
}

// The same course as SetFlag, for the offset vectors.
void TFeatureVectPointList::SetOffset(TVect TFeatureVectPointList::*field, const TVect& v,
                                      void (TFeatureVectPointList::*setter)(const TVect&)) {
    if (this->*field == v) return;
    TUnDoFeatureSubVal<TVect>::Create(
        FFeature->NeedUnDoEditColl(), *this,
        [setter](TFeatureSub& s, const TVect& x) { (AsPointList(s).*setter)(x); }, this->*field, v);
    this->*field = v;
    EdgesChanged();
}

// Each of these setters names itself as the one for undo and redo, so a step that runs refreshes
// the edges just like the first call.
void TFeatureVectPointList::SetHatSeitenTeil(bool v) {
    SetFlag(&TFeatureVectPointList::FHatSeitenTeil, v, &TFeatureVectPointList::SetHatSeitenTeil);
}
void TFeatureVectPointList::SetHatBodenTeil(bool v) {
    SetFlag(&TFeatureVectPointList::FHatBodenTeil, v, &TFeatureVectPointList::SetHatBodenTeil);
}
void TFeatureVectPointList::SetKanteXY(bool v) {
    SetFlag(&TFeatureVectPointList::FKanteXY, v, &TFeatureVectPointList::SetKanteXY);
}
void TFeatureVectPointList::SetKanteYZ(bool v) {
    SetFlag(&TFeatureVectPointList::FKanteYZ, v, &TFeatureVectPointList::SetKanteYZ);
}
void TFeatureVectPointList::SetKanteZX(bool v) {
    SetFlag(&TFeatureVectPointList::FKanteZX, v, &TFeatureVectPointList::SetKanteZX);
}
void TFeatureVectPointList::SetBowWithAngle(bool v) {
    SetFlag(&TFeatureVectPointList::FBowWithAngle, v, &TFeatureVectPointList::SetBowWithAngle);
}
void TFeatureVectPointList::SetLineToKante(const TVect& v) {
    SetOffset(&TFeatureVectPointList::FLineToKante, v, &TFeatureVectPointList::SetLineToKante);
}
void TFeatureVectPointList::SetKanteToSeite(const TVect& v) {
    SetOffset(&TFeatureVectPointList::FKanteToSeite, v, &TFeatureVectPointList::SetKanteToSeite);
}
void TFeatureVectPointList::SetKanteToBoden(const TVect& v) {
    SetOffset(&TFeatureVectPointList::FKanteToBoden, v, &TFeatureVectPointList::SetKanteToBoden);
}

// Index 0 is refused because the start's place follows from the lines.
void TFeatureVectPointList::SetRelIdxVect(int32_t idx, const TVect& v) {
    CheckLine(idx, Count() - 1, "SetRelIdxVect");
    TFeatureOneVectPoint* p = GetPoint(idx);
    if (p->FRelVect == v) return;
    const TVect old = p->FRelVect;
    p->FRelVect = v;
    TModul* owner = FFeature->MyModul();
    // For a group dummy the vector is stored and the step recorded, but the path is not
    // recomputed.
    if (!owner || !owner->GroupDummy) {
        try {
            PathChanged();
        } catch (...) {
            p->FRelVect = old;
            throw;
        }
    }
    // Recorded only after the path has accepted the vector, so a refused value leaves no step
    // behind.
    TUnDoFeatureSubIdx<int32_t>::Create(
        FFeature->NeedUnDoEditColl(), *this, idx,
        [](TFeatureSub& s, int32_t i, const TVect& x) { AsPointList(s).SetRelIdxVect(i, x); }, "SetRelIdxVect", old,
        v);
}

// ---- stored form ---------------------------------------------------------------------------

void TFeatureVectPointList::Store(TZStream& s) const {
    // The order of the flags and fields must match ReadInto. Of each point only the vector, name
    // and reserve values are written; the rest is derived again on loading.
    s.WriteDworFlags({FGeschlosseneLine, FHatSeitenTeil, FHatBodenTeil, FKanteXY, FKanteYZ, FKanteZX, FBowWithAngle});
    s.WriteVect(FLineToKante);
    s.WriteVect(FKanteToSeite);
    s.WriteVect(FKanteToBoden);
    for (uint32_t r : FVectListRes) s.WriteDWord(r);
    s.WriteInteger(Count());
    for (int32_t i = 0; i < Count(); ++i) {
        const TFeatureOneVectPoint* p = GetPoint(i);
        s.WriteVect(p->FRelVect);
        s.WriteString(p->FOneName);
        s.WriteVect(p->FResIntVect);
        s.WriteReal(p->FResRealVect.x);
        s.WriteReal(p->FResRealVect.y);
        s.WriteReal(p->FResRealVect.z);
    }
}

void TFeatureVectPointList::Load(TZStream& s) {
    // A failure while reading ends with this temporary list and leaves the present one as it was.
    TFeatureVectPointList in(FFeatureMultiLine, FFeaSubOffset);
    in.ReadInto(s);
    TakeFrom(in);
}

// Overwrites its own list as it reads, so it is meant for a temporary one.
void TFeatureVectPointList::ReadInto(TZStream& s) {
    s.ReadDWorFlags({&FGeschlosseneLine, &FHatSeitenTeil, &FHatBodenTeil, &FKanteXY, &FKanteYZ, &FKanteZX,
                     &FBowWithAngle});
    s.ReadVect(FLineToKante);
    s.ReadVect(FKanteToSeite);
    s.ReadVect(FKanteToBoden);
    for (uint32_t& r : FVectListRes) r = s.ReadDWord();
    const size_t countAt = s.FilePos();
    // Per point: three Int32, a text of at least two bytes, three Int32, three doubles.
    const int32_t n = s.ReadCount(12 + 2 + 12 + 24);
    if (n < 2) s.Corrupt("a poly-line of " + std::to_string(n) + " points (at least 2)", countAt);
    FItems.clear();
    FLfdNr = 0;
    for (int32_t i = 0; i < n; ++i) {
        auto p = std::make_unique<TFeatureOneVectPoint>();
        const size_t at = s.FilePos();
        s.ReadVect(p->FRelVect);
        // Point 0 is included because RelVectToAbsPoint replaces its vector without checking it.
        // Vectors that each fit can still add up to too large a path, which is caught below.
        for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz})
            if (p->FRelVect[k] < -MaxPlantCoord || p->FRelVect[k] > MaxPlantCoord)
                s.Corrupt("poly-line point " + std::to_string(i) + " outside the plant", at);
        p->FOneName = s.ReadString();
        s.ReadVect(p->FResIntVect);
        p->FResRealVect.x = s.ReadReal();
        p->FResRealVect.y = s.ReadReal();
        p->FResRealVect.z = s.ReadReal();
        // Numbers are given anew as 0 to n - 1 while the stored names stay, and new points go on
        // from n.
        p->FNr = FLfdNr;
        ++FLfdNr;
        // Appended directly, since InsFeatureSubItem would recompute the path and reach the live
        // element at every point.
        FItems.push_back(std::move(p));
    }
    const size_t derivedAt = s.FilePos();
    // A path that is too large or marked as closed raises EVectPointList, which is reported as a
    // damaged record.
    try {
        RelVectToAbsPoint(false);
    } catch (const EVectPointList& e) {
        s.Corrupt(e.what(), derivedAt);
    }
}

// Empties the list handed in. The feature pointer and FEditedIndex are not taken over.
void TFeatureVectPointList::TakeFrom(TFeatureVectPointList& in) {
    FItems = std::move(in.FItems);
    FLfdNr = in.FLfdNr;
    FGeschlosseneLine = in.FGeschlosseneLine;
    FHatSeitenTeil = in.FHatSeitenTeil;
    FHatBodenTeil = in.FHatBodenTeil;
    FKanteXY = in.FKanteXY;
    FKanteYZ = in.FKanteYZ;
    FKanteZX = in.FKanteZX;
    FBowWithAngle = in.FBowWithAngle;
    FLineToKante = in.FLineToKante;
    FKanteToSeite = in.FKanteToSeite;
    FKanteToBoden = in.FKanteToBoden;
    FVectListRes = in.FVectListRes;
    // The derived values with the element's size, as the element holds it.
    RefreshVectPointList(OwnerSize());
    RefreshEdges();
}

// ---- the feature ---------------------------------------------------------------------------

TFeatureMultiLine::TFeatureMultiLine(TModul* ownerModul, int32_t feaOffset, const TVect& defaultSize)
    : TFeature(ownerModul, feaOffset),
      FVectPoints(std::make_unique<TFeatureVectPointList>(this, kFeaSubVectPoints)) {
    TFeatureVectPointList& list = *FVectPoints;
    // The base class's insert is called by name because the list's own would recompute the path
    // and reach into an owner that is still being constructed.
    for (const TVect& rel : {TVect{}, TVect{defaultSize.kx, 0, 0}, TVect{0, defaultSize.ky, 0}})
        list.TFeatureSub::InsFeatureSubItem(list.Count(), list.NewPoint(rel));
    list.FBowWithAngle = true;
    list.RelVectToAbsPoint(false);
}

TFeatureMultiLine::~TFeatureMultiLine() = default;

TFeatureSub* TFeatureMultiLine::FeatureSubAt(int32_t feaSubOffset) {
    // Undo steps find the list by this offset. Another offset gives null, and such a step then
    // does nothing.
    return feaSubOffset == kFeaSubVectPoints ? FVectPoints.get() : nullptr;
}

void TFeatureMultiLine::LoadData(TZStream& s) {
    // All of the record is read before any of it is taken: a damaged one changes nothing.
    TFeature base(nullptr, 0);
    // The base part goes into a temporary feature without owner, from which just the version and
    // reserve are taken below.
    base.LoadData(s);
    TFeatureVectPointList points(this, kFeaSubVectPoints);
    points.ReadInto(s);
    (void)s.ReadDWord();  // a flag word without flags
    std::array<uint32_t, 6> res{};
    for (uint32_t& r : res) r = s.ReadDWord();
    // From here on nothing more is read from the stream, so the parts taken over belong to one
    // complete record.
    FFeatureVersion = base.FFeatureVersion;
    FFeatureRes = base.FFeatureRes;
    FVectPoints->TakeFrom(points);
    FMultiLineRes = res;
}

void TFeatureMultiLine::StoreFeature(TZStream& s) const {
    TFeature::StoreFeature(s);
    FVectPoints->Store(s);
    // Keeps the place of the flag word that LoadData reads and drops.
    s.WriteDWord(0);
    for (uint32_t r : FMultiLineRes) s.WriteDWord(r);
}

void TFeatureMultiLine::FlipEdit(const TMatrixx& flip) { FVectPoints->FlipEdit(flip); }

// The travelled distance is not clamped, so a mover can run past the end. The move is the
// difference of two rounded positions, which keeps rounding errors from adding up over many steps.
// FLastPos must hold the mover's place on the path before the first step, or that move includes
// the jump to it.
TVect TFeatureMultiLine::NextMoveVect(TFeatureMoverData& mover, double step_SI, double& drehRelevant_SI) const {
    mover.FScalarPos_SI += step_SI;
    const TVect pos = FVectPoints->ScalarToVect(mover.FScalarPos_SI, drehRelevant_SI);
    const TVect move = VectMinus(pos, mover.FLastPos);
    mover.FLastPos = pos;
    return move;
}
