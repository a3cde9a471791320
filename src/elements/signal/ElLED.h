#pragma once
// The indicator lamp: a bit element whose bit is a PLC output shown lit or dark, and the
// flashing lamp, which flashes once a second of real time while its bit is TRUE, whatever
// the ratio of simulated to real time.
#include <atomic>
#include <cstdint>
#include <memory>

#include "elements/signal/ElBitBase.h"
#include "plant/FieldList.h"

namespace korvex::platform {
class MainThreadTimer;
}

// How the LED picture combines its bitmap with the background (one byte).
enum TLedCopyMode : uint8_t { lcmSrcCopy, lcmSrcAnd, lcmSrcPaint, lcmSrcInvert, lmcMergeCopy };
// The raster operation of each mode ($CC0020 ...).
uint32_t LedCopyModeRop(TLedCopyMode m) noexcept;

// The eight pure colours of the colour combos (white, silver, red, yellow, lime, aqua, blue,
// fuchsia), and the index of a colour; one outside the table gives 0.
uint32_t PureColor(int32_t index) noexcept;
int32_t PureColorIndex(uint32_t color) noexcept;

class TElLED : public TElBitBase {
public:
    TVect EdiCreatePxlSize() const override { return {20, 20, 20}; }
    // 1: the bitmap file names follow the lamp's part.
    int32_t AktElemVer() const override { return 1; }
    KORVEX_STORED_FIELDS(TElLED, TElBitBase);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void EdiDoAfterLoad() override;
    void EdiProcessCreateOpts(const TElCreateOpts& opts) override;

    // The lit state: the bit through its getter (the signal's inversion applies).
    virtual bool GetState() const;
    uint32_t GetVisColor3D() const override { return GetState() ? FVisColor : 0x808080; }

    uint8_t ElLedResByte1 = 0;
    uint16_t ElLEDResWord = 0;
    uint32_t ElLEDReserve2 = 0;
    TLedCopyMode FVisLedCopyMode = lcmSrcCopy;
};

class TElBlinker : public TElLED {
public:
    TElBlinker();
    ~TElBlinker() override;
    KORVEX_STORED_FIELDS(TElBlinker, TElLED);
    // Switches the blink timer with the bit: lit at once when the bit rises, dark at once
    // when it falls.
    void Tic1() override;
    bool GetState() const override { return FState.load(); }
    bool TimerEnabled() const;

    uint32_t ElBlinkerReserve1 = 0;

private:
    void PaintTimerTick();  // main thread, every 500 ms of real time while enabled

    // Written by the simulation thread (Tic1) and the main thread (timer), read for drawing.
    std::atomic<bool> FState{false};
    std::unique_ptr<korvex::platform::MainThreadTimer> PaintTimer;
};
