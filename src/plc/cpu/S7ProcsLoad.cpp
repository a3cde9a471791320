// Load and transfer procedures, generated from the width and form tables of S7ProcsLoad.h.

#include "plc/cpu/S7ProcsLoad.h"

#include <bit>
#include <type_traits>

#include "plc/cpu/S7LoadSupport.h"
#include "plc/cpu/S7MemU.h"

using namespace korvex::cpu;

namespace {

// ---- operand forms ------------------------------------------------------------------
// Locate<N>: host address of the lowest byte of the N-byte value; nullptr when it lies
// outside its area (reported then). kCells: operand cells after the procedure cell.

struct Form_P {
    static constexpr int kCells = 1;
    static constexpr bool kDb = false;
    template <unsigned N>
    static uint8_t* Locate(bool) { return static_cast<uint8_t*>(Cell(1).p); }
};

template <TArea A>
struct Form_Cell {
    static constexpr int kCells = 1;
    static constexpr bool kDb = A == TArea::DB;
    template <unsigned N>
    static uint8_t* Locate(bool write) {
        return LocateBelowTop<A, N>(static_cast<int64_t>(Cell(1).i), write);
    }
};
using Form_D = Form_Cell<TArea::DB>;
using Form_I = Form_Cell<TArea::DI>;
using Form_C = Form_Cell<TArea::Call>;
using Form_L = Form_Cell<TArea::L>;

// Above the local top: the parameter area of the running FC, inside the local stack.
struct Form_F {
    static constexpr int kCells = 1;
    static constexpr bool kDb = false;
    template <unsigned N>
    static uint8_t* Locate(bool write) {
        const int64_t off = static_cast<int64_t>(Cell(1).i);
        // Byte -off - (N - 1) of the local data is the value's lowest byte LP + off.
        uint8_t* p = AreaOf<TArea::L>::Addr(-off - static_cast<int64_t>(N - 1), N);
        if (!p) AreaAccessError("L", -off, write);
        return p;
    }
};

template <TArea A>
struct Form_X {
    static constexpr int kCells = 0;
    static constexpr bool kDb = A == TArea::DB;
    template <unsigned N>
    static uint8_t* Locate(bool write) {
        const int64_t n = Cpu.IndBitAdr >> 3;
        uint8_t* p = AreaOf<A>::Addr(n, N);
        if (!p) ReportOutside<A>(n, write);
        return p;
    }
};
using Form_Ex = Form_X<TArea::E>;
using Form_Ax = Form_X<TArea::A>;
using Form_Mx = Form_X<TArea::M>;
using Form_Dx = Form_X<TArea::DB>;
using Form_Ix = Form_X<TArea::DI>;
using Form_Lx = Form_X<TArea::L>;

struct Form_ar {
    static constexpr int kCells = 0;
    static constexpr bool kDb = false;
    template <unsigned N>
    static uint8_t* Locate(bool write) { return LocateRegInd<N>(write); }
};

// ---- loads and transfers ------------------------------------------------------------

template <unsigned N, class F, bool kPush = true>
inline void Load() {
    const uint8_t* p = F::template Locate<N>(false);
    if (!p) return;
    if constexpr (kPush) PushAccu<N>();
    SetAccu1<N>(ReadValue<N>(p));
    Cpu.IP += 1 + F::kCells;
}

template <unsigned N, class F>
inline void Transfer() {
    uint8_t* p = F::template Locate<N>(true);
    if (!p) {
        if constexpr (F::kDb) Cpu.IP += 1 + F::kCells;  // the write-range report: on without writing
        return;
    }
    WriteValue<N>(p, Cpu.Accu1);
    Cpu.IP += 1 + F::kCells;
}

// Accessor forms: the accessor fills (or takes) a whole 32-bit variable, 64 for eight bytes.
template <unsigned N>
inline void LoadMr() {
    if constexpr (N == 8) {
        int64_t v = 0;
        reinterpret_cast<TPokeOktoFn>(Cell(1).p)(Cell(2).p, &v);
        PushAccu<8>();
        Cpu.Accu1 = static_cast<uint64_t>(v);
    } else {
        int32_t v = 0;
        reinterpret_cast<TPokeFn>(Cell(1).p)(Cell(2).p, &v);
        PushAccu<4>();
        SetAccu1<4>(static_cast<uint32_t>(v));
    }
    Cpu.IP += 3;
}

template <unsigned N>
inline void TransferMr() {
    if constexpr (N == 8) {
        int64_t v = static_cast<int64_t>(Cpu.Accu1);
        reinterpret_cast<TPokeOktoFn>(Cell(1).p)(Cell(2).p, &v);
    } else {
        int32_t v = static_cast<int32_t>(static_cast<uint32_t>(Cpu.Accu1));
        reinterpret_cast<TPokeFn>(Cell(1).p)(Cell(2).p, &v);
    }
    Cpu.IP += 3;
}

// A signed parameter of N bytes read as INT/DINT (I, DI), REAL (RE) or LREAL (LR).
enum class AsT { I, DI, RE, LR };

template <unsigned N, TArea A, AsT T>
inline void LoadAs() {
    const uint8_t* p = LocateBelowTop<A, N>(static_cast<int64_t>(Cell(1).i), false);
    if (!p) return;
    const uint64_t raw = ReadValue<N>(p);
    int32_t v;
    if constexpr (N == 1) v = static_cast<int8_t>(raw);
    else if constexpr (N == 2) v = static_cast<int16_t>(raw);
    else v = static_cast<int32_t>(static_cast<uint32_t>(raw));
    if constexpr (T == AsT::LR) {
        PushAccu<8>();
        Cpu.Accu1 = std::bit_cast<uint64_t>(static_cast<double>(v));
    } else {
        PushAccu<4>();
        if constexpr (T == AsT::RE) SetAccu1<4>(std::bit_cast<uint32_t>(static_cast<float>(v)));
        else SetAccu1<4>(static_cast<uint32_t>(v));
    }
    Cpu.IP += 2;
}

constexpr unsigned WidthOf(char w) { return w == 'B' ? 1 : w == 'W' ? 2 : w == 'D' ? 4 : 8; }

inline uint32_t DbNumberOf(const uint8_t* top) {
    const int32_t nr = S7Mem().FindeDB(top);
    return nr > 0 ? static_cast<uint32_t>(nr) : 0;
}

inline uint32_t DbLengthOf(const uint8_t* top) {
    const uint32_t nr = DbNumberOf(top);
    if (nr == 0) return 0;
    const int32_t len = S7Mem().DBLen(static_cast<uint16_t>(nr));
    return len > 0 ? static_cast<uint32_t>(len) : 0;
}

inline void LoadNumber(uint32_t v) {
    PushAccu<4>();
    SetAccu1<4>(v);
    Cpu.IP += 1;
}

inline uint64_t TwoCells() { return (CellU32(1) & 0xFFFFFFFFull) | (static_cast<uint64_t>(CellU32(2)) << 32); }

}  // namespace

