// The poly-line feature: its path, the line operations with undo, the stored form and the
// geometry movers and 3D drawing read from it.

#include "FeatureFixture.h"

#include <cmath>

#include "core/Meldungen.h"
#include "core/ScopeGuard.h"
#include "core/ZStreamErrors.h"
#include "plant/UnDoEdit.h"
#include "plant/VisuHooks.h"

using namespace views_test;

namespace {

class MultiLineTest : public FeatureTest {
protected:
    // A path of the given lines (micrometres), made through the editing operations.
    TFeatureTestEl* MakePath(const std::vector<TVect>& lines) {
        TFeatureTestEl* el = Make();
        TFeatureVectPointList& p = el->Points();
        // A new path already has two lines. These are overwritten and further ones appended, so
        // fewer than two vectors make at() throw.
        p.SetRelIdxVect(1, lines.at(0));
        p.SetRelIdxVect(2, lines.at(1));
        for (size_t i = 2; i < lines.size(); ++i) p.AddPoint(lines[i]);
        UnDoList().Clear();
        return el;
    }
};

// The views' queues as far as a feature reaches them: the elements whose pictures are
// ordered anew.
class TOrderedReRegister : public korvex::IVisuQueues {
public:
    void ElementAdded(TEl&) override {}
    void ElementRemoved(TEl&) override {}
    // Keeps the pointer only, so that a test can compare it with the holder of the feature.
    int32_t OrderReRegister(TModul& m) override {
        Ordered.push_back(&m);
        return 0;
    }
    void ModulUnTot(TModul&) override {}
    uint16_t NewElementFilter(TElemCategory, bool) override { return 0xFFFF; }
    void ElementFreed(TEl&) override {}
    std::vector<TModul*> Ordered;
};

TEST_F(MultiLineTest, AChangedPathOrdersTheHoldersPicturesAnew) {
    TFeatureTestEl* el = MakePath({{1000000, 0, 0}, {0, 500000, 0}});
    TOrderedReRegister queues;
    korvex::IVisuQueues* before = korvex::VisuQueues();
    korvex::SetVisuQueues(&queues);
    // Declared after the queues, so it runs before they are destroyed, also when a failed ASSERT
    // leaves the test early. Otherwise the global pointer would be left on a dead local object.
    korvex::ScopeExit restore([before] { korvex::SetVisuQueues(before); });
    el->Points().SetRelIdxVect(2, {0, 800000, 0});
    // The number of calls for one change is not part of the contract, hence "at least one".
    EXPECT_GE(el->ReRegistered, 1);
    ASSERT_FALSE(queues.Ordered.empty());
    EXPECT_EQ(queues.Ordered.back(), el);
}

// Vectors are in micrometres and lengths in metres, so 1000000 and 500000 give 1.5. FOffset_SI of
// a point is the path length from the start up to that point, and FVectFaktor is the direction of
// its line with length 1.
TEST_F(MultiLineTest, NewPathHasTwoLinesAndSizesItsElement) {
    TFeatureTestEl* el = Make();
    TFeatureVectPointList& p = el->Points();
    EXPECT_DOUBLE_EQ(el->FMultiLine.MultiLineLength_SI(), 1.5);
    EXPECT_EQ(el->FSize, (TVect{1000000, 500000, 0}));
    EXPECT_EQ(Abs(p), (std::vector<TVect>{{0, 0, 0}, {1000000, 0, 0}, {1000000, 500000, 0}}));
    EXPECT_EQ(p.GetPoint(1)->FOneName, "Line 1");
    EXPECT_EQ(p.GetPoint(2)->FOneName, "Line 2");
    EXPECT_TRUE(p.FBowWithAngle);
    EXPECT_DOUBLE_EQ(p.GetPoint(2)->FOffset_SI, 1.5);
    EXPECT_DOUBLE_EQ(p.GetPoint(2)->FVectFaktor.y, 1.0);
    EXPECT_EQ(el->FMultiLine.PLastPoint(), (TVect{1000000, 500000, 0}));
}

// Taken from the origin, the second line would end at y = -500000. The start is therefore moved by
// +500000 in y and this shift is kept in the relative vector of point 0, so the smallest
// coordinate is 0 again and the element's size is the extent of the path. z runs from 0 to 200000
// and needs no shift.
TEST_F(MultiLineTest, PathIntoNegativeCoordinatesIsShiftedIntoTheBox) {
    TFeatureTestEl* el = Make();
    TFeatureVectPointList& p = el->Points();
    p.SetRelIdxVect(2, {0, -500000, 200000});
    EXPECT_EQ(p.GetPoint(0)->FRelVect, (TVect{0, 500000, 0}));
    EXPECT_EQ(Abs(p), (std::vector<TVect>{{0, 500000, 0}, {1000000, 500000, 0}, {1000000, 0, 200000}}));
    EXPECT_EQ(el->FSize, (TVect{1000000, 500000, 200000}));

    UnDoGlobal();
    // Undo brings back the relative vector and also what is derived from it, the size included;
    // redo does the same in the other direction.
    EXPECT_EQ(p.GetPoint(2)->FRelVect, (TVect{0, 500000, 0}));
    EXPECT_EQ(el->FSize, (TVect{1000000, 500000, 0}));
    UnDoList().ReDo();
    EXPECT_EQ(el->FSize, (TVect{1000000, 500000, 200000}));
}

// Before 0 the first line is prolonged backwards, after the end the last one forwards. At 2.0 on a
// path of 1.5 m the position is 0.5 m past the end, y = 1000000, while the second result stops at
// the path length 1.5; for -0.5 it stops at 0.
TEST_F(MultiLineTest, PositionAlongThePathContinuesBeyondItsEnds) {
    TFeatureTestEl* el = Make();
    const TFeatureVectPointList& p = el->Points();
    struct Case {
        double s;
        TVect pos;
        double dreh;
    } cases[] = {
        {-0.5, {-500000, 0, 0}, 0},       {0, {0, 0, 0}, 0},
        {0.25, {250000, 0, 0}, 0.25},     {1.2, {1000000, 200000, 0}, 1.2},
        {1.5, {1000000, 500000, 0}, 1.5}, {2.0, {1000000, 1000000, 0}, 1.5},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a result that is not written shows up.
        double dreh = -1;
        EXPECT_EQ(p.ScalarToVect(c.s, dreh), c.pos) << c.s;
        EXPECT_DOUBLE_EQ(dreh, c.dreh) << c.s;
    }

    TFeatureMoverData mover;
    double dreh = 0;
    EXPECT_EQ(el->FMultiLine.NextMoveVect(mover, 0.8, dreh), (TVect{800000, 0, 0}));
    // The mover data remember the distance travelled, and the result is the step and not the
    // position. From 0.8 the path goes on to 1.2, which is (1000000, 200000, 0); less the last
    // position (800000, 0, 0) this leaves (200000, 200000, 0), a cut across the corner.
    EXPECT_EQ(el->FMultiLine.NextMoveVect(mover, 0.4, dreh), (TVect{200000, 200000, 0}));
    EXPECT_EQ(mover.FLastPos, (TVect{1000000, 200000, 0}));
    EXPECT_DOUBLE_EQ(dreh, 1.2);
}

TEST_F(MultiLineTest, DividingKeepsTheShapeUpToOddMicrometres) {
    TFeatureTestEl* el = MakePath({{1000000, 0, 0}, {0, 3, 0}});
    TFeatureVectPointList& p = el->Points();
    const double before = p.OverAllLength_SI();
    p.DivideLine(2);
    // Halving in whole micrometres turns 3 into 1 and 1. The lost micrometre makes the path 1e-6 m
    // shorter, which the next check allows for.
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{1000000, 0, 0}, {0, 1, 0}, {0, 1, 0}}));
    EXPECT_NEAR(p.OverAllLength_SI(), before - 1e-6, 1e-12);
    EXPECT_EQ(p.GetPoint(3)->FOneName, "Line 3");

    UnDoGlobal();  // merges the halves again
    EXPECT_EQ(p.Count(), 3);
    UnDoList().ReDo();
    EXPECT_EQ(p.Count(), 4);
}

