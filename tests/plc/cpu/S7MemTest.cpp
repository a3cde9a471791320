// Block memory: placement of code blocks, code-start and data-block records.

#include "CpuTestSupport.h"

using namespace cputest;

namespace {

// Every test gets its blocks from Cells: n cells that all hold the same integer 7, since only
// length and place matter here. The vector owns the cells, so it has to outlive the PutCodeBau
// call that is given its data pointer.
class S7MemTest : public CpuTest {
protected:
    std::vector<TS7Cell> Cells(int32_t n) { return std::vector<TS7Cell>(static_cast<size_t>(n), IntCell(7)); }
};

// A block starts on a multiple of 100. The first copy fills 100 to 149, so the second copy of FC 3
// goes to 200, not to 150, and 100 is then open for FC 4.
TEST_F(S7MemTest, StoringTwicePlacesTheCopyAtTheNextHundred) {
    auto cells = Cells(50);
    // Starting at -1 makes the later check for 0 prove that the call itself wrote the error code.
    int32_t err = -1;
    EXPECT_EQ(S7Mem().PutCodeBau(FC_Opt, 3, 50, cells.data(), nullptr, err), 100);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(S7Mem().PutCodeBau(FC_Opt, 3, 50, cells.data(), nullptr, err), 200);
    // The first copy's cells are free for later blocks.
    EXPECT_EQ(S7Mem().PutCodeBau(FC_Opt, 4, 50, cells.data(), nullptr, err), 100);
    // The record of FC 3 has to follow the newer copy, because FC 4 now occupies the cells at 100.
    RCodeMemAddr* fc3 = S7Mem().GiveCodeStart(FC_Opt, 3, err);
    EXPECT_EQ(fc3->Start.load(), 200);
    EXPECT_EQ(fc3->Len, 50);
}

// With the first start at 100, start plus length must stay below 500000: 100 + 499899 = 499999 is
// accepted, 100 + 499900 = 500000 is refused. A refusal returns 0 as the start.
TEST_F(S7MemTest, BlocksThatCannotEndBelowTheLimitAreRefusedWith400) {
    struct {
        int32_t len, start, err;
    } cases[] = {{499899, 100, 0}, {499900, 0, 400}, {500100, 0, 400}};
    for (const auto& c : cases) {
        // Without this the block of the first row would still fill the memory, and the later rows
        // would fail for lack of room instead of showing the limit.
        S7Mem().ClearUpMemManager();
        auto cells = Cells(c.len);
        int32_t err = -1;
        EXPECT_EQ(S7Mem().PutCodeBau(OB_Opt, 1, c.len, cells.data(), nullptr, err), c.start) << c.len;
        EXPECT_EQ(err, c.err) << c.len;
    }
    EXPECT_TRUE(host.Errors.empty());  // 400 has no message here
}

// OB 128 and FB 8001 fail on their number, while DB 1 fails on its kind although its number is
// low. All of them return 0, and the last store shows that no place was used up.
TEST_F(S7MemTest, RefusedNumbersAndKindsChangeNothing) {
    auto cells = Cells(10);
    struct {
        TOpt kind;
        uint16_t nr;
        int32_t err;
        const char* key;
    } cases[] = {{OB_Opt, 128, 403, "#141204_0624"}, {FB_Opt, 8001, 403, "#141204_0624"},
                 {DB_Opt, 1, 464, "#150105_0552"}};
    for (const auto& c : cases) {
        int32_t err = 0;
        EXPECT_EQ(S7Mem().PutCodeBau(c.kind, c.nr, 10, cells.data(), nullptr, err), 0);
        EXPECT_EQ(err, c.err);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the rest of the message open.
        EXPECT_EQ(host.Errors.back().rfind(c.key, 0), 0u) << host.Errors.back();
    }
    int32_t err = 0;
    EXPECT_EQ(S7Mem().PutCodeBau(UDTOpt, 1, 10, cells.data(), nullptr, err), 0);
    EXPECT_EQ(host.Errors.back(), "#150105_0551 UDTs können nicht zur SPS übertragen werden");
    EXPECT_EQ(S7Mem().PutCodeBau(FC_Opt, 1, 10, cells.data(), nullptr, err), 100);  // nothing was taken
}

// The rows sit on the limits of each range, such as OB 127 and 128. No block is stored here, so a
// number in range gives a record even when nothing is loaded under it.
TEST_F(S7MemTest, GiveCodeStartRanges) {
    struct {
        TOpt kind;
        uint16_t nr;
        bool ok;
    } cases[] = {{FB_Opt, 8000, true},  {FB_Opt, 8001, false}, {FC_Opt, 8000, true}, {OB_Opt, 127, true},
                 {OB_Opt, 128, false},  {SFCOpt, 127, true},   {SFBOpt, 128, false}, {SIBOpt, 4095, true},
                 {SIBOpt, 4096, false}};
    for (const auto& c : cases) {
        int32_t err = -1;
        RCodeMemAddr* r = S7Mem().GiveCodeStart(c.kind, c.nr, err);
        EXPECT_EQ(r != nullptr, c.ok) << BauTypNrToStr(c.kind, c.nr);
        EXPECT_EQ(err, c.ok ? 0 : 12101) << BauTypNrToStr(c.kind, c.nr);
    }
    int32_t err = -1;
    // A data block kind gives null with error 0, so a caller must test the pointer and not the
    // error code alone.
    EXPECT_EQ(S7Mem().GiveCodeStart(DB_Opt, 1, err), nullptr);
    EXPECT_EQ(err, 0);
}

TEST_F(S7MemTest, StoringSetsBreakDataAndFreesTheOldOnes) {
    auto cells = Cells(3);
    // One entry belongs to each cell, and the middle one lands in S7BreakTable at start + 1. The
    // test never deletes the object: storing hands over its ownership.
    TBreakData* bre[3] = {nullptr, new TBreakData, nullptr};
    int32_t err = 0;
    const int32_t s = S7Mem().PutCodeBau(FC_Opt, 1, 3, cells.data(), bre, err);
    EXPECT_EQ(S7BreakTable[s + 1].load(), bre[1]);
    // Without the clear the second store would go to the next hundred, and slot s + 1 would no
    // longer belong to the block just stored.
    S7Mem().ClearUpMemManager();
    TBreakData* none[3] = {};
    S7Mem().PutCodeBau(FC_Opt, 1, 3, cells.data(), none, err);
    EXPECT_EQ(S7BreakTable[s + 1].load(), nullptr);  // the old data were freed (the sanitizer checks)
}

// The bytes lie in reverse, with byte 0 at the highest address, so S7Start is IntelStart + length
// - 1: + 3 for length 4 and - 1 for length 0.
TEST_F(S7MemTest, MakeDbKeepsOrRenewsTheBuffer) {
    int32_t err = -1;
    S7Mem().MakeDB(10, 4, err);
    EXPECT_EQ(err, 0);
    RDBRec* r = S7Mem().GiveDbStart(NrSym(10), err);
    uint8_t* top = r->S7Start.load();
    EXPECT_EQ(top, r->IntelStart.load() + 3);
    top[0] = 0x55;  // byte 0
    S7Mem().MakeDB(10, 4, err);
    // The same length keeps the contents. The pointer is read from the record again, since MakeDB
    // may have replaced the buffer that top points to.
    EXPECT_EQ(r->S7Start.load()[0], 0x55);
    S7Mem().MakeDB(10, 0, err);
    EXPECT_EQ(r->len.load(), 0);
    EXPECT_EQ(r->S7Start.load() + 1, r->IntelStart.load());  // one below the buffer
    // A data block of length 0 still exists; only after RemoveBau does its length read as -1.
    EXPECT_TRUE(S7Mem().Exists(DB_Opt, 10));
    S7Mem().RemoveBau(DB_Opt, NrSym(10));
    EXPECT_FALSE(S7Mem().Exists(DB_Opt, 10));
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 10), -1);  // one sentinel for "no buffer"
    S7Mem().MakeDB(8192, 4, err);
    EXPECT_EQ(host.Errors.back().rfind("#150105_0559 Baustein-Nummer zu groß: DB8192", 0), 0u);
}

