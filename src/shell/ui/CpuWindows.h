#pragma once
// The CPU's windows: "CPU" (the halted CPU's registers, data blocks and call stack, and
// the buttons that go on), "CPU Dump" (the first cells of the code array), "Bausteine in
// dem AS" (the blocks in block memory), and the dialogs "CPU-Eigenschaften" and
// "Breakpoint". The main form reaches them through their window hooks.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TBreakPoint;

namespace korvex::shell::ui {

class TFormHaupt;

class TS7CpuView : public QDialog {
public:
    explicit TS7CpuView(QWidget* parent);
    // Fills every field; while the CPU runs, under the scan's hold.
    void RefreshS7CpuView();
    // Captions from the letter set, the stored format, the place next to the main form.
    void ShowCpuView();

    QLineEdit* EdAkku[4];
    QLineEdit *EdVke, *EdErstabfrage, *EdBie;
    QLabel *LVke, *LErstabfrage, *LBie;
    QLineEdit *EdGlobalDb, *EdGlobalDbLen, *EdInstanzDb, *EdInstanzDbLen, *EdAr1, *EdAr2;
    QComboBox* CbDarstellung;
    QPlainTextEdit* MemoStack;
    QLabel* LPosition;
    QPushButton *BWeiter, *BTrace, *BStep, *BNetz, *BRefresh, *BHilfe, *BSchliessen;

protected:
    // The close box lets the CPU go on in the stepping mode chosen last.
    void closeEvent(QCloseEvent* event) override;
    // "Schließen" and Escape only hide the window: the CPU stays halted.
    void reject() override;
};

class TS7CpuDumpForm : public QDialog {
public:
    explicit TS7CpuDumpForm(QWidget* parent);
    void RefreshDump();
    QPlainTextEdit* MemoDump;
    QPushButton* BRefresh;
};

class TMemForm : public QDialog {
public:
    explicit TMemForm(QWidget* parent);
    void RefreshList();
    QListWidget* BauListBox;
    QPushButton *BSchliessen, *BHilfe, *BRefresh;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The windows, made on first use (owner: the main form); nullptr before.
TS7CpuView* CpuView();
TS7CpuDumpForm* CpuDumpForm();
TMemForm* MemForm();
void ShowCpuView();
void ShowCpuDumpForm();
void ShowMemForm();
// The modal dialogs: true when left with OK.
bool ShowCpuPropsForm();
bool EditBreakPoint(TBreakPoint& bp);

// Installs the hooks "CpuView", "CpuDump", "BausteineImAS", "CpuEigenschaften", the
// breakpoint dialog and the stop of a halted CPU; the uninstall removes them.
void InstallCpuWindows(TFormHaupt& mainForm);
void UninstallCpuWindows();

}  // namespace korvex::shell::ui
