// Operand text services over the operand reader.

#include "plc/compiler/S7OperTextServices.h"

#include "core/AsciiText.h"
#include "core/TextUtils.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/DeklaValueScan.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/operands/S7OperandReader.h"


namespace korvex::compiler {

void RegisterDeklaValueAnyScanner() {
    blocks::SetAnyPointerScanner([](std::string_view text, int32_t& pos, blocks::TAnyScanResult& out) {
        // pos counts from 1. A position outside 1 to the text's length is refused before substr
        // could throw.
        if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) return false;
        TS7Line line;
        RCorrName corr;
        TParaTyp typ;
        if (!ReadOperand(text.substr(static_cast<std::size_t>(pos - 1)), line, nullptr, nullptr, corr, typ,
                         AbsoluteOnly))
            return false;
        if (line.O != AnyOpt || !line.AnyZeiger) return false;
        const TS7Line& sub = *line.AnyZeiger;
        // AnyZeiger holds the pointer's target as a line of its own, so area, byte, bit and DB
        // number are read from there without a second parse.
        out.Kind = sub.O;
        out.ByteNr = sub.By();
        out.BitNr = sub.Bi();
        out.DBNr = sub.P3();
        if (sub.Lbl.size() >= 4) {
            out.AnyCode = static_cast<uint8_t>(sub.Lbl[1]);
            // The count is stored high byte first: bytes 0x00 and 0x14 give 20. The casts to
            // uint8_t keep a char above 127 from spreading its sign into the upper byte.
            out.Count = static_cast<uint16_t>(static_cast<uint8_t>(sub.Lbl[2]) << 8 | static_cast<uint8_t>(sub.Lbl[3]));
        }
        // The reader was given the whole rest of the text, so pos moves one past the end, counted
        // from 1. On the failing paths it stays unchanged.
        pos = static_cast<int32_t>(text.size() + 1);
        return true;
    });
}

}  // namespace korvex::compiler

namespace {

// The symbol wins over the absolute text. One leading "#" is dropped, so that the declaration
// search gets the bare name.
std::string PlainName(const TSyms& s) {
    std::string n = s.FSym.empty() ? s.FAbs : s.FSym;
    if (!n.empty() && n[0] == '#') n.erase(0, 1);
    return n;
}

bool IsDbKind(TOpt o) {
    switch (o) {
    case DD_Opt: case DW_Opt: case DX_Opt: case DY_Opt: case DArOpt: case DStOpt: case DO_Opt: case DUDOpt: return true;
    default: return false;
    }
}

bool IsLocalStructKind(TOpt o) {
    switch (o) {
    case IArOpt: case FArOpt: case LArOpt: case IStOpt: case FStOpt: case LStOpt: return true;
    default: return false;
    }
}

}  // namespace

TS7DL* SymToDeklaLine(TS7List* dekla, std::string_view text, TNotifyTreaty* treaty) {
    TS7Line line;
    RCorrName corr;
    TParaTyp typ;
    if (!ReadOperand(text, line, dekla, nullptr, corr, typ, SymbolsFirst)) return nullptr;
    try {
        if (IsDbKind(line.O)) {
            // A DB operand must have AdrArt VQAdr, since the search inside the data block goes by
            // the qualified name in Arga.
            if (line.AdrArt != VQAdr) return nullptr;
            TS7DB* db = DbList().GiveDBlock(line.P3());
            return db ? db->VollQualNameToStructDL(line.Arga, treaty) : nullptr;
        }
        if (IsLocalStructKind(line.O) && dekla) return SymToS7DL(*dekla, PlainName(line.Arga), treaty);
    } catch (const std::exception&) {
        return nullptr;  // no such structure
    }
    return nullptr;
}

TS7DL* SymToDeklaLineNoTreaty(TS7List* dekla, std::string_view text) { return SymToDeklaLine(dekla, text, nullptr); }

// No separate rule holds for the first character. kind and syms are written only on success.
bool ScanJumpLabel(std::string_view text, TOpt& kind, TSyms& syms) {
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (!korvex::IsIdentChar(c)) return false;
    kind = LblOpt;
    syms.FSym = std::string(text);
    syms.FAbs.clear();
    syms.FKom = "Sprungziel im Baustein";
    return true;
}

