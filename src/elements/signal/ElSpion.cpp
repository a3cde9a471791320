/*
 * Exchanges positions between plant and PLC through three scaled signals, one per axis: the spy
 * writes a relative position to inputs, the free point reads a target from outputs and moves
 * there. Both share the helpers that create, initialise and, for old files, read these signals.
 * The signals have to be created first, since later access goes by index. Store writes the newest
 * layout while Load branches on StreamFileVersion, so a change to the stored fields has to be made
 * in both.
 */
#include "elements/signal/ElSpion.h"

#include <cmath>

#include "core/Meldungen.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "drives/AntrRecords.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

const char* const PosCaptions[] = {"dword X", "dword Y", "dword Z"};
const char* const PosNames[] = {"X - Pos", "Y - Pos", "Z - Pos"};

// Has to run before the element creates signals of its own, because the axis number 0 to 2 serves
// as the signal index.
void CreatePositions(TModul& m) {
    for (int32_t i = 0; i < 3; ++i) {
        m.NewIntfInfo([c = std::string(PosCaptions[i])] { return c; });
        if (TIntfInfo* s = korvex::SignalAt(m, i)) s->SetScale_SI_digit(korvex::MmToSi(1));
    }
}

void InitPositions(TModul& m, TMemBereich area) {
    for (int32_t i = 0; i < 3; ++i)
        if (TIntfInfo* s = korvex::SignalAt(m, i)) {
            // A type that is already set is kept; only atNone becomes atSDWord.
            const TAmorphType t = s->AmorphType() == atNone ? atSDWord : s->AmorphType();
            s->InitUsed([n = std::string(PosNames[i])] { return n; }, t, area);
        }
}

// Old files: the three operands, reserves and the obsolete operands by version.
void ReadOldPositions(TModul& m, TZStream& s) {
    // The three signals must exist by now: a missing one would skip its read, and all that follows
    // in the stream would shift.
    if (StreamFileVersion >= 28)
        for (int32_t i = 0; i < 3; ++i)
            if (TIntfInfo* p = korvex::SignalAt(m, i)) p->ReadA(s);
    // These values are dropped but still have to be read, so that the next field starts at the
    // right place.
    if (StreamFileVersion >= 69) {
        (void)s.ReadDWord();
        (void)s.ReadDWord();
    }
    if (StreamFileVersion >= 70)
        for (int32_t i = 0; i < 3; ++i) (void)s.ReadA();
}

}  // namespace

// ---- spy -------------------------------------------------------------------------------------

TElSpion::TElSpion() {
    // A group dummy does not ask for the tick and so reports no positions.
    if (!GroupDummy) Tics.Include(Tn6);
}

void TElSpion::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    SetVisColorRun(0xFF00FF);
    EdiNotSizeable();
}

TIntfInfo* TElSpion::IntfPos(int32_t axis) const { return korvex::SignalAt(*this, axis); }

void TElSpion::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) CreatePositions(*this);
    if (phase == iiInit) InitPositions(*this, mbEing);
}

// Load reads these fields in the same order and widths. A field added here needs a new stream
// version, or existing files are read out of step from that point.
void TElSpion::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteVect(Offset);
    s.WriteByteFlags({FMitSpiegel});
    s.WriteByte(ElSpionReserveB1);
    s.WriteWord(ElSpionReserveW1);
    s.WriteDWord(ElSpionReserve2);
}

