/*
 * Lets a plant element own up to two drive modules and hands on to them its storing, loading,
 * start, removal and revival. The default drive class is one name for the whole process and has to
 * be set before InitDefaults runs, or the element starts without drives. Drive 1 alone also
 * answers script names, numbered properties and the memory scan. Pokes and numbered setters of the
 * block flags meet in SetBlockFlag, which leaves at most one of them on. TakeMove_my turns exact
 * moves into whole micrometres and keeps the remainder for the next call.
 */
#include "plant/ElGetrieben.h"

#include <cmath>

#include "core/VectU.h"
#include "core/ZStreamErrors.h"
#include "plant/ModulFactory.h"

namespace {
// The string is built on the first call, so SetDefaultDriveType also works from a static
// initialiser that runs before those of this unit.
std::string& DefaultDriveType() {
    static std::string name;
    return name;
}
}  // namespace

namespace korvex {
void SetDefaultDriveType(std::string streamName) { DefaultDriveType() = std::move(streamName); }
}  // namespace korvex

TElGetrieben::TElGetrieben() { Tics.Include(Tn3); }
TElGetrieben::~TElGetrieben() = default;

std::string TElGetrieben::EdiDefaultAntrieb() const { return DefaultDriveType(); }

void TElGetrieben::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    const std::string name = EdiDefaultAntrieb();
    // An empty or unregistered name leaves both slots null, which is why the loops over the drives
    // test each pointer.
    if (name.empty() || !TModulTypeRegistry::Instance().Find(name)) return;
    FRunAntrieb1 = korvex::CreateDriveByName(name, this);
    FRunAntrieb2 = korvex::CreateDriveByName(name, this);
}

// After the swap the parameter holds the previous drive, and ownership goes back to the caller; a
// caller that ignores the result destroys that drive.
std::unique_ptr<TModul> TElGetrieben::SetRunAntrieb1(std::unique_ptr<TModul> drive) {
    std::swap(drive, FRunAntrieb1);
    return drive;
}

void TElGetrieben::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    // Load reads in this same order. With only drive 1 present the stream holds the flags, true,
    // the record of drive 1, then false.
    s.WriteByteFlags({FBlock, FBlockVor, FBlockZur});
    for (TModul* d : {FRunAntrieb1.get(), FRunAntrieb2.get()}) {
        s.WriteBoolean(d != nullptr);
        if (d) s.Put(*d);
    }
}

void TElGetrieben::Load(TZStream& s) {
    TElAmorphAdr::Load(s);
    s.ReadByteFlags({&FBlock, &FBlockVor, &FBlockZur});
    for (auto* slot : {&FRunAntrieb1, &FRunAntrieb2}) {
        // The old drive goes before the flag is read, so a stream without this drive leaves the
        // slot empty.
        slot->reset();
        if (!s.ReadBoolean()) continue;
        // Taken before the record is read, so that the error message can point to where the record
        // begins.
        const std::size_t at = s.FilePos();
        std::unique_ptr<TQuark> q = s.GetWith(
            [this](TQuark& drive) {
                if (auto* m = dynamic_cast<TModul*>(&drive)) m->SetOwnerElement(this);
            },
            "#150204_1516 Das Element '%s' ist nicht registriert! Zuletzt eingelesenes Element: '%s'");
        // Until the cast has succeeded q owns the object, so the throw below frees it; only then
        // does ownership pass to the slot.
        auto* m = dynamic_cast<TModul*>(q.get());
        if (!m)
            throw korvex::EStreamCorrupt("Datei ist beschädigt: no drive record for '" + GetElName() +
                                         "' at position " + std::to_string(at));
        q.release();
        slot->reset(m);
    }
}

// Writing 0 to one flag also clears the others: with FBlockVor on, a 0 for pnBlock makes all three
// false.
void TElGetrieben::SetBlockFlag(TPokeNum which, bool value) {
    // Each poke sets its own flag and clears the other two.
    FBlock = which == pnBlock && value;
    FBlockVor = which == pnBlockVor && value;
    FBlockZur = which == pnBlockZur && value;
}

std::unique_ptr<TPokeList> TElGetrieben::PokeProcList() {
    auto list = TElAmorphAdr::PokeProcList();
    list->Add("Blockiere Bewegung", [this](uint32_t& v) { SetBlockFlag(pnBlock, v != 0); }, pnBlock, ptBit);
    list->Add("Blockiere Bewegung vorwärts", [this](uint32_t& v) { SetBlockFlag(pnBlockVor, v != 0); }, pnBlockVor,
              ptBit);
    list->Add("Blockiere Bewegung rückwärts", [this](uint32_t& v) { SetBlockFlag(pnBlockZur, v != 0); }, pnBlockZur,
              ptBit);
    return list;
}

std::unique_ptr<TPokeList> TElGetrieben::PeekProcList() { return TElAmorphAdr::PeekProcList(); }

