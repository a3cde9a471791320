#include "couplings/ExternSchnittstelleRsl.h"

#include <chrono>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include <pugixml.hpp>

#include "core/AsciiText.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "core/Projekt.h"
#include "core/RunModes.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/PlatformError.h"
#include "plant/AnlageGlob.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "core/TextUtils.h"
#include <algorithm>

using namespace korvex::cip;

namespace {

constexpr int32_t HelpRsl = 18640;
constexpr int32_t HelpExchange = 18642;

std::string Hex(uint32_t v, int digits) {
    char b[16];
    std::snprintf(b, sizeof b, "%.*X", digits, v);
    return b;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\r\n") + l;
    return s;
}

}  // namespace

namespace korvex::cip {

void TRslErrorList::Add(const std::string& text) {
    std::lock_guard lock(Lock);
    if (Lines.size() < 100) Lines.push_back(text);  // a storm of events stays readable
}

void TRslErrorList::PostShow() {
    {
        std::lock_guard lock(Lock);
        if (PostPending) return;
        PostPending = true;
    }
    // The list outlives a coupling that goes before the main thread shows it.
    korvex::platform::MainFormQueue().PostCall([self = shared_from_this()] {
        std::vector<std::string> lines;
        {
            std::lock_guard lock(self->Lock);
            lines.swap(self->Lines);
            self->PostPending = false;
        }
        if (!lines.empty()) ShowMessageBox(Joined(lines), korvex::mtError, korvex::mbOKOnly, HelpRsl);
    });
}

void TCommandCounterRec::Clear() {
    for (auto* c : {&FConnectionOpenCnt, &FConnectionSendCnt, &FConnectionPacketProcCnt, &FConnectionStatusProcCnt,
                    &FLostPacketsCalc, &FRslConnectionTimeOutCnt, &FZqPacketProcTimeOutCnt})
        *c = 0;
    ReCalc();
}

TPacketProcReceiver::TPacketProcReceiver(TExternSchnittstelleRsl& owner, std::string name)
    : FOwnerRsl(owner), Name(std::move(name)) {
    TCipClient::TEvents ev;
    ev.OnLost = [this](const std::string& why) { StatusProc(3, why); };
    ev.OnRefused = [this](const std::string& why) {
        FErrorList->Add("#090412_1755\r\n" + Name + ": " + why);
        FErrorList->PostShow();
    };
    ev.OnConnectedReply = [this] {
        ++FCommandCounter.FConnectionPacketProcCnt;
        FAnsweredSinceLinkLost = true;
        FOwnerRsl.LinkAnswered();
    };
    Client.SetEvents(std::move(ev));
}

TPacketProcReceiver::~TPacketProcReceiver() { Client.SetEvents({}); }

void TPacketProcReceiver::StatusProc(uint32_t status, const std::string& info) {
    ++FCommandCounter.FConnectionStatusProcCnt;
    FWaiting = false;
    switch (status) {
        case 1: return;
        case 3:
            TAnlageGlob::SchnellHalt();
            // Both connections go with the controller: the outage is told once, and it lasts
            // until both connections answered again. The other connection may notice its
            // loss only after this one stands again, so standing alone does not end it.
            FAnsweredSinceLinkLost = false;
            if (FOwnerRsl.FLinkLostTold.exchange(true)) return;
            FOwnerRsl.ReadReceiver().FAnsweredSinceLinkLost = false;
            FOwnerRsl.WriteReceiver().FAnsweredSinceLinkLost = false;
            FErrorList->Add("STATUS PROC  : \r\n  conn_id    : " + std::to_string(Client.LastConnectionId()) +
                            "\r\n  conn_param : " + FOwnerRsl.EdName + " " + Name + "\r\n  status     : DTL_CONN_FAILD (3)" +
                            "\r\n  info       : " + info);
            FErrorList->PostShow();
            return;
        case 4: ++FCommandCounter.FRslConnectionTimeOutCnt; return;
        default:
            TAnlageGlob::SchnellHalt();
            if (status != 5) {
                FErrorList->Add("STATUS_PROC else status: " + std::to_string(status));
                FErrorList->PostShow();
            }
            return;
    }
}

bool TPacketProcReceiver::MakeConnection() {
    TExternSchnittstelleRsl& o = FOwnerRsl;
    ++FCommandCounter.FConnectionOpenCnt;
    std::string why;
    if (o.ControlNet) {
        why = "ControlNet: unter Linux gibt es keinen Treiber dafür; Verbindungstyp \"Ethernet\" wählen";
    } else if (!Client.HasTransport()) {
        why = "keine Netzwerkschnittstelle";
    } else if (const TResult<> session = Client.OpenSession(o.HostAddress(), o.EnipPort, o.ConnectWaitMs); !session) {
        why = session.Why();
    } else {
        TForwardOpenParams p;
        static std::atomic<uint16_t> serial{0x100};
        p.SerialNumber = ++serial;
        p.TO_ConnectionId = 0x4B000000u | p.SerialNumber;
        const TResult<> opened = Client.ForwardOpen(p, o.Backplane(), o.ConnectWaitMs);
        if (opened) {
            o.ConnectionGeradeErstellt(*this);
            return true;
        }
        why = opened.Why();
        Client.Close();
    }
    ErrorBox("#110616_0808\r\nFalscher RetVal beim Erstellen der Connection.\r\n" + Name + ": " + why, HelpRsl);
    return false;
}

bool TPacketProcReceiver::CheckConnection() { return Connected() || MakeConnection(); }

void TPacketProcReceiver::Close() { Client.Close(); }

TCipClient::TWait TPacketProcReceiver::Transact(const TBytes& packet, TBytes& reply, int32_t timeoutMs) {
    uint16_t seq = 0;
    FTimeRec.StartSend();
    ++FCommandCounter.FConnectionSendCnt;
    if (!Client.SendConnected(packet, seq)) return TCipClient::TWait::Lost;
    FLastSequence = seq;
    const TCipClient::TWait w = Client.AwaitConnected(seq, reply, timeoutMs);
    if (w == TCipClient::TWait::Reply) FTimeRec.EndeSend();
    return w;
}

}  // namespace korvex::cip

