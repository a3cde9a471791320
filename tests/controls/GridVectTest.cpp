// The string grid (clean-up, rows, XML form, line commands, data sets), the vector panels
// (origin, shifts, mixed coordinates, the shared unit), the sensor group and the amorph
// value edit.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "controls/SensorGroup.h"
#include "controls/StringGrid.h"
#include "controls/VectPanels.h"
#include "core/MakroExceptionBase.h"
#include "core/Units.h"
#include "support/CoreState.h"

using namespace korvex::controls;

namespace {

// ---- grids ----

std::vector<std::string> Column(const TavuStringGridModel& g, int32_t col) {
    // Starting at FixedRows skips the title row, and the empty row at the end is included, so the
    // expected lists show whether it is there.
    std::vector<std::string> out;
    for (int32_t r = g.FixedRows(); r < g.RowCount(); ++r) out.push_back(g.Cell(col, r));
    return out;
}

// Data rows with these texts in column 1 (no clean-up yet).
void Fill(TavuStringGridModel& g, const std::vector<std::string>& col1) {
    // The extra row is the title row, which is why text i goes into row i + 1.
    g.SetRowCount(static_cast<int32_t>(col1.size()) + 1);
    for (size_t i = 0; i < col1.size(); ++i) g.SetCell(1, static_cast<int32_t>(i) + 1, col1[i]);
}

struct CleanCase {
    std::vector<std::string> rows;
    std::vector<std::string> after;
};

class GridCleanUp : public ::testing::TestWithParam<CleanCase> {};

// CleanUp has to keep the order of the filled rows and leave one empty row at the end for new
// input, adding it where it is missing.
TEST_P(GridCleanUp, KeepsTheTextsInOrderAndOneEmptyRowAtTheEnd) {
    TavuStringGridModel g(3, 2);
    Fill(g, GetParam().rows);
    g.CleanUp();
    EXPECT_EQ(Column(g, 1), GetParam().after);
}

// Empty rows are treated differently by position: the one between "A" and "B" disappears, while
// the two before "B" shrink to one. Four empty rows leave just one.
INSTANTIATE_TEST_SUITE_P(Rows, GridCleanUp,
                         ::testing::Values(CleanCase{{"A", "", "B", ""}, {"A", "B", ""}},
                                           CleanCase{{"", "", "B"}, {"", "B", ""}},
                                           CleanCase{{"A", "B"}, {"A", "B", ""}},
                                           CleanCase{{"", "", "", ""}, {""}}));

TEST(Grid, FreshGridIsTitleRowAndOneEmptyRow) {
    TavuStringGridModel g;
    EXPECT_EQ(g.RowCount(), 2);
}

TEST(Grid, NumberedRowWithOnlyItsNumberIsEmptyAndTheOnlyRowIsEmptiedNotRemoved) {
    TavuStringGridModel g(3, 2);
    Fill(g, {"A"});
    // The record's first text belongs to column 0, so "B" lands in column 1 of the new row 2.
    g.AppendRecord({"", "B"});
    g.SetNumbered(true);
    EXPECT_EQ(g.Cell(0, 2), "2");
    EXPECT_FALSE(g.RowIsEmpty(2));
    // With "B" gone, row 2 holds nothing but its number. That must not count as content, or
    // numbered grids would never have an empty row.
    g.SetCell(1, 2, "");
    EXPECT_TRUE(g.RowIsEmpty(2));
    g.DeleteRow(2);
    // Row 1 is now the only data row. Deleting it clears the cells but keeps the row, so the grid
    // still has its title row and one row for input.
    g.DeleteRow(1);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cell(1, 1), "");
}

