/*
 * Moves the located inputs and outputs of imported variable lists into free flag bytes and
 * rewrites their addresses in the export text or XML. Both PrepareExport overloads run Prepare,
 * which calls BuildExchangeMaps to collect and parse the pieces, mark occupied bytes in a
 * TCdsBelegung, sort, and fill one area list per direction. All marking has to precede the search
 * for a free block, and sorting has to precede AddPiece. Area lists also travel to and from grid
 * XML, with CheckMap guarding the load. The segment code at the end is separate: it reduces
 * per-byte usage flags to aligned ranges and stores them as XML.
 */
#include "couplings/CdsMapping.h"

#include <algorithm>
#include <cstdio>

#include <pugixml.hpp>

#include "core/AsciiText.h"
#include "core/MessageBoxes.h"
#include "couplings/CdsGlobalVars.h"
#include "plc/operands/S7OperandReader.h"
#include "plc/blocks/S7LineText.h"
#include "core/MakroExceptionBase.h"

namespace korvex::cds {

namespace {
bool In(TOpt o, std::initializer_list<TOpt> set) { return std::find(set.begin(), set.end(), o) != set.end(); }

// Longer text such as "1234567890" gives 0 before std::stoi sees it; nine digits reach at most
// 999999999, which still fits int32_t. Text with other characters, such as "12a" or "1-2", also
// gives 0, so a caller cannot tell it from a real zero.
int32_t ToInt(const std::string& t) {
    const std::string s = korvex::TrimBlanks(t);
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789-") != std::string::npos ||
        s.find('-', 1) != std::string::npos)
        return 0;
    return std::stoi(s);
}
}  // namespace

// ---- maps ----------------------------------------------------------------------------

int32_t TCdsMappingAreaList::AddPiece(int32_t byte, int32_t size) {
    // The piece is widened to whole groups of 4 bytes. Byte 6 with size 4 gives start 4, length (6
    // + 4 - 4 + 3) / 4 * 4 = 8 and end 12.
    const int32_t start = byte / 4 * 4;
    const int32_t length = (byte + size - start + 3) / 4 * 4;
    const int32_t end = start + length;
    if (FAreas.empty()) {
        // The start set by SetMStartByteAdr counts only for this first area; later areas take
        // their flag start from the one before.
        FAreas.push_back({start, FMStartByteAdr, length});
    } else {
        TCdsMappingArea& l = FAreas.back();
        // Only the last area is compared, which is why pieces must come in ascending byte order. A
        // piece that ends inside it changes nothing.
        const int32_t lastEnd = l.FIQByteAdr + l.FMByteSize;
        if (lastEnd < end) {
            // A gap in controller bytes is dropped on the flag side. With {4, 100, 8} as last
            // area, a piece at byte 20 of size 2 opens {20, 108, 4}; one starting exactly at byte
            // 12 would extend the old area instead.
            if (start > lastEnd)
                FAreas.push_back({start, l.FMMByteAdr + l.FMByteSize, length});
            else
                l.FMByteSize = end - l.FIQByteAdr;
        }
    }
    // The piece lies in the last area, so that area's distance is its own. In the example above
    // byte 20 moves by 108 - 20 = 88.
    return FAreas.back().FMMByteAdr - FAreas.back().FIQByteAdr;
}

// Measures the span from the first flag byte to the end of the last area. This equals the sum of
// the sizes for areas built by AddPiece, which adjoin; appended areas may leave flag gaps, and
// these count too.
int32_t TCdsMappingAreaList::GetMByteSizeSum() const {
    if (FAreas.empty()) return 0;
    return FAreas.back().FMMByteAdr + FAreas.back().FMByteSize - GetMStartByteAdr();
}

