/*
 * Keeps the element tree of the plant and the master and friend links between elements, and
 * carries them through editing with undo, storing, loading and removal. Sons form a doubly linked
 * list through BigBro and SmaBro that starts at FSohn; FLastSohn is a shortcut to its end, and
 * moves, name lists and checks walk the list and recurse. Loading takes two steps: Load notes the
 * links and queues the element, then LinkLoadedElements ties the queue together. Changes of a
 * friend link have to keep the file-wide friend index in step. The file also gives scripts, peeks
 * and pokes their access to position, size and colour.
 */
#include "plant/ElStatik.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/AsciiText.h"
#include "core/FloatCell.h"
#include "core/FormatText.h"
#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/RunModes.h"
#include "core/SiUnits.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/UnDoEdit.h"

namespace {

// Filled by Load and drained by LinkLoadedElements. An element destroyed in between takes itself
// out, so that the queue does not keep a dangling pointer.
std::vector<TElStatik*>& PendingLinks() {
    static std::vector<TElStatik*> pending;
    return pending;
}

// The live elements that name an element as their friend, by friend, in the order they
// named it: the editor asks an element for them whenever it is selected (each drop selects
// the new element), and a walk over the plant for that made every drop cost the plant.
// Kept with every change of a friend link; an element that becomes undead leaves it and
// one that comes back joins it again.
std::unordered_map<const TElStatik*, std::vector<TElStatik*>>& FrandIndex() {
    static std::unordered_map<const TElStatik*, std::vector<TElStatik*>> index;
    return index;
}

// Adds without looking for a duplicate, so a caller must have unindexed the element first or know
// that it is not in the index.
void IndexFrand(TElStatik* el) {
    if (el->FFriend && !el->FModulIsUnTot && !el->GroupDummy) FrandIndex()[el->FFriend].push_back(el);
}

// Has to run while FFriend still names the old friend, because that pointer is the key. An entry
// that becomes empty is dropped.
void UnindexFrand(TElStatik* el) {
    if (!el->FFriend) return;
    auto& index = FrandIndex();
    const auto it = index.find(el->FFriend);
    if (it == index.end()) return;
    std::erase(it->second, el);
    if (it->second.empty()) index.erase(it);
}

}  // namespace

TElStatik::TElStatik() { Tics.Include(Tn8); }

TElStatik::~TElStatik() {
    // The script state goes first: it removes the compiled script block of this number.
    FScriptState.reset();
    ElemScriptNums().DeleteEl(this);
    // During teardown the first destroyed element clears the whole index and the later ones find
    // it empty, which saves a search per element.
    if (korvex::PlantTearingDown()) {
        // The whole plant goes: so does the index of its friend links.
        if (!FrandIndex().empty()) FrandIndex().clear();
        return;
    }
    UnindexFrand(this);
    // The element can also be a key, as the friend of others. A key left behind could match a new
    // element created at the same address.
    FrandIndex().erase(this);
    auto& pending = PendingLinks();
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
}

void TElStatik::InitDefaults() { TElVis::InitDefaults(); }

void TElStatik::AfterCreateOrLoad() {
    TElVis::AfterCreateOrLoad();
    // A group dummy gets neither a script number nor a script state.
    if (GroupDummy) return;
    FElSibNum = ElemScriptNums().GetSibNum(this);
    RenewScriptState();
}

void TElStatik::RenewScriptState() {
    // The old state is gone before the factory builds the next one, so the two do not exist side
    // by side. Without a factory the state stays null and the element counts as not compiled.
    FScriptState.reset();
    if (const auto& factory = korvex::ElemScriptFactory()) FScriptState = factory(*this);
    ScriptCompiledChanged(FScriptState && FScriptState->Compiled());
}

void TElStatik::ScriptCompiledChanged(bool compiled) noexcept {
    // The release store pairs with the acquire loads in Tic8HasWork and RunScript: a thread that
    // reads true also sees what was written before the store.
    FScriptCompiled.store(compiled, std::memory_order_release);
    korvex::NoteElemScriptsChanged();
}

bool TElStatik::Tic8HasWork() const {
    // An element with ScriptIsRun set has work even when no script is compiled. Otherwise the
    // atomic flag is tested first, so that the script state is looked at only after compilation
    // was announced.
    return ScriptIsRun || (FScriptCompiled.load(std::memory_order_acquire) && FScriptState && FScriptState->Compiled());
}

// No script state counts as success, so EdiOnStart does not stop on an element without one.
bool TElStatik::EdiCompileElemNetz(bool silent) { return !FScriptState || FScriptState->Compile(silent); }

void TElStatik::EdiOnStart() {
    TElVis::EdiOnStart();
    if (!EdiCompileElemNetz(false))
        throw ELocationError("#261227_0705 Element script with errors: " + GetElName(), MyLocation());
}

void TElStatik::RunScript() {
    if (!FScriptCompiled.load(std::memory_order_acquire) || !FScriptState || !FScriptState->Compiled()) return;
    // Set before the call, so that it already holds while the script runs.
    ScriptIsRun = true;
    FScriptState->Run();
}

TScriptDeklaB* TElStatik::GetSimDekla() const { return FScriptState ? FScriptState->DeklaB() : nullptr; }

