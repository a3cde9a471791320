// The pages of the CoDeSys V3.5, CoDeSys V2.3 and TwinCAT couplings: the partner, the
// exchange mode, the variable-list import and export, the type import, the maps of the flag
// blocks, the used segments, the counters and times, and the partner's state.

#include "couplings/forms/CouplingPageParts.h"

#include <algorithm>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "couplings/AdsProtocol.h"
#include "couplings/CdsCouplings.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/CdsTypeImport.h"
#include "couplings/ExternTwinCat.h"

namespace korvex::couplings::forms {

using namespace parts;
using korvex::cds::TExternCdsBase;
using korvex::cds::TExternSchnittstelleCds;
using korvex::cds::TExternSchnittstelleCds3;
using korvex::cds::TExternTwinCat;

namespace {

const std::vector<std::string> MapTitlesIn = {"No", "%IB - Start", "%I - Size (Bytes)", "%MB - Start"};
const std::vector<std::string> MapTitlesOut = {"No", "%QB - Start", "%Q - Size (Bytes)", "%MB - Start"};

// Cuts to whole microseconds: 1234 hundredths show as "12 µs" and 99 as "0 µs".
std::string Micro(int64_t hundredths) { return std::to_string(hundredths / 100) + " µs"; }

// The user-defined types of the project folder as the rows of their table.
TGridRows UdtRows() {
    // The name goes into the second cell, under "UDT"; the cell under "No" stays empty.
    // UdtListControl reads the name from that second cell when a row is activated, so the two must
    // change together. The folder's list is fetched anew on each call.
    TGridRows rows;
    for (std::string& n : korvex::cds::ProjectUdtFiles()) rows.push_back({"", std::move(n)});
    return rows;
}
const std::vector<std::string> UdtTitles = {"No", "UDT"};

// What both CoDeSys base couplings show: mode, import/export, types, maps, segments,
// counters. `typ` names the type for the captions.
void BasePagesOf(TBuilder& b, TFormDecl& d, bool twinCat) {
    using C = TExternCdsBase;
    d.Page("TbParameter", "Parameter");
    // 0 is a permitted entry: the V3.5 page then shows the coupling's default port as ServerPort.
    d.Add(Num<V>("LePortNr", "Port-Nr. des Partners", IntField<C>(&C::PartnerPort, 0, 65535, "Port")).InGroup("Partner"));
    d.Add(Check<V>("cbVerySimple", "Very Simple",
                   BindFn<V>([](const V& v) { return As<C>(v).VerySimple; }, [](V& v, const bool& x) { As<C>(v).SetVerySimple(x); }))
              .InGroup("Mode"));
    d.Add(Check<V>("cbByteByByte", twinCat ? "Byte by Byte (TwinCAT2 only)" : "Byte by Byte",
                   BindFn<V>([](const V& v) { return As<C>(v).ByteByByte; }, [](V& v, const bool& x) { As<C>(v).SetByteByByte(x); }))
              .InGroup("Mode"));
    // Only 0 selects the text format; any other number is stored as XML. BGlobalVarsToSym branches
    // on this choice.
    d.Add(Radio<V, uint8_t>("RgExportFormat", "Global VAR Export Format", {{"Text (V2.x)", 0, "text"}, {"XML (V3.x)", 1, "xml"}},
                            BindFn<V>([](const V& v) { return static_cast<uint8_t>(As<C>(v).ExportFormat); },
                                      [](V& v, const uint8_t& x) {
                                          As<C>(v).ExportFormat = x == 0 ? korvex::cds::TExportFormat::efText
                                                                         : korvex::cds::TExportFormat::efXml;
                                      }))
              .InGroup("Mode"));
    // Take comes before SetAktiv, the same order as in the import and ping handlers, which read
    // the coupling's fields right after it.
    d.Add(Act<C>("BVerbinden", "Connect", [](C& c, TFormState& st) {
              Take(st);
              c.SetAktiv(true);
          }).InGroup("Verbindung"));
    d.Add(Act<C>("BTrennen", "Disconnect", [](C& c, TFormState&) { c.SetAktiv(false); }).InGroup("Verbindung").KeepEnabledWhileRunning());
    d.Add(Act<C>("BSend1Tele", "Send 1 Tele", [](C& c, TFormState&) { c.Send(); }).InGroup("Verbindung").KeepEnabledWhileRunning());
    d.Add(b.Lamp<C>("CpConnected", "Connected", [](C& c) { return c.GetAktiv(); }).InGroup("Verbindung"));
    d.Add(b.Text<C>("LLastError", "", [](C& c) { return c.LastError(); }).InGroup("Verbindung"));
    // Acts on the live entry that the Text call just above has appended, so no other live control
    // may be added between the two lines; it would get the flag instead.
    b.P.Live.back().HideWhenEmpty = true;
    d.Add(b.Text<C>("LCountSend", "Sended :", [](C& c) { return std::to_string(c.CountSend.load()); }).InGroup("Counter"));
    d.Add(b.Text<C>("LDurSend", "Send (µs)", [](C& c) { return Micro(c.MeanBuffSendMy.load()); }).InGroup("Counter"));
    d.Add(b.Text<C>("LCountReceive", "Received :", [](C& c) { return std::to_string(c.CountRece.load()); }).InGroup("Counter"));
    d.Add(b.Text<C>("LDurRece", "Receive (µs)", [](C& c) { return Micro(c.MeanBuffReceMy.load()); }).InGroup("Counter"));
    // Divides the sum by 20 for the mean and adds 0.5 before the cast cuts off the fraction: a sum
    // of 240 gives 12.5 and shows "12 µs".
    d.Add(b.Text<C>("LSendReceDurMy", "Round trip (µs)", [](C& c) {
              return std::to_string(static_cast<int64_t>(c.RoundTripSumMy20.load() / 20 + 0.5)) + " µs";
          }).InGroup("Counter"));
    // Send errors stand before receive errors, so "3 / 1" means three failed sends and one failed
    // receive.
    d.Add(b.Text<C>("LErrors", "Errors:", [](C& c) {
              return std::to_string(c.CountSendErr.load()) + " / " + std::to_string(c.CountReceErr.load());
          }).InGroup("Counter"));
    d.Add(b.Text<C>("LReadTimeOut", "ReadTimeOut", [](C& c) { return std::to_string(c.CountReadTimeOut.load()); })
              .InGroup("Counter"));
    d.Add(Act<C>("BResetCounter", "->0", [](C& c, TFormState&) { c.ResetCounters(); }).InGroup("Counter").KeepEnabledWhileRunning());
    // The variable window lives with the main form: message 3186 opens it.
    d.Add(Button("BGlobalVars", "Global Vars", [](TFormState&) {
              korvex::platform::MainFormQueue().Post({korvex::msg::CmCdsOpenGlobalVar, 0, 0, nullptr});
          }).KeepEnabledWhileRunning());

    d.Page("TbImportExport", "VAR_GLOBAL Import/Export");
    d.Add(String<V>("ComboGlobVarsDatei", "Global Vars (PLCopen XML)", Field<TExternCdsBase>(&C::VarImportFile)));
    d.Add(Act<C>("BChangeGlobVarsDatei", "...", [](C& c, TFormState& st) {
        // The request text holds the file ending, a bar and the present file, such as
        // "xml|vars.xml". An empty answer means that no file was chosen and keeps the old one.
        const std::string f = Values(st).Ask(TUiRequest::ChooseCdsFile, "xml|" + c.VarImportFile);
        if (!f.empty()) c.VarImportFile = f;
        // Runs after an empty answer as well, so the field shows the file name the coupling really
        // holds.
        st.Control<controls::StringPanelModel>("ComboGlobVarsDatei").SetStrData(c.VarImportFile);
    }));
    d.Add(Try<C>("BImportExportGlobVars", "Import+Export Global Vars", [](C& c, TFormState& st) {
        Take(st);
        if (c.VarImportFile.empty()) return;
        c.ImportExportGlobVarsXml(c.VarImportFile);
    }));
    d.Add(b.Text<C>("EdExportedFile", "Exported", [](C& c) { return c.GlobVarsExportName; }));
    d.Add(Try<C>("BGlobalVarsToSym", "Global Vars -> SymTable", [](C& c, TFormState& st) {
        Take(st);
        if (c.VarImportFile.empty()) return;
        if (c.ExportFormat == korvex::cds::TExportFormat::efXml) {
            Values(st).Ask(TUiRequest::Message, "#140305_0726\r\nNot implemented yet");
            return;
        }
        // The mode is fixed to arReplace here; the Append/Replace choice on the V2.3 page is not
        // asked. An exception while the file is read or entered leaves the handler before the
        // success message.
        korvex::cds::ImportGlobVarsForSymTab(korvex::cds::ReadExportText(c.VarImportFile),
                                             korvex::cds::TAppendReplace::arReplace, c.Channel());
        Values(st).Ask(TUiRequest::Message, "Symboltabelle: die Variablen mit Adresse sind eingetragen.");
    }));

    d.Page("TbTypeImport", "Type Import");
    d.Add(String<V>("ComboDataTypesDatei", "Types (PLCopen XML)", Field<TExternCdsBase>(&C::TypeImportFile)));
    d.Add(Act<C>("BChangeDataTypesDatei", "...", [](C& c, TFormState& st) {
        const std::string f = Values(st).Ask(TUiRequest::ChooseCdsFile, "xml|" + c.TypeImportFile);
        if (!f.empty()) c.TypeImportFile = f;
        st.Control<controls::StringPanelModel>("ComboDataTypesDatei").SetStrData(c.TypeImportFile);
    }));
    d.Add(Try<C>("BImportDataTypes", "Import Types", [](C& c, TFormState& st) {
        Take(st);
        if (!c.TypeImportFile.empty()) c.ImportTypes(c.TypeImportFile);
    }));
    UdtListControl(b, d);

    // One body builds both direction pages. The lambdas capture the loop variable by value because
    // they are called long after the loop has ended; a reference would dangle.
    for (bool in : {true, false}) {
        d.Page(in ? "TbEingaenge" : "TbAusgaenge", in ? "Eingänge (Korvex->SPS)" : "Ausgänge (SPS->Korvex)");
        // The member pointer picks the field for the direction, DestinMbNr for inputs and
        // SourceMbNr for outputs. The upper bound is the largest int32_t.
        d.Add(Num<V>(in ? "LeInputPrzMb" : "LeOutputPrzMb", "%MB - Addr",
                     IntField<C>(in ? &C::DestinMbNr : &C::SourceMbNr, 0, 0x7FFFFFFF, "%MB - Addr"))
                  .InGroup(in ? "Korvex -> SPS" : "SPS -> Korvex"));
        // The list is returned by value, and the copy is finished before the guard releases the
        // map lock, so grid and sum work on it without holding the lock. The cast to a reference
        // throws std::bad_cast when the coupling is not a TExternCdsBase.
        MapGridControls(b, d, in, in ? "CdsMapGridInputs" : "CdsMapGridOutputs", [in](TExternSchnittstelle_Raw& r) {
            C& c = dynamic_cast<C&>(r);
            std::lock_guard g(c.MapLock());
            return in ? c.InputMapping : c.OutputMapping;
        });
        // The text is put together while the lock is held, as the segment list itself is read here
        // and not a copy.
        d.Add(b.Log<C>(in ? "MemoInputSegs" : "MemoOutSegs", in ? "Used Input Segments" : "Used Output Segments", [in](C& c) {
            std::lock_guard g(c.MapLock());
            return (in ? c.InSymSegments : c.OutSymSegments).WriteToMemo();
        }));
        d.Add(Act<C>(in ? "BRescanUsedInputs" : "BRescanUsedOutputs", in ? "Scan used inputs" : "Scan used outputs",
                     [in](C& c, TFormState&) { c.RescanUsed(in); }));
        d.Add(Check<V>(in ? "cbTransferListedInputs" : "cbTransferListedOutputs", "Transfer listed segments",
                       BindFn<V>([in](const V& v) { return (in ? As<C>(v).InSymSegments : As<C>(v).OutSymSegments).Transfer; },
                                 [in](V& v, const bool& x) { (in ? As<C>(v).InSymSegments : As<C>(v).OutSymSegments).Transfer = x; })));
    }
}

}  // namespace

// Puts the TwinCAT fields around the shared CoDeSys pages: the AMS NetId before BasePagesOf, the
// ADS group after it.
void TwinCatPages(TCouplingPages& p) {
    using C = TExternTwinCat;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    // d refers to p.Decl, so the derived declaration takes the place of the one in p, and what is
    // added from here on lands in it.
    d = d.Derive("TExternTwinCat");
    d.Caption = "Externe Schnittstelle TwinCAT";
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("LePartnerAdr", "AMS NetId", Field<TExternCdsBase>(&C::PartnerAdr)).InGroup("Partner"));
    BasePagesOf(b, d, true);
    // BasePagesOf ends on the outputs page; naming the parameter page again brings the ADS fields
    // back to it.
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("LdLocalAddress", "Local Address",
                    BindFn<V>([](const V& v) { return As<C>(v).LocalAddress(); },
                              [](V&, const std::string& x) {
                                  // The id is parsed only as a check and then dropped. A malformed
                                  // text raises before SetLocalAddress, so the old address stays.
                                  // SetLocalAddress is called without an object: the address
                                  // belongs to the class and not to this one coupling.
                                  korvex::ads::TAmsNetId id;
                                  if (!korvex::ads::StrToAmsNetId(x, id))
                                      throw EMakroException("\"" + x + "\" ist keine AMS NetId (a.b.c.d.e.f)");
                                  C::SetLocalAddress(x);
                              }))
              .InGroup("ADS"));
    d.Add(b.Text<C>("LdClientPort", "ClientPort", [](C& c) { return std::to_string(c.ClientPort); }).InGroup("ADS"));
    d.Add(b.Text<C>("LdReadStateResult", "Read State Result", [](C& c) { return korvex::ads::AdsResultText(c.ReadStateResult.load()); })
              .InGroup("ADS"));
    // The state is shown only while the coupling is active and the last state read returned 0;
    // otherwise the text is empty, so that no outdated state stays on the page. The device state
    // below follows the same rule.
    d.Add(b.Text<C>("LdAdsState", "ADS State", [](C& c) {
              return c.GetAktiv() && c.ReadStateResult.load() == 0 ? korvex::ads::AdsStateText(c.AdsState.load()) : std::string();
          }).InGroup("ADS"));
    d.Add(b.Text<C>("LdAdsDeviceState", "ADS Device State", [](C& c) {
              return c.GetAktiv() && c.ReadStateResult.load() == 0 ? korvex::ads::AdsResultText(c.AdsDeviceState.load())
                                                                    : std::string();
          }).InGroup("ADS"));
    d.Add(b.Text<C>("LeAddrForPing", "Addr for ping", [](C& c) { return c.AddrForPing(); }).InGroup("ADS"));
    d.Add(Act<C>("BPing", "ping", [](C& c, TFormState& st) {
              Take(st);
              // An empty address means that none could be had from PartnerAdr. Both conditionals
              // test it, so request kind and text fit together: a ping with the address, or a
              // message that quotes the entry.
              const std::string a = c.AddrForPing();
              Values(st).Ask(a.empty() ? TUiRequest::Message : TUiRequest::Ping,
                             a.empty() ? "\"" + c.PartnerAdr + "\" ist keine AMS NetId." : a);
          }).InGroup("ADS").KeepEnabledWhileRunning());
}

