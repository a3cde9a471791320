/*
 * Checks what the program's start-up leaves in process-wide registries, hooks and the CPU's host,
 * and that running it again adds nothing. The fixture runs the start-up before its tests, which
 * then read the shared singletons, so a value one test leaves there is visible to the next. Two
 * tests also create a simulation connection, whose lifetime decides which host the CPU asks for
 * time and plant state. The last one follows a call from a second thread through the main form's
 * pump to a window.
 */
#include "shell/StartUp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <typeinfo>

#include "core/ZStreamRegister.h"
#include "drives/AntriebClassList.h"
#include "elements/material/ElFBand.h"
#include "elements/signal/SensorLists.h"
#include "plant/IntfInfo.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plc/blocks/DbSysFuncHost.h"
#include "plc/blocks/DeklaValueScan.h"
#include "plc/blocks/S7Bau.h"
#include "plc/compiler/CompileManager.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7SysFuncHost.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "support/Messages.h"
#include "support/TempFolder.h"
#include "views/AnlageVisu.h"
#include "views/Graf3DForm.h"

namespace {

// Element and Drive rows need an entry in the module type registry and differ in its IsDrive flag;
// a StreamClass row must be in the stream register alone.
enum class Kind { Element, Drive, StreamClass };

struct RegisteredCase {
    const char* name;
    Kind kind;
    // Used in the trace text only, so a row may carry a remark here.
    const char* library;
};

// One or more names of every library, a renamed class's old name included.
const RegisteredCase kRegistered[] = {
    {"TIDManager", Kind::StreamClass, "core"},
    {"TElUrsprung", Kind::Element, "plant"},
    {"TElSemiDynamik", Kind::Element, "plant"},
    {"TAntrSpeedBit", Kind::Drive, "drives"},
    {"TElBitMotor", Kind::Drive, "drives (old name of the bit motor)"},
    {"TAntrSpeedDriveRoll", Kind::Drive, "drives"},
    {"TElFBand", Kind::Element, "elements/material"},
    {"TElTerminator", Kind::Element, "elements/material"},
    {"TElLichtS", Kind::Element, "elements/signal"},
    {"TElDynPoke", Kind::Element, "elements/signal"},
    {"TElBitBase", Kind::StreamClass, "elements/signal"},
};

class StartUp : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, not before each one.
    static void SetUpTestSuite() { korvex::shell::StartUpModel(); }
};

TEST_F(StartUp, EveryLibraryHasRegisteredItsClasses) {
    for (const auto& c : kRegistered) {
        SCOPED_TRACE(std::string(c.name) + " of " + c.library);
        const korvex::TZStreamClass* cls = TZStreamRegister::Instance().Find(c.name);
        // An assertion, not an expectation, because cls is dereferenced below; a missing class
        // therefore ends the whole loop.
        ASSERT_NE(cls, nullptr);
        const TModulTypeInfo* info = TModulTypeRegistry::Instance().Find(c.name);
        if (c.kind == Kind::StreamClass) {
            EXPECT_EQ(info, nullptr);
            continue;
        }
        ASSERT_NE(info, nullptr);
        // Both registries must lead from the same name to the same C++ type, also when that name
        // is a class's old one.
        EXPECT_EQ(info->Type, cls->Type);
        EXPECT_EQ(info->IsDrive, c.kind == Kind::Drive);
        if (c.kind == Kind::Drive) {
            // Asks with the name held by the stream register entry, not with the row's, which may
            // be an old name.
            EXPECT_NE(TAntriebClassList::Instance().Find(cls->Name), nullptr);
        }
    }
    EXPECT_TRUE(korvex::HasIntfInfoMaker());
}

TEST_F(StartUp, RepeatingTheStartUpOrAnyRegisterFunctionChangesNoRegistry) {
    // The register's text and the three counts are taken first; an entry added twice would
    // lengthen the text or raise a count.
    const std::string names = TZStreamRegister::Instance().DevelopSaveToText();
    const auto elements = TModulTypeRegistry::Instance().ElementTypes().size();
    const auto drives = TModulTypeRegistry::Instance().DriveTypes().size();
    const auto driveClasses = TAntriebClassList::Instance().Items().size();
    // What a fixture calls after the program's start-up (or before another fixture's).
    for (void (*reg)() : {&korvex::shell::StartUpModel, &korvex::RegisterCoreStreamClasses,
                          &korvex::RegisterPlantClasses, &korvex::RegisterSignals, &korvex::RegisterDriveClasses,
                          &korvex::RegisterMaterialClasses, &korvex::RegisterSignalElements,
                          &korvex::compiler::RegisterCompiler})
        reg();
    EXPECT_EQ(TZStreamRegister::Instance().DevelopSaveToText(), names);
    EXPECT_EQ(TModulTypeRegistry::Instance().ElementTypes().size(), elements);
    EXPECT_EQ(TModulTypeRegistry::Instance().DriveTypes().size(), drives);
    EXPECT_EQ(TAntriebClassList::Instance().Items().size(), driveClasses);
}

