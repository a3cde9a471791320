/*
 * Exercises named shared memory on the real POSIX objects of the machine. A test reaches one
 * object both through SharedMemory and through raw shm_open, so each side can check what the other
 * did. Raw calls put the leading slash before the name themselves, while SharedMemory takes the
 * bare name. Refusals are expected as PlatformError, whereas Open reports an absent name by an
 * empty result. The order in which views are destroyed matters throughout, because it decides when
 * a name disappears.
 */
#include "core/platform/SharedMemory.h"

#include "core/platform/PlatformError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using korvex::platform::PlatformError;
using korvex::platform::SharedMemory;

namespace {

// A name of this test run only, so that parallel runs do not meet.
std::string UniqueName(const char* what) {
    // The process id separates runs only. Within one run two objects alive at the same time need
    // different words here.
    return std::string("korvex-test-") + what + "-" + std::to_string(::getpid());
}

bool NameExists(const std::string& name) {
    // Without O_CREAT the probe cannot make the object it looks for. False means that the open
    // failed for whatever reason.
    const int fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

TEST(SharedMemory, CreatorAndOpenerShareBytesAndTheLastOneRemovesTheName) {
    const auto name = UniqueName("share");
    // Held by pointer so that the test can end the creator before the opener.
    auto creator = std::make_unique<SharedMemory>(SharedMemory::Create(name, 4096, [](void* data, size_t) {
        std::memcpy(data, "KVX1", 4);
    }));
    EXPECT_TRUE(creator->Created());
    struct stat st {};
    // Linux shows these objects as files under /dev/shm, which lets stat read the mode. The mask
    // 0777 drops the file type bits.
    ASSERT_EQ(::stat(("/dev/shm/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto opener = SharedMemory::Open(name, 4096);
    ASSERT_TRUE(opener);
    EXPECT_FALSE(opener->Created());
    EXPECT_EQ(std::memcmp(opener->Data(), "KVX1", 4), 0);
    // Written after the opener has mapped the object, so a copy taken at opening would not show
    // it.
    static_cast<char*>(creator->Data())[100] = 'x';
    EXPECT_EQ(static_cast<const char*>(opener->Data())[100], 'x');

    EXPECT_THROW(SharedMemory::Create(name, 4096), PlatformError) << "a live mapping is not taken over";
    EXPECT_THROW(SharedMemory::Open(name, 8192), PlatformError) << "the opener checks the size";

    // The creator goes first on purpose: the name has to outlive it and vanish only with the last
    // view.
    creator.reset();
    EXPECT_TRUE(NameExists(name)) << "still in use by the opener";
    opener.reset();
    EXPECT_FALSE(NameExists(name));
    EXPECT_FALSE(SharedMemory::Open(name, 4096));
}

// What a partner that takes no lock makes, or a crashed process leaves behind: the object,
// nobody holding it.
int MakeUnheld(const std::string& name, size_t size, const char* bytes, mode_t mode = 0600) {
    // O_EXCL makes the call fail on a name that exists already, so a leftover is never mistaken
    // for the new object. The umask can take bits from the mode given here, hence the fchmod that
    // sets it exactly.
    const int fd = ::shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    if (fd < 0) return -1;
    ::fchmod(fd, mode);
    // A new object has length zero. After the resize the bytes behind the text read as zero. The
    // caller receives the open descriptor and has to close it.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::write(fd, bytes, std::strlen(bytes)) < 0) return -1;
    return fd;
}

TEST(SharedMemory, AMappingNobodyHoldsIsUsedAsItStandsAndLeftToItsMaker) {
    const auto name = UniqueName("unheld");
    const int partner = MakeUnheld(name, 64, "old");
    ASSERT_GE(partner, 0) << std::strerror(errno);
    {
        auto found = SharedMemory::OpenOrCreate(name, 64);
        EXPECT_FALSE(found.Created());
        EXPECT_TRUE(found.FoundUnheld());
        EXPECT_EQ(std::memcmp(found.Data(), "old", 3), 0) << "not zero-filled, not replaced";
        // Byte 10 lies behind "old". Reading it back through the partner's descriptor shows that
        // no new object was put under the same name.
        static_cast<char*>(found.Data())[10] = 'k';
        char seen = 0;
        ASSERT_EQ(::pread(partner, &seen, 1, 10), 1);
        EXPECT_EQ(seen, 'k') << "the partner's own object";
        auto second = SharedMemory::Open(name, 64);
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->FoundUnheld()) << "held by the first one now";
    }
    EXPECT_TRUE(NameExists(name)) << "not removed by those who found it";
    ::close(partner);
    ::shm_unlink(("/" + name).c_str());

    const auto open = UniqueName("unheld-0644");
    ASSERT_GE(MakeUnheld(open, 64, "x", 0644), 0);
    EXPECT_THROW(SharedMemory::OpenOrCreate(open, 64), PlatformError) << "others may change it";
    EXPECT_TRUE(NameExists(open));
    ::shm_unlink(("/" + open).c_str());
}

// The partner thread spins until the name can be opened and notes what it finds at that first
// moment. A name published before resizing or initialising would show as size 0 or as a mark other
// than 'M'. Twenty rounds give the race more chances to appear.
TEST(SharedMemory, TheNameAppearsOnlyWithTheWholeSizeAndTheInitialisedBytes) {
    const auto name = UniqueName("whole");
    struct Seen {
        char mark = 0;
        // -1 means not looked yet, since 0 is a size the partner could really see. Storing it last
        // also publishes the plain char before it.
        std::atomic<off_t> size{-1};  // set last
    };
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> stop{false};
        Seen seen;
        std::thread partner([&] {
            int fd = -1;
            while (!stop && (fd = ::shm_open(("/" + name).c_str(), O_RDONLY, 0)) < 0) {
            }
            // Stopped before the name ever appeared. The size stays -1 and fails the check below.
            if (fd < 0) return;
            struct stat st {};
            ::fstat(fd, &st);
            if (st.st_size > 0 && ::pread(fd, &seen.mark, 1, 0) != 1) seen.mark = '?';
            seen.size = st.st_size;
            ::close(fd);
        });
        {
            // The mapping has to live until the partner has looked, because destroying it removes
            // the name. That is why the wait stands inside this block.
            auto made = SharedMemory::Create(name, 3 * 4096, [](void* d, size_t) { static_cast<char*>(d)[0] = 'M'; });
            while (seen.size < 0 && !stop) std::this_thread::yield();
        }
        stop = true;
        partner.join();
        EXPECT_EQ(seen.size.load(), 3 * 4096) << "round " << round;
        EXPECT_EQ(seen.mark, 'M') << "round " << round;
    }
}

TEST(SharedMemory, APrivateNameOfACreatorThatDiedIsRemoved) {
    const auto name = UniqueName("leftover");
    // The child only supplies a process id whose owner is known to be gone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and stream flushes that the child copied from the test
    // process.
    if (child == 0) ::_exit(0);
    // Until it is reaped, a dead child remains as a zombie and its id still counts as existing.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string left = name + ".new." + std::to_string(child) + ".1";
    const std::string mine = name + ".new." + std::to_string(::getpid()) + ".999999";
    // Both objects are made alike and closed at once, so the process id in the name is what tells
    // them apart.
    for (const auto& n : {left, mine}) {
        const int fd = ::shm_open(("/" + n).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    auto made = SharedMemory::Create(name, 4096);
    EXPECT_FALSE(NameExists(left)) << "its creator is gone";
    EXPECT_TRUE(NameExists(mine)) << "a live creator's is left alone";
    ::shm_unlink(("/" + mine).c_str());
}

TEST(SharedMemory, OpenOrCreateMakesOneMappingForAll) {
    const auto name = UniqueName("first");
    auto first = SharedMemory::OpenOrCreate(name, 1024);
    auto second = SharedMemory::OpenOrCreate(name, 1024);
    EXPECT_TRUE(first.Created());
    EXPECT_FALSE(second.Created());
    static_cast<char*>(second.Data())[5] = 7;
    EXPECT_EQ(static_cast<const char*>(first.Data())[5], 7);
}

TEST(SharedMemory, BadNamesAndSizesAreRefused) {
    // PosixName puts the one slash in front itself, so a name that is empty or brings a slash of
    // its own is refused.
    for (const char* bad : {"", "a/b", "/lead"}) EXPECT_THROW(SharedMemory::PosixName(bad), PlatformError) << bad;
    EXPECT_EQ(SharedMemory::PosixName("KORVEX_SCHNITTSTELLE"), "/KORVEX_SCHNITTSTELLE");
    EXPECT_THROW(SharedMemory::Create(UniqueName("zero"), 0), PlatformError);
}

TEST(SharedMemory, AMappingOthersMayOpenOrOfAnotherUserIsRefused) {
    struct Case {
        const char* what;
        // The owner case asks for root first and returns false otherwise. The group id -1 leaves
        // the group as it is.
        bool (*spoil)(int fd);  // false: cannot be done here
        const char* error;
    } cases[] = {
        {"mode 0666", [](int fd) { return ::fchmod(fd, 0666) == 0; }, "is open to other users (mode 0666)"},
        {"mode 0640", [](int fd) { return ::fchmod(fd, 0640) == 0; }, "(mode 0640)"},
        {"another owner", [](int fd) { return ::geteuid() == 0 && ::fchown(fd, 4242, static_cast<gid_t>(-1)) == 0; },
         "belongs to another user (uid 4242)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto name = UniqueName("foreign");
        // Stays mapped for the round, so the refusals below concern an object that exists.
        auto live = SharedMemory::Create(name, 4096);
        const int fd = ::shm_open(("/" + name).c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        const bool spoiled = c.spoil(fd);
        ::close(fd);
        if (!spoiled) continue;  // changing the owner takes the rights of root
        try {
            SharedMemory::Open(name, 4096);
            ADD_FAILURE() << "opened";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.ErrorNumber(), EACCES);
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_THROW(SharedMemory::OpenOrCreate(name, 4096), PlatformError) << "and not taken for absent";
    }
}

TEST(SharedMemory, AMappingCutDownUnderTheViewEndsTheExchangeInsteadOfTheProcess) {
    const auto name = UniqueName("cut");
    // With pages of 4096 bytes this marks the third one. A zero read there later shows that the
    // page was exchanged.
    auto creator = SharedMemory::Create(name, 3 * 4096, [](void* data, size_t) { static_cast<char*>(data)[8192] = 'x'; });
    EXPECT_FALSE(creator.Truncated());
    const int fd = ::shm_open(("/" + name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // Keeps the first 4096 bytes. Touching a mapped page beyond the object's end raises SIGBUS.
    ASSERT_EQ(::ftruncate(fd, 4096), 0);  // what a faulty peer might do
    ::close(fd);
    // volatile forces real loads and stores, which are what trigger the fault.
    volatile char* bytes = static_cast<char*>(creator.Data());
    EXPECT_EQ(bytes[8192], 0) << "the vanished page reads as zero instead of raising SIGBUS";
    bytes[8193] = 'y';
    EXPECT_EQ(bytes[8193], 'y');
    EXPECT_TRUE(creator.Truncated());
    auto other = SharedMemory::Create(UniqueName("cut-other"), 4096);
    EXPECT_FALSE(other.Truncated()) << "only the view that was cut is marked";
}
