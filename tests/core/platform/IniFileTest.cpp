/*
 * Checks that an INI file survives reading and writing: names match without regard to case, and
 * what the caller did not change comes back, down to comments, order, encoding and lines that
 * cannot be read. The tests feed bytes in, read or change values, and compare the text that
 * SaveToString gives. Those about real files use a TempFolder, where the result of SaveToFile
 * tells whether anything was written. Values pass the interface as UTF-8, while the file holds
 * Windows-1252 unless it begins with a UTF-8 byte order mark. The writer's own change to the
 * layout is a blank line between sections.
 */
#include "core/platform/IniFile.h"

#include "core/platform/PlatformError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using korvex::platform::IniFile;
using korvex::platform::PlatformError;

namespace {

// As the Windows program leaves it: CRLF, mixed case, comments, a 1252 umlaut.
const char* const kWindowsProjektIni =
    "; Korvex project settings\r\n"
    "\r\n"
    "[MainWindow]\r\n"
    "Left=10\r\n"
    "Top = 20 \r\n"
    "; Fenstergr\xF6\xDF" "e\r\n"
    "Width=640\r\n"
    "\r\n"
    "[Schnittstelle]\r\n"
    "Typ=Modbus\r\n"
    "Name=Z\xE4hler\r\n"
    "Quoted=\"  padded  \"\r\n"
    "[Options]\r\n"
    "AutoStart=1\r\n"
    "Faktor=1,5\r\n"
    "; end of file\r\n";

IniFile Load(std::string_view bytes) {
    IniFile ini;
    ini.LoadFromString(bytes);
    return ini;
}

}  // namespace

TEST(IniFile, WindowsFileReadsCaseInsensitively) {
    const IniFile ini = Load(kWindowsProjektIni);
    EXPECT_EQ(ini.ReadInteger("mainwindow", "LEFT", 0), 10);
    EXPECT_EQ(ini.ReadInteger("MAINWINDOW", "top", 0), 20);
    // The file holds ä as the single byte E4; the value comes back as UTF-8.
    EXPECT_EQ(ini.ReadString("schnittstelle", "name", ""), "Zähler");
    // The quotes are taken off and keep the blanks inside them.
    EXPECT_EQ(ini.ReadString("Schnittstelle", "Quoted", ""), "  padded  ");
    EXPECT_TRUE(ini.ReadBool("options", "autostart", false));
    // A decimal comma is read as well as a point: 1,5 gives 1.5, and 2.25e3 in a later test gives
    // 2250.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Faktor", 0), 1.5);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"MainWindow", "Schnittstelle", "Options"}));
    EXPECT_EQ(ini.ReadSection("MAINWINDOW"), (std::vector<std::string>{"Left", "Top", "Width"}));
    EXPECT_FALSE(ini.Modified());
}

TEST(IniFile, RewriteKeepsCommentsOrderCrlfAnd1252) {
    IniFile ini = Load(kWindowsProjektIni);
    const std::string first = ini.SaveToString();
    // The literal is split after \xDF because e is a hex digit and would be taken into the escape.
    for (const char* kept : {"; Korvex project settings\r\n", "; Fenstergr\xF6\xDF" "e\r\nWidth=640\r\n",
                             "Name=Z\xE4hler\r\n", "; end of file\r\n"})
        EXPECT_NE(first.find(kept), std::string::npos) << kept;
    EXPECT_EQ(first.find("\n", first.find("\r\n") + 2) - 1, first.find("\r\n", first.find("\r\n") + 2))
        << "every line ends in CRLF";
    EXPECT_LT(first.find("[MainWindow]"), first.find("[Schnittstelle]"));
    EXPECT_LT(first.find("[Schnittstelle]"), first.find("[Options]"));
    EXPECT_LT(first.find("Left="), first.find("Top="));

    // A change in one place leaves the rest as it was, and the result is stable.
    ini.WriteString("mainwindow", "top", "30");
    ini.WriteString("Schnittstelle", "Name", "Zähler 2");
    EXPECT_TRUE(ini.Modified());
    const std::string second = ini.SaveToString();
    EXPECT_NE(second.find("Top=30\r\n"), std::string::npos) << second;
    EXPECT_NE(second.find("Name=Z\xE4hler 2\r\n"), std::string::npos);
    EXPECT_EQ(second.find("top="), std::string::npos) << "the file's spelling of the key stays";
    EXPECT_EQ(Load(second).SaveToString(), second);
}

TEST(IniFile, NewKeysAndSectionsGoAtTheEnd) {
    IniFile ini = Load("[B]\nb=1\n[A]\na=1\n");
    ini.WriteInteger("A", "z", 5);
    ini.WriteInteger("C", "c", -7);
    // z goes to the end of its own section, not of the file; the writer sets a blank line before
    // each section but the first and keeps the LF line ends it read.
    EXPECT_EQ(ini.SaveToString(), "[B]\nb=1\n\n[A]\na=1\nz=5\n\n[C]\nc=-7\n");
}

