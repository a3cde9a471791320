/*
 * Holds the plant editor's one global record and passes the requests of model code to the main
 * form. Requests whose completion or answer the caller needs are sent and wait; the others are
 * posted and return at once. Editing works on Selected: one element opens its own form, while
 * several share a dummy owned by FGroupDummy, with GroupEditList naming the elements behind it.
 * ReleaseGroupDummy has to run before that list is filled, because it clears it.
 */
#include "plant/AnlageGlob.h"

#include <typeinfo>

#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AtomRef.h"
#include "plant/El.h"
#include "plant/ElGetrieben.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimulationU.h"
#include "plant/UnDoElem.h"

namespace {

using korvex::platform::MainFormMessage;
using korvex::platform::MainFormQueue;

std::function<void()>& SchnellHaltHandler() {
    static std::function<void()> handler;
    return handler;
}

// The message carries the bare address and does not keep the element alive until it is handled.
int64_t ElementParam(const TEl* el) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(el)); }

// Copies the text into shared ownership, because a posted message is handled after the caller's
// string may be gone.
std::shared_ptr<const void> TextPayload(const std::string& text) { return std::make_shared<const std::string>(text); }

}  // namespace

namespace korvex {
void SetSchnellHaltHandler(std::function<void()> handler) { SchnellHaltHandler() = std::move(handler); }
}  // namespace korvex

TAnlageGlob& AnlageGlob() {
    static TAnlageGlob glob;
    return glob;
}

void TAnlageGlob::StartAnlage() { MainFormQueue().Send(MainFormMessage{korvex::msg::CmStartAnlage, 1, 0, {}}); }

void TAnlageGlob::StopAnlage() {
    // From a tick the request is posted: the stop waits for the end of the scan, so a
    // simulation thread that waited for the stop would never let it finish.
    if (korvex::IsSimThread()) {
        MainFormQueue().Post(MainFormMessage{korvex::msg::CmStopAnlage, 0, 0, {}});
        return;
    }
    MainFormQueue().Send(MainFormMessage{korvex::msg::CmStopAnlage, 0, 0, {}});
}

void TAnlageGlob::SchnellHalt() {
    if (auto& h = SchnellHaltHandler()) {
        // An installed handler runs directly in the calling thread, without waiting for the main
        // form's queue.
        h();
        return;
    }
    MainFormQueue().Post(MainFormMessage{korvex::msg::CmSchnellHalt, 0, 0, {}});
}

void TAnlageGlob::ShowSelected() { MainFormQueue().Post(MainFormMessage{korvex::msg::CmAnlShowSelected, 0, 0, {}}); }

void TAnlageGlob::ShowSelectedPos() {
    MainFormQueue().Post(MainFormMessage{korvex::msg::CmAnlShowSelectedPos, 0, 0, {}});
}

void TAnlageGlob::PasteElements() { MainFormQueue().Post(MainFormMessage{korvex::msg::CmAnlEinfuegen, 0, 0, {}}); }

bool TAnlageGlob::CopySelected(const std::string& fileName) {
    // Sent rather than posted because the handler's answer is the result: any value but 0 means
    // done.
    return MainFormQueue().Send(MainFormMessage{korvex::msg::CmAnlCopySelected, 0, 0, TextPayload(fileName)}) != 0;
}

bool TAnlageGlob::CutSelected(const std::string& fileName) {
    return MainFormQueue().Send(MainFormMessage{korvex::msg::CmAnlCutSelected, 0, 0, TextPayload(fileName)}) != 0;
}

void TAnlageGlob::PasteFile(const std::string& fileName, bool flag) {
    MainFormQueue().Post(MainFormMessage{korvex::msg::CmAnlPaste, 0, flag ? 1 : 0, TextPayload(fileName)});
}

void TAnlageGlob::DeselectElement(TEl* el, bool withChildren) {
    MainFormQueue().Post(
        MainFormMessage{korvex::msg::CmAnlDelMarkierung, ElementParam(el), withChildren ? -1 : 0, {}});
}

void TAnlageGlob::SelectList(const TModulList& list) {
    // Posted ahead of the additions so that it does not wipe them out. Objects without an edited
    // element are skipped below.
    MainFormQueue().Post(MainFormMessage{korvex::msg::CmAnlageClearSelected, 1, 0, {}});
    for (TModul* m : list)
        if (auto* el = korvex::ElOf(m->EdiEdithElem()))
            MainFormQueue().Post(MainFormMessage{korvex::msg::CmAnlAddSelected, ElementParam(el), 0, {}});
}

void TAnlageGlob::EditSelected(const TLocation* loc) {
    // Returning here when the lock is already set also means that the scope exit below releases
    // only a lock taken by this call, even if a form throws.
    if (FEditLock || Selected.Count() == 0) return;
    FEditLock = true;
    korvex::ScopeExit unlock([this] { FEditLock = false; });
    if (Selected.Count() == 1) {
        Selected.GetElement(0)->EdiModulStart(loc);
    } else {
        ReleaseGroupDummy();
        FGroupDummy = korvex::CreateGroupDummy(Selected.Items());
        if (FGroupDummy) {
            // Filled after the release, which empties the list, and before the form opens, so that
            // SelectedDrive and SelectedDriveCount already answer for this group.
            korvex::GroupEditList().Assign(TSortedElemList::SortedKopie(Selected));
            FGroupDummy->EdiModulStart(loc);
        } else {
            // The user asked for a form and gets none: the box says why.
            InfoBox("Die " + std::to_string(Selected.Count()) +
                    " markierten Elemente sind verschiedener Art.\r\nEine gemeinsame Eigenschaftsmaske gibt es nur für "
                    "Elemente einer Art; markieren Sie eines oder Elemente gleicher Art.");
        }
    }
}

