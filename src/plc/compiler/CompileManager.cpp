/*
 * Compiles PLC blocks in the main thread and lets other threads ask for a compile and wait for it.
 * A compile collects the names of further blocks it needs, and CompilePending works through them
 * until none is left; blocks marked for later sit in a separate list of plain pointers. Requests
 * of other threads pass through a queue guarded by FLock: ServiceRequests takes them out,
 * compiles, and wakes the waiters through FChanged. The constructor hooks the manager into the
 * code block services, and the destructor unhooks it.
 */
#include "plc/compiler/CompileManager.h"

#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "plc/compiler/S7CompileQueue.h"
#include "plc/compiler/S7OperTextServices.h"
#include "plc/compiler/StUnit.h"
#include "plc/operands/S7OperandReader.h"
#include "plc/cpu/NrSym.h"
#include "plc/cpu/CpuIdleJobs.h"
#include "plc/blocks/S7DB.h"
#include "plc/cpu/S7MemU.h"
#include "plc/types/BlockNames.h"

#include <algorithm>
#include <optional>

TCompileManager::TCompileManager() {
    korvex::cpu::InstallBreakPointCodec();
    auto& s = korvex::blocks::CodeBlockServices();
    s.CompileEinBau = [this](TCustomBaustein& b, int32_t& err) { CompileEinBau(b, err); };
    s.BauVormerken = [this](TCustomBaustein& b) { BauVormerken(b); };
    s.BlockLeaves = [this](const TCustomBaustein& b) { Vergessen(b); };
    s.CompileStBlock = [](TOpt kind, uint16_t nr, int32_t& err) { return korvex::compiler::CompileStFileFor(kind, nr, err); };
    s.ReadOperand = [](const std::string& text, TS7Line& line, TS7DeklaB* dekla) {
        RCorrName corr;
        TParaTyp typ;
        // Cleared first so that an error number left by an earlier read of the same line is not
        // taken for a new one.
        line.ErrNo = 0;
        return ReadOperand(text, line, dekla, nullptr, corr, typ, SymbolsFirst);
    };
}

TCompileManager::~TCompileManager() {
    {
        // Set under the lock so that a waiter cannot test the flag, miss the notification and then
        // sleep on. Woken waiters return their request's Result, which is false unless it was
        // served.
        std::lock_guard<std::mutex> g(FLock);
        FClosing = true;
    }
    FChanged.notify_all();
    auto& s = korvex::blocks::CodeBlockServices();
    s.CompileEinBau = nullptr;
    s.BauVormerken = nullptr;
    s.BlockLeaves = nullptr;
    s.CompileStBlock = nullptr;
    s.ReadOperand = nullptr;
}

namespace {

// With two or more failed blocks their names are shown once more together.
void ReportFailed(const TNichtUebersetzbare& failed, const char* key) {
    if (failed.size() < 2) return;
    std::string text = key + std::to_string(failed.size()) + " Bausteine konnten nicht compiliert werden";
    for (auto* b : failed) text += "\r\n" + b->ShortName();
    ErrorBox(text);
}

}  // namespace

// Only a stored block loses its mark for later; one that could not be stored stays in the list if
// it was there.
bool TCompileManager::CompileOne(TS7Bau& bau, int32_t& err, TUnfertige& unfertige, TNichtUebersetzbare& failed) {
    TS7Compiler compiler(&bau);
    const bool stored = compiler.CompileGenauEinBau(err, unfertige, failed);
    if (stored) VorMerkListe.erase(std::remove(VorMerkListe.begin(), VorMerkListe.end(), &bau), VorMerkListe.end());
    return stored;
}

void TCompileManager::CompileEinBau(TCustomBaustein& bau, int32_t& err) {
    CheckVclThread("TCompileManager.CompileEinBau");
    TUnfertige unfertige;
    TNichtUebersetzbare failed;
    err = 0;
    auto* s7 = dynamic_cast<TS7Bau*>(&bau);
    if (auto* st = dynamic_cast<TSTBau*>(&bau)) {
        CompileEinStBau(*st, err, nullptr);
        return;
    }
    if (!s7) throw EMakroException("#110326_1343\r\nNur TS7Bau oder TStBau sind erlaubt. Gefunden: TCustomBaustein. ");
    // Lives until the function is left, also by an exception, so it spans the block itself and all
    // its pending blocks.
    TDeferredIdbSaves writtenAtTheEnd;
    CompileOne(*s7, err, unfertige, failed);
    CompilePending(err, unfertige, failed);
    if (!failed.empty()) {
        // Replaces whatever err the single compiles left, so one failed block is enough for 323.
        err = 323;
        ReportFailed(failed, "#150104_0517 ");
    }
}

