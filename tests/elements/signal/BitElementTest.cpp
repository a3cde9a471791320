// The bit part of the element record in the file versions, the contact type and its undo.
#include <gtest/gtest.h>

#include "OldLayouts.h"
#include "SensorFixture.h"
#include "core/MakroExceptionBase.h"
#include "elements/signal/ElBitBase.h"

using namespace sensor_test;

namespace {

// Stores bit elements, loads them again and checks what survives, then tests the contact type's
// undo on a live element. Old files are imitated by a writer element whose version must match the
// one passed to StoreClearLoad: the first shapes the bytes, the second tells the reader how to
// take them. Each row of the parameterised table runs that path once.
class BitElementTest : public SensorTest {};

TEST_F(BitElementTest, CurrentRoundTripKeepsTypeAndChangeColourAndClearsTheRest) {
    auto* b = Make<TElBitBase>("Bit");
    b->FTyp = stSchalter;
    // All fields get non-zero values, so the zeros expected below for the active colour and the
    // options can only come from the load.
    b->FChangeColor = 0x123456;
    b->FActiveBitColor = 0x00FF00;
    b->ElBitOpts = 7;
    StoreClearLoad();
    auto* r = Find<TElBitBase>("Bit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FTyp, stSchalter);
    EXPECT_EQ(r->FChangeColor, 0x123456u);
    EXPECT_EQ(r->FActiveBitColor, 0u);
    EXPECT_EQ(r->ElBitOpts, 0);
    ASSERT_NE(r->IntfBit(), nullptr);
}

// The fields down to elementColour feed the writer. typ is used twice, as the byte written and as
// the type expected, and the rest are expectations.
struct TOldCase {
    const char* what;
    int32_t version;
    bool normallyOpen;
    uint16_t opts;
    uint32_t elementColour;
    TSchalterTypV33 typ;
    bool inverted;
    uint32_t colourAfter;
    uint32_t activeAfter;
};

class OldBitLayouts : public SensorTest, public ::testing::WithParamInterface<TOldCase> {};

TEST_P(OldBitLayouts, ReadIntoTypeInversionAndColours) {
    const TOldCase c = GetParam();
    auto* w = Make<TOldBitWriter>("Alt");
    w->Version = c.version;
    w->NormallyOpen = c.normallyOpen;
    w->Opts = c.opts;
    // Written alike in each row, so the 0 expected for version 83 comes from the layout and not
    // from the input.
    w->Active = 0x00FF00;
    w->Typ = static_cast<uint8_t>(c.typ);
    w->SetVisColorRun(c.elementColour);
    StoreClearLoad(c.version);
    auto* r = Find<TElBitBase>("Alt");
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(r->FTyp, c.typ) << c.what;
    ASSERT_NE(r->IntfBit(), nullptr);
    EXPECT_EQ(r->IntfBit()->V32Invertiert(), c.inverted) << c.what;
    EXPECT_EQ(r->FVisColor, c.colourAfter) << c.what;
    EXPECT_EQ(r->FActiveBitColor, c.activeAfter) << c.what;
}

// Inversion follows bit 0 of the options: opts 1 expects true, opts 0 false. The rows for 82 and
// 83 mark the last version that supplies the active colour.
INSTANTIATE_TEST_SUITE_P(
    Versions, OldBitLayouts,
    ::testing::Values(TOldCase{"v75 bit 0 set inverts", 75, true, 1, 0x00FF00, stSchliesser, true, 0x00FF00, 0x00FF00},
                      TOldCase{"v75 grey becomes red", 75, true, 0, 0x808080, stSchliesser, false, 0x0000FF, 0x00FF00},
                      TOldCase{"v50 normally closed", 50, false, 0, 0x00FF00, stOeffner, false, 0x00FF00, 0x00FF00},
                      TOldCase{"v69 options without the dropped operand", 69, true, 1, 0x00FF00, stSchliesser, true,
                               0x00FF00, 0x00FF00},
                      TOldCase{"v82 reads the active colour", 82, true, 0, 0x00FF00, stOeffner, false, 0x00FF00,
                               0x00FF00},
                      TOldCase{"v83 leaves the active colour", 83, true, 0, 0x00FF00, stOeffner, false, 0x00FF00, 0u}));

TEST_F(BitElementTest, ContactTypeOutOfRangeIsABrokenFile) {
    auto* w = Make<TOldBitWriter>("Kaputt");
    w->Version = 83;
    w->Typ = 9;
    EXPECT_THROW(StoreClearLoad(83), EMakroException);
}

TEST_F(BitElementTest, SetTypRecordsOneUndoStepAndUndoRestores) {
    auto* b = Make<TElBitBase>("Bit");
    b->SetTyp(stSchliesser);  // equal: nothing
    EXPECT_FALSE(UnDoList().UnDoPossible());
    // The change must fall between opening and closing the collection to become one undo step.
    b->MakeSammelndeUnDoEditColl();
    b->SetTyp(stOeffner);
    b->SchliesseUnDoEditCollAb();
    EXPECT_EQ(b->FTyp, stOeffner);
    ASSERT_TRUE(UnDoList().UnDoPossible());
    UnDoList().UnDo();
    EXPECT_EQ(b->FTyp, stSchliesser);
}

TEST_F(BitElementTest, BitElementsCarryNoProducts) {
    auto* b = Make<TElBitBase>("Bit");
    TElDynamik* d = Product({0, 0, 0}, {1000, 1000, 1000});
    // Starts true so that the false checked below must have been written by the call.
    bool unTot = true;
    EXPECT_FALSE(b->RunAreYouMyPlattform(*d, d->Ecken()[0], unTot));
    EXPECT_FALSE(unTot);
}

}  // namespace
