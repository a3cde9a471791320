/*
 * Binds sensors to a pipe register or a container and turns what is found there into one signal
 * value per scan. The target kinds a sensor accepts are set by its constructor and again when
 * loading; EdiOnStart then binds the target, and Tic6 reads it and writes the signal. Four sensors
 * share a base class that holds the target record and reports through signal 0, while the level
 * switch derives from the bit element and does its own target handling. Loading branches on
 * StreamFileVersion, and each branch has to consume exactly the bytes of its layout in order,
 * because the next read starts where the last one ended.
 */
#include "elements/process/ElFluidSensors.h"

#include <cmath>
#include <limits>

#include "core/FloatCell.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "elements/process/MediumBase.h"
#include "elements/process/RohrSchiebeReg.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

// The warn flag of files of version 82: the first of four bytes.
bool ReadWarnen4(TZStream& s) {
    // Only the first byte carries the flag, but all four (1 + 1 + 2) must be consumed or the
    // fields after it are read from the wrong place.
    const bool w = s.ReadBoolean();
    (void)s.ReadByte();
    (void)s.ReadWord();
    return w;
}

// The flag byte of old files: warnings were on for element version 0, else bit 2 says.
bool AlteWarnung(int32_t elemVer, uint8_t b) { return elemVer == 0 || (b & 4) != 0; }

// Leaves the signal's present scale alone when the number is zero, infinite or NaN, so a bad value
// from a file cannot replace a usable one. Negative scales are accepted.
void SetzeScale(TIntfInfo* s, double scale) {
    if (s && std::isfinite(scale) && scale != 0) s->SetScale_SI_digit(scale);
}

}  // namespace

// ---- the common sensor --------------------------------------------------------------------

TElFluidSensor::TElFluidSensor(bool nehmeRohr, bool nehmeTopf) {
    // The target kinds have to be known before EdiOnStart binds, and Tn6 enters the element for
    // the tick phase in which Tic6 reads the target.
    FTarget.InitTargetRec(nehmeRohr, nehmeTopf);
    Tics.Include(Tn6);
}

// Can be null, so the callers in this unit test the result before using it.
TIntfInfo* TElFluidSensor::IntfMessung() const { return korvex::SignalAt(*this, 0); }

// To be called from a subclass's IntfInfoNames in both phases: iiCreate makes the signal, and only
// then does iiInit find one at index 0 to name.
void TElFluidSensor::DeclareMessung(TIntfInfoPhase phase, TLanguageDependentName name) {
    if (phase == iiCreate) NewIntfInfoDefault();
    if (phase == iiInit)
        if (TIntfInfo* s = IntfMessung()) s->InitUsed(std::move(name), atSWord, mbEing);
}

// Without a signal the value is dropped silently.
void TElFluidSensor::Melde(double value_SI) {
    if (TIntfInfo* s = IntfMessung()) s->SetScaledValue_SI(value_SI);
}

void TElFluidSensor::EdiOnStart() {
    TElAmorphAdr::EdiOnStart();
    korvex::fluid::StartFluidSensor(*this, FTarget, EdiElemName());
}

// The target record holds plain pointers that Tic6 follows without a further check, so they must
// be cleared when their module goes. A register is not compared directly with the module; its
// owning element is.
void TElFluidSensor::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    if (FTarget.FTopf == removed) FTarget.FTopf = nullptr;
    if (FTarget.FRohr && FTarget.FRohr->GetElement() == removed) FTarget.FRohr = nullptr;
}

void TElFluidSensor::SetWarnen(bool v) {
    SetWithUnDo(*this, FTarget.FWarnen, v, KORVEX_UNDO_SETTER(TElFluidSensor, SetWarnen));
}

// ---- analyser -----------------------------------------------------------------------------

TElAnalyse::TElAnalyse() : TElFluidSensor(true, true) {}

void TElAnalyse::IntfInfoNames(TIntfInfoPhase phase) {
    TElFluidSensor::IntfInfoNames(phase);
    DeclareMessung(phase, korvex::Caption4("Anteil", "Part", "Part", "Parte"));
}

