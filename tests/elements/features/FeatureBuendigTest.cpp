// The flush-alignment feature: its stored forms, flipping, and editing in its control for
// one element and for a multi-selection.

#include "FeatureFixture.h"

#include "core/ZStreamErrors.h"

using namespace views_test;

namespace {

using Axes = std::array<TBuendig2, 3>;
Axes AxesOf(const TFeatureBuendig& f) { return {f.FBuendigX, f.FBuendigY, f.FBuendigZ}; }
// These setter calls name no undo mode and record no step, which the undo count of 1 in the
// control test relies on.
void SetAxes(TFeatureBuendig& f, const Axes& a) {
    f.SetBuendigX(a[0]);
    f.SetBuendigY(a[1]);
    f.SetBuendigZ(a[2]);
}

class BuendigTest : public FeatureTest {};

// The word holds three bits for each axis: bits 0 to 2 for x, 3 to 5 for y, 6 to 8 for z, in the
// order Lks, Mit, Rec. 0x0130 has bits 4, 5 and 8 set, so y has both Mit and Rec and takes Mit,
// the lower one, while z takes Rec and x stays without a choice.
TEST_F(BuendigTest, OlderFormTakesTheLowestBitOfEachAxis) {
    struct Case {
        uint16_t word;
        Axes axes;
    } cases[] = {
        {0x0088, {tb2None, tb2Lks, tb2Mit}},  // bit 3 and bit 7
        {0x0003, {tb2Lks, tb2None, tb2None}},  // the lowest bit wins
        {0x0004, {tb2Rec, tb2None, tb2None}},
        {0x01C0, {tb2None, tb2None, tb2Lks}},
        {0x0130, {tb2None, tb2Mit, tb2Rec}},
        {0xFE00, {tb2None, tb2None, tb2None}},  // bits above the three groups
    };
    for (const Case& c : cases) {
        TFeatureBuendig f(nullptr, 0);
        // Starting from Rec on each axis shows that an empty bit group writes tb2None and does not
        // leave the old choice standing.
        SetAxes(f, {tb2Rec, tb2Rec, tb2Rec});
        TZStream s;
        // The word is stored low byte first. The end-of-stream check below proves that the load
        // consumes these two bytes and no more.
        s.ReadOpenMemory({uint8_t(c.word), uint8_t(c.word >> 8)}, "v40");
        f.LoadV40(s);
        EXPECT_EQ(AxesOf(f), c.axes) << std::hex << c.word;
        EXPECT_EQ(f.FFeatureVersion, 0);
        EXPECT_TRUE(s.EOS());
    }
}

TEST_F(BuendigTest, StoredFormRoundTripsAndRefusesUnknownChoices) {
    TFeatureTestEl* el = Make();
    SetAxes(el->FBuendig, {tb2Lks, tb2Rec, tb2Mit});
    el->FBuendig.FBuendigBool = true;
    el->FBuendig.FBuendigRes = {1, 2, 3, 4, 5, 6, 0xFFFFFFFF};
    el->FBuendig.FFeatureRes[6] = -7;
    const auto stored = StoredForm(el->FBuendig);
    // 32 bytes of feature base, one byte for each axis, one for the flag and seven reserves of
    // four bytes make 64.
    EXPECT_EQ(stored.size(), 32u + 3 + 1 + 28);

    TFeatureTestEl* back = StoreClearLoad();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StoredForm(back->FBuendig), stored);

    auto damaged = stored;
    // The axis bytes follow the base at 32, 33 and 34. The choices run from 0 to 3, so 4 is the
    // first value that has to be refused.
    damaged[33] = 4;  // y
    TZStream s;
    s.ReadOpenMemory(damaged, "feature");
    EXPECT_THROW(back->FBuendig.LoadFeature(s), korvex::EStreamCorrupt);
}

// With Lks as -1 and Rec as +1 on its axis, a choice turns like a direction. In the quarter turn,
// Lks on x is (-1, 0, 0); the matrix, filled row by row, makes it (0, -1, 0), which is Lks on y.
// Mit has no side, so the mirror leaves it alone, and so it does tb2None.
TEST_F(BuendigTest, FlipTurnsTheChoicesWithTheElement) {
    auto matrix = [](std::array<double, 9> e) {
        TMatrixx m;
        for (int i = 0; i < 9; ++i) m.E[i] = e[size_t(i)];
        return m;
    };
    struct Case {
        const char* what;
        TMatrixx m;
        Axes before, after;
    } cases[] = {
        {"mirror x", matrix({-1, 0, 0, 0, 1, 0, 0, 0, 1}), {tb2Lks, tb2Mit, tb2None}, {tb2Rec, tb2Mit, tb2None}},
        {"mirror x keeps none", matrix({-1, 0, 0, 0, 1, 0, 0, 0, 1}), {tb2None, tb2Lks, tb2Rec},
         {tb2None, tb2Lks, tb2Rec}},
        {"quarter turn about z", matrix({0, -1, 0, 1, 0, 0, 0, 0, 1}), {tb2Lks, tb2None, tb2Mit},
         {tb2None, tb2Lks, tb2Mit}},
        {"result without choice", matrix({1, 1, 0, 0, 1, 0, 0, 0, 1}), {tb2Lks, tb2None, tb2Mit},
         {tb2Lks, tb2None, tb2Mit}},
    };
    for (const Case& c : cases) {
        TFeatureBuendig f(nullptr, 0);
        SetAxes(f, c.before);
        f.FlipEdit(c.m);
        EXPECT_EQ(AxesOf(f), c.after) << c.what;
    }
}

