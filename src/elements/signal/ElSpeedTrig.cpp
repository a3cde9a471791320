#include "elements/signal/ElSpeedTrig.h"

#include <cmath>

#include "core/ZStream.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

double SpeedFaktOfPosition(int32_t position) noexcept {
    static constexpr double fakt[] = {0, -1, 0.04, 0.2, 1, 5, 25};
    return position >= 0 && position <= 6 ? fakt[position] : 1.0;
}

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

void TElSpeedTrigger::InitDefaults() {
    TElBitBase::InitDefaults();
    FSpeedFakt = 1.0;
    FTriggerType = ttRising;
    FLastSpeedFakt = 1.0;
}

void TElSpeedTrigger::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase == iiInit)
        if (TIntfInfo* bit = IntfBit())
            bit->InitUsed(korvex::Caption4("Getriggert von", "Triggered by", "Déclenché de", "Provocado por"), atBit,
                          mbAusg);
}

void TElSpeedTrigger::Store(TZStream& s) {
    TElBitBase::Store(s);
    s.WriteReal(FSpeedFakt);
    s.WriteOrdinalOf(FTriggerType);
    for (uint32_t r : ElSpeedTriggerReserve) s.WriteDWord(r);
}

void TElSpeedTrigger::Load(TZStream& s) {
    TElBitBase::Load(s);
    FSpeedFakt = s.ReadReal();
    FTriggerType = s.ReadOrdinalAs(ttInactive);
    if (StreamFileVersion >= 69)
        for (uint32_t& r : ElSpeedTriggerReserve) r = s.ReadDWord();
    FLastSpeedFakt = 1.0;
}

void TElSpeedTrigger::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElSpeedTrigger::SetSpeedFakt(double f) {
    SetWithUnDo(*this, FSpeedFakt, f, KORVEX_UNDO_SETTER(TElSpeedTrigger, SetSpeedFakt));
}

void TElSpeedTrigger::SetTriggerType(TTriggerType t) {
    SetWithUnDo(*this, FTriggerType, t, KORVEX_UNDO_SETTER(TElSpeedTrigger, SetTriggerType));
}

double TElSpeedTrigger::CurrentRatio() { return SimGlobals().RVRatio(); }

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
    if (std::fabs(CurrentRatio() - FSpeedFakt) < 0.001) SimGlobals().PutRVRatio(static_cast<float>(FLastSpeedFakt));
}

void TElSpeedTrigger::Tic6f() {
    const TIntfInfo* bit = IntfBit();
    if (!bit) return;
    const bool b = bit->GX();
    switch (FTriggerType) {
        case ttRising:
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
