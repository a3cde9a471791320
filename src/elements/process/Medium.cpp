/*
 * Keeps the plant's fluids in a table of owning slots, where a medium is entered under the index
 * that its Nr names. New media enter through CreateMitNummer and loaded ones through TakeLoaded;
 * both check the number and the slot before changing the table. The pointers handed out are
 * non-owning and end with the slot's content, at Delete or FreeMedien.
 */
#include "elements/process/Medium.h"

#include "core/MakroExceptionBase.h"
#include "core/ZStream.h"

// ---- TMedium ------------------------------------------------------------------------------

TMedium::~TMedium() = default;

std::string TMedium::DefaultName(int32_t nr) { return "Medium" + std::to_string(nr + 1); }

void TMedium::Load(TZStream& s) {
    TAtom::Load(s);
    Nr = s.ReadInteger();
    MediumName = s.ReadString();
    Dichte_kg_m3 = s.ReadReal();
    // A stored 0.998 becomes 998 kg/m³, so the rest of the code sees one unit whatever the file's
    // age.
    if (StreamFileVersion < 82) Dichte_kg_m3 *= 1000.0;  // stored in g/cm³
    Viskositaet = s.ReadReal();
}

// Load reads the fields in this same order, so a change here needs its counterpart there.
void TMedium::Store(TZStream& s) {
    TAtom::Store(s);
    s.WriteInteger(Nr);
    s.WriteString(MediumName);
    s.WriteReal(Dichte_kg_m3);
    s.WriteReal(Viskositaet);
}

// ---- the table ----------------------------------------------------------------------------

TMedienTabelle& MedienTabelle() {
    static TMedienTabelle table;
    return table;
}

TMedium* TMedienTabelle::Get(int32_t nr) const {
    if (nr < 0 || nr >= MedienAnzahl) return nullptr;
    return FSlots[static_cast<std::size_t>(nr)].get();
}

int32_t TMedienTabelle::FreierSlot() const {
    for (int32_t i = 0; i < MedienAnzahl; ++i)
        if (!FSlots[static_cast<std::size_t>(i)]) return i;
    return -1;
}

TMedium* TMedienTabelle::NewMedium() {
    const int32_t nr = FreierSlot();
    if (nr < 0) throw EMakroException("Es sind schon " + std::to_string(MedienAnzahl) + " Medien definiert");
    return CreateMitNummer(nr);
}

TMedium* TMedienTabelle::CreateMitNummer(int32_t nr) {
    // This message shows the raw number, the next one the number users see: a taken slot 4 is
    // reported as 5.
    if (nr < 0 || nr >= MedienAnzahl) throw EMakroException("Mediennummer " + std::to_string(nr) + " ungültig");
    if (FSlots[static_cast<std::size_t>(nr)])
        throw EMakroException("Mediennummer " + std::to_string(nr + 1) + " ist schon vergeben");
    std::unique_ptr<TMedium> m = korvex::NewQuark<TMedium>();
    m->Nr = nr;
    m->MediumName = TMedium::DefaultName(nr);
    FSlots[static_cast<std::size_t>(nr)] = std::move(m);
    return FSlots[static_cast<std::size_t>(nr)].get();
}

TMedium* TMedienTabelle::TakeLoaded(std::unique_ptr<TMedium> medium) {
    if (!medium) return nullptr;
    // The parameter owns the medium, so a refusal below destroys it; the number is copied because
    // the move empties the pointer.
    const int32_t nr = medium->Nr;
    if (nr < 0 || nr >= MedienAnzahl)
        throw EMakroException("Medium '" + medium->MediumName + "': Nummer " + std::to_string(nr) +
                              " liegt nicht zwischen 0 und 15; das Medium wird nicht geladen");
    if (FSlots[static_cast<std::size_t>(nr)])
        throw EMakroException("Medium '" + medium->MediumName + "': Nummer " + std::to_string(nr + 1) +
                              " ist schon vergeben; das Medium wird nicht geladen");
    FSlots[static_cast<std::size_t>(nr)] = std::move(medium);
    return FSlots[static_cast<std::size_t>(nr)].get();
}

void TMedienTabelle::Delete(int32_t nr) {
    if (nr >= 0 && nr < MedienAnzahl) FSlots[static_cast<std::size_t>(nr)].reset();
}

void TMedienTabelle::FreeMedien() {
    for (auto& slot : FSlots) slot.reset();
}

void TMedienTabelle::StoreMedien(TZStream& s) const {
    for (const auto& slot : FSlots)
        if (slot) s.Put(*slot);
}

namespace korvex {

bool TakeMediumRecord(std::unique_ptr<TQuark>& record) {
    auto* m = dynamic_cast<TMedium*>(record.get());
    if (!m) return false;
    // Ownership has to leave the record before a second unique_ptr takes the object, or both would
    // delete it. If TakeLoaded raises, the record is therefore already empty.
    record.release();
    MedienTabelle().TakeLoaded(std::unique_ptr<TMedium>(m));
    return true;
}

}  // namespace korvex
