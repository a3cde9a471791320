#pragma once
// The block editor of code blocks (OB, FB, FC, SFB, SFC) without its window: it binds one
// block of the program, shows its current network in the STL view and takes the edited
// text over before anything else reads the block, pages through the networks, cuts,
// copies and pastes whole networks, saves, compiles (at once or deferred until the running
// CPU pauses) and closes under the CPU properties' options, switches the status display,
// runs test scans, finds operands and prints the block. The window implements the view.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/LocationFwd.h"
#include "plc/editors/AwlMemoCore.h"
#include "plc/editors/FupControlU.h"
#include "plc/editors/S7StatusBar.h"
#include "plc/types/OperandModel.h"

class TS7Bau;
class TS7Netz;
class IPlainPrinter;

namespace korvex::editors {

// What the editor asks of its window.
class IS7EditorView {
public:
    virtual ~IS7EditorView() = default;
    // The STL text of the window.
    virtual IAwlMemoText& MemoText() = 0;
    // The network comment: its lines, shown anew (the modified flag cleared), and whether the
    // user changed them.
    virtual std::vector<std::string> CommentLines() const = 0;
    virtual void SetCommentLines(const std::vector<std::string>& lines) = 0;
    virtual bool CommentModified() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The declaration grid shows the block's interface.
    virtual void ShowDeclaration(TS7Bau& bau) = 0;
    // "&Beobachten" checked and the main form's status-display buttons down.
    virtual void SetWatchButtons(bool on) = 0;
    virtual void ShowProgressBar(bool visible) = 0;
    // "Symbolische &Darstellung" checked.
    virtual void SetSymbolicChecked(bool on) = 0;
    // Brings the window to the front / closes it (its close query decides).
    virtual void ShowEditorWindow() = 0;
    virtual void CloseEditorWindow() = 0;
    // Frees the window without its close query (the program closes every editor).
    virtual void FreeEditorWindow() = 0;
    // The file the block is saved under ("Speichern &unter..."); empty when cancelled.
    virtual std::string AskSaveFileName(const std::string& /*defaultName*/, int32_t /*filterIndex*/) { return {}; }
    // The network shows in the FBD/LAD diagram (the STL text hidden) or in the STL text.
    virtual void ShowDiagram(bool /*diagram*/) {}
    // The view menu's item of the representation is checked.
    virtual void SetDarChecked(TDar /*dar*/) {}
    // The diagram's operand under the cursor for the status bar.
    virtual void ShowDiagramOperand(const std::string& /*text*/, const std::string& /*address*/, int32_t /*error*/) {}
};

// What the editors share: the comment column, the plant's state and its cycle phase.
struct TS7EditorEnvironment {
    int32_t KommPos = 40;
    // The simulation's cycle phase (0 SIM .. 5 OB100) for the message of a deferred download.
    std::function<int32_t()> SimAction;
    // Runs f while the simulation thread cannot run the CPU; false when the bound passed.
    std::function<bool(const std::function<void()>&)> HoldScan;
    // Opens the editor of a block file ("FB1.S7") through the PLC program.
    std::function<void(const std::string&)> OpenBlockFile;
    // The project is being closed: closing asks no questions about compiling.
    std::function<bool()> ProjectClosing;
};
TS7EditorEnvironment& EditorEnvironment();

enum TPrintDar : uint8_t { pdStored, pdAWL, pdFUP, pdKOP };
enum TPrintSym : uint8_t { psStored, psSym, psAbs };

class TS7EditorCore : private IAwlMemoOwner, private IFupOwner {
public:
    // The block of that kind and number from the program; a block not yet in the program is
    // made with one empty network.
    TS7EditorCore(IS7EditorView& view, TOpt kind, uint16_t nr);
    ~TS7EditorCore() override;
    TS7EditorCore(const TS7EditorCore&) = delete;
    TS7EditorCore& operator=(const TS7EditorCore&) = delete;

    TS7Bau* Bau() const { return FBau; }
    IS7EditorView& View() const { return FView; }
    TS7Netz* Netz() const;
    TAwlMemoCore& Memo() { return FMemo; }
    TFupControl& FupControl() { return *FFup; }
    // The diagram shows the current network.
    bool DiagramShown() const { return FDiagramShown; }
    // The current network's representation (STL without a network).
    TDar Dar() const;
    TS7StatusBar& StatusBar() { return FStatusBar; }

    // Takes the shown network over into the block / shows the block's current network.
    // GetDaten is true when the shown text was read anew.
    bool GetDaten();
    void SetDaten();

