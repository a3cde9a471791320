// The declaration table without a grid: validation of names, sections and types, the rows
// of the three block kinds, inserting and deleting through the cursor, the line clipboard,
// column widths, addresses, and the data view of a data block that writes PLC memory.

#include <gtest/gtest.h>

#include <filesystem>

#include "EditorTestSupport.h"
#include "core/Settings.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLFile.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/UdtList.h"
#include "plc/editors/DeklaDataSet.h"
#include "plc/editors/DeklaDataSetLog.h"
#include "support/PlcBoxes.h"

namespace {

using namespace editortest;
using awltest::TParams;
using korvex::editors::TComDeklaDataSet;
using korvex::editors::TDBauDataSet;
using korvex::editors::TFuncDataSet;
using korvex::editors::TUDTDataSet;
namespace ed = korvex::editors;

// Each test starts and ends with an empty internal clipboard, and the clip file lies in the test's
// own project folder, so a line copied in one test cannot turn up in another. The message boxes
// are recorded in `boxes`, where a test looks up their texts with Saw.
class DeklaDataSetTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ed::DeklaClipFolder() = FDir;
        ed::KorvexClipBoard() = {};
    }
    void TearDown() override {
        ed::KorvexClipBoard() = {};
        EditorTest::TearDown();
    }
    // Builds a data block that has both a declaration and memory. The lines have to be complete
    // before UpdateMainDekla, and MakeMem and UpdateMem follow, so that a test can read bytes and
    // addresses at once. The block list owns the block; the returned pointer is only borrowed.
    TS7DB* Db(uint16_t nr, const TParams& lines) {
        TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr));
        for (const auto& [name, d, type] : lines) db->DekloB()->AddNewLine(name, d, type);
        db->DekloB()->UpdateMainDekla();
        int32_t err = 0;
        db->MakeMem(err);
        db->UpdateMem(true);
        return db;
    }
    // The row whose "Name" reads `name`, -1 when none.
    static int32_t Row(const TComDeklaDataSet& ds, const std::string& name) {
        for (int32_t r = 0; r < ds.RowCount(); ++r)
            if (ds.CellText(r, ed::dcName) == name) return r;
        return -1;
    }
    // Types a new line at the end: name and type, then the post.
    static void AppendLine(TComDeklaDataSet& ds, const std::string& name, const std::string& type) {
        ds.Append();
        // Append moves the cursor to the new row, so RecNo is read after it and not before.
        const int32_t r = ds.RecNo();
        ds.SetCellText(r, ed::dcName, name);
        ds.SetCellText(r, ed::dcTyp, type);
        ds.Post();
    }
    korvex::test::RecordedBoxes boxes;
};

struct TTypeCase {
    TOpt Kind;
    TDeklaTyp Section;
    const char* Type;
    const char* Error;  // the line's error text; empty when accepted
};

class SectionTypes : public DeklaDataSetTest, public ::testing::WithParamInterface<TTypeCase> {};

// SetCellText takes a type even when the section does not admit it; the verdict comes with Post,
// which sets FError and FErrString on the line. The row is looked up by name again after the post
// instead of relying on the old index.
TEST_P(SectionTypes, APostFlagsATypeTheSectionDoesNotAdmit) {
    const TTypeCase& c = GetParam();
    TS7Bau* b = Block(c.Kind, 3, {{"a", c.Section, "INT"}});
    TFuncDataSet ds;
    ds.SetData(*b->FDeklaB);
    const int32_t r = Row(ds, "a");
    ASSERT_GE(r, 0);
    ASSERT_TRUE(ds.SetCellText(r, ed::dcTyp, c.Type));
    ds.Post();
    const TS7DL* l = ds.GetS7DL(Row(ds, "a"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->RecInfo.FError, *c.Error != 0);
    EXPECT_EQ(l->FErrString, c.Error);
    // The line is stored with its type all the same.
    EXPECT_EQ(ds.CellText(Row(ds, "a"), ed::dcTyp), c.Type);
}

// The verdict depends on the block kind as well as on the section: POINTER passes as an output of
// an FC and fails as an output of an FB. TIMER likewise passes as an input and fails as a static
// variable.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionTypes,
    ::testing::Values(TTypeCase{FB_Opt, OutDekla, "BLOCK_FB", "#150107_1610 Nicht als Out-Parameter erlaubt"},
                      TTypeCase{FC_Opt, FOutDekla, "POINTER", ""},
                      TTypeCase{FB_Opt, OutDekla, "POINTER", "#150107_1610 Nicht als Out-Parameter erlaubt"},
                      TTypeCase{FB_Opt, InDekla, "TIMER", ""},
                      TTypeCase{FB_Opt, StatDekla, "TIMER", "#150107_1610 Nicht als Stat-Variable erlaubt"},
                      TTypeCase{FB_Opt, TempDekla, "ANY", ""}));

