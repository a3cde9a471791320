// The block properties dialog on the off-screen platform: what it shows of a header, what OK
// writes back, and the type names it refuses with the field to correct.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include "QtShellFixture.h"
#include "core/MessageBoxes.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "support/BlockState.h"
#include "shell/editors/ui/BauKopfForm.h"
#include "support/Messages.h"

namespace {

using korvex::editors::TBauKopfUdtCheck;
using korvex::editors::ui::TBauKopfForm;
using korvex::editors::ui::TBauKopfInfo;

// Builds the dialog on a block header and a TBauKopfInfo, sets its fields through the widgets and
// calls accept() directly in place of OK. A successful accept() writes the fields into the header
// and closes; a refused one shows a message, leaves the header alone and puts the focus on the
// wrong field. The form writes into the header it was given, so each test declares the header
// first and it outlives the form.
class BauKopfForm : public testing::Test {
protected:
    // Qt needs the application object before the first widget is made.
    void SetUp() override { shell_test::TestApplication(); }
    // The information for a type called "Motor": "Valve" is the one name reported as taken, and
    // users is the number of places said to use the type. The lambda captures users by value, so
    // it stays valid after the return.
    static TBauKopfInfo UdtInfo(int32_t users) {
        TBauKopfInfo info;
        info.Kind = UDTOpt;
        info.NameHeader = "Motor";
        info.Udt = TBauKopfUdtCheck{"Motor", [](const std::string& n) { return n == "Valve"; },
                                    [users] { return users; }};
        return info;
    }
    // GoogleTest makes a new fixture for each test, so Texts holds the messages of one test alone.
    korvex::test::RecordingMessages Boxes;
};

TEST_F(BauKopfForm, OkWritesTheFieldsAndTheCompletedAttributes) {
    TS7BauKopf kopf;
    kopf.Titel_o_UdtName = "Motor";
    kopf.author = "Anna";
    kopf.BauKom = {"Antrieb", "links"};
    kopf.BaukopfAttribute = "Alignment=BYTE\r\n\r\n";
    TBauKopfForm form(kopf, UdtInfo(0));
    // Opening already collapses the double break in the header.
    EXPECT_EQ(kopf.BaukopfAttribute, "Alignment=BYTE\r\n");
    EXPECT_EQ(form.AttributeTable()->rowCount(), 2);
    EXPECT_EQ(form.Titel()->text(), QStringLiteral("Motor"));
    ASSERT_NE(form.Button(QStringLiteral("Alle löschen")), nullptr);
    // The S7 standard, then a picked byte order and a typed code version.
    QTest::mouseClick(form.Button(QStringLiteral("-> Standard für S7")), Qt::LeftButton);
    // One row for each of the five attribute names in the text expected below.
    ASSERT_EQ(form.AttributeTable()->rowCount(), 5);
    ASSERT_NE(form.Button(QStringLiteral("QuadAlign löschen")), nullptr);
    // Row 1 is ByteOrder, after Alignment in row 0; column 1 holds the value.
    auto* order = qobject_cast<QComboBox*>(form.AttributeTable()->cellWidget(1, 1));
    ASSERT_NE(order, nullptr);
    // findText gives -1 for a missing entry, which would clear the choice and fail the comparison
    // below.
    order->setCurrentIndex(order->findText(QStringLiteral("LittleEndian")));
    form.findChild<QLineEdit*>(QStringLiteral("EdCodeVersion"))->setText(QStringLiteral("x7"));
    form.findChild<QPlainTextEdit*>(QStringLiteral("MemoKommentar"))->setPlainText(QStringLiteral("Band\nrechts"));
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The standard has replaced BYTE by WORD. Attributes without a value are still written, as the
    // name and an equals sign.
    EXPECT_EQ(kopf.BaukopfAttribute, "Alignment=WORD\r\nByteOrder=LittleEndian\r\nBitBase=8\r\nBoolSize=\r\nQuadAlign=\r\n");
    // The typed "x7" is not a number; the version ends as 0 and no message appears.
    EXPECT_EQ(kopf.CodeVersion, 0);
    EXPECT_EQ(kopf.author, "Anna");
    EXPECT_EQ(kopf.BauKom, (std::vector<std::string>{"Band", "rechts"}));
    // For a type the header symbol takes the type name; a data block keeps its own, as a later
    // test shows.
    EXPECT_EQ(kopf.BauSyms.FSym, "Motor");
    EXPECT_TRUE(Boxes.Texts.empty());
}

TEST_F(BauKopfForm, AnEmptyAttributeTextStoresTheEmptyRows) {
    TS7BauKopf kopf;
    TBauKopfInfo info;
    info.Kind = FB_Opt;
    TBauKopfForm form(kopf, info);
    form.accept();
    EXPECT_EQ(kopf.BaukopfAttribute, "Alignment=\r\nByteOrder=\r\nBitBase=\r\nBoolSize=\r\nQuadAlign=\r\n");
}

TEST_F(BauKopfForm, ADataBlockShowsItsFixedNameAndKeepsItsHeaderSymbol) {
    // Declared before the block, so it is destroyed after it.
    korvex::test::BlockReset reset;
    TS7DB db(DB_Opt, NrSym(12), nullptr);
    db.BauKopf.BauSyms.FSym = "Daten";
    db.BauKopf.Titel_o_UdtName = "Werte";
    const TBauKopfInfo info = korvex::editors::ui::BauKopfInfoOf(db);
    // The name comes from the block number 12, not from the stored symbol "Daten".
    EXPECT_EQ(info.NameHeader, "DB12");
    EXPECT_EQ(info.Symbol, "DB12");
    EXPECT_EQ(info.TypeText, "Datenbaustein");
    TBauKopfForm form(db.BauKopf, info);
    EXPECT_FALSE(form.NameHeader()->isEnabled());
    form.accept();
    // The "DB12" on show must not replace the stored symbol when the dialog is accepted.
    EXPECT_EQ(db.BauKopf.BauSyms.FSym, "Daten");
    EXPECT_EQ(db.BauKopf.Titel_o_UdtName, "Werte");
    EXPECT_TRUE(form.NewUdtName().empty());
}

// The "CoDeSys" page tells whether a type has members at fixed addresses; it stays hidden,
// as does the developer's memo.
TEST_F(BauKopfForm, TheHiddenCodesysPageTellsATypeWithFixedAddresses) {
    for (const bool fixed : {false, true}) {
        TS7BauKopf kopf;
        TBauKopfInfo info = UdtInfo(0);
        info.HwInfiziert = fixed;
        TBauKopfForm form(kopf, info);
        ASSERT_EQ(form.Pages()->count(), 4);
        EXPECT_TRUE(form.Pages()->isTabVisible(0));
        EXPECT_TRUE(form.Pages()->isTabVisible(1));
        EXPECT_FALSE(form.Pages()->isTabVisible(2));
        EXPECT_FALSE(form.Pages()->isTabVisible(3));
        // findChild searches the object tree, so it also finds a label on a hidden page.
        auto* label = form.findChild<QLabel*>(QStringLiteral("PHW_infiziert"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), fixed ? QStringLiteral("Datentyp enthält \"AT %...\" - Elemente") : QStringLiteral("Normaler Datentyp"));
    }
}

// One refused input: the two names typed, the number of users, a part of the message and the
// object name of the field that gets the focus.
struct RefusedCase {
    const char* titel;
    const char* nameHeader;
    int32_t users;
    const char* message;
    const char* focusField;
};

class BauKopfFormRefuses : public BauKopfForm, public testing::WithParamInterface<RefusedCase> {};

TEST_P(BauKopfFormRefuses, KeepsTheDialogAndTheHeader) {
    const RefusedCase& c = GetParam();
    TS7BauKopf kopf;
    kopf.Titel_o_UdtName = "Motor";
    TBauKopfForm form(kopf, UdtInfo(c.users));
    // Shown first, so that isVisible() can tell a dialog kept open from a closed one.
    form.show();
    form.Titel()->setText(QString::fromUtf8(c.titel));
    form.NameHeader()->setText(QString::fromUtf8(c.nameHeader));
    form.accept();
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_NE(Boxes.Texts[0].find(c.message), std::string::npos) << Boxes.Texts[0];
    EXPECT_EQ(kopf.Titel_o_UdtName, "Motor");
    // Even an untouched table would be written as five rows on success, so an empty text proves
    // that nothing was stored.
    EXPECT_TRUE(kopf.BaukopfAttribute.empty());
    EXPECT_EQ(form.focusWidget() ? form.focusWidget()->objectName().toStdString() : std::string(), c.focusField);
    // Cancel always closes.
    form.reject();
    EXPECT_FALSE(form.isVisible());
}

// Each case breaks one rule: a taken name, a new name for a type with 2 users, a space and an
// apostrophe in the header name. The codes differ, so one refusal cannot pass for another.
INSTANTIATE_TEST_SUITE_P(Names, BauKopfFormRefuses,
                         testing::Values(RefusedCase{"Valve", "Motor", 0, "#131130_1016", "EdTitel_o_UdtName"},
                                         RefusedCase{"Pump", "Motor", 2, "#131130_1017", "EdTitel_o_UdtName"},
                                         RefusedCase{"Motor", "Mo tor", 0, "#131130_1018", "EdNameHeader"},
                                         RefusedCase{"Motor", "Mo'tor", 0, "#131130_1019", "EdNameHeader"}));

}  // namespace
