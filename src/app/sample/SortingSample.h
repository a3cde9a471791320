#pragma once
// The sorting sample project: two generators feed small and large boxes onto a belt; at a
// light barrier a size sensor tells them apart, a pusher on a linear mover pushes the large
// ones onto a second belt that leads through a belt curve to a terminator of their own,
// while the small ones run on to the first terminator. Barriers in front of both
// terminators count what arrives. Beside it a small tank is kept between two levels by a
// pump that fills it through a valve, while a second pump draws from it. An operator
// panel on a desk holds start and stop buttons, a selector switch for the kind of boxes,
// three LEDs and a counter. The PLC program: OB 1 calls the FB of the line with its
// instance DB and the FC of the tank, OB 35 runs the feed clock, the run-down and the
// counting at the terminators, OB 100 sets the start values; the counters are in a
// global DB. Built through the model and saved by the project's own save.

#include <cstdint>
#include <filesystem>

namespace korvex::shell {
class TMainFormCore;
}

namespace korvex::app {

// The folder name below samples/.
inline constexpr const char* SortingSampleName = "Sorting";

// What the plant, the program, the test macro and the tests share.
namespace sorting {
// Element names.
inline constexpr const char* FeedBeltName = "Zufuhrband";
inline constexpr const char* LargeBeltName = "Ausschleusband";
inline constexpr const char* CurveName = "Bogen";
inline constexpr const char* OutBeltName = "Abfuhrband";
inline constexpr const char* SmallGeneratorName = "Erzeuger klein";
inline constexpr const char* LargeGeneratorName = "Erzeuger gross";
inline constexpr const char* BarrierName = "Lichtschranke";
inline constexpr const char* SizeSensorName = "Groessensensor";
inline constexpr const char* MoverName = "Zylinder";
inline constexpr const char* PusherName = "Schieber";
inline constexpr const char* SmallTerminatorName = "Vernichter klein";
inline constexpr const char* LargeTerminatorName = "Vernichter gross";
inline constexpr const char* TankName = "Behaelter";
inline constexpr const char* LevelSensorName = "Fuellstand";
inline constexpr const char* StartButtonName = "Start";
inline constexpr const char* StopButtonName = "Stopp";
inline constexpr const char* CounterName = "Zaehler";
// The selector's positions (the first is the group's root) and the lamps.
inline constexpr const char* MixedName = "Gemischt";
inline constexpr const char* OnlySmallName = "Nur klein";
inline constexpr const char* OnlyLargeName = "Nur gross";
inline constexpr const char* RunsLedName = "Linie laeuft";
inline constexpr const char* PumpLedName = "Pumpe laeuft";
inline constexpr const char* SortsLedName = "Sortiert aus";

// Process-image places.
namespace io {
inline constexpr const char* Start = "E 0.0";
inline constexpr const char* Stop = "E 0.1";
inline constexpr const char* Mixed = "E 0.2";
inline constexpr const char* OnlySmall = "E 0.3";
inline constexpr const char* OnlyLarge = "E 0.4";
inline constexpr const char* Barrier = "E 1.0";
inline constexpr const char* Size = "E 1.1";
inline constexpr const char* End1 = "E 1.2";
inline constexpr const char* End1High = "E 1.3";
inline constexpr const char* End2 = "E 1.4";
inline constexpr const char* End2High = "E 1.5";
inline constexpr const char* PusherBack = "E 1.6";
inline constexpr const char* PusherFront = "E 1.7";
inline constexpr const char* Level = "ED 4";
inline constexpr const char* FeedBelt = "A 0.0";
inline constexpr const char* LargeBelts = "A 0.1";
inline constexpr const char* SmallGen = "A 0.2";
inline constexpr const char* LargeGen = "A 0.3";
inline constexpr const char* PusherOut = "A 0.4";
inline constexpr const char* PusherIn = "A 0.5";
inline constexpr const char* LedRuns = "A 1.0";
inline constexpr const char* LedPump = "A 1.1";
inline constexpr const char* LedSorts = "A 1.2";
inline constexpr const char* Pump = "A 2.0";
inline constexpr const char* Valve = "A 2.1";
inline constexpr const char* DrawPump = "A 2.2";
}  // namespace io

// Box sizes (micrometres): small cubes of 0.2 m, large ones of 0.3 m.
inline constexpr int32_t SmallBox = 200000, LargeBox = 300000;

// The global DB of counters: its number and the byte of each INT in it.
inline constexpr uint16_t CounterDb = 2;
namespace db {
inline constexpr uint32_t Small = 0;          // small boxes the size sensor let pass
inline constexpr uint32_t Large = 2;          // large boxes pushed out
inline constexpr uint32_t AtEnd1 = 4;         // boxes at the first terminator
inline constexpr uint32_t AtEnd2 = 6;         // boxes at the second terminator
inline constexpr uint32_t LargeAtEnd1 = 8;    // large boxes at the first terminator
inline constexpr uint32_t LargeAtEnd2 = 10;   // large boxes at the second terminator
inline constexpr uint32_t Fillings = 24;      // pump starts of the level control
}  // namespace db

// The tank: switched on below, off above these contents (m³); the level stays within the
// limits that the test macro checks (litres).
inline constexpr double PumpOnBelow_m3 = 0.15, PumpOffAbove_m3 = 0.30;
inline constexpr int32_t LevelMin_l = 120, LevelMax_l = 330;
// The level in litres as the PLC writes it.
inline constexpr uint32_t LevelWord = 12;   // MW 12
inline constexpr uint32_t DoneWord = 10;    // MW 10: the boxes that reached a terminator
}  // namespace sorting

// Makes `folder` (new or empty) the project of `core`, builds the plant, the PLC program,
// its symbols and CPU settings and saves the project. Raises with the reason when the
// folder holds files, a block does not compile or a part cannot be saved.
void BuildSortingSample(shell::TMainFormCore& core, const std::filesystem::path& folder);

}  // namespace korvex::app
