// The sound element's commands to its player by start method, and the joystick element's
// axis values by format.
#include <gtest/gtest.h>

#include <cstring>

#include "OperatorFixture.h"
#include "core/MakroExceptionBase.h"
#include "elements/signal/ElJoyStick.h"
#include "elements/signal/ElSound.h"

using namespace operator_test;

namespace {

// Drives a sound element with a recording player: tests set the start bit and the virtual time,
// and compare the list of commands the player received.
class SoundTest : public OperatorTest {
protected:
    // A sound element on A 0.0 with a file, read back from the plant file (the player is
    // opened only when the plant is loaded).
    TElSound* LoadedSound(TStartOpt opt, int32_t duration = 0) {
        auto* s = Make<TElSound>("K");
        s->FFileName = "/sounds/hupe.wav";
        s->FStartOpt = opt;
        s->FDuration = duration;
        Bind(s->IntfStart(), "A 0.0");
        // The reload is what opens the player, so file name, start method and duration must be set
        // before it.
        ReloadPlant();
        auto* back = Find<TElSound>("K");
        // Binds the start signal of the reloaded element; the guard leaves a failed load to the
        // caller's null check.
        if (back) Bind(back->IntfStart(), "A 0.0");
        // Forgets whatever loading sent to the player, so the tests count from the first scan.
        Players->Commands.clear();
        return back;
    }
    // One scan with the bit on A 0.0 at virtual time vt in milliseconds. Bit and time have to be
    // in place before Tic3, which evaluates them.
    void Scan(TElSound* s, bool bit, int32_t vt = 0) {
        SetImageBit(AAdr, 0, 0, bit);
        SimGlobals().FVirtualTime = vt;
        s->Tic3();
    }
    std::vector<std::string>& Commands() { return Players->Commands; }
};

TEST_F(SoundTest, WhileBitPlaysAndStopsAndRewindsWhenTheBitEnds) {
    struct {
        TStartOpt opt;
        bool bits[3];
    } cases[] = {{soDauer, {true, true, false}}, {soNegDauer, {false, false, true}}};
    // The unchanged bit in the second scan must not start playing again, hence a single Play.
    // soNegDauer takes the same course with the bit inverted.
    for (const auto& c : cases) {
        auto* s = LoadedSound(c.opt);
        ASSERT_NE(s, nullptr);
        for (bool b : c.bits) Scan(s, b);
        EXPECT_EQ(Commands(), (std::vector<std::string>{"Play", "Stop", "Rewind"})) << int(c.opt);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
    }
}

TEST_F(SoundTest, RisingEdgePlaysForTheMaximumDurationAndAnotherEdgeRestartsIt) {
    auto* s = LoadedSound(soPFlanke, 2000);
    ASSERT_NE(s, nullptr);
    // With a limit of 2000 ms, a start at 10000 still plays at 11900 and ends at 12000, although
    // the bit stays set.
    Scan(s, true, 10000);
    Scan(s, true, 11900);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Play"})) << "plays on while the bit stays";
    Scan(s, true, 12000);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Play", "Stop", "Rewind"}));
    // The bit has to drop first to give a new edge. That edge at 12200 rewinds before it plays and
    // starts the time anew: 14100 is 1900 ms in, 14200 ends it.
    Scan(s, false, 12100);
    Scan(s, true, 12200);
    Scan(s, true, 14100);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Play", "Stop", "Rewind", "Rewind", "Play"}));
    Scan(s, true, 14200);
    EXPECT_EQ(Commands().back(), "Rewind");
    EXPECT_EQ(Commands()[Commands().size() - 2], "Stop");
}

TEST_F(SoundTest, SilentUnlessTheLoadOpenedTheFile) {
    auto* fresh = Make<TElSound>("Neu");
    fresh->FStartOpt = soDauer;
    Bind(fresh->IntfStart(), "A 0.0");
    Scan(fresh, true);
    EXPECT_TRUE(Commands().empty()) << "a new element's player is not open";
    korvex::ClearPlant();
    Origin = NewElUrsprung();

    // Set ahead of LoadedSound, because opening happens during its reload. The failure shows a
    // message box, and the element still loads but stays silent.
    Players->OpenSucceeds = false;
    auto* s = LoadedSound(soDauer);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Boxes.Contains("MediaPlayer kann nicht gestartet werden."));
    Scan(s, true);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SoundTest, FileNameAndStartMethodSurviveTheFile) {
    auto* s = LoadedSound(soPFlanke, 1500);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FFileName, "/sounds/hupe.wav");
    EXPECT_EQ(s->FDuration, 1500);
    EXPECT_EQ(s->FStartOpt, soPFlanke);
}

