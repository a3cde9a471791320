/*
 * Checks that FormatText fills Delphi-like format strings and throws when format and arguments do
 * not match.
 */
#include "core/FormatText.h"

#include <gtest/gtest.h>

#include "core/MakroExceptionBase.h"

namespace {

TEST(FormatText, FormatsTheProgramsFormats) {
    using korvex::FormatText;
    EXPECT_EQ(FormatText("Projekt '%s' kann nicht erzeugt werden", {"P1"}), "Projekt 'P1' kann nicht erzeugt werden");
    EXPECT_EQ(FormatText("Netzwerk %d, Zeile %d: %s", {2, 14, "x"}), "Netzwerk 2, Zeile 14: x");
    EXPECT_EQ(FormatText("%.2f s", {1.5}), "1.50 s");
    // The small x still gives capital digits.
    EXPECT_EQ(FormatText("$%x", {255}), "$FF");
    EXPECT_EQ(FormatText("[%5d|%-4s]", {42, "ab"}), "[   42|ab  ]");
    EXPECT_EQ(FormatText("100%%", {}), "100%");
}

TEST(FormatText, RefusesMismatchedArguments) {
    using korvex::FormatText;
    // A wrong type, a missing argument, an unknown letter and a lone % at the end all throw; even
    // the integer 3 is not converted for %f.
    EXPECT_THROW(FormatText("%d", {"Text"}), EMakroException);
    EXPECT_THROW(FormatText("%s und %s", {"eins"}), EMakroException);
    EXPECT_THROW(FormatText("%f", {3}), EMakroException);
    EXPECT_THROW(FormatText("%q", {3}), EMakroException);
    EXPECT_THROW(FormatText("ende %", {3}), EMakroException);
}

}  // namespace
