// Where declared variables lie under the four data layout profiles.

#include "BlocksTestSupport.h"
#include "support/BlockState.h"

#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7DB.h"

#include <functional>

using namespace korvex::test;

namespace {

enum Profile { S7, RSL, CDS23, CDS35 };

TAlignOrder ProfileOrder(Profile p) {
    TAlignOrder a;
    switch (p) {
    case S7: a.SetFuerS7(); break;
    case RSL: a.SetFuerRSL(); break;
    case CDS23: a.SetFuerCdsV23(); break;
    case CDS35: a.SetFuerCdsV35(); break;
    }
    return a;
}

struct Decl {
    const char* Name;
    TDeklaTyp Section;
    const char* Type;
};

struct LayoutCase {
    const char* What;
    Profile Prof;
    std::vector<Decl> Lines;
    std::vector<std::string> Positions;  // of each line
    int32_t NonTempLength;
};

class DeclarationLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DeclarationLayout, PlacesEveryLineAndSizesTheArea) {
    const LayoutCase& c = GetParam();
    RecordedBoxes boxes;
    TS7List list(nullptr, "test");
    list.SetAlignOrder(ProfileOrder(c.Prof));
    std::vector<TS7DL*> lines;
    for (const Decl& d : c.Lines) lines.push_back(AddDecl(list, d.Name, d.Section, d.Type));
    int32_t unTemp = -1, isTemp = -1;
    list.UpdateDeklaAdrs(unTemp, isTemp);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i]->Code() == NullTyp, false) << c.What << ": " << c.Lines[i].Type << " did not parse";
        EXPECT_EQ(Pos(*lines[i]), c.Positions[i]) << c.What << ": line " << c.Lines[i].Name;
    }
    EXPECT_EQ(unTemp, c.NonTempLength) << c.What;
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, DeclarationLayout,
    ::testing::Values(
        LayoutCase{"S7 section change aligns to a word", S7,
                   {{"a", InDekla, "BOOL"}, {"b", InDekla, "BOOL"}, {"c", InDekla, "INT"}, {"d", OutDekla, "BYTE"}},
                   {"0.0", "0.1", "2.0", "4.0"}, 6},
        LayoutCase{"S7 section change after an odd byte goes to the next word", S7,
                   {{"i", InDekla, "INT"}, {"b", InDekla, "BYTE"}, {"o", OutDekla, "BYTE"}, {"p", OutDekla, "BYTE"}},
                   {"0.0", "2.0", "4.0", "5.0"}, 6},
        LayoutCase{"S7 section change after a bit goes to the next word", S7,
                   {{"a", InDekla, "BOOL"}, {"o", OutDekla, "BOOL"}, {"s", StatDekla, "BYTE"}},
                   {"0.0", "2.0", "4.0"}, 6},
        LayoutCase{"S7 double word on a word", S7, {{"x", StatDekla, "BYTE"}, {"y", StatDekla, "DWORD"}}, {"0.0", "2.0"}, 6},
        LayoutCase{"RSLogix double word on four", RSL, {{"x", StatDekla, "BYTE"}, {"y", StatDekla, "DWORD"}},
                   {"0.0", "4.0"}, 8},
        LayoutCase{"RSLogix word on two at most", RSL, {{"x", StatDekla, "BYTE"}, {"y", StatDekla, "INT"}}, {"0.0", "2.0"}, 4},
        LayoutCase{"CoDeSys 2.3 quad rule", CDS23, {{"x", StatDekla, "BYTE"}, {"y", StatDekla, "DINT"}}, {"0.0", "4.0"}, 8},
        LayoutCase{"CoDeSys 2.3 packs words", CDS23, {{"x", StatDekla, "BYTE"}, {"y", StatDekla, "INT"}}, {"0.0", "1.0"}, 3},
        LayoutCase{"CoDeSys 2.3 BOOL takes a byte", CDS23, {{"a", StatDekla, "BOOL"}, {"b", StatDekla, "BOOL"}},
                   {"0.0", "1.0"}, 2},
        LayoutCase{"CoDeSys 3.5 word alignment and quad rule", CDS35,
                   {{"x", StatDekla, "BYTE"}, {"y", StatDekla, "INT"}, {"z", StatDekla, "DINT"}}, {"0.0", "2.0", "4.0"}, 8},
        LayoutCase{"TEMP starts again at 0.0", S7, {{"x", StatDekla, "DWORD"}, {"t", TempDekla, "BYTE"}}, {"0.0", "0.0"}, 4},
        LayoutCase{"STRING[10] takes 12 bytes", S7, {{"s", StatDekla, "STRING[10]"}, {"b", StatDekla, "BYTE"}},
                   {"0.0", "12.0"}, 14}));

