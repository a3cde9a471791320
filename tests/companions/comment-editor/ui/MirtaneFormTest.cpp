// Mirtane's window off screen, and the close protocol as Korvex uses it: the close request
// over a session bus of the test's own, answered after the save question.

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QUrl>
#include <QCoreApplication>
#include <QTest>
#include <QMenu>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "SessionBus.h"
#include "companions/comment-editor/RulerScale.h"
#include "companions/comment-editor/ui/MirtaneRuler.h"
#include "support/Spawn.h"
#include "companions/comment-editor/RtfDocument.h"
#include "companions/comment-editor/RtfTestSupport.h"
#include "companions/comment-editor/ui/MirtaneBus.h"
#include "companions/comment-editor/ui/MirtaneForm.h"
#include "core/platform/Process.h"
#include "shell/ui/CommentEditorClose.h"
#include "support/QtApp.h"
#include "support/TempFolder.h"

namespace {

using korvex::mirtane::TRtfDocument;
using korvex::mirtane::TRtfFormat;
using korvex::mirtane::ui::TPrjKomEditForm;
using korvex::shell::ui::CloseCommentEditor;
using korvex::shell::ui::TCommentCloseResult;

using rtf_test::Fmt;

class MirtaneForm : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::TestApplication();
        TRtfDocument doc;
        korvex::mirtane::TRtfParagraph p;
        p.Runs = {{"Hallo ", {}}, {"Welt", Fmt(true)}};
        doc.Paragraphs.push_back(p);
        korvex::mirtane::SaveCommentFile(File(), doc);
        Form = std::make_unique<TPrjKomEditForm>(QString::fromStdString(File().string()));
        Form->Ask = [this](const QString& text) {
            Asked.push_back(text.toStdString());
            return Answer;
        };
        Form->show();
    }
    std::filesystem::path File() const { return Dir / "PrjKom.rtf"; }
    // Typed at the end (keys for ASCII; other letters as the input method hands them over).
    void Type(const char* text) {
        Form->Editor()->moveCursor(QTextCursor::End);
        const QString t = QString::fromUtf8(text);
        for (QChar c : t) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(Form->Editor(), QString(c));
            else
                Form->Editor()->insertPlainText(QString(c));
        }
    }

    korvex::test::TempFolder Dir;
    std::unique_ptr<TPrjKomEditForm> Form;
    std::vector<std::string> Asked;
    int Answer = QMessageBox::Cancel;
};

TEST_F(MirtaneForm, TheCommentFileOpensWithItsFormatsAndSavesBack) {
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Projekt Kommentar"));
    EXPECT_EQ(Form->Editor()->toPlainText(), QStringLiteral("Hallo Welt"));
    EXPECT_FALSE(Form->Modified());
    Type(" und Grüße");
    EXPECT_TRUE(Form->Modified());
    EXPECT_TRUE(Form->StatusText().endsWith(QStringLiteral("|Modified"))) << Form->StatusText().toStdString();
    Form->Action("FileSave")->trigger();
    EXPECT_FALSE(Form->Modified());
    const TRtfDocument back = korvex::mirtane::LoadCommentFile(File());
    EXPECT_EQ(back.PlainText(), "Hallo Welt und Grüße");
    ASSERT_FALSE(back.Paragraphs.empty());
    bool boldWelt = false;
    for (const auto& r : back.Paragraphs[0].Runs)
        if (r.Text.find("Welt") == 0) boldWelt = r.Format.Bold;
    EXPECT_TRUE(boldWelt);
}

