/*
 * Edits one code block of the program through two displays, the STL text and the FBD/LAD diagram,
 * of which one is shown at a time. GetDaten moves the shown network from display to block,
 * SetDaten shows the block's current network anew, and nearly every command runs as GetDaten,
 * change, SetDaten, so that nothing typed is lost. Compiling, saving and the status display work
 * on the block, never on the text, and therefore need GetDaten first. The status display is a
 * network number kept in the block itself (-1 for off), which takes effect by compiling the block
 * again. The block belongs to the program's block list; the editor only points to it.
 */
#include "plc/editors/S7EditorCore.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "core/Location.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/ErrorNumbers.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7LineText.h"
#include "plc/blocks/S7Netz.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/compiler/CompileManager.h"

namespace korvex::editors {

// Created at the first call and shared by all editors. Its hooks may be empty, so callers test
// them before use.
TS7EditorEnvironment& EditorEnvironment() {
    static TS7EditorEnvironment env;
    return env;
}

namespace {

// A compile that gives this number counts as waiting, not as failed: it goes to the status line,
// and the window may still close.
constexpr int32_t ErrDeferred = 405;
constexpr int32_t ErrFailed = 323;
constexpr int32_t ErrNoMemory = 400;

// The phase of the scan cycle in which a download waits, as the message names it.
std::string SimActionPrefix() {
    // The index is the phase number, so the order of the texts matters: phase 1 gives "SimAction
    // Download ". A missing hook counts as -1 and gives an empty prefix, as does a phase beyond 5.
    static const char* const kPrefix[] = {"SimAction SIM ", "SimAction Download ", "SimAction OB1 ",
                                          "SimAction OB2 ", "SimAction OB3 ", "SimAction OB100 "};
    const auto& f = EditorEnvironment().SimAction;
    const int32_t phase = f ? f() : -1;
    return phase >= 0 && phase <= 5 ? kPrefix[phase] : "";
}

// While the plant runs a download waits for the CPU to pause: every request says so in the
// status line, none opens a box the user has to close each time.
std::string DeferredText() { return SimActionPrefix() + ": " + ErrorNumberText(ErrDeferred); }

// The plant runs: the CPU scans in the simulation thread.
bool PlantRunning() { return korvex::cpu::CpuHost().PlantRunning(); }

// Bumped by every change of the display format, which all editors show at their next refresh.
std::atomic<int32_t> gAccuDarChanges{0};

}  // namespace

// The view is called from here on (its text, then through SetBau its declaration, caption and
// check marks), so it must be ready before the editor is made. Memo and diagram must both exist
// before SetBau hands them the block. Throws when the block can be neither found nor made.
TS7EditorCore::TS7EditorCore(IS7EditorView& view, TOpt kind, uint16_t nr)
    : FView(view), FMemo(view.MemoText(), *this) {
    FMemo.StatusBar = &FStatusBar;
    FFup = std::make_unique<TFupControl>(static_cast<IFupOwner*>(this));
    auto* bau = dynamic_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(kind, nr));
    if (!bau) {
        // A block not in the program yet is made with one empty network (an OB declares its
        // start information itself).
        auto made = std::make_unique<TS7Bau>(kind, nr);
        // Ownership goes to the list with the move; the editor goes on with the pointer the list
        // returns, not with the one it made.
        bau = dynamic_cast<TS7Bau*>(CodeBausteinList().SetCodeBaustein(std::move(made)));
        if (!bau) throw EMakroException("#261227_1101 " + BauTypNrToStr(kind, nr) + " kann nicht angelegt werden");
    }
    SetBau(bau);
}

TS7EditorCore::~TS7EditorCore() = default;

TS7Netz* TS7EditorCore::Netz() const { return FBau ? FBau->AktNetz() : nullptr; }

TAwlLayout TS7EditorCore::Layout() const { return {EditorEnvironment().KommPos, FShowWithComs}; }

bool TS7EditorCore::ParseAlways() const { return QmTestSeriesMode.load(); }

void TS7EditorCore::OpenBlockFile(const std::string& fileName) {
    if (const auto& open = EditorEnvironment().OpenBlockFile) open(fileName);
}

