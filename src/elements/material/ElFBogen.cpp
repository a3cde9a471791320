/*
 * Curved belts turn the products about one corner of their box. Tic3 divides the way of the drive
 * by PhiConst to get the angle Phi, BogenTurn makes the matrix about FTurnPoint from it, and
 * GiveBogenBewegung applies that to the centre of a product. FTurnPoint follows from the box and
 * FBogenRichtung, PhiConst from the size and FFRevers, so whatever changes one of these must
 * refresh the value that hangs on it. The quarter and the 45-degree bow add their own rules for
 * flipping, resizing and the area they cover.
 */
#include "elements/material/ElFBogen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "core/MakroExceptionBase.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "drives/Antr.h"
#include "drives/AntriebClassList.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElFBand.h"
#include "elements/signal/SensorLists.h"
#include "signals/IntfInfoList.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

namespace {
constexpr const char* UnknownDirection = "#140826_0336Fehler: unbekannte Bogen-Richtung";
constexpr double Sqrt2 = 1.4142135623730950;

// Both range tests rest on the order of the enumerators: the four quarter directions and the eight
// 45-degree ones must each stay in one unbroken run.
bool Is90(TFBDirection d) { return d >= fdBog00 && d <= fdBog01; }
bool Is45(TFBDirection d) { return d >= fdBow000 && d <= fdBow315; }
// The 45-degree directions whose box is at least as long in y as in x.
bool LongInY(TFBDirection d) { return d == fdBow045 || d == fdBow090 || d == fdBow225 || d == fdBow270; }
}  // namespace

// ---- base --------------------------------------------------------------------------------------

void TElFBogenX::JoinGlobalLists() {
    TElGetrieben::JoinGlobalLists();
    // A group dummy is not entered, so no product finds it as a platform or bow through these
    // lists.
    if (GroupDummy) return;
    AddToList(SimGlobals().PlattformListe);
    AddToList(SimGlobals().BogenListe);
}

bool TElFBogenX::AntrOk(const TAntriebClassInfo& cls) { return TElFBand::AntrOk(cls); }

namespace {
void ReadBogenRichtung(TElFBogenX& b, TZStream& s) {
    const uint8_t d = s.ReadByte();
    // Checked before the cast, so that a damaged file cannot put a value beyond the last direction
    // into the field.
    if (d > fdBow315) throw korvex::EStreamCorrupt("Datei ist beschädigt: Bogen-Richtung " + std::to_string(d));
    b.FBogenRichtung = static_cast<TFBDirection>(d);
}

// The direction and the reserves, as every file from 'E' on ends the record.
void ReadBogenTail(TElFBogenX& b, TZStream& s) {
    // The same order as the fields stored from 'S' on; reading them in another order would shift
    // all that follows.
    ReadBogenRichtung(b, s);
    for (TVect* r : {&b.ElBogenV1Res, &b.ElBogenV2Res, &b.ElBogenV3Res, &b.ElBogenV4Res}) s.ReadVect(*r);
    b.ElBogenReserve1 = s.ReadDWord();
    b.ElBogenReserveW = s.ReadWord();
    b.ElBogenReserveB = s.ReadByte();
}

// Files before 'S': the old colour and option fields before the turn point, the options in one word.
void ReadBogenBeforeS(TElFBogenX& b, TZStream& s) {
    // The version is a letter compared by its code. There are three layouts: 'R', 'E' up to 'Q',
    // and before 'E'. 'R' has to be asked first because it also passes the test for 'E'. Fields no
    // longer used are still read, or the turn point would be taken from the wrong place in the
    // stream.
    const int32_t v = StreamFileVersion;
    TVect ignored{};
    s.ReadVect(ignored);
    if (v == 'R') {
        (void)s.ReadByte();
        (void)s.ReadWord();
        (void)s.ReadDWord();
    } else if (v >= 'E') {
        (void)s.ReadDWord();
        (void)s.ReadDWord();
        (void)s.ReadColor();
        b.FVisActiveColor = 255;
        (void)s.ReadByte();
        (void)s.ReadByte();
        (void)s.ReadWord();
        (void)s.ReadDWord();
    } else {
        (void)s.ReadColor();
    }
    s.ReadVect(b.FTurnPoint);
    b.FOptions = s.ReadWord();
    // The same two bits as in the field list. A file before 'E' has no tail and thus no direction;
    // the quarter bow then finds it from the turn point in its AfterLoad if the field holds no
    // quarter direction.
    b.FFRevers = b.FOptions & 1u;
    b.FDrehWandeln = b.FOptions & 2u;
    if (v >= 'E') ReadBogenTail(b, s);
}
}  // namespace

