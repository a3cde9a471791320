#pragma once
// The product changers' sample: boxes run from a generator over a belt into a dyn mover
// (carried and turned a quarter), over a second belt into a cooling star, which gives them
// back over a fluidor that pours them into a tank; beside it a second fluidor without a
// tank pours falling boxes into a bottle under it; the other changers and the editing aids
// stand beside the line. A PLC program switches the line on.

#include <filesystem>

namespace korvex::shell {
class TMainFormCore;
}

namespace korvex::app {

void BuildChangerSample(shell::TMainFormCore& core, const std::filesystem::path& folder);

}  // namespace korvex::app
