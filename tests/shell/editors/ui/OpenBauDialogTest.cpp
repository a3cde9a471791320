// The open-block dialog on the off-screen platform over a folder of block files: the kind
// filter, sorting by a column, the names chosen from the list or typed, a caller's filter
// that gives the user's own back, deleting with "All" and "Cancel", types that are in use,
// the Delete key, the stored layout and the help button.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "QtShellFixture.h"
#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/UdtList.h"
#include "shell/editors/ui/OpenBauDialog.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

namespace {

namespace ed = korvex::editors;
using korvex::editors::ui::TOpenBauDialog;

// Answers the boxes in turn, then Cancel.
class TAnswers : public korvex::test::RecordingMessages {
public:
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        RecordingMessages::ShowDialog(pack);
        Located.push_back(pack.Location != nullptr);
        if (Answers.empty()) return korvex::mrCancel;
        const int32_t a = Answers.front();
        Answers.erase(Answers.begin());
        return a;
    }
    std::vector<int32_t> Answers;
    std::vector<bool> Located;  // per box: it leads to a place
};

class OpenBauDialog : public testing::Test {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        Dir.Write("OB1.S7", std::string(300, 'x'));
        Dir.Write("FB1.S7", std::string(100, 'x'));
        Dir.Write("FB2.S7", std::string(200, 'x'));
        // The layout of an earlier test does not carry over.
        GetRegIniFile().EraseSection("OpenBauDialog");
        DialogPtr = std::make_unique<TOpenBauDialog>();
        DialogPtr->SetMultiSelect(true);
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (int i = 0; i < Dialog().List()->topLevelItemCount(); ++i)
            out.push_back(Dialog().List()->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    void Select(std::initializer_list<int> rows) {
        Dialog().List()->clearSelection();
        for (int r : rows) Dialog().List()->topLevelItem(r)->setSelected(true);
    }
    TOpenBauDialog& Dialog() const { return *DialogPtr; }
    korvex::test::BlockReset Reset;
    korvex::test::TempFolder Dir;
    // The project's block folder without a project.
    korvex::test::CurrentFolderScope Current{Dir.Path()};
    std::unique_ptr<TOpenBauDialog> DialogPtr;
};

TEST_F(OpenBauDialog, FilterButtonsAndColumnSorting) {
    Dialog().UpdateList();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"FB1", "FB2", "OB1"}));
    // "Alle aus" lists nothing, one kind button lists that kind, "Alle" everything again.
    QTest::mouseClick(Dialog().Button(QStringLiteral("Alle aus")), Qt::LeftButton);
    EXPECT_TRUE(Captions().empty());
    QTest::mouseClick(Dialog().FilterButton(ed::sfOB), Qt::LeftButton);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"OB1"}));
    QTest::mouseClick(Dialog().Button(QStringLiteral("Alle")), Qt::LeftButton);
    EXPECT_EQ(Dialog().Masks(), 0);
    EXPECT_TRUE(Dialog().FilterButton(ed::sfFB)->isChecked());
    EXPECT_EQ(Captions().size(), 3u);
    // "Größe" twice: ascending, then descending.
    Dialog().List()->header()->sectionClicked(3);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"FB1", "FB2", "OB1"}));
    Dialog().List()->header()->sectionClicked(3);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"OB1", "FB2", "FB1"}));
}

// Each row shows the picture of its block's kind: blocks of one kind the same, another kind
// another one.
TEST_F(OpenBauDialog, EachRowShowsItsKindsPicture) {
    Dialog().UpdateList();
    ASSERT_EQ(Captions(), (std::vector<std::string>{"FB1", "FB2", "OB1"}));
    const auto picture = [this](int row) {
        const QIcon icon = Dialog().List()->topLevelItem(row)->icon(0);
        return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
    };
    ASSERT_FALSE(picture(0).isNull()) << "the row shows a picture";
    EXPECT_EQ(picture(0), picture(1)) << "two function blocks";
    EXPECT_NE(picture(0), picture(2)) << "a function block and an organisation block";
}

