#pragma once
// The settings pages of the couplings as form declarations. Every coupling type has the
// pages of the base ("Parameter", the send image "Eingänge (Korvex->SPS)", the receive image
// "Ausgänge (SPS->Korvex)") with its own fields added, hidden or recaptioned; the controls
// bind to the coupling's settings directly, so filling the page is SetData and taking it is
// GetData. Read-only state (counters, the connect progress, round trip times) is refreshed
// from the coupling by Refresh.
//
// What needs the desktop (a file chooser, a process whose output is shown, another window)
// the values object asks of its window through `Ui`.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/forms/DialogObject.h"
#include "controls/forms/FormDecl.h"
#include "signals/Coupling.h"

namespace korvex::forms {
class TFormModel;
}

namespace korvex::couplings::forms {

enum class TUiRequest : uint8_t {
    ChooseInterfaceFile,  // "Load": the chosen path, or "" when cancelled
    Ping,                 // "ping" of the argument (an address already checked)
    IpConfig,             // "IpConfig": the computer's addresses
    ShowServer,           // "Show Server": the EtherNet/IP server window
    Message,              // a text for the user (argument)
    ChooseL5kFile,        // "...": an RSLogix export file (the argument: the current name), "" when cancelled
    ChooseCdsFile,        // "...": a CoDeSys export; the argument "xml|<current>" or "exp|<current>"
    ChooseOmronFile,      // "...": an Omron export table or type file (the argument: the current name)
    ChooseSimbaProject,   // "...": a SIMBA project's "project.xml" (the argument: the current folder)
    ChooseDocName,        // the save dialog of an unnamed interface document (the argument: the current name)
};

// The object of a coupling's settings window.
class TCouplingValues : public korvex::forms::TDialogObject {
public:
    explicit TCouplingValues(TExternSchnittstelle_Raw& c) : C(c) {}
    TExternSchnittstelle_Raw& C;
    // Set by the window; without one, requests are ignored (and answered "").
    std::function<std::string(TUiRequest, const std::string&)> Ui;
    std::string Ask(TUiRequest r, const std::string& arg = {}) const { return Ui ? Ui(r, arg) : std::string(); }
    // The form over these values (headless or a window's): taking the page without closing
    // it (the buttons that act on what the user typed) runs through it.
    void Attach(korvex::forms::TFormModel& form);
};

struct TCouplingPages {
    korvex::forms::TFormDecl Decl;
    // One read-only control each: its name and how it follows the coupling.
    struct TLive {
        std::string Name;
        std::function<std::string(TExternSchnittstelle_Raw&)> Text;  // Text controls
        std::function<bool(TExternSchnittstelle_Raw&)> On;            // lamps (Check controls)
        bool HideWhenEmpty = false;  // a notice: shown only while it has a text
        // Tables: the titles and the rows below them.
        std::vector<std::string> Titles = {};
        std::function<std::vector<std::vector<std::string>>(TExternSchnittstelle_Raw&)> Rows = {};
        // Radio groups: the ordinal of the item that shows the state (255: none).
        std::function<uint8_t(TExternSchnittstelle_Raw&)> Ordinal = {};
    };
    std::vector<TLive> Live;
    // The live state into the page (the window's refresh timer and after each button).
    void Refresh(korvex::forms::TFormState& st, TExternSchnittstelle_Raw& c) const;
};

// The pages of a coupling type (by type name); the base's pages for a type without pages
// of its own.
const TCouplingPages& CouplingPages(const std::string& typName);

// "Load" of an interface document: the bare file name (no folder, no extension) of the
// chosen path, which the coupling keeps as its name; "" for a path without a file name.
std::string InterfaceFileName(const std::string& path);
// The text of a partner address that "ping" may take: an IPv4 address or a host name
// (letters, digits, '-', '.'), at most 253 characters.
bool PingableAddress(const std::string& address);
// The scan interval as the base page shows it ("100 ms").
std::string SimulationRateText();

}  // namespace korvex::couplings::forms
