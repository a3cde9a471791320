// Box tests, peeks and pokes, line geometry and other element operations.

#include <gtest/gtest.h>

#include <numbers>

#include "PlantFixture.h"
#include "core/MakroExceptionBase.h"
#include "plant/ElBit.h"

using namespace plant_test;

namespace {

// Runs element operations on small trees built with Make: box geometry, peeks and pokes, undo,
// names, the links between fathers, brothers and masters, and what tick 1 stores. Make empties the
// undo list after each element, so a later count of steps covers what the operation itself
// recorded. Many tests write fields such as FAbsPos directly to set up a state without an undo
// step. Positions and sizes are in micrometres, while the peeks and pokes work in millimetres.
class ElementOpsTest : public PlantTest {};

// Position and size of the second box and the expected answer. The far corner is pos + size and
// still belongs to the box: z from -600 with size 599 ends at -1, one short of the fixed box at 0.
struct TBoxCase {
    const char* what;
    TVect pos, size;
    bool overlapp;
};

class OverlappCases : public PlantTest, public ::testing::WithParamInterface<TBoxCase> {};

// The fixed box is (0,0,0)..(1000,1000,1000).
TEST_P(OverlappCases, ClosedIntervalsOnAllAxes) {
    const TBoxCase c = GetParam();
    auto* a = Make("A");
    a->FSize = TVect{1000, 1000, 1000};
    auto* b = Make("B");
    b->FAbsPos = c.pos;
    b->FSize = c.size;
    EXPECT_EQ(a->Overlapp(*b), c.overlapp) << c.what;
    // Overlapping has to be symmetric, so the question is also put the other way round.
    EXPECT_EQ(b->Overlapp(*a), c.overlapp) << c.what;
    // Runs after a has got its size and before the quick test, which must then agree with the
    // plain one.
    a->InitQuickOverlapp();
    EXPECT_EQ(a->QuickOverLapp(*b), c.overlapp) << c.what;
    // The quick test leaves out the element itself, although a box shares its whole volume with
    // itself.
    EXPECT_FALSE(a->QuickOverLapp(*a));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, OverlappCases,
    ::testing::Values(TBoxCase{"inside", {100, 100, 100}, {10, 10, 10}, true},
                      TBoxCase{"touching face", {1000, 0, 0}, {500, 500, 500}, true},
                      TBoxCase{"touching corner", {1000, 1000, 1000}, {1, 1, 1}, true},
                      TBoxCase{"one apart in x", {1001, 0, 0}, {500, 500, 500}, false},
                      TBoxCase{"apart in z only", {0, 0, -600}, {500, 500, 599}, false},
                      TBoxCase{"enclosing", {-10, -10, -10}, {2000, 2000, 2000}, true}));

TEST_F(ElementOpsTest, InsideCountsTheBounds) {
    auto* a = Make("A");
    a->FAbsPos = TVect{10, 20, 30};
    a->FSize = TVect{100, 100, 100};
    EXPECT_TRUE(a->Inside(TVect{10, 20, 30}));
    // The far bound is position plus size, 10 + 100 = 110 in x, and still counts as inside; 111 is
    // the first value outside.
    EXPECT_TRUE(a->Inside(TVect{110, 120, 130}));
    EXPECT_FALSE(a->Inside(TVect{111, 120, 130}));
    EXPECT_FALSE(a->Inside_2(10, 19, 30));
}

TEST_F(ElementOpsTest, AnchorNamesCornerMiddleOrFarSide) {
    auto* a = Make("A");
    a->FAbsPos = TVect{100, 200, 300};
    a->FSize = TVect{1000, 2000, 3001};
    EXPECT_EQ(a->GetEdiAnkerPos(TAnkerRec{ftMinus, ftMitte, ftPlus}), (TVect{100, 1200, 3301}));
    // The odd z size shows that the middle is rounded down: 300 + 3001 / 2 = 1800. ftNone gives
    // the same side as ftMinus, so y stays at 200.
    EXPECT_EQ(a->GetEdiAnkerPos(TAnkerRec{ftPlus, ftNone, ftMitte}), (TVect{1100, 200, 1800}));
    a->SetEdiZAnkerTyp(ftMitte);
    EXPECT_EQ(a->EdiAnkerPunkt().ZFix, ftMitte);
    UnDoGlobal();
    EXPECT_EQ(a->EdiAnkerPunkt().ZFix, ftMinus);
    // The limits start inverted, lo at the top and hi at the bottom of the range, so that the
    // first box put in replaces both.
    TVect lo{2147483647, 2147483647, 2147483647}, hi{-2147483647, -2147483647, -2147483647};
    a->EdiFillMinMaxPosRec(lo, hi);
    EXPECT_EQ(lo, (TVect{100, 200, 300}));
    EXPECT_EQ(hi, (TVect{1100, 2200, 3301}));
}

TEST_F(ElementOpsTest, StaticElementOffersPositionSizeAndColour) {
    auto* a = Make("A");
    auto peeks = a->PeekProcList();
    struct TEntry {
        const char* name;
        TPokeNum num;
        TPokeType type;
    };
    for (const TEntry& e : {TEntry{"X-Pos", pnXPos, ptWord}, TEntry{"Y-Pos", pnYPos, ptWord},
                            TEntry{"Z-Pos", pnZPos, ptWord}, TEntry{"Color", pnElemColor, ptDWord},
                            TEntry{"X-Pos-DINT", pnXPosD, ptDWord}, TEntry{"Z-Size-DINT", pnZSizeD, ptDWord}}) {
        const TPoke* p = peeks->Find(e.name);
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ(p->PNum, e.num) << e.name;
        EXPECT_EQ(p->PType, e.type) << e.name;
    }
    EXPECT_THROW(peeks->GetPoke(peeks->Count()), EMakroException);
}

TEST_F(ElementOpsTest, PeeksRoundHalvesToEvenAndPokesMove) {
    auto* a = Make("A");
    auto* son = Make("S", a);
    auto peeks = a->PeekProcList();
    auto pokes = a->PokeProcList();
    struct TCase {
        int32_t my;
        uint32_t mm;
    };
    // The halves 2.5 and 3.5 mm go to the even neighbours 2 and 4, while 2.501 is past the half
    // and gives 3. A negative position comes back as its two's complement bit pattern in the
    // unsigned value: -1.5 mm becomes -2.
    for (const TCase c : {TCase{2500, 2}, TCase{3500, 4}, TCase{2501, 3}, TCase{-1500, static_cast<uint32_t>(-2)}}) {
        a->FAbsPos.kx = c.my;
        uint32_t v = 0;
        peeks->Find("X-Pos-DINT")->PAdr(v);
        EXPECT_EQ(v, c.mm) << c.my;
    }
    // The direct writes to a moved no son, so a has to go back to zero to stand where its son
    // stands; the poke of 12 mm then takes both from 0 to 12000.
    a->FAbsPos = TVect{};
    uint32_t target = 12;
    pokes->Find("Y-Pos")->PAdr(target);
    EXPECT_EQ(a->FAbsPos.ky, 12000);
    EXPECT_EQ(son->FAbsPos.ky, 12000);  // sons move along
    uint32_t neg = 0xFFFF;  // a word poke is signed: -1 mm
    pokes->Find("Y-Pos")->PAdr(neg);
    EXPECT_EQ(a->FAbsPos.ky, -1000);
}

TEST_F(ElementOpsTest, InterfacePokeNumberReachesTheSignals) {
    auto* bit = Make<TElBit>("Bit");
    uint32_t v = 77;
    bit->EdiElemNumSetMethod(pnIntfElement, 0)(v);
    // The cast holds because the maker set in RegisterTestClasses builds the signals as
    // TTestIntfInfo.
    EXPECT_EQ(static_cast<TTestIntfInfo*>(bit->GetIntfInfo(0))->Value, 77u);
    uint32_t back = 0;
    bit->EdiElemNumGetMethod(pnIntfElement, 0)(back);
    EXPECT_EQ(back, 77u);
    // Other numbers and missing signals give a method that does nothing.
    uint32_t untouched = 5;
    bit->EdiElemNumGetMethod(pnIntfElement, 3)(untouched);
    bit->EdiElemNumGetMethod(pnIntfAntrieb, 0)(untouched);
    EXPECT_EQ(untouched, 5u);
}

TEST_F(ElementOpsTest, ResizeLinSpansTheTwoPointsAndUndoesAsOneStep) {
    auto* a = Make("A");
    // The points lie crosswise: the corner takes the smaller value of each axis, here 1000 and
    // 1000, and the size is the distance, 4000 and 2000. StartPoint and EndPoint are kept relative
    // to that corner, so the start is 5000 - 1000 = 4000 in x and 0 in y.
    a->ResizeLinEdit(TVect{5000, 1000, 0}, TVect{1000, 3000, 0});
    EXPECT_EQ(a->FAbsPos, (TVect{1000, 1000, 0}));
    EXPECT_EQ(a->FSize, (TVect{4000, 2000, 0}));
    EXPECT_EQ(a->StartPoint, (TVect{4000, 0, 0}));
    EXPECT_EQ(a->EndPoint, (TVect{0, 2000, 0}));
    EXPECT_EQ(a->AbsStartPoint(), (TVect{5000, 1000, 0}));
    ASSERT_EQ(UnDoList().Count(), 1u);
    // Position, size and both end points change in a single step, so one undo has to bring them
    // back together.
    UnDoGlobal();
    EXPECT_EQ(a->FAbsPos, TVect{});
    EXPECT_EQ(a->EndPoint, TVect{});
}

TEST_F(ElementOpsTest, ScriptSizePokesRoundToMicrometres) {
    auto* a = Make("A");
    // 12.3456 mm are 12345.6 micrometres, rounded to 12346, and the peek returns that rounded
    // size. A negative size is stored as given.
    a->PokeSizeX_R_mm(12.3456f);
    EXPECT_EQ(a->FSize.kx, 12346);
    a->PokeSizeZ_T_mm(-2.0f);
    EXPECT_EQ(a->FSize.kz, -2000);
    EXPECT_FLOAT_EQ(a->PeekSizeX_mm(), 12.346f);
    // Unlike ResizeLinEdit, the script pokes leave no undo step behind.
    EXPECT_EQ(UnDoList().Count(), 0u);
}

TEST_F(ElementOpsTest, PasteNameGetsTheAtomId) {
    struct TCase {
        const char* name;
        const char* stem;
    };
    // What is cut off is a tail of underscores with digits, repeatedly: "Band_12_3" loses both
    // groups. "_x" has no digits and a bare "_" has none following, so these names stay whole
    // before the id is added.
    for (const TCase c : {TCase{"Band_12_3", "Band"}, TCase{"Band", "Band"}, TCase{"Band_x", "Band_x"},
                          TCase{"Band_", "Band_"}}) {
        auto* a = Make(c.name);
        a->EdiNewNameAtPaste();
        EXPECT_EQ(a->GetElName(), std::string(c.stem) + "_" + std::to_string(a->ID())) << c.name;
    }
    auto* longName = Make(std::string(50, 'L'));
    longName->EdiNewNameAtPaste();
    // The name already has 50 characters, and adding the id must not make it longer.
    EXPECT_EQ(longName->GetElName().size(), 50u);
}

TEST_F(ElementOpsTest, ExchangedElementTakesTheOldPlace) {
    auto* v = Make("V");
    auto* before = Make("Before", v);
    auto* old = Make("Old", v);
    auto* after = Make("After", v);
    auto* son = Make("Son", old);
    auto* m = Make("M");
    old->SetRunMaster(m);
    old->FScriptLines = {"NOP 0"};
    old->FEdiFixed = true;
    auto* neu = Make("Neu");
    // Old stands between two brothers and has a son and a master, while neu starts as a son of the
    // origin. The exchange therefore has to mend the brother chain on both sides, hang the son
    // under neu and leave old without father or son.
    neu->EdiTauscheDiesesElementGegenMich(*old);
    EXPECT_EQ(before->SmaBro, neu);
    EXPECT_EQ(neu->SmaBro, after);
    EXPECT_EQ(neu->FVater, v);
    EXPECT_EQ(son->FVater, neu);
    EXPECT_EQ(old->FSohn, nullptr);
    EXPECT_EQ(old->FVater, nullptr);
    EXPECT_EQ(neu->FMaster, m);
    EXPECT_EQ(neu->FScriptLines, old->FScriptLines);
    EXPECT_TRUE(neu->FEdiFixed);
}

TEST_F(ElementOpsTest, TreeChecksFindBrokenLinks) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    auto* c = Make("C", a);
    EXPECT_TRUE(Origin->EdiDebugSohnBigBro());
    EXPECT_TRUE(Origin->EdiDebugBigSmaBro());
    EXPECT_TRUE(c->CheckIfKnownByFather());
    // FSohn points to the first son, SmaBro to the next brother and BigBro to the previous one. c
    // is the second son, so its BigBro and the SmaBro of b must name each other; with one side
    // gone, both checks from the origin fail.
    c->BigBro = nullptr;  // broken on purpose
    EXPECT_FALSE(Origin->EdiDebugSohnBigBro());
    EXPECT_FALSE(Origin->EdiDebugBigSmaBro());
    c->BigBro = b;
    // The forward chain now ends at b, so c can no longer be reached from the first son of a,
    // although c still names a as its father.
    b->SmaBro = nullptr;
    EXPECT_FALSE(c->CheckIfKnownByFather());
    b->SmaBro = c;
    EXPECT_TRUE(Origin->EdiDebugSohnBigBro());
}

