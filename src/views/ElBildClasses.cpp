/*
 * Two constant tables turn an element into the name of a picture class, and that name into the
 * class's layout base, frame, pen rule and arrow. ElBildClassOf settles the choices that depend on
 * the element's own data first and leaves the rest to the lookup by stream name, whose last resort
 * is the turnable flag. BildClassInfoOf then takes the resulting name. The two tables are joined
 * by text alone, so a picture name spelled differently in them silently gets the default
 * properties. Nothing is cached or changed here; each query walks a table from the start.
 */
#include "views/ElBildClasses.h"

#include <algorithm>
#include <array>
#include <utility>

#include "plant/El.h"
#include "elements/material/ElKasten.h"
#include "elements/material/ElSpiegel.h"
#include "plant/ElDyn.h"

namespace korvex::views {

namespace {

// Kind is compared without regard to case, while Bild is handed on as written and later compared
// exactly. The table's size is given by hand: too small does not compile, too large adds rows with
// empty names, and such a row would match an empty stream name.
struct TKindBild {
    std::string_view Kind;
    std::string_view Bild;
};

// Element kinds with a picture class of their own.
constexpr std::array<TKindBild, 57> kKindBilder{{
    {"TElNiveau", "TElCartBinSensorBild"},
    {"TElThermostat", "TElCartBinSensorBild"},
    {"TElDynDreh", "TElDrehDynBild"},
    {"TElKontDyn", "TElKontDynBild"},
    {"TElFBand", "TFBandBild"},
    {"TElMangelTemp", "TFBandBild"},
    {"TElFBandDreh", "TFBandDrehBild"},
    {"TElFBandSens", "TElFBandSensBild"},
    {"TElFBogen", "TFBogenBild"},
    {"TElFBogen45", "TFBogen45Bild"},
    {"TElSegment", "TElLineBild"},
    {"TElRohrSeg", "TElRohrSegBild"},
    {"TElRohr", "TRohrBild"},
    {"TElStange", "TElStangeBild"},
    {"TElReiterBahn", "TElReiterbahnBild"},
    {"TElLinearEndS", "TElLinearBild"},
    {"TElGelenk2", "TElGelenk2Bild"},
    {"TElPumpe", "TElPumpeBild"},
    {"TElVentil", "TElVentilBild"},
    {"TElDiode", "TElDiodeBild"},
    {"TElBypass", "TElBypassBild"},
    {"TElLichtS", "TElLichtSBild"},
    {"TElLichtT", "TElLichtTBild"},
    {"TElUltraSens", "TElUltraSensBild"},
    {"TElLichtGitter", "TElLichtGitterBild"},
    {"TElBarCode", "TElBarCodeBild"},
    {"TElMarkerDetect", "TMarkerDetectBild"},
    {"TElLaufrad", "TElCartWithArrowBild"},
    {"TElElektroHaengeBahn", "TElektroHaengeBahnBild"},
    {"TElElektroHaengeBogen", "TElElektroHaengeBogenBild"},
    {"TElKuehlSternWender", "TElKuehlSternWenderBild"},
    {"TElKreuz", "TElKreuzBild"},
    {"TElSaege", "TElSaegeBild"},
    {"TElGenerator", "TElGeneratorBild"},
    {"TElKastTransp", "TElSpielBild"},
    {"TElNullKnoten", "TElNullKnotenBild"},
    {"TElTopf", "TElTopfBild"},
    {"TElEditLine", "TEditLineBild"},
    {"TElDigiAnz", "TElDigiAnzBild"},
    {"TElString", "TElStringBild"},
    {"TElLED", "TElLedBild"},
    {"TElBlinker", "TElLedBild"},
    {"TElSchrift", "TElSchriftBild"},
    {"TElTaster", "TElTasterBild"},
    {"TElSchliesser", "TElTasterBild"},
    {"TElOeffner", "TElTasterBild"},
    {"TElSchalter", "TElTasterBild"},
    {"TElStufenSchalter", "TElStufenSchalterBild"},
    {"TElText", "TElTextBild"},
    {"TElStreifen", "TElStreifenBild"},
    {"TElDynMover", "TFeatureMultiLineBild"},
    {"TElSpiegel", ""},
    {"TElRegler2", "TElRegler2Bild"},
    {"TElMeister", "TElMeisterBild"},
    {"TElOsc", "TElOscBild"},
    {"TElBackGround", "TElBackGroundBild"},
    {"TElOriginKreuz", "TOriginKreuzBild"},
}};

struct TBildInfo {
    std::string_view Bild;
    TBildClassInfo Info;
};

using enum TPenRule;
// NoBase and NoArrow stand for the two enumerators called None, which could not both keep that
// name in this scope.
constexpr TBildBase Cart = TBildBase::Cart, Dreh = TBildBase::Dreh, Line = TBildBase::Line, NoBase = TBildBase::None;
constexpr TFrameKind fkElem = TFrameKind::Elem, fkDreh = TFrameKind::Dreh, fkLine = TFrameKind::Line;
constexpr TArrowKind NoArrow = TArrowKind::None, Linear = TArrowKind::Linear, Gelenk = TArrowKind::Gelenk,
                     Pumpe = TArrowKind::Pumpe, Ventil = TArrowKind::Ventil, Diode = TArrowKind::Diode,
                     Bypass = TArrowKind::Bypass, Simple = TArrowKind::Simple, Plain = TArrowKind::Plain,
                     PlainBlue = TArrowKind::PlainBlue;

// The picture classes that are not axis-aligned pictures with a box frame, the pen of their
// own and no arrow.
constexpr std::array<TBildInfo, 32> kBildInfos{{
    {"TElDrehBild", {Dreh, fkDreh, Own, NoArrow}},
    {"TElDrehDynBild", {Dreh, fkDreh, Own, NoArrow}},
    {"TElDrehBinSensorBild", {Dreh, fkDreh, Own, NoArrow}},
    {"TFBandDrehBild", {Dreh, fkDreh, DriveTurnsActive, NoArrow}},
    {"TElLineBild", {Line, fkLine, Own, NoArrow}},
    {"TElRohrSegBild", {Line, fkLine, RohrSeg, NoArrow}},
    {"TElStangeBild", {Line, fkLine, ElemColour, NoArrow}},
    {"TElReiterbahnBild", {Line, fkLine, ReiterBahn, NoArrow}},
    {"TLineWithArrowBild", {Line, fkLine, Own, NoArrow}},
    {"TElLinearBild", {Line, fkLine, Own, Linear}},
    {"TElGelenk2Bild", {Line, fkLine, Own, Gelenk}},
    {"TElPumpeBild", {Line, fkLine, AntrLaeuftActive, Pumpe}},
    {"TElVentilBild", {Line, fkLine, AntrLaeuftActive, Ventil}},
    {"TElDiodeBild", {Line, fkLine, AntrLaeuftActive, Diode}},
    {"TElLichtSBild", {Line, fkLine, PaintColour, Plain}},
    {"TElLichtTBild", {Line, TFrameKind::LichtT, Own, Plain}},
    {"TElUltraSensBild", {Line, fkLine, PaintColour, Plain}},
    {"TElBypassBild", {Line, fkLine, AntrLaeuftRed, Bypass}},
    {"TElektroHaengeBahnBild", {Line, fkLine, StromSchiene, Simple}},
    {"TElCurveBild", {Line, fkLine, Own, NoArrow}},
    {"TCurveWithArrowBild", {Line, fkLine, Own, NoArrow}},
    {"TElElektroHaengeBogenBild", {Line, fkLine, StromSchiene, Simple}},
    {"TElKontDynBild", {NoBase, fkElem, Own, NoArrow}},
    {"TEditLineBild", {NoBase, fkElem, Own, NoArrow}},
    {"TRohrBild", {NoBase, fkElem, Own, NoArrow}},
    {"TFBandBild", {Cart, fkElem, DriveTurnsRed, NoArrow}},
    {"TMarkerDetectBild", {Cart, fkElem, MarkerCovered, NoArrow}},
    {"TElLichtGitterBild", {Cart, fkElem, LichtGitter, NoArrow}},
    {"TElKuehlSternWenderBild", {Cart, fkElem, KuehlStern, NoArrow}},
    {"TElSaegeBild", {Cart, fkElem, Saege, NoArrow}},
    {"TElCartWithArrowBild", {Cart, fkElem, Own, Plain}},
    {"TFeatureMultiLineBild", {Cart, fkElem, Own, PlainBlue}},
}};

// The sizes are compared first, so std::equal cannot run past the end of b. Only the letters a to
// z are folded, by subtracting 32 ('t' 116 becomes 'T' 84); other bytes must match exactly.
// "TElLed" and "TElLED" are the same name here.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
               return up(x) == up(y);
           });
}

}  // namespace

