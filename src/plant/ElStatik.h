#pragma once
// Fixed elements: the plant tree (father, first son, elder and younger brother), master,
// friend and slaves, the hot spot, the sensor classes, the element script lines and the
// VAR text; the tree's undoable changes and the tree-wide store.

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "core/SiUnits.h"
#include "plant/AtomRef.h"
#include "plant/ElVis.h"
#include "plant/ElemList.h"
#include "plant/ElemScripts.h"

class TElStatik : public TElVis {
public:
    TElStatik();
    ~TElStatik() override;

    bool IsStatik() const override { return true; }
    TElStatik* AsStatik() noexcept override { return this; }
    bool CanBePointert() const override { return true; }
    void InitDefaults() override;
    // After creation and after loading: the element takes its script number and its script
    // state is made from the VAR text and the script lines.
    void AfterCreateOrLoad() override;
    void JoinGlobalLists() override;
    // The element part, then father, master and friend as references, hot spot, sensor
    // classes, script lines and VAR text. The links are made after the stream is closed
    // (korvex::LinkLoadedElements), in reading order, so that sons keep their order.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    // ---- tree ----
    // Elements stored inside another (pipe segments) take no part in the plant tree.
    virtual bool InPlantTree() const { return true; }
    // A chain takes a son of this class as its own son, not as a son of the link it is
    // dropped on (a chain's node, the pokes and peeks, a belt sensor).
    virtual bool SitsOnChainItself() const noexcept { return false; }
    TElStatik* FVater = nullptr;
    TElStatik* FSohn = nullptr;
    TElStatik* BigBro = nullptr;
    TElStatik* SmaBro = nullptr;
    // The youngest son, so that a new son is appended without walking his brothers.
    TElStatik* FLastSohn = nullptr;
    TElStatik* FMaster = nullptr;
    TElStatik* FFriend = nullptr;
    TElemList FSlaves;  // elements that have this one as master

    TEl* EdiVaterFunc() const override { return FVater; }
    TEl* EdiSohnFunc() const override { return FSohn; }
    TEl* EdiSmaBroFunc() const override { return SmaBro; }
    TEl* GetMaster() const override { return FMaster; }
    TEl* GetFriend() const override { return FFriend; }
    TElStatik* GetSimVater() const override { return FVater; }
    TElStatik* GetSimFriend() const override { return FFriend; }
    std::string EdiVaterElName() const override;   // "Kein Vater" without one
    std::string EdiFriendElName() const override;  // "Kein Friend" without one
    std::string GetSimFriendName() const;          // "none" without one or for the origin

    // True when `parent` is the father or a further ancestor.
    bool IsSohnVon(const TModul* parent) const override;
    // Appends `el` as the last son (it must not be in a tree).
    void NewSohn(TElStatik* el);
    // A new son taken by the editor (a drop, a change of father): elements that hang their
    // sons on something of their own (a chain on its nodes) override it.
    virtual void NewSohnVirtual(TElStatik* el) { NewSohn(el); }
    // A new son dropped from the palette has taken its place: fathers that place their sons
    // themselves (a node of a chain, a monorail track) move it now.
    virtual void EdiSohnAbgelegt(TElStatik& /*sohn*/) {}
    // Before the selection is deleted: the element may add elements to the deletion or
    // take some out of it (a chain keeps at least two segments or goes whole).
    virtual void EdiBeforeDeleteSelected(TElemList& /*addList*/, TElemList& /*removeList*/) {}
    // Inserts `el` as the son at `index` (clamped to the number of sons).
    void InsertSohnAt(TElStatik* el, int32_t index);
    int32_t SohnIndex(const TElStatik* el) const;
    int32_t SohnCount() const;
    // Takes this element (with its subtree) out of its father's sons.
    void UnlinkFromVater();
    // This element and all its descendants, father before sons.
    void CollectSubtree(std::vector<TElStatik*>& out);
    // The sons as (name, son), for the caller to sort.
    void SortedSons(std::vector<std::pair<std::string, TEl*>>& out) const;
    void EdiFillVaterKiste(TElemList& out) const;       // the ancestors, nearest first
    void EdiAbstammung(std::vector<std::string>& out) const;  // this element and its fathers
    void EdiPopulateNameList(std::vector<std::string>& out) const;
    void EdiBestimmeBaumTiefe() override;
    int32_t EdiElemTreeImageIndex() const override;

    // Consistency checks of the tree links (sons know their father, brothers know each
    // other, the father knows the element); a broken link is reported in trace or test mode.
    bool EdiDebugSohnBigBro() const;
    bool EdiDebugBigSmaBro() const;
    bool CheckIfKnownByFather() const;

