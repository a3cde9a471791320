#pragma once
// The interface document of the couplings that keep their connection and their two area
// lists in XML ("schnittstellexml"): typed access to its elements and the default document.
// The wrappers are views of the document's nodes; the document owns them.

#include <cstdint>
#include <optional>
#include <string>

#include <pugixml.hpp>

namespace korvex::intfxml {

// One I/O area ("face").
class TXMLFaceType {
public:
    explicit TXMLFaceType(pugi::xml_node n) : N(n) {}
    std::string Zqopttyp() const;
    void SetZqopttyp(const std::string& v);  // stored in upper case
    std::optional<int32_t> Zqdbnr() const;
    void SetZqdbnr(int32_t v);
    std::optional<int32_t> Zqstart() const;
    void SetZqstart(int32_t v);
    std::optional<int32_t> Laenge() const;
    void SetLaenge(int32_t v);
    std::optional<int32_t> ElemCnt() const;
    void SetElemCnt(int32_t v);
    std::optional<int32_t> Plcdbnr() const;
    void SetPlcdbnr(int32_t v);
    std::optional<int32_t> Plcstart() const;
    void SetPlcstart(int32_t v);
    std::string Plctagname() const;
    void SetPlctagname(const std::string& v);
    std::string Plctyp() const;
    void SetPlctyp(const std::string& v);
    int32_t Plcprio() const;  // 2 when not given
    void SetPlcprio(int32_t v);
    std::optional<int32_t> Error() const;
    void SetError(int32_t v);
    pugi::xml_node Node() const { return N; }

private:
    pugi::xml_node N;
};

// One area list ("facelist" with its "richtung").
class TXMLFacelistType {
public:
    explicit TXMLFacelistType(pugi::xml_node n) : N(n) {}
    std::string Richtung() const;
    void SetRichtung(const std::string& v);
    size_t Count() const;
    TXMLFaceType Item(size_t i) const;  // raises past the end
    TXMLFaceType Add();
    TXMLFaceType Insert(size_t i);

private:
    pugi::xml_node N;
};

// The root "schnittstellexml".
class TXMLSchnittstellexmlType {
public:
    explicit TXMLSchnittstellexmlType(pugi::xml_node n) : N(n) {}
    std::string Protokoll() const;
    void SetProtokoll(const std::string& v);
    std::string Drivernameeth() const;
    void SetDrivernameeth(const std::string& v);
    std::string Drivernamecn() const;
    void SetDrivernamecn(const std::string& v);
    std::optional<int32_t> Plcnode() const;
    void SetPlcnode(int32_t v);
    std::string Plcipadr() const;
    void SetPlcipadr(const std::string& v);
    std::optional<int32_t> Plcmpiadr() const;
    void SetPlcmpiadr(int32_t v);
    std::optional<int32_t> Plcslot() const;
    void SetPlcslot(int32_t v);
    // The "facelist" children: the first is the input list, the second the output list.
    size_t FacelistCount() const;
    TXMLFacelistType Facelist(size_t i) const;  // raises past the end
    TXMLFacelistType AddFacelist();
    TXMLFacelistType InsertFacelist(size_t i);

private:
    pugi::xml_node N;
};

inline constexpr const char* RootName = "schnittstellexml";

// The root's wrapper; raises (EMakroException) when the document's root is another one or
// there is none.
TXMLSchnittstellexmlType Getschnittstellexml(pugi::xml_document& doc);
// The default document: protokoll "ethernet", plcnode 2, plcipadr "0.0.0.0", plcmpiadr 2,
// plcslot 2, an empty "InList" and an empty "OutList", whatever the document held.
void InitSchnittstelleXml(pugi::xml_document& doc);
// An empty root only.
void ClearSchnittstelleXml(pugi::xml_document& doc);

}  // namespace korvex::intfxml