TEST_F(MultiLineTest, DoublingTheLastLineContinuesTheCurve) {
    TFeatureTestEl* el = MakePath({{1000000, 0, 0}, {0, 1000000, 0}});
    TFeatureVectPointList& p = el->Points();
    p.DoubleLine(2);
    // The last line is repeated with the turn that led into it: from +x to +y is a quarter turn to
    // the left, and another one gives -x.
    EXPECT_EQ(Rel(p).back(), (TVect{-1000000, 0, 0}));
    p.DoubleLine(1);  // inside the path: a plain copy
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{1000000, 0, 0}, {1000000, 0, 0}, {0, 1000000, 0}, {-1000000, 0, 0}}));
    EXPECT_EQ(el->FSize, (TVect{2000000, 1000000, 0}));

    // Each doubling is its own step, so two undos are needed, the later one first.
    UnDoGlobal();
    UnDoGlobal();
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{1000000, 0, 0}, {0, 1000000, 0}}));
}

TEST_F(MultiLineTest, MergingAddsTheNextLineAndKeepsOneLineAtLeast) {
    TFeatureTestEl* el = MakePath({{1000000, 0, 0}, {0, 500000, 0}, {0, 0, 300000}});
    TFeatureVectPointList& p = el->Points();
    p.VerschmilzLines(2);
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{1000000, 0, 0}, {0, 500000, 300000}}));
    EXPECT_THROW(p.VerschmilzLines(2), EMakroException);  // no line after the last
    p.VerschmilzLines(1);
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{1000000, 500000, 300000}}));
    // Two points, the start and one end, are the smallest path; removing its single line is
    // refused.
    EXPECT_THROW(p.DeleteLine(1), EMakroException);
    EXPECT_EQ(p.Count(), 2);
}

