// The marker detector, the bar-code reader's numbered properties and older records, and
// sensors running in the plant's scan.
#include <gtest/gtest.h>

#include "OldLayouts.h"
#include "SensorFixture.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElMarkerDetect.h"
#include "elements/signal/ElSensors.h"
#include "plant/SimulationU.h"
#include "support/Messages.h"

using namespace sensor_test;

namespace {

// The tests start with one mark that is known in two ways, through the strip's FMarkerList and
// through the global MarkListe. Tic6 searches for it and writes the result to input E 4.0, which
// the tests read from the process image.
class MarkerTest : public SensorTest {
protected:
    // A strip of continuous material through the detector's box with one mark on it, and
    // a discrete mark elsewhere.
    void SetUp() override {
        SensorTest::SetUp();
        md = Make<TElMarkerDetect>("MD");
        md->FAbsPos = {0, 0, 0};
        md->FSize = {100000, 100000, 100000};
        Bind(md->IntfBedeckt(), "E 4.0");
        // Positions are the low corner in micrometres, so the strip reaches from x = -1000 mm to
        // 2000 mm and covers the detector's whole 100 mm box in that direction.
        strip = Product({-1000000, 0, 0}, {3000000, 50000, 50000});
        // The strip changes from the list of ordinary products to that of continuous material, so
        // it is not kept in both.
        PlantLists().NormDynListe.Remove(strip);
        korvex::SensorLists().KontDynListe.Add(strip);
        mark = Mark({10000, 10000, 10000});
        // The global flag is raised just around AddMarker_I and lowered again, so the tests
        // themselves run with it off.
        korvex::MarkerAddErlaubt = true;
        strip->FMarkerList.AddMarker_I(strip, mark);
        korvex::MarkerAddErlaubt = false;
    }
    // Makes a cube of 1 mm and keeps it in MarkListe instead of the list of ordinary products.
    TElDynamik* Mark(const TVect& pos) {
        auto* m = Product(pos, {1000, 1000, 1000});
        PlantLists().NormDynListe.Remove(m);
        korvex::SensorLists().MarkListe.Add(m);
        return m;
    }
    TElMarkerDetect* md = nullptr;
    TElDynamik* strip = nullptr;
    TElDynamik* mark = nullptr;
};

TEST_F(MarkerTest, BothFindsTheMarkOnMaterialFirstThenAnyMark) {
    md->FKontDiskretDyn = kddBoth;
    md->Tic6();
    EXPECT_TRUE(ImageBit(EAdr, 4, 0));
    EXPECT_EQ(md->BedecktVonMarkFunc(), mark);
    // The material leaves: a discrete mark in the box is reported instead.
    strip->FAbsPos.ky = 5000000;
    auto* loose = Mark({50000, 50000, 50000});
    // The first mark is also in MarkListe, so it is taken out to leave loose as the one discrete
    // mark that can be found.
    korvex::SensorLists().MarkListe.Remove(mark);
    md->Tic6();
    EXPECT_TRUE(ImageBit(EAdr, 4, 0));
    EXPECT_EQ(md->BedecktVonMarkFunc(), loose);
    EXPECT_EQ(md->FVisPaintColor, 0x0000FFu);
    loose->FAbsPos.kx = 5000000;
    md->Tic6();
    EXPECT_FALSE(ImageBit(EAdr, 4, 0));
}

TEST_F(MarkerTest, DeletedMarkIsReportedInExactlyOneScan) {
    md->FDeleteMark = true;
    // One Tic6 both reports the mark and marks it as dead. The input is still 1 while
    // BedecktVonMarkFunc already gives null, so a set input does not guarantee a mark to work
    // with.
    md->Tic6();
    EXPECT_TRUE(ImageBit(EAdr, 4, 0));
    EXPECT_TRUE(mark->FModulIsUnTot);
    EXPECT_EQ(md->BedecktVonMarkFunc(), nullptr);
    md->Tic6();
    EXPECT_FALSE(ImageBit(EAdr, 4, 0));
}

TEST_F(MarkerTest, OnlyMarkersAndTheOriginMayBeMasters) {
    korvex::test::RecordingMessages boxes;
    EXPECT_TRUE(md->EdiAllowedMaster(Origin));
    auto* other = Make<TElLichtS>("LS");
    EXPECT_FALSE(md->EdiAllowedMaster(other));
    // Exactly one box shows that the refusal is reported once and that accepting the origin before
    // it reported nothing.
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_NE(boxes.Texts[0].find("#130906_0832"), std::string::npos);
}

TEST_F(MarkerTest, RoundTrip) {
    md->FDeleteMark = true;
    md->FKontDiskretDyn = kddDiskret;
    md->ElMarkerDetectReal3 = 1.5;
    // The plant is rebuilt from the file, so md is no longer valid and the element is looked up
    // again.
    StoreClearLoad();
    auto* r = Find<TElMarkerDetect>("MD");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->FDeleteMark);
    EXPECT_EQ(r->FKontDiskretDyn, kddDiskret);
    EXPECT_DOUBLE_EQ(r->ElMarkerDetectReal3, 1.5);
}

class BarCodeNumbers : public SensorTest {};

