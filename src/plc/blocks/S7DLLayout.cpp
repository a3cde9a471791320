// Types, sizes and addresses of declaration lines under the four data layout profiles.

#include "core/TextUtils.h"
#include "core/AsciiText.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandText.h"
#include "plc/types/PlcMessages.h"

#include <algorithm>

using korvex::TrimBlanks;

namespace {

constexpr int32_t EndMarkerSize = -1;
constexpr int64_t MaxSizeBits = int64_t{1} << 30;
// Type copies may nest (a UDT holding a UDT ...); a self-containing tree from a damaged
// file must end instead of recursing without bound.
constexpr int MaxLayoutDepth = 64;
thread_local int LayoutDepth = 0;

struct DepthGuard {
    bool Ok;
    DepthGuard() : Ok(++LayoutDepth <= MaxLayoutDepth) {}
    ~DepthGuard() { --LayoutDepth; }
};

// Size class of a code in bits; structured codes are computed by the line.
int32_t SizeClass(TParaTypI t) {
    switch (t) {
    case EndStruTyp: case EveryTyp: return EndMarkerSize;
    case NullTyp: case DbUdtTyp: case Arr2Typ: case ArrStruTyp: case ArrUdtTyp: return 0;
    case LWORDtyp: return 64;
    default: return SizeOfParaTypI(t);
    }
}

int64_t RoundUp(int64_t v, int64_t m) { return m <= 1 ? v : (v + m - 1) / m * m; }

int32_t AlignWidthBytes(TRecAlignment a, bool oktoToEight) {
    switch (a) {
    case alByte: return 1;
    case alWord: return 2;
    case alDWord: return 4;
    case alOkto: return oktoToEight ? 8 : 4;
    }
    return 1;
}

int32_t QuadBytes(TQuadAlign q) {
    switch (q) {
    case qaMod1: return 1;
    case qaMod2: return 2;
    case qaMod4: return 4;
    case qaMod8: return 8;
    }
    return 1;
}

bool IsBlockType(TParaTypI t) { return t == UdtTyp || t == ParaFBtyp || t == ParaSFBtyp; }
bool IsQuadCode(TParaTypI t) { return t == DWordTyp || t == DIntTyp || t == RealTyp; }
bool IsOktoCode(TParaTypI t) { return t == LREALtyp || t == LWORDtyp; }

template <class Pred>
bool ListHas(const TS7List* l, Pred pred) {
    if (!l) return false;
    return std::any_of(l->begin(), l->end(), [&](const auto& line) { return pred(*line); });
}

// The position cursor of the address assignment.
struct Pos {
    int64_t P = 0;
    int64_t B = 0;
    void WholeByte() {
        if (B != 0) {
            ++P;
            B = 0;
        }
    }
    void AlignBits(int64_t nBits) {
        int64_t bits = 8 * P + B;
        if (bits % nBits != 0) {
            P = RoundUp(bits, nBits) / 8;
            B = 0;
        }
    }
};

std::string CanonicalText(TParaTypI t) {
    switch (t) {
    case BoolTyp: case ByteTyp: case CharTyp: case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp:
    case DWordTyp: case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case TimerTyp: case CounterTyp:
    case DaATiTyp: case BlockFBTyp: case BlockFCTyp: case BlockOBTyp: case BlockDBTyp: case BlockSFBtyp:
    case BlockSFCtyp: case BlockSDBTyp: case PointerTyp: case AnyTyp: case VATTyp: case SINTtyp:
    case USINTtyp: case UINTtyp: case UDINTtyp: case LREALtyp: case SUBINTtyp: case SUBDINTtyp:
        return ParaTypIName(t);
    case StructTyp: return "STRUCT";
    case EndStruTyp: return "END_STRUCT";
    case REdgeTyp: return "R_EDGE";
    case FEdgeTyp: return "F_EDGE";
    case EveryTyp: return "EVERY";
    case OktoTyp: return "OKTO";
    default: return {};
    }
}

std::string UpperTrim(std::string_view s) { return korvex::UpperAscii(korvex::TrimBlanks(s)); }

}  // namespace

