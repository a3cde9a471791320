// Operand check, listings, RSLogix export, name repair and type uses of declarations.

#include "plc/blocks/S7DLServices.h"

#include "core/TextUtils.h"
#include "core/AsciiText.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/S7DLCompare.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DeklaB.h"

#include <cstdio>
#include <initializer_list>
#include <set>

namespace {

using korvex::UpperAscii;

TOptSet SetOf(std::initializer_list<TOpt> kinds) {
    TOptSet s;
    for (TOpt k : kinds) s.set(k);
    return s;
}

// R holds the operand kinds an input of that width accepts, W the kinds an output or in-out
// parameter accepts.
struct TCheckSets {
    TOptSet BitR, BitW, ByteR, ByteW, WordR, WordW, DWordR, DWordW, OktoR, OktoW;
};

// The sets are built once, on the first call, and handed out by reference afterwards.
const TCheckSets& Sets() {
    static const TCheckSets s = [] {
        TCheckSets c;
        c.BitR = SetOf({A__Opt, DX_Opt, E__Opt, FX_Opt, IXSOpt, LX_Opt, M__Opt, TRUOpt, FALOpt, OmXOpt, Y__Opt, YX_Opt,
                        ARXOpt, ViXOpt, ElXOpt, FiXOpt, CPXOpt, CiXOpt, CqXOpt, CmXOpt, PiXOpt, PqXOpt, PmXOpt});
        // TRUE and FALSE can be read but cannot receive a value; this is the only difference
        // between the two bit sets.
        c.BitW = c.BitR;
        c.BitW.reset(TRUOpt);
        c.BitW.reset(FALOpt);
        c.ByteR = SetOf({AB_Opt, By_Opt, DY_Opt, EB_Opt, FY_Opt, IBSOpt, KonOpt, LY_Opt, MB_Opt, OmBOpt, PEBOpt, CH_Opt,
                         Y__Opt, YB_Opt, ARBOpt, ViBOpt, ElBOpt, FiBOpt, CPBOpt, DuBOpt, CiBOpt, CqBOpt, CmBOpt, PiBOpt,
                         PqBOpt, PmBOpt});
        // Not a mere subset of ByteR: PABOpt is only in the write set, while By_Opt, KonOpt,
        // PEBOpt, CH_Opt and DuBOpt are only in the read set. A new kind has to be entered in each
        // set it belongs to.
        c.ByteW = SetOf({AB_Opt, DY_Opt, EB_Opt, FY_Opt, IBSOpt, LY_Opt, MB_Opt, OmBOpt, PABOpt, Y__Opt, YB_Opt, ARBOpt,
                         ViBOpt, ElBOpt, FiBOpt, CPBOpt, CiBOpt, CqBOpt, CmBOpt, PiBOpt, PqBOpt, PmBOpt});
        c.WordR = SetOf({AW_Opt, BC_Opt, DW_Opt, EW_Opt, FW_Opt, IWSOpt, KonOpt, In_Opt, Lo_Opt, LW_Opt, MW_Opt,
                         Wo_Opt, S5TOpt, T__Opt, Z__Opt, IT_Opt, IZ_Opt, FT_Opt, FZ_Opt, OmWOpt, C__Opt, PEWOpt,
                         DatOpt, S7TOpt, Y__Opt, YW_Opt, ARWOpt, DBLOpt, DBNOpt, DILOpt, DINOpt, ViWOpt, ElWOpt,
                         FiWOpt, CPWOpt, STWOpt, ByKOpt, DuBOpt, DuWOpt, CiWOpt, CqWOpt, CmWOpt, PiWOpt, PqWOpt,
                         PmWOpt});
        c.WordW = SetOf({AW_Opt, DW_Opt, EW_Opt, FW_Opt, IWSOpt, LW_Opt, MW_Opt, OmWOpt, PAWOpt, Y__Opt, YW_Opt,
                         ARWOpt, ViWOpt, ElWOpt, FiWOpt, CPWOpt, STWOpt, CiWOpt, CqWOpt, CmWOpt, PiWOpt, PqWOpt,
                         PmWOpt});
        c.DWordR = SetOf({AD_Opt, DD_Opt, ED_Opt, FD_Opt, IDSOpt, KonOpt, LD_Opt, Lo_Opt, MD_Opt, Re_Opt, DWoOpt,
                          Du_Opt, PoiOpt, OmDOpt, PEDOpt, S7TOpt, Y__Opt, YD_Opt, ARDOpt, ViDOpt, ElDOpt, FiDOpt,
                          TODOpt, CPDOpt, DuBOpt, DuWOpt, ByDOpt, CiDOpt, CqDOpt, CmDOpt, PiDOpt, PqDOpt, PmDOpt});
        c.DWordW = SetOf({AD_Opt, DD_Opt, ED_Opt, FD_Opt, IDSOpt, LD_Opt, MD_Opt, OmDOpt, PADOpt, Y__Opt, YD_Opt,
                          ARDOpt, ViDOpt, ElDOpt, FiDOpt, CPDOpt, CiDOpt, CqDOpt, CmDOpt, PiDOpt, PqDOpt, PmDOpt});
        c.OktoR = SetOf({YO_Opt, LOkOpt, PiOOpt, PqOOpt, PmOOpt, AROOpt, CPOOpt, LReOpt, OktOpt, OmOOpt, Y__Opt,
                         AO_Opt, EO_Opt, MO_Opt, DO_Opt, IOSOpt, FO_Opt, ViOOpt, ElOOpt, FiOOpt});
        c.OktoW = c.OktoR;
        // The constants leave the write set, and PAOOpt joins it without being readable.
        c.OktoW.reset(LReOpt);
        c.OktoW.reset(OktOpt);
        c.OktoW.set(PAOOpt);
        return c;
    }();
    return s;
}

// With the limit on, a kind whose ordinal exceeds 247 is refused even if the set contains it.
bool In(const TOptSet& s, TOpt o, bool limit247) {
    if (limit247 && o > 247) return false;
    return s.test(o);
}

// An elementary formal parameter of one width: in, out, in-out.
int32_t CheckWidth(TDeklaTyp d, TOpt o, const TOptSet& r, const TOptSet& w, int32_t err, bool limit, bool bit) {
    const bool input = d == InDekla || d == FInDekla;
    const bool output = d == OutDekla || d == FOutDekla;
    const bool inOut = d == InOutDekla || d == FInOutDekla;
    if (input) return In(r, o, limit) ? 0 : err;
    if (output || inOut) {
        if (In(w, o, limit)) return 0;
        // Separates an operand that can only be read from one of the wrong width. TRUOpt on a BOOL
        // output is missing from BitW but readable, so the result is 151, and 152 on an in-out
        // parameter. A kind that is neither writable nor readable gives the error of the type.
        const bool readable = bit ? (o == TRUOpt || o == FALOpt) : In(r, o, limit);
        if (readable) return output ? 151 : 152;
        return err;
    }
    // Lines of other sections are not parameters and pass unchecked.
    return 0;
}

bool OneOf(TOpt o, std::initializer_list<TOpt> kinds) {
    for (TOpt k : kinds)
        if (k == o) return true;
    return false;
}

bool IsStructLike(TParaTypI c) { return c == StructTyp || c == UdtTyp; }

}  // namespace

