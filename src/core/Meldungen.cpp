/*
 * Keeps the message list in one mutex-guarded state that model code fills and the window reads.
 * Additions are refused while the project closes or messages are suppressed; otherwise they get
 * rising serials, the list is cut to its newest entries, and the view is asked to show it. Readers
 * get copies, either of the whole list or of the tail after a serial. The view pointer is read
 * under the lock but called after its release, because a view that reads the list back would
 * deadlock on the non-recursive mutex.
 */
#include "core/Meldungen.h"

#include <algorithm>
#include <deque>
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
    // Oldest first; a source that reports without end (a peer, a loop) fills it only up to
    // MaxMeldungen, and the oldest entries go.
    std::deque<TMeldung> Items;
    // Counts entries cut off the front since the last clearing; those taken by RemoveMeldungen do
    // not count.
    size_t Dropped = 0;
    uint64_t Generation = 0;
    // Runs on across a clearing, so an old serial never names a new entry. It starts at 1, so
    // MeldungenAfter(0) gives every entry kept.
    uint64_t NextSerial = 1;
    uint64_t Removals = 0;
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

// Under the lock.
void Bound(MeldungState& s) {
    // With 1999 entries kept and 3 appended, the 2 oldest go and Dropped grows by 2.
    while (s.Items.size() > korvex::MaxMeldungen) {
        s.Items.pop_front();
        ++s.Dropped;
    }
    ++s.Generation;
}

void Append(const std::vector<TMeldung>& entries) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    // The list gives its own serial here; one already in the caller's entry is ignored.
    for (const TMeldung& m : entries) s.Items.push_back({m.Text, m.Location, s.NextSerial++});
    Bound(s);
    s.Made = true;
}

}  // namespace

void korvex::SetMeldungView(IMeldungView* view) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    // Not owned: the view must outlive its registration, or be replaced by null before it goes.
    s.View = view;
}

void AddMeldung(const std::string& text, std::shared_ptr<TLocation> location) {
    if (Refused()) return;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.Lock);
        // Compares the text alone, so a repeat with another location keeps the first location.
        // Only entries still kept are searched: a text that was dropped or removed can be listed
        // again.
        bool known = std::any_of(s.Items.begin(), s.Items.end(), [&](const TMeldung& m) { return m.Text == text; });
        if (!known) {
            s.Items.push_back({text, std::move(location), s.NextSerial++});
            Bound(s);
        }
        s.Made = true;
    }
    // A repeated text also brings the window up, although the list and its generation stay
    // unchanged.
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
    // The heading carries the location here, while the title of AddMeldungList has none.
    std::vector<TMeldung> all{{heading, std::move(location)}};
    all.insert(all.end(), entries.begin(), entries.end());
    Append(all);
    Show();
}

namespace {
// Under the lock.
std::vector<TMeldung> Entries(const MeldungState& s) {
    std::vector<TMeldung> all;
    all.reserve(s.Items.size() + 1);
    // This line is made for the reader and is no entry of the list: its serial is 0, and it can
    // make the result one longer than MaxMeldungen.
    if (s.Dropped > 0) all.push_back({korvex::DroppedMeldungenText(s.Dropped), nullptr});
    all.insert(all.end(), s.Items.begin(), s.Items.end());
    return all;
}
}  // namespace

std::vector<TMeldung> korvex::MeldungenSnapshot() {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    return Entries(s);
}

korvex::TMeldungenTail korvex::MeldungenAfter(uint64_t serial) {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    TMeldungenTail tail;
    tail.Dropped = s.Dropped;
    // Lets the caller see a gap: asked with serial 5, a FirstSerial of 9 means that 6 to 8 are no
    // longer listed.
    tail.FirstSerial = s.Items.empty() ? s.NextSerial : s.Items.front().Serial;
    tail.Removals = s.Removals;
    // The serials rise along the list: the new ones are at its end.
    auto first = std::partition_point(s.Items.begin(), s.Items.end(),
                                      [serial](const TMeldung& m) { return m.Serial <= serial; });
    // With serials 4, 5 and 6 and an asked 5, first stands at 6; an asked serial at or beyond the
    // newest gives no entries.
    tail.Entries.assign(first, s.Items.end());
    return tail;
}

uint64_t korvex::MeldungenGeneration() {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    return s.Generation;
}

std::string korvex::DroppedMeldungenText(size_t dropped) {
    return "... " + std::to_string(dropped) + (dropped == 1 ? " ältere Meldung" : " ältere Meldungen") +
           " verworfen (die Liste hält die letzten " + std::to_string(MaxMeldungen) + ")";
}

std::string korvex::MeldungRowText(const std::string& text) {
    std::string row;
    row.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The pair gives one blank, not two: "a\r\nb" becomes "a b", while a lone "\r" or "\n" is
        // replaced by itself.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        row += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return row;
}

std::optional<std::vector<TMeldung>> korvex::MeldungenWindowEntries() {
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.Lock);
    if (!s.Made) return std::nullopt;
    return Entries(s);
}

namespace {
void ClearItems(bool closeWindow) {
    IMeldungView* view;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.Lock);
        // Removals stays as it is; a clearing shows in FirstSerial, which moves to the next
        // serial.
        s.Items.clear();
        s.Dropped = 0;
        ++s.Generation;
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

std::size_t korvex::RemoveMeldungen(const std::function<bool(const TMeldung&)>& which) {
    IMeldungView* view;
    std::size_t removed = 0;
    {
        auto& s = State();
        std::lock_guard<std::mutex> guard(s.Lock);
        // The predicate runs under the lock, so it must not call functions of this list. The order
        // of the remaining entries is kept, and with it the rising serials that the search in
        // MeldungenAfter relies on.
        const auto end = std::remove_if(s.Items.begin(), s.Items.end(), which);
        removed = static_cast<std::size_t>(s.Items.end() - end);
        s.Items.erase(end, s.Items.end());
        if (removed > 0) {
            ++s.Removals;
            ++s.Generation;
        }
        view = s.View;
    }
    if (removed > 0 && view) view->MeldungenChanged();
    return removed;
}
