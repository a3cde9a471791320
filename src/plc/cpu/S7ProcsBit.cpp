// Bit logic, assignment, set, reset and edge procedures, generated from the operation and
// operand-form tables of S7ProcsBit.h.

#include "plc/cpu/S7ProcsBit.h"

#include <array>

#include "core/MakroExceptionBase.h"
#include "plc/cpu/S7CheckSupport.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7ProcSupport.h"

using namespace korvex::cpu;

namespace {

// ---- operand forms ------------------------------------------------------------------
// Locate: host byte and mask of the operand bit; false when it lies outside its area
// (the error has been reported then). kDb: a write outside is the DB write-range report.

struct Form_pr {
    static constexpr int N = 2;
    static constexpr bool kDb = false;
    static bool Locate(uint8_t*& p, uint8_t& mask, bool) {
        p = static_cast<uint8_t*>(Cell(1).p);
        mask = static_cast<uint8_t>(Cell(2).i);
        return true;
    }
};

template <TArea A>
struct Form_x {
    static constexpr int N = 0;
    static constexpr bool kDb = A == TArea::DB;
    static bool Locate(uint8_t*& p, uint8_t& mask, bool write) {
        const uint32_t b = Cpu.IndBitAdr;
        mask = static_cast<uint8_t>(1u << (b & 7));
        p = AreaOf<A>::Addr(b >> 3, 1);
        if (p) return true;
        ReportOutside<A>(b >> 3, write);
        return false;
    }
};
using Form_ex = Form_x<TArea::E>;
using Form_ax = Form_x<TArea::A>;
using Form_mx = Form_x<TArea::M>;
using Form_dx = Form_x<TArea::DB>;
using Form_ix = Form_x<TArea::DI>;
using Form_lx = Form_x<TArea::L>;

struct Form_ar {
    static constexpr int N = 0;
    static constexpr bool kDb = false;
    static bool Locate(uint8_t*& p, uint8_t& mask, bool write) {
        p = DownAddr(Cpu.RegIndByte, Cpu.RegIndLow, Cpu.RegIndHigh, 0, 1);
        mask = Cpu.RegIndMask;
        if (p) return true;
        AreaAccessError("AR", 0, write);
        return false;
    }
};

// Bit offset cell: byte = top - (offset >> 3), unsigned (signed 16-bit for L).
template <TArea A, bool kSigned16>
struct Form_off {
    static constexpr int N = 1;
    static constexpr bool kDb = A == TArea::DB;
    static bool Locate(uint8_t*& p, uint8_t& mask, bool write) {
        const uint32_t off = CellU32(1);
        const int64_t n = kSigned16 ? static_cast<int16_t>(off >> 3) : static_cast<int64_t>(off >> 3);
        mask = static_cast<uint8_t>(1u << (off & 7));
        p = AreaOf<A>::Addr(n, 1);
        if (p) return true;
        ReportOutside<A>(n, write);
        return false;
    }
};
using Form_ir = Form_off<TArea::DI, false>;
using Form_dr = Form_off<TArea::DB, false>;
using Form_lr = Form_off<TArea::L, true>;
using Form_cr = Form_off<TArea::Call, false>;
// A type of its own: sharing Form_ir's type would send every instance-data write into the
// ST-only branch below.
struct Form_fr : Form_off<TArea::DI, false> {};

struct Form_crx {
    static constexpr int N = 2;
    [[maybe_unused]] static constexpr bool kDb = false;
    static bool Locate(uint8_t*& p, uint8_t& mask, bool write) {
        const int64_t n = Cell(1).i;
        mask = static_cast<uint8_t>(Cell(2).i);
        p = AreaOf<TArea::Call>::Addr(n, 1);
        if (p) return true;
        ReportOutside<TArea::Call>(n, write);
        return false;
    }
};

struct Form_mr {
    static constexpr int N = 2;
    static void Get(int32_t& v) { reinterpret_cast<TPokeFn>(Cell(1).p)(Cell(2).p, &v); }
};

struct Form_sy {
    static constexpr int N = 1;
};

template <class F>
inline bool ReadBit(uint8_t& v) {
    if constexpr (std::is_same_v<F, Form_mr>) {
        int32_t x = 0;
        F::Get(x);
        v = x != 0;
        return true;
    } else if constexpr (std::is_same_v<F, Form_sy>) {
        Cell(1).proc();
        v = Cpu.StatusTest;
        return true;
    } else {
        uint8_t* p;
        uint8_t mask;
        if (!F::Locate(p, mask, false)) return false;
        v = (*p & mask) != 0;
        return true;
    }
}

// ---- checks -------------------------------------------------------------------------

// The combination with the RLO is shared with the timer and counter checks.
template <TCheckOp O, class F>
inline void Check() {
    uint8_t v;
    if (!ReadBit<F>(v)) return;
    CombineCheck<O>(v);
    Cpu.IP += 1 + F::N;
}

// ---- =, S, R, FP, FN ----------------------------------------------------------------

enum class WOp { gl, S, R, FP, FN };

template <WOp W, class F>
inline void Write() {
    if constexpr (std::is_same_v<F, Form_mr>) {
        int32_t x = Cpu.RLO;
        if constexpr (W == WOp::gl) F::Get(x);
        else if (Cpu.RLO) {
            x = W == WOp::S ? 1 : 0;
            F::Get(x);
        }
        Cpu.FirstCheck = 1;
        Cpu.IP += 3;
    } else if constexpr (std::is_same_v<F, Form_fr>) {
        Cpu.IP += 1;
        throw EMakroException("#110227_1734\r\ngl__fr, for ST only, functionality unclear.");
    } else {
        // S and R touch the bit only with RLO 1, except that the dr form compares its DB
        // address in every case.
        constexpr bool kSetReset = W == WOp::S || W == WOp::R;
        const bool access = !kSetReset || Cpu.RLO || std::is_same_v<F, Form_dr>;
        if (access) {
            uint8_t* p;
            uint8_t mask;
            if (!F::Locate(p, mask, true)) {
                if (!F::kDb) return;         // reported; the run ends or skips the statement
                if constexpr (W == WOp::FP || W == WOp::FN) Cpu.FirstCheck = 0;
                else Cpu.FirstCheck = 1;
                Cpu.IP += 1 + F::N;          // finished without writing
                return;
            }
            const uint8_t r = Cpu.RLO;
            if constexpr (W == WOp::gl) {
                *p = r ? (*p | mask) : (*p & ~mask);
            } else if constexpr (W == WOp::S) {
                if (r) *p |= mask;
            } else if constexpr (W == WOp::R) {
                if (r) *p &= static_cast<uint8_t>(~mask);
            } else {
                const uint8_t m = (*p & mask) != 0;
                Cpu.RLO = EdgeResult<W == WOp::FP>(r, m);
                *p = r ? (*p | mask) : (*p & ~mask);
            }
        }
        if constexpr (W == WOp::FP || W == WOp::FN) {
            Cpu.FirstCheck = 0;
        } else {
            Cpu.FirstCheck = 1;
            if constexpr (std::is_same_v<F, Form_pr>) Cpu.STA = Cpu.RLO;
        }
        Cpu.IP += 1 + F::N;
    }
}

template <class F>
constexpr uint8_t CellsOf() { return 1 + F::N; }

}  // namespace

