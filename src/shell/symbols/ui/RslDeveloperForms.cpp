/*
 * Drives the tag, L5K and spreadsheet importers from three dialogs and shows what they read as
 * text or as a grid. In the tag window the raw read creates the data object that the other buttons
 * list, extend or pass on; until that object exists they do nothing, except the alias step, which
 * starts a read itself. The L5K window keeps no parsed state, so both its buttons go back to the
 * file named in its edit. Exceptions from reading and importing end in an error box instead of
 * leaving the click handler. Each window exists at most once: its Show function creates it or
 * raises the one already there.
 */
#include "shell/symbols/ui/RslDeveloperForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/platform/FileDialogs.h"
#include "symbols/ExcelSheet.h"
#include "symbols/RsLogixDataTypeImportU.h"

namespace korvex::shell::symbols::ui {

namespace {

using namespace korvex::symbols;

// Object name and caption are separate because they can differ: "BInSymList" is shown as "->
// SymList". The button belongs to `parent`; the caller connects the returned pointer.
QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    layout->addWidget(b);
    return b;
}

QPlainTextEdit* CourierMemo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromUtf8(name));
    m->setFont(QFont(QStringLiteral("Courier New")));
    // Without wrapping, one list entry stays one row of the memo, and the fixed-width font keeps
    // columns aligned.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

// A developer window's name, caption and size; it is freed when closed.
void SetUpDialog(QDialog& d, const char* name, int w, int h) {
    d.setObjectName(QString::fromUtf8(name));
    d.setWindowTitle(QString::fromUtf8(name));
    d.setAttribute(Qt::WA_DeleteOnClose);
    d.resize(w, h);
}

// Runs a button's work; an error shows its box as the program's error box does.
template <class F>
void Guarded(F&& work) {
    // Only exceptions derived from std::exception are caught. Whatever `work` did before the throw
    // stays done, so the order of steps inside it decides what the user still sees after an error.
    try {
        work();
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

}  // namespace

// ---- the tag CSV window ----------------------------------------------------------------------

TRslTagsForm::TRslTagsForm(QWidget* parent) : QDialog(parent) {
    // This window is set up by hand and not by SetUpDialog, so it lacks WA_DeleteOnClose: closing
    // only hides it, and the data read and the memo's text are still there when it is shown again.
    setObjectName(QStringLiteral("RslTagsForm"));
    setWindowTitle(QStringLiteral("RslTagsForm"));
    resize(1192, 473);
    auto* top = new QVBoxLayout(this);
    auto* files = new QHBoxLayout;
    EdPath = new QLineEdit(QString::fromStdString(ProjectFolder()), this);
    EdPath->setObjectName(QStringLiteral("EdPath"));
    EdFileName = new QLineEdit(QStringLiteral("RslTagExport.csv"), this);
    EdFileName->setObjectName(QStringLiteral("EdFileName"));
    files->addWidget(EdPath, 2);
    files->addWidget(EdFileName, 1);
    auto* versions = new QGroupBox(QStringLiteral("rgRsTagVer"), this);
    versions->setObjectName(QStringLiteral("rgRsTagVer"));
    auto* vl = new QHBoxLayout(versions);
    // The button ids 0 to 2 are later used as an index into the version list of BRawClick, so both
    // must keep the same order. Id 0 is captioned "0.1" and id 2, checked at the start, "0.3".
    rgRsTagVer = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QStringLiteral("0.%1").arg(i + 1), versions);
        rgRsTagVer->addButton(r, i);
        vl->addWidget(r);
    }
    rgRsTagVer->button(2)->setChecked(true);
    files->addWidget(versions);
    top->addLayout(files);
    auto* buttons = new QHBoxLayout;
    connect(Button(this, buttons, "BRaw", "BRaw"), &QPushButton::clicked, this, [this] { BRawClick(); });
    connect(Button(this, buttons, "BComplete", "BComplete"), &QPushButton::clicked, this, [this] { BCompleteClick(); });
    connect(Button(this, buttons, "BTag", "BTag"), &QPushButton::clicked, this, [this] { BTagClick(); });
    connect(Button(this, buttons, "TAlias", "TAlias"), &QPushButton::clicked, this, [this] { TAliasClick(); });
    connect(Button(this, buttons, "BFindeHWTaLias", "BFindeHWTaLias"), &QPushButton::clicked, this, [this] { BFindeHWTaLiasClick(); });
    connect(Button(this, buttons, "BSaveToTestFile", "SaveToTestFile"), &QPushButton::clicked, this, [this] { BSaveToTestFileClick(); });
    connect(Button(this, buttons, "BInSymList", "-> SymList"), &QPushButton::clicked, this, [this] { BInSymListClick(); });
    connect(Button(this, buttons, "BZqAliaseErstellen", "ZqAliaseErstellen"), &QPushButton::clicked, this,
            [this] { BZqAliaseErstellenClick(); });
    cbMitAliasen = new QCheckBox(QStringLiteral("MitAliasen"), this);
    cbMitAliasen->setObjectName(QStringLiteral("cbMitAliasen"));
    cbOverwrite = new QCheckBox(QStringLiteral("Overwrite"), this);
    cbOverwrite->setObjectName(QStringLiteral("cbOverwrite"));
    cbOverwrite->setChecked(true);
    buttons->addWidget(cbMitAliasen);
    buttons->addWidget(cbOverwrite);
    // The search test of the base tags shows nothing; it is kept hidden with its edit.
    EdTestSuchTag = new QLineEdit(this);
    EdTestSuchTag->setObjectName(QStringLiteral("EdTestSuchTag"));
    EdTestSuchTag->hide();
    top->addLayout(buttons);
    Memo = CourierMemo(this, "Memo");
    top->addWidget(Memo, 1);
}

