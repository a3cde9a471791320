// Chains: the ring of segments, the hot spot under the drive with its wrap and turns, the
// nodes at their offsets, clamps competing for the hot spot, editing the ring (deleting,
// splitting, dragging) and the chain's record in the plant file.

#include "LinearFixture.h"

#include <algorithm>
#include <cstring>

#include "core/ZStreamErrors.h"
#include "elements/material/ElKette.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "plant/UnDoElem.h"
#include "support/PlantStream.h"

namespace {

using material_test::LinearTest;
using material_test::TestSpeedDrive;

// A clamp as the chain sees it: it asks for shifts and is told when another one won.
class RefusedClamp : public TElStatik {
public:
    // Counts the calls of KlammNotAccepted, so a case can tell a clamp that was refused once (1)
    // from one that was never refused (0).
    int Refused = 0;
    void KlammNotAccepted(TEl*) override { ++Refused; }
};

// MakeChain and AddNode both end by emptying the undo list. The first UnDo() in a test therefore
// takes back the test's own edit and not the set-up.
class Chain : public LinearTest {
protected:
    TElKette* MakeChain(const std::string& name = "Kette") {
        auto* k = korvex::CreateElement<TElKette>();
        k->SetElName(name);
        UnDoList().Clear();
        return k;
    }
    TestSpeedDrive* Drive(TElKette* k) { return UseDrive<TestSpeedDrive>(k, "TTestSpeedDrive"); }
    // A node at `offset` with nothing on it.
    TElKnoten* AddNode(TElKette* k, int32_t offset) {
        // The order matters: the new node leaves the father it was created under before the chain
        // adopts it. The offset goes straight into the field, so DefineHotspot has to follow to
        // place the node by it.
        auto* n = korvex::CreateElement<TElKnoten>();
        n->UnlinkFromVater();
        k->NewSohn(n);
        n->SetRunMaster(k);
        n->HOffset_my = offset;
        k->DefineHotspot();
        UnDoList().Clear();
        return n;
    }
    // Copies the end points by value in ring order, so a ring can be compared after an edit, or
    // after the plant with its segments has been cleared and reloaded.
    static std::vector<std::pair<TVect, TVect>> Ring(const TElKette& k) {
        std::vector<std::pair<TVect, TVect>> out;
        for (TElSegment* s : k.Segments()) out.emplace_back(s->StartPointAbs(), s->EndPointAbs());
        return out;
    }
    // Relies on GetLin wrapping its index: for the last segment i + 1 equals LinCount() and yields
    // the first segment, so the closing corner is checked as well.
    static void ExpectClosed(const TElKette& k) {
        const int32_t n = k.LinCount();
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(k.GetLin(i)->EndPointAbs(), k.GetLin(i + 1)->StartPointAbs()) << "gap after segment " << i;
    }
};

// Positions are in micrometres. Four sides of 500000 give the path length of 2000000 that the wrap
// calculations in the later tests rest on.
TEST_F(Chain, NewChainIsASquareOfFourSegmentsWithItsZeroNodeAtTheStart) {
    TElKette* k = MakeChain();
    ASSERT_EQ(k->LinCount(), 4);
    const std::vector<std::pair<TVect, TVect>> expected = {
        {{100000, 100000, 0}, {600000, 100000, 0}},
        {{600000, 100000, 0}, {600000, 600000, 0}},
        {{600000, 600000, 0}, {100000, 600000, 0}},
        {{100000, 600000, 0}, {100000, 100000, 0}},
    };
    EXPECT_EQ(Ring(*k), expected);
    EXPECT_DOUBLE_EQ(k->Length_my, 2000000);
    EXPECT_EQ(k->NullKnoten()->FAbsPos, (TVect{100000, 100000, 0}));
    EXPECT_EQ(k->FAbsPos, (TVect{100000, 100000, 0}));
    // The index wraps in both directions: -1 is the last segment and 4, one past the end, is the
    // first.
    EXPECT_EQ(k->GetLin(-1), k->GetLin(3));
    EXPECT_EQ(k->GetLin(4), k->GetLin(0));
    EXPECT_FALSE(k->IsSohnVon(k->GetLin(0))) << "segments stay out of the tree";
    EXPECT_EQ(k->GetLin(0)->EdiVaterFunc(), nullptr);
    EXPECT_EQ(k->GetLin(1)->VisGetHint(), k->GetLin(1)->GetElName() + " von Kette");
}

TEST_F(Chain, SegmentGeometry) {
    // Equal end points give length 1 instead of 0 and a zero direction. The second row is neither
    // parallel to x nor to y: sqrt(3000² + 4000²) = 5000, and 3000/5000 and 4000/5000 give the
    // direction 0.6, 0.8.
    struct Case {
        TVect a, b;
        double length;
        TLineType type;
        TRealVect e;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 1.0, lbSimpX, {0, 0, 0}},
        {{0, 0, 0}, {3000, 4000, 0}, 5000, lbDiff, {0.6, 0.8, 0}},
        {{0, 0, 0}, {0, -2000, 0}, 2000, lbSimpY, {0, -1, 0}},
    };
    TElKette* k = MakeChain();
    for (const Case& c : cases) {
        auto seg = korvex::NewQuark<TElSegment>();
        seg->ResizeLin(c.a, c.b);
        EXPECT_DOUBLE_EQ(seg->lbLength_my_real, c.length);
        EXPECT_EQ(seg->lbType, c.type);
        EXPECT_NEAR(seg->EVect.x, c.e.x, 1e-12);
        EXPECT_NEAR(seg->EVect.y, c.e.y, 1e-12);
        // Reversing swaps the end points and must turn the stored direction with them; the y part
        // shows it in the last two rows, where it is not zero.
        seg->EdiReverse();
        EXPECT_EQ(seg->AbsStartPoint(), c.b);
        EXPECT_NEAR(seg->EVect.y, -c.e.y, 1e-12);
    }
    (void)k;
}

