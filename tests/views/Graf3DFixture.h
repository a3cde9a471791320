#pragma once
// The 3D window's model in a test: the views part of VisuTest whose 3D window is the real
// window model without its widget, a project ini in a folder of the test, and a clock the
// test moves.

#include "support/TempFolder.h"
#include "core/Settings.h"
#include "views/Graf3DForm.h"
#include "VisuFixture.h"

namespace visu_test {

class TTestGraf3DModel : public TTestWindowBase, public TGraf3DForm {
public:
    explicit TTestGraf3DModel(TProjectPart* part) {
        Part = part;
        part->AddWindow(this);
    }
    ~TTestGraf3DModel() override {
        if (Part) Part->WindowDestroyed(this);
    }
    void InvalidateWindow() override { ++Invalidated; }
    void BringToFront() override { ++Fronted; }
    int Invalidated = 0, Fronted = 0;
};

class Graf3DTest : public VisuTest {
protected:
    void SetUp() override {
        VisuTest::SetUp();
        Visu->SetWindowMaker([this](int32_t n) -> korvex::IProjectPartWindow* {
            if (n < 0) return new TTestGraf3DModel(Visu.get());
            return new TTestGraf2D(Visu.get());
        });
        Ini = &korvex::OpenZqIniFile(Folder.Path());
    }
    void TearDown() override {
        korvex::CloseZqIniFile();
        VisuTest::TearDown();
    }
    // The plant's 3D window, made as the menu makes it (section read).
    TTestGraf3DModel& Open3D(bool restoring = false) {
        Visu->FormAdd(-1);
        auto* w = dynamic_cast<TTestGraf3DModel*>(Visu->Graf3D());
        w->TickCount = [this] { return Clock; };
        w->FormCreate(restoring);
        return *w;
    }

    korvex::test::TempFolder Folder;
    TZqIniFile* Ini = nullptr;
    uint32_t Clock = 5000;
};

}  // namespace visu_test
