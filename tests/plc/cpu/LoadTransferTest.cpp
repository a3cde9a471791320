// Loads and transfers on their operand forms, constants, conversions and the DB registers.

#include <bit>
#include <cstring>

#include "ProcExecSupport.h"
#include "plc/cpu/S7ProcsLoad.h"

using namespace cputest;

namespace {

// The two halves of each value differ, so a result shows which half was kept, pushed or
// overwritten.
constexpr uint64_t kOld1 = 0x1111111122222222ull;
constexpr uint64_t kOld2 = 0x3333333344444444ull;

class LoadTest : public ProcExecTest {};

// The operand names the last byte of the word, 2 + 1 = 3, which has the lowest host address
// because DB(n) counts downwards. Bytes 0x12 and 0x34 read as 0x1234, zero-extended to 32 bits.
// Only the low halves take part in the push; the upper halves of both accumulators stay.
TEST_F(LoadTest, WordFromTheDbPushesTheOldLowHalf) {
    *DB(2) = 0x12;
    *DB(3) = 0x34;
    Cpu.Accu1 = kOld1;
    Cpu.Accu2 = kOld2;
    Exec("LWDpr", {IntCell(2 + 1)});
    EXPECT_EQ(Cpu.Accu1, 0x1111111100001234ull);
    EXPECT_EQ(Cpu.Accu2, 0x3333333322222222ull);
    EXPECT_EQ(Advanced(), 2);
}

// The pointer goes to the last byte of the word, MB 11, which takes the low byte 0x44. The 0xFFFF
// above the word must reach neither neighbour.
TEST_F(LoadTest, WordToAFixedAddressIsMostSignificantByteFirst) {
    Cpu.Accu1 = 0xFFFF3344;
    Exec("TWPpr", {PtrCell(image.M(11))});
    EXPECT_EQ(*image.M(10), 0x33);
    EXPECT_EQ(*image.M(11), 0x44);
    EXPECT_EQ(*image.M(9), 0);
    EXPECT_EQ(*image.M(12), 0);
    EXPECT_EQ(Cpu.Accu1, 0xFFFF3344u);
}

// Every area form: the value at byte 4 of its area reads as the PLC value.
struct AreaCase {
    const char* load;
    const char* transfer;  // nullptr: no transfer of this form
    char area;             // D DB, I DI, C call area, L local, M flags (indirect), R register-indirect
    // Bytes moved: 1, 2, 4 or 8. Up to 4 bytes change only the low half of ACCU1, while 8 bytes
    // fill it whole.
    unsigned width;
    // Whether the load moves the old ACCU1 to ACCU2. The call area rows have false: their loads
    // leave ACCU2 as it was.
    bool pushes;
};

// Runs one load and, where there is one, the matching transfer on the same bytes, so that both
// must agree on the byte order and on the meaning of the operand.
class AreaForms : public LoadTest, public ::testing::WithParamInterface<AreaCase> {
protected:
    // Area R falls to the default as well, because Operands points the register-indirect form at
    // flag bytes.
    uint8_t* Byte(char area, uint32_t n) {
        switch (area) {
        case 'D': return DB(n);
        case 'I': return DI(n);
        case 'C': return Call(n);
        case 'L': return L(n);
        default: return image.M(n);
        }
    }
    // The operand cells of the form for byte 4 (the indirect forms take their registers).
    std::vector<TS7Cell> Operands(const AreaCase& c) {
        // The indirect address counts bits, so byte 4 is 32.
        if (c.area == 'M') {
            Cpu.IndBitAdr = 4 * 8;
            return {};
        }
        // This form takes a host pointer to the first byte, together with the bounds of the area
        // that pointer belongs to.
        if (c.area == 'R') {
            Cpu.RegIndByte = image.M(4);
            Cpu.RegIndLow = Cpu.AreaM.Low();
            Cpu.RegIndHigh = Cpu.AreaM.top;
            return {};
        }
        // A direct operand names the last byte: 4 for a byte, 5 for a word, 7 for a double word
        // and 11 for eight bytes.
        return {IntCell(4 + c.width - 1)};
    }
    // Does the work of Exec for operands that are known only at run time, since a vector cannot be
    // passed as an initializer_list.
    void Run(const char* name, const std::vector<TS7Cell>& ops) {
        S7Code[kAt] = ProcCell(Proc(name));
        for (size_t i = 0; i < ops.size(); ++i) S7Code[kAt + 1 + i] = ops[i];
        Cpu.IP = kAt;
        ExecBothWays(kAt, {db, di, call});
    }
};

TEST_P(AreaForms, LoadAndTransferTheSameBytes) {
    const AreaCase& c = GetParam();
    // The first byte has its top bit set, so a load that extended the sign would be noticed.
    const uint8_t bytes[8] = {0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    for (unsigned i = 0; i < c.width; ++i) *Byte(c.area, 4 + i) = bytes[i];
    // Builds the value with the lowest byte number as the most significant: a word gives 0x8102, a
    // double word 0x81020304.
    uint64_t expected = 0;
    for (unsigned i = 0; i < c.width; ++i) expected = (expected << 8) | bytes[i];
    const auto ops = Operands(c);
    Cpu.Accu1 = kOld1;
    Cpu.Accu2 = kOld2;
    Run(c.load, ops);
    EXPECT_EQ(Cpu.IP, kAt + 1 + static_cast<int32_t>(ops.size())) << c.load;
    if (c.width == 8) {
        EXPECT_EQ(Cpu.Accu1, expected) << c.load;
        EXPECT_EQ(Cpu.Accu2, c.pushes ? kOld1 : kOld2) << c.load;
    } else {
        // A load of up to 4 bytes replaces the whole low half, so a byte load gives 0x81 there
        // with zeros above it. The push, where there is one, takes the low half only.
        EXPECT_EQ(Cpu.Accu1, (kOld1 & 0xFFFFFFFF00000000ull) | expected) << c.load;
        EXPECT_EQ(Cpu.Accu2, c.pushes ? 0x3333333322222222ull : kOld2) << c.load;
    }
    if (!c.transfer) return;
    // Clears the source, so the bytes found later can only come from the transfer. ACCU1 still
    // holds the loaded value and is what gets written back.
    for (unsigned i = 0; i < c.width; ++i) *Byte(c.area, 4 + i) = 0;
    *Byte(c.area, 4 + c.width) = 0xEE;  // the neighbours stay
    *Byte(c.area, 3) = 0xEE;
    // Operands is called again because it also sets the registers of the indirect forms; these
    // must be in place before the statement runs.
    Run(c.transfer, Operands(c));
    for (unsigned i = 0; i < c.width; ++i) EXPECT_EQ(*Byte(c.area, 4 + i), bytes[i]) << c.transfer << " byte " << i;
    EXPECT_EQ(*Byte(c.area, 4 + c.width), 0xEE) << c.transfer;
    EXPECT_EQ(*Byte(c.area, 3), 0xEE) << c.transfer;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AreaForms,
    ::testing::Values(AreaCase{"LBDpr", "TBDpr", 'D', 1, true}, AreaCase{"LWDpr", "TWDpr", 'D', 2, true},
                      AreaCase{"LDDpr", "TDDpr", 'D', 4, true}, AreaCase{"LODpr", "TODpr", 'D', 8, true},
                      AreaCase{"LWIpr", "TWIpr", 'I', 2, true}, AreaCase{"LOIpr", "TOIpr", 'I', 8, true},
                      AreaCase{"LWCpr", "TWCpr", 'C', 2, false}, AreaCase{"LOCpr", "TOCpr", 'C', 8, false},
                      AreaCase{"LBLpr", "TBLpr", 'L', 1, true}, AreaCase{"LDLpr", "TDLpr", 'L', 4, true},
                      AreaCase{"LBMxpr", "TBMxpr", 'M', 1, true}, AreaCase{"LDMxpr", "TDMxpr", 'M', 4, true},
                      AreaCase{"LOMxpr", "TOMxpr", 'M', 8, true}, AreaCase{"LW_ar", "TW_ar", 'R', 2, true},
                      AreaCase{"LD_ar", "TD_ar", 'R', 4, true}));

TEST_F(LoadTest, UpwardTransferWritesTheRunningFcsParameters) {
    // Offset 9 above the local top of an FC: the first parameter byte above its header.
    Cpu.LP = LocalStartTop() - 100;
    // LP was moved down by 100, so LP + 9 is still below the local start top and the write stays
    // within the local data.
    Cpu.Accu1 = 0xA1B2C3D4;
    Exec("TDFpr", {IntCell(9)});
    EXPECT_EQ(HostDWord(Cpu.LP + 9), 0xA1B2C3D4u);
    EXPECT_EQ(Advanced(), 2);
}

// Each row puts a signed integer into an area and loads it widened or converted. A sign bit must
// reach the full width: byte 0x80 becomes -128, which is 0xFFFFFF80 in ACCU1. Unlike the plain
// call area loads, the converting ones push from there too.
TEST_F(LoadTest, SignedParametersAsOtherTypes) {
    struct {
        const char* name;
        unsigned width;
        uint32_t bytes;
        uint64_t expected;
        // True for the LREAL rows, where the whole old ACCU1 goes to ACCU2. The other rows touch
        // only the low halves.
        bool full;  // all 64 bits pushed and loaded
    } cases[] = {
        {"LBIasDIpr", 1, 0xFF, 0xFFFFFFFFu, false},
        {"LBLasIpr", 1, 0x80, static_cast<uint32_t>(-128), false},
        {"LBCasREpr", 1, 0xFF, std::bit_cast<uint32_t>(-1.0f), false},
        {"LWIasDIpr", 2, 0x8000, static_cast<uint32_t>(-32768), false},
        {"LWLasREpr", 2, 0x7FFF, std::bit_cast<uint32_t>(32767.0f), false},
        // 16777217 is not a REAL: rounded to nearest.
        {"LDIasREpr", 4, 16777217, std::bit_cast<uint32_t>(16777216.0f), false},
        {"LDCasLRpr", 4, 0xFFFFFFFE, std::bit_cast<uint64_t>(-2.0), true},
        {"LBIasLRpr", 1, 0x7F, std::bit_cast<uint64_t>(127.0), true},
    };
    for (const auto& c : cases) {
        // The third letter of the name gives the area: I, C or L.
        const char src = c.name[2];
        uint8_t* at = src == 'I' ? DI(6) : src == 'C' ? Call(6) : L(6);
        // Byte numbers grow towards lower addresses, hence the negative index. For 0x8000 in two
        // bytes, byte 6 gets 0x80 and byte 7 gets 0x00.
        for (unsigned i = 0; i < c.width; ++i) at[-static_cast<int>(i)] = static_cast<uint8_t>(c.bytes >> (8 * (c.width - 1 - i)));
        Cpu.Accu1 = kOld1;
        Cpu.Accu2 = kOld2;
        Exec(c.name, {IntCell(6 + c.width - 1)});
        if (c.full) {
            EXPECT_EQ(Cpu.Accu1, c.expected) << c.name;
            EXPECT_EQ(Cpu.Accu2, kOld1) << c.name;
        } else {
            EXPECT_EQ(Cpu.Accu1, (kOld1 & 0xFFFFFFFF00000000ull) | c.expected) << c.name;
            EXPECT_EQ(Cpu.Accu2, 0x3333333322222222ull) << c.name;
        }
    }
}

// The plain forms push, the A1 and A2 forms load one accumulator and leave the other. An
// eight-byte constant takes two cells, low double word first: cells 1 and 2 give
// 0x0000000200000001.
TEST_F(LoadTest, ConstantsAndTheirPushes) {
    struct {
        const char* name;
        std::initializer_list<TS7Cell> cells;
        uint64_t accu1, accu2;
    } cases[] = {
        {"LK_pr", {IntCell(0x83000050)}, 0x1111111183000050ull, 0x3333333322222222ull},
        {"LKOpr", {IntCell(0x55667788), IntCell(0x11223344)}, 0x1122334455667788ull, kOld1},
        {"LK_A1_pr", {IntCell(7)}, 0x1111111100000007ull, kOld2},
        {"LKOA1_pr", {IntCell(1), IntCell(2)}, 0x0000000200000001ull, kOld2},
        {"LK_A2_pr", {IntCell(7)}, kOld1, 0x3333333300000007ull},
        {"LKOA2_pr", {IntCell(1), IntCell(2)}, kOld1, 0x0000000200000001ull},
    };
    for (const auto& c : cases) {
        Cpu.Accu1 = kOld1;
        Cpu.Accu2 = kOld2;
        Exec(c.name, c.cells);
        EXPECT_EQ(Cpu.Accu1, c.accu1) << c.name;
        EXPECT_EQ(Cpu.Accu2, c.accu2) << c.name;
        EXPECT_EQ(Advanced(), 1 + static_cast<int32_t>(c.cells.size())) << c.name;
    }
}

TEST_F(LoadTest, NumbersAndLengthsOfTheOpenDbs) {
    int32_t err = -1;
    S7Mem().MakeDB(5, 12, err);
    ASSERT_EQ(err, 0);
    S7Mem().MakeDB(9, 40, err);
    RDBRec* five = S7Mem().GiveDbStart(NrSym(5), err);
    RDBRec* nine = S7Mem().GiveDbStart(NrSym(9), err);
    // Only the register is set: number and length must be found from the start address of the DB.
    Cpu.DBReg = five->S7Start;
    Cpu.DIReg = nine->S7Start;
    const std::pair<const char*, uint32_t> cases[] = {{"LDBNOpr", 5}, {"LDBLGpr", 12}, {"LDINOpr", 9}, {"LDILGpr", 40}};
    for (const auto& [name, v] : cases) {
        Cpu.Accu1 = kOld1;
        Exec(name);
        EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), v) << name;
        EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu2), 0x22222222u) << name;
    }
    // Joins the number of the instance DB in the high word with the constant in the low word: 9
    // and 0x0004 give 0x00090004.
    Exec("LK_und_IDBNr", {IntCell(0x0004)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0x00090004u);
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu2), 0x22222222u);  // no push
    // With no DB open the length is 0, not an error.
    Cpu.DBReg = nullptr;
    Exec("LDBLGpr");
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0u);
}

