/*
 * Carries fluid through a pipe-like element as a chain of mixture cells and takes part in the
 * plant's flow iteration. At the start each end looks for the tank or flange it lies in. In a scan
 * FluidTicInit replaces open ends and fixes the gravity pressure, then DoDurchFluss_SI runs levels
 * 1 to 9 to settle the flow, level 10 to deliver fluid and level 11 to take it in. The levels
 * communicate through Fluss_SI_tick, FTransferMenge_SI and Misch_SI, so 10 has to come before 11.
 * The pressure-flow law at the end uses a fixed density and viscosity and does not depend on the
 * cells.
 */
#include "elements/process/RohrSchiebeReg.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Location.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "elements/process/FlussList.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "drives/AntrRecords.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElTopf.h"
#include "elements/process/FluidMath.h"
#include "plant/AnlageFluids.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"

namespace {

constexpr int32_t StoreMarker = 100517;
constexpr double FixDichte = 1000.0;       // the flow law's fixed density, kg/m³
constexpr double FixViskositaet = 0.00101;  // and viscosity, Pa·s
constexpr double MaxFluss_SI_s = 10000.0;
constexpr double Gravitation = 9.81;
// Stands for "no pressure yet": so large that the first comparison of a scan finds a difference
// and the flow is computed.
constexpr double KeinDruck = 1.7e308;
constexpr double NullFluss_tic = 1e-9;
constexpr double NullFluss_SI_s = 1e-10;
// Ends the input loop and decides whether an overflow is worth passing on; without a tolerance,
// rounding remainders could cause further shifts.
constexpr double RestInput_m3 = 1e-15;
constexpr double FehlenderPartnerDruck = 0.001;
// A stored register has at least 2 and (the form offers up to 101) far fewer than this cells.
constexpr int32_t MaxZellen = 100000;

// A function-local static is built on first use, so the dialog can be set before this file's other
// statics exist.
korvex::TRohrWarnDialog& WarnDialog() {
    static korvex::TRohrWarnDialog dialog;
    return dialog;
}

double PartnerDruck(const TEl* partner, int32_t z_my) { return partner ? partner->AktDruck_SI(z_my) : 0.0; }

std::shared_ptr<TLocation> FluidsPage(TElStatik* el) { return std::make_shared<TLocationModul>(el, nullptr, "TbFluids"); }

}  // namespace

namespace korvex {

void SetRohrWarnDialog(TRohrWarnDialog dialog) { WarnDialog() = std::move(dialog); }

// Unattended runs leave before the element is selected, so they touch no selection. The choice
// counts from 1: 1 becomes 2 (cancel), 3 becomes 122 (connect), and everything else becomes 121
// (ignore).
int32_t ShowRohrEndeWarnung(TElStatik& element, int32_t helpContext, const TRohrWarnText& text) {
    if (UnattendedMode()) return RohrWarnIgnorieren;
    element.EdiSelectGenauMich();
    if (WarnDialog()) return WarnDialog()(element, helpContext, text);
    // Without a window of its own: the choice dialog, which headless runs answer by default.
    const int32_t choice = ChoiceDialog("Warnung", text.Warnung + "\r\nElement : " + element.GetElName(),
                                        {"Abbrechen", "Ignorieren", text.Verbinden}, helpContext, 2);
    return choice == 1 ? RohrWarnAbbrechen : (choice == 3 ? RohrWarnAnschliessen : RohrWarnIgnorieren);
}

int32_t ShowRohrWarnung(TElStatik& element, int32_t helpContext) {
    TRohrWarnText text;
    text.Warnung = "Ein " + element.EdiElemName() + " ist nicht zugeordnet !";
    text.Verbinden = "Zuordnen";
    return ShowRohrEndeWarnung(element, helpContext, text);
}

}  // namespace korvex

// ---- construction and storage -------------------------------------------------------------

TRohrSchiebeReg::TRohrSchiebeReg() : Misch_SI(this) {}

// While the whole plant is torn down the partners may already be gone, so their pointers are not
// followed then. Otherwise an exception must be caught here, since one that leaves a destructor
// ends the program.
TRohrSchiebeReg::~TRohrSchiebeReg() {
    LeaveList();
    if (!korvex::PlantTearingDown()) {
        // The partners forget the register; an error of theirs does not stop the destruction.
        for (TEl* p : {FFEnde0, FFEnde1}) {
            if (!p) continue;
            try {
                p->RohrMeldetSichAb(this);
            } catch (const std::exception&) {
                // the register goes all the same; the partner's state is its own
            }
        }
    }
}

