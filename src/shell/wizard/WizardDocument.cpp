/*
 * Moves the wizard's settings between the pugixml tree of the open document, the settings and grid
 * objects its callers hold, and one registry section that supplies defaults. Open parses a file or
 * starts a tree in memory, Load copies the tree out, Store copies values back in, and Write puts
 * the tree on disk. Elements are looked up through find-or-create helpers, so Load also changes
 * the tree. Load, Store and DropSymEntries work below the root element and need a document opened
 * first.
 */
#include "shell/wizard/WizardDocument.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"

namespace korvex::wizard {

namespace {

namespace fs = std::filesystem;

const char* const RegSection = "InterfaceWizard";
// 16u << 20 is 16 777 216 bytes, the limit handed to the whole-file read in Open.
const platform::FileLimit DocumentLimit{16u << 20, "an interface document"};

// The position in this table is the TSymPanel value, so both must keep the same order: spDbAusg is
// 3 and selects "DbAusg" with number "152". Changing a Key detaches the values already stored
// under it, in documents as well as in the registry.
const std::array<TSymPanelDef, SymPanelCount> Defs{{
    {"UdtPae", UDTOpt, "UDT_PAE", "1001", "UDT ProzessAbbild Eingänge"},
    {"UdtPaa", UDTOpt, "UDT_PAA", "1002", "UDT ProzessAbbild Ausgänge"},
    {"DbEing", DB_Opt, "ZQ_SPS", "151", "DB Eingänge und FU-Rückmeldungen"},
    {"DbAusg", DB_Opt, "SPS_ZQ", "152", "DB Ausgänge und FU-Ansteuerung"},
    {"DbQ", DB_Opt, "Q", "501", "DB Vorbelegungen (z.B. Motorschutzschalter)"},
    {"FC_Q", FC_Opt, "FC_Q", "501", "FC Vorbelegungen (z.B. Motorschutzschalter)"},
    {"FC_ZQ_SPS", FC_Opt, "FC_ZQ_SPS", "1501", "FC EingangsDaten sammeln für Transfer -> SPS "},
    {"FC_SPS_ZQ", FC_Opt, "FC_SPS_ZQ", "1502", "FC AusgangsDaten verteilen nach Transfer von SPS"},
    {"S7_ZQ_SPS", FC_Opt, "S7_ZQ_SPS", "151", "FC (S7) EingangsDaten verteilen nach Transfer von Korvex"},
    {"S7_SPS_ZQ", FC_Opt, "S7_SPS_ZQ", "152", "FC (S7) AusgangsDaten sammeln für Transfer -> Korvex"},
}};

// The order must match OptionField, and Load tests the positions 1, 2 and 3 as plain numbers. The
// texts are element names and also endings of registry value names, for example
// "Erstell_Options_EingFullSps".
const char* const OptionNames[6] = {"FullSps", "S7FCsErzeugen", "WandelUdtInStruct", "DataUndFuncEinAwl",
                                    "Ob2Ob3Automatisch", "AutoOpenBlocks"};
const char* const OptionKeys[2] = {"Erstell_Options_Eing", "Erstell_Options_Ausg"};
// Position f belongs to IoKonfig f + 1; the value 0 has no flag of its own.
const char* const IoFlags[5] = {"IO-Konfig_MPI", "IO-Konfig_Ch0", "IO-Konfig_Ch1", "IO-Konfig_Ch2", "IO-Konfig_Ch3"};

// Returns a pointer into the caller's object and does not check i, which must be 0 to 5. Callers
// with const settings make a copy first, because the parameter is a mutable reference.
bool* OptionField(TErstellOptions& o, int32_t i) {
    bool* f[6] = {&o.FullSps, &o.S7FCsErzeugen, &o.WandelUdtInStruct, &o.DataUndFuncEinAwl, &o.Ob2Ob3Automatisch,
                  &o.AutoOpenBlocks};
    return f[i];
}

// Accepts a text only when the whole of it, apart from outer blanks, is an int32_t. " +12 " gives
// 12, while "12a", an empty text and "99999999999" give no value.
std::optional<int32_t> IntOf(std::string_view text) {
    const std::string t = TrimBlanks(text);
    int32_t v = 0;
    const char* end = t.data() + t.size();
    const char* from = t.data();
    // std::from_chars reads a minus sign but rejects a plus sign, so the plus is skipped by hand.
    if (from != end && *from == '+') ++from;
    auto [p, ec] = std::from_chars(from, end, v);
    if (t.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// "true"/"false" in any case, or a number (0 false, any other true).
std::optional<bool> BoolOf(std::string_view text) {
    const std::string t = UpperAscii(TrimBlanks(text));
    if (t == "TRUE") return true;
    if (t == "FALSE") return false;
    if (const auto n = IntOf(t)) return *n != 0;
    return std::nullopt;
}

// The lower-case spelling matters: LoadRange compares "ausfuellen" with exactly "true".
const char* BoolText(bool v) { return v ? "true" : "false"; }

// Finds the first child of that name or appends an empty one, so asking for an element is enough
// to create it.
pugi::xml_node Need(pugi::xml_node parent, const char* name) {
    pugi::xml_node n = parent.child(name);
    return n ? n : parent.append_child(name);
}

// The text is set only on creation; an element that exists but is empty stays empty.
pugi::xml_node NeedWithText(pugi::xml_node parent, const char* name, const std::string& text) {
    pugi::xml_node n = parent.child(name);
    if (n) return n;
    n = parent.append_child(name);
    n.text().set(text.c_str());
    return n;
}

void SetChild(pugi::xml_node parent, const char* name, const std::string& text) { Need(parent, name).text().set(text.c_str()); }

// The two ranges are sibling "Udt" elements told apart by their name attribute, so the search
// compares attributes instead of element names.
pugi::xml_node UdtRangeNode(pugi::xml_node root, const char* name) {
    for (pugi::xml_node u = root.child("Udt"); u; u = u.next_sibling("Udt"))
        if (std::string_view(u.attribute("name").value()) == name) return Need(u, "SymRange");
    pugi::xml_node u = root.append_child("Udt");
    u.append_attribute("name").set_value(name);
    return u.append_child("SymRange");
}

// A missing "start" marks a range that was not filled yet and triggers the defaults. If "start"
// exists, other missing elements are not added here.
TUdtRange LoadRange(pugi::xml_node r) {
    if (!r.child("start")) {
        NeedWithText(r, "start", "0");
        NeedWithText(r, "ende", "auto");
        NeedWithText(r, "ausfuellen", "false");
        NeedWithText(r, "dword", "true");
    }
    TUdtRange u;
    u.Start = r.child("start").text().get();
    u.Ende = r.child("ende").text().get();
    u.Ausfuellen = std::string_view(r.child("ausfuellen").text().get()) == "true";
    // The first number that cannot be read ends the loading; what was read stays.
    auto align = [&](const char* name, TRecAlignment& into) {
        // A missing element counts as success and leaves the default of TUdtRange in place.
        if (!r.child(name)) return true;
        const auto v = IntOf(r.child(name).text().get());
        // The range test comes before the cast, so only 0 to 3 can become a TRecAlignment.
        if (!v || *v < 0 || *v > 3) return false;
        into = static_cast<TRecAlignment>(*v);
        return true;
    };
    // The || stops at the first failure. With "recalignment" set to "x", MinSize, Offset and
    // Luecke keep their struct defaults alWord, "0" and "4".
    if (!align("recalignment", u.RecAlignment) || !align("minsize", u.MinSize)) return u;
    if (r.child("offset")) u.Offset = r.child("offset").text().get();
    if (r.child("luecke")) u.Luecke = r.child("luecke").text().get();
    return u;
}

// Start and Ende are stored as typed, since the end may be a word such as "auto". Offset and gap
// are turned into numbers: the offset "abc" is stored as 0 and the gap "abc" as 1000.
void StoreRange(pugi::xml_node r, const TUdtRange& u) {
    SetChild(r, "start", u.Start);
    SetChild(r, "ende", u.Ende);
    SetChild(r, "ausfuellen", BoolText(u.Ausfuellen));
    SetChild(r, "recalignment", std::to_string(static_cast<int>(u.RecAlignment)));
    SetChild(r, "minsize", std::to_string(static_cast<int>(u.MinSize)));
    SetChild(r, "offset", std::to_string(IntOf(u.Offset).value_or(0)));
    SetChild(r, "luecke", std::to_string(LueckeValue(u.Luecke)));
}

// The registry is consulted only when the direction's element does not exist yet; an existing
// element is returned as it is, even if options are missing in it.
pugi::xml_node OptionsNode(pugi::xml_node root, int32_t direction) {
    pugi::xml_node all = Need(root, "Erstell_Options");
    pugi::xml_node o = all.child(OptionKeys[direction]);
    if (o) return o;
    o = all.append_child(OptionKeys[direction]);
    TErstellOptions reg = RegistryOptions(OptionKeys[direction]);
    for (int32_t i = 0; i < 6; ++i) o.append_child(OptionNames[i]).text().set(BoolText(*OptionField(reg, i)));
    return o;
}

// SetCell takes the column first, then the row. The three labels fill rows 1 to 3 of column 0,
// which together with the title row make up TransferFixedRows.
void SetTransferTitles(controls::MakroSchnittstelleGridModel& g, bool inputs) {
    g.SetTitles({"Richtung", inputs ? "Korvex -> SPS" : "SPS -> Korvex", inputs ? "Transform-UDT" : "Transform-UDT ",
                 "Name in SPS", "Ignore"});
    g.SetCell(0, 1, "DB");
    g.SetCell(0, 2, "FC");
    g.SetCell(0, 3, inputs ? "PAE" : "PAA");
}

// ClearAll comes first because the caller's grid may still hold the rows of an earlier load.
void LoadGrid(pugi::xml_node root, const char* name, controls::TavuStringGridModel& g) {
    g.ClearAll();
    pugi::xml_node n = Need(root, name);
    g.LoadXML(n);
    g.CleanUp();
}

}  // namespace

// at() throws std::out_of_range for a bad panel; a negative number becomes a huge index in the
// cast and is caught the same way.
const TSymPanelDef& SymPanelDef(int32_t panel) { return Defs.at(static_cast<std::size_t>(panel)); }

std::string KindLabel(TOpt kind) {
    switch (kind) {
        case DB_Opt: return "DB";
        case FB_Opt: return "FB";
        case SFBOpt: return "SFB";
        case FC_Opt: return "FC";
        case SFCOpt: return "SFC";
        case OB_Opt: return "OB";
        case UDTOpt: return "UDT";
        default: return "???";
    }
}

// "127" enables the box, "auto" and "-1" do not.
bool FillEnabledFor(std::string_view endText) {
    const auto v = IntOf(endText);
    return v && *v != -1;
}

int32_t LueckeValue(std::string_view text) { return IntOf(text).value_or(1000); }

TWizardGrids::TWizardGrids()
    : PaeSegments(6, 2, 1, 1), PaaSegments(6, 2, 1, 1), Eingaenge(5, 5, 1, TransferFixedRows),
      Ausgaenge(5, 5, 1, TransferFixedRows) {
    for (controls::TavuStringGridModel* g : {&PaeSegments, &PaaSegments}) {
        g->SetTitles({" Nr", "Begin Sym", "Begin Adr", "End Sym", "End Adr", "Byte Size"});
        g->SetNumbered(true);
    }
    SetTransferTitles(Eingaenge, true);
    SetTransferTitles(Ausgaenge, false);
    Eingaenge.SetNumbered(true);
    Ausgaenge.SetNumbered(true);
}

// Value names are the panel key plus a suffix: "DbQ" gives "DbQSymbol", "DbQAdresse" and
// "DbQKommentar", with "Q", "501" and the table's comment as fallbacks.
TSymEntry RegistrySymEntry(int32_t panel) {
    const TSymPanelDef& d = SymPanelDef(panel);
    const std::string key = d.Key;
    TRegIniFile& reg = GetRegIniFile();
    return {reg.ReadString(RegSection, key + "Symbol", d.Symbol), reg.ReadString(RegSection, key + "Adresse", d.Number),
            reg.ReadString(RegSection, key + "Kommentar", d.Comment)};
}

TErstellOptions RegistryOptions(const std::string& optionsKey) {
    TErstellOptions o;
    TRegIniFile& reg = GetRegIniFile();
    // The current field value is passed as the default, so the initialisers of TErstellOptions are
    // the fallbacks.
    for (int32_t i = 0; i < 6; ++i) *OptionField(o, i) = reg.ReadBool(RegSection, optionsKey + OptionNames[i], *OptionField(o, i));
    return o;
}

void WriteRegistry(const TWizardSettings& s) {
    TRegIniFile& reg = GetRegIniFile();
    for (int32_t p = 0; p < SymPanelCount; ++p) {
        const std::string key = SymPanelDef(p).Key;
        reg.WriteString(RegSection, key + "Symbol", s.Sym[static_cast<std::size_t>(p)].Symbol);
        reg.WriteString(RegSection, key + "Adresse", s.Sym[static_cast<std::size_t>(p)].Adresse);
        reg.WriteString(RegSection, key + "Kommentar", s.Sym[static_cast<std::size_t>(p)].Kommentar);
    }
    TErstellOptions o = s.Options;
    // Both directions receive the same six values, as the settings hold one set of options for the
    // two.
    for (const char* key : OptionKeys)
        for (int32_t i = 0; i < 6; ++i) reg.WriteBool(RegSection, std::string(key) + OptionNames[i], *OptionField(o, i));
}

// The generation options are in the same section and go with the symbol defaults. Entries already
// in a document stay until DropSymEntries removes them.
void EraseRegistry() { GetRegIniFile().EraseSection(RegSection); }

// Values of n outside 2 to 4 change nothing, and the two S7 panels are left alone for every n. For
// n = 2, m is "1" and k is "6": the input UDT becomes UDT_PAE_2 with number 1011, the input DB
// ZQ_SPS_2 with 161 and the collecting FC FC_ZQ_SPS_2 with 1511.
void DefaultFuerPlc(TWizardSettings& s, int32_t n) {
    if (n < 2 || n > 4) return;
    const std::string ns = std::to_string(n), m = std::to_string(n - 1), k = std::to_string(n + 4);
    auto set = [&](TSymPanel p, const std::string& prefix, const std::string& number, const std::string& comment) {
        s.Sym[p] = {prefix + ns, number, FormatText(comment, {ns})};
    };
    set(spUdtPae, "UDT_PAE_", "10" + m + "1", "UDT PLC %s Prozessabbild Eingänge");
    set(spUdtPaa, "UDT_PAA_", "10" + m + "2", "UDT PLC %s Prozessabbild Ausgänge");
    set(spDbEing, "ZQ_SPS_", "1" + k + "1", "DB PLC %s Eingänge und FU-Rückmeldungen");
    set(spDbAusg, "SPS_ZQ_", "1" + k + "2", "DB PLC %s Ausgänge und FU-Ansteuerung");
    set(spDbQ, "Q_", "5" + m + "1", "DB PLC %s Vorbelegungen (z.B. Motorschutzschalter");
    set(spFcQ, "FC_Q_", "5" + m + "1", "FC PLC %s Vorbelegungen (z.B. Motorschutzschalter");
    set(spFcZqSps, "FC_ZQ_SPS_", "15" + m + "1", "FC PLC %s EingangsDaten sammeln für Transfer -> SPS");
    set(spFcSpsZq, "FC_SPS_ZQ_", "15" + m + "2", "FC PLC %s AusgangsDaten verteilen nach Transfer von SPS");
}

// "CPU1" and "CPU1.xml" both give "CPU1.xml", "plant.v2" gives "plant.xml", and "CPU1.xml.bak"
// gives "CPU1.xml" without a second extension.
std::string DocumentFileName(std::string_view name) {
    std::string t;
    for (char c : name)
        if (c != '"') t += c;
    std::string file = fs::path(TrimBlanks(t)).filename().string();
    // A dot in first place is not taken as the start of an extension, so such a name is not cut
    // down to nothing.
    if (const std::size_t dot = file.rfind('.'); dot != std::string::npos && dot > 0) file.resize(dot);
    if (UpperAscii(file).find(".XML") == std::string::npos) file += ".xml";
    return file;
}

void TWizardDocument::Open(const fs::path& folder, std::string_view name) {
    const std::string fileName = DocumentFileName(name);
    // Parsing goes into a local document; the members change only after the last possible throw,
    // which keeps the open document intact on failure.
    pugi::xml_document doc;
    const fs::path file = folder / fileName;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        const std::string bytes = platform::ReadWholeFile(file, DocumentLimit);
        const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
        if (!r) {
            const std::size_t upTo = std::min<std::size_t>(static_cast<std::size_t>(std::max<ptrdiff_t>(r.offset, 0)), bytes.size());
            const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
            throw EMakroException(file.string() + " Zeile " + std::to_string(line) + ": " + r.description());
        }
        if (!doc.document_element())
            throw EMakroException(file.string() + " Zeile 1: kein Wurzelelement");
    } else {
        doc.append_child("MakroSchnittstelle").append_attribute("name").set_value("S7");
    }
    // reset copies the whole tree, so the local document may be destroyed on return.
    FDoc.reset(doc);
    FFolder = folder;
    FFileName = fileName;
}

// Drops the tree without writing it. The empty file name is what makes IsOpen return false; the
// folder is kept.
void TWizardDocument::Close() {
    FDoc.reset();
    FFileName.clear();
}

std::string TWizardDocument::Base() const { return fs::path(FFileName).stem().string(); }

TWizardSettings TWizardDocument::Load(TWizardGrids& grids) {
    TWizardSettings s;
    pugi::xml_node root = Root();
    pugi::xml_node entries = Need(root, "SymTabEntrys");
    for (int32_t p = 0; p < SymPanelCount; ++p) {
        const TSymPanelDef& d = SymPanelDef(p);
        pugi::xml_node e = entries.child(d.Key);
        // Only a missing panel element is filled from the registry. One that exists with blank
        // fields is read as blank.
        if (!e) {
            const TSymEntry reg = RegistrySymEntry(p);
            e = entries.append_child(d.Key);
            e.append_child("Symbol").text().set(reg.Symbol.c_str());
            e.append_child("Adresse").text().set(reg.Adresse.c_str());
            e.append_child("Kommentar").text().set(reg.Kommentar.c_str());
        }
        s.Sym[static_cast<std::size_t>(p)] = {e.child("Symbol").text().get(), e.child("Adresse").text().get(),
                                              e.child("Kommentar").text().get()};
    }
    s.Pae = LoadRange(UdtRangeNode(root, "PAE"));
    s.Paa = LoadRange(UdtRangeNode(root, "PAA"));
    // Both directions are bound to the same option boxes: the outputs' element is read last.
    for (int32_t dir = 0; dir < 2; ++dir) {
        pugi::xml_node o = OptionsNode(root, dir);
        for (int32_t i = 0; i < 6; ++i) {
            if (i == 1) continue;  // no box for the PLC-side FCs
            const auto v = BoolOf(o.child(OptionNames[i]).text().get());
            if (v) {
                *OptionField(s.Options, i) = *v;
            } else {
                // A missing or unreadable option keeps the value read so far, so for the outputs
                // that is the inputs' value. Positions 2 and 3, WandelUdtInStruct and
                // DataUndFuncEinAwl, become true instead.
                if (!o.child(OptionNames[i])) o.append_child(OptionNames[i]);
                if (i == 2 || i == 3) *OptionField(s.Options, i) = true;
            }
        }
    }
    pugi::xml_node all = Need(root, "Erstell_Options");
    s.IoKonfig = 0;
    // If several flags are true the last one wins: Ch0 and Ch2 together give 4.
    for (int32_t f = 0; f < 5; ++f)
        if (BoolOf(all.child(IoFlags[f]).text().get()).value_or(false)) s.IoKonfig = f + 1;
    LoadGrid(root, "PAE_Segments", grids.PaeSegments);
    LoadGrid(root, "PAA_Segments", grids.PaaSegments);
    LoadGrid(root, "In_Structs", grids.Eingaenge);
    LoadGrid(root, "Ou_Structs", grids.Ausgaenge);
    s.DelphiSourceDir = Need(Need(root, "DelphiIntf"), "DelphiSourceDir").text().get();
    pugi::xml_node ct = NeedWithText(root, "ConnType", "0");
    // Only the number 1 selects the memory interface; other numbers and unreadable text give
    // ctMpiTcpIp.
    s.ConnType = IntOf(ct.text().get()).value_or(0) == 1 ? ctMemory : ctMpiTcpIp;
    return s;
}

// Changes the tree in memory and the registry at once; the file on disk changes only with Write.
void TWizardDocument::Store(const TWizardSettings& s, const TWizardGrids& grids) {
    pugi::xml_node root = Root();
    pugi::xml_node entries = Need(root, "SymTabEntrys");
    for (int32_t p = 0; p < SymPanelCount; ++p) {
        pugi::xml_node e = Need(entries, SymPanelDef(p).Key);
        const TSymEntry& v = s.Sym[static_cast<std::size_t>(p)];
        SetChild(e, "Symbol", v.Symbol);
        SetChild(e, "Adresse", v.Adresse);
        SetChild(e, "Kommentar", v.Kommentar);
    }
    StoreRange(UdtRangeNode(root, "PAE"), s.Pae);
    StoreRange(UdtRangeNode(root, "PAA"), s.Paa);
    TErstellOptions o = s.Options;
    // The S7 FC option has no box and Load skips it, so the document gets a fixed false for both
    // directions.
    o.S7FCsErzeugen = false;
    for (int32_t dir = 0; dir < 2; ++dir) {
        pugi::xml_node n = OptionsNode(root, dir);
        for (int32_t i = 0; i < 6; ++i) SetChild(n, OptionNames[i], BoolText(*OptionField(o, i)));
    }
    pugi::xml_node all = Need(root, "Erstell_Options");
    // Writing the whole row of flags clears an earlier choice. IoKonfig 3 sets only
    // "IO-Konfig_Ch1" to true.
    for (int32_t f = 0; f < 5; ++f) SetChild(all, IoFlags[f], BoolText(s.IoKonfig == f + 1));
    auto grid = [&](const char* name, const controls::TavuStringGridModel& g) {
        pugi::xml_node n = Need(root, name);
        g.SaveXML(n);
    };
    grid("PAE_Segments", grids.PaeSegments);
    grid("PAA_Segments", grids.PaaSegments);
    grid("In_Structs", grids.Eingaenge);
    grid("Ou_Structs", grids.Ausgaenge);
    SetChild(Need(root, "DelphiIntf"), "DelphiSourceDir", s.DelphiSourceDir);
    SetChild(root, "ConnType", s.ConnType == ctMemory ? "1" : "0");
    // The values just stored become the defaults for elements that a later document lacks.
    WriteRegistry(s);
}

void TWizardDocument::Write() const {
    std::ostringstream out;
    FDoc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    platform::SaveFileIfChanged(Path(), out.str());
}

// The next Load finds no entries and rebuilds them from the registry, so an erased registry
// section has to be erased before that Load.
void TWizardDocument::DropSymEntries() { Root().remove_child("SymTabEntrys"); }

}  // namespace korvex::wizard
