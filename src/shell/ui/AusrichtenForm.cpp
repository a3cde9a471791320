/*
 * Offers one radio group per axis and hands the two chosen positions to AlignSelection when OK is
 * pressed. The ids of the buttons are the link: they count from 0 in list order and are cast
 * straight to TAlignH and TAlignV. The dialog is kept and reused, and showEvent sets both groups
 * back to 0 each time.
 */
#include "shell/ui/AusrichtenForm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/MessageBoxes.h"
#include "shell/Ausrichten.h"
#include "shell/ui/GuardedCommand.h"

namespace korvex::shell {

namespace {

// Passes the button group back through `group`; the box owns it. `items` must not be empty,
// because button 0 is checked without a test. Reordering the captions changes which alignment an
// id selects.
QGroupBox* RadioGroup(const char* caption, std::initializer_list<const char*> items, QButtonGroup*& group,
                      QWidget* parent) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    int id = 0;
    for (const char* item : items) {
        auto* b = new QRadioButton(QString::fromUtf8(item), box);
        group->addButton(b, id++);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

}  // namespace

TAusrichtenForm::TAusrichtenForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TAusrichtenForm");
    setWindowTitle(QString::fromUtf8("Ausrichten "));
    auto* groups = new QHBoxLayout;
    QGroupBox* h = RadioGroup("Horizontal",
                              {"Kein Änderung", "Linke Seite", "Zentriert", "RechteSeite", "Gleicher Abstand"},
                              FRgHorizontal, this);
    h->setObjectName("RgHorizontal");
    QGroupBox* v = RadioGroup("Vertikal",
                              {"Kein Änderung", "Obere Kante", "Zentriert", "Untere Kante", "Gleicher Abstand"},
                              FRgVertikal, this);
    v->setObjectName("RgVertikal");
    groups->addWidget(h);
    groups->addWidget(v);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("BBOk");
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { BBOkClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

int TAusrichtenForm::Horizontal() const { return FRgHorizontal->checkedId(); }
int TAusrichtenForm::Vertikal() const { return FRgVertikal->checkedId(); }

// Both arguments must be from 0 to 4: for an unknown id button() returns null, which is
// dereferenced here.
void TAusrichtenForm::SetChoice(int horizontal, int vertikal) {
    FRgHorizontal->button(horizontal)->setChecked(true);
    FRgVertikal->button(vertikal)->setChecked(true);
}

// A choice set before the dialog is shown is overwritten here, so SetChoice has an effect only on
// the visible dialog.
void TAusrichtenForm::showEvent(QShowEvent* e) {
    SetChoice(0, 0);
    QDialog::showEvent(e);
}

// "Zentriert" beside an untouched vertical group passes 2 and 0. If the alignment throws, its text
// is shown and the dialog closes all the same.
void TAusrichtenForm::BBOkClick() {
    try {
        AlignSelection(static_cast<TAlignH>(Horizontal()), static_cast<TAlignV>(Vertikal()));
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
    accept();
}

TAusrichtenForm& GetAusrichtenForm(QWidget* owner) { return ui::FormOnFirstUse<TAusrichtenForm>(owner); }

}  // namespace korvex::shell
