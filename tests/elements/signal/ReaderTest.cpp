// Bar-code reader, measuring wheel, motion detector, RFID chip and antenna, dyn peek and
// dyn poke.
#include <gtest/gtest.h>

#include <cstring>

#include "SensorFixture.h"
#include "core/Location.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "elements/signal/ElDataChip.h"
#include "elements/signal/ElDynPeek.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElSensors.h"

using namespace sensor_test;

namespace {

// Lengths in these tests are whole micrometres, so 10000 is 10 mm. The antenna and dyn cases build
// on this fixture as well, though they don't call Reader.
class ReaderTest : public SensorTest {
protected:
    // Builds a 10 mm cube at the origin; a product placed at 5000 in x, y and z reaches into it
    // and covers it. The operand has to suit the type: an input word for the reading types, an
    // output word for the writing ones. The name BC is relied on by the look-up after a reload and
    // by the expected message text.
    TElBarCode* Reader(TBarCodeTyp typ, const std::string& operand) {
        auto* bc = Make<TElBarCode>("BC");
        bc->FBarCodeTyp = typ;
        bc->FAbsPos = {0, 0, 0};
        bc->FSize = {10000, 10000, 10000};
        Bind(bc->IntfCode(), operand);
        return bc;
    }
};

// Four bits per colour channel survive, so the round trip loses detail: 0x0000FF packs to 0x00F
// and comes back as 0x0000F0, while 0xA0B0C0, whose low nibbles are zero, returns unchanged
// through 0xABC.
TEST_F(ReaderTest, ColourWordPacksTheHighNibbles) {
    EXPECT_EQ(ColorToWord(0x0000FF), 0x00F);
    EXPECT_EQ(WordToColor(0x00F), 0x0000F0u);
    EXPECT_EQ(ColorToWord(0xA0B0C0), 0xABC);
    EXPECT_EQ(WordToColor(0xABC), 0xA0B0C0u);
}

TEST_F(ReaderTest, IdentificationIntoAWordKeepsTheLowSixteenBits) {
    auto* bc = Reader(btRead, "EW 10");
    auto* p = Product({5000, 5000, 5000}, {100000, 100000, 100000});
    p->DynBaseData.DynKennung = 0x12345;
    bc->Tic6();
    EXPECT_TRUE(bc->IstBedeckt);
    EXPECT_EQ(static_cast<uint16_t>(ImageWord(EAdr, 10)), 0x2345);
    // PeekNum(62) still gives the full 0x12345, so the upper bits are lost on the way to the word
    // and not in the reader.
    EXPECT_EQ(bc->PeekNum(62), 0x12345u);
    EXPECT_EQ(bc->PeekNum(139), 0xFFFFFFFFu);
    // Written back from that word, the identification becomes it.
    FreshPlant();
    // The plant was emptied, so bc and p are gone and new objects are needed. Writing replaces the
    // whole identification: 0x12345 becomes 0x2345, without keeping its old upper bits.
    auto* w = Reader(btWrite, "AW 20");
    auto* q = Product({5000, 5000, 5000}, {100000, 100000, 100000});
    q->DynBaseData.DynKennung = 0x12345;
    SetImageWord(AAdr, 20, 0x2345);
    w->Tic6();
    EXPECT_EQ(q->DynBaseData.DynKennung, 0x2345);
}

TEST_F(ReaderTest, FreeReaderDropsToZeroUnlessItHolds) {
    auto* bc = Reader(btRead, "EW 10");
    auto* p = Product({5000, 5000, 5000}, {100000, 100000, 100000});
    p->DynBaseData.DynKennung = 77;
    bc->Tic6();
    EXPECT_EQ(ImageWord(EAdr, 10), 77);
    p->FAbsPos.kx = 500000;
    // The product index is refreshed once per time step; without the new time the reader could
    // still find the product at its old place.
    NextScan();
    bc->FHoldValue = true;
    bc->Tic6();
    EXPECT_FALSE(bc->IstBedeckt);
    EXPECT_EQ(ImageWord(EAdr, 10), 77);
    // No new scan time is needed here: clearing the hold flag is enough for the next step to write
    // the 0.
    bc->FHoldValue = false;
    bc->Tic6();
    EXPECT_EQ(ImageWord(EAdr, 10), 0);
}

// One element plays both roles: changing FBarCodeTyp and binding the same interface to an output
// word turns the reader into a writer. The written 0x00F arrives as 0x0000F0, because the word
// carries no low nibbles.
TEST_F(ReaderTest, ColourReaderAndWriter) {
    auto* bc = Reader(btReadColor, "EW 10");
    auto* p = Product({5000, 5000, 5000}, {100000, 100000, 100000});
    p->DynBaseData.DynNormalColor = 0x0000FF;
    bc->Tic6();
    EXPECT_EQ(ImageWord(EAdr, 10), 0x00F);
    p->DynBaseData.DynNormalColor = 0;  // black reads 1: 0 means nothing is there
    bc->Tic6();
    EXPECT_EQ(ImageWord(EAdr, 10), 1);
    bc->FBarCodeTyp = btWriteColor;
    Bind(bc->IntfCode(), "AW 20");
    SetImageWord(AAdr, 20, 0x00F);
    bc->Tic6();
    EXPECT_EQ(p->DynBaseData.DynNormalColor, 0x0000F0u);
    SetImageWord(AAdr, 20, 0);  // 0 changes nothing
    bc->Tic6();
    EXPECT_EQ(p->DynBaseData.DynNormalColor, 0x0000F0u);
}

// The product overlaps the reader as in the cases above, but the last argument of Product sets
// DynInSensitiv. That keeps it from counting as cover, so the identification 5 doesn't reach the
// word.
TEST_F(ReaderTest, InsensitiveProductsAreNeitherReadNorWritten) {
    auto* bc = Reader(btRead, "EW 10");
    auto* p = Product({5000, 5000, 5000}, {100000, 100000, 100000}, true);
    p->DynBaseData.DynKennung = 5;
    bc->Tic6();
    EXPECT_FALSE(bc->IstBedeckt);
    EXPECT_EQ(ImageWord(EAdr, 10), 0);
}

// A mark whose turned test fails (here: the plain element's, which has none) makes the
// reader's tests fail. Each failure is reported at the reader, the same text once, and the
// scan goes on: the reader ends its step, and after a failing list the next one (the cams)
// is searched.
class TMarkWithoutTurnedTest : public TElLichtS {
public:
    // The qualified call bypasses the inherited TElLichtS behaviour and lands in the base version,
    // whose message text the test below expects.
    bool InsideTurned(const TVect& p) const override { return TEl::InsideTurned(p); }
};

// Runs three steps: with turning off, the mark is found without a message; then the remembered
// mark fails its test and the reader ends uncovered; then, with nothing remembered, the mark list
// fails and the cam is found.
TEST_F(ReaderTest, FailingCoverTestsAreReportedAndTheSearchGoesOn) {
    korvex::ClearAndCloseMeldungen();
    auto* bc = Reader(btRead, "EW 10");
    auto* mark = Make<TMarkWithoutTurnedTest>("Mark");
    auto* cam = Make<TElLichtS>("Cam");
    for (TEl* el : {static_cast<TEl*>(mark), static_cast<TEl*>(cam)}) {
        el->FAbsPos = {0, 0, 0};
        el->FSize = {10000, 10000, 10000};
    }
    // Both elements fill the same cube as the reader, so the order in which the lists are searched
    // decides which one becomes the cover.
    korvex::SensorLists().MarkListe.Add(mark);
    korvex::SensorLists().NasenListe.Add(cam);
    bc->Tic6();
    ASSERT_EQ(bc->BedecktVonFunc(), mark);
    ASSERT_TRUE(korvex::MeldungenSnapshot().empty());

    // Exactly one message is required, and clearing at the end lets the next step count from zero.
    // A failed ASSERT leaves just this lambda, not the whole test.
    auto expectReported = [bc](const char* step) {
        const auto list = korvex::MeldungenSnapshot();
        ASSERT_EQ(list.size(), 1u) << step;
        EXPECT_EQ(list[0].Text, "BC: #140826_0816 TEl.InsideTurned") << step;
        ASSERT_NE(list[0].Location, nullptr) << step;
        EXPECT_EQ(list[0].Location->GetModul(), bc) << step;
        korvex::ClearAndCloseMeldungen();
    };
    // Switches the mark to its turned test, which fails; the cam keeps the plain test and so can
    // still be found.
    mark->FRunTurnable = true;
    NextScan();
    EXPECT_NO_THROW(bc->Tic6());
    EXPECT_EQ(bc->BedecktVonFunc(), nullptr);
    EXPECT_FALSE(bc->IstBedeckt);
    expectReported("the test of the last cover fails");
    // The failed step left no remembered cover, so this scan goes to the list search instead of
    // testing the last cover.
    NextScan();
    EXPECT_NO_THROW(bc->Tic6());
    EXPECT_EQ(bc->BedecktVonFunc(), cam);
    EXPECT_TRUE(bc->IstBedeckt);
    expectReported("the search of the mark list fails");
}

// StoreClearLoad empties the plant, so bc must not be used afterwards; the loaded reader is a new
// object, looked up by its name.
TEST_F(ReaderTest, BarCodeRoundTripAndTypeFromOldFiles) {
    auto* bc = Reader(btWriteColor, "AW 20");
    bc->FHoldValue = true;
    StoreClearLoad();
    auto* r = Find<TElBarCode>("BC");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FBarCodeTyp, btWriteColor);
    EXPECT_TRUE(r->FHoldValue);
    EXPECT_FALSE(r->FSensClassRec.FSensKontDyn);
}

