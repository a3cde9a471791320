/*
 * Moves the products on a conveyor belt. The tick turns the drive's speed or position step into a
 * whole-number move, lays it along the belt's direction and keeps it for the scan; products then
 * get it through GiveBewegung or from the answer that FileCarrierAnswer fills in, so the tick has
 * to come first. The direction is one unit step along one axis, which lets the move be multiplied
 * by it without changing its length. Drive, blocking flags and the rest of earlier moves are
 * shared state of the driven element. The remaining code stores the belt, keeps it in the carrier
 * lists and gives access to position, speed and direction.
 */
#include "elements/material/ElFBand.h"

#include <cmath>
#include <cstddef>
#include <typeinfo>

#include "core/MakroExceptionBase.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "drives/AntrBase.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfoList.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {
int32_t RoundEven(double v) { return korvex::RoundEvenInt32(v); }
}  // namespace

// The line a product standing on the belt asks and the belt's tick reads (see EckBeweger).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
TElFBand::TElFBand() {
    // A check at compile time, with no work at run time. Offsets are cut into blocks of 64 bytes,
    // so 128 and 130 both lie in block 2. EckBeweger must begin a block, and the end of FEckRVect
    // and FFallAusrichten must lie in that same block; a field inserted among them can stop the
    // build here.
    constexpr auto line = [](std::size_t offset) { return offset / 64; };
    static_assert(offsetof(TElFBand, EckBeweger) % 64 == 0 &&
                  line(offsetof(TElFBand, FEckRVect) + sizeof(TVect) - 1) == line(offsetof(TElFBand, EckBeweger)) &&
                  line(offsetof(TElFBand, FFallAusrichten)) == line(offsetof(TElFBand, EckBeweger)));
}
#pragma GCC diagnostic pop
TElFBand::~TElFBand() = default;

void TElFBand::JoinGlobalLists() {
    TElGetrieben::JoinGlobalLists();
    UpdateCarrierLists();
}

// A belt enters or leaves both lists together. The lists do not follow Carries() by themselves, so
// this has to run again when its answer changes. Group dummies are left alone.
void TElFBand::UpdateCarrierLists() {
    if (GroupDummy) return;
    TSimGlobals& sg = SimGlobals();
    if (Carries()) {
        AddToList(sg.PlattformListe);
        AddToList(sg.BewegungGeberListe);
    } else {
        RemoveFromList(sg.PlattformListe);
        RemoveFromList(sg.BewegungGeberListe);
    }
}

void TElFBand::KorrBandSizeZ() {
    if (FRunTurnable) return;
    // The least height is 1.25 times the platform thickness: a thickness of 100 raises a belt of
    // 80 to 125, while one of 200 stays as it is.
    const int32_t minZ = RoundEven(1.25 * SimGlobals().PlattFormDicke);
    if (FSize.kz < minZ) FSize.kz = minZ;
}

// Gives nullptr without a drive, or when AsAntr yields none, so callers have to test the result.
TAntr* TElFBand::RunAntrieb() const { return FRunAntrieb1 ? FRunAntrieb1->AsAntr() : nullptr; }

bool TElFBand::AntrOk(const TAntriebClassInfo& cls) {
    // These are the two types SurfaceMove has a branch for; a belt with another type would make
    // its tick throw.
    return cls.AntriebTyp == atIntLinSpeed || cls.AntriebTyp == atSinLinMove;
}

