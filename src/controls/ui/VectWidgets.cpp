/*
 * Shows three-coordinate vectors as rows of unit edits over their models. MakeEdits builds a row
 * and TakeOver refreshes it, both for the single panel and for the from/to pair. The panels
 * install themselves as event filters on their children, which is how a click on the unit label,
 * the row-changing keys and a loss of focus reach them. Show copies the models' state into the
 * widgets.
 */
#include "controls/ui/VectWidgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

#include "core/Units.h"

using namespace korvex::controls;
using korvex::ui::Qs;

namespace {

// Three coordinate edits at the panel's fixed places; leaving one applies its text.
std::array<TPanelUnitEdit*, 3> MakeEdits(ComVectPanelModel& model, QWidget* parent, int top, QObject* filter) {
    std::array<TPanelUnitEdit*, 3> edits{};
    const char* names[] = {"FEdX", "FEdY", "FEdZ"};
    for (TKoord k : kKoords) {
        const auto i = static_cast<size_t>(k);
        auto* e = new TPanelUnitEdit(model.Edit(k), parent);
        e->setObjectName(QString::fromLatin1(names[i]));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The coordinate's number sets the column: 0, 1 and 2 start at 80, 145 and 210, each 64
        // wide with a gap of 1.
        e->setGeometry(80 + 65 * static_cast<int>(i), top, 64, 21);
        e->installEventFilter(filter);
        edits[i] = e;
    }
    return edits;
}

void TakeOver(const std::array<TPanelUnitEdit*, 3>& edits, const ComVectPanelModel& model) {
    for (TKoord k : kKoords) {
        TPanelUnitEdit* e = edits[static_cast<size_t>(k)];
        // The arrays start out filled with nulls, so a row not built yet is skipped.
        if (e == nullptr) continue;
        e->TakeOver();
        e->setReadOnly(model.Edit(k).Locked);
    }
}

}  // namespace

namespace korvex::ui {

template <class Model>
VectPanelWidget<Model>::VectPanelWidget(QWidget* parent, TVectPanelKind kind) : Model(kind), QFrame(parent) {
    setObjectName(QStringLiteral("ComVectPanel"));
    resize(306, 25);
    UseFormFont(this);
    FCaption = new QLabel(this);
    FCaption->setGeometry(5, 5, 74, 15);
    FEdits = MakeEdits(*this, this, 2, this);
    FUnits = new QLabel(this);
    FUnits->setObjectName(QStringLiteral("FUnits"));
    FUnits->setAlignment(Qt::AlignCenter);
    // Starts 4 pixels after the third edit, at 278, and is 23 wide, which leaves 5 at the right
    // border of 306.
    FUnits->setGeometry(210 + 64 + 4, 5, 306 - (210 + 64 + 4) - 5, 15);
    FUnits->installEventFilter(this);
    Show();
}

template <class Model>
bool VectPanelWidget<Model>::eventFilter(QObject* watched, QEvent* event) {
    // A QLabel has no clicked signal, so the press is caught here. The event is still passed on to
    // the label.
    if (watched == FUnits && event->type() == QEvent::MouseButtonPress) this->UnitLabelClick();
    return QFrame::eventFilter(watched, event);
}

template <class Model>
void VectPanelWidget<Model>::Show() {
    if (FDying) return;
    // The name "ComVectPanel" counts as no caption and leaves the label blank.
    FCaption->setText(Qs(this->PanelName() == "ComVectPanel" ? std::string() : this->PanelName()));
    FUnits->setText(Qs(this->UnitCaption()));
    TakeOver(FEdits, *this);
    setEnabled(this->Enabled());
}

template class VectPanelWidget<ComVectPanelModel>;
template class VectPanelWidget<FeatureVectPanelModel>;
template class VectPanelWidget<FeaSubVectPanelModel>;

}  // namespace korvex::ui

TVectVonNachPanel::TVectVonNachPanel(QWidget* parent) : QFrame(parent) {
    resize(306, 55);
    korvex::ui::UseFormFont(this);
    FVon = MakeEdits(Von(), this, 2, this);
    FNach = MakeEdits(Nach(), this, 32, this);
    auto* von = new QLabel(QStringLiteral("Von"), this);
    von->setGeometry(5, 5, 70, 15);
    auto* nach = new QLabel(QStringLiteral("Nach"), this);
    nach->setGeometry(5, 35, 70, 15);
    FUnits = new QLabel(this);
    FUnits->setGeometry(278, 5, 23, 15);
    // Hands over the address of the shared display unit, the same variable Show reads for the unit
    // label, so it must outlive this panel.
    Von().SetGlobalVar(&VectDisplayUnit());
    Show();
}

bool TVectVonNachPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (TKoord k : kKoords) {
            const auto i = static_cast<size_t>(k);
            // Page Down leads from the upper row to the same coordinate below, and Page Up leads
            // back. Returning true keeps the key from the edit; the move of the focus makes the
            // edit left behind apply its text.
            if (watched == FVon[i] && key == Qt::Key_PageDown) {
                FNach[i]->setFocus();
                return true;
            }
            if (watched == FNach[i] && key == Qt::Key_PageUp) {
                FVon[i]->setFocus();
                return true;
            }
        }
    }
    // After the edit applied its text.
    if (event->type() == QEvent::FocusOut) QTimer::singleShot(0, this, [this] { Show(); });
    return QFrame::eventFilter(watched, event);
}

void TVectVonNachPanel::Show() {
    if (FDying) return;
    FUnits->setText(Qs(UnitText(VectDisplayUnit())));
    TakeOver(FVon, Von());
    TakeOver(FNach, Nach());
}