    // Run-time changes (no undo).
    void RunChangeVater(TElStatik* newVater);
    void SetRunVater(TElStatik* newVater) { RunChangeVater(newVater); }
    // The element and its younger brothers get the new father (in their order).
    void ChangeVaterAuchDerBrueder(TElStatik* newVater);
    // Fixes every descendant to its father (with undo).
    void EdiFixKindUndKindeskinder();
    // The names of the younger brothers and their subtrees.
    void EdiPopulateNameListDerKleinenBrueder(std::vector<std::string>& out) const;
    // Collects the sons that leave the selection with this element.
    void EdiDeSelectKinder(TElemList& out) const;
    // References to `oldM` (master, friend) now name `newM` (after load, paste, exchange).
    void ChangeLoadPointert(TModul* oldM, TModul* newM) override;
    void SetRunMaster(TElStatik* master);
    void SetRunFriend(TElStatik* friendEl);
    // Undoable editor changes; an impossible father (itself or a descendant) is refused.
    void EdiChangeVater(TElStatik* newVater);
    // Raises when the element may not be placed under the father the editor gives it (a
    // hanger belongs on a monorail track); the change is then not made.
    virtual void EdiPruefeVater(const TElStatik& /*newVater*/) const {}
    void EdiChangeMaster(TElStatik* master);
    void EdiChangeFriend(TElStatik* friendEl);
    const TElemList& EdiSlavesFunc() const { return FSlaves; }
    // The elements that have this one as friend.
    TElemList EdiFrandsFunc() const;
    virtual bool EdiAllowedMaster(const TElStatik* master) const;

    // Writes this element's record, then its first son with that son's subtree and
    // brothers, then (unless `ohneBrueder`) its younger brothers the same way.
    virtual void SpeichereEl(TZStream& s, bool ohneBrueder);
    void EdiDoBeforeStore() override;
    void EdiDoBeforeStoreOhneBrueder() override;

    // Moves with the sons (and the younger brothers for RunMoveRelativ).
    void RunMoveRelativ(const TVect& v) override;
    void RunMoveRelativOhneBrueder(const TVect& v) override;
    // The turn goes on to the first son and to the younger brother.
    void RunMoveTurn(const TMatrixx& d) override;
    // Moves the hot spot; the sons move with it.
    virtual void MoveHotspotRelativ(const TVect& v);

    // Line elements: the box spans the two absolute points (moved to their smaller corner,
    // size the absolute differences), the points are kept relative as start and end.
    virtual void ResizeLin(const TVect& p1, const TVect& p2);
    // The same as one undo step.
    void ResizeLinEdit(const TVect& p1, const TVect& p2);
    // The point on the line from the absolute start to the absolute end nearest to `point`,
    // and its distance from the start along the line (micrometres).
    virtual TVect Projeziere(const TVect& point, int32_t& posAufLin_my) const;
    // True when the line passes through the box (bounds included).
    virtual bool LiegtAufLinie(const TVect& pos, const TVect& size) const;
    int32_t GibPosAufRohr(const TVect& point) const {
        int32_t pos = 0;
        (void)Projeziere(point, pos);
        return pos;
    }
    // Moves the start (end 0) or the end point (end 1) onto the nearest point of the box of
    // the nearest tank or flange; nothing without one.
    virtual void Connect(int32_t ende);
    // The start of the element's pipe shift register (flow elements have one).
    virtual void EdiOnStartRohr() {}
    // The element runs (a pump delivers, a pipe carries a flow above its mark); the views
    // draw it in its run colour then.
    virtual bool AntrLaeuft() const { return false; }
    // Statics keep no media.
    void EdiMediumGeloescht(int32_t) override {}
    // This element takes the place of `old` in the tree: father and position, sons,
    // master, friend, element script and fixed flag.
    void EdiTauscheDiesesElementGegenMich(TElStatik& old);
    // Drops trailing "_<digits>" groups from the name, appends "_" and the atom id (at most
    // 50 characters).
    void EdiNewNameAtPaste();
    // "Warnung : Master %s nicht in Auswahl" in the message list when the master is neither
    // the origin nor in the copy list.
    void EdiCheckVerwaisteSelf(const TElemList& copyList) const;
    void EdiCheckVerwaisteOhneBrueder(const TElemList& copyList) const;

