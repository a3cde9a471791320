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
    auto& reg = TModulTypeRegistry::Instance();
    reg.RegisterStoredType<TElRohrSeg>({.StreamName = "TElRohrSeg", .Name = "Rohrsegment", .HelpContext = 1172});
    reg.RegisterElementType<TElRohr>({.StreamName = "TElRohr", .Name = "Rohr",
                                      .Explanation = "Verbindet Behälter/Flansche", .Category = ecFluid,
                                      .HelpContext = 1172, .TreeImageIndex = 37});
    reg.RegisterElementType<TElTopf>({.StreamName = "TElTopf", .Name = "Behälter",
                                      .Explanation = "Tank, Becken, Speicher.", .Category = ecFluid,
                                      .HelpContext = 1167, .TreeImageIndex = 27});
    reg.RegisterElementType<TElFlansch>({.StreamName = "TElFlansch", .Name = "Flansch",
                                         .Explanation = "Verbindet Rohre/Ventile/Pumpen.", .Category = ecFluid,
                                         .HelpContext = 1173, .TreeImageIndex = 38});
    reg.RegisterElementType<TElPumpe>({.StreamName = "TElPumpe", .Name = "Pumpe",
                                       .Explanation = "Verschiende Antriebsarten.", .Category = ecFluid,
                                       .HelpContext = 1168, .TreeImageIndex = 28});
    reg.RegisterElementType<TElVentil>({.StreamName = "TElVentil", .Name = "Ventil",
                                        .Explanation = "Schaltet oder regelt den Fluss.", .Category = ecFluid,
                                        .HelpContext = 1174, .TreeImageIndex = 29});
    reg.RegisterElementType<TElDiode>({.StreamName = "TElDiode", .Name = "Rückschlagventil",
                                       .Explanation = "Gestattet Fluss nur in eine Richtung.", .Category = ecFluid,
                                       .HelpContext = 1178});
    reg.RegisterElementType<TElBypass>({.StreamName = "TElBypass", .Name = "Überdruckventil",
                                        .Explanation = "Zur Druckregelung in Flanschen.", .Category = ecFluid,
                                        .HelpContext = 1175, .TreeImageIndex = 35});
}

}  // namespace korvex
