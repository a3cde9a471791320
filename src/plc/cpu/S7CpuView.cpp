/*
 * Turns the CPU registers into display texts and turns the debugger's buttons into a CPU state, a
 * target depth and a wake-up. ReadCpuView only reads the shared Cpu record, so its texts fit
 * together only while the CPU thread stands still. The commands write the atomics that the
 * execution loop reads, then release the waiting thread.
 */
#include "plc/cpu/S7CpuView.h"

#include <bit>

#include "core/NumText.h"
#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/types/BlockNames.h"
#include "plc/types/ValueText.h"

namespace korvex::cpu {

namespace {

// The offset of the previous local data in AR texts: the caller's local data size + 1; 0 in
// the block the execution loop started, 1 when the frame header cannot be read.
int32_t PreviousLocalOffset() {
    if (!Cpu.LP) return 1;
    // Nine bytes reach the end of the two double words used here: the link at offsets 1 to 4 and
    // the local data size at 5 to 8.
    if (Cpu.LP + 9 > S7LocalStack + kLocalStackSize || Cpu.LP < S7LocalStack) return 1;
    const uint32_t link = HostDWord(Cpu.LP + 1);
    if (link == kTopFrameLink) return 0;
    if (link + 9 > kLocalStackSize) return 1;
    // The link is the caller's frame as an offset into S7LocalStack; a caller with 20 bytes of
    // local data gives 21.
    return static_cast<int32_t>(HostDWord(S7LocalStack + link + 5)) + 1;
}

void DbTexts(uint8_t* reg, std::string& nr, std::string& len) {
    const int32_t db = S7Mem().FindeDB(reg);
    if (db <= 0) {
        nr = len = "-";
        return;
    }
    nr = std::to_string(db);
    len = std::to_string(S7Mem().GiveDBLen(DB_Opt, static_cast<uint16_t>(db)));
}

std::string LocationText(uint32_t locCode) {
    const auto code = static_cast<uint16_t>(locCode & 0xFFFF);
    if (code == 0) return BauCodeToStr(0, " ");
    // The high word is the network: 0x0003 there appends " NW 3".
    return BauCodeToStr(code, " ") + " NW " + std::to_string(locCode >> 16);
}

std::string ArText(uint32_t ar, int32_t offset) {
    return ArToStr(static_cast<uint16_t>(ar & 0xFFFF), static_cast<uint16_t>(ar >> 16), 0, offset);
}

void Release() { BreakEvent().Set(); }

}  // namespace

std::string AccuText(uint32_t value, TCpuViewFormat format) {
    switch (format) {
    // Only the low word counts, with its sign: 0x0001FFFF shows -1.
    case TCpuViewFormat::Int: return std::to_string(static_cast<int16_t>(value & 0xFFFF));
    case TCpuViewFormat::Real: return SingleText(std::bit_cast<float>(value));
    case TCpuViewFormat::Char: return CharConstText(value);
    default: return HexDWord(value);
    }
}

TCpuViewTexts ReadCpuView(TCpuViewFormat format) {
    TCpuViewTexts t;
    // ACCU1 and ACCU2 are 64 bits wide; the view shows their low halves.
    const uint32_t accus[4] = {static_cast<uint32_t>(Cpu.Accu1), static_cast<uint32_t>(Cpu.Accu2), Cpu.Accu3,
                               Cpu.Accu4};
    for (int i = 0; i < 4; ++i) t.Akku[i] = AccuText(accus[i], format);
    t.Vke = std::to_string(Cpu.RLO);
    t.Erstabfrage = std::to_string(Cpu.FirstCheck);
    t.Bie = std::to_string(Cpu.BR);
    DbTexts(Cpu.DBReg, t.GlobalDb, t.GlobalDbLen);
    DbTexts(Cpu.DIReg, t.InstanzDb, t.InstanzDbLen);
    const int32_t offset = PreviousLocalOffset();
    t.Ar1 = ArText(Cpu.AR1, offset);
    t.Ar2 = ArText(Cpu.AR2, offset);
    t.CallStack.push_back(LocationText(Cpu.LocCode));
    for (int32_t i = CallStackCount() - 1; i >= 0; --i) t.CallStack.push_back(LocationText(CallStackCode(i)));
    t.Position = std::to_string(Cpu.IP);
    return t;
}

void CpuViewCommand(TCpuViewCommand command) {
    // The call depth is the CPU thread's; it stands still while the CPU waits in the break.
    const int32_t depth = CpuInBreak() ? CallDepth : 0;
    switch (command) {
    case TCpuViewCommand::Weiter: CpuState.store(csRunFree); break;
    case TCpuViewCommand::Trace:
        CpuState.store(csTrace);
        // From depth 2, Trace targets 3, which takes in a called block; Step targets 2, so the
        // callee at depth 3 runs on.
        TargetDepth.store(depth + 1);
        break;
    case TCpuViewCommand::Step:
        CpuState.store(csSingleStep);
        TargetDepth.store(depth);
        break;
    case TCpuViewCommand::Netz: CpuState.store(csOneNetwork); break;
    case TCpuViewCommand::CloseBox: break;
    }
    // Released last, so that the woken CPU thread finds the new state and depth.
    Release();
}

void StopCpuWhileInBreak() {
    CpuState.store(csToEnd);
    ClearBreak();
}

}  // namespace korvex::cpu
