// The controls of element forms: group boxes with ordinals, the matrix panels, the conveyor
// direction, the image-type panel, the function graph, the filter and anchor panels, and
// operands typed on the numeric keypad.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "controls/FBandRichtung.h"
#include "controls/FilterAnker.h"
#include "controls/FuncPanel.h"
#include "controls/GroupBoxes.h"
#include "controls/ImageTypePanels.h"
#include "controls/MatrixPanels.h"
#include "controls/OperandKeypad.h"
#include "core/AlignOrder.h"
#include "core/MakroException.h"
#include "core/platform/MainFormMessages.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/SensorLists.h"
#include "plant/ModulFactory.h"
#include "plc/types/LetterSet.h"
#include "support/Messages.h"
#include "support/PlantState.h"

using namespace korvex::controls;
using korvex::TLetterSetScope;

namespace {

// The message of the exception `f` raises ("" when none).
std::string Raised(const std::function<void()>& f) {
    // Exceptions that don't derive from std::exception pass straight through and fail the calling
    // test. An exception with an empty message looks the same as no exception, so the callers
    // compare against a non-empty text.
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// ---- group boxes -------------------------------------------------------------------------------

void AddKeilButtons(TavuGroupBoxModel& box) {
    // The second text is the one SetXmlValue looks up and GetXmlValue returns; the last argument
    // is the ordinal GetData reports for the checked button.
    box.AddButton(RadioButtonOf("X", "x", krX));
    box.AddButton(RadioButtonOf("Y", "y", krY));
    box.AddButton(RadioButtonOf("X+Y+", "xpyp", krXpYp));
}

// 255 is the ordinal for "no button checked". The two reading forms treat it differently: the enum
// form skips its callback so the caller's field stays untouched, while the byte form hands 255
// over.
TEST(TavuGroupBox, NoneCheckedGives255AndTheTypedSetterIsNotCalled) {
    TavuGroupBoxModel box;
    AddKeilButtons(box);
    EXPECT_EQ(box.GetData(), 255);
    int calls = 0;
    box.GetData<TKeilRichtung>([&](TKeilRichtung) { ++calls; });
    EXPECT_EQ(calls, 0);
    // The byte form passes 255 on.
    uint8_t seen = 0;
    // Seeded with 0, so the 255 expected below can have come only through the callback.
    box.GetDataByte([&](uint8_t o) { seen = o; });
    EXPECT_EQ(seen, 255);
    EXPECT_EQ(box.GetXmlValue(), "unknown");
}

// The first object's ordinal is loaded with SetData, then a further object's ordinal is compared
// with SetDummyOrd. For krY against krY the button stays checked and krY is handed over; for krY
// against krX the check is cleared and neither object would be written.
TEST(TavuGroupBox, TheReferenceOrdinalKeepsTheChoiceAnotherOneMakesItMixed) {
    struct Case {
        const char* what;
        uint8_t further;
        bool kept;
    };
    for (const Case& c : {Case{"same ordinal", krY, true}, Case{"other ordinal", krX, false}}) {
        TavuGroupBoxModel box;
    AddKeilButtons(box);
        box.SetData(krY);
        box.GetData();
        box.SetDummyOrd(c.further);
        EXPECT_EQ(box.AnyChecked(), c.kept) << c.what;
        int calls = 0;
        TKeilRichtung got = krNone;
        // Without a checked button the callback is skipped, which is what lets objects with
        // different values keep their own.
        box.GetDummyOrd<TKeilRichtung>([&](TKeilRichtung v) {
            ++calls;
            got = v;
        });
        EXPECT_EQ(calls, c.kept ? 1 : 0) << c.what;
        if (c.kept) {
            EXPECT_EQ(got, krY) << c.what;
        }
    }
}

TEST(TavuGroupBox, XmlTextsCheckAndNameTheButtons) {
    TavuGroupBoxModel box;
    AddKeilButtons(box);
    // Loading by text has to end in the same state as loading by ordinal: "xpyp" belongs to the
    // third button, so GetData gives krXpYp and the text comes back unchanged.
    box.SetXmlValue("xpyp");
    EXPECT_EQ(box.GetData(), krXpYp);
    EXPECT_EQ(box.GetXmlValue(), "xpyp");
    // No button is added here, so this model brings its own set, including the one that pairs
    // alDWord with "dword".
    GroupBoxRecAlignmentModel align;
    align.SetData(alDWord);
    EXPECT_EQ(align.GetXmlValue(), "dword");
}

TEST(GroupBoxBogenRichtung, FourBytesDecideTheChoiceAndTheMixedState) {
    GroupBoxBogenRichtungModel box;
    // Both buttons carry ordinal 0 and the same first byte, so the choice hangs on the byte
    // record: {1, 3, 0, 0} can match only "rechts", by its second byte.
    box.AddButton(RadioButtonOf("links", "", 0, {1, 2, 0, 0}));
    box.AddButton(RadioButtonOf("rechts", "", 0, {1, 3, 0, 0}));
    box.SetData({1, 3, 0, 0});
    TEhbType got{};
    box.GetData([&](const TEhbType& t) { got = t; });
    EXPECT_EQ(got, (TEhbType{1, 3, 0, 0}));
    box.SetDummy({1, 3, 0, 1});  // differs in the last byte only
    int calls = 0;
    // The loaded record ends in 0 and the further one in 1. That one byte is enough for the mixed
    // state, so the callback must stay silent.
    box.GetDummy([&](const TEhbType&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// ---- matrix panels -----------------------------------------------------------------------------

TEST(MatrixPanel, ShowsTheIdentityAndFollowsTheLiveMatrix) {
    // The list is declared outside the inner block so that it outlives the panel. Registering puts
    // one entry into it, and the panel's end must take that entry out again, or the next refresh
    // would reach a destroyed panel; the count goes from 1 to 0.
    TEditedIntfsList list;
    TMatrixx m;  // identity
    {
        MatrixPanelModel panel;
        // Before a matrix is registered and refreshed, a component shows its own row and column
        // digits, so (0, 1) reads "01".
        EXPECT_EQ(panel.Komp(0, 1), "01");
        panel.RegisterMonitor(&m, &list);
        // A second registration must not replace the first: the refreshes below still read the
        // values of m.
        panel.RegisterMonitor(nullptr, nullptr);  // only the first call counts
        list.RefreshMonitorValsList();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(panel.Komp(i, j), i == j ? "1.000" : "0.000") << i << j;
        // The panel works on the address of m, not on a copy, so a value changed here shows up
        // with the next refresh. Element 1 of the flat array appears as row 0, column 1.
        m.E[1] = 0.5;
        list.RefreshMonitorValsList();
        EXPECT_EQ(panel.Komp(0, 1), "0.500");
        EXPECT_EQ(list.Count(), 1u);
    }
    EXPECT_EQ(list.Count(), 0u);
    GlMatrixPanelModel gl;
    float f[16] = {};
    // Index 5 is 1 * 4 + 1, a diagonal element of the 4 by 4 array, so the check holds for
    // row-wise and column-wise storage alike. The text has no padding zeros, unlike the "0.500" of
    // the panel above.
    f[5] = 1.25f;
    gl.SeTMatrixxData(f);
    EXPECT_EQ(gl.Komp(1, 1), "1.25");
}

// ---- conveyor direction --------------------------------------------------------------------------

TEST(FBandRichtung, BendsOnlyTakeADiagonalsBendAndRefuseTheRest) {
    FBandRichtungModel d;
    d.SetAllowed({fdNone, fdBog00, fdBog10, fdBog11, fdBog01});
    int changes = 0;
    d.OnChange = [&](TFBDirection) { ++changes; };
    // The diagonal itself is not in the allowed set, but its bend fdBog00 is, so the bend is taken
    // in its place. This is the one change that OnChange reports.
    d.SetDirection(fdLeftDown);
    EXPECT_EQ(d.Direction(), fdBog00);
    // A straight direction has no bend to fall back on. The request is dropped: the old value
    // stays and OnChange is not called, which keeps the count at 1.
    d.SetDirection(fdLeft);
    EXPECT_EQ(d.Direction(), fdBog00);
    EXPECT_EQ(changes, 1);
}

TEST(FBandRichtung, VectorsClicksAndSpaceFollowTheirTables) {
    FBandRichtungModel d;
    d.SetAllowed({fdNone, fdRight, fdDown, fdLeft, fdUp});
    // A zero vector has no direction of its own and ends at fdRight. The next vector, {2, 0, 0},
    // shows that the length does not matter, only the signs.
    d.SetVectDirection({0, 0, 0});
    EXPECT_EQ(d.Direction(), fdRight);
    d.SetVectDirection({2, 0, 0});
    EXPECT_EQ(d.Direction(), fdRight);
    d.SetVectDirection({-1, 1, 0});
    EXPECT_EQ(d.Direction(), fdLeftUp);  // the allowed set is not asked
    // Top right: neither the diagonal nor its bend is allowed: the next allowed one.
    d.SetDirection(fdDown);
    // The value before the click matters when the clicked field cannot be taken: from fdDown the
    // result is fdLeft, the same step that the space key makes from fdDown in the loop below.
    d.MouseDown(22, 0);
    EXPECT_EQ(d.Direction(), fdLeft);
    d.MouseDown(11, 22);  // bottom middle
    EXPECT_EQ(d.Direction(), fdDown);
    std::vector<TFBDirection> seen;
    // Four presses go once round the four real directions and return to the start. fdNone is in
    // the allowed set but is skipped.
    for (int i = 0; i < 4; ++i) {
        d.KeyPress(' ');
        seen.push_back(d.Direction());
    }
    EXPECT_EQ(seen, (std::vector<TFBDirection>{fdLeft, fdUp, fdRight, fdDown}));
    // A set holding nothing but fdNone would leave no direction to choose, so the previous set
    // stays in force.
    d.SetAllowed({fdNone});  // ignored
    EXPECT_EQ(d.Allowed(), (TFBDirections{fdNone, fdRight, fdDown, fdLeft, fdUp}));
    TVect v{};
    d.GetVectDirection([&](const TVect& x) { v = x; });
    // The direction is fdDown after the full round, and down is negative y. That agrees with {-1,
    // 1, 0} giving fdLeftUp above.
    EXPECT_EQ(v, (TVect{0, -1, 0}));
}

TEST(FBandRichtung, ADifferingDirectionClearsItAndNothingIsHandedOver) {
    FBandRichtungModel d;
    d.SetAllowed({fdNone, fdRight, fdDown, fdLeft, fdUp});
    d.SetDirection(fdUp);
    // An equal direction leaves the choice in place, so the following GetDummy makes the one call
    // that is counted.
    d.SetDummy(fdUp);
    int calls = 0;
    d.GetDummy(std::function<void(TFBDirection)>([&](TFBDirection) { ++calls; }));
    EXPECT_EQ(calls, 1);
    // fdLeft against the loaded fdUp turns the direction into fdNone. GetDummy then has nothing to
    // hand over, and the count stays at 1.
    d.SetDummy(fdLeft);
    EXPECT_EQ(d.Direction(), fdNone);
    d.GetDummy(std::function<void(TFBDirection)>([&](TFBDirection) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

// ---- image type ----------------------------------------------------------------------------------

const DirectionRadioGroupModel::Button* ButtonOf(const DirectionRadioGroupModel& g, const std::string& text) {
    // The lookup goes by the visible caption. Callers dereference the result directly, so the text
    // must be that of an existing button, such as "Y-Achse".
    return g.RadioButton(text);
}

// The panel's own Enabled and that of its buttons are separate states: one line leaves the panel
// enabled with a single usable button, while a second line switches off both, clears the selection
// to -1 and makes reading return false.
TEST(ImageTypePanel, ALineAllowsOnlyLineAndASecondLineDisablesThePanel) {
    ImageTypePanelModel p;
    p.SetImageTypeData(TImageTypeRec::OfType(itLine));
    for (const auto& b : p.RgImageType0.Buttons()) EXPECT_EQ(b.Enabled, b.Text == "Line") << b.Text;
    EXPECT_TRUE(p.Enabled());
    p.SetDummy(TImageTypeRec::OfType(itLine));
    EXPECT_FALSE(p.Enabled());
    EXPECT_EQ(p.RgImageType0.GetItemIndex(), -1);
    for (const auto& b : p.RgImageType0.Buttons()) EXPECT_FALSE(b.Enabled) << b.Text;
    TImageTypeRec r;
    EXPECT_FALSE(p.GetImageTypeData(r));  // a disabled panel writes nothing
}

TEST(ImageTypePanel, AStubShowsThePyramidPanel) {
    ImageTypePanelModel p;
    p.SetImageTypeData(TImageTypeRec::OfType(itStumpf, st1Ym));
    EXPECT_TRUE(p.PPyramid.Shown());
    // The sub-panels are members of p, so comparing addresses tells the expected one from the
    // rest. Loading a type has to hide the others as well as show its own.
    for (SubTypePanelModel* s : p.SubPanels())
        if (s != &p.PPyramid) {
            EXPECT_FALSE(s->Shown()) << s->ClassName();
        }
    EXPECT_EQ(p.PPyramid.RgPyramidBase.CheckedValue(), st1Ym);
    TImageTypeRec r;
    // The type must survive the way through the controls and back: main type and first subtype are
    // read from separate groups and put together again.
    ASSERT_TRUE(p.GetImageTypeData(r));
    EXPECT_EQ(r, TImageTypeRec::OfType(itStumpf, st1Ym));
}

TEST(ImageTypePanel, AQuarterSliceShowsThe90DegreeGroupAndTheEighthTheRose) {
    ImageTypePanelModel p;
    // A slice is spread over three groups: the main type goes to the base group, the first subtype
    // to the axis group and the second subtype to one of two compass groups, chosen by the size of
    // the slice.
    p.SetImageTypeData(TImageTypeRec::OfType(itPieSlice4, st1YAchse, st2_NO));
    EXPECT_EQ(p.PSlice.RgSliceBase.CheckedValue(), itPieSlice4);
    EXPECT_EQ(p.PSlice.RgSliceDir.CheckedValue(), st1YAchse);
    EXPECT_EQ(p.PSlice.RgSliceKompass_090.CheckedValue(), st2_NO);
    EXPECT_TRUE(p.PSlice.RgSliceKompass_090.Shown());
    EXPECT_FALSE(p.PSlice.RgSliceKompass_045.Shown());
    // The user clicks "1/8 Torte": the rose replaces the 90-degree group.
    auto& base = p.PSlice.RgSliceBase;
    // The clicks below go by position in the button order: 2 is the eighth slice and 0 the half
    // slice. All three types are allowed first so that a click on any of them can take effect.
    base.SetAllowedTypes({itPieSlice2, itPieSlice4, itPieSlice8});
    base.UserClick(2);
    EXPECT_TRUE(p.PSlice.RgSliceKompass_045.Shown());
    EXPECT_FALSE(p.PSlice.RgSliceKompass_090.Shown());
    // "1/2 Torte" is refused with its key.
    EXPECT_EQ(Raised([&] { base.UserClick(0); }), "#151627_0820");
    // Loading a half slice raises the key when its button becomes checked.
    ImageTypePanelModel half;
    EXPECT_EQ(Raised([&] { half.SetImageTypeData(TImageTypeRec::OfType(itPieSlice2, st1XAchse)); }), "#151627_0820");
    ImageTypePanelModel xy;
    // The main type alone is enough to raise here, and the whole message is compared, including
    // the text after the key.
    EXPECT_EQ(Raised([&] { xy.SetImageTypeData(TImageTypeRec::OfType(itPieSliceX)); }), "#150626_0813 Not implemented yet");
}

TEST(ImageTypePanel, AShipsDirectionNeverLiesInItsBasePlane) {
    ImageTypePanelModel p;
    // The ship starts with base axis X and direction Y, which is a valid pair because the two
    // differ.
    p.SetImageTypeData(TImageTypeRec::OfType(itShip, st1XAchse, st2YAchse));
    auto& dir = p.PShip.RgShipRichtung;
    EXPECT_EQ(dir.CheckedValue(), st2YAchse);
    // The new base Y collides with the direction Y, so the direction has to move on to Z. The
    // button for Y is then disabled, and X, which is no longer the base, can be chosen.
    p.PShip.RgShipBase.UserClick(1);  // base plane Y
    EXPECT_EQ(dir.CheckedValue(), st2ZAchse);
    EXPECT_FALSE(ButtonOf(dir, "Y-Achse")->Enabled);
    EXPECT_TRUE(ButtonOf(dir, "X-Achse")->Enabled);
}

TEST(ImageTypePanel, ASetterWithoutAButtonChecksTheFallback) {
    Xyz1RadioGroupModel a;
    // Neither group has a button for "none", and their fallbacks differ: the first-subtype group
    // checks Z, the second-subtype group X. Code that loads a record without subtypes will
    // therefore see an axis checked.
    a.SetXyzAchse(st1None);
    EXPECT_EQ(a.CheckedValue(), st1ZAchse);
    Xyz2RadioGroupModel b;
    b.SetXyzAchse(st2None);
    EXPECT_EQ(b.CheckedValue(), st2XAchse);
    // A hidden group ignores loads and reads.
    Xyz1RadioGroupModel hidden;
    hidden.SetShown(false);
    hidden.SetXyzAchse(st1XAchse);
    // 99 is a marker: it has to survive the call, since a hidden group returns false and leaves
    // the caller's variable alone.
    uint8_t v = 99;
    EXPECT_FALSE(hidden.GetXyzAchse(v));
    EXPECT_EQ(v, 99);
}

// One pair of objects edited together. The first is loaded into the panel, the further one is
// compared with it, and written tells whether GetDummy calls its callback for the further object.
struct DummyCase {
    const char* what;
    TImageTypeRec first, further;
    bool written;  // the further object takes the first object's type
};

class ImageTypeDummies : public ::testing::TestWithParam<DummyCase> {};

TEST_P(ImageTypeDummies, AFurtherObjectTakesOnlyWhatWasNotLeftMixed) {
    const DummyCase& c = GetParam();
    ImageTypePanelModel p;
    p.SetImageTypeData(c.first);
    // SetDummy has to follow the load of the first object, because it marks as mixed the groups in
    // which the further object differs from what the panel shows.
    p.SetDummy(c.further);
    TImageTypeRec read;
    p.GetImageTypeData(read);
    int calls = 0;
    p.GetDummy(c.further, [&](const TImageTypeRec&) { ++calls; });
    EXPECT_EQ(calls, c.written ? 1 : 0) << c.what;
}

// The pairs differ at one level each, from nothing at all through main type and first subtype to
// second subtype. In these four cases nothing is written: either the further object already has
// the type, or a group is mixed and must not overwrite it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTypeDummies,
    ::testing::Values(DummyCase{"equal types: nothing to write", TImageTypeRec::OfType(itZylinder, st1XAchse),
                                TImageTypeRec::OfType(itZylinder, st1XAchse), false},
                      DummyCase{"other base type: the base is mixed", TImageTypeRec::OfType(itQuad),
                                TImageTypeRec::OfType(itZylinder, st1XAchse), false},
                      DummyCase{"other first subtype: that group is mixed", TImageTypeRec::OfType(itZylinder, st1XAchse),
                                TImageTypeRec::OfType(itZylinder, st1YAchse), false},
                      DummyCase{"other edge of a wedge: the edge group is mixed",
                                TImageTypeRec::OfType(itKeil, st1ZAchse, st2_NO),
                                TImageTypeRec::OfType(itKeil, st1ZAchse, st2_SW), false}));

TEST(ImageTypePanel, AChoiceMadeAfterTheMixedStateCountsForTheFurtherObject) {
    ImageTypePanelModel p;
    p.SetImageTypeData(TImageTypeRec::OfType(itZylinder, st1XAchse));
    p.SetDummy(TImageTypeRec::OfType(itZylinder, st1YAchse));
    // The cylinder directions X and Y differ, so the group is mixed until this click. Position 2
    // is Z, and a choice made after the comparison counts for both objects: the further one goes
    // from Y to Z.
    p.PZylinder.RgCylinderDirect.UserClick(2);  // the user picks Z for all
    TImageTypeRec read;
    ASSERT_TRUE(p.GetImageTypeData(read));
    TImageTypeRec written{};
    p.GetDummy(TImageTypeRec::OfType(itZylinder, st1YAchse), [&](const TImageTypeRec& r) { written = r; });
    EXPECT_EQ(written, TImageTypeRec::OfType(itZylinder, st1ZAchse));
}

// ---- function graph -------------------------------------------------------------------------------

// The slide valve's characteristic: flow over pressure.
void Units(TPaintData& d) {
    d.SetUnitSetTypeX(usFlowSet);
    d.SetUnitSetTypeY(usDruckSet);
}

TEST(ComFuncPanel, EmptyDataGivesTheExtremeAxesAndTheFixedScales) {
    TPaintData data;
    Units(data);
    ComFuncPanelModel panel;
    panel.SetPaintData(&data);
    panel.DrawGraph();
    // With no points the search for the smallest and largest value keeps its start values, so the
    // low limit lies above the high one. Code that uses the axes must expect this inverted range.
    EXPECT_EQ(panel.XAxis().LowVal(), 1.7e308);
    EXPECT_EQ(panel.XAxis().HighVal(), -1.7e308);
    EXPECT_EQ(panel.YAxis().LowVal(), 1.7e308);
    EXPECT_EQ(panel.YAxis().HighVal(), -1.7e308);
    // Without a usable span there is nothing to divide by, so both scales take the fixed value
    // 1000000.
    EXPECT_EQ(panel.ScaleX(), 1000000.0);
    EXPECT_EQ(panel.ScaleY(), 1000000.0);
    EXPECT_TRUE(panel.Picture().Line.empty());
    // No point lies in the range, so the adjustment must leave the limit as it was.
    panel.AdjustYHigh();
    EXPECT_EQ(panel.YAxis().HighVal(), -1.7e308);
}

TEST(ComFuncPanel, PointsMapToPixelsAndOneXCollapsesOntoTheLeftEdge) {
    TPaintData data;
    Units(data);
    data.AddWert(0, 0);
    data.AddWert(1, 2);
    data.AddStern(0.5, 1);
    ComFuncPanelModel panel;
    panel.SetPaintData(&data);
    panel.DrawGraph();
    // The scale is 250 pixels divided by the span of the values: x runs from 0 to 1, giving 250,
    // and y from 0 to 2, giving 125.
    EXPECT_DOUBLE_EQ(panel.ScaleX(), 250.0);
    EXPECT_DOUBLE_EQ(panel.ScaleY(), 125.0);
    using P = std::pair<int32_t, int32_t>;
    // Pixel rows count downwards, so y is mirrored: y = 0 lands on row 250 and y = 2 on 250 - 2 *
    // 125 = 0. The star at (0.5, 1) lands on (125, 125) and is kept apart from the line.
    EXPECT_EQ(panel.Picture().Line, (std::vector<P>{{0, 250}, {250, 0}}));
    EXPECT_EQ(panel.Picture().Stars, (std::vector<P>{{125, 125}}));
    TPaintData same;
    Units(same);
    // Both points have x = 3, so the x span is 0 and the fixed scale applies. The distance from
    // the low limit is also 0, so even a factor of 1000000 gives pixel 0.
    same.AddWert(3, 0);
    same.AddWert(3, 1);
    panel.SetPaintData(&same);
    panel.DrawGraph();
    EXPECT_EQ(panel.ScaleX(), 1000000.0);
    EXPECT_EQ(panel.Picture().Line.front().first, 0);
}

TEST(ComFuncPanel, YAdjustUsesThePointsInTheXRange) {
    TPaintData data;
    Units(data);
    for (int i = 0; i <= 10; ++i) data.AddWert(i, i * i);
    ComFuncPanelModel panel;
    panel.SetPaintData(&data);
    panel.DrawGraph();
    // Between x = 2 and x = 4 lie the y values 4, 9 and 16, so the limits become 16 and 4. If the
    // x range were ignored, they would be 100 and 0.
    panel.XAxis().SetLowVal(2);
    panel.XAxis().SetHighVal(4);
    panel.AdjustYHigh();
    panel.AdjustYLow();
    EXPECT_EQ(panel.YAxis().HighVal(), 16);
    EXPECT_EQ(panel.YAxis().LowVal(), 4);
}

TEST(FuncPanelLists, SymmetricListsAndTheStarMemo) {
    // The second argument is the outer end on both sides of zero. A first argument of 0 adds no
    // values in between, 1 adds -1 and 1 inside -1.05 and 1.05, and a negative one leaves just the
    // zero.
    EXPECT_EQ(SymmetricRealList(0, 2), (std::vector<double>{-2, 0, 2}));
    const auto l = SymmetricRealList(1, 1.05);
    ASSERT_EQ(l.size(), 5u);
    EXPECT_DOUBLE_EQ(l[0], -1.05);
    EXPECT_DOUBLE_EQ(l[1], -1.0);
    EXPECT_DOUBLE_EQ(l[3], 1.0);
    EXPECT_EQ(SymmetricRealList(-1, 5), (std::vector<double>{0}));
    TSternList stars;
    for (int i = 0; i < 3; ++i) stars.AddStern(i, 2 * i);
    const auto lines = SternMemoLines(stars);
    // There is one line for each of the three stars, with no heading, and the count comes last.
    // Index 1 is therefore the second star, (1, 2), its numbers right-aligned to end at characters
    // 8 and 17.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "3 Einträge");
    EXPECT_EQ(lines[1], "       1        2");
}

// ---- filter and anchor ------------------------------------------------------------------------------

TEST(FilterPanel, AGrayBoxKeepsTheFurtherObjectsBit) {
    korvex::test::PlantReset reset;
    FilterPanelModel f;
    // Bit n belongs to box n, so 0x0005 checks boxes 0 and 2. The captions count from 1, which is
    // why box 0 is "Grafik 1".
    f.SetFilterData(0x0005, 0, true);
    EXPECT_EQ(f.Box(0).State(), TCheckState::Checked);
    EXPECT_EQ(f.Box(2).State(), TCheckState::Checked);
    EXPECT_EQ(f.BoxCaption(0), "Grafik 1");
    // The further object has 0x0004 and the first 0x0005. They differ in bit 0, so box 0 turns
    // gray, while bit 2 is set in both and box 2 stays as it is.
    f.SetDummy(0x0004, 0x0005);
    EXPECT_EQ(f.Box(0).State(), TCheckState::Grayed);
    uint16_t gray = 0;
    const uint16_t self = f.GetFilterData(0, gray);
    EXPECT_EQ(gray, 0x0001);
    EXPECT_EQ(self, 0x0004);  // a grayed box counts as unchecked
    EXPECT_TRUE(f.NoDummy());
    // The second object keeps its bit 0 (not set) and takes bit 2.
    EXPECT_EQ(f.GetDummy(0x0004, self), 0x0004);
    EXPECT_EQ(f.GetDummy(0x0001, self), 0x0005);
}

TEST(FilterPanel, OffeneAnAsksTheMainFormForEveryWindow) {
    korvex::test::RecordingMainForm mainForm;
    const std::set<int64_t> open{0, 3};
    // The window number travels in WParam, and the answer is -1 for an open window and 0 for a
    // closed one. Other messages get 0, so they cannot be mistaken for an open window.
    korvex::platform::MainFormQueue().SetHandler([&](const korvex::platform::MainFormMessage& m) -> int64_t {
        if (m.Msg != korvex::msg::CmVisuIsOpenGrafForm) return 0;
        return open.contains(m.WParam) ? -1 : 0;
    });
    FilterPanelModel f;
    f.AlleAnClick();
    // This click has to clear as well as set: whatever the click before it left behind, the boxes
    // of windows other than 0 and 3 must end up unchecked.
    f.OffeneAnClick();
    for (int i = 0; i < FilterPanelModel::kBoxes; ++i)
        EXPECT_EQ(f.Box(i).Checked(), open.contains(i)) << "box " << i;
}

class AnkerPanel : public ::testing::Test {
protected:
    korvex::test::PlantReset reset;
    // The elements below are created by class name, so their classes have to be registered first.
    // The reset member is constructed before SetUp runs, so the registration comes after it.
    void SetUp() override { korvex::RegisterSignalElements(); }
};

TEST_F(AnkerPanel, NoneKeepsGrayClearsAndAnAxisWithoutChoiceIsNotWritten) {
    TEl* el = korvex::CreateElementByName("TElLED");
    TAnkerRec a;
    a.XFix = ftPlus;
    a.YFix = ftMitte;
    a.ZFix = ftMinus;
    el->SetEdiAnker(a);
    AnkerPunktPanelModel p;
    p.SetAnkerData(*el);
    // The first index is the axis (x, y, z) and the second the position: 0 for ftMinus, 1 for
    // ftMitte, 2 for ftPlus.
    EXPECT_TRUE(p.Checked(0, 2));
    EXPECT_TRUE(p.Checked(1, 1));
    EXPECT_EQ(p.VaterText(), el->EdiVaterElName());
    // ftNone leaves the axis as it was, ftGray clears it.
    TEl* other = korvex::CreateElementByName("TElLED");
    TAnkerRec b = a;
    b.XFix = ftNone;
    b.ZFix = ftGray;
    other->SetEdiAnker(b);
    AnkerPunktPanelModel q;
    // Checks are set before loading so that the two special values can be told apart: the x check
    // must still be there afterwards, the z check must be gone.
    q.Check(0, 0);
    q.Check(2, 1);
    q.SetAnkerData(*other);
    EXPECT_TRUE(q.Checked(0, 0));
    EXPECT_FALSE(q.Checked(2, 0) || q.Checked(2, 1) || q.Checked(2, 2));
    // A further object that differs in y: y is not written back.
    TAnkerRec c = a;
    // The panel shows ftMitte for y and the further object has ftPlus, so y becomes mixed. x is
    // equal in both, and the check made after the comparison then moves it to ftMinus for the
    // further object too.
    c.YFix = ftPlus;
    other->SetEdiAnker(c);
    p.SetAnkerDummyData(*other);
    p.Check(0, 0);
    p.GetAnkerDummyData(*other);
    EXPECT_EQ(other->EdiAnkerPunkt().XFix, ftMinus);
    EXPECT_EQ(other->EdiAnkerPunkt().YFix, ftPlus);
}

// ---- keypad ------------------------------------------------------------------------------------------

struct KeypadCase {
    const char* what;
    bool iec;
    const char* text;
    int32_t key;
    const char* result;
};

class Keypad : public ::testing::TestWithParam<KeypadCase> {};

TEST_P(Keypad, TheKeypadCharacterBecomesTheOperandLetter) {
    const KeypadCase& c = GetParam();
    // The operand letters depend on the active letter set, so the scope has to exist before the
    // key is handled: a star gives "A" in one set and "Q" in the other.
    TLetterSetScope letters(c.iec);
    std::string t = c.text;
    // The caret stands at the end of the text, directly behind the typed character: with "A4," and
    // the decimal key, the comma before the caret becomes a point.
    const bool changed = OperandEditKeypadKey(t, static_cast<int32_t>(t.size()), c.key);
    EXPECT_EQ(t, c.result) << c.what;
    EXPECT_EQ(changed, t != c.text) << c.what;
}

// The key code alone is not enough. In the last case the multiply key arrives but the character
// before the caret is "4", so the text stays and the function reports no change.
INSTANTIATE_TEST_SUITE_P(Keys, Keypad,
                         ::testing::Values(KeypadCase{"star: output", false, "*", VkMultiply, "A"},
                                           KeypadCase{"star: international output", true, "*", VkMultiply, "Q"},
                                           KeypadCase{"slash: input", false, "/", VkDivide, "E"},
                                           KeypadCase{"slash: international input", true, "/", VkDivide, "I"},
                                           KeypadCase{"minus: flag", false, "-", VkSubtract, "M"},
                                           KeypadCase{"decimal comma", false, "A4,", VkDecimal, "A4."},
                                           KeypadCase{"a point stays", false, "A4.", VkDecimal, "A4."},
                                           KeypadCase{"another character", false, "A4", VkMultiply, "A4"}));

}  // namespace
