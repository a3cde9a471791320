#include "couplings/forms/LegacyPages.h"

#include "couplings/ExternSchnittstellePlcSim54.h"
#include "couplings/forms/CouplingPageParts.h"

namespace korvex::couplings::forms {

using namespace parts;

namespace {

// A setting of the cycle control that S7 communication cannot act on: kept, shown, and
// not to be changed here.
TControlDecl NoCycleControl(TControlDecl d) {
    d.EnabledWhen = {{}, [](const TFormState&) { return false; }};
    return d;
}

}  // namespace

void PlcSimPages(TCouplingPages& p) {
    using C = TExternSchnittstellePlcSim54;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstellePlcSim54");
    d.Caption = "Externe SPS S7-PLCSim V5.4";
    d.HelpContext = 18690;
    // The ranges below take the place of the base's images.
    for (const char* n : {"LeSendBereich", "LeSendDBNr", "LeSendStart", "LeSendGroesse", "LeDBLenEingaenge",
                          "LeReceiveBereich", "LeReceiveDBNr", "LeReceiveStart", "LeReceiveGroesse", "LeDBLenAusgaenge",
                          "CbCheckReceive", "LValuesByMakroIn", "LValuesByMakroOut"})
        d.Remove(n);
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("EdHost", "Host", Field<C>(&C::Host)).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("EdPort", "Port", IntField<C>(&C::Port, 1, 65535, "Port")).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("EdRack", "Rack", IntField<C>(&C::Rack, 0, 7, "Rack")).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("EdSlot", "Slot", IntField<C>(&C::Slot, 0, 31, "Slot")).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("LeInstanzNr", "Instance no", IntField<C>(&C::InstanceNo, 1, 4, "Instance no")).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("EdStartInput", "Start", IntField<C>(&C::FStartInput, 0, 65535, "Inputs Start")).InGroup("Inputs"));
    d.Add(Num<V>("EdEndInput", "End", IntField<C>(&C::FEndInput, -1, 65535, "Inputs End")).InGroup("Inputs"));
    d.Add(Num<V>("EdStartOutput", "Start", IntField<C>(&C::FStartOutput, 0, 65535, "Outputs Start")).InGroup("Outputs"));
    d.Add(Num<V>("EdEndOutput", "End", IntField<C>(&C::FEndOutput, -1, 65535, "Outputs End")).InGroup("Outputs"));
    d.Add(Check<V>("CbStopPauseStartContinue", "Korvex Start/Stop ->", Field<C>(&C::FStopPause)));
    d.Add(b.Text<C>("LConnected", "", [](C& c) { return c.ConnectionText(); }));
    d.Add(b.Lamp<C>("LampConnected", "Connected", [](C& c) { return c.GetAktiv(); }));
    d.Add(Act<C>("BActivate", "Activate", [](C& c, TFormState& st) {
        Take(st);
        c.SetAktiv(true);
        if (!c.GetAktiv()) c.WarumNichtAktivierbarMeldung();
    }));
    d.Add(Act<C>("BDeactivate", "Disconnect", [](C& c, TFormState&) { c.SetAktiv(false); }).KeepEnabledWhileRunning());
    d.Add(Act<C>("BTest1Send", "Test 1 Send", [](C& c, TFormState& st) {
        Take(st);
        c.BTest1SendClick();
    }));
    d.Add(Act<C>("BTest1Receive", "Test 1 Receive", [](C& c, TFormState& st) {
        Take(st);
        c.BTest1ReceiveClick();
    }));
    d.Add(b.Text<C>("LSended", "Sended : ", [](C& c) { return std::to_string(c.Sended.load()); }).InGroup("Counter"));
    d.Add(b.Text<C>("LReceived", "Received : ", [](C& c) { return std::to_string(c.Received.load()); }).InGroup("Counter"));
    // The cycle control of PLCSIM's automation object: disabled, with the reason.
    d.Add(Label("LNoCycleControl", C::NoCycleControlText()).InGroup("Scan Mode"));
    d.Add(NoCycleControl(Radio<V, int32_t>("RgScanMode", "Scan Mode",
                                           {{"Single Scan", 0, "0"}, {"Continuous Scan", 1, "1"}},
                                           Field<C>(&C::ScanMode)))
              .InGroup("Scan Mode"));
    d.Add(NoCycleControl(Label("GbState", "RUN-P / RUN / STOP")).InGroup("Scan Mode"));
    d.Add(NoCycleControl(Label("GbPauseState", "Running / Paused")).InGroup("Scan Mode"));
    d.Add(b.Log<C>("Memo", "PLCSim messages", [](C& c) { return c.LogText(); }));
    d.Add(Act<C>("BClearLog", "Clear Log", [](C& c, TFormState&) { c.BClearLogClick(); }).KeepEnabledWhileRunning());
    for (TPageDecl& page : d.Pages) {
        if (page.Name == "TbEingaenge") page.Caption = "Input Flags";
        if (page.Name == "TbAusgaenge") page.Caption = "Output Flags";
    }
    d.Page("TbEingaenge", "Input Flags");
    d.Add(Memo<V>("MemoInputFlags", "Input Flags", Field<C>(&C::MemoInputFlags)));
    d.Page("TbAusgaenge", "Output Flags");
    d.Add(Memo<V>("MemoOutputFlags", "Output Flags", Field<C>(&C::MemoOutputFlags)));
}

}  // namespace korvex::couplings::forms
