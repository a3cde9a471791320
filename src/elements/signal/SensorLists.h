#pragma once
// What the product sensors share: the lists of the object classes they can see besides
// the products, the check for removed objects, and a floor index over the products so that
// a sensor asks only the products near its box instead of walking all of them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/VectU.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/IntfInfo.h"
#include "plant/SpatialGrid.h"  // the floor box
#include "plant/TicNum.h"

class TEl;
class TModul;
class TIntfInfo;
class TZStream;

namespace korvex {

// The object classes that sensors search after the products. Their elements join and leave
// them themselves (turnable products, continuous material, markers, lugs, RFID chips). The
// rotatable products and the marks are the plant's own lists.
struct TSensorLists {
    TSensorLists();
    TElemList& DrehDynListe;
    TElemList KontDynListe;
    TElemList& MarkListe;
    TElemList NasenListe;
    TElemList DatenChipListe;
    // Elements told when a piece of continuous material leaves the plant.
    TElemList KontDynAbmeldeListe;
    void Clear();
};
TSensorLists& SensorLists();

// A reference a sensor keeps is usable only while the object is in the plant.
inline bool Removed(const TModul* m) noexcept { return m == nullptr || m->FModulIsUnTot; }
// A product whose base data make it invisible to sensors.
bool DynInSensitiv(const TEl* el) noexcept;
// A turnable product (a member of the turnable products' list).
bool IsDrehDyn(const TEl* el) noexcept;

// What an asker that asks the same region again and again keeps of its question to a
// TSensorIndex: the question's place in the index and the serial it was given there.
struct TSensorTicket {
    int32_t Id = -1;
    uint32_t Serial = 0;
};

// What an asker whose region stays within the same cells for many scans (a product near a
// few curves) keeps of its last answer from one TSensorIndex: the contents of the filing it
// came from, the cells of the region, and the members found (a few at most). Asked again
// with a region of the same cells while the filing holds the same members with the same
// boxes, the index answers from it without a search; the answer is the search's.
struct TSensorKept {
    static constexpr int32_t Capacity = 4;
    uint64_t Content = 0;  // the filing's contents then (0: nothing kept)
    int32_t CX0 = 0, CY0 = 0, CX1 = 0, CY1 = 0;
    int32_t Count = 0;
    TEl* Members[Capacity]{};
};
static_assert(sizeof(TSensorKept) <= 64);

// The products (the plant's product list) whose floor boxes meet a region, in list order.
// The index is filed anew once per tick phase of a scan (the caller names its phase):
// products move in the product phases and may be moved by elements of other phases, but
// not by the sensors of the phase that asks. Without the index (UseIndex false) the whole
// list is answered; the callers test each candidate exactly, so both give the same result.
//
// Filing reads each member's box once, at its place in the list. The floor is cut into
// square cells; at the first search of a filing the places are filed by cell in a table of
// buckets (a cell's bucket by a hash of it, the places of a bucket in list order), with
// each member's box beside it. Following every move in a grid of cells instead cost a
// search in a large table for each cell a member left or entered (products on belts cross
// a cell edge every few scans).
//
// An asker that asks the same region in every scan (a light barrier its beam's) names its
// question with a ticket it keeps: the index keeps the question and answers it while it
// files the members (the kept questions are filed by cell, a member's cells are looked up
// among theirs), and the asker's next query of the same region in that filing only reads
// its answer; no search and no buckets are needed then. A member whose cells are those it
// had at the last filing takes the questions its cells were found to meet then, without
// looking them up (most products stay in their cells for many scans). The answer is the
// one without a ticket. A question asked with another region is answered by a search until it is asked
// alike again, and one not asked for many filings is forgotten.
class TSensorIndex {
public:
    explicit TSensorIndex(const TElemList& list) : FList(&list) {}
    // The members filed in cells that the region's cells meet (and those filed too wide
    // for cells): a superset of those whose box meets the region, whatever moved them
    // within the phase.
    void Candidates(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out,
                    TSensorTicket* ticket = nullptr) {
        Ask(region, phase, out, false, ticket);
    }
    // The same, answered from what the asker kept while that holds (see TSensorKept); else
    // searched, and kept when the answer fits.
    void Candidates(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out, TSensorKept& kept);
    // Only the members whose box, as the phase's first query filed it, meets the region: for
    // a phase in which nothing moves them after its first query (the light barriers' phase).
    // The members beside the region are left out without reading them.
    void Meeting(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out, TSensorTicket* ticket = nullptr) {
        Ask(region, phase, out, true, ticket);
    }
    // Asks for the cache lines of the question a ticket names (an asker of many about to
    // ask again).
    void PrefetchQuestion(const TSensorTicket& ticket) const noexcept {
        if (ticket.Id < 0 || static_cast<std::size_t>(ticket.Id) >= FQuestions.size()) return;
        const auto* q = reinterpret_cast<const char*>(&FQuestions[static_cast<std::size_t>(ticket.Id)]);
        __builtin_prefetch(q);
        __builtin_prefetch(q + sizeof(TQuestion) - 1);
    }
    // Forces filing anew at the next query (products moved outside the product phases).
    void Invalidate() noexcept { FValid = false; }
    // The side of a cell, in micrometres (chosen from the members' sizes when first filed).
    int32_t CellSize() const noexcept { return int32_t{1} << FShift; }
    bool UseIndex = true;

private:
    struct TStamp {
        int64_t Scan = -1;
        int64_t Time = 0;
        TTicNum Phase = Tn1;
        bool operator==(const TStamp&) const = default;
    };
    // A member with the box it is filed under, and what the last answering filing found for
    // it: the questions whose cells meet the cells of that box (Count of them, -1: none
    // found, as for a member too wide for cells). One question is kept here (Asked), more
    // at FMemoAsked[Asked .. Asked + Count), ascending. Valid while the questions keep the
    // filing FMemoQuestionFiling. Two to a cache line: the walk answering the questions
    // reads one entry per member and writes it only when something changed.
    struct TFiled {
        TFloorBox Box;
        TEl* El = nullptr;
        int32_t Count = -1;
        int32_t Asked = 0;
    };
    static_assert(sizeof(TFiled) == 32);
    // The cells a box covers (closed ranges).
    struct TCells {
        int32_t CX0, CY0, CX1, CY1;
        int64_t Count() const noexcept { return (int64_t{CX1} - CX0 + 1) * (int64_t{CY1} - CY0 + 1); }
        bool operator==(const TCells&) const = default;
    };
    void Ask(const TFloorBox& region, TTicNum phase, std::vector<TEl*>& out, bool meeting, TSensorTicket* ticket);
    // The search over the cells (without a kept answer).
    void Search(const TFloorBox& region, std::vector<TEl*>& out, bool meeting);
    // A kept answer for the ticket's question when this filing holds one; else the question
    // is kept (anew or with the region asked) for the next filing.
    bool Answered(const TFloorBox& region, std::vector<TEl*>& out, bool meeting, TSensorTicket& ticket);
    void Refresh(const TStamp& now);
    // The filing of a new stamp (or of changed members).
    void FileAnew(const TStamp& now);
    // Reads the boxes of the members from `from` on, at their places in the list.
    void FileFrom(const std::vector<TEl*>& items, std::size_t from);
    // Files a member's box at its place, noting whether the place held another member or box.
    void Refile(std::size_t place, TEl& el) noexcept;
    // Files the places by cell for the searches (once per filing, at the first search).
    void FileCells();
    void ChooseCellSize();
    // The kept questions' answers of this filing, in one walk over the filed boxes; with
    // `filing` the walk files each member's box first.
    void AnswerQuestions(const std::vector<TEl*>* filing);
    // Files the answered questions by the cells of their regions.
    void FileQuestions();
    void ForgetUnasked();
    static uint64_t CellKey(int32_t cx, int32_t cy) noexcept {
        return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
    }
    static uint64_t CellHash(int32_t cx, int32_t cy) noexcept;
    // The questions' cell bit of a cell's hash (its high half; the low half picks the slot).
    uint32_t QuestionBit(uint64_t h) const noexcept { return static_cast<uint32_t>(h >> 32) & FQuestionBitMask; }
    TCells CellsOf(const TFloorBox& b) const noexcept {
        return {b.X0 >> FShift, b.Y0 >> FShift, b.X1 >> FShift, b.Y1 >> FShift};
    }
    uint32_t BucketOf(int32_t cx, int32_t cy) const noexcept;
    const TElemList* FList;
    std::vector<TFiled> FItems;  // by place (the place in the list)
    int32_t FShift = 20;
    std::size_t FShiftFor = 0;  // the number of members the cell size was chosen for
    uint32_t FMask = 0;          // the buckets less one (a power of two)
    // A place filed in a bucket, with its box and its member: a query reads the bucket only.
    struct TEntry {
        TFloorBox Box;
        TEl* El = nullptr;
        int32_t Place = 0;
    };
    // FEntries[FStart[b] .. FStart[b + 1]) are the places filed in bucket b, ascending.
    std::vector<int32_t> FStart;
    std::vector<TEntry> FEntries;
    std::vector<int32_t> FWide;  // places whose box covers too many cells: always candidates
    // A search's finds: the place (for the list order) and the member.
    struct TFound {
        int32_t Place;
        TEl* El;
    };
    std::vector<TFound> FScratch;
    // The list as the last refresh found it: its length and its ends.
    std::size_t FListSize = 0;
    const TEl* FListFront = nullptr;
    const TEl* FListBack = nullptr;
    TStamp FStamp;
    bool FValid = false;
    bool FCellsFiled = false;  // the buckets hold this filing's places
    bool FFilingChanged = false;  // this filing differs from the last at some place
    uint64_t FFilings = 0;     // the filings so far (the first is 1)
    // The contents of the filing: the same number while the members, their boxes and the
    // cell size stay as they were, another (never 0, unique over all indexes) once one of
    // them changes.
    uint64_t FContent = 0;

