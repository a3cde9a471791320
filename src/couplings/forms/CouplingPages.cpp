/*
 * Declares the settings pages of the coupling types and keeps what they show in step with the
 * coupling. BasePages builds the common pages; All() copies them, with their list of live
 * controls, for each registered type and lets that type's function add, hide, rename or remove
 * controls. Typed values reach the coupling through bound properties, and buttons that depend on
 * them call Take before acting. State flows back through Refresh, which walks the live list; a
 * control without a live entry must be filled by hand after a change. The pages are built once and
 * shared, so nothing in them belongs to one coupling.
 */
#include "couplings/forms/CouplingPages.h"
#include "couplings/forms/CouplingPageParts.h"

#include "couplings/forms/LegacyPages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

#include "controls/ChoiceFields.h"
#include "controls/SmallControls.h"
#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "core/Projekt.h"
#include "core/TextUtils.h"
#include "core/TimeStamp.h"
#include "couplings/CouplingImage.h"
#include "couplings/ExternSchnittstelleEtherNetIp.h"
#include "couplings/ExternSchnittstelleMemory.h"
#include "couplings/ExternSchnittstelleModbusTcp.h"
#include "couplings/ExternSchnittstelleRsl.h"
#include "couplings/ExternSchnittstelleTcp.h"
#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "core/platform/MessageQueue.h"
#include "symbols/RsLogixDataTypeImportU.h"
#include "plant/Modul.h"
#include "plant/SimGlobals.h"
#include "plc/types/OperandText.h"
#include "plc/types/SymbolRecords.h"

namespace korvex::couplings::forms {

namespace {

using namespace korvex::forms;
using namespace korvex::couplings::forms::parts;

// Shown by ImageFields while the coupling's ValuesByMakro is set; otherwise that text is empty and
// its control is hidden.
constexpr const char* MakroNotice = "Werte durch Erstell-Makro erzeugt, nur darüber verändern.";


// The text of an area for its edit field, without padding blanks. The way back is AreaFromText in
// ImageFields, which also needs the direction.
std::string Area(TOpt o) { return korvex::TrimBlanks(OptToStr(o)); }

// ---- the base ----------------------------------------------------------------------------

void ImageFields(TBuilder& b, TFormDecl& d, bool send) {
    using R = TExternSchnittstelle_Raw;
    // The control names are put together from this word, for example "LeSendDBNr" and
    // "LeReceiveDBNr". Derived pages hide, remove and recaption these controls by the full name,
    // so a change here has to be repeated there.
    const std::string side = send ? "Send" : "Receive";
    // Pointers to members let one function serve both directions. The lambdas below copy them,
    // because they run long after this function has returned.
    TOpt R::*area = send ? &R::Send_Bereich : &R::Receive_Bereich;
    int32_t R::*nr = send ? &R::Send_DbNr_Raw : &R::Receive_DbNr_Raw;
    d.Add(b.Text<R>(send ? "LValuesByMakroIn" : "LValuesByMakroOut", "",
                    [](R& c) { return c.ValuesByMakro ? std::string(MakroNotice) : std::string(); }));
    // Applies to the entry that b.Text has just appended to the live list. Another Text, Lamp or
    // Log in between would make the wrong control hide itself.
    b.P.Live.back().HideWhenEmpty = true;
    d.Add(String<V>("Le" + side + "Bereich", "Bereich (E, A, M, DB)",
                    BindFn<V>([area](const V& v) { return Area(v.C.*area); },
                              [area, send](V& v, const std::string& t) { v.C.*area = AreaFromText(t, send); }))
              .InGroup(send ? "Korvex -> SPS" : "SPS -> Korvex"));
    // The last argument is the name that a refusal shows: 70000 typed on the send side raises a
    // message about "Send_DbNr", and the old number stays.
    d.Add(Num<V>("Le" + side + "DBNr", "DB-Nr. (nur bei D)", IntField<R>(nr, 0, 65535, side + "_DbNr"))
              .InGroup(send ? "Korvex -> SPS" : "SPS -> Korvex"));
    d.Add(Num<V>("Le" + side + "Start", "Start (Byte-Nr)",
                 IntField<R>(send ? &R::Send_Start : &R::Receive_Start, 0, 65535, side + "_Start"))
              .InGroup(send ? "Korvex -> SPS" : "SPS -> Korvex"));
    // A size starts at 1 and may reach 65536, one more than the highest start byte: an image from
    // byte 0 with the full size ends at byte 65535.
    d.Add(Num<V>("Le" + side + "Groesse", "Größe (in Bytes)",
                 IntField<R>(send ? &R::Send_Groesse : &R::Receive_Groesse, 1, 65536, side + "_Groesse"))
              .InGroup(send ? "Korvex -> SPS" : "SPS -> Korvex"));
    // Not a stored setting: the length is worked out from the block number each time the live list
    // is read, so it follows a new number at the next refresh.
    d.Add(b.Text<R>(send ? "LeDBLenEingaenge" : "LeDBLenAusgaenge", "DB-Length",
                    [nr](R& c) { return korvex::ShowDbLength(c.*nr); })
              .InGroup(send ? "Korvex -> SPS" : "SPS -> Korvex"));
}

// Builds the pages that all registered types start from and that an unknown type gets as they are.
// The names and the order of the pages matter to the derived functions: ModbusPages, for one,
// reaches the first page by its index.
void BasePages(TCouplingPages& p) {
    using R = TExternSchnittstelle_Raw;
    // The builder and `d` work on the same `p`: b.Text, b.Lamp and b.Log append to p.Live and
    // return a control, which still has to be handed to d.Add.
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = TFormDecl("TExternSchnittstelle_Raw", TBaseForm::Modul);
    d.Caption = "Schnittstelle";
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("EdName", "Name", Field<R>(&R::EdName)));
    // The partner's state, for the types that report one (none of the types here do).
    d.Add(b.Text<R>("LProjectState", "Project state : ", [](R&) { return std::string(); }).Hide());
    // Takes nothing from the coupling; the rate is global to the simulation. As a live text it
    // still follows a change while the page is open.
    d.Add(b.Text<R>("LdSimulationRate", "Simulation rate", [](R&) { return SimulationRateText(); }));
    d.Add(Button("BLoad", "Load", [](TFormState& st) {
        V& v = Values(st);
        const std::string path = v.Ask(TUiRequest::ChooseInterfaceFile);
        const std::string name = InterfaceFileName(path);
        // An empty path has an empty stem, so an empty answer from the dialog ends here with the
        // coupling unchanged.
        if (name.empty()) return;
        // The name stays a bare file name: the document is looked for in the project folder.
        v.C.EdName = name;
        v.C.Store();
        v.C.Load();
        // EdName is a bound field without a live entry, so Refresh would not bring the new name
        // into it. Left with the old text, the field would put the old name back at the next Take.
        st.Control<controls::StringPanelModel>("EdName").SetStrData(v.C.EdName);
    }).KeepEnabledWhileRunning());
    d.Page("TbEingaenge", "Eingänge (Korvex->SPS)");
    ImageFields(b, d, true);
    d.Page("TbAusgaenge", "Ausgänge (SPS->Korvex)");
    ImageFields(b, d, false);
    // Stands on the receive page only. The EtherNet/IP and RSLinx pages hide it by this name, and
    // the Modbus pages remove it.
    d.Add(Check<V>("CbCheckReceive", "Antwort überprüfen", Field<R>(&R::Check_Receive)));
}

// The images of a coupling that exchanges whole data blocks from byte 0: the area and
// start fields go, the block number and size stay.
void WholeBlockImages(TFormDecl& d) {
    // These are names that ImageFields puts together for the two directions; the block number,
    // size and DB length controls are left alone.
    for (const char* n : {"LeSendBereich", "LeSendStart", "LeReceiveBereich", "LeReceiveStart"}) d.Hide(n);
}

// ---- raw TCP -----------------------------------------------------------------------------

void TcpPages(TCouplingPages& p) {
    using C = TExternSchnittstelleTcp;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    // `d` already holds a copy of the base declaration, made by All(), so the derived declaration
    // starts with all the base pages and controls. The page ids used below, such as "TbParameter",
    // are those from BasePages.
    d = d.Derive("TExternSchnittstelleTcp");
    d.Caption = "Externe SchnittstelleTCP/IP";
    d.HelpContext = 18660;
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("LePartnerAdr", "IP-Adresse des Partners", Field<C>(&C::Tcp_FremdeAdr)).InGroup("Partner"));
    d.Add(Num<V>("LePortNr", "Port Nummer", IntField<C>(&C::Tcp_Port, 0, 65535, "Port")).InGroup("Partner"));
    d.Add(b.Text<C>("LeEigeneAdr", "IP-Adresse von Korvex", [](C& c) { return c.LeEigeneAdr; }).InGroup("Partner"));
    // Field is given the base class here because a pointer to an inherited member has the type of
    // the class that declares it, and Field<C> could not deduce the value type from that.
    // IntField<C> has no such limit, since its value type is fixed and the pointer simply
    // converts.
    d.Add(Check<V>("CbUeberS7_CP", "Anbindung über S7-CP", Field<TExternSchnittstelle_Raw>(&C::UeberS7_CP)).InGroup("Partner"));
    d.Add(b.Lamp<C>("cpLookUp", "LookUp", [](C& c) { return c.cpLookUp; }).InGroup("Verbindung"));
    d.Add(b.Lamp<C>("CpConnecting", "Connecting", [](C& c) { return c.CpConnecting; }).InGroup("Verbindung"));
    d.Add(b.Lamp<C>("CpConnected", "Connected", [](C& c) { return c.GetAktiv(); }).InGroup("Verbindung"));
    d.Add(Act<C>("BPing", "ping", [](C& c, TFormState& st) {
              // Takes the fields first, so the address tested is the one now in the field and not
              // the one last stored.
              Take(st);
              // Both cases go through one request: a usable address is handed to the ping,
              // anything else comes back to the user in a message. "plc-1" is pinged, "plc 1" is
              // refused because of the blank.
              Values(st).Ask(PingableAddress(c.Tcp_FremdeAdr) ? TUiRequest::Ping : TUiRequest::Message,
                             PingableAddress(c.Tcp_FremdeAdr)
                                 ? c.Tcp_FremdeAdr
                                 : "\"" + c.Tcp_FremdeAdr + "\" ist keine IP-Adresse und kein Rechnername.");
          }).InGroup("Verbindung").KeepEnabledWhileRunning());
    d.Add(Act<C>("BVerbinden", "Verbinden", [](C& c, TFormState& st) {
              // Address and port have to be in the coupling before it is activated, or the
              // connection would be made with the previous settings.
              Take(st);
              c.SetAktiv(true);
          }).InGroup("Verbindung"));
    // Needs no Take, since ending a connection depends on no field. It stays usable while the
    // simulation runs, unlike "Verbinden".
    d.Add(Act<C>("BTrennen", "Trennen", [](C& c, TFormState&) { c.SetAktiv(false); }).InGroup("Verbindung").KeepEnabledWhileRunning());
    d.Add(Act<C>("BSend1Tele", "Send 1 Tele", [](C& c, TFormState&) { c.Send(); }).InGroup("Verbindung"));
    d.Add(b.Text<C>("LiGesendet", "Gesendet : ", [](C& c) { return std::to_string(c.LiGesendet.load()); }).InGroup("Zähler"));
    d.Add(b.Text<C>("LiGesendetMitFehler", "Fehler :", [](C& c) { return std::to_string(c.LiGesendetMitFehler.load()); })
              .InGroup("Zähler"));
    d.Add(b.Text<C>("LiEmpfangen", "Empfangen: ", [](C& c) { return std::to_string(c.LiEmpfangen.load()); }).InGroup("Zähler"));
    // The three counters are live texts, so the refresh that Act runs after the action shows the
    // zeros at once.
    d.Add(Act<C>("BResetCounter", "->0", [](C& c, TFormState&) {
              c.LiGesendet = 0;
              c.LiGesendetMitFehler = 0;
              c.LiEmpfangen = 0;
          }).InGroup("Zähler").KeepEnabledWhileRunning());
    d.Page("TbEingaenge", "");
    d.Add(Check<V>("cbStopBeiSendFehler", "Stop bei Fehler", Field<C>(&C::cbStopBeiSendFehler)));
}

