// The plain solid shape: its stored form inside an element, the old form, copies and its
// OpenGL drawing.
#include <gtest/gtest.h>

#include "PlantFixture.h"
#include "core/MakroException.h"
#include "plant/ElStatik.h"
#include "plant/SimShape.h"

using namespace plant_test;

namespace {

// Checks how a plain solid shape is stored, read back, copied, compared and drawn. Stored and
// Loaded carry a shape to bytes and back through an in-memory stream, so tests can compare
// offsets, hand in damaged bytes or see how much the loader consumed. The later tests go through a
// whole element, where the shape travels inside the plant stream and the element's box bounds the
// hit test.
class SimShapeTest : public PlantTest {};

// The bytes of a shape as an owner stores it.
std::vector<uint8_t> Stored(TSimShape& shape) {
    TZStream out;
    out.WriteOpenMemory();
    korvex::StoreSimShape(out, shape);
    out.Close();
    return out.TakeBytes();
}

// Takes the bytes by value, so a caller's array can be loaded again or altered afterwards. A
// loader error passes through to the caller.
std::unique_ptr<TSimShape> Loaded(std::vector<uint8_t> bytes, std::size_t* leftOver = nullptr) {
    TZStream in;
    in.ReadOpenMemory(std::move(bytes));
    auto shape = korvex::LoadSimShape(in);
    // Counted while the stream is still open; a test can thus prove that the loader stopped at the
    // right byte.
    if (leftOver) *leftOver = in.Size() - in.FilePos();
    in.Close();
    return shape;
}

TEST_F(SimShapeTest, StoredCuboidTakesNinetyBytesAndComesBackEqual) {
    auto shape = NewSimShape<TSimShape>();
    shape->FShapeResD3 = 0xDEADBEEF;
    shape->FShapeResV1 = {1, -2, 3};
    shape->FShapeResC0 = "Reserve";
    const auto bytes = Stored(*shape);
    // 4 bytes of version, 13 of record name, 4 of size and 69 of base part make 90. The
    // seven-letter reserve text does not shorten the record, as its field has a fixed width.
    ASSERT_EQ(bytes.size(), 90u);
    EXPECT_EQ(bytes[0], 2);  // shape version
    EXPECT_EQ(bytes[17], 69);  // the base part's size, after the 13-byte record name
    EXPECT_EQ(bytes[21], itSimShape);
    auto back = Loaded(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->SimShapeOrd(), ssNormQuader);
    EXPECT_EQ(back->FShapeOrient, TImageTypeRec::OfType(itSimShape));
    EXPECT_EQ(back->FShapeResD3, 0xDEADBEEFu);
    EXPECT_EQ(back->FShapeResV1, (TVect{1, -2, 3}));
    EXPECT_EQ(back->FShapeResC0, "Reserve");
    EXPECT_EQ(back->FSizeToLoad, 69);
}

TEST_F(SimShapeTest, NewShapeReserveTextIsTwelveNulCharacters) {
    auto shape = NewSimShape<TSimShape>();
    EXPECT_EQ(shape->FShapeResC0, std::string(12, '\0'));
    const auto bytes = Stored(*shape);
    // The text field closes the record: the length at byte 77 and 12 characters at 78 to 89 end at
    // 90.
    EXPECT_EQ(bytes[77], 12);  // the reserve text's length byte
}

// Reading the owner's next integer correctly proves the skip: one byte too many or too few would
// shift it.
TEST_F(SimShapeTest, FirstShapeVersionSkipsExactlyItsByteCountAndGivesAZeroCuboid) {
    TZStream out;
    out.WriteOpenMemory();
    out.WriteInteger(1);
    out.WriteInteger(20);
    for (int i = 0; i < 20; ++i) out.WriteByte(0xAB);
    out.WriteInteger(0x12345678);  // the owner's next field
    out.Close();
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes());
    auto shape = korvex::LoadSimShape(in);
    EXPECT_EQ(in.ReadInteger(), 0x12345678);
    EXPECT_EQ(shape->FShapeOrient.IType, itNull);
    EXPECT_EQ(shape->FShapeResD1, 0u);
    EXPECT_TRUE(shape->FShapeResC0.empty());
}

TEST_F(SimShapeTest, BrokenShapeRecordsAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto good = Stored(*NewSimShape<TSimShape>());
    auto unknown = good;
    // Index 5 lies inside the name, which fills bytes 4 to 16 behind the version.
    unknown[5] = 'X';  // another record name
    auto cut = good;
    // The base part starts at byte 21 and needs 69 bytes; only 39 remain.
    cut.resize(60);
    const Case cases[] = {
        {"old shape with a negative count", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"old shape counting past the end", {1, 0, 0, 0, 50, 0, 0, 0, 1, 2, 3}},
        {"unregistered record name", unknown},
        {"shape data cut short", cut},
    };
    for (const Case& c : cases) EXPECT_THROW(Loaded(c.bytes), EMakroException) << c.what;
}

