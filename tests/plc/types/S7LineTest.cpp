/*
 * Checks the operand model and the statement line record through small direct calls. A block kind
 * decides which declaration sections exist and in what order, so section, ordinal and keyword are
 * converted with the kind passed along. The line record is tested for ownership of nested lines
 * and for value accessors that share storage, so writing one view alters another. Attribute texts
 * and the six-byte net id are plain text conversions without state.
 */
#include "core/MakroExceptionBase.h"
#include "plc/types/OperandModel.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/S7Line.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DeklaSections, OrderPerBlockKind) {
    struct Case {
        TOpt Kind;
        std::vector<TDeklaTyp> Walk;
    };
    const Case cases[] = {
        {FB_Opt, {InDekla, OutDekla, InOutDekla, StatDekla, TempDekla, EndDekla}},
        {SFCOpt, {FInDekla, FOutDekla, FInOutDekla, TempDekla, EndDekla}},
        {OB_Opt, {TempDekla, EndDekla}},
    };
    // Each result is fed into the next IncDeklaTyp call, so one wrong step also spoils the steps
    // after it.
    for (const Case& c : cases) {
        TDeklaTyp d = NullDekla;
        for (TDeklaTyp expected : c.Walk) {
            d = IncDeklaTyp(d, c.Kind);
            EXPECT_EQ(d, expected) << OptName(c.Kind);
        }
        // Ordinals start at 1 and leave out EndDekla: FB_Opt has a walk of six entries, so 1 to 5
        // are converted there and back.
        for (int32_t ord = 1; ord < static_cast<int32_t>(c.Walk.size()); ++ord)
            EXPECT_EQ(OrdVonTyp(TypVonOrd(ord, c.Kind), c.Kind), ord);
    }
    EXPECT_THROW(IncDeklaTyp(NullDekla, OBSOpt), EMakroException);
    EXPECT_EQ(OrdVonTyp(TypVonOrd(2, OBSOpt), OBSOpt), 2);
    // An FB has five sections, so 0 and 6 lie just outside the range on either side.
    EXPECT_EQ(TypVonOrd(0, FB_Opt), NullDekla);
    EXPECT_EQ(TypVonOrd(6, FB_Opt), NullDekla);
    // The same keyword gives the FC's own section type or the SFB's, and capitals are not
    // accepted.
    EXPECT_EQ(StrToDeklaTyp("in", FC_Opt), FInDekla);
    EXPECT_EQ(StrToDeklaTyp("in", SFBOpt), InDekla);
    EXPECT_EQ(StrToDeklaTyp("IN", FB_Opt), NullDekla);
    EXPECT_EQ(DeklaTypToStr(FInOutDekla), "in_out");
}

TEST(BlockPrefix, UnknownKindShowsItsBox) {
    const korvex::test::PlcErrorBoxes recorded;
    const std::vector<std::string>& boxes = recorded.Texts;
    EXPECT_EQ(BauOptToStr(ISFOpt), "SFB");
    EXPECT_EQ(BauOptToStr(MW_Opt), "UBT");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "#150104_0521 Unbekannter Typ");
}

// Counts live lines to show that nested ANY lines are released.
struct CountingBreakPoint : TS7BreakPoint {
    explicit CountingBreakPoint(int& n) : N(n) { ++N; }
    ~CountingBreakPoint() override { --N; }
    int& N;
};

TEST(S7LineRecord, NewAndDisposeWithNestedAnyLines) {
    int live = 0;
    TS7Line* line = NewS7Line();
    EXPECT_EQ(line->C, lertok);
    EXPECT_EQ(line->AdrArt, DiAdr);
    line->O = AnyOpt;
    // The counter is held by reference, so live has to outlast the line. Three levels each carry
    // one counted object, and disposing of the outermost must bring the count from 3 to 0.
    line->BreakP = std::make_unique<CountingBreakPoint>(live);
    line->AnyZeiger.reset(NewS7Line());
    line->AnyZeiger->BreakP = std::make_unique<CountingBreakPoint>(live);
    line->AnyZeiger->AnyZeiger.reset(NewS7Line());
    line->AnyZeiger->AnyZeiger->BreakP = std::make_unique<CountingBreakPoint>(live);
    EXPECT_EQ(live, 3);
    DisposeS7Line(line);
    EXPECT_EQ(live, 0);
}

TEST(S7LineRecord, ValueViewsOverlap) {
    TS7Line l;
    l.SetBy(0x1234);
    // SetBi lands in the upper word and leaves the lower one alone: 5 above 0x1234 reads as
    // 0x00051234.
    l.SetBi(5);
    EXPECT_EQ(l.W1(), 0x1234);
    EXPECT_EQ(l.DWort(), 0x00051234u);
    l.SetoffV32(-7);
    EXPECT_EQ(l.offV32(), -7);
    l.SetLReal(2.5);
    EXPECT_EQ(l.LReal(), 2.5);
    l.SetP1(1);
    l.SetO3(DB_Opt);
    l.SetO4(DX_Opt);
    // O3 is the low byte and O4 the one above it; the mask drops the upper half.
    EXPECT_EQ(l.ReserveO3O4() & 0xFFFF, (DX_Opt << 8) | DB_Opt);
    l.SetZielAlt("M0123");
    EXPECT_EQ(l.ZielAlt(), "M012");
}

TEST(Attributes, SourceBracketAndKeys) {
    EXPECT_EQ(AttributeToQuelle("A=1\r\nB=2\r\n"), "{ A := '1';B := '2'; }");
    EXPECT_EQ(AttributeToQuelle("A=1\nB=2"), "{ A := '1';B := '2'; }");
    EXPECT_EQ(GetAttributeValue("X=1\r\nALIGNMENT=2\r\n", "alignment"), "2");
    EXPECT_EQ(GetAttributeValue("X=1\r\n", "Y"), "");
    std::string a = "A=1\r\n";
    SetAttributeValue(a, "a", "5");
    EXPECT_EQ(a, "A=5\r\n");
    // Unlike the replacement in place, a new key is appended and leaves an empty line at the end,
    // which AttributeToQuelle skips.
    SetAttributeValue(a, "B", "2");
    EXPECT_EQ(a, "A=5\r\nB=2\r\n\r\n");
    EXPECT_EQ(AttributeToQuelle(a), "{ A := '5';B := '2'; }");
}

TEST(AmsNetId, SixBytes) {
    using Id = std::array<uint8_t, 6>;
    EXPECT_EQ(StrToAmsNetId("192.168.1.10.1.1"), (Id{192, 168, 1, 10, 1, 1}));
    // Text that is no number gives 0, 300 keeps its low byte (300 - 256 = 44), and absent bytes
    // stay 0.
    EXPECT_EQ(StrToAmsNetId("5.x.300.1"), (Id{5, 0, 44, 1, 0, 0}));
}

}  // namespace
