// Symbol files: the two ".ASC" record kinds, ".SYM" records, the ";" and tab formats,
// appending, Windows-1252 on disk, files that cannot be read and leave the table as it was,
// bad rows that are read without their bad part.

#include "SymbolsTestSupport.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/TextCodec.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>


namespace {

using symtest::Rows;
using Files = symtest::SymbolTest;

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        out.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

TEST_F(Files, AscRecordKindFollowsSymbolAndCommentLengthAndReadsBack) {
    struct Case {
        std::size_t Sym, Kom;
        const char* Tag;
        std::size_t Length;
    };
    const Case cases[] = {{24, 80, "126,", 130}, {25, 80, "182,", 186}, {24, 81, "182,", 186}, {3, 0, "126,", 130}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        Add(std::string(cases[i].Sym, static_cast<char>('A' + i)), "M " + std::to_string(i) + ".0", std::string(cases[i].Kom, 'k'));
    ASSERT_TRUE(Table().SaveSymFile(Folder / "t.ASC"));
    const std::vector<std::string> lines = Lines(korvex::platform::ReadWholeFile(Folder / "t.ASC", {1 << 20, "a test file"}));
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, 4), cases[i].Tag) << i;
        EXPECT_EQ(lines[i].size(), cases[i].Length) << i;
    }
    const auto before = Rows(Table().DataSet());
    TImportOptionsRec all;
    Table().LoadSymFile(Folder / "t.ASC", true, all);
    EXPECT_EQ(Rows(Table().DataSet()), before);
}

TEST_F(Files, AscKeepsUmlautsAsWindows1252AndCutsLongSymbolsToForty) {
    Add("Förderband_" + std::string(40, 'x'), "E 1.2", "Lichtschranke für Ölwanne");
    ASSERT_TRUE(Table().SaveSymFile(Folder / "u.ASC"));
    const std::string bytes = korvex::platform::ReadWholeFile(Folder / "u.ASC", {1 << 20, "a test file"});
    EXPECT_NE(bytes.find("F\xF6rderband"), std::string::npos) << "one byte per character on disk";
    EXPECT_NE(bytes.find("f\xFCr \xD6lwanne"), std::string::npos);
    TImportOptionsRec all;
    Table().LoadSymFile(Folder / "u.ASC", true, all);
    ASSERT_EQ(Table().Count(), 1);
    EXPECT_EQ(Table().DataSet().GetCells(1, 0), "Förderband_" + std::string(29, 'x'));
    EXPECT_EQ(Table().DataSet().GetCells(4, 0), "Lichtschranke für Ölwanne");
    EXPECT_EQ(Table().DataSet().GetData(0)->FTyp.ParaTypI, BoolTyp);
}

TEST_F(Files, SymRecordsKeepHighAddressesAndRefuseForeignHeaders) {
    // V memory comes only from these files; the table takes it as it reads it.
    std::vector<std::unique_ptr<TVarInfo>> v;
    v.push_back(std::make_unique<TVarInfo>());
    v.back()->SetSymStr("Vwort");
    v.back()->FAdres = TAdrs{0, 300, 0, VW_Opt, 0};
    v.back()->FTyp.ParaTypI = WordTyp;
    v.back()->SetKom("über 255");
    Table().DataSet().AppendRows(std::move(v));
    Add("Merker", "M 40.7", "über 31");
    Add("Ein", "E 0.0");
    Add("Zeit", "T 5");
    const auto before = Rows(Table().DataSet());
    ASSERT_TRUE(Table().SaveSymFile(Folder / "s.SYM"));
    EXPECT_EQ(std::filesystem::file_size(Folder / "s.SYM"), 11u + 4 * 140);
    TImportOptionsRec all;
    Table().LoadSymFile(Folder / "s.SYM", true, all);
    EXPECT_EQ(Rows(Table().DataSet()), before);

    Folder.Write("x.SYM", std::string("GJK\x06\x00R02.01", 11) + std::string(140, '\0'));
    try {
        Table().LoadSymFile(Folder / "x.SYM", true, all);
        FAIL() << "a foreign header was read";
    } catch (const ESymFileError& e) {
        EXPECT_STREQ(e.what(), "#110716_0846\r\n'x.SYM' ist keine gültige SYM - Datei");
    }
    EXPECT_EQ(Rows(Table().DataSet()), before);
    EXPECT_THROW(Table().LoadSymFile(Folder / "s.SYM", false, all), ESymFileError) << "append is not offered";
}