// From version 83 the spy stores no scale of its own. Version 82 holds it as read by ReadReal, 29
// to 81 as a single, and below 29 there is none, so hasScale stays false and the signals keep
// their scale. Before 82 the base part is that of TElStatik, not of TElAmorphAdr.
void TElSpion::Load(TZStream& s) {
    if (StreamFileVersion >= 83) {
        TElAmorphAdr::Load(s);
        s.ReadVect(Offset);
        s.ReadByteFlags({&FMitSpiegel});
        ElSpionReserveB1 = s.ReadByte();
        ElSpionReserveW1 = s.ReadWord();
        ElSpionReserve2 = s.ReadDWord();
        return;
    }
    double scale = 0.001;
    bool hasScale = false;
    if (StreamFileVersion == 82) {
        TElAmorphAdr::Load(s);
        (void)s.ReadDWord();
        (void)s.ReadDWord();
        s.ReadVect(Offset);
        scale = s.ReadReal();
        hasScale = true;
        FMitSpiegel = s.ReadBoolean();
        ElSpionReserveB1 = s.ReadByte();
        ElSpionReserveW1 = s.ReadWord();
        ElSpionReserve2 = s.ReadDWord();
    } else {
        TElStatik::Load(s);
        ReadOldPositions(*this, s);
        if (StreamFileVersion >= 29) {
            s.ReadVect(Offset);
            scale = s.ReadSingle();
            hasScale = true;
        }
        if (StreamFileVersion >= 69) {
            FMitSpiegel = s.ReadBoolean();
            ElSpionReserveB1 = s.ReadByte();
            ElSpionReserveW1 = s.ReadWord();
            ElSpionReserve2 = s.ReadDWord();
        }
    }
    if (!hasScale) return;
    // The old scale was digits per micrometre.
    if (!(std::isfinite(scale) && scale != 0)) {
        AddMeldung("Spion '" + GetElName() + "': Skalierung 0 gelesen, 0.001 m pro Digit verwendet");
        return;
    }
    // The reciprocal turns digits per micrometre into micrometres per digit: 0.001 gives 1000,
    // which MyToSi turns into 0.001 m, that is 1 mm per digit.
    for (int32_t i = 0; i < 3; ++i)
        if (TIntfInfo* p = IntfPos(i)) p->SetScale_SI_digit(korvex::MyToSi(1.0 / scale));
}

void TElSpion::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElSpion::SetMitSpiegel(bool v) { SetWithUnDo(*this, FMitSpiegel, v, KORVEX_UNDO_SETTER(TElSpion, SetMitSpiegel)); }

void TElSpion::SetOffset(const TVect& v) { SetWithUnDo(*this, Offset, v, KORVEX_UNDO_SETTER(TElSpion, SetOffset)); }

void TElSpion::Tic6() {
    // Cleared in each tick, so Target tells only of this tick's search and is FALSE outside target
    // mode.
    FSpiegelUeberlapp = false;
    auto put = [this](const TVect& d) {
        for (int32_t i = 0; i < 3; ++i)
            if (TIntfInfo* p = IntfPos(i)) p->SetScaledValue_my(d[static_cast<TKoord>(i)]);
    };
    if (!FMitSpiegel) {
        const TElStatik* master = FVater;
        // Without a master the inputs keep their last values.
        if (!master) return;
        // Master at x = 5500, spy at 2000 and offset 500 give 3000 micrometres, which is 3 digits
        // at 1 mm per digit.
        put(VectMinus(VectMinus(master->FAbsPos, FAbsPos), Offset));
        return;
    }
    // The first overlapping cam in list order wins, not the nearest. Centres are compared here,
    // whereas the master's position is taken from FAbsPos.
    for (TEl* cam : korvex::SensorLists().NasenListe) {
        if (korvex::Removed(cam) || !Overlapp(*cam)) continue;
        FSpiegelUeberlapp = true;
        put(VectMinus(VectMinus(cam->Mitte(), Mitte()), Offset));
        return;
    }
    // No cam gives zeros, just like a cam exactly at the offset; only Target tells the two cases
    // apart.
    put(TVect{});
}

namespace {
const TAntrDeklaName SpionNames[] = {{korvex::kw::Target, pnTarget, ptBit, u_bool, rwR}};
}

bool TElSpion::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, SpionNames, nameUpper, rec, list) ||
           TElAmorphAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElSpion::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // TRUE sets all 32 bits, so it reads as TRUE whichever bit or width the reader takes.
    if (num == pnTarget) return [this](uint32_t& v) { v = FSpiegelUeberlapp ? 0xFFFFFFFFu : 0u; };
    return TElAmorphAdr::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElSpion::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    // The empty procedure makes Target read-only, matching rwR in the name table; the base is not
    // asked.
    if (num == pnTarget) return {};
    return TElAmorphAdr::EdiElemNumSetMethod(num, subNr);
}

// ---- free point ------------------------------------------------------------------------------

TElFreePoint::TElFreePoint() : RampUp(std::make_unique<TRampe>()), RampDown(std::make_unique<TRampe>()) {
    Tics.Include(Tn3);
}

