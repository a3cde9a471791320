/*
 * Models an overhead monorail: straight and curved tracks turn a position in metres into a point
 * and a heading, and hangers ride along them. The tracks share one static list, in which a track
 * finds its neighbours by the distance between end points. In Tic3 a hanger turns its drive's
 * speed into a step, changes track at an end, then places itself through PositionFunc and
 * EHB_Phi_SI. Landen puts it on a track: the track picks the point, and the hanger moves, turns
 * and stores the position. Changes to a track's geometry or position range need Recompute, since
 * length and direction are cached.
 */
#include "elements/material/ElEhb.h"

#include <cmath>
#include <numbers>

#include "core/FormatText.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/VectU.h"
#include "core/ZStream.h"
#include "drives/Antr.h"
#include "plant/ElUrsprung.h"
#include "plant/ElemList.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr uint32_t RailColor = 0x008080;
constexpr int32_t DefaultLen_my = 500000;

// Rounds to the nearest integer before limiting to the int32 range, so an oversized coordinate
// sticks at the limit instead of wrapping round.
int32_t Round32(double v) { return korvex::ClampToInt32(std::llrint(v)); }

// Every monorail track of the plant (straight tracks and curves).
TElemList& EhbListe() {
    static TElemList list;
    return list;
}

}  // namespace

namespace korvex {
// Empties the shared list without touching the tracks themselves. Until tracks join again, the
// neighbour searches return null.
void ForgetEhbTracks() { EhbListe().Clear(); }
}  // namespace korvex

// ---- straight track ---------------------------------------------------------------------------

TElElektroHaengeBahn::TElElektroHaengeBahn() { FVisImageRec = TImageTypeRec::OfType(itLine); }
TElElektroHaengeBahn::~TElElektroHaengeBahn() = default;

// Runs once per phase: iiCreate makes the four signals and stores their pointers, iiInit only
// renames them. The iiInit branch uses the pointers unchecked, so iiCreate must have run first.
void TElElektroHaengeBahn::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Stromschiene aktiv", "Powerline active", "Barre conductrice active", "Powerline activa");
    auto vor = korvex::Caption4("Stromschiene vorwärts", "Rail forward", "Rail forward", "Rail forward");
    auto zur = korvex::Caption4("Stromschiene zurück", "Rail backward", "Rail backward", "Rail backward");
    auto q = korvex::Caption4("Schutzschalter", "Protection switch", "Protection switch", "Protection switch");
    if (phase == iiCreate) {
        IntfAktiv = static_cast<TIntfInfo*>(NewIntfInfo(aktiv));
        IntfVor = static_cast<TIntfInfo*>(NewIntfInfo(vor));
        IntfZur = static_cast<TIntfInfo*>(NewIntfInfo(zur));
        IntfQ = static_cast<TIntfInfo*>(NewIntfInfo(q));
        // Only this signal starts with InitUsed. The other three start with InitBlind, which is
        // why their accessors test Used() before they read or write, while StromSchiene() does
        // not.
        IntfAktiv->InitUsed(aktiv, atBit, mbAusg);
        IntfVor->InitBlind(vor, atBit, mbAusg);
        IntfZur->InitBlind(zur, atBit, mbAusg);
        IntfQ->InitBlind(q, atBit, mbEing);
    } else if (phase == iiInit) {
        IntfAktiv->SetIntfName(aktiv);
        IntfVor->SetIntfName(vor);
        IntfZur->SetIntfName(zur);
        IntfQ->SetIntfName(q);
    }
}

void TElElektroHaengeBahn::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    FVisImageRec = TImageTypeRec::OfType(itLine);
    StartPoint = {};
    EndPoint = {DefaultLen_my, 0, 0};
    FSize = {DefaultLen_my, 0, 0};
    FEndeAutomatisch = true;
    FWechselWinkelPart = 1;
    SetVisColorRun(RailColor);
    // Has to come last: it derives length and direction from the end points set above. With the
    // defaults the track is 500000 µm, or 0.5 m, long and points along x.
    Recompute();
}

void TElElektroHaengeBahn::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    // Group dummies stay out of the list, so the neighbour searches cannot pick one as the next
    // track.
    if (!GroupDummy) AddToList(EhbListe());
}

// The order and width of these writes are the file format. Load reads the same sequence, reserve
// fields included, so a field added or moved here must change there as well.
void TElElektroHaengeBahn::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteVect(StartPoint);
    s.WriteVect(EndPoint);
    s.WriteReal(FStartPosition_SI);
    s.WriteReal(FEndePosition_SI);
    s.WriteBoolean(FEndeAutomatisch);
    s.WriteByte(ElElektroHaengeBahnReserve0B);
    s.WriteWord(ElElektroHaengeBahnReserve0W);
    s.WriteInteger(FWechselWinkelPart);
    for (uint8_t b : {FEhbType.BaseType, FEhbType.SubType1, FEhbType.SubType2, FEhbType.SubType3}) s.WriteByte(b);
}

void TElElektroHaengeBahn::Load(TZStream& s) {
    TElAmorphAdr::Load(s);
    ReadGeometry(s, StartPoint, "Startpunkt");
    ReadGeometry(s, EndPoint, "Endpunkt");
    FStartPosition_SI = s.ReadReal();
    FEndePosition_SI = s.ReadReal();
    // A NaN or infinite position would spread through EHB_Length_SI into FEVect and from there
    // into the placement of each hanger, so it is replaced by 0.
    if (!std::isfinite(FStartPosition_SI)) FStartPosition_SI = 0;
    if (!std::isfinite(FEndePosition_SI)) FEndePosition_SI = 0;
    FEndeAutomatisch = s.ReadBoolean();
    ElElektroHaengeBahnReserve0B = s.ReadByte();
    ElElektroHaengeBahnReserve0W = s.ReadWord();
    FWechselWinkelPart = s.ReadInteger();
    // The setter clamps to 1..10, but a stored value bypasses the setter. Here an out-of-range
    // value falls back to 1 and not to the nearest limit: 12 becomes 1, whereas the setter would
    // make it 10.
    if (FWechselWinkelPart < 1 || FWechselWinkelPart > 10) FWechselWinkelPart = 1;
    // Read into a local first, because ApplyType compares the new type with the one still held in
    // FEhbType when it adapts the curve's box.
    TEhbType t;
    t.BaseType = s.ReadByte();
    t.SubType1 = s.ReadByte();
    t.SubType2 = s.ReadByte();
    t.SubType3 = s.ReadByte();
    ApplyType(t);
    // Runs after the positions, the automatic flag and the type are in place, since the cached
    // length and direction depend on all of them.
    Recompute();
    FEdiFixed = true;
}

void TElElektroHaengeBahn::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TElElektroHaengeBahn::ResizeLin(const TVect& p1, const TVect& p2) {
    TElAmorphAdr::ResizeLin(p1, p2);
    Recompute();
}