TEST_F(Files, SymRefusesBitAddressesItsRecordCannotHold) {
    Add("Hoch", "M 9000.1");
    EXPECT_FALSE(Table().SaveSymFile(Folder / "h.SYM"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "h.SYM"));
    ASSERT_FALSE(Boxes.Texts.empty());
    EXPECT_NE(Boxes.Texts.back().find("Hoch"), std::string::npos);
    EXPECT_TRUE(Table().Modified()) << "the rows were not saved";
}

TEST_F(Files, TextFormatsReadTheirColumns) {
    struct Case {
        const char* File;
        std::string Text;
        std::vector<symtest::RowText> Expected;
    };
    const Case cases[] = {
        {"c.CSV", "126;S;E 1.0;BOOL;a;b\r\nM2;MW 2;INT;Zähler\r\n",
         {{"S", "E 1.0", "BOOL", "a;b"}, {"M2", "MW  2", "INT", "Zähler"}}},
        {"d.SDF", "\"Motor                   \",\"A 4.0       \",\"BOOL      \",\"Antrieb" + std::string(73, ' ') + "\"\r\n",
         {{"Motor", "A 4.0", "BOOL", "Antrieb"}}},
        {"e.SEQ", "Vorne\tE 0.1\tTaster\tlinks\tunten\r\nleer\t\tNichts\tx\r\n",
         {{"Taster", "E 0.1", "BOOL", "Vornelinksunten"}}},
    };
    for (const Case& c : cases) {
        Folder.Write(c.File, korvex::platform::Utf8ToWin1252(c.Text));
        TImportOptionsRec all;
        Table().LoadSymFile(Folder / c.File, true, all);
        EXPECT_EQ(Rows(Table().DataSet()), c.Expected) << c.File;
    }
}

TEST_F(Files, AppendingTheSameAscTwiceChangesNothingAndAnotherAddressIsFlagged) {
    Add("Start", "E 0.0", "Taster");
    Add("Motor", "A 0.0", "Schütz");
    ASSERT_TRUE(Table().SaveSymFile(Folder / "a.ASC"));
    TImportOptionsRec all;
    Table().LoadSymFile(Folder / "a.ASC", false, all);
    EXPECT_EQ(Table().Count(), 2);
    Folder.Write("b.ASC", "126,Start                   E 0.1\r\n");
    Table().LoadSymFile(Folder / "b.ASC", false, all);
    ASSERT_EQ(Table().Count(), 3);
    EXPECT_TRUE(Table().DataSet().GetData(0)->Error);
    EXPECT_TRUE(Table().DataSet().GetData(2)->Error);
    EXPECT_FALSE(Table().DataSet().GetData(1)->Error);
}

TEST_F(Files, ImportOptionsShiftAndFilterAscRows) {
    Folder.Write("o.ASC", "126,Ein                     E 0.0\r\n126,Merk                    M 1.0\r\n");
    TImportOptionsRec o;
    SetToZeroAndInOut(o);
    o.E_Offset = 100;
    o.SymPrefix = "P_";
    o.ApplyPreSel = true;  // only where the name is taken
    Table().LoadSymFile(Folder / "o.ASC", true, o);
    ASSERT_EQ(Table().Count(), 1) << "flags are off in the default set";
    EXPECT_EQ(Table().DataSet().GetCells(1, 0), "Ein");
    EXPECT_EQ(Table().DataSet().GetCells(2, 0), "E 100.0");
}