// Splits by operand kind as SymToDeklaLine does, but measures struct kinds only: an array operand
// gets -1.
int32_t StructOperSize(TS7List* dekla, const TS7Line& line) {
    try {
        if (line.O == DStOpt && line.AdrArt == VQAdr) {
            TS7DB* db = DbList().GiveDBlock(line.P3());
            return db ? db->NameToStructSize(line.Arga) : -1;
        }
        if ((line.O == IStOpt || line.O == FStOpt || line.O == LStOpt) && dekla)
            return NameToStructSize(*dekla, PlainName(line.Arga));
    } catch (const std::exception&) {
        return -1;  // no such structure
    }
    return -1;
}

// --- addresses of coupling variables ----------------------------------------------------

namespace {

struct TFamily {
    TOpt X, B, W, D, S, O;  // O is O__Opt where the family has no 64-bit kind
    const char* Key;
};

// Copies the row that contains o into f, so the caller can go from one kind of an area to its
// siblings, such as PiWOpt to PiXOpt. The test for O__Opt keeps an operand of that kind from
// matching a row that uses it as a filler.
bool FamilyOf(TOpt o, TFamily& f) {
    static const TFamily fams[] = {
        {PiXOpt, PiBOpt, PiWOpt, PiDOpt, PiSOpt, PiOOpt, "#11031_1330"},
        {PqXOpt, PqBOpt, PqWOpt, PqDOpt, PqSOpt, PqOOpt, "#11031_1331"},
        {PmXOpt, PmBOpt, PmWOpt, PmDOpt, PmSOpt, PmOOpt, "#11031_1332"},
        {CiXOpt, CiBOpt, CiWOpt, CiDOpt, CiSOpt, O__Opt, "#11031_1330"},
        {CqXOpt, CqBOpt, CqWOpt, CqDOpt, CqSOpt, O__Opt, "#11031_1331"},
        {CmXOpt, CmBOpt, CmWOpt, CmDOpt, CmSOpt, O__Opt, "#11031_1332"},
    };
    for (const TFamily& c : fams)
        if (o == c.X || o == c.B || o == c.W || o == c.D || o == c.S || (c.O != O__Opt && o == c.O)) {
            f = c;
            return true;
        }
    return false;
}

const TS7DL* OwnerLineOf(const TS7DL& line) { return line.FOwnerDeklaB ? line.FOwnerDeklaB->FOwnerDL : nullptr; }

}  // namespace

// Climbs the owners by recursion: a line with its own address text ends the climb, and on the way
// back CdsMemberAdr adds each line's offset. A member at offset 4 in a structure at offset 10 of a
// variable at byte 100 gets byte 114.
TAdrs CdsFullAdr(const TS7DL& line) {
    if (!line.FCdsOmrAtStr.empty()) {
        TOper op;
        int32_t err = 0;
        StrToOper(line.FCdsOmrAtStr, op, err);
        return op.A;
    }
    // A line in no declaration block has no owner to start from and gets a default address.
    if (!line.FOwnerDeklaB) return TAdrs{};
    const TS7DL* owner = OwnerLineOf(line);
    if (!owner) throw ECdsFullAdr("#110310_1321\r\nInternal error. No solution found yet.");
    return CdsMemberAdr(CdsFullAdr(*owner), line);
}

TAdrs CdsMemberAdr(const TAdrs& o, const TS7DL& line) {
    TFamily f;
    if (!FamilyOf(o.Opt, f)) throw ECdsFullAdr("#110310_1328\r\nNur %I oder %Q sind bislang für Typen erlaubt.");
    TAdrs a = o;
    a.ByteNr = static_cast<uint16_t>(o.ByteNr + line.ByteNr);
    a.BitNr = 0;
    switch (line.Code()) {
    case BoolTyp: a.Opt = f.X; a.BitNr = line.BitNr; break;
    case ByteTyp: case SINTtyp: a.Opt = f.B; break;
    case IntTyp: case WordTyp: a.Opt = f.W; break;
    case DWordTyp: case DIntTyp: case RealTyp: a.Opt = f.D; break;
    // A nested structure gets the family's S kind, which FamilyOf finds again, so its own members
    // can be addressed from it.
    case UdtTyp: a.Opt = f.S; break;
    case LREALtyp: case OktoTyp:
        // The rows with O__Opt as filler have no 64-bit kind; there the case falls through to the
        // error.
        if (f.O != O__Opt) {
            a.Opt = f.O;
            break;
        }
        [[fallthrough]];
    default:
        throw ECdsFullAdr(std::string(f.Key) + "\r\nNur BOOL, BYTE, WORD, INT, DWORD, REAL sind bislang erlaubt\r\nGefunden: " +
                          ParaTypIName(line.Code()));
    }
    return a;
}
