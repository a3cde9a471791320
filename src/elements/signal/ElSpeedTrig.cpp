/*
 * Watches one PLC output bit and, on an edge or while it has a given state, applies a speed factor
 * to the simulation. Tic6f decides by trigger type and remembers the bit in FLastState; ApplyFakt
 * turns the factor into a hold, a stop request or a new ratio. The two steady types also save the
 * ratio before they change it, and RestoreRatio gives it back.
 */
#include "elements/signal/ElSpeedTrig.h"

#include <cmath>

#include "core/ZStream.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

double SpeedFaktOfPosition(int32_t position) noexcept {
    // Not in rising order: position 0 is stop and 1 is pause, so positions cannot be compared as
    // speeds.
    static constexpr double fakt[] = {0, -1, 0.04, 0.2, 1, 5, 25};
    return position >= 0 && position <= 6 ? fakt[position] : 1.0;
}

// The limits lie between the table's factors, so each table value finds its own position again:
// 0.04 gives 2, 0.2 gives 3. Other values take the range they fall in: 2.0 gives position 5, whose
// factor is 5.
int32_t PositionOfSpeedFakt(double f) noexcept {
    if (f < 0) return 1;
    if (f < 0.01) return 0;
    if (f < 0.05) return 2;
    if (f < 0.3) return 3;
    if (f < 1.1) return 4;
    if (f < 5.1) return 5;
    return 6;
}

TElSpeedTrigger::TElSpeedTrigger() { Tics.Include(Tic6fN); }

void TElSpeedTrigger::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase == iiInit)
        if (TIntfInfo* bit = IntfBit())
            bit->InitUsed(korvex::Caption4("Getriggert von", "Triggered by", "Déclenché de", "Provocado por"), atBit,
                          mbAusg);
}

const korvex::TFieldList<TElSpeedTrigger>& TElSpeedTrigger::Fields() {
    using F = korvex::TFieldList<TElSpeedTrigger>;
    static const F list{
        F::Of(&TElSpeedTrigger::FSpeedFakt, "SpeedFakt").Default(1.0),
        F::Enum(&TElSpeedTrigger::FTriggerType, ttInactive, "TriggerType").Caption("Trigger").Default(ttRising),
        F::Reserve(&TElSpeedTrigger::ElSpeedTriggerReserve).Since(69),
        F::AfterLoad([](TElSpeedTrigger& t) { t.FLastSpeedFakt = 1.0; }),
        F::AfterDefaults([](TElSpeedTrigger& t) { t.FLastSpeedFakt = 1.0; }),
    };
    return list;
}

void TElSpeedTrigger::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

double TElSpeedTrigger::CurrentRatio() { return SimGlobals().RVRatio(); }

// The limit 0.01 is the one PositionOfSpeedFakt uses, so a factor that shows as stop also acts as
// stop.
void TElSpeedTrigger::ApplyFakt() {
    if (FSpeedFakt < 0)
        korvex::HoldUntilContinue();
    else if (FSpeedFakt < 0.01)
        SimGlobals().RequestStop();
    else
        SimGlobals().PutRVRatio(static_cast<float>(FSpeedFakt));
}

// A "while" trigger gives the earlier ratio back only when nobody changed it meanwhile.
void TElSpeedTrigger::RestoreRatio() {
    // With factor 5 and saved ratio 1, a ratio still at 5 goes back to 1, but one set to 2
    // meanwhile stays 2. The tolerance absorbs the rounding of the cast to float.
    if (std::fabs(CurrentRatio() - FSpeedFakt) < 0.001) SimGlobals().PutRVRatio(static_cast<float>(FLastSpeedFakt));
}

void TElSpeedTrigger::Tic6f() {
    const TIntfInfo* bit = IntfBit();
    if (!bit) return;
    const bool b = bit->GX();
    switch (FTriggerType) {
        case ttRising:
            // A bit already TRUE in the first tick counts as an edge, because FLastState starts
            // FALSE.
            if (b && !FLastState) {
                FLastState = true;
                ApplyFakt();
            } else if (!b) {
                FLastState = false;
            }
            break;
        case ttFalling:
            if (b) {
                FLastState = true;
            } else if (FLastState) {
                FLastState = false;
                ApplyFakt();
            }
            break;
        case ttSteady1:
            if (b) {
                if (FSpeedFakt < 0) {
                    korvex::HoldUntilContinue();  // in every such tick
                } else if (!FLastState) {
                    FLastState = true;
                    // Saved before ApplyFakt, which replaces the ratio that RestoreRatio needs
                    // later.
                    FLastSpeedFakt = CurrentRatio();
                    ApplyFakt();
                }
            } else if (FLastState) {
                FLastState = false;
                RestoreRatio();
            }
            break;
        // The last state is the bit's: a bit FALSE from the start acts only after it was TRUE.
        case ttSteady0:
            if (b) {
                if (!FLastState) {
                    FLastState = true;
                    RestoreRatio();
                }
            } else if (FSpeedFakt < 0) {
                // The hold does not look at FLastState: it comes in each tick in which the bit is
                // FALSE.
                korvex::HoldUntilContinue();
            } else if (FLastState) {
                FLastState = false;
                FLastSpeedFakt = CurrentRatio();
                ApplyFakt();
            }
            break;
        case ttInactive: break;
    }
}
