#pragma once
// The base of elements and drives: persistent id, signals, CPU binding, peeks and pokes,
// the deleted-but-undoable state, the editor protocol and the undo collector.
//
// Objects are made only by the factory (ModulFactory.h), which runs the steps that the
// constructor cannot: declare signals (IntfInfoNames(iiCreate)), then InitDefaults or Load,
// then AfterConstruction (iiInit, joining the global lists).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plant/ElemList.h"
#include "plant/IntfInfo.h"
#include "plant/Poke.h"
#include "core/Atom.h"
#include "core/ZStream.h"
#include "plant/ElTypes.h"
#include "plant/TicNum.h"

class TAntr;
class TAtomRef;
class TLocation;
class TPlantListBase;
class TElemList;
class TEl;
class TScriptDeklaB;
class TUnDoEditColl;
// Defined with the PLC operands (the method record of a script name, its list of method
// descriptions, an operand address and a value pointer); the plant only passes them on.
struct TMethRec;
class TMethInfoList;
struct TAdrs;
struct TIntfPtr;
class TModulEditMask;

// Address of a private object of a module in undo records.
struct TPrivId {
    TAtomId FModul;
    std::string FObjClass;
    int32_t FIndex = -1;
};

// Names of elements and drives: at most this many stored characters.
constexpr std::size_t ElNameMaxLen = 50;

namespace korvex {
// Cuts a UTF-8 text to at most `maxChars` characters (each stored as one byte in the
// plant file), never inside a character.
std::string CutToChars(const std::string& text, std::size_t maxChars);
}  // namespace korvex

// The object-stream root TQuark (core) carries the stream name and the construction
// steps, TAtom the persistent id; the plant-object part of TQuark (name, anchor, parent
// name, kind queries) starts here.
class TModul : public TAtom {
public:
    TModul();
    ~TModul() override;

    // The object as a drive, nil for any other (the scan asks it of every driven element,
    // where a dynamic_cast would cost more than the rest of the question).
    virtual TAntr* AsAntr() noexcept { return nullptr; }
    const TAntr* AsAntr() const noexcept { return const_cast<TModul*>(this)->AsAntr(); }
    // The object as an element, nil for a drive: the lists ask it of every product that
    // joins or leaves them, where a dynamic_cast walks the class tree comparing names.
    virtual TEl* AsEl() noexcept { return nullptr; }
    virtual const TEl* AsEl() const noexcept { return nullptr; }
    // The memory the object's tick of the phase reads (its own lines beyond the first, the
    // objects it asks), for the tick walk to ask for ahead; for the products' phase (Tn4) of
    // an element that products ask, the line of its own fields that their questions read
    // first (the product search asks for it with the candidate). A hint only, an address
    // that no longer holds what it held costs nothing but the fetch.
    virtual void ScanMemory(TTicNum, std::vector<const void*>&) const {}

    // ---- name and kind ----
    const std::string& GetElName() const noexcept { return FElName; }
    const std::string& ElName() const noexcept { return FElName; }
    virtual TAnkerRec EdiAnkerPunkt() const;  // base: "#141030_1009"
    virtual void SetEdiXAnkerTyp(TAnkerTyp) {}
    virtual void SetEdiYAnkerTyp(TAnkerTyp) {}
    virtual void SetEdiZAnkerTyp(TAnkerTyp) {}
    virtual std::string EdiVaterElName() const;  // base: "#141030_1007"
    virtual bool IsStatik() const { return false; }
    virtual bool IsDynamik() const { return false; }
    virtual bool IsSemiDynamik() const { return false; }
    virtual bool IsGetrieben() const { return false; }
    virtual bool IsSegment() const { return false; }
    virtual bool IsMark() const { return false; }
    virtual bool IsBit() const { return false; }
    virtual bool IsEditLine() const { return false; }
    virtual bool IsAttraktor() const { return false; }

