#pragma once
// Runs single statements of the load, address, timer and counter procedures at a scratch
// place of the code array, on a DB, an instance DB, a call area and the local data of
// their own.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "CpuTestSupport.h"

namespace cputest {

class ProcExecTest : public CpuTest {
protected:
    static constexpr int32_t kAt = 400000;

    void SetUp() override {
        CpuTest::SetUp();
        Bind(db, Cpu.DBReg, Cpu.DBLow);
        Bind(di, Cpu.DIReg, Cpu.DILow);
        Bind(call, Cpu.CallArea, Cpu.CallAreaLow);
        Cpu.LP = LocalStartTop();
        SetHostDWord(Cpu.LP + 1, kTopFrameLink);
        SetHostDWord(Cpu.LP + 5, 64);
        Cpu.Accu1 = Cpu.Accu2 = 0;
        Cpu.AR1 = Cpu.AR2 = 0;
        Cpu.IndBitAdr = 0;
        Cpu.IndNr = 0;
        Cpu.FirstCheck = 0;
        Cpu.RLO = 0;
        host.Now = 0;
    }
    static void Bind(std::vector<uint8_t>& v, uint8_t*& top, uint8_t*& low) {
        top = v.data() + v.size() - 1;
        low = v.data();
    }
    // Byte n of the open DB, the instance DB, the call area and the local data.
    uint8_t* DB(uint32_t n) { return Cpu.DBReg - n; }
    uint8_t* DI(uint32_t n) { return Cpu.DIReg - n; }
    uint8_t* Call(uint32_t n) { return Cpu.CallArea - n; }
    uint8_t* L(uint32_t n) { return Cpu.LP - n; }

    static TS7Step Proc(std::string_view name) {
        const TProcEntry* e = FindProcByName(name);
        EXPECT_NE(e, nullptr) << name;
        return e ? e->Proc : nullptr;
    }
    // Runs one statement (fused and unfused, which must agree); the procedure's operand
    // cells follow it.
    void Exec(TS7Step proc, std::initializer_list<TS7Cell> operands = {}) {
        S7Code[kAt] = ProcCell(proc);
        int32_t i = kAt + 1;
        for (const TS7Cell& c : operands) S7Code[i++] = c;
        Cpu.IP = kAt;
        ExecBothWays(kAt, {db, di, call});
    }
    void Exec(std::string_view name, std::initializer_list<TS7Cell> operands = {}) { Exec(Proc(name), operands); }
    // Cells the last statement advanced over.
    int32_t Advanced() const { return Cpu.IP - kAt; }

    // Runs the statement inside OB1 after an RLO of `rlo` and gives the runtime error
    // number (0: none).
    int32_t RunError(TS7Step proc, std::initializer_list<TS7Cell> operands = {}, uint8_t rlo = 0) {
        Block ob(OB_Opt, 1, 64);
        ob.Net(1).P("e___pr").Bit(rlo ? &Cpu.ConstTrue : &Cpu.ConstFalse, 0).P(proc);
        for (const TS7Cell& c : operands) ob.I(c.i);
        ob.P("PE_pr");
        ob.Store();
        LastRuntimeError = {};
        BlockRunning.store(false);
        SetCpuStop(false);
        RunOb1();
        return LastRuntimeError.Nr;
    }

    std::vector<uint8_t> db = std::vector<uint8_t>(32), di = std::vector<uint8_t>(32),
                         call = std::vector<uint8_t>(32);
};

}  // namespace cputest
