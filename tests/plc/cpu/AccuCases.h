#pragma once
// Table rows for the accumulator procedures: (procedure, ACCU2, ACCU1, operand cell ->
// ACCU1, condition word), run as one statement.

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

inline constexpr int kCcKept = -1;  // the condition word must be the one before

struct AccuCase {
    const char* proc;
    uint64_t accu2, accu1;
    intptr_t cell;       // the operand cell (ignored by one-cell procedures)
    uint64_t expected;   // ACCU1 after
    int cc;              // condition word after, or kCcKept
};

inline std::ostream& operator<<(std::ostream& os, const AccuCase& c) {
    return os << c.proc << " accu2=0x" << std::hex << c.accu2 << " accu1=0x" << c.accu1 << std::dec;
}

// Lets the next run start after a runtime error stopped the CPU.
inline void ReleaseStop() {
    SetCpuStop(false);
    BlockRunning.store(false);
}

// The condition word put before each row, so that a kept one shows.
inline constexpr uint16_t kCcBefore = 0x00C1;

class AccuTable : public ProcExecTest, public ::testing::WithParamInterface<AccuCase> {
protected:
    void RunRow() {
        const AccuCase& c = GetParam();
        const TProcEntry* e = FindProcByName(c.proc);
        ASSERT_NE(e, nullptr) << c.proc;
        Cpu.Accu2 = c.accu2;
        Cpu.Accu1 = c.accu1;
        Cpu.ConditionWord = kCcBefore;
        Exec(e->Proc, {IntCell(c.cell)});
        EXPECT_EQ(Cpu.Accu1, c.expected) << std::hex << Cpu.Accu1;
        EXPECT_EQ(Cpu.Accu2, c.accu2);
        EXPECT_EQ(Cpu.ConditionWord, c.cc == kCcKept ? kCcBefore : c.cc) << std::hex << Cpu.ConditionWord;
        EXPECT_EQ(Advanced(), e->Cells);
    }
};

}  // namespace cputest
