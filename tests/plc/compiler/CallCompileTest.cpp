// Block calls: the call frames of FB and FC calls, the parameter copies and the UC / CC
// forms, recorded through a statement compiler that names what it would write.

#include "ProjectFolderFixture.h"
#include "StmtLines.h"
#include "plc/types/OperandModel.h"

#include "plc/blocks/S7DB.h"
#include "plc/compiler/S7CompileCall.h"

using namespace compilertest;
using korvex::cpu::IntCell;

namespace {

// Stands in for the real emitter. TCallCompiler writes through it, and it keeps procedure names in
// Procs and the cell stream in Cells. A procedure takes one cell holding 0, so operand indexes in
// Cells follow from counting procedures and operands in order.
class RecordingEmitter : public TCallEmitter {
public:
    // Keeps a reference and no copy, so the network must outlive the recorder. Tests may add lines
    // to the network after the recorder exists.
    explicit RecordingEmitter(TS7Netz& n) : FNetz(n) {}
    std::vector<std::string> Procs;  // procedure names and the actual forms' markers
    std::vector<TS7Cell> Cells;
    std::vector<std::pair<int32_t, std::string>> Errors;
    std::vector<int32_t> Warnings;
    // Handed out by reference through LineIndex(), so the call compiler can move it forward over
    // the parameter lines. A test reads it afterwards to see where compiling would resume.
    int32_t Z = 0;
    // Size of the caller's own local data in bytes. Parameters of an FC call are laid out behind
    // it, so with 20 here the first formal starts at local byte 20.
    int32_t Local = 0;
    bool Watch = false;
    TUnfertige Pending;