TEST_F(MultiLineTest, BowOnPerpendicularLinesStopsAtFiftyNineHundredths) {
    TFeatureTestEl* el = MakePath({{1000000, 0, 0}, {0, 1000000, 0}});
    TFeatureVectPointList& p = el->Points();
    const TVect end = p.PLastPoint();
    p.MakeBow(3, 1);
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{590000, 0, 0}, {410000, 410000, 0}, {0, 590000, 0}}));
    EXPECT_EQ(p.PLastPoint(), end);
    ASSERT_EQ(UnDoList().Count(), 1u);  // one step for the whole bow

    UnDoGlobal();
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{1000000, 0, 0}, {0, 1000000, 0}}));
}

// A bow needs two lines to join, at least three lines to be made of, and a first line that has a
// successor. These conditions are checked before a line is touched, so a refusal leaves neither a
// changed path nor an undo step.
TEST_F(MultiLineTest, BowRefusesBadArgumentsBeforeChangingAnything) {
    struct Case {
        bool oneLine;
        int32_t bowCount, firstLine;
        const char* message;
    } cases[] = {
        {true, 3, 1, "#140419_1955\r\nAt least 2 lines neccessary."},
        {false, 2, 1, "#140419_1956\r\nBow line count has to greater than 2."},
        {false, 3, -1, "#140419_1957\r\nNo first line selected."},
        {false, 3, 2, "#140419_1958\r\nLast line cannot be selected as \"First line of bow\"."},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, so each pass has to empty the plant and make the
        // origin itself.
        korvex::test::PlantReset::Reset();
        NewElUrsprung();
        TFeatureTestEl* el = Make();
        TFeatureVectPointList& p = el->Points();
        // Merging is an edit of its own; its undo step is cleared below so that the count of 0
        // speaks of MakeBow alone.
        if (c.oneLine) p.VerschmilzLines(1);
        UnDoList().Clear();
        const auto before = Rel(p);
        try {
            p.MakeBow(c.bowCount, c.firstLine);
            ADD_FAILURE() << c.message;
        } catch (const EMakroException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(Rel(p), before);
        EXPECT_EQ(UnDoList().Count(), 0u);
    }
}

// The offset to the edge is given for a path along +x and turns with it. At the end, where the
// path runs along +y, (0, -100000, 0) has become (100000, 0, 0). At the corner half the turn
// applies: 100000 * 0.70711 gives 70711 in x and -70711 in y. Side and base points are then set
// off from the edge point, so the base ends at 1100000 + 20000.
TEST_F(MultiLineTest, EdgeSideAndBasePointsFollowTheCornersHalfWay) {
    TFeatureTestEl* el = MakePath({{1000000, 0, 0}, {0, 1000000, 0}});
    TFeatureVectPointList& p = el->Points();
    p.FLineToKante = {0, -100000, 0};
    p.FKanteToSeite = {0, 0, 50000};
    p.FKanteToBoden = {0, -20000, 0};
    p.FHatSeitenTeil = p.FHatBodenTeil = true;
    // The fields above are written directly and not through their setters, so the derived points
    // have to be computed by hand here.
    p.RefreshEdges();
    EXPECT_EQ(p.GetPoint(0)->FAbsKante, (TVect{0, -100000, 0}));
    EXPECT_EQ(p.GetPoint(1)->FAbsKante, (TVect{1070711, -70711, 0}));
    EXPECT_EQ(p.GetPoint(2)->FAbsKante, (TVect{1100000, 1000000, 0}));
    EXPECT_EQ(p.GetPoint(1)->FAbsSeite, (TVect{1070711, -70711, 50000}));
    EXPECT_EQ(p.GetPoint(2)->FAbsBoden, (TVect{1120000, 1000000, 0}));
}

TEST_F(MultiLineTest, ResizeScalesThePathIntoTheNewBox) {
    TFeatureTestEl* el = MakePath({{1000000, 0, 0}, {0, 500000, 0}});
    TFeatureVectPointList& p = el->Points();
    // Each axis has its own factor, here 2 in x and 4 in y. The path has no extent in z, so there
    // is nothing to scale and it stays at 0 although the new box is 100000 high.
    p.ResizeFeatureAbsolut({1000000, 500000, 0}, {2000000, 2000000, 100000});
    EXPECT_EQ(Abs(p), (std::vector<TVect>{{0, 0, 0}, {2000000, 0, 0}, {2000000, 2000000, 0}}));
    EXPECT_DOUBLE_EQ(p.OverAllLength_SI(), 4.0);

    // With one line the line becomes the box's diagonal whatever it was.
    p.VerschmilzLines(1);
    p.SetRelIdxVect(1, {300000, 0, 0});
    // y had no extent before and still gets 300000, unlike z above. The sides 0.4 and 0.3 give the
    // length 0.5.
    p.ResizeFeatureAbsolut({300000, 0, 0}, {400000, 300000, 0});
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{400000, 300000, 0}}));
    EXPECT_DOUBLE_EQ(p.OverAllLength_SI(), 0.5);
}