TScriptDeklaB* TElStatik::NeedSimDekla(const std::string&, const std::string&) { return GetSimDekla(); }

void TElStatik::JoinGlobalLists() {
    TElVis::JoinGlobalLists();
    AddToList(PlantLists().StatikListe);
}

// The order of the fields is the file format: Load must read them in exactly this sequence.
void TElStatik::Store(TZStream& s) {
    TElVis::Store(s);
    s.PutPtr(FVater);
    s.PutPtr(FMaster);
    s.PutPtr(FFriend);
    s.WriteVect(FHotSpot);
    s.WriteByteFlags({FSensClassRec.FSensNormDyn, FSensClassRec.FSensDrehDyn, FSensClassRec.FSensKontDyn,
                      FSensClassRec.FSensMark, FSensClassRec.FSynsFluid, FSensClassRec.FSensStatik,
                      FSensClassRec.FSensRes6, FSensClassRec.FSensRes7});
    s.WriteStringList(FScriptLines);
    // The plant file holds the declarations as VAR text.
    if (FScriptState) FScriptState->WriteVarText(FVarText);
    // Without a script state FVarText goes out as it stands, so declarations that were loaded
    // survive a load and store.
    s.WriteStringList(FVarText);
}

void TElStatik::Load(TZStream& s) {
    TElVis::Load(s);
    // The links go into separate load fields, because joining the tree, the slave list and the
    // friend index is left to LinkLoadedElements.
    s.GetPtr(FLoadVater);
    s.GetPtr(FLoadMaster);
    s.GetPtr(FLoadFriend);
    s.ReadVect(FHotSpot);
    s.ReadByteFlags({&FSensClassRec.FSensNormDyn, &FSensClassRec.FSensDrehDyn, &FSensClassRec.FSensKontDyn,
                     &FSensClassRec.FSensMark, &FSensClassRec.FSynsFluid, &FSensClassRec.FSensStatik,
                     &FSensClassRec.FSensRes6, &FSensClassRec.FSensRes7});
    FScriptLines = s.ReadStringList();
    FVarText = s.ReadStringList();
    // Group dummies and elements outside the plant tree are not queued, so LinkLoadedElements
    // gives them no father, master or friend.
    if (!GroupDummy && InPlantTree()) PendingLinks().push_back(this);
}

// ---- names of the links ---------------------------------------------------------------------

std::string TElStatik::EdiVaterElName() const { return FVater ? FVater->GetElName() : "Kein Vater"; }

std::string TElStatik::EdiFriendElName() const { return FFriend ? FFriend->GetElName() : "Kein Friend"; }

std::string TElStatik::GetSimFriendName() const {
    // The origin counts as no friend here, whereas EdiFriendElName would show its name.
    if (!FFriend || FFriend == Ursprung()) return "none";
    return FFriend->GetElName();
}

// ---- tree ---------------------------------------------------------------------------------------

bool TElStatik::IsSohnVon(const TModul* parent) const {
    // The walk starts at the father, so an element is not its own descendant; callers that must
    // exclude that case compare the pointers themselves. It ends only because the tree has no
    // circles.
    for (const TElStatik* v = FVater; v; v = v->FVater)
        if (v == parent) return true;
    return false;
}

int32_t TElStatik::SohnCount() const {
    int32_t n = 0;
    for (const TElStatik* s = FSohn; s; s = s->SmaBro) ++n;
    return n;
}

// Counts from 0 at the eldest son and gives -1 when el is not a son of this element.
int32_t TElStatik::SohnIndex(const TElStatik* el) const {
    int32_t i = 0;
    for (const TElStatik* s = FSohn; s; s = s->SmaBro, ++i)
        if (s == el) return i;
    return -1;
}

void TElStatik::NewSohn(TElStatik* el) {
    if (!el || el == this) return;
    // Unlinking comes first: if el is already the last son here, FLastSohn moves to its elder
    // brother. Otherwise el would be linked to itself.
    el->UnlinkFromVater();
    TElStatik* last = FLastSohn;
    if (!last || last->FVater != this || last->SmaBro) {
        // The hint is gone (a freed son): find the youngest once.
        last = FSohn;
        while (last && last->SmaBro) last = last->SmaBro;
    }
    el->FVater = this;
    el->BigBro = last;
    el->SmaBro = nullptr;
    if (last)
        last->SmaBro = el;
    else
        FSohn = el;
    // Keeping the hint current lets the next call append without a walk, however many sons there
    // are.
    FLastSohn = el;
}

void TElStatik::InsertSohnAt(TElStatik* el, int32_t index) {
    if (!el || el == this) return;
    // The index counts the sons after el has left its old place, which matters when el was already
    // a son here.
    el->UnlinkFromVater();
    el->FVater = this;
    TElStatik* prev = nullptr;
    TElStatik* next = FSohn;
    // With sons A, B, C and index 1 the loop stops at prev A and next B, so el goes between them.
    // An index of 0 or less puts el first; one beyond the end appends it.
    for (int32_t i = 0; i < index && next; ++i) {
        prev = next;
        next = next->SmaBro;
    }
    el->BigBro = prev;
    el->SmaBro = next;
    if (prev)
        prev->SmaBro = el;
    else
        FSohn = el;
    if (next)
        next->BigBro = el;
    else
        FLastSohn = el;
}

