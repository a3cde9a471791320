/*
 * Declares the edit forms of the signal elements and enters them in the form registry under the
 * element's class name. Every Make function starts from a base declaration, directly or through
 * another Make function, and adds pages of controls bound to the element. Bindings move data
 * between element and control; behaviours work on the open form and get `filling` while it is
 * being loaded, so that stored values are not taken for a user's change. Where a format choice
 * belongs to a signal, the signal panel usually carries the type and the radio group only steers
 * it. RegisterSignalForms is the entry point.
 */
#include "elements/signal/forms/SignalForms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controls/IntfPanel.h"
#include "controls/ValuePanels.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "core/SiUnits.h"
#include "core/platform/FileDialogs.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElDataChip.h"
#include "elements/signal/ElDynPeek.h"
#include "elements/signal/ElJoyStick.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElMarkerDetect.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/ElSound.h"
#include "elements/signal/ElSpeedTrig.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "elements/signal/SensorLists.h"
#include "elements/signal/forms/BitForm.h"
#include "elements/signal/forms/DisplayForms.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

namespace korvex::forms {

namespace {

using controls::ChickBoxModel;
using controls::ComRadioGroupModel;
using controls::IntfPanelModel;
using controls::NumPanelModel;
using controls::TCheckState;
using controls::ValueFormatGroupModel;

// False also when the form has no check box of that name, so a behaviour can ask without knowing
// whether the control exists.
bool Checked(const TFormState& f, const std::string& name) {
    auto* c = dynamic_cast<ChickBoxModel*>(f.Model(name));
    return c && c->State() == TCheckState::Checked;
}

// An integer typed as text; `fallback` when the text is no number.
int32_t IntOfText(const std::string& text, int32_t fallback) {
    // from_chars accepts neither leading blanks nor a plus sign: the blanks are skipped here,
    // while "+5" ends in the fallback.
    const char* b = text.data();
    while (b != text.data() + text.size() && *b == ' ') ++b;
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(b, text.data() + text.size(), v);
    // A number too large for int32_t sets ec as well, so "99999999999" gives the fallback and not
    // a cut-off value. Empty text fails the same way.
    if (ec != std::errc() || b == end) return fallback;
    // Only blanks may follow the digits: "42 " gives 42, but "42 ms" gives the fallback.
    for (const char* p = end; p != text.data() + text.size(); ++p)
        if (*p != ' ') return fallback;
    return v;
}

// A field the element has no setter for, set as one undo step of the form.
template <class C, class T>
void SetField(C& o, T C::*field, const std::type_identity_t<T>& v, const char* name) {
    // The undo setter keeps the member pointer and the name, not the object: undo hands it the
    // module, which is cast back to C and goes through SetField again. A module of another class
    // is left alone. `name` is held as a bare pointer, so it has to be a string literal or
    // something else that lives as long as the undo step.
    SetWithUnDo(o, o.*field, v, TUnDoSetter<T>{[field, name](TModul& m, const T& x) {
                                                   if (auto* c = dynamic_cast<C*>(&m)) SetField(*c, field, x, name);
                                               },
                                               name});
}

// ---- the pure colours of lamps and buttons ---------------------------------------------------

const std::vector<TItem>& PureColorItems() {
    // The item numbers are the indices that PureColor and PureColorIndex work with. Adding or
    // moving a colour therefore has to happen in both places.
    static const std::vector<TItem> items = {{"Weiß", 0, {}},  {"Silber", 1, {}}, {"Rot", 2, {}},  {"Gelb", 3, {}},
                                             {"Lime", 4, {}}, {"Aqua", 5, {}},   {"Blau", 6, {}}, {"Fuchsia", 7, {}}};
    return items;
}

// The element stores the colour itself, not its index. The getter looks the index up from
// FVisColor and the setter turns the chosen index back into a colour.
TControlDecl PureColorRadio() {
    return Radio("EditPureColor", "Farbe", PureColorItems(),
                 BindFn<TEl>([](const TEl& e) { return static_cast<uint8_t>(PureColorIndex(e.FVisColor)); },
                             [](TEl& e, uint8_t i) { e.SetVisColor(PureColor(i)); }));
}

// ---- lamp and blinker --------------------------------------------------------------------------

// The small LED draws at another fixed size: its pictures are made again (also on undo).
void SetSmallLed(TEl& e, bool v) {
    // An unchanged value leaves at once, which saves both an empty undo step and the making of new
    // pictures.
    if (e.FVisSmallLed == v) return;
    // The undo setter calls SetSmallLed and not a plain field write, because undo has to reach the
    // re-registering below as well. The flag is set first, so that the registration already sees
    // the new size.
    SetWithUnDo(e, e.FVisSmallLed, v, TUnDoSetter<bool>{[](TModul& m, const bool& x) {
                                                            if (auto* el = m.AsEl()) SetSmallLed(*el, x);
                                                        },
                                                        "SetVisSmallLed"});
    e.VisOrderReRegister();
}

// Does nothing when the form has no such check box.
void UnCheck(TFormState& f, const std::string& name) {
    if (auto* c = dynamic_cast<ChickBoxModel*>(f.Model(name))) c->UnChick();
}

// The page of the father's signals on the forms of lamps, buttons and sliders.
TVaterPanelPlace SpezialPage(std::function<void(TFormState&)> afterSuccess = {}) {
    return {"TbSpezial", "Spezial", std::move(afterSuccess)};
}

// The element's own pictures in place of the drawn lamp or button face.
TControlDecl OwnPictures(std::string on, std::string off) {
    return Pictures<TElBitBase>("PictureZwei", std::move(on), std::move(off),
                                [](const TElBitBase& b) { return b.Pic2(); });
}

// Used for the lamp and the blinker. The small LED and the original size exclude each other:
// ticking one box clears the other, in the behaviours of "CbKlein" and "CBOrgSize". Both leave a
// form that is being filled alone, so the element's stored state is shown as it is.
TFormDecl MakeLEDForm() {
    TFormDecl d = BitFormDecl("TLEDForm");
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    d.Page("TbAllgemein", "Allgemein")
        .Add(PureColorRadio())
        .Add(Check("CbKlein", "klein",
                   BindFn<TElLED>([](const TElLED& l) { return l.FVisSmallLed; },
                                  [](TElLED& l, bool v) {
                                      // Clearing the box does not make the element sizeable by
                                      // itself, and with the original size still set its size
                                      // stays fixed.
                                      SetSmallLed(l, v);
                                      // Own size and small LED draw at a fixed pixel size.
                                      if (v || l.FVisIsOrgGr) l.EdiNotSizeable();
                                  }))
                 .Behaviour([](TFormState& f, bool filling) {
                     // Only ticking the box clears the other one; unticking it leaves "CBOrgSize"
                     // as it stands. Both boxes may be off.
                     if (!filling && Checked(f, "CbKlein")) UnCheck(f, "CBOrgSize");
                 }))
        .Add(Radio("RgCopyMode", "Copymode",
                   {{"Copy", lcmSrcCopy, {}}, {"And", lcmSrcAnd, {}}, {"Paint", lcmSrcPaint, {}},
                    {"Invert", lcmSrcInvert, {}}, {"Merge", lmcMergeCopy, {}}},
                   Bind(&TElLED::FVisLedCopyMode)))
        .Add(Button("BMausGroessenAenderung", "Größe per Maus", [](TFormState& f) {
            // This changes the element at the click and does not wait until the form is taken. The
            // two boxes are cleared afterwards, because either of them would make the size fixed
            // again when the form is taken.
            if (auto* e = f.Object().AsEl()) e->EdiSizeable = {true, true, true};
            UnCheck(f, "CBOrgSize");
            UnCheck(f, "CbKlein");
            f.Control<controls::ControlModel>("VpSize").SetEnabled(true);
        }));
    // The counterpart to the behaviour of "CbKlein". The control comes from the base form, so its
    // OnChange is put in by Change and replaces one that was set there.
    d.Change("CBOrgSize", [](TControlDecl& c) {
        c.OnChange = [](TFormState& f, bool filling) {
            if (!filling && Checked(f, "CBOrgSize")) UnCheck(f, "CbKlein");
        };
    });
    // A small LED has its fixed size: the size panel is off.
    d.Change("VpSize", [](TControlDecl& c) {
        // The list names the control whose change has the condition evaluated again; the function
        // gives the answer.
        c.EnabledWhen = {{"CbKlein"}, [](const TFormState& f) { return !Checked(f, "CbKlein"); }};
    });
    AddVaterIntfPanel(d, 0, {atBit}, bitform::Bit, SpezialPage());
    d.Page("TbBitmap", "Bitmap").Add(OwnPictures("Picture for LED on ", "Picture for LED off"));
    return PictureLast(std::move(d));
}

// ---- buttons, switches, step switches ----------------------------------------------------------

// The rest value of a push button's type: a normally open one FALSE, a normally closed TRUE.
void WriteRestValue(TElTaster& t) {
    // A switch or any other type has no rest value here and its bit stays as it is, as does a
    // button without a bit signal.
    TIntfInfo* bit = t.IntfBit();
    if (!bit) return;
    if (t.FTyp == stSchliesser) bit->SX(false);
    if (t.FTyp == stOeffner) bit->SX(true);
}

// A missing bit signal counts as off.
bool BitOf(const TElBitBase& b) {
    const TIntfInfo* bit = b.IntfBit();
    return bit && bit->GX();
}

// The button's type: a single button first returns to the rest value of the type it had,
// then takes the new one; every button remembers whether its bit is on.
TControlDecl TasterTyp() {
    // The binding has four steps: fill from the first element, merge in the others of a group,
    // take into a single element, take into a group. The single step returns for a group, because
    // the last step writes there. Only the single step writes the rest value to the plant's bit.
    TControlDecl d = TypCombo("TcbTyp", "Typ", Bind(&TElBitBase::FTyp, &TElBitBase::SetTyp));
    d.Binding = MakeBinding<TElTaster, controls::TypComboBoxModel>(
        [](auto& m, const TElTaster& t, auto&) { m.SetTypData(t.FTyp); },
        [](auto& m, const TElTaster& t, auto&) { m.SetDummy(t.FTyp); },
        [](auto& m, TElTaster& t, const TBindContext& ctx) {
            if (ctx.Group) return;
            // Has to come before SetTyp, since WriteRestValue goes by the type the button still
            // has. A normally closed button that is to become a switch gets TRUE here; after
            // SetTyp, nothing would be written.
            WriteRestValue(t);
            m.GetTypData(std::function<void(TSchalterTypV33)>([&](TSchalterTypV33 v) { t.SetTyp(v); }));
            // Read after the type change, so the remembered state is that of the bit as it now
            // stands.
            t.SetStoredIsAn(BitOf(t));
        },
        [](auto& m, TElTaster& t, auto&) {
            // For a group the rest value is not written; the new type is set and the remembered
            // state follows the bit as found.
            m.GetDummy(std::function<void(TSchalterTypV33)>([&](TSchalterTypV33 v) { t.SetTyp(v); }));
            t.SetStoredIsAn(BitOf(t));
        });
    return d;
}

// Serves the push buttons and the switch, and is the base of the step switch form, which passes
// its own form class.
TFormDecl MakeTasterForm(std::string formClass) {
    TFormDecl d = BitFormDecl(std::move(formClass));
    d.Caption = "Edit Taster";
    d.Hide("StatImageTypePanel").Hide("BApplyImageType");
    // Only the binding is exchanged. Name, label and place of the type control stay as the base
    // form declared them.
    d.Change(bitform::Typ, [](TControlDecl& c) { c.Binding = TasterTyp().Binding; });
    d.Change(bitform::Bit, [](TControlDecl& c) {
        c.OnChange = [](TFormState& f, bool filling) {
            // The panel is set up while the form is filled; later changes of the signal need
            // nothing from here.
            if (!filling) return;
            if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model(bitform::Bit))) {
                // The button cannot work without its bit, so the form does not offer to switch the
                // signal off.
                p->SetUseButtonVisible(false);
                // The type says what the bit means; an inverted bit would say it twice.
                p->SetInvertForbidden(true);
                // The panel's lamp toggled the bit: a switch shows its new state.
                auto* t = f.Group() ? nullptr : dynamic_cast<TElTaster*>(&f.Object());
                // In a group `t` is null and a click on the lamp does nothing more. Otherwise the
                // handler keeps a plain pointer to the edited element, which has to outlive the
                // panel.
                p->OnUserLedClick = [t] {
                    if (t) t->UserLedClick();
                };
            }
            // A step switch keeps its own caption; the others are named by their type.
            auto* t = dynamic_cast<TElTaster*>(&f.Object());
            // Replaces the "Edit Taster" of the declaration as soon as the form is filled. The
            // step switch is left out because it is a TElTaster too and would lose its
            // "Stufenschalter".
            if (t && !t->IsStufenSchalter()) f.SetFormCaption(t->FTyp == stSchalter ? "Schalter" : "Taster");
        };
    });
    d.Page("TbAllgemein", "Allgemein").Add(PureColorRadio());
    AddVaterIntfPanel(d, 0, {atBit}, bitform::Bit, SpezialPage());
    d.Page("TbBitmap", "Bitmap").Add(OwnPictures("Picture for Button Up", "Picture for Button Down"));
    return PictureLast(std::move(d));
}

