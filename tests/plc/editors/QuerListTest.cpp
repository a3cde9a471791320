// The cross references of compiled blocks: direct and implicit uses, their order, the rows
// the window shows, finding an operand and the printout.

#include <algorithm>
#include <set>

#include "AwlTestSupport.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/editors/QuerList.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/VarInfo.h"

namespace {

using namespace korvex::editors;

class QuerListTest : public awltest::AwlTest {
protected:
    void TearDown() override {
        TaktMerkerAktiv = false;
        AwlTest::TearDown();
    }
    // A block whose first network holds these lines, parsed as typed, saved to its file.
    TS7Bau* Code(TOpt kind, uint16_t nr, std::vector<std::string> memo, const awltest::TParams& params = {}) {
        TS7Bau* b = kind == OB_Opt && nr == 1 ? Ob1 : Block(kind, nr, params);
        memo.push_back({});
        TAwlCodec(*b->an(0), b, {40, false}).Parse(memo);
        b->SaveToFile();
        return b;
    }
    TQuerList Filled() {
        TQuerList q;
        q.Fill();
        return q;
    }
    // "operand @ block/network/line", one per entry, in list order.
    static std::vector<std::string> Places(const TQuerList& q) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < q.Count(); ++i) {
            const TQuerRec& r = q[i];
            std::string op;
            for (char ch : AdrsToOperandStr(r.Opr.A))
                if (ch != ' ' || op.empty() || op.back() != ' ') op += ch;
            out.push_back(op + " @ " + (r.BauTyp == O__Opt ? "CPU" : BauTypNrToStr(r.BauTyp, r.BauNr)) +
                          "/" + std::to_string(r.NetzNr + 1) + "/" + std::to_string(r.ZeilNr + 1));
        }
        return out;
    }
    static std::vector<std::string> PlacesOf(const TQuerList& q, const std::string& operand) {
        std::vector<std::string> out;
        for (const std::string& p : Places(q))
            if (p.rfind(operand + " @ ", 0) == 0) out.push_back(p.substr(operand.size() + 3));
        return out;
    }
};

TEST_F(QuerListTest, ImplicitUsesJoinOverlappingOperandsOfOneAreaOnce) {
    struct TCase {
        std::vector<std::string> Lines;
        std::string Operand;
        std::vector<std::string> Expected;  // its places, in order
    };
    const TCase cases[] = {
        // A bit used twice and its byte used twice: the bit at both byte places (once), the
        // byte at both bit places.
        {{"U M 4.0", "L MB 4", "T MB 4", "U M 4.0"}, "M 4.0", {"OB1/1/1", "OB1/1/2", "OB1/1/3", "OB1/1/4"}},
        {{"U M 4.0", "L MB 4", "T MB 4", "U M 4.0"}, "MB 4", {"OB1/1/1", "OB1/1/2", "OB1/1/3", "OB1/1/4"}},
        // A word and a bit of its second byte: each at the other's place.
        {{"L MW 10", "U M 11.3"}, "MW 10", {"OB1/1/1", "OB1/1/2"}},
        {{"L MW 10", "U M 11.3"}, "M 11.3", {"OB1/1/1", "OB1/1/2"}},
        // A doubleword gains nothing; the bit inside it gains the doubleword's place.
        {{"L MD 20", "U M 23.1"}, "MD 20", {"OB1/1/1"}},
        {{"L MD 20", "U M 23.1"}, "M 23.1", {"OB1/1/1", "OB1/1/2"}},
        // Other areas and bytes beyond the overlap stay apart.
        {{"U E 4.0", "L MB 4", "L MW 6", "U M 5.0"}, "MB 4", {"OB1/1/2"}},
        {{"U E 4.0", "L MB 4", "L MW 6", "U M 5.0"}, "E 4.0", {"OB1/1/1"}},
    };
    for (const TCase& c : cases) {
        Ob1->an(0)->ClearLines();
        Code(OB_Opt, 1, c.Lines);
        EXPECT_EQ(PlacesOf(Filled(), c.Operand), c.Expected) << c.Operand << " in " << c.Lines.front();
    }
}

