#include "drives/AntriebClassList.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElTerminator.h"
#include "plant/ModulFactory.h"

namespace korvex {
void RegisterMaterialClasses() {
    RegisterDriveClasses();
    static bool done = false;
    if (done) return;
    done = true;
    TModulTypeRegistry& reg = TModulTypeRegistry::Instance();
    reg.RegisterElementType<TElFBand>("TElFBand");
    reg.RegisterElementType<TElGenerator>("TElGenerator");
    reg.RegisterElementType<TElTerminator>("TElTerminator");
}
}  // namespace korvex