// Each scan moves 0.15 mm, less than one digit of 1 mm, and would be lost if rounded by itself.
// Summed as absolute values, 20 x 0.15 mm gives 3 digits; signed moves would cancel to 0.
TEST_F(ReaderTest, WheelCarriesFractionsOfADigitFromScanToScan) {
    auto* lr = Make<TElLaufrad>("LR");
    lr->FAbsPos = {0, 0, 100000};
    lr->FSize = {10000, 10000, 10000};
    lr->DefineHotspot();
    Bind(lr->IntfWert(), "EW 30");
    // The strip's top and the wheel's underside both lie at z = 100000, so the two just touch,
    // which is enough for the measuring point. The strip itself stays in place; the wheel takes
    // the way from LastMove.
    auto* strip = Product({-1000000, 0, 0}, {3000000, 10000, 100000});
    for (int i = 0; i < 20; ++i) {
        strip->LastMove = {i % 2 ? 150 : -150, 0, 0};  // backwards counts as well
        NextScan();
        lr->Tic6b();
    }
    EXPECT_EQ(ImageWord(EAdr, 30), 3);
    EXPECT_EQ(lr->BedecktVonFunc(), strip);
    // The 16-bit way wraps.
    SetImageWord(EAdr, 30, 32767);
    // A move of 1000 is one digit. The count goes on from the value in the input image, so 32767 +
    // 1 gives -32768.
    strip->LastMove = {1000, 0, 0};
    lr->Tic6b();
    EXPECT_EQ(ImageWord(EAdr, 30), -32768);
}

