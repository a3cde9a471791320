/*
 * Supplies the logic of dump, list and combo controls as free functions that work on the caller's
 * data. Saving finds or creates the list node and empties it first, so each save replaces the
 * earlier content. Combos store their texts as the content of numbered elements, while name lists
 * use the texts themselves as element names. The hint pause is the one value kept between calls.
 */
#include "controls/SimpleControls.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/AsciiText.h"
#include "core/XmlFind.h"

namespace korvex::controls {

namespace {

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Bytes that the dump shows as ".": control characters and unassigned code points.
bool ShownAsDot(uint8_t b) {
    static constexpr uint8_t dots[] = {0, 1, 9, 10, 13, 28, 29, 30, 31, 127, 129, 141, 143, 144, 152, 157};
    return std::find(std::begin(dots), std::end(dots), b) != std::end(dots);
}

}  // namespace

// The candidates ascend, so the first that fits is the smallest: 11 gives 12, 21 gives 24, and
// zero or a negative wish gives 8.
int32_t HexLineLength(int32_t wanted) {
    for (int32_t l : {8, 10, 12, 16, 20, 24, 30})
        if (wanted <= l) return l;
    return 32;
}

std::vector<std::string> HexDumpLines(const uint8_t* start, int32_t len, int32_t lineLength, bool invert) {
    std::vector<std::string> lines;
    if (!start || len <= 0) return lines;
    const int32_t width = HexLineLength(lineLength);
    for (int32_t off = 0; off < len; off += width) {
        char head[8];
        // Four digits show only the low 16 bits, so the offset wraps past FFFF in longer dumps.
        std::snprintf(head, sizeof head, "%04X", static_cast<unsigned>(off & 0xFFFF));
        std::string hex, text;
        for (int32_t k = off; k < std::min(len, off + width); ++k) {
            // Inverted, `start` is the highest address and later bytes lie below it, so the caller
            // must own the len - 1 bytes before `start`.
            const uint8_t b = invert ? *(start - k) : start[k];
            char two[4];
            std::snprintf(two, sizeof two, "%02X ", b);
            hex += two;
            text += ShownAsDot(b) ? '.' : static_cast<char>(b);
        }
        // The last line may be short; padding keeps the text column aligned. Each byte takes three
        // characters, so a width of 8 gives 24.
        hex.resize(static_cast<size_t>(width) * 3, ' ');
        text.resize(static_cast<size_t>(width), ' ');
        lines.push_back(std::string(head) + "  " + hex + " " + text);
    }
    return lines;
}

int32_t NextItemIndex(int32_t index, int32_t count, bool cyclic) {
    if (count <= 0) return -1;
    if (index < 0) return 0;
    if (index >= count - 1) return cyclic ? 0 : count - 1;
    return index + 1;
}

int32_t PrevItemIndex(int32_t index, int32_t count, bool cyclic) {
    if (count <= 0) return -1;
    // Without a cycle the index comes back as it is, so -1 stays "no selection"; with one, both 0
    // and -1 lead to the last item.
    if (index <= 0) return cyclic ? count - 1 : index;
    // An index past the end is pulled in first: 9 among 5 items gives 4, the last one.
    return std::min(index, count) - 1;
}

void ComboMruAdd(std::vector<std::string>& items, const std::string& text, size_t limit) {
    const auto it = std::find(items.begin(), items.end(), text);
    if (it == items.end()) {
        items.insert(items.begin(), text);
        // At most one item leaves per call: with limit 3 and a full list, the insert makes four
        // and the one at index 3 goes.
        if (limit < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(limit));
    } else {
        // The other items keep their places: picking C in A, B, C gives C, B, A, not C, A, B.
        std::iter_swap(items.begin(), it);
    }
}

void ComboItemsSaveXml(pugi::xml_node node, std::string_view name, const std::string& text,
                       const std::vector<std::string>& items) {
    pugi::xml_node list = XmlFindChild(node, name);
    if (!list) list = node.append_child(std::string(name).c_str());
    while (list.first_child()) list.remove_child(list.first_child());
    list.append_child("Str0").text().set(text.c_str());
    int n = 1;
    // The counter advances only for written items, so skipping the current text leaves no gap in
    // the numbers.
    for (const std::string& i : items)
        if (i != text) list.append_child(("Str" + std::to_string(n++)).c_str()).text().set(i.c_str());
}

std::vector<std::string> ComboItemsLoadXml(const pugi::xml_node& node, std::string_view name, size_t limit) {
    std::vector<std::string> items;
    const pugi::xml_node list = XmlFindChild(node, name);
    if (!list) return items;
    // A list is a few recent texts: its first 256 children are looked at, no more.
    size_t count = 0;
    for (auto it = list.children().begin(); it != list.children().end() && count < 256; ++it) ++count;
    for (size_t i = 0; i < count && items.size() < limit; ++i)
        if (const pugi::xml_node c = list.child(("Str" + std::to_string(i)).c_str())) items.emplace_back(c.text().get());
    return items;
}

void ListAddNoDouble(std::vector<std::string>& items, const std::string& text) {
    const std::string t = Trimmed(text);
    if (t.empty()) return;
    for (const std::string& i : items)
        if (SameTextAscii(i, text)) return;
    items.push_back(t);
}

void ListSaveToXml(pugi::xml_node node, std::string_view name, const std::vector<std::string>& items) {
    pugi::xml_node list = XmlFindChild(node, name);
    if (!list) list = node.append_child(std::string(name).c_str());
    while (list.first_child()) list.remove_child(list.first_child());
    for (const std::string& i : items)
        if (const std::string t = Trimmed(i); !t.empty()) list.append_child(t.c_str());
}

std::vector<std::string> ListLoadFromXml(const pugi::xml_node& node, std::string_view name) {
    std::vector<std::string> items;
    // A missing child yields a null node, which has no children, so the loop does not run and the
    // list is empty. The type test passes over comments and text.
    for (pugi::xml_node c : XmlFindChild(node, name).children())
        if (c.type() == pugi::node_element) items.emplace_back(c.name());
    return items;
}

std::string SystemErrorText(int error) {
    char buf[256] = {};
    // The GNU form may hand back a static text instead of filling the buffer.
    const char* text = strerror_r(error, buf, sizeof buf);
    // The library words an unknown number this way, followed by the number itself, so only the 13
    // leading characters are compared.
    if (!text || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return text;
}

namespace {
std::atomic<int32_t> hintHidePause{5000};
}  // namespace

// Relaxed order is enough, because no other data is published along with this number.
int32_t HintHidePause_ms() noexcept { return hintHidePause.load(std::memory_order_relaxed); }
void SetHintHidePause_ms(int32_t ms) noexcept { hintHidePause.store(ms > 0 ? ms : 5000, std::memory_order_relaxed); }

}  // namespace korvex::controls
