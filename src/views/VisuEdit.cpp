// The edits that the graphic windows start on the plant's selection: drag and keyboard
// moves (one undo step each), flip and turn, hiding and showing, focusing and blinking.

#include <algorithm>

#include "core/MessageBoxes.h"
#include "core/MsgDlgTypes.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/Location.h"
#include "core/Meldungen.h"
#include "elements/material/ElKette.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "plant/UnDoEdit.h"
#include "views/AnlageVisu.h"
#include "views/ElBildxD.h"
#include "views/Graf2DForm.h"

namespace {

// The drag of one element: its position at the start, and at the end of the drag (taken
// when the step is first undone).
class TUnDoDrag : public TUnDoModul {
public:
    // The start position is read on construction, so the step must be created before the first
    // move.
    explicit TUnDoDrag(TEl& el) : TUnDoModul(&el), FStart(el.GetAbsPos()) {}
    void UnDo() override {
        if (TEl* el = Element()) {
            // Each undo takes the end position afresh, before the element moves back; ReDo has a
            // target only after an UnDo.
            FEnd = el->GetAbsPos();
            MoveTo(*el, FStart);
        }
    }
    void ReDo() override {
        if (TEl* el = Element()) MoveTo(*el, FEnd);
    }
    const char* ClassName() const override { return "TUnDoDrag"; }

private:
    TEl* Element() const { return korvex::ElOf(Modul()); }
    static void MoveTo(TEl& el, const TVect& p) {
        // The move call takes a difference, so the target is converted: from kx 7000 back to 5000
        // gives -2000. An element already at its target gets a zero move.
        const TVect now = el.GetAbsPos();
        el.RunMoveRelativOhneBrueder({p.kx - now.kx, p.ky - now.ky, p.kz - now.kz});
        el.EdiDoAfterMouseMoveOhneBrueder();
    }
    TVect FStart, FEnd{};
};

// Makes one collection holding a step for each root element, so that the whole selection is undone
// together. If no collection comes back, nothing is recorded and the null is handed on to the
// caller.
std::unique_ptr<TUnDoColl> NewDragColl(const TRootList& roots) {
    auto coll = TUnDoColl::CreateDetached(&UnDoList());
    if (coll)
        for (TEl* el : roots) TUnDoBase::Create<TUnDoDrag>(coll.get(), *el);
    return coll;
}

bool IsNull(const TVect& v) { return v.kx == 0 && v.ky == 0 && v.kz == 0; }

}  // namespace

// One drag spans several calls: dmStartDrag fills FDragRootList, each dmDragging applies a further
// step, and dmEndDrag closes the undo collection. A null FDragRootList means that no drag is
// running, and the later calls then return at once. Vr is the way since the previous call, not
// since the start, because it is added to the current position each time.
void TAnlageVisu::DragRelativSelected(const TVect& Vr, TZqDragMode DragMode) {
    switch (DragMode) {
        case dmStartDrag: {
            // The selection is tidied before it is copied into the root list, which then stays
            // fixed for the whole drag.
            if (EditorBereinigeSelected) EditorBereinigeSelected();
            FDragRootList = std::make_unique<TRootList>(AnlageGlob().Selected);
            // Among several elements a single fixed one refuses the drag. A fixed element dragged
            // alone may move, and the user is asked at the end.
            if (FDragRootList->Count() > 1) {
                for (TEl* el : *FDragRootList)
                    if (el->FEdiFixed) {
                        // Dropping the list is what cancels the drag: the dragging and end calls
                        // that still follow find it null and do nothing.
                        FDragRootList.reset();
                        InfoBoxNr(el->GetElName(), 307);
                        return;
                    }
            }
            FDragUnDoColl = NewDragColl(*FDragRootList);
            FDraggingEntfernungGroesserNull = false;
            break;
        }
        case dmDragging:
            if (!FDragRootList || IsNull(Vr)) return;
            // Two passes: every element is at its new place before the follow-up work starts for
            // the first one, so that work never meets a half-moved selection.
            for (TEl* el : *FDragRootList) el->RunMoveRelativOhneBrueder(Vr);
            for (TEl* el : *FDragRootList) el->EdiDoAfterMouseMoveOhneBrueder();
            // Set only by a move other than zero; a click without movement therefore ends without
            // the question about a fixed element.
            FDraggingEntfernungGroesserNull = true;
            break;
        case dmEndDrag: {
            if (!FDragRootList) return;
            // Runs last, after the question and also when something throws. The list has to live
            // until then, because both the question and this cleanup read it.
            korvex::ScopeExit done([this] {
                for (TEl* el : *FDragRootList) TBild2DList::EntDraggen(*el);
                FDragRootList.reset();
            });
            // The step is closed before the question is asked, since a refusal takes the drag back
            // through the undo list.
            TUnDoColl::EndRecording(std::move(FDragUnDoColl));
            if (FDragRootList->Count() == 1 && FDragRootList->GetElement(0)->FEdiFixed &&
                FDraggingEntfernungGroesserNull) {
                const int32_t answer =
                    MessageDlgNearCursor("Element ist fixiert. Kurzzeitig lösen?", korvex::mtConfirmation,
                                         korvex::mbYesNo | korvex::Btn(korvex::mbHelp), korvex::mrNo, 307);
                // Any answer but Yes undoes the move, so a dismissed question leaves the fixed
                // element where it was.
                if (answer != korvex::mrYes) UnDoList().UnDo();
            }
            break;
        }
    }
}

