/*
 * Tests the message list that the whole program shares, along with the error list and the
 * locations attached to messages. AddMeldung and its relatives append entries, each with a rising
 * serial; beyond MaxMeldungen the oldest are dropped and counted. MeldungenSnapshot gives the list
 * as shown, with the line about dropped entries in front, while MeldungenAfter gives only entries
 * newer than a serial, plus the counts a window needs to follow. Since the list outlives a single
 * test, those that use it run on the resetting fixture.
 */
#include "core/Meldungen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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
    // The second report had no location; the first entry stays as it was and keeps its own.
    EXPECT_EQ(all[0].Location, loc);
    // A list adds its title as an entry too: 2 + 1 + 1 = 4, although "Baustein fehlt" is already
    // there.
    AddMeldungList("Liste", {{"Baustein fehlt", nullptr}});  // lists do not check
    EXPECT_EQ(MeldungenSnapshot().size(), 4u);
}

// A source that reports without end fills the list only up to its bound: the oldest entries
// go, a first line counts them, and a window following the serials sees what changed.
TEST_F(Meldungen, TheListKeepsTheNewestAndCountsTheDropped) {
    using korvex::MaxMeldungen;
    const uint64_t before = korvex::MeldungenGeneration();
    for (size_t i = 0; i < MaxMeldungen; ++i) AddMeldung("m" + std::to_string(i));
    // Exactly full is not yet over the bound: nothing is dropped and no counting line stands in
    // front.
    EXPECT_EQ(MeldungenSnapshot().size(), MaxMeldungen);
    EXPECT_EQ(MeldungenSnapshot().front().Text, "m0");
    const uint64_t full = korvex::MeldungenAfter(0).Entries.back().Serial;
    // Title, "a" and "b" push out m0, m1 and m2. The next call finds no m1 any more, so it is
    // listed as new and pushes out m3: four dropped in all, and m4 is now the oldest.
    AddMeldungList("Liste", {{"a", nullptr}, {"b", nullptr}});
    AddMeldung("m1");  // dropped meanwhile: listed again
    auto all = MeldungenSnapshot();
    // The counting line is added to the snapshot on top of the full list, hence one more than the
    // bound.
    ASSERT_EQ(all.size(), MaxMeldungen + 1);
    EXPECT_EQ(all[0].Text, korvex::DroppedMeldungenText(4));
    EXPECT_NE(all[0].Text.find("4 ältere Meldungen verworfen"), std::string::npos) << all[0].Text;
    EXPECT_EQ(all[1].Text, "m4");
    EXPECT_EQ(all.back().Text, "m1");
    // Asked from the last serial of the full list, the tail holds just the four entries added
    // since.
    const auto tail = korvex::MeldungenAfter(full);
    EXPECT_EQ(tail.Dropped, 4u);
    ASSERT_EQ(tail.Entries.size(), 4u);
    EXPECT_EQ(tail.Entries[0].Text, "Liste");
    EXPECT_GT(korvex::MeldungenGeneration(), before);
    korvex::ClearAndCloseMeldungen();
    EXPECT_TRUE(MeldungenSnapshot().empty());
    // Clearing also sets the count of dropped entries back, even for a caller that still asks with
    // an old serial.
    EXPECT_EQ(korvex::MeldungenAfter(full).Dropped, 0u);
}

// Entries taken from within the list (a block's messages when it compiles again) change the
// list's generation and its count of removals, so that a window following the serials reads
// the list anew instead of keeping their rows.
TEST_F(Meldungen, EntriesTakenFromWithinTheListAreToldToTheWindow) {
    AddMeldung("OB1: Zeile 2");
    AddMeldung("FC3: Zeile 1");
    AddMeldung("OB1: Zeile 5");
    // Taken before the removal. An entry missing from the middle leaves the newest serial
    // unchanged, so a follower can notice it only by the generation and the removals.
    const auto before = korvex::MeldungenAfter(0);
    const uint64_t generation = korvex::MeldungenGeneration();
    EXPECT_EQ(korvex::RemoveMeldungen([](const korvex::TMeldung& m) { return m.Text.rfind("FC3", 0) == 0; }), 1u);
    const auto after = korvex::MeldungenAfter(0);
    EXPECT_GT(korvex::MeldungenGeneration(), generation);
    EXPECT_EQ(after.Removals, before.Removals + 1);
    ASSERT_EQ(after.Entries.size(), 2u);
    EXPECT_EQ(after.Entries[1].Text, "OB1: Zeile 5");
    // Nothing that matches changes nothing.
    const uint64_t still = korvex::MeldungenGeneration();
    EXPECT_EQ(korvex::RemoveMeldungen([](const korvex::TMeldung&) { return false; }), 0u);
    EXPECT_EQ(korvex::MeldungenGeneration(), still);
    EXPECT_EQ(korvex::MeldungenAfter(0).Removals, after.Removals);
    korvex::ClearAndCloseMeldungen();
}

