#pragma once
// The continuous-material sample: a continuous generator pushes a strand along a belt that
// carries the pieces away; a saw on a linear mover crosses the strand
// every 2 s and cuts a piece off; the pieces end on a terminator. The PLC program: OB 1
// switches the generator and the belt on, OB 35 turns the mover's direction every 20th call
// (every 2 s).

#include <cstdint>
#include <filesystem>

namespace korvex::shell {
class TMainFormCore;
}

namespace korvex::app {

namespace strand {
inline constexpr const char* GeneratorName = "Strang";
inline constexpr const char* SawName = "Saege";
inline constexpr const char* MoverName = "Schlitten";
inline constexpr double StrandSpeed = 0.2;  // m/s
inline constexpr int32_t CutPeriodMs = 2000;
}  // namespace strand

void BuildStrandSample(shell::TMainFormCore& core, const std::filesystem::path& folder);

}  // namespace korvex::app