// ---- the procedures -----------------------------------------------------------------

#define KORVEX_DEFINE_CHECK(name, op, form) \
    void name##form() { Check<TCheckOp::op, Form_##form>(); }
#define KORVEX_DEFINE_CHECK_ROW(form) KORVEX_CHECK_OPS(KORVEX_DEFINE_CHECK, form)
#define KORVEX_DEFINE_NEG(form) \
    void eN__##form() { Check<TCheckOp::eN, Form_##form>(); }
#define KORVEX_DEFINE_WRITE(name, op, form) \
    void name##form() { Write<WOp::op, Form_##form>(); }
#define KORVEX_DEFINE_WRITE_ROW(form) KORVEX_WRITE_OPS(KORVEX_DEFINE_WRITE, form)

KORVEX_CHECK_FULL_FORMS(KORVEX_DEFINE_CHECK_ROW)
KORVEX_CHECK_SY_OPS(KORVEX_DEFINE_CHECK, sy)
KORVEX_NEG_FIRST_FORMS(KORVEX_DEFINE_NEG)
void e___cr() { Check<TCheckOp::e, Form_cr>(); }
void e___crx() { Check<TCheckOp::e, Form_crx>(); }
void e___sy() { Check<TCheckOp::e, Form_sy>(); }
KORVEX_WRITE_FULL_FORMS(KORVEX_DEFINE_WRITE_ROW)
KORVEX_WRITE_EXTRAS(KORVEX_DEFINE_WRITE)

