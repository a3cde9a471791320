/*
 * Turns the declaration of a data block into a new user-defined type. The dialog collects name,
 * number and comment, and the work happens in done() when it is accepted: check the input, ask
 * before overwriting symbols, enter the symbol, create the type, add the declaration lines, save
 * and open it. A step that fails returns early and leaves the dialog open for another try.
 */
#include "shell/editors/ui/SaveAsUdtForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/editors/SaveAsUdt.h"
#include "shell/editors/ui/DataEditors.h"
#include "symbols/SymList.h"
#include "shell/editors/ui/DialogButtons.h"

namespace korvex::editors::ui {

namespace {
// The symbol table is searched by address, so a bare type number is wrapped into one. It is kept
// in 16 bits.
TAdrs UdtAdr(int32_t nr) {
    TAdrs a{};
    a.Opt = UDTOpt;
    a.ByteNr = static_cast<uint16_t>(nr);
    return a;
}
}  // namespace

// The data block is held by reference and must outlive the dialog.
TSaveAsUdtForm::TSaveAsUdtForm(TS7DB& db, QWidget* parent) : QDialog(parent), FDb(db) {
    setObjectName(QStringLiteral("SaveAsUdtForm"));
    setWindowTitle(QStringLiteral("Save as UDT"));
    setFixedSize(455, 174);
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FName = new QLineEdit(QStringLiteral("NeuerUDT"));
    FName->setObjectName(QStringLiteral("EdUdtName"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(FName);
    nameRow->addWidget(new QLabel(QStringLiteral("Wird in Symboltabelle eingetragen")));
    form->addRow(QStringLiteral("UDT Name"), nameRow);
    FNr = new QLineEdit;
    FNr->setObjectName(QStringLiteral("EdUdtNr"));
    auto* nrRow = new QHBoxLayout;
    nrRow->addWidget(FNr);
    auto* auto_ = new QPushButton(QStringLiteral("Automatisch auswählen"));
    connect(auto_, &QPushButton::clicked, this, &TSaveAsUdtForm::AutomatischAuswaehlen);
    nrRow->addWidget(auto_);
    form->addRow(QStringLiteral("UDT Nr"), nrRow);
    FKommentar = new QLineEdit(QString::fromStdString("UDT erzeugt aus DB: " + db.SymName()));
    FKommentar->setObjectName(QStringLiteral("EdKommentar"));
    form->addRow(QStringLiteral("Kommentar"), FKommentar);
    top->addLayout(form);
    auto* buttons = OkCancelHelpButtons(this, QStringLiteral("OK"), QStringLiteral("Hilfe"));
    top->addWidget(buttons);
}

// A number counts as taken if a type has it or if the symbol table merely names it. When no number
// can be proposed, the field keeps its text.
void TSaveAsUdtForm::AutomatischAuswaehlen() {
    const int32_t nr = ProposeUdtNumber([](int32_t n) {
        return UdtList().GetUserDefinedTypeByNr(n) != nullptr || GlobalSymList().FindAdr(UdtAdr(n)) >= 0;
    });
    if (nr > 0) FNr->setText(QString::number(nr));
}

// Cancelling passes straight through. On acceptance, returning without calling QDialog::done keeps
// the dialog open with its input.
void TSaveAsUdtForm::done(int r) {
    if (r != QDialog::Accepted) {
        QDialog::done(r);
        return;
    }
    const std::string name = TrimBlanks(FName->text().toStdString());
    int32_t nr = 0;
    if (const std::string e = CheckSaveAsUdt(name, FNr->text().toStdString(), nr); !e.empty()) {
        ErrorBox(e);
        return;
    }
    const std::string abs = "UDT" + std::to_string(nr);
    TSymList& syms = GlobalSymList();
    auto overwrite = [](const std::string& what) {
        return MessageDlgNearCursor(what + " existiert schon in Symboltabelle. Überschreiben?", mtConfirmation, mbYesNo,
                                    mrYes) == mrYes;
    };
    // Number and name are looked up separately, as each may belong to a different symbol; an entry
    // matching in both raises two questions. A "no" to either ends here, before anything is
    // written.
    if (syms.FindAdr(UdtAdr(nr)) >= 0 && !overwrite(abs)) return;
    if (syms.FindSym(name) >= 0 && !overwrite(name)) return;
    syms.AddSymbol(name, abs, FKommentar->text().toStdString(), true);
    // The type is created through its symbol name, so the symbol has to be in the table by now.
    TUdt* udt = UdtList().CreateUserDefinedTypeBySym(name);
    if (!udt || !udt->DekloB()) {
        WarningBox("#110713_0835\r\nUDT konnte nicht erzeugt werden");
        return;
    }
    // A data block without a declaration adds no lines, and the type is saved all the same.
    if (const TS7DeklaB* from = FDb.DekloB())
        for (std::size_t i = 0; i < from->Count(); ++i) udt->DekloB()->AddS7DL(from->GetLine(i)->Double());
    try {
        udt->UdtSaveToFile();
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return;
    }
    // Reached only after a successful save, since the program opens the type by its name.
    if (TSPSProg* prog = SPSProg()) prog->ItemAddUdtName(udt->UdtName());
    QDialog::done(r);
}

// exec() blocks until the dialog closes, so the form can live on the stack and its reference to
// the data block stays within this call.
void InstallSaveAsUdtDialog() {
    DataEditorDialogs().SaveAsUdt = [](TS7DB& db) {
        TSaveAsUdtForm form(db);
        form.exec();
    };
}

}  // namespace korvex::editors::ui
