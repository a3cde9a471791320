#include "shell/MappedMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "core/Location.h"
#include "core/MsgDlgTypes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/Process.h"
#include "core/platform/SharedMemory.h"
#include "plant/SimGlobals.h"
#include "signals/MapViewHeader.h"
#include "signals/Schnittstelle.h"
#include "support/TempFolder.h"
#include "support/Wait.h"

namespace {

namespace fs = std::filesystem;
namespace msg = korvex::msg;
using shell_test::ShellFixture;

// A project that asks for the own driver, loaded through the main form's core as the
// program loads it; the shared image under a name of the test's own, ended afterwards so
// that the program's own areas are in force again for the next test.
class MappedMemory : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        FOldName = korvex::SharedMappingName();
        static int serial = 0;
        korvex::SharedMappingName() = "KORVEX_TEST_MM_" + std::to_string(korvex::platform::CurrentProcessId()) +
                                      "_" + std::to_string(++serial);
        HeapE = EAdr;
        // A program of the program folder that leaves a mark in the folder it runs in.
        korvex::test::TempFolder::WriteTo(Config / "Brassel", "#!/bin/sh\necho started > started.txt\n");
        fs::permissions(Config / "Brassel", fs::perms::owner_all);
        Messages->Answer = korvex::mrYes;  // the start of the project's program allowed
        SimGlobals().PutRVRatio(8);
    }
    void TearDown() override {
        ShellFixture::TearDown();
        Schnittstelle().EndMapping();
        korvex::SharedMappingName() = FOldName;
    }

    static std::string Ini(bool ownDriver, const std::string& program) {
        return std::string("[Schnittstelle]\r\nEigenerTreiber=") + (ownDriver ? "1" : "0") +
               "\r\nExternesProgramm=" + program + "\r\n";
    }
    // The core whose PLC reset, reload and check are recorded in place of being done.
    korvex::shell::TMainFormCore& RecordingCore() {
        auto& core = MakeCore();
        for (uint32_t m : {msg::CmSpsUrloeschen, msg::CMSpsQuickLoad, msg::CmKonsistenzCheck, msg::CmSpsReset})
            core.SetHandler(m, [this](const korvex::platform::MainFormMessage& sent) {
                Sent.push_back(sent);
                return int64_t{0};
            });
        return core;
    }
    std::vector<uint32_t> SentNumbers() const {
        std::vector<uint32_t> n;
        for (const auto& m : Sent) n.push_back(m.Msg);
        return n;
    }
    // The image's areas lie in the mapping, and this program holds a slot in it.
    static bool ImageShared() {
        const TSchnittstelle& image = Schnittstelle();
        const auto* base = reinterpret_cast<const uint8_t*>(image.MappedHeader);
        return image.MappedHandle && base != nullptr && EAdr == base + MapOffsetE && AAdr == base + MapOffsetA &&
               MAdr == base + MapOffsetM && image.SelfTeilNehmerNummer >= 0;
    }
    bool ProgramStarted() const {
        return korvex::test::WaitFor([&] { return fs::exists(Config / "started.txt"); });
    }
    bool IniSays(const fs::path& project, const std::string& line) const {
        return korvex::test::TempFolder::ReadFrom(project / "Projekt.ini").find(line) != std::string::npos;
    }

    std::string FOldName;
    uint8_t* HeapE = nullptr;
    std::vector<korvex::platform::MainFormMessage> Sent;
};

