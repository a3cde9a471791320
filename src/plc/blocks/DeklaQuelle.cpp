#include "plc/blocks/DeklaQuelle.h"

#include <cstdio>

#include "core/MakroException.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/types/DataTypes.h"
#include "plc/types/ParaTyp.h"
#include "plc/types/PlcMessages.h"

namespace {

bool IsFunctionParameter(TDeklaTyp d) { return d == FInDekla || d == FOutDekla || d == FInOutDekla; }

// The full type text of an ARRAY line's element pattern.
std::string ElementTypeText(const TS7DL& line) {
    if (!line.ArraDeklaB || line.ArraDeklaB->Empty()) return {};
    return ParaTypFullStr(line.ArraDeklaB->GetLine(0)->FParaTyp);
}

std::string Trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace

std::string DbExportDeklaName(const TS7DL& line) {
    if (GetRegIniFile().ReadBool("Options", "_24Zeichen", true)) return MakeIdentifierShort(line.FDeklaName);
    return MakeIdentifierNoDigit(line.FDeklaName);
}

void SaveDeklaToQuelle(const TS7DL& line, std::string& indent, std::string& out) {
    const TParaTypI c = line.Code();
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
            if (!DefaultIsNull(line) && line.FDeklaTyp != TempDekla && !IsFunctionParameter(line.FDeklaTyp)) {
                // A POINTER's initial value has no source text; " := " alone would not read back.
                const std::string d = DefaultToQuelle(line);
                if (!d.empty()) t += " := " + d;
            }
            break;
        }
    }
    const std::string k = line.Kommentar();
    if (c == StructTyp || c == EndStruTyp)
        t += k.empty() ? std::string("\t") : "\t//" + k;
    else
        t += k.empty() ? std::string(";\t") : ";\t//" + k;
    out += t + "\r\n";
    if (c == StructTyp) indent += " ";
}

namespace {

void WriteWithMembers(const TS7DL& line, std::string& indent, std::string& out) {
    SaveDeklaToQuelle(line, indent, out);
    if (line.Code() == StructTyp && line.StruDekluB)
        for (const auto& m : *line.StruDekluB) WriteWithMembers(*m, indent, out);
}

}  // namespace

TS7DeklaB::TLineSource DeklaQuellLines(std::string& indent) {
    return [&indent](const TS7DL& line, std::string& out) { WriteWithMembers(line, indent, out); };
}

void LoadFromCoDeSysXml(const pugi::xml_node& variableNode, TS7List& list, const std::string& listName,
                        const std::string& cdsGvlPrefix, std::vector<std::string>& unresolvedTypes,
                        std::vector<std::string>& importFehler) {
    auto line = std::make_unique<TS7DL>();
    line->FDeklaTyp = StatDekla;
    line->FDeklaName = variableNode.attribute("name").value();

    std::string at = variableNode.attribute("address").value();
    if (!at.empty()) at.insert(1, cdsGvlPrefix + ".");
    line->FCdsOmrAtStr = at;

    const pugi::xml_node typeNode = variableNode.child("type");
    const pugi::xml_node kind = typeNode.first_child();
    if (!typeNode || !kind)
        throw EMakroException("PLCopen-Variable \"" + line->FDeklaName + "\" in " + listName +
                              ": Knoten \"type\" fehlt oder ist leer");
    std::string typeText;
    std::string elementText;
    const std::string kindName = kind.name();
    if (kindName == "array") {
        const pugi::xml_node dim = kind.child("dimension");
        const pugi::xml_node base = kind.child("baseType").first_child();
        if (!dim || !base)
            throw EMakroException("PLCopen-Variable \"" + line->FDeklaName + "\" in " + listName +
                                  ": ARRAY ohne \"dimension\" oder \"baseType\"");
        typeText = "array[" + std::string(dim.attribute("lower").value()) + ".." + dim.attribute("upper").value() + "]";
        elementText = base.name();
        if (elementText == "derived") elementText = base.attribute("name").value();
    } else if (kindName == "derived") {
        typeText = kind.attribute("name").value();
    } else {
        typeText = kindName;
    }

    const pugi::xml_node doc = variableNode.child("documentation");
    if (doc && doc.first_child()) line->FKommentar = Trimmed(doc.first_child().text().get());
    if (doc && doc.first_child() && line->FKommentar.empty()) line->FKommentar = Trimmed(doc.child_value());

    line->StrToPara(typeText, true);
    TS7DL* added = line.get();
    list.AddS7DlBeforeEndStruct(std::move(line));
    if (added->Code() == NullTyp) {
        unresolvedTypes.push_back(typeText);
        char text[512];
        std::snprintf(text, sizeof text, "Typ %s von %s in %s nicht gefunden.", typeText.c_str(),
                      added->FDeklaName.c_str(), listName.c_str());
        importFehler.push_back(std::string("#110712_0954\r\n") + text);
        return;
    }
    if (added->Code() == Arr1Typ) {
        try {
            added->SetArrayPara(StrToParaTyp(elementText));
        } catch (const std::exception&) {
            korvex::PlcErrorBox("#110717_1712\r\nUnbekannter Fehler bei ArrayTyp: " + elementText);
        }
    }
}

void LoadFromOmronXml(const pugi::xml_node&, TS7List&) { throw EMakroException("#150105_1801 Not implemented yet"); }
