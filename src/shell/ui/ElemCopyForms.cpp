/*
 * Builds two modal dialogs in code and hands them to the plant editor as callbacks.
 * InstallElemCopyDialogs stores two lambdas in the editor; when the editor calls one, a dialog is
 * made on the stack, run with exec and read out before it goes out of scope. The copy question
 * answers with a number, the placeholder question with a bool and a filled vector.
 */
#include "shell/ui/ElemCopyForms.h"

#include <QButtonGroup>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Help.h"
#include "shell/AnlageEdit.h"

namespace korvex::shell {

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TElemCopyForm::TElemCopyForm(int preset, QWidget* parent) : QDialog(parent) {
    setObjectName("TElemCopyForm");
    setWindowTitle(U("Elemente kopieren"));
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    FCopyKind = new QButtonGroup(box);
    int id = 0;
    // The ids follow the order of this list, starting at 0, and CopyKind hands them out unchanged.
    // Reordering the captions would therefore change what the editor is told.
    for (const char* item : {"Nur markierte Elemente", "Markierte Elemente mit Kindern"}) {
        auto* b = new QRadioButton(U(item), box);
        FCopyKind->addButton(b, id++);
        boxLayout->addWidget(b);
    }
    // A preset other than 0 checks the second button. One button is thus checked from the start,
    // and the exclusive group keeps it so; without that, checkedId would give -1, which the
    // editor's callback uses for a cancelled dialog.
    FCopyKind->button(preset == 0 ? 0 : 1)->setChecked(true);
    auto* hint = new QLabel(U("Diese Frage können abschalten Sie unter \"Extras|Optionen|Edit Anlage\""), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(U("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    // It opens where the user clicked.
    move(QCursor::pos());
}

int TElemCopyForm::CopyKind() const { return FCopyKind->checkedId(); }

TVarExchangeForm::TVarExchangeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TVarExchangeForm");
    setWindowTitle(U("Platzhalter ersetzen"));
    auto* text = new QLabel(U("Das Bibliotheksmodul enthält Platzhalter. Bitte ersetzen Sie diese durch die aktuellen "
                              "Werte. "),
                            this);
    text->setWordWrap(true);
    FGrid = new QTableWidget(0, 2, this);
    FGrid->setHorizontalHeaderLabels({U("Platzhalter"), U("Neuer Wert")});
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->verticalHeader()->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Help | QDialogButtonBox::Cancel | QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Help)->setText(U("Hilfe"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("BHelp"));
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpContext(18492); });
    buttons->button(QDialogButtonBox::Cancel)->setText(U("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(FGrid);
    layout->addWidget(buttons);
}

// Row r stands for placeholder r, and GetData relies on that order. A second call replaces the
// cells, so values typed before are lost.
void TVarExchangeForm::SetData(const std::vector<std::string>& placeholders) {
    FGrid->setRowCount(static_cast<int>(placeholders.size()));
    for (int r = 0; r < static_cast<int>(placeholders.size()); ++r) {
        auto* name = new QTableWidgetItem(QString::fromStdString(placeholders[static_cast<std::size_t>(r)]));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);  // the placeholder itself stays
        FGrid->setItem(r, 0, name);
        FGrid->setItem(r, 1, new QTableWidgetItem(QString()));
    }
    FGrid->setFocus();
}

// One value per row, in the order given to SetData: three placeholders with only the second filled
// in give {"", "x", ""}. An untouched cell and a cleared one both come back as an empty string.
std::vector<std::string> TVarExchangeForm::GetData() const {
    std::vector<std::string> values;
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        const QTableWidgetItem* item = FGrid->item(r, 1);
        values.push_back(item ? item->text().toStdString() : std::string());
    }
    return values;
}

// Without a plant editor at the time of the call nothing is installed, so the editor has to exist
// first. The lambdas keep the bare owner pointer, which must stay valid as long as the editor can
// ask.
void InstallElemCopyDialogs(QWidget* owner) {
    TAnlageEdit* edit = AnlageEdit();
    if (!edit) return;
    edit->AskCopyKind = [owner](int32_t preset) {
        TElemCopyForm form(preset, owner);
        return form.exec() == QDialog::Accepted ? form.CopyKind() : -1;
    };
    edit->AskPlaceholders = [owner](const std::vector<std::string>& vars, std::vector<std::string>& values) {
        TVarExchangeForm form(owner);
        form.SetData(vars);
        if (form.exec() != QDialog::Accepted) return false;
        // Reached on OK only; after a cancel the caller's vector is as it was.
        values = form.GetData();
        return true;
    };
}

}  // namespace korvex::shell
