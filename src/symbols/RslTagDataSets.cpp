/*
 * Keeps the two tables that tie project tags to data blocks: base tags with direction and type,
 * and structured tags picked by their full name. Base tag rows are first matched with the alias
 * list; then MakeUdtsAndUdtEntrys gives each matched row a member in a size-limited UDT of the
 * block, writes the resulting place back into the tag and produces a copy rung for the controller.
 * The structured tags are resolved against existing block declarations and gathered into one
 * collection UDT per direction. Both tables load from and store to XML nodes and exchange their
 * cells with a grid as rows of text. Alias operands depend on the places set here, so matching has
 * to come before the UDTs are made.
 */
#include "symbols/RslTagDataSets.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/AsciiText.h"
#include "core/Meldungen.h"
#include "core/TextUtils.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"

namespace korvex::symbols {

namespace {

TAlignOrder RslProfile() {
    TAlignOrder o;
    o.SetFuerRSL();
    return o;
}

// A missing child reads as an empty string, because pugixml lets a null node be queried.
std::string Child(const pugi::xml_node& node, const char* name) { return node.child(name).text().get(); }
void SetChild(pugi::xml_node node, const char* name, const std::string& value) {
    // An existing child is reused, so storing twice does not leave two nodes of the same name.
    pugi::xml_node n = node.child(name);
    if (!n) n = node.append_child(name);
    n.text().set(value.c_str());
}

bool Blank(const std::string& s) { return korvex::TrimBlanks(s).empty(); }

// The first-level line `name` of the data block's declaration (ignoring case).
bool HasLine(const TS7List& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const auto& l) { return korvex::SameTextAscii(l->DeklaName(), name); });
}

// The type of a base tag's member: the row's type, else INT; a type that does not parse
// gives INT and the row forgets it.
void SetBaseLineType(TS7DL& line, TMetaBaseTag& row) {
    if (!Blank(row.FDataTypeStr)) {
        line.StrToPara(row.FDataTypeStr, true);
        if (line.Code() != NullTyp) return;
        row.FDataTypeStr.clear();
    }
    line.StrToPara("INT", true);
}

// The first UDT of the block's first level whose size leaves room for another 4 bytes.
TUdt* SucheUdtMitMaxGroesse(TS7DB& db, int32_t maxSize, std::string& member) {
    for (const auto& l : *db.DekloB()) {
        if (l->Code() != UdtTyp) continue;
        TUdt* udt = UdtList().GetUserDefinedType(Unquote(l->ParaTypStr()));
        if (!udt || !udt->DekloB()) continue;
        // The declaration is brought up to date before its size is read, as members may have been
        // added for earlier rows. With a maxSize of 100, a UDT of 96 bytes still takes a member
        // and one of 97 does not.
        udt->DekloB()->UpdateMainDekla();
        if (udt->ByteSize() <= maxSize - 4) {
            member = l->DeklaName();
            return udt;
        }
    }
    return nullptr;
}

// The data block "DB_in" (by its symbol) or "DB20"; null when none.
TS7DB* FindBlock(const std::string& head) {
    try {
        // "DB" with one to five digits is a block number, and everything else is looked up as a
        // symbol. The length limit keeps std::stoi in range, and the test against 0xFFFF comes
        // before the cast, which would otherwise wrap: "DB70000" gives null and not block 4464.
        const bool byNr = head.size() > 2 && head.size() <= 7 && korvex::SameTextAscii(head.substr(0, 2), "DB") &&
                          std::all_of(head.begin() + 2, head.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!byNr) return DbList().GiveDBlock(head);
        const int32_t nr = std::stoi(head.substr(2));
        return nr > 0 && nr <= 0xFFFF ? DbList().GiveDBlock(static_cast<uint16_t>(nr)) : nullptr;
    } catch (const std::exception&) {
        return nullptr;  // not a data block name
    }
}