// ---- joystick --------------------------------------------------------------------------------

// Writes a joystick element as the stored plants hold one (a new one cannot be made).
class TJoyStickWriter : public TElJoyStick {
public:
    // Passes over TElJoyStick's own defaults, so the writer can be created where the real class
    // refuses.
    void InitDefaults() override { TElAmorphAdr::InitDefaults(); }
    // Stores under the real class name, which makes the reload build a plain TElJoyStick; the
    // typeid check in the test confirms it.
    std::string ZStreamName() const override { return "TElJoyStick"; }
};

class JoystickTest : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        // The maker holds a shared pointer to the state, so changes a test makes to Device reach a
        // fake that is already open.
        korvex::platform::SetJoystickMaker([state = Device](int32_t) { return std::make_unique<TFakeJoystick>(state); });
        // Closes a device left open earlier; the next one then comes from this maker.
        JoyStickBaseForm().CloseDevice();
    }
    void TearDown() override {
        // Device first, maker second, base fixture last: the reverse of the set-up.
        JoyStickBaseForm().CloseDevice();
        korvex::platform::SetJoystickMaker({});
        OperatorTest::TearDown();
    }
    static int16_t X() { return *reinterpret_cast<int16_t*>(ImageByte(AAdr, 10, 2)); }
    static float Y() {
        float f;
        std::memcpy(&f, ImageByte(AAdr, 20, 4), 4);
        return f;
    }
    std::shared_ptr<TJoystickState> Device = std::make_shared<TJoystickState>();
};

TEST_F(JoystickTest, NewJoystickElementsCannotBeMade) {
    // Caught by hand rather than with EXPECT_THROW, because the message text counts as well.
    try {
        korvex::CreateElement<TElJoyStick>();
        FAIL() << "no joystick element may be created";
    } catch (const EMakroException& e) {
        EXPECT_EQ(std::string(e.what()), "#130915_0603\r\nJoyStick not enabled");
    }
}

TEST_F(JoystickTest, StoredJoystickWritesItsAxesByFormat) {
    auto* w = Make<TJoyStickWriter>("J");
    w->IntfY()->SetAmorphType(atSingle);
    ReloadPlant();
    auto* j = Find<TElJoyStick>("J");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(typeid(*j), typeid(TElJoyStick));
    EXPECT_EQ(j->IntfY()->AmorphType(), atSingle) << "a REAL axis stays REAL";
    EXPECT_FALSE(j->IntfY()->Used()) << "Y is not used until the user binds it";
    Bind(j->IntfX(), "AW 10");
    Bind(j->IntfY(), "AD 20");
    *reinterpret_cast<int16_t*>(ImageByte(AAdr, 10, 2)) = 77;
    // The 77 put there beforehand shows that the 0 is really written.
    j->Tic6();
    EXPECT_EQ(X(), 0) << "no device: the axes stand at 0";
    EXPECT_EQ(Y(), 0.0f);
    // Closing makes the next Tic6 open the device again, now that it is present.
    JoyStickBaseForm().CloseDevice();
    Device->Present = true;
    // Full deflection reads 100, and -16384, half of 32768, reads -50. X goes out as a whole
    // number, Y as REAL.
    Device->Axes[0] = 32767;
    Device->Axes[1] = -16384;
    j->Tic6();
    EXPECT_EQ(X(), 100);
    EXPECT_EQ(Y(), -50.0f);
    // 3000 of 32768 is about 9.2 %, just below the limit, so the axis reads 0.
    Device->Axes[1] = -3000;  // inside Y's dead zone of 10 %
    j->Tic6();
    EXPECT_EQ(Y(), 0.0f);
}

}  // namespace
