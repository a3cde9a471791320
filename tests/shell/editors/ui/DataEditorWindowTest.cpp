// The editors of data blocks and user-defined types in the main window on the conveyor
// sample: a new DB typed through its grid and saved, the data view that edits only values,
// and a saved type that brings the data blocks using it up to date and renames its file.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QtTest/QTest>
#include <filesystem>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "core/Projekt.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/cpu/CpuPropsU.h"
#include "shell/editors/ui/DataEditors.h"
#include "shell/editors/ui/DeklaGrid.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/QtMainLoop.h"

namespace {

namespace fs = std::filesystem;
using korvex::editors::ui::TDbEditor;
using korvex::editors::ui::TUDTEditor;
namespace ed = korvex::editors;

class DataEditorWindow : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
        Dir = Projects() / korvex::app::ConveyorSampleName;
        fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, Dir);
        Form = shell_test::StartMainForm({"-n", Dir.string()});
        korvex::editors::ui::InstallBlockEditors(*Form);
        ProgCpuProps().AutoSave = true;
    }
    void TearDown() override {
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::editors::ui::UninstallBlockEditors();
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    template <class T>
    T* Active() {
        return dynamic_cast<T*>(Form->MdiArea()->activeSubWindow());
    }
    // Types a cell of the grid as the in-place editor posts it.
    static void Type(korvex::editors::ui::TComDeklaGrid& grid, int32_t row, int32_t field, const QString& text) {
        auto& m = grid.Model();
        ASSERT_TRUE(m.setData(m.index(row, m.ColumnOf(field)), text, Qt::EditRole)) << text.toStdString();
    }
    fs::path Dir;
    std::unique_ptr<korvex::shell::ui::TFormHaupt> Form;
};

TEST_F(DataEditorWindow, ANewDbIsTypedSavedAndItsDataViewEditsOnlyValues) {
    ASSERT_GE(SPSProg()->ItemAddTypNr(DB_Opt, 5), 0);
    TDbEditor* e = Active<TDbEditor>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("DB5 (DB5)"));
    EXPECT_EQ(e->Grid()->model()->rowCount(), 0) << "a DB without file opens empty";
    e->DataSet().Append();
    Type(*e->Grid(), 0, ed::dcName, QStringLiteral("speed"));
    Type(*e->Grid(), 0, ed::dcTyp, QStringLiteral("INT"));
    e->DataSet().Post();
    e->DataSet().InsertAfter();
    Type(*e->Grid(), 1, ed::dcName, QStringLiteral("1x"));
    e->DataSet().Post();
    // The erroneous line is shown red and its text stands in the status bar.
    auto& m = e->Grid()->Model();
    EXPECT_EQ(m.index(1, m.ColumnOf(ed::dcName)).data(korvex::symbols::ui::FieldModeRole).toInt(), fmError);
    e->Grid()->MarkSelectedField(1, ed::dcName);
    e->DataSet().SetRecNo(1);
    EXPECT_EQ(e->StatusText(), QStringLiteral("Name nicht gülig"));
    e->DataSet().DeleteRecord();
    EXPECT_EQ(e->StatusText(), QString()) << "the cursor is on the good line again";

    QAction* data = e->FindAction(QStringLiteral("D&atenansicht"));
    ASSERT_NE(data, nullptr);
    data->trigger();
    for (int c = 0; c < m.columnCount(); ++c)
        EXPECT_EQ((m.flags(m.index(0, c)) & Qt::ItemIsEditable) != 0, m.FieldOf(c) == ed::dcAktualwert) << c;
    Type(*e->Grid(), 0, ed::dcAktualwert, QStringLiteral("123"));
    e->DataSet().Post();
    EXPECT_EQ(e->Db()->GetByteAtPos(1), 123);

    e->SaveSpsProg();
    EXPECT_TRUE(fs::exists(Dir / "DB5.S7"));
    EXPECT_FALSE(e->EditorModified());
}

TEST_F(DataEditorWindow, ASavedTypeUpdatesTheDbsUsingItAndARenameKeepsOneFile) {
    TUdt* motor = UdtList().CreateUserDefinedTypeBySym("Motor");
    motor->DekloB()->AddNewLine("speed", StatDekla, "INT");
    motor->DekloB()->UpdateMainDekla();
    motor->UdtSaveToFile();
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(6), nullptr));
    db->DekloB()->AddNewLine("m", StatDekla, "Motor");
    db->DekloB()->UpdateMainDekla();
    ASSERT_EQ(db->DekloB()->GetLine(0)->Code(), UdtTyp);
    ASSERT_EQ(db->DekloB()->GetLine(0)->StruDekluB->Count(), 1u);

    ASSERT_GE(SPSProg()->ItemAddUdtName("Motor"), 0);
    TUDTEditor* e = Active<TUDTEditor>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("UDT Motor"));
    e->DataSet().SetRecNo(0);
    e->DataSet().InsertAfter();
    Type(*e->Grid(), 1, ed::dcName, QStringLiteral("current"));
    Type(*e->Grid(), 1, ed::dcTyp, QStringLiteral("REAL"));
    e->DataSet().Post();
    EXPECT_TRUE(e->EditorModified());
    e->SaveSpsProg();
    EXPECT_FALSE(e->EditorModified());
    EXPECT_EQ(db->DekloB()->GetLine(0)->StruDekluB->Count(), 2u) << "DB6's member took the new line";

    // A line of another block dropped below the last line goes to the end; its own lines
    // are refused.
    TS7DL dropped;
    dropped.FDeklaTyp = StatDekla;
    dropped.StrToPara("BOOL", false);
    dropped.SetDeklaName("speed");
    EXPECT_TRUE(e->DropLine(dropped, dqDb, db, -1));
    EXPECT_EQ(e->DataSet().CellText(2, ed::dcName), "speed1");
    EXPECT_FALSE(e->DropLine(dropped, dqUdt, e->Udt(), 0));

    ASSERT_TRUE(e->RenameUdt("Pumpe"));
    EXPECT_TRUE(fs::exists(Dir / "Pumpe.udt"));
    EXPECT_FALSE(fs::exists(Dir / "Motor.udt"));
    // Names that leave the project folder are refused and change nothing.
    EXPECT_FALSE(e->RenameUdt("../Pumpe"));
    EXPECT_EQ(e->Udt()->UdtName(), "Pumpe");
}

}  // namespace
