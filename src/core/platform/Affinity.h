#pragma once
// Processor masks of the program's threads (bit i: processor i, the first 64 processors).
// Linux keeps a mask per thread and none for the process: the program's mask is applied to
// every thread it has, and read from its main thread.

#include <pthread.h>

#include <cstdint>

namespace korvex::platform {

// The processors that are online.
uint64_t SystemAffinityMask();
// The mask of a thread of this program; 0 when it cannot be read.
uint64_t ThreadAffinityMask(pthread_t thread);
// False when the mask holds no usable processor or the system refuses it.
bool SetThreadAffinityMask(pthread_t thread, uint64_t mask);
// The mask of the program's main thread, and the mask given to all of its threads.
uint64_t ProgramAffinityMask();
bool SetProgramAffinityMask(uint64_t mask);

}  // namespace korvex::platform