// Returns 0 when the operand kind fits the formal parameter, otherwise an error number. Only the
// elementary widths look at the section; timers, counters, blocks and compound types accept the
// same kinds in every section.
int32_t CheckOperand(const TS7DL& formal, TOpt o) {
    const TCheckSets& s = Sets();
    const TDeklaTyp d = formal.FDeklaTyp;
    switch (formal.Code()) {
    case BoolTyp: case REdgeTyp: case FEdgeTyp: return CheckWidth(d, o, s.BitR, s.BitW, 901, true, true);
    case ByteTyp: return CheckWidth(d, o, s.ByteR, s.ByteW, 902, true, false);
    case CharTyp: return CheckWidth(d, o, s.ByteR, s.ByteW, 903, true, false);
    case WordTyp: return CheckWidth(d, o, s.WordR, s.WordW, 904, true, false);
    case IntTyp: return CheckWidth(d, o, s.WordR, s.WordW, 905, true, false);
    case S5TimeTyp: return CheckWidth(d, o, s.WordR, s.WordW, 910, true, false);
    case DIntTyp: return CheckWidth(d, o, s.DWordR, s.DWordW, 906, true, false);
    case DWordTyp: case RealTyp: case TODTyp: case S7TimeTyp:
        return CheckWidth(d, o, s.DWordR, s.DWordW, 907, true, false);
    // The only width check without the ordinal limit, so kinds above 247 can pass here.
    case LREALtyp: case OktoTyp: return CheckWidth(d, o, s.OktoR, s.OktoW, 915, false, false);
    case TimerTyp: return OneOf(o, {T__Opt, IT_Opt, FT_Opt}) ? 0 : 908;
    case CounterTyp: return OneOf(o, {Z__Opt, IZ_Opt, FZ_Opt}) ? 0 : 909;
    case BlockFBTyp: return OneOf(o, {FB_Opt, BFBOpt, CFBOpt, FBSOpt}) ? 0 : 942;
    case BlockFCTyp: return OneOf(o, {FC_Opt, BFCOpt, CFCOpt, FCSOpt}) ? 0 : 943;
    case BlockDBTyp: return OneOf(o, {DB_Opt, BDBOpt, CDBOpt}) ? 0 : 944;
    case Arr1Typ: return OneOf(o, {AnyOpt, DArOpt, IArOpt, FArOpt, LArOpt, Y__Opt}) ? 0 : 913;
    case StructTyp:
        return OneOf(o, {AnyOpt, PoiOpt, DStOpt, IStOpt, FStOpt, LStOpt, Y__Opt, IPoOpt, FPoOpt, DPoOpt, LPoOpt})
                   ? 0
                   : 912;
    case StringTyp: return OneOf(o, {Y__Opt, ISROpt, FSROpt, LSROpt, DSROpt}) ? 0 : 929;
    case UdtTyp: return OneOf(o, {AnyOpt, UDTOpt, Y__Opt, IUDOpt, FUDOpt, LUDOpt, DUDOpt}) ? 0 : 941;
    // Types without a case of their own are accepted with any operand.
    default: return 0;
    }
}

