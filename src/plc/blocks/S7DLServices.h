#pragma once
// Services over declarations: the check of an actual parameter against a formal one, text
// listings of names and types, the RSLogix member export, clean-up and name repair, type
// uses inside declarations and their conversion into explicit structures.

#include "core/LocationFwd.h"
#include "plc/blocks/S7DL.h"
#include "plc/types/S7Line.h"
#include "plc/types/SymbolRecords.h"
#include "plc/types/VarInfo.h"

#include <memory>

#include <string>
#include <string_view>
#include <vector>

using TStringList = std::vector<std::string>;

// The catalogue number (0 when valid) of using an operand of kind `o` as the actual
// parameter of the formal parameter line.
int32_t CheckOperand(const TS7DL& formal, TOpt o);
int32_t CheckOperand(const TS7DL& formal, const TS7Line& l);

// One search (and replace) over names and comments of declaration lines. The found places
// are collected; a replace without foReplaceAll asks at each place (cancel raises
// EAbbruchDurchBenutzer "Ersetzen abgebrochen", yes-to-all sets foReplaceAll).
struct TSearchDaten {
    std::string text;
    std::string Replace;
    TZqFindOptions FindOptions = 0;
    std::vector<std::shared_ptr<TLocation>> LocationList;
};
void Search(TS7DL& line, TSearchDaten& data, const TBauLocInfo& info);
void Search(TS7List& list, TSearchDaten& data, const TBauLocInfo& info);

// Places of lines and lists for messages; nullptr where there is none.
std::shared_ptr<TLocation> MyLocation(TS7DL& line);
std::shared_ptr<TLocation> MyLocation(TS7List& list);

struct TChgRec;
// The place of a recorded difference: its reference line, else its own line, else the
// reference list; nullptr when there is none.
std::shared_ptr<TLocation> Ori_or_Own_Location(const TChgRec& chg);

// The declaration of the UDT, FB or SFB that a type refers to. Raises EUDTNichtDaError
// "Block nicht vorhanden:..." (help context 14000) when there is none.
TS7DeklaB* ParBlock(const TS7DL& line, const TParaTyp& typ, std::string& parBlockNameErr);

// Listings; names are compared exactly.
void ListAllOfType(const TS7List& list, std::string_view type, TStringList& vollQualNames);
void ListAllTypes(const TS7List& list, TStringList& types);
void ListAllData(const TS7List& list, TStringList& dataNames);
void ListAllStructs(const TS7List& list, TStringList& structNames);
void ListAllStructsWithName(const TS7List& list, std::string_view name, TStringList& vollQualNames);
void ListAllDataWithName(const TS7List& list, std::string_view name, TStringList& vollQualNames);
void SammleVerwendeteSYMBOLE(const TS7List& list, TStringList& usedSymbols);

// Member lines of an RSLogix data type; BOOL runs are packed into hidden SINTs.
void ExportRsl(const TS7List& list, TStringList& exported);
// Removes the lines of user-defined types that hold nothing.
void RaeumeDBAuf(TS7List& list);

// Name repair. Unique names ignoring case (A, a, A_1, A becomes A, a_1, A_1_1, A_2);
// names that begin with a digit get "_" in front.
void GuaranteeNoDuplicates(TS7List& list);
void UnderLineCorr(TS7DL& line);
void UnderLineCorr(TS7List& list);
void NotifyAllLines(TS7List& list, TNotifyAction action);

// The alignment profile; a profile equal in all but the minimum size changes nothing.
void SetDeklaAlignOrder(TS7List& list, const TAlignOrder& order);

// User-defined types inside declarations.
int32_t UdtUseCount(const TS7DL& line, std::string_view udtName);
int32_t UdtUseCount(const TS7List& list, std::string_view udtName);
bool ContainsAtLeastOneUdt(const TS7DL& line);
bool ContainsAtLeastOneUdt(const TS7List& list);
void WandelUdtInStruct(TS7DL& line);
void WandelUdtInStruct(TS7List& list);
bool HW_infiziert(const TS7DL& line);
bool HW_infiziert(const TS7List& list);
bool IsQuasiBoolArr(const TS7List& list);
void ShortNameToHalfName(TS7DL& line, std::string_view shortName, std::string& halfName, int32_t& bitSize,
                         bool& found);

// Record-style declaration lines of the generated interface units.
struct TDelphiList {
    explicit TDelphiList(std::string name = {}) : FName(std::move(name)) {}
    std::string FIntend;
    std::string FName;  // as given at creation; the interface wizard gives none
    TStringList Lines;
    void IncIntend() { FIntend += "  "; }
    void DecIntent() {
        if (FIntend.size() >= 2) FIntend.resize(FIntend.size() - 2);
    }
    void Add(std::string s) { Lines.push_back(std::move(s)); }
};
// The lines as fields of a packed record of `byteSize` bytes laid out as the S7 layout lays
// them out: bits of one byte in one byte field, fill fields where the layout leaves bytes.
void AddDelphiStrings(const TS7List& list, TDelphiList& delphi, int32_t byteSize);