void CheckMap(const TCdsMappingAreaList& map, const std::string& where) {
    // This is -1 for an empty map, but then the loop has no rows and nothing is refused.
    const int32_t m0 = map.GetMStartByteAdr();
    for (std::size_t i = 0; i < map.Count(); ++i) {
        const TCdsMappingArea& a = map.Area(i);
        // Always throws, so each test below can rely on the earlier ones having passed, for
        // instance on values that are not negative.
        auto refuse = [&](const std::string& what) {
            char row[48];
            std::snprintf(row, sizeof row, ", Zeile %zu: ", i + 1);
            throw ECdsMapRefused(where + row + what);
        };
        if (a.FIQByteAdr < 0 || a.FMByteSize < 0 || a.FMMByteAdr < 0)
            refuse("negative Werte (" + std::to_string(a.FIQByteAdr) + ", " + std::to_string(a.FMByteSize) + ", " +
                   std::to_string(a.FMMByteAdr) + ")");
        // Widened to 64 bits because areas appended from outside can hold values whose sum
        // overflows int32_t.
        if (static_cast<int64_t>(a.FIQByteAdr) + a.FMByteSize > CdsImageBytes)
            refuse("Start " + std::to_string(a.FIQByteAdr) + " + Größe " + std::to_string(a.FMByteSize) + " > 65536");
        if (a.FMMByteAdr < m0)
            refuse("%MB-Start " + std::to_string(a.FMMByteAdr) + " liegt vor dem Anfang " + std::to_string(m0));
        // The flag limit is measured from the first area, not from flag byte 0. With m0 = 100, an
        // area at flag 65600 of size 40 ends at offset 65540 and is refused.
        if (static_cast<int64_t>(a.FMMByteAdr) - m0 + a.FMByteSize > CdsImageBytes)
            refuse("%MB-Start " + std::to_string(a.FMMByteAdr) + " + Größe " + std::to_string(a.FMByteSize) +
                   " liegt außerhalb von 64 KiB");
    }
}

void SaveMapXml(pugi::xml_node node, const TCdsMappingAreaList& map) {
    while (node.first_child()) node.remove_child(node.first_child());
    // RowCount includes the heading row 0, so three areas give 4. An empty map still gets one
    // blank data row, which LoadMapXml skips.
    const int32_t rows = static_cast<int32_t>(std::max<std::size_t>(2, map.Count() + 1));
    node.append_child("ColCount").text().set("4");
    for (int32_t c = 1; c < 4; ++c) {
        pugi::xml_node col = node.append_child(("Col" + std::to_string(c)).c_str());
        col.append_child("RowCount").text().set(std::to_string(rows).c_str());
        for (int32_t r = 1; r < rows; ++r) {
            std::string v;
            if (static_cast<std::size_t>(r) <= map.Count()) {
                const TCdsMappingArea& a = map.Area(static_cast<std::size_t>(r - 1));
                v = std::to_string(c == 1 ? a.FIQByteAdr : c == 2 ? a.FMByteSize : a.FMMByteAdr);
            }
            col.append_child(("Row" + std::to_string(r)).c_str()).text().set(v.c_str());
        }
    }
}

void LoadMapXml(const pugi::xml_node& node, TCdsMappingAreaList& map, const std::string& where) {
    // A grid of more rows than 64 KiB has areas is no map.
    constexpr int32_t MaxRows = CdsImageBytes / 4 + 1;
    int32_t rows = 0;
    // The largest RowCount of the three columns decides; a shorter column yields empty cells,
    // which ToInt reads as 0.
    for (int32_t c = 1; c < 4; ++c)
        rows = std::max(rows, ToInt(node.child(("Col" + std::to_string(c)).c_str()).child_value("RowCount")));
    if (rows > MaxRows) throw ECdsMapRefused(where + ": " + std::to_string(rows) + " Zeilen");
    // Rows are gathered and checked here first, so a refused document leaves the caller's map as
    // it was.
    TCdsMappingAreaList read;
    for (int32_t r = 1; r < rows; ++r) {
        std::string cells[3];
        for (int32_t c = 1; c < 4; ++c)
            cells[c - 1] = node.child(("Col" + std::to_string(c)).c_str()).child_value(("Row" + std::to_string(r)).c_str());
        if (korvex::TrimBlanks(cells[0]).empty() && korvex::TrimBlanks(cells[1]).empty() &&
            korvex::TrimBlanks(cells[2]).empty())
            continue;  // the empty row a grid keeps at its end
        // The grid order is start, size, flag start, while the struct holds the size last; hence
        // cells 0, 2, 1.
        read.Append({ToInt(cells[0]), ToInt(cells[2]), ToInt(cells[1])});
    }
    CheckMap(read, where);
    // Areas are added behind those already in the map; a caller who wants a replacement has to
    // clear it first.
    for (const auto& a : read.Areas()) map.Append(a);
}