void TS7EditorCore::RefreshNetzPanel() {
    if (!FBau) return;
    // The block counts networks from 0, the user from 1: number 2 of 5 networks shows as "3/5".
    FStatusBar.SetPanel(0, std::to_string(FBau->NetzNr_0() + 1) + "/" + std::to_string(FBau->Count()));
}

// An empty block gets a network first, so that there is a current one to show. Both displays know
// the block before SetDaten, which may use either of them.
void TS7EditorCore::SetBau(TS7Bau* bau) {
    if (!bau) return;
    FBau = bau;
    if (bau->Count() == 0) bau->AddNewNetz();
    bau->SetNetzNr_0(0);
    FMemo.SetBau(bau);
    FFup->SetBau(bau);
    FStatusBar.SetPanel(1, bau->ShortName());
    FView.ShowDeclaration(*bau);
    SetDaten();
    const TAdrDar dar = bau->FDeklaB->FSymbDar;
    FView.SetSymbolicChecked(dar == adSym || dar == adSymX);
}

std::string TS7EditorCore::Caption() const {
    TS7Netz* n = Netz();
    if (!FBau || !n) return {};
    // A network without a comment gets a blank as title; trimming the end then leaves "OB1
    // Netzwerk 1".
    std::string title = n->NetzKommentar.empty() ? std::string(" ") : n->NetzKommentar.front();
    std::string c = FBau->ShortName() + " Netzwerk " + std::to_string(FBau->NetzNr_0() + 1) + " " + title;
    while (!c.empty() && c.back() == ' ') c.pop_back();
    return c;
}

TDar TS7EditorCore::Dar() const {
    TS7Netz* n = Netz();
    return n ? n->Darstellung : ndAWL;
}

// The source is the display on screen (FDiagramShown), not the network's stored representation, so
// a command that switches the representation calls this first. The result is true only for STL
// text that was read anew; a diagram gives false even when it was changed.
bool TS7EditorCore::GetDaten() {
    if (!FBau) return false;
    bool read = false;
    if (FDiagramShown) {
        // The diagram's changed flag passes to the block before it is cleared below; otherwise
        // closing would not ask about the change.
        if (FFup->Modified) FBau->SetBauModified(true);
        FFup->GetFupData();
        FFup->Modified = false;
    } else {
        read = FMemo.GetAwlNetzData(QmTestSeriesMode.load());
    }
    TS7Netz* n = Netz();
    if (n && FView.CommentModified()) {
        n->NetzKommentar = FView.CommentLines();
        FBau->SetBauModified(true);
    }
    return read;
}

// The stored representation decides which display is used. Edits not yet taken over by GetDaten
// are replaced by what the block holds.
void TS7EditorCore::SetDaten() {
    TS7Netz* n = Netz();
    if (!FBau || !n) return;
    // A copy, so that the blank put in for an empty comment goes to the view and not into the
    // block.
    std::vector<std::string> kom = n->NetzKommentar;
    if (kom.empty()) kom.push_back(" ");
    if (kom.front().empty()) kom.front() = " ";
    FView.SetCommentLines(kom);
    // S7EditorRefreshWatch later compares this read-only state with the block to notice a status
    // display switched elsewhere, so the two must be set together.
    FMemo.SetNurLesen(Watching() || FShowWithComs);
    const TDar d = n->Darstellung;
    if (d == ndFUP || d == ndKOP) {
        int32_t err = 0;
        if (!FFup->CheckZeigen(n, d, err)) {
            // Shown as STL without a message: the user did not ask for the diagram now.
            n->Darstellung = ndAWL;
            // Calls itself once at most: with ndAWL set, the second pass takes the STL branch.
            SetDaten();
            return;
        }
        FDiagramShown = true;
        FView.ShowDiagram(true);
        FFup->Zeigen(n);
    } else {
        FDiagramShown = false;
        FView.ShowDiagram(false);
        FMemo.Zeigen(n);
    }
    FView.SetDarChecked(n->Darstellung);
    RefreshNetzPanel();
    FView.SetCaption(Caption());
}

int32_t TS7EditorCore::NetzNr_0() const { return FBau ? FBau->NetzNr_0() : 0; }