// Builds on BasePagesOf and is itself the base of Cds23Pages, so a control added, renamed or
// hidden here changes the V2.3 pages too.
void Cds3Pages(TCouplingPages& p) {
    using C = TExternSchnittstelleCds3;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstelleCds3");
    d.Caption = "Externe Schnittstelle CoDeSys V3.5";
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("LePartnerAdr", "IP-Adresse des Partners", Field<TExternCdsBase>(&C::PartnerAdr)).InGroup("Partner"));
    BasePagesOf(b, d, false);
    // Must follow BasePagesOf, which adds this check box.
    d.Hide("cbVerySimple");
    d.Page("TbParameter", "Parameter");
    const char* fb = "Parameters for FB ZQ_TCP_Comm :";
    d.Add(b.Text<C>("EdPdataIn", "pDataIn", [](C& c) { return c.InputStartText(); }).InGroup(fb));
    // The sizes are summed from the present maps each time the text is fetched, so they follow a
    // changed mapping without being stored.
    d.Add(b.Text<C>("EdInputSize", "InputSize", [](C& c) { return std::to_string(c.InputMapping.GetMByteSizeSum()); }).InGroup(fb));
    d.Add(b.Text<C>("EdPdataOut", "pDataOut", [](C& c) { return c.OutputStartText(); }).InGroup(fb));
    d.Add(b.Text<C>("EdOutputSize", "OutputSize", [](C& c) { return std::to_string(c.OutputMapping.GetMByteSizeSum()); }).InGroup(fb));
    // A PartnerPort of 0 stands for the default port, so the number shown is the default and not
    // 0.
    d.Add(b.Text<C>("EdServerPort", "ServerPort",
                    [](C& c) { return std::to_string(c.PartnerPort == 0 ? c.DefaultPort() : c.PartnerPort); })
              .InGroup(fb));
    d.Add(b.Text<C>("EdReceive", "Receive", [](C&) { return std::string("true"); }).InGroup(fb));
    d.Add(Act<C>("BPing", "Ping", [](C& c, TFormState& st) {
              Take(st);
              // The host part is cut out of PartnerAdr first, and only that part is tested and
              // pinged. The message quotes the whole entry instead, so that the user recognises
              // what was typed.
              const std::string a = korvex::cds::CdsHostOf(c.PartnerAdr);
              Values(st).Ask(PingableAddress(a) ? TUiRequest::Ping : TUiRequest::Message,
                             PingableAddress(a) ? a : "\"" + c.PartnerAdr + "\" ist keine IP-Adresse und kein Rechnername.");
          }).InGroup("Partner").KeepEnabledWhileRunning());
    d.Add(Act<C>("BIpConfigAll", "IpConfig", [](C&, TFormState& st) { Values(st).Ask(TUiRequest::IpConfig); })
              .InGroup("Partner")
              .KeepEnabledWhileRunning());
}

