#pragma once
// The plant editor's global record: its flags, the selection, the current editing and
// tick elements, and the requests that model code makes of the main form (sent or posted
// through the main form's message queue).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Atom.h"
#include "plant/ElemList.h"

class TEl;
class TModul;
class TLocation;

class TAnlageGlob {
public:
    // ---- fields, in the editor's order ----
    bool FModified = false;
    TEl* FCurrentEdiElement = nullptr;           // its start or edit step runs now
    std::atomic<TEl*> FCurrentTicElement{nullptr};  // written by the simulation thread
    bool FUnToteProcessing = false;
    bool FStartAutomatisch = false;
    bool FNewAddrsPaste = false;
    bool FNieAddrsPaste = false;
    TEl* FFirstOfLastSelection = nullptr;
    bool FUseGrid = false;
    bool FTrotzFehlernStarten = false;
    bool FNurNotwendige_xy = false;
    bool FNie_Anhaengen_xy = false;
    bool FEinfuegenVersatz = false;
    bool FLoescheOhneFrage = false;
    // Property forms and script windows are drawn translucent while the plant runs.
    bool FUseAlphaBlend = false;
    bool FReserveFlag = false;
    // Property forms are not opened while it is set.
    bool FEditLock = false;

    // The plant's selection.
    TElemList Selected;
    // The elements edited together in the group form (korvex::GroupEditList).
    TElemList FGroupEditList;

    // ---- requests to the main form ----
    // Start (message 3040, WParam 1, sent) and stop (3046, sent; returns after handling).
    static void StartAnlage();
    static void StopAnlage();
    // Quick halt through the simulation's handler; without one the main form is asked (3309).
    static void SchnellHalt();
    static void ShowSelected();     // 3090
    static void ShowSelectedPos();  // 3095
    static void PasteElements();    // 3111
    // The main form copies / cuts the selection into the file (3105 / 3125); true when done.
    static bool CopySelected(const std::string& fileName);
    static bool CutSelected(const std::string& fileName);
    static void PasteFile(const std::string& fileName, bool flag);  // 3106
    // 3093: WParam the element, LParam -1 with its children, else 0.
    static void DeselectElement(TEl* el, bool withChildren);
    // Clears the selection (3068) and selects the edited element of every object (3096 each).
    static void SelectList(const TModulList& list);

    // ---- model operations ----
    // The property form of the selection: one element alone, or the group form of several
    // elements of one class (on a group dummy); nothing while the edit lock is set.
    void EditSelected(const TLocation* loc);
    void EditSelectedDrive();
    bool SelectedHasDrivePopup() const;
    bool SelectedIsStatik() const;
    // The name of the single selected element when it is static with signals, else "".
    std::string SelectedStatikName() const;
    // The drive of the i-th element edited together in the group form, and their count.
    TModul* SelectedDrive(int32_t i) const;
    int32_t SelectedDriveCount() const;
    // Deletes the selected elements (their roots, with subtrees) as one undo step.
    void DeleteSelected();
    static TModul* FindByPrivId(const TAtomId& id);

    void SetCurrentEdiElement(TEl* el) { FCurrentEdiElement = el; }
    void SetCurrentTicElement(TEl* el) { FCurrentTicElement.store(el, std::memory_order_release); }
    // Frees the undead elements that may be freed; a nested call returns at once.
    void ProcessUndeadElements();
    // The group dummy of the open group form (owned here).
    TEl* GroupDummy() const { return FGroupDummy.get(); }
    void ReleaseGroupDummy();

private:
    std::unique_ptr<TEl> FGroupDummy;
};

TAnlageGlob& AnlageGlob();

// Closes and cancels every open property form of elements and drives.
void CloseAllEditForms();

namespace korvex {
// The simulation installs its quick halt here.
void SetSchnellHaltHandler(std::function<void()> handler);
}  // namespace korvex
