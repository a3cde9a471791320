// The simple controls as widgets: the in-place editor's endings and its event filter, the hex
// dump memo, the arrow pair, the lamp and label rows, the list boxes and the tooltip check.

#include "ControlsUiFixture.h"
#include "controls/SimpleControls.h"
#include "controls/ui/SimpleWidgets.h"
#include "core/MakroExceptionBase.h"
#include "core/RunModes.h"
#include "core/platform/MainFormMessages.h"
#include "support/Messages.h"
#include "signals/MethInfo.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <thread>

using namespace korvex::controls::ui;
using controls_ui_test::WidgetTest;

namespace {

// A window with the editor and a second field that can take the focus or the click.
class InplaceEditorTest : public WidgetTest {
protected:
    // Runs before each test. The window owns both children through Qt's parent link, so other and
    // editor stay plain pointers without a delete of their own. The wait matters because several
    // endings turn on the keyboard focus, which a window has only while it is active; if
    // activation does not come in time, the test stops here.
    void SetUp() override {
        WidgetTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(300, 120);
        other = new QPushButton(QStringLiteral("other"), window.get());
        other->setGeometry(10, 60, 100, 24);
        editor = new TElInplaceEditor(window.get());
        editor->setGeometry(10, 10, 120, 22);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Destroying the window takes the editor with it, so the zero checked next also covers a test
    // that stopped in the middle of an edit. The count belongs to the class and not to one editor:
    // a filter left behind here would spoil the counts of the following tests.
    void TearDown() override {
        window.reset();
        EXPECT_EQ(TElInplaceEditor::InstalledFilters(), 0);
        WidgetTest::TearDown();
    }
    // Begins an edit that does not block and clears the record of what was handed on. The text is
    // set after the start, so an accepting end has to deliver what the field holds at its end,
    // here 12,5. A filter count of exactly one also proves that the edit before took its own
    // filter away.
    void Start() {
        taken.clear();
        takes = 0;
        editor->EditLinkedObject([this](const std::string& t) {
            taken = t;
            ++takes;
        });
        editor->setText(QStringLiteral("12,5"));
        ASSERT_EQ(TElInplaceEditor::InstalledFilters(), 1);
        ASSERT_TRUE(editor->isVisible());
    }

public:
    // These members are public because the lambdas in the case table reach them through an
    // InplaceEditorTest reference. Each test body belongs to a class derived from this one, and
    // C++ refuses protected access through a reference to the base.
    std::unique_ptr<QWidget> window;
    QPushButton* other = nullptr;
    TElInplaceEditor* editor = nullptr;
    std::string taken;
    int takes = 0;
};

TEST_F(InplaceEditorTest, EveryEndingRemovesTheFilterAndOnlyAcceptingOnesHandTheTextOn) {
    // Each row is one way out of an edit with the modal result it must leave. The number of
    // handler calls needs no column: mrOk goes with one call, mrCancel with none. Alt is sent as a
    // bare press, so the edit has to be over before the key is released.
    const struct {
        const char* name;
        std::function<void(InplaceEditorTest&)> end;
        int result;
    } cases[] = {
        {"Return", [](InplaceEditorTest& t) { QTest::keyClick(t.editor, Qt::Key_Return); }, mrOk},
        {"Enter", [](InplaceEditorTest& t) { QTest::keyClick(t.editor, Qt::Key_Enter); }, mrOk},
        {"Alt", [](InplaceEditorTest& t) { QTest::keyPress(t.editor, Qt::Key_Alt); }, mrOk},
        {"Escape", [](InplaceEditorTest& t) { QTest::keyClick(t.editor, Qt::Key_Escape); }, mrCancel},
        {"click elsewhere", [](InplaceEditorTest& t) { QTest::mouseClick(t.other, Qt::LeftButton); }, mrOk},
        {"right click elsewhere", [](InplaceEditorTest& t) { QTest::mouseClick(t.other, Qt::RightButton); }, mrOk},
        {"focus loss", [](InplaceEditorTest& t) { t.other->setFocus(Qt::TabFocusReason); }, mrCancel},
        {"window closes", [](InplaceEditorTest& t) { t.window->close(); }, mrCancel},
        {"cancel mode", [](InplaceEditorTest& t) { t.editor->SendCancelMode(); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row that closes the window leaves it hidden, so each round shows and activates it
        // again before the next edit. One editor serves the whole table, which also shows that it
        // can be started again after the earlier endings.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Start();
        c.end(*this);
        EXPECT_EQ(TElInplaceEditor::InstalledFilters(), 0);
        EXPECT_FALSE(editor->Editing());
        EXPECT_FALSE(editor->isVisible());
        // Hiding the field is not enough: as the window's remembered focus widget it could get the
        // focus back at the next activation.
        EXPECT_NE(window->focusWidget(), editor);
        EXPECT_EQ(editor->ModalResult(), c.result);
        EXPECT_EQ(takes, c.result == mrOk ? 1 : 0);
        if (c.result == mrOk) {
            EXPECT_EQ(taken, "12,5");
        }
        // With the filter gone a later click or key acts normally and hands nothing on.
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::keyClick(other, Qt::Key_Return);
        EXPECT_EQ(takes, c.result == mrOk ? 1 : 0);
    }
}

// The filter must tell the editor's own events from those meant for other widgets. The typed 7
// lands behind 12,5, the click into the field moves at most the cursor, and Return then hands on
// 12,57.
TEST_F(InplaceEditorTest, KeysOfTheEditorStayTextAndClicksIntoItKeepTheEdit) {
    Start();
    QTest::keyClicks(editor, "7");
    QTest::mouseClick(editor, Qt::LeftButton);
    EXPECT_TRUE(editor->Editing());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(taken, "12,57");
}

TEST_F(InplaceEditorTest, TheModalEditWaitsForItsEndAndReturnsTheResult) {
    // ShowModal blocks until the edit ends, so the input has to be queued before the call. A timer
    // of 0 ms fires once the modal loop handles events, when the edit is already running.
    QTimer::singleShot(0, editor, [this] {
        editor->setText(QStringLiteral("neu"));
        QTest::keyClick(editor, Qt::Key_Return);
    });
    std::string got;
    EXPECT_EQ(editor->ShowModal([&](const std::string& t) { got = t; }), mrOk);
    EXPECT_EQ(got, "neu");
    EXPECT_EQ(TElInplaceEditor::InstalledFilters(), 0);
    QTimer::singleShot(0, editor, [this] { QTest::keyClick(editor, Qt::Key_Escape); });
    // Without a handler the result is the only outcome; the same editor is used again, so its
    // first mrOk must not stick.
    EXPECT_EQ(editor->ShowModal(), mrCancel);
    EXPECT_EQ(TElInplaceEditor::InstalledFilters(), 0);
}

TEST_F(InplaceEditorTest, DestroyingTheEditorDuringAnEditRemovesTheFilter) {
    // While the edit runs without waiting.
    Start();
    // Deleting a child also takes it out of its parent's list, so the window does not delete it a
    // second time in TearDown.
    delete editor;
    editor = nullptr;
    EXPECT_EQ(TElInplaceEditor::InstalledFilters(), 0);
    EXPECT_EQ(takes, 0);
    QTest::mouseClick(other, Qt::LeftButton);  // no filter of a dead editor is called
    // While its modal loop waits: the loop returns Cancel without touching the editor.
    auto* modal = new TElInplaceEditor(window.get());
    // The timer deletes the editor from inside its own ShowModal call. After its loop ends, that
    // call may therefore read no member of the editor, and mrCancel has to come from something
    // that outlives it.
    QTimer::singleShot(0, modal, [modal] { delete modal; });
    EXPECT_EQ(modal->ShowModal(), mrCancel);
    EXPECT_EQ(TElInplaceEditor::InstalledFilters(), 0);
}

TEST_F(InplaceEditorTest, ASecondStartEndsTheFirstEditWithCancel) {
    Start();
    int firstTakes = 0;
    // Starting again must first close the running edit, without calling its handler, and then
    // install one filter for the new one. The Return below reaches the second handler, which
    // counts in firstTakes.
    editor->EditLinkedObject([&](const std::string&) { ++firstTakes; });
    EXPECT_EQ(takes, 0) << "the first edit was cancelled";
    EXPECT_EQ(TElInplaceEditor::InstalledFilters(), 1);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(firstTakes, 1);
    EXPECT_EQ(TElInplaceEditor::InstalledFilters(), 0);
}

// ---- hex dump ----

using HexMemoTest = WidgetTest;

TEST_F(HexMemoTest, ShowsTheBytesDownwardsAndKeepsTheLineLengthsItKnows) {
    uint8_t bytes[20] = {};
    bytes[0] = 0x41;
    bytes[1] = 0x0A;
    THexMemo memo;
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.ZeilenLaenge(), 8);
    // 20 bytes at 8 a line give three lines of 8, 8 and 4 bytes. Each line starts with its offset
    // as four hex digits.
    memo.Zeige(bytes, 20);
    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("0000  41 0A 00"))) << lines[0].toStdString();
    // The last 8 characters of a full line are its text column, one per byte: 0x41 shows as A,
    // while 0x0A is not printable and becomes a dot.
    EXPECT_EQ(lines[0].right(8).left(2), QStringLiteral("A."));
    // Other lengths than 12 add to what the memo holds; a second Zeige of the stored range
    // so doubles it.
    memo.Zeige();
    EXPECT_EQ(memo.document()->blockCount(), 6);
    // Inverted: byte k at start - k.
    memo.clear();
    memo.SetInvert(true);
    // The start is the second byte, so the memo reads bytes[1] = 0A first and then bytes[0] = 41.
    // The start must lie at least length - 1 bytes into the buffer, or the read would run past its
    // front.
    memo.Zeige(bytes + 1, 2);
    EXPECT_TRUE(memo.toPlainText().startsWith(QStringLiteral("0000  0A 41 "))) << memo.toPlainText().toStdString();
    // Pairs of the wanted length and the one the memo settles on: 13 becomes 16, 31 becomes 32 and
    // 1 becomes 8.
    const std::pair<int32_t, int32_t> lengths[] = {{13, 16}, {31, 32}, {1, 8}};
    for (const auto& [wanted, taken] : lengths) {
        memo.SetZeilenLaenge(wanted);
        EXPECT_EQ(memo.ZeilenLaenge(), taken) << wanted;
    }
}

TEST_F(HexMemoTest, TwelvePerLineIsUpdatedInPlace) {
    uint8_t bytes[30] = {};
    THexMemo memo;
    memo.SetZeilenLaenge(12);
    // 30 bytes at 12 a line give lines of 12, 12 and 6 bytes. The memo keeps the address and the
    // length, so the buffer must live as long as Zeige is called without arguments.
    memo.Zeige(bytes, 30);
    ASSERT_EQ(memo.document()->blockCount(), 3);
    // Byte 13 is the second one of the second line, whose offset is 12, or 000C in hex. The
    // refresh has to pick up the change from the buffer itself.
    bytes[13] = 0xFF;
    memo.Zeige();
    const QStringList lines = memo.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << "replaced, not appended";
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("000C  00 FF "))) << lines[1].toStdString();
    // If a refresh left painting switched off, the memo would hold the right text but show the old
    // one.
    EXPECT_TRUE(memo.updatesEnabled());
}

