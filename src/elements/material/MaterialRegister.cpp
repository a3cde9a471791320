/*
 * Makes the conveying, moving and product classes known to the module registry and installs the
 * callbacks that go with them. RegisterMaterialClasses has the drive and signal classes registered
 * first, then fills the registry in one pass, with the rider and changer groups added by functions
 * of their own. The registration method chosen for a class states how it comes into being: as an
 * element in its own right, from a plant file or another object, or at run time only. The last
 * step hooks into the clearing of the plant, where shared lists are emptied.
 */
#include "drives/AntriebClassList.h"
#include "elements/material/ChangerRegister.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElEndS.h"
#include "elements/material/ElFBand.h"
#include "elements/material/ElFBandDreh.h"
#include "elements/material/ElFBogen.h"
#include "elements/material/ElGelenk2.h"
#include "elements/material/ElGenerator.h"
#include "elements/material/ElSps.h"
#include "elements/material/ElTelePort.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElEhb.h"
#include "elements/material/ElKette.h"
#include "elements/material/ElKlammer.h"
#include "elements/material/ElStauTunnel.h"
#include "elements/material/ElKontDyn.h"
#include "elements/material/ElKontGenerator.h"
#include "elements/material/ElMangelTemp.h"
#include "elements/material/ElSaege.h"
#include "elements/material/ElSchlaufe.h"
#include "elements/material/ElStacker.h"
#include "elements/material/ElUmlenk.h"
#include "elements/material/ElLinear.h"
#include "elements/material/ElHaken.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElReiter.h"
#include "elements/material/ElSchieber.h"
#include "elements/material/ElSpiegel.h"
#include "elements/material/ElSticker.h"
#include "elements/material/ElTerminator.h"
#include "elements/signal/SensorLists.h"
#include "plant/ModulFactory.h"

