/*
 * Sets up the signal-side element classes at program start-up: each class is handed to one shared
 * type registry together with a descriptor holding its stream name, display name, help page, tree
 * image and signal count. Control runs straight down a single function, and a static flag lets its
 * body run once per process. Two hooks are added on the way, so that clearing a plant also empties
 * the sensor lists and the background list. The classes are passed as template arguments, which is
 * why the header of each element has to be included here.
 */
#include "elements/signal/ElBackGround.h"
#include "elements/signal/ElBitBase.h"
#include "elements/signal/ElCounter.h"
#include "elements/signal/ElDataChip.h"
#include "elements/signal/ElDisplays.h"
#include "elements/signal/ElDynPeek.h"
#include "elements/signal/ElJoyStick.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElMarkerDetect.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/ElRegler2.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/ElSound.h"
#include "elements/signal/ElSpeedTrig.h"
#include "elements/signal/ElSpion.h"
#include "elements/signal/ElStufen.h"
#include "elements/signal/ElTaster.h"
#include "elements/signal/SensorLists.h"
#include "plant/PlantLists.h"
#include "plant/ModulFactory.h"
#include "signals/IntfInfo.h"

namespace korvex {

// Has two parts: the call to RegisterSignals, made on every entry, and the registrations, made on
// the first entry only. A new element class needs its header above and one entry below, placed
// after the guard so that it is registered a single time.
void RegisterSignalElements() {
    // Stands before the guard, so it runs again whenever this function is called again. The flag
    // below gives it no protection, and it has to cope with repetition by itself.
    RegisterSignals();
    // Initialized once and kept for the life of the process. Clearing a plant does not reset it,
    // so the types and hooks registered below stay in force for the next plant. It is a plain bool
    // without locking, so calls must not overlap between threads.
    static bool done = false;
    // On a second call this leaves before either AddPlantClearHook is reached. Without it both
    // hooks would be added again and each type would be registered twice.
    if (done) return;
    // Set before the work, not after it: a nested call made during registration returns at once
    // instead of starting over. The price is that a registration ended by an exception is not
    // repeated by a later call.
    done = true;
    // Cams, chips and continuous material must not outlive a cleared plant in these lists.
    AddPlantClearHook([] { SensorLists().Clear(); });
    // The reference matters: a plain auto would ask for a copy, and the entries would then not
    // reach the shared registry.
    auto& reg = TModulTypeRegistry::Instance();
    // Designated initializers must follow the order in which the descriptor declares its fields,
    // so StreamName comes first and FixedSignals last in all entries. A field left out takes the
    // default of the descriptor, as Explanation and Category do here.
    reg.RegisterStoredType<TElBitBase>({.StreamName = "TElBitBase", .Name = "Bit", .HelpContext = 1085,
                                        .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    // StreamName repeats the class name, but as a literal: renaming the class does not change it,
    // and the two have to be kept in step by hand. The umlauts in the texts are ordinary narrow
    // literals, so the encoding in which this file is saved and compiled decides their bytes.
    reg.RegisterElementType<TElLichtS>({.StreamName = "TElLichtS", .Name = "Lichtschranke",
                                        .Explanation = "Für Dyns, drehbar.", .Category = ecSensor,
                                        .HelpContext = 1100, .TreeImageIndex = 13, .FixedSignals = 1});
    reg.RegisterElementType<TElLichtT>({.StreamName = "TElLichtT", .Name = "Lichttaster",
                                        .Explanation = "Für Dyns, ist rechtwinklig ausgerichtet.",
                                        .Category = ecSensor, .HelpContext = 1101, .TreeImageIndex = 13,
                                        .FixedSignals = 1});
    reg.RegisterElementType<TElLichtGitter>({.StreamName = "TElLichtGitter", .Name = "Lichtgitter",
                                             .Explanation = "Lichtschranke mit großen Bereich.",
                                             .Category = ecControl, .HelpContext = 1092, .TreeImageIndex = 34,
                                             .FixedSignals = 1});
    reg.RegisterElementType<TElBarCode>({.StreamName = "TElBarCode", .Name = "Barcode-Leser",
                                         .Explanation = "Liest/schreibt BarCode und Farbe von Dyns.",
                                         .Category = ecSensor, .HelpContext = 1125, .TreeImageIndex = 42,
                                         .FixedSignals = 1});
    // TreeImageIndex is left out here, which selects the descriptor's default. That is a different
    // choice from writing kTreeImageByClass, so don't swap one for the other without looking at
    // the descriptor.
    reg.RegisterElementType<TElBewegungsmelder>({.StreamName = "TElBewegungsmelder", .Name = "Bewegungsmelder",
                                                 .Explanation = "Erkennt, ob sich Dyns in einem Bereich bewegen.",
                                                 .Category = ecSensor, .HelpContext = 1129, .FixedSignals = 1});
    // Declares four signals. Code that fetches a signal by number through SignalAt is still
    // checked against the module's current count: with four infos present, index 3 is looked up,
    // while 4 and -1 give a null pointer.
    reg.RegisterElementType<TElLaufrad>({.StreamName = "TElLaufrad", .Name = "Laufrad",
                                         .Explanation = "Misst Geschwindigkeit/Weg von kont. Dyns.",
                                         .Category = ecSensor, .HelpContext = 1197, .FixedSignals = 4});
    reg.RegisterElementType<TElMarkerDetect>({.StreamName = "TElMarkerDetect", .Name = "Mark Detector",
                                              .Explanation = "Erkennt Markierungen, auch den Abstand.",
                                              .Category = ecSensor, .HelpContext = 1107, .FixedSignals = 4});
    reg.RegisterStoredType<TElImageClassTest>({.StreamName = "TElImageClassTest", .Name = "ImageClassTest",
                                               .HelpContext = 18120, .TreeImageIndex = 3});
    reg.RegisterElementType<TElDataChip>({.StreamName = "TElDataChip", .Name = "DatenChip",
                                          .Explanation = "RFID-Chip zum Gebrauch mit der Antenne.",
                                          .HelpContext = 1238});
    reg.RegisterElementType<TElAntenne>({.StreamName = "TElAntenne", .Name = "Antenne",
                                         .Explanation = "Liest/schreibt RFID-Chips.", .HelpContext = 1239,
                                         .TreeImageIndex = 40, .FixedSignals = 4});
    reg.RegisterElementType<TElDynPeek>({.StreamName = "TElDynPeek", .Name = "DynPeek",
                                         .Explanation = "Liest Eigenschaften von Dyns wie Größe, Volumen u.a.",
                                         .Category = ecSensor, .HelpContext = 1143, .FixedSignals = 4});
    // The text calls this element old, yet it goes through RegisterElementType, unlike the old
    // classes at the end of the function, which use RegisterStoredType.
    reg.RegisterElementType<TElDynPoke>({.StreamName = "TElDynPoke", .Name = "DynPoke",
                                         .Explanation = "Ändert Eigenschaften von Dyns. Alt, Transformer verwenden.",
                                         .HelpContext = 1141, .TreeImageIndex = 6, .FixedSignals = 2});
    // Operator elements.
    reg.RegisterElementType<TElLED>({.StreamName = "TElLED", .Name = "LED", .Explanation = "Leuchtmelder",
                                     .Category = ecControl, .HelpContext = 1090, .TreeImageIndex = kTreeImageByClass,
                                     .FixedSignals = 1});
    // Shares help page 1090 with the LED. Help numbers repeat in several places here, so they
    // cannot serve as a key to find a type.
    reg.RegisterElementType<TElBlinker>({.StreamName = "TElBlinker", .Name = "Blinker",
                                         .Explanation = "Auch bei Zeitraffer normales Blinken.",
                                         .Category = ecControl, .HelpContext = 1090,
                                         .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    // Registered with RegisterStoredType and without an Explanation, whereas the three push-button
    // and switch classes that follow use RegisterElementType. All four share help page 1110.
    reg.RegisterStoredType<TElTaster>({.StreamName = "TElTaster", .Name = "Taster", .Category = ecControl,
                                       .HelpContext = 1110, .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    reg.RegisterElementType<TElSchliesser>({.StreamName = "TElSchliesser", .Name = "Schließer",
                                            .Explanation = "Nicht rastend, normal offen.", .Category = ecControl,
                                            .HelpContext = 1110, .TreeImageIndex = kTreeImageByClass,
                                            .FixedSignals = 1});
    reg.RegisterElementType<TElOeffner>({.StreamName = "TElOeffner", .Name = "Öffner",
                                         .Explanation = "Nicht rastend, normal geschlossen.", .Category = ecControl,
                                         .HelpContext = 1110, .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    reg.RegisterElementType<TElSchalter>({.StreamName = "TElSchalter", .Name = "Schalter",
                                          .Explanation = "Rastend, Status-Wechsel durch Klick.",
                                          .Category = ecControl, .HelpContext = 1110,
                                          .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    reg.RegisterElementType<TElStufenSchalter>({.StreamName = "TElStufenSchalter", .Name = "Stufenschalter",
                                                .Explanation = "Von mehreren ist immer nur einer aktiv.",
                                                .Category = ecControl, .HelpContext = 1113,
                                                .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    // The digit belongs to the stream name. TElRegler, without it, is a separate class with its
    // own entry near the end, so the two names must stay distinct.
    reg.RegisterElementType<TElRegler2>({.StreamName = "TElRegler2", .Name = "Schieberegler",
                                         .Explanation = "Zur Werte-Eingabe mittels Maus.", .Category = ecControl,
                                         .HelpContext = 1160, .TreeImageIndex = 2, .FixedSignals = 1});
    reg.RegisterElementType<TElCounter>({.StreamName = "TElCounter", .Name = "Zähler",
                                         .Explanation = "Über Tage/Monate speichernder Ereigniszähler.",
                                         .HelpContext = 30028, .TreeImageIndex = 3, .FixedSignals = 1});
    reg.RegisterElementType<TElSpeedTrigger>({.StreamName = "TElSpeedTrigger", .Name = "SpeedTrigger",
                                              .Explanation = "Beeinflusst die Simulationsgeschwindigkeit.",
                                              .HelpContext = 18121, .TreeImageIndex = kTreeImageByClass,
                                              .FixedSignals = 1});
    reg.RegisterElementType<TElSound>({.StreamName = "TElSound", .Name = "Klang",
                                       .Explanation = "Für Anfahrwarnung u.ä.", .HelpContext = 1237, .FixedSignals = 1});
    // Has both an Explanation and a Category and still uses RegisterStoredType. Which of the two
    // calls applies therefore cannot be read off the filled fields.
    reg.RegisterStoredType<TElJoyStick>({.StreamName = "TElJoyStick", .Name = "JoyStick",
                                         .Explanation = "Liest JoyStick/GamePad/Lenkrad usw. (USB-Port)",
                                         .Category = ecControl, .HelpContext = 18125, .TreeImageIndex = 3,
                                         .FixedSignals = 2});
    reg.RegisterElementType<TElMeister>({.StreamName = "TElMeister", .Name = "Meisterschalter",
                                         .Explanation = "Mehrere Stellungen setzen Kombination von Eingängen.",
                                         .Category = ecControl, .HelpContext = 1165, .TreeImageIndex = 41});
    // Displays and recorders.
    reg.RegisterStoredType<TElMultiAdr>({.StreamName = "TElMultiAdr", .Name = "MultiAddress", .HelpContext = 1085});
    reg.RegisterElementType<TElOsc>({.StreamName = "TElOsc", .Name = "Oszillograph",
                                     .Explanation = "Zeichnet binäre und analoge Werte auf.", .Category = ecControl,
                                     .HelpContext = 1235, .TreeImageIndex = 32});
    reg.RegisterElementType<TElDigiAnz>({.StreamName = "TElDigiAnz", .Name = "Digitalanzeige",
                                         .Explanation = "Stellt Zahlen in verschiedenen Formaten dar.",
                                         .Category = ecControl, .HelpContext = 1150, .TreeImageIndex = 20,
                                         .FixedSignals = 1});
    reg.RegisterElementType<TElText>({.StreamName = "TElText", .Name = "Text-Anzeige",
                                      .Explanation = "Meldungen durch Bits auswählen.", .Category = ecControl,
                                      .HelpContext = 1230, .TreeImageIndex = 20, .FixedSignals = 1});
    reg.RegisterElementType<TElString>({.StreamName = "TElString", .Name = "String-Anzeige",
                                        .Explanation = "Stellt STEP7-Strings dar.", .Category = ecControl,
                                        .HelpContext = 1259, .TreeImageIndex = 19, .FixedSignals = 1});
    reg.RegisterElementType<TElSchrift>({.StreamName = "TElSchrift", .Name = "Beschriftung",
                                         .Explanation = "Einstellbare Größe.", .HelpContext = 30014});
    reg.RegisterElementType<TElSystemMonitor>({.StreamName = "TElSystemMonitor", .Name = "SystemMonitor",
                                               .Explanation = "Simulationsrate, virtuelle Zeit, u.ä.",
                                               .Category = ecControl, .HelpContext = 1086, .FixedSignals = 4});
    reg.RegisterElementType<TElSpion>({.StreamName = "TElSpion", .Name = "Spion",
                                       .Explanation = "Erfasst die Position von Maschinenteilen.", .Category = ecSensor,
                                       .HelpContext = 1170, .FixedSignals = 3});
    // Five is the highest signal count declared in this function.
    reg.RegisterElementType<TElFreePoint>({.StreamName = "TElFreePoint", .Name = "Free Point",
                                           .Explanation = "Bewegt Maschinenteile zu irgend einem Ort.",
                                           .HelpContext = 1250, .FixedSignals = 5});
    // PLC access.
    reg.RegisterElementType<TElPoke2>({.StreamName = "TElPoke2", .Name = "Poke",
                                       .Explanation = "Alt, Elementfunktionen verwenden.", .HelpContext = 1142,
                                       .TreeImageIndex = 6, .FixedSignals = 1});
    // Carries the same text as Poke above but is registered through the other call. Keep that
    // difference when editing the pair.
    reg.RegisterStoredType<TElPeek>({.StreamName = "TElPeek", .Name = "Peek",
                                     .Explanation = "Alt, Elementfunktionen verwenden.", .HelpContext = 1147,
                                     .FixedSignals = 1});
    // The floor plan under the plant.
    reg.RegisterElementType<TElBackGround>({.StreamName = "TElBackGround", .Name = "Hintergrund",
                                            .Explanation = "Erleichtert das Konstruieren von Anlagen.",
                                            .HelpContext = 1232});
    // TSensorLists::Clear does not touch this list, hence a hook of its own. The lambda captures
    // nothing and fetches the list only when the hook runs.
    AddPlantClearHook([] { BackgroundList().clear(); });
    // Old classes, replaced after loading.
    reg.RegisterStoredType<TElRegler>({.StreamName = "TElRegler", .Name = "Regler (alt)", .HelpContext = 1085,
                                       .FixedSignals = 1});
    reg.RegisterStoredType<TElAnzeige>({.StreamName = "TElAnzeige", .Name = "Anzeige (alt)", .HelpContext = 1150,
                                        .FixedSignals = 1});
    // Differs from the previous entry by the final D alone. Each class needs its own entry,
    // because one call ties one class to one stream name.
    reg.RegisterStoredType<TElAnzeigeD>({.StreamName = "TElAnzeigeD", .Name = "AnzeigeD (alt)", .HelpContext = 1150,
                                         .FixedSignals = 1});
    reg.RegisterStoredType<TElWordPoke>({.StreamName = "TElWordPoke", .Name = "WordPoke", .HelpContext = 1085,
                                         .FixedSignals = 1});
    // The word order is reversed against TElWordPoke just above. They are two classes with two
    // stream names, easily confused when copying an entry.
    reg.RegisterStoredType<TElPokeWordD>({.StreamName = "TElPokeWordD", .Name = "PokeWordD", .HelpContext = 1085,
                                          .FixedSignals = 1});
}

}  // namespace korvex
