// Two teleport doors of one plant, a sender and a receiver, paired through a real Quillon
// on loopback over the program's own Qt sockets.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <atomic>
#include <functional>
#include <thread>

#include "../../../elements/material/MaterialFixture.h"
#include "QuillonProcess.h"
#include "controls/IntfPanel.h"
#include "core/ScopeGuard.h"
#include "controls/SmallControls.h"
#include "controls/forms/FormMask.h"
#include "core/platform/MessageQueue.h"
#include "couplings/net/QtTransports.h"
#include "elements/material/forms/MaterialForms.h"
#include "support/SelectionForm.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElTelePort.h"

#ifdef KORVEX_QUILLON

namespace {

using korvex::test::Bind;
using korvex::test::ImageBit;
using korvex::test::SetImageBit;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "korvex_teleport_server_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    korvex::couplings::net::InstallQtTransports();
    return *QCoreApplication::instance();
}

TIntfInfo* Sig(const TModul& m, int32_t i) { return dynamic_cast<TIntfInfo*>(m.GetIntfInfo(i)); }

bool PumpUntil(const std::function<bool()>& cond) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class TelePortPair : public material_test::MaterialTest {
protected:
    void SetUp() override {
        App();
        MaterialTest::SetUp();
        ASSERT_NE(Server.Port, 0);
        Sender = Door("Tür1", {1000000, 0, 0}, tpaSender);
        Receiver = Door("Tür2", {5000000, 2000000, 0}, tpaReceiver);
        ASSERT_TRUE(PumpUntil([this] { return Sender->QueuedTelegrams() > 0 && Receiver->QueuedTelegrams() > 0; }));
        Sender->ProcessTelegrams();
        Receiver->ProcessTelegrams();
        ASSERT_TRUE(Sender->FPartnerDa && Receiver->FPartnerDa);
    }
    void TearDown() override {
        if (Sender) Sender->DisconnectServer();
        if (Receiver) Receiver->DisconnectServer();
        MaterialTest::TearDown();
    }
    TElTelePort* Door(const std::string& name, TVect pos, TTelePortRicht kind) {
        auto* d = Make<TElTelePort>(name, pos, {500000, 500000, 500000});
        d->FConnectionName = "Line1";
        d->FTelePortRicht = kind;
        d->FServerPort = Server.Port;
        d->ConnectServer();
        EXPECT_TRUE(d->IsConnected());
        return d;
    }
    // What the partner sent is queued, then taken in its next phase 3.
    void Arrive(TElTelePort* door, size_t telegrams = 1) {
        ASSERT_TRUE(PumpUntil([&] { return door->QueuedTelegrams() >= telegrams; }));
    }

    quillon_test::Quillon Server;
    TElTelePort* Sender = nullptr;
    TElTelePort* Receiver = nullptr;
};

// Output bits of one plant become input bits of the other, both ways.
TEST_F(TelePortPair, SignalsPassBothWays) {
    Bind(Sig(*Sender, 0), "A 0.0");
    Bind(Sig(*Receiver, 5), "E 1.0");
    Bind(Sig(*Receiver, 0), "A 2.0");
    Bind(Sig(*Sender, 5), "E 3.0");
    SetImageBit(AAdr, 0, 0, true);
    SetImageBit(AAdr, 2, 0, true);
    Sender->SendValues();
    Receiver->SendValues();
    Arrive(Receiver);
    Arrive(Sender);
    Receiver->Tic3();
    Sender->Tic3();
    EXPECT_TRUE(ImageBit(EAdr, 1, 0));
    EXPECT_TRUE(ImageBit(EAdr, 3, 0));
}