void TElFBand::EdiDoAfterLoad() {
    TElGetrieben::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// ---- stream ----

const korvex::TFieldList<TElFBand>& TElFBand::Fields() {
    using F = korvex::TFieldList<TElFBand>;
    // The six bits share the flag byte declared just before them. Their numbers are part of the
    // file format, so a number must not pass to another field.
    static const F list{
        F::Of(&TElFBand::FEckRVect, "EckRVect").Default({1, 0, 0}),
        F::Flags<uint8_t>().Since('R'),
        F::Bit(0, &TElFBand::FFFlug, "Flug").Caption("Weiterfliegen nach Verlassen").Default(false),
        F::Bit(1, &TElFBand::FFFlugDyn),
        F::Bit(2, &TElFBand::FFFlugPlatte),
        F::Bit(3, &TElFBand::FFSchnellerFall, "SchnellerFall").Caption("Schneller Fall nach Verlassen").Default(false),
        F::Bit(4, &TElFBand::FFStark, "Stark").Caption("Schiebend"),
        F::Bit(5, &TElFBand::FFallAusrichten, "FallAusrichten").Caption("Dabei ausrichten"),
        F::Reserve(&TElFBand::ElFBandReserveW1).Since('R'),
        F::Reserve(&TElFBand::ElFBandReserve2).Since('R'),
        F::Older('R',
                 [](TElFBand& b, TZStream& s) {
                     // 'E' is 69, so versions 69 to 81 hold the long block and older ones a single
                     // colour. The values not kept are read only to move the stream on, and the
                     // stored colour gives way to 255 in both branches.
                     if (StreamFileVersion >= 'E') {
                         (void)s.ReadInteger();
                         (void)s.ReadInteger();
                         (void)s.ReadColor();
                         b.FVisActiveColor = 255;
                         (void)s.ReadByte();
                         b.ElFBandOpts = s.ReadByte();
                         b.ElFBandReserveW1 = s.ReadWord();
                         b.ElFBandReserve2 = s.ReadDWord();
                     } else {
                         (void)s.ReadColor();
                         b.FVisActiveColor = 255;
                     }
                 }),
        // A direction must be one unit step along one axis: anything else would move
        // products by a multiple of the belt's move.
        F::AfterLoad([](TElFBand& b) {
            const TVect& v = b.FEckRVect;
            if (!b.DirectionOk(v))
                throw korvex::EStreamCorrupt("Datei ist beschädigt: Richtung (" + std::to_string(v.kx) + ", " +
                                             std::to_string(v.ky) + ", " + std::to_string(v.kz) + ") von '" +
                                             b.GetElName() + "'");
        }),
        F::AfterDefaults([](TElFBand& b) {
            b.KorrBandSizeZ();
            b.FVisColor = 0xFF0000;
            b.FVisActiveColor = 0x0000FF;
        }),
    };
    return list;
}

bool TElFBand::DirectionOk(const TVect& v) const {
    // In 64 bits: the absolute value of the smallest Int32 does not fit in one.
    return std::abs(int64_t{v.kx}) + std::abs(int64_t{v.ky}) + std::abs(int64_t{v.kz}) == 1;
}

// ---- the scan ----

int32_t korvex::SurfaceMove(TElGetrieben& el, const char* wrongDrive) {
    // The move is left in RNextMove_my and also returned; without a drive it is 0. A drive of
    // neither handled type throws with the caller's text.
    TAntr* antr = el.FRunAntrieb1 ? el.FRunAntrieb1->AsAntr() : nullptr;
    if (!antr) {
        el.RNextMove_my = 0;
    } else if (antr->AntriebTyp() == atIntLinSpeed) {
        const double v = antr->GetCalcSpeed_SI_s();
        if (el.FBlock) {
            el.RNextMove_my = 0;
            el.DropMoveRest();
        } else {
            // 0.01 s at 0.5 m/s make a move of 0.005 m. TakeMove_my gives whole units, and
            // DropMoveRest clears the held-back fraction so that a blocked surface does not start
            // later with a leftover.
            int32_t m = el.TakeMove_my(korvex::SiToMy(SimGlobals().ScanTimeSeconds() * v));
            // Each flag stops one sense of travel only: with FBlockVor set, the surface can still
            // run backwards.
            if ((el.FBlockVor && m > 0) || (el.FBlockZur && m < 0)) {
                m = 0;
                el.DropMoveRest();
            }
            el.RNextMove_my = m;
        }
        // Compared even while the surface is blocked: OldSpeed_SI_s holds the drive's speed, and
        // the speed peeks report that, not the surface's real movement.
        if (el.OldSpeed_SI_s != v) {
            el.SetSimChanged(true);
            el.OldSpeed_SI_s = v;
        }
        // Adds the whole-unit move really made, so the position stands still while the surface is
        // blocked, whatever the drive's speed.
        antr->FPosition.Ist_SI += korvex::MyToSi(el.RNextMove_my);
    } else if (antr->AntriebTyp() == atSinLinMove) {
        double step = antr->Servo_SI(antr->FPosition.Ist_SI);
        if (el.FBlock || (el.FBlockVor && step > 0) || (el.FBlockZur && step < 0)) {
            // In this branch the position is written only to take a blocked step back: with a step
            // of 0.1 m, a position of 2.1 m returns to 2.0 m. Without this the drive would run on
            // ahead of the surface.
            antr->FPosition.Ist_SI -= step;
            step = 0;
            el.DropMoveRest();
        }
        // The drive keeps its exact position: the surface follows it without a rounding drift.
        el.RNextMove_my = el.TakeMove_my(korvex::SiToMy(step));
        if (el.OldSpeed_SI_s != antr->FSpeed.Ist_SI_s) el.SetSimChanged(true);
        el.OldSpeed_SI_s = antr->FSpeed.Ist_SI_s;
    } else {
        throw EMakroException(wrongDrive);
    }
    return el.RNextMove_my;
}

void TElFBand::Tic3() {
    // The order matters: the script runs before the drive is evaluated, SurfaceMove sets
    // RNextMove_my, and the lines after it build on that value.
    if (!ScriptIsRun) RunScript();
    korvex::SurfaceMove(*this, "#080901_0819 Förderband mit falschem Antriebs-Typ");
    // With the direction (0, -1, 0) and a move of 500 this gives (0, -500, 0).
    SetSurfaceMove({RoundEven(double(FEckRVect.kx) * RNextMove_my), RoundEven(double(FEckRVect.ky) * RNextMove_my),
                    RoundEven(double(FEckRVect.kz) * RNextMove_my)});
    // The belt's own flag first: its line is read anyway, the run flag's only for a strong belt.
    if (FFStark && FRunNoGlide) {
        // The sign comes from the move, not from the direction: a belt along (1, 0, 0) with a move
        // of -500 gives ngmXm. The z part is not asked, so a purely vertical move gives ngmStop,
        // as standing still does.
        const TVect& n = SurfaceMoveOfScan();
        FNoGlideMoved = n.kx > 0   ? ngmXp
                        : n.kx < 0 ? ngmXm
                        : n.ky > 0 ? ngmYp
                        : n.ky < 0 ? ngmYm
                                   : ngmStop;
    } else {
        FNoGlideMoved = ngmNone;
    }
}

void TElFBand::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    TElAmorphAdr::ScanMemory(t, out);
    // A product standing on the belt asks its mover link and flags.
    if (t == Tn4) out.push_back(&EckBeweger);
    // For Tn3 the addresses follow what Tic3 reads; FRunNoGlide is listed under the same FFStark
    // condition under which Tic3 asks it.
    if (t != Tn3) return;
    // The run flags only for a strong belt; the mover link with the flags and the direction.
    DriveScanMemory(out);
    if (FFStark) out.push_back(&FRunNoGlide);
    out.push_back(&EckBeweger);
    out.push_back(&FEckRVect);
}

