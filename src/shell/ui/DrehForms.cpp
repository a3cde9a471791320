/*
 * Provides two modal dialogs, one that turns an element live and one that picks a mirror or turn
 * for a selection. In the turn dialog, changes to a bar or value panel run through ValueChanged
 * into a TDrehSession that exists from showing until done, and the plant view is redrawn after
 * them. The flip dialog changes nothing itself: ExecuteFlipDialog converts its checked button into
 * a matrix for the caller. Both forms are kept and reused, so the turn dialog sets its controls
 * afresh whenever it is shown.
 */
#include "shell/ui/DrehForms.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <numbers>

#include "controls/ui/UnitPanels.h"
#include "core/MessageBoxes.h"
#include "shell/EditorCommands.h"
#include "shell/ui/GuardedCommand.h"
#include "views/AnlageVisu.h"

namespace korvex::shell::ui {

namespace {

// The captions contain characters beyond ASCII, such as the degree sign, and are read as UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

void Redraw() {
    // Without a plant view there is nothing to redraw.
    if (TAnlageVisu* v = AnlageVisu()) v->RefreshGrafik();
}

}  // namespace

// ---- TDrehMaskeForm --------------------------------------------------------------------------

TDrehMaskeForm::TDrehMaskeForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TDrehMaskeForm");
    setWindowTitle(U("Drehen"));
    auto* grid = new QGridLayout;
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        // The loop index doubles as the TKoord value, and Panel() and Bar() index the arrays by
        // it, so X, Y, Z must stay in this order.
        const auto axis = static_cast<TKoord>(i);
        auto* panel = new TComPanel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(names[i]));
        panel->CaptionLabel()->setText(U("Turn relative ") + U(names[i]));
        panel->SetUnitsSetType(usPhiSet);
        // The limits are in radians, half a turn either way.
        panel->SetMinVal(-std::numbers::pi);
        panel->SetMaxVal(std::numbers::pi);
        panel->SetWert_SI(0);
        panel->setMinimumSize(220, 26);
        panel->Show();
        auto* bar = new TTavuTrackBar(this);
        bar->setObjectName(QStringLiteral("TrackBar%1").arg(names[i]));
        // Spread over the range from -pi to pi, 24 parts are 15 degrees each, with zero at part
        // 12.
        bar->SetTeile(24);
        bar->SetSkalarPanel(panel);
        // The panel follows the bar; the turn follows either.
        panel->OnUserChange = [this, axis, bar, panel] {
            bar->FollowValue(panel->GetWert_SI());
            ValueChanged(axis);
        };
        bar->OnChangeForUser = [this, axis] { ValueChanged(axis); };
        FPanels[i] = panel;
        FBars[i] = bar;
        grid->addWidget(new QLabel(U(names[i]), this), i, 0);
        grid->addWidget(bar, i, 1);
        grid->addWidget(panel, i, 2);
    }
    auto* reset = new QPushButton(U("Reset to absolute (0,0,0)  standard position"), this);
    reset->setObjectName("BReset");
    connect(reset, &QPushButton::clicked, this, [this] { ResetClick(); });
    auto* ok = new QPushButton(U("OK"), this);
    ok->setObjectName("BOk");
    // Neither default nor auto-default, so Enter in an angle field does not press OK and close the
    // dialog.
    ok->setDefault(false);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(reset);
    layout->addWidget(ok);
}

// Defined here because the header only forward-declares TDrehSession, and the unique_ptr needs the
// complete type to delete it.
TDrehMaskeForm::~TDrehMaskeForm() = default;

