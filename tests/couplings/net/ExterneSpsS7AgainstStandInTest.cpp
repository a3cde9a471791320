// "S7 über MPI" and "IBH SoftSPS S7" over loopback TCP against the S7 stand-in: the areas of
// the I/O configuration every scan from a simulation thread (one connection per connection
// number), the unchanged area not written again until a plant start, the change-only
// telegrams in the PLC's data block behind the area and the PLC's answer unpacked, a
// telegram size beyond the buffer refused, and a refused item named with its code and place,
// the coupling switched off.

#include "couplings/ExterneSpsS7.h"

#include "../CouplingsTestSupport.h"
#include "../ImageBytes.h"
#include "NetTestSupport.h"
#include "S7StandIn.h"
#include "couplings/CouplingImage.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "signals/IoKonfig.h"
#include "support/Messages.h"

#include <gtest/gtest.h>

#include <thread>

using namespace korvex::test;
using namespace korvex::couplings;
using Bytes = std::vector<uint8_t>;

namespace {

TIOBereich& Area(TIOList& list, TBereich kind, int32_t start, uint16_t size, int32_t dbNr, int32_t dbNrSps,
                 int32_t startSps, int32_t connection = 1) {
    TIOBereich& a = list.Add();
    a.IOOpt = kind;
    a.IOStart = start;
    a.SetIOSize(size);
    a.IoDbNr = dbNr;
    a.IoDbNrSPS = dbNrSps;
    a.IoStartSps = startSps;
    a.IORSLPort = connection;
    a.IORSLSlot = 2;
    return a;
}

class ExterneSpsS7Net : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        EnsureQtApp();
        IOInputs().IOClear();
        IOOutputs().IOClear();
        Peer = std::make_unique<S7StandIn>();
        ASSERT_GT(Peer->Port, 0);
        MakeDataBlock(5, {{"a", "DINT"}, {"b", "DINT"}});
        MakeDataBlock(6, {{"a", "DINT"}, {"b", "DINT"}});
        for (TExterneSpsS7* c : {&MpiCoupling(), &IbhCoupling()}) {
            c->Mpi = {};
            c->Ibh = {};
            c->Mpi.Port = c->Ibh.Port = Peer->Port;
        }
    }
    void TearDown() override {
        MpiCoupling().Deactivate();
        IbhCoupling().Deactivate();
        IOInputs().IOClear();
        IOOutputs().IOClear();
        Peer.reset();
        CouplingReset::Reset();
    }
    // `n` scans of `c` in a simulation thread (read, then write); the main thread handles
    // the sockets and the messages.
    void Scans(TExterneSpsS7& c, int n, const std::function<void(int)>& before = {}) {
        std::atomic<bool> done{false};
        std::thread sim([&] {
            for (int i = 0; i < n; ++i) {
                if (before) before(i);
                c.Read();
                c.Write();
            }
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }, std::chrono::seconds(120)));
        sim.join();
    }

    RecordingMessages Messages;
    std::unique_ptr<S7StandIn> Peer;
};

TEST_F(ExterneSpsS7Net, IbhExchangesTheAreasWithThePlcsOwnAreasEveryScan) {
    Peer->AddDb(7, 20);
    Area(IOInputs(), brE, 0, 4, 0, 0, 10);
    Area(IOInputs(), brD, 4, 2, 5, 7, 4);
    Area(IOOutputs(), brA, 2, 3, 0, 0, 0);
    Area(IOOutputs(), brM, 50, 2, 0, 0, 60);
    const korvex::TResult<> on = IbhCoupling().Activate();
    ASSERT_TRUE(on) << on.Why();
    Scans(IbhCoupling(), 1000, [&](int i) {
        SetImageBytes(E__Opt, 0, {1, 2, 3, static_cast<uint8_t>(i)}, 0);
        SetImageBytes(DB_Opt, 4, {0x12, static_cast<uint8_t>(i)}, 5);
        Peer->Set(0x82, 0, {9, 8, static_cast<uint8_t>(i)});
        Peer->Set(0x83, 60, {0x77, static_cast<uint8_t>(i)});
    });
    EXPECT_EQ(Peer->Get(0x81, 10, 4), (Bytes{1, 2, 3, 999 & 0xFF}));
    // Data block bytes 4 and 5 (0x12, 0x34 ...) reach the PLC's word as they stand.
    EXPECT_EQ(Peer->Get(0x84, 4, 2, 7), (Bytes{0x12, 999 & 0xFF}));
    EXPECT_EQ(ImageBytes(A__Opt, 2, 3, 0), (Bytes{9, 8, 999 & 0xFF}));
    EXPECT_EQ(ImageBytes(M__Opt, 50, 2, 0), (Bytes{0x77, 999 & 0xFF}));
    EXPECT_TRUE(IbhCoupling().Active());
    EXPECT_EQ(Peer->Connections.load(), 1);
    EXPECT_EQ(Messages.Texts.size(), 0u);
    // Switching the soft PLC off gives the cyclic interrupt back to the built-in CPU; the
    // MPI coupling leaves it where it is.
    SimGlobals().FOb35External = true;
    MpiCoupling().Deactivate();
    EXPECT_TRUE(SimGlobals().FOb35External.load());
    IbhCoupling().Deactivate();
    EXPECT_FALSE(IbhCoupling().Active());
    EXPECT_FALSE(SimGlobals().FOb35External.load());
}

