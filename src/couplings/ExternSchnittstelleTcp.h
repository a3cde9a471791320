#pragma once
// The raw TCP coupling ("TCP"): the simulation is a TCP client that writes its send image
// at every send phase; the partner answers with exactly Receive_Groesse bytes, which go to
// the receive image. No header, no framing: the two image lengths are the protocol.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "couplings/CouplingImage.h"
#include "couplings/Transports.h"
#include "signals/Coupling.h"

// The text of a socket error box: `head`, the kind's text, then the kind's name and the code.
// `s7Hints` adds the two S7 causes to a connect error; `unknownText` is the text of an
// unknown kind. `cause` (the socket's ErrorCause) comes first when there is one.
std::string SocketErrorText(const std::string& head, korvex::couplings::TSocketErrorKind kind, int32_t code,
                            bool s7Hints, const std::string& unknownText, const std::string& cause = {});

class TExternSchnittstelleTcp : public TExternSchnittstelle_Raw {
public:
    // How long a short answer waits for its rest before it counts as one of the wrong length.
    static constexpr int32_t ShortAnswerWaitMs = 500;

    explicit TExternSchnittstelleTcp(int32_t channel);
    ~TExternSchnittstelleTcp() override;

    std::string TypName() const override { return "TCP"; }
    void Load() override;
    void Store() override;
    void SetAktiv(bool value) override;
    bool GetAktiv() const override;
    void Verbinden() override;
    void Trennen() override;
    void Send() override;
    void Receive() override;
    bool AnswerOnItsWay() const override;
    void SetDataFromMakro(const TSetIoKonfigRec& rec) override;
    void ShutDown() override { Trennen(); }

    // The page's counters and indicators (written in the main thread, read by the form).
    std::atomic<int32_t> LiGesendet{0};
    std::atomic<int32_t> LiGesendetMitFehler{0};
    std::atomic<int32_t> LiEmpfangen{0};
    bool cpLookUp = false, CpConnecting = false, CpConnected = false;
    std::string LeEigeneAdr;
    bool cbStopBeiSendFehler = false;  // not stored

    std::string Tcp_FremdeAdr = "000.000.000.000";
    int32_t Tcp_Port = 2000;
    bool Tcp_Passiv = false;  // stored, without effect
    bool VerbindungSteht = false;
    bool FehlerVerbindungsAufbau = false;
    int32_t OverAllCount = 0;

    // The read event of the socket (main thread): takes over what arrived, answer by answer.
    void SocketRead();
    // Why the settings' image sizes cannot be used (the key and its value); empty when they
    // can. A size is 1 .. 65536 bytes and ends inside its process-image area.
    std::string SizeProblem() const;
    void SocketError(korvex::couplings::TSocketErrorKind kind, int32_t code);

private:
    void SocketConnect();
    void SocketDisconnect();
    // The receive image gets the answer (any thread that may write PLC memory).
    void ApplyAnswer(const uint8_t* data);
    void ApplyPending();

    std::unique_ptr<korvex::couplings::ITcpClient> ClientSocket;
    std::vector<uint8_t> ReadBuff = std::vector<uint8_t>(65536);
    std::vector<uint8_t> FSendBuff = std::vector<uint8_t>(65536);
    // A complete answer waits here for the next receive phase while the plant runs, so that
    // only the simulation thread writes PLC memory then.
    std::mutex FPendingLock;
    std::vector<uint8_t> FPending;
    bool FHasPending = false;
};