// Alt+B with text selected makes it bold and presses the Bold button.
TEST_F(MirtaneForm, AltKeysToggleTheStylesOfTheSelection) {
    QTextCursor c = Form->Editor()->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);  // "Hallo"
    Form->Editor()->setTextCursor(c);
    const struct {
        Qt::Key Key;
        const char* Button;
        bool (*Has)(const QTextCharFormat&);
    } cases[] = {
        {Qt::Key_B, "BoldButton", [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; }},
        {Qt::Key_I, "ItalicButton", [](const QTextCharFormat& f) { return f.fontItalic(); }},
        {Qt::Key_U, "UnderlineButton", [](const QTextCharFormat& f) { return f.fontUnderline(); }},
    };
    for (const auto& k : cases) {
        QTest::keyClick(Form->Editor(), k.Key, Qt::AltModifier);
        EXPECT_TRUE(Form->Action(k.Button)->isChecked()) << k.Button;
        EXPECT_TRUE(k.Has(Form->Editor()->textCursor().charFormat())) << k.Button;
    }
    // Ctrl+Space: plain again, and the buttons follow.
    QTest::keyClick(Form->Editor(), Qt::Key_Space, Qt::ControlModifier);
    for (const auto& k : cases) EXPECT_FALSE(Form->Action(k.Button)->isChecked()) << k.Button;
    EXPECT_EQ(Form->Editor()->toPlainText(), QStringLiteral("Hallo Welt")) << "the keys typed nothing";
}

// The ruler: the left mark dragged 48 pixels in gives the paragraph's other lines 36 points
// of indent while its first line stays at the margin; the file keeps both, and the marks
// stand there again when it is opened anew.
TEST_F(MirtaneForm, TheRulerSetsTheParagraphsIndentsAndShowsThemAgain) {
    using korvex::mirtane::TRulerMark;
    auto centre = [](const QWidget* mark) { return mark->x() + mark->width() / 2; };
    QWidget* left = Form->Ruler()->Mark(TRulerMark::Left);
    QWidget* first = Form->Ruler()->Mark(TRulerMark::First);
    ASSERT_EQ(centre(left), 6);
    const QPoint grip(left->width() / 2, 3);
    QTest::mousePress(left, Qt::LeftButton, {}, grip);
    QTest::mouseMove(left, grip + QPoint(48, 0));
    QTest::mouseRelease(left, Qt::LeftButton, {}, grip);
    EXPECT_EQ(centre(left), 54);
    EXPECT_EQ(centre(first), 6);
    const QTextBlockFormat b = Form->Editor()->textCursor().blockFormat();
    EXPECT_DOUBLE_EQ(b.leftMargin(), 48.0);
    EXPECT_DOUBLE_EQ(b.textIndent(), -48.0);
    EXPECT_TRUE(Form->Modified());
    ASSERT_TRUE(Form->FileSave());
    const TRtfDocument saved = korvex::mirtane::LoadCommentFile(File());
    ASSERT_EQ(saved.Paragraphs.size(), 1u);
    EXPECT_EQ(saved.Paragraphs[0].LeftIndent, 720) << "twips";
    EXPECT_EQ(saved.Paragraphs[0].FirstIndent, -720);

    TPrjKomEditForm again(QString::fromStdString(File().string()));
    again.show();
    EXPECT_EQ(centre(again.Ruler()->Mark(TRulerMark::Left)), 54);
    EXPECT_EQ(centre(again.Ruler()->Mark(TRulerMark::First)), 6);
}

// The Language and Help menus are there and hidden; the about box tells the physical
// memory in KB and its load in percent.
TEST_F(MirtaneForm, TheLanguageAndHelpMenusAreHiddenAndTheAboutBoxTellsTheMemory) {
    for (const char* name : {"LanguageMenu", "HelpMenu"}) {
        auto* menu = Form->findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_FALSE(menu->menuAction()->isVisible()) << name;
    }
    for (const char* name : {"LangEnglish", "LangFrench", "LangGerman", "LangSwedish", "HelpAbout"})
        EXPECT_NE(Form->Action(name), nullptr) << name;
    const QString about = TPrjKomEditForm::AboutText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Physikalischer Speicher: [0-9][0-9.,' ]* KB\nSpeicherauslastung: [0-9]{1,3} %"))
                    .match(about)
                    .hasMatch())
        << about.toStdString();
    EXPECT_TRUE(TPrjKomEditForm::LanguageFile(QStringLiteral("DEU")).isEmpty()) << "no language file beside the tests";
}

