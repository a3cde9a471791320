/*
 * Adds the plant's Start and Stop buttons to a window's button row; a click only posts a message
 * to the main form's queue, and the connections end with `owner`, which is their context object.
 */
#include "couplings/ui/CouplingWindows.h"

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"

namespace korvex::couplings::ui {

void AddPlantButtons(QWidget* owner, QBoxLayout* row, QPushButton*& start, QPushButton*& stop) {
    start = RowButton(owner, row, QStringLiteral("Start"), "BStart");
    stop = RowButton(owner, row, QStringLiteral("Stop"), "BBStop");
    QObject::connect(start, &QPushButton::clicked, owner,
                     [] { platform::MainFormQueue().Post({msg::CmStartAnlage, 1, 0, {}}); });
    QObject::connect(stop, &QPushButton::clicked, owner,
                     [] { platform::MainFormQueue().Post({msg::CmStopAnlage, 0, 0, {}}); });
}

}  // namespace korvex::couplings::ui
