/*
 * Builds rows of a value field and a signal panel that share one scale and one format group, and
 * keeps their use state, fixed values and scale in step. SetIntfCount makes and wires the rows;
 * after that a use change comes in through UseChanged, a bound signal through SignalRegistered and
 * live values through RefreshMonitorVals. The offset variant adds one more shared field along the
 * same path. The signal picker and the watch list work apart from the panels, the watch list on
 * signals that it creates and owns.
 */
#include "controls/ValuePanels.h"

#include "controls/StringGrid.h"
#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "core/Units.h"
#include "plant/IntfInfo.h"

namespace korvex::controls {

// The plain pointers are taken from the owning ones, which works because FOwnScale and FOwnGroup
// are declared before FScale and FFormatGroup.
ValuePanelModel::ValuePanelModel()
    : FOwnScale(std::make_unique<ComPanelModel>()),
      FOwnGroup(std::make_unique<ValueFormatGroupModel>()),
      FScale(FOwnScale.get()),
      FFormatGroup(FOwnGroup.get()) {
    AttachParts(nullptr, nullptr);
    EditedIntfsList().Add(this);
}

ValuePanelModel::~ValuePanelModel() {
    EditedIntfsList().Remove(this);
    // A group of the widget half is gone with its widgets by now.
    if (FOwnGroup) FOwnGroup->FAbhaengigList = nullptr;
}

// A null argument keeps the present part and only sets it up again. Rows store the scale pointer
// when they are built, and a replaced own scale is destroyed here, so this has to run before
// SetIntfCount.
void ValuePanelModel::AttachParts(ComPanelModel* scale, ValueFormatGroupModel* group) {
    if (scale != nullptr) {
        FScale = scale;
        FOwnScale.reset();
    }
    if (group != nullptr) {
        FFormatGroup = group;
        FOwnGroup.reset();
    }
    FScale->SetPanelName("Skalierung");
    FScale->SetMinVal(1e-6);
    FScale->SetMaxVal(1e6);
    FScale->SetNegAllowed(true);
    FScale->SetEditWidth(60);
    FScale->SetUnitsSetType(usWayDigitSet);
    FScale->SetLangeUnit(true);
    FScale->SetLangeEdit(true);
    // A scale typed by the user reaches every copy; the signals take it on confirmation.
    FScale->OnUserChange = [this] {
        for (Row& r : FPanels) r.Panel->SpielInfo().SetScaleDirect(FScale->GetWert_SI());
    };
    FFormatGroup->Caption.clear();
    // The group gets the address of the vector itself, so rows added or cleared later show up
    // there without attaching again.
    FFormatGroup->FAbhaengigList = &FAbhaengig;
    FFormatGroup->SetAllowedAmorphs(TAmorphTypeSet{atSWord, atSDWord, atSingle, atReal});
}

std::unique_ptr<IntfPanelModel> ValuePanelModel::MakeIntfPanel(int32_t) { return std::make_unique<IntfPanelModel>(); }
std::unique_ptr<ComPanelModel> ValuePanelModel::MakeValueField(int32_t) { return std::make_unique<ComPanelModel>(); }

// A negative count is taken as 0, and an unchanged count keeps the rows with their bindings. Three
// signals give a height of 3 * 74 + 40 = 262.
void ValuePanelModel::SetIntfCount(int32_t value) {
    if (value < 0) value = 0;
    if (value != IntfCount()) {
        FHeight = value * kPanelPitch + kFirstTop;
        // Holds plain pointers to the signal panels, so it is emptied before the rows that own
        // them.
        FAbhaengig.clear();
        FPanels.clear();
        FUsedCount = 0;
        for (int32_t i = 0; i < value; ++i) {
            Row r;
            r.Value = MakeValueField(i);
            r.Panel = MakeIntfPanel(i);
            IntfPanelModel& p = *r.Panel;
            p.ObjectName = "IntfPanel" + std::to_string(i);
            p.SetUseButtonVisible(FUseButtonVis.Contains(i));
            // Capturing the panel by reference is sound because the row holds it through a
            // unique_ptr: when FPanels grows, the pointer moves and the panel stays in place.
            p.OnEndEdithVal = [this, &p] {
                if (OnEndEdithOneVal) OnEndEdithOneVal(p);
            };
            ComPanelModel& v = *r.Value;
            v.SetUnitsSetType(UnitSetOhneDigit(FScale->UnitsSetType()));
            v.OnUserChange = [&v] { v.FixWertSofortZumEchtenIntfInfo(); };
            v.SetVisible(FFixValVisible.Contains(i));
            p.FCpValue = &v;
            p.FCpScale_SI_digit = FScale;
            p.FOwnerPanel = this;
            p.OnUseButtonChange = [this, &p] { UseChanged(p); };
            FAbhaengig.push_back(&p);
            FPanels.push_back(std::move(r));
            // The row must already be in FPanels, since ShowUseState looks it up by index and
            // would otherwise leave the new field without its caption.
            ShowUseState(i);
        }
        PanelsRebuilt();
    }
    // Runs after the rows and also for an unchanged count, so the group and the scale end up
    // enabled even when ShowUseState has just disabled them for zero used signals.
    SetEnabled(true);
}

IntfPanelModel* ValuePanelModel::GetIntfPanel(int32_t idx) const {
    return idx >= 0 && idx < IntfCount() ? FPanels[static_cast<size_t>(idx)].Panel.get() : nullptr;
}

ComPanelModel* ValuePanelModel::GetValueField(int32_t idx) const {
    return idx >= 0 && idx < IntfCount() ? FPanels[static_cast<size_t>(idx)].Value.get() : nullptr;
}

bool ValuePanelModel::GetPanelUsed(int32_t idx) const {
    const IntfPanelModel* p = GetIntfPanel(idx);
    return p != nullptr && p->GetPanelUsed();
}

// The captions and the used count are brought up to date first, so the OnOneUseChanged handler
// already sees the new state.
void ValuePanelModel::UseChanged(IntfPanelModel& panel) {
    for (int32_t i = 0; i < IntfCount(); ++i)
        if (GetIntfPanel(i) == &panel) ShowUseState(i);
    if (OnOneUseChanged) OnOneUseChanged(panel);
}

// Counts all rows afresh rather than adding or subtracting one. OnOverallUsed reports every change
// of the count, from 1 to 2 as well as from 0 to 1.
void ValuePanelModel::ShowUseState(int32_t idx) {
    int32_t used = 0;
    for (int32_t i = 0; i < IntfCount(); ++i)
        if (GetPanelUsed(i)) ++used;
    if (used != FUsedCount) {
        // Stored before the call, so a handler that leads back here finds the count unchanged and
        // does not fire again.
        FUsedCount = used;
        if (OnOverallUsed) OnOverallUsed();
    }
    if (ComPanelModel* v = GetValueField(idx)) {
        if (GetPanelUsed(idx)) {
            v->SetPanelName("Wert");
            v->SetUnitAsLabel(true);
        } else {
            // An unused signal has a fixed value that the user types, so the field is enabled here
            // whatever state it had before.
            v->SetEnabled(true);
            v->SetPanelName("Festwert");
            v->SetUnitAsLabel(false);
        }
    }
    FFormatGroup->SetEnabled(used > 0);
    FScale->SetEnabled(used > 0);
    Show();
}

void ValuePanelModel::SetEnabled(bool value) {
    for (Row& r : FPanels) {
        // A panel without a signal stays disabled even when the whole is enabled, while its
        // BUseEnabled is set in both cases.
        r.Panel->SetEnabled(value && r.Panel->IntfInfo() != nullptr);
        r.Panel->BUseEnabled = true;
    }
    FFormatGroup->SetEnabled(value);
    FScale->SetEnabled(value);
    ControlModel::SetEnabled(value);
}

void ValuePanelModel::SetGanzPanelUsed(bool value) {
    FGanzPanelUsed = value;
    SetEnabled(value);
}

void ValuePanelModel::UsePanelClick(bool down) {
    FUsePanelDown = down;
    SetEnabled(down);
    // Switching on without a format would leave the signals none to work with, so atSWord is
    // chosen; a format already set is kept.
    if (Enabled() && FFormatGroup->GetAmorphType() == atNone) FFormatGroup->SetAmorphType(atSWord);
}

// The base class is not told, so Enabled() keeps its value during the run; EnableWhenStop goes
// through SetEnabled(true) to undo this.
void ValuePanelModel::DisableForRun() {
    for (Row& r : FPanels) r.Panel->DisableForRun_MitAusnahmen();
    FFormatGroup->SetEnabled(false);
    FScale->SetEnabled(false);
}

void ValuePanelModel::SetScalingVisible(bool v) {
    FScalingVisible = v;
    FScale->SetVisible(v);
    Show();
}

void ValuePanelModel::SetFixValVisible(TIntfSel s) {
    FFixValVisible = s;
    // The set holds only indexes 0 to 7, so the field of a ninth row (index 8) is hidden even with
    // All().
    for (int32_t i = 0; i < IntfCount(); ++i) GetValueField(i)->SetVisible(s.Contains(i));
    Show();
}

void ValuePanelModel::SetUseButtonVis(TIntfSel s) {
    FUseButtonVis = s;
    for (int32_t i = 0; i < IntfCount(); ++i) GetIntfPanel(i)->SetUseButtonVisible(s.Contains(i));
}

void ValuePanelModel::SetUnitsSetType(TUnitSetType t) {
    FScale->SetUnitsSetType(t);
    for (int32_t i = 0; i < IntfCount(); ++i)
        if (GetPanelUsed(i)) GetValueField(i)->SetUnitsSetType(UnitSetOhneDigit(t));
}

void ValuePanelModel::SetValueData(double scaling, bool ganzPanelUsed) {
    FScale->SetWert_SI(scaling);
    for (Row& r : FPanels) r.Panel->SpielInfo().SetScaleDirect(scaling);
    SetGanzPanelUsed(ganzPanelUsed);
    FUsePanelDown = ganzPanelUsed;
    Show();
}

// The use flag comes from FUsePanelDown, which SetValueData and UsePanelClick both set;
// FGanzPanelUsed does not follow a click.
void ValuePanelModel::GetValueData(double& scaling, bool& ganzPanelUsed) const {
    scaling = FScale->GetWert_SI();
    ganzPanelUsed = FUsePanelDown;
}

void ValuePanelModel::GetValueData(const SetRealProc& scaleProc, const SetBoolProc& usedProc) const {
    double s = 0;
    bool u = false;
    GetValueData(s, u);
    if (scaleProc) scaleProc(s);
    if (usedProc) usedProc(u);
}

void ValuePanelModel::GetValueDummydata(const SetRealProc& eScalingProc) {
    // Kept in a member because the lambda captures only this, so it does not depend on the
    // caller's argument living on. A later call replaces it.
    FScalingProc = eScalingProc;
    FScale->GetDummy_SI([this](double v) {
        if (FScalingProc) FScalingProc(v);
        for (Row& r : FPanels) r.Panel->SpielInfo().SetScaleDirect(v);
    });
}

void ValuePanelModel::RefreshMonitorVals() {
    // Rows not in use are skipped, since their field holds the typed fixed value and a live one
    // would overwrite it.
    for (Row& r : FPanels)
        if (r.Panel->GetPanelUsed()) r.Value->SetWert_SI(ShownValue(r.Panel->SpielInfo()));
}

void ValuePanelModel::SignalRegistered(IntfPanelModel& panel, TIntfInfo& signal) {
    // Format and scale are shared by all rows, so the signal bound last decides what these two
    // show.
    FFormatGroup->SetAmorphType(signal.AmorphType());
    FScale->SetWert_SI(signal.Scale_SI_digit());
    if (panel.FCpValue != nullptr) {
        // The field writes a new fixed value straight into the signal.
        panel.FCpValue->BindEchterFixWert(&signal.FixedValueRef(), &signal);
    }
}

// ---- with the PLC offset ----

ValuePanelSpsOffsetModel::ValuePanelSpsOffsetModel()
    : FOwnOffset(std::make_unique<NumPanelModel>()), FOffset(FOwnOffset.get()) {
    AttachOffset(nullptr);
}

void ValuePanelSpsOffsetModel::AttachOffset(NumPanelModel* offset) {
    if (offset != nullptr) {
        FOffset = offset;
        FOwnOffset.reset();
    }
    FOffset->SetPanelName("SPS-Wert bei Wert=0");
    FOffset->SetMinVal(-1.7e308);
    FOffset->SetMaxVal(1.7e308);
    FOffset->SetNegAllowed(true);
    FOffset->SetEditWidth(50);
    FOffset->OnUserChange = [this] {
        for (Row& r : FPanels) r.Panel->SpielInfo().SetSpsOffsetDirect(FOffset->GetWert_SI());
    };
    // Rows that already exist are pointed at the new field, so unlike AttachParts this may also
    // run after they are built.
    for (Row& r : FPanels) r.Panel->FCpSpsOffset = FOffset;
}

// The base height is replaced to make room for the offset field. With three signals the field
// starts at 188 + 74 = 262, right below the last row, and the height is 3 * 74 + 71 = 293.
void ValuePanelSpsOffsetModel::SetIntfCount(int32_t value) {
    ValuePanelModel::SetIntfCount(value);
    SetHeight(IntfCount() * kPanelPitch + 71);
    FOffsetTop = IntfCount() > 0 ? PanelTop(IntfCount() - 1) + kPanelPitch : kFirstTop;
    // Rows rebuilt by the base class do not know the offset field yet. PanelsRebuilt has already
    // run by then, so it cannot count on this pointer.
    for (Row& r : FPanels) r.Panel->FCpSpsOffset = FOffset;
    Show();
}

void ValuePanelSpsOffsetModel::SetValueData(double scaling, bool ganzPanelUsed) {
    ValuePanelModel::SetValueData(scaling, ganzPanelUsed);
    if (FPanels.empty()) return;
    // The first signal's offset is taken for all: with 100 in the first row and 0 in the second,
    // both copies hold 100 afterwards.
    const double offset = FPanels.front().Panel->SpielInfo().SpsOffset();
    FOffset->SetWert_SI(offset);
    for (Row& r : FPanels) r.Panel->SpielInfo().SetSpsOffsetDirect(offset);
}

void ValuePanelSpsOffsetModel::SetValueOffsetDummyData(double eScaling, double eOffset) {
    SetValueDummyData(eScaling);
    if (!FPanels.empty()) FOffset->SetDummy_SI(eOffset);
}

void ValuePanelSpsOffsetModel::GetValueOffsetDummyData(const SetRealProc& eScalingProc,
                                                       const SetRealProc& eOffsetProc) {
    GetValueDummydata(eScalingProc);
    if (!FPanels.empty()) FOffset->GetDummy_SI(eOffsetProc);
}

void ValuePanelSpsOffsetModel::SignalRegistered(IntfPanelModel& panel, TIntfInfo& signal) {
    ValuePanelModel::SignalRegistered(panel, signal);
    FOffset->SetNummer(static_cast<int32_t>(RoundHalfEven(signal.SpsOffset())));
}

// ---- signal picker ----

void ComboIntfInfosModel::SetIntfInfos(const ::TIntfInfoList& list, const TAmorphTypeSet& formats) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        auto* s = dynamic_cast<TIntfInfo*>(list.GetIntfInfo(i));
        if (s == nullptr || !s->Used() || !formats.Contains(s->AmorphType())) continue;
        const TOpt o = s->Adrs().Opt;
        // Compares by position in TOpt, so it relies on each of the two groups lying between its
        // first and last enumerator.
        if ((o >= ElXOpt && o <= ElDOpt) || (o >= FiXOpt && o <= FiDOpt)) continue;
        bool listed = false;
        // Signals are compared by address, so two different signals with the same text are both
        // listed.
        for (const Item& it : FItems) listed = listed || it.Signal == s;
        if (listed) continue;
        FItems.push_back({s->ArguText(), s});
    }
    if (FItems.empty()) {
        FText = "-- no interfaces --";
        ItemIndex = -1;
    } else {
        // Each call goes back to the first entry, so a choice made before a second list is added
        // is lost.
        ItemIndex = 0;
        FText = FItems.front().Text;
    }
    Show();
}