std::vector<std::vector<std::string>> MapRows(const TCdsMappingAreaList& map) {
    std::vector<std::vector<std::string>> rows;
    // The row number shown starts at 0, whereas the messages of CheckMap count from 1.
    for (std::size_t i = 0; i < map.Count(); ++i) {
        const TCdsMappingArea& a = map.Area(i);
        rows.push_back({std::to_string(i), std::to_string(a.FIQByteAdr), std::to_string(a.FMByteSize),
                        std::to_string(a.FMMByteAdr)});
    }
    return rows;
}

// ---- occupancy -----------------------------------------------------------------------

TCdsBelegung::TCdsBelegung() : FEingaenge(CdsImageBytes), FAusgaenge(CdsImageBytes), FMerker(CdsImageBytes) {}

// Counts touched groups of 4, not marked bytes: marks at bytes 1 and 9 give 8. AddPiece rounds the
// same way, so for pieces inside the image this is the flag space their map will need. The array
// size must be a multiple of 4.
int32_t TCdsBelegung::Count(const std::vector<uint8_t>& a) {
    int32_t groups = 0;
    for (std::size_t g = 0; g < a.size(); g += 4)
        if (a[g] || a[g + 1] || a[g + 2] || a[g + 3]) ++groups;
    return 4 * groups;
}

void TCdsBelegung::Mark(std::vector<uint8_t>& area, int32_t byte, int32_t size) {
    for (int32_t i = 0; i < size; ++i)
        if (byte + i >= 0 && byte + i < CdsImageBytes) area[static_cast<std::size_t>(byte + i)] = 1;
}

// The start is rounded up, so 5 begins at 8. The loop bound keeps c + i inside FMerker, and a size
// of 0 accepts the first candidate without looking at any byte.
int32_t TCdsBelegung::SucheMerkerBlock(int32_t size, int32_t start) const {
    for (int32_t c = (std::max(start, 0) + 3) / 4 * 4; c + size < 0xFFFF; c += 4) {
        bool free = true;
        for (int32_t i = 0; i < size && free; ++i) free = FMerker[static_cast<std::size_t>(c + i)] == 0;
        if (free) return c;
    }
    return -1;
}

// ---- export preparation --------------------------------------------------------------

