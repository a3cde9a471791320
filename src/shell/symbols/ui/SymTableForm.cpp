/*
 * Shows the global symbol list in an MDI child window with a grid, a search bar and an edit menu,
 * and prints it. The rows live in the data set of GlobalSymList, not in the window, so whatever
 * changes them directly must be followed by a refresh of the model. Tools that work on the rows
 * first move the focus out of an open cell editor. One window exists at a time, registered by its
 * constructor and unregistered by its destructor. Its settings are read at the first show and
 * written on destruction, together with a flag that tells whether it was open.
 */
#include "shell/symbols/ui/SymTableForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "controls/OperandKeypad.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/IniFile.h"
#include "core/platform/MainFormSenders.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/types/SymbolRecords.h"
#include "shell/symbols/ui/SymUdtTools.h"
#include "shell/symbols/ui/ColumnWidths.h"
#include "shell/symbols/ui/MdiFit.h"
#include "shell/ui/QtPlainPrinter.h"
#include "symbols/SymList.h"
#include "symbols/SymTableView.h"
#include "symbols/ui/SymGrid.h"

namespace korvex::shell::symbols::ui {

namespace sui = korvex::symbols::ui;

namespace {

// The one place that holds the window. As a QPointer it turns null by itself when the window is
// destroyed.
QPointer<TSymTableForm>& TheForm() {
    static QPointer<TSymTableForm> form;
    return form;
}

// Widths in characters, used for columns with no stored value; ReadIni turns them into pixels with
// the grid's font. A new field needs its entry here, since a missing one would be zero.
constexpr std::array<int32_t, TSymDataSet::FieldCount> kDefaultWidths{5, 13, 11, 9, 36};

}  // namespace

// Handed out by reference so that it can be set from outside. The destructor reads it to tell the
// end of the program from a window closed while work goes on.
bool& TSymTableForm::ProgramEnding() {
    static bool ending = false;
    return ending;
}

TSymTableForm* TSymTableForm::Instance() { return TheForm(); }

TSymTableForm::TSymTableForm(QMdiArea* area) : TMDIChildWindow(area, nullptr) {
    setObjectName(QStringLiteral("SymTableForm"));
    setWindowTitle(QStringLiteral("Zugeordnete Symbole"));
    setAttribute(Qt::WA_DeleteOnClose);
    TheForm() = this;
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    FSearchPanel = new QWidget(body);
    FSearchPanel->setObjectName(QStringLiteral("Panel1"));
    auto* sl = new QHBoxLayout(FSearchPanel);
    sl->addWidget(new QLabel(QStringLiteral("Suchbegriff:"), FSearchPanel));
    FSearch = new QLineEdit(FSearchPanel);
    FSearch->setObjectName(QStringLiteral("edSearchName"));
    sl->addWidget(FSearch);
    FWholeWords = new QCheckBox(QStringLiteral("Nur ganze Wörter"), FSearchPanel);
    sl->addWidget(FWholeWords);
    auto* next = new QPushButton(QStringLiteral(">>"), FSearchPanel);
    next->setObjectName(QStringLiteral("BSucheVorwaerts"));
    connect(next, &QPushButton::clicked, this, [this] { SucheVorwaerts(); });
    sl->addWidget(next);
    FSearchPanel->hide();
    layout->addWidget(FSearchPanel);
    FModel = new sui::TSymTableModel(GlobalSymList().DataSet(), this);
    FGrid = new sui::TSymGrid(*FModel, body);
    layout->addWidget(FGrid);
    setWidget(body);
    FGrid->KeypadColumn = 3;
    FGrid->KeypadKey = korvex::controls::OperandEditKeypadKey;
    resize(655, 545);
    FGrid->OnCrossReference = [](const TOper& o) { platform::SendCmShowQuerverweise(std::make_shared<TOperObj>(o)); };
    FGrid->OnAdrTable = [](const TOper& o) { platform::SendCmShowAdressenTabelle(std::make_shared<TOperObj>(o)); };
    // Without a loaded program the answer is false, so deleting a line asks first. The const_cast
    // is there because SPSProg() gives a const pointer and CpuProps() is called on a non-const
    // program.
    FGrid->DeleteWithoutQuestion = [] {
        const TSPSProg* prog = SPSProg();
        return prog && const_cast<TSPSProg*>(prog)->CpuProps().SymZeilenOhneFrageLoeschen;
    };

    auto shortcut = [this](const char* key, std::function<void()> f) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        // The keys work only while the focus is inside this window, so other child windows can use
        // the same combinations without making them ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, std::move(f));
        addAction(a);
    };
    shortcut("Alt+Q", [this] { Querverweise(); });
    shortcut("Alt+A", [this] { AdrTable(); });
    shortcut("Ctrl+F", [this] {
        FSearchPanel->show();
        FSearch->setFocus();
    });

