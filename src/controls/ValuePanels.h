#pragma once
// A value panel: one physical value of an element exchanged with the PLC through several
// signals of one format (a row of signal panels under one value-format group, one shared
// scale field, and next to every signal panel a field with the live scaled value of a used
// signal or the fixed value of an unused one). The offset variant adds the PLC value that
// stands for the SI value 0. Also the two small signal pickers of forms.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/IntfPanel.h"
#include "controls/RadioGroups.h"
#include "controls/SkalarPanels.h"

namespace korvex::controls {

// Signal panel indexes 0..7 as a set (higher indexes are never in it).
class TIntfSel {
public:
    constexpr TIntfSel() noexcept = default;
    static constexpr TIntfSel All() noexcept { return TIntfSel(0xFF); }
    constexpr bool Contains(int32_t i) const noexcept { return i >= 0 && i < 8 && (FBits & (1u << i)) != 0; }
    constexpr void Include(int32_t i) noexcept {
        if (i >= 0 && i < 8) FBits = static_cast<uint8_t>(FBits | (1u << i));
    }

private:
    constexpr explicit TIntfSel(uint8_t bits) noexcept : FBits(bits) {}
    uint8_t FBits = 0;
};

class ValuePanelModel : public ControlModel, public IMonitorVals {
public:
    static constexpr int32_t kPanelPitch = 74;
    static constexpr int32_t kFirstTop = 40;

    ValuePanelModel();
    ~ValuePanelModel() override;

    // The widget half hands in its own scale field and format group before anything else.
    void AttachParts(ComPanelModel* scale, ValueFormatGroupModel* group);

    // Builds the signal panels (only when the count changes), then enables the panel.
    virtual void SetIntfCount(int32_t value);
    int32_t IntfCount() const noexcept { return static_cast<int32_t>(FPanels.size()); }
    IntfPanelModel* GetIntfPanel(int32_t idx) const;
    ComPanelModel* GetValueField(int32_t idx) const;
    int32_t PanelTop(int32_t idx) const { return idx * kPanelPitch + kFirstTop; }
    bool GetPanelUsed(int32_t idx) const;
    int32_t Height() const noexcept { return FHeight; }
    int32_t Width() const noexcept { return 474; }

    void SetEnabled(bool value) override;
    void SetGanzPanelUsed(bool value);
    bool GanzPanelUsed() const noexcept { return FGanzPanelUsed; }
    void UsePanelClick(bool down);
    bool UsePanelDown() const noexcept { return FUsePanelDown; }
    bool UsePanelVis() const noexcept { return FUsePanelVis; }
    void SetUsePanelVis(bool v) {
        FUsePanelVis = v;
        Show();
    }
    void DisableForRun();
    void EnableWhenStop() { SetEnabled(true); }

    void SetScalingVisible(bool v);
    bool ScalingVisible() const noexcept { return FScalingVisible; }
    void SetFixValVisible(TIntfSel s);
    void SetUseButtonVis(TIntfSel s);
    TIntfSel FixValVisible() const noexcept { return FFixValVisible; }
    TIntfSel UseButtonVis() const noexcept { return FUseButtonVis; }
    void SetUnitsSetType(TUnitSetType t);
    void SetAllowedAmorphs(const TAmorphTypeSet& s) { FFormatGroup->SetAllowedAmorphs(s); }
    TAmorphTypeSet AllowedAmorphs() const { return FFormatGroup->AllowedAmorphs(); }

    virtual void SetValueData(double scaling, bool ganzPanelUsed);
    void GetValueData(double& scaling, bool& ganzPanelUsed) const;
    void GetValueData(const SetRealProc& scaleProc, const SetBoolProc& usedProc) const;
    void SetValueDummyData(double eScaling) { FScale->SetDummy_SI(eScaling); }
    void GetValueDummydata(const SetRealProc& eScalingProc);
    void RefreshMonitorVals() override;

    ComPanelModel& Scale() noexcept { return *FScale; }
    ValueFormatGroupModel& FormatGroup() noexcept { return *FFormatGroup; }

    // A signal of one of this panel's signal panels was bound (format, scale, offset).
    virtual void SignalRegistered(IntfPanelModel& panel, TIntfInfo& signal);