// ---- shared memory -----------------------------------------------------------------------

void MemoryPages(TCouplingPages& p) {
    using C = TExternSchnittstelleMemory;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstelleMemory");
    d.Caption = "ExternSchnittstelleMemory";
    WholeBlockImages(d);
    // The block number fields are the ones from the base pages with the same binding; only the
    // captions change, to show the way of the data through the shared memory.
    d.Recaption("LeSendDBNr", "DB-Nr. (Korvex -> Speicher -> Partner)");
    d.Recaption("LeReceiveDBNr", "DB-Nr. (Partner -> Speicher -> Korvex)");
    d.Page("TbParameter", "Parameter");
    // The name of the memory appears only while the coupling is active; otherwise the text says
    // that it is not connected.
    d.Add(b.Text<C>("LMapping", "Speicher", [](C& c) {
        return c.GetAktiv() ? "\"" + korvex::couplings::MemoryIntfName() + "\" verbunden" : std::string("nicht verbunden");
    }));
}

// ---- Modbus TCP --------------------------------------------------------------------------

std::string Lines(TExternSchnittstelleModbusTcp& c, std::vector<std::string> TExternSchnittstelleModbusTcp::*memo) {
    // The lock is held while the lines are joined, and the caller gets a string of its own. The
    // memo therefore cannot change halfway through under anyone who takes the same lock, as "Clear
    // Logs" does.
    std::lock_guard lock(c.Logs());
    return JoinLines(c.*memo);
}

// The write side (send: the input block to holding registers) or the read side of the
// Modbus coupling: block, first register, the block's size, the round trip, one request.
void ModbusRegisterPage(TBuilder& b, TFormDecl& d, bool send) {
    using C = TExternSchnittstelleModbusTcp;
    // Input and output are meant from the controller's side: "Input" is what Korvex sends. The
    // word becomes part of control names such as "NpInputDbNr" and "LiOutputByteSize".
    const std::string side = send ? "Input" : "Output";
    const std::string dbCaption = send ? "DB no for Inputs" : "DB no for Outputs";
    // Chosen once per page and copied into the live texts, which read the atomic of the coupling
    // they are given at each refresh.
    std::atomic<int32_t> C::*size = send ? &C::LiInputByteSize : &C::LiOutputByteSize;
    std::atomic<int32_t> C::*time = send ? &C::LiTimeToAnswerInputs : &C::LiTimeToAnswerOutputs;
    d.Page(send ? "TbEingaenge" : "TbAusgaenge", "");
    // The caption doubles as the name in the refusal, so the message quotes the words the user
    // sees beside the field. The upper limit is 65000 here, not the 65535 of the base pages.
    d.Add(Num<V>("Np" + side + "DbNr", dbCaption,
                 IntField<C>(send ? &C::Send_DbNr_Raw : &C::Receive_DbNr_Raw, 0, 65000, dbCaption)));
    // Register addresses in Modbus have 16 bits, hence 0 to 65535.
    d.Add(Num<V>("Np" + side + "StartRegisterDez", "Start Register in PLC (dez)",
                 IntField<C>(send ? &C::StartRegsInput : &C::StartRegOutput, 0, 65535, "Start Register in PLC (dez)")));
    d.Add(b.Text<C>("Li" + side + "ByteSize", "Byte Size", [size](C& c) { return std::to_string((c.*size).load()); }));
    d.Add(b.Text<C>(send ? "LiTimeToAnswerInputs" : "LiTimeToAnswerOutputs", "Round Trip Time (ms)",
                    [time](C& c) { return std::to_string((c.*time).load()); }));
    d.Add(Act<C>(send ? "BTestEinSend" : "BTestEinReceive",
                 send ? "Test send 1 write input request" : "Test send 1 read output request",
                 [send](C& c, TFormState& st) {
                     // The request uses block number and start register, so the typed values have
                     // to be in the coupling before it is sent.
                     Take(st);
                     if (send)
                         c.Send();
                     else
                         c.Receive();
                 }));
}

