/*
 * Carries a plant object through construction, loading, editing, deletion and return by undo. The
 * factory steps declare the signals, read the data, initialise the signals and then join the
 * global lists, in that order. Edits go to whichever undo collector FUnDoEditColl points at,
 * either one opened and owned here or one lent by a group dummy. Deletion only detaches the object
 * and parks it in the undead list, remembering its lists so that ModulWerdeLebendig can join them
 * again. The property form is reached through an installed maker, so the model runs without a GUI.
 */
#include "plant/Modul.h"

#include <algorithm>

#include "core/Location.h"
#include "core/MakroException.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "plant/El.h"
#include "plant/ElemList.h"
#include "plant/ModulDescriptor.h"
#include "plant/AnlageGlob.h"
#include "plant/AtomRef.h"
#include "plant/PlantLists.h"
#include "plant/UnDoEdit.h"
#include "plant/VisuHooks.h"

using korvex::RaiseAbstractError;

std::unique_ptr<TIntfInfoBase> MakeIntfInfoFor(TModul& owner, TLanguageDependentName caption);

namespace korvex {

// Counts lead bytes and cuts just before the one that would exceed the limit. With "aäb" (four
// bytes) and a limit of 2, the bytes at 0 and 1 are counted, the continuation byte at 2 is
// skipped, and the lead byte at 3 finds the count full, so the first three bytes "aä" are
// returned.
std::string CutToChars(const std::string& text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

bool GroupEditingActive = false;

namespace {
TModulFormMaker& FormMaker() {
    // Built on first use, so a maker can be installed during static initialisation whatever the
    // order of the source files.
    static TModulFormMaker maker;
    return maker;
}
}  // namespace

void SetModulFormMaker(TModulFormMaker maker) { FormMaker() = std::move(maker); }
TModulFormMaker ModulFormMaker() { return FormMaker(); }

TElemList& GroupEditList() { return AnlageGlob().FGroupEditList; }

}  // namespace korvex

// ---------------------------------------------------------------------------------------

TModul::TModul() = default;

TModul::~TModul() {
    // While the whole plant is torn down, neither the joined lists nor the undead list is touched.
    if (korvex::PlantTearingDown()) return;
    // Calls the lists directly, because RemoveFromList erases from FLists and would invalidate
    // this loop. After LeaveAllLists there is nothing left here to visit.
    for (TPlantListBase* l : FLists) l->RemoveModul(this);
    FLists.clear();
    UnToteListe().Remove(this);
}

// The base has no meaningful default here: a class that can be asked for its anchor must override
// this, otherwise the call ends in an error.
TAnkerRec TModul::EdiAnkerPunkt() const { RaiseAbstractError("#141030_1009\r\nTQuark.EdiAnkerPunkt"); }

std::string TModul::EdiVaterElName() const { RaiseAbstractError("#141030_1007\r\nTQuark.EdiVaterElName"); }

std::string TModul::EdiElemName() const { return korvex::DescriptorOf(*this).Name; }
int32_t TModul::EdiHelpContext() const { return korvex::DescriptorOf(*this).HelpContext; }
std::string TModul::EdiExplanation() const { return korvex::DescriptorOf(*this).Explanation; }

void TModul::SignalsFollowImage() {
    for (int32_t i = 0; i < FIntfInfos.Count(); ++i)
        if (TIntfInfoBase* s = FIntfInfos.GetIntfInfo(i)) s->FollowImageAreas();
}

void TModul::AfterConstruct() {
    TAtom::AfterConstruct();
    IntfInfoNames(iiCreate);
}

void TModul::AfterCreateOrLoad() {
    IntfInfoNames(iiInit);
    TAtom::AfterCreateOrLoad();
    if (!GroupDummy) JoinGlobalLists();
}

void TModul::Store(TZStream& s) {
    // The order of the writes is the record format: Load reads the same items in the same
    // sequence, so a new field has to be added to both at the same place.
    TAtom::Store(s);
    s.WriteString(FElName);
    s.WriteBoolean(FZombie);
    s.WriteStringList(FEdiModulKom);
}

void TModul::Load(TZStream& s) {
    // Set before anything is read, because AddToList and NeedUnDoEditColl turn a group dummy away
    // by this flag.
    GroupDummy = korvex::GroupEditingActive;
    TAtom::Load(s);
    SetElNameDirect(s.ReadString());
    FZombie = s.ReadBoolean();
    FEdiModulKom = s.ReadStringList();
}

// ---- signals ---------------------------------------------------------------------------

TIntfInfoBase* TModul::NewIntfInfo(TLanguageDependentName caption) {
    auto info = MakeIntfInfoFor(*this, std::move(caption));
    if (!info)
        throw EMakroException("Element " + Debug_Name() + " declares a signal, but no signal class is registered");
    // The position in the list is the signal's number for GetIntfInfo, for poke sub numbers and
    // for TPrivId::FIndex, so the order in which a class declares its signals matters.
    return FIntfInfos.Add(std::move(info));
}

// ---- CPU and script declarations --------------------------------------------------------

TScriptDeklaB* TModul::GetSimDekla() const { RaiseAbstractError("TModul.GetSimDekla"); }

TScriptDeklaB* TModul::NeedSimDekla(const std::string&, const std::string&) {
    RaiseAbstractError("#140826_0846\r\nTModul.NeedSimDekla");
}

bool TModul::CpuDeklaNameToOper(const std::string&, TMethRec&) {
    RaiseAbstractError("#140826_0838\r\nTModul.CpuDeklaNameToOper(   ");
}

void TModul::GiveCpuIntf(const TAdrs&, int32_t&, TIntfPtr&) { RaiseAbstractError("#140826_0854\r\nTModul.GiveCpuIntf"); }

// ---- peeks and pokes ---------------------------------------------------------------------

std::unique_ptr<TPokeList> TModul::PokeProcList() { return std::make_unique<TPokeList>(); }
std::unique_ptr<TPokeList> TModul::PeekProcList() { return std::make_unique<TPokeList>(); }
void TModul::PeekPokeChange(bool, TPokeNum, uint32_t&) {}

TPokeProc TModul::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // An unknown number or a missing signal falls through to the no-op, so the caller gets a
    // callable function in either case and its value stays unchanged. The reader returned for a
    // signal holds a plain pointer and must not outlive that signal.
    if (num == IntfPokeNum())
        if (TIntfInfoBase* info = GetIntfInfo(subNr)) return [info](uint32_t& v) { info->PeekValue(v); };
    return [](uint32_t&) {};
}