int32_t CheckOperand(const TS7DL& formal, const TS7Line& l) { return CheckOperand(formal, l.O); }

// --- search and places -------------------------------------------------------------------

namespace {

// A declaration block at the top of the owner chain makes the location itself. `info` is used only
// for lines without such a block.
std::shared_ptr<TLocation> PlaceOf(TS7DL& line, const TBauLocInfo& info, int32_t field) {
    TS7List* top = line.FOwnerDeklaB ? line.FOwnerDeklaB->TopList() : nullptr;
    if (TS7DeklaB* d = top ? top->AsDeklaB() : nullptr) return d->LocationDeklaB(&line, field, FullName(line));
    return std::make_shared<TLocationDeklaB>(info, &line, field, FullName(line));
}

bool Has(const TSearchDaten& d, TZqFindOption o) { return (d.FindOptions & FindOpt(o)) != 0; }

// One text field of a line: found, or replaced after the question. True when the text changed.
bool SearchField(TS7DL& line, TSearchDaten& data, const TBauLocInfo& info, int32_t field, std::string& text) {
    // The pattern is upper-cased here when case is ignored; `text` goes to the matcher unchanged.
    const std::string search = Has(data, foMatchCase) ? data.text : UpperAscii(data.text);
    int32_t pos = 0;
    if (!SearchMatch(search, text, data.FindOptions, pos)) return false;
    auto place = PlaceOf(line, info, field);
    // A plain search records the place and returns false, since the text stays as it was.
    if (!Has(data, foReplace)) {
        data.LocationList.push_back(place);
        return false;
    }
    // Cancel throws and so ends the whole search, while replacements already made stay. "All" sets
    // the flag in the shared `data`, so later fields are replaced without a question. Answers
    // without a case count as yes.
    if (!Has(data, foReplaceAll)) {
        switch (place->DialogResult("Ersetzen ?", korvex::mrCancel)) {
        case korvex::mrCancel: throw EAbbruchDurchBenutzer("Ersetzen abgebrochen");
        case korvex::mrNo: return false;
        case korvex::mrAll: data.FindOptions |= FindOpt(foReplaceAll); break;
        default: break;
        }
    }
    // `pos` counts from 1. In "Pumpe" a hit of two characters at position 4 gives index 3, and the
    // length is held to the two characters left. One call replaces one hit.
    const std::size_t at = static_cast<std::size_t>(pos - 1);
    text.replace(at, std::min(data.text.size(), text.size() - at), data.Replace);
    // The place was built before the change and was given the old full name.
    data.LocationList.push_back(place);
    return true;
}

}  // namespace

