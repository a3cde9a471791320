/*
 * Creates the labels of the main window's two status bars and gives access to them by bar and
 * field number. Texts go straight into the labels, while the plant's state and the coupling
 * channels are drawn as small pictures in the first bar. The number of the picture last shown is
 * remembered for each, so repeated calls with an unchanged state draw nothing.
 */
#include "shell/ui/MainStatusBar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>

#include "signals/Channels.h"

namespace korvex::shell::ui {

namespace {

// The plant's state: green running, red stopped, yellow halted at a breakpoint.
QPixmap StatusPixmap(int32_t image) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Any number other than 0 and 2 counts as stopped.
    p.setBrush(image == 0 ? QColor(0, 170, 0) : image == 2 ? QColor(230, 190, 0) : QColor(200, 0, 0));
    p.setPen(Qt::black);
    p.drawEllipse(1, 1, 12, 12);
    return pm;
}

// The coupling channels: four small lamps, lit for the active ones (image = the bit set).
QPixmap CouplingPixmap(int32_t image) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x50, 0x50, 0x50));
    for (int n = 0; n < ChannelCount; ++n) {
        p.setBrush((image >> n) & 1 ? QColor(0, 200, 0) : QColor(0xC8, 0xC8, 0xC8));
        // Lamps fill two columns row by row: channel 0 at (0, 0), 1 at (8, 0), 2 at (0, 8), 3 at
        // (8, 8). An image of 5 has bits 0 and 2 set and lights the left column.
        p.drawRect((n % 2) * 8, (n / 2) * 8, 6, 6);
    }
    return pm;
}

}  // namespace

TMainStatusBars::TMainStatusBars(QMainWindow* window) : QObject(window) {
    const std::array<const char*, 7> initial = {"Steht", "00:00:00,000", "-------", "Verbindung", "", "", ""};
    const QFontMetrics fm(window->font());
    // The time and number fields are measured in the window's font, so their widths follow it.
    const std::array<int, 7> widths = {35, fm.horizontalAdvance(QStringLiteral("00:00:00.000")) + 7,
                                       fm.horizontalAdvance(QStringLiteral("100.000")) + 7, 20, 400, 480, 50};
    for (size_t i = 0; i < FFields.size(); ++i) {
        FFields[i] = new QLabel(QString::fromUtf8(initial[i]), window);
        FFields[i]->setObjectName(QStringLiteral("HauptStatusBarField%1").arg(i));
        FFields[i]->setMinimumWidth(widths[i]);
        FFields[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Only the last field stretches and takes the width left over.
        window->statusBar()->addWidget(FFields[i], i == 6 ? 1 : 0);
    }
    window->statusBar()->setObjectName(QStringLiteral("HauptStatusBar"));
    FFields[0]->setAlignment(Qt::AlignCenter);
    FFields[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FFields[3]->setAlignment(Qt::AlignCenter);
    // The second bar, above the main one.
    FSecond = new QWidget(window);
    FSecond->setObjectName(QStringLiteral("HauptStatusBar2"));
    auto* l2 = new QHBoxLayout(FSecond);
    l2->setContentsMargins(2, 1, 2, 1);
    const std::array<int, 2> widths2 = {172, 50};
    for (size_t i = 0; i < FFields2.size(); ++i) {
        FFields2[i] = new QLabel(FSecond);
        FFields2[i]->setMinimumWidth(widths2[i]);
        FFields2[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l2->addWidget(FFields2[i]);
    }
    l2->addStretch(1);
    // Both calls write into the labels, so they come after the loops. A pixmap replaces a QLabel's
    // text.
    SetStatusImage(1);
    RefreshCouplingImage();
}

// Bars count from 1, fields from 0; other numbers are ignored. Text set on field 0 or 3 of bar 1
// takes the place of the picture there.
void TMainStatusBars::SetText(int32_t bar, int32_t field, const QString& text) {
    if (bar == 1 && field >= 0 && field < 7)
        FFields[static_cast<size_t>(field)]->setText(text);
    else if (bar == 2 && field >= 0 && field < 2)
        FFields2[static_cast<size_t>(field)]->setText(text);
}

// A field that shows a picture gives an empty text, as does an unknown bar or field.
QString TMainStatusBars::Text(int32_t bar, int32_t field) const {
    if (bar == 1 && field >= 0 && field < 7) return FFields[static_cast<size_t>(field)]->text();
    if (bar == 2 && field >= 0 && field < 2) return FFields2[static_cast<size_t>(field)]->text();
    return {};
}

void TMainStatusBars::SetStatusImage(int32_t image) {
    if (image == FStatusImage) return;
    FStatusImage = image;
    FFields[0]->setPixmap(StatusPixmap(image));
    FFields[0]->setToolTip(image == 0 ? QStringLiteral("Läuft") : image == 2 ? QStringLiteral("Haltepunkt") : QStringLiteral("Steht"));
}

void TMainStatusBars::RefreshCouplingImage() {
    // Keeps the four lowest channel bits: a mask of 0x15 becomes 5. A change in higher bits alone
    // therefore causes no redraw.
    const int32_t image = ActiveChannelsMask() & 0x0F;
    if (image == FCouplingImage) return;
    FCouplingImage = image;
    FFields[3]->setPixmap(CouplingPixmap(image));
}

}  // namespace korvex::shell::ui
