// Bit checks, brackets, status checks, assignment, set, reset and edges on their forms.

#include "CpuTestSupport.h"

#include "plc/cpu/S7ProcsBit.h"

using namespace cputest;

namespace {

// Runs one statement at a scratch place of the code array (fused and unfused, which must
// agree).
class BitProcTest : public CpuTest {
protected:
    // Cell index where each statement under test is written; the expected IP values are counted
    // from here, so a statement of n cells must end at kAt + n.
    static constexpr int32_t kAt = 400000;
    // Lays the cells down one after another from kAt. The first must be the procedure cell, since
    // IP starts there, and its operands follow in the order the procedure reads them.
    void Exec(std::initializer_list<TS7Cell> cells) {
        int32_t i = kAt;
        for (const TS7Cell& c : cells) S7Code[i++] = c;
        Cpu.IP = kAt;
        ExecBothWays(kAt);
    }
    // Looks the procedure up by name and puts its operands behind it. ASSERT_NE only leaves this
    // helper, so after an unknown name the caller's own expectations still run on an unchanged
    // CPU.
    void ExecName(std::string_view name, std::initializer_list<TS7Cell> operands) {
        const TProcEntry* e = FindProcByName(name);
        ASSERT_NE(e, nullptr) << name;
        S7Code[kAt] = ProcCell(e->Proc);
        int32_t i = kAt + 1;
        for (const TS7Cell& c : operands) S7Code[i++] = c;
        Cpu.IP = kAt;
        ExecBothWays(kAt);
    }
};

// One row of the truth table: the CPU state before the check, the value v of the addressed bit,
// and the RLO expected afterwards.
struct CheckCase {
    const char* proc;
    uint8_t first, rlo, v, expected;
};

class CheckTable : public BitProcTest, public ::testing::WithParamInterface<CheckCase> {};

// The checked bit always differs from the other seven: v = 1 sets 0x20 alone, v = 0 sets 0xDF,
// which is everything else. A procedure that tested the whole byte or a wrong mask would therefore
// fail.
TEST_P(CheckTable, CombinesLikeTheTruthTable) {
    const CheckCase& c = GetParam();
    *image.E(3) = c.v ? 0x20 : 0xDF;  // bit 5
    Cpu.FirstCheck = c.first;
    Cpu.RLO = c.rlo;
    ExecName(c.proc, {PtrCell(image.E(3)), IntCell(0x20)});
    EXPECT_EQ(Cpu.RLO, c.expected) << c.proc << " f=" << int(c.first) << " rlo=" << int(c.rlo) << " v=" << int(c.v);
    // A check ends the first-check state, so that the next one combines with the RLO instead of
    // replacing it.
    EXPECT_EQ(Cpu.FirstCheck, 0);
    EXPECT_EQ(Cpu.IP, kAt + 3);
}

// Crosses 7 operations with both values of f, r and v, which gives 56 rows. With f = 1 the old RLO
// drops out; with f = 0 it is combined, for example XN with r = 1 and v = 0 gives 1 ^ 1 = 0.
std::vector<CheckCase> AllChecks() {
    // expected(op, f, rlo, v) from the definition of each operation.
    struct OpDef {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They use ! and
        // not ~, so that results stay 0 or 1 and compare directly with the RLO.
        int (*f)(int f, int r, int v);
    } ops[] = {
        {"e___pr", [](int, int, int v) { return v; }},
        {"U___pr", [](int f, int r, int v) { return f ? v : r & v; }},
        {"UN__pr", [](int f, int r, int v) { return f ? !v : r & !v; }},
        {"O___pr", [](int f, int r, int v) { return f ? v : r | v; }},
        {"ON__pr", [](int f, int r, int v) { return f ? !v : r | !v; }},
        {"X___pr", [](int f, int r, int v) { return f ? v : r ^ v; }},
        {"XN__pr", [](int f, int r, int v) { return f ? !v : r ^ !v; }},
    };
    std::vector<CheckCase> cases;
    for (const auto& op : ops)
        for (int f = 0; f < 2; ++f)
            for (int r = 0; r < 2; ++r)
                for (int v = 0; v < 2; ++v)
                    cases.push_back({op.name, uint8_t(f), uint8_t(r), uint8_t(v), uint8_t(op.f(f, r, v))});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ops, CheckTable, ::testing::ValuesIn(AllChecks()));

// FirstCheck is 0 here, so a check that combined by AND would give 0 & 1 = 0. The expected 1 is
// the negated bit alone.
TEST_F(BitProcTest, NegatedFirstCheckIgnoresTheRlo) {
    *image.E(0) = 0;
    Cpu.RLO = 0;
    Cpu.FirstCheck = 0;
    Exec({ProcCell(&eN__pr), PtrCell(image.E(0)), IntCell(1)});
    EXPECT_EQ(Cpu.RLO, 1);
}

// Every operand form finds bit 3 of PLC byte 5 of its area.
struct FormCase {
    const char* proc;
    // Counts the cells after the procedure cell. It is 0 for forms that take their address from
    // CPU registers, which SetUp fills.
    int cells;  // operand cells
};

// Points the area registers at small buffers, so that each form can reach byte 5, bit 3 by its own
// route. ByteOf gives the tests the same byte without going through the CPU.
class FormTest : public BitProcTest, public ::testing::WithParamInterface<FormCase> {
protected:
    std::vector<uint8_t> db = std::vector<uint8_t>(16), di = std::vector<uint8_t>(16), call = std::vector<uint8_t>(16);
    void SetUp() override {
        BitProcTest::SetUp();
        // PLC bytes run downwards in memory: the register holds byte 0 at the highest address and
        // byte n lies at register - n. Byte 5 is thus db[10], and the Low pointer marks the last
        // valid byte, 15.
        Cpu.DBReg = db.data() + 15;
        Cpu.DBLow = db.data();
        Cpu.DIReg = di.data() + 15;
        Cpu.DILow = di.data();
        Cpu.CallArea = call.data() + 15;
        Cpu.CallAreaLow = call.data();
        Cpu.LP = LocalStartTop();
        // Bit address 43: 43 / 8 gives byte 5 and 43 % 8 gives bit 3. The forms without an offset
        // operand use it.
        Cpu.IndBitAdr = 5 * 8 + 3;
        // The register-indirect form needs four values that agree: the byte, the mask 1 << 3 =
        // 0x08, and the two limits of the area the byte lies in.
        Cpu.RegIndByte = image.M(5);
        Cpu.RegIndMask = 0x08;
        Cpu.RegIndLow = Cpu.AreaM.Low();
        Cpu.RegIndHigh = Cpu.AreaM.top;
    }
    // Maps the name suffix to the byte that form must address. Unlisted suffixes end up in the
    // call area, so a form on another area needs its own branch here.
    uint8_t* ByteOf(const std::string& sfx) {
        if (sfx == "ex") return image.E(5);
        if (sfx == "ax") return image.A(5);
        if (sfx == "mx" || sfx == "ar") return image.M(5);
        if (sfx == "dx" || sfx == "dr") return Cpu.DBReg - 5;
        if (sfx == "ix" || sfx == "ir") return Cpu.DIReg - 5;
        if (sfx == "lx" || sfx == "lr") return Cpu.LP - 5;
        return Cpu.CallArea - 5;  // cr, crx
    }
};

TEST_P(FormTest, ReadsTheAddressedBitAndAdvances) {
    const FormCase& c = GetParam();
    // The operation takes the first four characters of the name, underscores included, so
    // "e___crx" leaves "crx".
    const std::string sfx = std::string(c.proc).substr(4);
    for (uint8_t v : {1, 0}) {
        *ByteOf(sfx) = v ? 0x08 : 0xF7;
        // With the first check set, the RLO becomes the bit itself and shows directly what was
        // read.
        Cpu.FirstCheck = 1;
        const TS7Cell off = IntCell(5 * 8 + 3);
        // The crx form takes byte and mask as two cells, the others at most one bit offset. For
        // forms without operands the offset cell is still written, but IP must stop in front of
        // it.
        if (sfx == "crx") ExecName(c.proc, {IntCell(5), IntCell(0x08)});
        else ExecName(c.proc, {off});
        EXPECT_EQ(Cpu.RLO, v) << c.proc;
        EXPECT_EQ(Cpu.IP, kAt + 1 + c.cells) << c.proc;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FormTest,
                         ::testing::Values(FormCase{"U___ex", 0}, FormCase{"U___ax", 0}, FormCase{"U___mx", 0},
                                           FormCase{"U___dx", 0}, FormCase{"U___ix", 0}, FormCase{"U___lx", 0},
                                           FormCase{"U___ar", 0}, FormCase{"U___ir", 1}, FormCase{"U___dr", 1},
                                           FormCase{"U___lr", 1}, FormCase{"e___cr", 1},
                                           FormCase{"e___crx", 2}));

// =, S, R, FP and FN on the bit offset forms write the addressed bit (instance data included).
struct WriteCase {
    const char* proc;
    uint8_t rlo, before, after, rloAfter;
};

// Reuses the areas of FormTest, but the proc field of its parameters holds only the suffix; the
// test puts the operation name in front.
class WriteFormTest : public FormTest {};

TEST_P(WriteFormTest, WritesTheAddressedBit) {
    // The full byte values show that the neighbouring bits survive. For an edge, FP with RLO 1 and
    // memory 0 gives RLO 1 and stores the 1; with memory 1 it gives RLO 0.
    static const WriteCase cases[] = {
        {"gl__", 1, 0x00, 0x08, 1}, {"gl__", 0, 0xFF, 0xF7, 0}, {"S___", 1, 0x00, 0x08, 1},
        {"S___", 0, 0x00, 0x00, 0}, {"R___", 1, 0xFF, 0xF7, 1}, {"R___", 0, 0xFF, 0xFF, 0},
        {"FP__", 1, 0x00, 0x08, 1}, {"FP__", 1, 0x08, 0x08, 0}, {"FN__", 0, 0x08, 0x00, 1},
        {"FN__", 0, 0x00, 0x00, 0},
    };
    const std::string sfx = GetParam().proc;
    for (const WriteCase& c : cases) {
        const std::string proc = c.proc + sfx;
        *ByteOf(sfx) = c.before;
        Cpu.RLO = c.rlo;
        ExecName(proc, {IntCell(5 * 8 + 3)});
        EXPECT_EQ(*ByteOf(sfx), c.after) << proc << " RLO " << int(c.rlo);
        EXPECT_EQ(Cpu.RLO, c.rloAfter) << proc;
        EXPECT_EQ(Cpu.IP, kAt + 2) << proc;
        EXPECT_EQ(LastRuntimeError.Nr, 0) << proc;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, WriteFormTest,
                         ::testing::Values(FormCase{"ir", 1}, FormCase{"dr", 1}, FormCase{"lr", 1}));

TEST_F(BitProcTest, AssignmentOnTheStructuredTextFormIsRefused) {
    Cpu.LocCode = LocCode(OB_Opt, 1, 1);
    EXPECT_ANY_THROW(ExecName("gl__fr", {IntCell(0)}));
}

// The byte part 0xFFFF counts as -1 in 16 bits, so the address is LP - (-1) = LP + 1. Bit 0 of
// that byte is the one set here.
TEST_F(BitProcTest, LocalOffsetMinusOneReachesAboveTheLocalTop) {
    Cpu.LP = LocalStartTop();
    Cpu.LP[1] = 0x01;
    Cpu.FirstCheck = 1;
    ExecName("U___lr", {IntCell((0xFFFF << 3) | 0)});
    EXPECT_EQ(Cpu.RLO, 1);
}

// Outside its area an access is a runtime error, never a stray access.
struct OutsideCase {
    const char* proc;
    // Serves both as the operand and as the indirect bit address, so one row type covers forms
    // with and without an operand.
    int64_t cell;
    // 808 is expected for a read outside the area and 807 for a write.
    int32_t nr;
};

// Only the instance data is set up, with 4 bytes. The DB, register-indirect and call area rows
// rely on the state the base fixture leaves, so opening one of these in the test would spoil its
// row.
class OutsideTest : public BitProcTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(OutsideTest, IsARuntimeError) {
    const OutsideCase& c = GetParam();
    std::vector<uint8_t> di(4);
    Cpu.DIReg = di.data() + 3;
    // Bytes 0 to 3 are valid, so bit address 4 * 8 = 32 is the first bit outside.
    Cpu.DILow = di.data();
    Cpu.IndBitAdr = static_cast<uint32_t>(c.cell);
    Cpu.LocCode = LocCode(OB_Opt, 1, 1);
    EXPECT_THROW(ExecName(c.proc, {IntCell(static_cast<intptr_t>(c.cell))}), ES7CpuLmError) << c.proc;
    EXPECT_EQ(LastRuntimeError.Nr, c.nr) << c.proc;
    EXPECT_TRUE(CpuStopped());
}

INSTANTIATE_TEST_SUITE_P(
    Areas, OutsideTest,
    ::testing::Values(OutsideCase{"U___ex", 65536 * 8, 808},       // E has 64 KiB
                      OutsideCase{"U___ir", 4 * 8, 808},           // DI of 4 bytes
                      OutsideCase{"U___dr", 0, 808},               // no DB open
                      OutsideCase{"U___ar", 0, 808},               // no register-indirect address
                      OutsideCase{"e___cr", 0, 808},               // no call area
                      OutsideCase{"gl__ix", 4 * 8, 807},           // a write outside DI
                      OutsideCase{"gl__mx", 0x7FFFFFFF, 807}));

// A read outside a data block names the block and the byte, for the open DB and the
// instance DB alike.
TEST_F(BitProcTest, ReadOutsideADataBlockNamesTheBlockAndTheByte) {
    int32_t err = 0;
    S7Mem().MakeDB(10, 20, err);
    S7Mem().MakeDB(7, 4, err);
    ASSERT_EQ(err, 0);
    RDBRec* db10 = S7Mem().GiveDbStart(NrSym(10), err);
    RDBRec* db7 = S7Mem().GiveDbStart(NrSym(7), err);
    struct {
        const char* proc;
        int64_t cell;
        const char* place;
    } cases[] = {{"LWDpr", 501, "DB 10, Byte 500"}, {"U___dr", 20 * 8, "DB 10, Byte 20"},
                 {"U___ir", 4 * 8 + 3, "DB 7 (Instanz), Byte 4"}};
    for (const auto& c : cases) {
        // The row before ended in a runtime error, so the CPU is reset first; the registers must
        // be loaded after this.
        ResetCpu();
        Cpu.DBReg = db10->S7Start.load();
        Cpu.DBLow = db10->IntelStart.load();
        Cpu.DIReg = db7->S7Start.load();
        Cpu.DILow = db7->IntelStart.load();
        Cpu.LocCode = LocCode(OB_Opt, 1, 1);
        EXPECT_THROW(ExecName(c.proc, {IntCell(static_cast<intptr_t>(c.cell))}), ES7CpuLmError) << c.proc;
        EXPECT_EQ(LastRuntimeError.Nr, 808) << c.proc;
        EXPECT_NE(LastRuntimeError.Text.find(std::string("Bereichslängenfehler beim Lesen: ") + c.place), std::string::npos)
            << LastRuntimeError.Text;
    }
}

// The RLO is 0 before the opening bracket. Taken over as it stands, it would make the AND bracket
// 0 & 1 = 0, while the first row expects 1, so AND must start from 1, and OR and XOR from 0.
TEST_F(BitProcTest, BracketsPushTheNeutralValueAtAStringStart) {
    struct {
        const char* open;
        const char* close;
        uint8_t inside, expected, sta;
    } cases[] = {
        {"Uk__pr", "kU__pr", 1, 1, 1}, {"Uk__pr", "kU__pr", 0, 0, 0}, {"Ok__pr", "kO__pr", 1, 1, 9},
        {"Ok__pr", "kO__pr", 0, 0, 9}, {"Xk__pr", "kX__pr", 1, 1, 1}, {"Uk__pr", "kUN_pr", 0, 1, 0},
    };
    for (const auto& c : cases) {
        Cpu.RLO = 0;
        Cpu.FirstCheck = 1;
        // 9 is no valid status and serves as a marker: it must survive kO__pr, while the other
        // closing forms replace it with the value inside the bracket, before any negation.
        Cpu.STA = 9;
        ClearNesting();
        ExecName(c.open, {});
        EXPECT_EQ(Cpu.FirstCheck, 1);
        // Stands in for the checks between the brackets.
        Cpu.RLO = c.inside;
        ExecName(c.close, {});
        EXPECT_EQ(Cpu.RLO, c.expected) << c.open << c.close << int(c.inside);
        EXPECT_EQ(Cpu.STA, c.sta) << c.close;
        // The closing bracket must take off exactly the entry that the opening one pushed.
        EXPECT_TRUE(NestingEmpty());
    }
}

// In the middle of a string the RLO of 1 is what gets pushed, so the result is 1 | 0 = 1. Starting
// from the neutral 0 would give 0.
TEST_F(BitProcTest, OrBracketInsideAStringCombinesWithTheRlo) {
    Cpu.RLO = 1;
    Cpu.FirstCheck = 0;
    ClearNesting();
    ExecName("Ok__pr", {});
    Cpu.RLO = 0;
    ExecName("kO__pr", {});
    EXPECT_EQ(Cpu.RLO, 1);
}

// The result checks read CC1 CC0 (0 0 zero, 0 1 negative, 1 0 positive, 1 1 unordered).
TEST_F(BitProcTest, StatusChecksReadTheResultBits) {
    struct {
        const char* sub;
        const char* holds;  // for CC1 CC0 = 00, 01, 10, 11
    } cases[] = {{"g0__sy", "0010"}, {"k0__sy", "0100"}, {"ug0_sy", "0110"}, {"gg0_sy", "1010"},
                 {"kg0_sy", "1100"}, {"gl0_sy", "1000"}, {"UO__sy", "0001"}};
    for (const auto& c : cases) {
        // cc packs the bits as CC1 * 2 + CC0 and also indexes the holds string: cc = 2 is CC1 1,
        // CC0 0, positive, so "1010" holds for zero and positive.
        for (int cc = 0; cc < 4; ++cc) {
            Cpu.CC1 = static_cast<uint8_t>(cc >> 1);
            Cpu.CC0 = static_cast<uint8_t>(cc & 1);
            Cpu.FirstCheck = 1;
            ExecName("U___sy", {ProcCell(FindProcByName(c.sub)->Proc)});
            EXPECT_EQ(Cpu.RLO, c.holds[cc] - '0') << c.sub << " CC1 CC0 = " << (cc >> 1) << (cc & 1);
            EXPECT_EQ(Cpu.IP, kAt + 2);
        }
    }
    for (uint8_t ov : {0, 1}) {
        Cpu.OV = ov;
        // OS gets the opposite of OV, so a check that read the wrong one of the two would fail.
        Cpu.OS = ov ^ 1;
        Cpu.FirstCheck = 1;
        ExecName("U___sy", {ProcCell(&OV__sy)});
        EXPECT_EQ(Cpu.RLO, ov);
        Cpu.FirstCheck = 1;
        ExecName("U___sy", {ProcCell(&OS__sy)});
        EXPECT_EQ(Cpu.RLO, ov ^ 1);
    }
    Cpu.BR = 1;
    Cpu.FirstCheck = 1;
    ExecName("UN__sy", {ProcCell(&BIE_sy)});
    EXPECT_EQ(Cpu.RLO, 0);
}

TEST_F(BitProcTest, AssignmentSetAndResetOnTheDirectForm) {
    struct {
        const char* proc;
        uint8_t rlo, before, after;
    } cases[] = {
        {"gl__pr", 1, 0x00, 0x04}, {"gl__pr", 0, 0xFF, 0xFB}, {"S___pr", 1, 0x00, 0x04},
        {"S___pr", 0, 0x00, 0x00}, {"R___pr", 1, 0xFF, 0xFB}, {"R___pr", 0, 0xFF, 0xFF},
    };
    for (const auto& c : cases) {
        *image.A(7) = c.before;
        Cpu.RLO = c.rlo;
        Cpu.FirstCheck = 0;
        // A marker value, so that the later comparison proves STA was written with the RLO.
        Cpu.STA = 9;
        ExecName(c.proc, {PtrCell(image.A(7)), IntCell(0x04)});
        EXPECT_EQ(*image.A(7), c.after) << c.proc << int(c.rlo);
        EXPECT_EQ(Cpu.RLO, c.rlo);
        // These statements end the logic string, so the next check starts afresh. The edge
        // statements below leave FirstCheck at 0 instead.
        EXPECT_EQ(Cpu.FirstCheck, 1);
        EXPECT_EQ(Cpu.STA, c.rlo);
        EXPECT_EQ(Cpu.IP, kAt + 3);
    }
}

// The memory bit carries the RLO from one scan to the next. FN with results 1, 0, 0 sees no edge
// while it stores the 1, a falling edge in the second scan, and none in the third.
TEST_F(BitProcTest, EdgesOverScans) {
    struct {
        const char* proc;
        uint8_t results[3], rlo[3];
    } cases[] = {{"FP__pr", {0, 1, 1}, {0, 1, 0}}, {"FN__pr", {1, 0, 0}, {0, 1, 0}}};
    for (const auto& c : cases) {
        *image.M(10) = 0;
        // FN starts from a memory bit that saw 1 before; FP from 0.
        if (c.proc[1] == 'N') *image.M(10) = 0;
        for (int scan = 0; scan < 3; ++scan) {
            Cpu.RLO = c.results[scan];
            ExecName(c.proc, {PtrCell(image.M(10)), IntCell(0x01)});
            EXPECT_EQ(Cpu.RLO, c.rlo[scan]) << c.proc << " scan " << scan;
            EXPECT_EQ(Cpu.FirstCheck, 0);
        }
        EXPECT_EQ(*image.M(10) & 1, c.results[2]);
    }
    // A memory bit that is already 1 gives no edge on the first scan.
    *image.M(10) = 1;
    Cpu.RLO = 1;
    ExecName("FP__pr", {PtrCell(image.M(10)), IntCell(0x01)});
    EXPECT_EQ(Cpu.RLO, 0);
}

// The block has bytes 0 and 1, so bit address 16 is the first outside. Unlike the reads above,
// these writes must report the error without throwing, as an exception would fail the test.
TEST_F(BitProcTest, DbWritesBelowTheLowLimit) {
    int32_t err = 0;
    S7Mem().MakeDB(4, 2, err);
    RDBRec* db4 = S7Mem().GiveDbStart(NrSym(4), err);
    Cpu.DBReg = db4->S7Start.load();
    Cpu.DBLow = db4->IntelStart.load();
    Cpu.LocCode = LocCode(OB_Opt, 1, 1);

    // S___dr compares even with RLO 0 ...
    Cpu.RLO = 0;
    ExecName("S___dr", {IntCell(2 * 8)});
    EXPECT_EQ(LastRuntimeError.Nr, 807);
    EXPECT_EQ(host.ErrorHelp.back(), 11055);
    EXPECT_NE(host.Errors.back().find("Bereichslängenfehler beim Schreiben. DB-Nr.: 4 Länge: 2"), std::string::npos);
    EXPECT_EQ(Cpu.IP, kAt + 2);  // the statement is finished without writing
    EXPECT_EQ(ProgramEnd, 1);

    // ... S___dx only with RLO 1.
    LastRuntimeError = {};
    SetCpuStop(false);
    // S___dx has no operand and takes its address from here.
    Cpu.IndBitAdr = 2 * 8;
    ExecName("S___dx", {});
    EXPECT_EQ(LastRuntimeError.Nr, 0);
    Cpu.RLO = 1;
    ExecName("S___dx", {});
    EXPECT_EQ(LastRuntimeError.Nr, 807);
}

TEST_F(BitProcTest, AccessorFormsCallTheElementMethod) {
    // Static, because a lambda that is converted to a function pointer cannot capture locals. The
    // counter is therefore reset before use.
    static int32_t calls, last;
    TPokeFn fn = +[](void* obj, int32_t* v) {
        ++calls;
        if (obj) last = *v;
        else *v = 7;
    };
    calls = 0;
    int dummy;
    Cpu.RLO = 0;
    ExecName("S___mr", {PtrCell(reinterpret_cast<void*>(fn)), PtrCell(&dummy)});
    // Set with RLO 0 must skip the call altogether, yet still step over both operands. Assignment
    // calls in either case, since it also has to write a 0.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Cpu.IP, kAt + 3);
    ExecName("gl__mr", {PtrCell(reinterpret_cast<void*>(fn)), PtrCell(&dummy)});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, 0);
    Cpu.RLO = 1;
    // Reset acts on RLO 1 but passes 0 to the function, the value to be stored and not the RLO.
    ExecName("R___mr", {PtrCell(reinterpret_cast<void*>(fn)), PtrCell(&dummy)});
    EXPECT_EQ(last, 0);
    EXPECT_EQ(calls, 2);
    Cpu.FirstCheck = 0;
    Cpu.RLO = 1;
    ExecName("O___mr", {PtrCell(reinterpret_cast<void*>(fn)), PtrCell(nullptr)});  // called although decided
    EXPECT_EQ(calls, 3);
    // The function returned 7, and a plain 1 | 7 would leave 7; the RLO must stay a single bit.
    EXPECT_EQ(Cpu.RLO, 1);
}

}  // namespace