TEST(Grid, XmlFormHoldsTheCountsAndTheDataCellsOnly) {
    TavuStringGridModel g(3, 3);
    g.SetRowCount(3);
    g.SetCell(1, 1, "a");
    g.SetCell(2, 2, "d");
    // Column 0 is fixed, so this text must not reach the XML. The stored counts still include the
    // fixed row and column: "3" for two data columns and two data rows.
    g.SetCell(0, 1, "fixed");
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("Grid");
    g.SaveXML(node);
    std::vector<std::string> names;
    for (pugi::xml_node c : node.children()) names.push_back(c.name());
    EXPECT_EQ(names, (std::vector<std::string>{"ColCount", "Col1", "Col2"}));
    EXPECT_STREQ(node.child("ColCount").text().get(), "3");
    for (const char* col : {"Col1", "Col2"}) {
        pugi::xml_node c = node.child(col);
        EXPECT_STREQ(c.child("RowCount").text().get(), "3");
        EXPECT_TRUE(c.child("Row1") && c.child("Row2") && !c.child("Row0")) << col;
    }
    EXPECT_STREQ(node.child("Col2").child("Row2").text().get(), "d");

    // A wider grid keeps its width and the missing nodes appear in the document.
    TavuStringGridModel wide(5, 2);
    // Loading sets the rows from the document (2 become 3) but does not make the grid narrower: 5
    // columns stay, although the document says 3. Loading also changes the document, adding nodes
    // for cells it lacks, such as Col4 with Row2.
    wide.LoadXML(node);
    EXPECT_EQ(wide.ColCount(), 5);
    EXPECT_EQ(wide.RowCount(), 3);
    EXPECT_EQ(wide.Cell(1, 1), "a");
    EXPECT_EQ(wide.Cell(2, 2), "d");
    EXPECT_TRUE(node.child("Col4").child("Row2"));
}

TEST(Grid, LoadRefusesToGrowBeyondItsLimits) {
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("Grid");
    // The count comes from the document and could demand a huge allocation. The load must cap it
    // and carry on without an exception.
    node.append_child("ColCount").text().set("999999999");
    TavuStringGridModel g(2, 2);
    g.LoadXML(node);
    EXPECT_LE(g.ColCount(), 1000);
}

TEST(Grid, CopyAndPasteOfARowWithoutDataSet) {
    TavuStringGridModel g(3, 2);
    Fill(g, {"A", "B"});
    g.CurrentRow = 1;
    g.CopyLineClick();
    g.CurrentRow = 2;
    // The copied row is inserted at the current row and pushes "B" down; it does not overwrite it.
    // The cut that follows takes one "A" out again.
    g.PasteLineClick();
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"A", "A", "B"}));
    g.CutLineClick();
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"A", "B"}));
}

TEST(Grid, WizardGridAddsNamesOnceAndSortsDroppingRepeatedKeys) {
    MakroSchnittstelleGridModel g(4, 2);
    g.SetCell(1, 1, "A");
    // "a" is dropped because "A" is already in the grid and case is ignored. The names are
    // compared with what was there before the call, so "B", given twice, is added twice.
    g.AddVollQualNames(1, {"a", "B", "B"});
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"A", "B", "B", ""}));

    MakroSchnittstelleGridModel s(4, 4);
    s.SetRowCount(4);
    const char* keys[] = {"b", "a", "B"};
    for (int r = 1; r <= 3; ++r) {
        s.SetCell(1, r, keys[r - 1]);
        s.SetCell(2, r, std::string("t") + keys[r - 1]);
    }
    // Sorting ignores case, so "b" and "B" are the same key, and the first row with that key
    // survives. Whole rows move and vanish together: column 2 keeps "tb", and "tB" goes with its
    // row.
    s.Sort(1);
    EXPECT_EQ(Column(s, 1), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(Column(s, 2), (std::vector<std::string>{"ta", "tb", ""}));
}

// A data set of one text column.
struct Named : TDatenObjekt {
    using TDatenObjekt::TDatenObjekt;
    std::string Name;
    // Column 1 is the name; other columns read as empty, and ReadField ignores text meant for
    // them.
    std::string WriteField(int32_t col) const override { return col == 1 ? Name : std::string(); }
    void ReadField(int32_t col, const std::string& t) override {
        if (col == 1) Name = t;
    }
    // The copy belongs to the given owner, which may be another set than the source's, and it is
    // handed to the caller through the unique_ptr. A field added to Named has to be copied here as
    // well.
    std::unique_ptr<TDatenObjekt> CopySelf(TTavuDatenSet* owner) const override {
        auto c = std::make_unique<Named>(owner);
        c->Name = Name;
        return c;
    }
};
// The set creates its rows through NewDatenObjekt, so overriding it is what makes new rows of type
// Named.
struct Names : TTavuDatenSet {
    Names() : TTavuDatenSet("Names", nullptr) {}
    std::unique_ptr<TDatenObjekt> NewDatenObjekt() override { return std::make_unique<Named>(this); }
};

