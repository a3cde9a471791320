// Declaration lines as source text, and PLCopen variable nodes read into lines.

#include "BlocksTestSupport.h"

#include "core/Settings.h"
#include "plc/blocks/DeklaQuelle.h"
#include "plc/types/DataTypes.h"

using namespace korvex::test;

namespace {

class DeklaQuelle : public ::testing::Test {
protected:
    std::string Write(const TS7List& list) {
        std::string indent, out;
        auto writer = DeklaQuellLines(indent);
        for (const auto& l : list) writer(*l, out);
        EXPECT_EQ(indent, "") << "nesting balanced";
        return out;
    }
    RecordedBoxes boxes;
    TS7List list;
};

TEST_F(DeklaQuelle, LinesOfAVarSection) {
    TS7DL* count = AddDecl(list, "count", StatDekla, "INT");
    count->FDefault.V[0] = 5;
    count->FKommentar = "items";
    TS7DL* in = AddDecl(list, "speed", FInDekla, "INT");
    in->FDefault.V[0] = 7;  // a function's parameter writes no initial value
    AddDecl(list, "t", TempDekla, "DINT")->FDefault.V[0] = 3;
    AddDecl(list, "name", StatDekla, "STRING[20]");
    AddDecl(list, "p", StatDekla, "ANY");
    AddDecl(list, "q", StatDekla, "POINTER")->FDefault.V[4] = 5;  // no source text of its value
    TS7DL* arr = AddDecl(list, "a", StatDekla, "ARRAY[1..3]");
    arr->SetArrayPara(StrToParaTyp("INT"));
    AddDecl(list, "", StatDekla, "INT");  // no name: skipped
    list.UpdateMainDekla();
    EXPECT_EQ(Write(list),
              "  count : INT  := 5;\t//items\r\n"
              "  speed : INT ;\t\r\n"
              "  t : DINT ;\t\r\n"
              "  name : STRING[ 20 ] ;\t\r\n"
              "  p : ANY ;\t\r\n"
              "  q : POINTER ;\t\r\n"
              "  a : ARRAY[1..3] OF INT ;\t\r\n");
}

TEST_F(DeklaQuelle, StructMembersAreIndentedPerLevel) {
    TS7DL* s = AddDecl(list, "s", StatDekla, "STRUCT");
    s->FKommentar = "outer";
    AddMember(*s, "b", "BOOL");
    TS7DL* inner = AddMember(*s, "in", "STRUCT");
    AddMember(*inner, "w", "WORD");
    AddDecl(list, "after", StatDekla, "BOOL");
    list.UpdateMainDekla();
    EXPECT_EQ(Write(list),
              "  s : STRUCT \t//outer\r\n"
              "   b : BOOL ;\t\r\n"
              "   in : STRUCT \t\r\n"
              "    w : WORD ;\t\r\n"
              "   END_STRUCT\t//(* s.in *)\r\n"
              "  END_STRUCT\t//(* s *)\r\n"
              "  after : BOOL ;\t\r\n");
}

TEST_F(DeklaQuelle, ExportNameFollowsThe24CharacterOption) {
    TS7DL* l = AddDecl(list, "1_a_very_long_name_of_thirty_chars", StatDekla, "INT");
    TRegIniFile& reg = GetRegIniFile();
    const bool had = reg.ValueExists("Options", "_24Zeichen");
    const bool old = reg.ReadBool("Options", "_24Zeichen", true);
    reg.WriteBool("Options", "_24Zeichen", true);
    EXPECT_EQ(DbExportDeklaName(*l), "1_a_very_long_name_of_th");
    reg.WriteBool("Options", "_24Zeichen", false);
    EXPECT_EQ(DbExportDeklaName(*l), "_1_a_very_long_name_of_thirty_chars");
    if (had)
        reg.WriteBool("Options", "_24Zeichen", old);
    else
        reg.DeleteKey("Options", "_24Zeichen");
}

// ---- PLCopen ----------------------------------------------------------------------

struct XmlCase {
    const char* what;
    const char* xml;
    TParaTypI code;
    const char* at;
    const char* comment;
};

class CdsXml : public DeklaQuelle, public ::testing::WithParamInterface<XmlCase> {};

TEST_P(CdsXml, ReadsTheVariable) {
    const XmlCase& c = GetParam();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.xml));
    std::vector<std::string> unresolved, fehler;
    LoadFromCoDeSysXml(doc.child("variable"), list, "GVL_Main", "GVL", unresolved, fehler);
    ASSERT_EQ(list.Count(), 1u);
    const TS7DL& l = *list.GetLine(0);
    EXPECT_EQ(l.FDeklaName, "v");
    EXPECT_EQ(l.FDeklaTyp, StatDekla);
    EXPECT_EQ(l.Code(), c.code);
    EXPECT_EQ(l.FCdsOmrAtStr, c.at);
    EXPECT_EQ(l.FKommentar, c.comment);
    EXPECT_TRUE(unresolved.empty());
    EXPECT_TRUE(fehler.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Variables, CdsXml,
    ::testing::Values(
        XmlCase{"address with the prefix",
                R"(<variable name="v" address="%MW4"><type><INT/></type></variable>)", IntTyp, "%GVL.MW4", ""},
        XmlCase{"comment of the documentation's first child, trimmed",
                R"(<variable name="v"><type><BOOL/></type><documentation><xhtml>  Motor an  </xhtml></documentation></variable>)",
                BoolTyp, "", "Motor an"},
        XmlCase{"empty documentation", R"(<variable name="v"><type><DINT/></type><documentation/></variable>)", DIntTyp,
                "", ""}),
    [](const auto& i) { return "case" + std::to_string(i.index); });

