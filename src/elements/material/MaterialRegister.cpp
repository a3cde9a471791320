#include "drives/AntriebClassList.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElEndS.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElGelenk2.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElLinear.h"
#include "elements/material/ElHaken.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElSticker.h"
#include "elements/material/ElTerminator.h"
#include "elements/signal/SensorLists.h"
#include "plant/ModulFactory.h"

namespace korvex {
void RegisterMaterialClasses() {
    RegisterDriveClasses();
    RegisterSignalElements();
    static bool done = false;
    if (done) return;
    done = true;
    TModulTypeRegistry& reg = TModulTypeRegistry::Instance();
    reg.RegisterElementType<TElFBand>("TElFBand");
    reg.RegisterElementType<TElGenerator>("TElGenerator");
    reg.RegisterElementType<TElTerminator>("TElTerminator");
    reg.RegisterElementType<TElFBogen>("TElFBogen");
    reg.RegisterElementType<TElFBogen45>("TElFBogen45");
    reg.RegisterElementType<TElFBandDreh>("TElFBandDreh");
    reg.RegisterElementType<TElFBandArc>("TElFBandArc");
    reg.RegisterElementType<TElDrehTisch>("TElDrehTisch");
    reg.RegisterElementType<TElHaken>("TElHaken");
    reg.RegisterElementType<TElAHaken>("TElAHaken");
    reg.RegisterElementType<TElSchieber>("TElSchieber");
    reg.RegisterElementType<TElKeil>("TElKeil");
    reg.RegisterElementType<TElPresse>("TElPresse");
    reg.RegisterElementType<TElSticker>("TElSticker");
    reg.RegisterElementType<TElKlinke>("TElKlinke");
    reg.RegisterElementType<TElMarker>("TElMarker");
    reg.RegisterElementType<TElLinearEndS>("TElLinearEndS");
    reg.RegisterElementType<TElGelenk2>("TElGelenk2");
    reg.RegisterElementType<TElEndS>("TElEndS");
    reg.RegisterElementType<TElNase2>("TElNase2");
    reg.RegisterElementType<TElKasten>("TElKasten");
    reg.RegisterElementType<TElKastTransp>("TElKastTransp");
    // The old mover is read from plant files only and replaced after loading.
    RegisterZStreamClass<TElLinear>("TElLinear");
    // Only the stored variant of rotatable products has a stream name; marks are never stored.
    RegisterZStreamClass<TElSemiDynDreh>("TElSemiDynDreh");
    SetDynDrehMaker([](TElDynamik& old) -> TElDyn* { return ConvertToDynDreh(old); });
}
}  // namespace korvex
