#pragma once
// The I/O areas of the first-generation external PLC couplings: two lists of byte areas,
// the inputs the simulation sends to the PLC ("Inputs") and the outputs it receives
// ("Outputs"), each area a block of the simulation's inputs, outputs, flags or one data
// block with its counterpart in the PLC. They are kept in the project ini file; the dialog
// "I/O - Konfiguration" edits them.
//
// The lists are changed in the main thread only, under IoKonfigLock(), which every reader
// outside the main thread takes too. The ini values are bounded on load: a value outside
// its range is refused with its place, and the area keeps its default there.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/SetIoKonfigRec.h"
#include "plc/types/OperandText.h"  // TBereich

// Stored and loaded, not otherwise used (scoped: the signal types own the plain names).
enum class TInterfaceType : uint8_t { itNone, itExternEigen, itMPI, itTCP };
enum TInOut : uint8_t { ioNone, ioInPut, ioOutPut };
// Element types of A-B tags (stored as these ordinals).
enum TCDSTyp : uint8_t {
    abtByte, abtStruct, abtB2, abtB3, abtB4, abtB5, abtB6,
    abtWord, abtW1, abtW2, abtW3, abtW4, abtW5, abtW6,
    abtDword, abtReal, abtDW2, abtDW3, abtDW4, abtDW5, abtDW6,
};
enum TCDSSeg : uint8_t { cdsM, cdsE, cdsA, cdsR, cdsS, cdsT, cdsU, cdsV, cdsW, cdsX };

class TIOBereich {
public:
    // Longest tag name and TCP address kept (longer texts are cut).
    static constexpr size_t MaxTagName = 80;
    static constexpr size_t MaxTcpAdresse = 15;

    explicit TIOBereich(TInOut inOut = ioNone) : InOutTyp(inOut) {}

    uint16_t IOSize() const noexcept { return FIOSize; }
    // The copy of the last transferred bytes follows the size.
    void SetIOSize(uint16_t size);
    // CDSSeg and CDSOff from the tag name and type.
    void TagNameToSegAndOff();

    TInterfaceType InterfaceType = TInterfaceType::itNone;
    TBereich IOOpt = brKein;
    TInOut InOutTyp = ioNone;
    TCDSTyp IOTyp = abtByte;
    std::string IOTagName;
    TCDSSeg CDSSeg = cdsM;
    int32_t CDSOff = 0;
    int32_t IoDbNr = 0;
    int32_t IoDbNrSPS = 0;
    int32_t IOStart = 0;
    int32_t IoStartSps = 0;
    int32_t IORSLPort = 0, IORSLNode = 0, IORSLSlot = 0;
    int32_t IOConnID = 0;
    int32_t IOPriority = 2;
    std::vector<uint8_t> LastSend;
    uint8_t QuittByte = 0;
    std::string TcpAdresse = "000.000.000.000";

    // Every stored setting is compared (the copy of the dialog's cancel must be exact).
    bool SameSettings(const TIOBereich& o) const;

private:
    uint16_t FIOSize = 0;
};

class TIOList {
public:
    // The most areas a list holds (a larger "Count" is refused on load).
    static constexpr int32_t MaxAreas = 256;

    explicit TIOList(TInOut inOut) : FInOutTyp(inOut) {}
    TIOList(const TIOList& o);
    TIOList& operator=(const TIOList& o);

    TInOut InOutTyp() const noexcept { return FInOutTyp; }
    size_t Count() const noexcept { return FItems.size(); }
    TIOBereich* GetIOItem(size_t i) const { return i < FItems.size() ? FItems[i].get() : nullptr; }
    TIOBereich& Add();
    void Delete(size_t i);
    void IOClear() { FItems.clear(); }
    // A macro configures the one DB transfer of the list. False (with its error box) when
    // the list already holds two or more areas; `needsDialog` tells that node or slot of
    // the area are still 0.
    bool SetDataFromMakro(const TSetIoKonfigRec& rec, bool& needsDialog);
    bool SameSettings(const TIOList& o) const;

private:
    TInOut FInOutTyp;
    std::vector<std::unique_ptr<TIOBereich>> FItems;
};

TIOList& IOInputs();
TIOList& IOOutputs();
std::mutex& IoKonfigLock();

// Sections "Inputs" and "Outputs" of the project ini (nothing while no project is open).
void StoreIOConfig();
void LoadIOConfig();

namespace korvex {

// The dialog's texts and rules.
// The areas' texts are StrToBereich and BereichLetter of the PLC types.
// The type of an editor text: D DWORD, I or W WORD, R REAL, anything else BYTE.
TCDSTyp TypFromText(const std::string& text);
// "BYTE/SINT", "WORD/INT", "DWORD/DINT", "REAL" (other types by their ordinal).
std::string TypText(TCDSTyp t);
// The sizes of the list made whole: odd sizes of non-4-byte types + 1 (warning
// "#110617_1906 ..."), 4-byte types up to a multiple of 4 ("#110617_1905 ...").
void CorrectSizes(TIOList& list);
// The fields of the area editor "Edit I/O - Config" as texts.
struct TIOEditorTexts {
    std::string Bereich, DBNr, Start, DbNrSPS, StartSps, Size, TabTyp, TagName, NodeNr, SlotNr, Priority;
};
TIOEditorTexts EditorTexts(const TIOBereich& a);
// The editor's texts into the area: numbers that do not parse give 0 (a priority of 0 gives
// 2), sizes and addresses are bounded to their areas, texts cut to their fields; then the
// tag name's segment and offset.
void TakeEditorTexts(const TIOEditorTexts& t, TIOBereich& a);
// One row of the dialog's grids: area, DB no. (empty for 0), start, PLC DB, PLC start,
// size, tag name, type, node, slot.
std::vector<std::string> GridRow(const TIOBereich& a);
// Whether the editor's DB fields apply to the area text (not for A, E, I, M, Q).
bool DbFieldsApply(const std::string& bereich);

// Leaving the size field: an odd size + 1 with the information "#110718_0652 ..."; the
// number the field shows afterwards.
int32_t EvenSizeField(int32_t size);
// Leaving the priority field: above 2 and no multiple of 4, the next smaller multiple of 4
// with the information "#110718_0651 ...".
int32_t PriorityField(int32_t priority);

}  // namespace korvex