    // Sizes for element scripts in millimetres (32-bit floats); the pokes round to whole
    // micrometres and resize the axis without undo.
    float PeekSizeX_mm() const { return static_cast<float>(korvex::MyToMm(FSize.kx)); }
    float PeekSizeY_mm() const { return static_cast<float>(korvex::MyToMm(FSize.ky)); }
    float PeekSizeZ_mm() const { return static_cast<float>(korvex::MyToMm(FSize.kz)); }
    void PokeSizeX_R_mm(float mm) { PokeSizeAxis(TKoord::kx, mm); }
    void PokeSizeY_R_mm(float mm) { PokeSizeAxis(TKoord::ky, mm); }
    void PokeSizeZ_T_mm(float mm) { PokeSizeAxis(TKoord::kz, mm); }

    // ---- other fields ----
    TVect FHotSpot{};  // relative to the position
    TVect GetHotSpot_Vmy() const { return FHotSpot; }
    void SetSensClassRec(const TSensClassRec& r);  // undoable
    // Told by the script state when its script becomes compiled or stops being so (any
    // thread): the element keeps a copy of that state in its own memory, so that the scan
    // asks an element without a script nothing else, and the script tick's choice is made
    // again.
    void ScriptCompiledChanged(bool compiled) noexcept;
    // Runs the compiled element script once per scan (nothing while none is compiled).
    virtual void RunScript();
    // Runs the script when the element's own tick has not, then clears the flag for the
    // next scan. Most elements have no script: their flag is never set, and the scan
    // leaves their memory unwritten.
    void Tic8() override {
        if (!ScriptIsRun) RunScript();
        if (ScriptIsRun) ScriptIsRun = false;
    }
    // A compiled script to run, or the flag of one that ran to clear.
    bool Tic8HasWork() const override;
    std::vector<std::string> FScriptLines;  // the element script
    std::vector<std::string> FVarText;      // the script's declarations
    const std::vector<std::string>& GetScript() const { return FScriptLines; }
    // The element's script number (-1 until it has one).
    int32_t FElSibNum = -1;
    // What the script service made of the texts; nil without a service.
    TElemScriptState* ScriptState() const noexcept { return FScriptState.get(); }
    // The state made again from the current texts (after they were replaced).
    void RenewScriptState();
    // Compiles the element's script lines into its script block; true when there are none
    // or they were compiled and stored.
    bool EdiCompileElemNetz(bool silent);
    // Compiles the script (loudly): a script with errors stops the start.
    void EdiOnStart() override;
    TScriptDeklaB* GetSimDekla() const override;
    // The script's declaration block (the name and type are not used by static elements).
    TScriptDeklaB* NeedSimDekla(const std::string& name, const std::string& type) override;

    // Peeks and pokes of position, size and colour.
    std::unique_ptr<TPokeList> PokeProcList() override;
    // Scripts reach position, size (millimetres as REAL) and colour by name and number.
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    std::unique_ptr<TPokeList> PeekProcList() override;

    // ---- deletion ----
    // Deletes the element with its subtree (they stay linked below it for undo).
    void MacheModulUnTot() override;
    void ModulWerdeLebendig() override;
    bool DoYouHavePointerTo(const TModul* m) const override;
    // Links to an object that left the plant are dropped (a master falls back to the origin).
    void RemoveAusLokalenListen(TModul* removed) override;
    // Tree links too.
    void ForgetFreed(TModul* freed) override;

    // Reference slots filled when the reading stream is closed.
    TElStatik* FLoadVater = nullptr;
    TElStatik* FLoadMaster = nullptr;
    TElStatik* FLoadFriend = nullptr;

private:
    std::unique_ptr<TElemScriptState> FScriptState;

public:
    // Last, on a cache line of their own that the first fields of the derived classes share
    // (their drives and the move of the scan, the contact type): the ticks of the elements
    // with a drive, of the generators, pushers and barriers read these with those. The
    // products a sensor senses.
    alignas(64) TSensClassRec FSensClassRec;

private:
    std::atomic<bool> FScriptCompiled{false};

public:
    // The compiled script ran in this scan.
    bool ScriptIsRun = false;

private:
    struct TLinGeometry {
        TVect Pos, Size, Start, End;
        bool operator==(const TLinGeometry&) const = default;
    };
    void SetLinGeometry(const TLinGeometry& g);
    void PokeSizeAxis(TKoord axis, float mm);
    void LinkSlave(TElStatik* slave);
    void SetVaterRef(const TAtomRef& v);
    void SetMasterRef(const TAtomRef& m);
    void SetFriendRef(const TAtomRef& f);
};

namespace korvex {

// Static elements read since the last call; LinkLoadedElements links them into the tree
// (in reading order) and sets their masters and friends. Call after the stream is closed.
void LinkLoadedElements();
// Forgets pending links (a failed read).
void ClearPendingLinks();

}  // namespace korvex
