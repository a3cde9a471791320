// The shared-memory coupling: the layout of its areas and the time-stamp hand-shake, with a
// partner process written against the layout alone.

#include "couplings/ExternSchnittstelleMemory.h"

#include "CouplingsTestSupport.h"
#include "core/platform/Process.h"
#include "support/Messages.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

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

class MemoryCoupling : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        korvex::couplings::MemoryIntfName() =
            "KORVEX_MEMOROY_INTF_test" + std::to_string(korvex::platform::CurrentProcessId()) + "_" +
            std::to_string(std::random_device{}());
        Coupling.Send_DbNr_Raw = 3;
        Coupling.Receive_DbNr_Raw = 4;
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

}  // namespace