// ---- arrows, lamp, label rows, handle ----

using SmallWidgetsTest = WidgetTest;

TEST_F(SmallWidgetsTest, TheArrowPairSplitsItsHeightAndReportsItsClicks) {
    QWidget parent;
    TSimUpDnControl updn(&parent);
    // Qt delivers a resize event at once only to a visible widget; for a hidden one it waits until
    // the widget is shown. The pair must be visible for the geometry checks to see the new layout.
    parent.show();
    // An odd height tests the split: 41 / 2 gives 20 for the upper button, and the lower one takes
    // the remaining 21, so no row of pixels is left over.
    updn.resize(14, 41);
    EXPECT_EQ(updn.width(), 14);
    EXPECT_EQ(updn.UpButton->geometry(), QRect(0, 0, 14, 20));
    EXPECT_EQ(updn.DnButton->geometry(), QRect(0, 20, 14, 21));
    EXPECT_FALSE(updn.UpButton->icon().isNull());
    std::string clicks;
    updn.OnUpClick = [&](TSimUpDnControl* s) { clicks += s == &updn ? "U" : "?"; };
    updn.OnDnClick = [&](TSimUpDnControl* s) { clicks += s == &updn ? "D" : "?"; };
    parent.show();
    QTest::mouseClick(updn.DnButton, Qt::LeftButton);
    QTest::mouseClick(updn.UpButton, Qt::LeftButton);
    EXPECT_EQ(clicks, "DU");
    // Without handlers a click does nothing.
    updn.OnUpClick = nullptr;
    QTest::mouseClick(updn.UpButton, Qt::LeftButton);
}

