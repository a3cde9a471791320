// "Extras > Optionen" in the main window: the page it opens on, what Cancel keeps and what
// OK stores for the next start.

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>

#include "DialogDriver.h"
#include "QtShellFixture.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "shell/MainFormSettings.h"
#include "shell/ui/OptionsForm.h"

using namespace korvex::shell::ui;
using shell_test::WhenModal;

namespace {

class OptionsForm : public shell_test::MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        InstallOptionsForm(*Form);
    }
    void TearDown() override {
        UninstallOptionsForm();
        MainFormFixture::TearDown();
    }
    static void Click(TDialogForm& f, const char* group, const QString& caption) {
        for (QRadioButton* b : f.ControlWidget(group)->findChildren<QRadioButton*>())
            if (b->text() == caption) b->click();
    }
};

TEST_F(OptionsForm, TheMenuOpensTheStoredPageAndCancelKeepsTheHelpLanguage) {
    GetRegIniFile().WriteInteger("Options", "ActivePage", 6);
    std::string page;
    WhenModal([&](TDialogForm& f) {
        EXPECT_EQ(f.windowTitle(), "Optionen");
        page = f.CurrentPage();
        f.PageControl1->setCurrentWidget(f.PageOf("TabAnlageEdit"));
        Click(f, "GbSpracheHilfe", "English");
        f.BCancel->click();
    });
    Form->Core().Menu().Click("MiOptionen");
    EXPECT_EQ(page, "TabSPS");
    EXPECT_EQ(Form->Core().Options().HelpLanguage, 2);
    EXPECT_EQ(GetRegIniFile().ReadInteger("Options", "HelpLanguage", 1), 2) << "written after Cancel too";
    EXPECT_EQ(GetRegIniFile().ReadInteger("Options", "ActivePage", 0), 3);
}

TEST_F(OptionsForm, APageMessageOpensItsPageAndOkKeepsAnOptionForTheNextStart) {
    std::string page;
    WhenModal([&](TDialogForm& f) {
        page = f.CurrentPage();
        f.PageControl1->setCurrentWidget(f.PageOf("TbAnlageDarstellung"));
        auto* master = qobject_cast<QCheckBox*>(f.ControlWidget("cbMasterLine"));
        ASSERT_NE(master, nullptr);
        EXPECT_TRUE(master->isChecked());
        master->click();
        f.BbOk->click();
    });
    korvex::platform::MainFormQueue().Post({korvex::msg::CmHptOptions, korvex::msg::CmHptOptionsAutoSave, 0, {}});
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !page.empty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(page, "TbAutoSaveBackup");
    korvex::shell::TMainFormOptions next;
    next.Read(GetRegIniFile());
    EXPECT_FALSE(next.MasterLine);
    EXPECT_TRUE(Form->Core().Projekt().MustBeSaved()) << "OK marks the plant modified";
}

}  // namespace