void TElAnalyse::InitDefaults() {
    TElFluidSensor::InitDefaults();
    // One digit stands for 0.01, so the signal shows percent: a share of 0.25 gives 0.25 / 0.01 =
    // 25.
    SetzeScale(IntfMessung(), 0.01);
}

// The order must stay the one Load expects from version 83 and element version 2 on. A changed
// layout needs a higher AktElemVer and a branch in Load for the present one.
void TElAnalyse::Store(TZStream& s) {
    TElFluidSensor::Store(s);
    s.WriteDWord(AnalyseReserve1);
    s.WriteDWord(AnalyseReserve2);
    s.WriteShortInt(FMediumNr);
    s.WriteBoolean(FTarget.FWarnen);
}

void TElAnalyse::Load(TZStream& s) {
    const int32_t v = StreamFileVersion;
    // The target record is set up before reading, because the warning flag is later read into that
    // same record.
    FTarget.InitTargetRec(true, true);
    std::size_t at = 0;
    if (v >= 83) {
        TElFluidSensor::Load(s);
        // Before element version 2 a scale stood in the place of the two reserve words. It goes
        // into the signal, so the base part has to be loaded first.
        if (FLoadedElemVer >= 2) {
            AnalyseReserve1 = s.ReadDWord();
            AnalyseReserve2 = s.ReadDWord();
        } else {
            SetzeScale(IntfMessung(), s.ReadReal());
        }
        // The position is taken before the medium number is read, so that an error message points
        // at the number itself and not behind it.
        at = s.FilePos();
        FMediumNr = s.ReadShortInt();
        FTarget.FWarnen = s.ReadBoolean();
    } else if (v == 82) {
        TElFluidSensor::Load(s);
        SetzeScale(IntfMessung(), s.ReadReal());
        at = s.FilePos();
        FMediumNr = s.ReadShortInt();
        FTarget.FWarnen = ReadWarnen4(s);
    } else {
        // Files before version 82 hold only the static element part here, followed by the signal
        // in its old form, so the direct base class's Load is not used.
        TElStatik::Load(s);
        korvex::ReadIntfInfoOld(s, IntfMessung());
        SetzeScale(IntfMessung(), s.ReadReal());
        at = s.FilePos();
        FMediumNr = s.ReadShortInt();
        FTarget.FWarnen = AlteWarnung(FLoadedElemVer, s.ReadByte());
        (void)s.ReadWord();
        // These two words exist only from version 69 on; reading them from an older file would eat
        // into the data that follows.
        if (v >= 69) {
            AnalyseReserve1 = s.ReadDWord();
            AnalyseReserve2 = s.ReadDWord();
        }
    }
    // Tic6 uses the number without a check, so this test covers all the layouts above. The number
    // is signed: a stored byte of 255 arrives as -1 and is caught by the first comparison.
    if (FMediumNr < 0 || FMediumNr >= MedienAnzahl)
        s.Corrupt("'" + GetElName() + "': Medium " + std::to_string(FMediumNr) + " (0 .. 15)", at);
}

// A number out of range is ignored and leaves no undo step.
void TElAnalyse::SetMediumNr(int8_t v) {
    if (v < 0 || v >= MedienAnzahl) return;
    SetWithUnDo(*this, FMediumNr, v, KORVEX_UNDO_SETTER(TElAnalyse, SetMediumNr));
}

double TElAnalyse::Anteil() const { return FAnteil; }

// A pipe register takes precedence over a container. With no target, or with an empty container,
// whose shares would have no meaning, the result is 0 and not the value of the last scan.
void TElAnalyse::Tic6() {
    korvex::fluid::SucheTopfImLauf(*this, FTarget);
    double x = 0;
    if (FTarget.FRohr) {
        x = FTarget.FRohr->Analyse(FTarget.FRohrIdx, FMediumNr);
    } else if (FTarget.FTopf) {
        if (const TMischung* m = FTarget.FTopf->GetMischung(); m && m->FMenge_m3 > 0) x = m->GetAnalyse(FMediumNr);
    }
    FAnteil = x;
    Melde(x);
}