TPokeProc TModul::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == IntfPokeNum())
        if (TIntfInfoBase* info = GetIntfInfo(subNr)) return [info](uint32_t& v) { info->PokeValue(v); };
    return [](uint32_t&) {};
}

TPokeOktoProc TModul::EdiElemNumGetMethodOkto(TPokeNum num, int32_t subNr) {
    if (num == IntfPokeNum())
        if (TIntfInfoBase* info = GetIntfInfo(subNr)) return [info](uint64_t& v) { info->PeekValueOkto(v); };
    return [](uint64_t&) {};
}

TPokeOktoProc TModul::EdiElemNumSetMethodOkto(TPokeNum num, int32_t subNr) {
    if (num == IntfPokeNum())
        if (TIntfInfoBase* info = GetIntfInfo(subNr)) return [info](uint64_t& v) { info->PokeValueOkto(v); };
    return [](uint64_t&) {};
}

// ---- deletion ----------------------------------------------------------------------------

void TModul::MacheModulUnTot() {
    if (FModulIsUnTot) return;
    // The object is fully detached before the live elements are told, so they hear of it when it
    // has already left its lists.
    BecomeUndeadQuietly();
    korvex::TellLiveElementsRemoved({this});
}

void TModul::BecomeUndeadQuietly() {
    if (FModulIsUnTot) return;
    // The virtual detaching runs while FModulIsUnTot is still false, so overrides see the object
    // as live. The flag then makes a repeated call return at once.
    ModulWerdeUnTot();
    FModulIsUnTot = true;
    UnToteListe().Add(this);
    if (auto* q = korvex::VisuQueues()) q->ModulUnTot(*this);
}

void TModul::ModulWerdeUnTot() {
    // The form goes first, while the object is still registered and in its lists; the id and the
    // list memberships are given up last.
    EdiModulCancel();
    SchliesseUnDoEditCollAb();
    FUnDoEditColl = nullptr;
    TAtomIdList::MeldeAtomIdAb(*this);
    LeaveAllLists();
}

void TModul::ModulWerdeLebendig() {
    if (!FModulIsUnTot) return;
    // Undoes the deletion's bookkeeping: flag, undead list, id, then lists. The form and the undo
    // collector are not restored.
    FModulIsUnTot = false;
    UnToteListe().Remove(this);
    SetPrivId(PrivId());  // registers the id again
    RejoinLists();
}