TEST(Grid, EditsOfADataSetGoIntoItsObjectsAndTheGridFollows) {
    // The set is declared before the grid and so outlives it, since the grid is given its address.
    Names set;
    TavuStringGridModel g(2, 2);
    g.SetDaten(&set);
    // Beginning an edit on the blank row switches to insert, but the object is created by the
    // SetEditText that follows. On a row that already has an object, the same two calls go through
    // dssEdit and change it in place.
    EXPECT_EQ(g.GetEditText(1, 1), "");
    EXPECT_EQ(g.Status(), dssInsert);
    g.SetEditText(1, 1, "x");
    EXPECT_EQ(g.Status(), dssBrowse);
    ASSERT_EQ(set.count(), 1);
    g.ExperimentalShowDaten();
    EXPECT_EQ(g.GetEditText(1, 1), "x");
    EXPECT_EQ(g.Status(), dssEdit);
    g.SetEditText(1, 1, "y");
    // GetZelle counts objects from 0, so grid row 1 is object 0. An index past the last object
    // returns the text "Err" and does not throw.
    EXPECT_EQ(set.GetZelle(1, 0), "y");
    EXPECT_EQ(set.GetZelle(1, 5), "Err");

    g.CurrentRow = 1;
    g.CopyLineClick();
    // With a data set attached, the line commands work on the objects: pasting adds one, deleting
    // removes one, and the grid then shows the remaining object and the blank row.
    g.PasteLineClick();
    EXPECT_EQ(set.count(), 2);
    g.DeleteLineClick();
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"y", ""}));
}

// A row that follows its source's comment.
struct Watched : TDatenObjekt {
    using TDatenObjekt::TDatenObjekt;
    int Calls = 0;
    // A non-null marker that is compared but not dereferenced. Finding nullptr here later proves
    // that OnNotification ran and was handed null.
    TNotifyClass* Last = reinterpret_cast<TNotifyClass*>(1);
    void OnNotification(TNotifyClass* source) override {
        ++Calls;
        Last = source;
    }
};

TEST(Grid, ADataObjectForgetsADestroyedSource) {
    Watched row(nullptr);
    {
        // The source lives only in this block. The treaty ties the row to it, and SetDatenUrsprung
        // makes it the row's origin, so the block's end destroys an origin that is still in use.
        TNotifyClass source;
        TNotifyTreaty treaty{&row.NotifySink(), nullptr};
        source.AcceptNotifyTreaty(treaty);
        row.NotifySink().SetDatenUrsprung(&source);
    }
    // The notification is delivered by hand after the source is gone. The row must still be told,
    // but with nullptr, and both the stored origin and the pending actions have to be cleared.
    row.NotifySink().FNotifyActions = TNotifyActionSet{naDestroyed};
    row.NotifySink().HandleNotification(TNotifyActionSet{naDestroyed});
    // The destruction itself may already have notified the row, so the exact number of calls is
    // left open.
    EXPECT_GE(row.Calls, 1);
    EXPECT_EQ(row.Last, nullptr) << "the destroyed source is not handed on";
    EXPECT_EQ(row.NotifySink().DatenUrsprung(), nullptr);
    EXPECT_TRUE(row.NotifySink().FNotifyActions.Empty());
    TDatenObjekt plain(nullptr);
    // The base class throws on a notification, so a row type that is tied to a source has to
    // override OnNotification, as Watched does.
    EXPECT_THROW(plain.OnNotification(nullptr), EMakroException);
}

// ---- vector panels ----

class VectPanels : public ::testing::Test {
protected:
    // The display unit is one value shared by the panels, and one of the tests below switches it.
    // It is set before and after each test so that the expected texts don't depend on the test
    // order.
    void SetUp() override { VectDisplayUnit() = u_mm; }
    void TearDown() override { VectDisplayUnit() = u_mm; }
    static void Type(ComVectPanelModel& p, TKoord k, const std::string& text) {
        p.Edit(k).SetText(text);
        // SetText only places the text in the field; ApplyText makes the panel take it over, as
        // when the user finishes an entry.
        p.Edit(k).ApplyText();
    }
};

