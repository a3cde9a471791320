// Block files, code blocks and the STL compiler together: a block is written as its file,
// loaded, compiled through the compile manager and run by the emulated CPU.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ProjectFolderFixture.h"
#include "StmtLines.h"
#include "support/StlBlock.h"
#include "core/ErrorNumbers.h"
#include "core/Meldungen.h"
#include "plc/compiler/StUnit.h"
#include "core/platform/AtomicFile.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/compiler/S7CompileQueue.h"
#include "plc/compiler/S7Compiler.h"
#include "plc/compiler/S7LineBreaks.h"
#include "plc/cpu/S7ProcsBit.h"
#include "plc/cpu/S7ProcsAccu.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsJump.h"
#include "plc/cpu/S7ProcsWatch.h"
#include "plc/cpu/S7FastCode.h"
#include "core/ScopeGuard.h"

namespace fs = std::filesystem;

namespace {

using namespace cputest;
using namespace compilertest;

// Drives blocks through their whole life: NewBlock makes a block in the shared list and saves it,
// Compile hands it to the compile manager, and Code and CellProc look at the cells that landed in
// block memory. Most tests then set bytes of the process image, run the block and read the outputs
// back. The block list, the compile manager and the block memory are reached through global
// accessors, so a test that changes a mode, the CPU's host or the working folder sets it back
// itself, and a test that reuses a block number deletes the earlier block first.
class CompilerTest : public ProjectFolderTest {
protected:
    // A new block (saved once, as the list does) whose first network holds the lines; a
    // line "LBL: text" carries a label.
    TS7Bau* NewBlock(TOpt kind, uint16_t nr, const std::vector<std::pair<TCom, std::string>>& lines) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        AddLines(b, lines);
        EXPECT_TRUE(b->SaveToFile());
        return b;
    }
    // Appends to the first network, so the block must already have one; CreateCodeBaustein
    // supplies it. Nothing is saved here, which lets a caller fill the declaration and the lines
    // first and save once afterwards.
    void AddLines(TS7Bau* b, const std::vector<std::pair<TCom, std::string>>& lines) {
        TS7Netz* n = b->an(0);
        for (const auto& [c, text] : lines) n->Add(TextLine(c, text));
    }
    // Gives the memory record of a block, not proof that it has code: after a failed compile the
    // record is still there with Start 0. Tests that want to know whether code exists therefore
    // look at Start, not just at the pointer.
    RCodeMemAddr* Code(TOpt kind, uint16_t nr) {
        int32_t err = 0;
        return S7Mem().GiveCodeStart(kind, nr, err);
    }
    int32_t Compile(TCustomBaustein* b) {
        // Starts at -1 so that a manager that left the number untouched could not pass for
        // success, which is 0.
        int32_t err = -1;
        CompileManager().CompileEinBau(*b, err);
        return err;
    }
    // The index counts from the block's first cell, the same base as a line's CPULn. Start is read
    // anew on each call, so an index taken after a recompile is applied to the block's current
    // place.
    TS7Step CellProc(RCodeMemAddr* rec, int32_t i) { return S7Code[rec->Start.load() + i].proc; }
};

TEST_F(CompilerTest, Ob1FileLoadedCompiledAndRunFollowsItsInput) {
    NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    ASSERT_TRUE(fs::exists(FDir / "OB1.S7"));
    CodeBausteinList().ClearUpCodeBausteinList();  // the next request loads the file

    TCustomBaustein* ob1 = CodeBausteinList().GetCodeBaustein(OB_Opt, 1);
    ASSERT_NE(ob1, nullptr);
    EXPECT_EQ(Compile(ob1), 0);
    // On, off and on again: the output must be cleared as well as set, so one left over from the
    // run before cannot pass.
    for (uint8_t in : {1, 0, 1}) {
        *image.E(0) = in;
        RunBlock(OB_Opt, 1);
        EXPECT_EQ(*image.A(0) & 1, in);
    }
}

// The sample project's OB1 is the file this writer writes for "U E 0.0 / = A 0.0". With
// KORVEX_WRITE_SAMPLES=1 the test writes it into the source tree first.
TEST_F(CompilerTest, SampleProjectOb1RunsTheFirstProgram) {
    const fs::path sample = fs::path(KORVEX_SAMPLES_DIR) / "Demo" / "OB1.S7";
    if (const char* w = std::getenv("KORVEX_WRITE_SAMPLES"); w && std::string(w) == "1") {
        // A new OB 1 as the editors make it: with its start information.
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().SetCodeBaustein(std::make_unique<TS7Bau>(OB_Opt, 1)));
        ASSERT_NE(b, nullptr);
        for (auto [c, text] : {std::pair{u__tok, "E 0.0"}, std::pair{gl_tok, "A 0.0"}}) {
            // The line is put together by hand with a command and an operand text, without
            // TextLine, so a text here cannot carry a label.
            auto l = std::make_unique<TS7Line>();
            l->C = c;
            l->Arga.FSym = text;
            b->an(0)->Add(std::move(l));
        }
        b->an(0)->NetzKommentar = {"Ausgang folgt Eingang"};
        ASSERT_TRUE(b->SaveToFile());
        fs::copy_file(FDir / "OB1.S7", sample, fs::copy_options::overwrite_existing);
        // The block and its file have to go before the sample is copied in: copy_file without
        // options throws when the target exists, and a block still in the list would be handed out
        // instead of being read from the sample.
        CodeBausteinList().Loesche_Mit_File(OB_Opt, 1);
    }
    ASSERT_TRUE(fs::exists(sample));
    fs::copy_file(sample, FDir / "OB1.S7");  // a copy: saving must not touch the sources
    TCustomBaustein* ob1 = CodeBausteinList().GetCodeBaustein(OB_Opt, 1);
    ASSERT_NE(ob1, nullptr);
    EXPECT_EQ(Compile(ob1), 0);
    for (uint8_t in : {1, 0}) {
        *image.E(0) = in;
        RunBlock(OB_Opt, 1);
        EXPECT_EQ(*image.A(0) & 1, in);
    }
}

TEST_F(CompilerTest, AnObCallingANewFcCompilesTheFcInTheSameCall) {
    NewBlock(FC_Opt, 5, {{u__tok, "E 0.1"}, {gl_tok, "A 0.1"}});
    for (TCom call : {caltok, UC_tok, CC_tok}) {
        SCOPED_TRACE(ComToStr(call));
        CodeBausteinList().Loesche_Mit_File(OB_Opt, 1);
        // Drops the FC's code left by the round before while its block stays in the list. Without
        // this the checks on Code(FC 5) below would pass in the second and third round on old
        // code, whether or not the new call form had compiled the FC.
        S7Mem().RemoveBau(FC_Opt, NrSym(5));
        // CC calls with RLO 1 only: SET first.
        TS7Bau* ob1 = call == CC_tok ? NewBlock(OB_Opt, 1, {{SETtok, ""}, {call, "FC 5"}})
                                     : NewBlock(OB_Opt, 1, {{call, "FC 5"}});
        EXPECT_EQ(Compile(ob1), 0);
        ASSERT_NE(Code(FC_Opt, 5), nullptr);
        EXPECT_NE(Code(FC_Opt, 5)->Start.load(), 0);
        *image.A(0) = 0;
        *image.E(0) = 2;
        // E 0 = 2 sets E 0.1 alone; FC 5 copies it to A 0.1, so A 0 reads 2 if the FC really ran.
        // A call that did nothing would leave the 0 written above.
        RunBlock(OB_Opt, 1);
        EXPECT_EQ(*image.A(0), 2);
    }
}

