/*
 * Exercises message boxes from the call to the finished text, type, buttons and position, and the
 * ways a box can go: onto the screen, into the test log, into the message list or as a posted
 * message to the main form. A recording service takes the place of real dialogs and supplies the
 * answers, while a recording main form keeps what was posted. Routing depends on shared state: the
 * mode switches, the registered main thread and the active scopes, so each test sets these up
 * before it opens a box. Two placement functions are also checked on their own with plain numbers.
 */
#include "core/MessageBoxes.h"
#include "core/Meldungen.h"

#include <gtest/gtest.h>

#include <thread>

#include "CoreTestSupport.h"
#include "core/platform/MainFormMessages.h"
#include "core/Location.h"

using korvex::TScreenPoint;
using korvex::mbOKOnly;
using korvex::mbYesNo;
using korvex::mrNo;
using korvex::mtConfirmation;
using korvex::mtError;

namespace {

using namespace korvex::test;

class MessageBoxes : public CoreFixture {};

TEST_F(MessageBoxes, TestModeLogsEachTextOnce) {
    // In this mode no answer is awaited, so repeated calls in a loop return mrOk at once. Seven
    // calls with two different finished texts leave two log lines, because duplicates are compared
    // after clean-up and not as passed in.
    TestMode = true;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ShowMessageBox("Hallo"), korvex::mrOk);
    ShowMessageBox("Hallo.");  // the same text after the full stop rule
    WarningBox("Andere Warnung");
    EXPECT_EQ(korvex::TestLogLines(), (std::vector<std::string>{"Hallo.", "Andere Warnung."}));
}

TEST_F(MessageBoxes, TextIsTrimmedAndEndsInPunctuation) {
    // White space, line ends included, is cut first; then a full stop is added unless the text
    // already ends in one of the marks shown: '!', '?', ':' or '.'. Blank input stays empty
    // instead of turning into a lone full stop, and a leading '#' number stays part of the text.
    struct Case {
        const char* In;
        const char* Out;
    } cases[] = {
        {"  Hallo \r\n", "Hallo."},
        {"Fertig!", "Fertig!"},
        {"Wirklich?", "Wirklich?"},
        {"Folgende Bausteine:", "Folgende Bausteine:"},
        {"Schon mit Punkt.", "Schon mit Punkt."},
        {"#130808_1028 Error closing MPI-Interface", "#130808_1028 Error closing MPI-Interface."},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(korvex::MessageBoxText(c.In), c.Out) << c.In;
}

TEST_F(MessageBoxes, HelpContextAddsTheHelpButton) {
    RecordingMessages service;
    InfoBox("Ohne Hilfe");
    // The help context alone decides on the extra button: 1265 adds Help to the plain OK set,
    // while the call before it passes none and keeps OK only.
    WarningBox("Mit Hilfe", 1265);
    ASSERT_EQ(service.Shown.size(), 2u);
    EXPECT_EQ(service.Shown[0].RButtons, mbOKOnly);
    EXPECT_EQ(service.Shown[0].RType, korvex::mtInformation);
    EXPECT_EQ(service.Shown[1].RButtons, mbOKOnly | korvex::Btn(korvex::mbHelp));
    EXPECT_EQ(service.Shown[1].RHelpCtx, 1265);
    EXPECT_EQ(service.Shown[1].RType, korvex::mtWarning);
}

TEST_F(MessageBoxes, ErrorBoxHaltsBeforeAndStopsAfterTheBox) {
    RecordingMainForm mainForm;
    RecordingMessages service(&mainForm);
    ErrorBox("Kaputt", 42);
    // Order matters here: the quick halt must come before the box, whose place in the sequence is
    // the 0, and the unconditional stop only after it.
    EXPECT_EQ(mainForm.Numbers(), (std::vector<uint32_t>{korvex::msg::CmSchnellHalt, 0, korvex::msg::CmStopSimuUnbedingt}));
    ASSERT_EQ(service.Shown.size(), 1u);
    EXPECT_EQ(service.Shown[0].RType, mtError);
    EXPECT_EQ(service.Shown[0].RMessage, "Kaputt.");
}

TEST_F(MessageBoxes, ErrorBoxFromAnotherThreadIsPostedToTheMainForm) {
    RecordingMainForm mainForm;
    RecordingMessages service;
    // Must run on the test's own thread before the worker starts, since the caller becomes the
    // thread that may show boxes; from then on the worker counts as foreign.
    RegisterVclThread();
    std::thread worker([] { ErrorBox("Aus dem Simulations-Thread", 7); });
    // Joining first makes sure that everything the worker posts is there before the assertions
    // read it.
    worker.join();
    // Nothing dispatches messages in this test, so the box stays a queued message until it is
    // handed to HandleCoreMessage below.
    EXPECT_TRUE(service.Shown.empty());
    auto posted = mainForm.Posted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].Msg, korvex::msg::CmSchnellHalt);
    EXPECT_EQ(posted[1].Msg, korvex::msg::CmHptMsgDialog);
    EXPECT_EQ(posted[2].Msg, korvex::msg::CmStopSimuUnbedingt);
    // The payload carries no type of its own, so the message number is what justifies this cast;
    // the check of posted[1].Msg therefore comes first.
    auto pack = std::static_pointer_cast<const RMessageDialogPack>(posted[1].Payload);
    EXPECT_EQ(pack->RMessage, "Aus dem Simulations-Thread.");
    EXPECT_EQ(pack->RHelpCtx, 7);
    // The main form's handler shows it.
    EXPECT_TRUE(korvex::HandleCoreMessage(posted[1]));
    ASSERT_EQ(service.Shown.size(), 1u);
    EXPECT_EQ(service.Shown[0].RType, mtError);
}

