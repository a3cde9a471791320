#include "core/Meldungen.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/platform/MainFormMessages.h"
#include "core/ErrList.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "core/Projekt.h"

using korvex::MeldungenSnapshot;

namespace {

class Meldungen : public korvex::test::CoreFixture {};

TEST_F(Meldungen, EqualTextsAreListedOnce) {
    auto loc = std::make_shared<TLocationBau>(TBauLocInfo{"OB1", 0, 1, ""});
    AddMeldung("Baustein fehlt", loc);
    AddMeldung("Baustein fehlt");
    AddMeldung("Anderer Text");
    auto all = MeldungenSnapshot();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Location, loc);
    AddMeldungList("Liste", {{"Baustein fehlt", nullptr}});  // lists do not check
    EXPECT_EQ(MeldungenSnapshot().size(), 4u);
}

// A source that reports without end fills the list only up to its bound: the oldest entries
// go, a first line counts them, and a window following the serials sees what changed.
TEST_F(Meldungen, TheListKeepsTheNewestAndCountsTheDropped) {
    using korvex::MaxMeldungen;
    const uint64_t before = korvex::MeldungenGeneration();
    for (size_t i = 0; i < MaxMeldungen; ++i) AddMeldung("m" + std::to_string(i));
    EXPECT_EQ(MeldungenSnapshot().size(), MaxMeldungen);
    EXPECT_EQ(MeldungenSnapshot().front().Text, "m0");
    const uint64_t full = korvex::MeldungenAfter(0).Entries.back().Serial;
    AddMeldungList("Liste", {{"a", nullptr}, {"b", nullptr}});
    AddMeldung("m1");  // dropped meanwhile: listed again
    auto all = MeldungenSnapshot();
    ASSERT_EQ(all.size(), MaxMeldungen + 1);
    EXPECT_EQ(all[0].Text, korvex::DroppedMeldungenText(4));
    EXPECT_NE(all[0].Text.find("4 ältere Meldungen verworfen"), std::string::npos) << all[0].Text;
    EXPECT_EQ(all[1].Text, "m4");
    EXPECT_EQ(all.back().Text, "m1");
    const auto tail = korvex::MeldungenAfter(full);
    EXPECT_EQ(tail.Dropped, 4u);
    ASSERT_EQ(tail.Entries.size(), 4u);
    EXPECT_EQ(tail.Entries[0].Text, "Liste");
    EXPECT_GT(korvex::MeldungenGeneration(), before);
    korvex::ClearAndCloseMeldungen();
    EXPECT_TRUE(MeldungenSnapshot().empty());
    EXPECT_EQ(korvex::MeldungenAfter(full).Dropped, 0u);
}

TEST_F(Meldungen, LocationErrorsArePrefixedByTheirPlace) {
    auto loc = std::make_shared<TLocationS7Editor>("L MW 10", 3, 1, TBauLocInfo{"FC 5", 0, 5, ""});
    AddLocationError(ELocationError::CreateLocation("Typkonflikt", loc));
    AddLocationError(ELocationError("Ohne Ort"));
    auto all = MeldungenSnapshot();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Text, "FC 5 NW 2 Zeile 4: Typkonflikt");
    EXPECT_EQ(all[0].Location, loc);
    EXPECT_EQ(all[1].Text, "Ohne Ort");
}

TEST_F(Meldungen, NothingWhileSuppressedOrClosing) {
    {
        korvex::TMessageSuppressScope suppress;
        AddMeldung("beim Einfügen");
    }
    {
        korvex::ProjektStateScope closing(korvex::ProjektStateScope::Closing);
        AddMeldung("beim Schließen");
    }
    EXPECT_TRUE(MeldungenSnapshot().empty());
}

TEST(ErrList, KeepsTextHelpAndPosition) {
    TErrList list;
    list.AddErr("Typkonflikt", 281, 17);
    list.AddMeldOhneLine("3 Bausteine übersetzt");
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list[0].FHelpContext, 281);
    EXPECT_EQ(list[0].FCharPos, 17);
    EXPECT_EQ(list[1].FCharPos, -1);
}

TEST(Location, UnattendedDialogResultAndOptionsPage) {
    const korvex::test::CoreReset reset;
    korvex::test::RecordingMainForm mainForm;
    TestMode = true;
    TLocationSymList row(1, 7);
    EXPECT_EQ(row.DialogResult("Hier ersetzen?", korvex::mrAll), korvex::mrAll);
    TLocationOptions options(korvex::msg::CmHptOptions, "Extras|Options|Edit PLC", 5, 3169);
    options.ShowLocation();
    auto posted = mainForm.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Msg, korvex::msg::CmHptOptions);
    EXPECT_EQ(posted[0].WParam, 3169);
}

}  // namespace