// The same number returns at once, without taking over the text or showing it anew.
void TS7EditorCore::SetNetzNr_0(int32_t nr) {
    if (!FBau || nr == FBau->NetzNr_0()) return;
    // Must come before the number changes: GetDaten writes into the current network, and the old
    // text would otherwise land in the new one. FLockGetData leaves the taking over out, for jumps
    // and for the compile that ends the status display.
    if (!FLockGetData) GetDaten();
    FBau->SetNetzNr_0(nr);
    SetDaten();
}

int32_t TS7EditorCore::ZNr() const { return FDiagramShown ? FFup->FZNr : FMemo.CurLine(); }

// The line is looked up in the current network only, so the network has to be set first.
void TS7EditorCore::SetZNr(int32_t z) {
    TS7Netz* n = Netz();
    if (!n) return;
    if (z < 0) {
        int32_t err = 0;
        RCodeMemAddr* rec = S7Mem().GiveCodeStart(FBau->GetBauTyp(), FBau->GetBauNr(), err);
        const int32_t start = rec ? rec->Start.load() : 0;
        // The negated position becomes an offset from the block's start: z = -120 with a start of
        // 100 gives 20. Without a record the start counts as 0.
        z = n->FindCpuLine(-start - z);
    }
    if (FDiagramShown) {
        FFup->SetZNr(z);
        FFup->Redraw();
        return;
    }
    FMemo.SetCurLine(z);
}

// ---- views ------------------------------------------------------------------------------

void TS7EditorCore::MIAwlClick() {
    // The diagram falling back writes itself back as far as it is valid, before it asks.
    if (FFup->FupOk || !FDiagramShown) GetDaten();
    // A shown diagram that is not FupOk was not read back above, so the STL text shows the lines
    // the network already holds.
    FDiagramShown = false;
    if (TS7Netz* n = Netz()) n->Darstellung = ndAWL;
    SetDaten();
}

// The shown network is taken over first, because CheckZeigen judges the lines in the block. When
// they cannot be drawn, the network becomes STL and the reason follows in a box, unlike in
// SetDaten, which falls back silently.
void TS7EditorCore::ChangeDar(TDar dar) {
    TS7Netz* n = Netz();
    if (!FBau || !n || FInChange) return;
    // Blocks a second change that comes back in through the diagram's or the window's callbacks
    // while the first one runs; the scope guard frees it on every way out, exceptions included.
    FInChange = true;
    ScopeExit done([this] { FInChange = false; });
    GetDaten();
    int32_t err = 0;
    if (FFup->CheckZeigen(n, dar, err)) {
        n->Darstellung = dar;
        SetDaten();
        return;
    }
    FDiagramShown = false;
    n->Darstellung = ndAWL;
    SetDaten();
    const std::string reason = ErrorNumberText(err);
    InfoBox(dar == ndKOP ? "#141130_0949: " + reason : reason, err);
}

void TS7EditorCore::MIFupClick() { ChangeDar(ndFUP); }

void TS7EditorCore::MIKopClick() { ChangeDar(ndKOP); }

void TS7EditorCore::ChangeToFupWennLeer() {
    TS7Netz* n = Netz();
    if (!n || FDiagramShown) return;
    bool empty = true;
    // A network without lines counts as empty too, and the first line of another kind ends the
    // loop.
    for (int32_t i = 0; i < n->Count() && empty; ++i) empty = n->an(i)->C == lertok || n->an(i)->C == ssstok;
    if (empty) MIFupClick();
}

bool TS7EditorCore::LeaveWatch() {
    if (Watching()) AktivateWatch(false);
    // Asked again, because switching off compiles and may be refused, for instance while the
    // download waits; the caller then gets false.
    return !Watching();
}

void TS7EditorCore::MiAlleNetzeDieseDarstellungClick() {
    TS7Netz* n = Netz();
    if (!n) return;
    // Only the stored choice is set. Whether a network can be drawn that way is checked when it is
    // shown, and SetDaten turns it into STL if not.
    for (int32_t i = 0; i < FBau->Count(); ++i) FBau->an(i)->Darstellung = n->Darstellung;
}

void TS7EditorCore::MISymbolischeDarstellungClick() {
    if (!FBau) return;
    GetDaten();
    TAdrDar& dar = FBau->FDeklaB->FSymbDar;
    // The reference writes straight into the block's declaration. Both absolute forms go to adSym
    // and both symbolic ones to adAbs, so the X forms are left but not entered here.
    dar = dar == adAbs || dar == adAbsX ? adSym : adAbs;
    FView.SetSymbolicChecked(dar == adSym || dar == adSymX);
    SetDaten();
}

