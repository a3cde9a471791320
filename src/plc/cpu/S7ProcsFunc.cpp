// FUNC n and Inline_pr.

#include "plc/cpu/S7ProcsFunc.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>

#include "core/ErrorNumbers.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7AccuOps.h"
#include "plc/cpu/S7BreakU.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/S7ProcSupport.h"
#include "plc/cpu/S7ProcsCall.h"
#include "plc/cpu/S7ProcsTimer.h"
#include "plc/cpu/S7SysFuncHost.h"
#include "plc/types/TimeScan.h"

using namespace korvex::cpu;

namespace {

// A double, so that dividing milliseconds by it keeps the fraction of the day.
constexpr double kMsPerDay = 86400000.0;
// Days from 30 December 1899 (date-time values) to 1 January 1990.
constexpr int32_t kDelphiTo1990 = 32874;

// ---- dates ------------------------------------------------------------------------

uint32_t ToBcd2(uint32_t v) { return ((v / 10) % 10) << 4 | (v % 10); }
// Decodes without checking: 16#1A would give 20. Input from a program must pass IsBcd2 first.
uint32_t FromBcd2(uint32_t b) { return ((b >> 4) & 0xF) * 10 + (b & 0xF); }
bool IsBcd2(uint32_t b) { return (b & 0xF) <= 9 && ((b >> 4) & 0xF) <= 9; }

// The two digits cover 1990 to 2089: 90 gives 1990 and 89 gives 2089.
int32_t FullYear(uint32_t yy) { return yy < 90 ? 2000 + static_cast<int32_t>(yy) : 1900 + static_cast<int32_t>(yy); }

// An impossible date in a BCD value: the host's date encoding fails, reported as 808.
[[noreturn]] void InvalidDate() { throw EHostFault("Ungültiges Datum"); }

// A date-time value (days since 1899-12-30) as the two accumulator halves of a
// DATE_AND_TIME; the milliseconds of the day round half to even.
void DateTimeToAccus(double dt, uint32_t& hi, uint32_t& lo) {
    // floor, not a cut towards zero, keeps the time of day from going negative for values before
    // the starting day.
    double days = std::floor(dt);
    double msOfDay = std::nearbyint((dt - days) * kMsPerDay);
    // Rounding can reach a full day: 10.9999999999 gives 86400000 ms, which must become day 11 at
    // 0 ms, as an hour of 24 is no valid time.
    if (msOfDay >= kMsPerDay) {
        msOfDay -= kMsPerDay;
        days += 1;
    }
    int32_t y;
    uint32_t m, d;
    Days1990ToDate(static_cast<int32_t>(days) - kDelphiTo1990, y, m, d);
    const auto ms = static_cast<uint32_t>(msOfDay);
    const uint32_t h = ms / 3600000, mi = ms / 60000 % 60, s = ms / 1000 % 60, milli = ms % 1000;
    // hi holds year, month, day and hour, lo holds minute, second and three digits of
    // milliseconds; the last four bits stay 0. 5 March 2024, 14:07:09.123 becomes 16#24030514 and
    // 16#07091230. The century is lost, and FullYear restores it on the way back.
    hi = ToBcd2(static_cast<uint32_t>(y % 100)) << 24 | ToBcd2(m) << 16 | ToBcd2(d) << 8 | ToBcd2(h);
    lo = ToBcd2(mi) << 24 | ToBcd2(s) << 16 | ToBcd2(milli / 10) << 8 | (milli % 10) << 4;
}

// The milliseconds of the day of the second half (minute .. milliseconds) and a BCD hour.
uint32_t MsOfDay(uint32_t hourBcd, uint32_t lo) {
    // The digits are checked before they are decoded. The lowest four bits of lo are ignored. Hour
    // 16#14 with 16#07091230 gives 50829123 ms.
    const uint32_t bytes[] = {hourBcd & 0xFF, lo >> 24, (lo >> 16) & 0xFF, (lo >> 8) & 0xFF};
    for (uint32_t b : bytes)
        if (!IsBcd2(b)) InvalidDate();
    const uint32_t lastDigit = (lo >> 4) & 0xF;
    if (lastDigit > 9) InvalidDate();
    const uint32_t h = FromBcd2(bytes[0]), mi = FromBcd2(bytes[1]), s = FromBcd2(bytes[2]);
    // Needed besides the digit check: an hour of 16#24 has valid digits but is no time of day.
    if (h > 23 || mi > 59 || s > 59) InvalidDate();
    return h * 3600000 + mi * 60000 + s * 1000 + FromBcd2(bytes[3]) * 10 + lastDigit;
}

// The reverse of DateTimeToAccus. Each of the date's bytes must be BCD, then DateToDays1990
// refuses days such as 30 February; either failure ends in InvalidDate.
double AccusToDateTime(uint32_t hi, uint32_t lo) {
    for (uint32_t b : {hi >> 24, (hi >> 16) & 0xFF, (hi >> 8) & 0xFF})
        if (!IsBcd2(b)) InvalidDate();
    int32_t days;
    if (!DateToDays1990(FullYear(FromBcd2(hi >> 24)), FromBcd2((hi >> 16) & 0xFF), FromBcd2((hi >> 8) & 0xFF), days))
        InvalidDate();
    return days + kDelphiTo1990 + MsOfDay(hi & 0xFF, lo) / kMsPerDay;
}

// The clock is stored just as a base; the virtual time is added at each reading. FUNC 6 sets the
// clock by moving that base.
double CpuClockNow() { return SysFuncHost().ClockBase() + double(CpuHost().VirtualTimeMs64()) / kMsPerDay; }

// ---- random numbers ---------------------------------------------------------------

std::mt19937& Rng() {
    // One generator shared by all the random functions and seeded at the first draw.
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

// Gives 0 .. m - 1. Limits of 1 and below, negative ones included, give 0, since the distribution
// needs an upper bound not below the lower one.
int32_t RandBelow(int32_t m) {
    if (m <= 1) return 0;
    return std::uniform_int_distribution<int32_t>(0, m - 1)(Rng());
}

float RandReal(float lo, float hi) {
    // Written as a negation so that NaN in either bound also ends here, as does an empty range.
    if (!(hi > lo)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(Rng());
}

// ---- parameter area of the running system function block ---------------------------

// The running block's parameter area: byte n at Top - n, for n below Size.
struct TParamArea {
    // The defaults stand for "no area"; TParams::Ok refuses them for the null Top.
    uint8_t* Top = nullptr;
    int64_t Size = 0;
};

// The parameters lie between the caller's local data and the running block's own 8-byte frame
// header. The header's link is the offset of the caller's frame in the local stack, and that frame
// holds its size at + 5. Example: link 1000, caller size 100, own frame at 870 give f = 30, so Top
// is at offset 900 and Size is 22, down to offset 879.
TParamArea RunningParamArea() {
    TParamArea pa;
    const uint8_t* lp = Cpu.LP;
    // Without these bounds the header could be read outside the local stack; the default area is
    // returned then.
    if (!lp || lp < S7LocalStack || lp + 8 >= S7LocalStack + kLocalStackSize) return pa;
    const uint32_t link = HostDWord(lp + 1);
    if (link >= kLocalStackSize - 8) return pa;  // a block the loop started has none
    const int64_t callerSize = HostDWord(S7LocalStack + link + 5);
    const int64_t f = static_cast<int64_t>(link) - callerSize - (lp - S7LocalStack);
    // Less than 8 bytes would not even hold the frame header, so the frame can't be one with
    // parameters.
    if (f < 8 || link - callerSize >= kLocalStackSize) return pa;
    pa.Top = Cpu.LP + f;
    pa.Size = f - 8;
    return pa;
}

// Ends the system function's block as BE does and reports the error in the caller: the
// position is put on the call's last cell, so that a skipped error goes on behind it.
void EndAndReport(const std::string& text, int32_t helpContext) {
    // Afterwards the system function must return false: the position belongs to the caller by
    // then, and FUNCpr would otherwise move it one cell further.
    BE_pr();
    if (Cpu.IP > 0) --Cpu.IP;
    ReportRuntimeError(text, helpContext, false);
}

// Typed access to the parameter area, found at construction and so before EndAndReport ends the
// block. The accessors check no bounds; NeedParams has to succeed first.
class TParams {
public:
    TParams() : FArea(RunningParamArea()) {}
    bool Ok(int64_t bytes) const { return FArea.Top && FArea.Size >= bytes; }
    // Byte k of the parameter area (PLC order).
    uint8_t Byte(int64_t k) const { return *(FArea.Top - k); }
    void SetByte(int64_t k, uint8_t v) const { *(FArea.Top - k) = v; }
    // PLC values have their high byte at the lower PLC address, and PLC addresses run downwards in
    // the host. The lowest host address of a value is therefore that of its last byte: word 2 is
    // read from Top - 3.
    uint16_t Word(int64_t k) const { return HostWord(FArea.Top - k - 1); }
    void SetWord(int64_t k, uint16_t v) const { SetHostWord(FArea.Top - k - 1, v); }
    uint32_t DWord(int64_t k) const { return HostDWord(FArea.Top - k - 3); }
    void SetDWord(int64_t k, uint32_t v) const { SetHostDWord(FArea.Top - k - 3, v); }

private:
    TParamArea FArea;
};

// A system function whose block has no parameter area of the size it needs.
bool NeedParams(const TParams& p, int64_t bytes, int sfc) {
    // On failure the block has already been ended and reported, so the caller just returns false.
    if (p.Ok(bytes)) return true;
    EndAndReport(ErrorNumberText(808) + ": SFC " + std::to_string(sfc) + " ohne Parameterbereich von " +
                     std::to_string(bytes) + " Byte",
                 808);
    return false;
}

// ---- ANY pointers -----------------------------------------------------------------

struct TAny {
    // The decoded fields of an ANY. The bit number of its address is not kept.
    uint8_t Type = 0;
    uint16_t Rep = 0;
    uint16_t DbNr = 0;
    uint8_t Area = 0;
    uint32_t ByteAdr = 0;
};

// Byte 0 of the ANY is not looked at. Type is byte 1, the repetition word 2, the DB number word 4
// and the pointer double word 6. The pointer has the area code in its top byte and a bit address
// below: 16#84000050 gives area 16#84 and byte 80 / 8 = 10.
TAny ReadAny(const TParams& p, int64_t at) {
    TAny a;
    a.Type = p.Byte(at + 1);
    a.Rep = p.Word(at + 2);
    a.DbNr = p.Word(at + 4);
    const uint32_t v = p.DWord(at + 6);
    a.Area = static_cast<uint8_t>(v >> 24);
    a.ByteAdr = (v & 0xFFFFFF) >> 3;
    return a;
}

// Size in bytes of the ANY's block; -1 for a refused type.
int64_t AnySize(const TAny& a) {
    // For type 1 the repetition counts bits and a remainder is dropped: 12 would give 1 byte. SFC
    // 20 therefore refuses such counts itself, and SFC 21 refuses the type. Type 4 with repetition
    // 5 gives 10 bytes.
    switch (a.Type) {
    case 1: return a.Rep / 8;
    case 2: case 3: return a.Rep;
    case 4: case 5: case 9: case 12: return 2 * int64_t{a.Rep};
    case 6: case 7: case 8: case 10: case 11: return 4 * int64_t{a.Rep};
    case 14: return 8 * int64_t{a.Rep};
    default: return -1;
    }
}

// An area resolved from an ANY: byte 0 at Top, Len bytes.
struct TRegion {
    // Byte n is at Top - n, as in the parameter area.
    uint8_t* Top = nullptr;
    int64_t Len = 0;
};

// The refusals are kept apart because Resolve reports each with its own text and help number.
enum class TResolve { Ok, LocalRefused, Unknown, NoDb };

// Reports nothing itself; r counts just when the result is Ok.
TResolve ResolveArea(const TAny& a, TRegion& r) {
    switch (a.Area) {
    case kAreaE: r = {Cpu.AreaE.top, Cpu.AreaE.len}; break;
    case kAreaA: r = {Cpu.AreaA.top, Cpu.AreaA.len}; break;
    case kAreaM: r = {Cpu.AreaM.top, Cpu.AreaM.len}; break;
    case kAreaDB: {
        if (a.DbNr == 0 || a.DbNr > 8191) return TResolve::NoDb;
        int32_t err = 0;
        RDBRec* rec = S7Mem().GiveDbStart(NrSym(a.DbNr), err);
        // A block that has no start address yet is requested from the host, and then the lookup is
        // repeated, since the first record may be missing or stale.
        if (rec && !rec->S7Start.load(std::memory_order_acquire) && CpuHost().GiveDBlock(a.DbNr))
            rec = S7Mem().GiveDbStart(NrSym(a.DbNr), err);
        // The acquire load keeps the length below from being read ahead of the start address.
        uint8_t* top = rec ? rec->S7Start.load(std::memory_order_acquire) : nullptr;
        if (!top) return TResolve::NoDb;
        r = {top, rec->len.load(std::memory_order_acquire)};
        break;
    }
    case kAreaDI:
        // DILow is the address of the last byte, so the length includes it: hence the + 1.
        r = {Cpu.DIReg, Cpu.DIReg && Cpu.DILow ? Cpu.DIReg - Cpu.DILow + 1 : 0};
        break;
    case kAreaL: return TResolve::LocalRefused;
    case kAreaV: {
        // LP belongs to the system function's own frame, so its link leads to the block that
        // called it. Without a caller's frame there are no such data.
        const uint32_t link = Cpu.LP ? HostDWord(Cpu.LP + 1) : kTopFrameLink;
        if (link >= kLocalStackSize - 8) return TResolve::Unknown;
        // The caller's local data: its size stands in its frame header.
        r = {S7LocalStack + link, HostDWord(S7LocalStack + link + 5)};
        // Byte 0 lies at offset link, so at most link + 1 bytes fit above the bottom of the local
        // stack.
        if (r.Len > link) r.Len = link + 1;
        break;
    }
    default: return TResolve::Unknown;
    }
    // An area without memory resolves as empty instead of failing here; Fits then refuses it.
    if (!r.Top) r.Len = 0;
    return TResolve::Ok;
}

// The sum is formed in 64 bits and cannot wrap. In an area of 100 bytes, 4 bytes from byte 96 fit
// and 5 do not.
bool Fits(const TRegion& r, uint32_t byteAdr, int64_t bytes) { return r.Top && byteAdr + bytes <= r.Len; }

// The lowest host address of `bytes` bytes from byte address a (bytes a .. a + bytes - 1).
uint8_t* LowestOf(const TRegion& r, uint32_t a, int64_t bytes) { return r.Top - a - bytes + 1; }

// Just for the error texts; local data need no name, as ResolveArea has refused them before.
std::string AreaName(uint8_t code) {
    switch (code) {
    case kAreaE: return "E";
    case kAreaA: return "A";
    case kAreaM: return "M";
    case kAreaDI: return "DI";
    case kAreaV: return "V";
    default: return "DB";
    }
}

// The error of a block that does not fit its area; false when reported.
bool CheckFits(const TAny& a, const TRegion& r, int64_t bytes, bool write) {
    if (Fits(r, a.ByteAdr, bytes)) return true;
    // A data block is reported under 807 for reading and writing alike; the other areas use 807
    // for writing and 808 for reading.
    if (a.Area == kAreaDB)
        EndAndReport("DB " + std::to_string(a.DbNr) + " ist nicht gross genug", 807);
    else
        EndAndReport(ErrorNumberText(write ? 807 : 808) + ": " + AreaName(a.Area) + " " + std::to_string(a.ByteAdr) +
                         " + " + std::to_string(bytes),
                     write ? 807 : 808);
    return false;
}

// Texts and help numbers of one ANY parameter, in the order text, text, help, help, which the
// braced lists in Sfc20 and Sfc21 must follow.
struct TSfcTexts {
    const char* LocalRefused;
    const char* Unknown;
    int32_t LocalHelp;
    int32_t UnknownHelp;
};

// False means that the block has been ended and the error reported, so the caller must return at
// once.
bool Resolve(const TAny& a, TRegion& r, const TSfcTexts& t) {
    switch (ResolveArea(a, r)) {
    case TResolve::Ok: return true;
    case TResolve::LocalRefused: EndAndReport(t.LocalRefused, t.LocalHelp); return false;
    case TResolve::Unknown: EndAndReport(t.Unknown, t.UnknownHelp); return false;
    case TResolve::NoDb: EndAndReport("DB " + std::to_string(a.DbNr) + " nicht vorhanden", 806); return false;
    }
    return false;
}

// ---- system functions -------------------------------------------------------------

// SFC 20, block move: source ANY at 0, return value at 10, destination ANY at 12.
bool Sfc20() {
    // The 22 bytes are two ANYs of 10 bytes and the return word between them.
    const TParams p;
    if (!NeedParams(p, 22, 20)) return false;
    const TAny src = ReadAny(p, 0), dst = ReadAny(p, 12);
    const int64_t srcSize = AnySize(src);
    if (srcSize < 0) {
        EndAndReport("#110617_0647\r\nDieser Datentyp ist für SRCBLK bei SFC20 nicht erlaubt", 10220);
        return false;
    }
    // The copy works on whole bytes, so a bit count such as 12 can't be moved.
    if (src.Type == 1 && src.Rep % 8 != 0) {
        EndAndReport("BOOL-Anzahl in SRCBLK von SFC 20 nur durch 8 teilbar erlaubt", 18720);
        return false;
    }
    const int64_t dstSize = AnySize(dst);
    if (dstSize < 0) {
        EndAndReport("#110617_0650\r\nDieser Datentyp ist für DSTBLK bei SFC20 nicht erlaubt", 18720);
        return false;
    }
    if (dst.Type == 1 && dst.Rep % 8 != 0) {
        EndAndReport("BOOL-Anzahl in DSTBLK von SFC 20 nur durch 8 teilbar erlaubt.", 18720);
        return false;
    }
    // The shorter block decides: 10 source bytes into a destination of 6 move 6, and the sizes
    // checked below are those 6.
    const int64_t moved = std::min(srcSize, dstSize);
    TRegion s, d;
    if (!Resolve(src, s,
                 {"#110617_0656\r\nSFC20, Parameter 1: Kennung $86 für Lokaldaten nicht erlaubt",
                  "#110617_0657\r\nUnbekannter Datenbereich für SRCBLK bei SFC20", 18720, 18720}))
        return false;
    if (!Resolve(dst, d,
                 {"#110617_0701\r\nSFC20, Parameter 3: Kennung $86 für Lokaldaten nicht erlaubt",
                  "#110617_0700\r\nUnbekannter Datenbereich für DSTBLK bei SFC20", 18720, 18720}))
        return false;
    // Both blocks are checked before anything moves.
    if (!CheckFits(src, s, moved, false) || !CheckFits(dst, d, moved, true)) return false;
    // Both blocks run downwards in the host, so a copy between their lowest addresses keeps the
    // byte order. memmove is needed because source and destination may overlap.
    if (moved > 0) std::memmove(LowestOf(d, dst.ByteAdr, moved), LowestOf(s, src.ByteAdr, moved), moved);
    p.SetWord(10, 0);
    Cpu.BR = 1;
    return true;
}

// SFC 21, fill: value ANY at 0, return value at 10, block ANY at 12.
bool Sfc21() {
    const TParams p;
    if (!NeedParams(p, 22, 21)) return false;
    const TAny val = ReadAny(p, 0), blk = ReadAny(p, 12);
    // Both ANYs pass the same checks; the name goes into the text.
    for (const auto& [any, name] : {std::pair{&val, "BVAL"}, std::pair{&blk, "BLK"}}) {
        if (any->Type == 1) {
            EndAndReport(std::string("BOOL in ") + name + " von SFC 21 nicht erlaubt.", 0);
            return false;
        }
        if (AnySize(*any) < 0) {
            char text[96];
            std::snprintf(text, sizeof text, "Dieser Datentyp (x%x) ist für %s bei SFC21 nicht erlaubt.", any->Type, name);
            EndAndReport(text, 0);
            return false;
        }
    }
    const int64_t pv = AnySize(val), b = AnySize(blk);
    TRegion v, r;
    if (!Resolve(val, v,
                 {"#110714_1055\r\nSFC21, Parameter 1: Kennung $86 für Lokaldaten nicht erlaubt",
                  "#110714_1057\r\nUnbekannter Datenbereich für BVAL bei SFC21", 18720, 0}))
        return false;
    if (!Resolve(blk, r,
                 {"#110714_1059\r\nSFC21, Parameter 3: Kennung $86 für Lokaldaten nicht erlaubt",
                  "#110714_1102\r\nUnbekannter Datenbereich für BLK bei SFC21", 18720, 0}))
        return false;
    if (!CheckFits(val, v, pv, false) || !CheckFits(blk, r, b, true)) return false;
    // An empty value fills nothing (it would divide by zero).
    if (pv > 0) {
        // The value is copied out first, because it may lie inside the block being filled and
        // would change while it is being written.
        std::string value(static_cast<size_t>(pv), '\0');
        for (int64_t j = 0; j < pv; ++j) value[j] = static_cast<char>(*(v.Top - val.ByteAdr - j));
        // The value is repeated from byte 0 and cut at the end of the block: 3 bytes into 8 give
        // the pattern 0 1 2 0 1 2 0 1.
        for (int64_t k = 0; k < b; ++k) *(r.Top - blk.ByteAdr - k) = static_cast<uint8_t>(value[k % pv]);
    }
    p.SetWord(10, 0);
    Cpu.BR = 1;
    return true;
}

// SFC 22, create data block: lowest, highest number, length, return value, created number.
bool Sfc22() {
    const TParams p;
    if (!NeedParams(p, 10, 22)) return false;
    const uint16_t lo = p.Word(0), hi = p.Word(2), len = p.Word(4);
    // Cleared first, so that each refusal below leaves 0 as the created number.
    p.SetWord(8, 0);
    // Bad parameters are answered in the return value, not as a runtime error. The block goes on,
    // hence true.
    if (lo == 0 || lo > hi) {
        p.SetWord(6, 0x80A1);
        return true;
    }
    if (len == 0 || len % 2 != 0) {
        p.SetWord(6, 0x80A2);
        return true;
    }
    TSysFuncHost& host = SysFuncHost();
    // Takes the lowest number not in the host's list and stops at 8191 even if the upper limit is
    // greater. With 100 to 110 asked for and 100 and 101 taken, block 102 is created.
    for (uint32_t nr = lo; nr <= hi && nr <= 8191; ++nr) {
        if (host.DbListHolds(static_cast<uint16_t>(nr))) continue;
        host.CreateDB(static_cast<uint16_t>(nr), len);
        p.SetWord(8, static_cast<uint16_t>(nr));
        p.SetWord(6, 0);
        return true;
    }
    p.SetWord(6, 0x80B1);
    return true;
}

// A block counts as in use when the DB or DI register points to it or a frame holds it for a later
// return; deleting it would leave those pointers without their block.
bool DbInUse(const uint8_t* top) {
    return top == Cpu.DBReg || top == Cpu.DIReg || FrameHoldsDB(top);
}

// SFC 23, delete data block: number, return value.
bool Sfc23() {
    const TParams p;
    if (!NeedParams(p, 4, 23)) return false;
    const uint16_t nr = p.Word(0);
    // A block may be known to the host without being in memory. It can be deleted too; 16#80B1 is
    // returned just when neither knows it.
    const bool inMemory = nr > 0 && nr <= 8191 && S7Mem().GiveDBLen(DB_Opt, nr) != -1;
    TSysFuncHost& host = SysFuncHost();
    if (!inMemory && (nr == 0 || nr > 8191 || !host.DbListHolds(nr))) {
        p.SetWord(2, 0x80B1);
        return true;
    }
    if (inMemory) {
        int32_t err = 0;
        const RDBRec* rec = S7Mem().GiveDbStart(NrSym(nr), err);
        // An open block is a runtime error in the caller, not a return value.
        if (rec && DbInUse(rec->S7Start.load(std::memory_order_acquire))) {
            char text[64];
            std::snprintf(text, sizeof text, "#110714_1104\r\nSFC 23: DB %d ist offen!", nr);
            EndAndReport(text, 0);
            return false;
        }
    }
    host.DeleteDB(nr);
    p.SetWord(2, 0);
    return true;
}

// SFC 24, test data block: number, return value, length, write protection.
bool Sfc24() {
    const TParams p;
    if (!NeedParams(p, 7, 24)) return false;
    const uint16_t nr = p.Word(0);
    // The write protection byte is reported as 0 for every block.
    p.SetByte(6, 0);
    // -1 stands for a missing block, for numbers outside 1 .. 8191 too; length 0 and 16#80B1 are
    // then returned.
    const int32_t len = nr > 0 && nr <= 8191 ? S7Mem().GiveDBLen(DB_Opt, nr) : -1;
    if (len == -1) {
        p.SetWord(4, 0);
        p.SetWord(2, 0x80B1);
    } else {
        p.SetWord(4, static_cast<uint16_t>(len));
        p.SetWord(2, 0);
    }
    return true;
}

// SFC 64, time tick: return value (TIME) := the virtual time.
bool Sfc64() {
    // The return value is the one parameter and so lies at offset 0.
    const TParams p;
    if (!NeedParams(p, 4, 64)) return false;
    p.SetDWord(0, static_cast<uint32_t>(CpuHost().VirtualTimeMs()));
    return true;
}

// FUNC 12: left part of the STRING at L 2 by the count at L 258 into the STRING at L 260.
void StringLeft() {
    // Gives the address of local byte n, or reports the access error and gives nullptr.
    auto l = [](int64_t n) -> uint8_t* {
        uint8_t* a = AreaOf<TArea::L>::Addr(n, 1);
        if (!a) AreaAccessError("L", n, true);
        return a;
    };
    // A STRING has its maximum length in byte 0, its current length in byte 1 and the characters
    // after them. The source thus has its length at L 3 and its text from L 4, the result its text
    // from L 262. The count is read from the byte at L 259.
    uint8_t* cur = l(3);
    uint8_t* count = l(259);
    uint8_t* resMax = l(260);
    uint8_t* resCur = l(261);
    if (!cur || !count || !resMax || !resCur) return;
    // Limited by the current length, so a count of 10 on a text of 5 characters copies 5.
    const uint8_t n = std::min(*cur, *count);
    // The last character of both strings is checked before the copy starts, so a result that does
    // not fit is not half written.
    if (n > 0 && (!l(4 + n - 1) || !l(262 + n - 1))) return;
    for (int64_t i = 0; i < n; ++i) *l(262 + i) = *l(4 + i);
    *resCur = n;
    *resMax = 245;
}

// Moves the high words down: 16#24030514 becomes 16#2403. FUNC 6 does this after the clock is set,
// as the date needs the full values.
void ShiftBothAccus() {
    SetLoDWord(Cpu.Accu1, LoDWord(Cpu.Accu1) >> 16);
    SetLoDWord(Cpu.Accu2, LoDWord(Cpu.Accu2) >> 16);
}

// Runs function n with the position on the number cell; false when the function has
// moved the position itself (an error ended its block).
bool RunFunc(int32_t n) {
    // Read once at the start, so the cases can still use the input after writing ACCU1.
    const uint32_t a1 = LoDWord(Cpu.Accu1);
    switch (n) {
    // Days since 1 January 1990 to BCD with day, month and year from the top and an empty byte
    // between month and year... 0 gives 16#01010090.
    case 2: {
        int32_t y;
        uint32_t m, d;
        Days1990ToDate(static_cast<int32_t>(LoWord(Cpu.Accu1)), y, m, d);
        SetLoDWord(Cpu.Accu1, ToBcd2(d) << 24 | ToBcd2(m) << 16 | ToBcd2(static_cast<uint32_t>(y % 100)));
        return true;
    }
    case 3: {
        // Time of day to BCD, in reverse order from the top: hundredths, second, minute, hour.
        // 50829123 ms, which is 14:07:09.123, gives 16#12090714.
        const uint32_t ms = a1;
        SetLoDWord(Cpu.Accu1, ToBcd2(ms / 10 % 100) << 24 | ToBcd2(ms / 1000 % 60) << 16 |
                                  ToBcd2(ms / 60000 % 60) << 8 | ToBcd2(ms / 3600000 % 100));
        return true;
    }
    case 4:
    case 5: {
        // 4 delivers year to hour and 5 minute to milliseconds. Each call reads the clock anew.
        uint32_t hi, lo;
        DateTimeToAccus(CpuClockNow(), hi, lo);
        SetLoDWord(Cpu.Accu1, n == 4 ? hi : lo);
        return true;
    }
    case 6: {
        const double given = AccusToDateTime(a1, LoDWord(Cpu.Accu2));
        // The virtual time already elapsed is taken off, so that CpuClockNow gives exactly the set
        // time at this moment and runs on from there.
        SysFuncHost().SetClockBase(given - double(CpuHost().VirtualTimeMs64()) / kMsPerDay);
        ShiftBothAccus();
        return true;
    }
    case 7: {
        // Year, month and day come in the three upper bytes, another order than FUNC 2 delivers;
        // 16#90010200 gives 1. The lowest byte is ignored.
        for (uint32_t b : {a1 >> 24, (a1 >> 16) & 0xFF, (a1 >> 8) & 0xFF})
            if (!IsBcd2(b)) InvalidDate();
        int32_t days;
        if (!DateToDays1990(FullYear(FromBcd2(a1 >> 24)), FromBcd2((a1 >> 16) & 0xFF), FromBcd2((a1 >> 8) & 0xFF), days))
            InvalidDate();
        SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(days));
        return true;
    }
    case 8:
        // The hour comes from the low byte of ACCU2, the rest from ACCU1.
        SetLoDWord(Cpu.Accu1, MsOfDay(LoByte(Cpu.Accu2), a1));
        return true;
    case 9: {
        // Bits 12 and 13 choose the time base in milliseconds, the three BCD digits below give the
        // count: 16#2125 is 125 * 1000 = 125000 ms.
        static constexpr int32_t kBase[] = {10, 100, 1000, 10000};
        SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(CheckedBcd(a1 & 0xFFF, 3) * kBase[(a1 >> 12) & 3]));
        return true;
    }
    case 10:
        SetLoDWord(Cpu.Accu1, ToS5Time(static_cast<int32_t>(a1) / 10));
        return true;
    case 11: {
        // ACCU3 is a signed number of milliseconds, so a negative one goes back in time. The sum
        // is formed as a date-time value, which carries over midnight and month ends: 23:59:59
        // plus 2000 gives 00:00:01 of the next day.
        const double dt = AccusToDateTime(a1, LoDWord(Cpu.Accu2)) + static_cast<int32_t>(Cpu.Accu3) / kMsPerDay;
        uint32_t hi, lo;
        DateTimeToAccus(dt, hi, lo);
        SetLoDWord(Cpu.Accu1, hi);
        SetLoDWord(Cpu.Accu2, lo);
        return true;
    }
    case 12: StringLeft(); return true;
    // The result is handed through, as a system function that has ended its block has also moved
    // the position.
    case 20: return Sfc20();
    case 21: return Sfc21();
    case 22: return Sfc22();
    case 23: return Sfc23();
    case 24: return Sfc24();
    case 46:
        SysFuncHost().StopPlant();
        ClearBreak();
        return true;
    case 63: SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(CpuHost().VirtualTimeMs())); return true;
    case 64: return Sfc64();
    case 99: return true;
    case 100:
        // The limit is a signed word: 10 gives 0 .. 9, a negative one gives 0.
        SetLoWord(Cpu.Accu1, static_cast<uint16_t>(RandBelow(static_cast<int16_t>(LoWord(Cpu.Accu1)))));
        return true;
    case 101: {
        // Widened before abs, so that -32768 has an absolute value. With m = 3 the draw is 0 .. 6,
        // shifted to -3 .. 3.
        const int32_t m = std::abs(static_cast<int32_t>(static_cast<int16_t>(LoWord(Cpu.Accu1))));
        SetLoWord(Cpu.Accu1, static_cast<uint16_t>(RandBelow(2 * m + 1) - m));
        return true;
    }
    case 102:
    case 104: {
        // 102 draws between 0 and x, on whichever side of 0 x lies; 104 draws between -|x| and
        // |x|. The bounds are sorted here because RandReal returns the lower one when they are
        // reversed.
        const float x = std::bit_cast<float>(a1);
        const float lo = n == 102 ? 0.0f : -std::fabs(x), hi = n == 102 ? x : std::fabs(x);
        const float r = x < 0 && n == 102 ? RandReal(x, 0.0f) : RandReal(lo, hi);
        SetLoDWord(Cpu.Accu1, std::bit_cast<uint32_t>(r));
        return true;
    }
    case 103:
        // The RLO becomes 1 with a chance of 1 in n: 4 gives one in four, and 1 or less gives 1
        // each time. With the first check cleared, the next check combines with this RLO.
        Cpu.RLO = RandBelow(static_cast<int16_t>(LoWord(Cpu.Accu1))) == 0 ? 1 : 0;
        Cpu.FirstCheck = 0;
        return true;
    case 110: SysFuncHost().GotoNamed3DView(static_cast<int32_t>(a1) - 1, 100); return true;
    case 111:
        // The second argument is scaled by 100, so ACCU2 = 1 makes the same call as FUNC 110.
        SysFuncHost().GotoNamed3DView(static_cast<int32_t>(a1) - 1, static_cast<int32_t>(LoDWord(Cpu.Accu2)) * 100);
        return true;
    case 115:
        // The old ACCU1 is saved in ACCU2 before the number replaces it, as a load does.
        Cpu.Accu2 = Cpu.Accu1;
        SetLoDWord(Cpu.Accu1, static_cast<uint32_t>(SysFuncHost().AutomationServerId()));
        return true;
    default: {
        char text[64];
        // No block is ended here; false keeps FUNCpr from stepping past the number cell after the
        // report.
        std::snprintf(text, sizeof text, "Ungültige FUNC Nr: %d\r\n #110603_0845", n);
        ReportRuntimeError(text, 16191, false);
        return false;
    }
    }
}

