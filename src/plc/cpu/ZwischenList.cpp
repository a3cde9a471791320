/*
 * Keeps a first-in, first-out queue of blocks in which every access takes the one mutex for
 * itself, so separate calls such as Empty and AddBau do not form one atomic step.
 */
#include "plc/cpu/ZwischenList.h"

#include <algorithm>

void TZwischenList::AddBau(TOpt bauTyp, uint16_t bauNr, int32_t watchNr) {
    std::lock_guard<std::mutex> g(FLock);
    for (const auto& e : FItems)
        if (e.ZBauTyp == bauTyp && e.ZBauNr == bauNr) return;
    FItems.push_back({bauTyp, bauNr, watchNr});
}

bool TZwischenList::IsAngemeldet(TOpt bauTyp, uint16_t bauNr) const {
    std::lock_guard<std::mutex> g(FLock);
    return std::any_of(FItems.begin(), FItems.end(),
                       [&](const TBauZwischen& e) { return e.ZBauTyp == bauTyp && e.ZBauNr == bauNr; });
}

bool TZwischenList::Empty() const {
    std::lock_guard<std::mutex> g(FLock);
    return FItems.empty();
}

std::size_t TZwischenList::Count() const {
    std::lock_guard<std::mutex> g(FLock);
    return FItems.size();
}

void TZwischenList::Clear() {
    std::lock_guard<std::mutex> g(FLock);
    FItems.clear();
}

std::vector<TBauZwischen> TZwischenList::Items() const {
    std::lock_guard<std::mutex> g(FLock);
    // Copied while the lock is held, so the caller's vector does not follow later changes.
    return FItems;
}

std::optional<TBauZwischen> TZwischenList::TakeFirst() {
    std::lock_guard<std::mutex> g(FLock);
    if (FItems.empty()) return std::nullopt;
    TBauZwischen e = FItems.front();
    FItems.erase(FItems.begin());
    return e;
}

// The lock is released before each callback, so the callback may itself call AddBau; an entry
// added that way is downloaded in the same loop.
void TZwischenList::DownLoadBausteine(const std::function<void(const TBauZwischen&)>& download) {
    while (auto e = TakeFirst()) download(*e);
}

TZwischenList& ZwischenList() {
    static TZwischenList list;
    return list;
}
