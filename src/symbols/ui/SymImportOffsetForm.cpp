/*
 * Asks for the options of a symbol import in a modal dialog and hands them back as one record. The
 * constructor builds the widgets with their defaults, Options reads them into a record, and
 * AskSymImportOffsets runs the dialog and decides between that record and the reset one. Text is
 * cleaned up only when it is read, so the fields accept any input and OK is never refused.
 */
#include "symbols/ui/SymImportOffsetForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "symbols/SymList.h"

namespace korvex::symbols::ui {

// Text that is not a whole decimal number in the 32-bit range counts as 0: " 12 " gives 12 and
// "-4" gives -4, but "", "1.5" and "3000000000" give 0.
int32_t OffsetEditValue(const QString& text) {
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Cuts characters up to code 32, thus blanks, tabs and control characters, from both ends; inner
// ones stay. For "  M_ " b stops at 2 and e at 4, which leaves "M_". In a text of blanks b runs up
// to e, the second loop ends at once and the result is empty. QString::trimmed would also remove a
// no-break space (160), which is kept here.
std::string TrimmedAffix(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32) ++b;
    while (e > b && text[e - 1].unicode() <= 32) --e;
    return text.mid(b, e - b).toStdString();
}

TSymlistImportOffsetForm::TSymlistImportOffsetForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SymlistImportOffsetForm"));
    setWindowTitle(QStringLiteral("Symboltabelle Import Offset"));
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(474, 323);
    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Optionen für Import von Symbolen"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title);
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    auto* form = new QFormLayout;
    row->addLayout(form);
    // The form is the Qt parent of each field and frees it; the member pointers do not own.
    auto edit = [this, form](const char* name, const QString& label, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        return e;
    };
    EdiOffsetE = edit("EdiOffsetE", QStringLiteral("Offset E"), QStringLiteral("0"));
    EdiOffsetA = edit("EdiOffsetA", QStringLiteral("Offset A"), QStringLiteral("0"));
    EdiOffsetM = edit("EdiOffsetM", QStringLiteral("Offset M"), QStringLiteral("0"));
    EdPrefix = edit("EdPrefix", QStringLiteral("Symbol Prefix"), {});
    EdPostfix = edit("EdPostfix", QStringLiteral("Symbol Postfix"), {});
    auto* groups = new QVBoxLayout;
    row->addLayout(groups);
    auto* kinds = new QGroupBox(QStringLiteral("Importiere Symbole für"), this);
    auto* kl = new QVBoxLayout(kinds);
    auto check = [this](QVBoxLayout* l, const char* name, const QString& caption, bool on) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        l->addWidget(c);
        return c;
    };
    // Inputs and outputs are the only kinds switched on at the start; the rest must be chosen.
    CbImportEing = check(kl, "CbImportEing", QStringLiteral("Eingänge"), true);
    CbImportAusg = check(kl, "CbImportAusg", QStringLiteral("Ausgänge"), true);
    CbImportMerk = check(kl, "CbImportMerk", QStringLiteral("Merker"), false);
    CbImportUdt = check(kl, "CbImportUdt", QStringLiteral("UserDefinedTypes"), false);
    CbImportDB = check(kl, "CbImportDB", QStringLiteral("Datenbausteine"), false);
    CbImportRest = check(kl, "CbImportRest", QStringLiteral("Rest"), false);
    groups->addWidget(kinds);
    auto* only = new QGroupBox(QStringLiteral("Nur wenn notwendig hinzufügen"), this);
    auto* ol = new QVBoxLayout(only);
    CbPrefix = check(ol, "CbPrefix", QStringLiteral("Prefix"), false);
    CbPostFix = check(ol, "CbPostFix", QStringLiteral("Postfix"), false);
    groups->addWidget(only);
    // OK is the only button, so the dialog is rejected by Escape or by closing the window.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("BitBtn1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    top->addWidget(buttons);
}

TImportOptionsRec TSymlistImportOffsetForm::Options() const {
    TImportOptionsRec o;
    o.E_Offset = OffsetEditValue(EdiOffsetE->text());
    o.A_Offset = OffsetEditValue(EdiOffsetA->text());
    o.M_Offset = OffsetEditValue(EdiOffsetM->text());
    o.SymPrefix = TrimmedAffix(EdPrefix->text());
    o.SymPostFix = TrimmedAffix(EdPostfix->text());
    o.Import_Eing = CbImportEing->isChecked();
    o.Import_Ausg = CbImportAusg->isChecked();
    o.Import_Merk = CbImportMerk->isChecked();
    o.Import_Udt = CbImportUdt->isChecked();
    o.Import_DB = CbImportDB->isChecked();
    o.Import_Rest = CbImportRest->isChecked();
    // These two come from the check boxes CbPrefix and CbPostFix, not from the similarly named
    // text fields EdPrefix and EdPostfix read above.
    o.ApplyPreSel = CbPrefix->isChecked();
    o.ApplyPosSel = CbPostFix->isChecked();
    return o;
}

void AskSymImportOffsets(TImportOptionsRec& options, QWidget* owner,
                         const std::function<void(TSymlistImportOffsetForm&)>& shown) {
    // Made for this question and freed after it, also when it ends by an error.
    auto form = std::make_unique<TSymlistImportOffsetForm>(owner);
    // Called before exec, so the callback can still preset fields; the form is gone when this
    // function returns, so the reference must not be kept.
    if (shown) shown(*form);
    // The incoming options are not shown in the form. OK overwrites them as a whole, and any other
    // ending passes them to SetToZeroAndInOut, so the caller's earlier values are not simply kept
    // on a cancel.
    if (form->exec() == QDialog::Accepted) options = form->Options();
    else SetToZeroAndInOut(options);
}

}  // namespace korvex::symbols::ui