void TAnlageVisu::MoveRelativSelected(const TVect& Vr) {
    // FDragRootList is shared with the mouse drag; a keyboard move during a drag is ignored rather
    // than replacing the list the drag still needs.
    if (FDragRootList) return;
    FDragRootList = std::make_unique<TRootList>(AnlageGlob().Selected);
    std::unique_ptr<TUnDoColl> coll;
    {
        // The inner block ends before the recording does, so the list is already released when
        // EndRecording runs, and is released on an exception as well.
        korvex::ScopeExit done([this] { FDragRootList.reset(); });
        coll = NewDragColl(*FDragRootList);
        for (TEl* el : *FDragRootList) el->RunMoveRelativOhneBrueder(Vr);
        RefreshGrafik();
        for (TEl* el : *FDragRootList) el->EdiDoAfterMouseMoveOhneBrueder();
    }
    TUnDoColl::EndRecording(std::move(coll));
}

void TAnlageVisu::Drehen() {
    const TElemList& sel = AnlageGlob().Selected;
    if (sel.Count() == 0) {
        WarningBox("#110716_0633\r\nSie haben die Elemente, die gedreht werden sollen, nicht markiert");
        return;
    }
    // A single element that is turnable, or a line or curve, gets the turn dialog. Everything else
    // is flipped, so two turnable elements selected together are flipped too.
    const TEl* el = sel.GetElement(0);
    if (sel.Count() == 1 &&
        (el->FRunTurnable || el->FVisImageRec.IType == itLine || el->FVisImageRec.IType == itCurve))
        TurnSelected();
    else
        FlipSelected();
}

void TAnlageVisu::TurnSelected() {
    if (ShowDrehDialog) ShowDrehDialog();
}

void TAnlageVisu::FlipSelected() {
    TAnlageGlob::StopAnlage();
    TGrafxDForm* first = Graf(0);
    if (!first || !first->IsGraf2D() || !ShowFlipDialog) return;
    TMatrixx matrix;
    matrix.Vref = SelectionCentre ? SelectionCentre() : TVect{};
    // Set up before the cross is shown, so that it is taken away on every way out: confirmed,
    // cancelled or by an exception.
    korvex::ScopeExit done([this] {
        if (FlipCrossDone) FlipCrossDone();
    });
    if (FlipCrossAt) FlipCrossAt(matrix.Vref, *first->AsGraf2D());
    FinalizeFlipSelected();
    // A cancelled dialog returns before the undo collection exists and so leaves no empty step
    // behind.
    if (!ShowFlipDialog(first->AsGraf2D()->BlickDirect(), matrix)) return;
    auto coll = TUnDoColl::CreateDetached(&UnDoList());
    if (TransformSelection) TransformSelection(matrix, coll.get());
    // The finishing work is handed over as a callback, to go with the recorded step; the direct
    // call above has already run it once before the dialog.
    TUnDoColl::EndRecording(std::move(coll), [this] { FinalizeFlipSelected(); });
}

// ---- hiding and showing ----------------------------------------------------------------------

namespace {

// The order is fixed: callers pass the plain numbers 0 to 3, which are cast to this type and also
// index ShowKeys. A new operation needs its place in all three.
enum class TShowOp { Aus, Ein, KinderAus, KinderEin };

struct TShowKeys {
    const char* NoSelection;
    const char* NoWindow;
};

constexpr TShowKeys ShowKeys[] = {
    {"#110716_0636", "#110716_0637"},
    {"#110716_0638", "#110716_0639"},
    {"#110716_0640", "#110716_0641"},
    {"#110716_0642", "#110716_0643"},
};

}  // namespace