// Swaps the byte images of the base pages for registers. Removing a control does not remove its
// entry in the live list, which was copied from the base: "LeDBLenEingaenge" is still listed
// there, and Refresh passes over it because the form has no control of that name. The macro
// notices are not removed and stay on both image pages.
void ModbusPages(TCouplingPages& p) {
    using C = TExternSchnittstelleModbusTcp;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstelleModbusTcp");
    d.Caption = "Externe Schnittstelle Modbus TCP";
    d.HelpContext = 18660;
    // The registers take the place of the byte images.
    for (const char* n : {"LeSendBereich", "LeSendDBNr", "LeSendStart", "LeSendGroesse", "LeDBLenEingaenge",
                          "LeReceiveBereich", "LeReceiveDBNr", "LeReceiveStart", "LeReceiveGroesse", "LeDBLenAusgaenge",
                          "CbCheckReceive"})
        d.Remove(n);
    // Index 0 is "TbParameter", the first page that BasePages declares. A page put in front of it
    // there would get this caption instead.
    d.Pages[0].Caption = "Connection";
    d.Page("TbParameter", "Connection");
    d.Add(String<V>("MaskEditIpAdrFremd", "Partner address", Field<C>(&C::Tcp_FremdeAdr)).InGroup("Partner"));
    // Blank while the coupling is inactive, so no address of an earlier connection remains on
    // view.
    d.Add(b.Text<C>("MaskEditIpAdrEigen", "Own address", [](C& c) { return c.GetAktiv() ? c.MaskEditIpAdrEigen : std::string(); })
              .InGroup("Partner"));
    d.Add(Num<V>("NpPort", "Port", IntField<C>(&C::Tcp_Port, 0, 65535, "Port")).InGroup("Partner"));
    // The unit identifier of Modbus TCP is a single byte, hence 0 to 255.
    d.Add(Num<V>("NpUnitId", "Unit ID", IntField<C>(&C::Unit_ID, 0, 255, "Unit ID")).InGroup("Partner"));
    d.Add(Act<C>("BConnect", "Connect", [](C& c, TFormState& st) {
              Take(st);
              c.SetAktiv(true);
          }).InGroup("Verbindung"));
    d.Add(Act<C>("BDisconnect", "Disconnect", [](C& c, TFormState&) { c.SetAktiv(false); })
              .InGroup("Verbindung")
              .KeepEnabledWhileRunning());
    d.Add(b.Lamp<C>("CbLookUp", "LookUp", [](C& c) { return c.CbLookUp; }).InGroup("Verbindung"));
    d.Add(b.Lamp<C>("CbConnecting", "Connecting", [](C& c) { return c.CbConnecting; }).InGroup("Verbindung"));
    d.Add(b.Lamp<C>("CbConnected", "Connected", [](C& c) { return c.CbConnected.load(); }).InGroup("Verbindung"));
    // The order of the tests decides: a standing connection wins, then a reconnect in progress
    // with its reason (partner lost or answer discarded), and only when neither holds does the
    // text say not connected.
    d.Add(b.Text<C>("LState", "State", [](C& c) {
              if (c.CbConnected) return std::string("verbunden");
              if (c.Reconnecting())
                  return std::string(c.PartnerLost() ? "Verbindung verloren, neuer Verbindungsaufbau ..."
                                                     : "Antwort verworfen, neuer Verbindungsaufbau ...");
              return std::string("nicht verbunden");
          }).InGroup("Verbindung"));
    d.Add(b.Text<C>("LiGesendet", "Sended : ", [](C& c) { return std::to_string(c.LiGesendet.load()); }).InGroup("Counter"));
    d.Add(b.Text<C>("LiEmpfangen", "Received : ", [](C& c) { return std::to_string(c.LiEmpfangen.load()); }).InGroup("Counter"));
    d.Add(b.Text<C>("LiUntypical1", "Untypical 1 :", [](C& c) { return std::to_string(c.LiUntypical1.load()); })
              .InGroup("Counter"));
    d.Add(b.Text<C>("LiUntypical2", "Untypical 2 :", [](C& c) { return std::to_string(c.LiUntypical2.load()); })
              .InGroup("Counter"));
    d.Add(Act<C>("BResetCounter", "Reset Counter", [](C& c, TFormState&) { c.BResetCounterClick(); })
              .InGroup("Counter")
              .KeepEnabledWhileRunning());

    // The receive side comes second on purpose of position: the call leaves "TbAusgaenge" as the
    // current page, and the test lamps added next belong there.
    ModbusRegisterPage(b, d, true);
    ModbusRegisterPage(b, d, false);
    d.Add(Label("LTestOnly", "For Test Purposes Only : "));
    // Two modules with 16 lamps each. The names count from 0 within a module, the captions run on
    // across both: bit 3 of the second module is "OutputModul2_3" with the caption 19.
    for (int m = 0; m < 2; ++m) {
        const std::string group = m == 0 ? "Output Module 1" : "Output Module 2";
        for (int i = 0; i < 16; ++i) {
            const int bit = i;
            // The two lambdas have different types, so both are wrapped in std::function to give
            // the conditional one common type. The shift binds tighter than the `&`: a module
            // value of 5 (binary 101) lights lamps 0 and 2.
            auto get = m == 0 ? std::function<bool(C&)>([bit](C& c) { return (c.OutputModul1.load() >> bit & 1) != 0; })
                              : std::function<bool(C&)>([bit](C& c) { return (c.OutputModul2.load() >> bit & 1) != 0; });
            d.Add(b.Lamp<C>("OutputModul" + std::to_string(m + 1) + "_" + std::to_string(i), std::to_string(16 * m + i), get)
                      .InGroup(group));
        }
    }

    d.Page("TbDevelop", "Logs");
    d.Add(Check<V>("CbLogsActive", "Logs active", Field<C>(&C::CbLogsActive)).KeepEnabledWhileRunning());
    d.Add(Act<C>("BClearLogs", "Clear Logs", [](C& c, TFormState&) {
              // The same lock that Lines takes, held across all three lists so that they are
              // emptied together. It is released when the action returns, before Act refreshes the
              // page; the refresh calls Lines, which needs the lock again.
              std::lock_guard lock(c.Logs());
              c.Memo.clear();
              c.MemoSend.clear();
              c.MemoReceive.clear();
          }).KeepEnabledWhileRunning());
    d.Add(Act<C>("BSaveLogs", "Save Logs", [](C& c, TFormState& st) {
              c.BSaveLogsClick(ProjectFolder(), TimeStampKey());
              Values(st).Ask(TUiRequest::Message, "Client_Send_" + TimeStampKey() + ".txt und Client_Receive_" +
                                                      TimeStampKey() + ".txt gespeichert in " + ProjectFolder());
          }).KeepEnabledWhileRunning());
    // The logs are live memos: each refresh joins the lines anew, but Refresh writes to the
    // control only if the text differs.
    d.Add(b.Log<C>("Memo", "Connection", [](C& c) { return Lines(c, &C::Memo); }));
    d.Add(b.Log<C>("MemoSend", "Sended", [](C& c) { return Lines(c, &C::MemoSend); }));
    d.Add(b.Log<C>("MemoReceive", "Received", [](C& c) { return Lines(c, &C::MemoReceive); }));
}

// ---- EtherNet/IP -------------------------------------------------------------------------