TIntfInfo* ComboIntfInfosModel::GetSelected() const {
    return ItemIndex >= 0 && ItemIndex < static_cast<int32_t>(FItems.size())
               ? FItems[static_cast<size_t>(ItemIndex)].Signal
               : nullptr;
}

// ---- watch list ----

void IntfInfoValueList::ReadSymsFromGrid(const TSimDeklaIntf* dekliB) {
    if (FGrid == nullptr) throw EMakroException("#110328_1816\r\nNo grid konfigured.");
    // Cleared only after the grid test, so the exception leaves the old list intact. References
    // obtained from Signal() end here.
    FItems.clear();
    for (int32_t r = FGrid->FixedRows(); r < FGrid->RowCount(); ++r) {
        const std::string text = TrimBlanks(FGrid->Cell(FSymCol, r));
        if (text.empty()) continue;
        auto s = std::make_unique<TIntfInfo>(nullptr, [] { return std::string("Watch"); });
        s->SetDekliB(dekliB);
        try {
            s->SetUsed(true);
            s->SetArgu(text);
        } catch (...) {
            continue;  // not an operand: the row is left out
        }
        auto d = std::make_unique<EdComValModel>();
        d->SetValPtrAndType(s.get());
        // The row is stored because skipped rows shift the index: if the second of three rows is
        // blank, the third row becomes item 1.
        d->FGridLine = r;
        // Moving the pair leaves the signal at its address, so the binding made above stays valid.
        FItems.push_back({std::move(s), std::move(d)});
    }
}

void IntfInfoValueList::DoAfterLoadIntfInfos() {
    // Binding again takes over the signal's present format and use, which the display otherwise
    // keeps from its last binding.
    for (Item& it : FItems) it.Display->SetValPtrAndType(it.Signal.get());
}

void IntfInfoValueList::DoAfterLoadIntfInfosForWatch() {
    for (Item& it : FItems) it.Display->SetValPtrAndTypeForWatch(it.Signal.get());
}

void IntfInfoValueList::RefreshVals() {
    if (FGrid == nullptr) return;
    for (Item& it : FItems) {
        it.Display->RefreshMonitorVals();
        // The cell is written even if the display skipped its refresh, and then receives the text
        // it already had.
        FGrid->SetCell(FSymCol + 1, it.Display->FGridLine, it.Display->Text());
    }
}

}  // namespace korvex::controls
