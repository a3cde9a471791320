#pragma once
// Search and replace over signals: one request of the plant-wide search, handed to every
// used signal. The search dialog of the shell fills the request from its own record.

#include <cstdint>
#include <functional>
#include <string>

#include "core/LocationFwd.h"
#include "plant/IntfInfo.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/SymbolRecords.h"

class TIntfInfo;
class TUnDoEditColl;

struct TIntfSearchRequest {
    std::string Text;        // upper-cased by the caller unless MatchCase
    TAdrs Adrs;              // the searched address
    std::string Replace;
    TZqFindOptions MatchOptions = 0;  // foMatchCase, foWholeWord for the matchers
    bool Replacing = false;           // foReplace
    bool ReplaceAll = false;          // foReplaceAll (set by an "All" answer)
    bool ReplaceOnErr = false;
    bool InputsOnly = false;
    bool OutputsOnly = false;
    bool ErrorsOnly = false;
    bool NurAbsolut = false;
    bool NurSymbole = false;
    korvex::TLocationList* LocationList = nullptr;  // the places found
    TUnDoEditColl* UnDoColl = nullptr;      // the replace run's undo collection
    // Closes all property, script and drive forms after an "All" answer (none: the plant
    // editor's CloseAllEditForms).
    std::function<void()> CloseAllEditForms;
};

// One signal's step; an unused signal takes no part. Cancel raises EAbbruchDurchBenutzer.
void SearchReplace(TIntfInfo& signal, TIntfSearchRequest& request);
void SearchReplace(const TIntfInfoList& list, TIntfSearchRequest& request);

namespace korvex {
// Whether an element accepts an operand (installed by the element classes; none: all).
void SetValidOprCheck(std::function<bool(TModul&, const TOper&)> check);
}  // namespace korvex
