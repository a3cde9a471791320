#pragma once
// The thermal model: characteristic curves, thermal masses (a grid of cells that exchange
// heat with each other and the surroundings), the thermometer and thermostat that read the
// cell at their position, and the heater that puts its drive's power into the cells it
// overlaps. All temperatures are in kelvin.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "elements/process/FluidSensorTarget.h"
#include "elements/signal/ElBitBase.h"
#include "core/ZStream.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElGetrieben.h"
#include "plant/ElemList.h"
#include "plant/FieldList.h"

// ---- characteristic curve -----------------------------------------------------------------

// y = f(x) over equidistant points from XMin to XMax, linear between them and extended by
// the first and last segment beyond them.
class TElKennLinie : public TElStatik {
public:
    TElKennLinie();
    ~TElKennLinie() override;

    bool FAdrsAktiv = false;
    korvex::TStreamOperand FXAdr, FYAdr, FXAdrR, FYAdrR;  // stored only
    float XMin = 0;
    float XMax = 100;
    float XStep = 0;
    int32_t FAnzahl = 5;
    std::vector<float> Werte = std::vector<float>(5, 0.0f);
    std::array<uint32_t, 8> ElKennReserve{};
    std::string XUnit = "X-Einh.", YUnit = "X-Einh.";
    std::string XName = "X-Name", YName = "Y-Name";

    void JoinGlobalLists() override;
    KORVEX_STORED_FIELDS(TElKennLinie, TElStatik);
    TVect EdiCreatePxlSize() const override { return {5, 5, 5}; }
    bool CanBePointert() const override { return true; }

    // The value at x; 1.0 for a curve of fewer than 2 points or no step yet.
    double Wert(double x) const;
    // A straight line from (startX, startY) to (endX, endY) over the current count.
    void Init(double startX, double endX, double startY, double endY);
    void SetPunktAnzahl(int32_t n);
    void BerechneXStep();
};

// The plant's curves (for the heater's choice and new names).
TElemList& KennLinienListe();
// "Neue_Kennlinie_" and one more than the largest number of such curves.
std::string NeuerKennLinienName();

// ---- thermal mass -------------------------------------------------------------------------

class TElThermMasse : public TElStatik {
public:
    TElThermMasse();

    int32_t DivX = 4, DivY = 4, DivZ = 4;
    double FCapa = 4.18;       // J/(cm³·K)
    double FLeitInnen = 0.58;  // W/(m·K)
    double FLeitAussen = 1.0;
    TElKennLinie* FCapaLinie = nullptr;
    TElKennLinie* FLeitInnenLinie = nullptr;
    TElKennLinie* FLeitAussenLinie = nullptr;
    double FTetaUmgebung_K = 293.15;
    double ZellenVolumen = 0;  // mm³
    int32_t FZeitKonst = 1000;  // ms between updates
    std::array<double, 7> TiefeQ{}, Tiefe{};  // faces 1..6
    bool ResetTetaAktiv = false;
    float PokedTeta_C = 0;
    std::array<double, 8> ElThermMasseRealRes{};
    std::array<uint32_t, 8> ElThermMasseReserve{};
    int64_t LastVT = 0;

    void JoinGlobalLists() override;
    KORVEX_STORED_FIELDS(TElThermMasse, TElStatik);
    void SetSize(const TVect& s) override;
    void Tic3() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    bool DoYouHavePointerTo(const TModul* m) const override;
    TVect EdiCreatePxlSize() const override { return {30, 30, 30}; }

