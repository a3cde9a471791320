// Breakpoints on statements that run inside fused sequences of a compiled program: in a
// LOOP's body, on a block call (after its parameters went in), and inside the called FB.
// The CPU halts at the statement each time it comes there, with the registers and memory
// that the statements before it left, exactly as with the unfused code.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <tuple>
#include <vector>

#include "ProjectFolderFixture.h"
#include "StmtLines.h"
#include "support/StlBlock.h"
#include "support/Wait.h"

namespace {

using namespace cputest;
using namespace compilertest;

// What the CPU shows while it waits at a breakpoint.
struct THalt {
    int32_t IP;
    uint16_t Status;
    uint64_t Accu1, Accu2;
    uint32_t AR1, LocCode;
    const uint8_t *DBReg, *DIReg;
    int32_t CallDepth;
    uint16_t MW10, MW12, MW14;
    std::vector<uint8_t> Instance;  // DB 5
    bool operator==(const THalt&) const = default;
};

std::ostream& operator<<(std::ostream& o, const THalt& h) {
    return o << "ip " << h.IP << std::hex << " status " << h.Status << " accu1 " << h.Accu1 << " accu2 " << h.Accu2
             << " ar1 " << h.AR1 << " loc " << h.LocCode << std::dec << " depth " << h.CallDepth << " MW10 " << h.MW10
             << " MW12 " << h.MW12 << " MW14 " << h.MW14;
}

struct TBreakCase {
    const char* what;
    TOpt kind;      // the block of the line with the breakpoint
    int32_t netz;   // its network and line, from 0
    int32_t line;
    size_t halts;   // times the CPU halts there in one cycle
};

std::ostream& operator<<(std::ostream& o, const TBreakCase& c) { return o << c.what; }

class FusedBreakRun : public ProjectFolderTest, public ::testing::WithParamInterface<TBreakCase> {
protected:
    // OB 1 runs a LOOP three times; its body adds to MW 12 and calls FB 1 with an instance
    // DB, which sums its IN parameter into a static and gives the sum back.
    void Program() {
        korvex::test::NewStlBlock(FB_Opt, 1,
                                  {{u__tok, "#in"},     {FP_tok, "#edge"},   {uk_tok, ""},       {o__tok, "#in"},
                                   {on_tok, "#edge"},   {k__tok, ""},        {gl_tok, "#q"},     {l__tok, "#x"},
                                   {l__tok, "#st"},     {pI_tok, ""},        {t__tok, "#st"},    {l__tok, "#st"},
                                   {l__tok, "W#16#0FFF"}, {UW_tok, ""},      {t__tok, "#y"}},
                                  {{"in", InDekla, "BOOL"}, {"x", InDekla, "INT"}, {"q", OutDekla, "BOOL"},
                                   {"y", OutDekla, "INT"}, {"st", StatDekla, "INT"}, {"edge", StatDekla, "BOOL"}});
        auto* ob1 = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(OB_Opt, 1));
        const std::vector<std::pair<TCom, std::string>> lines = {
            {l__tok, "3"},          {t__tok, "NXT: MW 10"}, {l__tok, "MW 12"}, {l__tok, "5"},
            {pI_tok, ""},           {t__tok, "MW 12"},      {caltok, "FB 1, DB 5"}, {partok, "E 0.0"},
            {partok, "MW 12"},      {partok, "A 0.0"},      {partok, "MW 14"},      {l__tok, "MW 10"},
            {LOOP_tok, "NXT"},      {u__tok, "A 0.0"},      {gl_tok, "A 0.1"}};
        for (const auto& [c, text] : lines) ob1->an(0)->Add(TextLine(c, text));
        ASSERT_TRUE(ob1->SaveToFile());
        int32_t err = -1;
        CompileManager().CompileEinBau(*ob1, err);
        ASSERT_EQ(err, 0);
        int32_t e = 0;
        db5 = S7Mem().GiveDbStart(NrSym(5), e);
        ASSERT_NE(db5, nullptr);
    }
    int32_t CodeStart(TOpt kind, uint16_t nr) {
        int32_t err = 0;
        const RCodeMemAddr* r = S7Mem().GiveCodeStart(kind, nr, err);
        return r ? r->Start.load() : 0;
    }
    THalt Shown() {
        const uint8_t* low = db5->IntelStart.load();
        const uint8_t* top = db5->S7Start.load();
        return {Cpu.IP, StatusWord(), Cpu.Accu1, Cpu.Accu2, Cpu.AR1, Cpu.LocCode, Cpu.DBReg, Cpu.DIReg, CallDepth,
                HostWord(image.M(11)), HostWord(image.M(13)), HostWord(image.M(15)),
                std::vector<uint8_t>(low, top + 1)};
    }
    // One cycle of OB 1 in a thread of its own; the halts it made there.
    std::vector<THalt> Cycle(int32_t at) {
        std::atomic<bool> done{false};
        std::vector<THalt> halts;
        std::thread cpu([&] {
            RunOb1();
            done = true;
        });
        while (korvex::test::WaitFor([&] { return done.load() || CpuInBreak(); }) && !done.load()) {
            halts.push_back(Shown());
            EXPECT_EQ(Cpu.IP, at);
            ClearBreak();
            if (halts.size() > 10) break;
        }
        cpu.join();
        return halts;
    }
    const RDBRec* db5 = nullptr;
};