// Turning changes the end points, so the line type and the cached direction have to be derived
// again. Otherwise hangers would still be placed along the old direction.
void TElElektroHaengeBahn::RunTurnSelf(const TMatrixx& d) {
    TurnStraightLine(*this, d);
    Recompute();
}

// A hanger that becomes a child of this track is landed on it at once, which sets its current
// track, place, heading and drive position together.
void TElElektroHaengeBahn::NewSohnVirtual(TElStatik* el) {
    TElAmorphAdr::NewSohnVirtual(el);
    if (auto* g = korvex::OfFamily<TElGehaenge>(el)) g->Landen(*this);
}

void TElElektroHaengeBahn::EdiSohnAbgelegt(TElStatik& sohn) {
    if (auto* g = korvex::OfFamily<TElGehaenge>(&sohn)) g->Landen(*this);
}

// The products are formed in double: a difference of 500000 µm squared is 2.5e11, far beyond
// int32.
void TElElektroHaengeBahn::DefineLength() {
    const TVect d = VectMinus(EndPoint, StartPoint);
    lbLength_my = std::sqrt(double(d.kx) * d.kx + double(d.ky) * d.ky + double(d.kz) * d.kz);
}

// Refreshes the cached line type, length and direction. It sets no undo record and changes no end
// point, so it can be called as often as needed after an edit.
void TElElektroHaengeBahn::Recompute() {
    lbType = LineTypeOf(VectMinus(EndPoint, StartPoint));
    DefineLength();
    // Equal points keep 1 µm, as segments do: every division stays finite.
    if (lbLength_my < 1) lbLength_my = 1;
    const TVect d = VectMinus(EndPoint, StartPoint);
    // Divides by the length of the position range, not by the drawn length, so FEVect is a unit
    // vector only when both agree. A track 0.5 m long whose positions run from 10 m to 12 m gets
    // 500000 / 2000000 = 0.25 along its axis.
    const double l = korvex::SiToMy(EHB_Length_SI());
    FEVect = {d.kx / l, d.ky / l, d.kz / l};
}

double TElElektroHaengeBahn::EHB_PhysLength_SI() const { return korvex::MyToSi(lbLength_my); }

// A manual range counts only if the end lies beyond the start; otherwise the drawn length is used.
// The result therefore stays above zero, which the divisions in Recompute and in the curve rely
// on.
double TElElektroHaengeBahn::EHB_Length_SI() const {
    if (!FEndeAutomatisch && FEndePosition_SI - FStartPosition_SI > 0) return FEndePosition_SI - FStartPosition_SI;
    return EHB_PhysLength_SI();
}

double TElElektroHaengeBahn::EndePosition_SI() const {
    if (!FEndeAutomatisch) return FEndePosition_SI;
    return FStartPosition_SI + EHB_Length_SI();
}

// FEVect already holds the ratio of drawn length to position range, so no further scaling is
// needed. With 0.5 m of track labelled 10 m to 12 m, position 11 gives d = 1000000 and an offset
// of 1000000 * 0.25 = 250000 µm, the middle. Positions outside the range are not limited and run
// on along the line.
TVect TElElektroHaengeBahn::PositionFunc(double para_SI) const {
    const double d = korvex::SiToMy(para_SI - FStartPosition_SI);
    return VectPlus(AbsStartPoint(), {Round32(d * FEVect.x), Round32(d * FEVect.y), Round32(d * FEVect.z)});
}

// Heading in the xy plane, in radians from the x axis. FEVect need not have length 1, so it is
// normalised again. acos yields only 0..pi, hence the sign from y: a track along -y gives -pi/2.
// The clamp keeps a rounding excess such as 1.0000000002 from turning acos into NaN.
double TElElektroHaengeBahn::EHB_Phi_SI(double) const {
    const double l = std::sqrt(FEVect.x * FEVect.x + FEVect.y * FEVect.y + FEVect.z * FEVect.z);
    if (l == 0) return 0;
    const double phi = std::acos(std::clamp(FEVect.x / l, -1.0, 1.0));
    return FEVect.y < 0 ? -phi : phi;
}

// Finds the place on this track for a hanger whose centre is at mitte. The projection is limited
// to the two ends, so a centre beyond an end lands exactly on that end.
void TElElektroHaengeBahn::DoAfterGehaengeChangeVater(const TVect& mitte, TVect& point, double& pos_SI,
                                                      double& phi) const {
    TVect projected{};
    double along = 0;
    SegmentProjection(mitte, AbsStartPoint(), AbsEndPoint(), projected, along);
    const double e = along / lbLength_my;
    if (e > 1) {
        point = AbsEndPoint();
        pos_SI = EndePosition_SI();
    } else if (e >= 0) {
        point = projected;
        // e is a fraction of the drawn length and is stretched over the position range. On a 0.5 m
        // track labelled 10 m to 12 m, a foot point at 0.25 m gives e = 0.5 and position 11 m.
        pos_SI = FStartPosition_SI + e * (EndePosition_SI() - FStartPosition_SI);
    } else {
        point = AbsStartPoint();
        pos_SI = FStartPosition_SI;
    }
    phi = EHB_Phi_SI(pos_SI);
}

// Finds the track whose start lies closest to this track's end, the way on for forward travel.
// There is no distance limit, so a track across a gap is also returned. Null means that no other
// live track is in the list; on equal distances the first one listed wins.
TElElektroHaengeBahn* TElElektroHaengeBahn::NearestStartPoint() const {
    TElElektroHaengeBahn* best = nullptr;
    int32_t bestD = 0;
    for (TEl* e : EhbListe()) {
        auto* t = korvex::OfFamily<TElElektroHaengeBahn>(e);
        if (!t || t == this || t->FModulIsUnTot) continue;
        const int32_t d = VectDistance(t->AbsStartPoint(), AbsEndPoint());
        if (!best || d < bestD) {
            best = t;
            bestD = d;
        }
    }
    return best;
}

// Mirror image of NearestStartPoint: the track whose end lies closest to this start, used for
// backward travel and for docking to the predecessor.
TElElektroHaengeBahn* TElElektroHaengeBahn::NearestEndPoint() const {
    TElElektroHaengeBahn* best = nullptr;
    int32_t bestD = 0;
    for (TEl* e : EhbListe()) {
        auto* t = korvex::OfFamily<TElElektroHaengeBahn>(e);
        if (!t || t == this || t->FModulIsUnTot) continue;
        const int32_t d = VectDistance(t->AbsEndPoint(), AbsStartPoint());
        if (!best || d < bestD) {
            best = t;
            bestD = d;
        }
    }
    return best;
}

