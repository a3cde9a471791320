/*
 * Simulates a source of continuous material and an encoder that measures travel. Tic3 turns the
 * speed of the run drive into a step in micrometres, keeps it in RNextMove_my and adds it to the
 * length of the strand that KontDyn points to. The strand takes its place from the generator
 * through BoxFuer, and ReleaseKontDyn swaps it for an ordinary product once the activation signal
 * drops. The encoder's Tic6 adds the RNextMove_my of its master to its own signal. KontDyn is null
 * while there is no strand, so the code that takes a strand down has to clear it too.
 */
#include "elements/material/ElKontGenerator.h"

#include <cmath>
#include <random>

#include "core/FloatCell.h"
#include "core/MakroExceptionBase.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "drives/AntrRecords.h"
#include "core/ZStreamErrors.h"
#include "drives/Antr.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElFBand.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

TElKontGenerator::TElKontGenerator() {
    Tics.Include(Tn3);
    Tics.Include(Tic6bN);
}

TElKontGenerator::~TElKontGenerator() = default;

void TElKontGenerator::IntfInfoNames(TIntfInfoPhase phase) {
    TElGetrieben::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Aktiv", "Active", "Actif", "Activo");
    auto id = korvex::Caption4("Kennung", "ID", "ID", "ID");
    // The signals are created once in the create phase; the init phase only renames them, so the
    // pointers stay the same when the captions change.
    if (phase == iiCreate) {
        IntfAktiv = static_cast<TIntfInfo*>(NewIntfInfo(aktiv));
        IntfKennung = static_cast<TIntfInfo*>(NewIntfInfo(id));
        IntfAktiv->InitBlind(aktiv, atBit, mbAusg);
        IntfKennung->InitBlind(id, atSWord, mbAusg);
    } else if (phase == iiInit) {
        IntfAktiv->SetIntfName(aktiv);
        IntfKennung->SetIntfName(id);
    }
}

void TElKontGenerator::InitDefaults() {
    TElGetrieben::InitDefaults();
    SetVisColorRun(0x800080);
    KontRichtung = XPlus;
    FKontGenBaseData.Init(this, 0);
    // 400000 micrometres per second are 0.4 m/s.
    FKontGenBaseData.DynVSpeed_my_s = 400000;
}

void TElKontGenerator::JoinGlobalLists() {
    TElGetrieben::JoinGlobalLists();
    // A group dummy stays off both lists, so it is not processed as a source of material.
    if (GroupDummy) return;
    AddToList(korvex::KontLists().ProzessorListe);
    AddToList(SimGlobals().DynAbmeldeListe);
}

// An unused signal counts as on, so a generator without a connected signal produces all the time.
bool TElKontGenerator::Aktiv() const { return !IntfAktiv->Used() || IntfAktiv->GX(); }

void TElKontGenerator::SetKontRichtung(TKontRichtung r) {
    // An invalid direction is dropped before the undo step is made, so it leaves no trace in the
    // undo list.
    if (!korvex::KontRichtungOk(r)) return;
    SetWithUnDo(*this, KontRichtung, r, KORVEX_UNDO_SETTER(TElKontGenerator, SetKontRichtung));
}

// ---- stream ------------------------------------------------------------------------------------