void TCompileManager::CompileEinStBau(TSTBau& bau, int32_t& err, korvex::compiler::TStProgram* shown) {
    CheckVclThread("TCompileManager.CompileEinStBau");
    // Structured text becomes the STL block its name gives; its messages carry their places
    // in the text.
    TErrList errors;
    korvex::compiler::CompileStBau(bau, err, errors, shown);
    for (const TErrInfo& e : errors) StErrList().AddErr(e.FText, e.FHelpContext, e.FCharPos);
}

void TCompileManager::CompilePending(int32_t& err, TUnfertige& unfertige, TNichtUebersetzbare& failed) {
    while (!unfertige.empty()) {
        const std::string name = *unfertige.rbegin();
        // Taken out before its block is compiled, because that compile may add names to the same
        // container; these are handled in later rounds.
        unfertige.erase(std::prev(unfertige.end()));
        TOpt kind;
        int16_t nr;
        FileNameToBauTypNr(name + ".S7", kind, nr);
        if (nr < 0) continue;
        auto& services = korvex::blocks::CodeBlockServices();
        // A block that is open takes precedence over the one in the block list. The hook may be
        // unset; the cast of nullptr then gives nullptr and the list is asked.
        TCustomBaustein* open = services.GiveOpenBau ? services.GiveOpenBau(kind, static_cast<uint16_t>(nr)) : nullptr;
        auto* dep = dynamic_cast<TS7Bau*>(open);
        if (!dep) dep = dynamic_cast<TS7Bau*>(CodeBausteinList().GetCodeBaustein(kind, static_cast<uint16_t>(nr)));
        if (!dep) {
            // A called block written in structured text.
            int32_t stErr = 0;
            // stErr is separate so that a successful compile here does not wipe out the error of
            // an earlier block in err.
            if (korvex::compiler::CompileStFileFor(kind, static_cast<uint16_t>(nr), stErr) && stErr != 0) err = 323;
            continue;
        }
        CompileOne(*dep, err, unfertige, failed);
    }
}

bool TCompileManager::CompileEinSimNw(TS7Netz& nw, const TPlcArea* simDi, TSilentLoud silent, const TPlcArea* vaterDi,
                                      const TPlcArea* friendDi, TModul* elem) {
    CheckVclThread("TCompileManager.CompileEinSimNw");
    SilentSimNwCompile = silent;
    TUnfertige unfertige;
    TNichtUebersetzbare failed;
    bool stored = false;
    TDeferredIdbSaves writtenAtTheEnd;
    {
        // The inner scope ends this compiler before CompilePending creates others for the called
        // blocks.
        TS7Compiler compiler(nullptr);
        stored = compiler.CompileGenauEinSimNW(nw, nw.FDeklaB, simDi, vaterDi, friendDi, unfertige, elem);
    }
    // Not handed to the caller: the result tells only whether the script network was stored, even
    // when a called block failed.
    int32_t err = 0;
    CompilePending(err, unfertige, failed);
    ReportFailed(failed, "#150104_0518 ");
    return stored;
}

// A second mark of the same block is ignored and keeps its first place. The list does not own the
// blocks, so one must go through Vergessen before it is destroyed.
void TCompileManager::BauVormerken(TCustomBaustein& bau) {
    if (std::find(VorMerkListe.begin(), VorMerkListe.end(), &bau) == VorMerkListe.end()) VorMerkListe.push_back(&bau);
}

bool TCompileManager::IsVorgemerkt(const TCustomBaustein& bau) const {
    return std::find(VorMerkListe.begin(), VorMerkListe.end(), &bau) != VorMerkListe.end();
}

void TCompileManager::VorgemerkteCompilieren() {
    while (!VorMerkListe.empty()) {
        TCustomBaustein* b = VorMerkListe.front();
        // Removed before compiling, so a block that fails is not tried again without end. The loop
        // reads the front anew each time because a compile can remove other marks: if A also gets
        // B stored, B is not compiled twice.
        VorMerkListe.erase(VorMerkListe.begin());
        int32_t err = 0;
        CompileEinBau(*b, err);
    }
}