namespace {

// Marks by operand width alone; FillCdsBelegung later marks the same flag by its piece size, and
// the wider of the two wins. A CmDOpt at byte 20 with a piece size of 10 gets 20 to 23 here and 20
// to 29 there.
void MarkUsedFlags(TCdsBelegung& b, const TAdrs& a) {
    switch (a.Opt) {
    case CmXOpt: case CmWOpt: case PmWOpt: b.Mark(b.FMerker, a.ByteNr, 2); break;
    case CmBOpt: case PmXOpt: case PmBOpt: b.Mark(b.FMerker, a.ByteNr, 1); break;
    case CmDOpt: case PmDOpt: b.Mark(b.FMerker, a.ByteNr, 4); break;
    default: break;
    }
}

bool IsInput(TOpt o) { return In(o, {CiXOpt, CiBOpt, CiWOpt, CiDOpt, PiXOpt, PiBOpt, PiWOpt, PiDOpt, PiOOpt}); }
bool IsOutput(TOpt o) { return In(o, {CqXOpt, CqBOpt, CqWOpt, CqDOpt, PqXOpt, PqBOpt, PqWOpt, PqDOpt, PqOOpt}); }

void FillCdsBelegung(TCdsBelegung& b, const TCdsExchangePiece& p) {
    const TOpt o = p.FOldAdr.Opt;
    // Pieces of this kind occupy nothing and are passed over, whereas any other kind outside the
    // input, output and flag sets raises below.
    if (o == O__Opt) return;
    if (IsInput(o))
        b.Mark(b.FEingaenge, p.FOldAdr.ByteNr, p.FPieceByteSize);
    else if (IsOutput(o))
        b.Mark(b.FAusgaenge, p.FOldAdr.ByteNr, p.FPieceByteSize);
    else if (In(o, {CmXOpt, CmBOpt, CmWOpt, CmDOpt, PmXOpt, PmBOpt, PmWOpt, PmDOpt, PmOOpt}))
        b.Mark(b.FMerker, p.FOldAdr.ByteNr, p.FPieceByteSize);
    else
        throw EMakroException("#110308_1527\r\nUnknown OldAdr.Opt " + p.FSucheAtStr);
}

// Bits are rounded up to bytes, so 1 bit gives 1 and 12 bits give 2. A type whose size cannot be
// determined counts as one byte rather than stopping the export.
int32_t PieceBytes(TS7DL& line) {
    int32_t bits = 8;
    try {
        bits = line.SizeOfS7Type();
    } catch (const std::exception&) {
        bits = 8;
    }
    return std::max(1, (bits + 7) / 8);
}

void CollectPieces(TS7List& l, const std::string& listName, std::vector<TCdsExchangePiece>& pieces) {
    for (const auto& line : l) {
        // A line with its own address becomes one piece, even if it is a structure; members are
        // searched only when the structure itself has none. This keeps its bytes from being
        // collected twice.
        if (!line->FCdsOmrAtStr.empty()) {
            TCdsExchangePiece p;
            p.DlName = line->FDeklaName;
            p.FSucheAtStr = line->FCdsOmrAtStr;
            p.FPieceByteSize = PieceBytes(*line);
            p.FileName = listName;
            p.CdsVarNode = line->CdsNode;
            pieces.push_back(std::move(p));
        } else if (line->StruDekluB && line->Code() == StructTyp) {
            CollectPieces(*line->StruDekluB, listName, pieces);
        }
    }
}

// Keeps the C or P family and the width, so CiWOpt and CqWOpt both become CmWOpt. PiOOpt and
// PqOOpt count as input and output but have no flag counterpart; they leave ok false and make
// AddPiecesToMappingList raise.
TOpt MovedKind(TOpt o, bool& ok) {
    ok = true;
    switch (o) {
    case CiXOpt: case CqXOpt: return CmXOpt;
    case CiBOpt: case CqBOpt: return CmBOpt;
    case CiWOpt: case CqWOpt: return CmWOpt;
    case CiDOpt: case CqDOpt: return CmDOpt;
    case PiXOpt: case PqXOpt: return PmXOpt;
    case PiBOpt: case PqBOpt: return PmBOpt;
    case PiWOpt: case PqWOpt: return PmWOpt;
    case PiDOpt: case PqDOpt: return PmDOpt;
    default: ok = false; return o;
    }
}

// Needs pieces sorted by byte and a map whose start is already set. Pieces of the other direction
// and flags are skipped, so it runs once per direction over the same vector.
void AddPiecesToMappingList(std::vector<TCdsExchangePiece>& pieces, bool inputs, TCdsMappingAreaList& map) {
    for (TCdsExchangePiece& p : pieces) {
        const TOpt o = p.FOldAdr.Opt;
        if (inputs ? !IsInput(o) : !IsOutput(o)) continue;
        const int32_t offset = map.AddPiece(p.FOldAdr.ByteNr, p.FPieceByteSize);
        bool ok = false;
        const TOpt moved = MovedKind(o, ok);
        if (!ok) {
            char t[512];
            std::snprintf(t, sizeof t, inputs ? "#110716_0712\r\nUnerwartetes %s in Datei %s "
                                              : "#110716_0713\r\nUnerwartetes %s in Datei %s ",
                          p.FSucheAtStr.c_str(), p.FileName.c_str());
            throw EMakroException(t);
        }
        p.FNewAdr = p.FOldAdr;
        // The sum is clamped to the image before narrowing, since uint16_t would otherwise wrap it
        // to an unrelated low address. Other fields of the old address carry over through the copy
        // above.
        p.FNewAdr.ByteNr = static_cast<uint16_t>(std::clamp(p.FOldAdr.ByteNr + offset, 0, CdsImageBytes - 1));
        p.FNewAdr.Opt = moved;
    }
}

}  // namespace

