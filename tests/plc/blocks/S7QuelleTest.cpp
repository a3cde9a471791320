// STL source of code blocks: network sections, statements, CALLs and the block frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BlocksTestSupport.h"
#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7Quelle.h"
#include "support/TempFolder.h"

namespace {

// Builds small networks by hand and compares the STL source text made from them. Line fills one
// statement, and Lines runs a whole network through QuellEineAwlZeile and collects the text lines.
// A CALL and the partok lines behind it form one unit, whose parameter names come from the
// declaration of the called block, so that block has to exist before the text is made. The last
// test joins networks, declarations and frame into a full block source and a file.
std::unique_ptr<TS7Line> Line(TCom c, TOpt o, uint16_t by, uint16_t bi = 0, std::string lbl = {}, std::string k = {}) {
    auto l = std::make_unique<TS7Line>();
    l->C = c;
    l->O = o;
    l->SetBy(by);
    l->SetBi(bi);
    l->Lbl = std::move(lbl);
    l->K = std::move(k);
    return l;
}

// QuellEineAwlZeile moves znr on itself, and a CALL takes its parameter lines along. The loop can
// therefore make more calls than there are statements left, and those extra calls must add no
// text.
std::vector<std::string> Lines(const TS7Netz& n, bool micro = false) {
    std::vector<std::string> s;
    int32_t znr = 0;
    for (int32_t i = 0; i < n.Count(); ++i) QuellEineAwlZeile(n, znr, s, micro, adSym);
    return s;
}

class S7Quelle : public ::testing::Test {
protected:
    korvex::test::RecordedBoxes boxes;
};

TEST_F(S7Quelle, CommentForms) {
    struct {
        const char *in, *out;
    } cases[] = {{"  plain ", "//plain"}, {"/one", "//one"}, {"// two", "// two"}, {"", "//"}};
    // Outer blanks are trimmed and a single slash is completed to two, while a text that already
    // starts with // stays unchanged.
    for (const auto& c : cases) EXPECT_EQ(SourceComment(c.in), c.out) << c.in;
}

TEST_F(S7Quelle, NetworkHeadsInBothForms) {
    TS7Netz n(nullptr, nullptr);
    std::string out;
    WriteNetzToQuelle(n, out, adSym, false);
    EXPECT_EQ(out, "NETWORK\r\nTITLE =\r\n\r\n");
    out.clear();
    WriteNetzToQuelle(n, out, adSym, true);
    EXPECT_EQ(out, "NETWORK \r\n");

    // The first comment line becomes the network title and the others follow as // lines. The
    // short form puts the title on the NETWORK line itself.
    n.NetzKommentar = {"Motor", "zweite", "dritte"};
    out.clear();
    WriteNetzToQuelle(n, out, adSym, false);
    EXPECT_EQ(out, "NETWORK\r\nTITLE =Motor\r\n\r\n//zweite\r\n//dritte\r\n");
    out.clear();
    WriteNetzToQuelle(n, out, adSym, true);
    EXPECT_EQ(out, "NETWORK  //Motor\r\n//zweite\r\n//dritte\r\n");
}

TEST_F(S7Quelle, PlainStatements) {
    TS7Netz n(nullptr, nullptr);
    n.Add(Line(u__tok, E__Opt, 0, 0, "M1"));
    n.Add(Line(lertok, O__Opt, 0, 0, {}, "nur Kommentar"));
    n.Add(Line(lertok, O__Opt, 0, 0, {}, "/ein Strich"));
    n.Add(Line(lertok, O__Opt, 0, 0));
    n.Add(Line(gl_tok, A__Opt, 4, 1, {}, "// Ausgang"));
    n.Add(Line(ssstok, O__Opt, 0));
    const auto s = Lines(n);
    // Six statements give five texts, because the block end ssstok writes none. The empty lertok
    // line does count and gives an empty string.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].substr(0, 12), "M1:   " + ComToStr(u__tok).substr(0, 6).append(6 - std::min<std::size_t>(6, ComToStr(u__tok).size()), ' '));
    EXPECT_EQ(s[0].substr(s[0].size() - 2), "; ");
    EXPECT_EQ(s[1], "//nur Kommentar");
    EXPECT_EQ(s[2], "//ein Strich");
    EXPECT_EQ(s[3], "");
    EXPECT_EQ(s[4].substr(0, 6), "      ");
    EXPECT_NE(s[4].find("; // Ausgang"), std::string::npos) << s[4];
}

TEST_F(S7Quelle, MicroStatementsLoseTheirBlanks) {
    TS7Netz n(nullptr, nullptr);
    n.Add(Line(s__tok, M__Opt, 1, 0));
    n.Add(Line(r__tok, M__Opt, 1, 1));
    auto* ton = n.Add(Line(TON_Tok, T__Opt, 3));
    ton->SetP3(250);
    n.Add(Line(ssstok, O__Opt, 0));  // the block end of an FBD network gives no text
    const auto s = Lines(n, true);
    ASSERT_EQ(s.size(), 3u);
    // Label and command fill six columns each, so the operand starts at index 12. Set and reset
    // get ,1 appended.
    EXPECT_EQ(s[0].substr(12), "M1.0,1");
    EXPECT_EQ(s[1].substr(12), "M1.1,1");
    EXPECT_EQ(s[2].substr(s[2].size() - 4), ",250");
    EXPECT_EQ(s[2].find(' ', 12), std::string::npos);
}

TEST_F(S7Quelle, CallsWithTheirParameterLists) {
    TS7Bau fc1(FC_Opt, 1);  // its declaration stands in the declaration list
    fc1.FDeklaB->AddNewLine("start", FInDekla, "BOOL");
    fc1.FDeklaB->AddNewLine("ergebnis", FOutDekla, "INT");
    fc1.FDeklaB->AddNewLine("s", TempDekla, "INT");
    ASSERT_NE(DeklaList().GiveDekla(FC_Opt, 1), nullptr);

    TS7Netz n(nullptr, nullptr);
    n.Add(Line(caltok, FC_Opt, 1, 0, {}, "//Aufruf"));
    n.Add(Line(partok, E__Opt, 0, 3, {}, "//erster"));
    // A partok line with O__Opt is an unassigned parameter and is left out, so the closing bracket
    // moves up to start, the last one written.
    n.Add(Line(partok, O__Opt, 0));
    const auto s = Lines(n);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], "      CALL FC 1 (//Aufruf");
    // 11 blanks, a name column of 25 and the 3 characters of the assignment make 39.
    EXPECT_EQ(s[1].substr(0, 39), std::string(11, ' ') + "start                    := ");
    EXPECT_EQ(s[1].substr(s[1].size() - 10), ");//erster");

    TS7Netz none(nullptr, nullptr);
    none.Add(Line(caltok, FC_Opt, 1, 0, "L1", "x"));
    none.Add(Line(partok, O__Opt, 0));
    none.Add(Line(partok, O__Opt, 0));
    // With no parameter assigned the brackets disappear as well, and the comment x follows the
    // semicolon as it stands.
    EXPECT_EQ(Lines(none), std::vector<std::string>{"L1:   CALL FC 1 ;x"});

    TS7Netz missing(nullptr, nullptr);
    missing.Add(Line(caltok, FB_Opt, 9, 0));
    missing.an(0)->SetP3(12);
    missing.Add(Line(partok, M__Opt, 2, 0));
    std::vector<std::string> s2, warnings;
    int32_t znr = 0;
    // No FB 9 exists, so its parameter names are unknown: the text uses Param and a warning is
    // collected instead of an exception.
    QuellEinFBCall(missing, znr, s2, adSym, &warnings);
    ASSERT_EQ(s2.size(), 2u);
    EXPECT_EQ(s2[0], "      CALL FB 9 , DB 12 (");
    EXPECT_EQ(s2[1].substr(0, 15), "      Param := ");
    EXPECT_EQ(warnings, std::vector<std::string>{"Baustein nicht im Programm"});
    EXPECT_EQ(znr, 2);

    TS7Netz shortNet(nullptr, nullptr);
    shortNet.Add(Line(caltok, FC_Opt, 1, 0));
    shortNet.Add(Line(partok, O__Opt, 0));
    // FC 1 declares two parameters but only one partok line follows the CALL. The TEMP variable s
    // does not count as a parameter.
    EXPECT_THROW(Lines(shortNet), EMakroException);
}

