#pragma once
// A macro body run as the macro window runs it, the main thread serving Qt's loop meanwhile.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "macros/MakroRun.h"

namespace shell_test {

inline korvex::macros::TMakroOutcome RunMacroServingQt(const std::vector<std::string>& body) {
    std::vector<std::string> lines{"MAKROPRG"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("MAKROPRG_END");
    korvex::macros::TMakroRunOptions o;
    o.StartDelay = std::chrono::milliseconds(0);
    o.Bound = std::chrono::seconds(60);
    o.Serve = [](std::chrono::milliseconds ms) {
        QApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(std::max<int64_t>(ms.count(), 1)));
    };
    return korvex::macros::RunMakro(lines, o);
}

}  // namespace shell_test
