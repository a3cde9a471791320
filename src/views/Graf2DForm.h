#pragma once
// The 2D window's model: view plane, zoom in micrometres per pixel, the white area that
// stands for the play space, the scroll positions, fixing, centring, fitting, the caption
// and the window's section of the project ini. Integer arithmetic throughout.
//
// The widget (GUI) derives from it: it reports its client size (SetClientSize), mirrors
// the scroll bars (HorzBar, VertBar, told by ScrollBarsChanged) and implements the hooks
// that touch the screen. Headless, the hooks do nothing and the model keeps the state.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "views/ElImage.h"
#include "views/GrafxDForm.h"

class TZqIniFile;
namespace korvex::views {
class TElBild;
class TInplaceEditorBild;
}  // namespace korvex::views

// One scroll bar as the model keeps it.
struct TScrollBarState {
    bool Visible = false;
    int32_t Range = 1000;
    int32_t Position = 0;
};

class TGraf2DForm : public TGrafxDForm {
public:
    // Takes its number from VisuGlobals().NextGrafNum; reads its ini section when the
    // widget calls ReadGrafXdIni (at the end of its creation).
    TGraf2DForm();
    ~TGraf2DForm() override;

    // ---- TGrafxDForm ----
    int32_t GrafNum() const override { return FGrafNum_0; }
    bool IsGraf2D() const override { return true; }
    void ReadGrafXdIni() override;
    void SaveGrafXdIni(bool ASaveToOpen) override;
    void SpielRaumChanged() override;
    // Registers the element's picture when its follow flag for the plane and the window's
    // bit of its view filter are set (not for zombies and invisible products).
    void GrafXdRegisterBild(TEl* AEl) override;
    void DiesElInBildMitteAnzeigen(TEl* AEl, bool Meldung) override;
    // Menu item "In Bildmitte anzeigen": the first selected element in the middle (or the
    // element of the property form opened last, shown here).
    void InBildMitteAnzeigen(bool Meldung);
    bool ElHatBildAufDiesemFenster(TEl* AEl) override;
    // Over the visual element list: register every element; free every picture; both.
    void GrafikRegisterBilder() override;
    void GrafikDeRegisterAndFreeBilder() override;
    void GrafikReRegisterBilder() override;

    // ---- the window's pictures (the window's own store; test windows may keep theirs) ----
    TBildXdList GrafikBildList() const override;
    void RemoveBild(TElBildxD* bild) override;
    const std::vector<std::unique_ptr<korvex::views::TElBild>>& Bilder() const noexcept { return FBilder; }
    korvex::views::TElBild* BildMitMutterElSchonDa(const TEl* el) const;
    // The picture goes behind every other (the backgrounds stay behind it): what lies on an
    // element the user clicked is found by the next click.
    void SendBildToBack(const korvex::views::TElBild* bild);
    // Lays every picture out again; `force` also those whose element did not change.
    void LayoutAll(bool force);
    // The client areas to paint again since the last call: of every picture whose drawing
    // (its images' places and what they draw, its frame's handles) differs from what the
    // window was last asked to paint, the old and the new extent; of every picture that
    // went, its extent. A layout that changed nothing visible asks for nothing.
    std::vector<korvex::TPxlRect> TakeChangedAreas();
    // The extent of what the picture draws now and the value of its drawing (0 extent and
    // the empty drawing's value when it draws nothing).
    uint64_t PaintValue(korvex::views::TElBild& b, korvex::TPxlRect& extent) const;
    // The topmost picture whose image takes the mouse at a client point (the image in
    // `image`); nullptr where the mouse passes to the background.
    korvex::views::TElBild* BildAt(int32_t x, int32_t y, korvex::views::TElImage** image = nullptr);
    // What the window's images share: the tool cursor, the mouse-move state, the colour.
    korvex::views::TImageWindowState ImageWindow;
    // The window's one in-place editor: a picture asks for it over its image, and cancels
    // it when it goes (the widget has the editor; headless there is none).
    virtual void OpenInplaceEditor(korvex::views::TInplaceEditorBild& /*bild*/) {}
    virtual void CancelInplaceEditor(const korvex::views::TElBild* /*bild*/) {}

