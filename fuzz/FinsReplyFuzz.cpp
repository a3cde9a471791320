// The answers of an Omron controller as the Omron coupling reads them: one datagram, read as
// the answer to a memory-area read of the words byte 0 names and to a write. An answer that
// is taken carries the words asked for; whatever the reader refuses, it refuses with its own
// error.

#include "FuzzSupport.h"

#include "couplings/FinsRecords.h"

namespace {

using korvex::fuzz::Finding;
namespace fins = korvex::fins;

void Answer(const uint8_t* d, size_t n, uint8_t sid, bool read, int32_t words) {
    const fins::TFinsDestSource ds{{0, 1, 0}, {0, 0x22, 0}};
    fins::TFinsHeadCmd req;
    if (read)
        fins::InitReadHead(req, ds, sid);
    else
        fins::InitWriteHead(req, ds, sid);
    try {
        const fins::TFinsResponse r = fins::ParseResponse(d, n, req, words);
        if (read && r.Ok() && r.Data.size() != 2u * static_cast<size_t>(words))
            Finding("a read answer with other words than asked was taken");
        if (r.Data.size() > fins::MaxFinsData) Finding("an answer longer than the frame data was taken");
        (void)fins::EndCodeText(r.MRES, r.SRES);
    } catch (const fins::EFinsFrame&) {
        // Refused with the reader's own error: no finding.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korvex::fuzz::StartUp();
    if (size >= 1) {
        const int32_t words = data[0] % 64;
        const uint8_t* d = data + 1;
        const size_t n = size - 1;
        const uint8_t sid = n > 9 ? d[9] : 0;
        Answer(d, n, sid, true, words);
        Answer(d, n, sid, false, words);
    }
    korvex::fuzz::ResetAfterInput();
    return 0;
}