void Search(TS7DL& line, TSearchDaten& data, const TBauLocInfo& info) {
    const bool replacing = Has(data, foReplace);
    // A plain search looks through the full name, so a text in the name of a structure can also
    // hit its members. It works on a copy that is not written back.
    if (!replacing) {
        std::string name = FullName(line);
        SearchField(line, data, info, 3, name);
    } else if (info.LBauTyp != CgvOpt) {
        // Replacing touches only the line's own name, because the owner's part of the full name
        // belongs to another line. For CgvOpt the name is left alone, but comments are still
        // handled.
        std::string name = line.FDeklaName;
        if (SearchField(line, data, info, 3, name)) line.SetDeklaName(name);
    }
    if (Has(data, foKommentare)) {
        // The replacement starts from the stored comment and not from what Kommentar() delivers,
        // so that only text held by this line is edited and written back.
        std::string kom = replacing ? line.FKommentar : line.Kommentar();
        if (SearchField(line, data, info, 7, kom) && replacing) line.SetKommentar(kom);
    }
    switch (line.Code()) {
    case Arr1Typ:
        // Replacing goes to the list in ArraDeklaB, a plain search to the lines in StruDekluB.
        if (TS7List* sub = replacing ? line.ArraDeklaB.get() : line.StruDekluB.get()) Search(*sub, data, info);
        break;
    case StructTyp:
        if (line.StruDekluB) Search(*line.StruDekluB, data, info);
        break;
    case UdtTyp: case ParaFBtyp: case ParaSFBtyp:
        // Type copies are found but never edited.
        if (!replacing && !Has(data, foReplaceAll) && line.StruDekluB) Search(*line.StruDekluB, data, info);
        break;
    default: break;
    }
}

void Search(TS7List& list, TSearchDaten& data, const TBauLocInfo& info) {
    for (const auto& l : list) Search(*l, data, info);
}

// Gives nullptr when the line has no owner list or the top list is not a declaration block;
// callers have to test for it.
std::shared_ptr<TLocation> MyLocation(TS7DL& line) {
    if (!line.FOwnerDeklaB) return nullptr;
    TS7List* top = line.FOwnerDeklaB->TopList();
    TS7DeklaB* d = top ? top->AsDeklaB() : nullptr;
    if (!d) return nullptr;
    return d->LocationDeklaB(&line, 3, FullName(line));
}

std::shared_ptr<TLocation> MyLocation(TS7List& list) {
    TS7List* top = list.TopList();
    TS7DeklaB* d = top ? top->AsDeklaB() : nullptr;
    if (!d) return nullptr;
    return d->LocationDeklaB(list.FOwnerDL, 0, "Declaration");
}

// Tries the original line, then the own line, then the original list, and moves on when one yields
// no place. An exception ends the attempts with nullptr, so that naming a place cannot itself
// raise an error.
std::shared_ptr<TLocation> Ori_or_Own_Location(const TChgRec& chg) {
    try {
        if (chg.OriDL)
            if (auto l = MyLocation(*chg.OriDL)) return l;
        if (chg.OwnDL)
            if (auto l = MyLocation(*chg.OwnDL)) return l;
        if (chg.OriList) return MyLocation(*chg.OriList);
    } catch (const std::exception&) {
        return nullptr;  // no place to name
    }
    return nullptr;
}

// Does not return nullptr: a block that is not found raises EUDTNichtDaError. `parBlockNameErr` is
// filled before the look-up and is therefore set on success too.
TS7DeklaB* ParBlock(const TS7DL& line, const TParaTyp& typ, std::string& parBlockNameErr) {
    parBlockNameErr = ParaTypFullStr(typ) + ParaTypNrToStr(line.FParaTyp);
    TS7DeklaB* found = nullptr;
    switch (typ.ParaTypI) {
    case UdtTyp: found = korvex::BlockNeighbours().UdtDeklaByName(GetParaTypName(typ)); break;
    // The block number is narrowed to 16 bits for the look-up.
    case ParaFBtyp: found = DeklaList().GiveDekla(FB_Opt, static_cast<uint16_t>(typ.BauNr)); break;
    case ParaSFBtyp: found = DeklaList().GiveDekla(SFBOpt, static_cast<uint16_t>(typ.BauNr)); break;
    // After the message `found` is still null, so an unexpected type also ends in the exception
    // below.
    default: ErrorBox("080523_0808\r\nInterner FehlerS7LU.ParBlock"); break;
    }
    if (!found) throw EUDTNichtDaError("Block nicht vorhanden:" + parBlockNameErr, 14000);
    return found;
}

