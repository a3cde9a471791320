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
#include "shell/ui/QuickKomScriptForm.h"
#include "support/PdfText.h"

namespace {

using korvex::shell::AnlageEdit;
using korvex::shell::ui::TQuickKomScriptForm;

class QuickKomScriptForm : public shell_test::ShellFixture {
protected:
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
    static TElStatik* Make(const std::string& name, const std::vector<std::string>& script) {
        auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
        TUnDoBlockScope quiet;
        el->SetEdiElName(name);
        el->FScriptLines = script;
        return el;
    }
    decltype(TQuickKomScriptForm::ChoosePrinter()) Saved = TQuickKomScriptForm::ChoosePrinter();
};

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
    form.FreezeButton()->click();
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" : Weiche")));
    EXPECT_EQ(form.Memo()->toPlainText(), QStringLiteral("U E 2.0"));

    const std::filesystem::path pdf = Config.Path() / "quick.pdf";
    int asked = 0;
    TQuickKomScriptForm::ChoosePrinter() = [&](QWidget*) {
        ++asked;
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(QString::fromStdString(pdf.string()));
        return p;
    };
    form.StartPrint();
    form.SetAktivesElement(a);
    form.StartPrint();
    EXPECT_EQ(asked, 1) << "the second element goes into the open job";
    EXPECT_TRUE(form.PrintPending());
    form.EndPrint();
    EXPECT_FALSE(form.PrintPending());
    const std::string text = korvex::test::PdfText(pdf);
    if (text.empty()) GTEST_SKIP() << "pdftotext is not installed";
    const auto weiche = text.find("U E 2.0"), band = text.find("= A 1.0");
    ASSERT_NE(weiche, std::string::npos) << text;
    ASSERT_NE(band, std::string::npos) << text;
    EXPECT_LT(weiche, band) << text;
    EXPECT_NE(text.find(std::string(70, '=')), std::string::npos) << text;
}

}  // namespace
