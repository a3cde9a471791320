/*
 * Shows the comment and/or script lines of one element in a read-only memo and prints element
 * after element into a single job. The form holds widgets and printer, while FModel decides which
 * element is active, what the caption says and which lines appear. Entry points that touch the
 * active element call ForgetGone first, so a deleted element is dropped before the model reads it.
 * A print job lives from the first StartPrint until EndPrint or the destructor. The free functions
 * at the end manage the one shared window.
 */
#include "shell/ui/QuickKomScriptForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/Projekt.h"
#include "core/RunModes.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/PlantLists.h"
#include "core/platform/Process.h"
#include "core/Help.h"
#include "shell/ui/HauptBaseForm.h"
#include "shell/ui/ElementBaumForm.h"
#include "shell/ui/QtPlainPrinter.h"

namespace korvex::shell::ui {

namespace {

// The QPointer turns null by itself when the main form deletes its child window, so the next
// GetQuickKomScriptForm makes a new one instead of using a dead pointer.
QPointer<TQuickKomScriptForm>& TheForm() {
    static QPointer<TQuickKomScriptForm> form;
    return form;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Returned by reference, so assigning to it replaces the chooser for later jobs. The dialog writes
// the user's settings straight into the printer it was given; a cancelled dialog gives back null,
// which StartPrint takes as "no job".
std::function<std::unique_ptr<QPrinter>(QWidget*)>& TQuickKomScriptForm::ChoosePrinter() {
    static std::function<std::unique_ptr<QPrinter>(QWidget*)> choose = [](QWidget* parent) {
        auto printer = std::make_unique<QPrinter>();
        QPrintDialog dlg(printer.get(), parent);
        if (dlg.exec() != QDialog::Accepted) printer.reset();
        return printer;
    };
    return choose;
}

TQuickKomScriptForm::TQuickKomScriptForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("QuickKomScriptForm"));
    setWindowTitle(QStringLiteral("QuickComScript"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    setMinimumSize(530, 247);
    resize(525, 308);
    auto* grid = new QGridLayout(this);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("Memo"));
    FMemo->setAccessibleName(QStringLiteral("Memo"));
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(FMemo, 0, 0);
    auto* box = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* boxLayout = new QHBoxLayout(box);
    FAuswahl = new QButtonGroup(this);
    const char* captions[] = {"Elem-Kommentar", "Elem-Script", "Beide"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(captions[i]), box);
        // The button id is cast straight back to TQuickAuswahl on a click, so the order of the
        // captions must stay that of the enum.
        FAuswahl->addButton(r, i);
        boxLayout->addWidget(r);
    }
    FAuswahl->button(qaScript)->setChecked(true);
    connect(FAuswahl, &QButtonGroup::idClicked, this, [this](int id) { SetAuswahl(static_cast<TQuickAuswahl>(id)); });
    grid->addWidget(box, 1, 0);
    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const char* caption, std::function<void()> f) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        // In a QDialog push buttons are auto-default, so without this Enter could start a print or
        // a page.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, std::move(f));
        buttons->addWidget(b);
        return b;
    };
    button("Start Print", [this] { StartPrint(); });
    button("New Page", [this] { NewPage(); });
    button("End Print", [this] { EndPrint(); });
    FFreeze = new QToolButton(this);
    FFreeze->setText(QStringLiteral("Freeze"));
    FFreeze->setCheckable(true);
    connect(FFreeze, &QToolButton::clicked, this, [this] { ToggleFreeze(); });
    buttons->addWidget(FFreeze);
    FSymbolisch = new QCheckBox(QStringLiteral("Symbolisch"), this);
    FSymbolisch->setChecked(true);
    connect(FSymbolisch, &QCheckBox::toggled, this, [this] { ShowMemo(); });
    buttons->addWidget(FSymbolisch);
    buttons->addStretch(1);
    button("Hilfe", [] { ShowHelpContext(5001); });
    button("Schließen", [this] { close(); });
    grid->addLayout(buttons, 0, 1, 2, 1);
    FStatus = new QStatusBar(this);
    FStatus->setSizeGripEnabled(false);
    grid->addWidget(FStatus, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
}

