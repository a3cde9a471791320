#pragma once
// A plant for drive and element tests: the core, plant, signal and drive classes
// registered once, a message service that records every box, and clean plant, image and
// address tables with a fresh origin per test.

#include <gtest/gtest.h>

#include <cstring>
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

    // PLC values of the process image (PLC byte order).
    static void Bind(TIntfInfo* s, const std::string& operand) { korvex::test::Bind(s, operand); }
    static void SetOutputBit(uint32_t byte, uint32_t bit, bool on) { korvex::test::SetImageBit(AAdr, byte, bit, on); }
    static void SetOutputWord(uint32_t byte, int16_t v) {
        korvex::test::SetImageWord(AAdr, byte, static_cast<uint16_t>(v));
    }
    static void SetOutputDWord(uint32_t byte, uint32_t v) { korvex::test::SetImageDWord(AAdr, byte, v); }
    static void SetOutputReal(uint32_t byte, float f) {
        uint32_t v;
        std::memcpy(&v, &f, sizeof v);
        SetOutputDWord(byte, v);
    }
    static bool InputBit(uint32_t byte, uint32_t bit) { return korvex::test::ImageBit(EAdr, byte, bit); }
    static int16_t InputWord(uint32_t byte) { return korvex::test::ImageWord(EAdr, byte); }

    korvex::test::RecordingMessages Messages;
    TElUrsprung* Origin = nullptr;
};

}  // namespace drives_test
