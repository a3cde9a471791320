// "Extras > Optionen" in the main window: the page it opens on, what Cancel keeps and what
// OK stores for the next start.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <bit>
#include <QRadioButton>
#include <QTabWidget>

#include "DialogDriver.h"
#include "controls/ui/SimpleWidgets.h"
#include "shell/OptionsDialog.h"
#include "QtShellFixture.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "shell/MainFormSettings.h"
#include "shell/ui/OptionsForm.h"
#include "shell/ui/EditorWindows.h"
#include "shell/ui/QuickForms.h"
#include "support/CutCaptions.h"

using namespace korvex::shell::ui;
using shell_test::WhenModal;

namespace {

// Each test gets its own main form with the options dialog installed on it, and the dialog is
// uninstalled before the base takes the form down.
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
    // Picks the radio button by its caption within the named group. A caption that no button has
    // clicks nothing, so the caller's later checks have to notice it.
    static void Click(TDialogForm& f, const char* group, const QString& caption) {
        for (QRadioButton* b : f.ControlWidget(group)->findChildren<QRadioButton*>())
            if (b->text() == caption) b->click();
    }
};

TEST_F(OptionsForm, TheMenuOpensTheStoredPageAndCancelKeepsTheHelpLanguage) {
    // Page 6 is the one called TabSPS. The test then changes to TabAnlageEdit before Cancel, which
    // leaves 3 in the store.
    GetRegIniFile().WriteInteger("Options", "ActivePage", 6);
    std::string page;
    // The handler is set up before the menu click because the dialog is modal: the click returns
    // only after the dialog has closed, and the handler has to work it in the meantime.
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
    // The fallback is 1 and English is 2, so a key that was never written fails the check.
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
    // Posted, not called: the dialog opens only once the queue is worked. That is why the next
    // line waits both for the handler to have noted the page and for the dialog to be gone.
    korvex::platform::MainFormQueue().Post({korvex::msg::CmHptOptions, korvex::msg::CmHptOptionsAutoSave, 0, {}});
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return !page.empty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(page, "TbAutoSaveBackup");
    // A fresh options object filled from the store stands for the next start; the running form's
    // own options would not show that the value was stored.
    korvex::shell::TMainFormOptions next;
    next.Read(GetRegIniFile());
    EXPECT_FALSE(next.MasterLine);
    EXPECT_TRUE(Form->Core().Projekt().MustBeSaved()) << "OK marks the plant modified";
}

TEST_F(OptionsForm, TheSystemRowShowsTheProcessorsAsLampsAndTheProgramsRowAsBoxes) {
    const uint64_t system = korvex::shell::ReadAffinityMasks().System;
    int lit = 0, lamps = 0;
    bool programBoxes = true;
    WhenModal([&](TDialogForm& f) {
        for (int i = 0; i < 8; ++i) {
            auto* lamp = dynamic_cast<korvex::controls::ui::TChickLamp*>(f.ControlWidget("CpSys" + std::to_string(i)));
            // A missing lamp is skipped here so that the loop goes on; the count of 8 after the
            // dialog reports it.
            if (!lamp) continue;
            ++lamps;
            // Lamp i stands for bit i of the system mask. With a mask of 0x0F, lamps 0 to 3 are
            // lit and 4 to 7 are dark.
            EXPECT_EQ(lamp->Chicked(), ((system >> i) & 1) != 0) << i;
            if (lamp->Chicked()) {
                ++lit;
                EXPECT_EQ(lamp->LampColor(), QColor(0, 0, 255));
            }
            programBoxes &= qobject_cast<QCheckBox*>(f.ControlWidget("CbTs" + std::to_string(i))) != nullptr;
        }
        f.BCancel->click();
    });
    Form->Core().Menu().Click("MiOptionen");
    EXPECT_EQ(lamps, 8);
    // Only the low eight bits have a lamp. On a machine with 16 processors the mask has 16 bits
    // set, but 8 lamps are lit.
    EXPECT_EQ(lit, std::popcount(system & 0xFF));
    EXPECT_TRUE(programBoxes);
}

TEST_F(OptionsForm, NoCaptionOfANumberOrValueFieldIsCutOffByItsEdit) {
    std::vector<std::string> cut;
    WhenModal([&](TDialogForm& f) {
        cut = korvex::test::CutCaptions(f);
        f.BCancel->click();
    });
    Form->Core().Menu().Click("MiOptionen");
    // The captions are gathered while the dialog is open and reported after it has closed, one
    // failure for each, so a single run names them all.
    for (const std::string& c : cut) ADD_FAILURE() << c;
}

