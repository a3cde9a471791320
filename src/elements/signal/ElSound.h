#pragma once
// The sound element: plays a sound file when its PLC output bit says so (a start-up warning
// of a machine ...). The simulation thread decides when the player plays, stops and rewinds.
#include <cstdint>
#include <memory>
#include <string>

#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

namespace korvex::platform {
class MediaPlayer;
}
class TIntfInfo;

enum TStartOpt : uint8_t {
    soNone,      // "Aus"
    soDauer,     // plays while the bit is TRUE
    soNegDauer,  // plays while the bit is FALSE
    soPFlanke,   // a rising edge plays for at most FDuration virtual ms
    soNFlanke,   // no behaviour
};

class TElSound : public TElAmorphAdr {
public:
    TElSound();
    ~TElSound() override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    // Loading opens the player with the file; one that cannot be opened is reported once
    // ("MediaPlayer kann nicht gestartet werden.") and the element stays silent.
    KORVEX_STORED_FIELDS(TElSound, TElAmorphAdr);
    void EdiDoAfterLoad() override;
    void Tic3() override;

    TIntfInfo* IntfStart() const;
    korvex::platform::MediaPlayer* MediaPlayer() const { return FPlayer.get(); }

    bool FLastBit = false;
    int64_t FStartVT = 0;
    bool FMussAnSein = false;
    std::string FFileName;
    int32_t FDuration = 0;  // virtual ms after an edge
    TStartOpt FStartOpt = soNone;

private:
    std::unique_ptr<korvex::platform::MediaPlayer> FPlayer;
};
