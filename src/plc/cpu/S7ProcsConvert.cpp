// Conversion, rounding, negation and absolute-value procedures.

#include "plc/cpu/S7ProcsConvert.h"

#include <cmath>
#include <limits>

#include "plc/cpu/S7AccuOps.h"
#include "plc/cpu/S7CpuU.h"

using namespace korvex::cpu;

namespace {

// ---- BCD ----------------------------------------------------------------------------

// `digits` BCD digits of v, units first; false (reported) on a digit above 9. The report
// is made on the statement's own cell, so that a skipped error goes on behind it.
bool BcdValue(uint32_t v, int digits, int32_t helpContext, int32_t& value) {
    int32_t r = 0, place = 1;
    for (int i = 0; i < digits; ++i, place *= 10) {
        const uint32_t digit = (v >> (4 * i)) & 0xF;
        if (digit > 9) {
            ReportRuntimeError("BCD Wandlungsfehler", helpContext, false);
            return false;
        }
        r += static_cast<int32_t>(digit) * place;
    }
    value = r;
    return true;
}

uint32_t ToBcd(uint32_t v, int digits) {
    uint32_t r = 0;
    for (int i = 0; i < digits; ++i, v /= 10) r |= (v % 10) << (4 * i);
    return r;
}

// ITB and DTB: out of range sets OV and OS and leaves ACCU1.
template <class T, int Digits, int32_t Max>
void IntToBcd() {
    const T v = AccuAs<T>(Cpu.Accu1);
    const bool outside = v > Max || v < -Max;
    SetOverflow(outside);
    if (!outside) {
        constexpr uint32_t kSignShift = Digits * 4;
        const uint32_t bcd = v < 0 ? ToBcd(static_cast<uint32_t>(-v), Digits) | (0xFu << kSignShift)
                                   : ToBcd(static_cast<uint32_t>(v), Digits);
        SetAccuAs<T>(Cpu.Accu1, static_cast<T>(bcd));
    }
    Cpu.IP += 1;
}

// ---- REAL to DINT -------------------------------------------------------------------

enum class Rnd { Nearest, Plus, Minus, Trunc };

// The value rounded (RND+ towards plus, RND- towards minus infinity) as a 64-bit integer,
// low 32 bits into ACCU1; a NaN or a value outside the 64-bit range leaves ACCU1. One
// outside the DINT range sets OV and OS.
template <class T, Rnd R>
void RoundToDint() {
    const long double v = AccuAs<T>(Cpu.Accu1);
    long double r;
    if constexpr (R == Rnd::Plus) r = std::ceil(v);
    else if constexpr (R == Rnd::Minus) r = std::floor(v);
    else if constexpr (R == Rnd::Trunc) r = std::trunc(v);
    else r = std::nearbyint(v);
    constexpr long double kTwo63 = 9223372036854775808.0L;
    if (!std::isnan(r) && r >= -kTwo63 && r < kTwo63)
        SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(r))));
    SetOverflow(!(r >= -2147483648.0L && r <= 2147483647.0L));
    Cpu.IP += 1;
}

// ---- complements and absolute values ------------------------------------------------

// NEGI and NEGD: the smallest value stays as it is, with OV and OS.
template <class T>
void Negate() {
    using U = std::make_unsigned_t<T>;
    const T v = AccuAs<T>(Cpu.Accu1);
    const T r = static_cast<T>(U{0} - static_cast<U>(v));
    SetAccuAs<T>(Cpu.Accu1, r);
    SetCcOfSign(r);
    SetOverflow(v == std::numeric_limits<T>::min());
    Cpu.IP += 1;
}

// ABS of the integer types: INT and SINT wrap, DINT is the host's overflow.
template <class T>
void IntAbs() {
    const T v = AccuAs<T>(Cpu.Accu1);
    if constexpr (sizeof(T) == 4) {
        if (v == std::numeric_limits<T>::min()) RaiseIntOverflow();
    }
    SetAccuAs<T>(Cpu.Accu1, v < 0 ? static_cast<T>(0u - static_cast<std::make_unsigned_t<T>>(v)) : v);
    Cpu.IP += 1;
}

