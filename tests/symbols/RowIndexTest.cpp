// The flat row index of the symbol table: keys that share their low bits, growth past the
// reserved room, and a cleared index, checked against a standard map.

#include "symbols/RowIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using korvex::symbols::TRowIndex;

TEST(RowIndex, KeepsTheFirstRowOfEveryKeyThroughGrowth) {
    struct Case {
        const char* Name;
        std::size_t Reserved;
    };
    const Case cases[] = {{"no room reserved", 0}, {"room for a tenth", 100}, {"room for all", 3000}};
    // Address keys differ in their high bits only (byte numbers shifted up), and every key
    // comes three times: the index must answer the first row for each.
    std::vector<uint64_t> ints;
    std::vector<std::string> names;
    for (uint64_t k = 0; k < 1000; ++k) {
        ints.push_back(k << 24);
        names.push_back("Sym_" + std::to_string(k));
    }
    for (const Case& c : cases) {
        TRowIndex<uint64_t> byKey;
        TRowIndex<std::string_view> byName;
        byKey.Reserve(c.Reserved);
        byName.Reserve(c.Reserved);
        std::map<uint64_t, int32_t> keyRef;
        std::map<std::string, int32_t> nameRef;
        for (int32_t row = 0; row < 3000; ++row) {
            const std::size_t k = static_cast<std::size_t>(row) * 7 % 1000;
            const bool newKey = byKey.TryEmplace(ints[k], row).second;
            EXPECT_EQ(newKey, keyRef.try_emplace(ints[k], row).second) << c.Name << " row " << row;
            EXPECT_EQ(byName.TryEmplace(names[k], row).second, nameRef.try_emplace(names[k], row).second) << c.Name;
        }
        for (const auto& [key, row] : keyRef) EXPECT_EQ(byKey.Find(key), row) << c.Name;
        for (const auto& [name, row] : nameRef) EXPECT_EQ(byName.Find(name), row) << c.Name;
        EXPECT_EQ(byKey.Find(uint64_t{1} << 24 | 1), -1) << c.Name;
        EXPECT_EQ(byName.Find("Sym_1000"), -1) << c.Name;
        byKey.Clear();
        EXPECT_TRUE(byKey.Empty());
        EXPECT_EQ(byKey.Find(ints[0]), -1) << c.Name;
        // The slot a key gets back moves the head of its chain.
        auto [head, added] = byName.TryEmplace(names[5], 99);
        EXPECT_FALSE(added);
        *head = 7;
        EXPECT_EQ(byName.Find(names[5]), 7) << c.Name;
    }
}

}  // namespace
