// Entry of the Korvex program: the main window when there is a display, else the same
// program headless (as on a build server or over ssh).
#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#ifdef KORVEX_WITH_GUI
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/GuiRun.h"
#include "couplings/net/QtTransports.h"
#include "shell/ui/QtMainLoop.h"
#include "views/ui/QtCanvas2D.h"
#endif
#include "app/HeadlessRun.h"
#include "core/platform/HugePageHeap.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Process.h"
#include "shell/DesktopIntegration.h"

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

// The couplings' sockets need Qt's event loop also without a display: the headless loops
// wait in it.
void WaitQtEvents(std::chrono::milliseconds bound) {
    QEventLoop loop;
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs a headless loop with Qt's event loop and transports installed.
int WithQtLoop(int argc, char** argv, const std::function<int()>& run) {
    QCoreApplication app(argc, argv);
    korvex::couplings::net::InstallQtTransports();
    korvex::shell::ui::InstallQtMainLoop();
    // Background pictures in PNG and JPEG are read by Qt's image readers.
    korvex::views::ui::InstallQtPictures();
    const int rc = run();
    korvex::shell::ui::UninstallQtMainLoop();
    return rc;
}

}  // namespace
#endif

namespace {

// "korvex --install-desktop": the plant file type for the user's desktop (no root needed).
int InstallDesktop() {
    try {
        const auto r = korvex::shell::InstallDesktopIntegration(korvex::platform::ProgramFile(),
                                                                korvex::shell::XdgDataHome());
        std::printf("Korvex: %s\nKorvex: %s\n", r.DesktopFile.c_str(), r.MimeFile.c_str());
        for (const auto& note : r.Notes) std::printf("Korvex: %s\n", note.c_str());
        return 0;
    } catch (const korvex::platform::PlatformError& e) {
        std::fprintf(stderr, "Korvex: %s\n", e.what());
        return 1;
    }
}

// "korvex --help": what the command line takes (never read as a project folder).
int PrintUsage() {
    std::printf(
        "usage: korvex [-i] [-n] [project folder or a file in it]\n"
        "         -i  start with a new project, not the last one\n"
        "         -n  do not start the plant by itself\n"
        "       korvex --macro <macro file> <project folder>\n"
        "       korvex --test-series <root> [--macro <file>] [--report <base>]\n"
        "       korvex --install-desktop\n"
        "Without a display the program runs headless (KORVEX_HEADLESS_SECONDS=N bounds the run in\n"
        "virtual seconds, KORVEX_MACRO_SECONDS=N a macro run in real seconds).\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: the start again with the heap in huge pages, where it happens,
    // runs this from the top.
    korvex::platform::StartWithHugePageHeap();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return PrintUsage();
    if (args.size() == 1 && args[0] == "--install-desktop") return InstallDesktop();
    const bool macroRun = korvex::app::IsMacroCommandLine(args);
#ifdef KORVEX_WITH_GUI
    // An instance started for an automation client runs with its windows; without a
    // display they are drawn off screen.
    const bool forClient = std::find(args.begin(), args.end(), "--automation") != args.end();
    if (forClient && !macroRun && !HasDisplay() && std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if ((HasDisplay() || forClient) && !macroRun) return korvex::app::RunGui(argc, argv, args);
#endif
    if (macroRun) {
        // KORVEX_MACRO_SECONDS bounds a macro run in real seconds (default 600).
        std::string error;
        const auto bound = korvex::app::ParseHeadlessSeconds(std::getenv("KORVEX_MACRO_SECONDS"), error);
        if (!bound) {
            std::fprintf(stderr, "Korvex (headless): KORVEX_MACRO_SECONDS: %s\n", error.c_str());
            return 2;
        }
        const int32_t macroSeconds = *bound > 0 ? *bound : 600;
#ifdef KORVEX_WITH_GUI
        if (args[0] == "--test-series")
            return WithQtLoop(argc, argv,
                              [&] { return korvex::app::RunTestSeriesHeadless(args, macroSeconds, WaitQtEvents); });
        return WithQtLoop(argc, argv, [&] { return korvex::app::RunMacroHeadless(args, macroSeconds, WaitQtEvents); });
#else
        if (args[0] == "--test-series") return korvex::app::RunTestSeriesHeadless(args, macroSeconds);
        return korvex::app::RunMacroHeadless(args, macroSeconds);
#endif
    }
    // KORVEX_HEADLESS_SECONDS bounds a headless run in virtual seconds (scripts, smoke tests).
    std::string error;
    const auto parsed = korvex::app::ParseHeadlessSeconds(std::getenv("KORVEX_HEADLESS_SECONDS"), error);
    if (!parsed) {
        std::fprintf(stderr, "Korvex (headless): %s\n", error.c_str());
        return 2;
    }
    const int32_t seconds = *parsed;
#ifdef KORVEX_WITH_GUI
    return WithQtLoop(argc, argv, [&] { return korvex::app::RunHeadless(args, seconds, WaitQtEvents); });
#else
    return korvex::app::RunHeadless(args, seconds);
#endif
}
