// The plant's lists of references: a member taken out leaves the vector only when the list
// is next read, and every reader must see the list as if it had left at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "plant/ElemList.h"
#include "plant/PlantLists.h"

namespace {

struct TItem {
    int Id = 0;
};

// The list over plain objects (the plant's lists hold elements and drives).
class TItemList : public TPlantRefList<TItem> {
public:
    bool AddModul(TModul*) override { return false; }
    void RemoveModul(TModul*) override {}
    bool ContainsModul(const TModul*) const override { return false; }
    using TPlantRefList<TItem>::KeepIf;
};

// The list as an eager vector keeps it: the expected view after every step.
struct TModel {
    std::vector<TItem*> Items;
    void Add(TItem* p) {
        if (std::find(Items.begin(), Items.end(), p) == Items.end()) Items.push_back(p);
    }
    void Remove(TItem* p) { std::erase(Items, p); }
};

std::string Ids(const std::vector<TItem*>& v) {
    std::string s;
    for (const TItem* p : v) s += std::to_string(p->Id) + " ";
    return s;
}

// Every way of reading the list agrees with the model.
void ExpectSame(const TItemList& list, const TModel& model, const std::array<TItem, 12>& pool, const std::string& at) {
    SCOPED_TRACE(at);
    ASSERT_EQ(list.Count(), static_cast<int32_t>(model.Items.size()));
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Get(i), model.Items[static_cast<std::size_t>(i)]);
    for (const TItem& p : pool) {
        const auto it = std::find(model.Items.begin(), model.Items.end(), &p);
        EXPECT_EQ(list.Contains(&p), it != model.Items.end());
        EXPECT_EQ(list.IndexOf(&p), it == model.Items.end() ? -1 : static_cast<int32_t>(it - model.Items.begin()));
    }
    EXPECT_EQ(Ids(list.Items()), Ids(model.Items));
    EXPECT_EQ(Ids(std::vector<TItem*>(list.begin(), list.end())), Ids(model.Items));
}

std::array<TItem, 12> MakePool() {
    std::array<TItem, 12> pool;
    for (int i = 0; i < 12; ++i) pool[static_cast<std::size_t>(i)].Id = i;
    return pool;
}

}  // namespace

