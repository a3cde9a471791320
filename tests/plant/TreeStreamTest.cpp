// Storing and loading the plant tree through the object stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "PlantFixture.h"
#include "core/MakroExceptionBase.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElBit.h"
#include "plant/ElGetrieben.h"

using namespace plant_test;

namespace {

// Builds small plants, writes them as a stream of element records and checks what loading makes of
// them. The usual path is Make, fill the fields, StoreClearLoad, then Find by name, because
// loading builds new objects and pointers taken earlier no longer stand for them. Values needed
// for comparison, such as IDs, are therefore copied out first. Tests that need damaged data open a
// TZStream by hand, write the records, alter the bytes or links and load the result. Origin has to
// follow the plant, so after such a manual load it is set to what Ursprung() returns.
class TreeStreamTest : public PlantTest {};

TEST_F(TreeStreamTest, TreeWithFriendComesBackEqual) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    auto* c = Make("C", a);
    b->SetRunFriend(c);
    const int32_t idA = a->ID(), idB = b->ID(), idC = c->ID();

    StoreClearLoad();

    auto* a2 = Find("A");
    auto* b2 = Find("B");
    auto* c2 = Find("C");
    // ASSERT leaves the test here, so the member accesses below cannot go through a null pointer.
    ASSERT_TRUE(a2 && b2 && c2);
    EXPECT_EQ(a2->FVater, Origin);
    EXPECT_EQ(Origin->FSohn, a2);
    // The children form a chain linked both ways: the father's FSohn is the first child B, B's
    // SmaBro is C, and C's BigBro leads back to B. A null SmaBro marks the end, so a lost or
    // doubled child would show here.
    EXPECT_EQ(a2->FSohn, b2);
    EXPECT_EQ(b2->SmaBro, c2);
    EXPECT_EQ(c2->BigBro, b2);
    EXPECT_EQ(c2->SmaBro, nullptr);
    EXPECT_EQ(b2->FVater, a2);
    EXPECT_EQ(b2->FFriend, c2);
    EXPECT_EQ(b2->GetSimFriendName(), "C");
    EXPECT_EQ(c2->FFriend, nullptr);
    EXPECT_EQ(std::vector<int32_t>({a2->ID(), b2->ID(), c2->ID()}), std::vector<int32_t>({idA, idB, idC}));
    EXPECT_EQ(a2->EdiVaterElName(), Origin->GetElName());
    EXPECT_EQ(a2->EdiVaterElName(), "Ursprung");
    // The origin counts as well: Ursprung, A, B and C make 4.
    EXPECT_EQ(PlantLists().StatikListe.Count(), 4);

    // A product is not a TElStatik, so both name queries answer with a fixed text instead of
    // following a father or friend link. It is created after the count above.
    auto* product = korvex::CreateElement<TTestProduct>();
    EXPECT_EQ(product->EdiVaterElName(), "Ist kein Statik!");
    EXPECT_EQ(product->EdiFriendElName(), "Ist kein Statik!");
}

TEST_F(TreeStreamTest, MasterAndSlavesAreResolvedAfterLoad) {
    auto* a = Make("A");
    auto* b = Make("B");
    b->SetRunMaster(a);
    ASSERT_TRUE(a->FSlaves.Contains(b));

    StoreClearLoad();

    auto* a2 = Find("A");
    auto* b2 = Find("B");
    EXPECT_EQ(b2->FMaster, a2);
    EXPECT_TRUE(a2->FSlaves.Contains(b2));
    // The test gave A no master of its own; after loading it has the origin as master, not null.
    EXPECT_EQ(a2->FMaster, Origin);
    EXPECT_EQ(b2->GetSimFriendName(), "none");
}