// ---- the coupling ------------------------------------------------------------------------

TExternSchnittstelleRsl::TExternSchnittstelleRsl(int32_t channel)
    : TExternSchnittstelle_Raw(channel),
      FWrite(std::make_unique<TPacketProcReceiver>(*this, "Write/Send")),
      FRead(std::make_unique<TPacketProcReceiver>(*this, "Read/Receive")) {}

TExternSchnittstelleRsl::~TExternSchnittstelleRsl() {
    FWrite->Close();
    FRead->Close();
}

std::string TExternSchnittstelleRsl::DocFileName() const {
    // The name comes from the project's ini: only its file name part is used, so that the
    // document stays in the project folder.
    std::string name = EdName;
    for (char& c : name)
        if (c == '\\') c = '/';
    name = std::filesystem::path(name).filename().string();
    if (name.empty() || name == "." || name == "..") name = "unbekannt";
    return name + ".xml";
}

std::string TExternSchnittstelleRsl::HostAddress() const {
    std::string ip;
    for (char c : PlcIpAdr)
        if (c != ' ') ip += c;
    // An address of the edit mask keeps leading zeros ("010.000.000.100"): each part as a number.
    std::string out, part;
    auto flush = [&] {
        size_t i = 0;
        while (i + 1 < part.size() && part[i] == '0') ++i;
        out += part.substr(i);
        part.clear();
    };
    for (char c : ip) {
        if (c == '.') {
            flush();
            out += '.';
        } else {
            part += c;
        }
    }
    flush();
    return out;
}

TBytes TExternSchnittstelleRsl::Backplane() const { return BuildPortSegment(1, static_cast<uint8_t>(PlcSlot)); }

std::string TExternSchnittstelleRsl::PathRsLogix() const {
    return "EtherNet/IP\\" + CipPathText(BuildCipRoute(ControlNet, PlcNode, HostAddress(), PlcSlot), true);
}
std::string TExternSchnittstelleRsl::PathRsLinx() const {
    return "EtherNet/IP\\" + CipPathText(BuildCipRoute(ControlNet, PlcNode, HostAddress(), PlcSlot), false);
}

// ---- the document --------------------------------------------------------------------