TEST_F(OpenBauDialog, ChosenOrTypedNamesAreTheResult) {
    Dialog().show();
    Select({0, 2});
    Dialog().SetSourceIsList(true);
    Dialog().accept();
    EXPECT_EQ(Dialog().FileNames(), (std::vector<std::string>{"FB1.S7", "OB1.S7"}));
    Dialog().show();
    // Nothing chosen from a list with items and an empty name box: the dialog stays.
    Dialog().List()->clearSelection();
    Dialog().EditName()->lineEdit()->clear();
    Dialog().SetSourceIsList(true);
    Dialog().accept();
    EXPECT_TRUE(Dialog().isVisible());
    // Nothing chosen, but the box names a block (the list's current row shows there): OK
    // opens that one.
    Dialog().EditName()->setEditText(QStringLiteral("FB2"));
    Dialog().SetSourceIsList(true);
    Dialog().accept();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().FileNames(), (std::vector<std::string>{"FB2.S7"}));
    Dialog().show();
    Dialog().EditName()->lineEdit()->clear();
    QTest::keyClicks(Dialog().EditName()->lineEdit(), QStringLiteral("FB7"));
    Dialog().accept();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(Dialog().FileNames(), (std::vector<std::string>{"FB7.S7"}));
    Dialog().show();
    Dialog().EditName()->lineEdit()->clear();
    QTest::keyClicks(Dialog().EditName()->lineEdit(), QStringLiteral("Motor.udt"));
    Dialog().accept();
    EXPECT_EQ(Dialog().FileNames(), (std::vector<std::string>{"Motor.udt"}));
    // A path is refused: typed names stay in the project folder.
    Dialog().show();
    TAnswers boxes;
    for (const char* path : {"../FB1.S7", "/tmp/FB1.S7", "sub\\FB1"}) {
        Dialog().EditName()->lineEdit()->clear();
        QTest::keyClicks(Dialog().EditName()->lineEdit(), QString::fromUtf8(path));
        Dialog().accept();
        EXPECT_TRUE(Dialog().isVisible()) << path;
    }
    EXPECT_EQ(boxes.Texts.size(), 3u);
    Dialog().reject();
    // "Neu" closes with its own result.
    Dialog().show();
    QTest::mouseClick(Dialog().Button(QStringLiteral("Neu")), Qt::LeftButton);
    EXPECT_EQ(Dialog().result(), TOpenBauDialog::mrNewBau);
}

TEST_F(OpenBauDialog, ACallersFilterGivesTheUsersBack) {
    auto& d = korvex::editors::ui::OpenBauDialog();
    const ed::TSearchFilters own = ed::SearchFilterBit(ed::sfDB);
    d.SetMasks(own);
    bool seen = false;
    QTimer::singleShot(0, &d, [&] {
        seen = true;
        EXPECT_FALSE(d.FilterButton(ed::sfOB)->isEnabled());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("FB auswählen"));
        ASSERT_EQ(d.List()->topLevelItemCount(), 2);
        d.List()->topLevelItem(1)->setSelected(true);
        d.accept();
    });
    const std::string file =
        korvex::editors::ui::SelectBau(ed::AllSearchFilters & ~ed::SearchFilterBit(ed::sfFB), "FB auswählen");
    EXPECT_TRUE(seen);
    EXPECT_EQ(file, "FB2.S7");
    EXPECT_EQ(d.Masks(), own);
    EXPECT_TRUE(d.FilterButton(ed::sfOB)->isEnabled());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Baustein öffnen"));
    delete &d;
}