TEST_F(MappedMemory, AProjectWithTheOwnDriverSharesTheImageAtRealTimeUntilItCloses) {
    const auto own = MakeProject("Eigen", Ini(true, "Brassel.exe"));
    const auto other = MakeProject("Anders", Ini(false, "Brassel.exe"));
    auto& core = RecordingCore();
    ASSERT_TRUE(core.FirstActivate({"-n", own.string()}).Loaded);

    EXPECT_TRUE(core.MappedMemory().IsOpen());
    EXPECT_TRUE(ImageShared());
    EXPECT_TRUE(Schnittstelle().Master) << "the first program at the name makes the mapping";
    EXPECT_EQ(SentNumbers(), (std::vector<uint32_t>{msg::CmSpsUrloeschen, msg::CMSpsQuickLoad, msg::CmKonsistenzCheck}))
        << "overall reset, program loaded again, project checked";
    EXPECT_FLOAT_EQ(SimGlobals().RVRatio(), 1.0f);
    core.Commands().ASchnellerExecute();
    EXPECT_FLOAT_EQ(SimGlobals().RVRatio(), 1.0f) << "the external program paces the plant";
    EXPECT_TRUE(ProgramStarted());
    core.SaveLocalIni();
    EXPECT_TRUE(IniSays(own, "EigenerTreiber=1"));

    // Another project: the coupling goes with the one that asked for it, the PLC goes anyway.
    Sent.clear();
    ASSERT_TRUE(core.ProjektOeffnen(other.string(), false));
    EXPECT_FALSE(core.MappedMemory().IsOpen());
    EXPECT_FALSE(Schnittstelle().MappedHandle);
    EXPECT_TRUE(Sent.empty());
    core.Commands().ASchnellerExecute();
    EXPECT_FLOAT_EQ(SimGlobals().RVRatio(), 2.0f) << "the pace is the user's again";

    // The macro procedure opens and closes it; the close resets the PLC with its tag.
    core.Dispatch({msg::CmEigenerTeiber, 0x101, 0, nullptr});
    EXPECT_TRUE(core.MappedMemory().IsOpen());
    EXPECT_TRUE(ImageShared());
    core.Dispatch({msg::CmEigenerTeiber, 0x100, 0, nullptr});
    EXPECT_FALSE(core.MappedMemory().IsOpen());
    ASSERT_FALSE(Sent.empty());
    EXPECT_EQ(Sent.back().Msg, msg::CmSpsReset);
    EXPECT_EQ(Sent.back().LParam, korvex::shell::MappedMemoryCloseTag);
    core.SaveLocalIni();
    EXPECT_TRUE(IniSays(other, "EigenerTreiber=0"));

    // Open while the program closes: closed after the settings kept it, and ending the
    // image leaves the program's own areas with what the shared ones held.
    core.Dispatch({msg::CmEigenerTeiber, 1, 0, nullptr});
    ASSERT_TRUE(ImageShared());
    ImageByte(EAdr, 3)[0] = 0x5A;
    core.Projekt().SetModified(true);
    core.Close();
    EXPECT_FALSE(core.MappedMemory().IsOpen());
    EXPECT_FALSE(Schnittstelle().MappedHandle);
    EXPECT_TRUE(IniSays(other, "EigenerTreiber=1"));
    uint8_t* shared = EAdr;
    Schnittstelle().EndMapping();
    EXPECT_EQ(EAdr, HeapE);
    EXPECT_EQ(ImageByte(shared, 3)[0], 0x5A) << "held pointers stay valid";
}

// Opened and closed again and again (the macro procedure), the image maps its views anew
// each time (the closed ones stay in force until then, and the process keeps its slots);
// the views of the earlier openings are given back at the next start, when every signal
// followed the areas: then one mapping of the name is left in the process, the one in
// force, however often it was opened.
TEST_F(MappedMemory, ViewsOfEarlierOpeningsAreGivenBackAtTheNextStart) {
    const auto dir = MakeProject("Oft", Ini(false, ""));
    auto& core = RecordingCore();
    ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);
    auto mapped = [] {
        // The mappings of the name in this process (its creator maps it under a private
        // name first, which begins with it).
        std::ifstream maps("/proc/self/maps");
        const std::string name = "/dev/shm/" + korvex::SharedMappingName();
        int32_t n = 0;
        for (std::string line; std::getline(maps, line);) n += line.find(name) != std::string::npos;
        return n;
    };
    for (int32_t i = 1; i <= 4; ++i) {
        core.Dispatch({msg::CmEigenerTeiber, 0x101, 0, nullptr});
        ASSERT_TRUE(ImageShared()) << "opening " << i;
        ImageByte(EAdr, 7)[0] = static_cast<uint8_t>(i);
        core.Dispatch({msg::CmEigenerTeiber, 0x100, 0, nullptr});
        EXPECT_EQ(Schnittstelle().RetiredViewCount(), std::size_t(i - 1)) << "opening " << i;
    }
    EXPECT_EQ(mapped(), 4);
    EXPECT_EQ(ImageByte(EAdr, 7)[0], 4) << "the views of the last opening are in force";
    core.Commands().AStartExecute();
    ASSERT_EQ(SimGlobals().Status(), ::Run);
    core.Commands().AStopExecute();
    EXPECT_EQ(Schnittstelle().RetiredViewCount(), 0u);
    EXPECT_EQ(mapped(), 1) << "only the mapping in force is left";
    EXPECT_EQ(ImageByte(EAdr, 7)[0], 4);
}