// Every element class of the plant library keeps its fields through store and load.
class ClassRoundTrip : public PlantTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClassRoundTrip, FieldsComeBackEqual) {
    TEl* el = korvex::CreateElementByName(GetParam());
    // The cast is unchecked, so a class name in the value list below must belong to a descendant
    // of TElStatik.
    auto* st = static_cast<TElStatik*>(el);
    st->SetElName("Teil");
    st->FAbsPos = TVect{1000, -2000, 3000};
    st->FSize = TVect{400000, 50000, 60000};
    st->StartPoint = TVect{0, 1, 2};
    st->EndPoint = TVect{400000, 0, 0};
    st->SetEdiYAnkerTyp(ftPlus);
    st->FEdiFixed = true;
    st->FVisColor = 0x123456;
    st->FVisFilter = 0x00F0;
    st->FVisImageRec = TImageTypeRec{itZylinder, 2, 10, 0};
    // Just one of the view flags is cleared. XZ is checked to be still set after loading, which
    // would fail if the flags were stored or read as one.
    st->FVisDirects.YZ = false;
    st->FHotSpot = TVect{5, 6, 7};
    st->FSensClassRec.SetSens(tscMark, true);
    st->FScriptLines = {"L 1", "T MW 10"};
    st->FVarText = {"VAR", "END_VAR"};
    st->FEdiModulKom = {"Kommentar"};
    // Signals get different values, 0xA5A50000 for the first and 0xA5A50001 for the second, so
    // swapped or repeated signals are noticed. A class without signals skips the loop.
    for (int32_t i = 0; i < st->FIntfInfos.Count(); ++i)
        static_cast<TTestIntfInfo*>(st->GetIntfInfo(i))->Value = 0xA5A50000u + static_cast<uint32_t>(i);
    // Classes without a drive yield null here and skip the block. FRunAntrieb2 stays empty on
    // purpose of the check below: an absent drive has to come back as null, not as a default
    // drive.
    if (auto* g = dynamic_cast<TElGetrieben*>(st)) {
        g->FBlockVor = true;
        g->FRunAntrieb1 = korvex::CreateDriveByName("TTestDrive");
        static_cast<TTestDrive*>(g->FRunAntrieb1.get())->Speed = 1234;
    }
    const int32_t id = st->ID();
    const int32_t signals = st->FIntfInfos.Count();

    StoreClearLoad();

