#pragma once
// The coupling "Omron NJ": an Omron controller reached with FINS over UDP (port 9600). Every
// scan while it is active, the words of the write parameter (area, start word, count) are
// written (01 02) from the send image and the words of the read parameter are read (01 01)
// into the receive image; word i is bytes 2i (high) and 2i + 1 of the image.
//
// A response counts only when it answers an outstanding request: its service ID, its
// addresses swapped against the request's, its command code. An end code other than 0 is
// told in the message list with MRES and SRES and still counts as the answer (the answer
// check is cleared). Only word areas are exchanged: a bit or force area, or a count beyond
// the area or the image, is refused on activation with its reason.
//
// The message list is told once when the controller leaves a request unanswered for
// AnswerTimeoutMs (and once when it answers again), and once when a datagram is refused (the
// next refusal only after a good answer). Verbinden switches the coupling on (the "Aktiv" box
// of the channel dialog), Trennen off.
//
// The settings live in the coupling's interface document <name>.xml in the project folder
// (root "schnittstellexml"): the controller's and Korvex's FINS address and UDP endpoint, the
// two parameters, the connection type, the variable and type files, the two mapping tables,
// repeat rate and cycles.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "couplings/FinsRecords.h"
#include "couplings/PeerWatch.h"
#include "couplings/Transports.h"
#include "signals/Coupling.h"

enum TOmrProtokoll : uint8_t { omrLocal, omrLocalHost, omrEtherNet };

class TExternSchnittstelleOmr : public TExternSchnittstelle_Raw {
public:
    static constexpr size_t MaxDocumentBytes = 1u << 20;
    // The default controller address (Omron's factory setting of the built-in port).
    static constexpr const char* DefaultPlcIp = "192.168.250.1";
    // A request unanswered for so long means a silent controller (FINS over UDP tells no
    // loss otherwise).
    int32_t AnswerTimeoutMs = 2000;

    explicit TExternSchnittstelleOmr(int32_t channel);
    ~TExternSchnittstelleOmr() override;

    std::string TypName() const override { return "Omron NJ"; }
    void SetAktiv(bool value) override;
    bool GetAktiv() const override { return FActive; }
    void Verbinden() override;
    void Trennen() override;
    void Send() override;
    void Receive() override;
    void Load() override;
    void Store() override;
    void ShutDown() override { SetAktiv(false); }
    void WarumNichtAktivierbarMeldung() override;
    // Its page makes the symbol tool button open the Omron global variables.
    int32_t SymbolToolOfType() const override { return 3; }

    // "Connect" / "Disconnect": the UDP association (independent of the active state).
    bool ConnectClick();
    void DisconnectClick();
    bool UdpConnected() const { return FUdpOpen; }
    uint16_t BoundPort() const;
    // Why the parameters cannot be exchanged; empty when they can.
    std::string ParameterRefusal() const;

    // The interface document's settings.
    korvex::fins::TFinsDestSource DestSource{{0, 2, 0}, {0, 2, 0}};
    korvex::fins::TFinsUdpAdr OmronUdp{DefaultPlcIp, korvex::fins::FinsUdpPort};
    korvex::fins::TFinsUdpAdr KorvexUdp{"", korvex::fins::FinsUdpPort};
    korvex::fins::TFinsParameter WriteParameter, ReadParameter;
    TOmrProtokoll Protokoll = omrEtherNet;
    std::string VarImportFile;
    std::string TypeImportFile;
    // The recent files of the two file fields, newest first, at most RecentFiles; kept in the
    // interface document with the fields' texts.
    static constexpr size_t RecentFiles = 5;
    std::vector<std::string> VarImportFiles, TypeImportFiles;
    // A file chosen with "...": the field's text and the top of its recent list.
    static void TakeRecent(std::string& field, std::vector<std::string>& recent, const std::string& file);
    // The mapping tables of the inputs and outputs pages (shown read-only; an import of the
    // variable table empties both).
    korvex::fins::TOmrMappingAreaList InputMapping, OutputMapping;
    int32_t RepeatRateMs = 20;
    int32_t Cycles = 100;

    std::atomic<int32_t> CountSend{0}, CountReceive{0}, Refused{0};
    std::atomic<int32_t> LastEndCode{0};
    std::string LastRefusal() const;
    std::string EdUdpStatus() const;

    // "Import Global Vars": the first sheet of the variable table as its grid (row 0 titles,
    // sheet column A in grid column 1) into this channel's Omron variable list, which is
    // stored at once; the unknown types go to the message list. False without a project
    // folder.
    bool ImportVarGrid(std::vector<std::vector<std::string>> grid);
    // The table of the last import as the page shows it (row 0 the titles, eight columns).
    std::vector<std::vector<std::string>> ImportedTable;
    // "Compile Types" on the text of the type page (Omron type texts are not compiled yet:
    // raises "#150105_1800 Not implemented yet" when the text holds a TYPE).
    void CompileTypes(const std::string& text);
    bool NestedComments = true;  // per user ("OmronOptions"/"NestedComments")
    std::string TypeSource;      // the text of the type page

    // The blocks of this channel's list with their variable counts ("CIO (3), DM (2)").
    std::string BlocksText() const;

    // The document as text, and read back (the defaults of what it does not hold).
    std::string DocumentText() const;
    void ReadDocument(const std::string& text);

private:
    struct TOutstanding {
        bool Open = false;
        korvex::fins::TFinsHeadCmd Head;
        int32_t Words = 0;
    };
    void Datagram(const uint8_t* d, size_t n);

    std::unique_ptr<korvex::couplings::IUdpSocket> FSocket;
    std::atomic<bool> FActive{false};
    std::atomic<bool> FUdpOpen{false};
    std::string FPeerIp;
    uint16_t FPeerPort = 0;
    mutable std::mutex FLock;
    uint8_t FServiceId = 0;
    TOutstanding FWrite, FRead;
    std::vector<uint8_t> FPendingRead;
    bool FHasPending = false;
    std::string FLastRefusal;
    // The receive image could not take an answer; told again after one it took.
    bool FImageTold = false;
    // The read parameter as the page shows it, for the texts of refused answers.
    std::string ReadParameterText() const;
    std::string FStatus = "Disconnected";
    korvex::couplings::TPeerWatch FWatch;
};
