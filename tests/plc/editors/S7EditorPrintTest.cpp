// Printing a code block: the declaration table's fixed columns with their second rows, the
// networks with their headers, and the symbols each network uses.

#include <gtest/gtest.h>

#include "SymbolStub.h"

#include <algorithm>

#include "EditorTestSupport.h"
#include "core/PlainPrint.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DL.h"
#include "plc/editors/S7EditorPrint.h"
#include "support/RecordingPrinter.h"

namespace {

using namespace editortest;

using RecordingPrinter = korvex::test::RecordingPrinter;

// A symbol table that knows "Start" = E 0.0 with a comment and "Motor" = A 0.0 without one.
class TwoSymbols : public editortest::SymbolTableStub {
public:
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty*) override {
        if (adr.ByteNr != 0 || adr.BitNr != 0) return false;
        if (adr.Opt == E__Opt) {
            syms.FSym = "\"Start\"";
            syms.FKom = "Taster vorn";
        } else if (adr.Opt == A__Opt) {
            syms.FSym = "\"Motor\"";
        } else {
            return false;
        }
        return true;
    }
    bool GiveAdr(std::string_view symbol, TNotifyTreaty*, TAdrs& adr, TParaTyp&) override {
        if (symbol != "Start" && symbol != "Motor") return false;
        adr = TAdrs{};
        adr.Opt = symbol == "Start" ? E__Opt : A__Opt;
        return true;
    }
};

class PrintTest : public EditorTest {
protected:
    void TearDown() override {
        korvex::SetSymbolLookup(FLookupBefore);
        EditorTest::TearDown();
    }
    void UseSymbols() {
        FLookupBefore = korvex::SymbolLookup();
        korvex::SetSymbolLookup(&FTable);
    }
    TwoSymbols FTable;
    korvex::ISymbolLookup* FLookupBefore = korvex::SymbolLookup();
};

TEST_F(PrintTest, LongDeclarationTextsContinueInASecondRowUnderTheirColumn) {
    const std::string comment(79, 'k');
    const std::string rest(21, 'r');
    const std::string name = "EinSehrLangerParameterName";  // 26 characters in a column of 24
    TS7Bau* fb = Block(FB_Opt, 4, {{"Wert", InDekla, "INT"}, {name, InDekla, "BOOL"}, {"Kurz", OutDekla, "BOOL"}});
    TS7List& dekla = *fb->FDeklaB;
    dekla.AlleExpandieren();
    TS7DL* wert = nullptr;
    for (int32_t i = 0; i < dekla.ShowCount(); ++i)
        if (dekla.GetShowItems(i) && dekla.GetShowItems(i)->FDeklaName == "Wert") wert = dekla.GetShowItems(i);
    ASSERT_NE(wert, nullptr);
    wert->SetKommentar(comment + rest);

    const std::vector<std::string> rows = DeclarationRows(dekla);
    auto rowOf = [&rows](const std::string& part) {
        return std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(part) != std::string::npos; });
    };
    const auto first = rowOf("|Wert ");
    ASSERT_NE(first, rows.end());
    ASSERT_NE(first + 1, rows.end());
    // "%*s|%-*s|..." with the widths 7, 6, 24, 14, 17 and 79.
    EXPECT_EQ(first->substr(first->size() - 80), "|" + comment);
    const std::string second = *(first + 1);
    EXPECT_EQ(second, std::string(7, ' ') + "|" + std::string(6, ' ') + "|" + std::string(24, ' ') + "|" +
                          std::string(14, ' ') + "|" + std::string(17, ' ') + "|" + rest + std::string(58, ' '));
    // A name longer than its column goes on the same way; the type stays in the first row.
    const auto named = rowOf("|" + name.substr(0, 24) + "|");
    ASSERT_NE(named, rows.end());
    EXPECT_NE(named->find("|BOOL"), std::string::npos);
    ASSERT_NE(named + 1, rows.end());
    EXPECT_EQ((named + 1)->substr(0, 15 + 24), std::string(7, ' ') + "|" + std::string(6, ' ') + "|" + "me" + std::string(22, ' '));
    // A line that fits has one row.
    const auto kurz = rowOf("|Kurz ");
    ASSERT_NE(kurz, rows.end());
    EXPECT_EQ(kurz + 1, rows.end());
    EXPECT_EQ(rows.size(), 5u);
}