// ---- flow meter ---------------------------------------------------------------------------

TElDurchFlussMesser::TElDurchFlussMesser() : TElFluidSensor(true, false) {}

void TElDurchFlussMesser::IntfInfoNames(TIntfInfoPhase phase) {
    TElFluidSensor::IntfInfoNames(phase);
    DeclareMessung(phase, korvex::Caption4("Durchfluss", "Flow", "Écoulement", "Flujo"));
}

void TElDurchFlussMesser::InitDefaults() {
    TElFluidSensor::InitDefaults();
    // One digit is 0.001 m³/s in flow mode, so 0.02 m³/s shows as 20; in volume mode the same
    // scale counts litres.
    SetzeScale(IntfMessung(), 0.001);
}

void TElDurchFlussMesser::Store(TZStream& s) {
    TElFluidSensor::Store(s);
    // The mode travels in the reserve word, which is refreshed here just before writing. The sum
    // itself is not written, so a count does not survive in the file.
    FlussResW0 = FDurchflussModus;
    s.WriteByte(FTarget.FWarnen ? 1 : 0);
    s.WriteWord(FlussResW0);
    s.WriteDWord(FlussResD1);
    s.WriteReal(FlussResR2);
}

void TElDurchFlussMesser::Load(TZStream& s) {
    const int32_t v = StreamFileVersion;
    FTarget.InitTargetRec(true, false);
    // Set before the branches, because a version 82 file says nothing about the mode and would
    // otherwise leave the one this object had before.
    FDurchflussModus = dfDurchfluss;
    if (v >= 83) {
        TElFluidSensor::Load(s);
        // Only bit 0 is the warning flag; the other bits are ignored.
        FTarget.FWarnen = (s.ReadByte() & 1) != 0;
        const std::size_t at = s.FilePos();
        FlussResW0 = s.ReadWord();
        FlussResD1 = s.ReadDWord();
        FlussResR2 = s.ReadReal();
        // Checked while it is still a plain number, so that no value above dfWasserUhr is cast to
        // the mode.
        if (FlussResW0 > dfWasserUhr) s.Corrupt("'" + GetElName() + "': Art der Messung " + std::to_string(FlussResW0), at);
        FDurchflussModus = static_cast<TDurchflussModus>(FlussResW0);
        return;
    }
    if (v == 82) {
        TElFluidSensor::Load(s);
        SetzeScale(IntfMessung(), s.ReadReal());
        FTarget.FWarnen = ReadWarnen4(s);
        return;
    }
    TElStatik::Load(s);
    korvex::ReadIntfInfoOld(s, IntfMessung());
    const uint8_t code = s.ReadByte();
    const double w = s.ReadReal();
    if (v >= 69) {
        (void)s.ReadDWord();
        (void)s.ReadDWord();
    }
    // The layout before version 82 holds no warning flag for this sensor, so warnings are switched
    // on.
    FTarget.FWarnen = true;
    // The old unit codes: µl, l/h and ml/min of flow, then µl, ml and m³ of volume.
    struct TAlteEinheit {
        TDurchflussModus Modus;
        double Teiler;
    };
    static constexpr TAlteEinheit Einheiten[] = {{dfDurchfluss, 1000000.0}, {dfDurchfluss, 3600.0},
                                                 {dfDurchfluss, 60000.0},   {dfWasserUhr, 1000000.0},
                                                 {dfWasserUhr, 1000.0},     {dfWasserUhr, 1.0}};
    // A code beyond the table leaves flow mode and the present scale. Code 4 with a stored 1.0
    // selects dfWasserUhr and the scale 1.0 / 1000 = 0.001.
    if (code < std::size(Einheiten)) {
        if (code > 0) FDurchflussModus = Einheiten[code].Modus;
        SetzeScale(IntfMessung(), w / Einheiten[code].Teiler);
    }
}

void TElDurchFlussMesser::SetDurchFlussModus(TDurchflussModus v) {
    SetWithUnDo(*this, FDurchflussModus, v, KORVEX_UNDO_SETTER(TElDurchFlussMesser, SetDurchFlussModus));
}

