// The replies of an S7 CPU as the S7 communication client reads them: a stream of TPKT
// frames, each read as a connection confirm, a Setup Communication reply, a Read Var reply
// to three items and a Write Var reply to two. A successful item carries exactly the bytes
// asked for; whatever the readers refuse, they refuse with their own error.

#include "FuzzSupport.h"

#include "couplings/S7CommMessages.h"

namespace {

using korvex::fuzz::Finding;
namespace s7 = korvex::s7;

template <class F>
void Refusable(F f) {
    try {
        f();
    } catch (const s7::ES7Frame&) {
        // Refused with the reader's own error: no finding.
    }
}

void Frame(const uint8_t* d, size_t n) {
    Refusable([&] { s7::ParseConnectConfirm(d, n); });
    uint16_t ref = 0;
    Refusable([&] { ref = s7::ParseS7(d, n).PduRef; });
    Refusable([&] {
        const uint16_t pdu = s7::ParseSetupReply(d, n, ref);
        if (pdu < s7::MinPdu || pdu > s7::ProposedPdu) Finding("a PDU size outside the bounds was taken");
    });
    static const std::vector<s7::TS7Item> items{
        {s7::TS7Area::Q, 0, 0, 3}, {s7::TS7Area::DB, 9, 0, 2}, {s7::TS7Area::M, 0, 8, 2}};
    Refusable([&] {
        const auto r = s7::ParseReadReply(d, n, ref, items);
        if (r.size() != items.size()) Finding("another count of read results than items");
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].Code == 0xFF && r[i].Data.size() != static_cast<size_t>(items[i].Length))
                Finding("a read item with another length than asked");
    });
    Refusable([&] {
        if (s7::ParseWriteReply(d, n, ref, 2).size() != 2) Finding("another count of write results than items");
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korvex::fuzz::StartUp();
    size_t at = 0;
    while (at < size) {
        size_t length = 0;
        try {
            length = s7::FrameLength(data + at, size - at);
        } catch (const s7::ES7Frame&) {
            break;
        }
        if (length == 0 || length > size - at) break;
        if (length > s7::MaxFrame) Finding("a frame longer than the largest one was taken");
        Frame(data + at, length);
        at += length;
    }
    korvex::fuzz::ResetAfterInput();
    return 0;
}