// Takes over the whole button form, its type binding and bit panel included, and adds only the
// switching behaviour.
TFormDecl MakeStufenSchalterForm() {
    TFormDecl d = MakeTasterForm("TStufenSchalterForm");
    d.Caption = "Stufenschalter";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RGSchaltverhalten", "Schaltverhalten",
                   {{"Instantan", svInstantan, {}}, {"Durch Null", svDurchNull, {}}, {"Überschneidend", svUeberschneidend, {}}},
                   BindFn<TElStufenSchalter>([](const TElStufenSchalter& s) { return s.FSchaltverhalten; },
                                             [](TElStufenSchalter& s, TSchaltVerhalten v) {
                                                 // The qualified name picks the setter with three
                                                 // arguments; the template of the same name above
                                                 // wants an undo name as the fourth.
                                                 korvex::SetField(s, &TElStufenSchalter::FSchaltverhalten, v);
                                                 // The held values start from the bit as it is.
                                                 s.NextTic6 = s.OverNextTic6 = BitOf(s);
                                             })));
    return d;
}

// ---- slider ------------------------------------------------------------------------------------

bool IsFloatType(TAmorphType t) { return t == atSingle || t == atReal; }

// The position in this list is the number that Regler2ItemOfType returns and Regler2TypeOfItem
// takes. A new type has to be entered at the same position there.
const std::vector<TItem>& ReglerTypeItems() {
    static const std::vector<TItem> items = [] {
        const char* names[] = {"Unsigned BYTE", "Signed BYTE", "2St. BCD", "WORD",  "INT",  "3St. BCD + VZ",
                               "DWORD",         "DINT",        "7St. BCD + VZ", "REAL", "LREAL"};
        std::vector<TItem> v;
        for (int32_t i = 0; i < 11; ++i) v.push_back({names[i], i, {}});
        return v;
    }();
    return items;
}