TEST_F(MappedMemory, WhatFailsOnOpeningIsReportedAndTheRestStaysAsItWas) {
    struct Case {
        const char* what;
        bool foreignMapping;  // another program holds the name with something else
        std::string program;
        bool open;          // the coupling is open afterwards
        bool started;       // the program ran
        const char* shown;  // part of the one box shown (nullptr: none)
        bool realPlc = false;  // the PLC's reset, reload and check done, not recorded
    };
    const Case cases[] = {
        {"the name holds no Korvex image", true, "Brassel", false, false, "kein Prozessabbild von Korvex"},
        {"the program is not in the program folder", false, "Fehlt.exe", true, false, "Fehlt"},
        {"the program is no bare name", false, "../Brassel", true, false, "kein Programmname"},
        {"no program named", false, "", true, false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages->Shown.clear();
        Messages->Texts.clear();
        Sent.clear();
        fs::remove(Config / "started.txt");
        Schnittstelle().EndMapping();
        korvex::SharedMappingName() += "x";
        SimGlobals().PutRVRatio(8);
        std::optional<korvex::platform::SharedMemory> foreign;
        if (c.foreignMapping)
            foreign = korvex::platform::SharedMemory::Create(korvex::SharedMappingName(), MappedFileSize,
                                                             [](void* d, size_t) {
                                                                 static_cast<TMapViewHeader*>(d)->Kennung = 0x12345678;
                                                             });
        const auto dir = MakeProject(std::string("P") + std::to_string(&c - cases), Ini(true, c.program));
        Core.reset();
        auto& core = c.realPlc ? MakeCore() : RecordingCore();
        ASSERT_TRUE(core.FirstActivate({"-n", dir.string()}).Loaded);

        EXPECT_EQ(core.MappedMemory().IsOpen(), c.open);
        EXPECT_EQ(ImageShared(), c.open);
        if (!c.open) {
            EXPECT_EQ(EAdr, HeapE) << "the program's own image stays";
            EXPECT_FLOAT_EQ(SimGlobals().RVRatio(), 8.0f);
            EXPECT_TRUE(Sent.empty()) << "the PLC is left alone";
        }
        if (c.shown) {
            ASSERT_EQ(Messages->Texts.size(), 1u) << ::testing::PrintToString(Messages->Texts);
            EXPECT_NE(Messages->Texts[0].find(c.shown), std::string::npos) << Messages->Texts[0];
        } else {
            EXPECT_TRUE(Messages->Texts.empty()) << ::testing::PrintToString(Messages->Texts);
        }
        if (c.open && c.shown) {
            // The user is sent to where the program's name is set.
            const auto& box = Messages->Shown[0];
            EXPECT_EQ(box.MessageKey, "#141204_1830");
            EXPECT_EQ(box.LocationNote, "Change external programm here:");
            ASSERT_NE(box.Location, nullptr);
            EXPECT_EQ(box.Location->Description(), "Extras|Options|Externe SPS");
        }
        EXPECT_FALSE(fs::exists(Config / "started.txt"));
        core.SaveLocalIni();
        EXPECT_TRUE(IniSays(dir, "EigenerTreiber=1")) << "a failure does not take the setting from the project";
    }
}

}  // namespace
