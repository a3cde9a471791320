// The project's save under faults: a part that cannot be written keeps the project modified
// (the close question asks) and a second save writes everything; a save killed at any moment
// leaves a project that loads, without temporary files and within its backup bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ShellFixture.h"
#include "core/MsgDlgTypes.h"
#include "plant/AnlageGlob.h"
#include "plant/PlantLists.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7Netz.h"
#include "plc/types/BlockNames.h"
#include "support/DiskFull.h"
#include "symbols/SymList.h"

namespace fs = std::filesystem;

namespace {

using shell_test::ShellFixture;

class ProjectSave : public ShellFixture {
protected:
    fs::path CopySample(const std::string& name) {
        const fs::path dir = Projects() / name;
        fs::copy(fs::path(KORVEX_SAMPLES_DIR) / "Conveyor", dir);
        return dir;
    }
    static std::string Read(const fs::path& file) { return korvex::test::TempFolder::ReadFrom(file); }
    static TS7Bau* Ob1() { return dynamic_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(OB_Opt, 1)); }
    static int BackupCount(const fs::path& dir) {
        return static_cast<int>(std::count_if(fs::directory_iterator(dir), fs::directory_iterator(), [](const auto& e) {
            const std::string n = e.path().filename().string();
            return n.rfind("ANL_", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".bak";
        }));
    }
    static std::vector<std::string> DotFiles(const fs::path& dir) {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().front() == '.') found.push_back(e.path().filename().string());
        return found;
    }
};