// NAN stands for a control that is not on the form, so a caller has one test for "no number".
double NumValue(const TFormState& f, const std::string& name) {
    auto* n = dynamic_cast<NumPanelModel*>(f.Model(name));
    return n ? n->GetWert_SI() : NAN;
}

// The value type lives in the signal panel "IpRegler". The radio group "EditType" shows it and
// passes a choice on to the panel, but its own setter is empty, so the element gets the type only
// from the panel. The step field belongs to the floating-point types and is hidden for all others.
TFormDecl MakeRegler2Form() {
    TFormDecl d = AmorphAdrFormDecl("TRegler2Form");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpRegler", 0))
        .Add(Radio("EditType", "Wert", ReglerTypeItems(),
                   BindFn<TElRegler2>(
                       [](const TElRegler2& r) {
                           const TIntfInfo* s = r.IntfRegler();
                           // Without a signal the form shows INT.
                           return static_cast<uint8_t>(Regler2ItemOfType(s ? s->AmorphType() : atSWord));
                       },
                       // The signal panel takes the type.
                       [](TElRegler2&, uint8_t) {}))
                 .Behaviour([](TFormState& f, bool filling) {
                     auto& r = f.Control<ComRadioGroupModel>("EditType");
                     const int32_t item = r.OrdVonWert();
                     // A negative ordinal means that no item is chosen. It becomes atNone, which
                     // is no floating-point type, so the step field is hidden as well.
                     const TAmorphType t = item >= 0 ? Regler2TypeOfItem(item) : atNone;
                     // Stands before the test of `filling`, because the field has to be shown or
                     // hidden on opening too.
                     f.SetShown("NpStep", IsFloatType(t));
                     // Going on while the form is filled would replace the stored step by the
                     // proposal below.
                     if (filling || item < 0) return;
                     f.Control<IntfPanelModel>("IpRegler").SetAmorphType(t);
                     if (!IsFloatType(t)) return;
                     // A step proposed for a hundred steps over the range.
                     const double mn = NumValue(f, "NpMin"), mx = NumValue(f, "NpMax");
                     // A range of 0 to 50 gives 0.5. A limit that is no number gives 1.
                     double step = std::isnan(mn) || std::isnan(mx) ? 1.0 : (mx - mn) / 100.0;
                     // Keeps the reciprocal below between 1 and 10000, so there is no division by
                     // zero when minimum and maximum are equal. A range of 0 to 1000 would give 10
                     // and is held at 1.
                     step = std::clamp(step, 0.0001, 1.0);
                     // Rounds to a whole number of steps per unit: a range of 0 to 27 gives 0.27,
                     // its reciprocal 3.7 is rounded to 4, and the field shows 0.25.
                     f.Control<NumPanelModel>("NpStep").SetNumData(1.0 / std::nearbyint(1.0 / step));
                 }))
        .Add(Radio("EditOrientation", "Orientierung", {{"Waagerecht", trHorizontal, {}}, {"Senkrecht", trVertical, {}}},
                   Bind(&TElRegler2::FOrientation, &TElRegler2::SetOrientation)))
        .Add(Num("NpMin", &TElRegler2::FReglerMin))
        .Add(Num("NpMax", "Max",
                 BindFn<TElRegler2>([](const TElRegler2& r) { return r.FReglerMax; },
                                    [](TElRegler2& r, double mx) {
                                        // A minimum above the maximum: the two are swapped.
                                        const double mn = r.FReglerMin;
                                        // Compares with the minimum the element holds at this
                                        // moment, so "NpMin" has to be taken before "NpMax". A
                                        // minimum of 100 and a maximum of 0 end up as 0 and 100;
                                        // equal values go the plain way.
                                        if (mn > mx) {
                                            // `mn` was read before this write, so the old minimum
                                            // is still at hand for the maximum. Each of the two
                                            // writes is set on its own.
                                            korvex::SetField(r, &TElRegler2::FReglerMin, mx);
                                            korvex::SetField(r, &TElRegler2::FReglerMax, mn);
                                        } else {
                                            korvex::SetField(r, &TElRegler2::FReglerMax, mx);
                                        }
                                    })))
        .Add(Num("NpStep", &TElRegler2::FStep))
        .Add(Check("CbNurAnzeige", &TElRegler2::FNurAnzeige));
    // The father's signal brings its type: "Wert" shows it.
    AddVaterIntfPanel(d, 0,
                      {atBit, atUByte, atSByte, atCByte, atUWord, atSWord, atCWord, atUDWord, atSDWord, atCDWord,
                       atSingle, atReal},
                      "IpRegler", SpezialPage([](TFormState& f) {
                          // Runs after a signal of the father has been taken over. The panel
                          // already has the new type; the radio group and the step field are
                          // brought in line with it, and no new step is proposed here.
                          const TAmorphType t = f.Control<IntfPanelModel>("IpRegler").GetAmorphType();
                          f.Control<ComRadioGroupModel>("EditType").SetData(static_cast<uint8_t>(Regler2ItemOfType(t)));
                          f.SetShown("NpStep", IsFloatType(t));
                      }));
    return d;
}

// ---- counter and speed trigger -----------------------------------------------------------------

TFormDecl MakeCounterForm() {
    // The source format works as on the slider form: the signal panel carries the type, the radio
    // group shows it and passes a choice on.
    TFormDecl d = AmorphAdrFormDecl("TCounterForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpTriggerValue", 0, "Trigger/Value"))
        .Add(Radio("CrgAmorphType", "Source Format", {{"Bit", atBit, {}}, {"INT", atSWord, {}}, {"DINT", atSDWord, {}}},
                   BindFn<TElCounter>(
                       [](const TElCounter& c) {
                           const TIntfInfo* s = c.IntfTriggerValue();
                           // A counter without a signal is shown as counting a bit.
                           return s ? s->AmorphType() : atBit;
                       },
                       // The signal panel takes the type.
                       [](TElCounter&, TAmorphType) {}))
                 .Behaviour([](TFormState& f, bool filling) {
                     // While the form is filled the panel already has the signal's own type, and
                     // nothing is to be pushed into it.
                     if (filling) return;
                     const int32_t o = f.Control<ComRadioGroupModel>("CrgAmorphType").OrdVonWert();
                     // The items carry the TAmorphType values themselves, so a cast is enough; the
                     // slider's items are positions and need a conversion.
                     if (o >= 0) f.Control<IntfPanelModel>("IpTriggerValue").SetAmorphType(static_cast<TAmorphType>(o));
                 }))
        .Add(String("EdRegName", &TElCounter::FRegName))
        .Add(Live<TElCounter>("LpCurrentValue", "Current Value", usZahlSet,
                              [](const TElCounter& c) { return static_cast<double>(c.CurrentValue()); }))
        .Add(Label("LpStoredValue", "Stored Value"));
    return d;
}