namespace {
uint32_t PackOpts(const TDynBaseData& d) {
    // Bit 0 is not used and is written as 0. Turnable together with only-Z gives 2 + 16 = 18.
    return (d.DynTurnable ? 2u : 0u) | (d.DynCenterPoints ? 4u : 0u) | (d.DynEdgePoints ? 8u : 0u) |
           (d.DynOnlyZ ? 16u : 0u) | (d.DynFillable ? 32u : 0u);
}
uint16_t PackOpts1(const TDynBaseData& d) {
    // The position in this table is the bit number in the file, so the order must stay the same as
    // in UnpackOpts. Slot 5 holds no option and is written as 0. DynMitLabel and DynRfidLabel
    // alone give bits 2 and 11, that is 4 + 2048 = 2052.
    const bool bits[12] = {d.DynSichtBarWieGen, d.DynInaktivDyn, d.DynMitLabel,   d.DynBarCodeLabel,
                           d.DynGenRec.ListAktiv, false,          d.DynKeineInnenEcken, d.DynNurX_Kolli,
                           d.DynNurY_Kolli,      d.DynNurZ_Kolli, d.DynNurIdLabel, d.DynRfidLabel};
    uint16_t w = 0;
    for (int i = 0; i < 12; ++i)
        if (bits[i]) w = static_cast<uint16_t>(w | (1u << i));
    return w;
}
void UnpackOpts(TDynBaseData& d, uint32_t o, uint16_t o1) {
    d.DynTurnable = o & 2;
    d.DynCenterPoints = o & 4;
    d.DynEdgePoints = o & 8;
    d.DynOnlyZ = o & 16;
    d.DynFillable = o & 32;
    // The null pointer keeps slot 5 in place, so the options behind it keep their bit numbers;
    // whatever a file holds in that bit is ignored.
    bool* bits[12] = {&d.DynSichtBarWieGen, &d.DynInaktivDyn, &d.DynMitLabel,   &d.DynBarCodeLabel,
                      &d.DynGenRec.ListAktiv, nullptr,         &d.DynKeineInnenEcken, &d.DynNurX_Kolli,
                      &d.DynNurY_Kolli,      &d.DynNurZ_Kolli, &d.DynNurIdLabel, &d.DynRfidLabel};
    for (int i = 0; i < 12; ++i)
        if (bits[i]) *bits[i] = (o1 >> i) & 1u;
}
}  // namespace

void TElKontGenerator::Store(TZStream& s) {
    TElGetrieben::Store(s);
    const TDynBaseData& d = FKontGenBaseData;
    // The order and width of these writes are the file format. Load reads them back one for one,
    // the reserve words included, so a change here needs the same change there.
    s.WriteOrdinalOf(KontRichtung);
    s.WriteColor(static_cast<int32_t>(d.DynNormalColor));
    s.WriteInteger(d.DynVSpeed_my_s);
    s.WriteBoolean(d.DynRandomColor);
    s.WriteInteger(d.DynEinsinkTiefe_my);
    s.WriteDWord(PackOpts(d));
    s.WriteWord(PackOpts1(d));
    s.WriteWord(ElKontGeneratorResWord3);
    s.WriteImgType(d.DynImageTypeRec);
    for (uint32_t r : ElKontGeneratorReserve) s.WriteDWord(r);
}

void TElKontGenerator::Load(TZStream& s) {
    TElGetrieben::Load(s);
    if (StreamFileVersion < 'R')
        throw korvex::EStreamCorrupt("Kontinuierlicher Generator '" + GetElName() +
                                     "': Dateien vor Version 'R' werden nicht gelesen");
    TDynBaseData& d = FKontGenBaseData;
    d.Init(this, 0);
    // The position is taken before the read, so that the error points at the start of the bad
    // value and not behind it.
    const std::size_t at = s.FilePos();
    KontRichtung = s.ReadOrdinalAs(ZMinus);
    if (!korvex::KontRichtungOk(KontRichtung)) s.Corrupt("direction of continuous material", at);
    d.DynNormalColor = static_cast<uint32_t>(s.ReadColor());
    d.DynVSpeed_my_s = s.ReadInteger();
    d.DynRandomColor = s.ReadBoolean();
    d.DynEinsinkTiefe_my = s.ReadInteger();
    const uint32_t o = s.ReadDWord();
    const uint16_t o1 = s.ReadWord();
    ElKontGeneratorResWord3 = s.ReadWord();
    s.ReadImgType(d.DynImageTypeRec);
    // A file without an image type gets the box shape, so the pieces made from this record have a
    // shape to show.
    if (d.DynImageTypeRec.IType == itNull) d.DynImageTypeRec = TImageTypeRec::OfType(itQuad);
    for (uint32_t& r : ElKontGeneratorReserve) r = s.ReadDWord();
    UnpackOpts(d, o, o1);
    // The owner is not part of the stream and has to be set to the generator that is being loaded.
    d.OwnerGenOdDyn = this;
}

