// A data block made from a type for a symbol: the symbol entered when it is new, the type's
// name kept as the block's instance name, the values of the members that stay kept on
// request, and a type that does not exist refused with its box.

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"
#include "plc/editors/AwlSourceImport.h"
#include "shell/DbFromUdt.h"
#include "symbols/SymList.h"

namespace {

// Each test starts with a project of its own already activated. The base class is set up first
// because MakeProject and MakeCore come from it, and a failed load is fatal here, so the test body
// is then not run.
class DbFromUdt : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Folder = MakeProject("Db");
        ASSERT_TRUE(MakeCore().FirstActivate({Folder.string()}).Loaded);
    }
    // Builds the type as AWL source text and imports it. Every member is declared INT and takes
    // two bytes: Soll and Ist lie at bytes 0 and 2 and give a length of 4.
    static void Type(const std::vector<std::string>& members, const std::string& name = "Antrieb") {
        std::vector<std::string> src{"TYPE \"" + name + "\"", "STRUCT"};
        for (const auto& m : members) src.push_back(" " + m + " : INT;");
        src.insert(src.end(), {"END_STRUCT;", "END_TYPE"});
        korvex::editors::ImportAwlSource(src, name + ".awl");
    }
    std::filesystem::path Folder;
};

TEST_F(DbFromUdt, ANewSymbolGetsTheNextDataBlockAndTheTypeAsItsDeclaration) {
    Type({"Soll", "Ist"});
    // Only a symbol claims DB 1, and that alone must be enough for the number to be passed over.
    GlobalSymList().AddSymbol("Vorhanden", "DB 1", "", false);
    const int32_t nr = korvex::shell::NewAndOpenDbVonUdt("Foerderer", "Antrieb", false, false);
    ASSERT_GT(nr, 1) << "DB 1 is taken";
    const int32_t row = GlobalSymList().FindSym("Foerderer");
    ASSERT_GE(row, 0);
    EXPECT_EQ(GetBlockNumberOfSymbol("Foerderer", DB_Opt), nr);
    TS7DB* db = DbList().GiveDBlock(static_cast<uint16_t>(nr));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->UdtInstName(), "Antrieb");
    EXPECT_EQ(db->DekloB()->FInstAdr.Opt, UDTOpt);
    EXPECT_EQ(db->DataArea().len, 4u) << "two INT members";
    EXPECT_TRUE(std::filesystem::exists(Folder / ("DB" + std::to_string(nr) + ".S7")));
    EXPECT_TRUE(Messages->Texts.empty());
}

TEST_F(DbFromUdt, RenewingKeepsTheValuesOfTheMembersThatStayOnlyWhenAsked) {
    for (const bool rette : {true, false}) {
        SCOPED_TRACE(rette ? "keep" : "renew");
        // Each pass needs a type of its own, because the pass adds a member to it. With one shared
        // name the second pass would start from three members.
        const std::string name = rette ? "Antrieb" : "Pumpe";
        Type({"Soll", "Ist"}, name);
        const int32_t nr = korvex::shell::NewAndOpenDbVonUdt("Foerderer", name, false, false);
        ASSERT_GT(nr, 0);
        TS7DB* db = DbList().GiveDBlock(static_cast<uint16_t>(nr));
        // An INT is stored with its high byte first, so a small value sits in the odd byte: Soll
        // in byte 1, Ist in byte 3.
        db->SetByteAtPos(1, 42);  // Soll = 42
        db->SetByteAtPos(3, 7);   // Ist = 7
        TS7DeklaB* type = UdtList().GetUserDefinedType(name)->DekloB();
        type->AddNewLine("Neu", StatDekla, "INT");
        type->UpdateMainDekla();
        ASSERT_EQ(korvex::shell::NewAndOpenDbVonUdt("Foerderer", name, rette, false), nr) << "the same block";
        // Fetched again, since the renewal may have put another object behind the same number.
        db = DbList().GiveDBlock(static_cast<uint16_t>(nr));
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->DataArea().len, 6u) << "the new layout";
        EXPECT_EQ(db->GetByteAtPos(1), rette ? 42 : 0);
        EXPECT_EQ(db->GetByteAtPos(3), rette ? 7 : 0);
        EXPECT_EQ(db->GetByteAtPos(5), 0) << "the new member starts empty";
    }
}

TEST_F(DbFromUdt, ATypeThatDoesNotExistIsRefusedWithItsBoxAndEntersNoSymbol) {
    EXPECT_EQ(korvex::shell::NewAndOpenDbVonUdt("Foerderer", "Fehlt", true, false), 0);
    ASSERT_EQ(Messages->Texts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text.
    EXPECT_EQ(Messages->Texts.front().rfind("#110717_0610\r\nUser Defined Type Fehlt nicht vorhanden", 0), 0u) << Messages->Texts.front();
    EXPECT_LT(GlobalSymList().FindSym("Foerderer"), 0);
}

}  // namespace