// UC and CC of a block whose number is in a flag word: the call takes five cells and runs
// the block the word names when the scan reaches it.
TEST_F(CompilerTest, IndirectUcAndCcCallTheBlockNamedByAFlagWord) {
    // Both FCs read E 0.1 but write different outputs, so the value of A 0 tells which one ran: 2
    // for FC 5, 4 for FC 6.
    NewBlock(FC_Opt, 5, {{u__tok, "E 0.1"}, {gl_tok, "A 0.1"}});
    NewBlock(FC_Opt, 6, {{u__tok, "E 0.1"}, {gl_tok, "A 0.2"}});
    for (TCom call : {UC_tok, CC_tok}) {
        SCOPED_TRACE(ComToStr(call));
        CodeBausteinList().Loesche_Mit_File(OB_Opt, 1);
        TS7Bau* ob1 = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {call, "FC [MW 10]"}});
        ASSERT_EQ(Compile(ob1), 0) << (boxes.Shown.empty() ? std::string() : boxes.Shown.back().RMessage);
        // CPULn is the call's first cell, counted from the block start. The call is the last line,
        // so the cell five further on must be the block end; a call of another length would put
        // something else there.
        const int32_t at = ob1->an(0)->an(1)->CPULn;
        const int32_t next = ob1->an(0)->an(1)->CPULn + 5;
        ASSERT_LE(next, Code(OB_Opt, 1)->Len);
        EXPECT_EQ(CellProc(Code(OB_Opt, 1), next), &PE_pr) << "five cells from " << at;
        // The operand names a flag word and not a block, so compiling OB 1 does not settle which
        // FC will be called. Both are compiled here before the scans.
        for (uint16_t fc : {5, 6}) {
            int32_t err = 0;
            CompileManager().CompileEinBau(*CodeBausteinList().GetCodeBaustein(FC_Opt, fc), err);
            ASSERT_EQ(err, 0);
        }
        // With E 0 = 3 the RLO from E 0.0 is 1 and both call forms run the named FC. With E 0 = 2
        // the RLO is 0: UC still calls FC 6, which sets A 0.2 (4), while CC passes over the call
        // and A 0 stays 0.
        struct Case {
            uint16_t fc;
            uint8_t in, out;
        } cases[] = {{5, 0x03, 0x02}, {6, 0x03, 0x04}, {6, 0x02, static_cast<uint8_t>(call == UC_tok ? 0x04 : 0x00)}};
        for (const auto& k : cases) {
            // The flag bytes lie at descending host addresses, so M 11 is directly below M 10 and
            // the word MW 10 starts there. It is the same address as image.M(11), which other
            // tests use for MW 10.
            SetHostWord(image.M(10) - 1, k.fc);
            *image.E(0) = k.in;
            *image.A(0) = 0;
            RunBlock(OB_Opt, 1);
            ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
            EXPECT_EQ(*image.A(0), k.out) << "FC " << k.fc << ", E 0 = " << int(k.in);
        }
    }
}

// OB 1 calls FB 1 with its instance DB 1 and two parameters; FB 1 counts the rising
// edges of its input in its static data and sets its output from the count. All bit
// operands of the FB lie in the instance data.
TEST_F(CompilerTest, FbCallWithInstanceDbAndParametersRunsOverScans) {
    auto* fb = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FB_Opt, 1));
    fb->FDeklaB->AddNewLine("in", InDekla, "BOOL");
    fb->FDeklaB->AddNewLine("q", OutDekla, "BOOL");
    TS7DL* count = fb->FDeklaB->AddNewLine("count", StatDekla, "INT");
    fb->FDeklaB->AddNewLine("flag", StatDekla, "BOOL");
    fb->FDeklaB->AddNewLine("edge", StatDekla, "BOOL");
    fb->FDeklaB->UpdateMainDekla();
    // Without a rising edge SPBN jumps to NIX and skips the addition. The label stands on a fresh
    // load of #count, so both paths reach the comparison with the count in the accumulator and #q
    // is set in every scan, not just in those that count.
    AddLines(fb, {{u__tok, "#in"}, {FP_tok, "#flag"}, {gl_tok, "#edge"}, {u__tok, "#edge"}, {spbn_tok, "NIX"},
                  {l__tok, "#count"}, {l__tok, "1"}, {pI_tok, ""}, {t__tok, "#count"}, {l__tok, "NIX: #count"},
                  {l__tok, "5"}, {ggItok, ""}, {gl_tok, "#q"}});
    ASSERT_TRUE(fb->SaveToFile());
    TS7Bau* ob1 = NewBlock(OB_Opt, 1, {{caltok, "FB 1, DB 1"}, {partok, "E 0.0"}, {partok, "A 0.0"}});

    // Loud mode sends compile errors to a box, whose text the assertion below prints. The result
    // is kept and the mode set back before that assertion, because a failing ASSERT leaves the
    // test at once.
    CompileManager().SilentSimNwCompile = slLoud;
    const int32_t compiled = Compile(ob1);
    CompileManager().SilentSimNwCompile = slSilent;
    ASSERT_EQ(compiled, 0) << (boxes.Shown.empty() ? std::string() : boxes.Shown.back().RMessage);
    ASSERT_NE(Code(FB_Opt, 1)->Start.load(), 0) << "the called FB compiled with its caller";
    EXPECT_EQ(ob1->an(0)->an(0)->Arga.FSym, "FB 1,DB  1") << "the read text names the instance DB once";
    ASSERT_EQ(Compile(ob1), 0) << "compiled again from the text the first compilation left";
    int32_t err = 0;
    RDBRec* db = S7Mem().GiveDbStart(NrSym(1), err);
    ASSERT_NE(db, nullptr) << "the instance DB is made by the call";
    for (int scan = 1; scan <= 12; ++scan) {
        *image.E(0) = scan % 2;  // a rising edge every second scan
        RunBlock(OB_Opt, 1);
        ASSERT_EQ(LastRuntimeError.Nr, 0) << "scan " << scan << ": " << LastRuntimeError.Text;
        const uint8_t* top = db->S7Start.load();
        ASSERT_NE(top, nullptr);
        // The instance data run downwards from top: byte n is at top - n. The INT's low byte is
        // therefore the lowest host address, where HostWord starts; a count at byte 4 would be
        // read from top - 5. The cast to int16_t keeps the sign.
        const int32_t counted = static_cast<int16_t>(HostWord(top - count->ByteNr - 1));
        // E 0.0 is 1 in odd scans, so scans 1 and 2 give a count of 1 and scan 3 gives 2. The
        // count reaches 5 in scan 9, where A 0.0 must come on; twelve scans cover both sides of
        // the threshold.
        EXPECT_EQ(counted, (scan + 1) / 2) << "scan " << scan;
        EXPECT_EQ(*image.A(0) & 1, counted >= 5 ? 1 : 0) << "scan " << scan;
    }
}