TEST(DeclarationLayout, StructOfOneByteIsAWordLongWithItsEndOnBitSeven) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "test");
    TS7DL* s = AddDecl(list, "s", StatDekla, "STRUCT");
    ASSERT_EQ(s->Code(), StructTyp);
    AddMember(*s, "m", "BYTE");
    TS7DL* after = AddDecl(list, "after", StatDekla, "BYTE");
    list.UpdateMainDekla();
    EXPECT_EQ(s->SizeOfS7Type(), 16);
    ASSERT_EQ(s->StruDekluB->Count(), 2u);
    EXPECT_EQ(Pos(*s->StruDekluB->GetLine(1)), "1.7");
    EXPECT_EQ(Pos(*after), "2.0");
}

TEST(DeclarationLayout, StrictTypeTextsRefuseSpellingsWithoutCanonicalText) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "test");
    EXPECT_EQ(AddDecl(list, "i", StatDekla, "int")->Code(), IntTyp);
    TS7DL* l = AddDecl(list, "l", StatDekla, "LINT");
    EXPECT_EQ(l->Code(), NullTyp);
    EXPECT_EQ(l->ParaTypStr(), "LINT");
}

TEST(DeclarationViews, ArrayShowsPatternInDeclarationAndElementsInData) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "test");
    TS7DL* a = AddDecl(list, "arr", StatDekla, "ARRAY[1..3] OF INT");
    ASSERT_EQ(a->Code(), Arr1Typ);
    TParaTyp intTyp;
    intTyp.ParaTypI = IntTyp;
    a->SetArrayPara(intTyp);
    EXPECT_EQ(list.ShowCount(), 2);
    list.SetView(dbDaten);
    ASSERT_EQ(list.ShowCount(), 3);
    EXPECT_EQ(list.GetShowItems(0)->FDeklaName, "[1]");
    EXPECT_EQ(list.GetShowItems(2)->FDeklaName, "[3]");
    EXPECT_EQ(a->SizeOfS7Type(), 48);
}

TEST(DeclarationViews, CollapsedStructShowsOneRowButAllMembersInData) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "test");
    TS7DL* s = AddDecl(list, "s", StatDekla, "STRUCT");
    AddMember(*s, "a", "INT");
    AddMember(*s, "b", "INT");
    EXPECT_EQ(list.ShowCount(), 4);
    s->ToggleExpand();
    EXPECT_EQ(list.ShowCount(), 1);
    list.SetView(dbDaten);
    EXPECT_EQ(list.ShowCount(), 2);
}

TEST(DeclarationLines, SettingTheSameTypeAgainRaisesNoChange) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "test");
    TS7DL* l = AddDecl(list, "x", StatDekla, "INT");
    l->FParaChange = false;
    l->SetParaTyp(l->FParaTyp);
    EXPECT_FALSE(l->FParaChange);
}

TEST(DeclarationLines, MissingUdtLeavesAnErroneousUntypedLine) {
    RecordedBoxes boxes;
    TS7DL l;
    TParaTyp t;
    SetUdtParaTyp(t, "Motor");
    l.SetParaTyp(t);
    EXPECT_EQ(l.Code(), NullTyp);
    EXPECT_TRUE(l.RecInfo.FError);
    EXPECT_EQ(l.FErrString, "Motor nicht vorhanden (SetParaTyp)");
}

}  // namespace

namespace {

TEST(DeclarationEditing, InsertAndDeleteThroughTheShowIndex) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "test");
    AddDecl(list, "a", StatDekla, "INT");
    TS7DL* s = AddDecl(list, "s", StatDekla, "STRUCT");
    AddMember(*s, "m", "INT");
    AddDecl(list, "b", StatDekla, "INT");
    // rows: a, s, m, END_STRUCT, b
    ASSERT_EQ(list.ShowCount(), 5);
    auto n = std::make_unique<TS7DL>();
    n->FDeklaName = "n";
    n->FDeklaTyp = StatDekla;
    n->FDefault.V[0] = 7;
    TS7DL* raw = n.get();
    list.ShowInsertS7DL(2, std::move(n));  // before m, into the struct
    EXPECT_EQ(raw->FOwnerDeklaB, s->StruDekluB.get());
    EXPECT_EQ(raw->FValue.V[0], 7);
    EXPECT_EQ(list.ShowCount(), 6);
    EXPECT_FALSE(list.ShowDeleteS7DL(4));  // END_STRUCT stays
    EXPECT_TRUE(list.ShowDeleteS7DL(5));   // b
    EXPECT_EQ(list.Count(), 2u);
    list.ShowDelete(2);  // n, from the struct's own list
    EXPECT_EQ(s->StruDekluB->Count(), 2u);
    EXPECT_THROW(list.ShowDelete(40), EMakroException);
}

}  // namespace