// Defined where TRampe is a complete type, which the unique_ptr members need to delete the ramps.
TElFreePoint::~TElFreePoint() = default;

TIntfInfo* TElFreePoint::IntfPos(int32_t axis) const { return korvex::SignalAt(*this, axis); }

void TElFreePoint::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        CreatePositions(*this);
        // These two get the indexes 3 and 4, which the iiInit step uses; swapping the calls would
        // swap their types and areas.
        NewIntfInfo(korvex::Caption4("Geschwindigkeit", "Speed", "Vélocité", "Velocidad"));
        NewIntfInfo(korvex::Caption4("Position OK", "Position OK", "Position OK", "Posición OK"));
    }
    if (phase == iiInit) {
        InitPositions(*this, mbAusg);
        if (TIntfInfo* s = korvex::SignalAt(*this, 3))
            s->InitBlind(korvex::Caption4("Geschwindigkeit", "Speed", "Vélocité", "Velocidad"), atSWord, mbAusg);
        if (TIntfInfo* s = korvex::SignalAt(*this, 4))
            s->InitBlind(korvex::Caption4("Position erreicht", "Position reached", "Position reached", "Posición alcanzada"),
                         atBit, mbEing);
    }
}

void TElFreePoint::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteWordFlags({ElFreePointBoolean});
    RampUp->StoreRampe(s);
    RampDown->StoreRampe(s);
    s.WriteReal(FPosOkDist_SI);
    s.WriteDWord(ElFreePointReserve1);
    s.WriteDWord(ElFreePointReserve2);
    s.WriteVect(ElFreePointVRes1);
    s.WriteVect(ElFreePointVRes2);
    for (double v : {ElFreePointVRealRes.x, ElFreePointVRealRes.y, ElFreePointVRealRes.z}) s.WriteReal(v);
    s.WriteReal(ElFreePointReal1);
    s.WriteReal(ElFreePointReal2);
}

void TElFreePoint::Load(TZStream& s) {
    if (StreamFileVersion >= 83) {
        TElAmorphAdr::Load(s);
        s.ReadWordFlags({&ElFreePointBoolean});
        // The ramps are read into the objects made by the constructor, so RampUp and RampDown must
        // never be null here or in Store.
        RampUp->LoadRampe(s, this, "kein Antrieb");
        RampDown->LoadRampe(s, this, "kein Antrieb");
        FPosOkDist_SI = s.ReadReal();
        ElFreePointReserve1 = s.ReadDWord();
        ElFreePointReserve2 = s.ReadDWord();
        s.ReadVect(ElFreePointVRes1);
        s.ReadVect(ElFreePointVRes2);
        for (double* v : {&ElFreePointVRealRes.x, &ElFreePointVRealRes.y, &ElFreePointVRealRes.z}) *v = s.ReadReal();
        ElFreePointReal1 = s.ReadReal();
        ElFreePointReal2 = s.ReadReal();
        return;
    }
    if (StreamFileVersion == 82) {
        TElAmorphAdr::Load(s);
        (void)s.ReadDWord();
        (void)s.ReadDWord();
    } else {
        TElStatik::Load(s);
        ReadOldPositions(*this, s);
        if (StreamFileVersion >= 69) {
            // Three values that no field of this class takes; they are read only to reach the two
            // reserves.
            for (int32_t i = 0; i < 3; ++i) (void)s.ReadReal();
            ElFreePointReserve1 = s.ReadDWord();
            ElFreePointReserve2 = s.ReadDWord();
        }
    }
    // Holds for each layout before 83: whatever scale the signals had, they count 1 mm per digit
    // from here on.
    for (int32_t i = 0; i < 3; ++i)
        if (TIntfInfo* p = IntfPos(i)) p->SetScale_SI_digit(korvex::MmToSi(1));
}

void TElFreePoint::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElFreePoint::Tic3() {
    if (!ScriptIsRun) RunScript();
    // The scaled values are micrometres: at 1 mm per digit, outputs of 100, 0 and 50 give the
    // target 100000, 0, 50000.
    TVect target;
    for (int32_t i = 0; i < 3; ++i)
        if (const TIntfInfo* p = IntfPos(i)) target[static_cast<TKoord>(i)] = p->GetScaledValue_my();
    RunMoveOhneBrueder(target);
}
