#pragma once
// The cross references of the PLC program: every place where an operand is used (block,
// network, line, command), the implicit uses through overlapping operands of the same area,
// and the rows and printed lines the cross-reference window shows.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PlainPrint.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/StlCommand.h"

class TS7Netz;
class TS7Bau;

namespace korvex::editors {

// What the program sends the cross-reference window's hook (as the payload of message 0)
// when its list no longer fits the program: an open window closes.
inline constexpr const char* kCloseQuerverweise = "CloseQuerverweise";

struct TQuerRec {
    TOper Opr;
    TOpt BauTyp = O__Opt;  // O__Opt: the CPU settings
    uint16_t BauNr = 0;
    uint16_t NetzNr = 0;  // from 0
    uint16_t ZeilNr = 0;  // from 0
    TCom Aktion = lertok;
    bool RW = false;
    // The network's comment, shared by the entries of the network (none when empty).
    std::shared_ptr<const std::string> NetzKom;
    const std::string& Kom() const noexcept;
};

// The order of the list: operand kind rank (with DB number), address, block, network, line.
// Negative, 0 or positive as a comes before, with or after b.
int CompareQuerRec(const TQuerRec& a, const TQuerRec& b) noexcept;

// One network's entries: one per operand use of each line, call parameters by the called
// block's declaration section, FB calls with their instance data block, multi-instances.
void AddNetzToQuerList(const TS7Netz& netz, TOpt bauTyp, uint16_t bauNr, uint16_t netzNr, std::vector<TQuerRec>& out);
void AddBauToQuerList(const TS7Bau& bau, std::vector<TQuerRec>& out);

class TQuerList {
public:
    void FreeItems() { FItems.clear(); }
    // The loaded code blocks of the project's "*.S7" files, the clock-memory byte of the CPU
    // settings, the implicit uses, sorted.
    void Fill();
    // Adds, for each bit, byte and word of E, A and M, the places of the overlapping wider
    // and narrower operands of its area (once per address).
    void AddImplicitUses();
    void Sort();
    // The first entry of an operand: by address when it has a kind, else (or when the
    // address is absent) by its exact symbol text; -1 when absent.
    int32_t FindOper(const TOper& oper) const;
    // The first entry whose operand kind is in the set; -1 when none.
    int32_t FindFirstOfKinds(const TOptSet& kinds) const;

    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    const TQuerRec& operator[](int32_t i) const { return FItems.at(static_cast<std::size_t>(i)); }
    std::vector<TQuerRec>& Items() noexcept { return FItems; }

private:
    std::vector<TQuerRec> FItems;
};

// The operand kinds a letter key of the window jumps to ('E' and 'I' the inputs ...); an
// empty set for other keys.
TOptSet QuerKeyKinds(char key);

// The network comment of the clock-memory entry.
inline constexpr const char* kTaktmerkerKom = "Taktmerker, CPU-Eigenschaften";

// One row of the window: the eight column texts (empty where the row repeats the row above),
// the image (0 read, 1 write) and whether it starts an operand's group.
struct TQuerRow {
    std::array<std::string, 8> Cells;
    int Image = 0;
    bool NewOperand = false;
};
std::vector<TQuerRow> QuerRows(const TQuerList& list);
bool QuerWrites(TCom c) noexcept;
// The index of the last row of the group that starts at row `first`.
int32_t QuerGroupEnd(const TQuerList& list, int32_t first);

// The status text of an operand not in the list.
std::string QuerNotFoundText(const TOper& oper);

// The printout: the column header (bold, then the separators), one line per entry, long
// symbols continued on lines of their own; the comment fields as wide as their texts.
struct TQuerPrintLine {
    bool Bold = false;
    std::string Text;
};
std::vector<TQuerPrintLine> QuerPrintHeader(const TQuerList& list);
std::vector<TQuerPrintLine> QuerPrintLines(const TQuerList& list);
// Prints the list (job "Korvex - Querverweise", page header "<folder>\Querverweise").
void PrintQuerList(const TQuerList& list, IPlainPrinter& plain, const std::string& projectFolder);

}  // namespace korvex::editors
