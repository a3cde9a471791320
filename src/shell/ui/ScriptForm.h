#pragma once
// The script window of one fixed element ("<kind> : <name>"): the script as STL text, the
// script's variables ("VAR"), the element methods and signals a script reaches with the
// lines that read or write them, and the buttons "1 Scan", start/stop, "Element",
// "Antrieb", "Hilfe", "Abbrechen" and "OK". Not modal, on top; at most two are open (a
// third takes the oldest's text as OK would). OK takes the text as the element's script and
// compiles it; "Abbrechen" leaves the script as it was.

#include <QDialog>
#include <memory>
#include <vector>

#include "shell/ScriptEdit.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TEdScriptVal;
class TElStatik;
class TElemScriptState;
class TScriptLed;

namespace korvex::macros {
class TVarPanelModel;
}

namespace korvex::shell::ui {

class TScriptForm : public QDialog {
    Q_OBJECT
public:
    TScriptForm(TElStatik& el, QWidget* parent);
    ~TScriptForm() override;

    TElStatik& Element() const { return FEdit.Element(); }
    QPlainTextEdit* AwlMemo() const { return FMemo; }
    QTabWidget* Pages() const { return FPages; }
    QTableWidget* VarGrid() const { return FVarGrid; }
    QListWidget* ElemFuncs() const { return FElemFuncs; }
    // Puts the caret on a line of the script (counted from 0) and shows the script page.
    void ShowLine(int32_t line);
    void Ok();
    void Cancel();
    void OneScan();
    bool Finished() const { return FFinished; }
    // The lamp and the value display of a row next to the editor (0 .. 28, the rows of the
    // lines in view); each shows the signal of its line's operand as the last compile made it.
    static constexpr int32_t LedRows = 29;
    TScriptLed& RowLed(int32_t row) const { return *FLeds.at(static_cast<std::size_t>(row)); }
    TEdScriptVal& RowVal(int32_t row) const { return *FVals.at(static_cast<std::size_t>(row)); }
    // Binds the rows to the lines in view now (the window does it on its timer after a
    // scroll, a caret move or a compile).
    void BindRows();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    QWidget* MethodPage(const QString& prefix, QListWidget*& list, bool intf);
    void LoadVars();
    // The table's rows into the script's declaration; false when a row is wrong (the message
    // shown when `tell`).
    bool StoreVars(bool tell = true);
    void InsertLine(QListWidget* list, bool write);
    void Finish();
    void UnbindRows();

    TScriptEdit FEdit;
    std::unique_ptr<korvex::macros::TVarPanelModel> FVars;
    QTabWidget* FPages = nullptr;
    QPlainTextEdit* FMemo = nullptr;
    QTableWidget* FVarGrid = nullptr;
    QListWidget* FElemFuncs = nullptr;
    QListWidget* FIntfPanels = nullptr;
    std::vector<TMethInfo> FElemMethods, FIntfMethods;
    bool FFinished = false;
    QWidget* FRowColumn = nullptr;
    std::vector<std::unique_ptr<TScriptLed>> FLeds;
    std::vector<TEdScriptVal*> FVals;  // children of the row column
    TElemScriptState* FBoundState = nullptr;  // the state told to warn before its signals go
    int32_t FReConnect = 0;  // timer ticks that bind the rows again
    int32_t FFirstLine = 0;  // the first line in view when the rows were bound
};

// The script window of the element, made or brought to the front, at `line`.
TScriptForm& ShowScriptForm(TElStatik& el, int32_t line, QWidget* parent);
// The open script windows (oldest first).
std::vector<TScriptForm*> OpenScriptForms();

}  // namespace korvex::shell::ui
