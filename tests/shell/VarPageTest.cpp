// The "VAR" page of the fixed elements' and drives' forms over the element's real script
// declaration: the table shows the script's variables, a wrong row keeps the form open with
// its message, a sound table replaces the variables, and the row commands move rows.

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "controls/StringGrid.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "controls/forms/FormRegistry.h"
#include "macros/scripts/ScriptDeklaB.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"

namespace {

namespace fm = korvex::forms;
using korvex::controls::TavuStringGridModel;

// Runs the form model with headless controls on one TElStatik in a new plant. SetUp builds the
// form and loads it from the element. From there Rows puts a table straight into the grid,
// CloseQuery judges it, GetData stores it in the element's declaration, and VarText reads that
// declaration back. The row commands work on the grid's CurrentRow, so a test sets it before it
// clicks.
class VarPage : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MakeCore();
        korvex::shell::AnlageEdit()->NewAnlageEdit();
        El = static_cast<TElStatik*>(korvex::CreateElementByName("TElStatik"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so VarText can use Dekla()
        // without checking it.
        ASSERT_NE(Dekla(), nullptr);
        Form = std::make_unique<fm::TFormModel>(fm::StatikFormDecl(), *El, Factory);
        Form->Build();
        Form->SetData();
    }
    TScriptDeklaB* Dekla() const { return dynamic_cast<TScriptDeklaB*>(El->GetSimDekla()); }
    TavuStringGridModel& Grid() const { return Form->Control<TavuStringGridModel>("VarPanel"); }
    void Rows(const fm::TGridRows& rows) const {
        fm::FillGrid(Grid(), {"Nr", "Adresse", "Name", "Typ", "Kommentar"}, rows);
    }
    // Reads the element and not the grid, so it shows what GetData stored.
    std::vector<std::string> VarText() const {
        std::vector<std::string> vars;
        Dekla()->WriteDeklaDataToStrings(vars);
        return vars;
    }
    static bool Holds(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    TElStatik* El = nullptr;
    // Declared before Form and therefore destroyed after it.
    fm::THeadlessControlFactory Factory;
    std::unique_ptr<fm::TFormModel> Form;
};

TEST_F(VarPage, AWrongRowKeepsTheFormOpenAndASoundTableReplacesTheVariables) {
    struct Case {
        fm::TGridRows rows;
        std::string message;  // empty: the table passes
    };
    // The wrong rows in turn: a BOOL without a bit, bit 8, a byte beyond the range, an empty name
    // and a type that is not offered. Messages are matched in part, since the byte limit follows
    // the quoted text.
    const Case cases[] = {
        {{{"", "3", "Start", "BOOL", ""}}, "BitNr muss zwischen 0 und 7 liegen."},
        {{{"", "3.8", "Start", "BOOL", ""}}, "BitNr muss zwischen 0 und 7 liegen."},
        {{{"", "20", "Zahl", "INT", ""}}, "ByteNr muss zwischen 0 und"},
        {{{"", "4", "", "INT", ""}}, "leer oder nicht erlaubt"},
        {{{"", "4", "Text", "STRING", ""}}, "Als Typ nur erlaubt:"},
        {{{"", "%DIX2.5", "Start", "BOOL", "Taster"}, {"", "", "", "", ""}, {"", "4", "Zahl", "INT", ""}}, ""},
    };
    // All cases share one form. The sound table must stay last, because GetData after the loop
    // stores what the grid then holds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Rows(c.rows);
        std::string message;
        size_t index = 0;
        const bool ok = Form->CloseQuery(message, index);
        if (c.message.empty()) {
            EXPECT_TRUE(ok) << message;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
            EXPECT_EQ(Form->Controls()[index].Decl->Name, "VarPanel");
        }
    }
    Form->GetData();
    const auto vars = VarText();
    EXPECT_TRUE(Holds(vars, "Start")) << "the variables of the table";
    EXPECT_TRUE(Holds(vars, "Zahl"));
    // Loaded again, the blank row is gone and the address reads byte.bit.
    Form->SetData();
    ASSERT_GE(Grid().RowCount(), 3);
    bool start = false;
    // Cell takes the column first, then the row. Starting at FixedRows skips the heading.
    for (int32_t r = Grid().FixedRows(); r < Grid().RowCount(); ++r)
        if (Grid().Cell(2, r) == "Start") {
            start = true;
            EXPECT_EQ(Grid().Cell(1, r), "2.5");
            EXPECT_EQ(Grid().Cell(4, r), "Taster");
        }
    EXPECT_TRUE(start);
}

TEST_F(VarPage, CutAndPasteMoveARow) {
    // The rows go from A, B, blank to B, blank after the cut, to B, A after the paste at the
    // second row, and to B, blank, A after the new line.
    Rows({{"", "0.0", "A", "BOOL", ""}, {"", "0.1", "B", "BOOL", ""}, {"", "", "", "", ""}});
    Grid().CurrentRow = Grid().FixedRows();
    Form->Click(*Form->IndexOf("BCutLine"));
    EXPECT_EQ(Grid().Cell(2, Grid().FixedRows()), "B");
    Grid().CurrentRow = Grid().FixedRows() + 1;
    Form->Click(*Form->IndexOf("BPasteLine"));
    EXPECT_EQ(Grid().Cell(2, Grid().FixedRows()), "B");
    EXPECT_EQ(Grid().Cell(2, Grid().FixedRows() + 1), "A");
    Form->Click(*Form->IndexOf("BNewLine"));
    EXPECT_TRUE(Grid().Cell(2, Grid().FixedRows() + 1).empty()) << "a new row at the current one";
    EXPECT_EQ(Grid().Cell(2, Grid().FixedRows() + 2), "A");
}

}  // namespace