    int32_t NetzNr_0() const;
    void SetNetzNr_0(int32_t nr);
    // Line of the current network; a negative value is a CPU code position.
    int32_t ZNr() const;
    void SetZNr(int32_t z);

    // ---- views ----
    void MIAwlClick();
    // "&FUP" and "&KOP": the network in that representation when it can be shown so, else
    // STL with the reason.
    void MIFupClick();
    void MIKopClick();
    // An empty network that shows as STL becomes FBD.
    void ChangeToFupWennLeer();
    void MiAlleNetzeDieseDarstellungClick();
    void MISymbolischeDarstellungClick();
    void MISymbolinformationClick();
    bool ShowWithComs() const { return FShowWithComs; }
    // The symbol table changed: every operand of the block shows its symbol as the table has
    // it now (in STL and in FBD/LAD), and a line that named an unknown symbol is read again.
    // The caret stays; the block's changed state is left as it was.
    void SymbolsChanged();

    // ---- networks ----
    void ShowNextNetz();
    void ShowPrevNetz();
    void MINWNeuClick();
    void MiNwIEinfuegenClick();
    void MINwKopierenClick();
    void MiNwLoeschenClick();
    void MIRueckGaenigClick();

    // ---- saving, compiling, closing ----
    void SaveSpsProg();
    void SaveAs();
    // "Über&tragen": compiles with progress; the error number as the compile manager gave it.
    int32_t Compile();
    // Before another part of the program reads the block: the text is taken over and saved.
    void AktualisiereBau();
    // May the window close? Saves and compiles under the CPU properties' options.
    bool FormCloseQuery();
    void FormClose();
    bool BauModified();
    bool BauNetzModified() const;
    void DeclarationChanged();

    // ---- status display ----
    bool Watching() const;
    void AktivateWatch(bool an);
    void WatchOut() override;
    // "&Beobachten": on or off; switched on from outside the window also starts the plant.
    void MIWatchClick(bool fromWindow = true);
    void SetWatchKnopf(bool on);
    // The refresh timer's call while the CPU is not in STOP.
    void S7EditorRefreshWatch();
    // A display format item of the status display's menu (the CPU property for all editors).
    static void SetAccuDar(int32_t accuDar);
    // "Run", "Run 100 x" ...: OB 1 runs `count` times in batches of ten, only while the plant
    // stands or the scan is held; false when refused.
    bool TestRun(int32_t count);

    // ---- keys, find, places ----
    // The form's keys before the focused control: true when consumed.
    bool FormKeyDown(const TMemoKeyEvent& key, char letter = 0);
    void FormClick() { FirstKeyIsChar = false; }
    bool FirstKeyIsChar = true;
    // Searches the text from the current network and line; false (with the box) when not found.
    bool Suche(const std::string& text, bool down);
    void MarkLocation(TLocation& location);

    // ---- printing ----
    void PrintDocSilent(IPlainPrinter& printer, TPrintDar dar, TPrintSym sym, const std::string& projectFolder);

    // The caption ("OB1 Netzwerk 1 title").
    std::string Caption() const;

private:
    // IFupOwner
    void CMChangeToFup() override { MIFupClick(); }
    void CMChangeToAwl() override { MIAwlClick(); }
    void CMChangeToKop() override { MIKopClick(); }
    bool LeaveWatch() override;
    void ShowOperand(const std::string& text, const std::string& address, int32_t error) override {
        FView.ShowDiagramOperand(text, address, error);
    }
    void ShowAsFup() override { MIFupClick(); }
    void ShowAsKop() override { MIKopClick(); }
    void ChangeDar(TDar dar);

    // IAwlMemoOwner
    TAwlLayout Layout() const override;
    bool ParseAlways() const override;
    void OpenBlockFile(const std::string& fileName) override;

    void SetBau(TS7Bau* bau);
    void RefreshNetzPanel();
    int32_t CompileWithProgress();
    // The status display ends before network operations; in a running plant paging keeps it.
    void EndWatchForNetworkOp();
    // A network operation: the status display ends and the shown network is taken over first.
    void NetworkOp(const std::function<void(TS7Bau&)>& op, bool modifies);

    IS7EditorView& FView;
    TS7StatusBar FStatusBar;
    TAwlMemoCore FMemo;
    TS7Bau* FBau = nullptr;
    int32_t FWatchCounter = 0;
    int32_t FAccuDarSeen = 0;
    bool FLockGetData = false;
    bool FShowWithComs = false;
    bool FDiagramShown = false;
    bool FInChange = false;
    std::unique_ptr<TFupControl> FFup;
};

}  // namespace korvex::editors