TEST_F(OpenBauDialog, DeletingAsksOnceForAllAndCancelStops) {
    TAnswers boxes;
    Dialog().UpdateList();
    Select({0, 1, 2});
    boxes.Answers = {korvex::mrAll};
    Dialog().DeleteItems();
    EXPECT_EQ(boxes.Texts.size(), 1u);
    EXPECT_TRUE(Captions().empty());
    EXPECT_FALSE(std::filesystem::exists(Dir / "FB1.S7"));
    EXPECT_FALSE(std::filesystem::exists(Dir / "OB1.S7"));

    Dir.Write("FB1.S7", "x");
    Dir.Write("FB2.S7", "x");
    Dir.Write("FB3.S7", "x");
    Dialog().UpdateList();
    Select({0, 1, 2});
    boxes.Answers = {korvex::mrYes, korvex::mrCancel};
    Dialog().DeleteItems();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"FB2", "FB3"}));
    EXPECT_EQ(Dialog().List()->selectedItems().size(), 2) << "the blocks not asked about stay chosen";
    // Sorting shows only what is left.
    Dialog().SortByColumn(0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"FB2", "FB3"}));
    EXPECT_TRUE(std::filesystem::exists(Dir / "FB2.S7"));
    EXPECT_TRUE(std::filesystem::exists(Dir / "FB3.S7"));
}

TEST_F(OpenBauDialog, ATypeInUseStaysWithItsPlaceAndAnUnusedOneGoesWithItsFile) {
    for (const char* name : {"Motor", "Pump"}) {
        TUdt* u = UdtList().CreateUserDefinedTypeBySym(name);
        u->DekloB()->AddNewLine("speed", StatDekla, "INT");
        u->DekloB()->UpdateMainDekla();
        u->UdtSaveToFile();
    }
    // A data block made from the type uses it.
    DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(6), UdtList().GetUserDefinedType("Motor")->DekloB()));
    ASSERT_NE(UdtList().UdtUseLocation("Motor"), nullptr);
    EXPECT_EQ(UdtList().UdtUseLocation("Pump"), nullptr);

    TAnswers boxes;
    Dialog().SetMasks(ed::AllSearchFilters & ~ed::SearchFilterBit(ed::sfUDT));
    ASSERT_EQ(Captions().size(), 2u);
    Select({0, 1});
    // Either comes first: the message about the type in use, the question about the other.
    boxes.Answers = {korvex::mrYes, korvex::mrYes};
    Dialog().DeleteItems();
    ASSERT_EQ(boxes.Texts.size(), 2u);
    const std::size_t inUse = boxes.Texts[0].find("Block Motor") != std::string::npos ? 0 : 1;
    EXPECT_NE(boxes.Texts[inUse].find("Block Motor is in use, can't be deleted."), std::string::npos);
    EXPECT_TRUE(boxes.Located[inUse]) << "the message leads to the place of use";
    EXPECT_NE(boxes.Texts[1 - inUse].find("Soll 'Pump.udt' wirklich gelöscht werden?"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Dir / "Motor.udt"));
    EXPECT_NE(UdtList().GetUserDefinedType("Motor"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Dir / "Pump.udt"));
    EXPECT_EQ(UdtList().IndexVon("Pump"), -1);
    EXPECT_EQ(Captions().size(), 1u);

    // Going to the place closes the dialog.
    Dialog().show();
    Dialog().SetMasks(ed::AllSearchFilters & ~ed::SearchFilterBit(ed::sfUDT));
    Select({0});
    boxes.Answers = {korvex::mrGotoLocation};
    Dialog().DeleteItems();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(std::filesystem::exists(Dir / "Motor.udt"));
}

TEST_F(OpenBauDialog, TheDeleteKeyAloneDeletes) {
    TAnswers boxes;
    Dialog().show();
    Dialog().UpdateList();
    Select({0});
    for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier)})
        QTest::keyClick(Dialog().List(), Qt::Key_Delete, held);
    EXPECT_TRUE(boxes.Texts.empty());
    EXPECT_EQ(Captions().size(), 3u);
    boxes.Answers = {korvex::mrYes};
    QTest::keyClick(Dialog().List(), Qt::Key_Delete);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"FB2", "OB1"}));
    EXPECT_FALSE(std::filesystem::exists(Dir / "FB1.S7"));
    ASSERT_EQ(Dialog().List()->selectedItems().size(), 1);
    EXPECT_EQ(Dialog().List()->selectedItems().front()->text(0), QStringLiteral("FB2")) << "the next block is chosen";
}