// The element's own names win; drive 1 is asked only for a name the base class does not know.
bool TElGetrieben::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    const bool own = TElAmorphAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
    return own || (FRunAntrieb1 && FRunAntrieb1->EdiElemDeklaNameToOper(nameUpper, rec, list));
}

TPokeProc TElGetrieben::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // Drive numbers go to drive 1 before the element's own are tried; without that drive they fall
    // through to the base class.
    if (FRunAntrieb1 && IsAntriebPokeNum(num)) return FRunAntrieb1->EdiElemNumGetMethod(num, subNr);
    switch (num) {
        case pnBlock: return [this](uint32_t& v) { v = FBlock ? 1 : 0; };
        case pnBlockVor: return [this](uint32_t& v) { v = FBlockVor ? 1 : 0; };
        case pnBlockZur: return [this](uint32_t& v) { v = FBlockZur ? 1 : 0; };
        default: return TElAmorphAdr::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElGetrieben::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (FRunAntrieb1 && IsAntriebPokeNum(num)) return FRunAntrieb1->EdiElemNumSetMethod(num, subNr);
    if (num == pnBlock || num == pnBlockVor || num == pnBlockZur)
        return [this, num](uint32_t& v) { SetBlockFlag(num, v != 0); };
    return TElAmorphAdr::EdiElemNumSetMethod(num, subNr);
}

void TElGetrieben::PeekPokeChange(bool anMeld, TPokeNum num, uint32_t& param) {
    TElAmorphAdr::PeekPokeChange(anMeld, num, param);
    // A report for one of the three numbers releases all blocks, whatever anMeld says.
    if (num == pnBlock || num == pnBlockVor || num == pnBlockZur) {
        FBlock = false;
        FBlockVor = false;
        FBlockZur = false;
    }
}

void TElGetrieben::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    for (TModul* d : {FRunAntrieb1.get(), FRunAntrieb2.get()})
        if (d) d->EdiDoAfterLoad();
}

int32_t TElGetrieben::TakeMove_my(double exact_my) {
    // At 0.4 µm per scan the wanted values are 0.4, 0.8, 0.2, 0.6 and 0, the moves 0, 1, 0, 1 and
    // 0: 2 µm in five scans.
    const double want = exact_my + FMoveRest_my;
    const int32_t m = korvex::RoundMy(want);
    // A move beyond the range (clamped) or no number carries nothing.
    FMoveRest_my = std::isfinite(want) && std::fabs(want - m) <= 0.5 ? want - m : 0;
    return m;
}

void TElGetrieben::EdiOnStart() {
    TElAmorphAdr::EdiOnStart();
    // A remainder from an earlier run must not leak into the first move of this one.
    FMoveRest_my = 0;
    for (TModul* d : {FRunAntrieb1.get(), FRunAntrieb2.get()})
        if (d && !d->FModulIsUnTot) d->EdiOnStart();
}

void TElGetrieben::ModulWerdeUnTot() {
    // The drives leave the plant with their element (they stay owned by it).
    for (TModul* d : {FRunAntrieb1.get(), FRunAntrieb2.get()})
        if (d && !d->FModulIsUnTot) {
            // The mark is set here after the call, and the test above keeps a drive from being
            // told twice. The base class follows last; revival runs the other way round, base
            // class first.
            d->ModulWerdeUnTot();
            d->FModulIsUnTot = true;
        }
    TElAmorphAdr::ModulWerdeUnTot();
}

void TElGetrieben::ModulWerdeLebendig() {
    TElAmorphAdr::ModulWerdeLebendig();
    for (TModul* d : {FRunAntrieb1.get(), FRunAntrieb2.get()})
        if (d) d->ModulWerdeLebendig();
}

void TElGetrieben::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    for (TModul* d : {FRunAntrieb1.get(), FRunAntrieb2.get()})
        if (d) d->RemoveAusLokalenListen(removed);
}

void TElGetrieben::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    TElAmorphAdr::ScanMemory(t, out);
    if (t != Tn3) return;
    out.push_back(&FRunTurnable);  // the run flags and the paint state
    DriveScanMemory(out);
}

void TElGetrieben::DriveScanMemory(std::vector<const void*>& out) const {
    out.push_back(&ScriptIsRun);
    out.push_back(&FRunAntrieb1);  // with the block flags and the move of the scan
    out.push_back(&FMoveRest_my);
    // Only drive 1 adds its memory; drive 2 is left out of this scan.
    if (FRunAntrieb1) FRunAntrieb1->ScanMemory(Tn3, out);
}

void TElGetrieben::ForgetFreed(TModul* freed) {
    TElAmorphAdr::ForgetFreed(freed);
    for (TModul* d : {FRunAntrieb1.get(), FRunAntrieb2.get()})
        if (d) d->ForgetFreed(freed);
}