// Brackets.
namespace {
inline void Open(uint8_t saved) {
    if (!PushNesting(saved)) return;
    Cpu.FirstCheck = 1;
    Cpu.IP += 1;
}
inline void OpenAnd() { Open(OpenAndSaves(Cpu.RLO, Cpu.FirstCheck)); }
inline void OpenOrXor() { Open(OpenOrXorSaves(Cpu.RLO, Cpu.FirstCheck)); }
template <TCheckOp O>
inline void Close() {
    const uint8_t popped = PopNesting();
    Cpu.RLO = CloseResult<O>(popped, Cpu.RLO, Cpu.STA);
    Cpu.FirstCheck = 0;
    Cpu.IP += 1;
}
}  // namespace

void Uk__pr() { OpenAnd(); }
void Ok__pr() { OpenOrXor(); }
void ONk_pr() { OpenOrXor(); }
void Xk__pr() { OpenOrXor(); }
void XNk_pr() { OpenOrXor(); }
void kU__pr() { Close<TCheckOp::U>(); }
void kUN_pr() { Close<TCheckOp::UN>(); }
void kO__pr() { Close<TCheckOp::O>(); }
void kON_pr() { Close<TCheckOp::ON>(); }
void kX__pr() { Close<TCheckOp::X>(); }
void kXN_pr() { Close<TCheckOp::XN>(); }
void OO__pr() { Cpu.IP += 1; }

// Status sub-procedures: they only fill the status test bit. The result tests read CC1
// CC0 (0 0 zero, 0 1 negative, 1 0 positive, 1 1 unordered, which none but UO holds for).
void BIE_sy() { Cpu.StatusTest = Cpu.BR; }
void OV__sy() { Cpu.StatusTest = Cpu.OV; }
void OS__sy() { Cpu.StatusTest = Cpu.OS; }
void OR__sy() { Cpu.StatusTest = Cpu.OR; }
void g0__sy() { Cpu.StatusTest = Cpu.CC1 & (Cpu.CC0 ^ 1); }
void k0__sy() { Cpu.StatusTest = (Cpu.CC1 ^ 1) & Cpu.CC0; }
void ug0_sy() { Cpu.StatusTest = Cpu.CC1 ^ Cpu.CC0; }
void gg0_sy() { Cpu.StatusTest = Cpu.CC0 ^ 1; }
void kg0_sy() { Cpu.StatusTest = Cpu.CC1 ^ 1; }
void gl0_sy() { Cpu.StatusTest = (Cpu.CC1 | Cpu.CC0) ^ 1; }
void UO__sy() { Cpu.StatusTest = Cpu.CC1 & Cpu.CC0; }

// ---- name table ---------------------------------------------------------------------

namespace {

#define KORVEX_ENTRY(name, op, form) {#name #form, &name##form, CellsOf<Form_##form>(), TProcRole::Plain},
#define KORVEX_ENTRY_CHECK_ROW(form) KORVEX_CHECK_OPS(KORVEX_ENTRY, form)
#define KORVEX_ENTRY_WRITE_ROW(form) KORVEX_WRITE_OPS(KORVEX_ENTRY, form)
#define KORVEX_ENTRY_NEG(form) {nullptr, &eN__##form, CellsOf<Form_##form>(), TProcRole::Plain},
#define KORVEX_ENTRY_PLAIN1(name) {#name, &name, 1, TProcRole::Plain},
#define KORVEX_ENTRY_SUB(name) {#name, &name, 0, TProcRole::Plain},

const TProcEntry kBitProcs[] = {
    KORVEX_CHECK_FULL_FORMS(KORVEX_ENTRY_CHECK_ROW)
    KORVEX_CHECK_SY_OPS(KORVEX_ENTRY, sy)
    {"e___cr", &e___cr, CellsOf<Form_cr>(), TProcRole::Plain},
    {"e___crx", &e___crx, CellsOf<Form_crx>(), TProcRole::Plain},
    {nullptr, &e___sy, CellsOf<Form_sy>(), TProcRole::Plain},
    KORVEX_NEG_FIRST_FORMS(KORVEX_ENTRY_NEG)
    KORVEX_BRACKETS(KORVEX_ENTRY_PLAIN1)
    KORVEX_STATUS_SUBS(KORVEX_ENTRY_SUB)
    KORVEX_WRITE_FULL_FORMS(KORVEX_ENTRY_WRITE_ROW)
    KORVEX_WRITE_EXTRAS(KORVEX_ENTRY)
};

}  // namespace

std::span<const TProcEntry> korvex::cpu::BitProcTable() { return kBitProcs; }
