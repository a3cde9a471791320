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

// Recorded boxes whose questions get the given answers in turn (cancel once they run out).
class AnsweringBoxes : public RecordedBoxes {
public:
    explicit AnsweringBoxes(std::vector<int32_t> answers) : FAnswers(std::move(answers)) {}
    int32_t ShowDialog(const RMessageDialogPack& pack) override {
        RecordedBoxes::ShowDialog(pack);
        ++Asked;
        if (FAnswers.empty()) return korvex::mrCancel;
        const int32_t r = FAnswers.front();
        FAnswers.erase(FAnswers.begin());
        return r;
    }
    int32_t Asked = 0;

private:
    std::vector<int32_t> FAnswers;
};

}  // namespace korvex::test