TEST_F(DeklaDataSetTest, NamesAreCheckedForFormAndUniquenessWithinTheirList) {
    TS7DB* db = Db(5, {{"motor", StatDekla, "INT"}, {"s1", StatDekla, "STRUCT"}, {"s2", StatDekla, "STRUCT"}});
    TDBauDataSet ds;
    ds.SetData(*db);
    std::vector<std::string> errors;
    ds.OnError = [&](const std::string& e) { errors.push_back(e); };

    // A name starting with a digit is flagged but not thrown away: the line stays in the table
    // with its error text, its name cell turns to fmError and OnError receives the same text.
    AppendLine(ds, "1Motor", "INT");
    EXPECT_EQ(ds.GetS7DL(ds.RecNo())->FErrString, "Name nicht gülig");
    EXPECT_TRUE(ds.GetS7DL(ds.RecNo())->RecInfo.FError);
    EXPECT_EQ(ds.FieldMode(ds.RecNo(), ed::dcName), fmError);
    EXPECT_EQ(ds.CellText(ds.RecNo(), ed::dcAdresse), "") << "an erroneous line shows no address";
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Name nicht gülig");

    // Names are compared without regard to case, so "MOTOR" collides with the "motor" that the
    // block started with.
    AppendLine(ds, "MOTOR", "INT");
    EXPECT_EQ(ds.GetS7DL(ds.RecNo())->FErrString, "Name gibt es schon");

    // The same name once in each of two structures is fine.
    for (const char* s : {"s1", "s2"}) {
        TS7DL* st = ds.GetS7DL(Row(ds, s));
        st->StruDekluB->AddS7DlBeforeEndStruct(std::make_unique<TS7DL>());
        TS7DL* m = st->StruDekluB->GetLine(0);
        m->FDeklaTyp = StatDekla;
        m->StrToPara("INT", false);
        m->SetDeklaName("x");
    }
    // The members went straight into the declaration and not through the data set, so the rows are
    // rebuilt before any of them is looked up.
    ds.UpdateRows();
    const int32_t second = Row(ds, "x") + 2;  // "x" of s1, END_STRUCT, s2
    ASSERT_EQ(ds.CellText(second, ed::dcName), "s2");
    // Any edit would do here. Posting the comment runs the checks on the "x" of s2, which was
    // never typed into the table, while s1 already holds an "x".
    ASSERT_TRUE(ds.SetCellText(second + 1, ed::dcKommentar, "member"));
    ds.Post();
    EXPECT_FALSE(ds.GetS7DL(second + 1)->RecInfo.FError) << ds.GetS7DL(second + 1)->FErrString;

    // An empty name is accepted only on an array's element line.
    AppendLine(ds, "arr", "ARRAY[0..3]");
    // An array is followed by one line for its elements, marked by FNurMuster. It carries the
    // element type and has no name of its own.
    const int32_t element = Row(ds, "arr") + 1;
    ASSERT_TRUE(ds.GetS7DL(element)->FNurMuster);
    ASSERT_TRUE(ds.SetCellText(element, ed::dcTyp, "INT"));
    ds.Post();
    EXPECT_FALSE(ds.GetS7DL(element)->RecInfo.FError) << ds.GetS7DL(element)->FErrString;
}