TEST_F(VectPanels, ValuesAreShownRelativeToTheOriginAndReadBackAbsolute) {
    ComVectPanelModel p(TVectPanelKind::Pos);
    const TVect origin{500000, 0, 0};
    // One millimetre is 1000 internal units. The shown number is (1500000 - 500000) / 1000 = 1000.
    p.SetPosData_my(TVect{1500000, 0, 0}, [origin] { return origin; });
    EXPECT_EQ(p.Edit(TKoord::kx).Text(), "1000");
    // A new origin keeps the absolute value: the shown number changes.
    p.NewOriginFunc(NullVector);
    EXPECT_EQ(p.Edit(TKoord::kx).Text(), "1500");
    TVect w;
    p.GetData_my(w);
    EXPECT_EQ(w.kx, 1500000);
    p.NewOriginFunc([origin] { return origin; });
    // Typed numbers count from the origin: 250 mm is 250000, and adding the origin of 500000 gives
    // the absolute 750000.
    Type(p, TKoord::kx, "250");
    TVect v;
    p.GetData_my(v);
    EXPECT_EQ(v.kx, 750000);
    // A position panel gets its values together with an origin through SetPosData_my, so the plain
    // setter is refused.
    EXPECT_THROW(p.SetData_my(1, 2, 3), EMakroException);
}

TEST_F(VectPanels, PlusTypesAShiftAndAShiftPanelAlwaysShifts) {
    for (TVectPanelKind kind : {TVectPanelKind::Com, TVectPanelKind::Shift}) {
        ComVectPanelModel p(kind);
        p.SetData_my(2000000, 0, 0);
        // An ordinary panel needs the plus sign to read a number as a shift, while a shift panel
        // takes a bare "10" that way. Both arrive at 2000000 + 10000.
        Type(p, TKoord::kx, kind == TVectPanelKind::Shift ? "10" : "+10");
        TVect v;
        p.GetData_my(v);
        EXPECT_EQ(v.kx, 2010000);
        bool changed = false, shifted = false;
        TBoolVector pos{};
        TVect newPos, shift;
        // A shift is reported apart from a new position, so further objects can be moved by the
        // same 10000 from wherever they are.
        p.GetDummyDataMitShift(changed, pos, newPos, shifted, shift);
        EXPECT_TRUE(shifted);
        EXPECT_FALSE(changed);
        EXPECT_EQ(shift.kx, 10000);
    }
}

TEST_F(VectPanels, MixedCoordinatesStayEmptyAndSaveNothing) {
    ComVectPanelModel p;
    p.SetData_my(0, 0, 0);
    // The further object has y = 5 and the first y = 0, so y is mixed, while x and z remain
    // usable.
    p.SetVectDummyData(TVect{0, 5, 0}, TVect{0, 0, 0});
    EXPECT_FALSE(p.NoDummyVect(TKoord::ky));
    EXPECT_TRUE(p.NoDummyVect(TKoord::kx));
    Type(p, TKoord::kx, "3");
    TVect keep{7, 8, 9};
    p.GetData_my(keep);
    // x takes the typed 3 mm, y keeps the caller's 8 because it is mixed, and z is overwritten
    // with the panel's 0.
    EXPECT_EQ(keep, (TVect{3000, 8, 0}));
    bool changed = false, shifted = false;
    TBoolVector pos{};
    TVect newPos, shift;
    p.GetDummyDataMitShift(changed, pos, newPos, shifted, shift);
    // Only the coordinate that was typed is marked for further objects. z is equal in both but was
    // not edited, so it stays false.
    EXPECT_EQ(pos, (TBoolVector{true, false, false}));
    EXPECT_EQ(newPos.kx, 3000);
}