// The items are positions from 0 to 6, while the element stores a factor. PositionOfSpeedFakt and
// SpeedFaktOfPosition convert between the two, so the order of the labels has to match them.
TControlDecl SpeedRadio() {
    std::vector<TItem> items;
    const char* labels[] = {"Stop", "Pause", "25:1", "5:1", "1:1", "1:5", "1:25"};
    for (int32_t i = 0; i < 7; ++i) items.push_back({labels[i], i, {}});
    TControlDecl d = Decl(TControlKind::Radio, "TBSpeed", "Zeitlupe  <->  Zeitraffer");
    d.Items = std::move(items);
    // Position 3 stands for "mixed" in a multi-selection: it is shown for differing factors
    // and gives nobody a factor.
    constexpr uint8_t kMixed = 3;
    // The four steps are: fill from the first element, compare the others with it, take into a
    // single element, take into a group.
    d.Binding = MakeBinding<TElSpeedTrigger, ComRadioGroupModel>(
        [](auto& m, const TElSpeedTrigger& t, auto&) { m.SetData(static_cast<uint8_t>(PositionOfSpeedFakt(t.FSpeedFakt))); },
        [](auto& m, const TElSpeedTrigger& t, const TBindContext& ctx) {
            const auto& first = dynamic_cast<const TElSpeedTrigger&>(*ctx.First);
            // One differing factor is enough to show position 3. If all agree, the position filled
            // from the first element stays.
            if (t.FSpeedFakt != first.FSpeedFakt) m.SetData(kMixed);
        },
        [](auto& m, TElSpeedTrigger& t, const TBindContext& ctx) {
            const uint8_t p = m.GetData();
            // 255 means that nothing is chosen, and the element keeps its factor. For a single
            // element position 3 is an ordinary choice, "5:1".
            if (!ctx.Group && p != 255) korvex::SetField(t, &TElSpeedTrigger::FSpeedFakt, SpeedFaktOfPosition(p));
        },
        [](auto& m, TElSpeedTrigger& t, auto&) {
            const uint8_t p = m.GetData();
            // In a group position 3 is passed over, so triggers with differing factors keep them
            // when the form is taken untouched.
            if (p != 255 && p != kMixed) korvex::SetField(t, &TElSpeedTrigger::FSpeedFakt, SpeedFaktOfPosition(p));
        });
    return d;
}

// The trigger type of the bit form's own control is hidden, as the trigger has its own list of
// edges and levels. "BContinue" stays enabled while the simulation runs, because it acts on a
// simulation and not on the element's data.
TFormDecl MakeSpeedTriggerForm() {
    TFormDecl d = BitFormDecl("TSpeedTriggerForm");
    d.Hide(bitform::Typ);
    d.Page("TbAllgemein", "Allgemein")
        .Add(SpeedRadio())
        .Add(Radio("RGTriggerType", "Trigger",
                   {{"Steigende Flanke", ttRising, {}}, {"Fallende Flanke", ttFalling, {}}, {"Solange \"1\"", ttSteady1, {}},
                    {"Solange \"0\"", ttSteady0, {}}, {"Inaktiv", ttInactive, {}}},
                   Bind(&TElSpeedTrigger::FTriggerType)))
        .Add(Button("BContinue", "Continue", [](TFormState&) { ContinueHeldSimulation(); }).KeepEnabledWhileRunning());
    return d;
}

// ---- sound and joystick ------------------------------------------------------------------------

std::function<std::string()>& LibraryFolder() {
    // Shared by SetElementLibraryFolder, which writes it through the returned reference, and the
    // sound form, which calls it. It is empty until it has been set, so it has to be tested before
    // the call.
    static std::function<std::string()> folder;
    return folder;
}


// The file dialog and the text field share one path to the element: the button only fills
// "EdFileName", and that field's binding takes the name over.
TFormDecl MakeSoundForm() {
    TFormDecl d = AmorphAdrFormDecl("TSoundForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpStart", 0, "Start"))
        .Add(String("EdFileName", "Datei",
                    Bind(&TElSound::FFileName))
                 .WideField(320))
        .Add(Button("BFileSelect", "...",
                    [](TFormState& f) {
                        auto& edit = f.Control<controls::StringPanelModel>("EdFileName");
                        platform::TFileDialogRequest req;
                        req.Filter = "Klang-Dateien (*.WAV)|*.wav|Alle Dateien (*.*)|*.*";
                        // The dialog opens with the name already in the field, even when it has
                        // not been taken into the element yet.
                        req.FileName = edit.Text();
                        // The folder is asked for at every click, so a library folder that has
                        // changed since the form was built is picked up.
                        if (LibraryFolder()) req.InitialDir = LibraryFolder()();
                        platform::TFileDialogOptions o = platform::FileDialogOptions(platform::TFileDialogId::OpenDialogBib);
                        // Starts from the options kept for this dialog and then fixes the two that
                        // matter here: it opens a file, and it is asked to leave the current
                        // directory alone.
                        o.Save = false;
                        o.NoChangeDir = true;
                        req.Options = o;
                        const auto files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogBib, req);
                        // A cancelled dialog returns no file and the name in the field stays. Only
                        // the first file is used.
                        if (!files.empty()) edit.SetStrData(files.front());
                    }))
        .Add(Radio("RGStartOpt", "Startmethode",
                   {{"Aus", soNone, {}},
                    {"Wenn Bit 1 (dauernd, ohne Max. Dauer)", soDauer, {}},
                    {"Wenn Bit 0 (dauernd, ohne Max. Dauer)", soNegDauer, {}},
                    {"Wenn Bit Flanke von 0 -> 1", soPFlanke, {}},
                    {"Wenn Bit Flanke von 1 -> 0", soNFlanke, {}}},
                   Bind(&TElSound::FStartOpt)))
        .Add(String("EdMaxDauer", "Max.Dauer [ms]",
                    BindFn<TElSound>([](const TElSound& s) { return std::to_string(s.FDuration); },
                                     [](TElSound& s, const std::string& v) {
                                         // Empty or unreadable text sets 1000 ms: "250" gives 250,
                                         // but "250 ms" gives 1000.
                                         korvex::SetField(s, &TElSound::FDuration, IntOfText(v, 1000));
                                     })));
    return d;
}

// The number is the index of the element's signal: X is signal 0 and Y is signal 1.
TFormDecl MakeJoyStickForm() {
    TFormDecl d = AmorphAdrFormDecl("TJoyStickForm");
    d.Page("TbAllgemein", "Allgemein").Add(Signal("ValPX", 0)).Add(Signal("ValPY", 1));
    return d;
}

// ---- product sensors ---------------------------------------------------------------------------

TProp<TElStatik, bool> SensClass(TSensClass c) {
    // Binds one check box to one class out of the element's record. The class is captured by
    // value, because the functions run long after this call has returned.
    return BindFn<TElStatik>([c](const TElStatik& e) { return e.FSensClassRec.GetSens(c); },
                             [c](TElStatik& e, bool v) {
                                 // The record is copied, changed in one class and set as a whole.
                                 // Since every box starts from the record as it is at that moment,
                                 // boxes taken one after the other do not undo each other.
                                 TSensClassRec r = e.FSensClassRec;
                                 r.SetSens(c, v);
                                 e.SetSensClassRec(r);
                             });
}

// Null is allowed and gives the text for "not assigned".
std::string ElemName(const TEl* e) { return e ? e->GetElName() : std::string("nicht zugeordnet"); }

// Shared by the light barrier and the light scanner, which differ only in form class and caption.
TFormDecl MakeLichtSForm(std::string formClass, std::string caption) {
    TFormDecl d = BitFormDecl(std::move(formClass));
    d.Caption = std::move(caption);
    d.Hide(bitform::Typ);
    d.Change(bitform::Bit, [](TControlDecl& c) {
        c.OnChange = [](TFormState& f, bool filling) {
            if (!filling) return;
            // As on the button form, the signal can be neither switched off nor inverted here.
            if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model(bitform::Bit))) {
                p->SetUseButtonVisible(false);
                p->SetInvertForbidden(true);
            }
        };
    });
    d.Page("TbAllgemein", "Allgemein")
        .Add(String("EditSensitive", "Realitätsgrad",
                    BindFn<TElLichtS>([](const TElLichtS& l) { return std::to_string(l.FSensitive); },
                                      [](TElLichtS& l, const std::string& v) {
                                          // The result lies between 1 and MaxSensePoints: "0"
                                          // gives 1, as does text that is no number, and a number
                                          // that is too large is held at the upper limit.
                                          l.SetSensitive(std::clamp(IntOfText(v, 1), 1, MaxSensePoints));
                                      }))
                 .WideField(50))
        .Add(Check("cbButterfly", "Schmetterling durch Mausklick",
                   BindFn<TElLichtS>([](const TElLichtS& l) { return l.FButterflyOn; },
                                     [](TElLichtS& l, bool v) { SetField(l, &TElLichtS::FButterflyOn, v, "SetButterfly"); })));
    // Adds to the page opened last, so it has to stand before the "TbDebug" page is begun.
    AddSensorClasses(d);
    d.Page("TbDebug", "Debug").Add(Text<TElLichtS>("EpBedecktVon", "Bedeckt von ", [](const TElLichtS& l) {
        return ElemName(l.BedecktVonFunc());
    }));
    return d;
}