TEST_F(DeklaDataSetTest, AnFbInstanceInsideAStructIsRefused) {
    // FB 2 exists before it is used as a type, so the refusal below is about the place inside the
    // structure and not about a missing block.
    Block(FB_Opt, 2, {{"x", StatDekla, "INT"}});
    TS7Bau* fb = Block(FB_Opt, 1, {{"s", StatDekla, "STRUCT"}});
    TFuncDataSet ds;
    ds.SetData(*fb->FDeklaB);
    const int32_t end = Row(ds, "s") + 1;  // END_STRUCT: a new line before it is a member
    ASSERT_EQ(ds.GetS7DL(end)->Code(), EndStruTyp);
    ds.SetRecNo(end);
    ds.InsertBefore();
    ASSERT_EQ(ds.State(), ed::dsInsert);
    ds.SetCellText(ds.RecNo(), ed::dcName, "inst");
    TParaTyp fb2;
    fb2.ParaTypI = ParaFBtyp;
    fb2.BauNr = 2;
    // The type is set on the row being edited as a finished TParaTyp instead of as text. The
    // following check on Code makes sure that it was taken, since otherwise the post would fail
    // for another reason.
    ds.ActiveBuffer()->SetParaTyp(fb2);
    ASSERT_EQ(ds.ActiveBuffer()->Code(), ParaFBtyp) << ds.ActiveBuffer()->FErrString;
    ds.Post();
    const TS7DL* l = ds.GetS7DL(Row(ds, "inst"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->FErrString, "#150107_1610 FB und SFB in STRUCT und ARRAY nicht erlaubt");
}

// A pasted name that is free stays as it is, and "Motor-1" does not block "Motor". A taken name
// gets a number: with Motor and Motor7 present the result is Motor8, one past the number in use,
// although Motor1 would be free.
TEST_F(DeklaDataSetTest, PastedNamesBecomeUniqueInTheTargetList) {
    struct {
        std::vector<std::string> Existing;
        const char* Expected;
    } const cases[] = {{{"Motor", "Motor7"}, "Motor8"}, {{"Motor"}, "Motor1"}, {{"Pumpe", "Motor-1"}, "Motor"}};
    uint16_t nr = 10;
    for (const auto& c : cases) {
        TParams lines;
        for (const auto& n : c.Existing) lines.emplace_back(n, StatDekla, "INT");
        // Each case gets a block number of its own, so the lines of the case before do not count
        // as existing names.
        TS7DB* db = Db(nr++, lines);
        TDBauDataSet ds;
        ds.SetData(*db);
        TS7DL motor;
        motor.FDeklaTyp = StatDekla;
        motor.StrToPara("REAL", false);
        motor.SetDeklaName("Motor");
        ds.PasteLineWithDragAndDrop(motor);
        EXPECT_GE(Row(ds, c.Expected), 0) << c.Expected;
        EXPECT_EQ(ds.RecordCount(), static_cast<int32_t>(c.Existing.size()) + 1);
        EXPECT_TRUE(db->DekloB()->FModified);
    }
}

TEST_F(DeklaDataSetTest, CopiedLinesGoThroughTheClipFileAndTheInternalClipboard) {
    TS7DB* db = Db(5, {{"speed", StatDekla, "INT"}});
    TDBauDataSet ds;
    ds.SetData(*db);
    ds.SetRecNo(0);
    // One copy fills both the clip file and the internal clipboard. The first paste finds the
    // file; after the file is removed the second paste still works and yields "speed2", because
    // "speed" and "speed1" are taken by then.
    ds.CopyLineToClipboard();
    EXPECT_TRUE(std::filesystem::exists(FDir / DeklaClipFileName));
    ds.PasteLineFromClipboard();
    EXPECT_GE(Row(ds, "speed1"), 0);
    // Without a readable clip file the internal clipboard serves.
    std::filesystem::remove(FDir / DeklaClipFileName);
    ds.PasteLineFromClipboard();
    EXPECT_GE(Row(ds, "speed2"), 0);
}

// The limits differ by column: an address width of 2 is raised to 4, a name width of 300 is cut to
// 100 and a comment width of 151 to 150.
TEST_F(DeklaDataSetTest, StoredWidthsAreClampedAndInitialValuesThatDoNotParseAreRefused) {
    TS7DB* db = Db(5, {{"count", StatDekla, "INT"}});
    TDBauDataSet ds;
    ds.SetData(*db);
    TWindProp wp;
    wp.ColAdr = 2;
    wp.ColName = 300;
    wp.ColKomment = 151;
    ds.SetFieldsWidth(wp);
    TWindProp back;
    ds.GetFieldsWidth(back);
    EXPECT_EQ(back.ColAdr, 4);
    EXPECT_EQ(back.ColName, 100);
    EXPECT_EQ(back.ColKomment, 150);

    ASSERT_TRUE(ds.SetCellText(0, ed::dcAnfangswert, "7"));
    ds.Post();
    EXPECT_EQ(ds.CellText(0, ed::dcAnfangswert), "7");
    // The refusal comes with the edit itself: SetCellText returns false and a message box names
    // the text. After CheckBrowseMode the cell still reads 7, so nothing of "abc" is left in an
    // open edit.
    EXPECT_FALSE(ds.SetCellText(0, ed::dcAnfangswert, "abc"));
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.CellText(0, ed::dcAnfangswert), "7");
    EXPECT_TRUE(boxes.Saw("#110717_0651\r\nFehler im Vorgabewert:abc"));
}