namespace {

TEST(DeclarationProfiles, ForcingAProfileReachesInstanceBlocks) {
    const BlockReset reset;
    RecordedBoxes boxes;
    auto fb = std::make_unique<TS7DeklaB>(nullptr, nullptr, FB_Opt, 9, nullptr, "FB9");
    fb->AddNewLine("v", StatDekla, "INT");
    TS7DeklaB* raw = fb.get();
    DeklaList().PutDekla(std::move(fb), mmOhneMeldung);
    TS7List list(nullptr, "db");
    TS7DL* inst = AddDecl(list, "i", StatDekla, "FB9");
    ASSERT_EQ(inst->Code(), ParaFBtyp);
    TAlignOrder rsl;
    rsl.SetFuerRSL();
    list.SetAlignOrderBrutal(rsl);
    EXPECT_TRUE(raw->FAlignOrder.IstFuerRSL());
    EXPECT_TRUE(list.FAlignOrder.IstFuerRSL());
    EXPECT_FALSE(list.AlignOrderIstS7());
}

}  // namespace

namespace {

// An FB declared twice in the static section of another (two multi-instances) and an INT
// behind them: each instance takes exactly the room of the FB's own instance DB, with its
// variables where that DB has them, so that the two instances and the INT never share a
// byte. The FBs hold BOOLs and INTs in every mix of their four sections: a section change
// aligns to a word, which a copy with one section for all would lose.
TEST(MultiInstanceLayout, EveryInstanceLiesAsTheFbsOwnInstanceDb) {
    const BlockReset reset;
    RecordedBoxes boxes;
    const TDeklaTyp sections[] = {InDekla, OutDekla, InOutDekla, StatDekla};
    const char* contents[] = {"", "B", "I", "BI", "IB"};
    constexpr int kMixes = 5 * 5 * 5 * 5;
    for (int mix = 0; mix < kMixes; ++mix) {
        const uint16_t nr = static_cast<uint16_t>(100 + mix);
        auto fb = std::make_unique<TS7DeklaB>(nullptr, nullptr, FB_Opt, nr, nullptr, "FB");
        std::string what;
        for (int s = 0, m = mix; s < 4; ++s, m /= 5) {
            const std::string c = contents[m % 5];
            what += std::string(s ? " " : "") + DeklaTypToStr(sections[s]) + ":" + (c.empty() ? "-" : c);
            for (std::size_t k = 0; k < c.size(); ++k)
                fb->AddNewLine("v" + std::to_string(s) + std::to_string(k), sections[s], c[k] == 'B' ? "BOOL" : "INT");
        }
        if (fb->Empty()) continue;
        fb->UpdateMainDekla();
        TS7DeklaB* fbDekla = fb.get();
        DeklaList().PutDekla(std::move(fb), mmOhneMeldung);
        const TS7DB idb(DB_Opt, NrSym(1), fbDekla);
        TS7DeklaB& own = *idb.DekloB();
        own.UpdateMainDekla();
        const int32_t len = own.HeapSize();

        TS7List owner(nullptr, "FB 99");
        TS7DL* a = AddDecl(owner, "a", StatDekla, "FB" + std::to_string(nr));
        TS7DL* b = AddDecl(owner, "b", StatDekla, "FB" + std::to_string(nr));
        TS7DL* counter = AddDecl(owner, "counter", StatDekla, "INT");
        owner.UpdateMainDekla();
        ASSERT_EQ(a->Code(), ParaFBtyp) << what;
        EXPECT_EQ(a->SizeOfS7Type(), 8 * len) << what;
        EXPECT_EQ(b->ByteNr, a->ByteNr + len) << what;
        EXPECT_EQ(counter->ByteNr, b->ByteNr + len) << what;
        for (TS7DL* inst : {a, b}) {
            ASSERT_EQ(inst->StruDekluB->Count(), own.Count()) << what;
            for (std::size_t i = 0; i < own.Count(); ++i) {
                const TS7DL& in = *inst->StruDekluB->GetLine(i);
                const TS7DL& db = *own.GetLine(i);
                EXPECT_EQ(in.FDeklaTyp, db.FDeklaTyp) << what << ", " << db.FDeklaName;
                EXPECT_EQ(Pos(in), Pos(db)) << what << ", " << db.FDeklaName;
            }
        }
        if (HasFailure()) return;
    }
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
}

}  // namespace