namespace {

// One line's operand texts from the symbol table as it is now; true when they changed.
bool RefreshLineSymbols(TS7Line& line, TS7DeklaB* dekla) {
    if (line.O == O__Opt || line.C == lertok) return false;
    if (line.O == ErrOpt) {
        // A name the table did not know when it was typed: read as typed once more.
        const auto& read = korvex::blocks::CodeBlockServices().ReadOperand;
        if (!read || line.Arga.FSym.empty()) return false;
        // The reader writes into the line itself, so the typed text, comment and error are kept
        // for putting back after a failed try.
        const std::string typed = line.Arga.FSym;
        const std::string kom = line.Arga.FKom;
        const int32_t err = line.ErrNo;
        // Cleared first, or the old error would make a successful reading look failed.
        line.ErrNo = 0;
        bool ok = false;
        try {
            ok = read(typed, line, dekla) && line.O != ErrOpt && line.ErrNo == 0;
        } catch (const std::exception&) {
            ok = false;  // still unreadable: the line keeps its error
        }
        if (ok) return true;
        // Back to the faulty line as it was, with the typed name still there for the next change
        // of the table.
        line.O = ErrOpt;
        line.Arga.FSym = typed;
        line.Arga.FAbs.clear();
        line.Arga.FKom = kom;
        line.ErrNo = err;
        return false;
    }
    if (line.AnyZeiger) return false;
    // LineOperToStr overwrites the operand texts in place; this copy serves both for comparing and
    // for undoing.
    const TSyms before = line.Arga;
    LineOperToStr(line, dekla, -1, nullptr);
    // Only the symbol follows the table; an address written otherwise stays as it was.
    if (line.Arga.FAbs != before.FAbs) {
        line.Arga = before;
        return false;
    }
    return line.Arga.FSym != before.FSym || line.Arga.FKom != before.FKom;
}

}  // namespace

void TS7EditorCore::SymbolsChanged() {
    if (!FBau) return;
    IAwlMemoText& text = FView.MemoText();
    const TTextPos caret = text.Caret();
    const int32_t top = text.TopLine();
    // Noted before the text is taken over, so that a block already changed keeps that state
    // through the new display.
    const bool modified = FBau->GetBauModified();
    // The shown text is read anew when it was typed in or holds a faulty line: its operands
    // then come from the new table already, and the lines below see no change in them.
    const bool read = GetDaten();
    bool changed = false;
    for (int32_t n = 0; n < FBau->Count(); ++n) {
        TS7Netz* netz = FBau->an(n);
        // The refresh stands to the left of the "or", so it runs for each line even after a change
        // was found; swapped, the lines after the first changed one would keep their old symbols.
        for (int32_t z = 0; netz && z < netz->Count(); ++z)
            if (TS7Line* line = netz->an(z)) changed = RefreshLineSymbols(*line, FBau->FDeklaB) || changed;
    }
    // Text read with the new table on the way is shown anew too. A diagram read its operands
    // back with the new table already: it is drawn anew.
    if (!changed && !read && !FDiagramShown) return;
    SetDaten();
    FBau->SetBauModified(modified || FBau->GetBauModified());
    // Only after SetDaten, which shows the text anew and would move the caret.
    text.SetCaret(caret);
    text.SetTopLine(top);
}

void TS7EditorCore::MISymbolinformationClick() {
    // Before the switch, because Layout() depends on FShowWithComs: the text is taken over in the
    // layout it was shown in. While the information shows, the text is read-only.
    GetDaten();
    FShowWithComs = !FShowWithComs;
    SetDaten();
}

// ---- networks -----------------------------------------------------------------------------

void TS7EditorCore::EndWatchForNetworkOp() {
    if (Watching()) AktivateWatch(false);
}

void TS7EditorCore::ShowNextNetz() {
    if (!FBau) return;
    // In a running plant or at a breakpoint the status display stays with the network it was
    // switched on for; S7EditorRefreshWatch draws nothing while another one is shown.
    if (!PlantRunning() && !CpuInBreak()) EndWatchForNetworkOp();
    GetDaten();
    FBau->IncNetzNr();
    SetDaten();
}