// Takes the V3.5 pages over complete, derives from them and then exchanges the controls that work
// on XML files for ones that work on .exp text.
void Cds23Pages(TCouplingPages& p) {
    using C = TExternSchnittstelleCds;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    // Must run before Derive and the Remove calls below, which need the V3.5 controls to be in the
    // declaration.
    Cds3Pages(p);
    d = d.Derive("TExternSchnittstelleCds");
    d.Caption = "Externe Schnittstelle CoDeSys V2.3";
    d.Page("TbParameter", "Parameter");
    d.Add(Radio<V, uint8_t>("RgProtokoll", "Verbindungstyp", {{"Local", 0, "local"}, {"Localhost", 1, "localhost"}, {"TCP/IP", 2, "ethernet"}},
                            BindFn<V>([](const V& v) { return static_cast<uint8_t>(As<C>(v).Protokoll); },
                                      [](V& v, const uint8_t& x) {
                                          C& c = As<C>(v);
                                          // Numbers above 2 are held to 2, so 7 is stored as 2.
                                          // The choice also changes other fields: cdsLocalhost
                                          // sets HostName to "localhost", and each protocol but
                                          // cdsEtherNet sets PartnerAdr to 127.0.0.1. With
                                          // cdsEtherNet both entries stay as they are.
                                          c.Protokoll = static_cast<korvex::cds::TCdsProtokoll>(std::min<uint8_t>(x, 2));
                                          if (c.Protokoll == korvex::cds::TCdsProtokoll::cdsLocalhost) c.HostName = "localhost";
                                          if (c.Protokoll != korvex::cds::TCdsProtokoll::cdsEtherNet) c.PartnerAdr = "127.0.0.1";
                                      }))
              .InGroup("Partner"));
    d.Add(String<V>("EdHostName", "Hostname", Field<C>(&C::HostName)).InGroup("Partner"));

    d.Page("TbImportExport", "VAR_GLOBAL Import/Export");
    // Only the file field, its chooser and the import button go. BGlobalVarsToSym stays and still
    // reads VarImportFile, which the new field below is bound to as well.
    for (const char* n : {"ComboGlobVarsDatei", "BChangeGlobVarsDatei", "BImportExportGlobVars"}) d.Remove(n);
    d.Add(String<V>("ComboImportName", "Global Vars (.exp)", Field<TExternCdsBase>(&C::VarImportFile)));
    d.Add(Act<C>("BChangeImportName", "...", [](C& c, TFormState& st) {
        const std::string f = Values(st).Ask(TUiRequest::ChooseCdsFile, "exp|" + c.VarImportFile);
        if (!f.empty()) c.VarImportFile = f;
        // Addresses the field by its V2.3 name; the V3.5 one has been removed above.
        st.Control<controls::StringPanelModel>("ComboImportName").SetStrData(c.VarImportFile);
    }));
    d.Add(Radio<V, uint8_t>("RgVarAppendReplace", "", {{"Append", 0, "append"}, {"Replace", 1, "replace"}},
                            BindFn<V>([](const V& v) { return static_cast<uint8_t>(As<C>(v).Replace ? 1 : 0); },
                                      [](V& v, const uint8_t& x) { As<C>(v).Replace = x == 1; })));
    d.Add(Try<C>("BImportGlobalVars", "Import Global Vars", [](C& c, TFormState& st) {
        Take(st);
        // Reads the file as export text, where the V3.5 button calls ImportExportGlobVarsXml. An
        // empty file name does nothing.
        if (!c.VarImportFile.empty()) c.ImportExportGlobVarsText(c.VarImportFile);
    }));
    d.Add(b.Log<C>("MemoExportText", "Export", [](C& c) { return c.ExportText; }));

    d.Page("TbTypeImport", "Type Import");
    // The three XML controls make room for the text controls, which get the same chooser request
    // with the ending "exp".
    for (const char* n : {"ComboDataTypesDatei", "BChangeDataTypesDatei", "BImportDataTypes"}) d.Remove(n);
    TypeTextControls<C>(d, "Types (.exp)", TUiRequest::ChooseCdsFile, "exp|");
}