TEST_F(ElementOpsTest, PlaceholdersInTheNameAreListedAndExchanged) {
    auto* a = Make("Band $Nr $Linie");
    auto* b = Make("Weiche $Nr");
    auto* c = Make("Ohne");
    std::vector<std::string> vars;
    EXPECT_TRUE(a->EdiFindVariables(vars));
    EXPECT_TRUE(b->EdiFindVariables(vars));
    EXPECT_FALSE(c->EdiFindVariables(vars));
    // The list gathers over several calls: $Nr occurs in both names but is entered once, and the
    // entries are sorted, so $Linie comes before $Nr.
    EXPECT_EQ(vars, (std::vector<std::string>{"$Linie", "$Nr"}));
    // Values belong to placeholders by index, so L2 replaces $Linie and 7 replaces $Nr.
    a->EdiExchangeVars(vars, {"L2", "7"});
    EXPECT_EQ(a->GetElName(), "Band 7 L2");
    // $Nr is also the beginning of $Nr1. Exchanging it as plain text would give "xx1", so a
    // placeholder has to be matched as a whole name.
    auto* d = Make("$Nr$Nr1");
    d->EdiExchangeVars({"$Nr", "$Nr1"}, {"x", "y"});
    EXPECT_EQ(d->GetElName(), "xy");
}