void TAnlageVisu::ShowHide(int32_t op, TGrafxDForm* form) {
    const TShowKeys& keys = ShowKeys[op];
    const TElemList& sel = AnlageGlob().Selected;
    if (sel.Count() == 0) {
        WarningBox(std::string(keys.NoSelection) + "\r\nKein Element oder zu viele Elemente markiert");
        return;
    }
    if (!form) form = Graf(0);
    if (!form) {
        WarningBox(std::string(keys.NoWindow) + "\r\nEs ist kein Grafik-Fenster offen");
        return;
    }
    // Walks a copy of the selection, so that a change to the selection during the loop cannot
    // disturb it.
    for (TEl* el : TElemList(sel)) {
        switch (static_cast<TShowOp>(op)) {
            case TShowOp::Aus: VisAusblenden(*el, *form); break;
            case TShowOp::Ein: VisEinblenden(*el, *form); break;
            case TShowOp::KinderAus:
                // Visits the first child and then its siblings; grandchildren are not followed,
                // and an element without children is left as it is.
                for (TEl* son = el->EdiSohnFunc(); son; son = son->EdiSmaBroFunc()) VisAusblenden(*son, *form);
                break;
            case TShowOp::KinderEin:
                for (TEl* son = el->EdiSohnFunc(); son; son = son->EdiSmaBroFunc()) VisEinblenden(*son, *form);
                break;
        }
    }
    if (static_cast<TShowOp>(op) == TShowOp::Ein && !form->IsGraf2D()) form->InvalidateWindow();
}

