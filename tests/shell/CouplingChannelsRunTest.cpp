// The coupling channels as a project has them: loaded from and stored into its
// "Projekt.ini", and run by the scan, which exchanges the images with a partner every cycle.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ShellFixture.h"
#include "core/platform/Process.h"
#include "couplings/CouplingsTestSupport.h"
#include "couplings/ExternSchnittstelleMemory.h"
#include "plant/SimGlobals.h"
#include "shell/SimCommands.h"
#include "signals/Channels.h"
#include "support/Wait.h"

namespace {

constexpr const char* ChannelIni =
    "[SchnittstellenV2]\r\nIntfCount=4\r\nIntfType0=Memory\r\nIntfType1=nv\r\nIntfType2=nv\r\nIntfType3=nv\r\n"
    "[Schnittstelle0]\r\nName=Presse\r\nSend_Bereich=8\r\nSend_DbNr=5\r\nSend_Groesse=2\r\n"
    "Receive_Bereich=8\r\nReceive_DbNr=6\r\nReceive_Groesse=2\r\n";

// The partner program of the memory coupling: for every new stamp it answers input + 1 in
// its output area, then echoes the stamp.
class IncrementingPartner {
public:
    explicit IncrementingPartner(std::string path) : FThread([this, path] { Run(path); }) {}
    ~IncrementingPartner() {
        FStop = true;
        FThread.join();
    }
    std::atomic<int> Answers{0};

private:
    void Run(const std::string& path) {
        int fd = -1;
        while (!FStop && (fd = ::open(path.c_str(), O_RDWR)) < 0) std::this_thread::yield();
        if (fd < 0) return;
        void* map = ::mmap(nullptr, 0x30000, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED) return;
        auto* m = static_cast<std::atomic<uint8_t>*>(map);
        auto stamp = [&](size_t at) {
            uint64_t v = 0;
            for (size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(m[at + i].load()) << (8 * i);
            return v;
        };
        while (!FStop) {
            const uint64_t s = stamp(4);
            if (s == stamp(12)) {
                std::this_thread::yield();
                continue;
            }
            const int v = m[0x10000].load() | m[0x10001].load() << 8;
            m[0x20000] = static_cast<uint8_t>(v + 1);
            m[0x20001] = static_cast<uint8_t>((v + 1) >> 8);
            for (size_t i = 0; i < 8; ++i) m[12 + i] = static_cast<uint8_t>(s >> (8 * i));
            ++Answers;
        }
        ::munmap(map, 0x30000);
    }
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

class CouplingChannels : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        korvex::couplings::MemoryIntfName() =
            "KORVEX_MEMOROY_INTF_run" + std::to_string(korvex::platform::CurrentProcessId());
    }
    void TearDown() override {
        ShellFixture::TearDown();
        korvex::couplings::MemoryIntfName() = "KORVEX_MEMOROY_INTF";
    }
};

TEST_F(CouplingChannels, LoadWithTheProjectAreStoredWithItAndGoWithIt) {
    const auto dir = MakeProject("Kanal", ChannelIni);
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);
    TExternSchnittstelle_Raw* c = SchnittstellenList().GetIntf(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->TypName(), "Memory");
    EXPECT_EQ(c->EdName, "Presse");
    EXPECT_EQ(c->Receive_DbNr_Raw, 6);
    EXPECT_EQ(SchnittstellenList().GetIntf(1), nullptr);
    c->EdName = "Stanze";
    core.Projekt().Save();
    const std::string ini = korvex::test::TempFolder::ReadFrom(dir / "Projekt.ini");
    EXPECT_NE(ini.find("Name=Stanze"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Typ=Memory"), std::string::npos) << ini;
    Core.reset();
    EXPECT_EQ(SchnittstellenList().GetIntf(0), nullptr) << "the couplings go with the project";
}

TEST_F(CouplingChannels, TheScanExchangesTheImagesWithThePartnerEveryCycle) {
    const auto dir = MakeProject("Lauf", ChannelIni);
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);
    TS7DB* out = korvex::test::MakeDataBlock(5, {{"v", "INT"}});
    TS7DB* in = korvex::test::MakeDataBlock(6, {{"v", "INT"}});
    out->SetByteAtPos(0, 0x01);
    out->SetByteAtPos(1, 0x29);  // 297
    IncrementingPartner partner("/dev/shm/" + korvex::couplings::MemoryIntfName());
    ASSERT_TRUE(SwitchChannel(0, true));
    core.Commands().AStartExecute();
    ASSERT_TRUE(korvex::test::WaitFor([&] {
        Pump();
        return partner.Answers >= 20;
    }));
    core.Commands().AStopExecute();
    EXPECT_EQ(in->GetByteAtPos(0), 0x01);
    EXPECT_EQ(in->GetByteAtPos(1), 0x2A) << "the partner's answer, 298, in the receive block";
    EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
}

}  // namespace