    // ProcAt must be filled before the cell is pushed, because Cells.size() at that moment is the
    // index the procedure's own cell will get. Its first operand, if it has one, is then at ProcAt
    // + 1.
    void EmitProc(const std::string& name) override {
        Procs.push_back(name);
        ProcAt.push_back(static_cast<int32_t>(Cells.size()));
        Cells.push_back(IntCell(0));
    }
    // Runs parallel to Procs: entry k of both belongs to the same procedure or marker. Code that
    // adds to Procs must add here as well, or the lookups by ProcAt[k] + 1 read the wrong
    // operands.
    std::vector<int32_t> ProcAt;  // cell index of each entry of Procs
    void Emit(TS7Cell cell) override { Cells.push_back(cell); }
    int32_t CodePos() const override { return static_cast<int32_t>(Cells.size()); }
    TS7Netz& Netz() override { return FNetz; }
    int32_t& LineIndex() override { return Z; }
    TUnfertige& Unfertige() override { return Pending; }
    int32_t LocalDataLen() const override { return Local; }
    bool Watched() const override { return Watch; }
    // One recorded error makes this true for the rest of the recorder's life, since Errors is not
    // cleared. That is why the table tests build a new recorder for each case.
    bool Aborted() const override { return !Errors.empty(); }
    // Does nothing because the tests build their lines with kind and numbers already set, so there
    // is no operand text to read.
    void ReadOperand(TS7Line&) override {}
    // Leaves one marker cell in place of the real load statement, however many cells that would
    // take, and notes kind and byte in Parts. Cell indexes in the expectations therefore count a
    // load as one cell.
    void LoadActual(TS7Line& a) override {
        Mark("load");
        Parts.emplace_back(a.O, a.By());
    }
    void TransferActual(TS7Line& a) override {
        Mark("transfer");
        Parts.emplace_back(a.O, a.By());
    }
    std::vector<std::pair<TOpt, uint16_t>> Parts;  // kind and byte of every load and transfer
    void FirstCheckActual(TS7Line&) override { Mark("check"); }
    void AssignActual(TS7Line&) override { Mark("assign"); }
    // Writes two cells, a procedure and a fixed 10, whatever line is passed in. The 10 matches the
    // MW 10 style operand of the indirect case in UcAndCcForms and adds to its cell count.
    void LoadIndirectNumber(TS7Line&) override {
        EmitProc("LMW_Ar");
        Cells.push_back(IntCell(10));
    }
    void OpenDbOf(TS7Line&) override { Mark("opendb"); }
    void WatchDump(TS7Line&) override { Mark("dump"); }
    void Fehler(int32_t nr, const std::string& text) override { Errors.emplace_back(nr, text); }
    void Warnung(int32_t help, const std::string&) override { Warnings.push_back(help); }
    // Answers yes to whatever is asked and records nothing, so a question does not stop a compile
    // and does not show up in Warnings.
    bool WarnungFragen(const std::string&, int32_t) override { return true; }

private:
    // Same bookkeeping as EmitProc, for the forms of an actual operand that the real emitter would
    // compile itself. Markers share Procs with the procedure names, so one list shows the order of
    // both.
    void Mark(const char* m) {
        Procs.push_back(m);
        ProcAt.push_back(static_cast<int32_t>(Cells.size()));
        Cells.push_back(IntCell(0));
    }
    TS7Netz& FNetz;
};

class CallCompile : public ProjectFolderTest {
protected:
    // Must stay declared before rec, whose initialiser takes a reference to it. Members are built
    // in this order and destroyed in reverse.
    TS7Netz netz{nullptr, nullptr};
    RecordingEmitter rec{netz};
};

// Checks the whole frame of an FB call: the input pass into the instance DB, the call, then the
// output pass. Operand cells hold byte + 1 for a word, byte + 3 for a double word and byte * 8 +
// bit for a bit. The input pass also copies the OUT formal q in, which is why there are three
// loads and one check before CallFB_pr.
TEST_F(CallCompile, FbCallFrameWithThreeInAndOneOut) {
    auto* fb = CodeBausteinList().CreateCodeBaustein(FB_Opt, 1);
    ASSERT_NE(fb, nullptr);
    fb->FDeklaB->AddNewLine("a", InDekla, "INT");
    fb->FDeklaB->AddNewLine("b", InDekla, "BOOL");
    fb->FDeklaB->AddNewLine("c", InDekla, "DINT");
    fb->FDeklaB->AddNewLine("q", OutDekla, "INT");
    // A static variable takes no actual, so four parameter lines satisfy the five declarations.
    fb->FDeklaB->AddNewLine("s", StatDekla, "INT");
    fb->FDeklaB->UpdateMainDekla();
    auto* call = netz.Add(Stmt(caltok, FB_Opt, 1, 1));
    netz.Add(Stmt(partok, MW_Opt, 10));
    netz.Add(Stmt(partok, M__Opt, 0));
    netz.Add(Stmt(partok, MD_Opt, 20));
    netz.Add(Stmt(partok, MW_Opt, 30));
    // Guards the end of the parameter list: this line must not be consumed, so the line index has
    // to stop at 4, the last partok line.
    netz.Add(Stmt(l__tok, MW_Opt, 2));  // behind the call

    TCallCompiler(rec).Call(*call);
    ASSERT_TRUE(rec.Errors.empty()) << rec.Errors[0].second;
    EXPECT_EQ(rec.Procs, (std::vector<std::string>{"AufCB_pr", "SaveAc_pr", "load", "TWCpr", "check", "gl__cr", "load",
                                                   "TDCpr", "load", "TWCpr", "RecaAc_pr", "CallFB_pr", "AufCB_pr",
                                                   "SaveAc_pr", "LWCpr", "transfer", "RecaAc_pr"}));
    EXPECT_EQ(rec.Z, 4) << "on the last parameter line";
    EXPECT_EQ(DbList().GiveDBlock(1) != nullptr, true) << "the instance DB was made";
    EXPECT_EQ(rec.Pending.count("FB1"), 1u) << "FB 1 is not in memory yet";
    // Offsets: a at byte 0 (word: 1), b bit 2.0 (16), c at 4 (dword: 7), q at 8 (word: 9).
    EXPECT_EQ(rec.Cells[5].i, 1);
    EXPECT_EQ(rec.Cells[8].i, 16);
    EXPECT_EQ(rec.Cells[11].i, 7);
    EXPECT_EQ(rec.Cells[14].i, 9);
    // Counting the cells: AufCB_pr and its operand are 0 and 1, SaveAc_pr is 2, the four inputs
    // fill 3 to 14 with three cells each, and RecaAc_pr is 15.
    EXPECT_EQ(call->CPULn, 16) << "the cell of CallFB_pr";
}

TEST_F(CallCompile, FcCallErrorsAndLocalOffsets) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 2);
    fc->FDeklaB->AddNewLine("x", FInDekla, "INT");
    fc->FDeklaB->AddNewLine("y", FOutDekla, "BOOL");
    fc->FDeklaB->UpdateMainDekla();
    // Puts the parameters behind 20 bytes of caller data: x takes bytes 20 and 21, and y follows
    // at 22.0, which is bit address 176.
    rec.Local = 20;

    auto* call = netz.Add(Stmt(caltok, FC_Opt, 2));
    netz.Add(Stmt(partok, MW_Opt, 10));
    netz.Add(Stmt(partok, A__Opt, 0));
    TCallCompiler(rec).Call(*call);
    ASSERT_TRUE(rec.Errors.empty());
    // The input pass copies the OUT formal in too.
    EXPECT_EQ(rec.Procs, (std::vector<std::string>{"SaveAc_pr", "load", "TWLpr", "check", "gl__lr", "RecaAc_pr",
                                                   "CallFC_pr", "SaveAc_pr", "e___lr", "assign", "RecaAc_pr"}));
    EXPECT_EQ(rec.Cells[3].i, 21) << "x at the caller's local byte 20";
    EXPECT_EQ(rec.Cells[12].i, 22 * 8) << "y at bit 22.0";

    // Three refusals against the same two formals: O__Opt, which leaves a formal unassigned, gives
    // 616 for an FC, three actuals for two formals give 607, and TRUOpt for both gives 632. The FB
    // call in AnyPassedOnCopiesItsTenBytes accepts an unassigned input.
    struct {
        std::vector<TOpt> actuals;
        int32_t err;
    } cases[] = {{{MW_Opt, O__Opt}, 616}, {{MW_Opt, A__Opt, M__Opt}, 607}, {{TRUOpt, TRUOpt}, 632}};
    for (const auto& c : cases) {
        TS7Netz n(nullptr, nullptr);
        auto* cl = n.Add(Stmt(caltok, FC_Opt, 2));
        for (TOpt o : c.actuals) n.Add(Stmt(partok, o, 0));
        RecordingEmitter r(n);
        TCallCompiler(r).Call(*cl);
        ASSERT_FALSE(r.Errors.empty()) << c.err;
        EXPECT_EQ(r.Errors[0].first, c.err);
        // The count error must also tell the user how many parameters were expected, so its text
        // is checked as well as its number.
        if (c.err == 607) {
            EXPECT_NE(r.Errors[0].second.find(" Erwartete Anzahl:2"), std::string::npos);
        }
    }
}

