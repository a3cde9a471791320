// The sorting sample of samples/: the committed folder is what its builder writes, and the
// folder opened as the program opens it sorts two virtual minutes of boxes under the PLC:
// every box ends at the terminator of its size, the PLC's counters in DB 2 equal what
// arrived there, the tank stays between its limits, and the panel's buttons and selector
// act on the line.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SampleFixture.h"
#include "app/sample/SortingSample.h"
#include "core/MakroException.h"
#include "elements/material/ElTerminator.h"
#include "elements/process/ElTopf.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "plant/ElDyn.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/types/VarInfo.h"
#include "shell/SimulationPart.h"
#include "signals/Schnittstelle.h"
#include "support/Signals.h"
#include "support/Wait.h"

namespace fs = std::filesystem;
namespace sorting = korvex::app::sorting;

namespace {

const fs::path Committed = fs::path(KORVEX_SAMPLES_DIR) / korvex::app::SortingSampleName;
// Beside the project the folder holds its test macro, written by hand.
constexpr const char* MacroFile = "Sortiertest.qmm";

using shell_test::Named;

// An INT of the PLC by its operand ("DB2.DBW 4", "MW 10").
int16_t PlcInt(const std::string& operand) {
    TAdrs a;
    if (!korvex::ReadOperandText(operand, a)) return -1;
    int32_t err = 0;
    const uint8_t* w = Schnittstelle().GiveWord(a.Opt, a.ByteNr, a.DBNr, nullptr, err);
    if (err != 0 || !w || w == IntfDummy) return -1;
    return static_cast<int16_t>(static_cast<uint16_t>(w[0] | (w[1] << 8)));
}
int16_t Counter(uint32_t byte) { return PlcInt("DB" + std::to_string(sorting::CounterDb) + ".DBW " + std::to_string(byte)); }

// An axis-aligned area of the plan (micrometres), from an element's box.
struct TArea {
    int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    static TArea Of(const TEl& el) {
        const TVect p = el.GetAbsPos(), s = el.GetSize();
        return {p.kx, p.ky, p.kx + s.kx, p.ky + s.ky};
    }
    bool Holds(int32_t x, int32_t y) const { return x >= X0 && x <= X1 && y >= Y0 && y <= Y1; }
};

enum class TEnd { OnItsWay, SmallEnd, LargeEnd, Curve, Elsewhere };

// Every product by its kind and id: its height, where its centre and front were last seen,
// whether its front reached the sorting barrier and the counting beams, whether it ever left
// the feed belt sideways, and where it left the plant.
struct TBox {
    bool Large = false;
    TVect Centre{};
    int32_t Front = 0;
    int32_t Born = 0;
    // When its front reached the sorting barrier and the counting beams (-1: never).
    int32_t AtBarrier = -1, Counted = -1;
    bool LeftFeedBelt = false;
    TEnd End = TEnd::OnItsWay;
};

// What the end of each scan shows, taken in the simulation thread.
class TSortRecorder {
public:
    TSortRecorder() {
        auto area = [](const char* name) {
            TEl* el = Named(name);
            EXPECT_NE(el, nullptr) << name;
            return el ? TArea::Of(*el) : TArea{};
        };
        FSmallEnd = area(sorting::SmallTerminatorName);
        FLargeEnd = area(sorting::LargeTerminatorName);
        FCurve = area(sorting::CurveName);
        FFeed = area(sorting::FeedBeltName);
        auto* barrier = dynamic_cast<TElLichtS*>(Named(sorting::BarrierName));
        EXPECT_NE(barrier, nullptr);
        FBarrierX = barrier ? barrier->AbsStartPoint().kx : 0;
        FCountX = FSmallEnd.X0 - 300000;
        FTank = dynamic_cast<TElTopf*>(Named(sorting::TankName));
        EXPECT_NE(FTank, nullptr);
        FCounter = dynamic_cast<TElCounter*>(Named(sorting::CounterName));
        EXPECT_NE(FCounter, nullptr);
    }

