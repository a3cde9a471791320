#include "signals/BitList.h"
#include "signals/IntfInfo.h"

#include "plant/Modul.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace {

class TTestModul : public TModul {
public:
    explicit TTestModul(const std::string& name, TModul* parent = nullptr) : FParent(parent) { SetElNameDirect(name); }
    std::string EdiElemName() const override { return "Testelement"; }
    // Climbs the parent chain, so grandchildren count as well; an element is not its own child.
    bool IsSohnVon(const TModul* p) const override { return FParent != nullptr && (FParent == p || FParent->IsSohnVon(p)); }
    TModul* FParent;
};

// Adds no behaviour; it is there so that the class filter has a second type to tell apart.
class TOtherModul : public TTestModul {
public:
    using TTestModul::TTestModul;
};

class BitList : public ::testing::Test {
protected:
    void SetUp() override { korvex::test::SignalReset::Reset(); }
    void TearDown() override { korvex::test::SignalReset::Reset(); }
    static std::unique_ptr<TIntfInfo> Bound(TModul& owner, TAmorphType type, const std::string& operand) {
        return korvex::test::BoundSignal(owner, type, operand);
    }
    korvex::test::RecordingMessages Messages;
};

TEST_F(BitList, FilterByRootsChildrenAndClass) {
    TTestModul band("Band");
    TOtherModul sensor("Sensor", &band);
    TTestModul other("Anderes");
    auto a = Bound(band, atBit, "E 0.0");
    auto b = Bound(sensor, atBit, "E 0.1");
    auto c = Bound(other, atBit, "E 0.2");
    ASSERT_EQ(AdrTable().Count(), 3);
    TBitListFilterRec& f = AdrTable().BitListFilter;
    // The root alone gives Band's signal, with children Sensor's too. The class filter compares
    // the exact type: TTestModul gives 1, although Sensor's class derives from it.
    f.FilterAktiv = true;
    f.BitListWurzeln = {&band};
    struct Case {
        bool mitKindern;
        const std::type_info* typ;
        int count;
    } cases[] = {{false, nullptr, 1}, {true, nullptr, 2}, {true, &typeid(TOtherModul), 1}, {true, &typeid(TTestModul), 1}};
    for (const Case& k : cases) {
        f.MitKindern = k.mitKindern;
        f.ElemTypFilter = k.typ ? std::optional<std::type_index>(*k.typ) : std::nullopt;
        EXPECT_EQ(AdrTable().FilterCount(), k.count);
    }
    f.ElemTypFilter = typeid(TOtherModul);
    ASSERT_NE(AdrTable().GetBitListFilterEntry(0), nullptr);
    EXPECT_EQ(AdrTable().GetBitListFilterEntry(0)->IntfInfo, b.get());
    EXPECT_EQ(AdrTable().GefilterteElemente(), std::vector<TModul*>{&sensor});
    // Switched off, the filter ignores the roots and the class that are still set.
    f.FilterAktiv = false;
    EXPECT_EQ(AdrTable().FilterCount(), 3);
}

TEST_F(BitList, SortComparisons) {
    TTestModul x("X"), y("Y");
    auto mb2 = Bound(x, atUByte, "MB 2");
    auto mw0 = Bound(y, atUWord, "MW 0");
    TBitListEntry e1{mb2.get(), 0, 0, 0}, e2{mw0.get(), 0, 0, 0};
    EXPECT_EQ(CompareByAddress(e1, e2), -1);  // the kind weighs most: MB before MW
    EXPECT_EQ(CompareByArea(e1, e2), 1);       // one flag area: byte 0 before byte 2
    EXPECT_EQ(CompareByName(e1, e2), -1);      // "MB 2" before "MW 0"
    EXPECT_EQ(CompareByElement(e1, e2), -1);  // element "X" before "Y"
    EXPECT_EQ(CompareByElement(e2, e1), 1);
    EXPECT_EQ(CompareByElement(e1, e1), 0);
    // Group -1 comes before group 0, although by address alone MW 0 would follow MB 2.
    TBitListEntry grouped{mw0.get(), -1, 0, 0};
    EXPECT_EQ(CompareByAddress(grouped, e1), -1);  // the sort group first
}

}  // namespace
