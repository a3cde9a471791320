/*
 * Builds two modal dialogs whose controls are public pointers and turns their state into plain
 * data. Both constructors share the helpers for radio groups, the area and start byte block and
 * the button row, so button ids and area constants must stay in step. The first dialog checks its
 * end byte in done(), before it closes, and GetUdtData() is read afterwards. The second keeps the
 * picked name in ChosenUdt, and AskSymAusUdt() runs the dialog and checks the input after OK.
 */
#include "symbols/ui/SymUdtForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/MessageBoxes.h"
#include "plc/types/OperandModel.h"

namespace korvex::symbols::ui {

namespace {

// The button id is the index in `captions`, so the order of the captions is part of the contract
// with whoever reads checkedId(). The group is no widget in the layout; as a child of `owner` it
// lives as long as the dialog.
QButtonGroup* Radios(QWidget* owner, QVBoxLayout* into, const QString& title, const QStringList& captions,
                     int32_t checked) {
    auto* box = new QGroupBox(title, owner);
    auto* l = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    for (int32_t i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], box);
        group->addButton(r, i);
        l->addWidget(r);
        if (i == checked) r->setChecked(true);
    }
    into->addWidget(box);
    return group;
}

// The row is returned without a parent; the caller's addLayout() hands it to the dialog's layout,
// which then owns it. Both buttons end in QDialog::done(), which TSymMakeUdtForm overrides to
// check the input.
QHBoxLayout* OkCancel(QDialog* d) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), d);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// True when the trimmed text is one decimal integer in the 32-bit range; a minus sign is accepted.
// On failure `v` becomes 0: " 12 " gives 12, while "12a" and an empty text give false and 0.
bool WholeNumber(const QString& text, int32_t& v) {
    bool ok = false;
    v = text.trimmed().toInt(&ok);
    return ok;
}

// The order fixes the radio ids 0, 1 and 2 that AreaOfChoice() maps back to an area; change both
// together.
const QStringList kAreas = {QStringLiteral("Eingänge"), QStringLiteral("Ausgänge"), QStringLiteral("Merker")};

// The area group "Bereich" and the start byte (text "0") that both dialogs begin with.
QFormLayout* AreaAndStart(QDialog* d, QVBoxLayout* top, QButtonGroup*& area, QLineEdit*& start) {
    area = Radios(d, top, QStringLiteral("Bereich"), kAreas, 0);
    auto* form = new QFormLayout;
    top->addLayout(form);
    start = new QLineEdit(QStringLiteral("0"), d);
    start->setObjectName(QStringLiteral("StartByte"));
    form->addRow(QStringLiteral("Start Byte-Nr"), start);
    return form;
}

}  // namespace

// Any id other than 1 and 2 falls back to inputs, including the -1 that checkedId() returns when
// no button is checked.
TMemBereich AreaOfChoice(int32_t id) { return id == 1 ? mbAusg : (id == 2 ? mbMerk : mbEing); }

TSymMakeUdtForm::TSymMakeUdtForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SymMakeUdtForm"));
    setWindowTitle(QStringLiteral("Erzeuge UserDefinedType aus Symboltabelle"));
    auto* top = new QVBoxLayout(this);
    QFormLayout* form = AreaAndStart(this, top, Bereich, StartByte);
    EndByte = new QLineEdit(this);
    EndByte->setObjectName(QStringLiteral("EndByte"));
    form->addRow(QStringLiteral("End Byte-Nr"), EndByte);
    Vervollstaendigen = new QCheckBox(QStringLiteral("Vervollständigen"), this);
    top->addWidget(Vervollstaendigen);
    // Any change of the end byte ticks the box, also one made with setText(); done() has to block
    // this signal when it fills in its own value.
    connect(EndByte, &QLineEdit::textChanged, this, [this] { Vervollstaendigen->setChecked(true); });
    Ausrichtung = Radios(this, top, QStringLiteral("Ausrichtung"),
                         {QStringLiteral("Byte"), QStringLiteral("Word"), QStringLiteral("DWord")}, 1);
    auto* name = new QFormLayout;
    top->addLayout(name);
    UdtName = new QLineEdit(this);
    UdtName->setObjectName(QStringLiteral("UdtName"));
    name->addRow(QStringLiteral("UDT"), UdtName);
    top->addLayout(OkCancel(this));
}