namespace {

std::string Child(pugi::xml_node root, const char* name, const std::string& def) {
    pugi::xml_node n = root.child(name);
    return n ? std::string(n.text().get()) : def;
}
int32_t ChildInt(pugi::xml_node root, const char* name, int32_t def) {
    pugi::xml_node n = root.child(name);
    if (!n) return def;
    const std::string t = n.text().get();
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789-") != std::string::npos) return def;
    try {
        return std::stoi(t);
    } catch (const std::exception&) {
        return def;  // a number out of range reads as missing: the setting keeps its default
    }
}
void SetChild(pugi::xml_node root, const char* name, const std::string& v) {
    pugi::xml_node n = root.child(name);
    if (!n) n = root.append_child(name);
    n.text().set(v.c_str());
}
std::vector<std::string> Names(pugi::xml_node root, const char* name) {
    std::vector<std::string> v;
    for (pugi::xml_node n : root.child(name).children("struct")) v.push_back(n.attribute("name").value());
    return v;
}
// The base I/O types: one element per type, named by the type (a type name is an identifier).
std::vector<std::string> TypeNames(pugi::xml_node root) {
    std::vector<std::string> v;
    for (pugi::xml_node c : root.child("ListBoxBaseTagTypes").children())
        if (c.type() == pugi::node_element && v.size() < 10000) v.emplace_back(c.name());
    return v;
}
void SetTypeNames(pugi::xml_node root, const std::vector<std::string>& v) {
    root.remove_child("ListBoxBaseTagTypes");
    pugi::xml_node list = root.append_child("ListBoxBaseTagTypes");
    for (const std::string& t : v)
        if (korvex::symbols::IsValidRslName(t)) list.append_child(t.c_str());
}
void SetNames(pugi::xml_node root, const char* name, const std::vector<std::string>& v) {
    root.remove_child(name);
    pugi::xml_node list = root.append_child(name);
    for (const auto& s : v) list.append_child("struct").append_attribute("name").set_value(s.c_str());
}

}  // namespace

void TExternSchnittstelleRsl::Load() {
    TExternSchnittstelle_Raw::Load();
    LoadDocument(ProjectFolder());
}

void TExternSchnittstelleRsl::LoadDocument(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / DocFileName();
    pugi::xml_document doc;
    bool ok = false;
    try {
        const std::string text = korvex::platform::ReadWholeFile(file, {16u << 20, "an interface document"});
        ok = doc.load_buffer(text.data(), text.size()) && doc.child("schnittstellexml");
        if (!ok) AddMeldung(file.string() + ": kein Schnittstellen-Dokument, die Vorgaben gelten");
    } catch (const korvex::platform::FileError&) {
        ok = false;  // no document yet: the defaults
    }
    pugi::xml_node r = ok ? doc.child("schnittstellexml") : pugi::xml_node();
    ControlNet = Child(r, "protokoll", "ethernet") == "ControlNet";
    PlcIpAdr = Child(r, "plcipadr", "000.000.000.000");
    PlcNode = ChildInt(r, "plcnode", 5);
    PlcSlot = ChildInt(r, "plcslot", 2);
    TagExport = Child(r, "tagexport", "C:\\*.csv");
    L5kExport = Child(r, "l5kexport", "");
    DbInputs = Child(r, "dbinputs", "DB_in");
    DbOutputs = Child(r, "dboutputs", "DB_out");
    UdtNames = Child(r, "udtnames", "Group");
    MaxSize = ChildInt(r, "maxsize", 400);
    MapInput = Child(r, "mapinput", "_Korvex_inputs");
    MapOutput = Child(r, "mapoutput", "_Korvex_outputs");
    InputStructs = Names(r, "InputStructs");
    OutputStructs = Names(r, "OutputStructs");
    BaseTagTypes = TypeNames(r);
    FBaseTagList.FBaseTagTypeArr = BaseTagTypes;
    FBaseTagList.Load(r.child("BaseTags"));
    MakeUdtsAndDbs();
}

bool TExternSchnittstelleRsl::NeedsDocName() const {
    const std::string n = korvex::TrimBlanks(EdName);
    return n.empty() || n == "unbekannt" || n == "unbenannt";
}

void TExternSchnittstelleRsl::Store() {
    // Without a name of its own there is no document name yet: the page asks for one
    // before it stores; nothing is written as "unbekannt.xml".
    if (NeedsDocName()) return;
    TExternSchnittstelle_Raw::Store();
    const std::string folder = ProjectFolder();
    if (!folder.empty()) StoreDocument(folder);
}

void TExternSchnittstelleRsl::StoreDocument(const std::filesystem::path& folder) {
    pugi::xml_document doc;
    pugi::xml_node r = doc.append_child("schnittstellexml");
    SetChild(r, "protokoll", ControlNet ? "ControlNet" : "ethernet");
    SetChild(r, ControlNet ? "drivernamecn" : "drivernameeth", "EtherNet/IP");
    SetChild(r, "plcipadr", PlcIpAdr);
    SetChild(r, "plcnode", std::to_string(PlcNode));
    SetChild(r, "plcslot", std::to_string(PlcSlot));
    SetChild(r, "tagexport", TagExport);
    SetChild(r, "l5kexport", L5kExport);
    SetChild(r, "dbinputs", DbInputs);
    SetChild(r, "dboutputs", DbOutputs);
    SetChild(r, "udtnames", UdtNames);
    SetChild(r, "maxsize", std::to_string(MaxSize));
    SetChild(r, "mapinput", MapInput);
    SetChild(r, "mapoutput", MapOutput);
    SetNames(r, "InputStructs", InputStructs);
    SetNames(r, "OutputStructs", OutputStructs);
    SetTypeNames(r, BaseTagTypes);
    FBaseTagList.Store(r.append_child("BaseTags"));
    std::ostringstream out;
    doc.save(out, "  ");
    korvex::platform::SaveFileIfChanged(folder / DocFileName(), out.str());
}

