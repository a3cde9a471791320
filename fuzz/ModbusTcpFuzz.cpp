// The Modbus TCP coupling's response reader as the socket feeds it. Input: byte 0 chooses
// the size of the pieces the stream arrives in (1 .. 64, 0: all at once), the rest is what
// the server sends; a read request goes out before every piece, and a coupling that refused
// connects again. Whatever comes: a refusal closes the connection, a connection that is open
// has not refused, and no piece hangs (a close inside the read event never meets a lock the
// reader holds).

#include "FuzzSupport.h"

#include "couplings/CouplingsTestSupport.h"
#include "couplings/ExternSchnittstelleModbusTcp.h"
#include "couplings/FakeTransport.h"
#include "support/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using korvex::fuzz::Finding;
    return korvex::fuzz::Run([&] {
        if (size == 0) return;
        korvex::test::RecordingMainForm mainForm;  // answers what the coupling sends the main form
        korvex::test::FakeTransports transports;
        korvex::test::MakeDataBlock(6, {{"w", "WORD"}, {"v", "WORD"}, {"d", "DINT"}});
        TExternSchnittstelleModbusTcp coupling(0);
        coupling.Tcp_FremdeAdr = "127.0.0.1";
        coupling.Receive_DbNr_Raw = 6;
        coupling.RetryIntervalMs = 0;
        coupling.Verbinden();
        korvex::test::FakeTcpClient* socket = transports.Clients.at(0);
        const size_t piece = data[0] % 65 == 0 ? size : data[0] % 65;
        for (size_t at = 1; at < size; at += piece) {
            coupling.Receive();  // connects again after a refusal
            if (!coupling.GetAktiv()) Finding("the coupling did not connect again");
            socket->Arrive(std::vector<uint8_t>(data + at, data + std::min(size, at + piece)));
            if (coupling.GetAktiv() != socket->Connected.load()) Finding("the coupling and its socket disagree");
            if (!coupling.GetAktiv() && !coupling.Reconnecting()) Finding("a connection went without a refusal");
        }
        coupling.Trennen();
    });
}