// The width has to be set before SetAnzahl, which derives the capacity of the new cells from it.
void TRohrSchiebeReg::InitDefaults() {
    TRohrSchiebeRegBase::InitDefaults();
    FNennWeite_SI = FluidSettings().DefaultNennWeite_SI();
    FViskositaet_Paxs = FixViskositaet;
    SetAnzahl(3);
    BerechneReynold();
}

// The order of the writes is the file format and has to match Load. The partners at the ends are
// not stored; OnStart finds them again from the positions.
void TRohrSchiebeReg::Store(TZStream& s) {
    TRohrSchiebeRegBase::Store(s);
    s.PutPtr(FFElement);
    s.WriteReal(FNennWeite_SI);
    s.WriteByte(FOptions);
    s.WriteReal(FLaenge_SI);
    s.WriteInteger(FAnzahl);
    for (auto& cell : FRegister) cell->SaveToZStream(s);
    s.WriteInteger(StoreMarker);
    s.WriteReal(FViskositaet_Paxs);
    s.WriteBoolean(FUseSimpleResist);
    s.WriteReal(FFixResist_SI);
}

void TRohrSchiebeReg::Load(TZStream& s) {
    TRohrSchiebeRegBase::Load(s);
    (void)s.ReadInteger();  // the owner: it sets itself after loading
    const bool alt = StreamFileVersion < 82;
    double width = s.ReadReal();
    // A stored width of 0 becomes 1 mm here, so old files pass the check below that demands a
    // width above zero.
    if (alt) width = korvex::MmToSi(std::max(width, 1.0));  // millimetres
    FOptions = s.ReadByte();
    double length = s.ReadReal();
    if (alt) length = korvex::MmToSi(length);
    // Remembered before the count is read, so that the error messages point to the count.
    const std::size_t at = s.FilePos();
    const int32_t n = s.ReadCount(alt ? 136 : 128);
    if (n < 2 || n > MaxZellen) s.Corrupt("pipe register with " + std::to_string(n) + " cells", at);
    // Written as !(width > 0) so that NaN is rejected as well; a plain width <= 0 would let it
    // through.
    if (!(width > 0) || !std::isfinite(width) || !std::isfinite(length) || length < 0)
        s.Corrupt("pipe register geometry", at);
    FNennWeite_SI = width;
    FLaenge_SI = length;
    // SetAnzahl returns early when the number is unchanged. Zero forces it to build new cells,
    // which then have the capacity that fits the width and length just loaded.
    FAnzahl = 0;
    SetAnzahl(n);
    for (auto& cell : FRegister) {
        if (alt)
            cell->LoadFromZStreamV32(s, FSegmentVolumen_SI);
        else
            cell->LoadFromZStream(s);
    }
    if (alt) {
        (void)s.ReadInteger();
        (void)s.ReadReal();
        FViskositaet_Paxs = s.ReadReal();
    } else {
        (void)s.ReadInteger();  // marker
        FViskositaet_Paxs = s.ReadReal();
        FUseSimpleResist = s.ReadBoolean();
        FFixResist_SI = s.ReadReal();
    }
    Berechne_SegmentVolumen_GesamtVolumen_Querschnitt();
    BerechneReynold();
}

// FListed makes joining and leaving repeatable: a second call in a row does nothing, and the
// destructor can leave without knowing whether the owner ever joined.
void TRohrSchiebeReg::JoinList() {
    if (FListed) return;
    RohrSchiebeRegListe().AddSchiebeReg(this);
    FListed = true;
}

void TRohrSchiebeReg::LeaveList() {
    if (!FListed) return;
    RohrSchiebeRegListe().Remove(this);
    FListed = false;
}

