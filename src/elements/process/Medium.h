#pragma once
// Media: up to 16 fluids with a number (their slot in the media table), a name, a density
// and a viscosity. The table owns the media of the plant; loading a plant fills it from
// the medium records at the end of the plant file, clearing the plant empties it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Atom.h"
#include "elements/process/MediumBase.h"

class TMedium : public TAtom {
public:
    ~TMedium() override;

    int32_t Nr = -1;
    std::string MediumName;
    double Dichte_kg_m3 = 1000.0;
    double Viskositaet = 0.00101;

    void Load(TZStream& s) override;
    void Store(TZStream& s) override;

    // "Medium" followed by the number as users see it (Nr + 1).
    static std::string DefaultName(int32_t nr);
};

class TMedienTabelle {
public:
    // The medium of a number, nil for an empty slot or a number outside 0..15.
    TMedium* Get(int32_t nr) const;
    bool IsDefined(int32_t nr) const { return Get(nr) != nullptr; }
    int32_t FreierSlot() const;  // -1 when all 16 are taken
    // A new medium in the first free slot; raises when none is free (no slot is touched).
    TMedium* NewMedium();
    // A new medium in the given slot, which must be free.
    TMedium* CreateMitNummer(int32_t nr);
    // Takes a medium read from a plant file into its slot. A number outside 0..15 or a
    // slot that is taken is refused with a message naming the medium; the table stays.
    TMedium* TakeLoaded(std::unique_ptr<TMedium> medium);
    // Deletes one medium (its slot becomes free).
    void Delete(int32_t nr);
    // Frees all media.
    void FreeMedien();
    // Writes every defined medium as an object record, slot 0 first.
    void StoreMedien(TZStream& s) const;

private:
    std::array<std::unique_ptr<TMedium>, MedienAnzahl> FSlots;
};

TMedienTabelle& MedienTabelle();

namespace korvex {
// For the plant reader: takes a medium record into the table (true), or leaves any other
// record alone (false).
bool TakeMediumRecord(std::unique_ptr<TQuark>& record);
}  // namespace korvex