// The light grid is offered no class for turnable dynamics: the `false` below leaves that box out.
TFormDecl MakeLichtGitterForm() {
    TFormDecl d = AmorphAdrFormDecl("TLichtGitterForm");
    d.Caption = "LichtGitterForm";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Check("cbNurAnzeige", &TElLichtGitter::FNurAnzeige))
        .Add(Signal("IpTripped", 0));
    AddSensorClasses(d, false);
    return d;
}

// The code's value panel offers its formats but the third: a bar code is a whole number.
void EnableBarCodeFormats(TFormState& f) {
    // Without a value panel around the signal there is no format group, and nothing is done.
    auto* p = dynamic_cast<IntfPanelModel*>(f.Model("ValPCode"));
    if (!p || !p->FOwnerPanel) return;
    ValueFormatGroupModel& g = p->FOwnerPanel->FormatGroup();
    g.SetAllowedAmorphs({atSWord, atSDWord, atSingle});
    // Buttons are counted from 0, so 2 is the third.
    g.LockButtonOff(2);
    g.SetEnabled(true);
}

// Brings caption, use button and formats in line with the chosen type. It runs while the form is
// filled and again on each change of the type.
void BarCodeCaption(TFormState& f) {
    const int32_t o = f.Control<ComRadioGroupModel>("crgBarCodeTyp").OrdVonWert();
    static const char* captions[] = {"Edit Barcode-Leser", "Edit Barcode-Schreiber", "Edit Farb-Leser", "Edit Farb-Schreiber"};
    // The ordinal is the index into the captions, so the enumerators have to run from 0 to 3 in
    // the order reader, writer, colour reader, colour writer. Without a choice the caption stays.
    if (o >= 0 && o < 4) f.SetFormCaption(captions[o]);
    const bool writer = o == btWrite || o == btWriteColor;
    if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model("ValPCode"))) {
        // A reader always reports; a writer may be switched off.
        p->SetUseButtonVisible(writer);
        // A reader whose signal was switched off while it was a writer gets it switched on again,
        // because the button for doing so has just been hidden. With no type chosen the panel is
        // left as it is.
        if (!writer && o >= 0) p->SetPanelUsed(true);
    }
    // Comes last: switching the signal on above enables the whole format group again, and this
    // takes the third format off once more.
    EnableBarCodeFormats(f);
}

// The caption set here is replaced on filling by the one for the element's type.
TFormDecl MakeBarCodeForm() {
    TFormDecl d = AmorphAdrFormDecl("TBarCodeForm");
    d.Caption = "Edit Barcode Leser";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("crgBarCodeTyp", "Typ",
                   {{"Barcode lesen", btRead, {}}, {"Barcode schreiben", btWrite, {}}, {"Farbe lesen", btReadColor, {}},
                    {"Farbe schreiben", btWriteColor, {}}},
                   Bind(&TElBarCode::FBarCodeTyp))
                 .Behaviour([](TFormState& f, bool) { BarCodeCaption(f); }))
        .Add(Signal("ValPCode", 0).Behaviour([](TFormState& f, bool filling) {
            auto* p = dynamic_cast<IntfPanelModel*>(f.Model("ValPCode"));
            // The handler below is attached once, when the form is filled. It refers to the form
            // state, which therefore has to live as long as the panel can call it.
            if (!filling || !p || !p->FOwnerPanel) return;
            // A signal switched on or off enables the whole group again.
            p->FOwnerPanel->OnOneUseChanged = [&f](IntfPanelModel&) { EnableBarCodeFormats(f); };
            // The handler answers only later changes, so the state on opening is set here.
            EnableBarCodeFormats(f);
        }))
        .Add(Check("CbHoldValue", &TElBarCode::FHoldValue));
    AddSensorClasses(d);
    return d;
}

// "LpAktMoveSpeed" only shows the speed the element has measured. The limit and the switch-off
// delay are edited in their own fields.
TFormDecl MakeBewegungsMelderForm() {
    TFormDecl d = AmorphAdrFormDecl("TBewegungsMelderForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpTripped", 0))
        .Add(Check("CbHaftend", &TElBewegungsmelder::FHaftend))
        .Add(Live<TElBewegungsmelder>("LpAktMoveSpeed", "V aktuell", usSpeedSet,
                                      [](const TElBewegungsmelder& b) { return b.MoveSpeed_SI; }))
        .Add(Com("CpVMax", &TElBewegungsmelder::FMaxMoveSpeed_SI))
        .Add(Com("CpAusschaltVerz", &TElBewegungsmelder::FAusschaltVerz_SI));
    AddSensorClasses(d);
    return d;
}

// There are no sensor-class boxes here; "CrgKontDiskretDyn" chooses one of two kinds of dynamics
// instead.
TFormDecl MakeMarkerDetectForm() {
    TFormDecl d = AmorphAdrFormDecl("TMarkerDetectForm");
    d.Caption = "Marker Detector";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpBedeckt", 0))
        .Add(Check("CbDeleteMark", &TElMarkerDetect::FDeleteMark))
        .Add(Radio("CrgKontDiskretDyn", "Detect Markers on ", {{"Kont-Dyns", kddKont, {}}, {"Diskrete Dyns", kddDiskret, {}}},
                   Bind(&TElMarkerDetect::FKontDiskretDyn)))
        .Add(Label("LCreatingMarker", "Creating Marker (origin = don't care)"));
    return d;
}

// The image-class test element: "Apply immediately " takes the form's data without closing it
// and registers the element's pictures in the views again; the two class buttons swap its
// image-type object.
TFormDecl MakeImageClassTestForm() {
    TFormDecl d = AmorphAdrFormDecl("TImageClassTestForm");
    // The outer function is called while the form is built and returns the button's action, with
    // `itc` copied into it. The action changes the element at the click, without waiting for the
    // form to be taken.
    auto swap = [](TElImageClassTest::TItc itc) {
        return [itc](TFormState& f) {
            if (auto* t = dynamic_cast<TElImageClassTest*>(&f.Object())) t->ChangeItc(itc);
        };
    };
    d.Page("TbAllgemein", "Allgemein")
        .Add(Button("BApplyImmediately", "Apply immediately ",
                    [](TFormState& f) {
                        // The data has to be in the element before its pictures are registered
                        // again, otherwise they would be made from the old values.
                        f.TakeWithoutClose({});
                        if (auto* el = f.Object().AsEl()) el->VisOrderReRegister();
                    }))
        .Add(Button("BImageTypeClass", "ImageTypeClass", swap(TElImageClassTest::TItc::ImageTypeClass)))
        .Add(Button("BItcOktaeder", "Oktaeder", swap(TElImageClassTest::TItc::Oktaeder)));
    return d;
}