TEST_F(DeklaDataSetTest, EnterAfterAnArrayTypeGoesIntoItsElementLine) {
    TS7DB* db = Db(5, {{"a", StatDekla, "INT"}});
    TDBauDataSet ds;
    ds.SetData(*db);
    int32_t cursorColumn = -1;
    ds.OnMoveCursor = [&](int32_t, int32_t c) { cursorColumn = c; };
    ds.SetRecNo(0);
    ds.InsertAfter();
    ASSERT_EQ(ds.State(), ed::dsInsert);
    ds.SetCellText(ds.RecNo(), ed::dcName, "arr");
    ds.SetCellText(ds.RecNo(), ed::dcTyp, "ARRAY[1..4]");
    // Enter in the last column: the array is stored, no new line opens.
    EXPECT_FALSE(ds.CanInsertAfter());
    EXPECT_EQ(ds.State(), ed::dsBrowse);
    const TS7DL* element = ds.GetS7DL(ds.RecNo());
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->FNurMuster);
    EXPECT_EQ(cursorColumn, ed::dcTyp);
    EXPECT_EQ(ds.FieldMode(ds.RecNo(), ed::dcName), fmGrayed);
    EXPECT_NE(ds.FieldMode(ds.RecNo(), ed::dcTyp), fmGrayed);
}

TEST_F(DeklaDataSetTest, StructureEndsElementLinesAndTheDataViewAreNotDeleted) {
    TS7DB* db = Db(5, {{"s", StatDekla, "STRUCT"}, {"arr", StatDekla, "ARRAY[0..1]"}, {"x", StatDekla, "INT"}});
    TDBauDataSet ds;
    ds.SetData(*db);
    const int32_t rows = ds.RecordCount();
    // The rows behind "s" and "arr" are END_STRUCT and the element line. Both belong to the line
    // above them and cannot be deleted on their own, so the row count has to stay the same.
    for (const int32_t r : {Row(ds, "s") + 1, Row(ds, "arr") + 1}) {
        ds.SetRecNo(r);
        EXPECT_FALSE(ds.DeleteRecord()) << r;
        EXPECT_EQ(ds.RecordCount(), rows);
    }
    // In the data view even an ordinary row is refused. Back in the declaration view deleting
    // works again, as the removal of "x" shows.
    ds.SetView(dbDaten);
    ds.SetRecNo(0);
    EXPECT_FALSE(ds.DeleteRecord());
    ds.SetView(dbDeklaration);
    ds.SetRecNo(Row(ds, "x"));
    EXPECT_TRUE(ds.DeleteRecord());
    EXPECT_EQ(Row(ds, "x"), -1);
}

// The five rows of an empty FB stand for no stored line; they are there so that each section can
// be typed into. An edit of such a row creates the line.
TEST_F(DeklaDataSetTest, AnEmptyFbShowsOneRowPerSectionAndTypingIntoStatMakesTheFirstStatic) {
    TS7Bau* fb = Block(FB_Opt, 4, {});
    TFuncDataSet ds;
    ds.SetData(*fb->FDeklaB);
    ASSERT_EQ(ds.RowCount(), 5);
    const char* sections[] = {"in", "out", "in_out", "stat", "temp"};
    for (int32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(ds.CellText(r, ed::dcDeklaration), sections[r]);
        EXPECT_EQ(ds.CellText(r, ed::dcName), "");
    }
    EXPECT_TRUE(ds.Field(ed::dcAnfangswert).Visible);
    ASSERT_TRUE(ds.CellEditable(3, ed::dcName)) << ds.FieldMode(3, ed::dcName);
    // Only name and type are typed. The section StatDekla of the new line comes from row 3, the
    // placeholder of stat.
    ASSERT_TRUE(ds.SetCellText(3, ed::dcName, "level"));
    ASSERT_TRUE(ds.SetCellText(3, ed::dcTyp, "REAL"));
    ds.Post();
    ASSERT_EQ(fb->FDeklaB->Count(), 1u);
    EXPECT_EQ(fb->FDeklaB->GetLine(0)->FDeklaTyp, StatDekla);
    EXPECT_EQ(fb->FDeklaB->GetLine(0)->FDeklaName, "level");
    EXPECT_EQ(ds.RowCount(), 5) << "the placeholder of stat gives way to the line";
    EXPECT_EQ(ds.CellText(3, ed::dcName), "level");
    EXPECT_EQ(ds.CellText(4, ed::dcDeklaration), "temp");

    // An FC has no initial values to show.
    TS7Bau* fc = Block(FC_Opt, 4, {});
    TFuncDataSet fcs;
    fcs.SetData(*fc->FDeklaB);
    EXPECT_FALSE(fcs.Field(ed::dcAnfangswert).Visible);
    EXPECT_EQ(fcs.RowCount(), 4);
}

