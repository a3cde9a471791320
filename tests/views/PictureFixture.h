#pragma once
// The pictures of a headless 2D window: the element kinds registered, clean plant, signal
// and view globals with a fresh origin for every test, and a window model of 400 x 400
// pixels at 1 mm per pixel, unscrolled, that makes the real pictures of its elements.

#include <gtest/gtest.h>

#include <string>

#include "elements/material/ElFBand.h"
#include "elements/process/ProcessRegister.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "support/SensorState.h"
#include "support/Signals.h"
#include "views/AnlageVisu.h"
#include "views/Canvas2D.h"
#include "views/ElBild.h"
#include "views/ElBildKinds.h"
#include "views/Graf2DForm.h"
#include "views/VisuGlobals.h"

namespace picture_test {

using korvex::RecordingCanvas2D;
using korvex::views::TElBild;
using korvex::views::TElImage;

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::SensorReset::Reset();
        // Every time: a plant test before may have reset what the registrations install (each
        // registers its classes once and renews its hooks).
        korvex::RegisterSignalElements();
        korvex::RegisterMaterialClasses();
        korvex::RegisterProcessElements();
        korvex::views::RegisterViews();
        CreateVisuGlobals();
        ResetVisuGlobals();
        VisuGlobals().SpielRaum = {400000, 400000, 400000};
        NewElUrsprung();
        Window = std::make_unique<TGraf2DForm>();
        Window->SetClientSize(400, 400);
        Window->SetZoom_my_pxl(1000, false);
        Window->HorzScrollPosSetzen(0);
        Window->VertScrollPosSetzen(0);
    }
    void TearDown() override {
        Window.reset();
        SimGlobals().PutStatus(TSimulationStatus::Stop);
        korvex::test::SensorReset::Reset();
    }

    template <class T>
    T* Make(const TVect& pos, const TVect& size) {
        T* el = korvex::CreateElement<T>();
        el->SetAbsPosOhneLastMove(pos);
        el->FSize = size;
        UnDoList().Clear();
        return el;
    }
    // The element's picture in the window, laid out.
    TElBild* Bild(TEl* el) {
        if (!Window->BildMitMutterElSchonDa(el)) Window->GrafXdRegisterBild(el);
        TElBild* b = Window->BildMitMutterElSchonDa(el);
        if (b) b->Draw();
        return b;
    }
    // The window's plane, unscrolled.
    void Plane(TBlickRichtung r) {
        Window->BlickRichtungSetzen(r);
        Window->HorzScrollPosSetzen(0);
        Window->VertScrollPosSetzen(0);
        Window->LayoutAll(true);
    }
    // What an image draws at its own origin.
    static RecordingCanvas2D Painted(TElImage& img) {
        RecordingCanvas2D c;
        img.PaintOn(c);
        return c;
    }

    std::unique_ptr<TGraf2DForm> Window;
};

}  // namespace picture_test
