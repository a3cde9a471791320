// Entry of the Korvex program: the main window when there is a display, else the same
// program headless (as on a build server or over ssh).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef KORVEX_WITH_GUI
#include "app/GuiRun.h"
#endif
#include "app/HeadlessRun.h"

#ifdef KORVEX_WITH_GUI
namespace {

// No X11 or Wayland display, or Qt told to draw off screen: nobody could see a window.
bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform).rfind("offscreen", 0) == 0) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
#ifdef KORVEX_WITH_GUI
    if (HasDisplay()) return korvex::app::RunGui(argc, argv, args);
#endif
    // KORVEX_HEADLESS_SECONDS bounds a headless run in virtual seconds (scripts, smoke tests).
    std::string error;
    const auto seconds = korvex::app::ParseHeadlessSeconds(std::getenv("KORVEX_HEADLESS_SECONDS"), error);
    if (!seconds) {
        std::fprintf(stderr, "Korvex (headless): %s\n", error.c_str());
        return 2;
    }
    return korvex::app::RunHeadless(args, *seconds);
}