TEST_F(ExterneSpsS7Net, MpiWritesChangedAreasIntoDataBlocksOverOneConnectionPerNumber) {
    Peer->AddDb(10, 40);
    Peer->AddDb(11, 40);
    Area(IOInputs(), brE, 0, 4, 0, 10, 2, 1);
    Area(IOInputs(), brM, 8, 2, 0, 11, 0, 2);
    Area(IOOutputs(), brA, 0, 4, 0, 10, 20, 1);
    const korvex::TResult<> on = MpiCoupling().Activate();
    ASSERT_TRUE(on) << on.Why();
    EXPECT_EQ(Peer->Connections.load(), 2);
    SetImageBytes(E__Opt, 0, {5, 6, 7, 8}, 0);
    SetImageBytes(M__Opt, 8, {0xAB, 0xCD}, 0);
    Peer->Set(0x84, 20, {1, 2, 3, 4}, 10);
    Scans(MpiCoupling(), 1);
    EXPECT_EQ(Peer->Get(0x84, 2, 4, 10), (Bytes{5, 6, 7, 8}));
    EXPECT_EQ(Peer->Get(0x84, 0, 2, 11), (Bytes{0xAB, 0xCD}));
    EXPECT_EQ(ImageBytes(A__Opt, 0, 4, 0), (Bytes{1, 2, 3, 4}));
    // Nothing changed: nothing written.
    const int writes = Peer->Writes.load();
    Scans(MpiCoupling(), 20);
    EXPECT_EQ(Peer->Writes.load(), writes);
    SetImageBytes(M__Opt, 9, {0xEF}, 0);
    Scans(MpiCoupling(), 1);
    EXPECT_EQ(Peer->Writes.load(), writes + 1);
    EXPECT_EQ(Peer->Get(0x84, 0, 2, 11), (Bytes{0xAB, 0xEF}));
    // A plant start makes what was last written stale: the next scan writes both areas.
    TSimulation sim;
    ConnectExterneSpsToSimulation(sim);
    sim.Hooks.StatusChanged(TSimulationStatus::Run);
    Scans(MpiCoupling(), 1);
    EXPECT_EQ(Peer->Writes.load(), writes + 3);
}

