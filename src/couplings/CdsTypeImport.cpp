/*
 * Builds user-defined types from a text export or a PLCopen XML tree, fills their member lists and
 * saves each one as it is finished. The text readers share one position that counts from 1, with 0
 * for not found, and the reading steps move it past what they have read. The text is read once, so
 * a member type unknown at that point is collected and shown in one box at the end. The XML import
 * instead repeats its whole pass until the result settles.
 */
#include "couplings/CdsTypeImport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "couplings/CdsGlobalVars.h"
#include "plc/blocks/DeklaQuelle.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/DataTypes.h"
#include "symbols/TextScan.h"

namespace ts = korvex::symbols;

namespace korvex::cds {

namespace {

std::string Ident(std::string_view t, int32_t& pos) {
    pos = ts::SkipBlanks(t, pos);
    return ts::ReadIdentifier(t, pos);
}

// Up to 80 characters for an error message, starting 30 before p: position 100 is index 99, so the
// cut starts at index 69. A start behind the text gives an empty string, where substr could throw.
std::string Around(std::string_view t, int32_t p) {
    const int32_t from = std::max<int32_t>(0, p - 1 - 30);
    if (from >= static_cast<int32_t>(t.size())) return {};
    return std::string(t.substr(static_cast<std::size_t>(from), 80));
}

std::string Fmt(const char* prefix, const std::string& a, const std::string& b, const std::string& c) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, "Typ %s von %s in %s nicht gefunden.", a.c_str(), b.c_str(), c.c_str());
    return std::string(prefix) + buf;
}

void ReadCdsStructMembers(std::string_view t, const std::string& typeName, bool nested, int32_t& pos,
                          std::vector<std::string>& errors, TS7List& dekla) {
    std::string dropped;
    pos = ts::ReadBlockComment(t, pos, nested, dropped);
    int32_t last = -2;
    for (;;) {
        if (last >= pos) {
            ErrorBox("#110311_0741\r\nEndlosschleife in WHILE 2.");
            return;
        }
        last = pos;
        const std::string name = Ident(t, pos);
        if (korvex::UpperAscii(name) == "END_STRUCT") return;
        std::string at;
        pos = ts::ReadAtAddress(t, pos, at);
        pos = ts::PosAfterColon(t, pos);
        std::string type = Ident(t, pos);
        std::string element;
        if (korvex::UpperAscii(type) == "ARRAY") {
            pos = ts::SkipBlanks(t, pos);
            if (ts::CharAt(t, pos) != '[')
                throw EMakroException("#110717_0603\r\n\"[\"  erwartet nach ARRAY: " + Around(t, pos));
            const int32_t close = ts::FindFrom(t, "]", pos);
            // Without a closing bracket the array ends with the text.
            const int32_t stop = close > 0 ? close : static_cast<int32_t>(t.size());
            // With "[1..4]" at positions 20 to 25 this takes 6 characters from index 19, so type
            // becomes "ARRAY[1..4]" and reading goes on at 26.
            type += std::string(t.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(stop - pos + 1)));
            pos = stop + 1;
            Ident(t, pos);  // OF
            element = Ident(t, pos);
        }
        const int32_t semi = ts::FindFrom(t, ";", pos);
        // Anything between the type and the semicolon, such as an initial value, is skipped.
        // Without a semicolon pos falls back to 1, and the check of last at the top of the next
        // turn ends the loop.
        pos = semi > 0 ? semi + 1 : 1;
        std::string comment;
        pos = ts::ReadBlockComment(t, pos, nested, comment);
        // Only the first comment behind the semicolon belongs to the member; further ones are read
        // over so that the next turn starts at a name.
        for (;;) {
            std::string more;
            const int32_t before = pos;
            pos = ts::SkipBlanks(t, ts::ReadBlockComment(t, pos, nested, more));
            if (more.empty() || pos == before) break;
        }
        auto line = std::make_unique<TS7DL>();
        line->FDeklaTyp = StatDekla;
        line->FDeklaName = name;
        line->FCdsOmrAtStr = at;
        line->FKommentar = at.empty() ? comment : at + " " + comment;
        line->FOwnerDeklaB = &dekla;
        // A type that cannot be read must not end the import: the member keeps its line and name,
        // with an empty type.
        try {
            line->StrToPara(korvex::UpperAscii(type) == "DT" ? "DATE_AND_TIME" : type, true);
        } catch (const std::exception&) {
            line->StrToPara("", false);
        }
        // The list takes ownership in the next step, so the plain pointer is fetched first.
        TS7DL* added = line.get();
        dekla.AddS7DL(std::move(line));
        if (added->Code() == NullTyp) errors.push_back(Fmt("#110715_0644\r\n", type, name, typeName));
        if (added->Code() == Arr1Typ) {
            try {
                added->SetArrayPara(StrToParaTyp(element));
            } catch (const std::exception&) {
                ErrorBox("#110716_0709\r\nUnbekannter Fehler bei ArrayTyp: " + element);
            }
        }
    }
}

}  // namespace

