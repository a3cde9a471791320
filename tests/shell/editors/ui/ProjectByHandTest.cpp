// The project's folders as a user meets them through the main window's dialogs: where the
// file dialogs start with fresh settings, what "Speichern unter" writes into a new folder,
// and how often opening another project asks to save. CTest runs these on a real X display
// too.

#include "ByHandFixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <QTabBar>
#include <QTabWidget>

#include "app/sample/ConveyorSample.h"
#include "controls/forms/ui/DialogForm.h"
#include "shell/ui/OptionsForm.h"
#include "core/DialogFolders.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
namespace kt = korvex::test;
using korvex::editors::ui::TOpenBauDialog;
using korvex::editors::ui::TS7Editor;

class ProjectByHand : public shell_test::MainWindowByHand {
protected:
    void SetUp() override {
        MainWindowByHand::SetUp();
        korvex::ForgetDialogChoices();
    }
    void TearDown() override {
        korvex::shell::ui::UninstallOptionsForm();
        MainWindowByHand::TearDown();
    }
    // A user whose home has a documents folder and whose settings name no folder yet: the
    // projects folder the program should propose ("Korvex" in the documents folder).
    QString FreshUser() {
        Home = std::make_unique<kt::TempFolder>();
        fs::create_directories(Home->Path() / "Documents");
        const std::string homeText = Home->Path().string();
        HomeVar = std::make_unique<kt::ScopedEnv>("HOME", homeText.c_str());
        GetRegIniFile().DeleteKey("MainWindow", "ProjectsDirV50");
        GetRegIniFile().DeleteKey("MainWindow", "BibliothekDirV50");
        return QString::fromStdString((Home->Path() / "Documents" / "Korvex").string());
    }
    std::unique_ptr<kt::TempFolder> Home;
    std::unique_ptr<kt::ScopedEnv> HomeVar;
    static std::set<std::string> Entries(const fs::path& folder) {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            out.insert(e.path().lexically_relative(folder).generic_string() + (e.is_directory() ? "/" : ""));
        return out;
    }
};