TEST_F(CompilerTest, BlockEndAndFrameCellsByBlockKind) {
    struct Case {
        TOpt kind;
        uint16_t nr;
        TS7Step end;
    } cases[] = {{OB_Opt, 1, &PE_pr}, {OB_Opt, 35, &PE_pr}, {OB_Opt, 100, &PE_pr}, {OB_Opt, 10, &BE_pr},
                 {FB_Opt, 3, &BE_pr}};
    // OB 1, OB 35 and OB 100 close with PE_pr, while OB 10 closes with BE_pr as the FB does, so
    // the end cell depends on the number as well as on the kind.
    for (const auto& c : cases) {
        SCOPED_TRACE(BauTypNrToStr(c.kind, c.nr));
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(c.kind, c.nr));
        b->AlleNetzeEntfernen();  // no network at all: only the frame
        EXPECT_EQ(Compile(b), 0);
        RCodeMemAddr* rec = Code(c.kind, c.nr);
        ASSERT_NE(rec->Start.load(), 0);
        // Two frame cells and the end cell. With a network present its marker would follow at
        // index 2, where the end stands here.
        EXPECT_EQ(rec->Len, 3);
        EXPECT_EQ(S7Code[rec->Start.load()].i, 8);
        EXPECT_EQ(S7Code[rec->Start.load() + 1].i, 0);  // an emptied block has no locals
        EXPECT_EQ(CellProc(rec, 2), c.end);
    }
}

TEST_F(CompilerTest, FcFrameCellCountsItsParameters) {
    auto* fc = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FC_Opt, 2));
    for (const char* n : {"a", "b", "c"}) fc->FDeklaB->AddNewLine(n, FInDekla, "INT");
    fc->FDeklaB->UpdateMainDekla();
    EXPECT_EQ(Compile(fc), 0);
    // Three INT parameters raise the first frame cell to 14, against the 8 that the test above
    // finds for blocks without parameters.
    EXPECT_EQ(S7Code[Code(FC_Opt, 2)->Start.load()].i, 14);
}

TEST_F(CompilerTest, LabelErrorsKeepTheBlockOutOfMemory) {
    struct Case {
        const char* name;
        std::vector<std::pair<TCom, std::string>> lines;
        int32_t line;  // the line that gets the error
        // The number expected on the line itself. The compile as a whole returns 323 in both
        // cases; the line says which fault it was: 600 on the second line that uses M1, 673 on the
        // jump whose target does not exist, not on the line that carries another label.
        int32_t err;
    } cases[] = {
        {"duplicate", {{u__tok, "M1: E 0.0"}, {gl_tok, "M1: A 0.0"}}, 1, 600},
        {"missing", {{spa__tok, "M2"}, {u__tok, "M1: E 0.0"}}, 0, 673},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TS7Bau* b = NewBlock(OB_Opt, 1, c.lines);
        EXPECT_EQ(Compile(b), 323);
        EXPECT_EQ(Code(OB_Opt, 1)->Start.load(), 0);
        EXPECT_EQ(b->an(0)->an(c.line)->ErrNo, c.err);
        CodeBausteinList().Loesche_Mit_File(OB_Opt, 1);
    }
}

TEST_F(CompilerTest, JumpDistancesReachTheLabelsNetworkMarker) {
    // SPA M1 over an assignment: the label's line starts with its marker pair.
    TS7Bau* b = NewBlock(OB_Opt, 1, {{spa__tok, "M1"}, {gl_tok, "A 0.0"}, {u__tok, "M1: E 0.0"}});
    EXPECT_EQ(Compile(b), 0);
    RCodeMemAddr* rec = Code(OB_Opt, 1);
    const int32_t spa = b->an(0)->an(0)->CPULn;
    const int32_t target = b->an(0)->an(2)->CPULn;
    EXPECT_EQ(CellProc(rec, spa), &SPA__pr);
    // The distance is counted from the jump's operand cell plus one. With the jump at cell 4 and
    // the label's line at cell 9, cell 5 holds 9 - 5 + 1 = 5. The target is the marker in front of
    // the check, so a jump also passes through the marker.
    EXPECT_EQ(S7Code[rec->Start.load() + spa + 1].i, target - (spa + 1) + 1);
    EXPECT_EQ(CellProc(rec, target), &SetNetzNrPr);
    *image.E(0) = 1;
    RunBlock(OB_Opt, 1);
    EXPECT_EQ(*image.A(0), 0);  // the jump passed over the assignment
}

TEST_F(CompilerTest, LoneOOpensAnImplicitBracketThatTheAssignmentCloses) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {o__tok, ""}, {u__tok, "E 0.1"}, {gl_tok, "A 0.0"}});
    EXPECT_EQ(Compile(b), 0);
    RCodeMemAddr* rec = Code(OB_Opt, 1);
    EXPECT_EQ(CellProc(rec, b->an(0)->an(1)->CPULn), &Ok__pr);
    // The closing bracket cell belongs to the assignment's line: its CPULn points to kO__pr, and
    // the assignment itself follows one cell later. Code that looks for the first cell of a line
    // must not expect the line's own procedure there.
    EXPECT_EQ(CellProc(rec, b->an(0)->an(3)->CPULn), &kO__pr);
    EXPECT_EQ(CellProc(rec, b->an(0)->an(3)->CPULn + 1), &gl__pr);
    // All four states of E 0.0 and E 0.1. The lone O joins the two checks, so 0 gives 0 and 1, 2
    // and 3 give 1.
    for (uint8_t in : {0, 1, 2, 3}) {
        *image.E(0) = in;
        RunBlock(OB_Opt, 1);
        EXPECT_EQ(*image.A(0), in ? 1 : 0) << int(in);
    }
}

TEST_F(CompilerTest, IndirectBitOperandsTakeThreeCells) {
    struct Case {
        TCom c;
        const char* text;
        const char* addrProc;
        const char* stmtProc;
    } cases[] = {{un_tok, "M [MD 4]", "LMD_Ar", "UN__mx"},
                 {x__tok, "Z [MW 2]", "LMW_Ar", "X___zx"},
                 {u__tok, "E [AR1, P#0.1]", "AR1expEX", "U___ar"},
                 {gl_tok, "A [AR2, P#1.0]", "AR2expAX", "gl__ar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TS7Bau* b = NewBlock(OB_Opt, 1, {{c.c, c.text}});
        ASSERT_EQ(Compile(b), 0);
        RCodeMemAddr* rec = Code(OB_Opt, 1);
        // First comes the procedure that works out the address, then its parameter cell, then the
        // statement's procedure, which works on that address. The end cell at +3 proves that
        // nothing follows.
        const int32_t at = b->an(0)->an(0)->CPULn;
        EXPECT_EQ(CellProc(rec, at), FindProcByName(c.addrProc)->Proc);
        EXPECT_EQ(CellProc(rec, at + 2), FindProcByName(c.stmtProc)->Proc);
        EXPECT_EQ(CellProc(rec, at + 3), &PE_pr);
        CodeBausteinList().Loesche_Mit_File(OB_Opt, 1);
    }
}

TEST_F(CompilerTest, MemoryIndirectCheckReadsTheBitThePointerNames) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E [MD 4]"}, {gl_tok, "A 0.0"}});
    ASSERT_EQ(Compile(b), 0);
    // A pointer holds byte * 8 + bit, so P#1.1 is 1 * 8 + 1 = 9. M 7 is the last byte of MD 4 and
    // its lowest host address. E 1 = 2 then sets the named bit E 1.1, while E 1 = 1 sets its
    // neighbour E 1.0 and must give 0.
    SetHostDWord(image.M(7), 9);  // MD 4 = P#1.1
    *image.E(1) = 2;
    RunBlock(OB_Opt, 1);
    EXPECT_EQ(*image.A(0), 1);
    *image.E(1) = 1;
    RunBlock(OB_Opt, 1);
    EXPECT_EQ(*image.A(0), 0);
}