TEST(IniFile, DuplicateKeysReadTheFirstAndSurviveARewrite) {
    IniFile ini = Load("[S]\nk=first\nK=second\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), "first");
    EXPECT_NE(ini.SaveToString().find("K=second"), std::string::npos);
    // A write leaves one line for the key: k takes the value and K=second goes, while the save
    // before it kept both.
    ini.WriteString("S", "k", "one");
    EXPECT_EQ(ini.ReadString("S", "K", ""), "one");
    EXPECT_EQ(ini.SaveToString(), "[S]\nk=one\n");
}

TEST(IniFile, TypedValuesFallBackToTheDefault) {
    const IniFile ini = Load(
        "[T]\nempty=\nword=abc\nhex=$1F\nhex2=0x10\nneg=-12\nbig=2147483648\nmin=-2147483648\n"
        "allbits=$FFFFFFFF\nfloat=2.25e3\nbad=1.2.3\ntrue=true\n");
    struct Case {
        const char* key;
        int32_t integer;
    };
    // big is one above INT32_MAX and gives the default instead of wrapping; $FFFFFFFF is taken as
    // a 32-bit pattern and gives -1.
    const Case ints[] = {{"empty", 99}, {"word", 99},  {"hex", 31},  {"hex2", 16}, {"neg", -12},
                         {"big", 99},   {"min", INT32_MIN}, {"allbits", -1}, {"missing", 99}};
    for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("T", c.key, 99), c.integer) << c.key;
    EXPECT_TRUE(ini.ReadBool("T", "true", true)) << "not a number: default";
    EXPECT_FALSE(ini.ReadBool("T", "true", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "float", 0), 2250.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "bad", -1), -1);
}

TEST(IniFile, WrittenValuesReadBackExactly) {
    IniFile ini;
    ini.WriteFloat("F", "third", 1.0 / 3.0);
    ini.WriteBool("F", "on", true);
    ini.WriteString("F", "lines", "a\r\nb");
    const IniFile back = Load(ini.SaveToString());
    // Compared exactly, not nearly: the writer must give enough digits for the same double to come
    // back.
    EXPECT_EQ(back.ReadFloat("F", "third", 0), 1.0 / 3.0);
    EXPECT_EQ(back.ReadString("F", "on", ""), "1");
    // CR and LF each turn into one blank, hence two between a and b.
    EXPECT_EQ(back.ReadString("F", "lines", ""), "a  b") << "a line break must not split the value";
    EXPECT_EQ(ini.SaveToString().substr(0, 5), "[F]\r\n") << "new files use CRLF";
}

TEST(IniFile, BadNamesAreRefused) {
    IniFile ini;
    // Each of these would read back as something else: an = splits the name, a line break makes
    // two lines, a leading ; starts a comment, a leading [ a header.
    for (const char* key : {"", "a=b", "a\nb", ";x", "[x"}) EXPECT_THROW(ini.WriteString("S", key, "v"), PlatformError) << key;
    EXPECT_THROW(ini.WriteString("a]b", "k", "v"), PlatformError);
    // A refused write leaves nothing behind, not even an empty section S.
    EXPECT_EQ(ini.SaveToString(), "");
}

TEST(IniFile, EraseAndDelete) {
    IniFile ini = Load("[A]\nx=1\ny=2\n[B]\nz=3\n");
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_TRUE(ini.ValueExists("A", "y"));
    EXPECT_FALSE(ini.SectionExists("B"));
    EXPECT_EQ(ini.SaveToString(), "[A]\ny=2\n");
}

TEST(IniFile, MissingFileIsEmptyAndUtf8FileStaysUtf8) {
    korvex::test::TempFolder dir;
    IniFile ini;
    // A file that is not there is no error: it loads as empty, without a throw.
    ini.LoadFromFile(dir / "none.ini");
    EXPECT_TRUE(ini.ReadSections().empty());

    dir.Write("u.ini", "\xEF\xBB\xBF[S]\nName=Zähler\n");
    ini.LoadFromFile(dir / "u.ini");
    EXPECT_EQ(ini.ReadString("S", "Name", ""), "Zähler");
    EXPECT_FALSE(ini.SaveToFile(dir / "u.ini")) << "same bytes: not rewritten";
    EXPECT_EQ(dir.Read("u.ini"), "\xEF\xBB\xBF[S]\nName=Zähler\n");
}

