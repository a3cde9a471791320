#include "app/sample/StrandSample.h"

#include "app/sample/SampleBuild.h"
#include "core/MakroException.h"
#include "drives/AntrSpeedBit.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElLinear.h"
#include "elements/material/ElSaege.h"
#include "elements/material/ElTerminator.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "plc/blocks/S7Bau.h"
#include "signals/IntfInfo.h"
#include "symbols/SymList.h"

namespace korvex::app {

namespace {

using namespace strand;
using sample::BindSignal;
using sample::BitMotor;
using sample::CodeBlock;
using sample::Compile;
using sample::Place;

constexpr int32_t M = 1000000;
// The belt's top; the strand lies on it, 50 mm wide and 20 mm high.
constexpr int32_t BeltTop = 100000, StrandWidth = 50000, StrandHeight = 20000;
// The strand runs along x at LineY, in the middle of the belt.
constexpr int32_t LineY = 400000, BeltLength = 4 * M, BeltY = LineY - 75000, BeltWidth = 200000;
// The saw's blade stands across the strand 0.3 m from its tail; its middle travels from
// 100 mm beside the strand to 100 mm beyond it, at 0.25 m/s (25 mm a scan, less than half
// the blade's length, so that its first and last points lie outside the strand).
constexpr int32_t SawX = 300000, SawLength = 60000, SawFrom = LineY - 100000, SawTo = LineY + StrandWidth + 100000;

void BuildPlant() {
    TUnDoBlockScope noUndo;
    auto* belt = Place<TElFBand>("Band", {0, BeltY, 0}, {BeltLength, BeltWidth, BeltTop});
    korvex::SetField(*belt, &TElFBand::FEckRVect, {1, 0, 0});
    // A little faster than the strand grows: the pieces leave it with a gap.
    BitMotor(belt, 1.5 * StrandSpeed, "A 0.1");
    Place<TElTerminator>("Vernichter", {BeltLength, BeltY, 0}, {400000, BeltWidth, BeltTop - 50000});

    auto* gen = Place<TElKontGenerator>(GeneratorName, {0, LineY, BeltTop}, {100000, StrandWidth, StrandHeight});
    gen->KontRichtung = XPlus;
    BitMotor(gen, StrandSpeed, "A 0.0");

    auto* mover = korvex::CreateElement<TElLinearEndS>();
    mover->SetElName(MoverName);
    const int32_t z = BeltTop + StrandHeight + 100000;
    mover->ResizeLin({SawX, SawFrom, z}, {SawX, SawTo, z});
    mover->Tic1();
    TAntrSpeedBit* drive = BitMotor(mover, 0.25, "A 0.2");
    BindSignal(drive->IntfZur, "A 0.3");
    // The blade is thinnest along x: it cuts across the strand; it spans the strand's height.
    Place<TElSaege>(SawName, {SawX - 2500, SawFrom - SawLength / 2, BeltTop - 10000}, {5000, SawLength, StrandHeight + 20000},
                    mover);

    AnlageGlob().FStartAutomatisch = true;
    AnlageGlob().FModified = true;
}

void BuildProgram() {
    auto& syms = GlobalSymList();
    syms.AddSymbol("Strang", "A 0.0", "Generator schiebt den Strang", true);
    syms.AddSymbol("Band", "A 0.1", "Band traegt die Stuecke ab", true);
    syms.AddSymbol("Vor", "A 0.2", "Saege quer ueber den Strang", true);
    syms.AddSymbol("Zurueck", "A 0.3", "Saege zurueck", true);
    syms.AddSymbol("Richtung", "M 0.1", "Richtung des Schlittens", true);
    syms.AddSymbol("Takte", "MW 2", "Aufrufe von OB 35 seit dem letzten Schnitt", true);
    Compile(*CodeBlock(OB_Opt, 1, "Zyklus", {}, {{SETtok}, {gl_tok, "\"Strang\""}, {gl_tok, "\"Band\""}}));
    // Every 100 ms; every 20th call (2 s) the saw crosses the strand the other way.
    Compile(*CodeBlock(OB_Opt, 35, "Schnitt-Takt", {},
                       {{l__tok, "\"Takte\""},
                        {p__tok, "1"},
                        {t__tok, "\"Takte\""},
                        {l__tok, "\"Takte\""},
                        {l__tok, std::to_string(CutPeriodMs / 100)},
                        {ggItok},
                        {spbn_tok, "FAHR"},
                        {l__tok, "0"},
                        {t__tok, "\"Takte\""},
                        {un_tok, "\"Richtung\""},
                        {gl_tok, "\"Richtung\""},
                        {u__tok, "\"Richtung\"", "FAHR"},
                        {gl_tok, "\"Vor\""},
                        {un_tok, "\"Richtung\""},
                        {gl_tok, "\"Zurueck\""}}));
}

}  // namespace

void BuildStrandSample(shell::TMainFormCore& core, const std::filesystem::path& folder) {
    sample::MakeProject(core, folder, [] {
        sample::SetFirstWindow({0, 0, 870, 560, 5000, {4500000, 1000000, 1000000}});
        BuildPlant();
        BuildProgram();
    });
}

}  // namespace korvex::app
