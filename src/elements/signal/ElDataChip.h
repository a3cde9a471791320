#pragma once
// RFID: the data chip (10,000 bytes stored with the plant) and the antenna that copies a
// block between the chip under it and the process image while the PLC commands it.
#include <array>
#include <cstdint>
#include <string>

#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TIntfInfo;

inline constexpr int32_t ChipDatenSize = 10000;
using TChipDaten = std::array<uint8_t, ChipDatenSize>;

class TElDataChip : public TElAmorphAdr {
public:
    TElDataChip();
    ~TElDataChip() override;
    void JoinGlobalLists() override;
    void ModulWerdeUnTot() override;
    KORVEX_STORED_FIELDS(TElDataChip, TElAmorphAdr);

    int32_t FGroesse = 0;
    TChipDaten Daten{};
    int32_t Reserve1 = 0, Reserve2 = 0, Reserve3 = 0;
};

class TElAntenne : public TElAmorphAdr {
public:
    TElAntenne();
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElAntenne, TElAmorphAdr);
    void Tic6() override;

    void SetGroesse(int32_t g);  // undoable; kept within the chip
    // One transfer with a chip (reading wins when both commands are set). False when the
    // block was refused (no position in the image, or it does not fit its area).
    bool LesenSchreiben(TElDataChip& chip);

    TIntfInfo* IntfLesen() const;
    TIntfInfo* IntfSchreiben() const;
    TIntfInfo* IntfAdrLesen() const;
    TIntfInfo* IntfAdrSchreiben() const;

    bool FSiehtDyns = false;
    int32_t FGroesse = 100;
    uint8_t ReserveB = 0;
    int32_t Reserve2 = 0, Reserve3 = 0;
};

namespace korvex {
// The lowest-addressed byte of a block of `size` bytes that ends at the signal's start
// byte (the image is addressed downwards); nullptr when the signal has no position or the
// block does not lie wholly inside its area or data block.
uint8_t* ImageBlock(const TIntfInfo& signal, int32_t size);
}  // namespace korvex
