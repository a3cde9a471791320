#pragma once
// The plant editor's list of old objects: elements of classes kept only to read older plant
// files enter it while they are read; once the whole plant is loaded each is asked for its
// replacement (DoAltZuNeu), then it is deleted undoably and leaves the loaded elements.

#include <vector>

class TModul;
class TEl;

namespace korvex {

// Called by the stream constructors of old classes.
void AddToAltZuNeuListe(TModul* old);
// The objects waiting for their replacement.
const std::vector<TModul*>& AltZuNeuListe();
// Replaces every queued object, makes it undead, removes it from `loaded` and empties the
// queue. The loader calls it after the elements' after-load steps.
void DoAltZuNeuListe(std::vector<TEl*>& loaded);
// Forgets the queue without replacing (the plant is cleared).
void ClearAltZuNeuListe();

}  // namespace korvex
