// STL sources into blocks: what the STL export writes imports to blocks that export to the
// same text and run in the emulated CPU as the originals did.

#include <gtest/gtest.h>

#include <set>

#include "FupTestSupport.h"
#include "core/MakroExceptionBase.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/blocks/S7Quelle.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/editors/AwlSourceImport.h"

namespace {

using korvex::editors::ImportAwlSource;

class AwlSourceImport : public cputest::CompileFixture {
protected:
    static TS7Bau& Make(TOpt kind, uint16_t nr, const std::vector<std::tuple<std::string, TDeklaTyp, std::string>>& decls,
                        const std::vector<std::vector<std::string>>& networks) {
        auto* b = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(kind, nr));
        for (const auto& [name, d, type] : decls) b->FDeklaB->AddNewLine(name, d, type);
        b->FDeklaB->UpdateMainDekla();
        b->BauKopf.Titel_o_UdtName = "Titel " + std::to_string(nr);
        b->BauKopf.author = "Korvex";
        for (std::size_t n = 0; n < networks.size(); ++n) {
            TS7Netz& netz = n == 0 ? *b->an(0) : *b->AddNewNetz();
            netz.ClearLines();
            netz.NetzKommentar = {"Netz " + std::to_string(n + 1)};
            for (const auto& t : networks[n]) netz.Add(fuptest::ParseLine(netz, t));
            netz.AddSSS();
        }
        return *b;
    }
    static TS7Bau& Block(TOpt kind, uint16_t nr) {
        return *static_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(kind, nr));
    }
    static std::string Source() { return QuelleText(Block(FC_Opt, 5), false) + QuelleText(Block(OB_Opt, 1), false); }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t nl = text.find("\r\n", from);
            if (nl == std::string::npos) nl = text.size();
            lines.push_back(text.substr(from, nl - from));
            from = nl + 2;
        }
        return lines;
    }
    // A 0 after each of 100 scans over the inputs E 0.0 .. E 0.2.
    std::vector<uint8_t> Run() {
        for (auto [kind, nr] : {std::pair{FC_Opt, 5}, std::pair{OB_Opt, 1}}) {
            int32_t err = -1;
            CompileManager().CompileEinBau(Block(kind, static_cast<uint16_t>(nr)), err);
            EXPECT_EQ(err, 0) << nr;
        }
        std::vector<uint8_t> out;
        *image.A(0) = 0;
        for (int scan = 0; scan < 100; ++scan) {
            *image.E(0) = static_cast<uint8_t>((scan * 5 + scan / 8) & 7);
            EXPECT_TRUE(RunOb1());
            out.push_back(*image.A(0));
        }
        return out;
    }
};

TEST_F(AwlSourceImport, ExportedBlocksImportToTheSameTextAndRunTheSame) {
    Make(FC_Opt, 5, {{"a", FInDekla, "BOOL"}, {"b", FInDekla, "BOOL"}, {"q", FOutDekla, "BOOL"}, {"t", TempDekla, "INT"}},
         {{"U #a", "U #b //beide", "= #q"}});
    Make(OB_Opt, 1, {{"info", TempDekla, "INT"}},
         {{"CALL FC 5", ":= E 0.0", ":= E 0.1", ":= A 0.0"}, {"U E 0.2", "FP M 10.0", "= A 0.1", "UN A 0.1", "= A 0.2"}});
    const std::string before = Source();
    const std::vector<uint8_t> ran = Run();
    ASSERT_GT(std::set<uint8_t>(ran.begin(), ran.end()).size(), 3u) << "the outputs follow the inputs";

    CodeBausteinList().Loesche_Mit_File(FC_Opt, 5);
    CodeBausteinList().Loesche_Mit_File(OB_Opt, 1);
    EXPECT_EQ(ImportAwlSource(Lines(before), "x.awl"), (std::vector<std::string>{"FC 5", "OB 1"}));
    EXPECT_EQ(Source(), before);
    EXPECT_EQ(Run(), ran);
}