// The signal is rewritten at once and does not wait for the next scan. In flow mode it still shows
// the last flow, since only the sum was cleared.
void TElDurchFlussMesser::ResetFlussSum() {
    FFlussSum_SI = 0;
    RefreshIntfMonitor();
}

void TElDurchFlussMesser::RefreshIntfMonitor(TDurchflussModus modus) {
    Melde(modus == dfWasserUhr ? static_cast<double>(FFlussSum_SI) : FAktFluss_SI);
}

void TElDurchFlussMesser::Tic6() {
    // Without a register the last flow, the sum and the signal keep their values, whereas the
    // other sensors here fall back to 0 or FALSE.
    if (!FTarget.FRohr) return;
    FAktFluss_SI = FTarget.FRohr->Fluss_SI_s;
    // Adds the volume of one scan: 0.002 m³/s over a scan of 0.05 s is 0.0001 m³. Reverse flow is
    // negative and lowers the sum.
    FFlussSum_SI += static_cast<long double>(FAktFluss_SI) * SimGlobals().ScanTimeSeconds();
    RefreshIntfMonitor();
}

namespace {
// Ties each keyword to the number by which the get and set methods below recognise it; a new entry
// needs its case in both.
const TAntrDeklaName FlussNames[] = {
    {korvex::kw::Reset, pnResetFlussSum, ptBit, u_None, rwRW},
    {korvex::kw::SumValue, pnSetFlussSumSing, ptReal, u_m3, rwRW},
};
}  // namespace

// The own names are tried first; the base class is asked only when none of them matches.
bool TElDurchFlussMesser::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, FlussNames, nameUpper, rec, list) ||
           TElFluidSensor::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

// The returned functions hold a bare pointer to this element and must not be called after it is
// gone.
TPokeProc TElDurchFlussMesser::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // TRUE is delivered with all 32 bits set, while the set method takes any nonzero value as
    // TRUE.
    if (num == pnResetFlussSum) return [this](uint32_t& v) { v = FFlussSum_SI == 0 ? 0xFFFFFFFFu : 0u; };
    // The PLC sees the sum as a 32-bit float of about seven digits: near 20000 m³ it moves in
    // steps of about 0.002 m³, though the internal sum is finer.
    if (num == pnSetFlussSumSing)
        return [this](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(FFlussSum_SI)); };
    return TElFluidSensor::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElDurchFlussMesser::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnResetFlussSum)
        return [this](uint32_t& v) {
            // Writing zero does nothing. The signal is not touched here; a bound register brings
            // it up to date in the next Tic6.
            if (v != 0) FFlussSum_SI = 0;
        };
    if (num == pnSetFlussSumSing)
        return [this](uint32_t& v) {
            const float f = korvex::CellFloat(v);
            if (std::isfinite(f)) FFlussSum_SI = f;  // a written NaN must not become the sum
        };
    return TElFluidSensor::EdiElemNumSetMethod(num, subNr);
}

// ---- fill-level meter ---------------------------------------------------------------------

TElFuellStand::TElFuellStand() : TElFluidSensor(false, true) {}

void TElFuellStand::IntfInfoNames(TIntfInfoPhase phase) {
    TElFluidSensor::IntfInfoNames(phase);
    DeclareMessung(phase, korvex::Caption4("Füllstand", "Filling level", "Niveau de remplissage", "Nivel"));
}

void TElFuellStand::InitDefaults() {
    TElFluidSensor::InitDefaults();
    // One digit is a litre in the default kind: 0.25 m³ shows as 250.
    SetzeScale(IntfMessung(), 0.001);
}

void TElFuellStand::Store(TZStream& s) {
    TElFluidSensor::Store(s);
    s.WriteByte(FEinheit);
    s.WriteByte(FTarget.FWarnen ? 1 : 0);
    s.WriteWord(FuellResW0);
    s.WriteDWord(FuellResD1);
    s.WriteReal(FuellResR2);
}