// The radio items are positions in the two tables below. "IpWert" carries the signal's type, and
// "RgFormat" sets both the element's format and, through its behaviour, that type.
TFormDecl MakeLaufradForm() {
    TFormDecl d = AmorphAdrFormDecl("TLaufradForm");
    // Runs parallel to the next table and to the radio items: position 1 is lfDInt, atSDWord and
    // "DINT". The tables are static, so the functions below can use them without capturing
    // anything.
    static const TLaufFormat formats[] = {lfInt, lfDInt, lfReal, lfLReal, lfImp};
    static const TAmorphType types[] = {atSWord, atSDWord, atSingle, atReal, atSWord};
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("RgFormat", "Format", {{"INT", 0, {}}, {"DINT", 1, {}}, {"REAL", 2, {}}, {"LREAL", 3, {}}, {"Imp", 4, {}}},
                   BindFn<TElLaufrad>(
                       [](const TElLaufrad& l) -> uint8_t {
                           for (uint8_t i = 0; i < 5; ++i)
                               if (formats[i] == l.FFormat) return i;
                           // 255 is no position, so a format missing from the table shows no
                           // choice.
                           return 255;
                       },
                       [](TElLaufrad& l, uint8_t i) {
                           // Leaves out the impulse format at position 4 as well as 255 for no
                           // choice. An element that already has the impulse format keeps it until
                           // one of the other four is chosen.
                           if (i < 4) SetField(l, &TElLaufrad::FFormat, formats[i], "FFormat");
                       }))
                 .Behaviour([](TFormState& f, bool filling) {
                     auto& r = f.Control<ComRadioGroupModel>("RgFormat");
                     // The impulse format gives no output: it cannot be chosen.
                     r.ItemDisabled = {false, false, false, false, true};
                     // While the form is filled a stored impulse format stays visible; it is
                     // replaced only after a change.
                     if (filling) return;
                     int32_t o = r.OrdVonWert();
                     // Should the disabled item be reached all the same, the choice falls back to
                     // INT, and `o` follows so that the panel gets the matching type.
                     if (o == 4) {
                         r.SetData(0);
                         o = 0;
                     }
                     if (o >= 0) f.Control<IntfPanelModel>("IpWert").SetAmorphType(types[o]);
                 }))
        .Add(Signal("IpWert", 0, "Wert"))
        .Add(Radio("CrgArtDerMessung", "Art der Messung", {{"Weg", ltWay, {}}, {"Geschwindigkeit", ltSpeed, {}}},
                   Bind(&TElLaufrad::FArtDerMessung)))
        .Add(Com("CpSkalPos", "Skalierung", usWayDigitSet, Bind(&TElLaufrad::FSkal_SI_digit, &TElLaufrad::SetSkal_SI_Digit)))
        .Add(Radio("krbMesspunkt", "Messpunkt",
                   {{"X+", XPlus, {}}, {"X-", XMinus, {}}, {"Y+", YPlus, {}}, {"Y-", YMinus, {}}, {"Z+", ZPlus, {}}, {"Z-", ZMinus, {}}},
                   Bind(&TElLaufrad::FMesspunkt)));
    // A way is scaled per digit as a way, a speed as a speed.
    d.Change("CrgArtDerMessung", [](TControlDecl& c) {
        // Runs while the form is filled too, since the field is declared with the unit of a way
        // and an element measuring speed needs the other one.
        c.OnChange = [](TFormState& f, bool) {
            const int32_t kind = f.Control<ComRadioGroupModel>("CrgArtDerMessung").OrdVonWert();
            auto& scale = f.Control<controls::ComPanelModel>("CpSkalPos");
            const double v = scale.GetWert_SI();
            // The number stays the same in SI units and only its unit set changes. With no kind
            // chosen or no number in the field, nothing is touched.
            if (kind >= 0 && !std::isnan(v)) scale.SetData_SI(v, kind == ltSpeed ? usSpeedDigitSet : usWayDigitSet);
        };
    });
    // Has to stand before the next page is begun, so that the boxes come to the general page.
    AddSensorClasses(d);
    // The impulse format gives no output: its signals and settings are kept on a page that
    // is not offered. The zero impulse is used with its count ("1000" proposed).
    d.Page("TbImpulse", "Impulse")
        .Add(Signal("IpASig", 1))
        .Add(Signal("IpBSig", 2))
        .Add(Check("CbZImpuls", "Z-Impuls",
                   BindFn<TElLaufrad>([](const TElLaufrad& l) { return l.FZImpuls; },
                                      [](TElLaufrad& l, bool v) { SetField(l, &TElLaufrad::FZImpuls, v, "FZImpuls"); }))
                 .Behaviour([](TFormState& f, bool filling) {
                     // Filled and taken, never shown: the form shows no page of them.
                     if (filling)
                         for (const char* n : {"IpASig", "IpBSig", "CbZImpuls", "EditImpProU", "IpZImp"}) f.SetShown(n, false);
                     // The check box decides over the zero impulse signal and its count together.
                     // On filling, only the count's enabled state follows it, and the stored texts
                     // stay.
                     const bool on = Checked(f, "CbZImpuls");
                     auto& count = f.Control<controls::StringPanelModel>("EditImpProU");
                     count.SetEnabled(on);
                     if (filling) return;
                     if (auto* z = dynamic_cast<IntfPanelModel*>(f.Model("IpZImp"))) {
                         // The type is set only when switching on; switching off leaves it and
                         // just takes the panel out of use.
                         if (on) z->SetAmorphType(atBit);
                         z->SetPanelUsed(on);
                     }
                     if (on && count.Text().empty()) count.SetStrData("1000");
                     // The emptied field does not erase the element's count, because its setter
                     // falls back to the value already there.
                     if (!on) count.SetStrData("");
                 }))
        .Add(String("EditImpProU", "Imp/U",
                    BindFn<TElLaufrad>([](const TElLaufrad& l) { return std::to_string(l.FImpProU); },
                                       [](TElLaufrad& l, const std::string& v) {
                                           // The fallback is the present count, so empty or
                                           // unreadable text changes nothing.
                                           SetField(l, &TElLaufrad::FImpProU, IntOfText(v, l.FImpProU), "FImpProU");
                                       })))
        .Add(Signal("IpZImp", 3));
    return d;
}

// Even signal indices belong to reading and odd ones to writing: 0 and 1 are the triggers, 2 and 3
// the addresses. Both pages show the memory at their address through the same `block` helper.
TFormDecl MakeAntenneForm() {
    TFormDecl d = AmorphAdrFormDecl("TAntenneForm");
    d.Caption = "AntenneForm";
    d.Page("TbAllgemein", "Allgemein")
        .Add(Num("NpGroesse", "Größe in Bytes", Bind(&TElAntenne::FGroesse, &TElAntenne::SetGroesse)).Range(1, 10000))
        .Add(Check("CBSiehtDyns", &TElAntenne::FSiehtDyns))
        .Add(Live<TElAntenne>("LpGroesse", "Bytes", usZahlSet, [](const TElAntenne& a) { return static_cast<double>(a.FGroesse); }));
    // The block at an address signal, in address order (the image grows downwards); none
    // when it does not lie wholly in its area.
    auto block = [](TIntfInfo* (TElAntenne::*signal)() const) {
        // The accessor is captured as a member pointer, so one helper serves the read and the
        // write address.
        return [signal](const TElAntenne& a) -> std::pair<const uint8_t*, int32_t> {
            const TIntfInfo* s = (a.*signal)();
            // The same limits as the size field has, so that a size set by another way cannot ask
            // for an empty or oversized block.
            const int32_t size = std::clamp(a.FGroesse, 1, 10000);
            const uint8_t* low = s ? ImageBlock(*s, size) : nullptr;
            if (!low) return {nullptr, 0};
            // Gives the last byte in memory and the length, as the view runs towards lower memory:
            // with a size of 4 it shows low+3, low+2, low+1 and low.
            return {low + size - 1, size};
        };
    };
    d.Page("TbLesen", "Lesen")
        .Add(Signal("IpLesen", 0))
        .Add(Signal("IpAdrLesen", 2))
        .Add(HexView<TElAntenne>("HexMemoLesen", "", block(&TElAntenne::IntfAdrLesen)));
    d.Page("TbSchreiben", "Schreiben")
        .Add(Signal("IpSchreiben", 1))
        .Add(Signal("IpAdrSchreiben", 3))
        .Add(HexView<TElAntenne>("HexMemoSchreiben", "", block(&TElAntenne::IntfAdrSchreiben)));
    return d;
}

