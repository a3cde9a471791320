#pragma once
// The fixture of the window tests of declared property forms: one application, the model
// started, the forms installed as windows; every test leaves the sensor state and the
// recorded message boxes as it found them.

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "controls/forms/ui/ModulForm.h"
#include "plant/ModulFactory.h"
#include "plant/Modul.h"
#include "plant/UnDo.h"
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
    // A new element of the class, named, without an undo step.
    template <class T>
    static T* Make(const char* name) {
        TUnDoBlockScope quiet;
        auto* el = korvex::CreateElement<T>();
        el->SetElName(name);
        return el;
    }
    // Opens the object's form as the plant editor does and gives its window.
    static TModulForm* Open(TModul& m) {
        m.EdiModulStart(nullptr);
        return korvex::forms::ui::OpenForm(m);
    }
    static QStringList Pages(const TModulForm& f) {
        QStringList pages;
        for (int i = 0; i < f.PageControl1->count(); ++i) pages << f.PageControl1->tabText(i);
        return pages;
    }
    void TearDown() override {
        korvex::SetModulFormMaker({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SensorReset reset;
    RecordingMessages messages;
};

}  // namespace korvex::test
