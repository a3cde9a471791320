#pragma once
// The search and replace of the window "Suchen", without the window: the request with its
// options and area, their per-user storage ("SearchOptions"), the text histories, and the
// search over the plant's elements (names, types, signals, scripts) with one undo step for
// all replacements of a run.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/LocationFwd.h"
#include "plc/types/OperandRecords.h"

class TEl;

namespace korvex::shell {

// The search's options, bit i of the set is member i.
enum TSuchOption : uint8_t {
    soMatchCase, soWholeWord, soImNamen, soImTyp, soImIntfPanel, soImScript, soInDeklaration, soEntferne_XY,
    soReplace, soReplaceAll, soNoElemDoubles, soKommentare, soReplaceOnErr, soInputsOnly, soOutputsOnly,
    soErrorsOnly, soNurAbsolut, soNurSymbole
};
using TSuchOptions = uint32_t;
constexpr TSuchOptions Opt(TSuchOption o) noexcept { return TSuchOptions{1} << o; }
constexpr bool Has(TSuchOptions s, TSuchOption o) noexcept { return (s & Opt(o)) != 0; }

struct TSuchBereich {
    bool InErgebnissen = false;
    bool InElementen = true;
    bool MitKindern = true;
    bool InCodeBausteinen = false;
    bool InDeklaration = true;
    bool ImCode = true;
    bool InDatenBausteinen = false;
    bool InUDTs = false;
    bool InSymbolTabelle = false;
};

// "SearchOptions" of the per-user settings; missing values take their defaults.
void ReadSearchOptions(TSuchBereich& area, TSuchOptions& options);
void WriteSearchOptions(const TSuchBereich& area, TSuchOptions options);
TSuchOptions DefaultSearchOptions();

// A filter ("Inputs only", "Outputs only", "Errors only") leaves names, types and comments
// out, and the declarations, data blocks, UDTs and the symbol table.
void ApplyIoFilter(TSuchBereich& area, TSuchOptions& options);

// The texts a combo box offers, newest first.
class TSearchHistory {
public:
    // The text goes first (an entry of the same text moves there).
    void Use(const std::string& text);
    const std::vector<std::string>& Items() const noexcept { return FItems; }
    // One entry per line; a missing or unreadable file leaves the history empty.
    void Load(const std::filesystem::path& file);
    // The first 20 entries through the atomic save.
    void Save(const std::filesystem::path& file);
    static constexpr size_t MaxEntries = 20;

private:
    std::vector<std::string> FItems;
};
// The history files in the projects folder ("Suchen.dat", "Ersetzen.dat").
std::filesystem::path SearchHistoryFile(const char* name);

struct TSearchRequest {
    std::string Text;  // upper-cased unless soMatchCase
    TAdrs Adrs;        // the operand the text names, or the empty address
    std::string Replace;
    TSuchOptions Options = 0;
};
// Text and address of a typed search text.
TSearchRequest MakeSearchRequest(const std::string& typed, const std::string& replace, TSuchOptions options);

struct TSearchHit {
    std::string Text;
    std::shared_ptr<TLocation> Location;
};

// Searches (and replaces in) the start element and, with `mitKindern`, its descendants;
// replacements of the run are one undo step. The hits are appended.
void SearchElements(TEl* start, bool mitKindern, const TSearchRequest& request, std::vector<TSearchHit>& hits);
// The symbol table searches (and replaces in) its symbols and, with soKommentare, its
// comments; a replace without soReplaceAll asks at each place. The hits are appended.
void SearchSymbols(const TSearchRequest& request, std::vector<TSearchHit>& hits);
// The declarations of the code blocks (" CodeBausteine" with "in Deklaration"), their
// networks' operands and, with soKommentare, line comments ("im Code"), and of the data blocks ("Datenbausteine"; instance data blocks are searched, never replaced) of the
// project folder's block files, in file-name order, and of the user-defined types ("UDT").
// The hits are appended.
void SearchBlocks(const std::filesystem::path& folder, const TSuchBereich& area, const TSearchRequest& request,
                  std::vector<TSearchHit>& hits);
// The status text of a finished run: "Nichts gefunden", "%d Ersetzungen vorgenommen" or
// "%d Vorkommen gefunden".
std::string SearchResultText(size_t hits, TSuchOptions options);

}  // namespace korvex::shell