// The socket's events queue in the main thread while the scan thread empties the queue.
TEST_F(TelePortPair, TelegramsCrossFromTheSocketToTheScanThread) {
    Bind(Sig(*Sender, 0), "A 0.0");
    Bind(Sig(*Receiver, 5), "E 1.0");
    SetImageBit(AAdr, 0, 0, true);
    std::atomic<bool> arrived{false}, stop{false};
    std::thread scan([&] {
        while (!stop && !arrived) {
            Receiver->Tic3();
            arrived = ImageBit(EAdr, 1, 0);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 20; ++i) Sender->SendValues();
    const bool ok = PumpUntil([&] { return arrived.load(); });
    stop = true;
    scan.join();
    EXPECT_TRUE(ok);
}

// A format that differs on the two sides closes the receiver's connection with the names.
TEST_F(TelePortPair, DifferentFormatsCloseTheReceiver) {
    auto* out = Sig(*Sender, 0);
    out->SetAmorphType(atUByte);
    Bind(out, "AB 0");
    Bind(Sig(*Receiver, 5), "E 1.0");
    Sender->SendValues();
    Arrive(Receiver);
    Receiver->Tic3();
    EXPECT_FALSE(Receiver->IsConnected());
    EXPECT_TRUE(Messages.Saw("Teleports doesn't match:\r\nBYTE <> BOOL")) << Messages.Texts.size();
}

// An ANY value of another size than the receiver's closes the receiver with both sizes.
TEST_F(TelePortPair, AnAnyValueOfAnotherSizeClosesTheReceiver) {
    auto* out = Sig(*Sender, 0);
    out->SetAmorphType(atANY);
    Bind(out, "MD 0");
    auto* in = Sig(*Receiver, 5);
    in->SetAmorphType(atANY);
    Bind(in, "MW 10");
    ASSERT_EQ(out->IntfPtr().Size, 4);
    ASSERT_EQ(in->IntfPtr().Size, 2);
    Sender->SendValues();
    Arrive(Receiver);
    Receiver->Tic3();
    EXPECT_FALSE(Receiver->IsConnected());
    EXPECT_TRUE(Messages.Saw("140217_0714\r\nTeleports doesn't match:\r\nANY size 4 <> ANY size 2"))
        << Messages.Texts.size();
}

// A product that touches the sender leaves its plant and appears at the receiver with its
// offset and its two markers; while the receiving plant is paused it waits in the queue.
TEST_F(TelePortPair, ProductTravelsWithItsMarkers) {
    TElDynamik* p = MakeProduct({1300000, 300000, 250000});
    const TVect offset = VectMinus(p->GetCenter(), Sender->FAbsPos);
    for (int i = 0; i < 2; ++i) {
        TMarker* m = TMarker::Create(nullptr, p);
        m->FSize = {10000, 10000, 10000};
        m->SetAbsPosOhneLastMove(VectPlus(p->FAbsPos, {i * 20000, 0, 0}));
        korvex::MarkerAddErlaubt = true;
        p->FMarkerList.AddMarker_I(p, m);
        korvex::MarkerAddErlaubt = false;
    }
    SimGlobals().PutStatus(::Run);
    Sender->Tic5b();
    EXPECT_TRUE(Sender->FDestroyDyn);
    EXPECT_TRUE(p->FModulIsUnTot);
    // The product and the scan's values telegram wait while the receiving plant is paused.
    SimGlobals().PutStatus(::Pause);
    Arrive(Receiver, 2);
    EXPECT_EQ(Receiver->QueuedTelegrams(), 2u);
    SimGlobals().PutStatus(::Run);
    Receiver->Tic3();
    ASSERT_TRUE(Receiver->FGenerateDyn);
    TElDyn* got = nullptr;
    for (TEl* e : PlantLists().NormDynListe)
        if (e != p && !e->FModulIsUnTot) got = dynamic_cast<TElDyn*>(e);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetCenter(), VectPlus(Receiver->FAbsPos, offset));
    ASSERT_EQ(got->FMarkerList.Count(), 2);
    EXPECT_EQ(VectMinus(got->FMarkerList.GetMarker(1)->FAbsPos, got->FAbsPos), (TVect{20000, 0, 0}));
}

TEST_F(TelePortPair, ProductArrivingWhileStoppedIsDropped) {
    MakeProduct({1300000, 300000, 250000});
    SimGlobals().PutStatus(::Run);
    Sender->Tic5b();
    Arrive(Receiver);
    SimGlobals().PutStatus(::Stop);
    Receiver->StopTick();
    EXPECT_FALSE(Receiver->FGenerateDyn);
    EXPECT_EQ(Receiver->QueuedTelegrams(), 0u);
}

// A configuration that reaches a receiver whose form is open shows in its transfer panel:
// the sender's value format, use and name; the panel stays the sender's to edit.
TEST_F(TelePortPair, AReceivedConfigurationShowsInTheReceiversOpenForm) {
    korvex::forms::RegisterMaterialForms();
    korvex::forms::InstallHeadlessForms();
    korvex::ScopeExit noForms([] { korvex::SetModulFormMaker({}); });
    TModul& m = korvex::test::OpenSelectionForm({Receiver});
    korvex::forms::TFormModel& f = dynamic_cast<korvex::forms::THeadlessFormMask&>(*m.ModulEditMask).Model();
    auto& panel = f.Control<korvex::controls::IntfPanelModel>("TransferPanel5");
    auto& name = f.Control<korvex::controls::StringPanelModel>("EditName5");
    // What the user typed elsewhere in the form stays.
    f.Control<korvex::controls::StringPanelModel>("LeServerAddr").SetStrData("10.0.0.7");

    TIntfInfo* s = Sig(*Sender, 0);
    s->SetAmorphType(atSWord);
    Bind(s, "AW 0");
    Sender->SetSignalName(0, "Drehzahl");
    Sender->SendConfig();
    ASSERT_TRUE(PumpUntil([&] {
        Receiver->StopTick();
        korvex::platform::MainFormQueue().Drain();
        return panel.GetAmorphType() == atSWord;
    }));
    EXPECT_TRUE(panel.GetPanelUsed());
    EXPECT_EQ(name.Text(), "Drehzahl");
    EXPECT_EQ(Receiver->SignalName(5), "Drehzahl");
    EXPECT_EQ(f.Control<korvex::controls::StringPanelModel>("LeServerAddr").Text(), "10.0.0.7");
    EXPECT_FALSE(korvex::test::ControlEnabled(f, "TransferPanel5"));
    EXPECT_FALSE(korvex::test::ControlEnabled(f, "EditName5"));
    m.EdiModulCancel();
}

// What a door puts on the wire each scan, read by a plain socket registered as its partner:
// a count byte and, per used signal 0 to 4, the partner's index, the value format and the
// value. With no signal in use the telegram is 7 bytes.
class TelePortWire : public material_test::MaterialTest {
protected:
    void SetUp() override {
        App();
        MaterialTest::SetUp();
        ASSERT_NE(Server.Port, 0);
        Partner.Register("Wire1", false);
        Door = Make<TElTelePort>("Tür1", {1000000, 0, 0}, {500000, 500000, 500000});
        Door->FConnectionName = "WIRE1";
        Door->FServerPort = Server.Port;
        Door->ConnectServer();
        ASSERT_TRUE(Door->IsConnected());
        // Paired at the door's registration; its configuration follows.
        EXPECT_EQ(Next(), (quillon_test::Bytes{0x17, 6, 0, 0, 0, korvex::couplings::tcPartnerFound}));
        const quillon_test::Bytes config = Next();
        ASSERT_GE(config.size(), 7u);
        EXPECT_EQ(config[5], korvex::couplings::tcConfig);
        EXPECT_EQ(config[6], 9);
    }
    void TearDown() override {
        if (Door) Door->DisconnectServer();
        MaterialTest::TearDown();
    }
    // The door's sockets run while the partner waits for the next telegram.
    quillon_test::Bytes Next() {
        EXPECT_TRUE(PumpUntil([this] { return Partner.Readable(); }));
        return Partner.NextTelegram();
    }

    quillon_test::Quillon Server;
    quillon_test::Element Partner{Server.Port};
    TElTelePort* Door = nullptr;
};

TEST_F(TelePortWire, AValuesTelegramCarriesTheUsedSignalsInOrder) {
    struct Case {
        const char* What;
        std::function<void(TElTelePort&)> Setup;
        quillon_test::Bytes Expected;
    } cases[] = {
        {"no signal in use", [](TElTelePort&) {}, {0x17, 7, 0, 0, 0, 0xA7, 0}},
        {"BOOL on signal 0",
         [](TElTelePort& d) {
             Bind(Sig(d, 0), "A 0.0");
             SetImageBit(AAdr, 0, 0, true);
         },
         {0x17, 10, 0, 0, 0, 0xA7, 1, 5, atBit, 1}},
        // Signal 2 alone: the entry names the partner's signal 7; an INT goes little-endian.
        {"INT on signal 2",
         [](TElTelePort& d) {
             TIntfInfo* s = Sig(d, 2);
             s->SetAmorphType(atSWord);
             Bind(s, "AW 4");
             s->SW(-2);
         },
         {0x17, 11, 0, 0, 0, 0xA7, 1, 7, atSWord, 0xFE, 0xFF}},
        // ANY: its byte count as a word, then the bytes.
        {"ANY of 4 bytes on signal 4",
         [](TElTelePort& d) {
             TIntfInfo* s = Sig(d, 4);
             s->SetAmorphType(atANY);
             Bind(s, "MD 8");
             const uint8_t bytes[4] = {1, 2, 3, 4};
             s->SA(bytes);
         },
         {0x17, 15, 0, 0, 0, 0xA7, 1, 9, atANY, 4, 0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        for (int32_t i = 0; i < 5; ++i) Sig(*Door, i)->SetUsed(false);
        c.Setup(*Door);
        Door->SendValues();
        EXPECT_EQ(Next(), c.Expected);
    }
}

// Unconnected, the sender keeps the product.
TEST_F(TelePortPair, UnconnectedSenderKeepsTheProduct) {
    TElDynamik* p = MakeProduct({1300000, 300000, 250000});
    Sender->DisconnectServer();
    SimGlobals().PutStatus(::Run);
    Sender->Tic5b();
    EXPECT_FALSE(p->FModulIsUnTot);
    EXPECT_FALSE(Sender->FDestroyDyn);
}

}  // namespace

#endif