// Closes the gap in the brother list but leaves the element's own sons attached, so a whole
// subtree moves with it. The father's pointers are corrected first, because they are taken from
// BigBro and SmaBro, which are cleared at the end. Without a father or brothers it does nothing
// harmful.
void TElStatik::UnlinkFromVater() {
    if (FVater && FVater->FLastSohn == this) FVater->FLastSohn = BigBro;
    if (FVater && FVater->FSohn == this) FVater->FSohn = SmaBro;
    if (BigBro) BigBro->SmaBro = SmaBro;
    if (SmaBro) SmaBro->BigBro = BigBro;
    FVater = nullptr;
    BigBro = nullptr;
    SmaBro = nullptr;
}

void TElStatik::CollectSubtree(std::vector<TElStatik*>& out) {
    // A father comes before its sons; MacheModulUnTot relies on this when it walks the list
    // backwards.
    out.push_back(this);
    for (TElStatik* s = FSohn; s; s = s->SmaBro) s->CollectSubtree(out);
}

void TElStatik::SortedSons(std::vector<std::pair<std::string, TEl*>>& out) const {
    for (TElStatik* s = FSohn; s; s = s->SmaBro) out.emplace_back(s->GetElName(), s);
}

void TElStatik::EdiFillVaterKiste(TElemList& out) const {
    for (TElStatik* v = FVater; v; v = v->FVater) out.Add(v);
}

void TElStatik::EdiAbstammung(std::vector<std::string>& out) const {
    // Starts with the element itself and climbs to the root, while EdiFillVaterKiste leaves the
    // element out.
    for (const TElStatik* e = this; e; e = e->FVater) out.push_back(e->GetElName());
}

void TElStatik::EdiPopulateNameList(std::vector<std::string>& out) const {
    out.push_back(GetElName());
    for (const TElStatik* s = FSohn; s; s = s->SmaBro) s->EdiPopulateNameList(out);
}

void TElStatik::EdiBestimmeBaumTiefe() {
    // The depth is the number of ancestors: 0 for an element without a father, 1 for its sons, 2
    // for theirs.
    int32_t depth = 0;
    for (const TElStatik* v = FVater; v; v = v->FVater) ++depth;
    SetEdiBaumTiefe(depth);
}

int32_t TElStatik::EdiElemTreeImageIndex() const { return this == ActiveOrigin() ? 11 : TEl::EdiElemTreeImageIndex(); }

namespace {

// The result is false in every case, so a caller can report and record a fault in one assignment;
// text is logged only in unattended mode.
bool ReportTreeFault(const TElStatik& el, const std::string& what) {
    if (UnattendedMode()) LogTestText("Element tree: '" + el.GetElName() + "' " + what);
    return false;
}

}  // namespace

bool TElStatik::EdiDebugSohnBigBro() const {
    bool ok = true;
    const TElStatik* prev = nullptr;
    for (const TElStatik* s = FSohn; s; prev = s, s = s->SmaBro) {
        if (s->FVater != this) ok = ReportTreeFault(*s, "does not name its father '" + GetElName() + "'");
        if (s->BigBro != prev) ok = ReportTreeFault(*s, "has a wrong elder brother");
        // The recursive call stands left of the && so that it still runs after a fault, and one
        // pass reports the faults of the whole subtree.
        ok = s->EdiDebugSohnBigBro() && ok;
    }
    return ok;
}

bool TElStatik::EdiDebugBigSmaBro() const {
    bool ok = true;
    // Compares only direct neighbours; whether the sons name the right father is left to
    // EdiDebugSohnBigBro.
    if (BigBro && BigBro->SmaBro != this) ok = ReportTreeFault(*this, "is not the younger brother of its elder brother");
    if (SmaBro && SmaBro->BigBro != this) ok = ReportTreeFault(*this, "is not the elder brother of its younger brother");
    for (const TElStatik* s = FSohn; s; s = s->SmaBro) ok = s->EdiDebugBigSmaBro() && ok;
    return ok;
}

bool TElStatik::CheckIfKnownByFather() const {
    // Known when it is its father's first son or the younger brother of a son of the same
    // father: the links between the brothers are checked by the walks from the origin, so
    // no element needs the father's whole list (a plant of thousands of sons of one father
    // loads without walking it for each of them).
    if (!FVater) return true;
    if (BigBro ? BigBro->SmaBro == this && BigBro->FVater == FVater : FVater->FSohn == this) return true;
    return ReportTreeFault(*this, "is not among the sons of '" + FVater->GetElName() + "'");
}

void TElStatik::RunChangeVater(TElStatik* newVater) {
    if (newVater == FVater) return;
    // A father from the element's own subtree would close a circle, and the walks up and down the
    // tree would not end. newVater is not null in the message: it either equals this or has passed
    // the null test.
    if (newVater == this || (newVater && newVater->IsSohnVon(this)))
        throw EMakroException("'" + GetElName() + "' kann nicht Sohn von '" + newVater->GetElName() + "' werden");
    if (newVater)
        newVater->NewSohnVirtual(this);
    else
        UnlinkFromVater();
}