void TRohrSchiebeReg::GetInfos(const TVect* a0AbsPos, const TVect* a0Offset, const TVect* a1AbsPos,
                               const TVect* a1Offset, double length_SI, TBerechneNeuenFlussProc berechneNeuenFluss) {
    // The pointers are kept, not the vectors, so they must outlive the register. In return
    // EndPoint0 and EndPoint1 follow a moved element without a new call.
    FEnde0AbsPos = a0AbsPos;
    FEnde0Offset = a0Offset;
    FEnde1AbsPos = a1AbsPos;
    FEnde1Offset = a1Offset;
    FLaenge_SI = length_SI;
    BerechneNeuenFluss = std::move(berechneNeuenFluss);
}

// ---- geometry and cells -------------------------------------------------------------------

void TRohrSchiebeReg::Berechne_SegmentVolumen_GesamtVolumen_Querschnitt() {
    FQuerschnitt_SI = std::numbers::pi * (FNennWeite_SI / 2) * (FNennWeite_SI / 2);
    FRohrVolumen_SI = FLaenge_SI * FQuerschnitt_SI;
    // The volume is divided by N-1, so the chain has room for one cell more than the pipe holds.
    // With 0.02 m width, 1 m length and 3 cells the pipe holds 3.14e-4 m³, a cell 1.57e-4 and the
    // chain 4.71e-4.
    FSegmentVolumen_SI = korvex::fluid::Div(FRohrVolumen_SI, FAnzahl - 1);
}

// The Reynolds number for a speed of 1 m/s; FliessDruck_SI multiplies it by the real speed. A
// width of 0.02 m gives 1000 * 0.02 / 0.00101 = 19802. It must be renewed whenever the width
// changes.
void TRohrSchiebeReg::BerechneReynold() { FReynold_v = FixDichte * FNennWeite_SI / FixViskositaet; }

void TRohrSchiebeReg::SetAnzahl(int32_t n) {
    // An unchanged number keeps the content, but also the old cell capacity, even if width or
    // length have changed since.
    if (n == FAnzahl) return;
    FRegister.clear();
    FAnzahl = n;
    FEnde1Idx = n - 1;
    if (n <= 0) return;
    Berechne_SegmentVolumen_GesamtVolumen_Querschnitt();
    FRegister.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) FRegister.push_back(std::make_unique<TMischung>(this, FSegmentVolumen_SI));
}

TMischung* TRohrSchiebeReg::GetMischung(int32_t index) const {
    if (index < 0 || index >= FAnzahl) return nullptr;
    return FRegister[static_cast<std::size_t>(index)].get();
}

void TRohrSchiebeReg::ClearFuellung() {
    for (auto& c : FRegister) c->AllesNull();
}

void TRohrSchiebeReg::MediumGeloescht(int32_t nr) {
    for (auto& c : FRegister) c->MediumGeloescht(nr);
}

void TRohrSchiebeReg::BerechneDichten() {
    for (auto& c : FRegister) c->BestimmeDichte_SI();
}

// The mean is weighted by volume: 1e-4 m³ at 1000 and 3e-4 m³ at 800 give 0.34 kg / 4e-4 m³ = 850
// kg/m³. An empty register answers 1.0, which avoids a division by zero. The densities of the
// cells are refreshed on the way.
double TRohrSchiebeReg::GesamtMeanDichte_SI() {
    BerechneDichten();
    double massSum = 0, volSum = 0;
    for (auto& c : FRegister) {
        massSum += c->V32Dichte_SI * c->FMenge_m3;
        volSum += c->FMenge_m3;
    }
    return volSum > 0 ? massSum / volSum : 1.0;
}

// Positive when end 1 lies higher, and then it works against a flow towards end 1. A rise of 2 m
// at 1000 kg/m³ gives 19620 Pa.
double TRohrSchiebeReg::GravitationDruck_SI() {
    return korvex::MyToSi(FEnde1Z_my - FEnde0Z_my) * GesamtMeanDichte_SI() * Gravitation;
}

TMischung TRohrSchiebeReg::Inhalt() const {
    TMischung sum;
    for (const auto& c : FRegister)
        for (int32_t i = 0; i < MedienAnzahl; ++i) sum.FAnteil[static_cast<std::size_t>(i)] += c->FAnteil[static_cast<std::size_t>(i)];
    // The loop above adds up the shares alone, so the total has to be determined afterwards.
    sum.BestimmeMenge();
    return sum;
}