// ---- poke, peek, dyn peek, dyn poke ------------------------------------------------------------

const std::vector<TItem>& PokeFormatItems() {
    // The item values are TAmorphType values, which lets PokeFormat cast the chosen ordinal
    // straight to a type.
    static const std::vector<TItem> items = {{"Bit", atBit, {}}, {"Byte", atUByte, {}}, {"Word", atUWord, {}}, {"DWord", atUDWord, {}}};
    return items;
}

// The value list's first line tells why nothing is chosen.
std::string NoEntryText(const TEl& e) {
    // An element that is not a TElStatik has no father to look at and counts as having none
    // chosen. The same goes for one whose father is a TElUrsprung.
    auto* st = e.AsStatik();
    const TElStatik* vater = st ? st->FVater : nullptr;
    return !vater || dynamic_cast<const TElUrsprung*>(vater) ? "(Noch kein Vater gewählt)" : "(Leer)";
}

using TWertList = std::vector<TPoke> (*)(TEl*, TAmorphType);

std::vector<controls::ElemChoiceModel::Item> WertItems(const std::string& first, const std::vector<TPoke>& entries) {
    // The extra first line moves every entry down by one: entry i stands in line i + 1. WertCombo
    // relies on this in both directions.
    std::vector<controls::ElemChoiceModel::Item> items{{first, nullptr}};
    for (const TPoke& p : entries) items.push_back({p.PName, nullptr});
    return items;
}

template <class T>
TAmorphType SignalType(const T& e) {
    // Signal 0 is the one whose format selects the entries. Without it INT is assumed.
    const TIntfInfo* s = SignalAt(e, 0);
    return s ? s->AmorphType() : atSWord;
}

// The value combo "CBWert" of a poke or peek: the father's entries of the signal's format,
// the first line standing for none.
template <class T>
TControlDecl WertCombo(TWertList list, std::string (*chosen)(const T&), void (*take)(T&, std::unique_ptr<TPoke>)) {
    // `list` delivers the father's entries for a format, `chosen` the name of the element's
    // present entry and `take` hands over the new one. In a group the combo neither merges nor
    // writes, because each element may have another father and so another list.
    TControlDecl d = Decl(TControlKind::Choice, "CBWert", "Wert");
    d.Binding = MakeBinding<T, controls::ElemChoiceModel>(
        [list, chosen](auto& m, const T& e, auto&) {
            const auto entries = list(e.FVater, SignalType(e));
            m.SetItems(WertItems(NoEntryText(e), entries));
            int32_t idx = 0;
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].PName == chosen(e)) idx = static_cast<int32_t>(i) + 1;
            m.UserSelect(idx);
        },
        [](auto&, const T&, auto&) {},
        [list, take](auto& m, T& e, const TBindContext& ctx) {
            if (ctx.Group) return;
            const int32_t idx = m.ItemIndex();
            // The list is built anew from the element, so its signal has to have the new format
            // already when this runs. Otherwise the line number would point into the list of the
            // old format.
            const auto entries = list(e.FVater, SignalType(e));
            if (idx <= 0 || static_cast<size_t>(idx) > entries.size()) {
                take(e, nullptr);
                return;
            }
            take(e, std::make_unique<TPoke>(entries[static_cast<size_t>(idx) - 1]));
        },
        [](auto&, T&, auto&) {});
    return d;
}

// "Format": the signal panel gets the format, the list is filled again with nothing chosen.
template <class T>
TControlDecl PokeFormat(const std::string& panel, TWertList list) {
    return Radio("RGFormat", "Format", PokeFormatItems(),
                 BindFn<T>([](const T& e) { return SignalType(e); }, [](T&, TAmorphType) {}))
        .Behaviour([panel, list](TFormState& f, bool filling) {
            // On filling the combo has its own items and selection, which must not be cleared
            // here.
            if (filling) return;
            const int32_t o = f.Control<ComRadioGroupModel>("RGFormat").OrdVonWert();
            if (o < 0) return;
            f.Control<IntfPanelModel>(panel).SetAmorphType(static_cast<TAmorphType>(o));
            auto* e = dynamic_cast<T*>(&f.Object());
            if (!e) return;
            auto& combo = f.Control<controls::ElemChoiceModel>("CBWert");
            // The list is asked for with the type just chosen and not with SignalType, because the
            // element keeps its old type until the form is taken.
            combo.SetItems(WertItems("(Leer)", list(e->FVater, static_cast<TAmorphType>(o))));
            // An entry of the old format does not fit the new one, so the user has to choose
            // again; taken as it is, the form removes the element's entry.
            combo.UserSelect(0);
        });
}

TFormDecl MakePoke2Form() {
    TFormDecl d = AmorphAdrFormDecl("TPoke2Form");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpPoke", 0))
        .Add(PokeFormat<TElPoke2>("IpPoke", &TElPoke2::FillWertList))
        .Add(WertCombo<TElPoke2>(
            &TElPoke2::FillWertList, [](const TElPoke2& p) { return p.Poke2() ? p.Poke2()->PName : std::string(); },
            [](TElPoke2& p, std::unique_ptr<TPoke> v) { p.SetPoke2(std::move(v)); }))
        .Add(Check("CBReset", "Reset nach poke zu :",
                   BindFn<TElPoke2>([](const TElPoke2& p) { return p.FReset; },
                                    [](TElPoke2& p, bool v) { SetField(p, &TElPoke2::FReset, v, "FReset"); })))
        .Add(String("EditResetVal", "",
                    BindFn<TElPoke2>([](const TElPoke2& p) { return std::to_string(p.FResetVal); },
                                     [](TElPoke2& p, const std::string& v) {
                                         // Keeps the low 16 bits and reads them as signed: 65535
                                         // becomes -1 and 40000 becomes -25536. Text that is no
                                         // number gives 0.
                                         const auto val = static_cast<int16_t>(static_cast<uint16_t>(IntOfText(v, 0) & 0xFFFF));
                                         SetField(p, &TElPoke2::FResetVal, val, "FResetVal");
                                         // Widened with its sign, so -1 is held as 0xFFFFFFFF.
                                         // FReset is read as the element has it now, which means
                                         // "CBReset" has to be taken first.
                                         if (p.FReset) p.FLastVal = static_cast<uint32_t>(int32_t{val});
                                     }))
                 .WideField(60)
                 .EnabledIf({"CBReset"}, [](const TFormState& f) { return Checked(f, "CBReset"); }));
    return d;
}