// --- listings ---------------------------------------------------------------------------

void ListAllOfType(const TS7List& list, std::string_view type, TStringList& out) {
    // A line of the wanted type is listed without looking inside it; other user-defined types and
    // structures are entered. Arrays are not entered, and the type name has to match exactly.
    for (const auto& l : list) {
        if (l->Code() == StructTyp && l->StruDekluB) {
            ListAllOfType(*l->StruDekluB, type, out);
        } else if (l->Code() == UdtTyp) {
            if (GetParaTypName(l->FParaTyp) == type)
                out.push_back(VollQualName(*l));
            else if (l->StruDekluB)
                ListAllOfType(*l->StruDekluB, type, out);
        }
    }
}

namespace {
// Falls back to the block name when the type carries no name of its own.
std::string TypeNameOrBlock(const TS7DL& l) {
    std::string n = GetParaTypName(l.FParaTyp);
    return n.empty() ? ParaTypBlockName(l.FParaTyp) : n;
}
}  // namespace

// A type is listed before the types inside it, once per use, so names can repeat.
void ListAllTypes(const TS7List& list, TStringList& out) {
    for (const auto& l : list) {
        if (l->Code() == UdtTyp) out.push_back(TypeNameOrBlock(*l));
        if (IsStructLike(l->Code()) && l->StruDekluB) ListAllTypes(*l->StruDekluB, out);
    }
}

void ListAllData(const TS7List& list, TStringList& out) {
    for (const auto& l : list) {
        // END_STRUCT lines are written as a keyword, so the closing of each nested level shows in
        // the flat listing.
        out.push_back(l->Code() == EndStruTyp ? std::string("END_STRUCT") : l->DeklaName());
        if (IsStructLike(l->Code()) && l->StruDekluB) ListAllData(*l->StruDekluB, out);
    }
}

void ListAllStructs(const TS7List& list, TStringList& out) {
    for (const auto& l : list) {
        if (!IsStructLike(l->Code())) continue;
        out.push_back(l->DeklaName());
        if (l->StruDekluB) ListAllStructs(*l->StruDekluB, out);
    }
}

void ListAllStructsWithName(const TS7List& list, std::string_view name, TStringList& out) {
    for (const auto& l : list) {
        if (!IsStructLike(l->Code())) continue;
        // A hit ends the descent, so a structure of the same name inside it is not listed.
        if (l->FDeklaName == name)
            out.push_back(VollQualName(*l));
        else if (l->StruDekluB)
            ListAllStructsWithName(*l->StruDekluB, name, out);
    }
}

void ListAllDataWithName(const TS7List& list, std::string_view name, TStringList& out) {
    for (const auto& l : list) {
        // Here a hit does not end the descent: members of the same name inside a matching
        // structure are listed as well.
        if (l->FDeklaName == name) out.push_back(VollQualName(*l));
        if (IsStructLike(l->Code()) && l->StruDekluB) ListAllDataWithName(*l->StruDekluB, name, out);
    }
}

// Besides user-defined types, instances of FB and SFB are collected and entered. Names stay in the
// order found, with repetitions.
void SammleVerwendeteSYMBOLE(const TS7List& list, TStringList& out) {
    for (const auto& l : list) {
        const TParaTypI c = l->Code();
        if (c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp) out.push_back(TypeNameOrBlock(*l));
        if ((c == StructTyp || c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp) && l->StruDekluB)
            SammleVerwendeteSYMBOLE(*l->StruDekluB, out);
    }
}