TEST_F(SmallWidgetsTest, TheLampTakesItsColourOnlyWhenLit) {
    QWidget parent;
    QPalette pal = parent.palette();
    // The unlit lamp has to blend in with its parent, so the parent gets a colour that no default
    // palette is likely to hold.
    pal.setColor(QPalette::Window, QColor(10, 20, 30));
    parent.setPalette(pal);
    TChickPanel lamp(&parent);
    EXPECT_EQ(lamp.LampColor(), QColor(10, 20, 30));
    lamp.SetChicked(true);
    // Blue is the lit colour as long as SetChickedColor has not been called.
    EXPECT_EQ(lamp.LampColor(), QColor(0, 0, 255));
    lamp.SetChickedColor(Qt::red);
    EXPECT_EQ(lamp.LampColor(), QColor(Qt::red));
    lamp.SetChicked(false);
    EXPECT_EQ(lamp.LampColor(), QColor(10, 20, 30));
    // The first name fills the empty caption; the second one finds a caption and leaves it alone.
    lamp.SetName(QStringLiteral("CbRunning"));
    EXPECT_EQ(lamp.Caption(), QStringLiteral("CbRunning"));
    lamp.SetName(QStringLiteral("Other"));
    EXPECT_EQ(lamp.Caption(), QStringLiteral("CbRunning")) << "a caption stays";
}

