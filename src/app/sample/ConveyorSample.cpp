#include "app/sample/ConveyorSample.h"

#include <string>

#include "app/sample/SampleBuild.h"
#include "core/MakroException.h"
#include "drives/AntrSpeedBit.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElTerminator.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElTaster.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "signals/IntfInfo.h"
#include "symbols/SymList.h"

namespace korvex::app {

namespace {

using namespace conveyor;
using sample::Bit;
using sample::BindSignal;
using sample::Place;
using sample::TStl;
using sample::CodeBlock;
using sample::Compile;

// Sizes in micrometres: a belt of 4 m x 0.4 m, 0.1 m high; boxes of 0.2 m.
constexpr int32_t BeltLength = 4000000, BeltWidth = 400000, BeltHeight = 100000, Box = 200000;

void BuildPlant() {
    TUnDoBlockScope noUndo;
    auto* belt = Place<TElFBand>(BeltName, {0, 0, 0}, {BeltLength, BeltWidth, BeltHeight});
    // A conveyor motor with a brake: full speed and standstill within one scan.
    sample::BitMotor(belt, 0.5, Bit("A", OutputByte, BeltBit));

    // The generator stands just above the head of the belt, so that its boxes (of its own
    // size) drop on it.
    auto* gen = Place<TElGenerator>(GeneratorName, {100000, (BeltWidth - Box) / 2, BeltHeight + 10000},
                                    {Box, Box, Box});
    korvex::SetField(*gen, &TElGenerator::FDelay_SI, 3.0);
    BindSignal(gen->IntfBit(), Bit("A", OutputByte, GeneratorBit));

    auto* barrier = korvex::CreateElement<TElLichtS>();
    barrier->SetElName(BarrierName);
    barrier->ResizeBeam({BeamX, -100000, BeltHeight + Box / 2}, {BeamX, BeltWidth + 100000, BeltHeight + Box / 2});
    BindSignal(barrier->IntfBit(), Bit("E", InputByte, BarrierBit));

    // Level with the belt: a box is gone as soon as it runs onto it.
    Place<TElTerminator>(TerminatorName, {BeltLength, 0, 0}, {400000, BeltWidth, BeltHeight});

    // The operator's button and lamp beside each other behind the belt, inside the play
    // space, where the first 2D window shows them.
    auto* button = Place<TElSchliesser>(ButtonName, {0, BeltWidth + 300000, 0}, {100000, 100000, 100000});
    BindSignal(button->IntfBit(), Bit("E", InputByte, ButtonBit));
    auto* led = Place<TElLED>(LedName, {400000, BeltWidth + 300000, 0}, {100000, 100000, 100000});
    BindSignal(led->IntfBit(), Bit("A", OutputByte, LedBit));

    // Opened, the sample runs at once.
    AnlageGlob().FStartAutomatisch = true;
    AnlageGlob().FModified = true;
}

void BuildProgram() {
    auto& syms = GlobalSymList();
    syms.AddSymbol("Taster", Bit("E", InputByte, ButtonBit), "Linie aus/ein", true);
    syms.AddSymbol("Schranke", Bit("E", InputByte, BarrierBit), "Lichtschranke am Bandende", true);
    syms.AddSymbol("Band", Bit("A", OutputByte, BeltBit), "Bandmotor vorwärts", true);
    syms.AddSymbol("Leuchte", Bit("A", OutputByte, LedBit), "Linie läuft", true);
    syms.AddSymbol("Erzeuger", Bit("A", OutputByte, GeneratorBit), "Kisten erzeugen", true);
    syms.AddSymbol("Kisten", "MW " + std::to_string(CounterWord), "Kisten an der Lichtschranke", true);
    syms.AddSymbol("Pause", "T 1", "Bandhalt nach jeder fünften Kiste", true);
    syms.AddSymbol("Linie", "FB 1", "Förderlinie", true);
    syms.AddSymbol("LinieDaten", "DB 1", "Instanz der Förderlinie", true);

    // The line: the button switches it off and on (it runs from the start), every rising
    // edge of the barrier counts a box, and every fifth box stops the belt for the pause.
    TS7Bau* fb = CodeBlock(FB_Opt, 1, "Foerderlinie",
                           {{"Taster", InDekla, "BOOL"},
                            {"Schranke", InDekla, "BOOL"},
                            {"Band", OutDekla, "BOOL"},
                            {"Leuchte", OutDekla, "BOOL"},
                            {"Erzeuger", OutDekla, "BOOL"},
                            {"Anzahl", OutDekla, "INT"},
                            {"Aus", StatDekla, "BOOL"},
                            {"Halt", StatDekla, "BOOL"},
                            {"FlankeT", StatDekla, "BOOL"},
                            {"FlankeS", StatDekla, "BOOL"},
                            {"Fuenf", StatDekla, "INT"}},
                           {{u__tok, "#Taster"},
                            {FP_tok, "#FlankeT"},
                            {x__tok, "#Aus"},
                            {gl_tok, "#Aus"},
                            {u__tok, "#Schranke"},
                            {FP_tok, "#FlankeS"},
                            {spbn_tok, "M1"},
                            {l__tok, "#Anzahl"},
                            {p__tok, "1"},
                            {t__tok, "#Anzahl"},
                            {l__tok, "#Fuenf"},
                            {p__tok, "1"},
                            {t__tok, "#Fuenf"},
                            {l__tok, std::to_string(BoxesPerPause)},
                            {ggItok},
                            {spbn_tok, "M1"},
                            {l__tok, "0"},
                            {t__tok, "#Fuenf"},
                            {SETtok},
                            {s__tok, "#Halt"},
                            {u__tok, "#Halt", "M1"},
                            {l__tok, "S5T#2S"},
                            {SE_tok, "\"Pause\""},
                            {u__tok, "\"Pause\""},
                            {r__tok, "#Halt"},
                            {un_tok, "#Aus"},
                            {un_tok, "#Halt"},
                            {gl_tok, "#Band"},
                            {un_tok, "#Aus"},
                            {gl_tok, "#Leuchte"},
                            {gl_tok, "#Erzeuger"}});
    TS7Bau* ob1 = CodeBlock(OB_Opt, 1, "Zyklus",
                            {},
                            {{caltok, "\"Linie\", \"LinieDaten\""},
                             {partok, "\"Taster\""},
                             {partok, "\"Schranke\""},
                             {partok, "\"Band\""},
                             {partok, "\"Leuchte\""},
                             {partok, "\"Erzeuger\""},
                             {partok, "\"Kisten\""}});
    Compile(*fb);
    Compile(*ob1);  // makes the instance data block
    if (!DbList().GiveDBlock(1)) throw EMakroException("the instance data block DB 1 was not made");
}

}  // namespace

void BuildConveyorSample(shell::TMainFormCore& core, const std::filesystem::path& folder) {
    sample::MakeProject(core, folder, [] {
        BuildPlant();
        BuildProgram();
    });
}

}  // namespace korvex::app
