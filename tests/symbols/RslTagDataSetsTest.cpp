// The base tags and structures of the RSLinx coupling: matching with the tag/alias list, the
// group UDTs with their operands and copy rungs, the collection UDT, and the rows' cells.

#include <gtest/gtest.h>

#include "SymbolsTestSupport.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "symbols/RslTagDataSets.h"
#include "core/TextUtils.h"

namespace {

using namespace korvex::symbols;

class RslTagDataSets : public symtest::SymbolTest {
protected:
    void SetUp() override {
        symtest::SymbolTest::SetUp();
        korvex::blocks::RegisterSpsProg();  // UDT types of lines resolve through the program
    }
    void TearDown() override {
        SetTagAliasList(nullptr);
        symtest::SymbolTest::TearDown();
    }
    TTagAliasListNew& ListOf(const std::string& tagSection) {
        SetTagAliasList(nullptr);
        Folder.Write("t.L5K", "MODULE m\r\nEND_MODULE\r\nTAG\r\n" + tagSection + "END_TAG\r\n");
        ReadRslTagAliasList(Folder / "t.L5K");
        return *TagAliasList();
    }
    static TMetaBaseTag Row(const std::string& name, TInOut dir, const std::string& type = {}) {
        TMetaBaseTag r;
        r.FBaseTagName = name;
        r.FDirection = dir;
        r.FDataTypeStr = type;
        return r;
    }
    static std::vector<std::string> Names(const TMetaBaseTagDatenSet& set) {
        std::vector<std::string> v;
        for (const TMetaBaseTag& r : set.Rows) v.push_back(r.FBaseTagName);
        return v;
    }
    // A data block of the controller's layout, named by the symbol table.
    TS7DB* Block(uint16_t nr, const std::string& symbol, const std::vector<std::pair<std::string, std::string>>& lines) {
        Add(symbol, "DB" + std::to_string(nr));
        auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr);
        db->SetBauAlignOrderBrutal(Rsl());
        for (const auto& [n, t] : lines) db->DekloB()->AddNewLine(n, StatDekla, t);
        db->DekloB()->UpdateMainDekla();
        return DbList().SetBlock(std::move(db));
    }
    static TAlignOrder Rsl() {
        TAlignOrder o;
        o.SetFuerRSL();
        return o;
    }
    static void RslUdt(const std::string& name, const std::vector<std::pair<std::string, std::string>>& lines) {
        TUdt* u = UdtList().CreateUserDefinedTypeBySym(name);
        u->SetBauAlignOrderBrutal(Rsl());
        for (const auto& [n, t] : lines) u->DekloB()->AddNewLine(n, StatDekla, t);
        u->DekloB()->UpdateMainDekla();
    }
    static std::vector<std::string> LineNames(const TS7List& l) {
        std::vector<std::string> v;
        for (const auto& line : l) v.push_back(line->DeklaName());
        return v;
    }
};