int32_t TRohrSchiebeReg::ExternIdxToInternIdx(double extIdx) const {
    // nearbyint follows the rounding mode, by default halves go to the even number: 2.5 becomes
    // cell 2, 3.5 cell 4. An empty register yields index 0, for which GetMischung returns null and
    // Analyse 0.
    return std::clamp(static_cast<int32_t>(std::nearbyint(extIdx)), 0, std::max(0, FAnzahl - 1));
}

double TRohrSchiebeReg::Analyse(double posIdxOff, int32_t nr) const {
    const TMischung* cell = GetMischung(ExternIdxToInternIdx(posIdxOff));
    return cell ? cell->GetAnalyse(nr) : 0.0;
}

double TRohrSchiebeReg::DruckImRohr_SI(int32_t pos_my) const {
    const double rel = pos_my / korvex::SiToMy(FLaenge_SI);
    auto druck = [](const TEl* p, int32_t z) { return p ? p->AktDruck_SI(z) : FehlenderPartnerDruck; };
    // A pipe loses pressure evenly along its length: with 200000 Pa at end 0 and 100000 Pa at end
    // 1, a quarter of the way along reads 175000 Pa.
    if (korvex::OfFamily<TElRohr>(FFElement)) {
        const double p0 = druck(FFEnde0, FEnde0Z_my);
        const double p1 = druck(FFEnde1, FEnde1Z_my);
        return p0 + (p1 - p0) * rel;
    }
    // The other pipe-like elements have their pressure step in the middle, so each half shows the
    // pressure of its own end.
    if (FFElement && FFElement->IsRohrAehnlich()) return rel < 0.5 ? druck(FFEnde0, FEnde0Z_my) : druck(FFEnde1, FEnde1Z_my);
    return FehlenderPartnerDruck;
}

TVect TRohrSchiebeReg::EndPoint0() const {
    if (!FEnde0AbsPos || !FEnde0Offset) return {};
    TVect p = *FEnde0AbsPos;
    VectAdd(p, *FEnde0Offset);
    return p;
}

TVect TRohrSchiebeReg::EndPoint1() const {
    if (!FEnde1AbsPos || !FEnde1Offset) return {};
    TVect p = *FEnde1AbsPos;
    VectAdd(p, *FEnde1Offset);
    return p;
}

// ---- partners -----------------------------------------------------------------------------

void TRohrSchiebeReg::SetzeEnde(int32_t ende, TEl* value) {
    TEl*& slot = ende == 0 ? FFEnde0 : FFEnde1;
    // Setting the same partner again must not sign the register off and on. With a new one the old
    // partner is told first, while the slot still names it.
    if (slot == value) return;
    if (slot) slot->RohrMeldetSichAb(this);
    slot = value;
    if (value) value->RohrMeldetSichAn(this);
}

void TRohrSchiebeReg::SetzeEnde0(TEl* value) { SetzeEnde(0, value); }
void TRohrSchiebeReg::SetzeEnde1(TEl* value) { SetzeEnde(1, value); }

void TRohrSchiebeReg::Abkoppeln() {
    SetzeEnde0(nullptr);
    SetzeEnde1(nullptr);
    // With both ends marked open, FluidTicInit and DoDurchFluss_SI return at once, so the register
    // stays out of the iteration until the next start.
    FAngeschlossen = TAnschlussStatus::asBeideOffen;
    Fluss_SI_tick = 0;
    Fluss_SI_s = 0;
}

// The partner itself is leaving, so the slots are cleared directly; SetzeEnde would call back into
// it. Both are tested because one partner can sit at both ends.
void TRohrSchiebeReg::TopfFlanschMeldetSichAb(const TEl* partner) {
    if (FFEnde0 == partner) FFEnde0 = nullptr;
    if (FFEnde1 == partner) FFEnde1 = nullptr;
}

// The first living product around the point wins; unlike StartEnde, overlapping ones are no error
// here.
TEl* TRohrSchiebeReg::SucheDynamik(const TVect& v) const {
    for (TEl* el : PlantLists().FuellbareDynListe)
        if (!el->FModulIsUnTot && el->Inside(v)) return el;
    return nullptr;
}

