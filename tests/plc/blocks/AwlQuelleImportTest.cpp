// STL source into UDTs: the generated forms are read whole, a faulty block names its
// place and leaves the program as the blocks before it made it.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/MakroExceptionBase.h"
#include "plc/blocks/AwlQuelleImport.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

namespace {

// Feeds source lines to ImportAwlQuelle and inspects the types it leaves in the global UdtList().
// The import also saves its types as files in the current folder, so the fixture makes a temporary
// folder current for the length of a test. List and block state are reset before and after,
// because both outlive a single test. Members turns a type into plain strings, which keeps the
// expectations readable.
class AwlQuelleImport : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::ResetBlockState();
        UdtList().ClearUpUdtList();
        // Entering the folder must come before any import, or the .udt files would land in the
        // folder the test program was started from.
        In.emplace(Folder.Path());
    }
    void TearDown() override {
        UdtList().ClearUpUdtList();
        korvex::test::ResetBlockState();
        In.reset();
    }
    // Gives one string for each top-level line: name, type and comment, separated by blanks. An
    // empty comment leaves the trailing blank, as in "speed BYTE ". An unknown type gives
    // "missing", so a comparison fails instead of going through a null pointer.
    static std::vector<std::string> Members(const std::string& udt) {
        std::vector<std::string> out;
        TUdt* u = UdtList().GetUserDefinedType(udt);
        if (!u) return {"missing"};
        for (std::size_t i = 0; i < u->DekloB()->Count(); ++i) {
            TS7DL* l = u->DekloB()->GetLine(i);
            out.push_back(l->FDeklaName + " " + l->ParaTypStr() + " " + l->Kommentar());
        }
        return out;
    }
    korvex::test::TempFolder Folder;
    // Declared after Folder and therefore destroyed before it, so the folder is left before it
    // goes away.
    std::optional<korvex::test::CurrentFolderScope> In;
    korvex::test::RecordingMessages Boxes;
};

// What the L5K data-type import writes.
const std::vector<std::string> L5kAwl = {
    "TYPE Motor",
    "{ Alignment := 'DWORD' ; ByteOrder := 'LittleEndian' }",
    "  STRUCT // Antrieb",
    "    run : BOOL;//laeuft",
    "    speed : BYTE;//",
    "  END_STRUCT ;",
    "END_TYPE",
    "",
    "TYPE Line",
    "{ Alignment := 'DWORD' ; ByteOrder := 'LittleEndian' }",
    "  STRUCT // ",
    "    m : Motor;//erster",
    "    len : REAL := 1.5;",
    "  END_STRUCT ;",
    "END_TYPE",
};

TEST_F(AwlQuelleImport, TypesBecomeSavedUdtsWithTheirProfile) {
    EXPECT_EQ(ImportAwlQuelle(L5kAwl, "p.AWL"), (std::vector<std::string>{"Motor", "Line"}));
    EXPECT_EQ(Members("Motor"), (std::vector<std::string>{"run BOOL laeuft", "speed BYTE "}));
    // A member of another UDT shows the type name in quotes, and the start value 1.5 is not part
    // of the type text. Motor has to come first in the source, since Line refers to it.
    EXPECT_EQ(Members("Line"), (std::vector<std::string>{"m \"Motor\" erster", "len REAL "}));
    EXPECT_TRUE(UdtList().GetUserDefinedType("Motor")->BauKopf.DeklaAlignOrder().IstFuerRSL());
    EXPECT_TRUE(std::filesystem::exists(Folder / "Motor.udt"));
    // Importing again replaces the types, it does not add to them.
    ImportAwlQuelle(L5kAwl, "p.AWL");
    EXPECT_EQ(Members("Motor").size(), 2u);
}