// An ANY formal given a plain operand gets a ten-byte pointer built from constants. It is stored
// as two double words and a word, so the targets for a parameter at 0 are 0 + 3, 4 + 3 and 8 + 1.
TEST_F(CallCompile, AnyParametersAreBuiltInTheParameterArea) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 20);
    fc->FDeklaB->AddNewLine("SRCBLK", FInDekla, "ANY");
    fc->FDeklaB->AddNewLine("RET_VAL", FOutDekla, "INT");
    fc->FDeklaB->AddNewLine("DSTBLK", FOutDekla, "ANY");
    fc->FDeklaB->UpdateMainDekla();
    auto* call = netz.Add(Stmt(caltok, FC_Opt, 20));
    netz.Add(Stmt(partok, MW_Opt, 10));
    netz.Add(Stmt(partok, MW_Opt, 30));
    auto* dst = netz.Add(Stmt(partok, DW_Opt, 4, 5));
    dst->AdrArt = VQAdr;
    TCallCompiler(rec).Call(*call);
    ASSERT_TRUE(rec.Errors.empty()) << rec.Errors[0].second;
    // SRCBLK at 0: BYTE x 2 of M, bit address 80.
    EXPECT_EQ(rec.Procs[1], "LK_pr");
    // Read from the top byte: 0x10, type code 02 for BYTE, then the count 2, because MW 10 is two
    // bytes long.
    EXPECT_EQ(rec.Cells[2].i, 0x10020002);
    EXPECT_EQ(rec.Cells[4].i, 3);
    // The upper half is the DB number, 0 for a flag operand, and 0x83 is the area code of M. The
    // bit address in the next constant is 10 * 8 = 80.
    EXPECT_EQ(rec.Cells[6].i, 0x8300);
    EXPECT_EQ(rec.Cells[8].i, 7);
    EXPECT_EQ(rec.Cells[10].i, 80);
    EXPECT_EQ(rec.Cells[12].i, 9);
    // DSTBLK (at 12, after RET_VAL at 10): DB 5, area 0x84, its DB opened first.
    const auto open = std::find(rec.Procs.begin(), rec.Procs.end(), "opendb");
    ASSERT_NE(open, rec.Procs.end());
    bool found = false;
    // Searches the whole stream rather than a fixed index, so the check does not depend on how
    // many cells RET_VAL and the DB opening take before it.
    for (const auto& c : rec.Cells) found = found || c.i == static_cast<intptr_t>(5u << 16 | 0x8400);
    EXPECT_TRUE(found);
    EXPECT_EQ(std::count(rec.Procs.begin(), rec.Procs.end(), "TWLpr"), 3) << "RET_VAL and two ANY low words";
}

// Shows how the copy unit is chosen: the six-byte structure goes in words, while STRING[3], two
// header bytes plus three characters, has an odd length of 5 and goes in bytes. The IN_OUT
// structure is copied in both passes, the IN string in the first alone.
TEST_F(CallCompile, StructuredParametersAreCopiedWordByWord) {
    auto* fb = CodeBausteinList().CreateCodeBaustein(FB_Opt, 4);
    TS7DL* st = fb->FDeklaB->AddNewLine("rec", InOutDekla, "STRUCT");
    TS7DL* m1 = st->StruDekluB->AddNewLine("a", InOutDekla, "INT");
    TS7DL* m2 = st->StruDekluB->AddNewLine("b", InOutDekla, "DINT");
    ASSERT_TRUE(m1 && m2);
    fb->FDeklaB->AddNewLine("txt", InDekla, "STRING[3]");
    fb->FDeklaB->UpdateMainDekla();
    auto* call = netz.Add(Stmt(caltok, FB_Opt, 4, 9));
    auto* rec1 = netz.Add(Stmt(partok, DStOpt, 20, 5));
    rec1->AdrArt = VQAdr;
    netz.Add(Stmt(partok, LSROpt, 40));
    TCallCompiler(rec).Call(*call);
    ASSERT_TRUE(rec.Errors.empty()) << rec.Errors[0].second;
    using P = std::pair<TOpt, uint16_t>;
    // rec (6 bytes) in: three DB words; txt (5 bytes) in: five local bytes; rec out: three words.
    EXPECT_EQ(rec.Parts, (std::vector<P>{{DW_Opt, 20}, {DW_Opt, 22}, {DW_Opt, 24}, {LY_Opt, 40}, {LY_Opt, 41},
                                         {LY_Opt, 42}, {LY_Opt, 43}, {LY_Opt, 44}, {DW_Opt, 20}, {DW_Opt, 22},
                                         {DW_Opt, 24}}));
    EXPECT_EQ(std::count(rec.Procs.begin(), rec.Procs.end(), "opendb"), 2) << "once per pass";
    EXPECT_EQ(std::count(rec.Procs.begin(), rec.Procs.end(), "TBCpr"), 5);
    // LWCpr reads the instance DB back, so its count of three is the output pass of the structure.
    // The string adds none.
    EXPECT_EQ(std::count(rec.Procs.begin(), rec.Procs.end(), "LWCpr"), 3);

    TS7Netz wrong(nullptr, nullptr);
    auto* c2 = wrong.Add(Stmt(caltok, FB_Opt, 4, 9));
    wrong.Add(Stmt(partok, MW_Opt, 2));
    RecordingEmitter r(wrong);
    TCallCompiler(r).Call(*c2);
    ASSERT_FALSE(r.Errors.empty());
    EXPECT_EQ(r.Errors[0].first, 603);
}

