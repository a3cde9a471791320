// The conveyor sample of samples/: the committed folder is what its builder writes, and the
// folder opened as the program opens it runs two virtual minutes at the highest ratio with
// the PLC counting every box, the belt pausing after every fifth and every box removed.

#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/ScopeGuard.h"
#include "shell/SuchenInBaum.h"
#include "SampleFixture.h"
#include "core/AsciiText.h"
#include "core/Location.h"
#include "core/MakroExceptionBase.h"
#include "plc/blocks/SPSProgU.h"
#include "app/sample/ConveyorSample.h"
#include "elements/material/ElFBand.h"
#include "elements/signal/ElTaster.h"
#include "plant/ElDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"
#include "signals/Schnittstelle.h"
#include "support/Signals.h"
#include "symbols/SymList.h"
#include "support/Wait.h"

namespace fs = std::filesystem;
namespace conveyor = korvex::app::conveyor;

namespace {

const fs::path Committed = fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName;

using shell_test::Named;

// What the end of each scan cycle shows, taken in the simulation thread.
struct TCycle {
    int32_t Vt = 0;
    double BeltSpeed = 0;
    int16_t Counter = 0;
    bool Led = false;
};

// Every product by its id: where its front was last seen, whether it reached the beam,
// and how it left the plant.
struct TProductTrack {
    int32_t Front = 0;
    bool ReachedBeam = false;
    bool Gone = false;
    bool GoneAtTerminator = false;
};

class TRunRecorder {
public:
    TRunRecorder(TElFBand& belt, int32_t terminatorX, int32_t until)
        : FBelt(belt), FTerminatorX(terminatorX), FUntil(until) {}

    // Called at the end of every scan cycle (simulation thread).
    void Take() {
        const int32_t vt = SimGlobals().VirtualTime();
        std::lock_guard lock(FLock);
        if (vt > FUntil) return;
        Cycles.push_back({vt, FBelt.OldSpeed_SI_s,
                          korvex::test::ImageWord(MAdr, conveyor::CounterWord),
                          korvex::test::ImageBit(AAdr, conveyor::OutputByte, conveyor::LedBit)});
        std::set<int32_t> present;
        for (TEl* el : PlantLists().NormDynListe) {
            auto* d = dynamic_cast<TElDynamik*>(el);
            if (!d) continue;
            TProductTrack& p = Products[d->PrivId()];
            present.insert(d->PrivId());
            if (p.Gone) continue;
            p.Front = d->FAbsPos.kx + d->FSize.kx;
            p.ReachedBeam = p.ReachedBeam || p.Front >= conveyor::BeamX;
            if (d->FModulIsUnTot) Leave(p);
        }
        // Freed before a cycle end saw it marked: judged by where it was last seen.
        for (auto& [id, p] : Products)
            if (!p.Gone && !present.count(id)) Leave(p);
    }

    std::mutex FLock;
    std::vector<TCycle> Cycles;
    std::map<int32_t, TProductTrack> Products;

private:
    // Gone at the terminator: its front had run onto it (one scan of travel at most short
    // of it, the scan in which it was deleted).
    void Leave(TProductTrack& p) {
        p.Gone = true;
        p.GoneAtTerminator = p.Front >= FTerminatorX - 60000;
    }

