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
    TBildBase Base;
    TFrameKind Frame;
};

// The picture classes that are not axis-aligned with a box frame.
constexpr std::array<TBildInfo, 25> kBildInfos{{
    {"TElDrehBild", TBildBase::Dreh, TFrameKind::Dreh},
    {"TElDrehDynBild", TBildBase::Dreh, TFrameKind::Dreh},
    {"TElDrehBinSensorBild", TBildBase::Dreh, TFrameKind::Dreh},
    {"TFBandDrehBild", TBildBase::Dreh, TFrameKind::Dreh},
    {"TElLineBild", TBildBase::Line, TFrameKind::Line},
    {"TElRohrSegBild", TBildBase::Line, TFrameKind::Line},
    {"TElStangeBild", TBildBase::Line, TFrameKind::Line},
    {"TElReiterbahnBild", TBildBase::Line, TFrameKind::Line},
    {"TLineWithArrowBild", TBildBase::Line, TFrameKind::Line},
    {"TElLinearBild", TBildBase::Line, TFrameKind::Line},
    {"TElGelenk2Bild", TBildBase::Line, TFrameKind::Line},
    {"TElPumpeBild", TBildBase::Line, TFrameKind::Line},
    {"TElVentilBild", TBildBase::Line, TFrameKind::Line},
    {"TElDiodeBild", TBildBase::Line, TFrameKind::Line},
    {"TElLichtSBild", TBildBase::Line, TFrameKind::Line},
    {"TElLichtTBild", TBildBase::Line, TFrameKind::LichtT},
    {"TElUltraSensBild", TBildBase::Line, TFrameKind::Line},
    {"TElBypassBild", TBildBase::Line, TFrameKind::Line},
    {"TElektroHaengeBahnBild", TBildBase::Line, TFrameKind::Line},
    {"TElCurveBild", TBildBase::Line, TFrameKind::Line},
    {"TCurveWithArrowBild", TBildBase::Line, TFrameKind::Line},
    {"TElElektroHaengeBogenBild", TBildBase::Line, TFrameKind::Line},
    {"TElKontDynBild", TBildBase::None, TFrameKind::Elem},
    {"TEditLineBild", TBildBase::None, TFrameKind::Elem},
    {"TRohrBild", TBildBase::None, TFrameKind::Elem},
}};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
               return up(x) == up(y);
           });
}

}  // namespace

std::string ElBildClassOfKind(std::string_view streamName, bool turnable) {
    if (SameName(streamName, "TElKette")) return {};
    if (SameName(streamName, "TElEndS")) return turnable ? "TElDrehBinSensorBild" : "TElCartBinSensorBild";
    for (const TKindBild& k : kKindBilder)
        if (SameName(k.Kind, streamName)) return std::string(k.Bild);
    return turnable ? "TElDrehBild" : "TElCartBild";
}

std::string ElBildClassOf(const TEl& el) {
    // A liquid surface has no picture in 2D: its container is drawn (and clicked) there.
    if (korvex::OfFamily<TElSpiegel>(&el)) return {};
    if (const auto* dyn = korvex::DynamikOf(&el); dyn) {
        const std::string kind = el.ZStreamName();
        // Products of their own kinds (rotatable, continuous) keep the kind's picture.
        if (SameName(kind, "TElDynamik") || SameName(kind, "TElSemiDynamik") || kind.empty()) {
            if (dyn->DynBaseData.DynFillable) return "TElDynFillBild";
            if (el.FVisImageRec.IType == itZylinder) return "TElDynOktBild";
            return "TElCartDynBild";
        }
    }
    // A box is a game piece only when it says so.
    if (const auto* box = dynamic_cast<const TElKastTransp*>(&el); box && !box->FIstSpielStein)
        return el.FRunTurnable ? "TElDrehBild" : "TElCartBild";
    return ElBildClassOfKind(el.ZStreamName(), el.FRunTurnable);
}

TBildBase BildBaseOf(std::string_view bildClass) {
    if (bildClass.empty()) return TBildBase::None;
    for (const TBildInfo& b : kBildInfos)
        if (b.Bild == bildClass) return b.Base;
    return TBildBase::Cart;
}

TFrameKind FrameKindOf(std::string_view bildClass) {
    for (const TBildInfo& b : kBildInfos)
        if (b.Bild == bildClass) return b.Frame;
    return TFrameKind::Elem;
}

}  // namespace korvex::views