// For an edge-typed input the compiler inserts FP__cr between the check of the actual and the
// store into the instance DB, so the formal receives the edge and not the plain signal. The edge
// memory is the static bit named after the input with _EDGE appended.
TEST_F(CallCompile, EdgeParameterTakesItsCompanionFlag) {
    auto* fb = CodeBausteinList().CreateCodeBaustein(FB_Opt, 6);
    TS7DL* start = fb->FDeklaB->AddNewLine("start", InDekla, "BOOL");
    TParaTyp edge;
    // The type has to be set on the declaration line directly, which is why the line is first
    // declared as BOOL and then changed.
    edge.ParaTypI = REdgeTyp;  // no STL type text names it
    start->SetParaTyp(edge);
    fb->FDeklaB->AddNewLine("start_EDGE", StatDekla, "BOOL");
    fb->FDeklaB->UpdateMainDekla();
    const TS7DL* companion = fb->FDeklaB->GetLine(1);
    auto* call = netz.Add(Stmt(caltok, FB_Opt, 6, 9));
    netz.Add(Stmt(partok, E__Opt, 0, 0));
    TCallCompiler(rec).Call(*call);
    ASSERT_TRUE(rec.Errors.empty()) << rec.Errors[0].first << " " << rec.Errors[0].second;
    EXPECT_EQ(std::vector<std::string>(rec.Procs.begin() + 2, rec.Procs.begin() + 6),
              (std::vector<std::string>{"check", "FP__cr", "gl__cr", "RecaAc_pr"}));
    // Taken from the declaration after UpdateMainDekla has laid it out, so the test does not fix
    // the offset of the static section itself.
    EXPECT_EQ(rec.Cells[5].i, companion->ByteNr * 8 + companion->BitNr);
    EXPECT_EQ(rec.Cells[7].i, 0) << "start at bit 0.0";
}

// A POINTER formal is filled from constants. MW 10 gives area 0x83 and bit address 10 * 8 = 80.
// The PoiOpt case carries its DB number in p3, the area word in bi and the bit address in by,
// where 0x0060 is 96, or byte 12.0.
TEST_F(CallCompile, PointerParameters) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 8);
    fc->FDeklaB->AddNewLine("ziel", FInDekla, "POINTER");
    fc->FDeklaB->UpdateMainDekla();
    struct {
        TOpt o;
        uint16_t by, bi, p3;
        std::vector<intptr_t> values;  // the constants loaded
        int32_t err;
    } cases[] = {{MW_Opt, 10, 0, 0, {0x8300, 80}, 0},
                 {PoiOpt, 0x0060, 0x8400, 5, {5, 0x8400, 0x0060}, 0},
                 {FPoOpt, 2, 0, 0, {}, 674},
                 {KonOpt, 2, 0, 0, {}, 669}};
    for (const auto& c : cases) {
        TS7Netz n(nullptr, nullptr);
        auto* cl = n.Add(Stmt(caltok, FC_Opt, 8));
        auto* p = n.Add(Stmt(partok, c.o, c.by, c.p3));
        p->SetBi(c.bi);
        RecordingEmitter r(n);
        TCallCompiler(r).Call(*cl);
        if (c.err) {
            ASSERT_FALSE(r.Errors.empty()) << OptName(c.o);
            EXPECT_EQ(r.Errors[0].first, c.err);
            continue;
        }
        ASSERT_TRUE(r.Errors.empty()) << OptName(c.o);
        std::vector<intptr_t> loaded;
        // Collects the operand behind each LK_pr. Leaving out the last entry keeps the + 1 index
        // inside Cells, and an LK_pr there would have no store after it.
        for (std::size_t k = 0; k + 1 < r.Procs.size(); ++k)
            if (r.Procs[k] == "LK_pr") loaded.push_back(r.Cells[static_cast<std::size_t>(r.ProcAt[k] + 1)].i);
        EXPECT_EQ(loaded, c.values) << OptName(c.o);
    }
}

