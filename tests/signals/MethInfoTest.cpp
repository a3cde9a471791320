// Descriptions of element methods: the help line and the STL line that the script window
// writes from them, and the keyword forms of the languages.

#include "core/Units.h"
#include "signals/MethInfo.h"

#include <gtest/gtest.h>

#include "core/MakroExceptionBase.h"
#include "core/RunModes.h"
#include "signals/MethKeywords.h"

namespace {

// The help line has fixed columns: the keyword is padded with blanks to 21 characters, then the
// access takes three. ERASE_DYNS has 10 characters, so 11 blanks follow and the access starts at
// offset 21.
TEST(MethInfo, HelpLineShowsAccessUnitFormatAndSource) {
    const TMethInfo eraser("ERASE_DYNS", 31114, rwW, u_bool, atBit, msElement);
    const std::string line = eraser.InfoString();
    EXPECT_EQ(line.substr(0, 21), "ERASE_DYNS           ");
    EXPECT_EQ(line.substr(21, 3), "w  ") << line;
    EXPECT_NE(line.find("Element"), std::string::npos) << line;
    const TMethInfo odd("X", 0, static_cast<TReadWrite>(7), u_None, atBit, msAntrIntf);
    EXPECT_EQ(odd.InfoString().substr(21, 3), "???");
    EXPECT_NE(odd.InfoString().find("DriveIntf"), std::string::npos);
}

struct AwlCase {
    TAmorphType Format;
    TMethSource Source;
    TReadWrite Access;
    const char* Starts;
};

TEST(MethInfo, StlLineReadsOrWritesTheMethodUnderItsPrefix) {
    // Format and access together choose the STL operation: a bit is read with LD and written with
    // =, a word or real is read with L and written with T. The source chooses the prefix: element
    // and drive share #Element., their two interface sources share #IntfPanel.
    const AwlCase cases[] = {
        {atUWord, msElement, rwR, "      L   #Element.K   // ["},
        {atBit, msAntrieb, rwW, "      =  #Element.K  "},
        {atBit, msElemIntf, rwR, "      LD  #IntfPanel.K  "},
        {atSingle, msAntrIntf, rwW, "      T   #IntfPanel.K   // ["},
    };
    for (const AwlCase& c : cases) {
        const TMethInfo m("K", 0, c.Access, u_mm, c.Format, c.Source);
        // rfind with position 0 can match nowhere but at the start, so this is a starts-with test
        // and the rest of the line stays free.
        EXPECT_EQ(m.AwlString(c.Access).rfind(c.Starts, 0), 0u) << m.AwlString(c.Access);
    }
    const TMethInfo m("K", 0, rwRW, u_mm, atBit, msElement);
    EXPECT_EQ(m.AwlString(rwRW), "") << "read-and-write gives no line";
    const TMethInfo unknown("K", 0, rwR, u_mm, atBit, msUnKnown);
    try {
        (void)unknown.AwlString(rwR);
        ADD_FAILURE() << "no prefix for an unknown source";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "#110119_1038\r\nInternal Error: undefined MethSource");
    }
}

TEST(MethInfo, KeywordsAreKeptWithoutUmlauts) {
    const TMethInfo m("Füllstand groß", 0, rwR, u_m3, atSingle, msElemIntf);
    // ß turns into small ss while ü turns into UE, so the conversion does not capitalise the whole
    // word.
    EXPECT_EQ(m.FMethKeyWord, "FUellstand gross") << "both cases of an umlaut become the capital pair";
}

TEST(MethKeywords, EachLanguageHasItsForm) {
    struct Case {
        std::string (*Fn)();
        const char* Forms[4];  // German, English, French, Spanish
    } cases[] = {
        {korvex::kw::Covered, {"BEDECKT", "COVERED", "COUVERT", "CUBIERTO"}},
        {korvex::kw::Ramp, {"RAMPE", "RAMP", "RAMP", "RAMPA"}},
        {korvex::kw::EraseDyns, {"LOESCHE_DYNS", "ERASE_DYNS", "ERASE_DYNS", "ERASE_DYNS"}},
        {korvex::kw::DynColorW, {"DYN_COLOR_W", "DYN_COLOR_W", "DYN_COLOR_W", "DYN_COLOR_W"}},
    };
    // UiLanguage is global. It is put back after the loop, because tests that run later in the
    // same process would otherwise see language 4.
    const uint8_t saved = UiLanguage;
    for (const Case& c : cases)
        for (uint8_t lang = 1; lang <= 4; ++lang) {
            UiLanguage = lang;
            // Languages count from 1 and the forms from 0, hence lang - 1.
            EXPECT_EQ(c.Fn(), c.Forms[lang - 1]) << "language " << int(lang);
            EXPECT_TRUE(korvex::kw::AnyForm(c.Fn, c.Forms[lang - 1]));
        }
    UiLanguage = saved;
    // A keyword has to match as a whole: RAMPEN begins with the German form RAMPE and is still
    // rejected.
    EXPECT_FALSE(korvex::kw::AnyForm(korvex::kw::Ramp, "RAMPEN"));
}

}  // namespace