// Bits need a host byte in the export. For two BOOLs after one WORD, the first has idx 1 and opens
// a hidden SINT whose name ends in 1; the bits then get the numbers 0 and 1 in it. A ninth BOOL in
// a row opens the next host.
void ExportRsl(const TS7List& list, TStringList& out) {
    auto comment = [](const TS7DL& l) {
        const std::string k = l.Kommentar();
        return k.empty() ? std::string(";") : " (description := \"" + k + "\");";
    };
    std::string hidden;
    int32_t inRun = 0;
    int32_t idx = 0;
    for (const auto& up : list) {
        const TS7DL& l = *up;
        if (l.Code() == BoolTyp) {
            if (inRun % 8 == 0) {
                hidden = "ZZZZ" + list.DeklaPlainSymName() + std::to_string(idx);
                out.push_back("SINT " + hidden + " (Hidden :=1);");
            }
            out.push_back("BIT " + l.FDeklaName + " " + hidden + " : " + std::to_string(inRun % 8) + comment(l));
            ++inRun;
        } else {
            // Another type ends the run, so the next BOOL starts a new host at bit 0.
            inRun = 0;
            std::string t = const_cast<TS7DL&>(l).ParaTypStr();
            // BYTE, WORD and DWORD are written as the integer types of the same width.
            if (l.Code() == ByteTyp) t = "SINT";
            if (l.Code() == WordTyp) t = "INT";
            if (l.Code() == DWordTyp) t = "DINT";
            // L5K names a type plainly: "Motor", never the quoted symbol.
            t = UnquoteIfPlain(t);
            out.push_back(t + " " + l.FDeklaName + comment(l));
        }
        // Counts every line, not only hosts, which gives each host within the list a different
        // number.
        ++idx;
    }
}

void RaeumeDBAuf(TS7List& list) {
    // Runs backwards, so that taking out line i does not shift the lines still to be visited. The
    // test comes before the decrement, so an empty list does not enter the loop.
    for (std::size_t i = list.Count(); i-- > 0;) {
        TS7DL* l = list.GetLine(i);
        if (l->Code() != UdtTyp) continue;
        const bool empty = !l->StruDekluB || l->StruDekluB->Empty() || l->SizeOfS7Type() == 0;
        // The extracted line is not kept and is destroyed here. Only lines of this list are
        // removed, not those in nested lists.
        if (empty) list.Extract(i);
    }
}

// --- names ------------------------------------------------------------------------------

void GuaranteeNoDuplicates(TS7List& list) {
    // The first bearer keeps its name and later ones get a suffix. "A", "A", "A_1" becomes "A",
    // "A_1", "A_1_1", because new names enter the set too. Each list has a set of its own, so
    // different structures may use the same member name.
    std::set<std::string, korvex::TextLessAscii> names;
    for (const auto& l : list) {
        if (names.insert(l->FDeklaName).second == false) {
            for (int32_t k = 1;; ++k) {
                std::string cand = l->FDeklaName + "_" + std::to_string(k);
                if (names.insert(cand).second) {
                    l->FDeklaName = cand;
                    break;
                }
            }
        }
        if (IsStructLike(l->Code()) && l->StruDekluB) GuaranteeNoDuplicates(*l->StruDekluB);
    }
}

// "1Motor" becomes "_1Motor". A second run changes nothing, as the name no longer begins with a
// digit. Index names such as "[1]" begin with a bracket and stay.
void UnderLineCorr(TS7DL& line) {
    if (!line.FDeklaName.empty() && korvex::IsDigit(line.FDeklaName[0]))
        line.FDeklaName = "_" + line.FDeklaName;
    const TParaTypI c = line.Code();
    if ((c == Arr1Typ || c == StructTyp || c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp) && line.StruDekluB)
        UnderLineCorr(*line.StruDekluB);
}

void UnderLineCorr(TS7List& list) {
    for (const auto& l : list) UnderLineCorr(*l);
}

// Only the ends of the tree are notified. A compound line passes the action on to its members and
// gets it itself only when it has no sub-list.
void NotifyAllLines(TS7List& list, TNotifyAction action) {
    for (const auto& l : list) {
        const TParaTypI c = l->Code();
        if ((c == Arr1Typ || c == StructTyp || c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp) && l->StruDekluB)
            NotifyAllLines(*l->StruDekluB, action);
        else
            l->NotifyTs(TNotifyActionSet{action});
    }
}

void SetDeklaAlignOrder(TS7List& list, const TAlignOrder& order) {
    // An equal order returns early and saves the new layout. After a change the positions have to
    // be updated, because they depend on the alignment.
    if (list.FAlignOrder.IstGleich(order)) return;
    list.SetAlignOrder(order);
    list.UpdateMainDekla();
}

// --- type uses --------------------------------------------------------------------------