    TElFBand& FBelt;
    int32_t FTerminatorX;
    int32_t FUntil;
};

class ConveyorSample : public shell_test::SampleFixture {
protected:
    void OpenCopy() { SampleFixture::OpenCopy(Committed); }
};

TEST_F(ConveyorSample, TheCommittedFolderIsWhatTheBuilderWrites) {
    const fs::path out = Config / "regenerated";
    korvex::app::BuildConveyorSample(MakeCore(), out);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
    shell_test::ExpectCommittedAsMade(Committed, out,
                                      {"Anlage.SAN", "Projekt.ini", "Props.Cpu", "Symliste.ASC", "OB1.S7", "FB1.S7", "DB1.S7"},
                                      "rm -r samples/Conveyor && korvex_make_sample samples/Conveyor");
    // Made again over itself it would take the settings of the folder's old project file.
    EXPECT_THROW(korvex::app::BuildConveyorSample(*Core, out), EMakroException);
}

TEST_F(ConveyorSample, RunsTwoVirtualMinutesAtRatio512UnderThePlc) {
    constexpr int32_t RunMs = 120000;
    OpenCopy();
    auto* belt = dynamic_cast<TElFBand*>(Named(conveyor::BeltName));
    TEl* terminator = Named(conveyor::TerminatorName);
    ASSERT_NE(belt, nullptr);
    ASSERT_NE(terminator, nullptr);
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    TRunRecorder rec(*belt, terminator->FAbsPos.kx, RunMs);
    sim->SetRVRatio(512.0f);
    // The hook reads locals of this test: no scan may run it once they are gone.
    const korvex::ScopeExit unhook([sim] {
        sim->StopSimulation();
        sim->Hooks.CycleEnd = nullptr;
    });
    sim->Hooks.CycleEnd = [&rec] { rec.Take(); };
    ASSERT_TRUE(RunsUntil(RunMs, std::chrono::seconds(120)));
    sim->StopSimulation();
    sim->Hooks.CycleEnd = nullptr;
    Pump();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();

    std::lock_guard lock(rec.FLock);
    ASSERT_FALSE(rec.Cycles.empty());
    ASSERT_EQ(rec.Cycles.back().Vt, RunMs);
    int32_t passed = 0, removed = 0, onTheBelt = 0;
    std::vector<int32_t> lost;
    for (const auto& [id, p] : rec.Products) {
        passed += p.ReachedBeam ? 1 : 0;
        if (p.GoneAtTerminator)
            ++removed;
        else if (p.Gone)
            lost.push_back(id);
        else
            ++onTheBelt;
    }
    const int32_t generated = static_cast<int32_t>(rec.Products.size());
    EXPECT_GE(generated, 25) << "a box every 3 s, less the pauses";
    EXPECT_EQ(rec.Cycles.back().Counter, passed) << "the PLC counts every box at the barrier once";
    EXPECT_TRUE(lost.empty()) << lost.size() << " boxes left the plant elsewhere";
    EXPECT_EQ(removed + onTheBelt, generated);
    EXPECT_LE(onTheBelt, 3) << "only the boxes still on their way";

    // Standstills of the belt once it ran: each follows a fifth box and lasts the pause.
    std::vector<std::pair<int32_t, int32_t>> stops;  // first still cycle, length in ms
    std::vector<int32_t> fifths;                     // cycles where the count reached 5n
    bool ran = false;
    for (std::size_t i = 0; i < rec.Cycles.size(); ++i) {
        const TCycle& c = rec.Cycles[i];
        if (i > 0 && c.Counter != rec.Cycles[i - 1].Counter && c.Counter % conveyor::BoxesPerPause == 0)
            fifths.push_back(c.Vt);
        if (c.BeltSpeed != 0) {
            ran = true;
            continue;
        }
        if (!ran) continue;
        if (i > 0 && rec.Cycles[i - 1].BeltSpeed == 0 && !stops.empty())
            stops.back().second += c.Vt - rec.Cycles[i - 1].Vt;
        else
            stops.push_back({c.Vt, 100});
    }
    ASSERT_GE(fifths.size(), 4u);
    ASSERT_EQ(stops.size(), fifths.size()) << "the belt stops after every fifth box and only then";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        EXPECT_EQ(stops[k].first - fifths[k], 100) << "the scan after the fifth box, pause " << k;
        if (stops[k].first + conveyor::PauseMs < RunMs) {
            EXPECT_GE(stops[k].second, conveyor::PauseMs) << "pause " << k;
            EXPECT_LE(stops[k].second, conveyor::PauseMs + 200) << "pause " << k;
        }
    }
    // The LED shows the running line from the first program cycle on.
    EXPECT_TRUE(std::all_of(rec.Cycles.begin() + 1, rec.Cycles.end(), [](const TCycle& c) { return c.Led; }));
}

