// The new-block dialog on the off-screen platform: the proposal of the chosen kind, the
// number it refuses with the catalogue text, and the type names the symbol table refuses.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include "QtShellFixture.h"
#include "shell/editors/ui/NeuerBausteinDialog.h"
#include "support/Messages.h"

namespace {

namespace ed = korvex::editors;
using korvex::editors::ui::TBauTypeSel;

// The fixture replaces the symbol table with two callbacks, so a test decides which type numbers
// are taken and can read back what the dialog entered, as "name=number" in Added.
class NeuerBausteinDialog : public testing::Test {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        // Only number 7 has a symbol here; the empty optional for the others means the number is
        // free for a new name.
        Symbols.SymbolOfUdt = [](int32_t nr) -> std::optional<std::string> {
            return nr == 7 ? std::optional<std::string>("Valve") : std::nullopt;
        };
        Symbols.AddUdtSymbol = [this](const std::string& n, int32_t nr) { Added.push_back(n + "=" + std::to_string(nr)); };
        // One proposed number per kind: the tests see 4 for the OB shown at the start, 3 for the
        // instance DB and 8 for the UDT.
        Dialog = std::make_unique<TBauTypeSel>(std::array<uint16_t, ed::NeuBauItemCount>{4, 1, 2, 3, 3, 3, 1, 1, 8},
                                               Symbols);
        Dialog->show();
    }
    ed::TNeuUdtSymbols Symbols;
    std::vector<std::string> Added;
    korvex::test::RecordingMessages Boxes;
    // Declared last and so destroyed first, while Added, which a callback writes through the
    // captured fixture, still exists.
    std::unique_ptr<TBauTypeSel> Dialog;
};

TEST_F(NeuerBausteinDialog, ProposesPerKindAndRefusesBadNumbers) {
    EXPECT_EQ(Dialog->EdBauNr()->text(), QStringLiteral("4"));
    EXPECT_EQ(Dialog->LBauType()->text(), QStringLiteral("OB"));
    EXPECT_FALSE(Dialog->EdUdtName()->isVisible());
    Dialog->SetItem(ed::nbInstanzDB);
    EXPECT_EQ(Dialog->LBauType()->text(), QStringLiteral("DB"));
    EXPECT_EQ(Dialog->EdBauNr()->text(), QStringLiteral("3"));
    // The first two lie just outside 1 to 65535, and 65536 would wrap to 0 if cut to 16 bits; the
    // third is no number at all.
    for (const char* bad : {"0", "65536", "zwölf"}) {
        Dialog->EdBauNr()->setText(QString::fromUtf8(bad));
        Dialog->accept();
        EXPECT_TRUE(Dialog->isVisible()) << bad;
    }
    // One box per refused input; the assertion also guards the index below.
    ASSERT_EQ(Boxes.Texts.size(), 3u);
    EXPECT_NE(Boxes.Texts[0].find("Nummer zwischen 1 und 65535"), std::string::npos) << Boxes.Texts[0];
    Dialog->EdBauNr()->setText(QStringLiteral("8000"));
    Dialog->accept();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->BauNr(), 8000);
    EXPECT_EQ(Dialog->Item(), ed::nbInstanzDB);
}

TEST_F(NeuerBausteinDialog, ATypeNameTheSymbolTableGivesAnotherNumberIsRefused) {
    Dialog->SetItem(ed::nbUDT);
    EXPECT_TRUE(Dialog->EdUdtName()->isVisible());
    EXPECT_EQ(Dialog->EdBauNr()->text(), QStringLiteral("8"));
    Dialog->EdBauNr()->setText(QStringLiteral("7"));
    Dialog->EdUdtName()->setText(QStringLiteral("Motor"));
    Dialog->accept();
    EXPECT_TRUE(Dialog->isVisible());
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    // The box names the type that already owns number 7.
    EXPECT_NE(Boxes.Texts[0].find("Valve"), std::string::npos);
    EXPECT_TRUE(Added.empty());
    // Number 8 has no symbol: the name is entered for it.
    Dialog->EdBauNr()->setText(QStringLiteral("8"));
    // "Motor" is still in the name box from the refused attempt, so only the number differs this
    // time.
    Dialog->accept();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->UdtName(), "Motor");
    EXPECT_EQ(Added, (std::vector<std::string>{"Motor=8"}));
}

}  // namespace
