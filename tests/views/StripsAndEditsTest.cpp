// Strips that limit a window's pictures, and the edits the windows start on the selection:
// drag and keyboard moves with undo, hiding and showing, focusing.

#include <gtest/gtest.h>

#include "core/MakroException.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElKette.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "VisuFixture.h"

using namespace visu_test;

namespace {

// A strip over the element it stands for.
class TTestStreifen : public TVisuStreifen {
public:
    // The strip list holds a plain pointer to this object, so registration must last exactly as
    // long as the strip does. The element is held by reference and has to outlive it.
    TTestStreifen(TEl& el, bool aktiv) : FEl(el), FAktiv(aktiv) { VisuStreifenListe().push_back(this); }
    // Without this the list would keep a dangling pointer after the test's local strip is gone.
    ~TTestStreifen() override { std::erase(VisuStreifenListe(), this); }
    TEl& StreifenEl() override { return FEl; }
    bool Aktiv() const override { return FAktiv; }
    // The window is ignored: the Wirksam switch applies to all windows alike.
    bool WirksamFunc(const TGrafxDForm&) const override { return Wirksam; }
    TEl& FEl;
    bool FAktiv;
    bool Wirksam = true;
};

}  // namespace

// Four elements stand 1000000 apart along x in one window, so a strip of 200000 can hold one
// without reaching its neighbours. Visible() reports them in the order of Els.
class StripTest : public VisuTest {
protected:
    void SetUp() override {
        VisuTest::SetUp();
        W = &Open2D(0);
        for (int32_t x : {0, 1000000, 2000000, 3000000}) Els.push_back(NewEl({x, 0, 0}));
        // The pictures must exist before a test starts, since Visible() uses what GetMyBildOnGraf
        // returns without a null check.
        Redraw();
    }
    // Which of the elements' pictures are strip-visible.
    std::vector<bool> Visible() {
        std::vector<bool> v;
        for (TEl* el : Els) v.push_back(TBild2DList::GetMyBildOnGraf(*el, W)->StreifenVisible());
        return v;
    }
    TTestGraf2D* W = nullptr;
    std::vector<TTestEl*> Els;
};

TEST_F(StripTest, APictureShowsWhenNoStripActsOrAnActiveOneHoldsItsElementOrAnInactiveOneActs) {
    using V = std::vector<bool>;
    W->GrafxDApplyStreifen(W->GrafikBildList());
    EXPECT_EQ(Visible(), (V{true, true, true, true})) << "no strip";

    // The strips' own elements are not in Els, so Visible() leaves them out. The second strip
    // spans x from 2900000 to 3100000 and holds the last element at 3000000.
    TTestEl* s1 = NewEl({0, 0, 0}, {200000, 200000, 200000});
    TTestEl* s2 = NewEl({2900000, 0, 0}, {200000, 200000, 200000});
    TTestStreifen a(*s1, true), b(*s2, true);
    W->GrafxDApplyStreifen(W->GrafikBildList());
    EXPECT_EQ(Visible(), (V{true, false, false, true})) << "inside either of two active strips";

    b.Wirksam = false;
    W->GrafxDApplyStreifen(W->GrafikBildList());
    EXPECT_EQ(Visible(), (V{true, false, false, false})) << "a strip not in effect in the window";

    // The first strip is still active and in effect, yet one inactive strip in effect is enough to
    // show everything.
    TTestStreifen off(*s2, false);
    W->GrafxDApplyStreifen(W->GrafikBildList());
    EXPECT_EQ(Visible(), (V{true, true, true, true})) << "an inactive strip in effect shows all";
}

