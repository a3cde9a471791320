// The main form's service dialogs as the user meets them: the version dialog of a plant file
// from a newer program, which ends the program, and the auto-save warning of the save timer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "core/Settings.h"
#include "shell/MainFormCore.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/ServiceDialogs.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using korvex::shell::ui::TFormHaupt;

class ServiceDialogs : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
    void TearDown() override {
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // The conveyor sample in the projects folder, its plant file's version set to `version`.
    fs::path Sample(int32_t version = 0) {
        const fs::path dir = Projects() / korvex::app::ConveyorSampleName;
        fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, dir);
        if (version) {
            std::fstream f(dir / "Anlage.SAN", std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(0);
            const char bytes[4] = {static_cast<char>(version), 0, 0, 0};
            f.write(bytes, 4);
        }
        return dir;
    }
    TFormHaupt& Start(const fs::path& dir) {
        Form = std::make_unique<TFormHaupt>(std::vector<std::string>{});
        Form->Terminate = [this] { ++Terminated; };
        Form->Core().Install();
        korvex::shell::ui::InstallQtMainLoop();
        Form->show();
        Form->Core().FirstActivate({"-n", dir.string()});
        return *Form;
    }
    std::unique_ptr<TFormHaupt> Form;
    int Terminated = 0;
};

// A plant file of version 84: "Fehler" with the file's version and one button; the button
// ends the program, and no other box follows.
TEST_F(ServiceDialogs, APlantOfANewerProgramShowsTheVersionDialogAndEndsTheProgram) {
    const fs::path dir = Sample(84);
    QString title, text, button;
    int buttons = 0;
    QTimer serve;
    QObject::connect(&serve, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<korvex::shell::ui::TTimeOverForm*>(QApplication::activeModalWidget());
        if (!d) return;
        serve.stop();
        title = d->windowTitle();
        text = d->LText->text();
        button = d->BBeenden->text();
        buttons = static_cast<int>(d->findChildren<QPushButton*>().size());
        QTest::mouseClick(d->BBeenden, Qt::LeftButton);
    });
    serve.start(10);
    Start(dir);
    EXPECT_EQ(title, QStringLiteral("Fehler"));
    EXPECT_TRUE(text.contains(QStringLiteral("Die Dateiversion dieser Anlage ist größer als"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Die Dateiversion der Datei ist: 84"))) << text.toStdString();
    EXPECT_EQ(button, QStringLiteral("Korvex beenden"));
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(Terminated, 1);
    EXPECT_TRUE(Messages->Texts.empty()) << "the load ends without a word: " << Messages->Texts.front();
}

// The save timer's tick shows the warning with the minutes, beside the main window; the
// timer is off while it is open. "&Ja" saves all, "&Nein" does not; closing either way
// switches the timer on again.
TEST_F(ServiceDialogs, TheAutoSaveWarningSavesOnYesAndItsCloseRestartsTheTimer) {
    GetRegIniFile().WriteInteger("Options", "AutoSaveTime", 600);
    TFormHaupt& f = Start(Sample());
    korvex::shell::TMainFormCore& core = f.Core();
    ASSERT_TRUE(core.TimerEnabled("Save"));
    const fs::path ini = Projects() / korvex::app::ConveyorSampleName / "Projekt.ini";
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        fs::remove(ini);
        core.ShowSaveWarnung();  // the timer's tick
        korvex::shell::ui::TSaveWarnungForm* w = korvex::shell::ui::SaveWarnungForm();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(shell_test::ProcessUntil([w] { return w->isVisible(); }));
        EXPECT_FALSE(w->isModal());
        EXPECT_EQ(w->LText->text(), QStringLiteral("Sie haben 10 min nicht gespeichert. Jetzt speichern?"));
        EXPECT_FALSE(core.TimerEnabled("Save"));
        QTest::mouseClick(yes ? w->BJa : w->BNein, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(core.TimerEnabled("Save"));
        QApplication::processEvents();
        korvex::platform::MainFormQueue().Drain();
        EXPECT_EQ(fs::exists(ini), yes) << "Alles speichern writes the project";
    }
    EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
}

}  // namespace
