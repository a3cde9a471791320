// Macros drive the block editors of the running program: OpenS7 opens a block's editor,
// FUP, KOP and AWL switch its view, GoToNw and Watch move it and switch the status display,
// GoToFupCur and FupColor reach its diagram; without an editor they fail with their texts.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QtTest/QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "core/RunModes.h"
#include "macros/MakroRun.h"
#include "plc/blocks/S7Netz.h"
#include "plc/editors/S7EditorCore.h"
#include "plc/editors/S7EditorList.h"
#include "shell/SimulationPart.h"
#include "plant/SimulationU.h"
#include "shell/editors/ui/AwlMemo.h"
#include "shell/editors/ui/S7Editor.h"
#include "shell/editors/ui/S7Editors.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/QtMainLoop.h"
#include "MacroRunQt.h"

namespace {

namespace fs = std::filesystem;
using korvex::editors::ui::TS7Editor;

class MacroEditorProcedures : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
        const fs::path dir = Projects() / korvex::app::ConveyorSampleName;
        fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, dir);
        Form = shell_test::StartMainForm({"-n", dir.string()});
        korvex::editors::ui::InstallBlockEditors(*Form);
    }
    void TearDown() override {
        if (TSimulation* sim = korvex::shell::ProjektSimulation()) sim->StopSimulation();
        korvex::editors::ui::BlockEditorList().CloseAll();
        korvex::editors::ui::UninstallBlockEditors();
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // The macro body run as the macro window runs it, the main thread serving Qt's loop.
    static korvex::macros::TMakroOutcome Run(const std::vector<std::string>& body) {
        return shell_test::RunMacroServingQt(body);
    }
    static TS7Editor* Active() { return korvex::editors::ui::ActiveEditor(); }

    std::unique_ptr<korvex::shell::ui::TFormHaupt> Form;
};

// OB 1 of the sample opened by the macro, with a new network "U E 0.0 / = A 0.0" typed,
// which all three views can show.
TEST_F(MacroEditorProcedures, OpenS7AndTheViewProceduresActOnTheActiveEditor) {
    ASSERT_TRUE(Run({"OpenS7 <OB1.S7>", "REPORT_NORM <opened>"}).Passed()) << korvex::TestLogLines().front();
    TS7Editor* ob1 = Active();
    ASSERT_NE(ob1, nullptr);
    EXPECT_EQ(ob1->StatusText(1), "OB1");
    ob1->FindAction(QStringLiteral("Neues Netzwerk"))->trigger();
    ob1->Memo()->setFocus();
    QTest::keyClicks(ob1->Memo(), QStringLiteral("U E 0.0"));
    QTest::keyClick(ob1->Memo(), Qt::Key_Return);
    QTest::keyClicks(ob1->Memo(), QStringLiteral("= A 0.0"));
    const int32_t typed = ob1->Core().NetzNr_0();
    const int32_t other = typed == 0 ? 1 : 0;
    struct Case {
        const char* view;
        TDar dar;
    } cases[] = {{"FUP", ndFUP}, {"KOP", ndKOP}, {"AWL", ndAWL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const auto o = Run({"OpenS7 <ob1.s7>", c.view, "REPORT_NORM <done>"});
        ASSERT_TRUE(o.Parsed) << o.ParseError;
        ASSERT_EQ(Active(), ob1) << "the open editor is shown again";
        EXPECT_EQ(ob1->Core().NetzNr_0(), typed);
        EXPECT_EQ(ob1->Core().Dar(), c.dar);
        EXPECT_TRUE(o.Passed()) << korvex::TestLogLines().front();
    }
    EXPECT_EQ(korvex::editors::ui::BlockEditorList().Count(), 1);
    EXPECT_TRUE(Run({"GoToNw <" + std::to_string(other) + ">", "Watch TRUE", "REPORT_NORM <done>"}).Passed())
        << korvex::TestLogLines().front();
    EXPECT_EQ(ob1->Core().NetzNr_0(), other);
    EXPECT_TRUE(ob1->Core().Watching());
    Run({"Watch FALSE"});
    EXPECT_FALSE(ob1->Core().Watching());
}

TEST_F(MacroEditorProcedures, TheDiagramCursorAndItsColourAndTheirErrorsWithoutAnEditor) {
    const auto none = Run({"GoToFupCur <3> <1>", "REPORT FupColor", "OpenS7 <FC99.S7>"});
    ASSERT_TRUE(none.Parsed) << none.ParseError;
    // Each raise is noted in two lines: the element being visited (none here), then the
    // class and the text.
    const std::vector<std::string> report = korvex::TestLogLines();
    const char* expected[] = {"EMakroException #140721_1446\r\n FDB control not found",
                              "EMakroException #140721_1500\r\n FBD control not found",
                              "EMakroException 140721_1251\r\n S7-Block not found : FC99.S7"};
    ASSERT_EQ(report.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report[2 * i], ": ");
        EXPECT_EQ(report[2 * i + 1], expected[i]);
    }
    EXPECT_EQ(Active(), nullptr);
}

TEST_F(MacroEditorProcedures, OpenAllOpensEveryBlockOfItsKind) {
    const auto o = Run({"OPEN <AllFbs>", "OPEN <allobs>", "OPEN <nothing>", "REPORT_NORM <done>"});
    ASSERT_TRUE(o.Parsed) << o.ParseError;
    EXPECT_TRUE(o.Passed()) << korvex::TestLogLines().front();
    EXPECT_EQ(korvex::editors::ui::BlockEditorList().Count(), 2) << "FB 1 and OB 1 of the sample";
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->StatusText(1), "OB1") << "opened last";
}

TEST_F(MacroEditorProcedures, CloseAndOpenGrafiksTakeThePlantWindowsAwayAndBack) {
    const auto windows = [this] { return Form->MdiArea()->subWindowList().size(); };
    QApplication::processEvents();
    const auto before = windows();
    ASSERT_GT(before, 0);
    Run({"CLOSE <grafiks>"});
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return windows() == 0; }, 5000));
    Run({"OPEN <GRAFIKS>"});
    EXPECT_GE(windows(), before) << "every graphic window of the plant";
}

}  // namespace
