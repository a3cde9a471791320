/*
 * Carries products on a plate and provides a box, derived from it, that answers every product with
 * no. GivesMotion splits the two: JoinGlobalLists enters a plate in the lists of platforms and
 * motion givers and takes a box out of them. GiveBewegung turns a product point and its fall into
 * the move the plate imposes. The rest stores the fields and offers the three sizes to scripts,
 * from a name through a number to a reading or writing function.
 */
#include "elements/material/ElKasten.h"

#include "core/Units.h"
#include "core/ZStream.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/MethKeywords.h"
#include "signals/MethInfo.h"

// ---- plate ----

void TElKasten::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    if (GroupDummy) return;
    TSimGlobals& sg = SimGlobals();
    if (GivesMotion()) {
        AddToList(sg.PlattformListe);
        AddToList(sg.BewegungGeberListe);
    } else {
        RemoveFromList(sg.PlattformListe);
        RemoveFromList(sg.BewegungGeberListe);
    }
}

const korvex::TFieldList<TElKasten>& TElKasten::Fields() {
    using F = korvex::TFieldList<TElKasten>;
    // The first two entries serve records from 'R' on and the Older step all earlier ones; each
    // path must consume exactly the words its version wrote, or everything after them is read from
    // the wrong place.
    static const F list{
        F::Reserve(&TElKasten::KastReserveD2).Since('R'),
        F::Reserve(&TElKasten::KastReserveD3).Since('R'),
        // Before 'R' an unused word led the reserves (from 'E' on); such boxes have no own size.
        F::Older('R',
                 [](TElKasten& k, TZStream& s) {
                     if (StreamFileVersion > 'D') {
                         (void)s.ReadDWord();
                         k.KastReserveD2 = s.ReadDWord();
                         k.KastReserveD3 = s.ReadDWord();
                     }
                     k.FVisIsOrgGr = false;
                 }),
        // A box is at least a platform and a quarter high.
        F::AfterDefaults([](TElKasten& k) {
            // A platform thickness of 100000 gives a least height of 125000; greater heights are
            // kept.
            const int32_t minZ = korvex::RoundEvenInt32(1.25 * SimGlobals().PlattFormDicke);
            if (k.FSize.kz < minZ) k.FSize.kz = minZ;
            k.SetVisColorRun(0xC00000);
        }),
    };
    return list;
}

// The point and its fall come in through cx to cz and vz, and the imposed move and the f values go
// out through the references. A point outside a turned plate leaves all of them untouched.
void TElKasten::GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                             int32_t& fy, int32_t& fz, TEl*) {
    if (!FRunTurnable) {
        korvex::CarryOnBox(*this, LastMove, cx, cy, cz, vx, vy, vz, fx, fy, fz);
        return;
    }
    // Turned: the point with its fall so far must lie in the turned plate; it is lifted
    // onto the turned top face and follows the plate's move and turn of the scan.
    const TVect p{cx, cy, cz};
    int32_t lift = 0;
    // The sum is formed in 64 bits and capped: 2147483000 plus 1000 becomes 2147483647 instead of
    // overflowing.
    if (!InsideTurned2({cx, cy, static_cast<int32_t>(int64_t(cz) + vz > INT32_MAX ? INT32_MAX : cz + vz)}, lift))
        return;
    // A fall of -50 with a lift of 80 leaves +30, and the point is raised by that. With a lift of
    // 10 the remaining -40 is cut to a tenth, -4.
    const int32_t mz = vz + lift;
    if (mz >= 1) {
        vz = mz;
        fz = 1000;
    } else {
        vz = mz / 10;
        fz = 500;
    }
    TVect r{};
    if (RunWasTurned) {
        // The pivot is the plate's centre before its move of this scan. Turning the point about it
        // and subtracting the point leaves the share of the turn alone, to which the plate's move
        // is added below.
        const TVect c0 = VectMinus(FCenter, LastMove);
        TMatrixx t = LastTurn;
        t.Vref = c0;
        r = VectMinus(TurnAboutPivot(t, p), p);
    }
    // The sideways move replaces whatever came in. The vertical part of the turn is not added,
    // because the lift already brings the point onto the turned top face.
    vx = LastMove.kx + r.kx;
    vy = LastMove.ky + r.ky;
    fx = fy = 100;
}

