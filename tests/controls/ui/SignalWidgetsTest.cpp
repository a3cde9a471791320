// The signal editing widgets offscreen: the signal panel colours a typed operand, the value
// edit takes Enter from the form's default button, the signal form confirms one undo step,
// the grid's table follows its cells and the address filter dialog fills its filter.
#include <QApplication>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ControlsUiFixture.h"
#include "controls/ui/AdrFilterForm.h"
#include "controls/ui/AmorphWidgets.h"
#include "controls/ui/GridWidgets.h"
#include "controls/ui/PictureWidgets.h"
#include "core/Bitmap.h"
#include "core/PictureZwei.h"
#include "controls/ui/SignalWidgets.h"
#include "controls/ui/VectWidgets.h"
#include "core/MakroExceptionBase.h"
#include "core/Units.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/SensorLists.h"
#include "plant/AnlageGlob.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "signals/BitList.h"
#include "signals/Schnittstelle.h"
#include "support/SensorState.h"
#include "support/Signals.h"
#include "support/TempFolder.h"

#include <filesystem>

using namespace controls_ui_test;
using korvex::ui::Qs;

namespace {

class SignalWidgets : public WidgetTest {
protected:
    // The base class goes first, because it creates the application and resets the core state
    // before the sensor state is reset. The static local makes the element registration run once
    // per process, however many tests use the fixture.
    void SetUp() override {
        WidgetTest::SetUp();
        Reset.Reset();
        static const bool registered = [] {
            korvex::RegisterSignalElements();
            return true;
        }();
        (void)registered;
    }
    // Undoes SetUp in reverse: the sensor state goes before the core state.
    void TearDown() override {
        Reset.Reset();
        WidgetTest::TearDown();
    }
    // Creates a poke element bound to the given operand. The undo list is emptied at the end, so
    // that the preparation leaves no steps in it. The tests use the returned pointer without
    // deleting it.
    TElPoke2* NewPoke(const std::string& name, const std::string& operand) {
        TElCreateOpts opts;
        auto* el = korvex::CreateElement<TElPoke2>(&opts);
        el->SetElName(name);
        korvex::test::Bind(el->IntfPoke(), operand);
        UnDoList().Clear();
        return el;
    }
    // The Text role is the colour of the typed characters; the background is checked through the
    // Base role.
    static QColor TextColour(const QLineEdit* e) { return e->palette().color(QPalette::Text); }
    korvex::test::SensorReset Reset;
};

TEST_F(SignalWidgets, PanelColoursAWrongWidthAndExplainsIt) {
    TElPoke2* el = NewPoke("P", "MW 2");
    TIntfPanel panel;
    // The panel is registered before SetPanelData, so that the interface has a panel to fill.
    el->IntfPoke()->RogisterPanel(&panel);
    el->IntfPoke()->SetPanelData();
    panel.show();
    EXPECT_EQ(panel.LIntfNameW->text(), QString::fromUtf8("Poke-Wert"));
    // The poke expects a word, as in "MW 2", but MB 3 is a byte. setText alone does not evaluate
    // the operand.
    panel.EdSymW->setText(QStringLiteral("MB 3"));
    QFocusEvent leave(QEvent::FocusOut);  // leaving the symbol edit evaluates it
    QApplication::sendEvent(panel.EdSymW, &leave);
    // The error shows in three places: purple text in the symbol edit, a light red background in
    // the absolute edit and the expected width in the comment edit.
    EXPECT_EQ(TextColour(panel.EdSymW), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(panel.EdAbsW->palette().color(QPalette::Base), QColor(0xFF, 0xA0, 0xA0));
    EXPECT_EQ(panel.EdKomW->text(), QStringLiteral("Erwarte WORD-Operanden"));
}

TEST_F(SignalWidgets, EnterInTheValueEditWritesAndLeavesTheOkButtonAlone) {
    TElPoke2* el = NewPoke("P", "MW 4");
    QDialog form;
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    // In a dialog, Return in a line edit normally clicks the default button. The spy below would
    // count such a click.
    ok->setDefault(true);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    auto* ed = new TEdPanelVal(&form);
    ed->move(0, 40);
    ed->SetValPtrAndType(el->IntfPoke());
    form.show();
    // The click starts the editing: the field becomes writable and the OK button gives up its
    // default role, so that Return belongs to the edit.
    QTest::mouseClick(ed, Qt::LeftButton);
    EXPECT_FALSE(ed->isReadOnly());
    EXPECT_FALSE(ok->isDefault());
    ed->selectAll();
    QTest::keyClicks(ed, QStringLiteral("77"));
    // Return ends the editing: the value is written, the field is read-only again and OK is the
    // default button once more.
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 0);
    EXPECT_TRUE(ed->isReadOnly());
    EXPECT_TRUE(ok->isDefault());
    // The element is bound to MW 4, so the typed 77 has to arrive in word 4 of the M area.
    EXPECT_EQ(korvex::test::ImageWord(MAdr, 4), 77);
}

TEST_F(SignalWidgets, VectorPanelTogglesItsUnitByTheLabelAndTakesAShift) {
    // The display unit is shared state outside the panel, so the test sets it explicitly instead
    // of relying on what ran before.
    korvex::controls::VectDisplayUnit() = u_mm;
    TComVectPanel p;
    // The data is in thousandths of a millimetre: 2000000 shows as 2000 in mm and as 2.000 in m.
    p.SetData_my(2000000, 0, 0);
    EXPECT_EQ(p.EditWidget(TKoord::kx)->text(), QStringLiteral("2000"));
    QTest::mouseClick(p.UnitLabel(), Qt::LeftButton);
    EXPECT_EQ(p.EditWidget(TKoord::kx)->text(), QStringLiteral("2.000"));
    // The second click returns to mm, which the shift typed below relies on and which leaves the
    // shared unit as it was set.
    QTest::mouseClick(p.UnitLabel(), Qt::LeftButton);
    EXPECT_EQ(korvex::controls::VectDisplayUnit(), u_mm);
    p.EditWidget(TKoord::kx)->setText(QString());
    // A leading plus makes the entry a shift of the present value: 10 mm are 10000, so 2000000
    // becomes 2010000. Without the sign it would be a new coordinate.
    QTest::keyClicks(p.EditWidget(TKoord::kx), QStringLiteral("+10"));
    p.ApplyChanges();
    TVect v;
    p.GetData_my(v);
    EXPECT_EQ(v.kx, 2010000);
}

TEST_F(SignalWidgets, AFromShiftMakesTheToCoordinateReadOnly) {
    TVectVonNachPanel p;
    p.SetVonNachData(TVect{}, TVect{}, TVect{1000000, 0, 0}, korvex::controls::NullVector);
    QTest::keyClicks(p.VonEdit(TKoord::kx), QStringLiteral("+5"));
    // The shift takes effect when it is applied, not while it is typed. The lock then holds for
    // that coordinate alone: x becomes read-only and empty, y stays editable.
    p.Von().ApplyChanges();
    EXPECT_TRUE(p.NachEdit(TKoord::kx)->isReadOnly());
    EXPECT_TRUE(p.NachEdit(TKoord::kx)->text().isEmpty());
    EXPECT_FALSE(p.NachEdit(TKoord::ky)->isReadOnly());
}

TEST_F(SignalWidgets, SensorGroupBoxesShowGrayedAndTakeClicks) {
    TTavuSensorGroup g;
    g.ColCount = 2;
    // The order of these calls fixes the box numbers: 0 is tscNormDyn, 1 is tscMark and 2 is
    // tscStatik.
    for (TSensClass c : {tscNormDyn, tscMark, tscStatik}) g.CheckBoxIndex(c);
    TSensClassRec shown;
    shown.FSensMark = true;
    g.SetSensData(shown);
    TSensClassRec further = shown;
    further.FSensNormDyn = true;
    // The two records differ only in FSensNormDyn, so box 0 turns gray, while FSensMark is set in
    // both and box 1 stays checked.
    g.SetDummy(further);
    // Show is the group's own method and differs from QWidget's show, which is called further down
    // before the click.
    g.Show();
    ASSERT_NE(g.Box(2), nullptr);
    // With two columns, box 2 is the first in the second row, hence the left position and the
    // larger y.
    EXPECT_EQ(g.Box(2)->pos(), QPoint(8, 32));
    EXPECT_EQ(g.Box(0)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(g.Box(1)->checkState(), Qt::Checked);
    g.show();
    // Clicks 4 pixels from the left edge, on the check mark, since the middle of a wide box may
    // lie outside its clickable part.
    QTest::mouseClick(g.Box(0), Qt::LeftButton, {}, QPoint(4, g.Box(0)->height() / 2));
    TSensClassRec got;
    g.GetSensData([&](const TSensClassRec& r) { got = r; });
    EXPECT_TRUE(got.FSensNormDyn) << "the click ends the mixed state";
}

TEST_F(SignalWidgets, AmorphPanelShowsItsCellAndRefusesABadByte) {
    // These are the bits of the single-precision number 1.0. The panel gets the cell's address, so
    // the cell is declared first and outlives it.
    uint32_t cell = 0x3F800000;
    TEdAmorphPanel p;
    p.Edit().AmorphType = atSingle;
    p.RegisterMonitor(&cell, nullptr);
    EXPECT_EQ(p.EditWidget()->text(), QStringLiteral("       1.000"));
    p.Edit().AmorphType = atUByte;
    p.EditWidget()->setText(QStringLiteral("300"));
    // A byte ends at 255, so 300 is refused: the cell keeps its old bits and the tool tip gives
    // the reason.
    QTest::keyClick(p.EditWidget(), Qt::Key_Return);
    EXPECT_EQ(cell, 0x3F800000u);
    EXPECT_EQ(p.EditWidget()->toolTip(), QStringLiteral("BYTE has to be between 0 and +255"));
}

// ---- pictures ----

TEST_F(SignalWidgets, ThePictureChoosersShowTheHoldersNamesAndPreviews) {
    korvex::test::TempFolder tmp;
    // 0xFFFF0000 is opaque red with the alpha byte first, the same value as qRgb(255, 0, 0) in the
    // preview check.
    korvex::SaveBmpFile(tmp.Path() / "up.bmp", korvex::TBitmap(5, 3, 0xFFFF0000u));
    std::vector<std::string> names{"up.bmp"};
    // The holder works on this vector itself, not on a copy, as the emptied list shows after the
    // clear button. The vector therefore has to outlive it.
    korvex::TPictureZwei pics(names);
    // The list holds a bare file name, so the folder has to be known before LoadBitMaps looks for
    // the file.
    pics.ProjectFolder = [&tmp] { return tmp.Path().string(); };
    pics.LoadBitMaps();
    TPictureZweiPanel panel;
    panel.SetCaptions("Picture for Button Up", "Picture for Button Down");
    panel.SetData(&pics);
    EXPECT_EQ(panel.Panel(0)->Text(), "up.bmp");
    EXPECT_EQ(panel.Panel(0)->Preview->SizeLabel()->text(), QStringLiteral("5 x 3"));
    EXPECT_EQ(panel.Panel(0)->Preview->BitMap().pixel(0, 0), qRgb(255, 0, 0));
    // The list has one name only, so the second chooser has no entry and shows the empty state
    // instead of failing.
    EXPECT_EQ(panel.Panel(1)->Text(), "");
    EXPECT_EQ(panel.Panel(1)->Preview->SizeLabel()->text(), QStringLiteral("(empty)"));
    // Clearing the last picture removes its entry from the list rather than leaving an empty name
    // behind.
    QTest::mouseClick(panel.Panel(0)->BClear, Qt::LeftButton);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(panel.Panel(0)->Text(), "");
    EXPECT_EQ(panel.Panel(0)->Preview->SizeLabel()->text(), QStringLiteral("(empty)"));
    EXPECT_TRUE(panel.Changed());
}

TEST_F(SignalWidgets, ValuePanelPlacesItsSignalPanels) {
    TValuePanel vp;
    vp.SetIntfCount(3);
    EXPECT_EQ(vp.height(), 262);
    // The object names count from 0, so IntfPanel1 is the second panel.
    auto* second = vp.findChild<TIntfPanel*>(QStringLiteral("IntfPanel1"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->y(), 114);

    TValuePanelSpsOffset withOffset;
    withOffset.SetIntfCount(3);
    // The offset field starts at 262, where the plain panel ends, and adds 31 to the height: 262 +
    // 31 = 293.
    EXPECT_EQ(withOffset.height(), 293);
    EXPECT_EQ(withOffset.OffsetW->y(), 262);
}

TEST_F(SignalWidgets, GridTableFollowsTheCellsAndWritesEdits) {
    // Three columns and two rows. Cell and SetCell take the column first, whereas the model's
    // index takes the row first, so Cell(2, 1) and index(1, 2) are the same cell.
    TTavuStringGrid grid(3, 2);
    grid.SetCell(1, 1, "A");
    grid.AppendRecord({"", "B"});
    EXPECT_EQ(grid.TableModel()->rowCount(), grid.RowCount());
    EXPECT_EQ(grid.TableModel()->data(grid.TableModel()->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("B"));
    // Row 0 is the heading row and must not be editable.
    EXPECT_FALSE(grid.TableModel()->flags(grid.TableModel()->index(0, 1)) & Qt::ItemIsEditable);
    ASSERT_TRUE(grid.TableModel()->setData(grid.TableModel()->index(1, 2), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(grid.Cell(2, 1), "x");

    // A combo column edits through a list of its texts.
    grid.SetComboCol(1, {"E", "A", "M"});
    QStyleOptionViewItem option;
    QWidget* editor = grid.itemDelegate()->createEditor(&grid, option, grid.TableModel()->index(1, 1));
    auto* box = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    // Entry 2 is "M". Choosing it changes only the editor; the cell follows when the delegate's
    // setModelData is called.
    box->setCurrentIndex(2);
    grid.itemDelegate()->setModelData(box, grid.TableModel(), grid.TableModel()->index(1, 1));
    EXPECT_EQ(grid.Cell(1, 1), "M");
    // The test called createEditor itself, so no view closes this editor and the test deletes it.
    delete editor;
}

// Leaving a data row tells the grid's owner once the view has settled, and what it writes
// into the cells keeps the cursor where the user moved it.
TEST_F(SignalWidgets, GridTellsWhichDataRowWasLeftAndKeepsTheCursor) {
    TTavuStringGrid grid(3, 2);
    grid.SetCell(1, 1, "A");
    grid.AppendRecord({"", "B"});
    ASSERT_EQ(grid.RowCount(), 3);
    std::vector<int32_t> left;
    // The handler writes into the row just left, as an owner that posts a record would, to show
    // that this neither moves the cursor nor reports the row again.
    grid.OnRowExit = [&](int32_t row) {
        left.push_back(row);
        grid.SetCell(2, row, "posted");
    };
    grid.setCurrentIndex(grid.TableModel()->index(2, 1));
    grid.setCurrentIndex(grid.TableModel()->index(1, 1));
    EXPECT_TRUE(left.empty()) << "a row nobody typed into is left quietly";
    // Writing through the model with EditRole counts as typing and marks row 1 as changed; the
    // next move out of it is reported.
    ASSERT_TRUE(grid.TableModel()->setData(grid.TableModel()->index(1, 1), QStringLiteral("A2"), Qt::EditRole));
    // No events are processed between this move and the check, so the report has to arrive before
    // setCurrentIndex returns.
    grid.setCurrentIndex(grid.TableModel()->index(2, 1));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], 1);
    EXPECT_EQ(grid.Cell(2, 1), "posted");
    EXPECT_EQ(grid.currentIndex(), grid.TableModel()->index(2, 1)) << "the cursor stays";
    grid.setCurrentIndex(grid.TableModel()->index(2, 2));
    EXPECT_EQ(left.size(), 1u) << "a move inside the row leaves nothing";
    ASSERT_TRUE(grid.TableModel()->setData(grid.TableModel()->index(2, 1), QStringLiteral("B2"), Qt::EditRole));
    // Moving to the heading row leaves row 2 as well, and the edit made in it causes the second
    // report.
    grid.setCurrentIndex(grid.TableModel()->index(0, 1));
    EXPECT_EQ(left, (std::vector<int32_t>{1, 2}));
}

TEST_F(SignalWidgets, FilterDialogTakesRootsAndClasses) {
    TElPoke2* el = NewPoke("P", "MW 2");
    TBitListFilterRec filter;
    int changes = 0;
    TAdrFilterForm form;
    // The form writes into the caller's filter through this pointer and calls the function after
    // changes, so both are declared before the form and outlive it.
    form.SetFilterData(&filter, [&] { ++changes; });
    form.SelectedElements = [el] { return std::vector<TModul*>{el}; };
    form.show();
    EXPECT_EQ(form.ComboElemTyp->itemText(0), QStringLiteral("- alle -"));
    // Takes its element from the SelectedElements function set above. Only the root list and the
    // active flag change; the type filter stays unset.
    form.SetWurzelElement();
    EXPECT_TRUE(filter.FilterAktiv);
    ASSERT_EQ(filter.BitListWurzeln.size(), 1u);
    EXPECT_EQ(form.LWurzelelement->text(), QStringLiteral("P ist Wurzelelement"));
    EXPECT_FALSE(filter.ElemTypFilter.has_value());
    const int poke = form.ComboElemTyp->findText(Qs(el->EdiElemName()));
    // findText returns -1 for a missing text, and entry 0 is "- alle -", so a real element type
    // has to be above 0.
    ASSERT_GT(poke, 0);
    form.ComboElemTyp->setCurrentIndex(poke);
    form.Apply();
    ASSERT_TRUE(filter.ElemTypFilter.has_value());
    EXPECT_EQ(*filter.ElemTypFilter, std::type_index(typeid(TElPoke2)));
    // One change comes from the root element and one from Apply; further notifications are
    // tolerated.
    EXPECT_GE(changes, 2);

    // With nothing selected and no origin to fall back on there is no root element, so the label
    // is emptied.
    form.SelectedElements = [] { return std::vector<TModul*>{}; };
    form.Origin = [] { return nullptr; };
    form.SetWurzelElement();
    EXPECT_EQ(form.LWurzelelement->text(), QString());
    // A missing filter is refused with an exception at once instead of being noticed at a later
    // access.
    EXPECT_THROW(form.SetFilterData(nullptr, {}), EMakroException);
}

TEST_F(SignalWidgets, FilterDialogOpensWhereItWasClosed) {
    {
        // The inner block destroys the first form, so the position has to be kept somewhere
        // outside the form object.
        TAdrFilterForm form;
        form.show();
        form.move(211, 93);
        // The platform may carry out a move with a delay. Waiting here makes sure the form has
        // reached its place before hide ends its use.
        ASSERT_TRUE(ProcessUntil([&] { return form.pos() == QPoint(211, 93); }, 5000));
        form.hide();
    }
    TAdrFilterForm again;
    again.show();
    EXPECT_TRUE(ProcessUntil([&] { return again.pos() == QPoint(211, 93); }, 5000)) << again.x() << "," << again.y();
}

}  // namespace