void TAnlageGlob::ReleaseGroupDummy() {
    // The drive is reached through the dummy, so its form is cancelled first, then the dummy's
    // own, and only then is the dummy freed. The other order would leave open forms on a destroyed
    // object.
    if (auto* g = korvex::GetriebenOf(FGroupDummy.get()); g && g->FRunAntrieb1) g->FRunAntrieb1->EdiModulCancel();
    if (FGroupDummy) FGroupDummy->EdiModulCancel();
    FGroupDummy.reset();
    korvex::GroupEditList().Clear();
}

void TAnlageGlob::EditSelectedDrive() {
    if (FEditLock || Selected.Count() == 0) return;
    if (Selected.Count() == 1) {
        if (auto* g = korvex::GetriebenOf(Selected.GetElement(0)); g && g->FRunAntrieb1)
            g->FRunAntrieb1->EdiModulStart(nullptr);
        return;
    }
    // Several elements: one form for their drives, when all are of one class.
    const auto* first = korvex::GetriebenOf(Selected.GetElement(0));
    // These checks come before the lock and the release, so a selection that does not qualify
    // leaves an open group form and its list as they are.
    if (!first || !first->FRunAntrieb1) return;
    for (TEl* el : Selected) {
        const auto* g = korvex::GetriebenOf(el);
        if (!g || !g->FRunAntrieb1) return;
        const TModul& drive = *g->FRunAntrieb1;
        const TModul& firstDrive = *first->FRunAntrieb1;
        // Applied to references, typeid compares the actual classes of the drives; on the pointers
        // it would compare only their declared type.
        if (typeid(drive) != typeid(firstDrive)) return;
    }
    FEditLock = true;
    korvex::ScopeExit unlock([this] { FEditLock = false; });
    ReleaseGroupDummy();
    FGroupDummy = korvex::CreateGroupDummy(Selected.Items());
    auto* dummy = korvex::GetriebenOf(FGroupDummy.get());
    if (!dummy || !dummy->FRunAntrieb1) return;
    korvex::GroupEditList().Assign(Selected);
    // Set before the form opens, so that the drive is already marked as a dummy when its editing
    // starts.
    dummy->FRunAntrieb1->GroupDummy = true;
    dummy->FRunAntrieb1->EdiModulStart(nullptr);
}

bool TAnlageGlob::SelectedHasDrivePopup() const {
    // Without this an empty selection would pass the loop and give true.
    if (Selected.Count() == 0) return false;
    for (TEl* el : Selected)
        if (!el->IsGetrieben()) return false;
    return true;
}

bool TAnlageGlob::SelectedIsStatik() const { return Selected.Count() == 1 && Selected.GetElement(0)->IsStatik(); }

std::string TAnlageGlob::SelectedStatikName() const {
    if (!SelectedIsStatik()) return {};
    TEl* el = Selected.GetElement(0);
    return el->FIntfInfos.Count() > 0 ? el->GetElName() : std::string();
}

int32_t TAnlageGlob::SelectedDriveCount() const { return korvex::GroupEditList().Count(); }

TModul* TAnlageGlob::SelectedDrive(int32_t i) const {
    // The index refers to the group being edited, not to the current selection, which may have
    // changed since the form opened. The result is null outside the list and for an element
    // without a drive.
    auto& list = korvex::GroupEditList();
    if (i < 0 || i >= list.Count()) return nullptr;
    auto* g = korvex::GetriebenOf(list.GetElement(i));
    return g ? g->FRunAntrieb1.get() : nullptr;
}

void TAnlageGlob::DeleteSelected() {
    if (Selected.Count() == 0) return;
    TRootList roots(Selected);
    // The roots are taken from the selection first; it is then emptied so that it does not point
    // to elements being deleted.
    Selected.Clear();
    korvex::DeleteElemList(roots);
}

TModul* TAnlageGlob::FindByPrivId(const TAtomId& id) { return FindModulByAtomId(id); }

void TAnlageGlob::ProcessUndeadElements() {
    if (FUnToteProcessing) return;
    // Freed elements must not be in the middle of a running element scan.
    TSimulation* sim = Simulation();
    // Every successful BeginEditorWork needs its EndEditorWork, which the scope exit below
    // guarantees even on an exception. On failure neither the flag nor the scope exit is set yet,
    // so a later call can try again. Without a simulation there is no scan to hold.
    if (sim && !sim->BeginEditorWork()) return;  // the scan hangs: try again later
    FUnToteProcessing = true;
    korvex::ScopeExit done([this, sim] {
        FUnToteProcessing = false;
        if (sim) sim->EndEditorWork();
    });
    UnToteListe().ProcessList_UnTote();
}

void CloseAllEditForms() {
    AnlageGlob().ReleaseGroupDummy();
    // Walks copies of both lists, so that a cancel which changes a list cannot invalidate the
    // loop.
    for (TEl* el : std::vector<TEl*>(PlantLists().AlleElemente.Items())) el->EdiModulCancel();
    for (TModul* d : std::vector<TModul*>(PlantLists().AntrList.Items())) d->EdiModulCancel();
}
