#pragma once
// The one entry point through which PLC code is compiled: a block and the blocks it needs
// that are not compiled yet, blocks marked for later, and compile requests of the CPU
// thread, which are carried out in the main thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "plc/blocks/S7Bau.h"
#include "plc/compiler/S7Compiler.h"
#include "plc/compiler/StCompiler.h"

enum TSilentLoud : uint8_t { slSilent, slLoud };

class TCompileManager {
public:
    TCompileManager();
    ~TCompileManager();
    TCompileManager(const TCompileManager&) = delete;
    TCompileManager& operator=(const TCompileManager&) = delete;

    // Compiles the block and the blocks it calls that are not in block memory yet. Err 0
    // when all succeeded, 323 when one failed, 405 when the block is running and waits for
    // its download. Main thread only.
    void CompileEinBau(TCustomBaustein& bau, int32_t& err);
    // A structured-text block, its messages with their places into StErrList(); `shown`
    // receives its STL listing and statement tree.
    void CompileEinStBau(TSTBau& bau, int32_t& err, korvex::compiler::TStProgram* shown);
    // Compiles one script network of an element into its SIB block, then the blocks the
    // script calls that are not in block memory yet. simDi, vaterDi, friendDi: the
    // instance data of the element, its father and its friend; silent: how errors of
    // unresolved jumps are shown. True when the script block was stored.
    bool CompileEinSimNw(TS7Netz& nw, const TPlcArea* simDi, TSilentLoud silent, const TPlcArea* vaterDi,
                         const TPlcArea* friendDi, TModul* elem);
    void BauVormerken(TCustomBaustein& bau);
    void VorgemerkteCompilieren();
    bool IsVorgemerkt(const TCustomBaustein& bau) const;
    // A block that leaves the program leaves the lists too.
    void Vergessen(const TCustomBaustein& bau);

    // A compile of the block of this kind and number asked for by any thread: from the
    // main thread it runs at once; from another thread it is handed to the main thread
    // and the caller waits until it is done. True when the block's code is in memory.
    bool CompileOnDemand(TOpt kind, uint16_t nr);
    // The same for the coded block kind the CPU passes to its host (1 OB, 2 FB, 3 FC ...).
    bool CompileOnDemandCoded(uint8_t kindCode, uint16_t nr);
    // Main thread: carries out the handed-over requests that wait now.
    size_t ServiceRequests();
    // Main thread: waits until done() holds or the timeout passes, carrying out handed-
    // over requests meanwhile (a wait for the scan must not block the scan's own request).
    bool WaitServicing(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Called when a request waits (the shell wakes its main loop, e.g. by message 3281).
    std::function<void()> OnRequest;
    // How long a handed-over request waits for the main thread before it fails.
    std::chrono::milliseconds RequestTimeout{60000};

    TSilentLoud SilentSimNwCompile = slSilent;

private:
    struct TRequest {
        TOpt Kind;
        uint16_t Nr;
        bool Done = false;
        bool Result = false;
    };
    bool CompileNow(TOpt kind, uint16_t nr);
    bool CompileOne(TS7Bau& bau, int32_t& err, TUnfertige& unfertige, TNichtUebersetzbare& failed);
    // Compiles the listed blocks until the list is empty (their own pending blocks join it).
    void CompilePending(int32_t& err, TUnfertige& unfertige, TNichtUebersetzbare& failed);

    std::vector<TCustomBaustein*> VorMerkListe;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<std::shared_ptr<TRequest>> FRequests;
    bool FClosing = false;
};

// The one compile manager (installs itself as the code blocks' compile service).
TCompileManager& CompileManager();

namespace korvex::compiler {
// The register function of the compiler: the compile manager takes over the code blocks'
// compile and operand services, and declaration values read ANY pointers. Repeating it
// does nothing.
void RegisterCompiler();
}  // namespace korvex::compiler