TEST_F(MultiLineTest, MirrorFlipsThePathInsideTheBox) {
    TFeatureTestEl* el = Make();
    TMatrixx mirrorX;
    // The matrix starts as the identity, so changing one entry is enough for a mirror in x.
    mirrorX.E[0] = -1;
    el->FMultiLine.FlipEdit(mirrorX);
    TFeatureVectPointList& p = el->Points();
    // Mirroring alone would put the corner at x = -1000000. The path is then shifted back by
    // 1000000, so its start lies at the right side of the box and the size is kept.
    EXPECT_EQ(Abs(p), (std::vector<TVect>{{1000000, 0, 0}, {0, 0, 0}, {0, 500000, 0}}));
    EXPECT_EQ(Rel(p), (std::vector<TVect>{{-1000000, 0, 0}, {0, 500000, 0}}));
    EXPECT_EQ(el->FSize, (TVect{1000000, 500000, 0}));
}

TEST_F(MultiLineTest, SettersRecordOneStepEachAndNothingWhenUnchanged) {
    TFeatureTestEl* el = Make();
    TFeatureVectPointList& p = el->Points();
    struct Case {
        const char* what;
        std::function<void(bool)> set;  // true: the new value, false: the value it has
        std::function<bool()> isNew;
    };
    const TVect v{1, 2, 3};
    // Builds a case for a flag from its field and its setter. The value found now counts as the
    // old one, so cases must be built before a setter runs. The lambdas outlive this call, so they
    // copy the member pointers and the start value.
    auto flag = [&](bool TFeatureVectPointList::*f, void (TFeatureVectPointList::*s)(bool)) {
        const bool start = p.*f;
        return Case{"", [&p, s, start](bool n) { (p.*s)(n ? !start : start); },
                    [&p, f, start] { return p.*f != start; }};
    };
    // The old value is taken to be the zero vector here, which holds for a new path; otherwise
    // setting it would already record a step.
    auto vect = [&](TVect TFeatureVectPointList::*f, void (TFeatureVectPointList::*s)(const TVect&)) {
        return Case{"", [&p, s, v](bool n) { (p.*s)(n ? v : TVect{}); }, [&p, f, v] { return p.*f == v; }};
    };
    std::vector<Case> cases = {
        flag(&TFeatureVectPointList::FHatSeitenTeil, &TFeatureVectPointList::SetHatSeitenTeil),
        flag(&TFeatureVectPointList::FHatBodenTeil, &TFeatureVectPointList::SetHatBodenTeil),
        flag(&TFeatureVectPointList::FKanteXY, &TFeatureVectPointList::SetKanteXY),
        flag(&TFeatureVectPointList::FKanteYZ, &TFeatureVectPointList::SetKanteYZ),
        flag(&TFeatureVectPointList::FKanteZX, &TFeatureVectPointList::SetKanteZX),
        flag(&TFeatureVectPointList::FBowWithAngle, &TFeatureVectPointList::SetBowWithAngle),
        vect(&TFeatureVectPointList::FLineToKante, &TFeatureVectPointList::SetLineToKante),
        vect(&TFeatureVectPointList::FKanteToSeite, &TFeatureVectPointList::SetKanteToSeite),
        vect(&TFeatureVectPointList::FKanteToBoden, &TFeatureVectPointList::SetKanteToBoden),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        UnDoList().Clear();
        c.set(false);
        EXPECT_EQ(UnDoList().Count(), 0u) << i;
        c.set(true);
        EXPECT_TRUE(c.isNew()) << i;
        ASSERT_EQ(UnDoList().Count(), 1u) << i;
        UnDoGlobal();
        EXPECT_FALSE(c.isNew()) << i;
        UnDoList().ReDo();
        EXPECT_TRUE(c.isNew()) << i;
        // Takes the change back so that the next case meets the path in its first state.
        UnDoGlobal();
    }
}