void TElStatik::ChangeVaterAuchDerBrueder(TElStatik* newVater) {
    // The group is collected before anything moves, because a change of father overwrites SmaBro.
    // It holds this element and its younger brothers; elder ones stay where they are.
    std::vector<TElStatik*> group;
    for (TElStatik* b = this; b; b = b->SmaBro) group.push_back(b);
    for (TElStatik* b : group) b->RunChangeVater(newVater);
}

void TElStatik::EdiFixKindUndKindeskinder() {
    for (TElStatik* s = FSohn; s; s = s->SmaBro) {
        s->SetEdiFixed(true);
        s->EdiFixKindUndKindeskinder();
    }
}

void TElStatik::EdiPopulateNameListDerKleinenBrueder(std::vector<std::string>& out) const {
    for (const TElStatik* b = SmaBro; b; b = b->SmaBro) b->EdiPopulateNameList(out);
}

void TElStatik::EdiDeSelectKinder(TElemList& out) const {
    for (TElStatik* s = FSohn; s; s = s->SmaBro) {
        // Lists the descendants without the element itself, a son before its own sons.
        out.Add(s);
        s->EdiDeSelectKinder(out);
    }
}

void TElStatik::ChangeLoadPointert(TModul* oldM, TModul* newM) {
    TElVis::ChangeLoadPointert(oldM, newM);
    auto* n = korvex::StatikOf(newM);
    // Going through the setters keeps the slave lists and the friend index in step with the new
    // target.
    if (FMaster && FMaster == oldM) SetRunMaster(n);
    if (FFriend && FFriend == oldM) SetRunFriend(n);
}

void TElStatik::LinkSlave(TElStatik* slave) {
    if (slave) FSlaves.Add(slave);
}

void TElStatik::SetRunMaster(TElStatik* master) {
    if (FMaster == master) return;
    // The old master's slave list has to lose this element before FMaster is overwritten. An
    // undead element keeps the link but joins no list; ModulWerdeLebendig adds it later.
    if (FMaster) FMaster->FSlaves.Remove(this);
    FMaster = master;
    if (FMaster && !FModulIsUnTot) FMaster->LinkSlave(this);
}

void TElStatik::SetRunFriend(TElStatik* friendEl) {
    if (FFriend == friendEl) return;
    // The index is keyed by friend, so the entry is removed under the old friend and added again
    // under the new one.
    UnindexFrand(this);
    FFriend = friendEl;
    IndexFrand(this);
}

bool TElStatik::EdiAllowedMaster(const TElStatik* master) const { return master != this; }

// These three serve undo and redo: the reference is resolved only when the step is replayed, and
// the Run setters below them record no new edit.
void TElStatik::SetVaterRef(const TAtomRef& v) { RunChangeVater(korvex::StatikOf(v.Resolve())); }
void TElStatik::SetMasterRef(const TAtomRef& m) { SetRunMaster(korvex::StatikOf(m.Resolve())); }
void TElStatik::SetFriendRef(const TAtomRef& f) { SetRunFriend(korvex::StatikOf(f.Resolve())); }

void TElStatik::EdiChangeVater(TElStatik* newVater) {
    if (newVater == FVater) return;
    // Tested before RecordEdit, so that a refused father leaves no undo step behind.
    if (newVater == this || (newVater && newVater->IsSohnVon(this)))
        throw EMakroException("'" + GetElName() + "' kann nicht Sohn von '" + newVater->GetElName() + "' werden");
    if (newVater) EdiPruefeVater(*newVater);
    // The references keep undo working after the father was deleted and brought back.
    RecordEdit(*this, TAtomRef(newVater), TAtomRef(FVater), KORVEX_UNDO_SETTER(TElStatik, SetVaterRef));
    RunChangeVater(newVater);
}

void TElStatik::EdiChangeMaster(TElStatik* master) {
    if (master == FMaster) return;
    // A master that is not allowed is ignored silently, unlike a wrong father, which throws. Null
    // passes and clears the link.
    if (master && !EdiAllowedMaster(master)) return;
    RecordEdit(*this, TAtomRef(master), TAtomRef(FMaster), KORVEX_UNDO_SETTER(TElStatik, SetMasterRef));
    SetRunMaster(master);
}

void TElStatik::EdiChangeFriend(TElStatik* friendEl) {
    // An element cannot become its own friend; null is accepted and removes the friend.
    if (friendEl == FFriend || friendEl == this) return;
    RecordEdit(*this, TAtomRef(friendEl), TAtomRef(FFriend), KORVEX_UNDO_SETTER(TElStatik, SetFriendRef));
    SetRunFriend(friendEl);
}

TElemList TElStatik::EdiFrandsFunc() const {
    TElemList out;
    const auto& index = FrandIndex();
    if (const auto it = index.find(this); it != index.end())
        for (TElStatik* st : it->second)
            if (!st->FModulIsUnTot) out.Add(st);
    return out;
}

void TElStatik::SetSensClassRec(const TSensClassRec& r) {
    SetWithUnDo(*this, FSensClassRec, r, KORVEX_UNDO_SETTER(TElStatik, SetSensClassRec));
}