TEST_F(BarCodeNumbers, NumberedPropertiesReadAndWriteTheObjectAtTheReader) {
    auto* bc = Make<TElBarCode>("BC");
    bc->FSize = {10000, 10000, 10000};
    auto peek = [&](TPokeNum n) {
        // The odd start value exposes a getter that leaves its argument untouched; starting from 0
        // would hide that in the checks for 0.
        uint32_t v = 12345;
        bc->EdiElemNumGetMethod(n, 0)(v);
        return v;
    };
    EXPECT_EQ(peek(pnDynBarCodeD), 0u);  // nothing at the reader
    EXPECT_EQ(peek(pnBedeckt), 0u);
    auto* p = Product({0, 0, 0}, {50000, 50000, 50000});
    p->DynBaseData.DynKennung = 0x12345;
    p->DynBaseData.DynNormalColor = 0;
    // The scan finds the product that overlaps the reader; the getters and setters below then work
    // on that product.
    bc->Tic6();
    EXPECT_EQ(peek(pnDynBarCodeW), 0x12345u);  // a product's identification in full
    EXPECT_EQ(peek(pnDynColorW), 1u);          // black reads 1
    EXPECT_EQ(peek(pnBedeckt), 0xFFFFFFFFu);
    // The lowest digit goes to the upper half of the low colour byte: 0x00F becomes 0x0000F0, not
    // 0x0000FF.
    uint32_t v = 0x00F;
    bc->EdiElemNumSetMethod(pnDynColorW, 0)(v);
    EXPECT_EQ(p->DynBaseData.DynNormalColor, 0x0000F0u);
    v = 0;
    bc->EdiElemNumSetMethod(pnDynBarCodeD, 0)(v);  // 0 writes nothing
    EXPECT_EQ(p->DynBaseData.DynKennung, 0x12345);
    v = 7;
    bc->EdiElemNumSetMethod(pnDynBarCodeD, 0)(v);
    EXPECT_EQ(p->DynBaseData.DynKennung, 7);
}

TEST_F(BarCodeNumbers, OldRecordsCarryTheSignalInTheirOwnLayout) {
    struct TCase {
        int32_t version;
        // Expected values follow what each layout stores: 75 has type and hold flag, 60 only the
        // type, 50 neither, so the reader's defaults btRead and false must appear.
        TBarCodeTyp typ;
        bool hold;
    } cases[] = {{75, btReadColor, true}, {60, btWrite, false}, {50, btRead, false}};
    for (const TCase& c : cases) {
        auto* w = Make<TOldBarCodeWriter>("Alt");
        w->Version = c.version;
        w->Typ = btReadColor;
        // Hold is set for every version, so a false after loading proves that the older records
        // did not carry it.
        w->Hold = true;
        if (c.version < 58) w->Typ = btRead;
        if (c.version == 60) w->Typ = btWrite;
        StoreClearLoad(c.version);
        auto* r = Find<TElBarCode>("Alt");
        ASSERT_NE(r, nullptr) << c.version;
        EXPECT_EQ(r->FBarCodeTyp, c.typ) << c.version;
        EXPECT_EQ(r->FHoldValue, c.hold) << c.version;
        // Without an empty plant the next round would store the element of this one too, and two
        // elements would be called Alt.
        FreshPlant();
    }
}

// In the plant's scan: the barrier's phase runs after the product phases and writes its
// input through the bound signal.
class ScanTest : public SensorTest {};

TEST_F(ScanTest, AProductPassingABarrierSetsTheInputForTheScansItCovers) {
    auto* ls = Make<TElLichtS>("LS");
    ls->ResizeBeam({500000, -100000, 50000}, {500000, 200000, 50000});
    Bind(ls->IntfBit(), "E 0.0");
    auto* lg = Make<TElLichtGitter>("LG");
    lg->FNurAnzeige = false;
    lg->FAbsPos = {700000, 0, 0};
    lg->FSize = {100000, 100000, 100000};
    Bind(lg->IntfTripped(), "E 0.1");
    auto* p = Product({0, 0, 0}, {100000, 100000, 100000});
    TSimulation sim;
    std::vector<bool> barrier, grid;
    for (int i = 0; i < 20; ++i) {
        // The position is set before the scan and the inputs are read right after it, so the
        // sensors must react within the same scan.
        p->FAbsPos.kx = i * 50000;  // 50 mm per scan
        sim.DoEinSimuScan();        // the virtual time stands: the scans themselves count
        barrier.push_back(ImageBit(EAdr, 0, 0));
        grid.push_back(ImageBit(EAdr, 0, 1));
    }
    // The product covers x = 500 mm while its position lies in 400..500 mm.
    for (int i = 0; i < 20; ++i) {
        // At i = 8 the product covers 400 to 500 mm, at i = 10 it covers 500 to 600 mm. Touching
        // the beam with either edge counts.
        EXPECT_EQ(barrier[static_cast<std::size_t>(i)], i >= 8 && i <= 10) << i;
        // The grid covers 700 to 800 mm. The product touches it from i = 12 (600 to 700 mm) up to
        // i = 16 (800 to 900 mm), again with both edges counted.
        EXPECT_EQ(grid[static_cast<std::size_t>(i)], i >= 12 && i <= 16) << i;
    }
}

}  // namespace