std::string ElBildClassOfKind(std::string_view streamName, bool turnable) {
    if (SameName(streamName, "TElKette")) return {};
    // This kind has two pictures depending on turnable, which a table row with a single name
    // cannot express.
    if (SameName(streamName, "TElEndS")) return turnable ? "TElDrehBinSensorBild" : "TElCartBinSensorBild";
    // A row that matches ends the search even when its picture name is empty. "TElSpiegel"
    // therefore yields no picture, instead of falling through to the default below.
    for (const TKindBild& k : kKindBilder)
        if (SameName(k.Kind, streamName)) return std::string(k.Bild);
    return turnable ? "TElDrehBild" : "TElCartBild";
}

std::string ElBildClassOf(const TEl& el) {
    // A liquid surface has no picture in 2D: its container is drawn (and clicked) there.
    if (korvex::OfFamily<TElSpiegel>(&el)) return {};
    if (const auto* dyn = korvex::DynamikOf(&el); dyn) {
        // Only the two general product names and an empty name are decided by data. A product such
        // as "TElDynDreh" skips this block and gets its picture from the table.
        const std::string kind = el.ZStreamName();
        // Products of their own kinds (rotatable, continuous) keep the kind's picture.
        if (SameName(kind, "TElDynamik") || SameName(kind, "TElSemiDynamik") || kind.empty()) {
            // Fillable is tested before the cylinder, so a fillable cylinder shows its level and
            // not the cylinder picture.
            if (dyn->DynBaseData.DynFillable) return "TElDynFillBild";
            if (el.FVisImageRec.IType == itZylinder) return "TElDynOktBild";
            return "TElCartDynBild";
        }
    }
    // A box is a game piece only when it says so.
    if (const auto* box = dynamic_cast<const TElKastTransp*>(&el); box && !box->FIstSpielStein)
        return el.FRunTurnable ? "TElDrehBild" : "TElCartBild";
    // A box that is a game piece arrives here too and finds its row under its stream name.
    return ElBildClassOfKind(el.ZStreamName(), el.FRunTurnable);
}

// The empty name gets the base None, but an unknown name gets the defaults of TBildClassInfo.
// "TElPumpeBild" gives Line, line frame, AntrLaeuftActive and the Pumpe arrow; "TElLedBild" has no
// row and gives Cart, box frame, Own and no arrow. A new class that differs from these defaults
// needs a row.
TBildClassInfo BildClassInfoOf(std::string_view bildClass) {
    if (bildClass.empty()) return {TBildBase::None, TFrameKind::Elem, TPenRule::Own, TArrowKind::None};
    for (const TBildInfo& b : kBildInfos)
        if (b.Bild == bildClass) return b.Info;
    return {};
}

TBildBase BildBaseOf(std::string_view bildClass) { return BildClassInfoOf(bildClass).Base; }

TFrameKind FrameKindOf(std::string_view bildClass) { return BildClassInfoOf(bildClass).Frame; }

}  // namespace korvex::views