TEST_F(ConveyorSample, AnotherProjectOpensQuietlyAfterTheSample) {
    OpenCopy();
    const fs::path other = MakeProject("Leer");
    ASSERT_TRUE(Core->ProjektOeffnen(other.string())) << Boxes();
    Pump();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
    EXPECT_EQ(Named(conveyor::BeltName), nullptr);
}

TEST_F(ConveyorSample, EmptyingTheSymbolTableUnderItsSignalsIsSafe) {
    OpenCopy();
    auto* led = dynamic_cast<TElBitBase*>(Named(conveyor::LedName));
    ASSERT_NE(led, nullptr);
    ASSERT_EQ(led->IntfBit()->ArguText(), "\"Leuchte\"");
    // Each row that goes tells the signals that name it, which look their operand up again.
    GlobalSymList().ClearUpSymlist();
    Pump();
    EXPECT_EQ(Messages->Count("kann nicht kompiliert werden"), 1) << "OB 1 uses the symbols: " << Boxes();
}

TEST_F(ConveyorSample, TheButtonSwitchesTheLineOffAndOnAgain) {
    OpenCopy();
    auto* button = dynamic_cast<TElTaster*>(Named(conveyor::ButtonName));
    auto* belt = dynamic_cast<TElFBand*>(Named(conveyor::BeltName));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(belt, nullptr);
    TSimulation* sim = korvex::shell::ProjektSimulation();
    struct TSeen {
        std::atomic<bool> Led{false}, Moving{false}, Generating{false};
        std::atomic<int32_t> Vt{0};
    } seen;
    sim->SetRVRatio(512.0f);
    // The hook reads locals of this test: no scan may run it once they are gone.
    const korvex::ScopeExit unhook([sim] {
        sim->StopSimulation();
        sim->Hooks.CycleEnd = nullptr;
    });
    sim->Hooks.CycleEnd = [&seen, belt] {
        seen.Led = korvex::test::ImageBit(AAdr, conveyor::OutputByte, conveyor::LedBit);
        seen.Generating = korvex::test::ImageBit(AAdr, conveyor::OutputByte, conveyor::GeneratorBit);
        seen.Moving = belt->OldSpeed_SI_s != 0;
        seen.Vt = SimGlobals().VirtualTime();
    };
    auto until = [](const std::function<bool()>& cond) {
        return korvex::test::WaitFor([&] {
            Pump();
            return cond();
        });
    };
    ASSERT_TRUE(until([&] { return seen.Led && seen.Moving && seen.Generating; })) << Boxes();
    // A click on the button as its picture gives it: pressed and released between two ticks.
    auto click = [button] {
        button->EdiRunMouseDownLeft();
        button->EdiRunMouseUpLeft();
    };
    click();
    EXPECT_TRUE(until([&] { return !seen.Led && !seen.Moving && !seen.Generating; })) << "switched off";
    // It stays off (the PLC saw one press, not a toggle per scan).
    const int32_t off = seen.Vt;
    ASSERT_TRUE(until([&] { return seen.Vt >= off + 3000; }));
    EXPECT_FALSE(seen.Led || seen.Moving || seen.Generating);
    click();
    EXPECT_TRUE(until([&] { return seen.Led && seen.Moving && seen.Generating; })) << "switched on again";
    sim->StopSimulation();
    sim->Hooks.CycleEnd = nullptr;
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(ConveyorSample, TheSearchFindsTheCounterInTheBlockAndItsInstanceButReplacesOnlyInTheBlock) {
    using namespace korvex::shell;
    OpenCopy();
    TSuchBereich area;
    area.InElementen = false;
    area.InCodeBausteinen = area.InDatenBausteinen = true;
    area.ImCode = false;
    std::vector<TSearchHit> hits;
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("anzahl", "", 0), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Text.rfind("DB1 : ", 0), 0u) << hits[0].Text;
    EXPECT_EQ(hits[1].Text.rfind("FB1 : ", 0), 0u) << hits[1].Text;
    hits.clear();
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("anzahl", "Kisten", Opt(soReplace) | Opt(soReplaceAll)), hits);
    hits.clear();
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("kisten", "", 0), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Text.rfind("FB1 : ", 0), 0u) << hits[0].Text;
}

