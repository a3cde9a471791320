// The forms of the drive types, each derived from the TAntrForm declaration of its kind,
// and their registration under the drive classes' stream names.

#include <algorithm>
#include <cmath>
#include <map>

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "drives/AntrPumpHeiz.h"
#include "drives/AntrSimpleFRQ.h"
#include "drives/AntrSpeedB4.h"
#include "drives/AntrSpeedBit.h"
#include "drives/AntrSpeedWord.h"
#include "drives/AntrSynchron.h"
#include "drives/AntrTurnBit.h"
#include "drives/forms/AntrForms.h"
#include "plant/El.h"
#include "plant/ElGetrieben.h"
#include "plant/PlantLists.h"
#include "plant/UnDoEdit.h"

namespace korvex::forms {

using controls::ChickBoxModel;
using controls::ComPanelModel;
using controls::ComRadioGroupModel;
using controls::IntfPanelModel;

namespace {

// ---- helpers of the type forms ------------------------------------------------------------------

// A form derived from another whose further controls go on the general page.
TFormDecl General(const TFormDecl& from, std::string formClass) {
    TFormDecl d = from.Derive(std::move(formClass));
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

IntfPanelModel* Panel(TFormState& f, const std::string& name) { return dynamic_cast<IntfPanelModel*>(f.Model(name)); }

// Names and use of a run-bit panel; a multi-selection shows the used panels mixed.
void SetPanel(TFormState& f, const std::string& name, const std::string& caption, bool used) {
    IntfPanelModel* p = Panel(f, name);
    if (!p) return;
    f.SetCaption(name, caption);
    if (f.Group()) {
        if (used) p->SetEmpty(true);
        return;
    }
    p->SetPanelUsed(used);
}

int32_t Checked(TFormState& f, const std::string& radio) {
    auto* r = dynamic_cast<ComRadioGroupModel*>(f.Model(radio));
    return r ? r->GetData() : 255;
}

// Slow typed above fast (or fast below slow): the two fields change places.
void KeepSlowBelowFast(TFormState& f, const std::string& fast, const std::string& slow) {
    auto* hi = dynamic_cast<ComPanelModel*>(f.Model(fast));
    auto* lo = dynamic_cast<ComPanelModel*>(f.Model(slow));
    if (!hi || !lo) return;
    const double h = hi->GetWert_SI(), l = lo->GetWert_SI();
    if (std::isnan(h) || std::isnan(l) || !(l > h)) return;
    hi->SetWert_SI(l);
    lo->SetWert_SI(h);
}

// A signal whose panel has no use button (the drive always uses it).
TControlDecl AlwaysUsed(TControlDecl c) {
    const std::string name = c.Name;
    c.Behaviour([name](TFormState& f, bool filling) {
        if (filling)
            if (IntfPanelModel* p = Panel(f, name)) p->SetUseButtonVisible(false);
    });
    return c;
}

TControlDecl MaxSpeed(const char* name, const std::string& caption, TUnitSetType units, double min, double max) {
    return Com<TAntr>(name, caption, units, Bind(&TAntr::GetMaxSpeed_SI_s, &TAntr::SetEdiMaxSpeed_SI_s))
        .Range(min, max)
        .Behaviour(RampSpeedSourceChanged);
}

// The slow speed, stored with the sign of the maximum speed.
TControlDecl SlowSpeed(const char* name, const std::string& caption, TUnitSetType units, double min, double max) {
    return Com<TAntrBase>(name, caption, units,
                          BindFn<TAntrBase>([](const TAntrBase& a) { return std::fabs(a.FSlowSpeed_SI_s); },
                                            [](TAntrBase& a, double v) {
                                                a.SetEdiSlowSpeed_SI_s(std::copysign(v, a.GetMaxSpeed_SI_s()));
                                            }))
        .Range(min, max);
}

void HideStopRampe(TFormDecl& d) {
    for (const char* part : {"", antr::Zeit, antr::Weg, antr::Speed}) d.Hide(std::string(antr::StopRampe) + part);
    d.Hide(antr::WieStart);
}

void HideRampSignals(TFormDecl& d) { d.Hide(antr::RampWahl); }

std::string CaptionText(const TLanguageDependentName& n) { return n ? n() : std::string("unknown"); }

// ---- bit motors ---------------------------------------------------------------------------------

const std::string kUnused = "Unused";

void ModeClicked(TFormState& f, bool) {
    const int32_t mode = Checked(f, "CrgMode");
    const std::string vor = "Vorwärts", zur = "Rückwärts";
    switch (mode) {
        case amForw:
            SetPanel(f, "IpForw", vor, true);
            SetPanel(f, "IpBackW", kUnused, false);
            break;
        case amBackW:
            SetPanel(f, "IpForw", zur, true);
            SetPanel(f, "IpBackW", kUnused, false);
            break;
        case amForwBackw:
            SetPanel(f, "IpForw", vor, true);
            SetPanel(f, "IpBackW", zur, true);
            break;
        case amForwBackwImpuls:
            SetPanel(f, "IpForw", vor + " Impuls", true);
            SetPanel(f, "IpBackW", zur + " Impuls", true);
            break;
        case amDauernd:
            SetPanel(f, "IpForw", kUnused, false);
            SetPanel(f, "IpBackW", kUnused, false);
            break;
        case amFreeBackW:
            SetPanel(f, "IpForw", "Vorwärts/Freigabe", true);
            SetPanel(f, "IpBackW", zur, true);
            break;
        default: break;
    }
    if (IntfPanelModel* p = Panel(f, "IpSchalt")) {
        if (f.Group())
            p->SetEmpty(true);
        else if (mode != 255)
            p->SetPanelUsed(mode != amDauernd);
    }
    if (f.Group())
        if (IntfPanelModel* back = Panel(f, "IpBackW")) back->SetEnabled(false);
}

// The mode with its undo step; a driven owner shows red while it runs, or its own colour in
// the modes that run without a run bit.
void SetModeFromForm(TAntrSpeedBit& d, TAntriebMode m) {
    RecordEdit(d, m, d.Mode(), UnDoSetter(&TAntrSpeedBit::SetMode, "SetMode"));
    d.SetMode(m);
    auto* owner = dynamic_cast<TElGetrieben*>(d.OwnerEl);
    if (!owner) return;
    const uint32_t active = m == amDauernd || m == amFreeBackW ? owner->FVisColor : 0x0000FF;
    // Recorded with the drive's other changes of the form (one undo step).
    RecordEdit(d, active, owner->FVisActiveColor,
               TUnDoSetter<uint32_t>{[](TModul& o, const uint32_t& c) {
                                         if (auto* a = dynamic_cast<TAntrBase*>(&o); a && a->OwnerEl)
                                             a->OwnerEl->FVisActiveColor = c;
                                     },
                                     "SetVisActiveColor"});
    owner->FVisActiveColor = active;
}

std::vector<TItem> ModeItems() {
    return {{"Vorwärts", amForw, {}},
            {"Rückwärts", amBackW, {}},
            {"Vorwärts / Rückwärts", amForwBackw, {}},
            {"Vorwärts / Rückwärts Impuls", amForwBackwImpuls, {}},
            {"Dauernd", amDauernd, {}}};
}

TFormDecl SpeedBitForm(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSpeedBitForm");
    HideRampSignals(d);
    d.Add(MaxSpeed("CpMaxSpeed", "Geschwindigkeit", usSpeedSet, 0.001, 100))
        .Add(Signal("IpForw", 4, "Vorwärts"))
        .Add(Signal("IpBackW", 5, "Rückwärts"))
        .Add(Radio<TAntrSpeedBit, TAntriebMode>("CrgMode", "Modus", ModeItems(),
                                                BindFn<TAntrSpeedBit>([](const TAntrSpeedBit& a) { return a.Mode(); },
                                                                      SetModeFromForm))
                 .Behaviour(ModeClicked));
    return d;
}

TFormDecl SpeedBit2Form(const TFormDecl& base) {
    TFormDecl d = General(SpeedBitForm(base), "TAntrSpeedBit2Form");
    auto swap = [](TFormState& f, bool filling) {
        if (filling) return;
        KeepSlowBelowFast(f, "CpMaxSpeed", "CpSlowSpeed");
        RampPageLogic(f);
    };
    d.Recaption("CpMaxSpeed", "Geschw. schnell")
        .Change("CpMaxSpeed", [&](TControlDecl& c) { c.Behaviour(swap); })
        .AddAfter("CpMaxSpeed", SlowSpeed("CpSlowSpeed", "Geschw. langsam", usSpeedSet, 0.001, 10).Behaviour(swap))
        .AddAfter("IpBackW", Signal("IpSchalt", 6, "Schalten langsam -> schnell"));
    return d;
}

TFormDecl DriveRollForm(const TFormDecl& base) {
    TFormDecl d = General(SpeedBit2Form(base), "TAntrSpeedDriveRollForm");
    d.Change("CrgMode", [](TControlDecl& c) { c.Items.push_back({"Freigabe / Rückwärts", amFreeBackW, {}}); });
    d.Page("TbSpeed", "Speed").Add(Signal("IpSlow", 7, "Speed Slow")).Add(Signal("IpFast", 8, "Speed Fast"));
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

// ---- four-bit motor and 4/2-way valve -----------------------------------------------------------

void NameB4Panels(TFormState& f, bool) {
    const int32_t meaning = Checked(f, "CrgBitType");
    if (meaning == 255) return;
    for (int32_t i = 0; i < 4; ++i)
        f.SetCaption("Ip" + std::to_string(i), CaptionText(TAntrSpeedB4::BitName(meaning != 0, i)));
}

TFormDecl SpeedB4Form(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSpeedB4Form");
    HideRampSignals(d);
    HideStopRampe(d);
    auto swap = [](TFormState& f, bool filling) {
        if (filling) return;
        KeepSlowBelowFast(f, "CpMaxSpeed", "CpSlowSpeed");
        RampPageLogic(f);
    };
    d.Add(MaxSpeed("CpMaxSpeed", "Geschwindigkeit 2", usSpeedSet, 0.001, 10).Behaviour(swap))
        .Add(SlowSpeed("CpSlowSpeed", "Geschwindigkeit 1", usSpeedSet, 0.001, 10).Behaviour(swap))
        .Add(Radio<TAntrSpeedB4, bool>("CrgBitType", "Bedeutung der Bits",
                                       {{"LanVor / SchnVor / LanZur / SchnVor", 0, {}},
                                        {"Vor / Zurück  /  Langsam / Schnell", 1, {}}},
                                       Bind(&TAntrSpeedB4::FVorZurLanSchn, &TAntrSpeedB4::SetVorZurLanSchn))
                 .Behaviour(NameB4Panels));
    for (int32_t i = 0; i < 4; ++i) d.Add(Signal("Ip" + std::to_string(i), 4 + i));
    return d;
}

void ZurFollowsVor(TFormState& f, bool) {
    auto* wie = dynamic_cast<ChickBoxModel*>(f.Model("cbWieMaxSpeed"));
    auto* vor = dynamic_cast<ComPanelModel*>(f.Model("CpMaxSpeed"));
    auto* zur = dynamic_cast<ComPanelModel*>(f.Model("CpZurSpeed"));
    if (wie && vor && zur && wie->Checked() && !std::isnan(vor->GetWert_SI())) zur->SetWert_SI(vor->GetWert_SI());
}

TFormDecl SpeedBit42Form(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSpeedBit42Form");
    HideRampSignals(d);
    HideStopRampe(d);
    for (const char* part : {"", antr::Zeit, antr::Weg, antr::Speed})
        d.Change(std::string(antr::StartRampe) + part, [](TControlDecl& c) { c.Group = "Start-Stop-Rampe"; });
    d.Add(MaxSpeed("CpMaxSpeed", "Speed vor", usSpeedSet, 0.001, 10).Behaviour([](TFormState& f, bool filling) {
         ZurFollowsVor(f, filling);
         if (!filling) RampPageLogic(f);
     }))
        .Add(Com<TAntrSpeedBit42>("CpZurSpeed", "Speed zurück", usSpeedSet,
                                  Bind(&TAntrSpeedBit42::FZurSpeed_SI_s, &TAntrSpeedBit42::SetZurSpeed_SI_s))
                 .Range(0.001, 10)
                 .EnabledIf({"cbWieMaxSpeed"},
                            [](const TFormState& f) { return !f.Control<ChickBoxModel>("cbWieMaxSpeed").Checked(); }))
        .Add(Check("cbWieMaxSpeed", "Wie Speed vor", Bind(&TAntrSpeedBit42::FWieVorSpeed, &TAntrSpeedBit42::SetWieVorSpeed))
                 .Behaviour(ZurFollowsVor))
        .Add(Signal("IpVentil", 4));
    return d;
}

// ---- word motor ---------------------------------------------------------------------------------

TFormDecl SpeedWordForm(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSpeedWordForm");
    d.HidePage("TbRampen");
    d.Add(Label("Label3", "Statt dieses Antriebs sollte der einfache FRQ-Umrichter verwendet werden."))
        .Add(Label("Label4", "Dieser Antrieb ist nur noch aus Kompatibilitätsgründen vorhanden.."))
        .Add(MaxSpeed("CpMaxSpeed", "V max ±", usSpeedSet, 0.001, 20))
        .Add(Num("CpMaxBei", "bei SPS-Wert", Bind(&TAntrSpeedWord::FMaxBei, &TAntrSpeedWord::SetMaxBei)).Range(1, 32767))
        .Add(Signal("IpWord", 4));
    return d;
}

// ---- turn drive ---------------------------------------------------------------------------------

void WiringClicked(TFormState& f, bool filling) {
    const int32_t w = Checked(f, "CrgTurnBitType");
    if (w == 255 || w > tbt4BitLV_SV_LZ_SZ) return;
    const auto wiring = static_cast<TTurnBitType>(w);
    const int32_t bits = TAntrTurnBit::BitCount(wiring);
    for (int32_t i = 0; i < 4; ++i) {
        const std::string name = "Ip" + std::to_string(i);
        f.SetCaption(name, CaptionText(TAntrTurnBit::BitName(wiring, i)));
        if (i > 0 && !filling && !f.Group())
            if (IntfPanelModel* p = Panel(f, name)) p->SetPanelUsed(i < bits);
    }
}

TFormDecl TurnBitForm(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrTurnBitForm");
    HideRampSignals(d);
    auto swap = [](TFormState& f, bool filling) {
        if (filling) return;
        KeepSlowBelowFast(f, "CpMaxVal", "CpSpeedSlow");
        RampPageLogic(f);
    };
    d.Add(Radio<TAntrTurnBit, TTurnBitType>("CrgTurnBitType", "    Anzahl  |  Bedeutung der Bits",
                                            {{"   1         Vor", tbt1BitStartStop, {}},
                                             {"   1         4/2-Wege - Ventil (feder-rückgestellt)", tbt1Bit42Wege, {}},
                                             {"   2         Vor / Zurück", tbt2BitVorZur, {}},
                                             {"   2         Vor / Schnell", tbt2BitFastSlow, {}},
                                             {"   3         Vor / Zurück / Schnell ", tbt3BitVorZurFastSlow, {}},
                                             {"   4         Vor/Zurück Langsam/Schnell", tbt4BitVorZurFastSlow, {}},
                                             {"   4         LVor / SchnVor / LZur / SVor", tbt4BitLV_SV_LZ_SZ, {}}},
                                            Bind(&TAntrTurnBit::FTurnBitType, &TAntrTurnBit::SetEdiTurnBitType))
              .Behaviour(WiringClicked));
    for (int32_t i = 0; i < 4; ++i) d.Add(Signal("Ip" + std::to_string(i), 4 + i));
    d.Add(MaxSpeed("CpMaxVal", "Schnell", usOmegaSet, 0.001, 100).Behaviour(swap))
        .Add(SlowSpeed("CpSpeedSlow", "Langsam", usOmegaSet, 0.001, 100)
                 .Behaviour(swap)
                 .EnabledIf({"CrgTurnBitType"}, [](const TFormState& f) {
                     const int32_t w = f.Control<ComRadioGroupModel>("CrgTurnBitType").GetData();
                     return w >= tbt2BitFastSlow && w <= tbt4BitLV_SV_LZ_SZ;
                 }));
    return d;
}

// ---- pumps and heaters --------------------------------------------------------------------------

TFormDecl PowerBase(const TFormDecl& base, std::string formClass) {
    TFormDecl d = General(base, std::move(formClass));
    d.Hide("LpIstPosForm").Recaption("LpIstSpeedForm", "Leistung");
    HideRampSignals(d);
    return d;
}

TFormDecl PumpBit1Form(const TFormDecl& base) {
    TFormDecl d = PowerBase(base, "TAntrPumpBit1Form");
    HideStopRampe(d);
    d.Add(MaxSpeed("CpMaxVal", "Leistung", usFlowSet, 1e-08, 100)).Add(AlwaysUsed(Signal("IpStart", 4)));
    return d;
}

TFormDecl PumpWordForm(const TFormDecl& base) {
    TFormDecl d = PowerBase(base, "TAntrPumpWordForm");
    d.HidePage("TbRampen");
    d.Add(Num("CpBei", "bei SPS-Wert",
              BindFn<TAntrBase>([](const TAntrBase& a) { return a.FSpeed.GetBeiDigits(); },
                                [](TAntrBase& a, int32_t v) { a.SetSpeed_BeiDigits(v); }))
              .Range(1, 2147483647))
        .Add(MaxSpeed("CpMaxVal", "Max. Leistung", usFlowSet, 0.001, 10))
        .Add(AlwaysUsed(Signal("IpLeist", 4, "Leistung")));
    return d;
}

TFormDecl HeizBit1Form(const TFormDecl& base) {
    TFormDecl d = PowerBase(base, "TAntrHeizBit1Form");
    d.HidePage("TbRampen").HidePage("TbLimits");
    d.Add(AlwaysUsed(Signal("IpHeiz", 4, "Heizen"))).Add(MaxSpeed("CpMaxVal", "Leistung", usPowerSet, -1e7, 1e8));
    return d;
}

TFormDecl HeizB1W1Form(const TFormDecl& base) {
    TFormDecl d = PowerBase(base, "TAntrHeizB1W1Form");
    d.Caption = "Regelbare Heizung";
    d.HidePage("TbRampen");
    d.Add(AlwaysUsed(Signal("IpHeizAn", 4, "Heizung an "))).Add(Signal("ValPHeizLeist", 5));
    return d;
}

// ---- synchronous drive --------------------------------------------------------------------------

std::vector<controls::ElemChoiceModel::Item> MasterCandidates(const TAntrSynchron& a) {
    std::vector<controls::ElemChoiceModel::Item> items;
    for (TEl* e : PlantLists().StatikListe) {
        auto* g = dynamic_cast<TElGetrieben*>(e);
        if (!g || g == a.OwnerEl || g->FModulIsUnTot || !TAntrSynchron::TaugtAlsMaster(*g)) continue;
        items.push_back({g->GetElName(), g});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.Text < y.Text; });
    items.insert(items.begin(), controls::ElemChoiceModel::Item{"(leer)", nullptr});
    return items;
}

TFormDecl SynchronForm(const TFormDecl& base) {
    TFormDecl d = General(base, "TAntrSynchronForm");
    d.Caption = "Synchronlauf";
    d.HidePage("TbRampen").HidePage("TbLimits");
    d.Add(Choice<TAntrSynchron>("ComboMaster", "Master", MasterCandidates,
                                BindFn<TAntrSynchron>([](const TAntrSynchron& a) -> TModul* { return a.Getrieben; },
                                                      [](TAntrSynchron& a, TModul* m) {
                                                          a.Getrieben = dynamic_cast<TElGetrieben*>(m);
                                                      }))
              .InGroup("Master - Slave")
              .EnabledIf({}, [](const TFormState& f) { return !f.Group(); }))
        .Add(Num("NpUebersetzung", "Übersetzung", Bind(&TAntrSynchron::FUebersetzung, &TAntrSynchron::SetUebersetzung))
                 .Range(-1e6, 1e6)
                 .InGroup("Master - Slave"));
    return d;
}

// ---- frequency converters -----------------------------------------------------------------------

TFormDecl SimpleFrqForm(const TFormDecl& base, std::string formClass, TUnitSetType speedUnits) {
    TFormDecl d = General(base, std::move(formClass));
    d.Add(MaxSpeed("CpMaxSpeed", "V max", speedUnits, 0.0001, 100))
        .Add(Num("CpBei", "bei SPS-Wert", Bind(&TAntrSimpleFRQ::GetBeiDigits, &TAntrSimpleFRQ::SetBeiDigits))
                 .Range(-2147483647, 2147483647))
        .Add(Num("CpV_0_Bei", "V=0 bei", Bind(&TAntrSimpleFRQ::FV_GleichNullBei, &TAntrSimpleFRQ::SetV_GleichNullBei))
                 .Range(-2147483647, 2147483647))
        .Add(Check("CbFreigabe", "Freigabe notwendig",
                   Bind(&TAntrSimpleFRQ::FFreigabeNotwendig, &TAntrSimpleFRQ::SetFreigabeNotwendig)))
        .Add(Signal("IpVor", 4))
        .Add(Signal("IpZur", 5))
        .Add(Signal("IpSpeed", 6))
        .Add(Signal("IpSpeedIst", 8))
        .Add(Signal("IpFreilauf", 9));
    d.Page("TbRampen", "Rampen")
        .Add(Signal(antr::RampeSignalStart, 7, "Start-Rampe von der SPS"))
        .Add(Signal(antr::RampeSignalStop, 10, "Stop-Rampe von der SPS"));
    d.Page("TbAllgemein", "Allgemein");
    return d;
}

// ---- the drives without controls of their own --------------------------------------------------

TFormDecl SignalsForm(const TFormDecl& base, std::string formClass) {
    TFormDecl d = General(base, std::move(formClass));
    d.Add(MaxSpeed("CpMaxVal", "V-Max", base.Find("LpIstSpeedForm")->UnitSet, 0.0001, 100)).Add(Signals());
    return d;
}

using TBuild = TFormDecl (*)(const TFormDecl&);

const std::map<std::string, TBuild>& TypeForms() {
    static const std::map<std::string, TBuild> forms{
        {"TAntrSpeedBit", &SpeedBitForm},
        {"TAntrSpeedBit2", &SpeedBit2Form},
        {"TAntrSpeedDriveRoll", &DriveRollForm},
        {"TAntrSpeedB4", &SpeedB4Form},
        {"TAntrSpeedBit42", &SpeedBit42Form},
        {"TAntrSpeedWord", &SpeedWordForm},
        {"TAntrTurnBit", &TurnBitForm},
        {"TAntrPumpBit1", &PumpBit1Form},
        {"TAntrPumpWord", &PumpWordForm},
        {"TAntrHeizBit1", &HeizBit1Form},
        {"TAntrHeizB1W1", &HeizB1W1Form},
        {"TAntrSynchron", &SynchronForm},
        {"TAntrSimpleFRQ", [](const TFormDecl& b) { return SimpleFrqForm(b, "TAntrSimpleFRQForm", usSpeedSet); }},
        {"TAntrTurnSFrq", [](const TFormDecl& b) { return SimpleFrqForm(b, "TAntrTurnSFrqForm", usOmegaSet); }},
        {"TAntrPumpSFrq", [](const TFormDecl& b) { return SimpleFrqForm(b, "TAntrPumpSFrqForm", usFlowSet); }},
    };
    return forms;
}

}  // namespace

void RegisterDriveForms() {
    for (const TAntriebClassInfo& c : TAntriebClassList::Instance().Items()) {
        if (TFormRegistry::Instance().Find(c.StreamName)) continue;
        const TFormDecl base = AntrFormDecl(c.AntriebTyp);
        const auto it = TypeForms().find(c.StreamName);
        TFormRegistry::Instance().Register(c.StreamName,
                                           it != TypeForms().end() ? it->second(base) : SignalsForm(base, c.StreamName + "Form"));
    }
}

}  // namespace korvex::forms
