/*
 * Turns menu commands, which arrive as strings through a window hook, into file dialogs, imports
 * and exports. InstallRsLogixWindows has to run first: it stores the main form, which serves the
 * dialogs as parent and the L5K chooser as the source of its start folder. A command then goes
 * from the hook to a file or block choice and on to the importer, exporter or filter file.
 * Exceptions thrown by that work end in an error box within the command, so they do not travel
 * back into the message dispatch.
 */
#include "shell/symbols/ui/RsLogixWindows.h"

#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "core/MsgDlgTypes.h"
#include "core/Projekt.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileDialogs.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/TextCodec.h"
#include "core/platform/WindowHooks.h"
#include "plc/editors/AwlSourceImport.h"
#include "plc/blocks/UdtList.h"
#include "shell/MainFormCore.h"
#include "shell/editors/ui/ListSelectForm.h"
#include <QCheckBox>
#include <QGroupBox>
#include "shell/symbols/ui/RslAliasTableForm.h"
#include "shell/symbols/ui/RslDeveloperForms.h"
#include "shell/ui/FormHaupt.h"
#include "symbols/RsLogixDataTypeImportU.h"
#include "symbols/S7Importer.h"

namespace korvex::shell::symbols::ui {

namespace {

namespace fs = std::filesystem;
using namespace korvex::symbols;

// Returns the static pointer by reference, so that install and uninstall can assign through the
// call. It is null before install and after uninstall; a caller that dereferences it has to test
// it first, as ChooseL5k does.
shell::ui::TFormHaupt*& Main() {
    static shell::ui::TFormHaupt* m = nullptr;
    return m;
}

const char* const L5kFilter = "RsLogix 5000 Export (*.L5K)|*.L5K";
// 64u << 20 is 67,108,864, the upper limit handed to ReadWholeFile, so that a wrongly chosen huge
// file is not taken into memory whole.
const platform::FileLimit AwlLimit{64u << 20, "an STL source"};

// The L5K file of the dialog; the folder chosen becomes the import folder setting.
std::string ChooseL5k(const std::string& title) {
    platform::TFileDialogRequest r;
    r.Title = title;
    r.Filter = L5kFilter;
    TMainFormCore* core = Main() ? &Main()->Core() : nullptr;
    // Without a main form there are no settings: the dialog gets no start folder and the choice
    // below is not remembered.
    if (core) r.InitialDir = core->LocalSettings().RslImportDir;
    const std::vector<std::string> files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogRsLogixDataTypeImExport, r);
    // A cancelled dialog gives an empty list. The empty string tells the callers to stop, and the
    // stored folder keeps its value.
    if (files.empty()) return {};
    // For "/plant/line1/tags.L5K" the setting becomes "/plant/line1"; import and export share it,
    // so each starts where the other left off.
    if (core) core->EditLocalSettings().RslImportDir = fs::path(files.front()).parent_path().string();
    return files.front();
}

}  // namespace