// Appending a plant's table to itself with an input offset and a prefix: the shifted inputs
// come in under the prefix; an output keeps its address, so it is decorated only when the
// table lacks that address; an output that stands there unchanged is not added twice, and
// every row that stays out is named with its line.
TEST_F(Files, AppendWithOffsetAndPrefixTakesEveryRowOrNamesItsLine) {
    Folder.Write("c.ASC", "126,Taster                  E 0.0       BOOL      Linie aus/ein\r\n"
                          "126,Schranke                E 0.1       BOOL      Lichtschranke\r\n"
                          "126,Band                    A 0.0       BOOL      Bandmotor vorw\xE4rts\r\n"
                          "126,Leuchte                 A 0.1       BOOL      Linie l\xE4uft\r\n"
                          "126,Erzeuger                A 0.2       BOOL      Kisten erzeugen\r\n"
                          "126,Kisten                  MW  2       WORD      Kisten an der Lichtschranke\r\n");
    struct Case {
        const char* Name;
        bool TableHoldsFile;
        std::vector<symtest::RowText> Added;  // behind the rows the table had
        std::vector<std::string> Warnings;    // the start of each, in order
    };
    const Case cases[] = {
        {"empty table",
         false,
         {{"PTaster", "E 10.0", "BOOL", "Linie aus/ein"},
          {"PSchranke", "E 10.1", "BOOL", "Lichtschranke"},
          {"PBand", "A 0.0", "BOOL", "Bandmotor vorwärts"},
          {"PLeuchte", "A 0.1", "BOOL", "Linie läuft"},
          {"PErzeuger", "A 0.2", "BOOL", "Kisten erzeugen"}},
         {"'c.ASC': 1 Zeile nach den Import-Optionen nicht übernommen"}},
        {"the file's rows in the table, Leuchte's comment edited",
         true,
         {{"PTaster", "E 10.0", "BOOL", "Linie aus/ein"},
          {"PSchranke", "E 10.1", "BOOL", "Lichtschranke"},
          {"Leuchte", "A 0.1", "BOOL", "Linie läuft"}},
         {"'c.ASC' Zeile 3: 'Band' A 0.0 steht unverändert in der Tabelle",
          "'c.ASC' Zeile 5: 'Erzeuger' A 0.2 steht unverändert in der Tabelle",
          "'c.ASC' Zeile 4: Der Name 'Leuchte' ist bereits vorhanden (in der Tabelle)",
          "'c.ASC': 1 Zeile nach den Import-Optionen nicht übernommen"}},
    };
    for (const Case& c : cases) {
        Table().NewSymList();
        if (c.TableHoldsFile) {
            TImportOptionsRec all;
            SetToZeroAndAll(all);
            Table().LoadSymFile(Folder / "c.ASC", true, all);
            Table().DataSet().GetData(Table().DataSet().FindSym("Leuchte"))->SetKom("Signalleuchte");
        }
        const auto before = Rows(Table().DataSet());
        TImportOptionsRec o;
        SetToZeroAndInOut(o);
        o.ApplyPreSel = o.ApplyPosSel = false;  // as the dialog leaves them
        o.E_Offset = 10;
        o.SymPrefix = "P";
        Table().LoadSymFile(Folder / "c.ASC", false, o);
        auto expected = before;
        expected.insert(expected.end(), c.Added.begin(), c.Added.end());
        EXPECT_EQ(Rows(Table().DataSet()), expected) << c.Name;
        ASSERT_EQ(Table().LoadWarnings().size(), c.Warnings.size()) << c.Name;
        for (std::size_t i = 0; i < c.Warnings.size(); ++i)
            EXPECT_EQ(Table().LoadWarnings()[i].rfind(c.Warnings[i], 0), 0u) << c.Name << ": " << Table().LoadWarnings()[i];
    }
}