    auto* l = Find("Teil");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->ZStreamName(), GetParam());
    EXPECT_EQ(l->ID(), id);
    EXPECT_EQ(l->FAbsPos, (TVect{1000, -2000, 3000}));
    EXPECT_EQ(l->FSize, (TVect{400000, 50000, 60000}));
    EXPECT_EQ(l->StartPoint, (TVect{0, 1, 2}));
    EXPECT_EQ(l->EndPoint, (TVect{400000, 0, 0}));
    EXPECT_EQ(l->EdiAnkerPunkt().YFix, ftPlus);
    EXPECT_TRUE(l->FEdiFixed);
    EXPECT_EQ(l->FVisColor, 0x123456u);
    EXPECT_EQ(l->FVisFilter, 0x00F0);
    EXPECT_EQ(l->FVisImageRec, (TImageTypeRec{itZylinder, 2, 10, 0}));
    EXPECT_FALSE(l->FVisDirects.YZ);
    EXPECT_TRUE(l->FVisDirects.XZ);
    EXPECT_EQ(l->FHotSpot, (TVect{5, 6, 7}));
    EXPECT_TRUE(l->FSensClassRec.GetSens(tscMark));
    EXPECT_FALSE(l->FSensClassRec.GetSens(tscNormDyn));
    EXPECT_EQ(l->FScriptLines, (std::vector<std::string>{"L 1", "T MW 10"}));
    EXPECT_EQ(l->FVarText, (std::vector<std::string>{"VAR", "END_VAR"}));
    EXPECT_EQ(l->FEdiModulKom, (std::vector<std::string>{"Kommentar"}));
    // A differing count must stop the test, because the loop below indexes up to the count taken
    // before storing.
    ASSERT_EQ(l->FIntfInfos.Count(), signals);
    for (int32_t i = 0; i < signals; ++i)
        EXPECT_EQ(static_cast<TTestIntfInfo*>(l->GetIntfInfo(i))->Value, 0xA5A50000u + static_cast<uint32_t>(i));
    if (auto* g = dynamic_cast<TElGetrieben*>(l)) {
        EXPECT_TRUE(g->FBlockVor);
        EXPECT_FALSE(g->FBlock);
        ASSERT_NE(g->FRunAntrieb1, nullptr);
        EXPECT_EQ(static_cast<TTestDrive*>(g->FRunAntrieb1.get())->Speed, 1234);
        EXPECT_EQ(g->FRunAntrieb2, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(PlantClasses, ClassRoundTrip,
                         ::testing::Values("TElStatik", "TElAmorphAdr", "TElGetrieben", "TElBit"));

TEST_F(TreeStreamTest, NameIsCutToFiftyCharacters) {
    auto* a = Make("A");
    // 49 letters and three umlauts make 52 characters; the cut at 50 keeps the Ä and drops Ö and
    // Ü. In UTF-8 the Ä takes two bytes, so a cut at 50 bytes would split it.
    a->SetElName(std::string(49, 'x') + "ÄÖÜ");  // umlauts count as one stored character each
    EXPECT_EQ(a->GetElName(), std::string(49, 'x') + "Ä");
    StoreClearLoad();
    EXPECT_NE(Find(std::string(49, 'x') + "Ä"), nullptr);
}

TEST_F(TreeStreamTest, TruncatedStreamIsRefusedAndKeepsWhatWasRead) {
    Make("A");
    Make("B");
    TZStream out;
    out.WriteOpenMemory("plant");
    Ursprung()->SpeichereEl(out, true);
    out.Close();
    auto bytes = out.TakeBytes();
    // B was made last and its record ends the stream, so seven missing bytes damage B and leave
    // the records before it whole.
    bytes.resize(bytes.size() - 7);
    korvex::ClearPlant();
    TZStream in;
    in.ReadOpenMemory(std::move(bytes), "plant");
    EXPECT_THROW(korvex::ReadElementRecords(in), EMakroException);
    // The origin and A were complete: they are in the plant and linked.
    ASSERT_NE(Ursprung(), nullptr);
    auto* a = Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FVater, Ursprung());
    EXPECT_EQ(Find("B"), nullptr);
    // The fixture's pointer still names the origin from before ClearPlant; the loaded one takes
    // its place.
    Origin = Ursprung();
}

TEST_F(TreeStreamTest, FatherLinksInACircleEndUnderTheOrigin) {
    auto* a = Make("A");
    auto* b = Make("B");
    TZStream out;
    out.WriteOpenMemory("plant");
    // Records are put one by one instead of through SpeichereEl, which gives the test control over
    // the links that A and B hold when they are written. The origin goes first.
    out.Put(*Origin);
    // A broken file: A's father is B and B's father is A.
    a->FVater = b;
    b->FVater = a;
    out.Put(*a);
    out.Put(*b);
    // The circle now exists in the written bytes alone. The live elements get their real father
    // back before the plant is cleared.
    a->FVater = Origin;
    b->FVater = Origin;
    ClearAndLoad(out);
    auto* a2 = Find("A");
    auto* b2 = Find("B");
    ASSERT_TRUE(a2 && b2);
    // The circle is cut at one link: A keeps B as its father and B is hung under the origin,
    // giving Origin, B, A. IsSohnVon below therefore has to accept an indirect descendant.
    EXPECT_EQ(a2->FVater, b2);
    EXPECT_EQ(b2->FVater, Origin);
    EXPECT_TRUE(a2->IsSohnVon(Origin));
}

TEST_F(TreeStreamTest, GeometryBeyondThePlantsRangeIsRefusedAsDamaged) {
    // The text in what names the case and is also searched for in the refusal, so it must match
    // the message's word for the damaged field.
    struct Case {
        const char* what;
        void (*damage)(TEl&);
    } cases[] = {
        {"Position", [](TEl& e) { e.FAbsPos.kx = INT32_MAX; }},
        {"Größe", [](TEl& e) { e.FSize.kz = -MaxPlantCoord - 1; }},
        {"Startpunkt", [](TEl& e) { e.StartPoint.ky = INT32_MIN; }},
        {"Endpunkt", [](TEl& e) { e.EndPoint.kx = MaxPlantCoord + 1; }},
    };
    // The cases use the extremes of int32_t and the values one step outside the limit, such as
    // -MaxPlantCoord - 1. Storing accepts them; the refusal comes when the record is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new origin is needed after the clear, since Make hangs its element below one.
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        c.damage(*Make("Weit"));
        TZStream out;
        out.WriteOpenMemory("plant");
        Ursprung()->SpeichereEl(out, true);
        out.Close();
        korvex::ClearPlant();
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes(), "plant");
        try {
            korvex::ReadElementRecords(in);
            ADD_FAILURE() << "loaded";
        } catch (const EMakroException& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(std::string(c.what) + " ("), std::string::npos) << text;
            EXPECT_NE(text.find("von 'Weit' liegt außerhalb von ±1000000000 µm"), std::string::npos) << text;
        }
        EXPECT_EQ(Find("Weit"), nullptr);
        Origin = Ursprung();
    }
}

