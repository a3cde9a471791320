// The external-CPU element against a real second Korvex: the element starts the program
// on a bus of the test's own (dbus-daemon), the second instance opens its project, and the
// scan's reads and writes go through its automation objects from a thread of their own, as
// the simulation thread makes them.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "SessionBus.h"
#include "ShellFixture.h"
#include "core/Meldungen.h"
#include "core/platform/Process.h"
#include "couplings/AutomationClient.h"
#include "elements/material/ElSps.h"
#include "plant/ModulFactory.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/BlockNames.h"
#include "shell/ui/DBusAutomationClient.h"
#include "signals/Schnittstelle.h"
#include "support/Wait.h"

namespace fs = std::filesystem;

namespace {

using korvex::shell::ui::TDBusAutomationClient;

// Words make the sizes: n INT lines are 2n bytes.
void WriteDb(const fs::path& folder, uint16_t nr, int words) {
    korvex::test::CurrentFolderScope in(folder);
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr));
    for (int i = 0; i < words; ++i) db->DekloB()->AddNewLine("w" + std::to_string(i), StatDekla, "INT");
    db->DekloB()->UpdateMainDekla();
    ASSERT_TRUE(db->SaveToFileAs((folder / BauFileNameStr(DB_Opt, nr)).string()));
    korvex::test::ResetBlockState();
    korvex::test::ResetCpuState();
}

void WriteUdt(const fs::path& folder, const char* name, int words) {
    TUdt udt(name);
    for (int i = 0; i < words; ++i) udt.DekloB()->AddNewLine("w" + std::to_string(i), StatDekla, "INT");
    udt.DekloB()->UpdateMainDekla();
    ASSERT_TRUE(udt.SaveToFileAs((folder / (std::string(name) + ".udt")).string()));
}

// A pair of communication DBs in use.
void Pair(TMpiFace& face, int32_t here, int32_t there) {
    face.FZqDbNr = here;
    face.FSpsDbNr = there;
    face.FUseFace = true;
}

class ExternCpu : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_FALSE(Bus.Address.empty()) << "dbus-daemon gave no address";
        // The second instance finds the bus and keeps its settings in folders of the test.
        if (const char* home = std::getenv("KORVEX_CONFIG_HOME")) OldConfigHome = home;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", Bus.Address.c_str(), 1);
        ::setenv("KORVEX_CONFIG_HOME", ChildConfig.Path().c_str(), 1);
        Remote = MakeProject("Remote");
        WriteDb(Remote, 12, 6);  // 12 bytes: the in-face's partner of another size
        WriteDb(Remote, 11, 5);  // 10 bytes: the out-face's partner
        Local = MakeProject("Local");
        WriteDb(Local, 10, 5);  // the communication DB here, 10 bytes
        WriteDb(Local, 5, 2);   // DB Q, 4 bytes like the input UDT
        WriteUdt(Local, "UIn", 2);
        WriteUdt(Local, "UOut", 5);
        ASSERT_TRUE(MakeCore().FirstActivate({Local.string()}).Loaded) << Boxes();
        korvex::couplings::SetAutomationClientMaker([this]() -> std::unique_ptr<korvex::couplings::IAutomationClient> {
            auto c = std::make_unique<TDBusAutomationClient>(KORVEX_PROGRAM, std::string());
            Client = c.get();
            return c;
        });
    }
    void TearDown() override {
        korvex::couplings::SetAutomationClientMaker({});
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (OldConfigHome)
            ::setenv("KORVEX_CONFIG_HOME", OldConfigHome->c_str(), 1);
        else
            ::unsetenv("KORVEX_CONFIG_HOME");
        ShellFixture::TearDown();
    }
    std::string Boxes() const {
        std::string all;
        for (const auto& t : Messages->Texts) all += t + " | ";
        for (const auto& m : korvex::MeldungenSnapshot()) all += m.Text + " | ";
        return all;
    }
    static bool Listed(const std::string& text) {
        for (const auto& m : korvex::MeldungenSnapshot())
            if (m.Text.find(text) != std::string::npos) return true;
        return false;
    }
    // Bytes 0 .. n - 1 of a memory of the second instance.
    std::vector<uint8_t> RemoteBytes(int32_t dbno, int32_t n) {
        std::vector<uint8_t> data;
        EXPECT_EQ(Client->DB_Read(dbno, 0, n, data), 0) << dbno;
        return data;
    }
    void SetRemote(int32_t dbno, const std::vector<int32_t>& bytes) {
        EXPECT_EQ(Client->DB_Write(dbno, 0, static_cast<int32_t>(bytes.size()), bytes), 0) << dbno;
    }
    static uint8_t* OwnDb(uint16_t nr) {
        int32_t err = 0;
        uint8_t* top = DbMemory()->GiveDbStart(nr, err);
        if (top == nullptr) {
            DbMemory()->GiveDBlock(nr);
            top = DbMemory()->GiveDbStart(nr, err);
        }
        return top;
    }

    shell_test::SessionBus Bus;
    korvex::test::TempFolder ChildConfig{"korvex-extern-cpu-"};
    fs::path Remote, Local;
    TDBusAutomationClient* Client = nullptr;
    std::optional<std::string> OldConfigHome;
};

