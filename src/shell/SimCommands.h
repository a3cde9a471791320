#pragma once
// The simulation commands of the main form: start, stop, start-stop, the pace of the
// plant (the real-to-virtual ratio stepped by two or set to fixed values), one single scan,
// the reset of the virtual time, the deletion of products, and the run display (start-stop
// button, status field and MDI background). Main thread only.

#include <cstdint>
#include <functional>

class TSimulation;

namespace korvex::shell {

// The colours of the MDI background: clSilver while running, clAppWorkSpace otherwise.
inline constexpr uint32_t RunColor = 0xC0C0C0;
inline constexpr uint32_t StopColor = 0xABABAB;

// What the main form shows of the run state.
struct TRunDisplay {
    bool StartStopDown = false;  // the start-stop tool button
    int32_t StartStopImage = 5;  // 6 while running, 5 while stopped
    int32_t StatusImage = 1;     // field 0: 0 running, 2 stopped at a breakpoint, 1 stopped
    uint32_t ClientColor = StopColor;
    bool operator==(const TRunDisplay&) const = default;
};

enum class TProductKind : uint8_t { Normal, Storable, Continuous };

class TSimCommands {
public:
    // `simulation` gives the project's simulation (nullptr while there is none).
    explicit TSimCommands(std::function<TSimulation*()> simulation);

    // Start with status 0; nothing otherwise.
    void AStartExecute();
    // Stop with status 2; while the CPU is halted at a breakpoint only the debugger is told
    // to stop (the plant runs on until the user ends the halt).
    void AStopExecute();
    void AStartStopExecute();
    // Message 3040: while starts are deferred (first activation, reading the project-local
    // settings) only the deferred-start counter is set to 3.
    void CmStartAnlage();
    // One tick of the deferred start: the counter counts down, and at the step from 2 to 1
    // the start is posted again (3040, WParam 6).
    void DeferredStartTick();
    int32_t DeferredStartCounter() const { return FDoAutoStart_UpdateTimeTimer; }

    // The pace. While the own driver paces the plant only the return to real time acts.
    void ALangsamerExecute();
    void ASchnellerExecute();
    void AEchteZeitExecute();
    void AZeitlupe100Execute();
    void AZeitlupe10Execute();
    void AZeitraffer10Execute();
    void AZeitraffer100Execute();

    void A1ScanPlusEinsIconExecute();
    // Handed to the simulation thread, which resets at its next pass.
    void AResetZeitExecute();
    // While running the simulation deletes at the end of its next step loop; while stopped
    // `DeleteProductsNow` (the plant editor) deletes at once.
    void DeleteProducts(TProductKind kind);

    TRunDisplay RunDisplay() const;

    // Set by the main form: whether starts are deferred now, and the own-driver flag
    // ("EigenerTreiber" of the project).
    std::function<bool()> StartsDeferred;
    bool EigenerTreiber = false;
    // The CPU debugger's stop of a halted CPU (stepping state stop, debugger hidden).
    std::function<void()> StopWhileInBreak;
    std::function<void(TProductKind)> DeleteProductsNow;
    // Runs before a start; false keeps the plant stopped (the PLC program did not compile).
    std::function<bool()> BeforeStart;

private:
    void SetRatio(float ratio, bool evenWithOwnDriver = false);
    TSimulation* Sim() const { return FSimulation ? FSimulation() : nullptr; }

    std::function<TSimulation*()> FSimulation;
    int32_t FDoAutoStart_UpdateTimeTimer = 0;
};

}  // namespace korvex::shell
