/*
 * Runs the client side of a Modbus TCP link whose requests come from the plant's scan and whose
 * responses arrive as socket events on the main thread. Send and Receive check the configured
 * block, build a request and pass it to SendRequest; the socket's read event leads through
 * TakeOverWaiting to TakeOverOneResponse. Registers that arrive while the plant runs are parked in
 * FPending, and the next Receive writes them into the block. A lost partner or a refused response
 * sets FRetry, after which the scan or, with the plant stopped, a timer reconnects in growing
 * steps. FLock guards the header, logs and response buffer; FPendingLock guards the parked
 * registers.
 */
#include "couplings/ExternSchnittstelleModbusTcp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Clock.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "couplings/ExternSchnittstelleTcp.h"
#include "plant/AnlageGlob.h"
#include "plant/SimGlobals.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLValues.h"

using korvex::couplings::TSocketErrorKind;

namespace {

constexpr int32_t HelpTcp = 18660;

int64_t NowMs() { return korvex::platform::MonotonicMilliseconds(); }

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// A log keeps its last lines only: a coupling that logs every scan must not grow without end.
void BoundLog(std::vector<std::string>& memo) {
    constexpr size_t MaxLines = TExternSchnittstelleModbusTcp::MaxLogLines;
    // Drops the oldest lines from the front: with 2005 lines the first five go. Callers that share
    // the log with the other thread hold FLock.
    if (memo.size() > MaxLines) memo.erase(memo.begin(), memo.begin() + static_cast<ptrdiff_t>(memo.size() - MaxLines));
}

// Splits the text at each CR LF. A final line break adds no empty line, but an empty line in the
// middle is kept: "a", break, break, "b" gives three lines.
void AddLines(std::vector<std::string>& memo, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        memo.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    BoundLog(memo);
}

void AddLines(std::vector<std::string>& memo, std::initializer_list<std::string> lines) {
    memo.insert(memo.end(), lines);
    BoundLog(memo);
}

}  // namespace