void TElKontGenerator::EdiDoAfterLoad() {
    TElGetrieben::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// ---- the strand ------------------------------------------------------------------------------

void TElKontGenerator::BoxFuer(const TElKontDyn& k, TVect& pos, TVect& size) const {
    // The strand has the cross-section of the generator and its own length along the axis. With
    // the generator from x = 1000 to 1500 and a length of 2000, XPlus gives a box from 1000 to
    // 3000 and XMinus one from -500 to 1500.
    const TKoord a = korvex::KontAxis(KontRichtung);
    size = FSize;
    size[a] = k.Laenge_my;
    if (korvex::KontPlus(KontRichtung)) {
        pos = FAbsPos;
    } else {
        // The far end stays at the generator's far end.
        const TVect far = DiaEckeFunc();
        pos = {far.kx - size.kx, far.ky - size.ky, far.kz - size.kz};
    }
}

void TElKontGenerator::KontDynGeht(TElKontDyn& k) {
    // The check keeps a strand that is no longer the current one from clearing the pointer to its
    // successor.
    if (KontDyn == &k) KontDyn = nullptr;
}

bool TElKontGenerator::PieceData(TDynBaseData& data, bool& turnable) const {
    data = FKontGenBaseData;
    // The identification comes from the signal, or from its fixed value when the signal is unused.
    // The fixed value is rounded half to even and cut to 16 bits without sign, so 2.5 gives 2 and
    // -1 gives 65535.
    data.DynKennung = IntfKennung->Used() ? static_cast<int32_t>(IntfKennung->GW())
                                          : static_cast<int32_t>(static_cast<uint16_t>(
                                                korvex::RoundEvenInt32(IntfKennung->FixedValue())));
    turnable = FRunTurnable;
    return true;
}

void TElKontGenerator::CreateKontDyn() {
    // Works on a copy, so a random colour holds for this strand only and the generator's own
    // setting stays as it was.
    TDynBaseData base = FKontGenBaseData;
    if (base.DynRandomColor) {
        static thread_local std::mt19937 random{std::random_device{}()};
        base.DynNormalColor = std::uniform_int_distribution<uint32_t>(0, 0xFFFFFF)(random);
    }
    // The value 0xFFFFFF is replaced by 0, whether it was set or drawn at random.
    if (base.DynNormalColor == 0xFFFFFF) base.DynNormalColor = 0;
    KontDyn = TElKontDyn::Create(Mitte(), FSize, base);
    KontDyn->Quelle = this;
    // The strand is created with the full size of the generator and then set to length zero at its
    // corner; the steps of Tic3 make it grow from there.
    KontDyn->Laenge_my = 0;
    KontDyn->SetAbsPosOhneLastMove(FAbsPos);
    if (base.DynSichtBarWieGen) {
        KontDyn->FVisDirects = FVisDirects;
        KontDyn->FVisFilter = FVisFilter;
    }
}

void TElKontGenerator::ReleaseKontDyn() {
    TElKontDyn* k = KontDyn;
    if (!k) return;
    // A strand that never grew leaves no product behind; it is only detached and taken down.
    if (k->Laenge_my > 0) {
        TDynBaseData base = k->DynBaseData;
        // Fillable and turnable are taken from the generator as it is set now, the other data from
        // the strand as it was created.
        base.DynFillable = FKontGenBaseData.DynFillable;
        TElDyn* d = FKontGenBaseData.DynTurnable ? static_cast<TElDyn*>(korvex::CreateDynDreh(k->Mitte(), k->FSize, base, false))
                                                 : korvex::CreateDynamik(k->Mitte(), k->FSize, base);
        d->LastMove = k->LastMove;
        // The cuts' points of the plus directions were kept from the head.
        const TKoord a = korvex::KontAxis(KontRichtung);
        // Each cut is copied, since the strand keeps its own list until it goes. In a plus
        // direction the length is added to count from the start instead of the head: with a length
        // of 2000, a point at -100 from the head lands at 1900.
        for (TSchnitt c : k->Schnitte) {
            if (korvex::KontPlus(KontRichtung)) {
                TVect shift{};
                shift[a] = k->Laenge_my;
                c.AddConst(shift);
            }
            c.KollapsRichtung();
            d->Schnitte.push_back(std::move(c));
        }
        for (TEl** in : {&k->SchlaufeIn, &k->UmlenkIn})
            if (*in) {
                // The links to the receiving elements move over to the product. They are cleared
                // on the strand before it is taken down, and a receiver of continuous material is
                // told which product now stands for the strand.
                TEl* sink = *in;
                (in == &k->SchlaufeIn ? d->SchlaufeIn : d->UmlenkIn) = sink;
                *in = nullptr;
                if (auto* s = dynamic_cast<TKontSenke*>(sink)) s->HabeMichInDynGewandelt(k, d);
            }
    }
    // Both links between generator and strand are cut first, so nothing that runs while the strand
    // is taken down finds them still joined.
    KontDyn = nullptr;
    k->Quelle = nullptr;
    k->MacheModulUnTot();
}

void TElKontGenerator::EdiOnStart() {
    TElGetrieben::EdiOnStart();
    // Pull and last move belong to the previous run and would show up as a speed in the first
    // peeks.
    ZugWeg_my = 0;
    FLastDynMove = {};
    if (!KontDyn && Aktiv()) CreateKontDyn();
}

void TElKontGenerator::EdiFlip(const TMatrixx& flip) {
    TElGetrieben::EdiFlip(flip);
    // The strand is discarded and not mirrored, because its box depends on the direction that
    // changes below. An active generator makes a new one at the next start or Tic3.
    if (KontDyn) KontDyn->MacheModulUnTot();
    KontDyn = nullptr;
    KontRichtung = korvex::FlipKontRichtung(KontRichtung, flip);
}

void TElKontGenerator::ModulWerdeUnTot() {
    if (KontDyn) KontDyn->MacheModulUnTot();
    KontDyn = nullptr;
    // The other processors of continuous material have to forget this generator before the base
    // class finishes it.
    for (TEl* p : korvex::KontLists().ProzessorListe.Items())
        if (p != this) p->RemoveAusLokalenListen(this);
    TElGetrieben::ModulWerdeUnTot();
}

void TElKontGenerator::RemoveAusLokalenListen(TModul* removed) {
    TElGetrieben::RemoveAusLokalenListen(removed);
    // The strand may be removed from elsewhere; without this the next Tic3 would lengthen a module
    // that is gone.
    if (KontDyn == removed) KontDyn = nullptr;
}

void TElKontGenerator::Tic3() {
    if (!ScriptIsRun) RunScript();
    double v = 0;
    // The speed stays 0 when either block is set or no drive is assigned, and is then handled like
    // a stop.
    if (!FBlock && !FBlockVor)
        if (auto* a = korvex::AntrOf(FRunAntrieb1.get())) v = a->GetCalcSpeed_SI_s();
    if (OldSpeed_SI_s != v) SetSimChanged(true);
    OldSpeed_SI_s = v;
    // A negative speed shortens the strand; a stop drops what the rounding kept.
    if (v == 0) DropMoveRest();
    // A speed of 0.4 m/s and a scan time of 10 ms ask for a step of 4000 micrometres.
    RNextMove_my = TakeMove_my(korvex::SiToMy(v * SimGlobals().ScanTimeSeconds()));
    // A new strand keeps length zero in the scan that creates it; the step just taken is not added
    // to it.
    if (!KontDyn) {
        if (Aktiv()) CreateKontDyn();
        return;
    }
    if (IntfAktiv->Used() && !IntfAktiv->GX()) {
        ReleaseKontDyn();
        return;
    }
    if (KontDyn->Gemangelt) return;  // pulled in this scan: not also pushed
    if (!korvex::KontRichtungOk(KontRichtung)) throw EMakroException("#080818_1651\r\nError KontGenerator");
    KontDyn->Laenge_my += RNextMove_my;
    if (RNextMove_my != 0) KontDyn->SetSimChanged(true);
    // The length grows with the step in all six directions, but the move has a sign in space: 4000
    // along YMinus gives -4000 in y.
    KontDyn->LastMove[korvex::KontAxis(KontRichtung)] = korvex::KontPlus(KontRichtung) ? RNextMove_my : -RNextMove_my;
}

// Keeps the move of this scan for PeekSpeedPassiv, which so never has to touch the strand itself.
// Without a strand the move is zero.
void TElKontGenerator::Tic6b() { FLastDynMove = KontDyn ? KontDyn->LastMove : TVect{}; }

// ---- peeks -------------------------------------------------------------------------------------

float TElKontGenerator::PeekSpeedPassiv() const {
    const double dt = SimGlobals().ScanTimeSeconds();
    // The squares are formed in double because they leave the 32-bit range early: 50000 squared is
    // already 2500000000.
    const double m = std::sqrt(double(FLastDynMove.kx) * FLastDynMove.kx + double(FLastDynMove.ky) * FLastDynMove.ky +
                               double(FLastDynMove.kz) * FLastDynMove.kz);
    // A move of 4000 micrometres in 10 ms gives 400 mm/s. A scan time of zero makes the quotient
    // infinite or not a number, which the next line catches.
    const double v = korvex::SiToMm(korvex::MyToSi(m) / dt);
    return std::isfinite(v) ? static_cast<float>(v) : 1.0f;
}

void TElKontGenerator::PeekSpeedGetriebenW(uint32_t& v) const {
    // The factor turns m/s into 0.1 mm/s, so 0.4 m/s reads 4000. Negative values appear as the
    // 16-bit pattern: -0.1 m/s gives -1000, which is stored as 64536.
    const double s = (korvex::MyToSi(ZugWeg_my) / SimGlobals().ScanTimeSeconds() + OldSpeed_SI_s) * 10000.0;
    // The limit keeps the value inside the range of the 32-bit rounding below.
    if (!std::isfinite(s) || std::abs(s) > 1e9) return;
    v = static_cast<uint16_t>(static_cast<int16_t>(korvex::RoundEvenInt32(s)));
}

void TElKontGenerator::PeekSpeedGetriebenD(uint32_t& v) const {
    // Unlike the 16-bit value this one holds the drive speed alone, without the pull.
    const double s = OldSpeed_SI_s * 10000.0;
    if (std::isfinite(s) && std::abs(s) < 2e9) v = static_cast<uint32_t>(korvex::RoundEvenInt32(s));
}

std::unique_ptr<TPokeList> TElKontGenerator::PeekProcList() {
    auto list = TElGetrieben::PeekProcList();
    list->Add("Speed-INT [0.1 mm/s]", [this](uint32_t& v) { PeekSpeedGetriebenW(v); }, pnSpeedW, ptWord);
    list->Add("Speed-DINT [0.1 mm/s]", [this](uint32_t& v) { PeekSpeedGetriebenD(v); }, pnSpeedDW, ptDWord);
    return list;
}

namespace {
const TAntrDeklaName KontGeneratorNames[] = {
    {korvex::kw::SpeedPassive, pnSpeedPassiv, ptReal, u_mm_s, rwR},
};
}  // namespace

bool TElKontGenerator::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    // The generator's own names are tried first; the base class is asked only when none of them
    // matches.
    return korvex::MatchDeklaNamesIn(*this, KontGeneratorNames, nameUpper, rec, list) ||
           TElGetrieben::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElKontGenerator::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnSpeedPassiv: return [this](uint32_t& v) { v = korvex::FloatCell(PeekSpeedPassiv()); };
        case pnSpeedW: return [this](uint32_t& v) { PeekSpeedGetriebenW(v); };
        case pnSpeedDW: return [this](uint32_t& v) { PeekSpeedGetriebenD(v); };
        default: return TElGetrieben::EdiElemNumGetMethod(num, subNr);
    }
}