TEST_F(MultiLineTest, StoredFormRoundTripsWithThePlant) {
    TFeatureTestEl* el = MakePath({{1000000, 0, 0}, {0, 500000, 0}, {0, 0, 250000}});
    TFeatureVectPointList& p = el->Points();
    p.FHatSeitenTeil = p.FKanteYZ = true;
    p.FLineToKante = {10, 20, 30};
    p.FKanteToSeite = {0, 0, 40000};
    p.FVectListRes = {7, 8, 9};
    p.GetPoint(2)->FOneName = "Kurve";
    p.GetPoint(1)->FResIntVect = {4, 5, 6};
    p.GetPoint(1)->FResRealVect = {0.5, 1.5, 2.5};
    el->FMultiLine.FMultiLineRes = {1, 2, 3, 4, 5, 6};
    el->FMultiLine.FFeatureVersion = 2;
    el->FMultiLine.FFeatureRes = {11, 12, 13, 14, 15, 16, 17};
    // Brings the derived edge points in line with the fields set directly above, so that the
    // FAbsSeite remembered below can be compared with that of the loaded path.
    p.RefreshEdges();
    const auto stored = StoredForm(el->FMultiLine);
    const auto edges = p.GetPoint(2)->FAbsSeite;

    TFeatureTestEl* back = StoreClearLoad();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StoredForm(back->FMultiLine), stored);
    EXPECT_EQ(back->Points().FLfdNr, 4);
    EXPECT_EQ(back->Points().GetPoint(2)->FOneName, "Kurve");
    // 1 + 0.5 + 0.25 metres.
    EXPECT_DOUBLE_EQ(back->FMultiLine.MultiLineLength_SI(), 1.75);
    EXPECT_EQ(back->Points().GetPoint(2)->FAbsSeite, edges);
    EXPECT_EQ(back->Points().PLastPoint(), (TVect{1000000, 500000, 250000}));
}