// Built like the poke form from the same two templates, but without the reset value.
TFormDecl MakePeekForm() {
    TFormDecl d = AmorphAdrFormDecl("TPeekForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Signal("IpPeek", 0))
        .Add(PokeFormat<TElPeek>("IpPeek", &TElPeek::FillWertList))
        .Add(WertCombo<TElPeek>(
            &TElPeek::FillWertList, [](const TElPeek& p) { return p.Peek() ? p.Peek()->PName : std::string(); },
            [](TElPeek& p, std::unique_ptr<TPoke> v) { p.SetPeek(std::move(v)); }));
    return d;
}

// Name and type of signal i depend on its kind and its format together, so the behaviours of both
// radio groups come here. It reads the controls, not the element, and therefore also shows choices
// that have not been taken yet.
void DynPeekCaptionOf(TFormState& f, int32_t i) {
    const std::string n = std::to_string(i);
    const int32_t art = f.Control<ComRadioGroupModel>("ComboIp" + n).OrdVonWert();
    const int32_t fmt = f.Control<ComRadioGroupModel>("FrgSpsFormat" + n).OrdVonWert();
    // Without a kind there is no caption, and the panel stays as it is.
    if (art < 0) return;
    // With no format chosen the caption is made for atNone, and the panel keeps its type.
    const std::string caption =
        DynPeekCaption(static_cast<TDynPeekArt>(art), fmt >= 0 ? static_cast<TAmorphType>(fmt) : atNone);
    if (auto* p = dynamic_cast<IntfPanelModel*>(f.Model("Ip" + n))) {
        p->SetIntfName(caption);
        if (fmt >= 0) p->SetAmorphType(static_cast<TAmorphType>(fmt));
    }
}

TFormDecl MakeDynPeekForm() {
    TFormDecl d = AmorphAdrFormDecl("TDynPeekForm");
    std::vector<TItem> arts;
    // Needs the kinds to be numbered without gaps from dpaNone to dpaVolume. A new kind behind
    // dpaVolume would not be offered.
    for (int32_t a = dpaNone; a <= dpaVolume; ++a) arts.push_back({DynPeekArtName(static_cast<TDynPeekArt>(a)), a, {}});
    const std::vector<TItem> formats = {{"INT", atSWord, {}}, {"DINT", atSDWord, {}}, {"REAL", atSingle, {}}, {"LREAL", atReal, {}}};
    // The control names end in the signal's index, which DynPeekCaptionOf uses to find them again.
    // Signal 0 goes to the general page and the other three share the parameter page.
    for (int32_t i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        if (i == 0) d.Page("TbAllgemein", "Allgemein");
        else d.Page("TbParameter", "Parameter");
        // The functions below capture `i` by value, since they run long after the loop has ended.
        // Unlike on the poke form, the format radio writes the type to the element itself.
        d.Add(Signal("Ip" + n, i).InGroup("Signal " + n))
            .Add(Radio("FrgSpsFormat" + n, "Format", formats,
                       BindFn<TElDynPeek>(
                           [i](const TElDynPeek& p) {
                               const TIntfInfo* s = p.Intf(i);
                               return s ? s->AmorphType() : atSWord;
                           },
                           [i](TElDynPeek& p, TAmorphType t) { p.SetIntfAmorphType(i, t); }))
                     .InGroup("Signal " + n)
                     .Behaviour([i](TFormState& f, bool) { DynPeekCaptionOf(f, i); }))
            .Add(Radio("ComboIp" + n, "Art", arts,
                       BindFn<TElDynPeek>([i](const TElDynPeek& p) { return p.FDynPeekArt[static_cast<size_t>(i)]; },
                                          [i](TElDynPeek& p, TDynPeekArt a) { p.SetDynPeekArt(i, a); }))
                     .InGroup("Signal " + n)
                     .Behaviour([i](TFormState& f, bool) { DynPeekCaptionOf(f, i); }));
    }
    return d;
}

TFormDecl MakeDynPokeForm() {
    TFormDecl d = AmorphAdrFormDecl("TDynPokeForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Label("LAchse", "(Achse bislang nur entlang der Y-Achse)"))
        .Add(Radio("CBWert", "Wert", {{"(Leer)", dpnNone, {}}, {"Durchmesser X-Z", dpnDiaY, {}}},
                   BindFn<TElDynPoke>([](const TElDynPoke&) { return dpnNone; },
                                      // The poke always acts on the diameter.
                                      [](TElDynPoke& p, TDynPokeNum) { SetField(p, &TElDynPoke::FDynPokeNum, dpnDiaY, "FDynPokeNum"); })));
    return d;
}

}  // namespace

// Adds the boxes to the page that is open in `d`, so a form calls it before it begins its next
// page.
void AddSensorClasses(TFormDecl& d, bool turnable) {
    struct Cls {
        const char* Name;
        const char* Caption;
        TSensClass Class;
    };
    // One row per class: control name, label and the class that SensClass binds. The order here is
    // the order of the boxes.
    static const Cls classes[] = {{"nsgNormDyn", "Dynamiks", tscNormDyn},
                                  {"nsgDrehDyn", "Drehbare Dynamiks", tscDrehDyn},
                                  {"nsgKontDyn", "Kont-Dynamiks", tscKontDyn},
                                  {"nsgMark", "Markierungen", tscMark}};
    for (const Cls& c : classes)
        if (turnable || c.Class != tscDrehDyn) d.Add(Check(c.Name, c.Caption, SensClass(c.Class)).InRow("Detektiert: "));
}


// Replaces the function set before. An empty one is allowed: the sound form's dialog then gets no
// initial folder.
void SetElementLibraryFolder(std::function<std::string()> folder) { LibraryFolder() = std::move(folder); }

// The keys are class names of elements, the argument of some Make functions is the class name of a
// form; several elements can share one form class. The elements and the base forms are registered
// first, the displays last.
void RegisterSignalForms() {
    RegisterSignalElements();
    RegisterBaseForms();
    TFormRegistry& r = TFormRegistry::Instance();
    r.Register("TElLED", MakeLEDForm());
    r.Register("TElBlinker", MakeLEDForm());
    // Each class gets a declaration built for it alone, as Register is handed a temporary.
    for (const char* taster : {"TElTaster", "TElSchliesser", "TElOeffner", "TElSchalter"}) {
        r.Register(taster, MakeTasterForm("TTasterForm"));
    }
    r.Register("TElStufenSchalter", MakeStufenSchalterForm());
    r.Register("TElRegler2", MakeRegler2Form());
    r.Register("TElCounter", MakeCounterForm());
    r.Register("TElSpeedTrigger", MakeSpeedTriggerForm());
    r.Register("TElSound", MakeSoundForm());
    r.Register("TElJoyStick", MakeJoyStickForm());
    r.Register("TElLichtS", MakeLichtSForm("TLichtSForm", "Edit Lichtschranke"));
    r.Register("TElLichtT", MakeLichtSForm("TLichtTForm", "LichtTaster"));
    r.Register("TElLichtGitter", MakeLichtGitterForm());
    r.Register("TElBarCode", MakeBarCodeForm());
    r.Register("TElBewegungsmelder", MakeBewegungsMelderForm());
    r.Register("TElMarkerDetect", MakeMarkerDetectForm());
    r.Register("TElImageClassTest", MakeImageClassTestForm());
    r.Register("TElLaufrad", MakeLaufradForm());
    // The chip needs nothing beyond the base form, so only the caption is changed.
    TFormDecl chip = AmorphAdrFormDecl("TDataChipForm");
    chip.Caption = "Daten Chip";
    r.Register("TElDataChip", std::move(chip));
    r.Register("TElAntenne", MakeAntenneForm());
    r.Register("TElPoke2", MakePoke2Form());
    r.Register("TElPeek", MakePeekForm());
    r.Register("TElDynPeek", MakeDynPeekForm());
    r.Register("TElDynPoke", MakeDynPokeForm());
    RegisterDisplayForms();
}

}  // namespace korvex::forms