    // A new grid; every cell at the surroundings' temperature.
    void SetTeilung(int32_t x, int32_t y, int32_t z);
    void BerechneGeometrie();
    void SetzeAlleTeta(double teta_K);
    // ---- "Reset" / "RESET_TETA" (number 23: 1 puts every cell to the surroundings, reads
    // whether the last value was 1) and "SET_TETA" (number 106: every cell to a 32-bit
    // float in °C, reads the last one) ----
    void PokeReset(uint32_t v);
    void PokeTeta(uint32_t v);
    std::unique_ptr<TPokeList> PokeProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    // The temperature of the cell holding the point; false outside.
    bool GiveTemperatur_K(const TVect& v, double& teta_K) const;
    // The energy (J) spread over the cells the element's box covers, by the efficiency at
    // each cell's temperature; nothing when the element's corner lies outside the mass.
    void Energiezufuhr(const TEl& el, double energie_SI, const std::function<float(float)>& wirkungsGrad);
    double Teta(int32_t i, int32_t j, int32_t k) const { return FTeta[Index(i, j, k)]; }
    double& Teta(int32_t i, int32_t j, int32_t k) { return FTeta[Index(i, j, k)]; }
    double Capa(double teta_K) const;
    double LeitInnen(double teta_K) const;
    double LeitAussen(double teta_K) const;

private:
    std::size_t Index(int32_t i, int32_t j, int32_t k) const {
        return (static_cast<std::size_t>(i) * DivY + j) * DivZ + k;
    }
    std::vector<double> FTeta;
    TVect FGeometrieSize{};  // the size the geometry was computed for
};

TElemList& ThermMassenListe();

// ---- thermometer and thermostat -----------------------------------------------------------

enum TGradEinheit : uint8_t { geKelvin = 0, geCelsius = 1, geFahrenheit = 2 };

class TElThermometer : public TElAmorphAdr {
public:
    TElThermometer();
    TGradEinheit FGradEinheit = geCelsius;
    uint16_t FThermoResW1 = 0;
    TFluidSensorTargetRec FTarget;  // only its warn flag is kept
    uint32_t FThermoResD1 = 0, FThermoResD2 = 0;
    double FThermoResR1 = 0;
    double FMonitorTeta_K = 0;

    TIntfInfo* IntfTeta() const;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    // Files before version 82 hold the signal in its old record.
    KORVEX_FIELD_LIST(TElThermometer);
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void Tic6() override;
    void SetGradEinheit(TGradEinheit v);  // undoable
    TVect EdiCreatePxlSize() const override { return {5, 5, 5}; }
};

class TElThermostat : public TElBitBase {
public:
    TElThermostat();
    double FSchaltPunkt_K = 323.15;
    double FHysterese_K = 5.0;
    double FSchaltRunter_K = 318.15;
    uint32_t FOptions = 0;
    uint32_t FThermoStatRes = 0;
    double FMonitorTeta_K = 0;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TElThermostat, TElBitBase);
    void Tic6() override;
    void SetSchaltPunkt_K(double v);  // undoable; a number only
    void SetHysterese_K(double v);    // undoable; a number only
    // The lower switching point from the upper one and the hysteresis.
    void RefreshSchaltRunter();
};

// ---- heater -------------------------------------------------------------------------------

class TElHeizung : public TElGetrieben {
public:
    TElHeizung();
    double FMonitorWirkungsGrad = 0;
    double FMonitorTeta_K = 0;
    float FWirkungsGrad = 1.0f;
    TElKennLinie* FWirkungsGradLinie_C = nullptr;
    uint32_t ElHeizungReserve1 = 0, ElHeizungReserve2 = 0;
    bool FLpWirkungsGradVisible = false;

    std::string EdiDefaultAntrieb() const override { return "TAntrHeizBit1"; }
    KORVEX_STORED_FIELDS(TElHeizung, TElGetrieben);
    void Tic3() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    bool DoYouHavePointerTo(const TModul* m) const override;
    // The efficiency at a cell's temperature; the live values follow it smoothed.
    float GetWirkungsgrad_K(float teta_K);
    // The energy of one scan, J.
    double EnergieProScan() const;

    // The curve that the open form made ("KennLinie"), until the form ends: a further new
    // curve replaces it (the earlier one is freed), Cancel frees it, OK frees it unless it
    // became the heater's curve. Not stored.
    TElKennLinie* FNeueKurve = nullptr;
    void SetNeueKurve(TElKennLinie* k);
    void EdiModulUserCancel() override;
    void EdiDoAfterGetData() override;
    void EdiModulCancel() override;

private:
    void FreeNeueKurve(bool keepIfUsed);
};
