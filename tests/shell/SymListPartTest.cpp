// The project's symbol table travels with the project: "Symliste.ASC" is read when the
// project loads and written when it is saved; a bad row or an unreadable file never stops
// the project's load.

#include "ShellFixture.h"

#include "core/Projekt.h"
#include "core/platform/AtomicFile.h"
#include "symbols/SymList.h"

#include <sys/stat.h>

#include <tuple>

namespace {

using SymListPart = shell_test::ShellFixture;

TEST_F(SymListPart, TheTableIsLoadedAndSavedWithTheProject) {
    const auto dir = MakeProject("Sym");
    korvex::test::TempFolder::WriteTo(dir / "symliste.asc", "126,Start                   E 0.0       BOOL      Taster\r\n");
    auto& core = MakeCore();
    ASSERT_TRUE(core.Projekt().LoadProjekt(dir.string()));
    ASSERT_EQ(GlobalSymList().Count(), 1) << "the file is found whatever its case";
    EXPECT_FALSE(core.Projekt().Modified());
    GlobalSymList().AddSymbol("Motor", "A 0.0", "Schütz", false);
    EXPECT_TRUE(core.Projekt().Modified());
    core.Projekt().Save();
    const std::string saved = korvex::platform::ReadWholeFile(dir / "symliste.asc", {1 << 20, "a test file"});
    EXPECT_NE(saved.find("126,Motor"), std::string::npos);
    EXPECT_NE(saved.find("Sch\xFCtz"), std::string::npos);
    EXPECT_FALSE(core.Projekt().Modified());

    core.Projekt().ClearUp();
    EXPECT_EQ(GlobalSymList().Count(), 0) << "a cleared project has no symbols";
}

// Whatever "Symliste.ASC" holds, the project loads. A bad row comes without its bad part and
// is named with file and line in one box; the other rows load; saving the project leaves the
// file as it was while the table is unchanged. A byte-order mark selects UTF-8 or UTF-16.
TEST_F(SymListPart, EveryTableFileLoadsTheProjectAndKeepsItsGoodRows) {
    using Row = std::tuple<std::string, std::string, std::string, std::string>;
    const std::string good = "126,Start                   E 0.0       BOOL      Taster\r\n";
    const Row start{"Start", "E 0.0", "BOOL", "Taster"};
    const auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : ascii) {
            const char16_t u = c == '\x01' ? u'ä' : static_cast<char16_t>(c);  // \x01 stands for the umlaut
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    const std::string counter = "126,Teile                   MW  2       INT       Z\x01hler\r\n";
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<Row> Expected;
        std::string Note;  // in the one box; empty: no box
    };
    const Case cases[] = {
        {"address", good + "126,Schieber                XYZ 1       BOOL      vorne\r\n",
         {start, {"Schieber", "", "BOOL", "vorne"}},
         "'Symliste.ASC' Zeile 2: Die Adresse ist ungültig: 'XYZ 1'"},
        {"type", "126,Feld                    MW  2       ARRAY [1.\r\n" + good,
         {{"Feld", "MW  2", "WORD", ""}, start},
         "'Symliste.ASC' Zeile 1: Der Typ ist ungültig: 'ARRAY [1.'"},
        {"record too long", good + "126,Lang" + std::string(126, ' ') + "dahinter\r\n" + good.substr(0, 4) + "Zwei " + good.substr(9),
         {start, {"Lang", "", "", ""}, {"Zwei", "E 0.0", "BOOL", "Taster"}},
         "'Symliste.ASC' Zeile 2: Datensatz länger als 130 Zeichen"},
        {"line over the limit", good + "182,Riesig" + std::string(70000, 'x') + "\r\n" + "126,Ende                    A 0.0\r\n",
         {start, {"Riesig" + std::string(34, 'x'), "", "", std::string(120, 'x')}, {"Ende", "A 0.0", "BOOL", ""}},
         "'Symliste.ASC' Zeile 2: Zeile länger als 65536 Zeichen"},
        {"UTF-16 LE", utf16(good + counter, false), {start, {"Teile", "MW  2", "INT", "Zähler"}}, ""},
        {"UTF-16 BE", utf16(good + counter, true), {start, {"Teile", "MW  2", "INT", "Zähler"}}, ""},
        {"UTF-8", "\xEF\xBB\xBF" + good + "126,Teile                   MW  2       INT       Zähler\r\n",
         {start, {"Teile", "MW  2", "INT", "Zähler"}}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto dir = MakeProject("Sym" + std::to_string(++n));
        korvex::test::TempFolder::WriteTo(dir / "Symliste.ASC", c.Bytes);
        Messages->Texts.clear();
        Core.reset();
        auto& core = MakeCore();
        ASSERT_TRUE(core.Projekt().LoadProjekt(dir.string()));
        EXPECT_EQ(core.Projekt().ProjektDir(), dir.string());
        std::vector<Row> rows;
        const TSymDataSet& d = GlobalSymList().DataSet();
        for (int32_t i = 0; i < d.RowCount(); ++i) rows.emplace_back(d.GetCells(1, i), d.GetCells(2, i), d.GetCells(3, i), d.GetCells(4, i));
        EXPECT_EQ(rows, c.Expected);
        if (c.Note.empty()) {
            EXPECT_TRUE(Messages->Texts.empty()) << Messages->Texts.front();
            continue;
        }
        ASSERT_EQ(Messages->Texts.size(), 1u);
        EXPECT_EQ(Messages->Texts[0].rfind("Symboltabelle Symliste.ASC:\r\n" + c.Note, 0), 0u) << Messages->Texts[0];
        core.Projekt().SetModified(true);
        core.Projekt().Save();
        EXPECT_EQ(korvex::platform::ReadWholeFile(dir / "Symliste.ASC", {1 << 20, "a test file"}), c.Bytes)
            << "what was not read stays in the file";
        GlobalSymList().AddSymbol("Neu", "M 0.0", "", false);
        core.Projekt().Save();
        EXPECT_NE(korvex::platform::ReadWholeFile(dir / "Symliste.ASC", {1 << 20, "a test file"}).find("126,Neu"),
                  std::string::npos)
            << "a changed table is saved";
    }
}

// A table file that cannot be read at all: the project loads without symbols, the box says
// which file and why, and the file is not overwritten by an empty table.
TEST_F(SymListPart, ATableFileThatCannotBeReadLeavesTheProjectLoadedAndTheFileUntouched) {
    const auto dir = MakeProject("Pipe");
    ASSERT_EQ(::mkfifo((dir / "Symliste.ASC").c_str(), 0600), 0);
    auto& core = MakeCore();
    ASSERT_TRUE(core.Projekt().LoadProjekt(dir.string()));
    EXPECT_EQ(GlobalSymList().Count(), 0);
    EXPECT_TRUE(Messages->Saw("'Symliste.ASC' kann nicht gelesen werden: not a regular file"));
    EXPECT_TRUE(Messages->Saw("Das Projekt wird ohne Symboltabelle geladen"));
    core.Projekt().SetModified(true);
    core.Projekt().Save();
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "Symliste.ASC")) << "the unread file was replaced";
}

}  // namespace
