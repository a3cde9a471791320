#include "elements/material/ElFBand.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElTerminator.h"
#include "plant/ModulFactory.h"

namespace korvex {
void RegisterMaterialClasses() {
    RegisterDriveClasses();
    TModulTypeRegistry& reg = TModulTypeRegistry::Instance();
    reg.RegisterElementType<TElFBand>("TElFBand");
    reg.RegisterElementType<TElGenerator>("TElGenerator");
    reg.RegisterElementType<TElTerminator>("TElTerminator");
}
}  // namespace korvex
