/*
 * Starts programs without a shell and answers questions about processes and program files.
 * StartProcess and RunProcess both launch through Spawn and hand the new pid to a detached thread
 * that blocks in WaitForEnd, so the child is reaped without the caller having to do it. RunProcess
 * also gets the wait status back from that thread through a promise, which is what lets it give up
 * after a time limit.
 */
#include "core/platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>

#include "core/platform/PlatformError.h"

namespace korvex::platform {

uint32_t CurrentProcessId() noexcept { return static_cast<uint32_t>(::getpid()); }

bool ProcessExists(uint32_t pid) noexcept {
    // kill gives 0 and negative ids a wider meaning (process groups, or all processes), and a
    // value above INT32_MAX would turn negative in the cast.
    if (pid == 0 || pid > static_cast<uint32_t>(INT32_MAX)) return false;
    // Signal 0 only checks; EPERM means it exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without /proc the program knows no folder of its own (and looks for nothing there).
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

std::filesystem::path ProgramFile() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

namespace {

pid_t Spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::filesystem::path& workDir) {
    if (workDir.empty()) throw FileError("#110718_0827\r\nCreateProcess : WorkDir darf nicht leer sein", program);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0)
        throw FileError("Programm '" + program.string() + "' kann nicht gestartet werden: nicht vorhanden oder nicht ausführbar", program);
    std::vector<std::string> argStore;
    argStore.reserve(args.size() + 1);
    argStore.push_back(program.string());
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Taken only once argStore is complete: argv points into its strings, so a later reallocation
    // or change there would leave dangling pointers.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child changes into its working folder before exec (glibc 2.29 and later).
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, so the message and the
    // FileError are built from rc.
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw FileError("Programm '" + program.string() + "' kann nicht gestartet werden: " + std::strerror(rc), program, rc);
    return pid;
}

int WaitForEnd(pid_t pid) {
    int status = 0;
    // A signal handled in this thread can interrupt the wait; the child is then still unreaped, so
    // the wait starts again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

std::filesystem::path FindOnPath(const std::string& name, const std::string& pathList) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    std::size_t from = 0;
    while (from <= pathList.size()) {
        const std::size_t colon = pathList.find(':', from);
        const std::string dir = pathList.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        // One past the end finishes the loop after the last entry. For "/usr/bin::/bin" (14
        // characters) from goes 0, 9, 10, 15: the first and last folders are searched and the
        // empty entry between them is skipped.
        from = colon == std::string::npos ? pathList.size() + 1 : colon + 1;
        if (dir.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

uint32_t StartProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workDir) {
    const pid_t pid = Spawn(program, args, workDir);
    // Reaped when it ends, so that a started program leaves no zombie behind.
    std::thread([pid] { WaitForEnd(pid); }).detach();
    return static_cast<uint32_t>(pid);
}

int32_t RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& workDir, std::chrono::milliseconds bound) {
    const pid_t pid = Spawn(program, args, workDir);
    // Shared with the detached thread, so the promise outlives whichever side finishes first, even
    // if this function returns while set_value is still completing.
    auto ended = std::make_shared<std::promise<int>>();
    std::future<int> status = ended->get_future();
    std::thread([pid, ended] { ended->set_value(WaitForEnd(pid)); }).detach();
    if (status.wait_for(bound) != std::future_status::ready) {
        ::kill(pid, SIGKILL);
        // Waits until the thread has reaped the killed child, so that neither a running process
        // nor a zombie remains when the error is raised.
        status.wait();
        throw FileError("Programm '" + program.string() + "' endete nicht in " + std::to_string(bound.count()) + " ms",
                        program);
    }
    const int s = status.get();
    if (WIFEXITED(s)) return WEXITSTATUS(s);
    // A program ended by SIGTERM (15) gives 143, the convention shells use.
    return WIFSIGNALED(s) ? 128 + WTERMSIG(s) : -1;
}

}  // namespace korvex::platform