TQuickKomScriptForm::~TQuickKomScriptForm() {
    // A job still open is ended while the printer exists; FPlain is declared after FPrinter and so
    // is destroyed before it.
    if (FPlain) FPlain->EndJob();
}

void TQuickKomScriptForm::ForgetGone() {
    // The shown element may have gone since (deleted, the plant cleared).
    if (TElStatik* a = FModel.Aktiv(); a && !PlantLists().AlleElemente.Contains(static_cast<TEl*>(a)))
        FModel.Forget(static_cast<TEl*>(a));
}

// The caption is renewed on each call, but the memo only when the model reports a change, which
// keeps the scroll position when the selection brings nothing new.
void TQuickKomScriptForm::SetAktivesElement(TEl* el) {
    ForgetGone();
    const bool changed = FModel.SetAktivesElement(el);
    setWindowTitle(Q(FModel.Caption()));
    if (changed) ShowMemo();
}

void TQuickKomScriptForm::SetAuswahl(TQuickAuswahl a) {
    FModel.Auswahl = a;
    // Checking a button from code does not emit idClicked, so this cannot call SetAuswahl again.
    // It matters when the call comes from elsewhere than a click.
    if (QAbstractButton* b = FAuswahl->button(a)) b->setChecked(true);
    ShowMemo();
}

void TQuickKomScriptForm::ToggleFreeze() {
    ForgetGone();
    FModel.ToggleFreeze();
    // A click has already flipped the checkable button; setting it from the model keeps both in
    // step, also when ToggleFreeze is called from code.
    FFreeze->setChecked(FModel.Frozen());
    setWindowTitle(Q(FModel.Caption()));
    ShowMemo();
}

void TQuickKomScriptForm::ShowMemo() {
    ForgetGone();
    QStringList lines;
    for (const std::string& l : FModel.MemoLines()) lines << Q(l);
    FMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TQuickKomScriptForm::StartPrint() {
    ForgetGone();
    // Only the first call asks for a printer and opens the job. Later calls skip this block and
    // add the now active element to the same job; a cancelled dialog leaves no job behind.
    if (!FPlain) {
        FPrinter = ChoosePrinter() ? ChoosePrinter()(this) : nullptr;
        if (!FPrinter) return;
        FPrinter->setDocName(QStringLiteral("Korvex - "));
        FPlain = std::make_unique<TQtPlainPrinter>(*FPrinter);
        FPlain->BeginJob("Korvex - ");
        FPlain->SetPageHeader(FolderPageHeader(ProjectFolder()));
        FPlain->DruckBeginn();
    }
    FModel.Print(*FPlain);
    // The element tree window, from which the user may pick the next element, comes back.
    if (TElementBaumForm* tree = TElementBaumForm::Instance()) tree->ShowWindow();
}

void TQuickKomScriptForm::NewPage() {
    if (FPlain) FPlain->DruckNeueSeite();
}

void TQuickKomScriptForm::EndPrint() {
    if (!FPlain) return;
    // FPlain refers to the printer, so the job ends first, then FPlain goes, then the printer. The
    // next StartPrint asks for a printer again.
    FPlain->EndJob();
    FPlain.reset();
    FPrinter.reset();
}

TQuickKomScriptForm& GetQuickKomScriptForm(QWidget* mainForm) {
    ::CheckVclThread("#140113_0729");
    // The parent counts only when the window is made; later calls return the existing window
    // whatever they pass.
    if (!TheForm()) TheForm() = new TQuickKomScriptForm(mainForm);
    return *TheForm();
}

TQuickKomScriptForm* QuickKomScriptFormIfAny() { return TheForm(); }

void CloseQuickKomScriptForm() {
    // Closing only hides the window, as it is not set to delete on close: an open print job and
    // the frozen element survive until it is shown again.
    if (TheForm()) TheForm()->close();
}

void ResetQuickKomScriptFormPos() {
    if (!TheForm()) return;
    const QScreen* screen = TheForm()->screen();
    TheForm()->move(screen ? screen->availableGeometry().topLeft() : QPoint(0, 0));
}

}  // namespace korvex::shell::ui