TEST_F(CompilerTest, ErrorsGoToTheMessageListOrLoudToABox) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{x__tok, "Z 5"}});
    EXPECT_EQ(Compile(b), 323);
    // The same error number comes back in silent mode but no box is shown. Boxes stay recorded, so
    // this has to be checked before the loud compile below.
    EXPECT_FALSE(boxes.Saw("Netzwerk 1, Zeile 1"));
    CompileManager().SilentSimNwCompile = slLoud;
    EXPECT_EQ(Compile(b), 323);
    CompileManager().SilentSimNwCompile = slSilent;
    EXPECT_TRUE(boxes.Saw("Netzwerk 1, Zeile 1: Z__Opt"));
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(620)));
}

TEST_F(CompilerTest, BitOperandErrors) {
    struct Case {
        TCom c;
        const char* text;
        // The expected number sits on the line, while the compile returns 323. A word operand in a
        // bit check gives 620, whereas the byte operands reached indirectly have numbers of their
        // own: 633 through memory, 634 through an address register.
        int32_t err;
    } cases[] = {{x__tok, "Z 5", 620},        {FP_tok, "L 0.0", 621},     {s__tok, "T 1", 620},
                 {SI_tok, "DB1.DBW 2", 908},  {u__tok, "MW 2", 620},      {un_tok, "MB [MD 2]", 633},
                 {on_tok, "MB [AR1, P#0.0]", 634}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TS7Bau* b = NewBlock(OB_Opt, 1, {{c.c, c.text}});
        EXPECT_EQ(Compile(b), 323);
        EXPECT_EQ(b->an(0)->an(0)->ErrNo, c.err);
        CodeBausteinList().Loesche_Mit_File(OB_Opt, 1);
    }
}

TEST_F(CompilerTest, WatchedBlockDumpsTheCheckedOperand) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}});
    // Has to be set before the compile, since the watch cells checked below are built into the
    // code. Setting it later would leave code without them.
    b->WatchBauNw = 0;
    EXPECT_EQ(Compile(b), 0);
    RCodeMemAddr* rec = Code(OB_Opt, 1);
    const int32_t s = rec->Start.load();
    EXPECT_EQ(S7Code[s + 2].proc, &SetNetzNrPr);
    EXPECT_EQ(S7Code[s + 4].proc, &AktivateWatch);
    const int32_t u = b->an(0)->an(0)->CPULn;
    EXPECT_EQ(S7Code[s + u].proc, &U___pr);
    // The check takes three cells, procedure, pointer and bit. The dump follows with the address
    // of its WatchArr entry and then a read of the same pointer and bit, which yields the
    // operand's own state besides the result of the check.
    EXPECT_EQ(S7Code[s + u + 3].proc, &DumpWatch5);
    // The code holds a plain pointer into the block object, so the block must outlive every run of
    // this code.
    EXPECT_EQ(S7Code[s + u + 4].p, &b->WatchArr[0]);
    EXPECT_EQ(S7Code[s + u + 5].proc, &e___pr);
    EXPECT_EQ(S7Code[s + u + 6].p, S7Code[s + u + 1].p);
    EXPECT_EQ(S7Code[s + u + 7].i, S7Code[s + u + 2].i);
    *image.E(0) = 1;
    RunBlock(OB_Opt, 1);
    EXPECT_EQ(b->WatchArr[0].Val, vTrue);
    // The change is reported once: the first call sees the values of the run, the second finds
    // nothing new because no run lies between them.
    EXPECT_TRUE(b->WatchChange(false));
    EXPECT_FALSE(b->WatchChange(false));
    b->WatchBauNw = -1;
}

TEST_F(CompilerTest, WatchedLoadDumpsInTheFormatOfItsOperand) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{l__tok, "5"}, {l__tok, "1.5"}});
    b->WatchBauNw = 0;
    ASSERT_EQ(Compile(b), 0);
    RCodeMemAddr* rec = Code(OB_Opt, 1);
    // The dump follows the statement's cells and ends where the next statement begins.
    auto dumpOf = [&](int32_t line) {
        // For the last line there is no next statement, so the dump ends at the block's end cell,
        // index Len - 1; the line's own CPULn is then fetched just to stay in range and is not
        // used. The dump's procedure is three cells before that end.
        const int32_t next = b->an(0)->an(line + 1 < b->an(0)->Count() ? line + 1 : line)->CPULn;
        const int32_t end = line + 1 < b->an(0)->Count() ? next : rec->Len - 1;
        return CellProc(rec, end - 3);
    };
    EXPECT_EQ(dumpOf(0), &DumpWatch3Int);
    EXPECT_EQ(dumpOf(1), &DumpWatch3Real);
    b->WatchBauNw = -1;
}

TEST_F(CompilerTest, UnchangedSaveLeavesTheFileAndItsDateAlone) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    const fs::path f = FDir / "OB1.S7";
    const std::string before = korvex::platform::ReadWholeFile(f, korvex::blocks::BlockFileLimit);
    // Set back by an hour, a rewritten file would show a clearly different time even if the whole
    // test runs within one tick of the file clock. The stamp is read back afterwards because the
    // file system may round the time it was given.
    fs::last_write_time(f, fs::last_write_time(f) - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(f);
    EXPECT_TRUE(b->SaveToFile());
    EXPECT_TRUE(b->SaveToFile());
    EXPECT_EQ(korvex::platform::ReadWholeFile(f, korvex::blocks::BlockFileLimit), before);
    EXPECT_EQ(fs::last_write_time(f), stamp);
    EXPECT_FALSE(fs::exists(FDir / "s7.tmp"));

    // Loading and saving again gives the same bytes.
    CodeBausteinList().ClearUpCodeBausteinList();
    auto* again = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(OB_Opt, 1));
    ASSERT_NE(again, nullptr);
    const std::vector<uint8_t> bytes = again->FileBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), before);
}

TEST_F(CompilerTest, SavingUnderAnotherBlockTypesNameShows220AndWritesNothing) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}});
    const std::string before = korvex::platform::ReadWholeFile(FDir / "OB1.S7", korvex::blocks::BlockFileLimit);
    EXPECT_FALSE(b->SaveToFileAs("FB1.S7"));
    EXPECT_TRUE(boxes.Saw(ErrorNumberText(220)));
    EXPECT_FALSE(fs::exists(FDir / "FB1.S7"));
    EXPECT_FALSE(fs::exists(FDir / "s7.tmp"));
    EXPECT_EQ(korvex::platform::ReadWholeFile(FDir / "OB1.S7", korvex::blocks::BlockFileLimit), before);
}

TEST_F(CompilerTest, FailedReplaceKeepsTheOldFileAndTheModifiedMarks) {
    TS7Bau* b = NewBlock(OB_Opt, 2, {{u__tok, "E 0.0"}});
    // A folder of the block file's name cannot be replaced by a file.
    fs::create_directories(FDir / "OB3.S7" / "keep");
    b->SetBauNr(3);
    // NewBlock has already saved the block, so the mark is set by hand: the failed save has to
    // leave something that is still marked.
    b->FBauModified = true;
    EXPECT_FALSE(b->SaveToFileAs("OB3.S7"));
    // Neither the networks nor the declaration were saved (writing the file's bytes took
    // the declaration's mark): both stay marked.
    EXPECT_TRUE(b->FBauModified);
    EXPECT_TRUE(b->FDeklaB->FModified);
    EXPECT_TRUE(b->GetBauModified());
    EXPECT_TRUE(fs::is_directory(FDir / "OB3.S7" / "keep"));
    EXPECT_TRUE(boxes.Saw("OB3.S7 kann nicht gespeichert werden"));
}