TEST_F(AwlSourceImport, DataBlocksOfTheirOwnAndInstancesComeBackWithTheirValues) {
    Make(FB_Opt, 6, {{"s", InDekla, "BOOL"}, {"n", OutDekla, "INT"}}, {{"U #s", "= #s"}});
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(3), nullptr);
    db->BauKopf.Titel_o_UdtName = "Werte";
    db->DekloB()->AddNewLine("x", StatDekla, "INT");
    db->DekloB()->AddNewLine("r", StatDekla, "REAL");
    db->DekloB()->AddNewLine("b", StatDekla, "BOOL");
    int32_t at = 1, err = 0;
    StrToDefault(*db->DekloB()->GetLine(0), "5", at, err);
    DefaultToValue(*db->DekloB());
    at = 1;
    StrToValue(*db->DekloB()->GetLine(0), "7", at);
    at = 1;
    StrToValue(*db->DekloB()->GetLine(1), "1.500000e+000", at);
    db->DekloB()->UpdateMainDekla();
    DbList().SetBlock(std::move(db));
    DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(4), DeklaList().GiveDekla(FB_Opt, 6)));
    const auto text = [] { return DbList().GiveDBlock(3)->QuelleText(false, false) + DbList().GiveDBlock(4)->QuelleText(false, false); };
    const std::string before = text();
    ASSERT_NE(before.find("x := 7"), std::string::npos) << before;

    DbList().Loesche_Mit_File(DB_Opt, 3);
    DbList().Loesche_Mit_File(DB_Opt, 4);
    EXPECT_EQ(ImportAwlSource(Lines(before), "db.awl"), (std::vector<std::string>{"DB 3", "DB 4"}));
    EXPECT_EQ(text(), before);
}

TEST_F(AwlSourceImport, StructsAndArraysOfDataBlocksComeBack) {
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(5), nullptr);
    TS7DL* st = db->DekloB()->AddNewLine("s", StatDekla, "STRUCT");
    st->SetKommentar("Gruppe");
    auto member = std::make_unique<TS7DL>();
    member->FDeklaName = "a";
    member->FDeklaTyp = StatDekla;
    member->FOwnerDeklaB = st->StruDekluB.get();
    member->StrToPara("INT", true);
    TS7DL* a = member.get();
    st->StruDekluB->AddS7DlBeforeEndStruct(std::move(member));
    TS7DL* arr = db->DekloB()->AddNewLine("w", StatDekla, "ARRAY[1..4] OF INT");
    TParaTyp element;
    element.ParaTypI = IntTyp;
    arr->SetArrayPara(element);
    db->DekloB()->AddNewLine("z", StatDekla, "DINT");
    DefaultToValue(*db->DekloB());
    int32_t at = 1;
    StrToValue(*a, "3", at);
    db->DekloB()->UpdateMainDekla();
    DbList().SetBlock(std::move(db));
    const auto text = [] { return DbList().GiveDBlock(5)->QuelleText(false, false); };
    const std::string before = text();
    ASSERT_NE(before.find("s : STRUCT"), std::string::npos) << before;

    DbList().Loesche_Mit_File(DB_Opt, 5);
    ImportAwlSource(Lines(before), "db.awl");
    EXPECT_EQ(text(), before);
}