TEST_F(ConveyorSample, TheSearchInTheCodeFindsTheCounterInTheNetworksAndReplacesItThere) {
    using namespace korvex::shell;
    OpenCopy();
    TSuchBereich area;
    area.InElementen = false;
    area.InCodeBausteinen = true;
    area.InDeklaration = false;
    std::vector<TSearchHit> hits;
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("anzahl", "", 0), hits);
    ASSERT_FALSE(hits.empty());
    const size_t found = hits.size();
    std::vector<TSearchHit> before;
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("kisten", "", 0), before);
    for (const TSearchHit& h : hits) {
        const auto* at = dynamic_cast<const TLocationS7Editor*>(h.Location.get());
        ASSERT_NE(at, nullptr) << h.Text;
        EXPECT_EQ(h.Text.rfind("FB1 : ", 0), 0u) << h.Text;
        EXPECT_NE(korvex::UpperAscii(at->FText).find("ANZAHL"), std::string::npos) << h.Text;
    }
    hits.clear();
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("anzahl", "Kisten", Opt(soReplace) | Opt(soReplaceAll)), hits);
    EXPECT_EQ(hits.size(), found);
    hits.clear();
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("anzahl", "", 0), hits);
    EXPECT_TRUE(hits.empty()) << hits.front().Text;
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("kisten", "", 0), hits);
    EXPECT_EQ(hits.size(), found + before.size());
    ASSERT_TRUE(SPSProg());
    EXPECT_TRUE(SPSProg()->GetModified()) << "the replaced networks are saved with the program";
}

TEST_F(ConveyorSample, TheSearchInTheCodeFindsAndReplacesTextInStructuredTextBlocks) {
    using namespace korvex::shell;
    OpenCopy();
    TSTBau st;
    st.SetBauTyp(FCSOpt);
    st.SetStName("Motor");
    st.Text = {"IF Taster THEN", "    Anzahl := Anzahl + 1;", "END_IF;"};
    ASSERT_TRUE(st.SaveToFile());
    TSuchBereich area;
    area.InElementen = false;
    area.InCodeBausteinen = true;
    area.InDeklaration = false;
    std::vector<TSearchHit> hits;
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("taster", "", 0), hits);
    const auto inMotor = [&] {
        std::vector<const TLocationS7Editor*> out;
        for (const TSearchHit& h : hits)
            if (h.Text.rfind("Motor : ", 0) == 0) out.push_back(dynamic_cast<const TLocationS7Editor*>(h.Location.get()));
        return out;
    };
    ASSERT_EQ(inMotor().size(), 1u);
    ASSERT_NE(inMotor()[0], nullptr);
    EXPECT_EQ(inMotor()[0]->FLine, 0);
    EXPECT_EQ(inMotor()[0]->BauLocInfo().LBauTyp, FCSOpt) << "the place opens the block's text editor";
    hits.clear();
    SearchBlocks(ProjectFolder(), area, MakeSearchRequest("anzahl", "Kisten", Opt(soReplace) | Opt(soReplaceAll)), hits);
    EXPECT_EQ(inMotor().size(), 2u) << "both uses on the line are replaced";
    TSTBau back;
    back.LoadCodeFromFile((std::filesystem::path(ProjectFolder()) / "Motor.ST").string());
    EXPECT_EQ(back.Text, (std::vector<std::string>{"IF Taster THEN", "    Kisten := Kisten + 1;", "END_IF;"}));
}

}  // namespace