// While an outside request is served, the main thread's boxes that only inform are lines of
// the message list and an error box halts nothing; a question is still asked at once; a box
// another thread posted and the request's wait takes from the queue is posted once more;
// after the scope boxes show again.
TEST_F(MessageBoxes, WhileAnOutsideRequestIsServedBoxesAreMessageLinesAndNothingHalts) {
    RecordingMainForm mainForm;
    RecordingMessages service;
    service.Answer = korvex::mrYes;
    RegisterVclThread();
    // The message list is shared by the whole process. Emptying it here makes the indices below
    // count this test's lines only, and the call at the end leaves nothing behind for other tests.
    korvex::ClearAndCloseMeldungen();
    RMessageDialogPack fromScan;
    fromScan.RMessage = "Aus dem Simulations-Thread.";
    auto place = std::make_shared<TLocationBau>(TBauLocInfo{"OB1", 0, 1, ""});
    {
        // Two scopes at once check that nesting balances out: the state is active inside and gone
        // once both have ended.
        korvex::TOutsideRequestScope outer;
        korvex::TOutsideRequestScope inner;
        EXPECT_TRUE(korvex::TOutsideRequestScope::Active());
        ErrorBox("Kaputt", 42);
        InfoBox("Nur zur Info");
        // A question needs a real answer, so it goes to the service even now, and the configured
        // mrYes comes back.
        EXPECT_EQ(ShowMessageBox("Weiter?", mtConfirmation, mbYesNo), korvex::mrYes);
        korvex::ShowPostedMessageDialog(fromScan);
        // An OK-only box is not asked but answered with mrOk, and its location travels along into
        // the message line.
        EXPECT_EQ(LocationMessageDlgKey("Am Ort", mtError, mbOKOnly, place), korvex::mrOk);
        MessageDlgNearCursor("Beim Zeiger", korvex::mtWarning, korvex::mbOKOnly, korvex::mrOk);
    }
    EXPECT_FALSE(korvex::TOutsideRequestScope::Active());
    EXPECT_EQ(service.Texts, std::vector<std::string>{"Weiter?"});
    const auto lines = korvex::MeldungenSnapshot();
    // Of the six calls in the scope, four become lines; the question went to the service and the
    // box from the other thread back to the queue.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].Text, "Kaputt.");
    EXPECT_EQ(lines[1].Text, "Nur zur Info.");
    EXPECT_EQ(lines[2].Text, "Am Ort.");
    EXPECT_EQ(lines[2].Location, place) << "the line leads to the box's place";
    EXPECT_EQ(lines[3].Text, "Beim Zeiger.");
    // No halt, no stop: only the other thread's box waits for the main loop once more.
    const auto posted = mainForm.Posted();
    // An exact comparison of the whole sequence: a halt or stop number from the ErrorBox above
    // would make it fail. As an ASSERT it also guards the access to posted[0].
    ASSERT_EQ(mainForm.Numbers(), std::vector<uint32_t>{korvex::msg::CmHptMsgDialog});
    EXPECT_TRUE(korvex::HandleCoreMessage(posted[0]));
    EXPECT_EQ(service.Texts, (std::vector<std::string>{"Weiter?", "Aus dem Simulations-Thread."}));
    InfoBox("Wieder sofort");
    EXPECT_EQ(service.Texts.back(), "Wieder sofort.");
    korvex::ClearAndCloseMeldungen();
}

