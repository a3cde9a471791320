#pragma once
// The picture of one element in one 2D window: it makes the element's image (by its
// class), lays it out for the window's view plane, zoom and scroll position, colours it
// by its class's rule and takes what the image shows from the element (a lamp's state, a
// tank's level, a display's value). Layouts run in the main thread between two scans;
// painting afterwards reads only the images.
//
// The picture classes are those of the element kinds; one C++ class stands for the
// classes that behave alike, and the class name the element chose is kept in BildClass.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "views/ArrowControl.h"
#include "views/ElBildClasses.h"
#include "views/ElBildLayout.h"
#include "views/ElBildxD.h"
#include "views/ElFrame.h"
#include "views/ElImage.h"

class TEl;
class TGraf2DForm;

namespace korvex::views {

// The mouse as the pictures see it (the window turns Qt's events into these).
enum class TMouseButton : uint8_t { Left, Right, Middle };
struct TShiftState {
    bool Shift = false, Ctrl = false, Alt = false, Double = false;
};

class TElBild : public TElBildxD {
public:
    TElBild(TEl* AMutterEl, ::TGraf2DForm* ADisplayForm);
    ~TElBild() override;

    // The steps of construction that call the class's own operations: the image (a plain
    // one when the class's image cannot be made), its binding, the frame of a selected
    // element, the first layout.
    void Construct();

    // ---- layout ----
    void Draw() override;
    void InvalidateImage() override { FForce = true; }
    void SetBildSelected(bool value) override;
    void SendImageToBack() override {}
    bool VisibleOnCanvas() const override { return FVisible && FStreifenVisible; }
    virtual void SetVisible(bool value) { FVisible = value; }
    // The size of a picture drawn at a fixed pixel size (the element's FVisIsOrgGr, or a
    // small LED): 5 x 5 unless the class knows better.
    virtual TVec2 GetOrgPxlSize() { return {5, 5}; }
    virtual void SetImageColor();

    // ---- the images, in painting order ----
    virtual void ForEachImage(const std::function<void(TElImage&)>& f);
    // The image under a window point that takes the mouse (nullptr: the mouse passes).
    TElImage* ImageAt(int32_t x, int32_t y);
    // Paints every visible image at its place (the canvas origin is the window's).
    virtual void PaintImages(const std::function<void(TElImage&)>& paintOne);
    // Background tiles are painted before every other picture.
    virtual bool IsBackground() const { return false; }
    // A selected element's picture shows its frame (not backgrounds and reference lines).
    virtual bool MakesFrame() const { return true; }

    // ---- the mouse (the window's selection, drags and menus are its own) ----
    // A press on the picture; answers true when the class handled it wholly.
    virtual bool DoMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y);
    virtual void DoMouseUp(TMouseButton b, TShiftState s, int32_t x, int32_t y);
    // A double click in a stopped plant; true when the class handled it (the window opens
    // the property form otherwise).
    virtual bool DoDblClick() { return false; }
    virtual bool DragAllowed() const { return true; }
    // Palette elements dropped on the picture make sons of its element.
    virtual bool AcceptsDrops() const { return true; }