    FBearbeiten = new QMenu(QStringLiteral("&Bearbeiten"), this);
    FBearbeiten->setObjectName(QStringLiteral("Bearbeiten1"));
    // Cut, copy and paste each have two meanings: with the focus on the grid itself they act on
    // the whole line, otherwise on the text in the cell editor.
    FCut = FBearbeiten->addAction(QStringLiteral("Ausschneiden"), this, [this] {
        if (FGrid->hasFocus()) FGrid->CutLineToKorvexClipBoard();
        else FGrid->CutInplaceToClipBoard();
    });
    FCopy = FBearbeiten->addAction(QStringLiteral("Kopieren"), this, [this] {
        if (FGrid->hasFocus()) FGrid->CopyLineToKorvexClipBoard();
        else FGrid->CopyInplaceToClipBoard();
    });
    FPaste = FBearbeiten->addAction(QStringLiteral("Einfügen"), this, [this] {
        if (FGrid->hasFocus()) FGrid->PasteLineFromKorvexClipBoard();
        else FGrid->PasteInplaceFromClipBoard();
    });
    FBearbeiten->addSeparator();
    FBearbeiten->addAction(QStringLiteral("-> UDT"), this, [this] { ErzeugeUdt(); });
    FBearbeiten->addAction(QStringLiteral("Adresse aus Symbol erzeugen"), this, [this] { AdresseAusSymbolErzeugen(); });
    QAction* filter = FBearbeiten->addAction(QStringLiteral("Filter "));
    filter->setVisible(false);
    FBearbeiten->addAction(QStringLiteral("Symbol-Einträge aus UDT"), this, [this] { SymAusUdt(); });
    FBearbeiten->addSeparator();
    FBearbeiten->addAction(QStringLiteral("Suchen"), this, [this] {
        FSearchPanel->show();
        FSearch->setFocus();
    });
    FBearbeiten->addAction(QStringLiteral("Drucken"), this, [this] { PrintDoc(); });
    // Captions and enabled states depend on focus and clipboard, so they are set anew each time
    // the menu opens.
    connect(FBearbeiten, &QMenu::aboutToShow, this, [this] { PrepareEditMenu(); });

    // Renumbering marks the table changed, as opening the window always did.
    GlobalSymList().DataSet().SortData(2, smAdrAsc);
    // The model was created before the sort, so it has to take over the new order.
    FModel->Refresh();
    FormCreate();
}

TSymTableForm::~TSymTableForm() {
    // SaveIni writes "ToOpen" as true, so the false below must come after it. When the program
    // ends or the project closes, the true stays and records that the window was open. Called from
    // a destructor, SaveIni is this class's own version.
    SaveIni();
    if (!ProgramEnding() && !ProjektIsClosing())
        if (TZqIniFile* ini = ZqIniFile()) ini->WriteBool(IniSection(), "ToOpen", false);
    if (TheForm() == this) TheForm() = nullptr;
}

void TSymTableForm::showEvent(QShowEvent* e) {
    TMDIChildWindow::showEvent(e);
    // The stored layout is applied at the first show only; hiding and showing the window again
    // keeps the widths set since then.
    if (!FShown) {
        FShown = true;
        ReadIni();
    }
}

void TSymTableForm::PrepareEditMenu() {
    if (FGrid->hasFocus()) {
        FCut->setText(QStringLiteral("Zeile ausschneiden"));
        FCopy->setText(QStringLiteral("Zeile kopieren"));
        FPaste->setText(QStringLiteral("Zeile einfügen"));
        FCut->setEnabled(true);
        FCopy->setEnabled(true);
        // Lines are pasted from the data set's own clipboard, so the system clipboard has no say
        // in this branch.
        FPaste->setEnabled(GlobalSymList().DataSet().ClipboardAssigned());
    } else {
        FCut->setText(QStringLiteral("Ausschneiden"));
        FCopy->setText(QStringLiteral("Kopieren"));
        FPaste->setText(QStringLiteral("Einfuegen"));
        const bool text = !QApplication::clipboard()->text().isEmpty();
        FCut->setEnabled(text);
        FCopy->setEnabled(text);
        FPaste->setEnabled(text);
    }
}

std::vector<shell::ui::TChildMenu> TSymTableForm::ChildMenus() const { return {{20, FBearbeiten}}; }

void TSymTableForm::ShowSym(const TOper& oper) {
    // Looking up an operand can change the number of rows. Comparing the count before and after
    // limits the refresh to that case, and it must precede ShowRow so that the grid knows the row.
    // A negative row leaves the cursor where it is.
    const int32_t before = GlobalSymList().DataSet().RowCount();
    const int32_t row = korvex::symbols::ShowSymRow(GlobalSymList().DataSet(), oper);
    if (GlobalSymList().DataSet().RowCount() != before) FModel->Refresh();
    if (row >= 0) FGrid->ShowRow(row);
}

void TSymTableForm::RowsChanged() { FModel->Refresh(); }

void TSymTableForm::SucheVorwaerts() {
    const int32_t row = GlobalSymList().DataSet().FindSym(FSearch->text().toStdString());
    if (row < 0) {
        InfoBox("#130126_1642\r\nSuchbegriff nicht gefunden");
        return;
    }
    FGrid->ShowRow(row);
}

