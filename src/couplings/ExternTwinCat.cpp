/*
 * Exchanges the soft PLC's image with a TwinCAT runtime through one ADS client. Verbinden resolves
 * the addresses, opens the client, sets FAktiv and starts the state thread; Send and Receive do
 * nothing until then. Each picks between one sum request over the listed segments and one plain
 * block, and a request that fails goes to Fail, which closes the link and makes the coupling
 * inactive. The state thread shares only the client, the addresses and a few atomics with the
 * transfers, and whoever takes the link down closes the client before joining that thread.
 */
#include "couplings/ExternTwinCat.h"

#include "couplings/CouplingImage.h"

#include <chrono>

#include "core/Meldungen.h"
#include "core/Settings.h"

namespace korvex::cds {

using namespace korvex::ads;

namespace {
constexpr uint32_t GroupInputs = 0xF020, GroupOutputs = 0xF030, GroupFlags = 0x4020, GroupInputsXml = 0x2E420;
// Added to a segment's start byte when the export format is XML: input byte 10 is then written at
// offset 128010, and output byte 10 is read from offset 256010.
constexpr uint32_t XmlInputOffset = 128000, XmlOutputOffset = 256000;
}  // namespace

// The default target port follows the channel: channel 0 talks to port 851, channel 2 to port 853.
// Both buffers are allocated once here and reused in every scan, because the segment requests keep
// pointers into them.
TExternTwinCat::TExternTwinCat(int32_t channel)
    : TExternCdsBase(channel), FClient(std::make_unique<TAdsClient>()), FSendBuff(MaxBuffer + 16 * 4096),
      FReceBuff(MaxBuffer + 16 * 4096) {
    PartnerAdr = "0.0.0.0.0.0";
    PartnerPort = 851 + channel;
    FClient->OnLost = [this](const std::string& why, bool duringRequest) {
        // The link went: the coupling shows disconnected and can be connected again. A
        // request that was waiting tells it itself.
        FAktiv = false;
        if (duringRequest) return;
        SetLastError(why);
        AddMeldung("Schnittstelle " + EdName + " (TwinCAT): " + why);
        // The state thread is not joined here. It keeps running in StateLoop, which skips its poll
        // while the client is not open, and the next Verbinden joins it before starting a new one.
        TExternSchnittstelle_Raw::SetAktiv(false);
    };
}

// The handler is removed first, so that closing the client cannot call back into an object that is
// being destroyed. The thread must be joined before the members go, since destroying a joinable
// std::thread ends the program.
TExternTwinCat::~TExternTwinCat() {
    FClient->OnLost = nullptr;
    FClient->Close();
    StopStateThread();
}

void TExternTwinCat::Load() {
    TExternCdsBase::Load();
    // The setting may hold no address or the four-part null address. Both become the six-part null
    // NetId, because StrToAmsNetId expects six numbers.
    if (PartnerAdr == "0.0.0.0" || PartnerAdr.empty()) PartnerAdr = "0.0.0.0.0.0";
}

std::string TExternTwinCat::AddrForPing() const {
    TAmsNetId id;
    return StrToAmsNetId(PartnerAdr, id) ? AmsNetIdHost(id) : std::string();
}

// A stored id that does not parse is treated like a missing one: the result is then the fixed
// 127.0.0.1.1.1, so callers get an id in the right form either way.
std::string TExternTwinCat::LocalAddress() const {
    std::string s = GetRegIniFile().ReadString("TwinCAT", "LocalNetId", "");
    TAmsNetId id;
    if (!s.empty() && StrToAmsNetId(s, id)) return s;
    return "127.0.0.1.1.1";
}

// The text is stored unchecked, as LocalAddress tests it on reading. A live connection keeps its
// sender address; the new one counts from the next Verbinden, which builds LocalAddr.
void TExternTwinCat::SetLocalAddress(const std::string& netId) { GetRegIniFile().WriteString("TwinCAT", "LocalNetId", netId); }

void TExternTwinCat::WarumNichtAktivierbarMeldung() {
    // When Verbinden has already reported why it failed, the general explanation of the base class
    // would only be a second message for the same cause.
    if (!FConnectFailed) TExternSchnittstelle_Raw::WarumNichtAktivierbarMeldung();
}

void TExternTwinCat::Verbinden() {
    FConnectFailed = false;
    TAmsNetId remote, local;
    if (!StrToAmsNetId(PartnerAdr, remote)) {
        FConnectFailed = true;
        SetLastError("\"" + PartnerAdr + "\" ist keine AMS NetId (sechs Zahlen 0..255 mit Punkten)");
        AddMeldung("Schnittstelle " + EdName + ": " + LastError());
        return;
    }
    if (!StrToAmsNetId(LocalAddress(), local)) return;
    // Port 0 means "not set" and takes the channel's default, for example 852 on channel 1.
    RemoteAddr = {remote, static_cast<uint16_t>(PartnerPort == 0 ? DefaultPort() : PartnerPort)};
    LocalAddr = {local, ClientPort};
    const std::string host = HostOverride.empty() ? AmsNetIdHost(remote) : HostOverride;
    if (const TResult<> open = FClient->Open(host, RouterPort, TimeoutMs); !open) {
        FConnectFailed = true;
        SetLastError(open.Why());
        AddMeldung("Schnittstelle " + EdName + " (TwinCAT): " + open.Why());
        return;
    }
    SetLastError("");
    FAktiv = true;
    // A thread from an earlier connection may still be joinable, for example after OnLost.
    // Assigning to a joinable std::thread ends the program, so it is joined first. Only then may
    // the stop flag be cleared, or the old thread could miss it and the join would not return.
    StopStateThread();
    {
        std::lock_guard g(FStateLock);
        FStopState = false;
    }
    FState = std::thread([this] { StateLoop(); });
}

// The flag changes under the lock, so the loop cannot test it, miss the change and then sleep
// through the notification. A thread cannot join itself; when the state thread gets here it only
// sets the flag and stays joinable for a later call.
void TExternTwinCat::StopStateThread() {
    {
        std::lock_guard g(FStateLock);
        FStopState = true;
    }
    FStateCond.notify_all();
    if (FState.joinable() && FState.get_id() != std::this_thread::get_id()) FState.join();
}

void TExternTwinCat::StateLoop() {
    for (;;) {
        {
            std::unique_lock g(FStateLock);
            // Serves as both the pause and the exit: it returns true as soon as a stop is
            // requested, and false after 100 ms. The real period is 100 ms plus the time of the
            // request.
            if (FStateCond.wait_for(g, std::chrono::milliseconds(100), [this] { return FStopState; })) return;
        }
        if (!FClient->IsOpen()) continue;
        uint16_t s = 0, d = 0;
        if (const TResult<uint32_t> r = FClient->ReadState(RemoteAddr, LocalAddr, s, d, TimeoutMs, false)) {
            ReadStateResult = r.Value();
            AdsState = s;
            AdsDeviceState = d;
        } else {
            // Whatever the reason of the failure, the result shows the timeout code, and the two
            // state values keep what the last successful poll delivered.
            ReadStateResult = AdsErrTimeout;
        }
    }
}

void TExternTwinCat::Trennen() {
    // Closing first ends a poll that waits for its answer, so that the state thread ends at once.
    FAktiv = false;
    FClient->Close();
    StopStateThread();
}

// The link is touched only when the wish differs from FAktiv, so repeating a value neither
// reconnects nor closes again. The base class gets the wished value even if Verbinden failed;
// GetAktiv returns FAktiv and so tells the real state.
void TExternTwinCat::SetAktiv(bool value) {
    if (value && !FAktiv) Verbinden();
    if (!value && FAktiv) Trennen();
    TExternSchnittstelle_Raw::SetAktiv(value);
}

// The common end of a failed transfer. The client is closed before the join, because a poll still
// waiting for its answer would otherwise hold up the caller for as long as TimeoutMs.
void TExternTwinCat::Fail(const std::string& text) {
    SetLastError(text);
    AddMeldung(text);
    FAktiv = false;
    FClient->Close();
    StopStateThread();
    TExternSchnittstelle_Raw::SetAktiv(false);
}

// ---- send --------------------------------------------------------------------------------

void TExternTwinCat::Send() {
    if (!FAktiv) return;
    const int64_t t0 = TickUs();
    // The answer check is armed before the request goes out and disarmed when it fails.
    TExternSchnittstelle_Raw::Send();
    const bool ok = ByteByByte && InSymSegments.Transfer ? SendSegments() : SendBlock();
    if (!ok) WaitForReceive = false;
    SendTicMy = TickUs();
    NoteSendDuration(SendTicMy - t0);
}

bool TExternTwinCat::SendSegments() {
    std::vector<TSumRequest> req;
    {
        std::lock_guard g(MapLock());
        uint32_t o = 0;
        // Each segment gets its own request, and their data lie back to back in FSendBuff, with o
        // as the fill mark. EndByte is inclusive: segments 0..3 and 10..11 have lengths 4 and 2
        // and start at buffer positions 0 and 4.
        for (const TSymSegment& s : InSymSegments.Segments) {
            const uint32_t len = static_cast<uint32_t>(s.EndByte - s.StartByte + 1);
            // The first segment that would pass MaxBuffer ends the list; it and the ones behind it
            // are not part of the request.
            if (o + len > static_cast<uint32_t>(MaxBuffer)) break;
            TSumRequest r;
            r.Group = GroupInputs;
            r.Offset = static_cast<uint32_t>(s.StartByte) + (ExportFormat == TExportFormat::efXml ? XmlInputOffset : 0);
            r.Length = len;
            r.Data = FSendBuff.data() + o;
            // PackInputBytes takes its range from Send_Start and Send_Groesse. They are set to the
            // segment for this one call and put back at once, as they hold the user's settings.
            const int32_t keepStart = Send_Start, keepSize = Send_Groesse;
            Send_Start = s.StartByte;
            Send_Groesse = static_cast<int32_t>(len);
            PackInputBytes(r.Data);
            Send_Start = keepStart;
            Send_Groesse = keepSize;
            o += len;
            req.push_back(r);
        }
    }
    if (req.empty()) return true;
    const TBytes data = SumWriteData(req);
    TBytes out;
    const TResult<uint32_t> result = FClient->ReadWrite(RemoteAddr, LocalAddr, AdsSumWrite,
                                                        static_cast<uint32_t>(req.size()),
                                                        SumWriteReadLength(req.size()), data, out, TimeoutMs);
    // No answer came at all. The next check covers an answer that carries an ADS error for the
    // request as a whole.
    if (!result) {
        ++CountSendErr;
        Fail("#140311_1346\r\nSchnittstelle " + EdName + "\r\nFehler beim Senden.\r\n" + result.Why());
        return false;
    }
    if (result.Value() != 0) {
        ++CountSendErr;
        Fail("#140311_1346\r\nSchnittstelle " + EdName + "\r\nFehler beim Senden.\r\n" +
             AdsErrorMessage(result.Value()));
        return false;
    }
    try {
        SumWriteResults(out, req.size());  // the answer must carry one result per request
    } catch (const EAdsFrame& e) {
        ++CountSendErr;
        Fail("#140311_1346\r\nSchnittstelle " + EdName + "\r\nFehler beim Senden.\r\n" + e.what());
        return false;
    }
    ++CountSend;
    return true;
}

// The mode decides source and target: VerySimple sends a data block to the flags from DestinMbNr,
// "Byte by Byte" sends the input bytes, and otherwise the mapped inputs go to the flags from the
// mapping's first byte.
bool TExternTwinCat::SendBlock() {
    uint32_t group = GroupFlags, offset = 0;
    int32_t size = 0;
    if (VerySimple) {
        if (!PackSendDb(FSendBuff.data(), size)) {
            ++CountSendErr;
            Fail("Schnittstelle " + EdName + " (TwinCAT): nichts gesendet: " +
                 korvex::couplings::DbMissingText(Send_DbNr_Raw, true));
            return false;
        }
        offset = static_cast<uint32_t>(DestinMbNr);
    } else if (ByteByByte) {
        size = PackInputBytes(FSendBuff.data());
        group = ExportFormat == TExportFormat::efXml ? GroupInputsXml : GroupInputs;
        offset = static_cast<uint32_t>(DestinMbNr);
    } else {
        size = PackInputMap(FSendBuff.data());
        offset = static_cast<uint32_t>(std::max(0, InputMapping.GetMStartByteAdr()));
    }
    // Nothing to send counts as success but not as a telegram, so CountSend stays as it is.
    if (size <= 0) return true;
    const TResult<uint32_t> result = FClient->Write(
        RemoteAddr, LocalAddr, group, offset, std::span<const uint8_t>(FSendBuff.data(), static_cast<size_t>(size)),
        TimeoutMs);
    if (!result) {
        ++CountSendErr;
        Fail("#081031_1809\r\nSchnittstelle " + EdName + "\r\nFehler beim Senden.\r\n" + result.Why());
        return false;
    }
    if (result.Value() != 0) {
        ++CountSendErr;
        Fail("#081031_1809\r\nSchnittstelle " + EdName + "\r\nFehler beim Senden.\r\n" +
             AdsErrorMessage(result.Value()));
        return false;
    }
    ++CountSend;
    return true;
}

// ---- receive -------------------------------------------------------------------------------

void TExternTwinCat::Receive() {
    if (!FAktiv) return;
    const int64_t t0 = TickUs();
    WaitForReceive = false;
    const bool ok = ByteByByte && OutSymSegments.Transfer ? ReceiveSegments() : ReceiveBlock();
    if (!ok) return;
    ++CountRece;
    NoteReceiveDuration(TickUs() - t0, t0);
}

bool TExternTwinCat::ReceiveSegments() {
    std::vector<TSumRequest> req;
    std::vector<TSymSegment> segs;
    {
        std::lock_guard g(MapLock());
        // Works on a copy, so that the lock is not held while the request waits for the partner,
        // and both loops below see the same list.
        segs = OutSymSegments.Segments;
    }
    uint32_t o = 0;
    for (const TSymSegment& s : segs) {
        const uint32_t len = static_cast<uint32_t>(s.EndByte - s.StartByte + 1);
        if (o + len > static_cast<uint32_t>(MaxBuffer)) break;
        TSumRequest r;
        r.Group = GroupOutputs;
        r.Offset = static_cast<uint32_t>(s.StartByte) + (ExportFormat == TExportFormat::efXml ? XmlOutputOffset : 0);
        r.Length = len;
        r.Data = FReceBuff.data() + o;
        o += len;
        req.push_back(r);
    }
    if (req.empty()) return true;
    const TBytes data = SumReadExData(req);
    TBytes out;
    const uint32_t readLength = SumReadExReadLength(req);
    const TResult<uint32_t> transfer = FClient->ReadWrite(RemoteAddr, LocalAddr, AdsSumReadEx,
                                                          static_cast<uint32_t>(req.size()), readLength, data, out,
                                                          TimeoutMs);
    if (!transfer) {
        ++CountReceErr;
        Fail("#140311_1419\r\nError on receive : \r\n" + transfer.Why());
        return false;
    }
    uint32_t result = transfer.Value();
    std::vector<uint32_t> results;
    if (result == 0) {
        try {
            result = SumReadExTake(out, req, results);
        } catch (const EAdsFrame& e) {
            ++CountReceErr;
            Fail("#140311_1419\r\nError on receive : \r\n" + std::string(e.what()));
            return false;
        }
    }
    // The segments are unpacked also after a failure (what arrived is taken).
    o = 0;
    // This loop must use the same order, lengths and stop condition as the one that built the
    // requests; only then does o point to the bytes that belong to the segment.
    for (const TSymSegment& s : segs) {
        const int32_t len = s.EndByte - s.StartByte + 1;
        if (o + static_cast<uint32_t>(len) > static_cast<uint32_t>(MaxBuffer)) break;
        // UnpackOutputBytes finds its target through these two settings, so they are lent to each
        // segment in the same way as in SendSegments.
        const int32_t keepStart = Receive_Start, keepSize = Receive_Groesse;
        Receive_Start = s.StartByte;
        Receive_Groesse = len;
        UnpackOutputBytes(FReceBuff.data() + o, static_cast<size_t>(len));
        Receive_Start = keepStart;
        Receive_Groesse = keepSize;
        o += static_cast<uint32_t>(len);
    }
    if (result != 0) {
        ++CountReceErr;
        Fail("#140311_1419\r\nError on receive : \r\n" + AdsErrorMessage(result));
        return false;
    }
    return true;
}

// Mirrors SendBlock with one read. The length comes from the settings or the mapping and is held
// to 0..MaxBuffer before the cast, since a negative size would turn into a huge unsigned one.
bool TExternTwinCat::ReceiveBlock() {
    uint32_t group = GroupFlags, offset = 0, length = 0;
    if (VerySimple) {
        offset = static_cast<uint32_t>(SourceMbNr);
        length = static_cast<uint32_t>(std::clamp(Receive_Groesse, 0, MaxBuffer));
    } else if (ByteByByte) {
        group = GroupOutputs;
        offset = static_cast<uint32_t>(SourceMbNr) + (ExportFormat == TExportFormat::efXml ? XmlOutputOffset : 0);
        length = static_cast<uint32_t>(std::clamp(Receive_Groesse, 0, MaxBuffer));
    } else {
        std::lock_guard g(MapLock());
        offset = static_cast<uint32_t>(std::max(0, OutputMapping.GetMStartByteAdr()));
        length = static_cast<uint32_t>(std::clamp(OutputMapping.GetMByteSizeSum(), 0, MaxBuffer));
    }
    // An empty range needs no request. It still returns true, so Receive counts it as received.
    if (length == 0) return true;
    TBytes out;
    const TResult<uint32_t> result = FClient->Read(RemoteAddr, LocalAddr, group, offset, length, out, TimeoutMs);
    if (!result) {
        ++CountReceErr;
        Fail("#140127_1647\r\nError on receive : \r\n" + result.Why());
        return false;
    }
    if (result.Value() != 0) {
        ++CountReceErr;
        Fail("#140127_1647\r\nError on receive : \r\n" + AdsErrorMessage(result.Value()));
        return false;
    }
    if (VerySimple) {
        // A block that is not there cannot take the answer: said with the setting that names it.
        if (!UnpackReceiveDb(out.data(), out.size())) {
            ++CountReceErr;
            Fail("Schnittstelle " + EdName + " (TwinCAT): Antwort nicht übernommen: " +
                 korvex::couplings::DbMissingText(Receive_DbNr_Raw, false));
            return false;
        }
    } else if (ByteByByte) {
        UnpackOutputBytes(out.data(), out.size());
    } else {
        UnpackOutputMap(out.data(), out.size());
    }
    return true;
}

}  // namespace korvex::cds