// The status word in its S7 layout: each status byte at its bit, /FC the inverse of the
// first-check flag.
TEST_F(LoadTest, StatusWordLoadAndTransferUseTheS7Bits) {
    struct {
        uint8_t TS7CpuRegs::*reg;
        uint8_t set;  // the byte's value that sets the bit
        uint16_t bit;
    } bits[] = {{&TS7CpuRegs::FirstCheck, 0, 0x001}, {&TS7CpuRegs::RLO, 1, 0x002}, {&TS7CpuRegs::STA, 1, 0x004},
                {&TS7CpuRegs::OR, 1, 0x008},         {&TS7CpuRegs::OS, 1, 0x010},  {&TS7CpuRegs::OV, 1, 0x020},
                {&TS7CpuRegs::CC0, 1, 0x040},        {&TS7CpuRegs::CC1, 1, 0x080}, {&TS7CpuRegs::BR, 1, 0x100}};
    // Puts the nine status bytes to the value that reads as 0 in the status word. For FirstCheck
    // that value is 1, because its bit is inverted.
    auto clearAll = [&] {
        for (const auto& b : bits) Cpu.*b.reg = b.set ^ 1;
    };
    // Sets one bit at a time. Comparing the whole low half then also proves that the other eight
    // bits read as 0 and that nothing of the old ACCU1 is left there.
    for (const auto& b : bits) {
        clearAll();
        Cpu.*b.reg = b.set;
        Cpu.Accu1 = kOld1;
        Cpu.Accu2 = kOld2;
        Exec("LSTWOpr");
        EXPECT_EQ(Advanced(), 1);
        EXPECT_EQ(Cpu.Accu1, (kOld1 & 0xFFFFFFFF00000000ull) | b.bit) << std::hex << b.bit;
        EXPECT_EQ(Cpu.Accu2, (kOld2 & 0xFFFFFFFF00000000ull) | (kOld1 & 0xFFFFFFFFull));

        // T STW writes that bit alone; bits 9..15 and the accumulators are left alone.
        clearAll();
        // 0xFE00 sets bits 9 to 15, which have no status byte and must have no effect.
        Cpu.Accu1 = 0xFE00u | b.bit;
        Cpu.Accu2 = kOld2;
        Exec("TSTWOpr");
        EXPECT_EQ(Advanced(), 1);
        for (const auto& other : bits)
            EXPECT_EQ(Cpu.*other.reg, &other == &b ? other.set : other.set ^ 1)
                << std::hex << "T STW 0x" << b.bit << " bit 0x" << other.bit;
        EXPECT_EQ(Cpu.Accu1, 0xFE00u | b.bit);
        EXPECT_EQ(Cpu.Accu2, kOld2);
    }
}

