// The base of the couplings: its settings in the project ini, its answer check in the scan
// and its default operations.

#include "signals/Channels.h"

#include "core/MakroException.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A coupling that uses only the base: Send arms the check, nothing ever answers.
class SilentCoupling : public TExternSchnittstelle_Raw {
public:
    using TExternSchnittstelle_Raw::TExternSchnittstelle_Raw;
    // Must equal the name registered in SetUp; Store also writes it to the ini as "Typ".
    std::string TypName() const override { return "TCP"; }
};

class CouplingBase : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::SignalReset::Reset();
        korvex::OpenZqIniFile(Folder.Path());
        MainFormPtr = std::make_unique<korvex::test::RecordingMainForm>();
        // The recorder keeps working with the form it is given here, so the form is made first
        // and, in TearDown, released last.
        MessagesPtr = std::make_unique<korvex::test::RecordingMessages>(MainFormPtr.get());
        korvex::RegisterCouplingType("TCP", [](int32_t ch) { return std::make_unique<SilentCoupling>(ch); });
        // Only the first hook, the halt, is counted; the second does nothing.
        korvex::SetChannelHaltHooks({[this] { ++Halts; }, [] {}});
    }
    void TearDown() override {
        // Freed before the recorders and the ini go, so that no coupling is left when they are
        // taken away.
        FreeChannels();
        MessagesPtr.reset();
        MainFormPtr.reset();
        korvex::UnregisterCouplingType("TCP");
        korvex::SetChannelHaltHooks({});
        korvex::CloseZqIniFile();
        korvex::test::SignalReset::Reset();
    }
    TZqIniFile& Ini() { return *korvex::ZqIniFile(); }

    korvex::test::TempFolder Folder{"korvex-coupling-base-"};
    // Made after the reset of SetUp, which takes the main form's handler away.
    std::unique_ptr<korvex::test::RecordingMainForm> MainFormPtr;
    std::unique_ptr<korvex::test::RecordingMessages> MessagesPtr;
    int Halts = 0;
};

TEST_F(CouplingBase, LoadWithoutItsSectionGivesTheDefaults) {
    // Settings of a neighbouring channel are present, so the default name below proves that
    // channel 2 does not read them.
    Ini().WriteString("Schnittstelle1", "Name", "other channel");
    SilentCoupling c(2);
    c.Load();
    // The internal name is also the ini section and counts from zero, unlike the messages, which
    // call channel 2 Schnittstelle_3.
    EXPECT_EQ(c.InternerName(), "Schnittstelle2");
    EXPECT_EQ(c.EdName, "unbekannt");
    EXPECT_EQ(c.Send_Bereich, E__Opt);
    EXPECT_EQ(c.Send_Start, 0);
    EXPECT_EQ(c.Send_Groesse, 20);
    EXPECT_EQ(c.Receive_Bereich, A__Opt);
    EXPECT_EQ(c.Receive_Start, 0);
    EXPECT_EQ(c.Receive_Groesse, 20);
    EXPECT_EQ(c.SourceMbNr, 100);
    EXPECT_EQ(c.DestinMbNr, 0);
    EXPECT_FALSE(c.Check_Receive);
    EXPECT_EQ(c.FormLeft, 100);
    EXPECT_EQ(c.FormTop, 100);
}

TEST_F(CouplingBase, StoreThenLoadGivesTheSameSettingsAndWritesTheType) {
    SilentCoupling a(3);
    a.EdName = "Presse";
    a.Check_Receive = true;
    a.UeberS7_CP = true;
    a.Send_Bereich = DB_Opt;
    // Needs more than 16 bits, so the comparison after loading would fail if the number were cut
    // to a word on its way through the ini.
    a.Send_DbNr_Raw = 0x10007;
    a.Send_Start = 4;
    a.Send_Groesse = 12;
    a.Receive_Bereich = M__Opt;
    a.Receive_Start = 100;
    a.Receive_Groesse = 8;
    a.SourceMbNr = 7;
    a.DestinMbNr = 9;
    a.FormLeft = 12;
    a.Store();
    EXPECT_EQ(Ini().ReadString("Schnittstelle3", "Typ", ""), "TCP");
    // The area is stored as its plain number, so the enumeration's values are part of the project
    // file: renumbering DB_Opt would change the meaning of stored projects.
    EXPECT_EQ(Ini().ReadInteger("Schnittstelle3", "Send_Bereich", 0), 8);
    // A second object for the same channel can know these values only from the ini.
    SilentCoupling b(3);
    b.Load();
    EXPECT_EQ(b.EdName, "Presse");
    EXPECT_TRUE(b.Check_Receive);
    EXPECT_TRUE(b.UeberS7_CP);
    EXPECT_EQ(b.Send_Bereich, DB_Opt);
    EXPECT_EQ(b.Send_DbNr_Raw, 0x10007);
    EXPECT_EQ(b.Send_Start, 4);
    EXPECT_EQ(b.Send_Groesse, 12);
    EXPECT_EQ(b.Receive_Bereich, M__Opt);
    EXPECT_EQ(b.Receive_Start, 100);
    EXPECT_EQ(b.Receive_Groesse, 8);
    EXPECT_EQ(b.SourceMbNr, 7);
    EXPECT_EQ(b.DestinMbNr, 9);
    EXPECT_EQ(b.FormLeft, 12);
}

