#pragma once
// The plant editor's commands on the selection that the menus, tool bars and the turn and
// flip dialogs run: marking children, inverting the marking, fixing children, the reference
// point and its diagonal corner, the status-bar texts of the selection, and the turns and
// mirrors of selected elements with their undo steps.

#include <cstdint>
#include <functional>
#include <vector>
#include <memory>
#include <string>

#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "plant/ElemList.h"
#include "plant/UnDoEdit.h"

class TUnDoColl;

namespace korvex::shell {

class TMainFormCore;

// Runs `body` with every element of the list recording its edits in a collecting step of
// its own, all under one undo step (elements that collect already keep their step).
void RecordedPerElement(const std::vector<TEl*>& elements, const std::function<void()>& body);

// ---- marking ----
// Each selected element adds its descendants; false (and a warning) with an empty selection.
bool AlleKinderMarkieren();
// The same, then the formerly selected elements leave the selection.
bool NurKinderMarkieren();
// Inverts the selection over the fixed elements, or over the products when the first
// selected element is no fixed element; walks the lists while the scan is held.
void MarkierungUmkehren();
// Fixes the children and grandchildren of every selected element to it, one undo step.
void KinderFixieren();
// Unfixes the direct children of every selected fixed element, one undo step.
void KinderDeFixieren();

// ---- reference point ----
// The first selected fixed element becomes the active origin, or the origin again when it
// already is or nothing suitable is selected. True when the active origin changed.
bool ChangeBezugspunkt();
// Toggles the plant-wide diagonal-corner flag; its new state.
bool DiaOriginClick();
// Closes every open property form; when an element's start or edit step raised the last
// error, selects that element alone and opens the form of its edit element. False when no
// element was recorded.
bool EditErrorElem();
bool DiaOriginActive();
// The reference point of shown and typed positions: the active origin's position, its
// diagonal corner with the toggle (a line's start or end point); zero for the plant's root.
TVect EditingOrigin();

// ---- status texts ----
// Field 4: name " : " type of the last selected element ("" without a selection).
std::string SelectedNameText(const TElemList& sel);
// Field 5: the position text of the first (and second) selected element, metres with three
// decimals, relative to the active origin.
std::string SelectedPosText(const TElemList& sel);

// ---- turning and mirroring ----
// The choices of the flip dialog, in its order.
enum class TFlipChoice : uint8_t { MirrorHorizontal, MirrorVertical, TurnPlus90, TurnMinus90, Turn180 };
// The matrix of a choice in a view plane about `ref`: mirroring flips the plane's vertical
// (MirrorHorizontal: about the horizontal axis) or horizontal axis; turns go about the
// plane's normal, counter-clockwise as the view shows it for +90.
TMatrixx FlipMatrix(TBlickRichtung plane, TFlipChoice choice, const TVect& ref);
// Every selected element applies the matrix, each with one step in `coll` (matrix as new,
// its inverse about the same point as old value). Raises with an element's edit collection.
void TransformSelection(const TMatrixx& matrix, TUnDoColl* coll);

// The undo step of a matrix applied to one plant object by a setter.
class TUnDoMatrix : public TUnDoModul {
public:
    TUnDoMatrix(const TModul* m, TMatrixx newValue, TMatrixx oldValue)
        : TUnDoModul(m), FNew(newValue), FOld(oldValue) {}
    // Nothing is recorded when recording is forbidden for `coll`.
    static TUnDoMatrix* Create(TUnDoColl* coll, const TModul* m, const TMatrixx& newValue, const TMatrixx& oldValue);
    void UnDo() override;
    void ReDo() override;
    const char* ClassName() const override { return "TUnDoObj<TMatrixx>"; }

private:
    TMatrixx FNew, FOld;
};

// The rotation dialog's work on the single selected turnable element: all turns until
// Close are one undo step. The values are the panels' angles in radians.
class TDrehSession {
public:
    // Opens the collecting step when exactly one element is selected.
    TDrehSession();
    ~TDrehSession();
    TDrehSession(const TDrehSession&) = delete;
    TDrehSession& operator=(const TDrehSession&) = delete;
    // A user change of one axis' value: the element turns by the difference to the last one.
    void SetValue(TKoord axis, double value);
    // The value a control starts with (no turn).
    void Prime(TKoord axis, double value) { FLast[static_cast<size_t>(axis)] = value; }
    double Value(TKoord axis) const { return FLast[static_cast<size_t>(axis)]; }
    // Back to the standard orientation; every value 0 without turning.
    void Reset();
    // Ends the collecting step (also done by the destructor).
    void Close();

private:
    std::unique_ptr<TUnDoEditColl> FColl;
    TEl* FEl = nullptr;
    double FLast[3] = {0, 0, 0};
};

// Turns the single selected run-turnable element about an axis through its centre; its
// standard orientation again.
void TurnSelectedAlpha(TKoord axis, double alpha, TUnDoEditColl* coll);
void TurnSelectedZero(TUnDoEditColl* coll);

// The "EditorCommands" hook (marking, fixing, reference point, status texts), and the
// views' turn of a selection. Called once when the main form's core is installed.
void InstallEditorCommands(TMainFormCore& core);

}  // namespace korvex::shell
