/*
 * Drives the channel functions (create, load, store, send, receive, switch, edit, remove) against
 * a fake coupling and checks which calls arrive, in which order, and which messages appear. SetUp
 * registers the fake under three type names, and the couplings as well as the halt hooks write
 * into the fixture's one Log. That makes the order of sends, receives and halts comparable as a
 * list of strings. Settings go through a project ini in a temporary folder. Channels are global
 * state, so TearDown must free them while Log still exists.
 */
#include "signals/Channels.h"
#include "signals/SimChannels.h"

#include "core/Settings.h"
#include "plant/SimulationU.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A project folder with its Projekt.ini open while it lives.
class ProjectFolder {
public:
    // FFolder is initialised before this body runs and destroyed after the destructor's body, so
    // the ini is opened and closed while its folder exists.
    ProjectFolder() { korvex::OpenZqIniFile(FFolder.Path()); }
    ~ProjectFolder() { korvex::CloseZqIniFile(); }
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;
    TZqIniFile& Ini() { return *korvex::ZqIniFile(); }

private:
    korvex::test::TempFolder FFolder{"korvex-signals-"};
};

// A coupling that records what the manager asks of it.
class FakeCoupling : public TExternSchnittstelle_Raw {
public:
    // EdName is built from the member FTyp because typ has already been moved from. It becomes for
    // example "TCP#0", the text the load error and the state text show.
    FakeCoupling(int32_t channel, std::string typ, std::vector<std::string>& log)
        : TExternSchnittstelle_Raw(channel), FTyp(std::move(typ)), FLog(log) {
        EdName = FTyp + "#" + std::to_string(channel);
    }
    void SetAktiv(bool v) override { FAktiv = v; }
    bool GetAktiv() const override { return FAktiv; }
    std::string TypName() const override { return FTyp; }
    void Send() override {
        Note("Send");
        // The throw comes before the flag is set, so a failed send leaves WaitForReceive as it
        // was.
        if (ThrowOnSend) throw std::runtime_error("send failed");
        WaitForReceive = true;
    }
    void Receive() override {
        Note("Receive");
        // A silent partner leaves the flag set; that is what the answer check reports in the scan.
        if (Answers) WaitForReceive = false;
    }
    void Load() override {
        // Logged before the throw, so even a failing load leaves its "Load n" entry.
        Note("Load");
        if (ThrowOnLoad) throw std::runtime_error("bad settings");
    }
    void Store() override { Note("Store"); }
    void Verbinden() override {
        // Throws before FAktiv is set: a coupling that failed to connect stays off.
        if (ThrowOnConnect) throw std::runtime_error("no partner");
        FAktiv = true;
    }
    void Trennen() override { FAktiv = false; }
    void SetDataFromMakro(const TSetIoKonfigRec& rec) override { Note("Makro " + rec.FDbSymbol); }
    void OnAnlageStatusChange(uint8_t status) override { Note("Status" + std::to_string(status)); }
    // True for one type only, to show that StoreChannels leaves such a coupling out.
    bool StoresItself() const override { return FTyp == "RSLinx"; }

    void Edit() override { Note("Edit"); }
    bool Answers = true;
    bool ThrowOnConnect = false;
    bool ThrowOnSend = false;
    // Static because LoadChannels creates the couplings and loads them in one go, so a test has no
    // object to prepare. It is shared by all fakes and must be put back, which SetUp does.
    inline static bool ThrowOnLoad = false;

private:
    // Entries have the form "Send 0", with the channel counted from zero.
    void Note(const std::string& what) { FLog.push_back(what + " " + std::to_string(Channel())); }
    std::string FTyp;
    std::vector<std::string>& FLog;
    bool FAktiv = false;
};