TEST_F(Chain, SpeedDriveAdvancesTheHotSpotAndCarriesTheFraction) {
    // A scan lasts 100 ms, so 0.1 m/s makes 10000 µm per scan. In the slow row the running sums
    // 0.4, 0.8, 1.2, 1.6, 2.0, 2.4 round to 0, 1, 1, 2, 2, 2; without the carried fraction the
    // chain would stand still.
    struct Case {
        double speed;
        int scans;
        std::vector<int32_t> hotSpots;
    } cases[] = {
        {0.1, 3, {10000, 20000, 30000}},
        // 0.4 µm per scan: 1 µm every second or third scan.
        {0.000004, 6, {0, 1, 1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        TElKette* k = MakeChain();
        Drive(k)->Speed = c.speed;
        std::vector<int32_t> seen;
        for (int i = 0; i < c.scans; ++i) {
            k->Tic3();
            seen.push_back(k->HPoint_my);
        }
        EXPECT_EQ(seen, c.hotSpots);
        // This simple sum holds because at most 30000 µm are travelled, which stays on the first
        // segment, and that one runs along +x from 100000.
        EXPECT_EQ(k->NullKnoten()->FAbsPos.kx, 100000 + k->HPoint_my) << "the zero node marks the hot spot";
    }
}

TEST_F(Chain, HotSpotWrapsOncePerMoveAndCountsTurns) {
    // 1995000 + 10000 = 2005000 passes the length of 2000000, leaving 5000 and one turn; 3000 -
    // 10000 = -7000 becomes 1993000 and turn -1. The unwrapped value equals turns times length
    // plus hot spot. A move of 0 leaves it untouched, hence 0 in the last row and not 1000000.
    struct Case {
        int32_t start;
        int32_t move;
        int32_t hotSpot;
        int32_t turns;
        int64_t unwrapped;
    } cases[] = {
        {1995000, 10000, 5000, 1, 2005000},
        {3000, -10000, 1993000, -1, -7000},
        {1000000, 0, 1000000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TElKette* k = MakeChain();
        // Writing the field directly leaves FTurns and HPointOhneMod_my at their start values, so
        // what is checked below comes from the one move.
        k->HPoint_my = c.start;
        k->MoveHotspotRelativ_my(c.move);
        EXPECT_EQ(k->HPoint_my, c.hotSpot);
        EXPECT_EQ(k->FTurns, c.turns);
        EXPECT_EQ(k->HPointOhneMod_my, c.unwrapped);
    }
}

TEST_F(Chain, NodesSitAtTheirOffsetFromTheHotSpotAndCarryTheirSons) {
    TElKette* k = MakeChain();
    TElKnoten* n = AddNode(k, 500000);
    auto* part = korvex::CreateElement<TElKasten>();
    part->UnlinkFromVater();
    n->NewSohn(part);
    // The part is put exactly onto the node before the hot spot moves, so equal positions
    // afterwards mean that it took the same way as the node.
    part->SetAbsPosOhneLastMove(n->FAbsPos);
    k->HPoint_my = 1800000;
    k->DefineHotspot();
    // Path value 300 000 lies on the first segment.
    EXPECT_EQ(n->FAbsPos, (TVect{400000, 100000, 0}));
    EXPECT_EQ(part->FAbsPos, n->FAbsPos) << "the son rides on the node";
    // Past a corner the node turns onto the next segment.
    k->HPoint_my = 200000;
    k->DefineHotspot();
    // 200000 + 500000 = 700000 along the path: the first segment uses up 500000, and the other
    // 200000 run up the second one from y = 100000 to 300000.
    EXPECT_EQ(n->FAbsPos, (TVect{600000, 300000, 0}));
}

TEST_F(Chain, ElementDroppedOnASegmentHangsOnANewNodeThatTheDriveMoves) {
    TElKette* k = MakeChain();
    auto* part = korvex::CreateElement<TElKasten>();
    part->SetElName("Teil");
    part->UnlinkFromVater();
    // The part lies 5000 µm beside the second segment, halfway along it. The node is expected on
    // the line itself at x = 600000, at path value 500000 + 250000 = 750000; with the hot spot at
    // 0 this is also its offset.
    part->SetAbsPosOhneLastMove({600000 + 5000, 350000, 0});
    k->GetLin(1)->NewSohnVirtual(part);
    auto* node = dynamic_cast<TElKnoten*>(part->FVater);
    ASSERT_NE(node, nullptr) << "the element hangs on a node";
    EXPECT_EQ(node->FVater, k);
    EXPECT_EQ(node->GetMaster(), k);
    EXPECT_EQ(node->HOffset_my, 750000) << "its place along the path";
    EXPECT_EQ(node->FAbsPos, (TVect{600000, 350000, 0}));
    Drive(k)->Speed = 0.1;
    // The second segment runs along +y, so one scan at 0.1 m/s adds 10000 to y alone.
    const TVect before = part->FAbsPos;
    k->Tic3();
    EXPECT_EQ(part->FAbsPos, VectPlus(before, {0, 10000, 0})) << "the drive moves what the chain carries";
}

TEST_F(Chain, ClampWithTheSmallerShiftWins) {
    // Size counts without its sign: 2000 beats 3000 in the first two rows, whichever clamp asks
    // first. With equal shifts the later clamp replaces the earlier one at equal priority, but not
    // when its priority is lower. The loser is told exactly once.
    struct Case {
        int32_t shift1, prio1, shift2, prio2;
        int32_t moved;
        int refused1, refused2;
    } cases[] = {
        {3000, tpMedium, -2000, tpMedium, -2000, 1, 0},
        {-2000, tpMedium, 3000, tpMedium, -2000, 0, 1},
        {1000, tpHigh, 1000, tpHigh, 1000, 1, 0},   // equal: the later one with equal priority
        {1000, tpHigh, 1000, tpLow, 1000, 0, 1},
    };
    for (const Case& c : cases) {
        TElKette* k = MakeChain();
        k->HPoint_my = 100000;
        // Both clamps are locals of this pass while the chain lives on; the closing Tic3 leaves
        // FGeklammertVon at null before they go out of scope.
        RefusedClamp a, b;
        // Tic3 drops the registration of the scan before, so the clamps must register after it and
        // before Tic3c. No drive is linked, so the hot spot still stands at 100000 here.
        k->Tic3();
        // The two clamps act on different segments and still compete, because the hot spot belongs
        // to the chain as a whole.
        k->GetLin(0)->KlammerMovesHotSpot(&a, c.shift1, c.prio1);
        k->GetLin(2)->KlammerMovesHotSpot(&b, c.shift2, c.prio2);
        k->Tic3c();
        EXPECT_EQ(k->HPoint_my, 100000 + c.moved);
        EXPECT_EQ(a.Refused, c.refused1);
        EXPECT_EQ(b.Refused, c.refused2);
        k->Tic3();
        EXPECT_EQ(k->FGeklammertVon, nullptr) << "the registration lasts one scan";
    }
}

TEST_F(Chain, DeletingSegmentsClosesTheRingOrTakesTheChain) {
    TElKette* k = MakeChain();
    TElSegment* doomed = k->GetLin(1);
    {
        TElemList one;
        one.Add(doomed);
        korvex::DeleteElemList(one);
    }
    ASSERT_EQ(k->LinCount(), 3);
    ExpectClosed(*k);
    // The deleted segment ran from y = 100000 to y = 600000 at x = 600000. Both neighbours are
    // pulled to y = 350000, so neither end of the gap stays where it was.
    EXPECT_EQ(k->GetLin(0)->EndPointAbs(), (TVect{600000, 350000, 0})) << "the neighbours meet at its midpoint";
    UnDoList().UnDo();
    ASSERT_EQ(k->LinCount(), 4);
    // Pointers are compared here: undo has to bring back the same segment object, not a new one
    // with equal end points.
    EXPECT_EQ(k->GetLin(1), doomed) << "undo puts it back at its index";
    ExpectClosed(*k);
    EXPECT_DOUBLE_EQ(k->Length_my, 2000000);

    // Three of four selected: the chain goes with them.
    TElemList& sel = AnlageGlob().Selected;
    sel.Clear();
    for (int i = 0; i < 3; ++i) sel.Add(k->GetLin(i));
    TElemList add, remove;
    // The walk goes over a copy, so it does not depend on what the calls do to the selection. They
    // add the chain itself to the deletion and put four entries on the remove list, though just
    // three segments were selected.
    for (TEl* e : sel.CopySelf()) static_cast<TElStatik*>(e)->EdiBeforeDeleteSelected(add, remove);
    EXPECT_TRUE(add.Contains(k));
    EXPECT_EQ(remove.Count(), 4);
    // The selection belongs to the plant and not to this test, so it is emptied again once the
    // segments are no longer needed in it.
    sel.Clear();
}

TEST_F(Chain, SplittingASegmentAndUndoingItGivesTheRingBack) {
    TElKette* k = MakeChain();
    const auto before = Ring(*k);
    k->TeileSegment(0);
    ASSERT_EQ(k->LinCount(), 5);
    // The cut lies at half the length: 100000 + 250000 = 350000. The first half keeps index 0 and
    // the second becomes a segment of its own, so the path length stays the same.
    EXPECT_EQ(k->GetLin(0)->EndPointAbs(), (TVect{350000, 100000, 0}));
    ExpectClosed(*k);
    EXPECT_DOUBLE_EQ(k->Length_my, 2000000);
    UnDoList().UnDo();
    EXPECT_EQ(Ring(*k), before);
    UnDoList().ReDo();
    EXPECT_EQ(k->LinCount(), 5);
}

TEST_F(Chain, DraggingASegmentPullsBothNeighboursAndTheNodesSnapBack) {
    TElKette* k = MakeChain();
    TElKnoten* n = AddNode(k, 750000);  // on the second segment
    TElSegment* s = k->GetLin(1);
    s->RunMoveRelativOhneBrueder({100000, 0, 0});
    // Ends the drag. The joints and the node are checked after this call, not between the move and
    // the end of the drag.
    s->EdiDoAfterMouseMoveOhneBrueder();
    ExpectClosed(*k);
    EXPECT_EQ(k->GetLin(0)->EndPointAbs(), (TVect{700000, 100000, 0}));
    EXPECT_EQ(k->GetLin(2)->StartPointAbs(), (TVect{700000, 600000, 0}));
    // The dragged side keeps its 500000 and so does the one opposite; the two neighbours grow by
    // 100000 to 600000 each: 2 × 500000 + 2 × 600000 = 2200000.
    EXPECT_DOUBLE_EQ(k->Length_my, 2200000);
    EXPECT_EQ(n->FAbsPos.kx, 700000) << "the node snapped onto the moved segment";
}

TEST_F(Chain, ReversingKeepsTheRingClosed) {
    TElKette* k = MakeChain();
    k->AendereDrehsinn();
    ExpectClosed(*k);
    // The start corner stays in place and the ring runs the other way round: the former last
    // segment, turned about, is now the first.
    EXPECT_EQ(k->GetLin(0)->StartPointAbs(), (TVect{100000, 100000, 0}));
    EXPECT_EQ(k->GetLin(0)->EndPointAbs(), (TVect{100000, 600000, 0}));
}

TEST_F(Chain, NodeOffsetPokesWrapIntoThePath) {
    // Pokes are in millimetres and offsets in micrometres: -100 gives -100000, plus the path of
    // 2000000 makes 1900000, and 2100 gives 2100000 - 2000000 = 100000.
    struct Case {
        int32_t pokeMm;
        int32_t offset;
    } cases[] = {{-100, 1900000}, {2100, 100000}, {500, 500000}};
    TElKette* k = MakeChain();
    TElKnoten* n = AddNode(k, 0);
    for (const Case& c : cases) {
        // The access method takes an unsigned value, so -100 arrives as 4294967196 and the setter
        // has to read it as signed.
        uint32_t v = static_cast<uint32_t>(c.pokeMm);
        n->EdiElemNumSetMethod(pnHotSpotOffset, 0)(v);
        EXPECT_EQ(n->HOffset_my, c.offset) << c.pokeMm;
    }
    // 1999 µm must read as 1 mm: the peek cuts off and does not round to 2.
    n->HOffset_my = 1999;
    uint32_t peek = 0;
    n->EdiElemNumGetMethod(pnHotSpotOffset, 0)(peek);
    EXPECT_EQ(peek, 1u);
}

TEST_F(Chain, ResetAndHotSpotPoke) {
    TElKette* k = MakeChain();
    k->HPoint_my = 1995000;
    // Passes the end of the path, so the wrapped hot spot is 5000 while the unwrapped one is
    // 2005000, which the peek gives in millimetres.
    k->MoveHotspotRelativ_my(10000);
    uint32_t v = 0;
    k->EdiElemNumGetMethod(pnHotSpot, 0)(v);
    EXPECT_EQ(v, 2005u) << "the peek reads the unwrapped hot spot";
    v = 1;
    k->EdiElemNumSetMethod(pnReset_Chain, 0)(v);
    EXPECT_EQ(k->HPoint_my, 0);
    EXPECT_EQ(k->FTurns, 0);
    EXPECT_EQ(k->HPointOhneMod_my, 0);
    v = 250;
    // 250 mm become 250000 µm, and the zero node moves from x = 100000 to 350000.
    k->EdiElemNumSetMethod(pnHotSpot, 0)(v);
    EXPECT_EQ(k->HPoint_my, 250000);
    EXPECT_EQ(k->NullKnoten()->FAbsPos, (TVect{350000, 100000, 0}));
}

TEST_F(Chain, SavedAndLoadedChainKeepsHotSpotTurnsAndNodePlaces) {
    TElKette* k = MakeChain();
    TElKnoten* n = AddNode(k, 300000);
    n->SetElName("N1");
    // Makes the ring uneven: the second segment grows to 600000 and the third becomes a slant. A
    // loader that rebuilt the default square would fail here, and the length has to come from
    // RoundLength().
    k->GetLin(1)->ResizeEnde({600000, 700000, 0});
    k->HPoint_my = 1200000;
    k->FTurns = 3;
    // The field is written by hand and has to agree with the two above it, as turns times length
    // plus hot spot.
    k->HPointOhneMod_my = 3 * k->RoundLength() + 1200000;
    k->DefineHotspot();
    const TVect nodeAt = n->FAbsPos;
    const auto ring = Ring(*k);
    k->SetGetriebeFaktor(2.5);
    // Clears the plant, so k and n must not be used from here on. What is compared later was
    // copied before, and the elements are found again by name.
    StoreClearLoad();
    auto* back = dynamic_cast<TElKette*>(FindByName("Kette"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Ring(*back), ring);
    EXPECT_EQ(back->HPoint_my, 1200000);
    EXPECT_EQ(back->FTurns, 3);
    EXPECT_EQ(back->HPointOhneMod_my, 3 * back->RoundLength() + 1200000);
    EXPECT_DOUBLE_EQ(back->FGetriebeFaktor, 2.5);
    auto* n2 = dynamic_cast<TElKnoten*>(FindByName("N1"));
    ASSERT_NE(n2, nullptr);
    EXPECT_EQ(n2->FVater, back);
    EXPECT_EQ(n2->FAbsPos, nodeAt) << "the nodes keep their places";
    ExpectClosed(*back);
}

TEST_F(Chain, ViewSettingsChangedInTheFormReachEverySegmentAsOneUndoStep) {
    TElKette* k = MakeChain();
    const uint32_t segColour = k->GetLin(0)->FVisColor;
    k->EdiSetData();  // the form opens
    // Everything changed until the collection is closed becomes one undo step, which is why a
    // single UnDo() further down restores the chain and its segments.
    k->MakeSammelndeUnDoEditColl();
    k->SetVisGrafFilter(0x0005);
    k->SetVisShow3D(false);
    k->EdiGetData();  // OK
    k->SchliesseUnDoEditCollAb();
    for (TElSegment* seg : k->Segments()) {
        EXPECT_EQ(seg->FVisFilter, 0x0005);
        EXPECT_FALSE(seg->FVisShow3d);
        EXPECT_EQ(seg->FVisColor, segColour) << "an unchanged colour stays the segments' own";
    }
    EXPECT_EQ(k->NullKnoten()->FVisFilter, 0x0005);
    UnDoList().UnDo();
    EXPECT_EQ(k->FVisFilter, 0xFFFF);
    for (TElSegment* seg : k->Segments()) EXPECT_EQ(seg->FVisFilter, 0xFFFF);
}

TEST_F(Chain, ASegmentCopiedAloneIsARecordOfItsOwnClassThatTheLoadDrops) {
    TElKette* k = MakeChain();
    TZStream out;
    out.WriteOpenMemory("copy");
    // The segment is written without its chain, as a record that stands for itself, so nothing on
    // reading can set FKette.
    k->GetLin(2)->SpeichereEl(out, true);
    const std::vector<TEl*> read = korvex::test::ClearAndRead(out);
    ASSERT_EQ(read.size(), 1u);
    auto* seg = dynamic_cast<TElSegment*>(read[0]);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->ZStreamName(), "TElSegment");
    EXPECT_EQ(seg->FKette, nullptr);
    // Reading cleared the plant first, so the fixture's Origin has to be pointed at the present
    // one.
    Origin = Ursprung();
    TElemList statiks;
    statiks.Add(seg);
    EXPECT_EQ(korvex::DropSegmentsWithoutChain(statiks), 1) << "no path to be part of";
    EXPECT_TRUE(seg->FModulIsUnTot);
}

TEST_F(Chain, ChainWithoutSegmentsIsRefusedAtLoadNamingIt) {
    TElKette* k = MakeChain("LeereKette");
    // A marker that is easy to find in the bytes. It lies beyond the path length and survives
    // because no move or DefineHotspot follows to wrap it.
    k->HPoint_my = 0x5A5A5A;
    TZStream out;
    out.WriteOpenMemory("plant");
    Origin->SpeichereEl(out, true);
    out.Close();
    auto bytes = out.TakeBytes();
    // The segment count follows the hot spot.
    const uint8_t pattern[] = {0x5A, 0x5A, 0x5A, 0x00, 0x04, 0x00, 0x00, 0x00};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    // Stops the test if the record's layout has changed. Otherwise the next line would write past
    // the end of the buffer.
    ASSERT_NE(at, bytes.end());
    // Byte 4 of the match is the low byte of the little-endian segment count, so this alone turns
    // 4 into 0 and leaves the rest of the record intact.
    at[4] = 0;
    korvex::ClearPlant();
    TZStream in;
    in.ReadOpenMemory(std::move(bytes), "plant");
    try {
        korvex::ReadElementRecords(in);
        FAIL() << "a chain without segments loaded";
    } catch (const korvex::EStreamCorrupt& e) {
        EXPECT_NE(std::string(e.what()).find("LeereKette"), std::string::npos) << e.what();
    }
    // The plant was cleared and the load broken off, so the fixture gets the present origin before
    // it is torn down.
    Origin = Ursprung();
}

}  // namespace
