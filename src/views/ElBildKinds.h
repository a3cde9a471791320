#pragma once
// The picture classes of the element kinds (the factory NewElBild chooses them by the
// class name the element's kind gives, ElBildClassOf).

#include <memory>
#include <string>
#include <vector>

#include "elements/signal/DisplayKinds.h"
#include "views/DigiAnzText.h"
#include "views/ElBild.h"
#include "views/ElImageOperator.h"

class TVisuStreifen;

namespace korvex::views {

// ---- layout bases ----------------------------------------------------------------------------

class TElCartBild : public TElBild {
public:
    using TElBild::TElBild;
    void Draw() override { CartDraw(); }

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TElDrehBild : public TElBild {
public:
    using TElBild::TElBild;
    void Draw() override { DrehDraw(); }

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// Bit sensors: a black pen and a solid brush, the element's colour while the bit is TRUE,
// else grey; the bar-code reader red while covered, the band sensor red while its signal is.
class TElCartBinSensorBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void SetImageColor() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TElDrehBinSensorBild : public TElDrehBild {
public:
    using TElDrehBild::TElDrehBild;
    void SetImageColor() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// Pictures whose only difference to the axis-aligned picture is their image class.
template <class Img>
class TElCartImageBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;

protected:
    std::unique_ptr<TElImage> CreateImage() override {
        return std::make_unique<Img>(Richtung, ImageRec);
    }
};

// ---- products --------------------------------------------------------------------------------

class TElCartDynBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    ~TElCartDynBild() override;
    void Draw() override;
    bool AcceptsDrops() const override { return false; }

protected:
    std::unique_ptr<TElImage> CreateImage() override;
    void InitImage() override;
    // The product's layout: the axis-aligned layout, inward corners, cut lines.
    void ProductDraw();
};

class TElDynOktBild : public TElCartDynBild {
public:
    using TElCartDynBild::TElCartDynBild;
    void Draw() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TElDynFillBild : public TElCartDynBild {
public:
    using TElCartDynBild::TElCartDynBild;
    void Draw() override;
    double FFuellgrad = 0;

private:
    int32_t FLevelBottom = -1;  // the drawable bottom the level row was made for

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TElDrehDynBild : public TElDrehBild {
public:
    using TElDrehBild::TElDrehBild;
    bool AcceptsDrops() const override { return false; }

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// Continuous material: the base layout, the pen in the colour of where the material comes
// from, and the cut lines, those of the plus directions shifted by the material's length.
class TElKontDynBild : public TElBild {
public:
    using TElBild::TElBild;
    ~TElKontDynBild() override;
    void Draw() override;
    void SetImageColor() override;
    bool AcceptsDrops() const override { return false; }

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// ---- lines and curves ------------------------------------------------------------------------

class TElLineBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void Draw() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
    void InitImage() override;
    // The image's points from the element's (in pixels of the view's plane).
    virtual void LinePoints();
};

class TElStangeBild : public TElLineBild {
public:
    using TElLineBild::TElLineBild;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
    void InitImage() override;
};

// A mover's path: the element's poly-line scaled into the element's box in the view's
// plane, its selected line red, a blue arrow on its first point.
class TFeatureMultiLineBild : public TElLineBild {
public:
    using TElLineBild::TElLineBild;
    void Draw() override;
    void DrawHotspot() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
    void LinePoints() override;
};

class TElCurveBild : public TElLineBild {
public:
    using TElLineBild::TElLineBild;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// Belt curves: the circle and corner points of their arc in the top view.
class TFBogenBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void Draw() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TFBogen45Bild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void Draw() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// The node: a small cross at its point, never clicked.
class TElNullKnotenBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void Draw() override;
    bool AcceptsDrops() const override { return false; }

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// The tank: its level in the side views.
class TElTopfBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void Draw() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TRohrBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    bool AcceptsDrops() const override { return false; }

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// ---- operator and display pictures -----------------------------------------------------------

// What the display elements offer their pictures (elements/signal/DisplayKinds.h).
using korvex::IDigiAnzElement;
using korvex::ISchriftElement;
using korvex::IStringElement;
using korvex::ITextElement;

// The pictures with the window's in-place editor: a double click places the editor over
// the image; the text it hands back is written by the picture (CmSetValue).
class TInplaceEditorBild : public TElCartBild {
public:
    TInplaceEditorBild(TEl* el, ::TGraf2DForm* form);
    ~TInplaceEditorBild() override;
    TVec2 GetOrgPxlSize() override;
    void SetImageColor() override;
    bool DoMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override;
    // The edited text (empty: nothing happens).
    virtual void CmSetValue(const std::string& text) = 0;
    TInplaceEditorImage& EditorImage() const;
    // Where the editor goes over the image (window pixels) and the text it starts with.
    TPxlRect EditorRect() const;

protected:
    void InitImage() override;
};

class TElDigiAnzBild : public TInplaceEditorBild {
public:
    using TInplaceEditorBild::TInplaceEditorBild;
    void Draw() override;
    void CmSetValue(const std::string& text) override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TElStringBild : public TInplaceEditorBild {
public:
    using TInplaceEditorBild::TInplaceEditorBild;
    void Draw() override;
    void CmSetValue(const std::string& text) override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TElLedBild : public TElCartBild {
public:
    TElLedBild(TEl* el, ::TGraf2DForm* form);
    TVec2 GetOrgPxlSize() override;
    void SetImageColor() override;
    void Draw() override;
    TElLedImage& LedImage() const;
    TCopyMode LedCopyMode = TCopyMode::SrcCopy;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
    void InitImage() override;
};

class TElSchriftBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void Draw() override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

class TElTasterBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    TVec2 GetOrgPxlSize() override;
    void SetImageColor() override;
    void Draw() override;
    bool DoMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override;
    void DoMouseUp(TMouseButton b, TShiftState s, int32_t x, int32_t y) override;
    // A click on the image (step switches advance).
    virtual void ButtonClick() {}
    TElTasterImage& TasterImage() const;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
    void InitImage() override;
    bool IsStufenSchalterBild() const;
};

class TElStufenSchalterBild : public TElTasterBild {
public:
    using TElTasterBild::TElTasterBild;
    void ButtonClick() override;
};

class TElTextBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void Draw() override;
    bool DoMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// A strip is never hidden by the strips of its window.
class TElStreifenBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void StreifenVisibleSetzen(bool value) override;
    void Draw() override;
    // The strip's active state turns (for all strips) and the windows apply them.
    bool DoDblClick() override;
};

// The slider's track bar, drawn on the window's canvas (its element takes the track
// position while the plant runs).
class TElRegler2Image : public TElImage {
public:
    using TElImage::TElImage;
    bool Vertical = false;
    int64_t Pos = 0, Min = 0, Max = 0;
    int32_t CmHitTestInternal(int32_t, int32_t) override { return 1; }
    // The thumb's length for the track's size, and the track position under a point.
    int32_t ThumbLength() const noexcept;
    int64_t TrackPosAt(int32_t x, int32_t y) const noexcept;

protected:
    void Paint(Canvas2D& c) override;
};

class TElRegler2Bild : public TElCartBild {
public:
    TElRegler2Bild(TEl* el, ::TGraf2DForm* form);
    void Draw() override;
    bool DragAllowed() const override;
    TElRegler2Image& ReglerImage() const;
    // The thumb follows the mouse while the plant runs (not for a display-only slider).
    virtual void RunSlide(int32_t x, int32_t y);

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// The master switch: the slider's track bar over its positions 1 .. n; a vertical one
// counts from the bottom.
class TElMeisterBild : public TElRegler2Bild {
public:
    using TElRegler2Bild::TElRegler2Bild;
    void Draw() override;
    void RunSlide(int32_t x, int32_t y) override;
};

// The oscilloscope: one band per channel, each the step trace of its samples with its
// label. Draw (scan held) makes the traces; Paint draws them.
class TElOscImage : public TElImage {
public:
    TElOscImage(TBlickRichtung r, const TImageTypeRec& rec);
    struct TBand {
        std::vector<TVec2> Points;
        std::string Label;
        TPxlRect Inner;
    };
    int32_t ChannelHeight = 0;
    std::vector<TBand> Bands;
    // The whole box takes the mouse (selection, double click).
    int32_t CmHitTestInternal(int32_t, int32_t) override { return 1; }

protected:
    void Paint(Canvas2D& c) override;
};

class TElOscBild : public TElCartBild {
public:
    using TElCartBild::TElCartBild;
    void Draw() override;
    // The bands of the element's channels for an image of that size (also for tests).
    static void MakeBands(const TEl& osc, int32_t width, int32_t height, TElOscImage& img);

protected:
    std::unique_ptr<TElImage> CreateImage() override;
};

// ---- background picture and origin cross -----------------------------------------------------

class TElBackGroundBild : public TElBild {
public:
    TElBackGroundBild(TEl* el, ::TGraf2DForm* form);
    void Draw() override;
    void ForEachImage(const std::function<void(TElImage&)>& f) override;
    void PaintImages(const std::function<void(TElImage&)>& paintOne) override;
    bool IsBackground() const override { return true; }
    bool MakesFrame() const override { return false; }
    bool AcceptsDrops() const override { return false; }
    // The element's tiles for each control (none: the tiles show nothing).
    void SetSmallPics();
    const std::vector<std::unique_ptr<TElBackGroundControl>>& ImageList() const noexcept { return FImageList; }
    int32_t FIdxCountX = 8, FIdxCountY = 8;

protected:
    std::unique_ptr<TElImage> CreateImage() override { return nullptr; }
    void InitImage() override;

private:
    std::vector<std::unique_ptr<TElBackGroundControl>> FImageList;
};

class TOriginKreuzBild : public TElBild {
public:
    TOriginKreuzBild(TEl* el, ::TGraf2DForm* form);
    void Draw() override;
    void ForEachImage(const std::function<void(TElImage&)>& f) override;
    bool MakesFrame() const override { return false; }
    bool AcceptsDrops() const override { return false; }
    void ShowNurHorizontal();
    void ShowNurVertikal();
    void ShowBeide();
    TOriginKreuzImage& Horz() const;
    TOriginKreuzImage& Vert() const { return *ImageVert; }
    std::unique_ptr<TOriginKreuzImage> ImageVert;
    bool FBildFuerFlipEdit = false;

protected:
    std::unique_ptr<TElImage> CreateImage() override;
    void InitImage() override;
};

}  // namespace korvex::views
