/*
 * Declares the settings pages of three couplings: Omron over FINS, SIMBA-Profibus and S7-PLCSIM.
 * Each builder derives the base's form in p.Decl, removes and adds controls page by page, and
 * registers in p.Live the read-only ones that follow the coupling. Editable controls are bound
 * through getter and setter pairs, so a value reaches the coupling, and its range check runs, when
 * the page is taken. Buttons that act on typed values therefore call Take before they call the
 * coupling. The declarations outlive the builders, so their lambdas capture member pointers and
 * copies, not references to locals.
 */
#include "couplings/forms/LegacyPages.h"

#include <filesystem>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "couplings/ExternSchnittstelleOmr.h"
#include "couplings/ExternSchnittstellePlcSim54.h"
#include "couplings/ExternSchnittstelleSimba.h"
#include "core/AsciiText.h"
#include "couplings/forms/CouplingPageParts.h"
#include "symbols/ExcelSheet.h"

namespace korvex::couplings::forms {

using namespace parts;

namespace {

// A setting of the cycle control that S7 communication cannot act on: kept, shown, and
// not to be changed here.
TControlDecl NoCycleControl(TControlDecl d) {
    // The condition is false for every form state, so no other control on the page can enable this
    // one. The binding stays in place, so the stored value is still shown.
    d.EnabledWhen = {{}, [](const TFormState&) { return false; }};
    return d;
}

// A coupling with images of its own: the base's image fields go.
void RemoveBaseImages(TFormDecl& d) {
    // The names must match those of the base's declaration. Only controls go: the pages
    // TbEingaenge and TbAusgaenge stay, and PlcSimPages puts its flag memos on them.
    for (const char* n : {"LeSendBereich", "LeSendDBNr", "LeSendStart", "LeSendGroesse", "LeDBLenEingaenge",
                          "LeReceiveBereich", "LeReceiveDBNr", "LeReceiveStart", "LeReceiveGroesse", "LeDBLenAusgaenge",
                          "CbCheckReceive", "LValuesByMakroIn", "LValuesByMakroOut"})
        d.Remove(n);
}

using Omr = TExternSchnittstelleOmr;

// A byte of a FINS record of the Omron coupling, within its limits.
template <class R>
TProp<V, int32_t> RecordByte(R Omr::*rec, uint8_t R::*field, int32_t hi, std::string what) {
    // Two member pointers are applied in turn: rec picks the record inside the coupling, field the
    // byte inside that record. One function can thus serve both the write and the read parameter.
    return BindFn<V>([rec, field](const V& v) { return static_cast<int32_t>(As<Omr>(v).*rec.*field); },
                     [rec, field, hi, what](V& v, const int32_t& x) {
                         // The check has to come before the cast, while the value is still 32 bits
                         // wide: 256 cast to uint8_t would be stored as 0 without a message. On a
                         // refusal the old byte stays.
                         if (x < 0 || x > hi)
                             throw EMakroException(korvex::FormatText("\"%s\" = %d wird nicht angenommen: erlaubt sind 0 bis %d",
                                                                      {what, x, hi}));
                         As<Omr>(v).*rec.*field = static_cast<uint8_t>(x);
                     });
}

// An address panel ("FINS - PLC (Omron)", "Korvex "): IP address, UDP port and FINS address.
void AdrPanel(TFormDecl& d, const std::string& prefix, const std::string& group, korvex::fins::TFinsUdpAdr Omr::*udp,
              korvex::fins::TFinsAddress korvex::fins::TFinsDestSource::*adr, int32_t minPort) {
    // udp points to an address record directly in the coupling, while adr further down points into
    // its DestSource. One panel therefore edits two separate structures that belong to the same
    // end of the connection.
    d.Add(String<V>(prefix + "IpAddr", "IP Address",
                    BindFn<V>([udp](const V& v) { return (As<Omr>(v).*udp).IpAddr; },
                              [udp](V& v, const std::string& x) { (As<Omr>(v).*udp).IpAddr = korvex::TrimBlanks(x); }))
              .InGroup(group));
    // The lower limit comes from the caller: the PLC side needs a real port (minPort 1), the
    // Korvex side also takes 0.
    d.Add(Num<V>(prefix + "UdpPort", "UDP Port",
                 BindFn<V>([udp](const V& v) { return (As<Omr>(v).*udp).Port; },
                           [udp, minPort](V& v, const int32_t& x) {
                               if (x < minPort || x > 65535)
                                   throw EMakroException(korvex::FormatText(
                                       "\"UDP Port\" = %d wird nicht angenommen: erlaubt sind %d bis 65535", {x, minPort}));
                               (As<Omr>(v).*udp).Port = x;
                           }))
              .InGroup(group));
    // The order of this table matters: the position forms the control's name and selects the upper
    // limit in the loop below.
    const std::pair<const char*, uint8_t korvex::fins::TFinsAddress::*> bytes[] = {
        {"Network Address", &korvex::fins::TFinsAddress::xNA},
        {"Node Address", &korvex::fins::TFinsAddress::xA1},
        {"Unit Address", &korvex::fins::TFinsAddress::xA2}};
    int n = 0;
    for (const auto& [caption, field] : bytes) {
        // A plain copy of the structured binding, which the lambdas below can capture in every
        // language standard that has such bindings. The member pointer also stays valid after the
        // local table is gone.
        const auto f = field;
        // Must be read before n is advanced in the Add below. Position 0, the network address,
        // ends at 127; the node and unit addresses at positions 1 and 2 end at 254.
        const int32_t hi = n == 0 ? 127 : 254;
        const std::string what = caption;
        // The postfix increment numbers the controls from 0: with the prefix "FapFinsPlc" the
        // three fields become FapFinsPlcAdr0, FapFinsPlcAdr1 and FapFinsPlcAdr2.
        d.Add(Num<V>(prefix + "Adr" + std::to_string(n++), caption,
                     BindFn<V>([adr, f](const V& v) { return static_cast<int32_t>(As<Omr>(v).DestSource.*adr.*f); },
                               [adr, f, hi, what](V& v, const int32_t& x) {
                                   if (x < 0 || x > hi)
                                       throw EMakroException(korvex::FormatText(
                                           "\"%s\" = %d wird nicht angenommen: erlaubt sind 0 bis %d", {what, x, hi}));
                                   As<Omr>(v).DestSource.*adr.*f = static_cast<uint8_t>(x);
                               }))
                  .InGroup(group));
    }
}

// A parameter panel ("Parameter"): count, area, start word and bit.
void ParameterPanel(TFormDecl& d, const std::string& prefix, korvex::fins::TFinsParameter Omr::*par) {
    using korvex::fins::TFinsParameter;
    // Both parameter panels show the same group caption; the prefix keeps their control names
    // apart, as in FppWriteCpCount and FppReadCpCount.
    const std::string group = "Parameter";
    d.Add(Num<V>(prefix + "CpCount", "Count",
                 BindFn<V>([par](const V& v) { return static_cast<int32_t>((As<Omr>(v).*par).Count()); },
                           [par](V& v, const int32_t& x) {
                               // Checked as int32_t because SetCount gets a uint16_t: -1 would
                               // otherwise arrive there as 65535.
                               if (x < 0 || x > 1000)
                                   throw EMakroException(korvex::FormatText(
                                       "\"Count\" = %d wird nicht angenommen: erlaubt sind 0 bis 1000", {x}));
                               (As<Omr>(v).*par).SetCount(static_cast<uint16_t>(x));
                           }))
              .InGroup(group));
    std::vector<TItem> areas;
    // The area table is counted from 1, and this index is also the item's value in the radio
    // group. The memory area code itself goes in only as the item's text key.
    for (int32_t i = 1; i <= korvex::fins::FinsAreaCount(); ++i)
        areas.push_back({korvex::fins::FinsAreaName(i), i, std::to_string(korvex::fins::FinsAreaCode(i))});
    d.Add(Radio<V, int32_t>(prefix + "ComboArea", "Area", areas,
                            BindFn<V>(
                                [par](const V& v) {
                                    // Translates the stored code back to its index by searching
                                    // the table. If the code equals that of the third entry, the
                                    // group gets 3; with equal codes the first entry wins.
                                    for (int32_t i = 1; i <= korvex::fins::FinsAreaCount(); ++i)
                                        if (korvex::fins::FinsAreaCode(i) == (As<Omr>(v).*par).MemoryAreaCode) return i;
                                    // A code that the table does not list selects no item. Taking
                                    // the page then leaves that code in place, because the setter
                                    // writes only when the table has a nonzero code for the index.
                                    return 255;
                                },
                                [par](V& v, const int32_t& i) {
                                    // No entry chosen keeps the code.
                                    if (korvex::fins::FinsAreaCode(i) != 0)
                                        (As<Omr>(v).*par).MemoryAreaCode = korvex::fins::FinsAreaCode(i);
                                }))
              .InGroup(group));
    d.Add(Num<V>(prefix + "CpAdrWord", "Start Address Word",
                 BindFn<V>([par](const V& v) { return static_cast<int32_t>((As<Omr>(v).*par).WordAddr()); },
                           [par](V& v, const int32_t& x) {
                               // The word address is limited to 0 to 32767 before it is narrowed
                               // to uint16_t, so neither a negative nor a larger number can wrap
                               // into another address.
                               if (x < 0 || x > 32767)
                                   throw EMakroException(korvex::FormatText(
                                       "\"Start Address Word\" = %d wird nicht angenommen: erlaubt sind 0 bis 32767", {x}));
                               (As<Omr>(v).*par).SetWordAddr(static_cast<uint16_t>(x));
                           }))
              .InGroup(group));
    // The bits of a 16-bit word are numbered 0 to 15, hence the limit.
    d.Add(Num<V>(prefix + "CpAdrBit", "Start Address Bit", RecordByte(par, &TFinsParameter::BitAdr, 15, "Start Address Bit"))
              .InGroup(group));
}

}  // namespace

// The base's image fields stay here, unlike in the two builders below, since the FINS parameters
// on the input and output pages refer to those images. Each d.Page call selects the page that
// receives the controls added after it, so moving an Add across such a call moves its control to
// another page.
void OmronPages(TCouplingPages& p) {
    // The builder works on p itself: b.Text and b.Lamp return the control's declaration and also
    // enter it in p.Live. Controls made without b need their own Live entry if they are to follow
    // the coupling.
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstelleOmr");
    d.Caption = "Externe Schnittstelle Omron NJ";
    d.Remove("CbCheckReceive");
    d.Page("TbParameter", "Parameter");
    AdrPanel(d, "FapFinsPlc", "FINS - PLC (Omron)", &Omr::OmronUdp, &korvex::fins::TFinsDestSource::FDest, 1);
    AdrPanel(d, "FapKorvex", "Korvex ", &Omr::KorvexUdp, &korvex::fins::TFinsDestSource::FSource, 0);
    d.Add(Radio<V, TOmrProtokoll>("RgProtokoll", "Verbindungstyp",
                                  {{"Local", omrLocal, "local"}, {"Localhost", omrLocalHost, "localhost"},
                                   {"TCP/IP", omrEtherNet, "ethernet"}},
                                  Field<Omr>(&Omr::Protokoll)));
    // Take comes first so that the connection is made with the addresses and ports now on the
    // page, not with those stored earlier. If a setter refuses a value, the exception ends the
    // handler before ConnectClick.
    d.Add(Act<Omr>("BConnect", "Connect", [](Omr& c, TFormState& st) {
              Take(st);
              c.ConnectClick();
          }).InGroup("UDP").KeepEnabledWhileRunning());
    // Disconnecting needs nothing from the page, so there is no Take: a half-typed or invalid
    // value cannot keep the user from closing the connection.
    d.Add(Act<Omr>("BDisconnect", "Disconnect", [](Omr& c, TFormState&) { c.DisconnectClick(); })
              .InGroup("UDP")
              .KeepEnabledWhileRunning());
    d.Add(b.Lamp<Omr>("CbConnected", "Connected", [](Omr& c) { return c.UdpConnected(); }).InGroup("UDP"));
    d.Add(b.Text<Omr>("LeBoundPort", "BindPort", [](Omr& c) { return std::to_string(c.BoundPort()); }).InGroup("UDP"));
    d.Add(b.Text<Omr>("EdUdpStatus", "", [](Omr& c) { return c.EdUdpStatus(); }).InGroup("UDP"));
    d.Add(b.Text<Omr>("LCountSend", "Sended :", [](Omr& c) { return std::to_string(c.CountSend.load()); }).InGroup("Counter"));
    d.Add(b.Text<Omr>("LCountReceive", "Received :", [](Omr& c) { return std::to_string(c.CountReceive.load()); })
              .InGroup("Counter"));
    // The reason is added only after a refusal: "0" at first, later for example "3", two blanks
    // and the text of the last refusal.
    d.Add(b.Text<Omr>("LRefused", "Refused :", [](Omr& c) {
              const int32_t n = c.Refused.load();
              return n == 0 ? std::string("0") : std::to_string(n) + "  " + c.LastRefusal();
          }).InGroup("Counter"));
    d.Add(b.Text<Omr>("LParameterRefusal", "", [](Omr& c) { return c.ParameterRefusal(); }));
    // Applies to the entry that b.Text has just appended for LParameterRefusal. Any live control
    // inserted between the two statements would get the flag instead.
    b.P.Live.back().HideWhenEmpty = true;
    d.Add(Button("BOpenGlobalVarList", "Open         VAR GLOBAL", [](TFormState& st) {
        // The page is taken before the message is posted, so that what handles it finds the edited
        // settings in the coupling. Posting only queues the request; this handler does not wait
        // for the result.
        st.TakeWithoutClose({});
        korvex::platform::MainFormQueue().Post({korvex::msg::CmOmrOpenGlobalVar, 0, 0, nullptr});
    }));
    d.Page("TbTypeImport", "Type Import");
    TypeTextControls<Omr>(d, "Types", TUiRequest::ChooseOmronFile, "");
    UdtListControl(b, d);
    d.Page("TbVarImport", "VAR_GLOBAL Import");
    // The first sheet as the grid: sheet column A in grid column 1, sheet row 1 in row 1.
    auto import = [](Omr& c) {
        // Without a chosen file there is nothing to read, and the mapping and the table of the
        // last import stay as they are.
        if (c.VarImportFile.empty()) return;
        c.ImportVarGrid(korvex::symbols::ExcelSheetGrid(korvex::symbols::ReadExcelFile(c.VarImportFile)));
    };
    d.Add(RecentFileField<Omr>("ComboImportName", "Omron Export Datei (*.xls, *.xlsx)", &Omr::VarImportFile,
                               &Omr::VarImportFiles));
    d.Add(Try<Omr>("BChangeImportName", "...", [import](Omr& c, TFormState& st) {
        // An empty answer means that the dialog was cancelled or that no window is attached. The
        // handler then ends without touching the file name or the list.
        const std::string f = Values(st).Ask(TUiRequest::ChooseOmronFile, c.VarImportFile);
        if (f.empty()) return;
        // The new name goes to the coupling first, then from there to the control, and only then
        // is the file read. With the control left behind, a later Take would put the old name
        // back.
        Omr::TakeRecent(c.VarImportFile, c.VarImportFiles, f);
        ShowRecentFile(st, "ComboImportName", c.VarImportFile, c.VarImportFiles);
        import(c);
    }));
    // Imports the file named on the page, possibly typed by hand, so the page is taken first. The
    // "..." button instead gets its name from the dialog and needs no Take.
    d.Add(Try<Omr>("BImportGlobalVars", "Import Global Vars", [import](Omr& c, TFormState& st) {
        Take(st);
        import(c);
    }));
    d.Add(b.Text<Omr>("LBlocks", "VAR_GLOBAL Blocks", [](Omr& c) { return c.BlocksText(); }));
    // The table the last import read (its first sheet under the export's titles).
    const std::vector<std::string> xlsTitles = {"", "Name", "Data Type", "Initial Value", "AT", "Retain", "Constant",
                                                "Network Published"};
    auto xlsRows = [](TExternSchnittstelle_Raw& r) {
        // The reference cast throws std::bad_cast if the coupling is of another type, so these
        // rows must be used only with an Omron coupling.
        const auto& t = dynamic_cast<Omr&>(r).ImportedTable;
        // Row 0 of the table is left out because the titles are given separately: a table of four
        // rows shows three. The test for empty is needed, as begin() + 1 is not valid on an empty
        // vector.
        return t.empty() ? TGridRows{} : TGridRows(t.begin() + 1, t.end());
    };
    // The setter does nothing on purpose: the grid only displays the import, and taking the page
    // must not write it back.
    d.Add(Grid<V>("StringGridXls", xlsTitles, BindFn<V>([xlsRows](const V& v) { return xlsRows(v.C); }, [](V&, const TGridRows&) {}))
              .KeepEnabledWhileRunning());
    // The grid was built without b, so it is entered by hand. The empty places are Text, On and
    // HideWhenEmpty; titles and rows use the same source as the binding above, so filling and
    // refreshing agree.
    b.P.Live.push_back({"StringGridXls", {}, {}, false, xlsTitles, xlsRows});
    d.Page("TbEingaenge", "");
    d.Add(Label("LWriteParameter", "Write (01 02) from the image above, every scan:"));
    // The PLC's inputs are what Korvex sends, which is why the write parameter stands on the input
    // page and the read parameter on the output page.
    ParameterPanel(d, "FppWrite", &Omr::WriteParameter);
    // The lambda's return type is deduced without a reference, so the grid gets a copy of the
    // mapping. The flag is true for the inputs and false for the outputs.
    MapGridControls(b, d, true, "OmrMapGridInputs", [](TExternSchnittstelle_Raw& r) { return dynamic_cast<Omr&>(r).InputMapping; });
    d.Page("TbAusgaenge", "");
    d.Add(Label("LReadParameter", "Read (01 01) into the image above, every scan:"));
    ParameterPanel(d, "FppRead", &Omr::ReadParameter);
    MapGridControls(b, d, false, "OmrMapGridOutputs", [](TExternSchnittstelle_Raw& r) { return dynamic_cast<Omr&>(r).OutputMapping; });
    // The import pages stand before the inputs and outputs.
    d.OrderPages({"TbParameter", "TbTypeImport", "TbVarImport"});
}

// The project is the central setting here: it can be typed, or chosen through a file dialog that
// also tries to connect. The addresses of both lists are edited as text, one memo line for each
// double word.
void SimbaPages(TCouplingPages& p) {
    using C = TExternSchnittstelleSimba;
    using korvex::couplings::TSimbaFaceList;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstelleSimba");
    d.Caption = "Externe SPS über SIMBA-Profibus";
    d.HelpContext = 18680;
    RemoveBaseImages(d);
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("EdFilename", "Simba project name", Field<C>(&C::FSimbaFileName)));
    // The chosen project file's folder is the project; the coupling then tries to connect.
    d.Add(Act<C>("BFileSelect", "...", [](C& c, TFormState& st) {
        // Cancelling gives "" and leaves the project and the connection alone.
        const std::string f = Values(st).Ask(TUiRequest::ChooseSimbaProject, c.FSimbaFileName);
        if (f.empty()) return;
        // The dialog returns the path of the project file, the coupling keeps its folder:
        // "D:/Plant/Mixer/project.xml" becomes "D:/Plant/Mixer". The next statement shows the
        // folder on the page, so that a later Take does not restore the old text.
        c.FSimbaFileName = std::filesystem::path(f).parent_path().string();
        st.Control<controls::StringPanelModel>("EdFilename").SetStrData(c.FSimbaFileName);
        c.Verbinden();
    }));
    // Bound through the coupling's accessor pair and not to a field, so any change passes through
    // SetHwIdent.
    d.Add(Num<V>("EdHwIdent", "Hardware ID",
                 BindFn<V>([](const V& v) { return As<C>(v).HwIdent(); }, [](V& v, const int32_t& x) { As<C>(v).SetHwIdent(x); })));
    // The state is refreshed before its text is read; in the other order the page would lag one
    // refresh behind. As a live text this runs on every page refresh, so RefreshState must stay
    // cheap.
    d.Add(b.Text<C>("LSimbaState", "Project state : ", [](C& c) {
        c.RefreshState();
        return c.StateText();
    }));
    // Take has to come first because the project name passed on is the coupling's field, which
    // holds the typed text only after the page was taken.
    d.Add(Act<C>("BOpenProject", "Open", [](C& c, TFormState& st) {
              Take(st);
              c.OpenSimbaProject(c.FSimbaFileName);
          }).InGroup("Project"));
    d.Add(Act<C>("BCloseProject", "Close", [](C& c, TFormState&) { c.CloseProjectClick(); }).InGroup("Project"));
    d.Add(Act<C>("BReadConfiguration", "Read Configuration", [](C& c, TFormState& st) {
              Take(st);
              c.MakeWithSIMBA_ReadConfiguration();
          }).InGroup("Project"));
    // The double words of both lists, one address a line; "Read Grids" takes what was edited.
    auto list = [](TSimbaFaceList C::*l) {
        // Reading turns each entry's address into a line, so entries at 0 and 4 give the lines "0"
        // and "4". Writing hands all lines at once to FromAddresses. The member pointer l lets
        // both lists share this code.
        return BindFn<V>(
            [l](const V& v) {
                std::vector<std::string> lines;
                for (const auto& f : (As<C>(v).*l).Faces) lines.push_back(std::to_string(f.SimbaAddr));
                return lines;
            },
            [l](V& v, const std::vector<std::string>& lines) { (As<C>(v).*l).FromAddresses(lines); });
    };
    // The flag gives the direction: true reads, false writes. There is no Take, so the exchange
    // does not first apply addresses that were just edited in the memos.
    d.Add(Act<C>("BDurchGangLesen", "Read once", [](C& c, TFormState&) { c.TestExchange(true); }).InGroup("For testing:"));
    d.Add(Act<C>("BDurchgangSchreiben", "Write once", [](C& c, TFormState&) { c.TestExchange(false); }).InGroup("For testing:"));
    d.Add(b.Text<C>("LTestTime", "", [](C& c) { return c.TestTime; }).InGroup("For testing:"));
    d.Add(Memo<V>("SgInputs", "Inputs (dword)", list(&C::SimbaInputs)).InGroup("Lists"));
    d.Add(b.Text<C>("LInputNames", "", [](C& c) {
        std::string s;
        // The names appear in the order of the entries, joined by single blanks: "A" and "B" give
        // "A B".
        for (const auto& f : c.SimbaInputs.Faces) s += (s.empty() ? "" : " ") + f.BinName;
        return s;
    }).InGroup("Lists"));
    d.Add(Memo<V>("SgOutputs", "Outputs (dword)", list(&C::SimbaOutPuts)).InGroup("Lists"));
    d.Add(b.Text<C>("LOutputNames", "", [](C& c) {
        std::string s;
        for (const auto& f : c.SimbaOutPuts.Faces) s += (s.empty() ? "" : " ") + f.BinName;
        return s;
    }).InGroup("Lists"));
}