TEST_F(StripTest, RefreshReappliesStripsOnlyToChangedPicturesOfWindowsThatHadStrips) {
    TTestEl* s = NewEl({0, 0, 0}, {200000, 200000, 200000});
    TTestStreifen strip(*s, true);
    // The strip is listed, but the window has not been through an application with strips, so this
    // check changes nothing; the explicit application that follows does.
    W->CheckStreifen();
    EXPECT_TRUE(TBild2DList::GetMyBildOnGraf(*Els[1], W)->StreifenVisible()) << "no strips at the last application";
    W->GrafxDApplyStreifen(W->GrafikBildList());
    ASSERT_FALSE(TBild2DList::GetMyBildOnGraf(*Els[1], W)->StreifenVisible());
    // x = 50000 lies within the strip's 0 to 200000, but the picture stays hidden until the strips
    // are applied again.
    Els[1]->SetAbsPosOhneLastMove({50000, 0, 0});  // moved into the strip
    TElBildxD* moved = TBild2DList::GetMyBildOnGraf(*Els[1], W);
    // Clearing the marks leaves the moved picture as the only one the check has to look at.
    for (auto* b : W->GrafikBildList()) b->ClearToRedraw();
    moved->SetToRedraw();
    W->CheckStreifen();
    EXPECT_TRUE(moved->StreifenVisible());
}

TEST_F(VisuTest, BaseWindowRaisesTheAbstractErrorsWithTheirKeys) {
    // Overrides nothing, so the calls reach the base class's own versions.
    struct TBare : TGrafxDForm {};
    TBare bare;
    // Caught by hand because the text of the exception is checked too; FAIL covers the case that
    // nothing is thrown.
    try {
        bare.DiesElInBildMitteAnzeigen(nullptr, false);
        FAIL();
    } catch (const EAbstractError& e) {
        EXPECT_NE(std::string(e.what()).find("#141030_1001"), std::string::npos);
    }
    EXPECT_THROW(bare.ElHatBildAufDiesemFenster(nullptr), EAbstractError);
}

// ---- drag and keyboard moves -----------------------------------------------------------------

class DragTest : public VisuTest {
protected:
    void SetUp() override {
        VisuTest::SetUp();
        // The tests expect FUnDoIndex to be 1 after a single move and nothing to undo after a
        // refused one, so they need an empty list to start from.
        UnDoList().Clear();
        A = NewEl({0, 0, 0});
        B = NewEl({500000, 0, 0});
    }
    void Select(std::initializer_list<TTestEl*> els) {
        AnlageGlob().Selected.Clear();
        for (TTestEl* el : els) AnlageGlob().Selected.Add(el);
    }
    // A whole mouse drag in its three phases. Only the middle call carries the distance; start and
    // end pass a zero vector.
    void Drag(const TVect& by) {
        Visu->DragRelativSelected({}, dmStartDrag);
        Visu->DragRelativSelected(by, dmDragging);
        Visu->DragRelativSelected({}, dmEndDrag);
    }
    TTestEl *A = nullptr, *B = nullptr;
};

TEST_F(DragTest, AFixedSingleDragIsKeptOnYesAndUndoneOnNo) {
    A->FEdiFixed = true;
    Select({A});
    // The question comes up during the drag, so the answer has to be set before it.
    Messages.Answer = korvex::mrNo;
    Drag({10000, 0, 0});
    EXPECT_EQ(A->GetAbsPos(), (TVect{0, 0, 0}));
    EXPECT_FALSE(UnDoList().UnDoPossible()) << "nothing left to undo from this drag";
    EXPECT_TRUE(Messages.Saw("Element ist fixiert. Kurzzeitig lösen?"));

    Messages.Answer = korvex::mrYes;
    Drag({10000, 0, 0});
    EXPECT_EQ(A->GetAbsPos(), (TVect{10000, 0, 0}));
    ASSERT_TRUE(UnDoList().UnDoPossible());
    // One undo must take back the drag and also empty the list, which shows that the confirmed
    // drag recorded one step only.
    UnDoList().UnDo();
    EXPECT_EQ(A->GetAbsPos(), (TVect{0, 0, 0}));
    EXPECT_FALSE(UnDoList().UnDoPossible());
    UnDoList().ReDo();
    EXPECT_EQ(A->GetAbsPos(), (TVect{10000, 0, 0}));
}

