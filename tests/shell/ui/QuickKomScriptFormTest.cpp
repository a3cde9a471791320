// "Quick Kom/Script" on the offscreen platform: it follows the plant editor's selection,
// Freeze holds the element, and two elements printed one after the other land in one job.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPrinter>
#include <QToolButton>
#include <filesystem>

#include "QtShellFixture.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "shell/ScriptEdit.h"
#include "shell/ui/QuickKomScriptForm.h"
#include "shell/ui/EditorWindows.h"
#include "shell/ui/FormHaupt.h"
#include "core/Projekt.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"

#include <QScreen>
#include "support/PdfText.h"

namespace {

using korvex::shell::AnlageEdit;
using korvex::shell::ui::TQuickKomScriptForm;

// A printer into a PDF file, for the window's print dialog.
std::unique_ptr<QPrinter> PdfPrinter(const std::filesystem::path& pdf) {
    // Each call makes a new printer on the given path, and the caller owns it. With a file name
    // and the PDF format set, printing needs no real printer.
    auto p = std::make_unique<QPrinter>();
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(QString::fromStdString(pdf.string()));
    return p;
}

class QuickKomScriptForm : public shell_test::ShellFixture {
protected:
    // The QApplication has to exist before any widget is made, and the core is made before the
    // plant editor is used.
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
        MakeCore();
        AnlageEdit()->NewAnlageEdit();
    }
    void TearDown() override {
        TQuickKomScriptForm::ChoosePrinter() = Saved;
        ShellFixture::TearDown();
    }
    // Makes a TElStatik with a name and raw script lines. The lines are set directly and not
    // compiled here, which is enough for showing and printing the text.
    static TElStatik* Make(const std::string& name, const std::vector<std::string>& script) {
        auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
        TUnDoBlockScope quiet;
        el->SetEdiElName(name);
        el->FScriptLines = script;
        return el;
    }
    decltype(TQuickKomScriptForm::ChoosePrinter()) Saved = TQuickKomScriptForm::ChoosePrinter();
};

// Walks one window through two elements: follow Band, freeze, select Weiche, release, then print
// both. The window is used directly, without the main form.
TEST_F(QuickKomScriptForm, FollowsFreezesAndPrintsSeveralElementsIntoOneJob) {
    TElStatik* a = Make("Band", {"U E 1.0", "= A 1.0"});
    TElStatik* b = Make("Weiche", {"U E 2.0"});
    TQuickKomScriptForm form(nullptr);
    form.SetAktivesElement(a);
    EXPECT_EQ(form.Memo()->toPlainText(), QStringLiteral("U E 1.0\n= A 1.0"));
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" : Band")));
    form.FreezeButton()->click();
    form.SetAktivesElement(b);
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" : Band"))) << "frozen";
    // Releasing the freeze catches up with the selection made meanwhile: Weiche appears without a
    // second SetAktivesElement.
    form.FreezeButton()->click();
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" : Weiche")));
    EXPECT_EQ(form.Memo()->toPlainText(), QStringLiteral("U E 2.0"));

    const std::filesystem::path pdf = Config.Path() / "quick.pdf";
    int asked = 0;
    // Stands in for the print dialog and counts how often a printer is asked for. A count of 1
    // after two StartPrint calls shows that the second one reused the open job.
    TQuickKomScriptForm::ChoosePrinter() = [&](QWidget*) {
        ++asked;
        return PdfPrinter(pdf);
    };
    // Weiche is still the active element here, so it is printed first and Band second, the reverse
    // of the order in which they were made.
    form.StartPrint();
    form.SetAktivesElement(a);
    form.StartPrint();
    EXPECT_EQ(asked, 1) << "the second element goes into the open job";
    EXPECT_TRUE(form.PrintPending());
    // The job stays pending until this call, so the PDF is read only afterwards.
    form.EndPrint();
    EXPECT_FALSE(form.PrintPending());
    const std::string text = korvex::test::PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing (poppler-utils, installed by scripts/install-deps.sh)";
    // Each search text occurs in one script only, "U E 2.0" in Weiche and "= A 1.0" in Band, so
    // their positions give the order of the elements in the job.
    const auto weiche = text.find("U E 2.0"), band = text.find("= A 1.0");
    ASSERT_NE(weiche, std::string::npos) << text;
    ASSERT_NE(band, std::string::npos) << text;
    EXPECT_LT(weiche, band) << text;
    // Neither script contains a run of 70 equals signs, so this one is added by the printing
    // itself.
    EXPECT_NE(text.find(std::string(70, '=')), std::string::npos) << text;
}

}  // namespace