bool TRohrSchiebeReg::StartEnde(int32_t ende) {
    const TVect p = ende == 0 ? EndPoint0() : EndPoint1();
    SetzeEnde(ende, nullptr);
    TEl* found = nullptr;
    // The search runs over a copy, so changes to the list while partners sign in do not disturb
    // the loop. It goes on after a hit because a second tank or flange at the same point makes the
    // connection ambiguous.
    for (TEl* el : PlantLists().TopfFlanschListe.CopySelf()) {
        if (el->FModulIsUnTot || !el->Inside(p)) continue;
        if (found) {
            const std::string cause =
                FFElement->GetElName() + ": Rohr-Ende nicht eindeutig\r\n" + found->GetElName() + " und " + el->GetElName();
            ErrorBox(cause, HcRohrEndeNichtEindeutig);
            AnlageGlob().SetCurrentEdiElement(FFElement);
            // The start names the cause: the user cancelled nothing here.
            throw ERohrWarn(cause, FluidsPage(FFElement));
        }
        found = el;
        SetzeEnde(ende, el);
    }
    if (!found && GetWarnen()) {
        const int32_t answer = korvex::ShowRohrEndeWarnung(*FFElement, HcRohrEndeOffen);
        if (answer == RohrWarnAbbrechen) {
            AnlageGlob().SetCurrentEdiElement(FFElement);
            throw ERohrWarn("Abbruch durch Benutzer", FluidsPage(FFElement));
        }
        if (answer == RohrWarnAnschliessen) {
            const TVect before = p;
            FFElement->Connect(ende);
            // Nothing to connect to: the end stays open rather than asking again forever.
            if ((ende == 0 ? EndPoint0() : EndPoint1()) != before) return false;
        }
    }
    (ende == 0 ? FEnde0Z_my : FEnde1Z_my) = p.kz;
    // True means the end is settled, which includes an end left open with an empty slot.
    return true;
}

void TRohrSchiebeReg::OnStart() {
    if (!FFElement) return;
    korvex::fluid::FlussListOf(*FFElement).GanzLeerMachen();
    for (int32_t ende : {0, 1})
        while (!StartEnde(ende)) {
        }
    const bool e0 = FFEnde0 != nullptr, e1 = FFEnde1 != nullptr;
    // The states name the open end, not the connected one: a partner at end 0 alone gives
    // as1Offen.
    FAngeschlossen = e0 && e1 ? TAnschlussStatus::asOK : (e0 ? TAnschlussStatus::as1Offen : (e1 ? TAnschlussStatus::as0Offen : TAnschlussStatus::asBeideOffen));
}

void TRohrSchiebeReg::OnStartRohr() {
    if (FFElement) FFElement->EdiOnStartRohr();
}

TVect TRohrSchiebeReg::Projeziere(const TVect& point, int32_t& posAufLin_my) {
    posAufLin_my = 0;
    return FFElement ? FFElement->Projeziere(point, posAufLin_my) : TVect{};
}

bool TRohrSchiebeReg::LiegtAufLinie(const TVect& pos, const TVect& size) const {
    return FFElement && FFElement->LiegtAufLinie(pos, size);
}

int32_t TRohrSchiebeReg::GibPosAufRohr_my(const TVect& point) { return FFElement ? FFElement->GibPosAufRohr(point) : 0; }

double TRohrSchiebeReg::DruckAmAnderenEnde(const TEl* partner) const {
    const double eigen = FFElement ? FFElement->MaxEigenDruck() : 0.0;
    // Both evaluate at the height of end 0.
    if (partner && partner == FFEnde0) return PartnerDruck(FFEnde1, FEnde0Z_my) + eigen;
    if (partner && partner == FFEnde1) return PartnerDruck(FFEnde0, FEnde0Z_my) + eigen;
    return 0;
}

// ---- the iteration ------------------------------------------------------------------------