    void Take() {
        const int32_t vt = SimGlobals().VirtualTime();
        std::lock_guard lock(FLock);
        if (vt > Until) return;
        LastVt = vt;
        std::set<std::pair<bool, int32_t>> present;
        auto walk = [&](const TElemList& list, bool rotatable) {
            for (TEl* el : list) {
                auto* d = dynamic_cast<TElDynamik*>(el);
                if (!d) continue;
                const std::pair<bool, int32_t> key{rotatable, d->PrivId()};
                auto [it, fresh] = Boxes.try_emplace(key);
                TBox& b = it->second;
                if (fresh) {
                    b.Large = d->FSize.kz > (sorting::SmallBox + sorting::LargeBox) / 2;
                    b.Born = vt;
                }
                present.insert(key);
                if (b.End != TEnd::OnItsWay) continue;
                b.Centre = d->GetCenter();
                b.Front = b.Centre.kx + d->FSize.kx / 2;
                if (!rotatable && b.Front >= FBarrierX && b.AtBarrier < 0) b.AtBarrier = vt;
                if (b.Front >= FCountX && b.Counted < 0) b.Counted = vt;
                if (!rotatable && b.Centre.kx < FCurve.X0 && !FFeed.Holds(b.Centre.kx, b.Centre.ky))
                    b.LeftFeedBelt = true;
                if (d->FModulIsUnTot) Leave(b);
            }
        };
        walk(PlantLists().NormDynListe, false);
        walk(SimGlobals().DrehDynListe, true);
        // Freed before a cycle end saw it marked: judged by where it was last seen.
        for (auto& [key, b] : Boxes)
            if (b.End == TEnd::OnItsWay && !present.count(key)) Leave(b);
        int32_t alive = 0;
        for (const auto& [key, b] : Boxes) alive += b.End == TEnd::OnItsWay ? 1 : 0;
        Cycles.push_back({vt, *ImageByte(EAdr, 0), *ImageByte(AAdr, 0), *ImageByte(AAdr, 1), alive});
        const double content = FTank ? FTank->Mischung.FMenge_m3 : 0;
        MinContent = std::min(MinContent, content);
        MaxContent = std::max(MaxContent, content);
        const bool pump = korvex::test::ImageBit(AAdr, 2, 0);
        PumpStarts += pump && !FPump ? 1 : 0;
        FPump = pump;
        if (vt == Until) TakeEnd(content);
    }

    // The PLC's counters and words, the panel's counter and the tank at the last scan.
    struct TLast {
        std::map<uint32_t, int16_t> Db;
        int16_t Done = 0, Litres = 0;
        int32_t Shown = 0;
        double Content = 0;
    } AtEnd;

    // The image bytes EB 0 (panel), AB 0 (belts, generators, pusher), AB 1 (lamps) and the
    // boxes in the plant at the end of a scan.
    struct TCycle {
        int32_t Vt;
        uint8_t E0, A0, A1;
        int32_t Alive;
    };
    // The first scan at or after `vt` in which `pred` holds; nullptr when none.
    const TCycle* First(int32_t vt, const std::function<bool(const TCycle&)>& pred) const {
        for (const TCycle& c : Cycles)
            if (c.Vt >= vt && pred(c)) return &c;
        return nullptr;
    }

    std::mutex FLock;
    std::vector<TCycle> Cycles;
    int32_t Until = 0, LastVt = 0;
    std::map<std::pair<bool, int32_t>, TBox> Boxes;  // (rotatable, id)
    double MinContent = 1e9, MaxContent = -1e9;
    int32_t PumpStarts = 0;

private:
    void TakeEnd(double content) {
        namespace db = sorting::db;
        for (uint32_t at : {db::Small, db::Large, db::AtEnd1, db::AtEnd2, db::LargeAtEnd1, db::LargeAtEnd2, db::Fillings})
            AtEnd.Db[at] = Counter(at);
        AtEnd.Done = PlcInt("MW " + std::to_string(sorting::DoneWord));
        AtEnd.Litres = PlcInt("MW " + std::to_string(sorting::LevelWord));
        AtEnd.Shown = FCounter ? FCounter->CurrentValue() : -1;
        AtEnd.Content = content;
    }

    // Gone at a terminator: its front had run onto it (a scan of travel at most short of
    // it, the scan in which it was deleted); gone on the curve: it became a rotatable one.
    void Leave(TBox& b) {
        const int32_t x = b.Centre.kx, y = b.Centre.ky;
        const int32_t reach = b.Front + 60000;
        if (reach >= FSmallEnd.X0 && FSmallEnd.Holds(FSmallEnd.X0, y))
            b.End = TEnd::SmallEnd;
        else if (reach >= FLargeEnd.X0 && FLargeEnd.Holds(FLargeEnd.X0, y))
            b.End = TEnd::LargeEnd;
        else if (FCurve.Holds(x, y) || FCurve.Holds(x, y + 60000))
            b.End = TEnd::Curve;
        else
            b.End = TEnd::Elsewhere;
    }