TEST_F(BuendigTest, ControlEditsOneElementWithUndo) {
    TFeatureTestEl* el = Make();
    SetAxes(el->FBuendig, {tb2Lks, tb2Mit, tb2Rec});
    TFeatureBuendigCtrl ctrl;
    ctrl.RegisterMonitor(&el->FBuendig, nullptr);
    el->FBuendig.SetFeatureData(&ctrl);
    EXPECT_EQ(ctrl.RGXBuendig.GetItemIndex(), 1);
    EXPECT_EQ(ctrl.RGYBuendig.GetItemIndex(), 2);
    EXPECT_EQ(ctrl.RGZBuendig.GetItemIndex(), 3);
    EXPECT_EQ(el->FBuendig.FMyControl, &ctrl);

    // The click changes the control alone; the feature takes the choice over, with an undo step,
    // in GetFeatureData.
    ctrl.RGYBuendig.UserClick(0);
    el->FBuendig.GetFeatureData(&ctrl);
    EXPECT_EQ(AxesOf(el->FBuendig), (Axes{tb2Lks, tb2None, tb2Rec}));
    ASSERT_EQ(UnDoList().Count(), 1u);
    el->FBuendig.GetFeatureData(&ctrl);  // unchanged: no further step
    EXPECT_EQ(UnDoList().Count(), 1u);

    UnDoGlobal();
    EXPECT_EQ(AxesOf(el->FBuendig), (Axes{tb2Lks, tb2Mit, tb2Rec}));
    UnDoList().ReDo();
    EXPECT_EQ(el->FBuendig.FBuendigY, tb2None);
}

TEST_F(BuendigTest, MultiSelectionWritesOnlyWhatIsNotMixed) {
    TFeatureTestEl* a = Make("A");
    TFeatureTestEl* b = Make("B");
    SetAxes(a->FBuendig, {tb2Lks, tb2Mit, tb2None});
    SetAxes(b->FBuendig, {tb2Rec, tb2Mit, tb2Rec});
    TFeatureBuendigCtrl ctrl;
    a->FBuendig.SetFeatureData(&ctrl);
    // The first element fills the control, then each further one is compared with it. An axis that
    // differs goes to index -1, and tb2None against Rec on z counts as a difference too.
    a->FBuendig.SetFeatureDummyData(&ctrl, b->FBuendig);
    EXPECT_EQ(ctrl.RGXBuendig.GetItemIndex(), -1);
    EXPECT_EQ(ctrl.RGYBuendig.GetItemIndex(), 2);
    EXPECT_EQ(ctrl.RGZBuendig.GetItemIndex(), -1);

    ctrl.RGYBuendig.UserClick(3);
    // Index -1 means "leave as it is", so x and z keep their separate values in both elements
    // while the clicked y reaches both.
    a->FBuendig.GetFeatureData(&ctrl);
    a->FBuendig.GetFeatureDummyData(&ctrl, b->FBuendig);
    EXPECT_EQ(AxesOf(a->FBuendig), (Axes{tb2Lks, tb2Rec, tb2None}));
    EXPECT_EQ(AxesOf(b->FBuendig), (Axes{tb2Rec, tb2Rec, tb2Rec}));
}

TEST_F(BuendigTest, ControlOffersTheEnabledChoicesOnly) {
    TFeatureBuendigCtrl ctrl;
    EXPECT_EQ(ctrl.Caption, "Ausrichtung");
    EXPECT_EQ(ctrl.Erlaeuterung(), "Buendig mit Kante");
    EXPECT_TRUE(ctrl.EnabledIdxZ().all());
    // The string is read from the right: bits 0 and 2 are on, so a user click on 1 is ignored and
    // the index stays at 0.
    ctrl.SetEnabledIdxX(TEnabledSet("0101"));  // tb2None and tb2Mit
    ctrl.RGXBuendig.SetItemIndex(0);
    ctrl.RGXBuendig.UserClick(1);
    EXPECT_EQ(ctrl.RGXBuendig.GetItemIndex(), 0);
    ctrl.RGXBuendig.UserClick(2);
    EXPECT_EQ(ctrl.RGXBuendig.GetItemIndex(), 2);
    const auto& buttons = ctrl.RGXBuendig.Buttons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[3].Top, 12 + 3 * 20);
    EXPECT_EQ(buttons[3].Left, 6);
}

}  // namespace