void TRohrSchiebeReg::FluidTicInit() {
    if (FAngeschlossen == TAnschlussStatus::asBeideOffen) return;
    // An open end is the pot that holds the end point, else the open surroundings.
    TEl* umgebung = Ursprung();
    // The substitute is written straight into the slot, without signing in. FAngeschlossen stays
    // as it was, so an open end is looked up anew in each scan and a product that has moved away
    // is dropped.
    if (FAngeschlossen == TAnschlussStatus::as0Offen || !FFEnde0) {
        TEl* pot = SucheDynamik(EndPoint0());
        FFEnde0 = pot ? pot : umgebung;
    }
    if (FAngeschlossen == TAnschlussStatus::as1Offen || !FFEnde1) {
        TEl* pot = SucheDynamik(EndPoint1());
        FFEnde1 = pot ? pot : umgebung;
    }
    BerechneDichten();
    BerechneReynold();
    // Computed once per scan from the current content, so the weight of the column stays constant
    // while the flow is iterated.
    FGravDruck_SI = GravitationDruck_SI();
    // Makes level 1 compute the flow even when the pressure difference equals that of the last
    // scan.
    FStatDruckLastPhase = KeinDruck;
}

void TRohrSchiebeReg::DoDurchFluss_SI(int32_t neuFlussCount, double& flussDiff_SI_tic) {
    if (FAngeschlossen == TAnschlussStatus::asBeideOffen || !FFEnde0 || !FFEnde1) return;
    const double scanSeconds = SimGlobals().ScanTimeSeconds();
    if (neuFlussCount >= 1 && neuFlussCount <= 9) {
        const double old = Fluss_SI_tick;
        Druck0_SI = FFEnde0->AktDruck_SI(FEnde0Z_my);
        Druck1_SI = FFEnde1->AktDruck_SI(FEnde1Z_my);
        StatDruck_SI = Druck0_SI - Druck1_SI - FGravDruck_SI;
        // An unchanged pressure difference would give the law nothing new, so the flow stays. It
        // is still reported to both partners below, at each of the levels 1 to 9.
        if (StatDruck_SI != FStatDruckLastPhase) {
            FStatDruckLastPhase = StatDruck_SI;
            // Upstream is where the pressure drives the flow from (the old flow's direction
            // only when there is no difference): a flow that starts or turns gets the
            // velocity head of the tank it leaves in its first computation already.
            const bool vonEnde0 = StatDruck_SI != 0 ? StatDruck_SI > 0 : Fluss_SI_tick > 0;
            const TEl* upstream = vonEnde0 ? FFEnde0 : FFEnde1;
            MitBernoulli = korvex::OfFamily<TElTopf>(upstream) || korvex::DynamikOf(upstream);
            if (BerechneNeuenFluss) {
                double neu = Fluss_SI_tick;
                BerechneNeuenFluss(neuFlussCount, StatDruck_SI, neu);
                // A flow that is no number would leave the step: the old flow stays.
                Fluss_SI_tick = korvex::fluid::Finite(neu, "Fluss ist keine Zahl");
            }
        }
        // The same amount is taken from one partner and given to the other, so no volume appears
        // or is lost: a flow of 0.002 reports -0.002 at end 0 and +0.002 at end 1.
        FFEnde0->VarZufluss(-Fluss_SI_tick);
        FFEnde1->VarZufluss(Fluss_SI_tick);
        flussDiff_SI_tic = std::fabs(old - Fluss_SI_tick);
    } else if (neuFlussCount == 10) {
        // Tiny flows are cut to zero here, before either transfer, so that levels 10 and 11 work
        // with the same value.
        if (std::fabs(Fluss_SI_tick) < NullFluss_tic) Fluss_SI_tick = 0;
        const double fluss = Fluss_SI_tick;
        {
            // The receiver's rest is discarded in every case.
            const korvex::ScopeExit clear([this] { Misch_SI.AllesNull(); });
            Output_Rohr_SI(fluss, Misch_SI);
            if (fluss > 0)
                FFEnde1->ZuFluss_Topf_SI(Misch_SI, fluss);
            else if (fluss < 0)
                FFEnde0->ZuFluss_Topf_SI(Misch_SI, -fluss);
        }
        // From volume per scan to volume per second: 0.0002 m³ in a scan of 0.1 s is 0.002 m³/s.
        Fluss_SI_s = fluss / scanSeconds;
    } else if (neuFlussCount == 11) {
        const double fluss = Fluss_SI_tick;
        Misch_SI.AllesNull();
        if (fluss > 0)
            FFEnde0->AbFluss_Topf_SI(FEnde0Z_my, Misch_SI, fluss);
        else if (fluss < 0)
            FFEnde1->AbFluss_Topf_SI(FEnde1Z_my, Misch_SI, -fluss);
        // The direction comes from FTransferMenge_SI, which Output_Rohr_SI set in level 10.
        InPut_Rohr_SI(Misch_SI);
        // A full pipe passes on in the same scan what entered beyond its volume: the plug
        // pushes it out at the outlet end. So the register never holds more than its volume,
        // also when the flow of a scan is larger than the pipe or has just turned.
        if (const double ueber = Inhalt_SI() - FRohrVolumen_SI; fluss != 0 && ueber > RestInput_m3) {
            const korvex::ScopeExit clear([this] { Misch_SI.AllesNull(); });
            Misch_SI.AllesNull();
            AmAusgang(fluss > 0, ueber, Misch_SI);
            FMonitorOutPut_SI += Misch_SI.MonitorMenge_m3();
            TEl* downstream = fluss > 0 ? FFEnde1 : FFEnde0;
            downstream->ZuFluss_Topf_SI(Misch_SI, Misch_SI.FMenge_m3);
        }
        Widerstand_SI = std::fabs(fluss) <= NullFluss_SI_s ? 0 : StatDruck_SI / (fluss / scanSeconds);
    }
    // The reported change is damped at each level: 0.003 becomes 0.002. Levels 10 and 11 measure
    // no change and merely reduce the value passed in.
    flussDiff_SI_tic /= 1.5;
}