void TElFBand::GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                            int32_t& fy, int32_t& fz, TEl*) {
    // A belt that does not carry returns with all the caller's values untouched.
    if (!Carries()) return;
    TVect move = SurfaceMoveOfScan();
    // A surface move of 500 along x and a LastMove of 200 along z together carry the product by
    // (500, 0, 200).
    VectAdd(move, LastMove);
    korvex::CarryOnBox(*this, move, cx, cy, cz, vx, vy, vz, fx, fy, fz);
}

bool TElFBand::FileCarrierAnswer(korvex::TCarrierAnswer& a) const {
    // The answer holds what GiveBewegung, TEl::RunAreYouMyPlattform, EckBewegerFunc,
    // GetNoGlideMoved and GetSchnellenWerfer of this class give; a derived kind overrides
    // some of them. The platform test asks the box of the last scan: only a belt whose box
    // is that box (it did not move since tick 1) is answered from one box.
    if (typeid(*this) != typeid(TElFBand) || FModulIsUnTot || GiveBewegungRand() != 0) return false;
    const TVect dia = DiaEckeFunc();
    if (FOldPos != FAbsPos || FOldDiaEcke != dia) return false;
    // All tests lie before this first write, so a refused answer leaves the caller's record
    // unchanged.
    a.Mover = &EckBeweger;
    a.El = const_cast<TElFBand*>(this);
    a.X0 = FAbsPos.kx;
    a.Y0 = FAbsPos.ky;
    a.X1 = dia.kx;
    a.Y1 = dia.ky;
    a.Z0 = FAbsPos.kz;
    a.Top = dia.kz;
    a.Move = SurfaceMoveOfScan();
    // Has to be the same sum as in GiveBewegung, or a product would be carried differently
    // depending on which way it asks.
    VectAdd(a.Move, LastMove);
    a.NoGlide = FNoGlideMoved;
    a.Aligns = FFallAusrichten;
    return true;
}

