// L5K project files: data types to STL source, tags and aliases, deleting and writing
// declarations, and the tag/alias list with its alias resolution.

#include <gtest/gtest.h>

#include "SymbolsTestSupport.h"
#include "core/platform/TextCodec.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/UdtList.h"
#include "symbols/RsLogixDataTypeImportU.h"
#include "symbols/S7Importer.h"

namespace {

using namespace korvex::symbols;

// A small project as RSLogix writes it: a type with a hidden BIT host, a module, the
// controller's tags and one program with a routine.
const std::string Project =
    "IE_VER := 2.11;\r\n"
    "CONTROLLER Plc (ProcessorType := \"1756-L61\",\r\n"
    "                CommPath := \"AB_ETH-1\\10.0.0.5\\Backplane\\2\", Major := 17)\r\n"
    "\tDATATYPE Motor (Description := \"Antrieb; Band 1\",\r\n"
    "\t                FamilyType := NoFamily)\r\n"
    "\t\tSINT ZZZZZZZZZZMotor0 (Hidden := 1);\r\n"
    "\t\tBIT run ZZZZZZZZZZMotor0 : 0 (Description := \"laeuft\");\r\n"
    "\t\tSINT speed (Radix := Decimal);\r\n"
    "\t\tDINT counts[10] (Radix := Decimal);\r\n"
    "\tEND_DATATYPE\r\n"
    "\r\n"
    "\tDATATYPE Pump (FamilyType := NoFamily)\r\n"
    "\t\tREAL flow (Description := \"l/min\", Radix := Float);\r\n"
    "\tEND_DATATYPE\r\n"
    "\r\n"
    "\tMODULE Local (Parent := \"Local\")\r\n"
    "\tEND_MODULE\r\n"
    "\r\n"
    "\tTAG\r\n"
    "\t\tM1 : Motor (Description := \"Band; vorn\") := [0,5,[0,0,0,0,0,0,0,0,0,0]];\r\n"
    "\t\tText1 : STRING := [3,'a;b'];\r\n"
    "\t\tStart OF Local:1:I.Data.3 (Description := \"Start\");\r\n"
    "\t\tStop OF Local:1:I.Data.4;\r\n"
    "\t\tRunning OF M1.run;\r\n"
    "\tEND_TAG\r\n"
    "\r\n"
    "\tPROGRAM MainProgram (MainRoutineName := \"R1\")\r\n"
    "\t\tTAG\r\n"
    "\t\tEND_TAG\r\n"
    "\r\n"
    "\t\tROUTINE R1 \r\n"
    "\t\t\tN: XIC(Start)OTE(Running);\r\n"
    "\t\tEND_ROUTINE\r\n"
    "\r\n"
    "\t\tROUTINE R10 \r\n"
    "\t\t\tN: NOP();\r\n"
    "\t\tEND_ROUTINE\r\n"
    "\tEND_PROGRAM\r\n"
    "END_CONTROLLER\r\n";

// Keeps only the converted lines; the communication path that the conversion returns is dropped.
std::vector<std::string> Awl(const std::string& text) {
    std::vector<std::string> lines;
    L5kDataTypesToAwl(text, lines);
    return lines;
}

TEST(L5kDataTypes, BecomeStlTypesWithMembersMappedAndHiddenHostsLeftOut) {
    // The hidden SINT that carries the bit gives no line, BIT becomes BOOL and SINT becomes BYTE.
    // A type's description moves behind STRUCT and a member's behind its declaration, and the
    // comment marks stay when there is none. An empty line closes each type.
    const std::vector<std::string> expected = {
        "TYPE Motor",
        "{ Alignment := 'DWORD' ; ByteOrder := 'LittleEndian' }",
        "  STRUCT // Antrieb; Band 1",
        "    run : BOOL;//laeuft",
        "    speed : BYTE;//",
        "    counts : DINT;//",
        "  END_STRUCT ;",
        "END_TYPE",
        "",
        "TYPE Pump",
        "{ Alignment := 'DWORD' ; ByteOrder := 'LittleEndian' }",
        "  STRUCT // ",
        "    flow : REAL;//l/min",
        "  END_STRUCT ;",
        "END_TYPE",
        "",
    };
    std::vector<std::string> lines;
    // The return value is the CommPath of the controller with its quotes, as it stands in the
    // project.
    EXPECT_EQ(L5kDataTypesToAwl(Project, lines), "\"AB_ETH-1\\10.0.0.5\\Backplane\\2\"");
    EXPECT_EQ(lines, expected);
}

TEST(L5kDataTypes, OpenEndsStopInsideTheTextWithAMessage) {
    // In turn: a quote left open in a member, a member without its semicolon, a quote left open in
    // the type's head, and a type without END_DATATYPE. Each search has to end with an exception
    // rather than read past the text.
    const char* cases[] = {
        "DATATYPE T (FamilyType := NoFamily)\r\n DINT a (Description := \"open);\r\nEND_DATATYPE\r\n",
        "DATATYPE T (FamilyType := NoFamily)\r\n DINT a (Radix := Decimal)\r\nEND_DATATYPE\r\n",
        "DATATYPE T (Description := \"no close)\r\nEND_DATATYPE",
        "DATATYPE T (FamilyType := NoFamily)\r\n DINT a;\r\n",
    };
    for (const char* text : cases) EXPECT_THROW(Awl(text), EMakroException) << text;
    // A block without its end keyword is no block: nothing is deleted.
    const std::string open = "DATATYPE T (FamilyType := NoFamily)\r\n DINT a;\r\n";
    std::string text = open;
    DeleteDataTypesInL5kText(text, {"T"});
    EXPECT_EQ(text, open);
}

TEST(L5kNames, AwlFileNameAndCommPath) {
    // Only the upper-case ending is replaced; any other spelling stays and gets .AWL behind it.
    EXPECT_EQ(L5kToAwlFileName("/p/x.L5K"), "/p/x.AWL");
    EXPECT_EQ(L5kToAwlFileName("/p/x.l5k"), "/p/x.l5k.AWL");
    // The value runs to the next comma or closing parenthesis. A name that does not occur gives an
    // empty text, but a name without ":=" behind it is an error.
    EXPECT_EQ(GetL5kAttributeValue("A (CommPath := x\\1, B := 2)", "CommPath", 1), "x\\1");
    EXPECT_EQ(GetL5kAttributeValue("A (CommPath := y)", "CommPath", 1), "y");
    EXPECT_EQ(GetL5kAttributeValue("no path here", "CommPath", 1), "");
    EXPECT_THROW(GetL5kAttributeValue("CommPath = 1", "CommPath", 1), EMakroException);
}

TEST(L5kDataTypes, DeletingTakesOnlyWholeNamesAndKeepsTheRest) {
    std::string text = Project;
    // Blanks around a name do not count, so "Pump " removes Pump. "Mot" is only the beginning of
    // Motor and removes nothing.
    DeleteDataTypesInL5kText(text, {" Mot", "Pump "});
    std::vector<std::string> names;
    for (const TL5kDataType& t : ReadL5kDataTypes(text)) names.push_back(t.Name);
    EXPECT_EQ(names, std::vector<std::string>{"Motor"});
    EXPECT_NE(text.find("MODULE Local"), std::string::npos);
}

// Also the base of the tag/alias list tests further down, which use the same clean-up.
class L5kTags : public symtest::SymbolTest {
protected:
    void TearDown() override {
        // The tag/alias list is reached through a global accessor, so one left in place would
        // still be there for the next test in this process. The base class does its own clean-up
        // afterwards and has to be called explicitly.
        SetTagAliasList(nullptr);
        symtest::SymbolTest::TearDown();
    }
    // Reads a tag section and checks on the way that the reader delivers one text line for each
    // tag object.
    static std::vector<std::unique_ptr<TRslTagOf>> Tags(const std::string& text) {
        std::vector<std::string> lines;
        std::vector<std::unique_ptr<TRslTagOf>> tags;
        ReadL5kTags(text, lines, tags);
        EXPECT_EQ(lines.size(), tags.size());
        return tags;
    }
    // Registers a type with the given number of BOOL members, named b0, b1 and so on, so that the
    // tag reader can look it up by name.
    static void BoolUdt(const std::string& name, int32_t lines) {
        TUdt* u = UdtList().CreateUserDefinedTypeBySym(name);
        for (int32_t i = 0; i < lines; ++i) u->DekloB()->AddNewLine("b" + std::to_string(i), StatDekla, "BOOL");
    }
};

TEST_F(L5kTags, TagsAndAliasesReadPastQuotedSemicolons) {
    const auto tags = Tags(Project);
    std::vector<std::tuple<std::string, std::string, std::string, std::string>> got;
    for (const auto& t : tags) got.emplace_back(t->FTagName, t->FTypeName, t->FSpeciName, t->FDescription);
    // A tag has a type and no specifier, an alias a specifier and no type. The semicolons in
    // "Band; vorn" and in 'a;b' must not end their declarations, or the entries behind them would
    // be lost or shifted.
    const decltype(got) expected = {
        {"M1", "Motor", "", "Band; vorn"},
        {"Text1", "STRING", "", ""},
        {"Start", "", "Local:1:I.Data.3", "Start"},
        {"Stop", "", "Local:1:I.Data.4", ""},
        {"Running", "", "M1.run", ""},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(L5kTags, BadDeclarationNamesItsPlace) {
    // The tag section is looked for behind END_MODULE, so even this small text needs a module in
    // front.
    const std::string text = "MODULE m\r\nEND_MODULE\r\nTAG\r\n a = 1;\r\nEND_TAG\r\n";
    try {
        Tags(text);
        FAIL() << "no error";
    } catch (const ERslTagOfReader& e) {
        // The message carries both the code of the place in the reader and the declaration that
        // could not be read.
        EXPECT_NE(std::string(e.what()).find("#110717_0600"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("a = 1;"), std::string::npos) << e.what();
    }
}

TEST_F(L5kTags, SmallAllBoolUdtsBecomeBitTagsLargerOnesMembers) {
    BoolUdt("Bits9", 9);
    BoolUdt("Bits33", 33);
    const auto tags = Tags("MODULE m\r\nEND_MODULE\r\nTAG\r\n A : Bits9;\r\n B : Bits33;\r\nEND_TAG\r\n");
    // Each variable is followed by its aliases: A at 0 with its nine bits at 1 to 9, then B at 10
    // with its 33 members from 11 on.
    ASSERT_EQ(tags.size(), 1u + 9u + 1u + 33u);
    // Nine bits fit into an INT, so A loses its type and its aliases are bit numbers, A.0 to A.8.
    // B keeps its type, and its aliases go by member name and are marked as its own.
    EXPECT_EQ(tags[0]->FTypeName, "INT");
    EXPECT_EQ(tags[1]->FSpeciName, "A.0");
    EXPECT_EQ(tags[9]->FSpeciName, "A.8");
    EXPECT_FALSE(tags[9]->FAreMyOwnAlias);
    EXPECT_EQ(tags[10]->FTypeName, "Bits33");
    EXPECT_EQ(tags[11]->FSpeciName, "B.b0");
    EXPECT_TRUE(tags[11]->FAreMyOwnAlias);
}

TEST_F(L5kTags, DeletingTagsTakesWholeNamesAndKeepsQuotedSemicolons) {
    std::string text = Project;
    // The declaration of M1 has a semicolon inside its description, so the deletion must find the
    // real end. Running stays although it refers to M1, because only the declared name counts.
    DeleteTagsInL5kText(text, {"M1", "Stop"});
    std::vector<std::string> names;
    for (const auto& t : Tags(text)) names.push_back(t->FTagName);
    EXPECT_EQ(names, (std::vector<std::string>{"Text1", "Start", "Running"}));
}

TEST(L5kRoutines, DeleteOnlyTheWholeNameAndInsertBehindTheLineBreak) {
    std::string text = Project;
    DeleteRoutinesInL5kText(text, {"R1"});
    // The blank and line break behind R1 belong to the search text, since "ROUTINE R1" alone would
    // also match R10.
    EXPECT_EQ(text.find("ROUTINE R1 \r\n"), std::string::npos);
    EXPECT_NE(text.find("ROUTINE R10 "), std::string::npos);
    EXPECT_EQ(text.find("XIC(Start)"), std::string::npos);

    InsertRoutineTextInL5k(text, {"\t\tROUTINE New\r\n\t\tEND_ROUTINE"});
    // The new routine goes behind the line of the program's END_TAG and in front of the routines
    // already there.
    EXPECT_NE(text.find("\t\tEND_TAG\r\n\t\tROUTINE New\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\r\t\tROUTINE New"), std::string::npos) << "a CR LF pair was split";
    // A routine without END_ROUTINE has no known end and is refused.
    EXPECT_THROW(DeleteRoutinesInL5kText(text = "ROUTINE X\r\n", {"X"}), ERslImport);
}

TEST(L5kSections, TagSectionSearches) {
    struct Case {
        const char* Text;
        const char* Error;  // nullptr: found
    };
    // The first text has no END_MODULE, the second has one but no TAG that counts: TAGS and
    // DATATAG are other words, and the last TAG is followed by a bare LF instead of CR LF. The two
    // failures have different codes.
    const Case cases[] = {
        {"TAG\r\n", "#110713_1627"},
        {"END_MODULE\r\n TAGS\r\n DATATAG\r\n TAG\n", "#110713_1628"},
        {"END_MODULE\r\n TAG\r\n", nullptr},
    };
    for (const Case& c : cases) {
        if (!c.Error) {
            // The position is just behind the keyword: END_MODULE and its line break take 1 to 12,
            // the blank 13 and TAG 14 to 16, which gives 17.
            EXPECT_EQ(FindL5kFirstTag(c.Text), 17) << c.Text;
            // The text has no program, and here that is answered with 0 instead of an exception.
            EXPECT_EQ(FindL5kProgramTagsEnd(c.Text), 0) << c.Text;
            continue;
        }
        try {
            FindL5kFirstTag(c.Text);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.Text;
        } catch (const ERslExport& e) {
            EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << c.Text;
        }
    }
}

TEST(L5kNames, ValidRslNames) {
    EXPECT_FALSE(IsValidRslName(""));
    EXPECT_FALSE(IsValidRslName("1abc"));
    EXPECT_FALSE(IsValidRslName("a-b"));
    EXPECT_TRUE(IsValidRslName("_x1"));
    // Each bad character is replaced in its place, the leading digit as well, so the length stays
    // the same.
    std::string n = "1a-b";
    MakeValidRslName(n);
    EXPECT_EQ(n, "_a_b");
    // The blanks at both ends are trimmed first; then the 9 and the inner blank each become an
    // underscore, which gives "__x".
    EXPECT_EQ(TRoutineStringList(" 9 x ").Lines.front(), "ROUTINE __x");
}

// A suite name of its own for the tests that work on files in the fixture's folder; GoogleTest
// does not allow TEST and TEST_F under one suite name.
class L5kFiles : public symtest::SymbolTest {};

TEST_F(L5kFiles, TagsIntoAFileWithoutModulesLeaveItUnchanged) {
    const std::string text = "DATATYPE A (FamilyType := NoFamily)\r\nEND_DATATYPE\r\n";
    Folder.Write("x.L5K", text);
    // Without END_MODULE there is no place to look for tags, so the call fails before anything is
    // written.
    EXPECT_THROW(DeleteTagsInL5K(Folder / "x.L5K", {"A"}), ERslExport);
    EXPECT_EQ(Folder.Read("x.L5K"), text);
}

TEST_F(L5kFiles, WritesKeepTheEncodingAndTheByteOrderMark) {
    // The escapes are single Windows-1252 bytes for umlauts and sharp s, which are not valid UTF-8
    // here. The second file holds the same text as UTF-8 behind a byte order mark.
    const std::string latin = "DATATYPE Gr\xFC\xDF (Description := \"\xE4\")\r\n DINT a;\r\nEND_DATATYPE\r\n"
                              "DATATYPE Weg (FamilyType := NoFamily)\r\nEND_DATATYPE\r\n";
    Folder.Write("latin.L5K", latin);
    Folder.Write("bom.L5K", "\xEF\xBB\xBF" + korvex::platform::Win1252ToUtf8(latin));
    for (const char* name : {"latin.L5K", "bom.L5K"}) {
        const std::string before = Folder.Read(name);
        DeleteDataTypesInL5K(Folder / name, {"Weg"});
        const std::string after = Folder.Read(name);
        // The comparison is made on raw bytes, so a converted umlaut or a lost byte order mark
        // would fail it too.
        EXPECT_EQ(after, before.substr(0, before.find("DATATYPE Weg"))) << name << ": the type's whole lines go";
    }
}

TEST_F(L5kFiles, ExportedTypesImportAsTheSameTypes) {
    // The project already has a Motor with other members, so the export has to replace a type and
    // not just add one.
    TUdt* motor = UdtList().CreateUserDefinedTypeBySym("Motor");
    motor->DekloB()->AddNewLine("run", StatDekla, "BOOL");
    motor->DekloB()->AddNewLine("speed", StatDekla, "INT");
    TUdt* line = UdtList().CreateUserDefinedTypeBySym("Line");
    // The type name in quotes makes Line depend on Motor.
    line->DekloB()->AddNewLine("m", StatDekla, "\"Motor\"");
    line->DekloB()->AddNewLine("len", StatDekla, "REAL");
    Folder.Write("p.L5K", Project);

    // Line is passed before Motor on purpose: the export must turn the two round, because a type
    // has to be declared before it is used.
    ExportUdtsToL5K(Folder / "p.L5K", {line, motor}, Folder.Path());
    const std::vector<TL5kDataType> types = ReadL5kDataTypes(Folder.Read("p.L5K"));
    std::vector<std::string> got;
    for (const TL5kDataType& t : types) {
        std::string s = t.Name + ":";
        for (const TL5kMember& m : t.Members) s += " " + m.Type + " " + m.Name;
        got.push_back(s);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"Pump: REAL flow", "Motor: BIT run INT speed", "Line: Motor m REAL len"}))
        << "the old Motor is replaced, a used type comes first";
    // The export also leaves its text in the folder given as the third argument.
    EXPECT_TRUE(std::filesystem::exists(Folder / "TempRslDataTypeExport.txt"));
    // Exporting again changes nothing.
    const std::string once = Folder.Read("p.L5K");
    ExportUdtsToL5K(Folder / "p.L5K", {line, motor}, Folder.Path());
    EXPECT_EQ(Folder.Read("p.L5K"), once);
}

TEST_F(L5kFiles, ImportWritesTheAwlBesideAndHandsItToTheImporter) {
    std::vector<std::string> handed;
    // The importer is a global hook, and this one holds a reference to a local variable. It has to
    // be taken out again before the test returns, or a later import would write into a variable
    // that is gone.
    SetAwlImporter([&](const std::vector<std::string>& lines, const std::string&) { handed = lines; });
    Folder.Write("p.L5K", Project);
    ImportL5KFile(Folder / "p.L5K");
    SetAwlImporter({});
    ASSERT_TRUE(std::filesystem::exists(Folder / "p.AWL"));
    // The importer gets the same lines that the conversion gives directly.
    EXPECT_EQ(handed, Awl(Project));
    // Twelve characters are "TYPE Motor" and its CR LF, so the line ends are checked as well.
    EXPECT_EQ(Folder.Read("p.AWL").substr(0, 12), "TYPE Motor\r\n");
}

TEST_F(L5kFiles, RoutineExportReplacesByNameInOneSave) {
    Folder.Write("p.L5K", Project);
    // The constructor writes the head line, End_Routine the closing one; lines of the body have to
    // be added between the two.
    TRoutineStringList r("R1");
    r.Lines.push_back("N: NOP();");
    r.End_Routine();
    ExportRslRoutines(Folder / "p.L5K", {r});
    const std::string text = Folder.Read("p.L5K");
    EXPECT_EQ(text.find("XIC(Start)"), std::string::npos);
    EXPECT_NE(text.find("ROUTINE R1\r\nN: NOP();\r\nEND_ROUTINE\r\n"), std::string::npos);
    EXPECT_NE(text.find("ROUTINE R10 "), std::string::npos);
    // Without a program section the insert fails and the file keeps its routines.
    const std::string noProgram = Project.substr(0, Project.find("\tPROGRAM"));
    Folder.Write("q.L5K", noProgram + "ROUTINE R1 \r\nEND_ROUTINE\r\n");
    EXPECT_THROW(ExportRslRoutines(Folder / "q.L5K", {r}), ERslExport);
    // The routine deleted in memory is still in the file, so nothing is saved until both steps
    // have succeeded.
    EXPECT_EQ(Folder.Read("q.L5K"), noProgram + "ROUTINE R1 \r\nEND_ROUTINE\r\n");
}

// ---- the tag/alias list ----------------------------------------------------------------------

class TagAliasListTest : public L5kTags {
protected:
    // Puts the declarations into a minimal project, loads it through a file as the list expects
    // and returns the global list. The reference holds until the next call or TearDown, as both
    // drop the list.
    TTagAliasListNew& ListOf(const std::string& tagSection) {
        SetTagAliasList(nullptr);
        Folder.Write("t.L5K", "MODULE m\r\nEND_MODULE\r\nTAG\r\n" + tagSection + "END_TAG\r\n");
        ReadRslTagAliasList(Folder / "t.L5K");
        return *TagAliasList();
    }
};

TEST_F(TagAliasListTest, SpecifierSplitsOnlyAtATrailingBitNumber) {
    struct Case {
        const char* Speci;
        const char* Target;
        const char* Bit;
    };
    // Only a number from 0 to 31 behind the last dot is a bit: ".31" is split off, ".32" stays in
    // the name. In "A.3[2]" the index stands at the end, so nothing is split there either.
    const Case cases[] = {
        {"A.Data.3", "A.Data", ".3"}, {"A.Data.31", "A.Data", ".31"}, {"A.Data.32", "A.Data.32", ""},
        {"A.Data.x", "A.Data.x", ""},   {"A.3[2]", "A.3[2]", ""},       {"A", "A", ""},
    };
    for (const Case& c : cases) {
        TRslTagOf t("x");
        t.FSpeciName = c.Speci;
        EXPECT_EQ(t.SplitSpeciBit(), c.Target) << c.Speci;
        EXPECT_EQ(t.FAbgetrenntesBit, c.Bit) << c.Speci;
    }
    TRslTagOf t("x");
    t.FSpeciName = "Local:1:I.Data[2].5";
    // The bit is dropped; colons, dots and the opening bracket become underscores and the closing
    // bracket an I.
    EXPECT_EQ(t.GetKorvexBaseName(), "Local_1_I_Data_2I");
    t.FSpeciName = "Local::I.Data";
    // Of two colons in a row the first becomes an x, so the empty part between them stays visible
    // in the name.
    EXPECT_EQ(t.GetKorvexBaseName(), "Localx_I_Data");
}

TEST_F(TagAliasListTest, AliasesResolveToTagsAndShareCreatedBaseTags) {
    TTagAliasListNew& l = ListOf(" M : DINT;\r\n A OF M.3;\r\n B OF Local:1:I.Data.0;\r\n C OF Local:1:I.Data.1;\r\n"
                                 " D OF A;\r\n U OF Nowhere;\r\n");
    // The base is set after the list was resolved, and A still gives the full operand below: the
    // name is put together from the root when it is asked for.
    l.EntryOfName("M")->SetVollQualBase("\"DbIn\".Udt1.M");
    // Six declarations and one created entry make seven. B and C differ only in the bit of the
    // same module word, so they share the entry at index 6.
    ASSERT_EQ(l.Count(), 7u) << "one base tag for both module bits";
    TRslTagOf* base = l.Item(6);
    EXPECT_EQ(base->FOriTypeName, "DINT");
    EXPECT_EQ(l.EntryOfName("B")->FAliasedBy, base);
    EXPECT_EQ(l.EntryOfName("C")->FAliasedBy, base);
    EXPECT_EQ(l.EntryOfName("A")->GetVollQualTag(), "\"DbIn\".Udt1.M.3");
    // D names A, but its link goes straight to M, so nobody who follows a link has to walk the
    // chain.
    EXPECT_EQ(l.EntryOfName("D")->FAliasedBy, l.EntryOfName("M")) << "a chain resolves to its root";
    // The target is neither a declared tag nor a module address, so no base tag is made for it and
    // the link stays null.
    EXPECT_EQ(l.EntryOfName("U")->FAliasedBy, nullptr);
    EXPECT_TRUE(l.Cycles().empty());
    std::string operand, comment;
    // The lookup works on the global list that ListOf has set, and false tells that the name is
    // not in it.
    EXPECT_TRUE(GetRslAliasInfo("A", operand, comment));
    EXPECT_FALSE(GetRslAliasInfo("Missing", operand, comment));
}

TEST_F(TagAliasListTest, CyclesStayUnresolvedAndListed) {
    // S refers to itself, and A and B to each other. X points into that ring without being part of
    // it, so it is not listed.
    TTagAliasListNew& l = ListOf(" S OF S;\r\n A OF B;\r\n B OF A;\r\n X OF A.1;\r\n");
    EXPECT_EQ(l.Cycles(), (std::vector<std::string>{"A", "B", "S"}));
    for (const char* n : {"S", "A", "B"}) {
        EXPECT_EQ(l.EntryOfName(n)->FAliasedBy, nullptr) << n;
        EXPECT_EQ(l.EntryOfName(n)->GetVollQualTag(), "") << n;
    }
    // The root has no name to give, so only the bit of X is left.
    EXPECT_EQ(l.EntryOfName("X")->GetVollQualTag(), ".1");
}

}  // namespace

namespace {

TEST(L5kNames, DirectionLettersAndRoutineOverwrite) {
    struct Case {
        const char* Text;
        TInOut Dir;
    };
    const Case cases[] = {{"q", ioOutPut}, {"A", ioOutPut}, {"o", ioOutPut}, {"i", ioInPut}, {"E", ioInPut},
                          {"x", ioNone},   {"-", ioNone},   {"", ioNone}};
    for (const Case& c : cases) EXPECT_EQ(DirCharToRichtung(c.Text), c.Dir) << c.Text;
    EXPECT_STREQ(RichtungToStr(ioOutPut), "Q");
    TRoutineList l;
    l.AddWithOverwrite(TRoutineStringList("A"));
    l.AddWithOverwrite(TRoutineStringList("B"));
    TRoutineStringList again("A");
    again.Lines.push_back("N: NOP();");
    l.AddWithOverwrite(again);
    // The second A replaces the first instead of standing beside it and moves behind B. Its two
    // lines are the head from the constructor and the added NOP.
    ASSERT_EQ(l.Items.size(), 2u);
    EXPECT_EQ(l.Items[1].Lines.size(), 2u) << "the new A at the end";
}

TEST_F(L5kFiles, TagsAreWrittenBehindTheControllersTagAndNeverIntoAFileWithoutModules) {
    TUdt* motor = UdtList().CreateUserDefinedTypeBySym("Motor");
    motor->DekloB()->AddNewLine("run", StatDekla, "BOOL");
    // A type without members is registered on purpose, to show that a tag of such a type is left
    // out.
    UdtList().CreateUserDefinedTypeBySym("Leer");
    TTagDataTypeObjList tags;
    // The description is passed with its quotes and goes into the attribute as it is.
    tags.AddNameType("M1", "Motor", "\"Band\"");
    tags.AddNameType("L1", "Leer", "");
    tags.AddNameType("X", "DINT", "");
    Folder.Write("p.L5K", Project);
    ExportRslDataTypesAndTags(Folder / "p.L5K", tags, Folder.Path());
    const std::string text = Folder.Read("p.L5K");
    EXPECT_NE(text.find("\tTAG\r\nM1 : Motor (Description := \"Band\");\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("L1 :"), std::string::npos) << "a type without lines writes no tag";
    EXPECT_EQ(text.find("M1 : Motor (Description := \"Band; vorn\")"), std::string::npos) << "the old M1 went";

    const std::string noModule = "DATATYPE A (FamilyType := NoFamily)\r\nEND_DATATYPE\r\n";
    // The types alone could be written into this file, as they need no module; the tags cannot.
    // That the file stays as it was shows that the types are not saved ahead of the tags.
    Folder.Write("q.L5K", noModule);
    try {
        ExportRslDataTypesAndTags(Folder / "q.L5K", tags, Folder.Path());
        ADD_FAILURE();
    } catch (const ERslExport& e) {
        EXPECT_NE(std::string(e.what()).find("#110713_1627"), std::string::npos);
    }
    EXPECT_EQ(Folder.Read("q.L5K"), noModule) << "types and tags are one change";
}

}  // namespace