double TRohrSchiebeReg::Inhalt_SI() const {
    double v = 0;
    for (const auto& cell : FRegister) v += cell->FMenge_m3;
    return v;
}

void TRohrSchiebeReg::AmAusgang(bool zuEnde1, double menge, TMischung& output) {
    const std::size_t n = FRegister.size();
    // Empties the cells in order from the outlet inwards and stops when the demand is met or no
    // cell is left.
    for (std::size_t k = 0; k < n && menge > 0; ++k) output.MoveOutMenge(*FRegister[zuEnde1 ? n - 1 - k : k], menge);
}

void TRohrSchiebeReg::Output_Rohr_SI(double menge_SI, TMischung& output) {
    // Keeps the request with its sign, even if less can be delivered; InPut_Rohr_SI reads the
    // direction from it and takes nothing in when it is 0.
    FTransferMenge_SI = menge_SI;
    output.AllesNull();
    if (menge_SI != 0 && !FRegister.empty()) {
        // The plug moves: the request leaves from the outlet end on, as far as the fluid
        // reaches the outlet without a gap (the front of a filling pipe may not have arrived
        // yet). What it cannot give now leaves after the input, when the inflow fills the pipe.
        const std::size_t n = FRegister.size();
        // Adds up the unbroken column at the outlet. Amounts of 0.5, 0.3, 0 and 0.4 counted from
        // there give 0.8: the empty cell ends the column, so a request of 1.0 yields 0.8.
        double saeule = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const TMischung& cell = *FRegister[menge_SI > 0 ? n - 1 - k : k];
            if (cell.FMenge_m3 <= 0) break;
            saeule += cell.FMenge_m3;
        }
        AmAusgang(menge_SI > 0, std::min(std::fabs(menge_SI), saeule), output);
    }
    FMonitorOutPut_SI = output.MonitorMenge_m3();
    Monitor_V_SI = menge_SI / SimGlobals().ScanTimeSeconds() / FQuerschnitt_SI;
}

void TRohrSchiebeReg::InPut_Rohr_SI(TMischung& input) {
    FMonitorInput_SI = input.MonitorMenge_m3();
    double m = input.FMenge_m3;
    if (FTransferMenge_SI == 0 || FRegister.empty()) return;
    const bool zuEnde1 = FTransferMenge_SI > 0;
    // Asks for the end cell afresh on each call, because a shift puts another cell there and a
    // kept reference would point to the wrong one.
    auto inlet = [&]() -> TMischung& { return zuEnde1 ? *FRegister.front() : *FRegister.back(); };
    // Cells that hold nothing could never take the input: it stays in the inlet cell.
    if (FSegmentVolumen_SI > 0 && std::isfinite(FSegmentVolumen_SI)) {
        // Each round fills the inlet cell and shifts if something is left, which brings an empty
        // cell to the inlet. With room for 1.0 and cells of 1.5, an input of 2.2 puts in 1.0,
        // shifts, and puts in the other 1.2.
        while (m > RestInput_m3) {
            // An inlet cell without room (the overfilled outlet cell of a flow that turned)
            // would take a negative amount and leave negative shares behind: shift instead.
            TMischung& cell = inlet();
            if (cell.FMaxMenge_m3 - cell.FMenge_m3 > 0) cell.MoveInMenge(input, m);
            if (m > RestInput_m3) zuEnde1 ? SchiebeZuEnde1() : SchiebeZuEnde0();
        }
    }
    // What is left below the threshold is kept too, so that no volume vanishes.
    if (input.FMenge_m3 != 0) inlet().MoveAlles_auch_ueberfuellend(input);
}

