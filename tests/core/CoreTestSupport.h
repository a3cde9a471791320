#pragma once
// The fixture of the core tests: every test starts interactive, with an empty log, no
// remembered texts and nothing waiting for the main form, and leaves it so.

#include <gtest/gtest.h>

#include "support/CoreState.h"
#include "support/Messages.h"

namespace korvex::test {

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override { CoreReset::Reset(); }
    void TearDown() override { CoreReset::Reset(); }
};

}  // namespace korvex::test
