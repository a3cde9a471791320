// A network written from its FBD or LAD diagram runs on the emulated CPU with the results of
// the STL it was read from, scan after scan over every combination of its inputs.

#include <gtest/gtest.h>

#include <cstring>

#include "FupTestSupport.h"
#include "plc/blocks/S7DB.h"
#include "plc/cpu/S7CpuU.h"

namespace {

using namespace fuptest;

// Runs a network on the emulated CPU as its STL stands, then again after a round trip through FBD
// and, where there is one, LAD, and demands equal outputs, flags, timers and counters. The test
// body first prepares called blocks, data blocks and following networks, then records the source's
// results, then converts, writes back and runs. Run compiles whatever lines the block holds at
// that moment, so the order of SetLines, Convert, WrittenBack and Run decides what is measured.
// Db5 links the body to Run: when it is set, four bytes of DB 5 are fed and compared too.
struct RunCase {
    const char* name;
    std::vector<std::string> stl;
    // False skips the LAD pass, as for Xor: Convert refuses such a network in LAD, and the
    // assertion on it would fail.
    bool lad;  // the network has a LAD form too
    bool callee = false;  // FC 5 and FB 6 are there to be called
    bool db = false;      // DB 5 of 4 bytes is there, its words taken from MW 20 and MW 22
    bool structs = false;  // FC 7 with STRUCT parameters, and DB 5 declared as rec: STRUCT
    // Networks behind the one shown (jump targets), unchanged by the diagram.
    std::vector<std::vector<std::string>> after = {};
};

// Lets a failing case be reported by its name and not as raw bytes.
std::ostream& operator<<(std::ostream& os, const RunCase& c) { return os << c.name; }

class SameResultsTable : public FupTest, public ::testing::WithParamInterface<RunCase> {
protected:
    // Compiles the network as it stands and runs it over the inputs E 0.0 .. E 0.2 twice
    // (so that edges see both directions), with the words MW 20, MW 22 and the double words
    // MD 24, MD 28 taking values from a table (overflows, zero divisors, negative numbers);
    // the output bytes A 0, A 1, the flag bytes M 0 .. M 19, the bits of the timers T 1 .. T 4
    // and the counts of the counters Z 1 .. Z 4 after each scan. Every run starts with the
    // timers and counters at rest.
    std::vector<std::vector<uint8_t>> Run() {
        int32_t err = -1;
        // The whole block is compiled, including the networks behind the first, so the labels that
        // jumps go to are found.
        CompileManager().CompileEinBau(*FBlock, err);
        EXPECT_EQ(err, 0);
        // Times, counts or edge states left from the run before would change the first scans, and
        // two runs can be compared only if they start alike.
        for (int i = 0; i < 8; ++i) {
            S7Timers[i] = {};
            S7Counters[i] = {};
        }
        // M 0 to M 19 hold results and edge bits such as the M 1.0 of FP, which must start at 0. M
        // 20 to M 31 are written again before each scan.
        for (uint32_t b = 0; b < 32; ++b) *image.M(b) = 0;
        *image.A(0) = *image.A(1) = 0;
        // Big-endian bytes of MW 20, MW 22, MD 24 and MD 28.
        static const uint8_t values[][12] = {
            {0x7F, 0xFF, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
            {0x00, 0x05, 0x00, 0x03, 0x3F, 0xC0, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00},
            {0xFF, 0xFE, 0x00, 0x02, 0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
            {0x12, 0x34, 0x00, 0x10, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x02},
        };
        std::vector<std::vector<uint8_t>> out;
        // The first pass counts the three inputs up from 0 to 7, the second down from 7 to 0. The
        // sixteen scans follow each other without a reset, so edges, timers and counters carry
        // over from one to the next.
        for (int pass = 0; pass < 2; ++pass)
            for (uint8_t in = 0; in < 8; ++in) {
                *image.E(0) = pass == 0 ? in : static_cast<uint8_t>(7 - in);
                // Shifting the row by the pass lets some input patterns meet a second set of
                // words: input 7 gets row 3 in the first pass (7 % 4), but row 1 in the second,
                // where in is 0 and (0 + 1) % 4 is 1.
                const auto& v = values[(in + pass) % 4];
                for (uint32_t b = 0; b < 12; ++b) *image.M(20 + b) = v[b];
                // Data block bytes lie downwards in memory: byte b is at S7Start minus b, so byte
                // 3 is three addresses below the start. They get the first four values of the row,
                // the same as MW 20 and MW 22, afresh before each scan.
                if (Db5)
                    for (int64_t b = 0; b < 4; ++b) *(Db5->S7Start.load() - b) = v[b];
                EXPECT_TRUE(RunOb1()) << LastRuntimeError.Text;
                std::vector<uint8_t> scan{*image.A(0), *image.A(1)};
                // The bytes from M 20 on are left out, since they are the inputs set above.
                for (uint32_t b = 0; b < 20; ++b) scan.push_back(*image.M(b));
                // The data block is read again after the scan, so that a write into it, as in
                // OpenDataBlockThenMoveIntoIt, is compared too.
                if (Db5)
                    for (int64_t b = 0; b < 4; ++b) scan.push_back(*(Db5->S7Start.load() - b));
                for (int i = 1; i <= 4; ++i) {
                    scan.push_back(S7Timers[i].Q);
                    // A scan is a list of bytes, so the count goes in as low byte and high byte;
                    // the first cast alone would lose everything above 255.
                    scan.push_back(static_cast<uint8_t>(S7Counters[i].Count));
                    scan.push_back(static_cast<uint8_t>(S7Counters[i].Count >> 8));
                }
                out.push_back(scan);
            }
        return out;
    }
    // Null means that the case has no data block, and Run then neither feeds nor compares one. The
    // record is looked up through S7Mem and is not freed here.
    RDBRec* Db5 = nullptr;
};

// FC 5 (a, b: BOOL in; q: BOOL out) computes q = a AND b; FB 6 (s: BOOL in; n: INT out) gives
// n = 5 while s is 1, else 3.
void MakeCallees() {
    // Builds and compiles one block. The parameters are declared and the declaration is refreshed
    // before the body is parsed, because the body refers to them with #. The blocks have to be
    // finished before Run compiles the network that calls them.
    auto block = [](TOpt kind, uint16_t nr, const std::vector<std::tuple<std::string, TDeklaTyp, std::string>>& ps,
                    const std::vector<std::string>& body) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        for (const auto& [name, d, type] : ps) b->FDeklaB->AddNewLine(name, d, type);
        b->FDeklaB->UpdateMainDekla();
        TS7Netz& n = *b->an(0);
        n.ClearLines();
        for (const auto& t : body) n.Add(ParseLine(n, t));
        // ClearLines leaves the network without a single line, so the network end has to be put
        // back behind the body.
        n.AddSSS();
        int32_t err = -1;
        CompileManager().CompileEinBau(*b, err);
        EXPECT_EQ(err, 0) << "block " << nr;
    };
    block(FC_Opt, 5, {{"a", FInDekla, "BOOL"}, {"b", FInDekla, "BOOL"}, {"q", FOutDekla, "BOOL"}},
          {"U #a", "U #b", "= #q"});
    // SPBNB jumps when the result of logic is 0: with s = 0 the 3 stored first stays, with s = 1
    // the jump is not taken and 5 overwrites it.
    block(FB_Opt, 6, {{"s", InDekla, "BOOL"}, {"n", OutDekla, "INT"}},
          {"L 3", "T #n", "U #s", "SPBNB _001", "L 5", "T #n", "_001: NOP 0"});
}

// FC 7 (r: STRUCT a, b: INT in; o: STRUCT x, y: INT out; s: INT out) gives s = r.a + r.b,
// o.x = r.b and o.y = r.a. DB 5 holds rec: STRUCT a, b: INT.
void MakeStructCallee() {
    auto* fc = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FC_Opt, 7));
    // The members take the direction of their STRUCT. Both are INT, so a structure is 4 bytes
    // long, which matches the P#M pointers with BYTE 4 that the cases pass for it.
    const auto structure = [](TS7List& list, const char* name, TDeklaTyp d, const char* m1, const char* m2) {
        TS7DL* s = list.AddNewLine(name, d, "STRUCT");
        s->StruDekluB->AddNewLine(m1, d, "INT");
        s->StruDekluB->AddNewLine(m2, d, "INT");
    };
    structure(*fc->FDeklaB, "r", FInDekla, "a", "b");
    structure(*fc->FDeklaB, "o", FOutDekla, "x", "y");
    fc->FDeklaB->AddNewLine("s", FOutDekla, "INT");
    fc->FDeklaB->UpdateMainDekla();
    TS7Netz& n = *fc->an(0);
    n.ClearLines();
    // With r.a = 5 and r.b = 3 this gives s = 8, o.x = 3 and o.y = 5. Because o holds the values
    // in swapped order, members mixed up on the way through a diagram show in the result.
    for (const char* t : {"L #r.a", "L #r.b", "+I", "T #s", "L #r.b", "T #o.x", "L #r.a", "T #o.y"})
        n.Add(ParseLine(n, t));
    n.AddSSS();
    int32_t err = -1;
    CompileManager().CompileEinBau(*fc, err);
    EXPECT_EQ(err, 0) << "FC 7";
    // The list takes the block over; db is a plain pointer used to complete it.
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(5), nullptr));
    structure(*db->DekloB(), "rec", StatDekla, "a", "b");
    db->DekloB()->UpdateMainDekla();
    // The memory is made after the declaration is complete, since rec decides its size: two INTs,
    // the 4 bytes that Run feeds and compares.
    db->MakeMem(err);
    db->UpdateMem(true);
}

