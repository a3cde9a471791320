// Name, position and parameter queries of declaration lines and lists.

#include "plc/blocks/S7DLQueries.h"

#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "core/ScopeGuard.h"
#include "core/TextUtilsErrors.h"
#include "plc/blocks/DeklaErrors.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/types/OperandModel.h"

#include <algorithm>

namespace {

using korvex::SameTextAscii;
using korvex::blocks::SizeClassBits;
using korvex::TrimBlanks;
using korvex::UpperAscii;

bool IsStructCode(TParaTypI c) { return c == StructTyp || c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp; }

// A whole decimal number, or -1.
int64_t IntegerOf(std::string_view s) {
    if (s.empty() || s.size() > 9) return -1;
    int64_t v = 0;
    for (char c : s) {
        if (!korvex::IsDigit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

int32_t FirstTempIndex(const TS7List& list) {
    int32_t i = 0;
    for (const auto& l : list) {
        if (l->FDeklaTyp == TempDekla) return i;
        ++i;
    }
    return i;
}

}  // namespace

namespace korvex::blocks {
int32_t SizeClassBits(TParaTypI t) noexcept {
    switch (t) {
    case BoolTyp: return 1;
    case ByteTyp: case CharTyp: case SINTtyp: case USINTtyp: return 8;
    case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case TimerTyp: case CounterTyp: case UINTtyp:
    case BlockFBTyp: case BlockFCTyp: case BlockDBTyp: return 16;
    case DWordTyp: case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case UDINTtyp: return 32;
    case LREALtyp: case LWORDtyp: case LINTtyp: case ULINTtyp: case DaATiTyp: case OktoTyp: return 64;
    default: return -100;
    }
}

bool IsInputSection(TDeklaTyp d) noexcept {
    return d == InDekla || d == InOutDekla || d == FInDekla || d == FInOutDekla;
}
bool IsOutputSection(TDeklaTyp d) noexcept { return d == OutDekla || d == FOutDekla; }
}  // namespace korvex::blocks

std::string FullName(const TS7DL& line) {
    std::string owner;
    if (line.FOwnerDeklaB && line.FOwnerDeklaB->FOwnerDL) owner = FullName(*line.FOwnerDeklaB->FOwnerDL);
    if (owner.empty() || (!line.FDeklaName.empty() && line.FDeklaName[0] == '[')) return owner + line.FDeklaName;
    return owner + "." + line.FDeklaName;
}

std::string VollQualName(const TS7DL& line) {
    const TS7List* list = line.FOwnerDeklaB;
    if (!list) return {};
    std::string owner = list->FOwnerDL ? VollQualName(*list->FOwnerDL) : list->DeklaSymName();
    if (owner.empty() || (!line.FDeklaName.empty() && line.FDeklaName[0] == '[')) return owner + line.FDeklaName;
    return owner + "." + line.FDeklaName;
}

std::string GetArrName(const TS7DL& line) {
    if (!line.FOwnerDeklaB) return "Element ";
    if (!line.FOwnerDeklaB->FOwnerDL) return "ERROR DL";
    return line.FOwnerDeklaB->FOwnerDL->FDeklaName;
}

TAdrs FullAdr(const TS7DL& line) {
    TAdrs a;
    a.BitNr = line.BitNr;
    int32_t byteNr = 0;
    const TS7DL* cur = &line;
    const TS7List* top = nullptr;
    for (int depth = 0; cur && depth < 256; ++depth) {
        byteNr += cur->ByteNr;
        top = cur->FOwnerDeklaB;
        cur = top ? top->FOwnerDL : nullptr;
    }
    a.ByteNr = static_cast<uint16_t>(byteNr);
    a.DBNr = top ? static_cast<uint16_t>(top->DeklaBauNr()) : 0;
    return a;
}

std::string GiveUdtName(const TS7List& list, int32_t byteNr, int32_t /*size*/) {
    for (const auto& l : list)
        if (l->Code() == UdtTyp && l->ByteNr == byteNr) return l->FDeklaName;
    return {};
}

int32_t IndexOfName(const TS7List& list, std::string_view name) {
    int32_t i = 0;
    for (const auto& l : list) {
        if (SameTextAscii(l->FDeklaName, name)) return i;
        ++i;
    }
    return -1;
}

int32_t IndexOfNameUpper(const TS7List& list, std::string_view name) {
    const std::string up = UpperAscii(name);
    int32_t i = 0;
    for (const auto& l : list) {
        if (UpperAscii(l->FDeklaName) == up) return i;
        ++i;
    }
    return -1;
}

TS7DL* HeadTailToDeklaL(TS7DL& line, std::string_view /*headSym*/, std::string_view tailSym, TNotifyTreaty* treaty) {
    auto self = [&]() -> TS7DL* {
        if (treaty) line.AcceptNotifyTreaty(*treaty);
        return &line;
    };
    const int64_t bit = IntegerOf(tailSym);
    switch (line.Code()) {
    case ByteTyp: case SINTtyp:
        if (bit > 7) return nullptr;
        line.FBitAdressierung = true;
        return self();
    case IntTyp:
        if (bit > 15) return nullptr;
        line.FBitAdressierung = true;
        return self();
    case DIntTyp:
        if (bit >= 32) return nullptr;
        line.FBitAdressierung = true;
        return self();
    case LREALtyp: case OktoTyp:
        if (bit >= 64) return nullptr;
        line.FBitAdressierung = true;
        return self();
    case Arr1Typ: case StructTyp: case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        if (tailSym.empty()) return self();
        return line.StruDekluB ? SymToS7DL(*line.StruDekluB, tailSym, treaty) : nullptr;
    case StringTyp: return nullptr;
    default: return tailSym.empty() ? self() : nullptr;
    }
}

TS7DL* SymToS7DL(TS7List& list, std::string_view sym, TNotifyTreaty* treaty) {
    std::string head, tail;
    try {
        HeadPunktTail(sym, head, tail, true);
    } catch (const EHeadPunktTail&) {
        return nullptr;  // not a name path
    }
    tail = TrimBlanks(tail);
    int32_t idx = IndexOfName(list, head);
    if (idx < 0) idx = IndexOfNameUpper(list, head);
    if (idx < 0) return nullptr;
    TS7DL* line = list.GetLine(static_cast<std::size_t>(idx));
    if (tail.empty()) {
        if (treaty) line->AcceptNotifyTreaty(*treaty);
        return line;
    }
    TS7DL* hit = HeadTailToDeklaL(*line, head, tail, treaty);
    if (!hit && korvex::IsDigit(tail[0]))
        throw EFirstCharNumberForbidden("#141202_1811 Number as first char not allowed");
    return hit;
}

void SymToByteBitTyp(TS7List& list, TSymByteBitTyp& s, TNotifyTreaty* treaty) {
    const std::string text = s.Syms.FSym.empty() ? s.Syms.FAbs : s.Syms.FSym;
    list.UpdateMainDekla();
    TS7DL* line = SymToS7DL(list, text, treaty);
    if (!line) {
        InitSymByteBitTyp(s);
        return;
    }
    const TAdrs a = FullAdr(*line);
    s.BytePos = a.ByteNr;
    s.BitPos = a.BitNr;
    s.DataTyp = line->Code();
    const TParaTypI c = line->Code();
    s.KnownSize = (c == Arr1Typ || c == StructTyp || c == UdtTyp) ? line->SizeOfS7Type() / 8 : -1;
    s.Syms.FSym = FullName(*line);
    s.Syms.FKom = line->Kommentar();
    s.Syms.FCanAbs = caCanAbs;
    s.DeklaT = line->FDeklaTyp;
    if (line->FBitAdressierung) {
        line->FBitAdressierung = false;
        ParseBitSuffix(s, text);
    }
}

namespace {

bool LineByteBitToSym(TS7DL& l, const TSymByteBitTyp& such, TSyms& result, TS7DL*& found, int depth) {
    if (depth > 64) return false;
    const TParaTypI c = l.Code();
    if (c == EndStruTyp) return false;
    if (c == Arr1Typ || IsStructCode(c)) {
        if (such.BytePos == l.ByteNr &&
            (such.DataTyp == c ||
             ((such.DataTyp == BoolTyp || such.DataTyp == AnyTyp) && such.KnownSize == l.SizeOfS7Type()))) {
            result.FSym = l.FDeklaName;
            result.FKom = l.Kommentar();
            found = &l;
            return true;
        }
        if (!l.StruDekluB) return false;
        TSymByteBitTyp sub = such;
        sub.BytePos = such.BytePos - l.ByteNr;
        if (sub.BytePos < 0) return false;
        if (!ByteBitTyp_To_Sym(*l.StruDekluB, sub, result, found)) return false;
        result.FSym = (c == Arr1Typ) ? l.FDeklaName + result.FSym : l.FDeklaName + "." + result.FSym;
        return true;
    }
    if (such.BytePos != l.ByteNr || such.BitPos != l.BitNr) return false;
    const int32_t have = SizeClassBits(c);
    if (such.DataTyp == EveryTyp || (SizeClassBits(such.DataTyp) == have && such.KnownSize == -1) ||
        such.KnownSize == have) {
        result.FSym = l.FDeklaName;
        result.FKom = l.Kommentar();
        found = &l;
        return true;
    }
    return false;
}

}  // namespace

bool ByteBitTyp_To_Sym(TS7List& list, const TSymByteBitTyp& such, TSyms& resultSyms, TS7DL*& foundDL) {
    const int32_t firstTemp = FirstTempIndex(list);
    const bool temp = such.DeklaT == TempDekla;
    std::vector<TS7DL*> cand;
    int32_t lastByte = -1;
    const int32_t from = temp ? firstTemp : 0;
    const int32_t to = temp ? static_cast<int32_t>(list.Count()) : firstTemp;
    for (int32_t i = from; i < to; ++i) {
        TS7DL* l = list.GetLine(static_cast<std::size_t>(i));
        if (l->ByteNr > such.BytePos) break;
        if (l->ByteNr != lastByte) {
            cand.clear();
            lastByte = l->ByteNr;
        }
        cand.push_back(l);
    }
    for (TS7DL* l : cand)
        if (LineByteBitToSym(*l, such, resultSyms, foundDL, 0)) return true;
    return false;
}

bool HeadTailToStr(TS7DL& line, std::string_view /*headSym*/, std::string_view tailSym, TSymByteBitTyp& b,
                   TNotifyTreaty* treaty) {
    b.DeklaT = line.FDeklaTyp;
    const TParaTypI c = line.Code();
    auto plain = [&](TParaTypI typ, int32_t bit) {
        b.Syms.FSym = line.FDeklaName;
        b.Syms.FKom = line.Kommentar();
        b.BytePos = 0;
        b.BitPos = bit;
        b.DataTyp = typ;
        return true;
    };
    if (c == BoolTyp) {
        if (!tailSym.empty())
            throw EMakroException(
                "#090430_1334\r\nTS7DL.HeadTailToStr\r\nBei einem Bool-Typ kann kein Bit angesprochen werden");
        return plain(BoolTyp, line.BitNr);
    }
    if ((c >= ByteTyp && c <= S7TimeTyp) || c == LREALtyp || c == OktoTyp) {
        if (!tailSym.empty())
            throw EMakroException("#090529_1334\r\nTS7DL.HeadTailToStr\r\nBei diesem Typ (" + ParaTypIName(c) +
                                  ") kann ein einzelnes Bit noch nicht angesprochen werden");
        return plain(c, 0);
    }
    if (c == Arr1Typ || c == StructTyp) {
        if (tailSym.empty()) return plain(StructTyp, 0);
        if (!line.StruDekluB) return false;
        std::string head, tail;
        HeadPunktTail(tailSym, head, tail, true);
        const int32_t idx = IndexOfName(*line.StruDekluB, head);
        if (idx < 0) return false;
        TSymByteBitTyp sub;
        InitSymByteBitTyp(sub);
        if (!HeadTailToStr(*line.StruDekluB->GetLine(static_cast<std::size_t>(idx)), head, tail, sub, treaty))
            return false;
        b = OffsetSymByteBitTypWithPrefix(sub, line.ByteNr, line.FDeklaName, c == Arr1Typ ? "" : ".");
        return true;
    }
    return false;
}

int32_t HeadTailToStructSize(TS7DL& line, std::string_view /*headSym*/, std::string_view tailSym) {
    if (!IsStructCode(line.Code()) || !line.StruDekluB) return -1;
    if (!tailSym.empty()) return NameToStructSize(*line.StruDekluB, tailSym);
    return line.StruDekluB->StackSize();
}

int32_t NameToStructSize(TS7List& list, std::string_view argu) {
    std::string head, tail;
    HeadPunktTail(argu, head, tail, true);
    if (auto b = head.find('['); b != std::string::npos) head.resize(b);
    for (const auto& l : list)
        if (l->FDeklaName == head) return HeadTailToStructSize(*l, head, tail);
    return -1;
}

TS7DL* NameToDeklaLFlat(const TS7List& list, std::string_view argu) {
    for (const auto& l : list)
        if (l->DeklaName() == argu) return l.get();
    return nullptr;
}

TParaTyp NameToParaTypFlat(const TS7List& list, std::string_view argu) {
    if (TS7DL* l = NameToDeklaLFlat(list, argu)) return l->FParaTyp;
    return TParaTyp{};
}

TParaTyp OperToParaTyp(TS7List& list, const TAdrs& adr) {
    TSymByteBitTyp such;
    InitSymByteBitTyp(such);
    such.BytePos = adr.ByteNr;
    such.BitPos = adr.BitNr;
    such.DataTyp = EveryTyp;
    TSyms syms;
    TS7DL* found = nullptr;
    if (ByteBitTyp_To_Sym(list, such, syms, found) && found) return found->FParaTyp;
    return TParaTyp{};
}

int32_t StatAnz(const TS7List& list) { return FirstTempIndex(list); }

int32_t InParAnz(const TS7List& list) {
    return static_cast<int32_t>(std::count_if(list.begin(), list.end(), [](const auto& l) {
        return korvex::blocks::IsInputSection(l->FDeklaTyp);
    }));
}

int32_t OutParAnz(const TS7List& list) {
    return static_cast<int32_t>(std::count_if(list.begin(), list.end(), [](const auto& l) {
        return korvex::blocks::IsOutputSection(l->FDeklaTyp);
    }));
}

int32_t SchnittAnz(const TS7List& list) {
    int32_t i = 0;
    for (const auto& l : list) {
        if (l->FDeklaTyp == StatDekla || l->FDeklaTyp == TempDekla) return i;
        ++i;
    }
    return i;
}

namespace {
template <class Pred>
TS7DL* NthParam(const TS7List& list, int32_t nr, int32_t& idx, Pred pred) {
    int32_t seen = 0, i = 0;
    for (const auto& l : list) {
        if (pred(l->FDeklaTyp)) {
            if (seen == nr) {
                idx = i;
                return l.get();
            }
            ++seen;
        }
        ++i;
    }
    return nullptr;
}
}  // namespace

TS7DL* InParas(const TS7List& list, int32_t nr, int32_t& idx) {
    return NthParam(list, nr, idx, korvex::blocks::IsInputSection);
}
TS7DL* OutParas(const TS7List& list, int32_t nr, int32_t& idx) {
    return NthParam(list, nr, idx, korvex::blocks::IsOutputSection);
}

int32_t MaxLength(const TS7List& list) {
    const int32_t n = SchnittAnz(list);
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i)
        m = std::max<int32_t>(m, static_cast<int32_t>(list.GetLine(static_cast<std::size_t>(i))->DeklaName().size()));
    return m;
}

std::string OperToStrUDT(TS7DeklaB& udt, const TAdrs& adr, bool tempVsNotTemp, TDeklaTyp deklaTyp, TSyms& arguSyms) {
    for (const auto& l : udt) l->SetDeklaTyp(deklaTyp);
    korvex::ScopeExit restore([&udt] {
        for (const auto& l : udt) l->SetDeklaTyp(StatDekla);
    });
    const TParaTyp typ = OptToParaTyp(adr.Opt);
    udt.DeklaOperToSym(adr, typ.ParaTypI, tempVsNotTemp, arguSyms);
    return arguSyms.FSym.empty() ? arguSyms.FAbs : arguSyms.FSym;
}
