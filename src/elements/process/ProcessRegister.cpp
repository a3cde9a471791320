#include "elements/process/ProcessRegister.h"

#include "drives/AntriebClassList.h"
#include "elements/process/ElDiode.h"
#include "elements/process/ElFlansch.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElTopf.h"
#include "elements/process/Medium.h"
#include "plant/ModulFactory.h"

namespace korvex {

void RegisterProcessElements() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterDriveClasses();
    RegisterZStreamClass<TMedium>("TMedium");
    RegisterZStreamClass<TRohrSchiebeReg>("TRohrSchiebeReg");
    RegisterZStreamClass<TElRohrSeg>("TElRohrSeg");
    auto& reg = TModulTypeRegistry::Instance();
    reg.RegisterElementType<TElRohr>("TElRohr");
    reg.RegisterElementType<TElTopf>("TElTopf");
    reg.RegisterElementType<TElFlansch>("TElFlansch");
    reg.RegisterElementType<TElPumpe>("TElPumpe");
    reg.RegisterElementType<TElVentil>("TElVentil");
    reg.RegisterElementType<TElDiode>("TElDiode");
    reg.RegisterElementType<TElBypass>("TElBypass");
}

}  // namespace korvex