// With file version 82 the loader must consume nothing, so all four bytes stay for the owner. The
// result is a default shape of type itSimShape, unlike the itNull of a skipped version 1 record.
TEST_F(SimShapeTest, FilesBeforeVersionSCarryNoShape) {
    const int32_t old = StreamFileVersion;
    StreamFileVersion = 82;
    std::size_t left = 0;
    auto shape = Loaded({1, 2, 3, 4}, &left);
    StreamFileVersion = old;
    EXPECT_EQ(left, 4u);
    EXPECT_EQ(shape->SimShapeOrd(), ssNormQuader);
    EXPECT_EQ(shape->FShapeOrient.IType, itSimShape);
}

TEST_F(SimShapeTest, CopyAndConvertTakeTheDataButNotTheEnvelope) {
    auto shape = NewSimShape<TSimShape>();
    shape->SetEnvelope({1000, 2000, 3000});
    shape->FShapeOrient.ISubType1 = 5;
    shape->FShapeResC0 = "ABCDEFGHIJKLMNOP";
    auto copy = shape->CopySimShape();
    EXPECT_EQ(copy->Envelope(), TVect{});
    EXPECT_EQ(copy->FShapeOrient.ISubType1, 5);
    // Sixteen characters are cut to the twelve that the stored field holds.
    EXPECT_EQ(copy->FShapeResC0, "ABCDEFGHIJKL");
    // The envelopes differ here, zero against 1000, 2000, 3000, so the comparison ignores them
    // too.
    EXPECT_FALSE(copy->SimShapeDiffers(*shape));
    copy->FShapeResD7 = 9;
    EXPECT_FALSE(copy->SimShapeDiffers(*shape));  // reserves do not count
    copy->FShapeOrient.ISubType2 = 1;
    EXPECT_TRUE(copy->SimShapeDiffers(*shape));
    // ConvertTo takes ownership of the source, so this comes after the last use of shape.
    auto converted = TSimShape::ConvertTo(std::move(shape), NewSimShape<TSimShape>);
    EXPECT_EQ(converted->FShapeOrient.ISubType1, 5);
    EXPECT_EQ(converted->Envelope(), TVect{});
}

// No envelope is set: the cuboid leaves bounds to its owner, and asking it for a corner raises an
// error.
TEST_F(SimShapeTest, CuboidAcceptsEveryPointAndHasNoCornersOfItsOwn) {
    auto shape = NewSimShape<TSimShape>();
    EXPECT_TRUE(shape->Inside({1 << 30, -(1 << 30), 0}));
    EXPECT_TRUE(shape->InsideLtZ({0, 0, 0}, 1 << 30));
    TVect corner{};
    EXPECT_THROW(shape->CornerPos(0, corner), EAbstractError);
}

TEST_F(SimShapeTest, CuboidDrawsTwoQuadStripsOfEightVertices) {
    auto shape = NewSimShape<TSimShape>();
    shape->SetEnvelope({2000000, 1000000, 500000});  // metres 2 x 1 x 0.5
    korvex::RecordingGlCalls gl;
    shape->DrawGlGraf3D(gl);
    EXPECT_EQ(gl.Misuse(), 0);
    ASSERT_EQ(gl.Primitives().size(), 2u);
    // Half the envelope in metres, since the box is drawn around its centre.
    const float x = 1.0f, y = 0.5f, z = 0.25f;
    // Eight vertices of a strip give three quads: here the faces at -y, +z and +y. The second
    // strip adds -x, -z and +x, which completes the six.
    const std::vector<TGlRec> first{{-x, -y, -z}, {x, -y, -z}, {-x, -y, z}, {x, -y, z},
                                    {-x, y, z},   {x, y, z},   {-x, y, -z}, {x, y, -z}};
    const std::vector<TGlRec> second{{-x, -y, z}, {-x, y, z},  {-x, -y, -z}, {-x, y, -z},
                                     {x, -y, -z}, {x, y, -z},  {x, -y, z},   {x, y, z}};
    EXPECT_EQ(gl.Primitives()[0].Mode, korvex::GlMode::QuadStrip);
    EXPECT_EQ(gl.Primitives()[0].Vertices, first);
    EXPECT_EQ(gl.Primitives()[1].Mode, korvex::GlMode::QuadStrip);
    EXPECT_EQ(gl.Primitives()[1].Vertices, second);
}

TEST_F(SimShapeTest, ElementKeepsItsShapeThroughThePlantStream) {
    auto* el = Make("Kiste");
    el->SimShape().FShapeOrient.ISubType1 = 7;
    el->SimShape().FShapeResD2 = 42;
    StoreClearLoad();
    // Looked up by name again, because the load builds new elements and el belongs to the cleared
    // plant.
    TElStatik* back = Find("Kiste");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->SimShape().FShapeOrient.ISubType1, 7);
    EXPECT_EQ(back->SimShape().FShapeResD2, 42u);
}

TEST_F(SimShapeTest, PlainElementAcceptsEveryPointOfItsBox) {
    auto* el = Make("Kiste");
    el->FAbsPos = {0, 0, 0};
    el->FSize = {1000, 1000, 1000};
    EXPECT_TRUE(el->Inside({0, 0, 0}));
    // Both ends of the box count: it runs from FAbsPos to FAbsPos plus FSize, so 1000 is inside
    // and 1001 is not. The shape accepts every point, so the refusal comes from the element's own
    // box.
    EXPECT_TRUE(el->Inside({1000, 1000, 1000}));
    EXPECT_FALSE(el->Inside({1001, 0, 0}));
}

}  // namespace
