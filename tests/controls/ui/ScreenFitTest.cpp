// Windows open inside the screen's available area: the keeper moves and cuts a window whose
// frame would stick out of it when the window is shown, and leaves pop-ups and windows
// that fit alone.
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>

#include "ControlsUiFixture.h"
#include "controls/ui/ScreenFit.h"

using namespace controls_ui_test;

namespace {

using ScreenFit = WidgetTest;

TEST_F(ScreenFit, FramesMoveAndShrinkIntoTheArea) {
    const QRect area(0, 30, 1000, 700);  // a panel of 30 pixels above
    struct Case {
        QRect frame, fitted;
        const char* what;
    };
    const Case cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}, "inside: unchanged"},
        {{100, 0, 400, 300}, {100, 30, 400, 300}, "title bar under the panel: moved down"},
        {{-50, -80, 400, 300}, {0, 30, 400, 300}, "above and left of the screen"},
        {{800, 600, 400, 300}, {600, 430, 400, 300}, "beyond the bottom right"},
        {{0, 0, 1000, 730}, {0, 30, 1000, 700}, "as large as the screen: cut to the area"},
        {{-10, 50, 3000, 200}, {0, 50, 1000, 200}, "wider than the area"},
    };
    for (const Case& c : cases) EXPECT_EQ(korvex::ui::FitFrameInto(c.frame, area), c.fitted) << c.what;
}

TEST_F(ScreenFit, TheKeeperPlacesShownWindowsInsideTheScreen) {
    korvex::ui::TScreenKeeper keeper;
    const QRect area = korvex::ui::AvailableAreaOf(nullptr);
    ASSERT_FALSE(area.isEmpty());
    struct Case {
        QRect stored;
        const char* what;
    };
    const Case cases[] = {
        {{area.left() + 20, area.top() - 40, 300, 200}, "title bar above the screen"},
        {{area.right() - 100, area.bottom() - 50, 300, 200}, "mostly beyond the bottom right"},
        {{area.left(), area.top(), area.width() + 200, area.height() + 100}, "larger than the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMainWindow w;
        w.move(c.stored.topLeft());
        w.resize(c.stored.size());
        w.show();
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
        QDialog d(&w);
        d.resize(200, 100);
        d.move(area.left() - 150, area.top() - 60);
        d.show();
        EXPECT_TRUE(area.contains(d.frameGeometry())) << "its dialogs too";
    }
    // A window that fits stays where it was put; a menu places itself.
    QMainWindow fits;
    fits.move(area.left() + 10, area.top() + 10);
    fits.resize(200, 150);
    fits.show();
    EXPECT_EQ(fits.pos(), QPoint(area.left() + 10, area.top() + 10));
    QMenu menu;
    menu.addAction(QStringLiteral("Eintrag"));
    menu.popup(QPoint(area.left() - 5, area.top() - 5));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

}  // namespace