void TModul::BecomeZombie() { FZombie = true; }

void TModul::AddToList(TPlantListBase& list) {
    if (GroupDummy) return;
    if (std::find(FLists.begin(), FLists.end(), &list) != FLists.end()) return;
    // A list that refuses the object is not remembered, so it is neither left nor rejoined later.
    if (list.AddModul(this)) FLists.push_back(&list);
}

void TModul::RemoveFromList(TPlantListBase& list) {
    list.RemoveModul(this);
    FLists.erase(std::remove(FLists.begin(), FLists.end(), &list), FLists.end());
}

void TModul::LeaveAllLists() {
    // Snapshot for RejoinLists: with A and B joined, it holds A and B while FLists becomes empty,
    // and a return from undo joins A, then B.
    FListsBeforeUnTot = FLists;
    // The member sets of long lists are far apart in memory: their lines are asked for
    // together, then each removal finds its own.
    for (const TPlantListBase* l : FLists) l->PrefetchModul(this);
    for (TPlantListBase* l : FLists) l->RemoveModul(this);
    FLists.clear();
}

void TModul::RejoinLists() {
    auto lists = std::move(FListsBeforeUnTot);
    FListsBeforeUnTot.clear();
    for (TPlantListBase* l : lists) AddToList(*l);
}

// ---- private objects -------------------------------------------------------------------------

bool TModul::EdiObjToPrivId(const TPrivObject* obj, TPrivId& id) const {
    const auto* info = dynamic_cast<const TIntfInfoBase*>(obj);
    // A null object or one of another class fails the cast and gives -1, as does a signal of
    // another module; the id is then left untouched.
    const int32_t index = info ? FIntfInfos.IndexOf(info) : -1;
    if (index < 0) return false;
    id.FModul = GetAtomId();
    id.FObjClass = obj->PrivClassName();
    id.FIndex = index;
    return true;
}

TPrivObject* TModul::EdiPrivIdToObj(const TPrivId& id) const {
    // Only the index is looked up in this object; FModul is not compared, so the caller must
    // already have found the right module from it.
    if (id.FObjClass == "TIntfInfo") return GetIntfInfo(id.FIndex);
    return nullptr;
}

// ---- undo --------------------------------------------------------------------------------------

TUnDoEditColl* TModul::NeedUnDoEditColl() {
    if (IsCreating || GroupDummy || FModulIsUnTot) return nullptr;
    if (FUnDoEditColl) return FUnDoEditColl;
    // A single edit outside a collecting step becomes its own step.
    return TUnDoBase::Create<TUnDoEditColl>(&UnDoList(), &UnDoList(), this);
}

void TModul::MakeSammelndeUnDoEditColl() {
    SchliesseUnDoEditCollAb();
    FOwnUnDoEditColl = TUnDoEditColl::CreateDetached(&UnDoList(), GroupDummy ? nullptr : this);
    // FOwnUnDoEditColl keeps the step alive, while edits are recorded through this plain pointer,
    // which must be cleared before the owner lets go.
    FUnDoEditColl = FOwnUnDoEditColl.get();
}

void TModul::SchliesseUnDoEditCollAb() {
    if (FOwnUnDoEditColl) {
        // Cleared before the recording ends, so that nothing run by that can still record into the
        // closing step.
        FUnDoEditColl = nullptr;
        TUnDoColl::EndRecording(std::move(FOwnUnDoEditColl));
        FOwnUnDoEditColl.reset();
    } else if (FUnDoEditColl) {
        // A lent collector is only let go; ending it is the business of its owner.
        FUnDoEditColl = nullptr;
    } else if (TraceMode.load(std::memory_order_relaxed)) {
        // The text only for the trace: every product that leaves the plant passes here.
        TraceMsg("SchliesseUnDoEditCollAb: no open undo collection (" + Debug_Name() + ")");
    }
}

void TModul::DiscardUnDoEditColl() {
    // A lent collector is forgotten without undoing its contents; only a step opened here is taken
    // back.
    FUnDoEditColl = nullptr;
    if (!FOwnUnDoEditColl) return;
    std::unique_ptr<TUnDoEditColl> coll = std::move(FOwnUnDoEditColl);
    TUnDoBlockScope quiet;  // the setters that undo the steps record nothing new
    coll->UnDo();
}

