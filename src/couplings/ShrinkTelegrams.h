#pragma once
// The change-only telegrams of the MPI coupling. TShrink packs an area's data into telegrams
// that carry only what changed since the PLC acknowledged the last one: byte 0 is 1, byte 1
// the sequence byte, then pairs (step from the previous position, value) and the end mark
// 0, 0. TExpand unpacks the PLC's answer: byte 1 its acknowledgement, from byte 4 entries of
// a big-endian S7 pointer and two data bytes, or after the pointer to byte 8191 a block of
// data from a start position.

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::couplings {

class TShrink {
public:
    // What a refused telegram tells (the caller stops the plant and shows it).
    struct TResult {
        int32_t Length = 0;
        std::string Refusal;
    };

    // `maxSendLen` is rounded down to even; `notes` gets the configuration's hints.
    void Configure(int32_t maxData, int32_t maxSendLen, bool fixedLen, std::vector<std::string>* notes = nullptr);
    // Builds the telegram for `data` (MaxData bytes) into `shrink` (MaxSendLen bytes) after the
    // PLC acknowledged `receQuitt`.
    TResult DoShrink(const uint8_t* data, uint8_t* shrink, uint8_t receQuitt);

    int32_t MaxData() const { return FMaxData; }
    int32_t MaxSendLen() const { return FMaxSendLen; }
    bool AllSendOnce() const { return FAllSendOnce; }

private:
    // Pairs of step 255 from `last` until `to` is at most 255 ahead; false when the
    // telegram has no room left for them.
    bool Bridge(const uint8_t* data, uint8_t* out, int32_t& pos, int32_t& last, int32_t to);

    int32_t FMaxData = 0;
    int32_t FMaxSendLen = 0;
    int32_t FNextDataIdx = 0;
    bool FFixedLen = false;
    bool FAllSendOnce = false;
    std::vector<uint8_t> LastData;
    std::vector<uint8_t> SendedShrink;
    int32_t SendedShrinkLen = 0;
    int32_t SendedQuitt = 0;
};

class TExpand {
public:
    void Configure(int32_t shrunkSize, int32_t destSize) {
        FShrunkSize = shrunkSize;
        FDestSize = destSize;
    }
    // Entries beyond the data are skipped; `quittByte` := byte 1.
    void DoExpand(const uint8_t* shrunk, uint8_t* dest, uint8_t& quittByte) const;

private:
    int32_t FShrunkSize = 0;
    int32_t FDestSize = 0;
};

}  // namespace korvex::couplings
