/*
 * Checks the two steps behind saving as a UDT: proposing a free number through a caller's
 * predicate that says which are taken, and checking the typed name and number, where an empty
 * result means accepted.
 */
#include "plc/editors/SaveAsUdt.h"

#include <gtest/gtest.h>

namespace ed = korvex::editors;

namespace {

TEST(SaveAsUdt, ProposesTheFirstNumberNeitherATypeNorASymbolHas) {
    // Types 1 to 3 exist, the symbol table holds UDT 4.
    EXPECT_EQ(ed::ProposeUdtNumber([](int32_t n) { return n <= 4; }), 5);
    // With every number taken the search must end, and -1 says so.
    EXPECT_EQ(ed::ProposeUdtNumber([](int32_t) { return true; }), -1);
}

TEST(SaveAsUdt, RefusesBadNamesAndNumbers) {
    const struct {
        const char* name;
        const char* nr;
        const char* error;  // the message number, empty: accepted
    } cases[] = {
        {"Motor", "5", ""},         {" Motor ", "65535", ""},       {"1Motor", "5", "#110718_0833"},
        {"Motor", "70000", "#110713_0840"}, {"Motor", "0", "#110713_0840"}, {"Motor", "fünf", "#110713_0840"},
        {"Motor", "", "#110713_0840"},
    };
    for (const auto& c : cases) {
        int32_t nr = -1;
        const std::string e = ed::CheckSaveAsUdt(c.name, c.nr, nr);
        // The message number fills twelve characters; an accepted case returns an empty text,
        // whose substr is empty too.
        EXPECT_EQ(e.substr(0, 12), c.error) << c.name << " " << c.nr << ": " << e;
        if (!*c.error) {
            EXPECT_EQ(nr, std::stoi(c.nr));
        }
    }
}

}  // namespace