void TElStatik::SpeichereEl(TZStream& s, bool ohneBrueder) {
    s.Put(*this);
    // The first son writes its younger brothers too, and the loop below passes true to stop them
    // from doing the same. With sons A, B, C, passing false would let B write C and the loop write
    // C again.
    if (FSohn) FSohn->SpeichereEl(s, false);
    if (!ohneBrueder)
        for (TElStatik* b = SmaBro; b; b = b->SmaBro) b->SpeichereEl(s, true);
}

void TElStatik::EdiDoBeforeStoreOhneBrueder() {
    EdiDoBeforeStoreSelf();
    for (TElStatik* s = FSohn; s; s = s->SmaBro) s->EdiDoBeforeStoreOhneBrueder();
}

void TElStatik::EdiDoBeforeStore() {
    // The same scheme as in SpeichereEl: the loop covers the younger brothers, so the method
    // called for them must not look at theirs.
    EdiDoBeforeStoreOhneBrueder();
    for (TElStatik* b = SmaBro; b; b = b->SmaBro) b->EdiDoBeforeStoreOhneBrueder();
}

void TElStatik::RunMoveRelativ(const TVect& v) {
    RunMoveRelativOhneBrueder(v);
    for (TElStatik* b = SmaBro; b; b = b->SmaBro) b->RunMoveRelativOhneBrueder(v);
}

void TElStatik::RunMoveRelativOhneBrueder(const TVect& v) {
    TElVis::RunMoveRelativOhneBrueder(v);
    // The sons follow with the same vector, so their place relative to this element is kept.
    for (TElStatik* s = FSohn; s; s = s->SmaBro) s->RunMoveRelativOhneBrueder(v);
}

void TElStatik::RunMoveTurn(const TMatrixx& d) {
    // Along the brothers by a loop, down the tree by recursion.
    for (TElStatik* b = this; b; b = b->SmaBro) {
        b->RunTurnSelf(d);
        if (b->FSohn) b->FSohn->RunMoveTurn(d);
    }
}

void TElStatik::MoveHotspotRelativ(const TVect& v) {
    // Only the hot spot and the sons move; the element itself stays where it is.
    VectAdd(FHotSpot, v);
    for (TElStatik* s = FSohn; s; s = s->SmaBro) s->RunMoveRelativOhneBrueder(v);
}

// ---- line geometry, exchange, paste names -------------------------------------------------------------

void TElStatik::ResizeLin(const TVect& p1, const TVect& p2) {
    // The box takes the lower corner of both points, and the ends are stored relative to it. From
    // (100,0,0) to (40,30,0) gives corner (40,0,0), size (60,30,0), start (60,0,0) and end
    // (0,30,0).
    TVect lo = p1;
    VectMin(lo, p2);
    TVect size{};
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz}) size[k] = p1[k] > p2[k] ? p1[k] - p2[k] : p2[k] - p1[k];
    TLinGeometry g{lo, size, {}, {}};
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz}) {
        g.Start[k] = p1[k] - lo[k];
        g.End[k] = p2[k] - lo[k];
    }
    SetLinGeometry(g);
}

namespace {

// A point inside the box comes back unchanged, so its distance is 0. The clamp needs the lower
// corner not to exceed the upper one on any axis.
TVect NearestInBox(const TEl& el, const TVect& p) {
    const TVect lo = el.FAbsPos;
    const TVect hi = el.DiaEckeFunc();
    return {std::clamp(p.kx, lo.kx, hi.kx), std::clamp(p.ky, lo.ky, hi.ky), std::clamp(p.kz, lo.kz, hi.kz)};
}

}  // namespace

TVect TElStatik::Projeziere(const TVect& point, int32_t& posAufLin_my) const {
    TVect closest{};
    double along = 0;
    SegmentClosestPoint(point, AbsStartPoint(), AbsEndPoint(), closest, along);
    posAufLin_my = static_cast<int32_t>(std::nearbyint(along));
    return closest;
}

bool TElStatik::LiegtAufLinie(const TVect& pos, const TVect& size) const {
    // Clips the segment against the three slabs of the box.
    const TVect a = AbsStartPoint();
    const TVect b = AbsEndPoint();
    // t0 to t1 is the share of the line still inside the slabs seen so far. On one axis, a line
    // from 0 to 100 and a box from 40 to 60 leave 0.4 to 0.6; an empty range means a miss.
    double t0 = 0, t1 = 1;
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz}) {
        const double lo = pos[k], hi = double(pos[k]) + size[k];
        // Computed in double, because the difference of two int32_t coordinates can overflow.
        const double d = double(b[k]) - a[k];
        // A line that does not change on this axis cannot be divided by d: it is either within the
        // slab, edges included, or misses the box.
        if (d == 0) {
            if (a[k] < lo || a[k] > hi) return false;
            continue;
        }
        double u0 = (lo - a[k]) / d, u1 = (hi - a[k]) / d;
        // A line running towards smaller coordinates meets the upper face first, so the two values
        // are put in order.
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        if (t0 > t1) return false;
    }
    return true;
}

