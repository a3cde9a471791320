#pragma once

namespace korvex {
// Stream names and element types of the fluid elements (media, registers, pipes, tanks,
// flanges, pumps and valves); the drive classes they use too. Calling it again does nothing.
void RegisterProcessElements();
}  // namespace korvex
