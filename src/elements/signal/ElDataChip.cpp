#include "elements/signal/ElDataChip.h"

#include <algorithm>
#include <cstring>

#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"

// ---- data chip -----------------------------------------------------------------------------

TElDataChip::TElDataChip() = default;

TElDataChip::~TElDataChip() { korvex::SensorLists().DatenChipListe.Remove(this); }

void TElDataChip::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    AddToList(korvex::SensorLists().DatenChipListe);
}

void TElDataChip::ModulWerdeUnTot() {
    korvex::SensorLists().DatenChipListe.Remove(this);
    TElAmorphAdr::ModulWerdeUnTot();
}

const korvex::TFieldList<TElDataChip>& TElDataChip::Fields() {
    using F = korvex::TFieldList<TElDataChip>;
    static const F list{
        // The chip's memory as one block.
        F::Step([](TElDataChip& c, TZStream& s) { s.WriteBuffer(c.Daten.data(), c.Daten.size()); },
                [](TElDataChip& c, TZStream& s) { s.ReadBuffer(c.Daten.data(), c.Daten.size()); }),
        F::Of(&TElDataChip::FGroesse),
        F::Reserve(&TElDataChip::Reserve1),
        F::Reserve(&TElDataChip::Reserve2),
        F::Reserve(&TElDataChip::Reserve3),
    };
    return list;
}

// ---- antenna -------------------------------------------------------------------------------

TElAntenne::TElAntenne() { Tics.Include(Tn6); }

const korvex::TFieldList<TElAntenne>& TElAntenne::Fields() {
    using F = korvex::TFieldList<TElAntenne>;
    static const F list{
        // The block size keeps its checking setter; a size outside the chip would move bytes
        // beyond the chip's memory.
        F::Step([](TElAntenne& a, TZStream& s) { s.WriteInteger(a.FGroesse); },
                [](TElAntenne& a, TZStream& s) {
                    const std::size_t at = s.FilePos();
                    a.FGroesse = s.ReadInteger();
                    if (a.FGroesse < 1 || a.FGroesse > ChipDatenSize)
                        throw korvex::EStreamCorrupt("Datei ist beschädigt: '" + a.GetElName() + "' block size " +
                                                     std::to_string(a.FGroesse) + " outside 1..10000 (position " +
                                                     std::to_string(at) + ")");
                }),
        F::AfterDefaults([](TElAntenne& a) { a.FGroesse = 100; }),
        F::Of(&TElAntenne::FSiehtDyns, "SiehtDyns").Caption("Sieht Dyns"),
        F::Zero<uint8_t>(),
        F::Zero<uint8_t>(),
        F::Reserve(&TElAntenne::ReserveB),
        F::Reserve(&TElAntenne::Reserve2),
        F::Reserve(&TElAntenne::Reserve3),
    };
    return list;
}

TIntfInfo* TElAntenne::IntfLesen() const { return korvex::SignalAt(*this, 0); }
TIntfInfo* TElAntenne::IntfSchreiben() const { return korvex::SignalAt(*this, 1); }
TIntfInfo* TElAntenne::IntfAdrLesen() const { return korvex::SignalAt(*this, 2); }
TIntfInfo* TElAntenne::IntfAdrSchreiben() const { return korvex::SignalAt(*this, 3); }

void TElAntenne::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        for (int i = 0; i < 4; ++i) NewIntfInfoDefault();
    } else if (phase == iiInit) {
        using korvex::Caption4;
        if (TIntfInfo* s = IntfLesen()) s->InitUsed(Caption4("Lesen", "Read", "Lire", "Leer"), atBit, mbAusg);
        if (TIntfInfo* s = IntfSchreiben())
            s->InitUsed(Caption4("Schreiben", "Write", "Écrire", "Escribir"), atBit, mbAusg);
        if (TIntfInfo* s = IntfAdrLesen()) {
            s->InitUsed(Caption4("Anfangsadresse Lesen", "Start address read", "Adresse initiale Lire",
                                 "Leer dirección inicial"),
                        atANY, mbEing);
            s->SetAmorphType(atANY);
        }
        if (TIntfInfo* s = IntfAdrSchreiben()) {
            s->InitUsed(Caption4("Anfangsadresse Schreiben", "Start address write", "Adresse initiale Écrire",
                                 "Escribir dirección inicial"),
                        atANY, mbAusg);
            s->SetAmorphType(atANY);
        }
    }
}

void TElAntenne::SetGroesse(int32_t g) {
    g = std::clamp(g, 1, ChipDatenSize);
    SetWithUnDo(*this, FGroesse, g, KORVEX_UNDO_SETTER(TElAntenne, SetGroesse));
}

bool TElAntenne::LesenSchreiben(TElDataChip& chip) {
    const int32_t g = FGroesse;
    if (g < 1 || g > ChipDatenSize) return false;
    TIntfInfo* lesen = IntfLesen();
    TIntfInfo* schreiben = IntfSchreiben();
    // Chip byte k is PLC byte s + G - 1 - k: the block runs upward in memory from the
    // lowest-addressed byte, which is the PLC's last byte.
    if (lesen && lesen->GXX()) {
        TIntfInfo* adr = IntfAdrLesen();
        uint8_t* block = adr ? korvex::ImageBlock(*adr, g) : nullptr;
        if (!block) return false;
        std::memcpy(block, chip.Daten.data(), static_cast<std::size_t>(g));
        return true;
    }
    if (schreiben && schreiben->GXX()) {
        TIntfInfo* adr = IntfAdrSchreiben();
        uint8_t* block = adr ? korvex::ImageBlock(*adr, g) : nullptr;
        if (!block) return false;
        std::memcpy(chip.Daten.data(), block, static_cast<std::size_t>(g));
        return true;
    }
    return false;
}

void TElAntenne::Tic6() {
    TIntfInfo* lesen = IntfLesen();
    TIntfInfo* schreiben = IntfSchreiben();
    if (!(lesen && lesen->GXX()) && !(schreiben && schreiben->GXX())) return;
    for (TEl* el : korvex::SensorLists().DatenChipListe) {
        if (korvex::Removed(el) || !Overlapp(*el)) continue;
        LesenSchreiben(static_cast<TElDataChip&>(*el));
        break;
    }
}

namespace korvex {

uint8_t* ImageBlock(const TIntfInfo& signal, int32_t size) {
    uint8_t* v = signal.Intf_V();
    if (!v || size < 1) return nullptr;
    const TAdrs& a = signal.Adrs();
    const int64_t last = static_cast<int64_t>(a.ByteNr) + size - 1;  // the PLC's last byte of the block
    // The process-image areas (the signal's position tells which one): byte n lies at the
    // area's top minus n, and the block must not run past byte 0xFFFF.
    for (uint8_t* base : {EAdr, AAdr, MAdr}) {
        if (!base || v < base || v >= base + ImageAreaSize) continue;
        if (last > 0xFFFF) return nullptr;
        return ImageByte(base, static_cast<uint32_t>(last));
    }
    // A data block: byte n at the block's start minus n, within the block's length.
    if (a.DBNr != 0 && DbMemory()) {
        if (last >= DbMemory()->DBLen(a.DBNr)) return nullptr;
        int32_t err = 0;
        uint8_t* start = DbMemory()->GiveDbStart(a.DBNr, err);
        return start && err == 0 ? start - last : nullptr;
    }
    return nullptr;
}

}  // namespace korvex