// Sequences of adds (+n) and removals (-n), read after each step only where '?' says; the
// unread removals pile up and must come out as the eager list would have them.
TEST(RefListTest, RemovalsSettledLaterGiveTheEagerOrder) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Steps;
    };
    const std::vector<TCase> cases = {
        {"many removals before one read", {"+0", "+1", "+2", "+3", "+4", "+5", "+6", "+7", "-1", "-3", "-5", "-6", "-7", "-0", "?"}},
        {"a few removals (the short path)", {"+0", "+1", "+2", "+3", "-2", "-0", "?", "-3", "?"}},
        {"taken out and added again goes to the end", {"+0", "+1", "+2", "-0", "+0", "?", "-1", "-2", "+1", "?"}},
        {"removed, added, removed again", {"+0", "+1", "+2", "-1", "+1", "-1", "+3", "?"}},
        {"removal of a non-member and a double removal", {"+0", "+1", "-5", "-1", "-1", "?"}},
        {"everything out, then new members", {"+0", "+1", "+2", "+3", "+4", "+5", "-0", "-1", "-2", "-3", "-4", "-5", "+7", "+2", "?"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto pool = MakePool();
        TItemList list;
        TModel model;
        for (const std::string& s : c.Steps) {
            if (s == "?") {
                ExpectSame(list, model, pool, s);
                continue;
            }
            TItem* p = &pool[static_cast<std::size_t>(std::stoi(s.substr(1)))];
            if (s[0] == '+') {
                list.Add(p);
                model.Add(p);
            } else {
                list.Remove(p);
                model.Remove(p);
            }
            // Count and Contains answer at once, without a read that settles the list.
            EXPECT_EQ(list.Count(), static_cast<int32_t>(model.Items.size())) << s;
            EXPECT_EQ(list.Contains(p), s[0] == '+') << s;
        }
        ExpectSame(list, model, pool, "end");
    }
}

// Random adds, removals and reads (including the editor's deferred removals, a sort, a
// filter and a copy) against the eager model.
TEST(RefListTest, RandomOperationsMatchTheEagerList) {
    std::mt19937 rng(17);
    for (int round = 0; round < 200; ++round) {
        auto pool = MakePool();
        TItemList list;
        TModel model;
        for (int step = 0; step < 60; ++step) {
            TItem* p = &pool[rng() % pool.size()];
            switch (rng() % 8) {
                case 0:
                case 1:
                case 2:
                    list.Add(p);
                    model.Add(p);
                    break;
                case 3:
                case 4:
                    list.Remove(p);
                    model.Remove(p);
                    break;
                case 5: ExpectSame(list, model, pool, "round " + std::to_string(round)); break;
                case 6: {
                    const auto byId = [](const TItem* a, const TItem* b) { return a->Id < b->Id; };
                    list.StableSort(byId);
                    std::stable_sort(model.Items.begin(), model.Items.end(), byId);
                    break;
                }
                case 7: {
                    // A copy taken while removals wait in the list it copies, then a filter.
                    TItemList copy;
                    copy.Assign(list);
                    ExpectSame(copy, model, pool, "copy");
                    list.KeepIf([](const TItem* q) { return q->Id != 11; });
                    std::erase_if(model.Items, [](const TItem* q) { return q->Id == 11; });
                    break;
                }
            }
        }
        ExpectSame(list, model, pool, "end of round");
    }
}

// The editor's large delete keeps removed members in place until it ends; removals pending
// from before it must not be lost, nor a member removed and added again inside it doubled.
TEST(RefListTest, DeferredRemovalsAndPendingOnesTogether) {
    auto pool = MakePool();
    TItemList list;
    TModel model;
    for (int i = 0; i < 6; ++i) {
        list.Add(&pool[static_cast<std::size_t>(i)]);
        model.Add(&pool[static_cast<std::size_t>(i)]);
    }
    list.Remove(&pool[1]);  // pending, not yet read
    model.Remove(&pool[1]);
    {
        korvex::TDeferredRemovals deferred;
        list.Remove(&pool[3]);
        list.Remove(&pool[4]);
        list.Add(&pool[4]);  // keeps its first place inside the delete
        list.Add(&pool[1]);  // came back after it had left before the delete: at the end
        EXPECT_FALSE(list.Contains(&pool[3]));
    }
    model.Remove(&pool[3]);
    model.Add(&pool[1]);
    ExpectSame(list, model, pool, "after the delete");
}

// The lists' address set against an ordered set: many addresses, so that runs of entries
// wrap round the table's end and a removal must move the entries after it back; growth,
// emptying (which gives a large table back once few members follow) and copies on the way.
TEST(RefListTest, AddressSetMatchesAnOrderedSetThroughGrowthRemovalsAndEmptying) {
    std::vector<TItem> pool(3000);
    std::mt19937 rng(5);
    korvex::TAddressSet<TItem> set;
    std::set<const TItem*> model;
    auto expectSame = [&](const korvex::TAddressSet<TItem>& s, const std::string& at) {
        SCOPED_TRACE(at);
        ASSERT_EQ(s.size(), model.size());
        for (const TItem& p : pool) ASSERT_EQ(s.contains(&p), model.count(&p) != 0) << &p - pool.data();
        std::set<const TItem*> seen;
        s.ForEach([&seen](const TItem* p) { EXPECT_TRUE(seen.insert(p).second); });
        EXPECT_TRUE(seen == model);
    };
    for (int round = 0; round < 6; ++round) {
        // Rounds take a tenth of the pool or all of it in turn: the table grows, and is
        // emptied with many members or with few.
        const std::size_t span = round % 2 ? pool.size() : pool.size() / 10;
        for (int step = 0; step < 20000; ++step) {
            const TItem* p = &pool[rng() % span];
            if (rng() % 3 != 0) {
                EXPECT_EQ(set.insert(p), model.insert(p).second);
            } else {
                EXPECT_EQ(set.erase(p), model.erase(p));
            }
        }
        expectSame(set, "round " + std::to_string(round));
        const korvex::TAddressSet<TItem> copy = set;
        expectSame(copy, "copy");
        EXPECT_FALSE(set.insert(nullptr));
        EXPECT_EQ(set.erase(nullptr), 0u);
        set.clear();
        model.clear();
        expectSame(set, "emptied");
    }
}

// Long lists that lose and regain many members while their removals are deferred (the
// editor's delete, a scan phase's): the members keep their places inside the scope, a
// removed one that comes back keeps its first place, and the one pass that packs the list
// at the end leaves every member that stayed in order, whether the addresses that left hit
// the members' or not.
TEST(RefListTest, ManyRemovalsDeferredKeepTheOrderOfTheMembersThatStay) {
    enum class TScope { Delete, Phase, PhaseNotDeferrable };
    for (const TScope scope : {TScope::Delete, TScope::Phase, TScope::PhaseNotDeferrable}) {
        SCOPED_TRACE(static_cast<int>(scope));
        std::mt19937 rng(23);
        std::vector<TItem> pool(4000);
        for (std::size_t i = 0; i < pool.size(); ++i) pool[i].Id = static_cast<int>(i);
        TItemList list;
        list.SetPhaseDeferrable(scope == TScope::Phase);
        // The places of the members as the list keeps them inside the scope: a member that
        // leaves keeps its place (marked in `left`) until the scope ends.
        std::vector<TItem*> places;
        std::vector<bool> left;
        auto placeOf = [&](const TItem* p) { return std::find(places.begin(), places.end(), p) - places.begin(); };
        for (std::size_t i = 0; i < 3000; ++i) {
            list.Add(&pool[i]);
            places.push_back(&pool[i]);
            left.push_back(false);
        }
        for (int round = 0; round < 4; ++round) {
            {
                std::optional<korvex::TDeferredRemovals> del;
                std::optional<korvex::TDeferredPhaseRemovals> phase;
                if (scope == TScope::Delete)
                    del.emplace();
                else
                    phase.emplace();
                const bool deferred = scope != TScope::PhaseNotDeferrable;
                for (int step = 0; step < 1500; ++step) {
                    TItem* p = &pool[rng() % pool.size()];
                    const auto at = static_cast<std::size_t>(placeOf(p));
                    const bool member = at < places.size() && !left[at];
                    if (rng() % 4 != 0) {
                        list.Remove(p);
                        if (member) {
                            if (deferred)
                                left[at] = true;
                            else {
                                places.erase(places.begin() + static_cast<std::ptrdiff_t>(at));
                                left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
                            }
                        }
                    } else {
                        list.Add(p);
                        if (at < places.size())
                            left[at] = false;
                        else {
                            places.push_back(p);
                            left.push_back(false);
                        }
                    }
                    const auto now = static_cast<std::size_t>(placeOf(p));
                    ASSERT_EQ(list.Contains(p), now < places.size() && !left[now]) << step;
                }
            }
            std::vector<TItem*> stayed;
            for (std::size_t i = 0; i < places.size(); ++i)
                if (!left[i]) stayed.push_back(places[i]);
            places = stayed;
            left.assign(places.size(), false);
            SCOPED_TRACE(round);
            ASSERT_EQ(list.Count(), static_cast<int32_t>(places.size()));
            EXPECT_EQ(Ids(list.Items()), Ids(places));
            for (const TItem& p : pool) ASSERT_EQ(list.Contains(&p), placeOf(&p) < static_cast<std::ptrdiff_t>(places.size()));
        }
    }
}

// The address map against an ordered map, as the set above: counts raised and lowered
// through the reference operator[] gives, entries erased from the middle of wrapped runs,
// growth and emptying.
TEST(RefListTest, AddressMapMatchesAnOrderedMap) {
    std::vector<TItem> pool(3000);
    std::mt19937 rng(11);
    korvex::TAddressMap<TItem, int32_t> map;
    std::map<const TItem*, int32_t> model;
    for (int round = 0; round < 4; ++round) {
        const std::size_t span = round % 2 ? pool.size() : pool.size() / 10;
        for (int step = 0; step < 20000; ++step) {
            const TItem* p = &pool[rng() % span];
            switch (rng() % 4) {
                case 0:
                case 1:
                    ++map[p];
                    ++model[p];
                    break;
                case 2: EXPECT_EQ(map.erase(p), model.erase(p)); break;
                case 3: {
                    int32_t* v = map.find(p);
                    const auto it = model.find(p);
                    ASSERT_EQ(v != nullptr, it != model.end());
                    if (v) {
                        EXPECT_EQ(*v, it->second);
                    }
                    break;
                }
            }
        }
        SCOPED_TRACE(round);
        ASSERT_EQ(map.size(), model.size());
        for (const TItem& p : pool) ASSERT_EQ(map.count(&p), model.count(&p));
        std::map<const TItem*, int32_t> seen;
        map.ForEach([&seen](const TItem* p, int32_t v) { EXPECT_TRUE(seen.emplace(p, v).second); });
        EXPECT_TRUE(seen == model);
        EXPECT_EQ(map.find(nullptr), nullptr);
        EXPECT_EQ(map.erase(nullptr), 0u);
        map.clear();
        model.clear();
        EXPECT_TRUE(map.empty());
        EXPECT_EQ(map.find(&pool[0]), nullptr);
    }
}
