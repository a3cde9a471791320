#include "plc/compiler/SortQuellen.h"

#include <algorithm>
#include <set>

#include "core/MessageBoxes.h"

namespace {

constexpr int32_t kUdtPasses = 32;

bool Holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

struct TSorter {
    const TQuellenUses& Uses;
    std::vector<std::string>& Work;
    std::vector<std::string>& Sorted;
    std::set<std::string> Visiting;

    void Visit(const std::string& name) {
        if (Visiting.count(name)) {
            WarningBoxNr(name, 308);
            return;
        }
        if (Holds(Sorted, name)) return;
        Visiting.insert(name);
        std::vector<std::string> used;
        try {
            if (Uses.Uses) used = Uses.Uses(name);
        } catch (...) {
            used.clear();  // a block that cannot be read uses nothing here
        }
        for (const std::string& u : used) {
            try {
                Visit(u);
            } catch (...) {
                // One reference that fails leaves the others.
            }
        }
        if (!Holds(Sorted, name)) Sorted.push_back(name);
        Work.erase(std::remove(Work.begin(), Work.end(), name), Work.end());
        Visiting.erase(name);
    }
};

}  // namespace

void SortQuellenListe(std::vector<std::string>& quell, std::vector<std::string>& sorted, const TQuellenUses& uses) {
    std::vector<std::string> work;
    auto isUdt = [&](const std::string& n) { return uses.IsUdt && uses.IsUdt(n); };
    // The UDTs first, the less nested ones before those that contain them.
    for (int32_t depth = 0; depth < kUdtPasses; ++depth)
        for (const std::string& n : quell)
            if (isUdt(n) && (uses.UdtDepth ? uses.UdtDepth(n) : 0) == depth && !Holds(work, n)) work.push_back(n);
    for (const std::string& n : quell)
        if (!isUdt(n) && !Holds(work, n)) work.push_back(n);
    // UDTs nested deeper than the passes reach go with the rest.
    for (const std::string& n : quell)
        if (!Holds(work, n)) work.push_back(n);
    quell.clear();
    TSorter sorter{uses, work, sorted, {}};
    while (!work.empty()) {
        const std::string first = work.front();
        sorter.Visit(first);
        // A name that the visit could not place (it was in `sorted` already) leaves the list.
        work.erase(std::remove(work.begin(), work.end(), first), work.end());
    }
}