TEST_F(CompilerTest, NewerBlockFileIsRefused) {
    NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}});
    // The block must leave the list first; otherwise the request below would return the object in
    // memory and the altered file would not be read.
    CodeBausteinList().ClearUpCodeBausteinList();
    std::string bytes = korvex::platform::ReadWholeFile(FDir / "OB1.S7", korvex::blocks::BlockFileLimit);
    bytes[0] = 24;  // the version opens the declaration section
    korvex::platform::SaveFileIfChanged(FDir / "OB1.S7", bytes);
    EXPECT_THROW(CodeBausteinList().GetCodeBaustein(OB_Opt, 1), korvex::EAbort);
    // The refused block must not stay behind in the list as a half loaded entry that later
    // requests would be given.
    EXPECT_EQ(CodeBausteinList().IndexOfCodeBaustein(OB_Opt, 1), -1);
}

TEST_F(CompilerTest, CpuThreadCompileIsCarriedOutWhileTheMainThreadWaitsForTheScan) {
    NewBlock(FC_Opt, 7, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    std::atomic<bool> scanDone{false};
    std::atomic<bool> result{false};
    // The thread stands for the CPU: its request is handed to the main thread and waits there.
    // result is written before scanDone, so it is valid once the wait ends. The thread uses locals
    // by reference and has to be joined before they go, which is why the wait is checked with
    // EXPECT and not with ASSERT.
    std::thread sim([&] {
        result = CompileManager().CompileOnDemand(FC_Opt, 7);
        scanDone = true;
    });
    // The main thread waits for the scan and serves its compile request meanwhile.
    EXPECT_TRUE(CompileManager().WaitServicing([&] { return scanDone.load(); }, std::chrono::seconds(30)));
    sim.join();
    EXPECT_TRUE(result.load());
    EXPECT_NE(Code(FC_Opt, 7)->Start.load(), 0);
}

// The CPU's find-block procedure asks its host, which hands the request to the manager.
class CompilingHost : public RecordingHost {
public:
    bool CompileBlockOnDemand(uint8_t kind, uint16_t nr) override {
        return CompileManager().CompileOnDemandCoded(kind, nr);
    }
};

TEST_F(CompilerTest, CpuFindsAMissingFcThroughTheCompileManager) {
    // The CPU keeps a pointer to this local object, so the fixture's host is put back at the end,
    // before the object goes out of scope.
    CompilingHost compiling;
    SetCpuHost(&compiling);
    NewBlock(FC_Opt, 8, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    Block ob(OB_Opt, 1);
    // MW 10 names FC 8, which NewBlock has saved but not compiled. FindSIFC_pr therefore finds no
    // code and has to ask the host before UC__Fx_ar can call the block.
    ob.Net(1).P("LMW_Ar").Ptr(image.M(11)).P("FindSIFC_pr").I(0).P("UC__Fx_ar").P("PE_pr");
    ob.Store();
    SetHostWord(image.M(11), 8);  // MW 10 = 8
    *image.E(0) = 1;
    RunBlock(OB_Opt, 1);
    EXPECT_EQ(*image.A(0), 1);
    EXPECT_NE(Code(FC_Opt, 8)->Start.load(), 0);
    SetCpuHost(&host);
}

TEST_F(CompilerTest, MarkedBlocksCompileOnceAndAnEmptyStructuredTextBlockIsRefused) {
    TS7Bau* b = NewBlock(FC_Opt, 4, {{u__tok, "E 0.0"}});
    CompileManager().BauVormerken(*b);
    // Marked twice on purpose: one pass of VorgemerkteCompilieren must be enough to clear the
    // mark.
    CompileManager().BauVormerken(*b);
    EXPECT_TRUE(CompileManager().IsVorgemerkt(*b));
    CompileManager().VorgemerkteCompilieren();
    EXPECT_FALSE(CompileManager().IsVorgemerkt(*b));
    EXPECT_NE(Code(FC_Opt, 4)->Start.load(), 0);

    TSTBau st;
    st.SetBauTyp(FC_Opt);
    int32_t err = -1;
    // The list of structured text errors is shared. It is emptied before, so that the count of 1
    // belongs to this compile, and again afterwards, so that the entry does not reach another
    // test.
    StErrList().Clear();
    CompileManager().CompileEinBau(st, err);
    EXPECT_EQ(err, 323);
    EXPECT_EQ(StErrList().Count(), 1u);
    StErrList().Clear();
}

TEST_F(CompilerTest, StartWithErrorCompilesAnUnreadableOperandToNop) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    b->an(0)->an(0)->Arga.FSym = "QQQ 1";
    EXPECT_EQ(Compile(b), 323);
    EXPECT_EQ(Code(OB_Opt, 1)->Start.load(), 0);
    korvex::cpu::SetStartWithError(true);
    EXPECT_EQ(Compile(b), 0);
    // Switched off directly after the compile and ahead of the ASSERT below, which could leave the
    // test with this global mode still on.
    korvex::cpu::SetStartWithError(false);
    RCodeMemAddr* rec = Code(OB_Opt, 1);
    ASSERT_NE(rec->Start.load(), 0);
    EXPECT_EQ(CellProc(rec, b->an(0)->an(0)->CPULn), &NOP_pr);
}

TEST_F(CompilerTest, BreakClickInstallsAtTheLinesCellAndMakesTheWatchPermanent) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}, {lertok, ""}});
    b->WatchBauNw = 0;
    ASSERT_EQ(Compile(b), 0);
    const int32_t s = Code(OB_Opt, 1)->Start.load();
    // S7BreakTable is indexed like S7Code, by the absolute cell: block start plus the line's
    // CPULn. After a recompile both parts are taken again, as done with s2 below.
    const int32_t at = s + b->an(0)->an(1)->CPULn;
    EXPECT_EQ(S7Code[s + 4].proc, &AktivateWatch);
    EXPECT_TRUE(korvex::cpu::AwlBreakClick(*b, 0, 1));
    EXPECT_NE(S7BreakTable[at].load(), nullptr);
    // The click swaps the procedure in the existing cell without a recompile. The compile further
    // down writes the permanent form itself because the line still carries its breakpoint.
    EXPECT_EQ(S7Code[s + 4].proc, &AktivateWatchPermanent);
    EXPECT_FALSE(korvex::cpu::AwlBreakClick(*b, 0, 2));  // an empty line gets none
    EXPECT_FALSE(b->an(0)->an(2)->BreakP);
    // The compile takes the line's breakpoint into the breakpoint table again.
    ASSERT_EQ(Compile(b), 0);
    const int32_t s2 = Code(OB_Opt, 1)->Start.load();
    EXPECT_EQ(S7Code[s2 + 4].proc, &AktivateWatchPermanent);
    EXPECT_NE(S7BreakTable[s2 + b->an(0)->an(1)->CPULn].load(), nullptr);
    EXPECT_FALSE(korvex::cpu::AwlBreakClick(*b, 0, 1));  // the second click removes it
    EXPECT_EQ(S7BreakTable[s2 + b->an(0)->an(1)->CPULn].load(), nullptr);
    EXPECT_TRUE(korvex::cpu::AwlClearBreak(*b, 0, 1));
    b->WatchBauNw = -1;
}

