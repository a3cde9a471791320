/*
 * Builds the contact table from plain child widgets at computed pixel positions and keeps them in
 * step with the model it inherits. The constructor creates all labels and boxes once; afterwards
 * Show() only changes their text, visibility, check marks and enabled state. A user's toggle goes
 * to UserSetBox or UserSetAbsolut, while Show() blocks the signals of the boxes it sets, so a
 * refresh is not taken for a user's change.
 */
#include "controls/ui/KontaktePanelWidget.h"

#include <QSignalBlocker>

#include "controls/ui/ControlsKorvex.h"

using korvex::ui::Qs;

namespace {
// Input i sits at y = 28 + 20 * i and position p at x = 220 + 18 * p, so input 3, position 2 lands
// at (256, 88).
constexpr int kRowTop = 28, kRowStep = 20, kBoxLeft = 220, kColStep = 18;
}

TPanelKontakte::TPanelKontakte(QWidget* parent) : QWidget(parent) {
    CbAbsolut = new QCheckBox(QStringLiteral("Absolut"), this);
    CbAbsolut->move(10, 0);
    QObject::connect(CbAbsolut, &QCheckBox::toggled, this, [this](bool v) { UserSetAbsolut(v); });
    LLinksUntenLabel = new QLabel(this);
    LLinksUntenLabel->setGeometry(240, 0, 64, 13);
    LRechtsObenLabel = new QLabel(this);
    LRechtsObenLabel->setGeometry(470, 0, 64, 13);
    for (int32_t i = 0; i < MaxEing; ++i) {
        const int top = kRowTop + kRowStep * i;
        auto* sym = new QLabel(this);
        sym->setGeometry(4, top, 200, 16);
        // Both labels of an input occupy the same rectangle; Show() sets the visibility of each
        // from EingShown and AbsShown.
        auto* abs = new QLabel(this);
        abs->setGeometry(4, top, 200, 16);
        LabelEingW[static_cast<size_t>(i)] = sym;
        LabelAbsW[static_cast<size_t>(i)] = abs;
        // Positions count from 1 in the model's calls and in the captions, but from 0 in the
        // arrays, hence p - 1 when storing.
        for (int32_t p = 1; p <= MaxStell; ++p) {
            auto* b = new QCheckBox(this);
            b->move(kBoxLeft + kColStep * p, top);
            b->setAccessibleName(QStringLiteral("Kontakt %1/%2").arg(i).arg(p));
            QObject::connect(b, &QCheckBox::toggled, this, [this, i, p](bool v) { UserSetBox(i, p, v); });
            CbArr[static_cast<size_t>(i)][static_cast<size_t>(p - 1)] = b;
        }
    }
    for (int32_t p = 1; p <= MaxStell; ++p) {
        auto* l = new QLabel(QString::number(p), this);
        l->setGeometry(kBoxLeft + 2 + kColStep * p, 13, 18, 13);
        LabelStell[static_cast<size_t>(p - 1)] = l;
    }
    setMinimumSize(kBoxLeft + kColStep * (MaxStell + 1) + 10, kRowTop + kRowStep * MaxEing + 4);
    Show();
}

// Takes the input from 0 and the position from 1: Box(0, 1) is CbArr[0][0], while Box(0, 0) gives
// null.
QCheckBox* TPanelKontakte::Box(int32_t input, int32_t position) const {
    if (input < 0 || input >= MaxEing || position < 1 || position > MaxStell) return nullptr;
    return CbArr[static_cast<size_t>(input)][static_cast<size_t>(position - 1)];
}

void TPanelKontakte::Show() {
    {
        QSignalBlocker block(CbAbsolut);
        CbAbsolut->setChecked(Absolut());
    }
    CbAbsolut->setEnabled(Enabled());
    LLinksUntenLabel->setText(Qs(LLinksUnten));
    LRechtsObenLabel->setText(Qs(LRechtsOben));
    for (int32_t i = 0; i < MaxEing; ++i) {
        auto* sym = LabelEingW[static_cast<size_t>(i)];
        auto* abs = LabelAbsW[static_cast<size_t>(i)];
        sym->setText(Qs(LabelEing(i)));
        abs->setText(Qs(LabelAbs(i)));
        sym->setVisible(EingShown(i));
        abs->setVisible(AbsShown(i));
        for (int32_t p = 1; p <= MaxStell; ++p) {
            QCheckBox* b = Box(i, p);
            // Each blocker lives for one pass of the loop, so the box reports user clicks again as
            // soon as its state is set.
            QSignalBlocker block(b);
            b->setChecked(BoxChecked(i, p));
            b->setVisible(BoxShown(i, p));
            b->setEnabled(Enabled());
        }
    }
    for (int32_t p = 1; p <= MaxStell; ++p) LabelStell[static_cast<size_t>(p - 1)]->setVisible(StellShown(p));
}
