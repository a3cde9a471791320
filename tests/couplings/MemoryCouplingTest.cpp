// The shared-memory coupling: the layout of its areas and the time-stamp hand-shake, with a
// partner process written against the layout alone.

#include "couplings/ExternSchnittstelleMemory.h"

#include "CouplingsTestSupport.h"
#include "core/platform/Process.h"
#include "support/Messages.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

using namespace korvex::test;

namespace {

int64_t Stamp(const uint8_t* at) {
    int64_t v;
    std::memcpy(&v, at, 8);
    return v;
}

std::string OwnName() {
    return "KORVEX_MEMOROY_INTF_test" + std::to_string(korvex::platform::CurrentProcessId()) + "_" +
           std::to_string(std::random_device{}());
}

std::string Path() { return "/dev/shm/" + korvex::couplings::MemoryIntfName(); }

class MemoryCoupling : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        korvex::couplings::MemoryIntfName() = OwnName();
        Coupling.Send_DbNr_Raw = 3;
        Coupling.Receive_DbNr_Raw = 4;
        if (!ConnectInSetUp) return;
        Coupling.Verbinden();
        ASSERT_TRUE(Coupling.GetAktiv());
    }
    void TearDown() override {
        Coupling.Trennen();
        korvex::couplings::MemoryIntfName() = "KORVEX_MEMOROY_INTF";
        CouplingReset::Reset();
    }
    RecordingMessages Messages;
    TExternSchnittstelleMemory Coupling{0};
    bool ConnectInSetUp = true;
};

// The coupling meets the segment of a partner (or makes it) itself.
class MemoryCouplingAndPartner : public MemoryCoupling {
protected:
    MemoryCouplingAndPartner() { ConnectInSetUp = false; }
};

TEST_F(MemoryCoupling, SendPacksTheBlockAndStampsTheVirtualTime) {
    TS7DB* db = MakeDataBlock(3, {{"a", "BOOL"}, {"b", "BOOL"}, {"c", "BOOL"}, {"i", "INT"}});
    db->SetByteAtPos(0, 0x05);  // a and c
    db->SetByteAtPos(2, 0x12);  // the INT, most significant byte first in PLC memory
    db->SetByteAtPos(3, 0x34);
    std::memset(Coupling.IAdrSpace(), 0xEE, 8);
    struct Case {
        int32_t vt;
        int64_t stamp;
    } cases[] = {{1234, 1234}, {-5, -5}};
    for (const Case& c : cases) {
        SimGlobals().FVirtualTime = c.vt;
        Coupling.Send();
        EXPECT_EQ(Stamp(Coupling.SAdrSpace() + 4), c.stamp);
    }
    EXPECT_EQ(Coupling.SAdrSpace()[11], 0xFF) << "sign-extended";
    const uint8_t* i = Coupling.IAdrSpace();
    // 3 BOOL + 1 INT: 5 bytes, little-endian, no gaps.
    EXPECT_EQ((std::vector<uint8_t>(i, i + 6)), (std::vector<uint8_t>{1, 0, 1, 0x34, 0x12, 0xEE}));
}

TEST_F(MemoryCoupling, ReceiveWaitsForTheEchoOfAPartnerProcess) {
    MakeDataBlock(3, {{"x", "INT"}});
    TS7DB* in = MakeDataBlock(4, {{"w", "WORD"}, {"d", "DINT"}});
    const std::string script = std::string(KORVEX_SOURCE_DIR) + "/tests/couplings/peer/memory_partner.py";
    const std::string cmd = "python3 " + script + " /dev/shm/" + korvex::couplings::MemoryIntfName() + " &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SetPlantStatus(TSimulationStatus::Run);
    SimGlobals().FVirtualTime = 700;
    Coupling.Send();
    // A partner that never answers (python3 missing, the script broken) ends the wait by
    // stopping the plant after a generous bound, and the checks below fail.
    std::atomic<bool> answered{false};
    std::thread guard([&] {
        if (!korvex::test::WaitFor([&] { return answered.load(); })) SetPlantStatus(TSimulationStatus::Stop);
    });
    Coupling.Receive();
    answered = true;
    guard.join();
    ASSERT_EQ(SimGlobals().Status(), TSimulationStatus::Run) << "the partner process did not answer";
    EXPECT_EQ(Stamp(Coupling.SAdrSpace() + 12), 700);
    // The partner wrote w = 0xBEEF and d = 0x01020304 into Q.
    EXPECT_EQ(in->GetByteAtPos(0), 0xBE);
    EXPECT_EQ(in->GetByteAtPos(1), 0xEF);
    EXPECT_EQ(in->GetByteAtPos(2), 0x01);
    EXPECT_EQ(in->GetByteAtPos(5), 0x04);
}

