#pragma once
// The picture of one element in one graphic window, as the views model sees it: the
// element shown, the window, and the visibility and redraw marks that the redraw cycle and
// the strips work with. The 2D and 3D picture classes of the windows derive from it.

#include <cstdint>
#include <string>
#include <vector>

class TEl;
class TGrafxDForm;

class TElBildxD {
public:
    // Strip-visible from the start, so a new picture starts marked for redraw.
    TElBildxD(TEl* AMutterEl, TGrafxDForm* ADisplayForm);
    virtual ~TElBildxD() = default;
    TElBildxD(const TElBildxD&) = delete;
    TElBildxD& operator=(const TElBildxD&) = delete;

    TEl* MutterEl() const noexcept { return FMutterEl; }
    bool StreifenVisible() const noexcept { return FStreifenVisible; }
    // A change sets FToRedraw.
    virtual void StreifenVisibleSetzen(bool value);
    virtual void FeatureIndexChanged(int32_t index) { FFeatureIdx = index; }
    virtual void InvalidateImage() {}
    virtual void Draw() {}
    // One pass of the redraw cycle after the element drew: `invalid` tells that the element
    // asked for a redraw since the last pass. The base marks the picture then.
    virtual void TicDraw(bool invalid);
    // What the element's picture list passes on (the 2D pictures answer them).
    virtual void SetBildSelected(bool /*value*/) {}
    virtual void EntDraggen() {}
    virtual void BildNewHint(const std::string& /*text*/) {}
    virtual void SendImageToBack() {}
    // Whether the picture is shown on the window's canvas.
    virtual bool VisibleOnCanvas() const { return FVisible && FStreifenVisible; }

    // The element forgets the picture (its window frees it next).
    void UnlinkFromElement();

    // Marks the picture for the window's next repaint; the window learns of it once.
    void SetToRedraw();
    bool ToRedraw() const noexcept { return FToRedraw; }
    // The window took the mark (it repainted the picture).
    void ClearToRedraw() noexcept { FToRedraw = false; }

    TEl* FMutterEl;
    TGrafxDForm* DisplayForm;
    bool FVisible = true;
    bool FStreifenVisible = false;
    bool FToRedraw = false;
    int32_t FFeatureIdx = -1;
};

// The operations over an element's 2D pictures (the element refers to them, never frees).
namespace TBild2DList {
TElBildxD* GetBild(const TEl& el, std::size_t i);
// The picture of the element in that window, nil when it has none there.
TElBildxD* GetMyBildOnGraf(const TEl& el, const TGrafxDForm* graf);
void SetBilderSelected(const TEl& el, bool value);
void EntDraggen(const TEl& el);
void BildListNewHint(const TEl& el, const std::string& text);
void SetBilderToRedraw(const TEl& el);
void InvalidateBilder(const TEl& el);
void DrawList(const TEl& el);
void FeatureIndexChanged(const TEl& el, int32_t index);
// True when the element has no 2D picture.
bool Erloest(const TEl& el);
}  // namespace TBild2DList
