/*
 * Runs the search over a small list of signals and checks the places found, the operands after
 * replacing and the messages for refused ones. Found wraps each run: it hands SearchReplace a
 * fresh place list and returns its size, which when replacing counts only the replacements that
 * were made. The answers to questions come from the recording messages.
 */
#include "signals/IntfSearch.h"

#include "core/MakroException.h"
#include "signals/BitList.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"

#include "plant/Modul.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace {

// Supplies the element name that the refusal message quotes.
class TTestModul : public TModul {
public:
    std::string EdiElemName() const override { return "Testelement"; }
};

class IntfSearch : public ::testing::Test {
protected:
    void SetUp() override { korvex::test::SignalReset::Reset(); }
    void TearDown() override {
        korvex::SetValidOprCheck({});
        korvex::test::SignalReset::Reset();
    }
    TIntfInfo* Add(TAmorphType type, const std::string& operand) {
        return static_cast<TIntfInfo*>(List.Add(korvex::test::BoundSignal(Owner, type, operand)));
    }
    int Found(TIntfSearchRequest& r) {
        korvex::TLocationList places;
        r.LocationList = &places;
        SearchReplace(List, r);
        return static_cast<int>(places.size());
    }
    // Declared before List, so the signals in the list go before the module they are bound to.
    TTestModul Owner;
    TIntfInfoList List;
    korvex::test::RecordingMessages Messages;
};

TEST_F(IntfSearch, FindFiltersByAreaAndMatchesAddresses) {
    Add(atUByte, "EB 4");
    Add(atOkto, "EO 8");
    Add(atUWord, "MW 10");
    struct Case {
        const char* what;
        std::string text;
        bool inputsOnly, nurSymbole;
        TAdrs adr;
        int found;
    } cases[] = {
        {"text in every signal", "B", false, false, {}, 1},
        {"inputs only: no 64-bit inputs", "E", true, false, {}, 1},
        {"address match despite symbols only", "XYZ", false, true, {0, 10, 0, MW_Opt, 0}, 1},
        {"nothing", "Q", false, false, {}, 0},
    };
    // "B" occurs only in "EB 4". "E" occurs in two operands, but the 64-bit "EO 8" does not count
    // among the inputs. "XYZ" matches no text, so the one hit there comes from the address of "MW
    // 10".
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIntfSearchRequest r;
        r.Text = c.text;
        r.InputsOnly = c.inputsOnly;
        r.NurSymbole = c.nurSymbole;
        r.Adrs = c.adr;
        EXPECT_EQ(Found(r), c.found);
    }
}

TEST_F(IntfSearch, ReplaceSetsValidTextsAndKeepsRejectedOnes) {
    TIntfInfo* s = Add(atUWord, "MW 10");
    TIntfSearchRequest r;
    r.Text = "10";
    r.Replace = "12";
    r.Replacing = true;
    r.ReplaceAll = true;
    EXPECT_EQ(Found(r), 1);
    EXPECT_EQ(s->Adrs().ByteNr, 12);
    // The element refuses the operand: the old one stays.
    korvex::SetValidOprCheck([](TModul&, const TOper&) { return false; });
    // The search text follows the operand as it now stands, MW 12.
    r.Text = "12";
    r.Replace = "14";
    EXPECT_EQ(Found(r), 0);
    EXPECT_EQ(s->Adrs().ByteNr, 12);
    EXPECT_EQ(Messages.CountStarting("Symbol: MW  14 (MW  14 )hier nicht gültig"), 1) << ::testing::PrintToString(Messages.Texts);
    EXPECT_NE(Messages.Texts.back().find("\r\nElement: Testelement : "), std::string::npos);
    // No operand: the old one stays, unless replacing on errors.
    korvex::SetValidOprCheck({});
    r.Replace = "XX";
    EXPECT_EQ(Found(r), 0);
    EXPECT_EQ(Messages.CountStarting("Symbol: MW  XX (former MW  12) not found."), 1) << ::testing::PrintToString(Messages.Texts);
    // The same replacement now counts as done, although it leaves the signal in the error state.
    r.ReplaceOnErr = true;
    EXPECT_EQ(Found(r), 1);
    EXPECT_EQ(s->ArguState(), asErr);
}

TEST_F(IntfSearch, CancelEndsTheRun) {
    Add(atUWord, "MW 10");
    // ReplaceAll is not set here, so the run asks before replacing, and Cancel leaves it by
    // exception.
    Messages.Answer = korvex::mrCancel;
    TIntfSearchRequest r;
    r.Text = "MW";
    r.Replace = "MD";
    r.Replacing = true;
    EXPECT_THROW(Found(r), EAbbruchDurchBenutzer);
}

}  // namespace
