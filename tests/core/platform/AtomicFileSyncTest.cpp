// What a batch of saves makes durable: each file it wrote and the folder of their names,
// never the whole file system (which waits for whatever other programs write). The test
// program's own fsync, syncfs and sync stand before the C library's: fsync records the path
// and syncs as the system call does, the two global flushes are counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "core/platform/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

std::atomic<int> gGlobalFlushes{0};
std::mutex gSyncedLock;
std::vector<std::string> gSynced;

}  // namespace

extern "C" int fsync(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n > 0) {
        std::lock_guard<std::mutex> g(gSyncedLock);
        gSynced.emplace_back(target, static_cast<std::size_t>(n));
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int syncfs(int fd) {
    ++gGlobalFlushes;
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

extern "C" void sync() {
    ++gGlobalFlushes;
    ::syscall(SYS_sync);
}

namespace {

namespace fs = std::filesystem;

TEST(SaveBatchSync, SyncsEachFileItWroteAndTheirFolderOnly) {
    korvex::test::TempFolder dir{"korvex-batch-sync-"};
    const fs::path folder = fs::canonical(dir.Path());
    {
        std::lock_guard<std::mutex> g(gSyncedLock);
        gSynced.clear();
    }
    gGlobalFlushes = 0;
    korvex::platform::TSaveBatch batch;
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(batch.Stage(folder / ("DB" + std::to_string(i) + ".S7"), "bytes"));
    ASSERT_TRUE(batch.Commit().empty());
    EXPECT_EQ(gGlobalFlushes.load(), 0);
    std::vector<std::string> synced;
    {
        std::lock_guard<std::mutex> g(gSyncedLock);
        synced = gSynced;
    }
    // The temporary files are synced before their renames (".DB7.S7.XXXXXX"), the folder
    // once after them; nothing else.
    int files = 0, folders = 0;
    for (const auto& p : synced) {
        const fs::path path(p);
        if (path == folder) ++folders;
        else if (path.parent_path() == folder && path.filename().string().starts_with(".DB")) ++files;
        else ADD_FAILURE() << "synced besides the batch: " << p;
    }
    EXPECT_EQ(files, kFiles);
    EXPECT_EQ(folders, 1);
    for (int i = 0; i < kFiles; ++i) EXPECT_TRUE(fs::exists(folder / ("DB" + std::to_string(i) + ".S7")));
}

}  // namespace
