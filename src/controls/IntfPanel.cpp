/*
 * Edits one plant signal through a working copy, FSpielInfo, and keeps the panel's fields in step
 * with that copy. PanelShowSignal copies a signal in, and DoAfterSetData spreads the copy over the
 * fields. Typed, dropped or adopted text runs through Interpret into the copy's address and
 * symbols; ShowEvaluation then binds the copy again and shows either the operand or the reason it
 * does not fit. The used flag and the format decide which controls are visible, so changes to
 * either have to pass through SetPanelUsed or SetAmorphType. DoBeforeGetData moves the remaining
 * control states into the copy before it is read.
 */
#include "controls/IntfPanel.h"

#include "plant/El.h"
#include "plant/ModulFactory.h"

#include <exception>

#include "controls/ValuePanels.h"
#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "core/TextUtils.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/Modul.h"
#include "plant/SimGlobals.h"
#include "plc/types/OperandText.h"
#include "plc/types/SymbolRecords.h"

namespace korvex::controls {

using namespace korvex::msg;

namespace {

// Both ends count, and the test relies on the declaration order of TOpt: a value inserted between
// two bounds joins that range.
bool InRange(TOpt o, TOpt lo, TOpt hi) { return o >= lo && o <= hi; }
bool IsVaterKind(TOpt o) { return InRange(o, ViXOpt, ViDOpt) || o == ViOOpt; }
bool IsFriendKind(TOpt o) { return InRange(o, FiXOpt, FiDOpt) || o == FiOOpt; }
bool IsElemKind(TOpt o) { return InRange(o, ElXOpt, ElDOpt) || o == ElOOpt; }
bool IsInstKind(TOpt o) { return o == IXSOpt || o == IBSOpt || o == IWSOpt || o == IDSOpt || o == IOSOpt; }
bool IsOutputArea(TMemBereich m) { return m == mbAusg || m == mbCds2Q || m == mbCds3Q; }

// Builds a new string, so inserted text is not searched again. This matters because
// GetVaterIntfData replaces '#' by a text that itself contains '#': "#Start" becomes
// "#vater.Start".
std::string ReplaceEvery(const std::string& text, char what, const std::string& by) {
    std::string out;
    for (char ch : text) {
        if (ch == what)
            out += by;
        else
            out += ch;
    }
    return out;
}

struct AreaColours {
    uint32_t Panel;
    uint32_t Lamp;
};
AreaColours ColoursOf(TMemBereich m) {
    switch (m) {
        case mbEing: case mbCds2I: case mbCds3I: return {0xCDD9D8, clLime};
        case mbAusg: case mbCds2Q: case mbCds3Q: return {0xCDD3DD, clRed};
        case mbMerk: case mbCds2M: case mbCds3M: return {0xCDD3D8, clLime};
        default: return {clBtnFace, clLime};
    }
}

std::string TypeLabelText(TIntfType t) {
    switch (t) {
        case itByte: return "1 byte";
        case itWord: return "2 bytes";
        case itDWord: return "4 bytes";
        case itReALT: return "Real";
        case itANY: return "ANY";
        case itOkto: return "8 bytes";
        default: return "Bit         ";
    }
}

}  // namespace

// FEdVal points either to the caller's value display, which stays the caller's, or to the one
// created here. FEdVal reads FOwnEdVal, so FOwnEdVal has to be declared before it in the class.
IntfPanelModel::IntfPanelModel(EdComValModel* valueEdit)
    : FOwnEdVal(valueEdit ? nullptr : std::make_unique<EdComValModel>()),
      FEdVal(valueEdit ? valueEdit : FOwnEdVal.get()),
      FSpielInfo(this) {
    // The handler is looked up when editing ends, so OnEndEdithVal may be assigned or replaced
    // after construction.
    FEdVal->OnEndEdith = [this] {
        if (OnEndEdithVal) OnEndEdithVal();
    };
    // A panel without a signal is disabled.
    SetEnabled(false);
    EditedIntfsList().Add(this);
}

// Takes the panel out of the list and off its signal, so that neither reaches a destroyed panel.
// The panel's own value display is unbound because ShowEvaluation had pointed it at FSpielInfo.
IntfPanelModel::~IntfPanelModel() {
    EditedIntfsList().Remove(this);
    if (FIntfInfo != nullptr) FIntfInfo->DeRegisterPanel(this);
    // A value display of the widget half is gone with its widgets by now.
    if (FOwnEdVal) FOwnEdVal->SetValPtrAndType(nullptr);
}

// The switch has no default, which lets the compiler warn about a new enumerator; the text after
// it serves values outside the enumeration.
std::string IntfPanelModel::TypeMatchText(TTypeMatch m) {
    switch (m) {
        case tmOK: return "OK";
        case tmBit__Expected: return "Erwarte BOOL-Operanden";
        case tmByte_Expected: return "Erwarte BYTE-Operanden";
        case tmWord_Expected: return "Erwarte WORD-Operanden";
        case tmDWordExpected: return "Erwarte DWORD-Operanden";
        case tmOkto_Expected: return "Erwarte OKTO-Operanden";
    }
    return "unbekannter TypeMatch";
}

// Gives the reason why the symbol field is locked, or an empty text when it is open, when there is
// no signal, or when neither reason applies. An unused signal is named before a running plant, so
// the user first learns about the "Use" button.
std::string IntfPanelModel::LockedWhy() const {
    if (EdSym.Enabled || FIntfInfo == nullptr) return {};
    if (!FSpielInfo.Used())
        return "Das Signal wird nicht benutzt: \"Use\" schaltet es ein und gibt ihm die nächste freie Adresse.";
    if (SimGlobals().Status() != Stop) return "Die Anlage läuft: die Adresse lässt sich erst nach dem Stopp ändern.";
    return {};
}

// ---- the signal's side ----

void IntfPanelModel::PanelRegistered(TIntfInfo& signal) {
    if (FOwnerPanel != nullptr) FOwnerPanel->SignalRegistered(*this, signal);
    if (FCpValue != nullptr) FCpValue->BindEchterFixWert(nullptr, &signal);
}

void IntfPanelModel::PanelShowSignal(TIntfInfo& signal) {
    // When the copy itself reports a change, the fields are refreshed and nothing is assigned,
    // since source and target would be the same object.
    if (&signal == &FSpielInfo) {
        DoAfterSetData();
        return;
    }
    if (FOwnerPanel != nullptr && FCpScale_SI_digit != nullptr && !FOwnerIsTransferPanel &&
        FOwnerPanel->ScalingVisible()) {
        try {
            FCpScale_SI_digit->SetWert_SI(signal.Scale_SI_digit());
        } catch (...) {
            // The scale field keeps what it showed.
        }
    }
    try {
        // The order counts: SetEnabled refuses while FIntfInfo is null, so the signal is set
        // first, and DoAfterSetData fills the symbol field only if that field is enabled.
        FSpielInfo.AssignIntf(signal);
        SetOrignalIntfInfo(&signal);
        SetEnabled(true);
        DoAfterSetData();
        if (FCpValue != nullptr) FCpValue->SetWert_SI(signal.FixedValue());
        // Comes last because it clears and locks the fields that the steps above have filled and
        // enabled.
        if (!signal.Used()) PanelUnUsedView();
    } catch (...) {
        // The panel shows what it could.
    }
}

void IntfPanelModel::DoBeforeGetData() {
    FSpielInfo.SetInvertiert(CbInwertChecked);
    if (FCpValue != nullptr) FSpielInfo.SetFixedValueDirect(FCpValue->GetWert_SI());
    if (FCpScale_SI_digit != nullptr) FSpielInfo.SetScaleDirect(FCpScale_SI_digit->GetWert_SI());
}

void IntfPanelModel::PanelSetDummyData(const TIntfInfo& further) {
    // The scale takes part under the same conditions as in PanelShowSignal, so a scale field that
    // was not loaded is not compared either.
    if (FOwnerPanel != nullptr && FCpScale_SI_digit != nullptr && !FOwnerIsTransferPanel &&
        FOwnerPanel->ScalingVisible())
        FCpScale_SI_digit->SetDummy_SI(further.Scale_SI_digit());
    if (FCpValue != nullptr) FCpValue->SetDummy_SI(further.FixedValue());
}

void IntfPanelModel::PanelGetDummyData(TIntfInfo& further) {
    if (FOwnerPanel != nullptr && FCpScale_SI_digit != nullptr && !FOwnerIsTransferPanel &&
        FOwnerPanel->ScalingVisible())
        FCpScale_SI_digit->GetDummy_SI([&further](double v) { further.SetScale_SI_digit(v); });
    if (FCpValue != nullptr) FCpValue->GetDummy_SI([&further](double v) { further.SetFixedValue(v); });
}

// A false value does nothing and brings nothing back. A true one empties the fields together with
// the address and symbols of the copy; the signal itself is not written here.
void IntfPanelModel::SetEmpty(bool value) {
    if (!value) return;
    EdSym.Text.clear();
    EdAbs.Text.clear();
    EdKom.Text.clear();
    FUpdated = true;
    FSpielInfo.SetAdrs({});
    FSpielInfo.SetSyms({});
    Show();
}

void IntfPanelModel::SignalGone(const TIntfInfo& signal) {
    // Forgetting the pointer keeps the destructor from deregistering at a signal that no longer
    // exists. Another signal's end leaves the panel bound.
    if (FIntfInfo == &signal) FIntfInfo = nullptr;
}

// ---- showing the copy ----

void IntfPanelModel::DoAfterSetData() {
    BUseDown = FSpielInfo.Used();
    LIntfName = FSpielInfo.GetIntfName();
    if (FSpielInfo.Used()) {
        const AreaColours c = ColoursOf(FSpielInfo.DefaultMemBereich());
        PanelColor = c.Panel;
        LedLitColor = c.Lamp;
        SetAmorphType(FSpielInfo.AmorphType());
        std::string size;
        SizeName(FSpielInfo.GetIntfType(), size);
        // Replaces the label that SetAmorphType has just written.
        LType = size;
        SetPanelUsed(true);
        if (EdSym.Enabled) {
            CbInwertChecked = FSpielInfo.Invertiert();
            EdSym.Text = FSpielInfo.ArguText();
            ShowEvaluation();
        }
    }
    Show();
}

// Shows the state of the copy after an address, format or usage change. The type match is taken
// from the address before binding; a binding that throws is kept as text in FBindError, which is
// emptied first so that an old message cannot reappear.
void IntfPanelModel::ShowEvaluation() {
    TSpielInfo& c = FSpielInfo;
    const TTypeMatch match = c.CheckTypeMatch(c.Adrs());
    UnquoteInPlace(c.SymsRef().FSym);
    FBindError.clear();
    try {
        c.UpdateIntf();
    } catch (const std::exception& e) {
        FBindError = e.what();
    }
    const TOpt o = c.Adrs().Opt;
    const bool errOpt = o == ErrOpt;
    const bool bound = c.PointerIsIntfOk();
    EdSym.Text = c.ArguText();
    // Red means an unreadable operand or a failed binding, purple an operand that binds but has
    // the wrong width, black a fitting one.
    EdSym.FontColor = errOpt || !bound ? clRed : match == tmOK ? clBlack : clPurple;
    EdAbs.Text = c.Syms().FAbs;
    EdAbs.Color = errOpt || match == tmOK ? clBtnFace : 0xA0A0FF;
    // The first matching reason wins: the interpreter's message (Interpret stores it in FKom),
    // then the width mismatch, then the operand's comment, and last the binding error.
    if (errOpt)
        EdKom.Text = c.Syms().FKom;
    else if (match != tmOK)
        EdKom.Text = TypeMatchText(match);
    else if (bound) {
        std::string prefix;
        if (IsVaterKind(o)) prefix = c.VaterName() + " // ";
        if (IsFriendKind(o)) prefix = c.FriendName() + " // ";
        EdKom.Text = prefix + c.Syms().FKom;
    } else {
        EdKom.Text = FBindError;
    }
    // Operands of a father or friend stay read-only because their text carries the name prefix.
    // KomEditExit stores the whole field, so an edit would write "Name // comment" into the
    // comment itself.
    const bool komEditable = c.Adrs().DBNr == 0 && o != O__Opt && !errOpt && match == tmOK && !IsVaterKind(o) &&
                             !IsFriendKind(o);
    EdKom.ReadOnly = !komEditable;
    EdKom.Color = komEditable ? clWindow : clBtnFace;
    EdKom.TabStop = komEditable;
    if (c.AmorphType() == atANY) LAnyCount = std::to_string(c.IntfPtr().Size) + " bytes";
    // An operand that does not fit the format shows no value: its place holds another width.
    FEdVal->SetValPtrAndType(bound && !errOpt && match == tmOK ? &c : nullptr);
    Show();
}

void IntfPanelModel::FollowFormat() {
    // A used bit shows the lamp and, unless forbidden, the invert box; a used ANY shows its byte
    // count; other used formats except atNone show the value field. With atSWord, for example, the
    // value field alone is visible, and an unused signal shows none of the four.
    const bool used = FSpielInfo.Used();
    const TAmorphType t = FSpielInfo.AmorphType();
    LedVisible = t == atBit && used;
    CbInwertVisible = t == atBit && used && !FInvForbidden;
    EdValVisible = used && t != atNone && t != atBit && t != atANY;
    LAnyCountVisible = t == atANY && used;
}

void IntfPanelModel::SetAmorphType(TAmorphType value) {
    FSpielInfo.SetAmorphType(value);
    FollowFormat();
    if (FSpielInfo.Used()) {
        // The signal binds again for the new width before its value is read (a wider value
        // at the old place could reach beyond its area).
        LType = TypeLabelText(FSpielInfo.GetIntfType());
        ShowEvaluation();
    }
    Show();
}

void IntfPanelModel::SetPanelUsed(bool value) {
    // The flag is changed before DoAfterSetData, which calls SetPanelUsed(true) for a used signal.
    // By then flag and value agree, so the nesting ends after one level.
    if (value != FSpielInfo.Used()) {
        FSpielInfo.SetUsed(value);
        DoAfterSetData();
    }
    if (value) {
        SetVisible(true);
        SetEnabled(true);
        EdSym.Color = clWindow;
        LTypeVisible = true;
        ShowEvaluation();
    } else {
        SetEnabled(false);
        EdSym.Text.clear();
        EdAbs.Text.clear();
        EdSym.Color = EdAbs.Color = EdKom.Color = clBtnFace;
        LTypeVisible = false;
    }
    BUseDown = FSpielInfo.Used();
    FollowFormat();
    Show();
    if (OnUseButtonChange) OnUseButtonChange();
}

void IntfPanelModel::SetEnabled(bool value) {
    // Without a signal the panel cannot be enabled, whatever the caller asks.
    if (FIntfInfo == nullptr) value = false;
    BQlVisible = BAdrVisible = value;
    EdSym.Enabled = EdAbs.Enabled = EdKom.Enabled = value;
    CbInwertEnabled = value;
    // The fixed-value field of an unused signal stays open even when the rest is locked:
    // SetPanelUsed(false) clears the flag first and then calls SetEnabled(false), which enables
    // this field.
    if (FCpValue != nullptr) FCpValue->SetEnabled(FSpielInfo.Used() ? value : true);
    ControlModel::SetEnabled(value);
}

// Locks editing during a run but leaves the jumps to cross references and addresses usable for a
// used signal.
void IntfPanelModel::DisableForRun_MitAusnahmen() {
    BUseEnabled = false;
    if (FSpielInfo.Used()) {
        // Calls the base directly, since the panel's own SetEnabled would also open the edit
        // fields.
        ControlModel::SetEnabled(true);
        BQlVisible = BAdrVisible = true;
        BQlAdrEnabled = true;
        EdSym.Enabled = EdAbs.Enabled = EdKom.Enabled = false;
        CbInwertEnabled = false;
    }
    Show();
}

void IntfPanelModel::DisAbleAddress() {
    // Locks the three text fields but not the panel or its jump buttons. A later SetEnabled(true)
    // opens them again.
    EdSym.Enabled = EdAbs.Enabled = EdKom.Enabled = false;
    Show();
}

void IntfPanelModel::SetInvertForbidden(bool value) {
    FInvForbidden = value;
    // Lifting the ban does not show the box at once; the next FollowFormat decides from format and
    // usage.
    if (value) CbInwertVisible = false;
    Show();
}

void IntfPanelModel::SetUseButtonVisible(bool value) {
    FUseButtonVisible = value;
    BUseVisible = value;
    Show();
}

void IntfPanelModel::SetIntfType(TIntfType value) {
    // The integer widths choose signed formats: itWord gives atSWord.
    switch (value) {
        case itBit: SetAmorphType(atBit); break;
        case itByte: SetAmorphType(atSByte); break;
        case itWord: SetAmorphType(atSWord); break;
        case itDWord: SetAmorphType(atSDWord); break;
        default: SetAmorphType(atNone); break;
    }
    // Written after SetAmorphType, which for a used signal sets the label from the copy's type
    // instead of the requested one.
    LType = TypeLabelText(value);
    if (value == itNone) {
        SetEmpty(true);
        SetEnabled(false);
    } else {
        SetEnabled(true);
    }
}

void IntfPanelModel::PanelUnUsedView() {
    // The name comes from the signal, not from the copy. Only the display is emptied; the copy
    // keeps its address and symbols.
    if (FIntfInfo != nullptr) LIntfName = FIntfInfo->GetIntfName();
    LType.clear();
    for (PanelEditState* e : {&EdSym, &EdAbs, &EdKom}) {
        e->Text.clear();
        e->Enabled = false;
        e->Color = clBtnFace;
    }
    Show();
}

void IntfPanelModel::RefreshMonitorVals() {
    if (!FSpielInfo.Used()) return;
    try {
        const TAmorphType t = FSpielInfo.AmorphType();
        if (t == atBit) {
            LedColor = FSpielInfo.GXX() ? LedLitColor : clBtnFace;
            // The range test relies on the declaration order of TAmorphType; atOkto and atReal are
            // named separately.
            Show();
        } else if ((t >= atUByte && t <= atSingle) || t == atOkto || t == atReal) {
            FEdVal->RefreshMonitorVals();
        } else if (t == atS7String) {
            FEdVal->SetText("----");
            FEdVal->Show();
        }
    } catch (...) {
        // The next tick tries again.
    }
}

// ---- binding back and closing ----

void IntfPanelModel::GetVaterIntfData(const TIntfInfo& vater) {
    const TOpt o = vater.Adrs().Opt;
    // Refused before anything is changed, so the panel keeps its present operand.
    if (IsVaterKind(o) || IsElemKind(o)) {
        ShowMessageBox("#110718_0812\r\nBei diesem Operand nicht möglich", korvex::mtError);
        return;
    }
    // The format is taken over first, so that SymEditExit evaluates the new operand against its
    // new width.
    SetAmorphType(vater.AmorphType());
    std::string text = vater.ArguText();
    if (IsInstKind(o)) text = ReplaceEvery(text, '#', "#vater.");
    EdSym.Text = text;
    SymEditExit(text);
}

bool IntfPanelModel::CloseQuery() {
    // A hidden, disabled or unused panel does not hold up closing. Otherwise the copy must both
    // parse and be ready to run; text still being typed counts only after SymEditExit has taken it
    // over.
    if (!Visible() || !Enabled() || !FSpielInfo.Used()) return true;
    return FSpielInfo.CheckArgu(FSpielInfo.ArguText()) == asOK && FSpielInfo.ReadyToRun(rrEveryThingOK);
}

// ---- typing ----

void IntfPanelModel::SymEditChange() {
    // Red or purple belongs to the previous evaluation, so it is dropped as soon as the text
    // changes.
    EdSym.FontColor = clBlack;
    Show();
}

// Turns text into address and symbols of the copy without letting an exception out. On failure the
// address is reset and marked ErrOpt, the typed text stays as the symbol and the message becomes
// the comment, which ShowEvaluation then shows in red.
void IntfPanelModel::Interpret(const std::string& text, bool takeType) {
    TAdrs adr;
    int32_t err = 0;
    RCorrName corr;
    TParaTyp typ;
    TSyms syms;
    try {
        FSpielInfo.InterpreteArgu(text, adr, err, nullptr, corr, typ, syms);
    } catch (const std::exception& e) {
        adr = {};
        adr.Opt = ErrOpt;
        syms.FSym = text;
        syms.FKom = e.what();
    }
    FSpielInfo.SetSyms(syms);
    FSpielInfo.SetAdrs(adr);
    if (takeType) FSpielInfo.SetParaTypDirect(typ);
}

void IntfPanelModel::SymEditExit(const std::string& typed) {
    const std::string text = TrimBlanks(typed);
    // The handler is told before the copy changes, while the old text can still be read from it.
    if (IntfSymChange) IntfSymChange(FSpielInfo.ArguText(), text);
    // Starts from fresh symbols, so the absolute address and comment of the previous operand do
    // not survive beside the new symbol.
    TSyms s;
    s.FSym = text;
    FSpielInfo.SetSyms(s);
    Interpret(FSpielInfo.ArguText(), true);
    ShowEvaluation();
}

void IntfPanelModel::AbsEditExit(const std::string& typed) {
    const std::string text = TrimBlanks(typed);
    // Leaving the field unchanged does not interpret again, so a symbolic operand is not replaced
    // by its own absolute address.
    if (text == FSpielInfo.Syms().FAbs) return;
    if (IntfSymChange) IntfSymChange(FSpielInfo.Syms().FAbs, text);
    // The parameter type of the copy is kept; only a symbol entry takes over the type found.
    Interpret(text, false);
    ShowEvaluation();
}

void IntfPanelModel::KomEditExit(const std::string& text) {
    // While read-only, the field may hold a prefix or an error message, which must not reach the
    // stored comment.
    if (EdKom.ReadOnly || !EdKom.Enabled || text == EdKom.Text) return;
    FSpielInfo.SymsRef().FKom = text;
    EdKom.Text = text;
    Show();
}

void IntfPanelModel::DropDeclarationLine(const std::string& vollQualSym) {
    EdSym.Text = vollQualSym;
    SymEditExit(vollQualSym);
}

void IntfPanelModel::InvertClick(bool checked) {
    CbInwertChecked = checked;
    FSpielInfo.SetInvertiert(checked);
}

void IntfPanelModel::UseButtonClick() { SetPanelUsed(!FSpielInfo.Used()); }

void IntfPanelModel::LedClick() {
    // Only a bit can be toggled by the lamp, and the constant operands are left alone.
    if (FSpielInfo.AmorphType() != atBit || Immer1() || Immer0()) return;
    // The bit is the scan's as well: it changes between two scans.
    RunBetweenScans([this] { FSpielInfo.SXX(!FSpielInfo.GXX()); });
    if (OnUserLedClick) OnUserLedClick();
    // The lamp is read back from the operand rather than flipped, so it follows the bit and not
    // the click.
    RunBetweenScans([this] { RefreshMonitorVals(); });
}

// ---- jumps ----

void IntfPanelModel::SendJump(uint32_t msg) {
    // A modal window is asked to close before the jump is sent. The operand travels as its own
    // shared object, so the receiver holds no pointer into the panel.
    auto& q = korvex::platform::MainFormQueue();
    q.Send({CMCloseIfModal, 0, 0, nullptr});
    q.Send({msg, 0, 0, std::make_shared<const TOperObj>(FSpielInfo.GetOpr())});
}

void IntfPanelModel::QlClick() { SendJump(CmShowQuerverweise); }
void IntfPanelModel::AdrClick() { SendJump(CmShowAdressenTabelle); }

void IntfPanelModel::SymDoubleClick() {
    auto& q = korvex::platform::MainFormQueue();
    const std::string sym = EdSym.Text;
    const bool alias = q.Send({CmAskIsRslAlias, 0, 0, std::make_shared<const std::string>(sym)}) != 0;
    const TOpt o = FSpielInfo.Adrs().Opt;
    // The input, output and memory areas are tested before the alias: a symbol that is an alias
    // and also resolves to a memory word opens the symbol table.
    if (InRange(o, A__Opt, AW_Opt) || InRange(o, E__Opt, EW_Opt) || InRange(o, M__Opt, MW_Opt) || o == AO_Opt ||
        o == EO_Opt || o == MO_Opt) {
        SendJump(CmShowSymbolTabelle);
    } else if (alias) {
        q.Send({CMCloseIfModal, 0, 0, nullptr});
        q.Send({CmShowAliasTable, 0, 0, std::make_shared<const std::string>(sym)});
    } else if (InRange(o, CiXOpt, PmAOpt)) {
        ShowMessageBox("#110303_2136\r\n%-Operanden können noch nicht über Doppelklick angezeigt werden.",
                       korvex::mtError);
    } else {
        ShowMessageBox("#110718_0640\r\nDie Deklaration des Symbols kann nur \r\nfür Operanden aus dem E-,A- und "
                       "M-Bereich\r\nund evtl. für ein Alias angezeigt werden.",
                       korvex::mtError, korvex::mbOKOnly, 40);
    }
}

IntfPanelDrag IntfPanelModel::StartDrag(bool fromLed) const {
    IntfPanelDrag d;
    // The memory area picks the element class: an output dragged from the lamp gives a contact,
    // any other area a lamp; dragged as a value, an output gives a controller and any other area a
    // digital display.
    const bool output = IsOutputArea(FSpielInfo.DefaultMemBereich());
    // The push button of the palette is the normally open one.
    if (fromLed)
        d.ElemClass = output ? "TElSchliesser" : "TElLED";
    else
        d.ElemClass = output ? "TElRegler2" : "TElDigiAnz";
    // Umlauts are replaced before the upper-casing, which handles ASCII letters. A signal "Start"
    // gives "IntfPanel.START".
    d.IntfName = "IntfPanel." + UpperAscii(ReplaceUmlauts(FSpielInfo.GetIntfName()));
    d.AmorphType = FSpielInfo.AmorphType();
    d.Parent = FSpielInfo.Modul();
    return d;
}

TElClassDragObject IntfPanelModel::DragObject(bool fromLed) const {
    const IntfPanelDrag d = StartDrag(fromLed);
    TElCreateOpts opts;
    // Without a parent module the element is created without a father.
    opts.FVater = d.Parent ? korvex::ElOf(d.Parent->EdiEdithElem()) : nullptr;
    opts.FPreFix = "Vater";
    opts.FIntfName = d.IntfName;
    opts.FAmorphType = d.AmorphType;
    return TElClassDragObject(d.ElemClass, opts);
}

}  // namespace korvex::controls