// The size of the area comes from the caller's declaration, found through the symbol: INT and DINT
// make 2 + 4 = 6 bytes. The network therefore needs the caller's declaration block, unlike the
// tests that pass nullptr.
TEST_F(CallCompile, AnyOfAStructureTakesItsDeclaredSize) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 21);
    fc->FDeklaB->AddNewLine("BLK", FInDekla, "ANY");
    fc->FDeklaB->UpdateMainDekla();
    auto* caller = CodeBausteinList().CreateCodeBaustein(FC_Opt, 22);
    TS7DL* buf = caller->FDeklaB->AddNewLine("buf", TempDekla, "STRUCT");
    buf->StruDekluB->AddNewLine("a", TempDekla, "INT");
    buf->StruDekluB->AddNewLine("b", TempDekla, "DINT");
    caller->FDeklaB->UpdateMainDekla();
    TS7Netz n(caller->FDeklaB, nullptr);
    auto* call = n.Add(Stmt(caltok, FC_Opt, 21));
    auto* p = n.Add(Stmt(partok, LStOpt, 0));
    p->Arga.FSym = "#buf";
    RecordingEmitter r(n);
    TCallCompiler(r).Call(*call);
    ASSERT_TRUE(r.Errors.empty()) << r.Errors[0].second;
    EXPECT_EQ(r.Cells[2].i, 0x10020006) << "BYTE x 6";
    EXPECT_EQ(r.Cells[6].i, 0x8700) << "the caller's local data";

    // The same network is compiled again with a symbol the caller does not declare, which must end
    // in 601 instead of an ANY of unknown length.
    p->Arga.FSym = "#fehlt";
    RecordingEmitter r2(n);
    TCallCompiler(r2).Call(*call);
    ASSERT_FALSE(r2.Errors.empty());
    EXPECT_EQ(r2.Errors[0].first, 601);
}

// Operand kinds match here and the sizes do not: the formal holds one INT, 2 bytes, and the actual
// one DINT, 4 bytes. The copy would otherwise run past the formal.
TEST_F(CallCompile, StructActualOfAnotherSizeIsRefused) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 23);
    // This local hides the fixture's recorder of the same name, so the test records into r.
    TS7DL* rec = fc->FDeklaB->AddNewLine("rec", FInDekla, "STRUCT");
    rec->StruDekluB->AddNewLine("a", FInDekla, "INT");
    fc->FDeklaB->UpdateMainDekla();
    auto* caller = CodeBausteinList().CreateCodeBaustein(FC_Opt, 24);
    TS7DL* buf = caller->FDeklaB->AddNewLine("buf", TempDekla, "STRUCT");
    buf->StruDekluB->AddNewLine("a", TempDekla, "DINT");
    caller->FDeklaB->UpdateMainDekla();
    TS7Netz n(caller->FDeklaB, nullptr);
    auto* call = n.Add(Stmt(caltok, FC_Opt, 23));
    auto* p = n.Add(Stmt(partok, LStOpt, 0));
    p->Arga.FSym = "#buf";
    RecordingEmitter r(n);
    TCallCompiler(r).Call(*call);
    ASSERT_FALSE(r.Errors.empty());
    EXPECT_EQ(r.Errors[0].first, 30018);
    EXPECT_EQ(r.Errors[0].second, "Falsche STRUCT Größe\r\n erwartet: 2\r\n4 gefunden");
}

TEST_F(CallCompile, AnyOfAPointerConstantTakesItsHeader) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 25);
    fc->FDeklaB->AddNewLine("BLK", FInDekla, "ANY");
    fc->FDeklaB->UpdateMainDekla();
    auto* call = netz.Add(Stmt(caltok, FC_Opt, 25));
    auto* p = netz.Add(Stmt(partok, AnyOpt, 0));
    p->AnyZeiger = Stmt(partok, DX_Opt, 12, 7);  // P#DB7.DBX 12.0 WORD 3
    p->AnyZeiger->AdrArt = VQAdr;
    // Built from a list of characters because the third byte is zero and would end a string
    // literal early. The bytes are 0x10, type 04 for WORD and the count 3, high byte first.
    p->AnyZeiger->Lbl = std::string{'\x10', '\x04', '\x00', '\x03'};
    TCallCompiler(rec).Call(*call);
    ASSERT_TRUE(rec.Errors.empty()) << rec.Errors[0].second;
    EXPECT_EQ(rec.Cells[2].i, 0x10040003) << "WORD x 3";
    EXPECT_EQ(rec.Cells[6].i, 7 << 16 | 0x8400) << "DB 7, area DB";
    EXPECT_EQ(rec.Cells[10].i, 96) << "bit address 12.0";
}