TEST_F(RslTagDataSets, MatchingMakesOneRowPerBaseNameOfAnAllowedType) {
    const char* const tags =
        " Speed : INT;\r\n SPEED : INT;\r\n Level : REAL;\r\n"
        " B OF Local:1:I.Data.0;\r\n C OF Local:1:I.Data.1;\r\n U OF Nowhere;\r\n A OF Speed.3;\r\n";
    struct Case {
        std::vector<std::string> Types;
        std::vector<std::string> Rows;
    };
    const Case cases[] = {
        // The created module base tag is a DINT: a row only when DINT is allowed. An alias of
        // an unknown tag has no type and always gets one; aliases of known tags never.
        // Names sort in byte order: the loaded row's lower-case spelling comes last.
        {{"INT"}, {"Nowhere", "speed"}},
        {{"int", "DINT"}, {"Local_1_I_Data", "Nowhere", "speed"}},
        {{"REAL"}, {"Level", "Nowhere", "speed"}},
    };
    for (const Case& c : cases) {
        ListOf(tags);
        TMetaBaseTagDatenSet set;
        set.FBaseTagTypeArr = c.Types;
        set.Rows.push_back(Row("speed", ioInPut));  // loaded: keeps its direction and spelling
        set.Rows.back().FVirgin = true;
        set.Rows.push_back(Row("Gone", ioOutPut));  // no tag of that name: it goes
        set.MatchTagsWithAliasList();
        EXPECT_EQ(Names(set), c.Rows) << c.Types[0];
        EXPECT_TRUE(set.FBreitsAbgeglichenMitRslExportList);
        for (const TMetaBaseTag& r : set.Rows) {
            ASSERT_NE(r.BaseRslTagOf(), nullptr) << r.FBaseTagName;
            EXPECT_FALSE(r.FVirgin);
        }
        const TMetaBaseTag& speed = set.Rows.back();
        EXPECT_EQ(speed.FDirection, ioInPut);
        EXPECT_EQ(speed.BaseRslTagOf()->FTagName, "Speed") << "the first of two names that differ in case";
        EXPECT_EQ(speed.FDataTypeStr, "INT");
    }
}

TEST_F(RslTagDataSets, RowsOfAFreedListAreNoLongerMatched) {
    ListOf(" Speed : INT;\r\n");
    TMetaBaseTagDatenSet set;
    set.FBaseTagTypeArr = {"INT"};
    set.MatchTagsWithAliasList();
    ASSERT_EQ(set.Rows.size(), 1u);
    EXPECT_EQ(set.Rows[0].Cell(4), "INT");
    ListOf(" Speed : INT;\r\n");  // the list read again: another list, the row waits for matching
    EXPECT_EQ(set.Rows[0].BaseRslTagOf(), nullptr);
    EXPECT_EQ(set.Rows[0].Cell(4), " unklar");
    SetTagAliasList(nullptr);
    EXPECT_EQ(set.Rows[0].BaseRslTagOf(), nullptr);
}

