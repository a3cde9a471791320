// Captions of number and value panels that the edit beside them cuts off, for the window
// tests of declared forms.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

#include "controls/ui/UnitPanels.h"

namespace korvex::test {

// Each cut caption as "object name: caption".
inline std::vector<std::string> CutCaptions(QWidget& window) {
    std::vector<std::string> cut;
    auto check = [&](const QFrame& panel, const QLabel* l) {
        if (l && !l->text().isEmpty() && l->width() < l->fontMetrics().horizontalAdvance(l->text()))
            cut.push_back(panel.objectName().toStdString() + ": " + l->text().toStdString());
    };
    for (QFrame* f : window.findChildren<QFrame*>()) {
        if (auto* n = dynamic_cast<korvex::ui::SkalarPanelWidget<korvex::controls::NumPanelModel>*>(f))
            check(*f, n->CaptionLabel());
        else if (auto* c = dynamic_cast<korvex::ui::SkalarPanelWidget<korvex::controls::ComPanelModel>*>(f))
            check(*f, c->CaptionLabel());
    }
    return cut;
}

}  // namespace korvex::test
