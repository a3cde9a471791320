#pragma once
// Test support for the emulated CPU: a recording host, an own process image, and a cell
// assembler that builds a block's threaded code from procedure names.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuErrors.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcTable.h"
#include "support/CpuState.h"

namespace cputest {

using namespace korvex::cpu;

class RecordingHost : public TCpuHost {
public:
    std::atomic<int32_t> Now{0};
    bool Running = false;
    bool SkipErrors = false;
    std::mutex Lock;
    std::vector<std::string> Errors, Warnings;
    std::vector<int32_t> ErrorHelp;
    std::vector<TOpenBauPack> Opened;
    std::vector<int32_t> Posted;
    int32_t Halts = 0;

    int32_t VirtualTimeMs() override { return Now.load(); }
    bool PlantRunning() override { return Running; }
    void SchnellHalt() override { ++Halts; }
    bool StartWithError() override { return SkipErrors; }
    void ErrorBox(const std::string& t, int32_t h) override {
        std::lock_guard<std::mutex> l(Lock);
        Errors.push_back(t);
        ErrorHelp.push_back(h);
    }
    void WarningBox(const std::string& t, int32_t) override { Warnings.push_back(t); }
    int32_t OpenBlockAt(const TOpenBauPack& p) override {
        Opened.push_back(p);
        return 0;
    }
    void PostOpenBlock(const TOpenBauPack& p) override { Opened.push_back(p); }
    void PostMainMessage(int32_t nr, intptr_t, intptr_t) override {
        std::lock_guard<std::mutex> l(Lock);
        Posted.push_back(nr);
    }
    std::string ScriptElementName(uint16_t) override { return "Band1"; }
};

// Three 64 KiB areas addressed downwards, bound to the CPU.
struct ProcessImage {
    std::vector<uint8_t> e = std::vector<uint8_t>(65536), a = std::vector<uint8_t>(65536),
                         m = std::vector<uint8_t>(65536);
    void Bind() {
        Cpu.AreaE = {e.data() + e.size() - 1, static_cast<uint32_t>(e.size())};
        Cpu.AreaA = {a.data() + a.size() - 1, static_cast<uint32_t>(a.size())};
        Cpu.AreaM = {m.data() + m.size() - 1, static_cast<uint32_t>(m.size())};
    }
    uint8_t* E(uint32_t n) { return Cpu.AreaE.top - n; }
    uint8_t* A(uint32_t n) { return Cpu.AreaA.top - n; }
    uint8_t* M(uint32_t n) { return Cpu.AreaM.top - n; }
};

inline uint32_t LocCode(TOpt kind, uint16_t nr, uint16_t netz) {
    return (static_cast<uint32_t>(netz) << 16) | BauTypNrCoded(kind, nr);
}

// Builds the cells of one block: cell 0 frame distance, cell 1 local data size, then the
// statements as procedure names and operand cells.
class Block {
public:
    Block(TOpt kind, uint16_t nr, int32_t localSize = 0, int32_t frame = 8) : FKind(kind), FNr(nr) {
        FCells.push_back(IntCell(frame));
        FCells.push_back(IntCell(localSize));
    }
    Block& P(std::string_view name) {
        const TProcEntry* e = FindProcByName(name);
        if (!e) ADD_FAILURE() << "unknown procedure " << name;
        FCells.push_back(ProcCell(e ? e->Proc : nullptr));
        return *this;
    }
    Block& P(TS7Step s) {
        FCells.push_back(ProcCell(s));
        return *this;
    }
    Block& I(intptr_t v) {
        FCells.push_back(IntCell(v));
        return *this;
    }
    Block& Ptr(const void* p) {
        FCells.push_back(PtrCell(p));
        return *this;
    }
    Block& Bit(uint8_t* byte, int bit) { return Ptr(byte).I(1 << bit); }
    Block& Net(uint16_t netz) { return P("SetNetzNrPr").I(LocCode(FKind, FNr, netz)); }
    // Index of the next cell relative to the block start.
    int32_t Here() const { return static_cast<int32_t>(FCells.size()); }
    const std::vector<TS7Cell>& Cells() const { return FCells; }
    int32_t Store() {
        int32_t err = -1;
        const int32_t s = S7Mem().PutCodeBau(FKind, FNr, static_cast<int32_t>(FCells.size()), FCells.data(),
                                             nullptr, err);
        EXPECT_EQ(err, 0);
        return s;
    }

private:
    TOpt FKind;
    uint16_t FNr;
    std::vector<TS7Cell> FCells;
};

// A clean CPU and block memory, and a process image of the test's own, for every test.
class CpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::CpuReset::Reset();
        SetCpuHost(&host);
        image.Bind();
    }
    void TearDown() override {
        SetCpuHost(nullptr);
        Cpu.AreaE = Cpu.AreaA = Cpu.AreaM = TPlcArea{};
        korvex::test::CpuReset::Reset();
    }
    // Runs OB1 and reports whether it ended with a reported runtime error.
    bool RunOb1() {
        try {
            RunBlock(OB_Opt, 1);
        } catch (const ES7CpuLmError&) {
            return false;
        }
        return true;
    }

    RecordingHost host;
    ProcessImage image;
};

}  // namespace cputest