void EtherNetIpPages(TCouplingPages& p) {
    using C = TExternSchnittstelleEtherNetIp;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstelleEtherNetIp");
    d.Caption = "EtherNet/IP";
    d.HelpContext = 18700;
    d.Hide("CbCheckReceive");
    WholeBlockImages(d);
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("EdRemoteAddress", "Remote IP-Addr", Field<C>(&C::EdRemoteAddress)));
    // Bound by hand because the member is read with load(): Field would take the atomic itself as
    // the value type, and an atomic cannot be copied.
    d.Add(Check<V>("CbSyncOnReceive", "Synchronize on receive",
                   BindFn<V>([](const V& v) { return As<C>(v).CbSyncOnReceive.load(); },
                             [](V& v, const bool& x) { As<C>(v).CbSyncOnReceive = x; })));
    // A plain Button and not Act: the request concerns no state of the coupling, so there is
    // nothing to refresh afterwards.
    d.Add(Button("BIpConfig", "IpConfig", [](TFormState& st) { Values(st).Ask(TUiRequest::IpConfig); })
              .KeepEnabledWhileRunning());
    d.Add(Button("BShowServer", "Show Server", [](TFormState& st) { Values(st).Ask(TUiRequest::ShowServer); })
              .KeepEnabledWhileRunning());
    // The member holds a hundred times the figure shown; the receive duration below uses the same
    // scale.
    d.Add(b.Text<C>("LSyncDelay", "Sync Delay (µs)", [](C& c) { return std::to_string(c.MeanBuffSync_mys / 100); })
              .InGroup("Statistik"));
    d.Add(b.Text<C>("LReceiveDur", "Receive Dur (µs)", [](C& c) { return std::to_string(c.MeanBuffReceive_mys / 100); })
              .InGroup("Statistik"));
    d.Add(b.Text<C>("LCommCount", "Comm. Count: ", [](C& c) { return std::to_string(c.UdpReceiveCounter.load()); })
              .InGroup("Statistik"));
    d.Add(Act<C>("BResetStat", "->0", [](C& c, TFormState&) {
              c.UdpReceiveCounter = 0;
              c.MeanBuffReceive_mys = 0;
              c.MeanBuffSync_mys = 0;
          }).InGroup("Statistik").KeepEnabledWhileRunning());
    d.Page("TbEingaenge", "");
    d.Add(Act<C>("BSend1Tele", "Send 1 Tele", [](C& c, TFormState& st) {
        // Takes the fields first, so the telegram goes out with the settings now on the page.
        Take(st);
        c.SendOneTele();
    }));
}


// ---- RSLinx ------------------------------------------------------------------------------

// The summary grids follow the coupling (the handles come with the first connection).
const std::vector<std::string> SummaryTitles = {"No", "Korvex-Name", "PLC-Tagname", "Data Type", "PLC-Size", "ZQ-Size", "PLC"};

// The one place where the export file becomes a path string; the file dialog, the import and the
// export all use it, so they mean the same file.
std::string L5kPath(const TExternSchnittstelleRsl& c) { return c.L5kFile().string(); }

// Titles and rows reach FillGrid separately, so the order here has to match the cells of
// FBaseTagList.GridRows().
const std::vector<std::string> BaseTagTitles = {"No", "Dir", "Name", "Type", "Original", "Description"};
// Two columns, matching the pairs that TypeRows builds.
const std::vector<std::string> BaseTypeTitles = {"No", "Base I/O Type"};

// Stores the coupling; one without a name of its own asks for the document's name first
// (cancelled: nothing is stored). False when nothing was stored.
bool StoreRsl(TExternSchnittstelleRsl& c, TFormState& st) {
    if (c.NeedsDocName()) {
        const std::string chosen = Values(st).Ask(TUiRequest::ChooseDocName, c.EdName);
        // Only the bare name is kept: "plants/Line1.xyz" becomes "Line1". An empty answer gives an
        // empty name and leaves both coupling and field as they were.
        const std::string name = std::filesystem::path(chosen).stem().string();
        if (name.empty()) return false;
        c.EdName = name;
        // Asks for the model by pointer, so a form without the name field is passed over and the
        // coupling is stored all the same.
        if (auto* ed = dynamic_cast<controls::StringPanelModel*>(st.Model("EdName"))) ed->SetStrData(name);
    }
    c.Store();
    return true;
}

// BaseTagGrid has no live entry, so each action that changes the base tags has to call this to
// show the result. Without such a call the old rows would stay in the grid and go back into the
// coupling at the next Take. A form without the grid is passed over.
void ShowBaseTags(TExternSchnittstelleRsl& c, TFormState& st) {
    if (auto* g = dynamic_cast<controls::TavuStringGridModel*>(st.Model("BaseTagGrid")))
        FillGrid(*g, BaseTagTitles, c.FBaseTagList.GridRows());
}

// Each row carries "0" in its number cell, so an entry is known by its position, as the row
// handler of the type grid does it.
TGridRows TypeRows(const std::vector<std::string>& types) {
    TGridRows rows;
    for (const std::string& t : types) rows.push_back({"0", t});
    return rows;
}

// The type list exists twice, in the coupling and in its base tag list. This copies the first over
// the second before showing it, so call it after each change to BaseTagTypes to keep the two
// equal.
void ShowBaseTypes(TExternSchnittstelleRsl& c, TFormState& st) {
    c.FBaseTagList.FBaseTagTypeArr = c.BaseTagTypes;
    if (auto* g = dynamic_cast<controls::TavuStringGridModel*>(st.Model("ListBoxBaseTagTypes")))
        FillGrid(*g, BaseTypeTitles, TypeRows(c.BaseTagTypes));
}

// Code below reaches these columns by index: 1 is the use mark, 2 the name. StructNames,
// DropStructLine and the drop target of the grids depend on that order.
const std::vector<std::string> StructTitles = {"No", "Use", "Korvex Name", "PLC Name", "Data Type", "Size", "Description"};

// Only the names are stored; the other cells are made anew from them each time. The blank row
// added here is dropped again by StructNames, so going from names to rows and back gives the same
// names.
TGridRows StructRows(const std::vector<std::string>& names) {
    TGridRows rows = korvex::symbols::TStructCollDatenSet::OfNames(names).GridRows();
    // The empty row at the end takes a typed or dropped name.
    rows.push_back(std::vector<std::string>(StructTitles.size()));
    return rows;
}

// The names of the rows: a row goes when its name is cleared or its "Use" holds another mark
// than a use mark ("-"); a name typed into an empty row joins.
std::vector<std::string> StructNames(const TGridRows& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) {
        const std::string name = row.size() > 2 ? korvex::TrimBlanks(row[2]) : std::string();
        // Rows without a name and repeats go, and the first of two equal names keeps its place: A,
        // blank, B, A gives A, B. A row rejected for its mark is not in the list, so a later row
        // with the same name can still join.
        if (name.empty() || std::find(names.begin(), names.end(), name) != names.end()) continue;
        const std::string use = korvex::TrimBlanks(row[1]);
        korvex::symbols::TMetaStructTag mark;
        // The tag record itself judges the mark, so this list needs no notion of its own of what
        // counts as used.
        mark.SetCell(1, use);
        // An empty mark is accepted, because a name just typed into the blank row has none yet.
        if (!use.empty() && !mark.FUse) continue;
        names.push_back(name);
    }
    return names;
}