void TElFuellStand::Load(TZStream& s) {
    const int32_t v = StreamFileVersion;
    FTarget.InitTargetRec(false, true);
    if (v >= 83) {
        TElFluidSensor::Load(s);
        const std::size_t at = s.FilePos();
        const uint8_t e = s.ReadByte();
        // Everything above feKG is rejected before the cast. The two old kinds, 0 and 1, pass.
        if (e > feKG) s.Corrupt("'" + GetElName() + "': Art der Messung " + std::to_string(e), at);
        FEinheit = static_cast<TFuellEinheit>(e);
        FTarget.FWarnen = (s.ReadByte() & 1) != 0;
        FuellResW0 = s.ReadWord();
        FuellResD1 = s.ReadDWord();
        FuellResR2 = s.ReadReal();
        return;
    }
    if (v == 82) {
        TElFluidSensor::Load(s);
        // One byte holds both settings: the low two bits are the kind, bit 2 the warning. With
        // element version 1, 7 means feKG with warnings and 2 means feCM without.
        const uint8_t b = s.ReadByte();
        SetzeScale(IntfMessung(), s.ReadReal());
        FEinheit = (b & 3) == 2 ? feCM : ((b & 3) == 3 ? feKG : feMlAlt);
        FTarget.FWarnen = AlteWarnung(FLoadedElemVer, b);
        return;
    }
    TElStatik::Load(s);
    korvex::ReadIntfInfoOld(s, IntfMessung());
    const uint8_t b = s.ReadByte();
    FTarget.FWarnen = AlteWarnung(FLoadedElemVer, b);
    const double w = s.ReadReal();
    if (v >= 69) {
        (void)s.ReadDWord();
        (void)s.ReadDWord();
    }
    // Millilitres, litres and m³ of volume, or kilograms over a scale in grams.
    static constexpr double Teiler[] = {1000000.0, 1000.0, 1.0, 1000.0};
    // The three volume codes differ only in their scale, so they all become feCM. Code 1 with a
    // stored 5.0 gives 5.0 / 1000 = 0.005 m³ per digit.
    FEinheit = (b & 3) == 3 ? feKG : feCM;
    SetzeScale(IntfMessung(), w / Teiler[b & 3]);
}

void TElFuellStand::SetEinheit(TFuellEinheit v) {
    // This return also protects the scale: setting the same kind twice must not apply the factor
    // of 1000 again.
    if (v == FEinheit) return;
    SetWithUnDo(*this, FEinheit, v,
                TUnDoSetter<TFuellEinheit>{[](TModul& m, const TFuellEinheit& x) {
                                               // The scale's own step of the same collection
                                               // undoes the factor.
                                               if (auto* f = dynamic_cast<TElFuellStand*>(&m)) f->FEinheit = x;
                                           },
                                           "SetEinheit"});
    // Keeps the shown number the same for water: 0.5 m³ at 0.001 per digit reads 500, and after
    // the change to feKG 500 kg at 1 per digit reads 500 too.
    if (TIntfInfo* s = IntfMessung()) {
        if (v == feCM) s->SetScale_SI_digit(s->Scale_SI_digit() / 1000);
        if (v == feKG) s->SetScale_SI_digit(s->Scale_SI_digit() * 1000);
    }
}

void TElFuellStand::Tic6() {
    korvex::fluid::SucheTopfImLauf(*this, FTarget);
    // Stays 0 without a container, and also for a kind other than the two tested below.
    FAktMessung_SI = 0;
    if (const TEl* t = FTarget.FTopf) {
        if (FEinheit == feCM) FAktMessung_SI = t->GetFuellung_SI();
        if (FEinheit == feKG) FAktMessung_SI = t->GetTopfMasse_SI();
    }
    Melde(FAktMessung_SI);
}

// ---- pressure sensor ----------------------------------------------------------------------

TElDruckSensor::TElDruckSensor() : TElFluidSensor(true, true) {}

void TElDruckSensor::IntfInfoNames(TIntfInfoPhase phase) {
    TElFluidSensor::IntfInfoNames(phase);
    DeclareMessung(phase, korvex::Caption4("Druck", "Pressure", "Pression", "Presión"));
}