// The byte numbers are passed on as typed; the start byte is not checked anywhere in this dialog.
// Read it after OK, when done() has already replaced an unusable end byte.
TSymMakeUdtData TSymMakeUdtForm::GetUdtData() const {
    TSymMakeUdtData d;
    d.RUdtName = UdtName->text().trimmed().toStdString();
    MemBereichOptSet(AreaOfChoice(Bereich->checkedId()), d.ROptSet);
    d.RStartByteStr = StartByte->text().toStdString();
    d.REndByteStr = EndByte->text().toStdString();
    d.RVervollstaendigen = Vervollstaendigen->isChecked();
    const int32_t a = Ausrichtung->checkedId();
    // Word is the fallback as well as the preset, so 1 and a missing selection (-1) both give
    // alWord.
    d.RRecAlignment = a == 0 ? alByte : (a == 2 ? alDWord : alWord);
    d.ROffsetByteStr = "0";
    return d;
}

// accept() and reject() both arrive here. Returning without calling QDialog::done() keeps the
// dialog open, and cancelling skips the check, so a bad end byte never prevents leaving.
void TSymMakeUdtForm::done(int r) {
    int32_t end = 0;
    if (r == QDialog::Accepted && !WholeNumber(EndByte->text(), end)) {
        if (Vervollstaendigen->isChecked()) {
            ErrorBox("#110718_0625\r\nEnd ByteNr muss angegeben werden.");
            return;
        }
        // Without the blocker the textChanged handler would tick "Vervollständigen", and
        // GetUdtData() would report a completion the user had not asked for.
        const QSignalBlocker quiet(EndByte);
        EndByte->setText(QStringLiteral("65000"));
    }
    QDialog::done(r);
}

TSymAusUdtForm::TSymAusUdtForm(std::vector<std::string> udtNames, QWidget* parent)
    : QDialog(parent), FUdtNames(std::move(udtNames)) {
    setObjectName(QStringLiteral("SymAusUdtForm"));
    setWindowTitle(QStringLiteral("Symboleinträge aus UDT"));
    auto* top = new QVBoxLayout(this);
    QFormLayout* form = AreaAndStart(this, top, Bereich, StartByte);
    Prefix = new QLineEdit(this);
    Prefix->setObjectName(QStringLiteral("Prefix"));
    form->addRow(QStringLiteral("Prefix"), Prefix);
    auto* udt = new QHBoxLayout;
    UdtLabel = new QLabel(QStringLiteral("(keiner)"), this);
    UdtLabel->setObjectName(QStringLiteral("UdtName"));
    auto* select = new QPushButton(QStringLiteral("Select UDT"), this);
    connect(select, &QPushButton::clicked, this, [this] { SelectUdt(); });
    udt->addWidget(new QLabel(QStringLiteral("UDT"), this));
    udt->addWidget(UdtLabel, 1);
    udt->addWidget(select);
    top->addLayout(udt);
    top->addLayout(OkCancel(this));
    // The default picker is a replaceable member, so SelectUdt() can run with another source of
    // the name. It returns an empty string on cancel, which SelectUdt() takes as "nothing chosen".
    // The list is not editable, so only an offered name can come back.
    Choose = [this](const std::vector<std::string>& names) -> std::string {
        QStringList items;
        for (const std::string& n : names) items << QString::fromStdString(n);
        bool ok = false;
        const QString s = QInputDialog::getItem(this, QStringLiteral("UDT auswählen"), QStringLiteral("UDT"), items, 0,
                                                false, &ok);
        return ok ? s.toStdString() : std::string{};
    };
}

// A cancelled selection keeps the earlier choice: ChosenUdt and the label change together or not
// at all.
void TSymAusUdtForm::SelectUdt() {
    if (!Choose) return;
    const std::string chosen = Choose(FUdtNames);
    if (chosen.empty()) return;
    ChosenUdt = chosen;
    UdtLabel->setText(QString::fromStdString(chosen));
}

TSymAusUdtAnswer AskSymAusUdt(TSymAusUdtForm& form) {
    TSymAusUdtAnswer a;
    if (form.exec() != QDialog::Accepted) return a;
    a.MemBer = AreaOfChoice(form.Bereich->checkedId());
    a.Prefix = form.Prefix->text().trimmed().toStdString();
    a.UdtName = form.ChosenUdt;
    // Parsed before the combined test, so StartByte is set even when the prefix or the UDT is
    // missing. With start "x", StartByte is 0 and Valid is false; callers must look at Valid,
    // since 0 is also a proper start byte.
    const bool start = WholeNumber(form.StartByte->text(), a.StartByte);
    a.Valid = start && !a.Prefix.empty() && !a.UdtName.empty();
    return a;
}

}  // namespace korvex::symbols::ui