TEST_F(MessageBoxes, PlainMessageFromAnotherThreadIsPostedAsText) {
    RecordingMainForm mainForm;
    RecordingMessages service;
    RegisterVclThread();
    std::thread worker([] { ShowMessageThreadSafe("Teleport verbunden"); });
    worker.join();
    auto posted = mainForm.Posted();
    // One message only: a plain text brings no halt or stop with it, unlike an error box from a
    // foreign thread.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Msg, korvex::msg::CmShowMessage);
    EXPECT_TRUE(service.Shown.empty());
    EXPECT_TRUE(korvex::HandleCoreMessage(posted[0]));
    ASSERT_EQ(service.Shown.size(), 1u);
    EXPECT_EQ(service.Shown[0].RMessage, "Teleport verbunden.");
    EXPECT_EQ(service.Shown[0].RType, korvex::mtCustom);
    // The false result tells the caller that the message was not consumed here and still needs
    // another handler.
    EXPECT_FALSE(korvex::HandleCoreMessage({korvex::msg::CmStartAnlage, 3, 0, nullptr}));
}

TEST_F(MessageBoxes, NumberedBoxesAddTheCatalogueText) {
    RecordingMessages service;
    // The number serves twice, as key of the catalogue text and as help context. A non-empty first
    // argument is put in front with a colon; an empty one leaves the catalogue text alone, without
    // a stray separator.
    ErrorBoxNr("OB1", 804);
    ErrorBoxNr("", 269);
    WarningBoxNr("Förderband", 307);
    InfoBoxNr("", 11029);
    // The formatting variant takes its wording from the arguments: 300 adds no catalogue text to
    // the message.
    ErrorBoxFmt("Datei %s, Zeile %d", {"OB1.S7", 12}, 300);
    ASSERT_EQ(service.Shown.size(), 5u);
    EXPECT_EQ(service.Shown[0].RMessage, "OB1: \r\nBaustein nicht vorhanden.");
    EXPECT_EQ(service.Shown[0].RHelpCtx, 804);
    EXPECT_EQ(service.Shown[1].RMessage, "Bit-Adresse zu gross.");
    EXPECT_EQ(service.Shown[2].RMessage, "Förderband: Element ist fixiert!");
    EXPECT_EQ(service.Shown[3].RMessage, "Kein Attraktor auf diesem Fenster vorhanden.");
    EXPECT_EQ(service.Shown[4].RMessage, "Datei OB1.S7, Zeile 12.");
}

TEST_F(MessageBoxes, UnattendedQuestionsReturnTheCallersAnswer) {
    RecordingMessages service;
    TraceMode = true;
    // In trace mode the last argument is the result, so a caller has to pass the answer that suits
    // a run with nobody at the screen.
    EXPECT_EQ(MessageDlgNearCursor("Speichern?", mtConfirmation, mbYesNo, mrNo), mrNo);
    TraceMode = false;
    TestMode = true;
    EXPECT_EQ(MessageDlgAtControl("Hier", korvex::mtInformation, korvex::mbOKCancel, {5, 5}), korvex::mrOk);
    // The last argument, index 2, comes back as the choice. The log receives the prompt "Welche
    // Sprache" and not the caption.
    EXPECT_EQ(ChoiceDialog("Sprache", "Welche Sprache", {"AWL", "FUP", "KOP"}, 0, 2), 2);
    EXPECT_TRUE(service.Shown.empty());
    // Trace mode and test mode write to the same log, hence the first question is listed too.
    EXPECT_EQ(korvex::TestLogLines(), (std::vector<std::string>{"Speichern?", "Hier.", "Welche Sprache."}));
}

TEST_F(MessageBoxes, NearCursorDialogIsPlacedByTheRules) {
    RecordingMessages service;
    service.Answer = korvex::mrYes;
    service.Cursor = {100, 100};
    EXPECT_EQ(MessageDlgNearCursor("Frage 1?", mtConfirmation, mbYesNo, mrNo), korvex::mrYes);
    service.Cursor = {1400, 120};  // far away: placed anew, clamped to width - 550
    MessageDlgNearCursor("Frage 2?", mtConfirmation, mbYesNo, mrNo);
    // Computed afresh, this place would be (1050, 220); the unchanged y of 140 proves that the
    // previous position was reused.
    service.Cursor = {1500, 200};  // within 250 px of the last one: same place
    MessageDlgNearCursor("Frage 3?", mtConfirmation, mbYesNo, mrNo);
    ASSERT_EQ(service.Shown.size(), 3u);
    EXPECT_EQ(service.Shown[0].Position, (TScreenPoint{120, 120}));
    EXPECT_EQ(service.Shown[1].Position, (TScreenPoint{1050, 140}));
    EXPECT_EQ(service.Shown[2].Position, (TScreenPoint{1050, 140}));
}

