// The coupling "SIMBA-ProfiBus" on a fake of the kernel library's six entry points that
// behaves as the card's library does (a project that must be opened to be READY, names it
// does not know refused with -2, a configuration delivered entry by entry): the I/O names,
// the list files, the configuration read, the exchange of every scan, and without a library
// the not-installed message.

#include "couplings/ExternSchnittstelleSimba.h"

#include <gtest/gtest.h>

#include <map>

#include "CouplingsTestSupport.h"
#include "ImageBytes.h"
#include "plc/types/LetterSet.h"
#include "support/Messages.h"

using namespace korvex::couplings;
using namespace korvex::test;

namespace {

class FakeSimbaKern : public ISimbaKern {
public:
    std::string Project;
    int32_t State = 1;  // closed
    std::vector<TConfigEntry> Config;
    std::map<std::string, uint32_t> Io;  // the card's I/O double words by name
    size_t Next = 0;
    int Calls = 0;  // I/O calls

    int32_t OpenProjectFile(const std::string& folder) override {
        if (folder != Project) return -48;
        State = SimbaReady;
        return 0;
    }
    int32_t CloseProjectFile() override {
        State = 1;
        return 0;
    }
    int32_t CheckProjectState(int32_t& state) override {
        state = State;
        return 0;
    }
    int32_t ReadIO_Bin(const char* name, uint32_t& value) override {
        ++Calls;
        auto it = Io.find(name);
        if (it == Io.end()) return -2;
        value = it->second;
        return 0;
    }
    int32_t WriteIO_Bin(const char* name, uint32_t value) override {
        ++Calls;
        if (State != SimbaReady) return -20;
        Io[name] = value;
        return 0;
    }
    int32_t ReadConfiguration(TConfigEntry& e, bool first) override {
        if (first) Next = 0;
        if (Next >= Config.size()) return -1;
        e = Config[Next++];
        return 0;
    }
};

class SimbaCoupling : public ::testing::Test {
protected:
    void SetUp() override {
        CouplingReset::Reset();
        Kern.Project = "/simba/press";
        SetSimbaKern(&Kern);
    }
    void TearDown() override {
        SetSimbaKern(nullptr);
        CouplingReset::Reset();
    }
    FakeSimbaKern Kern;
    RecordingMessages Messages;
};

}  // namespace

TEST_F(SimbaCoupling, NamesFollowHardwareIdAndLetters) {
    TExternSchnittstelleSimba c(0);
    c.SimbaInputs.Add(0);
    c.SetHwIdent(1);
    EXPECT_EQ(c.SimbaInputs.Faces[0].BinName, "S001ED0");
    c.SetHwIdent(12);
    EXPECT_EQ(c.SimbaInputs.Faces[0].BinName, "S012ED0");
    {
        korvex::TLetterSetScope iec(true);
        c.SetHwIdent(1);
        EXPECT_EQ(c.SimbaInputs.Faces[0].BinName, "S001ID0");
    }
    EXPECT_EQ(c.SimbaInputs.FileName(), "SInput1.dat");
    TSimbaFaceList l(sdInput);
    l.ReadFileText("1 version\r\nED 0\r\nID 4\r\n", "SInput0.dat");
    ASSERT_EQ(l.Faces.size(), 2u);
    EXPECT_EQ(l.Faces[1].SimbaAddr, 4);
    EXPECT_EQ(l.FileText(), "1 version\r\nED 0\r\nED 4\r\n");
    EXPECT_THROW(l.ReadFileText("1 version\r\nXY 3\r\n", "SInput0.dat"), std::exception);
}

