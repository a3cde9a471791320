// The EtherNet/IP adapter's readers. Input: byte 0 even: the rest is the scanner's TCP
// stream, arriving in pieces of byte 1 % 64 + 1 bytes, framed as the server frames it and
// answered by the coupling; byte 0 odd: the rest are UDP datagrams, each after its 2-byte
// length. Every reply is one whole message whose header counts its body; an O->T packet
// never reaches beyond its datagram.

#include "FuzzSupport.h"

#include "couplings/CouplingsTestSupport.h"
#include "couplings/EtherNetIpRecords.h"
#include "couplings/ExternSchnittstelleEtherNetIp.h"
#include "couplings/FakeTransport.h"
#include "support/Messages.h"

namespace {

constexpr uint32_t Session = 7;  // the seeds' session handle

void Stream(TExternSchnittstelleEtherNetIp& coupling, const uint8_t* data, size_t size) {
    using korvex::fuzz::Finding;
    if (size < 1) return;
    korvex::test::FakeTcpClient scanner;
    scanner.Connect("127.0.0.1", 44818);
    const size_t piece = data[0] % 64 + 1u;
    std::vector<uint8_t> buf;
    for (size_t at = 1; at < size; at += piece) {
        buf.insert(buf.end(), data + at, data + std::min(size, at + piece));
        const TEncapsSplit split = SplitEncapsulationStream(buf.data(), buf.size(), [&](const uint8_t* msg, size_t n) {
            coupling.TcpMessage(msg, n, scanner);
        });
        if (split.TooLong) {
            if (split.BadLength + TEncapsulationHeader::Size <= MaxEncapsMessage) Finding("a message of legal length refused");
            return;
        }
        if (split.Taken > buf.size()) Finding("the split took more than the stream");
        buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(split.Taken));
        if (buf.size() >= MaxEncapsMessage) Finding("an incomplete message beyond the largest one waits");
        for (const auto& reply : scanner.TakeWritten()) {
            const auto h = TEncapsulationHeader::Read(reply.data(), reply.size());
            if (!h || reply.size() != TEncapsulationHeader::Size + h->Length) Finding("a reply whose header does not count it");
        }
    }
}

void Datagrams(TExternSchnittstelleEtherNetIp& coupling, const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 2 <= size;) {
        const size_t n = std::min<size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        const uint8_t* d = data + at + 2;
        if (const auto p = ParseOtPacket(d, n); p && p->Data + p->DataSize > d + n)
            korvex::fuzz::Finding("an O->T packet reaches beyond its datagram");
        coupling.UdpRead(d, n);
        coupling.Send();  // the T->O packet of what came
        at += 2 + n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return korvex::fuzz::Run([&] {
        if (size < 1) return;
        korvex::test::RecordingMainForm mainForm;  // answers what the coupling sends the main form
        korvex::test::FakeTransports transports;
        korvex::test::MakeDataBlock(1, {{"a", "DINT"}, {"b", "DINT"}});
        korvex::test::MakeDataBlock(2, {{"a", "DINT"}, {"b", "DINT"}});
        {
            TExternSchnittstelleEtherNetIp coupling(0);
            coupling.EdRemoteAddress = "127.0.0.1";
            coupling.Send_DbNr_Raw = 1;
            coupling.Receive_DbNr_Raw = 2;
            coupling.Send_Groesse = coupling.Receive_Groesse = 8;
            coupling.Verbinden();
            coupling.SessionHandle = Session;
            if (data[0] % 2 == 0)
                Stream(coupling, data + 1, size - 1);
            else
                Datagrams(coupling, data + 1, size - 1);
            coupling.Trennen();
        }
        TEtherNetIpServer::Destroy();
    });
}