    TArea FSmallEnd, FLargeEnd, FCurve, FFeed;
    int32_t FBarrierX = 0, FCountX = 0;
    TElTopf* FTank = nullptr;
    TElCounter* FCounter = nullptr;
    bool FPump = false;
};

class SortingSample : public shell_test::SampleFixture {
protected:
    // The sample as the program opens it, its recorder made from its elements while it
    // still stands (the scan changes the lists of elements once it runs).
    void OpenCopy() {
        SampleFixture::OpenCopy(Committed);
        ASSERT_NE(korvex::shell::ProjektSimulation(), nullptr);
        Rec = std::make_unique<TSortRecorder>();
    }
    // It starts by itself once the main form handles its queue; it runs at the highest pace
    // and the recorder sees every scan up to `until`.
    void Run(int32_t until) {
        TSimulation* sim = korvex::shell::ProjektSimulation();
        Rec->Until = until;
        sim->SetRVRatio(512.0f);
        sim->Hooks.CycleEnd = [rec = Rec.get()] { rec->Take(); };
        ASSERT_TRUE(Until([] { return SimGlobals().Status() == TSimulationStatus::Run; })) << Boxes();
    }
    static bool Until(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(60)) {
        return korvex::test::WaitFor(
            [&] {
                Pump();
                return cond();
            },
            bound);
    }
    static bool RunUntil(int32_t vt) {
        return Until([vt] { return SimGlobals().VirtualTime() >= vt; }, std::chrono::seconds(120));
    }
    void Stop() {
        TSimulation* sim = korvex::shell::ProjektSimulation();
        sim->StopSimulation();
        sim->Hooks.CycleEnd = nullptr;
        Pump();
    }
    // A click on a button as its picture gives it: pressed and released between two ticks.
    static void Click(TElTaster& button) {
        button.EdiRunMouseDownLeft();
        button.EdiRunMouseUpLeft();
    }
    template <class T>
    static T& Element(const char* name) {
        auto* el = dynamic_cast<T*>(Named(name));
        if (!el) throw EMakroException(std::string("no element ") + name);
        return *el;
    }