TEST_F(S7MemTest, GiveDbStart) {
    int32_t err = -1;
    // The name decides here: number 65535 is accepted with it, although 8192 alone is out of
    // range. The record comes without a buffer, and a spelling in other case finds the same one.
    RDBRec* named = S7Mem().GiveDbStart(TNrSym{65535, "Rezept"}, err);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(named->S7Start.load(), nullptr);
    EXPECT_EQ(S7Mem().GiveDbStart(TNrSym{65535, "REZEPT"}, err), named);
    EXPECT_EQ(S7Mem().GiveDbStart(NrSym(8192), err), nullptr);
    EXPECT_EQ(err, 12101);
}

TEST_F(S7MemTest, NamesOfRecords) {
    int32_t err = 0;
    EXPECT_EQ(S7Mem().BauPoiToStr(S7Mem().GiveCodeStart(SFBOpt, 3, err)), "SFB 3");
    EXPECT_EQ(S7Mem().BauPoiToStr(S7Mem().GiveCodeStart(FB_Opt, 3, err)), "FB 3");
    EXPECT_EQ(S7Mem().BauPoiToStr(S7Mem().GiveCodeStart(SFCOpt, 12, err)), "SFC 12");
    EXPECT_EQ(S7Mem().BauPoiToStr(S7Mem().GiveDbStart(NrSym(44), err)), "DB 44");
    EXPECT_EQ(S7Mem().PoiToDbNum(S7Mem().GiveDbStart(NrSym(44), err)), 44);
    // The address of a local variable is no record, and the answer is an empty string.
    EXPECT_EQ(S7Mem().BauPoiToStr(&err), "");
}