TEST_F(QuerListTest, FillListsTheCodeBlocksInOrderWithTheClockMemory) {
    Code(OB_Opt, 1, {"U E 1.0", "= A 2.0"});
    Code(FC_Opt, 3, {"U E 1.0", "T MW 8"});
    TaktMerkerAktiv = true;
    ProgCpuProps().TaktMerker = 100;
    const TQuerList q = Filled();
    // The kind rank first (inputs, outputs, flags), within a kind the address, then the place.
    const std::vector<std::string> expected = {"E 1.0 @ OB1/1/1", "E 1.0 @ FC3/1/1", "A 2.0 @ OB1/1/2",
                                               "MW 8 @ FC3/1/2", "MB 100 @ CPU/1/1"};
    std::vector<std::string> got = Places(q);
    // The ranks of the areas come from the letter set; the order of a kind's places holds.
    EXPECT_EQ(PlacesOf(q, "E 1.0"), (std::vector<std::string>{"FC3/1/1", "OB1/1/1"}));
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), std::set<std::string>(expected.begin(), expected.end()));
    const int32_t cpu = q.FindOper(TOper{{}, TAdrs{0, 100, 0, MB_Opt, 0}});
    ASSERT_GE(cpu, 0);
    EXPECT_EQ(q[cpu].Kom(), kTaktmerkerKom);
    EXPECT_EQ(q[cpu].Aktion, t__tok);
    for (int32_t i = 1; i < q.Count(); ++i) EXPECT_LE(CompareQuerRec(q[i - 1], q[i]), 0) << i;

    // A block file whose block was never loaded (it never ran, nobody opened it) is read
    // and listed as well.
    std::filesystem::copy_file(FDir / "FC3.S7", FDir / "FC9.S7");
    EXPECT_EQ(PlacesOf(Filled(), "MW 8"), (std::vector<std::string>{"FC3/1/2", "FC9/1/2"}));
}

TEST_F(QuerListTest, CallParametersTakeTheCalleesSection) {
    Block(FC_Opt, 5, {{"ein", InDekla, "BOOL"}, {"aus", OutDekla, "BOOL"}, {"durch", InOutDekla, "BOOL"}});
    Code(OB_Opt, 1, {"CALL FC 5", "ein := E 0.1", "aus := A 0.2", "durch := M 0.3"});
    const TQuerList q = Filled();
    const std::pair<std::string, TCom> cases[] = {{"E 0.1", InPTok}, {"A 0.2", OuPTok}, {"M 0.3", IOPTok}};
    for (const auto& [operand, aktion] : cases) {
        TOper o;
        ASSERT_TRUE(korvex::ReadOperandText(operand, o.A)) << operand;
        const int32_t i = q.FindOper(o);
        ASSERT_GE(i, 0) << operand;
        EXPECT_EQ(q[i].Aktion, aktion) << operand;
    }
    EXPECT_GE(q.FindOper(TOper{{}, TAdrs{0, 5, 0, FC_Opt, 0}}), 0) << "the call itself";
}

TEST_F(QuerListTest, RowsShowEachOperandBlockAndNetworkOnceAndMarkWrites) {
    Code(OB_Opt, 1, {"U E 1.0", "U E 1.0", "= E 2.0"});
    Ob1->an(0)->NetzKommentar = {"Freigabe", "zweite Zeile"};
    Ob1->SaveToFile();
    const TQuerList q = Filled();
    const auto rows = QuerRows(q);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Cells[0], "E 1.0");
    EXPECT_EQ(rows[0].Cells[2], "OB1");
    EXPECT_EQ(rows[0].Cells[3], "1");
    EXPECT_EQ(rows[0].Cells[4], "1");
    EXPECT_EQ(rows[0].Cells[6], "Freigabe");
    EXPECT_TRUE(rows[0].NewOperand);
    // The second use of E 1.0 repeats operand, block and network: only line and command.
    EXPECT_EQ(rows[1].Cells[0], "");
    EXPECT_EQ(rows[1].Cells[2], "");
    EXPECT_EQ(rows[1].Cells[3], "");
    EXPECT_EQ(rows[1].Cells[4], "2");
    EXPECT_EQ(rows[1].Cells[6], "");
    EXPECT_EQ(rows[1].Image, 0);
    // A new operand forgets the block: its block and network show again.
    EXPECT_EQ(rows[2].Cells[0], "E 2.0");
    EXPECT_EQ(rows[2].Cells[2], "OB1");
    EXPECT_EQ(rows[2].Cells[3], "1");
    EXPECT_EQ(rows[2].Cells[5], ComToStr(gl_tok));
    EXPECT_EQ(rows[2].Image, 1);
    EXPECT_EQ(QuerGroupEnd(q, 0), 1);
    EXPECT_EQ(QuerGroupEnd(q, 2), 2);
}

