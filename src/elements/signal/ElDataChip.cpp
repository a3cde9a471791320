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

void TElDataChip::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteBuffer(Daten.data(), Daten.size());
    s.WriteInteger(FGroesse);
    s.WriteInteger(Reserve1);
    s.WriteInteger(Reserve2);
    s.WriteInteger(Reserve3);
}

void TElDataChip::Load(TZStream& s) {
    TElAmorphAdr::Load(s);
    s.ReadBuffer(Daten.data(), Daten.size());
    FGroesse = s.ReadInteger();
    Reserve1 = s.ReadInteger();
    Reserve2 = s.ReadInteger();
    Reserve3 = s.ReadInteger();
}

// ---- antenna -------------------------------------------------------------------------------

TElAntenne::TElAntenne() { Tics.Include(Tn6); }

void TElAntenne::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    FGroesse = 100;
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

void TElAntenne::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteInteger(FGroesse);
    s.WriteBoolean(FSiehtDyns);
    s.WriteByte(0);
    s.WriteByte(0);
    s.WriteByte(ReserveB);
    s.WriteInteger(Reserve2);
    s.WriteInteger(Reserve3);
}

void TElAntenne::Load(TZStream& s) {
    TElAmorphAdr::Load(s);
    const std::size_t at = s.FilePos();
    FGroesse = s.ReadInteger();
    // A block size outside the chip would move bytes beyond the chip's memory.
    if (FGroesse < 1 || FGroesse > ChipDatenSize)
        throw korvex::EStreamCorrupt("Datei ist beschädigt: '" + GetElName() + "' block size " +
                                     std::to_string(FGroesse) + " outside 1..10000 (position " + std::to_string(at) +
                                     ")");
    FSiehtDyns = s.ReadBoolean();
    (void)s.ReadByte();
    (void)s.ReadByte();
    ReserveB = s.ReadByte();
    Reserve2 = s.ReadInteger();
    Reserve3 = s.ReadInteger();
}

void TElAntenne::SetGroesse(int32_t g) {
    g = std::clamp(g, 1, ChipDatenSize);
    SetWithUnDo(*this, FGroesse, g, KORVEX_UNDO_SETTER(TElAntenne, SetGroesse));
}

void TElAntenne::SetSiehtDyns(bool v) {
    SetWithUnDo(*this, FSiehtDyns, v, KORVEX_UNDO_SETTER(TElAntenne, SetSiehtDyns));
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