void TElStatik::Connect(int32_t ende) {
    // Both ends are copied before the search, since the end that is not moved goes into ResizeLin
    // unchanged. An ende of 0 means the start; other values mean the end.
    const TVect start = AbsStartPoint();
    const TVect end = AbsEndPoint();
    const TVect p = ende == 0 ? start : end;
    const TEl* best = nullptr;
    TVect bestPoint{};
    int32_t bestDist = 0;
    for (const TEl* el : PlantLists().TopfFlanschListe) {
        if (el->FModulIsUnTot) continue;
        const TVect q = NearestInBox(*el, p);
        const int32_t d = VectDistance(q, p);
        // The strict comparison keeps the first of several elements at the same distance.
        if (!best || d < bestDist) {
            best = el;
            bestPoint = q;
            bestDist = d;
        }
    }
    if (!best) return;
    if (ende == 0)
        ResizeLin(bestPoint, end);
    else
        ResizeLin(start, bestPoint);
    SetSimChanged(true);
}

// Start and end are relative to Pos, so the four values belong together; undo and redo restore
// them in one step.
void TElStatik::SetLinGeometry(const TLinGeometry& g) {
    SetAbsPosOhneLastMove(g.Pos);
    SetSize(g.Size);
    StartPoint = g.Start;
    EndPoint = g.End;
    SetSimChanged(true);
}

void TElStatik::ResizeLinEdit(const TVect& p1, const TVect& p2) {
    const TLinGeometry old{FAbsPos, FSize, StartPoint, EndPoint};
    ResizeLin(p1, p2);
    // Read back from the fields after the change, so that redo restores what was really in force.
    const TLinGeometry now{FAbsPos, FSize, StartPoint, EndPoint};
    RecordEdit(*this, now, old, KORVEX_UNDO_SETTER(TElStatik, SetLinGeometry));
}

void TElStatik::PokeSizeAxis(TKoord axis, float mm) {
    TVect s = FSize;
    s[axis] = static_cast<int32_t>(std::nearbyint(korvex::MmToMy(mm)));
    SetSize(s);
}

void TElStatik::EdiTauscheDiesesElementGegenMich(TElStatik& old) {
    if (&old == this) return;
    TElStatik* vater = old.FVater;
    // Read while old is still in its father's list, so that the replacement takes the same place:
    // the second of three sons (index 1) is followed by a new second son.
    const int32_t index = vater ? vater->SohnIndex(&old) : -1;
    // Must come before the loop: if this element were a son of old, NewSohn would refuse it and
    // the loop would not end. For the others NewSohn takes the first son out of old's list, and
    // appending keeps their order.
    UnlinkFromVater();
    while (TElStatik* s = old.FSohn) NewSohn(s);
    old.UnlinkFromVater();
    if (vater) vater->InsertSohnAt(this, index);
    SetRunMaster(old.FMaster);
    SetRunFriend(old.FFriend);
    FScriptLines = old.FScriptLines;
    // Brings the text up to date from the running state before it is copied. The new script state
    // is built only after lines and declarations are in place.
    if (old.FScriptState) old.FScriptState->WriteVarText(old.FVarText);
    FVarText = old.FVarText;
    RenewScriptState();
    FEdiFixed = old.FEdiFixed;
}

void TElStatik::EdiNewNameAtPaste() {
    std::string name = GetElName();
    // Strips numeric endings until none is left, so repeated pasting does not pile them up:
    // Pump_12_7 with the id 40 becomes Pump_40. A name that ends in an underscore is not
    // shortened.
    for (;;) {
        const auto us = name.rfind('_');
        if (us == std::string::npos || us + 1 == name.size()) break;
        if (!korvex::IsDigits(std::string_view(name).substr(us + 1))) break;
        name.erase(us);
    }
    SetElNameDirect(name + "_" + std::to_string(PrivId()));
}

void TElStatik::EdiCheckVerwaisteSelf(const TElemList& copyList) const {
    // A master outside the copied selection only brings a message; the link is not changed. The
    // origin as master brings none.
    if (!FMaster || FMaster == Ursprung() || copyList.Contains(FMaster)) return;
    AddMeldung(korvex::FormatText("Warnung : Master %s nicht in Auswahl", {FMaster->GetElName()}),
               const_cast<TElStatik*>(this)->MyLocation());
}

void TElStatik::EdiCheckVerwaisteOhneBrueder(const TElemList& copyList) const {
    EdiCheckVerwaisteSelf(copyList);
    for (const TElStatik* s = FSohn; s; s = s->SmaBro) s->EdiCheckVerwaisteOhneBrueder(copyList);
}

// ---- peeks and pokes ------------------------------------------------------------------------------

namespace {

// Positions and sizes go to scripts in whole millimetres.
uint32_t ToMm(int32_t my) { return static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(korvex::MyToMm(my)))); }
int32_t FromMm(uint32_t mm, bool word) {
    // A word is sign-extended: 0xFFFF becomes -1 mm and thus -1000 µm, while a double word is
    // taken as a full 32-bit number.
    const int32_t v = word ? static_cast<int16_t>(static_cast<uint16_t>(mm)) : static_cast<int32_t>(mm);
    return v * 1000;
}

}  // namespace

bool TElStatik::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    const auto& names = korvex::StatikDeklaNames();
    return names && names(*this, nameUpper, rec, list);
}

