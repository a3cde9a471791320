/*
 * Checks the text rules for symbols and operands: which of symbol and address is shown, when
 * quotes are needed, what a valid name is, and how commas and search hits are located. Positions
 * are 1-based, and 0 means that nothing was found. The lists and the drag object build on the same
 * symbol and address records. Failures show up in different ways: a message argument, an
 * exception, a false result or an empty record.
 */
#include "core/MakroExceptionBase.h"
#include "plc/types/OperandModel.h"
#include "plc/types/SymbolRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolText, WhichTextIsShown) {
    TSyms s;
    SetSyms(s, "Motor", "M 1.0", "");
    s.SymAbs = saAbs;
    EXPECT_EQ(SymsText(s), "M 1.0");
    // caNurSym outranks the saAbs set above, so the symbol is shown although the address was asked
    // for.
    s.FCanAbs = caNurSym;
    EXPECT_EQ(SymsText(s), "Motor");
    TSyms onlyAbs;
    SetSyms(onlyAbs, "", "E 1.0", "");
    EXPECT_EQ(SymsText(onlyAbs), "E 1.0");
    // With no symbol to show, the address text is copied into the symbol field.
    SetSymsCanAbs(onlyAbs, caNurSym);
    EXPECT_EQ(onlyAbs.FSym, "E 1.0");
    // The "#" becomes part of the stored symbol; SymsPlainName takes it off again.
    MarkSymsLocal(s);
    EXPECT_EQ(s.FSym, "#Motor");
    EXPECT_EQ(SymsPlainName(s), "Motor");
}

TEST(SymbolText, QuotingRules) {
    struct Case {
        const char* Sym;
        const char* Quoted;
    };
    // A minus sign needs no quotes, although CheckSymbolName below refuses it in a new name.
    const Case cases[] = {{"a/b", "\"a/b\""}, {"a-b", "a-b"}, {"two words", "\"two words\""},
                          {"f(x)", "\"f(x)\""}, {"", ""}};
    for (const Case& c : cases) {
        TSyms s;
        s.FSym = c.Sym;
        QuoteSymsIfNeeded(s);
        EXPECT_EQ(s.FSym, c.Quoted);
    }
    EXPECT_EQ(UnquotedCopy("\"Motor\".Speed"), "Motor.Speed");
    // A quote without its partner is left as it is.
    EXPECT_EQ(UnquotedCopy("\"open"), "\"open");
}

TEST(SymbolNames, CheckSymbolName) {
    struct Case {
        const char* Name;
        const char* Message;  // "" = valid
    };
    const Case cases[] = {
        {"_a", ""},
        {"Motor_1", ""},
        {"", "Leeres Symbol nicht erlaubt"},
        {"1a", "Symbol muss mit Buchstaben oder \"_\" anfangen"},
        {"a_", "\"_\" als letztes Zeichen nicht erlaubt"},
        {"a__b", "Doppelter \"_\" nicht erlaubt"},
        {"Tür", "Nur Buchstaben, Ziffern und \"_\" erlaubt."},
        {"a-b", "Nur Buchstaben, Ziffern und \"_\" erlaubt."},
    };
    for (const Case& c : cases) {
        // Starts with old text, so a valid name has to clear the message and not merely leave it
        // alone.
        std::string msg = "old";
        EXPECT_EQ(CheckSymbolName(c.Name, msg), *c.Message == 0) << c.Name;
        EXPECT_EQ(msg, c.Message) << c.Name;
    }
}

TEST(CommaSplit, CommasInsideQuotesDoNotCount) {
    EXPECT_EQ(CommaPosOutsideQuotes("a,b"), 2);
    EXPECT_EQ(CommaPosOutsideQuotes("ab"), 0);
    // The comma at 3 is inside the quotes, so the one at 6 counts.
    EXPECT_EQ(CommaPosOutsideQuotes("\"x,y\",z"), 6);
    EXPECT_EQ(CommaPosOutsideQuotes("\"x,y\"z"), 0);
    EXPECT_EQ(CommaPosOutsideQuotes("\"a\",b"), 4);
    EXPECT_EQ(SplitBeforeComma("\"x,y\",z"), "\"x,y\"");
    EXPECT_EQ(SplitAfterComma("\"x,y\",z"), "z");
    EXPECT_EQ(SplitAfterComma("xy"), "");
    try {
        CommaPosOutsideQuotes("\"x,y");
        // Reached when no exception was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE();
    } catch (const EMakroException& e) {
        EXPECT_EQ(e.Message(), "Doppelte Anführungsstriche (\") fehlen");
    }
}

TEST(SearchMatch, CaseAndWholeWord) {
    int32_t pos = 0;
    EXPECT_TRUE(SearchMatch("MOT", "a motor", 0, pos));
    EXPECT_EQ(pos, 3);
    EXPECT_FALSE(SearchMatch("MOT", "a motor", FindOpt(foMatchCase), pos));
    // A word inside a longer text is not enough for foWholeWord; "motor" on its own matches.
    EXPECT_FALSE(SearchMatch("MOTOR", "a motor", FindOpt(foWholeWord), pos));
    EXPECT_TRUE(SearchMatch("MOTOR", "motor", FindOpt(foWholeWord), pos));
    EXPECT_EQ(pos, 1);
    // The hit is the b inside the quotes, at 5, ahead of the free one at 8.
    EXPECT_TRUE(SearchMatchQuoted("B", "x \"ab\" b", 0, pos));
    EXPECT_EQ(pos, 5);
}

TEST(OperandLists, NoDuplicatesAndEmptyBeyondTheEnd) {
    TAdrsList l;
    // Field order is bit, byte, DB number, kind, Params, so this is M 2.1.
    TAdrs a{1, 2, 0, M__Opt, 0};
    EXPECT_TRUE(l.AddAdrs(a));
    TAdrs b = a;
    // Params do not make an address new to the list, so b is refused as a duplicate of a.
    b.Params = 3;
    EXPECT_FALSE(l.AddAdrs(b));
    EXPECT_EQ(l.Count(), 1u);
    EXPECT_TRUE(AdrsIsEmpty(l.GetAdres(1)));
    l.SetAdres(5, a);  // ignored
    EXPECT_EQ(l.Count(), 1u);
    TSymsList s;
    s.AddSyms("A", "E 1.0", "k");
    // An entry added through AddSyms is set to show its symbol.
    EXPECT_EQ(s.GetSyms(0).FCanAbs, caNurSym);
    EXPECT_TRUE(SymsIsEmpty(s.GetSyms(1)));
    TOper o1, o2;
    o2.A = b;
    o1.A = a;
    EXPECT_TRUE(OperDiffers(o1, o2));  // Params count here
}

TEST(DragObjects, SymbolTableSymbolsAreQuoted) {
    TDragObjectDL d;
    d.FVollQualSym = "Motor";
    EXPECT_EQ(d.Symbol_ggf_mit_Quote(), "Motor");
    d.FDragQuelleTyp = dqSymTable;
    EXPECT_EQ(d.Symbol_ggf_mit_Quote(), "\"Motor\"");
}

}  // namespace