TEST_P(FusedBreakRun, HaltsAtTheStatementWithTheRegistersBeforeIt) {
    const TBreakCase& c = GetParam();
    Program();
    TS7Bau* b = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(c.kind, 1));
    ASSERT_NE(b, nullptr);
    const int32_t at = CodeStart(c.kind, 1) + b->an(c.netz)->an(c.line)->CPULn;
    // The same cycles over the fused and the unfused code, the breakpoint set in both.
    std::vector<std::vector<THalt>> seen[2];
    for (bool fused : {true, false}) {
        // Both rounds start from the same memory and registers.
        *image.M(11) = *image.M(12) = *image.M(13) = *image.M(14) = *image.M(15) = *image.M(16) = 0;
        *image.A(0) = 0;
        std::memset(db5->IntelStart.load(), 0, static_cast<size_t>(db5->S7Start.load() - db5->IntelStart.load()) + 1);
        Cpu.Accu1 = Cpu.Accu2 = 0;
        SetStatusWord(0);
        SetCodeFusion(fused);
        S7Mem().RebuildFastCode();
        ReplaceBreakEntry(at, new TBreakData);
        for (int cycle = 0; cycle < 2; ++cycle) {
            *image.E(0) = static_cast<uint8_t>(cycle == 0);
            seen[fused].push_back(Cycle(at));
        }
        ReplaceBreakEntry(at, nullptr);
    }
    SetCodeFusion(true);
    S7Mem().RebuildFastCode();
    ASSERT_EQ(seen[1].size(), 2u);
    for (size_t cycle = 0; cycle < 2; ++cycle) {
        EXPECT_EQ(seen[1][cycle].size(), c.halts) << "cycle " << cycle;
        EXPECT_EQ(seen[1][cycle], seen[0][cycle]) << "cycle " << cycle;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FusedBreakRun,
    ::testing::Values(TBreakCase{"a load in the LOOP's body", OB_Opt, 0, 2, 3},
                      TBreakCase{"the labelled line the LOOP jumps to", OB_Opt, 0, 1, 3},
                      TBreakCase{"the CALL, after its parameters went in", OB_Opt, 0, 6, 3},
                      TBreakCase{"the line after the call's parameter lines", OB_Opt, 0, 11, 3},
                      TBreakCase{"the closing bracket inside the FB", FB_Opt, 0, 5, 3},
                      TBreakCase{"a transfer into the instance inside the FB", FB_Opt, 0, 10, 3},
                      TBreakCase{"the check after the LOOP", OB_Opt, 0, 13, 1}));

}  // namespace
