#pragma once
// The macro window "QmMakroForm" (program and unit pages, the variables and the report, the
// run indicators, Abort and Free BreakPoint), its info window "QmMakroInfoForm" and the
// macro log window "QmMakroLogForm". The main form reaches them through the hook
// "MakroFenster" (Extras > "Makro", 3270, 3271, 3278 and the macro of a test run's 3276).

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
namespace korvex::controls::ui {
class TChickPanel;
class TLabelDouble;
class TLabelEdit;
}  // namespace korvex::controls::ui

namespace korvex::macros {
class TQmMakroModul;
}

namespace korvex::shell::ui {

class TFormHaupt;
using korvex::controls::ui::TChickPanel;
using korvex::controls::ui::TLabelDouble;
using korvex::controls::ui::TLabelEdit;

class TQmMakroForm : public QWidget {
public:
    TQmMakroForm(QWidget* owner, korvex::macros::TQmMakroModul& modul);

    // The module's text into the program memo / the memo's lines into the module.
    void SetMakroData();
    void GetMakroData();

    void BParseMakroClick();
    void BRunMakroClick();
    void BSaveClick();
    void BLoadClick();
    void BStandardMakroClick();
    void BLoadUnitClick();
    void BSaveUnitClick();
    void BSaveZqeClick();
    void BFreeBreakPointClick();
    void BAbortClick();
    void SetSourceProject(const std::string& folder);
    void MakroThreadEnd();
    void ShowMakroIndex(int32_t index);
    // The variables anew, the report's new lines appended (all anew when it was emptied).
    void ShowMakroReport();
    // The timer's work: indicators, and the report when its line count changed.
    void Refresh();

    QTabWidget* PageControlMakros;
    QWidget *TbMakroProgram, *TbMakroUnit;
    QPlainTextEdit *MemoMakroProgram, *MemoMakroUnit, *MemoValues, *MemoReport;
    TLabelEdit *LeMainMakro, *LeSourceProject;
    QLabel* LLCopyAndOpen;
    QPushButton *BLoad, *BStandardMakro, *BParseMakro, *BLoadUnit, *BSaveUnit, *BSaveZqe, *BRunMakro, *BSave,
        *BFreeBreakPoint, *BAbort;
    TChickPanel *CbRunning, *CbBreakPoint;
    TLabelDouble* ldIdx;
    QTimer TimerQmMakroForm;

    korvex::macros::TQmMakroModul& EditedMakroModul;
    int32_t LastMakroReportCount = 0;
    std::string FullUnitName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::filesystem::path InProjectFolder(const std::string& name) const;
    size_t FShownReportLines = 0;
};

class TQmMakroInfoForm : public QDialog {
public:
    explicit TQmMakroInfoForm(QWidget* owner);
    QLineEdit* EdCodeToCall;
};

class TQmMakroLogForm : public QWidget {
public:
    explicit TQmMakroLogForm(QWidget* owner);
    QPlainTextEdit* MemoQmMakroLog;
    QStatusBar* StatusBar1;
};

// The keyword help: the keywords a macro line may begin with (or the functions), sorted;
// shown when a macro names one that does not exist.
class TQmMakroHelpForm : public QWidget {
public:
    explicit TQmMakroHelpForm(QWidget* owner);
    QListWidget* ListBox;
};

// The windows, made on first use with the main form as owner (nullptr before).
TQmMakroForm* QmMakroForm();
TQmMakroForm& ShowQmMakroForm();
TQmMakroInfoForm* QmMakroInfoForm();
// Loads "QmMakroLog.log" of the folder into the log window and shows it; a folder without
// the log raises its file error and leaves the window as it was.
TQmMakroLogForm& ShowQmMakroLog(const std::filesystem::path& projectFolder);
TQmMakroLogForm* QmMakroLogForm();
TQmMakroHelpForm* QmMakroHelpForm();
// Fills the keyword help with the keywords and shows it (main thread).
void ShowQmMakroHelp(std::vector<std::string> keywords);

// The standard macro named by the test runner's window, asked when the macro window shows.
extern std::function<std::string()> RunnerStandardMakro;

void InstallMakroWindows(TFormHaupt& mainForm);
void UninstallMakroWindows();

}  // namespace korvex::shell::ui