// The three INT variables take two bytes each, so "a" lies at byte 0, "b" at 2 and "w", the last
// row, at 4. Edits go to "w", and "a" serves to show that a post leaves other bytes alone.
TEST_F(DeklaDataSetTest, TheDataViewEditsOnlyValuesAddsNoRowsAndWritesPlcMemory) {
    TS7DB* db = Db(5, {{"a", StatDekla, "INT"}, {"b", StatDekla, "INT"}, {"w", StatDekla, "INT"}});
    TDBauDataSet ds;
    int32_t shownView = -1;
    ds.OnViewChanged = [&](int32_t v, int32_t) { shownView = v; };
    ds.SetData(*db);
    ds.SetView(dbDaten);
    EXPECT_EQ(shownView, 1);
    EXPECT_TRUE(ds.NoChangeRecCount());
    const int32_t last = ds.RecordCount() - 1;
    for (int32_t c = 0; c < ed::DeklaColumnCount; ++c)
        EXPECT_EQ(ds.CellEditable(last, c), c == ed::dcAktualwert) << c;
    // On the last row MoveBy(1) returns false and the table keeps its three rows, so moving down
    // cannot add a variable in this view.
    ds.SetRecNo(last);
    EXPECT_FALSE(ds.MoveBy(1));
    EXPECT_EQ(ds.RowCount(), 3);

    ASSERT_TRUE(ds.SetCellText(last, ed::dcAktualwert, "123"));
    ds.Post();
    // DBW 4 holds 123, most significant byte first.
    EXPECT_EQ(db->GetByteAtPos(4), 0);
    EXPECT_EQ(db->GetByteAtPos(5), 123);

    // A value posted while the CPU changed another one since the last refresh leaves that
    // other value as the CPU wrote it.
    db->SetByteAtPos(1, 9);  // DBW 0, "a"
    ASSERT_TRUE(ds.SetCellText(last, ed::dcAktualwert, "124"));
    ds.Post();
    EXPECT_EQ(db->GetByteAtPos(5), 124);
    EXPECT_EQ(db->GetByteAtPos(1), 9);
    // Puts 123 back, the value that the checks on the refused input below expect in the cell and
    // in byte 5.
    ASSERT_TRUE(ds.SetCellText(last, ed::dcAktualwert, "123"));
    ds.Post();

    // A value that does not parse keeps the old one and writes nothing.
    std::string shown;
    ds.OnError = [&](const std::string& e) { shown = e; };
    EXPECT_FALSE(ds.SetCellText(last, ed::dcAktualwert, "zwölf"));
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.CellText(last, ed::dcAktualwert), "123");
    EXPECT_NE(shown.find("zwölf"), std::string::npos);
    EXPECT_EQ(db->GetByteAtPos(5), 123);

    // The CPU changed the value: the refresh shows it without moving the cursor.
    db->SetByteAtPos(5, 77);
    // The byte was changed directly in the block's memory, so the cell follows only with this
    // refresh.
    ds.UpdateGrid();
    EXPECT_EQ(ds.CellText(last, ed::dcAktualwert), "77");
    EXPECT_EQ(ds.RecNo(), last);
}

// The structure "m" starts at byte 2, behind "a", and its members are "c" and "b" in that order.
// "b" lies 2 bytes into the structure, so the declaration view shows 2.0 and the data view 2 + 2 =
// 4.0. The row behind "b" is the end of the structure, whose address text starts with "=".
TEST_F(DeklaDataSetTest, AddressesAreRelativeInTheDeclarationViewAndAbsoluteInTheData) {
    TS7DB* db = Db(5, {{"a", StatDekla, "INT"}, {"m", StatDekla, "STRUCT"}});
    TS7DL* m = db->DekloB()->GetLine(1);
    m->StruDekluB->AddS7DlBeforeEndStruct(std::make_unique<TS7DL>());
    m->StruDekluB->AddS7DlBeforeEndStruct(std::make_unique<TS7DL>());
    const char* names[] = {"c", "b"};
    for (int i = 0; i < 2; ++i) {
        TS7DL* l = m->StruDekluB->GetLine(static_cast<std::size_t>(i));
        l->FDeklaTyp = StatDekla;
        l->StrToPara("INT", false);
        l->SetDeklaName(names[i]);
    }
    TDBauDataSet ds;
    ds.SetData(*db);
    ds.UpdateRows();
    EXPECT_EQ(ds.CellText(Row(ds, "m"), ed::dcAdresse), "2.0");
    EXPECT_EQ(ds.CellText(Row(ds, "b"), ed::dcAdresse), "2.0");
    EXPECT_EQ(ds.CellText(Row(ds, "b") + 1, ed::dcAdresse).substr(0, 1), "=");
    EXPECT_EQ(ds.CellIndent(Row(ds, "b"), ed::dcName), 5);
    ds.SetView(dbDaten);
    EXPECT_EQ(ds.CellText(Row(ds, "b"), ed::dcAdresse), "4.0");
}