// An absolute file name wins over the folder edit. With "C:/Prj" and "Tags.csv" the result is
// "C:/Prj/Tags.csv"; with "D:/x/Tags.csv" in the name edit the folder is ignored.
std::filesystem::path TRslTagsForm::File() const {
    const std::filesystem::path name = EdFileName->text().toStdString();
    return name.is_absolute() ? name : std::filesystem::path(EdPath->text().toStdString()) / name;
}

void TRslTagsForm::Show(const std::vector<std::string>& lines) {
    QStringList l;
    for (const std::string& s : lines) l << QString::fromStdString(s);
    Memo->setPlainText(l.join(QLatin1Char('\n')));
}

void TRslTagsForm::BRawClick() {
    Guarded([this] {
        const char* versions[] = {"0.1", "0.2", "0.3"};
        // Each raw read starts with a new object, which drops the lists of the one before. It is
        // assigned before the file is read, so it also stays when the read throws. checkedId() is
        // -1 when no button is checked; std::max turns that into index 0, version "0.1".
        Data = std::make_unique<TRslTagData>(versions[std::max(0, rgRsTagVer->checkedId())]);
        const std::size_t raw = Data->ReadRawCsv(File());
        Show(Data->Counts(raw));
    });
}

void TRslTagsForm::BCompleteClick() {
    if (!Data) return;
    std::vector<std::string> m;
    // TestWrite appends to `m`, so one vector gathers the text of all lines before the memo is
    // replaced in one go.
    for (const auto& l : Data->CompleteList) l->TestWrite(m, false);
    Show(m);
}

void TRslTagsForm::BTagClick() {
    if (!Data) return;
    std::vector<std::string> m;
    for (const TRsLine* l : Data->TagList) l->TestWrite(m, false);
    Show(m);
}

void TRslTagsForm::TAliasClick() {
    if (!Data) return;
    std::vector<std::string> m;
    for (const TRsLine* l : Data->AliasList) l->TestWrite(m, false);
    Show(m);
}

// Shared by the two handlers that work on HW_List. The check box is read here, so a changed tick
// shows only after the next click on one of their buttons.
void TRslTagsForm::ShowHw() {
    std::vector<std::string> m;
    for (const TRsLine* l : Data->HW_List) l->TestWrite(m, cbMitAliasen->isChecked());
    Show(m);
}

void TRslTagsForm::BFindeHWTaLiasClick() {
    if (!Data) return;
    Guarded([this] {
        // The list has to be made before ShowHw walks it. If making it throws, ShowHw is skipped
        // and the memo keeps its former text.
        Data->MakeHW_List();
        ShowHw();
    });
}