TEST_F(VectPanels, UnitLabelTogglesMetresAndMillimetres) {
    ComVectPanelModel p;
    p.SetData_my(1500000, 0, 0);
    p.UnitLabelClick();
    EXPECT_EQ(VectDisplayUnit(), u_m);
    // The stored value does not change, only its text: 1500000 is 1500 mm or 1.500 m.
    EXPECT_EQ(p.Edit(TKoord::kx).Text(), "1.500");
    p.UnitLabelClick();
    EXPECT_EQ(VectDisplayUnit(), u_mm);
}

TEST_F(VectPanels, FeatureVectorWritesOthersOnlyWhereTheyWereNotMixed) {
    FeatureVectPanelModel p;
    p.SetVectData(TVect{0, 0, 0});
    p.SetVectDummyData(TVect{0, 5000, 0});
    Type(p, TKoord::kx, "1");
    p.GetVectData({});
    TVect written{};
    int calls = 0;
    // The vector handed over is put together per coordinate: x is the typed 1 mm, y the further
    // object's own 5000 because it was mixed, and z the common 0.
    p.GetVectDummyData(TVect{0, 5000, 0}, [&](const TVect& v) {
        written = v;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(written, (TVect{1000, 5000, 0}));
}

TEST_F(VectPanels, AFromShiftLocksTheToCoordinateAndOnlyTheFromShiftIsReported) {
    VectVonNachPanelModel p;
    p.SetVonNachData(TVect{1000000, 0, 0}, TVect{0, 0, 0}, TVect{2000000, 0, 0}, NullVector);
    // The end point is shown as 1000000 + 2000000, that is 3000 mm, so it is not the bare third
    // argument.
    EXPECT_EQ(p.Nach().Edit(TKoord::kx).Text(), "3000");
    // Shifting the start in x moves the end along with it. The end's x is therefore locked and
    // marked as mixed until an absolute number is typed for the start, as the "4" below does.
    Type(p.Von(), TKoord::kx, "+5");
    EXPECT_TRUE(p.Nach().Edit(TKoord::kx).Locked);
    EXPECT_FALSE(p.Nach().NoDummyVect(TKoord::kx));
    Type(p.Nach(), TKoord::ky, "+7");
    bool changed = false, shifted = false;
    TBoolVector vonC{}, nachC{};
    TVect von, nach, shift;
    p.GetVonNachDummyData(changed, vonC, von, nachC, nach, shifted, shift);
    EXPECT_TRUE(shifted);
    // The 7 mm typed for the end point's y do not appear here: a single shift is reported, and it
    // is that of the start point.
    EXPECT_EQ(shift, (TVect{5000, 0, 0}));
    Type(p.Von(), TKoord::kx, "4");
    EXPECT_FALSE(p.Nach().Edit(TKoord::kx).Locked);
}

TEST_F(VectPanels, SubVectorsKeepTheirMixedMarksPerIndex) {
    FeaSubVectPanelModel p;
    p.SetDataInitForDummy(2);
    // Index 1 gets its mixed mark for y first. Loading the shown vector for that index afterwards
    // must bring the mark back, not clear it.
    p.SetVectDummyDataIdx(TVect{0, 1, 0}, TVect{0, 0, 0}, 1);
    p.SetVectDataIdx(TVect{0, 0, 0}, 1);
    EXPECT_FALSE(p.NoDummyVect(TKoord::ky));
    std::vector<std::pair<int32_t, TVect>> writes;
    // The first vector is the further object's value and the second the new one. x and z come from
    // the new vector, and y stays 9 because it is mixed.
    p.GetVectDummyDataIdx([&](int32_t i, const TVect& v) { writes.push_back({i, v}); }, TVect{9, 9, 9},
                          TVect{1, 2, 3}, 1);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].second, (TVect{1, 9, 3})) << "the mixed Y keeps the further object's value";
}

// ---- sensor group ----