TEST_F(ProjectSave, APartThatCannotBeWrittenKeepsTheProjectModifiedUntilASecondSaveWritesEverything) {
    // Files of this size do not fit on the full disk; the plant, the symbol table and the
    // sample's other blocks do.
    constexpr rlim_t kDiskRoom = 16 * 1024;
    struct Case {
        const char* name;
        const char* failing;  // the file the message names
        bool symbolsSaved;    // the symbol table saves before the PLC program
        std::function<void(const fs::path&)> make, free;
        bool diskFull;
    } cases[] = {
        {"write-protected", "Symliste.ASC", false,
         [](const fs::path& d) { fs::permissions(d / "Symliste.ASC", fs::perms::owner_read | fs::perms::group_read); },
         [](const fs::path& d) { fs::permissions(d / "Symliste.ASC", fs::perms::owner_write, fs::perm_options::add); },
         false},
        {"disk-full", "OB1.S7", true, [](const fs::path&) {}, [](const fs::path&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = CopySample(c.name);
        auto& core = MakeCore();
        ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
        ASSERT_FALSE(core.Projekt().Modified()) << "a project that was just opened has nothing to save";
        const std::string ob1Before = Read(dir / "OB1.S7");

        // A plant, a symbol and an OB 1 changed in memory: OB 1 grows beyond the disk's room.
        korvex::shell::AnlageEdit()->NewElemClass({0, 0, 0}, 0, nullptr, "TElStatik", nullptr, 0, 0);
        GlobalSymList().AddSymbol("Reserve", "M 10.0", "neu", false);
        TS7Bau* ob1 = Ob1();
        ASSERT_NE(ob1, nullptr);
        while (ob1->FileBytes().size() <= kDiskRoom) {
            TS7Netz* n = ob1->AddNewNetz();
            n->Uberschrift = "Reserve";
            n->NetzKommentar.assign(8, std::string(100, 'k'));
            n->NetzModified = true;
        }
        const int networks = ob1->Count();
        ASSERT_TRUE(core.Projekt().Modified());

        c.make(dir);
        Messages->Texts.clear();
        {
            std::optional<korvex::test::DiskFullScope> full;
            if (c.diskFull) full.emplace(kDiskRoom);
            core.AllesSpeichern();
        }
        ASSERT_EQ(Messages->Texts.size(), 1u) << "one message for the part that failed";
        EXPECT_NE(Messages->Texts[0].find(c.failing), std::string::npos) << Messages->Texts[0];
        EXPECT_TRUE(core.Projekt().Modified());
        // What saved before the failed part stays saved; nothing after it was written.
        EXPECT_NE(Read(dir / "Anlage.SAN").find("TElStatik"), std::string::npos);
        EXPECT_EQ(Read(dir / "Symliste.ASC").find("Reserve") != std::string::npos, c.symbolsSaved);
        EXPECT_EQ(Read(dir / "OB1.S7"), ob1Before);
        EXPECT_TRUE(DotFiles(dir).empty()) << "no temporary file of the failed write";

        // The close question asks; Cancel keeps the program open.
        Messages->Texts.clear();
        Messages->Answer = korvex::mrCancel;
        EXPECT_FALSE(core.CloseQuery());
        EXPECT_EQ(Messages->Count("speichern?"), 1);

        // Room again: the second save writes everything and the question is gone.
        c.free(dir);
        Messages->Texts.clear();
        core.AllesSpeichern();
        EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
        EXPECT_FALSE(core.Projekt().Modified());
        EXPECT_NE(Read(dir / "Symliste.ASC").find("Reserve"), std::string::npos);
        EXPECT_GT(fs::file_size(dir / "OB1.S7"), kDiskRoom);
        EXPECT_TRUE(core.CloseQuery());
        EXPECT_TRUE(Messages->Texts.empty());

        ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
        ASSERT_NE(Ob1(), nullptr);
        EXPECT_EQ(Ob1()->Count(), networks);
        Messages->Answer = korvex::mrOk;
        Core.reset();
    }
}

TEST_F(ProjectSave, AnOb1OrDbChangedInMemoryMarksTheProjectModified) {
    const fs::path dir = CopySample("Speicher");
    auto& core = MakeCore();
    ASSERT_TRUE(core.ProjektOeffnen(dir.string()));
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a network of OB 1", [] { Ob1()->AddNewNetz()->NetzModified = true; }},
        {"the declaration of DB 1", [] { DbList().GiveDBlock(1)->DekloB()->FModified = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(core.Projekt().Modified());
        c.change();
        EXPECT_TRUE(core.Projekt().Modified());
        Messages->Texts.clear();
        EXPECT_TRUE(core.CloseQuery());  // unanswered: No
        EXPECT_EQ(Messages->Count("speichern?"), 1) << "one question, the project's";
        core.AllesSpeichern();
        EXPECT_FALSE(core.Projekt().Modified());
    }
}

// The child saves the project again and again, each time with other bytes in the plant, the
// symbol table and OB 1, until it is killed; it tells the parent when it has begun.
[[noreturn]] void SaveUntilKilled(korvex::shell::TMainFormCore& core, const fs::path& dir, int ready) {
    if (!core.ProjektOeffnen(dir.string(), false)) _exit(3);
    for (int round = 0; round < 100000; ++round) {
        korvex::shell::AnlageEdit()->Settings.ReserveI1 = round;
        AnlageGlob().FModified = true;
        GlobalSymList().AddSymbol("Runde", "MW 20", "Runde " + std::to_string(round), true);
        if (TS7Bau* ob1 = dynamic_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(OB_Opt, 1))) {
            ob1->an(0)->Uberschrift = "Runde " + std::to_string(round);
            ob1->an(0)->NetzModified = true;
        }
        if (round == 0 && ::write(ready, "x", 1) != 1) _exit(4);
        try {
            core.Projekt().QuickSave();
        } catch (...) {
            _exit(5);
        }
    }
    _exit(0);
}

TEST_F(ProjectSave, FiftyKillsDuringSavesLeaveAProjectThatLoadsWithoutTemporariesAndWithinItsBackups) {
    constexpr int kBackups = 4;
    GetRegIniFile().WriteInteger("Options", "MaxSanBackups", kBackups);
    const fs::path dir = CopySample("Kill");
    // Not installed: no timer thread runs when the process forks.
    Core = std::make_unique<korvex::shell::TMainFormCore>(NoWindow, Config.Path());
    auto& core = *Core;
    ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);
    const std::random_device::result_type seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 25000);  // microseconds into the saves
    int killedWhileSaving = 0;
    int mostBackups = 0;
    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // The child loads the project itself: the parent holds no simulation thread at the fork.
        core.Projekt().ClearUp();
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            SaveUntilKilled(core, dir, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        pollfd ready{pipeEnds[0], POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the child never began to save";
        char byte = 0;
        ASSERT_EQ(::read(pipeEnds[0], &byte, 1), 1);
        ::close(pipeEnds[0]);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        if (!DotFiles(dir).empty()) ++killedWhileSaving;

        // The next open: every file loads, and nothing of the killed save is left.
        Messages->Texts.clear();
        ASSERT_TRUE(core.ProjektOeffnen(dir.string(), false));
        EXPECT_TRUE(DotFiles(dir).empty()) << DotFiles(dir).front();
        EXPECT_LE(BackupCount(dir), kBackups);
        mostBackups = std::max(mostBackups, BackupCount(dir));
        ASSERT_NE(CodeBausteinList().GetCodeBaustein(OB_Opt, 1), nullptr);
        ASSERT_NE(CodeBausteinList().GetCodeBaustein(FB_Opt, 1), nullptr);
        ASSERT_NE(DbList().GiveDBlock(1), nullptr);
        EXPECT_GT(GlobalSymList().Count(), 0);
        EXPECT_GT(PlantLists().StatikListe.Count(), 1);
        EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
    }
    // A kill between removing the oldest backup and writing the new one leaves one less.
    EXPECT_EQ(mostBackups, kBackups) << "the saves ran long enough to reach the bound";
    std::printf("kills that left a temporary file: %d of 50\n", killedWhileSaving);
}

}  // namespace
