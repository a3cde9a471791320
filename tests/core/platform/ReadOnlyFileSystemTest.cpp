// Saving onto a read-only file system: the error says so, and is not taken for a file's
// write protection (which the user could lift on the file itself).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using korvex::test::TempFolder;

bool WriteText(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of its own for this (single-threaded, forked) process, in which
// `folder` is a read-only bind mount of itself. As root the namespace is enough; a user
// gets one through a user namespace that maps it to itself. False when the system allows
// neither.
bool MakeFolderReadOnly(const fs::path& folder) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        WriteText("/proc/self/setgroups", "deny");
        if (!WriteText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
            !WriteText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
            return false;
    }
    // Nothing done here may reach the mounts of the other processes.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// What `body` gives when it runs in a child process that sees `folder` read-only;
// nullopt when no such mount can be made here.
std::optional<std::string> InReadOnlyFolder(const fs::path& folder, const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string answer = MakeFolderReadOnly(folder) ? "1" + body() : "0";
        (void)!::write(fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (answer.empty() || answer[0] != '1') return std::nullopt;
    return answer.substr(1);
}

TEST(ReadOnlyFileSystem, ASaveThereSaysReadOnlyFileSystemAndKeepsTheFile) {
    TempFolder folder;
    const fs::path existing = folder.Path() / "Symliste.ASC";
    TempFolder::WriteTo(existing, "old");
    struct Case {
        const char* what;
        fs::path file;
    } cases[] = {
        {"a file that is there, its write bits set", existing},
        {"a new file", folder.Path() / "OB1.S7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = InReadOnlyFolder(folder.Path(), [&] {
            try {
                korvex::platform::SaveFileIfChanged(c.file, "new");
                return std::string("saved");
            } catch (const korvex::platform::FileError& e) {
                return std::to_string(e.ErrorNumber()) + " " + e.what();
            }
        });
        if (!answer) GTEST_SKIP() << "this system allows no read-only mount for a test";
        EXPECT_EQ(answer->substr(0, answer->find(' ')), std::to_string(EROFS)) << *answer;
        EXPECT_NE(answer->find(std::strerror(EROFS)), std::string::npos) << *answer;
        EXPECT_NE(answer->find(c.file.string()), std::string::npos) << *answer;
        EXPECT_EQ(answer->find("write-protected"), std::string::npos) << *answer;
    }
    EXPECT_EQ(TempFolder::ReadFrom(existing), "old");
    EXPECT_FALSE(fs::exists(folder.Path() / "OB1.S7"));
}

}  // namespace
