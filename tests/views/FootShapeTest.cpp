// The foot and trapezoid shapes: their stored value, its stream form under each class's
// name, copies and assignments, and that the value never makes two shapes differ.
#include "../plant/PlantFixture.h"
#include "core/MakroException.h"
#include "plant/SimShapeChoice.h"
#include "views/SimShape4Cont.h"
#include "views/SimShapeFuss.h"

namespace {

class FootShape : public plant_test::PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        // Registered before any shape is streamed, since loading has to find the class that
        // belongs to a stored name.
        korvex::RegisterViewClasses();
    }
    template <class T>
    static std::unique_ptr<TSimShape> RoundTrip(const T& shape) {
        TZStream out;
        out.WriteOpenMemory();
        // StoreSimShape takes a reference that is not const, hence the cast; callers can still
        // pass a temporary.
        korvex::StoreSimShape(out, const_cast<T&>(shape));
        out.Close();
        // bytes is a named local, so it lives until the load is done, whether or not the reading
        // stream copies it.
        auto bytes = out.TakeBytes();
        TZStream in;
        in.ReadOpenMemory(bytes);
        return korvex::LoadSimShape(in);
    }
};

// Runs the same checks for one shape class. Its ASSERT leaves only this helper, so the caller goes
// on to the next kind, and the trace names the one that failed.
template <class T>
void ExpectKeepsItsValue(const char* streamName, TSimShapeOrd ord) {
    SCOPED_TRACE(streamName);
    auto made = NewSimShape<T>();
    auto& shape = dynamic_cast<T&>(*made);
    EXPECT_EQ(shape.NeuerTestWert, 17);
    EXPECT_EQ(shape.ZStreamName(), streamName);
    EXPECT_EQ(shape.SimShapeOrd(), ord);
    shape.NeuerTestWert = 42;
    shape.FShapeOrient.ISubType1 = st1Xp;
    auto copy = shape.CopySimShape();
    // The address of the making function stands for the class, as it does in the chooser's items.
    ASSERT_TRUE(IsOfClass(*copy, &NewSimShape<T>));
    EXPECT_EQ(dynamic_cast<T&>(*copy).NeuerTestWert, 42);
    EXPECT_EQ(copy->FShapeOrient.ISubType1, st1Xp);
    // Only the orientation makes two of them differ.
    auto other = NewSimShape<T>();
    other->FShapeOrient.ISubType1 = st1Xp;
    // shape holds 42 and other still the default 17, yet they count as equal.
    EXPECT_FALSE(shape.SimShapeDiffers(*other));
    other->FShapeOrient.ISubType1 = st1Ym;
    EXPECT_TRUE(shape.SimShapeDiffers(*other));
    // Another kind cannot be assigned: its base part is copied, then the cast fails.
    auto cube = NewSimShape<TSimShape>();
    cube->FShapeOrient.ISubType1 = st1Zm;
    EXPECT_THROW(shape.AssignSimShape(*cube), EPlainError);
    // The exception does not undo the base part: shape went in with st1Xp and comes out with
    // st1Zm.
    EXPECT_EQ(shape.FShapeOrient.ISubType1, st1Zm);
}

TEST_F(FootShape, EachKindKeepsItsValueThroughCopiesButItNeverMakesThemDiffer) {
    ExpectKeepsItsValue<TSimShape3Fuss>("#150205_1725", ss3Fuss);
    ExpectKeepsItsValue<TSimShape4Fuss>("#150206_0736", ss4Fuss);
    ExpectKeepsItsValue<TSimShape4Trapez>("#150206_0751", ss4Trapez);
}

TEST_F(FootShape, TheValueIsStoredAfterTheShapesData) {
    auto made = NewSimShape<TSimShape4Fuss>();
    auto& shape = dynamic_cast<TSimShape4Fuss&>(*made);
    shape.NeuerTestWert = -5;
    std::unique_ptr<TSimShape> back = RoundTrip(shape);
    auto* foot = dynamic_cast<TSimShape4Fuss*>(back.get());
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->NeuerTestWert, -5);
    // A new one stores 17.
    std::unique_ptr<TSimShape> fresh = RoundTrip(*NewSimShape<TSimShape3Fuss>());
    // The pointer cast is checked first, because the reference cast below would throw if another
    // class came back.
    ASSERT_NE(dynamic_cast<TSimShape3Fuss*>(fresh.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TSimShape3Fuss&>(*fresh).NeuerTestWert, 17);
}

TEST_F(FootShape, TheChooserOffersSixKindsOfWhichTheFeetAreNotSelectable) {
    const auto& items = SimShapeChoices();
    ASSERT_EQ(items.size(), 6u);
    const char* texts[] = {"NormQuad", "3 Fußpunkte", "4 Fußpunkte", "Trapez", "Symmetrischer Container",
                           "Asymmetrischer Containter"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Text, texts[i]);
        // Entries 1 to 3, the feet and the trapezoid, are listed but cannot be chosen. Only the
        // two containers at 4 and 5 have a cut, so the first entry is selectable without one.
        EXPECT_EQ(items[i].Selectable, i == 0 || i >= 4) << i;
        EXPECT_EQ(items[i].HasCut(), i >= 4) << i;
    }
    EXPECT_TRUE(IsOfClass(*NewSimShape<TSimShape4ContSym>(), items[4].Class));
    EXPECT_FALSE(IsOfClass(*NewSimShape<TSimShape4ContAsym>(), items[4].Class));
}

}  // namespace

namespace {

// Choosing another shape for an element is an undo step that brings the old shape back.
TEST_F(FootShape, AnElementsNewShapeIsUndoneAndRedone) {
    auto* el = Make("A");
    // Without this, the steps left by making the element could be the ones undone below.
    UnDoList().Clear();
    const std::string before = el->SimShape().ZStreamName();
    // The temporary shape dies at the end of this statement and the element's shape is read
    // afterwards, so the element has to keep a copy of its own.
    el->SetSimShape(*NewSimShape<TSimShape4ContSym>());
    const std::string chosen = el->SimShape().ZStreamName();
    // If both names were equal, the checks after undo and redo would pass without any change.
    ASSERT_NE(chosen, before);
    ASSERT_TRUE(UnDoList().UnDoPossible());
    UnDoList().UnDo();
    EXPECT_EQ(el->SimShape().ZStreamName(), before);
    UnDoList().ReDo();
    EXPECT_EQ(el->SimShape().ZStreamName(), chosen);
}

}  // namespace