// Settings, test buttons and the CPU state share the parameter page, and the flag memos use the
// base's two image pages. The state group is the one control that acts on the CPU as soon as it is
// clicked, outside the usual taking of the page.
void PlcSimPages(TCouplingPages& p) {
    using C = TExternSchnittstellePlcSim54;
    TBuilder b(p);
    TFormDecl& d = p.Decl;
    d = d.Derive("TExternSchnittstellePlcSim54");
    d.Caption = "Externe SPS S7-PLCSim V5.4";
    d.HelpContext = 18690;
    // The ranges below take the place of the base's images.
    RemoveBaseImages(d);
    d.Page("TbParameter", "Parameter");
    d.Add(String<V>("EdHost", "Host", Field<C>(&C::Host)).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("EdPort", "Port", IntField<C>(&C::Port, 1, 65535, "Port")).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("EdRack", "Rack", IntField<C>(&C::Rack, 0, 7, "Rack")).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("EdSlot", "Slot", IntField<C>(&C::Slot, 0, 31, "Slot")).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("LeInstanzNr", "Instance no", IntField<C>(&C::InstanceNo, 1, 4, "Instance no")).InGroup("S7-PLCSIM"));
    d.Add(Num<V>("EdStartInput", "Start", IntField<C>(&C::FStartInput, 0, 65535, "Inputs Start")).InGroup("Inputs"));
    // An end of -1 is accepted, one below the smallest start, so an end can lie before a range
    // that starts at 0.
    d.Add(Num<V>("EdEndInput", "End", IntField<C>(&C::FEndInput, -1, 65535, "Inputs End")).InGroup("Inputs"));
    d.Add(Num<V>("EdStartOutput", "Start", IntField<C>(&C::FStartOutput, 0, 65535, "Outputs Start")).InGroup("Outputs"));
    d.Add(Num<V>("EdEndOutput", "End", IntField<C>(&C::FEndOutput, -1, 65535, "Outputs End")).InGroup("Outputs"));
    d.Add(b.Text<C>("LConnected", "", [](C& c) { return c.ConnectionText(); }));
    d.Add(b.Lamp<C>("LampConnected", "Connected", [](C& c) { return c.GetAktiv(); }));
    d.Add(Act<C>("BActivate", "Activate", [](C& c, TFormState& st) {
        Take(st);
        c.SetAktiv(true);
        // SetAktiv may leave the coupling inactive without an exception, so the result is read
        // back and the reason reported.
        if (!c.GetAktiv()) c.WarumNichtAktivierbarMeldung();
    }));
    // Stays enabled while running, since that is when the connection may have to be closed, and
    // takes nothing from the page.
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
    // The CPU's operating state, read on every refresh while connected; a click switches it.
    d.Add(b.Text<C>("LState", "CPU : ", [](C& c) {
                 // This text is the one control here that polls the CPU. The radio group and the
                 // two lamps below use FRunState as it stands and issue no query of their own.
                 c.RefreshState();
                 return c.ModeText();
             }).InGroup("State"));
    auto shown = [](TExternSchnittstelle_Raw& r) {
        const TS7PlcSimRunState s = dynamic_cast<C&>(r).FRunState;
        // An unknown state maps to 255, for which the group marks no item; the other states are
        // passed on as their enum value, which is also the item's value.
        return s == psNone ? uint8_t{255} : static_cast<uint8_t>(s);
    };
    // The setter is empty because taking the page must not switch the CPU. A switch comes only
    // from a click, through the behaviour below.
    d.Add(Radio<V, int32_t>("GbState", "", {{"RUN-P", psRun_p, "RUN_P"}, {"RUN", psRun, "RUN"}, {"STOP", psStop, "STOP"}},
                            BindFn<V>([shown](const V& v) { return static_cast<int32_t>(shown(v.C)); },
                                      [](V&, const int32_t&) {}))
              .Behaviour([](TFormState& st, bool filling) {
                  // Filling the group from the coupling also ends up here. Without this exit,
                  // merely showing a state would send it back to the CPU as a command.
                  if (filling) return;
                  V& v = Values(st);
                  const uint8_t o = st.Control<controls::ComRadioGroupModel>("GbState").GetData();
                  // The page shows the state that stands, also after a refusal.
                  try {
                      // The value 255 for "no item" fails this comparison, so it is never cast to
                      // a run state and SetState is not called.
                      if (o <= psRun_p) As<C>(v).SetState(static_cast<TS7PlcSimRunState>(o));
                  } catch (...) {
                      // After a refusal the click has already moved the mark, so the page is
                      // refreshed to the real state first. The rethrow then passes the error on to
                      // the caller. The pages are looked up by type name because the lambda does
                      // not hold p.
                      CouplingPages(v.C.TypName()).Refresh(st, v.C);
                      throw;
                  }
                  CouplingPages(v.C.TypName()).Refresh(st, v.C);
              })
              .KeepEnabledWhileRunning()
              .InGroup("State"));
    // Only the last place, Ordinal, is filled: the group follows the state through the same
    // function that its binding uses.
    b.P.Live.push_back({"GbState", {}, {}, false, {}, {}, shown});
    // Lit for both RUN and RUN-P. With an unknown state this lamp and the STOP lamp are both dark.
    d.Add(b.Lamp<C>("LampRun", "RUN", [](C& c) { return c.FRunState == psRun || c.FRunState == psRun_p; })
              .AsLamp(0x00FF00)
              .InGroup("State"));
    d.Add(b.Lamp<C>("LampStop", "STOP", [](C& c) { return c.FRunState == psStop; }).AsLamp(0xFFC0C0).InGroup("State"));
    d.Add(Label("LRunP", C::RunPText()).InGroup("State").KeepEnabledWhileRunning());
    // The cycle control of PLCSIM's automation object (single scan, pause, scan mode, the
    // pause and continue with the plant): disabled, with the reason.
    d.Add(Label("LNoCycleControl", C::NoCycleControlText()).InGroup("Scan Mode").KeepEnabledWhileRunning());
    d.Add(NoCycleControl(Radio<V, int32_t>("RgScanMode", "Scan Mode",
                                           {{"Single Scan", 0, "0"}, {"Continuous Scan", 1, "1"}},
                                           Field<C>(&C::ScanMode)))
              .InGroup("Scan Mode"));
    // A label has no setting behind it; it is disabled together with the controls around it so
    // that the whole group looks the same.
    d.Add(NoCycleControl(Label("GbPauseState", "Pause: Running / Paused")).InGroup("Scan Mode"));
    // Pausing and continuing PLCSIM with the plant's stop and start: kept, not acted on.
    d.Add(NoCycleControl(Check<V>("CbStopPauseStartContinue", "Korvex Start/Stop ->", Field<C>(&C::FStopPause)))
              .InGroup("Scan Mode"));
    d.Add(b.Log<C>("Memo", "PLCSim messages", [](C& c) { return c.LogText(); }));
    d.Add(Act<C>("BClearLog", "Clear Log", [](C& c, TFormState&) { c.BClearLogClick(); }).KeepEnabledWhileRunning());
    // Only the captions change. The names must stay, since the d.Page calls below use them to
    // reach the same pages.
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