// ---- inline routines --------------------------------------------------------------

std::mutex& InlineLock() {
    // Lock and table are created at their first use, so a routine can be registered during static
    // initialization, whatever the order of the units.
    static std::mutex m;
    return m;
}
// Callers must hold InlineLock while they use the returned map.
std::map<int32_t, TInlineRoutine>& InlineRoutines() {
    static std::map<int32_t, TInlineRoutine> m;
    return m;
}

}  // namespace

// ---- public helpers ---------------------------------------------------------------

bool korvex::cpu::DateToDays1990(int32_t year, uint32_t month, uint32_t day, int32_t& days) {
    using namespace std::chrono;
    // An impossible date leaves days untouched. 2 January 1990 gives 1, and dates before 1990 give
    // negative numbers.
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    if (!ymd.ok()) return false;
    days = (sys_days{ymd} - sys_days{1990y / January / 1}).count();
    return true;
}

void korvex::cpu::Days1990ToDate(int32_t days, int32_t& year, uint32_t& month, uint32_t& day) {
    using namespace std::chrono;
    // Goes through the calendar, so leap years are covered: 31 gives 1 February 1990, and -1 gives
    // 31 December 1989.
    const year_month_day ymd{sys_days{1990y / January / 1} + std::chrono::days{days}};
    year = static_cast<int>(ymd.year());
    month = static_cast<unsigned>(ymd.month());
    day = static_cast<unsigned>(ymd.day());
}