// The condition editor of a line: a line without a breakpoint gets one, OK installs the
// conditions the dialog set, Cancel leaves the breakpoint as it was; empty lines get none.
TEST_F(CompilerTest, EditingALinesBreakpointInstallsTheConditionsOfItsDialog) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}, {lertok, ""}});
    ASSERT_EQ(Compile(b), 0);
    const int32_t at = Code(OB_Opt, 1)->Start.load() + b->an(0)->an(1)->CPULn;
    bool ok = true;
    int32_t opened = 0;
    // The editor stands in for the dialog and keeps references to ok and opened. The guard below
    // is declared after them and so is destroyed first, which uninstalls the editor before they
    // go, also when an ASSERT leaves the test early.
    TBreakPoint::SetEditor([&](TBreakPoint& bp) {
        ++opened;
        if (ok) bp.BreakData->BreakCounter = 5;
        return ok;
    });
    struct Uninstall {
        ~Uninstall() { TBreakPoint::SetEditor({}); }
    } uninstall;
    EXPECT_TRUE(korvex::cpu::AwlEditBreak(*b, 0, 1));
    ASSERT_NE(S7BreakTable[at].load(), nullptr);
    EXPECT_EQ(S7BreakTable[at].load()->BreakCounter, 5) << "the table holds the dialog's conditions";
    ok = false;
    // Returns true although the dialog was cancelled: the result tells that the line has a
    // breakpoint, not that something changed.
    EXPECT_TRUE(korvex::cpu::AwlEditBreak(*b, 0, 1));
    ASSERT_NE(S7BreakTable[at].load(), nullptr);
    EXPECT_EQ(S7BreakTable[at].load()->BreakCounter, 5) << "Cancel changes nothing";
    EXPECT_FALSE(korvex::cpu::AwlEditBreak(*b, 0, 2));
    EXPECT_FALSE(b->an(0)->an(2)->BreakP);
    // Three edit calls but two dialogs: the empty line is refused before the editor opens.
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(korvex::cpu::AwlBreakClick(*b, 0, 1));
    EXPECT_EQ(S7BreakTable[at].load(), nullptr);
}

// The network's FBD/LAD breakpoint sits at the code of its end line: toggled on and off, its
// conditions edited; a network that ends without its end line (switched to a diagram, not
// compiled yet) is refused with the warning.
TEST_F(CompilerTest, TheNetworksDiagramBreakpointSitsAtItsEndLine) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}, {ssstok, ""}});
    ASSERT_EQ(Compile(b), 0);
    TS7Netz& n = *b->an(0);
    // The last line must be the end line here; its CPULn gives the cell where the network's
    // breakpoint is entered. Once that line is deleted below there is no such cell and the click
    // is refused.
    const int32_t at = Code(OB_Opt, 1)->Start.load() + n.an(n.Count() - 1)->CPULn;
    EXPECT_TRUE(korvex::cpu::FupBreakClick(*b, 0));
    EXPECT_TRUE(n.FupBreak);
    EXPECT_NE(S7BreakTable[at].load(), nullptr);
    TBreakPoint::SetEditor([](TBreakPoint& bp) {
        bp.BreakData->BreakCounter = 2;
        return true;
    });
    struct Uninstall {
        ~Uninstall() { TBreakPoint::SetEditor({}); }
    } uninstall;
    EXPECT_TRUE(korvex::cpu::FupEditBreak(*b, 0));
    ASSERT_NE(S7BreakTable[at].load(), nullptr);
    EXPECT_EQ(S7BreakTable[at].load()->BreakCounter, 2);
    EXPECT_FALSE(korvex::cpu::FupBreakClick(*b, 0)) << "the second click removes it";
    EXPECT_FALSE(n.FupBreak);
    EXPECT_EQ(S7BreakTable[at].load(), nullptr);

    n.DeleteLine(n.Count() - 1);  // no end line: not compiled since the switch
    EXPECT_FALSE(korvex::cpu::FupBreakClick(*b, 0));
    EXPECT_TRUE(boxes.Saw("#110717_0815"));
    EXPECT_FALSE(n.FupBreak);
}

TEST_F(CompilerTest, BreakpointsOfLinesAndNetworksComeBackFromTheFile) {
    TS7Bau* b = NewBlock(FC_Opt, 3, {{u__tok, "E 0.0"}});
    auto bp = std::make_unique<korvex::cpu::TLineBreakPoint>();
    bp->BP.BreakData->BreakAkku1 = 77;
    b->an(0)->an(0)->BreakP = std::move(bp);
    auto fup = std::make_unique<korvex::cpu::TLineBreakPoint>();
    fup->BP.BreakData->BreakCounter = 3;
    b->an(0)->FupBreak = std::move(fup);
    ASSERT_TRUE(b->SaveToFile());
    const std::string saved = korvex::platform::ReadWholeFile(FDir / "FC3.S7", korvex::blocks::BlockFileLimit);
    CodeBausteinList().ClearUpCodeBausteinList();
    auto* again = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(FC_Opt, 3));
    ASSERT_NE(again, nullptr);
    // BreakP is held through a base class, so the cast gives null both when no breakpoint was read
    // and when it is of another type; the ASSERT covers the two cases before the conditions are
    // read.
    auto* lineBp = dynamic_cast<korvex::cpu::TLineBreakPoint*>(again->an(0)->an(0)->BreakP.get());
    ASSERT_NE(lineBp, nullptr);
    EXPECT_EQ(lineBp->BP.BreakData->BreakAkku1, 77);
    auto* netBp = dynamic_cast<korvex::cpu::TLineBreakPoint*>(again->an(0)->FupBreak.get());
    ASSERT_NE(netBp, nullptr);
    EXPECT_EQ(netBp->BP.BreakData->BreakCounter, 3);
    const std::vector<uint8_t> bytes = again->FileBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), saved);
}

TEST_F(CompilerTest, CommandSearchCompilesANeverCompiledBlockFirst) {
    NewBlock(FC_Opt, 6, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    TComSet assigns;
    assigns.set(gl_tok);
    EXPECT_TRUE(CodeBausteinList().ContainsCommandLine(FC_Opt, 6, assigns, "A 0.0", ""));
    EXPECT_NE(Code(FC_Opt, 6)->Start.load(), 0);
    // E 0.0 does occur in the block, but in a U line. The command set holds the assignment alone,
    // so the operand text by itself must not match.
    EXPECT_FALSE(CodeBausteinList().ContainsCommandLine(FC_Opt, 6, assigns, "E 0.0", ""));
    EXPECT_FALSE(CodeBausteinList().ContainsCommandLine(FC_Opt, 99, assigns, "A 0.0", ""));
}

TEST_F(CompilerTest, AHandedOverRequestFailsWhenTheMainThreadNeverServes) {
    NewBlock(FC_Opt, 12, {{u__tok, "E 0.0"}});
    const auto old = CompileManager().RequestTimeout;
    CompileManager().RequestTimeout = std::chrono::milliseconds(50);
    // Starts as true so that the false checked below can come from the request alone. A plain bool
    // is enough, because it is read after the join.
    bool result = true;
    std::thread sim([&] { result = CompileManager().CompileOnDemand(FC_Opt, 12); });
    sim.join();  // the main thread waits without serving: the request must give up
    CompileManager().RequestTimeout = old;
    EXPECT_FALSE(result);
    // The request that gave up must have been withdrawn. Left in the queue, it would be served
    // later, when nobody waits for it any more.
    EXPECT_EQ(CompileManager().ServiceRequests(), 0u);  // nothing is left behind
}

TEST_F(CompilerTest, ALeavingBlockLeavesTheCompileLists) {
    auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FC_Opt, 13));
    CompileManager().BauVormerken(*b);
    korvex::cpu::QueueForDownload(*b);
    CodeBausteinList().Loesche_Mit_File(FC_Opt, 13);
    CompileManager().VorgemerkteCompilieren();  // would touch the freed block
    // The download queue names blocks by kind and number: nothing of the freed block stays.
    EXPECT_FALSE(korvex::cpu::IsAngemeldet(*CodeBausteinList().CreateCodeBaustein(FC_Opt, 13)) &&
                 S7Mem().Exists(FC_Opt, 13));
}

