#pragma once
// The interface wizard's window (SPS -> Erstell-Makros), one at a time in the main window's
// MDI area: ten pages over one settings document of the project folder, the buttons Save,
// "Save && Exit", Schliessen and help; and the viewer that the "Show" buttons open on a
// generated file.

#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "plc/editors/BauList.h"
#include "shell/ui/MdiChildWindow.h"
#include "shell/wizard/InterfaceRun.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace korvex::shell::ui {
class TFormHaupt;
}

namespace korvex::wizard::ui {

// One symbol panel of the "Symboltabelle" page.
struct TSymPanelWidgets {
    QLineEdit* Symbol = nullptr;
    QLabel* Kind = nullptr;
    QLineEdit* Number = nullptr;
    QLineEdit* Comment = nullptr;
    QPushButton* Eintragen = nullptr;
};

// The UDT panel of the PAE and PAA pages.
struct TUdtPanelWidgets {
    QLabel* Area = nullptr;
    QLabel* Symbol = nullptr;
    QLineEdit* Start = nullptr;
    QLineEdit* Ende = nullptr;
    QCheckBox* Ausfuellen = nullptr;
    QComboBox* Alignment = nullptr;
    QComboBox* MinSize = nullptr;
    QLineEdit* Offset = nullptr;
    QLineEdit* Luecke = nullptr;
    QLabel* FirstUse = nullptr;
    QLabel* LastUse = nullptr;
    QPushButton* Erstellen = nullptr;
    QTableView* Grid = nullptr;
    QLabel* Anzahl = nullptr;
    QLabel* Summe = nullptr;
};

// The buttons of a transfer-list page.
struct TTransferPageWidgets {
    QTableView* Grid = nullptr;
    QComboBox* Structs = nullptr;
    QPushButton* AddAll = nullptr;
    QPushButton* Clear = nullptr;
    QPushButton* Sort = nullptr;
    QPushButton* PlcNames = nullptr;
    QPushButton* Transform = nullptr;
    QPushButton* Replace = nullptr;
};

class TMakroSchnittstelleForm : public shell::ui::TMDIChildWindow {
    Q_OBJECT
public:
    explicit TMakroSchnittstelleForm(QMdiArea* area);
    ~TMakroSchnittstelleForm() override;

    TInterfaceWizard& Wizard() { return W; }

    // Opens the document of the name (the open one written first); a broken file shows its
    // error and the open document stays.
    void OpenDocument(const std::string& name);
    void SaveDocument();
    // "Save": the typed name's document is opened first when it is another.
    void SaveClick();
    void SaveAndExitClick();
    void DefaultPlcClick(int32_t n);
    void ErstellenClick();
    void UdtErstellenClick(bool inputs);
    void DbQErstellenClick();
    void FcQErstellenClick();
    void DelphiErstellenClick(bool inputs);
    // The widgets into the model's settings and back.
    void ControlsToSettings();
    void SettingsToControls();
    // The source-file switch and the interface-type switch.
    void ApplySwitches();
    void ShowTotals(bool inputs);
    void FillStructCombos();
    // A drag over or a drop on cell (col, row) of a transfer list: a declaration line goes
    // into column 1 of a data row (a row put in before a filled one), a UDT's name into
    // column 2; false when the cell takes nothing. `drop` false only asks.
    bool DropOnTransferList(bool inputs, int32_t col, int32_t row, const std::string& text, bool declarationLine, bool drop);
    // A block from the block list: a type only, on column 2, as its symbol or "UDT n".
    bool DropBlockOnTransferList(bool inputs, int32_t col, int32_t row, const editors::TBauFileData& block, bool drop);

    QTabWidget* Pages = nullptr;
    QComboBox* EdDateiName = nullptr;
    QPushButton* BChangeDateiName = nullptr;
    QGroupBox* GbDelphiSourceDir = nullptr;
    QComboBox* ComboDelphiSourceDir = nullptr;
    std::array<TSymPanelWidgets, SymPanelCount> SymPanels;
    std::array<QPushButton*, 4> BDefault{};
    QLabel* S7Heading = nullptr;
    TUdtPanelWidgets Pae, Paa;
    QLabel* DbQSymbol = nullptr;
    QLabel* DbQUdt = nullptr;
    QLabel* FcQSymbol = nullptr;
    QLabel* FcQDbQ = nullptr;
    QLabel* FcQDbZq = nullptr;
    QPushButton* DbQErstellen = nullptr;
    QPushButton* FcQErstellen = nullptr;
    TTransferPageWidgets Eingaenge, Ausgaenge;
    QButtonGroup* RgSchnittAktualisieren = nullptr;
    QCheckBox* cbWandelUdtInStruct = nullptr;
    QCheckBox* cbDataUndFuncEinAwl = nullptr;
    QCheckBox* CbOb2Ob3Automatisch = nullptr;
    QCheckBox* cbAutoOpenBlocks = nullptr;
    QCheckBox* cbFullS7_AWL = nullptr;
    std::array<QLabel*, 4> FileLabels{};  // symbol file, data, function, joined source
    std::array<QPushButton*, 4> ShowButtons{};
    std::array<QWidget*, 4> FileRows{};
    QPushButton* BErstellen = nullptr;
    QLabel* LFolder1 = nullptr;
    QLabel* LFolder2 = nullptr;
    QPushButton* BDelphiIn = nullptr;
    QPushButton* BDelphiOut = nullptr;
    QPushButton* BShowIn = nullptr;
    QPushButton* BShowOut = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BSaveExit = nullptr;
    QPushButton* BClose = nullptr;
    int32_t ErstellenMpiPage = 0, ErstellenMemoryPage = 0;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* MakeSteuerungPage();
    QWidget* MakeSymbolPage();
    QWidget* MakeUdtPage(bool inputs);
    QWidget* MakeVorbelegungPage();
    QWidget* MakeTransferPage(bool inputs);
    QWidget* MakeOptionsPage();
    QWidget* MakeErstellenMpiPage();
    QWidget* MakeErstellenMemoryPage();
    void UpdateLabels();
    void Run(const std::function<void()>& what);

    TInterfaceWizard W;
    bool FLoading = false;
};

// The viewer of a generated file: a memo over the whole window, "Lucida Console" 15 px.
class TShowSourceForm : public QWidget {
public:
    explicit TShowSourceForm(const std::string& file);
    QPlainTextEdit* Memo1 = nullptr;
};
// Opens a viewer on the file (one pair of surrounding double quotes removed); a missing
// file shows the file system's error and no window. nullptr then.
TShowSourceForm* ShowSourceFile(const std::string& name);

// The single window: shown, made when there is none.
TMakroSchnittstelleForm& ShowInterfaceWizard(QMdiArea* area);
TMakroSchnittstelleForm* InterfaceWizardForm();

void InstallInterfaceWizard(shell::ui::TFormHaupt& mainForm);
void UninstallInterfaceWizard();

}  // namespace korvex::wizard::ui