void TSymTableForm::Querverweise() {
    // With no current row there is no operand to look up.
    if (FGrid->CurrentRow() < 0) return;
    platform::SendCmShowQuerverweise(std::make_shared<TOperObj>(FGrid->CurrentOper()));
}

void TSymTableForm::AdrTable() { platform::SendCmShowAdressenTabelle(std::make_shared<TOperObj>(FGrid->CurrentOper())); }

void TSymTableForm::AdresseAusSymbolErzeugen() {
    GlobalSymList().DataSet().AdresseAusSymbolErzeugen();
    FModel->Refresh();
}

void TSymTableForm::ErzeugeUdt() {
    // The focus leaves an open cell editor before the tool starts, so the tool does not run in the
    // middle of an edit. The refresh afterwards shows what it did to the rows.
    PostPending();
    RunErzeugeUdt(this, QCursor::pos());
    FModel->Refresh();
}

void TSymTableForm::SymAusUdt() {
    PostPending();
    RunSymAusUdt(this);
    FModel->Refresh();
}

void TSymTableForm::PostPending() {
    // Giving the focus to the grid takes it away from the cell editor; without an open editor
    // nothing happens.
    if (QWidget* w = FGrid->InplaceEditor()) FGrid->setFocus(), (void)w;
}

void TSymTableForm::PrintDoc() {
    QPrinter printer;
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted) return;
    shell::ui::TQtPlainPrinter plain(printer);
    PrintSymTable(plain);
}

void PrintSymTable(IPlainPrinter& plain) {
    plain.BeginJob("Korvex - Symbole");
    // The destructor ends the print job on every way out, also when printing a line throws.
    struct TEnd {
        IPlainPrinter& P;
        ~TEnd() { P.EndJob(); }
    } end{plain};
    const std::string folder = std::filesystem::path(ProjectFolder()).filename().string();
    plain.SetPageHeader(folder + "\\Symbole");
    plain.DruckBeginn();
    // Header lines follow their Bold flag; the symbol rows below are printed plain.
    for (const auto& l : korvex::symbols::SymPrintHeader()) l.Bold ? plain.DruckZeileFett(l.Text) : plain.DruckZeile(l.Text);
    for (const auto& l : korvex::symbols::SymPrintRows(GlobalSymList().DataSet())) plain.DruckZeile(l.Text);
}

void TSymTableForm::SaveIni() {
    TZqIniFile* ini = ZqIniFile();
    if (!ini) return;
    // The old sections have to go before the base class and the loop below write, or the new
    // values would be erased with them.
    EraseIniSections({mcSymTableForm});
    TMDIChildWindow::SaveIni();
    const std::string sec = IniSection();
    for (int32_t i = 0; i < TSymDataSet::FieldCount; ++i) {
        // Widths are stored in characters, not pixels, so the columns still suit their text when
        // the font is different at the next start.
        ini->WriteInteger(sec, "Column" + std::to_string(i),
                          ColumnChars(FGrid->columnWidth(i), FGrid->fontMetrics().averageCharWidth()));
    }
    ini->WriteBool(sec, "ToOpen", true);
}

void TSymTableForm::ReadIni() {
    TMDIChildWindow::ReadIni();
    const TZqIniFile* ini = ZqIniFile();
    if (!ini) return;
    const std::string sec = IniSection();
    // At least one pixel per character, so that font metrics reporting zero do not become the
    // factor for the column widths.
    const int32_t cw = std::max(1, FGrid->fontMetrics().averageCharWidth());
    for (int32_t i = 0; i < TSymDataSet::FieldCount; ++i)
        FGrid->setColumnWidth(
            i, ColumnPixels(ini->ReadInteger(sec, "Column" + std::to_string(i), kDefaultWidths[static_cast<std::size_t>(i)]),
                            cw));
    // A caption wider than its stored column ("Nummer") is shown whole.
    FGrid->FitColumnsToHeaders();
}

void TSymTableForm::MDIActivate() {
    TMDIChildWindow::MDIActivate();
    // The list can have changed while another window was active, so the row count is matched on
    // return.
    FModel->SyncCount();
}

void TSymTableForm::MDIDeactivate() {
    TMDIChildWindow::MDIDeactivate();
    PostPending();
}

TSymTableForm& ShowSymTableForm(QMdiArea* area) {
    TSymTableForm* f = TheForm();
    // A window already open may lag behind the list; a new one has just been refreshed by its
    // constructor.
    if (f) f->Model().SyncCount();
    if (!f) f = new TSymTableForm(area);
    f->show();
    // Brings a minimised or maximised window back to normal size before it is fitted into the
    // area.
    f->showNormal();
    KeepInArea(*f);
    if (area) area->setActiveSubWindow(f);
    return *f;
}

void CloseSymTableForm() {
    // Qt deletes the closed window later from the event loop; only then does the destructor save
    // the settings and clear the instance pointer.
    if (TSymTableForm* f = TheForm()) f->close();
}

}  // namespace korvex::shell::symbols::ui