// A declaration line dropped from a block editor on a structure grid: the row under the drop
// point takes its fully qualified symbol as a used structure (a row is inserted there when
// that row names one already); the rows go back into the list and show anew, empty rows
// gone. A line of another layout than the controller's is refused and changes nothing.
void DropStructLine(TFormState& st, std::vector<std::string>& list, const std::string& gridName, const TDropped& dropped) {
    // The checks come before the grid is touched, so a blank text or a refused line leaves grid
    // and list as they were.
    const std::string name = korvex::TrimBlanks(dropped.Text);
    if (name.empty()) return;
    // The layout of the line the name denotes (a name that denotes none yet is taken).
    korvex::symbols::TMetaStructTag line;
    line.SetVollQualName(name);
    if (line.FFound && !line.FAlignOrderIstRSL)
        throw EMakroException("#110718_0815\r\nFür RsLogix müssen ALLE UDTs Alignment DWord und Byteorder LittleEndian haben");
    auto& g = st.Control<controls::TavuStringGridModel>(gridName);
    // Starts from the rows in the grid and not from the list, so edits that have not been taken
    // yet survive the drop.
    TGridRows rows = GridRows(g);
    // Brings the drop row into range: with 5 rows, -1 becomes 0 and 9 becomes 5, which stands for
    // a new row at the end.
    const size_t at = std::min(static_cast<size_t>(std::max(0, dropped.Row)), rows.size());
    const bool taken = at < rows.size() && rows[at].size() > 2 && !korvex::TrimBlanks(rows[at][2]).empty();
    // A new row goes in front of a row that has a name, while a blank row is used as it is. With
    // A, B, blank, a drop on B gives A, new, B, blank; a drop on the blank row fills that row.
    if (at == rows.size() || taken) rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::vector<std::string>(StructTitles.size()));
    // A row shorter than three cells has to grow before cells 1 and 2 are written.
    rows[at].resize(std::max<size_t>(rows[at].size(), 3));
    rows[at][1] = "X";
    rows[at][2] = name;
    // Since the first of two equal names wins, a name already in the list moves up when dropped
    // higher: C dropped on A in A, B, C gives C, A, B. Dropped further down it keeps its old
    // place.
    list = StructNames(rows);
    FillGrid(g, StructTitles, StructRows(list));
}

// What the type box offers: the program's UDTs, then the elementary types.
std::string BaseTypeChoices() {
    // Without any UDT only the four elementary types remain; with A and B the text begins "A, B,
    // SINT".
    std::string s;
    for (const std::string& n : korvex::cip::ProgramUdtNames()) s += n + ", ";
    return s + "SINT, INT, DINT, REAL";
}

