// Element-script networks: the frame of a script block, father and friend operands, and
// what is stored when a compilation fails.

#include "ProjectFolderFixture.h"
#include "StmtLines.h"

#include "core/Location.h"
#include "core/Meldungen.h"
#include "plc/compiler/S7CompileSimNw.h"
#include "plc/cpu/S7CpuU.h"

using namespace compilertest;
using namespace korvex::cpu;

namespace {

// Compiles U and = of direct bits as the statement compiler does (procedure, byte, mask)
// and records the operand kinds it was given.
class FakeStatements : public TSimNwEmitter {
public:
    // One entry per code cell, so CodePos is simply its size and an index here equals the cell's
    // offset from the start of the script block.
    std::vector<TS7Cell> Cells;
    // The operand kind each statement had at the moment it was handed over. Reset leaves this list
    // alone, so it grows over several compilations in one test.
    std::vector<TOpt> Kinds;
    int32_t Z = 0;
    bool Abort = false;
    // Unlike Abort, which Reset clears at the start of a compilation, this switch and Throw keep
    // their value until the test changes them. A failure therefore has to be requested here, as a
    // preset Abort would be wiped.
    bool FailJumps = false;
    bool Throw = false;
    // The line index given to ReportAborted; -1 means that no abort has been reported yet.
    int32_t Reported = -1;

    void Reset(TS7Netz&, TS7DeklaB*, TModul*) override {
        Cells.clear();
        Abort = false;
    }
    void Emit(TS7Cell c) override { Cells.push_back(c); }
    // An unknown name fails the test and returns before a cell is written, because ASSERT_NE
    // leaves the function. The cells after it would then sit one place too low.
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
    // Throws before anything is recorded or emitted. Otherwise U and = take three cells each:
    // procedure, byte number and bit mask, so bit 3 would give the mask 8. Any other command takes
    // the single NOP cell, which is what the cell offsets expected for L and T rest on.
    void CompileStatement(TS7Line& line, TUnfertige&) override {
        if (Throw) throw EMakroException("kaputt");
        Kinds.push_back(line.O);
        EmitProc(line.C == u__tok ? "U___pr" : line.C == gl_tok ? "gl__pr" : "NOP_pr");
        if (line.C == u__tok || line.C == gl_tok) {
            Emit(IntCell(line.By()));
            Emit(IntCell(1 << line.Bi()));
        }
    }
    // Only adds a failure and never clears one, so an abort raised earlier by Fehler survives the
    // jump step.
    void ResolveJumps() override { Abort = Abort || FailJumps; }
    void Fehler(int32_t, const std::string&) override { Abort = true; }
    void ReportAborted(int32_t z) override { Reported = z; }
};

// Runs the script compile function directly against the fake emitter, so these tests check the
// frame, the opening of instance data and the storing, without the real statement compiler.
class SimNwCompile : public ProjectFolderTest {
protected:
    TS7Netz nw{nullptr, nullptr};
    FakeStatements e;
    TUnfertige pending;
    TPlcArea sim, vater, freund;

    bool Compile() { return CompileGenauEinSimNW(e, nw, nullptr, &sim, &vater, &freund, pending, nullptr); }
    // The start of SIB 12 in S7Code. The tests read 0 as "no code stored", so a real block must
    // not begin at cell 0.
    int32_t StoredStart() { return S7Mem().GiveCodeStart(SIBOpt, 12, err)->Start.load(); }
    int32_t err = 0;
};

// The frame takes cells 0 to 5, U cells 6 to 8, = cells 9 to 11 and the closing PE_pr cell 12,
// which makes 13 in all.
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
    // Network number 1 in the upper half, combined with the coded block kind and number, so that
    // one cell names both the block and the network.
    EXPECT_EQ(c[3].i, static_cast<intptr_t>((1u << 16) | BauTypNrCoded(SIBOpt, 12)));
    EXPECT_EQ(FindProc(c[4].proc)->Name, std::string("AufSimDI_pr"));
    EXPECT_EQ(c[5].p, &sim);
    EXPECT_EQ(FindProc(c[6].proc)->Name, std::string("U___pr"));
    EXPECT_EQ(FindProc(c[9].proc)->Name, std::string("gl__pr"));
    EXPECT_EQ(FindProc(c[12].proc)->Name, std::string("PE_pr"));
    // CPULn counts from the block's start, not within S7Code: 6 frame cells and 3 cells of U put
    // the second line at 9.
    EXPECT_EQ(nw.an(1)->CPULn, 9);
}

