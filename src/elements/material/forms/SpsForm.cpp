// The external-CPU element's form: the connection to the second instance and its commands,
// the communication DBs and images of inputs and outputs, and the two dual-port images.

#include <filesystem>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "core/MessageBoxes.h"
#include "core/platform/FileDialogs.h"
#include "core/platform/Process.h"
#include "elements/material/ElSps.h"
#include "elements/material/forms/MaterialForms.h"
#include "elements/signal/forms/BitForm.h"

namespace korvex::forms {

namespace {

// Gives null when the form's object is of another class, so the handlers below test the result
// before using it.
TElSps* Sps(TFormState& f) { return dynamic_cast<TElSps*>(&f.Object()); }

// A button that acts on the element itself (it stays usable while the plant runs).
TControlDecl Command(std::string name, std::string caption, std::function<void(TElSps&)> run) {
    // The run function moves into the button's closure and lives as long as the button. An
    // exception from it ends here as an error box instead of leaving the click handler. Nothing
    // here takes the form's edits over first: run works with what the element holds at that
    // moment, unlike "Verbinden" below, which calls TakeWithoutClose before it acts.
    return Button(std::move(name), std::move(caption),
                  [run = std::move(run)](TFormState& f) {
                      if (TElSps* s = Sps(f)) {
                          try {
                              run(*s);
                          } catch (const std::exception& e) {
                              ErrorBox(e.what());
                          }
                      }
                  })
        .KeepEnabledWhileRunning();
}

// Ties a control to a plain member through a member pointer, captured by value. The write is a
// bare assignment without a check, so a limit has to come from the control, as with Range(0,
// 64000) on the DB numbers.
template <class V>
TProp<TElSps, V> Field(V TElSps::*field) {
    return BindFn<TElSps>([field](const TElSps& s) { return s.*field; }, [field](TElSps& s, V v) { s.*field = v; });
}

// One function for both communication pages: in = true reads and writes InFace, false OutFace,
// chosen anew at each access. The parentheses around the choice are needed, as .* binds tighter
// than ?: and would otherwise apply to OutFace alone.
template <class V>
TProp<TElSps, V> FaceProp(bool in, V TMpiFace::*field) {
    return BindFn<TElSps>([in, field](const TElSps& s) { return (in ? s.InFace() : s.OutFace()).*field; },
                          [in, field](TElSps& s, V v) { (in ? s.InFace() : s.OutFace()).*field = v; });
}

// The entry number picks the local DB: the Inputs page uses 0, the Outputs page 1, the Dual-Port
// page 2 and 3. Reading takes FUdtName directly, but writing goes through SetEditUdtName, so don't
// replace this by a plain member binding.
TProp<TElSps, std::string> UdtProp(int32_t entry) {
    return BindFn<TElSps>([entry](const TElSps& s) { return s.LocalDb(entry).FUdtName; },
                          [entry](TElSps& s, const std::string& v) { s.LocalDb(entry).SetEditUdtName(v); });
}

// Takes the same entry numbers as UdtProp. A "Benutzen" box and the UDT edit it belongs to must be
// given the same entry, or the box switches another DB.
TProp<TElSps, bool> UseProp(int32_t entry) {
    return BindFn<TElSps>([entry](const TElSps& s) { return s.LocalDb(entry).FUseLocalDb; },
                          [entry](TElSps& s, bool v) { s.LocalDb(entry).FUseLocalDb = v; });
}

TProp<TElSps, int32_t> ExternProp(int32_t entry) {
    return BindFn<TElSps>([entry](const TElSps& s) { return s.LocalDb(entry).FExternDbNr; },
                          [entry](TElSps& s, int32_t v) { s.LocalDb(entry).FExternDbNr = v; });
}

// The folder dialog starts in the edit's folder, else in "Projekte" beside the program.
void ChooseProject(TFormState& f) {
    // The start folder comes from the text now in the edit, which may differ from the project name
    // stored in the element.
    auto& edit = f.Control<controls::StringPanelModel>("EdDir");
    // With an error code, is_directory answers false for a missing or unreadable path instead of
    // throwing.
    std::error_code ec;
    std::string folder = edit.Text();
    if (!std::filesystem::is_directory(folder, ec)) {
        const std::filesystem::path projects = platform::ProgramFolder() / "Projekte";
        // An empty edit, for example, is no directory, so "Projekte" is tried next; if that
        // doesn't exist either, the dialog gets an empty start folder.
        folder = std::filesystem::is_directory(projects, ec) ? projects.string() : std::string();
    }
    // folder goes in as the start folder and comes back as the choice. Only the edit changes here:
    // FElSpsProjektName gets the new text when the form's values are taken over. If the dialog
    // returns false, the edit keeps its text.
    if (platform::ChooseDirectory("Projekt der CPU auswählen", folder, false)) edit.SetStrData(folder);
}

}  // namespace

// Extends the form declared by AmorphAdrFormDecl page by page. The control names double as keys:
// ChooseProject and the connect button look up "EdDir", and the change at the end looks up
// "ComboCpu", so a renamed control needs its lookups renamed too.
TFormDecl MakeSpsForm() {
    TFormDecl d = AmorphAdrFormDecl("TSpsForm");
    d.Caption = "Externe CPU";
    d.Page("TbVerbindung", "Verbindung")
        .Add(Num("NpPseudoMpiAdr", "Adresse", Field(&TElSps::FPseudoMpiAdr)).Range(0, 1000000))
        .Add(Label("LFunc115", "Zugriff im externen Programm:   FUNC 115"))
        .Add(String("EdDir", "Projekt", Field(&TElSps::FElSpsProjektName)).InRow("Projekt"))
        .Add(Button("BChangeDir", "...", ChooseProject).InRow("Projekt"))
        .Add(Button("BConnect", "Verbinden",
                    [](TFormState& f) {
                        TElSps* s = Sps(f);
                        if (!s) return;
                        // ConnectServer gets no arguments and works from the element, so the
                        // project and address in the form must reach the element first.
                        f.TakeWithoutClose({});
                        // IsConnected is asked only after ConnectServer returned true. Either
                        // failure ends in the same message, which quotes the project text from the
                        // edit.
                        if (!s->ConnectServer() || !s->IsConnected())
                            ErrorBoxFmt("#110718_0634\r\nProjekt %s für die externe CPU existiert nicht.",
                                        {f.Control<controls::StringPanelModel>("EdDir").Text()});
                    })
                 .KeepEnabledWhileRunning()
                 .InRow("Befehle"))
        .Add(Command("BTrennen", "Trennen", [](TElSps& s) { s.DisconnectServer(); }).InRow("Befehle"))
        .Add(Command("BStart", "Start", [](TElSps& s) { s.CpuSetState(0); }).InRow("Befehle"))
        .Add(Command("BStop", "Stop", [](TElSps& s) { s.CpuSetState(1); }).InRow("Befehle"))
        .Add(Command("BBringToFront", "In den Vordergrund", [](TElSps& s) { s.CpuBringToFront(); }).InRow("Befehle"))
        .Add(Check("CbAutoConnect", "Automatisch Verbinden", Field(&TElSps::FAutoConnect)))
        .Add(Check("CbAutoStartStop", "Automatisch Starten/Stoppen", Field(&TElSps::FAutoStartStop)))
        .Add(Button("BReloadCodeBlocks", "Reload Code Blocks",
                    [](TFormState& f) {
                        TElSps* s = Sps(f);
                        if (!s) return;
                        // ReloadCodeBlocks has no parameter for the scope, so the state of
                        // CbReloadAllCode has to be in FReloadAllCodeBlocks before the call.
                        f.TakeWithoutClose({"CbReloadAllCode"});
                        try {
                            // This button isn't built by Command, since it takes a form value over
                            // first, and therefore needs its own catch.
                            s->ReloadCodeBlocks();
                        } catch (const std::exception& e) {
                            ErrorBox(e.what());
                        }
                    })
                 .KeepEnabledWhileRunning()
                 .InRow("Reload"))
        .Add(Check("CbReloadAllCode", "Für alle CPUs", Field(&TElSps::FReloadAllCodeBlocks)).InRow("Reload"))
        .Add(LiveBool<TElSps>("PConnected", "Verbunden", "", [](const TElSps& s) { return s.IsConnected(); }));
    // All bindings of this page use the input side: FaceProp with true, UdtProp and UseProp with
    // entry 0.
    d.Page("TbInputs", "Inputs")
        .Add(Num("NpEinEigeneDbNr", "DB Kommunikation hier", FaceProp(true, &TMpiFace::FZqDbNr)).Range(0, 64000))
        .Add(Num("NpEinFremdeDbNr", "DB Kommunikation SPS", FaceProp(true, &TMpiFace::FSpsDbNr)).Range(0, 64000))
        .Add(Check("CbUseInput1", "Benutzen", FaceProp(true, &TMpiFace::FUseFace)))
        .Add(String("SpEingangsUdt", "UDT für Eingänge", UdtProp(0)))
        .Add(Check("CbUseInput0", "Benutzen", UseProp(0)))
        .Add(Num("NpDbQNr", "DB Q für Vorbelegungen", Field(&TElSps::FDbQNr)).Range(0, 64000))
        .Add(Check("CbUseDbQ", "Benutzen", Field(&TElSps::FUseDbQ)))
        .Add(Button("BGenerateDbQ", "Erzeuge DB Q",
                    [](TFormState& f) {
                        if (TElSps* s = Sps(f)) {
                            // The DB number and its "Benutzen" box are taken over before the block
                            // is made, so that GenerateDbQ finds the values shown. The button
                            // lacks KeepEnabledWhileRunning, unlike the connection commands.
                            f.TakeWithoutClose({});
                            s->GenerateDbQ();
                        }
                    }))
        .Add(Command("BTestEinSend", "Ein Send (Test)", [](TElSps& s) {
            s.Send(0);
            // Reached only when Send returned normally; after an exception, Command shows the
            // error box and this message is left out. The receive test on the next page works the
            // same way.
            InfoBox("#110718_0737\r\nfertig");
        }));
    // The counterpart of the Inputs page: FaceProp with false, and entry 1 for the UDT and its
    // box.
    d.Page("TbOutputs", "Outputs")
        .Add(Num("NpAusEigeneDbNr", "DB Kommunikation hier", FaceProp(false, &TMpiFace::FZqDbNr)).Range(0, 64000))
        .Add(Num("NpAusFremdeDbNr", "DB Kommunikation SPS", FaceProp(false, &TMpiFace::FSpsDbNr)).Range(0, 64000))
        .Add(Check("CbUseOutput1", "Benutzen", FaceProp(false, &TMpiFace::FUseFace)))
        .Add(String("SpAusgangsUdt", "UDT für Ausgänge", UdtProp(1)))
        .Add(Check("CbUseOutput0", "Benutzen", UseProp(1)))
        .Add(Command("BTestEinReceive", "Ein Receive (Test)", [](TElSps& s) {
            s.Receive(0);
            InfoBox("#110718_0736\r\nfertig");
        }));
    // Kept as a reference, so that the controls added in the loop and after it land in the page
    // inside d.
    auto& dual = d.Page("TbDualPort", "Dual-Port");
    for (int32_t entry : {2, 3}) {
        // Control names count from 0 while the entries start at 2: entry 3 gives "NpLocalDbNr1",
        // "SpLocalUdt1" and "CbUseInOut1" in group "Dual1". The suffix also keeps the names of the
        // two groups apart.
        const std::string n = std::to_string(entry - 2);
        dual.Add(Num("NpLocalDbNr" + n, "DB-Nr in externer CPU", ExternProp(entry)).Range(0, 64000).InGroup("Dual" + n))
            .Add(String("SpLocalUdt" + n, "UDT-Name (hier und in externer CPU)", UdtProp(entry)).InGroup("Dual" + n))
            .Add(Check("CbUseInOut" + n, "Benutzen", UseProp(entry)).InGroup("Dual" + n));
    }
    dual.Add(Command("BTestEinInOutSend", "InOut Send (Test)",
                     [](TElSps& s) { s.SendInOut(s.LocalDb(0).FExternDbNr); }));
    // The element is its own CPU: its script's CPU is no choice.
    d.Change("ComboCpu", [](TControlDecl& c) {
        // The condition names no control it depends on, because its answer is the constant false.
        c.EnabledWhen = {{}, [](const TFormState&) { return false; }};
    });
    return d;
}

}  // namespace korvex::forms
