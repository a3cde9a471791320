#include "signals/SpielInfo.h"
#include "signals/IntfInfoState.h"

#include <cmath>

#include "core/TextUtils.h"
#include "plant/Modul.h"
#include "plant/UnDoEdit.h"
#include "plc/types/OperandModel.h"

namespace {

bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

bool TIntfEditState::operator==(const TIntfEditState& o) const {
    return Syms.FSym == o.Syms.FSym && Syms.FAbs == o.Syms.FAbs && Syms.FKom == o.Syms.FKom &&
           AdrsEqual(Adrs, o.Adrs) && Adrs.Params == o.Adrs.Params && AmorphType == o.AmorphType && Used == o.Used &&
           Invertiert == o.Invertiert && SameNumber(Scale, o.Scale) && SameNumber(SpsOffset, o.SpsOffset) &&
           SameNumber(FixedValue, o.FixedValue);
}

// ---- the editing copy ----

TSpielInfo::TSpielInfo(TIntfPanelLink* panel) : TIntfInfo(nullptr, [] { return std::string("spiel"); }), FPanel(panel) {
    SetSpielCopy(true);
}

// The borrowed owner is not the copy's: nothing of the owner's may be touched on the way out.
TSpielInfo::~TSpielInfo() { FOwnerModul = nullptr; }

void TSpielInfo::SetAdrs(const TAdrs& a) {
    const TAdrs old = FAdrs;
    FAdrs = a;
    korvex::NoteSignalAddressChanged(*this, old);
}

void TSpielInfo::AssignIntf(const TIntfInfo& valid) {
    TIntfInfo::AssignIntf(valid);
    FOwnerModul = valid.Modul();
    FFixedValue = valid.FixedValue();
}

void TSpielInfo::UpdateIntf() {
    FArguState = asOK;
    TIntfInfo::UpdateIntf();
}

TIntfInfo* TSpielInfo::InitUsed(TLAN_Func name, TAmorphType type, TMemBereich memBer) {
    TIntfInfo::InitUsed(std::move(name), type, memBer);
    if (FPanel != nullptr) FPanel->PanelShowSignal(*this);
    return this;
}

// ---- the signal's side ----

void TIntfInfo::RogisterPanel(TIntfPanelLink* panel) {
    FState->Panel = panel;
    if (panel != nullptr) panel->PanelRegistered(*this);
}

void TIntfInfo::DeRegisterPanel(const TIntfPanelLink* panel) {
    if (FState->Panel == panel) FState->Panel = nullptr;
}

void TIntfInfo::SetPanelData() {
    if (FState->Panel != nullptr) FState->Panel->PanelShowSignal(*this);
}

void TIntfInfo::GetPanelData() {
    if (FState->Panel != nullptr) GetIntfData(FState->Panel->PanelSpielInfo());
}

void TIntfInfo::RefreshSpielInfo_o_Panel() noexcept {
    try {
        SetPanelData();
    } catch (...) {
        // The panel only shows the signal again; the signal itself is set.
    }
}

void TIntfInfo::SetPanelDummyData(TIntfPanelLink* panel) const noexcept {
    if (panel == nullptr) return;
    try {
        panel->PanelSetDummyData(*this);
    } catch (...) {
        // A field that cannot show the further value stays as it is.
    }
}

void TIntfInfo::GetPanelDummyData(TIntfPanelLink* panel) noexcept {
    if (panel == nullptr) return;
    try {
        panel->PanelGetDummyData(*this);
    } catch (...) {
        // A field that cannot be read changes nothing.
    }
}

void TIntfInfo::SetPanelToDummy() {
    if (FState->Panel != nullptr) FState->Panel->SetEmpty(true);
}

bool TIntfInfo::PanelNoDummy() const { return FState->Panel != nullptr && !FState->Panel->GetEmpty(); }

TIntfEditState TIntfInfo::EditState() const {
    return {FSyms, FAdrs, FAmorphType, FUsed, FInvertiert, FScale_SI_digit, FSpsOffset, FFixedValue};
}

void TIntfInfo::TState::RebindAfterEdit(TIntfInfo& s) {
    if (s.FUsed && s.FAmorphType != atNone && s.FAdrs.Opt != ErrOpt && s.CheckTypeMatch(s.FAdrs) == tmOK) {
        s.SetArgu(s.ArguText());
    } else if (s.FArguState == asChanged) {
        // The scan must not reach an operand that no longer fits the format.
        s.RegisterInAdrTable();
        s.ResetAccessors();
        s.FIntfStates.Exclude(isIntfOk);
    }
}

void TIntfInfo::TakeEditState(const TIntfEditState& st) {
    FSyms = st.Syms;
    const TAdrs oldAdrs = FAdrs;
    FAdrs = st.Adrs;
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    SetArguState(asChanged);
    RefreshArguOk();
    FAmorphType = st.AmorphType;
    SetUsed(st.Used);
    FInvertiert = st.Invertiert;
    if (!std::isnan(st.Scale)) FScale_SI_digit = st.Scale;
    if (!std::isnan(st.SpsOffset)) FSpsOffset = st.SpsOffset;
    if (!std::isnan(st.FixedValue)) FFixedValue = st.FixedValue;
    TState::RebindAfterEdit(*this);
}

void TIntfInfo::GetIntfData(TSpielInfo& copy) {
    if (FState->Panel != nullptr) {
        try {
            FState->Panel->DoBeforeGetData();
        } catch (...) {
            // The copy keeps what it holds.
        }
    }
    const TIntfEditState before = EditState();
    TIntfEditState after = copy.EditState();
    bool recorded = false;
    auto record = [&] {
        if (recorded || FOwnerModul == nullptr) return;
        recorded = true;
        // A NaN field stands for "nothing typed": the state restored by redo keeps the
        // signal's own value there.
        if (std::isnan(after.Scale)) after.Scale = before.Scale;
        if (std::isnan(after.SpsOffset)) after.SpsOffset = before.SpsOffset;
        if (std::isnan(after.FixedValue)) after.FixedValue = before.FixedValue;
        TUnDoEditPriv<TIntfEditState>::Create(
            FOwnerModul->NeedUnDoEditColl(), after, before,
            [](TPrivObject& o, const TIntfEditState& v) { static_cast<TIntfInfo&>(o).TakeEditState(v); },
            "GetIntfData", *FOwnerModul, *this);
    };

    if (copy.ArguText() != ArguText()) {
        // Adding or removing quotes that a plain symbol does not need is no change.
        if (UnquoteIfPlain(copy.ArguText()) != UnquoteIfPlain(ArguText())) record();
        SetArguState(asChanged);
        FSyms = copy.Syms();
        const TAdrs oldAdrs = FAdrs;
        FAdrs = copy.Adrs();
        korvex::NoteSignalAddressChanged(*this, oldAdrs);
        RefreshArguOk();
    }
    if (copy.AmorphType() != FAmorphType) {
        record();
        FAmorphType = copy.AmorphType();
    }
    if (copy.Used() != FUsed) {
        record();
        SetUsed(copy.Used());
    }
    if (FUsed && copy.Invertiert() != FInvertiert) {
        record();
        FInvertiert = copy.Invertiert();
    }
    if (copy.GetIntfName() != GetIntfName()) FIntfName = copy.CaptionFunc();
    // An empty field gives NaN, which is never stored: a NaN scale would make every scaled
    // access NaN, and the undoable setters could not repair it.
    auto take = [&](double c, double& mine) {
        if (std::isnan(c) || c == mine) return;
        record();
        mine = c;
    };
    take(copy.Scale_SI_digit(), FScale_SI_digit);
    take(copy.SpsOffset(), FSpsOffset);
    if (!FUsed) take(copy.FixedValue(), FFixedValue);
    TState::RebindAfterEdit(*this);
}