// An ANY actual "P#<kind> by.0 <type> <rep>", with its DB number for a DB operand.
std::unique_ptr<TS7Line> AnyActual(TOpt kind, uint16_t by, uint16_t db, uint8_t type, uint16_t rep) {
    auto p = Stmt(partok, AnyOpt, 0);
    p->AnyZeiger = Stmt(partok, kind, by, db);
    if (db) p->AnyZeiger->AdrArt = VQAdr;
    // The repetition factor is split high byte first, so 6 becomes 00 06. A db of 0 means no DB
    // number, and the line then keeps its default addressing.
    p->AnyZeiger->Lbl = std::string{'\x10', static_cast<char>(type), static_cast<char>(rep >> 8),
                                    static_cast<char>(rep & 0xFF)};
    return p;
}

TEST_F(CallCompile, AnyOfAPointerConstantWithoutRepetitionTakesItsOperand) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 25);
    fc->FDeklaB->AddNewLine("BLK", FInDekla, "ANY");
    fc->FDeklaB->UpdateMainDekla();
    auto* call = netz.Add(Stmt(caltok, FC_Opt, 25));
    // With a repetition factor of 0 the type 2 in the header is not used. Type and count come from
    // the operand, and M 10.0 is a bit, hence type 01 and count 1.
    netz.Add(AnyActual(M__Opt, 10, 0, 2, 0));  // P#M 10.0 BYTE 0
    TCallCompiler(rec).Call(*call);
    ASSERT_TRUE(rec.Errors.empty()) << rec.Errors[0].second;
    EXPECT_EQ(rec.Cells[2].i, 0x10010001) << "BOOL x 1 of the bit operand";
}

// An ANY parameter or variable of the caller passed on: its ten bytes are copied word by
// word into the callee's parameter, whatever they describe at run time.
TEST_F(CallCompile, AnyPassedOnCopiesItsTenBytes) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 26);
    fc->FDeklaB->AddNewLine("BLK", FInDekla, "ANY");
    fc->FDeklaB->UpdateMainDekla();
    auto* fb = CodeBausteinList().CreateCodeBaustein(FB_Opt, 27);
    fb->FDeklaB->AddNewLine("n", InDekla, "INT");
    fb->FDeklaB->AddNewLine("BLK", InDekla, "ANY");
    fb->FDeklaB->UpdateMainDekla();
    struct {
        TOpt kind;
        uint16_t by, db;
        bool toFb;
        TOpt word;
    } cases[] = {{FAnOpt, 4, 0, false, FW_Opt},
                 {IAnOpt, 2, 0, false, IWSOpt},
                 {LAnOpt, 6, 0, true, LW_Opt},
                 {DAnOpt, 10, 5, false, DW_Opt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(OptName(c.kind));
        TS7Netz n(nullptr, nullptr);
        // The FB variant proves the copy into the instance DB and the FC variants the copy into
        // local data. Both formals are IN, so there is a single pass.
        auto* cl = n.Add(c.toFb ? Stmt(caltok, FB_Opt, 27, 3) : Stmt(caltok, FC_Opt, 26));
        if (c.toFb) n.Add(Stmt(partok, O__Opt, 0));  // n stays unassigned
        auto* p = n.Add(Stmt(partok, c.kind, c.by, c.db));
        if (c.db) p->AdrArt = VQAdr;
        RecordingEmitter r(n);
        r.Local = 20;
        TCallCompiler(r).Call(*cl);
        ASSERT_TRUE(r.Errors.empty()) << r.Errors[0].second;
        using P = std::pair<TOpt, uint16_t>;
        std::vector<P> words;
        // Five source words at offsets 0, 2, 4, 6 and 8 cover the ten bytes. For by = 4 these are
        // bytes 4, 6, 8, 10 and 12.
        for (uint16_t k = 0; k < 10; k += 2) words.emplace_back(c.word, static_cast<uint16_t>(c.by + k));
        EXPECT_EQ(r.Parts, words);
        // Destinations: the last byte of each word of the parameter (BLK at 2 in the FB).
        const std::string tw = c.toFb ? "TWCpr" : "TWLpr";
        // In the FB the INT n fills bytes 0 and 1, so BLK starts at 2 and the targets are 3, 5, 7,
        // 9 and 11. In the FC it starts behind the 20 local bytes, giving 21 to 29.
        const intptr_t base = c.toFb ? 2 : 20;
        std::vector<intptr_t> at, want;
        for (std::size_t k = 0; k < r.Procs.size(); ++k)
            if (r.Procs[k] == tw) at.push_back(r.Cells[static_cast<std::size_t>(r.ProcAt[k] + 1)].i);
        for (intptr_t k = 1; k < 10; k += 2) want.push_back(base + k);
        EXPECT_EQ(at, want);
        EXPECT_EQ(std::count(r.Procs.begin(), r.Procs.end(), "opendb"), c.db ? 1 : 0);
        EXPECT_EQ(std::count(r.Procs.begin(), r.Procs.end(), "LK_pr"), 0) << "nothing built";
    }
}

