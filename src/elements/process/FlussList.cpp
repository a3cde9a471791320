/*
 * Keeps one flow list per element in a process-wide map keyed by the element's address, and
 * formats the lists as text lines. FlussListOf is the single way to a list, and InstabilLines uses
 * it for each register's element. Showing a list is left to an installed function.
 */
#include "elements/process/FlussList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/RohrSchiebeRegBase.h"
#include "plant/AnlageFluids.h"

namespace korvex::fluid {

namespace {

struct TLists {
    std::mutex Lock;
    std::map<const TEl*, TFlussList> Map;
};

TLists& Lists() {
    static TLists lists;
    return lists;
}

std::function<void(const TEl&)>& Shower() {
    static std::function<void(const TEl&)> shower;
    return shower;
}

// Pads only and never cuts, so a longer name pushes the later columns to the right.
std::string PadRight(std::string s, size_t n) {
    if (s.size() < n) s.append(n - s.size(), ' ');
    return s;
}

std::string PadLeft(std::string s, size_t n) {
    if (s.size() < n) s.insert(0, n - s.size(), ' ');
    return s;
}

}  // namespace

std::string TFlussList::FlussStr(int32_t i) const {
    const TFlussInfo& f = GetFlusIItem(i);
    // Four significant digits, shown with eight decimals.
    char buf[64];
    // Rounding goes through the text: 0.000123456 becomes "1.235e-04" and then "0.00012350".
    std::snprintf(buf, sizeof buf, "%.3e", f.FlusI);
    std::snprintf(buf, sizeof buf, "%.8f", std::strtod(buf, nullptr));
    return std::to_string(f.FlusICount) + "   " + buf;
}

// The lock covers the lookup, not later work on the list. The reference stays valid when other
// elements are added, because std::map does not move its entries.
TFlussList& FlussListOf(const TEl& el) {
    std::lock_guard<std::mutex> g(Lists().Lock);
    return Lists().Map[&el];
}

std::vector<std::string> FlussListLines(const TFlussList& list) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(PadRight(std::to_string(i), 3) + " " + list.FlussStr(i));
    return lines;
}

std::vector<std::string> InstabilLines() {
    struct TLine {
        int32_t Count;
        std::string Text;
    };
    std::vector<TLine> lines;
    for (TRohrSchiebeRegBase* r : RohrSchiebeRegListe().Items()) {
        const TElStatik* el = r ? r->GetElement() : nullptr;
        if (!el) continue;
        const int32_t n = FlussListOf(*el).Count();
        lines.push_back({n, PadLeft(std::to_string(n), 5) + "  " + PadRight(el->GetElName(), 30) + "  " +
                                PadRight(el->EdiElemName(), 15)});
    }
    // Sorts by the number, not the padded text; registers with equal counts keep their list order.
    std::stable_sort(lines.begin(), lines.end(), [](const TLine& a, const TLine& b) { return a.Count > b.Count; });
    std::vector<std::string> out;
    for (TLine& l : lines) out.push_back(std::move(l.Text));
    return out;
}

void SetFlussListShower(std::function<void(const TEl&)> shower) { Shower() = std::move(shower); }

void ShowFlussList(const TEl& el) {
    if (Shower()) Shower()(el);
}

}  // namespace korvex::fluid
