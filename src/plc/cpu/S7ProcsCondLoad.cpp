// Conditional load and transfer procedures.

#include "plc/cpu/S7ProcsCondLoad.h"

#include "plc/cpu/S7LoadSupport.h"
#include "plc/cpu/S7ProcsAddr.h"
#include "plc/cpu/S7ProcsCounter.h"
#include "plc/cpu/S7ProcsLoad.h"
#include "plc/cpu/S7ProcsTimer.h"

using namespace korvex::cpu;

namespace {

// With RLO 1 the unconditional procedure runs (it reads its cells and advances past
// them); with RLO 0 its cells are stepped over.
template <TS7Step P, int kCells>
inline void Conditional() {
    if (Cpu.RLO) P();
    else Cpu.IP += kCells;
    Cpu.FirstCheck = 1;
}

// The indirect DB byte and word loads put the old ACCU1 into ACCU2 sign-extended.
template <unsigned N>
inline void LoadDxSignExtending() {
    const int64_t n = Cpu.IndBitAdr >> 3;
    const uint8_t* p = AreaOf<TArea::DB>::Addr(n, N);
    if (!p) {
        ReportOutside<TArea::DB>(n, false);
        return;
    }
    Cpu.Accu2 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(Cpu.Accu1))));
    SetAccu1<N>(ReadValue<N>(p));
    Cpu.IP += 1;
}

}  // namespace

#define KORVEX_DEFINE_COND(cname, uname, cells) \
    void cname() { Conditional<&uname, cells>(); }
#define KORVEX_DEFINE_COND_IND(cname, uname, cells) \
    void cname() { uname(); }

KORVEX_COND_LOADS(KORVEX_DEFINE_COND)
KORVEX_COND_TRANSFERS(KORVEX_DEFINE_COND)
KORVEX_COND_IND_LOADS(KORVEX_DEFINE_COND_IND)
void CLBDxpr() { LoadDxSignExtending<1>(); }
void CLWDxpr() { LoadDxSignExtending<2>(); }
void CLNOP_pr() {
    Cpu.FirstCheck = 1;
    Cpu.IP += 1;
}

namespace {

#define KORVEX_ENTRY_COND(cname, uname, cells) {nullptr, &cname, cells, TProcRole::Plain},

const TProcEntry kCondProcs[] = {
    KORVEX_COND_LOADS(KORVEX_ENTRY_COND)
    KORVEX_COND_TRANSFERS(KORVEX_ENTRY_COND)
    KORVEX_COND_IND_LOADS(KORVEX_ENTRY_COND)
    {nullptr, &CLBDxpr, 1, TProcRole::Plain},
    {nullptr, &CLWDxpr, 1, TProcRole::Plain},
    {nullptr, &CLNOP_pr, 1, TProcRole::Plain},
};

}  // namespace

std::span<const TProcEntry> korvex::cpu::CondLoadProcTable() { return kCondProcs; }
