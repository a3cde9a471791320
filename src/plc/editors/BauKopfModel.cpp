#include "plc/editors/BauKopfModel.h"

#include <array>

#include "core/AsciiText.h"
#include "plc/editors/TextLines.h"

namespace korvex::editors {

namespace {

const std::array<std::string_view, 3> StandardValues = {
    "Alignment=WORD\r\nByteOrder=BigEndian\r\nBitBase=8\r\n",
    "Alignment=DWORD\r\nByteOrder=LittleEndian\r\nBitBase=8\r\n",
    "Alignment=BYTE\r\n",
};

const std::array<std::string_view, 4> StandardButtons = {
    "Alignment=WORD\r\nByteOrder=BigEndian\r\n",
    "Alignment=DWORD\r\nByteOrder=LittleEndian\r\n",
    "Alignment=WORD\r\nByteOrder=LittleEndian\r\nBoolSize=Byte\r\nBitBase=8\r\nQuadAlign=Mod4\r\n",
    "Alignment=BYTE\r\n",
};

}  // namespace

const std::vector<std::string>& TBauKopfAttribute::Keys() {
    static const std::vector<std::string> keys = {"BitBase", "Alignment", "ByteOrder", "BoolSize", "QuadAlign"};
    return keys;
}

const std::vector<std::string>& TBauKopfAttribute::PickList(std::string_view key) {
    static const std::vector<std::string> bitBase = {"8", "16", "32", "64"};
    static const std::vector<std::string> alignment = {"BYTE", "WORD", "DWORD"};
    static const std::vector<std::string> byteOrder = {"BigEndian", "LittleEndian"};
    static const std::vector<std::string> boolSize = {"Bit", "Byte"};
    static const std::vector<std::string> quadAlign = {"Mod1", "Mod2", "Mod4"};
    static const std::vector<std::string> none;
    if (SameTextAscii(key, "BitBase")) return bitBase;
    if (SameTextAscii(key, "Alignment")) return alignment;
    if (SameTextAscii(key, "ByteOrder")) return byteOrder;
    if (SameTextAscii(key, "BoolSize")) return boolSize;
    if (SameTextAscii(key, "QuadAlign")) return quadAlign;
    return none;
}

std::string TBauKopfAttribute::DefaultValue(std::string_view key) {
    if (SameTextAscii(key, "Alignment")) return "WORD";
    if (SameTextAscii(key, "BitBase")) return "8";
    if (SameTextAscii(key, "ByteOrder")) return "BigEndian";
    if (SameTextAscii(key, "BoolSize")) return "Bit";
    if (SameTextAscii(key, "QuadAlign")) return "Mod1";
    return {};
}

void TBauKopfAttribute::SetText(std::string_view text) {
    FRows.clear();
    for (std::string_view line : TextLines(text)) {
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            FRows.push_back({std::string(line), {}});
        else
            FRows.push_back({std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))});
    }
}

std::string TBauKopfAttribute::Text() const {
    std::string text;
    for (const TBauKopfAttrRow& r : FRows) text += r.Key + "=" + r.Value + "\r\n";
    return text;
}

int32_t TBauKopfAttribute::IndexOf(std::string_view key) const {
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (SameTextAscii(FRows[i].Key, key)) return static_cast<int32_t>(i);
    return -1;
}

void TBauKopfAttribute::Complete() {
    const std::string text = Text();
    bool standard = false;
    for (std::string_view s : StandardValues) standard = standard || text == s;
    if (IndexOf("BitBase") < 0) FRows.push_back({"BitBase", "8"});
    if (standard) return;
    for (const char* key : {"Alignment", "ByteOrder", "BoolSize", "QuadAlign"})
        if (IndexOf(key) < 0) FRows.push_back({key, {}});
}

void TBauKopfAttribute::Toggle(std::string_view key) {
    if (const int32_t i = IndexOf(key); i >= 0)
        FRows.erase(FRows.begin() + i);
    else
        FRows.push_back({std::string(key), DefaultValue(key)});
}

void TBauKopfAttribute::ToggleAll() {
    // The editor counts its title row with the data rows.
    if (FRows.size() + 1 < 3)
        Complete();
    else
        FRows.clear();
}

void TBauKopfAttribute::SetStandard(int32_t which) {
    if (which < 0 || which >= static_cast<int32_t>(StandardButtons.size())) return;
    SetText(StandardButtons[static_cast<std::size_t>(which)]);
    Complete();
}

std::string TBauKopfAttribute::ButtonCaption(std::string_view key) const {
    return std::string(key) + (IndexOf(key) >= 0 ? " löschen" : " hinzufügen");
}

std::string TBauKopfAttribute::AllCaption() const {
    return FRows.size() + 1 < 3 ? "Alle hinzufuegen" : "Alle löschen";
}

std::string CollapseDoubleBreaks(std::string text) {
    for (std::size_t p = text.find("\r\n\r\n"); p != std::string::npos; p = text.find("\r\n\r\n", p))
        text.erase(p, 2);
    return text;
}

std::string BauKopfTypeText(TOpt kind, const std::string& instanzText) {
    switch (kind) {
    case DB_Opt: return instanzText.empty() ? "Datenbaustein" : "Instanz DB zum " + instanzText;
    case FB_Opt: return "Funktionsbaustein";
    case SFBOpt: return "Systemfunktionsbaustein";
    case FC_Opt: return "Funktion";
    case SFCOpt: return "Systemfunktion";
    case OB_Opt: return "Organisationsbaustein";
    case UDTOpt: return "Benutzerdefinierter Typ";
    default: return {};
    }
}

TBauKopfError CheckBauKopf(const TBauKopfUdtCheck* udt, const std::string& titel, const std::string& nameHeader) {
    if (!udt) return {};
    if (!SameTextAscii(titel, udt->OldName)) {
        if (udt->NameExists && udt->NameExists(titel)) return {bkfTitel, "#131130_1016\r\nName already exists"};
        if (udt->UseCount && udt->UseCount() > 0)
            return {bkfTitel, "#131130_1017\r\nUDT is in use. Renaming not possible"};
    }
    const std::string name = TrimBlanks(nameHeader);
    if (name.find(' ') != std::string::npos) return {bkfNameHeader, "#131130_1018\r\nSpace in Name(Header) not allowed"};
    if (name.find('\'') != std::string::npos)
        return {bkfNameHeader, "#131130_1019\r\nSingle quotes in Name(Header) not allowed"};
    return {};
}

}  // namespace korvex::editors