// With settings that name no folder yet, the dialogs start in the user's own projects
// folder ("Korvex" in the documents folder, made on their first use), never in the
// program's folder or the build tree, and "Optionen > Verzeichnisse" proposes it.
TEST_F(ProjectByHand, AFreshSettingsFolderStartsTheDialogsInTheUsersFolder) {
    const QString own = FreshUser();
    Start({"-n"});
    EXPECT_EQ(DialogStart({QStringLiteral("Projekt"), QStringLiteral("Öffnen")}), own);
    EXPECT_TRUE(fs::is_directory(own.toStdString())) << "made on first use";
    // A new project has no folder of its own: the import starts in the user's folder too.
    EXPECT_EQ(DialogStart({QStringLiteral("Projekt"), QStringLiteral("Importieren"), QStringLiteral("Symboltabelle"),
                           QStringLiteral("Ersetzen")}),
              own);
    EXPECT_EQ(DialogStart({QStringLiteral("Projekt"), QStringLiteral("Speichern unter...")}), own);
    // Nothing beside the program: no folder was made in the build tree.
    EXPECT_FALSE(korvex::InProgramFolder(own.toStdString()));
    // "Projekt > Neu": the new project lives nowhere in the program's tree, and its first
    // save proposes the user's folder.
    ASSERT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Projekt"), QStringLiteral("Neu")}));
    kt::ProcessUntil([] { return false; }, 100);
    EXPECT_FALSE(korvex::InProgramFolder(ProjectFolder())) << ProjectFolder();
    EXPECT_EQ(DialogStart({QStringLiteral("Projekt"), QStringLiteral("Speichern unter...")}), own);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

// "-i" (a new project without the settings' last project) the same way.
TEST_F(ProjectByHand, ANewProjectOfTheCommandLineLivesOutsideTheProgramsFolder) {
    const QString own = FreshUser();
    Start({"-i"});
    EXPECT_FALSE(korvex::InProgramFolder(ProjectFolder())) << ProjectFolder();
    EXPECT_EQ(DialogStart({QStringLiteral("Projekt"), QStringLiteral("Speichern unter...")}), own);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

// "Speichern unter" into a new folder writes the project's own files (its plant, blocks,
// symbol table, CPU properties, ini and the file its ini names), no backup of a plant that
// was never in that folder, and none of the other files and folders beside the project.
// Opening another project then asks one question for the changes of the whole project.
TEST_F(ProjectByHand, SaveAsIntoANewFolderWritesExactlyTheProjectsFiles) {
    const fs::path dir = Projects() / "Band";
    fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, dir);
    // Beside the project: an old plant backup, notes, a folder of old things, and the
    // interface document the project ini names.
    kt::TempFolder::WriteTo(dir / "ANL_240101_1200.bak", "old plant");
    kt::TempFolder::WriteTo(dir / "Notizen.txt", "not the project's");
    kt::TempFolder::WriteTo(dir / "Alt" / "FB9.S7", "an old block kept aside");
    kt::TempFolder::WriteTo(dir / "CPU1.xml", "<Schnittstelle/>");
    {
        std::string ini = kt::TempFolder::ReadFrom(dir / "Projekt.ini");
        ini += "\r\n[Makro]\r\nInterfaceName=CPU1.xml\r\n";
        kt::TempFolder::WriteTo(dir / "Projekt.ini", ini);
    }
    const fs::path target = Projects() / "Band2";
    fs::create_directories(target);  // the user made it in the dialog
    Start({"-n", dir.string()});
    ASSERT_EQ(ProjectFolder(), dir.string()) << Boxes();
    DialogStart({QStringLiteral("Projekt"), QStringLiteral("Speichern unter...")}, QString::fromStdString(target.string()));
    ASSERT_TRUE(kt::ProcessUntil([&] { return ProjectFolder() == target.string(); }, 5000)) << Boxes();
    const std::set<std::string> expected{"Anlage.SAN", "CPU1.xml",   "DB1.S7",       "FB1.S7",
                                         "OB1.S7",     "Projekt.ini", "Props.Cpu", "Symliste.ASC"};
    EXPECT_EQ(Entries(target), expected);

    // A change in an open block and the question when another project is opened.
    TS7Editor* ob1 = OpenTyped(QStringLiteral("OB1"));
    ASSERT_NE(ob1, nullptr) << Boxes();
    TypeLines(*ob1, {QStringLiteral("U E 0.7")});
    Messages->Texts.clear();
    DialogStart({QStringLiteral("Projekt"), QStringLiteral("Öffnen")});
    EXPECT_EQ(Messages->Count("speichern?"), 1) << Boxes();
}

// A new project with a line typed into its open OB 1, saved with "Speichern unter" into a
// new folder: nothing is left unsaved, and Beenden ends the program without a question.
TEST_F(ProjectByHand, BeendenAfterSaveAsAsksNothing) {
    const fs::path target = Projects() / "Neu1";
    fs::create_directories(target);
    Start({"-n"});
    TS7Editor* ob1 = OpenTyped(QStringLiteral("OB1"));
    ASSERT_NE(ob1, nullptr) << Boxes();
    TypeLines(*ob1, {QStringLiteral("U E 0.0"), QStringLiteral("= A 0.0")});
    DialogStart({QStringLiteral("Projekt"), QStringLiteral("Speichern unter...")}, QString::fromStdString(target.string()));
    ASSERT_TRUE(kt::ProcessUntil([&] { return ProjectFolder() == target.string(); }, 5000)) << Boxes();
    EXPECT_NE(kt::TempFolder::ReadFrom(target / "OB1.S7").find("A 0.0"), std::string::npos) << "the typed line saved";
    Messages->Texts.clear();
    EXPECT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Projekt"), QStringLiteral("Beenden")}));
    EXPECT_TRUE(kt::ProcessUntil([&] { return !Form->isVisible(); }, 5000)) << "the program did not end: " << Boxes();
    EXPECT_EQ(Messages->Count("speichern?"), 0) << Boxes();
}

// "Extras > Optionen", page "Verzeichnisse" clicked, with settings that name no folder yet:
// the projects, library and both import folders are the user's own, none in the program's
// folder or the build tree.
TEST_F(ProjectByHand, TheOptionsFoldersPageProposesTheUsersFolders) {
    const QString own = FreshUser();
    Start({"-n"});
    korvex::shell::ui::InstallOptionsForm(*Form);
    std::map<std::string, QString> shown;
    bool onPage = false;
    kt::WhenModal<QDialog> inDialog([&](QDialog& modal) {
        auto* form = dynamic_cast<TDialogForm*>(&modal);
        if (!form) {
            modal.reject();
            return;
        }
        TDialogForm& d = *form;
        QTabBar* tabs = d.PageControl1->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(QLatin1Char('&')) == QStringLiteral("Verzeichnisse"))
                kt::ClickAt(*tabs->window(), tabs->mapTo(tabs->window(), tabs->tabRect(i).center()));
        kt::ProcessUntil([] { return false; }, 100);
        onPage = d.PageControl1->currentWidget() == d.PageOf("TabDir");
        for (const char* name : {"EdProjectsDir", "EditBib", "ComboS7_ImportDir", "ComboRslImportDir"}) {
            QWidget* w = d.ControlWidget(name);
            auto* edit = w ? w->findChild<QLineEdit*>() : nullptr;
            shown[name] = edit && edit->isVisible() ? edit->text() : QStringLiteral("(not shown)");
        }
        if (const char* keep = std::getenv("KORVEX_KEEP_SCREENSHOT")) d.grab().save(QString::fromLocal8Bit(keep));
        kt::ClickOn(*d.BCancel);
    });
    ASSERT_TRUE(kt::ChooseMenu(*Form->menuBar(), {QStringLiteral("Extras"), QStringLiteral("Optionen")}));
    kt::ProcessUntil([&] { return inDialog.Done && !QApplication::activeModalWidget(); }, 5000);
    ASSERT_TRUE(inDialog.Done);
    EXPECT_TRUE(onPage) << "the tab clicked shows its page";
    const std::map<std::string, QString> expected{{"EdProjectsDir", own},
                                                  {"EditBib", own + QStringLiteral("/lib")},
                                                  {"ComboS7_ImportDir", own},
                                                  {"ComboRslImportDir", own}};
    EXPECT_EQ(shown, expected);
    for (const auto& [name, folder] : shown)
        EXPECT_FALSE(korvex::InProgramFolder(folder.toStdString())) << name << ": " << folder.toStdString();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

}  // namespace
