/*
 * Lets the user bring CoDeSys data types into the project and shows the types found there. The two
 * imports take different sources: the XML import reads the named file afresh, while the text
 * import compiles what stands in the memo, which can be loaded from a file and edited first.
 * Errors thrown while reading or importing end in a message box, and both imports then rebuild the
 * type list. The choice about nested comments is kept in the ini settings.
 */
#include "couplings/ui/CdsTypeImportForm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <pugixml.hpp>

#include "controls/ui/UserFileDialogs.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "couplings/CdsCouplings.h"
#include "couplings/CdsTypeImport.h"
#include "couplings/ui/CouplingWindows.h"

namespace korvex::couplings::ui {

namespace {
QString Qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Builds the window from top to bottom, then connects the buttons and fills the type list, so the
// list is right before the first show.
TCoDeSysTypeImportForm::TCoDeSysTypeImportForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("CoDeSysTypeImportForm"));
    setWindowTitle(QStringLiteral("CoDeSys Type Import"));
    resize(790, 468);
    auto* v = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Datei:"), this));
    EdFile = new QLineEdit(this);
    EdFile->setObjectName(QStringLiteral("ComboDataTypesDatei"));
    fileRow->addWidget(EdFile, 1);
    BChoose = RowButton(this, fileRow, QStringLiteral("..."), "BChangeDataTypesDatei");
    v->addLayout(fileRow);
    auto* row = new QHBoxLayout;
    BReadFile = RowButton(this, row, QStringLiteral("Read file"), "BReadFile");
    BImportTypes = RowButton(this, row, QStringLiteral("Import Types"), "BImportDataTypes");
    BCompileTypes = RowButton(this, row, QStringLiteral("Compile Types"), "BCompileTypes");
    CbNestedComments = new QCheckBox(QStringLiteral("Nested comments"), this);
    CbNestedComments->setObjectName(QStringLiteral("CbNestedComments"));
    // Set before the toggled signal is connected below, so showing the stored value does not write
    // it back.
    CbNestedComments->setChecked(GetRegIniFile().ReadBool("CoDeSysOptions", "NestedComments", true));
    row->addWidget(CbNestedComments);
    row->addStretch(1);
    v->addLayout(row);
    auto* body = new QHBoxLayout;
    MemoTypeSource = new QPlainTextEdit(this);
    MemoTypeSource->setObjectName(QStringLiteral("MemoTypeSource"));
    body->addWidget(MemoTypeSource, 3);
    BauListViewUdt = new QListWidget(this);
    BauListViewUdt->setObjectName(QStringLiteral("BauListViewUdt"));
    body->addWidget(BauListViewUdt, 1);
    v->addLayout(body, 1);
    auto* bottom = new QHBoxLayout;
    LResult = new QLabel(this);
    LResult->setObjectName(QStringLiteral("LResult"));
    bottom->addWidget(LResult, 1);
    BClose = RowButton(this, bottom, QStringLiteral("Schließen"), "BClose");
    v->addLayout(bottom);

    connect(BChoose, &QPushButton::clicked, this, [this] {
        const QString f = korvex::ui::UserOpenFileName(this, QStringLiteral("CoDeSys"), EdFile->text().toStdString(),
                                                       QStringLiteral("CoDeSys Export Datei (*.xml *.exp *.EXP);;Alle Dateien (*)"));
        // A cancelled dialog gives an empty name; the path and the memo then stay as they are.
        if (f.isEmpty()) return;
        EdFile->setText(f);
        ReadFile();
    });
    connect(BReadFile, &QPushButton::clicked, this, [this] { ReadFile(); });
    connect(BImportTypes, &QPushButton::clicked, this, [this] { ImportXml(); });
    connect(BCompileTypes, &QPushButton::clicked, this, [this] { CompileText(); });
    // Stored at each change, not on closing. CompileText asks the box itself and does not read the
    // setting.
    connect(CbNestedComments, &QCheckBox::toggled, this,
            [](bool on) { GetRegIniFile().WriteBool("CoDeSysOptions", "NestedComments", on); });
    // Hiding destroys nothing, so the path and the memo text are still in the window when it is
    // shown again.
    connect(BClose, &QPushButton::clicked, this, &QDialog::hide);
    // A type of the list opens in its editor.
    connect(BauListViewUdt, &QListWidget::itemActivated, this,
            [](QListWidgetItem* item) { korvex::cds::OpenUdtFile(item->text().toStdString()); });
    ShowUdtFiles();
}

// The text is read before the memo is touched, so a file that cannot be read leaves the old memo
// text in place.
void TCoDeSysTypeImportForm::ReadFile() {
    try {
        MemoTypeSource->setPlainText(Qs(korvex::cds::ReadExportText(EdFile->text().toStdString())));
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

// Works on the file named in the path field; edits made in the memo have no effect on it.
void TCoDeSysTypeImportForm::ImportXml() {
    try {
        const std::string text = korvex::cds::ReadExportText(EdFile->text().toStdString());
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
        // A parse failure is a return value in pugixml. It is turned into an exception here so
        // that it reaches the same message box as a failed read, with the file's path in front.
        if (!r) throw EMakroException(EdFile->text().toStdString() + ": kein XML-Dokument (" + r.description() + ")");
        const int passes = korvex::cds::ImportCdsXmlTypes(doc.document_element());
        // Only a finished import sets the label, to "3 Durchläufe" for a return value of 3. After
        // a failure it keeps its earlier text.
        LResult->setText(QStringLiteral("%1 Durchläufe").arg(passes));
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
    // Outside the try block, so the list shows what the project holds after a failed import too.
    ShowUdtFiles();
}

// Takes the memo text as it stands, typed or loaded, so no file is needed.
void TCoDeSysTypeImportForm::CompileText() {
    try {
        korvex::cds::ImportCdsTypeText(MemoTypeSource->toPlainText().toStdString(), CbNestedComments->isChecked());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
    ShowUdtFiles();
}

void TCoDeSysTypeImportForm::ShowUdtFiles() {
    // The list is rebuilt, not added to; without the clear each import would show the earlier
    // names twice.
    BauListViewUdt->clear();
    for (const auto& n : korvex::cds::ProjectUdtFiles()) BauListViewUdt->addItem(Qs(n));
}

void ShowCoDeSysTypeImportForm(QWidget* mainForm) {
    // The QPointer turns null when the window is destroyed, for example together with its owner,
    // so no dangling pointer is left for the next call.
    static QPointer<TCoDeSysTypeImportForm> form;
    ShowSingleWindow(form, mainForm);
}

}  // namespace korvex::couplings::ui
