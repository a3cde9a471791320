#pragma once
// A program of the test's own (a bus daemon, a server, a client), started with posix_spawn
// as the program's own StartProcess starts its children. ThreadSanitizer follows such a
// start; a start through a clone that shares the parent's memory (QProcess of Qt 6.4 does
// so) lets the child's bookkeeping of the sanitizer run on the parent's, after which the
// sanitizer no longer sees the starting thread's locks and reports races that are none.
// Standard output (and, when asked, standard error) come through pipes, each kept up to
// 1 MiB; the process is ended with the object. Standard input is a pipe of the test's when
// asked (WriteLine), else the test's own.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace korvex::test {

class SpawnedProgram {
public:
    // `program` is looked up on PATH unless it holds a slash; `env` entries ("NAME=value")
    // replace or add to the test's environment.
    SpawnedProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}, bool captureErr = false, bool feedIn = false) {
        int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        if (feedIn && ::pipe2(in, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return;
        }
        if (captureErr && ::pipe2(err, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return;
        }
        std::vector<std::string> environment = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& own : env) replaced = replaced || own.rfind(key, 0) == 0;
            if (!replaced) environment.push_back(entry);
        }
        std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (feedIn) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        if (captureErr) posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        const int rc = ::posix_spawnp(&FPid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FOut = out[0];
        if (feedIn) {
            ::close(in[0]);
            FIn = in[1];
        }
        if (captureErr) {
            ::close(err[1]);
            FErr = err[0];
        }
        if (rc != 0) FPid = -1;
    }
    ~SpawnedProgram() {
        CloseIn();
        if (FPid > 0 && !Ended()) {
            ::kill(FPid, SIGTERM);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!Ended() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!Ended()) {
                ::kill(FPid, SIGKILL);
                ::waitpid(FPid, nullptr, 0);
            }
        }
        for (int fd : {FOut, FErr})
            if (fd >= 0) ::close(fd);
    }
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    bool Started() const noexcept { return FPid > 0; }
    pid_t Pid() const noexcept { return FPid; }

    // True once the program ended (what it wrote is read first); its exit code then, -1
    // when a signal ended it.
    bool Ended() {
        Drain();
        if (FPid <= 0 || FEnded) return true;
        int status = 0;
        if (::waitpid(FPid, &status, WNOHANG) != FPid) return false;
        FEnded = true;
        FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        Drain();
        return true;
    }
    int ExitCode() const noexcept { return FExitCode; }
    // One line to the program's standard input (a pipe only when asked for at the start).
    bool WriteLine(const std::string& line) {
        if (FIn < 0) return false;
        const std::string text = line + "\n";
        size_t at = 0;
        while (at < text.size()) {
            const ssize_t n = ::write(FIn, text.data() + at, text.size() - at);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }
    // Ends the program's standard input (a program that reads it until its end then stops).
    void CloseIn() {
        if (FIn >= 0) ::close(FIn);
        FIn = -1;
    }
    void Kill() {
        if (FPid > 0 && !Ended()) {
            ::kill(FPid, SIGKILL);
            while (!Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The first line of standard output not yet taken, without its line break; what came
    // when the program ended or the bound passed first.
    std::string ReadLine(std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        for (;;) {
            if (const size_t nl = FOutText.find('\n', FTaken); nl != std::string::npos) {
                std::string line = FOutText.substr(FTaken, nl - FTaken);
                FTaken = nl + 1;
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(FOut, FOutText, static_cast<int>(left.count()))) {
                std::string rest = FOutText.substr(FTaken);
                FTaken = FOutText.size();
                return rest;
            }
        }
    }
    const std::string& Out() const noexcept { return FOutText; }
    const std::string& Err() const noexcept { return FErrText; }

private:
    static constexpr size_t Kept = 1 << 20;

    // Reads what one pipe holds, waiting at most `waitMs`; false at its end or the bound.
    static bool ReadSome(int& fd, std::string& into, int waitMs) {
        if (fd < 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            ::close(fd);
            fd = -1;
            return false;
        }
        if (into.size() < Kept) into.append(buf, std::min(static_cast<size_t>(n), Kept - into.size()));
        return true;
    }
    void Drain() {
        while (ReadSome(FOut, FOutText, 0)) {
        }
        while (ReadSome(FErr, FErrText, 0)) {
        }
    }

    pid_t FPid = -1;
    int FOut = -1, FErr = -1, FIn = -1;
    bool FEnded = false;
    int FExitCode = -1;
    std::string FOutText, FErrText;
    size_t FTaken = 0;
};

}  // namespace korvex::test
