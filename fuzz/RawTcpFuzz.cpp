// The raw TCP coupling's answer reader as the socket feeds it. Input: byte 0 gives the answer
// size (1 .. 64), byte 1 whether answers may come in pieces (bit 0, "über S7-CP"), whether
// the plant runs (bit 1) and the size of the pieces the stream arrives in (bits 2..7, plus
// 1), the rest is what the partner sends. No byte lands outside the receive image, and no
// more answers are counted than the stream holds.

#include "FuzzSupport.h"

#include "couplings/CouplingsTestSupport.h"
#include "couplings/ExternSchnittstelleTcp.h"
#include "couplings/FakeTransport.h"
#include "support/Messages.h"
#include "signals/Schnittstelle.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using korvex::fuzz::Finding;
    return korvex::fuzz::Run([&] {
        if (size < 2) return;
        constexpr int32_t Start = 100;
        const int32_t answer = data[0] % 64 + 1;
        const bool pieces = (data[1] & 1) != 0;
        const bool runs = (data[1] & 2) != 0;
        const size_t piece = (data[1] >> 2) + 1u;
        korvex::test::RecordingMainForm mainForm;  // answers what the coupling sends the main form
        korvex::test::FakeTransports transports;
        korvex::test::SetPlantStatus(runs ? TSimulationStatus::Run : TSimulationStatus::Stop);
        TExternSchnittstelleTcp coupling(1);
        coupling.Tcp_FremdeAdr = "127.0.0.1";
        coupling.Receive_Bereich = A__Opt;
        coupling.Receive_Start = Start;
        coupling.Receive_Groesse = answer;
        coupling.UeberS7_CP = pieces;
        coupling.Verbinden();
        korvex::test::FakeTcpClient* socket = transports.Clients.at(0);
        std::memset(AAdr, 0xEE, ImageAreaSize);
        for (size_t at = 2; at < size && socket->Connected; at += piece) {
            socket->Arrive(std::vector<uint8_t>(data + at, data + std::min(size, at + piece)));
            coupling.Receive();  // what waited for the scan
        }
        for (uint32_t n = 0; n < ImageAreaSize; ++n) {
            const bool inImage = n >= static_cast<uint32_t>(Start) && n < static_cast<uint32_t>(Start + answer);
            if (!inImage && *ImageByte(AAdr, n) != 0xEE) Finding("output byte " + std::to_string(n) + " was written");
        }
        if (static_cast<size_t>(coupling.LiEmpfangen.load()) > (size - 2) / static_cast<size_t>(answer))
            Finding("more answers than the stream holds");
        coupling.Trennen();
        korvex::test::SetPlantStatus(TSimulationStatus::Stop);
    });
}
