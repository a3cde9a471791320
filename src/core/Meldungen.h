#pragma once
// The message list "Meldungen / Fehler": texts with the place they point to. Model code
// adds to it; the GUI's window shows it (IMeldungView). The list keeps the newest
// MaxMeldungen entries: older ones are dropped, and a first line counts them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>


class TLocation;
class ELocationError;

namespace korvex {

inline constexpr size_t MaxMeldungen = 2000;

struct TMeldung {
    std::string Text;
    std::shared_ptr<TLocation> Location;  // may be empty
    uint64_t Serial = 0;                  // given by the list: counts up, never reused
};

// What a window needs to follow the list without copying it whole.
struct TMeldungenTail {
    size_t Dropped = 0;       // entries dropped since the list was last emptied
    uint64_t FirstSerial = 0;  // of the oldest entry kept (the next serial when empty)
    std::vector<TMeldung> Entries;  // those after the asked serial, oldest first
    // Counts the times entries were taken out of the middle of the list (RemoveMeldungen):
    // a window that saw another count shows the list anew from its first entry.
    uint64_t Removals = 0;
};

// The window of the list. Called in the thread that changed the list.
class IMeldungView {
public:
    virtual ~IMeldungView() = default;
    virtual void ShowMeldungen() = 0;  // create on first use, show, refresh the status bar
    virtual void CloseMeldungen() = 0;
    // Entries went: an open window shows the list as it is now (a closed one stays closed).
    virtual void MeldungenChanged() {}
};

void SetMeldungView(IMeldungView* view);

}  // namespace korvex

// Adds one message unless an equal text is already listed, and shows the list. Nothing
// while the project is being closed or messages are suppressed.
void AddMeldung(const std::string& text, std::shared_ptr<TLocation> location = {});
// The text of a location error, prefixed by its location's description, with its location.
void AddLocationError(const ELocationError& e);
// A heading and its entries, without the duplicate check.
void AddMeldungList(const std::string& title, const std::vector<korvex::TMeldung>& entries, int32_t helpContext = 0);
void AddMeldungList(const std::string& text);
void AddMeldungWithList(const std::string& heading, const std::vector<korvex::TMeldung>& entries,
                        std::shared_ptr<TLocation> location = {});

namespace korvex {

// The entries, oldest first; while entries were dropped, the first one says how many.
std::vector<TMeldung> MeldungenSnapshot();
TMeldungenTail MeldungenAfter(uint64_t serial);
// Counts every change of the list, so that a window refreshes only when it changed.
uint64_t MeldungenGeneration();
// The text of the first line while `dropped` entries were dropped.
std::string DroppedMeldungenText(size_t dropped);
// An entry as its row of the window shows it: one line, its line breaks as blanks.
std::string MeldungRowText(const std::string& text);
// The entries of the list's window, in one reading; none before the first entry made the
// window (and after ClearAndCloseMeldungen), an empty list after ClearMeldungen.
std::optional<std::vector<TMeldung>> MeldungenWindowEntries();
// Empties the list and closes its window (TMemoInfo.ClearAndClose).
void ClearAndCloseMeldungen();
// Empties the list; its window stays made, without entries, and is hidden.
void ClearMeldungen();
// Closes the window and keeps the list.
void CloseMeldungenWindow();
// Takes the entries `which` answers true for out of the list (a place's messages that no
// longer hold); the number taken.
std::size_t RemoveMeldungen(const std::function<bool(const TMeldung&)>& which);

}  // namespace korvex
