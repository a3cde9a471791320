#pragma once
// What the interface wizard makes for one PLC: the process-image UDTs and their segments,
// the interface data blocks, the simulation-side transfer functions, the pre-assignment DB
// and FC_Q (their STL sources imported as blocks and compiled), the STL data and function
// sources and the symbol file for the PLC's engineering tool, the calls in OB 2 and OB 3,
// the I/O configuration of a coupling, and the packed-record units of the shared-memory
// interface. The window holds one of these and edits its settings and lists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "core/SetIoKonfigRec.h"
#include "plc/types/OperandRecords.h"
#include "shell/wizard/AwlStringList.h"
#include "shell/wizard/WizardDocument.h"
#include "symbols/SymUdt.h"

class TS7DB;
class TS7DL;

namespace korvex::wizard {

// A name or comment that cannot go into STL text (a quote, a line break): the text names it
// and where it stands.
class EUnsafeStlName : korvex::TNotedAs<EUnsafeStlName>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

// One grid row's segment: begin and end as operand texts, first and last byte, size.
struct TSegmentRow {
    bool Valid = false;
    TAdrs Begin, End;
    int32_t First = 0, Last = 0, Size = 0;
};

class TInterfaceWizard {
public:
    TInterfaceWizard();
    ~TInterfaceWizard();

    TWizardSettings S;
    TWizardGrids Grids;
    TWizardDocument Doc;
    std::unique_ptr<TSymUdtSegmentList> PaeSegments, PaaSegments;
    TS7DB* DB_neu = nullptr;
    std::string UdtDbQuellName, FuncQuellName, DataUndFuncName;

    // ---- the document ----
    // The project folder the document and the generated files lie in.
    std::string Folder() const;
    // Writes the open document unchanged, then opens `name` (loading it or starting it new).
    void OpenDocument(const std::string& name);
    // Stores the settings and writes the document under DocumentFileName(name); the project
    // ini's "Makro"/"InterfaceName" takes `name`.
    void SaveDocument(const std::string& name);
    bool Saved = false;
    // The file names of the MPI/TCP page: "CPU1_SYMB.asc", "_DATA.awl", "_FUNC.awl", "_DAFU.awl".
    std::string SymbFile() const { return Doc.Base() + "_SYMB.asc"; }
    std::string DataFile() const { return Doc.Base() + "_DATA.awl"; }
    std::string FuncFile() const { return Doc.Base() + "_FUNC.awl"; }
    std::string DafuFile() const { return Doc.Base() + "_DAFU.awl"; }
    std::string Caption() const { return "Makro Schnittstelle S7 über MPI / TCP/IP : " + Doc.Base(); }
    // "Default PLC n"; 1 drops the entries and the registry so that the panels' own come back.
    void DefaultPlc(int32_t n);

    // ---- symbol panels and transfer lists ----
    // The panel's record: symbol, absolute text ("DB" + number), comment.
    TSyms PanelSyms(int32_t panel) const;
    int32_t PanelNumber(int32_t panel) const;
    // Enters the panel's entry into the symbol table. A row that holds the symbol or the
    // address and differs is replaced only after a Yes; false on No.
    bool SymTabMakroEintragen(int32_t panel);
    // The fixed rows of the transfer lists follow the symbol panels.
    void SyncFixedRows();

    // ---- process image ----
    void MakeProcessImageUdt(bool inputs);
    TSegmentRow CalcSegmentRow(const controls::TavuStringGridModel& grid, int32_t row, const TAlignOrder& profile) const;
    // Number of segments and their byte sum; false while the list does not exist.
    bool SegmentTotals(bool inputs, int32_t& count, int32_t& bytes) const;

    // ---- generation ----
    void DepDbQErstellen();
    void FepQErstellen();
    void AllesErstellen();
    // One direction; false when it ended early (its message shown).
    bool DbSchnittErstellen(bool inputs);
    // The shared-memory interface, one direction: blocks as for a PLC, then the unit.
    void IntfDelphiErstellen(bool inputs);
    // The unit text of one direction (lines without line ends).
    std::vector<std::string> InterfaceUnitLines(bool inputs, const std::vector<std::string>& types, TS7DB& db) const;

    // The first and last used byte of the area in the symbol table.
    void FirstLastAdr(bool inputs, int32_t& first, int32_t& last) const;
    // Every "DB*.S7" of the project folder whose block cannot be loaded is reported.
    void CheckDbFiles();
    // Column 2 of `row` into every data row whose declaration has the same type.
    void CopyTransformUdtToSameTypes(controls::MakroSchnittstelleGridModel& grid, int32_t row);
    // A drop on a transfer list: a declaration line only on column 1 of a data row, a UDT
    // block only on column 2.
    static bool DropAccepted(bool declarationLine, bool udtBlock, int32_t col, int32_t row);

    // The messages a run showed, in order (the boxes show them too).
    std::vector<std::string> Shown;

private:
    void Report(const std::string& text, int32_t helpContext = 9);
    void EnsureUdtSymbol(int32_t panel);
    // One direction for a PLC (memory false) or the shared-memory interface.
    bool MakeDirection(bool inputs, bool memory);
    bool MakeDirectionBlocks(bool inputs, bool memory, std::string& db, bool& configure);
    bool GenerateTransferFunctions(bool inputs, const std::string& fc, bool append, const std::string& funcFile,
                                   const std::string& db, const std::string& udt, const std::string& plcFc);
    void AddTransferRowNetworks(TAwlStringList& sim, TAwlStringList& plc, const std::string& name, bool inputs,
                                const std::string& title, const std::string& entry, const std::string& db,
                                const std::string& transformUdt, const std::string& plcName);
    void AddTransformNetzwerk(TAwlStringList& sim, TAwlStringList& plc, bool inputs, const std::string& simName,
                              const std::string& dbEntry, const std::string& plcName, const std::string& udtName,
                              const std::string& title);
    void CreateFcQSource(const std::string& fcQ, const std::string& dbQ, const std::string& dbZq, bool open);
    // Imports the text as blocks and compiles the code block `fc` when it came; a source
    // that yields no block is reported by its name.
    void ImportAndCompile(const TAwlStringList& text, const std::string& sourceName, const std::string& fc);
    void AwlQuellenErzeugen(const std::string& file, std::vector<std::string>& blocks, bool append);
    void SymbolExportErzeugen(const std::string& file, const std::vector<std::string>& blocks, bool append);
    void UpdateIoConfiguration(bool inputs, int32_t byteSize, const std::string& db);
    void EnterObCall(uint16_t ob, int32_t fcPanel);
    void ErgaenzeUmVerwendeteUDTs(std::vector<std::string>& blocks);
    controls::MakroSchnittstelleGridModel& Transfer(bool inputs) { return inputs ? Grids.Eingaenge : Grids.Ausgaenge; }
};

// Refuses a block symbol that is no plain symbol name, and any name or comment with a double
// quote where none belongs or a line break; `where` names the place in the message.
void CheckStlSymbol(const std::string& symbol, const std::string& where);
void CheckStlText(const std::string& text, const std::string& where);
// A title line: line breaks become blanks.
std::string TitleText(const std::string& text);

}  // namespace korvex::wizard
