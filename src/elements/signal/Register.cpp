#include "elements/signal/ElBitBase.h"
#include "elements/signal/ElDataChip.h"
#include "elements/signal/ElDynPeek.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElMarkerDetect.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/SensorLists.h"
#include "plant/ModulFactory.h"
#include "signals/IntfInfo.h"

namespace korvex {

void RegisterSignalElements() {
    RegisterSignals();
    static bool done = false;
    if (done) return;
    done = true;
    auto& reg = TModulTypeRegistry::Instance();
    RegisterZStreamClass<TElBitBase>("TElBitBase");
    reg.RegisterElementType<TElLichtS>("TElLichtS");
    reg.RegisterElementType<TElLichtT>("TElLichtT");
    reg.RegisterElementType<TElLichtGitter>("TElLichtGitter");
    reg.RegisterElementType<TElBarCode>("TElBarCode");
    reg.RegisterElementType<TElBewegungsmelder>("TElBewegungsmelder");
    reg.RegisterElementType<TElLaufrad>("TElLaufrad");
    reg.RegisterElementType<TElMarkerDetect>("TElMarkerDetect");
    RegisterZStreamClass<TElImageClassTest>("TElImageClassTest");
    reg.RegisterElementType<TElDataChip>("TElDataChip");
    reg.RegisterElementType<TElAntenne>("TElAntenne");
    reg.RegisterElementType<TElDynPeek>("TElDynPeek");
    reg.RegisterElementType<TElDynPoke>("TElDynPoke");
}

}  // namespace korvex
