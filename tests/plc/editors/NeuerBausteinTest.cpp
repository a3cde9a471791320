/*
 * Checks the choices behind creating a new block: which number is proposed for each kind, which
 * typed numbers count as valid, and which name a new UDT gets. Proposals come from the block files
 * in a folder. UDT names are settled against a symbol table reached through four callbacks, which
 * here work on small maps, so the tests can see what was entered.
 */
#include "plc/editors/NeuerBaustein.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "support/TempFolder.h"

namespace ed = korvex::editors;

namespace {

TEST(NeuerBaustein, ProposesTheFirstFreeNumberPerKind) {
    korvex::test::TempFolder dir;
    // The lower-case ob2.s7 counts too, otherwise OB would get 2 and not 4. FC2 alone leaves 1
    // free, so a gap is used before the end. The three DB kinds share one number range, and UDT
    // gets the 7 passed in.
    for (const char* f : {"OB1.S7", "ob2.s7", "OB3.S7", "DB1.S7", "FC2.S7"}) dir.Write(f, "x");
    const auto p = ed::ProposedNumbers(dir.Path().string(), 7);
    EXPECT_EQ(p[ed::nbOB], 4);
    EXPECT_EQ(p[ed::nbFB], 1);
    EXPECT_EQ(p[ed::nbFC], 1);
    EXPECT_EQ(p[ed::nbDB], 2);
    EXPECT_EQ(p[ed::nbInstanzDB], 2);
    EXPECT_EQ(p[ed::nbDbVonUdt], 2);
    EXPECT_EQ(p[ed::nbUDT], 7);
    EXPECT_EQ(ed::NeuBauPrefix(ed::nbInstanzDB), "DB");
    EXPECT_EQ(ed::NeuBauKind(ed::nbSFB), SFBOpt);
}

TEST(NeuerBaustein, NumbersOutsideTheRangeOrNoNumberAreRefused) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"1", true}, {"65535", true}, {" 12 ", true}, {"0", false}, {"65536", false},
                 {"abc", false}, {"", false}, {"-3", false}, {"99999999999", false}};
    // Valid numbers run from 1 to 65535, with blanks around them ignored. The last text does not
    // fit into 32 bits and must be refused, not cut down to some other number.
    for (const auto& c : cases) EXPECT_EQ(ed::NeuBauNrValid(ed::NeuBauNr(c.text)), c.valid) << c.text;
}

// A symbol table of UDT numbers and other operands.
struct TSymbols {
    std::map<int32_t, std::string> Udts{{7, "Valve"}};
    std::map<std::string, std::string> Operands{{"Valve", "UDT 7"}, {"Start", "E 0.0"}};
    std::vector<std::string> Types{"Pump"};
    // The callbacks capture this, so the table must outlive them. They compare names exactly;
    // "valve" is thus unknown as an operand and can be matched only through the symbol of number
    // 7.
    ed::TNeuUdtSymbols Lookups() {
        return {[this](int32_t nr) -> std::optional<std::string> {
                    auto it = Udts.find(nr);
                    return it == Udts.end() ? std::nullopt : std::optional(it->second);
                },
                [this](const std::string& n) -> std::optional<std::string> {
                    auto it = Operands.find(n);
                    return it == Operands.end() ? std::nullopt : std::optional(it->second);
                },
                [this](const std::string& n, int32_t nr) {
                    Udts[nr] = n;
                    Operands[n] = "UDT " + std::to_string(nr);
                },
                [this](const std::string& n) { return std::find(Types.begin(), Types.end(), n) != Types.end(); }};
    }
};

TEST(NeuerBaustein, UdtNamesFollowTheSymbolTable) {
    const struct {
        int32_t nr;
        const char* typed;
        const char* name;   // accepted name, empty: refused
        const char* error;  // message number when refused
        bool added;         // a symbol entered for nr
        bool overwrite;
    } cases[] = {
        {7, "Motor", "", "#140129_1307", false, false},   // the number is named otherwise
        {7, "valve", "Valve", "", false, false},          // the number's own name, its spelling
        {8, "Motor", "Motor", "", true, false},           // a free number takes the name
        {8, "Start", "", "#140129_1306", false, false},   // the name is another operand's
        {7, "", "Valve", "", false, false},               // no name: the number's symbol
        {9, "  ", "UDT9", "", true, false},               // neither: "UDT" + number, entered
        {10, "Pump", "Pump", "", true, true},             // an existing type asks to overwrite
    };
    for (const auto& c : cases) {
        // A fresh table for each row, since an accepted name is entered and would change the
        // outcome of later rows.
        TSymbols s;
        const auto before = s.Udts.size();
        const auto r = ed::AcceptNeuUdt(c.nr, c.typed, s.Lookups());
        if (*c.error) {
            // Compares just the message number, which is the first 12 characters; the wording
            // after it may change.
            EXPECT_EQ(r.Error.substr(0, 12), c.error) << c.nr << c.typed;
        } else {
            EXPECT_TRUE(r.Error.empty()) << r.Error;
            EXPECT_EQ(r.Name, c.name);
        }
        EXPECT_EQ(s.Udts.size() > before, c.added) << c.nr << c.typed;
        EXPECT_EQ(r.AskOverwrite, c.overwrite) << c.nr << c.typed;
    }
    TSymbols s;
    ed::AcceptNeuUdt(8, "Motor", s.Lookups());
    // The new symbol must be found by its name as well, not only by its number.
    EXPECT_EQ(s.Operands["Motor"], "UDT 8");
}

}  // namespace
