// The comment's RTF subset: what other writers' files read as, what our writer's files read
// back as, the limits a file cannot pass, and LibreOffice Writer as the other side.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "companions/comment-editor/RtfDocument.h"
#include "companions/comment-editor/RtfTestSupport.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Process.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using namespace korvex::mirtane;

namespace {

using rtf_test::Fmt;

// Builds a paragraph from runs and alignment; indents and bullet keep their defaults.
TRtfParagraph Para(std::vector<TRtfRun> runs, TRtfAlign align = TRtfAlign::Left) {
    TRtfParagraph p;
    p.Runs = std::move(runs);
    p.Align = align;
    return p;
}

std::string Read(const fs::path& file) {
    // Binary mode keeps line ends and bytes as they are in the file. A file that cannot be opened
    // yields an empty string, which then fails the caller's comparison.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Other writers' files, read as far as the subset goes.
TEST(RtfDocument, TextOfOtherWritersFilesReadsWithItsSubset) {
    const struct {
        const char* Rtf;
        const char* Text;
        const char* Shows;
    } cases[] = {
        {R"({\rtf1\ansi Hallo\par Welt})", "Hallo\nWelt", "paragraphs"},
        {R"({\rtf1\ansi Gr\'fc\'dfe \'80})", "Grüße €", "Windows-1252 bytes"},
        {R"({\rtf1\ansi\uc1 \u8364?\u-10179?\u-8704? x})", "€😀 x", "\\u with its stand-in, surrogates"},
        {R"({\rtf1\ansi\uc0 \u228 b})", "äb", "\\uc0: no stand-in"},
        {R"({\rtf1{\fonttbl{\f0\fswiss{\*\panose 020b}Arial;}}{\colortbl;\red255\green0\blue0;}A})", "A",
         "font and colour tables are no text"},
        {R"({\rtf1 a{\*\unknowndest hidden}b})", "ab", "a \\* destination is skipped"},
        {R"({\rtf1 a{\unknownword kept}b})", "akeptb", "an unknown group keeps its text"},
        {R"({\rtf1 {\info{\title T}}x\line y\tab z})", "x\ny\tz", "info skipped, line and tab"},
        {R"({\rtf1 \{\}\\ a\~b})", "{}\\ a\u00A0b", "escaped characters"},
        {R"({\rtf1 x}trailing)", "x", "nothing after the document's group"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK "u"}{\fldrslt Link}}})", "Link", "a field's result is kept"},
    };
    // EXPECT lets the remaining cases run after a failure, and Shows tells which one failed.
    for (const auto& c : cases) EXPECT_EQ(ParseRtf(c.Rtf).PlainText(), c.Text) << c.Shows;
}

