#pragma once
// The message list "Meldungen / Fehler": texts with the place they point to. Model code
// adds to it; the GUI's window shows it (IMeldungView).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>


class TLocation;
class ELocationError;

namespace korvex {

struct TMeldung {
    std::string Text;
    std::shared_ptr<TLocation> Location;  // may be empty
};

// The window of the list. Called in the thread that changed the list.
class IMeldungView {
public:
    virtual ~IMeldungView() = default;
    virtual void ShowMeldungen() = 0;  // create on first use, show, refresh the status bar
    virtual void CloseMeldungen() = 0;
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

std::vector<TMeldung> MeldungenSnapshot();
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

}  // namespace korvex
