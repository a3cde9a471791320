// The argument of a signal: interpreting an operand text, checking it against the format,
// the argument state with the address-table registration, default addresses, activation.

#include "plc/types/OperandModel.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoState.h"

#include "core/AsciiText.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/platform/MessageQueue.h"
#include "plant/Modul.h"
#include "plant/UnDoEdit.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/VarInfo.h"
#include "signals/BitList.h"
#include "signals/OperandReader.h"
#include "signals/Schnittstelle.h"

using korvex::SameTextAscii;
using korvex::TrimBlanks;

namespace {

constexpr uint32_t CmAnlWasModidfied = 3066;

}  // namespace

// Parses the text as it stands first and tries repaired spellings only when that fails. The
// results go straight into the caller's variables: SetArgu passes the signal's own members,
// CheckArgu passes locals.
void TIntfInfo::InterpreteArgu(const std::string& arguTok, TAdrs& adr, int32_t& errCode, TNotifyTreaty* treaty,
                               RCorrName& corrName, TParaTyp& resultTyp, TSyms& arguSyms) {
    // The destructor runs on every way out, the early return and an exception included. It judges
    // FAdrs, not `adr`, so a mere check sets the flag again from the stored address.
    struct TRefresh {
        TIntfInfo& S;
        ~TRefresh() { S.FIntfStates.Set(isAdrsOk, S.FAdrs.Opt != ErrOpt); }
    } refresh{*this};
    // The two constants never reach the parser. The address is reset first, so nothing of a former
    // operand stays beside the new Opt.
    if (SameTextAscii(arguTok, "#FALSE") || SameTextAscii(arguTok, "#TRUE")) {
        const bool t = SameTextAscii(arguTok, "#TRUE");
        adr = TAdrs{};
        adr.Opt = t ? TRUOpt : FALOpt;
        SetSyms(arguSyms, t ? "#TRUE" : "#FALSE", "", t ? "Immer 1" : "Immer 0");
        return;
    }
    const std::string text = arguTok.substr(0, 255);
    ParseOperandAdrs(text, DeklaB(), adr, errCode, treaty, corrName, resultTyp, arguSyms);
    // Text that already starts with a quote is taken literally and gets no repair; an empty text
    // has nothing to repair.
    if (errCode != 0 && !text.empty() && text.front() != '"') {
        const std::string trimmed = TrimBlanks(text);
        // Candidates in the order they are tried: the whole text quoted, the part before the first
        // dot quoted, the first comma made a dot. Motor.Ein gives "Motor.Ein" and then
        // "Motor".Ein; E 1,5 gives "E 1,5" and then E 1.5.
        std::vector<std::string> repairs{"\"" + trimmed + "\""};
        if (auto dot = trimmed.find('.'); dot != std::string::npos)
            repairs.push_back("\"" + trimmed.substr(0, dot) + "\"" + trimmed.substr(dot));
        if (auto comma = trimmed.find(','); comma != std::string::npos) {
            std::string t = trimmed;
            t[comma] = '.';
            repairs.push_back(t);
        }
        for (const std::string& r : repairs) {
            // Each attempt parses into fresh variables, so a failed one leaves the caller's
            // results alone. When all of them fail, the error code and results of the first parse
            // stand.
            TAdrs a;
            int32_t e = 0;
            RCorrName c;
            TParaTyp ty;
            TSyms sy;
            ParseOperandAdrs(r, DeklaB(), a, e, treaty, c, ty, sy);
            if (e == 0) {
                errCode = 0;
                adr = a;
                arguSyms = sy;
                resultTyp = ty;
                break;
            }
        }
    }
    // A signal without a format takes it from the first operand that parses, even if the caller
    // only wanted a check. A format already set is not touched here.
    if (FAmorphType == atNone && adr.Opt != ErrOpt) FAmorphType = ParaTypIToAmorphType(resultTyp.ParaTypI);
}