void TElFBand::MoveHotspotRelativ(const TVect& v) {
    // While the plant runs or pauses the hot spot stays.
    if (SimGlobals().Status() == ::Stop) TElGetrieben::MoveHotspotRelativ(v);
}

void TElFBand::EdiFlip(const TMatrixx& flip) {
    TElGetrieben::EdiFlip(flip);
    // A flip in x turns (1, 0, 0) into (-1, 0, 0). The matrix has to map axes onto axes, because
    // loading refuses a direction that is not one unit step.
    const TVect d = flip.Mul(FEckRVect);
    korvex::SetField(*this, &TElFBand::FEckRVect, d);
}

void TElFBand::GetAusrichtung(TVect& kante, TVect& richt) const {
    richt = FEckRVect;
    // The edge is the corner on the side the direction points to: FAbsPos for (0, -1, 0), the
    // diagonal corner for (1, 0, 0). For a direction along z neither branch applies and kante
    // keeps the caller's value.
    if (FEckRVect.kx < 0 || (FEckRVect.kx == 0 && FEckRVect.ky < 0))
        kante = FAbsPos;
    else if (FEckRVect.kx > 0 || FEckRVect.ky > 0)
        kante = DiaEckeFunc();
}

double TElFBand::EdiMonitorAktPosition_SI() const {
    const TAntr* a = RunAntrieb();
    return a ? a->FPosition.Ist_SI : 0.0;
}

void TElFBand::SetPositionToS_mm(double mm) {
    if (TAntr* a = RunAntrieb()) a->FPosition.Ist_SI = korvex::MmToSi(mm);
}

uint32_t TElFBand::GetVisColor3D() const {
    const TAntr* a = RunAntrieb();
    // Asks the drive's speed, not the surface move, so a blocked belt whose drive still runs shows
    // the active colour.
    return a && a->FSpeed.Ist_SI_s != 0 ? FVisActiveColor : FVisColor;
}

// ---- properties ----

void TElFBand::SetDirection_III(int32_t v) {
    // Seen with x to the right and y up, the codes go clockwise in quarter turns from +y. Any
    // other code leaves the direction as it is.
    switch (v) {
        case 0: FEckRVect = {0, 1, 0}; break;
        case 2: FEckRVect = {1, 0, 0}; break;
        case 4: FEckRVect = {0, -1, 0}; break;
        case 6: FEckRVect = {-1, 0, 0}; break;
        default: break;
    }
}

// ---- peeks and pokes ----