TEST_F(DeklaDataSetTest, AnInstanceDbIsNeitherEditedNorPastedInto) {
    TUdt* udt = UdtList().CreateUserDefinedTypeBySym("Motor");
    udt->DekloB()->AddNewLine("speed", StatDekla, "INT");
    udt->DekloB()->UpdateMainDekla();
    TS7DB* db = Db(6, {});
    int32_t err = 0;
    // Together these calls turn the empty block into one made from the type Motor: the name of the
    // type, the lines generated from its declaration and the kind of its instance address.
    // IsInstanzDB below confirms the result before the refusals are tested.
    db->SetUdtInstName("Motor");
    db->ErzeugeIDBZeilen(udt->DekloB(), err);
    db->DekloB()->FInstAdr.Opt = UDTOpt;
    TDBauDataSet ds;
    ds.SetData(*db);
    ASSERT_TRUE(db->IsInstanzDB());
    EXPECT_FALSE(ds.IsEditable());
    TS7DL line;
    line.SetDeklaName("x");
    ds.PasteLineWithDragAndDrop(line);
    EXPECT_TRUE(boxes.Saw("#110717_0653\r\nBaustein ist IDB oder ein \"DB von UDT\". Editieren nicht möglich."));
    UdtList().Loesche_Udt_Ohne_File("Motor");
}

// The menu can be stricter than a post: it does not offer POINTER for an output of an FC, while
// the same type typed into the cell is accepted. With NullDekla not even BOOL is offered.
TEST_F(DeklaDataSetTest, TheTypeMenuOffersWhatTheSectionAdmits) {
    using ed::TypMenuEntryEnabled;
    EXPECT_TRUE(TypMenuEntryEnabled(InDekla, FB_Opt, TimerTyp));
    EXPECT_FALSE(TypMenuEntryEnabled(OutDekla, FB_Opt, TimerTyp));
    EXPECT_FALSE(TypMenuEntryEnabled(FOutDekla, FC_Opt, PointerTyp)) << "the menu's out set is the plain one";
    EXPECT_TRUE(TypMenuEntryEnabled(TempDekla, FB_Opt, AnyTyp));
    EXPECT_FALSE(TypMenuEntryEnabled(StatDekla, FB_Opt, AnyTyp));
    EXPECT_FALSE(TypMenuEntryEnabled(NullDekla, FB_Opt, BoolTyp));
    EXPECT_FALSE(TypMenuEntryEnabled(InDekla, FB_Opt, 72));
}

}  // namespace