TEST_F(CompilerTest, MissingSystemBlockIsCopiedFromTheSpecialBlockFolder) {
    // The installation's folder holds SFC 46 in its second special-block folder.
    const fs::path install = FDir / "install";
    fs::create_directories(install / "SpecialBlocks");
    fs::create_directories(FDir / "project");
    // Blocks are saved into and looked up in the current folder, so this makes the project folder
    // the working one. It is set back to the test folder at the end.
    fs::current_path(FDir / "project");
    NewBlock(SFCOpt, 46, {{u__tok, "E 0.0"}});
    fs::rename(FDir / "project" / "SFC46.S7", install / "SpecialBlocks" / "SFC46.S7");
    // The source is made read-only, and the check below asks for write permission on the copy: a
    // copy that took over the permissions could not be saved as a project block.
    fs::permissions(install / "SpecialBlocks" / "SFC46.S7", fs::perms::owner_write, fs::perm_options::remove);
    CodeBausteinList().ClearUpCodeBausteinList();
    EXPECT_EQ(CodeBausteinList().GetCodeBaustein(SFCOpt, 46), nullptr);  // no program folder known
    korvex::blocks::SetProgramFolder(install.string());
    EXPECT_NE(CodeBausteinList().GetCodeBaustein(SFCOpt, 46), nullptr);
    EXPECT_TRUE(fs::exists(FDir / "project" / "SFC46.S7"));
    EXPECT_NE(fs::status(FDir / "project" / "SFC46.S7").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(CodeBausteinList().GetCodeBaustein(SFCOpt, 47), nullptr);  // none there: nothing made
    EXPECT_FALSE(fs::exists(FDir / "project" / "SFC47.S7"));
    korvex::blocks::SetProgramFolder({});
    CodeBausteinList().ClearUpCodeBausteinList();
    fs::current_path(FDir);
}

TEST_F(CompilerTest, AChangedFbInterfaceRefreshesTheInstancesOfOtherBlocks) {
    auto* fb1 = CodeBausteinList().CreateCodeBaustein(FB_Opt, 1);
    fb1->FDeklaB->AddNewLine("a", InDekla, "INT");
    fb1->FDeklaB->UpdateMainDekla();
    auto* fb2 = CodeBausteinList().CreateCodeBaustein(FB_Opt, 2);
    TS7DL* inst = fb2->FDeklaB->AddNewLine("inst", StatDekla, "FB1");
    fb2->FDeklaB->UpdateMainDekla();
    ASSERT_NE(inst->StruDekluB, nullptr);
    const std::size_t before = inst->StruDekluB->Count();
    // Cleared so that the mark checked below comes from CheckAllFbUse and not from building the
    // declaration above.
    fb2->FDeklaB->FModified = false;

    fb1->FDeklaB->AddNewLine("b", InDekla, "INT");
    fb1->FDeklaB->UpdateMainDekla();
    CodeBausteinList().CheckAllFbUse(FB_Opt, 1, fb1->FDeklaB);
    EXPECT_TRUE(fb2->FDeklaB->FModified);
    EXPECT_EQ(fb2->FDeklaB->GetLine(0)->StruDekluB->Count(), before + 1);
}

TEST_F(CompilerTest, BlockOnTheRunningCallStackIsQueued) {
    TS7Bau* b = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}});
    // Together with BlockRunning and the entry on the call stack this makes OB 1 look like a block
    // in execution. Its code must not be exchanged then: the compile returns 405 and puts the
    // block in the download queue, which DownLoadBausteine works off after the state has been
    // undone.
    host.Running = true;
    BlockRunning = true;
    ASSERT_TRUE(PushCall(0, BauTypNrCoded(OB_Opt, 1)));
    int32_t err = 0;
    CompileManager().CompileEinBau(*b, err);
    EXPECT_EQ(err, 405);
    EXPECT_TRUE(korvex::cpu::IsAngemeldet(*b));
    ClearCallStack();
    BlockRunning = false;
    host.Running = false;
    korvex::blocks::DownLoadBausteine();
    EXPECT_FALSE(korvex::cpu::IsAngemeldet(*b));
    EXPECT_NE(Code(OB_Opt, 1)->Start.load(), 0);
}


// The status of every line of a watched block, for each network shown, compiled with and
// without fused sequences: the networks not shown run fused, the shown one as before, and
// the watch shows the same. The programs: three networks of bit logic, arithmetic and a
// comparison; a LOOP, an FB call with its parameters and brackets with an edge.
using TNetworks = std::vector<std::vector<std::pair<TCom, std::string>>>;
struct WatchProgram {
    const char* what;
    TNetworks nets;
};

class WatchedPrograms : public CompilerTest, public ::testing::WithParamInterface<WatchProgram> {};

