// Element-script networks: the frame of a script block, father and friend operands, and
// what is stored when a compilation fails.

#include "ProjectFolderFixture.h"
#include "StmtLines.h"

#include "plc/cpu/compiler/S7CompileSimNw.h"

using namespace compilertest;
using namespace korvex::cpu;

namespace {

// Compiles U and = of direct bits as the statement compiler does (procedure, byte, mask)
// and records the operand kinds it was given.
class FakeStatements : public TSimNwEmitter {
public:
    std::vector<TS7Cell> Cells;
    std::vector<TOpt> Kinds;
    int32_t Z = 0;
    bool Abort = false;
    bool FailJumps = false;
    bool Throw = false;
    int32_t Reported = -1;

    void Reset(TS7Netz&, TS7DeklaB*, TModul*) override {
        Cells.clear();
        Abort = false;
    }
    void Emit(TS7Cell c) override { Cells.push_back(c); }
    void EmitProc(const std::string& name) override {
        const TProcEntry* p = FindProcByName(name);
        ASSERT_NE(p, nullptr) << name;
        Cells.push_back(ProcCell(p->Proc));
    }
    int32_t CodePos() const override { return static_cast<int32_t>(Cells.size()); }
    const TS7Cell* Code() const override { return Cells.data(); }
    int32_t& LineIndex() override { return Z; }
    bool Aborted() const override { return Abort; }
    void ReadOperand(TS7Line&) override {}
    void AddLabel(TS7Line&) override {}
    void OpenDbOf(TS7Line&) override { EmitProc("AufDB_pr"); Emit(IntCell(0)); }
    void CompileStatement(TS7Line& line, TUnfertige&) override {
        if (Throw) throw EMakroException("kaputt");
        Kinds.push_back(line.O);
        EmitProc(line.C == u__tok ? "U___pr" : line.C == gl_tok ? "gl__pr" : "NOP_pr");
        if (line.C == u__tok || line.C == gl_tok) {
            Emit(IntCell(line.By()));
            Emit(IntCell(1 << line.Bi()));
        }
    }
    void ResolveJumps() override { Abort = Abort || FailJumps; }
    void Fehler(int32_t, const std::string&) override { Abort = true; }
    void ReportAborted(int32_t z) override { Reported = z; }
};

class SimNwCompile : public ProjectFolderTest {
protected:
    TS7Netz nw{nullptr, nullptr};
    FakeStatements e;
    TUnfertige pending;
    TPlcArea sim, vater, freund;

    bool Compile() { return CompileGenauEinSimNW(e, nw, nullptr, &sim, &vater, &freund, pending, nullptr); }
    int32_t StoredStart() { return S7Mem().GiveCodeStart(SIBOpt, 12, err)->Start.load(); }
    int32_t err = 0;
};

TEST_F(SimNwCompile, TwoLineScriptGivesTheScriptFrame) {
    nw.SIBNr = 12;
    nw.Add(Stmt(u__tok, E__Opt, 0));
    nw.Add(Stmt(gl_tok, A__Opt, 0));
    ASSERT_TRUE(Compile());
    const TS7Cell* c = &S7Code[StoredStart()];
    ASSERT_EQ(e.Cells.size(), 13u);
    EXPECT_EQ(c[0].i, 8);
    EXPECT_EQ(c[1].i, 0);
    EXPECT_EQ(FindProc(c[2].proc)->Name, std::string("SetNetzNrPr"));
    EXPECT_EQ(c[3].i, static_cast<intptr_t>((1u << 16) | BauTypNrCoded(SIBOpt, 12)));
    EXPECT_EQ(FindProc(c[4].proc)->Name, std::string("AufSimDI_pr"));
    EXPECT_EQ(c[5].p, &sim);
    EXPECT_EQ(FindProc(c[6].proc)->Name, std::string("U___pr"));
    EXPECT_EQ(FindProc(c[9].proc)->Name, std::string("gl__pr"));
    EXPECT_EQ(FindProc(c[12].proc)->Name, std::string("PE_pr"));
    EXPECT_EQ(nw.an(1)->CPULn, 9);
}

TEST_F(SimNwCompile, FatherAndFriendOperandsOpenTheirInstanceData) {
    nw.SIBNr = 12;
    nw.Add(Stmt(u__tok, E__Opt, 0));
    nw.Add(Stmt(l__tok, ViOOpt, 4));
    nw.Add(Stmt(t__tok, FiWOpt, 2));
    ASSERT_TRUE(Compile());
    EXPECT_EQ(e.Kinds, (std::vector<TOpt>{E__Opt, IOSOpt, IWSOpt}));
    EXPECT_EQ(nw.an(1)->O, ViOOpt) << "the line keeps its father kind";
    EXPECT_EQ(nw.an(2)->O, FiWOpt);
    // U (3 cells) at 6; then AufSimDI vater, NOP, AufSimDI sim, AufSimDI friend, NOP, AufSimDI sim.
    const std::vector<const void*> opened = {e.Cells[10].p, e.Cells[13].p, e.Cells[15].p, e.Cells[18].p};
    EXPECT_EQ(opened, (std::vector<const void*>{&vater, &sim, &freund, &sim}));
}

TEST_F(SimNwCompile, NothingIsStoredWhenTheScriptFails) {
    nw.SIBNr = 12;
    EXPECT_FALSE(Compile()) << "an empty network compiles to nothing";
    EXPECT_EQ(StoredStart(), 0);

    nw.Add(Stmt(u__tok, E__Opt, 0));
    e.FailJumps = true;
    EXPECT_FALSE(Compile());
    EXPECT_EQ(StoredStart(), 0);

    e.FailJumps = false;
    nw.an(0)->ErrNo = 282;
    EXPECT_FALSE(Compile());
    EXPECT_EQ(e.Reported, 0);
    EXPECT_EQ(StoredStart(), 0);

    nw.an(0)->ErrNo = 0;
    ASSERT_TRUE(Compile());
    ASSERT_NE(StoredStart(), 0);
    e.Throw = true;
    EXPECT_THROW(Compile(), EMakroException);
    EXPECT_EQ(StoredStart(), 0) << "an exception removes the script block";
}

}  // namespace
