#pragma once
// Editing a signal on a property form. The panel never edits the signal itself: it holds
// an editing copy (TSpielInfo) that is filled from the signal when the form opens, changed
// and bound freely while the user types (so the panel shows live values of the operand
// being typed), and taken back into the signal when the form is confirmed, as one undo
// step. The panel side lives with the controls; the signal only knows it through
// TIntfPanelLink.

#include "signals/IntfInfo.h"

class TSpielInfo;

// What a signal needs of the panel that edits it.
class TIntfPanelLink {
public:
    virtual ~TIntfPanelLink() = default;
    // The signal was bound to the panel (format group, scale, offset and fixed-value
    // fields of the owning value panel show the signal's values).
    virtual void PanelRegistered(TIntfInfo& signal) = 0;
    // Shows the signal: the copy takes it, the panel shows the copy.
    virtual void PanelShowSignal(TIntfInfo& signal) = 0;
    // The panel moves its fields (inversion, fixed value, scale) into the copy.
    virtual void DoBeforeGetData() = 0;
    virtual TSpielInfo& PanelSpielInfo() = 0;
    // Multi-selection: a further object's scale and fixed value make the fields mixed
    // where they differ; reading back hands them over where they are not mixed.
    virtual void PanelSetDummyData(const TIntfInfo& further) = 0;
    virtual void PanelGetDummyData(TIntfInfo& further) = 0;
    virtual void SetEmpty(bool value) = 0;
    virtual bool GetEmpty() const = 0;
    // The signal is being destroyed.
    virtual void SignalGone(const TIntfInfo& signal) = 0;
};

// The editing copy of a signal: no owner of its own (it borrows the signal's for its
// declaration block and CPU), bound whatever its argument state, never in the address
// table.
class TSpielInfo : public TIntfInfo {
public:
    explicit TSpielInfo(TIntfPanelLink* panel = nullptr);
    ~TSpielInfo() override;

    TSyms& SymsRef() noexcept { return FSyms; }
    void SetSyms(const TSyms& s) { FSyms = s; }
    void SetAdrs(const TAdrs& a);
    bool Invertiert() const noexcept { return FInvertiert; }
    void SetInvertiert(bool v) noexcept { FInvertiert = v; }
    void SetFixedValueDirect(double v) noexcept { FFixedValue = v; }
    void SetScaleDirect(double v) noexcept { FScale_SI_digit = v; }
    void SetSpsOffsetDirect(double v) noexcept { FSpsOffset = v; }
    const TLAN_Func& CaptionFunc() const noexcept { return FIntfName; }
    void SetOwnerForInterpretation(TModul* owner) noexcept { FOwnerModul = owner; }
    void SetParaTypDirect(const TParaTyp& t) { FParaTyp = t; }

    void AssignIntf(const TIntfInfo& valid) override;
    // Binds the operand being typed: the copy counts as OK for that, whatever its state.
    void UpdateIntf();
    TIntfInfo* InitUsed(TLAN_Func name, TAmorphType type, TMemBereich memBer) override;

private:
    TIntfPanelLink* FPanel;
};

// The whole editable state of a signal: what an undo step of a confirmation restores.
struct TIntfEditState {
    TSyms Syms;
    TAdrs Adrs;
    TAmorphType AmorphType = atNone;
    bool Used = false;
    bool Invertiert = false;
    double Scale = 1.0;
    double SpsOffset = 0.0;
    double FixedValue = 0.0;
    bool operator==(const TIntfEditState& o) const;
};
