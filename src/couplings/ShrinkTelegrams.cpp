#include "couplings/ShrinkTelegrams.h"

#include <algorithm>
#include <cstddef>

namespace korvex::couplings {

namespace {
constexpr const char* BridgeTooSmall = "#110709_0606\r\nExternShrinkU.DoShrink : Max count of bytes to send is too small.";
constexpr const char* ChangeTooMany =
    "#070925_0604\r\nExternShrinkU.DoShrink  : \r\nNot all changes could be transfered in one telegram.";
constexpr const char* CompareTooMany =
    "#070926_0605\r\nExternShrinkU.DoShrink  : \r\nNot all changes could be transfered in one telegram.";
}  // namespace

void TShrink::Configure(int32_t maxData, int32_t maxSendLen, bool fixedLen, std::vector<std::string>* notes) {
    maxData = std::max(0, maxData);
    maxSendLen = std::max(0, maxSendLen);
    if (maxData != FMaxData) {
        FMaxData = maxData;
        LastData.assign(static_cast<size_t>(maxData), 0);
    }
    if (maxSendLen % 2 != 0 && notes)
        notes->push_back("#110718_0708\r\nExternShrinkU.configure : MaxSendLen auf geraden Wert verringert.");
    FFixedLen = fixedLen;
    if (maxData / 255 * 8 >= maxSendLen && notes)
        notes->push_back("#110718_0709\r\nDie maximale Anzahl zu sendender Bytes ist sehr klein\r\n"
                         "gegenüber der maximalen Anzahl Bytes insgesamt");
    maxSendLen -= maxSendLen % 2;
    if (maxSendLen != FMaxSendLen) {
        FMaxSendLen = maxSendLen;
        SendedShrink.assign(static_cast<size_t>(maxSendLen), 0);
    }
    FAllSendOnce = false;
    FNextDataIdx = 0;
}

bool TShrink::Bridge(const uint8_t* data, uint8_t* out, int32_t& pos, int32_t& last, int32_t to) {
    while (to - last > 255) {
        // A pair, the pair it leads to and the end mark must still fit.
        if (pos + 4 > FMaxSendLen) return false;
        last += 255;
        out[pos++] = 255;
        out[pos++] = data[last];
    }
    return pos + 4 <= FMaxSendLen;
}

TShrink::TResult TShrink::DoShrink(const uint8_t* data, uint8_t* shrink, uint8_t receQuitt) {
    if (receQuitt != SendedQuitt) {
        // The PLC has not taken over the last telegram: it goes again.
        std::copy_n(SendedShrink.begin(), SendedShrinkLen, shrink);
        return {SendedShrinkLen, {}};
    }
    TResult r;
    uint8_t* out = SendedShrink.data();
    if (FMaxSendLen < 2) return r;
    out[0] = 1;
    out[1] = static_cast<uint8_t>((receQuitt + 1) % 255);
    int32_t pos = 2, last = -1;
    if (!FAllSendOnce) {
        if (!Bridge(data, out, pos, last, FNextDataIdx)) {
            r.Refusal = BridgeTooSmall;
            return r;
        }
        int32_t i = FNextDataIdx;
        for (; pos < FMaxSendLen - 2 && i < FMaxData; ++i) {
            out[pos++] = static_cast<uint8_t>(i - last);
            out[pos++] = data[i];
            LastData[static_cast<size_t>(i)] = data[i];
            last = i;
        }
        if (pos == 2) {
            r.Length = 0;
        } else {
            out[pos++] = 0;
            out[pos++] = 0;
            r.Length = pos;
        }
        FNextDataIdx = i;
        if (i >= FMaxData) {
            FNextDataIdx = 0;
            FAllSendOnce = true;
        }
    } else {
        bool found = false;
        int32_t i = 0;
        for (; i < FMaxData && pos < FMaxSendLen - 2; ++i) {
            if (data[i] == LastData[static_cast<size_t>(i)]) continue;
            if (!Bridge(data, out, pos, last, i)) {
                r.Refusal = ChangeTooMany;
                break;
            }
            out[pos++] = static_cast<uint8_t>(i - last);
            out[pos++] = data[i];
            LastData[static_cast<size_t>(i)] = data[i];
            last = i;
            found = true;
        }
        // Bytes not compared may hold changes that did not fit.
        if (r.Refusal.empty() && i < FMaxData &&
            !std::equal(data + i, data + FMaxData, LastData.begin() + static_cast<std::ptrdiff_t>(i)))
            r.Refusal = CompareTooMany;
        if (!r.Refusal.empty()) {
            FNextDataIdx = 0;
            FAllSendOnce = false;
            return r;
        }
        if (!found) {
            r.Length = 2;
        } else {
            out[pos++] = 0;
            out[pos++] = 0;
            r.Length = pos;
        }
    }
    SendedShrinkLen = r.Length;
    SendedQuitt = out[1];
    std::copy_n(out, r.Length, shrink);
    return r;
}

void TExpand::DoExpand(const uint8_t* shrunk, uint8_t* dest, uint8_t& quittByte) const {
    if (FShrunkSize < 2) return;
    quittByte = shrunk[1];
    bool block = false;
    int32_t at = 4, pos = 0;
    auto put = [&](int32_t p, uint8_t v) {
        if (p >= 0 && p < FDestSize) dest[p] = v;
    };
    while (at + (block ? 2 : 4) <= FShrunkSize) {
        if (!block) {
            const int32_t addr = (shrunk[at] << 8 | shrunk[at + 1]) >> 3;
            if (addr == 0x1FFF) {
                block = true;
                pos = (shrunk[at + 2] << 8 | shrunk[at + 3]) >> 3;
            } else {
                put(addr, shrunk[at + 2]);
                put(addr + 1, shrunk[at + 3]);
            }
            at += 4;
        } else {
            if (pos >= FDestSize) pos = 0;
            put(pos, shrunk[at]);
            put(pos + 1, shrunk[at + 1]);
            pos += 2;
            if (pos >= FDestSize) pos = 0;
            at += 2;
        }
    }
}

}  // namespace korvex::couplings
