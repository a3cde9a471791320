// Push buttons, switches and step switches: the requests of the picture turned into bit
// values in Tn2b, the old layouts, the states after loading and at the start, and the step
// switch groups.
#include <gtest/gtest.h>

#include "OldLayouts.h"
#include "OperatorFixture.h"
#include "core/MakroException.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"

using namespace operator_test;

namespace {

// Drives buttons and switches by mouse calls and ticks and reads the result from byte 0 of the
// input image. A click only leaves a request; Tic2b turns it into a bit value, Tic6 finishes the
// delayed behaviours of step switches, and EdiOnStart brings the bits to their starting state. The
// step switch tests build on the same helpers, with one root and two sons as a group.
class ButtonTest : public OperatorTest {
protected:
    // T picks the class while typ sets the contact separately, so a plain TElTaster can play each
    // contact type. The default operand is the bit that Input() reads by default.
    template <class T = TElTaster>
    T* Button(TSchalterTypV33 typ, const std::string& name = "T", const std::string& operand = "E 0.0") {
        auto* t = Make<T>(name);
        t->FTyp = typ;
        Bind(t->IntfBit(), operand);
        return t;
    }
    static bool Input(uint32_t bit = 0) { return ImageBit(EAdr, 0, static_cast<int>(bit)); }
};

// after[i] is the bit expected once tick i has run, and before is the bit's value ahead of the
// first tick. With clicks {true, false, false}, ticks 1 and 2 show what happens without a new
// request.
struct TPressCase {
    const char* what;
    TSchalterTypV33 typ;
    bool before;
    bool clicks[3];  // press and release before each of three Tn2b
    bool after[3];
};

class PressRelease : public ButtonTest, public ::testing::WithParamInterface<TPressCase> {};

TEST_P(PressRelease, TheRequestsReachThePlcInTn2b) {
    const TPressCase c = GetParam();
    auto* t = Button(c.typ);
    // The bit is preset because a normally closed contact rests TRUE; from FALSE its pulse could
    // not be seen.
    SetImageBit(EAdr, 0, 0, c.before);
    bool before = c.before;
    for (int i = 0; i < 3; ++i) {
        if (c.clicks[i]) {
            // Press and release both arrive before the tick, so a click shorter than a scan must
            // still act for one whole scan.
            t->EdiRunMouseDownLeft();
            t->EdiRunMouseUpLeft();
        }
        EXPECT_EQ(Input(), before) << c.what << ": nothing reaches the PLC before the tick";
        t->Tic2b();
        EXPECT_EQ(Input(), c.after[i]) << c.what << " after tick " << i;
        // Carries the value on, so the next round's check before its tick compares with the result
        // of this one.
        before = Input();
    }
}

// A normally closed contact goes from TRUE to FALSE on tick 0 and returns by itself on tick 1. The
// switch, clicked each time, runs FALSE, TRUE, FALSE, TRUE.
INSTANTIATE_TEST_SUITE_P(
    Types, PressRelease,
    ::testing::Values(
        TPressCase{"normally open: one scan TRUE", stSchliesser, false, {true, false, false}, {true, false, false}},
        TPressCase{"normally closed: one scan FALSE", stOeffner, true, {true, false, false}, {false, true, true}},
        TPressCase{"switch toggles once per click", stSchalter, false, {true, true, true}, {true, false, true}},
        TPressCase{"no contact: nothing", stKeiner, false, {true, false, false}, {false, false, false}}));

TEST_F(ButtonTest, PressAndReleaseInSeparateTicksHoldUntilTheRelease) {
    auto* t = Button(stSchliesser);
    t->EdiRunMouseDownLeft();
    t->Tic2b();
    // The second tick without a mouse event tells holding from the single-scan pulse of a quick
    // click.
    t->Tic2b();
    EXPECT_TRUE(Input()) << "held while the mouse button is down";
    t->EdiRunMouseUpLeft();
    t->Tic2b();
    EXPECT_FALSE(Input());
}

TEST_F(ButtonTest, ClicksOutsideARunningPlantAreIgnored) {
    auto* t = Button(stSchliesser);
    // One button serves both states, so a request kept back during Pause would show up in the Stop
    // round.
    for (TSimulationStatus status : {Pause, Stop}) {
        SimGlobals().PutStatus(status);
        t->EdiRunMouseDownLeft();
        t->EdiRunMouseUpLeft();
        t->Tic2b();
        EXPECT_FALSE(Input()) << int(status);
    }
}

// A button record of a file before version 82: the static part, the old bit part, the old
// contact byte and (from 69) options and reserve.
class TOldTasterWriter : public TElTaster {
public:
    int32_t AktElemVer() const override { return 0; }
    int32_t Version = 75;
    uint8_t Contact = 1;
    // Calls TElStatik::Store directly, passing over the parent's own Store, and then writes the
    // old record by hand. The order of the writes is the byte order of the file.
    void Store(TZStream& s) override {
        TElStatik::Store(s);
        sensor_test::WriteOldBitPart(s, Version, true, 0, 0, 0x808080);
        s.WriteByte(Contact);
        // The record grows by two double words from version 69. The version 60 case below covers
        // the shorter form, where extra bytes would shift whatever is read next.
        if (Version >= 69) {
            s.WriteDWord(0);
            s.WriteDWord(0);
        }
    }
};

TEST_F(ButtonTest, OldContactBytesAndColours) {
    // A static local is initialised once, so the class is registered a single time however often
    // the test runs in one process.
    static const bool registered = [] {
        RegisterZStreamClass<TOldTasterWriter>("TOldTasterWriter");
        return true;
    }();
    (void)registered;
    // Contact bytes 0, 1 and 2 map to switch, normally open and normally closed, and 5 yields no
    // contact. White and 0x123456 turn into 0xC0C0C0, while 0x0000FF and 0xFF00FF are kept.
    struct {
        uint8_t contact;
        int32_t version;
        uint32_t colour;
        TSchalterTypV33 typ;
        uint32_t colourAfter;
    } cases[] = {{0, 75, 0xFFFFFF, stSchalter, 0xC0C0C0},  {1, 60, 0x0000FF, stSchliesser, 0x0000FF},
                 {2, 75, 0x123456, stOeffner, 0xC0C0C0},   {5, 75, 0xFF00FF, stKeiner, 0xFF00FF}};
    for (const auto& c : cases) {
        // Each round needs an empty plant and a new origin, as all of them use the name "Alt".
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        auto* w = Make<TOldTasterWriter>("Alt");
        w->Version = c.version;
        w->Contact = c.contact;
        w->SetVisColorRun(c.colour);
        ReloadPlant(c.version);
        auto* r = Find<TElTaster>("Alt");
        ASSERT_NE(r, nullptr) << int(c.contact);
        EXPECT_EQ(r->FTyp, c.typ) << int(c.contact);
        EXPECT_EQ(r->FVisColor, c.colourAfter) << int(c.contact);
    }
}

TEST_F(ButtonTest, StatesAfterLoadingAndAtTheStart) {
    auto* sw = Button<TElSchalter>(stSchalter, "Schalter", "E 0.0");
    auto* nc = Button<TElOeffner>(stOeffner, "Oeffner", "E 0.1");
    auto* no = Button<TElSchliesser>(stSchliesser, "Schliesser", "E 0.2");
    SetImageBit(EAdr, 0, 0, true);  // the switch is on when the plant is saved
    // Bit 1 is deliberately not set here, so its TRUE after the reload comes from the normally
    // closed button itself.
    SetImageBit(EAdr, 0, 2, true);
    (void)sw, (void)nc, (void)no;
    ReloadPlant();
    EXPECT_TRUE(Input(0)) << "a switch stored while on is on again";
    EXPECT_TRUE(Input(1)) << "a normally closed button rests TRUE";
    EXPECT_TRUE(Input(2)) << "a push button stored pressed, until the start releases it";
    // Forced FALSE so that the start has a resting value to restore.
    SetImageBit(EAdr, 0, 1, false);
    // Works on the elements in Loaded; the pointers taken before the reload are not used again.
    for (TEl* el : Loaded) el->EdiOnStart();
    EXPECT_TRUE(Input(0)) << "a switch keeps its value at the start";
    EXPECT_TRUE(Input(1));
    EXPECT_FALSE(Input(2));
}

TEST_F(ButtonTest, StartRefusesAButtonWhoseBitCannotBeWritten) {
    // Never bound to an operand, which is what makes its bit unwritable.
    auto* t = Make<TElSchliesser>("Ohne");
    try {
        t->EdiOnStart();
        // Reached only if no exception came. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "the start must stop";
    } catch (const ELocationError& e) {
        EXPECT_EQ(std::string(e.what()), "#110701_0843\r\nFehler bei OnStart in Element Schließer: Ohne");
    }
}

TEST_F(ButtonTest, CountAndAddressTableNames) {
    Button<TElSchliesser>(stSchliesser, "A");
    Button<TElSchalter>(stSchalter, "B", "E 0.1");
    Button<TElStufenSchalter>(stSchliesser, "C", "E 0.2");
    EXPECT_EQ(TElTaster::TasterCount(), 2) << "step switches are counted apart";
    EXPECT_EQ(Find<TElTaster>("B")->ElemNameForAdrTable(), "Schalter");
    // The name follows FTyp and not the class: this TElSchalter is listed as "Taster" once it has
    // no contact.
    Find<TElTaster>("B")->FTyp = stKeiner;
    EXPECT_EQ(Find<TElTaster>("B")->ElemNameForAdrTable(), "Taster");
}

// ---- step switches ---------------------------------------------------------------------------

class StepSwitchTest : public ButtonTest {
protected:
    // A group: the root on E 0.0, two more positions below it on E 0.1 and E 0.2.
    void MakeGroup(TSchaltVerhalten v) {
        Root = Button<TElStufenSchalter>(stSchliesser, "S0", "E 0.0");
        TElCreateOpts opts;
        // Naming the root as father makes the further positions its sons and each other's
        // brothers, the tree that forms a group.
        opts.FVater = Root;
        for (int i = 1; i < 3; ++i) {
            auto* s = korvex::CreateElement<TElStufenSchalter>(&opts);
            s->SetElName("S" + std::to_string(i));
            Bind(s->IntfBit(), "E 0." + std::to_string(i));
            Members[i] = s;
        }
        // Must come before the next loop, which dereferences all three entries.
        Members[0] = Root;
        for (auto* m : Members) m->FSchaltverhalten = v;
    }
    // One letter per position in the order S0, S1, S2, so "FTF" means that only S1 is on.
    std::string Bits() const {
        std::string b;
        for (int i = 0; i < 3; ++i) b += Input(static_cast<uint32_t>(i)) ? 'T' : 'F';
        return b;
    }
    // Only one member is clicked but all are ticked, so the ticks of the others must leave the new
    // state alone.
    void Click(int i) {
        Members[i]->Klicked();
        for (auto* m : Members) m->Tic2b();
    }
    void Tn6() {
        for (auto* m : Members) m->Tic6();
    }
    TElStufenSchalter* Root = nullptr;
    TElStufenSchalter* Members[3] = {};
};

TEST_F(StepSwitchTest, StartMakesExactlyOnePositionActive) {
    // Exactly one active position is kept, as in FTF. None or several fall back to the root, even
    // if the root itself was off, as in FTT.
    struct {
        const char* before;
        const char* after;
    } cases[] = {{"FFF", "TFF"}, {"FTT", "TFF"}, {"FTF", "FTF"}, {"TTT", "TFF"}};
    for (const auto& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        MakeGroup(svInstantan);
        for (int i = 0; i < 3; ++i) SetImageBit(EAdr, 0, i, c.before[i] == 'T');
        for (auto* m : Members) m->EdiOnStart();
        EXPECT_EQ(Bits(), c.after) << c.before;
    }
}

TEST_F(StepSwitchTest, ClickSwitchesTheGroupInTheClickedElementsTick) {
    MakeGroup(svInstantan);
    SetImageBit(EAdr, 0, 0, true);
    Members[1]->Klicked();
    EXPECT_EQ(Bits(), "TFF") << "the click alone writes nothing";
    // Only S1 is ticked, yet S0 goes off too: the clicked element writes the bits of the whole
    // group.
    Members[1]->Tic2b();
    EXPECT_EQ(Bits(), "FTF");
    Click(2);
    EXPECT_EQ(Bits(), "FFT");
}

TEST_F(StepSwitchTest, DelayedBehavioursFollowInTn6) {
    // The change is from S0 to S1. svDurchNull passes through a state with no position on,
    // svUeberschneidend through one with both on, and each lasts until the second Tn6.
    struct {
        TSchaltVerhalten v;
        const char* atClick;
        const char* firstTn6;
        const char* secondTn6;
    } cases[] = {{svDurchNull, "FFF", "FFF", "FTF"}, {svUeberschneidend, "TTF", "TTF", "FTF"}};
    for (const auto& c : cases) {
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        MakeGroup(c.v);
        for (int i = 0; i < 3; ++i) SetImageBit(EAdr, 0, i, i == 0);
        for (auto* m : Members) {
            // No start runs in this test, so both pending values are filled by hand with the
            // position's present bit to match the image. The nested condition turns the member
            // into its bit number.
            m->NextTic6 = Input(static_cast<uint32_t>(m == Root ? 0 : m == Members[1] ? 1 : 2));
            m->OverNextTic6 = m->NextTic6;
        }
        Click(1);
        EXPECT_EQ(Bits(), c.atClick) << int(c.v);
        Tn6();
        EXPECT_EQ(Bits(), c.firstTn6) << int(c.v);
        Tn6();
        EXPECT_EQ(Bits(), c.secondTn6) << int(c.v);
        Tn6();
        EXPECT_EQ(Bits(), c.secondTn6) << int(c.v) << ": held from then on";
    }
}

TEST_F(StepSwitchTest, TheWalkStopsAtTheFirstBrotherThatIsNoStepSwitch) {
    MakeGroup(svInstantan);
    // A push button between the positions ends the chain of brothers.
    TElCreateOpts opts;
    opts.FVater = Root;
    auto* other = korvex::CreateElement<TElSchliesser>(&opts);
    Bind(other->IntfBit(), "E 0.3");
    // S2 was made before the button, so it is taken out and added again to stand behind it.
    Members[2]->UnlinkFromVater();
    Root->NewSohn(Members[2]);  // sons: S1, button, S2
    // If S2 belonged to the group, the click on the root would clear this bit and the result would
    // be TFF.
    SetImageBit(EAdr, 0, 2, true);
    Click(0);
    EXPECT_EQ(Bits(), "TFT") << "S2 lies behind the button and is not part of the group";
}

}  // namespace