// STRUCT, ARRAY, STRING, DATE_AND_TIME and POINTER formals read and write through the
// address an ANY actual describes; a STRUCT also through a P# constant of E, A, M or DB.
TEST_F(CallCompile, StructuredParametersThroughAnAnyOrAPointerConstant) {
    using P = std::pair<TOpt, uint16_t>;
    // Builds the expected accesses for an IN_OUT formal: the same n addresses twice, first as
    // loads of the input pass, then as transfers of the output pass. For example from = 10 and n =
    // 3 gives 10, 12, 14, 10, 12, 14.
    auto words = [](TOpt k, uint16_t from, int n, int step = 2) {
        std::vector<P> v;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < n; ++i) v.emplace_back(k, static_cast<uint16_t>(from + i * step));
        return v;
    };
    struct Case {
        const char* type;  // of the FC's IN_OUT formal
        bool any;          // an ANY actual, else a P# constant
        TOpt kind;
        uint16_t by, db;
        uint8_t anyType;
        uint16_t rep;
        std::vector<P> parts;  // the input pass's loads, then the output pass's transfers
        // A DB actual is opened once per pass, so 2 for an IN_OUT copy. A case with err set
        // expects no opening and no copied parts.
        int32_t opens, err;
    };
    // A STRUCT through ANY is checked by size: BYTE x 6 and WORD x 3 both fit its 6 bytes, BYTE x
    // 4 gives 30018. A P# constant carries no length, so the formal's size decides. An ARRAY
    // refuses such a constant with 631. The POINTER case lists its three words once, so no output
    // pass is expected there.
    const Case cases[] = {
        {"STRUCT", true, M__Opt, 10, 0, 2, 6, words(MW_Opt, 10, 3), 0, 0},
        {"STRUCT", true, DX_Opt, 4, 7, 4, 3, words(DW_Opt, 4, 3), 2, 0},  // WORD x 3
        {"STRUCT", true, M__Opt, 10, 0, 2, 4, {}, 0, 30018},
        {"STRUCT", true, PX_Opt, 0, 0, 2, 6, {}, 0, 602},
        {"STRUCT", false, E__Opt, 2, 0, 0, 0, words(EW_Opt, 2, 3), 0, 0},
        {"STRUCT", false, DX_Opt, 0, 3, 0, 0, words(DW_Opt, 0, 3), 2, 0},
        {"STRUCT", false, LX_Opt, 0, 0, 0, 0, {}, 0, 602},
        {"ARRAY[1..6] OF BYTE", true, LX_Opt, 2, 0, 2, 6, words(LW_Opt, 2, 3), 0, 0},
        {"ARRAY[1..6] OF BYTE", false, M__Opt, 10, 0, 0, 0, {}, 0, 631},
        {"STRING[3]", true, M__Opt, 0, 0, 2, 5, words(MB_Opt, 0, 5, 1), 0, 0},
        {"DATE_AND_TIME", true, DX_Opt, 0, 2, 14, 1, words(DW_Opt, 0, 4), 2, 0},
        {"POINTER", true, M__Opt, 20, 0, 2, 6, {{MW_Opt, 20}, {MW_Opt, 22}, {MW_Opt, 24}}, 0, 0},
    };
    uint16_t nr = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.any ? " through ANY " : " through P# ") + OptName(c.kind));
        auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, nr);
        TS7DL* f = fc->FDeklaB->AddNewLine("x", FInOutDekla, c.type);
        if (std::string(c.type) == "STRUCT") {
            f->StruDekluB->AddNewLine("a", FInOutDekla, "INT");
            f->StruDekluB->AddNewLine("b", FInOutDekla, "DINT");
        }
        fc->FDeklaB->UpdateMainDekla();
        TS7Netz n(nullptr, nullptr);
        // Counting up gives each case an FC of its own, so formals from an earlier case are not
        // found again in the block list.
        auto* cl = n.Add(Stmt(caltok, FC_Opt, nr++));
        if (c.any) {
            n.Add(AnyActual(c.kind, c.by, c.db, c.anyType, c.rep));
        } else {
            n.Add(Stmt(partok, c.kind, c.by, c.db))->AdrArt = PoAdr;
        }
        RecordingEmitter r(n);
        TCallCompiler(r).Call(*cl);
        if (c.err) {
            ASSERT_EQ(r.Errors.size(), 1u);
            EXPECT_EQ(r.Errors[0].first, c.err);
            // The refusal has to come before the first cell of the copy, and the single error
            // above shows that the output pass does not report it a second time.
            EXPECT_EQ(r.Procs, std::vector<std::string>{"SaveAc_pr"}) << "no cell of the copy";
            if (c.err == 602) {
                EXPECT_EQ(r.Errors[0].second, "Falscher ANY-Operand für STRUCT " + std::string(OptName(c.kind)));
            }
            continue;
        }
        ASSERT_TRUE(r.Errors.empty()) << r.Errors[0].first << " " << r.Errors[0].second;
        EXPECT_EQ(r.Parts, c.parts);
        EXPECT_EQ(std::count(r.Procs.begin(), r.Procs.end(), "opendb"), c.opens);
    }
}

// DB number 0 counts as missing. The emitter receives 267 while the call line itself is marked
// with 289, so both places are checked.
TEST_F(CallCompile, FbCallWithoutDbNumber) {
    auto* fb = CodeBausteinList().CreateCodeBaustein(FB_Opt, 3);
    fb->FDeklaB->UpdateMainDekla();
    auto* call = netz.Add(Stmt(caltok, FB_Opt, 3, 0));
    TCallCompiler(rec).Call(*call);
    ASSERT_EQ(rec.Errors.size(), 1u);
    EXPECT_EQ(rec.Errors[0].first, 267);
    EXPECT_EQ(call->ErrNo, 289);
}

