// The data import dialog on the off-screen platform: a text file's lines land in the block's
// bytes in PLC memory; a missing file keeps the dialog open and writes nothing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "QtShellFixture.h"
#include "plc/blocks/S7DB.h"
#include "plc/cpu/S7MemU.h"
#include "shell/editors/ui/DbImportForm.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

namespace {

using korvex::editors::ui::TDbImportForm;

// Fills the import dialog's fields and calls accept() directly on a dialog that is shown but not
// run modally, so control returns to the test at once. Each result is then read in three places:
// whether the dialog is still visible, which texts Boxes has recorded, and the bytes of DB 3,
// which starts with 20 bytes.
class DbImportForm : public testing::Test {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        int32_t err = 0;
        S7Mem().MakeDB(3, 20, err);
        // A fatal failure here makes gtest skip the test body, so the tests may use Db and Form
        // without checking them.
        ASSERT_EQ(err, 0);
        Db = std::make_unique<TS7DB>(DB_Opt, NrSym(3), nullptr);
        Form = std::make_unique<TDbImportForm>(*Db);
        Form->show();
    }
    std::vector<int> Bytes(int n) const {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(Db->GetByteAtPos(i));
        return v;
    }
    korvex::test::BlockReset Reset;
    korvex::test::TempFolder Dir;
    korvex::test::RecordingMessages Boxes;
    // Members are destroyed in reverse order, so the dialog goes before the block it was
    // constructed on; keep Form declared after Db.
    std::unique_ptr<TS7DB> Db;
    std::unique_ptr<TDbImportForm> Form;
};

TEST_F(DbImportForm, LinesFillTheBlockAsS7Strings) {
    Dir.Write("daten.txt", "ABC\r\nDEF\r\n");
    Form->EdFileName()->setText(QString::fromStdString((Dir / "daten.txt").string()));
    Form->EdAnzahlZeilen()->setText(QStringLiteral("2"));
    Form->EdZeichenProZeile()->setText(QStringLiteral("3"));
    Form->CbWandleInS7String()->setChecked(true);
    Form->accept();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Boxes.Texts.empty());
    // Each line takes 5 bytes: 254 as maximum length, 3 as actual length, then the characters. The
    // second string therefore starts at byte 5, not after 254 reserved characters, and byte 10 is
    // still 0.
    EXPECT_EQ(Bytes(11), (std::vector<int>{254, 3, 'A', 'B', 'C', 254, 3, 'D', 'E', 'F', 0}));
}

TEST_F(DbImportForm, AMissingFileOrABadCountKeepsTheDialog) {
    Form->EdFileName()->setText(QString::fromStdString((Dir / "fehlt.txt").string()));
    Form->accept();
    EXPECT_TRUE(Form->isVisible());
    // Must be an ASSERT, since the next line indexes the first text.
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find("#110717_1250"), std::string::npos) << Boxes.Texts[0];
    Dir.Write("daten.txt", "ABC");
    Form->EdFileName()->setText(QString::fromStdString((Dir / "daten.txt").string()));
    // The file exists by now, so the word in place of a number is what has to stop this import.
    // Boxes keeps the earlier text, hence a total of two.
    Form->EdZeichenProZeile()->setText(QStringLiteral("drei"));
    Form->accept();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Boxes.Texts.size(), 2u);
    EXPECT_EQ(Bytes(3), (std::vector<int>{0, 0, 0}));
}

}  // namespace
