// Spreadsheets read directly: workbooks that LibreOffice makes from CSV in the test run, in
// both formats, give the same grid; bounds and broken files are refused by name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/MakroExceptionBase.h"
#include "support/TempFolder.h"
#include "symbols/ExcelSheet.h"

namespace {

using namespace korvex::symbols;
namespace fs = std::filesystem;

// Each test gets a fresh fixture and so a folder of its own, which holds the CSV, the converted
// workbook and the LibreOffice profile until the test ends.
class ExcelSheet : public ::testing::Test {
protected:
    // The CSV converted by LibreOffice to `ext` ("xlsx" or "xls") beside it.
    fs::path Convert(const std::string& name, const std::string& csv, const std::string& ext) {
        Folder.Write(name + ".csv", csv);
        // The profile lies in the test's folder, so that tests running in parallel do not share
        // one. 59 and 34 are the character codes of the semicolon and the double quote, by which
        // the CSV is split.
        const std::string cmd = "soffice -env:UserInstallation=file://" + (Folder / "profile").string() +
                                " --headless --infilter=CSV:59,34,76,1 --convert-to " + ext + " '" +
                                (Folder / (name + ".csv")).string() + "' --outdir '" + Folder.Path().string() +
                                "' >/dev/null 2>&1";
        // A failed conversion is recorded but does not stop here; the path is returned anyway, and
        // the reading that follows fails on it.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return Folder / (name + "." + ext);
    }
    // Gives the message of the refusal, or "read" when the file was accepted, so a missing refusal
    // shows up as a text without the expected reason. Other exceptions pass through to the test.
    static std::string RefusalOf(const fs::path& file, const TExcelLimits& limits = {}) {
        try {
            ReadExcelFile(file, limits);
        } catch (const EMakroException& e) {
            return e.what();
        }
        return "read";
    }
    korvex::test::TempFolder Folder{"korvex_excel_"};
};

TEST_F(ExcelSheet, BothFormatsGiveTheSameGrid) {
    const std::string csv = "Name;Data Type;Initial Value\r\nMotor1;BOOL;1.5\r\n;;3\r\nText mit ä;INT;-2\r\n";
    // Cells are compared as text, numbers too, and the empty cells in front of the 3 keep their
    // places.
    const std::vector<std::vector<std::string>> expected = {
        {"Name", "Data Type", "Initial Value"}, {"Motor1", "BOOL", "1.5"}, {"", "", "3"}, {"Text mit ä", "INT", "-2"}};
    for (const char* ext : {"xlsx", "xls"}) {
        const fs::path f = Convert("vars", csv, ext);
        ASSERT_TRUE(fs::exists(f)) << ext;
        EXPECT_EQ(ReadExcelFile(f).Cells, expected) << ext;
    }
}

TEST_F(ExcelSheet, OnlyA1GivesThreeRowsAndTwoColumns) {
    // The grid is larger than the sheet: one row above, a column with the row number in front and
    // an empty row below. A single cell thus gives three rows of two, with "1" and "x" in the
    // middle.
    const auto grid = ExcelSheetGrid(ReadExcelFile(Convert("a1", "x\r\n", "xlsx")));
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[0].size(), 2u);
    EXPECT_EQ(grid[1], (std::vector<std::string>{"1", "x"}));
    EXPECT_EQ(grid[2], (std::vector<std::string>{"", ""}));
}

TEST_F(ExcelSheet, BoundsAndBrokenFilesAreRefusedByName) {
    const fs::path xlsx = Convert("big", "a;b;c\r\n1;2;3\r\n4;5;6\r\n", "xlsx");
    const fs::path xls = Convert("big", "a;b;c\r\n1;2;3\r\n4;5;6\r\n", "xls");
    TExcelLimits rows;
    rows.MaxRows = 2;
    TExcelLimits cols;
    cols.MaxColumns = 2;
    // The message counts in whole MiB, so a bound of 100 bytes is named as 0 MiB.
    TExcelLimits bytes;
    bytes.MaxFileBytes = 100;
    std::ifstream in(xlsx, std::ios::binary);
    std::string zip{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A ZIP file has its directory at the end. The half still starts like a workbook but cannot be
    // opened, while the plain text is not taken for an Excel file at all; hence two different
    // reasons.
    Folder.Write("cut.xlsx", zip.substr(0, zip.size() / 2));
    Folder.Write("text.xlsx", "Name;Typ\r\n");
    struct Case {
        fs::path File;
        TExcelLimits Limits;
        const char* Why;
    };
    // The sheets have three rows and three columns, one more than the bounds of 2. The xlsx reader
    // names the first cell beyond the bound, such as A3, the xls reader its row and column.
    const Case cases[] = {
        {xlsx, rows, "mehr als 2 Zeilen (A3)"},
        {xls, rows, "mehr als 2 Zeilen (Zeile 3, Spalte 1)"},
        {xlsx, cols, "mehr als 2 Spalten (C1)"},
        {xlsx, bytes, "größer als 0 MiB"},
        {Folder / "cut.xlsx", {}, "keine lesbare Arbeitsmappe"},
        {Folder / "text.xlsx", {}, "keine Excel-Datei"},
        {Folder / "none.xlsx", {}, "Datei nicht gefunden"},
    };
    for (const Case& c : cases) {
        const std::string why = RefusalOf(c.File, c.Limits);
        EXPECT_NE(why.find(c.File.string()), std::string::npos) << why;
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
    }
}

}  // namespace