const korvex::TFieldList<TElFBogenX>& TElFBogenX::Fields() {
    using F = korvex::TFieldList<TElFBogenX>;
    // The order of the entries is the order in the stream. A change of Revers goes through
    // RefreshPhiConst because the sense of turning is held in the sign of PhiConst.
    static const F list{
        F::Of(&TElFBogenX::FTurnPoint).Since('S'),
        F::Flags<uint16_t>().Since('S'),
        F::Bit(0, &TElFBogenX::FFRevers, "Revers").Caption("&Rev.").Changed(&TElFBogenX::RefreshPhiConst),
        F::Bit(1, &TElFBogenX::FDrehWandeln, "DrehWandeln").Caption("Automatisch nach drehbar wandeln").Default(true),
        F::Step([](TElFBogenX& b, TZStream& s) { s.WriteOrdinalOf(b.FBogenRichtung); }, &ReadBogenRichtung).Since('S'),
        F::Reserve(&TElFBogenX::ElBogenV1Res).Since('S'),
        F::Reserve(&TElFBogenX::ElBogenV2Res).Since('S'),
        F::Reserve(&TElFBogenX::ElBogenV3Res).Since('S'),
        F::Reserve(&TElFBogenX::ElBogenV4Res).Since('S'),
        F::Reserve(&TElFBogenX::ElBogenReserve1).Since('S'),
        F::Reserve(&TElFBogenX::ElBogenReserveW).Since('S'),
        F::Reserve(&TElFBogenX::ElBogenReserveB).Since('S'),
        F::Older('S', &ReadBogenBeforeS),
        F::AfterDefaults([](TElFBogenX& b) {
            b.FVisActiveColor = 255;
            const int32_t minZ = korvex::RoundMy(1.25 * SimGlobals().PlattFormDicke);
            if (b.FSize.kz < minZ) b.FSize.kz = minZ;
        }),
    };
    return list;
}