// A file that cannot be read at all is refused whole and leaves the table as it was.
TEST_F(Files, FilesThatCannotBeReadNameTheirReasonAndLeaveTheTable) {
    Add("Bleibt", "M 0.0");
    const auto before = Rows(Table().DataSet());
    struct Case {
        const char* File;
        std::string Bytes;
        const char* Expected;
        void (*Make)(const std::filesystem::path& file) = nullptr;  // instead of writing Bytes
    };
    const Case cases[] = {
        {"x.TXT", "", "#110716_0847 Unbekanntes Dateiformat: '.TXT'"},
        {"head.SYM", std::string("GJK\x06\x00R02.01", 11), "'head.SYM' ist keine gültige SYM - Datei"},
        {"fifo.ASC", "", "'fifo.ASC' kann nicht gelesen werden: not a regular file",
         [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"zero.ASC", "", "'zero.ASC' kann nicht gelesen werden: not a regular file",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"folder.ASC", "", "'folder.ASC' kann nicht gelesen werden: Is a directory",
         [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
    };
    for (const Case& c : cases) {
        if (c.Make)
            c.Make(Folder / c.File);
        else
            Folder.Write(c.File, c.Bytes);
        TImportOptionsRec all;
        try {
            Table().LoadSymFile(Folder / c.File, true, all);
            ADD_FAILURE() << c.File << " was read";
        } catch (const ESymFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(Rows(Table().DataSet()), before) << c.File;
    }
}

// The import formats other than ".ASC" keep their good rows beside a bad one too (the
// project's own ".ASC" is tested through the project's load).
TEST_F(Files, ImportsKeepTheRowsBesideABadOneAndNameItsLine) {
    struct Case {
        const char* File;
        std::string Bytes;
        std::vector<symtest::RowText> Expected;
        const char* Note;
    };
    const std::string rec = std::string("Ein") + std::string(21, '\0') + std::string(26, '\0') + std::string(80, '\0') +
                            std::string("\x04\x00\x03\x00", 4) + std::string(6, '\0');
    const Case cases[] = {
        {"a.CSV", "Gut;E 0.0;BOOL;x\r\nSchlecht;XYZ 1;BOOL;y\r\nTyp;MW 2;ARRAY [1..;z\r\n",
         {{"Gut", "E 0.0", "BOOL", "x"}, {"Schlecht", "", "BOOL", "y"}, {"Typ", "MW  2", "WORD", "z"}},
         "'a.CSV' Zeile 2: Die Adresse ist ungültig: 'XYZ 1'"},
        {"b.SDF",
         "kaputt\r\n\"Motor                   \",\"A 4.0       \",\"BOOL      \",\"Antrieb" + std::string(73, ' ') + "\"\r\n",
         {{"Motor", "A 4.0", "BOOL", "Antrieb"}},
         "'b.SDF' Zeile 1: keine SDF-Zeile"},
        {"c.SYM", std::string("GJK\x06\x00R02.00", 11) + rec + std::string(139, 'a'),
         {{"Ein", "E 0.3", "BOOL", ""}},
         "'c.SYM' Datensatz 2: unvollständig (139 von 140 Bytes)"},
    };
    for (const Case& c : cases) {
        Folder.Write(c.File, c.Bytes);
        TImportOptionsRec all;
        SetToZeroAndAll(all);
        Table().LoadSymFile(Folder / c.File, true, all);
        EXPECT_EQ(Rows(Table().DataSet()), c.Expected) << c.File;
        ASSERT_FALSE(Table().LoadWarnings().empty()) << c.File;
        EXPECT_EQ(Table().LoadWarnings()[0].rfind(c.Note, 0), 0u) << Table().LoadWarnings()[0];
    }
}

// A row whose type has no text its column holds (an array, from a ";" import) is saved so
// that the file reads back whole: the row keeps its name and address and takes the type of
// its address.
TEST_F(Files, ARowTypedAsAnArraySavesAFileThatReadsBack) {
    Folder.Write("arr.CSV", "Feld;MW 2;ARRAY [1..4] OF INT;vier Werte\r\nZeit;MD 4;TIME_OF_DAY;Uhr\r\nStart;E 0.0;BOOL;\r\n");
    TImportOptionsRec all;
    SetToZeroAndAll(all);
    Table().LoadSymFile(Folder / "arr.CSV", true, all);
    ASSERT_EQ(Table().Count(), 3);
    EXPECT_EQ(Table().DataSet().GetData(0)->FTyp.ParaTypI, Arr1Typ);
    EXPECT_TRUE(Table().DataSet().GetData(0)->Error) << "an array does not fit a word";
    ASSERT_TRUE(Table().SaveSymFile(Folder / "arr.ASC"));
    Table().LoadSymFile(Folder / "arr.ASC", true, all);
    EXPECT_TRUE(Table().LoadWarnings().empty()) << Table().LoadWarnings()[0];
    const std::vector<symtest::RowText> expected = {
        {"Feld", "MW  2", "WORD", "vier Werte"}, {"Zeit", "MD  4", "TIME_OF_DAY", "Uhr"}, {"Start", "E 0.0", "BOOL", ""}};
    EXPECT_EQ(Rows(Table().DataSet()), expected);
    EXPECT_FALSE(Table().DataSet().GetData(0)->Error);
}

// Rows appended behind a file's own lines keep the encoding its byte-order mark names, so that
// the file reads back whole with both its rows and the new ones.
TEST_F(Files, AppendedRowsKeepTheEncodingOfTheFile) {
    const auto utf16 = [](std::string_view ascii, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        return out + korvex::platform::Win1252ToUtf16(ascii, bigEndian);
    };
    const std::string first = "126,Alt                     E 0.0       BOOL      alt\r\n";
    const struct {
        const char* File;
        std::string Bytes;
    } cases[] = {
        {"ansi.ASC", first},
        {"ansi-open.ASC", first.substr(0, first.size() - 2)},  // no line end behind the last line
        {"utf8.ASC", "\xEF\xBB\xBF" + first},
        {"le.ASC", utf16(first, false)},
        {"be.ASC", utf16(first, true)},
    };
    Add("Kühler", "A 1.0", "Lüfter");
    for (const auto& c : cases) {
        Folder.Write(c.File, c.Bytes);
        korvex::symbols::SaveSelectedData(Table().DataSet(), Folder / c.File, {0}, true);
        TSymList read;
        TImportOptionsRec all;
        SetToZeroAndAll(all);
        read.LoadSymFile(Folder / c.File, true, all);
        EXPECT_TRUE(read.LoadWarnings().empty()) << c.File << ": " << read.LoadWarnings()[0];
        const std::vector<symtest::RowText> expected = {{"Alt", "E 0.0", "BOOL", "alt"}, {"Kühler", "A 1.0", "BOOL", "Lüfter"}};
        EXPECT_EQ(Rows(read.DataSet()), expected) << c.File;
    }
}

TEST_F(Files, DuplicatesAreLoadedFlaggedAndNamedWithTheirLines) {
    Folder.Write("Symliste.ASC", "126,A                       E 0.0\r\n126,A                       E 0.1\r\n");
    ASSERT_TRUE(Table().LoadSymList(Folder.Path()));
    ASSERT_EQ(Table().Count(), 2);
    EXPECT_TRUE(Table().DataSet().GetData(0)->Error);
    EXPECT_TRUE(Table().DataSet().GetData(1)->Error);
    ASSERT_EQ(Table().LoadWarnings().size(), 1u);
    EXPECT_NE(Table().LoadWarnings()[0].find("'Symliste.ASC' Zeile 2: Der Name 'A' ist bereits vorhanden (Zeile 1)"),
              std::string::npos);
    EXPECT_FALSE(Table().Modified());
}

TEST_F(Files, AnUnchangedTableDoesNotRewriteItsFile) {
    Add("A", "E 0.0");
    ASSERT_TRUE(Table().SaveSymList(Folder.Path()));
    const auto file = Folder / "Symliste.ASC";
    const auto t0 = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, t0 - std::chrono::hours(1));
    ASSERT_TRUE(Table().SaveSymList(Folder.Path()));
    EXPECT_EQ(std::filesystem::last_write_time(file), t0 - std::chrono::hours(1));
}

}  // namespace
