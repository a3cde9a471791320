/*
 * Connects the global symbol list to the rest of the program through two adapters without state of
 * their own: one answers symbol questions, the other loads, saves and clears the list as a project
 * part. Both reach the same GlobalSymList(), so a row entered through the look-up also belongs to
 * what the project saves. RegisterSymbols has to run before either adapter is in use. The UDT
 * functions at the end find, enter and ask for UDT numbers in that list, with a replaceable dialog
 * for the asking.
 */
#include "symbols/SymbolsRegister.h"

#include "core/AsciiText.h"

#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "plc/blocks/BlockNeighbours.h"
#include "symbols/SymList.h"

#include <mutex>

namespace korvex::symbols {
namespace {

// Function-local, so the dialog slot is constructed on first use, whichever of setting and asking
// comes first. Empty until SetUdtNumberDialog fills it.
TUdtNumberDialog& UdtDialog() {
    static TUdtNumberDialog dialog;
    return dialog;
}

class TSymbolLookup : public ISymbolLookup {
public:
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty* treaty) override {
        return GlobalSymList().GiveSyms(adr, syms, treaty);
    }
    // Looks the name up as it stands first and only then lets the list parse it. A row found
    // directly supplies address and type itself and takes the treaty; otherwise the treaty goes to
    // the list's own GiveAdr, whose err decides the result.
    bool GiveAdr(std::string_view symbol, TNotifyTreaty* treaty, TAdrs& adr, TParaTyp& typ) override {
        TSymList& l = GlobalSymList();
        // The readers hand over names already unquoted, which may hold a dot themselves.
        if (TVarInfo* r = l.DataSet().GetData(l.FindSym(symbol))) {
            adr = r->FAdres;
            typ = r->FTyp;
            if (treaty) r->AcceptNotifyTreaty(*treaty);
            return true;
        }
        int32_t err = 0;
        try {
            adr = l.GiveAdr(symbol, treaty, typ, err);
        } catch (const EMakroException&) {
            return false;  // unbalanced quotes name no symbol
        }
        return err == 0;
    }
    // Returns false and leaves typ untouched when the address has no row.
    bool GiveTyp(const TAdrs& adr, TParaTyp& typ) override {
        const TSymList& l = GlobalSymList();
        const TVarInfo* r = l.DataSet().GetData(l.FindAdr(adr));
        if (!r) return false;
        typ = r->FTyp;
        return true;
    }
    // The qualifier selects the free function; an unqualified call would find this method again
    // and recurse without end.
    bool AskUdtNumber(std::string_view name) override { return symbols::AskUdtNumber(name); }
    bool EnterSymbolOfKind(std::string_view symbol, TOpt kind, std::string_view comment) override {
        TSymList& l = GlobalSymList();
        const int32_t i = l.FindSym(symbol);
        // A row whose address still has O__Opt as its operand kind is removed first, so the typed
        // row takes its place. Neither r nor i may be used after the deletion.
        if (const TVarInfo* r = l.DataSet().GetData(i); r && r->FAdres.Opt == O__Opt) l.DataSet().DeleteItem(i);
        TSyms s;
        s.FSym = std::string(symbol);
        s.FKom = std::string(comment);
        try {
            l.AddSymbolOfType(s, kind);
        } catch (const ETypeConflictInSymList&) {
            return false;  // the name has another type
        }
        // The result comes from a fresh search, so true means that the name really is in the table
        // now.
        return l.FindSym(symbol) >= 0;
    }
    void AddSymbol(std::string_view symbol, std::string_view absAdr, std::string_view kom, bool replace) override {
        GlobalSymList().AddSymbol(symbol, absAdr, kom, replace);
    }
    void AddVarInfo(std::unique_ptr<TVarInfo> row, bool replace) override {
        GlobalSymList().AddVarInfo(std::move(row), replace);
    }
};

// "Symliste.ASC" of the project folder: read before the PLC blocks, written with the project.
class TSymListPart : public TProjectPart {
public:
    bool GetModified() const override { return GlobalSymList().Modified(); }
    void SetModified(bool value) override { GlobalSymList().SetModified(value); }
    // Reacts to one load step only and ignores the others, because the project calls each part for
    // its steps in turn.
    void LoadStep(TProjektLoadStep step, TProjekt& projekt) override {
        if (step == plSymList) GlobalSymList().LoadSymList(projekt.ProjektDir());
    }
    void SaveStep(TProjektSaveStep step, TProjekt& projekt) override {
        // A list that could not be written has said why; the project's save stops there.
        if (step == psSymList && !GlobalSymList().SaveSymList(projekt.ProjektDir())) throw EAbort();
    }
    void NewPart(TProjekt&) override { GlobalSymList().NewSymList(); }
    void ClearUpPart() override { GlobalSymList().ClearUpSymlist(); }
};

}  // namespace

void RegisterSymbols() {
    static std::once_flag once;
    // The factory runs per project, but the look-up is installed once. It is static because its
    // address is handed on and has to stay valid after this lambda returns.
    std::call_once(once, [] {
        static TSymbolLookup lookup;
        SetSymbolLookup(&lookup);
        TProjekt::RegisterPart(ppSymList, [](TProjekt&) { return std::make_unique<TSymListPart>(); });
    });
}

void SetUdtNumberDialog(TUdtNumberDialog dialog) { UdtDialog() = std::move(dialog); }

int32_t UdtNumberInSymList(std::string_view name) { return GetBlockNumberOfSymbol(name, UDTOpt); }

// Passes false for replace, unlike AskUdtNumber, which overwrites a row of the same name with the
// user's choice.
void InsertUdtSymbol(std::string_view symbol, int32_t udtNr) {
    GlobalSymList().AddSymbol(symbol, "UDT " + std::to_string(udtNr), KorvexEntryComment, false);
}

// Returns at once when the table already has a number. Otherwise a "no", a negative proposal, a
// cancelled dialog or a number outside 1 to 65535 each ends with false and leaves the table as it
// was.
bool AskUdtNumber(std::string_view name) {
    if (UdtNumberInSymList(name) >= 0) return true;
    const int32_t answer = MessageDlgNearCursor(
        "#120325_1736\r\nUserDefinedType \"" + std::string(name) +
            "\" without a number in the symbol table will not be exported.\r\nDo you want to give a number now?: ",
        mtConfirmation, mbYesNo, mrYes);
    if (answer != mrYes) return false;
    const int32_t proposal = FindFreeUdtNumber();
    if (proposal < 0) return false;
    const std::optional<TUdtNumberAnswer> given =
        UdtDialog() ? UdtDialog()(name, proposal) : std::optional<TUdtNumberAnswer>(TUdtNumberAnswer{proposal, {}});
    if (!given || given->Nr < 1 || given->Nr > 65535) return false;
    const std::string comment = korvex::TrimBlanks(given->Comment);
    GlobalSymList().AddSymbol(name, "UDT " + std::to_string(given->Nr), comment.empty() ? KorvexUdtNumberComment : comment,
                              true);
    // Reads the number back instead of trusting the entry: if 7 was given, the result is true only
    // when the table now answers 7 for this name.
    return UdtNumberInSymList(name) == given->Nr;
}

}  // namespace korvex::symbols
