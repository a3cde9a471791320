#pragma once
// The identity of processes, for participant tables shared between processes (which hold
// a process id where the original kept a window handle).

#include <cstdint>

namespace korvex::platform {

uint32_t CurrentProcessId() noexcept;
// True while a process of that id exists (also one of another user); false for 0.
bool ProcessExists(uint32_t pid) noexcept;

}  // namespace korvex::platform