void TElElektroHaengeBahn::AnfangAnEndeDesVorgaengers() {
    TElElektroHaengeBahn* v = NearestEndPoint();
    if (!v) return;
    const TVect to = v->AbsEndPoint();
    // An eighth arc is shifted as a whole, both points by the same vector, so its box keeps its
    // size. Other tracks keep their end point and are stretched to meet the predecessor.
    if (IsEighth())
        ResizeLinEdit(to, VectPlus(AbsEndPoint(), VectMinus(to, AbsStartPoint())));
    else
        ResizeLinEdit(to, AbsEndPoint());
}

void TElElektroHaengeBahn::EndeAnAnfangDesNachfolgers() {
    TElElektroHaengeBahn* n = NearestStartPoint();
    if (!n) return;
    const TVect to = n->AbsStartPoint();
    // Same rule as in AnfangAnEndeDesVorgaengers: an eighth arc moves along with its start, other
    // tracks keep the start and change length.
    if (IsEighth())
        ResizeLinEdit(VectPlus(AbsStartPoint(), VectMinus(to, AbsEndPoint())), to);
    else
        ResizeLinEdit(AbsStartPoint(), to);
}

// Continues the position count across the joint: if the predecessor ends at 12.5 m, this track
// starts at 12.5 m. It changes only the numbers, not the geometry.
void TElElektroHaengeBahn::StartVonVorgaenger() {
    if (TElElektroHaengeBahn* v = NearestEndPoint()) SetStartPosition_SI(v->EndePosition_SI());
}

void TElElektroHaengeBahn::EndeVonNachfolger() {
    // The value is stored in any case but takes effect only while FEndeAutomatisch is off; with it
    // on, the end stays start plus drawn length.
    if (TElElektroHaengeBahn* n = NearestStartPoint()) SetEndePosition_SI(n->FStartPosition_SI);
}

bool TElElektroHaengeBahn::StromSchiene() const { return IntfAktiv && IntfAktiv->GX(); }
bool TElElektroHaengeBahn::StromSchieneVor() const { return IntfVor && IntfVor->Used() && IntfVor->GX(); }
bool TElElektroHaengeBahn::StromSchieneZur() const { return IntfZur && IntfZur->Used() && IntfZur->GX(); }
bool TElElektroHaengeBahn::GetStromSchieneQ() const { return IntfQ && IntfQ->Used() && IntfQ->GX(); }
void TElElektroHaengeBahn::SetStromSchieneQ(bool v) {
    if (IntfQ && IntfQ->Used()) IntfQ->SX(v);
}

void TElElektroHaengeBahn::SetWechselWinkelPart(int32_t v) {
    v = std::clamp(v, 1, 10);
    SetWithUnDo(*this, FWechselWinkelPart, v, KORVEX_UNDO_SETTER(TElElektroHaengeBahn, SetWechselWinkelPart));
}

// Switching the mode can change the length of the position range and with it the scale in FEVect,
// so Recompute has to follow.
void TElElektroHaengeBahn::SetEndeAutomatisch(bool v) {
    if (v == FEndeAutomatisch) return;
    SetWithUnDo(*this, FEndeAutomatisch, v, KORVEX_UNDO_SETTER(TElElektroHaengeBahn, SetEndeAutomatisch));
    Recompute();
}

void TElElektroHaengeBahn::SetStartPosition_SI(double v) {
    if (!std::isfinite(v) || v == FStartPosition_SI) return;
    SetWithUnDo(*this, FStartPosition_SI, v, KORVEX_UNDO_SETTER(TElElektroHaengeBahn, SetStartPosition_SI));
    Recompute();
}

void TElElektroHaengeBahn::SetEndePosition_SI(double v) {
    // Compares with the effective end, which may be the computed one, and not with the stored
    // field. Differences under 1 mm are dropped, so writing back a displayed, rounded value makes
    // no undo entry.
    if (!std::isfinite(v) || std::fabs(v - EndePosition_SI()) < 0.001) return;
    RecordEdit(*this, v, FEndePosition_SI, KORVEX_UNDO_SETTER(TElElektroHaengeBahn, SetEndePosition_SI));
    FEndePosition_SI = v;
    Recompute();
}

namespace {
// The generic undo record compares the type as one value.
void SetEhbTypeUndo(TModul& m, const TEhbType& t) { dynamic_cast<TElElektroHaengeBahn&>(m).SetEhbType(t); }
}  // namespace

void TElElektroHaengeBahn::SetEhbType(TEhbType v) {
    if (v == FEhbType) return;
    // The undo record needs the old type, so it is made before ApplyType overwrites FEhbType.
    RecordEdit(*this, v, FEhbType, TUnDoSetter<TEhbType>{&SetEhbTypeUndo, "SetEhbType"});
    ApplyType(v);
    Recompute();
}

void TElElektroHaengeBahn::ApplyType(TEhbType t) { FEhbType = t; }

// ---- curve --------------------------------------------------------------------------------------

namespace {
constexpr uint8_t kCurvePicture = 18;
}  // namespace

void TElElektroHaengeBogen::InitDefaults() {
    // The base class calls Recompute, and the curve's DefineLength shows an error box for an
    // unknown base type. A valid type therefore has to be in place before that call.
    FEhbType = {ehbQuarterCircle, eh1Cent00, eh2Xp, 0};
    TElElektroHaengeBahn::InitDefaults();
    // The base class has just set a flat box of height 0. The curve needs a square one, whose side
    // is the radius of the quarter circle.
    FSize = {DefaultLen_my, DefaultLen_my, 0};
    // Clearing the type lets ApplyType start without a previous arc, so it leaves the box just set
    // alone and only derives the picture and end points.
    FEhbType = {};
    ApplyType({ehbQuarterCircle, eh1Cent00, eh2Xp, 0});
    Recompute();
}

void TElElektroHaengeBogen::Load(TZStream& s) {
    TElElektroHaengeBahn::Load(s);
    FVisImageRec.IType = kCurvePicture;
    Recompute();
    FEdiFixed = true;
}

// Skips the straight track's version and uses the plain resize. ApplyType with the unchanged type
// then derives the start and end points from the new box, before Recompute measures the arc.
void TElElektroHaengeBogen::ResizeLin(const TVect& p1, const TVect& p2) {
    TElStatik::ResizeLin(p1, p2);
    ApplyType(FEhbType);
    Recompute();
}

void TElElektroHaengeBogen::RunMoveTurn(const TMatrixx&) {
    throw EMakroException("#101211_1131\r\nDrehungen des EHB-Bogens ist noch nicht implementiert. ");
}

void TElElektroHaengeBogen::EdiFlip(const TMatrixx& flip) {
    TElAmorphAdr::EdiFlip(flip);
    throw EMakroException("#101211_1132\r\nFlipping of EHB - bow  ist noch nicht implementiert. ");
}