// "DB_in.x.y" or "DB20.x.y": the declaration line it names; null when none.
TS7DL* SymToDeklaLine(const std::string& vollQual) {
    const std::size_t dot = vollQual.find('.');
    // Without a dot there is no member path, and a dot in front leaves no block name.
    if (dot == std::string::npos || dot == 0) return nullptr;
    TS7DB* db = FindBlock(Unquote(vollQual.substr(0, dot)));
    if (!db || !db->DekloB()) return nullptr;
    TDeklaHit hit;
    if (!korvex::SymToDeklaHit(*db->DekloB(), vollQual.substr(dot + 1), hit)) return nullptr;
    return hit.Line;
}

bool LineIsRsl(const TS7DL& line) {
    if (!line.AlignOrder().IstFuerRSL()) return false;
    // A line that opens a structure must also have the profile in its nested declaration.
    return !line.StruDekluB || line.StruDekluB->AlignOrderIstRSL();
}

}  // namespace

// ---- TMetaBaseTag -----------------------------------------------------------------------

TRslTagOf* TMetaBaseTag::BaseRslTagOf() const {
    const TTagAliasListNew* list = TagAliasList();
    // The row remembers the tag's name and the list's serial instead of a pointer. If the list has
    // been replaced or the tag deleted, the answer is null and not a dangling address.
    if (!list || FTagName.empty() || list->Serial() != FListSerial) return nullptr;
    return list->EntryOfName(FTagName);
}

void TMetaBaseTag::Match(TRslTagOf* tag) {
    const TTagAliasListNew* list = TagAliasList();
    if (!tag || !list) return Unmatch();
    FTagName = tag->FTagName;
    FListSerial = list->Serial();
    FDescription = tag->FDescription;
    // A tag without a type leaves the row's own type standing, for instance one loaded from the
    // project.
    if (!Blank(tag->FTypeName)) FDataTypeStr = tag->FTypeName;
    FVirgin = false;
}

// Only the tie to the tag is cut; type, direction and description stay in the row.
void TMetaBaseTag::Unmatch() {
    FTagName.clear();
    FListSerial = 0;
}

std::string TMetaBaseTag::Cell(int32_t column) const {
    switch (column) {
    case 0: return "0";
    case 1: return RichtungToStr(FDirection);
    case 2: return FBaseTagName;
    case 3: return FDataTypeStr;
    case 4: {
        const TRslTagOf* t = BaseRslTagOf();
        // A row without a matched tag shows " unklar" here.
        return t ? t->FOriTypeName : std::string(" unklar");
    }
    case 5: return FDescription;
    default: return {};
    }
}

void TMetaBaseTag::SetCell(int32_t column, const std::string& text) {
    // Only direction and type can be edited; text for other columns is ignored.
    if (column == 1) {
        FDirection = DirCharToRichtung(korvex::TrimBlanks(text));
    } else if (column == 3) {
        const std::string t = korvex::TrimBlanks(text);
        // The first letter alone decides, in either case: "d" gives DINT and "Real" gives REAL.
        // Any other letter empties the type, and SetBaseLineType then falls back to INT.
        switch (t.empty() ? ' ' : korvex::UpperAscii(t.front())) {
        case 'D': FDataTypeStr = "DINT"; break;
        case 'I': FDataTypeStr = "INT"; break;
        case 'R': FDataTypeStr = "REAL"; break;
        case 'S': FDataTypeStr = "SINT"; break;
        default: FDataTypeStr.clear(); break;
        }
    }
}

void TMetaBaseTag::Load(const pugi::xml_node& node) {
    FDirection = DirCharToRichtung(Child(node, "Direction"));
    FBaseTagName = Child(node, "BaseTagName");
    FDataTypeStr = Child(node, "DataTypeStr");
    // A loaded row is tied to no tag yet; that takes a run of MatchTagsWithAliasList.
    FVirgin = true;
    Unmatch();
}

void TMetaBaseTag::Store(pugi::xml_node node) const {
    // Description and rung are not stored, since they are filled again from the tag and the block.
    SetChild(node, "Direction", RichtungToStr(FDirection));
    SetChild(node, "BaseTagName", FBaseTagName);
    SetChild(node, "DataTypeStr", FDataTypeStr);
}

// ---- TMetaBaseTagDatenSet ---------------------------------------------------------------

