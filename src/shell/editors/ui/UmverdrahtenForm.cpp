/*
 * Holds two dialogs around rewiring, the replacement of one operand by another in the program. The
 * first stays open beside the main window: its two operand texts go to RunRewireTool, and the
 * result comes back as corrected texts, an error or a count. An event filter on both edits handles
 * operator keys of the number pad. The second is a modal yes/no question that AskRewireQuestion
 * builds, runs and turns into an answer plus a "do not ask again" tick. The tool window is shared
 * through one guarded pointer, which the show, get and close functions use.
 */
#include "shell/editors/ui/UmverdrahtenForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "controls/OperandKeypad.h"
#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "plc/editors/Rewire.h"

namespace korvex::editors::ui {

namespace {

QPointer<TUmverdrahten>& TheForm() {
    static QPointer<TUmverdrahten> form;
    return form;
}

// The virtual key of a released keypad key that stands for an operand letter; 0 for others.
int32_t KeypadVk(const QKeyEvent& k) {
    // The same characters typed on the main keyboard lack this modifier and give 0, so they stay
    // in the text as typed.
    if ((k.modifiers() & Qt::KeypadModifier) == 0) return 0;
    switch (k.key()) {
    case Qt::Key_Asterisk: return korvex::controls::VkMultiply;
    case Qt::Key_Minus: return korvex::controls::VkSubtract;
    // The decimal key of the number pad sends a comma on some keyboard layouts, such as the German
    // one, and a period on others.
    case Qt::Key_Period: case Qt::Key_Comma: return korvex::controls::VkDecimal;
    case Qt::Key_Slash: return korvex::controls::VkDivide;
    default: return 0;
    }
}

}  // namespace

TUmverdrahten::TUmverdrahten(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Umverdrahten"));
    setWindowTitle(QStringLiteral("Umverdrahten nur in SPS"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    auto* l1 = new QLabel(QStringLiteral("Alter Operand"), this);
    auto* l2 = new QLabel(QStringLiteral("Neuer Operand"), this);
    FEdit1 = new QLineEdit(this);
    FEdit1->setObjectName(QStringLiteral("Edit1"));
    FEdit1->setAccessibleName(QStringLiteral("Alter Operand"));
    FEdit2 = new QLineEdit(this);
    FEdit2->setObjectName(QStringLiteral("Edit2"));
    FEdit2->setAccessibleName(QStringLiteral("Neuer Operand"));
    FStart = new QPushButton(QStringLiteral("Start"), this);
    FStart->setObjectName(QStringLiteral("Button1"));
    FStart->setDefault(true);
    auto* l3 = new QLabel(QStringLiteral("Anzahl der Umverdrahtungen:"), this);
    FLabel4 = new QLabel(this);
    FLabel4->setObjectName(QStringLiteral("Label4"));
    FLabel4->setAccessibleName(QStringLiteral("Anzahl"));
    grid->addWidget(l1, 0, 0);
    grid->addWidget(FEdit1, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(FEdit2, 1, 1);
    grid->addWidget(FStart, 0, 2);
    grid->addWidget(l3, 2, 0);
    grid->addWidget(FLabel4, 2, 1);
    resize(305 + 60, 89 + 30);
    connect(FStart, &QPushButton::clicked, this, [this] { Button1Click(); });
    // An old count never stands beside new operands.
    for (QLineEdit* e : {FEdit1, FEdit2}) {
        // This also fires on setText, not only on typing, which matters for the order of steps in
        // Button1Click.
        connect(e, &QLineEdit::textChanged, FLabel4, &QLabel::clear);
        e->installEventFilter(this);
    }
    FEdit1->setFocus();
}

void TUmverdrahten::Button1Click() {
    // The callback answers whether to cancel. Only an explicit "No" lets the run go on despite the
    // conflict; any other result of the box cancels it.
    const TRewireToolRun r =
        RunRewireTool(FEdit1->text().toStdString(), FEdit2->text().toStdString(), [this] {
            return MessageDlgNearCursor("Der neue Operand ist im Programm schon vorhanden! Dadurch werden beim Umverdrahten "
                                        "zwei verschiedene Operanden ununterscheidbar. Abbrechen? (empfohlen)",
                                        mtWarning, Btn(mbYes) | Btn(mbNo), mrYes, 0) != mrNo;
        });
    // The corrected texts must be set before the count: a changed text clears the count label, so
    // the other order would wipe the new number at once.
    if (r.OldCorrected) FEdit1->setText(QString::fromStdString(r.OldText));
    if (r.NewCorrected) FEdit2->setText(QString::fromStdString(r.NewText));
    if (!r.Error.empty()) ErrorBox(r.Error);
    // A run with 0 replacements shows "0"; a negative count means there is none to show and leaves
    // the label alone.
    if (r.Count >= 0) FLabel4->setText(QString::number(r.Count));
    FEdit1->setFocus();
}

bool TUmverdrahten::eventFilter(QObject* watched, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // On release the key press has already put its character into the edit, so the text read below
    // contains it.
    if (edit && e->type() == QEvent::KeyRelease) {
        if (const int32_t vk = KeypadVk(*static_cast<QKeyEvent*>(e))) {
            std::string text = edit->text().toStdString();
            const int cursor = edit->cursorPosition();
            // The cursor counts UTF-16 units, but the keypad function works on the UTF-8 string
            // and needs a byte offset. With "Ä*" and the cursor at 2, the offset is 3, because "Ä"
            // takes two bytes.
            const auto bytes = static_cast<int32_t>(edit->text().left(cursor).toStdString().size());
            if (korvex::controls::OperandEditKeypadKey(text, bytes, vk)) {
                edit->setText(QString::fromStdString(text));
                // setText moves the cursor to the end, so the old position is put back.
                edit->setCursorPosition(cursor);
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

TUmverdrahten& ShowUmverdrahtenForm(QWidget* mainForm) {
    if (!TheForm()) TheForm() = new TUmverdrahten(mainForm);
    TheForm()->show();
    TheForm()->raise();
    TheForm()->activateWindow();
    return *TheForm();
}

TUmverdrahten* UmverdrahtenForm() { return TheForm(); }

// Deleting null does nothing, so this may be called without a window. After a delete the guarded
// pointer is null again and the next show makes a fresh window.
void CloseUmverdrahtenForm() { delete TheForm().data(); }

// ---- the question of the address table ----------------------------------------------------

TUmverdrahtenFrageForm::TUmverdrahtenFrageForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("UmverdrahtenFrageForm"));
    setWindowTitle(QStringLiteral("Bestätigung"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    row->addWidget(image);
    auto* text = new QLabel(QStringLiteral("Sollen die Verwendungen dieser Adresse auch im Programm umverdrahtet werden?"), this);
    text->setObjectName(QStringLiteral("Label1"));
    row->addWidget(text, 1);
    top->addLayout(row);
    CBNichtFragen = new QCheckBox(QStringLiteral("&Diese Frage nicht mehr stellen "), this);
    CBNichtFragen->setObjectName(QStringLiteral("CBNichtFragen"));
    top->addWidget(CBNichtFragen);
    auto* buttons = new QHBoxLayout;
    BYes = new QPushButton(QStringLiteral("&Ja"), this);
    BYes->setObjectName(QStringLiteral("BYes"));
    BNo = new QPushButton(QStringLiteral("&Nein"), this);
    BNo->setObjectName(QStringLiteral("BNo"));
    BHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BNo->setDefault(true);
    // Without auto-default these two do not take over Enter when they have the focus; Enter still
    // presses "Nein".
    BYes->setAutoDefault(false);
    BHelp->setAutoDefault(false);
    connect(BYes, &QPushButton::clicked, this, &QDialog::accept);
    // Escape rejects a QDialog as well and so counts as "Nein".
    connect(BNo, &QPushButton::clicked, this, &QDialog::reject);
    connect(BHelp, &QPushButton::clicked, this, [this] { BHelpClick(); });
    buttons->addStretch(1);
    buttons->addWidget(BYes);
    buttons->addWidget(BNo);
    buttons->addWidget(BHelp);
    top->addLayout(buttons);
}

void TUmverdrahtenFrageForm::BHelpClick() { ShowHelpContext(HelpContext); }

void TUmverdrahtenFrageForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // In the middle of the screen, whatever window asks.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    BNo->setFocus();
}

TRewireQuestion AskRewireQuestion() {
    // exec() would wait for a user here, so the unattended run logs the question and returns
    // before a dialog is made.
    if (UnattendedMode()) {
        LogTestText("Bestätigung: Sollen die Verwendungen dieser Adresse auch im Programm umverdrahtet werden? Nein");
        return {};
    }
    TUmverdrahtenFrageForm d(QApplication::activeWindow());
    const bool yes = d.exec() == QDialog::Accepted;
    // The tick counts with either answer, so "Nein" with the tick set is reported too.
    return {yes, d.CBNichtFragen->isChecked()};
}

}  // namespace korvex::editors::ui
