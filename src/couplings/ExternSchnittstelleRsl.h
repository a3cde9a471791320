#pragma once
// The RSLinx coupling ("RSLinx"): exchanges whole controller tags of user-defined structure
// types with a Logix-style controller by CIP explicit messaging over EtherNet/IP (TCP 44818
// of the address in "IP-Addr"; the backplane hop to "Slot (CPU)" behind it). Two class-3
// connections: "Write/Send" carries one Multiple Service Packet of Write Tag services per
// scan from the input summary, "Read/Receive" one of Read Tag services into the output
// summary's data blocks. A summary beyond 21 services or the connection size goes in
// several packets per scan.
//
// The settings live in the interface document "<name>.xml" of the project folder (the name
// is kept to a bare file name); the coupling stores itself.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "couplings/CipClient.h"
#include "couplings/RslIoFaces.h"
#include "signals/Coupling.h"
#include "symbols/RslTagDataSets.h"

class TExternSchnittstelleRsl;

namespace korvex::cip {

// The texts the connection's events collect; shown (and emptied) by the main thread.
struct TRslErrorList : std::enable_shared_from_this<TRslErrorList> {
    std::mutex Lock;
    std::vector<std::string> Lines;
    void Add(const std::string& text);
    // Posts the showing to the main thread (once per batch).
    void PostShow();
    bool PostPending = false;
};

struct TCommandCounterRec {
    std::atomic<int32_t> FConnectionOpenCnt{0}, FConnectionSendCnt{0}, FConnectionPacketProcCnt{0},
        FConnectionStatusProcCnt{0}, FLostPacketsCalc{0}, FRslConnectionTimeOutCnt{0}, FZqPacketProcTimeOutCnt{0};
    void ReCalc() { FLostPacketsCalc = FConnectionSendCnt - FConnectionPacketProcCnt; }
    void Clear();
};

// One direction's connection.
class TPacketProcReceiver {
public:
    TPacketProcReceiver(TExternSchnittstelleRsl& owner, std::string name);
    ~TPacketProcReceiver();

    // Session and Forward_Open; then the template list is built once. False with the
    // reason told (error box "#110616_0808").
    bool MakeConnection();
    // Opens the connection when it is not open (every scan); false when it cannot.
    bool CheckConnection();
    bool Connected() const { return Client.ConnectionOpen(); }
    // Forward_Close and the session's end.
    void Close();
    // What a connection's state change does: 1 established, 3 failed (the link went),
    // 4 time-out, others dropped; all but 1 and 4 quick-halt, and all but 5 are told.
    void StatusProc(uint32_t status, const std::string& info);

    // One packet out, its reply back (Reply) or not (TimeOut / Lost).
    TCipClient::TWait Transact(const TBytes& packet, TBytes& reply, int32_t timeoutMs);

    TExternSchnittstelleRsl& FOwnerRsl;
    std::string Name;
    TCipClient Client;
    TCommandCounterRec FCommandCounter;
    std::shared_ptr<TRslErrorList> FErrorList = std::make_shared<TRslErrorList>();
    // A packet was sent and its reply not taken yet (the write side's check of the next
    // scan); cleared by the matched reply.
    std::atomic<bool> FWaiting{false};
    // A connected reply came since the last lost link was told: the connection is known to
    // stand (a connection whose loss was not noticed yet still looks open).
    std::atomic<bool> FAnsweredSinceLinkLost{true};
    int32_t FShortWait = 0;
    int32_t FSuccess = 0;
    uint16_t FLastSequence = 0;
    TExternTimeRec FTimeRec;
};

}  // namespace korvex::cip

class TExternSchnittstelleRsl : public TExternSchnittstelle_Raw {
public:
    explicit TExternSchnittstelleRsl(int32_t channel);
    ~TExternSchnittstelleRsl() override;

    std::string TypName() const override { return "RSLinx"; }
    bool StoresItself() const override { return true; }
    void Load() override;
    void Store() override;
    // The document of the folder (defaults when it is missing or no interface document);
    // the summaries are rebuilt.
    void LoadDocument(const std::filesystem::path& folder);
    void StoreDocument(const std::filesystem::path& folder);
    void SetAktiv(bool value) override;
    bool GetAktiv() const override { return FAktiv; }
    void Verbinden() override;
    void Trennen() override { SetAktiv(false); }
    void Send() override;
    void Receive() override;
    void ShutDown() override;

