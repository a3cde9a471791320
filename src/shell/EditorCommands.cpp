/*
 * Carries out the plant editor's commands on the current selection: marking, fixing children,
 * choosing the reference point, status texts, turning and mirroring. InstallEditorCommands hooks
 * them to the main form's messages; after most commands the hook renews both status texts and
 * redraws. The reference point is shared state: the active origin and the diagonal flag together
 * give EditingOrigin(), from which the position texts are measured. Changes that can be undone are
 * recorded either per element or as a matrix with its inverse.
 */
#include "shell/EditorCommands.h"

#include <atomic>
#include <functional>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "controls/VectPanels.h"
#include "controls/forms/FormMask.h"
#include "core/platform/WindowHooks.h"
#include "elements/signal/ElOriginKreuz.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDreh.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "shell/MainFormCore.h"
#include "views/AnlageVisu.h"
#include "views/Graf2DForm.h"

namespace korvex::shell {

using korvex::platform::MainFormMessage;

namespace {

// Chooses between the near and the far point of the active origin. It is kept when another origin
// is chosen.
bool GDiaOrigin = false;

// The plant editor's selection command; the plain selection list without an editor.
void Select(TEl* el) {
    // Without an editor this and Deselect do nothing.
    if (TAnlageEdit* e = AnlageEdit()) e->AddSelected(el);
}
void Deselect(TEl* el) {
    if (TAnlageEdit* e = AnlageEdit()) e->DelMarkierung(el, false);
}

void AddDescendants(TEl* el) {
    auto* st = korvex::StatikOf(el);
    if (!st) return;
    std::vector<TElStatik*> subtree;
    st->CollectSubtree(subtree);
    // The subtree is gathered completely before the first Select. The element itself is skipped,
    // whether or not the collection holds it.
    for (TElStatik* k : subtree)
        if (k != st) Select(k);
}

bool MarkChildren(bool only) {
    TElemList& sel = AnlageGlob().Selected;
    if (sel.Count() == 0) {
        WarningBox(only ? "#110716_0635\r\nKein Element oder zu viele Elemente markiert"
                        : "#110716_0634\r\nKein Element oder zu viele Elemente markiert");
        return false;
    }
    // A copy, because Select changes the list while the loop runs.
    const TElemList before = sel.CopySelf();
    for (TEl* el : before) AddDescendants(el);
    // Takes away everything that was marked at the start, even an element that is also a child:
    // with A and its child B marked, B's children stay marked, but neither A nor B.
    if (only)
        for (TEl* el : before) Deselect(el);
    return true;
}

std::string M3(int32_t my) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", MyToSi(my));
    return buf;
}

// Knows "%s" only and takes the values in order. A "%s" for which no value is left is copied as it
// stands, and surplus values are ignored.
std::string Fmt(const char* format, std::initializer_list<int32_t> values) {
    std::string out;
    auto v = values.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && v != values.end()) {
            out += M3(*v++);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// What the position text of an element uses: its two points and its size, relative to the
// active origin (or its far corner with the diagonal flag).
struct TSelRec {
    std::string Name;
    bool RunTurnable = false;
    uint8_t IType = 0;
    TVect P0{}, P1{}, S{};
};

TSelRec FillSelRec(const TEl& el) {
    TSelRec r;
    r.Name = el.GetElName();
    r.RunTurnable = el.FRunTurnable;
    r.IType = el.FVisImageRec.IType;
    // Lines and curves are described by their start and end, other elements by their position and
    // the opposite corner.
    const bool line = r.IType == itLine || r.IType == itCurve;
    r.P0 = line ? el.AbsStartPoint() : el.FAbsPos;
    r.P1 = line ? el.AbsEndPoint() : el.DiaEckeFunc();
    r.S = el.FSize;
    const TVect ref = EditingOrigin();
    // Both points become relative to the reference point; the size S does not depend on it and
    // stays as it is.
    r.P0 = VectMinus(r.P0, ref);
    r.P1 = VectMinus(r.P1, ref);
    return r;
}

bool IsLineOrCurve(const TSelRec& r) { return r.IType == itLine || r.IType == itCurve; }

}  // namespace

// Makes one undo step out of changes to many elements. Each element gets its own edit collection
// below a common one for as long as `body` runs, so that its setters have a place to record to.
void RecordedPerElement(const std::vector<TEl*>& elements, const std::function<void()>& body) {
    std::unique_ptr<TUnDoColl> coll = TUnDoColl::CreateDetached(&UnDoList());
    std::vector<TEl*> bound;
    // Runs on leaving the function, also when `body` raises. The elements let go of their
    // collections before the recording is ended, so none keeps a pointer into a finished step. It
    // must stay declared after `coll` and `bound`, which it uses.
    ScopeExit end([&bound, &coll] {
        for (TEl* el : bound) el->SetUnDoEditColl(nullptr);
        TUnDoColl::EndRecording(std::move(coll));
    });
    if (coll)
        for (TEl* el : elements) {
            // An element already being recorded keeps its collection and is not unbound at the
            // end. This also covers duplicates in the list: the second time the element is already
            // bound.
            if (el->UnDoEditColl()) continue;
            auto each = std::make_unique<TUnDoEditColl>(coll.get(), el);
            el->SetUnDoEditColl(each.get());
            // Without a common collection nothing is bound, and `body` still runs, unrecorded.
            bound.push_back(el);
            coll->AttachStep(std::move(each));
        }
    body();
}

// ---- marking ------------------------------------------------------------------------------

bool AlleKinderMarkieren() { return MarkChildren(false); }
bool NurKinderMarkieren() { return MarkChildren(true); }

// The first marked element decides the kind: static elements if it is static or if nothing is
// marked, otherwise the dynamic ones. Marked elements of the other kind stay as they are.
void MarkierungUmkehren() {
    TSimulation::THold hold(Simulation());
    TElemList& sel = AnlageGlob().Selected;
    const bool statik = sel.Count() == 0 || sel.GetElement(0)->IsStatik();
    // Collected first, so that the marking below does not run while a plant list is being walked.
    std::vector<TEl*> walk;
    if (statik) {
        for (TEl* e : PlantLists().StatikListe)
            if (e != Ursprung() && !e->FModulIsUnTot) walk.push_back(e);
    } else {
        for (TEl* e : PlantLists().NormDynListe)
            if (!e->FModulIsUnTot) walk.push_back(e);
    }
    // The state before the change decides for each element. With A of A, B and C marked, the
    // result is B and C.
    const TElemList before = sel.CopySelf();
    for (TEl* e : walk) {
        if (before.Contains(e))
            Deselect(e);
        else
            Select(e);
    }
}

// Reaches the whole subtree of each marked element, unlike KinderDeFixieren. If a marked element
// lies below another one, its children come twice; RecordedPerElement binds them once.
void KinderFixieren() {
    const TElemList sel = AnlageGlob().Selected.CopySelf();
    std::vector<TEl*> kinder;
    for (TEl* el : sel)
        if (auto* st = korvex::StatikOf(el)) {
            std::vector<TElStatik*> subtree;
            st->CollectSubtree(subtree);
            for (TElStatik* k : subtree)
                if (k != st) kinder.push_back(k);
        }
    RecordedPerElement(kinder, [&] {
        for (TEl* k : kinder) k->SetEdiFixed(true);
    });
    AnlageGlob().FModified = true;
}

void KinderDeFixieren() {
    const TElemList sel = AnlageGlob().Selected.CopySelf();
    std::vector<TEl*> kinder;
    for (TEl* el : sel)
        if (auto* st = korvex::StatikOf(el))
            for (TElStatik* s = st->FSohn; s; s = s->SmaBro) kinder.push_back(s);
    RecordedPerElement(kinder, [&] {
        for (TEl* k : kinder) k->SetEdiFixed(false);
    });
    AnlageGlob().FModified = true;
}

// ---- reference point ------------------------------------------------------------------------

TVect EditingOrigin() {
    const TElStatik* o = ActiveOrigin();
    // The plant's origin is the zero point, so positions then stay absolute.
    if (!o || o == Ursprung()) return {};
    // A line or a curve is referred to by its start point, or its end point with the toggle.
    const uint8_t t = o->FVisImageRec.IType;
    if (t == itLine || t == itCurve) return GDiaOrigin ? o->AbsEndPoint() : o->AbsStartPoint();
    return GDiaOrigin ? o->DiaEckeFunc() : o->FAbsPos;
}

bool ChangeBezugspunkt() {
    TElStatik* before = ActiveOrigin();
    const TElemList& sel = AnlageGlob().Selected;
    // Only the first marked element counts. Choosing the present origin again, or having nothing
    // marked, switches the special origin off.
    auto* first = sel.Count() > 0 ? korvex::StatikOf(sel.GetElement(0)) : nullptr;
    if (!first || first == before)
        SetActiveOrigin(nullptr);
    else
        SetActiveOrigin(first);
    // The cross and the open forms show coordinates that depend on the origin, so both are told
    // after a switch; DiaOriginClick does the same.
    if (TElOriginKreuz* k = OriginKreuz()) k->SetSimChanged(true);
    forms::NewOriginForOpenForms();
    return ActiveOrigin() != before;
}

bool DiaOriginClick() {
    GDiaOrigin = !GDiaOrigin;
    if (TElOriginKreuz* k = OriginKreuz()) k->SetSimChanged(true);
    forms::NewOriginForOpenForms();
    return GDiaOrigin;
}

bool DiaOriginActive() { return GDiaOrigin; }

// True means that an element was waiting, even if it has nothing to edit.
bool EditErrorElem() {
    CloseAllEditForms();
    TAnlageGlob& glob = AnlageGlob();
    TEl* el = glob.FCurrentEdiElement;
    if (!el) return false;
    // Cleared before the editor starts, so that the element is offered once and a second call
    // returns false.
    glob.SetCurrentEdiElement(nullptr);
    el->EdiSelectGenauMich();
    if (TModul* edit = el->EdiEdithElem()) edit->EdiModulStart(nullptr);
    return true;
}

// ---- status texts ---------------------------------------------------------------------------

std::string SelectedNameText(const TElemList& sel) {
    if (sel.Count() == 0) return {};
    // Speaks of the last marked element, whereas SelectedPosText starts from the first.
    const TEl* el = sel.GetElement(sel.Count() - 1);
    return el->GetElName() + " : " + el->EdiElemName();
}

// The first element's kind picks the wording, and the count picks between full data, a difference
// to the second element and a short text. A raised exception is left to the caller, which handles
// it in the hook.
std::string SelectedPosText(const TElemList& sel) {
    if (sel.Count() == 0) return {};
    const TSelRec a = FillSelRec(*sel.GetElement(0));
    const int32_t n = sel.Count();
    const bool line = IsLineOrCurve(a);
    const char* const textA = "x: %s  y : %s  z: %s   ||  x1: %s  y1: %s  z1: %s";
    const char* const textD = "mx: %s  my : %s  mz: %s   ||  sx: %s  sy : %s  sz: %s";
    auto textC = [&] { return a.Name + " : " + Fmt("x: %s  y : %s  z: %s  ", {a.P0.kx, a.P0.ky, a.P0.kz}); };
    auto textE = [&] { return a.Name + " : " + Fmt("xm: %s  ym: %s  zm: %s", {a.P0.kx, a.P0.ky, a.P0.kz}); };
    if (line) {
        if (n == 1) return Fmt(textA, {a.P0.kx, a.P0.ky, a.P0.kz, a.P1.kx, a.P1.ky, a.P1.kz});
        if (n == 2) {
            const TSelRec b = FillSelRec(*sel.GetElement(1));
            if (IsLineOrCurve(b)) {
                // From the end of the first line to the start of the second: three zeros mean that
                // they join.
                const TVect d = VectMinus(b.P0, a.P1);
                return Fmt("Diff:  x0: %s y0: %s z0: %s", {d.kx, d.ky, d.kz});
            }
        }
        // Also reached with two elements when the second is no line.
        return textC();
    }
    // Such elements are described by a middle and a size, so no far corner is shown.
    if (a.RunTurnable || a.IType == itKreuz) {
        if (n == 1) return Fmt(textD, {a.P0.kx, a.P0.ky, a.P0.kz, a.S.kx, a.S.ky, a.S.kz});
        return textE();
    }
    if (n == 1)
        return Fmt("x: %s  y : %s  z: %s   ||  x1: %s  y1: %s  z1: %s   ||  sx: %s  sy : %s  sz: %s",
                   {a.P0.kx, a.P0.ky, a.P0.kz, a.P1.kx, a.P1.ky, a.P1.kz, a.S.kx, a.S.ky, a.S.kz});
    if (n == 2) {
        const TSelRec b = FillSelRec(*sel.GetElement(1));
        // Shown along one axis, with the first element from 0 to 2 and the second from 5 to 6: x00
        // is 5 (start to start), x01 is 3 (the gap) and x10 is 6 (the overall length).
        const TVect d00 = VectMinus(b.P0, a.P0), d01 = VectMinus(b.P0, a.P1), d10 = VectMinus(b.P1, a.P0);
        return Fmt("Diff:  x00: %s y00: %s z00: %s  ||  x01: %s y01: %s z01: %s  ||  x10: %s y10: %s z10: %s  ||  ",
                   {d00.kx, d00.ky, d00.kz, d01.kx, d01.ky, d01.kz, d10.kx, d10.ky, d10.kz});
    }
    return a.Name + " : " + Fmt("x: %s  y : %s  z: %s", {a.P0.kx, a.P0.ky, a.P0.kz});
}

// ---- turning and mirroring ------------------------------------------------------------------

TMatrixx FlipMatrix(TBlickRichtung plane, TFlipChoice choice, const TVect& ref) {
    // The plane's horizontal and vertical world axes and its normal.
    int h = 0, v = 1, n = 2;
    // Any plane other than these two keeps x, y and z. The numbers are axis indices, used for the
    // diagonal below and to choose the turning axis.
    if (plane == brYZ) h = 1, v = 2, n = 0;
    if (plane == brXZ) h = 0, v = 2, n = 1;
    TMatrixx m;
    auto turn = [&m, n](double angle) {
        if (n == 0) m.TurnX(angle);
        if (n == 1) m.TurnY(angle);
        if (n == 2) m.TurnZ(angle);
    };
    switch (choice) {
        // 4 * axis is that axis's place on the diagonal of the 3x3 matrix: 0, 4 or 8. Mirroring
        // horizontally turns the vertical axis round; in the XZ plane v is 2, so E[8] becomes -1.
        case TFlipChoice::MirrorHorizontal: m.E[4 * v] = -1; break;
        case TFlipChoice::MirrorVertical: m.E[4 * h] = -1; break;
        // The side view looks along x from the front of +x, the front view along +y: with
        // their vertical axis z upwards, a turn that shows counter-clockwise is negative
        // about y in the front view.
        case TFlipChoice::TurnPlus90: turn(n == 1 ? -std::numbers::pi / 2 : std::numbers::pi / 2); break;
        case TFlipChoice::TurnMinus90: turn(n == 1 ? std::numbers::pi / 2 : -std::numbers::pi / 2); break;
        case TFlipChoice::Turn180: turn(std::numbers::pi); break;
    }
    // The cosine of pi / 2 in a double is about 6e-17 and not 0. Rounding removes such remains,
    // which repeated turns would otherwise pile up.
    m.RoundToMinus9();
    m.Vref = ref;
    return m;
}

TUnDoMatrix* TUnDoMatrix::Create(TUnDoColl* coll, const TModul* m, const TMatrixx& newValue,
                                 const TMatrixx& oldValue) {
    // An edit collection is refused because its steps go through TUnDoEditGen, as in FlipRecorded.
    // The cast of a null `coll` gives null and passes this test.
    if (dynamic_cast<TUnDoEditColl*>(coll))
        throw EPlainError("#110715_0702\r\nTUnDoObj<TObj> sollte NICHT mit einer TUnDo_EDIT_Coll aufgerufen werden");
    return TUnDoBase::Create<TUnDoMatrix>(coll, m, newValue, oldValue);
}

void TUnDoMatrix::UnDo() {
    // Undoing restores no stored position; it flips the element once more with the inverse matrix.
    // An object that is no element is skipped.
    if (auto* el = korvex::ElOf(Modul())) el->EdiFlip(FOld);
}

void TUnDoMatrix::ReDo() {
    if (auto* el = korvex::ElOf(Modul())) el->EdiFlip(FNew);
}

void TransformSelection(const TMatrixx& matrix, TUnDoColl* coll) {
    // One matrix and one inverse serve the whole selection, so all elements turn about the same
    // reference point and keep their places relative to each other.
    const TMatrixx inverse = ReverseMatrix(matrix);
    // A copy, so that the loop does not depend on the selection staying unchanged during the
    // flips.
    const TElemList sel = AnlageGlob().Selected.CopySelf();
    for (TEl* el : sel) {
        el->EdiFlip(matrix);
        if (coll) TUnDoMatrix::Create(coll, el, matrix, inverse);
    }
    if (sel.Count() > 0) AnlageGlob().FModified = true;
}

namespace {

// Null unless exactly one element is marked and it can be turned; the turning commands then do
// nothing.
TEl* SingleTurnable() {
    const TElemList& sel = AnlageGlob().Selected;
    if (sel.Count() != 1) return nullptr;
    TEl* el = sel.GetElement(0);
    return el->FRunTurnable ? el : nullptr;
}

void FlipRecorded(TEl& el, const TMatrixx& m, TUnDoEditColl* coll) {
    el.EdiFlip(m);
    // Both directions use the same setter: redoing flips with `m`, undoing with its inverse.
    // Without a collection the turn still happens but cannot be undone.
    if (coll) TUnDoEditGen<TMatrixx>::Create(coll, m, ReverseMatrix(m), KORVEX_UNDO_SETTER(TEl, EdiFlip), &el);
    AnlageGlob().FModified = true;
}

}  // namespace

void TurnSelectedAlpha(TKoord axis, double alpha, TUnDoEditColl* coll) {
    TEl* el = SingleTurnable();
    // `alpha` is a turn by, not to, an angle, so 0 changes nothing and should leave no undo step.
    if (!el || alpha == 0) return;
    TMatrixx m;
    if (axis == TKoord::kx) m.TurnX(alpha);
    if (axis == TKoord::ky) m.TurnY(alpha);
    if (axis == TKoord::kz) m.TurnZ(alpha);
    m.RoundToMinus9();
    // The centre is the fixed point, so the element turns on the spot.
    m.Vref = el->GetCenter();
    FlipRecorded(*el, m, coll);
}

void TurnSelectedZero(TUnDoEditColl* coll) {
    auto* el = korvex::DrehOf(SingleTurnable());
    if (!el) return;
    // The inverse of the present orientation, applied on top of it, leads back to the unturned
    // state.
    TMatrixx m = ReverseMatrix(el->Matrix);
    m.Vref = el->GetCenter();
    FlipRecorded(*el, m, coll);
}

TDrehSession::TDrehSession() {
    const TElemList& sel = AnlageGlob().Selected;
    // Without exactly one element the session stays empty, with neither element nor collection.
    if (sel.Count() != 1) return;
    FEl = sel.GetElement(0);
    FColl = TUnDoEditColl::CreateDetached(&UnDoList(), FEl);
}

TDrehSession::~TDrehSession() { Close(); }

void TDrehSession::SetValue(TKoord axis, double value) {
    double& last = FLast[static_cast<size_t>(axis)];
    // The caller gives absolute values, TurnSelectedAlpha wants steps: after 0.2, a value of 0.5
    // turns by 0.3. Each axis remembers its own last value.
    TurnSelectedAlpha(axis, value - last, FColl.get());
    last = value;
}

void TDrehSession::Reset() {
    TurnSelectedZero(FColl.get());
    // The remembered values must go back with the element. Otherwise the next SetValue would be
    // measured from the old angle, and the same value again would turn nothing.
    FLast[0] = FLast[1] = FLast[2] = 0;
}

void TDrehSession::Close() {
    // Hands the collected turns over as one step. Closing twice is harmless: the second time, and
    // in the destructor after an explicit Close, the collection is empty.
    if (FColl) TUnDoColl::EndRecording(std::move(FColl));
    FColl.reset();
}

// ---- the hook -------------------------------------------------------------------------------

void InstallEditorCommands(TMainFormCore& core) {
    // The plain pointer goes into the hook, so the view must live as long as the hook can be
    // called.
    IMainFormView* view = &core.View();
    auto showPos = [view] {
        if (SimGlobals().Status() != Stop) return;
        const TElemList& sel = AnlageGlob().Selected;
        if (sel.Count() == 0) return;
        std::string text;
        try {
            text = SelectedPosText(sel);
        } catch (const EMakroException&) {
            // `text` is still empty here, so the status field is cleared along with the selection.
            if (TAnlageEdit* e = AnlageEdit()) e->ClearSelected();
        }
        view->SetStatusText(1, 5, text);
    };
    auto showName = [view] { view->SetStatusText(1, 4, SelectedNameText(AnlageGlob().Selected)); };
    auto redraw = [] {
        if (TAnlageVisu* v = AnlageVisu()) v->RefreshGrafik();
    };
    platform::InstallWindowHook("EditorCommands", [=](const MainFormMessage& m) -> int64_t {
        // A tool button without a message of its own arrives as message 0 with its name.
        const auto* item = m.Msg == 0 ? static_cast<const std::string*>(m.Payload.get()) : nullptr;
        // A case that ends with `break` goes on to renew the status texts and the drawing; one
        // that ends with `return 0` skips this, because it changes nothing shown there.
        switch (m.Msg) {
            case msg::CmAnlShowSelected: showName(); return 0;
            case msg::CmAnlShowSelectedPos: showPos(); return 0;
            case msg::CmAnlAlleKinderMarkieren: AlleKinderMarkieren(); break;
            case msg::CmAnlNurKinderMarkierern: NurKinderMarkieren(); break;
            case msg::CmAnlMarkierungUmkehren: MarkierungUmkehren(); break;
            case msg::CmAnlKinderFixieren: KinderFixieren(); break;
            case msg::CmAnlKinderDefixieren: KinderDeFixieren(); break;
            case msg::CmAnlgChangeBezugsPunkt:
                // The element tree is rebuilt only if the origin really changed; the origin text
                // is sent each time.
                if (ChangeBezugspunkt()) platform::MainFormQueue().Post({msg::CmTreeRebuildElementBaum, 0, 0, {}});
                platform::MainFormQueue().Post(
                    {msg::CmSetOriginText, 0, 0, std::make_shared<const std::string>(OriginText())});
                break;
            case msg::CmAnlgGetBezugsPunkt:
                // The answer goes back through the message itself: the sender supplies an atomic
                // slot, and the active origin is stored in it. The payload is typed const, hence
                // the cast.
                if (const auto* out = static_cast<const std::atomic<TEl*>*>(m.Payload.get()))
                    const_cast<std::atomic<TEl*>*>(out)->store(ActiveOrigin());
                return 0;
            case msg::CmAnlgElemBecomesZombie: return 0;
            default:
                if (item && *item == "TbDiaOrigin") {
                    const bool on = DiaOriginClick();
                    platform::MainFormQueue().Post({msg::CmHptSetTbDiaOrigin, on ? 1 : 0, on ? 15 : 16, {}});
                    break;
                }
                return 0;
        }
        showName();
        showPos();
        redraw();
        return 0;
    });
    // Connected only if the view exists at this moment, so it has to be there before this function
    // is called.
    if (TAnlageVisu* visu = AnlageVisu()) {
        visu->TransformSelection = [](const TMatrixx& m, TUnDoColl* coll) {
            TransformSelection(m, coll);
            // Posted to the queue, from where the hook above picks it up and renews the position
            // text.
            platform::MainFormQueue().Post({msg::CmAnlShowSelectedPos, 0, 0, {}});
        };
        // The origin cross marks the flip's reference point in the first window while the
        // dialog is open.
        visu->FlipCrossAt = [](const TVect& at, TGraf2DForm& graf) {
            if (TElOriginKreuz* k = OriginKreuz()) {
                k->SetAbsPos(at);
                k->FTemporaerFuerFlipEdit = true;
                // The address of the window is kept until FlipCrossDone clears it, so each use of
                // FlipCrossAt needs that call afterwards.
                k->FFlipEditGrafik = &graf;
                k->SetSimChanged(true);
            }
        };
        visu->FlipCrossDone = [] {
            if (TElOriginKreuz* k = OriginKreuz()) {
                k->FTemporaerFuerFlipEdit = false;
                k->FFlipEditGrafik = nullptr;
                k->SetSimChanged(true);
            }
        };
    }
}

}  // namespace korvex::shell