TEST_P(SameResultsTable, DiagramRunsLikeItsSource) {
    const RunCase& c = GetParam();
    if (c.callee) MakeCallees();
    if (c.structs) {
        MakeStructCallee();
        int32_t err = 0;
        Db5 = S7Mem().GiveDbStart(NrSym(5), err);
        ASSERT_NE(Db5, nullptr) << err;
    }
    if (c.db) {
        int32_t err = 0;
        S7Mem().MakeDB(5, 4, err);
        Db5 = S7Mem().GiveDbStart(NrSym(5), err);
        ASSERT_NE(Db5, nullptr) << err;
    }
    // The following networks are in place before the first Run, so the source and both diagrams
    // are compiled with the same jump targets behind them.
    for (const auto& lines : c.after) {
        TS7Netz& n = *FBlock->AddNewNetz();
        n.ClearLines();
        for (const auto& t : lines) n.Add(ParseLine(n, t));
        n.AddSSS();
    }
    SetLines(c.stl);
    // The reference comes from the STL itself, before a diagram has rewritten the lines.
    const auto expected = Run();
    for (const TDar dar : {ndFUP, ndKOP}) {
        if (dar == ndKOP && !c.lad) continue;
        SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
        // The pass before has written its own lines into the network, so the source is set again;
        // otherwise LAD would be tested on what FBD wrote.
        SetLines(c.stl);
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err)) << "code " << err;
        // WrittenBack puts the diagram's lines into the network, and these are what the next Run
        // compiles. Without this step Run would measure the source a second time and the
        // comparison would prove nothing.
        const auto written = WrittenBack();
        EXPECT_EQ(Run(), expected) << Joined(written);
        // A second round trip writes the same lines.
        ASSERT_TRUE(Convert(dar, err)) << "code " << err << "\n" << Joined(written);
        // The first trip may change the text, for example by choosing another auxiliary bit, but
        // after that it has to be stable, or showing and writing a network again and again would
        // keep altering it.
        EXPECT_EQ(Joined(WrittenBack()), Joined(written));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SameResultsTable,
    ::testing::Values(
        RunCase{"And", {"U E 0.0", "U E 0.1", "= A 0.0"}, true},
        RunCase{"OrAfterAnd", {"U E 0.0", "O E 0.1", "= A 0.0"}, true},
        RunCase{"BracketThenAnd", {"U(", "O E 0.0", "O E 0.1", ")", "U E 0.2", "= A 0.0"}, true},
        RunCase{"AndGroupsOred", {"U E 0.0", "U E 0.1", "O", "U E 0.2", "UN E 0.0", "= A 0.0"}, true},
        RunCase{"NegatedInputs", {"UN E 0.0", "ON E 0.1", "= A 0.0"}, true},
        RunCase{"NotOfAnOr", {"U E 0.0", "O E 0.1", "NOT", "= A 0.0"}, true},
        RunCase{"NotOfOneInput", {"U E 0.0", "NOT", "U E 0.1", "= A 0.0"}, true},
        RunCase{"NotBeforeAnd", {"U E 0.0", "U E 0.1", "NOT", "U E 0.2", "= A 0.0"}, true},
        RunCase{"Xor", {"X E 0.0", "X E 0.1", "XN E 0.2", "= A 0.0"}, false},
        RunCase{"MidlineOutput", {"U E 0.0", "= M 0.0", "U M 0.0", "U E 0.1", "= A 0.0"}, true},
        RunCase{"PositiveEdge", {"U E 0.0", "FP M 1.0", "= A 0.0"}, true},
        RunCase{"NegatedEdge", {"U E 0.0", "NOT", "FP M 1.0", "= A 0.0"}, true},
        RunCase{"NegatedMidlineOutput", {"UN E 0.0", "= M 0.0", "U M 0.0", "O E 0.1", "= A 0.0"}, true},
        RunCase{"NegativeEdgeOfAnAnd", {"U E 0.0", "U E 0.1", "FN M 1.0", "= A 0.1"}, true},
        RunCase{"TwoOutputs", {"U E 0.0", "U E 0.2", "= A 0.0", "= A 0.1"}, true},
        RunCase{"SetAndReset", {"U E 0.0", "S A 0.0", "R A 0.1"}, true},
        RunCase{"NegatedResultToTwoOutputs", {"U E 0.0", "U E 0.1", "NOT", "= A 0.0", "= A 0.1"},
                true},
        RunCase{"SharedResultThroughAnAuxiliaryBit",
                {"U E 0.0", "O E 0.1", "= L 20.0", "U L 20.0", "BLD 102", "= A 0.0", "U L 20.0", "BLD 102",
                 "= A 0.1"},
                false},
        RunCase{"ResetDominantFlipFlop", {"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "U M 0.0", "= A 0.0"}, true},
        RunCase{"SetDominantFlipFlopOfAnAnd",
                {"U E 0.0", "U E 0.2", "R M 0.1", "U E 0.1", "S M 0.1", "U M 0.1", "= A 0.1"}, true},
        RunCase{"FlipFlopWithoutQuery", {"U E 0.0", "S M 0.0", "U E 0.1", "R M 0.0", "NOP 0"}, true},
        RunCase{"PulseTimer", {"U E 0.0", "L S5T#1S", "SI T 1", "NOP 0", "NOP 0", "NOP 0", "U T 1", "= A 0.0"}, true},
        RunCase{"OnDelayTimerWithReset",
                {"U E 0.0", "L S5T#0MS", "SE T 2", "U E 0.1", "R T 2", "NOP 0", "NOP 0", "U T 2", "= A 0.1"},
                true},
        RunCase{"MoveWithEnAndEno",
                {"U E 0.0", "SPBNB _001", "L MW 20", "T MW 2", "SET", "SAVE", "CLR", "_001: U BIE", "= A 0.0"},
                true},
        RunCase{"IntToDint", {"L MW 20", "ITD", "T MD 4", "NOP 0"}, true},
        RunCase{"RoundARealWithEno",
                {"L MD 24", "RND", "T MD 8", "SET", "SAVE", "CLR", "U BIE", "U E 0.2", "= A 0.2"}, true},
        RunCase{"NegateAndInvert",
                {"U E 0.1", "SPBNB _001", "L MW 20", "NEGI", "T MW 2", "SET", "SAVE", "CLR", "_001: U BIE",
                 "= A 0.1"},
                true},
        RunCase{"InvertUnderTheRoot", {"L MW 22", "INVI", "T MW 4", "NOP 0"}, true},
        RunCase{"CompareUnderAnd", {"U E 0.0", "L MW 20", "L MW 22", ">I", "= A 0.0"}, true},
        RunCase{"CompareDintUnderOr", {"L MD 24", "L MD 28", "==D", "O E 0.1", "= A 0.1"}, false},
        RunCase{"CompareRealBeforeAnd", {"L MD 24", "L MD 28", "<R", "U E 0.2", "= A 0.2"}, true},
        RunCase{"AddOverflowIntoEno",
                {"U E 0.0", "SPBNB _001", "L MW 20", "L MW 22", "+I", "T MW 6", "UN OV", "SAVE", "CLR",
                 "_001: U BIE", "= A 0.0"},
                true},
        RunCase{"DivideDintByZero",
                {"L MD 24", "L MD 28", "/D", "T MD 8", "UN OV", "SAVE", "CLR", "U BIE", "= A 0.3"}, true},
        RunCase{"ShiftLeft", {"L MW 22", "L MW 20", "SLW", "T MW 10", "SET", "SAVE", "CLR", "U BIE", "= A 0.4"}, true},
        RunCase{"WordAnd", {"L MW 20", "L W#16#FF", "UW", "T MW 12", "NOP 0"}, true},
        RunCase{"BoxesInSeries",
                {"U E 0.0", "SPBNB _001", "L MW 20", "T MW 2", "SET", "SAVE", "CLR", "_001: U BIE", "SPBNB _002",
                 "L MW 2", "L 1", "+I", "T MW 6", "UN OV", "SAVE", "CLR", "_002: U BIE", "= A 0.0"},
                true},
        RunCase{"CallFunctionWithNegatedLogicIn",
                {"U E 0.0", "UN E 0.1", "NOT", "= L 20.0", "BLD 103", "CALL FC 5", ":= E 0.2", ":= L 20.0",
                 ":= A 0.0", "NOP 0"},
                false, true},
        RunCase{"CallFunctionEnoToAnOutput",
                {"U E 0.1", "SPBNB _001", "CALL FC 5", ":= E 0.0", ":= E 0.2", ":= A 0.1", "_001: U BIE",
                 "= A 0.2"},
                true, true},
        RunCase{"CallFunctionBlockWithInstance",
                {"CALL FB 6, DB 6", ":= E 0.0", ":= MW 6", "NOP 0"}, true, true},
        RunCase{"MoveEnoSetsAFlipFlop",
                {"U E 0.0", "SPBNB _001", "L MW 20", "T MW 2", "SET", "SAVE", "CLR", "_001: U BIE", "S M 0.0",
                 "U E 0.1", "R M 0.0", "U M 0.0", "= A 0.0"},
                true},
        RunCase{"CompareCountsUp",
                {"L MW 20", "L MW 22", ">I", "ZV Z 1", "BLD 101", "NOP 0", "NOP 0", "NOP 0", "NOP 0", "NOP 0",
                 "U Z 1", "= A 0.6"},
                true},
        RunCase{"UpCounterWithSetResetAndBothValues",
                {"U E 0.0", "ZV Z 1", "BLD 101", "U E 0.1", "L C#5", "S Z 1", "U E 0.2", "R Z 1", "L Z 1",
                 "T MW 2", "LC Z 1", "T MW 4", "U Z 1", "= A 0.0"},
                true},
        RunCase{"UpDownCounterIntoItsValue",
                {"U E 0.0", "ZV Z 2", "U E 0.1", "ZR Z 2", "NOP 0", "NOP 0", "U E 0.2", "R Z 2", "L Z 2", "T MW 6",
                 "NOP 0", "U Z 2", "= A 0.1"},
                true},
        RunCase{"DownCounterFromItsPreset",
                {"U E 0.1", "ZR Z 3", "BLD 101", "U E 0.0", "L C#3", "S Z 3", "NOP 0", "NOP 0", "LC Z 3", "T MW 8",
                 "U Z 3", "= A 0.2"},
                true},
        RunCase{"OnDelayTimerWithItsValues",
                {"U E 0.0", "L S5T#0MS", "SE T 4", "U E 0.1", "R T 4", "L T 4", "T MW 10", "LC T 4", "T MW 12",
                 "U T 4", "= A 0.3"},
                true},
        RunCase{"OpenDataBlockThenMove", {"AUF DB 5", "L DBW 0", "T MW 10", "NOP 0"}, true, false, true},
        RunCase{"OpenDataBlockThenLogic", {"AUF DB 5", "U DBX 1.0", "U E 0.0", "= A 0.0"}, true, false, true},
        RunCase{"OpenDataBlockThenMoveIntoIt", {"AUF DB 5", "L MW 22", "T DBW 2", "NOP 0"}, true, false, true},
        RunCase{"CallWithStructuresOfADataBlockAndAPointer",
                {"CALL FC 7", ":= DB5.rec", ":= P#M 10.0 BYTE 4", ":= MW 6", "NOP 0"}, true, false, false, true},
        RunCase{"CallWithStructuresBehindAnEnable",
                {"U E 0.0", "SPBNB _001", "CALL FC 7", ":= P#M 20.0 BYTE 4", ":= P#M 14.0 BYTE 4", ":= MW 6",
                 "_001: U BIE", "= A 0.0"},
                true, false, false, true},
        RunCase{"FirstLineLabelAndAnEnableJumpInside",
                {"M001: U E 0.0", "SPBNB _001", "L MW 20", "T MW 2", "_001: NOP 0"}, true},
        RunCase{"ConditionalJumpOverANetwork", {"U E 0.0", "U E 0.1", "SPB M002"}, true, false, false, false,
                {{"U E 0.2", "= A 0.5"}, {"M002: U E 0.2", "= A 0.6"}}},
        RunCase{"NegatedJumpOverANetwork", {"U E 0.0", "SPBN M002"}, true, false, false, false,
                {{"U E 0.2", "= A 0.5"}, {"M002: U E 0.1", "= A 0.6"}}},
        RunCase{"JumpAlwaysOverANetwork", {"SPA M002"}, true, false, false, false,
                {{"U E 0.2", "= A 0.5"}, {"M002: U E 0.1", "= A 0.6"}}},
        RunCase{"JumpOnTheEnoOfAnAddition",
                {"L MW 20", "L MW 22", "+I", "T MW 6", "UN OV", "SAVE", "CLR", "U BIE", "SPB M002"}, true, false,
                false, false, {{"U E 0.2", "= A 0.5"}, {"M002: U E 0.1", "= A 0.6"}}},
        RunCase{"OnDelayTimerAndedBeforeItsCoil",
                {"U E 0.0", "L S5T#0MS", "SE T 2", "NOP 0", "NOP 0", "NOP 0", "U T 2", "U E 0.1", "= A 0.6"}, true},
        RunCase{"PulseTimerWithResetThenAndOr",
                {"U E 0.0", "L S5T#1S", "SI T 1", "U E 0.2", "R T 1", "NOP 0", "NOP 0", "U T 1", "UN E 0.1",
                 "O E 0.2", "= A 0.6"},
                true},
        RunCase{"OffDelayTimerOredIntoTwoCoils",
                {"U E 0.1", "L S5T#0MS", "SA T 3", "NOP 0", "NOP 0", "NOP 0", "U T 3", "O E 0.0", "= A 0.6",
                 "= A 0.7"},
                true},
        RunCase{"TimerValuesThenAnd",
                {"U E 0.0", "L S5T#0MS", "SE T 4", "U E 0.1", "R T 4", "L T 4", "T MW 10", "LC T 4", "T MW 12",
                 "U T 4", "UN E 0.2", "= A 0.3"},
                true},
        RunCase{"TimerAndedIntoTheEnableOfAMove",
                {"U E 0.0", "L S5T#0MS", "SE T 2", "NOP 0", "NOP 0", "NOP 0", "U T 2", "U E 0.1", "SPBNB _001",
                 "L MW 20", "T MW 2", "SET", "SAVE", "CLR", "_001: U BIE", "= A 0.0"},
                true},
        RunCase{"TimerAndedIntoTheStartOfATimer",
                {"U E 0.0", "L S5T#0MS", "SE T 2", "NOP 0", "NOP 0", "NOP 0", "U T 2", "U E 0.1", "L S5T#0MS",
                 "SE T 3", "NOP 0", "NOP 0", "NOP 0", "U T 3", "= A 0.5"},
                true},
        RunCase{"UpCounterAndedBeforeItsCoil",
                {"U E 0.0", "ZV Z 1", "BLD 101", "U E 0.1", "L C#1", "S Z 1", "NOP 0", "NOP 0", "NOP 0", "U Z 1",
                 "U E 0.2", "= A 0.6"},
                true},
        RunCase{"UpDownCounterThenOrAndReset",
                {"U E 0.0", "ZV Z 2", "U E 0.1", "ZR Z 2", "NOP 0", "NOP 0", "U E 0.2", "R Z 2", "L Z 2", "T MW 6",
                 "NOP 0", "U Z 2", "ON E 0.1", "S M 0.0"},
                true},
        RunCase{"CompareFeedsATimer",
                {"L MW 20", "L MW 22", ">I", "L S5T#0MS", "SE T 3", "NOP 0", "NOP 0", "NOP 0", "U T 3", "= A 0.5"},
                true}));

}  // namespace