void TS7EditorCore::ShowPrevNetz() {
    if (!FBau) return;
    if (!PlantRunning() && !CpuInBreak()) EndWatchForNetworkOp();
    GetDaten();
    FBau->DecNetzNr();
    SetDaten();
}

// `op` runs on a block that already holds what was typed, so a copied network includes the latest
// edits. `modifies` is false for copying, which leaves the block's changed state alone.
void TS7EditorCore::NetworkOp(const std::function<void(TS7Bau&)>& op, bool modifies) {
    if (!FBau) return;
    EndWatchForNetworkOp();
    GetDaten();
    op(*FBau);
    if (modifies) FBau->SetBauModified(true);
    SetDaten();
}

void TS7EditorCore::MINWNeuClick() {
    NetworkOp([](TS7Bau& b) { b.InsertNetz(); }, true);
}

void TS7EditorCore::MiNwIEinfuegenClick() {
    NetworkOp([](TS7Bau& b) { b.InsertFromClipBoard(); }, true);
}

void TS7EditorCore::MINwKopierenClick() {
    NetworkOp([](TS7Bau& b) { b.CopyToClipBoard(); }, false);
}

void TS7EditorCore::MiNwLoeschenClick() {
    if (!FBau) return;
    if (MessageDlgNearCursor("Netzwerk wirklich löschen?", mtConfirmation, mbOKCancel, mrOk) != mrOk) return;
    NetworkOp([](TS7Bau& b) { b.DeleteNetz(b.NetzNr_0()); }, true);
}

void TS7EditorCore::MIRueckGaenigClick() {
    if (Watching()) {
        ErrorBox("#110717_0941\r\nIm Beobachten-Modus ist der Baustein bereits gespeichert,\r\nRückgängig daher nicht möglich");
        return;
    }
    // No GetDaten here: it would write the very edits into the block that are to be undone.
    if (FDiagramShown)
        FFup->RecoverNetz();
    else
        FMemo.RecoverNetz();
    SetDaten();
}

// ---- saving, compiling, closing -------------------------------------------------------------

void TS7EditorCore::SaveSpsProg() {
    GetDaten();
    if (!FBau) {
        ErrorBox("#6312 Kein Baustein vorhanden");
        return;
    }
    // Read before saving, so that the checks below do not depend on whether saving resets the
    // flag. They are needed only after a changed interface: callers for FBs and FCs, instance data
    // blocks for FBs alone.
    const bool deklaModified = FBau->FDeklaB->FModified;
    if (FBau->SaveToFile()) FView.MemoText().SetModified(false);
    if (!deklaModified) return;
    const TOpt kind = FBau->GetBauTyp();
    const uint16_t nr = FBau->GetBauNr();
    if (kind == FB_Opt || kind == SFBOpt) {
        CodeBausteinList().CheckAllFbUse(kind, nr, FBau->FDeklaB);
        DbList().CheckAllInstanzDB(kind, nr);
    }
    if (kind == FB_Opt || kind == SFBOpt || kind == FC_Opt || kind == SFCOpt)
        CodeBausteinList().CheckAllFbFcCall(kind, nr);
}

void TS7EditorCore::SaveAs() {
    GetDaten();
    if (!FBau) {
        ErrorBox("#6313 Kein Baustein vorhanden");
        return;
    }
    const TOpt kind = FBau->GetBauTyp();
    const int32_t filter = kind == FB_Opt || kind == FBSOpt ? 4 : kind == FC_Opt || kind == FCSOpt ? 5 : kind == OB_Opt ? 3 : 1;
    const std::string file = FView.AskSaveFileName(FBau->GetFileNameStr(), filter);
    // An empty name means cancelled; the network is shown anew either way.
    if (!file.empty()) FBau->SaveToFileAs(file);
    SetDaten();
}

// Does not test FBau: callers do so before. Taking over the text first makes the compiled block
// the one on screen.
int32_t TS7EditorCore::CompileWithProgress() {
    GetDaten();
    TProgressScope progress("Compile", FBau->ShortName());
    int32_t err = 0;
    CompileManager().CompileEinBau(*FBau, err);
    return err;
}

