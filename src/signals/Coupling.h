#pragma once
// What the channel manager needs of a coupling: the model side of the base of all couplings
// of the four channels. Each coupling type derives from it (with its settings page) and
// registers a maker under its type name, the name the project ini stores.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SetIoKonfigRec.h"
#include "plc/types/OperandRecords.h"

class TExternSchnittstelle_Raw;

namespace korvex {
// The settings windows of the couplings, installed by the widget half: the model opens,
// closes and moves its window through it and tells it when the coupling goes.
class ICouplingFormHost {
public:
    virtual ~ICouplingFormHost() = default;
    // Shows the coupling's settings window (made on first use) filled from its settings.
    virtual void Edit(TExternSchnittstelle_Raw& c) = 0;
    virtual void Close(TExternSchnittstelle_Raw& c) = 0;
    virtual bool Visible(const TExternSchnittstelle_Raw& c) const = 0;
    virtual void MoveTo(TExternSchnittstelle_Raw& c, int32_t left, int32_t top) = 0;
    // The page's fields into the settings (what the user typed takes effect); main thread.
    virtual void GetData(TExternSchnittstelle_Raw& c) = 0;
    // The coupling is being destroyed: its window goes with it.
    virtual void Forget(TExternSchnittstelle_Raw& c) = 0;
};
// nullptr: none (headless); the couplings then have no window.
void SetCouplingFormHost(ICouplingFormHost* host);
ICouplingFormHost* CouplingFormHost();

// What the symbol tool button opens (0 the symbol table, 1 the alias table, 2 the CoDeSys,
// 3 the Omron global variables): a coupling's settings window chooses it when it opens.
// The main form installs the chooser; without one the choice is dropped. Main thread.
void SetSymbolToolChooser(std::function<void(int32_t)> chooser);
}  // namespace korvex

class TExternSchnittstelle_Raw {
public:
    explicit TExternSchnittstelle_Raw(int32_t channel) : FChannel(channel) {}
    virtual ~TExternSchnittstelle_Raw();
    TExternSchnittstelle_Raw(const TExternSchnittstelle_Raw&) = delete;
    TExternSchnittstelle_Raw& operator=(const TExternSchnittstelle_Raw&) = delete;

    // Base: tells the main form that the set of active channels may have changed (3135).
    virtual void SetAktiv(bool value);
    virtual bool GetAktiv() const { return false; }
    // The type name stored in "SchnittstellenV2"; "Unused" for the base.
    virtual std::string TypName() const { return "Unused"; }
    // Once per scan in the write phase. Base: arms the answer check from Check_Receive; a
    // type that uses the check calls it only after a send that went out completely.
    virtual void Send() { WaitForReceive = Check_Receive; }
    // Once per scan in the read phase; a type clears WaitForReceive when the partner answered.
    virtual void Receive() {}
    // The partner's answer has reached the link, and the thread that reads the link has not
    // handed it over yet (any thread): the read phase waits for it before it calls the
    // partner silent.
    virtual bool AnswerOnItsWay() const { return false; }
    // The common keys of the coupling's section (InternerName) of the project ini; types
    // call these first and then read or write their own keys.
    virtual void Load();
    virtual void Store();
    // Base: the abstract-method errors "#140826_0919 ..." and "#140826_0920 ...".
    virtual void Verbinden();
    virtual void Trennen();
    // Opens the settings window (through the form host) and chooses the symbol tool of the
    // coupling's type (SymbolToolOfType; -1 leaves it as it is).
    virtual void Edit();
    virtual int32_t SymbolToolOfType() const { return -1; }
    // Page data: settings into the page and back. The declared pages bind the settings
    // directly, so the base has nothing to copy; GetData takes what the open window shows.
    virtual void SetData() {}
    virtual void GetData();
    // The warning "#110714_1556 ..." of a coupling that could not be switched on.
    virtual void WarumNichtAktivierbarMeldung();
    // Loads the send and receive data blocks into the CPU when the images are data blocks;
    // errors are swallowed (the scan reports a missing block).
    virtual void EnsureDbsSindDa();
    // Simulation status ordinal (Stop 0, Pause 1, Run 2).
    virtual void OnAnlageStatusChange(uint8_t status) { (void)status; }
    virtual void SetDataFromMakro(const TSetIoKonfigRec& rec) { (void)rec; }
    virtual void ShutDown() {}
    // Its settings form.
    virtual void CloseForm();
    virtual bool FormVisible() const;
    virtual void MoveFormTo(int32_t left, int32_t top);
    // A coupling that is switched on its own page (CoDeSys V2.3): the dialog's box is off.
    virtual bool SwitchedOnOwnPage() const { return false; }
    // A coupling that saves its settings itself (RSLinx) is not stored by the manager.
    virtual bool StoresItself() const { return false; }