// Compares only the bit width of the operand with the width of the signal: a 16-bit operand on a
// byte signal gives tmByte_Expected. The types itNone, itANY and itReALT accept any width. The
// result is also kept in the flag isTypeOk.
TTypeMatch TIntfInfo::CheckTypeMatch(const TAdrs& adr) {
    const int32_t bits = SizeOfTOpt(adr.Opt);
    TTypeMatch m = tmOK;
    switch (GetIntfType()) {
        case itBit: m = bits == 1 ? tmOK : tmBit__Expected; break;
        case itByte: m = bits == 8 ? tmOK : tmByte_Expected; break;
        case itWord: m = bits == 16 ? tmOK : tmWord_Expected; break;
        case itDWord: m = bits == 32 ? tmOK : tmDWordExpected; break;
        case itOkto: m = bits == 64 ? tmOK : tmOkto_Expected; break;
        case itNone: case itANY: case itReALT: m = tmOK; break;
    }
    FIntfStates.Set(isTypeOk, m == tmOK);
    return m;
}

// A trial run into locals and without a notify treaty: address, symbols and argument state of the
// signal stay. The flags and a format still at atNone can change through InterpreteArgu and
// CheckTypeMatch.
TArguState TIntfInfo::CheckArgu(const std::string& arguTok, TAmorphType& foundAmorphType) {
    TAdrs a;
    int32_t err = 0;
    RCorrName corr;
    TParaTyp typ;
    TSyms syms;
    try {
        InterpreteArgu(arguTok, a, err, nullptr, corr, typ, syms);
    } catch (...) {
        // A parser exception counts as a wrong operand; the caller then gets the signal's present
        // format.
        foundAmorphType = FAmorphType;
        return asErr;
    }
    // Fitted before the state is decided, so the caller learns the format for a mismatching
    // operand too.
    foundAmorphType = FitAmorphTypeToOpt(a.Opt, typ, FAmorphType);
    if (a.Opt == O__Opt) return asLeer;
    if (a.Opt == ErrOpt) return asErr;
    if (CheckTypeMatch(a) != tmOK) return asMisMatch;
    return asOK;
}

TArguState TIntfInfo::CheckArgu(const std::string& arguTok) {
    TAmorphType t = atNone;
    return CheckArgu(arguTok, t);
}

TArguState TIntfInfo::CheckArgu() { return CheckArgu(ArguText()); }

// Stores the operand first and judges it afterwards. A rejected operand therefore stays in the
// signal with its state, and the exception only reports it; callers that must go on have to catch
// it.
void TIntfInfo::SetArgu(const std::string& arguTok) {
    TNotifyTreaty treaty;
    treaty.NotifySink = FState->NotifySink.get();
    RCorrName corr;
    ClearCorrName(corr);
    int32_t err = 0;
    // Copied before the parse, which writes into FAdrs itself; NoteSignalAddressChanged needs the
    // former address.
    const TAdrs oldAdrs = FAdrs;
    InterpreteArgu(arguTok, FAdrs, err, &treaty, corr, FParaTyp, FSyms);
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    ApplyCorrName(corr, FSyms.FSym);
    if (FState->NotifySink) {
        FState->NotifySink->SetDatenUrsprung(treaty.NotifySource);
        RefreshKnownOk();
    }
    RefreshArguOk();
    // Empty and wrong operands are sorted out before the width test, which says something only
    // about an operand that has a width.
    if (FAdrs.Opt == O__Opt)
        SetArguState(asLeer);
    else if (FAdrs.Opt == ErrOpt)
        SetArguState(asErr);
    else if (CheckTypeMatch(FAdrs) != tmOK)
        SetArguState(asMisMatch);
    else
        SetArguState(asOK);
    // These notifications come before the throw below, so the table row is refreshed for a
    // rejected operand as well.
    ArguChanged(err);
    if (korvex::AdrTableHooks().RefreshRow) korvex::AdrTableHooks().RefreshRow(this);
    // An empty operand ends here too, since its state is asLeer. In unattended mode the operand
    // text goes out through ErrorBox and the exception carries a different text.
    if (FArguState != asOK) {
        if (UnattendedMode()) {
            ErrorBox("#100325_1841 Operand nicht OK " + arguTok);
            throw EIntfInfoError("#141108_0915 IntfInfoError, ungefährlich");
        }
        throw EIntfInfoError("#100325_1840 \r\nOperand nicht OK\r\n", MyLocation());
    }
    // Reached only with a valid operand. If binding throws, the hint, the queued message and the
    // panel refresh below are skipped.
    UpdateIntf();
    if (FOwnerModul != nullptr) {
        try {
            FOwnerModul->VisModulNewHint();
        } catch (...) {
            // The hint is cosmetic; the operand is set.
        }
    }
    // Queued rather than sent: the plant is marked modified when the main loop runs.
    korvex::platform::MainFormQueue().Post({CmAnlWasModidfied, 0, 0, nullptr});
    RefreshSpielInfo_o_Panel();
}

