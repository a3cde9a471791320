// A compiled block call run on the CPU: OB1 calls an FB with its instance DB that counts
// the rising edges of E 0.0 into a DINT and sets A 0.0 from a comparison, over 100 scans.
// The call frame and the parameter copies come from the call compiler; the operand forms
// of the direct bits are written as the statement compiler writes them.

#include <tuple>

#include "ProjectFolderFixture.h"
#include "StmtLines.h"
#include "support/StlBlock.h"

#include "plc/blocks/S7DB.h"
#include "plc/compiler/S7CompileCall.h"
#include "plc/cpu/S7ProcsFunc.h"

using namespace compilertest;
using namespace cputest;

namespace {

// Writes the call's cells into a block under construction.
class BlockEmitter : public TCallEmitter {
public:
    BlockEmitter(Block& b, TS7Netz& n, ProcessImage& img) : FB(b), FN(n), FImg(img) {}
    std::vector<std::string> Errors;

    void EmitProc(const std::string& name) override { FB.P(name); }
    void Emit(TS7Cell cell) override { FB.I(cell.i); }
    int32_t CodePos() const override { return FB.Here(); }
    TS7Netz& Netz() override { return FN; }
    int32_t& LineIndex() override { return FZ; }
    TUnfertige& Unfertige() override { return FPending; }
    int32_t LocalDataLen() const override { return 20; }
    bool Watched() const override { return false; }
    bool Aborted() const override { return !Errors.empty(); }
    void ReadOperand(TS7Line&) override {}
    // Words of the flag area only.
    void LoadActual(TS7Line& a) override { Word(a, "LWPpr"); }
    void TransferActual(TS7Line& a) override { Word(a, "TWPpr"); }
    void FirstCheckActual(TS7Line& a) override { FB.P("e___pr").Bit(Byte(a), a.Bi()); }
    void AssignActual(TS7Line& a) override { FB.P("gl__pr").Bit(Byte(a), a.Bi()); }
    void LoadIndirectNumber(TS7Line&) override { Errors.push_back("indirect"); }
    void OpenDbOf(TS7Line&) override { Errors.push_back("opendb"); }
    void WatchDump(TS7Line&) override {}
    void Fehler(int32_t nr, const std::string& t) override { Errors.push_back(std::to_string(nr) + " " + t); }
    void Warnung(int32_t, const std::string&) override {}
    bool WarnungFragen(const std::string&, int32_t) override { return true; }

private:
    uint8_t* Byte(const TS7Line& a) { return a.O == E__Opt ? FImg.E(a.By()) : FImg.A(a.By()); }
    void Word(const TS7Line& a, const char* proc) {
        if (a.O != MW_Opt) {
            Errors.push_back(std::string(proc) + " of another kind");
            return;
        }
        FB.P(proc).Ptr(FImg.M(a.By() + 1u));  // the word's lowest host byte
    }
    Block& FB;
    TS7Netz& FN;
    ProcessImage& FImg;
    int32_t FZ = 0;
    TUnfertige FPending;
};

class CallRun : public ProjectFolderTest {
protected:
    // OB 1 (20 bytes of start information) whose network is the CALL line and its
    // parameter lines, compiled by the call compiler; true when it compiled.
    bool CompileOb1(Block& ob1, std::unique_ptr<TS7Line> call, std::initializer_list<std::pair<TOpt, uint16_t>> actuals) {
        TS7Netz netz(nullptr, nullptr);
        TS7Line* c = netz.Add(std::move(call));
        for (const auto& [o, by] : actuals) netz.Add(Stmt(partok, o, by));
        ob1.Net(1);
        BlockEmitter em(ob1, netz, image);
        TCallCompiler(em).Call(*c);
        EXPECT_TRUE(em.Errors.empty()) << em.Errors[0];
        ob1.P("PE_pr");
        return em.Errors.empty();
    }
};

TEST_F(CallRun, FbWithInstanceDbCountsRisingEdgesOverScans) {
    auto* fb = CodeBausteinList().CreateCodeBaustein(FB_Opt, 1);
    TS7DL* in = fb->FDeklaB->AddNewLine("in", InDekla, "BOOL");
    TS7DL* q = fb->FDeklaB->AddNewLine("q", OutDekla, "BOOL");
    TS7DL* count = fb->FDeklaB->AddNewLine("count", StatDekla, "DINT");
    TS7DL* flag = fb->FDeklaB->AddNewLine("flag", StatDekla, "BOOL");
    fb->FDeklaB->AddNewLine("gap", StatDekla, "BYTE");
    TS7DL* edge = fb->FDeklaB->AddNewLine("edge", StatDekla, "BOOL");
    fb->FDeklaB->UpdateMainDekla();
    auto bit = [](const TS7DL* l) { return l->ByteNr * 8 + l->BitNr; };
    ASSERT_EQ(edge->BitNr, 0) << "the edge flag alone in its byte";
    ASSERT_NE(edge->ByteNr, flag->ByteNr);

    // FB 1: count += rising edge of in; q := count >= 5. The instance is reached through
    // the DB register (TDB), which the block end gives back.
    Block body(FB_Opt, 1);
    body.Net(1)
        .P("TDB_pr")
        .P("e___dr").I(bit(in))
        .P("FP__dr").I(bit(flag))
        .P("gl__dr").I(bit(edge))
        .P("LBDpr").I(edge->ByteNr)
        .P("LDDpr").I(count->ByteNr + 3)
        .P("pD_pr")
        .P("TDDpr").I(count->ByteNr + 3)
        .P("LDDpr").I(count->ByteNr + 3)
        .P("LK_pr").I(5)
        .P("ggDpr")
        .P("gl__dr").I(bit(q))
        .P("BE_pr");


    // OB 1: CALL FB 1, DB 1 (in := E 0.0, q := A 0.0), compiled by the call compiler.
    Block ob1(OB_Opt, 1, 20);
    ASSERT_TRUE(CompileOb1(ob1, Stmt(caltok, FB_Opt, 1, 1), {{E__Opt, 0}, {A__Opt, 0}}));
    // Stored after the call was compiled: making the instance DB may compile the listed
    // FB 1 (an empty network) into block memory.
    ASSERT_NE(body.Store(), 0);
    ASSERT_NE(ob1.Store(), 0);

    TS7DB* db = DbList().GiveDBlock(1);
    ASSERT_NE(db, nullptr);
    int32_t err = 0;
    RDBRec* rec = S7Mem().GiveDbStart(NrSym(1), err);
    for (int scan = 1; scan <= 100; ++scan) {
        *image.E(0) = scan % 2;  // a rising edge every second scan
        ASSERT_TRUE(RunOb1()) << "scan " << scan << ": " << LastRuntimeError.Text;
        const uint8_t* top = rec->S7Start.load();
        ASSERT_NE(top, nullptr);
        const auto counted = static_cast<int32_t>(HostDWord(top - count->ByteNr - 3));
        EXPECT_EQ(counted, (scan + 1) / 2) << "scan " << scan;
        EXPECT_EQ(*image.A(0) & 1, counted >= 5 ? 1 : 0) << "scan " << scan;
    }
}

// A block move through its ANY parameters: the call compiler builds the pointers in the
// caller's local data, the system function reads them from its parameter area.
TEST_F(CallRun, BlockMoveThroughAnyParameters) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 20);
    fc->FDeklaB->AddNewLine("SRCBLK", FInDekla, "ANY");
    fc->FDeklaB->AddNewLine("RET_VAL", FOutDekla, "INT");
    fc->FDeklaB->AddNewLine("DSTBLK", FOutDekla, "ANY");
    fc->FDeklaB->UpdateMainDekla();

    Block ob1(OB_Opt, 1, 20);
    ASSERT_TRUE(CompileOb1(ob1, Stmt(caltok, FC_Opt, 20), {{MD_Opt, 10}, {MW_Opt, 50}, {MD_Opt, 20}}));

    Block body(FC_Opt, 20, 0, 22 + 8);  // the parameter area of SFC 20
    body.Net(1).P(FUNCpr).I(20).P("BE_pr");
    ASSERT_NE(body.Store(), 0);
    ASSERT_NE(ob1.Store(), 0);

    for (uint32_t k = 0; k < 4; ++k) *image.M(10 + k) = static_cast<uint8_t>(k + 1);
    *image.M(50) = *image.M(51) = 0xFF;
    ASSERT_TRUE(RunOb1()) << LastRuntimeError.Text;
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(*image.M(20 + k), k + 1) << k;
    EXPECT_EQ(*image.M(50), 0);
    EXPECT_EQ(*image.M(51), 0) << "RET_VAL copied back";
}

}  // namespace