TEST_F(CouplingBase, ASilentPartnerWithCheckReceiveHaltsAtTheNextReceivePhase) {
    struct Case {
        const char* what;
        std::vector<int32_t> checked;  // channels with "Check_Receive"=1
        std::vector<std::string> boxes;  // as shown: every box ends in a full stop
    } cases[] = {
        {"no check: no message", {}, {}},
        {"channel 2 is the third", {2}, {"#081031_2047\r\nKeine Antwort von Schnittstelle_3."}},
        {"two channels in channel order",
         {3, 0},
         {"#081031_2045\r\nKeine Antwort von Schnittstelle_1.", "#081031_2048\r\nKeine Antwort von Schnittstelle_4."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what earlier cases wrote; channel 1 is not checked in any case and needs no
        // clearing.
        Ini().EraseSection("Schnittstelle0");
        Ini().EraseSection("Schnittstelle2");
        Ini().EraseSection("Schnittstelle3");
        for (int32_t ch : c.checked) Ini().WriteBool("Schnittstelle" + std::to_string(ch), "Check_Receive", true);
        for (int32_t ch = 0; ch < 4; ++ch) {
            ASSERT_TRUE(CreateChannel(ch, "TCP"));
            // The Check_Receive written above reaches the coupling only through this Load.
            SchnittstellenList().GetIntf(ch)->Load();
        }
        MessagesPtr->Texts.clear();
        Halts = 0;
        ReceiveAllChannels();  // nothing sent yet: nothing awaited
        EXPECT_TRUE(MessagesPtr->Texts.empty());
        SendAllChannels();
        // All four couplings are silent, but only those with Check_Receive report it. For {3, 0}
        // the boxes still come as channel 0, then 3, because the scan goes by channel and not by
        // the order in the ini.
        ReceiveAllChannels();
        std::vector<std::string> boxes;
        // Other texts that were recorded are left out, so the comparison covers the missing
        // answers alone.
        for (const auto& t : MessagesPtr->Texts)
            if (t.find("Keine Antwort") != std::string::npos) boxes.push_back(t);
        EXPECT_EQ(boxes, c.boxes);
        // Each missing answer halts once, so two silent channels give two halts.
        EXPECT_EQ(Halts, static_cast<int>(c.boxes.size()));
        // The next case creates all four channels again and must start without couplings.
        FreeChannels();
    }
}

TEST_F(CouplingBase, DefaultOperationsOfTheBase) {
    SilentCoupling c(1);
    // Written as try and catch, since the text is checked along with the type of the exception.
    try {
        c.Verbinden();
        ADD_FAILURE() << "the base cannot connect";
    } catch (const EAbstractError& e) {
        EXPECT_STREQ(e.what(), "#140826_0919\r\nTExternSchnittstelle_raw.Verbinden");
    }
    EXPECT_THROW(c.Trennen(), EAbstractError);
    // "Active" on a coupling that stays off: unchecked and the reason told.
    MainFormPtr->Clear();
    // The result is the state the check box should take, so false unchecks it. The click gives one
    // message and posts one status change to the main form.
    EXPECT_FALSE(c.CbActiveClick(true));
    ASSERT_EQ(MessagesPtr->Texts.size(), 1u);
    // rfind with position 0 looks only at the start, so this is a prefix test.
    EXPECT_EQ(MessagesPtr->Texts[0].rfind("#110714_1556\r\nSchnittstelle lässt sich aus unbekannten Gründen", 0), 0u);
    EXPECT_EQ(MainFormPtr->Posted(korvex::msg::SchnittstellenStatusAenderung).size(), 1u);
    // Neither 0 nor a block that this test has not made has a length to show.
    EXPECT_EQ(korvex::ShowDbLength(0), "--");
    EXPECT_EQ(korvex::ShowDbLength(77), "--");
}

}  // namespace

namespace {

// SendDurationStr does more than format: it also feeds the duration into the mean. The old mean
// counts 49 parts and the new value one, so 199 ms moves 100 to (4900 + 199) / 50 = 101.98, and 50
// ms moves it to 99. Durations of zero or less show "---", and 200 is the first value shown but
// not averaged.
TEST(ExternTimeRec, DurationsBelow200MsEnterTheMovingMean) {
    struct Case {
        int32_t start, end;
        const char* shown;
        double meanAfter;  // from a mean of 100
    } cases[] = {
        {1000, 1000, "---", 100},                  // nothing measured
        {1000, 999, "---", 100},                   // the tick counter went back
        {1000, 1200, "200", 100},                  // shown, too long for the mean
        {1000, 1199, "199", (100.0 * 49 + 199) / 50},
        {-5, 45, "50", (100.0 * 49 + 50) / 50},    // across the sign of the 32-bit tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TExternTimeRec t;
        t.FSendMean10 = 100;
        t.FStartSendHTickCount = c.start;
        t.FEndeSendHTickCount = c.end;
        EXPECT_EQ(t.SendDurationStr(), c.shown);
        EXPECT_DOUBLE_EQ(t.FSendMean10, c.meanAfter);
    }
    TExternTimeRec t;
    // Halves are rounded to the even neighbour: 2.5 gives "2" but 3.5 gives "4". Plain rounding up
    // would give "3" for the first.
    for (double mean : {2.5, 3.5, 3.51}) {
        t.FSendMean10 = mean;
        EXPECT_EQ(t.SendMean10Str(), mean == 2.5 ? "2" : "4") << mean;
    }
    t.StartSend();
    t.EndeSend();
    // Both calls may fall into the same tick, so equal values must be allowed.
    EXPECT_GE(t.FEndeSendHTickCount, t.FStartSendHTickCount);
}

}  // namespace