TEST_F(DragTest, SeveralRootsWithAFixedOneAreRefusedAndLaterCallsDoNothing) {
    B->FEdiFixed = true;
    Select({A, B});
    // All three phases run, but the message is counted once: the refusal comes a single time and
    // the remaining calls pass silently. A, which is not fixed, stays put as well, and no question
    // is asked as for a single element.
    Drag({10000, 0, 0});
    EXPECT_EQ(Messages.Count("Element ist fixiert!"), 1);
    EXPECT_EQ(A->GetAbsPos(), (TVect{0, 0, 0}));
    EXPECT_FALSE(UnDoList().UnDoPossible());
}

TEST_F(DragTest, AKeyboardMoveIsOneUndoStepAndIsIgnoredWhileAMouseDragRuns) {
    Select({A, B});
    Visu->MoveRelativSelected({0, 5000, 0});
    EXPECT_EQ(A->GetAbsPos().ky, 5000);
    EXPECT_EQ(B->GetAbsPos().ky, 5000);
    // Two elements moved, one step recorded.
    EXPECT_EQ(UnDoList().FUnDoIndex, 1);

    Visu->DragRelativSelected({}, dmStartDrag);
    Visu->MoveRelativSelected({0, 5000, 0});
    EXPECT_EQ(A->GetAbsPos().ky, 5000) << "an arrow key during a drag";
    Visu->DragRelativSelected({}, dmEndDrag);

    UnDoList().UnDo();  // the empty drag left a step that moves nothing
    UnDoList().UnDo();
    EXPECT_EQ(A->GetAbsPos().ky, 0);
    EXPECT_EQ(B->GetAbsPos().ky, 0);
}

// ---- hiding, showing and focusing ------------------------------------------------------------

TEST_F(VisuTest, HidingAChainHidesItsSegmentsAndItsZeroNode) {
    korvex::RegisterMaterialClasses();
    auto* k = korvex::CreateElement<TElKette>();
    // Window 2 corresponds to bit 1 << 2 = 0x4 of FVisFilter, the bit checked below.
    TTestGraf2D& w = Open2D(2);
    Redraw();
    ASSERT_EQ(k->VisMitglieder().size(), std::size_t(k->LinCount()) + 1) << "the segments and the zero node";
    for (TElSegment* seg : k->Segments()) ASSERT_EQ(seg->VisBilder2D.size(), 1u);
    AnlageGlob().Selected.Add(k);
    Visu->Ausblenden(&w);
    // Only the chain was selected, yet each member loses its filter bit and its pictures, at once
    // and without a redraw.
    for (TEl* m : k->VisMitglieder()) {
        EXPECT_EQ(m->FVisFilter & 0x4, 0);
        EXPECT_TRUE(m->VisBilder2D.empty());
    }
    Visu->Einblenden(&w);
    for (TEl* m : k->VisMitglieder()) EXPECT_NE(m->FVisFilter & 0x4, 0);
    for (TElSegment* seg : k->Segments()) EXPECT_EQ(seg->VisBilder2D.size(), 1u);
}

// A chain has no picture of its own: asked for new pictures, its segments and zero node get them.
TEST_F(VisuTest, AChainsNewPicturesAreThoseOfItsSegmentsAndZeroNode) {
    korvex::RegisterMaterialClasses();
    auto* k = korvex::CreateElement<TElKette>();
    TTestGraf2D& w = Open2D(0);
    Redraw();
    // The first redraw has already made pictures, so the second is measured against this count.
    const int made = w.Made;
    ASSERT_GT(made, 0);
    k->VisOrderReRegister();
    Redraw();
    EXPECT_EQ(w.Made, made + 1 + static_cast<int>(k->VisMitglieder().size())) << "the chain and each member";
    for (TElSegment* seg : k->Segments()) EXPECT_EQ(seg->VisBilder2D.size(), 1u) << "one picture, made anew";
}