    // ---- construction steps (run by the stream's factory sequence) ----
    // Declaration phases of the signals; the base declares none.
    virtual void IntfInfoNames(TIntfInfoPhase) {}
    // Declares the signals (iiCreate) before data is loaded or defaults are set.
    void AfterConstruct() override;
    // InitDefaults (TQuark): the defaults of a new object; subclasses call the parent's first.
    // After creation or loading: the signals get their captions (iiInit) and the object
    // joins its global lists (not as a group dummy). Subclasses call the parent's first.
    void AfterCreateOrLoad() override;
    // The object's global lists; subclasses add theirs after the parent's.
    virtual void JoinGlobalLists() {}

    // Atom part (TAtom: id and pointer index), name, zombie flag and comment lines.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    // ---- persistent id (TAtom: PrivId, GetAtomId) ----
    int32_t ID() const noexcept { return PrivId(); }

    // ---- signals ----
    TIntfInfoList FIntfInfos;
    // Creates a signal owned by this object (signals library), appends and returns it.
    TIntfInfoBase* NewIntfInfo(TLanguageDependentName caption);
    TIntfInfoBase* NewIntfInfoDefault() { return NewIntfInfo({}); }
    TIntfInfoBase* GetIntfInfo(int32_t i) const { return FIntfInfos.GetIntfInfo(i); }
    int32_t IntfInfoNum(const TIntfInfoBase* s) const { return FIntfInfos.IndexOf(s); }
    // The poke number under which scripts reach the signals (elements 80, drives 90).
    virtual TPokeNum IntfPokeNum() const { return pnIntfElement; }

    // ---- CPU binding: nil is the main CPU; an element can be its own CPU ----
    virtual TModul* GetCPU() const { return FCPU; }
    virtual void SetCPU(TModul* cpu) { FCPU = cpu; }
    // The CPU chosen in a form: an undo step holding the CPU by its atom id (a CPU element
    // deleted and brought back is found again), then SetCPU.
    void SetEdiCPU(TModul* cpu);
    // The declaration block of the object's script.
    virtual TScriptDeklaB* GetSimDekla() const;
    virtual TScriptDeklaB* NeedSimDekla(const std::string& name, const std::string& type);

    // ---- script and declaration names ----
    // A name (upper case) of the element's own properties / of its signals: with no list,
    // true and the record filled when it matches; with a list, the names are added and the
    // answer is false. The base knows none.
    virtual bool EdiElemDeklaNameToOper(const std::string& /*nameUpper*/, TMethRec& /*rec*/, TMethInfoList* /*list*/) {
        return false;
    }
    virtual bool EdiIntfDeklaNameToOper(const std::string& /*nameUpper*/, TMethRec& /*rec*/, TMethInfoList* /*list*/) {
        return false;
    }
    // Operands of a CPU module (external-CPU elements answer them).
    virtual bool CpuDeklaNameToOper(const std::string& nameUpper, TMethRec& rec);
    virtual void GiveCpuIntf(const TAdrs& addr, int32_t& err, TIntfPtr& result);