TEST_F(AwlSourceImport, AFaultyBlockNamesItsLineAndLeavesTheBlocksBefore) {
    const std::vector<std::string> good = {"FUNCTION FC 7 : VOID", "TITLE =", "VAR_INPUT", "  x : INT ;", "END_VAR",
                                           "BEGIN", "NETWORK", "TITLE =", "      L     #x; ", "END_FUNCTION", ""};
    struct Case {
        std::vector<std::string> Bad;
        const char* Where;
    };
    const Case cases[] = {
        {{"FUNCTION FC 8 : VOID", "VAR_INPUT", "  y : NOSUCH ;", "END_VAR", "BEGIN", "END_FUNCTION"}, "x.awl Zeile 14"},
        {{"FUNCTION FC 8 : VOID", "BEGIN", "NETWORK", "      XYZ   E 0.0; ", "END_FUNCTION"}, "x.awl Zeile 15"},
        {{"FUNCTION FC 8 : VOID", "BEGIN", "NETWORK"}, "x.awl Zeile 12: END_FUNCTION fehlt"},
        {{"DATA_BLOCK DB 3"}, "x.awl Zeile 12: END_DATA_BLOCK fehlt"},
        {{"DATA_BLOCK DB 3", "  STRUCT", "    v : INT ;", "  END_STRUCT ;", "BEGIN", "   w := 1; ", "END_DATA_BLOCK"},
         "x.awl Zeile 17: Name w nicht in der Deklaration"},
        // A block head may name its block by a symbol of the symbol table.
        {{"FUNCTION \"Nosuch\" : VOID", "BEGIN", "END_FUNCTION"},
         "x.awl Zeile 12: Symbol Nosuch ist nicht in der Symboltabelle"},
        {{"FUNCTION \"Open : VOID", "BEGIN", "END_FUNCTION"}, "x.awl Zeile 12: Anführungszeichen nicht geschlossen"},
    };
    for (const Case& c : cases) {
        CodeBausteinList().Loesche_Mit_File(FC_Opt, 7);
        std::vector<std::string> lines = good;
        lines.insert(lines.end(), c.Bad.begin(), c.Bad.end());
        try {
            ImportAwlSource(lines, "x.awl");
            ADD_FAILURE() << c.Where;
        } catch (const EMakroException& e) {
            EXPECT_NE(std::string(e.what()).find(c.Where), std::string::npos) << e.what();
        }
        EXPECT_NE(CodeBausteinList().GetCodeBaustein(FC_Opt, 7), nullptr) << "the block before stays";
        EXPECT_EQ(CodeBausteinList().GetCodeBaustein(FC_Opt, 8), nullptr) << "no half block";
        EXPECT_EQ(DbList().GiveDBlock(3), nullptr) << "no half block";
    }
}

}  // namespace

namespace {

// FC 7 is open in editor 2; a close records the block the editor still had.
class OpenEditors : public korvex::blocks::IBlockEditors {
public:
    int32_t IndexOfBau(const std::string&, TOpt kind, uint16_t nr) override { return kind == FC_Opt && nr == 7 ? 2 : -1; }
    int32_t OpenEditor(TOpt, uint16_t, const std::string&, int32_t, int32_t) override { return -1; }
    void ShowEditor(int32_t) override {}
    void CloseItem(int32_t index) override {
        Closed.push_back(index);
        StillThere = CodeBausteinList().GetCodeBaustein(FC_Opt, 7);
    }
    void MarkLocation(int32_t, TLocation&) override {}
    TCustomBaustein* GiveOpenBau(TOpt, uint16_t) override { return nullptr; }
    bool AnyModified() override { return false; }
    void SaveAll() override {}
    void CloseAll() override {}
    std::vector<int32_t> Closed;
    const void* StillThere = nullptr;
};

TEST_F(AwlSourceImport, ABlockOpenInAnEditorIsClosedThereBeforeItIsReplaced) {
    const std::vector<std::string> source = {"FUNCTION FC 7 : VOID", "BEGIN", "NETWORK", "      U     E 0.0; ",
                                             "END_FUNCTION"};
    ImportAwlSource(source, "x.awl");
    const void* old = CodeBausteinList().GetCodeBaustein(FC_Opt, 7);
    ASSERT_NE(old, nullptr);
    OpenEditors editors;
    korvex::blocks::SetBlockEditors(&editors);
    ImportAwlSource(source, "x.awl");
    korvex::blocks::SetBlockEditors(nullptr);
    EXPECT_EQ(editors.Closed, (std::vector<int32_t>{2}));
    EXPECT_EQ(editors.StillThere, old) << "closed while the editor's block still lived";
}

}  // namespace