// ---- the belt encoder ------------------------------------------------------------------------

TElFBandSens::TElFBandSens() {
    Tics.Include(Tn6);
    EdiNotSizeable();
}

void TElFBandSens::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto name = korvex::Caption4("Messwert", "Measured value", "Valeur mesurée", "Valor medido");
    if (phase == iiCreate) {
        IntfBandSens = static_cast<TIntfInfo*>(NewIntfInfo(name));
        IntfBandSens->InitUsed(name, atSWord, mbEing);
        // One digit stands for 0.001 m, that is 1 mm, until a file or the user sets another scale.
        IntfBandSens->SetScale_SI_digit(0.001);
    } else if (phase == iiInit) {
        IntfBandSens->SetIntfName(name);
    }
}

const korvex::TFieldList<TElFBandSens>& TElFBandSens::Fields() {
    using F = korvex::TFieldList<TElFBandSens>;
    static const F list{
        // Files before version 'R' are refused; those of 'R' give impulses per metre (a
        // digit is 1/r metres now).
        F::Step([](TElFBandSens&, TZStream&) {},
                [](TElFBandSens& e, TZStream& s) {
                    if (StreamFileVersion < 'R')
                        throw korvex::EStreamCorrupt("Impulsgeber '" + e.GetElName() +
                                                     "': Dateien vor Version 'R' werden nicht gelesen");
                    // Later versions hold no value here, in line with the empty store step, so
                    // reading one would shift all the fields that follow.
                    if (StreamFileVersion != 'R') return;
                    const double r = s.ReadReal();
                    // 2000 impulses per metre become 0.0005 m per digit. Zero or a value that is
                    // not finite keeps the scale as it is.
                    if (e.IntfBandSens && std::isfinite(r) && r != 0) e.IntfBandSens->SetScale_SI_digit(1.0 / r);
                }),
        F::Reserve(&TElFBandSens::ElFBandSensReserve1),
        F::Reserve(&TElFBandSens::ElFBandSensReserve2),
        F::AfterDefaults([](TElFBandSens& e) { e.SetVisColorRun(0x808080); }),
    };
    return list;
}