// Builds the largest set of pages. Its buttons mostly follow one pattern: Take the fields, let the
// coupling act, then fill by hand the grids and fields that have no live entry. The summary grids,
// lamps and counters do have entries and follow through the refresh in Act.
void RslPages(TCouplingPages& p) {
    using C = TExternSchnittstelleRsl;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstelleRsl");
    d.Caption = "ExternSchnittstelleRsl";
    d.HelpContext = 18640;
    d.Hide("CbCheckReceive");
    d.Page("TbParameter", "Parameter");
    // The radio works with ordinals and the coupling with a flag: Control-Net is 0 and Ethernet is
    // 1. Getter and setter must agree with the numbers in the choice list.
    d.Add(Radio<V, uint8_t>("RgProtokoll", "Verbindungstyp", {{"Control-Net", 0, "ControlNet"}, {"Ethernet", 1, "ethernet"}},
                            BindFn<V>([](const V& v) { return static_cast<uint8_t>(As<C>(v).ControlNet ? 0 : 1); },
                                      [](V& v, const uint8_t& x) { As<C>(v).ControlNet = x == 0; }))
              .InGroup("PLC"));
    d.Add(b.Text<C>("LControlNet", "", [](C& c) {
              return c.ControlNet ? std::string("Control-Net: unter Linux gibt es keinen Treiber, nur Ethernet verbindet")
                                  : std::string();
          }).InGroup("PLC"));
    // Belongs to the notice added just above, so it must stay directly behind it; with Ethernet
    // chosen the text is empty and the line disappears.
    p.Live.back().HideWhenEmpty = true;
    d.Add(b.Text<C>("ComboDriver", "Driver", [](C& c) {
              return c.DriverCount() > 0 ? std::string("EtherNet/IP (TCP 44818)") : std::string();
          }).InGroup("PLC"));
    d.Add(Act<C>("BTestDriver", "Test", [](C& c, TFormState& st) {
              Take(st);
              c.BTestDriverClick();
          }).InGroup("PLC").KeepEnabledWhileRunning());
    d.Add(String<V>("MeIpAddr", "IP-Addr", Field<C>(&C::PlcIpAdr)).InGroup("PLC"));
    d.Add(Num<V>("EiNode", "CNB-Node", IntField<C>(&C::PlcNode, 0, 99, "CNB-Node")).InGroup("PLC"));
    d.Add(Num<V>("EdiSlot", "Slot (CPU)", IntField<C>(&C::PlcSlot, 0, 255, "Slot (CPU)")).InGroup("PLC"));
    d.Add(Act<C>("BConnection", "Connect", [](C& c, TFormState& st) {
              Take(st);
              c.BConnectionClick();
          }).InGroup("PLC"));
    // Lime while the connection of that direction stands.
    d.Add(b.Lamp<C>("PConnectionWriteOk", "Connected Write/Send", [](C& c) { return c.WriteReceiver().Connected(); })
              .AsLamp(0x00FF00)
              .InGroup("PLC"));
    d.Add(b.Lamp<C>("PConnectionReadOk", "Connected Read/Receive", [](C& c) { return c.ReadReceiver().Connected(); })
              .AsLamp(0x00FF00)
              .InGroup("PLC"));
    d.Add(b.Lamp<C>("CbActive", "Active", [](C& c) { return c.GetAktiv(); }).InGroup("PLC"));
    d.Add(Act<C>("BActive", "Active ein/aus", [](C& c, TFormState& st) {
              Take(st);
              // One button for both directions: it sets the opposite of the present state, after
              // the fields are taken so that switching on uses them.
              c.SetAktiv(!c.GetAktiv());
          }).InGroup("PLC").KeepEnabledWhileRunning());
    d.Add(Act<C>("BSend1Tele", "Send 1 Tele", [](C& c, TFormState& st) {
              Take(st);
              // The coupling has to be active for the telegram, and it stays active afterwards.
              c.SetAktiv(true);
              c.Send();
          }).InGroup("PLC"));
    // Both path texts depend on the write connection alone; without it they are blank, whatever
    // the read connection does.
    d.Add(b.Text<C>("LPathRsLogix", "RsLogix", [](C& c) { return c.WriteReceiver().Connected() ? c.PathRsLogix() : ""; })
              .InGroup("PLC"));
    d.Add(b.Text<C>("LPathRsLinx", "RsLinx", [](C& c) { return c.WriteReceiver().Connected() ? c.PathRsLinx() : ""; })
              .InGroup("PLC"));

    d.Add(String<V>("EdL5KFileName", "RsLogix-L5K", Field<C>(&C::L5kExport)).InGroup("RsLogix"));
    d.Add(Act<C>("BRsL5KFileSelect", "...", [](C& c, TFormState& st) {
              Take(st);
              const std::string chosen = Values(st).Ask(TUiRequest::ChooseL5kFile, L5kPath(c));
              if (chosen.empty()) return;
              std::error_code ec;
              // The overload with an error code does not throw. For a project folder "/p", the
              // choice "/p/io/a.L5K" is kept as "io/a.L5K". For "/q/a.L5K" the relative path
              // begins with "..", so the full path stays, as it does after an error or an empty
              // result.
              const auto rel = std::filesystem::relative(chosen, ProjectFolder(), ec);
              // Inside the project folder the name is kept relative to it.
              c.L5kExport = !ec && !rel.empty() && rel.begin()->string() != ".." ? rel.string() : chosen;
              // The field has no live entry; left with its old text, it would undo the choice at
              // the next Take.
              st.Control<controls::StringPanelModel>("EdL5KFileName").SetStrData(c.L5kExport);
          }).InGroup("RsLogix"));
    d.Add(Act<C>("BReadTagExport", "Read Data Types and Controler Tags", [](C& c, TFormState& st) {
              Take(st);
              StoreRsl(c, st);
              // The alias list is emptied before the import, so tags from a file read earlier do
              // not mix with the new ones.
              korvex::symbols::FreeTagAliasList();
              // The import returns the communication path found on the way, and the coupling takes
              // it over. That is why the address and slot fields are filled again at the end of
              // this action.
              c.TakeCommPath(korvex::symbols::ImportL5KFile(L5kPath(c)));
              c.FBaseTagList.FBreitsAbgeglichenMitRslExportList = false;
              c.ReadBaseTags();
              ShowBaseTags(c, st);
              // The alias table shows the tags just read.
              korvex::platform::MainFormQueue().Post({korvex::msg::CmAliasTabelle, 0, 0, {}});
              st.Control<controls::StringPanelModel>("MeIpAddr").SetStrData(c.PlcIpAdr);
              st.Control<controls::NumPanelModel>("EdiSlot").SetNumData(c.PlcSlot);
          }).InGroup("RsLogix"));
    d.Add(String<V>("EdDbEingaenge", "DB Inputs", Field<C>(&C::DbInputs)).InGroup("RsLogix"));
    d.Add(String<V>("EdDbAusgaenge", "DB Outputs", Field<C>(&C::DbOutputs)).InGroup("RsLogix"));
    d.Add(String<V>("EdUdtNames", "UDT Names", Field<C>(&C::UdtNames)).InGroup("RsLogix"));
    d.Add(Num<V>("EdiMaxSize", "Max Size (bytes)", IntField<C>(&C::MaxSize, 0, 100000, "Max Size (bytes)")).InGroup("RsLogix"));
    // Makes the property for a mapping name. The check sits in the setter, so each Take goes
    // through it: a bad name raises before the assignment, and the coupling keeps its old one.
    auto mapping = [](std::string C::*m, const std::string& what) {
        return BindFn<V>([m](const V& v) { return As<C>(v).*m; },
                         [m, what](V& v, const std::string& x) {
                             if (!korvex::symbols::IsValidRslName(x))
                                 throw EMakroException("\"" + x + "\" is not a valid name");
                             As<C>(v).*m = x;
                         });
    };
    d.Add(String<V>("EdInputMapping", "Input mapping", mapping(&C::MapInput, "Input mapping")).InGroup("RsLogix"));
    d.Add(String<V>("EdOutputMapping", "Output mapping", mapping(&C::MapOutput, "Output mapping")).InGroup("RsLogix"));
    // Shared by the buttons on the "Parameter" and "Base I/O" pages, so both do exactly the same.
    // The base tag grid is filled here by hand; the summary grids follow through the refresh.
    const auto makeUdtsDbs = [](C& c, TFormState& st) {
        Take(st);
        c.FBaseTagList.FBreitsAbgeglichenMitRslExportList = false;
        c.MakeUdtsAndDbs();
        ShowBaseTags(c, st);
    };
    d.Add(Act<C>("BMakeUdtsDbs", "Make UDTs && DBs  ->  Summary", makeUdtsDbs).InGroup("RsLogix"));
    d.Add(Act<C>("BCheckDataTypesInPLC", "Check Data Types in PLC", [](C& c, TFormState& st) {
              Take(st);
              c.BCheckDataTypesInPLCClick();
          }).InGroup("RsLogix"));
    d.Add(Act<C>("BExportTypesAndTagsAndRoutines", "Export Types, Tags and Routines to RsLogix-Project",
                 [](C& c, TFormState& st) {
                     Take(st);
                     // Comes before any access to the export file, so the user can still save
                     // changes of the RsLogix project into it; the export then works on that
                     // state.
                     InfoBox("#110718_0829\r\nFalls Sie irgendwelche Änderungen am RsLogix-Projekt vorgenommen\r\n"
                             "haben, dann sollten Sie es erst als L5K-File speichern und dann\r\ndiese Meldung bestätigen.");
                     // Lives until the action returns, so it also covers the closing message and
                     // the error case.
                     TProgressScope progress("Exporting Data Types and Tags to: ", c.L5kExport);
                     try {
                         // Inputs first, then outputs, each with a tag list of its own but into
                         // the same file; the routines follow once both directions are through.
                         for (bool in : {true, false}) {
                             korvex::symbols::TTagDataTypeObjList tags;
                             // Cell 2 is "PLC-Tagname" in SummaryTitles. It is passed both as the
                             // name and as the type of the tag.
                             for (const auto& row : c.SummaryRows(in)) tags.AddNameType(row[2], row[2], "");
                             korvex::symbols::ExportRslDataTypesAndTags(L5kPath(c), tags, ProjectFolder());
                         }
                         korvex::symbols::ExportRslRoutines(L5kPath(c), c.FRoutineList.Items);
                     } catch (const korvex::symbols::ERslExport& e) {
                         // After a failed export the return skips the message that reports
                         // completion. Other kinds of exception are not caught here and leave
                         // through Act, which then does not reach its refresh.
                         ErrorBox(e.what());
                         return;
                     }
                     InfoBox("#110718_0830\r\nDer Export ist abgeschlossen. Sie sollten das modifizierte\r\n"
                             "L5K-File sofort in RsLogix 5000 importieren.\r\n\r\nFalls die PLC bereits online ist, muss "
                             "das Projekt erneut übertragen\r\nwerden. Mit dem Button \"Check Data Types in PLC\" können "
                             "Sie überprüfen,\r\nob die Schnittstelle korrekt erstellt ist.");
                 })
              .InGroup("RsLogix"));
    d.Add(Act<C>("BAliasList", "Alias Table", [](C&, TFormState&) { korvex::platform::SendCmShowAliasTable(""); })
              .InGroup("RsLogix")
              .KeepEnabledWhileRunning());
    d.Add(Act<C>("BStore", "Save", [](C& c, TFormState& st) {
              Take(st);
              StoreRsl(c, st);
          }).InGroup("RsLogix").KeepEnabledWhileRunning());

    d.Page("TbBaseIoTypes", "Base I/O Types");
    d.Add(String<V>("ComboBaseTagTypes", "Type", Field<C>(&C::BaseTypeChoice))
              .WithHint("Controller tags of these types become base tags")
              .WhenPageShown([](TFormState& st) {
                  // The text of the choices is not in the live list, so it is made anew when the
                  // page is shown; UDTs declared since the form was opened then appear in it.
                  if (auto* t = dynamic_cast<controls::TextLabelModel*>(st.Model("LBaseTypeChoices"))) t->SetText(BaseTypeChoices());
              }));
    d.Add(korvex::forms::Text<V>("LBaseTypeChoices", "Types", [](const V&) { return BaseTypeChoices(); }));
    d.Add(Act<C>("BAddBaseTagType", "Add type", [](C& c, TFormState& st) {
        Take(st);
        // Quotes go before blanks, so a quoted name and the bare one lead to the same entry.
        const std::string t = korvex::TrimBlanks(Unquote(c.BaseTypeChoice));
        if (t.empty()) return;
        // Raises before the list is touched. An empty name has already left quietly one step
        // earlier.
        if (!korvex::symbols::IsValidRslName(t)) throw EMakroException("\"" + t + "\" is not a valid name");
        // Letter case is ignored: "dint" is not added when DINT is in the list. "Delete type"
        // compares in the same way and removes each entry that matches.
        if (std::none_of(c.BaseTagTypes.begin(), c.BaseTagTypes.end(),
                         [&](const std::string& x) { return korvex::SameTextAscii(x, t); }))
            c.BaseTagTypes.push_back(t);
        ShowBaseTypes(c, st);
    }));
    d.Add(Act<C>("BDeleteBaseTagType", "Delete type", [](C& c, TFormState& st) {
        Take(st);
        const std::string t = korvex::TrimBlanks(Unquote(c.BaseTypeChoice));
        std::erase_if(c.BaseTagTypes, [&](const std::string& x) { return korvex::SameTextAscii(x, t); });
        ShowBaseTypes(c, st);
    }));
    // The setter does nothing, since the list changes only through the two buttons; what stands in
    // the grid is never read back.
    d.Add(Grid<V>("ListBoxBaseTagTypes", BaseTypeTitles,
                  BindFn<V>([](const V& v) { return TypeRows(As<C>(v).BaseTagTypes); }, [](V&, const TGridRows&) {}))
              .WhenRowEntered([](TFormState& st, int32_t row) {
                  // The chosen entry goes into the type box ("Delete type" deletes it).
                  C& c = As<C>(Values(st));
                  // The row can lie outside the list, for example when the list is empty, and the
                  // index below must not be used then.
                  if (row < 0 || row >= static_cast<int32_t>(c.BaseTagTypes.size())) return;
                  // Setting and field are both written. "Delete type" begins with Take, which
                  // copies the field into the setting, so a choice put only into the setting would
                  // be lost there.
                  c.BaseTypeChoice = c.BaseTagTypes[static_cast<size_t>(row)];
                  st.Control<controls::StringPanelModel>("ComboBaseTagTypes").SetStrData(c.BaseTypeChoice);
              }));

    d.Page("TbBaseIo", "Base I/O");
    // Live copies of the block names that are edited on the "Parameter" page; a new name shows
    // here once it has been taken.
    d.Add(b.Text<C>("LDbInputs", "DB Inputs", [](C& c) { return c.DbInputs; }).InRow("Data Blocks"));
    d.Add(b.Text<C>("LDbOutputs", "DB Outputs", [](C& c) { return c.DbOutputs; }).InRow("Data Blocks"));
    // Unlike the summary grids this one is edited by the user and written back by Take. The
    // buttons below therefore take first, so that their change builds on the typed rows.
    d.Add(Grid<V>("BaseTagGrid", BaseTagTitles,
                  BindFn<V>([](const V& v) { return As<C>(v).FBaseTagList.GridRows(); },
                            [](V& v, const TGridRows& rows) { As<C>(v).FBaseTagList.TakeGridRows(rows); })));
    for (const char* type : {"SINT", "INT", "DINT"}) {
        const std::string t = type;
        // The type name is captured as a string of its own, because the loop variable is gone when
        // the button is pressed.
        d.Add(Act<C>("BDefault" + t, "Default " + t, [t](C& c, TFormState& st) {
                  Take(st);
                  c.FBaseTagList.DefaultTyp(t);
                  ShowBaseTags(c, st);
              }).InRow("Base Tags"));
    }
    d.Add(Act<C>("BClearBaseTags", "Clear Base Tags", [](C& c, TFormState& st) {
              Take(st);
              c.FBaseTagList.Rows.clear();
              ShowBaseTags(c, st);
          }).InRow("Base Tags"));
    d.Add(Act<C>("BMakeUdtsDbsBase", "Make UDTs && DBs  ->  Summary", makeUdtsDbs).InRow("Base Tags"));

    for (bool status : {true, false}) {
        d.Page(status ? "TbStatusStructs" : "TbOrderStructs", status ? "Status Structs" : "OrderStructs");
        // Status structures are the inputs and order structures the outputs. The pointer picks the
        // list once, and the controls of the page all work on it through their copies.
        std::vector<std::string> C::*list = status ? &C::InputStructs : &C::OutputStructs;
        // One row per structure with what its declaration says (type, size, comment).
        const std::string structGrid = status ? "StructCollGridEing" : "StructCollGridAusg";
        // Reading the grid back goes through StructNames, so a Take removes cleared, repeated and
        // unmarked rows from the list.
        d.Add(Grid<V>(structGrid, StructTitles,
                      BindFn<V>([list](const V& v) { return StructRows(As<C>(v).*list); },
                                [list](V& v, const TGridRows& rows) { As<C>(v).*list = StructNames(rows); }))
                  // Lines dragged from a block editor land on the "Korvex Name" column.
                  .AcceptsDrops({{DeklaLineDragMime}, {2}, 255, [list, structGrid](TFormState& st, const TDropped& dropped) {
                                     DropStructLine(st, As<C>(Values(st)).*list, structGrid, dropped);
                                 }}));
        std::string C::*type = status ? &C::StatusType : &C::OrderType;
        d.Add(String<V>(status ? "ComboTypesStatus" : "ComboTypesOrder", "UDT", Field<C>(type)));
        d.Add(Act<C>(status ? "BAddAllOfTypeEing" : "BAddAllOfTypeAusg", "Add all of type",
                     [list, type, status](C& c, TFormState& st) {
                         Take(st);
                         // Appends only names that are missing, so the order of the present
                         // entries stays and pressing the button twice adds nothing.
                         for (const std::string& n : korvex::cip::AllOfType(c.*type))
                             if (std::find((c.*list).begin(), (c.*list).end(), n) == (c.*list).end())
                                 (c.*list).push_back(n);
                         FillGrid(st.Control<controls::TavuStringGridModel>(status ? "StructCollGridEing" : "StructCollGridAusg"),
                                  StructTitles, StructRows(c.*list));
                     }));
        d.Add(Act<C>(status ? "BMakeCollEing" : "BMakeCollAusg", "Make UDTs  ->  Summary", [](C& c, TFormState& st) {
            Take(st);
            // Takes no direction, so the button does the same on either page.
            c.MakeStructUdts();
        }));
        const std::string gridName = status ? "StructCollGridEing" : "StructCollGridAusg";
        d.Add(Act<C>(status ? "BSortStatusStructs" : "BSortOrderStructs", "Sort", [list, status, gridName](C& c, TFormState& st) {
            Take(st);
            const std::string question = std::string(status ? "#110724_1533" : "#110724_1534") +
                                         "\r\nWollen Sie wirklich sortieren?\r\nNach dem Sortieren wird der UDT neu erstellt.\r\n"
                                         "Er muss dann exportiert und in die SPS übertragen werden.";
            // The fields were taken before the question, so edits in the grid are kept even when
            // the user declines the sorting.
            if (ShowMessageBox(question, korvex::mtConfirmation, korvex::mbYesNo) != korvex::mrYes) return;
            // By the member name, whatever column the user looks at.
            std::stable_sort((c.*list).begin(), (c.*list).end(), [](const std::string& x, const std::string& y) {
                // Compares the names in the form they have as members. The sort is stable, so
                // entries whose member names are equal keep their order.
                return MakeIdentifierNoQuotes(x) < MakeIdentifierNoQuotes(y);
            });
            FillGrid(st.Control<controls::TavuStringGridModel>(gridName), StructTitles, StructRows(c.*list));
            // The order of the list has changed, and as the question announces, the UDT is made
            // anew to match it.
            c.MakeStructUdts();
        }));
        d.Add(Act<C>(status ? "BClearAllStatusStructs" : "BClearOrderStructs", "Clear", [list, gridName](C& c, TFormState& st) {
            Take(st);
            if (ShowMessageBox("Möchten Sie wirklich alle Strukturen\r\nunwiderruflich aus der Liste löschen?\r\n"
                               "Der UDT muss per Hand gelöscht werden",
                               korvex::mtConfirmation, korvex::mbYesNo) != korvex::mrYes)
                return;
            (c.*list).clear();
            FillGrid(st.Control<controls::TavuStringGridModel>(gridName), StructTitles, StructRows(c.*list));
            c.MakeStructUdts();
        }));
    }

    d.Page("TbSummary", "Summary");
    for (bool in : {true, false}) {
        const std::string name = in ? "StruktSammlerGridEing" : "StruktSammlerGridAusg";
        d.Add(Label(in ? "LSummaryIn" : "LSummaryOut", in ? "All Tags send to PLC :" : "All Tags received from PLC :"));
        // The rows are derived from the coupling, so the setter ignores what comes back from the
        // grid.
        d.Add(Grid<V>(name, SummaryTitles,
                      BindFn<V>([in](const V& v) { return As<C>(v).SummaryRows(in); }, [](V&, const TGridRows&) {}))
                  .KeepEnabledWhileRunning());
        // TBuilder has no method for live grids, so the entry is written out here: no text, no
        // lamp, not hidden when empty, then titles and rows. Its name must equal that of the grid
        // above, or Refresh will not find it.
        p.Live.push_back({name, {}, {}, false, SummaryTitles, [in](TExternSchnittstelle_Raw& c) {
                              return dynamic_cast<C&>(c).SummaryRows(in);
                          }});
    }
    // The counters of both connections (write / read), as the connection panels count them.
    using TCounter = std::atomic<int32_t> korvex::cip::TCommandCounterRec::*;
    const std::pair<const char*, TCounter> counters[] = {
        {"Connection_Open calls", &korvex::cip::TCommandCounterRec::FConnectionOpenCnt},
        {"Connection_Send calls", &korvex::cip::TCommandCounterRec::FConnectionSendCnt},
        {"Status callbacks", &korvex::cip::TCommandCounterRec::FConnectionStatusProcCnt},
        {"Packet callbacks", &korvex::cip::TCommandCounterRec::FConnectionPacketProcCnt},
        {"Lost packets", &korvex::cip::TCommandCounterRec::FLostPacketsCalc},
        {"Status := Timeout", &korvex::cip::TCommandCounterRec::FRslConnectionTimeOutCnt},
        {"No answer in 100 ms", &korvex::cip::TCommandCounterRec::FZqPacketProcTimeOutCnt}};
    int n = 0;
    // The position in the table gives the control its number, "LCounter0" to "LCounter6"; a new
    // line in the middle renumbers those after it. The member pointer is copied into a local for
    // the capture, as the table does not outlive this function.
    for (const auto& [caption, field] : counters) {
        const TCounter f = field;
        d.Add(b.Text<C>("LCounter" + std::to_string(n++), caption, [f](C& c) {
                  // Both counter records are recalculated before the reading, so derived figures
                  // are up to date. The text puts the write side first: "12 / 9" means 12 for
                  // writing and 9 for reading.
                  c.WriteReceiver().FCommandCounter.ReCalc();
                  c.ReadReceiver().FCommandCounter.ReCalc();
                  return std::to_string((c.WriteReceiver().FCommandCounter.*f).load()) + " / " +
                         std::to_string((c.ReadReceiver().FCommandCounter.*f).load());
              }).InGroup("Connections (Write/Send / Read/Receive)"));
    }
    d.Add(Act<C>("BClearCommandCounter", "Clear", [](C& c, TFormState&) {
              c.WriteReceiver().FCommandCounter.Clear();
              c.ReadReceiver().FCommandCounter.Clear();
          }).InGroup("Connections (Write/Send / Read/Receive)").KeepEnabledWhileRunning());
}