void TCompileManager::Vergessen(const TCustomBaustein& bau) {
    VorMerkListe.erase(std::remove(VorMerkListe.begin(), VorMerkListe.end(), &bau), VorMerkListe.end());
}

bool TCompileManager::CompileNow(TOpt kind, uint16_t nr) {
    TCustomBaustein* b = CodeBausteinList().GetCodeBaustein(kind, nr);
    int32_t err = 0;
    if (!b) {
        if (!korvex::compiler::CompileStFileFor(kind, nr, err)) return false;
    } else {
        CompileEinBau(*b, err);
    }
    // Success is read from the start address in code memory and not from err: a block that was
    // stored while a called one failed with 323 still counts.
    RCodeMemAddr* rec = S7Mem().GiveCodeStart(kind, nr, err);
    return rec && rec->Start.load() != 0;
}

bool TCompileManager::CompileOnDemand(TOpt kind, uint16_t nr) {
    // The main thread must not queue its request, as it would wait for itself.
    if (korvex::IsVclThread()) {
        try {
            return CompileNow(kind, nr);
        } catch (const std::exception&) {
            return false;  // the compiler said why
        }
    }
    // Shared ownership, because ServiceRequests may still write the result after this caller has
    // timed out and gone.
    auto req = std::make_shared<TRequest>();
    req->Kind = kind;
    req->Nr = nr;
    {
        std::lock_guard<std::mutex> g(FLock);
        if (FClosing) return false;
        FRequests.push_back(req);
    }
    FChanged.notify_all();
    // Called in the asking thread and without FLock, so the handler may itself use functions that
    // take the lock.
    if (OnRequest) OnRequest();
    std::unique_lock<std::mutex> l(FLock);
    // Bounded: a main thread that never serves (it waits for this thread without
    // WaitServicing) must not hang the CPU; the request then fails as a missing block.
    if (!FChanged.wait_for(l, RequestTimeout, [&] { return req->Done || FClosing; })) {
        // Finds nothing when ServiceRequests has already taken the request; the compile then still
        // runs, but nobody reads its result.
        FRequests.erase(std::remove(FRequests.begin(), FRequests.end(), req), FRequests.end());
        return false;
    }
    return req->Result;
}

bool TCompileManager::CompileOnDemandCoded(uint8_t kindCode, uint16_t nr) {
    // The code moves into the top four bits: 2 (FB) becomes 0x2000. XB_Opt stands for no known
    // kind and is refused without a compile.
    const TOpt kind = korvex::cpu::KindOfCode(static_cast<uint16_t>(kindCode << 12));
    return kind != XB_Opt && CompileOnDemand(kind, nr);
}

size_t TCompileManager::ServiceRequests() {
    std::deque<std::shared_ptr<TRequest>> now;
    {
        std::lock_guard<std::mutex> g(FLock);
        // Swapped out so that compiling runs without the lock; requests arriving meanwhile wait
        // for the next call.
        now.swap(FRequests);
    }
    // The CPU thread waits for these answers: block memory may change meanwhile.
    std::optional<korvex::cpu::TCpuParkScope> parked;
    // Built only when there is work, so the repeated empty calls from WaitServicing do not park
    // the CPU; it then lasts until the function returns.
    if (!now.empty()) parked.emplace();
    for (auto& r : now) {
        bool ok = false;
        try {
            ok = CompileNow(r->Kind, r->Nr);
        } catch (const std::exception&) {
            ok = false;
        }
        {
            std::lock_guard<std::mutex> g(FLock);
            r->Result = ok;
            r->Done = true;
        }
        // All waiters share one condition variable, so all are woken and each checks its own Done.
        FChanged.notify_all();
    }
    return now.size();
}

bool TCompileManager::WaitServicing(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        ServiceRequests();
        if (done()) return true;
        std::unique_lock<std::mutex> l(FLock);
        // This last done() runs with FLock held, so it must not call anything that takes that
        // lock.
        if (std::chrono::steady_clock::now() >= until) return done();
        // Woken by a new request; the slice bounds how late a done() without a request is seen.
        FChanged.wait_until(l, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(2)),
                            [&] { return !FRequests.empty(); });
    }
}

// The first call matters for its side effect: it builds the static manager, whose constructor sets
// the hooks.
void korvex::compiler::RegisterCompiler() {
    (void)CompileManager();
    RegisterDeklaValueAnyScanner();
}

TCompileManager& CompileManager() {
    (void)CodeBausteinList();  // the blocks outlive the manager's hooks
    static TCompileManager m;
    return m;
}