TEST_F(ReaderTest, WheelSpeedDropsWhenNothingIsAtTheMeasuringPoint) {
    auto* lr = Make<TElLaufrad>("LR");
    lr->FAbsPos = {0, 0, 100000};
    lr->FSize = {10000, 10000, 10000};
    lr->FArtDerMessung = ltSpeed;
    lr->DefineHotspot();
    Bind(lr->IntfWert(), "EW 30");
    auto* strip = Product({-1000000, 0, 0}, {3000000, 10000, 100000});
    strip->LastMove = {20000, 0, 0};  // 20 mm in 100 ms: 0.2 m/s, 200 digits of 1 mm/s
    lr->Tic6b();
    EXPECT_EQ(ImageWord(EAdr, 30), 200);
    // LastMove still says 20000, so the 0 comes from the missing contact and not from a strip at
    // rest.
    strip->FAbsPos.kz = -500000;
    NextScan();
    lr->Tic6b();
    EXPECT_EQ(ImageWord(EAdr, 30), 0);
}

// The scale is held twice, in the element and in its interface, and both must show 0.004 after
// loading.
TEST_F(ReaderTest, WheelScaleFromAFileOfZeroIsABrokenFile) {
    auto* lr = Make<TElLaufrad>("LR");
    lr->FSkal_SI_digit = 0.004;
    StoreClearLoad();
    auto* r = Find<TElLaufrad>("LR");
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->FSkal_SI_digit, 0.004);
    EXPECT_DOUBLE_EQ(r->IntfWert()->Scale_SI_digit(), 0.004);
    r->FSkal_SI_digit = std::numeric_limits<double>::infinity();  // stores a factor of 0
    EXPECT_THROW(StoreClearLoad(), EMakroException);
}