// Both maps should arrive empty: AddPiece ignores the start set here once a list holds an area.
// New pieces are appended to the vector, and those in it already are processed again.
void BuildExchangeMaps(TCdsGlobalVarList& list, TCdsMappingAreaList& in, TCdsMappingAreaList& out,
                       std::vector<TCdsExchangePiece>& pieces) {
    TCdsBelegung b;
    for (std::size_t i = 0; i < list.Count(); ++i)
        if (TCdsGlobalVarBlock* blk = list.Block(i); blk && blk->Root() && blk->Root()->StruDekluB)
            CollectPieces(*blk->Root()->StruDekluB, list.Name(i), pieces);
    for (TCdsExchangePiece& p : pieces) {
        TOper op;
        int32_t err = 0;
        StrToOper(p.FSucheAtStr, op, err);
        p.FOldAdr = p.FNewAdr = err == 0 ? op.A : TAdrs{};
        MarkUsedFlags(b, p.FOldAdr);
    }
    // Flags of all lists must be marked before the block search below, or a moved signal could
    // land on a flag that a later list uses.
    for (const TCdsExchangePiece& p : pieces) FillCdsBelegung(b, p);
    // Inputs come first, then outputs, then the rest, each by ascending byte as AddPiece requires.
    // Being stable, the sort keeps variables on the same byte in collection order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const TCdsExchangePiece& a, const TCdsExchangePiece& c) {
        const int ka = IsInput(a.FOldAdr.Opt) ? 0 : IsOutput(a.FOldAdr.Opt) ? 1 : 2;
        const int kc = IsInput(c.FOldAdr.Opt) ? 0 : IsOutput(c.FOldAdr.Opt) ? 1 : 2;
        return ka != kc ? ka < kc : a.FOldAdr.ByteNr < c.FOldAdr.ByteNr;
    });
    const int32_t i = b.GetEingangsCount(), q = b.GetAusgangsCount();
    const int32_t mi = b.SucheMerkerBlock(i, 0);
    // The search starts behind the input block because that block is not marked in FMerker. With 8
    // input bytes placed at flag 4, it begins at 12.
    const int32_t mq = b.SucheMerkerBlock(q, i + mi);
    const TBitBase base = list.AlignOrder().FBitBase;
    if (base != bb8 && base != bb16) throw EMakroException("#121209_1827 This BitBase not implemented yet");
    in.SetMStartByteAdr(mi);
    AddPiecesToMappingList(pieces, true, in);
    out.SetMStartByteAdr(mq);
    AddPiecesToMappingList(pieces, false, out);
}

namespace {

bool AddressChar(char c) { return korvex::IsLetterOrDigit(c) || c == '.' || c == '_'; }

// Every whole-address occurrence of `from` in `text` becomes `to`.
void ReplaceWhole(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text would match at every position.
    if (from.empty()) return;
    for (std::size_t at = text.find(from); at != std::string::npos;) {
        const std::size_t behind = at + from.size();
        // The character behind the match shows whether the address goes on: "%IX0.1" must not be
        // replaced inside "%IX0.10".
        if (behind < text.size() && AddressChar(text[behind])) {
            at = text.find(from, at + 1);
            continue;
        }
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so the replacement is never searched itself.
        at = text.find(from, at + to.size());
    }
}

std::vector<TCdsExchangePiece> Prepare(TCdsGlobalVarList& list, TCdsMappingAreaList& in, TCdsMappingAreaList& out) {
    std::vector<TCdsExchangePiece> pieces;
    BuildExchangeMaps(list, in, out, pieces);
    for (TCdsExchangePiece& p : pieces) {
        // FNeuerAtStr stays empty for a piece that did not move, such as a flag; both
        // PrepareExport overloads take that as nothing to replace.
        if (p.FNewAdr.Opt == p.FOldAdr.Opt && p.FNewAdr.ByteNr == p.FOldAdr.ByteNr) continue;
        CdsAdrToStr(p.FNewAdr, p.FNeuerAtStr);
    }
    return pieces;
}

}  // namespace

