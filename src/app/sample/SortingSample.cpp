#include "app/sample/SortingSample.h"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "app/sample/SampleBuild.h"
#include "app/sample/SortingTank.h"
#include "core/MakroException.h"
#include "drives/AntrSpeedBit.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElLinear.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElTerminator.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "plant/AnlageGlob.h"
#include "plant/UnDo.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DL.h"
#include "plc/types/BlockNames.h"
#include "plc/types/DataTypes.h"
#include "plc/types/VarInfo.h"
#include "signals/IntfInfo.h"
#include "symbols/SymList.h"

namespace korvex::app {

namespace {

using namespace sorting;
using sample::BindSignal;
using sample::CodeBlock;
using sample::Compile;
using sample::Place;
using sample::TStl;

// Colours (blue, green, red): the six button colours and two for the boxes.
constexpr uint32_t Red = 0x0000FF, Yellow = 0x00FFFF, Lime = 0x00FF00, Aqua = 0xFFFF00, Blue = 0xFF0000;
constexpr uint32_t SmallBoxColour = 0x00A5FF, LargeBoxColour = 0x8B0000;

// Sizes and places in micrometres. The belts stand 0.1 m high and run at 0.5 m/s; the line
// lies above the operator's desk, the tank beside the line.
constexpr int32_t BeltHeight = 100000;
constexpr double BeltSpeed = 0.5;
constexpr int32_t LineY = 2000000;                    // the feed belt's near edge
constexpr int32_t FeedLength = 6000000, FeedWidth = 600000;
constexpr int32_t PusherX = 2500000;                  // the middle of the pusher and of the second belt
constexpr int32_t SideWidth = 500000, SideLength = 1400000;
constexpr int32_t CurveSide = 800000;
constexpr int32_t EndX = 6000000;                     // where the terminators begin
constexpr int32_t CountX = 5700000;                   // the counting barriers in front of them
// The barrier at the pusher sees a large box when it stands in front of the pusher; the
// size sensor a little before it is only reached by large boxes.
constexpr int32_t BarrierX = PusherX + LargeBox / 2, SizeX = BarrierX - 20000;
constexpr int32_t LowBeamZ = BeltHeight + 100000, HighBeamZ = BeltHeight + 250000;
// The pusher: 0.2 m thick, so that its move of a scan (50 mm) never passes a corner; its
// face waits 20 mm beside the feed belt and goes 20 mm beyond it, so that the box it pushes
// stands on the second belt alone.
constexpr int32_t PusherDepth = 200000, PusherStroke = FeedWidth + 20000 + 20000;

// The element's bit motor runs forward on `operand` at the belt speed; with a brake: full
// speed and standstill within one scan.
TAntrSpeedBit* Motor(TElGetrieben* el, const char* operand, double speed = BeltSpeed) {
    return sample::BitMotor(el, speed, operand);
}

TElFBand* Belt(const char* name, TVect pos, TVect size, TVect direction, const char* operand) {
    auto* belt = Place<TElFBand>(name, pos, size);
    korvex::SetField(*belt, &TElFBand::FEckRVect, direction);
    Motor(belt, operand);
    return belt;
}

TElLichtS* Beam(const char* name, int32_t x, int32_t y0, int32_t y1, int32_t z, const char* operand) {
    auto* barrier = korvex::CreateElement<TElLichtS>();
    barrier->SetElName(name);
    barrier->ResizeBeam({x, y0, z}, {x, y1, z});
    BindSignal(barrier->IntfBit(), operand);
    return barrier;
}

void Generator(const char* name, int32_t box, uint32_t colour, const char* operand) {
    // Both stand just above the head of the feed belt, across its middle; each makes one
    // box of its own size per rising edge of its bit.
    const int32_t at = 150000 + (LargeBox - box) / 2;
    auto* gen = Place<TElGenerator>(name, {at, LineY + (FeedWidth - box) / 2, BeltHeight + 10000}, {box, box, box});
    korvex::SetField(*gen, &TElGenerator::FDelay_SI, 0);
    gen->FGenBaseData.DynRandomColor = false;
    gen->FGenBaseData.DynNormalColor = colour;
    BindSignal(gen->IntfBit(), operand);
}

void BuildLine() {
    Belt(FeedBeltName, {0, LineY, 0}, {FeedLength, FeedWidth, BeltHeight}, {1, 0, 0}, io::FeedBelt);
    Generator(SmallGeneratorName, SmallBox, SmallBoxColour, io::SmallGen);
    Generator(LargeGeneratorName, LargeBox, LargeBoxColour, io::LargeGen);

    const int32_t across0 = LineY - 100000, across1 = LineY + FeedWidth + 100000;
    Beam(SizeSensorName, SizeX, across0, across1, HighBeamZ, io::Size);
    Beam(BarrierName, BarrierX, across0, across1, LowBeamZ, io::Barrier);

    // The pusher rides on a cylinder across the feed belt: its rear end switch while it
    // waits, its front end switch when the box is on the second belt.
    auto* mover = korvex::CreateElement<TElLinearEndS>();
    mover->SetElName(MoverName);
    const int32_t restY = LineY - 20000 - PusherDepth;
    mover->ResizeLin({PusherX, restY - PusherStroke, BeltHeight + 150000}, {PusherX, restY, BeltHeight + 150000});
    mover->Tic1();
    TAntrSpeedBit* drive = Motor(mover, io::PusherOut);
    BindSignal(drive->IntfZur, io::PusherIn);
    BindSignal(mover->EndS1.IntfSens, io::PusherBack);
    BindSignal(mover->EndS2.IntfSens, io::PusherFront);
    Place<TElSchieber>(PusherName, {PusherX - 200000, restY, BeltHeight + 10000}, {400000, PusherDepth, 250000}, mover);

    // Large boxes: the second belt away from the feed belt, the curve to the right, the
    // belt to their terminator; one output runs all three.
    Belt(LargeBeltName, {PusherX - SideWidth / 2, LineY + FeedWidth, 0}, {SideWidth, SideLength, BeltHeight}, {0, 1, 0},
         io::LargeBelts);
    const int32_t curveY = LineY + FeedWidth + SideLength;
    auto* curve = Place<TElFBogen>(CurveName, {PusherX - SideWidth / 2, curveY, 0}, {CurveSide, CurveSide, BeltHeight});
    curve->SetBogenRichtung(fdBog10);  // about its lower right corner
    korvex::SetField(*curve, &TElFBogenX::FFRevers, true);  // clockwise: in from below, out to the right
    Motor(curve, io::LargeBelts);
    const int32_t outX = PusherX - SideWidth / 2 + CurveSide, outY = curveY + CurveSide - SideWidth;
    Belt(OutBeltName, {outX, outY, 0}, {EndX - outX, SideWidth, BeltHeight}, {1, 0, 0}, io::LargeBelts);

    // The terminators, level with the belts: a box is gone as soon as it runs onto one.
    // In front of each a low and a high beam count the boxes and the large ones among them.
    Place<TElTerminator>(SmallTerminatorName, {EndX, LineY, 0}, {400000, FeedWidth, BeltHeight});
    Place<TElTerminator>(LargeTerminatorName, {EndX, outY, 0}, {400000, SideWidth, BeltHeight});
    Beam("Ziel klein", CountX, across0, across1, LowBeamZ, io::End1);
    Beam("Ziel klein hoch", CountX, across0, across1, HighBeamZ, io::End1High);
    Beam("Ziel gross", CountX, outY - 100000, outY + SideWidth + 100000, LowBeamZ, io::End2);
    Beam("Ziel gross hoch", CountX, outY - 100000, outY + SideWidth + 100000, HighBeamZ, io::End2High);
}

// On the desk's top at (x, y) from its corner, below `father` in the tree (the desk when
// nil), drawn at its size, which reads in the window (not at the small own size).
template <class T>
T* PanelElement(const char* name, TEl* desk, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour,
                const char* operand, TEl* father = nullptr) {
    const TVect corner = desk->GetAbsPos();
    auto* el = Place<T>(name, {corner.kx + x, corner.ky + y, corner.kz + desk->GetSize().kz}, {w, h, 50000},
                        father ? father : desk);
    el->SetVisIsOrgGr(false);
    el->FVisSmallLed = false;
    el->SetSize({w, h, 50000});
    el->SetVisColor(colour);
    BindSignal(el->IntfBit(), operand);
    return el;
}

void BuildPanel() {
    // The desk stands below the end of the line, free of the products' ways.
    auto* desk = Place<TElKastTransp>("Bedienpult", {5800000, 200000, 0}, {3000000, 1500000, 800000});
    desk->SetIstPult(true);
    constexpr int32_t B = 400000;  // buttons and lamps of 0.4 m
    constexpr int32_t Row1 = 900000, Row2 = 200000;
    PanelElement<TElSchliesser>(StartButtonName, desk, 200000, Row1, B, B, Lime, io::Start);
    PanelElement<TElOeffner>(StopButtonName, desk, 800000, Row1, B, B, Red, io::Stop);
    // The selector, its three positions side by side: the first is the group's root, the
    // others below it.
    auto* mixed = PanelElement<TElStufenSchalter>(MixedName, desk, 1500000, Row1, B, B, Yellow, io::Mixed);
    PanelElement<TElStufenSchalter>(OnlySmallName, desk, 1500000 + B, Row1, B, B, Yellow, io::OnlySmall, mixed);
    PanelElement<TElStufenSchalter>(OnlyLargeName, desk, 1500000 + 2 * B, Row1, B, B, Yellow, io::OnlyLarge, mixed);
    // The lamps are round, below the buttons.
    for (auto [name, x, colour, operand] : {std::tuple{RunsLedName, 200000, Lime, io::LedRuns},
                                            std::tuple{PumpLedName, 800000, Aqua, io::LedPump},
                                            std::tuple{SortsLedName, 1400000, Yellow, io::LedSorts}})
        PanelElement<TElLED>(name, desk, x, Row2, B, B, colour, operand)
            ->SetVisImageRec(TImageTypeRec::OfType(itZylinder, st1ZAchse));
    // The counter shows the boxes that reached a terminator (an INT of the PLC).
    const TVect corner = desk->GetAbsPos();
    auto* counter = Place<TElCounter>(CounterName, {corner.kx + 2000000, corner.ky + Row2, corner.kz + 800000},
                                      {2 * B, B, 50000}, desk);
    counter->SetVisColor(Blue);
    counter->IntfTriggerValue()->SetAmorphType(atSWord);
    BindSignal(counter->IntfTriggerValue(), "MW " + std::to_string(DoneWord));
}

void BuildPlant() {
    TUnDoBlockScope noUndo;
    BuildLine();
    BuildSortingTank();
    BuildPanel();
    // The first window shows all of it, the panel's buttons at 33 pixels.
    sample::SetFirstWindow({0, 0, 870, 500, 12000, {10000000, 5200000, 3000000}});
    // Opened, the sample runs at once.
    AnlageGlob().FStartAutomatisch = true;
    AnlageGlob().FModified = true;
}

// ---- the program ------------------------------------------------------------------------------

void Symbol(const char* name, const std::string& address, const char* type, const char* comment) {
    auto row = std::make_unique<TVarInfo>();
    row->SetSymStr(name);
    if (!korvex::ReadOperandText(address, row->FAdres)) throw EMakroException("no address: " + address);
    StrToParaTyp(type, row->FTyp);
    row->SetKom(comment);
    GlobalSymList().AddVarInfo(std::move(row), true);
}

void BuildSymbols() {
    Symbol("Start", io::Start, "BOOL", "Taster Linie ein");
    Symbol("Stopp", io::Stop, "BOOL", "Taster Zufuhr aus (Öffner)");
    Symbol("Gemischt", io::Mixed, "BOOL", "Wahlschalter: Kisten gemischt");
    Symbol("NurKlein", io::OnlySmall, "BOOL", "Wahlschalter: nur kleine Kisten");
    Symbol("NurGross", io::OnlyLarge, "BOOL", "Wahlschalter: nur große Kisten");
    Symbol("Schranke", io::Barrier, "BOOL", "Lichtschranke am Schieber");
    Symbol("Groesse", io::Size, "BOOL", "Größensensor: große Kiste");
    Symbol("Ziel1", io::End1, "BOOL", "Kiste vor dem Vernichter klein");
    Symbol("Ziel1Hoch", io::End1High, "BOOL", "große Kiste vor dem Vernichter klein");
    Symbol("Ziel2", io::End2, "BOOL", "Kiste vor dem Vernichter groß");
    Symbol("Ziel2Hoch", io::End2High, "BOOL", "große Kiste vor dem Vernichter groß");
    Symbol("SchieberHinten", io::PusherBack, "BOOL", "Schieber in Grundstellung");
    Symbol("SchieberVorn", io::PusherFront, "BOOL", "Schieber ausgefahren");
    Symbol("Fuellstand", io::Level, "REAL", "Inhalt des Behälters in m³");
    Symbol("Zufuhrband", io::FeedBelt, "BOOL", "Motor Zufuhrband");
    Symbol("Ausschleusband", io::LargeBelts, "BOOL", "Motoren Ausschleusband, Bogen, Abfuhrband");
    Symbol("ErzeugerKlein", io::SmallGen, "BOOL", "eine kleine Kiste auflegen");
    Symbol("ErzeugerGross", io::LargeGen, "BOOL", "eine große Kiste auflegen");
    Symbol("SchieberVor", io::PusherOut, "BOOL", "Zylinder ausfahren");
    Symbol("SchieberZurueck", io::PusherIn, "BOOL", "Zylinder einfahren");
    Symbol("LeuchteLaeuft", io::LedRuns, "BOOL", "Linie läuft");
    Symbol("LeuchtePumpe", io::LedPump, "BOOL", "Pumpe füllt den Behälter");
    Symbol("LeuchteSortiert", io::LedSorts, "BOOL", "Schieber sortiert aus");
    Symbol("Pumpe", io::Pump, "BOOL", "Förderpumpe zum Behälter");
    Symbol("Zulaufventil", io::Valve, "BOOL", "Ventil in den Behälter");
    Symbol("Entnahme", io::DrawPump, "BOOL", "Entnahmepumpe aus dem Behälter");
    Symbol("Zufuehren", "M 0.0", "BOOL", "Takt aus OB 35: eine Kiste auflegen");
    Symbol("LinieEin", "M 0.1", "BOOL", "Linie eingeschaltet");
    Symbol("FlankeZiel1", "M 1.0", "BOOL", "Flanke Ziel1");
    Symbol("FlankeZiel1Hoch", "M 1.1", "BOOL", "Flanke Ziel1Hoch");
    Symbol("FlankeZiel2", "M 1.2", "BOOL", "Flanke Ziel2");
    Symbol("FlankeZiel2Hoch", "M 1.3", "BOOL", "Flanke Ziel2Hoch");
    Symbol("Fertig", "MW " + std::to_string(DoneWord), "INT", "Kisten an den Vernichtern");
    Symbol("Liter", "MW " + std::to_string(LevelWord), "INT", "Inhalt des Behälters in Litern");
    // Blocks: the table gives them the type of their kind.
    auto& syms = GlobalSymList();
    syms.AddSymbol("Sortierer", "FB 1", "Sortierlinie", true);
    syms.AddSymbol("SortDaten", "DB 1", "Instanz der Sortierlinie", true);
    syms.AddSymbol("Zaehler", "DB " + std::to_string(CounterDb), "Zähler und Takte", true);
    syms.AddSymbol("Behaelter", "FC 1", "Füllstandsregelung", true);
    syms.AddSymbol("Zyklus", "OB 1", "Zyklus", true);
    syms.AddSymbol("Takt", "OB 35", "Weckalarm 100 ms", true);
    syms.AddSymbol("Anlauf", "OB 100", "Neustart", true);
}

// The global DB: the counters first (their places are in the header), then the clocks.
void BuildCounterDb() {
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(CounterDb), nullptr);
    db->BauKopf.Titel_o_UdtName = "Zaehler";
    TS7DeklaB* d = db->DekloB();
    for (const char* name : {"Klein", "Gross", "AmEnde1", "AmEnde2", "GrossAmEnde1", "GrossAmEnde2", "Takt",
                             "Intervall", "Nachlauf", "NachlaufZeit"})
        d->AddNewLine(name, StatDekla, "INT");
    d->AddNewLine("Muster", StatDekla, "DWORD");
    d->AddNewLine("Fuellungen", StatDekla, "INT");
    d->UpdateMainDekla();
    int32_t err = 0;
    db->MakeMem(err);
    if (err != 0) throw EMakroException("DB " + std::to_string(CounterDb) + " gets no memory (error " +
                                        std::to_string(err) + ")");
    TS7DB* raw = DbList().SetBlock(std::move(db));
    raw->SetDataFromDlToMem();
}

// Counts one up in the counter DB; the label, when given, stands in front.
std::vector<TStl> Count(const char* counter, const char* label = "") {
    const std::string c = std::string("\"Zaehler\".") + counter;
    return {{l__tok, c, label}, {p__tok, "1"}, {t__tok, c}};
}

std::vector<TStl> Join(std::initializer_list<std::vector<TStl>> parts) {
    std::vector<TStl> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

void BuildProgram() {
    BuildSymbols();
    BuildCounterDb();

    // The line. Start switches it on (OB 100 does at the start), Stopp ends the feed and
    // the belts run on for the run-down time, so that every box reaches its terminator.
    // At the barrier the size sensor decides: a small box is counted and runs on, for a
    // large one the feed belt stops, the pusher pushes it onto the second belt and comes
    // back, and the belt goes on. The feed clock of OB 35 asks for a box; the selector, or
    // in "Gemischt" the pattern of the counter DB, gives its size.
    TS7Bau* fb = CodeBlock(
        FB_Opt, 1, "Sortierlinie",
        {{"Start", InDekla, "BOOL"},
         {"Stopp", InDekla, "BOOL"},
         {"Schranke", InDekla, "BOOL"},
         {"Groesse", InDekla, "BOOL"},
         {"Hinten", InDekla, "BOOL"},
         {"Vorn", InDekla, "BOOL"},
         {"NurKlein", InDekla, "BOOL"},
         {"NurGross", InDekla, "BOOL"},
         {"Band1", OutDekla, "BOOL"},
         {"Band2", OutDekla, "BOOL"},
         {"ErzKlein", OutDekla, "BOOL"},
         {"ErzGross", OutDekla, "BOOL"},
         {"Vor", OutDekla, "BOOL"},
         {"Zurueck", OutDekla, "BOOL"},
         {"Laeuft", OutDekla, "BOOL"},
         {"Sortiert", OutDekla, "BOOL"},
         {"Ein", InOutDekla, "BOOL"},
         {"Takt", InOutDekla, "BOOL"},
         {"Schieben", StatDekla, "BOOL"},
         {"Rueck", StatDekla, "BOOL"},
         {"Halt", StatDekla, "BOOL"},
         {"FlankeS", StatDekla, "BOOL"},
         {"Neu", TempDekla, "BOOL"}},
        Join({{{u__tok, "#Start"},
               {s__tok, "#Ein"},
               {un_tok, "#Stopp"},
               {r__tok, "#Ein"},
               // While the line is on the run-down starts anew; OB 35 counts it down.
               {u__tok, "#Ein"},
               {spbn_tok, "LAUF"},
               {l__tok, "\"Zaehler\".NachlaufZeit"},
               {t__tok, "\"Zaehler\".Nachlauf"},
               {l__tok, "\"Zaehler\".Nachlauf", "LAUF"},
               {l__tok, "0"},
               {gI_tok},
               {gl_tok, "#Laeuft"},
               // A box at the barrier.
               {u__tok, "#Schranke"},
               {FP_tok, "#FlankeS"},
               {spbn_tok, "SCHB"},
               {u__tok, "#Groesse"},
               {spb__tok, "GROS"}},
              Count("Klein"),
              {{spa__tok, "SCHB"}},
              Count("Gross", "GROS"),
              {{SETtok},
               {s__tok, "#Schieben"},
               {s__tok, "#Halt"},
               // The pusher: out to its front end, back to its rear end, then the belt goes on.
               {u__tok, "#Schieben", "SCHB"},
               {u__tok, "#Vorn"},
               {r__tok, "#Schieben"},
               {s__tok, "#Rueck"},
               {u__tok, "#Rueck"},
               {u__tok, "#Hinten"},
               {r__tok, "#Rueck"},
               {r__tok, "#Halt"},
               {u__tok, "#Schieben"},
               {gl_tok, "#Vor"},
               {u__tok, "#Rueck"},
               {gl_tok, "#Zurueck"},
               {u__tok, "#Halt"},
               {gl_tok, "#Sortiert"},
               {u__tok, "#Laeuft"},
               {un_tok, "#Halt"},
               {gl_tok, "#Band1"},
               {u__tok, "#Laeuft"},
               {gl_tok, "#Band2"},
               // The feed: one box per request of the clock while the line is on.
               {u__tok, "#Takt"},
               {u__tok, "#Ein"},
               {gl_tok, "#Neu"},
               {SETtok},
               {r__tok, "#Takt"},
               {CLRtok},
               {gl_tok, "#ErzKlein"},
               {gl_tok, "#ErzGross"},
               {u__tok, "#Neu"},
               {spbn_tok, "ENDE"},
               {l__tok, "\"Zaehler\".Muster"},
               {RLD_tok, "1"},
               {t__tok, "\"Zaehler\".Muster"},
               {u__tok, "#NurGross"},
               {spb__tok, "GR"},
               {u__tok, "#NurKlein"},
               {spb__tok, "KL"},
               {l__tok, "\"Zaehler\".Muster"},
               {l__tok, "L#1"},
               {UD_tok},
               {l__tok, "L#0"},
               {glDtok},
               {spb__tok, "KL"},
               {SETtok, "", "GR"},
               {gl_tok, "#ErzGross"},
               {spa__tok, "ENDE"},
               {SETtok, "", "KL"},
               {gl_tok, "#ErzKlein"},
               {NOP_tok, "0", "ENDE"}}}));

    // The tank: the pump fills through the valve below the lower switch point and stops
    // above the upper one; the drawing pump takes water while the line runs.
    const std::string on = "1.500000e-001", off = "3.000000e-001";
    TS7Bau* fc = CodeBlock(FC_Opt, 1, "Fuellstandsregelung",
                           {{"Stand", FInDekla, "REAL"},
                            {"Verbrauch", FInDekla, "BOOL"},
                            {"Ventil", FOutDekla, "BOOL"},
                            {"Entnahme", FOutDekla, "BOOL"},
                            {"Liter", FOutDekla, "INT"},
                            {"Pumpe", FInOutDekla, "BOOL"}},
                           {{l__tok, "#Stand"},
                            {l__tok, on},
                            {kR_tok},
                            {un_tok, "#Pumpe"},
                            {spbn_tok, "HALT"},
                            {s__tok, "#Pumpe"},
                            {l__tok, "\"Zaehler\".Fuellungen"},
                            {p__tok, "1"},
                            {t__tok, "\"Zaehler\".Fuellungen"},
                            {l__tok, "#Stand", "HALT"},
                            {l__tok, off},
                            {gR_tok},
                            {r__tok, "#Pumpe"},
                            {u__tok, "#Pumpe"},
                            {gl_tok, "#Ventil"},
                            {u__tok, "#Verbrauch"},
                            {gl_tok, "#Entnahme"},
                            {l__tok, "#Stand"},
                            {l__tok, "1.000000e+003"},
                            {xR_tok},
                            {RND__tok},
                            {t__tok, "#Liter"}});

    TS7Bau* ob1 = CodeBlock(OB_Opt, 1, "Zyklus", {},
                            {{caltok, "\"Sortierer\", \"SortDaten\""},
                             {partok, "\"Start\""},
                             {partok, "\"Stopp\""},
                             {partok, "\"Schranke\""},
                             {partok, "\"Groesse\""},
                             {partok, "\"SchieberHinten\""},
                             {partok, "\"SchieberVorn\""},
                             {partok, "\"NurKlein\""},
                             {partok, "\"NurGross\""},
                             {partok, "\"Zufuhrband\""},
                             {partok, "\"Ausschleusband\""},
                             {partok, "\"ErzeugerKlein\""},
                             {partok, "\"ErzeugerGross\""},
                             {partok, "\"SchieberVor\""},
                             {partok, "\"SchieberZurueck\""},
                             {partok, "\"LeuchteLaeuft\""},
                             {partok, "\"LeuchteSortiert\""},
                             {partok, "\"LinieEin\""},
                             {partok, "\"Zufuehren\""},
                             {caltok, "\"Behaelter\""},
                             {partok, "\"Fuellstand\""},
                             {partok, "\"LeuchteLaeuft\""},
                             {partok, "\"Zulaufventil\""},
                             {partok, "\"Entnahme\""},
                             {partok, "\"Liter\""},
                             {partok, "\"Pumpe\""},
                             {u__tok, "\"Pumpe\""},
                             {gl_tok, "\"LeuchtePumpe\""}});

    // Every 100 ms: the feed clock while the feed belt runs, the run-down, and the boxes
    // that arrive at the terminators, counted here apart from the sorting in OB 1.
    std::vector<TStl> ob35Lines = {{u__tok, "\"Zufuhrband\""},
                                   {spbn_tok, "NACH"},
                                   {l__tok, "\"Zaehler\".Takt"},
                                   {p__tok, "1"},
                                   {t__tok, "\"Zaehler\".Takt"},
                                   {l__tok, "\"Zaehler\".Intervall"},
                                   {ggItok},
                                   {spbn_tok, "NACH"},
                                   {l__tok, "0"},
                                   {t__tok, "\"Zaehler\".Takt"},
                                   {SETtok},
                                   {s__tok, "\"Zufuehren\""},
                                   {l__tok, "\"Zaehler\".Nachlauf", "NACH"},
                                   {l__tok, "0"},
                                   {gI_tok},
                                   {spbn_tok, "Z1"},
                                   {l__tok, "\"Zaehler\".Nachlauf"},
                                   {p__tok, "-1"},
                                   {t__tok, "\"Zaehler\".Nachlauf"}};
    struct TArrival {
        const char *Sensor, *Edge, *Counter, *Label, *Next;
    };
    const TArrival arrivals[] = {{"\"Ziel1\"", "\"FlankeZiel1\"", "AmEnde1", "Z1", "Z2"},
                                 {"\"Ziel1Hoch\"", "\"FlankeZiel1Hoch\"", "GrossAmEnde1", "Z2", "Z3"},
                                 {"\"Ziel2\"", "\"FlankeZiel2\"", "AmEnde2", "Z3", "Z4"},
                                 {"\"Ziel2Hoch\"", "\"FlankeZiel2Hoch\"", "GrossAmEnde2", "Z4", "SUM"}};
    for (const TArrival& a : arrivals) {
        ob35Lines.push_back({u__tok, a.Sensor, a.Label});
        ob35Lines.push_back({FP_tok, a.Edge});
        ob35Lines.push_back({spbn_tok, a.Next});
        for (const TStl& l : Count(a.Counter)) ob35Lines.push_back(l);
    }
    for (const TStl& l : std::vector<TStl>{{l__tok, "\"Zaehler\".AmEnde1", "SUM"},
                                           {l__tok, "\"Zaehler\".AmEnde2"},
                                           {pI_tok},
                                           {t__tok, "\"Fertig\""}})
        ob35Lines.push_back(l);
    TS7Bau* ob35 = CodeBlock(OB_Opt, 35, "Takt", {}, ob35Lines);

    // The start values: counters and clocks at 0, a box every 2.5 s, 25 s of run-down, the
    // pattern of sizes, and the line on.
    std::vector<TStl> ob100Lines = {{l__tok, "0"}};
    for (const char* c : {"Klein", "Gross", "AmEnde1", "AmEnde2", "GrossAmEnde1", "GrossAmEnde2", "Takt", "Nachlauf",
                          "Fuellungen"})
        ob100Lines.push_back({t__tok, std::string("\"Zaehler\".") + c});
    for (const TStl& l : std::vector<TStl>{{l__tok, "25"},
                                           {t__tok, "\"Zaehler\".Intervall"},
                                           {l__tok, "250"},
                                           {t__tok, "\"Zaehler\".NachlaufZeit"},
                                           {l__tok, "DW#16#4D2C9A53"},
                                           {t__tok, "\"Zaehler\".Muster"},
                                           {SETtok},
                                           {s__tok, "\"LinieEin\""},
                                           {r__tok, "\"Zufuehren\""}})
        ob100Lines.push_back(l);
    TS7Bau* ob100 = CodeBlock(OB_Opt, 100, "Anlauf", {}, ob100Lines);

    Compile(*fb);
    Compile(*fc);
    Compile(*ob1);  // makes the instance data block
    Compile(*ob35);
    Compile(*ob100);
    if (!DbList().GiveDBlock(1)) throw EMakroException("the instance data block DB 1 was not made");
}

}  // namespace

void BuildSortingSample(shell::TMainFormCore& core, const std::filesystem::path& folder) {
    sample::MakeProject(core, folder, [] {
        BuildPlant();
        BuildProgram();
    });
}

}  // namespace korvex::app