TEST(SensorGroup, BoxesArePlacedByColumnsAndOnlyTheirClassesAreWritten) {
    TavuSensorGroupModel g;
    g.ColCount = 2;
    // The order of these calls gives the box order, filled row by row. With two columns, box 1
    // stands beside box 0 at Left 108, and box 2 starts the second row at Left 8, Top 32.
    for (TSensClass c : {tscNormDyn, tscMark, tscStatik}) g.CheckBoxIndex(c);
    EXPECT_EQ(g.Boxes()[2]->Top, 32);
    EXPECT_EQ(g.Boxes()[2]->Left, 8);
    EXPECT_EQ(g.Boxes()[1]->Left, 108);

    TSensClassRec shown;
    shown.FSensMark = true;
    g.SetSensData(shown);
    TSensClassRec further;
    further.FSensMark = true;
    further.FSynsFluid = true;   // no box: kept for the further object
    further.FSensStatik = true;  // differs: grayed
    g.SetDummy(further);
    TSensClassRec got;
    // The first object is built from the boxes, so a class without a box stays false in it.
    g.GetSensData([&](const TSensClassRec& r) { got = r; });
    EXPECT_TRUE(got.FSensMark);
    EXPECT_FALSE(got.FSynsFluid);
    TSensClassRec other;
    // For a further object the boxes are laid over its own flags. FSynsFluid has no box and
    // FSensStatik is grayed, so both keep the value they had; FSensMark comes from its checked
    // box.
    g.GetDummy(further, [&](const TSensClassRec& r) { other = r; });
    EXPECT_TRUE(other.FSynsFluid);
    EXPECT_TRUE(other.FSensStatik) << "a grayed box leaves the further object's flag";
    EXPECT_TRUE(other.FSensMark);
}

// ---- amorph value edit ----

struct CellCase {
    TAmorphType type;
    int width;  // 8, 16, 32 or 64
    uint64_t value;
    const char* text;
};

class AmorphCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(AmorphCell, EachEntryRoutesNarrowFormatsAndMarksWiderOnes) {
    const CellCase& c = GetParam();
    EdAmorphModel e;
    e.AmorphType = c.type;
    switch (c.width) {
        case 8: e.SetValueB(static_cast<uint8_t>(c.value)); break;
        case 16: e.SetValueW(static_cast<uint16_t>(c.value)); break;
        case 32: e.SetValueD(static_cast<uint32_t>(c.value)); break;
        default: e.SetValueO(c.value); break;
    }
    EXPECT_EQ(e.Text(), c.text);
}

// A format wider than the cell gives "----", as atUWord does on 8 bits. A narrower one uses the
// low part: 0x1234 as atUByte is 0x34, shown as 52. Signed formats read the top bit, so 0xFB is
// -5, and 0x3F800000 is 1.0 as a single.
INSTANTIATE_TEST_SUITE_P(
    Entries, AmorphCell,
    ::testing::Values(CellCase{atSingle, 32, 0x3F800000, "       1.000"}, CellCase{atHDWord, 32, 0x3F800000, "3F800000"},
                      CellCase{atUByte, 8, 5, "05"}, CellCase{atSByte, 8, 0xFB, "-05"},
                      CellCase{atUWord, 8, 5, "----"}, CellCase{atUByte, 32, 0x1234, "52"},
                      CellCase{atReal, 32, 0, "----"}, CellCase{atANY, 64, 1, "0"},
                      CellCase{atASCII, 64, 1, "0"}));

TEST(AmorphCellEdit, TypedTextIsStoredByTheFormatOrRefused) {
    uint32_t cell = 0xFFFFFFFF;
    EdAmorphPanelModel p;
    // The edit writes into this variable through its address, so each ApplyText below can be
    // checked on the cell itself.
    p.RegisterMonitor(&cell, nullptr);
    EdAmorphModel& e = p.Edit();
    e.AmorphType = atSByte;
    e.SetText("-2");
    e.ApplyText();
    EXPECT_EQ(cell, 0xFFFFFFFEu) << "sign-extended";
    e.AmorphType = atUByte;
    // 300 does not fit into an unsigned byte. The range has to be checked before the write, so the
    // cell still holds the value from the previous entry.
    e.SetText("300");
    EXPECT_THROW(e.ApplyText(), EMakroException);
    EXPECT_EQ(cell, 0xFFFFFFFEu);
    e.AmorphType = atMDWord;
    e.SetText("1");
    // For this format the entry raises nothing: the field shows "not ready" and the cell keeps its
    // value.
    e.ApplyText();
    EXPECT_EQ(e.Text(), "not ready");
    EXPECT_EQ(cell, 0xFFFFFFFEu);
}

}  // namespace
