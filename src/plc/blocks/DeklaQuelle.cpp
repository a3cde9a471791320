/*
 * Turns declaration lines into STL source text and reads one variable element of a PLCopen export
 * into a new declaration line. Two writers cover declarations: SaveDeklaToQuelle with its
 * recursive wrapper for VAR sections, and SaveStructToQuelle for whole structure lists. Both keep
 * the nesting depth in the caller's `indent` string, so the lines must come in declaration order,
 * with each END_STRUCT after its members. SaveValueToQuelle writes assignments by full name and
 * needs no nesting. The XML reader puts the line into the list before it makes array elements; it
 * collects unresolved types for the caller, but raises for malformed or oversized ones.
 */
#include "plc/blocks/DeklaQuelle.h"

#include <cstdio>
#include <optional>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DeklaErrors.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/types/DataTypes.h"
#include "plc/types/OperandText.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/PlcMessages.h"

namespace {

// Parameters of these three kinds are written without an initial value in a VAR section, as TEMP
// lines are.
bool IsFunctionParameter(TDeklaTyp d) { return d == FInDekla || d == FOutDekla || d == FInOutDekla; }

// The full type text of an ARRAY line's element pattern.
std::string ElementTypeText(const TS7DL& line) {
    if (!line.ArraDeklaB || line.ArraDeklaB->Empty()) return {};
    return ParaTypFullStr(line.ArraDeklaB->GetLine(0)->FParaTyp);
}

}  // namespace

std::string DbExportDeklaName(const TS7DL& line) {
    if (GetRegIniFile().ReadBool("Options", "_24Zeichen", true)) return MakeIdentifierShort(line.FDeklaName);
    return MakeIdentifierNoDigit(line.FDeklaName);
}

// END_STRUCT shortens `indent` before its text is made, and STRUCT lengthens it after its line is
// written, so both stand in the same column. Starting from an empty `indent`, STRUCT follows two
// blanks, its members three, and END_STRUCT two again.
void SaveDeklaToQuelle(const TS7DL& line, std::string& indent, std::string& out) {
    const TParaTypI c = line.Code();
    // A nameless line is dropped, except END_STRUCT, which has no name to write but must still
    // close the structure and take back the indentation.
    if (line.FDeklaName.empty() && c != EndStruTyp) return;
    std::string t;
    if (c == EndStruTyp) {
        if (!indent.empty()) indent.pop_back();
        t = indent + "  END_STRUCT";
    } else {
        t = "  " + indent + DbExportDeklaName(line);
        switch (c) {
        case AnyTyp: t += " : ANY "; break;
        case Arr1Typ: t += " : " + ParaTypFullStr(line.FParaTyp) + " OF " + ElementTypeText(line) + " "; break;
        case StructTyp: t += " : STRUCT "; break;
        case StringTyp: t += " : STRING[ " + std::to_string(line.FParaTyp.StrMax) + " ] "; break;
        case UdtTyp: t += " : UDT" + std::to_string(line.FParaTyp.BauNr) + " "; break;
        case ParaFBtyp: t += " : FB" + std::to_string(line.FParaTyp.BauNr) + " "; break;
        case ParaSFBtyp: t += " : SFB" + std::to_string(line.FParaTyp.BauNr) + " "; break;
        default:
            t += " : " + ParaTypFullStr(line.FParaTyp) + " ";
            // The initial value is written only for lines that reach this default branch; arrays,
            // strings, structures and block types above get their type text alone.
            if (!DefaultIsNull(line) && line.FDeklaTyp != TempDekla && !IsFunctionParameter(line.FDeklaTyp)) {
                // A POINTER's initial value has no source text; " := " alone would not read back.
                const std::string d = DefaultToQuelle(line);
                if (!d.empty()) t += " := " + d;
            }
            break;
        }
    }
    // STRUCT and END_STRUCT lines end without a semicolon here, all others with one. The tab
    // follows in either case, and the comment, if there is one, comes after it.
    const std::string k = line.Kommentar();
    if (c == StructTyp || c == EndStruTyp)
        t += k.empty() ? std::string("\t") : "\t//" + k;
    else
        t += k.empty() ? std::string(";\t") : ";\t//" + k;
    out += t + "\r\n";
    if (c == StructTyp) indent += " ";
}