// A father or friend operand is compiled as an ordinary instance operand while the other area is
// open, and the script's own area is opened again straight afterwards. Without that second opening
// the next instance access would read the wrong area.
TEST_F(SimNwCompile, FatherAndFriendOperandsOpenTheirInstanceData) {
    nw.SIBNr = 12;
    nw.Add(Stmt(u__tok, E__Opt, 0));
    nw.Add(Stmt(l__tok, ViOOpt, 4));
    nw.Add(Stmt(t__tok, FiWOpt, 2));
    ASSERT_TRUE(Compile());
    // ViO arrives as IOS and FiW as IWS, so the statement compiler needs no knowledge of father
    // and friend. The line's own kind is swapped only for the duration of the call and is checked
    // below.
    EXPECT_EQ(e.Kinds, (std::vector<TOpt>{E__Opt, IOSOpt, IWSOpt}));
    EXPECT_EQ(nw.an(1)->O, ViOOpt) << "the line keeps its father kind";
    // Counted out: AufSimDI at 9 with vater at 10, NOP at 11, AufSimDI at 12 with sim at 13,
    // AufSimDI at 14 with freund at 15, NOP at 16, AufSimDI at 17 with sim at 18.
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

    // Cleared first, so that the next failure can come only from the error number on the line.
    e.FailJumps = false;
    nw.an(0)->ErrNo = 282;
    EXPECT_FALSE(Compile());
    // The index counts from 0, so the first line of the network is reported as 0.
    EXPECT_EQ(e.Reported, 0);
    EXPECT_EQ(StoredStart(), 0);

    nw.an(0)->ErrNo = 0;
    // A successful compile has to come first: only with a block in memory does the 0 after the
    // exception show that the block was removed, and not merely that none was stored.
    ASSERT_TRUE(Compile());
    ASSERT_NE(StoredStart(), 0);
    e.Throw = true;
    EXPECT_THROW(Compile(), EMakroException);
    EXPECT_EQ(StoredStart(), 0) << "an exception removes the script block";
}

// Script networks written as STL text and compiled by the real statement compiler through
// the compile manager, as an element's script compile does.
class ScriptCompile : public ProjectFolderTest {
protected:
    void SetUp() override {
        ProjectFolderTest::SetUp();
        nw.SIBNr = 12;
    }
    void TearDown() override {
        // The manager outlives the fixture, so the mode is put back here; otherwise a loud compile
        // could decide how a later test reports its errors.
        CompileManager().SilentSimNwCompile = slSilent;
        ProjectFolderTest::TearDown();
    }
    // A line "LBL: text" carries a label.
    void Lines(const std::vector<std::pair<TCom, std::string>>& lines) {
        // Builds fresh lines each time, which also drops the error numbers and addresses the last
        // compile left on the old ones. The operand is given only as text in Arga.FSym; turning it
        // into an address is left to the compile.
        nw.ClearLines();
        for (const auto& [c, text] : lines) {
            auto l = std::make_unique<TS7Line>();
            l->C = c;
            // Splits at the first colon followed by a blank: "ENDE: E 0.0" becomes the label ENDE
            // and the operand "E 0.0". A colon without a blank stays part of the operand.
            const auto colon = text.find(": ");
            if (colon != std::string::npos) {
                l->Lbl = text.substr(0, colon);
                l->Arga.FSym = text.substr(colon + 2);
            } else {
                l->Arga.FSym = text;
            }
            nw.Add(std::move(l));
        }
    }
    bool Compile(TSilentLoud silent = slSilent) {
        return CompileManager().CompileEinSimNw(nw, &sim, silent, &vater, &freund, nullptr);
    }
    RCodeMemAddr* Stored(TOpt kind = SIBOpt, uint16_t nr = 12) {
        int32_t err = 0;
        RCodeMemAddr* rec = S7Mem().GiveCodeStart(kind, nr, err);
        // A missing record and a record whose start is 0 both come back as nullptr, so callers
        // need a single check for "not stored".
        return rec && rec->Start.load() != 0 ? rec : nullptr;
    }
    const char* ProcName(const TS7Cell& c) {
        const TProcEntry* p = FindProc(c.proc);
        // The "?" lets a test run over a whole range of cells, operand cells included, without
        // handling those that hold no procedure.
        return p ? p->Name : "?";
    }
    // Looks for the first message containing the text and, if asked, gives its line counted from
    // 0. A message found without a script location sets -1; if no message matches, the variable
    // keeps its old value.
    bool Listed(const std::string& part, int32_t* line = nullptr) {
        for (const auto& m : korvex::MeldungenSnapshot()) {
            if (m.Text.find(part) == std::string::npos) continue;
            if (line) {
                auto* where = dynamic_cast<TLocationScript*>(m.Location.get());
                *line = where ? where->FLine : -1;
            }
            return true;
        }
        return false;
    }

    TS7Netz nw{nullptr, nullptr};
    // The code cells hold the addresses of these areas and not their contents. A test may
    // therefore fill them after compiling, and they have to stay in place as long as the block can
    // run.
    TPlcArea sim, vater, freund;
};