TEST(RtfDocument, FormatsAlignmentIndentsAndBulletsAreRead) {
    // The first paragraph tests formats set inside groups. The next two carry a bullet in the two
    // ways RTF knows, \pn with \pntext and \ls with \listtext, and the last one shows that \pard
    // resets both bullet and alignment.
    const TRtfDocument doc = ParseRtf(
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 MS Sans Serif;}{\f1\fnil Courier New;}})"
        R"(\pard\qc\li720\fi-360 {\b fett}{\i kursiv}{\ul\f1\fs28 unter}\ulnone  plain\par)"
        R"(\pard{\pntext\f0 \'b7\tab}{\*\pn\pnlvlblt\pnf0{\pntxtb\'b7}}Punkt\par)"
        R"(\pard\ls1\ilvl0 {\listtext\pard\plain \'95\tab}Liste\par)"
        R"(\pard\qr rechts})");
    // ASSERT, because the lines below index the paragraphs.
    ASSERT_EQ(doc.Paragraphs.size(), 4u);
    const TRtfParagraph& p0 = doc.Paragraphs[0];
    EXPECT_EQ(p0.Align, TRtfAlign::Center);
    EXPECT_EQ(p0.LeftIndent, 720);
    EXPECT_EQ(p0.FirstIndent, -360);
    // At least four: how the text after the third group is split into runs is left open, and
    // p0.Text() below checks it as a whole.
    ASSERT_GE(p0.Runs.size(), 4u);
    EXPECT_EQ(p0.Runs[0].Text, "fett");
    EXPECT_TRUE(p0.Runs[0].Format.Bold);
    EXPECT_TRUE(p0.Runs[1].Format.Italic);
    EXPECT_FALSE(p0.Runs[1].Format.Bold) << "a group's format ends with the group";
    EXPECT_TRUE(p0.Runs[2].Format.Underline);
    EXPECT_EQ(p0.Runs[2].Format.Font, "Courier New");
    // \fs counts half points, so 28 is a 14 point font.
    EXPECT_EQ(p0.Runs[2].Format.HalfPoints, 28);
    EXPECT_EQ(p0.Runs[0].Format.Font, "") << "the default font is no font of its own";
    EXPECT_EQ(p0.Text(), "fettkursivunter plain");
    EXPECT_TRUE(doc.Paragraphs[1].Bullet);
    EXPECT_EQ(doc.Paragraphs[1].Text(), "Punkt") << "the bullet's text is no text";
    EXPECT_TRUE(doc.Paragraphs[2].Bullet);
    EXPECT_EQ(doc.Paragraphs[2].Text(), "Liste");
    EXPECT_FALSE(doc.Paragraphs[3].Bullet) << "\\pard ends the list";
    EXPECT_EQ(doc.Paragraphs[3].Align, TRtfAlign::Right);
}

TEST(RtfDocument, WhatWeWriteReadsBackAsItWas) {
    TRtfDocument doc;
    TRtfParagraph p;
    p.Align = TRtfAlign::Center;
    p.LeftIndent = 360;
    p.FirstIndent = -180;
    p.RightIndent = 90;
    // Braces and backslash are RTF's own syntax, so this run comes back intact just when the
    // writer escapes them; its trailing space must survive too.
    p.Runs = {{"Fett {Klammer} \\ ", Fmt(true, false, false, "", 0)},
              {"Grüße € Ω 😀", Fmt(false, true, true, "Courier New", 24)},
              {"Zeile\nzwei\tTab", {}}};
    doc.Paragraphs.push_back(p);
    TRtfParagraph bullet;
    bullet.Bullet = true;
    bullet.Runs = {{"Punkt", {}}};
    doc.Paragraphs.push_back(bullet);
    doc.Paragraphs.push_back({});  // an empty last paragraph stays
    const std::string rtf = WriteRtf(doc);
    // The loop variable is unsigned: as a signed char a byte such as 0xFC would be negative and
    // pass the comparison.
    for (unsigned char c : rtf) ASSERT_LT(c, 0x80) << "the file itself is ASCII";
    const TRtfDocument back = ParseRtf(rtf);
    ASSERT_EQ(back.Paragraphs.size(), doc.Paragraphs.size());
    for (size_t i = 0; i < doc.Paragraphs.size(); ++i) {
        const TRtfParagraph& a = doc.Paragraphs[i];
        const TRtfParagraph& b = back.Paragraphs[i];
        EXPECT_EQ(b.Align, a.Align) << i;
        EXPECT_EQ(b.LeftIndent, a.LeftIndent) << i;
        EXPECT_EQ(b.FirstIndent, a.FirstIndent) << i;
        EXPECT_EQ(b.RightIndent, a.RightIndent) << i;
        EXPECT_EQ(b.Bullet, a.Bullet) << i;
        // The number of runs must match as well, so line break and tab may not split the third run
        // into several.
        ASSERT_EQ(b.Runs.size(), a.Runs.size()) << i;
        for (size_t r = 0; r < a.Runs.size(); ++r) {
            EXPECT_EQ(b.Runs[r].Text, a.Runs[r].Text) << i << "/" << r;
            EXPECT_TRUE(b.Runs[r].Format == a.Runs[r].Format) << i << "/" << r;
        }
    }
}