    // A kept question: its region, whether only meeting members are asked, and the answer
    // of the last filing that answered it (FAnswers[Begin .. End)).
    struct TQuestion {
        TFloorBox Region;
        uint32_t Serial = 0;  // 0: a free place
        bool Meeting = false;
        bool Steady = false;  // asked alike the last two times: answered by the filings
        uint64_t LastAsked = 0;
        uint64_t AnsweredAt = 0;  // the filing the answer belongs to
        int32_t Begin = 0, End = 0;
    };
    std::vector<TQuestion> FQuestions;
    std::vector<int32_t> FFreeQuestions;
    uint32_t FLastSerial = 0;
    bool FQuestionsChanged = false;  // the questions' cells must be filed anew
    int32_t FQuestionShift = -1;     // the cell size they were filed for
    // The answered questions by cell: a bit per hashed cell to pass most members at once,
    // and an open-addressed table of (a tag of the cell's hash, question), at most half
    // full, so that a member near a question costs one cache line (a cell asked by two
    // questions has two slots; the question's region tells a tag shared by chance).
    struct TQuestionCell {
        uint32_t Tag = 0;
        int32_t Question = -1;  // -1: a free slot
    };
    std::vector<uint64_t> FQuestionBits;
    uint32_t FQuestionBitMask = 0;
    uint32_t FQuestionMask = 0;
    std::vector<TQuestionCell> FQuestionCells;
    std::vector<int32_t> FAnswered;  // the questions the filings answer
    std::vector<TEl*> FAnswers;
    uint64_t FQuestionFilings = 0;  // the times the questions were filed by cell
    // The questions of the members that meet more than one (see TFiled), of the last
    // answering filing and of the one under way.
    std::vector<int32_t> FMemoAsked, FMemoAskedNext;
    uint64_t FMemoQuestionFiling = 0;
    // Finds a member's entry of the last filing at its place then or beyond it: the walk
    // files place by place, so the entries from the place it files on are the last
    // filing's.
    struct TMemoWalk {
        const std::vector<TFiled>& Memo;
        std::size_t At;
        std::size_t Budget;  // entries that may still be read beyond the near ones
        const TFiled* Find(const TEl* el, std::size_t from) noexcept;
    };
};
TSensorIndex& SensorIndex();
// The same over the rotatable products.
TSensorIndex& DrehDynIndex();

// The first of the candidates that passes the test, in list order: removed ones,
// insensitive ones unless `withInsensitive`, and turnable ones (their own class) skipped.
template <class Test>
TEl* FirstOfProducts(const std::vector<TEl*>& cands, bool withInsensitive, Test& test) {
    for (TEl* o : cands)
        if (!Removed(o) && (withInsensitive || !DynInSensitiv(o)) && !IsDrehDyn(o) && test(*o)) return o;
    return nullptr;
}

// The first product near the region that passes the test, in list order (see
// FirstOfProducts).
template <class Test>
TEl* FirstProduct(const TFloorBox& region, TTicNum phase, bool withInsensitive, Test test) {
    thread_local std::vector<TEl*> cands;
    SensorIndex().Candidates(region, phase, cands);
    return FirstOfProducts(cands, withInsensitive, test);
}

// The same for a test that no product passes unless its box meets the region, asked in a
// phase in which nothing moves the products after its first query (TSensorIndex::Meeting).
template <class Test>
TEl* FirstProductMeeting(const TFloorBox& region, TTicNum phase, bool withInsensitive, Test test,
                         TSensorTicket* ticket = nullptr) {
    thread_local std::vector<TEl*> cands;
    SensorIndex().Meeting(region, phase, cands, ticket);
    return FirstOfProducts(cands, withInsensitive, test);
}

// The first rotatable product near the region that passes the test, in list order (removed
// and insensitive ones skipped).
template <class Test>
TEl* FirstDrehDyn(const TFloorBox& region, TTicNum phase, Test test, TSensorTicket* ticket = nullptr) {
    thread_local std::vector<TEl*> cands;
    DrehDynIndex().Candidates(region, phase, cands, ticket);
    for (TEl* o : cands)
        if (!Removed(o) && !DynInSensitiv(o) && test(*o)) return o;
    return nullptr;
}

// The first member of a class list that passes the test (removed ones skipped).
template <class Test>
TEl* FirstIn(const TElemList& list, bool skipInsensitive, Test test) {
    for (TEl* o : list)
        if (!Removed(o) && !(skipInsensitive && DynInSensitiv(o)) && test(*o)) return o;
    return nullptr;
}

// The floor box spanned by two corners.
TFloorBox FloorBoxOf(const TVect& a, const TVect& b) noexcept;
// The floor box of an element's box.
TFloorBox FloorBoxOf(const TEl& el) noexcept;

// A signal of the element by index (the signals library's class).
TIntfInfo* SignalAt(const TModul& m, int32_t i);

// A signal in the layout of files older than version 82: from version 24 the operand, from
// 69 two reserved 32-bit values, from 70 a second, obsolete operand (skipped). Without a
// signal the record is skipped.
void ReadIntfInfoOld(TZStream& s, TIntfInfo* signal);

// The register function of the signal elements (stream names and element types); it
// registers the signals library first. Repeating it does nothing.
void RegisterSignalElements();

}  // namespace korvex