TEST_F(ScriptCompile, TwoLineScriptCompilesToTheScriptBlockAndRuns) {
    Lines({{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    ASSERT_TRUE(Compile());
    RCodeMemAddr* rec = Stored();
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->Len, 13);
    const TS7Cell* c = &S7Code[rec->Start.load()];
    EXPECT_EQ(c[0].i, 8);
    EXPECT_EQ(c[1].i, 0);
    EXPECT_STREQ(ProcName(c[2]), "SetNetzNrPr");
    EXPECT_EQ(c[3].i, static_cast<intptr_t>((1u << 16) | BauTypNrCoded(SIBOpt, 12)));
    EXPECT_STREQ(ProcName(c[4]), "AufSimDI_pr");
    EXPECT_EQ(c[5].p, &sim);
    EXPECT_STREQ(ProcName(c[6]), "U___pr");
    // The real compiler stores the address of the image byte itself, where the fake emitter above
    // stores the byte number.
    EXPECT_EQ(c[7].p, image.E(0));
    EXPECT_EQ(c[8].i, 1);
    EXPECT_STREQ(ProcName(c[9]), "gl__pr");
    EXPECT_EQ(c[10].p, image.A(0));
    EXPECT_EQ(c[11].i, 1);
    EXPECT_STREQ(ProcName(c[12]), "PE_pr");
    EXPECT_EQ(nw.an(1)->CPULn, 9);

    // The 0 between the two 1s shows that = also clears the output and does not merely set it.
    for (uint8_t in : {1, 0, 1}) {
        *image.E(0) = in;
        RunBlock(SIBOpt, 12);
        ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
        EXPECT_EQ(*image.A(0) & 1, in);
    }
}

TEST_F(ScriptCompile, FatherAndFriendPropertiesAreReadThroughTheirInstanceData) {
    Lines({{l__tok, "VIO 4"}, {l__tok, "FIW 2"}, {t__tok, "MW 0"}});
    ASSERT_TRUE(Compile());
    RCodeMemAddr* rec = Stored();
    ASSERT_NE(rec, nullptr);
    const TS7Cell* c = &S7Code[rec->Start.load()];
    std::vector<std::string> names;
    // Starts behind the six frame cells, so names[k] belongs to c[6 + k]: names[2] is the
    // procedure in c[8], and its operand is in c[9].
    for (int32_t i = 6; i < rec->Len; ++i) names.push_back(ProcName(c[i]));
    // Twelve names reach up to c[17], the last cell looked at below.
    ASSERT_GE(names.size(), 12u);
    EXPECT_EQ(names[0], "AufSimDI_pr");
    EXPECT_EQ(c[7].p, &vater);
    EXPECT_EQ(names[2], "LOIpr");
    EXPECT_EQ(c[9].i, 4 + 7) << "the offset cell names the last byte of bytes 4..11";
    EXPECT_EQ(names[4], "AufSimDI_pr");
    EXPECT_EQ(c[11].p, &sim);
    EXPECT_EQ(names[6], "AufSimDI_pr");
    EXPECT_EQ(c[13].p, &freund);
    EXPECT_EQ(names[8], "LWIpr");
    EXPECT_EQ(names[10], "AufSimDI_pr");
    EXPECT_EQ(c[17].p, &sim);
    EXPECT_EQ(nw.an(0)->O, ViOOpt) << "the line holds its father kind again";
    EXPECT_EQ(nw.an(1)->O, FiWOpt);

    // Run: the friend's word at byte 2 reaches MW 0 (PLC byte n lies at top - n).
    uint8_t own[16] = {}, father[16] = {}, friendBytes[16] = {};
    // Each area is given by its highest byte and its size: top is index 15, and PLC byte 15 would
    // lie at index 0.
    sim = {own + 15, 16};
    vater = {father + 15, 16};
    freund = {friendBytes + 15, 16};
    // The word covers PLC bytes 2 and 3, at top - 2 and top - 3. The host access needs the lower
    // of the two addresses, hence the extra - 1, as with MW 0 below.
    SetHostWord(freund.top - 2 - 1, 0x1234);
    RunBlock(SIBOpt, 12);
    ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
    EXPECT_EQ(HostWord(image.M(0) - 1), 0x1234);
}

TEST_F(ScriptCompile, LabelsJumpsAndBlockEndInAScript) {
    // A label is followed by the script's own network marker; BEA ends the script like an OB.
    Lines({{u__tok, "E 0.1"}, {spb__tok, "ENDE"}, {u__tok, "E 0.0"}, {gl_tok, "A 0.0"}, {BEAtok, ""},
           {u__tok, "ENDE: E 0.0"}, {gl_tok, "A 0.1"}});
    ASSERT_TRUE(Compile());
    RCodeMemAddr* rec = Stored();
    ASSERT_NE(rec, nullptr);
    const TS7Cell* c = &S7Code[rec->Start.load()];
    const int32_t lbl = nw.an(5)->CPULn;
    EXPECT_STREQ(ProcName(c[lbl]), "SetNetzNrPr");
    EXPECT_EQ(c[lbl + 1].i, c[3].i) << "the label's marker names SIB 12, network 1";
    EXPECT_STREQ(ProcName(c[rec->Len - 1]), "PE_pr");
    // 0x01 does not jump, sets A 0.0 and stops at BEA; running on would give 0x03. 0x03 jumps and
    // sets only A 0.1. 0x02 jumps with E 0.0 off, and 0x00 falls through, so both leave the
    // outputs at 0.
    struct Case {
        uint8_t in;
        uint8_t out;
    } cases[] = {{0x01, 0x01}, {0x03, 0x02}, {0x02, 0x00}, {0x00, 0x00}};
    for (const auto& k : cases) {
        *image.E(0) = k.in;
        *image.A(0) = 0;
        RunBlock(SIBOpt, 12);
        ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
        EXPECT_EQ(*image.A(0), k.out) << "E 0.0/0.1 = " << int(k.in);
    }
}

TEST_F(ScriptCompile, FailedScriptsAreNotStoredAndReportAtTheirLine) {
    // An unreadable operand: the script error and the abort notice, both at line 2.
    Lines({{u__tok, "E 0.0"}, {gl_tok, "A 0.9"}});
    EXPECT_FALSE(Compile(slLoud));
    EXPECT_EQ(Stored(), nullptr);
    int32_t line = -1;
    EXPECT_TRUE(Listed("Fehler in Script, Netzwerk 1, Zeile 2", &line));
    // The text counts lines from 1, the location from 0: "Zeile 2" is FLine 1.
    EXPECT_EQ(line, 1);
    line = -1;
    EXPECT_TRUE(Listed("Compiling of network aborted", &line));
    EXPECT_EQ(line, 1);
    EXPECT_TRUE(boxes.Shown.empty()) << "script errors go to the message list, also when loud";

    // A jump to a missing label: a box only when loud.
    Lines({{u__tok, "E 0.0"}, {spb__tok, "NIX"}});
    // The silent run leaves its trace only in the line's error number; the same fault compiled
    // loud has to show a box.
    EXPECT_FALSE(Compile(slSilent));
    EXPECT_EQ(Stored(), nullptr);
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(nw.an(1)->ErrNo, 673);
    Lines({{u__tok, "E 0.0"}, {spb__tok, "NIX"}});  // as the editor gives it again
    EXPECT_FALSE(Compile(slLoud));
    EXPECT_TRUE(boxes.Saw("Fehler in Scriptblock, Netzwerk 1, Zeile 2")) << "the loud form";
    EXPECT_TRUE(boxes.Saw("#130812_0739"));

    // A label used twice.
    Lines({{u__tok, "M1: E 0.0"}, {gl_tok, "M1: A 0.0"}});
    // A duplicate label leaves the compile as an exception, whereas the faults above come back as
    // false, so a caller has to be ready for both.
    try {
        Compile();
        FAIL() << "a duplicate label raises";
    } catch (const EScriptCompilerError& e) {
        EXPECT_NE(std::string(e.what()).find("#110711_0829"), std::string::npos);
        EXPECT_EQ(e.HelpContext(), 9);
    }
    EXPECT_EQ(Stored(), nullptr);
}

TEST_F(ScriptCompile, BlocksTheScriptCallsAreCompiledAfterIt) {
    auto* fc = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FC_Opt, 5));
    for (auto [cmd, text] : std::vector<std::pair<TCom, std::string>>{{u__tok, "E 0.0"}, {gl_tok, "A 0.1"}}) {
        auto l = std::make_unique<TS7Line>();
        l->C = cmd;
        l->Arga.FSym = text;
        fc->an(0)->Add(std::move(l));
    }
    ASSERT_TRUE(fc->SaveToFile());
    Lines({{caltok, "FC 5"}, {u__tok, "E 0.0"}, {gl_tok, "A 0.0"}});
    ASSERT_TRUE(Compile());
    ASSERT_NE(Stored(FC_Opt, 5), nullptr) << "the called FC is compiled with the script";
    *image.E(0) = 1;
    RunBlock(SIBOpt, 12);
    ASSERT_EQ(LastRuntimeError.Nr, 0) << LastRuntimeError.Text;
    // Bit 0 comes from the script's own = A 0.0 and bit 1 from = A 0.1 in FC 5, so 0x03 needs both
    // blocks to have run.
    EXPECT_EQ(*image.A(0), 0x03);
}

}  // namespace
