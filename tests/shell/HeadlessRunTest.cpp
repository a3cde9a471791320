// The headless program as a user starts it: a process with a command line and environment,
// judged by its exit code and what it prints.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "plc/blocks/S7Bau.h"
#include "plc/types/BlockNames.h"
#include "plc/types/StlCommand.h"
#include "shell/StartUp.h"
#include "support/BlockState.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using korvex::test::TempFolder;

// An ended process fills either ExitCode or Signal. The defaults stay when the start failed or the
// time ran out, so a check for an expected exit code then fails too.
struct Outcome {
    int ExitCode = -1;  // -1: ended by a signal or did not end
    int Signal = 0;
    std::string Output;  // stdout and stderr together
};

// Start launches the program and Finish waits for it and collects the result; Run joins the two.
// They are separate so that a test can act on the running process in between. Projects, the
// program's settings and its output all lie in Folder. There is one output file, emptied at each
// start, so a test runs one program at a time.
class HeadlessRun : public ::testing::Test {
protected:
    // The model is set up in the test process as well, because some tests build blocks here and
    // write them to files for the program to load.
    void SetUp() override { korvex::shell::StartUpModel(); }
    void TearDown() override { korvex::test::ResetBlockState(); }

    // The program with `args`, KORVEX_HEADLESS_SECONDS set to `seconds` (nullptr: unset),
    // to its end.
    Outcome Run(const std::vector<std::string>& args, const char* seconds = "1", const fs::path& cwd = {}) const {
        return Finish(Start(args, seconds, cwd));
    }

    fs::path OutputFile() const { return Folder / "output.txt"; }

    pid_t Start(const std::vector<std::string>& args, const char* seconds, const fs::path& cwd = {}) const {
        const fs::path out = OutputFile();
        // The test's own variables come first, then the inherited ones except those that would
        // reach a real display or change the program's behaviour. As KORVEX_ variables are
        // dropped, passing nullptr for seconds leaves the run length unset even if the caller's
        // environment has one.
        std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "KORVEX_CONFIG_HOME=" + (Folder / "config").string()};
        if (seconds) env.push_back(std::string("KORVEX_HEADLESS_SECONDS=") + seconds);
        for (char** e = environ; *e; ++e) {
            const std::string_view v(*e);
            if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") && !v.starts_with("KORVEX_") &&
                !v.starts_with("QT_QPA_PLATFORM="))
                env.emplace_back(v);
        }
        std::vector<char*> argv{const_cast<char*>(KORVEX_PROGRAM)}, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The pointers are taken only once env is complete, since a growing vector moves its
        // strings and would leave them dangling. Both arrays must end with a null pointer.
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions are carried out in the child in this order. Standard output is opened first
        // and then duplicated to standard error; the other way round, errors would go to the
        // test's own output.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        pid_t pid = 0;
        // The call returns the error number itself and does not report it through errno. A pid of
        // 0 then tells Finish that there is nothing to wait for.
        const int rc = posix_spawn(&pid, KORVEX_PROGRAM, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << KORVEX_PROGRAM << ": " << rc;
            return 0;
        }
        return pid;
    }

    Outcome Finish(pid_t pid) const {
        Outcome o;
        if (pid == 0) return o;
        int status = 0;
        // With WNOHANG the call returns 0 while the child runs, so the polling goes on. The call
        // that returns the pid has also reaped the child, and status is valid from then on.
        const bool ended = korvex::test::WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                                                 std::chrono::seconds(120));
        // After two minutes the child is killed and waited for without WNOHANG, so that no process
        // outlives the test.
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
        } else if (WIFEXITED(status)) {
            o.ExitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            o.Signal = WTERMSIG(status);
        }
        // Read only after the process has ended, when its output is complete.
        o.Output = TempFolder::ReadFrom(OutputFile());
        return o;
    }

    // A project folder with the sample's settings and `ob1` as its OB 1.S7 (nothing: none).
    fs::path Project(const std::string& name) const {
        const fs::path dir = Folder / name;
        fs::create_directories(dir);
        fs::copy_file(fs::path(KORVEX_SAMPLES_DIR) / "Demo" / "Projekt.ini", dir / "Projekt.ini");
        return dir;
    }

    static std::string SampleOb1() {
        return TempFolder::ReadFrom(fs::path(KORVEX_SAMPLES_DIR) / "Demo" / "OB1.S7");
    }

    TempFolder Folder;
};