class Channels : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::SignalReset::Reset();
        // Each factory keeps its own copy of the name but also the fixture's this pointer, so the
        // registration must not outlive the test; TearDown removes the same three names.
        for (const char* typ : {"ModbusTCP", "RSLinx", "TCP"})
            korvex::RegisterCouplingType(typ, [this, t = std::string(typ)](int32_t ch) {
                return std::make_unique<FakeCoupling>(ch, t, Log);
            });
        korvex::SetChannelHaltHooks({[this] { Log.push_back("Halt"); }, [this] { Log.push_back("Stop"); }});
        FakeCoupling::ThrowOnLoad = false;
    }
    void TearDown() override {
        FreeChannels();
        for (const char* typ : {"ModbusTCP", "RSLinx", "TCP"}) korvex::UnregisterCouplingType(typ);
        korvex::SetChannelHaltHooks({});
        korvex::test::SignalReset::Reset();
    }
    // Gives nullptr for an empty channel, so tests can use it to check whether a channel is
    // filled.
    FakeCoupling* Fake(int32_t i) { return dynamic_cast<FakeCoupling*>(SchnittstellenList().GetIntf(i)); }
    // The default "?" tells a missing key from the "nv" that is written for an empty channel.
    std::string Type(int32_t i) {
        return Folder.Ini().ReadString("SchnittstellenV2", "IntfType" + std::to_string(i), "?");
    }

    ProjectFolder Folder;
    korvex::test::RecordingMessages Messages;
    // Declared last and therefore destroyed first; couplings that survived TearDown would hold a
    // dangling reference to it.
    std::vector<std::string> Log;
};

TEST_F(Channels, StoreWritesFourTypesAndLoadGivesTheSameChannels) {
    ASSERT_TRUE(CreateChannel(2, "ModbusTCP"));
    ASSERT_TRUE(CreateChannel(3, "RSLinx"));
    StoreChannels();
    // The count is the number of channel places, not of couplings: two exist here, yet four
    // entries are written.
    EXPECT_EQ(Folder.Ini().ReadInteger("SchnittstellenV2", "IntfCount", 0), 4);
    EXPECT_EQ(Type(0), "nv");
    EXPECT_EQ(Type(1), "nv");
    EXPECT_EQ(Type(2), "ModbusTCP");
    EXPECT_EQ(Type(3), "RSLinx");
    // The RSLinx coupling stores its settings itself.
    EXPECT_EQ(Log, (std::vector<std::string>{"Store 2"}));

    FreeChannels();
    Log.clear();
    LoadChannels();
    EXPECT_EQ(SchnittstellenList().GetIntf(0), nullptr);
    EXPECT_EQ(SchnittstellenList().GetIntf(1), nullptr);
    ASSERT_NE(Fake(2), nullptr);
    EXPECT_EQ(Fake(2)->TypName(), "ModbusTCP");
    EXPECT_EQ(Fake(3)->TypName(), "RSLinx");
    EXPECT_EQ(Log, (std::vector<std::string>{"Load 2", "Load 3"}));
}

TEST_F(Channels, LoadReadsOnlyTheStoredCountOfKnownExactNames) {
    // A null type means that its key is not written. There are five types for four channels, so
    // that a stored count above four has a real fifth entry to ignore.
    struct Case {
        const char* what;
        int32_t count;  // -1: not written
        const char* types[5];
        bool filled[4];
        int warnings;
    } cases[] = {
        {"no section", -1, {nullptr, nullptr, nullptr, nullptr, nullptr}, {false, false, false, false}, 0},
        {"letter case differs", 4, {"modbustcp", "TCP", "nv", "Unused", nullptr}, {false, true, false, false}, 0},
        {"two entries keep the others", 2, {"nv", "nv", "TCP", "TCP", nullptr}, {false, false, true, true}, 0},
        {"more than four", 9, {"TCP", "TCP", "TCP", "TCP", "TCP"}, {true, true, true, true}, 1},
    };
    // Without a count the entries are still looked at, and as they are missing every channel ends
    // empty. A count of 2 touches channels 0 and 1 only, so 2 and 3 keep the TCP couplings made
    // before the load. Unknown or differently cased names leave a channel empty without a warning.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keys of the previous case would otherwise still be read.
        Folder.Ini().EraseSection("SchnittstellenV2");
        if (c.count >= 0) Folder.Ini().WriteInteger("SchnittstellenV2", "IntfCount", c.count);
        for (int i = 0; i < 5; ++i)
            if (c.types[i]) Folder.Ini().WriteString("SchnittstellenV2", "IntfType" + std::to_string(i), c.types[i]);
        // What the channels held before the load (the clean-up empties them in a project load).
        for (int i = 0; i < 4; ++i) CreateChannel(i, "TCP");
        Messages.Texts.clear();
        LoadChannels();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(SchnittstellenList().GetIntf(i) != nullptr, c.filled[i]) << i;
        EXPECT_EQ(static_cast<int>(Messages.Texts.size()), c.warnings);
    }
}