void TMetaBaseTagDatenSet::MatchTagsWithAliasList() {
    // All ties are cut first, so a row whose tag no longer exists is still untied at the end and
    // gets removed.
    for (TMetaBaseTag& r : Rows) r.Unmatch();
    TTagAliasListNew* list = TagAliasList();
    if (list) {
        for (std::size_t i = 0; i < list->Count(); ++i) {
            TRslTagOf* tag = list->Item(i);
            // Only the ends of alias chains get a row, because an alias takes its place from its
            // base. The aliases must have been resolved before.
            if (tag->FAliasedBy) continue;
            const std::string base = tag->GetKorvexBaseName();
            auto row = std::find_if(Rows.begin(), Rows.end(),
                                    [&](const TMetaBaseTag& r) { return korvex::SameTextAscii(r.FBaseTagName, base); });
            if (row == Rows.end()) {
                // The type filter applies only to new rows; one that is already there is kept
                // whatever its tag's type. A tag with no original type passes.
                const bool allowed =
                    tag->FOriTypeName.empty() ||
                    std::any_of(FBaseTagTypeArr.begin(), FBaseTagTypeArr.end(),
                                [&](const std::string& t) { return korvex::SameTextAscii(t, tag->FOriTypeName); });
                if (!allowed) continue;
                TMetaBaseTag made;
                made.FBaseTagName = base;
                Rows.push_back(made);
                // push_back may move the rows, so the iterator is taken afresh.
                row = Rows.end() - 1;
            }
            // The first tag of a name keeps the row; a later one of the same name ignoring
            // case finds it matched already.
            if (!row->BaseRslTagOf()) row->Match(tag);
        }
    }
    // Without an alias list no row can have a tag, and the table ends up empty.
    std::erase_if(Rows, [](const TMetaBaseTag& r) { return r.BaseRslTagOf() == nullptr; });
    std::stable_sort(Rows.begin(), Rows.end(),
                     [](const TMetaBaseTag& a, const TMetaBaseTag& b) { return a.FBaseTagName < b.FBaseTagName; });
    FBreitsAbgeglichenMitRslExportList = true;
}