namespace {

class CallRunFromText : public ProjectFolderTest {
protected:
    // A block whose first network holds the statement lines, saved as the list does.
    TS7Bau* NewBlock(TOpt kind, uint16_t nr, const std::vector<std::pair<TCom, std::string>>& lines,
                     const std::vector<std::tuple<const char*, TDeklaTyp, const char*>>& interface = {}) {
        return korvex::test::NewStlBlock(kind, nr, lines, interface);
    }
};

// OB 1 hands two pointer constants to FC 30, which passes its ANY parameters on to the block
// move SFC 20: the system function gets the descriptions OB 1 made and moves the bytes.
TEST_F(CallRunFromText, AnyParametersPassedOnReachTheBlockMove) {
    NewBlock(SFCOpt, 20, {{FUNCtok, "20"}},
             {{"SRCBLK", FInDekla, "ANY"}, {"RET_VAL", FOutDekla, "INT"}, {"DSTBLK", FOutDekla, "ANY"}});
    NewBlock(FC_Opt, 30, {{caltok, "SFC 20"}, {partok, "#SRC"}, {partok, "MW 50"}, {partok, "#DST"}},
             {{"SRC", FInDekla, "ANY"}, {"DST", FInDekla, "ANY"}});
    TS7Bau* ob1 = NewBlock(OB_Opt, 1, {{caltok, "FC 30"}, {partok, "P#M 10.0 BYTE 4"}, {partok, "P#M 20.0 BYTE 4"}});

    int32_t err = -1;
    CompileManager().CompileEinBau(*ob1, err);
    ASSERT_EQ(err, 0) << (boxes.Shown.empty() ? std::string() : boxes.Shown.back().RMessage);
    EXPECT_EQ(ob1->an(0)->an(1)->O, AnyOpt);
    TS7Bau* fc = static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(FC_Opt, 30));
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->an(0)->an(1)->O, FAnOpt) << "the FC's own ANY parameter";

    for (uint8_t round : {1, 2}) {
        for (uint32_t k = 0; k < 4; ++k) *image.M(10 + k) = static_cast<uint8_t>(round * 16 + k);
        *image.M(50) = *image.M(51) = 0xFF;
        RunBlock(OB_Opt, 1);
        ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(*image.M(20 + k), round * 16 + k) << "round " << int(round) << ", byte " << k;
        EXPECT_EQ(*image.M(24), 0) << "nothing beyond the block";
        EXPECT_EQ(HostWord(image.M(51)), 0) << "RET_VAL";
    }
}

}  // namespace
