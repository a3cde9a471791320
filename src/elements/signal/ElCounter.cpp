#include "elements/signal/ElCounter.h"

#include <cmath>

#include "core/ZStream.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElUrsprung.h"
#include "signals/IntfInfo.h"

TElCounter::TElCounter() { Tics.Include(Tn6); }

TIntfInfo* TElCounter::IntfTriggerValue() const { return korvex::SignalAt(*this, 0); }

void TElCounter::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase != iiCreate) return;
    NewIntfInfoDefault();
    if (TIntfInfo* s = IntfTriggerValue())
        s->InitUsed(korvex::Caption4("Trigger/Wert", "Trigger/Value", "Trigger/Value", "Trigger/Value"), atBit, mbAusg);
}

const korvex::TFieldList<TElCounter>& TElCounter::Fields() {
    using F = korvex::TFieldList<TElCounter>;
    static const F list{
        F::Of(&TElCounter::FRegName, "RegName").Caption("Name").Default("NewValue"),
        F::AfterDefaults([](TElCounter& c) { c.SetVisColorRun(0xFF0000); }),
    };
    return list;
}

void TElCounter::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElCounter::Tic6() {
    const TIntfInfo* s = IntfTriggerValue();
    if (!s || s->AmorphType() != atBit) return;
    const bool b = s->GX();
    if (b && !FSlopeMarker) FSlopeCountValue.fetch_add(1);
    FSlopeMarker = b;
}

int32_t TElCounter::CurrentValue() const {
    const TIntfInfo* s = IntfTriggerValue();
    if (!s) return 999;
    switch (s->AmorphType()) {
        case atBit: return FSlopeCountValue.load();
        case atSWord: return static_cast<int16_t>(s->GW());
        case atSDWord: return static_cast<int32_t>(s->GD());
        default: return 999;
    }
}