namespace {
// The axis of a script position or size number.
bool ScriptAxis(TPokeNum num, TPokeNum first, TKoord& axis) {
    // Relies on the numbers for x, y and z following one another, so first + 1 stands for the y
    // axis.
    if (num < first || num > first + 2) return false;
    const TKoord axes[] = {TKoord::kx, TKoord::ky, TKoord::kz};
    axis = axes[num - first];
    return true;
}
}  // namespace

TPokeProc TElStatik::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    TKoord k{};
    // Script numbers carry millimetres as a float in the 32-bit cell, so fractions survive, unlike
    // in the peek list with its whole millimetres.
    if (ScriptAxis(num, pnXPosS, k))
        return [this, k](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(korvex::MyToMm(FAbsPos[k]))); };
    if (ScriptAxis(num, pnXSizeS, k))
        return [this, k](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(korvex::MyToMm(FSize[k]))); };
    if (num == pnElemColor) return [this](uint32_t& v) { v = FVisColor; };
    return TElVis::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElStatik::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    TKoord k{};
    if (ScriptAxis(num, pnXPosS, k))
        return [this, k](uint32_t& v) {
            const float mm = korvex::CellFloat(v);
            // An infinite value or NaN is dropped, since it cannot be converted to an integer
            // position.
            if (!std::isfinite(mm)) return;
            TVect d{};
            // The absolute target becomes a relative move so that the sons come along. From 2000
            // µm, a script value of 5.5 mm gives 5500 - 2000 = 3500 µm.
            d[k] = static_cast<int32_t>(std::nearbyint(mm * 1000.0)) - FAbsPos[k];
            RunMoveRelativOhneBrueder(d);
        };
    if (ScriptAxis(num, pnXSizeS, k))
        return [this, k](uint32_t& v) {
            const float mm = korvex::CellFloat(v);
            if (std::isfinite(mm)) PokeSizeAxis(k, mm);
        };
    if (num == pnElemColor) return [this](uint32_t& v) { FVisColor = v; };
    return TElVis::EdiElemNumSetMethod(num, subNr);
}

std::unique_ptr<TPokeList> TElStatik::PeekProcList() {
    auto list = TElVis::PeekProcList();
    const std::pair<const char*, TKoord> pos[] = {{"X-Pos", TKoord::kx}, {"Y-Pos", TKoord::ky}, {"Z-Pos", TKoord::kz}};
    const TPokeNum posNum[] = {pnXPos, pnYPos, pnZPos};
    const TPokeNum posNumD[] = {pnXPosD, pnYPosD, pnZPosD};
    const TPokeNum sizeNumD[] = {pnXSizeD, pnYSizeD, pnZSizeD};
    const char* posD[] = {"X-Pos-DINT", "Y-Pos-DINT", "Z-Pos-DINT"};
    const char* sizeD[] = {"X-Size-DINT", "Y-Size-DINT", "Z-Size-DINT"};
    for (int i = 0; i < 3; ++i) {
        const TKoord k = pos[i].second;
        // The word keeps the low 16 bits in two's complement: -1 mm reads as 0xFFFF, which the
        // poke of the same name turns back into -1 mm.
        list->Add(pos[i].first, [this, k](uint32_t& v) { v = ToMm(FAbsPos[k]) & 0xFFFF; }, posNum[i], ptWord);
    }
    list->Add("Color", [this](uint32_t& v) { v = FVisColor; }, pnElemColor, ptDWord);
    for (int i = 0; i < 3; ++i) {
        const TKoord k = pos[i].second;
        list->Add(posD[i], [this, k](uint32_t& v) { v = ToMm(FAbsPos[k]); }, posNumD[i], ptDWord);
    }
    for (int i = 0; i < 3; ++i) {
        const TKoord k = pos[i].second;
        list->Add(sizeD[i], [this, k](uint32_t& v) { v = ToMm(FSize[k]); }, sizeNumD[i], ptDWord);
    }
    return list;
}

std::unique_ptr<TPokeList> TElStatik::PokeProcList() {
    auto list = TElVis::PokeProcList();
    const TKoord axes[] = {TKoord::kx, TKoord::ky, TKoord::kz};
    const char* names[] = {"X-Pos", "Y-Pos", "Z-Pos"};
    const char* namesD[] = {"X-Pos-DINT", "Y-Pos-DINT", "Z-Pos-DINT"};
    const char* sizeD[] = {"X-Size-DINT", "Y-Size-DINT", "Z-Size-DINT"};
    const TPokeNum posNum[] = {pnXPos, pnYPos, pnZPos};
    const TPokeNum posNumD[] = {pnXPosD, pnYPosD, pnZPosD};
    const TPokeNum sizeNumD[] = {pnXSizeD, pnYSizeD, pnZSizeD};
    for (int i = 0; i < 3; ++i) {
        const TKoord k = axes[i];
        // Holds the axis by value, and the pokes below copy the helper, so they stay valid after
        // the loop; they still need the element itself to be alive.
        auto moveTo = [this, k](int32_t target) {
            TVect d{};
            d[k] = target - FAbsPos[k];
            RunMoveRelativOhneBrueder(d);
        };
        list->Add(names[i], [moveTo](uint32_t& v) { moveTo(FromMm(v, true)); }, posNum[i], ptWord);
        list->Add(namesD[i], [moveTo](uint32_t& v) { moveTo(FromMm(v, false)); }, posNumD[i], ptDWord);
        list->Add(sizeD[i],
                  [this, k](uint32_t& v) {
                      TVect sz = FSize;
                      sz[k] = FromMm(v, false);
                      SetSize(sz);
                  },
                  sizeNumD[i], ptDWord);
    }
    list->Add("Color", [this](uint32_t& v) { SetVisColorRun(v); }, pnElemColor, ptDWord);
    return list;
}