    Notify OnOverallUsed;
    std::function<void(IntfPanelModel&)> OnOneUseChanged;
    std::function<void(IntfPanelModel&)> OnEndEdithOneVal;

protected:
    // The widget half makes widgets; headless, plain models.
    virtual std::unique_ptr<IntfPanelModel> MakeIntfPanel(int32_t index);
    virtual std::unique_ptr<ComPanelModel> MakeValueField(int32_t index);
    // After a rebuild: the widget half places what it made.
    virtual void PanelsRebuilt() {}
    virtual double ShownValue(const TSpielInfo& copy) const { return copy.GetScaledValue_SI(); }
    void UseChanged(IntfPanelModel& panel);
    void ShowUseState(int32_t idx);
    void SetHeight(int32_t h) noexcept { FHeight = h; }

    struct Row {
        std::unique_ptr<ComPanelModel> Value;  // before the panel: the panel refers to it
        std::unique_ptr<IntfPanelModel> Panel;
    };
    std::vector<Row> FPanels;

private:
    std::unique_ptr<ComPanelModel> FOwnScale;
    std::unique_ptr<ValueFormatGroupModel> FOwnGroup;
    ComPanelModel* FScale;
    ValueFormatGroupModel* FFormatGroup;
    std::vector<AmorphPanelModel*> FAbhaengig;
    SetRealProc FScalingProc;
    int32_t FHeight = 120;
    int32_t FUsedCount = 0;
    bool FScalingVisible = true;
    bool FGanzPanelUsed = false;
    bool FUsePanelDown = false;
    bool FUsePanelVis = false;
    TIntfSel FFixValVisible = TIntfSel::All();
    TIntfSel FUseButtonVis = TIntfSel::All();
};

class ValuePanelSpsOffsetModel : public ValuePanelModel {
public:
    ValuePanelSpsOffsetModel();
    void AttachOffset(NumPanelModel* offset);
    void SetIntfCount(int32_t value) override;
    void SetValueData(double scaling, bool ganzPanelUsed) override;
    void SetValueOffsetDummyData(double eScaling, double eOffset);
    void GetValueOffsetDummyData(const SetRealProc& eScalingProc, const SetRealProc& eOffsetProc);
    void SignalRegistered(IntfPanelModel& panel, TIntfInfo& signal) override;
    NumPanelModel& Offset() noexcept { return *FOffset; }
    int32_t OffsetTop() const noexcept { return FOffsetTop; }

protected:
    double ShownValue(const TSpielInfo& copy) const override { return copy.ScaledValueOffset_SI(); }

private:
    std::unique_ptr<NumPanelModel> FOwnOffset;
    NumPanelModel* FOffset;
    int32_t FOffsetTop = kFirstTop;
};

// Picks one of an element's used signals of given formats.
class ComboIntfInfosModel : public ControlModel {
public:
    struct Item {
        std::string Text;
        TIntfInfo* Signal;
    };
    // Adds the list's signals that are not listed yet (a second list follows the first).
    void SetIntfInfos(const ::TIntfInfoList& list, const TAmorphTypeSet& formats);
    void Clear() {
        FItems.clear();
        ItemIndex = -1;
    }
    TIntfInfo* GetSelected() const;
    const std::vector<Item>& Items() const noexcept { return FItems; }
    const std::string& Text() const noexcept { return FText; }
    int32_t ItemIndex = -1;

private:
    std::vector<Item> FItems;
    std::string FText;
};

class TavuStringGridModel;

// A watch list: signals made from the operands typed into one column of a grid (column 0
// unless told), their values written into the column beside it.
class IntfInfoValueList {
public:
    void SetGrid(TavuStringGridModel* grid, int32_t symCol = 0) noexcept {
        FGrid = grid;
        FSymCol = symCol;
    }
    // Rows whose text is no valid operand are left out without a message; without a grid
    // "#110328_1816\r\nNo grid konfigured." is raised.
    void ReadSymsFromGrid(const TSimDeklaIntf* dekliB);
    void DoAfterLoadIntfInfos();
    void DoAfterLoadIntfInfosForWatch();
    void RefreshVals();
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    TIntfInfo& Signal(int32_t i) { return *FItems[static_cast<size_t>(i)].Signal; }

private:
    struct Item {
        std::unique_ptr<TIntfInfo> Signal;
        std::unique_ptr<EdComValModel> Display;
    };
    TavuStringGridModel* FGrid = nullptr;
    int32_t FSymCol = 0;
    std::vector<Item> FItems;
};

}  // namespace korvex::controls