// The product lies inside the detector from the start, so presence alone doesn't trip it. A move
// of 20 mm in a scan of 100 ms is 0.2 m/s, which does.
TEST_F(ReaderTest, MotionDetectorTripsAtTheSpeedAndFallsAfterTheDelay) {
    auto* bm = Make<TElBewegungsmelder>("BM");
    bm->FAbsPos = {0, 0, 0};
    bm->FSize = {100000, 100000, 100000};
    Bind(bm->IntfTripped(), "E 2.0");
    auto* p = Product({10000, 10000, 0}, {50000, 50000, 50000});
    p->LastMove = {};
    NextScan();
    bm->Tic6();
    EXPECT_FALSE(ImageBit(EAdr, 2, 0));  // standing still
    p->LastMove = {20000, 0, 0};
    NextScan();
    bm->Tic6();
    EXPECT_DOUBLE_EQ(bm->MoveSpeed_SI, 0.2);
    EXPECT_TRUE(ImageBit(EAdr, 2, 0));
    const int32_t trip = SimGlobals().VirtualTime();
    p->LastMove = {};
    // The last pass runs at trip + 10000 and the signal must still be set there; the scan after it
    // is the first to find it cleared.
    while (SimGlobals().VirtualTime() < trip + 10000) {
        NextScan();
        bm->Tic6();
        EXPECT_TRUE(ImageBit(EAdr, 2, 0)) << SimGlobals().VirtualTime() - trip;
    }
    NextScan();
    bm->Tic6();
    EXPECT_FALSE(ImageBit(EAdr, 2, 0));
}

// 200 scans of 100 ms are 20 s at rest, well past the delay after which the detector above falls,
// so the bit is held by FHaftend.
TEST_F(ReaderTest, LatchingMotionDetectorHolds) {
    auto* bm = Make<TElBewegungsmelder>("BM");
    bm->FSize = {100000, 100000, 100000};
    bm->FHaftend = true;
    Bind(bm->IntfTripped(), "E 2.0");
    auto* p = Product({10000, 10000, 0}, {50000, 50000, 50000});
    p->LastMove = {20000, 0, 0};
    NextScan();
    bm->Tic6();
    p->LastMove = {};
    for (int i = 0; i < 200; ++i) {
        NextScan();
        bm->Tic6();
    }
    EXPECT_TRUE(ImageBit(EAdr, 2, 0));
}

// Chip and antenna overlap. A 0.0 commands reading, from the chip into the input bytes from 20 on;
// A 0.1 commands writing, from the output bytes from 10 on into the chip. Both pointers refer to
// plant elements and are stale after StoreClearLoad.
class AntennaTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        chip = Make<TElDataChip>("Chip");
        chip->FSize = {10000, 10000, 10000};
        ant = Make<TElAntenne>("Ant");
        ant->FAbsPos = {5000, 5000, 5000};
        ant->FSize = {10000, 10000, 10000};
        ant->SetGroesse(4);
        // The size change above can be undone, so the list is emptied to leave a test with its own
        // steps alone.
        UnDoList().Clear();
        Bind(ant->IntfLesen(), "A 0.0");
        Bind(ant->IntfSchreiben(), "A 0.1");
        Bind(ant->IntfAdrLesen(), "EB 20");
        Bind(ant->IntfAdrSchreiben(), "AB 10");
    }
    TElDataChip* chip = nullptr;
    TElAntenne* ant = nullptr;
};

// Output bytes 10 to 13 hold 1 to 4 and Daten[i] gets byte 13 - i, so Daten[0] is 4. Reading
// reverses once more and restores the order. Daten[4] and input byte 24 show that the transfer
// stops after four bytes.
TEST_F(AntennaTest, WrittenBlockReadsBackInOrderAndTheChipHoldsItReversed) {
    for (uint32_t i = 0; i < 4; ++i) *ImageByte(AAdr, 10 + i) = static_cast<uint8_t>(i + 1);
    SetImageBit(AAdr, 0, 1, true);
    ant->Tic6();
    EXPECT_EQ(chip->Daten[0], 4);
    EXPECT_EQ(chip->Daten[1], 3);
    EXPECT_EQ(chip->Daten[2], 2);
    EXPECT_EQ(chip->Daten[3], 1);
    EXPECT_EQ(chip->Daten[4], 0);
    SetImageBit(AAdr, 0, 0, true);  // both set: reading wins
    ant->Tic6();
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(*ImageByte(EAdr, 20 + i), i + 1) << i;
    EXPECT_EQ(*ImageByte(EAdr, 24), 0);
    Bind(ant->IntfAdrLesen(), "EW 30");  // a word operand names the start byte as well
    ant->Tic6();
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(*ImageByte(EAdr, 30 + i), i + 1) << i;
}

