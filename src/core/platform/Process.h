#pragma once
// The identity of processes, for participant tables shared between processes: an entry
// holds its participant's process id, by which an entry whose process is gone is known.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvex::platform {

uint32_t CurrentProcessId() noexcept;
// True while a process of that id exists (also one of another user); false for 0.
bool ProcessExists(uint32_t pid) noexcept;

// The folder of the running program file (the working folder of every program Korvex
// starts); empty when it cannot be found.
std::filesystem::path ProgramFolder();
// The running program file itself (empty when it cannot be found).
std::filesystem::path ProgramFile();

// The program `name` in the first folder of `pathList` (PATH's form) that holds it as an
// executable file; empty when none does. Empty entries (the current folder) are never searched.
std::filesystem::path FindOnPath(const std::string& name, const std::string& pathList);

// Starts `program` (a path; no shell is involved, so the arguments reach it as they are)
// with `workDir` as its working folder and does not wait for it. Gives the new process's
// id. Raises FileError with the program's path when it cannot be started, and for an
// empty working folder.
uint32_t StartProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workDir);

// Starts `program` as StartProcess does and waits for its end, at most `bound` (then it is
// killed and FileError is raised). Gives its exit code (128 + the signal when one ended it).
int32_t RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& workDir, std::chrono::milliseconds bound);

}  // namespace korvex::platform