// The label offsets the user dragged come back window by window; an element whose labels
// were never moved stores none, and a damaged entry is refused naming the element.
TEST_F(TreeStreamTest, LabelOffsetsComeBackPerWindowAndDamagedOnesAreRefused) {
    auto* a = Make("Etikett");
    a->FVisIsLabel = true;
    // Windows 0 and 16 are the two ends of the table; 17 is the first number beyond it, as the
    // damaged case further down shows.
    a->VisLblPosArr_my[0] = {120000, -40000, 0};
    a->VisLblPosArr_my[16] = {0, 7000, 9000};
    // Assigning a zero offset counts as not moved, so it must not produce an entry.
    Make("Ohne")->VisLblPosArr_my[5] = {};
    StoreClearLoad();
    const TElStatik* l = Find("Etikett");
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->FVisIsLabel);
    for (std::size_t i = 0; i < l->VisLblPosArr_my.size(); ++i) {
        const TVect want = i == 0 ? TVect{120000, -40000, 0} : i == 16 ? TVect{0, 7000, 9000} : TVect{};
        EXPECT_EQ(l->VisLblPosArr_my[i], want) << "window " << i;
    }
    for (const TVect& v : Find("Ohne")->VisLblPosArr_my) EXPECT_EQ(v, TVect{});

    struct Case {
        const char* what;
        uint8_t window;     // the stored window number of the entry
        int32_t x;          // its horizontal offset
        const char* error;  // what the refusal names
    } cases[] = {
        {"window beyond the table", 17, 4242, "Beschriftung von 'Kaputt' für Fenster 17"},
        {"offset beyond the plant", 3, MaxPlantCoord + 1, "Beschriftung ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvex::ClearPlant();
        Origin = NewElUrsprung();
        Make("Kaputt")->VisLblPosArr_my[3] = {4242, 0, 0};
        TZStream out;
        out.WriteOpenMemory("plant");
        Ursprung()->SpeichereEl(out, true);
        out.Close();
        auto bytes = out.TakeBytes();
        // The one entry: count 1, window 3, then the offset's x.
        const std::vector<uint8_t> entry{1, 3, 0x92, 0x10, 0, 0};
        // 4242 is 0x1092, stored low byte first as 92 10 00 00. Searching for the whole entry
        // finds its place without knowing the record layout before it.
        auto at = std::search(bytes.begin(), bytes.end(), entry.begin(), entry.end());
        ASSERT_NE(at, bytes.end());
        at[1] = c.window;
        // Byte 1 of the entry is the window and bytes 2 to 5 are x. The first case changes the
        // window and writes the same 4242 back; the second keeps window 3 and changes x.
        std::memcpy(&at[2], &c.x, sizeof c.x);
        korvex::ClearPlant();
        TZStream in;
        in.ReadOpenMemory(std::move(bytes), "plant");
        try {
            korvex::ReadElementRecords(in);
            ADD_FAILURE() << "loaded";
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(Find("Kaputt"), nullptr);
        Origin = Ursprung();
    }
}

TEST_F(TreeStreamTest, CentreOfABoxAtTheEndOfTheRangeDoesNotWrapAround) {
    auto* a = Make("A");
    // The centre is position plus half the size. In x, INT32_MAX - 10 + 500 lies 490 above the
    // range and stays at INT32_MAX; in y, INT32_MIN - 500 stays at INT32_MIN; z is simply 0 +
    // 1000.
    a->FAbsPos = {INT32_MAX - 10, INT32_MIN, 0};
    a->FSize = {1000, -1000, 2000};
    const TVect m = a->Mitte();
    EXPECT_EQ(m.kx, INT32_MAX);
    EXPECT_EQ(m.ky, INT32_MIN);
    EXPECT_EQ(m.kz, 1000);
}

TEST_F(TreeStreamTest, SecondOriginInAStreamIsRefused) {
    TZStream out;
    out.WriteOpenMemory("plant");
    Ursprung()->SpeichereEl(out, true);
    out.Close();
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes(), "plant");
    // The plant is not cleared before this load, so the stream's origin record meets an origin
    // that is already there. The existing one must remain in place.
    EXPECT_THROW(korvex::ReadElementRecords(in), EMakroException);
    EXPECT_EQ(Ursprung(), Origin);
}

}  // namespace