// --- types ------------------------------------------------------------------------------

void TS7DL::StrToPara(std::string_view text, bool streng) {
    TParaTyp t;
    bool parsed = false;
    try {
        std::string plain = Unquote(TrimBlanks(text));
        TAdrs adr;
        TParaTyp symTyp;
        if (!plain.empty() && korvex::BlockNeighbours().GiveAdr(plain, nullptr, adr, symTyp)) {
            if (adr.Opt == FB_Opt || adr.Opt == SFBOpt) {
                t.ParaTypI = adr.Opt == FB_Opt ? ParaFBtyp : ParaSFBtyp;
                t.BauNr = adr.ByteNr;
                SetParaTypName(t, plain);
            } else if (adr.Opt == UDTOpt) {
                SetUdtParaTyp(t, plain);
            }
        }
        if (t.ParaTypI == NullTyp && !plain.empty() && korvex::BlockNeighbours().UdtDeklaByName(plain))
            SetUdtParaTyp(t, plain);
        if (t.ParaTypI == NullTyp) {
            StrToParaTyp(text, t);
            parsed = true;
        }
    } catch (const std::exception& e) {
        korvex::PlcErrorBox(e.what());
        FErrString = e.what();
        t = TParaTyp{};
        parsed = false;
    }
    if (parsed) {
        switch (t.ParaTypI) {
        case Arr1Typ: case StringTyp: break;
        case UdtTyp: {
            TSyms s;
            if (korvex::BlockNeighbours().GiveSyms(TAdrs{0, static_cast<uint16_t>(t.BauNr), 0, UDTOpt, 0}, s, nullptr) &&
                !s.FSym.empty())
                SetParaTypName(t, Unquote(s.FSym));
            else
                t.ParaTypI = NullTyp;
            break;
        }
        case ParaFBtyp: case ParaSFBtyp: {
            TSyms s;
            TOpt kind = t.ParaTypI == ParaFBtyp ? FB_Opt : SFBOpt;
            std::string name;
            if (korvex::BlockNeighbours().GiveSyms(TAdrs{0, static_cast<uint16_t>(t.BauNr), 0, kind, 0}, s, nullptr))
                name = Unquote(s.FSym);
            SetParaTypName(t, name);
            break;
        }
        default:
            if (streng && (CanonicalText(t.ParaTypI).empty() || UpperTrim(text) != CanonicalText(t.ParaTypI)))
                t = TParaTyp{};
            break;
        }
    }
    SetParaTyp(t);
    if (Code() == NullTyp) {
        std::string name(text.substr(0, std::min(text.size(), korvex::DeklaTypeNameMax)));
        SetParaTypName(FParaTyp, name);
    }
}

std::string TS7DL::ParaTypStr() {
    switch (Code()) {
    case NullTyp: return GetParaTypName(FParaTyp);
    case EndStruTyp: case Arr2Typ: case ArrStruTyp: case ArrUdtTyp: return {};
    case StructTyp: return "STRUCT";
    case StringTyp: return "STRING[" + std::to_string(FParaTyp.StrMax) + "]";
    case UdtTyp: return GetParaTypName(FParaTyp);
    case ParaFBtyp: case ParaSFBtyp: {
        TOpt kind = Code() == ParaFBtyp ? FB_Opt : SFBOpt;
        TSyms s;
        if (korvex::BlockNeighbours().GiveSyms(TAdrs{0, static_cast<uint16_t>(FParaTyp.BauNr), 0, kind, 0}, s, nullptr) &&
            !s.FSym.empty()) {
            std::string name = UnquoteIfPlain(s.FSym);
            if (name != GetParaTypName(FParaTyp)) SetParaTypName(FParaTyp, name);
            return name;
        }
        if (FParaTyp.BauNr >= 1 && FParaTyp.BauNr < 65535 && !GetParaTypName(FParaTyp).empty())
            return GetParaTypName(FParaTyp);
        return TrimBlanks(OptToStrWidth(kind, 0)) + std::to_string(FParaTyp.BauNr);
    }
    default: return ParaTypFullStr(FParaTyp);
    }
}

