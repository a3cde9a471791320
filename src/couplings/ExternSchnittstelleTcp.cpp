/*
 * Exchanges raw byte blocks with a partner over a TCP client socket. Verbinden checks the
 * settings, connects and waits for the outcome, which the socket's events report through flags.
 * Send copies the send area out of the PLC image and writes it; SocketRead collects whole answers
 * of Receive_Groesse bytes. While the plant runs, an answer is parked in FPending under
 * FPendingLock until Receive puts it into the image; otherwise it is applied at once.
 * WaitForReceive ties the two directions together: it is armed before the write and cleared when
 * an answer is ready or the sending has failed.
 */
#include "couplings/ExternSchnittstelleTcp.h"

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/SimGlobals.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/types/OperandText.h"
#include "signals/Schnittstelle.h"

using korvex::couplings::TImageState;
using korvex::couplings::TSocketErrorKind;

namespace {

constexpr int32_t HelpTcp = 18660;
constexpr int32_t HelpDbMissing = 18612;

void PostStatusChange() {
    korvex::platform::MainFormQueue().Post({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
}

// Decides the path of an answer in SocketRead: in any status other than Run it goes straight into
// the image.
bool PlantRuns() { return SimGlobals().Status() == TSimulationStatus::Run; }

}  // namespace

// Builds the text in a fixed order: head, cause if there is one, the sentence for the kind, then
// kind name and code. s7Hints matters only for eeConnect, and unknownText only for kinds without a
// sentence of their own.
std::string SocketErrorText(const std::string& head, TSocketErrorKind kind, int32_t code, bool s7Hints,
                            const std::string& unknownText, const std::string& cause) {
    std::string t = head;
    if (!cause.empty()) t += cause + "\r\n";
    switch (kind) {
        case TSocketErrorKind::eeGeneral: t += "Allgemeiner Fehler\r\n"; break;
        case TSocketErrorKind::eeSend: t += "\r\nFehler beim Senden.\r\n"; break;
        case TSocketErrorKind::eeReceive: t += "\r\nFehler beim Empfangen.\r\n"; break;
        case TSocketErrorKind::eeConnect:
            t += "\r\nFehler beim Verbindungsaufbau.\r\nMögliche Ursachen: ";
            for (const char* c : {"  Falsche IP-Adresse", "  Falsche PortNr", "  Fehler im Partner-Programm",
                                  "  Partnersteuerung läuft nicht", "  Firewall-Einstellungen"})
                t += std::string("\r\n") + c;
            if (s7Hints)
                for (const char* c : {"  Steht auf der S7-CPU  \"Xy PN / LAN\" ?",
                                      "  Stimmt die local_device_ID ? X1->1, X2->2, ..."})
                    t += std::string("\r\n") + c;
            break;
        case TSocketErrorKind::eeDisconnect: t += "\r\nFehler beim Trennen der Verbindung.\r\n"; break;
        case TSocketErrorKind::eeAccept: t += "\r\nFehler beim Akzeptieren der Verbindung.\r\n"; break;
        default: t += unknownText; break;
    }
    t += "\r\nTCustomWinSocket.ErrorEvent: " + std::string(korvex::couplings::SocketErrorKindName(kind)) +
         "\r\nTCustomWinSocket.ErrorCode : " + std::to_string(code);
    return t;
}

// Without a transport factory ClientSocket stays null, which is why the other methods test it. The
// handlers capture this, so the object must stay at its address as long as they are installed.
TExternSchnittstelleTcp::TExternSchnittstelleTcp(int32_t channel) : TExternSchnittstelle_Raw(channel) {
    if (auto* f = korvex::couplings::TransportFactory()) {
        ClientSocket = f->MakeTcpClient();
        ClientSocket->SetReceiveLimit(ReadBuff.size());  // the largest answer
        korvex::couplings::TTcpClientEvents ev;
        ev.OnLookup = [this] { cpLookUp = true; };
        ev.OnConnecting = [this] { CpConnecting = true; };
        ev.OnConnect = [this] { SocketConnect(); };
        ev.OnDisconnect = [this] { SocketDisconnect(); };
        ev.OnError = [this](TSocketErrorKind k, int32_t c) { SocketError(k, c); };
        ev.OnRead = [this] { SocketRead(); };
        ClientSocket->SetEvents(std::move(ev));
    }
}

// Takes the handlers away first, so that closing the socket during destruction cannot call back
// into an object that is half gone.
TExternSchnittstelleTcp::~TExternSchnittstelleTcp() {
    if (ClientSocket) ClientSocket->SetEvents({});
}

void TExternSchnittstelleTcp::Load() {
    TExternSchnittstelle_Raw::Load();
    TZqIniFile* ini = korvex::ZqIniFile();
    // Without a settings file the members keep their values and no size check is made.
    if (ini == nullptr) return;
    Tcp_FremdeAdr = ini->ReadString(InternerName(), "FremdeAdr", "000.000.000.000");
    Tcp_Port = ini->ReadInteger(InternerName(), "Port", 2000);
    Tcp_Passiv = ini->ReadBool(InternerName(), "Passiv", false);
    // The values stay as they are (the page shows them for correction); the coupling does
    // not connect with them.
    if (const std::string why = SizeProblem(); !why.empty()) ErrorBox(why, HelpTcp);
}

// Returns the first problem found, the send side before the receive side, or an empty string if
// there is none. Load only reports it, while Verbinden refuses to connect.
std::string TExternSchnittstelleTcp::SizeProblem() const {
    struct Side {
        const char* sizeKey;
        const char* startKey;
        TOpt area;
        int32_t start, size;
    } sides[] = {{"Send_Groesse", "Send_Start", Send_Bereich, Send_Start, Send_Groesse},
                 {"Receive_Groesse", "Receive_Start", Receive_Bereich, Receive_Start, Receive_Groesse}};
    // The receive buffer's size also limits data blocks, in both directions, because their real
    // length is not known at this point.
    const auto maxSize = static_cast<int32_t>(ReadBuff.size());
    for (const Side& s : sides) {
        const std::string head = "Schnittstelle " + EdName + " [" + InternerName() + "]: ";
        // Checked before the size: with a start inside the area, the limit computed below is at
        // least 1 and the subtraction cannot go negative.
        if (s.start < 0 || s.start >= static_cast<int32_t>(ImageAreaSize))
            return korvex::FormatText("%s\"%s\" = %d liegt nicht im Bereich 0 bis %d", 
                                      {head, s.startKey, s.start, static_cast<int32_t>(ImageAreaSize) - 1});
        // A data block's length is known when the coupling connects; an area's is fixed.
        const int32_t most = s.area == DB_Opt ? maxSize : static_cast<int32_t>(ImageAreaSize) - s.start;
        if (s.size < 1 || s.size > most)
            return korvex::FormatText("%s\"%s\" = %d wird nicht angenommen: erlaubt sind 1 bis %d Bytes (Bereich %s, Start %d)",
                                      {head, s.sizeKey, s.size, most, korvex::TrimBlanks(OptToStr(s.area)), s.start});
    }
    return {};
}

void TExternSchnittstelleTcp::Store() {
    TExternSchnittstelle_Raw::Store();
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    // The three keys are collected and saved in one go, after the base class has stored its own.
    TZqIniFile::TUpdateScope batch(*ini);
    ini->WriteString(InternerName(), "FremdeAdr", Tcp_FremdeAdr);
    ini->WriteInteger(InternerName(), "Port", Tcp_Port);
    ini->WriteBool(InternerName(), "Passiv", Tcp_Passiv);
    batch.Save();
}

void TExternSchnittstelleTcp::SetAktiv(bool value) {
    // Connects or disconnects only on a real change, so switching on an open connection does not
    // tear it down. The base class is told the wanted value even if connecting has failed.
    if (value && !GetAktiv())
        Verbinden();
    else if (!value && GetAktiv())
        Trennen();
    TExternSchnittstelle_Raw::SetAktiv(value);
}

// Asks the socket itself and not a flag, so a connection that has dropped counts as inactive
// without further bookkeeping.
bool TExternSchnittstelleTcp::GetAktiv() const { return ClientSocket && ClientSocket->IsConnected(); }

void TExternSchnittstelleTcp::Verbinden() {
    // Takes over what stands on the visible page first, so that the checks and the connection
    // below use those values.
    if (FormVisible()) GetData();
    cpLookUp = CpConnecting = CpConnected = false;
    EnsureDbsSindDa();
    // Drops the count of a partly received answer; otherwise the first bytes of the new connection
    // would be appended to a piece from the old one.
    OverAllCount = 0;
    if (const std::string why = SizeProblem(); !why.empty()) {
        ErrorBox(why, HelpTcp);
        return;
    }
    if (!ClientSocket) return;  // no sockets: stays inactive, the box tells why
    ClientSocket->Close();
    // Both flags end the wait loop below, so they are cleared after the old socket is closed and
    // before the new attempt starts.
    VerbindungSteht = false;
    FehlerVerbindungsAufbau = false;
    // The range is tested before the cast to 16 bits, where 65536 would turn into port 0 and 65537
    // into port 1.
    if (Tcp_Port < 0 || Tcp_Port > 0xFFFF) {
        FehlerVerbindungsAufbau = true;
        ErrorBox(SocketErrorText("Schnittstelle " + EdName + "\r\n", TSocketErrorKind::eeConnect, 0, true, ""), HelpTcp);
        return;
    }
    ClientSocket->Connect(Tcp_FremdeAdr, static_cast<uint16_t>(Tcp_Port));
    // Processes socket events until SocketConnect or SocketError sets its flag, for at most 11
    // passes. If neither comes, the loop ends without a box and GetAktiv tells that there is no
    // connection.
    for (int pass = 0; pass < 11 && !VerbindungSteht && !FehlerVerbindungsAufbau; ++pass) ClientSocket->ProcessEvents(1000);
    // The counts of sent and received blocks begin anew with each attempt that gets this far.
    LiGesendet = 0;
    LiEmpfangen = 0;
    PostStatusChange();
}

void TExternSchnittstelleTcp::Trennen() {
    if (ClientSocket) ClientSocket->Close();
    cpLookUp = CpConnecting = CpConnected = false;
    PostStatusChange();
}

void TExternSchnittstelleTcp::SocketConnect() {
    CpConnected = true;
    // Ends the wait loop in Verbinden.
    VerbindungSteht = true;
    // Read here because the local address is settled only once the connection stands.
    LeEigeneAdr = ClientSocket->LocalAddress();
    korvex::platform::MainFormQueue().Send({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
}

void TExternSchnittstelleTcp::SocketDisconnect() {
    cpLookUp = CpConnecting = CpConnected = false;
    korvex::platform::MainFormQueue().Send({korvex::msg::SchnittstellenStatusAenderung, 0, 0, nullptr});
}

void TExternSchnittstelleTcp::SocketError(TSocketErrorKind kind, int32_t code) {
    if (kind == TSocketErrorKind::eeConnect) {
        cpLookUp = CpConnecting = false;
        // Ends the wait in Verbinden early, so a refused connection does not use up all passes.
        // Errors of other kinds leave this flag alone.
        FehlerVerbindungsAufbau = true;
    }
    // Closes the connection for every kind of error, and before the box, so no exchange goes on
    // while the message is open.
    Trennen();
    // The error box halts and stops the simulation.
    ErrorBox(SocketErrorText("Schnittstelle " + EdName + "\r\n", kind, code, true, "Unbekannter Fehler. #090308_0528",
                             ClientSocket ? ClientSocket->ErrorCause() : std::string()),
             HelpTcp);
}

void TExternSchnittstelleTcp::Send() {
    if (!GetAktiv()) return;
    TImageState state;
    // Resolved for each send, so that a data block that has gone or no longer covers the range is
    // noticed before anything is copied.
    const auto img = korvex::couplings::ResolveImage(Send_Bereich, Send_DbNr_Raw, Send_Start, Send_Groesse, state);
    if (state != TImageState::Ok) {
        // Closing makes GetAktiv false, so later calls of Send return at once and do not repeat
        // the box.
        ClientSocket->Close();
        ErrorBox(state == TImageState::DbMissing
                     ? korvex::couplings::DbMissingText(Send_DbNr_Raw, true)
                     : korvex::couplings::ImageOutOfAreaText(EdName, Send_Bereich, Send_Start, Send_Groesse, true),
                 HelpDbMissing);
        return;
    }
    korvex::couplings::CopyFromImage(img, FSendBuff.data());
    const auto n = static_cast<size_t>(Send_Groesse);
    // Armed before the write: a fast partner may answer before the write returns.
    TExternSchnittstelle_Raw::Send();
    int64_t written = ClientSocket->Write(FSendBuff.data(), n);
    if (written == static_cast<int64_t>(n)) {
        ++LiGesendet;
        return;
    }
    // Counts the failed first attempt even when the second one succeeds; that block then appears
    // in LiGesendet as well.
    ++LiGesendetMitFehler;
    const std::string head = "Schnittstelle " + EdName + "\r\nFehler beim Senden.Bytes versucht zu senden: " +
                             std::to_string(Send_Groesse) + "\r\nTatsächlich gesendetet Bytes: ";
    // The option decides whether a first failure already halts the simulation through the box. The
    // second attempt is made either way.
    if (cbStopBeiSendFehler) ErrorBox("#081031_1809\r\n" + head + std::to_string(written));
    written = ClientSocket->Write(FSendBuff.data(), n);
    if (written == static_cast<int64_t>(n)) {
        ++LiGesendet;
        return;
    }
    // Send armed the wait for an answer before writing. With both attempts failed it is taken
    // back, so that nobody waits for a reply to this block.
    WaitForReceive = false;
    ErrorBox("#081031_1810\r\n" + head + std::to_string(written) + "\r\nAuch der 2. Versuch ist gescheitert.");
}

void TExternSchnittstelleTcp::SocketRead() {
    if (!ClientSocket) return;
    // A negative size becomes 0 and is caught by the next test; cast directly it would turn into a
    // huge unsigned number.
    const auto want = static_cast<size_t>(Receive_Groesse < 0 ? 0 : Receive_Groesse);
    if (want == 0 || want > ReadBuff.size()) {
        // No area holds such an answer: it is dropped before a byte lands past the buffer.
        std::vector<uint8_t> drop(ClientSocket->BytesAvailable());
        ClientSocket->Read(drop.data(), drop.size());
        ErrorBox(korvex::couplings::ImageOutOfAreaText(EdName, Receive_Bereich, Receive_Start, Receive_Groesse, false),
                 HelpDbMissing);
        return;
    }
    // Answer after answer, as long as whole ones wait (a loop: a burst of any length takes
    // the same stack).
    while (ClientSocket->BytesAvailable() > 0) {
        if (!UeberS7_CP) {
            // The rest of a short answer that has arrived already, or arrives within a moment
            // (a sender that streams a burst resumes after its reader made room), comes with the
            // next read event; only an answer that stays short is one of the wrong length.
            if (ClientSocket->BytesAvailable() < want && ClientSocket->AwaitMore(ShortAnswerWaitMs)) return;
            // Reads no more than one answer, so bytes of the next one stay in the socket for the
            // following pass of the loop.
            const size_t n = ClientSocket->Read(ReadBuff.data(), want);
            if (n != want) {
                ErrorBox(korvex::FormatText("#081031_1815\r\nFehler beim Empfangen.\r\n"
                                            "Erwartete Grösse:  %d Bytes\r\nEmpfangene Grösse: %d Bytes",
                                            {Receive_Groesse, static_cast<int32_t>(n)}));
                return;
            }
        } else {
            // Collects an answer from pieces over several events. With 100 bytes wanted and pieces
            // of 60 and 40, the first call leaves OverAllCount at 60 and returns; the next one
            // reads to offset 60, reaches 100 and sets the count back to 0. Asking only for the
            // remainder keeps the read inside the answer.
            const size_t n =
                ClientSocket->Read(ReadBuff.data() + OverAllCount, want - static_cast<size_t>(OverAllCount));
            OverAllCount += static_cast<int32_t>(n);
            if (static_cast<size_t>(OverAllCount) < want) return;
            OverAllCount = 0;
        }
        if (PlantRuns()) {
            std::lock_guard lock(FPendingLock);
            // Replaces an answer that has not been fetched yet: when two arrive before the next
            // Receive, only the newer one reaches the image, though LiEmpfangen counts both.
            FPending.assign(ReadBuff.begin(), ReadBuff.begin() + static_cast<std::ptrdiff_t>(want));
            FHasPending = true;
        } else {
            ApplyAnswer(ReadBuff.data());
        }
        // Told only once the answer waits for the read phase: a read phase that sees the flag
        // go takes this answer, not the one before.
        ++LiEmpfangen;
        WaitForReceive = false;
    }
}

// Does not touch the socket. It takes what SocketRead has parked and does nothing if no new answer
// has come since the last call.
void TExternSchnittstelleTcp::Receive() { ApplyPending(); }

bool TExternSchnittstelleTcp::AnswerOnItsWay() const { return ClientSocket && ClientSocket->ArrivedUntaken(); }

void TExternSchnittstelleTcp::ApplyPending() {
    std::vector<uint8_t> answer;
    {
        std::lock_guard lock(FPendingLock);
        if (!FHasPending) return;
        // Swapping the answer out keeps the lock short. It is applied after the lock is released,
        // so an error box from ApplyAnswer cannot hold up SocketRead.
        answer.swap(FPending);
        FHasPending = false;
    }
    ApplyAnswer(answer.data());
}

// data must hold Receive_Groesse bytes, as the answers taken by SocketRead do. The target is
// resolved at this moment and not on arrival, since the data block may have changed while the
// answer was waiting.
void TExternSchnittstelleTcp::ApplyAnswer(const uint8_t* data) {
    TImageState state;
    const auto img =
        korvex::couplings::ResolveImage(Receive_Bereich, Receive_DbNr_Raw, Receive_Start, Receive_Groesse, state);
    if (state != TImageState::Ok) {
        // Closed before the box, so that further answers do not run into the same error one after
        // another.
        if (ClientSocket) ClientSocket->Close();
        ErrorBox(state == TImageState::DbMissing ? korvex::couplings::DbMissingText(Receive_DbNr_Raw, false)
                                                 : korvex::couplings::ImageOutOfAreaText(
                                                       EdName, Receive_Bereich, Receive_Start, Receive_Groesse, false),
                 HelpDbMissing);
        return;
    }
    korvex::couplings::CopyToImage(img, data);
}

// Redirects one direction to a whole data block from byte 0: tdZqSps sets the send side, any other
// value the receive side. The size is taken over unchecked; SizeProblem judges it at the next
// Verbinden.
void TExternSchnittstelleTcp::SetDataFromMakro(const TSetIoKonfigRec& rec) {
    ValuesByMakro = true;
    TAdrs adr{};
    TParaTyp typ{};
    // A symbol that cannot be resolved gives block number 0; the symbol itself is stored all the
    // same.
    const int32_t nr = korvex::BlockNeighbours().GiveAdr(rec.FDbSymbol, nullptr, adr, typ) ? adr.DBNr : 0;
    if (rec.FDir == tdZqSps) {
        Send_Bereich = DB_Opt;
        Send_DbSymbol = rec.FDbSymbol;
        Send_DbNr_Raw = nr;
        Send_Start = 0;
        Send_Groesse = rec.FByteSize;
    } else {
        Receive_Bereich = DB_Opt;
        Receive_DbSymbol = rec.FDbSymbol;
        Receive_DbNr_Raw = nr;
        Receive_Start = 0;
        Receive_Groesse = rec.FByteSize;
    }
}