void TModul::SetUnDoEditColl(TUnDoEditColl* coll) {
    // A step of its own is closed properly before another collector takes its place, so its edits
    // are kept.
    if (FOwnUnDoEditColl) SchliesseUnDoEditCollAb();
    FUnDoEditColl = coll;
}

// ---- editor protocol -----------------------------------------------------------------------------

void TModul::EdiModulStart(const TLocation* loc) {
    if (FModulIsUnTot) return;
    if (ModulEditMask) {
        ModulEditMask->FocusLocation(loc);
        ModulEditMask->ShowStayOnTop();
        return;
    }
    auto& maker = korvex::FormMaker();
    // No maker is installed when running without a GUI, and the request is then silently dropped.
    if (!maker) return;
    ModulEditMask = maker(*this);
    if (!ModulEditMask) return;
    IntfInfoNames(iiPanel);
    SetDataActive = true;
    {
        // Resets the flag even if filling throws; otherwise the object would go on believing that
        // its form is being filled.
        korvex::ScopeExit reset([this] { SetDataActive = false; });
        if (GroupDummy)
            EdiSetDummyData();
        else
            EdiSetData();
    }
    ModulEditMask->FocusLocation(loc);
    ModulEditMask->ShowStayOnTop();
}

void TModul::EdiModulCancel() {
    if (!ModulEditMask) return;
    // Taking the form out first makes a nested call from CloseForm find no form and return. The
    // form itself is destroyed when this function ends.
    auto form = std::move(ModulEditMask);
    form->CloseForm();
}

TModul* TModul::GroupMember(TEl* el) const { return el; }

void TModul::EdiModulGetData() {
    if (GroupDummy) {
        // The selected objects' collecting steps belong to this one and end with it.
        korvex::ScopeExit release([this] {
            for (TEl* el : korvex::GroupEditList())
                if (TModul* m = GroupMember(el)) m->SetUnDoEditColl(nullptr);
        });
        EdiGetDummyData();
    } else {
        EdiGetData();
    }
}

void TModul::EdiModulOk() {
    MakeSammelndeUnDoEditColl();
    try {
        EdiModulGetData();
    } catch (...) {
        // Nothing of a take that failed half-way stays: the form stays open as it was.
        DiscardUnDoEditColl();
        throw;
    }
    // Closed before EdiDoAfterGetData, so edits made in that hook are not part of this step.
    SchliesseUnDoEditCollAb();
    EdiDoAfterGetData();
    EdiModulCancel();
}

void TModul::EdiSetData() {
    if (ModulEditMask) ModulEditMask->SetData();
}

void TModul::EdiGetData() {
    if (ModulEditMask) ModulEditMask->GetData();
}

void TModul::EdiSetDummyData() {
    if (ModulEditMask) ModulEditMask->SetDummyData();
}

void TModul::EdiGetDummyData() {
    // Every selected object records into its own step inside this one.
    if (FUnDoEditColl)
        for (TEl* el : korvex::GroupEditList())
            if (TModul* m = GroupMember(el))
                m->SetUnDoEditColl(TUnDoBase::Create<TUnDoEditColl>(FUnDoEditColl, FUnDoEditColl, m));
    // The collectors have to be in place by now, since taking the values edits the selected
    // objects. Without an open step here, they keep the collectors they had.
    if (ModulEditMask) ModulEditMask->GetDummyData();
}

void TModul::SetEdiModulKom(const std::vector<std::string>& lines) {
    SetWithUnDo(*this, FEdiModulKom, lines, KORVEX_UNDO_SETTER(TModul, SetEdiModulKom));
}

void TModul::SetEdiCPU(TModul* cpu) {
    TModul* old = GetCPU();
    // Choosing the CPU already set records nothing.
    if (cpu == old) return;
    RecordEdit(*this, TAtomRef(cpu), TAtomRef(old), KORVEX_UNDO_SETTER(TModul, SetEdiCPURef));
    SetCPU(cpu);
}

// The setter named in the undo record: it turns the stored reference back into an object at the
// time of the undo and goes through SetEdiCPU like an edit from the form.
void TModul::SetEdiCPURef(const TAtomRef& cpu) { SetEdiCPU(cpu.Resolve()); }

std::shared_ptr<TLocation> TModul::MyLocation() { return std::make_shared<TLocationModul>(this); }

std::string TModul::Debug_Name() const { return ZStreamName() + " '" + FElName + "'"; }
