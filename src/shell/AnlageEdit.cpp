#include "shell/AnlageEdit.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "elements/material/ElEditHilfen.h"
#include "elements/material/ElKuehlStern.h"
#include "elements/signal/ElOriginKreuz.h"
#include "core/Atom.h"
#include "core/FormatText.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/Meldungen.h"
#include "core/ScopeGuard.h"
#include "core/ProgressMeldung.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "controls/MonitorList.h"
#include "drives/AntrSpeedWord.h"
#include "elements/process/Medium.h"
#include "elements/material/ElKette.h"
#include "elements/material/ElKontDyn.h"
#include "elements/signal/SensorLists.h"
#include "plant/AltZuNeu.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "plant/UnDoElem.h"
#include "shell/EditLines.h"
#include "shell/Gruppen.h"
#include "shell/SimulationPart.h"
#include "views/AnlageVisu.h"
#include "views/VisuGlobals.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "views/AnlageVisu.h"

namespace korvex::shell {

namespace {

TAnlageEdit* GAnlageEdit = nullptr;

// The message that opens the property form of the selection after a failed after-load step.
constexpr int64_t kAfterLoadErrorLParam = 1412231620;

}  // namespace

TAnlageEdit* AnlageEdit() { return GAnlageEdit; }

TAnlageEdit::TAnlageEdit() {
    GAnlageEdit = this;
    AnlageGlob().FUseGrid = true;
    AnlageGlob().FModified = false;
}

TAnlageEdit::~TAnlageEdit() {
    if (GAnlageEdit == this) GAnlageEdit = nullptr;
    GroupList().ClearUpGroupList();
    // The plant goes with its project: left to the exit, its signals would outlive the
    // symbol table and the blocks that they refer to.
    korvex::ClearPlant();
    FreeIdManager();
}

bool TAnlageEdit::GetModified() const { return AnlageGlob().FModified; }

void TAnlageEdit::OwnFiles(std::vector<std::string>& names) const {
    for (int32_t i = 0; i < PlantLists().AlleElemente.Count(); ++i)
        if (const TEl* el = PlantLists().AlleElemente.GetElement(i)) el->ProjectFiles(names);
}
void TAnlageEdit::SetModified(bool value) { AnlageGlob().FModified = value; }

void TAnlageEdit::LoadStep(TProjektLoadStep step, TProjekt& projekt) {
    if (step != plAnlage) return;
    const auto file = platform::FindFileNoCase(projekt.ProjektDir(), AnlgDefaultName);
    if (!file) {
        // A folder without a plant starts with an empty one.
        if (!Ursprung()) NewAnlageEdit();
        return;
    }
    // A plant file that cannot be read fails the project: its folder is not kept, so that
    // nothing overwrites the file.
    if (LoadAnlageEdit(projekt.ProjektDir()) != tsSuccess) throw EAbort();
}

void TAnlageEdit::SaveStep(TProjektSaveStep step, TProjekt& projekt) {
    if (step != psAnlage) return;
    if (!SaveAnlageEdit(projekt.ProjektDir())) throw EAbort();
}

bool TAnlageEdit::SaveQueryAnlage() {
    if (!AnlageGlob().FModified) return true;
    const std::string name = LastPlantFile.empty() ? AnlgDefaultName : LastPlantFile;
    const int32_t answer = MessageDlgNearCursor(FormatText("Änderungen in '%s' speichern?", {name}), mtConfirmation,
                                                mbYesNoCancel, mrYes);
    if (answer == mrCancel) return false;
    if (answer == mrYes) return SaveAnlageEdit(ProjectFolder());
    return true;
}

void TAnlageEdit::FreeIdManager() {
    if (FIdManager) TAllAtomIds::SetIdManager(nullptr);
    FIdManager.reset();
}

void TAnlageEdit::NewAnlageEdit() {
    TUnDoBlockScope block;
    ClearUpAnlageEdit();
    FIdManager = std::make_unique<TIDManager>();
    TAllAtomIds::SetIdManager(FIdManager.get());
    NewElUrsprung();
    SetActiveOrigin(Ursprung());
    NewElOriginKreuz();
    AnlageGlob().FStartAutomatisch = false;
    Settings.ResStringList1.clear();
    Settings.ResStringList2.clear();
    LoadedVersion = kStreamFileVersionCurrent;
    AnlageGlob().FModified = false;
}

void TAnlageEdit::ClearUpAnlageEdit() {
    if (TSimulation* sim = ProjektSimulation(); sim && sim->Status() != Stop) sim->StopSimulation();
    // The products go with the plant below, all at once (deleted one by one first, each
    // of them would be told to its holders and kept undead for nothing).
    AnlageGlob().Selected.Clear();
    ClearAltZuNeuListe();
    GroupList().ClearUpGroupList();
    MedienTabelle().FreeMedien();
    UnDoList().Clear();
    ClearPlant();
    FreeIdManager();
    DoAfterLoadCounter = 0;
    FDoneAfterLoad = FScripteCompiliert = FIntfInfosChecked = false;
    CheckMessages.clear();
    // The windows that hold elements let them go.
    PlantCleared();
}

int32_t TAnlageEdit::RefreshMonitorValsList() { return EditedIntfsList().RefreshMonitorValsList(); }

// ---------------------------------------------------------------- selection

void TAnlageEdit::AddSelected(TEl* el) {
    if (!el || el->IsEditLine() || el == Ursprung()) return;
    TElemList& sel = AnlageGlob().Selected;
    if (sel.Contains(el)) return;
    if (sel.Count() > 0 && sel.GetElement(sel.Count() - 1)->EdiSelectionClass() != el->EdiSelectionClass()) return;
    // The pictures of the first elements rebuild their frames when the selection crosses
    // one and ten elements.
    if (sel.Count() == 1) sel.GetElement(0)->FEdiSelected = false;
    if (sel.Count() == 10)
        for (TEl* e : sel) e->FEdiSelected = false;
    sel.Add(el);
    el->FEdiSelected = true;
    if (sel.Count() == 2) sel.GetElement(0)->FEdiSelected = true;
    if (sel.Count() == 11)
        for (int32_t i = 0; i < 10; ++i) sel.GetElement(i)->FEdiSelected = true;
    EditLinesSetSelected(el);
    // The 2D windows take the help context of the selected element's class.
    if (TAnlageVisu* visu = AnlageVisu()) visu->AdjustHelpKontext(el);
    // A chain is selected with all its segments.
    if (const auto* k = korvex::OfFamily<TElKette>(el))
        for (TElSegment* seg : k->Segments()) AddSelected(seg);
    SelectionChanged();
}

void TAnlageEdit::DelMarkierung(TEl* el, bool nurDerKinder) {
    TElemList& sel = AnlageGlob().Selected;
    if (nurDerKinder) {
        if (auto* st = korvex::StatikOf(el)) {
            TElemList kinder;
            st->EdiDeSelectKinder(kinder);
            for (TEl* k : kinder) {
                sel.Remove(k);
                k->FEdiSelected = false;
            }
        }
    } else {
        sel.Remove(el);
        el->FEdiSelected = false;
    }
    if (sel.Count() == 1 || sel.Count() == 10)
        for (TEl* e : sel) e->FEdiSelected = true;
    EditLinesSetSelected(sel.Count() == 1 ? sel.GetElement(0) : Ursprung());
    SelectionChanged();
}

void TAnlageEdit::ClearSelected(bool /*withRefresh*/) {
    TElemList& sel = AnlageGlob().Selected;
    AnlageGlob().FFirstOfLastSelection = sel.Count() > 0 ? sel.GetElement(0) : nullptr;
    for (TEl* e : sel) e->FEdiSelected = false;
    sel.Clear();
    EditLinesSetSelected(Ursprung());
    SelectionChanged();
}

void TAnlageEdit::BereinigeSelected() {
    TElemList& sel = AnlageGlob().Selected;
    std::vector<TEl*> remove;
    for (TEl* e : sel)
        if (auto* st = korvex::StatikOf(e); st && st->FModulIsUnTot) remove.push_back(e);
    for (TEl* e : remove) DelMarkierung(e, false);
}

void TAnlageEdit::AlleMarkieren() {
    TElemList& sel = AnlageGlob().Selected;
    if (sel.Count() > 0 && sel.GetElement(0)->IsDynamik()) ClearSelected(false);
    for (TEl* e : PlantLists().StatikListe.CopySelf())
        if (!e->FModulIsUnTot && e != Ursprung() && !sel.Contains(e)) AddSelected(e);
}

void TAnlageEdit::SelectGroup(TGruppe* group) {
    ClearSelected(false);
    if (!group) return;
    for (TEl* m : group->Members)
        if (m && !m->FModulIsUnTot) AddSelected(m);
}

TGruppe* TAnlageEdit::FindGroup(const std::string& name) const { return GroupList().FindGroup(name); }

void TAnlageEdit::DeleteFromGroups(TEl* el) { GroupList().DeleteFromAllGroups(el); }

std::vector<std::string> TAnlageEdit::CreateNameList(TElStatik* root) const {
    std::vector<std::string> names;
    if (root) root->EdiPopulateNameList(names);
    return names;
}

// ---------------------------------------------------------------- creating

std::string NewElementName(const std::string& kind) {
    // The smallest number that no element's name carries after the kind yet.
    std::set<int64_t> taken;
    for (const TEl* e : PlantLists().AlleElemente) {
        if (e->FModulIsUnTot || !e->IsStatik()) continue;
        const std::string n = e->GetElName();
        if (n.size() <= kind.size() || n.compare(0, kind.size(), kind) != 0) continue;
        const std::string rest = n.substr(kind.size());
        if (rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string::npos || rest[0] == '0') continue;
        taken.insert(std::stoll(rest));
    }
    int64_t n = 1;
    while (taken.count(n)) ++n;
    return kind + std::to_string(n);
}

TEl* TAnlageEdit::NewElemClass(const TVect& mausMy, int32_t richtung, TEl* vater, const std::string& type,
                               const TElCreateOpts* opts, int32_t plane, int32_t window) {
    TElCreateOpts o = opts ? *opts : TElCreateOpts{};
    if (!o.FIntfName.empty() && o.FFriend) {
        const int32_t answer = AskSignalBinding ? AskSignalBinding() : 100;
        if (answer == 100) o.FFriend = nullptr;
        else if (answer == 101) {
            o.FFriend = o.FVater ? o.FVater : o.FFriend;
            o.FVater = nullptr;
            vater = nullptr;
        } else {
            return nullptr;
        }
    }
    if (o.FVater) vater = korvex::ElOf(o.FVater->EdiEdithElem());
    if (type.empty()) return nullptr;
    if (vater && vater->IsDynamik()) vater = nullptr;
    if (vater && !vater->IsStatik()) vater = nullptr;
    o.FVater = vater;

    auto coll = TUnDoColl::CreateDetached(&UnDoList());
    TEl* el = nullptr;
    {
        TUnDoBlockScope quiet;  // the creation is one step of its own
        el = CreateElementByName(type, &o);
        // A user's new element is named by its kind and shows its name in the 2D windows.
        if (el->GetElName().empty() && el->IsStatik()) el->SetElName(NewElementName(el->EdiElemName()));
        if (el->IsStatik()) el->FVisIsLabel = true;
    }
    // Only a father that took the new element is fixed (a step before the creation's).
    if (vater) vater->SetEdiFixed(true);
    if (coll) coll->AttachStep(std::make_unique<TUnDoCreate>(el));
    TUnDoColl::EndRecording(std::move(coll));
    // A new cross deletes the old one as a step of its own.
    if (auto* k = dynamic_cast<TElKreuz*>(el)) k->TakeOverPending();

    el->SetVisGrafFilterRun(static_cast<uint16_t>(el->FVisFilter | (1u << (window & 15))));
    // The size at creation, in the zoom of the active 2D window, along every axis that the
    // element has not sized itself (a plate its thickness, a line its length).
    {
        TAnlageVisu* visu = AnlageVisu();
        const TVect created =
            TEl::EdiDefaultSize(el->EdiCreatePxlSize(), visu ? visu->GetZoom_my_pxl() : VisuGlobals().DefaultZoom_my_pxl);
        TVect size = el->FSize;
        for (TKoord a : {TKoord::kx, TKoord::ky, TKoord::kz})
            if (size[a] == 0) size[a] = created[a];
        el->SetSize(size);
    }
    TVect pos = mausMy;
    // The coordinate along the view's normal.
    const TKoord normal = plane == 1 ? TKoord::kx : (plane == 2 ? TKoord::ky : TKoord::kz);
    if (vater) {
        if (plane == 0) pos.kz = vater->FAbsPos.kz;
        else pos[normal] = vater->FAbsPos[normal] + 5 * NewWindowZoom;
    } else if (plane == 0) {
        pos.kz = el->FAbsPos.kz;
    }
    // The plant's cross gives new elements their depth.
    if (TElKreuz* k = PlantKreuz(); k && k != el && !k->FModulIsUnTot) pos[normal] = k->Mitte()[normal];
    if (el->FRunTurnable) {
        const TVect real = el->WirklicheSize();
        for (TKoord a : {TKoord::kx, TKoord::ky, TKoord::kz}) pos[a] -= (el->FSize[a] - real[a]) / 2;
    }
    el->SetAbsPosOhneLastMove(pos);
    if (auto* st = korvex::StatikOf(el); st && st->FVater) st->FVater->EdiSohnAbgelegt(*st);
    if (richtung >= brXY && richtung <= brXZ) el->EdiDoAfterFirstDrop(static_cast<TBlickRichtung>(richtung));
    try {
        // The signals take their default operands at once, as a loaded element's do.
        IntfInfosDoAfterLoad(el->FIntfInfos);
        el->EdiDoAfterLoadIntfInfos();
    } catch (const std::exception&) {
        // The binding is checked again before the start.
    }
    AnlageGlob().FModified = true;
    ClearSelected(false);
    AddSelected(el);
    RebuildElementTreeSoon();
    return el;
}

TVect TAnlageEdit::SelectionCentre() const {
    TVect mn{2147483647, 2147483647, 2147483647}, mx{-2147483647, -2147483647, -2147483647};
    for (TEl* el : AnlageGlob().Selected) el->EdiFillMinMaxPosRec(mn, mx);
    TVect c{};
    for (TKoord a : {TKoord::kx, TKoord::ky, TKoord::kz})
        c[a] = static_cast<int32_t>((static_cast<int64_t>(mn[a]) + mx[a]) / 2);
    return c;
}

// ---------------------------------------------------------------- after-load steps

void TAnlageEdit::DoAfterLoad(const TElemList& statiks, bool unbedingt, bool whileUnDo) {
    if (unbedingt) FDoneAfterLoad = false;
    if (FDoneAfterLoad) return;
    TProgressScope progress("Elemente", "DoAfterLoad");
    // A segment read without its chain (pasted alone) has no path to be part of.
    if (!whileUnDo) korvex::DropSegmentsWithoutChain(statiks);
    for (TEl* el : statiks.CopySelf()) {
        if (el->FModulIsUnTot) continue;
        try {
            el->EdiDoAfterLoad();
            IntfInfosDoAfterLoad(el->FIntfInfos);
        } catch (const std::exception& e) {
            CheckMessages.push_back(el->GetElName() + " " + e.what());
            ClearSelected(false);
            AddSelected(el);
            platform::MainFormQueue().Post({msg::CmEdithSelected, 0, kAfterLoadErrorLParam, nullptr});
            return;
        }
    }
    FDoneAfterLoad = true;
    // The tree's internal links are checked on the first and then every twelfth run.
    if (DoAfterLoadCounter == 0)
        if (TElUrsprung* u = Ursprung()) {
            u->EdiDebugSohnBigBro();
            u->EdiDebugBigSmaBro();
            for (TEl* el : PlantLists().StatikListe)
                if (auto* st = korvex::StatikOf(el)) st->CheckIfKnownByFather();
        }
    if (DoAfterLoadCounter > 10) DoAfterLoadCounter = -1;
    ++DoAfterLoadCounter;
    // Two fixed elements of one class with one id would make undo and references find the
    // wrong one; the check reports them in trace and test runs.
    for (const std::string& text : DoubleAtomRefTexts(PlantLists().StatikListe)) LogTestText(text);
}

std::vector<std::string> DoubleAtomRefTexts(const TElemList& statiks) {
    struct THash {
        size_t operator()(const TAtomId& id) const noexcept {
            return id.FClass.hash_code() ^ (static_cast<size_t>(static_cast<uint32_t>(id.FId)) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<TAtomId, int32_t, THash> counts;
    std::vector<TAtomId> order;
    for (TEl* el : statiks) {
        if (el->FModulIsUnTot) continue;
        if (counts[el->GetAtomId()]++ == 0) order.push_back(el->GetAtomId());
    }
    std::vector<std::string> texts;
    for (const TAtomId& id : order)
        if (counts[id] != 1) texts.push_back("#141117_0915 Anzahl: " + std::to_string(counts[id]));
    return texts;
}

void TAnlageEdit::CreateAndCompileScripte(const TElemList& /*statiks*/, TSilentLoud /*silent*/) {
    // Element scripts are compiled by the script library when it runs them; nothing here
    // can fail yet.
    FScripteCompiliert = true;
}

void TAnlageEdit::DoAfterLoadIntfInfos(const TElemList& statiks, TSilentLoud silent) {
    if (FIntfInfosChecked) return;
    TProgressScope progress("Elemente", "überprüfen");
    std::vector<std::string> errors;
    for (TEl* el : statiks.CopySelf()) {
        if (el->FModulIsUnTot || el->FZombie) continue;
        try {
            el->EdiDoAfterLoadIntfInfos();
        } catch (const ELocationError& e) {
            if (silent == slLoud) {
                el->EdiModulStart(e.Location().get());
                return;
            }
            errors.push_back(el->GetElName() + ": " + e.what());
        }
    }
    if (errors.empty()) {
        FIntfInfosChecked = true;
        return;
    }
    AddMeldung("Beim Laden der Elemente sind folgende Meldungen aufgetreten:");
    for (const auto& e : errors) AddMeldung(e);
    CheckMessages.insert(CheckMessages.end(), errors.begin(), errors.end());
}

void TAnlageEdit::KonsistenzPruefen(const TElemList& statiks) {
    FScripteCompiliert = false;
    FIntfInfosChecked = false;
    CreateAndCompileScripte(statiks, slSilent);
    DoAfterLoadIntfInfos(statiks, slSilent);
}

void TAnlageEdit::KonsistenzPruefen() { KonsistenzPruefen(PlantLists().StatikListe); }

bool TAnlageEdit::CheckBeforeStart() {
    const TElemList statiks = PlantLists().StatikListe.CopySelf();
    DoAfterLoad(statiks, false, false);
    const TSilentLoud mode = AnlageGlob().FTrotzFehlernStarten ? slSilent : slLoud;
    CreateAndCompileScripte(statiks, mode);
    if (mode == slLoud && !FScripteCompiliert) return false;
    DoAfterLoadIntfInfos(statiks, mode);
    if (mode == slLoud && !FIntfInfosChecked) return false;
    // Every signal of every element must be bound well enough to run.
    if (mode == slLoud)
        for (TEl* el : statiks) {
            if (el->FModulIsUnTot) continue;
            IntfInfosOnStart(el->FIntfInfos, rrWarningsAllowed);
        }
    return true;
}

// ---------------------------------------------------------------- deleting

void TAnlageEdit::Loeschen() {
    if (AnlageGlob().Selected.Count() == 0) {
        WarningBox("#110716_0632\r\nSie haben die Elemente markiert, die gelöscht werden sollen, nicht markiert");
        return;
    }
    DeleteSelected();
}

void TAnlageEdit::DeleteList(const TElemList& list) {
    ClearSelected(false);
    for (TEl* el : list) AnlageGlob().Selected.Add(el);
    DeleteSelected();
}

void TAnlageEdit::DeleteSelected() {
    TElemList& sel = AnlageGlob().Selected;
    for (TEl* e : sel.CopySelf())
        if (e->IsMark()) DelMarkierung(e, false);
    if (sel.Count() == 0) return;
    std::string frage = sel.Count() == 1 ? FormatText("Soll '%s' wirklich gelöscht werden?", {sel.GetElement(0)->GetElName()})
                                         : FormatText("Sollen %d Elemente wirklich gelöscht werden?", {sel.Count()});
    if (sel.Contains(Ursprung())) {
        ErrorBoxFmt("'%s' kann nicht gelöscht werden", {std::string("Ursprung")});
        return;
    }
    bool ask = !AnlageGlob().FLoescheOhneFrage;
    if (ask) {
        bool allNoQuestion = true;
        for (TEl* e : sel) allNoQuestion = allNoQuestion && e->EdiNoDeleteQuestion();
        ask = !allNoQuestion;
    }
    BereinigeSelected();
    // Elements that decide what goes with them (a chain and its segments).
    {
        TElemList add, remove;
        for (TEl* e : sel.CopySelf())
            if (auto* st = korvex::StatikOf(e)) st->EdiBeforeDeleteSelected(add, remove);
        for (TEl* e : add)
            if (!sel.Contains(e)) sel.Add(e);
        for (TEl* e : remove) sel.Remove(e);
    }
    // The delete set: the selection and the subtrees of its fixed elements.
    std::unordered_set<const TEl*> inSet;
    std::vector<TEl*> extra;  // subtree elements that were not selected
    std::vector<TEl*> all;
    for (TEl* e : sel) {
        if (inSet.insert(e).second) all.push_back(e);
    }
    for (TEl* e : sel)
        if (auto* st = korvex::StatikOf(e)) {
            std::vector<TElStatik*> sub;
            st->CollectSubtree(sub);
            for (TElStatik* s : sub)
                if (inSet.insert(s).second) {
                    all.push_back(s);
                    extra.push_back(s);
                }
        }
    // A friend of an element that stays cannot go.
    for (TEl* other : PlantLists().StatikListe) {
        if (inSet.count(other) || other->FModulIsUnTot) continue;
        TEl* f = other->GetFriend();
        if (f && f != Ursprung() && inSet.count(f)) {
            ErrorBox("Element " + f->GetElName() + " kann nicht gelöscht werden." + "es ist Friend von:" +
                         other->GetElName() + ": \r\n",
                     11013);
            return;
        }
    }
    if (ask && !extra.empty()) {
        std::string names;
        for (TEl* e : extra) names += (names.empty() ? "" : ", ") + e->GetElName();
        frage += "\r\n\r\n" + FormatText("%d Kinder werden auch gelöscht:\r\n", {static_cast<int32_t>(extra.size())}) +
                 names;
    }
    // References of remaining elements to the deleted ones.
    std::vector<TEl*> referencable;
    for (TEl* e : all)
        if (e->CanBePointert()) referencable.push_back(e);
    if (!referencable.empty())
        for (TEl* other : PlantLists().AlleElemente) {
            if (inSet.count(other) || other->FModulIsUnTot) continue;
            for (TEl* e : referencable) {
                // Tree and master links of a remaining element to a deleted one are dropped
                // by the delete itself; any other reference stops it.
                if (other->GetMaster() == e || other->EdiVaterFunc() == e) continue;
                if (!other->DoYouHavePointerTo(e)) continue;
                const std::string text = "Element " + e->GetElName() + " kann nicht gelöscht werden." +
                                         "Es wird benötigt von :" + other->GetElName() + ": \r\n";
                if (sel.Contains(e))
                    ErrorBox(text, 11013);
                else
                    WarningBox(text.substr(0, text.size() - 2), 11013);
                return;
            }
        }
    if (ask && MessageDlgNearCursor(frage, mtConfirmation, mbYesNo | Btn(mbHelp), mrYes, 11044) != mrYes) return;
    TRootList roots(sel);
    ClearSelected(false);
    {
        // The scan walks the lists the deleted elements leave.
        TSimulation* sim = ProjektSimulation();
        const bool paused = sim && sim->BeginEditorWork();
        ScopeExit resume([sim, paused] {
            if (paused) sim->EndEditorWork();
        });
        DeleteElemList(roots);
    }
    AnlageGlob().FModified = true;
    EditLinesSetSelected(Ursprung());
    AnlageGlob().SetCurrentEdiElement(nullptr);
    AnlageGlob().FFirstOfLastSelection = nullptr;
    RebuildElementTree();
    SelectionChanged();
}

namespace {
// Many products leave at once: the elements that keep products are told once for all of
// them, and each list they leave is packed once, not once for every product.
void DeleteProducts(const std::vector<TEl*>& victims) {
    if (victims.empty()) return;
    korvex::TProductRemovalBatch batch;
    korvex::TDeferredPhaseRemovals lists;
    korvex::TDeferredRemovals removals;
    // Making one undead may take others with it (its marks): they are skipped.
    for (TEl* e : victims)
        if (!e->FModulIsUnTot) e->MacheModulUnTot();
}
}  // namespace

void TAnlageEdit::NichtSpeicherbareDynsLoeschen() {
    // Continuous material cannot be stored either.
    korvex::KontinuierlicheDynsLoeschen();
    std::vector<TEl*> victims;
    for (TEl* e : PlantLists().NormDynListe)
        if (e->EdiSelectionClass() == scDynamik) victims.push_back(e);
    for (TEl* e : SensorLists().DrehDynListe)
        if (!e->IsSemiDynamik()) victims.push_back(e);
    DeleteProducts(victims);
    // The cooling stars keep products of their own (asked only when they hold some).
    for (TEl* e : PlantLists().StatikListe.CopySelf())
        if (auto* w = dynamic_cast<TElKuehlSternWender*>(e); w && !w->FModulIsUnTot) w->DelSchiebeRegister();
}

void TAnlageEdit::SpeicherbareDynsLoeschen() {
    std::vector<TEl*> victims;
    for (TEl* e : PlantLists().NormDynListe)
        if (e->EdiSelectionClass() == scStatik) victims.push_back(e);
    for (TEl* e : SensorLists().DrehDynListe)
        if (e->IsSemiDynamik()) victims.push_back(e);
    DeleteProducts(victims);
}

void TAnlageEdit::KontinuierlicheDynsLoeschen() { korvex::KontinuierlicheDynsLoeschen(); }

// ---------------------------------------------------------------- registration

void RegisterAnlageEditPart() {
    RegisterGroupClasses();
    ::RegisterEditLineClasses();
    TProjekt::RegisterPart(ppAnlageEdit, [](TProjekt&) { return std::make_unique<TAnlageEdit>(); });
}

}  // namespace korvex::shell