TEST_F(QuerListTest, OperandsAreFoundByAddressThenBySymbolAndKeysByKind) {
    Code(OB_Opt, 1, {"U E 1.0", "L T 3", "U M 0.0"});
    TQuerList q = Filled();
    // By address; an address with flag bits is still the same address.
    TOper e10;
    e10.A = TAdrs{0, 1, 0, E__Opt, 0x4};
    ASSERT_GE(q.FindOper(e10), 0);
    EXPECT_EQ(AdrsToOperandStr(q[q.FindOper(e10)].Opr.A), "E 1.0");
    // Only a symbol text that an entry holds.
    TOper bySym;
    bySym.S.FSym = q[q.FindOper(e10)].Opr.S.FSym;
    ASSERT_FALSE(bySym.S.FSym.empty());
    EXPECT_EQ(q.FindOper(bySym), q.FindOper(e10));
    TOper missing;
    missing.S.FSym = "a";
    missing.S.FAbs = "b";
    missing.A = TAdrs{0, 9, 0, M__Opt, 0};
    EXPECT_EQ(q.FindOper(missing), -1);
    EXPECT_EQ(QuerNotFoundText(missing), "Operand 'a' = 'b' in Querverweisliste nicht gefunden");
    // Letter keys: T the first timer, I like E, unknown keys nothing.
    EXPECT_EQ(q[q.FindFirstOfKinds(QuerKeyKinds('t'))].Opr.A.Opt, T__Opt);
    EXPECT_EQ(q.FindFirstOfKinds(QuerKeyKinds('I')), q.FindFirstOfKinds(QuerKeyKinds('E')));
    EXPECT_EQ(q.FindFirstOfKinds(QuerKeyKinds('Z')), -1);
    EXPECT_TRUE(QuerKeyKinds('X').none());
}

TEST_F(QuerListTest, PrintoutKeepsTheFieldWidthsAndContinuesLongSymbols) {
    Code(OB_Opt, 1, {"U E 1.0", "U E 1.0"});
    TQuerList q = Filled();
    q.Items()[0].Opr.S.FSym = std::string(20, 's');
    const auto header = QuerPrintHeader(q);
    ASSERT_EQ(header.size(), 2u);
    EXPECT_TRUE(header[0].Bold);
    EXPECT_EQ(header[0].Text.substr(0, 27), "Operand  |Symbol          |");
    EXPECT_EQ(header[1].Text.substr(0, 27), "         |                |");
    const auto lines = QuerPrintLines(q);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Text.substr(0, 27), "E 1.0    |" + std::string(16, 's') + "|");
    EXPECT_EQ(lines[1].Text.substr(0, 27), "         |ssss            |") << "the rest of the symbol";
    // The line number stands on every line, the block only when it changes.
    EXPECT_EQ(lines[2].Text.substr(27, 24), "        |        |2    |");
    EXPECT_EQ(lines[0].Text.size(), header[0].Text.size());
}

}  // namespace

TEST_F(QuerListTest, SortOrdersEveryEntryOnceAndKeepsEqualEntriesInTheirOrder) {
    // Entries in a scrambled order, many of them equal but for a mark of their first place.
    TQuerList q;
    const TOpt kinds[] = {E__Opt, MB_Opt, AW_Opt, MD_Opt, FB_Opt, DB_Opt};
    uint32_t seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        TQuerRec r;
        r.Opr.A.Opt = kinds[(seed >> 8) % 6];
        r.Opr.A.ByteNr = static_cast<uint16_t>((seed >> 12) % 20);
        r.BauTyp = (seed >> 20) % 2 ? OB_Opt : FC_Opt;
        r.BauNr = static_cast<uint16_t>((seed >> 22) % 3);
        r.NetzNr = static_cast<uint16_t>((seed >> 24) % 4);
        r.ZeilNr = static_cast<uint16_t>((seed >> 26) % 4);
        r.Opr.S.FKom = std::to_string(i);
        q.Items().push_back(std::move(r));
    }
    std::vector<TQuerRec> expected = q.Items();
    std::stable_sort(expected.begin(), expected.end(),
                     [](const TQuerRec& a, const TQuerRec& b) { return CompareQuerRec(a, b) < 0; });
    q.Sort();
    ASSERT_EQ(q.Count(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < q.Count(); ++i) ASSERT_EQ(q[i].Opr.S.FKom, expected[static_cast<std::size_t>(i)].Opr.S.FKom) << i;
}