TEST_F(ElementOpsTest, BrothersMoveTogetherAndReferencesAreRedirected) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    auto* c = Make("C", a);
    auto* d = Make("D", a);
    auto* target = Make("T");
    // c takes along the brothers that follow it, here d, but not b before it, so the chain is cut
    // after b and goes on unchanged under the target.
    c->ChangeVaterAuchDerBrueder(target);
    EXPECT_EQ(a->FSohn, b);
    EXPECT_EQ(b->SmaBro, nullptr);
    EXPECT_EQ(target->FSohn, c);
    EXPECT_EQ(c->SmaBro, d);

    b->SetRunMaster(c);
    b->SetRunFriend(c);
    // Each reference of b to c is turned to d. A master link has two sides, so b must also change
    // from the slave list of c to that of d.
    b->ChangeLoadPointert(c, d);
    EXPECT_EQ(b->FMaster, d);
    EXPECT_EQ(b->FFriend, d);
    EXPECT_TRUE(d->FSlaves.Contains(b));
    EXPECT_FALSE(c->FSlaves.Contains(b));

    target->EdiFixKindUndKindeskinder();
    EXPECT_TRUE(c->FEdiFixed && d->FEdiFixed);
    TElemList kinder;
    target->EdiDeSelectKinder(kinder);
    EXPECT_EQ(kinder.Count(), 2);
}

