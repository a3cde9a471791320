#pragma once
// The program's start-up: every library's classes registered and the libraries wired to
// each other, in one fixed order. Each library's register function registers the libraries
// below it first, so a test fixture that calls one of them gets exactly the registration the
// program has for that part of the model.

#include <memory>

class TSimulation;

namespace korvex::shell {

// The model part, once at program start from the main thread, before a project opens:
// registers the classes of all libraries, makes this thread the main thread, connects the
// process image to the CPU, installs the data-block system functions and the compiler,
// reads the name of the shared mapping, gives every project a simulation part and lets
// the main loop serve the CPU thread's compile requests. Repeating it changes nothing.
void StartUpModel();

// The simulation part: while it lives, the emulated CPU runs in `sim`. The CPU sees the
// simulation's virtual time and halts the plant on a runtime error, the scan runs OB 1 and
// OB 100, and the channels of the couplings are served. Its end gives the CPU back its
// default host; `sim` must outlive it.
class TSimulationConnection {
public:
    explicit TSimulationConnection(TSimulation& sim);
    ~TSimulationConnection();
    TSimulationConnection(const TSimulationConnection&) = delete;
    TSimulationConnection& operator=(const TSimulationConnection&) = delete;

private:
    class THost;
    std::unique_ptr<THost> FHost;
};

}  // namespace korvex::shell
