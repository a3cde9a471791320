// The program's compile of the organisation blocks before a start and the deferred download
// of blocks compiled while the CPU ran them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ProjectFolderFixture.h"
#include "StmtLines.h"
#include "core/Location.h"
#include "core/Meldungen.h"
#include "core/platform/AtomicFile.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/compiler/S7CompileQueue.h"
#include "plc/cpu/ZwischenList.h"

namespace fs = std::filesystem;

namespace {

class ProgramCompile : public compilertest::ProjectFolderTest {
protected:
    void SetUp() override {
        ProjectFolderTest::SetUp();
        Prog = std::make_unique<TSPSProg>();
    }
    void TearDown() override {
        Prog.reset();
        ZwischenList().Clear();
        ProjectFolderTest::TearDown();
    }
    // A block file of statement lines; nothing stays in the list.
    void WriteBlock(TOpt kind, uint16_t nr, const std::vector<std::pair<TCom, std::string>>& lines) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        b->FDeklaB->UpdateMainDekla();
        for (const auto& [c, text] : lines) b->an(0)->Add(compilertest::TextLine(c, text));
        ASSERT_TRUE(b->SaveToFile());
        CodeBausteinList().ClearUpCodeBausteinList();
    }
    std::unique_ptr<TSPSProg> Prog;
};

TEST_F(ProgramCompile, WithoutOb1TheStartIsRefused) {
    WriteBlock(OB_Opt, 35, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    try {
        Prog->CompileOBs();
        ADD_FAILURE() << "no EOb1Error";
    } catch (const EOb1Error& e) {
        EXPECT_STREQ(e.what(), "OB1 kann nicht kompiliert werden");
    }
    EXPECT_EQ(Prog->FOb1Err, 804);
    WriteBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {gl_tok, "X 9.9"}});  // an operand that is none
    EXPECT_THROW(Prog->CompileOBs(), EOb1Error);
    EXPECT_NE(Prog->FOb1Err, 0);
}

// A broken OB 1 and a broken OB 35 each refuse the start; the message list holds each
// block's first error with the place that opens its editor there.
TEST_F(ProgramCompile, EachBrokenBlockRefusesTheStartWithItsPlace) {
    WriteBlock(OB_Opt, 1, {{l__tok, "1"}, {l__tok, "2"}, {spa__tok, "M999"}});
    WriteBlock(OB_Opt, 35, {{u__tok, "E 0.1"}, {gl_tok, "X 9.9"}});
    korvex::ClearAndCloseMeldungen();
    std::string refused;
    try {
        Prog->CompileOBs();
        ADD_FAILURE() << "no EOb1Error";
    } catch (const EOb1Error& e) {
        refused = e.what();
    }
    for (const char* s : {"OB1 kann nicht kompiliert werden", "OB35 kann nicht kompiliert werden"})
        EXPECT_NE(refused.find(s), std::string::npos) << s << " in\n" << refused;
    struct Place {
        const char* file;
        TOpt kind;
        int32_t line;
    };
    for (const Place p : {Place{"OB1.S7", OB_Opt, 2}, Place{"OB35.S7", OB_Opt, 1}}) {
        SCOPED_TRACE(p.file);
        const TLocationS7Editor* where = nullptr;
        for (const auto& m : korvex::MeldungenSnapshot())
            if (m.Text.starts_with(p.file)) where = dynamic_cast<const TLocationS7Editor*>(m.Location.get());
        ASSERT_NE(where, nullptr);
        EXPECT_EQ(where->BauLocInfo().LBauTyp, p.kind);
        EXPECT_EQ(where->FNetwork, 0);
        EXPECT_EQ(where->FLine, p.line);
    }
    korvex::ClearAndCloseMeldungen();
}

TEST_F(ProgramCompile, Ob1AloneCompilesWithoutAMessageAndOnlyOnce) {
    WriteBlock(OB_Opt, 1, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    Prog->CompileOBs();
    EXPECT_TRUE(S7Mem().Exists(OB_Opt, 1));
    EXPECT_FALSE(S7Mem().Exists(OB_Opt, 35));
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts[0];
    EXPECT_EQ(Prog->FOb1Err, 0);
    // In memory already: neither compiled again nor is the error code touched.
    int32_t err = 4711;
    Prog->CompileBauFirstTimeIfExists(OB_Opt, 1, -1, err);
    EXPECT_EQ(err, 4711);
}

TEST_F(ProgramCompile, AMissingOrganisationBlockIsMadeAndAnExistingOneLeftAlone) {
    Prog->CreateOBx_if_not_exists(1);
    ASSERT_TRUE(fs::exists(FDir / "OB1.S7"));
    korvex::test::TempFolder::WriteTo(FDir / "ob35.s7", "kept");
    Prog->CreateOBx_if_not_exists(35);
    EXPECT_EQ(korvex::platform::ReadWholeFile(FDir / "ob35.s7", korvex::blocks::BlockFileLimit), "kept");
    TCustomBaustein* ob1 = CodeBausteinList().GetCodeBaustein(OB_Opt, 1);
    ASSERT_NE(ob1, nullptr);
    EXPECT_EQ(static_cast<TS7Bau*>(ob1)->Count(), 1);
}

TEST_F(ProgramCompile, ABlockQueuedTwiceIsOneEntryAndIsDownloadedOnce) {
    WriteBlock(FC_Opt, 5, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    auto* fc = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(FC_Opt, 5));
    ASSERT_NE(fc, nullptr);
    fc->WatchBauNw = 2;
    korvex::cpu::QueueForDownload(*fc);
    fc->WatchBauNw = 3;
    korvex::cpu::QueueForDownload(*fc);
    ASSERT_EQ(ZwischenList().Count(), 1u);
    EXPECT_EQ(ZwischenList().Items()[0].ZWatchNr, 2) << "the first queueing's watch network";
    Prog->DownLoadBausteine();
    EXPECT_TRUE(ZwischenList().Empty());
    EXPECT_TRUE(S7Mem().Exists(FC_Opt, 5));
    EXPECT_EQ(fc->WatchBauNw.load(), 2);
    Prog->DownLoadBausteine();  // nothing queued: nothing happens
    EXPECT_TRUE(boxes.Texts.empty());
}

}  // namespace