void korvex::cpu::RegisterInlineRoutine(int32_t nr, TInlineRoutine routine) {
    std::lock_guard<std::mutex> l(InlineLock());
    // A routine registered under a number already in use replaces the earlier one.
    InlineRoutines()[nr] = routine;
}

void korvex::cpu::ClearInlineRoutines() {
    std::lock_guard<std::mutex> l(InlineLock());
    InlineRoutines().clear();
}

// ---- procedures -------------------------------------------------------------------

void FUNCpr() {
    // The position goes to the number cell first, so that errors within RunFunc are reported from
    // there; the second step leaves the statement.
    Cpu.IP += 1;
    const auto n = static_cast<int32_t>(Cell(0).i);
    if (RunFunc(n)) Cpu.IP += 1;
}

// The cells hold no machine code that is run: cell 2 names a routine of the host's
// table. Anything else is the runtime error, and the position goes behind the cells.
void Inline_pr() {
    const auto c = static_cast<int64_t>(Cell(1).i);
    // c counts its own cell too: with c = 3 at position 50 the length cell is 51 and execution
    // goes on at 54. That target must still lie within the code.
    if (c < 1 || Cpu.IP + 1 + c >= kCodeCells) {
        ReportRuntimeErrorNr(808, "Inline-Code mit falscher Länge " + std::to_string(c));
        return;
    }
    TInlineRoutine routine = nullptr;
    // Without a second cell there is no routine number; -1 then just fills the error text.
    const int64_t nr = c >= 2 ? static_cast<int64_t>(Cell(2).i) : -1;
    {
        // The lock covers just the lookup. The routine runs outside it and may register or clear
        // routines without blocking itself.
        std::lock_guard<std::mutex> l(InlineLock());
        auto it = InlineRoutines().find(static_cast<int32_t>(nr));
        if (c >= 2 && it != InlineRoutines().end()) routine = it->second;
    }
    Cpu.IP += 1;
    // A number registered with a null routine is treated like an unknown one.
    if (!routine) {
        ReportRuntimeErrorNr(808, "Inline-Code wird nicht ausgeführt (Routine " + std::to_string(nr) + ")");
        return;
    }
    routine();
    Cpu.IP += static_cast<int32_t>(c);
}

namespace {
#define KORVEX_FUNC_ENTRY(name, cells, role) {#name, &name, cells, TProcRole::role},
// The rows come from the header's list, so names, cell counts and roles are kept there in one
// place.
const TProcEntry kFuncProcs[] = {KORVEX_FUNC_PROCS(KORVEX_FUNC_ENTRY)};
#undef KORVEX_FUNC_ENTRY
}  // namespace

std::span<const TProcEntry> korvex::cpu::FuncProcTable() { return kFuncProcs; }