TEST_P(WatchedPrograms, WatchShowsTheSameWithFusedSequences) {
    // An FB that sets y to x + x. The second program calls it; the first leaves it unused.
    korvex::test::NewStlBlock(FB_Opt, 1, {{u__tok, "#in"}, {l__tok, "#x"}, {l__tok, "#x"}, {pI_tok, ""}, {t__tok, "#y"}},
                              {{"in", InDekla, "BOOL"}, {"x", InDekla, "INT"}, {"y", OutDekla, "INT"}});
    const TNetworks& nets = GetParam().nets;
    TS7Bau* b = NewBlock(OB_Opt, 1, nets[0]);
    for (size_t k = 1; k < nets.size(); ++k) {
        TS7Netz* n = b->AddNewNetz();
        for (const auto& [c, text] : nets[k]) n->Add(TextLine(c, text));
    }
    // NewBlock saved the block with its first network alone, so it is saved again with the others.
    EXPECT_TRUE(b->SaveToFile());
    // Restores fusion and ends the watch on every way out of the test, so a failed check does not
    // leave later tests with fusion switched off.
    korvex::ScopeExit back([b] {
        SetCodeFusion(true);
        b->WatchBauNw = -1;
    });
    const auto run = [&](bool fused, int32_t shown) {
        // Has to come before the compile: the switch decides whether the code put into memory gets
        // its fused sequences, as the FastProcAt check below shows.
        SetCodeFusion(fused);
        b->WatchBauNw = 0;
        b->SetNetzNr_0(shown);
        EXPECT_EQ(Compile(b), 0);
        const int32_t s = Code(OB_Opt, 1)->Start.load(), end = s + Code(OB_Opt, 1)->Len;
        // Each network's first marker starts a sequence when fused.
        for (int32_t k = 0, i = s + 2; k < b->Count(); ++k) {
            // The marker's second cell holds the network number, counted from 1, in its upper 16
            // bits: for k = 0 the search stops at a value whose upper half is 1. S7Code keeps the
            // plain marker in both modes; the fused procedure shows up in the table behind
            // FastProcAt, so one search serves both.
            while (i < end && (S7Code[i].proc != &SetNetzNrPr ||
                               (static_cast<uint32_t>(S7Code[i + 1].i) >> 16) != static_cast<uint32_t>(k + 1)))
                ++i;
            EXPECT_LT(i, end) << "network " << k;
            EXPECT_EQ(i < end && FastProcAt(i) == &FusedRun_pr, fused) << "network " << k;
        }
        std::vector<TWatch> shots;
        for (uint8_t in : {0x05, 0x1A, 0x00}) {
            *image.E(0) = in;
            *image.M(1) = static_cast<uint8_t>(in >> 1);
            *image.M(3) = in;
            *image.M(5) = 7;
            const uint32_t r = 0x3FC00000;  // 1.5
            std::memcpy(image.M(11), &r, 4);
            // Registers as the run before left them would differ between the two compiles.
            Cpu.Accu1 = Cpu.Accu2 = 0;
            SetStatusWord(0);
            RunBlock(OB_Opt, 1);
            for (int32_t i = 0; i < 16; ++i) shots.push_back(WatchSnapshot(b->WatchArr[i]));
            // An extra entry carries A 0 and M 2 in its accumulator fields, so the results of the
            // run are compared along with the watch. Each input gives 16 + 1 entries, 51 for the
            // three inputs.
            shots.push_back(TWatch{});
            shots.back().Ac1 = *image.A(0);
            shots.back().Ac2 = *image.M(2);
        }
        return shots;
    };
    const auto same = [](const std::vector<TWatch>& x, const std::vector<TWatch>& y) {
        // Guards the index into y. Inside a lambda a failing ASSERT leaves the lambda, not the
        // test, so the checks after the call still run.
        ASSERT_EQ(x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(x[i].VKE, y[i].VKE);
            EXPECT_EQ(x[i].Val, y[i].Val);
            EXPECT_EQ(x[i].StackV, y[i].StackV);
            EXPECT_EQ(x[i].Ac1, y[i].Ac1);
            EXPECT_EQ(x[i].Ac2, y[i].Ac2);
            EXPECT_EQ(x[i].AcD, y[i].AcD);
            EXPECT_EQ(x[i].TZVal, y[i].TZVal);
            EXPECT_EQ(x[i].WatchNeu, y[i].WatchNeu);
        }
    };
    for (int32_t shown = 0; shown < b->Count(); ++shown) {
        SCOPED_TRACE(shown);
        const std::vector<TWatch> plain = run(false, shown);
        const std::vector<TWatch> fused = run(true, shown);
        same(plain, fused);
        // The shown network's lines did record (a run from a clean array sets VKE or Val).
        bool recorded = false;
        // Two watches that recorded nothing would also be equal, so at least one entry must hold a
        // value.
        for (const TWatch& w : fused) recorded = recorded || w.Val != vNone;
        EXPECT_TRUE(recorded);
    }
}

// In the LOOP program the label stands on the transfer to MW 10, and each of the three passes adds
// 1 to MW 2. With E 0 = 5 and M 2 = 0, MW 2 goes from 5 to 8, and FB 1 then puts 16 into MW 14.
INSTANTIATE_TEST_SUITE_P(
    Programs, WatchedPrograms,
    ::testing::Values(
        WatchProgram{"bit logic, arithmetic, a comparison",
                     {{{u__tok, "E 0.0"}, {un_tok, "E 0.1"}, {o__tok, "M 1.0"}, {gl_tok, "A 0.0"}},
                      {{l__tok, "MW 2"}, {l__tok, "MW 4"}, {pI_tok, ""}, {t__tok, "MW 6"}, {u__tok, "E 0.2"},
                       {gl_tok, "A 0.1"}},
                      {{u__tok, "E 0.3"}, {x__tok, "E 0.4"}, {s__tok, "M 2.0"}, {l__tok, "MD 8"}, {l__tok, "MD 8"},
                       {gR_tok, ""}, {gl_tok, "A 0.2"}}}},
        WatchProgram{"a LOOP, an FB call, brackets with an edge",
                     {{{l__tok, "3"}, {t__tok, "NXT: MW 10"}, {l__tok, "MW 2"}, {l__tok, "1"}, {pI_tok, ""},
                       {t__tok, "MW 2"}, {l__tok, "MW 10"}, {LOOP_tok, "NXT"}, {u__tok, "E 0.0"}, {gl_tok, "A 0.0"}},
                      {{caltok, "FB 1, DB 5"}, {partok, "E 0.1"}, {partok, "MW 2"}, {partok, "MW 14"},
                       {l__tok, "MW 14"}, {t__tok, "MW 16"}},
                      {{u__tok, "E 0.2"}, {FP_tok, "M 3.0"}, {uk_tok, ""}, {o__tok, "E 0.3"}, {on_tok, "M 1.1"},
                       {k__tok, ""}, {gl_tok, "A 0.3"}}}}));

}  // namespace

namespace {

// A block for which the code memory has no room left says which block asked for how many
// cells, and how full the memory of its fixed size is.
TEST_F(CompilerTest, ABlockWithoutRoomInTheCodeMemoryNamesItsSizeAndTheLimit) {
    std::vector<TS7Cell> filler(499000, IntCell(0));
    int32_t err = 0;
    ASSERT_NE(S7Mem().PutCodeBau(FC_Opt, 99, static_cast<int32_t>(filler.size()), filler.data(), nullptr, err), 0);
    // The filler leaves at most 1000 of the 500000 cells. 400 checks of three cells each need 1200
    // even without the frame, so the block cannot fit.
    TS7Bau* ob1 = NewBlock(OB_Opt, 1, std::vector<std::pair<TCom, std::string>>(400, {u__tok, "E 0.0"}));
    // Emptied so that the last box read below can be from this compile alone.
    boxes.Shown.clear();
    EXPECT_NE(Compile(ob1), 0);
    ASSERT_FALSE(boxes.Shown.empty());
    const std::string& text = boxes.Shown.back().RMessage;
    const std::string asked = ob1->GetBauName() + " braucht ";
    for (const std::string& part : {std::string("Kein Speicher mehr"), asked, std::string(" Zellen"),
                                    std::string("von den 500000 Zellen"), std::string("499000 belegt")})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

}  // namespace

namespace {

// The errors a compile left on a block's lines come back with the block's file under a
// heading of their own, each with its place, never as events of loading the declaration.
TEST_F(CompilerTest, ACompileErrorReadBackWithTheBlockIsHeadedAsOne) {
    TS7Bau* ob1 = NewBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {u__tok, "MW 2"}, {gl_tok, "A 0.0"}});
    EXPECT_NE(Compile(ob1), 0);
    ASSERT_EQ(ob1->an(0)->an(1)->ErrNo, 620);
    ASSERT_TRUE(ob1->SaveToFile());
    korvex::ClearAndCloseMeldungen();
    // A separate object outside the block list, so the errors it reports can come from the file
    // alone and not from the lines of ob1 in memory.
    TS7Bau again(OB_Opt, 1);
    again.LoadCodeFromFile("OB1.S7");
    std::vector<std::string> texts;
    for (const auto& m : korvex::MeldungenSnapshot()) texts.push_back(m.Text);
    // The whole list is compared, so an additional message from loading the declaration would fail
    // the test too. Network and line are shown counted from 1: index 1 in the network becomes
    // Zeile 2.
    EXPECT_EQ(texts, (std::vector<std::string>{"Übersetzungsfehler in " + again.ShortName() + ":",
                                               "Netzwerk 1, Zeile 2: 620 Hier wird ein Bit-Operand erwartet (MW 2)"}));
    korvex::ClearAndCloseMeldungen();
}

}  // namespace