void TElFBandSens::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

bool TElFBandSens::EdiAllowedMaster(const TElStatik* master) const {
    return master == Ursprung() || dynamic_cast<const TElFBand*>(master) ||
           korvex::OfFamily<TElKontGenerator>(master) ||
           (master && master->IsKette());
}

uint32_t TElFBandSens::GetVisColor3D() const {
    return IntfBandSens && IntfBandSens->Used() && IntfBandSens->GW() != 0 ? 0x0000FF : FVisColor;
}

void TElFBandSens::Tic6() {
    auto* master = korvex::GetriebenOf(GetMaster());
    if (!master || master == static_cast<TEl*>(Ursprung())) return;
    // The generator sets RNextMove_my even when it has no strand, so the encoder must not count it
    // then.
    if (auto* g = korvex::OfFamily<TElKontGenerator>(master); g && !g->KontDyn) return;
    // The sum is formed in 64 bits, since three 32-bit values could overflow.
    const int64_t v = int64_t{IntfBandSens->GetScaledValue_my()} + master->RNextMove_my + FRest_my;
    const double digit_my = korvex::SiToMy(IntfBandSens->Scale_SI_digit());
    // Written as a negation so that a digit size that is not a number is caught as well. The sum
    // is then stored whole and no rest is kept.
    if (!(digit_my > 0) || !std::isfinite(digit_my)) {
        IntfBandSens->SetScaledValue_my(korvex::ClampToInt32(v));
        FRest_my = 0;
        return;
    }
    // What the digit resolution cannot show is carried to the next scan; the word's wrap
    // from 32767 to -32768 leaves the rest as it is.
    const double digits = std::nearbyint(double(v) / digit_my);
    FRest_my = static_cast<int32_t>(v - static_cast<int64_t>(std::llround(digits * digit_my)));
    IntfBandSens->SetScaledValue_my(korvex::ClampToInt32(v - FRest_my));
}