TEST_F(AwlQuelleImport, AnErrorNamesItsPlaceAndLeavesNoHalfBlock) {
    struct Case {
        std::size_t Line;  // 0-based line of L5kAwl that is replaced
        const char* Text;
        const char* Where;
    };
    // Messages count lines from 1, so index 11 is reported as Zeile 12. When END_TYPE is gone, the
    // place named is where the block began: index 8, Zeile 9.
    const Case cases[] = {
        {11, "    m : NoSuchType;", "p.AWL Zeile 12"},
        {11, "    m : INT", "p.AWL Zeile 12"},
        {12, "    len REAL;", "p.AWL Zeile 13"},
        {14, "", "p.AWL Zeile 9: END_TYPE fehlt"},
        {8, "DATA_BLOCK DB 1", "p.AWL Zeile 9"},
    };
    for (const Case& c : cases) {
        // With the list emptied and Line.udt removed, a Line found after the import could come
        // from this faulty source alone.
        UdtList().ClearUpUdtList();
        std::filesystem::remove(Folder / "Line.udt");
        std::vector<std::string> lines = L5kAwl;
        lines[c.Line] = c.Text;
        try {
            ImportAwlQuelle(lines, "p.AWL");
            ADD_FAILURE() << c.Text;
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find(c.Where), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Text), std::string::npos) << e.what();
        }
        // Motor stands before the damaged block, so its two members must have survived the
        // refusal.
        EXPECT_EQ(Members("Motor").size(), 2u) << "the block before stays";
        EXPECT_EQ(UdtList().GetUserDefinedType("Line"), nullptr) << c.Text;
    }
}

TEST_F(AwlQuelleImport, AStructInsideAStructKeepsItsMembersAndTooDeepANestingIsRefused) {
    const std::vector<std::string> nested = {
        "TYPE Cell",
        "  STRUCT",
        "    head : INT;",
        "    drive : STRUCT //Antrieb",
        "      run : BOOL;",
        "      limits : STRUCT",
        "        lo : INT := 3;",
        "        hi : INT;",
        "      END_STRUCT ;",
        "    END_STRUCT ;",
        "    tail : REAL;",
        "  END_STRUCT ;",
        "END_TYPE",
    };
    ImportAwlQuelle(nested, "n.AWL");
    TUdt* u = UdtList().GetUserDefinedType("Cell");
    ASSERT_NE(u, nullptr);
    // A nested structure is a single line at its own level; its members hang in that line's
    // StruDekluB.
    EXPECT_EQ(Members("Cell"), (std::vector<std::string>{"head INT ", "drive STRUCT Antrieb", "tail REAL "}));
    TS7DL* drive = u->DekloB()->GetLine(1);
    ASSERT_TRUE(drive->StruDekluB);
    std::vector<std::string> inner;
    for (const auto& l : *drive->StruDekluB) inner.push_back(l->FDeklaName + " " + l->ParaTypStr());
    // The list may hold more lines than the two members, so a minimum is required and just the
    // first two are compared.
    ASSERT_GE(inner.size(), 2u);
    EXPECT_EQ(inner[0], "run BOOL");
    EXPECT_EQ(inner[1], "limits STRUCT");
    TS7DL* limits = drive->StruDekluB->GetLine(1);
    ASSERT_TRUE(limits->StruDekluB);
    EXPECT_EQ(limits->StruDekluB->GetLine(0)->FDeklaName, "lo");
    // The members take their places: head 0, the nested structure behind it, tail last.
    EXPECT_EQ(drive->ByteNr, 2);
    EXPECT_GT(u->DekloB()->GetLine(2)->ByteNr, limits->ByteNr);

    // A nesting deeper than any declaration needs is refused with its line, nothing is made.
    std::vector<std::string> deep = {"TYPE Deep", "  STRUCT"};
    // The loop includes its upper bound and adds MaxStructDepth + 1 structures to the outer one.
    // The closing loop runs once more to match, so the source is balanced and the depth is its one
    // fault.
    for (int32_t n = 0; n <= korvex::blocks::MaxStructDepth; ++n) deep.push_back("s" + std::to_string(n) + " : STRUCT");
    deep.push_back("x : INT;");
    for (int32_t n = 0; n <= korvex::blocks::MaxStructDepth + 1; ++n) deep.push_back("END_STRUCT ;");
    deep.push_back("END_TYPE");
    try {
        ImportAwlQuelle(deep, "d.AWL");
        ADD_FAILURE() << "refused";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find("d.AWL Zeile 35"), std::string::npos) << e.what();
    }
    EXPECT_EQ(UdtList().GetUserDefinedType("Deep"), nullptr);
}

}  // namespace
