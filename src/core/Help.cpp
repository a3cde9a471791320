/*
 * Finds help pages by trying candidate paths on disk in turn, and passes help requests to one
 * viewer shared by the whole process. The page lookups return an empty path when no candidate
 * exists. A mutex guards the viewer, so it can be installed and used from different threads.
 */
#include "core/Help.h"

#include <mutex>
#include <utility>

namespace fs = std::filesystem;

namespace korvex {

namespace {

fs::path Existing(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? p : fs::path();
}

// The page in the language's folder, else in the German one.
struct THelpViewerSlot {
    std::mutex Lock;
    THelpViewer Viewer;
};

THelpViewerSlot& ViewerSlot() {
    static THelpViewerSlot slot;
    return slot;
}

fs::path Find(const fs::path& root, int32_t helpLanguage, const std::string& file) {
    if (fs::path p = Existing(root / HelpLanguageFolder(helpLanguage) / file); !p.empty()) return p;
    return Existing(root / HelpLanguageFolder(1) / file);
}

}  // namespace

std::string HelpLanguageFolder(int32_t helpLanguage) {
    switch (helpLanguage) {
        case 2: return "en";
        case 3: return "fr";
        case 4: return "es";
        default: return "de";
    }
}

fs::path HelpRoot(const fs::path& programFolder) {
    // "/opt/app/bin" becomes "/opt/app/share/korvex/help"; the ".." is resolved in the text alone,
    // without following links on disk.
    return (programFolder / ".." / "share" / "korvex" / "help").lexically_normal();
}

fs::path HelpIndexPage(const fs::path& root, int32_t helpLanguage) { return Find(root, helpLanguage, "index.html"); }

fs::path HelpPage(const fs::path& root, int32_t helpLanguage, int32_t context) {
    // Language 3 with context 1260 tries fr/1260.html, de/1260.html, fr/index.html and
    // de/index.html, in this order.
    if (context > 0 && context != HelpContextMainForm)
        if (fs::path p = Find(root, helpLanguage, std::to_string(context) + ".html"); !p.empty()) return p;
    return HelpIndexPage(root, helpLanguage);
}

void SetHelpViewer(THelpViewer viewer) {
    THelpViewerSlot& slot = ViewerSlot();
    const std::lock_guard lock(slot.Lock);
    slot.Viewer = std::move(viewer);
}

void ShowHelpContext(int32_t context, const std::string& fragment) {
    THelpViewer viewer;
    {
        THelpViewerSlot& slot = ViewerSlot();
        const std::lock_guard lock(slot.Lock);
        // The viewer is called on a copy after the lock is released: one that calls SetHelpViewer
        // or asks for help again would otherwise lock the same mutex twice.
        viewer = slot.Viewer;
    }
    if (viewer) viewer(context, fragment);
}

}  // namespace korvex
