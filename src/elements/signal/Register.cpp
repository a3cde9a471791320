#include "elements/signal/ElBackGround.h"
#include "elements/signal/ElBitBase.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElDataChip.h"
#include "elements/signal/ElDynPeek.h"
#include "elements/signal/ElJoyStick.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElMarkerDetect.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/ElSound.h"
#include "elements/signal/ElSpeedTrig.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "elements/signal/SensorLists.h"
#include "plant/PlantLists.h"
#include "plant/ModulFactory.h"
#include "signals/IntfInfo.h"

namespace korvex {

void RegisterSignalElements() {
    RegisterSignals();
    static bool done = false;
    if (done) return;
    done = true;
    // Cams, chips and continuous material must not outlive a cleared plant in these lists.
    AddPlantClearHook([] { SensorLists().Clear(); });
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
    // Operator elements.
    reg.RegisterElementType<TElLED>("TElLED");
    reg.RegisterElementType<TElBlinker>("TElBlinker");
    RegisterZStreamClass<TElTaster>("TElTaster");
    reg.RegisterElementType<TElSchliesser>("TElSchliesser");
    reg.RegisterElementType<TElOeffner>("TElOeffner");
    reg.RegisterElementType<TElSchalter>("TElSchalter");
    reg.RegisterElementType<TElStufenSchalter>("TElStufenSchalter");
    reg.RegisterElementType<TElRegler2>("TElRegler2");
    reg.RegisterElementType<TElCounter>("TElCounter");
    reg.RegisterElementType<TElSpeedTrigger>("TElSpeedTrigger");
    reg.RegisterElementType<TElSound>("TElSound");
    RegisterZStreamClass<TElJoyStick>("TElJoyStick");
    // PLC access.
    reg.RegisterElementType<TElPoke2>("TElPoke2");
    RegisterZStreamClass<TElPeek>("TElPeek");
    // The floor plan under the plant.
    reg.RegisterElementType<TElBackGround>("TElBackGround");
    AddPlantClearHook([] { BackgroundList().clear(); });
    // Old classes, replaced after loading.
    RegisterZStreamClass<TElRegler>("TElRegler");
    RegisterZStreamClass<TElWordPoke>("TElWordPoke");
    RegisterZStreamClass<TElPokeWordD>("TElPokeWordD");
}

}  // namespace korvex