void ImportCdsTypeText(const std::string& text, bool nested) {
    const std::string_view t(text);
    std::vector<std::string> errors;
    int32_t lastType = -2;
    int32_t pos = ts::FindFrom(t, "TYPE", 1);
    while (pos > 0) {
        if (lastType >= pos) {
            ErrorBox("#110311_0740\r\nEndlosschleife in WHILE 1.");
            break;
        }
        lastType = pos;
        Ident(t, pos);  // TYPE
        const std::string name = Ident(t, pos);
        pos = ts::PosAfterColon(t, pos);
        std::string comment;
        pos = ts::ReadBlockComment(t, pos, nested, comment);
        TUdt* udt = UdtList().CreateUserDefinedTypeBySym(name);
        udt->SetBauAlignOrderBrutal(CdsV23Profile());
        const std::string body = Ident(t, pos);
        if (korvex::UpperAscii(body) != "STRUCT") {
            // The type was created before its body was known, so an alias or enumeration has to be
            // taken out again.
            UdtList().Loesche_Udt_Mit_File(65535, name);
            ErrorBox("#120403_1212\r\nTYPE " + name + " does not contain STRUCT.\r\nThis type will not be compiled.");
        } else {
            ReadCdsStructMembers(t, name, nested, pos, errors, *udt->DekloB());
            udt->DekloB()->UpdateMainDekla();
            udt->UdtSaveToFile();
        }
        const int32_t end = ts::FindFrom(t, "END_TYPE", pos);
        if (end == 0) break;
        pos = end;
        // END_TYPE contains TYPE, so it is stepped over first; otherwise the next search could
        // stop inside it.
        Ident(t, pos);
        pos = ts::FindFrom(t, "TYPE", pos);
    }
    if (!errors.empty()) {
        std::string all;
        for (const auto& e : errors) all += e + "\r\n";
        ErrorBox(all);
    }
}

void ImportOmrTypeText(const std::string& text, bool /*nestedComments*/) {
    const std::string_view t(text);
    int32_t pos = ts::FindFrom(t, "TYPE", 1);
    if (pos <= 0) return;
    Ident(t, pos);  // TYPE
    Ident(t, pos);  // the type's name
    ts::PosAfterColon(t, pos);
    ts::RaiseNotImplemented();
}

namespace {

// One type of the XML: its size, or -1 for one that is no structure.
int32_t ImportCdsXmlDataType(const pugi::xml_node& dt, std::vector<std::string>& names, std::vector<std::string>& errors) {
    const std::string name = dt.attribute("name").value();
    const pugi::xml_node st = dt.child("baseType").child("struct");
    if (name.empty() || !st) return -1;
    TUdt* udt = UdtList().CreateUserDefinedTypeBySym(name);
    udt->SetBauAlignOrderBrutal(CdsV35Profile());
    // The members' reader keeps a reference to the document; this import keeps none.
    auto doc = std::make_shared<pugi::xml_document>();
    // The reader gets nodes of a private copy, paired with the shared pointer that owns it; the
    // walk must therefore go over the copy and not over dt.
    doc->append_copy(dt);
    const pugi::xml_node copy = doc->first_child().child("baseType").child("struct");
    for (pugi::xml_node v : copy.children("variable")) {
        try {
            LoadFromCoDeSysXml(XmlNodeRef(doc, v), *udt->DekloB(), name, "", names, errors);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    }
    for (std::size_t i = 0; i < udt->DekloB()->Count(); ++i) udt->DekloB()->GetLine(i)->CdsNode.reset();
    udt->DekloB()->UpdateMainDekla();
    udt->UdtSaveToFile();
    return udt->ByteSize();
}

}  // namespace

// Each pass builds all structures again and compares with the pass before. If A uses B and B
// stands later, pass 1 leaves B unresolved, pass 2 resolves it and so differs, and pass 3 matches:
// the result is 3. Without such references it is 2, as the first pass has no earlier sizes to
// match; with no structure at all it is 1.
int ImportCdsXmlTypes(const pugi::xml_node& root) {
    const pugi::xml_node types = root.child("types").child("dataTypes");
    if (!types) return 0;
    std::vector<std::string> names, lastNames, errors;
    std::vector<int32_t> sizes, lastSizes;
    int passes = 0;
    for (;;) {
        lastNames = names;
        names.clear();
        lastSizes = sizes;
        sizes.clear();
        // Messages of earlier passes are dropped, since a later pass may resolve the type they
        // name.
        errors.clear();
        for (pugi::xml_node dt : types.children()) {
            const int32_t s = ImportCdsXmlDataType(dt, names, errors);
            if (s >= 0) sizes.push_back(s);
        }
        ++passes;
        // The lengths are compared first because std::equal reads as many elements of lastNames as
        // names has.
        const bool sameNames = names.size() == lastNames.size() &&
                               std::equal(names.begin(), names.end(), lastNames.begin(),
                                          [](const std::string& a, const std::string& b) { return korvex::SameTextAscii(a, b); });
        if ((sameNames && sizes == lastSizes) || passes > 20) break;
    }
    return passes;
}

std::vector<std::string> ProjectUdtFiles(std::size_t limit) {
    std::vector<std::string> names;
    // Where the types are written to: the project folder, "." without a project.
    const std::string folder = korvex::blocks::BlockFolder();
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        // The limit cuts the folder's own order, before the sort. A folder that cannot be read
        // gives an empty list, as the error code stops the loop.
        if (names.size() >= limit) break;
        if (korvex::UpperAscii(it->path().extension().string()) == ".UDT") names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return korvex::UpperAscii(a) < korvex::UpperAscii(b); });
    return names;
}

void OpenUdtFile(const std::string& fileName) {
    if (TSPSProg* prog = SPSProg()) prog->ItemAddFileName(fileName, O__Opt, 0, 0, 0);
}

}  // namespace korvex::cds