// Arc length from the box: the radius is the width for quarter and half circles, and width plus
// height for an eighth. A quarter circle 500000 µm wide is 785398 µm long. An unknown type leaves
// the previous length in place.
void TElElektroHaengeBogen::DefineLength() {
    const double w = FSize.kx, h = FSize.ky;
    switch (FEhbType.BaseType) {
        case ehbQuarterCircle: lbLength_my = w * Pi / 2; break;
        case ehbHalfCircle: lbLength_my = w * Pi; break;
        case ehbEightCircle: lbLength_my = (w + h) * Pi / 4; break;
        default: ErrorBox("#101211_1118\r\nFalscher EHB - Basistyp"); break;
    }
}

// Fits the box, start point, end point and picture to the type t. The order matters: the box is
// adapted while FEhbType still holds the old type, and the points are then taken from the adapted
// box. An unknown subtype leaves the points as they are.
void TElElektroHaengeBogen::ApplyType(TEhbType t) {
    if (FEhbType.BaseType == ehbEightCircle) {
        // The radius r = w + h of the old arc gives its box.
        const double r = double(FSize.kx) + FSize.ky;
        // An eighth arc starting on an axis spans r * (1 - cos 45°) one way and r * sin 45° the
        // other. For r = 1000000 that gives 292893 and 707107. Their sum is r again, so repeated
        // calls keep the radius apart from rounding.
        const double a = r * (1 - 1 / std::numbers::sqrt2), b = r / std::numbers::sqrt2;
        switch (FEhbType.SubType1) {
            case e1h000: case e1h135: case e1h180: case e1h315: FSize = {Round32(a), Round32(b), FSize.kz}; break;
            case e1h045: case e1h090: case e1h225: case e1h270: FSize = {Round32(b), Round32(a), FSize.kz}; break;
            default: break;
        }
    }
    // A half circle's box is twice as high as wide (the diameter along y, the radius its
    // width), so that its arc is round and as long as the curve's length says; leaving the
    // half circle takes the square box back.
    if (t.BaseType == ehbHalfCircle && FEhbType.BaseType != ehbHalfCircle && FEhbType.BaseType != ehbNone)
        FSize.ky = 2 * FSize.kx;
    else if (t.BaseType != ehbHalfCircle && FEhbType.BaseType == ehbHalfCircle)
        FSize.ky = FSize.kx;
    FEhbType = t;
    const int32_t w = FSize.kx, h = FSize.ky;
    if (t.BaseType == ehbHalfCircle) {
        // The diameter is the box's side at x = 0 (eh1Cent00) or x = w (eh1Cent10); the arc
        // runs counter-clockwise (eh2p) or clockwise (eh2n) and keeps the picture it has.
        const bool ccw = t.SubType2 == eh2p;
        // Without a valid direction the points stay as they were, though the type has already been
        // stored.
        if (t.SubType2 != eh2p && t.SubType2 != eh2n) return;
        if (t.SubType1 == eh1Cent00) {
            StartPoint = ccw ? TVect{0, 0, 0} : TVect{0, h, 0};
            EndPoint = ccw ? TVect{0, h, 0} : TVect{0, 0, 0};
        } else if (t.SubType1 == eh1Cent10) {
            StartPoint = ccw ? TVect{w, h, 0} : TVect{w, 0, 0};
            EndPoint = ccw ? TVect{w, 0, 0} : TVect{w, h, 0};
        }
        return;
    }
    // One row per arc position: the picture's group and variant, then start and end for each of
    // the two directions. The points are unit corners of the box, 0 or 1 per axis, and the second
    // direction is the first one reversed.
    struct Row {
        uint8_t Sub1, Group, Variant, Sub2A;
        TVect SA, EA;
        uint8_t Sub2B;
        TVect SB, EB;
    };
    static const Row rows[] = {
        {eh1Cent00, 34, 16, eh2Xp, {0, 1, 0}, {1, 0, 0}, eh2Yp, {1, 0, 0}, {0, 1, 0}},
        {eh1Cent01, 34, 17, eh2Xp, {0, 0, 0}, {1, 1, 0}, eh2Ym, {1, 1, 0}, {0, 0, 0}},
        {eh1Cent10, 34, 18, eh2Xm, {1, 1, 0}, {0, 0, 0}, eh2Yp, {0, 0, 0}, {1, 1, 0}},
        {eh1Cent11, 34, 19, eh2Xm, {1, 0, 0}, {0, 1, 0}, eh2Ym, {0, 1, 0}, {1, 0, 0}},
        {e1h000, 35, 20, eh2p, {1, 0, 0}, {0, 1, 0}, eh2n, {0, 1, 0}, {1, 0, 0}},
        {e1h045, 35, 21, eh2p, {1, 0, 0}, {0, 1, 0}, eh2n, {0, 1, 0}, {1, 0, 0}},
        {e1h090, 35, 22, eh2p, {1, 1, 0}, {0, 0, 0}, eh2n, {0, 0, 0}, {1, 1, 0}},
        {e1h135, 35, 23, eh2p, {1, 1, 0}, {0, 0, 0}, eh2n, {0, 0, 0}, {1, 1, 0}},
        {e1h180, 35, 24, eh2p, {0, 1, 0}, {1, 0, 0}, eh2n, {1, 0, 0}, {0, 1, 0}},
        {e1h225, 35, 25, eh2p, {0, 1, 0}, {1, 0, 0}, eh2n, {1, 0, 0}, {0, 1, 0}},
        {e1h270, 35, 26, eh2p, {0, 0, 0}, {1, 1, 0}, eh2n, {1, 1, 0}, {0, 0, 0}},
        {e1h315, 35, 27, eh2p, {0, 0, 0}, {1, 1, 0}, eh2n, {1, 1, 0}, {0, 0, 0}},
    };
    // Multiplies a unit corner by the box. In a box of 500000 by 500000, {0, 1, 0} becomes {0,
    // 500000, 0}.
    auto scaled = [w, h](const TVect& unit) { return TVect{unit.kx * w, unit.ky * h, 0}; };
    for (const Row& r : rows) {
        if (r.Sub1 != t.SubType1) continue;
        FVisImageRec = TImageTypeRec::OfType(static_cast<TImageType0>(kCurvePicture), r.Group, r.Variant);
        if (t.SubType2 == r.Sub2A) {
            StartPoint = scaled(r.SA);
            EndPoint = scaled(r.EA);
        } else if (t.SubType2 == r.Sub2B) {
            StartPoint = scaled(r.SB);
            EndPoint = scaled(r.EB);
        }
        return;
    }
}

namespace {
// Start angle of an eighth arc, counted in steps of 45° from e1h000. This needs the e1h constants
// to be consecutive and in ascending order: e1h090 is two steps on and gives pi/2.
double EighthStart(uint8_t sub1) { return (sub1 - e1h000) * Pi / 4; }
}  // namespace

