#pragma once
// The sample projects of samples/ in a test: a copy of a committed folder opened as the
// program opens it, the plant's elements by name, the simulation stopped and its hook
// removed at the end, and the check that a committed folder holds what its builder writes.

#include <filesystem>
#include <set>
#include <string>

#include "ShellFixture.h"
#include "plant/El.h"
#include "plant/PlantLists.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"
#include "support/TempFolder.h"
#include "support/Wait.h"
#include "plant/SimGlobals.h"

namespace shell_test {

inline std::set<std::string> FileNames(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The living element of that name, nil when there is none.
inline TEl* Named(const std::string& name) {
    for (TEl* el : PlantLists().AlleElemente)
        if (!el->FModulIsUnTot && el->GetElName() == name) return el;
    return nullptr;
}

// `made` (a folder the builder wrote) holds the files `parts` and exactly the files of
// `committed`, with the same bytes.
inline void ExpectCommittedAsMade(const std::filesystem::path& committed, const std::filesystem::path& made,
                                  const std::set<std::string>& parts, const std::string& regenerate) {
    const std::set<std::string> written = FileNames(made);
    for (const std::string& part : parts) EXPECT_TRUE(written.count(part)) << part << " not written";
    EXPECT_EQ(FileNames(committed), written) << "regenerate: " << regenerate;
    for (const std::string& name : written) {
        if (!std::filesystem::exists(committed / name)) continue;
        EXPECT_EQ(korvex::test::TempFolder::ReadFrom(made / name), korvex::test::TempFolder::ReadFrom(committed / name))
            << name << " differs from the committed file; regenerate: " << regenerate;
    }
}

class SampleFixture : public ShellFixture {
protected:
    void TearDown() override {
        if (Core)
            if (TSimulation* sim = korvex::shell::ProjektSimulation()) {
                sim->StopSimulation();
                sim->Hooks.CycleEnd = nullptr;
            }
        ShellFixture::TearDown();
    }
    // A copy of the committed folder, opened by the first activation as the program does.
    void OpenCopy(const std::filesystem::path& committed) {
        const std::filesystem::path dir = Projects() / committed.filename();
        std::filesystem::copy(committed, dir, std::filesystem::copy_options::recursive);
        ASSERT_TRUE(MakeCore().FirstActivate({dir.string()}).Loaded) << Boxes();
    }
    // The opened sample starts by itself once the main form handles its queue: waits for
    // that, then until `virtualMs` of virtual time have run (at most `bound` real time).
    ::testing::AssertionResult RunsUntil(int32_t virtualMs, std::chrono::seconds bound) {
        if (!korvex::test::WaitFor([] {
                Pump();
                return SimGlobals().Status() == TSimulationStatus::Run;
            }))
            return ::testing::AssertionFailure() << "the plant did not start: " << Boxes();
        if (!korvex::test::WaitFor(
                [virtualMs] {
                    Pump();
                    return SimGlobals().VirtualTime() >= virtualMs;
                },
                bound))
            return ::testing::AssertionFailure() << "virtual time " << SimGlobals().VirtualTime();
        return ::testing::AssertionSuccess();
    }
    std::string Boxes() const {
        std::string s;
        for (const auto& t : Messages->Texts) s += t + " | ";
        return s;
    }
};

}  // namespace shell_test