TEST_F(ElementOpsTest, HandleDragResizesAndMovesAsOneUndoStep) {
    auto* a = Make("A");
    a->FSize = TVect{1000, 1000, 1000};
    // The near face goes from 0 to 200 and the size gives up the same 200, so the far face stays
    // at 1000. Position and size belong together and are taken back by one undo.
    a->EdiMouseResize(TVect{-200, 0, 0}, TVect{200, 0, 0});
    EXPECT_EQ(a->FAbsPos, (TVect{200, 0, 0}));
    EXPECT_EQ(a->FSize, (TVect{800, 1000, 1000}));
    ASSERT_EQ(UnDoList().Count(), 1u);
    UnDoGlobal();
    EXPECT_EQ(a->FAbsPos, TVect{});
    EXPECT_EQ(a->FSize, (TVect{1000, 1000, 1000}));
    // A plain static element refuses this question with an exception instead of answering false.
    EXPECT_THROW(a->InsideTurned(TVect{}), EMakroException);
}

TEST_F(ElementOpsTest, TreeQueries) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    auto* c = Make("C", b);
    EXPECT_TRUE(c->IsSohnVon(a));
    EXPECT_TRUE(c->IsSohnVon(Origin));
    EXPECT_FALSE(a->IsSohnVon(c));
    std::vector<std::string> line;
    c->EdiAbstammung(line);
    EXPECT_EQ(line, (std::vector<std::string>{"C", "B", "A", "Ursprung"}));
    // The depth is worked out here and read by the next call. It counts the fathers up to the
    // origin: B, A and Ursprung give 3.
    c->EdiBestimmeBaumTiefe();
    EXPECT_EQ(c->GetEdiBaumTiefe(), 3);
    EXPECT_EQ(Origin->EdiElemTreeImageIndex(), 11);
    // The image follows the active origin: while none is set the Ursprung has it, and once a is
    // set it goes to a and the Ursprung falls back to 0.
    SetActiveOrigin(a);
    EXPECT_EQ(a->EdiElemTreeImageIndex(), 11);
    EXPECT_EQ(Origin->EdiElemTreeImageIndex(), 0);
    EXPECT_EQ(OriginText(), "Bezugspunkt : A");
    SetActiveOrigin(nullptr);
    TElemList sel;
    sel.Add(c);
    sel.Add(a);
    sel.Add(b);
    // Keeps the selected elements that have no selected ancestor. b and c lie below a and drop
    // out, although c was added before a.
    TRootList roots(sel);
    ASSERT_EQ(roots.Count(), 1);
    EXPECT_EQ(roots.GetElement(0), a);
}

}  // namespace

