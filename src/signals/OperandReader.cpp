#include "signals/OperandReader.h"

#include "plc/types/ConstScan.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandScanner.h"

namespace {

korvex::TSymbolLookup& SymbolLookup() {
    static korvex::TSymbolLookup f;
    return f;
}
korvex::TAddressLookup& AddressLookup() {
    static korvex::TAddressLookup f;
    return f;
}

std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

bool IsDataKind(TOpt o) { return o == DX_Opt || o == DY_Opt || o == DW_Opt || o == DD_Opt || o == DO_Opt; }

bool RestIsBlank(std::string_view t, int32_t pos) {
    for (auto i = static_cast<std::size_t>(pos - 1); i < t.size(); ++i)
        if (t[i] != ' ' && t[i] != '\t') return false;
    return true;
}

// The kinds the scanner gives that carry a byte (and bit) number.
bool HasNumber(TOpt o) {
    switch (o) {
        case TRUOpt: case FALOpt: case O__Opt: case ErrOpt:
            return false;
        default:
            return SizeOfTOpt(o) > 0;
    }
}

}  // namespace

namespace korvex {
void SetSymbolLookup(TSymbolLookup lookup) { SymbolLookup() = std::move(lookup); }
void SetAddressLookup(TAddressLookup lookup) { AddressLookup() = std::move(lookup); }
}  // namespace korvex

std::string OperandText(const TAdrs& adr) { return AdrsToOperandStr(adr); }

int32_t ParseOperandAdrs(std::string_view text, const TSimDeklaIntf* dekla, TAdrs& adr, int32_t& resultCode,
                         TNotifyTreaty* treaty, RCorrName& corr, TParaTyp& typ, TSyms& syms) {
    (void)dekla;  // local "#" symbols need the declaration reader of the PLC blocks
    (void)corr;
    adr = TAdrs{};
    typ = TParaTyp{};
    syms = TSyms{};
    resultCode = OperOk;
    const std::string_view t = Trim(text);
    auto fail = [&](int32_t code) {
        adr = TAdrs{};
        adr.Opt = ErrOpt;
        resultCode = code;
        syms.FSym = std::string(text);
        return code;
    };
    if (t.empty()) {
        adr.Opt = O__Opt;
        return resultCode;
    }
    if (t.front() == '"') {
        const std::size_t close = t.find('"', 1);
        if (close == std::string_view::npos || !RestIsBlank(t, static_cast<int32_t>(close + 2))) return fail(OperNoOperand);
        TOper oper;
        if (!SymbolLookup() || !SymbolLookup()(std::string(t.substr(1, close - 1)), oper, typ, treaty))
            return fail(OperNoOperand);
        adr = oper.A;
        syms = oper.S;
        if (syms.FSym.empty()) syms.FSym = std::string(text);
        if (syms.FAbs.empty()) syms.FAbs = OperandText(adr);
        return resultCode;
    }
    if (t.front() == '#') return fail(OperNoOperand);
    int32_t pos = 1;
    TOpt kind = ScanOperandKind(t, pos);
    if (kind == ErrOpt) return fail(OperNoOperand);
    if (kind == DB_Opt) {
        uint16_t dbNr = 0;
        if (!ScanWord(t, pos, dbNr) || pos > static_cast<int32_t>(t.size()) || t[static_cast<std::size_t>(pos - 1)] != '.')
            return fail(OperNoOperand);
        ++pos;
        const TOpt inner = ScanOperandKind(t, pos);
        if (!IsDataKind(inner)) return fail(OperNoOperand);
        adr.DBNr = dbNr;
        kind = inner;
    }
    if (pos <= static_cast<int32_t>(t.size()) && t[static_cast<std::size_t>(pos - 1)] == '[')
        return fail(OperRegisterIndirect);
    adr.Opt = kind;
    if (HasNumber(kind)) {
        if (SizeOfTOpt(kind) == 1) {
            int32_t err = 0;
            if (!ScanByteBit(t, pos, adr.ByteNr, err, adr.BitNr) || err != 0) return fail(OperNoOperand);
        } else if (!ScanWord(t, pos, adr.ByteNr)) {
            return fail(OperNoOperand);
        }
    }
    if (!RestIsBlank(t, pos)) return fail(OperNoOperand);
    typ = OptToParaTyp(kind);
    if (AddressLookup()) AddressLookup()(adr, syms, treaty);
    if (syms.FSym.empty()) syms.FSym = std::string(text);
    syms.FAbs = OperandText(adr);
    return resultCode;
}
