/*
 * Turns registered stream names into plant objects and sets them into the plant. Registration
 * fills a process-wide registry with a descriptor per class and an entry per element or drive
 * type; creation looks the name up there and builds the object through the stream classes. A new
 * element goes to the plant store first and is then placed in the tree, while a drive is returned
 * to the caller. The rest keeps the options of a waiting drag until a drop takes them, reads
 * elements from a stream, and copies one element as a group dummy. Classes have to be registered
 * before the first creation by name, since an unknown name throws.
 */
#include "plant/ModulFactory.h"

#include "core/Atom.h"
#include "core/MakroExceptionBase.h"
#include "core/ScopeGuard.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElBit.h"
#include "plant/ElDyn.h"
#include "plant/ElGetrieben.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ElemScripts.h"
#include "plant/PlantLists.h"
#include "plant/SimShape.h"
#include "plant/UnDo.h"

TModulTypeRegistry& TModulTypeRegistry::Instance() {
    static TModulTypeRegistry reg;
    return reg;
}

void TModulTypeRegistry::Add(TModulTypeInfo info) {
    auto& list = info.IsDrive ? FDrives : FElements;
    for (const auto& i : list)
        if (i.Type == info.Type) return;
    list.push_back(std::move(info));
}

bool TModulTypeRegistry::Describe(std::type_index type, const TModulDescriptor& d) {
    // The first descriptor of a class wins. FByType points into the deque, whose emplace_back
    // leaves existing entries where they are, so pointers handed out earlier stay valid.
    if (FByType.contains(type)) return false;
    FByType.emplace(type, &FDescriptors.emplace_back(d));
    return true;
}

const TModulDescriptor* TModulTypeRegistry::FindDescriptor(std::type_index type) const {
    const auto it = FByType.find(type);
    return it == FByType.end() ? nullptr : it->second;
}

const TModulDescriptor& korvex::DescriptorOf(const TModul& modul) {
    static const TModulDescriptor none;
    // typeid sees the dynamic class and the match is exact: a class derived from a registered one,
    // but not registered itself, gets the shared empty descriptor.
    const TModulDescriptor* d = TModulTypeRegistry::Instance().FindDescriptor(typeid(modul));
    return d ? *d : none;
}

const TModulTypeInfo* TModulTypeRegistry::Find(std::string_view streamName) const {
    // The name is first resolved to a class, then the class is searched in both lists, so an alias
    // ends at the same entry as the main name. A stream class that is in neither list gives
    // nullptr.
    const korvex::TZStreamClass* cls = TZStreamRegister::Instance().Find(streamName);
    if (!cls) return nullptr;
    for (const auto* list : {&FElements, &FDrives})
        for (const auto& i : *list)
            if (i.Type == cls->Type) return &i;
    return nullptr;
}

TEl* TElClassDragObject::CreateAt(const TVect& absPos) const {
    TEl* el = korvex::CreateElementByName(ElClass, &FElCreateOpts);
    el->SetAbsPosOhneLastMove(absPos);
    return el;
}

