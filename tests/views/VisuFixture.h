#pragma once
// The plant views in a test: the plant and core globals reset, the views registered, one
// views part of the test's own whose windows are headless 2D and 3D window models that
// count the pictures they make, and a recording message service.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Projekt.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/SimulationU.h"
#include "support/Messages.h"
#include "support/PlantState.h"
#include "views/AnlageVisu.h"
#include "views/ElBildxD.h"
#include "views/Graf2DForm.h"
#include "views/GrafxDForm.h"
#include "views/VisuElemList.h"
#include "views/VisuGlobals.h"

namespace visu_test {

// A picture that counts how often its element asked for a redraw.
class TTestBild : public TElBildxD {
public:
    using TElBildxD::TElBildxD;
};

// What both kinds of headless window do with their pictures.
class TTestWindowBase : public korvex::IProjectPartWindow {
public:
    void ShowWindow() override { ++Shown; }
    void CloseWindow() override { delete this; }
    void MoveWindowTo(int32_t, int32_t) override {}
    void ClearPartLink() override { Part = nullptr; }
    TProjectPart* Part = nullptr;
    int Shown = 0;
};

class TTestGraf2D : public TTestWindowBase, public TGraf2DForm {
public:
    // As the widget does at the end of its creation: the window's section is read.
    explicit TTestGraf2D(TProjectPart* part) {
        Part = part;
        part->AddWindow(this);
        ReadGrafXdIni();
    }
    ~TTestGraf2D() override {
        UnlinkAllBilder();
        if (Part) Part->WindowDestroyed(this);
    }
    TBildXdList GrafikBildList() const override {
        TBildXdList out;
        for (auto& b : FBilder) out.push_back(b.get());
        return out;
    }
    void RemoveBild(TElBildxD* bild) override {
        std::erase_if(FBilder, [bild](const std::unique_ptr<TElBildxD>& b) { return b.get() == bild; });
    }
    void GrafikReRegisterBilder() override {
        ++ReRegistered;
        TGraf2DForm::GrafikReRegisterBilder();
    }
    void GrafikDrawGesamt() override { ++DrawnWhole; }
    void GrafikRefreshGrafik() override { Repainted.push_back(TakeToRedraw().size()); }
    void StartBlinken() override { ++Blinks; }

    int ReRegistered = 0, DrawnWhole = 0, Blinks = 0;
    std::vector<std::size_t> Repainted;  // pictures repainted per redraw
    int Made = 0;

protected:
    TElBildxD* CreateBild(TEl& el) override {
        ++Made;
        FBilder.push_back(std::make_unique<TTestBild>(&el, this));
        return FBilder.back().get();
    }

private:
    std::vector<std::unique_ptr<TElBildxD>> FBilder;
};

class TTestGraf3D : public TTestWindowBase, public TGrafxDForm {
public:
    explicit TTestGraf3D(TProjectPart* part) {
        Part = part;
        part->AddWindow(this);
    }
    ~TTestGraf3D() override {
        if (Part) Part->WindowDestroyed(this);
    }
    bool ElHatBildAufDiesemFenster(TEl*) override { return false; }
};

// A fixed element of the category the test asks for.
class TTestEl : public TElStatik {
public:
    std::string EdiElemName() const override { return "Testelement"; }
    TElemCategory EdiElemCategory() const override { return Category; }
    static inline TElemCategory Category = ecMisc;
};

class VisuTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::ResetCoreState();
        korvex::test::ResetPlantState();
        korvex::views::RegisterViews();
        CreateVisuGlobals();
        Visu = std::make_unique<TAnlageVisu>();
        Visu->SetWindowMaker([this](int32_t n) -> korvex::IProjectPartWindow* {
            if (n < 0) return new TTestGraf3D(Visu.get());
            return new TTestGraf2D(Visu.get());
        });
        uint32_t* tick = &Tick;
        Visu->TickCount = [tick] { return *tick; };
        // The origin is an element of the views too; it is kept out of the windows here so
        // that the tests count their own elements' pictures.
        NewElUrsprung()->FVisFilter = 0;
        TTestEl::Category = ecMisc;
    }
    void TearDown() override {
        Visu->CloseAll();
        korvex::test::ResetPlantState();
        ClearUpVisuGlobals();
        ResetVisuGlobals();
        Visu.reset();
        korvex::test::ResetCoreState();
    }

    TTestEl* NewEl(const TVect& pos = {0, 0, 0}, const TVect& size = {100000, 100000, 100000}) {
        auto* el = korvex::CreateElement<TTestEl>();
        el->SetAbsPosOhneLastMove(pos);
        el->FSize = size;
        return el;
    }
    TTestGraf2D& Open2D(int32_t n) {
        Visu->FormAdd(n);
        return *static_cast<TTestGraf2D*>(Visu->Graf(Visu->GrafNumToGrafIdx(n))->AsGraf2D());
    }
    // A 400 x 300 window at the zoom, both bars shown at 0.
    TTestGraf2D& Scrollable(int32_t n, int32_t zoom) {
        TTestGraf2D& w = Open2D(n);
        w.SetClientSize(400, 300);
        w.SetZoom_my_pxl(zoom, false);
        w.HorzScrollPosSetzen(0);
        w.VertScrollPosSetzen(0);
        return w;
    }
    // A redraw that passes the interval test.
    void Redraw() {
        Tick += 1000;
        Visu->RefreshGrafik();
    }

    uint32_t Tick = 100000;
    std::unique_ptr<TAnlageVisu> Visu;
    korvex::test::RecordingMessages Messages;
};

}  // namespace visu_test