TEST_F(StartUp, WiresTheCpuToTheImageTheDataBlocksAndTheCompiler) {
    // The CPU's areas are the process image's.
    EXPECT_EQ(Cpu.AreaE.top, EAdrTop);
    EXPECT_EQ(Cpu.AreaA.top, AAdrTop);
    EXPECT_EQ(Cpu.AreaM.top, MAdrTop);
    // SFC 22/23 work on the data-block list.
    EXPECT_NE(dynamic_cast<korvex::blocks::TDbSysFuncHost*>(&korvex::cpu::SysFuncHost()), nullptr);
    // The compile manager serves the code blocks.
    const auto& services = korvex::blocks::CodeBlockServices();
    // These three are tested for being set, not called.
    EXPECT_TRUE(services.CompileEinBau);
    EXPECT_TRUE(services.BauVormerken);
    EXPECT_TRUE(services.ReadOperand);
    // Declaration values read ANY pointers through the operand reader.
    TParaTyp t;
    // The wanted type is an input of the scan and has to be set before it.
    SetSimpleParaTyp(t, AnyTyp);
    TValueEx v;
    int32_t err = 0, pos = 1;
    EXPECT_TRUE(ScanDeklaValue("P#E 1.2 BYTE 4", nullptr, t, err, v, pos));
    EXPECT_EQ(korvex::SharedMappingName(), "KORVEX_SCHNITTSTELLE");
}

TEST_F(StartUp, ASimulationConnectionLendsTheCpuTheSimulationUntilItEnds) {
    // Declared outside the inner block so that it outlives the connection, which is given a
    // reference to it.
    TSimulation sim;
    TSimGlobals& sg = SimGlobals();
    {
        // From here to the end of the block the simulation's hooks are filled and CpuHost()
        // answers for this simulation.
        korvex::shell::TSimulationConnection connection(sim);
        EXPECT_TRUE(sim.Hooks.RunOB1);
        EXPECT_TRUE(sim.Hooks.RunOB100);
        EXPECT_TRUE(sim.Hooks.ReceiveAllChannels);
        EXPECT_TRUE(sim.Hooks.SendAllChannels);
        // The CPU's timers take the low 32 bits, its clock of day the whole time.
        struct Case {
            int64_t vt;
            // The low half read as signed: 2^31 + 5 = 2,147,483,653 becomes that minus 2^32 =
            // -2,147,483,643, which is INT32_MIN + 5.
            int32_t low32;
        } cases[] = {
            {4321, 4321},
            {(int64_t{1} << 31) + 5, INT32_MIN + 5},        // day 24.86
            {(int64_t{1} << 32) + 7, 7},                    // day 49.7
            {30 * int64_t{86400000}, -1702967296},          // day 30: 2,592,000,000 - 2^32
        };
        for (const Case& c : cases) {
            // Written straight into the global, so the host has to read the current value at each
            // call.
            sg.FVirtualTime = c.vt;
            EXPECT_EQ(korvex::cpu::CpuHost().VirtualTimeMs(), c.low32) << c.vt;
            EXPECT_EQ(korvex::cpu::CpuHost().VirtualTimeMs64(), c.vt);
        }
        sg.PutStatus(TSimulationStatus::Run);
        EXPECT_TRUE(korvex::cpu::CpuHost().PlantRunning());
        korvex::cpu::CpuHost().SchnellHalt();  // a runtime error halts the plant
        EXPECT_EQ(sg.Status(), TSimulationStatus::Stop);
        EXPECT_FALSE(korvex::cpu::CpuHost().PlantRunning());
    }
    // The default host again: it knows no simulation.
    EXPECT_EQ(korvex::cpu::CpuHost().VirtualTimeMs(), 0);
    // The time is global and outlives sim; the last case left 30 days in it.
    sg.FVirtualTime = 0;
}

// FUNC 110 runs in the CPU's thread: the view change is posted, and the main thread moves the
// 3D window when it takes the post.
class TModel3D : public korvex::IProjectPartWindow, public TGraf3DForm {
public:
    // Adds itself to the part, which the destructor undoes as long as the link stands.
    explicit TModel3D(TProjectPart* part) : FPart(part) { part->AddWindow(this); }
    ~TModel3D() override {
        if (FPart) FPart->WindowDestroyed(this);
    }
    void ShowWindow() override {}
    // The window must come from new, and pointers to it are dead after this call.
    void CloseWindow() override { delete this; }
    void MoveWindowTo(int32_t, int32_t) override {}
    // Afterwards the destructor no longer reports to the part.
    void ClearPartLink() override { FPart = nullptr; }

private:
    TProjectPart* FPart;
};

TEST_F(StartUp, TheCpusViewCallReachesThe3DWindowThroughTheMainThread) {
    korvex::test::RecordingMainForm main;
    korvex::test::TempFolder folder;
    korvex::OpenZqIniFile(folder.Path());
    // Declared after the folder, so the ini file is closed before the folder object is destroyed.
    korvex::ScopeExit closeIni([] { korvex::CloseZqIniFile(); });
    TSimulation sim;
    korvex::shell::TSimulationConnection connection(sim);
    TAnlageVisu visu;
    // Hands out a raw pointer; the window later deletes itself in CloseWindow.
    visu.SetWindowMaker([&visu](int32_t) -> korvex::IProjectPartWindow* { return new TModel3D(&visu); });
    visu.FormAdd(-1);
    auto* w = dynamic_cast<TModel3D*>(visu.Graf3D());
    ASSERT_NE(w, nullptr);
    w->Cam.rx = 30;
    // Stores the view under the name that the CPU's call must bring back, then leaves it for the
    // home position.
    w->SaveIniBlick("A");
    w->Ausgangsposition();
    std::thread cpu([] { korvex::cpu::SysFuncHost().GotoNamed3DView(0, 100); });
    // Joining first means the call has returned before Smooth() is read, so a 0 shows it was only
    // posted, not merely late.
    cpu.join();
    EXPECT_EQ(w->Smooth(), 0);  // nothing touched the window in the CPU's thread
    main.Pump();
    EXPECT_EQ(w->Smooth(), 100);
    EXPECT_EQ(w->AktBlickName, "A");
    // Closes the window while visu still exists; w must not be used after this.
    visu.CloseAll();
}

}  // namespace