TEST_F(HeadlessRun, TheSampleRunsItsTimeAndEndsWithExitCodeZero) {
    // The run is longer than the time looked for, so the state at 1.0 s is printed on the way and
    // not just at the end.
    const Outcome o = Run({(fs::path(KORVEX_SAMPLES_DIR) / "Demo").string()}, "2");
    EXPECT_EQ(o.ExitCode, 0) << o.Output;
    EXPECT_NE(o.Output.find("virtual time    1.0 s"), std::string::npos) << o.Output;
    EXPECT_NE(o.Output.find("EB0 "), std::string::npos) << o.Output;
    EXPECT_NE(o.Output.find("Simulation stopped"), std::string::npos) << o.Output;
}

TEST_F(HeadlessRun, ABrokenOb1EndsTheRunWithItsFileAndReason) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;  // makes OB1.S7 in the folder
        const char* reason;
    };
    const Case cases[] = {
        {"cut", [](const fs::path& f) { TempFolder::WriteTo(f, SampleOb1().substr(0, 100)); }, "OB1.S7"},
        {"empty", [](const fs::path& f) { TempFolder::WriteTo(f, ""); }, "unexpected end of data"},
        {"random", [](const fs::path& f) {
             std::string bytes(3000, '\0');
             // A fixed seed gives the same 3000 bytes in every run. The unsigned product wraps at
             // 32 bits, and the top byte is used because the low bits of such a generator repeat
             // quickly. The first step gives x = 3554416254, and so the byte 0xD3.
             uint32_t x = 12345;
             for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
             TempFolder::WriteTo(f, bytes);
         }, "OB1.S7"},
        {"folder", [](const fs::path& f) { fs::create_directory(f); }, "Is a directory"},
        {"dangling link", [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone.S7", f); }, "gone.S7"},
        {"unreadable", [](const fs::path& f) {
             TempFolder::WriteTo(f, SampleOb1());
             fs::permissions(f, fs::perms::none);
         }, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = Project(std::string("p-") + c.name);
        c.make(dir / "OB1.S7");
        if (std::string_view(c.name) == "unreadable" && ::access((dir / "OB1.S7").c_str(), R_OK) == 0)
            continue;  // run as root: every file can be read
        const Outcome o = Run({dir.string()});
        // A crash would also be a failed run, so the signal is checked apart from the exit code.
        EXPECT_EQ(o.Signal, 0) << o.Output;
        EXPECT_EQ(o.ExitCode, 1) << o.Output;
        EXPECT_NE(o.Output.find("OB1"), std::string::npos) << o.Output;
        EXPECT_NE(o.Output.find(c.reason), std::string::npos) << o.Output;
        EXPECT_EQ(o.Output.find("Simulation started"), std::string::npos) << o.Output;
    }
}

// A project file that cannot be read: the run ends with exit code 1 and says once which
// file and why, in words (no C++ type, no exception note beside its box). A symbol table
// that cannot be read does not stop the project's load.
TEST_F(HeadlessRun, AFileOfTheProjectThatCannotBeReadIsReportedOnceWithItsReason) {
    const auto random = [](const fs::path& f) {
        std::string bytes(3000, '\0');
        // Another seed than above; the first byte becomes 0x68.
        uint32_t x = 4711;
        for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        TempFolder::WriteTo(f, bytes);
    };
    // This file never ends, so a reader that does not look at the kind of file first would read on
    // for ever.
    const auto device = [](const fs::path& f) { fs::create_symlink("/dev/zero", f); };
    // Opening a pipe that nobody writes to blocks. A program that tried it would be ended only by
    // the time limit in Finish. The assertion leaves just this lambda, not the test.
    const auto fifo = [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); };
    struct Case {
        const char* file;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // The reason has to appear word for word and once. In the case of the large settings file, 1
    // << 20 bytes are the 1048576 that the message names.
    const Case cases[] = {
        {"OB1.S7", random, "not a block file that can be read (it begins with 0x"},
        {"FB1.S7", random, "not a block file that can be read (it begins with 0x"},
        {"DB1.S7", random, "not a block file that can be read (nor a data block of the old layout"},
        {"Symliste.ASC", device, "'Symliste.ASC' kann nicht gelesen werden: not a regular file"},
        {"Symliste.ASC", fifo, "'Symliste.ASC' kann nicht gelesen werden: not a regular file"},
        {"Props.Cpu", device, "Props.Cpu': not a regular file"},
        {"Props.Cpu", fifo, "Props.Cpu': not a regular file"},
        {"Props.Cpu", random, "Props.Cpu: no CPU settings file (version"},
        {"Props.Cpu", [](const fs::path& f) { TempFolder::WriteTo(f, std::string(size_t{1} << 20, '\x28')); },
         "Props.Cpu': Not a CPU settings file (1048576 bytes"},
        {"Props.Cpu", [](const fs::path& f) { TempFolder::WriteTo(f, ""); }, "Props.Cpu: unexpected end of data"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.reason);
        const fs::path dir = Folder / ("p" + std::to_string(++n));
        fs::copy(fs::path(KORVEX_SAMPLES_DIR) / "Conveyor", dir, fs::copy_options::recursive);
        // The sample's own file has to go first, because neither a link nor a pipe can be made
        // under a name that exists.
        fs::remove(dir / c.file);
        c.make(dir / c.file);
        const Outcome o = Run({dir.string()});
        EXPECT_EQ(o.Signal, 0) << o.Output;
        EXPECT_EQ(o.ExitCode, 1) << o.Output;
        const size_t at = o.Output.find(c.reason);
        EXPECT_NE(at, std::string::npos) << o.Output;
        // If the reason was not found at all, at + 1 wraps to 0 and this search finds nothing
        // either, so one fault does not give two failures.
        EXPECT_EQ(o.Output.find(c.reason, at + 1), std::string::npos) << "said twice:\n" << o.Output;
        EXPECT_NE(o.Output.find(c.file), std::string::npos) << o.Output;
        // The project loads without its symbol table (this program then does not compile).
        if (std::string_view(c.file) == "Symliste.ASC") {
            EXPECT_NE(o.Output.find(" loaded\n"), std::string::npos) << o.Output;
        }
        // "N6korvex" is how a mangled C++ type name from the namespace korvex begins, and "\r"
        // would be left over from the line breaks of a box text.
        for (const char* noise : {"Exception", "N6korvex", " El unbekannt", "\r"})
            EXPECT_EQ(o.Output.find(noise), std::string::npos) << noise << " in\n" << o.Output;
        EXPECT_EQ(o.Output.find("Simulation started"), std::string::npos) << o.Output;
    }
}

// A bad row of the symbol table is named with its line; the project loads and runs with the
// other rows, which its program needs.
TEST_F(HeadlessRun, ABadSymbolRowIsNamedAndTheProjectRunsWithTheOthers) {
    const fs::path dir = Folder / "p-symbol-row";
    fs::copy(fs::path(KORVEX_SAMPLES_DIR) / "Conveyor", dir, fs::copy_options::recursive);
    const std::string rows = TempFolder::ReadFrom(dir / "Symliste.ASC");
    // The new row is appended after the last line break, so its number is the count of line breaks
    // plus one. This needs a sample table that ends with a line break.
    const auto lines = std::count(rows.begin(), rows.end(), '\n');
    TempFolder::WriteTo(dir / "Symliste.ASC", rows + "126,Kaputt                  XYZ 1       BOOL      falsch\r\n");
    const Outcome o = Run({dir.string()});
    EXPECT_EQ(o.ExitCode, 0) << o.Output;
    EXPECT_NE(o.Output.find("'Symliste.ASC' Zeile " + std::to_string(lines + 1) + ": Die Adresse ist ungültig: 'XYZ 1'"),
              std::string::npos)
        << o.Output;
    EXPECT_NE(o.Output.find("Simulation stopped"), std::string::npos) << o.Output;
}

TEST_F(HeadlessRun, CompileErrorsArePrintedWithTheirLineAndTheRunFails) {
    const fs::path dir = Project("p-compile");
    TS7Bau ob1(OB_Opt, 1);
    ob1.FDeklaB->UpdateMainDekla();
    for (const char* text : {"U E 0.0", "SPA M999", "= A 0.0"}) {
        auto l = std::make_unique<TS7Line>();
        const std::string line = text;
        // The position counts from 1 and is moved past the command by the scan. What follows it is
        // kept as the operand's text, hence the pos - 1 for substr.
        int32_t pos = 1;
        l->C = ScanStlCommand(line, pos);
        l->Arga.FSym = line.substr(static_cast<size_t>(pos - 1));
        ob1.an(0)->Add(std::move(l));
    }
    const std::vector<uint8_t> bytes = ob1.FileBytes();
    TempFolder::WriteTo(dir / "OB1.S7", std::string(bytes.begin(), bytes.end()));
    const Outcome o = Run({dir.string()});
    EXPECT_EQ(o.ExitCode, 1) << o.Output;
    // The jump in the second line goes to a label that no line defines.
    EXPECT_NE(o.Output.find("Zeile 2"), std::string::npos) << o.Output;
    EXPECT_NE(o.Output.find("M999"), std::string::npos) << o.Output;
    EXPECT_EQ(o.Output.find("Simulation started"), std::string::npos) << o.Output;
}

// A code block of STL lines (each in one network unless a line is empty: then a new one
// begins) written into `dir` as the editor saves it.
void WriteStlBlock(const fs::path& dir, TOpt kind, uint16_t nr, const std::vector<std::string>& lines) {
    TS7Bau b(kind, nr);
    b.FDeklaB->UpdateMainDekla();
    int32_t netz = 0;
    for (const std::string& text : lines) {
        if (text.empty()) {
            b.AddNewNetz();
            ++netz;
            continue;
        }
        auto l = std::make_unique<TS7Line>();
        int32_t pos = 1;
        l->C = ScanStlCommand(text, pos);
        l->Arga.FSym = text.substr(static_cast<size_t>(pos - 1));
        b.an(netz)->Add(std::move(l));
    }
    const std::vector<uint8_t> bytes = b.FileBytes();
    // The name is made from kind and number, such as OB35.S7, and the expected messages name the
    // file in the same way.
    TempFolder::WriteTo(dir / BauFileNameStr(kind, nr), std::string(bytes.begin(), bytes.end()));
}

// Every organisation block that runs and every block it calls is compiled at the start; an
// error in any of them names its block file, network and line, and the run fails. An error
// of the running program names the line of the failing statement, and the run fails too.
TEST_F(HeadlessRun, ErrorsOfTheProgramNameTheirBlockAndLineAndTheRunFails) {
    struct Block {
        TOpt kind;
        uint16_t nr;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> plainOb1{"U E 0.0", "= A 0.0"};
    // The load of DBW 500 is the eleventh line, the number the runtime error must give. It
    // compiles, and fails only when it is executed.
    const std::vector<std::string> eleven{"AUF DB 1", "U E 0.0", "= M 1.0", "U E 0.1", "= M 1.1", "U E 0.2",
                                          "= M 1.2",  "U E 0.3", "= M 1.3", "U E 0.4", "L DBW 500", "T MW 4"};
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::vector<const char*> said;
        bool started;                   // the run began before the error
    };
    const Case cases[] = {
        {"cyclic interrupt", {{OB_Opt, 1, plainOb1}, {OB_Opt, 35, {"L 4", "T XYZ 4"}}},
         {"OB35 kann nicht kompiliert werden", "OB35.S7, Netzwerk 1, Zeile 2: 241 Fehlerhafte Zeile vorhanden (XYZ 4)"},
         false},
        {"start-up", {{OB_Opt, 1, plainOb1}, {OB_Opt, 100, {"L 1", "", "U E 0.0", "SPA M999"}}},
         {"OB100 kann nicht kompiliert werden", "OB100.S7, Netzwerk 2, Zeile 2:", "M999"}, false},
        {"called function", {{OB_Opt, 1, {"U E 0.0", "CALL FC 3"}}, {FC_Opt, 3, {"L 1", "SPA M999"}}},
         {"OB1 kann nicht kompiliert werden", "FC3.S7, Netzwerk 1, Zeile 2:", "M999"}, false},
        {"runtime", {{OB_Opt, 1, eleven}, {DB_Opt, 1, {}}}, {"Baustein OB 1, Netzwerk 1, Zeile 11:", "DB 1, Byte 500"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = Project(std::string("p-") + c.name);
        for (const Block& b : c.blocks) {
            // A data block has no statements to write, so the one from the sample is copied and
            // the case leaves its lines empty.
            if (b.kind == DB_Opt)
                fs::copy_file(fs::path(KORVEX_SAMPLES_DIR) / "Conveyor" / "DB1.S7", dir / "DB1.S7");
            else
                WriteStlBlock(dir, b.kind, b.nr, b.lines);
        }
        if (c.started) fs::copy_file(fs::path(KORVEX_SAMPLES_DIR) / "Conveyor" / "FB1.S7", dir / "FB1.S7");
        const Outcome o = Run({dir.string()}, "3");
        EXPECT_EQ(o.Signal, 0) << o.Output;
        EXPECT_EQ(o.ExitCode, 1) << o.Output;
        for (const char* s : c.said) EXPECT_NE(o.Output.find(s), std::string::npos) << s << " in\n" << o.Output;
        // One comparison serves both kinds of case: compile errors must come before the start, the
        // runtime error after it.
        EXPECT_EQ(o.Output.find("Simulation started") != std::string::npos, c.started) << o.Output;
    }
}

TEST_F(HeadlessRun, ACommandLineWithoutAProjectToRunIsRefused) {
    const fs::path blocks = Folder / "blocks";
    fs::create_directories(blocks);
    // This folder holds a block but no project settings. It serves as the working directory for
    // -i, which must not start a new project among existing files.
    TempFolder::WriteTo(blocks / "OB1.S7", SampleOb1());
    fs::create_directories(Folder / "empty");
    fs::create_directories(Folder / "foreign");
    TempFolder::WriteTo(Folder / "foreign" / "passwd", "root:x:0:0:root:/root:/bin/bash\n");
    // The expected code tells the refusals apart: 1 where the named path is missing or no project,
    // 2 where an empty folder is named or -i meets a folder with content, 0 for the help text.
    struct Case {
        std::vector<std::string> args;
        fs::path cwd;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{(Folder / "foreign" / "passwd").string()}, {}, 1, "kein Korvex-Projekt"},
        {{(Folder / "empty").string()}, {}, 2, "is empty"},
        {{"-i"}, blocks, 2, "-i starts a new, empty project"},
        {{(Folder / "missing").string()}, {}, 1, "existiert nicht"},
        {{"--help"}, Folder / "empty", 0, "usage: korvex [-i] [-n]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome o = Run(c.args, "1", c.cwd);
        EXPECT_EQ(o.ExitCode, c.exitCode) << o.Output;
        EXPECT_NE(o.Output.find(c.message), std::string::npos) << o.Output;
        EXPECT_EQ(o.Output.find("Simulation started"), std::string::npos) << o.Output;
    }
    // Checked after the loop, so it covers the run that named this folder and the one that had it
    // as working directory.
    EXPECT_TRUE(fs::is_empty(Folder / "empty")) << "a refused folder is left as it was";
}

TEST_F(HeadlessRun, SigtermStopsARunThatHasNoEndOfItsOwn) {
    const pid_t pid = Start({(fs::path(KORVEX_SAMPLES_DIR) / "Demo").string()}, nullptr);
    ASSERT_NE(pid, 0);
    // The signal is sent only once the run has printed its time. Sent earlier, it could meet a
    // program that does not handle it yet and end it with Signal 15 instead of an exit code. A
    // failed wait is not fatal, so the process is still stopped and reaped below.
    EXPECT_TRUE(korvex::test::WaitFor(
        [&] { return TempFolder::ReadFrom(OutputFile()).find("virtual time") != std::string::npos; },
        std::chrono::seconds(60)));
    ::kill(pid, SIGTERM);
    const Outcome o = Finish(pid);
    EXPECT_EQ(o.ExitCode, 0) << o.Output;
    EXPECT_NE(o.Output.find("Simulation stopped"), std::string::npos) << o.Output;
}

TEST_F(HeadlessRun, TheRunLengthMustBeAWholeNumberOfVirtualSeconds) {
    const std::string demo = (fs::path(KORVEX_SAMPLES_DIR) / "Demo").string();
    // 2147484 seconds would be 2147484000 milliseconds, more than the 2147483647 an int32_t can
    // hold. The empty string is a variable that is set, which must be refused, unlike an unset
    // one, which means a run without end.
    for (const char* seconds : {"abc", "-5", "2147484", "", "1x", " 1"}) {
        SCOPED_TRACE(seconds);
        const Outcome o = Run({demo}, seconds);
        EXPECT_EQ(o.ExitCode, 2) << o.Output;
        EXPECT_NE(o.Output.find("KORVEX_HEADLESS_SECONDS"), std::string::npos) << o.Output;
        EXPECT_EQ(o.Output.find("Simulation started"), std::string::npos) << o.Output;
    }
}

}  // namespace
