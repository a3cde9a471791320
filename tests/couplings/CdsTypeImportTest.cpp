// The controller's types as user-defined types: the TYPE text of V2.3 exports and the
// dataTypes of PLCopen XML, with the refusals and the passes of types declared later.

#include "couplings/CdsTypeImport.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include "couplings/CdsGlobalVars.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

namespace {

using namespace korvex::cds;

class CdsTypes : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::blocks::RegisterSpsProg();
        UdtList().ClearUpUdtList();
    }
    void TearDown() override { UdtList().ClearUpUdtList(); }
    static std::vector<std::string> Members(const std::string& type) {
        std::vector<std::string> m;
        TUdt* u = UdtList().GetUserDefinedType(type);
        if (!u) return m;
        for (const auto& l : *u->DekloB()) m.push_back(l->FDeklaName + ":" + l->ParaTypStr() + ":" + l->FCdsOmrAtStr + ":" + l->FKommentar);
        return m;
    }
    korvex::test::TempFolder Folder{"korvex-cdstypes-"};
    korvex::test::CurrentFolderScope Here{Folder.Path()};
    korvex::test::RecordingMessages Messages;
};

TEST_F(CdsTypes, TextTypesBecomeSavedTypesWithTheirMembers) {
    ImportCdsTypeText("TYPE Pt : STRUCT x : INT; y AT %MW4 : WORD; (* speed *) t : DT; s : STRING(80); "
                      "a : ARRAY [1..10] OF INT; END_STRUCT END_TYPE",
                      false);
    EXPECT_EQ(Members("Pt"), (std::vector<std::string>{"x:INT::", "y:WORD:%MW4:%MW4 speed", "t:DATE_AND_TIME::",
                                                        "s:STRING[254]::", "a:ARRAY[1..10]::"}));
    TUdt* pt = UdtList().GetUserDefinedType("Pt");
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->BauAlignOrder().FBitBase, bb16);
    EXPECT_TRUE(std::filesystem::exists(Folder / "Pt.udt"));
    EXPECT_TRUE(Messages.Texts.empty());
}

TEST_F(CdsTypes, TextTypesThatAreNoStructureOrBrokenAreRefused) {
    struct Case {
        const char* text;
        const char* message;  // the start of the box, "" none
        const char* gone;     // a type that must not be there
    } cases[] = {
        {"TYPE Color : (red, green); END_TYPE", "#120403_1212\r\nTYPE Color does not contain STRUCT.", "Color"},
        {"TYPE Pt : STRUCT f : FOO; END_STRUCT END_TYPE", "#110715_0644\r\nTyp FOO von f in Pt nicht gefunden.", ""},
        {"type Pt : struct x : INT; end_struct end_type", "", "Pt"},
    };
    for (const Case& c : cases) {
        UdtList().ClearUpUdtList();
        Messages.Texts.clear();
        ImportCdsTypeText(c.text, false);
        if (*c.message) {
            EXPECT_EQ(Messages.CountStarting(c.message), 1) << c.text;
        } else {
            EXPECT_TRUE(Messages.Texts.empty()) << c.text;
        }
        if (*c.gone) {
            EXPECT_LT(UdtList().IndexVon(c.gone), 0) << c.text;
        }
    }
    try {
        ImportCdsTypeText("TYPE Pt : STRUCT a : ARRAY 1..10 OF INT; END_STRUCT END_TYPE", false);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("#110717_0603", 0), 0u) << e.what();
    }
}

TEST_F(CdsTypes, XmlTypesResolveTypesDeclaredLaterInPasses) {
    pugi::xml_document d;
    ASSERT_TRUE(d.load_string(R"(<project><types><dataTypes>
        <dataType name="A"><baseType><struct>
          <variable name="b"><type><derived name="B"/></type></variable>
          <variable name="n"><type><INT/></type></variable>
        </struct></baseType></dataType>
        <dataType name="E"><baseType><enum><values><value name="x"/></values></enum></baseType></dataType>
        <dataType name="B"><baseType><struct>
          <variable name="v"><type><DINT/></type></variable>
          <variable name="w"><type><DINT/></type></variable>
        </struct></baseType></dataType>
      </dataTypes></types></project>)"));
    const int passes = ImportCdsXmlTypes(d.document_element());
    EXPECT_GE(passes, 2);
    EXPECT_LE(passes, 21);
    TUdt* a = UdtList().GetUserDefinedType("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->DekloB()->GetLine(0)->Code(), UdtTyp) << "B resolved in a later pass";
    EXPECT_EQ(a->ByteSize(), 10) << "A holds B's 8 bytes and an INT";
    EXPECT_EQ(a->BauAlignOrder().FBitBase, bb8);
    EXPECT_LT(UdtList().IndexVon("E"), 0) << "an enumeration is no structure";

    pugi::xml_document empty;
    ASSERT_TRUE(empty.load_string("<project><types><dataTypes/></types></project>"));
    EXPECT_EQ(ImportCdsXmlTypes(empty.document_element()), 1);
}

}  // namespace
