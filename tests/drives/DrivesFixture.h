#pragma once
// A plant for drive and element tests: the core, plant, signal and drive classes
// registered once, a message service that records every box, and clean plant, image and
// address tables with a fresh origin per test.

#include <gtest/gtest.h>

#include <string>

#include "core/ZStream.h"
#include "drives/AntriebClassList.h"
#include "plant/ElGetrieben.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/UnDo.h"
#include "signals/IntfInfo.h"
#include "support/Messages.h"
#include "support/PlantState.h"
#include "support/SignalState.h"
#include "support/Signals.h"

namespace drives_test {

using DriveReset = korvex::test::ResetScope<&korvex::test::ResetCoreState, &korvex::test::ResetPlantState,
                                            &korvex::test::ResetSignalState>;

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        DriveReset::Reset();
        korvex::RegisterDriveClasses();
        Origin = NewElUrsprung();
    }
    void TearDown() override { DriveReset::Reset(); }

    // A driven element (with its two default bit motors).
    TElGetrieben* MakeGetrieben(const std::string& name = "Band") {
        auto* el = korvex::CreateElement<TElGetrieben>();
        el->SetElName(name);
        UnDoList().Clear();
        return el;
    }

    korvex::test::RecordingMessages Messages;
    TElUrsprung* Origin = nullptr;
};

}  // namespace drives_test
