#pragma once
// The conveyor sample project: a generator puts boxes on a belt, a light barrier at the end
// of the belt reports each box to the built-in PLC, whose FB counts them and stops the belt
// for 2 s after every fifth; a push button switches the line off and on, an LED shows it,
// and a terminator behind the belt removes the boxes. Built through the model and saved by
// the project's own save, so that the committed folder always matches the file formats.

#include <cstdint>
#include <filesystem>

namespace korvex::shell {
class TMainFormCore;
}

namespace korvex::app {

// The folder name below samples/.
inline constexpr const char* ConveyorSampleName = "Conveyor";

// What the plant and the program share; tests look the elements up by these names.
namespace conveyor {
inline constexpr const char* BeltName = "Band";
inline constexpr const char* GeneratorName = "Erzeuger";
inline constexpr const char* BarrierName = "Lichtschranke";
inline constexpr const char* TerminatorName = "Vernichter";
inline constexpr const char* ButtonName = "Taster";
inline constexpr const char* LedName = "Leuchte";
// Process-image places: EB 0 (button E 0.0, barrier E 0.1), AB 0 (belt A 0.0, LED A 0.1,
// generator A 0.2) and the PLC's box counter in MW 2.
inline constexpr uint32_t InputByte = 0, ButtonBit = 0, BarrierBit = 1;
inline constexpr uint32_t OutputByte = 0, BeltBit = 0, LedBit = 1, GeneratorBit = 2;
inline constexpr uint32_t CounterWord = 2;
inline constexpr int32_t BoxesPerPause = 5;
inline constexpr int32_t PauseMs = 2000;
// Where the beam crosses the belt (micrometres along x).
inline constexpr int32_t BeamX = 3700000;
}  // namespace conveyor

// Makes `folder` (new or empty) the project of `core`, builds the plant, the PLC program,
// its symbols and CPU settings and saves the project. Raises with the reason when the
// folder holds files, a block does not compile or a part cannot be saved.
void BuildConveyorSample(shell::TMainFormCore& core, const std::filesystem::path& folder);

}  // namespace korvex::app