TEST_F(OpenBauDialog, TheLayoutIsKeptAndANarrowOrWideColumnIsHeldInBounds) {
    TRegIniFile& reg = GetRegIniFile();
    Dialog().resize(600, 320);
    Dialog().SetMasks(ed::SearchFilterBit(ed::sfOB));
    Dialog().SetViewStyle(2);
    EXPECT_TRUE(Dialog().List()->isHeaderHidden());
    EXPECT_TRUE(Dialog().List()->isColumnHidden(3)) << "the list style shows the names only";
    DialogPtr.reset();
    EXPECT_EQ(reg.ReadInteger("OpenBauDialog", "Width", 0), 600);
    EXPECT_EQ(reg.ReadInteger("OpenBauDialog", "Filter", -1), ed::SearchFilterBit(ed::sfOB));
    EXPECT_EQ(reg.ReadInteger("OpenBauDialog", "Type", 0), 2);

    reg.WriteInteger("OpenBauDialog", "Column0", 5);
    reg.WriteInteger("OpenBauDialog", "Column1", 5000);
    DialogPtr = std::make_unique<TOpenBauDialog>();
    EXPECT_EQ(Dialog().width(), 600);
    EXPECT_EQ(Dialog().Masks(), ed::SearchFilterBit(ed::sfOB));
    EXPECT_EQ(Dialog().ViewStyle(), 3) << "the dialog opens with the details";
    Dialog().UpdateList();
    // Too narrow: at least 30 pixels and the whole caption; too wide: the dialog's width - 50.
    const QHeaderView& header = *Dialog().List()->header();
    EXPECT_GE(Dialog().List()->columnWidth(0), 30);
    EXPECT_GT(Dialog().List()->columnWidth(0), header.fontMetrics().horizontalAdvance(QStringLiteral("Name")));
    EXPECT_EQ(Dialog().List()->columnWidth(1), 550);
}

TEST_F(OpenBauDialog, HelpShowsTheDialogsPage) {
    std::vector<int32_t> shown;
    korvex::SetHelpViewer([&](int32_t context, const std::string&) { shown.push_back(context); });
    QTest::mouseClick(Dialog().Button(QStringLiteral("&Hilfe")), Qt::LeftButton);
    korvex::SetHelpViewer({});
    EXPECT_EQ(shown, (std::vector<int32_t>{1262}));
}

// A block dragged out carries its record; the drag leaving the dialog closes it with Cancel,
// while over a child of its own or with a drag of something else it stays.
TEST_F(OpenBauDialog, ADraggedBlockCarriesItsRecordAndLeavingTheDialogClosesIt) {
    Dialog().UpdateList();
    QTreeWidget* list = Dialog().List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTreeWidgetItem* fb2 = list->topLevelItem(1);
    QMimeData* data = list->model()->mimeData({list->model()->index(1, 0)});
    ASSERT_NE(data, nullptr);
    const auto block = ed::ReadBauDragData(data->data(QString::fromLatin1(ed::BauDragMime)).toStdString());
    ASSERT_TRUE(block) << fb2->text(0).toStdString();
    EXPECT_EQ(block->Typ, FB_Opt);
    EXPECT_EQ(block->Nr, 2);
    EXPECT_EQ(data->text(), QStringLiteral("FB2"));
    delete data;

    struct Case {
        bool Ours;
        QPoint At;
        bool Closes;
    };
    for (const Case& c : {Case{false, {-20, 10}, false}, Case{true, {20, 20}, false}, Case{true, {-20, 10}, true}}) {
        Dialog().show();
        Dialog().SetDraggingOut(c.Ours);
        Dialog().DragLeft(c.At);
        EXPECT_EQ(Dialog().isVisible(), !c.Closes) << c.Ours << " at " << c.At.x();
        if (c.Closes) {
            EXPECT_EQ(Dialog().result(), QDialog::Rejected);
        }
        Dialog().SetDraggingOut(false);
        Dialog().hide();
    }
}

}  // namespace
