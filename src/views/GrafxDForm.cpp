/*
 * Decides which pictures of a graphic window its strips leave visible, and finds the window model
 * behind a part window. GrafxDApplyStreifen refreshes the list of strips in effect, hides the
 * given pictures and lets the strips switch theirs back on. CheckStreifen repeats this at a
 * refresh for the changed pictures alone.
 */
#include "views/GrafxDForm.h"

#include <algorithm>

#include "core/MakroException.h"
#include "core/Projekt.h"
#include "core/ScopeGuard.h"
#include "plant/El.h"
#include "views/AnlageVisu.h"
#include "views/ElBildxD.h"
#include "views/Graf2DForm.h"

// ---- strips ----------------------------------------------------------------------------------

void TVisuStreifen::InitQuickOverlapp() { StreifenEl().InitQuickOverlapp(); }

bool TVisuStreifen::VisIstInStreifen(const TEl& el) const {
    TEl& s = const_cast<TVisuStreifen*>(this)->StreifenEl();
    // QuickOverLapp relies on InitQuickOverlapp having run for this strip, as
    // GrafikApplyStreifenVisiblity arranges.
    return &el == &s || s.QuickOverLapp(el);
}

std::vector<TVisuStreifen*>& VisuStreifenListe() {
    // Built on the first call, so it is ready even for a strip made during static initialisation.
    static std::vector<TVisuStreifen*> list;
    return list;
}

void TWirkList::RefreshWirkList() {
    FList.clear();
    for (TVisuStreifen* s : VisuStreifenListe())
        if (s->WirksamFunc(*FGrafik)) FList.push_back(s);
}

// ---- TGrafxDForm -----------------------------------------------------------------------------

TGrafxDForm::TGrafxDForm() : StreifenWirkList(this) {}
TGrafxDForm::~TGrafxDForm() = default;

TGrafxDForm* GrafOfWindow(korvex::IProjectPartWindow* w) {
    if (auto* g = dynamic_cast<TGrafxDForm*>(w)) return g;
    if (auto* f = dynamic_cast<IGrafxDFrame*>(w)) return &f->FramedGraf();
    return nullptr;
}

TGraf2DForm* Graf2DOfWindow(korvex::IProjectPartWindow* w) {
    TGrafxDForm* g = GrafOfWindow(w);
    return g ? g->AsGraf2D() : nullptr;
}

// The static cast is unchecked: a class that answers true from IsGraf2D must derive from
// TGraf2DForm.
TGraf2DForm* TGrafxDForm::AsGraf2D() { return IsGraf2D() ? static_cast<TGraf2DForm*>(this) : nullptr; }

void TGrafxDForm::DiesElInBildMitteAnzeigen(TEl*, bool) { korvex::RaiseAbstractError("#141030_1001\r\n"); }
bool TGrafxDForm::ElHatBildAufDiesemFenster(TEl*) { korvex::RaiseAbstractError("#141030_1002\r\n"); }

// Switches pictures on but not off, so the caller must hide them first; with two strips a picture
// shows if either one admits it.
void TGrafxDForm::GrafikApplyStreifenVisiblity(TVisuStreifen& AStreifen, const TBildXdList& ABildXdList) {
    if (AStreifen.Aktiv()) {
        AStreifen.InitQuickOverlapp();
        for (TElBildxD* b : ABildXdList) {
            // Inverted, the strip shows what does not touch it.
            if (AStreifen.VisIstInStreifen(*b->MutterEl()) != AStreifen.Inverted()) b->StreifenVisibleSetzen(true);
            b->InvalidateImage();
        }
    } else {
        for (TElBildxD* b : ABildXdList) {
            b->StreifenVisibleSetzen(true);
            b->InvalidateImage();
        }
    }
}

void TGrafxDForm::GrafikStreifenAllInvisible(const TBildXdList& ABildXdList) {
    for (TElBildxD* b : ABildXdList) b->StreifenVisibleSetzen(false);
}

void TGrafxDForm::GrafikStreifenAllVisible(const TBildXdList& ABildXdList) {
    for (TElBildxD* b : ABildXdList) b->StreifenVisibleSetzen(true);
}

void TGrafxDForm::GrafxDApplyStreifen(const TBildXdList& ABildXdList) {
    // An empty list leaves StreifenWirkList as it was at the last application.
    if (ABildXdList.empty()) return;
    StreifenWirkList.RefreshWirkList();
    if (!StreifenWirkList.StreifenVorhanden()) {
        GrafikStreifenAllVisible(ABildXdList);
        return;
    }
    GrafikStreifenAllInvisible(ABildXdList);
    for (TVisuStreifen* s : StreifenWirkList.Items()) GrafikApplyStreifenVisiblity(*s, ABildXdList);
}

void TGrafxDForm::CheckStreifen() {
    // If no strip was in effect at the last application, one that came into effect since is not
    // noticed here.
    if (!StreifenWirkList.StreifenVorhanden()) return;
    TBildXdList changed;
    for (TElBildxD* b : GrafikBildList())
        if (b->FToRedraw) changed.push_back(b);
    GrafxDApplyStreifen(changed);
}

void TGrafxDForm::UnlinkAllBilder() {
    for (TElBildxD* b : GrafikBildList()) b->UnlinkFromElement();
    // The noted pointers would dangle once the widget frees its pictures.
    FToRedrawList.clear();
}

TBildXdList TGrafxDForm::TakeToRedraw() {
    TBildXdList out;
    // The swap empties the member, so pictures noted during the repaint wait for the next one.
    out.swap(FToRedrawList);
    return out;
}

void TGrafxDForm::ForgetToRedraw(const TElBildxD* bild) { std::erase(FToRedrawList, bild); }

// ---- TLocationGraf2DProp ---------------------------------------------------------------------

void TLocationGraf2DProp::ShowLocation() {
    if (TAnlageVisu* visu = AnlageVisu()) visu->GrafikPropsClick();
}