// The finished pages: one set for each registered type name, and the base set both as their
// starting point and as the answer for other names.
struct TAll {
    // Inserting into a std::map does not move its elements, so references to the pages stay valid
    // while further types are added.
    std::map<std::string, TCouplingPages> ByType;
    TCouplingPages Base;
};

// Built at the first call and unchanged from then on; the language runs the initialisation of a
// local static once, even with several threads. The page functions run inside it, so they must not
// call CouplingPages themselves. Act does so only when a button is pressed.
const TAll& All() {
    static const TAll all = [] {
        TAll a;
        // Has to come first, because each derived set begins as a copy of it.
        BasePages(a.Base);
        auto derived = [&a](const char* type, void (*make)(TCouplingPages&)) {
            TCouplingPages& p = a.ByType[type];
            // Declaration and live list are copied together; with the declaration alone, the base
            // texts would show on the derived pages but no longer follow the coupling.
            p.Decl = a.Base.Decl;
            p.Live = a.Base.Live;
            make(p);
        };
        // The keys are compared exactly with what TypName() returns. A spelling that differs, even
        // in case, leads to the base pages and raises no error.
        derived("TCP", &TcpPages);
        derived("Memory", &MemoryPages);
        derived("ModbusTCP", &ModbusPages);
        derived("EtherNet/IP", &EtherNetIpPages);
        derived("RSLinx", &RslPages);
        derived("S7-PLCSIM V5.4", &PlcSimPages);
        derived("Omron NJ", &OmronPages);
        derived("SIMBA-ProfiBus", &SimbaPages);
        derived("TwinCAT", &TwinCatPages);
        derived("CoDeSys V3.5", &Cds3Pages);
        derived("CoDeSys V2.3", &Cds23Pages);
        return a;
    }();
    return all;
}