// Turns the position into a fraction f of the arc, f into an angle, and the angle into a point
// around the arc's centre in the box. At f = 0 and f = 1 the results must match StartPoint and
// EndPoint from ApplyType. f is not limited, so a position past the end continues on the same
// circle.
TVect TElElektroHaengeBogen::PositionFunc(double para_SI) const {
    const double f = (para_SI - FStartPosition_SI) / EHB_Length_SI();
    const double w = FSize.kx, h = FSize.ky;
    const TEhbType& t = FEhbType;
    if (t.BaseType == ehbQuarterCircle) {
        const double a = f * Pi / 2;
        TVect c{};
        double ang = 0;
        const bool first = t.SubType2 == eh2Xp || t.SubType2 == eh2Xm;
        const bool second = t.SubType2 == eh2Yp || t.SubType2 == eh2Ym;
        switch (t.SubType1) {
            // Worked case: centre at the box origin with eh2Xp starts at pi/2, the point {0, h},
            // and falls to 0, the point {w, 0}. eh2Yp runs the same arc the other way, from 0 up
            // to pi/2.
            case eh1Cent00: c = {0, 0, 0}; ang = first ? Pi / 2 - a : second ? a : 0; break;
            case eh1Cent01: c = {0, Round32(h), 0}; ang = first ? a - Pi / 2 : second ? -a : 0; break;
            case eh1Cent10: c = {Round32(w), 0, 0}; ang = first ? a + Pi / 2 : second ? Pi - a : 0; break;
            case eh1Cent11: c = {Round32(w), Round32(h), 0}; ang = first ? -a - Pi / 2 : second ? a - Pi : 0; break;
            default: throw EMakroException("#101211_1202\r\nNoch nicht implementiert");
        }
        return VectPlus(FAbsPos, VectPlus(c, {Round32(w * std::cos(ang)), Round32(h * std::sin(ang)), 0}));
    }
    if (t.BaseType == ehbEightCircle) {
        if (t.SubType1 < e1h000 || t.SubType1 > e1h315) throw EMakroException("#101211_1202\r\nNoch nicht implementiert");
        const double a = f * Pi / 4, r = w + h;
        const double t0 = EighthStart(t.SubType1);
        // Counter-clockwise starts at t0. Clockwise starts at the far end, t0 + 45°, and runs
        // back, so both directions cover the same arc.
        const double ang = t.SubType2 == eh2p ? t0 + a : t.SubType2 == eh2n ? t0 + Pi / 4 - a : 0;
        const int32_t ri = Round32(r), wi = Round32(w), hi = Round32(h);
        // The centre that makes the arc fill its box, per start angle.
        TVect c{};
        switch (t.SubType1) {
            case e1h000: c = {-hi, 0, 0}; break;
            case e1h045: c = {0, -wi, 0}; break;
            case e1h090: c = {wi, -wi, 0}; break;
            case e1h135: c = {ri, 0, 0}; break;
            case e1h180: c = {ri, hi, 0}; break;
            case e1h225: c = {wi, ri, 0}; break;
            case e1h270: c = {0, ri, 0}; break;
            // Only e1h315 gets here, because the range check above has thrown for values outside
            // e1h000..e1h315.
            default: c = {-hi, hi, 0}; break;
        }
        return VectPlus(FAbsPos, VectPlus(c, {Round32(r * std::cos(ang)), Round32(r * std::sin(ang)), 0}));
    }
    if (t.BaseType == ehbHalfCircle) {
        // Radius w across x and h / 2 along the diameter, so that the arc fills its box.
        const double a = f * Pi;
        TVect c{};
        double ang = 0;
        switch (t.SubType1) {
            case eh1Cent00: c = {0, Round32(h / 2), 0}; ang = t.SubType2 == eh2p ? a - Pi / 2 : Pi / 2 - a; break;
            case eh1Cent10: c = {Round32(w), Round32(h / 2), 0}; ang = t.SubType2 == eh2p ? Pi / 2 + a : 3 * Pi / 2 - a; break;
            default: throw EMakroException("#101211_1202\r\nNoch nicht implementiert");
        }
        if (t.SubType2 != eh2p && t.SubType2 != eh2n) ang = 0;
        return VectPlus(FAbsPos, VectPlus(c, {Round32(w * std::cos(ang)), Round32(h / 2 * std::sin(ang)), 0}));
    }
    throw EMakroException("#101211_1202\r\nEin freier EHB-Bogen hat keine Geometrie.");
}

// Heading along the arc in radians, the tangent that belongs to PositionFunc. Both must use the
// same direction rules, or a hanger would follow the curve while facing the wrong way. An unknown
// direction gives 0.
double TElElektroHaengeBogen::EHB_Phi_SI(double para_SI) const {
    const double f = (para_SI - FStartPosition_SI) / EHB_Length_SI();
    const TEhbType& t = FEhbType;
    if (t.BaseType == ehbQuarterCircle) {
        const double q = f * Pi / 2;
        switch (t.SubType1) {
            // The second subtype names the heading at the start: eh2Xp begins at 0, eh2Yp at pi/2,
            // eh2Xm at plus or minus pi, eh2Ym at -pi/2. From there the angle changes by a quarter
            // turn, falling for a clockwise arc and rising for a counter-clockwise one.
            case eh1Cent00: return t.SubType2 == eh2Xp ? -q : t.SubType2 == eh2Yp ? Pi / 2 + q : 0;
            case eh1Cent01: return t.SubType2 == eh2Xp ? q : t.SubType2 == eh2Ym ? -Pi / 2 - q : 0;
            case eh1Cent10: return t.SubType2 == eh2Xm ? -Pi + q : t.SubType2 == eh2Yp ? Pi / 2 - q : 0;
            case eh1Cent11: return t.SubType2 == eh2Xm ? Pi - q : t.SubType2 == eh2Ym ? -Pi / 2 + q : 0;
            default: return 0;
        }
    }
    if (t.BaseType == ehbEightCircle) {
        if (t.SubType1 < e1h000 || t.SubType1 > e1h315)
            throw EMakroException("#101211_1621\r\nDieser Sub-Typ ist noch nicht implementiert. ");
        // Headings at the start of each eighth arc, indexed in the order e1h000..e1h315.
        // Counter-clockwise it is the start angle plus 90°, clockwise the start angle minus 45°,
        // both brought into -pi..pi. For e1h045 that gives 135° and 0°.
        static const double qp[8] = {Pi / 2, 3 * Pi / 4, -Pi, -3 * Pi / 4, -Pi / 2, -Pi / 4, 0, Pi / 4};
        static const double qn[8] = {-Pi / 4, 0, Pi / 4, Pi / 2, 3 * Pi / 4, Pi, -3 * Pi / 4, -Pi / 2};
        const int i = t.SubType1 - e1h000;
        if (t.SubType2 == eh2p) return qp[i] + f * Pi / 4;
        if (t.SubType2 == eh2n) return qn[i] - f * Pi / 4;
        return 0;
    }
    if (t.BaseType == ehbHalfCircle) {
        const double q = f * Pi;
        if (t.SubType1 != eh1Cent00 && t.SubType1 != eh1Cent10)
            throw EMakroException("#101211_1621\r\nDieser Sub-Typ ist noch nicht implementiert. ");
        const bool atMinX = t.SubType1 == eh1Cent00;
        if (t.SubType2 == eh2p) return atMinX ? q : q - Pi;
        if (t.SubType2 == eh2n) return atMinX ? -q : Pi - q;
        return 0;
    }
    throw EMakroException("#101211_1620\r\nDieser Sub-Typ ist noch nicht implementiert. ");
}

