#pragma once
// The CoDeSys couplings of the flag blocks: "CoDeSys V3.5" (PLCopen XML lists, V3.5
// addressing) and "CoDeSys V2.3" (text exports, V2.3 addressing, nested comments, "Compile
// Types"). Both exchange the two flag blocks raw over TCP with the controller's function
// block on the page's host (8001 + channel unless set; "Local"/"Localhost" is this
// computer): the input block once per scan, the output block as the controller sends it.
//
// The message list is told once when the controller sends no output block for
// AnswerTimeoutMs after an input block went out (and once when it sends again). The stream
// carries raw blocks framed by their size only: a lost link is told by the exchange.
//
// The V2.3 requests of the CoDeSys gateway are kept as a codec (write request of the input
// block, read request of the output block, the read reply) for controllers reached that way.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "couplings/CdsTcpExchange.h"
#include "couplings/PeerWatch.h"
#include "couplings/ExternCdsBase.h"

namespace korvex::cds {

class TExternSchnittstelleCds3 : public TExternCdsBase {
public:
    explicit TExternSchnittstelleCds3(int32_t channel);
    ~TExternSchnittstelleCds3() override;

    std::string TypName() const override { return "CoDeSys V3.5"; }
    int32_t DefaultPort() const override { return 8001 + Channel(); }
    void SetAktiv(bool value) override;
    bool GetAktiv() const override { return FAktiv; }
    void Verbinden() override;
    void Trennen() override;
    void Send() override;
    void Receive() override;
    void ShutDown() override { Trennen(); }
    void WarumNichtAktivierbarMeldung() override;
    void OnAnlageStatusChange(uint8_t status) override { FPlantRuns = status == 2; }

    // The parameters of the controller's function block ("ADR(%MB100)", sizes, port).
    std::string InputStartText() const;
    std::string OutputStartText() const;
    // The exchange sizes follow the maps (after an import or a load).
    void MapsChanged() override;
    TCdsTcpExchange& Exchange() { return *FExchange; }
    // The partner closed the link (or it failed) while the coupling is on.
    bool LinkLost() const { return FLinkLost; }
    int32_t ConnectTimeoutMs = 3000;
    int32_t AnswerTimeoutMs = 2000;

protected:
    std::string Host() const { return CdsHostOf(PartnerAdr); }
    std::unique_ptr<TCdsTcpExchange> FExchange;
    std::atomic<bool> FPlantRuns{false};
    std::atomic<bool> FConnectFailed{false};
    std::atomic<bool> FLinkLost{false};
    std::vector<uint8_t> FSendBuff, FAnswer;
    korvex::couplings::TPeerWatch FWatch;
};

enum class TCdsProtokoll : uint8_t { cdsLocal, cdsLocalhost, cdsEtherNet };

class TExternSchnittstelleCds : public TExternSchnittstelleCds3 {
public:
    explicit TExternSchnittstelleCds(int32_t channel);
    std::string TypName() const override { return "CoDeSys V2.3"; }
    TBitBase ListBitBase() const override { return bb16; }
    void LoadExtra(const pugi::xml_node& root) override;
    void StoreExtra(pugi::xml_node& root) override;

    // Reads the .exp file (Append or Replace), writes its backup and "<file>_ZQ.exp" with
    // the marker line and the flag addresses, fills the maps and stores the lists. A file
    // that carries the marker is refused and nothing is written.
    void ImportExportGlobVarsText(const std::string& file);
    // "Compile Types" on the text of the type page.
    void CompileTypes(const std::string& text);

    TCdsProtokoll Protokoll = TCdsProtokoll::cdsEtherNet;
    std::string HostName;
    bool Replace = false;         // 'Append' preselected
    bool NestedComments = true;   // per user ("CoDeSysOptions"/"NestedComments")
    std::string ExportText;       // the last export written
    std::string TypeSource;       // the text of the type page, which "Compile Types" compiles

private:
    std::string HostOfPage() const;
};

// The text of an export file (bounded); raises with the file's name.
std::string ReadExportText(const std::string& file);

// ---- the gateway requests of V2.3 -----------------------------------------------------------

// A write request of one entry: 60, 0, count, 0, then the entry (kind 0, 24-bit flag address,
// 16-bit length) and its data.
std::vector<uint8_t> GatewayWriteRequest(int32_t flagStart, const std::vector<uint8_t>& block);
// A read request of one entry (none when `length` is 0: an empty output map sends nothing).
std::vector<uint8_t> GatewayReadRequest(int32_t flagStart, int32_t length);
// The reply of a read: its 16-bit result (0 = success) and, then, the data from offset 7.
// A reply shorter than it must be is refused (-1).
int32_t GatewayTakeReadReply(const std::vector<uint8_t>& reply, int32_t length, std::vector<uint8_t>& data);

}  // namespace korvex::cds