TEST_F(VisuTest, HidingAndShowingNeedASelectionAndAWindow) {
    TTestEl* el = NewEl();
    // Neither a selection nor a window exists here; the missing selection is the one reported.
    Visu->Ausblenden(nullptr);
    EXPECT_TRUE(Messages.Saw("#110716_0636\r\nKein Element oder zu viele Elemente markiert"));
    AnlageGlob().Selected.Add(el);
    Visu->Einblenden(nullptr);
    EXPECT_TRUE(Messages.Saw("#110716_0639\r\nEs ist kein Grafik-Fenster offen"));

    TTestGraf2D& w = Open2D(2);
    Redraw();
    ASSERT_EQ(el->VisBilder2D.size(), 1u);
    // With no window named, the open one is used.
    Visu->Ausblenden(nullptr);
    EXPECT_EQ(el->FVisFilter & 0x4, 0);
    EXPECT_TRUE(el->VisBilder2D.empty());
    EXPECT_EQ(w.GrafikBildList().size(), 0u);
    // Switched off by hand, so that the check below proves that showing sets this flag and not
    // just the filter bit.
    el->FVisDirects.XY = false;
    Visu->Einblenden(&w);
    EXPECT_NE(el->FVisFilter & 0x4, 0);
    EXPECT_TRUE(el->FVisDirects.XY) << "the plane's follow flag is set as well";
    EXPECT_EQ(el->VisBilder2D.size(), 1u);
    AnlageGlob().Selected.Clear();
}

TEST_F(VisuTest, FocusingOpensTheFirstClosedWindowOfTheFilterOrReportsNone) {
    korvex::test::RecordingMainForm main;
    TTestEl* el = NewEl();
    el->FVisFilter = 0x0020;  // only window 5
    // Window 0 is open but not in the element's filter, so it must not be chosen.
    Open2D(0);
    Visu->FocusiereErstesFensterAufDiesesElement(el, true);
    // Has to hold before the next line, which looks up the form and uses it unchecked.
    ASSERT_TRUE(Visu->IsOpenGrafForm(5));
    auto& five = *static_cast<TTestGraf2D*>(Visu->Graf(Visu->GrafNumToGrafIdx(5))->AsGraf2D());
    EXPECT_EQ(five.Blinks, 1);
    EXPECT_EQ(VisuGlobals().BlinkList, std::vector<TEl*>{el});

    el->FVisFilter = 0;
    el->SetEdiElName("Lichtschranke");
    Visu->FocusiereErstesFensterAufDiesesElement(el, true);
    EXPECT_TRUE(Messages.Saw("#140403_1425\r\nElement is not displayed on any window Testelement: Lichtschranke"));
}

TEST_F(VisuTest, CentringOnTheSelectionScrollsUnlessTheWindowIsFixed) {
    TTestGraf2D& w = Scrollable(0, 5000);
    // 1000 units make 1 mm: 1950000 plus half of the 100000 width is 2000000, or 2000 mm.
    TTestEl* el = NewEl({1950000, 950000, 0});  // middle at (2000, 1000) mm
    AnlageGlob().Selected.Add(el);

    w.FixUnFixScrollBars(true, true);
    w.InBildMitteAnzeigen(false);
    EXPECT_EQ(Messages.Texts.size(), 0u) << "the menu asks without messages";
    // The same refusal as before, but with true the reason is reported; the scroll position stays
    // at 0 either way.
    w.InBildMitteAnzeigen(true);
    EXPECT_TRUE(Messages.Saw("#110716_0600\r\nFocusieren nicht erlaubt, Fenster ist fixiert"));
    EXPECT_EQ(w.FHorzScrollPos, 0);

    w.FixUnFixScrollBars(false, false);
    w.InBildMitteAnzeigen(false);
    const TVect centre = w.BildMitte_mm();
    EXPECT_EQ(centre.kx, 2000);
    EXPECT_EQ(centre.ky, 1000);
    EXPECT_EQ(w.Blinks, 2) << "a selected element blinks, in a fixed window too";
    AnlageGlob().Selected.Clear();
}