// The values' side of the form over them.
class TFormModelMask : public TModulEditMask {
public:
    // Holds a reference and does not own the form, so the form has to outlive the mask. SetData
    // and GetData pass straight through to it, while showing and closing do nothing here.
    explicit TFormModelMask(TFormModel& m) : F(m) {}
    void ShowStayOnTop() override {}
    void CloseForm() override {}
    void SetData() override { F.SetData(); }
    void GetData() override { F.GetData(); }

private:
    TFormModel& F;
};

}  // namespace

// Connects the values with their form. A mask attached earlier is destroyed by the assignment, so
// the last form counts.
void TCouplingValues::Attach(TFormModel& form) { ModulEditMask = std::make_unique<TFormModelMask>(form); }

// Brings the live controls up to date. For each entry the value is read from the coupling and
// compared with what the control shows, and the control is written only on a difference, so a
// refresh without news changes nothing. An entry provides only the readers it needs; those left
// empty are skipped, as is a control of another kind than expected.
void TCouplingPages::Refresh(TFormState& st, TExternSchnittstelle_Raw& c) const {
    for (const TLive& l : Live) {
        controls::ControlModel* m = st.Model(l.Name);
        // Happens by design: a derived page may have removed a control whose entry came along from
        // the base list.
        if (m == nullptr) continue;
        if (l.Text) {
            const std::string text = l.Text(c);
            if (auto* t = dynamic_cast<controls::TextLabelModel*>(m)) {
                if (t->Text() != text) t->SetText(text);
                // Set at each pass, not only on a change of text, so the visibility is right from
                // the first refresh on.
                if (l.HideWhenEmpty) st.SetShown(l.Name, !text.empty());
            } else if (auto* memo = dynamic_cast<controls::ComMemoModel*>(m)) {
                if (memo->Text() != text) memo->SetKomData(text);
            }
        }
        if (l.Rows)
            if (auto* g = dynamic_cast<controls::TavuStringGridModel*>(m)) {
                const TGridRows rows = l.Rows(c);
                // Compares whole tables; one differing cell fills the grid anew with its titles.
                if (GridRows(*g) != rows) FillGrid(*g, l.Titles, rows);
            }
        if (l.Ordinal)
            if (auto* radio = dynamic_cast<controls::ComRadioGroupModel*>(m)) {
                // Checked by code: no click, so the state shown switches nothing.
                if (const uint8_t o = l.Ordinal(c); o == 255) {
                    // 255 stands for no choice. The group is cleared only if it still shows an
                    // item or its red light.
                    if (radio->ItemIndex() != -1 || radio->LightRed()) radio->ShowNone();
                } else if (radio->GetData() != o) {
                    radio->SetData(o);
                }
            }
        if (l.On)
            if (auto* box = dynamic_cast<controls::ChickBoxModel*>(m)) {
                bool now = false;
                // Delivers the present state through its argument, which is compared with the
                // coupling's before anything is written.
                box->GetBoolData(now);
                if (const bool on = l.On(c); on != now) box->ChickBoolData(on);
            }
    }
}

const TCouplingPages& CouplingPages(const std::string& typName) {
    // The reference returned points into this static set and stays valid while the program runs.
    const TAll& a = All();
    auto it = a.ByType.find(typName);
    // An unknown name is not an error and adds no entry; the caller gets the common pages.
    return it == a.ByType.end() ? a.Base : it->second;
}

std::string InterfaceFileName(const std::string& path) {
    // Drops folder and last extension: "io/Line1.xyz" gives "Line1", "a.b.c" gives "a.b", and an
    // empty path gives an empty name, which "Load" takes as no choice.
    return std::filesystem::path(path).stem().string();
}

bool PingableAddress(const std::string& address) {
    // 253 characters is the longest a host name can be in DNS. The size test for empty comes
    // first, since front() must not be called on an empty string.
    if (address.empty() || address.size() > 253 || address.front() == '-' || address.front() == '.') return false;
    // The parameter is unsigned because isalnum is undefined for negative values, which bytes
    // above 127 would be as signed characters. Colons fail the test, so IPv6 addresses are
    // refused.
    return std::all_of(address.begin(), address.end(), [](unsigned char ch) {
        return std::isalnum(ch) != 0 || ch == '-' || ch == '.';
    });
}

// Reads the scan time at each call, so the text is as current as the refresh that asks for it.
std::string SimulationRateText() { return std::to_string(SimGlobals().ScanTime()) + " ms"; }

}  // namespace korvex::couplings::forms
