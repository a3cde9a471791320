/*
 * Simulates a turning star with arms that lifts products on one side and sets them down on the
 * other. Tic3 takes the new angle from the drive, collects the products lying wholly in the input
 * zone and raises them with the turn. After each arm pitch ArmStep stores them as plain data in
 * the shift register, and GiveBack creates new products from the compartment that has reached the
 * output. The angle itself is held by the drive, while LastStep and NextStep mark pitches on the
 * same scale, so they must be reset together. The rest covers the stored settings, the sensor
 * values and a register dump.
 */
#include "elements/material/ElKuehlStern.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/FloatCell.h"
#include "core/MessageBoxes.h"
#include "core/Units.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "drives/Antr.h"
#include "drives/AntriebClassList.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/Poke.h"
#include "plant/UnDoEdit.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

double Deg(double rad) { return rad * 180.0 / std::numbers::pi; }

[[noreturn]] void Refuse(const TEl& el, const char* what, int32_t v, int32_t lo, int32_t hi) {
    throw korvex::EStreamCorrupt("Datei ist beschädigt: '" + el.GetElName() + "' " + what + " " + std::to_string(v) +
                                 " (erlaubt " + std::to_string(lo) + " .. " + std::to_string(hi) + ")");
}

// A null pointer counts as not alive, so the result of a failed cast can be passed in directly.
bool Alive(const TModul* m) { return m && !m->FModulIsUnTot; }

}  // namespace

TElKuehlSternWender::TElKuehlSternWender() { Tics.Include(Tn3); }

TElKuehlSternWender::~TElKuehlSternWender() = default;

bool TElKuehlSternWender::AntrOk(const TAntriebClassInfo& cls) { return cls.AntriebTyp == atSinTurMove; }

void TElKuehlSternWender::JoinGlobalLists() {
    TElGetrieben::JoinGlobalLists();
    if (!GroupDummy) AddToList(SimGlobals().DynAbmeldeListe);
}

TAntr* TElKuehlSternWender::Drive() const { return korvex::AntrOf(GetRunAntrieb1()); }

double TElKuehlSternWender::Phi() const {
    const TAntr* a = Drive();
    // Without a drive the star stands at angle 0.
    return a ? a->FPosition.Ist_SI : 0;
}

void TElKuehlSternWender::ResetPosition() {
    if (TAntr* a = Drive()) a->FPosition.Ist_SI = 0;
    // Both marks are angles on the drive's scale. If they kept their old values, the first arm
    // step after a reset would come only when the star had turned back up to them. The register
    // and its index are left alone.
    LastStep = NextStep = 0;
}

void TElKuehlSternWender::ComputeInputZone() {
    const TVect p = FAbsPos, s = FSize;
    // The zone is the half of the box on the input side. For a box from x = 0 to 6000000, fdRight
    // takes 0 to 3000000 and fdLeft 3000000 to 6000000. Another direction keeps the previous zone.
    // The result depends on place, size and direction and has to be formed again when one of them
    // changes.
    switch (FRichtung) {
        case fdRight:
            ActivePos0 = p;
            ActivePos1 = {p.kx + s.kx / 2, p.ky + s.ky, p.kz + s.kz};
            break;
        case fdDown:
            ActivePos0 = {p.kx, p.ky + s.ky / 2, p.kz};
            ActivePos1 = {p.kx + s.kx, p.ky + s.ky / 2 + s.ky / 2, p.kz + s.kz};
            break;
        case fdLeft:
            ActivePos0 = {p.kx + s.kx / 2, p.ky, p.kz};
            ActivePos1 = {p.kx + s.kx / 2 + s.kx / 2, p.ky + s.ky, p.kz + s.kz};
            break;
        case fdUp:
            ActivePos0 = p;
            ActivePos1 = {p.kx + s.kx, p.ky + s.ky / 2, p.kz + s.kz};
            break;
        default: break;
    }
}

// The pitch between two arms in radians: 12 arms give 0.5236, that is 30 degrees. The number of
// arms must not be zero.
void TElKuehlSternWender::RefreshAlfaStep() { AlfaStep = 2 * std::numbers::pi / AnzahlArme; }