TEST_F(SimbaCoupling, TheConfigurationGivesTheDoubleWordsOfMarkedBytes) {
    TExternSchnittstelleSimba c(0);
    c.FSimbaFileName = Kern.Project;
    c.SetHwIdent(1);
    Kern.Config = {{1, 0, 5, 'E', 'B'}, {1, 0, 10, 'E', 'W'}, {1, 0, 12, 'I', 'D'}, {2, 0, 40, 'E', 'D'},
                   {1, 1, 44, 'E', 'D'}, {1, 0, 20, 'A', 'W'}};
    c.MakeWithSIMBA_ReadConfiguration();
    std::vector<int32_t> in, out;
    for (const auto& f : c.SimbaInputs.Faces) in.push_back(f.SimbaAddr);
    for (const auto& f : c.SimbaOutPuts.Faces) out.push_back(f.SimbaAddr);
    EXPECT_EQ(in, (std::vector<int32_t>{4, 8, 12}));
    EXPECT_EQ(out, (std::vector<int32_t>{20}));
    EXPECT_EQ(c.SimbaOutPuts.Faces[0].BinName, "S001AD20");
}

TEST_F(SimbaCoupling, EveryScanWritesTheInputsAndReadsTheOutputs) {
    TExternSchnittstelleSimba c(0);
    c.FSimbaFileName = Kern.Project;
    c.SetHwIdent(1);
    c.SimbaInputs.Add(4);
    c.SimbaOutPuts.Add(8);
    Kern.Io["S001AD8"] = 0x11223344;
    c.SetAktiv(true);
    ASSERT_TRUE(c.GetAktiv());
    SetImageBytes(E__Opt, 4, {0xDE, 0xAD, 0xBE, 0xEF});
    c.Receive();
    c.Send();
    EXPECT_EQ(Kern.Io["S001ED4"], 0xDEADBEEFu);
    EXPECT_EQ(ImageBytes(A__Opt, 8, 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    // The project leaves READY: the refresh switches off; a scan of an active coupling raises.
    Kern.State = 1;
    c.RefreshState();
    EXPECT_FALSE(c.GetAktiv());
}

TEST_F(SimbaCoupling, WithoutTheLibraryActivationTellsItIsNotInstalled) {
    SetSimbaKern(nullptr);
    TExternSchnittstelleSimba c(0);
    c.SetAktiv(true);
    EXPECT_FALSE(c.GetAktiv());
    EXPECT_EQ(Messages.Count("#110717_1300\r\nSIMBApro nicht installiert"), 1);
    EXPECT_EQ(c.StateText(), "SIMBApro nicht installiert");
    EXPECT_EQ(SimbaCodeText(-48), "-48 SIMBA_PROJECT_FAIL Fehlerhaftes Projekt");
    EXPECT_EQ(SimbaCodeText(-99), "Unknown SIMBA return code : -99");
    EXPECT_EQ(SimbaStateText(3), "READY, project is open");
}

// "Read once" and "Write once" exchange the lists 101 times, active or not, and tell the
// time; without the library each tells it is not installed.
TEST_F(SimbaCoupling, TheTestButtonsExchangeTheListsAHundredAndOneTimes) {
    TExternSchnittstelleSimba c(0);
    c.FSimbaFileName = Kern.Project;
    c.SetHwIdent(1);
    c.SimbaInputs.Add(4);
    c.SimbaOutPuts.Add(8);
    c.SimbaOutPuts.Add(12);
    Kern.Io["S001AD8"] = 0x01020304;
    Kern.Io["S001AD12"] = 0x05060708;
    c.TestExchange(true);
    EXPECT_EQ(Kern.Calls, 202);
    EXPECT_EQ(ImageBytes(A__Opt, 8, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(c.TestTime.find(" ms"), std::string::npos) << c.TestTime;
    Kern.State = SimbaReady;
    SetImageBytes(E__Opt, 4, {9, 8, 7, 6});
    c.TestExchange(false);
    EXPECT_EQ(Kern.Calls, 303);
    EXPECT_EQ(Kern.Io["S001ED4"], 0x09080706u);
    SetSimbaKern(nullptr);
    c.TestExchange(true);
    c.TestExchange(false);
    EXPECT_EQ(Messages.Count("#110717_1303\r\nSIMBApro nicht installiert"), 1);
    EXPECT_EQ(Messages.Count("#110717_1304\r\nSIMBApro nicht installiert"), 1);
}