// UC and CC take no parameters. FC 5 declares one, which brings warning 663 but still compiles. FB
// 7 was not created here and is accepted without an error.
TEST_F(CallCompile, UcAndCcForms) {
    auto* fc = CodeBausteinList().CreateCodeBaustein(FC_Opt, 5);
    fc->FDeklaB->AddNewLine("x", FInDekla, "INT");
    fc->FDeklaB->UpdateMainDekla();
    CodeBausteinList().CreateCodeBaustein(OB_Opt, 35);

    struct {
        TCom c;
        TOpt o;
        uint16_t nr;
        TAdrArt art;
        std::vector<std::string> procs;
        // Counts operand cells too. The indirect FB call has three procedures, the recorder's
        // constant 10 and one further operand, which makes 5.
        int32_t cells;
        int32_t warning;
    } cases[] = {
        {UC_tok, FC_Opt, 5, DiAdr, {"UC__FC_pr"}, 2, 663},
        {caltok, OB_Opt, 35, DiAdr, {"UC__FC_pr"}, 2, 0},
        {CC_tok, FB_Opt, 7, DiAdr, {"CC__FB_pr"}, 2, 0},
        {UC_tok, FB_Opt, 10, SIAdr, {"LMW_Ar", "FindSIFB_pr", "UC__Fx_ar"}, 5, 0},
        {UC_tok, BFCOpt, 4, DiAdr, {"FindBFC_Pr", "UC__Fx_ar"}, 3, 0},
    };
    for (const auto& c : cases) {
        TS7Netz n(nullptr, nullptr);
        auto* l = n.Add(Stmt(c.c, c.o, c.nr));
        l->AdrArt = c.art;
        RecordingEmitter r(n);
        if (c.c == caltok)
            TCallCompiler(r).Call(*l);
        else
            TCallCompiler(r).UcCc(*l, c.c == CC_tok);
        EXPECT_TRUE(r.Errors.empty()) << OptName(c.o);
        EXPECT_EQ(r.Procs, c.procs) << OptName(c.o);
        EXPECT_EQ(r.CodePos(), c.cells) << OptName(c.o);
        EXPECT_EQ(r.Warnings.empty() ? 0 : r.Warnings[0], c.warning) << OptName(c.o);
    }
    int32_t err = 0;
    TS7Netz n(nullptr, nullptr);
    auto* ob = n.Add(Stmt(caltok, OB_Opt, 35));
    RecordingEmitter r(n);
    TCallCompiler(r).Call(*ob);
    // The operand behind UC__FC_pr must be the very pointer the block memory hands out for OB 35,
    // so it is compared as an address and not by content.
    EXPECT_EQ(r.Cells[1].p, S7Mem().GiveCodeStart(OB_Opt, 35, err)) << "OB35's code-start entry";

    TS7Netz bad(nullptr, nullptr);
    auto* m = bad.Add(Stmt(caltok, MW_Opt, 4));
    RecordingEmitter rb(bad);
    TCallCompiler(rb).Call(*m);
    ASSERT_EQ(rb.Errors.size(), 1u);
    EXPECT_EQ(rb.Errors[0].first, 288);
    // Runs on the recorder that already holds error 288, so the new error is looked for at the end
    // of the list.
    TCallCompiler(rb).UcCc(*m, false);
    EXPECT_EQ(rb.Errors.back().first, 623);
}

}  // namespace

namespace {

// Every procedure the call compiler names is one the CPU has.
TEST(CallCompileNames, AreProceduresOfTheCpu) {
    // The emitter receives procedures as plain strings, so a misspelt name would compile and be
    // noticed first when it is looked up. The list is kept by hand: a name newly used by the call
    // compiler has to be added here to be covered.
    for (const char* name :
         {"AufCB_pr", "AufLokalCB_pr", "SaveAc_pr", "RecaAc_pr", "CallFB_pr", "CallFC_pr", "UC__FB_pr", "CC__FB_pr",
          "UC__FC_pr", "CC__FC_pr", "UC__Fx_ar", "CC__Fx_ar", "FindSIFB_pr", "FindSISFBpr", "FindSIFC_pr", "FindSISFCpr",
          "FindSIOB_pr", "FindBFB_Pr", "FindCFB_Pr", "FindBFC_Pr", "FindCFC_Pr", "gl__cr", "gl__lr", "e___cr", "e___lr",
          "TBCpr", "TWCpr", "TDCpr", "TOCpr", "TBLpr", "TWLpr", "TDLpr", "TOLpr", "LBCpr", "LWCpr", "LDCpr", "LOCpr",
          "LBLpr", "LWLpr", "LDLpr", "LOLpr", "LK_pr"})
        EXPECT_NE(korvex::cpu::FindProcByName(name), nullptr) << name;
}

}  // namespace