TEST(IniFile, SavedTwiceUnchangedIsWrittenOnce) {
    korvex::test::TempFolder dir;
    dir.Write("Projekt.ini", kWindowsProjektIni);
    IniFile ini;
    ini.LoadFromFile(dir / "Projekt.ini");
    ini.WriteString("Options", "AutoStart", "0");
    EXPECT_TRUE(ini.SaveToFile(dir / "Projekt.ini"));
    EXPECT_FALSE(ini.SaveToFile(dir / "Projekt.ini"));
    IniFile again;
    again.LoadFromFile(dir / "Projekt.ini");
    // The first save also put a blank line before [Options], which had none; a fresh load must
    // take that form and not add another.
    EXPECT_FALSE(again.SaveToFile(dir / "Projekt.ini")) << "load and save of our own output changes nothing";
}

TEST(IniFile, UnreadableLinesStayWhereTheyStandAndTheFileDoesNotGrow) {
    struct Case {
        const char* what;
        const char* file;
        const char* saved;  // nullptr: as the file
    } cases[] = {
        {"header without ]", "[A]\nx=1\n[Broken\ny=2\n", nullptr},
        {"header without ] holding =", "[A]\nx=1\n[Broken=1\ny=2\n", nullptr},
        {"header without ] at the end", "[A]\ny=2\n[Broken\n", "[A]\ny=2\n\n[Broken\n"},
        {"empty section name", "[A]\ny=2\n[]\nz=3\n", nullptr},
        {"empty key", "[A]\n=lost\ny=2\n", nullptr},
        {"blank key", "[A]\n  = lost\ny=2\n", nullptr},
        {"word alone", "[A]\nnoequals\ny=2\n", nullptr},
        {"our own mark in a comment", "[A]\n;\x01 note\ny=2\n", nullptr},
        {"a key that begins with a byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF=1\n[A]\ny=2\n", nullptr},
        {"a CR alone ends a line", "[A]\nx=1\r\x01 /s]\ny=2\n", "[A]\nx=1\n\x01 /s]\ny=2\n"},
        {"our own mark in a comment holding =", "[A]\n;\x01 a=b\ny=2\n", nullptr},
        {"before the first section", "stray\n[A]\ny=2\n", nullptr},
        // The writer's blank line between two sections is the only change.
        {"a section a second time", "[A]\ny=2\n[B]\nz=3\n[a]\ny=9\nw=1\n", "[A]\ny=2\n\n[B]\nz=3\n\n[a]\ny=9\nw=1\n"},
        {"a section a second time in the middle", "[A]\ny=2\n[A]\ny=9\n[B]\nz=3\n", "[A]\ny=2\n\n[A]\ny=9\n[B]\nz=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile ini;
        ini.LoadFromString(c.file);
        // A broken header opens no section, so y still belongs to A; where A comes twice, the
        // first y counts and not the 9.
        EXPECT_EQ(ini.ReadString("A", "y", ""), "2") << "the key after the line stays in its section";
        const std::string once = ini.SaveToString();
        EXPECT_EQ(once, c.saved ? c.saved : c.file) << "every line comes back as it stood";
        // Without this a blank line could be added at each save, and the file would grow.
        EXPECT_EQ(Load(once).SaveToString(), once) << "and stays so";
    }
}

TEST(IniFile, UnreadableLinesSurviveAChangeNearThem) {
    IniFile ini = Load("[A]\r\nx=1\r\n[Broken\r\n=v\r\ny=2\r\n");
    ini.WriteInteger("A", "y", 3);
    ini.WriteInteger("B", "z", 4);
    // The lines [Broken and =v keep their place between x and y, and the new section B goes behind
    // them with the file's CRLF.
    EXPECT_EQ(ini.SaveToString(), "[A]\r\nx=1\r\n[Broken\r\n=v\r\ny=3\r\n\r\n[B]\r\nz=4\r\n");
}

TEST(IniFile, Windows1252TextThatLooksLikeAByteOrderMarkStaysWindows1252) {
    korvex::test::TempFolder dir;
    IniFile ini;
    // In Windows-1252 the first three characters are the bytes EF BB BF, the same as a UTF-8 byte
    // order mark; here they stand after the [, so the file does not begin with them. The literal
    // is split before Abschnitt because A and b are hex digits.
    ini.WriteString("\xC3\xAF\xC2\xBB\xC2\xBF" "Abschnitt", "Name", "Z\xC3\xA4hler");  // "ï»¿Abschnitt", "Zähler"
    ASSERT_TRUE(ini.SaveToFile(dir / "Projekt.ini"));
    IniFile back;
    back.LoadFromFile(dir / "Projekt.ini");
    EXPECT_EQ(back.ReadString("\xC3\xAF\xC2\xBB\xC2\xBF" "Abschnitt", "Name", ""), "Z\xC3\xA4hler");
    EXPECT_NE(dir.Read("Projekt.ini").find("Name=Z\xE4hler"), std::string::npos) << "still Windows-1252";
    EXPECT_FALSE(back.SaveToFile(dir / "Projekt.ini")) << "and the next save changes nothing";
}