// Tick 1 takes the box of the scan and clears the move and the turn of the last one. Each
// case changes one of the things tick 1 looks at, the others staying what they were.
TEST_F(ElementOpsTest, TickOneTakesTheBoxAndClearsTheMoveAndTheTurnOfTheScan) {
    struct TCase {
        const char* what;
        void (*change)(TElStatik&);
    } cases[] = {
        {"nothing changed", [](TElStatik&) {}},
        {"moved", [](TElStatik& el) { el.SetAbsPos(VectPlus(el.FAbsPos, TVect{100, 0, 0})); }},
        {"resized in place", [](TElStatik& el) { el.SetSize(VectPlus(el.FSize, TVect{0, 0, 50})); }},
        {"placed lower with the far corner kept, no move",
         [](TElStatik& el) {
             // y goes from 2000 to 1970 and its size from 400 to 430, so the far corner stays at
             // 2400 and the changed position is the one sign that the box differs.
             el.FSize = VectPlus(el.FSize, TVect{0, 30, 0});
             el.SetAbsPosOhneLastMove(VectMinus(el.FAbsPos, TVect{0, 30, 0}));
         }},
        {"a move of the scan, the box where it was", [](TElStatik& el) { el.LastMove = {0, 0, -7}; }},
        {"turned about its own centre, the box where it was",
         [](TElStatik& el) {
             // A half turn about the centre maps the box onto itself, so neither position nor far
             // corner shows that anything happened; the turn has to be cleared all the same.
             TMatrixx half;
             half.TurnZ(std::numbers::pi);
             half.Vref = el.GetCenter();
             el.RunTurnSelf(half);
         }},
    };
    for (const TCase& c : cases) {
        auto* el = Make(c.what);
        el->SetAbsPos({1000, 2000, 3000});
        el->SetSize({400, 400, 400});
        // The first tick takes in the placing and sizing above, so the second one meets nothing
        // but the change of the case.
        el->Tic1();
        c.change(*el);
        el->Tic1();
        EXPECT_EQ(el->FOldPos, el->FAbsPos) << c.what;
        EXPECT_EQ(el->FOldDiaEcke, el->DiaEckeFunc()) << c.what;
        EXPECT_EQ(el->LastMove, korvex::NullVect) << c.what;
        EXPECT_FALSE(el->RunWasTurned) << c.what;
        EXPECT_FALSE(MatrixChanged(el->LastTurn, TMatrixx{})) << c.what;
    }
}