void TElFBogenX::EdiDoAfterLoad() {
    TElGetrieben::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TElFBogenX::RefreshTurnPoint() {
    const TVect p = FAbsPos, s = FSize;
    // The two digits of a quarter direction tell the corner, high x first and high y second:
    // fdBog10 with the box at (0, 0) and sides of 800000 gives (800000, 0). Two neighbouring
    // 45-degree directions share a corner. The default covers fdBog00, fdBow000, fdBow045 and
    // fdNone.
    switch (FBogenRichtung) {
        case fdBog10:
        case fdBow090:
        case fdBow135: FTurnPoint = {p.kx + s.kx, p.ky, p.kz}; break;
        case fdBog11:
        case fdBow180:
        case fdBow225: FTurnPoint = {p.kx + s.kx, p.ky + s.ky, p.kz}; break;
        case fdBog01:
        case fdBow270:
        case fdBow315: FTurnPoint = {p.kx, p.ky + s.ky, p.kz}; break;
        default: FTurnPoint = p; break;
    }
}

void TElFBogenX::RefreshPhiConst() {
    // The mean side length serves as radius, with its sign for the sense of turning. With sides of
    // 800000 a way of 8000 gives 0.01 rad, reversed -0.01, so Tic3 needs no case for it.
    PhiConst = (double(FSize.kx) + FSize.ky) / 2;
    if (FFRevers) PhiConst = -PhiConst;
}

void TElFBogenX::BoxChanged() {
    TElGetrieben::BoxChanged();
    // After the base, since both values are worked out from the box as it is now.
    RefreshTurnPoint();
    RefreshPhiConst();
}

void TElFBogenX::SetAbsPos(const TVect& p) {
    TElGetrieben::SetAbsPos(p);
    RefreshTurnPoint();
}

void TElFBogenX::RunMoveRelativOhneBrueder(const TVect& v) {
    TElGetrieben::RunMoveRelativOhneBrueder(v);
    // The turn point travels along by the same vector; left behind, it would make the bow turn
    // products about its former place.
    VectAdd(FTurnPoint, v);
}

bool TElFBogenX::AreYouMyBogen(const TVect& m, const TVect& minPos) const {
    const TVect d = DiaEckeFunc();
    if (m.kx < FAbsPos.kx || m.kx > d.kx || m.ky < FAbsPos.ky || m.ky > d.ky) return false;
    // The underside of the product may lie up to PlattFormDicke above or below the top of the bow,
    // the limit included. The 64-bit difference cannot overflow.
    return std::abs(int64_t(minPos.kz) - d.kz) <= SimGlobals().PlattFormDicke;
}

void TElFBogenX::BogenTurn(TMatrixx& turn) const {
    // Sine and cosine are worked out only when the angle differs in its bits from the last one.
    // FTurnE keeps the first two rows; the third is constant for a turn about z.
    if (std::bit_cast<uint64_t>(Phi) != std::bit_cast<uint64_t>(FTurnOf)) {
        TMatrixx m;
        m.SetIdentity();
        m.TurnZ(Phi);
        std::copy(m.E, m.E + 6, FTurnE);
        FTurnOf = Phi;
    }
    std::copy(FTurnE, FTurnE + 6, turn.E);
    turn.E[6] = 0;
    turn.E[7] = 0;
    turn.E[8] = 1;
    // Set on every call and not kept with the angle, because the bow can move while Phi stays the
    // same.
    turn.Vref = {FTurnPoint.kx, FTurnPoint.ky, 0};
}

void TElFBogenX::GiveBogenBewegung(const TVect& mitteXY, TVect& move, TMatrixx& turn) const {
    BogenTurn(turn);
    // Pivot and point both lie at height 0, so the move is purely horizontal. With the pivot at
    // (0, 0), a centre at (500000, 0) and 0.01 rad it is about (-25, 5000, 0). The caller also
    // gets the turn itself, to turn the product by it.
    const TVect p{mitteXY.kx, mitteXY.ky, 0};
    const TVect t = TurnAboutPivot(turn, p);
    move = {t.kx - p.kx, t.ky - p.ky, t.kz - p.kz};
}

void TElFBogenX::Tic3() {
    // The script comes before the drive is evaluated, so what it changes there counts in this
    // scan. SurfaceMove in turn must come before Phi, which reads its result.
    if (!ScriptIsRun) RunScript();
    korvex::SurfaceMove(*this, "#080901_0819\r\nFörderband mit falschem Antriebs-Typ");
    Phi = RNextMove_my / PhiConst;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Each address stands for its 64-byte line, so the drive's lines cover PhiConst and the one of Phi
// covers the end of FTurnE. Moving a field out of its line stops the compile here.
void TElFBogenX::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    // The divisor shares the line of the drive fields, the angle the line of the turn.
    static_assert(offsetof(TElFBogenX, PhiConst) / 64 == offsetof(TElFBogenX, RNextMove_my) / 64 &&
                  offsetof(TElFBogenX, Phi) / 64 == (offsetof(TElFBogenX, FTurnE) + sizeof(FTurnE) - 1) / 64);
    TElAmorphAdr::ScanMemory(t, out);
    if (t != Tn3) return;
    DriveScanMemory(out);
    out.push_back(&Phi);
}
#pragma GCC diagnostic pop

bool TElFBogenX::RunAreYouMyPlattform(TElDynamik& owner, const TEcke& corner, bool& ownerUnTot) {
    const bool mine = TElGetrieben::RunAreYouMyPlattform(owner, corner, ownerUnTot);
    if (!mine || !FDrehWandeln || owner.FModulIsUnTot) return mine;
    // A product that may not be converted yet is told that this bow does not carry it, although
    // the base test said yes.
    if (!MayConvert(owner)) return false;
    owner.DynBaseData.DynOnlyZ = true;
    if (korvex::ConvertToDynDreh(owner)) {
        owner.MacheModulUnTot();
        ownerUnTot = true;
    }
    return mine;
}

double TElFBogenX::EdiMonitorAktPosition_SI() const {
    const auto* a = korvex::AntrOf(FRunAntrieb1.get());
    return a ? a->FPosition.Ist_SI : 0.0;
}

void TElFBogenX::SetBogenRichtung(TFBDirection d) {
    if (d == FBogenRichtung) return;
    // Recorded while the field still holds the old direction. Setting the same direction again
    // returns above and leaves no undo step.
    RecordEdit(*this, d, FBogenRichtung, KORVEX_UNDO_SETTER(TElFBogenX, SetBogenRichtung));
    FBogenRichtung = d;
    SetBogenImageType();
    RefreshTurnPoint();
    // Comes after the new direction is set, since that decides which side must be the longer one.
    KorrBogenSize();
}

void TElFBogenX::SetReversRun(bool v) {
    FFRevers = v;
    RefreshPhiConst();
}

void TElFBogenX::SetBogenImageType() {
    TImageTypeRec r = TImageTypeRec::OfType(itBogen);
    if (Is90(FBogenRichtung)) {
        r.ISubType1 = st1Bogen4;
        // The offset carries over only while the picture subtypes stand in the same order as the
        // directions. fdNone keeps the picture without subtypes; any other value throws before
        // FVisImageRec is touched.
        r.ISubType2 = static_cast<uint8_t>(st2Bog00 + (FBogenRichtung - fdBog00));
    } else if (Is45(FBogenRichtung)) {
        r.ISubType1 = st1Bogen8;
        r.ISubType2 = static_cast<uint8_t>(st2Bow000 + (FBogenRichtung - fdBow000));
    } else if (FBogenRichtung != fdNone) {
        throw EMakroException(UnknownDirection);
    }
    FVisImageRec = r;
    SetVisChanged3D(true);
}

// ---- 90 degrees --------------------------------------------------------------------------------

// The quarter bow stores nothing of its own: its direction follows from the turn point of a
// file that holds another, its turn rate and picture from the direction.
const korvex::TFieldList<TElFBogen>& TElFBogen::Fields() {
    using F = korvex::TFieldList<TElFBogen>;
    static const F list{
        F::AfterLoad([](TElFBogen& b) {
            // A stored quarter direction is kept; only another value is replaced by the one the
            // turn point shows.
            if (!Is90(b.FBogenRichtung)) b.FBogenRichtung = b.DirectionFromTurnPoint();
            b.RefreshPhiConst();
            b.SetBogenImageType();
        }),
        F::AfterDefaults([](TElFBogen& b) {
            b.FBogenRichtung = fdBog00;
            b.RefreshTurnPoint();
            b.FDrehWandeln = true;
            b.RefreshPhiConst();
            b.SetBogenImageType();
        }),
    };
    return list;
}

TFBDirection TElFBogen::DirectionFromTurnPoint() const {
    const int64_t dx = int64_t(FTurnPoint.kx) - FAbsPos.kx, dy = int64_t(FTurnPoint.ky) - FAbsPos.ky;
    // Tells in which half of the box the turn point lies; doubling the offset avoids halving an
    // odd size. An offset of (800000, 0) in a box with sides of 800000 is high in x and low in y,
    // thus fdBog10. Exactly the middle counts as high.
    const bool lowX = 2 * dx < FSize.kx, lowY = 2 * dy < FSize.ky;
    if (lowX && lowY) return fdBog00;
    if (lowX) return fdBog01;
    if (lowY) return fdBog10;
    return fdBog11;
}

void TElFBogen::EdiFlip(const TMatrixx& flip) {
    TMatrixx aboutCentre = flip;
    aboutCentre.Vref = Mitte();
    // Worked out before the base flips the element, from the old centre and the old turn point.
    // Afterwards the point is shifted by the way the centre went, the direction is read from it,
    // and RefreshTurnPoint sets it exactly onto the corner.
    const TVect tp = TurnAboutPivot(aboutCentre, FTurnPoint);
    const TVect oldCentre = Mitte();
    TElFBogenX::EdiFlip(flip);
    // The turn point keeps its place relative to the flipped element.
    FTurnPoint = {tp.kx - oldCentre.kx + Mitte().kx, tp.ky - oldCentre.ky + Mitte().ky, FAbsPos.kz};
    FBogenRichtung = DirectionFromTurnPoint();
    RefreshTurnPoint();
    // A mirroring has a negative determinant and reverses the sense of turning; a pure turn leaves
    // it.
    if (MatrixDeterminant(flip) < 0) SetReversRun(!FFRevers);
    SetBogenImageType();
}

bool TElFBogen::MayConvert(const TElDynamik& dyn) const {
    const TVect c = dyn.Mitte(), d = DiaEckeFunc();
    if (c.kx < FAbsPos.kx || c.kx > d.kx || c.ky < FAbsPos.ky || c.ky > d.ky) return false;
    // Stricter than AreYouMyBogen: a distance of exactly PlattFormDicke does not pass.
    return std::abs(int64_t(dyn.FAbsPos.kz) - d.kz) < SimGlobals().PlattFormDicke;
}

// ---- 45 degrees --------------------------------------------------------------------------------

// The 45-degree bow stores nothing of its own either.
const korvex::TFieldList<TElFBogen45>& TElFBogen45::Fields() {
    using F = korvex::TFieldList<TElFBogen45>;
    static const F list{
        F::AfterLoad([](TElFBogen45& b) {
            b.RefreshPhiConst();
            b.SetBogenImageType();
        }),
        F::AfterDefaults([](TElFBogen45& b) {
            b.RefreshPhiConst();
            // The low corner of the box, which is the turn point belonging to fdBow000 below.
            b.FTurnPoint = b.FAbsPos;
            b.FBogenRichtung = fdBow000;
            b.FDrehWandeln = true;
            b.RefreshPhiConst();
            b.SetBogenImageType();
        }),
    };
    return list;
}

bool TElFBogen45::AreYouMyBogen(const TVect& m, const TVect& minPos) const {
    if (!TElFBogenX::AreYouMyBogen(m, minPos)) return false;
    // The diagonal through the turn point splits the box between two directions. For fdBow000 a
    // centre at (300, 200) from it belongs to the bow, one at (200, 300) to fdBow045. In each such
    // pair just one of the two tests admits equality, so a centre on the diagonal has one owner.
    const int64_t dx = int64_t(m.kx) - FTurnPoint.kx, dy = int64_t(m.ky) - FTurnPoint.ky;
    switch (FBogenRichtung) {
        case fdBow000: return dy <= dx;
        case fdBow045: return dy > dx;
        case fdBow090: return -dx <= dy;
        case fdBow135: return -dx > dy;
        case fdBow180: return dy >= dx;
        case fdBow225: return dy < dx;
        case fdBow270: return -dx >= dy;
        case fdBow315: return -dx < dy;
        default: return false;
    }
}

void TElFBogen45::KorrBogenSize() {
    if (!Is45(FBogenRichtung)) return;
    const bool wrong = LongInY(FBogenRichtung) ? FSize.ky < FSize.kx : FSize.kx < FSize.ky;
    // Swaps the sides, 1000 by 707 becoming 707 by 1000 for fdBow045. It calls the base because
    // the override would work out one side anew from the other.
    if (wrong) TElFBogenX::EdiResizeAbsolute({FSize.ky, FSize.kx, FSize.kz});
}

void TElFBogen45::EdiResizeAbsolute(const TVect& s) {
    if (!Is45(FBogenRichtung)) throw EMakroException("Fehler: unbekannte Bogen-Richtung");
    TVect n = s;
    const bool yLonger = LongInY(FBogenRichtung);
    // The side that changed sets the other in the ratio of root 2, and x wins if both changed. A
    // new x of 1000000 gives y 707107 for fdBow000 and 1414214 for fdBow045.
    if (s.kx != FSize.kx)
        n.ky = korvex::RoundMy(yLonger ? s.kx * Sqrt2 : s.kx / Sqrt2);
    else if (s.ky != FSize.ky)
        n.kx = korvex::RoundMy(yLonger ? s.ky / Sqrt2 : s.ky * Sqrt2);
    TElFBogenX::EdiResizeAbsolute(n);
}

void TElFBogen45::EdiFlip(const TMatrixx& flip) {
    // The middle directions of the eight sectors, 22.5 degrees and on in steps of 45, times 10000.
    // Quarter turns and mirrorings along the axes only swap or negate the numbers, so the exact
    // comparison finds its entry: mirrored in x, (9239, 3827) becomes (-9239, 3827), which is
    // fdBow135. Without a match the direction stays.
    static constexpr int32_t bisector[8][2] = {{9239, 3827},   {3827, 9239},   {-3827, 9239}, {-9239, 3827},
                                               {-9239, -3827}, {-3827, -9239}, {3827, -9239}, {9239, -3827}};
    TElFBogenX::EdiFlip(flip);
    if (Is45(FBogenRichtung)) {
        const int32_t* b = bisector[FBogenRichtung - fdBow000];
        const int32_t x = korvex::RoundMy(flip.E[0] * b[0] + flip.E[1] * b[1]);
        const int32_t y = korvex::RoundMy(flip.E[3] * b[0] + flip.E[4] * b[1]);
        for (int i = 0; i < 8; ++i)
            if (bisector[i][0] == x && bisector[i][1] == y) FBogenRichtung = static_cast<TFBDirection>(fdBow000 + i);
    }
    if (MatrixDeterminant(flip) < 0) SetReversRun(!FFRevers);
    // Only now, as the corner depends on the direction found above.
    RefreshTurnPoint();
    SetBogenImageType();
}

// Asks with the sector test, so a centre in the other half of the box does not lead to a
// conversion.
bool TElFBogen45::MayConvert(const TElDynamik& dyn) const { return AreYouMyBogen(dyn.Mitte(), dyn.FAbsPos); }