// Accessor of an element: a 32-bit value (64 for the eight-byte forms) behind a pointer.
int64_t gElementValue = 0;
// The accessors ignore their first argument, which is why the tests can pass a null pointer as the
// variable. The 32-bit ones take the low half of gElementValue and write back with sign extension.
void Peek32(void*, int32_t* v) { *v = static_cast<int32_t>(gElementValue); }
void Poke32(void*, int32_t* v) { gElementValue = *v; }
void Peek64(void*, int64_t* v) { *v = gElementValue; }
void Poke64(void*, int64_t* v) { gElementValue = *v; }

// The operands are the accessor and the variable's address, so a statement has 3 cells. The size
// in the name does not limit the value: LB_mr loads, and TW_mr stores, a full 32 bits.
TEST_F(LoadTest, AccessorsTakeTheWholeVariable) {
    gElementValue = 0x12345678;
    Cpu.Accu1 = kOld1;
    Exec("LB_mr", {PtrCell(reinterpret_cast<void*>(&Peek32)), PtrCell(nullptr)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0x12345678u);  // not cut to a byte
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu2), 0x22222222u);
    EXPECT_EQ(Advanced(), 3);
    gElementValue = 0x0102030405060708;
    Exec("LO_mr", {PtrCell(reinterpret_cast<void*>(&Peek64)), PtrCell(nullptr)});
    EXPECT_EQ(Cpu.Accu1, 0x0102030405060708ull);
    Cpu.Accu1 = 0xAABBCCDD;
    Exec("TW_mr", {PtrCell(reinterpret_cast<void*>(&Poke32)), PtrCell(nullptr)});
    // Poke32 widens a signed value, so the expected value goes through int32_t as well; 0xAABBCCDD
    // unsigned would not be equal.
    EXPECT_EQ(gElementValue, static_cast<int32_t>(0xAABBCCDD));
    Cpu.Accu1 = 0x0807060504030201;
    Exec("TO_mr", {PtrCell(reinterpret_cast<void*>(&Poke64)), PtrCell(nullptr)});
    EXPECT_EQ(gElementValue, 0x0807060504030201);
}