namespace korvex {
// Can be called again: the part after the guard runs once, while the drive and signal
// registrations are reached on each call and so must cope with repetition themselves. The flag is
// a plain static, so the calls belong in one thread.
void RegisterMaterialClasses() {
    RegisterDriveClasses();
    RegisterSignalElements();
    static bool done = false;
    if (done) return;
    done = true;
    TModulTypeRegistry& reg = TModulTypeRegistry::Instance();
    // The descriptors use designated initializers, which must follow the order in which the
    // members are declared: StreamName, Name, Explanation, Category, HelpContext, TreeImageIndex,
    // FixedSignals. A member left out, like Category here, takes its default. StreamName
    // identifies the class in stored plants and has to stay as it is, whereas Name is display
    // text.
    reg.RegisterElementType<TElFBand>({.StreamName = "TElFBand", .Name = "Förderband",
                                       .Explanation = "Förderband, rechtwinklig ausgerichtet.", .HelpContext = 1190,
                                       .TreeImageIndex = 14});
    reg.RegisterElementType<TElGenerator>({.StreamName = "TElGenerator", .Name = "Generator",
                                           .Explanation = "Erzeugt Dyns.", .Category = ecActor, .HelpContext = 1120,
                                           .TreeImageIndex = kTreeImageByClass, .FixedSignals = 2});
    // The signal count comes from the constant that also sizes the name array in TElTelePort, so
    // both change together. It is 10: five sent and five received.
    reg.RegisterElementType<TElTelePort>({.StreamName = "TElTelePort", .Name = "TeleTür",
                                          .Explanation = "Verbindet zwei Korvex-Instanzen.", .HelpContext = 1278,
                                          .FixedSignals = TelePortSignalCount});
    reg.RegisterElementType<TElSps>({.StreamName = "TElSps", .Name = "Externe CPU",
                                     .Explanation = "Externe Korvex-Instanz als S7-300/400.", .HelpContext = 1148,
                                     .TreeImageIndex = 40});
    // Derived from TElFBand and shown with the same tree image, 14, but it still needs an entry of
    // its own: registration goes by class, and the entry of a base does not cover what derives
    // from it.
    reg.RegisterElementType<TElTerminator>({.StreamName = "TElTerminator", .Name = "Vernichter",
                                            .Explanation = "Vernichtet Dyns.", .HelpContext = 1210,
                                            .TreeImageIndex = 14});
    // The Dreh-Dyns named in the texts of the bends and the turntable are the rotatable products,
    // registered further down as TElSemiDynDreh and TElDynDreh.
    reg.RegisterElementType<TElFBogen>({.StreamName = "TElFBogen", .Name = "Bogenförderband",
                                        .Explanation = "Transportiert Dreh-Dyns mit Drehung um 90 Grad.",
                                        .HelpContext = 1192});
    reg.RegisterElementType<TElFBogen45>({.StreamName = "TElFBogen45", .Name = "Bogenband 45 grd",
                                          .Explanation = "Transportiert Dreh-Dyns mit Drehung um 45 Grad.",
                                          .HelpContext = 1198});
    reg.RegisterElementType<TElFBandDreh>({.StreamName = "TElFBandDreh", .Name = "Drehbares Förderband",
                                           .Explanation = "Band, das im Raum gedreht werden kann.",
                                           .HelpContext = 1193, .TreeImageIndex = 14});
    reg.RegisterElementType<TElFBandArc>({.StreamName = "TElFBandArc", .Name = "Diagonalförderband",
                                          .Explanation = "Bewegt Dyns in 45 Grad zu den Koordinaten-Achsen.",
                                          .HelpContext = 1067, .TreeImageIndex = 14});
    reg.RegisterElementType<TElDrehTisch>({.StreamName = "TElDrehTisch", .Name = "DrehTisch",
                                           .Explanation = "Dreht die auf ihm stehenden Dreh-Dyns.",
                                           .HelpContext = 1200, .TreeImageIndex = 14});
    reg.RegisterElementType<TElHaken>({.StreamName = "TElHaken", .Name = "Haken",
                                       .Explanation = "Zum Heben, Halten, Verschieben von Dyns.", .Category = ecActor,
                                       .HelpContext = 1245, .TreeImageIndex = 17, .FixedSignals = 1});
    // Registered apart from TElHaken, with two fixed signals instead of one. It names no Category
    // and so takes the default, while TElHaken is filed under ecActor.
    reg.RegisterElementType<TElAHaken>({.StreamName = "TElAHaken", .Name = "Automatikhaken",
                                        .Explanation = "Klinkt sich automatisch in Dyns ein und aus.",
                                        .HelpContext = 1240, .TreeImageIndex = kTreeImageByClass, .FixedSignals = 2});
    reg.RegisterElementType<TElSchieber>({.StreamName = "TElSchieber", .Name = "Schieber",
                                          .Explanation = "Schiebt, stoppt Dyns.", .HelpContext = 1247,
                                          .TreeImageIndex = 16, .FixedSignals = 1});
    reg.RegisterElementType<TElKeil>({.StreamName = "TElKeil", .Name = "Keil",
                                      .Explanation = "Zur Trennung von Dyns.", .HelpContext = 1123,
                                      .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    reg.RegisterElementType<TElPresse>({.StreamName = "TElPresse", .Name = "Presse",
                                        .Explanation = "Verkleinert Dyns.", .HelpContext = 1124});
    reg.RegisterElementType<TElSticker>({.StreamName = "TElSticker", .Name = "Sticker",
                                         .Explanation = "Klebt zeitweilig an Dyns.", .HelpContext = 1059,
                                         .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    reg.RegisterElementType<TElKlinke>({.StreamName = "TElKlinke", .Name = "Klinke",
                                        .Explanation = "Zum An- und Abschalten von Haken u.ä.", .HelpContext = 1248,
                                        .TreeImageIndex = kTreeImageByClass, .FixedSignals = 1});
    // Not to be confused with TMarker below: this is the element that sets marks, while TMarker is
    // a mark itself, which the diverter roll hands from one strand to the next.
    reg.RegisterElementType<TElMarker>({.StreamName = "TElMarker", .Name = "Marker",
                                        .Explanation = "Setzt Markierungen auf kont. Dyns.", .Category = ecActor,
                                        .HelpContext = 1201, .FixedSignals = 3});
    // Has the same Name and tree image as the old mover TElLinear further down, so Name is no key;
    // the two are told apart by their stream names.
    reg.RegisterElementType<TElLinearEndS>({.StreamName = "TElLinearEndS", .Name = "Linearbeweger",
                                            .Explanation = "Bewegt Maschinenteile. Enthält interne Sensoren.",
                                            .HelpContext = 1222, .TreeImageIndex = 15, .FixedSignals = 3});
    reg.RegisterElementType<TElGelenk2>({.StreamName = "TElGelenk2", .Name = "Gelenk",
                                         .Explanation = "Gelenk, Achse, Scharnier, Rotor.", .HelpContext = 1251,
                                         .TreeImageIndex = 21});
    reg.RegisterElementType<TElEndS>({.StreamName = "TElEndS", .Name = "Endschalter",
                                      .Explanation = "Erfasst Maschinenteile (keine Dyns).", .Category = ecSensor,
                                      .HelpContext = 1130, .TreeImageIndex = 12, .FixedSignals = 1});
    // Filed under ecSensor together with the limit switch it operates. TElNase further down,
    // labelled as the old one, has a separate stream name, so a plant file can hold either.
    reg.RegisterElementType<TElNase2>({.StreamName = "TElNase2", .Name = "Endschalternase",
                                       .Explanation = "Zur Betätigung von Endschaltern.", .Category = ecSensor,
                                       .HelpContext = 1135, .TreeImageIndex = 25, .FixedSignals = 1});
    reg.RegisterElementType<TElKasten>({.StreamName = "TElKasten", .Name = "Platte",
                                        .Explanation = "Zum Abstellen von Dyns.", .HelpContext = 18120,
                                        .TreeImageIndex = 3});
    reg.RegisterElementType<TElKastTransp>({.StreamName = "TElKastTransp", .Name = "Kasten",
                                            .Explanation = "Zur Strukturierung der Anlage und Darstellungshilfe.",
                                            .HelpContext = 1060, .TreeImageIndex = kTreeImageByClass});
    reg.RegisterElementType<TElKette>({.StreamName = "TElKette", .Name = "Kette",
                                       .Explanation = "Bewegt Maschinenteile, geschlossene Bahn.", .HelpContext = 1227,
                                       .TreeImageIndex = 15});
    reg.RegisterElementType<TElKlammer>({.StreamName = "TElKlammer", .Name = "Klammer",
                                         .Explanation = "Zur Kopplung von Linearbeweger an Dyns.", .Category = ecActor,
                                         .HelpContext = 1087, .TreeImageIndex = kTreeImageByClass, .FixedSignals = 2});
    reg.RegisterElementType<TElStauTunnel>({.StreamName = "TElStauTunnel", .Name = "Stau-Tunnel",
                                            .Explanation = "Wenn viele Dyns gestaut werden müssen.", .HelpContext = 1277,
                                            .FixedSignals = 4});
    // The carrier registered after the track and the bend is meant to run on them, and all three
    // have four fixed signals. The clear hook at the end calls ForgetEhbTracks, so track data does
    // not outlive the plant.
    reg.RegisterElementType<TElElektroHaengeBahn>({.StreamName = "TElElektroHaengeBahn", .Name = "Elektro-Hängebahn",
                                                   .Explanation = "Definiert die Bahn des selbsfahrenden Gehänges.",
                                                   .HelpContext = 1300, .FixedSignals = 4});
    reg.RegisterElementType<TElElektroHaengeBogen>({.StreamName = "TElElektroHaengeBogen", .Name = "Elektro-Hängebogen",
                                                    .Explanation = "Wie Elektrohängebahn für Kurven.",
                                                    .HelpContext = 1301, .FixedSignals = 4});
    reg.RegisterElementType<TElGehaenge>({.StreamName = "TElGehaenge", .Name = "Selbstfahrendes Gehänge",
                                          .Explanation = "Zum Gebrauch mit der Elektrohängebahn.", .HelpContext = 1302,
                                          .FixedSignals = 4});
    // Segments and nodes are made by chains only; the zero node is never stored.
    reg.RegisterStoredType<TElSegment>({.StreamName = "TElSegment", .Name = "Segment", .HelpContext = 1229});
    reg.RegisterStoredType<TElKnoten>({.StreamName = "TElKnoten", .Name = "Knoten", .HelpContext = 1065});
    // No stream name is given, as a runtime type is not written to plant files; the same holds for
    // the other RegisterRuntimeType calls here.
    reg.RegisterRuntimeType<TElNullKnoten>({.Name = "NullKnoten"});
    RegisterRiderClasses();
    // The old mover is read from plant files only and replaced after loading.
    reg.RegisterStoredType<TElNase>({.StreamName = "TElNase", .Name = "Nase (alt)", .HelpContext = 1085});
    // This entry is what lets older plants load: without it the stream name TElLinear in a file
    // would match no class.
    reg.RegisterStoredType<TElLinear>({.StreamName = "TElLinear", .Name = "Linearbeweger", .HelpContext = 1220,
                                       .TreeImageIndex = 15});
    // Only the stored variant of rotatable products has a stream name; marks are never stored.
    reg.RegisterStoredType<TElSemiDynDreh>({.StreamName = "TElSemiDynDreh", .Name = "Drehbares Semidynamik"});
    // The run-time counterpart of TElSemiDynDreh; ordinary products are turned into rotatable ones
    // through the maker installed below.
    reg.RegisterRuntimeType<TElDynDreh>({.Name = "Drehbares Dynamik"});
    reg.RegisterRuntimeType<TMarker>({.Name = "Mark"});
    // The liquid surface of a fillable product.
    reg.RegisterRuntimeType<TElSpiegel>({.Name = "Spiegel"});
    // Hands over a function, so the code that asks for a conversion needs no knowledge of the
    // rotatable classes. The lambda takes the old product by reference and passes the result on as
    // a plain TElDyn pointer.
    SetDynDrehMaker([](TElDynamik& old) -> TElDyn* { return ConvertToDynDreh(old); });
    // Like the maker above, the cutter and the pusher are installed in the guarded part, so this
    // function must have run before a simulation depends on them.
    SetProductCutter(&ProductSchnittverwaltung);
    SetStrandPusher(&StrandHeadsMeetProducts);
    // Continuous material and the elements that make, move, cut and join it.
    reg.RegisterElementType<TElKontGenerator>({.StreamName = "TElKontGenerator", .Name = "Kontinuierlicher Generator",
                                               .Explanation = "Erzeugt einen Strang/Kartonbahn u.ä.",
                                               .Category = ecActor, .HelpContext = 1126, .FixedSignals = 2});
    reg.RegisterElementType<TElFBandSens>({.StreamName = "TElFBandSens", .Name = "Impulsgeber für Förderband",
                                           .Explanation = "Erfasst Geschwindigkeit/Transportweg von Förderbändern.",
                                           .Category = ecSensor, .HelpContext = 1195, .FixedSignals = 1});
    reg.RegisterElementType<TElMangelTemp>({.StreamName = "TElMangelTemp", .Name = "Mangel",
                                            .Explanation = "Transportiert Dyns und kont. Dyns.", .HelpContext = 1196,
                                            .TreeImageIndex = 22});
    reg.RegisterElementType<TElSchlaufe>({.StreamName = "TElSchlaufe", .Name = "Schlaufe",
                                          .Explanation = "Zum Puffern von kont. Dyns.", .HelpContext = 1136,
                                          .TreeImageIndex = 36, .FixedSignals = 2});
    // No FixedSignals are given: the roll has no drive to command, and what it does follows from
    // its two stored directions and the material that reaches it.
    reg.RegisterElementType<TElUmlenk>({.StreamName = "TElUmlenk", .Name = "Umlenkrolle",
                                        .Explanation = "Für kontinuierliche Dyns.", .HelpContext = 1137,
                                        .TreeImageIndex = 39});
    reg.RegisterElementType<TElSaege>({.StreamName = "TElSaege", .Name = "Säge", .Explanation = "Bandsäge, Kreissäge",
                                       .Category = ecActor, .HelpContext = 1127, .TreeImageIndex = 18,
                                       .FixedSignals = 1});
    // Saw, cutter and stacker share tree image 18, so the image index does not identify a class
    // either.
    reg.RegisterElementType<TElAbschneider>({.StreamName = "TElAbschneider", .Name = "Abschneider",
                                             .Explanation = "Schneidet Platten von Dyns ab.", .Category = ecActor,
                                             .HelpContext = 1128, .TreeImageIndex = 18, .FixedSignals = 2});
    reg.RegisterElementType<TElStacker>({.StreamName = "TElStacker", .Name = "Stapler",
                                         .Explanation = "Fügt Platten zu einem Block zusammen.", .Category = ecActor,
                                         .HelpContext = 1131, .TreeImageIndex = 18, .FixedSignals = 3});
    reg.RegisterElementType<TElMelter>({.StreamName = "TElMelter", .Name = "Verschmelzer",
                                        .Explanation = "Verbindet mehrere Dyns zu einem großen.", .HelpContext = 1121,
                                        .TreeImageIndex = 24, .FixedSignals = 1});
    // A strand is created while the plant runs, for instance by the diverter roll in MakeDynOut,
    // and has no stream name. Unlike the other run-time types registered here it still gets a
    // category and a help page.
    reg.RegisterRuntimeType<TElKontDyn>({.Name = "Kontinuierliches Dynamik", .Category = ecDynamik, .HelpContext = 1011});
    RegisterChangerClasses();
    // Added in the guarded part because each further pass would add another hook. The lists hold
    // elements that enter themselves, as the diverter roll does with ProzessorListe in
    // JoinGlobalLists, so entries of a cleared plant must not stay behind.
    AddPlantClearHook([] {
        TKontLists& l = KontLists();
        // Only the lists named in the braces are emptied; another element list in TKontLists that
        // must not outlive the plant has to be added here.
        for (TElemList* list : {&l.SaegeListe, &l.StabSaegeListe, &l.MangelListe, &l.ProzessorListe}) list->Clear();
        ForgetEhbTracks();
    });
}
}  // namespace korvex
