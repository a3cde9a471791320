#include "elements/signal/SensorLists.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "core/RunModes.h"
#include "core/ZStream.h"
#include "plant/ElDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "signals/IntfInfo.h"

namespace korvex {

TSensorLists::TSensorLists() : DrehDynListe(SimGlobals().DrehDynListe), MarkListe(SimGlobals().MarkListe) {}

void TSensorLists::Clear() {
    DrehDynListe.Clear();
    KontDynListe.Clear();
    MarkListe.Clear();
    NasenListe.Clear();
    DatenChipListe.Clear();
    KontDynAbmeldeListe.Clear();
}

TSensorLists& SensorLists() {
    static TSensorLists lists;
    return lists;
}

bool DynInSensitiv(const TEl* el) noexcept {
    // The products (and only they) answer IsDynamik: one virtual call instead of a cast
    // that walks the class tree for every candidate a sensor tests.
    return el && el->IsDynamik() && static_cast<const TElDyn*>(el)->DynBaseData.DynInSensitiv;
}

bool IsDrehDyn(const TEl* el) noexcept { return el && SensorLists().DrehDynListe.Contains(el); }

TFloorBox FloorBoxOf(const TVect& a, const TVect& b) noexcept {
    return {std::min(a.kx, b.kx), std::min(a.ky, b.ky), std::max(a.kx, b.kx), std::max(a.ky, b.ky)};
}

TFloorBox FloorBoxOf(const TEl& el) noexcept { return FloorBoxOf(el.FAbsPos, el.DiaEckeFunc()); }

namespace {
// The boxes read are asked for this far ahead: a large plant's products lie far apart in
// memory, each box a miss that the next ones' requests overlap.
constexpr std::size_t FileAhead = 64;
// The walk answering the questions asks for the word of the questions' cell bits that a
// member's first cell reads this far ahead (its box asked for long before): the members
// whose cells changed look their cells up in a table too large for the nearer caches.
constexpr std::size_t BitsAhead = 16;
// A member or a region covering more cells than this is not filed by cell: the member is
// always a candidate, the region is answered every member.
constexpr int64_t MaxCells = 64;
}  // namespace

inline void TSensorIndex::Refresh(const TStamp& now) {
    const std::vector<TEl*>& items = FList->Items();
    // Within one stamp only a change of the members (seen cheaply at the count and the
    // ends) forces work: the editor changes the plant only between element scans. Most
    // queries of a phase stop here, without a call.
    if (FValid && now == FStamp && items.size() == FListSize &&
        (items.empty() || (items.front() == FListFront && items.back() == FListBack)))
        return;
    FileAnew(now);
}

void TSensorIndex::FileAnew(const TStamp& now) {
    const std::vector<TEl*>& items = FList->Items();
    // The cell size follows the members' sizes when first filed and when their number
    // doubled or halved since: then every box is read before the questions are answered.
    // Otherwise each box is filed where the walk answering the questions reaches it, so
    // that the work on the boxes read overlaps the misses of the boxes asked for ahead.
    const std::size_t n = items.size();
    const bool choose = !FValid || n > 2 * FShiftFor || 2 * n < FShiftFor;
    const int32_t shift = FShift;
    FFilingChanged = FItems.size() != n;
    if (choose) {
        FItems.resize(n);
        FileFrom(items, 0);
        ChooseCellSize();
        // The entries hold the new boxes now: what they found is not theirs.
        FMemoQuestionFiling = 0;
    } else if (FItems.size() < n) {
        // The walk files the places one by one; the last filing's entries beyond the list's
        // end stay until it ends (a member found there moved to a lower place).
        FItems.resize(n);
    }
    FListSize = items.size();
    FListFront = items.empty() ? nullptr : items.front();
    FListBack = items.empty() ? nullptr : items.back();
    FStamp = now;
    FValid = true;
    ++FFilings;
    AnswerQuestions(choose ? nullptr : &items);
    FItems.resize(n);
    // The buckets hold for the same members at the same places with the same boxes and
    // cells (a list of elements that stand still, as the curves do): filed again only
    // after a change.
    const bool changed = FFilingChanged || FShift != shift;
    if (changed) FCellsFiled = false;
    // The contents' number (see TSensorKept) stays while every place holds the same member
    // under the same box in the same cells; it is unique over all indexes and never 0.
    if (changed || FContent == 0) {
        static std::atomic<uint64_t> contents{0};
        FContent = contents.fetch_add(1, std::memory_order_relaxed) + 1;
    }
}

void TSensorIndex::ChooseCellSize() {
    // Cells as the product search's grids choose them.
    thread_local std::vector<int64_t> ext;
    ext.clear();
    ext.reserve(FItems.size());
    for (const TFiled& f : FItems) ext.push_back(ExtentOf(f.Box));
    FShiftFor = FItems.size();
    if (!ext.empty()) FShift = CellShiftFor(ext);
}

uint64_t TSensorIndex::CellHash(int32_t cx, int32_t cy) noexcept {
    uint64_t h = CellKey(cx, cy);
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return h;
}

uint32_t TSensorIndex::BucketOf(int32_t cx, int32_t cy) const noexcept {
    return static_cast<uint32_t>(CellHash(cx, cy)) & FMask;
}

inline void TSensorIndex::Refile(std::size_t place, TEl& el) noexcept {
    const TFloorBox box = FloorBoxOf(el);
    TFiled& at = FItems[place];
    if (at.El == &el && at.Box == box) return;
    FFilingChanged = true;
    at.Box = box;
    at.El = &el;
}

void TSensorIndex::FileFrom(const std::vector<TEl*>& items, std::size_t from) {
    const std::size_t n = items.size();
    for (std::size_t i = from; i < n; ++i) {
        if (i + FileAhead < n) __builtin_prefetch(&items[i + FileAhead]->FAbsPos);
        Refile(i, *items[i]);
    }
}

void TSensorIndex::FileCells() {
    FCellsFiled = true;
    const std::size_t n = FItems.size();
    // Twice as many buckets as members, at least 64: few cells share a bucket.
    std::size_t buckets = 64;
    while (buckets < 2 * n) buckets *= 2;
    FMask = static_cast<uint32_t>(buckets - 1);
    FStart.assign(buckets + 1, 0);
    FWide.clear();
    // Counted, summed and placed in list order: each bucket's places stay ascending. A
    // member whose cells share a bucket is filed there once.
    auto each = [this](std::size_t place, bool count, auto&& inBucket) {
        const TCells c = CellsOf(FItems[place].Box);
        if (c.Count() > MaxCells) {
            if (count) FWide.push_back(static_cast<int32_t>(place));
            return;
        }
        uint32_t seen[MaxCells];
        int32_t seenCount = 0;
        for (int32_t cx = c.CX0; cx <= c.CX1; ++cx)
            for (int32_t cy = c.CY0; cy <= c.CY1; ++cy) {
                const uint32_t b = BucketOf(cx, cy);
                if (std::find(seen, seen + seenCount, b) != seen + seenCount) continue;
                seen[seenCount++] = b;
                inBucket(b);
            }
    };
    for (std::size_t i = 0; i < n; ++i) each(i, true, [this](uint32_t b) { ++FStart[b + 1]; });
    for (std::size_t b = 0; b < buckets; ++b) FStart[b + 1] += FStart[b];
    FEntries.resize(static_cast<std::size_t>(FStart[buckets]));
    thread_local std::vector<int32_t> next;
    next.assign(FStart.begin(), FStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        each(i, false, [&](uint32_t b) {
            FEntries[static_cast<std::size_t>(next[b]++)] = {FItems[i].Box, FItems[i].El, static_cast<int32_t>(i)};
        });
}

namespace {
// A question not asked for this many filings is forgotten (its asker went, or it is
// covered by what it found before and did not ask).
constexpr uint64_t QuestionKeep = 64;
// Members too wide for cells are tested against every answered question; with more of
// them than this the filing answers no question (the searches do).
constexpr std::size_t MaxWideAnswered = 16;
}  // namespace

void TSensorIndex::ForgetUnasked() {
    for (std::size_t q = 0; q < FQuestions.size(); ++q) {
        TQuestion& question = FQuestions[q];
        if (question.Serial == 0 || question.LastAsked + QuestionKeep >= FFilings) continue;
        FQuestionsChanged |= question.Steady;
        question = TQuestion{};
        FFreeQuestions.push_back(static_cast<int32_t>(q));
    }
}

void TSensorIndex::FileQuestions() {
    FQuestionsChanged = false;
    FQuestionShift = FShift;
    ++FQuestionFilings;  // what the members' cells were found to ask is stale
    FAnswered.clear();
    std::size_t cells = 0;
    for (std::size_t q = 0; q < FQuestions.size(); ++q) {
        const TQuestion& question = FQuestions[q];
        // A region of too many cells is answered every member: the search serves it.
        if (question.Serial == 0 || !question.Steady || CellsOf(question.Region).Count() > MaxCells) continue;
        FAnswered.push_back(static_cast<int32_t>(q));
        cells += static_cast<std::size_t>(CellsOf(question.Region).Count());
    }
    std::size_t slots = 64, bits = 4096;
    while (slots < 2 * cells) slots *= 2;
    while (bits < 32 * cells && bits < (std::size_t{1} << 22)) bits *= 2;
    FQuestionMask = static_cast<uint32_t>(slots - 1);
    FQuestionBitMask = static_cast<uint32_t>(bits - 1);
    FQuestionBits.assign(bits / 64, 0);
    FQuestionCells.assign(slots, TQuestionCell{});
    for (int32_t q : FAnswered) {
        const TCells c = CellsOf(FQuestions[static_cast<std::size_t>(q)].Region);
        for (int32_t cx = c.CX0; cx <= c.CX1; ++cx)
            for (int32_t cy = c.CY0; cy <= c.CY1; ++cy) {
                const uint64_t h = CellHash(cx, cy);
                const uint32_t bit = QuestionBit(h);
                FQuestionBits[bit / 64] |= uint64_t{1} << (bit % 64);
                std::size_t at = static_cast<uint32_t>(h) & FQuestionMask;
                while (FQuestionCells[at].Question >= 0) at = (at + 1) & FQuestionMask;
                FQuestionCells[at] = {static_cast<uint32_t>(h >> 32), q};
            }
    }
}

const TSensorIndex::TFiled* TSensorIndex::TMemoWalk::Find(const TEl* el, std::size_t from) noexcept {
    const std::size_t n = Memo.size();
    // Most members stand where the last filing had them, less those that left before them;
    // the entries before the place filed are this filing's.
    At = std::max(At, from);
    constexpr std::size_t Near = 8;
    for (std::size_t d = 0; d < Near && At + d < n; ++d)
        if (Memo[At + d].El == el) {
            At += d + 1;
            return &Memo[At - 1];
        }
    // A run of members left (a burst of products taken together): read on while the
    // budget lasts; a member new to the list spends the rest, and then only the near ones
    // are looked at.
    for (std::size_t k = At + Near; k < n && Budget > 0; ++k, --Budget)
        if (Memo[k].El == el) {
            At = k + 1;
            return &Memo[k];
        }
    return nullptr;
}

void TSensorIndex::AnswerQuestions(const std::vector<TEl*>* filing) {
    if (FFilings % QuestionKeep == 0) ForgetUnasked();
    if (FQuestionsChanged || FQuestionShift != FShift) FileQuestions();
    FMemoAskedNext.clear();
    if (FAnswered.empty()) {
        if (filing) FileFrom(*filing, 0);
        FMemoQuestionFiling = 0;
        return;
    }
    // The hits (question, place) in the order of the places: sorted by question below, each
    // question's answer stays in list order.
    thread_local std::vector<std::pair<int32_t, int32_t>> hits;
    hits.clear();
    std::size_t wide = 0;
    thread_local std::vector<int32_t> asked;
    // The questions whose cells a member's cells meet follow from its cells alone (for one
    // filing of the questions): a member whose cells are those of the last filing takes the
    // questions found then, without looking its cells up. The last filing's entry of a
    // member is found at its place or beside it; any entry with the same cells would serve.
    const bool memoValid = FMemoQuestionFiling == FQuestionFilings;
    TMemoWalk walk{FItems, 0, memoValid ? 2 * FItems.size() + 64 : 0};
    const std::size_t n = filing ? filing->size() : FItems.size();
    for (std::size_t i = 0; i < n; ++i) {
        TFiled& at = FItems[i];
        TEl* el = at.El;
        TFloorBox box = at.Box;
        if (filing) {
            const std::vector<TEl*>& items = *filing;
            if (i + FileAhead < n) __builtin_prefetch(&items[i + FileAhead]->FAbsPos);
            if (i + BitsAhead < n) {
                const TVect& next = items[i + BitsAhead]->FAbsPos;
                const uint64_t h = CellHash(next.kx >> FShift, next.ky >> FShift);
                __builtin_prefetch(&FQuestionBits[QuestionBit(h) / 64]);
            }
            el = items[i];
            box = FloorBoxOf(*el);
            if (at.El != el || !(at.Box == box)) FFilingChanged = true;
        }
        const TCells c = CellsOf(box);
        const auto place = static_cast<int32_t>(i);
        auto take = [&](int32_t q) {
            const TQuestion& question = FQuestions[static_cast<std::size_t>(q)];
            if (!question.Meeting || box.Meets(question.Region)) hits.emplace_back(q, place);
        };
        // The entry as this filing leaves it (written only where it changes).
        auto file = [&](int32_t count, int32_t first) {
            if (at.El == el && at.Box == box && at.Count == count && at.Asked == first) return;
            at = {box, el, count, first};
        };
        if (c.Count() > MaxCells) {
            file(-1, 0);
            // In the answer of every question without cells to ask (as the search has it).
            if (++wide > MaxWideAnswered) {
                // The questions stay unanswered, and the next filing looks every member up.
                if (filing) FileFrom(*filing, i + 1);
                FMemoQuestionFiling = 0;
                return;
            }
            for (int32_t q : FAnswered) take(q);
            continue;
        }
        // The last filing's finds for the member, when they were for the same cells.
        const TFiled* memo = nullptr;
        if (memoValid) {
            memo = at.El == el ? &at : walk.Find(el, i);
            if (memo && (memo->Count < 0 || !(CellsOf(memo->Box) == c))) memo = nullptr;
        }
        int32_t count, first;
        if (memo) {
            count = memo->Count;
            first = memo->Asked;
            if (count > 1) {
                const auto from = FMemoAsked.begin() + first;
                first = static_cast<int32_t>(FMemoAskedNext.size());
                FMemoAskedNext.insert(FMemoAskedNext.end(), from, from + count);
            }
        } else {
            asked.clear();
            for (int32_t cx = c.CX0; cx <= c.CX1; ++cx)
                for (int32_t cy = c.CY0; cy <= c.CY1; ++cy) {
                    const uint64_t h = CellHash(cx, cy);
                    const uint32_t bit = QuestionBit(h);
                    if (!((FQuestionBits[bit / 64] >> (bit % 64)) & 1u)) continue;
                    const auto tag = static_cast<uint32_t>(h >> 32);
                    for (std::size_t slot = static_cast<uint32_t>(h) & FQuestionMask;
                         FQuestionCells[slot].Question >= 0; slot = (slot + 1) & FQuestionMask) {
                        if (FQuestionCells[slot].Tag != tag) continue;
                        const int32_t q = FQuestionCells[slot].Question;
                        const TCells r = CellsOf(FQuestions[static_cast<std::size_t>(q)].Region);
                        if (r.CX0 <= cx && cx <= r.CX1 && r.CY0 <= cy && cy <= r.CY1) asked.push_back(q);
                    }
                }
            // A question whose region shares several of the member's cells names it once.
            if (asked.size() > 1) {
                std::sort(asked.begin(), asked.end());
                asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
            }
            count = static_cast<int32_t>(asked.size());
            first = count == 1 ? asked.front() : 0;
            if (count > 1) {
                first = static_cast<int32_t>(FMemoAskedNext.size());
                FMemoAskedNext.insert(FMemoAskedNext.end(), asked.begin(), asked.end());
            }
        }
        file(count, first);
        if (count == 1) take(first);
        for (int32_t k = 0; count > 1 && k < count; ++k) take(FMemoAskedNext[static_cast<std::size_t>(first + k)]);
    }
    std::swap(FMemoAsked, FMemoAskedNext);
    FMemoQuestionFiling = FQuestionFilings;
    thread_local std::vector<int32_t> start;
    start.assign(FQuestions.size() + 1, 0);
    for (const auto& [q, place] : hits) ++start[static_cast<std::size_t>(q) + 1];
    for (std::size_t q = 0; q < FQuestions.size(); ++q) start[q + 1] += start[q];
    FAnswers.resize(hits.size());
    for (int32_t q : FAnswered) {
        TQuestion& question = FQuestions[static_cast<std::size_t>(q)];
        question.Begin = start[static_cast<std::size_t>(q)];
        question.End = start[static_cast<std::size_t>(q) + 1];
        question.AnsweredAt = FFilings;
    }
    for (const auto& [q, place] : hits) {
        int32_t& at = start[static_cast<std::size_t>(q)];
        FAnswers[static_cast<std::size_t>(at++)] = FItems[static_cast<std::size_t>(place)].El;
    }
}

bool TSensorIndex::Answered(const TFloorBox& region, std::vector<TEl*>& out, bool meeting, TSensorTicket& ticket) {
    const auto id = static_cast<std::size_t>(ticket.Id);
    const bool known =
        ticket.Serial != 0 && ticket.Id >= 0 && id < FQuestions.size() && FQuestions[id].Serial == ticket.Serial;
    if (!known) {
        // A new question (or one forgotten since): answered by the filings from the next on.
        int32_t place;
        if (!FFreeQuestions.empty()) {
            place = FFreeQuestions.back();
            FFreeQuestions.pop_back();
        } else {
            place = static_cast<int32_t>(FQuestions.size());
            FQuestions.emplace_back();
        }
        if (++FLastSerial == 0) ++FLastSerial;
        FQuestions[static_cast<std::size_t>(place)] = {region, FLastSerial, meeting, true, FFilings, 0, 0, 0};
        ticket = {place, FLastSerial};
        FQuestionsChanged = true;
        return false;
    }
    TQuestion& question = FQuestions[id];
    question.LastAsked = FFilings;
    if (question.Region == region && question.Meeting == meeting) {
        if (question.Steady && question.AnsweredAt == FFilings) {
            out.assign(FAnswers.begin() + question.Begin, FAnswers.begin() + question.End);
            return true;
        }
        if (!question.Steady) {
            question.Steady = true;
            FQuestionsChanged = true;
        }
        return false;
    }
    // Another region: searched until it is asked alike again.
    question.Region = region;
    question.Meeting = meeting;
    question.AnsweredAt = 0;
    if (question.Steady) {
        question.Steady = false;
        FQuestionsChanged = true;
    }
    return false;
}

void TSensorIndex::Ask(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out, bool meeting,
                       TSensorTicket* ticket) {
    out.clear();
    if (!UseIndex) {
        const auto& items = FList->Items();
        out.assign(items.begin(), items.end());
        return;
    }
    const TSimulation* sim = Simulation();
    Refresh({sim ? sim->ScanCount() : -1, SimGlobals().VirtualTime(), phase});
    if (ticket && Answered(region, out, meeting, *ticket)) return;
    Search(region, out, meeting);
}

void TSensorIndex::Candidates(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out, TSensorKept& kept) {
    if (!UseIndex) {
        Ask(region, phase, out, false, nullptr);
        return;
    }
    out.clear();
    const TSimulation* sim = Simulation();
    Refresh({sim ? sim->ScanCount() : -1, SimGlobals().VirtualTime(), phase});
    // The search's answer follows from the filing and the region's cells alone.
    const TCells r = CellsOf(region);
    if (kept.Content == FContent && kept.CX0 == r.CX0 && kept.CY0 == r.CY0 && kept.CX1 == r.CX1 &&
        kept.CY1 == r.CY1) {
        out.assign(kept.Members, kept.Members + kept.Count);
        return;
    }
    Search(region, out, false);
    if (out.size() > static_cast<std::size_t>(TSensorKept::Capacity)) {
        kept.Content = 0;
        return;
    }
    kept.Content = FContent;
    kept.CX0 = r.CX0;
    kept.CY0 = r.CY0;
    kept.CX1 = r.CX1;
    kept.CY1 = r.CY1;
    kept.Count = static_cast<int32_t>(out.size());
    std::copy(out.begin(), out.end(), kept.Members);
}

void TSensorIndex::Search(const TFloorBox& region, std::vector<TEl*>& out, bool meeting) {
    if (FItems.empty()) return;
    if (!FCellsFiled) FileCells();
    const TCells r = CellsOf(region);
    // A member is a candidate when its cells meet the region's (the cells of one bucket
    // may be others'); with `meeting` only when its box meets the region.
    auto take = [&](const TFloorBox& b) {
        if (meeting) return b.Meets(region);
        const TCells c = CellsOf(b);
        return c.CX0 <= r.CX1 && r.CX0 <= c.CX1 && c.CY0 <= r.CY1 && r.CY0 <= c.CY1;
    };
    FScratch.clear();
    if (r.Count() > MaxCells) {
        // A huge region: every member is a candidate.
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (!meeting || FItems[i].Box.Meets(region)) out.push_back(FItems[i].El);
        return;
    }
    // The region's buckets are asked for together and then their entries: the misses of a
    // region over several cells overlap instead of following one another.
    uint32_t buckets[MaxCells];
    int32_t count = 0;
    for (int32_t cx = r.CX0; cx <= r.CX1; ++cx)
        for (int32_t cy = r.CY0; cy <= r.CY1; ++cy) {
            const uint32_t b = BucketOf(cx, cy);
            __builtin_prefetch(&FStart[b]);
            buckets[count++] = b;
        }
    if (count > 1)
        for (int32_t k = 0; k < count; ++k)
            __builtin_prefetch(FEntries.data() + FStart[buckets[k]]);
    int32_t parts = 0;
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t b = buckets[k];
        const std::size_t before = FScratch.size();
        for (int32_t e = FStart[b]; e < FStart[b + 1]; ++e) {
            const TEntry& entry = FEntries[static_cast<std::size_t>(e)];
            if (take(entry.Box)) FScratch.push_back({entry.Place, entry.El});
        }
        parts += FScratch.size() > before;
    }
    for (int32_t place : FWide) {
        const TFiled& f = FItems[static_cast<std::size_t>(place)];
        if (!meeting || take(f.Box)) {
            FScratch.push_back({place, f.El});
            parts += 2;  // merged with the others below
        }
    }
    // Several buckets' places are merged into list order, a member filed in two of them
    // named once.
    if (parts > 1) {
        std::sort(FScratch.begin(), FScratch.end(),
                  [](const TFound& a, const TFound& b) { return a.Place < b.Place; });
        FScratch.erase(std::unique(FScratch.begin(), FScratch.end(),
                                   [](const TFound& a, const TFound& b) { return a.Place == b.Place; }),
                       FScratch.end());
    }
    out.reserve(FScratch.size());
    for (const TFound& f : FScratch) out.push_back(f.El);
}

TSensorIndex& SensorIndex() {
    static TSensorIndex index(PlantLists().NormDynListe);
    return index;
}

TSensorIndex& DrehDynIndex() {
    static TSensorIndex index(SimGlobals().DrehDynListe);
    return index;
}

TIntfInfo* SignalAt(const TModul& m, int32_t i) {
    if (i < 0 || i >= m.FIntfInfos.Count()) return nullptr;
    TIntfInfoBase* info = m.GetIntfInfo(i);
    return info ? info->AsSignal() : nullptr;
}

void ReadIntfInfoOld(TZStream& s, TIntfInfo* signal) {
    const int32_t v = StreamFileVersion;
    if (v >= 24) {
        if (signal)
            signal->ReadA(s);
        else
            (void)s.ReadA();
    }
    if (v >= 69) {
        (void)s.ReadInteger();
        (void)s.ReadInteger();
    }
    if (v >= 70) (void)s.ReadA();
}

}  // namespace korvex