TEST_F(ExterneSpsS7Net, MpiChangeOnlyTelegramsLieBehindTheAreaAndTheAnswerIsUnpacked) {
    Peer->AddDb(9, 40);
    Peer->AddDb(12, 40);
    Area(IOInputs(), brD, 0, 4, 5, 9, 0).IOPriority = 16;
    Area(IOOutputs(), brD, 0, 4, 6, 12, 0).IOPriority = 8;
    MpiCoupling().Mpi.ShrinkSend = true;
    MpiCoupling().Mpi.ShrinkRece = true;
    const korvex::TResult<> on = MpiCoupling().Activate();
    ASSERT_TRUE(on) << on.Why();
    SetImageBytes(DB_Opt, 0, {10, 20, 30, 40}, 5);
    Scans(MpiCoupling(), 1);
    // Data block 9 from byte 4 (behind the 4 data bytes): the full telegram.
    EXPECT_EQ(Peer->Get(0x84, 4, 12, 9), (Bytes{1, 1, 1, 10, 1, 20, 1, 30, 1, 40, 0, 0}));
    // The PLC takes it over (acknowledgement 1) and answers bytes 1 and 2 of its own.
    Peer->Set(0x84, 4, {0, 1, 0, 0, 0x00, 0x08, 0xAA, 0xBB}, 12);
    SetImageBytes(DB_Opt, 3, {41}, 5);
    Scans(MpiCoupling(), 1);
    EXPECT_EQ(ImageBytes(DB_Opt, 0, 4, 6), (Bytes{0, 0xAA, 0xBB, 0}));
    EXPECT_EQ(Peer->Get(0x84, 4, 6, 9), (Bytes{1, 2, 4, 41, 0, 0}));
    // A telegram size beyond the buffer is refused on activation.
    IOOutputs().GetIOItem(0)->IOPriority = 65538;
    const korvex::TResult<> refused = MpiCoupling().Activate();
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Why().find("65538"), std::string::npos) << refused.Why();
    EXPECT_FALSE(MpiCoupling().Active());
}

// A read answer that carries fewer bytes than asked cannot be taken over: the box says so
// with the output area of the I/O configuration that asked for it, and the coupling goes off.
TEST_F(ExterneSpsS7Net, AReadAnswerThatDoesNotFitNamesItsArea) {
    struct TCase {
        const char* Name;
        TExterneSpsS7& Coupling;
        TBereich Kind;
        int32_t DbNr;
        const char* Setting;
    } cases[] = {
        {"MPI into a data block", MpiCoupling(), brD, 6,
         "Einstellung: I-/O-Konfiguration \"Ausgänge der externen SPS\", Zeile 2: DB 6 ab Byte 2, 4 Bytes aus DB 10 ab "
         "Byte 8"},
        {"IBH into the outputs", IbhCoupling(), brA, 0,
         "Einstellung: I-/O-Konfiguration \"Ausgänge der externen SPS\", Zeile 2: A ab Byte 2, 4 Bytes aus Byte 8"},
    };
    Peer->AddDb(10, 40);
    for (TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        IOOutputs().IOClear();
        Messages.Texts.clear();
        Area(IOOutputs(), brKein, 0, 2, 0, 0, 0);
        Area(IOOutputs(), c.Kind, 2, 4, c.DbNr, 10, 8);
        const korvex::TResult<> on = c.Coupling.Activate();
        ASSERT_TRUE(on) << on.Why();
        Peer->ShortRead = true;
        Scans(c.Coupling, 2);
        Peer->ShortRead = false;
        EXPECT_FALSE(c.Coupling.Active());
        ASSERT_TRUE(PumpUntil([&] { return !Messages.Texts.empty(); }, std::chrono::seconds(10)));
        EXPECT_NE(Messages.Texts[0].find("mit 3 statt 4 Bytes"), std::string::npos) << Messages.Texts[0];
        EXPECT_NE(Messages.Texts[0].find(c.Setting), std::string::npos) << Messages.Texts[0];
        c.Coupling.Deactivate();
    }
}

TEST_F(ExterneSpsS7Net, ARefusedItemIsShownWithItsCodeAndPlaceAndSwitchesTheCouplingOff) {
    Area(IOInputs(), brE, 0, 4, 0, 99, 0).IORSLNode = 3;
    const korvex::TResult<> on = MpiCoupling().Activate();
    ASSERT_TRUE(on) << on.Why();
    Scans(MpiCoupling(), 3);
    EXPECT_FALSE(MpiCoupling().Active());
    ASSERT_TRUE(PumpUntil([&] { return !Messages.Texts.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(Messages.Count("#140219_0930\r\nFehler beim Schreiben nach DB 99 in externer SPS:\r\n000A : 0x0A Objekt "
                             "existiert nicht\r\nMPI-Adr: 3\r\nSlot-Nr: 2"),
              1)
        << (Messages.Texts.empty() ? "" : Messages.Texts[0]);
    // A PLC that is not there: the activation says where.
    Peer.reset();
    const korvex::TResult<> absent = IbhCoupling().Activate();
    EXPECT_FALSE(absent);
    EXPECT_NE(absent.Why().find("IBH SoftSPS S7 (Slot 2)"), std::string::npos) << absent.Why();
}

}  // namespace