void TElDruckSensor::InitDefaults() {
    TElFluidSensor::InitDefaults();
    // One digit is 10000 Pa, a tenth of a bar, so 250000 Pa shows as 25.
    SetzeScale(IntfMessung(), 10000.0);
}

void TElDruckSensor::Store(TZStream& s) {
    TElFluidSensor::Store(s);
    s.WriteBoolean(FTarget.FWarnen);
    s.WriteDWord(FDruckSensResD1);
    s.WriteDWord(FDruckSensResD2);
    s.WriteReal(FDruckSensResR1);
}

void TElDruckSensor::Load(TZStream& s) {
    const int32_t v = StreamFileVersion;
    FTarget.InitTargetRec(true, true);
    if (v >= 83) {
        TElFluidSensor::Load(s);
        FTarget.FWarnen = s.ReadBoolean();
        FDruckSensResD1 = s.ReadDWord();
        FDruckSensResD2 = s.ReadDWord();
        FDruckSensResR1 = s.ReadReal();
        return;
    }
    if (v == 82) {
        TElFluidSensor::Load(s);
        // In version 82 this sensor has the flag before the scale, the reverse of the flow meter.
        // Swapping the two reads would garble both.
        FTarget.FWarnen = ReadWarnen4(s);
        SetzeScale(IntfMessung(), s.ReadReal());
        return;
    }
    TElStatik::Load(s);
    korvex::ReadIntfInfoOld(s, IntfMessung());
    (void)s.ReadReal();
    (void)s.ReadByte();
    FTarget.FWarnen = AlteWarnung(FLoadedElemVer, s.ReadByte());
    (void)s.ReadWord();
    if (v >= 69) {
        (void)s.ReadDWord();
        (void)s.ReadDWord();
    }
    (void)s.ReadOrdinal();
    // These words are consumed without being used, only to reach the end of the old record.
    for (int i = 0; i < 16; ++i) (void)s.ReadDWord();
    (void)s.ReadByte();
    // Nothing of the skipped settings is converted, so a sensor from an old file gets the same
    // scale as a new one.
    SetzeScale(IntfMessung(), 10000.0);
}

void TElDruckSensor::Tic6() {
    if (!FTarget.FZugeordnet) FTarget.FTopf = nullptr;
    // A register is asked at the sensor's position along the pipe, a container at the sensor's
    // absolute height. With neither, the pressure reported is 0.
    FAktDruck_SI = 0;
    if (FTarget.FRohr)
        FAktDruck_SI = FTarget.FRohr->DruckImRohr_SI(FTarget.FEchtePos_my);
    else if (FTarget.FTopf)
        FAktDruck_SI = FTarget.FTopf->AktDruck_SI(FAbsPos.kz);
    Melde(FAktDruck_SI);
}

// ---- level switch -------------------------------------------------------------------------

TElNiveau::TElNiveau() {
    // This class does not pass through the common sensor's constructor, so it sets its target
    // kinds (containers only) and its tick phase itself.
    FTarget.InitTargetRec(false, true);
    Tics.Include(Tn6);
}

void TElNiveau::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase == iiInit)
        if (TIntfInfo* bit = IntfBit())
            bit->InitUsed(korvex::Caption4("ausgelöst", "tripped", "déclenché", "se ha disparado"), atBit, mbEing);
}