TEST_F(PrintTest, BlockPrintsItsTableAndEveryNetworkWithTheSymbolsItUses) {
    UseSymbols();
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"U E 0.0", "= A 0.0"});
    e.Core.Bau()->an(0)->NetzKommentar = {"Band", "laeuft vorwaerts"};
    Key(e, TMemoKey::PageDown);
    TypeLines(e, {"U E 1.1", "= M 3.0"});
    // An empty network in between does not print.
    e.Core.MINWNeuClick();
    ASSERT_EQ(e.Core.Bau()->Count(), 3);
    ASSERT_TRUE(e.Core.Bau()->an(1)->IsGanzLeer());
    e.Core.SetNetzNr_0(2);
    RecordingPrinter p;
    e.Core.PrintDocSilent(p, pdStored, psStored, "/home/user/Projekte/Presse");

    EXPECT_EQ(p.Title, "Korvex - \"OB1\"");
    EXPECT_EQ(p.Header, "OB1     Presse\\OB1.S7");
    EXPECT_TRUE(p.Begun);
    EXPECT_EQ(p.Jobs, 0) << "the job ended";
    ASSERT_FALSE(p.Lines.empty());
    EXPECT_TRUE(p.Lines[0].Bold);
    EXPECT_EQ(p.Lines[0].Size, 6);
    EXPECT_EQ(p.Lines[0].Text.substr(0, 15), "Adresse|Dekla.|");

    const int32_t nw1 = p.Find("Netzwerk: 1   Band");
    ASSERT_GE(nw1, 0);
    EXPECT_TRUE(p.Lines[static_cast<std::size_t>(nw1)].Bold);
    EXPECT_EQ(p.Lines[static_cast<std::size_t>(nw1) - 1].Text, std::string(60, '-'));
    EXPECT_EQ(p.Lines[static_cast<std::size_t>(nw1) + 1].Text, "laeuft vorwaerts");
    EXPECT_GE(p.Find("      U  \"Start\"", static_cast<std::size_t>(nw1)), 0);
    const int32_t sym1 = p.Find("Symbole:", static_cast<std::size_t>(nw1));
    ASSERT_GE(sym1, 0);
    const auto& start = p.Lines[static_cast<std::size_t>(sym1) + 1];
    EXPECT_EQ(start.Text, awltest::Pad("\"Start\"", 25) + " = " + awltest::Pad("E 0.0// Taster vorn", 20));
    EXPECT_EQ(start.Size, 6);
    EXPECT_EQ(p.Lines[static_cast<std::size_t>(sym1) + 2].Text, awltest::Pad("\"Motor\"", 25) + " = " + awltest::Pad("A 0.0", 20));

    // The next network with statements uses no operand with a symbol or a comment; the empty
    // one before it is left out.
    EXPECT_EQ(p.Find("Netzwerk: 2"), -1);
    const int32_t nw2 = p.Find("Netzwerk: 3");
    ASSERT_GT(nw2, sym1);
    const int32_t sym2 = p.Find("Symbole:", static_cast<std::size_t>(nw2));
    ASSERT_GE(sym2, 0);
    EXPECT_EQ(p.Lines[static_cast<std::size_t>(sym2) + 1].Text, "keine");
    EXPECT_EQ(p.Size, 10) << "the font size is restored";
    // The shown network is the one shown before.
    EXPECT_EQ(e.Core.NetzNr_0(), 2);
}

TEST_F(PrintTest, DiagramNetworksPrintAsCharactersAndStlWhereTheyCannot) {
    OpenEditor& e = Open(OB_Opt, 1);
    TypeLines(e, {"UN E 0.0", "= A 0.0"});
    e.Core.MIKopClick();
    ASSERT_TRUE(e.Core.DiagramShown());
    RecordingPrinter stored;
    e.Core.PrintDocSilent(stored, pdStored, psAbs, "/p/Presse");
    // The stored LAD: a closed contact prints as "]/[", and no STL line of it.
    bool contact = false;
    for (const auto& l : stored.Lines) contact |= l.Text.find("]/[") != std::string::npos;
    EXPECT_TRUE(contact);
    EXPECT_EQ(stored.Find("      UN E 0.0"), -1);
    // Asked for STL it prints the lines; the diagram is still shown afterwards.
    RecordingPrinter stl;
    e.Core.PrintDocSilent(stl, pdAWL, psAbs, "/p/Presse");
    bool line = false;
    for (const auto& l : stl.Lines) line |= l.Text.find("UN") != std::string::npos;
    EXPECT_TRUE(line);
    EXPECT_TRUE(e.Core.DiagramShown());
    EXPECT_EQ(e.Core.Dar(), ndKOP);
}

}  // namespace