namespace {

// The member list ends with its own END_STRUCT line, so the recursion also writes the closing line
// and restores `indent`. UDT and FB lines are not entered: their members belong to the named type,
// not to this source.
void WriteWithMembers(const TS7DL& line, std::string& indent, std::string& out) {
    SaveDeklaToQuelle(line, indent, out);
    if (line.Code() == StructTyp && line.StruDekluB)
        for (const auto& m : *line.StruDekluB) WriteWithMembers(*m, indent, out);
}

}  // namespace

TS7DeklaB::TLineSource DeklaQuellLines(std::string& indent) {
    return [&indent](const TS7DL& line, std::string& out) { WriteWithMembers(line, indent, out); };
}

namespace {

// The absolute text of a symbol whose address is a user-defined type ("UDT 3").
std::optional<std::string> UdtAddressText(const std::string& symbol) {
    // Gives nothing both for a symbol that is not found and for one whose address is of another
    // kind, so the caller needs a single test.
    TAdrs adr;
    TParaTyp typ;
    if (korvex::BlockNeighbours().GiveAdr(symbol, nullptr, adr, typ) && adr.Opt == UDTOpt) return AdrsToStr(adr);
    return std::nullopt;
}

// The type of a UDT line in a structure source: the type's number when asked for and the
// symbol table gives one (the user may give one now), else its name in double quotes.
std::string UdtStruktText(const TS7DL& line, bool udtAsNum) {
    // The quotes are taken off for the symbol lookup and put on again below, so a name already
    // quoted does not get them twice.
    const std::string name = Unquote(GetParaTypName(line.FParaTyp));
    if (udtAsNum) {
        if (auto a = UdtAddressText(name)) return *a;
        // The number just given is looked up again: the address found before the question
        // is no type address and would leave the line without a type.
        if (korvex::BlockNeighbours().AskUdtNumber(name))
            if (auto a = UdtAddressText(name)) return *a;
    }
    return "\"" + name + "\" ";
}

}  // namespace

std::string SaveValueToQuelle(const TS7List& list) {
    std::string s;
    for (const auto& up : list) {
        const TS7DL& l = *up;
        // The walk stops at the first TEMP line instead of skipping it, so it relies on TEMP lines
        // standing behind all stored data. Inside a nested list the stop ends that list only.
        if (l.FDeklaTyp == TempDekla) break;
        const TParaTypI c = l.Code();
        if (l.FDeklaName.empty() && c != EndStruTyp) continue;
        if (c == Arr1Typ || c == StructTyp || c == UdtTyp || c == ParaFBtyp || c == ParaSFBtyp) {
            // A container has no value of its own; only its members give assignments. The
            // recursion passes no prefix because FullName supplies the whole path of each member.
            if (l.StruDekluB) s += SaveValueToQuelle(*l.StruDekluB);
            continue;
        }
        // END_STRUCT holds no data and an ANY gets no assignment, so neither reaches the value
        // conversion.
        if (c == EndStruTyp || c == AnyTyp) continue;
        // A POINTER has no source text of its value: an assignment without one would not
        // read back, so the line keeps its declared initial value.
        std::string v = ValueToQuelle(l);
        if (c == StringTyp && v.empty()) v = "''";  // a value never set is the empty string
        if (v.empty()) continue;
        s += "   " + FullName(l) + " := " + v + "; \r\n";
    }
    return s;
}