std::string TS7DL::AbsParaTypStr() {
    switch (Code()) {
    case UdtTyp: return "UDT" + std::to_string(FParaTyp.BauNr);
    case ParaFBtyp: return TrimBlanks(OptToStrWidth(FB_Opt, 0)) + std::to_string(FParaTyp.BauNr);
    case ParaSFBtyp: return TrimBlanks(OptToStrWidth(SFBOpt, 0)) + std::to_string(FParaTyp.BauNr);
    default: return ParaTypStr();
    }
}

// --- sizes ------------------------------------------------------------------------------

bool TS7DL::HasQuadType() const {
    if (IsQuadCode(Code())) return true;
    if (Code() != UdtTyp) return false;
    return ListHas(StruDekluB.get(), [](const TS7DL& l) { return l.HasQuadType(); });
}

bool TS7DL::HasOktoType() const {
    if (IsOktoCode(Code())) return true;
    if (Code() != UdtTyp) return false;
    return ListHas(StruDekluB.get(), [](const TS7DL& l) { return l.HasOktoType(); });
}

int32_t TS7DL::SizeOfS7Type() {
    // END_STRUCT lines carry no stored name; their shown name is "END_STRUCT"
    if ((FDeklaName.empty() && !FNurMuster && Code() != EndStruTyp) || RecInfo.FError) return 0;
    DepthGuard guard;
    if (!guard.Ok) {
        RecInfo.FError = true;
        FErrString = "Deklaration zu tief verschachtelt";
        return 0;
    }
    auto fromList = [this](TS7List* l) -> int32_t {
        if (!l) return 0;
        int32_t unTemp = 0, isTemp = 0;
        l->UpdateDeklaAdrs(unTemp, isTemp);
        int64_t bytes = FDeklaTyp == TempDekla ? RoundUp(isTemp, 2) : unTemp;
        // beyond any PLC area; kept finite so that sums of sizes cannot overflow
        return static_cast<int32_t>(std::clamp<int64_t>(8 * bytes, 0, MaxSizeBits));
    };
    switch (Code()) {
    case Arr1Typ: {
        if (ArraDeklaB) {
            int32_t a = 0, b = 0;
            ArraDeklaB->UpdateDeklaAdrs(a, b);
        }
        return fromList(StruDekluB.get());
    }
    case StructTyp: return fromList(StruDekluB.get());
    case Arr2Typ: return 0;
    case StringTyp: return 8 * std::clamp(FParaTyp.StrMax, 0, korvex::MaxStringLength) + 16;
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp: {
        TS7DeklaB* type = nullptr;
        try {
            type = Code() == UdtTyp ? korvex::BlockNeighbours().UdtDeklaByName(FParaTyp.FParaBauName)
                                    : DeklaList().GiveDekla(Code() == ParaFBtyp ? FB_Opt : SFBOpt,
                                                            static_cast<uint16_t>(FParaTyp.BauNr));
        } catch (const std::exception&) {
            type = nullptr;
        }
        if (!type) {
            RecInfo.FError = true;
            FErrString = "UDT nicht vorhanden";
            return 0;
        }
        if (FOwnerDeklaB && static_cast<TS7List*>(type) == FOwnerDeklaB->TopList()) return 0;
        if (StruDekluB && !type->FAlignOrder.IstGleich(StruDekluB->FAlignOrder))
            StruDekluB->FAlignOrder = type->FAlignOrder;
        return fromList(StruDekluB.get());
    }
    default: return SizeClass(Code());
    }
}

TAlignOrder TS7DL::AlignOrder() const {
    if (IsStructured() && StruDekluB) return StruDekluB->FAlignOrder;
    return korvex::S7AlignOrder;
}