TEST_F(Channels, ACouplingThatFailsToLoadStaysAndIsNamed) {
    // No IntfCount is written, yet both entries are loaded.
    Folder.Ini().WriteString("SchnittstellenV2", "IntfType0", "TCP");
    Folder.Ini().WriteString("SchnittstellenV2", "IntfType1", "ModbusTCP");
    FakeCoupling::ThrowOnLoad = true;
    LoadChannels();
    EXPECT_EQ(Messages.CountStarting("#110717_1252\r\nFehler beim Laden der SchnittstelleTCP#0"), 1);
    // Two messages show that the failure of channel 0 does not keep channel 1 from being loaded.
    EXPECT_EQ(Messages.CountStarting("#110717_1252"), 2);
    EXPECT_NE(Fake(0), nullptr);
    EXPECT_NE(Fake(1), nullptr);
}

TEST_F(Channels, APartnerThatDoesNotAnswerGivesOneErrorPerScan) {
    CreateChannel(0, "TCP");
    CreateChannel(2, "ModbusTCP");
    Fake(0)->Answers = false;
    // Messages are not cleared between scans, so the total equals the scan number when each scan
    // adds exactly one.
    for (int scan = 1; scan <= 3; ++scan) {
        SendAllChannels();
        ReceiveAllChannels();
        EXPECT_EQ(Messages.CountStarting("#081031_2045\r\nKeine Antwort von Schnittstelle_1"), scan);
    }
    // This shorter prefix covers the numbers of all four channels, 2045 for channel 0 up to 2048
    // for channel 3. A total of 3 therefore leaves no room for a message from channel 2.
    EXPECT_EQ(Messages.CountStarting("#081031_204"), 3);  // channel 2 answered every time
    Fake(2)->Answers = false;
    SendAllChannels();
    ReceiveAllChannels();
    // Channel 2 is number 2045 + 2 = 2047, while the name in the text counts from one:
    // Schnittstelle_3.
    EXPECT_EQ(Messages.CountStarting("#081031_2047\r\nKeine Antwort von Schnittstelle_3"), 1);
}

TEST_F(Channels, AFailingSendHaltsStopsAndSkipsTheLaterChannels) {
    CreateChannel(0, "TCP");
    CreateChannel(1, "TCP");
    CreateChannel(3, "TCP");
    Fake(1)->ThrowOnSend = true;
    EXPECT_THROW(SendAllChannels(), std::runtime_error);
    // The hooks run before the exception leaves SendAllChannels, and "Send 3" is missing because
    // the loop ends at the failure.
    EXPECT_EQ(Log, (std::vector<std::string>{"Send 0", "Send 1", "Halt", "Stop"}));
}

TEST_F(Channels, MaskStatusAndMacroData) {
    CreateChannel(1, "TCP");
    CreateChannel(3, "TCP");
    Fake(3)->SetAktiv(true);
    // Bit n stands for channel n: only channel 3 is active, and 1 << 3 is 0x08. Channel 1 exists
    // but is off, so it adds nothing.
    EXPECT_EQ(ActiveChannelsMask(), 0x08);
    TSetIoKonfigRec rec;
    rec.FDbSymbol = "DB151";
    ChannelSetDataFromMakro(1, rec);
    EXPECT_EQ(Log.back(), "Makro DB151 1");
    // An empty channel gives a message instead of a call; index 2 is shown to the user as Kanal 3.
    ChannelSetDataFromMakro(2, rec);
    EXPECT_EQ(Messages.CountStarting("Kanal 3 der Schnittstelle V2.0 ist nicht eingerichtet"), 1);
    DeactivateChannels();
    EXPECT_EQ(ActiveChannelsMask(), 0);
    EXPECT_FALSE(CreateChannel(0, "Memory"));  // type not registered
    EXPECT_FALSE(korvex::RegisterCouplingType("Modbus", [](int32_t) { return nullptr; }));
}

