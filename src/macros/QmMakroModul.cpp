/*
 * Takes a macro from its file to a finished run: the text is read as lines, parsed into a program
 * and given to one program thread. The module holds text, program and thread as successive stages,
 * and parsing or starting is refused until Poll finds neither a thread nor a task of the run. Poll
 * has to be called repeatedly, since that call releases an ended thread while the module lives.
 * The free functions convert macro files and format the variables list.
 */
#include "macros/QmMakroModul.h"

#include <mutex>
#include <stdexcept>

#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"
#include "macros/MacrosRegister.h"
#include "macros/MakroPrg.h"
#include "macros/MakroRun.h"
#include "macros/MakroRunState.h"
#include "macros/MakroVars.h"

namespace korvex::macros {

TMakroLines InitialMakroProgram() { return {"MAKROPRG", "  OPEN", "MAKROPRG_END"}; }

TMakroLines InitialMakroUnit() {
    return {"PROCEDURE Local", "  RUN", "  WAIT_RT <1000>   // Warte Real-Time 1000 ms", "  STOP", "PROCEDURE_END"};
}

TMakroLines StandardMakroProgram() {
    return {"MAKROPRG", "  EXTERNAL <QmLocal.qmu>   // Spitze Klammern wegen des Punktes",
            "  RUN",    "  CALL Local",
            "  STOP",   "MAKROPRG_END"};
}

// A name or value longer than 12 is kept whole and pushes the rest to the right. "Ti" with "3.5"
// gives 10 blanks after the name, the separating blank and 9 more before the value, 25 characters
// in all.
std::string MakroValueLine(const std::string& name, const std::string& value) {
    std::string line = name;
    if (line.size() < 12) line.append(12 - line.size(), ' ');
    line += ' ';
    if (value.size() < 12) line.append(12 - value.size(), ' ');
    return line + value;
}

std::vector<std::string> MakroValueLines() {
    std::lock_guard<std::recursive_mutex> g(MakroVarsLock());
    std::vector<std::string> lines;
    const TMakroVars& vars = MakroVars();
    for (int32_t i = 0; i < vars.Count(); ++i) lines.push_back(MakroValueLine(vars.Name(i), vars.StrVal(i)));
    return lines;
}

TMakroLines ReadMakroLines(const std::filesystem::path& file) {
    const std::string text = korvex::platform::Win1252ToUtf8(korvex::platform::ReadWholeFile(file, MakroFileLimit));
    TMakroLines lines;
    size_t start = 0;
    // A line end closes a line and opens none: A, CR LF, CR LF, B, CR LF gives "A", an empty line
    // and "B", and an empty file gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void SaveMakroLines(const std::filesystem::path& file, const TMakroLines& lines) {
    std::string text;
    for (const std::string& l : lines) text += korvex::platform::Utf8ToWin1252(l) + "\r\n";
    korvex::platform::SaveFileIfChanged(file, text);
}

void InstallMakroExceptionNotes() { korvex::SetExceptionNoteSink(&TQmMakroModul::MakroMeldungMitAktModul); }

TQmMakroModul::TQmMakroModul() {
    RegisterMacros();
    InstallMakroExceptionNotes();
}

TQmMakroModul::~TQmMakroModul() {
    if (FMakroThread) {
        StopMakroThreads();
        FMakroThread.reset();
    }
    TaskList().TerminateAllTasks();
}

void TQmMakroModul::Load(const std::filesystem::path& file) { FMakroStrings = ReadMakroLines(file); }

void TQmMakroModul::ParseMakro() {
    // The program and its tables belong to the threads of a run until they have ended.
    if (Poll()) throw EMakroException("#261228_1010\r\nA macro is still running: abort it first");
    // Released before the parse, so a raise in ParseMakroProgram leaves no program and
    // StartMakroThread then returns false.
    FMakroPrg.reset();
    FMakroPrg = ParseMakroProgram(FMakroStrings);
}

bool TQmMakroModul::StartMakroThread() {
    if (!FMakroPrg || Poll()) return false;
    // Before the thread exists: a reset after its start could wipe out an abort meant for the new
    // run.
    ResetMakroAbort();
    FEnded = false;
    FMakroThread = std::make_unique<TMakroThread>(*FMakroPrg, StartDelay);
    return true;
}

void TQmMakroModul::StartMakroFile(const std::filesystem::path& file) {
    try {
        Load(file);
        ParseMakro();
        // A refused start becomes a raise, so it ends like a failed load: noted, with the waiting
        // runner released.
        if (!StartMakroThread()) throw EMakroException("#261228_1011\r\nThe macro did not start: " + file.string());
    } catch (const std::exception& e) {
        LogTestText(e.what());
        QmEvents().QmMakroEndEvent.Set();
    }
}

void TQmMakroModul::TerminateMakroThread() {
    if (!Running()) return;
    AbortMakro();
}

bool TQmMakroModul::Poll() {
    if (FMakroThread && FMakroThread->Finished()) {
        FMakroThread.reset();  // the thread has only its return left
        TaskList().TerminateAllTasks();
    }
    // The tasks told to end above may still be running, so the result can stay true after the
    // thread is gone.
    return FMakroThread != nullptr || TaskList().AnyRunning();
}

bool TQmMakroModul::Running() { return Poll(); }

void TQmMakroModul::MakroMeldungMitAktModul(const std::string& text) {
    LogTestText(MakroAktModulName() + ": ");
    LogTestText(text);
}

TQmMakroModul& QmMakroModul() {
    // Never destroyed: a run still going at program end must not be joined from exit
    // handlers, whose main queue nobody serves any more.
    static auto* modul = new TQmMakroModul;
    return *modul;
}

}  // namespace korvex::macros
