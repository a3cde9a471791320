/*
 * Moves the selected root elements so that their edges or centres line up or their lower corners
 * are evenly spaced. AlignSelection collects the roots and runs AlignRoots inside
 * RecordedPerElement, which receives the same roots as a list. AlignRoots handles the horizontal
 * choice first, then the vertical one, and each computes its targets from the positions it finds
 * at that moment.
 */
#include "shell/Ausrichten.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "core/ScopeGuard.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/UnDo.h"
#include "plant/UnDoEdit.h"
#include "shell/EditorCommands.h"

namespace korvex::shell {

namespace {

// Where a root's lower corner goes, by rule: m the smallest position, M the largest far
// corner of all roots.
enum TTarget { tMin, tCentre, tMaxMinusSize };

// The first loop finishes m and M before the second moves a root; in a single loop, roots already
// moved would shift the target. With m = 10, M = 50 and a size of 20, tCentre gives 30 - 10 = 20
// and tMaxMinusSize gives 30.
void AlignTo(const TElemList& roots, TKoord axis, TTarget target) {
    int32_t m = INT32_MAX, M = -2147483647;
    for (TEl* el : roots) {
        m = std::min(m, el->FAbsPos[axis]);
        M = std::max(M, el->DiaEckeFunc()[axis]);
    }
    for (TEl* el : roots) {
        const int32_t s = el->FSize[axis];
        int32_t p = m;
        // The sum is formed in 64 bits because m + M can exceed the int32_t range.
        if (target == tCentre) p = static_cast<int32_t>((static_cast<int64_t>(m) + M) / 2) - s / 2;
        if (target == tMaxMinusSize) p = M - s;
        el->EdiMoveOhneBruederK(axis, p);
    }
}

// The lower corners are spaced evenly between the first and the last; sizes do not count.
void Distribute(const TElemList& roots, TKoord axis) {
    struct TSortRec {
        int32_t sel_i;
        int32_t value;
    };
    std::vector<TSortRec> list;
    for (int32_t i = 0; i < roots.Count(); ++i) list.push_back({i, roots.GetElement(i)->FAbsPos[axis]});
    // Stable, so roots at equal positions keep their order from the list.
    std::stable_sort(list.begin(), list.end(), [](const TSortRec& a, const TSortRec& b) { return a.value < b.value; });
    const int32_t n = static_cast<int32_t>(list.size());
    const int64_t first = list.front().value, last = list.back().value;
    // Needs at least two roots, which AlignRoots ensures. The division truncates and the last gap
    // takes the remainder: four roots from 0 to 10 get step 3 and end at 0, 3, 6, 10.
    const int64_t step = (last - first) / (n - 1);
    for (int32_t i = 1; i <= n - 2; ++i)
        roots.GetElement(list[static_cast<std::size_t>(i)].sel_i)
            ->EdiMoveOhneBruederK(axis, static_cast<int32_t>(first + step * i));
}

void AlignRoots(TRootList& roots, TAlignH horizontal, TAlignV vertical, TKoord h, TKoord v) {
    if (roots.Count() <= 1) return;
    switch (horizontal) {
        case ahLinks: AlignTo(roots, h, tMin); break;
        case ahZentriert: AlignTo(roots, h, tCentre); break;
        case ahRechts: AlignTo(roots, h, tMaxMinusSize); break;
        case ahGleicherAbstand: Distribute(roots, h); break;
        case ahKeine: break;
    }
    // The upper edge is the far corner here, so avOben aligns to the maximum and avUnten to the
    // minimum.
    switch (vertical) {
        case avOben: AlignTo(roots, v, tMaxMinusSize); break;
        case avZentriert: AlignTo(roots, v, tCentre); break;
        case avUnten: AlignTo(roots, v, tMin); break;
        case avGleicherAbstand: Distribute(roots, v); break;
        case avKeine: break;
    }
    AnlageGlob().FModified = true;
}

}  // namespace

void AlignSelection(TAlignH horizontal, TAlignV vertical, TKoord h, TKoord v) {
    TRootList roots(AnlageGlob().Selected);
    RecordedPerElement(std::vector<TEl*>(roots.begin(), roots.end()),
                       [&] { AlignRoots(roots, horizontal, vertical, h, v); });
}

}  // namespace korvex::shell