// Addresses outside an area stop the CPU instead of touching memory beyond it.
TEST_F(LoadTest, OutsideTheAreaIsARuntimeError) {
    // Loads report 808 and transfers 807. Operands name the last byte, so LWDpr with 32 wants
    // bytes 31 and 32 of a DB that ends at byte 31.
    struct {
        const char* name;
        intptr_t cell;
        int32_t nr;
    } cases[] = {
        {"LWDpr", 32, 808},       // one byte beyond the 32-byte DB
        {"LDIpr", 1000000, 808},  // far beyond
        {"LWLpr", -200000, 808},  // above the local stack
        {"TWIpr", 40, 807},
        {"TDCpr", 33, 807},
        {"TDFpr", 200000, 807},
    };
    for (const auto& c : cases) {
        // The failing run before left the CPU in STOP; clearing it makes the check below speak for
        // this row alone.
        SetCpuStop(false);
        EXPECT_EQ(RunError(Proc(c.name), {IntCell(c.cell)}), c.nr) << c.name;
        EXPECT_TRUE(CpuStopped()) << c.name;
    }
    SetCpuStop(false);
    Cpu.IndBitAdr = 40 * 8;
    EXPECT_EQ(RunError(Proc("LBDxpr")), 808);
}

TEST_F(LoadTest, DbTransfersOutsideTheDbAreTheWriteRangeReport) {
    // Compared at the end to show that a refused transfer writes nothing, not even the part that
    // would fit. In the second case bytes 30 and 31 are inside the DB, yet they must keep their
    // values.
    const std::vector<uint8_t> before = db;
    Cpu.Accu1 = 0x01020304;
    EXPECT_EQ(RunError(Proc("TDDpr"), {IntCell(32 + 3)}), 807);
    // An assertion that ends the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(host.Errors.empty());
    EXPECT_NE(host.Errors.back().find("Bereichslängenfehler beim Schreiben"), std::string::npos);
    EXPECT_EQ(host.ErrorHelp.back(), 11055);
    SetCpuStop(false);
    Cpu.IndBitAdr = 30 * 8;  // bytes 30..33: the lowest lies below the DB
    EXPECT_EQ(RunError(Proc("TDDxpr")), 807);
    EXPECT_EQ(db, before);
}

}  // namespace
