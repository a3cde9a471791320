#pragma once
// What the emulated CPU needs of the rest of the program: the simulation's virtual time
// and run status, the quick halt, message boxes, the main form's messages, the data-block
// list and the compile manager. The simulation, the PLC program and the shell implement
// it as they come; until then (and in tests) a host of its own is installed. The CPU
// never reads the wall clock.

#include <cstdint>
#include <string>

class TModul;

namespace korvex::cpu {

// Request to open a block's editor at a code position (the main form's open-block message).
struct TOpenBauPack {
    std::string FFileName;   // e.g. "OB1.S7"
    uint8_t FBauKind = 0;    // coded block kind (1 OB, 2 FB, 3 FC ...)
    uint16_t FBauNr = 0;
    int32_t FNetzNr = 0;     // from 0
    int32_t FLineNr = 0;     // minus the code position
};

// Main-form message numbers the CPU posts.
inline constexpr int32_t CmShowCpuView = 3234;
inline constexpr int32_t CmSpsProgAddFileName = 3235;
inline constexpr int32_t CmSpsCloseBau = 3236;
inline constexpr int32_t CmAnlOeffneScript = 3070;

class TCpuHost {
public:
    virtual ~TCpuHost() = default;

    // Virtual time of the simulation in ms (+1 per 1 ms emulation step): the low 32 bits,
    // which the timers compare modulo 2^32.
    virtual int32_t VirtualTimeMs() { return 0; }
    // The whole virtual time, for the clock of day that must not jump back after 2^31 ms.
    virtual int64_t VirtualTimeMs64() { return VirtualTimeMs(); }
    // The simulation runs (its run status is not "stopped").
    virtual bool PlantRunning() { return false; }
    // Quick halt of the running plant before a runtime error is shown.
    virtual void SchnellHalt() {}
    // Option "StartWithError": runtime errors are skipped.
    virtual bool StartWithError() { return false; }

    virtual void ErrorBox(const std::string& text, int32_t helpContext) { (void)text; (void)helpContext; }
    virtual void WarningBox(const std::string& text, int32_t helpContext) { (void)text; (void)helpContext; }
    // Adds a text to the message list window.
    virtual void AddMeldungList(const std::string& text) { (void)text; }

    // Opens the block's editor at a code position; the editor records the error line
    // nearest to it and returns its index (0 when unknown).
    virtual int32_t OpenBlockAt(const TOpenBauPack& pack) { (void)pack; return 0; }
    // Posts the request to show the running block at a breakpoint (message 3235).
    virtual void PostOpenBlock(const TOpenBauPack& pack) { (void)pack; }
    // Posts a message without a payload to the main form (3234, 3236, 3070).
    virtual void PostMainMessage(int32_t nr, intptr_t wParam, intptr_t lParam) {
        (void)nr; (void)wParam; (void)lParam;
    }

    // Element scripts: the element that owns script block SIB nr (name empty when none),
    // and marking it as the element whose tick runs.
    virtual std::string ScriptElementName(uint16_t sibNr) { (void)sibNr; return {}; }
    virtual TModul* ScriptElement(uint16_t sibNr) { (void)sibNr; return nullptr; }
    virtual void SetCurrentTicElementOfScript(uint16_t sibNr) { (void)sibNr; }

    // Per-user settings (keys "PlcEditor", "Options").
    virtual std::string RegReadString(const std::string& key, const std::string& name, const std::string& def) {
        (void)key; (void)name; return def;
    }
    virtual bool RegReadBool(const std::string& key, const std::string& name, bool def) {
        (void)key; (void)name; return def;
    }
    virtual void RegWriteString(const std::string& key, const std::string& name, const std::string& value) {
        (void)key; (void)name; (void)value;
    }
    virtual void RegWriteBool(const std::string& key, const std::string& name, bool value) {
        (void)key; (void)name; (void)value;
    }

    // The data-block list: load or make DB nr into block memory; false when it has none.
    virtual bool GiveDBlock(uint16_t nr) { (void)nr; return false; }
    // The compile manager (synchronous request from the CPU thread): compile the block of
    // the coded kind and number into block memory; false when no such block exists.
    virtual bool CompileBlockOnDemand(uint8_t kind, uint16_t nr) { (void)kind; (void)nr; return false; }
};

// The installed host; a default one that answers as above is installed at start.
TCpuHost& CpuHost();
void SetCpuHost(TCpuHost* host);  // nullptr restores the default

}  // namespace korvex::cpu
