#pragma once
// The fixture of the window tests of declared property forms: one application, the model
// started, the forms installed as windows; every test leaves the sensor state and the
// recorded message boxes as it found them.

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include "controls/forms/ui/ModulForm.h"
#include "plant/Modul.h"
#include "shell/StartUp.h"
#include "support/Messages.h"
#include "support/QtApp.h"
#include "support/SensorState.h"

namespace korvex::test {

class FormWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        korvex::shell::StartUpModel();
        korvex::forms::ui::InstallPropertyForms(nullptr);
    }
    void TearDown() override {
        korvex::SetModulFormMaker({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SensorReset reset;
    RecordingMessages messages;
};

}  // namespace korvex::test
