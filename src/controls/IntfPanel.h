#pragma once
// The signal panel: the control with which a property form edits one signal (caption, size
// of the format, operand as symbol and as absolute address, comment, live value or lamp,
// inversion, use button, jumps to the cross references and the address table). It works on
// its editing copy: every change of the operand text is interpreted and bound at once,
// coloured by its result and explained in the comment field; nothing reaches the signal
// before the form is confirmed (TIntfInfo::GetPanelData).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/SkalarPanels.h"
#include "controls/StatePanels.h"
#include "controls/ValueEdit.h"
#include "plant/ModulFactory.h"
#include "signals/SpielInfo.h"

namespace korvex::controls {

class ValuePanelModel;

// What a field of the panel shows.
struct PanelEditState {
    std::string Text;
    uint32_t Color = clWindow;
    uint32_t FontColor = clBlack;
    bool Enabled = true;
    bool ReadOnly = false;
    bool TabStop = true;
};

// A new element wired to the signal, started by dragging the lamp or the value display.
struct IntfPanelDrag {
    std::string ElemClass;  // "TElSchliesser", "TElLED", "TElRegler2", "TElDigiAnz"
    std::string IntfName;   // "IntfPanel." + the caption without umlauts, upper case
    TAmorphType AmorphType = atNone;
    TModul* Parent = nullptr;
};

class IntfPanelModel : public AmorphPanelModel, public IMonitorVals, public TIntfPanelLink {
public:
    // Enters the live-value list; `valueEdit` is the value display (the widget half passes
    // its own; nil: a headless one).
    explicit IntfPanelModel(EdComValModel* valueEdit = nullptr);
    ~IntfPanelModel() override;

    // ---- the signal's side (TIntfPanelLink) ----
    void PanelRegistered(TIntfInfo& signal) override;
    void PanelShowSignal(TIntfInfo& signal) override;
    void DoBeforeGetData() override;
    TSpielInfo& PanelSpielInfo() override { return FSpielInfo; }
    void PanelSetDummyData(const TIntfInfo& further) override;
    void PanelGetDummyData(TIntfInfo& further) override;
    // True clears the three edits and the copy's operand; false does nothing.
    void SetEmpty(bool value) override;
    bool GetEmpty() const override { return EdSym.Text.empty() && EdAbs.Text.empty(); }
    void SignalGone(const TIntfInfo& signal) override;

    // ---- binding ----
    void SetOrignalIntfInfo(TIntfInfo* signal) noexcept { FIntfInfo = signal; }
    bool IsMyIntfInfo(const TIntfInfo* signal) const noexcept { return signal != nullptr && signal == FIntfInfo; }
    TIntfInfo* IntfInfo() const noexcept { return FIntfInfo; }
    TSpielInfo& SpielInfo() noexcept { return FSpielInfo; }
    // Shows the editing copy.
    void DoAfterSetData();
    TOper GetOpr() const { return FSpielInfo.GetOpr(); }
    std::string Argu() const { return FSpielInfo.ArguText(); }
    // Takes the operand of the parent element's signal.
    void GetVaterIntfData(const TIntfInfo& vater);
    double ScaledValue_SI() const { return FSpielInfo.GetScaledValue_SI(); }
    // Whether the form may close: the copy of a used, visible, enabled panel must check OK
    // and be ready to run.
    bool CloseQuery();

    // ---- state ----
    void SetPanelUsed(bool value);
    bool GetPanelUsed() const noexcept { return FSpielInfo.Used(); }
    void SetAmorphType(TAmorphType value) override;
    TAmorphType GetAmorphType() const override { return FSpielInfo.AmorphType(); }
    void SetEnabled(bool value) override;
    void DisableForRun_MitAusnahmen();
    void DisAbleAddress();
    void SetInvertForbidden(bool value);
    bool InvertForbidden() const noexcept { return FInvForbidden; }
    void SetUseButtonVisible(bool value);
    const std::string& IntfName() const noexcept { return LIntfName; }
    void SetIntfName(const std::string& name) {
        LIntfName = name;
        Show();
    }
    TIntfType IntfType() const noexcept { return FSpielInfo.GetIntfType(); }
    void SetIntfType(TIntfType value);
    bool Immer1() const noexcept { return FSpielInfo.Adrs().Opt == TRUOpt; }
    bool Immer0() const noexcept { return FSpielInfo.Adrs().Opt == FALOpt; }
    uint8_t AdrParams() const noexcept { return FSpielInfo.Adrs().Params; }
    void RefreshMonitorVals() override;
    void PanelUnUsedView();