namespace {
void AusblendenEins(TAnlageVisu& visu, TEl& el, TGrafxDForm& form) {
    if (TGraf2DForm* g = form.AsGraf2D()) {
        // Clears the window's bit in the filter: for window number 2 the mask is 4, so 0xFFFF
        // becomes 0xFFFB. The other windows keep showing the element.
        el.SetVisGrafFilterRun(static_cast<uint16_t>(el.FVisFilter & ~(1u << g->GrafNum())));
        if (TElBildxD* b = TBild2DList::GetMyBildOnGraf(el, g)) {
            // The picture lets go of its element before the window removes it; after RemoveBild
            // the pointer is not used again.
            b->UnlinkFromElement();
            g->RemoveBild(b);
        }
    } else {
        // In 3D there is one flag for the element instead of a bit per window, so the pictures are
        // registered anew.
        el.SetVisShow3D(false);
        visu.VisuReRegisterElemBilder(&el);
    }
}

void EinblendenEins(TEl& el, TGrafxDForm& form) {
    if (TGraf2DForm* g = form.AsGraf2D()) {
        el.SetVisGrafFilterRun(static_cast<uint16_t>(el.FVisFilter | (1u << g->GrafNum())));
        // The bit alone is not enough: the element must also be enabled for the window's viewing
        // direction. Hiding does not clear this flag, as it belongs to the element and not to one
        // window.
        el.FVisDirects[g->BlickDirect()] = true;
        g->GrafXdRegisterBild(&el);
    } else {
        el.SetVisShow3D(true);
        form.GrafXdRegisterBild(&el);
    }
}

// A chain is hidden and shown with its segments and its zero node.
std::vector<TEl*> MitGliedern(TEl& el) {
    // The element itself always comes first; for anything but a chain it is the only entry.
    std::vector<TEl*> out{&el};
    if (const auto* k = korvex::OfFamily<TElKette>(&el)) {
        const std::vector<TEl*> m = k->VisMitglieder();
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}
}  // namespace

void TAnlageVisu::VisAusblenden(TEl& el, TGrafxDForm& form) {
    for (TEl* m : MitGliedern(el)) AusblendenEins(*this, *m, form);
}

void TAnlageVisu::VisEinblenden(TEl& el, TGrafxDForm& form) {
    for (TEl* m : MitGliedern(el)) EinblendenEins(*m, form);
}

void TAnlageVisu::Ausblenden(TGrafxDForm* AusForm) { ShowHide(0, AusForm); }
void TAnlageVisu::Einblenden(TGrafxDForm* InForm) { ShowHide(1, InForm); }
void TAnlageVisu::KinderAusblenden(TGrafxDForm* AusForm) { ShowHide(2, AusForm); }
void TAnlageVisu::KinderEinblenden(TGrafxDForm* InForm) { ShowHide(3, InForm); }

void TAnlageVisu::AlleDynsSichtbarMachen() {
    if (TGrafxDForm* first = Graf(0)) {
        // Only the first window gets the elements, and each list is copied before it is walked.
        // Without a window just the pictures are registered again.
        for (const TElemList* list : {&PlantLists().NormDynListe, &SimGlobals().DrehDynListe})
            for (TEl* el : TElemList(*list)) VisEinblenden(*el, *first);
    }
    VisuReRegisterBilder();
}

// ---- focusing and blinking -------------------------------------------------------------------

void TAnlageVisu::FocusiereErstesFensterAufSelectiertesElement(bool Meldung) {
    TAnlageGlob& glob = AnlageGlob();
    // With nothing selected, the element of the module edited last is selected first; if that
    // yields none, the current edit element is shown without being selected.
    if (glob.Selected.Count() == 0 && LastEditedModul)
        if (TModul* m = LastEditedModul())
            if (auto* el = korvex::ElOf(m->EdiEdithElem())) el->EdiSelect();
    if (glob.Selected.Count() == 0) {
        if (glob.FCurrentEdiElement)
            FocusiereErstesFensterAufDiesesElement(glob.FCurrentEdiElement, Meldung);
        else if (Meldung)
            ErrorBox("#110717_1202\r\nEntweder ist kein Grafik-Fenster offen oder es ist kein Element markiert");
        return;
    }
    FocusiereErstesFensterAufDiesesElement(glob.Selected.GetElement(0), Meldung);
}

void TAnlageVisu::FocusiereErstesFensterAufDiesesElement(TEl* AEl, bool Meldung) {
    if (!AEl) return;
    try {
        // Walks a copy, because bringing a window forward may change the list of used windows. The
        // first window that has a picture of the element wins.
        for (korvex::IProjectPartWindow* w : std::vector<korvex::IProjectPartWindow*>(FLastUsedForms)) {
            TGrafxDForm* g = GrafOfWindow(w);
            if (!g) continue;
            bool has = false;
            try {
                has = g->ElHatBildAufDiesemFenster(AEl);
            } catch (const std::exception&) {
                // A window that fails to answer is passed over, and the search goes on with the
                // next one.
                continue;
            }
            if (has) {
                g->DiesElInBildMitteAnzeigen(AEl, Meldung);
                return;
            }
        }
        for (int32_t n = 0; n < GrafCount; ++n) {
            // No used window shows the element, so a closed one is looked for whose bit is set in
            // the filter. With filter 0x0006 and window 1 open, window 2 is chosen.
            if (IsOpenGrafForm(n) || (AEl->FVisFilter & (1u << n)) == 0) continue;
            GrafXClick(n);
            // The index is looked up only after the click, since a window that did not open has
            // none; the search ends here in either case.
            if (int32_t i = GrafNumToGrafIdx(n); i >= 0)
                if (TGrafxDForm* g = Graf(i)) g->DiesElInBildMitteAnzeigen(AEl, Meldung);
            return;
        }
        if (UnattendedMode()) return;
        const std::string names = AEl->EdiElemName() + ": " + AEl->GetElName();
        // With Meldung a box is shown; otherwise the same text goes to the message list, with the
        // element as its location.
        if (Meldung)
            InfoBox("#140403_1425\r\nElement is not displayed on any window " + names);
        else
            AddMeldung("#140403_1426 Element is not displayed on any window " + names,
                       std::make_shared<TLocationModul>(AEl, nullptr, "TbDarstellung"));
    } catch (const std::exception&) {
        // Focusing is a convenience: a failure leaves the windows as they are.
    }
}

void TAnlageVisu::LassBlinken(TEl* AEl, bool AlleGrafFenster) {
    // Replaces the whole list, so an element that was blinking before stops being in it.
    VisuGlobals().BlinkList.assign(1, AEl);
    for (int32_t i = 0; i < Grafik2D3DCount(); ++i) {
        TGrafxDForm* g = Graf(i);
        if (!g || !g->IsGraf2D()) continue;
        g->StartBlinken();
        // Reached only for a 2D window; 3D windows are skipped above and do not count as the first
        // one.
        if (!AlleGrafFenster) break;
    }
}

void TAnlageVisu::ElementBecomesZombie(TEl* AZombie) { std::erase(VisuGlobals().BlinkList, AZombie); }
