// The replies of a Logix-style controller as the RSLinx coupling reads them: a stream of
// encapsulation messages, each with its CIP message read as a reply, a Multiple Service
// Packet's replies, template attributes, a template's name and a Forward_Open reply. Every
// reply's data lies within the message it was read from; whatever the readers refuse, they
// refuse with their own error.

#include "FuzzSupport.h"

#include "couplings/CipMessages.h"

namespace {

using korvex::fuzz::Finding;
namespace cip = korvex::cip;

void Within(const cip::TCipReply& r, const uint8_t* begin, size_t size, const char* what) {
    if (r.Size == 0) return;
    if (r.Data < begin || r.Data + r.Size > begin + size) Finding(std::string(what) + " reaches beyond its message");
}

void Reply(const cip::TBytes& message) {
    const cip::TCipReply r = cip::ParseReply(message.data(), message.size());
    Within(r, message.data(), message.size(), "a reply");
    if ((r.Service & 0x7F) == cip::SvcMultiple)
        for (const cip::TCipReply& inner : cip::ParseMultiServiceReply(r)) Within(inner, message.data(), message.size(), "an inner reply");
    (void)cip::ParseTemplateAttributes(r);
    if (r.Data) (void)cip::TemplateNameOf(r.Data, r.Size);
    try {
        (void)cip::ParseForwardOpenReply(r);
    } catch (const cip::ECipFrame&) {
        // Most replies are no Forward_Open reply: refused with the reader's own error.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korvex::fuzz::StartUp();
    size_t at = 0;
    while (at < size) {
        size_t length = 0;
        try {
            length = cip::EncapMessageLength(data + at, size - at);
        } catch (const cip::ECipFrame&) {
            break;
        }
        if (length == 0 || length > size - at) break;
        if (length > cip::MaxEncapMessage) Finding("a message longer than the largest one was taken");
        try {
            const cip::TEncap e = cip::ParseEncap(data + at, length);
            if (e.Cip.size() > length || e.Data.size() > length) Finding("a message's parts are longer than it");
            if (!e.Cip.empty()) Reply(e.Cip);
        } catch (const cip::ECipFrame&) {
            // A message the readers refuse with their own error is no finding; the next one follows.
        }
        at += length;
    }
    korvex::fuzz::ResetAfterInput();
    return 0;
}