// ---- deletion ------------------------------------------------------------------------------------

void TElStatik::MacheModulUnTot() {
    if (FModulIsUnTot) return;
    // The origin must stay, because elements without a father or master of their own are attached
    // to it.
    if (this == Ursprung()) throw EMakroException("'" + GetElName() + "' kann nicht gelöscht werden");
    std::vector<TElStatik*> subtree;
    CollectSubtree(subtree);
    // The subtree stays linked below this element, so that undo brings it back whole.
    UnlinkFromVater();
    // Backwards, so sons become undead before their fathers. FMaster and FFriend keep their
    // values; only the slave lists and the index lose the element, and ModulWerdeLebendig enters
    // it again from those pointers.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        TElStatik* m = *it;
        if (m->FMaster) m->FMaster->FSlaves.Remove(m);
        UnindexFrand(m);
        m->BecomeUndeadQuietly();
    }
    // Only the live elements are told: links inside the subtree stay for undo.
    korvex::TellLiveElementsRemoved(std::vector<TModul*>(subtree.begin(), subtree.end()));
}

void TElStatik::ModulWerdeLebendig() {
    const bool wasUnTot = FModulIsUnTot;
    TElVis::ModulWerdeLebendig();
    if (FMaster) FMaster->LinkSlave(this);
    // Only a real change from undead to live adds the element, because IndexFrand would enter a
    // live one twice.
    if (wasUnTot && !FModulIsUnTot) IndexFrand(this);
}

// Covers master and friend only; father, sons and brothers do not count here.
bool TElStatik::DoYouHavePointerTo(const TModul* m) const { return m && (FMaster == m || FFriend == m); }

void TElStatik::RemoveAusLokalenListen(TModul* removed) {
    TElVis::RemoveAusLokalenListen(removed);
    if (!removed || removed == this) return;
    if (FMaster == removed) {
        TElStatik* origin = Ursprung();
        // A lost master is replaced by the origin. Null is left when the origin itself is removed
        // or when this element is the origin, which must not become its own master.
        SetRunMaster(origin == removed || origin == this ? nullptr : origin);
    }
    if (FFriend == removed) {
        // Comes before the pointer is cleared, since the index entry is found through it.
        UnindexFrand(this);
        FFriend = nullptr;
    }
    if (FSlaves.Count() > 0) FSlaves.RemoveModul(removed);
}

void TElStatik::ForgetFreed(TModul* freed) {
    TElVis::ForgetFreed(freed);
    TModul* removed = freed;
    if (!removed || removed == this) return;
    if (FMaster == removed) FMaster = nullptr;
    if (FVater == removed) FVater = nullptr;
    // The next son is read from the module being forgotten, so the call has to come while that
    // module can still be read.
    if (FSohn == removed) FSohn = FSohn->SmaBro;
    // With the hint empty, NewSohn searches for the youngest son once and sets it again.
    if (FLastSohn == removed) FLastSohn = nullptr;
    if (BigBro == removed) BigBro = nullptr;
    if (SmaBro == removed) SmaBro = nullptr;
    if (FLoadVater == removed) FLoadVater = nullptr;
    if (FLoadMaster == removed) FLoadMaster = nullptr;
    if (FLoadFriend == removed) FLoadFriend = nullptr;
}

// ---- loading ----------------------------------------------------------------------------------------

namespace korvex {

void LinkLoadedElements() {
    auto pending = std::move(PendingLinks());
    // A vector that was moved from has no guaranteed content, so clearing makes sure the queue
    // starts empty for the next load.
    PendingLinks().clear();
    TElStatik* origin = Ursprung();
    for (TElStatik* el : pending) {
        if (el == origin) continue;
        // An element stored without a father becomes a son of the origin.
        TElStatik* vater = el->FLoadVater ? el->FLoadVater : origin;
        // A father link that would close a circle (a broken file) goes to the origin.
        if (!vater || vater == el || vater->IsSohnVon(el)) vater = origin;
        // Sons are appended in the order of the queue, so brothers keep the order in which they
        // were loaded.
        if (vater && vater != el) vater->NewSohn(el);
        // Starting from null, SetRunMaster neither returns early nor touches an old slave list,
        // and the element is entered with its master.
        el->FMaster = nullptr;
        el->SetRunMaster(el->FLoadMaster ? el->FLoadMaster : origin);
        el->SetRunFriend(el->FLoadFriend);
        // The load fields have served their purpose; from here on only the real links count.
        el->FLoadVater = el->FLoadMaster = el->FLoadFriend = nullptr;
    }
}

void ClearPendingLinks() { PendingLinks().clear(); }

}  // namespace korvex