// Unlike SaveDeklaToQuelle, this writes END_STRUCT before shortening `indent`, so the keyword
// lines up with the members. From an empty `indent`, STRUCT follows three blanks, and its members
// and END_STRUCT follow four. A member's END_STRUCT is met inside the recursive call, which hands
// `indent` back at its old length.
std::string SaveStructToQuelle(TS7List& list, std::string& indent, bool udtAsNum) {
    std::string s;
    for (const auto& up : list) {
        TS7DL& l = *up;
        const TParaTypI c = l.Code();
        if (l.FDeklaName.empty() && c != EndStruTyp) continue;
        std::string t = "   " + indent;
        switch (c) {
        case StructTyp: t += l.FDeklaName + " : STRUCT "; break;
        case EndStruTyp: t += "END_STRUCT "; break;
        case Arr1Typ: t += l.FDeklaName + " : " + ParaTypFullStr(l.FParaTyp) + " OF " + ElementTypeText(l); break;
        case StringTyp: t += l.FDeklaName + " : " + l.ParaTypStr(); break;
        case UdtTyp: t += l.FDeklaName + " : " + UdtStruktText(l, udtAsNum); break;
        case ParaFBtyp: case ParaSFBtyp: t += l.FDeklaName + " : " + ParaTypBlockName(l.FParaTyp) + " "; break;
        default: t += l.FDeklaName + " : " + ParaTypFullStr(l.FParaTyp) + " "; break;
        }
        // TEMP lines keep no initial value, and the lines of a UDT or FB instance take theirs from
        // the type, so none is written for them.
        if (l.FDeklaTyp != TempDekla && c != UdtTyp && c != ParaFBtyp && c != ParaSFBtyp && c != EndStruTyp &&
            !DefaultIsNull(l)) {
            const std::string d = DefaultToStr(l);
            if (!d.empty()) t += " := " + d;  // an ANY's initial value has no text
        }
        // Only the opening STRUCT line goes without a semicolon; END_STRUCT gets one here.
        if (c != StructTyp) t += ";";
        const std::string k = l.Kommentar();
        t += k.empty() ? std::string("\t") : "\t//" + k;
        s += t + "\r\n";
        if (c == StructTyp) {
            indent += " ";
            if (l.StruDekluB) s += SaveStructToQuelle(*l.StruDekluB, indent, udtAsNum);
        } else if (c == EndStruTyp && !indent.empty()) {
            indent.pop_back();
        }
    }
    return s;
}

std::shared_ptr<pugi::xml_node_struct> XmlNodeRef(const std::shared_ptr<const pugi::xml_document>& doc,
                                                  const pugi::xml_node& node) {
    // A node handle does not own its document. The root comparison makes sure that the document
    // kept alive below is the one that holds the node.
    if (!doc || !node || node.root() != *doc) throw EMakroException("XML-Knoten gehört nicht zum Dokument");
    // The aliasing constructor of shared_ptr: the result points to the node but counts as an owner
    // of the document. Nothing is freed through the node pointer itself.
    return std::shared_ptr<pugi::xml_node_struct>(doc, node.internal_object());
}