    // ---- page actions ----
    // "Connect": both connections.
    void BConnectionClick();
    // "Test": the drivers (one: EtherNet/IP over TCP); the message names the count.
    int32_t DriverCount() const { return ControlNet ? 0 : 1; }
    void BTestDriverClick();
    // "Make UDTs && DBs -> Summary": the base tags matched with the tag/alias list (read
    // from the L5K file when there is none) become members of the group UDTs of "DB Inputs"
    // and "DB Outputs" (a side without base tags keeps its block), with the mapping routines
    // "<Input mapping>.txt" / "<Output mapping>.txt"; the status and order structures become
    // the collection UDTs; then the summaries from the data blocks' first-level UDT
    // variables and the collections. A service too big for one packet is refused here,
    // naming its tag.
    void MakeUdtsAndDbs();
    // The base tags from the tag/alias list: read from the L5K file unless a list exists,
    // then matched. False when there is no list (the rows stay as loaded).
    bool ReadBaseTags();
    // "Make UDTs -> Summary": the collection UDTs of the status and order structures.
    void MakeStructUdts();
    // The L5K file: "RsLogix-L5K" relative to the project folder.
    std::filesystem::path L5kFile() const;
    // A coupling without a name of its own ("unbekannt", "unbenannt", empty) has no document
    // name yet: Store asks for one first (the page's save dialog) and stores nothing without.
    bool NeedsDocName() const;
    // "Check Data Types in PLC": off, templates forgotten, connected again.
    void BCheckDataTypesInPLCClick();
    // "Read Data Types and Controler Tags": IP and slot from an L5K CommPath text.
    void TakeCommPath(const std::string& commPath);

    // The document's file: the coupling name kept to a bare file name + ".xml".
    std::string DocFileName() const;
    // The endpoint: the route's first hop (the IP text without its mask's blanks).
    std::string HostAddress() const;
    korvex::cip::TBytes Backplane() const;
    std::string PathRsLogix() const;
    std::string PathRsLinx() const;

    // Summaries as grid rows (under the data lock).
    std::vector<std::vector<std::string>> SummaryRows(bool in) const;
    std::vector<std::string> TemplateLines() const;

    // ---- settings ("schnittstellexml") ----
    bool ControlNet = false;  // "protokoll"
    std::string PlcIpAdr = "000.000.000.000";
    int32_t PlcNode = 5;
    int32_t PlcSlot = 2;
    std::string TagExport = "C:\\*.csv";
    std::string L5kExport;
    std::string DbInputs = "DB_in", DbOutputs = "DB_out";
    std::string UdtNames = "Group";
    int32_t MaxSize = 400;
    std::string MapInput = "_Korvex_inputs", MapOutput = "_Korvex_outputs";
    std::vector<std::string> InputStructs, OutputStructs;  // fully qualified names
    std::vector<std::string> BaseTagTypes;  // "ListBoxBaseTagTypes": the types of base tags
    korvex::symbols::TMetaBaseTagDatenSet FBaseTagList;  // "BaseTags"
    korvex::symbols::TRoutineList FRoutineList;  // the mapping routines of the last build
    std::string StatusCollType, OrderCollType;  // the collection UDTs' names of the last build
    std::string StatusType, OrderType;  // the UDT of "Add all of type" (not stored)
    std::string BaseTypeChoice;         // the type box of "Base I/O Types" (not stored)

    // The controller's TCP port (44818; another only for a stand-in on loopback).
    uint16_t EnipPort = 44818;
    // The read reply's wait in the scan.
    int32_t ReadWaitMs = 100;
    int32_t ConnectWaitMs = 1000;

    korvex::cip::TPacketProcReceiver& WriteReceiver() { return *FWrite; }
    korvex::cip::TPacketProcReceiver& ReadReceiver() { return *FRead; }
    korvex::cip::TRslTemplateList& Templates() { return FTemplateList; }
    std::mutex& DataLock() const { return FDataLock; }
    korvex::cip::TSummaryDatenSet FSummaryIn, FSummaryOut;

    // A lost link was told (until both connections answered again).
    std::atomic<bool> FLinkLostTold{false};
    // A connection answered: the outage told is over once both stand and answered since.
    void LinkAnswered();
    // The longest the template search after a connection takes (real time).
    int32_t TemplateSearchBudgetMs = 20000;
    // Builds the template list after a successful connection (once).
    void ConnectionGeradeErstellt(korvex::cip::TPacketProcReceiver& via);

private:
    // The services of one summary (faces with destinations); false after a face without
    // handle, which switches the coupling off with its message.
    bool CollectServices(const korvex::cip::TSummaryDatenSet& s, bool write, std::vector<korvex::cip::TBytes>& services,
                         std::vector<const korvex::cip::TRslIoFace*>& faces, std::vector<std::string>& names);
    // The reply of a packet; false when it switched the coupling off.
    // `faces` empty: the write side's reply (statuses only).
    bool MultiRequestServiceAnalyze(const korvex::cip::TBytes& reply, const std::vector<std::string>& tags,
                                    const std::vector<const korvex::cip::TRslIoFace*>& faces);
    void Off(const std::string& text, int32_t helpContext, bool stopPlant);

    std::atomic<bool> FAktiv{false};
    std::unique_ptr<korvex::cip::TPacketProcReceiver> FWrite, FRead;
    korvex::cip::TRslTemplateList FTemplateList;
    std::mutex FTemplateSearch;  // one search for the templates at a time
    mutable std::mutex FDataLock;
    uint64_t FGeneration = 0;  // counts the rebuilds of the summaries (under the data lock)
    std::vector<std::string> FLastWriteTags;
};