int32_t UdtUseCount(const TS7DL& line, std::string_view udtName) {
    // The result is 0 or 1 and not a total: the search stops at the first use, and the list
    // overload returns the first positive result.
    switch (line.Code()) {
    case UdtTyp:
        if (ParaTypNameIs(line.FParaTyp, udtName)) return 1;
        return line.StruDekluB ? UdtUseCount(*line.StruDekluB, udtName) : 0;
    // Arrays are followed through ArraDeklaB here, not through the element lines in StruDekluB.
    case Arr1Typ: return line.ArraDeklaB ? UdtUseCount(*line.ArraDeklaB, udtName) : 0;
    case StructTyp: case ParaFBtyp: case ParaSFBtyp:
        return line.StruDekluB ? UdtUseCount(*line.StruDekluB, udtName) : 0;
    default: return 0;
    }
}

int32_t UdtUseCount(const TS7List& list, std::string_view udtName) {
    for (const auto& l : list)
        if (int32_t n = UdtUseCount(*l, udtName); n > 0) return n;
    return 0;
}

// For arrays this reads StruDekluB, unlike UdtUseCount, so an array without that list yields
// false.
bool ContainsAtLeastOneUdt(const TS7DL& line) {
    switch (line.Code()) {
    case UdtTyp: return true;
    case Arr1Typ: case StructTyp: case ParaFBtyp: case ParaSFBtyp:
        return line.StruDekluB && ContainsAtLeastOneUdt(*line.StruDekluB);
    default: return false;
    }
}

bool ContainsAtLeastOneUdt(const TS7List& list) {
    for (const auto& l : list)
        if (ContainsAtLeastOneUdt(*l)) return true;
    return false;
}

void WandelUdtInStruct(TS7DL& line) {
    switch (line.Code()) {
    case Arr1Typ:
        if (line.ArraDeklaB) WandelUdtInStruct(*line.ArraDeklaB);
        return;
    case StructTyp:
        if (line.StruDekluB) WandelUdtInStruct(*line.StruDekluB);
        return;
    case UdtTyp: {
        // The members are taken out before the type changes, so that SetParaTyp cannot discard
        // them together with the old type's list.
        std::unique_ptr<TS7List> detached = std::move(line.StruDekluB);
        TParaTyp st;
        SetSimpleParaTyp(st, StructTyp);
        line.SetParaTyp(st);
        // Members are carried over only when the new type has brought a list of its own to take
        // them.
        if (detached && line.StruDekluB) {
            while (!detached->Empty()) {
                std::unique_ptr<TS7DL> m = detached->Extract(0);
                // The owner has to point to the new list, since `detached` is destroyed at the end
                // of this case. Taking index 0 each time and adding before the end line keeps the
                // members in order.
                m->FOwnerDeklaB = line.StruDekluB.get();
                line.StruDekluB->AddS7DlBeforeEndStruct(std::move(m));
            }
        }
        // Runs after the move, so user-defined types among the members are converted as well.
        if (line.StruDekluB) WandelUdtInStruct(*line.StruDekluB);
        return;
    }
    default: return;
    }
}

void WandelUdtInStruct(TS7List& list) {
    for (const auto& l : list) WandelUdtInStruct(*l);
}

// True when a line that is not a structure, type or instance has a text in FCdsOmrAtStr. Compound
// lines are judged by their members only; an array counts by its own field.
bool HW_infiziert(const TS7DL& line) {
    const TParaTypI c = line.Code();
    if (c == StructTyp || c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp)
        return line.StruDekluB && HW_infiziert(*line.StruDekluB);
    return !line.FCdsOmrAtStr.empty();
}

bool HW_infiziert(const TS7List& list) {
    for (const auto& l : list)
        if (HW_infiziert(*l)) return true;
    return false;
}

// An empty list yields true, and a single line of another type, END_STRUCT included, yields false.
bool IsQuasiBoolArr(const TS7List& list) {
    for (const auto& l : list)
        if (l->Code() != BoolTyp) return false;
    return true;
}

// Builds the path below `line` while the recursion returns. For "Ein" in Motor, Status, Ein it is
// empty at the hit, then ".Ein", then ".Status.Ein"; the name of the starting line is not part of
// it. `found` must be false on entry, because it is only ever set here. Without a hit the outputs
// stay unchanged.
void ShortNameToHalfName(TS7DL& line, std::string_view shortName, std::string& halfName, int32_t& bitSize,
                         bool& found) {
    const TParaTypI c = line.Code();
    if (c == StructTyp || c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp) {
        if (line.FDeklaName == shortName) {
            halfName.clear();
            found = true;
            // -1 marks a structure, which is not given a size in bits.
            bitSize = -1;
            return;
        }
        if (!line.StruDekluB) return;
        for (const auto& m : *line.StruDekluB) {
            ShortNameToHalfName(*m, shortName, halfName, bitSize, found);
            if (found) {
                halfName = "." + m->FDeklaName + halfName;
                return;
            }
        }
        return;
    }
    // Arrays are compared here as well and give their whole size; their elements are not searched.
    if (line.FDeklaName == shortName) {
        halfName.clear();
        found = true;
        bitSize = line.SizeOfS7Type();
    }
}

