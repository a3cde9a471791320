#pragma once
// Table rows for the accumulator procedures: (procedure, ACCU2, ACCU1, operand cell ->
// ACCU1, result bits), run as one statement.

#include <bit>
#include <cstdint>
#include <ostream>

#include "ProcExecSupport.h"

namespace cputest {

// Bits 32..63 of ACCU1 that the 16- and 32-bit operations must keep.
inline constexpr uint64_t kHigh = 0x5A5A5A5A00000000ull;
inline uint64_t H(uint32_t low) { return kHigh | low; }
inline uint64_t R(float f) { return H(std::bit_cast<uint32_t>(f)); }
inline uint64_t LR(double d) { return std::bit_cast<uint64_t>(d); }

// Result bits expected after a statement, in their places of the status word.
inline constexpr int CC1 = 0x80, CC0 = 0x40, OV = 0x20, OS = 0x10;
inline constexpr int kStKept = -1;  // the bits must be the ones before

inline int ResultBits() { return Cpu.CC1 << 7 | Cpu.CC0 << 6 | Cpu.OV << 5 | Cpu.OS << 4; }
inline void SetResultBits(int st) {
    Cpu.CC1 = (st & CC1) ? 1 : 0;
    Cpu.CC0 = (st & CC0) ? 1 : 0;
    Cpu.OV = (st & OV) ? 1 : 0;
    Cpu.OS = (st & OS) ? 1 : 0;
}

struct AccuCase {
    const char* proc;
    uint64_t accu2, accu1;
    intptr_t cell;       // the operand cell (ignored by one-cell procedures)
    uint64_t expected;   // ACCU1 after
    int st;              // result bits after, or kStKept
};

inline std::ostream& operator<<(std::ostream& os, const AccuCase& c) {
    return os << c.proc << " accu2=0x" << std::hex << c.accu2 << " accu1=0x" << c.accu1 << std::dec;
}

// Lets the next run start after a runtime error stopped the CPU.
inline void ReleaseStop() {
    SetCpuStop(false);
    BlockRunning.store(false);
}

// The result bits put before each row, so that kept ones show, and OS clear, so that the
// rows show the statements that store an overflow.
inline constexpr int kStBefore = CC1 | CC0 | OV;

class AccuTable : public ProcExecTest, public ::testing::WithParamInterface<AccuCase> {
protected:
    void RunRow() {
        const AccuCase& c = GetParam();
        const TProcEntry* e = FindProcByName(c.proc);
        ASSERT_NE(e, nullptr) << c.proc;
        Cpu.Accu2 = c.accu2;
        Cpu.Accu1 = c.accu1;
        SetResultBits(kStBefore);
        Exec(e->Proc, {IntCell(c.cell)});
        EXPECT_EQ(Cpu.Accu1, c.expected) << std::hex << Cpu.Accu1;
        EXPECT_EQ(Cpu.Accu2, c.accu2);
        EXPECT_EQ(ResultBits(), c.st == kStKept ? kStBefore : c.st) << std::hex << "bits 0x" << ResultBits();
        EXPECT_EQ(Advanced(), e->Cells);
    }
};

}  // namespace cputest