const korvex::TFieldList<TElKuehlSternWender>& TElKuehlSternWender::Fields() {
    using W = TElKuehlSternWender;
    using F = korvex::TFieldList<W>;
    // The order of the entries is the order in the file. The core size has two entries for the
    // same place: version 'R' and later give the diameter in metres, earlier ones a radius, so
    // 500000 micrometres become a diameter of 1 m.
    static const F list{
        F::Enum(&W::FRichtung, fdBow315, "Richtung"),
        F::Of(&W::AnzahlArme, "AnzahlArme").Caption("Anzahl Arme").Changed(&W::RefreshAlfaStep),
        F::Of(&W::OutIdxOff, "OutIdxOff").Caption("Output Offset (unbenutzte Fächer)"),
        // Out of these ranges the register index would leave its 501 compartments.
        F::AfterLoad([](W& w) {
            if (w.AnzahlArme < MinArme || w.AnzahlArme > MaxArme)
                Refuse(w, "AnzahlArme", w.AnzahlArme, MinArme, MaxArme);
            if (w.OutIdxOff < MinOutIdxOff || w.OutIdxOff > MaxOutIdxOff)
                Refuse(w, "OutIdxOff", w.OutIdxOff, MinOutIdxOff, MaxOutIdxOff);
        }),
        F::Of(&W::FKernDurchM_SI, "KernDurchM_SI").Unit(korvex::UnitSi(usWaySet)).Caption("Kerndurchmesser").Since('R'),
        // Older files hold the core's radius in micrometres.
        F::Older('R', [](W& w, TZStream& s) { w.FKernDurchM_SI = korvex::MyToSi(s.ReadInteger()) * 2; }),
        F::Of(&W::Aufloesung, "Aufloesung").Caption("Auflösung Wegmesser (digits / grad)"),
        F::Of(&W::Modulo, "Modulo").Caption("Modulo (digits)"),
        F::Of(&W::FahnenGroesse, "FahnenGroesse").Caption("Schaltfahnen-Größe (grad)"),
        F::Of(&W::HaltOffset, "HaltOffset").Caption("\"Wender Halt\" Offset (grad)"),
        F::Of(&W::ResetPos, "ResetPos").Caption("Reset Position"),
        F::Of(&W::LetztFachOff, "LetztFachOff").Caption("Letztes Fach belegt Offset"),
        F::AfterLoad([](W& w) {
            // Pitch and input zone are not stored, so they are derived once the fields they depend
            // on have been read.
            w.RefreshAlfaStep();
            w.ComputeInputZone();
        }),
        F::AfterDefaults([](W& w) {
            // The size has to be set before the input zone is formed from it.
            w.FSize = {6000000, 6000000, 6000000};
            w.SetVisColorRun(0x800080);
            w.FVisColor = 0x800080;
            w.RefreshAlfaStep();
            w.ComputeInputZone();
        }),
    };
    return list;
}

void TElKuehlSternWender::EdiDoAfterLoad() {
    TElGetrieben::EdiDoAfterLoad();
    ResetPosition();
}

void TElKuehlSternWender::EdiOnStart() {
    TElGetrieben::EdiOnStart();
    // The element may have been moved or resized since the last calculation, so both derived
    // values are formed anew for the run.
    RefreshAlfaStep();
    ComputeInputZone();
}

void TElKuehlSternWender::RemoveAusLokalenListen(TModul* removed) {
    // The list holds plain pointers; a product that goes away while it hangs on an arm must leave
    // it, or the next Tic3 would move it.
    std::erase(HebDynsList, removed);
    TElGetrieben::RemoveAusLokalenListen(removed);
}

void TElKuehlSternWender::SetRichtung(TFBDirection v) {
    SetWithUnDo(*this, FRichtung, v, KORVEX_UNDO_SETTER(TElKuehlSternWender, SetRichtung));
    ComputeInputZone();
}

int32_t TElKuehlSternWender::StoredCount() const {
    int32_t n = 0;
    // Compartments are created on first use, so a null entry is an empty one. Products still
    // hanging on the arms are not counted.
    for (const auto& f : SchiebeReg)
        if (f) n += static_cast<int32_t>(f->size());
    return n;
}