    std::string BildClass;
    TBildBase Base = TBildBase::Cart;
    // What the picture class says of itself (BildClassInfoOf), taken when the picture is made.
    TPenRule Pen = TPenRule::Own;
    TArrowKind ArrowKind = TArrowKind::None;
    TFrameKind FrameKindAtMake = TFrameKind::Elem;
    TBlickRichtung Richtung = brXY;
    TKoord k1 = TKoord::kx, k2 = TKoord::ky;
    int32_t MyGrafNum = 0;
    std::unique_ptr<TElImage> Image;
    std::unique_ptr<TElemFrame> Frame;
    // The direction arrow of a directed element (pumps, valves, movers, barriers ...): its
    // place in window pixels, centred on the element's hot spot, and its orientation
    // along the line from start to end. nullptr for the other classes.
    std::unique_ptr<TArrowControl> Arrow;
    TPxlRect ArrowBounds{};
    // Places the arrow after a layout; the arrow's size is that of its kind, 4 more for a
    // butterfly element.
    virtual void DrawHotspot();
    // The name label of an element that shows labels (not on rotated pictures): its text,
    // its offset from the image's top-left corner (micrometres, y downwards; by default
    // centred 2 pixels below the image) and its place in window pixels.
    bool HasLabel = false;
    std::string LabelText;
    TVec2 BildLblPos_my{};
    TPxlRect LabelBounds{};
    void ReDrawLbl();
    // The label moves by (x, y) pixels; the offset is kept for this window and plane.
    void MoveLabel(int32_t x, int32_t y);
    // The element was resized by the mouse (its size before and the change, micrometres): a
    // label placed beyond the far edge of the image keeps its distance to that edge.
    void BildMouseResize(const TVect& size, const TVect& delta);
    bool LabelAt(int32_t x, int32_t y) const noexcept {
        return HasLabel && x >= LabelBounds.Left && x < LabelBounds.Right && y >= LabelBounds.Top && y < LabelBounds.Bottom;
    }
    // What follows every layout: the arrow and the label.
    void LayoutExtras() {
        DrawHotspot();
        ReDrawLbl();
    }
    // Whether the arrow takes a press at a window point (while running only a butterfly's).
    bool ArrowTakes(int32_t x, int32_t y, bool plantRuns) const;
    int32_t FrameSelCount = 0;
    bool FHasFrame = false;  // what the image sees of the frame
    TVec2 LastAbsPos{}, LastSize{};
    int32_t LastEZoom = 0;
    TMatrixx LastAMatrix;
    int32_t BildX0 = 0, BildY0 = 0;
    int32_t PxlWidth = 0, PxlHeight = 0, PxlLeft = 0, PxlTop = 0, PxlMidX = 0, PxlMidY = 0;
    TColor FBildPenColor = 0;
    TColor FBildBrushColor = 0xFFFFFF;
    bool FBildIsUnTot = false;
    bool RunTimeMouse = false;
    bool FBildEckenNachInnen = false;
    TImageTypeRec ImageRec;
    bool FForce = true;         // the next layout recomputes bounds and painter
    bool FImageVisible = true;  // toggled while the picture blinks
    // What the window last asked to paint of the picture (TGraf2DForm::TakeChangedAreas):
    // the extent of its images and handles and the value of their drawing.
    TPxlRect FPaintedExtent{};
    uint64_t FPaintedValue = 0;
    bool FPaintedKnown = false;

    // The image's rectangle in window pixels.
    TPxlRect Bounds() const noexcept {
        return Image ? Image->Bounds() : TPxlRect{PxlLeft, PxlTop, PxlLeft + PxlWidth, PxlTop + PxlHeight};
    }
    ::TGraf2DForm& Form() const noexcept { return *FForm; }
    TBildView View() const noexcept;

protected:
    // The image of the class (the base: a plain image of the element's type).
    virtual std::unique_ptr<TElImage> CreateImage();
    virtual void InitImage();
    // Binds one image to the picture (references, name, type, pen).
    void BindImage(TElImage& img);
    // The base layout: bounds by size or fixed size, drawable right and bottom, the
    // painter's outline.
    void BaseDraw();
    // The frame follows the selection.
    void SyncFrame();
    // The axis-aligned and rotated layouts.
    void CartDraw();
    void DrehDraw();
    // Image bounds and drawable area from PxlLeft ... PxlHeight.
    void ApplyBounds();
    // The pixel size (fixed, or size div zoom + 1) and place of an axis-aligned image.
    void PlaceImage(const TVect& pos, const TVect& size);
    void CalcPainter(const TVect& size);
    bool ShownInView() const;

    ::TGraf2DForm* FForm;
};

// The picture of the element's class for the window, constructed and laid out; nil for
// kinds without a picture.
std::unique_ptr<TElBild> NewElBild(TEl& el, ::TGraf2DForm& form);

// The pen colour of a picture by its class's rule (read while the scan is held).
TColor BildPenColorOf(const TElBild& b);

}  // namespace korvex::views