TEST_F(S7Quelle, BlockSourceFrameAndFile) {
    TS7Bau fc(FC_Opt, 7);
    fc.FDeklaB->AddNewLine("x", FInDekla, "INT");
    fc.an(0)->Add(Line(ssstok, O__Opt, 0));
    fc.FDeklaB->FSymbDar = adAbs;
    const std::string text = QuelleText(fc, false);
    EXPECT_EQ(text.rfind("FUNCTION FC 7 : VOID\r\nTITLE =\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("VAR_INPUT\r\n  x : INT ;\t\r\nEND_VAR\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BEGIN\r\nNETWORK\r\nTITLE =\r\n\r\nEND_FUNCTION\r\n\r\n"), std::string::npos) << text;
    // The caller's display setting must survive the export.
    EXPECT_EQ(fc.FDeklaB->FSymbDar, adAbs) << "restored";

    const korvex::test::TempFolder dir("korvex_quelle_");
    const auto file = dir / "all.awl";
    { std::ofstream(file) << "vorher\r\n"; }
    QuelleGenerieren(fc, file.string(), false);
    // Binary mode keeps each \r\n as stored, so the content can be compared exactly.
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "vorher\r\n" + text);
    // The target file has to exist already: the text is appended to it, and a missing file raises
    // an exception.
    EXPECT_THROW(QuelleGenerieren(fc, (dir / "fehlt.awl").string(), false), EMakroException);
}

}  // namespace