TEST(RtfDocument, InputBeyondItsLimitsIsRefusedWithItsPlace) {
    // Depth counts the document's own group: nested(3) is "{\rtf1 {{x}}}", one brace from the
    // prefix and two more.
    auto nested = [](int depth) { return "{\\rtf1 " + std::string(static_cast<size_t>(depth - 1), '{') + "x" +
                                         std::string(static_cast<size_t>(depth), '}'); };
    // The deepest allowed nesting still reads; the limit is inclusive.
    EXPECT_EQ(ParseRtf(nested(RtfMaxDepth)).PlainText(), "x");
    try {
        ParseRtf(nested(RtfMaxDepth + 1));
        // Reached when ParseRtf does not throw.
        ADD_FAILURE() << "257 levels read";
    } catch (const ERtfError& e) {
        // The prefix fills offsets 0 to 6, so level 2 opens at 7 and level n at 7 + n - 2. For
        // level 257 that is 262, the same as 7 + 256 - 1.
        EXPECT_EQ(e.Offset, static_cast<size_t>(7 + RtfMaxDepth - 1)) << "the brace that opens level 257";
    }
    EXPECT_THROW(ParseRtf("Hallo"), ERtfError);
    std::string huge = "{\\rtf1 ";
    // One byte over the limit. The unclosed group is no reason for the refusal, since the cases
    // below read such files.
    huge.resize(RtfMaxBytes + 1, 'a');
    EXPECT_THROW(ParseRtf(huge), ERtfError);
    // Unbalanced and cut files read as far as they go, never beyond.
    EXPECT_EQ(ParseRtf("{\\rtf1 abc\\'").PlainText(), "abc");
    EXPECT_EQ(ParseRtf("{\\rtf1 abc\\u").PlainText(), "abc");
    // Groups still open at the end of the input count as closed.
    EXPECT_EQ(ParseRtf("{\\rtf1 {{{abc").PlainText(), "abc");
}

TEST(RtfDocument, TheCommentFileIsRtfOrPlainTextAndSavedWhole) {
    korvex::test::TempFolder dir;
    EXPECT_TRUE(LoadCommentFile(dir / "PrjKom.rtf").Paragraphs.empty()) << "no file: an empty comment";
    // The literal is split after \xdf because a hex escape takes in all hex digits that follow,
    // and "e" is one.
    dir.Write("old.txt", "Zeile 1\r\nGr\xfc\xdf" "e\r\n");
    // Each CR LF pair reads as one line break, and the one at the end of the file adds no empty
    // paragraph.
    EXPECT_EQ(LoadCommentFile(dir / "old.txt").PlainText(), "Zeile 1\nGrüße") << "Windows-1252 text";
    TRtfDocument doc;
    doc.Paragraphs.push_back(Para({{"Kommentar", Fmt(true)}}));
    SaveCommentFile(dir / "PrjKom.rtf", doc);
    // Looks at the raw bytes, because LoadCommentFile accepts plain text too and would not show a
    // file saved in the wrong format.
    EXPECT_TRUE(LooksLikeRtf(Read(dir / "PrjKom.rtf")));
    EXPECT_EQ(LoadCommentFile(dir / "PrjKom.rtf").PlainText(), "Kommentar");
    // A write-protected file is not replaced.
    fs::permissions(dir / "PrjKom.rtf", fs::perms::owner_write, fs::perm_options::remove);
    doc.Paragraphs[0].Runs[0].Text = "neu";
    EXPECT_THROW(SaveCommentFile(dir / "PrjKom.rtf", doc), korvex::platform::PlatformError);
    // The failed save must leave the earlier comment readable, not a truncated or half-written
    // file.
    EXPECT_EQ(LoadCommentFile(dir / "PrjKom.rtf").PlainText(), "Kommentar");
}