// Without a block the result is 0, the same as for success.
int32_t TS7EditorCore::Compile() {
    if (!FBau) return 0;
    const int32_t err = CompileWithProgress();
    const std::string name = FBau->ShortName();
    switch (err) {
    case 0: FStatusBar.SetPanel(2, name + " übertragen"); break;
    // The compiler has listed the reasons of a failed block (323) in the messages.
    case ErrFailed: FStatusBar.SetPanel(2, name + " nicht übertragen: siehe \"Meldungen / Fehler\""); break;
    case ErrDeferred: FStatusBar.SetPanel(2, name + ": " + ErrorNumberText(ErrDeferred)); break;
    default: ErrorBoxNr("", err); break;
    }
    return err;
}

void TS7EditorCore::AktualisiereBau() {
    if (!FBau) return;
    // Asked by a compile or a download while the user may be typing: the caret stays, and
    // so does what the status line says (a download that waits for the running CPU).
    IAwlMemoText& text = FView.MemoText();
    const TTextPos caret = text.Caret();
    const int32_t top = text.TopLine();
    const std::string said = FStatusBar.Panel(2);
    GetDaten();
    FBau->SaveToFile();
    SetDaten();
    text.SetCaret(caret);
    text.SetTopLine(top);
    FStatusBar.SetPanel(2, said);
}

// Runs in two steps: changes are saved or asked about, then the block is compiled if the option is
// set. Cancelling the first step or failing the second keeps the window open, though the user may
// override a failed compile.
bool TS7EditorCore::FormCloseQuery() {
    if (!FBau) return true;
    GetDaten();
    // While a macro or test series runs no box may wait for an answer: changes are not asked
    // about, and a failed compile simply refuses to close.
    const bool unattended = QmMakroRunning.load() || QmTestSeriesMode.load();
    TCpuProps& props = ProgCpuProps();
    if (FBau->GetBauModified() && !unattended) {
        if (props.AutoSave) {
            SaveSpsProg();
        } else {
            const int32_t r = FBau->SaveQuery();
            if (r == mrCancel) return false;
            if (r == mrYes) SaveSpsProg();
        }
    }
    const auto& closing = EditorEnvironment().ProjectClosing;
    if (!props.AutoCompile || (closing && closing())) return true;
    const int32_t err = CompileWithProgress();
    if (err == 0) return true;
    // Deferred until the running CPU pauses: a success, once the user has read so.
    if (err == ErrDeferred) {
        AddMeldung(FBau->ShortName() + ": " + ErrorNumberText(ErrDeferred), FBau->MyLocation());
        return true;
    }
    if (unattended) return false;
    return MessageDlgNearCursor("Es ist die Option \"Beim Schließen übertragen\"angewählt, daher kann ein fehlerhafter "
                                "Baustein nicht geschlossen werden. \r\nSoll der Baustein ausnahmsweise dennoch "
                                "geschlossen werden?",
                                mtConfirmation, mbYesNo | Btn(mbHelp), mrNo, 74) == mrYes;
}

void TS7EditorCore::FormClose() {}

bool TS7EditorCore::BauModified() { return FBau && FBau->GetBauModified(); }

// Tells of typing in the shown text that may not be in the block yet; BauModified tells of the
// block itself.
bool TS7EditorCore::BauNetzModified() const { return FView.MemoText().Modified(); }

void TS7EditorCore::DeclarationChanged() {
    if (!FBau) return;
    GetDaten();
    // The temporary data of the declaration comes first, so the first free local byte moves with
    // its length.
    FBau->SetFirstLocalVar(static_cast<uint16_t>(FBau->FDeklaB->ByteTempLen()));
    // Makes the next SaveSpsProg check the callers and instance data blocks.
    FBau->FDeklaB->FModified = true;
    SetDaten();
}

// ---- status display ------------------------------------------------------------------------

bool TS7EditorCore::Watching() const { return FBau && FBau->WatchBauNw.load() != -1; }

void TS7EditorCore::SetWatchKnopf(bool on) {
    FView.SetWatchButtons(on);
    FMemo.SetNurLesen(on || FShowWithComs);
}

