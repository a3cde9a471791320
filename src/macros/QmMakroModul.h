#pragma once
// The macro module behind the macro window: the macro text, the parsed program and the
// program thread of one run at a time. It lives in the main thread; the thread's end comes
// back through message 3271, and the finished thread is released by Poll.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "macros/MakroLang.h"

class TMakroPrg;

namespace korvex::macros {

class TMakroThread;

// The texts the macro window starts with and puts in by its buttons.
TMakroLines InitialMakroProgram();
TMakroLines InitialMakroUnit();
TMakroLines StandardMakroProgram();
// One line of the variables list: the name padded to 12, a blank, the value right in 12.
std::string MakroValueLine(const std::string& name, const std::string& value);
// Every variable of the run, one line each, in list order.
std::vector<std::string> MakroValueLines();

// A macro or unit file as its lines (8-bit code page, any line ends), comments kept, and
// lines saved so (CR LF). FileError when it cannot be read or written.
TMakroLines ReadMakroLines(const std::filesystem::path& file);
void SaveMakroLines(const std::filesystem::path& file, const TMakroLines& lines);

// The file names of the macro window, in the project folder unless a path is given.
inline constexpr char QmMakroFileName[] = "QmMakro.qmm";
inline constexpr char QmLocalUnitName[] = "QmLocal.qmu";

class TQmMakroModul {
public:
    TQmMakroModul();
    ~TQmMakroModul();
    TQmMakroModul(const TQmMakroModul&) = delete;
    TQmMakroModul& operator=(const TQmMakroModul&) = delete;

    // The text := the lines of the file (FileError when it cannot be read).
    void Load(const std::filesystem::path& file);
    const TMakroLines& Strings() const noexcept { return FMakroStrings; }
    void SetStrings(TMakroLines lines) { FMakroStrings = std::move(lines); }

    // Frees the old program, empties the variables and the tables and parses the text. A
    // parse error raises and leaves no program. Refused (raises) while a run is not over.
    void ParseMakro();
    bool HasProgram() const noexcept { return FMakroPrg != nullptr; }
    // With a program and no run: the abort of an earlier run lifted, a new program thread
    // started after `startDelay`. False when there is nothing to start.
    bool StartMakroThread();
    // The Abort: with a run, every macro thread stops at its next check, the report gets
    // "#141112_1101 Makro Aborted by User" and the events a run or its runner waits on are
    // set. Without a run nothing is noted.
    void TerminateMakroThread();
    // 3271: the program thread has ended (it is released by the next Poll).
    void MakroThreadEnd() { FEnded = true; }
    // Releases a finished program thread and stops the tasks it left; true while a thread
    // or a task of the run has not ended.
    bool Poll();
    bool Running();
    // The macro of a test run on the project just loaded (message 3276): loaded, parsed and
    // started. A file that cannot be read or parsed is noted in the report and ends the
    // wait of the runner (QmMakroEndEvent), as a run that ended at once.
    void StartMakroFile(const std::filesystem::path& file);
    // Two report lines: the visited module's name and ": ", then the text.
    static void MakroMeldungMitAktModul(const std::string& text);

    std::chrono::milliseconds StartDelay = std::chrono::milliseconds(1000);

private:
    TMakroLines FMakroStrings;
    std::unique_ptr<TMakroPrg> FMakroPrg;
    std::unique_ptr<TMakroThread> FMakroThread;
    bool FEnded = false;
};

// The one module of the program, created on first use (main thread).
TQmMakroModul& QmMakroModul();
// From the module's making (and a run without the module's window) on, the notes of raises
// go into the report beside the current element (MakroMeldungMitAktModul).
void InstallMakroExceptionNotes();

}  // namespace korvex::macros