void ImportRslDataTypesFromL5K() {
    const std::string file = ChooseL5k({});
    if (file.empty()) return;
    try {
        // The data types go first: if this call throws, the list has not been freed yet and the
        // alias table keeps its tags.
        ImportL5KFile(file);
        // The same file's tags and aliases replace the alias table's list.
        FreeTagAliasList();
        ReadRslTagAliasList(file);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void ImportAwlSourceFile() {
    platform::TFileDialogRequest r;
    r.Title = "S7 - AWL - Quelle";
    // Both spellings of the extension are listed because some platforms tell upper and lower case
    // apart in file names.
    r.Filter = "AWL-Quelle (*.awl)|*.awl;*.AWL|Alle Dateien (*.*)|*";
    r.InitialDir = ProjectFolder();
    const std::vector<std::string> files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogHauptBase, r);
    if (files.empty()) return;
    try {
        // The bytes are taken as Windows-1252 and converted before splitting, because the code
        // that follows works with UTF-8: the single byte FC for "ü" becomes the two bytes C3 BC.
        const std::string text = platform::Win1252ToUtf8(platform::ReadWholeFile(files.front(), AwlLimit));
        const std::vector<std::string> lines = SplitTextLines(text);
        // The source is named by its file name without the folder.
        ImportAwlStrings(lines, fs::path(files.front()).filename().string());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

// The L5K path is only displayed; the names offered come from the program's own UDT list, not from
// the file.
TRslListSelectForm::TRslListSelectForm(QWidget* parent, const std::string& l5kFile) : QDialog(parent) {
    setObjectName("RslListSelectForm");
    setWindowTitle(QString::fromUtf8("Dateien auswählen"));
    move(QCursor::pos());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Export will modiy this file: ", this));
    LFilename = new QLabel(QString::fromStdString(l5kFile), this);
    LFilename->setObjectName("LFilename");
    layout->addWidget(LFilename);
    auto* lists = new QGridLayout();
    lists->addWidget(new QLabel("Vorhandene Bausteine", this), 0, 0);
    lists->addWidget(new QLabel(QString::fromUtf8("Ausgewählte Bausteine"), this), 0, 2);
    // Builds both lists alike. Sorting puts a moved name at its alphabetical place whichever way
    // it came, and the event filter shows this dialog the arrow keys before the list uses them to
    // move its cursor.
    auto list = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(name);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(true);
        l->installEventFilter(this);
        return l;
    };
    LBAll = list("LBAll");
    LBSelected = list("LBSelected");
    for (int32_t i = 0; i < UdtList().Count(); ++i) LBAll->addItem(QString::fromStdString(UdtList().Item(i)->UdtName()));
    lists->addWidget(LBAll, 1, 0);
    lists->addWidget(LBSelected, 1, 2);
    auto* moves = new QVBoxLayout();
    const struct {
        const char* caption;
        bool right, all;
    } buttons[] = {{"--->", true, false}, {"Alle ->", true, true}, {"<- Alle", false, true}, {"<---", false, false}};
    for (const auto& m : buttons) {
        auto* b = new QPushButton(QString::fromUtf8(m.caption), this);
        // Copied into locals because the lambda runs long after the loop, when the array that m
        // refers to no longer exists.
        const bool right = m.right, all = m.all;
        connect(b, &QPushButton::clicked, this, [this, right, all] { Move(right, all); });
        moves->addWidget(b);
    }
    lists->addLayout(moves, 1, 1);
    layout->addLayout(lists);
    connect(LBAll, &QListWidget::itemDoubleClicked, this, [this] { Move(true, false); });
    connect(LBSelected, &QListWidget::itemDoubleClicked, this, [this] { Move(false, false); });
    auto* box = new QDialogButtonBox(this);
    box->addButton("OK", QDialogButtonBox::AcceptRole);
    box->addButton("Abbrechen", QDialogButtonBox::RejectRole);
    QPushButton* help = box->addButton("&Hilfe", QDialogButtonBox::HelpRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(17250); });
    layout->addWidget(box);
    Status = new QStatusBar(this);
    layout->addWidget(Status);
}

// Moves the items themselves, so a name is in exactly one of the two lists: takeItem releases the
// item from one list and addItem gives it to the other.
void TRslListSelectForm::Move(bool toRight, bool all) {
    QListWidget* from = toRight ? LBAll : LBSelected;
    QListWidget* to = toRight ? LBSelected : LBAll;
    // Runs from the end because takeItem closes the gap. With rows 1 and 2 marked, an upward loop
    // would take row 1, the old row 2 would become row 1, and the step to 2 would miss it.
    for (int i = from->count() - 1; i >= 0; --i)
        if (all || from->item(i)->isSelected()) to->addItem(from->takeItem(i));
    Status->showMessage(QString::number(LBSelected->count()) + QString::fromUtf8(" ausgewählt"));
}

bool TRslListSelectForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = (k->modifiers() & Qt::ControlModifier) != 0;
    if (watched == LBAll && k->key() == Qt::Key_Right) {
        Move(true, ctrl);
        if (LBAll->count() == 0) LBSelected->setFocus();
        // True ends the handling here; otherwise the list would also act on the arrow key.
        return true;
    }
    if (watched == LBSelected && k->key() == Qt::Key_Left) {
        Move(false, ctrl);
        if (LBSelected->count() == 0) LBAll->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The names come in the sorted order of the list, not in the order they were chosen.
std::vector<std::string> TRslListSelectForm::GetData() const {
    std::vector<std::string> names;
    for (int i = 0; i < LBSelected->count(); ++i) names.push_back(LBSelected->item(i)->text().toStdString());
    return names;
}

const char* const ExportQuestion =
    "Im L5K-File vorhandene Datentypen des gleichen Namens werden überschrieben.\r\nSie sollten nur Datentypen "
    "exportieren, die im LK5-File noch nicht vorhanden sind.\r\n\r\nBeachten Sie auch, dass das L5K-File KEINE Tags "
    "von geänderten Datentypen enthalten darf.\r\nWenn das Format der Initialisierung solcher Tags nicht mehr zum "
    "Datentyp passt,\r\nwird RS-Logix beim Import einen Fehler anzeigen. Abhilfe: Initialsierung im L5K-File\r\n"
    "manuell löschen.\r\n\r\nWollen Sie fortfahren?";

// Lets exceptions through; ExportRslDataTypesToL5K catches them. The file is not written before
// the question is answered with yes, so leaving at an earlier step keeps it unchanged.
void SelectAndExportUdtsToL5K(const std::string& l5k) {
    TRslListSelectForm dialog(Main(), l5k);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<TUdt*> udts;
    // The dialog returns names, which are looked up again here; a name without a UDT is dropped.
    // If none remains, the question is not asked either.
    for (const std::string& n : dialog.GetData())
        if (TUdt* u = UdtList().GetUserDefinedType(n)) udts.push_back(u);
    if (udts.empty()) return;
    if (ShowMessageBox(ExportQuestion, mtConfirmation, mbYesNo) != mrYes) return;
    ExportUdtsToL5K(l5k, udts, ProjectFolder());
}

void ExportRslDataTypesToL5K() {
    const std::string file = ChooseL5k("Export to (file will be modified!)");
    if (file.empty()) return;
    try {
        SelectAndExportUdtsToL5K(file);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

// Reuses the general block selection dialog for a filter: the parts that do not matter here are
// hidden and the title follows the filter type. Cancelling leaves the filter file untouched.
void EditBlockFilter(korvex::symbols::TS7FilterType typ) {
    try {
        TS7Filter filter;
        filter.ReadFromFile(typ, ProjectFolder());
        editors::ui::TListSelectForm dialog(Main(), ProjectFolder());
        dialog.setWindowTitle(typ == sfImport ? "Import Filter" : "Export Filter");
        dialog.HelpContext = 17261;
        dialog.RGDar->hide();
        dialog.RGSprache->hide();
        dialog.CBSymKoms->hide();
        // The label is found by its text, so this string must match the caption in TListSelectForm
        // exactly; if it differs, the old caption simply stays.
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8("Ausgewählte Bausteine")) l->setText("Gefilterte Bausteine");
        dialog.SelectList(filter.Names);
        if (dialog.exec() != QDialog::Accepted) return;
        filter.SetNames(dialog.Selected());
        filter.WriteToFile(ProjectFolder());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

// The main form is stored before the hook is installed, since the hook's commands read it through
// Main().
void InstallRsLogixWindows(shell::ui::TFormHaupt& mainForm) {
    Main() = &mainForm;
    InstallAliasTable(mainForm.MdiArea());
    SetAwlImporter([](const std::vector<std::string>& lines, const std::string& source) { editors::ImportAwlSource(lines, source); });
    platform::InstallWindowHook("RsLogix", [](const platform::MainFormMessage& m) -> int64_t {
        // The cast is unchecked: a sender of this hook's messages must put a std::string into the
        // payload. An empty payload or an unknown name does nothing.
        const auto* item = static_cast<const std::string*>(m.Payload.get());
        if (!item) return 0;
        if (*item == "MIImportRslDataTypes") ImportRslDataTypesFromL5K();
        else if (*item == "MIImportAwlQuelle") ImportAwlSourceFile();
        else if (*item == "MIExportRslDataTypes") ExportRslDataTypesToL5K();
        else if (*item == "RsLogixTags") ShowRslTagsForm(Main());
        else if (*item == "RsLogixDataTypes") ShowRsLogixDataTypeImportForm(Main());
        else if (*item == "TestXls") ShowExcelXlsImportForm(Main());
        return 0;
    });
}

// Replaces the hook with an empty one before Main() becomes null, so that no command starts
// without its main form.
void UninstallRsLogixWindows() {
    platform::InstallWindowHook("RsLogix", {});
    UninstallAliasTable();
    SetAwlImporter({});
    Main() = nullptr;
}

}  // namespace korvex::shell::symbols::ui