void TDrehMaskeForm::showEvent(QShowEvent* e) {
    FSession = std::make_unique<TDrehSession>();
    // Keeps ValueChanged from passing the starting positions on to the new session as turns.
    FResetting = true;
    // X and Z stand in the middle of their bars, Y at its end.
    for (int i = 0; i < 3; ++i) {
        FPanels[i]->SetWert_SI(0);
        FBars[i]->FollowValue(0);
    }
    // Follows the loop because FollowValue(0) would otherwise move this bar away from its end
    // again.
    FBars[1]->setValue(24);
    FResetting = false;
    // Read from the panels after the bars are placed, so the session starts from what the panels
    // really hold, including any effect of the Y bar's move.
    for (int i = 0; i < 3; ++i) FSession->Prime(static_cast<TKoord>(i), FPanels[i]->GetWert_SI());
    QDialog::showEvent(e);
}

// QDialog brings OK, Escape and closing the window through here, so the session ends on each of
// these ways. Once it is gone, ValueChanged and ResetClick do nothing.
void TDrehMaskeForm::done(int r) {
    if (FSession) FSession->Close();
    FSession.reset();
    QDialog::done(r);
}

void TDrehMaskeForm::ValueChanged(TKoord axis) {
    if (FResetting || !FSession) return;
    // An error is shown here and does not travel on into Qt's event handling. The view is redrawn
    // even then.
    try {
        FSession->SetValue(axis, Panel(axis).GetWert_SI());
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
    Redraw();
}

void TDrehMaskeForm::ResetClick() {
    if (!FSession) return;
    // Set before the controls go back to zero, so that their change callbacks do not add turns on
    // top of the session's Reset. Unlike on showing, the Y bar follows zero here too.
    FResetting = true;
    FSession->Reset();
    for (int i = 0; i < 3; ++i) {
        FPanels[i]->SetWert_SI(0);
        FBars[i]->FollowValue(0);
    }
    FResetting = false;
    Redraw();
}

// ---- TFlipForm -------------------------------------------------------------------------------

TFlipForm::TFlipForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TFlipForm");
    setWindowTitle(U("Drehen/Spiegeln mehrerer Elemente"));
    auto* box = new QGroupBox(U("Bezogen auf die Ansicht"), this);
    auto* boxLayout = new QVBoxLayout(box);
    FChoices = new QButtonGroup(box);
    int id = 0;
    // The position in this list is the button id, which ExecuteFlipDialog casts to TFlipChoice;
    // "Um +90° drehen" is 2, for example. Reordering the texts without the enum would change what
    // they do.
    for (const char* item : {"An der waagrechten Achse spiegeln", "An der senkrechten Achse spiegeln",
                             "Um +90° drehen", "Um -90° drehen", "Um 180° drehen"}) {
        auto* b = new QRadioButton(U(item), box);
        b->setObjectName(QStringLiteral("RbFlip%1").arg(id));
        FChoices->addButton(b, id++);
        boxLayout->addWidget(b);
    }
    // The group is exclusive, so from here on one button is checked and Choice() does not return
    // -1. As the form is reused, a later opening starts with the last choice.
    FChoices->button(0)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("BBOk");
    buttons->button(QDialogButtonBox::Cancel)->setText(U("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(buttons);
}

int TFlipForm::Choice() const { return FChoices->checkedId(); }
// `choice` must be 0 to 4, the ids given in the constructor; the group has no button for other
// values.
void TFlipForm::SetChoice(int choice) { FChoices->button(choice)->setChecked(true); }

// ---- access ------------------------------------------------------------------------------------

TDrehMaskeForm& GetDrehMaskeForm(QWidget* owner) { return FormOnFirstUse<TDrehMaskeForm>(owner); }
TFlipForm& GetFlipForm(QWidget* owner) { return FormOnFirstUse<TFlipForm>(owner); }

bool ExecuteFlipDialog(QWidget* owner, TBlickRichtung plane, TMatrixx& matrix) {
    TFlipForm& f = GetFlipForm(owner);
    if (f.exec() != QDialog::Accepted) return false;
    // The pivot is read from the old matrix before the result overwrites it. On Cancel the matrix
    // stays untouched.
    matrix = FlipMatrix(plane, static_cast<TFlipChoice>(f.Choice()), matrix.Vref);
    return true;
}

}  // namespace korvex::shell::ui