int64_t TElKuehlSternWender::WinkelDigits(double angle) const {
    // With 10 digits per degree and a modulo of 3600, an angle of 370 degrees gives 3700 and then
    // 100. A modulo of 0 lets the count run on.
    int64_t v = std::llround(Deg(angle) * Aufloesung);
    if (Modulo > 0) v %= Modulo;
    return v;
}

bool TElKuehlSternWender::LetztFachBelegt() const {
    // One subtraction is enough to bring an index past the last arm back into the ring: 9 + 5 + 0
    // with 12 arms gives 2. An index outside the register reads as not filled.
    int32_t i = OutIdxOff + SchiebeIdx + LetztFachOff;
    if (i >= AnzahlArme) i -= AnzahlArme;
    if (i < 0 || i >= RegisterSize) return false;
    return SchiebeReg[static_cast<std::size_t>(i)] && !SchiebeReg[static_cast<std::size_t>(i)]->empty();
}

// The window is 1 degree either side of a point 0.01 rad before NextStep, so it runs from about
// 1.57 degrees before the mark to 0.43 degrees behind it. NextStep moves on only in a Tic3 in
// which the star turns, so the sensor stays on when the star stops right after a step.
bool TElKuehlSternWender::EsHalt() const { return std::abs(Deg(Phi() - (NextStep - 0.01))) < 1; }

bool TElKuehlSternWender::EsReferenz() const {
    // Counts in thousandths of a degree to take whole turns off with an integer remainder: 725.5
    // degrees become 725500, then 5500, and 5.5 is compared with the flag size.
    return static_cast<double>(std::llround(Deg(Phi()) * 1000) % 360000) / 1000 < FahnenGroesse;
}

double TElKuehlSternWender::WinkelGrad() const {
    if (Modulo > 0) return static_cast<double>(std::llround(Deg(Phi())) % Modulo);
    return Deg(Phi());
}

std::unique_ptr<TPokeList> TElKuehlSternWender::PeekProcList() {
    auto list = TElGetrieben::PeekProcList();
    if (!list) list = std::make_unique<TPokeList>();
    // Both entries come from the same count; the word keeps its low 16 bits only, so 70000 digits
    // read 4464.
    list->Add("Winkel", [this](uint32_t& v) { v = static_cast<uint16_t>(WinkelDigits(Phi())); }, pnWinkelWord, ptWord);
    list->Add("Winkel", [this](uint32_t& v) { v = static_cast<uint32_t>(WinkelDigits(Phi())); }, pnWinkelDWord, ptDWord);
    list->Add("Letztes Fach belegt", [this](uint32_t& v) { v = LetztFachBelegt() ? 1 : 0; }, pnLetztFachBelegt, ptBit);
    list->Add("ES Halt", [this](uint32_t& v) { v = EsHalt() ? 1 : 0; }, pnEsHalt, ptBit);
    list->Add("ES Referenz", [this](uint32_t& v) { v = EsReferenz() ? 1 : 0; }, pnEsReferenz, ptBit);
    return list;
}

namespace {
const TAntrDeklaName WenderNames[] = {
    {korvex::kw::CurrentAngle, pnWinkelGradS, ptReal, u_grd, rwR},
    {korvex::kw::LastBoxFilled, pnLetztFachBelegt, ptBit, u_bool, rwR},
    {korvex::kw::EsStop, pnEsHalt, ptBit, u_bool, rwR},
    {korvex::kw::EsRef, pnEsReferenz, ptBit, u_bool, rwR},
};
}  // namespace

bool TElKuehlSternWender::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, WenderNames, nameUpper, rec, list) ||
           TElGetrieben::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElKuehlSternWender::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnWinkelGradS: return [this](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(WinkelGrad())); };
        case pnLetztFachBelegt: return [this](uint32_t& v) { v = LetztFachBelegt() ? 1 : 0; };
        case pnEsHalt: return [this](uint32_t& v) { v = EsHalt() ? 1 : 0; };
        case pnEsReferenz: return [this](uint32_t& v) { v = EsReferenz() ? 1 : 0; };
        default: return TElGetrieben::EdiElemNumGetMethod(num, subNr);
    }
}