void TS7DL::SetAlignOrderBrutal(const TAlignOrder& order) {
    if (Code() == Arr1Typ && ArraDeklaB) ArraDeklaB->SetAlignOrderBrutal(order);
    if (Code() == StructTyp && StruDekluB) StruDekluB->SetAlignOrderBrutal(order);
    if (!IsBlockType(Code())) return;
    try {
        TS7DeklaB* d = Code() == UdtTyp ? korvex::BlockNeighbours().UdtDeklaByName(FParaTyp.FParaBauName)
                                        : DeklaList().GiveDekla(Code() == ParaFBtyp ? FB_Opt : SFBOpt,
                                                                static_cast<uint16_t>(FParaTyp.BauNr));
        if (!d) return;
        d->SetDeklaAlignOrderBrutal(order);
        korvex::BlockNeighbours().SaveBlock(d->FBauTyp, d->FBauNr, d);
    } catch (const std::exception&) {
        // the profile of this declaration is forced whatever the stored type does
    }
}

// --- addresses --------------------------------------------------------------------------

void TS7List::UpdateDeklaAdrs(int32_t& unTempLaenge, int32_t& isTempLaenge) {
    unTempLaenge = 0;
    isTempLaenge = 0;
    if (FLines.empty() || PlacesOwnLines()) return;
    const TAlignOrder& ao = FAlignOrder;
    Pos pos;
    int64_t unTempEnd = 0, tempEnd = 0;
    TDeklaTyp prev = NullDekla;
    bool first = true;
    auto quadRounding = [&](const TS7DL& l) {
        if (l.HasQuadType()) pos.P = RoundUp(pos.P, QuadBytes(ao.FQuadAlign));
        if (l.HasOktoType()) pos.P = RoundUp(pos.P, QuadBytes(ao.FQuadAlign));
    };
    for (const auto& up : FLines) {
        TS7DL& l = *up;
        if (!first && l.FDeklaTyp != prev) {
            if (l.FDeklaTyp == TempDekla) {
                pos = Pos{};
            } else {
                pos.AlignBits(16);
            }
        } else if (first && l.FDeklaTyp == TempDekla) {
            pos = Pos{};
        }
        first = false;
        prev = l.FDeklaTyp;

        int32_t s = l.SizeOfS7Type();
        if (ao.FBoolSize == bsByte && s <= 8) s = 8;
        int64_t end = 0;
        switch (s) {
        case 1:
            l.ByteNr = static_cast<uint16_t>(pos.P);
            l.BitNr = static_cast<uint8_t>(pos.B);
            end = pos.P + 1;
            if (++pos.B > 7) {
                pos.B = 0;
                ++pos.P;
            }
            break;
        case 8:
            pos.WholeByte();
            l.ByteNr = static_cast<uint16_t>(pos.P);
            l.BitNr = 0;
            end = ++pos.P;
            break;
        case 16:
            pos.WholeByte();
            pos.P = RoundUp(pos.P, ao.FRecAlignment == alByte ? 1 : 2);
            l.ByteNr = static_cast<uint16_t>(pos.P);
            l.BitNr = 0;
            end = pos.P += 2;
            break;
        case 32:
            pos.WholeByte();
            pos.P = RoundUp(pos.P, std::min(AlignWidthBytes(ao.FRecAlignment, false), 4));
            quadRounding(l);
            l.ByteNr = static_cast<uint16_t>(pos.P);
            l.BitNr = 0;
            end = pos.P += 4;
            break;
        case 0:
            pos.AlignBits(8 * AlignWidthBytes(ao.FRecAlignment, true));
            l.ByteNr = static_cast<uint16_t>(pos.P);
            l.BitNr = 0;
            end = pos.P;
            break;
        case EndMarkerSize:
            pos.AlignBits(8 * AlignWidthBytes(ao.FRecAlignment, true));
            if (pos.P > 0) {
                l.ByteNr = static_cast<uint16_t>(pos.P - 1);
                l.BitNr = 7;
            } else {
                l.ByteNr = 0;
                l.BitNr = 0;
            }
            end = pos.P;
            break;
        default:
            pos.WholeByte();
            pos.P = RoundUp(pos.P, AlignWidthBytes(ao.FRecAlignment, true));
            quadRounding(l);
            l.ByteNr = static_cast<uint16_t>(pos.P);
            l.BitNr = 0;
            end = pos.P += std::max(s, 0) / 8;
            break;
        }
        if (l.FDeklaTyp == TempDekla)
            tempEnd = end;
        else
            unTempEnd = end;
    }
    int32_t r = ao.FRecAlignment == alOkto ? 1 : AlignWidthBytes(ao.FRecAlignment, false);
    unTempLaenge = static_cast<int32_t>(RoundUp(unTempEnd, r));
    isTempLaenge = static_cast<int32_t>(tempEnd);
}

