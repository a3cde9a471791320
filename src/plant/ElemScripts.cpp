/*
 * Hands out script block numbers to static elements and holds the hooks that upper libraries
 * install. A number is an index into FItems; FIndex leads from the element back to it and FFree
 * holds the gaps, and the three change together under FLock. Beside the table stand a change
 * counter and two replaceable function objects.
 */
#include "plant/ElemScripts.h"

#include <algorithm>
#include <atomic>

#include "core/FormatText.h"
#include "plant/ElStatik.h"

int32_t TElemScriptNums::GetSibNum(TElStatik* el) {
    std::lock_guard<std::mutex> lock(FLock);
    if (auto it = FIndex.find(el); it != FIndex.end()) return it->second;
    int32_t nr;
    // The lowest gap is used first: with 1, 2 and 3 taken and 2 deleted, the next new element gets
    // 2 and the one after it 4.
    if (!FFree.empty()) {
        nr = *FFree.begin();
        FFree.erase(FFree.begin());
        FItems[static_cast<std::size_t>(nr)] = el;
    } else {
        FItems.push_back(el);
        nr = static_cast<int32_t>(FItems.size() - 1);
    }
    FIndex.emplace(el, nr);
    return nr;
}

TElStatik* TElemScriptNums::GetElFromSibNum(int32_t nr) const {
    std::lock_guard<std::mutex> lock(FLock);
    if (nr <= 0 || nr >= static_cast<int32_t>(FItems.size())) return nullptr;
    return FItems[static_cast<std::size_t>(nr)];
}

void TElemScriptNums::DeleteEl(const TElStatik* el) {
    if (el == nullptr) return;
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FIndex.find(el);
    if (it == FIndex.end()) return;
    // The entry is emptied, not erased, because erasing would shift the numbers of all later
    // elements.
    FItems[static_cast<std::size_t>(it->second)] = nullptr;
    FFree.insert(it->second);
    FIndex.erase(it);
}

void TElemScriptNums::FillList(std::vector<std::string>& lines,
                               const std::function<bool(int32_t, uint32_t&)>& codeStart) const {
    // codeStart runs with FLock held, so it must not call back into this table: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(FLock);
    for (std::size_t n = 1; n < FItems.size(); ++n) {
        const TElStatik* el = FItems[n];
        uint32_t start = 0;
        if (el == nullptr || !codeStart(static_cast<int32_t>(n), start)) continue;
        lines.push_back(korvex::FormatText("%-5x %-20s ", {start, el->GetElName()}));
    }
}

void TElemScriptNums::ClearUpElemScriptNums() {
    std::lock_guard<std::mutex> lock(FLock);
    // Entry 0 stays as a filler, so the first push_back lands on 1.
    FItems.assign(1, nullptr);
    FIndex.clear();
    FFree.clear();
}

int32_t TElemScriptNums::Count() const {
    std::lock_guard<std::mutex> lock(FLock);
    return static_cast<int32_t>(FItems.size());
}

TElemScriptNums& ElemScriptNums() {
    static TElemScriptNums nums;
    return nums;
}

namespace korvex {
namespace {
std::atomic<uint64_t> GElemScriptsGeneration{0};
}
// The release pairs with the acquire load below: a reader that sees the new count also sees what
// this thread wrote before it.
void NoteElemScriptsChanged() noexcept { GElemScriptsGeneration.fetch_add(1, std::memory_order_release); }
uint64_t ElemScriptsGeneration() noexcept { return GElemScriptsGeneration.load(std::memory_order_acquire); }
}  // namespace korvex

namespace korvex {
namespace {
TElemScriptFactory& Factory() {
    static TElemScriptFactory factory;
    return factory;
}
TStatikDeklaNames& Names() {
    static TStatikDeklaNames names;
    return names;
}
}  // namespace

void SetElemScriptFactory(TElemScriptFactory factory) { Factory() = std::move(factory); }
const TElemScriptFactory& ElemScriptFactory() { return Factory(); }
void SetStatikDeklaNames(TStatikDeklaNames names) { Names() = std::move(names); }
const TStatikDeklaNames& StatikDeklaNames() { return Names(); }
}  // namespace korvex