// An unchanged state does nothing, not even the registration. asChanged is only noted: table entry
// and accessors stay as they are. asErr puts the accessors on their defaults, so the scan reads
// zero and its writes are dropped.
void TIntfInfo::SetArguState(TArguState state) {
    if (state == FArguState) return;
    FArguState = state;
    if (state == asChanged) return;
    RegisterInAdrTable();
    if (state == asErr) ResetAccessors();
}

// The table holds used signals that are OK, wrong or empty; in any other state, a width mismatch
// for instance, the entry is removed. Play copies and script signals leave the table untouched.
void TIntfInfo::RegisterInAdrTable() {
    if (FState->SpielCopy || IsScriptIntf()) return;
    const bool listed = FUsed && (FArguState == asOK || FArguState == asErr || FArguState == asLeer);
    if (listed)
        AdrTable().AddBitListEntry(this, 0);
    else
        AdrTable().DeleteIntfInfo(this);
}

void TIntfInfo::SetUsed(bool value) {
    if (value == FUsed) return;
    // Set before the state changes, because RegisterInAdrTable reads FUsed.
    FUsed = value;
    if (!value) {
        SetArguState(asUnUsed);
        RegisterInAdrTable();  // also when the state was unused already
        return;
    }
    if (FAdrs.Opt == O__Opt) {
        // The flag is good for one switch-on: this time no default address is given, the next time
        // one is.
        if (FState->V32Loaded) {
            SetArguState(asUnUsed);
            FState->V32Loaded = false;
        } else {
            GiveDefaultAdr();
        }
    }
}

// A text beginning with # is kept and gets no default. Otherwise the format decides the operand
// kind, and where it yields none, the width does: a word signal gets an EW operand. The address is
// entered in the default table, and UpdateIntf is not called here.
void TIntfInfo::GiveDefaultAdr() {
    const std::string argu = TrimBlanks(ArguText());
    if (!argu.empty() && argu.front() == '#') return;
    TOpt kind = AmorphTypeToOpt(FAmorphType, FMemBer);
    if (kind == O__Opt || kind == ErrOpt) {
        switch (GetIntfType()) {
            case itByte: case itANY: kind = EB_Opt; break;
            case itWord: kind = EW_Opt; break;
            case itDWord: kind = ED_Opt; break;
            default: kind = E__Opt; break;
        }
    }
    const TOper o = NewDefaultOper(kind);
    const TAdrs oldAdrs = FAdrs;
    FAdrs = o.A;
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    FSyms = o.S;
    RefreshArguOk();
    DefaultAdrTable().AddDefaultBitListEntry(this, 0);
}

void TIntfInfo::FitAmorphType() { FAmorphType = FitAmorphTypeToOpt(FAdrs.Opt, FParaTyp, FAmorphType); }