void TMetaBaseTagDatenSet::MakeUdtsAndUdtEntrys(TS7DB& db, TInOut dir, int32_t maxSize, const std::string& prefix,
                                                TRoutineStringList& routine) {
    if (!db.DekloB()) return;
    std::set<std::string> udtNames;
    TTagAliasListNew* list = TagAliasList();
    // The flag is down while places are being rewritten and goes up again once all rows are done.
    if (list) list->SetVollQualsGesetzt(false);
    // With the prefix "Group", inputs get names such as "GroupI1"; every other direction gets the
    // letter Q.
    const std::string udtPrefix = prefix + (dir == ioInPut ? "I" : "Q");
    const std::string comment = dir == ioInPut ? "BOOL Eingänge von Korvex" : "BOOL Ausgänge von Korvex";
    // The block's symbol as an operand spells it ("DB_in".GroupI1.Start), so that the tags'
    // signals and the operand reader take the name.
    const std::string dbName = "\"" + Unquote(db.MyDbName(true)) + "\"";
    std::vector<TUdt*> touched;
    for (TMetaBaseTag& row : Rows) {
        if (row.FDirection != dir) continue;
        TRslTagOf* tag = row.BaseRslTagOf();
        if (tag) {
            std::string member;
            // The block is searched before anything is added, so a repeated run only sets the type
            // of a member that is already there.
            TS7DL* line = db.SucheInErsterUdtEbene(row.FBaseTagName, member);
            if (line) {
                SetBaseLineType(*line, row);
            } else {
                TUdt* udt = SucheUdtMitMaxGroesse(db, maxSize, member);
                if (!udt) {
                    // Takes the lowest free number: with GroupI1 and GroupI2 present, the new UDT
                    // is GroupI3. The block's member and its type share this name.
                    int32_t n = 1;
                    while (HasLine(*db.DekloB(), udtPrefix + std::to_string(n))) ++n;
                    member = udtPrefix + std::to_string(n);
                    udt = UdtList().CreateUserDefinedTypeBySym(member);
                    udt->BauKopf.SetRslAlignOrder();
                    udt->SetBauAlignOrderBrutal(RslProfile());
                    // The UDT is saved before the block gets a line naming it as its type, and
                    // again below when its members are in.
                    udt->UdtSaveToFile();
                    TS7DL* dl = db.DekloB()->AddNewLine(member, StatDekla, "\"" + member + "\"");
                    dl->SetKommentar(comment);
                }
                TS7DL* added = udt->DekloB()->AddNewLine(row.FBaseTagName, StatDekla, "INT");
                SetBaseLineType(*added, row);
                added->SetKommentar(row.FDescription);
                udt->DekloB()->UpdateMainDekla();
                udtNames.insert(udt->UdtName());
                // Several rows may land in the same UDT; listing it once means one save at the end
                // instead of one per member.
                if (std::find(touched.begin(), touched.end(), udt) == touched.end()) touched.push_back(udt);
                // The new member is looked up through the block again, so the operand is built
                // from what the block really finds. If it finds nothing, the tag gets the error
                // text below.
                line = db.SucheInErsterUdtEbene(row.FBaseTagName, member);
            }
            if (line) {
                // For the member Start in GroupI1 this gives "DB_in".GroupI1.Start in a block with
                // the symbol DB_in. GetVollQualTag appends the alias suffixes to this text.
                tag->SetVollQualBase(dbName + "." + member + "." + line->DeklaName());
                char rung[512];
                // The copy runs from the first operand to the second. An input is taken out of the
                // UDT, as in "N: COP(GroupI1.Start,Start,1);", and an output is put into it.
                if (dir == ioInPut)
                    std::snprintf(rung, sizeof rung, "N: COP(%s.%s,%s,1);", member.c_str(), line->DeklaName().c_str(),
                                  line->DeklaName().c_str());
                else if (dir == ioOutPut)
                    std::snprintf(rung, sizeof rung, "N: COP(%s,%s.%s,1);", line->DeklaName().c_str(), member.c_str(),
                                  line->DeklaName().c_str());
                else
                    rung[0] = '\0';
                row.FRoutineLine = rung;
            } else {
                tag->SetVollQualBase(dbName + "." + member + ".ERROR Line not found");
                row.FRoutineLine.clear();
            }
        }
        // Every row of this direction adds a line, even an empty one.
        routine.Lines.push_back(row.FRoutineLine);
    }
    if (list) {
        // The flag is set before the watcher is told, so whoever reacts already finds the places
        // marked as complete.
        list->SetVollQualsGesetzt(true);
        // The alias table shows the new base operands at once.
        TellTagAliasListChanged();
    }
    for (TUdt* udt : touched) udt->UdtSaveToFile();
    // The block's lines of these UDTs take their members now. Typed anew in place: the
    // block's editor is not opened for it (a project load rebuilds the blocks each time).
    for (const auto& l : *db.DekloB()) {
        if (l->Code() != UdtTyp) continue;
        const std::string type = Unquote(l->ParaTypStr());
        // Only UDTs that gained a member in this run are retyped; the block's other lines stay as
        // they are.
        if (!udtNames.count(type)) continue;
        l->SetParaTyp(TParaTyp{});
        l->StrToPara("\"" + type + "\"", true);
    }
    db.DekloB()->UpdateMainDekla();
}

void TMetaBaseTagDatenSet::DefaultTyp(const std::string& type) {
    for (TMetaBaseTag& r : Rows) {
        const std::string dir = r.Cell(1);
        if ((dir == "I" || dir == "Q") && !Blank(r.FBaseTagName) && Blank(r.FDataTypeStr)) r.SetCell(3, type);
    }
}

void TMetaBaseTagDatenSet::Load(const pugi::xml_node& parent) {
    Rows.clear();
    for (pugi::xml_node n : parent.children("BaseTag")) {
        TMetaBaseTag r;
        r.Load(n);
        Rows.push_back(r);
    }
    // The new rows have not been compared with the alias list, so the flag falls back.
    FBreitsAbgeglichenMitRslExportList = false;
}

void TMetaBaseTagDatenSet::Store(pugi::xml_node parent) const {
    while (parent.child("BaseTag")) parent.remove_child("BaseTag");
    for (const TMetaBaseTag& r : Rows) r.Store(parent.append_child("BaseTag"));
}