TEST_F(SmallWidgetsTest, LabelRowsPlaceTheirTextAfterTheNameAndReadIntegers) {
    TLabelDouble row;
    row.show();
    row.SetNameWidt(80);
    // The colon takes room behind the name, so the text starts somewhere beyond 80. How far
    // depends on the font, hence the check for greater instead of a fixed number.
    const int withColon = row.TextLabel()->x();
    EXPECT_GT(withColon, 80);
    row.SetDoppelPunkt(false);
    EXPECT_EQ(row.TextLabel()->x(), 80) << "without colon the text starts at the name width";
    row.SetAlignment(Qt::AlignRight);
    EXPECT_EQ(row.TextLabel()->x() + row.TextLabel()->width(), row.width());
    // Text that is no integer reads as 0, the empty one included, so Int cannot tell a bad entry
    // from a real 0.
    const std::pair<const char*, int32_t> ints[] = {{"42", 42}, {"-7", -7}, {"x1", 0}, {"", 0}};
    for (const auto& [text, value] : ints) {
        row.SetText(QString::fromLatin1(text));
        EXPECT_EQ(row.Int(), value) << text;
    }
    row.SetInt(17);
    EXPECT_EQ(row.Text(), QStringLiteral("17"));

    TLabelEdit edit;
    edit.show();
    // The edit field fills what the name leaves: 200 - 60 = 140 at first, and 300 - 60 = 240 after
    // the resize.
    edit.SetNameWidt(60);
    EXPECT_EQ(edit.Edit()->x(), 60);
    EXPECT_EQ(edit.Edit()->width(), 140);
    edit.resize(300, 21);
    EXPECT_EQ(edit.Edit()->width(), 240);
    edit.SetEditEnabled(false);
    EXPECT_FALSE(edit.EditEnabled());
    EXPECT_TRUE(edit.isEnabled()) << "the row keeps its state";
}

