// The teleport door's form: kind, connection name and server address, the connect buttons
// and the live state on the general tab; the transfer panels of the sent (Outputs) and
// received (Inputs) signals, each with its name.

#include <arpa/inet.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "controls/IntfPanel.h"
#include "controls/RadioGroups.h"
#include "controls/SmallControls.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "core/MessageBoxes.h"
#include "core/platform/Process.h"
#include "elements/material/ElTelePort.h"
#include "elements/material/forms/MaterialForms.h"
#include "elements/signal/forms/BitForm.h"

namespace korvex::forms {

namespace {

// A model that is missing or of another type counts as not checked, and so does a state other than
// Checked.
bool StartServerChecked(const TFormState& f) {
    auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model("cbStartServer"));
    return c && c->State() == controls::TCheckState::Checked;
}

// Null when the form's object is no teleport door; the button handlers test for it.
TElTelePort* Door(TFormState& f) { return dynamic_cast<TElTelePort*>(&f.Object()); }

// Reads the text now in the edit, which the element may not have yet.
std::string EditText(TFormState& f, const char* name) { return f.Control<controls::StringPanelModel>(name).Text(); }

// Only a dotted IPv4 address reaches the ping program, as one argument.
void Ping(const std::string& address) {
    in_addr a{};
    if (::inet_pton(AF_INET, address.c_str(), &a) != 1) {
        WarningBox("#140216_1800\r\nKeine IPv4-Adresse: \"" + address + "\"");
        return;
    }
    const char* path = std::getenv("PATH");
    // getenv gives null when PATH isn't set, and a string must not be built from null, hence the
    // two standard folders as a fallback.
    const std::filesystem::path ping = platform::FindOnPath("ping", path ? path : "/usr/bin:/bin");
    if (ping.empty()) {
        WarningBox("#140216_1801\r\nDas Programm \"ping\" ist nicht installiert.");
        return;
    }
    try {
        // Three echo requests, with ten seconds passed as the limit for the whole run. The call
        // returns the exit code, so the click handler waits here until ping is done.
        const int32_t rc = platform::RunProcess(ping, {"-c", "3", "-W", "1", address}, platform::ProgramFolder(),
                                                std::chrono::seconds(10));
        // ping ends with 0 when replies arrived. Other exit codes are reported as no answer, also
        // those that come from an error of ping itself.
        InfoBox("ping " + address + (rc == 0 ? ": erreichbar" : ": keine Antwort"));
    } catch (const std::exception& e) {
        WarningBox(e.what());
    }
}

// What the form shows of the door's kind: "Apply" for a sender, "Configured by Dyn-Sender"
// for a receiver. Several doors edited together share no kind, name, address or signals:
// those controls and the Outputs and Inputs pages are hidden then.
void SenderView(TFormState& f, bool filling) {
    // Runs as the behaviour of the "CrgServerClient" radio group; filling tells whether the form
    // is being filled or the user changed the choice.
    const bool group = f.Group();
    if (filling && group) {
        for (const char* name : {"CrgServerClient", "LeConnectionName", "LeServerAddr", "LOutputs", "LInputs"})
            f.SetShown(name, false);
        for (int32_t i : TelePortPanelSignals) {
            f.SetShown(TelePortPanelName(i), false);
            f.SetShown(TelePortNameEditName(i), false);
        }
    }
    // For a group the radio value isn't read at all, since !group is tested first. sender is then
    // false, which hides "BApply" and the use buttons as for a receiver.
    const bool sender = !group && f.Control<controls::ComRadioGroupModel>("CrgServerClient").OrdVonWert() == tpaSender;
    f.SetShown("BApply", sender);
    // A receiver's signals are in use as its sender configured them.
    for (int32_t i : TelePortPanelSignals)
        if (auto* p = dynamic_cast<controls::IntfPanelModel*>(f.Model(TelePortPanelName(i)))) p->SetUseButtonVisible(sender);
    // These labels need their own test for a group: !sender alone would show them there, because
    // sender is false for a group too.
    for (const char* name : {"LConfigBySender1", "LConfigBySender2"}) f.SetShown(name, !group && !sender);
}

// Binds an edit to the name of one signal. The index is captured by value, so each edit made in
// the loops below keeps its own signal.
TControlDecl NameEdit(std::string name, int32_t signal) {
    return String(std::move(name), "Name of Value",
                  BindFn<TElTelePort>([signal](const TElTelePort& t) { return t.SignalName(signal); },
                                      [signal](TElTelePort& t, const std::string& v) { t.SetSignalName(signal, v); }));
}

}  // namespace