    std::unique_ptr<TSortRecorder> Rec;
};

TEST_F(SortingSample, TheCommittedFolderIsWhatTheBuilderWrites) {
    // Made as the folder is made again: beside its test macro, which the builder leaves.
    const fs::path out = Config / "regenerated";
    fs::create_directories(out);
    fs::copy_file(Committed / MacroFile, out / MacroFile);
    korvex::app::BuildSortingSample(MakeCore(), out);
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
    shell_test::ExpectCommittedAsMade(
        Committed, out,
        {"Anlage.SAN", "Projekt.ini", "Props.Cpu", "Symliste.ASC", "OB1.S7", "OB35.S7", "OB100.S7", "FB1.S7", "FC1.S7",
         "DB1.S7", "DB2.S7", MacroFile},
        "find samples/Sorting -type f ! -name '*.qmm' -delete && korvex_make_sample --sorting samples/Sorting");
    // Made again over itself it would take the settings of the folder's old project file.
    EXPECT_THROW(korvex::app::BuildSortingSample(*Core, out), EMakroException);
}

TEST_F(SortingSample, SortsTwoVirtualMinutesOfBoxesByTheirSizeUnderThePlc) {
    constexpr int32_t RunMs = 120000;
    OpenCopy();
    Run(RunMs);
    ASSERT_TRUE(RunUntil(RunMs)) << "virtual time " << SimGlobals().VirtualTime();
    Stop();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();

    TSortRecorder& rec = *Rec;
    std::lock_guard lock(rec.FLock);
    ASSERT_EQ(rec.LastVt, RunMs);
    // When boxes reached the sorting barrier and the counting beams, by size.
    std::vector<int32_t> smallAtBarrier, largeAtBarrier, smallCounted, largeCounted;
    int32_t small = 0, large = 0, rotatable = 0, onTheirWay = 0, turnedAtCurve = 0;
    auto note = [](std::vector<int32_t>& times, int32_t vt) {
        if (vt >= 0) times.push_back(vt);
    };
    for (const auto& [key, b] : rec.Boxes) {
        const bool turned = key.first;
        SCOPED_TRACE(std::string(turned ? "rotatable" : "box") + " " + std::to_string(key.second) + " born at " +
                     std::to_string(b.Born) + " ms, last at x " + std::to_string(b.Centre.kx) + ", y " +
                     std::to_string(b.Centre.ky));
        onTheirWay += b.End == TEnd::OnItsWay ? 1 : 0;
        if (turned) {
            ++rotatable;
            EXPECT_TRUE(b.Large) << "only large boxes take the curve";
            EXPECT_TRUE(b.End == TEnd::LargeEnd || b.End == TEnd::OnItsWay) << int(b.End);
            note(largeCounted, b.Counted);
            continue;
        }
        (b.Large ? large : small) += 1;
        note(b.Large ? largeAtBarrier : smallAtBarrier, b.AtBarrier);
        if (b.Large) {
            EXPECT_TRUE(b.End == TEnd::Curve || b.End == TEnd::OnItsWay) << "a large box leaves by the curve";
            turnedAtCurve += b.End == TEnd::Curve ? 1 : 0;
        } else {
            EXPECT_FALSE(b.LeftFeedBelt) << "a small box stays on the feed belt";
            EXPECT_TRUE(b.End == TEnd::SmallEnd || b.End == TEnd::OnItsWay) << int(b.End);
            note(smallCounted, b.Counted);
        }
    }
    EXPECT_GE(small, 12) << "a box every 2.5 s of the feed belt's run, of both sizes";
    EXPECT_GE(large, 8);
    EXPECT_LE(onTheirWay, 6) << "only the boxes still on their way";
    // The PLC sorted what came to its barrier and counted what reached the terminators: its
    // counts at the last scan are what its sensors had reported, a box that reached one in
    // the last two scans perhaps not yet (boxes follow a second or more apart).
    auto reported = [RunMs](const std::vector<int32_t>& times, int16_t count) {
        const auto upTo = [&times](int32_t vt) {
            return static_cast<int32_t>(std::count_if(times.begin(), times.end(), [vt](int32_t t) { return t <= vt; }));
        };
        return count >= upTo(RunMs - 200) && count <= upTo(RunMs) && !times.empty()
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "the PLC counted " << count << " of " << times.size();
    };
    namespace db = sorting::db;
    std::map<uint32_t, int16_t>& plc = rec.AtEnd.Db;
    EXPECT_TRUE(reported(smallAtBarrier, plc[db::Small])) << "small boxes let pass";
    EXPECT_TRUE(reported(largeAtBarrier, plc[db::Large])) << "large boxes pushed out";
    EXPECT_TRUE(reported(smallCounted, plc[db::AtEnd1])) << "at the small terminator";
    EXPECT_TRUE(reported(largeCounted, plc[db::AtEnd2])) << "at the large terminator";
    EXPECT_EQ(plc[db::LargeAtEnd1], 0);
    EXPECT_EQ(plc[db::LargeAtEnd2], plc[db::AtEnd2]);
    EXPECT_EQ(rotatable, turnedAtCurve) << "each large box goes on as a rotatable one on the curve";
    // The panel's counter shows the boxes done.
    EXPECT_EQ(rec.AtEnd.Done, plc[db::AtEnd1] + plc[db::AtEnd2]);
    EXPECT_EQ(rec.AtEnd.Shown, rec.AtEnd.Done);
    // The tank stayed between its limits while the pump filled it again and again.
    EXPECT_GE(rec.MinContent * 1000, sorting::LevelMin_l);
    EXPECT_LE(rec.MaxContent * 1000, sorting::LevelMax_l);
    EXPECT_LT(rec.MinContent, sorting::PumpOnBelow_m3 + 0.005) << "the level fell to the lower switch point";
    EXPECT_GT(rec.MaxContent, sorting::PumpOffAbove_m3 - 0.005) << "and rose to the upper one";
    EXPECT_GE(rec.PumpStarts, 2);
    EXPECT_EQ(plc[db::Fillings], rec.PumpStarts);
    // The PLC's litres are those of the scan before (its input was read at the scan's start).
    EXPECT_NEAR(rec.AtEnd.Litres, rec.AtEnd.Content * 1000, 4.0);
}

// Bits of the panel and the line in the image bytes of a scan.
constexpr uint8_t StartBit = 1u << 0, StopBit = 1u << 1, OnlySmallBit = 1u << 3, OnlyLargeBit = 1u << 4;
constexpr uint8_t FeedBeltBit = 1u << 0, LargeBeltsBit = 1u << 1, GeneratorBits = 0x0C, RunsLedBit = 1u << 0;

struct TSelectorCase {
    const char* Position;
    uint8_t Bit;
    bool Large;
};

class SortingSelector : public SortingSample, public ::testing::WithParamInterface<TSelectorCase> {};

TEST_P(SortingSelector, APositionOfTheSelectorFeedsBoxesOfItsSizeOnly) {
    const TSelectorCase& c = GetParam();
    OpenCopy();
    auto& position = Element<TElStufenSchalter>(c.Position);
    Run(60000);
    ASSERT_TRUE(RunUntil(10000));
    position.Klicked();
    ASSERT_TRUE(RunUntil(40000));
    Stop();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();

    TSortRecorder& rec = *Rec;
    std::lock_guard lock(rec.FLock);
    const auto* switched = rec.First(10000, [&c](const auto& s) { return (s.E0 & c.Bit) != 0; });
    ASSERT_NE(switched, nullptr) << "the position is active";
    EXPECT_EQ(switched->E0 & 0x1C, c.Bit) << "the other positions are off";
    int32_t after = 0;
    for (const auto& [key, b] : rec.Boxes) {
        // A box the PLC decided on in the scan that saw the switch may be born a scan later.
        if (key.first || b.Born <= switched->Vt + 300) continue;
        ++after;
        EXPECT_EQ(b.Large, c.Large) << "box born at " << b.Born;
    }
    EXPECT_GE(after, 6) << "the feed goes on";
}

INSTANTIATE_TEST_SUITE_P(Positions, SortingSelector,
                         ::testing::Values(TSelectorCase{sorting::OnlySmallName, OnlySmallBit, false},
                                           TSelectorCase{sorting::OnlyLargeName, OnlyLargeBit, true}),
                         [](const auto& p) { return p.param.Large ? "OnlyLarge" : "OnlySmall"; });

TEST_F(SortingSample, StopRunsTheLineEmptyAndStartRunsItAgain) {
    constexpr int32_t RunDownMs = 25000;
    OpenCopy();
    auto& stop = Element<TElTaster>(sorting::StopButtonName);
    auto& start = Element<TElTaster>(sorting::StartButtonName);
    Run(90000);
    ASSERT_TRUE(RunUntil(20000));
    Click(stop);
    ASSERT_TRUE(RunUntil(50000));
    Click(start);
    ASSERT_TRUE(RunUntil(60000));
    Stop();
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();

    TSortRecorder& rec = *Rec;
    std::lock_guard lock(rec.FLock);
    const auto* pressed = rec.First(20000, [](const auto& s) { return (s.E0 & StopBit) == 0; });
    ASSERT_NE(pressed, nullptr) << "the stop button opened its contact";
    const auto* released = rec.First(pressed->Vt, [](const auto& s) { return (s.E0 & StopBit) != 0; });
    ASSERT_NE(released, nullptr);
    EXPECT_LE(released->Vt - pressed->Vt, 200) << "a click is one scan";
    // No box is fed after the press; the belts run on for the run-down and then stand.
    for (const auto& [key, b] : rec.Boxes)
        if (!key.first && b.Born > pressed->Vt + 300 && b.Born < 50000)
            ADD_FAILURE() << "a box fed at " << b.Born << " ms after the stop at " << pressed->Vt;
    const auto* off = rec.First(pressed->Vt, [](const auto& s) { return (s.A1 & RunsLedBit) == 0; });
    ASSERT_NE(off, nullptr) << "the line stops";
    EXPECT_NEAR(off->Vt - pressed->Vt, RunDownMs, 200);
    EXPECT_EQ(off->A0 & (FeedBeltBit | LargeBeltsBit), 0) << "the belts stand with the lamp off";
    EXPECT_EQ(off->Alive, 0) << "every box has reached its terminator";
    const auto* started = rec.First(off->Vt, [](const auto& s) { return (s.E0 & StartBit) != 0; });
    ASSERT_NE(started, nullptr) << "the start button closed its contact";
    const auto* on = rec.First(off->Vt, [](const auto& s) { return (s.A1 & RunsLedBit) != 0; });
    ASSERT_NE(on, nullptr) << "the start button switches the line on again";
    EXPECT_EQ(on->Vt, started->Vt) << "in the scan that saw the button";
    EXPECT_NE(on->A0 & FeedBeltBit, 0);
    EXPECT_NE(rec.First(on->Vt, [](const auto& s) { return (s.A0 & GeneratorBits) != 0; }), nullptr)
        << "the feed begins again";
}

}  // namespace