void PrepareExport(TCdsGlobalVarList& list, std::string& text, TCdsMappingAreaList& in, TCdsMappingAreaList& out) {
    // Tested before Prepare, so a rejected text leaves both maps untouched. Only the core of
    // KorvexModifiedMarker is searched, without its comment brackets.
    if (text.find("@KORVEX_MODIFIED") != std::string::npos) {
        const std::string why =
            "#110618_0615\r\nDiese Globalen Variablen sind NICHT orignal von CoDeSys erzeugt,\r\nsondern bereits von "
            "Korvex für die Simulation modifiziert worden.\r\n\r\nImport wird abgebrochen";
        ErrorBox(why);
        throw ECdsAlreadyModified(why);
    }
    for (const TCdsExchangePiece& p : Prepare(list, in, out)) {
        if (p.FNeuerAtStr.empty()) continue;
        // The text holds addresses without the channel prefix. Variables sharing one address also
        // share the new one, so the first piece replaces every occurrence and the next finds none.
        const std::string search = StripGvlPrefix(p.FSucheAtStr);
        if (!search.empty() && search[0] == '%') ReplaceWhole(text, search, p.FNeuerAtStr);
    }
}

void PrepareExport(TCdsGlobalVarList& list, TCdsMappingAreaList& in, TCdsMappingAreaList& out) {
    for (const TCdsExchangePiece& p : Prepare(list, in, out)) {
        if (p.FNeuerAtStr.empty() || !p.CdsVarNode) continue;
        pugi::xml_node node(p.CdsVarNode.get());
        // Only this variable's own attribute changes. If it is missing, pugixml hands back a null
        // attribute: the value reads as empty and set_value does nothing.
        pugi::xml_attribute a = node.attribute("address");
        std::string v = a.value();
        ReplaceWhole(v, StripGvlPrefix(p.FSucheAtStr), p.FNeuerAtStr);
        a.set_value(v.c_str());
    }
}

std::string InsertModifiedMarker(const std::string& text) {
    const std::size_t at = text.find("VAR_GLOBAL");
    // Text without the keyword comes back unmarked, so PrepareExport would not recognise it later.
    if (at == std::string::npos) return text;
    const std::size_t lineStart = text.rfind('\n', at);
    const std::size_t insert = lineStart == std::string::npos ? 0 : lineStart + 1;
    return text.substr(0, insert) + KorvexModifiedMarker + "\r\n" + text.substr(insert);
}

// ---- segments ------------------------------------------------------------------------

int32_t TSymSegmentList::ByteSum() const {
    int32_t s = 0;
    // Both ends are inclusive, hence the + 1: a segment 0 - 3 is 4 bytes.
    for (const auto& g : Segments) s += g.EndByte - g.StartByte + 1;
    return s;
}

void TSymSegmentList::SaveSymSegsXml(pugi::xml_node root) const {
    const char* side = FMemBereich == mbEing ? "in" : FMemBereich == mbAusg ? "out" : nullptr;
    if (!side) return;
    // An existing SymSegs node is reused and only this side's children are removed, so the list
    // for the other direction keeps its data.
    pugi::xml_node segs = root.child("SymSegs");
    if (!segs) segs = root.append_child("SymSegs");
    pugi::xml_node n = segs.child(side);
    if (!n) n = segs.append_child(side);
    while (n.first_child()) n.remove_child(n.first_child());
    n.append_child("Transfer").text().set(Transfer ? "true" : "false");
    n.append_child("count").text().set(std::to_string(Segments.size()).c_str());
    pugi::xml_node values = n.append_child("values");
    for (const auto& g : Segments) {
        pugi::xml_node b = values.append_child("bereich");
        b.append_child("start").text().set(std::to_string(g.StartByte).c_str());
        b.append_child("ende").text().set(std::to_string(g.EndByte).c_str());
    }
}

