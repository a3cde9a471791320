#include "signals/SchnittstelleXml.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/MakroExceptionBase.h"

namespace korvex::intfxml {

namespace {

std::string Text(pugi::xml_node n, const char* name) { return n.child(name).text().as_string(); }

void SetText(pugi::xml_node n, const char* name, const std::string& v) {
    pugi::xml_node c = n.child(name);
    if (!c) c = n.append_child(name);
    c.text().set(v.c_str());
}

// An absent element, or one whose text is no decimal integer, has no value.
std::optional<int32_t> Int(pugi::xml_node n, const char* name) {
    const pugi::xml_node c = n.child(name);
    if (!c) return std::nullopt;
    const std::string t = c.text().as_string();
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
}

void SetInt(pugi::xml_node n, const char* name, int32_t v) { SetText(n, name, std::to_string(v)); }

pugi::xml_node NthChild(pugi::xml_node n, const char* name, size_t i) {
    size_t k = 0;
    for (pugi::xml_node c = n.child(name); c; c = c.next_sibling(name))
        if (k++ == i) return c;
    throw EMakroException("Schnittstellen-Dokument: kein \"" + std::string(name) + "\" Nr. " + std::to_string(i));
}

size_t CountChildren(pugi::xml_node n, const char* name) {
    size_t k = 0;
    for (pugi::xml_node c = n.child(name); c; c = c.next_sibling(name)) ++k;
    return k;
}

// A new child of that name before the i-th one of that name (at the end past the last).
pugi::xml_node InsertNth(pugi::xml_node n, const char* name, size_t i) {
    if (i >= CountChildren(n, name)) {
        // After the last of that name, so that the lists keep their order.
        pugi::xml_node last;
        for (pugi::xml_node c = n.child(name); c; c = c.next_sibling(name)) last = c;
        return last ? n.insert_child_after(name, last) : n.append_child(name);
    }
    return n.insert_child_before(name, NthChild(n, name, i));
}

void EmptyRoot(pugi::xml_document& doc) {
    doc.reset();
    pugi::xml_node root = doc.append_child(RootName);
    (void)root;
}

}  // namespace

#define KORVEX_TEXT(Cls, Get, Set, key)                                   \
    std::string Cls::Get() const { return Text(N, key); }                 \
    void Cls::Set(const std::string& v) { SetText(N, key, v); }
#define KORVEX_INT(Cls, Get, Set, key)                                    \
    std::optional<int32_t> Cls::Get() const { return Int(N, key); }       \
    void Cls::Set(int32_t v) { SetInt(N, key, v); }

std::string TXMLFaceType::Zqopttyp() const { return Text(N, "zqopttyp"); }
void TXMLFaceType::SetZqopttyp(const std::string& v) {
    std::string u = v;
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    SetText(N, "zqopttyp", u);
}
KORVEX_INT(TXMLFaceType, Zqdbnr, SetZqdbnr, "zqdbnr")
KORVEX_INT(TXMLFaceType, Zqstart, SetZqstart, "zqstart")
KORVEX_INT(TXMLFaceType, Laenge, SetLaenge, "laenge")
KORVEX_INT(TXMLFaceType, ElemCnt, SetElemCnt, "ElemCnt")
KORVEX_INT(TXMLFaceType, Plcdbnr, SetPlcdbnr, "plcdbnr")
KORVEX_INT(TXMLFaceType, Plcstart, SetPlcstart, "plcstart")
KORVEX_TEXT(TXMLFaceType, Plctagname, SetPlctagname, "plctagname")
KORVEX_TEXT(TXMLFaceType, Plctyp, SetPlctyp, "plctyp")
int32_t TXMLFaceType::Plcprio() const { return Int(N, "plcprio").value_or(2); }
void TXMLFaceType::SetPlcprio(int32_t v) { SetInt(N, "plcprio", v); }
KORVEX_INT(TXMLFaceType, Error, SetError, "Error")

std::string TXMLFacelistType::Richtung() const { return N.attribute("richtung").as_string(); }
void TXMLFacelistType::SetRichtung(const std::string& v) {
    pugi::xml_attribute a = N.attribute("richtung");
    if (!a) a = N.append_attribute("richtung");
    a.set_value(v.c_str());
}
size_t TXMLFacelistType::Count() const { return CountChildren(N, "face"); }
TXMLFaceType TXMLFacelistType::Item(size_t i) const { return TXMLFaceType(NthChild(N, "face", i)); }
TXMLFaceType TXMLFacelistType::Add() { return TXMLFaceType(InsertNth(N, "face", Count())); }
TXMLFaceType TXMLFacelistType::Insert(size_t i) { return TXMLFaceType(InsertNth(N, "face", i)); }

KORVEX_TEXT(TXMLSchnittstellexmlType, Protokoll, SetProtokoll, "protokoll")
KORVEX_TEXT(TXMLSchnittstellexmlType, Drivernameeth, SetDrivernameeth, "drivernameeth")
KORVEX_TEXT(TXMLSchnittstellexmlType, Drivernamecn, SetDrivernamecn, "drivernamecn")
KORVEX_INT(TXMLSchnittstellexmlType, Plcnode, SetPlcnode, "plcnode")
KORVEX_TEXT(TXMLSchnittstellexmlType, Plcipadr, SetPlcipadr, "plcipadr")
KORVEX_INT(TXMLSchnittstellexmlType, Plcmpiadr, SetPlcmpiadr, "plcmpiadr")
KORVEX_INT(TXMLSchnittstellexmlType, Plcslot, SetPlcslot, "plcslot")
size_t TXMLSchnittstellexmlType::FacelistCount() const { return CountChildren(N, "facelist"); }
TXMLFacelistType TXMLSchnittstellexmlType::Facelist(size_t i) const { return TXMLFacelistType(NthChild(N, "facelist", i)); }
TXMLFacelistType TXMLSchnittstellexmlType::AddFacelist() {
    return TXMLFacelistType(InsertNth(N, "facelist", FacelistCount()));
}
TXMLFacelistType TXMLSchnittstellexmlType::InsertFacelist(size_t i) { return TXMLFacelistType(InsertNth(N, "facelist", i)); }

#undef KORVEX_TEXT
#undef KORVEX_INT

TXMLSchnittstellexmlType Getschnittstellexml(pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    if (!root || std::string(root.name()) != RootName)
        throw EMakroException("Schnittstellen-Dokument: die Wurzel ist \"" + std::string(root ? root.name() : "") +
                              "\", erwartet \"" + RootName + "\"");
    return TXMLSchnittstellexmlType(root);
}

void ClearSchnittstelleXml(pugi::xml_document& doc) { EmptyRoot(doc); }

void InitSchnittstelleXml(pugi::xml_document& doc) {
    EmptyRoot(doc);
    TXMLSchnittstellexmlType root = Getschnittstellexml(doc);
    root.SetProtokoll("ethernet");
    root.SetPlcnode(2);
    root.SetPlcipadr("0.0.0.0");
    root.SetPlcmpiadr(2);
    root.SetPlcslot(2);
    root.AddFacelist().SetRichtung("InList");
    root.AddFacelist().SetRichtung("OutList");
}

}  // namespace korvex::intfxml