// LibreOffice Writer as the other reader and writer of RTF.
class WithLibreOffice : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code ec;
        // A missing installation fails the test instead of skipping it. After a fatal failure in
        // SetUp, GoogleTest does not run the test body.
        if (!fs::exists("/usr/bin/soffice", ec)) FAIL() << "LibreOffice is not installed (scripts/install-deps.sh installs it)";
    }
    // Converts `file` into `format` in the folder; the converted file's path.
    fs::path Convert(const fs::path& file, const std::string& format, const std::string& extension) {
        // A profile inside the test's folder keeps the user's settings out of the conversion and
        // avoids the lock of a LibreOffice already running on the normal profile.
        const std::string profile = "-env:UserInstallation=file://" + (Dir / "profile").string();
        const int32_t rc = korvex::platform::RunProcess(
            "/usr/bin/soffice",
            {profile, "--headless", "--norestore", "--convert-to", format, "--outdir", (Dir / "out").string(),
             file.string()},
            Dir.Path(), std::chrono::seconds(120));
        // A fatal ASSERT cannot be used in a function that returns a value. After a failed
        // conversion the returned path may name no file.
        EXPECT_EQ(rc, 0);
        // Writer names its output after the input's stem, so PrjKom.rtf becomes out/PrjKom.txt;
        // extension has to suit format.
        return Dir / "out" / (file.stem().string() + "." + extension);
    }
    korvex::test::TempFolder Dir;
};

TEST_F(WithLibreOffice, ItReadsTheSameTextFromOurFile) {
    TRtfDocument doc;
    doc.Paragraphs.push_back(Para({{"Erste Zeile mit ", {}}, {"Fett", Fmt(true)}, {" und Grüße €", Fmt(false, true)}}));
    doc.Paragraphs.push_back(Para({{"Zweite {Zeile} \\ Ω", Fmt(false, false, false, "Courier New", 24)}}, TRtfAlign::Center));
    // The empty paragraph stands in the middle on purpose of the comparison: line ends are
    // stripped from the end of the converted text, where its loss would go unnoticed.
    doc.Paragraphs.push_back({});
    doc.Paragraphs.push_back(Para({{"Vierte", Fmt(false, false, true)}}));
    SaveCommentFile(Dir / "PrjKom.rtf", doc);
    // The filter options ask for UTF-8 and LF, the form in which PlainText() gives its text.
    const fs::path txt = Convert(Dir / "PrjKom.rtf", "txt:Text (encoded):UTF8,LF,,,", "txt");
    std::string text = Read(txt);
    // A byte order mark and final line ends belong to the text export, not to the comment, so both
    // are removed before comparing.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    EXPECT_EQ(text, doc.PlainText());
}

TEST_F(WithLibreOffice, ItsRtfReadsWithBoldAndUmlautsKept) {
    // Starts from HTML, so that the RTF to be read is written entirely by Writer.
    Dir.Write("kommentar.html",
              "<html><head><meta charset=\"utf-8\"></head><body>"
              "<p>Vor <b>Fett</b> nach</p><p>Grüße aus Köln: 20 €</p><ul><li>Punkt</li></ul></body></html>");
    const fs::path rtf = Convert(Dir / "kommentar.html", "rtf:Rich Text Format", "rtf");
    const TRtfDocument doc = LoadCommentFile(rtf);
    // All start as false, so a text that is missing fails the test just like one with the wrong
    // format.
    bool boldFett = false, plainVor = false, bullet = false;
    for (const TRtfParagraph& p : doc.Paragraphs) {
        for (const TRtfRun& r : p.Runs) {
            if (r.Text.find("Fett") != std::string::npos) boldFett = r.Format.Bold;
            if (r.Text.find("Vor") != std::string::npos) plainVor = !r.Format.Bold;
        }
        // Searches the paragraph's whole text, as Writer may divide it into runs in its own way.
        if (p.Text().find("Punkt") != std::string::npos) bullet = p.Bullet;
    }
    EXPECT_TRUE(boldFett) << doc.PlainText();
    EXPECT_TRUE(plainVor);
    EXPECT_TRUE(bullet) << "the list item reads as a bullet";
    EXPECT_NE(doc.PlainText().find("Grüße aus Köln: 20 €"), std::string::npos) << doc.PlainText();
    EXPECT_NE(doc.PlainText().find("Vor Fett nach"), std::string::npos) << doc.PlainText();
}

}  // namespace