void TSymSegmentList::LoadSymSegsXml(const pugi::xml_node& root, const std::string& where) {
    ClearSegmente();
    const char* side = FMemBereich == mbEing ? "in" : "out";
    const pugi::xml_node n = root.child("SymSegs").child(side);
    // Without a stored node the segments stay cleared, but Transfer keeps its previous value.
    if (!n) return;
    const pugi::xml_node t = n.child("Transfer");
    Transfer = t && (std::string(t.child_value()) == "true" || std::string(t.child_value()) == "1");
    // Acts as an upper limit on the entries read; a missing or unreadable count gives 0 and
    // therefore no segments.
    const int32_t count = std::clamp(ToInt(n.child_value("count")), 0, CdsImageBytes / 4);
    int32_t i = 0, last = -1;
    for (pugi::xml_node b : n.child("values").children("bereich")) {
        if (i++ >= count) break;
        TSymSegment g;
        g.FMemBer = FMemBereich;
        g.StartByte = ToInt(b.child_value("start"));
        g.EndByte = ToInt(b.child_value("ende"));
        // Starting last at -1 admits byte 0. Segments must ascend without overlap: after 0 - 7, a
        // start of 7 is refused and 8 accepted. MaxByteAdr depends on this order, as it looks only
        // at the last segment.
        if (g.StartByte < 0 || g.EndByte < g.StartByte || g.EndByte >= CdsImageBytes || g.StartByte <= last) {
            Segments.clear();
            throw ECdsMapRefused(where + ", Segment " + std::to_string(i) + ": " + std::to_string(g.StartByte) + " - " +
                                 std::to_string(g.EndByte));
        }
        last = g.EndByte;
        Segments.push_back(g);
    }
}

std::string TSymSegmentList::WriteToMemo() const {
    std::string s;
    for (const auto& g : Segments) {
        char line[32];
        std::snprintf(line, sizeof line, "%5d - %5d\r\n", g.StartByte, g.EndByte);
        s += line;
    }
    return s;
}

void BuildUsedSegments(TSymSegmentList& segments, const std::vector<bool>& usedIn) {
    segments.ClearSegmente();
    std::vector<bool> u(CdsImageBytes, false);
    // Flags are copied into an array of full image size, so a shorter input counts as unused at
    // its end and a longer one is cut off.
    for (std::size_t i = 0; i < usedIn.size() && i < u.size(); ++i) u[i] = usedIn[i];
    // Run starts back to a multiple of 4.
    for (int32_t n = CdsImageBytes - 1; n > 0; --n)
        if (u[static_cast<std::size_t>(n)] && !u[static_cast<std::size_t>(n - 1)] && n % 4 != 0)
            for (int32_t k = n - n % 4; k < n; ++k) u[static_cast<std::size_t>(k)] = true;
    // Run ends up to just before a multiple of 4.
    for (int32_t n = 1; n < CdsImageBytes; ++n)
        if (!u[static_cast<std::size_t>(n)] && u[static_cast<std::size_t>(n - 1)] && n % 4 != 0)
            u[static_cast<std::size_t>(n)] = true;
    // Gaps of up to 8 bytes closed.
    int32_t n = 0;
    while (n < CdsImageBytes && !u[static_cast<std::size_t>(n)]) ++n;
    while (n < CdsImageBytes) {
        while (n < CdsImageBytes && u[static_cast<std::size_t>(n)]) ++n;
        int32_t l = n;
        while (l < CdsImageBytes && !u[static_cast<std::size_t>(l)]) ++l;
        // No used byte follows, so the tail stays open. Runs now start on multiples of 4, hence at
        // 65532 at the latest, and this bound cannot cut off a real one.
        if (l >= CdsImageBytes - 1) break;
        // Between aligned runs a gap is a multiple of 4, so gaps of 4 and 8 close and 12 stays.
        // Runs 4 to 7 and 16 to 19 become 4 to 19.
        if (l - n <= 8)
            for (int32_t k = n; k < l; ++k) u[static_cast<std::size_t>(k)] = true;
        n = l;
    }
    for (int32_t s = 0; s < CdsImageBytes;) {
        if (!u[static_cast<std::size_t>(s)]) {
            ++s;
            continue;
        }
        int32_t e = s;
        while (e + 1 < CdsImageBytes && u[static_cast<std::size_t>(e + 1)]) ++e;
        // Segments come out ascending and disjoint, as LoadSymSegsXml demands when they are read
        // back.
        segments.Segments.push_back({segments.Area(), s, e, 0, 0, 0});
        s = e + 1;
    }
}

}  // namespace korvex::cds
