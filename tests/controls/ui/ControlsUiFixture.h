#pragma once
// The fixture of the widget tests: the application, the core state and the decimal point
// of the number texts.

#include "controls/NumberFormat.h"
#include "support/CoreState.h"
#include "support/QtApp.h"

#include <gtest/gtest.h>

namespace controls_ui_test {

using korvex::test::ProcessUntil;
using korvex::test::TestApplication;

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        korvex::test::ResetCoreState();
        korvex::controls::SetDecimalSeparator('.');
    }
    void TearDown() override {
        korvex::controls::SetDecimalSeparator('\0');
        korvex::test::ResetCoreState();
    }
};

}  // namespace controls_ui_test