TEST_F(SmallWidgetsTest, TheHandleMovesAtOnce) {
    QWidget parent;
    TDragPoint p(&parent);
    // Neither show nor an event loop runs here, so the geometry must be set by the time the call
    // returns.
    p.SetBoundsTavu(5, 6, 7, 8);
    EXPECT_EQ(p.geometry(), QRect(5, 6, 7, 8));
}

// ---- list boxes ----

using ListBoxTest = WidgetTest;

TEST_F(ListBoxTest, SteppingStaysOrGoesRoundAndReportsOnlyChanges) {
    // The box holds three items, at 0 to 2, and -1 means no selection. From 2 forward the plain
    // box stays with no report, while the cyclic one goes to 0 with one. From -1 a step forward
    // selects the first item and a step back in the cyclic box the last.
    const struct {
        bool cyclic;
        int32_t from;
        bool forward;
        int32_t to;
        int changes;
    } cases[] = {
        {false, 2, true, 2, 0}, {true, 2, true, 0, 1}, {false, 0, false, 0, 0},
        {true, 0, false, 2, 1}, {false, -1, true, 0, 1}, {true, -1, false, 2, 1},
    };
    for (const auto& c : cases) {
        TKorvexListBox box;
        box.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        box.Zyklisch = c.cyclic;
        box.SetItemIndex(c.from);
        int changes = 0;
        // The handler is set after the starting index, so that selecting the start does not count
        // as a change.
        box.OnIndexChange = [&](TKorvexListBox*) { ++changes; };
        c.forward ? box.IncItemIndex() : box.DecItemIndex();
        EXPECT_EQ(box.ItemIndex(), c.to) << c.cyclic << c.from << c.forward;
        EXPECT_EQ(changes, c.changes) << c.cyclic << c.from << c.forward;
    }
    TKorvexListBox box;
    box.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // An index past the end is held at the last item: 9 becomes 1 with two entries.
    box.SetItemIndex(9);
    EXPECT_EQ(box.ItemIndex(), 1);
}

TEST_F(ListBoxTest, ElementFunctionsSortWithoutDoublesAndKeepTheirDescriptions) {
    // The box hands back the addresses it was given, so both descriptions are declared before it
    // and outlive it.
    const TMethInfo a("Alpha", 1, {}, {}, {}, {});
    const TMethInfo b("beta", 2, {}, {}, {}, {});
    TListBoxElemFuncs box;
    box.resize(200, 200);
    box.AddItem(QStringLiteral("beta"), &b);
    box.AddItem(QStringLiteral("Alpha"), &a);
    // This text equals beta without regard to case but carries the other description. After
    // sorting, the entry added first must remain together with its own pointer, which the check
    // for &b below confirms.
    box.AddItem(QStringLiteral("BETA"), &a);
    EXPECT_EQ(box.AktMethInfo(), nullptr);
    box.Sort();
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.item(0)->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(box.item(1)->text(), QStringLiteral("beta"));
    box.show();
    // A right click selects the item under it, so that the menu acts on that one.
    QTest::mouseClick(box.viewport(), Qt::RightButton, {}, box.visualItemRect(box.item(1)).center());
    EXPECT_EQ(box.AktMethInfo(), &b);
    // Two items do not reach down to y = 190 in a box 200 high, so this click hits empty space and
    // must clear the selection made before.
    QTest::mouseClick(box.viewport(), Qt::RightButton, {}, QPoint(100, 190));
    EXPECT_EQ(box.AktMethInfo(), nullptr) << "no item there";
}