namespace parts {

std::string ReadTypeSource(const std::string& file) { return korvex::cds::ReadExportText(file); }

// Adds the read-only map grid of one direction and its byte sum. `map` is called anew for each
// refresh and delivers the list by value; grid and sum fetch it separately.
void MapGridControls(TBuilder& b, TFormDecl& d, bool in, const std::string& grid,
                     std::function<korvex::cds::TCdsMappingAreaList(TExternSchnittstelle_Raw&)> map) {
    const auto& titles = in ? MapTitlesIn : MapTitlesOut;
    // Captures map by value, since the declaration and the live list keep this function after the
    // call has returned.
    auto rows = [map](TExternSchnittstelle_Raw& r) { return korvex::cds::MapRows(map(r)); };
    d.Add(Label(in ? "LInputMapping" : "LOutputMapping", in ? "Input Mapping (Read Only) :" : "Output Mapping (Read Only) :"));
    // The setter is empty, so nothing typed into the grid can reach the coupling's map.
    d.Add(Grid<V>(grid, titles, BindFn<V>([rows](const V& v) { return rows(v.C); }, [](V&, const TGridRows&) {}))
              .KeepEnabledWhileRunning());
    // Registers the grid for refreshing under the same name, titles and row source as the
    // declaration above; a different name would leave the grid with its first rows.
    b.P.Live.push_back({grid, {}, {}, false, titles, rows});
    d.Add(b.Text<TExternSchnittstelle_Raw>(in ? "LSumIn" : "LSumOut", "Sum : ", [map](TExternSchnittstelle_Raw& r) {
        return std::to_string(map(r).GetMByteSizeSum());
    }));
}

// The type list comes from the project folder and not from the coupling, so both callbacks ignore
// the coupling they are given.
void UdtListControl(TBuilder& b, TFormDecl& d) {
    d.Add(Grid<V>("BauListViewUdt", UdtTitles, BindFn<V>([](const V&) { return UdtRows(); }, [](V&, const TGridRows&) {}))
              .KeepEnabledWhileRunning()
              .WhenRowActivated([](TFormState&, const std::vector<std::string>& row) {
                  // Cell 1 holds the name. The size test comes first because a row with fewer than
                  // two cells must not be indexed there.
                  if (row.size() > 1 && !row[1].empty()) korvex::cds::OpenUdtFile(row[1]);
              }));
    b.P.Live.push_back({"BauListViewUdt", {}, {}, false, UdtTitles, [](TExternSchnittstelle_Raw&) { return UdtRows(); }});
}

}  // namespace parts

}  // namespace korvex::couplings::forms
