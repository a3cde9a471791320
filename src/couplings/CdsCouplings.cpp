/*
 * Exchanges two raw flag blocks with a CoDeSys controller and imports the V2.3 text exports that
 * define them. Verbinden() sets the answer size and opens the link; then Send() packs and sends
 * the input map, and Receive() unpacks an answer into the output map. The exchange reports back
 * through two callbacks, one clearing WaitForReceive, the other setting FLinkLost, which makes
 * Send() throw until the coupling is switched off and on. The V2.3 class inherits this and adds
 * page settings and the import. The gateway functions at the end are a separate codec that neither
 * class calls.
 */
#include "couplings/CdsCouplings.h"

#include <filesystem>

#include <pugixml.hpp>

#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/TimeStamp.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "couplings/CdsGlobalVars.h"
#include "couplings/CdsTypeImport.h"

namespace fs = std::filesystem;

namespace korvex::cds {

namespace {
constexpr platform::FileLimit ExpLimit{size_t{64} << 20, "a CoDeSys export"};
}

// ---- V3.5 ------------------------------------------------------------------------------

TExternSchnittstelleCds3::TExternSchnittstelleCds3(int32_t channel)
    : TExternCdsBase(channel), FExchange(std::make_unique<TCdsTcpExchange>()), FSendBuff(MaxBuffer) {
    PartnerPort = 8001 + channel;
    FExchange->OnAnswer = [this] {
        WaitForReceive = false;
        if (const std::string t = FWatch.Answered(); !t.empty()) AddMeldung(t);
    };
    FExchange->OnLost = [this](const std::string& why) {
        // The coupling stays on until it is switched off; its next send fails with the cause,
        // and that failure (the scan's) halts and stops the plant. Nothing else tells it.
        SetLastError(why);
        // Set after the error text, because Send() reads LastError() once it sees this flag.
        FLinkLost = true;
    };
}

TExternSchnittstelleCds3::~TExternSchnittstelleCds3() {
    // Taken off first, so that closing the link cannot report a loss to an object being destroyed.
    FExchange->OnLost = nullptr;
    FExchange->Disconnect();
}

std::string TExternSchnittstelleCds3::InputStartText() const {
    return "ADR(%MB" + std::to_string(std::max(0, InputMapping.GetMStartByteAdr())) + ")";
}
std::string TExternSchnittstelleCds3::OutputStartText() const {
    return "ADR(%MB" + std::to_string(std::max(0, OutputMapping.GetMStartByteAdr())) + ")";
}

void TExternSchnittstelleCds3::MapsChanged() {
    std::lock_guard g(MapLock());
    // A negative sum becomes 0, and with 0 Send() starts no silence watch.
    FExchange->SetAnswerSize(static_cast<size_t>(std::max(0, OutputMapping.GetMByteSizeSum())));
}

void TExternSchnittstelleCds3::WarumNichtAktivierbarMeldung() {
    // A failed Verbinden() has already put the cause in the message list, so the general text is
    // left out.
    if (!FConnectFailed) TExternSchnittstelle_Raw::WarumNichtAktivierbarMeldung();
}

void TExternSchnittstelleCds3::Verbinden() {
    FConnectFailed = false;
    const int32_t port = PartnerPort == 0 ? DefaultPort() : PartnerPort;
    // Done before Connect(), so the exchange knows the answer size when the first bytes arrive.
    MapsChanged();
    if (const TResult<> link = FExchange->Connect(Host(), static_cast<uint16_t>(port), ConnectTimeoutMs); !link) {
        // No exception here: FAktiv stays false, and GetAktiv() shows the failure to a caller.
        FConnectFailed = true;
        SetLastError(link.Why());
        AddMeldung("Schnittstelle " + EdName + " (" + TypName() + "): " + link.Why());
        return;
    }
    SetLastError("");
    FLinkLost = false;
    FWatch.Reset();
    FWatch.SetWho("Schnittstelle " + EdName + " (" + TypName() + "): " + Host() + ":" + std::to_string(port));
    // Set last, since Send() and Receive() return at once while it is false.
    FAktiv = true;
}

void TExternSchnittstelleCds3::Trennen() {
    FAktiv = false;
    FLinkLost = false;
    FExchange->Disconnect();
}

void TExternSchnittstelleCds3::SetAktiv(bool value) {
    // Compares with FAktiv, so switching on twice keeps the open link. After a failed connect the
    // base still gets `value`, while GetAktiv() goes on returning false.
    if (value && !FAktiv) Verbinden();
    if (!value && FAktiv) Trennen();
    TExternSchnittstelle_Raw::SetAktiv(value);
}

void TExternSchnittstelleCds3::Send() {
    if (!FAktiv) return;
    // Throws on each call while the flag stands; Trennen() and Verbinden() clear it.
    if (FLinkLost) {
        WaitForReceive = false;
        throw EMakroException("Schnittstelle " + EdName + " (" + TypName() + "): " + LastError() + " (" + Host() +
                              ":" + std::to_string(PartnerPort == 0 ? DefaultPort() : PartnerPort) +
                              "), die Schnittstelle aus- und wieder einschalten");
    }
    const int64_t t0 = TickUs();
    if (std::string t = FWatch.CheckSilence(t0 / 1000, AnswerTimeoutMs); !t.empty()) {
        // Part of an answer came: the partner's block is shorter than the output map says.
        const size_t have = FExchange->PendingBytes(), want = FExchange->AnswerSize();
        if (have > 0 && have < want)
            t += "\r\nAntwort unvollständig: " + std::to_string(have) + " von " + std::to_string(want) +
                 " Bytes\r\nEinstellung: \"Output mapping\" " + std::to_string(want) + " Bytes ab " + OutputStartText();
        AddMeldung(t);
    }
    const int32_t size = PackInputMap(FSendBuff.data());
    // The answer check is armed before the block goes out (a fast partner may answer at
    // once) and disarmed when it cannot go.
    TExternSchnittstelle_Raw::Send();
    // A failed send is counted and skipped, not thrown; when the link itself is reported lost, the
    // next Send() throws.
    if (!FExchange->Send(FSendBuff.data(), static_cast<size_t>(size))) {
        WaitForReceive = false;
        ++CountSendErr;
        return;
    }
    ++CountSend;
    SendTicMy = TickUs();
    // With an empty output map no answer is due, so silence must not be reported.
    if (FExchange->AnswerSize() > 0) FWatch.Asked(SendTicMy / 1000);
    NoteSendDuration(SendTicMy - t0);
}

void TExternSchnittstelleCds3::Receive() {
    if (!FAktiv || FLinkLost) return;
    // While the plant is not running the counter keeps its last value.
    if (FPlantRuns) CountReadTimeOut = FExchange->ReadTimeOuts.load();
    if (!FExchange->TakeAnswer(FAnswer)) return;
    const int64_t t0 = TickUs();
    UnpackOutputMap(FAnswer.data(), FAnswer.size());
    ++CountRece;
    NoteReceiveDuration(TickUs() - t0, FExchange->AnswerTicUs.load());
}

// ---- V2.3 ------------------------------------------------------------------------------

TExternSchnittstelleCds::TExternSchnittstelleCds(int32_t channel) : TExternSchnittstelleCds3(channel) {
    ExportFormat = TExportFormat::efText;
    NestedComments = GetRegIniFile().ReadBool("CoDeSysOptions", "NestedComments", true);
}

std::string TExternSchnittstelleCds::HostOfPage() const {
    switch (Protokoll) {
    case TCdsProtokoll::cdsLocal: case TCdsProtokoll::cdsLocalhost: return "127.0.0.1";
    default: return CdsHostOf(HostName.empty() ? PartnerAdr : HostName);
    }
}

void TExternSchnittstelleCds::LoadExtra(const pugi::xml_node& r) {
    const std::string p = r.child_value("protokoll");
    Protokoll = p == "local" ? TCdsProtokoll::cdsLocal : p == "localhost" ? TCdsProtokoll::cdsLocalhost
                                                                          : TCdsProtokoll::cdsEtherNet;
    HostName = r.child_value("hostname");
    ExportFormat = TExportFormat::efText;
    // The exchange goes to the page's host.
    PartnerAdr = HostOfPage();
}

void TExternSchnittstelleCds::StoreExtra(pugi::xml_node& r) {
    auto set = [&r](const char* name, const std::string& v) {
        // Reuses an existing node, so storing again replaces the value and adds no second entry.
        pugi::xml_node n = r.child(name);
        if (!n) n = r.append_child(name);
        n.text().set(v.c_str());
    };
    set("protokoll", Protokoll == TCdsProtokoll::cdsLocal       ? "local"
                     : Protokoll == TCdsProtokoll::cdsLocalhost ? "localhost"
                                                                : "ethernet");
    set("hostname", HostName);
    GetRegIniFile().WriteBool("CoDeSysOptions", "NestedComments", NestedComments);
}

std::string ReadExportText(const std::string& file) {
    try {
        return platform::ReadWholeFile(file, ExpLimit);
    } catch (const platform::FileError& e) {
        throw EMakroException(file + ": " + e.Reason());
    }
}

void TExternSchnittstelleCds::ImportExportGlobVarsText(const std::string& file) {
    std::string text = ReadExportText(file);
    TCdsGlobalVarList& l = CdsGlobalVarList(Channel());
    // A modified export is refused before anything is written or replaced.
    if (text.find("@KORVEX_MODIFIED") != std::string::npos) {
        TCdsMappingAreaList in, out;
        try {
            PrepareExport(l, text, in, out);
        } catch (const ECdsAlreadyModified&) {
            // Its error box has told the user; the import ends here.
        }
        return;
    }
    const fs::path p(file);
    const fs::path stem = p.parent_path() / p.stem();
    // The text as read is saved before the lists change. For "plant.exp" the backup is "plant_", a
    // time key and ".EXP"; the export further down is "plant_ZQ.exp".
    platform::SaveFileIfChanged(stem.string() + "_" + TimeStampKey() + ".EXP", text);
    l.ImportGlobalVars(text, Replace ? TAppendReplace::arReplace : TAppendReplace::arAppend, CdsV23Profile(), false);
    TCdsMappingAreaList in, out;
    std::string exportText = text;
    PrepareExport(l, exportText, in, out);
    CheckMap(in, file + ", Eingänge");
    CheckMap(out, file + ", Ausgänge");
    {
        // Both maps change under one lock, so a holder of MapLock() cannot pair a new input map
        // with an old output map. The block ends early because MapsChanged() takes the lock
        // itself.
        std::lock_guard g(MapLock());
        InputMapping = in;
        OutputMapping = out;
    }
    l.StoreGlobalVarList();
    ExportText = InsertModifiedMarker(exportText);
    GlobVarsExportName = stem.string() + "_ZQ.exp";
    platform::SaveFileIfChanged(GlobVarsExportName, ExportText);
    VarImportFile = file;
    MapsChanged();
}

void TExternSchnittstelleCds::CompileTypes(const std::string& text) { ImportCdsTypeText(text, NestedComments); }

// ---- gateway requests ------------------------------------------------------------------

namespace {
// Ten bytes, low byte first: flag 100000 (0x0186A0) and length 300 (0x012C) give, in hex, 00 00 A0
// 86 01 00 2C 01 00 00. Address bits above 24 and length bits above 16 are dropped.
void Entry(std::vector<uint8_t>& b, int32_t flag, int32_t length) {
    b.push_back(0);
    b.push_back(0);
    b.push_back(static_cast<uint8_t>(flag));
    b.push_back(static_cast<uint8_t>(flag >> 8));
    b.push_back(static_cast<uint8_t>(flag >> 16));
    b.push_back(0);
    b.push_back(static_cast<uint8_t>(length));
    b.push_back(static_cast<uint8_t>(length >> 8));
    b.push_back(0);
    b.push_back(0);
}
}  // namespace

std::vector<uint8_t> GatewayWriteRequest(int32_t flagStart, const std::vector<uint8_t>& block) {
    std::vector<uint8_t> b = {60, 0, 1, 0, 0, 0};
    Entry(b, flagStart, static_cast<int32_t>(block.size()));
    b.insert(b.end(), block.begin(), block.end());
    return b;
}

std::vector<uint8_t> GatewayReadRequest(int32_t flagStart, int32_t length) {
    if (length <= 0) return {};
    std::vector<uint8_t> b = {46, 0, 1, 0, 0, 0};
    Entry(b, flagStart, length);
    return b;
}

int32_t GatewayTakeReadReply(const std::vector<uint8_t>& reply, int32_t length, std::vector<uint8_t>& data) {
    if (reply.size() < 2) return -1;
    // Sign-extended from 16 bits: FF FF gives -1, the same value this function returns for a short
    // reply.
    const int32_t result = static_cast<int16_t>(reply[0] | reply[1] << 8);
    if (result != 0) return result;
    // The negative test comes first, since the cast would turn such a length into a huge size. For
    // 10 bytes the reply needs at least 17, and extra bytes are ignored. `data` keeps its content
    // on failure.
    if (length < 0 || reply.size() < 7 + static_cast<size_t>(length)) return -1;
    data.assign(reply.begin() + 7, reply.begin() + 7 + length);
    return 0;
}

}  // namespace korvex::cds