    // "Schnittstelle" + channel number: the coupling's ini section.
    std::string InternerName() const { return "Schnittstelle" + std::to_string(FChannel); }
    // The "Active" box was clicked; `checked` is its state after the click. Returns what
    // the box shows afterwards (GetAktiv).
    bool CbActiveClick(bool checked);

    int32_t Channel() const noexcept { return FChannel; }

    // The answer to the last send is still awaited; set by the send phase, cleared by the
    // answer side, possibly in another thread.
    std::atomic<bool> WaitForReceive{false};
    std::string EdName;  // the name on its settings page

    // ---- the common settings ----
    bool InterneSPSAbschalten = false;  // "InternOff": stored, no coupling acts on it
    bool BytesDrehen = false;           // stored, no coupling acts on it
    bool Check_Receive = false;         // a missing answer stops the simulation
    bool UeberS7_CP = false;            // the answer may arrive in pieces (S7 CP)
    bool SendShrink = false;            // stored, no coupling acts on it
    TOpt Send_Bereich = E__Opt;
    std::string Send_DbSymbol;  // set by the interface generator; not stored
    int32_t Send_DbNr_Raw = 0;
    int32_t Send_Start = 0;
    int32_t Send_Groesse = 20;
    TOpt Receive_Bereich = A__Opt;
    std::string Receive_DbSymbol;
    int32_t Receive_DbNr_Raw = 0;
    int32_t Receive_Start = 0;
    int32_t Receive_Groesse = 20;
    int32_t DestinMbNr = 0;
    int32_t SourceMbNr = 100;
    bool ValuesByMakro = false;
    int32_t FormLeft = 100;
    int32_t FormTop = 100;

private:
    int32_t FChannel;
};

// The timing of a coupling's sends: start and end tick (ms) and the moving mean of the
// durations below 200 ms.
struct TExternTimeRec {
    int32_t FStartSendHTickCount = 0;
    int32_t FEndeSendHTickCount = 0;
    double FSendMean10 = 0;

    void StartSend();
    void EndeSend();
    // End minus start in decimal, "---" below 1 ms; a duration below 200 ms enters the mean.
    std::string SendDurationStr();
    // The mean rounded to a whole number.
    std::string SendMean10Str() const;
};

namespace korvex {
// "--", or the byte length of data block `nr` when it has memory (the "DB-Length" fields).
std::string ShowDbLength(int32_t nr);
}  // namespace korvex

using TCouplingMaker = std::function<std::unique_ptr<TExternSchnittstelle_Raw>(int32_t channel)>;

namespace korvex {

// The type names in the order of the type chooser.
const std::vector<std::string>& CouplingTypeNames();
// Each coupling type registers its maker (a later registration replaces the former).
// Names outside the list of types are refused (false).
bool RegisterCouplingType(const std::string& typName, TCouplingMaker maker);
void UnregisterCouplingType(const std::string& typName);
bool CouplingTypeRegistered(const std::string& typName);
// Exact (case-sensitive) name; nil when the name is unknown or its type not registered.
std::unique_ptr<TExternSchnittstelle_Raw> MakeCoupling(const std::string& typName, int32_t channel);

}  // namespace korvex