void TElKuehlSternWender::Tic3() {
    if (!ScriptIsRun) RunScript();
    TAntr* a = Drive();
    if (!a) return;
    const double phi = a->FPosition.Ist_SI;
    double tau = 0;
    switch (a->AntriebTyp()) {
        case atSinTurAbs:
            tau = a->GetRPos_SI();
            // When the ratchet holds against this sense of turning, or the angle stands still, the
            // drive's position is taken over but no product is lifted or moved and no arm is
            // counted.
            if ((a->FRatschVor && tau <= phi) || (a->FRatschZur && tau >= phi)) {
                a->FPosition.Ist_SI = tau;
                return;
            }
            break;
        case atSinTurMove:
        // These drives deliver the change for this scan, which is added to the old angle, whereas
        // the absolute drive above gives the angle itself.
        case atKurbel: tau = a->Servo_SI() + phi; break;
        default: tau = 0; break;
    }
    const bool laeuft = tau != phi;
    // Only starting and stopping are reported here; the products report their own moves further
    // down.
    if (laeuft != KuehlLaeuft) SetSimChanged(true);
    KuehlLaeuft = laeuft;
    const double dphi = tau - phi;
    a->FPosition.Ist_SI = tau;
    if (!laeuft) return;
    // Products wholly in the input zone are lifted: they leave the product list and its
    // phases while the arms carry them.
    std::vector<TElDynamik*> fresh;
    for (TEl* el : PlantLists().NormDynListe) {
        auto* d = korvex::DynamikOf(el);
        if (!Alive(d)) continue;
        const TVect lo = d->FAbsPos, hi = d->DiaEckeFunc();
        // Both corners must lie inside, the borders included. A product that sticks out of the
        // zone stays in the normal lists.
        if (lo.kx >= ActivePos0.kx && lo.ky >= ActivePos0.ky && lo.kz >= ActivePos0.kz && hi.kx <= ActivePos1.kx &&
            hi.ky <= ActivePos1.ky && hi.kz <= ActivePos1.kz)
            fresh.push_back(d);
    }
    // The candidates are gathered first and removed in a second loop, because removing them
    // changes the list that the first loop runs through.
    for (TElDynamik* d : fresh) {
        d->RemoveFromList(SimGlobals().TicList(Tn4));
        d->RemoveFromList(SimGlobals().TicList(Tn5));
        d->RemoveFromList(PlantLists().NormDynListe);
        HebDynsList.push_back(d);
    }
    for (TElDynamik* d : HebDynsList) {
        // The turn becomes a lift by way of arc length, with the product's y size as the radius:
        // 1000000 micrometres and 0.01 rad raise it by 10000. Turning back lowers it.
        d->SetAbsPos({d->FAbsPos.kx, d->FAbsPos.ky, d->FAbsPos.kz + korvex::RoundMy(d->FSize.ky * dphi)});
        d->SetSimChanged(true);
    }
    NextStep = LastStep + AlfaStep;
    // With 12 arms and LastStep at 0 the step comes once the angle passes 0.5226, a small
    // tolerance before the full pitch. One scan makes at most one arm step; a larger jump is
    // caught up in the following scans while the star turns.
    if (NextStep - 0.001 >= tau) return;
    ArmStep(tau);
}

void TElKuehlSternWender::ArmStep(double /*tau*/) {
    auto& in = SchiebeReg[static_cast<std::size_t>(SchiebeIdx)];
    if (!in) in = std::make_unique<TFachList>();
    for (TElDynamik* d : HebDynsList) {
        // The product itself ends here, so everything GiveBack needs to build it again must be
        // copied before it is taken down.
        TFachEntry e;
        e.Pos = d->FAbsPos;
        e.Size = d->FSize;
        e.Base = d->DynBaseData;
        e.VisDirects = d->FVisDirects;
        e.VisFilter = d->FVisFilter;
        in->push_back(std::move(e));
        d->MacheModulUnTot();
    }
    HebDynsList.clear();
    if (++SchiebeIdx >= AnzahlArme) SchiebeIdx = 0;
    // The index already points to the next compartment. With 12 arms and an offset of 5, index 11
    // moves on to 0 and compartment 5 is emptied. What goes in therefore comes out at the seventh
    // arm step, counting the one that stored it.
    int32_t o = SchiebeIdx + OutIdxOff;
    if (o >= AnzahlArme) o -= AnzahlArme;
    if (o >= 0 && o < RegisterSize)
        if (auto& out = SchiebeReg[static_cast<std::size_t>(o)]; out) GiveBack(*out);
    // Takes the mark and not the angle reached, so that overshoot does not add up from arm to arm.
    LastStep = NextStep;
}