TEST_F(RslTagDataSets, InputsGoIntoGroupUdtsWithOperandsAndRungs) {
    TTagAliasListNew& list = ListOf(
        " a : INT;\r\n b : DINT;\r\n c : INT;\r\n d : REAL;\r\n e : INT;\r\n q : INT;\r\n n : INT;\r\n"
        " Bit3 OF a.3;\r\n");
    TMetaBaseTagDatenSet set;
    set.FBaseTagTypeArr = {"INT", "DINT", "REAL"};
    set.MatchTagsWithAliasList();
    ASSERT_EQ(Names(set), (std::vector<std::string>{"a", "b", "c", "d", "e", "n", "q"}));
    for (TMetaBaseTag& r : set.Rows) r.FDirection = r.FBaseTagName == "q" ? ioOutPut : r.FBaseTagName == "n" ? ioNone : ioInPut;
    set.Rows[2].FDataTypeStr.clear();       // c: no type, INT
    set.Rows[4].FDataTypeStr = "NoSuchType";  // e: a type that does not parse, INT and forgotten
    // The block already has a line "GroupI1": that number is taken.
    TS7DB* db = Block(5, "DB_in", {{"GroupI1", "INT"}});
    TRoutineStringList routine("_Korvex_inputs");
    set.MakeUdtsAndUdtEntrys(*db, ioInPut, 16, "Group", routine);

    EXPECT_EQ(LineNames(*db->DekloB()), (std::vector<std::string>{"GroupI1", "GroupI2", "GroupI3"}));
    EXPECT_EQ(db->DekloB()->GetLine(1)->Kommentar(), "BOOL Eingänge von Korvex");
    TUdt* g2 = UdtList().GetUserDefinedType("GroupI2");
    TUdt* g3 = UdtList().GetUserDefinedType("GroupI3");
    ASSERT_TRUE(g2 && g3);
    // 16 bytes at most: a UDT takes another member while it has 4 bytes left.
    EXPECT_EQ(LineNames(*g2->DekloB()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(LineNames(*g3->DekloB()), (std::vector<std::string>{"e"}));
    EXPECT_TRUE(g2->DekloB()->FAlignOrder.IstFuerRSL());
    EXPECT_EQ(g2->DekloB()->GetLine(1)->ParaTypStr(), "DINT");
    EXPECT_EQ(g2->DekloB()->GetLine(2)->ParaTypStr(), "INT");
    EXPECT_EQ(g3->DekloB()->GetLine(0)->ParaTypStr(), "INT");
    EXPECT_EQ(set.Rows[4].FDataTypeStr, "");
    EXPECT_TRUE(std::filesystem::exists(Folder / "GroupI2.udt"));
    EXPECT_EQ(routine.Lines, (std::vector<std::string>{"ROUTINE _Korvex_inputs", "N: COP(GroupI2.a,a,1);",
                                                       "N: COP(GroupI2.b,b,1);", "N: COP(GroupI2.c,c,1);",
                                                       "N: COP(GroupI2.d,d,1);", "N: COP(GroupI3.e,e,1);"}));
    EXPECT_EQ(list.EntryOfName("e")->VollQualBase(), "\"DB_in\".GroupI3.e");
    EXPECT_EQ(list.EntryOfName("Bit3")->GetVollQualTag(), "\"DB_in\".GroupI2.a.3") << "an alias reaches its base tag's place";
    EXPECT_TRUE(list.VollQualsGesetzt());
    EXPECT_EQ(list.EntryOfName("q")->VollQualBase(), "") << "outputs wait for their own block";

    // Outputs: the rung copies the other way; a row of no direction gets its member and an
    // empty rung, which is still a line of the routine.
    TS7DB* out = Block(6, "DB_out", {});
    TRoutineStringList outRoutine("_Korvex_outputs");
    set.MakeUdtsAndUdtEntrys(*out, ioOutPut, 16, "Group", outRoutine);
    EXPECT_EQ(outRoutine.Lines.back(), "N: COP(q,GroupQ1.q,1);");
    TRoutineStringList none("x");
    set.MakeUdtsAndUdtEntrys(*out, ioNone, 16, "Group", none);
    EXPECT_EQ(none.Lines, (std::vector<std::string>{"ROUTINE x", ""}));
    EXPECT_EQ(list.EntryOfName("n")->VollQualBase(), "\"DB_out\".GroupQ1.n");
}

TEST_F(RslTagDataSets, CellsEditTheDirectionTheTypeAndTheUse) {
    struct Case {
        int32_t Column;
        const char* Text;
        const char* Dir;
        const char* Type;
    };
    const Case cases[] = {
        {1, "E", "I", "INT"}, {1, "a", "Q", "INT"}, {1, "o", "Q", "INT"}, {1, "x", "-", "INT"},
        {3, "d", "-", "DINT"}, {3, "Int", "-", "INT"}, {3, "r", "-", "REAL"}, {3, "s", "-", "SINT"},
        {3, "x", "-", ""},    {3, "", "-", ""},      {2, "other", "-", "INT"}, {5, "text", "-", "INT"},
    };
    for (const Case& c : cases) {
        TMetaBaseTag r = Row("n", ioNone, "INT");
        r.SetCell(c.Column, c.Text);
        EXPECT_EQ(r.Cell(1), c.Dir) << c.Column << " " << c.Text;
        EXPECT_EQ(r.Cell(3), c.Type) << c.Column << " " << c.Text;
        EXPECT_EQ(r.Cell(2), "n") << "the name is not edited";
    }
    const std::pair<const char*, bool> uses[] = {{"X", true}, {"x", true}, {"U", true}, {"z", true},
                                                 {"u", false}, {"", false}, {"-", false}};
    for (const auto& [text, used] : uses) {
        TMetaStructTag s;
        s.SetCell(1, text);
        EXPECT_EQ(s.FUse, used) << text;
    }
}

TEST_F(RslTagDataSets, DefaultTypeFillsOnlyDirectedNamedRowsWithoutType) {
    TMetaBaseTagDatenSet set;
    set.Rows = {Row("a", ioInPut), Row("b", ioOutPut), Row("c", ioNone), Row("d", ioInPut, "REAL"), Row("", ioInPut)};
    set.DefaultTyp("DINT");
    std::vector<std::string> types;
    for (const TMetaBaseTag& r : set.Rows) types.push_back(r.FDataTypeStr);
    EXPECT_EQ(types, (std::vector<std::string>{"DINT", "DINT", "", "REAL", ""}));
}

TEST_F(RslTagDataSets, RowsKeepTheirSettingsInTheDocument) {
    TMetaBaseTagDatenSet set;
    set.Rows = {Row("a", ioInPut, "DINT"), Row("b", ioOutPut), Row("c", ioNone, "SINT")};
    pugi::xml_document doc;
    set.Store(doc.append_child("BaseTags"));
    set.Store(doc.child("BaseTags"));  // stored again: the rows are replaced, not added
    TMetaBaseTagDatenSet back;
    back.Load(doc.child("BaseTags"));
    ASSERT_EQ(back.Rows.size(), 3u);
    EXPECT_EQ(back.Rows[1].Cell(1), "Q");
    EXPECT_EQ(back.Rows[0].FDataTypeStr, "DINT");
    EXPECT_TRUE(back.Rows[2].FVirgin);
    EXPECT_EQ(std::string(doc.child("BaseTags").first_child().child("Direction").text().get()), "I");
}

TEST_F(RslTagDataSets, TheCollectionUdtTakesTheUsedStructuresInNameOrderWhileTheyFit) {
    RslUdt("T8", {{"a", "DINT"}, {"b", "DINT"}});
    RslUdt("T12", {{"a", "DINT"}, {"b", "DINT"}, {"c", "DINT"}});
    RslUdt("T4", {{"a", "DINT"}});
    Block(20, "Data", {{"x", "\"T8\""}, {"y", "\"T12\""}, {"z", "\"T4\""}, {"w", "\"T4\""}});
    TStructCollDatenSet set;
    set.AddVollQualNames({"DB20.z", "DB20.y", "DB20.x", "DB20.w", "DB20.missing"});
    set.Rows[3].FUse = false;  // w is not used
    ASSERT_EQ(set.Rows.size(), 4u) << "a name that denotes no line is refused and told";
    EXPECT_EQ(set.Rows[0].Cell(5), "4");
    EXPECT_EQ(set.Rows[2].Cell(3), "DB20_x");
    EXPECT_EQ(set.IndexOfVollQualName("DB20.y"), 1);
    TCollToIoFacRec rec;
    set.CheckAndMakeUdtEntrys(ioInPut, 16, "Group", rec);
    // x (8) and then y (12) would be 20 bytes: y stays out, the smaller z still fits.
    EXPECT_EQ(rec.FDatTyp, "GroupS1");
    EXPECT_EQ(rec.FVolQuaNames, (std::vector<std::string>{"DB20.x", "DB20.z"}));
    ASSERT_NE(set.FCollUdt, nullptr);
    EXPECT_EQ(LineNames(*set.FCollUdt->DekloB()), (std::vector<std::string>{"DB20_x", "DB20_z"}));
    EXPECT_TRUE(set.FCollUdt->DekloB()->FAlignOrder.IstFuerRSL());
    EXPECT_TRUE(std::filesystem::exists(Folder / "GroupS1.udt"));
    // Made again: the lines are renewed, not added.
    TCollToIoFacRec again;
    set.CheckAndMakeUdtEntrys(ioInPut, 16, "Group", again);
    EXPECT_EQ(LineNames(*set.FCollUdt->DekloB()), (std::vector<std::string>{"DB20_x", "DB20_z"}));
    set.Sort();
    EXPECT_EQ(set.Rows[0].VollQualName(), "DB20.w");
}

}  // namespace
