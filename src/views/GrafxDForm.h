#pragma once
// The graphic window as the views model sees it: the operations through which the plant
// views part talks to a 2D or 3D window, and the strips (elements that, while active and
// in effect in a window, limit its pictures to the elements lying within them).
//
// The windows themselves are widgets of the GUI; a widget class derives from its window
// model (TGraf2DForm, or TGrafxDForm for the 3D window) and from the project part's window
// interface, so that the part finds the model of each window it lists.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Location.h"
#include "plant/ElTypes.h"
#include "plant/UnDoEdit.h"

class TEl;
class TElBildxD;
class TGrafxDForm;
class TGraf2DForm;
namespace korvex {
class IProjectPartWindow;
}

// What a strip element offers the windows. The strip element joins VisuStreifenListe()
// while it lives.
class TVisuStreifen {
public:
    virtual ~TVisuStreifen() = default;
    // The strip's own element (its box bounds it).
    virtual TEl& StreifenEl() = 0;
    // Active: it hides the elements outside it; inactive while in effect it shows all.
    virtual bool Aktiv() const = 0;
    // Inverted: it hides the elements within it instead of those outside.
    virtual bool Inverted() const { return false; }
    // In effect in the window (per view plane).
    virtual bool WirksamFunc(const TGrafxDForm& graf) const = 0;
    // Prepares the overlap test of VisIstInStreifen.
    virtual void InitQuickOverlapp();
    // The element lies within the strip (the boxes overlap; the strip itself is inside).
    virtual bool VisIstInStreifen(const TEl& el) const;
};

// The strips of the plant, in the order they were made (main thread).
std::vector<TVisuStreifen*>& VisuStreifenListe();

// The strips in effect in one window.
class TWirkList {
public:
    explicit TWirkList(TGrafxDForm* AGrafik) : FGrafik(AGrafik) {}
    void RefreshWirkList();
    bool StreifenVorhanden() const { return !FList.empty(); }
    const std::vector<TVisuStreifen*>& Items() const { return FList; }
    void Clear() { FList.clear(); }

private:
    TGrafxDForm* FGrafik;
    std::vector<TVisuStreifen*> FList;
};

using TBildXdList = std::vector<TElBildxD*>;

class TGrafxDForm {
public:
    TGrafxDForm();
    virtual ~TGrafxDForm();
    TGrafxDForm(const TGrafxDForm&) = delete;
    TGrafxDForm& operator=(const TGrafxDForm&) = delete;

    // ---- the operations of every graphic window (the base does nothing) ----
    virtual void ReadGrafXdIni() {}
    virtual int32_t GrafNum() const { return -1; }  // the 3D window keeps -1
    // The window's pictures (empty in the base).
    virtual TBildXdList GrafikBildList() const { return {}; }
    virtual void AttraktorFolgen(bool /*value*/) {}
    virtual void GrafXdRegisterBild(TEl* /*AEl*/) {}
    virtual void GrafikRegisterBilder() {}
    virtual void GrafikReRegisterBilder() {}
    virtual void GrafikRefreshGrafik() {}
    virtual void GrafikDeRegisterAndFreeBilder() {}
    // The element's picture leaves the window and is freed (it is in the window's list).
    virtual void RemoveBild(TElBildxD* /*bild*/) {}
    virtual void GrafikApplyStreifenVisiblity(TVisuStreifen& AStreifen, const TBildXdList& ABildXdList);
    virtual void GrafikStreifenAllInvisible(const TBildXdList& ABildXdList);
    virtual void GrafikStreifenAllVisible(const TBildXdList& ABildXdList);
    virtual void SaveGrafXdIni(bool /*ASaveToOpen*/) {}
    virtual void SpielRaumChanged() {}
    // Raise the abstract error ("#141030_1001", "#141030_1002") unless replaced.
    virtual void DiesElInBildMitteAnzeigen(TEl* AEl, bool Meldung);
    virtual bool ElHatBildAufDiesemFenster(TEl* AEl);
    virtual void AnlageStart() {}
    virtual void AnlageStop() {}

    // ---- what the part asks of the widget (headless: nothing) ----
    virtual bool IsGraf2D() const { return false; }
    TGraf2DForm* AsGraf2D();
    virtual void ShowHintDeaktivieren() {}
    // The window's show handler (new project, plant loading).
    virtual void InitGrafik() {}
    // The help page of the window: the class of the one selected element, 20 for two.
    virtual void SetGraphikHelpKontext(int32_t helpCtx) { FHelpContext = helpCtx; }
    int32_t GraphikHelpKontext() const { return FHelpContext; }
    virtual void InvalidateWindow() {}
    // The properties dialog of the window exists (it is then only shown).
    virtual bool HasPropsDialog() const { return false; }
    // The picture of the element of the blink list blinks.
    virtual void StartBlinken() {}
    // The cursor mode went back to normal.
    virtual void SetNormalCursor() {}
    // The elements forget every picture of the window (the widget calls it before it frees
    // them, at the latest in its destructor).
    void UnlinkAllBilder();

    // ---- strips ----
    // Called by the 2D window at every refresh: re-applies the strips to the pictures that
    // changed, when strips were in effect at the last application.
    void CheckStreifen();
    void GrafxDApplyStreifen(const TBildXdList& ABildXdList);

    // ---- the pictures that changed since the last repaint ----
    // A picture marked for redraw reports itself once; the window takes the list when it
    // repaints (work in proportion to what changed).
    void NoteToRedraw(TElBildxD* bild) { FToRedrawList.push_back(bild); }
    TBildXdList TakeToRedraw();
    // A picture that goes leaves the list.
    void ForgetToRedraw(const TElBildxD* bild);

    bool FAttraktorEnabled = false;
    TWirkList StreifenWirkList;

private:
    TBildXdList FToRedrawList;
    int32_t FHelpContext = 2;
};

// A window of the part that frames a graphic window model (the GUI's MDI child around the
// drawing area that derives from the model).
class IGrafxDFrame {
public:
    virtual ~IGrafxDFrame() = default;
    virtual TGrafxDForm& FramedGraf() = 0;
};

// The graphic window model of a part window: the window itself or the one it frames; nil
// for other windows.
TGrafxDForm* GrafOfWindow(korvex::IProjectPartWindow* w);
TGraf2DForm* Graf2DOfWindow(korvex::IProjectPartWindow* w);

// The in-effect flags of strips, one per view plane, are undone by the indexed edit step of
// the plant (TUnDoEditIdx<TBlickRichtung, bool>).

// A place that opens the properties dialog of the active 2D window.
class TLocationGraf2DProp : public TLocation {
public:
    explicit TLocationGraf2DProp(TGraf2DForm* AGraf2DForm) : FGraf2DForm(AGraf2DForm) {}
    TLocationBereich LocBereich() const override { return lbGraf2DFormProp; }
    void ShowLocation() override;
    TGraf2DForm* FGraf2DForm;
};