// ---- the procedures -----------------------------------------------------------------

#define KORVEX_DEFINE_L_CELL(w_, f_) \
    void L##w_##f_##pr() { Load<WidthOf(#w_[0]), Form_##f_, #f_[0] != 'C'>(); }
#define KORVEX_DEFINE_T_CELL(w_, f_) \
    void T##w_##f_##pr() { Transfer<WidthOf(#w_[0]), Form_##f_>(); }
#define KORVEX_DEFINE_LT_X(w_, f_) \
    void L##w_##f_##xpr() { Load<WidthOf(#w_[0]), Form_##f_##x>(); } \
    void T##w_##f_##xpr() { Transfer<WidthOf(#w_[0]), Form_##f_##x>(); }
#define KORVEX_DEFINE_LT_MR_AR(w_, f_) \
    void L##w_##_mr() { LoadMr<WidthOf(#w_[0])>(); } \
    void T##w_##_mr() { TransferMr<WidthOf(#w_[0])>(); } \
    void L##w_##_ar() { Load<WidthOf(#w_[0]), Form_ar>(); } \
    void T##w_##_ar() { Transfer<WidthOf(#w_[0]), Form_ar>(); }
#define KORVEX_DEFINE_L_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_DEFINE_L_CELL, f_)
#define KORVEX_DEFINE_T_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_DEFINE_T_CELL, f_)
#define KORVEX_DEFINE_X_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_DEFINE_LT_X, f_)
#define KORVEX_DEFINE_AS(w_, s_, t_) \
    void L##w_##s_##as##t_##pr() { LoadAs<WidthOf(#w_[0]), AreaOfLetter(#s_[0]), AsT::t_>(); }

KORVEX_LOAD_CELL_FORMS(KORVEX_DEFINE_L_ROW)
KORVEX_TRANSFER_CELL_FORMS(KORVEX_DEFINE_T_ROW)
KORVEX_LT_X_FORMS(KORVEX_DEFINE_X_ROW)
KORVEX_LT_WIDTHS(KORVEX_DEFINE_LT_MR_AR, _)
KORVEX_LOAD_AS(KORVEX_DEFINE_AS)

