#include "plant/AltZuNeu.h"

#include <algorithm>

#include "plant/El.h"

namespace korvex {

namespace {
std::vector<TModul*>& Queue() {
    static std::vector<TModul*> queue;
    return queue;
}
}  // namespace

void AddToAltZuNeuListe(TModul* old) {
    auto& q = Queue();
    if (old && std::find(q.begin(), q.end(), old) == q.end()) q.push_back(old);
}

const std::vector<TModul*>& AltZuNeuListe() { return Queue(); }

void DoAltZuNeuListe(std::vector<TEl*>& loaded) {
    // A replacement may read another old object: take the queue as it is now.
    std::vector<TModul*> todo;
    todo.swap(Queue());
    for (TModul* old : todo) {
        old->DoAltZuNeu();
        old->MacheModulUnTot();
        loaded.erase(std::remove(loaded.begin(), loaded.end(), old), loaded.end());
    }
}

void ClearAltZuNeuListe() { Queue().clear(); }

}  // namespace korvex
