#pragma once
// Belts, generators and terminators in a plant with a simulation that the tests step by
// hand: one wake-up runs one whole scan and the end of the step loop (the deletions).

#include "../../drives/DrivesFixture.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "core/ScopeGuard.h"
#include "core/ZStream.h"
#include "drives/AntrSpeedBit.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElTerminator.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "support/Messages.h"

namespace material_test {

class MaterialTest : public drives_test::DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        korvex::RegisterMaterialClasses();
        MainForm.emplace();
        Sim = std::make_unique<TSimulation>();
        Sim->SleepFor = [](std::chrono::nanoseconds) {};
        SimGlobals().FSBase = 100;  // one wake-up is one scan interval
        korvex::SetGeneratorRandomSeed(12345u);
    }
    void TearDown() override {
        Sim.reset();
        MainForm.reset();
        korvex::SetGeneratorRandomSeed(std::nullopt);
        DriveTest::TearDown();
    }

    template <class T>
    T* Make(const std::string& name, TVect pos, TVect size) {
        auto* el = korvex::CreateElement<T>();
        el->SetElName(name);
        el->SetAbsPosOhneLastMove(pos);
        el->SetSize(size);
        el->Tic1();  // the previous box is the box
        UnDoList().Clear();
        return el;
    }

    // A belt's bit motor running forward at its full speed from the first scan on.
    TAntrSpeedBit* RunForward(TElGetrieben* belt, uint32_t byte, double speed = 0.5) {
        auto* d = dynamic_cast<TAntrSpeedBit*>(belt->GetRunAntrieb1());
        d->SetMaxSpeed_SI_s(speed);
        d->StartRampe.SetA_SI(1000);
        d->StopRampe.AssignSlaveRampe(d->StartRampe);
        korvex::test::Bind(d->IntfVor, "A " + std::to_string(byte) + ".0");
        korvex::test::SetImageBit(AAdr, byte, 0, true);
        return d;
    }

    // One scan with the deletions at its end; the virtual time goes on by one interval.
    void Scan() {
        SimGlobals().PutStatus(::Run);
        Sim->DoWakeUp();
    }

    // Writes the plant into memory, empties it and reads it back (as a file of `version`)
    // with the after-load steps; the elements read.
    std::vector<TEl*> StoreClearLoad(int32_t version = korvex::kStreamFileVersionCurrent) {
        TZStream out;
        out.WriteOpenMemory("plant");
        Origin->SpeichereEl(out, true);
        out.Close();
        auto bytes = out.TakeBytes();
        korvex::ClearPlant();
        TZStream in;
        in.ReadOpenMemory(std::move(bytes), "plant");
        const int32_t old = StreamFileVersion;
        korvex::ScopeExit back([old] { StreamFileVersion = old; });
        StreamFileVersion = version;
        std::vector<TEl*> loaded = korvex::ReadElementRecords(in);
        for (TEl* el : loaded) el->EdiDoAfterLoad();
        Origin = Ursprung();
        return loaded;
    }

    static TElDynamik* MakeProduct(TVect centre, TVect size = {100000, 100000, 100000}) {
        TDynBaseData base;
        base.Init(nullptr, 0);
        return korvex::CreateDynamik(centre, size, base);
    }

    std::optional<korvex::test::RecordingMainForm> MainForm;  // made after the reset
    std::unique_ptr<TSimulation> Sim;
};

}  // namespace material_test
