// Two real instances of the program joined through a real Quillon: each opens a project
// whose teleport door connects when the plant loads, a sender "Line1" in one and a receiver
// "LINE1" in the other. The test drives both over their automation objects on a bus of its
// own: an output bit set in one plant arrives as an input bit in the other, both ways, and
// follows when it is cleared again.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "QuillonProcess.h"
#include "SessionBus.h"
#include "ShellFixture.h"
#include "core/platform/Process.h"
#include "elements/material/ElTelePort.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/ui/DBusAutomationClient.h"
#include "support/ScopedEnv.h"
#include "support/Signals.h"
#include "support/Wait.h"

#ifdef KORVEX_QUILLON

namespace fs = std::filesystem;

namespace {

using korvex::shell::ui::TDBusAutomationClient;

TIntfInfo* Sig(const TModul& m, int32_t i) { return dynamic_cast<TIntfInfo*>(m.GetIntfInfo(i)); }

struct TDoorSetup {
    const char* Project;
    TTelePortRicht Kind;
    const char* ConnectionName;
    const char* Sent;      // the output bit of signal 0, sent to the partner
    const char* Received;  // the input bit of signal 5, written by the partner
};

class TelePortInstances : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_FALSE(Bus.Address.empty()) << "dbus-daemon gave no address";
        ASSERT_NE(Server.Port, 0) << "Quillon did not start";
        BusAddress.emplace("DBUS_SESSION_BUS_ADDRESS", Bus.Address.c_str());
        MakeCore();
    }
    void TearDown() override {
        for (auto& c : Clients) {
            const uint32_t pid = c->ProcessId();
            try {
                c->CpuSetState(1);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "instance " << pid << " did not stop: " << e.what();
            }
            c.reset();
            // The instance ends with its client; one that does not is ended here.
            if (!korvex::test::WaitFor([pid] { return !korvex::platform::ProcessExists(pid); }, std::chrono::seconds(20))) {
                ADD_FAILURE() << "instance " << pid << " did not end with its client";
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
        BusAddress.reset();
        ShellFixture::TearDown();
    }

    // A project with one teleport door that connects when the plant is loaded.
    fs::path DoorProject(const TDoorSetup& s) {
        const fs::path dir = MakeProject(s.Project);
        korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
        EXPECT_NE(edit, nullptr);
        edit->NewAnlageEdit();
        auto* door = dynamic_cast<TElTelePort*>(korvex::CreateElementByName("TElTelePort"));
        EXPECT_NE(door, nullptr);
        {
            TUnDoBlockScope quiet;
            door->SetEdiElName(std::string("Tür ") + s.Project);
        }
        door->FTelePortRicht = s.Kind;
        door->FConnectionName = s.ConnectionName;
        door->FAutoConnect = true;
        korvex::test::Bind(Sig(*door, 0), s.Sent);
        korvex::test::Bind(Sig(*door, 5), s.Received);
        EXPECT_TRUE(edit->WriteAnlageFile((dir / "Anlage.SAN").string()));
        return dir;
    }

    // A new instance with settings of its own that name Quillon's port, on that project.
    TDBusAutomationClient& Instance(const fs::path& project) {
        auto& config = Configs.emplace_back(std::make_unique<korvex::test::TempFolder>("korvex-teleport-instance-"));
        fs::create_directories(config->Path() / "Vendrake");
        config->Write("Vendrake/Korvex.ini", "[Couplings]\nTeleportPort=" + std::to_string(Server.Port) + "\n");
        ::setenv("KORVEX_CONFIG_HOME", config->Path().c_str(), 1);
        auto& c = *Clients.emplace_back(std::make_unique<TDBusAutomationClient>(KORVEX_PROGRAM, std::string()));
        EXPECT_EQ(c.OpenProject(project.string(), static_cast<int32_t>(Clients.size()), ""), 0);
        return c;
    }

    // Byte n of the instance's inputs (DB -1) or outputs (DB -2).
    static uint8_t Byte(TDBusAutomationClient& c, int32_t area, int32_t n) {
        std::vector<uint8_t> data;
        EXPECT_EQ(c.DB_Read(area, n, 1, data, std::chrono::seconds(5)), 0);
        return data.size() == 1 ? data[0] : 0xEE;
    }
    static void SetOutputByte(TDBusAutomationClient& c, int32_t n, uint8_t value) {
        EXPECT_EQ(c.DB_Write(-2, n, 1, {value}, std::chrono::seconds(5)), 0);
    }
    static bool InputBitBecomes(TDBusAutomationClient& c, int32_t n, bool on) {
        return korvex::test::WaitFor(
            [&] {
                if (((Byte(c, -1, n) & 1) != 0) == on) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return false;
            },
            // Generous: under a full machine the two doors may pair late; a pass returns at once.
            std::chrono::seconds(60));
    }

    shell_test::SessionBus Bus;
    quillon_test::Quillon Server;
    std::vector<std::unique_ptr<korvex::test::TempFolder>> Configs;
    std::vector<std::unique_ptr<TDBusAutomationClient>> Clients;
    // Each instance is started with settings of its own; the test's come back at its end.
    korvex::test::ScopedEnv ConfigHome{"KORVEX_CONFIG_HOME", std::getenv("KORVEX_CONFIG_HOME")};
    std::optional<korvex::test::ScopedEnv> BusAddress;
};

TEST_F(TelePortInstances, ASignalSetInOneInstanceArrivesInTheOtherBothWays) {
    const fs::path a = DoorProject({"A", tpaSender, "Line1", "A 0.0", "E 3.0"});
    const fs::path b = DoorProject({"B", tpaReceiver, "LINE1", "A 2.0", "E 1.0"});
    TDBusAutomationClient& sender = Instance(a);
    TDBusAutomationClient& receiver = Instance(b);
    EXPECT_EQ(sender.CpuSetState(0), 0);
    EXPECT_EQ(receiver.CpuSetState(0), 0);

    SetOutputByte(sender, 0, 0x01);
    EXPECT_TRUE(InputBitBecomes(receiver, 1, true)) << "A 0.0 of the sender did not reach E 1.0 of the receiver";
    SetOutputByte(receiver, 2, 0x01);
    EXPECT_TRUE(InputBitBecomes(sender, 3, true)) << "A 2.0 of the receiver did not reach E 3.0 of the sender";

    // Cleared again, the bits follow: each scan carries the values of that scan.
    SetOutputByte(sender, 0, 0x00);
    EXPECT_TRUE(InputBitBecomes(receiver, 1, false));
    SetOutputByte(receiver, 2, 0x00);
    EXPECT_TRUE(InputBitBecomes(sender, 3, false));
}

}  // namespace

#endif
