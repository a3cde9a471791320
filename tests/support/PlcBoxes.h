#pragma once
// The PLC side's error boxes in tests: recorded instead of shown while a recorder lives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plc/types/PlcMessages.h"
#include "support/Messages.h"

namespace korvex::test {

// Takes the PLC error boxes (the box that the PLC types raise) while it lives.
class PlcErrorBoxes {
public:
    PlcErrorBoxes() {
        SetPlcErrorBoxHook([this](const std::string& t) { Texts.push_back(t); });
    }
    ~PlcErrorBoxes() { SetPlcErrorBoxHook({}); }
    PlcErrorBoxes(const PlcErrorBoxes&) = delete;
    PlcErrorBoxes& operator=(const PlcErrorBoxes&) = delete;

    std::vector<std::string> Texts;
};

// A test that sees the PLC error boxes in Boxes.
class PlcErrorBoxTest : public ::testing::Test {
protected:
    PlcErrorBoxes FRecorder;
    std::vector<std::string>& Boxes = FRecorder.Texts;
};

// Every box recorded instead of shown: the message service's and the PLC error boxes, in
// one list of texts.
class RecordedBoxes : public RecordingMessages {
public:
    RecordedBoxes() {
        SetPlcErrorBoxHook([this](const std::string& t) { Texts.push_back(t); });
    }
    ~RecordedBoxes() override { SetPlcErrorBoxHook({}); }
};

}  // namespace korvex::test
