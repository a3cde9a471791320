#pragma once
// Global state of a test. Each layer has one reset that puts its globals back as a fresh
// program has them (ResetCoreState here, ResetPlantState, ResetSignalState ... beside it).
// A fixture runs the resets of the layers it uses first in SetUp and last in TearDown (while
// its own members still live), a test without fixture holds a ResetScope; so every test
// starts from clean globals and leaves them clean, whatever the last one did.

#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "support/Messages.h"

namespace korvex::test {

// The current stream versions (a test that read an old file leaves the next one the current
// version), interactive mode, the display units of a fresh start, an empty test log and
// message list, no remembered boxes and nothing waiting for the main form.
inline void ResetCoreState() {
    StreamFileVersion = kStreamFileVersionCurrent;
    StreamWriterVersion = kStreamWriterVersionUnnamed;
    TestMode = false;
    TraceMode = false;
    QmMakroRunning = false;
    QmTestSeriesMode = false;
    QmNormalReportLines = 0;
    MessageSuppressCount = 0;
    ResetDisplayUnits();
    ClearTestLog();
    ClearAndCloseMeldungen();
    ResetMessageBoxState();
    RecordingMainForm::Discard();
}

// Runs the resets, in their order, when made and again when gone; Reset() runs them once.
template <void (*... Resets)()>
class ResetScope {
public:
    ResetScope() { Reset(); }
    ~ResetScope() { Reset(); }
    ResetScope(const ResetScope&) = delete;
    ResetScope& operator=(const ResetScope&) = delete;

    static void Reset() { (Resets(), ...); }
};

using CoreReset = ResetScope<&ResetCoreState>;

}  // namespace korvex::test