// Byte 13 is the last of the four-byte output block and so lands in Daten[0]. Of the two chips,
// the one made earlier, in SetUp, gets the data.
TEST_F(AntennaTest, NoCommandMovesNothingAndOnlyTheFirstChipIsServed) {
    auto* second = Make<TElDataChip>("Zweiter");
    second->FSize = {10000, 10000, 10000};
    *ImageByte(AAdr, 13) = 9;
    ant->Tic6();
    EXPECT_EQ(chip->Daten[0], 0);
    SetImageBit(AAdr, 0, 1, true);
    ant->Tic6();
    EXPECT_EQ(chip->Daten[0], 9);
    EXPECT_EQ(second->Daten[0], 0);
}

// LesenSchreiben is called directly so that its result can be checked. A refused block is dropped
// as a whole: even byte 65533, which exists, stays 0.
TEST_F(AntennaTest, BlocksPastTheAreaEndAreRefused) {
    Bind(ant->IntfAdrLesen(), "EB 65533");  // 65533 + 4 - 1 lies beyond byte 65535
    chip->Daten.fill(0xAB);
    SetImageBit(AAdr, 0, 0, true);
    EXPECT_FALSE(ant->LesenSchreiben(*chip));
    EXPECT_EQ(*ImageByte(EAdr, 65533), 0);
    Bind(ant->IntfAdrLesen(), "EB 65532");  // ends exactly at byte 65535
    EXPECT_TRUE(ant->LesenSchreiben(*chip));
    EXPECT_EQ(*ImageByte(EAdr, 65535), 0xAB);
}

TEST_F(AntennaTest, ChipDataSurviveTheFileAndBadSizesAreRefused) {
    chip->Daten[0] = 1;
    chip->Daten[9999] = 2;
    StoreClearLoad();
    auto* r = Find<TElDataChip>("Chip");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Daten[0], 1);
    EXPECT_EQ(r->Daten[9999], 2);
    // StoreClearLoad also clears the sensor lists, so the new chip can be in this one only if
    // loading entered it.
    EXPECT_TRUE(korvex::SensorLists().DatenChipListe.Contains(r));
    auto* a = Find<TElAntenne>("Ant");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FGroesse, 4);
    EXPECT_EQ(a->IntfAdrLesen()->AmorphType(), atANY);
    // Set directly, because SetGroesse would cut the value to 10000 and the bad size would not
    // reach the file.
    a->FGroesse = 10001;  // beyond the chip
    EXPECT_THROW(StoreClearLoad(), EMakroException);
}

// 20000 is cut to the chip's 10000 bytes. The change is made between opening and closing an undo
// collection, and undoing it brings back the 4 from SetUp.
TEST_F(AntennaTest, SizeSetterKeepsTheChipRangeAndUndoes) {
    ant->MakeSammelndeUnDoEditColl();
    ant->SetGroesse(20000);
    ant->SchliesseUnDoEditCollAb();
    EXPECT_EQ(ant->FGroesse, 10000);
    UnDoList().UnDo();
    EXPECT_EQ(ant->FGroesse, 4);
}

class DynPeekTest : public ReaderTest {};

// The signal's type picks the unit. 250 x 100 x 40 mm are 1000000 mm³: 1 litre as a word, 1000 cm³
// as a double word, 0.001 m³ as a real.
TEST_F(DynPeekTest, VolumeInLitresCubicCentimetresAndCubicMetres) {
    struct TCase {
        TAmorphType type;
        const char* operand;
    } cases[] = {{atSWord, "EW 40"}, {atSDWord, "ED 40"}, {atSingle, "ED 40"}};
    auto* dp = Make<TElDynPeek>("DP");
    dp->FSize = {1000000, 1000000, 1000000};
    Product({0, 0, 0}, {250000, 100000, 40000});
    for (const TCase& c : cases) {
        // ED 40 serves an integer and a real alike, so the type set here and not the operand tells
        // the two apart.
        dp->Intf(0)->SetAmorphType(c.type);
        Bind(dp->Intf(0), c.operand);
        dp->Tic6();
        switch (c.type) {
            case atSWord: EXPECT_EQ(ImageWord(EAdr, 40), 1); break;
            case atSDWord: EXPECT_EQ(ImageDWord(EAdr, 40), 1000u); break;
            default: EXPECT_FLOAT_EQ(ImageValue<float>(EAdr, 40), 0.001f); break;
        }
    }
}