// "Quick Selected automatisch öffnen": each click shows or hides the quick selection window at
// once, Cancel too keeps what the clicks did to the window, and only OK stores the flag.
TEST_F(OptionsForm, TheQuickSelectedBoxShowsAndHidesTheWindowAtOnceAndOkStoresIt) {
    InstallEditorWindows(*Form);
    // A local guard, so the editor windows are uninstalled even when an ASSERT leaves the test
    // early. It runs before TearDown, while the main form still exists.
    struct Uninstall {
        ~Uninstall() { UninstallEditorWindows(); }
    } uninstall;
    auto shown = [] {
        TQuickSelectedForm* q = QuickSelectedFormIfAny();
        // A window that was never made counts as hidden, which is the case after the very first
        // click.
        return q && q->isVisible();
    };
    auto clickBox = [](TDialogForm& f) {
        f.PageControl1->setCurrentWidget(f.PageOf("TabAnlageEdit"));
        auto* box = qobject_cast<QCheckBox*>(f.ControlWidget("CbQuickSelected"));
        ASSERT_NE(box, nullptr);
        box->click();
    };
    std::vector<bool> seen;
    WhenModal([&](TDialogForm& f) {
        clickBox(f);  // on -> off: nothing to hide yet
        seen.push_back(shown());
        clickBox(f);  // off -> on
        seen.push_back(shown());
        f.BCancel->click();
    });
    Form->Core().Menu().Click("MiOptionen");
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(shown()) << "Cancel does not undo the click";
    // The fallback is true, so this holds whether nothing was stored or true was; it fails only if
    // Cancel stored the switched-off state.
    EXPECT_TRUE(GetRegIniFile().ReadBool("QuickSelected", "ToOpen", true));

    seen.clear();
    WhenModal([&](TDialogForm& f) {
        // Cancel left the flag on and the window open, so this single click switches off and hides
        // the window.
        clickBox(f);
        seen.push_back(shown());
        f.BbOk->click();
    });
    Form->Core().Menu().Click("MiOptionen");
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    // With true as the fallback, false can only come from a value that OK has written.
    EXPECT_FALSE(GetRegIniFile().ReadBool("QuickSelected", "ToOpen", true)) << "OK stores the flag";
}

// "Teach" takes the main window's frame at once (Cancel keeps it); a width typed and OK stores
// it and puts the main window on both monitors at that size.
TEST_F(OptionsForm, TeachTakesTheMainWindowAndANewSizeMovesItAtOnce) {
    Form->showNormal();
    Form->setGeometry(40, 30, 700, 500);
    QApplication::processEvents();
    // The frame includes the title bar and borders where the platform draws them, so it can be
    // larger than the 700 by 500 set above. Teach is compared with the frame, not with the inner
    // geometry.
    const QRect frame = Form->frameGeometry();
    QString width, height;
    WhenModal([&](TDialogForm& f) {
        f.PageControl1->setCurrentWidget(f.PageOf("TbAnlageDarstellung"));
        qobject_cast<QPushButton*>(f.ControlWidget("BTeachScreen"))->click();
        // The named control is a composite, so the text is read from the line edit inside it.
        width = f.ControlWidget("EdHauptWidth")->findChild<QLineEdit*>()->text();
        height = f.ControlWidget("EdHauptHeight")->findChild<QLineEdit*>()->text();
        f.BCancel->click();
    });
    Form->Core().Menu().Click("MiOptionen");
    EXPECT_EQ(width, QString::number(frame.width()));
    EXPECT_EQ(height, QString::number(frame.height()));
    EXPECT_EQ(Form->Core().Options().HauptLeft, frame.left()) << "Cancel keeps what Teach took";
    EXPECT_EQ(GetRegIniFile().ReadInteger("Options", "HauptWidth", 0), frame.width());
    EXPECT_EQ(Form->geometry(), QRect(40, 30, 700, 500)) << "Teach alone moves nothing";

    WhenModal([&](TDialogForm& f) {
        f.PageControl1->setCurrentWidget(f.PageOf("TbAnlageDarstellung"));
        // 900 differs from the width of 700 set at the start, so the form's width at the end shows
        // that it was really resized.
        shell_test::Type(f, "EdHauptWidth", QStringLiteral("900"));
        f.BbOk->click();
    });
    Form->Core().Menu().Click("MiOptionen");
    QApplication::processEvents();
    EXPECT_EQ(Form->Core().Options().HauptWidth, 900);
    EXPECT_EQ(GetRegIniFile().ReadInteger("Options", "HauptWidth", 0), 900);
    EXPECT_EQ(Form->width(), 900) << "\"Beide Bildschirme\" ran";
}

}  // namespace
