#pragma once
// A network of a PLC code block: its STL lines, comment lines (line 0 is the title), the
// representation the editors show, and the network and line records of block files.

#include "core/BinaryIoFwd.h"
#include "core/LocationFwd.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/cpu/S7Watch.h"  // the watch entry type only (header without code)
#include "plc/types/S7Line.h"
#include "plc/types/SymbolRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TDar : uint8_t { ndAWL, ndFUP, ndKOP, ndInvalid };

class TCustomBaustein;
struct TSearchDaten;

namespace korvex::blocks {
// The representation new networks get (the CPU settings' default, installed by the PLC
// program); STL until set.
void SetDefaultDarstellung(TDar dar) noexcept;
TDar DefaultDarstellung() noexcept;
}  // namespace korvex::blocks

namespace korvex::blocks {
// The operand kinds of global memory (process image, flags, data blocks, timers, counters,
// blocks, the Omron and CoDeSys areas).
bool IsGlobalOperandKind(TOpt o) noexcept;
}  // namespace korvex::blocks

// An independent deep copy of a line (the ANY sub-line too); nullptr for nullptr.
std::unique_ptr<TS7Line> CopyLine(const TS7Line* line);
// True when the two lines differ in what the editors and the compiler see; the operand
// texts are not compared.
bool LineChanged(const TS7Line* l1, const TS7Line* l2);

namespace korvex::blocks {
// The question before one replacement at the place, unless all are replaced without it:
// true to replace, false to leave this one; Cancel raises EAbbruchDurchBenutzer.
bool ConfirmReplace(TSearchDaten& data, TLocation& place);
}  // namespace korvex::blocks

class TS7Netz {
public:
    TS7Netz(TS7DeklaB* deklaB, TWatch* watchArr);
    ~TS7Netz();
    TS7Netz(const TS7Netz&) = delete;
    TS7Netz& operator=(const TS7Netz&) = delete;

    // A deep copy for another block (or, with nullptrs, for the clipboard).
    static std::unique_ptr<TS7Netz> Double(const TS7Netz& ori, TS7DeklaB* newDeklaB, TWatch* newWatchArr);

    TS7DeklaB* FDeklaB = nullptr;  // not owned
    TWatch* FWatchArr = nullptr;   // the block's watch array, not owned; nullptr allowed
    std::string zeile;
    std::string Uberschrift;
    std::vector<std::string> NetzKommentar;
    int32_t AktLine = 0;
    TDar Darstellung = ndAWL;
    std::unique_ptr<TS7BreakPoint> FupBreak;  // the breakpoint of an FBD/LAD network
    int32_t SIBNr = 0;
    bool NetzModified = false;
    bool Editiert = false;
    // The network's statements in the load dialect, built by the FBD/LAD editor for the
    // micro source; nullptr until built (not saved).
    std::unique_ptr<TS7Netz> MicroList;
    // The FBD/LAD cursor cell, kept while the network is shown as STL (not saved).
    struct {
        int32_t X = 0, Y = 0;
    } CurSave;

    // Lines.
    int32_t Count() const noexcept { return static_cast<int32_t>(FLines.size()); }
    TS7Line* an(int32_t i) const { return FLines.at(static_cast<std::size_t>(i)).get(); }
    TS7Line* Add(std::unique_ptr<TS7Line> line);
    TS7Line* Insert(int32_t index, std::unique_ptr<TS7Line> line);
    void DeleteLine(int32_t znr);
    void ClearLines();
    void AddSSS();
    void AddCallFcLine(uint16_t callFcNr);
    void InsertParameterLine(int32_t znr);

    // Queries.
    bool LineIsLeer(int32_t i) const;
    bool LinesAreLeer() const;
    bool KomIsLeer() const;
    bool IsGanzLeer() const { return LinesAreLeer() && KomIsLeer(); }
    int32_t NoCR(int32_t znr) const;
    bool IsPara(int32_t znr) const;
    bool IsHilfsVar(const TS7Line& line) const;
    // The line whose code position is nearest (the earlier one on ties); 0 without lines.
    int32_t FindCpuLine(int32_t errLin) const;
    bool HatBreakPoint() const;
    bool HatFehlerhafteZeile() const;
    int32_t GetFirstLocalVar() const;
    bool OperExists(const TAdrs& adr) const;
    bool CheckFbFcCall(TOpt bauTyp, uint16_t bauNr) const;
    bool GetWatchNeu() const;
    void SetWatchNeu(bool value);
    void ShiftLocalVars(uint16_t old, int32_t delta);
    // The operand text as the editors show it (symbol or absolute text of the line).
    std::string NetzOperToStr(const TS7Line& line) const;
    // Finds a line whose operand text contains s, from *zeilNr forwards or backwards.
    bool Suche(const std::string& s, int32_t& zeilNr, bool forward) const;
    // One network's share of the whole-program search: the operand text of each line (and,
    // with foKommentare, its comment) is matched; a hit is listed as a place of the STL
    // editor (network netzNr counted from 0). With foReplace the text is replaced (after the
    // place's question unless foReplaceAll) and the network is marked modified; a replaced
    // operand becomes the line's symbol text. Cancel raises EAbbruchDurchBenutzer.
    void Search(TSearchDaten& data, int32_t netzNr, const TBauLocInfo& info);

    // Collectors of the cross references, symbol and block lists.
    TAdrs GetLineAdr(int32_t i) const;
    // The distinct global operands of the lines (and the FB/SFB calls with their instance DBs).
    std::vector<TOper> SymbolList() const;
    void SammmleVerwendeteSYMBOLE(std::vector<std::string>& used) const;
    void ListAllBausteine(std::vector<std::string>& blocks) const;
    bool ContainsCommandLine(const TComSet& coms, const std::string& stripQuoteSym,
                             const std::string& extractStrAbs) const;
    // Rewiring: lines addressing aList[i] get the address bList[i]; counter counts the lines.
    void Umverdrahten(const std::vector<TAdrs>& aList, const std::vector<TAdrs>& bList, int32_t& counter);
    void UmverdrahtenOperListe(const TOperObjList& pairs, int32_t& counter);

    // True when this network differs from ori; any failure counts as a change.
    bool Changed(const TS7Netz& ori) const noexcept;

    // Records of the block file; version is that of the file's declaration section.
    void WriteToFile(korvex::ByteWriter& out) const;
    void WriteLineToFile(korvex::ByteWriter& out, const TS7Line& line) const;
    // Lines with an error number add a load message located at the line.
    void ReadFromFile(korvex::BoundedReader& in, int32_t version, int32_t netzNr1, const TBauLocInfo& loc,
                      TLoadMessages& messages);
    void ReadLineFromFile(korvex::BoundedReader& in, TS7Line& line, int32_t version, int32_t depth = 0);
    // An ANY line as read, with the header bytes of its label field: a repetition factor 0
    // gives the plain operand, any other the pointer form "P#... type n".
    void ConvertV32Any(TS7Line& line, const uint8_t anyHeader[5]);

    auto begin() const { return FLines.begin(); }
    auto end() const { return FLines.end(); }

private:
    void RereadOldOperand(TS7Line& line);

    std::vector<std::unique_ptr<TS7Line>> FLines;
};
