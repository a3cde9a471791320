#pragma once
// The pipe shift register of every flow element (pipe, pump, valve, check and relief
// valve): the fluid inside the element as a chain of N mixture cells moved cell by cell in
// the direction of flow (plug flow), the connection of its two ends to tanks, flanges or
// fillable products at the start, the element's part of the fluid iteration, and the
// pipe's own pressure-flow law. A positive flow runs from end 0 (cell 0) to end 1
// (cell N-1); flows inside the register are m³ per scan unless a name says _s.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elements/process/MediumBase.h"
#include "elements/process/NullStellenFinder.h"
#include "plant/RohrSchiebeRegBase.h"

class TEl;
class TElStatik;

// Scoped: asOK is also a state of a signal's operand.
enum class TAnschlussStatus : uint8_t { asOK = 0, as0Offen = 1, as1Offen = 2, asBeideOffen = 3 };

// The owner's flow computation: iteration level, static pressure difference, and the flow
// per scan it replaces.
using TBerechneNeuenFlussProc = std::function<void(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic)>;

// Help contexts of the start-up messages.
inline constexpr int32_t HcRohrEndeNichtEindeutig = 11015;
inline constexpr int32_t HcRohrEndeOffen = 11016;

// The answers of the open-end warning.
inline constexpr int32_t RohrWarnAbbrechen = 2;
inline constexpr int32_t RohrWarnIgnorieren = 121;
inline constexpr int32_t RohrWarnAnschliessen = 122;

class TRohrSchiebeReg : public TRohrSchiebeRegBase {
public:
    TRohrSchiebeReg();
    ~TRohrSchiebeReg() override;

    // ---- fields ----
    TElStatik* FFElement = nullptr;
    TEl* FFEnde0 = nullptr;
    TEl* FFEnde1 = nullptr;
    int32_t FAnzahl = 0;
    TMischung Misch_SI;  // the transit mixture of phases 10 and 11; empty between them
    uint8_t FOptions = 1;  // bit 0: warn about an open end at the start
    int32_t FEnde1Idx = -1;
    double Monitor_V_SI = 0;
    double FTransferMenge_SI = 0;
    TAnschlussStatus FAngeschlossen = TAnschlussStatus::asOK;
    double FSegmentVolumen_SI = 0;
    double FRohrVolumen_SI = 0;
    double FQuerschnitt_SI = 0;
    double FFixResist_SI = 0;
    bool FUseSimpleResist = false;
    double FLaenge_SI = 1.0;
    double FNennWeite_SI = 0.02;
    double FViskositaet_Paxs = 0.00101;
    double FReynold_v = 0;
    int32_t FEnde0Z_my = 0;
    int32_t FEnde1Z_my = 0;
    TBerechneNeuenFlussProc BerechneNeuenFluss;
    double Fluss_SI_tick = 0;
    double Fluss_SI_s = 0;
    double FGravDruck_SI = 0;
    double StatDruck_SI = 0;
    double FStatDruckLastPhase = 0;
    double Druck0_SI = 0;
    double Druck1_SI = 0;
    double Widerstand_SI = 0;
    bool MitBernoulli = false;
    TNullStellenFinder NullStellenFinder;
    double FMonitorInput_SI = 0;
    double FMonitorOutPut_SI = 0;

    // ---- construction and storage ----
    void InitDefaults() override;
    // The layout of version 82 and newer, or the older one with millimetres and old cells.
    void Load(TZStream& s) override;
    void Store(TZStream& s) override;
    // The owner element (set after creation and after loading).
    void SetElement(TElStatik* el) { FFElement = el; }
    // Joins / leaves the plant's register list (the owner decides: not for group dummies,
    // not while it is deleted).
    void JoinList();
    void LeaveList();
    // The owner's end vectors (absolute position and offset of each end), its path length
    // and its flow computation; the volumes are not recomputed here.
    void GetInfos(const TVect* a0AbsPos, const TVect* a0Offset, const TVect* a1AbsPos, const TVect* a1Offset,
                  double length_SI, TBerechneNeuenFlussProc berechneNeuenFluss);

