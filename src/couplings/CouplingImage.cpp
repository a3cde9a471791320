#include "couplings/CouplingImage.h"

#include "core/AsciiText.h"
#include "plc/types/OperandText.h"
#include "signals/Schnittstelle.h"

namespace korvex::couplings {

TImage ResolveImage(TOpt area, int32_t dbNrRaw, int32_t start, int32_t size, TImageState& state) {
    state = TImageState::Ok;
    int64_t len = 0;
    uint8_t* top0 = nullptr;
    switch (area) {
        case E__Opt: top0 = EAdrTop; len = ImageAreaSize; break;
        case A__Opt: top0 = AAdrTop; len = ImageAreaSize; break;
        case M__Opt: top0 = MAdrTop; len = ImageAreaSize; break;
        case DB_Opt: {
            TDbMemory* mem = DbMemory();
            int32_t err = 0;
            const auto nr = static_cast<uint16_t>(dbNrRaw & 0xFFFF);
            top0 = mem ? mem->GiveDbStart(nr, err) : nullptr;
            if (top0 == nullptr || err != 0) {
                state = TImageState::DbMissing;
                return {};
            }
            len = mem->DBLen(nr);
            break;
        }
        default: state = TImageState::UnknownArea; return {};
    }
    if (start < 0 || size < 0 || int64_t{start} + size > len) {
        state = TImageState::OutOfArea;
        return {};
    }
    return {top0 - start, size};
}

void CopyFromImage(const TImage& image, uint8_t* out) {
    for (int32_t j = 0; j < image.size; ++j) out[j] = *(image.top - j);
}

void CopyToImage(const TImage& image, const uint8_t* in) {
    for (int32_t j = 0; j < image.size; ++j) *(image.top - j) = in[j];
}

std::string DbMissingText(int32_t dbNrRaw, bool send) {
    return "DB " + std::to_string(dbNrRaw & 0xFFFF) + " in Korvex nicht vorhanden!\r\nDieser DB steht unter \"" +
           (send ? "Korvex -> SPS" : "SPS -> Korvex") + "\".\r\nExterne SPS wird deaktiviert.";
}

std::string ImageOutOfAreaText(const std::string& name, TOpt area, int32_t start, int32_t size, bool send) {
    return "Schnittstelle " + name + "\r\nDas Abbild \"" + (send ? "Korvex -> SPS" : "SPS -> Korvex") +
           "\" (Bereich " + OptToStr(area) + ", Start " + std::to_string(start) + ", Größe " + std::to_string(size) +
           ") liegt nicht im Bereich.\r\nExterne SPS wird deaktiviert.";
}

TOpt AreaFromText(const std::string& text, bool send) {
    const std::string t = UpperAscii(text);
    auto has = [&](char c) { return t.find(c) != std::string::npos; };
    if (has('E') || has('I')) return E__Opt;
    if (has('A') || has('Q')) return A__Opt;
    if (has('D')) return DB_Opt;
    if (has('M')) return M__Opt;
    return send ? E__Opt : A__Opt;
}

}  // namespace korvex::couplings
