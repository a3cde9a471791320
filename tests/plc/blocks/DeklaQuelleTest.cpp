// Declaration lines as source text, and PLCopen variable nodes read into lines.

#include "BlocksTestSupport.h"

#include "core/Settings.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DeklaQuelle.h"
#include "plc/blocks/S7DB.h"
#include "plc/types/DataTypes.h"

#include <optional>

using namespace korvex::test;

namespace {

// Write feeds the lines one by one to a single writer, which keeps its nesting in the caller's
// indent string. So indent has to outlive the writer, and it must be empty again at the end, or
// some STRUCT was opened and not closed.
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

// Eight lines go in and seven come out. The outermost level starts with two spaces, and the tab
// before the comment is written even without a comment. Just count shows a start value: speed
// holds 7, t holds 3 and q has a non-zero byte, yet none of them gets a := part.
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

// Members move one column to the right per level: s stands after two spaces, b and in after three,
// w after four. END_STRUCT returns to the column of the line it closes and names it by its full
// path. The line "after", back at two spaces, shows that both levels were taken off again.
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

// With the option on, the name is cut to 24 characters and its leading digit stays; with it off,
// the full name gets an underscore in front.
TEST_F(DeklaQuelle, ExportNameFollowsThe24CharacterOption) {
    TS7DL* l = AddDecl(list, "1_a_very_long_name_of_thirty_chars", StatDekla, "INT");
    TRegIniFile& reg = GetRegIniFile();
    // ReadBool returns its default true for an absent key, which looks the same as a stored true;
    // had keeps the two apart for the restore below.
    const bool had = reg.ValueExists("Options", "_24Zeichen");
    const bool old = reg.ReadBool("Options", "_24Zeichen", true);
    reg.WriteBool("Options", "_24Zeichen", true);
    EXPECT_EQ(DbExportDeklaName(*l), "1_a_very_long_name_of_th");
    reg.WriteBool("Options", "_24Zeichen", false);
    EXPECT_EQ(DbExportDeklaName(*l), "_1_a_very_long_name_of_thirty_chars");
    // Leaves the setting as later tests would have found it. The checks above are EXPECT, which
    // carry on after a failure, so a failed one still gets here.
    if (had)
        reg.WriteBool("Options", "_24Zeichen", old);
    else
        reg.DeleteKey("Options", "_24Zeichen");
}

// A user-defined type "Motor" and a symbol table that may or may not number it; asking for
// a number gives it UDT 7 when the user agrees.
class UdtNumberNeighbours : public korvex::IBlockNeighbours {
public:
    UdtNumberNeighbours() {
        Typ.FOwnerIsUdt = true;
        Typ.FNeuUdtName = "Motor";
        AddDecl(Typ, "an", StatDekla, "BOOL");
        Typ.UpdateMainDekla();
        korvex::SetBlockNeighbours(this);
    }
    // The body runs before Typ is destroyed, so the type is still whole when the object is
    // unregistered. Registration goes back to null and not to an earlier object, so two of these
    // must not overlap in lifetime; a copy would end the registration of its original.
    ~UdtNumberNeighbours() override { korvex::SetBlockNeighbours(nullptr); }
    UdtNumberNeighbours(const UdtNumberNeighbours&) = delete;
    UdtNumberNeighbours& operator=(const UdtNumberNeighbours&) = delete;
    // A UDT gets number 7, another kind number 4. With Kind at FB_Opt the look-up therefore
    // succeeds, and the caller has to notice from the kind in adr that this is no UDT number.
    bool GiveAdr(std::string_view symbol, TNotifyTreaty*, TAdrs& adr, TParaTyp&) override {
        if (symbol != "Motor" || Kind == O__Opt) return false;
        adr = TAdrs{0, static_cast<uint16_t>(Kind == UDTOpt ? 7 : 4), 0, Kind, 0};
        return true;
    }
    // A yes also changes Kind, so the number itself comes from the next GiveAdr. The question is
    // recorded before it is answered, so refused ones count too.
    bool AskUdtNumber(std::string_view name) override {
        Asked.emplace_back(name);
        if (GiveNumber) Kind = UDTOpt;
        return GiveNumber;
    }
    // Does not look at Kind: the type is found by name even while the table has no number for it.
    TS7DeklaB* UdtDeklaByName(std::string_view name) override { return name == "Motor" ? &Typ : nullptr; }