TEST_F(S7MemTest, ExistsAndListing) {
    Block fb(FB_Opt, 12, 30);
    fb.Net(1).P("BE_pr");
    fb.Store();
    Block sib(SIBOpt, 2);
    sib.Net(1).P("PE_pr");
    sib.Store();
    EXPECT_TRUE(S7Mem().Exists(FB_Opt, 12));
    EXPECT_FALSE(S7Mem().Exists(SIBOpt, 2));  // never, even when loaded
    std::string line;
    ASSERT_TRUE(S7Mem().GiveNameAndLen(FB_Opt, 12, line));
    EXPECT_EQ(line, "FB   12     5   8   30");
    int32_t err = 0;
    S7Mem().MakeDB(3, 40, err);
    ASSERT_TRUE(S7Mem().GiveNameAndLen(DB_Opt, 3, line));
    EXPECT_EQ(line, "DB    3    40");
    // A block that was not stored gives false instead of an empty line.
    EXPECT_FALSE(S7Mem().GiveNameAndLen(FC_Opt, 1, line));
    Block ob(OB_Opt, 35);
    ob.Net(1).P("PE_pr");
    ob.Store();
    const auto listing = S7Mem().BlockListing();  // kinds in their order, the script block too
    ASSERT_EQ(listing.size(), 4u);
    // The OB was stored last but is listed first, so the kind decides the order and not the time
    // of storing.
    EXPECT_EQ(listing[0].substr(0, 7), "OB   35");
    EXPECT_EQ(listing[1].substr(0, 7), "FB   12");
    EXPECT_EQ(listing[2].substr(0, 7), "SIB   2");
    EXPECT_EQ(listing[3], "DB    3    40");
    S7Mem().RemoveBau(FB_Opt, NrSym(12));
    EXPECT_FALSE(S7Mem().Exists(FB_Opt, 12));
}

}  // namespace

namespace {

TEST_F(S7MemTest, FreeingADbClosesTheRegistersThatPointIntoIt) {
    int32_t err = 0;
    S7Mem().MakeDB(6, 8, err);
    RDBRec* db6 = S7Mem().GiveDbStart(NrSym(6), err);
    Cpu.DBReg = db6->S7Start.load();
    Cpu.DBLow = db6->IntelStart.load();
    // Both registers hold the address of byte 0 of DB 6. RemoveBau has to clear each of them, or
    // the one left over would point into freed memory.
    Cpu.DIReg = Cpu.DBReg;
    S7Mem().RemoveBau(DB_Opt, NrSym(6));
    EXPECT_EQ(Cpu.DBReg, nullptr);  // a later run reading DBX gets a runtime error instead
    EXPECT_EQ(Cpu.DIReg, nullptr);
}

}  // namespace