TEST_F(MultiLineTest, DamagedPathsAreRefusedAndChangeNothing) {
    TFeatureTestEl* el = Make();
    // The stored bytes carry version 3 while the element goes back to 0. If a refused load had
    // already taken over the base part, the version would show it even with an unchanged path.
    el->FMultiLine.FFeatureVersion = 3;
    const auto good = StoredForm(el->FMultiLine);
    el->FMultiLine.FFeatureVersion = 0;
    // Offsets into the stored form: base 32, flags 4, offsets 36, reserves 12, count 4.
    constexpr size_t flagsAt = 32, countAt = 32 + 4 + 36 + 12, firstPointAt = countAt + 4;
    // Takes the bytes by value, so the good form stays intact for the next case, and writes the
    // number low byte first.
    auto put32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    // The cases fail at different depths. 0xFFFFFFFF reads as -1, 1000 points need more bytes than
    // there are, and the cut form breaks off in its last 10 bytes, when most of it has been read.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* text;
    } cases[] = {
        {"one point", put32(good, countAt, 1), "at least 2"},
        {"negative count", put32(good, countAt, 0xFFFFFFFF), "beschädigt"},
        {"count beyond the data", put32(good, countAt, 1000), "beschädigt"},
        {"point outside the plant", put32(good, firstPointAt, 0x7FFFFFFF), "outside the plant"},
        {"closed path", put32(good, flagsAt, 1), "#121014_0641 Geschlossene OverAllLength_SI not implemented"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 10), "beschädigt"},
    };
    for (const Case& c : cases) {
        TZStream s;
        s.ReadOpenMemory(c.bytes, "feature");
        try {
            el->FMultiLine.LoadFeature(s);
            ADD_FAILURE() << c.what;
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(Rel(el->Points()), (std::vector<TVect>{{1000000, 0, 0}, {0, 500000, 0}})) << c.what;
        EXPECT_EQ(el->FMultiLine.FFeatureVersion, 0) << c.what;
    }
}

TEST_F(MultiLineTest, LengthOfAMissingLineIsReported) {
    TFeatureTestEl* el = Make();
    EXPECT_DOUBLE_EQ(el->Points().ThisLength_SI(2), 0.5);
    EXPECT_DOUBLE_EQ(el->Points().ThisLength_SI(3), 9.9999);
    const auto list = korvex::MeldungenSnapshot();
    ASSERT_FALSE(list.empty());
    EXPECT_NE(list.back().Text.find("Count : 3, LineIdx : 3"), std::string::npos);
}

}  // namespace
