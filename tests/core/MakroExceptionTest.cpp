/*
 * Exercises the exception family and the way its errors reach the log. In unattended mode,
 * building an EMakroException posts a CmException message to the main form; HandleCoreMessage
 * later turns this note into a line of the test log or passes it to a sink. The tests put a
 * RecordingMainForm in the place of the main form and look at what was posted. TestMode and
 * TraceMode are shared by the whole process, so tests that set them run on the fixture that resets
 * them.
 */
#include "core/MakroException.h"

#include <gtest/gtest.h>

#include <thread>

#include "CoreTestSupport.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/ZStreamErrors.h"
#include "core/platform/MainFormMessages.h"

namespace {

using korvex::test::RecordingMainForm;

class UnattendedFixture : public korvex::test::CoreFixture {};

TEST(MakroException, FamilyIsCaughtByItsBases) {
    try {
        // Caught as ELocationError on purpose: text and help number must survive in the base
        // class, and a null location must count as none.
        throw ENotReadyToRunIntfInfo("E1.0 nicht gebunden", nullptr, 30021);
    } catch (const ELocationError& e) {
        EXPECT_STREQ(e.what(), "E1.0 nicht gebunden");
        EXPECT_EQ(e.HelpContext(), 30021);
        EXPECT_FALSE(e.HasLocation());
    }
    EXPECT_THROW(throw EUpdateAdr("x"), EIntfInfoError);
    EXPECT_THROW(throw EIntfInfo("x"), EMakroException);
    EXPECT_THROW(throw EConvertError("'x' is not a valid integer value"), EPlainError);
    EXPECT_THROW(throw EPlainError("Division by zero"), EMakroException);
    EXPECT_STREQ(EAbbruchDurchBenutzer().what(), "Ersetzen abgebrochen");
    EXPECT_THROW(korvex::RaiseAbstractError("#140826_0936\r\nTCompiler.CompileGenauEinBau"), EAbstractError);
}

TEST(MakroException, SilentAbortPassesErrorHandlers) {
    bool reportedAsError = false;
    try {
        try {
            Abort();
        } catch (const EMakroException&) {
            reportedAsError = true;
        }
    } catch (const korvex::EAbort&) {
        // The abort reached the loop that started the operation, as it should.
    }
    EXPECT_FALSE(reportedAsError);
}

// Picks the exception notes out of the posted messages, in order. The static cast checks nothing
// at run time, so it depends on the test of Msg before it.
std::vector<std::string> ExceptionTexts(RecordingMainForm& mainForm) {
    std::vector<std::string> texts;
    for (const auto& m : mainForm.Posted())
        if (m.Msg == korvex::msg::CmException)
            texts.push_back(std::static_pointer_cast<const korvex::TExceptionNote>(m.Payload)->Text);
    return texts;
}

TEST_F(UnattendedFixture, RaisesAreReportedOnlyInUnattendedMode) {
    RecordingMainForm mainForm;
    // None of these objects is thrown: constructing them is enough to post the note. This first
    // one is built before TraceMode is set and must stay unreported.
    EMakroException quiet("nicht gemeldet");
    TraceMode = true;
    EMakroException loud("#130808_1028 Error closing MPI-Interface");
    // Plain errors are reported by the handler that catches them, not noted at the raise.
    EPlainError plain("Division by zero");
    EConvertError convert("'x' is not a valid integer value");
    korvex::NoteInExceptionLog("#141108_1041 noted without a raise");
    EXPECT_EQ(ExceptionTexts(mainForm), (std::vector<std::string>{"#130808_1028 Error closing MPI-Interface",
                                                                  "#141108_1041 noted without a raise"}));
}

TEST_F(UnattendedFixture, CheckVclThreadReportsOnlyFromOtherThreads) {
    RecordingMainForm mainForm;
    TestMode = true;
    RegisterVclThread();
    // The same call is made twice with the same text, here on the registered thread and below on
    // another, so only the thread can make the difference. The join makes sure that the worker's
    // note is there when it is read.
    CheckVclThread("#140101_0001");
    EXPECT_TRUE(ExceptionTexts(mainForm).empty());
    std::thread worker([] { CheckVclThread("#140101_0001"); });
    worker.join();
    EXPECT_EQ(ExceptionTexts(mainForm),
              (std::vector<std::string>{"#140101_0001\r\nSerious Error : Caller is not VclThread"}));
}

// A raise is noted with the class that was raised, the most derived one, and its text; without
// a macro module the note goes to the test log with the element unknown.
TEST_F(UnattendedFixture, MainFormLogsTheClassAndTextOfEachRaise) {
    RecordingMainForm mainForm;
    TestMode = true;
    EMakroException root("Kaputt");
    ELocationError placed("#150101_0001 ohne Ort");
    EInOutError io("#150101_0002 Lesefehler");
    korvex::EStreamCorrupt corrupt("#150101_0003 beschädigt");  // below EInOutError
    // No exception object exists here, so the caller gives the class name itself.
    korvex::NoteInExceptionLog("#141208_1906 Procedure or Task not found: p", "EQmProcedureNotFound");
    // The root class once more after derived ones: its line must not carry a name left over from
    // an earlier raise.
    EMakroException again("#150101_0004 wieder die Wurzel");
    // Nothing is in the test log until the posted notes are handled; handling them in posting
    // order gives the order of the lines below.
    for (const auto& m : mainForm.Posted())
        if (m.Msg == korvex::msg::CmException) korvex::HandleCoreMessage(m);
    EXPECT_EQ(korvex::TestLogLines(),
              (std::vector<std::string>{"EMakroException Kaputt El unbekannt",
                                        "ELocationError #150101_0001 ohne Ort El unbekannt",
                                        "EInOutError #150101_0002 Lesefehler El unbekannt",
                                        "EStreamCorrupt #150101_0003 beschädigt El unbekannt",
                                        "EQmProcedureNotFound #141208_1906 Procedure or Task not found: p El unbekannt",
                                        "EMakroException #150101_0004 wieder die Wurzel El unbekannt"}));
    // With a sink (the macro module) the note goes there, without the element.
    std::vector<std::string> sunk;
    korvex::SetExceptionNoteSink([&](const std::string& t) { sunk.push_back(t); });
    korvex::HandleCoreMessage(mainForm.Posted().front());
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // ends; a later note would otherwise write to a vector that is gone.
    korvex::SetExceptionNoteSink({});
    EXPECT_EQ(sunk, std::vector<std::string>{"EMakroException Kaputt"});
}

}  // namespace