    // ---- what the user does ----
    void SymEditChange();
    // Leaving the symbol edit (not through a Cancel button or into a radio group).
    void SymEditExit(const std::string& text);
    void AbsEditExit(const std::string& text);
    // Leaving the comment edit: an editable comment becomes the copy's comment.
    void KomEditExit(const std::string& text);
    void InvertClick(bool checked);
    void UseButtonClick();
    // The lamp or the type label: toggles a bit that is not a constant.
    void LedClick();
    void QlClick();
    void AdrClick();
    void SymDoubleClick();
    // A declaration line dropped on the symbol edit.
    void DropDeclarationLine(const std::string& vollQualSym);
    IntfPanelDrag StartDrag(bool fromLed) const;
    // The drag's element class with its creation options: a son of the signal's element
    // whose signal refers to this one ("#Vater.IntfPanel.<name>").
    TElClassDragObject DragObject(bool fromLed) const;

    // ---- fields of the owning value panel ----
    ComPanelModel* FCpValue = nullptr;
    ComPanelModel* FCpScale_SI_digit = nullptr;
    NumPanelModel* FCpSpsOffset = nullptr;
    ValuePanelModel* FOwnerPanel = nullptr;
    // The teleport element's transfer panel owns this one: it gets no scale.
    bool FOwnerIsTransferPanel = false;

    // The property form is told of every typed operand (old text, new text).
    std::function<void(const std::string&, const std::string&)> IntfSymChange;
    Notify OnUseButtonChange;
    Notify OnUserLedClick;
    Notify OnEndEdithVal;
    Notify OnChange;

    // ---- what the widget half shows ----
    std::string LIntfName = "noch nicht belegt";
    std::string LType = "dword";
    std::string LAnyCount = "x bytes";
    bool LTypeVisible = true;
    bool LAnyCountVisible = false;
    PanelEditState EdSym;
    PanelEditState EdAbs{{}, clBtnFace};
    PanelEditState EdKom;
    bool LedVisible = true;
    uint32_t LedColor = clBtnFace;
    uint32_t LedLitColor = clLime;
    bool CbInwertChecked = false;
    bool CbInwertVisible = true;
    bool CbInwertEnabled = true;
    bool EdValVisible = false;
    bool BUseDown = false;
    bool BUseVisible = true;
    bool BUseEnabled = true;
    bool BQlVisible = true;
    bool BAdrVisible = true;
    bool BQlAdrEnabled = true;
    uint32_t PanelColor = clBtnFace;
    bool FUpdated = false;
    std::string ObjectName;
    EdComValModel& EdVal() noexcept { return *FEdVal; }

    // Texts of the comment field for a width mismatch, by the match result.
    static std::string TypeMatchText(TTypeMatch m);
    // Why the operand fields are greyed (shown as their tool tip): the signal is not used
    // ("Use" switches it on) or the plant runs; empty while they can be edited.
    std::string LockedWhy() const;

private:
    void ShowEvaluation();
    void FollowFormat();
    void Interpret(const std::string& text, bool takeType);
    void SendJump(uint32_t msg);

    std::unique_ptr<EdComValModel> FOwnEdVal;
    EdComValModel* FEdVal;
    TSpielInfo FSpielInfo;
    TIntfInfo* FIntfInfo = nullptr;
    bool FInvForbidden = false;
    bool FUseButtonVisible = true;
    std::string FBindError;
};

}  // namespace korvex::controls