    // ---- peeks and pokes ----
    virtual std::unique_ptr<TPokeList> PokeProcList();
    virtual std::unique_ptr<TPokeList> PeekProcList();
    virtual void PeekPokeChange(bool anMeld, TPokeNum num, uint32_t& param);
    // Reader / writer of a numbered property; the base serves the signals under the
    // interface poke number (sub number = signal index) and else gives a no-op.
    virtual TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr);
    virtual TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr);
    virtual TPokeOktoProc EdiElemNumGetMethodOkto(TPokeNum num, int32_t subNr);
    virtual TPokeOktoProc EdiElemNumSetMethodOkto(TPokeNum num, int32_t subNr);

    // ---- deletion ----
    bool FModulIsUnTot = false;  // deleted, kept for undo, freed later
    bool FZombie = false;        // an object of a replaced class
    // Deletes undoably: leaves every list, enters the undead list, the views drop it.
    virtual void MacheModulUnTot();
    // The object's own detaching when it becomes undead; subclasses release their part
    // first, then call the base.
    virtual void ModulWerdeUnTot();
    // Back from the undead list (undo of a delete, redo of a create).
    virtual void ModulWerdeLebendig();
    void BecomeZombie();
    // True when the undead object may be freed (no undo step can bring it back).
    virtual bool BinErloest() const { return FModulIsUnTot && FUnDoHolds == 0; }
    // Asks for the lines that BinErloest reads (a hint for a walk over many undead objects).
    void PrefetchErloest() const noexcept {
        __builtin_prefetch(this);
        __builtin_prefetch(&FUnDoHolds);
    }
    // Undo steps that can bring the object back hold it.
    void HoldForUnDo() noexcept { ++FUnDoHolds; }
    void ReleaseFromUnDo() noexcept {
        if (FUnDoHolds > 0) --FUnDoHolds;
    }
    // Joins a global list once and remembers it.
    void AddToList(TPlantListBase& list);
    void RemoveFromList(TPlantListBase& list);
    // The object joined the list through AddToList and has not left it (a list cleared as a
    // whole still counts): a member of a global list always answers true.
    bool JoinedList(const TPlantListBase& list) const noexcept {
        return std::find(FLists.begin(), FLists.end(), &list) != FLists.end();
    }

    // ---- references between objects ----
    virtual bool CanBePointert() const { return false; }
    virtual bool DoYouHavePointerTo(const TModul*) const { return false; }
    virtual void ChangeLoadPointert(TModul* /*oldM*/, TModul* /*newM*/) {}
    // An object left the plant (undead or freed): forget it.
    virtual void RemoveAusLokalenListen(TModul* /*removed*/) {}
    // An object is freed: forget every pointer to it (also those kept for undo).
    virtual void ForgetFreed(TModul* freed) { RemoveAusLokalenListen(freed); }
    // Several products left the plant (`freed`: they are freed): the same, for all of them.
    // Classes that keep products answer it in one step; no static link names a product.
    virtual void ProductsGone(const korvex::TGoneProducts& gone, bool freed) {
        for (TModul* p : gone.List()) freed ? ForgetFreed(p) : RemoveAusLokalenListen(p);
    }
    virtual void DoAltZuNeu() {}
    virtual bool IsSohnVon(const TModul* /*parent*/) const { return false; }

    // ---- private objects in undo records ----
    virtual bool EdiObjToPrivId(const TPrivObject* obj, TPrivId& id) const;
    virtual TPrivObject* EdiPrivIdToObj(const TPrivId& id) const;

    // ---- undo ----
    // The open collecting step, else a new one that joins the undo list at once; nil while
    // the object is being created, for a group dummy, or when undo may not be recorded.
    TUnDoEditColl* NeedUnDoEditColl();
    // Opens a collecting step for several edits (closing an open one first). A group dummy
    // gets a step without object.
    void MakeSammelndeUnDoEditColl();
    // Closes the open collecting step; an empty one leaves no undo step.
    void SchliesseUnDoEditCollAb();
    // Takes back what the open collecting step recorded and drops it (a take that failed
    // half-way changes nothing).
    void DiscardUnDoEditColl();
    // Later edits are recorded in the given collector (owned elsewhere; nil to stop).
    void SetUnDoEditColl(TUnDoEditColl* coll);
    TUnDoEditColl* UnDoEditColl() const noexcept { return FUnDoEditColl; }

    // Files of the project folder the object's data names (pictures), relative to the folder.
    virtual void ProjectFiles(std::vector<std::string>& /*names*/) const {}

    // ---- editor protocol ----
    virtual TModul* EdiEdithElem() { return this; }
    // The object of a selected element that a group dummy of this class edits: the element
    // itself (a drive's dummy edits the elements' drives); nil when the element has none.
    virtual TModul* GroupMember(TEl* el) const;
    // A drive learns the element it belongs to (before its defaults or its data).
    virtual void SetOwnerElement(TEl* /*owner*/) {}
    // The class's answers from its descriptor (ModulDescriptor.h).
    virtual std::string EdiElemName() const;
    virtual int32_t EdiHelpContext() const;
    virtual std::string EdiExplanation() const;
    // Opens the property form (or focuses it); nothing for an undead object or headless.
    virtual void EdiModulStart(const TLocation* loc);
    virtual void EdiModulCancel();
    // Cancel of the form by the user: what the open form changed live is taken back, then
    // the form closes (EdiModulCancel, which also ends the form after OK).
    virtual void EdiModulUserCancel() { EdiModulCancel(); }
    // OK of the form: takes the data as one undo step, then closes the form.
    virtual void EdiModulOk();
    virtual void EdiModulGetData();
    virtual void EdiDoAfterGetData() {}
    // Fill the form / take its values; the dummy variants serve a multi-selection. The
    // base hands each step to the open form, which runs its declared controls.
    virtual void EdiSetData();
    virtual void EdiGetData();
    virtual void EdiSetDummyData();
    virtual void EdiGetDummyData();
    // Hooks of loading, start and stop.
    virtual void EdiDoAfterLoad() {}
    virtual void EdiDoAfterLoadIntfInfos() {}
    virtual void EdiOnStart() {}
    // Every signal of this object follows the process image's areas (each start calls it,
    // before EdiOnStart).
    void SignalsFollowImage();
    virtual void EdiOnStop() {}
    virtual void StopTick() {}
    virtual void SimChangedProp() {}
    virtual void VisModulNewHint() {}

    std::shared_ptr<TLocation> MyLocation();
    virtual std::string Debug_Name() const;

    std::unique_ptr<TModulEditMask> ModulEditMask;  // the open property form
    std::vector<std::string> FEdiModulKom;           // comment lines
    const std::vector<std::string>& GetEdiModulKom() const noexcept { return FEdiModulKom; }
    void SetEdiModulKom(const std::vector<std::string>& lines);  // undoable
    bool GroupDummy = false;                         // stands for a multi-selection
    int64_t LastVT = 0;                              // virtual ms of the last tick call
    bool SetDataActive = false;                      // the form is being filled
    bool FDoAfterGetDataWirdAufgerufenWerden = false;

