/*
 * Enters the fluid, thermal and related sensor classes in the program's registries under fixed
 * stream names, together with the texts, help numbers and tree pictures that describe them. One
 * function does the work: it installs the filling support for products, registers the drive
 * classes and two plain stream classes, then hands one descriptor per element type to the shared
 * type registry. Last it adds a hook that empties two global lists when a plant is cleared. A
 * static flag lets the registrations run once per process, while the filling support is installed
 * on each call.
 */
#include "elements/process/ProcessRegister.h"

#include "drives/AntriebClassList.h"
#include "elements/process/DynFuellung.h"
#include "elements/process/ElDiode.h"
#include "elements/process/ElFlansch.h"
#include "elements/process/ElFluidor.h"
#include "elements/process/ElFluidSensors.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElReaktor.h"
#include "elements/process/ElRohr.h"
#include "elements/process/ElThermik.h"
#include "elements/process/ElTopf.h"
#include "elements/process/ElUltraSens.h"
#include "elements/process/Medium.h"
#include "plant/ModulFactory.h"

namespace korvex {

// Two parts with different lifetimes: the call before the flag test runs every time, everything
// after it once. A new registration therefore belongs below the test, or a second call would enter
// it twice.
void RegisterProcessElements() {
    // Fillable products hold a liquid once this library is in.
    fluid::InstallDynFuellung();
    // A plain bool without a lock, so calls must not overlap on different threads.
    static bool done = false;
    if (done) return;
    // Set before the work begins, so a nested call during registration returns at once. It also
    // means that an exception further down is not followed by a second attempt on the next call.
    done = true;
    RegisterDriveClasses();
    // The names are spelled out as strings and not derived from the type, so renaming a C++ class
    // leaves its stream name unchanged.
    RegisterZStreamClass<TMedium>("TMedium");
    RegisterZStreamClass<TRohrSchiebeReg>("TRohrSchiebeReg");
    auto& reg = TModulTypeRegistry::Instance();
    // Designated initializers: a member left out keeps the descriptor's default, and those given
    // must stand in the order in which the descriptor declares them. This entry, for example,
    // names no TreeImageIndex and no FixedSignals.
    reg.RegisterElementType<TElFluidor>({.StreamName = "TElFluidor", .Name = "Fluidor",
                                         .Explanation = "Verwandelt Dyns in Flüssigkeit.", .Category = ecFluid,
                                         .HelpContext = 1189});
    // The pipe segment goes in through RegisterStoredType, without explanation or category, unlike
    // the elements around it. It shares help number 1172 with the pipe.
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
    // FixedSignals is 1 for the measuring and switching types: this one, the flow, level and
    // pressure meters, the level switch, thermometer, thermostat and ultrasonic sensor. The other
    // entries leave it at its default.
    reg.RegisterElementType<TElAnalyse>({.StreamName = "TElAnalyse", .Name = "Analysator",
                                         .Explanation = "Bestimmt die Anteil eines Mediums.", .Category = ecFluid,
                                         .HelpContext = 1183, .FixedSignals = 1});
    // Flow meter, level meter and pressure sensor share tree picture 30, so changing the picture
    // of one means giving it an index of its own.
    reg.RegisterElementType<TElDurchFlussMesser>({.StreamName = "TElDurchFlussMesser", .Name = "Durchflussmesser",
                                                  .Explanation = "Misst den Fluss durch Rohr/Ventil/Pumpe.",
                                                  .Category = ecFluid, .HelpContext = 1176, .TreeImageIndex = 30,
                                                  .FixedSignals = 1});
    reg.RegisterElementType<TElFuellStand>({.StreamName = "TElFuellStand", .Name = "Füllstandsmesser",
                                            .Explanation = "Misst das Niveau in Behältern.", .Category = ecFluid,
                                            .HelpContext = 1171, .TreeImageIndex = 30, .FixedSignals = 1});
    reg.RegisterElementType<TElDruckSensor>({.StreamName = "TElDruckSensor", .Name = "Drucksensor",
                                             .Explanation = "Misst den Druck in Rohr/Ventil/Pumpe/Flansch/Behälter.",
                                             .Category = ecFluid, .HelpContext = 1188, .TreeImageIndex = 30,
                                             .FixedSignals = 1});
    // kTreeImageByClass takes the place of a fixed picture index here and at the thermostat, the
    // two types that switch at a threshold.
    reg.RegisterElementType<TElNiveau>({.StreamName = "TElNiveau", .Name = "Niveau-Schalter",
                                        .Explanation = "Für Behälter, schaltend.", .Category = ecFluid,
                                        .HelpContext = 1186, .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    // The characteristic curve and the thermal mass name no category, so both get the descriptor's
    // default one.
    reg.RegisterElementType<TElKennLinie>({.StreamName = "TElKennLinie", .Name = "Kennlinie",
                                           .Explanation = "Z.Z. nur für Heizung.", .HelpContext = 1253});
    reg.RegisterElementType<TElThermMasse>({.StreamName = "TElThermMasse", .Name = "Thermische Masse",
                                            .Explanation = "Für Heizung, Thermometer und Thermostat.", .HelpContext = 1252});
    reg.RegisterElementType<TElThermometer>({.StreamName = "TElThermometer", .Name = "Thermometer",
                                             .Explanation = "Für thermische Masse.", .Category = ecSensor,
                                             .HelpContext = 1254, .TreeImageIndex = 2, .FixedSignals = 1});
    reg.RegisterElementType<TElThermostat>({.StreamName = "TElThermostat", .Name = "Thermostat",
                                            .Explanation = "Mit Hysterese, für thermische Masse.", .Category = ecSensor,
                                            .HelpContext = 1258, .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    reg.RegisterElementType<TElHeizung>({.StreamName = "TElHeizung", .Name = "Heizung",
                                         .Explanation = "Erhöht/erniedrigt die Temperator der thermischen Masse.",
                                         .Category = ecActor, .HelpContext = 1256});
    reg.RegisterElementType<TElReaktor>({.StreamName = "TElReaktor", .Name = "Reaktor",
                                         .Explanation = "Wandelt Medien ineinander um.", .Category = ecFluid,
                                         .HelpContext = 1187});
    reg.RegisterElementType<TElUltraSens>({.StreamName = "TElUltraSens", .Name = "Ultra Schall Sensor",
                                           .Explanation = "Misst den Abstand zu Dyns.", .Category = ecSensor,
                                           .HelpContext = 1105, .TreeImageIndex = 13, .FixedSignals = 1});
    // The curve and mass lists are reached through global accessors and outlive a single plant, so
    // without this hook entries of a cleared plant would stay in them. The lambda captures nothing
    // and fetches both lists when it runs. It stands behind the flag so that it is added once.
    korvex::AddPlantClearHook([] {
        KennLinienListe().Clear();
        ThermMassenListe().Clear();
    });
}

}  // namespace korvex