TExternSchnittstelleModbusTcp::TExternSchnittstelleModbusTcp(int32_t channel) : TExternSchnittstelle_Raw(channel) {
    // Without a transport factory both the socket and the timer stay null, which is why Verbinden,
    // Trennen and the retry code test them before use.
    if (auto* f = korvex::couplings::TransportFactory()) {
        FRetryTimer = korvex::platform::CreateMainThreadTimer(static_cast<uint32_t>(MinRetryMs), [this] { RetryTimerTick(); });
        FSocket = f->MakeTcpClient();
        FSocket->SetReceiveLimit(TSendBuff::Size);  // the largest frame
        korvex::couplings::TTcpClientEvents ev;
        ev.OnLookup = [this] {
            CbLookUp = true;
            std::lock_guard lock(FLock);
            AddLines(Memo, {"", "LookUp: ", "LocalHost: " + FSocket->LocalHostName()});
        };
        ev.OnConnecting = [this] {
            CbConnecting = true;
            std::lock_guard lock(FLock);
            AddLines(Memo, {"", "Connecting: ", "LocalHost: " + FSocket->LocalHostName()});
        };
        ev.OnConnect = [this] {
            CbConnected = true;
            VerbindungSteht = true;
            // Back after a loss: told once. After a refusal the retry ends only with a response
            // taken over.
            if (FRetry && FLost.exchange(false)) {
                FRetry = false;
                AddMeldung("Modbus TCP" + (EdName.empty() ? "" : " " + EdName) + ": Verbindung zum Partner " +
                           Tcp_FremdeAdr + ":" + std::to_string(Tcp_Port) + " wieder hergestellt.");
                korvex::platform::MainFormQueue().Post({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
            }
            FRetryDelayMs = MinRetryMs;
            MaskEditIpAdrEigen = FSocket->LocalAddress();
            std::lock_guard lock(FLock);
            AddLines(Memo, {"", "Connect: ", "LocalHost: " + FSocket->LocalHostName(),
                                     "LocalAddress: " + FSocket->LocalAddress(),
                                     "RemoteHost: " + FSocket->RemoteHostName(),
                                     "RemoteAddress: " + FSocket->RemoteAddress(),
                                     "RemotePort: " + std::to_string(FSocket->RemotePort())});
        };
        ev.OnDisconnect = [this] {
            // The partner went away (not the user's disconnect nor a refusal): the status
            // bar's field and the message list tell it.
            const bool lost = CbConnected && !FClosing;
            CbLookUp = CbConnecting = false;
            CbConnected = false;
            {
                std::lock_guard lock(FLock);
                AddLines(Memo, {"", "Disconnect: "});
            }
            if (!lost) return;
            // The scan tries again, sooner at first, then at most every RetryIntervalMs; one
            // message now and one when the partner is back, none per try.
            FLost = true;
            // Delay and time are set before FRetry, because the scan thread may act on FRetry as
            // soon as it turns true and then reads both.
            FRetryDelayMs = MinRetryMs;
            FLastRetryMs = NowMs();
            FRetry = true;
            ArmRetryTimer();
            AddMeldung("Modbus TCP" + (EdName.empty() ? "" : " " + EdName) + ": Verbindung zum Partner " +
                       Tcp_FremdeAdr + ":" + std::to_string(Tcp_Port) + " verloren, neuer Versuch läuft.");
            korvex::platform::MainFormQueue().Post({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
        };
        ev.OnError = [this](TSocketErrorKind k, int32_t c) { SocketError(k, c); };
        ev.OnRead = [this] { SocketRead(); };
        FSocket->SetEvents(std::move(ev));
    }
}

TExternSchnittstelleModbusTcp::~TExternSchnittstelleModbusTcp() {
    FRetryTimer.reset();  // no tick runs from here on
    // The handlers capture this. FSocket is declared before FLock and the retry flags and so is
    // destroyed after them; an event fired during its destruction would reach members that no
    // longer exist.
    if (FSocket) FSocket->SetEvents({});
}

void TExternSchnittstelleModbusTcp::Load() {
    TExternSchnittstelle_Raw::Load();
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    const std::string s = InternerName();
    Tcp_FremdeAdr = ini->ReadString(s, "TCP_Addr", "0.0.0.0");
    Tcp_Port = ini->ReadInteger(s, "Port_Nr", 502);
    Unit_ID = ini->ReadInteger(s, "Unit_ID", 0);
    if (!ValidUnitId(Unit_ID)) {
        // A unit identifier is one byte: the stored value cannot be sent as it is.
        ErrorBox(korvex::FormatText("Projekt.ini [%s] Unit_ID=%d: erlaubt sind 0 bis 255, 0 wird verwendet",
                                    {s, Unit_ID}));
        Unit_ID = 0;
    }
    StartRegsInput = ini->ReadInteger(s, "StartRegsInput", 0);
    StartRegOutput = ini->ReadInteger(s, "StartRegOutput", 0);
}

void TExternSchnittstelleModbusTcp::Store() {
    TExternSchnittstelle_Raw::Store();
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    const std::string s = InternerName();
    // Collects the writes below, which Save then stores together.
    TZqIniFile::TUpdateScope batch(*ini);
    ini->WriteString(s, "TCP_Addr", Tcp_FremdeAdr);
    ini->WriteInteger(s, "Port_Nr", Tcp_Port);
    ini->WriteInteger(s, "Unit_ID", Unit_ID);
    ini->WriteInteger(s, "StartRegsInput", StartRegsInput);
    ini->WriteInteger(s, "StartRegOutput", StartRegOutput);
    batch.Save();
}

void TExternSchnittstelleModbusTcp::SetAktiv(bool value) {
    if (value)
        Verbinden();
    else
        Trennen();
    // Called after the attempt, so the base class finds the connection state that came out of it.
    TExternSchnittstelle_Raw::SetAktiv(value);
}

void TExternSchnittstelleModbusTcp::Verbinden() {
    // Cleared first, so that a failure of this attempt is shown to the user; with FRetry still set
    // SocketError would take it for a background retry and stay silent.
    FRetry = false;
    FLost = false;
    if (CbConnected || !FSocket) return;
    // What the open page shows takes effect (a field it refuses raises its message).
    if (FormVisible()) GetData();
    TAnlageGlob::StopAnlage();
    {
        std::lock_guard lock(FLock);
        Memo.clear();
    }
    std::string addr;
    RemoveBlanksOutsideQuotes(Tcp_FremdeAdr, addr);
    Tcp_FremdeAdr = addr;
    CbLookUp = CbConnecting = false;
    FClosing = true;
    FSocket->Close();
    FClosing = false;
    VerbindungSteht = false;
    FehlerVerbindungsAufbau = false;
    // Checked before the cast below, which would wrap a wrong port into a valid one: 65538 would
    // become 2.
    if (Tcp_Port < 0 || Tcp_Port > 0xFFFF) {
        SocketError(TSocketErrorKind::eeConnect, 0);
        return;
    }
    FSocket->Connect(Tcp_FremdeAdr, static_cast<uint16_t>(Tcp_Port));
    // Pumps the socket's events here so that the outcome is known on return: OnConnect sets
    // VerbindungSteht, a connect error sets FehlerVerbindungsAufbau, and either ends the loop.
    // After eleven passes without an answer the method returns with CbConnected still false.
    for (int pass = 0; pass < 11 && !VerbindungSteht && !FehlerVerbindungsAufbau; ++pass) FSocket->ProcessEvents(1000);
    BResetCounterClick();
}

// Ends the connection and any pending retry. It may be called when nothing is connected, and
// CheckBlock also calls it from the scan when a block cannot be used.
void TExternSchnittstelleModbusTcp::Trennen() {
    FRetry = false;
    FLost = false;
    if (FRetryTimer) FRetryTimer->SetEnabled(false);
    // CbConnected is still true while the socket closes, so FClosing is what keeps OnDisconnect
    // from reporting a loss and starting the retry again.
    FClosing = true;
    if (FSocket) FSocket->Close();
    FClosing = false;
    CbLookUp = CbConnecting = false;
    CbConnected = false;
}

void TExternSchnittstelleModbusTcp::BResetCounterClick() {
    LiGesendet = 0;
    LiEmpfangen = 0;
    LiUntypical1 = 0;
    LiUntypical2 = 0;
}

void TExternSchnittstelleModbusTcp::SocketError(TSocketErrorKind kind, int32_t code) {
    // A connect attempt after a refusal or a loss that fails: the next one follows a little
    // later, the plant goes on.
    if (FRetry && !CbConnected) {
        // Doubles the wait up to RetryIntervalMs. After a loss, with the default of 1000, the
        // steps run 100, 200, 400, 800, 1000 ms; after a refusal the wait already starts at the
        // limit.
        FRetryDelayMs = std::min(FRetryDelayMs.load() * 2, RetryIntervalMs);
        return;
    }
    if (kind == TSocketErrorKind::eeConnect) {
        CbLookUp = CbConnecting = false;
        FehlerVerbindungsAufbau = true;
    }
    ErrorBox(SocketErrorText("Interface \r\n", kind, code, false, "Unbekannter Fehler. + #090308_0528",
                             FSocket ? FSocket->ErrorCause() : std::string()),
             HelpTcp);
}

// Returns a copy taken under the lock, so the caller never sees a header half changed by the other
// thread.
TMbap TExternSchnittstelleModbusTcp::HeaderSnapshot() {
    std::lock_guard lock(FLock);
    return Header;
}

// Looks up the block and stores its byte size in sizeField. A block that is missing, has no memory
// or needs more registers than one request carries ends the connection without a retry, since
// Trennen clears FRetry, and the user gets one message instead of one per scan.
bool TExternSchnittstelleModbusTcp::CheckBlock(int32_t nr, TS7DB*& db, std::atomic<int32_t>& sizeField,
                                              int32_t maxRegisters) {
    int32_t err = 0;
    db = nr > 0 && nr <= 0xFFFF ? DbList().GiveDBlock(static_cast<uint16_t>(nr), err) : nullptr;
    if (db == nullptr) {
        Trennen();
        ErrorBox(korvex::FormatText("DB %d does not exisist", {nr}));
        return false;
    }
    sizeField = db->ByteSize();
    if (db->DataArea().top == nullptr) {
        Trennen();
        ErrorBox(korvex::FormatText("DB %d does not exisist in PLC-Memory", {nr}));
        return false;
    }
    // With the read limit of 125 registers a block of 250 bytes passes and one of 252 bytes, 126
    // registers, is turned down.
    if (sizeField / 2 > maxRegisters) {
        Trennen();
        ErrorBox(korvex::FormatText("DB %d: %d Bytes, eine Modbus-Anfrage überträgt höchstens %d Register", 
                                    {nr, sizeField.load(), maxRegisters}));
        return false;
    }
    return true;
}

void TExternSchnittstelleModbusTcp::Send() {
    RetryAfterRefusal();
    if (!CbConnected) return;
    TS7DB* db = nullptr;
    if (!CheckBlock(Send_DbNr_Raw, db, LiInputByteSize, TRequestOutput::MaxRegisters)) return;
    StartTimeInputs = NowMs();
    const int32_t size = LiInputByteSize;
    TRequestOutput req;
    req.SetStartingAddress(static_cast<uint16_t>(StartRegsInput));
    req.SetQuantityOfRegisters(static_cast<uint16_t>(size / 2));
    std::vector<uint8_t> rsl(static_cast<size_t>(size), 0);
    // Brings the block into its transfer layout in a buffer of its own, from which the registers
    // are then formed. Bytes 0x34, 0x12 become the word 0x1234.
    CopyDataToRsl(*db->DekloB(), db->DataArea(), TUpArea{rsl.data(), static_cast<uint32_t>(size)});
    for (int32_t i = 0; i < size / 2; ++i)
        req.AddWordVal(static_cast<uint16_t>(rsl[static_cast<size_t>(2 * i)] | rsl[static_cast<size_t>(2 * i + 1)] << 8));
    req.Finish();
    SendRequest(req);
}

// Asks for the output registers without waiting for them. The answer comes in on the main thread,
// so what ApplyPending writes here belongs to an earlier request.
void TExternSchnittstelleModbusTcp::Receive() {
    // Done before the connection test, so registers that were parked before a disconnect still
    // reach the block.
    ApplyPending();
    RetryAfterRefusal();
    if (!CbConnected) return;
    TS7DB* db = nullptr;
    if (!CheckBlock(Receive_DbNr_Raw, db, LiOutputByteSize, MaxReadRegisters)) return;
    StartTimeOutputs = NowMs();
    TRequestInput req;
    req.SetStartingAddress(static_cast<uint16_t>(StartRegOutput));
    req.SetQuantityOfRegisters(static_cast<uint16_t>(LiOutputByteSize / 2));
    req.Finish();
    SendRequest(req);
}

// Starts at most one connect attempt per back-off step and does not wait for it. Success arrives
// through OnConnect, failure through SocketError, which lengthens the step. The time is taken even
// when the port is out of range.
void TExternSchnittstelleModbusTcp::RetryAfterRefusal() {
    if (!FRetry || CbConnected || !FSocket) return;
    const int64_t now = NowMs();
    int64_t last = FLastRetryMs.load();
    // The limit is applied again here, so lowering RetryIntervalMs also shortens a delay that was
    // set earlier.
    if (now - last < std::min(FRetryDelayMs.load(), RetryIntervalMs)) return;
    // The scan and the timer may both find the step due: one of them connects.
    if (!FLastRetryMs.compare_exchange_strong(last, now)) return;
    if (Tcp_Port < 0 || Tcp_Port > 0xFFFF) return;
    FSocket->Connect(Tcp_FremdeAdr, static_cast<uint16_t>(Tcp_Port));
}

void TExternSchnittstelleModbusTcp::ArmRetryTimer() {
    if (FRetryTimer) FRetryTimer->SetEnabled(true);
}

void TExternSchnittstelleModbusTcp::RetryTimerTick() {
    if (!FRetry || CbConnected) {
        // Switched off first and tested again afterwards: if another thread sets FRetry and arms
        // the timer between the test above and this line, its request would otherwise be lost.
        FRetryTimer->SetEnabled(false);
        // A loss or refusal that came meanwhile keeps it going.
        if (FRetry && !CbConnected) FRetryTimer->SetEnabled(true);
        return;
    }
    // While the plant runs the scan tries (its thread does not wait for this one).
    if (SimGlobals().Status() == TSimulationStatus::Run) return;
    RetryAfterRefusal();
}

void TExternSchnittstelleModbusTcp::SendRequest(TRequest& req) {
    // Bytes still waiting mean that an earlier response was not yet taken over when the next
    // request is due. They are handled first and counted in LiUntypical1; passing false keeps them
    // out of LiUntypical2. This stands before the lock because TakeOverWaiting locks FLock itself,
    // and a std::mutex cannot be locked twice by one thread.
    if (FSocket->BytesAvailable() > 0) {
        ++LiUntypical1;
        // A refusal has closed the connection, so this request is dropped; a later scan sends
        // again once connected.
        if (!TakeOverWaiting(false)) return;
    }
    std::lock_guard lock(FLock);
    // Counts up to 0x7FFF and then starts again at 0. TakeOverOneResponse reads the response's
    // header into the same Header, so the count goes on from whichever header was last put there.
    Header.TransactionId = Header.TransactionId == 0x7FFF ? 0 : static_cast<uint16_t>(Header.TransactionId + 1);
    Header.ProtocolId = 0;
    Header.UnitId = static_cast<uint8_t>(Unit_ID);
    Header.AddToArr(req.FSendBuff);
    req.Finish();
    const int32_t n = req.FSendBuff.GetSendSize();
    const int64_t written = FSocket->Write(req.FSendBuff.Buff.data(), static_cast<size_t>(n));
    if (CbLogsActive) AddLines(MemoSend, req.FSendBuff.DumpSended(static_cast<int32_t>(written)));
    ++LiGesendet;
}

void TExternSchnittstelleModbusTcp::SocketRead() { TakeOverWaiting(true); }

// Takes responses until none is complete or one is refused. With countUntypical set, each one
// after the first adds to LiUntypical2: three waiting together add two. An incomplete response is
// no failure and gives true.
bool TExternSchnittstelleModbusTcp::TakeOverWaiting(bool countUntypical) {
    std::string why;
    TTakeOver r;
    {
        std::lock_guard lock(FLock);
        bool first = true;
        while ((r = TakeOverOneResponse(why)) == TTakeOver::Taken) {
            if (!first && countUntypical) ++LiUntypical2;
            first = false;
        }
    }
    if (r != TTakeOver::Refused) return true;
    // Called after the lock's scope has ended, since closing the socket runs OnDisconnect, which
    // locks FLock.
    Refuse(why);
    return false;
}

void TExternSchnittstelleModbusTcp::Refuse(const std::string& why) {
    // What follows cannot be framed any more: the connection goes, and the scan connects
    // again (RetryAfterRefusal).
    FLastRetryMs = NowMs();
    FRetryDelayMs = RetryIntervalMs;
    FRetry = true;
    ArmRetryTimer();
    // Cleared before the close, so OnDisconnect does not take it for a lost partner and add a
    // second message.
    CbConnected = false;
    FClosing = true;
    FSocket->Close();
    FClosing = false;
    AddMeldung("Modbus TCP" + (EdName.empty() ? "" : " " + EdName) +
               ": Antwort verworfen, Verbindung getrennt und neu aufgebaut.\r\n" + why);
    korvex::platform::MainFormQueue().Post({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
}

// Reads at most one response from the socket. The caller must hold FLock, because this uses
// FReceBuff, Header and the logs.
TExternSchnittstelleModbusTcp::TTakeOver TExternSchnittstelleModbusTcp::TakeOverOneResponse(std::string& why) {
    if (!FSocket || FSocket->BytesAvailable() < 7) return TTakeOver::Nothing;
    TSendBuff& b = FReceBuff;
    // Only looks at the header and leaves it in the socket. If the rest has not arrived, the next
    // call starts again at the same frame.
    FSocket->Peek(b.Buff.data(), 7);
    // The length field counts what follows the first six bytes. Four registers give 11 (unit,
    // function, byte count and 8 data bytes), so the whole frame has 17 bytes.
    const int32_t len = b.GetModbusSize();
    if (b.Word(2) != 0 || len < 2 || len + 6 > TSendBuff::Size) {
        why = korvex::FormatText("Protokoll %d, Länge %d", {static_cast<int32_t>(b.Word(2)), len});
        return TTakeOver::Refused;
    }
    const auto total = static_cast<size_t>(len + 6);
    if (FSocket->BytesAvailable() < total) return TTakeOver::Nothing;  // the rest follows
    FSocket->Read(b.Buff.data(), total);
    if (CbLogsActive) AddLines(MemoReceive, b.DumpReceived(static_cast<int32_t>(total)));
    Header.ReadFromArr(b);
    const int64_t now = NowMs();
    switch (b.FunctionCode()) {
        case 3: {
            // A frame of length 2 ends at byte 7; byte 8 would still be from an earlier response,
            // so -1 stands for a missing count.
            const int32_t byteCount = len >= 3 ? b.Buff[8] : -1;
            const int32_t expected = LiOutputByteSize / 2;
            // The count must fill the frame exactly and hold whole registers. Fewer registers than
            // asked for are accepted, more are not: for a block of 10 bytes, 8 data bytes pass and
            // 12 are refused.
            if (byteCount < 0 || byteCount + 3 != len || byteCount % 2 != 0 || byteCount / 2 > expected) {
                // Said with the settings that give the registers asked for.
                why = korvex::FormatText("Funktion 3 mit %d Bytes, erwartet %d Register", {byteCount, expected}) +
                      korvex::FormatText("\r\nEinstellung: \"DB no for Outputs\" %d (%d Bytes), "
                                         "\"Start Register in PLC (dez)\" %d",
                                         {Receive_DbNr_Raw, LiOutputByteSize.load(), StartRegOutput});
                return TTakeOver::Refused;
            }
            std::vector<uint16_t> regs(static_cast<size_t>(byteCount / 2));
            for (size_t i = 0; i < regs.size(); ++i) regs[i] = b.GetWordByWordNr(static_cast<int32_t>(i) + 1);
            // A shorter response leaves the module it does not reach at its previous value.
            if (!regs.empty()) OutputModul1 = regs[0];
            if (regs.size() > 1) OutputModul2 = regs[1];
            // While the plant runs the scan thread works on the blocks, so the registers are only
            // parked, and a newer response replaces one not yet applied. Otherwise no scan would
            // fetch them and they are written at once. FPendingLock is taken inside FLock here;
            // code that holds FPendingLock must not ask for FLock.
            if (SimGlobals().Status() == TSimulationStatus::Run) {
                std::lock_guard pending(FPendingLock);
                FPending = std::move(regs);
                FHasPending = true;
            } else {
                ApplyRegisters(regs);
            }
            LiTimeToAnswerOutputs = static_cast<int32_t>(now - StartTimeOutputs);
            break;
        }
        // The answer to a write carries no data for the plant, so only its response time is kept.
        case 16: LiTimeToAnswerInputs = static_cast<int32_t>(now - StartTimeInputs); break;
        default: {
            // An exception response (bit 7 set) or a function never asked for.
            char hex[4];
            // Function 3 answered with an exception carries code 0x83 and is shown as 83; four
            // characters hold the two digits and the closing null.
            std::snprintf(hex, sizeof hex, "%.2X", b.FunctionCode());
            why = std::string("#110714_0841\r\nUnknown function code in response: ") + hex;
            return TTakeOver::Refused;
        }
    }
    ++LiEmpfangen;
    FRetry = false;  // the server answers properly again
    if (CbLogsActive)
        AddLines(Memo, {"", "Read: ", "LocalHost " + FSocket->LocalHostName(),
                                 "LocalAddress " + FSocket->LocalAddress(), "RemoteHost " + FSocket->RemoteHostName(),
                                 "RemoteAddress " + FSocket->RemoteAddress(),
                                 "RemotePort " + std::to_string(FSocket->RemotePort())});
    return TTakeOver::Taken;
}

// Runs on the scan thread from Receive. The registers are swapped out under the lock and applied
// after it is released, so the main thread can park a new response while the block is written.
void TExternSchnittstelleModbusTcp::ApplyPending() {
    std::vector<uint16_t> regs;
    {
        std::lock_guard lock(FPendingLock);
        if (!FHasPending) return;
        regs.swap(FPending);
        FHasPending = false;
    }
    ApplyRegisters(regs);
}

// Writes the registers into the receive block by reading the whole block, replacing the leading
// bytes and writing it back. The block is looked up afresh, since its number or size may have
// changed since the request.
void TExternSchnittstelleModbusTcp::ApplyRegisters(const std::vector<uint16_t>& regs) {
    int32_t err = 0;
    const int32_t nr = Receive_DbNr_Raw;
    TS7DB* db = nr > 0 && nr <= 0xFFFF ? DbList().GiveDBlock(static_cast<uint16_t>(nr), err) : nullptr;
    if (db == nullptr || db->DataArea().top == nullptr) return;  // the next request reports it
    const int32_t size = db->ByteSize();
    // The bytes the response does not carry keep their values.
    std::vector<uint8_t> rsl(static_cast<size_t>(size), 0);
    const TUpArea up{rsl.data(), static_cast<uint32_t>(size)};
    CopyDataToRsl(*db->DekloB(), db->DataArea(), up);
    // Stops at the end of the registers or of the block, whichever comes first. Register 0 with
    // 0x1234 puts 0x34 into byte 0 and 0x12 into byte 1, the reverse of what Send does.
    for (size_t i = 0; i < regs.size() && 2 * i + 1 < rsl.size(); ++i) {
        rsl[2 * i] = static_cast<uint8_t>(regs[i]);
        rsl[2 * i + 1] = static_cast<uint8_t>(regs[i] >> 8);
    }
    CopyDataFromRsl(*db->DekloB(), db->DataArea(), up);
}

void TExternSchnittstelleModbusTcp::BSaveLogsClick(const std::filesystem::path& dir, const std::string& stamp) {
    std::string send, receive;
    {
        // The texts are built under the lock and the files written without it, so slow storage
        // holds up neither requests nor responses.
        std::lock_guard lock(FLock);
        send = JoinLines(MemoSend);
        receive = JoinLines(MemoReceive);
    }
    // Without a folder the paths below would be relative and the files would land in the current
    // directory.
    if (dir.empty()) throw EMakroException("Protokoll nicht gespeichert: das Projekt hat keinen Ordner");
    korvex::platform::SaveFileIfChanged(dir / ("Client_Send_" + stamp + ".txt"), send);
    korvex::platform::SaveFileIfChanged(dir / ("Client_Receive_" + stamp + ".txt"), receive);
}
