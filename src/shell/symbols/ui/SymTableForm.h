#pragma once
// "Zugeordnete Symbole": the symbol table in its grid, with the search panel, the edit menu
// (line or text clipboard, "-> UDT", "Adresse aus Symbol erzeugen", "Symbol-Einträge aus
// UDT"), the jumps Alt+Q and Alt+A, and printing. At most one exists.

#include <QPointer>

#include "core/PlainPrint.h"
#include "shell/ui/MdiChildWindow.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QWidget;
struct TOper;

namespace korvex::symbols::ui {
class TSymGrid;
class TSymTableModel;
}  // namespace korvex::symbols::ui

namespace korvex::shell::symbols::ui {

class TSymTableForm : public shell::ui::TMDIChildWindow {
    Q_OBJECT
public:
    explicit TSymTableForm(QMdiArea* area);
    ~TSymTableForm() override;

    korvex::symbols::ui::TSymGrid& Grid() const { return *FGrid; }
    korvex::symbols::ui::TSymTableModel& Model() const { return *FModel; }
    QWidget* SearchPanel() const { return FSearchPanel; }
    QLineEdit* SearchEdit() const { return FSearch; }
    QMenu* EditMenu() const { return FBearbeiten; }

    // Shows the row of an operand (added when the table has none) in line selection.
    void ShowSym(const TOper& oper);
    // The rows changed outside the window (a load, an import).
    void RowsChanged();

    // ">>": looks the search text up (exact, then ignoring case).
    void SucheVorwaerts();
    void Querverweise();
    void AdrTable();
    void ErzeugeUdt();
    void SymAusUdt();
    void AdresseAusSymbolErzeugen();

    void PrintDoc() override;
    void SaveIni() override;
    void ReadIni() override;
    void MDIActivate() override;
    void MDIDeactivate() override;
    TMDIChildTypes MDITypeToEnum() const override { return mcSymTableForm; }
    std::vector<shell::ui::TChildMenu> ChildMenus() const override;
    int32_t HelpContext() const override { return 40; }

    // The window that exists (none: null).
    static TSymTableForm* Instance();
    // Set while the program ends: windows still open then reopen with the project.
    static bool& ProgramEnding();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void PrepareEditMenu();
    void PostPending();

    korvex::symbols::ui::TSymTableModel* FModel = nullptr;
    korvex::symbols::ui::TSymGrid* FGrid = nullptr;
    QWidget* FSearchPanel = nullptr;
    QLineEdit* FSearch = nullptr;
    QCheckBox* FWholeWords = nullptr;
    QMenu* FBearbeiten = nullptr;
    QAction* FCut = nullptr;
    QAction* FCopy = nullptr;
    QAction* FPaste = nullptr;
    bool FShown = false;
};

// Prints the table on a plain-text printer (the job begun and ended).
void PrintSymTable(IPlainPrinter& plain);

// Opens the window (made on first use) and brings it to the front.
TSymTableForm& ShowSymTableForm(QMdiArea* area);
void CloseSymTableForm();

}  // namespace korvex::shell::symbols::ui