namespace korvex {

namespace {

std::unique_ptr<TQuark> NewRegistered(std::string_view streamName, bool drive) {
    const TModulTypeInfo* info = TModulTypeRegistry::Instance().Find(streamName);
    // A drive name asked for as an element fails with the same error as an unknown name.
    if (!info || info->IsDrive != drive)
        throw EMakroException("#150204_1516 Das Element '" + std::string(streamName) + "' ist nicht registriert!");
    return NewQuarkByName(info->StreamName);
}

}  // namespace

namespace {

// The two parts end separately: taking the drag empties Drag, while Source holds the location
// until the next drag or a clear.
struct TPendingDrag {
    std::optional<TElClassDragObject> Drag;
    std::shared_ptr<TLocation> Source;
};

TPendingDrag& PendingDrag() {
    static TPendingDrag pending;
    return pending;
}

}  // namespace

void SetPendingElClassDrag(const TElClassDragObject& drag, std::shared_ptr<TLocation> source) {
    PendingDrag().Drag = drag;
    PendingDrag().Source = std::move(source);
    // Set after the move, from the stored pointer, so the options name exactly the location kept
    // alive here; without a source it becomes null.
    PendingDrag().Drag->FElCreateOpts.FSourceLocation = PendingDrag().Source.get();
}

void ClearPendingElClassDrag() { PendingDrag() = {}; }

std::optional<TElCreateOpts> TakePendingElClassDrag(std::string_view elClass) {
    auto& p = PendingDrag();
    if (!p.Drag || p.Drag->ElClass != elClass) return std::nullopt;
    // The location stays until the drag is cleared: the new element may still refer to it.
    std::optional<TElCreateOpts> opts = p.Drag->FElCreateOpts;
    // A second take for the same drag finds nothing, so one drag's options serve one element only.
    // A take with another class name returned earlier and left the drag waiting.
    p.Drag.reset();
    return opts;
}

TEl* CreateElementByName(std::string_view streamName, const TElCreateOpts* opts) {
    std::unique_ptr<TQuark> q = NewRegistered(streamName, false);
    auto* el = dynamic_cast<TEl*>(q.get());
    if (!el) throw EMakroException("'" + std::string(streamName) + "' ist kein Element");
    q.release();
    AdoptElement(std::unique_ptr<TEl>(el));
    // An element made for the editor (it names its father, or none for the origin) that cannot
    // stand under that father is refused before it is placed, and freed: nothing stays.
    if (auto* st = opts && !el->GroupDummy ? korvex::StatikOf(el) : nullptr) {
        auto* vater = korvex::StatikOf(opts->FVater);
        if (!vater) vater = Ursprung();
        try {
            // The origin itself has no father to check: when it is being made, vater can be the
            // new element.
            if (vater && vater != st) st->EdiPruefeVater(*vater);
        } catch (...) {
            {
                TUnDoBlockScope quiet;
                st->MacheModulUnTot();
            }
            // The store already owns the element, so it is taken out and destroyed here; el and st
            // dangle afterwards, and only the rethrow follows.
            FreeElement(st);
            throw;
        }
    }
    PlaceNewElement(*el, opts);
    return el;
}

std::unique_ptr<TModul> CreateDriveByName(std::string_view streamName, TEl* owner) {
    const TModulTypeInfo* info = TModulTypeRegistry::Instance().Find(streamName);
    const TZStreamClass* cls = info && info->IsDrive ? TZStreamRegister::Instance().Find(info->StreamName) : nullptr;
    if (!cls)
        throw EMakroException("#150204_1516 Das Element '" + std::string(streamName) + "' ist nicht registriert!");
    // The factory is called directly because the owner must be set between the construction steps
    // below.
    std::unique_ptr<TQuark> q = cls->Factory();
    auto* m = dynamic_cast<TModul*>(q.get());
    if (!m) return nullptr;
    // The construction sequence, with the owner known before the defaults.
    m->AfterConstruct();
    m->SetOwnerElement(owner);
    m->InitDefaults();
    m->AfterCreateOrLoad();
    // Released only now, so an exception in one of the steps above still destroys the drive.
    q.release();
    return std::unique_ptr<TModul>(m);
}

void PlaceNewElement(TEl& el, const TElCreateOpts* opts) {
    if (el.GroupDummy) return;
    auto* st = korvex::StatikOf(&el);
    // The origin gets neither father nor master, but its options are still applied below.
    if (st && st != Ursprung()) {
        TElStatik* origin = Ursprung();
        auto* vater = opts ? korvex::StatikOf(opts->FVater) : nullptr;
        if (!vater) vater = origin;
        if (vater) vater->NewSohnVirtual(st);
        st->SetRunMaster(origin);
        if (opts && opts->FFriend) {
            if (auto* f = korvex::StatikOf(opts->FFriend->EdiEdithElem())) st->SetRunFriend(f);
        }
    }
    if (opts) el.EdiProcessCreateOpts(*opts);
}

std::vector<TEl*> ReadElementRecords(TZStream& s, const std::function<void(std::unique_ptr<TQuark>)>& other) {
    std::vector<TEl*> read;
    {
        // What was read stays loaded and linked, also when an error goes to the caller.
        ScopeExit link([] { LinkLoadedElements(); });
        while (!s.EOS()) {
            std::unique_ptr<TQuark> q = s.Get();
            if (auto* el = dynamic_cast<TEl*>(q.get())) {
                q.release();
                // Each element is owned by the plant as soon as it is read, so a later bad record
                // does not lose the earlier ones.
                read.push_back(AdoptElement(std::unique_ptr<TEl>(el)));
            } else if (other) {
                other(std::move(q));
            }
        }
        // Closing comes before the guard's linking, which runs when this block ends; the list is
        // returned after both.
        s.Close();
    }
    return read;
}

namespace {
TGroupEditable& GroupEditable() {
    static TGroupEditable fn;
    return fn;
}
}  // namespace

void SetGroupEditable(TGroupEditable fn) { GroupEditable() = std::move(fn); }

std::unique_ptr<TEl> CreateGroupDummy(const std::vector<TEl*>& selection) {
    if (selection.empty()) return nullptr;
    TEl* first = selection.front();
    for (TEl* el : selection)
        if (typeid(*el) != typeid(*first) && !(GroupEditable() && GroupEditable()(*first, *el))) return nullptr;
    // The copy is made by writing the first element to memory and reading it back, so the selected
    // element itself is not changed by edits to the dummy.
    TZStream out;
    out.WriteOpenMemory("group dummy");
    out.Put(*first);
    out.Close();
    TZStream in;
    in.ReadOpenMemory(out.TakeBytes(), "group dummy");
    GroupEditingActive = true;
    std::unique_ptr<TQuark> q;
    {
        // The flag is global, so it is reset even when reading throws; otherwise elements made
        // later would be built as if for a group edit.
        ScopeExit reset([] { GroupEditingActive = false; });
        q = in.Get();
    }
    auto* el = dynamic_cast<TEl*>(q.get());
    if (!el) return nullptr;
    q.release();
    return std::unique_ptr<TEl>(el);
}

void RegisterPlantClasses() {
    RegisterCoreStreamClasses();
    static bool done = false;
    // Besides saving work, this keeps the clear hook from being added, and later run, twice.
    if (done) return;
    done = true;
    // Goes to the stream register only, so this call gives the class no palette entry or
    // descriptor.
    RegisterZStreamClass<TSimShape>("#150204_1443");
    // A cleared plant numbers its element scripts from 1 again.
    AddPlantClearHook([] { ElemScriptNums().ClearUpElemScriptNums(); });
    auto& reg = TModulTypeRegistry::Instance();
    reg.RegisterElementType<TElUrsprung>({.StreamName = "TElUrsprung", .Name = "Ursprung"});
    reg.RegisterElementType<TElStatik>({.StreamName = "TElStatik", .Name = "Statisches Element"});
    reg.RegisterElementType<TElAmorphAdr>({.StreamName = "TElAmorphAdr", .Name = "Element mit amorphen Adressen",
                                           .HelpContext = 1085});
    reg.RegisterElementType<TElGetrieben>({.StreamName = "TElGetrieben", .Name = "Angetriebenes Element",
                                           .HelpContext = 1085});
    reg.RegisterElementType<TElBit>({.StreamName = "TElBit", .Name = "Bit-Element", .HelpContext = 1085,
                                     .FixedSignals = 1});
    reg.RegisterElementType<TElDynamik>({.StreamName = "TElDynamik", .Name = "Dynamik"});
    reg.RegisterElementType<TElSemiDynamik>({.StreamName = "TElSemiDynamik", .Name = "Semi-Dynamik"});
}

}  // namespace korvex
