/*
 * Shows one row per coupling channel and passes what the user does there to the channel functions.
 * Choosing a type changes nothing yet: Edit hands it to EditChannel, and only the choice "---"
 * acts at once by removing the channel. The rows are filled from the channel list when the dialog
 * is shown, and their name and state again each time the window becomes active. SelectChannelType
 * and the user move the same chooser, so FSelecting marks the changes made by the program. OK
 * stores the channels.
 */
#include "couplings/ui/ChannelsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "couplings/ui/CouplingWindows.h"

namespace korvex::couplings::ui {

namespace {
QString Qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TExternSchnittstellen_Form::TExternSchnittstellen_Form(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ExternSchnittstellen_Form"));
    setWindowTitle(QStringLiteral("Schnittstellen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    top->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Schnittstellentyp"), this), 0, 1);
    for (int i = 0; i < ChannelCount; ++i) {
        const QString n = QString::number(i);
        // References into the member arrays: the assignments below fill the slots of channel i,
        // which the other methods use by the same index.
        auto& label = LSchnittellenName[static_cast<size_t>(i)];
        auto& combo = Combo[static_cast<size_t>(i)];
        auto& edit = BEditSchnittstelle[static_cast<size_t>(i)];
        auto& box = CbAktivSchnittstelle[static_cast<size_t>(i)];
        label = new QLabel(QStringLiteral("unbenannt"), this);
        label->setObjectName(QStringLiteral("LSchnittellenName") + n);
        label->setMinimumWidth(160);
        combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("Combo") + n);
        combo->setMaxVisibleItems(12);
        // "---", then every type in the chooser's order; a type this program cannot make
        // yet is shown but cannot be chosen.
        combo->addItem(QStringLiteral("---"));
        // A combo box has a QStandardItemModel by default, and only through it can a single entry
        // be disabled. The entry just added is count() - 1: with "---" at 0, the first type stands
        // at 1.
        auto* model = qobject_cast<QStandardItemModel*>(combo->model());
        for (const std::string& t : CouplingTypeNames()) {
            combo->addItem(Qs(t));
            if (!CouplingTypeRegistered(t) && model) model->item(combo->count() - 1)->setEnabled(false);
        }
        edit = new QPushButton(QStringLiteral("Edit"), this);
        edit->setObjectName(QStringLiteral("BEditSchnittstelle") + n);
        edit->setAutoDefault(false);
        box = new QCheckBox(QStringLiteral("Aktiv"), this);
        box->setObjectName(QStringLiteral("CbAktivSchnittstelle") + n);
        // Grid row 0 holds the headings, so channel 0 stands in row 1.
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(combo, i + 1, 1);
        grid->addWidget(edit, i + 1, 2);
        grid->addWidget(box, i + 1, 3);
        // The flag is tested when the signal arrives, so a selection made by SelectChannelType
        // does not pass for a choice by the user.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, i] {
            if (!FSelecting) ComboChanged(i);
        });
        connect(edit, &QPushButton::clicked, this, [this, i] { EditClick(i); });
        // clicked comes only from the user and switches the coupling. toggled also comes from
        // setChecked, so AktivChanged follows every change of the box, whoever made it.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { AktivClick(i, checked); });
        connect(box, &QCheckBox::toggled, this, [this, i] { AktivChanged(i); });
    }
    auto* row = new QHBoxLayout();
    auto button = [this, row](const QString& caption, const char* name) { return RowButton(this, row, caption, name); };
    AddPlantButtons(this, row, BStart, BBStop);
    row->addStretch();
    BBOk = button(QStringLiteral("  OK"), "BBOk");
    BCancel = button(QStringLiteral("Abbrechen"), "BCancel");
    BHelp = button(QStringLiteral("  &Hilfe"), "BHelp");
    top->addLayout(row);
    connect(BBOk, &QPushButton::clicked, this, [this] { BBOkClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    move(QCursor::pos() + QPoint(10, 10));
}

// Index 0 is "---" and -1 is no selection; both give an empty name.
std::string TExternSchnittstellen_Form::ChosenType(int index) const {
    const QComboBox* c = Combo[static_cast<size_t>(index)];
    return c->currentIndex() <= 0 ? std::string() : c->currentText().toStdString();
}

void TExternSchnittstellen_Form::SelectChannelType(int index) {
    auto* c = SchnittstellenList().GetIntf(index);
    // Without a coupling the chooser keeps what it shows, including a type picked but not yet
    // edited.
    if (c == nullptr) return;
    // setCurrentText emits currentIndexChanged before it returns, so the flag has to enclose the
    // call.
    FSelecting = true;
    Combo[static_cast<size_t>(index)]->setCurrentText(Qs(c->TypName()));
    FSelecting = false;
}

// Shows the text and the state that ChannelStateText gives. A changed box also runs AktivChanged,
// which locks or frees the row's chooser.
void TExternSchnittstellen_Form::ShowChannelState(int index) {
    bool aktiv = false;
    const std::string text = ChannelStateText(index, aktiv);
    LSchnittellenName[static_cast<size_t>(index)]->setText(Qs(text));
    CbAktivSchnittstelle[static_cast<size_t>(index)]->setChecked(aktiv);
}

void TExternSchnittstellen_Form::showEvent(QShowEvent* event) {
    for (int i = 0; i < ChannelCount; ++i) {
        SelectChannelType(i);
        auto* c = SchnittstellenList().GetIntf(i);
        // A coupling that is switched on its own page cannot be switched here; a channel without a
        // coupling keeps its box enabled.
        CbAktivSchnittstelle[static_cast<size_t>(i)]->setEnabled(!(c && c->SwitchedOnOwnPage()));
        ShowChannelState(i);
    }
    QDialog::showEvent(event);
}

bool TExternSchnittstellen_Form::event(QEvent* e) {
    // The state may have changed while another window was in use. The type chooser is left alone,
    // so a choice not yet edited survives.
    if (e->type() == QEvent::WindowActivate)
        for (int i = 0; i < ChannelCount; ++i) ShowChannelState(i);
    return QDialog::event(e);
}

void TExternSchnittstellen_Form::ComboChanged(int index) {
    // A real type waits for Edit, which creates or replaces the coupling. Only "---" goes on, and
    // the row is redrawn only if the channel was in fact removed.
    if (!ChosenType(index).empty()) return;
    if (RemoveChannel(index)) ShowChannelState(index);
}

void TExternSchnittstellen_Form::EditClick(int index) {
    if (!EditChannel(index, ChosenType(index))) {
        // A declined replacement: the chooser shows the kept coupling's type again.
        SelectChannelType(index);
        return;
    }
    if (auto* c = SchnittstellenList().GetIntf(index)) LSchnittellenName[static_cast<size_t>(index)]->setText(Qs(c->EdName));
    // Closes the dialog without going through BBOkClick, so StoreChannels is not called from here.
    done(QDialog::Rejected);
}

// The click has already flipped the box when this runs. If switching on fails and SwitchChannel
// returns false, setChecked(false) flips it back. That emits toggled but not clicked, so the
// coupling is not switched a second time.
void TExternSchnittstellen_Form::AktivClick(int index, bool checked) {
    // Errors of the switching are the coupling's to tell; the box shows what came of it.
    CbAktivSchnittstelle[static_cast<size_t>(index)]->setChecked(SwitchChannel(index, checked));
}

void TExternSchnittstellen_Form::AktivChanged(int index) {
    // The type cannot be changed while the channel is active. The message then tells the main form
    // that a state has changed.
    Combo[static_cast<size_t>(index)]->setEnabled(!CbAktivSchnittstelle[static_cast<size_t>(index)]->isChecked());
    platform::MainFormQueue().Post({msg::SchnittstellenStatusAenderung, 0, 0, {}});
}

void TExternSchnittstellen_Form::BBOkClick() {
    StoreChannels();
    accept();
}

void ShowChannelsDialog(QWidget* owner) {
    // exec returns only when the dialog is closed, so it can live on the stack, and each call
    // starts with fresh rows.
    TExternSchnittstellen_Form form(owner);
    form.exec();
}

}  // namespace korvex::couplings::ui