protected:
    // Undead without telling the others (a subtree is told once all of it is undead).
    void BecomeUndeadQuietly();

    // Plain assignment without undo (loading, creation); at most 50 characters.
    void SetElNameDirect(const std::string& name) { FElName = korvex::CutToChars(name, ElNameMaxLen); }
    std::string FElName;

    // Leaves every global list it joined (remembering them for a return from undo).
    void LeaveAllLists();
    void RejoinLists();

private:
    TModul* FCPU = nullptr;
    void SetEdiCPURef(const TAtomRef& cpu);
    TUnDoEditColl* FUnDoEditColl = nullptr;
    std::unique_ptr<TUnDoEditColl> FOwnUnDoEditColl;  // the collecting step opened here
    std::vector<TPlantListBase*> FLists;              // global lists joined
    std::vector<TPlantListBase*> FListsBeforeUnTot;
    int32_t FUnDoHolds = 0;
};

// The open property form of a plant object as the model sees it (the GUI implements it).
class TModulEditMask {
public:
    virtual ~TModulEditMask() = default;
    virtual void ShowStayOnTop() = 0;
    virtual void FocusLocation(const TLocation*) {}
    virtual void CloseForm() = 0;
    // The steps of the editor protocol, run by the object's Edi...Data operations.
    virtual void SetData() {}
    virtual void SetDummyData() {}
    virtual void GetData() {}
    virtual void GetDummyData() {}
    // The object changed what the named controls show by itself while the form is open:
    // they are filled anew, the user's edits of the others stay.
    virtual void Refill(const std::vector<std::string>& /*controls*/) {}
    // The editor's reference point changed: positions are shown relative to it anew.
    virtual void OriginChanged() {}
};

namespace korvex {

using TModulFormMaker = std::function<std::unique_ptr<TModulEditMask>(TModul&)>;
// The GUI installs the maker of property forms; without one EdiModulStart does nothing.
void SetModulFormMaker(TModulFormMaker maker);
// The maker installed now (a form of a kind of its own hands the others on to it).
TModulFormMaker ModulFormMaker();

// Set by the plant editor while it loads the group dummy of a multi-selection.
extern bool GroupEditingActive;

// The objects edited together in one form (index 0 is the reference).
TElemList& GroupEditList();

}  // namespace korvex
