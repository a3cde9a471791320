/*
 * Enters the changer and editing-aid element classes in the shared type registry, so that they are
 * known there by stream name together with their display texts. Control is a single pass: fetch
 * the registry instance, then make one registration call per class with a descriptor of named
 * fields. Classes in current use go through RegisterElementType, while the superseded converter
 * goes through RegisterStoredType. Repeated calls have no further effect.
 */
#include "elements/material/ChangerRegister.h"

#include "elements/material/ElDynChange.h"
#include "elements/material/ElDynMover.h"
#include "elements/material/ElEditHilfen.h"
#include "elements/material/ElKuehlStern.h"
#include "plant/ModulFactory.h"

namespace korvex {
void RegisterChangerClasses() {
    // The flag is set before the first registration, so a second or nested call returns at once
    // and no class is entered twice. It is a plain bool without locking, so the first call must
    // not run on two threads at the same time.
    static bool done = false;
    if (done) return;
    done = true;
    TModulTypeRegistry& reg = TModulTypeRegistry::Instance();
    reg.RegisterElementType<TElAttraktor>({.StreamName = "TElAttraktor", .Name = "Attraktor",
                                           .Explanation = "Wird immer in der Mitte eines Fensters dargestellt.",
                                           .Category = ecMisc, .HelpContext = 1058,
                                           .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    reg.RegisterElementType<TElKreuz>({.StreamName = "TElKreuz", .Name = "Kreuz",
                                       .Explanation = "Editierhilfe, verschiedene Anwendungen.",
                                       .Category = ecMisc, .HelpContext = 1056,
                                       .TreeImageIndex = 19});
    // Descriptor fields left out here, such as Category and TreeImageIndex, take the defaults of
    // the descriptor type. The named ones must follow its declaration order, or the initializer
    // does not compile.
    reg.RegisterElementType<TElStange>({.StreamName = "TElStange", .Name = "Stange",
                                        .Explanation = "Verbindet Maschinenteile. Nur Darstellung.", .HelpContext = 1070});
    reg.RegisterElementType<TElDynConvert2>({.StreamName = "TElDynConvert2", .Name = "DynConverter",
                                             .Explanation = "Ändert verschiedenen Eigenschaften von Dyns.",
                                             .HelpContext = 1006, .TreeImageIndex = 31, .FixedSignals = 1});
    // The old converter is read from plant files only and replaced after loading.
    reg.RegisterStoredType<TElDynConvert>({.StreamName = "TElDynConvert", .Name = "DynConverter (alt)",
                                           .HelpContext = 1006});
    reg.RegisterElementType<TElTeiler>({.StreamName = "TElTeiler", .Name = "Teiler",
                                        .Explanation = "Zerlegt Dyns in gleich große Teile.", .Category = ecMisc,
                                        .HelpContext = 1122, .TreeImageIndex = 18, .FixedSignals = 1});
    // FixedSignals has to agree with the signals the class creates in IntfInfoNames: five here
    // (active, three sizes, duration), two for the sleeper below.
    reg.RegisterElementType<TElTransformer>({.StreamName = "TElTransformer", .Name = "Transformer",
                                             .Explanation = "Verformt Dyns.", .Category = ecActor, .HelpContext = 1276,
                                             .FixedSignals = 5});
    reg.RegisterElementType<TElSleeper>({.StreamName = "TElSleeper", .Name = "Schläfer",
                                         .Explanation = "Macht Dyns zweiweilig inaktiv.", .Category = ecMisc,
                                         .HelpContext = 31300, .FixedSignals = 2});
    reg.RegisterElementType<TElDynMover>({.StreamName = "TElDynMover", .Name = "DynMover",
                                          .Explanation = "Definierte Verschiebung & Drehung von Dyns.",
                                          .HelpContext = 1303, .FixedSignals = 5});
    reg.RegisterElementType<TElKuehlSternWender>({.StreamName = "TElKuehlSternWender", .Name = "Kühlsternwender",
                                                  .Explanation = "Speichert zwischenzeitlich viele Dyns.",
                                                  .HelpContext = 1231, .TreeImageIndex = 26});
}
}  // namespace korvex
