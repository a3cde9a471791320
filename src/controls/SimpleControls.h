#pragma once
// The model half of the simple controls: the hex dump's lines, the list box's wrap-around
// stepping, the most-recently-used combo list, the list of names kept in XML, and the
// system's text of an error number; the hint hide pause.

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::controls {

// ---- hex dump ----
// The line length taken: the next of 8, 10, 12, 16, 20, 24, 30 and 32 (above 30: 32).
int32_t HexLineLength(int32_t wanted);
// The lines of `len` bytes from `start` (byte k at start - k when `invert`, the memory of
// the process image that grows downwards): offset, bytes in hex, the bytes as characters.
std::vector<std::string> HexDumpLines(const uint8_t* start, int32_t len, int32_t lineLength, bool invert);

// ---- list box ----
// The index after a step forward (or back) among `count` items; -1 is no selection.
// Cyclic lists go round at their ends, the others stay.
int32_t NextItemIndex(int32_t index, int32_t count, bool cyclic);
int32_t PrevItemIndex(int32_t index, int32_t count, bool cyclic);

// ---- combo box of recent texts ----
// A new text goes to the top (the item at `limit` drops out); a known one swaps places
// with the first.
void ComboMruAdd(std::vector<std::string>& items, const std::string& text, size_t limit);

// A combo's current text and items in XML: the child `name` of `node` (made when missing) is
// emptied and holds "Str0" with the text, then "Str1", "Str2" ... with each item whose text
// differs from it, in item order.
void ComboItemsSaveXml(pugi::xml_node node, std::string_view name, const std::string& text,
                       const std::vector<std::string>& items);
// The items read back: the texts of "Str0", "Str1" ... up to the child's number of children
// (a missing one skipped), at most `limit`; the first is the current text. Without the child
// the list is empty.
std::vector<std::string> ComboItemsLoadXml(const pugi::xml_node& node, std::string_view name, size_t limit);

// ---- list of names kept in XML ----
// Adds the trimmed text unless it is empty or the text is an item already (ignoring case).
void ListAddNoDouble(std::vector<std::string>& items, const std::string& text);
// The child `name` of `node` (made when missing) holds one empty element per item whose
// trimmed text is not empty, named by the item.
void ListSaveToXml(pugi::xml_node node, std::string_view name, const std::vector<std::string>& items);
std::vector<std::string> ListLoadFromXml(const pugi::xml_node& node, std::string_view name);

// The system's message for an error number; empty when it has none.
std::string SystemErrorText(int error);

// ---- hints ----
// How long a hint stays visible, in ms (the option "Hint Hide Pause"); 0 or less is 5000.
// Set in the main thread, read by the hint check of the windows.
int32_t HintHidePause_ms() noexcept;
void SetHintHidePause_ms(int32_t ms) noexcept;

}  // namespace korvex::controls
