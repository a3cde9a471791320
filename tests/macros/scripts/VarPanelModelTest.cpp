// The grid of a script's variables: rows read and checked with the first fault's message,
// written back into the declaration block, and the row commands.

#include "macros/scripts/VarPanelModel.h"

#include <gtest/gtest.h>

#include "core/RunModes.h"
#include "macros/scripts/ScriptDeklaB.h"
#include "support/CoreState.h"
#include "support/Messages.h"

namespace {

using korvex::macros::ReadVarRow;
using korvex::macros::TVarPanelModel;
using korvex::macros::TVarRow;
using korvex::macros::TVarRowError;

class VarPanel : public ::testing::Test {
protected:
    void SetUp() override { korvex::test::ResetCoreState(); }
    void TearDown() override { korvex::test::ResetCoreState(); }
    korvex::test::RecordingMessages Messages;
};

TEST_F(VarPanel, RowsAreReadWithTheirAddressRules) {
    struct TCase {
        TVarRow Row;
        TVarRowError Error;
        int ByteNr, BitNr;
    };
    const TCase cases[] = {
        {{"3", "x", "BOOL", ""}, TVarRowError::Bit, 3, 0},     // no bit number
        {{"3.7", "x", "BOOL", ""}, TVarRowError::None, 3, 7},
        {{"3.8", "x", "BOOL", ""}, TVarRowError::Bit, 3, 0},
        {{"%DIX2.5", "x", "BOOL", ""}, TVarRowError::None, 2, 5},
        {{"3,1", "#x", "BOOL", ""}, TVarRowError::None, 3, 1},  // "#" and "," are taken
        {{"4", "", "INT", ""}, TVarRowError::Name, 0, 0},
        {{"4", "y", "STRING", ""}, TVarRowError::Typ, 0, 0},
        {{"20", "y", "BYTE", ""}, TVarRowError::Byte, 0, 0},
        {{"19", "y", "BYTE", ""}, TVarRowError::None, 19, 0},
        // A DWORD at 19 would run past the script's bytes; the VAR text would lose it.
        {{"19", "y", "DWORD", ""}, TVarRowError::Byte, 0, 0},
        {{"%DID16", "y", "DWORD", ""}, TVarRowError::None, 16, 0},
        {{"12", "y", "LREAL", ""}, TVarRowError::None, 12, 0},
    };
    for (const TCase& c : cases) {
        const auto v = ReadVarRow(c.Row);
        EXPECT_EQ(v.Error, c.Error) << c.Row.Adr << " " << c.Row.Typ;
        if (c.Error != TVarRowError::None) continue;
        EXPECT_EQ(v.ByteNr, c.ByteNr) << c.Row.Adr;
        EXPECT_EQ(v.BitNr, c.BitNr) << c.Row.Adr;
    }
}

TEST_F(VarPanel, TheCheckReportsTheFirstFaultAndTheRowsGoBack) {
    TScriptDeklaB dekla(1, {}, nullptr);
    TVarPanelModel p;
    p.SetDeklaData(dekla);
    ASSERT_EQ(p.Rows.size(), 4u) << "bool0, int0, dint0 and the empty row";
    EXPECT_EQ(p.Rows[0], (TVarRow{"0.0", "bool0", "BOOL", ""}));
    EXPECT_FALSE(p.PanelCanClose);

    std::string message;
    // An address without a name; blank rows in between disappear.
    p.Rows.insert(p.Rows.begin() + 1, TVarRow{});
    p.Rows.push_back({"5", " ", "BYTE", ""});
    EXPECT_FALSE(p.Check(message));
    EXPECT_EQ(message, "#110713_0749\r\nName \" \" leer oder nicht erlaubt");
    EXPECT_EQ(p.Rows.size(), 4u) << "the blank rows went, the faulty one stays for the user";
    p.Rows[3] = {"19", "zaehler", "DWORD", "Anzahl"};
    EXPECT_FALSE(p.Check(message));
    EXPECT_EQ(message, "#110717_0655\r\nByteNr muss zwischen 0 und 16 liegen (DWORD).");
    p.Rows[3].Adr = "16";
    EXPECT_TRUE(p.Check(message));
    EXPECT_TRUE(p.PanelCanClose);
    p.GetDeklaData(dekla);
    std::vector<std::string> text;
    dekla.WriteDeklaDataToStrings(text);
    EXPECT_EQ(text, (std::vector<std::string>{"VAR", "  bool0 : BOOL = %DIX0.0 ; ", "  int0 : INT = %DIW4 ; ",
                                              "  dint0 : DINT = %DID8 ; ", "  zaehler : DWORD = %DID16 ; //Anzahl",
                                              "END_VAR"}));
    // An empty grid passes and leaves the block without variables.
    p.Rows = {TVarRow{}};
    EXPECT_TRUE(p.Check(message));
    p.GetDeklaData(dekla);
    EXPECT_TRUE(dekla.Empty());
}

TEST_F(VarPanel, RowCommandsShareOneClipboardLine) {
    TVarPanelModel a, b;
    a.Rows = {{"0.1", "start", "BOOL", "Taster"}, {}};
    a.CopyLine(0);
    b.Rows = {{}};
    b.PasteLine(0);
    EXPECT_EQ(b.Rows, (std::vector<TVarRow>{{"0.1", "start", "BOOL", "Taster"}, {}}));
    b.NewLine(1);
    EXPECT_EQ(b.Rows.size(), 3u);
    EXPECT_EQ(b.Rows[1], TVarRow{});
    // Cutting the only data row keeps one (empty) data row.
    TVarPanelModel c;
    c.Rows = {{"2", "n", "BYTE", ""}};
    c.CutLine(0);
    EXPECT_EQ(c.Rows, (std::vector<TVarRow>{TVarRow{}}));
    EXPECT_EQ(TVarPanelModel::Clipboard(), (TVarRow{"2", "n", "BYTE", ""}));
}

}  // namespace