// NEGR, NEGLR, ABS: only the sign bit of the REAL or LREAL.
template <unsigned SignBit, bool Clear>
void SignBitOp() {
    const uint64_t m = uint64_t{1} << SignBit;
    Cpu.Accu1 = Clear ? Cpu.Accu1 & ~m : Cpu.Accu1 ^ m;
    Cpu.IP += 1;
}

}  // namespace

void BTI__pr() {
    const uint16_t w = LoWord(Cpu.Accu1);
    int32_t v;
    if (!BcdValue(w, 3, 15090, v)) return;
    SetLoWord(Cpu.Accu1, static_cast<uint16_t>((w & 0x8000) ? -v : v));
    Cpu.IP += 1;
}

void BTD__pr() {
    const uint32_t d = LoDWord(Cpu.Accu1);
    int32_t v;
    if (!BcdValue(d, 7, 15080, v)) return;
    SetLoDWord(Cpu.Accu1, static_cast<uint32_t>((d & 0x80000000u) ? -v : v));
    Cpu.IP += 1;
}

void ITB__pr() { IntToBcd<int16_t, 3, 999>(); }
void DTB__pr() { IntToBcd<int32_t, 7, 9999999>(); }

void ITD__pr() {
    IntToDInt(Cpu.Accu1);
    Cpu.IP += 1;
}

void DTR__pr() {
    DIntToReal(Cpu.Accu1);
    Cpu.IP += 1;
}

void DTLR_pr() {
    SetAccuAs<double>(Cpu.Accu1, static_cast<double>(AccuAs<int32_t>(Cpu.Accu1)));
    Cpu.IP += 1;
}

void iTR__pr() {
    SetAccuAs<float>(Cpu.Accu1, static_cast<float>(AccuAs<int16_t>(Cpu.Accu1)));
    Cpu.IP += 1;
}

void iTLR_pr() {
    SetAccuAs<double>(Cpu.Accu1, static_cast<double>(AccuAs<int16_t>(Cpu.Accu1)));
    Cpu.IP += 1;
}

void INVIpr() {
    SetLoWord(Cpu.Accu1, static_cast<uint16_t>(~LoWord(Cpu.Accu1)));
    Cpu.IP += 1;
}

void INVDpr() {
    SetLoDWord(Cpu.Accu1, ~LoDWord(Cpu.Accu1));
    Cpu.IP += 1;
}

void NEGIpr() { Negate<int16_t>(); }
void NEGDpr() { Negate<int32_t>(); }
void NEGRpr() { SignBitOp<31, false>(); }
void NEGLRpr() { SignBitOp<63, false>(); }
void ABS_SINT_pr() { IntAbs<int8_t>(); }
void ABS_INT_pr() { IntAbs<int16_t>(); }
void ABS_DINT_pr() { IntAbs<int32_t>(); }
void ABS_REAL_pr() { SignBitOp<31, true>(); }
void ABS_LREAL_pr() { SignBitOp<63, true>(); }

#define KORVEX_DEFINE_ROUND(name, type, mode) \
    void name() { RoundToDint<type, Rnd::mode>(); }
KORVEX_ROUND_PROCS(KORVEX_DEFINE_ROUND)

namespace {
#define KORVEX_ROUND_ENTRY(name, type, mode) {#name, &name, 1, TProcRole::Plain},
#define KORVEX_CONVERT_ENTRY(name) {#name, &name, 1, TProcRole::Plain},
const TProcEntry kConvertProcs[] = {
    KORVEX_ROUND_PROCS(KORVEX_ROUND_ENTRY)
    KORVEX_CONVERT_PROCS(KORVEX_CONVERT_ENTRY)
};
}  // namespace

std::span<const TProcEntry> korvex::cpu::ConvertProcTable() { return kConvertProcs; }
