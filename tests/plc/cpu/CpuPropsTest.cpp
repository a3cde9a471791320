// CPU properties and the file Props.Cpu.

#include "CpuTestSupport.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/platform/AtomicFile.h"
#include "plc/cpu/CpuPropsU.h"
#include "support/TempFolder.h"

using namespace cputest;
namespace fs = std::filesystem;

namespace {

// Checks how TCpuProps saves, loads, corrects and applies the CPU settings, and how clock memory,
// timers and counters are set up or reset. The fixture gives each test a temporary folder and one
// file name in it; WriteBytes puts raw bytes there, so that damaged files can be loaded too.
// Refused input shows as an exception, while messages to the user are read from the recording
// host. Some tests also change global CPU state, starting from the reset that CpuTest makes.
class CpuPropsTest : public CpuTest {
protected:
    korvex::test::TempFolder folder{"korvex_cpuprops_"};
    // Refers into folder, so folder must be declared first: members are initialised in the order
    // of their declaration.
    const fs::path& dir = folder.Path();
    std::string File() const { return (dir / "Props.Cpu").string(); }
    void WriteBytes(const std::vector<uint8_t>& b) {
        std::ofstream f(File(), std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
};

TEST_F(CpuPropsTest, FileIs83BytesAndStartsWithVersion40) {
    TCpuProps p;
    EXPECT_EQ(p.PropsVersion, 50);
    p.OB35Zeit_ms = 250;
    p.RemZeiten = 17;
    p.SaveToFile(File());
    const std::string bytes = korvex::platform::ReadWholeFile(File(), {1 << 20, "a test file"});
    ASSERT_EQ(bytes.size(), 83u);
    // 0x28 is 40, stored low byte first in four bytes. The length is passed because the literal
    // contains zero bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x28\0\0\0", 4));
    TCpuProps q;
    q.LoadFromFile(File());
    EXPECT_EQ(q.OB35Zeit_ms, 250);
    EXPECT_EQ(q.RemZeiten, 17);
    EXPECT_EQ(q.PropsVersion, 40);
    // p holds version 50 and q version 40, yet the bytes agree: the version in the file does not
    // follow the field.
    EXPECT_EQ(q.FileBytes(), p.FileBytes());
}

TEST_F(CpuPropsTest, UnchangedSaveLeavesTheFileAlone) {
    TCpuProps p;
    p.SaveToFile(File());
    const auto stamp = fs::last_write_time(File());
    // The time stamp is moved back an hour so that a rewrite shows even on a file system with
    // coarse time stamps. It is read back because the system may round it.
    fs::last_write_time(File(), stamp - std::chrono::hours(1));
    const auto old = fs::last_write_time(File());
    p.SaveToFile(File());
    EXPECT_EQ(fs::last_write_time(File()), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);  // no temporary left
    p.RemMerker = 3;
    p.SaveToFile(File());
    EXPECT_NE(fs::last_write_time(File()), old);
    EXPECT_FALSE(fs::exists(dir / "cpu.tmp"));
}

TEST_F(CpuPropsTest, FailedSaveKeepsTheOldFileAndSaysSo) {
    TCpuProps p;
    p.SaveToFile(File());
    const std::string before = korvex::platform::ReadWholeFile(File(), {1 << 20, "a test file"});
    // Replacing a file by renaming needs write permission for the folder only, so the save has to
    // respect the file's own protection for this test to hold.
    fs::permissions(File(), fs::perms::owner_read);  // write-protected
    p.RemMerker = 5;
    p.SaveToFile(File());
    EXPECT_EQ(korvex::platform::ReadWholeFile(File(), {1 << 20, "a test file"}), before);
    ASSERT_FALSE(host.Errors.empty());
    EXPECT_EQ(host.Errors.back().rfind("#110718_0607\r\nDatei " + File() + " kann nicht gespeichert werden\r\n", 0), 0u)
        << host.Errors.back();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);  // no temporary left
}

TEST_F(CpuPropsTest, ALinkNamedLikeTheTemporaryFileIsNotFollowed) {
    const fs::path other = dir / "other.bin";
    { std::ofstream(other) << "keep"; }
    // If the save wrote through this link, other.bin would lose its text.
    fs::create_symlink(other, dir / "cpu.tmp");
    TCpuProps p;
    p.SaveToFile(File());
    EXPECT_EQ(korvex::platform::ReadWholeFile(other, {1 << 20, "a test file"}), "keep");
    EXPECT_EQ(fs::file_size(File()), 83u);
}

TEST_F(CpuPropsTest, LoadCorrectsFactorIntervalAndRanges) {
    struct {
        const char* what;
        int32_t factor;
        uint16_t ob35;
        int32_t remZeiten;
        int32_t expFactor;
        uint16_t expOb35;
        int32_t expRemZeiten;
        bool warned;
    } cases[] = {
        {"factor 7 becomes 1 silently", 7, 100, 0, 1, 100, 0, false},
        {"factor 10 stays, warned", 10, 100, 0, 10, 100, 0, true},
        {"OB35 0 becomes 100", 1, 0, 0, 1, 100, 0, false},
        {"negative retentive timers from a damaged file", 1, 100, -5, 1, 100, 0, false},
        {"retentive timers above 511", 1, 100, 4000, 1, 100, 511, false},
    };
    for (const auto& c : cases) {
        TCpuProps p;
        p.CPUfaktor = c.factor;
        p.OB35Zeit_ms = c.ob35;
        p.RemZeiten = c.remZeiten;
        WriteBytes(p.FileBytes());
        host.Warnings.clear();
        TCpuProps q;
        q.LoadFromFile(File());
        EXPECT_EQ(q.CPUfaktor, c.expFactor) << c.what;
        EXPECT_EQ(q.OB35Zeit_ms, c.expOb35) << c.what;
        EXPECT_EQ(q.RemZeiten, c.expRemZeiten) << c.what;
        EXPECT_EQ(!host.Warnings.empty(), c.warned) << c.what;
    }
}

TEST_F(CpuPropsTest, AFileThatCannotBeReadIsRefusedAndChangesNothing) {
    TCpuProps p;
    p.RemMerker = 9;
    const std::vector<uint8_t> good = p.FileBytes();
    struct Case {
        const char* what;
        std::function<std::string()> make;  // makes the file, gives its name
        const char* reason;
    } cases[] = {
        {"short", [&] { WriteBytes({good.begin(), good.begin() + 50}); return File(); }, "unexpected end of data"},
        {"empty", [&] { WriteBytes({}); return File(); }, "unexpected end of data"},
        {"random bytes", [&] {
             // The length is right and only the content is wrong, so the version check has to
             // refuse it. The fixed start value gives the same bytes in each run.
             std::vector<uint8_t> bytes(good.size());
             uint32_t x = 4711;
             for (uint8_t& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
             WriteBytes(bytes);
             return File();
         }, "no CPU settings file (version"},
        {"huge", [&] {
             std::vector<uint8_t> bytes = good;
             // A valid beginning followed by zeros up to 8 MiB, so the size is the reason to
             // refuse it.
             bytes.resize(size_t{8} << 20);
             WriteBytes(bytes);
             return File();
         }, "Not a CPU settings file"},
        {"a folder", [&] {
             fs::create_directory(dir / "folder.cpu");
             return (dir / "folder.cpu").string();
         }, "Is a directory"},
        {"a fifo", [&] {
             // Opening a fifo for reading normally waits for a writer, so a load that did not look
             // at the file type first could hang here.
             EXPECT_EQ(::mkfifo((dir / "fifo.cpu").c_str(), 0600), 0);
             return (dir / "fifo.cpu").string();
         }, "not a regular file"},
        {"a device", [] { return std::string("/dev/zero"); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is made here and not while the table is built, because several cases use the
        // same name and would overwrite each other.
        const std::string file = c.make();
        TCpuProps q;
        q.RemMerker = 4;
        try {
            q.LoadFromFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        EXPECT_EQ(q.RemMerker, 4);
        // Removes what WriteBytes left. In the folder, fifo and device cases there is no such
        // file, and remove just returns false.
        fs::remove(File());
    }
}

TEST_F(CpuPropsTest, MissingFileKeepsTheFields) {
    TCpuProps p;
    p.RemMerker = 4;
    p.LoadFromFile((dir / "none.cpu").string());
    EXPECT_EQ(p.RemMerker, 4);
    EXPECT_TRUE(host.Errors.empty());
}

TEST_F(CpuPropsTest, ClockMemoryByteIsBoundToTheFlags) {
    TCpuProps p;
    TaktMerkerAktiv = true;
    p.TaktMerker = 20;
    p.SetTaktPointer();
    EXPECT_EQ(TaktPointer, image.M(20));
    InitTaktMerker();
    for (int step = 1; step <= 20; ++step) {
        StepTaktMerker();
        const bool bit3 = (*image.M(20) & 0x08) != 0;
        // Bit 3 has a period of ten steps and is on for five of them: steps 5 to 9 and 15 to 19.
        EXPECT_EQ(bit3, (step >= 5 && step <= 9) || (step >= 15 && step <= 19)) << step;
    }
    // 70000 lies beyond the 65536 flag bytes of the image. The number is refused, and the earlier
    // pointer must not remain.
    p.TaktMerker = 70000;
    p.SetTaktPointer();
    EXPECT_FALSE(TaktMerkerAktiv);
    EXPECT_EQ(TaktPointer, nullptr);
    EXPECT_EQ(host.Errors.back().rfind("#140129_1152\r\nTaktmerkernr. nicht erlaubt:", 0), 0u);
}

TEST_F(CpuPropsTest, DialogRangesAndOb35Field) {
    TCpuProps p;
    p.RemZeiten = 512;
    try {
        p.CheckRanges();
        FAIL();
    } catch (const EMakroException& e) {
        EXPECT_EQ(std::string(e.what()), "#110716_0840\r\nRemZeiten: Value must be between 0 and 511");
    }
    // Too large a number is cut to 60000, while 0 and text that is no number both give 100.
    EXPECT_EQ(TCpuProps::OB35FromText("70000"), 60000);
    EXPECT_EQ(TCpuProps::OB35FromText("0"), 100);
    EXPECT_EQ(TCpuProps::OB35FromText("x"), 100);
    EXPECT_EQ(TCpuProps::OB35FromText("250"), 250);
    EXPECT_EQ(TCpuProps::DarFromText("lad"), kDarKOP);
    EXPECT_EQ(TCpuProps::DarFromText("FBD"), kDarFUP);
    EXPECT_EQ(TCpuProps::DarFromText("?"), kDarAWL);
}

TEST_F(CpuPropsTest, DialogOkTakesClampsAndRefuses) {
    TCpuProps p;
    p.FFileName = File();
    auto v = p.DialogValues();
    v.OB35Zeit = "70000";
    v.RemMerker = "12";
    p.ApplyDialog(v);
    EXPECT_EQ(p.OB35Zeit_ms, 60000);
    EXPECT_EQ(p.RemMerker, 12);
    EXPECT_TRUE(host.Warnings.empty());
    EXPECT_FALSE(fs::exists(File()));  // nothing saved without a watchdog change

    // v still carries the texts of the first call. The exception comes from 512, one above the
    // limit of 511.
    v.RemZeiten = "512";
    v.TaktAktiv = true;
    v.TaktMerker = "3";
    EXPECT_THROW(p.ApplyDialog(v), EMakroException);
    EXPECT_EQ(p.RemZeiten, 512);     // the values taken before the check stay
    EXPECT_FALSE(TaktMerkerAktiv);   // the clock memory is disabled by the failure

    v = p.DialogValues();
    // DialogValues now returns the 512 kept from the refused call, so it must be replaced or the
    // check would fail again.
    v.RemZeiten = "0";
    v.WatchDog = true;
    p.ApplyDialog(v);
    EXPECT_TRUE(p.WatchDog);
    ASSERT_EQ(host.Warnings.size(), 1u);
    EXPECT_EQ(host.Warnings[0], "Sie müssen Korvex neu starten, damit die Änderung wirksam wird.");
    EXPECT_TRUE(fs::exists(File()));  // saved at once
}

TEST_F(CpuPropsTest, TimersAndCountersResetFromTheRetentiveCount) {
    S7Timers[3] = {1, 500, 10, 2, 9999, 1, 1, 1, 1};
    S7Timers[2].EndTime = 42;
    S7Counters[5].Count = 12;
    S7Counters[4].Count = 11;
    // Both resets include the given number: timer 3 and counter 5 are cleared, timer 2 and counter
    // 4 stay.
    ResetTimersFrom(3);
    ResetCountersFrom(5);
    EXPECT_EQ(S7Timers[3].EndTime, 0);
    EXPECT_EQ(S7Timers[3].Q, 1);  // Q, remaining, base and running stay
    EXPECT_EQ(S7Timers[3].Rest, 500);
    EXPECT_EQ(S7Timers[3].Input, 0);
    EXPECT_EQ(S7Timers[2].EndTime, 42);
    EXPECT_EQ(S7Counters[5].Count, 0);
    EXPECT_EQ(S7Counters[4].Count, 11);
    ResetTimersFrom(2048);
    EXPECT_EQ(S7Timers[2].EndTime, 42);
    // Moves the end time back: 42 - 40 = 2.
    ShiftTimers(40);
    EXPECT_EQ(S7Timers[2].EndTime, 2);
}

}  // namespace