// Product b is made last, so its 300 mm width and its x of 2 mm appear, not the 100 and 1 of a.
// Once both have left, volume and size fall to 0, since there is no product to measure.
TEST_F(DynPeekTest, LastProductWinsAndNoProductResetsTheFourDefaults) {
    auto* dp = Make<TElDynPeek>("DP");
    dp->FSize = {1000000, 1000000, 1000000};
    Bind(dp->Intf(0), "ED 40");
    Bind(dp->Intf(1), "EW 50");
    dp->SetDynPeekArt(2, dpaXPos);
    Bind(dp->Intf(2), "EW 52");
    auto* a = Product({1000, 0, 0}, {100000, 100000, 100000});
    auto* b = Product({2000, 0, 0}, {300000, 100000, 100000});
    dp->Tic6();
    EXPECT_EQ(ImageWord(EAdr, 50), 300);
    EXPECT_EQ(ImageWord(EAdr, 52), 2);
    a->FAbsPos.kx = b->FAbsPos.kx = 5000000;
    NextScan();
    dp->Tic6();
    EXPECT_EQ(ImageValue<float>(EAdr, 40), 0.0f);
    EXPECT_EQ(ImageWord(EAdr, 50), 0);
    EXPECT_EQ(ImageWord(EAdr, 52), 2);  // a position keeps its last value
}

// Undo restores the kind of signal 2 to its default, dpaYSize. The unit in a caption depends on
// kind and type together; a bit gets none, and a number without a kind still yields a name.
TEST_F(DynPeekTest, KindChangesUndoPerSignalAndCaptionsShowUnits) {
    auto* dp = Make<TElDynPeek>("DP");
    dp->MakeSammelndeUnDoEditColl();
    dp->SetDynPeekArt(2, dpaZCenter);
    dp->SchliesseUnDoEditCollAb();
    EXPECT_EQ(dp->FDynPeekArt[2], dpaZCenter);
    UnDoList().UnDo();
    EXPECT_EQ(dp->FDynPeekArt[2], dpaYSize);
    EXPECT_EQ(DynPeekCaption(dpaVolume, atSWord), "Volume [dm³]");
    EXPECT_EQ(DynPeekCaption(dpaVolume, atSDWord), "Volume [cm³]");
    EXPECT_EQ(DynPeekCaption(dpaXPos, atReal), "Pos X [m]");
    EXPECT_EQ(DynPeekCaption(dpaXPos, atBit), "Pos X");
    EXPECT_EQ(DynPeekCaption(dpaNone, atSWord), "");
    EXPECT_EQ(DynPeekArtName(static_cast<TDynPeekArt>(40)), "unknown");
}

// The value 80 is a diameter in mm and acts on x and z; y keeps its 50000. Half the shrinkage
// moves the corner: (100000 - 80000) / 2 = 10000. At width 100001 x becomes 80000 but z 79999, and
// the half of 20001 is rounded down to 10000.
TEST_F(DynPeekTest, DynPokeSetsTheDiameterAndKeepsTheProductCentred) {
    struct TCase {
        int32_t width;
        TVect size, pos;
    } cases[] = {{100000, {80000, 50000, 80000}, {10000, 0, 10000}},
                 {100001, {80000, 50000, 79999}, {10000, 0, 10000}}};
    for (const TCase& c : cases) {
        auto* pk = Make<TElDynPoke>("DK");
        pk->FSize = {1000000, 1000000, 1000000};
        Bind(pk->IntfNeuerWert(), "AD 50");
        SetImageDWord(AAdr, 50, 80);
        auto* p = Product({0, 0, 0}, {c.width, 50000, 100000});
        pk->Tic3();
        EXPECT_EQ(p->FSize, c.size) << c.width;
        EXPECT_EQ(p->FAbsPos, c.pos) << c.width;
        // Without an empty plant the next poke would also meet the product of this case.
        FreshPlant();
    }
}