// The network number is set in the block before compiling, because the compile carries it along,
// and is put back when the compile fails. Callers therefore ask Watching() afterwards instead of
// assuming success.
void TS7EditorCore::AktivateWatch(bool an) {
    if (!FBau) return;
    TProgressScope progress("Watch Mode", "changing");
    // Runs on every way out and sets the buttons to the state the block really has, also after a
    // refused switch.
    ScopeExit buttons([this] { SetWatchKnopf(Watching()); });
    int32_t err = 0;
    if (an) {
        GetDaten();
        FBau->WatchBauNw = FBau->NetzNr_0();
        CompileManager().CompileEinBau(*FBau, err);
        if (err != 0) {
            FBau->WatchBauNw = -1;
            if (err == ErrDeferred) FStatusBar.SetPanel(2, DeferredText());
            if (err != ErrDeferred && err != ErrNoMemory) SetDaten();
            return;
        }
        FWatchCounter = 0;
        SetWatchKnopf(true);
        SetDaten();
        FStatusBar.ResetProgress();
        FView.ShowProgressBar(ProgCpuProps().Progress);
        return;
    }
    FBau->WatchBauNw = -1;
    {
        // While this compile runs, a jump to another network does not take over the shown text.
        FLockGetData = true;
        ScopeExit unlock([this] { FLockGetData = false; });
        // With the CPU stopped nothing is compiled, `err` stays 0 and switching off succeeds.
        if (!CpuStopped()) CompileManager().CompileEinBau(*FBau, err);
    }
    if (err != 0) {
        // Not switched off: the block counts as watched again, at the network now shown.
        FBau->WatchBauNw = FBau->NetzNr_0();
        if (err == ErrDeferred) FStatusBar.SetPanel(2, DeferredText());
        return;
    }
    SetWatchKnopf(false);
    SetDaten();
    FView.ShowProgressBar(false);
}

void TS7EditorCore::WatchOut() {
    if (Watching()) AktivateWatch(false);
}

void TS7EditorCore::MIWatchClick(bool fromWindow) {
    if (Watching()) {
        AktivateWatch(false);
        return;
    }
    AktivateWatch(true);
    // The plant starts only when the status display really came on.
    if (Watching() && !fromWindow)
        if (auto& start = korvex::blocks::SpsProgHooks().StartPlant) start();
}

void TS7EditorCore::S7EditorRefreshWatch() {
    if (!FBau) return;
    // The status display may have been switched by a download meanwhile (a deferred compile
    // carries the watched network with it): the window follows the block.
    if (Watching() != FView.MemoText().ReadOnly() && !FShowWithComs) {
        // The text's read-only state stands for what the window last showed. With symbol
        // information on it is read-only anyway and says nothing, hence the exception above.
        SetWatchKnopf(Watching());
        SetDaten();
        FView.ShowProgressBar(Watching() && ProgCpuProps().Progress);
    }
    if (!Watching()) return;
    ++FWatchCounter;
    const int32_t formats = gAccuDarChanges.load();
    // Without a changed value or format the display is still drawn at every 21st call: the counter
    // goes back to 0 after drawing and must pass 20.
    if (FWatchCounter <= 20 && formats == FAccuDarSeen && !FBau->WatchChange(CpuInBreak())) return;
    FAccuDarSeen = formats;
    if (FBau->WatchBauNw.load() != FBau->NetzNr_0()) return;
    bool fresh = true;
    if (FDiagramShown)
        FFup->RefreshWatch();
    else
        fresh = FMemo.RefreshWatch(ProgCpuProps());
    FWatchCounter = 0;
    if (fresh && !CpuInBreak()) FStatusBar.IncProgress();
}

void TS7EditorCore::SetAccuDar(int32_t accuDar) {
    // Out of range values go to the nearest end: 9 becomes 7, -1 becomes 0. The counter is raised
    // after the value is stored, so an editor that sees the new count finds the new format.
    ProgCpuProps().AccuDar = static_cast<uint8_t>(std::clamp(accuDar, 0, 7));
    ++gAccuDarChanges;
}

