/*
 * Runs a TCP listener that answers its first client with telegrams of a set length. Aktivieren
 * makes the socket through the transport factory and gives it the handlers; ClientRead then reads,
 * waits and writes in the one buffer FBuff, so an answer repeats the received bytes after its
 * first four. FFirst is a borrowed pointer that decides which connection is served, so
 * Deaktivieren clears it together with the socket.
 */
#include "couplings/TcpIpTestServer.h"

#include <charconv>

#include "core/AsciiText.h"
#include "core/Settings.h"
#include "core/platform/Process.h"
#include "signals/Schnittstelle.h"

namespace {
constexpr const char* Section = "TestTCP_IP_Server";
}

TTcpIpTestServer::TTcpIpTestServer() {
    // The process id in the name keeps the events of two running instances apart.
    EvTcpIpServer = korvex::platform::NamedEvents().Get("#110708_1857 Event" +
                                                        std::to_string(korvex::platform::CurrentProcessId()));
    ReadSettings();
}

TTcpIpTestServer::~TTcpIpTestServer() { Deaktivieren(); }

void TTcpIpTestServer::ReadSettings() {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    // Port is taken as it stands; Aktivieren refuses a value outside 0..65535.
    Port = ini->ReadInteger(Section, "Port", 121);
    Verzoegerung = ini->ReadInteger(Section, "Verzoegerung", 1);
    // Sizes from a file are held to the telegram buffer.
    ReceiveSize = std::clamp(ini->ReadInteger(Section, "ReceiveSize", 200), 0, BufferSize);
    AnswerSize = std::clamp(ini->ReadInteger(Section, "AnswerSize", 200), 0, BufferSize);
}

void TTcpIpTestServer::WriteSettings() const {
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    TZqIniFile::TUpdateScope batch(*ini);
    ini->WriteInteger(Section, "Port", Port);
    ini->WriteInteger(Section, "Verzoegerung", Verzoegerung);
    ini->WriteInteger(Section, "ReceiveSize", ReceiveSize);
    ini->WriteInteger(Section, "AnswerSize", AnswerSize);
    batch.Save();
}

bool TTcpIpTestServer::TakeSize(const std::string& text, int32_t& size) {
    const std::string t = korvex::TrimBlanks(text);
    int32_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character that is no digit, so the end pointer must be checked
    // too: "200" is taken, while "12a", "-1", "2001" and a number too large for int32_t leave size
    // untouched.
    if (ec != std::errc() || p != t.data() + t.size() || t.empty() || v < 0 || v > BufferSize) return false;
    size = v;
    return true;
}

bool TTcpIpTestServer::Aktivieren() {
    // Drops an earlier listener first, so a second call restarts with the present Port.
    Deaktivieren();
    auto* f = korvex::couplings::TransportFactory();
    if (f == nullptr || Port < 0 || Port > 0xFFFF) return false;
    ServerSocket = f->MakeTcpServer();
    korvex::couplings::TTcpServerEvents ev;
    ev.OnClientConnect = [this](korvex::couplings::ITcpConnection& c) {
        // A telegram at most; a connection that is not served (all but the first) is
        // closed once it has sent that much.
        c.SetReceiveLimit(BufferSize);
        Accepted = true;
        Connected = true;
        if (FFirst == nullptr) {
            FFirst = &c;
            LFremdeAdresse = c.RemoteAddress();
            LFremderHost = c.RemoteHostName();
        }
        Changed();
        return true;
    };
    ev.OnClientRead = [this](korvex::couplings::ITcpConnection& c) { ClientRead(c); };
    ev.OnClientDisconnect = [this](korvex::couplings::ITcpConnection& c) {
        // The next client to connect becomes the first; one that is already open is not moved up.
        if (&c == FFirst) FFirst = nullptr;
        Connected = false;
        Changed();
    };
    ServerSocket->SetEvents(std::move(ev));
    ReceiveCount = 0;
    return ServerSocket->Listen(korvex::couplings::ListenAddress(), static_cast<uint16_t>(Port));
}

void TTcpIpTestServer::Deaktivieren() {
    if (ServerSocket) {
        // The handlers capture this and are removed before Close, so that closing does not call
        // back into the object, which the destructor also relies on.
        ServerSocket->SetEvents({});
        ServerSocket->Close();
    }
    ServerSocket.reset();
    FFirst = nullptr;
    Accepted = Connected = false;
}

bool TTcpIpTestServer::Listening() const { return ServerSocket && ServerSocket->IsListening(); }
uint16_t TTcpIpTestServer::BoundPort() const { return ServerSocket ? ServerSocket->Port() : 0; }

void TTcpIpTestServer::MakeAnswer(std::vector<uint8_t>& buf) {
    buf[0] = 5;
    buf[1] = 4;
    buf[2] = 1;
    buf[3] = 9;
}

void TTcpIpTestServer::ClientRead(korvex::couplings::ITcpConnection& conn) {
    // Telegrams are read from and answered to the first connection only.
    if (&conn != FFirst) return;
    // Each pass takes up to ReceiveSize bytes and sends one answer: 450 waiting bytes at size 200
    // are read as 200, 200 and 50 and give three answers.
    while (conn.BytesAvailable() > 0) {
        const size_t n = conn.Read(FBuff.data(), static_cast<size_t>(ReceiveSize));
        // With ReceiveSize 0 nothing is taken and the bytes stay waiting; without this return the
        // loop would not end.
        if (n == 0) return;
        LReceiveBytes = static_cast<int32_t>(n);
        MReceive.assign(FBuff.begin(), FBuff.begin() + 6);
        // The input byte ReceiveSize - 1 of the process image (none for size 0).
        EdFirstWord = ReceiveSize > 0 ? *ImageByte(EAdr, static_cast<uint32_t>(ReceiveSize - 1)) : 0;
        if (Verzoegerung != 0) {
            // Clears an earlier signal, which would otherwise cut the delay short.
            EvTcpIpServer->Reset();
            EvTcpIpServer->WaitFor(std::chrono::milliseconds(Verzoegerung));
        }
        MakeAnswer(FBuff);
        conn.Write(FBuff.data(), static_cast<size_t>(AnswerSize));
        ++ReceiveCount;
    }
    Changed();
}

void TTcpIpTestServer::Changed() {
    if (OnChanged) OnChanged();
}
