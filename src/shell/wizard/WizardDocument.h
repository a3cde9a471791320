#pragma once
// The settings document of the interface wizard: one XML file per PLC in the project folder
// ("CPU1.xml" by default) that holds the symbol-table entries of the blocks the wizard
// makes, the ranges of the two process-image UDTs, the generation options, the segment
// grids, the transfer lists, the unit folder and the interface type. Elements a document
// lacks are created with the defaults of the registry section "InterfaceWizard", failing
// that with the panels' own. The file is read whole within a limit and written atomically.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "controls/StringGrid.h"
#include "core/AlignOrder.h"
#include "plc/types/OperandRecords.h"

namespace korvex::wizard {

enum TConnType : uint8_t { ctMpiTcpIp = 0, ctMemory = 1 };

// The ten symbol panels, in the order of the symbol page.
enum TSymPanel : uint8_t { spUdtPae, spUdtPaa, spDbEing, spDbAusg, spDbQ, spFcQ, spFcZqSps, spFcSpsZq, spS7ZqSps, spS7SpsZq };
inline constexpr int32_t SymPanelCount = 10;

struct TSymPanelDef {
    const char* Key;  // element name in the document, prefix of the registry values
    TOpt Kind;
    const char* Symbol;
    const char* Number;
    const char* Comment;
};
const TSymPanelDef& SymPanelDef(int32_t panel);
// "DB", "FC", "UDT" ... as the kind label shows it.
std::string KindLabel(TOpt kind);

struct TSymEntry {
    std::string Symbol, Adresse, Kommentar;
    bool operator==(const TSymEntry&) const = default;
};

struct TUdtRange {
    std::string Start = "0";
    std::string Ende = "auto";
    bool Ausfuellen = false;
    TRecAlignment RecAlignment = alWord;
    TRecAlignment MinSize = alWord;
    std::string Offset = "0";
    std::string Luecke = "4";
    bool operator==(const TUdtRange&) const = default;
};
// The fill box: enabled (and checked on a change) only while the end is an integer other
// than -1.
bool FillEnabledFor(std::string_view endText);
// The gap value of a text: 1000 when it is not an integer.
int32_t LueckeValue(std::string_view text);

// The six generation options of a direction, in their stored order.
struct TErstellOptions {
    bool FullSps = false;
    bool S7FCsErzeugen = false;
    bool WandelUdtInStruct = true;
    bool DataUndFuncEinAwl = true;
    bool Ob2Ob3Automatisch = true;
    bool AutoOpenBlocks = true;
    bool operator==(const TErstellOptions&) const = default;
};

// The option "Schnittstellen IO-Konfiguration aktualisieren": 0 manual, 1 MPI, 2..5 channel 0..3.
struct TWizardSettings {
    std::array<TSymEntry, SymPanelCount> Sym;
    TUdtRange Pae, Paa;
    TErstellOptions Options;
    int32_t IoKonfig = 0;
    std::string DelphiSourceDir;
    TConnType ConnType = ctMpiTcpIp;
};

// The lists the document stores beside the settings: the two segment grids and the two
// transfer lists (title row and the rows "DB", "FC", "PAE"/"PAA" fixed).
struct TWizardGrids {
    TWizardGrids();
    controls::TavuStringGridModel PaeSegments;
    controls::TavuStringGridModel PaaSegments;
    controls::MakroSchnittstelleGridModel Eingaenge;
    controls::MakroSchnittstelleGridModel Ausgaenge;
};
inline constexpr int32_t TransferFixedRows = 4;  // titles, DB, FC, image UDT

// The registry defaults (section "InterfaceWizard").
TSymEntry RegistrySymEntry(int32_t panel);
TErstellOptions RegistryOptions(const std::string& optionsKey);
void WriteRegistry(const TWizardSettings& s);
// "Default PLC 1": the section erased, so the panels' own defaults come back.
void EraseRegistry();
// "Default PLC 2" to "Default PLC 4": eight panels take the names and numbers of PLC n.
void DefaultFuerPlc(TWizardSettings& s, int32_t n);

// The document file of a typed name: the file-name part without its last extension and
// double quotes, ".xml" appended unless it still contains ".xml" in any case.
std::string DocumentFileName(std::string_view name);

class TWizardDocument {
public:
    // Loads the file of `name` in `folder` when it exists, else starts an empty document
    // under that name (written at the next save). A file that is not well-formed raises
    // EMakroException with the file and line, and the open document stays as it was.
    void Open(const std::filesystem::path& folder, std::string_view name);
    bool IsOpen() const noexcept { return !FFileName.empty(); }
    void Close();
    const std::string& FileName() const noexcept { return FFileName; }
    // The document is written under that name of the same folder from now on.
    void SetFileName(std::string fileName) { FFileName = std::move(fileName); }
    // The file name without its extension ("CPU1").
    std::string Base() const;
    std::filesystem::path Path() const { return FFolder / FFileName; }

    // Reads the settings and lists, creating missing elements with their defaults.
    TWizardSettings Load(TWizardGrids& grids);
    // Stores them (and the registry defaults) into the document.
    void Store(const TWizardSettings& s, const TWizardGrids& grids);
    // Writes the document to its file through the atomic save.
    void Write() const;
    // Deletes the symbol entries (before "Default PLC 1" reloads the panels).
    void DropSymEntries();

    pugi::xml_node Root() { return FDoc.document_element(); }

private:
    std::filesystem::path FFolder;
    std::string FFileName;
    pugi::xml_document FDoc;
};

}  // namespace korvex::wizard