void TS7List::UpdateMainDekla() {
    int32_t a = 0, b = 0;
    UpdateDeklaAdrs(a, b);
}

int32_t TS7List::HeapSize() {
    int32_t a = 0, b = 0;
    UpdateDeklaAdrs(a, b);
    return a;
}

int32_t TS7List::StackSize() {
    int32_t a = 0, b = 0;
    UpdateDeklaAdrs(a, b);
    return (FOwnerDL && FOwnerDL->FDeklaTyp == TempDekla) ? b : a;
}

int32_t TS7List::ByteTempLen() const {
    if (FLines.empty() || FLines.back()->FDeklaTyp != TempDekla) return 0;
    TS7DL& l = *FLines.back();
    int64_t bits;
    int32_t s = l.SizeOfS7Type();
    if (s == 1)
        bits = 8 * static_cast<int64_t>(l.ByteNr) + l.BitNr + 1;
    else if (l.Code() == Arr2Typ || l.Code() == ArrStruTyp || l.Code() == ArrUdtTyp)
        bits = 8 * static_cast<int64_t>(l.ByteNr);
    else
        bits = 8 * static_cast<int64_t>(l.ByteNr) + std::max(s, 0) + l.BitNr;
    return static_cast<int32_t>(RoundUp(bits, 8) / 8);
}

int32_t TS7List::WordTempLen() const { return static_cast<int32_t>(RoundUp(ByteTempLen(), 2)); }

int32_t TS7List::FirstTempIdx() const {
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i]->FDeklaTyp == TempDekla) return static_cast<int32_t>(i);
    return -1;
}

// --- profiles ---------------------------------------------------------------------------

void TS7List::SetAlignOrder(const TAlignOrder& order) {
    FAlignOrder = order;
    for (const auto& l : FLines) {
        if (l->Code() == Arr1Typ && l->ArraDeklaB) l->ArraDeklaB->SetSubAlignOrder(order);
        if (l->Code() == StructTyp && l->StruDekluB) l->StruDekluB->SetSubAlignOrder(order);
    }
}

void TS7List::SetAlignOrderBrutal(const TAlignOrder& order) {
    FAlignOrder = order;
    for (const auto& l : FLines) l->SetAlignOrderBrutal(order);
}

namespace {

template <class IsProfile>
bool ProfileBelow(const TS7List& list, IsProfile is, bool structFails) {
    if (!is(list.FAlignOrder)) return false;
    for (const auto& l : list) {
        if (l->Code() == Arr1Typ) {
            if (l->ArraDeklaB && !ProfileBelow(*l->ArraDeklaB, is, structFails)) return false;
        } else if (l->Code() == StructTyp) {
            if (structFails) return false;
            if (l->StruDekluB && !ProfileBelow(*l->StruDekluB, is, structFails)) return false;
        } else if (l->IsStructured()) {
            if (l->StruDekluB && !ProfileBelow(*l->StruDekluB, is, structFails)) return false;
        }
    }
    return true;
}

}  // namespace

bool TS7List::AlignOrderIstS7() const {
    return ProfileBelow(*this, [](const TAlignOrder& a) { return a.IstFuerS7(); }, false);
}

bool TS7List::AlignOrderIstRSL() const {
    return ProfileBelow(*this, [](const TAlignOrder& a) { return a.IstFuerRSL(); }, true);
}