TEST_F(Channels, TheSimulationScanServesTheChannels) {
    TSimulation sim;
    korvex::ConnectChannelsToSimulation(sim);
    CreateChannel(1, "TCP");
    sim.DoEinSimuScan();  // the first cycle after a start only sends
    sim.DoEinSimuScan();
    // From the second cycle on, the scan receives first, which collects the answer to the send of
    // the cycle before, and then sends again.
    EXPECT_EQ(Log, (std::vector<std::string>{"Send 1", "Receive 1", "Send 1"}));
    Fake(1)->Answers = false;
    // Each of these two scans awaits the answer to the preceding send, hence two messages for
    // channel 1.
    sim.DoEinSimuScan();
    sim.DoEinSimuScan();
    EXPECT_EQ(Messages.CountStarting("#081031_2046\r\nKeine Antwort von Schnittstelle_2"), 2);
    Log.clear();
    // The hook is called directly, without a scan; the coupling gets the status as a number, 2 for
    // Run and 0 for Stop.
    sim.Hooks.StatusChanged(TSimulationStatus::Run);
    sim.Hooks.StatusChanged(TSimulationStatus::Stop);
    EXPECT_EQ(Log, (std::vector<std::string>{"Status2 1", "Status0 1"}));
}

TEST_F(Channels, DialogSwitchRemoveAndEdit) {
    CreateChannel(0, "TCP");
    EXPECT_TRUE(SwitchChannel(0, true));
    // Disconnected first, so that the next switch really has to connect and meets the exception.
    Fake(0)->Trennen();
    Fake(0)->ThrowOnConnect = true;
    EXPECT_FALSE(SwitchChannel(0, true));  // the exception stays in the dialog
    EXPECT_EQ(Messages.Count("no partner"), 1) << "and says why";
    EXPECT_FALSE(SwitchChannel(1, true));
    // Starts as true to prove that the function writes false for an empty channel.
    bool aktiv = true;
    EXPECT_EQ(ChannelStateText(1, aktiv), "Unused");
    EXPECT_FALSE(aktiv);
    EXPECT_EQ(ChannelStateText(0, aktiv), "TCP#0");

    // Another type: replaced only after Yes.
    Messages.Answer = korvex::mrNo;
    EXPECT_FALSE(EditChannel(0, "ModbusTCP"));
    EXPECT_EQ(Fake(0)->TypName(), "TCP");
    EXPECT_EQ(Messages.CountStarting("Vorhandene Schnittstelle vom Typ TCP wirklich verwerfen?"), 1);
    Messages.Answer = korvex::mrYes;
    EXPECT_TRUE(EditChannel(0, "ModbusTCP"));
    // Fetched anew through Fake(0), since the coupling has been replaced by another object.
    EXPECT_EQ(Fake(0)->TypName(), "ModbusTCP");
    // "---" keeps the coupling; an empty channel is created and loaded first.
    Log.clear();
    EXPECT_TRUE(EditChannel(0, ""));
    EXPECT_TRUE(EditChannel(1, "TCP"));
    // With neither a coupling nor a type there is nothing to edit, and nothing is logged.
    EXPECT_FALSE(EditChannel(2, ""));
    EXPECT_EQ(Log, (std::vector<std::string>{"Edit 0", "Load 1", "Edit 1"}));

    Messages.Answer = korvex::mrNo;
    // Removing asks as well; after No the coupling must still be there.
    EXPECT_FALSE(RemoveChannel(1));
    EXPECT_NE(Fake(1), nullptr);
    Messages.Answer = korvex::mrYes;
    EXPECT_TRUE(RemoveChannel(1));
    EXPECT_EQ(SchnittstellenList().GetIntf(1), nullptr);
}

}  // namespace