// Searches instead of projecting: it tests eleven points, from start to end in tenths of the
// length, and takes the nearest. The landing position is therefore a multiple of a tenth, about
// 0.0785 m on a quarter circle of 0.5 m radius. On a tie the earlier point wins.
void TElElektroHaengeBogen::DoAfterGehaengeChangeVater(const TVect& mitte, TVect& point, double& pos_SI,
                                                       double& phi) const {
    // The negative start value marks that nothing has been found yet, so the first sample is
    // always taken and the output parameters are always set.
    int32_t best = -1;
    for (int i = 0; i <= 10; ++i) {
        const double p = FStartPosition_SI + i * EHB_Length_SI() / 10;
        const TVect at = PositionFunc(p);
        const int32_t d = VectDistance(at, mitte);
        if (best < 0 || d < best) {
            best = d;
            point = at;
            pos_SI = p;
        }
    }
    phi = EHB_Phi_SI(pos_SI);
}

// ---- hanger -----------------------------------------------------------------------------------

TElGehaenge::TElGehaenge() { Tics.Include(Tn6); }

TAntr* TElGehaenge::RunAntrieb() const { return korvex::AntrOf(FRunAntrieb1.get()); }

// Tic3 moves the hanger only with this kind of drive, so a change here has to be matched there.
bool TElGehaenge::AntrOk(const TAntriebClassInfo& cls) { return cls.AntriebTyp == atIntLinSpeed; }

std::unique_ptr<TAntr> TElGehaenge::CreateAntrieb(std::string_view streamName, TAntr* old) {
    std::unique_ptr<TAntr> a = korvex::CreateAntrieb(streamName, this, old);
    UseForwBackwMode(a.get());
    return a;
}

// The position lives in the drive, not in the hanger. Without a drive it reads as 0 and
// SetPosition_SI has no effect.
double TElGehaenge::Position_SI() const {
    const TAntr* a = RunAntrieb();
    return a ? a->FPosition.Ist_SI : 0;
}

void TElGehaenge::SetPosition_SI(double v) {
    if (TAntr* a = RunAntrieb()) a->FPosition.Ist_SI = v;
}

void TElGehaenge::IntfInfoNames(TIntfInfoPhase phase) {
    TElGetrieben::IntfInfoNames(phase);
    auto pos = korvex::Caption4("Positionserfassung", "Position detection", "Détection de position", "Posición de detección");
    auto ana = korvex::Caption4("Abstand zum Vorgänger", "Distance to predecessor", "Distance to predecessor",
                                "Distance to predecessor");
    auto nah = korvex::Caption4("Stop durch Vorgänger", "Stop by predecessor", "Stop by predecessor", "Stop by predecessor");
    auto fern = korvex::Caption4("Langsam durch Vorgänger", "Slow by predecessor", "Slow by predecessor",
                                 "Slow by predecessor");
    if (phase == iiCreate) {
        IntfPosition = static_cast<TIntfInfo*>(NewIntfInfo(pos));
        IntfAbstAna = static_cast<TIntfInfo*>(NewIntfInfo(ana));
        IntfAbstNah = static_cast<TIntfInfo*>(NewIntfInfo(nah));
        IntfAbstFern = static_cast<TIntfInfo*>(NewIntfInfo(fern));
        IntfPosition->InitBlind(pos, atSDWord, mbEing);
        IntfAbstAna->InitBlind(ana, atSDWord, mbEing);
        IntfAbstNah->InitBlind(nah, atBit, mbEing);
        IntfAbstFern->InitBlind(fern, atBit, mbEing);
    } else if (phase == iiInit) {
        IntfPosition->SetIntfName(pos);
        IntfAbstAna->SetIntfName(ana);
        IntfAbstNah->SetIntfName(nah);
        IntfAbstFern->SetIntfName(fern);
    }
}

void TElGehaenge::InitDefaults() {
    TElGetrieben::InitDefaults();
    UseForwBackwMode(FRunAntrieb1.get());
    FRunTurnable = true;
    FVisImageRec = TImageTypeRec::OfType(static_cast<TImageType0>(27), 8);
}

void TElGehaenge::Store(TZStream& s) {
    TElGetrieben::Store(s);
    for (double v : {FScalPosIst_SI_digit, FScalAbstAna_SI_digit, FSchaltNah_SI, FSchaltFern_SI, FGehaengePhiXY,
                     FPosOffset_SI, FManuStartPosition_SI})
        s.WriteReal(v);
    s.WriteInt64(ElGehaengeReserve13);
}

void TElGehaenge::Load(TZStream& s) {
    TElGetrieben::Load(s);
    if (FLoadedElemVer >= 1) {
        for (double* v : {&FScalPosIst_SI_digit, &FScalAbstAna_SI_digit, &FSchaltNah_SI, &FSchaltFern_SI,
                          &FGehaengePhiXY, &FPosOffset_SI, &FManuStartPosition_SI})
            *v = s.ReadReal();
        ElGehaengeReserve13 = s.ReadInt64();
    } else {
        // Elements of version 0 hold a different layout. Its real, vector and two double words are
        // read and dropped so that the stream stands at the right place for what follows; the
        // other settings keep the values they had before loading.
        TVect ignored{};
        (void)s.ReadReal();
        s.ReadVect(ignored);
        (void)s.ReadDWord();
        (void)s.ReadDWord();
        FPosOffset_SI = 0;
    }
    // Position_SI is divided by a scale in PlacementStep, so zero and non-finite values are
    // replaced by 0.001, which is 1 mm per digit.
    for (double* v : {&FScalPosIst_SI_digit, &FScalAbstAna_SI_digit})
        if (!std::isfinite(*v) || *v == 0) *v = 0.001;
    FVisImageRec = TImageTypeRec::OfType(static_cast<TImageType0>(27), 8);
    FEdiFixed = true;
}

void TElGehaenge::EdiDoAfterLoad() {
    TElGetrieben::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
    // The current track is not stored with the element. After loading it is taken from the father,
    // unless that is the plant's origin.
    if (FVater && FVater != Ursprung()) AktEHB = dynamic_cast<TElElektroHaengeBahn*>(FVater);
}

void TElGehaenge::RemoveAusLokalenListen(TModul* removed) {
    TElGetrieben::RemoveAusLokalenListen(removed);
    // Drops the pointer to a track that is being removed. The next Tic3 then takes the father as
    // current track again.
    if (removed == AktEHB) AktEHB = nullptr;
}