// A count of 0 or less compiles, runs nothing and gives true. False can also come after some
// batches have run, when the plant no longer yields the CPU.
bool TS7EditorCore::TestRun(int32_t count) {
    if (!FBau) return false;
    Compile();
    if (TSPSProg* prog = SPSProg()) {
        try {
            prog->CompileOBs();
        } catch (const std::exception& e) {
            ErrorBox(e.what());
            return false;
        }
    }
    // The CPU runs in the simulation thread while the plant runs: the runs wait until it
    // pauses between two wake-ups, batch by batch.
    const auto& hold = EditorEnvironment().HoldScan;
    const bool running = PlantRunning();
    if (running && !hold) {
        InfoBox("#261227_1102 Testlauf nur bei angehaltener Anlage");
        return false;
    }
    auto batch = [](int32_t n) {
        for (int32_t k = 0; k < n; ++k) RunBlock(OB_Opt, 1);
    };
    for (int32_t done = 0; done < count;) {
        // A count of 25 runs as 10, 10 and 5, so the plant and the display get a turn between
        // batches.
        const int32_t n = std::min(count == 1 ? 1 : 10, count - done);
        if (running) {
            if (!hold([&] { batch(n); })) {
                InfoBox("#261227_1103 Die Anlage gibt die CPU nicht frei");
                return false;
            }
        } else {
            batch(n);
        }
        done += n;
        if (Watching()) {
            // The refresh adds one and reaches 21, past its limit of 20, so the values are drawn
            // after each batch.
            FWatchCounter = 20;
            S7EditorRefreshWatch();
        }
    }
    if (count >= 100) {
        // 100 to 9999 runs give #6307, 10000 to 999999 give #6308, more give #6309; fewer than 100
        // end without a box.
        const char* key = count >= 1000000 ? "#6309" : count >= 10000 ? "#6308" : "#6307";
        // Information that stops nothing: the plant goes on as it was.
        InfoBox(std::string(key) + " Fertig");
    }
    return true;
}

// ---- keys, find, places ----------------------------------------------------------------------

bool TS7EditorCore::FormKeyDown(const TMemoKeyEvent& key, char letter) {
    // Any key uses up the flag, as does a click, so Esc closes the window only as the very first
    // action in it.
    const bool first = FirstKeyIsChar;
    FirstKeyIsChar = false;
    if (key.Key == TMemoKey::Esc) {
        // The status display comes before closing: Esc ends it and is consumed, even as the first
        // key.
        if (Watching()) {
            AktivateWatch(false);
            return true;
        }
        if (first) {
            FView.CloseEditorWindow();
            return true;
        }
        return false;
    }
    if ((key.Key == TMemoKey::PageDown || key.Key == TMemoKey::PageUp) && !key.Shift) {
        if (key.Key == TMemoKey::PageDown)
            ShowNextNetz();
        else
            ShowPrevNetz();
        return true;
    }
    // A letter typed into an empty FBD or LAD network makes it an STL network with that letter.
    TS7Netz* n = Netz();
    if (letter && n && n->Darstellung != ndAWL && !FMemo.NurLesen() &&
        (n->Count() == 0 || (n->Count() == 1 && (n->an(0)->C == lertok || n->an(0)->C == ssstok))) &&
        ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        // The representation changes before the letter is handed over, so the memo finds an STL
        // network.
        n->Darstellung = ndAWL;
        FMemo.GetFirstChar(letter);
        return true;
    }
    return false;
}

bool TS7EditorCore::Suche(const std::string& text, bool down) {
    if (!FBau || text.empty()) return false;
    // Text just typed can be found too, since the search runs over the block. `netz` and `zeile`
    // go in as the starting place and come out as the place found.
    GetDaten();
    int32_t netz = FBau->NetzNr_0(), zeile = FMemo.CurLine();
    if (FBau->SucheAlt(text, netz, zeile, down)) {
        FView.ShowEditorWindow();
        // Network before line: showing another network replaces the text in which the line is set.
        SetNetzNr_0(netz);
        SetZNr(zeile);
        FMemo.MarkZeile(zeile);
        return true;
    }
    InfoBox("#110718_0822\r\nBegriff nicht gefunden");
    return false;
}

void TS7EditorCore::MarkLocation(TLocation& location) {
    if (auto* loc = dynamic_cast<TLocationS7Editor*>(&location)) {
        {
            // The jump pages without taking over the shown text, and the guard ends that before
            // the line is marked. A location of another type only brings the window to the front.
            FLockGetData = true;
            ScopeExit unlock([this] { FLockGetData = false; });
            SetNetzNr_0(loc->FNetwork);
            SetZNr(loc->FLine);
        }
        FMemo.MarkZeile(FMemo.CurLine());
    }
    FView.ShowEditorWindow();
}

}  // namespace korvex::editors