namespace {
const TAntrDeklaName KastenNames[] = {
        {korvex::kw::SizeXR, pnSizeX_R, ptReal, u_mm, rwRW},
        {korvex::kw::SizeYR, pnSizeY_R, ptReal, u_mm, rwRW},
        {korvex::kw::SizeZT, pnSizeZ_T, ptReal, u_mm, rwRW},
    };
}  // namespace

std::optional<TAntrDeklaName> TElKasten::FindDeklaName(const std::string& nameUpper) {
    return korvex::FindDeklaNameIn(KastenNames, nameUpper);
}

bool TElKasten::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, KastenNames, nameUpper, rec, list) ||
           TElStatik::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElKasten::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // Sizes travel in a 32-bit cell as the bits of a float in millimetres; the setter below
    // unpacks them the same way. The numbers must match those in KastenNames.
    switch (num) {
        case pnSizeX_R: return [this](uint32_t& v) { v = korvex::FloatCell(PeekSizeX_mm()); };
        case pnSizeY_R: return [this](uint32_t& v) { v = korvex::FloatCell(PeekSizeY_mm()); };
        case pnSizeZ_T: return [this](uint32_t& v) { v = korvex::FloatCell(PeekSizeZ_mm()); };
        default: return TElStatik::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElKasten::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnSizeX_R: return [this](uint32_t& v) { PokeSizeX_R_mm(korvex::CellFloat(v)); };
        case pnSizeY_R: return [this](uint32_t& v) { PokeSizeY_R_mm(korvex::CellFloat(v)); };
        case pnSizeZ_T: return [this](uint32_t& v) { PokeSizeZ_T_mm(korvex::CellFloat(v)); };
        default: return TElStatik::EdiElemNumSetMethod(num, subNr);
    }
}

// ---- box ----

int32_t TElKastTransp::EdiElemTreeImageIndex() const {
    // The first match wins, so the order is the ranking: the active origin beats every mark, and
    // FIstUnklar beats the shape. A box with several marks shows the uppermost one here.
    if (this == ActiveOrigin()) return 11;
    if (FIstUnklar) return 33;
    if (FVisImageRec.IType != itQuad) return 8;
    if (FIstHalterung) return 23;
    if (FIstPult) return 10;
    if (FIstFundament) return 7;
    return 3;
}

const korvex::TFieldList<TElKastTransp>& TElKastTransp::Fields() {
    using F = korvex::TFieldList<TElKastTransp>;
    // The bit numbers are part of the file format; a new mark needs a free bit.
    static const F list{
        F::Flags<uint16_t>().Since('E'),
        F::Bit(0, &TElKastTransp::FIstPult, "IstPult").Caption("Pult "),
        F::Bit(1, &TElKastTransp::FIstFundament, "IstFundament").Caption("Fundament"),
        F::Bit(2, &TElKastTransp::FIstHalterung, "IstHalterung").Caption("Halterung"),
        F::Bit(3, &TElKastTransp::FIstUnklar, "IstUnklar").Caption("Unklar"),
        F::Bit(4, &TElKastTransp::FIstSpielStein, "IstSpielStein").Caption("SpielStein"),
        F::Reserve(&TElKastTransp::KastTranspReserveW1).Since('E'),
        F::Reserve(&TElKastTransp::KastTranspReserveD2).Since('E'),
        F::Reserve(&TElKastTransp::KastTranspReserveD3).Since('E'),
        F::AfterDefaults([](TElKastTransp& k) { k.SetVisColorRun(0xFF0000); }),
    };
    return list;
}
