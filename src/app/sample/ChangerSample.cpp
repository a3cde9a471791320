#include "app/sample/ChangerSample.h"

#include <numbers>

#include "app/sample/SampleBuild.h"
#include "core/MakroException.h"
#include "drives/AntrSpeedBit.h"
#include "drives/AntrTurnBit.h"
#include "elements/material/ElDynChange.h"
#include "elements/material/ElDynMover.h"
#include "elements/material/ElEditHilfen.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElKuehlStern.h"
#include "elements/process/ElFluidor.h"
#include "elements/process/ElTopf.h"
#include "plant/ElDyn.h"
#include "elements/process/Medium.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "plc/blocks/S7Bau.h"
#include "signals/IntfInfo.h"
#include "symbols/SymList.h"

namespace korvex::app {

namespace {

using sample::BindSignal;
using sample::Bit;
using sample::CodeBlock;
using sample::Compile;
using sample::Place;

constexpr int32_t M = 1000000;
constexpr int32_t Box = 100000;
// Outputs of AB 0: belt 1, generator, mover, belt 2, star.
constexpr uint32_t Belt1Bit = 0, GeneratorBit = 1, MoverBit = 2, Belt2Bit = 3, StarBit = 4;

void BuildPlant() {
    TUnDoBlockScope noUndo;
    if (!MedienTabelle().IsDefined(0)) {
        TMedium* water = MedienTabelle().NewMedium();
        water->MediumName = "Wasser";
        water->Dichte_kg_m3 = 1000;
    }
    // Boxes of 0.1 m run along x on the first belt to the mover's entry.
    auto* belt1 = Place<TElFBand>("Band1", {0, 0, 0}, {3 * M, 400000, Box});
    BindSignal(sample::BrakedDrive<TAntrSpeedBit>(belt1, 0.5)->IntfVor, Bit("A", 0, Belt1Bit));
    auto* gen = Place<TElGenerator>("Generator", {100000, 150000, Box + 10000}, {Box, Box, Box});
    korvex::SetField(*gen, &TElGenerator::FDelay_SI, 3.0);
    BindSignal(gen->IntfBit(), Bit("A", 0, GeneratorBit));

    // The mover carries them half a metre on, then half a metre across, a quarter turn.
    auto* mover = Place<TElDynMover>("DynMover", {3 * M, 200000, Box + Box / 2}, {500000, 500000, 0});
    BindSignal(sample::BrakedDrive<TAntrSpeedBit>(mover, 0.5)->IntfVor, Bit("A", 0, MoverBit));
    mover->IntfTurnZ->SetFixedValue(std::numbers::pi / 2);

    // The second belt takes them along y into the cooling star's input half.
    auto* belt2 = Place<TElFBand>("Band2", {3300000, 600000, 0}, {400000, 4 * M, Box});
    korvex::SetField(*belt2, &TElFBand::FEckRVect, {0, 1, 0});
    BindSignal(sample::BrakedDrive<TAntrSpeedBit>(belt2, 0.5)->IntfVor, Bit("A", 0, Belt2Bit));
    auto* star = Place<TElKuehlSternWender>("Kuehlstern", {2500000, 3600000, 0}, {2 * M, 2 * M, 2 * M});
    star->FKernDurchM_SI = 1.0;
    star->ComputeInputZone();
    BindSignal(sample::BrakedDrive<TAntrTurnBit>(star, 0.5)->Intf0, Bit("A", 0, StarBit));

    // Behind the star the boxes come down into the fluidor, which pours them into the tank.
    Place<TElTopf>("Tank", {2 * M, 5 * M, 0}, {3 * M, 2 * M, M})->BerechneNeueDichte();
    auto* fluidor = Place<TElFluidor>("Fluidor", {2500000, 5100000, 50000}, {2 * M, 1800000, 1200000});
    fluidor->FMedNr1 = 0;

    // A bottle of 20 l stands under a second fluidor that has no tank: the boxes that fall
    // into it fill the bottle, which is kept with the plant.
    TDynBaseData bottleData = gen->FGenBaseData;
    bottleData.DynFillable = true;
    bottleData.DynStorable = true;
    bottleData.DynRandomColor = false;
    bottleData.DynNormalColor = 0xFF8000;
    TElDynamik* bottle = korvex::CreateDynamik({5500000, 1100000, 250000}, {200000, 200000, 500000}, bottleData);
    bottle->SetElName("Flasche");
    // It reaches 50 mm into the bottle's neck, so that it finds the bottle standing below.
    auto* bottleFluidor = Place<TElFluidor>("Fluidor Flasche", {5350000, 950000, 450000}, {300000, 300000, 250000});
    bottleFluidor->FMedNr1 = 0;
    bottleFluidor->FTarget.FWarnen = false;
    auto* bottleGen = Place<TElGenerator>("Kisten Flasche", {5450000, 1050000, M}, {Box, Box, Box});
    korvex::SetField(*bottleGen, &TElGenerator::FDelay_SI, 6.0);  // 15 l of the bottle's 20 in 90 s
    BindSignal(bottleGen->IntfBit(), Bit("A", 0, GeneratorBit));

    // The other changers and the editing aids beside the line.
    Place<TElDynConvert2>("DynConverter", {0, -1500000, 0}, {400000, 400000, 200000});
    Place<TElTeiler>("Teiler", {600000, -1500000, 0}, {200000, 200000, 200000});
    Place<TElTransformer>("Transformer", {1000000, -1500000, 0}, {300000, 300000, 300000});
    Place<TElSleeper>("Schlaefer", {1500000, -1500000, 0}, {300000, 300000, 300000});
    Place<TElAttraktor>("Attraktor", {2000000, -1500000, 0}, {50000, 50000, 50000});
    auto* a = Place<TElKastTransp>("KastenA", {2500000, -1500000, 0}, {200000, 200000, 200000});
    auto* b = Place<TElKastTransp>("KastenB", {3500000, -1200000, 0}, {200000, 200000, 200000});
    auto* rod = Place<TElStange>("Stange", {2500000, -1500000, 0}, {1000, 1000, 1000}, a);
    rod->EdiChangeMaster(b);
    rod->Relayout();
    Place<TElKreuz>("Kreuz", {4500000, -1500000, 0}, {100000, 100000, 100000});

    AnlageGlob().FStartAutomatisch = true;
    AnlageGlob().FModified = true;
}

void BuildProgram() {
    auto& syms = GlobalSymList();
    syms.AddSymbol("Band1", Bit("A", 0, Belt1Bit), "Zufuhrband", true);
    syms.AddSymbol("Erzeuger", Bit("A", 0, GeneratorBit), "Kisten erzeugen", true);
    syms.AddSymbol("Mover", Bit("A", 0, MoverBit), "DynMover", true);
    syms.AddSymbol("Band2", Bit("A", 0, Belt2Bit), "Band zum Kuehlstern", true);
    syms.AddSymbol("Stern", Bit("A", 0, StarBit), "Kuehlstern dreht", true);
    TS7Bau* ob1 = CodeBlock(OB_Opt, 1, "Zyklus", {},
                            {{SETtok},
                             {gl_tok, "\"Band1\""},
                             {gl_tok, "\"Erzeuger\""},
                             {gl_tok, "\"Mover\""},
                             {gl_tok, "\"Band2\""},
                             {gl_tok, "\"Stern\""}});
    Compile(*ob1);
}

}  // namespace

void BuildChangerSample(shell::TMainFormCore& core, const std::filesystem::path& folder) {
    sample::MakeProject(core, folder, [] {
        sample::SetFirstWindow({0, 0, 870, 560, 12000, {6000000, 8000000, 3000000}});
        BuildPlant();
        BuildProgram();
    });
}

}  // namespace korvex::app