void TRohrSchiebeReg::SchiebeZuEnde1() {
    const std::size_t n = FRegister.size();
    // One cell alone has no neighbour to shift into.
    if (n < 2) return;
    // The outlet cell takes in its neighbour and may exceed its capacity; the others keep their
    // content and change place. Cells a b c d become c a b d, with the content of c now in d and c
    // empty at the inlet.
    FRegister[n - 1]->MoveAlles_auch_ueberfuellend(*FRegister[n - 2]);
    // Cells 0 .. N-3 move up by one; the emptied cell becomes the new cell 0.
    std::rotate(FRegister.begin(), FRegister.begin() + static_cast<std::ptrdiff_t>(n - 2),
                FRegister.begin() + static_cast<std::ptrdiff_t>(n - 1));
    FRegister[0]->AllesNull();
    // The recycled cell gets the normal capacity back, so the next input finds room for a full
    // segment.
    FRegister[0]->FMaxMenge_m3 = FSegmentVolumen_SI;
}

void TRohrSchiebeReg::SchiebeZuEnde0() {
    const std::size_t n = FRegister.size();
    if (n < 2) return;
    // The mirror image: a b c d become a c d b, where a has taken the content of b and b waits
    // empty at end 1.
    FRegister[0]->MoveAlles_auch_ueberfuellend(*FRegister[1]);
    std::rotate(FRegister.begin() + 1, FRegister.begin() + 2, FRegister.end());
    FRegister[n - 1]->AllesNull();
    FRegister[n - 1]->FMaxMenge_m3 = FSegmentVolumen_SI;
}

// ---- the law ------------------------------------------------------------------------------

double TRohrSchiebeReg::Lambda(double re) {
    if (re == 0) return 1.0;
    if (re >= 2300) {
        // The factor equals 64 / 2300^0.75, so this branch and the laminar one below meet at Re
        // 2300 with about 0.0278 and the pressure has no jump there.
        const double l = 0.19270105705558074 / std::pow(re, 0.25);
        return std::isfinite(l) ? l : 1.0;
    }
    if (re > 1e-20) return 64.0 / re;
    // The value of 64 / re at 1e-20, used as a ceiling so that smaller numbers cannot overflow.
    return 6.4e21;
}

double TRohrSchiebeReg::FliessDruck_SI(double fluss_SI_s, bool mitBernoulli) const {
    // The simple resistance is linear and leaves before the velocity head, so mitBernoulli has no
    // effect on it.
    if (FUseSimpleResist) return FFixResist_SI * fluss_SI_s;
    const double q = std::clamp(fluss_SI_s, -MaxFluss_SI_s, MaxFluss_SI_s);
    const double v = korvex::fluid::Div(q, FQuerschnitt_SI);
    const double re = std::fabs(v) * FReynold_v;
    double dp = 0;
    if (re > 0) {
        // Wall friction plus a term linear in the speed. For 0.02 m width, 1 m length and 3.14e-4
        // m³/s the speed is 1 m/s, Re 19802 and lambda 0.0162: 406 Pa + 1000 Pa = 1406 Pa. With
        // mitBernoulli another 500 Pa are added.
        dp = Lambda(re) / FNennWeite_SI * FixDichte / 2 * v * v * FLaenge_SI + std::fabs(v) * FixDichte * FLaenge_SI;
        if (!std::isfinite(dp)) dp = 0;
    }
    if (mitBernoulli) dp += FixDichte * v * v / 2;
    // The terms above are computed without a sign, so the direction is put back here; opposite
    // flows need opposite pressures of equal size.
    return q < 0 ? -dp : dp;
}