void TElFBand::PokeBandPosW(uint32_t& v) {
    // The low 16 bits count as unsigned millimetres: 1500 sets 1.5 m, and 65535 is the largest
    // position this form can carry.
    SetPositionToS_mm(static_cast<uint16_t>(v));
}

void TElFBand::PeekSpeedBewegerW(uint32_t& v) {
    // In steps of 0.1 mm/s, 0.5 m/s gives 5000 and -0.5 m/s the bit pattern 60536. The clamp keeps
    // a fast belt from changing sign: 4 m/s would be 40000 and is held at 32767.
    const int32_t r = RoundEven(OldSpeed_SI_s * 10000);
    v = static_cast<uint16_t>(static_cast<int16_t>(std::clamp<int32_t>(r, INT16_MIN, INT16_MAX)));
}

void TElFBand::PeekSpeedBewegerD(uint32_t& v) { v = static_cast<uint32_t>(RoundEven(OldSpeed_SI_s * 10000)); }

void TElFBand::PeekSpeedBewegerS(uint32_t& v) { v = korvex::FloatCell(static_cast<float>(korvex::SiToMm(OldSpeed_SI_s))); }

std::unique_ptr<TPokeList> TElFBand::PokeProcList() {
    auto list = TElGetrieben::PokeProcList();
    list->Add("Position", [this](uint32_t& v) { PokeBandPosW(v); }, pnServoPosWord, ptWord);
    return list;
}

std::unique_ptr<TPokeList> TElFBand::PeekProcList() {
    auto list = TElGetrieben::PeekProcList();
    list->Add("Speed-INT [0.1 mm/s]", [this](uint32_t& v) { PeekSpeedBewegerW(v); }, pnSpeedW, ptWord);
    list->Add("Speed-DINT [0.1 mm/s]", [this](uint32_t& v) { PeekSpeedBewegerD(v); }, pnSpeedDW, ptDWord);
    return list;
}

namespace {
const TAntrDeklaName FBandNames[] = {
    {korvex::kw::Runs, pnLaeuftBit, ptBit, u_bool, rwR},
    {korvex::kw::CurrentSpeed, pnSpeedIstS, ptReal, u_mm_s, rwR},
    {korvex::kw::Direction, pnDirection, ptInt, u_None, rwW},
    {korvex::kw::Position, pnFBandPosS, ptReal, u_mm, rwRW},
};
}  // namespace

bool TElFBand::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, FBandNames, nameUpper, rec, list) ||
           TElGetrieben::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElFBand::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnSpeedIstS: return [this](uint32_t& v) { PeekSpeedBewegerS(v); };
        case pnSpeedW: return [this](uint32_t& v) { PeekSpeedBewegerW(v); };
        case pnSpeedDW: return [this](uint32_t& v) { PeekSpeedBewegerD(v); };
        case pnFBandPosS:
            return [this](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(korvex::SiToMm(EdiMonitorAktPosition_SI()))); };
        // The direction is declared write-only, and this 0 says nothing about the belt, although 0
        // is also the code for +y.
        case pnDirection: return [](uint32_t& v) { v = 0; };
        case pnLaeuftBit: return [this](uint32_t& v) { v = PeekLaeuftB() ? 1 : 0; };
        default: return TElGetrieben::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElFBand::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnServoPosWord: return [this](uint32_t& v) { PokeBandPosW(v); };
        case pnFBandPosS:
            return [this](uint32_t& v) {
                // The float form also takes fractions and negative positions, which the word form
                // cannot carry.
                SetPositionToS_mm(korvex::CellFloat(v));
            };
        // Only the low 16 bits count, read as signed: 0xFFFF becomes -1, which is no direction
        // code and changes nothing.
        case pnDirection: return [this](uint32_t& v) { SetDirection_III(static_cast<int16_t>(v)); };
        default: return TElGetrieben::EdiElemNumSetMethod(num, subNr);
    }
}
