/*
 * Runs a declared form over one plant object or a multi-selection: it makes a control per
 * declaration, loads them through their bindings and writes them back on a take. Build must come
 * first, since the other steps walk FControls; a fill then has to succeed for a control before a
 * take will write it. User events come in through the hooks, run the declaration's callback and
 * end in a new evaluation of the enabling rules. FFilling mutes those events during a load,
 * FRunning suspends the rules, and FOnly narrows a take to named controls. The headless factory at
 * the end makes and owns plain models.
 */
#include "controls/forms/FormModel.h"

#include "controls/SimShapeChooser.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "controls/IntfPanel.h"
#include "controls/forms/FormControls.h"
#include "core/MakroException.h"
#include "core/ScopeGuard.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "signals/IntfInfo.h"

namespace korvex::forms {

// Does not return: SetCaption and SetShown dereference their optional index right after calling
// it.
void TFormState::EFormControlMissing(const std::string& name) {
    throw EMakroException("#form control '" + name + "' is not declared or of another kind");
}

TFormModel::TFormModel(const TFormDecl& decl, TModul& formObject, IControlFactory& factory)
    : FDecl(decl), FFormObject(formObject), FFirst(&formObject), FFactory(factory) {
    FGroup = formObject.GroupDummy && GroupEditList().Count() > 0;
    if (FGroup) {
        // A group form loads from the member of the first selected element, while FFormObject
        // stays the dummy. Without such a member the form falls back to editing formObject alone,
        // so FFirst is not null in either case.
        FFirst = formObject.GroupMember(GroupEditList().GetElement(0));
        if (!FFirst) {
            FFirst = &formObject;
            FGroup = false;
        }
    }
}

TFormModel::~TFormModel() = default;

std::vector<TModul*> TFormModel::Selection() const {
    std::vector<TModul*> out;
    if (!FGroup) return out;
    // Elements for which GroupMember gives nothing are left out, so the result can be shorter than
    // the edit list. Outside a group form it is empty, which turns SetDummyData into a plain
    // SetData.
    for (TEl* el : GroupEditList())
        if (TModul* m = FFormObject.GroupMember(el)) out.push_back(m);
    return out;
}

void TFormModel::Build() {
    FFactory.BeginBuild(FFormObject);
    // Signals that a Signal control of the declaration shows are not shown again.
    std::vector<bool> claimed(static_cast<size_t>(std::max(0, FFormObject.FIntfInfos.Count())), false);
    for (const TControlDecl& d : FDecl.Controls)
        if (d.Kind == TControlKind::Signal && d.SignalIndex >= 0 && d.SignalIndex < static_cast<int32_t>(claimed.size()))
            claimed[static_cast<size_t>(d.SignalIndex)] = true;
    // The control keeps a pointer to its declaration, not a copy. The elements of FDecl.Controls
    // and FExpanded must therefore stay where they are as long as the form lives.
    auto add = [this](const TControlDecl* d) {
        TFormControl c;
        c.Decl = d;
        c.Caption = d->Caption;
        c.Shown = !d->Hidden;
        c.Ctx.FormObject = &FFormObject;
        c.Ctx.First = FFirst;
        c.Ctx.Group = FGroup;
        c.Ctx.SignalIndex = d->SignalIndex;
        FControls.push_back(std::move(c));
    };
    for (const TControlDecl& d : FDecl.Controls) {
        if (d.Kind != TControlKind::Signals) {
            add(&d);
            continue;
        }
        bool any = false;
        // With four signals, of which Signal controls claim 0 and 2, this adds IntfPanel1 and
        // IntfPanel3. The number in the name is the signal's index, not a running count.
        for (size_t i = 0; i < claimed.size(); ++i) {
            if (claimed[i] || !dynamic_cast<TIntfInfo*>(FFormObject.GetIntfInfo(static_cast<int32_t>(i)))) continue;
            TControlDecl s = Signal("IntfPanel" + std::to_string(i), static_cast<int32_t>(i));
            s.Page = d.Page;
            s.Group = d.Group;
            s.Hidden = d.Hidden;
            FExpanded.push_back(std::move(s));
            add(&FExpanded.back());
            any = true;
        }
        // The placeholder's own name reaches FControls only here, on the label. When signals were
        // added, they are found under their IntfPanel names instead.
        if (!any) {
            TControlDecl l = Label(d.Name, "Keine Signale");
            l.Page = d.Page;
            l.Hidden = d.Hidden;
            FExpanded.push_back(std::move(l));
            add(&FExpanded.back());
        }
    }
    // A second pass, because c refers into FControls and further additions could move the
    // elements. Configure runs before Hook, so the values it sets cannot reach UserChanged.
    // Controls without a model pass through both untouched and are still reported to the factory.
    for (size_t i = 0; i < FControls.size(); ++i) {
        TFormControl& c = FControls[i];
        c.Model = FFactory.Make(*c.Decl, i);
        Configure(c);
        Hook(i);
        FFactory.ControlChanged(i, c);
    }
}

// What the declaration sets on a control before its first load.
void TFormModel::Configure(TFormControl& c) {
    using namespace controls;
    ControlModel* m = c.Model;
    const TControlDecl& d = *c.Decl;
    if (!m) return;
    // The casts are tried one after another and not as alternatives, since a model can match
    // several of them: a Com control with a range and a units set goes through both the scalar and
    // the Com branch.
    if (auto* p = dynamic_cast<TavuPanelModel*>(m)) p->SetPanelName(c.Caption);
    // The edit width only grows. A Num range of -5000 to 10 has a largest magnitude of 5000 and
    // gets a width of at least 80, while 0 to 999 keeps the width it has.
    if (auto* s = dynamic_cast<SkalarPanelModel*>(m); s && d.HasRange) {
        s->SetMinVal(d.Min);
        s->SetMaxVal(d.Max);
        // A plain number of many digits gets an edit wide enough to show them.
        if (d.Kind == TControlKind::Num && std::max(std::fabs(d.Min), std::fabs(d.Max)) >= 1000)
            s->SetEditWidth(std::max<int32_t>(s->EditWidth(), 80));
    }
    if (auto* str = dynamic_cast<StringPanelModel*>(m); str && d.FieldWidth > 0) str->SetEditWudth(d.FieldWidth);
    if (auto* com = dynamic_cast<ComPanelModel*>(m); com && d.UnitSet != usNone && d.Kind == TControlKind::Com)
        com->SetUnitsSetType(d.UnitSet);
    if (auto* r = dynamic_cast<ComRadioGroupModel*>(m)) {
        std::vector<std::string> texts;
        // Ordinal and position are separate: if the second item has ordinal 7, it is registered as
        // 7 at position 1. Gaps and any order of ordinals are therefore possible in a declaration.
        for (size_t i = 0; i < d.Items.size(); ++i) {
            texts.push_back(d.Items[i].Caption);
            r->RadioIndex(d.Items[i].Ordinal, static_cast<int32_t>(i));
        }
        r->Items = texts;
        // Items whose ordinal is not allowed stand greyed.
        r->ItemDisabled.clear();
        // An empty Allowed means no restriction and leaves the list empty. With ordinals 0, 1, 2
        // and Allowed holding 0 and 2, the flags become false, true, false.
        if (!d.Allowed.empty())
            for (const TItem& it : d.Items)
                r->ItemDisabled.push_back(std::find(d.Allowed.begin(), d.Allowed.end(), it.Ordinal) == d.Allowed.end());
    }
    if (auto* g = dynamic_cast<TavuGroupBoxModel*>(m)) {
        g->Caption = c.Caption;
        // Buttons the model already has are kept. Otherwise they are stacked 18 apart, so three
        // items stand at 16, 34 and 52.
        if (g->Buttons().empty()) {
            int32_t top = 16;
            for (const TItem& it : d.Items) {
                g->AddButton({it.Caption, it.XmlValue, it.Ordinal, {}, false, true, 8, top, 120, 17});
                top += 18;
            }
        }
    }
    if (auto* dir = dynamic_cast<FBandRichtungModel*>(m); dir && !d.Allowed.empty()) {
        TFBDirections s;
        // Ordinals outside the enumeration are dropped before the cast. With an empty Allowed this
        // block is not entered and the model keeps its own set of directions.
        for (int32_t v : d.Allowed)
            if (v >= 0 && v <= fdBow315) s.Include(static_cast<TFBDirection>(v));
        dir->SetAllowed(s);
    }
    if (auto* it = dynamic_cast<ImageTypePanelModel*>(m); it && !d.Allowed.empty()) {
        TOrdinalSet s;
        for (int32_t v : d.Allowed) s.Include(static_cast<uint32_t>(v));
        it->SetAllowedImageTypes(s);
    }
    // Formats outside 0 to 31 are dropped. The panel and the value panel around it both get the
    // set; a signal standing alone has no FOwnerPanel and takes only its own. Units set here are
    // set again by Fill once the signal is bound.
    if (auto* p = dynamic_cast<IntfPanelModel*>(m); p && d.Kind == TControlKind::Signal) {
        // The value panel of a value signal: its units and the formats it offers.
        TAmorphTypeSet formats;
        for (int32_t v : d.Allowed)
            if (v >= 0 && v < 32) formats.Include(static_cast<TAmorphType>(v));
        if (!d.Allowed.empty()) p->FAllowedAmorphTypes = formats;
        if (ValuePanelModel* vp = p->FOwnerPanel) {
            if (auto* o = dynamic_cast<ValuePanelSpsOffsetModel*>(vp); o && !d.PlcOffset.empty())
                o->Offset().SetPanelName(d.PlcOffset);
            if (d.UnitSet != usNone) vp->SetUnitsSetType(d.UnitSet);
            if (!d.Allowed.empty()) vp->SetAllowedAmorphs(formats);
        }
    }
    if (auto* t = dynamic_cast<TextLabelModel*>(m)) t->Caption = c.Caption;
    if (auto* t = dynamic_cast<TypComboBoxModel*>(m)) t->SetPanelName(c.Caption);
    if (auto* v = dynamic_cast<ComVectPanelModel*>(m)) v->SetPanelName(c.Caption);
}

// The handlers hold the control's index and look it up when they fire. The reference casts throw
// std::bad_cast if a factory returns a model that does not suit the declared kind, so each factory
// has to keep to the kinds listed here.
void TFormModel::Hook(size_t index) {
    using namespace controls;
    ControlModel* m = FControls[index].Model;
    if (!m) return;
    auto changed = [this, index] { UserChanged(index); };
    switch (FControls[index].Decl->Kind) {
        case TControlKind::Check: dynamic_cast<ChickBoxModel&>(*m).OnClick = changed; break;
        case TControlKind::Num:
        case TControlKind::Com: dynamic_cast<SkalarPanelModel&>(*m).OnUserChange = changed; break;
        case TControlKind::Radio: dynamic_cast<ComRadioGroupModel&>(*m).OnClick = changed; break;
        case TControlKind::GroupBox: dynamic_cast<TavuGroupBoxModel&>(*m).OnClick = changed; break;
        case TControlKind::Direction: dynamic_cast<FBandRichtungModel&>(*m).OnChange = [changed](TFBDirection) { changed(); }; break;
        case TControlKind::Choice: {
            auto& choice = dynamic_cast<ElemChoiceModel&>(*m);
            choice.OnUserChange = changed;
            // Click does not look at FFilling itself, so the handler does it, and a double click
            // during a load has no effect.
            if (FControls[index].Decl->OnClick)
                choice.OnDoubleClick = [this, index] {
                    if (!FFilling) Click(index);
                };
            break;
        }
        case TControlKind::TypCombo: dynamic_cast<TypComboBoxModel&>(*m).OnUserChange = changed; break;
        case TControlKind::TrackBar: dynamic_cast<TrackBarModel&>(*m).OnChangeForUser = changed; break;
        case TControlKind::Kontakte: dynamic_cast<PanelKontakteModel&>(*m).OnUserChange = changed; break;
        case TControlKind::Grid:
            if (FControls[index].Decl->OnRowLeft) {
                auto& g = dynamic_cast<TavuStringGridModel&>(*m);
                // The grid counts its fixed rows, the callback counts data rows: with one fixed
                // row, leaving grid row 3 reports row 2. RowEntered converts the other way.
                g.OnRowExit = [this, index, &g](int32_t row) {
                    try {
                        FControls[index].Decl->OnRowLeft(*this, row - g.FixedRows());
                    } catch (const std::exception& e) {
                        FFactory.ShowError(e.what());
                    }
                };
            }
            break;
        case TControlKind::Vect: dynamic_cast<ComVectPanelModel&>(*m).OnVectPanelUserChange = [changed](TKoord) { changed(); }; break;
        case TControlKind::ImageType:
            dynamic_cast<ImageTypePanelModel&>(*m).RgImageType0.OnButtonClick = [changed](int32_t) { changed(); };
            break;
        case TControlKind::Signal: {
            // Switching a signal on or off may change what else the form offers.
            auto& panel = dynamic_cast<IntfPanelModel&>(*m);
            // The handler already on the panel is kept and runs first, so the form's callback and
            // rules see the panel after its own reaction. Assigning without the call to before
            // would cut that reaction off.
            panel.OnUseButtonChange = [changed, before = panel.OnUseButtonChange] {
                if (before) before();
                changed();
            };
            if (!FControls[index].Decl->OnValueEdited) break;
            // A value the user typed: into the value display, or as the fixed value of an unused
            // signal into its value panel's field.
            auto edited = [this, index](double si) {
                // NaN does not reach the callback, which can therefore calculate with what it
                // gets.
                if (std::isnan(si)) return;
                try {
                    FControls[index].Decl->OnValueEdited(*this, si);
                } catch (const std::exception& e) {
                    FFactory.ShowError(e.what());
                }
            };
            // The value is read only after the earlier handler has run, so it includes whatever
            // that handler did to the panel.
            panel.OnEndEdithVal = [edited, &panel, before = panel.OnEndEdithVal] {
                if (before) before();
                edited(panel.ScaledValue_SI());
            };
            // Only panels with a value field have this second way in. Both ways end in edited, so
            // the callback gets an SI value from either.
            if (ComPanelModel* fixed = panel.FCpValue)
                fixed->OnUserChange = [edited, fixed, before = fixed->OnUserChange] {
                    if (before) before();
                    edited(fixed->GetWert_SI());
                };
            break;
        }
        default: break;
    }
}

// A load that returns sets Bound, and without Bound Taken keeps the control out of a take. The
// later steps for the other selected objects pass loading as false: their failure is shown but
// changes neither Bound nor Error.
void TFormModel::RunStep(TFormControl& c, const TBinding::Step& step, TModul& target, bool loading) {
    try {
        step(*c.Model, target, c.Ctx);
        if (loading) c.Bound = true;
    } catch (const std::exception& e) {
        // A keyed refusal of one control: the form says so and the other controls go on.
        if (loading) c.Error = e.what();
        FFactory.ShowError(e.what());
    }
}

// The order matters: load from the first object, merge the others, run the initial callbacks,
// couple the track bars, then evaluate the rules once. FFilling stays set until the last step, so
// changes made by the loading do not count as user input.
void TFormModel::Fill(const std::vector<TModul*>& others) {
    FFilling = true;
    for (TFormControl& c : FControls) {
        if (!c.Model || c.Decl->Hidden) continue;
        // A live control needs no binding to count as bound. One that has both goes on to the
        // binding below, even if the registration failed.
        if (c.Decl->RegisterLive) {
            try {
                c.Decl->RegisterLive(*c.Model, *FFirst);
                c.Bound = true;
            } catch (const std::exception& e) {
                c.Error = e.what();
            }
        }
        const TBinding& b = c.Decl->Binding;
        if (!b.Bound()) continue;
        // Both sides are checked before the step runs, the model and the object. A mismatch is not
        // shown to the user; it is kept in Error, from where Unbound reports it.
        if (!b.AcceptsModel(*c.Model) || !b.Accepts(*FFirst)) {
            c.Error = "binding does not fit";
            continue;
        }
        RunStep(c, b.SetData, *FFirst, true);
        if (auto* p = dynamic_cast<controls::IntfPanelModel*>(c.Model); p && c.Decl->Kind == TControlKind::Signal) {
            // Set after the load so that the form's caption wins over a name the load put there.
            // An empty caption leaves the panel's name as it is.
            if (!c.Caption.empty()) p->SetIntfName(c.Caption);
            // Bound, a used signal's value takes the units as well.
            if (p->FOwnerPanel && c.Decl->UnitSet != usNone) p->FOwnerPanel->SetUnitsSetType(c.Decl->UnitSet);
        }
        // For a selection of A, B and C this gives SetData with A, then SetDummy with B and with
        // C. The first object is skipped because it is already loaded, and objects the binding
        // does not accept do not take part.
        for (TModul* o : others)
            if (o != FFirst && b.Accepts(*o)) RunStep(c, b.SetDummy, *o, false);
    }
    // This is a separate loop so that a callback can read any other control already filled. The
    // argument true tells it that this is the load; UserChanged passes false.
    for (size_t i = 0; i < FControls.size(); ++i)
        if (FControls[i].Decl->OnChange) try {
                FControls[i].Decl->OnChange(*this, true);
            } catch (const std::exception& e) {
                FFactory.ShowError(e.what());
            }
    // Track bars take the range and value of their panels as filled.
    for (TFormControl& c : FControls)
        if (c.Decl->Kind == TControlKind::TrackBar && c.Model) {
            auto& bar = dynamic_cast<controls::TrackBarModel&>(*c.Model);
            bar.SetTeile(c.Decl->Parts);
            // A CoupledTo that names no control, or one that is not a scalar panel, gives a null
            // pointer here. The coupling waits until the panels are filled because the bar takes
            // over their state.
            bar.SetSkalarPanel(dynamic_cast<controls::SkalarPanelModel*>(Model(c.Decl->CoupledTo)));
        }
    FFilling = false;
    EvaluateRules();
}

void TFormModel::SetData() { Fill({}); }

void TFormModel::SetDummyData() { Fill(Selection()); }

void TFormModel::Refill(const std::vector<std::string>& controls) {
    // Loading again from the first object alone would lose what the merge of the selection had
    // shown, so a group form is left as it is.
    if (FGroup) return;
    FFilling = true;
    for (const std::string& name : controls) {
        // Unknown names are passed over without a message. Unlike Fill, this runs no OnChange
        // callbacks, only the binding step and afterwards the rules.
        const auto i = IndexOf(name);
        if (!i) continue;
        TFormControl& c = FControls[*i];
        const TBinding& b = c.Decl->Binding;
        if (!c.Model || c.Decl->Hidden || !b.Bound() || !b.AcceptsModel(*c.Model) || !b.Accepts(*FFirst)) continue;
        RunStep(c, b.SetData, *FFirst, true);
    }
    FFilling = false;
    EvaluateRules();
}

// Exceptions are not caught here, in contrast to loading: a failed write must reach the caller,
// which can then drop the undo collection, as TakeWithoutClose does. In a group form OnTaken is
// left to GetDummyData, which runs it per object.
void TFormModel::GetData() {
    for (TFormControl& c : FControls)
        if (Taken(c)) c.Decl->Binding.GetData(*c.Model, *FFirst, c.Ctx);
    if (!FGroup) RunTaken(*FFirst);
}

void TFormModel::RunTaken(TModul& object) {
    // A take of some controls only is no take of the form.
    if (FDecl.OnTaken && FOnly.empty()) FDecl.OnTaken(*this, object);
}

namespace {

// The objects with an ancestor before their descendants (else in the selection's order): a
// position typed for both then holds for both, the descendant being placed after its
// ancestor carried it along.
std::vector<TModul*> TakeOrder(std::vector<TModul*> objects) {
    // The sort key is the number of selected ancestors. If A is an ancestor of B and the selection
    // is B, X, A, the counts are 1, 0, 0 and the order becomes X, A, B. The stable sort keeps X
    // before A.
    std::vector<std::pair<size_t, TModul*>> keyed;
    keyed.reserve(objects.size());
    for (TModul* o : objects) {
        size_t ancestors = 0;
        for (TModul* other : objects)
            if (other != o && o->IsSohnVon(other)) ++ancestors;
        keyed.emplace_back(ancestors, o);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) objects[i] = keyed[i].second;
    return objects;
}

}  // namespace

void TFormModel::GetDummyData() {
    // The first object's save reads the controls (a multi-selection writes nothing there),
    // then every selected object takes what is not mixed.
    GetData();
    // The selection includes the first object, so it is written here like the others. Each object
    // gets its controls and then its OnTaken before the next one starts, which the ancestor order
    // relies on. For a single object the loop is empty.
    for (TModul* o : TakeOrder(Selection())) {
        for (TFormControl& c : FControls)
            if (Taken(c) && c.Decl->Binding.Accepts(*o)) c.Decl->Binding.GetDummy(*c.Model, *o, c.Ctx);
        RunTaken(*o);
    }
}

// Signal operands are checked first, then the validators, and the first refusal ends the search.
// Message and index are written only on refusal. Controls that are not shown are passed over, so
// the index points to one the form offers.
bool TFormModel::CloseQuery(std::string& message, size_t& index) {
    for (size_t i = 0; i < FControls.size(); ++i) {
        auto* p = dynamic_cast<controls::IntfPanelModel*>(FControls[i].Model);
        if (!p || !FControls[i].Shown || FControls[i].Decl->Hidden) continue;
        // A panel left empty by a multi-selection changes nobody's operand.
        if (FGroup && p->GetEmpty()) continue;
        if (!p->CloseQuery()) {
            message = "#100325_1840 \r\nOperand nicht OK\r\n" + p->Argu();
            index = i;
            return false;
        }
    }
    for (size_t i = 0; i < FControls.size(); ++i) {
        const TFormControl& c = FControls[i];
        if (!c.Decl->Validator || !c.Model || !c.Shown || c.Decl->Hidden) continue;
        // A validator answers with the reason for refusing; an empty string means the value is
        // accepted.
        if (std::string why = c.Decl->Validator(*c.Model); !why.empty()) {
            message = std::move(why);
            index = i;
            return false;
        }
    }
    return true;
}

void TFormModel::FollowRun(bool running) {
    // A repeated call must do nothing: a second start would store the already locked state in
    // SavedEnabled, and the controls would stay locked after the stop.
    if (running == FRunning) return;
    FRunning = running;
    for (size_t i = 0; i < FControls.size(); ++i) {
        TFormControl& c = FControls[i];
        // Controls marked RunEnabled are left out in both directions, so their state is neither
        // locked nor restored.
        if (c.Decl->RunEnabled) continue;
        if (!c.Model) {
            c.Enabled = !running;
            FFactory.ControlChanged(i, c);
            continue;
        }
        auto* panel = dynamic_cast<controls::IntfPanelModel*>(c.Model);
        if (running) {
            // Only the plain models come back from SavedEnabled. Signal panels are rebuilt on
            // stopping from whether they are used, so a change of use is not overwritten by an old
            // flag.
            c.SavedEnabled = c.Model->Enabled();
            if (panel)
                panel->DisableForRun_MitAusnahmen();
            else
                c.Model->SetEnabled(false);
        } else if (panel) {
            // As filled: enabled, an unused signal with its emptied, locked edits.
            panel->BUseEnabled = true;
            panel->SetEnabled(true);
            // This has to follow SetEnabled, which would otherwise open the edits of an unused
            // signal again.
            if (!panel->GetPanelUsed()) panel->PanelUnUsedView();
        } else {
            c.Model->SetEnabled(c.SavedEnabled);
        }
        FFactory.ControlChanged(i, c);
    }
    // The rules were suspended during the run, so what changed meanwhile is applied now. FRunning
    // is already false here, otherwise the call would return at once.
    if (!running) EvaluateRules();
}

void TFormModel::EvaluateRules() {
    // Evaluating during a run could unlock controls that FollowRun has locked.
    if (FRunning) return;
    for (size_t i = 0; i < FControls.size(); ++i) {
        TFormControl& c = FControls[i];
        const auto& rule = c.Decl->EnabledWhen;
        if (!rule.Predicate) continue;
        // A predicate that throws leaves this at true: the error is shown and the control is
        // usable rather than locked.
        bool on = true;
        try {
            on = rule.Predicate(*this);
        } catch (const std::exception& e) {
            FFactory.ShowError(e.what());
        }
        // Buttons have no model: their own flag says whether they are usable.
        const bool was = c.Model ? c.Model->Enabled() : c.Enabled;
        // The factory is told only about real changes, which keeps the frequent calls from
        // updating the whole form.
        if (on == was) continue;
        if (c.Model)
            c.Model->SetEnabled(on);
        else
            c.Enabled = on;
        FFactory.ControlChanged(i, c);
    }
}

// Events during a load are ignored, because Fill runs the callbacks and rules itself once all
// controls are filled.
void TFormModel::UserChanged(size_t index) {
    if (FFilling || index >= FControls.size()) return;
    if (const auto& fn = FControls[index].Decl->OnChange) {
        try {
            fn(*this, false);
        } catch (const std::exception& e) {
            FFactory.ShowError(e.what());
        }
    }
    EvaluateRules();
}

void TFormModel::PageShown(const std::string& page) {
    if (FFilling) return;
    // Several controls on one page can each have a callback. An error in one is shown and the next
    // still runs; the rules follow once at the end.
    for (TFormControl& c : FControls) {
        if (c.Decl->Page != page || !c.Decl->OnPageShown || !c.Model || c.Decl->Hidden) continue;
        try {
            c.Decl->OnPageShown(*this);
        } catch (const std::exception& e) {
            FFactory.ShowError(e.what());
        }
    }
    EvaluateRules();
}

// Needs only the declaration and no model, so it works for buttons, for which the headless factory
// makes none. The rules are evaluated even after an error, since the callback may have changed
// something before it threw.
void TFormModel::Click(size_t index) {
    if (index >= FControls.size() || !FControls[index].Decl->OnClick) return;
    try {
        FControls[index].Decl->OnClick(*this);
    } catch (const std::exception& e) {
        FFactory.ShowError(e.what());
    }
    EvaluateRules();
}

void TFormModel::RunRowCommand(size_t index, size_t command, const std::vector<std::string>& row) {
    // An index or command beyond the declared ones is ignored, so a control without a row menu
    // does nothing here.
    if (index >= FControls.size() || command >= FControls[index].Decl->RowMenu.size()) return;
    try {
        FControls[index].Decl->RowMenu[command].Run(*this, row);
    } catch (const std::exception& e) {
        FFactory.ShowError(e.what());
    }
    EvaluateRules();
}

void TFormModel::CopyPasteRow(size_t index, bool paste, int32_t row) {
    if (index >= FControls.size()) return;
    const auto& run = paste ? FControls[index].Decl->OnRowPaste : FControls[index].Decl->OnRowCopy;
    if (!run) return;
    try {
        run(*this, row);
    } catch (const std::exception& e) {
        FFactory.ShowError(e.what());
    }
    EvaluateRules();
}

void TFormModel::ActivateRow(size_t index, const std::vector<std::string>& row) {
    if (index >= FControls.size() || !FControls[index].Decl->OnRowActivated) return;
    try {
        FControls[index].Decl->OnRowActivated(*this, row);
    } catch (const std::exception& e) {
        FFactory.ShowError(e.what());
    }
    EvaluateRules();
}

void TFormModel::RowEntered(size_t index, int32_t row) {
    if (index >= FControls.size() || !FControls[index].Decl->OnRowEntered) return;
    // The row becomes current before the callback, which can then ask the grid for it. With one
    // fixed row, data row 0 is grid row 1.
    if (auto* g = dynamic_cast<controls::TavuStringGridModel*>(FControls[index].Model)) g->CurrentRow = g->FixedRows() + row;
    try {
        FControls[index].Decl->OnRowEntered(*this, row);
    } catch (const std::exception& e) {
        FFactory.ShowError(e.what());
    }
    EvaluateRules();
}

// Returns the format that would be accepted, or an empty string for a refusal. Drop uses the same
// check, so what is offered while dragging and what is taken on release follow one rule.
std::string TFormModel::DropFormat(size_t index, const std::vector<std::string>& formats, int32_t row, int32_t column) const {
    if (index >= FControls.size()) return {};
    const TFormControl& c = FControls[index];
    const TDropRule& rule = c.Decl->Drops;
    auto* g = dynamic_cast<const controls::TavuStringGridModel*>(c.Model);
    if (!rule.Declared() || !g || !c.Shown || !g->Enabled()) return {};
    // Row and column both -1 means that no cell is aimed at, and the cell checks are skipped. If
    // only one of them is -1, the checks run.
    if (row != -1 || column != -1) {
        // With 6 rows, one of them fixed, data rows 0 to 4 are valid; MaxRows 3 narrows this to 0
        // to 2, and 0 means no such limit.
        const int32_t dataRows = g->RowCount() - g->FixedRows();
        if (row < 0 || row >= dataRows || (rule.MaxRows > 0 && row >= rule.MaxRows)) return {};
        // Columns count from the grid's edge, fixed ones included, unlike rows. Without a declared
        // list, one fixed column of four leaves 1 to 3.
        if (rule.Columns.empty() ? column < g->FixedCols() || column >= g->ColCount()
                                 : std::find(rule.Columns.begin(), rule.Columns.end(), column) == rule.Columns.end())
            return {};
    }
    // The order of the offered formats decides, not that of the rule: the first offered one that
    // the rule knows is returned.
    for (const std::string& f : formats)
        if (std::find(rule.Formats.begin(), rule.Formats.end(), f) != rule.Formats.end()) return f;
    return {};
}

bool TFormModel::Drop(size_t index, const TDropped& dropped) {
    // Checked again with only the dropped format, since grid and rows may have changed since the
    // last drag query. A refusal returns before the rules are evaluated; an error in Run also
    // gives false, but after evaluating them.
    if (DropFormat(index, {dropped.Format}, dropped.Row, dropped.Column).empty()) return false;
    bool done = true;
    try {
        FControls[index].Decl->Drops.Run(*this, dropped);
    } catch (const std::exception& e) {
        FFactory.ShowError(e.what());
        done = false;
    }
    EvaluateRules();
    return done;
}

bool TFormModel::FocusDetail(const void* detail) {
    // A declaration's Detail may return null, and a null argument would then match an unrelated
    // control.
    if (!detail) return false;
    for (size_t i = 0; i < FControls.size(); ++i) {
        const TFormControl& c = FControls[i];
        // Details are compared by address and asked of the first object only, so in a group form a
        // detail of another selected object is not found.
        if (c.Decl->Detail && c.Decl->Detail(*FFirst, c.Ctx) == detail) {
            FFactory.FocusControl(i, c);
            return true;
        }
    }
    return false;
}

std::optional<size_t> TFormModel::PageKeyTarget(size_t from, bool down) const {
    if (from >= FControls.size()) return std::nullopt;
    const auto& chain = FDecl.PageKeyChain;
    const auto it = std::find(chain.begin(), chain.end(), FControls[from].Decl->Name);
    if (it == chain.end()) return std::nullopt;
    const auto pos = static_cast<size_t>(it - chain.begin());
    // The chain does not wrap. For A, B, C, going down from B gives C and up gives A; down from C
    // and up from A give nothing.
    if (down ? pos + 1 >= chain.size() : pos == 0) return std::nullopt;
    return IndexOf(chain[down ? pos + 1 : pos - 1]);
}

std::optional<size_t> TFormModel::IndexOf(const std::string& name) const {
    // If a name occurs twice, the first control wins, and the second cannot be reached by name.
    for (size_t i = 0; i < FControls.size(); ++i)
        if (FControls[i].Decl->Name == name) return i;
    return std::nullopt;
}

std::vector<std::string> TFormModel::Unbound() const {
    std::vector<std::string> out;
    for (const TFormControl& c : FControls) {
        if (c.Decl->Hidden) continue;
        // Controls with neither binding nor live registration, such as plain buttons, have nothing
        // to load and are not reported. Hidden ones are left out because Fill skips them too.
        const bool needs = c.Decl->Binding.Bound() || static_cast<bool>(c.Decl->RegisterLive);
        if (!needs) continue;
        if (!c.Model)
            out.push_back(c.Decl->Name + ": no control was made");
        else if (!c.Bound)
            out.push_back(c.Decl->Name + ": " + (c.Error.empty() ? std::string("not loaded") : c.Error));
    }
    return out;
}

controls::ControlModel* TFormModel::Model(const std::string& name) const {
    const auto i = IndexOf(name);
    return i ? FControls[*i].Model : nullptr;
}

void TFormModel::Changed(size_t index) { FFactory.ControlChanged(index, FControls[index]); }

void TFormModel::SetFormCaption(const std::string& caption) {
    FFormCaption = caption;
    FFactory.FormCaptionChanged(caption);
}

void TFormModel::SetCaption(const std::string& name, const std::string& caption) {
    const auto i = IndexOf(name);
    if (!i) EFormControlMissing(name);
    TFormControl& c = FControls[*i];
    // The caption is kept in the control as well as in the model, because Fill sets a signal
    // panel's name from it again at the next load.
    c.Caption = caption;
    if (auto* p = dynamic_cast<controls::IntfPanelModel*>(c.Model)) p->SetIntfName(caption);
    if (auto* p = dynamic_cast<controls::TavuPanelModel*>(c.Model)) p->SetPanelName(caption);
    if (auto* g = dynamic_cast<controls::TavuGroupBoxModel*>(c.Model)) g->Caption = caption;
    if (auto* t = dynamic_cast<controls::TextLabelModel*>(c.Model)) t->Caption = caption;
    Changed(*i);
}

void TFormModel::SetShown(const std::string& name, bool shown) {
    const auto i = IndexOf(name);
    if (!i) EFormControlMissing(name);
    // Shown affects display, checks and drops, but not the data: a control switched off here is
    // still loaded and taken. Only Hidden in the declaration excludes it from both.
    FControls[*i].Shown = shown;
    Changed(*i);
}

void TFormModel::TakeWithoutClose(const std::vector<std::string>& only) {
    FOnly = only;
    // Clears the restriction on both ways out. If it stayed set, the next take of the whole form
    // would write only these controls and skip OnTaken. An empty list takes everything.
    ScopeExit all([this] { FOnly.clear(); });
    FFormObject.MakeSammelndeUnDoEditColl();
    try {
        FFormObject.EdiModulGetData();
    } catch (...) {
        // The undo collection opened above must be ended on either path: discarded when the take
        // fails, with the exception going on to the caller, and closed otherwise before the
        // follow-up work.
        FFormObject.DiscardUnDoEditColl();
        throw;
    }
    FFormObject.SchliesseUnDoEditCollAb();
    FFormObject.EdiDoAfterGetData();
}

void TFormModel::ShowFirstPage() {
    // Pages go in declared order, and one whose controls are all out of sight is skipped. If none
    // qualifies, the factory is not called.
    for (const TPageDecl& p : FDecl.Pages)
        for (const TFormControl& c : FControls)
            if (c.Decl->Page == p.Name && c.Shown && !c.Decl->Hidden) {
                FFactory.ShowPage(p.Name);
                return;
            }
}

bool TFormModel::Taken(const TFormControl& c) const {
    const TBinding& b = c.Decl->Binding;
    // Bound is required so that a control that was never loaded cannot overwrite the object with
    // its initial value.
    if (!c.Model || c.Decl->Hidden || !b.Bound() || !c.Bound) return false;
    return FOnly.empty() || std::find(FOnly.begin(), FOnly.end(), c.Decl->Name) != FOnly.end();
}

// ---- headless ------------------------------------------------------------------------------------

THeadlessControlFactory::THeadlessControlFactory() = default;
THeadlessControlFactory::~THeadlessControlFactory() {
    // The signal panels leave their signals and the live list as they go.
    while (!FOwned.empty()) FOwned.pop_back();
}

void THeadlessControlFactory::FocusControl(size_t, const TFormControl& c) { CurrentPage = c.Decl->Page; }

// The factory owns the models and hands out plain pointers, valid until it is destroyed. FOwned
// holds them by pointer, so its growth does not move them. Kinds without a model return null,
// which the form has to expect.
controls::ControlModel* THeadlessControlFactory::Make(const TControlDecl& decl, size_t) {
    using namespace controls;
    std::unique_ptr<ControlModel> m;
    switch (decl.Kind) {
        case TControlKind::Check: m = std::make_unique<ChickBoxModel>(); break;
        case TControlKind::Num: m = std::make_unique<NumPanelModel>(); break;
        case TControlKind::Com:
            if (decl.Hotspot)
                m = std::make_unique<HotspotPanelModel>();
            else
                m = std::make_unique<ComPanelModel>();
            break;
        case TControlKind::String: m = std::make_unique<StringPanelModel>(); break;
        case TControlKind::Memo: m = std::make_unique<ComMemoModel>(); break;
        case TControlKind::Radio: m = std::make_unique<ComRadioGroupModel>(); break;
        case TControlKind::GroupBox: m = std::make_unique<TavuGroupBoxModel>(); break;
        case TControlKind::Vect:
            // VectKind 1 gives a position and 2 a size; other values give the general kind. Only
            // position panels react to a change of the reference point.
            m = std::make_unique<ComVectPanelModel>(decl.VectKind == 1   ? TVectPanelKind::Pos
                                                    : decl.VectKind == 2 ? TVectPanelKind::Size
                                                                         : TVectPanelKind::Com);
            break;
        case TControlKind::ImageType: m = std::make_unique<ImageTypePanelModel>(); break;
        case TControlKind::SimShape: m = std::make_unique<SimShapeChooserModel>(); break;
        case TControlKind::Filter: m = std::make_unique<FilterPanelModel>(); break;
        case TControlKind::Anker: m = std::make_unique<AnkerPunktPanelModel>(); break;
        case TControlKind::Direction: m = std::make_unique<FBandRichtungModel>(); break;
        case TControlKind::Colour: m = std::make_unique<ColorFieldModel>(); break;
        case TControlKind::Choice: m = std::make_unique<ElemChoiceModel>(); break;
        case TControlKind::Text: m = std::make_unique<TextLabelModel>(); break;
        case TControlKind::Live: m = std::make_unique<LabelPanelModel>(); break;
        case TControlKind::LiveBool: m = std::make_unique<BooleanPanelModel>(); break;
        case TControlKind::Matrix: m = std::make_unique<MatrixPanelModel>(); break;
        case TControlKind::HexView: m = std::make_unique<HexViewModel>(); break;
        case TControlKind::LiveElem: m = std::make_unique<ElemPanelModel>(); break;
        case TControlKind::ServoMode: m = std::make_unique<ServoModePanelModel>(); break;
        case TControlKind::Kontakte: m = std::make_unique<PanelKontakteModel>(); break;
        case TControlKind::Pictures: m = std::make_unique<PictureZweiModel>(); break;
        case TControlKind::Signal: {
            // A value signal stands in a value panel of one signal, as in the window.
            const auto* s = FObject ? dynamic_cast<const TIntfInfo*>(FObject->GetIntfInfo(decl.SignalIndex)) : nullptr;
            // Without an object, or if the index gives no TIntfInfo, the signal gets a plain
            // panel.
            if (s && ShownAsValue(*s)) {
                std::unique_ptr<ValuePanelModel> vp;
                if (decl.PlcOffset.empty())
                    vp = std::make_unique<ValuePanelModel>();
                else
                    vp = std::make_unique<ValuePanelSpsOffsetModel>();
                vp->SetUnitsSetType(usZahlDigitSet);
                vp->SetIntfCount(1);
                IntfPanelModel* panel = vp->GetIntfPanel(0);
                // The value panel owns what is returned, so it is the value panel that is stored.
                // The units set above hold until Configure replaces them with declared ones.
                FOwned.push_back(std::move(vp));
                return panel;
            }
            m = std::make_unique<IntfPanelModel>();
            break;
        }
        case TControlKind::IntfChoice: m = std::make_unique<ComboIntfInfosModel>(); break;
        // A declaration without items still passes 1; five items pass 5.
        case TControlKind::Grid: m = std::make_unique<TavuStringGridModel>(static_cast<int32_t>(std::max<size_t>(1, decl.Items.size())), 2); break;
        case TControlKind::TypCombo: m = std::make_unique<TypComboBoxModel>(); break;
        case TControlKind::TrackBar: m = std::make_unique<TrackBarModel>(); break;
        case TControlKind::Signals:
        case TControlKind::Button:
        case TControlKind::Label: return nullptr;
    }
    FOwned.push_back(std::move(m));
    return FOwned.back().get();
}

}  // namespace korvex::forms