TEST(MessageBoxPlacement, NearCursorAndAtControlRules) {
    // The rectangle is left, top, width, height: with the corner at (200, 100) the limits are 200
    // + 1600 - 550 = 1250 and 100 + 1000 - 300 = 800. The lower bounds win over the upper ones: on
    // the 400 by 200 form the upper limits are -150 and -100, yet the result is (0, 50).
    struct Case {
        TScreenPoint In;
        korvex::TScreenRect Form;
        TScreenPoint Out;
        const char* Shows;
    } nearCursor[] = {
        {{100, 100}, {0, 0, 1600, 1000}, {120, 120}, "20 px right of and below the pointer"},
        {{100, 0}, {0, 0, 1600, 1000}, {120, 50}, "at least 50 px below the form's top"},
        {{1590, 990}, {0, 0, 1600, 1000}, {1050, 700}, "at most width - 550 and height - 300"},
        {{1590, 990}, {200, 100, 1600, 1000}, {1250, 800}, "relative to the form's corner"},
        {{900, 900}, {0, 0, 400, 200}, {0, 50}, "a small form keeps the corner inside it"},
    };
    for (const auto& c : nearCursor) {
        // A fresh value for each case keeps the rule of reusing a nearby position out of these
        // results. The function stores the position it chose here for the next call.
        std::optional<TScreenPoint> last;
        EXPECT_EQ(korvex::NearCursorPosition(c.In, c.Form, last), c.Out) << c.Shows;
        EXPECT_EQ(last, c.Out) << c.Shows;
    }
    std::optional<TScreenPoint> last;
    // Without a form there is nothing to be relative to, so no position is given.
    EXPECT_EQ(korvex::NearCursorPosition({100, 100}, std::nullopt, last), std::nullopt);
    EXPECT_EQ(korvex::AtControlPosition({10, 10}, korvex::TScreenRect{0, 0, 1600, 1000}), (TScreenPoint{30, 30}));
    // Here the limit is 300 below both width and height: 1520 becomes 1300 and 920 becomes 700.
    // The minimum of 50 from the top does not apply, as the y of 30 above shows.
    EXPECT_EQ(korvex::AtControlPosition({1500, 900}, korvex::TScreenRect{0, 0, 1600, 1000}), (TScreenPoint{1300, 700}));
}

// Registers itself as the global navigator for its lifetime. The destructor sets null instead of
// restoring a predecessor, so two of these must not overlap.
class RecordingNavigator : public korvex::ILocationNavigator {
public:
    RecordingNavigator() { korvex::SetLocationNavigator(this); }
    ~RecordingNavigator() override { korvex::SetLocationNavigator(nullptr); }
    void Show(TLocation& l) override { Shown.push_back(&l); }
    void CloseOk(TLocation&) override {}
    void CloseCancel(TLocation&) override {}
    // Borrowed pointers: the test has to keep each location alive for as long as it looks at them.
    std::vector<TLocation*> Shown;
};

TEST_F(MessageBoxes, LocationDialogGoesToTheLocationOrStaysSilent) {
    RecordingMessages service;
    RecordingNavigator navigator;
    auto loc = std::make_shared<TLocationBau>(TBauLocInfo{"FC 12", 0, 12, ""});
    // This answer makes the dialog function call the navigator itself before returning; the caller
    // gets the same result but need not navigate again.
    service.Answer = korvex::mrGotoLocation;
    EXPECT_EQ(LocationMessageDlgKey("Fehler im Baustein", mtError, mbOKOnly, loc), korvex::mrGotoLocation);
    ASSERT_EQ(navigator.Shown.size(), 1u);
    EXPECT_EQ(navigator.Shown[0], loc.get());
    EXPECT_EQ(service.Shown[0].MessageKey, "#141120_0644");
    EXPECT_EQ(service.Shown[0].Width, 200);
    {
        // Suppression opens no box and yields mrNone, so callers must be ready for a result that
        // matches no button.
        korvex::TMessageSuppressScope suppress;
        EXPECT_EQ(LocationMessageDlgKey("Beim Einfügen", mtError, mbOKOnly, loc), korvex::mrNone);
    }
    EXPECT_EQ(service.Shown.size(), 1u);
}

}  // namespace