// Couplings and the scan report from their own threads while the window follows the list:
// the bound and the count hold, and a reader always sees serials that rise.
TEST_F(Meldungen, ThreadsReportingAtOnceKeepTheBoundAndTheCount) {
    using korvex::MaxMeldungen;
    // 4 x 1500 = 6000 messages. The total has to exceed MaxMeldungen, or the unsigned subtraction
    // in the checks at the end would wrap around.
    constexpr int writers = 4;
    constexpr size_t each = 1500;
    std::atomic<bool> done{false};
    std::atomic<int> unordered{0};
    std::atomic<size_t> tooMany{0};
    std::thread reader([&] {
        while (!done.load()) {
            const auto tail = korvex::MeldungenAfter(0);
            // Only this thread stores to tooMany, so load and store need not be one step. It stays
            // 0 while the bound holds and otherwise keeps the largest size seen.
            tooMany = std::max(tooMany.load(), tail.Entries.size() > MaxMeldungen ? tail.Entries.size() : 0);
            for (size_t i = 1; i < tail.Entries.size(); ++i)
                if (tail.Entries[i - 1].Serial >= tail.Entries[i].Serial) ++unordered;
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < writers; ++t)
        threads.emplace_back([t] {
            // Thread and counter make each text unique; equal texts would be listed once and spoil
            // the count.
            for (size_t i = 0; i < each; ++i) AddMeldung("t" + std::to_string(t) + " " + std::to_string(i));
        });
    for (auto& thread : threads) thread.join();
    // Set only after the writers have ended, so the reader keeps checking during their whole work.
    // It is joined before its counters are read.
    done = true;
    reader.join();
    EXPECT_EQ(tooMany.load(), 0u);
    EXPECT_EQ(unordered.load(), 0);
    const auto tail = korvex::MeldungenAfter(0);
    EXPECT_EQ(tail.Entries.size(), MaxMeldungen);
    EXPECT_EQ(tail.Dropped, writers * each - MaxMeldungen);
    EXPECT_EQ(MeldungenSnapshot().front().Text, korvex::DroppedMeldungenText(writers * each - MaxMeldungen));
}

TEST_F(Meldungen, LocationErrorsArePrefixedByTheirPlace) {
    // Network and line are counted from 0 here and from 1 in the text: 1 becomes "NW 2" and 3
    // becomes "Zeile 4". An error without a location keeps its bare text.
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
        // Each condition has its own block, so the first has ended before the second begins and
        // each must hold messages back alone.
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
    // -1 marks an entry without a position in the text.
    EXPECT_EQ(list[1].FCharPos, -1);
}

TEST(Location, UnattendedDialogResultAndOptionsPage) {
    // This test is not on the fixture and holds its own CoreReset. Declared first, it is destroyed
    // last, after the recording form and both locations.
    const korvex::test::CoreReset reset;
    korvex::test::RecordingMainForm mainForm;
    TestMode = true;
    TLocationSymList row(1, 7);
    // Unattended, nobody can answer, so the result passed in comes back at once. The single
    // message counted below shows that this call posted nothing.
    EXPECT_EQ(row.DialogResult("Hier ersetzen?", korvex::mrAll), korvex::mrAll);
    TLocationOptions options(korvex::msg::CmHptOptions, "Extras|Options|Edit PLC", 5, 3169);
    options.ShowLocation();
    auto posted = mainForm.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Msg, korvex::msg::CmHptOptions);
    EXPECT_EQ(posted[0].WParam, 3169);
}

}  // namespace