TEST_F(MemoryCoupling, WithoutAPartnerTheReceiveEndsWhenThePlantLeavesRun) {
    SetPlantStatus(TSimulationStatus::Run);
    SimGlobals().FVirtualTime = 100;
    Coupling.Send();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        stopped = true;
        SetPlantStatus(TSimulationStatus::Stop);
    });
    Coupling.Receive();
    EXPECT_TRUE(stopped);
    stopper.join();
    EXPECT_NE(Stamp(Coupling.SAdrSpace() + 12), 100);
}

// A partner that opens the name the moment it appears finds the segment whole: its full
// size and the mark, round after round (mapping a short one would end it with SIGBUS).
TEST_F(MemoryCouplingAndPartner, APartnerOpeningTheNameAtOnceFindsTheSegmentComplete) {
    struct Seen {
        std::string mark;
        std::atomic<off_t> size{-1};  // set last
    };
    for (int round = 0; round < 100; ++round) {
        std::atomic<bool> stop{false};
        Seen seen;
        std::thread partner([&] {
            int fd = -1;
            while (!stop && (fd = ::open(Path().c_str(), O_RDWR)) < 0) {
            }
            if (fd < 0) return;
            struct stat st {};
            ::fstat(fd, &st);
            if (st.st_size == static_cast<off_t>(korvex::couplings::MemoryIntfSize)) {
                void* m = ::mmap(nullptr, korvex::couplings::MemoryIntfSize, PROT_READ, MAP_SHARED, fd, 0);
                if (m != MAP_FAILED) {
                    seen.mark.assign(static_cast<const char*>(m), 4);
                    ::munmap(m, korvex::couplings::MemoryIntfSize);
                }
            }
            seen.size = st.st_size;
            ::close(fd);
        });
        Coupling.Verbinden();
        ASSERT_TRUE(Coupling.GetAktiv());
        ASSERT_TRUE(korvex::test::WaitFor([&] { return seen.size >= 0 || stop; }));
        Coupling.Trennen();
        stop = true;
        partner.join();
        ASSERT_EQ(seen.size.load(), static_cast<off_t>(korvex::couplings::MemoryIntfSize)) << "round " << round;
        ASSERT_EQ(seen.mark, "KVXM") << "round " << round;
    }
    EXPECT_TRUE(Messages.Texts.empty());
}

// A segment that a partner made first and holds no lock on: used when it is one of this
// layout, refused with its name otherwise; removed in neither case.
TEST_F(MemoryCouplingAndPartner, ASegmentThePartnerMadeIsUsedOrRefusedButNeverRemoved) {
    struct Case {
        const char* what;
        off_t size;
        const char* mark;
        mode_t mode;
        bool used;
        const char* text;
    } cases[] = {
        {"the partner's segment", 0x30000, "KVXM", 0600, true, ""},
        {"without the mark", 0x30000, "\0\0\0\0", 0600, false, "Kennung 00 00 00 00 statt 4B 56 58 4D"},
        {"a short one", 0x1000, "KVXM", 0600, false, "has 4096 bytes, expected 196608"},
        {"not sized yet", 0, "", 0600, false, "has 0 bytes"},
        {"open to others", 0x30000, "KVXM", 0644, false, "is open to other users (mode 0644)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::couplings::MemoryIntfName() = OwnName();
        Messages.Texts.clear();
        const int fd = ::open(Path().c_str(), O_RDWR | O_CREAT | O_EXCL, c.mode);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchmod(fd, c.mode), 0);
        ASSERT_EQ(::ftruncate(fd, c.size), 0);
        if (c.size > 0) {
            ASSERT_EQ(::pwrite(fd, c.mark, 4, 0), 4);
        }
        Coupling.Verbinden();
        EXPECT_EQ(Coupling.GetAktiv(), c.used);
        if (c.used) {
            MakeDataBlock(3, {{"x", "INT"}})->SetByteAtPos(1, 0x42);
            Coupling.Send();
            uint8_t seen = 0;
            ASSERT_EQ(::pread(fd, &seen, 1, 0x10000), 1);
            EXPECT_EQ(seen, 0x42) << "the exchange goes through the partner's segment";
            EXPECT_TRUE(Messages.Texts.empty());
        } else {
            ASSERT_EQ(Messages.Texts.size(), 1u);
            EXPECT_NE(Messages.Texts[0].find(korvex::couplings::MemoryIntfName()), std::string::npos) << Messages.Texts[0];
            EXPECT_NE(Messages.Texts[0].find(c.text), std::string::npos) << Messages.Texts[0];
        }
        Coupling.Trennen();
        ::close(fd);
        EXPECT_EQ(::unlink(Path().c_str()), 0) << "left to the partner";
    }
}

}  // namespace
