#pragma once
// "Warnung": a pipe end lies in no tank or flange at the start, or a sensor finds no pipe or
// container. The user cancels the start
// (2), accepts the open end (121) or lets the element move its end onto the nearest tank or
// flange (122); "Hilfe" opens the help of the message.

#include <QDialog>

#include "elements/process/RohrSchiebeReg.h"

class QLabel;
class TElStatik;

namespace korvex::fluid::ui {

class TRohrWarnForm : public QDialog {
public:
    TRohrWarnForm(TElStatik& element, int32_t helpContext, QWidget* parent, const TRohrWarnText& text = {});
    QLabel* LWarnung;
    QLabel* LElement;
};

// The dialog as the registers' start asks it (installed by the fluid windows).
int32_t ShowRohrWarnForm(TElStatik& element, int32_t helpContext, QWidget* parent, const TRohrWarnText& text = {});

}  // namespace korvex::fluid::ui