void LK_pr() {
    PushAccu<4>();
    SetAccu1<4>(CellU32(1));
    Cpu.IP += 2;
}
void LKOpr() {
    PushAccu<8>();
    Cpu.Accu1 = TwoCells();
    Cpu.IP += 3;
}
void LK_A1_pr() {
    SetAccu1<4>(CellU32(1));
    Cpu.IP += 2;
}
void LKOA1_pr() {
    Cpu.Accu1 = TwoCells();
    Cpu.IP += 3;
}
void LK_A2_pr() {
    Cpu.Accu2 = (Cpu.Accu2 & 0xFFFFFFFF00000000ull) | CellU32(1);
    Cpu.IP += 2;
}
void LKOA2_pr() {
    Cpu.Accu2 = TwoCells();
    Cpu.IP += 3;
}
void LDBNOpr() { LoadNumber(DbNumberOf(Cpu.DBReg)); }
void LDBLGpr() { LoadNumber(DbLengthOf(Cpu.DBReg)); }
void LDINOpr() { LoadNumber(DbNumberOf(Cpu.DIReg)); }
void LDILGpr() { LoadNumber(DbLengthOf(Cpu.DIReg)); }
void LK_und_IDBNr() {
    SetAccu1<4>((DbNumberOf(Cpu.DIReg) << 16) | CellU32(1));
    Cpu.IP += 2;
}
// L STW loads the status word like any word; T STW writes bits 0..8 of ACCU1 into it.
void LSTWOpr() { LoadNumber(StatusWord()); }
void TSTWOpr() {
    SetStatusWord(static_cast<uint16_t>(Cpu.Accu1));
    Cpu.IP += 1;
}

// ---- name table ---------------------------------------------------------------------

namespace {

#define KORVEX_ENTRY_L_CELL(w_, f_) {"L" #w_ #f_ "pr", &L##w_##f_##pr, 2, TProcRole::Plain},
#define KORVEX_ENTRY_T_CELL(w_, f_) {"T" #w_ #f_ "pr", &T##w_##f_##pr, 2, TProcRole::Plain},
#define KORVEX_ENTRY_LT_X(w_, f_) \
    {"L" #w_ #f_ "xpr", &L##w_##f_##xpr, 1, TProcRole::Plain}, \
    {"T" #w_ #f_ "xpr", &T##w_##f_##xpr, 1, TProcRole::Plain},
// The eight-byte register-indirect forms have no name in the dump.
#define KORVEX_ENTRY_LT_MR_AR(w_, f_) \
    {"L" #w_ "_mr", &L##w_##_mr, 3, TProcRole::Plain}, \
    {"T" #w_ "_mr", &T##w_##_mr, 3, TProcRole::Plain}, \
    {#w_[0] == 'O' ? nullptr : "L" #w_ "_ar", &L##w_##_ar, 1, TProcRole::Plain}, \
    {#w_[0] == 'O' ? nullptr : "T" #w_ "_ar", &T##w_##_ar, 1, TProcRole::Plain},
#define KORVEX_ENTRY_L_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_ENTRY_L_CELL, f_)
#define KORVEX_ENTRY_T_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_ENTRY_T_CELL, f_)
#define KORVEX_ENTRY_X_ROW(f_) KORVEX_LT_WIDTHS(KORVEX_ENTRY_LT_X, f_)
#define KORVEX_ENTRY_AS(w_, s_, t_) {"L" #w_ #s_ "as" #t_ "pr", &L##w_##s_##as##t_##pr, 2, TProcRole::Plain},
#define KORVEX_ENTRY_MISC(name, cells) {#name, &name, cells, TProcRole::Plain},

const TProcEntry kLoadProcs[] = {
    KORVEX_LOAD_CELL_FORMS(KORVEX_ENTRY_L_ROW)
    KORVEX_TRANSFER_CELL_FORMS(KORVEX_ENTRY_T_ROW)
    KORVEX_LT_X_FORMS(KORVEX_ENTRY_X_ROW)
    KORVEX_LT_WIDTHS(KORVEX_ENTRY_LT_MR_AR, _)
    KORVEX_LOAD_AS(KORVEX_ENTRY_AS)
    KORVEX_LOAD_MISC(KORVEX_ENTRY_MISC)
};

}  // namespace

std::span<const TProcEntry> korvex::cpu::LoadProcTable() { return kLoadProcs; }
