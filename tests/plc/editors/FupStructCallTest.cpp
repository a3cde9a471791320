// Calls of blocks with STRUCT parameters in FBD and LAD: which structures a STRUCT pin takes,
// and the call written from the diagram and read back.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "core/ErrorNumbers.h"
#include "plc/blocks/S7DB.h"
#include "plc/editors/FupMoveU.h"

namespace {
using namespace fuptest;

using TMembers = std::vector<std::pair<std::string, std::string>>;

void AddStruct(TS7List& list, const std::string& name, TDeklaTyp d, const TMembers& members) {
    TS7DL* s = list.AddNewLine(name, d, "STRUCT");
    for (const auto& [m, type] : members) s->StruDekluB->AddNewLine(m, d, type);
}

// FC 7 takes r: STRUCT (a, b: INT) and gives s: INT. OB 1 has structures of its own and DB 5
// two more, of the same and of other layouts.
class StructCall : public FupViewTest {
protected:
    void SetUp() override {
        FupViewTest::SetUp();
        auto* fc = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FC_Opt, 7));
        AddStruct(*fc->FDeklaB, "r", FInDekla, {{"a", "INT"}, {"b", "INT"}});
        fc->FDeklaB->AddNewLine("s", FOutDekla, "INT");
        fc->FDeklaB->UpdateMainDekla();
        TS7List& own = *FBlock->FDeklaB;
        AddStruct(own, "buf", TempDekla, {{"a", "INT"}, {"b", "INT"}});
        AddStruct(own, "named", TempDekla, {{"x", "INT"}, {"y", "INT"}});
        AddStruct(own, "wide", TempDekla, {{"a", "DINT"}});
        AddStruct(own, "mixed", TempDekla, {{"a", "INT"}, {"b", "BOOL"}});
        TS7DL* big = own.AddNewLine("big", TempDekla, "STRUCT");
        big->StruDekluB->AddNewLine("c", TempDekla, "INT");
        TS7DL* inner = big->StruDekluB->AddNewLine("inner", TempDekla, "STRUCT");
        inner->StruDekluB->AddNewLine("a", TempDekla, "INT");
        inner->StruDekluB->AddNewLine("b", TempDekla, "INT");
        TS7DL* first = own.AddNewLine("first", TempDekla, "STRUCT");
        TS7DL* head = first->StruDekluB->AddNewLine("head", TempDekla, "STRUCT");
        head->StruDekluB->AddNewLine("a", TempDekla, "INT");
        head->StruDekluB->AddNewLine("b", TempDekla, "INT");
        first->StruDekluB->AddNewLine("c", TempDekla, "INT");
        own.AddNewLine("zahl", TempDekla, "INT");
        FBlock->FDeklaB->UpdateMainDekla();
        TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(5), nullptr));
        AddStruct(*db->DekloB(), "rec", StatDekla, {{"a", "INT"}, {"b", "INT"}});
        AddStruct(*db->DekloB(), "bad", StatDekla, {{"a", "INT"}});
        db->DekloB()->UpdateMainDekla();
        int32_t err = 0;
        db->MakeMem(err);
        db->UpdateMem(true);
    }
    void TearDown() override {
        DbList().Loesche_Mit_File(DB_Opt, 5);
        FupViewTest::TearDown();
    }
    TFBCall* Call() { return Find<TFBCall>(TCompTyp::FBCall); }
};

struct StructOperand {
    const char* name;
    const char* text;
    int32_t err;  // 0: taken
};

std::ostream& operator<<(std::ostream& os, const StructOperand& c) { return os << c.name; }

class StructPin : public StructCall, public ::testing::WithParamInterface<StructOperand> {};

TEST_P(StructPin, TakesAStructureOfTheSameLayoutOnly) {
    const StructOperand& c = GetParam();
    for (const TDar dar : {ndFUP, ndKOP}) {
        SCOPED_TRACE(dar == ndFUP ? "FBD" : "LAD");
        Show({"CALL FC 7", ":= #buf", ":= MW 2", "NOP 0"}, dar);
        TFBCall* call = Call();
        ASSERT_NE(call, nullptr);
        // The user clicks the operand of pin r and types the new one.
        TComp* leaf = call->InList[0]->entry;
        control->HitTest(leaf->CursorPlace());
        ASSERT_EQ(Fup().FupCursor, leaf) << Screen();
        boxes.Texts.clear();
        view.Answers = {c.text};
        control->EditAtCursor(' ');
        if (c.err == 0) {
            EXPECT_TRUE(boxes.Texts.empty()) << Joined(boxes.Texts);
            EXPECT_EQ(Spaced(WrittenBack()), Spaced({"CALL FC 7", std::string(":= ") + c.text, ":= MW 2", "NOP 0"}));
        } else {
            EXPECT_TRUE(boxes.Saw(ErrorNumberText(c.err))) << Joined(boxes.Texts);
            EXPECT_FALSE(static_cast<TBlatt*>(call->InList[0]->entry)->TypOk);
            // The refused text stays as typed, in the colour of a refused operand (text, not
            // line art, so that no letter turns into a line).
            control->Redraw();
            const TComp* leaf2 = call->InList[0]->entry;
            std::string typed = c.text;
            std::erase(typed, ' ');  // as the leaf keeps a refused text
            EXPECT_EQ(ScreenRowText(control->Screeen, leaf2->where.Y, leaf2->where.X, leaf2->where.X + 9), typed);
            EXPECT_EQ((control->Screeen.At(leaf2->where.Y, leaf2->where.X) >> 8) & ~Highlight, clFault);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Operands, StructPin,
    ::testing::Values(StructOperand{"SameLayout", "#buf", 0},
                      StructOperand{"SameTypesOtherNames", "#named", 0},
                      StructOperand{"InnerStructureOfTheSameLayout", "#big.inner", 0},
                      StructOperand{"FirstInnerStructure", "#first.head", 0},
                      StructOperand{"StructureOfADataBlock", "DB5.rec", 0},
                      StructOperand{"FlagWordOfTheStructureCompatibleKinds", "MW 10", 0},
                      StructOperand{"OtherMemberType", "#wide", 603},
                      StructOperand{"OtherSecondMember", "#mixed", 603},
                      StructOperand{"StructureWithMoreMembers", "#big", 603},
                      StructOperand{"ShorterStructureOfADataBlock", "DB5.bad", 603},
                      StructOperand{"NoStructureAtAll", "T 1", 912}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(StructCall, ParameterLinesWrittenFromTheDiagramAreCheckedLikeTypedOnes) {
    // A flag word passes the pin (structure-compatible) but is no structure for the compiler:
    // the written line carries the STL view's number for it; a structure carries none.
    for (const auto& [actual, err] : {std::pair<const char*, int32_t>{"MW 10", 912}, {"#buf", 0}}) {
        SCOPED_TRACE(actual);
        Show({"CALL FC 7", std::string(":= ") + actual, ":= MW 2", "NOP 0"}, ndFUP);
        control->GetFupData();
        ASSERT_GE(Netz().Count(), 2);
        EXPECT_EQ(Netz().an(1)->ErrNo, err);
        EXPECT_EQ(Netz().an(2)->ErrNo, 0);
        // A network with a faulty line shows as STL, where the line names its fault.
        int32_t code = 0;
        EXPECT_EQ(Convert(ndFUP, code), err == 0) << code;
    }
}

}  // namespace