TEST_F(ListBoxTest, TheXmlListKeepsNamesUnderItsObjectName) {
    TListBoxXml box;
    box.setObjectName(QStringLiteral("ListBoxBaseTagTypes"));
    // The blank entry is skipped, and a is a double of A because case does not count, which leaves
    // A and B.
    for (const char* t : {"A", " ", "B", "a"}) box.AddNoDouble(t);
    EXPECT_EQ(box.FillArray(), (std::vector<std::string>{"A", "B"}));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Form");
    box.SaveToXml(root);
    TListBoxXml back;
    // The object name is the key under which the entries are stored, so the reading list must
    // carry the same one as the writing list.
    back.setObjectName(QStringLiteral("ListBoxBaseTagTypes"));
    // Loading replaces the contents: this entry must be gone afterwards.
    back.addItem(QStringLiteral("old"));
    back.LoadFromXml(root);
    EXPECT_EQ(back.FillArray(), (std::vector<std::string>{"A", "B"}));
    back.DeleteOneSelected();
    EXPECT_EQ(back.count(), 2) << "nothing selected";
    back.setCurrentRow(0);
    back.DeleteOneSelected();
    EXPECT_EQ(back.FillArray(), (std::vector<std::string>{"B"}));
}

// ---- tooltips ----

using HintTest = WidgetTest;

TEST_F(HintTest, TooltipsPassAndAreCheckedForTheMainThread) {
    korvex::test::RecordingMainForm mainForm;
    TestMode = true;
    RegisterVclThread();
    // Counts the posted exception notes that begin with the mark of the thread check. The cast
    // relies on CmException messages carrying a TExceptionNote as payload.
    const auto noted = [&] {
        int n = 0;
        for (const auto& m : mainForm.Posted(korvex::msg::CmException))
            n += static_cast<const korvex::TExceptionNote*>(m.Payload.get())->Text.starts_with("#140113_0756\r\n") ? 1 : 0;
        return n;
    };
    TKorvexHintFilter filter;
    QObject target;
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    EXPECT_FALSE(filter.eventFilter(&target, &tip)) << "the tooltip is shown as usual";
    EXPECT_EQ(noted(), 0);
    // The same event now comes from a thread that was not registered as the main one, which must
    // leave one note. The join comes before the count, so the note is complete when it is read.
    std::thread other([&] { filter.eventFilter(&target, &tip); });
    other.join();
    EXPECT_EQ(noted(), 1);
    TestMode = false;
}

// The hint hide pause reaches every widget's hint when it is shown, also after the option
// changed; a widget with a time of its own keeps it.
TEST_F(HintTest, AHintStaysAsLongAsTheOptionSaysUnlessItsWidgetSetsItsOwnTime) {
    // The pause is global to the program; the destructor puts 5000 back however the test ends, so
    // later tests find the usual value.
    struct Restore {
        ~Restore() { korvex::controls::SetHintHidePause_ms(5000); }
    } restore;
    TKorvexHintFilter filter;
    QWidget plain, own;
    own.setToolTipDuration(800);
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    // The second round is the harder one: plain already carries the 2000 that the filter gave it,
    // which must not be taken for a time of its own, so 3500 has to replace it. The 800 of own
    // stays in both rounds.
    for (const int32_t pause : {2000, 3500}) {
        korvex::controls::SetHintHidePause_ms(pause);
        EXPECT_FALSE(filter.eventFilter(&plain, &tip));
        filter.eventFilter(&own, &tip);
        EXPECT_EQ(plain.toolTipDuration(), pause);
        EXPECT_EQ(own.toolTipDuration(), 800);
    }
    korvex::controls::SetHintHidePause_ms(0);
    EXPECT_EQ(korvex::controls::HintHidePause_ms(), 5000) << "0 counts as 5000";
}

}  // namespace
