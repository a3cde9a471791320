#pragma once
// The flange: a junction of negligible volume where pipes, pumps and valves meet. Its
// pressure is not given by its content: in every pass of the iteration it moves its
// pressure by a secant step over the scan's history of pressures and net inflows, with a
// bounded step inside a bracket from the pressures at the far ends of its registers, so
// that the flows of its registers add up to zero. When the flows are moved, its outflows
// are cut by the share of the requested inflow that really arrived.

#include <vector>

#include "elements/process/MediumBase.h"
#include "plant/AnlageFluids.h"
#include "plant/ElStatik.h"
#include "plant/FieldList.h"

struct TQ_vs_p_Point {
    double p = 0;  // Pa
    double Q = 0;  // m³ per scan
};

class TQ_vs_p_List {
public:
    int32_t Add_p_Q(double p, double q) {
        FPoints.push_back({p, q});
        return static_cast<int32_t>(FPoints.size()) - 1;
    }
    double Getp(int32_t i) const { return FPoints.at(static_cast<std::size_t>(i)).p; }
    double GetQ(int32_t i) const { return FPoints.at(static_cast<std::size_t>(i)).Q; }
    int32_t Count() const noexcept { return static_cast<int32_t>(FPoints.size()); }
    void Clear() { FPoints.clear(); }

private:
    std::vector<TQ_vs_p_Point> FPoints;
};

class TElFlansch : public TElStatik {
public:
    TElFlansch();

    double FFlanschDruck_SI = 0;
    double FFlansch_p_Min_SI = 0;
    double FFlansch_p_Max_SI = 0;
    double FStepDeltaP = 0;
    double FStepFlussSum = 0;
    TQ_vs_p_List FQ_vs_p_List;
    double AbZuFlussRatio = 1.0;
    double SollZuFluss = 0;
    double FehlZuFluss = 0;
    double Q_n = 0;
    double FFlanschVolumen_SI = 1e-6;
    uint16_t ElFlanschReserve1 = 0;
    uint32_t ElFlanschReserve2 = 0;
    uint32_t ElFlanschReserve3 = 0;
    uint32_t ElFlanschReserve4 = 0;
    TRohrSchiebeRegList FRohrList;  // the connected registers
    TMischung Mischung;             // not stored: a loaded flange starts empty

    KORVEX_STORED_FIELDS(TElFlansch, TElStatik);
    void JoinGlobalLists() override;

    // ---- fluid protocol ----
    void FluidTicInit() override;
    void DoDruck(int32_t level) override;
    void VarZufluss(double menge_SI) override { FStepFlussSum += menge_SI; }
    void ZuFluss_Topf_SI(TMischung& transit, double menge_SI) override;
    void AbFluss_Topf_SI(int32_t hoehe_my, TMischung& transit, double menge_SI) override;
    double AktDruck_SI(int32_t z_my) const override;
    void RohrMeldetSichAn(TRohrSchiebeRegBase* reg) override { FRohrList.AddSchiebeReg(reg); }
    void RohrMeldetSichAb(TRohrSchiebeRegBase* reg) override { FRohrList.Remove(reg); }
    bool IsTopfOderFlansch() const override { return true; }
    double GetFuellung_SI() const override { return Mischung.FMenge_m3; }
    double GetVolumen_SI() const override { return FFlanschVolumen_SI; }
    TMischung* GetMischung() override { return &Mischung; }
    void EdiMediumGeloescht(int32_t nr) override { Mischung.MediumGeloescht(nr); }

    // One line per point of the history: "%6.4f %6.3f" of bar and Q × 1e6 × 10.
    std::vector<std::string> FillDruckMonitor() const;

    void ModulWerdeUnTot() override;
    void RemoveAusLokalenListen(TModul* removed) override;

private:
    void StepTo(double target);
};