std::vector<std::vector<std::string>> TMetaBaseTagDatenSet::GridRows() const {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(Rows.size());
    for (const TMetaBaseTag& r : Rows) rows.push_back({r.Cell(0), r.Cell(1), r.Cell(2), r.Cell(3), r.Cell(4), r.Cell(5)});
    return rows;
}

void TMetaBaseTagDatenSet::TakeGridRows(const std::vector<std::vector<std::string>>& rows) {
    // Grid and table are paired by position, and surplus rows on either side are ignored. This
    // table cannot grow or shrink through the grid.
    for (std::size_t i = 0; i < rows.size() && i < Rows.size(); ++i) {
        if (rows[i].size() > 1) Rows[i].SetCell(1, rows[i][1]);
        // An unchanged type is not passed on, because SetCell looks only at the first letter and
        // would wipe a type such as "BOOL" that came from a tag.
        if (rows[i].size() > 3 && rows[i][3] != Rows[i].FDataTypeStr) Rows[i].SetCell(3, rows[i][3]);
    }
}

// Turns a numbered bit of an integer member into an absolute bit address, or returns an empty text
// when the operand is not of that form. The caller then goes on with the symbolic operand.
std::string AbsoluteBitOperand(const std::string& operand) {
    const std::size_t dot = operand.rfind('.');
    const std::size_t first = operand.find('.');
    // At least two dots are needed, one behind the block and one before the bit: "DB20.3" names a
    // block and a member but no bit.
    if (dot == std::string::npos || first == dot) return {};
    const std::string tail = operand.substr(dot + 1);
    if (tail.empty() || tail.size() > 2 || !std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    const int32_t bit = std::stoi(tail);
    TS7DB* db = FindBlock(Unquote(operand.substr(0, first)));
    if (!db || !db->DekloB()) return {};
    TDeklaHit hit;
    if (!korvex::SymToDeklaHit(*db->DekloB(), operand.substr(first + 1, dot - first - 1), hit) || !hit.Line) return {};
    const int32_t bits = hit.Line->SizeOfS7Type();
    // Only members of 8, 16 or 32 bits qualify, and the bit must lie inside: bit 16 of an INT is
    // refused.
    if ((bits != 8 && bits != 16 && bits != 32) || bit >= bits) return {};
    // S7 data blocks store the high byte first, so low bits are in the last byte. For an INT at
    // byte 4, bit 3 gives 4 + 1 - 0 = byte 5, bit 3, and bit 10 gives 4 + 1 - 1 = byte 4, bit 2.
    // In block 20 the latter reads "DB20.DBX 4.2".
    const int32_t byte = hit.BytePos + (bits / 8 - 1) - bit / 8;
    return "DB" + std::to_string(db->GetBauNr()) + ".DBX " + std::to_string(byte) + "." + std::to_string(bit % 8);
}

// ---- TMetaStructTag ---------------------------------------------------------------------

void TMetaStructTag::SetVollQualName(const std::string& name) {
    // Every derived field is set anew on each path, so nothing of the previous tag remains. An
    // empty name clears the row without an error text, while an unknown one keeps its name and
    // shows the error in the type and description columns.
    FVollQualName = korvex::TrimBlanks(name);
    FFound = false;
    if (FVollQualName.empty()) {
        FDataTypeStr.clear();
        FDescription.clear();
        FByteSize = 0;
        FAlignOrderIstRSL = false;
        return;
    }
    TS7DL* line = SymToDeklaLine(FVollQualName);
    if (!line) {
        FDataTypeStr = "Data type error";
        FDescription = "Tag not found";
        FByteSize = 0;
        FAlignOrderIstRSL = false;
        return;
    }
    FFound = true;
    FDataTypeStr = line->ParaTypStr();
    FDescription = line->Kommentar();
    // The size comes in bits; a type of less than 8 bits gives 0 bytes, and Cell then leaves the
    // size column empty.
    FByteSize = line->SizeOfS7Type() / 8;
    FAlignOrderIstRSL = LineIsRsl(*line);
}

std::string TMetaStructTag::Cell(int32_t column) const {
    switch (column) {
    case 0: return " ";
    case 1: return FUse ? "X" : "";
    case 2: return FVollQualName;
    // This identifier also becomes the member name in the collection UDT and the key that Sort
    // orders by.
    case 3: return MakeIdentifierNoQuotes(FVollQualName);
    case 4: return FDataTypeStr;
    case 5: return FByteSize ? std::to_string(FByteSize) : std::string();
    case 6: return FDescription;
    default: return {};
    }
}

void TMetaStructTag::SetCell(int32_t column, const std::string& text) {
    if (column == 1) {
        // The first character decides, without trimming: U, X, x or z selects the row, and
        // anything else, including an empty text, deselects it.
        FUse = !text.empty() && (text[0] == 'U' || text[0] == 'X' || text[0] == 'x' || text[0] == 'z');
    } else if (column == 2) {
        SetVollQualName(text);
    }
}

void TMetaStructTag::Load(const pugi::xml_node& node) {
    // The name is resolved at once against the data blocks, so these must be present before the
    // table is loaded.
    SetVollQualName(Child(node, "FullQualTagName"));
    FUse = Child(node, "Use") == "true";
    FVirgin = true;
}

void TMetaStructTag::Store(pugi::xml_node node) const {
    SetChild(node, "FullQualTagName", FVollQualName);
    SetChild(node, "Use", FUse ? "true" : "false");
}

// ---- TStructCollDatenSet ----------------------------------------------------------------

void TStructCollDatenSet::CheckAndMakeUdtEntrys(TInOut dir, int32_t maxSize, const std::string& prefix, TCollToIoFacRec& rec) {
    // The direction picks one fixed UDT per prefix: "Group" gives "GroupS1" for inputs and
    // "GroupO1" for outputs.
    const std::string name = dir == ioInPut ? prefix + "S1" : dir == ioOutPut ? prefix + "O1" : std::string("Müll");
    TUdt* udt = UdtList().GetUserDefinedType(name);
    if (!udt) {
        udt = UdtList().CreateUserDefinedTypeBySym(name);
        udt->BauKopf.BauKom = {std::string(dir == ioInPut ? "Korvex -> SPS" : "SPS -> Korvex") + " tag für STRUCTs"};
    }
    FCollUdt = udt;
    TS7DeklaB& lines = *udt->DekloB();
    // The collection is rebuilt from nothing on each call, so tags no longer selected disappear
    // from it.
    lines.ClearLines();
    udt->BauKopf.SetRslAlignOrder();
    udt->SetBauAlignOrderBrutal(RslProfile());
    std::vector<const TMetaStructTag*> used;
    for (const TMetaStructTag& r : Rows)
        if (r.FUse) used.push_back(&r);
    // Sorting by full name makes the member order independent of the table's order and puts equal
    // names side by side, which std::unique needs. Pointers are sorted, so the rows themselves
    // stay where they are.
    std::stable_sort(used.begin(), used.end(),
                     [](const TMetaStructTag* a, const TMetaStructTag* b) { return a->VollQualName() < b->VollQualName(); });
    used.erase(std::unique(used.begin(), used.end(),
                           [](const TMetaStructTag* a, const TMetaStructTag* b) { return a->VollQualName() == b->VollQualName(); }),
               used.end());
    for (const TMetaStructTag* r : used) {
        const std::string member = r->Cell(3);
        // Names that did not resolve are left out here; their type field holds only an error text.
        if (!r->FFound || Blank(r->FDataTypeStr) || member.empty()) continue;
        TS7DL* existing = nullptr;
        for (const auto& l : lines)
            if (korvex::SameTextAscii(l->DeklaName(), member)) existing = l.get();
        if (existing) {
            existing->StrToPara(r->FDataTypeStr, true);
            continue;
        }
        lines.UpdateMainDekla();
        // A tag that does not fit is passed over and the loop goes on, so a smaller one may still
        // get in. With a limit of 100 and 90 bytes used, a tag of 16 is left out but a following
        // one of 4 is tried.
        if (udt->ByteSize() + r->FByteSize > maxSize) continue;
        TS7DL* added = lines.AddNewLine(member, StatDekla, r->FDataTypeStr);
        if (added->Code() == NullTyp) {
            // A type that does not parse stays out of the collection (the line was appended last).
            lines.Extract(lines.Count() - 1);
            continue;
        }
        added->SetKommentar(r->FDescription);
        // Recorded only after the type has been accepted, so the names follow the members in
        // order. The caller's record is appended to, not emptied.
        rec.FVolQuaNames.push_back(r->VollQualName());
    }
    rec.FDatTyp = MakeIdentifierNoQuotes(UnquoteIfPlain(udt->UdtName()));
    // The last added member is not yet covered by an update, so one more precedes the save.
    lines.UpdateMainDekla();
    udt->UdtSaveToFile();
}

// Makes a table with every name selected. Neither alignment nor duplicates are checked;
// CheckAndMakeUdtEntrys drops repeated and unresolved names later.
TStructCollDatenSet TStructCollDatenSet::OfNames(const std::vector<std::string>& names) {
    TStructCollDatenSet set;
    for (const std::string& n : names) {
        TMetaStructTag r;
        r.SetVollQualName(n);
        r.FUse = true;
        set.Rows.push_back(r);
    }
    return set;
}

void TStructCollDatenSet::AddVollQualNames(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        // A name already in the table is skipped without a message, and its selection is not
        // changed.
        if (IndexOfVollQualName(n) >= 0) continue;
        TMetaStructTag r;
        r.SetVollQualName(n);
        r.FUse = true;
        // An unresolved name has this flag false too, so it is refused with the same message as a
        // wrong alignment.
        if (r.FAlignOrderIstRSL)
            Rows.push_back(r);
        else
            AddMeldung(n + " enthält STRUCTs -- oder UDTs, die nicht Alignment DWORD und ByteOrder LittleEndian haben.");
    }
}