// Builds on the form from AmorphAdrFormDecl. The kind of door drives the rest: SenderView shows
// and hides controls by it, and the conditions set at the end enable or disable them by it. Both
// read the radio group in the form, so a new choice counts before the element has taken it over.
TFormDecl MakeTelePortForm() {
    TFormDecl d = AmorphAdrFormDecl("TElTelePortForm");
    d.Caption = "TeleTür";
    // Signals 3, 4, 8 and 9 have no panel: the transfer panels show the others.
    d.Remove("Signals");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Radio("CrgServerClient", "Art der Tür", {{"Sender Port", tpaSender, {}}, {"Receiver Port", tpaReceiver, {}}},
                   BindFn<TElTelePort>([](const TElTelePort& t) { return t.FTelePortRicht; },
                                       [](TElTelePort& t, TTelePortRicht r) { t.SetTelePortRicht(r); }))
                 .Behaviour(SenderView))
        .Add(String("LeConnectionName", &TElTelePort::FConnectionName))
        .Add(String("LeServerAddr", &TElTelePort::FServerAddr))
        .Add(Check("cbTuerActive", &TElTelePort::FTuerActive))
        .Add(Check("cbAutoConnect", &TElTelePort::FAutoConnect))
        .Add(Check("cbStartServer", &TElTelePort::FStartServer)
                 .Behaviour([](TFormState& f, bool filling) {
                     // Filling the form must not start a server, so only a later change gets past
                     // this line. If StartServer fails, the tick is taken back so that the box
                     // doesn't show a start that didn't happen. Should that run the handler again,
                     // it ends here, as the box is no longer checked.
                     if (filling || !StartServerChecked(f)) return;
                     if (TElTelePort* t = Door(f); t && !t->StartServer())
                         if (auto* c = dynamic_cast<controls::ChickBoxModel*>(f.Model("cbStartServer"))) c->UnChick();
                 }))
        .Add(Button("BConnect", "Connect",
                    [](TFormState& f) {
                        TElTelePort* t = Door(f);
                        if (!t) return;
                        // Only these two edits go into the element before connecting; the other
                        // controls keep their values until the form is taken over. ConnectServer
                        // has no arguments, so both must be set before it.
                        t->FConnectionName = EditText(f, "LeConnectionName");
                        t->FServerAddr = EditText(f, "LeServerAddr");
                        t->ConnectServer();
                    })
                 .KeepEnabledWhileRunning())
        .Add(Button("BDisconnect", "Disconnect",
                    [](TFormState& f) {
                        // Takes nothing over from the form: ending a connection needs no new
                        // settings.
                        if (TElTelePort* t = Door(f)) t->DisconnectServer();
                    })
                 .KeepEnabledWhileRunning())
        .Add(Button("BLocal", "-> Local",
                    [](TFormState& f) { f.Control<controls::StringPanelModel>("LeServerAddr").SetStrData("127.0.0.1"); }))
        .Add(Button("BPing", "ping", [](TFormState& f) { Ping(EditText(f, "LeServerAddr")); }).KeepEnabledWhileRunning())
        .Add(LiveBool<TElTelePort>("bpSender", "Dyn-Sender", "Dyn-Recevier", [](const TElTelePort& t) { return t.IsSender(); }))
        .Add(LiveBool<TElTelePort>("bpConnected", "Connected", "Not connected",
                                   [](const TElTelePort& t) { return t.IsConnected(); }))
        .Add(LiveBool<TElTelePort>("bpPartnerDa", "Partner found", "No partner",
                                   [](const TElTelePort& t) { return t.IsConnected() && t.FPartnerDa; }))
        .Add(Button("BApply", "Apply",
                    [](TFormState& f) {
                        if (TElTelePort* t = Door(f)) t->SendConfig();
                    })
                 .KeepEnabledWhileRunning());
    auto& outputs = d.Page("TbOutputs", "Outputs").Add(Label("LOutputs", "These values are sent to the partner :"));
    // Panel, name edit and signal come from the same index, so the three stay together. SenderView
    // and the loop below find these controls by the names made from TelePortPanelSignals; an index
    // added here must be in that list as well, or its controls don't follow the kind of door.
    for (int32_t i : {0, 1, 2}) outputs.Add(Signal(TelePortPanelName(i), i)).Add(NameEdit(TelePortNameEditName(i), i));
    outputs.Add(Label("LConfigBySender1", "Configured by Dyn-Sender"));
    auto& inputs = d.Page("TbInputs", "Inputs").Add(Label("LInputs", "These values are received from the partner :"));
    // The received signals begin at 5: index 5 is the first panel on this page, as index 0 is on
    // the Outputs page.
    for (int32_t i : {5, 6, 7}) inputs.Add(Signal(TelePortPanelName(i), i)).Add(NameEdit(TelePortNameEditName(i), i));
    inputs.Add(Label("LConfigBySender2", "Configured by Dyn-Sender"));
    // A receiver's signals are configured by its sender: only a sender edits them.
    std::vector<std::string> senderOnly{"BApply"};
    // Collects the panel and the name edit of each listed signal beside "BApply", so that one
    // condition covers them all.
    for (int32_t i : TelePortPanelSignals) {
        senderOnly.push_back(TelePortPanelName(i));
        senderOnly.push_back(TelePortNameEditName(i));
    }
    // Has to come after both pages are filled, because Change works on controls that are already
    // declared.
    for (const std::string& name : senderOnly)
        d.Change(name, [](TControlDecl& c) {
            // The condition names "CrgServerClient" as the control it depends on and compares its
            // current value. Switching to "Receiver Port" thus disables the signal controls, while
            // SenderView separately hides the use buttons.
            c.EnabledWhen = {{"CrgServerClient"}, [](const TFormState& f) {
                                 return f.Control<controls::ComRadioGroupModel>("CrgServerClient").OrdVonWert() == tpaSender;
                             }};
        });
    return d;
}

}  // namespace korvex::forms