const korvex::TFieldList<TElNiveau>& TElNiveau::Fields() {
    using F = korvex::TFieldList<TElNiveau>;
    static const F list{
        F::AfterLoad([](TElNiveau& n) { n.FTarget.InitTargetRec(false, true); }),
        // The warning flag (its own setter: it lives in the target record).
        F::Step([](TElNiveau& n, TZStream& s) { s.WriteBoolean(n.FTarget.FWarnen); },
                [](TElNiveau& n, TZStream& s) { n.FTarget.FWarnen = s.ReadBoolean(); })
            .Since(83),
        // Version 82 held it in four bytes; older files with the switch kind in one byte.
        F::Older(83,
                 [](TElNiveau& n, TZStream& s) {
                     if (StreamFileVersion == 82) {
                         n.FTarget.FWarnen = ReadWarnen4(s);
                         return;
                     }
                     const uint8_t b = s.ReadByte();
                     // The low two bits are the switch kind, bit 2 the warning: with an element
                     // version above 0, a byte of 5 gives kind 1 with warnings on.
                     n.FTyp = static_cast<TSchalterTypV33>(b & 3);
                     n.FTarget.FWarnen = AlteWarnung(n.FLoadedElemVer, b);
                     if (StreamFileVersion >= 69) {
                         (void)s.ReadDWord();
                         (void)s.ReadDWord();
                     }
                 }),
        F::AfterLoad([](TElNiveau& n) { n.FHoeheUeNiveau_SI = std::numeric_limits<double>::quiet_NaN(); }),
        F::AfterDefaults([](TElNiveau& n) {
            n.FHoeheUeNiveau_SI = std::numeric_limits<double>::quiet_NaN();
            // A small switch of a fixed size (whole millimetres), red while running.
            const int32_t mm = MinEditSize_my / 1000 * 1000;
            n.FSize = {mm, mm, mm};
            n.EdiNotSizeable();
            // Red sits in the lowest byte of the colour value.
            n.SetVisColorRun(0x0000FF);
        }),
    };
    return list;
}

uint32_t TElNiveau::GetVisColor3D() const {
    const TIntfInfo* bit = IntfBit();
    return bit && bit->GXX() ? FVisColor : 0xC0C0C0;
}

void TElNiveau::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElNiveau::EdiDoAfterLoadIntfInfos() {
    TElBitBase::EdiDoAfterLoadIntfInfos();
    // Before the first scan.
    if (FTyp == stOeffner)
        if (TIntfInfo* bit = IntfBit()) bit->SXX(true);
}

void TElNiveau::EdiOnStart() {
    TElBitBase::EdiOnStart();
    korvex::fluid::StartFluidSensor(*this, FTarget, EdiElemName());
}

void TElNiveau::Tic6() {
    korvex::fluid::SucheTopfImLauf(*this, FTarget);
    bool erreicht = false;
    // Reset in each scan, so a switch that has lost its container shows NaN and not an old height,
    // and its contact counts as not reached.
    FHoeheUeNiveau_SI = std::numeric_limits<double>::quiet_NaN();
    if (const TEl* t = FTarget.FTopf) {
        const double v = t->GetVolumen_SI();
        // The surface height in micrometres above the container's floor, taking the cross-section
        // as constant: 0.5 m³ in a container of 2 m³ and 1000000 µm height gives 250000. Without a
        // volume the surface lies on the floor, which avoids a division by zero.
        const double spiegel = v > 0 ? t->GetFuellung_SI() / v * t->FSize.kz : 0.0;
        // Both heights are absolute, so their difference is the switch's height above the floor.
        // At 200000 µm, the surface of 250000 is 0.05 m above the switch. The cast makes the
        // subtraction run in double, where large coordinates cannot overflow.
        FHoeheUeNiveau_SI = korvex::MyToSi(spiegel - (double(FAbsPos.kz) - t->FAbsPos.kz));
        erreicht = FHoeheUeNiveau_SI >= 0;
    }
    // The second argument is true only in the scan in which the level is first reached: not
    // reached, reached, reached gives false, true, false. FlipFlop must therefore be updated after
    // this call.
    WriteContact(erreicht, erreicht && !FlipFlop);
    FlipFlop = erreicht;
}

// Tic6 follows the container pointer, so it must not outlive the container; there is no register
// to clear here.
void TElNiveau::RemoveAusLokalenListen(TModul* removed) {
    TElBitBase::RemoveAusLokalenListen(removed);
    if (FTarget.FTopf == removed) FTarget.FTopf = nullptr;
}

void TElNiveau::SetWarnen(bool v) { SetWithUnDo(*this, FTarget.FWarnen, v, KORVEX_UNDO_SETTER(TElNiveau, SetWarnen)); }
