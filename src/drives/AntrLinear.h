#pragma once
// Drives that follow a linear mover: no signal of their own; the mover's relative place on
// its stroke (0 at the start, 1 at the end) becomes the angle of a joint, the power of a
// heater or the flow of a pump, at once and without ramps.

#include <string>

#include "drives/AntrBase.h"

class TAntrLinear : public TAntrBase {
public:
    uint32_t FAntrLinearOpts = 0;
    uint32_t AntrLinearReserve1 = 0;
    uint32_t AntrLinearReserve2 = 0;
    TEl* Linear = nullptr;  // the mover followed; not owned

    KORVEX_STORED_FIELDS(TAntrLinear, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    // The owner follows an edited mover while the plant stands: it joins the stop ticks.
    void JoinGlobalLists() override;
    void ModulWerdeUnTot() override;
    // The mover's hot point over its length; 0 without a mover.
    double Stellung_SI() override;
    // The owner element's stop tick; its errors never escape.
    void StopTick() override;
    bool DoYouHavePointerTo(const TModul* m) const override;
    void ChangeLoadPointert(TModul* oldM, TModul* newM) override;
    void ForgetFreed(TModul* freed) override;
    std::string VisGetHint() const;
    // No undo step (the form's empty choice clears it the same way).
    void SetLinear(TEl* mover);
};

enum TWinkelEinheit : uint8_t { geRad, geGrad };

// The angle of a joint between a minimum (mover at the start) and a maximum (at the end).
class TAntrRealLinear : public TAntrLinear {
public:
    double FMinLimit_SI = 0;
    double FMaxLimit_SI = 6.283185307179586;
    TWinkelEinheit FEinheit = geGrad;
    double FBereich = 6.283185307179586;
    uint32_t FAntrRealLinOpts = 0;
    uint32_t AntrRealLinearReserve1 = 0;
    uint32_t AntrRealLinearReserve2 = 0;

    TAntriebTyp AntriebTyp() const override { return atSinTurAbs; }
    KORVEX_STORED_FIELDS(TAntrRealLinear, TAntrLinear);
    void AssignAntr(const TAntr& other) override;
    // The angle; the end-switch signals follow the limits (the move is not corrected).
    double GetRPos_SI() override;
    double MonitorAktPosition_SI() const override;
    // The form's pair: a minimum above the maximum swaps the two.
    void SetLimits_SI(double mn, double mx);

private:
    // Range and base limit follow minimum and maximum.
    void RefreshBereich();
};

class TAntrHeizLinear : public TAntrLinear {
public:
    uint32_t AntrHeizLinearReserve1 = 0;
    uint32_t AntrHeizLinearReserve2 = 0;

    TAntriebTyp AntriebTyp() const override { return atSinHeiz; }
    KORVEX_STORED_FIELDS(TAntrHeizLinear, TAntrLinear);
    // Watts: the place on the stroke times the maximum power.
    double GetReal_SI_s() override;
    double GetAktSpeed_SI_s() const override { return FSpeed.Ist_SI_s; }
};

class TAntrPumpLinear : public TAntrLinear {
public:
    uint32_t AntrPumpLinearReserve1 = 0;
    uint32_t AntrPumpLinearReserve2 = 0;

    TAntriebTyp AntriebTyp() const override { return atSinPump; }
    KORVEX_STORED_FIELDS(TAntrPumpLinear, TAntrLinear);
    // m³/s: the place on the stroke times the maximum flow.
    double GetReal_SI_s() override;
};