    TOpt Kind = O__Opt;  // what the symbol "Motor" is in the table (O__Opt: not there)
    bool GiveNumber = false;
    std::vector<std::string> Asked;
    TS7DeklaB Typ{nullptr, nullptr, UDTOpt, 3, nullptr, "UDT"};
};

// The question comes up when numbers are wanted and the table holds no UDT under the name, whether
// the symbol is absent or stands for an FB. A refusal falls back to the quoted name. A number is
// followed directly by the semicolon, a name by a space first.
TEST_F(DeklaQuelle, UdtInAStructureSourceByNumberOrName) {
    struct {
        const char* what;
        bool udtAsNum;
        TOpt inTable;
        bool giveNumber;
        const char* text;
        std::size_t asked;
    } cases[] = {
        {"by name when not asked for numbers", false, UDTOpt, false, "   m : \"Motor\" ;\t\r\n", 0},
        {"the number the symbol table gives", true, UDTOpt, false, "   m : UDT7;\t\r\n", 0},
        {"a number given now", true, O__Opt, true, "   m : UDT7;\t\r\n", 1},
        {"no number given", true, O__Opt, false, "   m : \"Motor\" ;\t\r\n", 1},
        {"the symbol names something else", true, FB_Opt, false, "   m : \"Motor\" ;\t\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UdtNumberNeighbours table;
        table.Kind = UDTOpt;  // the line's type resolves through the symbol
        TS7DB db(DB_Opt, NrSym(2), nullptr);
        ASSERT_EQ(AddDecl(*db.DekloB(), "m", StatDekla, "Motor")->Code(), UdtTyp);
        db.DekloB()->UpdateMainDekla();
        // Has to stay after AddDecl, which resolves the type through the same table. From here on
        // the state under test affects the writing of the source alone.
        table.Kind = c.inTable;
        table.GiveNumber = c.giveNumber;
        const std::string src = db.QuelleText(c.udtAsNum, false);
        EXPECT_NE(src.find("  STRUCT        \r\n" + std::string(c.text) + "  END_STRUCT ;  \r\n"), std::string::npos)
            << src;
        EXPECT_EQ(table.Asked.size(), c.asked);
        EXPECT_EQ(table.Asked, std::vector<std::string>(c.asked, "Motor"));
    }
}

// ---- PLCopen ----------------------------------------------------------------------

// A document shared with the lines that keep its nodes.
std::shared_ptr<pugi::xml_document> Doc(const char* xml) {
    auto d = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(d->load_string(xml)) << xml;
    return d;
}
// The pointer returned shares ownership of the document, so the node stays readable after the
// caller lets go of d.
std::shared_ptr<pugi::xml_node_struct> Variable(const std::shared_ptr<pugi::xml_document>& d) {
    return XmlNodeRef(d, d->child("variable"));
}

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
    auto doc = Doc(c.xml);
    std::vector<std::string> unresolved, fehler;
    LoadFromCoDeSysXml(Variable(doc), list, "GVL_Main", "GVL", unresolved, fehler);
    doc.reset();  // the line's node keeps the document
    ASSERT_EQ(list.Count(), 1u);
    const TS7DL& l = *list.GetLine(0);
    EXPECT_EQ(l.FDeklaName, "v");
    EXPECT_EQ(l.FDeklaTyp, StatDekla);
    EXPECT_EQ(l.Code(), c.code);
    EXPECT_EQ(l.FCdsOmrAtStr, c.at);
    EXPECT_EQ(l.FKommentar, c.comment);
    EXPECT_TRUE(unresolved.empty());
    EXPECT_TRUE(fehler.empty());
    // This handle owns nothing; it can be read after doc.reset() because l.CdsNode still holds the
    // document.
    const pugi::xml_node node(l.CdsNode.get());
    EXPECT_STREQ(node.name(), "variable");
    EXPECT_STREQ(node.attribute("name").value(), "v");
    EXPECT_EQ(l.Double()->CdsNode, nullptr) << "a copy of the line does not take the node";
}

// "GVL" goes in behind the percent sign, followed by a dot: %MW4 becomes %GVL.MW4. A missing
// address or comment gives an empty field and no error. The cases are named by index because
// GoogleTest allows no spaces in such names, and the descriptions have them.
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

// Of the dimensions 1..3 and 0..9 the first alone sets the bounds; the second leaves no entry in
// fehler. The element type is read from a line of its own in ArraDeklaB.
TEST_F(DeklaQuelle, PlcOpenArrayTakesItsFirstDimensionAndElementType) {
    auto doc = Doc(R"(<variable name="arr"><type><array><dimension lower="1" upper="3"/>)"
                   R"(<dimension lower="0" upper="9"/><baseType><INT/></baseType></array></type></variable>)");
    std::vector<std::string> unresolved, fehler;
    LoadFromCoDeSysXml(Variable(doc), list, "GVL_Main", "GVL", unresolved, fehler);
    ASSERT_EQ(list.Count(), 1u);
    const TS7DL& l = *list.GetLine(0);
    ASSERT_EQ(l.Code(), Arr1Typ);
    EXPECT_EQ(l.FParaTyp.ArrVon[0], 1);
    EXPECT_EQ(l.FParaTyp.ArrBis[0], 3);
    ASSERT_TRUE(l.ArraDeklaB && !l.ArraDeklaB->Empty());
    EXPECT_EQ(l.ArraDeklaB->GetLine(0)->Code(), IntTyp);
    EXPECT_TRUE(fehler.empty());
}

// An unknown type does not stop the load. The line is kept with code NullTyp, and its FParaTyp
// still gives the type's name. unresolved gets the bare name, fehler a message that also names the
// variable and the list.
TEST_F(DeklaQuelle, UnknownDerivedTypeIsReportedOnceInEachList) {
    auto doc = Doc(R"(<variable name="m1"><type><derived name="FB_Motor"/></type></variable>)");
    std::vector<std::string> unresolved, fehler;
    LoadFromCoDeSysXml(Variable(doc), list, "GVL_Main", "GVL", unresolved, fehler);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.GetLine(0)->Code(), NullTyp);
    EXPECT_EQ(GetParaTypName(list.GetLine(0)->FParaTyp), "FB_Motor");
    EXPECT_EQ(unresolved, std::vector<std::string>{"FB_Motor"});
    EXPECT_EQ(fehler, std::vector<std::string>{"#110712_0954\r\nTyp FB_Motor von m1 in GVL_Main nicht gefunden."});
}