void TRslTagsForm::BSaveToTestFileClick() {
    if (!Data) return;
    Guarded([this] { Data->SaveToFile(EdPath->text().toStdString() + "test.csv"); });
}

void TRslTagsForm::BInSymListClick() {
    if (!Data) return;
    Guarded([this] { Data->AddAllToSymList(cbOverwrite->isChecked()); });
}

void TRslTagsForm::BZqAliaseErstellenClick() {
    // A raw read comes first when there is no data or its Read flag is not set. BRawClick shows
    // its own errors and returns normally, and `Data` is still null if the object could not be
    // constructed, hence the second test.
    if (!Data || !Data->Read) BRawClick();
    if (!Data) return;
    Guarded([this] {
        Data->MakeAliasList();
        ShowHw();
    });
}

TRslTagsForm& ShowRslTagsForm(QWidget* mainForm) {
    // QPointer becomes null when the main form deletes its child, so a later call builds a new
    // window and does not touch a dead one.
    static QPointer<TRslTagsForm> form;
    if (!form) form = new TRslTagsForm(mainForm);
    form->show();
    form->raise();
    return *form;
}

// ---- the L5K data-type window ----------------------------------------------------------------

TRsLogixDataTypeImportForm::TRsLogixDataTypeImportForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(*this, "RsLogixDataTypeImport", 860, 473);
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    LFileName = new QLabel(QStringLiteral("Filename : "), this);
    LFileName->setObjectName(QStringLiteral("LFileName"));
    EdL5KFileName = new QLineEdit(this);
    EdL5KFileName->setObjectName(QStringLiteral("EdL5KFileName"));
    EdL5KFileName->setReadOnly(true);
    head->addWidget(LFileName);
    head->addWidget(EdL5KFileName, 1);
    connect(Button(this, head, "BImport", "BImport"), &QPushButton::clicked, this, [this] { BImportClick(); });
    connect(Button(this, head, "BDataTypeList", "BDataTypeList"), &QPushButton::clicked, this, [this] { BDataTypeListClick(); });
    top->addLayout(head);
    auto* memos = new QHBoxLayout;
    MemoL5K = CourierMemo(this, "MemoL5K");
    MemoAwl = CourierMemo(this, "MemoAwl");
    memos->addWidget(MemoL5K);
    memos->addWidget(MemoAwl);
    top->addLayout(memos, 1);
}

// The file of the edit; an empty edit asks for one.
static std::string L5kOf(QLineEdit& edit) {
    // The user cannot type into the read-only edit, so the file chosen first serves both buttons
    // for as long as the window lives. A cancelled dialog gives an empty string, on which both
    // callers stop without a message.
    if (edit.text().isEmpty()) {
        platform::TFileDialogRequest r;
        r.Filter = "RsLogix 5000 Export (*.L5K)|*.L5K";
        const auto files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogRsLogixDataTypeImExport, r);
        if (files.empty()) return {};
        edit.setText(QString::fromStdString(files.front()));
    }
    return edit.text().toStdString();
}

void TRsLogixDataTypeImportForm::BImportClick() {
    const std::string file = L5kOf(*EdL5KFileName);
    if (file.empty()) return;
    Guarded([&] {
        // The file's text goes into the left memo before it is converted. If the conversion or the
        // import throws, the L5K text is visible while the right memo keeps what it had.
        const TL5kFile f = TL5kFile::Load(file);
        MemoL5K->setPlainText(QString::fromStdString(f.Text));
        std::vector<std::string> lines;
        L5kDataTypesToAwl(f.Text, lines);
        // The import takes the file path, not the lines converted above; those serve the right
        // memo, which is filled only once the import has come through.
        ImportL5KFile(file);
        QStringList l;
        for (const std::string& s : lines) l << QString::fromStdString(s);
        MemoAwl->setPlainText(l.join(QLatin1Char('\n')));
    });
}