// Gives bit, word and double word signals a fixed operand each; other widths keep theirs. Only the
// bit case records an undo step. Exceptions of SetArgu go on to the caller.
void TIntfInfo::SetzeAufDefaultInstanzData() {
    switch (GetIntfType()) {
        case itBit: {
            // The absolute text is written with a blank ("DIX 0.0"): compared without blanks,
            // a signal already there records no second undo step.
            std::string abs = FSyms.FAbs;
            std::erase(abs, ' ');
            if (abs == "DIX0.0") return;
            // Recorded before SetArgu runs, since SetArgu replaces FAbs, the text the undo step
            // has to bring back.
            if (FOwnerModul != nullptr)
                TUnDoEditPriv<std::string>::Create(
                    FOwnerModul->NeedUnDoEditColl(), "DIX0.0", FSyms.FAbs,
                    [](TPrivObject& o, const std::string& v) { static_cast<TIntfInfo&>(o).SetArgu(v); }, "SetArgu",
                    *FOwnerModul, *this);
            SetArgu("DIX0.0");
            break;
        }
        case itWord: SetArgu("DIW4"); break;
        case itDWord: SetArgu("DID8"); break;
        default: break;
    }
}

void TIntfInfo::DoAfterLoadAktiviereArgu() {
    if (FState->V32Loaded) {
        FitAmorphType();
        if (FSyms.FSym.empty()) {
            const uint8_t p = FAdrs.Params;
            const TAdrs oldAdrs = FAdrs;
            // The bits of Params are tested in the order 4, 2, 1, so a value of 6 switches the
            // signal off and never becomes the constant false. Bit 8 is independent of them and
            // turns on the inversion. All this applies only when no symbol was loaded.
            if ((p & 4) != 0)
                SetUsed(false);
            else if ((p & 2) != 0)
                FAdrs.Opt = FALOpt;
            else if ((p & 1) != 0)
                FAdrs.Opt = TRUOpt;
            else if (FAdrs.Opt == O__Opt)
                SetUsed(false);
            korvex::NoteSignalAddressChanged(*this, oldAdrs);
            if ((p & 8) != 0) FInvertiert = true;
            FSyms.FSym = OperandText(FAdrs);
        }
    }
    // Signals that are unused or still without a format are not activated.
    if (FAmorphType != atNone && FUsed) {
        try {
            SetArgu(ArguText());
        } catch (...) {
            // The state and flags tell why; the start check reports it.
        }
    }
}

// Parses the signal's own text again, so that the address follows a change at its source. It does
// nothing once the owner is gone, the signal is being destroyed or the simulation shuts down.
void TIntfInfo::DoAfterNotifyAktiviereArgu() {
    if (FOwnerModul != nullptr && FOwnerModul->FModulIsUnTot) return;
    if (FState->Destroying || korvex::SimulationShuttingDown()) return;
    SetArgu(ArguText());
}

// Takes over new texts without parsing them: address and binding stay as they are. With a sink and
// a source, the source receives the treaty and becomes the sink's data origin. The whole table is
// rebuilt, not just this signal's row.
void TIntfInfo::AdrsBekamSyms(const TSyms& syms, TNotifyClass* source) {
    FSyms.FSym = syms.FSym;
    FSyms.FAbs = syms.FAbs;
    FSyms.FKom = syms.FKom;
    if (FState->NotifySink && source != nullptr) {
        TNotifyTreaty treaty{FState->NotifySink.get(), nullptr};
        source->AcceptNotifyTreaty(treaty);
        FState->NotifySink->SetDatenUrsprung(source);
    }
    RefreshKnownOk();
    if (korvex::AdrTableHooks().Rebuild) korvex::AdrTableHooks().Rebuild();
}

// The variable serves twice, as the giver of the three texts and as the notify source.
void TIntfInfo::AdrsBekamSyms(TVarInfo& var) {
    TSyms syms;
    SetSyms(syms, var.FSymStr(), var.GetAbsStr(), var.GetKom());
    AdrsBekamSyms(syms, &var);
}