TEST_F(DeklaQuelle, PlcOpenArrayTakesItsFirstDimensionAndElementType) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<variable name="arr"><type><array><dimension lower="1" upper="3"/>)"
                                R"(<dimension lower="0" upper="9"/><baseType><INT/></baseType></array></type></variable>)"));
    std::vector<std::string> unresolved, fehler;
    LoadFromCoDeSysXml(doc.child("variable"), list, "GVL_Main", "GVL", unresolved, fehler);
    ASSERT_EQ(list.Count(), 1u);
    const TS7DL& l = *list.GetLine(0);
    ASSERT_EQ(l.Code(), Arr1Typ);
    EXPECT_EQ(l.FParaTyp.ArrVon[0], 1);
    EXPECT_EQ(l.FParaTyp.ArrBis[0], 3);
    ASSERT_TRUE(l.ArraDeklaB && !l.ArraDeklaB->Empty());
    EXPECT_EQ(l.ArraDeklaB->GetLine(0)->Code(), IntTyp);
    EXPECT_TRUE(fehler.empty());
}

TEST_F(DeklaQuelle, UnknownDerivedTypeIsReportedOnceInEachList) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<variable name="m1"><type><derived name="FB_Motor"/></type></variable>)"));
    std::vector<std::string> unresolved, fehler;
    LoadFromCoDeSysXml(doc.child("variable"), list, "GVL_Main", "GVL", unresolved, fehler);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.GetLine(0)->Code(), NullTyp);
    EXPECT_EQ(GetParaTypName(list.GetLine(0)->FParaTyp), "FB_Motor");
    EXPECT_EQ(unresolved, std::vector<std::string>{"FB_Motor"});
    EXPECT_EQ(fehler, std::vector<std::string>{"#110712_0954\r\nTyp FB_Motor von m1 in GVL_Main nicht gefunden."});
}

TEST_F(DeklaQuelle, MalformedNodesRaiseWithTheVariableName) {
    for (const char* xml : {R"(<variable name="x"/>)", R"(<variable name="x"><type/></variable>)",
                            R"(<variable name="x"><type><array><baseType><INT/></baseType></array></type></variable>)"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        std::vector<std::string> unresolved, fehler;
        try {
            LoadFromCoDeSysXml(doc.child("variable"), list, "GVL_Main", "GVL", unresolved, fehler);
            ADD_FAILURE() << xml;
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find("\"x\" in GVL_Main"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(list.Empty());
    }
    pugi::xml_document doc;
    EXPECT_THROW(LoadFromOmronXml(doc, list), EMakroException);
}

}  // namespace