int32_t TStructCollDatenSet::IndexOfVollQualName(const std::string& name) const {
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].VollQualName() == name) return static_cast<int32_t>(i);
    return -1;
}

void TStructCollDatenSet::Load(const pugi::xml_node& parent) {
    Rows.clear();
    for (pugi::xml_node n : parent.children("BaseTag")) {
        TMetaStructTag r;
        // Each row is resolved again from its name, since type, size and description are not
        // stored.
        r.Load(n);
        Rows.push_back(r);
    }
}

void TStructCollDatenSet::Store(pugi::xml_node parent) const {
    while (parent.child("BaseTag")) parent.remove_child("BaseTag");
    // The old nodes are all gone by now, so a shorter table leaves no leftovers behind.
    for (const TMetaStructTag& r : Rows) r.Store(parent.append_child("BaseTag"));
}

std::vector<std::vector<std::string>> TStructCollDatenSet::GridRows() const {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(Rows.size());
    for (const TMetaStructTag& r : Rows)
        rows.push_back({r.Cell(0), r.Cell(1), r.Cell(2), r.Cell(3), r.Cell(4), r.Cell(5), r.Cell(6)});
    return rows;
}

void TStructCollDatenSet::TakeGridRows(const std::vector<std::vector<std::string>>& rows) {
    std::vector<TMetaStructTag> taken;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = rows[i].size() > 2 ? korvex::TrimBlanks(rows[i][2]) : std::string();
        // Unlike the base tag table, this one takes its length from the grid: rows without a name
        // vanish and extra rows are added.
        if (name.empty()) continue;  // empty rows go
        TMetaStructTag r = i < Rows.size() ? Rows[i] : TMetaStructTag{};
        // Only a changed name is looked up again; otherwise the row copied from the same position
        // keeps what it had resolved.
        if (r.VollQualName() != name) r.SetVollQualName(name);
        // A row that gets here has more than two cells, so index 1 exists.
        r.SetCell(1, rows[i][1]);
        taken.push_back(r);
    }
    // The rows are replaced only at the end, because the loop still reads the old ones by
    // position.
    Rows = std::move(taken);
}

void TStructCollDatenSet::Sort() {
    // Orders by the identifier form of the name, while CheckAndMakeUdtEntrys uses the full name;
    // this order affects just the table.
    std::stable_sort(Rows.begin(), Rows.end(),
                     [](const TMetaStructTag& a, const TMetaStructTag& b) { return a.Cell(3) < b.Cell(3); });
}

}  // namespace korvex::symbols