// A hanger without a track counts as being at the end, and in the next method at the start as
// well.
bool TElGehaenge::BahnEndeErreicht() const { return !AktEHB || AktEHB->BahnEndeErreicht(Position_SI()); }
bool TElGehaenge::BahnAnfangErreicht() const { return !AktEHB || AktEHB->BahnAnfangErreicht(Position_SI()); }
bool TElGehaenge::StromSchieneAktiv() const { return AktEHB && AktEHB->StromSchiene(); }

void TElGehaenge::RaiseNoTrack() const {
    throw EMakroException("Für das Gehänge \"" + GetElName() + "\" muß eine ElektroHängeBahn als Vater gewählt werden");
}

void TElGehaenge::EdiPruefeVater(const TElStatik& newVater) const {
    if (!korvex::OfFamily<TElElektroHaengeBahn>(&newVater)) RaiseNoTrack();
}

// Takes an absolute heading but turns the body by the difference from the last one: from 1.5 to
// 1.6 it turns by 0.1. FGehaengePhiXY must therefore match the body's real rotation, so the body
// should not be turned for a heading by any other way.
void TElGehaenge::TurnTo(double phi) {
    const double delta = phi - FGehaengePhiXY;
    FGehaengePhiXY = phi;
    if (delta == 0) return;
    TMatrixx m;
    m.TurnZ(delta);
    m.Vref = GetCenter();
    // The hanger and what hangs on it; its brothers stay.
    RunTurnSelf(m);
    if (FSohn) FSohn->RunMoveTurn(m);
    SetVisChanged3D(true);
}

// Lands the hanger on the given track. The centre is measured first, the track answers with the
// nearest point, its position and heading, and the body is moved by the difference. Storing the
// position in the drive lets the next PlacementStep go on from there.
void TElGehaenge::Landen(TElElektroHaengeBahn& track) {
    const TVect m{FAbsPos.kx + FSize.kx / 2, FAbsPos.ky + FSize.ky / 2, FAbsPos.kz + FSize.kz / 2};
    AktEHB = &track;
    TVect point{};
    double pos = 0, phi = 0;
    track.DoAfterGehaengeChangeVater(m, point, pos, phi);
    RunMoveRelativOhneBrueder(VectMinus(point, m));
    TurnTo(phi);
    SetPosition_SI(pos);
    SetSimChanged(true);
}

// Advances the position by s_my_tic, then sets the body to the matching point and heading. AktEHB
// is used unchecked, so callers must make sure that it is set. Because the place is computed from
// the position each time, rounding errors of single moves do not add up.
void TElGehaenge::PlacementStep() {
    const TVect m{FAbsPos.kx + FSize.kx / 2, FAbsPos.ky + FSize.ky / 2, FAbsPos.kz + FSize.kz / 2};
    SetPosition_SI(Position_SI() + korvex::MyToSi(s_my_tic));
    const TVect p = AktEHB->PositionFunc(Position_SI());
    const double h = AktEHB->EHB_Phi_SI(Position_SI());
    if (h != FGehaengePhiXY) TurnTo(h);
    RunMoveRelativOhneBrueder(VectMinus(p, m));
    if (IntfPosition && IntfPosition->Used() && FScalPosIst_SI_digit != 0) {
        // Converts metres into digits: 1.234 m at 0.001 m per digit gives 1234. Integer signals
        // get the rounded value, real signals the exact quotient, and other signal types are not
        // written.
        const double v = Position_SI() / FScalPosIst_SI_digit;
        switch (IntfPosition->AmorphType()) {
            case atSWord:
            case atSDWord: IntfPosition->SetValueAsReal(std::nearbyint(v)); break;
            case atSingle:
            case atReal: IntfPosition->SetValueAsReal(v); break;
            default: break;
        }
    }
}

bool TElGehaenge::PlaceAtPosition(bool report, double x) {
    if (!AktEHB || AktEHB == static_cast<TElStatik*>(Ursprung())) return false;
    // Both limits belong to the track. A NaN fails the comparisons and is refused like a position
    // off the track.
    if (x >= AktEHB->FStartPosition_SI && x <= AktEHB->EndePosition_SI()) {
        SetPosition_SI(x);
        const int32_t keep = s_my_tic;
        // PlacementStep adds s_my_tic to the position. It is set to 0 for this call so that the
        // hanger lands exactly on x, and restored afterwards for the running scan.
        s_my_tic = 0;
        PlacementStep();
        s_my_tic = keep;
        return true;
    }
    if (report) ErrorBox(korvex::FormatText("#110718_0624\r\nStartposition %f m nicht auf aktueller EHB gefunden.", {x}));
    return false;
}

void TElGehaenge::GoToPosition(double x) {
    if (!AktEHB) AktEHB = korvex::OfFamily<TElElektroHaengeBahn>(FVater);
    PlaceAtPosition(true, x);
    SetSimChanged(true);
    VisZQInvalidate();
}

void TElGehaenge::EdiJumpToFather() {
    if (auto* t = korvex::OfFamily<TElElektroHaengeBahn>(FVater)) {
        AktEHB = t;
        GoToPosition(t->FStartPosition_SI);
    }
}

// One simulation step: find the track, run the script, compute the travel, change track if an end
// is reached, then place the hanger. The script runs before the speed is read, so its commands
// take effect in the same step.
void TElGehaenge::Tic3() {
    auto* parent = korvex::OfFamily<TElElektroHaengeBahn>(FVater);
    if (!parent) RaiseNoTrack();
    if (!AktEHB) AktEHB = parent;
    if (!ScriptIsRun) RunScript();
    TAntr* a = RunAntrieb();
    s_my_tic = 0;
    // Without power on the rail or a suitable drive the travel stays 0, and PlacementStep merely
    // holds the hanger in place. With power, 0.5 m/s over a scan of 0.01 s gives 5000 µm.
    if (a && a->AntriebTyp() == atIntLinSpeed && StromSchieneAktiv())
        s_my_tic = Round32(korvex::SiToMy(a->GetCalcSpeed_SI_s() * SimGlobals().ScanTimeSeconds()));
    TElElektroHaengeBahn* next = nullptr;
    bool change = false;
    // Looks at the position before this step's travel is added. Only the end in the direction of
    // travel counts, so a hanger standing at the end can still drive back.
    if (s_my_tic > 0 && BahnEndeErreicht()) {
        next = AktEHB->NearestStartPoint();
        change = true;
    } else if (s_my_tic < 0 && BahnAnfangErreicht()) {
        next = AktEHB->NearestEndPoint();
        change = true;
    }
    if (change) {
        if (!next || next == AktEHB) {
            // With no other track to go to, the hanger stops at the end instead of running off
            // along the extended line.
            s_my_tic = 0;
        } else {
            // The landing projects the centre onto the new track and so keeps the overshoot.
            RunChangeVater(next);
            AktEHB = next;
        }
    }
    if (AktEHB) PlacementStep();
}