// The value is in AD 50 from the start, so the unchanged width after the first step is due to the
// active bit. The test above leaves that bit unbound and relies on FImmer1 being set by default.
TEST_F(DynPeekTest, DynPokeWaitsForItsActiveBitUnlessAlwaysOn) {
    auto* pk = Make<TElDynPoke>("DK");
    pk->FSize = {1000000, 1000000, 1000000};
    pk->FImmer1 = false;
    Bind(pk->IntfAktiv(), "A 3.0");
    Bind(pk->IntfNeuerWert(), "AD 50");
    SetImageDWord(AAdr, 50, 80);
    auto* p = Product({0, 0, 0}, {100000, 50000, 100000});
    pk->Tic3();
    EXPECT_EQ(p->FSize.kx, 100000);
    SetImageBit(AAdr, 3, 0, true);
    pk->Tic3();
    EXPECT_EQ(p->FSize.kx, 80000);
}

TEST_F(DynPeekTest, PeekAndPokeRoundTrip) {
    auto* dp = Make<TElDynPeek>("DP");
    dp->FDynPeekArt = {dpaXCenter, dpaVolume, dpaZPos, dpaNone};
    dp->FDynFaktor[3] = 2.5;
    auto* pk = Make<TElDynPoke>("DK");
    pk->FFaktor = 0.5;
    pk->DynPokeReserve[63] = 7;
    StoreClearLoad();
    auto* r = Find<TElDynPeek>("DP");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FDynPeekArt, (std::array<TDynPeekArt, 4>{dpaXCenter, dpaVolume, dpaZPos, dpaNone}));
    EXPECT_DOUBLE_EQ(r->FDynFaktor[3], 2.5);
    // The kinds were written straight into the array, past SetDynPeekArt, so loading has to derive
    // the caption from the stored kind.
    EXPECT_EQ(r->Intf(0)->Caption(), "Center X");
    auto* rk = Find<TElDynPoke>("DK");
    ASSERT_NE(rk, nullptr);
    EXPECT_DOUBLE_EQ(rk->FFaktor, 0.5);
    EXPECT_EQ(rk->DynPokeReserve[63], 7);
}

}  // namespace

namespace {

// Sensors that keep the object they saw from scan to scan drop it when it leaves the plant,
// and never touch it after it was freed (the sanitizers watch).
class KeptObjects : public SensorTest {};

// Both sensors must forget the product as soon as it leaves the plant, before ProcessList_UnTote
// frees it. The steps run afterwards would otherwise use a dangling pointer, in drawing as well as
// in scanning.
TEST_F(KeptObjects, ReaderAndWheelForgetARemovedProduct) {
    auto* bc = Make<TElBarCode>("BC");
    bc->FSize = {10000, 10000, 10000};
    Bind(bc->IntfCode(), "EW 10");
    auto* lr = Make<TElLaufrad>("LR");
    lr->FSize = {10000, 10000, 10000};
    lr->DefineHotspot();
    Bind(lr->IntfWert(), "EW 12");
    auto* p = Product({0, 0, 0}, {50000, 50000, 50000});
    p->DynBaseData.DynKennung = 3;
    bc->Tic6();
    lr->Tic6b();
    ASSERT_EQ(bc->BedecktVonFunc(), p);
    ASSERT_EQ(lr->BedecktVonFunc(), p);
    p->MacheModulUnTot();
    EXPECT_EQ(bc->BedecktVonFunc(), nullptr);
    EXPECT_EQ(lr->BedecktVonFunc(), nullptr);
    UnToteListe().ProcessList_UnTote();
    NextScan();
    bc->Tic6();
    bc->TicDraw();
    lr->Tic6b();
    EXPECT_FALSE(bc->IstBedeckt);
    EXPECT_EQ(ImageWord(EAdr, 10), 0);
}

TEST_F(KeptObjects, SensePointCountFromAFileIsChecked) {
    auto* ls = Make<TElLichtS>("LS");
    ls->FSensitive = 25;  // beyond the 19 places
    EXPECT_THROW(StoreClearLoad(), EMakroException);
}

}  // namespace

