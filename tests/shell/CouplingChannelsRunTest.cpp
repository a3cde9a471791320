// The coupling channels as a project has them: loaded from and stored into its
// "Projekt.ini", and run by the scan, which exchanges the images with a partner every cycle.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ShellFixture.h"
#include "core/platform/Process.h"
#include "couplings/CouplingsTestSupport.h"
#include "couplings/CdsCouplings.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/ExternSchnittstelleMemory.h"
#include "couplings/ExterneSpsS7.h"
#include "core/Settings.h"
#include "couplings/ExternSchnittstelleOmr.h"
#include "couplings/OmrGlobalVars.h"
#include "plc/operands/S7OperandReader.h"
#include "plant/SimGlobals.h"
#include "shell/SimCommands.h"
#include "signals/Channels.h"
#include "support/Wait.h"

namespace {

constexpr const char* ChannelIni =
    "[SchnittstellenV2]\r\nIntfCount=4\r\nIntfType0=Memory\r\nIntfType1=nv\r\nIntfType2=nv\r\nIntfType3=nv\r\n"
    "[Schnittstelle0]\r\nName=Presse\r\nSend_Bereich=8\r\nSend_DbNr=5\r\nSend_Groesse=2\r\n"
    "Receive_Bereich=8\r\nReceive_DbNr=6\r\nReceive_Groesse=2\r\n";

// The partner program of the memory coupling, as the partner protocol has it: it opens the
// segment when its name appears, holds a shared lock on byte 0 while it uses it, maps it only
// once its size and mark are right, and the last one to let go removes the name. For every
// new stamp it answers input + 1 in its output area, then echoes the stamp.
class IncrementingPartner {
public:
    explicit IncrementingPartner(std::string path) : FThread([this, path] { Run(path); }) {}
    ~IncrementingPartner() {
        FStop = true;
        FThread.join();
    }
    std::atomic<int> Answers{0};
    std::atomic<int> ShortOrUnmarked{0};  // opened before the segment was complete

private:
    static bool Lock(int fd, short type, bool wait) {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_len = 1;
        return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
    }
    // The segment, locked and checked; -1 once stopped.
    int OpenComplete(const std::string& path) {
        while (!FStop) {
            const int fd = ::open(path.c_str(), O_RDWR);
            if (fd < 0) {
                std::this_thread::yield();
                continue;
            }
            struct stat st {};
            char mark[4] = {};
            if (Lock(fd, F_RDLCK, true) && ::fstat(fd, &st) == 0 && st.st_size == 0x30000 &&
                ::pread(fd, mark, 4, 0) == 4 && std::memcmp(mark, "KVXM", 4) == 0)
                return fd;
            ++ShortOrUnmarked;
            ::close(fd);
        }
        return -1;
    }
    void Run(const std::string& path) {
        const int fd = OpenComplete(path);
        if (fd < 0) return;
        void* map = ::mmap(nullptr, 0x30000, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            Exchange(static_cast<std::atomic<uint8_t>*>(map));
            ::munmap(map, 0x30000);
        }
        if (Lock(fd, F_WRLCK, false)) ::unlink(path.c_str());
        ::close(fd);
    }
    void Exchange(std::atomic<uint8_t>* m) {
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
    EXPECT_EQ(partner.ShortOrUnmarked, 0) << "the name appeared before the segment was complete";
    EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
}

// Image sizes of a raw TCP channel that no answer can have are refused when the project
// loads, naming the key and its value; the values stay for the page, the channel does not
// connect with them.
TEST_F(CouplingChannels, RawTcpImageSizesOutsideTheirAreaAreRefusedAtLoad) {
    struct Case {
        const char* what;
        const char* keys;
        const char* text;  // empty: accepted
    } cases[] = {
        {"send size 0", "Send_Groesse=0\r\n", "\"Send_Groesse\" = 0 wird nicht angenommen: erlaubt sind 1 bis 65536"},
        {"receive size 0", "Receive_Groesse=0\r\n", "\"Receive_Groesse\" = 0 wird nicht angenommen"},
        {"beyond the outputs", "Receive_Start=2\r\nReceive_Groesse=65535\r\n",
         "\"Receive_Groesse\" = 65535 wird nicht angenommen: erlaubt sind 1 bis 65534 Bytes (Bereich A, Start 2)"},
        {"larger than any block", "Send_Bereich=8\r\nSend_DbNr=3\r\nSend_Groesse=65537\r\n",
         "\"Send_Groesse\" = 65537 wird nicht angenommen: erlaubt sind 1 bis 65536 Bytes (Bereich DB"},
        {"start beyond the area", "Send_Start=70000\r\n", "\"Send_Start\" = 70000 liegt nicht im Bereich 0 bis 65535"},
        {"the extremes", "Send_Groesse=1\r\nReceive_Groesse=65536\r\n", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string ini = std::string("[SchnittstellenV2]\r\nIntfCount=1\r\nIntfType0=TCP\r\n[Schnittstelle0]\r\n") +
                                "Name=Presse\r\nFremdeAdr=127.0.0.1\r\n" + c.keys;
        const auto dir = MakeProject("Tcp" + std::to_string(n++), ini);
        auto& core = MakeCore();
        Messages->Texts.clear();
        ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);
        if (*c.text == '\0') {
            EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
        } else {
            ASSERT_EQ(Messages->Texts.size(), 1u);
            EXPECT_EQ(Messages->Texts[0].rfind("Schnittstelle Presse [Schnittstelle0]: ", 0), 0u) << Messages->Texts[0];
            EXPECT_NE(Messages->Texts[0].find(c.text), std::string::npos) << Messages->Texts[0];
            EXPECT_FALSE(SwitchChannel(0, true));
            ASSERT_EQ(Messages->Texts.size(), 2u) << "connecting says it again";
            EXPECT_EQ(Messages->Texts[1], Messages->Texts[0]);
        }
        Core.reset();
    }
}

// A CoDeSys channel comes back with the project: its settings document, its maps and the
// channel's variable list, so that "I00.Start" names the variable again.
TEST_F(CouplingChannels, CoDeSysListsAndMapsComeBackWithTheProject) {
    const auto dir = MakeProject("Cds", "[SchnittstellenV2]\r\nIntfCount=1\r\nIntfType0=CoDeSys V3.5\r\n"
                                        "[Schnittstelle0]\r\nName=linie\r\n");
    korvex::test::TempFolder::WriteTo(dir / "gvl.xml",
        R"(<project><addData><data name="http://www.3s-software.com/plcopenxml/globalvars"><globalVars name="GVL">)"
        R"(<variable name="Start" address="%IX0.2"><type><BOOL/></type></variable>)"
        R"(<variable name="Lamp" address="%QX0.1"><type><BOOL/></type></variable></globalVars></data></addData></project>)");
    {
        // What the page's import leaves in the project folder.
        korvex::cds::CdsGlobalVarList(0).SetFolder(dir);
        korvex::cds::TExternSchnittstelleCds3 c(0);
        c.EdName = "linie";
        c.ImportExportGlobVarsXml((dir / "gvl.xml").string());
        c.StoreDocument(dir);
        korvex::cds::CdsGlobalVarList(0).ClearGlobalVarList(false);
        korvex::cds::CdsGlobalVarList(0).SetFolder({});
    }
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);
    auto* c = dynamic_cast<korvex::cds::TExternSchnittstelleCds3*>(SchnittstellenList().GetIntf(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->InputMapping.Areas(), (std::vector<korvex::cds::TCdsMappingArea>{{0, 0, 4}}));
    EXPECT_EQ(c->OutputMapping.Areas(), (std::vector<korvex::cds::TCdsMappingArea>{{0, 4, 4}}));
    ASSERT_EQ(korvex::cds::CdsGlobalVarList(0).Count(), 1u);
    TAdrs a;
    int32_t rc = 0;
    RCorrName corr;
    TParaTyp typ;
    TSyms syms;
    ParseOperandAdrs("I00.Start", nullptr, a, rc, nullptr, corr, typ, syms);
    EXPECT_EQ(a.Opt, PiXOpt);
    EXPECT_EQ(a.BitNr, 2);
    // Its settings window makes the symbol tool button open the CoDeSys global variables.
    c->Edit();
    EXPECT_EQ(core.Options().SymIconMeaning, 2);
    core.Projekt().Save();
    EXPECT_TRUE(std::filesystem::exists(dir / "linie.xml"));
    EXPECT_TRUE(std::filesystem::exists(dir / "I00_GVL.cgv"));
    const std::string ini = korvex::test::TempFolder::ReadFrom(dir / "Projekt.ini");
    EXPECT_NE(ini.find("CoDeSys V3.5"), std::string::npos) << ini;
    Core.reset();
    korvex::cds::CdsGlobalVarList(0).ClearGlobalVarList(false);
}

// An Omron channel's variable list comes back with the project, so that the program's
// operand "I01.Start" names the variable's CIO bit on channel 1; its settings window chooses
// the Omron variables for the symbol tool button.
TEST_F(CouplingChannels, OmronListsComeBackWithTheProjectAndNameTheirVariables) {
    const auto dir = MakeProject("Omr", "[SchnittstellenV2]\r\nIntfCount=2\r\nIntfType0=nv\r\nIntfType1=Omron NJ\r\n"
                                        "[Schnittstelle1]\r\nName=nj\r\n");
    {
        // What the page's import leaves in the project folder.
        korvex::couplings::TOmrGlobalVarList l(1);
        std::vector<std::string> errors;
        l.ImportGlobalVars({{"", "Name", "Data Type", "Initial Value", "AT"},
                            {"1", "Start", "BOOL", "", "%CIO10.02"},
                            {"2", "Speed", "INT", "", "%D100"}},
                           dir, errors);
        l.StoreGlobalVarList(dir);
    }
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);
    ASSERT_EQ(korvex::couplings::OmrGlobalVarList(1).Names(), (std::vector<std::string>{"CIO", "DM"}));
    TAdrs a;
    int32_t rc = 0;
    RCorrName corr;
    TParaTyp typ;
    TSyms syms;
    ParseOperandAdrs("I01.Start", nullptr, a, rc, nullptr, corr, typ, syms);
    EXPECT_EQ(a.Opt, OmXOpt);
    EXPECT_EQ(a.DBNr, 0x0001);
    EXPECT_EQ(a.ByteNr, 21);
    EXPECT_EQ(a.BitNr, 2);
    EXPECT_EQ(syms.FSym, "I01.Start");
    ParseOperandAdrs("I01.Speed", nullptr, a, rc, nullptr, corr, typ, syms);
    EXPECT_EQ(a.Opt, OmWOpt);
    EXPECT_EQ(a.DBNr, 0x0501);
    // Its settings window makes the symbol tool button open the Omron global variables.
    ASSERT_EQ(core.Options().SymIconMeaning, 0);
    SchnittstellenList().GetIntf(1)->Edit();
    EXPECT_EQ(core.Options().SymIconMeaning, 3);
    // An import on the page: the read table under the export's titles, the list stored with
    // the project, the mapping tables emptied.
    auto* omr = dynamic_cast<TExternSchnittstelleOmr*>(SchnittstellenList().GetIntf(1));
    ASSERT_NE(omr, nullptr);
    omr->InputMapping.AddPiece(0, 4);
    ASSERT_TRUE(omr->ImportVarGrid({{}, {"", "Name", "Data Type", "Initial Value", "AT"}, {"", "Level", "INT", "", "%W7"}}));
    ASSERT_EQ(omr->ImportedTable.size(), 3u);
    EXPECT_EQ(omr->ImportedTable[0][4], "AT");
    EXPECT_EQ(omr->ImportedTable[2], (std::vector<std::string>{"", "Level", "INT", "", "%W7", "", "", ""}));
    EXPECT_EQ(omr->InputMapping.Count(), 0u);
    EXPECT_EQ(korvex::couplings::OmrGlobalVarList(1).Names(), (std::vector<std::string>{"Work"}));
    EXPECT_EQ(korvex::test::TempFolder::ReadFrom(dir / "I01_OmrGlobalVarList.ini"), "Work\r\n");
    Core.reset();
    korvex::couplings::OmrGlobalVarList(1).ClearGlobalVarList();
}

// The IBH soft PLC's settings are read with the project's local settings and written with
// them (per user, section "IBH_SoftSPS").
TEST_F(CouplingChannels, TheIbhSettingsGoWithTheProjectsLocalSettings) {
    const auto dir = MakeProject("Ibh", "");
    GetRegIniFile().WriteString("IBH_SoftSPS", "Host", "10.1.2.3");
    GetRegIniFile().WriteBool("IBH_SoftSPS", "InternOff", true);
    auto& core = MakeCore();
    ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);
    auto& ibh = korvex::couplings::IbhCoupling();
    EXPECT_EQ(ibh.Ibh.Host, "10.1.2.3");
    EXPECT_TRUE(ibh.Ibh.InternOff);
    ibh.Ibh.Path = "/opt/softsps";
    core.Projekt().Save();
    EXPECT_EQ(GetRegIniFile().ReadString("IBH_SoftSPS", "Path", ""), "/opt/softsps");
    Core.reset();
    ibh.Ibh = {};
}

}  // namespace