// Checks whether another hanger stands at either of two points ahead of this one and reports it as
// the near and far signals. The test uses space and not the track, so hangers on neighbouring
// tracks count too.
void TElGehaenge::Tic6() {
    if (!FRunTurnable) return;
    const TVect c1 = KubeGetE(1, 1, 1), c2 = KubeGetE(1, -1, -1);
    // The average of two opposite corners of the +x face is the middle of that face, seen from the
    // centre. It gives both the direction of the check and the point from which the distances
    // count.
    const TRealVect a{(c1.kx + c2.kx) / 2.0, (c1.ky + c2.ky) / 2.0, (c1.kz + c2.kz) / 2.0};
    double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    // A body without extent has no direction. Dividing by 1 then leaves e at zero, so both points
    // fall on the centre.
    if (!(l > 0)) l = 1;
    const TRealVect e{a.x / l, a.y / l, a.z / l};
    auto point = [&](double dist_SI) {
        // The distance counts from the front face. For a body 0.4 m long and a distance of 0.3 m,
        // the point lies 0.2 + 0.3 = 0.5 m ahead of the centre.
        const double d = korvex::SiToMy(dist_SI);
        return TVect{Round32(FCenter.kx + a.x + e.x * d), Round32(FCenter.ky + a.y + e.y * d),
                     Round32(FCenter.kz + a.z + e.z * d)};
    };
    const TVect nearP = point(FSchaltNah_SI), farP = point(FSchaltFern_SI);
    bool nah = false, fern = false;
    for (TEl* e2 : PlantLists().AlleElemente) {
        auto* g = korvex::OfFamily<TElGehaenge>(e2);
        if (!g || g == this || g->FModulIsUnTot) continue;
        nah = nah || g->InsideTurned(nearP);
        fern = fern || g->InsideTurned(farP);
    }
    if (IntfAbstNah && IntfAbstNah->Used()) IntfAbstNah->SX(nah);
    if (IntfAbstFern && IntfAbstFern->Used()) IntfAbstFern->SX(fern);
}

void TElGehaenge::SetScalPosIst_SI_digit(double v) {
    // The scale is a divisor in PlacementStep, so zero, negative and non-finite entries are
    // ignored and the old value stays.
    if (!std::isfinite(v) || v <= 0) return;
    SetWithUnDo(*this, FScalPosIst_SI_digit, v, KORVEX_UNDO_SETTER(TElGehaenge, SetScalPosIst_SI_digit));
}
void TElGehaenge::SetPosOffset_SI(double v) {
    if (std::isfinite(v)) SetWithUnDo(*this, FPosOffset_SI, v, KORVEX_UNDO_SETTER(TElGehaenge, SetPosOffset_SI));
}
void TElGehaenge::SetScalAbstAna_SI_digit(double v) {
    if (!std::isfinite(v) || v <= 0) return;
    SetWithUnDo(*this, FScalAbstAna_SI_digit, v, KORVEX_UNDO_SETTER(TElGehaenge, SetScalAbstAna_SI_digit));
}
void TElGehaenge::SetSchaltNah_SI(double v) {
    if (std::isfinite(v)) SetWithUnDo(*this, FSchaltNah_SI, v, KORVEX_UNDO_SETTER(TElGehaenge, SetSchaltNah_SI));
}
void TElGehaenge::SetSchaltFern_SI(double v) {
    if (std::isfinite(v)) SetWithUnDo(*this, FSchaltFern_SI, v, KORVEX_UNDO_SETTER(TElGehaenge, SetSchaltFern_SI));
}
void TElGehaenge::SetManuStartPosition_SI(double v) {
    if (std::isfinite(v))
        SetWithUnDo(*this, FManuStartPosition_SI, v, KORVEX_UNDO_SETTER(TElGehaenge, SetManuStartPosition_SI));
}

namespace {
const std::array<TAntrDeklaName, 5>& GehaengeNames() {
    // Each number in this table needs its case in EdiElemNumGetMethod or EdiElemNumSetMethod,
    // otherwise the request falls through to the base class.
    static const std::array<TAntrDeklaName, 5> names{{
        {korvex::kw::RailForward, pnRailVor, ptBit, u_bool, rwR},
        {korvex::kw::RailBackward, pnRailZur, ptBit, u_bool, rwR},
        {korvex::kw::ProtectionSwitch, pnRailQ, ptBit, u_bool, rwW},
        {korvex::kw::StartPos, pnRailStartPos, ptReal, u_m, rwRW},
        {korvex::kw::StartPosAct, pnRailActSP, ptBit, u_bool, rwW},
    }};
    return names;
}
}  // namespace

bool TElGehaenge::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    // The hanger's own names are tried first; the base class is asked only if none of them
    // matches.
    return korvex::MatchDeklaNamesIn(*this, GehaengeNames(), nameUpper, rec, list) ||
           TElGetrieben::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElGehaenge::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    auto bit = [](bool b) { return b ? 1u : 0u; };
    switch (num) {
        // The returned functions read AktEHB when they are called, not when they are made, so they
        // follow the hanger from track to track. They hold a plain pointer to the hanger and must
        // not be called after it is gone. Without a track the bit reads 0.
        case pnRailVor: return [this, bit](uint32_t& v) { v = bit(AktEHB && AktEHB->StromSchieneVor()); };
        case pnRailZur: return [this, bit](uint32_t& v) { v = bit(AktEHB && AktEHB->StromSchieneZur()); };
        case pnRailQ: return [this, bit](uint32_t& v) { v = bit(AktEHB && AktEHB->GetStromSchieneQ()); };
        case pnRailStartPos:
            return [this](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(FManuStartPosition_SI)); };
        case pnRailActSP: return [this, bit](uint32_t& v) { v = bit(FInternalSetStart); };
        default: return TElGetrieben::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElGehaenge::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnRailQ:
            return [this](uint32_t& v) {
                if (AktEHB) AktEHB->SetStromSchieneQ(v != 0);
            };
        case pnRailStartPos:
            return [this](uint32_t& v) {
                FManuStartPosition_SI = korvex::CellFloat(v);
                // Writing the start position also moves the hanger there at once. Reporting is
                // off, so a position outside the current track is stored but leaves the hanger
                // where it is and opens no message box.
                PlaceAtPosition(false, FManuStartPosition_SI);
            };
        case pnRailActSP:
            return [this](uint32_t& v) {
                FInternalSetStart = v != 0;
                // Every write of a nonzero value places the hanger again, even if the flag was
                // already set; writing 0 only clears the flag.
                if (FInternalSetStart) PlaceAtPosition(false, FManuStartPosition_SI);
            };
        default: return TElGetrieben::EdiElemNumSetMethod(num, subNr);
    }
}