namespace {

// In the main window the quick window belongs to the project's windows: "all to the top left"
// moves it to the corner of its screen, "close all" closes it.
class QuickKomScriptInMain : public shell_test::ConveyorWindowFixture {
protected:
    // The base SetUp creates Form, which the editor windows are installed on; TearDown goes the
    // opposite way, so they are gone before Form is freed.
    void SetUp() override {
        ConveyorWindowFixture::SetUp();
        korvex::shell::ui::InstallEditorWindows(*Form);
    }
    void TearDown() override {
        korvex::shell::ui::UninstallEditorWindows();
        ConveyorWindowFixture::TearDown();
    }
};

TEST_F(QuickKomScriptInMain, TheProjectsWindowCommandsMoveAndCloseIt) {
    // Opens the window through its hook name, and the form is then fetched with
    // QuickKomScriptFormIfAny, which may return null.
    korvex::platform::RunWindowHook("QuickKomScript", {});
    TQuickKomScriptForm* form = korvex::shell::ui::QuickKomScriptFormIfAny();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    // Moved away from the corner first, so that the position check below cannot pass merely
    // because the window opened there.
    form->move(300, 250);
    ASSERT_NE(Projekt(), nullptr);
    Projekt()->PositionAllToNull();
    // The expected corner is that of the available area, which leaves out space the desktop
    // reserves, such as a task bar, and need not be (0, 0).
    EXPECT_EQ(form->pos(), form->screen()->availableGeometry().topLeft());
    Projekt()->CloseAllWindows();
    // The form is still read after closing, so the command must not delete it at once.
    EXPECT_FALSE(form->isVisible());
}

// A printed element with a compiled script lists the symbols its script uses below its text.
TEST_F(QuickKomScriptInMain, APrintedScriptListsTheSymbolsItUses) {
    auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
    ASSERT_NE(el, nullptr);
    {
        TUnDoBlockScope quiet;
        el->SetEdiElName("Presse");
    }
    korvex::shell::TScriptEdit edit(*el);
    // Take has to succeed, because the symbol list is printed for a compiled script. Both operands
    // are symbol names in quotes, with no absolute address among them.
    ASSERT_TRUE(edit.Take("U \"Taster\"\n= \"Band\""));
    korvex::platform::RunWindowHook("QuickKomScript", {});
    TQuickKomScriptForm* form = korvex::shell::ui::QuickKomScriptFormIfAny();
    ASSERT_NE(form, nullptr);
    form->SetAktivesElement(el);
    const std::filesystem::path pdf = Dir / "quick.pdf";
    const auto saved = TQuickKomScriptForm::ChoosePrinter();
    TQuickKomScriptForm::ChoosePrinter() = [&](QWidget*) { return PdfPrinter(pdf); };
    form->StartPrint();
    form->EndPrint();
    // Put back before the first assertion that can leave the test, because the replacement refers
    // to the local `pdf`.
    TQuickKomScriptForm::ChoosePrinter() = saved;
    const std::string text = korvex::test::PdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing (poppler-utils, installed by scripts/install-deps.sh)";
    const auto script = text.find("= \"Band\""), symbols = text.find("Symbole:");
    ASSERT_NE(script, std::string::npos) << text;
    ASSERT_NE(symbols, std::string::npos) << text;
    EXPECT_LT(script, symbols) << text;
    // The search starts at the heading "Symbole:", so only text after it counts. The script names
    // no address, so "E 0.0" must come from the list.
    EXPECT_NE(text.find("E 0.0", symbols), std::string::npos) << text;
}

}  // namespace