namespace {
// The lines of one list from byte `begin` to byte `end` (exclusive) of the S7 layout: the bits
// of one byte share a byte field, the bytes the S7 layout leaves free become fill fields.
void AddDelphiRange(const TS7List& list, TDelphiList& d, int32_t begin, int32_t end) {
    // Output beyond 511 characters is cut by snprintf. In field lines the comment stands last and
    // is lost first.
    char buf[512];
    // `at` is the first byte not yet covered by a field. Each branch moves it past what it wrote,
    // so the gap to the next line can be filled.
    int32_t at = begin;
    int32_t bitByte = -1;
    // With `at` 3 and `to` 6 this writes "Fill_3 : array[0..2] of byte". The start byte in the
    // name keeps fill fields apart within one record.
    auto fill = [&](int32_t to) {
        if (to <= at) return;
        std::snprintf(buf, sizeof buf, "%s    Fill_%d : array[0..%d] of byte;", d.FIntend.c_str(), at, to - at - 1);
        d.Add(buf);
        at = to;
    };
    for (const auto& up : list) {
        TS7DL& l = *up;
        if (l.Code() == EndStruTyp) continue;
        if (l.Code() == BoolTyp) {
            // The first BOOL of a byte names the field and stands for the whole byte; the others
            // in that byte write nothing.
            if (l.ByteNr == bitByte) continue;
            fill(l.ByteNr);
            std::snprintf(buf, sizeof buf, "%s    %-20s : %-10s; // bits of byte %d, %s", d.FIntend.c_str(), l.FDeklaName.c_str(),
                          "byte", static_cast<int>(l.ByteNr), l.Kommentar().c_str());
            d.Add(buf);
            bitByte = l.ByteNr;
            at = l.ByteNr + 1;
            continue;
        }
        fill(l.ByteNr);
        // Bits are rounded up to whole bytes: 12 bits give 2.
        const int32_t size = (l.SizeOfS7Type() + 7) / 8;
        switch (l.Code()) {
        case StructTyp: {
            // The header is formatted before the indent grows and the end line after it shrinks
            // again, so both stand in the same column.
            std::snprintf(buf, sizeof buf, "%s    %s : packed record // %s", d.FIntend.c_str(), l.FDeklaName.c_str(),
                          l.Kommentar().c_str());
            d.IncIntend();
            d.Add(buf);
            // Members count their bytes from the start of their structure.
            if (l.StruDekluB) AddDelphiRange(*l.StruDekluB, d, 0, size);
            d.DecIntent();
            std::snprintf(buf, sizeof buf, "%s    end; { %s }", d.FIntend.c_str(), l.FDeklaName.c_str());
            d.Add(buf);
            break;
        }
        // Only the type's name is written; its members are not spelled out here.
        case UdtTyp:
            std::snprintf(buf, sizeof buf, "%s    %s : %s; // %s", d.FIntend.c_str(), l.FDeklaName.c_str(),
                          GetParaTypName(l.FParaTyp).c_str(), l.Kommentar().c_str());
            d.Add(buf);
            break;
        default: {
            std::string t;
            ParaTypToPascalType(l.FParaTyp, t);
            std::snprintf(buf, sizeof buf, "%s    %-20s : %-10s; // %s", d.FIntend.c_str(), l.FDeklaName.c_str(),
                          t.c_str(), l.Kommentar().c_str());
            d.Add(buf);
            break;
        }
        }
        at = l.ByteNr + size;
    }
    // Fills up to the size asked for, so the record also covers unused bytes at its end. Nothing
    // is written when the fields already reach `end`.
    fill(end);
}
}  // namespace

void AddDelphiStrings(const TS7List& list, TDelphiList& d, int32_t byteSize) { AddDelphiRange(list, d, 0, byteSize); }