namespace {

using namespace editortest;
using awltest::TParams;
namespace ed = korvex::editors;

// The types of the project folder, with their files.
class UdtEditing : public EditorTest {
protected:
    // Empties the global type list before the base fixture is taken down, so that no type reaches
    // the next test.
    void TearDown() override {
        UdtList().ClearUpUdtList();
        EditorTest::TearDown();
    }
    std::filesystem::path BlockDir() const { return korvex::blocks::BlockFolder(); }
    // The type is saved right after it is built. It therefore starts out unmodified and has its
    // file Motor.udt, which the tests on changes and renaming rely on.
    TUdt* Motor() {
        TUdt* u = UdtList().CreateUserDefinedTypeBySym("Motor");
        u->DekloB()->AddNewLine("speed", StatDekla, "INT");
        u->DekloB()->UpdateMainDekla();
        u->UdtSaveToFile();
        return u;
    }
    korvex::test::RecordedBoxes boxes;
};

TEST_F(UdtEditing, AStandInTypeAndTheRsLogixTextOfAType) {
    TS7DeklaB* dummy = UdtList().MakeDummyUdt(5, 12);
    ASSERT_EQ(dummy->Count(), 1u);
    EXPECT_EQ(dummy->GetLine(0)->FDeklaName, "Dummy");
    EXPECT_EQ(dummy->GetLine(0)->ParaTypStr(), "ARRAY[0..11]");
    EXPECT_TRUE(std::filesystem::exists(BlockDir() / "UDT5.udt"));

    std::vector<std::string> rsl;
    Motor()->ExportRsl(rsl);
    ASSERT_GE(rsl.size(), 4u);
    EXPECT_EQ(rsl[0], "");
    EXPECT_EQ(rsl[1], "DATATYPE Motor (FamilyType := NoFamily)");
    EXPECT_EQ(rsl[rsl.size() - 2], "END_DATATYPE");
    std::vector<std::string> none;
    UdtList().CreateUserDefinedTypeBySym("Leer")->ExportRsl(none);
    EXPECT_TRUE(none.empty());
}

// Modified turns true as soon as a line is added, without any UpdateMainDekla. RestoreDeklaB puts
// the stored copy back, after which the added line is gone and the type counts as unchanged again.
TEST_F(UdtEditing, ChangesCountAgainstTheStoredCopyAndNoBringsItBack) {
    TUdt* u = Motor();
    EXPECT_FALSE(u->Modified());
    u->DekloB()->AddNewLine("current", StatDekla, "REAL");
    EXPECT_TRUE(u->Modified());
    u->RestoreDeklaB();
    ASSERT_EQ(u->DekloB()->Count(), 1u);
    EXPECT_EQ(u->DekloB()->GetLine(0)->FDeklaName, "speed");
    EXPECT_FALSE(u->Modified());
}

TEST_F(UdtEditing, ARenameWritesTheNewFileFirstAndAFailedOneKeepsTheOld) {
    TUdt* u = Motor();
    u->Rename("Pumpe");
    EXPECT_TRUE(std::filesystem::exists(BlockDir() / "Pumpe.udt"));
    EXPECT_FALSE(std::filesystem::exists(BlockDir() / "Motor.udt"));
    // The name of the type is also its file name: "../Pumpe" would lead out of the block folder
    // and "a/b" into a folder below it. Such names throw and leave the type's name as it was.
    for (const char* bad : {"../Pumpe", "a/b", "a\\b"}) {
        EXPECT_THROW(u->Rename(bad), EMakroException) << bad;
        EXPECT_EQ(u->UdtName(), "Pumpe");
    }
    // A new file that cannot be written (a folder stands in its place): the old file and
    // the name stay, and the failure says why.
    namespace fs = std::filesystem;
    fs::create_directory(BlockDir() / "Ventil.udt");
    EXPECT_THROW(u->Rename("Ventil"), std::exception);
    EXPECT_EQ(u->UdtName(), "Pumpe");
    EXPECT_TRUE(fs::exists(BlockDir() / "Pumpe.udt"));
    EXPECT_TRUE(fs::is_directory(BlockDir() / "Ventil.udt"));
}

TEST_F(UdtEditing, OtherTypesUsingAChangedTypeTakeItsLines) {
    TUdt* motor = Motor();
    TUdt* anlage = UdtList().CreateUserDefinedTypeBySym("Anlage");
    anlage->DekloB()->AddNewLine("m", StatDekla, "Motor");
    anlage->DekloB()->UpdateMainDekla();
    // A member of type Motor holds its own copy of Motor's lines. Adding "current" to Motor does
    // not reach this copy until CheckAllUDTUses is called, which raises the count from 1 to 2.
    ASSERT_EQ(anlage->DekloB()->GetLine(0)->StruDekluB->Count(), 1u);
    motor->DekloB()->AddNewLine("current", StatDekla, "REAL");
    motor->DekloB()->UpdateMainDekla();
    // Cleared so that the flag checked at the end can only come from CheckAllUDTUses and not from
    // building the type above.
    anlage->DekloB()->FModified = false;
    UdtList().CheckAllUDTUses("Motor", motor->DekloB());
    EXPECT_EQ(anlage->DekloB()->GetLine(0)->StruDekluB->Count(), 2u);
    EXPECT_TRUE(anlage->DekloB()->FModified);
}

TEST_F(UdtEditing, AChangedProfileOfAHeaderAsksBeforeItReachesTheTypesBelow) {
    Motor();
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(7), nullptr));
    db->DekloB()->AddNewLine("m", StatDekla, "Motor");
    db->DekloB()->UpdateMainDekla();
    TAlignOrder rsl = db->DekloB()->FAlignOrder;
    // Picks whichever of the two alignments the block does not have at present, so the header
    // differs from the declaration whatever the default is.
    rsl.FRecAlignment = rsl.FRecAlignment == alDWord ? alByte : alDWord;
    db->BauKopf.SetDeklaAlignOrder(rsl);
    boxes.Answer = korvex::mrNo;
    // The answer No concerns the types below only. The block's own declaration takes the new
    // profile all the same, which is why a second call finds nothing changed and does not ask.
    ed::ApplyHeaderAlignment(*db);
    EXPECT_TRUE(boxes.Saw("Attributes have been changed.\r\nApply for ALL underlying types?"));
    EXPECT_TRUE(SameAlignOrder(db->DekloB()->FAlignOrder, rsl));
    // The same profile again asks nothing.
    const auto asked = boxes.Texts.size();
    ed::ApplyHeaderAlignment(*db);
    EXPECT_EQ(boxes.Texts.size(), asked);
}