    // ---- geometry and cells ----
    void Berechne_SegmentVolumen_GesamtVolumen_Querschnitt();
    void BerechneReynold();
    // A new number of cells; the content is lost.
    void SetAnzahl(int32_t n);
    TMischung* GetMischung(int32_t index) const;
    int32_t Anzahl() const noexcept { return FAnzahl; }
    void ClearFuellung();
    void MediumGeloescht(int32_t nr);
    void BerechneDichten();
    double GesamtMeanDichte_SI();
    double GravitationDruck_SI();
    // The whole register content (every cell), m³ per medium number.
    TMischung Inhalt() const;
    int32_t ExternIdxToInternIdx(double extIdx) const;
    double Analyse(double posIdxOff, int32_t nr) const;
    double DruckImRohr_SI(int32_t pos_my) const;
    TVect EndPoint0() const;
    TVect EndPoint1() const;
    bool GetWarnen() const { return (FOptions & 1) != 0; }
    void SetWarnen(bool v) { FOptions = static_cast<uint8_t>(v ? (FOptions | 1) : (FOptions & ~1)); }

    // ---- partners ----
    void SetzeEnde0(TEl* value);
    void SetzeEnde1(TEl* value);
    // Both ends lose their partners (the owner is deleted).
    void Abkoppeln();
    TEl* SucheDynamik(const TVect& v) const;
    // The start-up connection of both ends (the owner's start calls it).
    void OnStart();

    // ---- the plant's register protocol ----
    void DoDurchFluss_SI(int32_t neuFlussCount, double& flussDiff_SI_tic) override;
    TVect Projeziere(const TVect& point, int32_t& posAufLin_my) override;
    void OnStartRohr() override;
    TElStatik* GetElement() const override { return FFElement; }
    void FluidTicInit() override;
    void FluidTicFinit() override {}
    bool LiegtAufLinie(const TVect& pos, const TVect& size) const override;
    double GetTransferMenge_SI() const override { return FTransferMenge_SI; }
    double DruckAmAnderenEnde(const TEl* partner) const override;
    void TopfFlanschMeldetSichAb(const TEl* partner) override;
    int32_t GibPosAufRohr_my(const TVect& point);

    // ---- the transfers of phases 10 and 11 ----
    // The register gives the requested volume from its outlet end on, cell after cell, as
    // far as its fluid reaches the outlet without a gap; after the input it passes on what
    // the inflow put beyond its volume.
    void Output_Rohr_SI(double menge_SI, TMischung& output);
    void InPut_Rohr_SI(TMischung& input);
    // What the cells hold (m³); never more than FRohrVolumen_SI once the scan's input ran.
    double Inhalt_SI() const;

    // ---- the pipe's law ----
    // The pressure difference (Pa) that the flow (m³/s) needs.
    double FliessDruck_SI(double fluss_SI_s, bool mitBernoulli) const;
    static double Lambda(double re);

private:
    void SchiebeZuEnde1();
    // Moves up to `menge` out of the cells nearest the outlet (end 1 or end 0) into output.
    void AmAusgang(bool zuEnde1, double menge, TMischung& output);
    void SchiebeZuEnde0();
    // One end at the start: its partner among the tanks and flanges, the warning for an
    // open end; false when the user chose to connect (the caller looks again).
    bool StartEnde(int32_t ende);
    void SetzeEnde(int32_t ende, TEl* value);

    std::vector<std::unique_ptr<TMischung>> FRegister;
    const TVect* FEnde0AbsPos = nullptr;
    const TVect* FEnde0Offset = nullptr;
    const TVect* FEnde1AbsPos = nullptr;
    const TVect* FEnde1Offset = nullptr;
    bool FListed = false;
};

namespace korvex {
// The warning's text and the caption of its third button (122): a pipe end connects, a
// sensor is assigned.
struct TRohrWarnText {
    std::string Warnung = "Ein Rohr-Ende ist nicht angeschlossen !";
    std::string Verbinden = "Anschliessen";
};
// The open-end warning (the GUI shows its dialog; unattended and headless it answers
// "Ignorieren", 121). Returns 2, 121 or 122.
using TRohrWarnDialog = std::function<int32_t(TElStatik& element, int32_t helpContext, const TRohrWarnText& text)>;
void SetRohrWarnDialog(TRohrWarnDialog dialog);
int32_t ShowRohrEndeWarnung(TElStatik& element, int32_t helpContext, const TRohrWarnText& text = {});
// The same warning for an element that found nothing to be assigned to: "Ein <kind> ist
// nicht zugeordnet !", the third button "Zuordnen".
int32_t ShowRohrWarnung(TElStatik& element, int32_t helpContext);
}  // namespace korvex