    // ---- the attractor ----
    // Following the attractor on or off; a fixed window refuses it ("#131225_1139"), a
    // window without the attractor's picture warns ("#131225_1202") and follows when it
    // comes. The menu item "Attraktor " shows the state.
    void AttraktorFolgen(bool Value) override;
    // At each refresh: when the attractor moved in the window's plane, a following window
    // centres on its middle; the plane's flag is cleared either way.
    void CheckAttraktor();

    // ---- the properties dialog's immediate actions ----
    // The window's background at once.
    void SetBackColorNow(int32_t color) { SetBackColor(color); }
    // Every element and product shows in this window (`add`) or leaves it (undoable).
    void AlleHinzufuegen(bool add);
    // Elements of one category (products: `product`) join the window (`choice` 0, "Immer")
    // or leave it (2, "Nie"); "Wenn offen" (1) changes nothing.
    void KategorieJetzt(TElemCategory category, bool product, int32_t choice);
    // The elements whose pictures are not on the window's canvas leave this window.
    void BlendeUnsichtBareAus();
    // The elements whose pictures are on the canvas show in this window only (not undoable).
    void NurHierSichtbare();
    // The number of the window's pictures.
    std::size_t BildCount() const { return GrafikBildList().size(); }

    // ---- view plane ----
    void InitBlickDirect(int32_t Value);
    void BlickRichtungSetzen(TBlickRichtung Value);
    void NextDimension();
    TBlickRichtung BlickDirect() const noexcept { return FBlickDirect; }
    TKoord k1 = TKoord::kx, k2 = TKoord::ky;
    std::string FRichtungBez = "XY Draufsicht";
    bool FreezeDim = false;

    // ---- zoom ----
    int32_t Zoom() const noexcept { return FZoom_my_pxl; }
    void SetZoom_my_pxl(int32_t value, bool MitDrawGesamt);
    // A zoom the user enters (the properties dialog): the middle of the view stays, as with
    // the zoom steps; a fixed window keeps its zoom.
    void ZoomTo(int32_t value);
    void ZoomPlus();
    void ZoomMinus(double F);
    void ZoomStark(int32_t X, int32_t Y);
    // "&Zoom anpassen": the zoom that fits the plant's elements into the window, which then
    // shows them in its middle (an empty plant: the play space, and the window fitted).
    void ZoomAnpassen();
    void FensterAnpassen();
    // The box of the elements the window shows that make up the plant (no products, no
    // origin, no background picture); false when there are none. The widget reads it while
    // the scan is held.
    virtual bool PlantExtent(TVect& lo, TVect& hi);
    // The box from lo to hi (micrometres) in the middle of the window: `fit` takes the zoom
    // at which it just fits (16 pixels kept free, as "Zoom anpassen"), otherwise the zoom
    // only grows where the box does not fit.
    void ShowExtent(const TVect& lo, const TVect& hi, bool fit);

    // ---- geometry ----
    void CalcWeissFlaeche();
    void SetScrollRanges();
    // Client pixel <-> plant micrometres on the two drawn axes (k1, k2).
    int64_t PixelToPlantK1(int32_t X) const;
    int64_t PixelToPlantK2(int32_t Y) const;
    int64_t PlantToPixelX(int32_t c1) const;
    int64_t PlantToPixelY(int32_t c2) const;
    TVect BildMitte_mm();
    void ScrollToCenter_mm(const TVect& p);
    void CenterOn_mm(const TVect& p);
    void HorzScrollPosSetzen(int64_t Value);
    void VertScrollPosSetzen(int64_t Value);
    // The widget's own scroll bar moved (ignored while that direction is fixed).
    void HorzScrolled(int32_t position);
    void VertScrolled(int32_t position);
    void FixUnFixScrollBars(bool VerValue, bool HorValue);
    bool FensterIstFixiert() const noexcept { return VertFix || HorzFix; }
    // The window shows the hand cursor of a drag (only then the plant views pass on the
    // scrolling of message 3185).
    virtual bool ShowsDragHand() const { return false; }
    // Scrolls while something is dragged past the edge; mouse in client coordinates.
    void CmEnsureDragHandVisible(int32_t X, int32_t Y);
    // The widget was resized: the scroll positions are taken from the bars of the
    // directions that are not fixed, and the window is redrawn.
    void Resized(int32_t w, int32_t h);
    void SetClientSize(int32_t w, int32_t h) {
        FClientWidth = w;
        FClientHeight = h;
    }
    int32_t ClientWidth() const noexcept { return FClientWidth; }
    int32_t ClientHeight() const noexcept { return FClientHeight; }

