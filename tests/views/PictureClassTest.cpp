// The picture class each element kind shows itself with, and the frame it makes.

#include <gtest/gtest.h>

#include "../plant/PlantFixture.h"
#include "elements/material/ElSpiegel.h"
#include "plant/ElDyn.h"
#include "views/ElBildClasses.h"

using namespace korvex::views;

namespace {

TEST(PictureClasses, ByElementKind) {
    struct Case {
        const char* kind;
        bool turnable;
        const char* bild;
    };
    // The turnable flag picks the Dreh class for kinds that follow the general rule. A kind with a
    // class of its own keeps it either way, as TElFBand does, and upper or lower case in the
    // kind's name makes no difference. An empty class name means that the kind has no picture.
    const Case cases[] = {
        {"TElStatik", false, "TElCartBild"},   {"TElStatik", true, "TElDrehBild"},
        {"TElEndS", false, "TElCartBinSensorBild"}, {"TElEndS", true, "TElDrehBinSensorBild"},
        {"TElFBand", false, "TFBandBild"},    {"TElFBand", true, "TFBandBild"},  // own choice wins
        {"TELFBAND", false, "TFBandBild"},    {"TElLichtT", false, "TElLichtTBild"},
        {"TElGenerator", false, "TElGeneratorBild"}, {"TElKastTransp", false, "TElSpielBild"},
        {"TElSpiegel", false, ""},            {"TElKette", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ElBildClassOfKind(c.kind, c.turnable), c.bild) << c.kind << c.turnable;
}

// Layout base and frame are looked up separately by class name, so a class may share its base with
// others and still have its own frame. The empty name of a kind without a picture is accepted and
// gives None.
TEST(PictureClasses, LayoutBaseAndFrame) {
    EXPECT_EQ(BildBaseOf("TFBandBild"), TBildBase::Cart);
    EXPECT_EQ(FrameKindOf("TFBandBild"), TFrameKind::Elem);
    EXPECT_EQ(BildBaseOf("TElLichtSBild"), TBildBase::Line);
    EXPECT_EQ(FrameKindOf("TElLichtTBild"), TFrameKind::LichtT);
    EXPECT_EQ(FrameKindOf("TFBandDrehBild"), TFrameKind::Dreh);
    EXPECT_EQ(BildBaseOf(""), TBildBase::None);
}

class ProductPictures : public plant_test::PlantTest {};

// The order of the checks matters: the element is still a cylinder when it becomes fillable, so
// the fill picture wins only if that property is asked first. A plain product falls through to the
// axis-aligned picture.
TEST_F(ProductPictures, FillableWinsOverTheCylinder) {
    auto* p = korvex::CreateElement<TElDynamik>();
    EXPECT_EQ(ElBildClassOf(*p), "TElCartDynBild");
    p->FVisImageRec = TImageTypeRec::OfType(itZylinder);
    EXPECT_EQ(ElBildClassOf(*p), "TElDynOktBild");
    p->DynBaseData.DynFillable = true;
    EXPECT_EQ(ElBildClassOf(*p), "TElDynFillBild");
}

// A tank's liquid surface lies inside the tank's box: in 2D only the tank is drawn and
// clicked.
TEST_F(ProductPictures, ALiquidSurfaceHasNoPictureIn2D) {
    TElSpiegel* s = korvex::CreateSpiegel();
    EXPECT_EQ(ElBildClassOf(*s), "");
}

}  // namespace
