#pragma once
// The labels' font dialog: the platform's font chooser over a label's font record.
#include <QFont>

#include "elements/signal/DisplayKinds.h"

class QWidget;

namespace korvex::ui {

QFont FontOf(const korvex::TFontRec& f);
// The chosen font in the record; what the chooser has no say in (character set, colour,
// orientation, pitch) stays as in `base`.
korvex::TFontRec FontRecOf(const QFont& font, const korvex::TFontRec& base);

// Labels open the font dialog over the main form (modal).
void InstallFontDialog(QWidget* parent);

}  // namespace korvex::ui