// A file dropped on the window replaces the text (after the save question); a following Save
// writes it to the file the editor was started with.
TEST_F(MirtaneForm, ADroppedFileReplacesTheTextAndSaveWritesTheCommentFile) {
    Dir.Write("other.txt", "Fremder Text\n");
    Type("!");
    Answer = QMessageBox::No;
    Form->OpenDroppedFiles({QUrl::fromLocalFile(QString::fromStdString((Dir / "other.txt").string()))});
    EXPECT_EQ(Asked.size(), 1u) << "the changed text was asked about first";
    EXPECT_EQ(Form->Editor()->toPlainText(), QStringLiteral("Fremder Text"));
    EXPECT_FALSE(Form->Modified());
    Type(" neu");
    Form->Action("FileSave")->trigger();
    EXPECT_EQ(korvex::mirtane::LoadCommentFile(File()).PlainText(), "Fremder Text neu");
    EXPECT_EQ(korvex::mirtane::LoadCommentFile(Dir / "other.txt").PlainText(), "Fremder Text") << "the dropped file stays";
}

// Korvex's close request: an unmodified editor closes at once; a modified one asks, and
// Korvex waits until the user answered; Cancel keeps it open.
TEST_F(MirtaneForm, TheCloseRequestIsAnsweredAfterTheSaveQuestion) {
    shell_test::SessionBus bus;
    ASSERT_FALSE(bus.Address.empty());
    korvex::mirtane::ui::TMirtaneBus protocol(*Form);
    std::string why;
    ASSERT_TRUE(protocol.Start(why, bus.Address)) << why;
    const struct {
        bool Modify;
        int Answer;
        size_t Asked;
        bool StaysOpen;
        const char* Saved;
    } cases[] = {
        {true, QMessageBox::Cancel, 1, true, "Hallo Welt"},
        {true, QMessageBox::Yes, 1, false, "Hallo Welt!"},
        {false, QMessageBox::Cancel, 0, false, "Hallo Welt!"},
    };
    const uint32_t self = korvex::platform::CurrentProcessId();
    for (const auto& c : cases) {
        Form->show();
        Asked.clear();
        Answer = c.Answer;
        if (c.Modify) Type("!");
        // This process lives on: "StaysOpen" is all Korvex can tell here; the window tells more.
        const TCommentCloseResult r = CloseCommentEditor(self, bus.Address, std::chrono::milliseconds(200));
        EXPECT_EQ(r, TCommentCloseResult::StaysOpen);
        EXPECT_EQ(Asked.size(), c.Asked) << "asked before the answer came";
        EXPECT_EQ(Form->isVisible(), c.StaysOpen);
        EXPECT_EQ(korvex::mirtane::LoadCommentFile(File()).PlainText(), c.Saved);
        if (c.StaysOpen) Form->Editor()->undo();
    }
}

#ifdef KORVEX_MIRTANE
// The program itself: started with the comment file, closed by the request, gone afterwards.
TEST_F(MirtaneForm, TheProgramEndsOnTheCloseRequest) {
    Form.reset();
    shell_test::SessionBus bus;
    ASSERT_FALSE(bus.Address.empty());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address.c_str(), 1);
    const uint32_t pid = korvex::platform::StartProcess(KORVEX_MIRTANE, {File().string()}, Dir.Path());
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Its name on the bus tells that it listens.
    const std::string name = korvex::mirtane::ui::TMirtaneBus::ServiceName(pid).toStdString();
    bool listening = false;
    for (int i = 0; i < 100 && !listening; ++i) {
        korvex::test::SpawnedProgram probe("gdbus", {"call", "--address", bus.Address, "--dest", name, "--object-path",
                                                     "/Mirtane", "--method", "Korvex.Mirtane.JustAnswer"});
        listening = probe.ReadLine(std::chrono::seconds(5)) == "(0,)";
        if (!listening) QTest::qWait(100);
    }
    ASSERT_TRUE(listening) << "Mirtane did not answer JustAnswer";
    EXPECT_EQ(CloseCommentEditor(pid, bus.Address), TCommentCloseResult::Closed);
    EXPECT_FALSE(korvex::platform::ProcessExists(pid));
}
#endif

}  // namespace