void TRsLogixDataTypeImportForm::BDataTypeListClick() {
    const std::string file = L5kOf(*EdL5KFileName);
    if (file.empty()) return;
    Guarded([&] {
        std::vector<std::string> names;
        // The names go into the same memo as the AWL text of an import and replace it.
        ListDataTypesInL5K(file, names);
        QStringList l;
        for (const std::string& s : names) l << QString::fromStdString(s);
        MemoAwl->setPlainText(l.join(QLatin1Char('\n')));
    });
}

void ShowRsLogixDataTypeImportForm(QWidget* mainForm) {
    // The window deletes itself when closed, which sets this pointer to null; the next call then
    // starts with an empty file edit and empty memos.
    static QPointer<TRsLogixDataTypeImportForm> form;
    if (!form) form = new TRsLogixDataTypeImportForm(mainForm);
    form->show();
    form->raise();
}

// ---- the spreadsheet window ------------------------------------------------------------------

bool ReadExcelSheet(QTableWidget& grid, const std::string& file) {
    // Reading comes before the grid is cleared, so a file that throws leaves the former sheet on
    // display.
    const auto cells = ExcelSheetGrid(ReadExcelFile(file));
    grid.clear();
    grid.setRowCount(static_cast<int>(cells.size()));
    // The first row gives the number of columns for the whole grid. An empty sheet has no first
    // row, and front() must not be called on it.
    grid.setColumnCount(cells.empty() ? 0 : static_cast<int>(cells.front().size()));
    // Empty cells get no item, so QTableWidget::item() returns null for them and code that reads
    // the grid has to test for that.
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c)
            if (!cells[r][c].empty())
                grid.setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(QString::fromStdString(cells[r][c])));
    return true;
}

TExcelXlsImportForm::TExcelXlsImportForm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(*this, "ExcelXlsImportForm", 611, 490);
    auto* top = new QVBoxLayout(this);
    StringGridXls = new QTableWidget(this);
    StringGridXls->setObjectName(QStringLiteral("StringGridXls"));
    StringGridXls->verticalHeader()->setDefaultSectionSize(16);
    StringGridXls->verticalHeader()->hide();
    StringGridXls->horizontalHeader()->hide();
    top->addWidget(StringGridXls, 1);
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    top->addWidget(Button1, 0, Qt::AlignLeft);
}

// An error is shown here and also reported as false, so a caller needs no box of its own. After a
// failed read the grid's titles and column widths are left alone.
bool TExcelXlsImportForm::ShowSheet(const std::string& file) {
    try {
        if (!ReadExcelSheet(*StringGridXls, file)) return false;
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return false;
    }
    const char* titles[] = {"Name", "Data Type", "Initial Value", "AT", "Retain", "Constant", "Network Published"};
    // The titles overwrite the sheet's own first row in columns 1 to 7; column 0 and the rows
    // below stay as read. Title index is column minus one, so column 4 gets titles[3], "AT". A
    // narrower sheet gets only the titles that fit.
    if (StringGridXls->rowCount() > 0)
        for (int c = 1; c <= 7 && c < StringGridXls->columnCount(); ++c)
            StringGridXls->setItem(0, c, new QTableWidgetItem(QString::fromUtf8(titles[c - 1])));
    const int widths[] = {40, 120, 180, 70, 100, 35, 35, 95};
    for (int c = 0; c < 8 && c < StringGridXls->columnCount(); ++c) StringGridXls->setColumnWidth(c, widths[c]);
    return true;
}

// A cancelled dialog returns no files and leaves the grid as it is. The result of ShowSheet is not
// needed, because it has already shown any error.
void TExcelXlsImportForm::Button1Click() {
    platform::TFileDialogRequest r;
    r.Title = "Excel";
    r.Filter = "Excel (*.xlsx;*.xls)|*.xlsx;*.xls;*.XLSX;*.XLS";
    r.InitialDir = ProjectFolder();
    const auto files = platform::ExecuteFileDialog(platform::TFileDialogId::OpenDialogHauptBase, r);
    if (!files.empty()) ShowSheet(files.front());
}

void ShowExcelXlsImportForm(QWidget* mainForm) {
    static QPointer<TExcelXlsImportForm> form;
    if (!form) form = new TExcelXlsImportForm(mainForm);
    form->show();
    form->raise();
}

}  // namespace korvex::shell::symbols::ui
