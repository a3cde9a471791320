#pragma once
// The STL view of one network, without its widget: it shows the network as text (and the
// status values of the running program beside it), reads the edited text back into the
// network, keeps the caret off the name part of CALL parameter lines, decides what Enter,
// Backspace and Delete do, toggles breakpoints and feeds the status bar with the operand
// and error of the caret's line. The text it works on is an IAwlMemoText: the widget's, or
// a plain one.

#include <cstdint>
#include <string>
#include <vector>

#include "plc/editors/AwlMemoCodec.h"
#include "plc/editors/AwlMemoKeys.h"
#include "plc/editors/AwlMemoText.h"
#include "plc/editors/S7StatusBar.h"
#include "plc/types/OperandModel.h"

class TS7Bau;
class TS7Netz;
class TCpuProps;

namespace korvex::editors {

// What the view asks of the window that owns it.
class IAwlMemoOwner {
public:
    virtual ~IAwlMemoOwner() = default;
    virtual TAwlLayout Layout() const = 0;
    // The owner is a block editor (an element script's form is not).
    virtual bool IsBlockEditor() const { return true; }
    // The test runner over project folders runs: every take-over parses the text again.
    virtual bool ParseAlways() const { return false; }
    // 3030 / 3032: show the current network as FBD or LAD.
    virtual void ShowAsFup() {}
    virtual void ShowAsKop() {}
    // 3041: the status display ends.
    virtual void WatchOut() {}
    // Opens the editor of a block file of the project ("FB1.S7").
    virtual void OpenBlockFile(const std::string& /*fileName*/) {}
    // Fired at the end of every take-over.
    virtual void OnGetAwlNetzData() {}
};

// How the context menu of the caret's line looks.
struct TAwlMenuState {
    bool BreakChecked = false;
    std::string EditBreakCaption = "Bedingter Breakpoint";
    bool OpenEnabled = false;
    bool OperandCommands = false;  // cross references, address and symbol table
    bool LineCommands = true;      // "Öffnen" .. "Operand aus Anlage" (not below the last line)
    bool Watch = false;            // the status display's menu
};

class TAwlMemoCore {
public:
    TAwlMemoCore(IAwlMemoText& text, IAwlMemoOwner& owner);

    // Setting the block: its current network is shown from line 0.
    void SetBau(TS7Bau* bau);
    TS7Bau* Bau() const { return FBau; }
    TS7Netz* Netz = nullptr;
    TS7StatusBar* StatusBar = nullptr;
    bool SimuNetz = false;  // an element script's network without a block

    // The whole network as text (with status values when it is watched).
    void SetAwlData();
    // The text back into the network; with the flag also when nothing was typed. True when
    // the text was read anew (its operands then follow the symbol table as it is now).
    bool GetAwlNetzData(bool auchOhneEigenChange);
    void Zeigen(TS7Netz* netz);
    // The current network of the block in its representation.
    void ShowNetz();
    // Before another network is shown: the text is taken over.
    void Verschwinden();
    // The network as it was when it was shown.
    void RecoverNetz();
    // The text with the status values of the watched network. True when new status data
    // was shown.
    bool RefreshWatch(const TCpuProps& props);
    // The statement at network index i shown again in place (a CALL with its parameters).
    void RenderInPlace(int32_t i);

    TOper LineToTOper(int32_t line, int32_t& errNo) const;
    void RefreshSymbolPanel();
    // Selects the whole text of that line.
    void MarkZeile(int32_t line);

    int32_t CurLine() const { return FText.Caret().Line; }
    void SetCurLine(int32_t line);
    bool NurLesen() const { return FText.ReadOnly(); }
    void SetNurLesen(bool r);
    bool Watched() const;
    // The network lines the text shows (all but the end line).
    int32_t ShownLines() const;

    // Breakpoints: toggled on the caret's line (all removed below the last line), and the
    // condition editor of the caret's line's breakpoint.
    void BreakPoint1Click();
    void EditBreakPoint();

    // Keys: KeyDown first (true: the key is dropped), then, when it was not dropped and is
    // Enter or Backspace, KeyPress; KeyUp after the control moved the caret.
    bool KeyDown(const TMemoKeyEvent& key);
    bool KeyPress(const TMemoKeyEvent& key);
    void KeyUp(const TMemoKeyEvent& key);
    // After the control put the caret where the user clicked.
    void LeftClick();
    TAwlMenuState PrepareContextMenu() const;
    // "Öffnen": the called block, the instance's FB or the data block of the caret's line.
    void DblClick();
    // A letter typed into an empty network shown as a diagram: it becomes the first text.
    void GetFirstChar(char key);
    // "Operand aus Anlage": the operand text replaces the selection; a line break in the
    // selection and what follows it stay behind the operand.
    void InsertOperand(const std::string& oper);
    // Shift+Insert on a parameter line pastes this text instead of the clipboard's.
    bool CaretOnParaLine() const;

    int32_t IncCurLine();
    void PosAfterDopGl();

    int32_t ReadOnlyCounter = 0;
    bool CurInParaLine = false;
    int32_t CurXOutsidePara = 0;

private:
    TAwlCodec Codec();
    void LeaveParaLines();
    void ApplyColours();
    void ShortenSelectionAtLineBreak();

    IAwlMemoText& FText;
    IAwlMemoOwner& FOwner;
    TS7Bau* FBau = nullptr;
};

}  // namespace korvex::editors