namespace {

// A data block of ten bytes (byte n at the block's start minus n).
class TenByteBlock : public TDbMemory {
public:
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(10);
    // Addresses run downwards: byte 0 is Bytes[9], byte 6 is Bytes[3] and byte 9 is Bytes[0].
    // Blocks other than 5 give null while err stays 0.
    uint8_t* GiveDbStart(uint16_t nr, int32_t& err) override {
        err = 0;
        return nr == 5 ? Bytes.data() + Bytes.size() - 1 : nullptr;
    }
    bool GiveDBlock(uint16_t nr) override { return nr == 5; }
    int32_t DBLen(uint16_t nr) override { return nr == 5 ? 10 : -1; }
};

class AntennaBlocks : public AntennaTest {
protected:
    void SetUp() override {
        AntennaTest::SetUp();
        SetDbMemory(&Db);
    }
    // Db is a member of the test object, so the global pointer to it has to be withdrawn before
    // the object is destroyed.
    void TearDown() override {
        SetDbMemory(nullptr);
        AntennaTest::TearDown();
    }
    TenByteBlock Db;
};

// Four bytes from byte 6 fill Bytes[3] down to Bytes[0]; Bytes[4] is byte 5, just outside, and
// must stay 0.
TEST_F(AntennaBlocks, BlocksInADataBlockStayWithinItsLength) {
    chip->Daten.fill(0xCD);
    SetImageBit(AAdr, 0, 0, true);
    Bind(ant->IntfAdrLesen(), "DB5.DBB 6");
    // Makes sure the operand was resolved to memory before the transfers are judged.
    ASSERT_NE(ant->IntfAdrLesen()->Intf_V(), nullptr);
    EXPECT_TRUE(ant->LesenSchreiben(*chip));  // bytes 6..9
    EXPECT_EQ(Db.Bytes[0], 0xCD);             // byte 9 lies lowest
    EXPECT_EQ(Db.Bytes[3], 0xCD);
    EXPECT_EQ(Db.Bytes[4], 0);
    Db.Bytes.assign(10, 0);
    Bind(ant->IntfAdrLesen(), "DB5.DBW 6");  // a word operand names the same start byte
    EXPECT_TRUE(ant->LesenSchreiben(*chip));
    EXPECT_EQ(Db.Bytes[0], 0xCD);
    EXPECT_EQ(Db.Bytes[4], 0);
    Db.Bytes.assign(10, 0);
    // Refused as a whole again: the four bytes that would still fit are not written either, so no
    // 0xCD may be found.
    ant->SetGroesse(5);  // bytes 6..10: one beyond the block
    EXPECT_FALSE(ant->LesenSchreiben(*chip));
    EXPECT_EQ(std::count(Db.Bytes.begin(), Db.Bytes.end(), 0xCD), 0);
}

}  // namespace

namespace {

class OldWheels : public SensorTest {};

// The writer version must be set before loading. The chosen XPlus face is then replaced by ZMinus,
// and the hot spot follows it: half of 10000, half of 20000 and z = 0.
TEST_F(OldWheels, OlderProgramsGetTheBottomFaceAndAMessage) {
    auto* lr = Make<TElLaufrad>("LR");
    lr->FSize = {10000, 20000, 30000};
    lr->FMesspunkt = XPlus;
    lr->FSensClassRec.FSensMark = true;
    korvex::StreamWriterVersion = korvex::kStreamWriterVersionUnnamed;
    StoreClearLoad();
    auto* r = Find<TElLaufrad>("LR");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FMesspunkt, ZMinus);
    EXPECT_EQ(r->FHotSpot, (TVect{5000, 10000, 0}));
    EXPECT_FALSE(r->FSensClassRec.FSensMark);
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Text, "#150128_0619 MeasurePoint changed");
}

// A face's point has the full size or 0 along its own axis and half the size along the others,
// rounded down: 23 gives 11 and 31 gives 15. XCenter is no face and yields the zero vector.
TEST_F(OldWheels, MeasuringPointsOfTheFaces) {
    struct TCase {
        TKontRichtung r;
        TVect m;
    } cases[] = {{XPlus, {10, 11, 15}}, {XMinus, {0, 11, 15}}, {YPlus, {5, 23, 15}}, {YMinus, {5, 0, 15}},
                 {ZPlus, {5, 11, 31}},  {ZMinus, {5, 11, 0}},  {XCenter, {0, 0, 0}}};
    auto* lr = Make<TElLaufrad>("LR");
    lr->FSize = {10, 23, 31};
    for (const TCase& c : cases) {
        // Setting the field this way also recomputes FHotSpot, so the test needs no call of
        // DefineHotspot.
        korvex::SetField(*lr, &TElLaufrad::FMesspunkt, c.r);
        EXPECT_EQ(lr->FHotSpot, c.m) << int(c.r);
    }
}

}  // namespace
