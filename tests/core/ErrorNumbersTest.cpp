/*
 * Checks the lookup from error number to German text in three ways: chosen numbers against their
 * exact wording, numbers that must have no text, and the order of the whole catalogue. The lookup
 * writes into a string of the caller, and a number without an entry shows as an empty text.
 */
#include "core/ErrorNumbers.h"

#include <gtest/gtest.h>

namespace {

// Texts are compared byte for byte and unformatted: placeholders such as %s and %d stay in them
// for the caller to fill.
struct QuotedText {
    int32_t Nr;
    const char* Text;
};

// Texts as the compiler, the CPU, the signals and the editors quote them; the blank in
// front of 10205 and the typos ("ausgdruckt", "eingfügt", "Bezeicher") are the real texts.
const QuotedText Quoted[] = {
    {269, "Bit-Adresse zu gross"},
    {10205, " Fehler in Konstante"},
    {10223, "Das Jahr muß bei DATE vierstellig angegeben werden."},
    {30021, "Fehler beim Check des IntfInfos"},
    {331, "DB existiert nicht"},
    {13030, "#141224_1840 Okto unknown opt"},
    {13024, "#141224_1844 Cds Okto unknown opt"},
    {300, "Datei '%s' nicht gefunden"},
    {307, "Element ist fixiert!"},
    {801, "SPS - Zykluszeitüberwachung hat angesprochen. Endlosschleife?"},
    {808, "Fataler Fehler im SPS-Programm aufgetreten"},
    {11027, "Der Element-Baum kann nicht ausgdruckt werden"},
    {267, "DB-Bezeicher erwartet."},
    {613, "Interner Fehler"},
    {923, "Dieser Typ kann hier nicht eingfügt werden"},
    {30027, "Ungültige FUNC Nr: %d\r\n #110603_0845"},
    {11010, "Breakpoints können nicht in leere Zeilen gesetzt werden"},
    {101005, "Kann nicht zeichnen, Programmfehler. Bitte lesen Sie die Hilfe!"},
};

TEST(ErrorNumberText, GivesTheQuotedTexts) {
    for (const auto& q : Quoted) {
        // The old content makes sure that the call replaces the string and does not append to it
        // or leave it alone.
        std::string text = "alt";
        ErrorNumberText(q.Nr, text);
        EXPECT_EQ(text, q.Text) << q.Nr;
    }
}

TEST(ErrorNumberText, NumbersWithoutEntryGiveEmptyText) {
    for (int32_t nr : {0, -1, 1, 294, 344, 403, 464, 640, 669, 673, 676, 680, 915, 932, 10226, 10227, 11012,
                       11054, 11068, 12101, 30023}) {
        std::string text = "alt";
        ErrorNumberText(nr, text);
        EXPECT_EQ(text, "") << nr;
        // An empty text and a missing entry must agree.
        EXPECT_FALSE(korvex::HasErrorNumberText(nr)) << nr;
    }
}

TEST(ErrorNumberText, CatalogueIsSortedWithOneTextPerNumber) {
    auto all = korvex::ErrorCatalogue();
    // An empty catalogue would let both loops pass without checking anything.
    ASSERT_FALSE(all.empty());
    // Strictly less covers both promises, since a number listed twice would give two equal
    // neighbours.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].Nr, all[i].Nr) << all[i].Nr;
    for (const auto& e : all) EXPECT_NE(std::string(e.Text), "") << e.Nr;
}

}  // namespace
