/*
 * Links a picture to its plant element and its window, and passes element-wide changes on to the
 * pictures. A change marks the picture through SetToRedraw, which reports it to the form; the
 * TBild2DList functions loop over the element's VisBilder2D. These lists hold plain pointers, so a
 * picture has to be unlinked before it is destroyed.
 */
#include "views/ElBildxD.h"

#include "plant/El.h"
#include "views/GrafxDForm.h"

TElBildxD::TElBildxD(TEl* AMutterEl, TGrafxDForm* ADisplayForm) : FMutterEl(AMutterEl), DisplayForm(ADisplayForm) {
    // During construction this call reaches this class's own version, not an override in a derived
    // class.
    StreifenVisibleSetzen(true);
}

void TElBildxD::StreifenVisibleSetzen(bool value) {
    if (value == FStreifenVisible) return;
    SetToRedraw();
    FStreifenVisible = value;
}

void TElBildxD::TicDraw(bool invalid) {
    if (invalid) SetToRedraw();
}

void TElBildxD::SetToRedraw() {
    // While the flag is set, repeated calls do not report the picture to the form again.
    if (FToRedraw) return;
    FToRedraw = true;
    if (DisplayForm) DisplayForm->NoteToRedraw(this);
}

void TElBildxD::UnlinkFromElement() {
    if (!FMutterEl) return;
    std::erase(FMutterEl->VisBilder2D, this);
    if (FMutterEl->VisBild3D == this) FMutterEl->VisBild3D = nullptr;
    if (DisplayForm) DisplayForm->ForgetToRedraw(this);
}

namespace TBild2DList {

TElBildxD* GetBild(const TEl& el, std::size_t i) { return i < el.VisBilder2D.size() ? el.VisBilder2D[i] : nullptr; }

TElBildxD* GetMyBildOnGraf(const TEl& el, const TGrafxDForm* graf) {
    for (TElBildxD* b : el.VisBilder2D)
        if (b->DisplayForm == graf) return b;
    return nullptr;
}

// As in the loops below, the called method must not add or remove pictures of this element, since
// that would invalidate the running iteration.
void SetBilderSelected(const TEl& el, bool value) {
    for (TElBildxD* b : el.VisBilder2D) b->SetBildSelected(value);
}
void EntDraggen(const TEl& el) {
    for (TElBildxD* b : el.VisBilder2D) b->EntDraggen();
}
void BildListNewHint(const TEl& el, const std::string& text) {
    for (TElBildxD* b : el.VisBilder2D) b->BildNewHint(text);
}
void SetBilderToRedraw(const TEl& el) {
    for (TElBildxD* b : el.VisBilder2D) b->SetToRedraw();
}
void InvalidateBilder(const TEl& el) {
    for (TElBildxD* b : el.VisBilder2D) b->InvalidateImage();
}
void DrawList(const TEl& el) {
    for (TElBildxD* b : el.VisBilder2D) b->Draw();
}
void FeatureIndexChanged(const TEl& el, int32_t index) {
    for (TElBildxD* b : el.VisBilder2D) b->FeatureIndexChanged(index);
    if (el.VisBild3D) el.VisBild3D->FeatureIndexChanged(index);
}
// Counts 2D pictures only; a remaining VisBild3D does not matter.
bool Erloest(const TEl& el) { return el.VisBilder2D.empty(); }

}  // namespace TBild2DList
