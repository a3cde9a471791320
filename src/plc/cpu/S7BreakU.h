#pragma once
// Breakpoints of the emulated CPU: break data with their conditions and file record, the
// breakpoint table beside the code array, and the halted CPU (in-break flag and the
// manual-reset break event that the debugger releases).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/BinaryIoFwd.h"
#include "core/platform/Event.h"
#include "plc/cpu/S7Step.h"

enum TVkeTrigger : uint8_t { vktAll, vktEins, vktNull, vktRise, vktFall, vktChange, vktNoChange };
enum TVergleichsTyp : uint8_t {
    vtAll, vtGleich, vtUngleich, vtGroesser, vtGroesserGleich, vtKleiner, vtKleinerGleich
};
// Display formats of accumulators (only IntA, LongA and ReA compare here).
enum TAccuDarCode : uint8_t { accLastA, accIntA, accLongA, accReA, accHexA, accDuaA, accChrA, accPoiA, accLrA, accOktA };

class TBreakData {
public:
    TBreakData() = default;
    // Copy of every field but the edge memory.
    static std::unique_ptr<TBreakData> Double(const TBreakData& ori);
    // The breakpoint record of a block file of the given version (15 or more).
    static std::unique_ptr<TBreakData> ReadFromFile(korvex::BoundedReader& f, int32_t version);
    void SaveToFile(korvex::ByteWriter& f) const;  // always all ten fields, 26 bytes

    // Evaluates the conditions against RLO and ACCU1 and sets the break request flag.
    void Execute();
    bool changed(const TBreakData& ori) const;

    bool LastVKE = false;
    TVkeTrigger VKEtrig = vktAll;
    int32_t BreakAkku1 = 0;
    TVergleichsTyp VergleichsTyp = vtAll;
    uint8_t AccuDar = accLastA;
    bool BreakAktiv = false;
    uint16_t BreakDBNum = 0;
    int32_t BreakCounter = 0;
    uint32_t BreakOption1 = 0, BreakOption2 = 0, BreakOption3 = 0;
};

// What the breakpoint dialog edits: the item indexes of its three radio groups and the
// comparison value as typed.
struct TBreakDialogValues {
    int32_t VkeIndex = 0;
    int32_t VergleichIndex = 0;
    int32_t DarIndex = 0;  // 0 INT, 1 DINT, 2 REAL
    std::string Vergleichswert;
};

class TBreakPoint {
public:
    TBreakPoint() : BreakData(std::make_unique<TBreakData>()) {}
    static std::unique_ptr<TBreakPoint> LoadFromFile(korvex::BoundedReader& f, int32_t version);
    void WriteToFile(korvex::ByteWriter& f) const { BreakData->SaveToFile(f); }
    void Double(const TBreakPoint& ori) { BreakData = TBreakData::Double(*ori.BreakData); }
    bool changed(const TBreakPoint& ori) const { return BreakData->changed(*ori.BreakData); }
    // The dialog's fields from the data, and its OK: false with the message when a chosen
    // comparison has a value that does not convert (the dialog stays open).
    TBreakDialogValues DialogValues() const;
    bool ApplyDialog(const TBreakDialogValues& v, std::string& error);
    // The dialog "Breakpoint": true when it was left with OK (the data then hold its
    // fields). The window half installs the dialog; without one nothing changes.
    bool Edit();
    using TEditor = std::function<bool(TBreakPoint&)>;
    static void SetEditor(TEditor editor);
    // A new copy for the compiler's breakpoint table; the table's owner frees it.
    TBreakData* GiveBreakData() const { return TBreakData::Double(*BreakData).release(); }

    std::unique_ptr<TBreakData> BreakData;
};

// The breakpoint table: entry i holds the break data of the statement at code cell i.
// The main thread stores entries, the CPU thread reads them between statements.
extern std::atomic<TBreakData*> S7BreakTable[korvex::cpu::kCodeCells];
extern std::atomic<uint8_t> InBreak;
extern std::atomic<uint8_t> BreakRequest;
// The manual-reset event on which a halted CPU waits ("#130411_0844 Event").
korvex::platform::Event& BreakEvent();

bool CpuInBreak();
void SetInBreak();
void ClearBreak();
// Asks the main form to show the running block at the current statement.
void OpenBlockAtBreak();

// Replaces table entry i, taking ownership of the new data. Break data that the running
// CPU may still be evaluating are kept until it is idle or halted, then freed. Removing
// the breakpoint at which the free-running CPU waits lets it go on.
void ReplaceBreakEntry(int32_t i, TBreakData* data);
void FreeRetiredBreakData();

// The halt at a breakpoint or at the end of a step: shows the debugger, opens the block at
// the statement and waits until released; the instruction position stays.
void HaltCpuAtStatement();
// HLT: the same halt, after which the statement passes itself.
void BREAKpr();