// ---- engineering ---------------------------------------------------------------------

std::filesystem::path TExternSchnittstelleRsl::L5kFile() const {
    const std::filesystem::path p(L5kExport);
    return p.is_absolute() ? p : std::filesystem::path(ProjectFolder()) / p;
}

bool TExternSchnittstelleRsl::ReadBaseTags() {
    if (!korvex::symbols::TagAliasList() && !L5kExport.empty()) {
        std::error_code ec;
        const std::filesystem::path file = L5kFile();
        if (std::filesystem::is_regular_file(file, ec)) {
            try {
                korvex::symbols::ReadRslTagAliasList(file);
            } catch (const std::exception& e) {
                ErrorBox(file.string() + "\r\n" + e.what(), HelpRsl);
            }
        }
    }
    if (!korvex::symbols::TagAliasList()) return false;
    FBaseTagList.FBaseTagTypeArr = BaseTagTypes;
    FBaseTagList.MatchTagsWithAliasList();
    return true;
}

namespace {

// The data block of a side, emptied (or made for its symbol) and laid out for the controller;
// or why it cannot be had.
korvex::TResult<TS7DB*> PrepareDb(const std::string& name, const std::string& comment) {
    TS7DB* db = nullptr;
    try {
        db = FindRslDb(name);
    } catch (const std::exception& e) {
        return korvex::Failure("#110616_0812\r\nKann DatenBaustein nicht erzeugen " + name + "\r\n" + e.what());
    }
    if (db) {
        if (auto& close = korvex::blocks::DataBlockServices().CloseItem) close(DB_Opt, db->GetBauNr());
        db->ClearLines();
    } else {
        TSyms syms;
        syms.FSym = name;
        syms.FKom = comment;
        syms.FCanAbs = caCanAbs;
        try {
            db = DbList().NeedDb(syms);
        } catch (const std::exception& e) {
            return korvex::Failure("#110616_0815\r\nKann DatenBaustein nicht erzeugen " + name + "\r\n" + e.what());
        }
        if (!db)
            return korvex::Failure("#110616_0815\r\nKann DatenBaustein nicht erzeugen " + name +
                                   "\r\nDas Symbol ist nicht frei oder seine Nummer ist vergeben.");
    }
    TAlignOrder rsl;
    rsl.SetFuerRSL();
    db->BauKopf.SetRslAlignOrder();
    db->SetBauAlignOrderBrutal(rsl);
    return db;
}

}  // namespace

