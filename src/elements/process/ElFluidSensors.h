#pragma once
// The fluid sensors: each turns a quantity of the fluid network into one PLC input, read in
// tick phase 6 after the fluid iteration of the same scan moved the media, and written
// through its signal's scale. They bind their target at every start (FluidSensorTarget.h).
//   analyser:         the share of one medium in a pipe cell or a container's content
//   flow meter:       the flow through a pipe register, or the volume passed since the reset
//   fill-level meter: the content (volume) or mass of a tank, flange or pot
//   pressure sensor:  the pressure at its place on a pipe, or in a container at its height
//   level switch:     a bit that switches when the surface reaches the switch's lower edge

#include <cstdint>

#include "elements/process/FluidSensorTarget.h"
#include "elements/signal/ElBitBase.h"
#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TIntfInfo;

// A fixed element with one measured signal (index 0) and a fluid-sensor target.
class TElFluidSensor : public TElAmorphAdr {
public:
    TFluidSensorTargetRec FTarget;

    TIntfInfo* IntfMessung() const;
    void EdiOnStart() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void SetWarnen(bool v);  // undoable

protected:
    TElFluidSensor(bool nehmeRohr, bool nehmeTopf);
    // The measured signal's names, created in phase iiCreate and initialised as used.
    void DeclareMessung(TIntfInfoPhase phase, TLanguageDependentName name);
    // Writes the value through the signal's scale.
    void Melde(double value_SI);
};

class TElAnalyse : public TElFluidSensor {
public:
    TElAnalyse();
    int8_t FMediumNr = 0;
    uint32_t AnalyseReserve1 = 0;
    uint32_t AnalyseReserve2 = 0;

    int32_t AktElemVer() const override { return 2; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void Tic6() override;
    void SetMediumNr(int8_t v);  // undoable
    double Anteil() const;       // the last share, 0 .. 1
    TVect EdiCreatePxlSize() const override { return {10, 10, 10}; }

private:
    double FAnteil = 0;
};

enum TDurchflussModus : uint8_t { dfDurchfluss = 0, dfWasserUhr = 1 };

class TElDurchFlussMesser : public TElFluidSensor {
public:
    TElDurchFlussMesser();
    // The mode is kept in the first reserve word (0: flow), so old files measure as before.
    TDurchflussModus FDurchflussModus = dfDurchfluss;
    uint16_t FlussResW0 = 0;
    uint32_t FlussResD1 = 0;
    double FlussResR2 = 0;
    long double FFlussSum_SI = 0;  // the volume passed, m³ (also negative flow counts)
    double FAktFluss_SI = 0;       // the last flow, m³/s

    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void Tic6() override;
    void SetDurchFlussModus(TDurchflussModus v);  // undoable
    // The sum to 0, and the signal shows the mode's value at once.
    void ResetFlussSum();
    void RefreshIntfMonitor() { RefreshIntfMonitor(FDurchflussModus); }
    // Writes the value of that mode (flow or sum) to the signal at once.
    void RefreshIntfMonitor(TDurchflussModus modus);
    TVect EdiCreatePxlSize() const override { return {5, 5, 5}; }

    // ---- "RESET" (a bit: writing nonzero clears the sum; reads TRUE while it is 0) and
    // "SUMME_WERT" (the sum in m³ as a REAL, read and written) ----
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
};

enum TFuellEinheit : uint8_t { feMlAlt = 0, feLAlt = 1, feCM = 2, feKG = 3 };

class TElFuellStand : public TElFluidSensor {
public:
    TElFuellStand();
    TFuellEinheit FEinheit = feCM;
    uint16_t FuellResW0 = 0;
    uint32_t FuellResD1 = 0;
    double FuellResR2 = 0;
    double FAktMessung_SI = 0;

    int32_t AktElemVer() const override { return 1; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void Tic6() override;
    // A real change of the kind scales the signal by 1000 (m³ to kg of water and back)
    // in the same undo step.
    void SetEinheit(TFuellEinheit v);
    TVect EdiCreatePxlSize() const override { return {5, 5, 20}; }
};

class TElDruckSensor : public TElFluidSensor {
public:
    TElDruckSensor();
    uint32_t FDruckSensResD1 = 0;
    uint32_t FDruckSensResD2 = 0;
    double FDruckSensResR1 = 0;
    double FAktDruck_SI = 0;

    int32_t AktElemVer() const override { return 1; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void Tic6() override;
    TVect EdiCreatePxlSize() const override { return {10, 10, 10}; }
};

// The level switch: a bit element in a tank or flange.
class TElNiveau : public TElBitBase {
public:
    TElNiveau();
    TFluidSensorTargetRec FTarget;
    double FHoeheUeNiveau_SI = 0;  // NaN while there is no container
    bool FlipFlop = false;
    // The smallest size the editor gives the switch, micrometres.
    static constexpr int32_t MinEditSize_my = 50000;

    int32_t AktElemVer() const override { return 1; }
    // Its own colour in 3D while the bit is TRUE, silver while FALSE.
    uint32_t GetVisColor3D() const override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElNiveau, TElBitBase);
    void EdiOnStart() override;
    // A normally closed switch reads TRUE once its signal is bound after loading.
    void EdiDoAfterLoad() override;
    void EdiDoAfterLoadIntfInfos() override;
    void Tic6() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void SetWarnen(bool v);  // undoable
};
