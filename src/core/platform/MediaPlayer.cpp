/*
 * Plays sound files by running an external command, one child process per play. Open checks and
 * remembers the file, Play starts a child unless one still runs, and Stop, another Open or
 * destruction ends it. FChild holds the current child or -1; asking whether it runs also reaps it,
 * so the public calls that touch it hold FLock. New players come from the installed maker or,
 * without one, from the command found on PATH.
 */
#include "core/platform/MediaPlayer.h"

#include "core/platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <mutex>

extern char** environ;

namespace korvex::platform {

namespace {

class CommandMediaPlayer : public MediaPlayer {
public:
    CommandMediaPlayer(std::string command, std::vector<std::string> leadingArgs)
        : FCommand(std::move(command)), FLeadingArgs(std::move(leadingArgs)) {}
    ~CommandMediaPlayer() override {
        std::lock_guard<std::mutex> guard(FLock);
        EndChild();
    }

    bool Open(const std::string& fileName) override {
        std::lock_guard<std::mutex> guard(FLock);
        // The old sound ends even when the new file turns out to be unreadable.
        EndChild();
        FOpen = !FCommand.empty() && !fileName.empty() && access(fileName.c_str(), R_OK) == 0;
        FFileName = FOpen ? fileName : std::string();
        return FOpen;
    }
    bool IsOpen() const override {
        std::lock_guard<std::mutex> guard(FLock);
        return FOpen;
    }
    void Play() override {
        std::lock_guard<std::mutex> guard(FLock);
        // Stop leaves FOpen set, so a later Play starts the same file again without another Open.
        if (!FOpen || ChildRunning()) return;
        Spawn();
    }
    void Stop() override {
        std::lock_guard<std::mutex> guard(FLock);
        EndChild();
    }
    // A new play always starts at the beginning of the file.
    void Rewind() override {}
    bool Playing() override {
        std::lock_guard<std::mutex> guard(FLock);
        return ChildRunning();
    }

private:
    bool ChildRunning() {
        if (FChild <= 0) return false;
        int status = 0;
        // WNOHANG returns at once: 0 means still running, while the child's pid or -1 means it is
        // over. FChild is then cleared, because the system may give a reaped pid to another
        // process.
        const pid_t r = waitpid(FChild, &status, WNOHANG);
        if (r == 0) return true;
        FChild = -1;  // finished (or gone)
        return false;
    }
    void EndChild() {
        // Clears away a child that has already finished, so that no signal goes to a stale pid.
        if (!ChildRunning()) return;
        kill(FChild, SIGTERM);
        int status = 0;
        // Waits until the child is gone, so that no zombie remains; a wait interrupted by a signal
        // is repeated.
        while (waitpid(FChild, &status, 0) < 0 && errno == EINTR) {
        }
        FChild = -1;
    }
    void Spawn() {
        std::vector<std::string> args;
        args.push_back(FCommand);
        args.insert(args.end(), FLeadingArgs.begin(), FLeadingArgs.end());
        args.push_back("--");  // a file name that begins with '-' is no option
        args.push_back(FFileName);
        std::vector<char*> argv;
        // The pointers refer into args, which must stay unchanged until the spawn. For aplay the
        // list is command, "-q", "--", file name, then the closing null.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child gets /dev/null for its three standard streams, so it neither reads the
        // program's input nor writes into its output.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        // posix_spawn does not search PATH, so FCommand has to be a path. If the start fails,
        // FChild stays -1 and Playing reports false.
        const int rc = posix_spawn(&pid, FCommand.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        FChild = rc == 0 ? pid : -1;
    }

    const std::string FCommand;
    const std::vector<std::string> FLeadingArgs;
    mutable std::mutex FLock;
    std::string FFileName;
    bool FOpen = false;
    pid_t FChild = -1;
};

std::mutex GMakerLock;
MediaPlayerMaker GMaker;

std::unique_ptr<MediaPlayer> DefaultPlayer() {
    // Searched once, for the first default player; later changes of PATH have no effect.
    static const std::string command = [] {
        const char* path = std::getenv("PATH");
        return FindSoundCommand(path ? path : "");
    }();
    std::vector<std::string> leading;
    // "/usr/bin/aplay" has its last slash at 8, so the name starts at 9. Without a slash, npos + 1
    // wraps to 0 and the whole text is compared.
    if (command.substr(command.rfind('/') + 1) == "aplay") leading.push_back("-q");  // no banner per play
    return CreateCommandMediaPlayer(command, std::move(leading));
}

}  // namespace

std::unique_ptr<MediaPlayer> CreateCommandMediaPlayer(std::string command, std::vector<std::string> leadingArgs) {
    return std::make_unique<CommandMediaPlayer>(std::move(command), std::move(leadingArgs));
}

std::string FindSoundCommand(const std::string& pathList) {
    // The order of names outranks the order of folders: aplay in the last folder wins over paplay
    // in the first.
    for (const char* name : {"aplay", "paplay", "pw-play"})
        if (std::filesystem::path found = FindOnPath(name, pathList); !found.empty()) return found.string();
    return {};
}

std::unique_ptr<MediaPlayer> CreateMediaPlayer() {
    MediaPlayerMaker maker;
    {
        std::lock_guard<std::mutex> guard(GMakerLock);
        maker = GMaker;
    }
    return maker ? maker() : DefaultPlayer();
}

void SetMediaPlayerMaker(MediaPlayerMaker maker) {
    std::lock_guard<std::mutex> guard(GMakerLock);
    GMaker = std::move(maker);
}

}  // namespace korvex::platform