// Refused are a variable without a type element, one with an empty type, and an array without a
// dimension. The rounds share one list, so a line left behind by one of them would show up in the
// Empty() check.
TEST_F(DeklaQuelle, MalformedNodesRaiseWithTheVariableName) {
    for (const char* xml : {R"(<variable name="x"/>)", R"(<variable name="x"><type/></variable>)",
                            R"(<variable name="x"><type><array><baseType><INT/></baseType></array></type></variable>)"}) {
        auto doc = Doc(xml);
        std::vector<std::string> unresolved, fehler;
        try {
            LoadFromCoDeSysXml(Variable(doc), list, "GVL_Main", "GVL", unresolved, fehler);
            ADD_FAILURE() << xml;
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find("\"x\" in GVL_Main"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(list.Empty());
    }
    // Both documents have the same text, so the refusal rests on which document the node belongs
    // to, not on its content.
    auto a = Doc("<variable/>"), b = Doc("<variable/>");
    EXPECT_THROW(XmlNodeRef(a, b->child("variable")), EMakroException) << "a node of another document";
    EXPECT_THROW(LoadFromOmronXml(*a, list), EMakroException);
}

}  // namespace

// Two separate limits. 0..100000000 makes 100000001 elements and fails at the cap of 65536 per
// array. 1..2000 is under that cap but fails against a budget worth 1000 lines. Both raise the
// same exception type, so the reason text tells which limit was hit.
TEST_F(DeklaQuelle, PlcOpenArraysBeyondTheLimitsAreRefusedBeforeTheyTakeMemory) {
    struct Case {
        const char* what;
        const char* xml;
        int64_t budget;  // lines, 0: the default
        const char* reason;
    } cases[] = {
        {"bounds of a hundred million elements",
         R"(<variable name="x"><type><array><dimension lower="0" upper="100000000"/>)"
         R"(<baseType><INT/></baseType></array></type></variable>)",
         0, "ARRAY mit mehr als 65536 Elementen"},
        {"elements beyond the declaration's total",
         R"(<variable name="x"><type><array><dimension lower="1" upper="2000"/>)"
         R"(<baseType><INT/></baseType></array></type></variable>)",
         1000, "bytes for its lines, ARRAY elements and type copies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The budget is not passed to the loader: constructing it puts it in force, and it ends
        // with the loop round. With 0 the optional stays empty and the default applies.
        std::optional<korvex::TDeklaLoadBudget> budget;
        if (c.budget) budget.emplace(c.budget * korvex::DeklaLineBytes);
        auto doc = Doc(c.xml);
        std::vector<std::string> unresolved, fehler;
        try {
            LoadFromCoDeSysXml(Variable(doc), list, "GVL_Main", "GVL", unresolved, fehler);
            ADD_FAILURE() << "loaded";
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find("\"x\" in GVL_Main: "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_TRUE(list.Empty()) << "no half-made line stays";
    }
}