TEST_F(ExternCpu, ASecondInstanceExchangesImagesAndBlocksEveryScanAndEndsWithTheElement) {
    auto* sps = korvex::CreateElement<TElSps>();
    sps->FElSpsProjektName = Remote.string();
    ASSERT_TRUE(sps->ConnectServer()) << Boxes();
    ASSERT_TRUE(sps->IsConnected());
    ASSERT_NE(Client, nullptr);
    const uint32_t pid = Client->ProcessId();
    EXPECT_TRUE(korvex::platform::ProcessExists(pid));

    // Sizes at start: the in-face's 10 against 12 bytes is switched off, the out-face's
    // 10 against 10 stays.
    Pair(sps->InFace(), 10, 12);
    Pair(sps->OutFace(), 10, 11);
    sps->LocalDb(0).SetEditUdtName("UIn");
    sps->LocalDb(0).FUseLocalDb = true;
    sps->LocalDb(1).SetEditUdtName("UOut");
    sps->LocalDb(1).FUseLocalDb = true;
    sps->FDbQNr = 5;
    sps->FUseDbQ = true;
    sps->CheckDbSizes();
    sps->CheckDbQ();
    EXPECT_TRUE(Listed("Falsche Größe : lokaler DB 10 (10) und externer DB 12 (12)")) << Boxes();
    EXPECT_FALSE(sps->InFace().FUseFace);
    EXPECT_TRUE(sps->OutFace().FUseFace);
    EXPECT_TRUE(sps->FUseDbQ) << Boxes();

    // The partner's data: DB 12 marked (nothing may reach it), DB 11 and the outputs to be
    // read; the input image 0x10 with the preset 0x01 of DB Q.
    SetRemote(12, std::vector<int32_t>(12, 0xAA));
    SetRemote(11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    SetRemote(-2, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A});
    sps->LocalDb(0).SetByte(0, 0x10);
    sps->LocalDb(0).SetByte(3, 0x80);
    uint8_t* q = OwnDb(5);
    ASSERT_NE(q, nullptr);
    *q = 0x01;

    // One scan's two phases on a thread of their own.
    std::thread scan([sps] {
        sps->Tic2();
        sps->Tic8b();
    });
    scan.join();

    EXPECT_EQ(RemoteBytes(-1, 4), (std::vector<uint8_t>{0x11, 0, 0, 0x80}));
    EXPECT_EQ(RemoteBytes(12, 12), std::vector<uint8_t>(12, 0xAA)) << "a switched-off pair sends nothing";
    uint8_t* db10 = OwnDb(10);
    ASSERT_NE(db10, nullptr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(*(db10 - i), i + 1) << "DB 10 byte " << i;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(sps->LocalDb(1).Byte(i), 0x21 + i) << "output image byte " << i;
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();

    // Without the preset the image goes as it is.
    sps->FUseDbQ = false;
    std::thread again([sps] { sps->Tic8b(); });
    again.join();
    EXPECT_EQ(RemoteBytes(-1, 1), std::vector<uint8_t>{0x10});

    // The element goes: its connection leaves the bus and the second instance ends.
    Client = nullptr;
    sps->DisconnectServer();
    EXPECT_FALSE(sps->IsConnected());
    EXPECT_TRUE(korvex::test::WaitFor([pid] { return !korvex::platform::ProcessExists(pid); },
                                      std::chrono::seconds(20)))
        << "the second instance did not end";
}

// A partner that answers slowly: a python3-dbus server in its place, whose reads take 1.5 s
// each. The scan phase's transfers share 2 s: the second read runs out of them and the phase
// ends with the message, instead of waiting 4.5 s for three answers.
TEST_F(ExternCpu, AScanPhaseEndsWhenItsTwoSecondsAreUsedUp) {
    korvex::test::TempFolder peer{"korvex-slow-cpu-"};
    peer.Write("slow.py",
               "import sys, time, dbus, dbus.service, dbus.mainloop.glib\n"
               "from gi.repository import GLib\n"
               "dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)\n"
               "bus = dbus.SessionBus()\n"
               "class Mpi(dbus.service.Object):\n"
               "    @dbus.service.method('Korvex.IKorvexMpiServer', in_signature='sis', out_signature='i')\n"
               "    def OpenProject(self, p, a, i):\n"
               "        return 0\n"
               "    @dbus.service.method('Korvex.IKorvexMpiServer', in_signature='iii', out_signature='iayi')\n"
               "    def DB_Read(self, d, w, n):\n"
               "        time.sleep(1.5)\n"
               "        return (n, dbus.ByteArray(b'\\0' * n), 0)\n"
               "Mpi(bus, '/KorvexMpiServer')\n"
               "name = dbus.service.BusName(sys.argv[1], bus)\n"
               "GLib.MainLoop().run()\n");
    // Started as the program would be: "--automation <name> -i".
    peer.Write("slow.sh", "#!/bin/sh\nexec /usr/bin/python3 \"$(dirname \"$0\")/slow.py\" \"$2\"\n");
    fs::permissions(peer / "slow.sh", fs::perms::owner_exec, fs::perm_options::add);
    uint32_t pid = 0;
    korvex::couplings::SetAutomationClientMaker([&]() -> std::unique_ptr<korvex::couplings::IAutomationClient> {
        auto c = std::make_unique<TDBusAutomationClient>(peer / "slow.sh", std::string());
        pid = c->ProcessId();
        return c;
    });
    auto* sps = korvex::CreateElement<TElSps>();
    sps->FElSpsProjektName = Remote.string();
    ASSERT_TRUE(sps->ConnectServer()) << Boxes();
    sps->LocalDb(1).SetEditUdtName("UOut");
    sps->LocalDb(1).FUseLocalDb = true;
    for (int32_t entry : {2, 3}) {
        sps->LocalDb(entry).FExternDbNr = 6 + entry;
        sps->LocalDb(entry).SetEditUdtName("UIn");
        sps->LocalDb(entry).FUseLocalDb = true;
    }
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    std::thread scan([&] {
        try {
            sps->Tic2();
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    scan.join();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(error.empty()) << "three slow answers were waited for";
    EXPECT_LT(took, std::chrono::seconds(4));
    sps->DisconnectServer();
    if (pid != 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
}

// Not connected, the scan's phases and the commands do nothing (and ask nobody).
TEST_F(ExternCpu, UnconnectedTheScanAndTheCommandsDoNothing) {
    auto* sps = korvex::CreateElement<TElSps>();
    Pair(sps->OutFace(), 10, 11);
    uint8_t* db10 = OwnDb(10);
    ASSERT_NE(db10, nullptr);
    *db10 = 0x5A;
    sps->Tic2();
    sps->Tic8b();
    sps->CpuSetState(0);
    sps->CpuBringToFront();
    sps->ReloadCodeBlocks();
    EXPECT_EQ(*db10, 0x5A);
    EXPECT_EQ(Client, nullptr) << "no instance was started";
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

}  // namespace
