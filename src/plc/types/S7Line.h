#pragma once
// Declaration-section order, the STL statement record, block-kind prefixes, block
// attribute texts and the AMS Net ID text.

#include "plc/types/DeklaTyp.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/StlCommand.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

std::string DeklaTypToStr(TDeklaTyp d);
// Keywords are lower case; "in", "out", "in_out" give the FB sections for FB_Opt and
// SFBOpt and the function sections for every other kind.
TDeklaTyp StrToDeklaTyp(std::string_view text, TOpt bauOpt);
// Raises EMakroException "#110711_0654\r\nWrong BauOpt" for kinds without sections.
TDeklaTyp IncDeklaTyp(TDeklaTyp d, TOpt bauOpt);
int32_t OrdVonTyp(TDeklaTyp d, TOpt bauOpt) noexcept;
TDeklaTyp TypVonOrd(int32_t ord, TOpt bauOpt) noexcept;
// Shows "#150104_0521 Unbekannter Typ" and gives "UBT" for kinds that are no block.
std::string BauOptToStr(TOpt bauOpt);

enum TAdrArt : uint8_t { UnAdr, DiAdr, SIAdr, RIAdr, RUAdr, VQAdr, PoAdr };

// The breakpoint of a line; the CPU derives its own.
class TS7BreakPoint {
public:
    virtual ~TS7BreakPoint() = default;
};

// One STL statement. The 10-byte operand value is read through the views below, which
// overlap as in the stored line; the nested ANY line is held apart from the value bytes.
struct TS7Line {
    TCom C = lertok;
    std::string Lbl;  // up to 4 characters
    std::string K;    // line comment
    TSyms Arga;
    TAdrArt AdrArt = DiAdr;
    TParaTyp LinePara;
    int32_t CPULn = 0;
    // The line's status entry in the block's watch array as last compiled (the line's index
    // then); -1 when the line is new or changed since. Not stored.
    int32_t WatchIdx = -1;
    int32_t ErrNo = 0;
    std::unique_ptr<TS7BreakPoint> BreakP;
    TOpt O = O__Opt;
    std::array<uint8_t, 10> Val{};
    std::unique_ptr<TS7Line> AnyZeiger;  // the ANY parameter line when O is AnyOpt

    uint16_t By() const noexcept { return W(0); }
    uint16_t Bi() const noexcept { return W(2); }
    uint16_t P3() const noexcept { return W(4); }
    int32_t offV32() const noexcept { return static_cast<int32_t>(D(6)); }
    uint16_t XBNr() const noexcept { return W(0); }
    uint16_t NV() const noexcept { return W(2); }
    uint16_t DBZNr() const noexcept { return W(4); }
    uint16_t P1() const noexcept { return W(0); }
    uint16_t P2() const noexcept { return W(2); }
    TOpt O3() const noexcept { return static_cast<TOpt>(Val[4]); }
    TOpt O4() const noexcept { return static_cast<TOpt>(Val[5]); }
    uint16_t W1() const noexcept { return W(0); }
    uint16_t W2() const noexcept { return W(2); }
    uint16_t W3() const noexcept { return W(4); }
    uint16_t W4() const noexcept { return W(6); }
    TDatRec ValDat() const noexcept;
    std::string ZielAlt() const;
    int32_t BitPoi() const noexcept { return static_cast<int32_t>(D(0)); }
    int32_t ReserveO3O4() const noexcept { return static_cast<int32_t>(D(4)); }
    double LReal() const noexcept;
    uint64_t Okto() const noexcept;
    uint32_t DWort() const noexcept { return D(0); }
    uint32_t DWort2() const noexcept { return D(4); }
    int32_t Ebene() const noexcept { return static_cast<int32_t>(D(0)); }

    void SetBy(uint16_t v) noexcept { SetW(0, v); }
    void SetBi(uint16_t v) noexcept { SetW(2, v); }
    void SetP3(uint16_t v) noexcept { SetW(4, v); }
    void SetoffV32(int32_t v) noexcept { SetD(6, static_cast<uint32_t>(v)); }
    void SetXBNr(uint16_t v) noexcept { SetW(0, v); }
    void SetNV(uint16_t v) noexcept { SetW(2, v); }
    void SetDBZNr(uint16_t v) noexcept { SetW(4, v); }
    void SetP1(uint16_t v) noexcept { SetW(0, v); }
    void SetP2(uint16_t v) noexcept { SetW(2, v); }
    void SetO3(TOpt v) noexcept { Val[4] = v; }
    void SetO4(TOpt v) noexcept { Val[5] = v; }
    void SetW1(uint16_t v) noexcept { SetW(0, v); }
    void SetW2(uint16_t v) noexcept { SetW(2, v); }
    void SetW3(uint16_t v) noexcept { SetW(4, v); }
    void SetW4(uint16_t v) noexcept { SetW(6, v); }
    void SetValDat(const TDatRec& d) noexcept;
    void SetZielAlt(std::string_view lbl) noexcept;  // cut to 4 characters
    void SetBitPoi(int32_t v) noexcept { SetD(0, static_cast<uint32_t>(v)); }
    void SetReserveO3O4(int32_t v) noexcept { SetD(4, static_cast<uint32_t>(v)); }
    void SetLReal(double v) noexcept;
    void SetOkto(uint64_t v) noexcept;
    void SetDWort(uint32_t v) noexcept { SetD(0, v); }
    void SetDWort2(uint32_t v) noexcept { SetD(4, v); }
    void SetEbene(int32_t v) noexcept { SetD(0, static_cast<uint32_t>(v)); }

private:
    uint16_t W(std::size_t at) const noexcept { return static_cast<uint16_t>(Val[at] | (Val[at + 1] << 8)); }
    uint32_t D(std::size_t at) const noexcept {
        return static_cast<uint32_t>(Val[at]) | (static_cast<uint32_t>(Val[at + 1]) << 8) |
               (static_cast<uint32_t>(Val[at + 2]) << 16) | (static_cast<uint32_t>(Val[at + 3]) << 24);
    }
    void SetW(std::size_t at, uint16_t v) noexcept {
        Val[at] = static_cast<uint8_t>(v);
        Val[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void SetD(std::size_t at, uint32_t v) noexcept {
        for (std::size_t i = 0; i < 4; ++i) Val[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

TS7Line* NewS7Line();
// Releases the line with its breakpoint and nested ANY lines; never raises.
void DisposeS7Line(TS7Line* line) noexcept;

std::string AttributeToQuelle(std::string_view attributes);
std::string GetAttributeValue(std::string_view attributes, std::string_view key);
void SetAttributeValue(std::string& attributes, std::string_view key, std::string_view value);

std::array<uint8_t, 6> StrToAmsNetId(std::string_view text) noexcept;
inline bool ByteIsZero(uint8_t b) noexcept { return b == 0; }