TEST_F(UdtEditing, AnOverlongCommentPrintsOnAContinuationRow) {
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(8), nullptr));
    TS7DL* l = db->DekloB()->AddNewLine("w", StatDekla, "INT");
    // The comment has 80 characters, and the last column holds 59 of them. The 59 a's fill the row
    // of the variable and the 21 b's move to the next row, whose first seven characters, as wide
    // as "Adresse", stay blank.
    l->SetKommentar(std::string(59, 'a') + std::string(21, 'b'));
    db->DekloB()->UpdateMainDekla();
    const auto rows = ed::DeklaPrintRows(*db->DekloB(), true);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].Bold);
    EXPECT_EQ(rows[0].Text.substr(0, 8), "Adresse|");
    EXPECT_EQ(rows[2].Text.substr(rows[2].Text.size() - 59), std::string(59, 'a'));
    const std::string rest = rows[3].Text.substr(rows[3].Text.rfind('|') + 1);
    EXPECT_EQ(rest.substr(0, 21), std::string(21, 'b'));
    EXPECT_EQ(rows[3].Text.substr(0, 7), std::string(7, ' '));
}

// A choice dialog that answers with one entry.
class ChoosingBoxes : public korvex::test::RecordedBoxes {
public:
    // Answers at once and records the text, so that Saw finds this dialog as it does the ordinary
    // boxes.
    int32_t ShowChoiceDialog(const std::string&, const std::string& text, const std::vector<std::string>&, int32_t,
                             int32_t) override {
        Texts.push_back(text);
        return Choice;
    }
    int32_t Choice = 3;
};

TEST_F(EditorTest, MemoryThatDiffersFromTheFileStaysWhenNoDataIsMoved) {
    ChoosingBoxes choose;
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(9), nullptr));
    db->DekloB()->AddNewLine("w", StatDekla, "INT");
    db->DekloB()->UpdateMainDekla();
    int32_t err = 0;
    db->MakeMem(err);
    db->UpdateMem(true);
    // Changes memory only: the declared value stays 0 while byte 1 holds 42. UpdateMem(false)
    // notices the difference and asks, and with the answer given here neither side is copied over
    // the other.
    db->SetByteAtPos(1, 42);
    db->UpdateMem(false);
    EXPECT_TRUE(choose.Saw("Die Daten im S7-Speicher und in der Datei sind verschieden."));
    EXPECT_EQ(db->GetByteAtPos(1), 42);
    EXPECT_EQ(ValueToStr(*db->DekloB()->GetLine(0)), "0");
}

}  // namespace

namespace {

// The trace log: a new line appended and posted, then a move past the end, each with its row
// and a running counter; the log holds its last rows only.
TEST_F(DeklaDataSetTest, TheTraceLogRecordsInsertsPostsAndTheMovePastTheEnd) {
    ed::TComDataSetLog& log = ed::TComDataSetLog::Instance();
    // The log is one shared object. Clear also sets its counter back, without which the rows below
    // would not start at 1.
    log.Clear();
    TS7DB* db = Db(6, {{"a", StatDekla, "INT"}});
    TDBauDataSet ds;
    ds.SetData(*db);
    EXPECT_EQ(log.Current, &ds);
    AppendLine(ds, "b", "REAL");
    ASSERT_GE(log.Rows().size(), 4u);
    const std::vector<std::string> rows(log.Rows().begin(), log.Rows().end());
    EXPECT_EQ(rows[0], "1   DoBeforInsert        -> Next stat  ");
    EXPECT_EQ(rows[1], "2   InitRecord           -> S7DL stat  ");
    EXPECT_EQ(rows[2], "3   InitRecord           =RecNo 1  No RecNoDL");
    EXPECT_EQ(rows[3], "4   DoBeforePost         Ist Buf stat   Nxt stat  ");
    // The move has to start from the last row, because only a step beyond it is logged with EOF.
    ASSERT_TRUE(ds.SetRecNo(ds.RowCount() - 1));
    ds.MoveBy(1);
    EXPECT_EQ(log.Rows()[4], "5   MoveBy 1 EOF         -> Next stat  ");
    log.AddEmpty();
    EXPECT_EQ(log.Rows().back(), "");
    ds.DumpStruct();
    EXPECT_NE(log.Rows().back().find("A1         b "), std::string::npos) << log.Rows().back();
    // A long session keeps the newest rows.
    for (size_t i = 0; i < ed::TComDataSetLog::MaxRows; ++i) log.Add("x");
    EXPECT_EQ(log.Rows().size(), ed::TComDataSetLog::MaxRows);
    EXPECT_EQ(log.Rows().back(), std::to_string(log.Counter()) + "x");
    ds.Close();
    log.Clear();
}

}  // namespace
