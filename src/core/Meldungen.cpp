#include "core/Meldungen.h"

#include <algorithm>
#include <mutex>

#include "core/Location.h"
#include "core/MakroException.h"
#include "core/Projekt.h"
#include "core/RunModes.h"

using korvex::IMeldungView;
using korvex::TMeldung;

namespace {

struct MeldungState {
    std::mutex Lock;
    std::vector<TMeldung> Items;
    IMeldungView* View = nullptr;
    // The window is made by the first entry and goes with ClearAndCloseMeldungen.
    bool Made = false;
};

MeldungState& State() {
    static MeldungState state;
    return state;
}

bool Refused() { return korvex::ProjektIsClosing() || MessageSuppressCount.load() > 0; }

void Show() {
    IMeldungView* view;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.Lock);
        view = s.View;
    }
    if (view) view->ShowMeldungen();
}

void Append(const std::vector<TMeldung>& entries) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    s.Items.insert(s.Items.end(), entries.begin(), entries.end());
    s.Made = true;
}

}  // namespace

void korvex::SetMeldungView(IMeldungView* view) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    s.View = view;
}

void AddMeldung(const std::string& text, std::shared_ptr<TLocation> location) {
    if (Refused()) return;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.Lock);
        bool known = std::any_of(s.Items.begin(), s.Items.end(), [&](const TMeldung& m) { return m.Text == text; });
        if (!known) s.Items.push_back({text, std::move(location)});
        s.Made = true;
    }
    Show();
}

void AddLocationError(const ELocationError& e) {
    std::string text = e.what();
    if (e.HasLocation()) {
        std::string where = e.Location()->Description();
        if (!where.empty()) text = where + ": " + text;
    }
    AddMeldung(text, e.Location());
}

void AddMeldungList(const std::string& title, const std::vector<TMeldung>& entries, int32_t /*helpContext*/) {
    if (Refused()) return;
    std::vector<TMeldung> all;
    if (!title.empty()) all.push_back({title, nullptr});
    all.insert(all.end(), entries.begin(), entries.end());
    Append(all);
    Show();
}

void AddMeldungList(const std::string& text) { AddMeldungList(std::string(), {{text, nullptr}}); }

void AddMeldungWithList(const std::string& heading, const std::vector<TMeldung>& entries,
                        std::shared_ptr<TLocation> location) {
    if (Refused()) return;
    std::vector<TMeldung> all{{heading, std::move(location)}};
    all.insert(all.end(), entries.begin(), entries.end());
    Append(all);
    Show();
}

std::vector<TMeldung> korvex::MeldungenSnapshot() {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    return s.Items;
}

std::string korvex::MeldungRowText(const std::string& text) {
    std::string row;
    row.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        row += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return row;
}

std::optional<std::vector<TMeldung>> korvex::MeldungenWindowEntries() {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    if (!s.Made) return std::nullopt;
    return s.Items;
}

namespace {
void ClearItems(bool closeWindow) {
    IMeldungView* view;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.Lock);
        s.Items.clear();
        if (closeWindow) s.Made = false;
        view = s.View;
    }
    if (view) view->CloseMeldungen();
}
}  // namespace

void korvex::ClearAndCloseMeldungen() { ClearItems(true); }

void korvex::ClearMeldungen() { ClearItems(false); }

void korvex::CloseMeldungenWindow() {
    IMeldungView* view;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.Lock);
        view = s.View;
    }
    if (view) view->CloseMeldungen();
}