void LoadFromCoDeSysXml(const std::shared_ptr<pugi::xml_node_struct>& variableRef, TS7List& list,
                        const std::string& listName, const std::string& cdsGvlPrefix,
                        std::vector<std::string>& unresolvedTypes, std::vector<std::string>& importFehler) {
    // A null reference gives an empty node handle, whose attributes read as empty text and whose
    // missing "type" raises below.
    const pugi::xml_node variableNode(variableRef.get());
    auto line = std::make_unique<TS7DL>();
    line->FDeklaTyp = StatDekla;
    line->FDeklaName = variableNode.attribute("name").value();
    const std::string where = "PLCopen-Variable \"" + line->FDeklaName + "\" in " + listName + ": ";

    std::string at = variableNode.attribute("address").value();
    // The list prefix goes behind the first character: with prefix P, "%W3.15" becomes "%P.W3.15".
    // StrToOmrAdrs later splits this text at its first dot, so the dot added here must come first.
    if (!at.empty()) at.insert(1, cdsGvlPrefix + ".");
    line->FCdsOmrAtStr = at;

    const pugi::xml_node typeNode = variableNode.child("type");
    const pugi::xml_node kind = typeNode.first_child();
    if (!typeNode || !kind)
        throw EMakroException(where + "Knoten \"type\" fehlt oder ist leer");
    std::string typeText;
    std::string elementText;
    // The type is named by the element itself, as in INT or BOOL. Only "derived" carries the name
    // of a user type in an attribute, both here and as the base type of an array.
    const std::string kindName = kind.name();
    if (kindName == "array") {
        const pugi::xml_node dim = kind.child("dimension");
        const pugi::xml_node base = kind.child("baseType").first_child();
        if (!dim || !base)
            throw EMakroException(where + "ARRAY ohne \"dimension\" oder \"baseType\"");
        typeText = "array[" + std::string(dim.attribute("lower").value()) + ".." + dim.attribute("upper").value() + "]";
        elementText = base.name();
        if (elementText == "derived") elementText = base.attribute("name").value();
    } else if (kindName == "derived") {
        typeText = kind.attribute("name").value();
    } else {
        typeText = kindName;
    }

    const pugi::xml_node doc = variableNode.child("documentation");
    if (doc && doc.first_child()) line->FKommentar = korvex::TrimBlanksAndEol(doc.first_child().text().get());
    // Second try for a documentation node whose first child gives only blanks: the node's own
    // text.
    if (doc && doc.first_child() && line->FKommentar.empty()) line->FKommentar = korvex::TrimBlanksAndEol(doc.child_value());

    // Bounds and types come from a foreign file: what they would make is held to the limits
    // of a declaration before it takes the memory.
    korvex::TDeklaLoadBudget budget;
    const auto refuse = [&](const std::string& why) { return EMakroException(where + why); };
    // The line is not in the list yet, so a refusal here or at the element check leaves the list
    // unchanged. The limit error is raised anew with the variable and list named in front.
    try {
        line->StrToPara(typeText, true);
    } catch (const EDeklaTooLarge& e) {
        throw refuse(e.what());
    }
    // Checked on the bounds alone, before SetArrayPara makes any element lines.
    if (korvex::ArrayElementCount(line->FParaTyp) > korvex::MaxArrayElements)
        throw refuse("ARRAY mit mehr als " + std::to_string(korvex::MaxArrayElements) + " Elementen (" + typeText + ")");
    line->CdsNode = variableRef;
    // The raw pointer is taken before ownership moves to the list; the line object itself does not
    // move, so it stays usable afterwards.
    TS7DL* added = line.get();
    list.AddS7DlBeforeEndStruct(std::move(line));
    // The untyped line stays in the list with its name, comment, address and node. The caller
    // learns of it through the two collections, not through an exception.
    if (added->Code() == NullTyp) {
        unresolvedTypes.push_back(typeText);
        char text[512];
        // A message with very long names is cut at the buffer size, while `unresolvedTypes` above
        // has the full type text.
        std::snprintf(text, sizeof text, "Typ %s von %s in %s nicht gefunden.", typeText.c_str(),
                      added->FDeklaName.c_str(), listName.c_str());
        importFehler.push_back(std::string("#110712_0954\r\n") + text);
        return;
    }
    if (added->Code() == Arr1Typ) {
        try {
            added->SetArrayPara(StrToParaTyp(elementText));
        } catch (const EDeklaTooLarge& e) {
            // The half-made array leaves the list again.
            for (std::size_t i = 0; i < list.Count(); ++i)
                if (list.GetLine(i) == added) {
                    list.Extract(i);
                    break;
                }
            throw refuse(e.what());
        } catch (const std::exception&) {
            // Any other failure in the element type is only shown to the user: the line stays in
            // the list and the import goes on with the next variable.
            korvex::PlcErrorBox("#110717_1712\r\nUnbekannter Fehler bei ArrayTyp: " + elementText);
        }
    }
}

void LoadFromOmronXml(const pugi::xml_node&, TS7List&) { throw EMakroException("#150105_1801 Not implemented yet"); }