void TElKuehlSternWender::GiveBack(TFachList& fach) {
    // The core radius in micrometres; the products are set down just outside it, on the side
    // facing away from the input. For fdRight with the zone ending at 3000000, a radius of 500000
    // and a product 200000 long, the centre is at 3600000 and the near face touches the core.
    const int32_t r = korvex::RoundMy(korvex::SiToMy(FKernDurchM_SI) / 2);
    TVect c{};
    int32_t k = 0;
    for (TFachEntry& e : fach) {
        e.Belegt = 0;
        const TVect p = e.Pos, s = e.Size;
        switch (FRichtung) {
            case fdRight: c = {ActivePos1.kx + r + s.kx / 2, p.ky + s.ky / 2, p.kz + s.kz / 2 + k}; break;
            case fdDown: c = {p.kx + s.kx / 2, ActivePos0.ky - r - s.ky / 2, p.kz + s.kz / 2 + k}; break;
            case fdLeft: c = {ActivePos0.kx - r - s.kx / 2, p.ky + s.ky / 2, p.kz + s.kz / 2 + k}; break;
            case fdUp: c = {p.kx + s.kx / 2, ActivePos1.ky + r + s.ky / 2, p.kz + s.kz / 2 + k}; break;
            default:
                SimGlobals().RequestStop();
                ErrorBox(ZStreamName() + " unknown direction");
                break;
        }
        TElDynamik* d = korvex::CreateDynamik(c, s, e.Base);
        d->FVisDirects = e.VisDirects;
        d->SetVisGrafFilterRun(e.VisFilter);
        // Each further product of the same compartment is placed 1 mm higher, so that equal
        // products do not end up in exactly the same place.
        k += 1000;
    }
    // The compartment is filled again on a later turn and must not return the same products twice.
    fach.clear();
}

void TElKuehlSternWender::DelSchiebeRegister() {
    if (StoredCount() == 0) return;
    const std::string text = "Auch die Dynamiks im Kühlsternwender " + GetElName() + " löschen?";
    // Any answer but yes leaves both the register and the products on the arms as they are.
    if (MessageDlgNearCursor(text, korvex::mtConfirmation, korvex::mbYesNo, korvex::mrYes) != korvex::mrYes) return;
    for (auto& f : SchiebeReg)
        if (f) f->clear();
    // Stored entries are plain data and can simply be cleared, but products on the arms are still
    // live modules and have to be taken down.
    for (TElDynamik* d : HebDynsList) d->MacheModulUnTot();
    HebDynsList.clear();
}

namespace {
std::function<void(TElKuehlSternWender&)> gDumpShower;
}  // namespace

namespace korvex {

void SetWenderRegDumpShower(std::function<void(TElKuehlSternWender&)> shower) { gDumpShower = std::move(shower); }

void ShowWenderRegDump(TElKuehlSternWender& w) {
    // Until a display function has been set, asking for the dump does nothing.
    if (gDumpShower) gDumpShower(w);
}

std::vector<std::string> WenderRegDumpLines(const TElKuehlSternWender& w) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < w.AnzahlArme && i < TElKuehlSternWender::RegisterSize; ++i) {
        const auto& f = w.SchiebeReg[static_cast<std::size_t>(i)];
        // The mark shows the compartment that the next arm step fills. An empty one at index 3
        // reads "3 > ---" when it is current.
        std::string line = std::to_string(i) + (i == w.SchiebeIdx ? " > " : "   ");
        if (!f || f->empty()) {
            line += "---";
        } else {
            for (const TFachEntry& e : *f)
                line += "[" + std::to_string(e.Pos.kx) + ", " + std::to_string(e.Pos.ky) + ", " +
                        std::to_string(e.Pos.kz) + "] ";
        }
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace korvex