    // ---- caption and ini ----
    void AdaptGrafName();
    std::string IniSectionName() const;
    // The widget is destroyed while the main form lives: "ToOpen" false in its section.
    void ClosedByUser();
    const std::string& Caption() const noexcept { return FCaption; }

    int32_t FGrafNum_0 = 0;
    TBlickRichtung FBlickDirect = brXY;
    int32_t FZoom_my_pxl = 10000;
    int32_t WeissBreite_pxl = 0, WeissHoehe_pxl = 0;
    int32_t FHorzScrollPos = 0, FVertScrollPos = 0;
    TVect FCenterPos_mm{};
    // The view the window's section kept (scroll positions and the client size they belong
    // to): a window reopened at another size (maximised, another screen) keeps that view's
    // middle until the user scrolls, zooms or centres elsewhere.
    struct TSavedView {
        int32_t HorzScrollPos, VertScrollPos, Width, Height;
    };
    std::optional<TSavedView> FSavedView;
    bool HorzFix = false, VertFix = false;
    bool UserGrafName = false;
    int32_t RefreshRate_ms = 0;
    bool FDoNotGrafikDrawGesamt = false;
    int32_t FLeft = 0, FTop = 0, FWidth = 600, FHeight = 400;
    // The frame's state as the section keeps it: 0 normal, 1 minimised, 2 maximised; the
    // bounds above are the normal ones.
    int32_t FWState = 0;
    int32_t FColor = 16777215;
    TScrollBarState HorzBar, VertBar;

protected:
    // ---- hooks of the widget (headless: nothing) ----
    virtual void GrafikDrawGesamt() {}
    virtual void ScrollBarsChanged() {}
    virtual void SetCaption(const std::string& /*caption*/) {}
    virtual void SetWindowBounds(int32_t /*left*/, int32_t /*top*/, int32_t /*width*/, int32_t /*height*/) {}
    virtual void SetWindowState(int32_t /*state*/) {}
    // The client size the window should get (FensterAnpassen); a maximised one turns normal.
    virtual void SetClientSizeOfWindow(int32_t w, int32_t h) { SetClientSize(w, h); }
    virtual void BringToFront() {}
    virtual void DimensionMenuChecked(TBlickRichtung /*r*/) {}
    virtual void AttraktorMenuChecked(bool /*on*/) {}
    virtual void SetBackColor(int32_t color) {
        FColor = color;
        ImageWindow.Color = static_cast<uint32_t>(color);
    }
    // The window's picture for the element (its kind's picture class), nil for kinds that
    // have none.
    virtual TElBildxD* CreateBild(TEl& el);
    // The picture joins the window's list (the window owns it from now on); background
    // pictures go behind every other.
    virtual void AddBildZuGraf2D(TElBildxD* bild);
    std::vector<std::unique_ptr<korvex::views::TElBild>> FBilder;
    // The extents of pictures removed since the last TakeChangedAreas.
    std::vector<korvex::TPxlRect> FGoneAreas;
    // False while the window closes.
    virtual bool Closing() const { return false; }

private:
    bool ZoomAllowed(const char* key) const;
    void CenterOnEl(const TEl& el);
    void ApplySavedView();
    int32_t FClientWidth = 400, FClientHeight = 394;
    std::string FCaption = "Graphik";
};