void TExternSchnittstelleRsl::MakeUdtsAndDbs() {
    if (DbInputs.empty()) DbInputs = "DB_in";
    if (DbOutputs.empty()) DbOutputs = "DB_out";
    if (UdtNames.empty()) UdtNames = "Group";
    if (MaxSize < 16) MaxSize = 16;
    if (!FBaseTagList.FBreitsAbgeglichenMitRslExportList) ReadBaseTags();
    std::vector<std::string> errors;
    if (FBaseTagList.FBreitsAbgeglichenMitRslExportList) {
        using korvex::symbols::TInOut;
        for (const TInOut dir : {korvex::symbols::ioInPut, korvex::symbols::ioOutPut}) {
            const bool in = dir == korvex::symbols::ioInPut;
            // A side without base tags keeps its block as the user made it.
            if (std::none_of(FBaseTagList.Rows.begin(), FBaseTagList.Rows.end(),
                             [dir](const korvex::symbols::TMetaBaseTag& r) { return r.FDirection == dir; }))
                continue;
            korvex::symbols::TRoutineStringList routine(in ? MapInput : MapOutput);
            std::lock_guard lock(FDataLock);  // the scan resolves its faces in these blocks
            const korvex::TResult<TS7DB*> prepared = PrepareDb(
                in ? DbInputs : DbOutputs, in ? "DB Inputs, created by Korvex" : "DB Outputs, created by Korvex");
            if (!prepared) {
                errors.push_back(prepared.Why());
                continue;
            }
            TS7DB* db = prepared.Value();
            FBaseTagList.MakeUdtsAndUdtEntrys(*db, dir, MaxSize, UdtNames, routine);
            db->DekloB()->UpdateMainDekla();
            int32_t err = 0;
            db->MakeMem(err);
            try {
                db->SetDataFromDlToMem();
                db->SaveToFile();
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
            routine.End_Routine();
            std::string text;
            for (const std::string& l : routine.Lines) text += l + "\r\n";
            // Beside the blocks: in the project folder (the current folder while no project is open).
            const std::string folder = ProjectFolder();
            try {
                korvex::platform::SaveFileIfChanged(std::filesystem::path(folder.empty() ? "." : folder) / (routine.FName + ".txt"),
                                                    text);
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
            FRoutineList.AddWithOverwrite(std::move(routine));
        }
    }
    for (const std::string& e : errors) ErrorBox(e, HelpRsl);
    MakeStructUdts();
}

void TExternSchnittstelleRsl::MakeStructUdts() {
    if (UdtNames.empty()) UdtNames = "Group";
    if (MaxSize < 16) MaxSize = 16;
    std::string refused;
    // Structures of another layout than the controller's cannot travel as they are: they
    // are refused, named, and the others stay.
    std::string layout;
    for (std::vector<std::string>* list : {&InputStructs, &OutputStructs})
        std::erase_if(*list, [&layout](const std::string& n) {
            if (!TIoFaceDest{n}.OtherLayout()) return false;
            layout += "\r\n" + n;
            return true;
        });
    if (!layout.empty())
        ErrorBox("#110718_0815\r\nFür RsLogix müssen ALLE UDTs Alignment DWord und Byteorder LittleEndian haben" + layout,
                 HelpRsl);
    {
        std::lock_guard lock(FDataLock);
        ++FGeneration;
        for (int side = 0; side < 2; ++side) {
            TSummaryDatenSet& s = side == 0 ? FSummaryIn : FSummaryOut;
            s.Clear();
            for (const TFirstLevelVar& v : FirstLevelVars(side == 0 ? DbInputs : DbOutputs))
                s.AddSimpleFaceNoDouble(v.TypeName, v.VollQualName, v.Comment);
            const std::vector<std::string>& structs = side == 0 ? InputStructs : OutputStructs;
            std::string& collType = side == 0 ? StatusCollType : OrderCollType;
            collType.clear();
            if (!structs.empty()) {
                // The collection UDT of the side: its members are the structures in name order
                // (so are the face's destinations); one that does not fit is left out.
                korvex::symbols::TStructCollDatenSet coll = korvex::symbols::TStructCollDatenSet::OfNames(structs);
                korvex::symbols::TCollToIoFacRec rec;
                rec.FDesc = side == 0 ? "State Info from Korvex" : "Orders to Korvex";
                try {
                    coll.CheckAndMakeUdtEntrys(side == 0 ? korvex::symbols::ioInPut : korvex::symbols::ioOutPut, MaxSize,
                                               UdtNames, rec);
                } catch (const std::exception& e) {
                    refused = e.what();
                }
                collType = rec.FDatTyp;
                if (!rec.FVolQuaNames.empty()) s.AddCollectionFaceNoDouble(rec.FDatTyp, rec.FVolQuaNames, rec.FDesc);
            }
            if (FTemplateList.Built()) s.FirstConnect(FTemplateList);
        }
        // A service that no packet carries is refused now, not in the scan.
        for (const auto& f : FSummaryIn.Items) {
            const size_t bytes = f->AddWrite().size();
            if (bytes + 10 > ConnectionSize && refused.empty())
                refused = "Tag \"" + f->FRslDataTypeStr + "\": Write Tag mit " + std::to_string(bytes) +
                          " Bytes, ein Paket trägt höchstens " + std::to_string(ConnectionSize - 10);
        }
    }
    if (!refused.empty()) ErrorBox(refused, HelpRsl);
}

void TExternSchnittstelleRsl::TakeCommPath(const std::string& commPath) {
    if (commPath.empty()) return;
    PlcIpAdr = CommPathIpAdr(commPath);
    PlcSlot = CommPathSlot(commPath);
}

void TExternSchnittstelleRsl::LinkAnswered() {
    if (!FLinkLostTold) return;
    TPacketProcReceiver &r = ReadReceiver(), &w = WriteReceiver();
    if (r.Connected() && w.Connected() && r.FAnsweredSinceLinkLost && w.FAnsweredSinceLinkLost) FLinkLostTold = false;
}

void TExternSchnittstelleRsl::ConnectionGeradeErstellt(TPacketProcReceiver& via) {
    std::string why;
    const TBytes back = Backplane();
    auto request = [&via, back](const TBytes& cip, bool& timedOut) {
        korvex::TResult<TBytes> answer = via.Client.Request(cip, back, 100);
        timedOut = !answer && via.Client.SessionOpen();
        return answer;
    };
    // The search asks the controller for up to 4095 templates: it runs outside the data lock
    // (the progress window lets the main thread's events run, whose page reads the summaries
    // under it), one search at a time; a connection opened meanwhile leaves it to that one.
    std::unique_lock search(FTemplateSearch, std::try_to_lock);
    if (!search.owns_lock()) return;
    {
        std::lock_guard lock(FDataLock);
        if (FTemplateList.Built()) return;
    }
    korvex::cip::TRslTemplateList found;
    bool built = false;
    std::string stopped;
    {
        // The window is the main thread's: there the search shows each instance, can be
        // cancelled, and ends after TemplateSearchBudgetMs at the latest; a connection the
        // scan opens again searches without it, within the same bound.
        const bool gui = korvex::IsVclThread();
        std::optional<korvex::TProgressScope> shown;
        if (gui) shown.emplace("Suche nach allen Datentype in der SPS", "Datentyp:", true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TemplateSearchBudgetMs);
        const auto progress = [&](uint16_t instance, const std::string* name) {
            if (gui) {
                if (!name)
                    TProgressMeldung::Instance().ItemBlind(std::to_string(instance));
                else {
                    TProgressMeldung::Instance().AktBau(std::to_string(instance));
                    TProgressMeldung::Instance().AktBau(*name);
                }
                if (TProgressMeldung::Instance().CancelRequested()) {
                    stopped = "abgebrochen";
                    return false;
                }
            }
            if (std::chrono::steady_clock::now() > until) {
                stopped = "nach " + std::to_string(TemplateSearchBudgetMs) + " ms abgebrochen";
                return false;
            }
            return true;
        };
        const korvex::TResult<bool> outcome = found.ConnectionGeradeErstellt(request, progress);
        built = outcome && outcome.Value();
        if (!outcome) why = outcome.Why();
        // Templates found before the stop are used; "Check Data Types in PLC" searches again.
        if (!stopped.empty()) {
            built = !found.Items.empty();
            why = stopped + " (" + why + ", " + std::to_string(found.Items.size()) +
                  " Datentypen gefunden; \"Check Data Types in PLC\" sucht erneut)";
        }
    }
    if (built) {
        std::lock_guard lock(FDataLock);
        FTemplateList = std::move(found);
        FSummaryIn.FirstConnect(FTemplateList);
        FSummaryOut.FirstConnect(FTemplateList);
    }
    if (!stopped.empty())
        AddMeldung("RSLinx" + (EdName.empty() ? "" : " " + EdName) + ": Suche nach allen Datentypen in der SPS " + why);
    else if (!why.empty())
        ErrorBox("Suche nach allen Datentypen in der SPS: " + why, HelpRsl);
}

void TExternSchnittstelleRsl::BConnectionClick() {
    FWrite->MakeConnection();
    FRead->MakeConnection();
}

void TExternSchnittstelleRsl::Verbinden() { BConnectionClick(); }

void TExternSchnittstelleRsl::BTestDriverClick() {
    if (DriverCount() == 0)
        WarningBox("#110716_0652\r\nKeine Treiber in RsLinx gefunden.", 30026);
    else
        ShowMessageBox(std::to_string(DriverCount()) + " Treiber gefunden", korvex::mtInformation, korvex::mbOKOnly, 30026);
}

void TExternSchnittstelleRsl::BCheckDataTypesInPLCClick() {
    SetAktiv(false);
    {
        std::lock_guard lock(FDataLock);
        FTemplateList.ForgetBuilt();
    }
    BConnectionClick();
}

void TExternSchnittstelleRsl::SetAktiv(bool value) {
    if (value) {
        FWrite->CheckConnection();
        FRead->CheckConnection();
    } else {
        // Switched off, the connections end (Forward_Close); a reply still awaited is not
        // analysed any more.
        FWrite->Close();
        FRead->Close();
        FWrite->FWaiting = false;
        FRead->FWaiting = false;
    }
    FAktiv = value;
    TExternSchnittstelle_Raw::SetAktiv(value);
}

void TExternSchnittstelleRsl::ShutDown() {
    FAktiv = false;
    FWrite->Close();
    FRead->Close();
}

std::vector<std::vector<std::string>> TExternSchnittstelleRsl::SummaryRows(bool in) const {
    std::lock_guard lock(FDataLock);
    return (in ? FSummaryIn : FSummaryOut).Rows();
}

std::vector<std::string> TExternSchnittstelleRsl::TemplateLines() const {
    std::lock_guard lock(FDataLock);
    return FTemplateList.ZeigeInhalt();
}

// ---- the exchange --------------------------------------------------------------------

void TExternSchnittstelleRsl::Off(const std::string& text, int32_t helpContext, bool stopPlant) {
    SetAktiv(false);
    if (stopPlant) TAnlageGlob::StopAnlage();
    ErrorBox(text, helpContext);
}

bool TExternSchnittstelleRsl::CollectServices(const TSummaryDatenSet& s, bool write, std::vector<TBytes>& services,
                                              std::vector<const TRslIoFace*>& faces, std::vector<std::string>& names) {
    for (const auto& f : s.Items) {
        if (!f->NotEmpty()) continue;
        if (f->FRslHandle == 0) {
            Off(f->FRslDataTypeStr + " In RsLogix-PLC nicht gefunden", HelpExchange, false);
            return false;
        }
        services.push_back(write ? f->AddWrite() : f->AddRead());
        faces.push_back(f.get());
        names.push_back(f->FRslDataTypeStr);
    }
    return true;
}

bool TExternSchnittstelleRsl::MultiRequestServiceAnalyze(const TBytes& reply, const std::vector<std::string>& tags,
                                                         const std::vector<const TRslIoFace*>& faces) {
    const bool write = faces.empty();
    const TCipReply outer = ParseReply(reply.data(), reply.size(), "Multiple Service Packet");
    if (outer.Service != (SvcMultiple | 0x80))
        ErrorBox("#110714_0826\r\nReply service $8A expected, found: \r\n" + Hex(outer.Service, 2), 9);
    if (outer.Status != 0 && outer.Status != 0x1E) {
        Off("#100313_1215\r\nFehler bei MultiRequestServiceResponse: " + CipStatusText(outer.Status), HelpExchange, false);
        return false;
    }
    const std::vector<TCipReply> replies = ParseMultiServiceReply(outer);
    if (replies.size() != tags.size()) {
        Off("#100313_1215\r\nFehler bei MultiRequestServiceResponse: " + std::to_string(replies.size()) +
                " Antworten auf " + std::to_string(tags.size()) + " Dienste",
            HelpExchange, false);
        return false;
    }
    for (size_t i = 0; i < replies.size(); ++i) {
        const TCipReply& r = replies[i];
        const std::string& tag = tags[i];
        if (r.Status != 0) {
            const std::string head = r.Service == 0xCC   ? "Fehler beim Lesen aus externer SPS"
                                     : r.Service == 0xCD ? "Fehler bei SchreibRückmeldung"
                                                         : "Unbekannter Fehler";
            Off(head + " von Tag:" + tag + "\r\nVon SPS (IP, SlotNr der CPU):" + HostAddress() + " , " +
                    std::to_string(PlcSlot) + "\r\n  CIP-Status: " + CipStatusText(r.Status) +
                    "\r\nSchreibweise, Datentyp und Länge prüfen!",
                HelpExchange, true);
            return false;
        }
        if (r.Service == 0xCD && write) continue;
        if (r.Service != 0xCC || write) {
            Off("Falscher svc beim Empfangen: " + Hex(r.Service, 2) + "hex, Tag " + tag, HelpRsl, false);
            return false;
        }
        if (r.Size < 2) {
            Off("Tag " + tag + ": Antwort ohne Datentyp", HelpRsl, false);
            return false;
        }
        const uint16_t type = static_cast<uint16_t>(r.Data[0] | r.Data[1] << 8);
        if (type != TypeStructure) {
            // Faces read structures; an elementary answer has no place to go.
            Off("Tag " + tag + ": Antwort vom Typ " + Hex(type, 4) + " ohne Ziel verworfen (erwartet Struktur 02A0)",
                HelpRsl, false);
            return false;
        }
        faces[i]->ServiceAnalyze(r.Data + 2, r.Size - 2);
    }
    return true;
}

void TExternSchnittstelleRsl::Send() {
    TPacketProcReceiver& w = *FWrite;
    // The reply of the last scan's write, when it has come meanwhile.
    if (w.FWaiting) {
        TBytes reply;
        if (w.Client.TakeConnected(w.FLastSequence, reply)) {
            w.FWaiting = false;
            w.FTimeRec.EndeSend();
            try {
                if (!MultiRequestServiceAnalyze(reply, FLastWriteTags, {})) return;
            } catch (const ECipFrame& e) {
                Off(std::string("#110618_0816\r\n") + e.what(), HelpRsl, false);
                return;
            }
        }
    }
    if (w.FWaiting) {
        ++w.FCommandCounter.FZqPacketProcTimeOutCnt;
        w.FSuccess = 0;
        if (++w.FShortWait < 2) return;
        w.FWaiting = false;
        w.FShortWait = 0;
    } else {
        ++w.FSuccess;
    }
    if (!FAktiv) return;
    TExternSchnittstelle_Raw::Send();
    if (!w.CheckConnection()) return;
    std::vector<TBytes> services;
    std::vector<const TRslIoFace*> faces;
    std::vector<std::string> names;
    {
        std::lock_guard lock(FDataLock);
        if (!CollectServices(FSummaryIn, true, services, faces, names)) return;
    }
    std::vector<std::vector<size_t>> packets;
    try {
        packets = PlanPackets(services, names);
    } catch (const ECipFrame& e) {
        Off(std::string("#110717_1513\r\n") + e.what(), HelpRsl, false);
        return;
    }
    for (size_t p = 0; p < packets.size(); ++p) {
        std::vector<TBytes> part;
        std::vector<std::string> tags;
        for (size_t i : packets[p]) {
            part.push_back(services[i]);
            tags.push_back(names[i]);
        }
        const TBytes packet = BuildMultiServicePacket(part);
        if (p + 1 < packets.size()) {
            // Packets before the last wait for their reply within the scan.
            TBytes reply;
            if (w.Transact(packet, reply, ReadWaitMs) != TCipClient::TWait::Reply) continue;
            try {
                if (!MultiRequestServiceAnalyze(reply, tags, {})) return;
            } catch (const ECipFrame& e) {
                Off(std::string("#110618_0816\r\n") + e.what(), HelpRsl, false);
                return;
            }
            continue;
        }
        uint16_t seq = 0;
        w.FTimeRec.StartSend();
        ++w.FCommandCounter.FConnectionSendCnt;
        if (!w.Client.SendConnected(packet, seq)) {
            Off("#110618_0815\r\ndurch ConnectedMultiServiceRequest ABGEBROCHEN", HelpRsl, true);
            return;
        }
        FLastWriteTags = std::move(tags);
        w.FLastSequence = seq;
        w.FWaiting = true;
    }
}

void TExternSchnittstelleRsl::Receive() {
    TPacketProcReceiver& r = *FRead;
    if (r.FWaiting) {
        ++r.FCommandCounter.FZqPacketProcTimeOutCnt;
        r.FSuccess = 0;
        r.FWaiting = false;
        r.FShortWait = 0;
    } else {
        ++r.FSuccess;
    }
    if (!FAktiv) return;
    if (!r.CheckConnection()) return;
    std::vector<TBytes> services;
    std::vector<const TRslIoFace*> faces;
    std::vector<std::string> names;
    std::unique_lock lock(FDataLock);
    if (!CollectServices(FSummaryOut, false, services, faces, names)) return;
    lock.unlock();
    // The faces stay valid while the data lock is held again for each analysis: a summary
    // rebuilt meanwhile (the page's buttons) is taken up by the next scan.
    const uint64_t generation = FGeneration;
    std::vector<std::vector<size_t>> packets;
    try {
        packets = PlanPackets(services, names);
    } catch (const ECipFrame& e) {
        Off(std::string("#110717_1514\r\n") + e.what(), HelpRsl, false);
        return;
    }
    bool answered = true;
    for (const auto& pk : packets) {
        std::vector<TBytes> part;
        std::vector<const TRslIoFace*> partFaces;
        std::vector<std::string> tags;
        for (size_t i : pk) {
            part.push_back(services[i]);
            partFaces.push_back(faces[i]);
            tags.push_back(names[i]);
        }
        TBytes reply;
        r.FWaiting = true;
        const TCipClient::TWait got = r.Transact(BuildMultiServicePacket(part), reply, ReadWaitMs);
        if (got != TCipClient::TWait::Reply) {
            answered = false;
            if (got == TCipClient::TWait::TimeOut) continue;  // the scan goes on without values
            return;
        }
        r.FWaiting = false;
        try {
            lock.lock();
            const bool ok = generation != FGeneration || MultiRequestServiceAnalyze(reply, tags, partFaces);
            lock.unlock();
            if (!ok) return;
        } catch (const EMakroException& e) {
            if (lock.owns_lock()) lock.unlock();
            Off(std::string("110711_0606\r\nException in connectedMultiServiceRequest return\r\n") + e.what(), HelpRsl,
                false);
            return;
        }
    }
    // The answer check of the channel: the read replies came.
    if (answered) WaitForReceive = false;
}
