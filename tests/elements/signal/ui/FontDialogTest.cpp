// The labels' font dialog on the off-screen platform: it opens with the label's font and
// hands back the chosen one, keeping what the chooser has no say in; cancelled it hands
// back nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTimer>

#include "elements/signal/ElDisplays.h"
#include "elements/signal/ui/FontDialog.h"
#include "support/QtApp.h"

namespace {

// Runs `act` on the font dialog once it is open.
void OnDialog(std::function<void(QFontDialog&)> act) {
    // The dialog call blocks in its own event loop, so the action has to be queued before the
    // call; the timer fires inside that loop.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        // Until the font dialog is the active modal window the cast gives null and the next tick,
        // 10 ms later, tries again.
        if (auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            // Deleting the timer at once would destroy it, and this running lambda with it, in the
            // middle of its own signal.
            timer->deleteLater();
            act(*d);
        }
    });
    timer->start(10);
}

struct FontDialogTest : ::testing::Test {
    void SetUp() override {
        korvex::test::TestApplication();
        korvex::ui::InstallFontDialog(nullptr);
    }
    void TearDown() override { TElSchrift::FontDialog = {}; }
};

TEST_F(FontDialogTest, TheChosenFontIsTakenAndTheRestOfTheRecordKept) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    korvex::TFontRec label;
    label.Name = families.first().toStdString();
    label.Size = 12;
    label.Style = 2;  // italic
    label.Color = 0x0000FF;
    label.CharSet = 0;
    // Filled by reference while the dialog is open, and read after the call has returned.
    QFont seen;
    OnDialog([&](QFontDialog& d) {
        seen = d.currentFont();
        QFont f = d.currentFont();
        f.setPointSize(14);
        d.setCurrentFont(f);
        d.accept();
    });
    const auto chosen = TElSchrift::FontDialog(label);
    EXPECT_EQ(seen.pointSize(), 12);
    EXPECT_TRUE(seen.italic());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Size, 14);
    EXPECT_EQ(chosen->Style, seen.italic() ? 2 : 0) << "the style the dialog shows";
    // 14 points at 96 dots per inch are 14 * 96 / 72 = 18.67, rounded to 19 and stored as
    // negative.
    EXPECT_EQ(chosen->Height, -19);
    EXPECT_EQ(chosen->Color, 0x0000FFu);
    EXPECT_EQ(chosen->CharSet, 0);
    EXPECT_FALSE(chosen->Name.empty());
}

TEST_F(FontDialogTest, ACancelledDialogHandsBackNothing) {
    OnDialog([](QFontDialog& d) { d.reject(); });
    EXPECT_FALSE(TElSchrift::FontDialog(korvex::TFontRec{}));
}

TEST_F(FontDialogTest, EveryStyleBitSurvivesTheWayThroughTheFont) {
    // The values 0 to 15 cover every combination of the four style bits, for example 2 for italic
    // alone.
    for (uint8_t style = 0; style < 16; ++style) {
        korvex::TFontRec f;
        f.Style = style;
        f.Size = 10;
        const korvex::TFontRec back = korvex::ui::FontRecOf(korvex::ui::FontOf(f), f);
        EXPECT_EQ(back.Style, style);
        EXPECT_EQ(back.Size, 10);
    }
}

}  // namespace
