/*
 * Follows another element: the speed of a scan is the actual speed of the master's first drive
 * times a ratio, or 0 when uncoupled or when no such drive exists. The master is a pointer without
 * ownership, so much of the code keeps it valid: loading can exchange it, freeing a module clears
 * it, and edits record it as a reference for undo. Scripts reach the coupling flag through a
 * declared name, its number and the peek and poke behind it.
 */
#include "drives/AntrSynchron.h"

#include "core/MessageBoxes.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "plant/ElGetrieben.h"
#include "signals/MethKeywords.h"

const korvex::TFieldList<TAntrSynchron>& TAntrSynchron::Fields() {
    using F = korvex::TFieldList<TAntrSynchron>;
    static const F list{
        F::Ptr(&TAntrSynchron::Getrieben, "Master"),
        F::Of(&TAntrSynchron::FUebersetzung, "Uebersetzung").Caption("Übersetzung"),
        F::Of(&TAntrSynchron::FSynchronOpts),
        F::Reserve(&TAntrSynchron::FSynchronRes),
        // Every load couples again.
        F::AfterLoad([](TAntrSynchron& a) { a.Gekoppelt = true; }),
    };
    return list;
}

void TAntrSynchron::AssignAntr(const TAntr& other) {
    TAntrBase::AssignAntr(other);
    if (const auto* o = dynamic_cast<const TAntrSynchron*>(&other)) {
        Getrieben = o->Getrieben;
        FSynchronOpts = o->FSynchronOpts;
        FUebersetzung = o->FUebersetzung;
    }
}

double TAntrSynchron::GetCalcSpeed_SI_s() {
    const TAntr* m = Getrieben ? korvex::AntrOf(Getrieben->GetRunAntrieb1()) : nullptr;
    // With a ratio of 1.5 a master at 0.4 m/s gives 0.6 m/s; a negative ratio reverses the
    // direction.
    FSpeed.Ist_SI_s = Gekoppelt && m ? m->FSpeed.Ist_SI_s * FUebersetzung : 0.0;
    return FSpeed.Ist_SI_s;
}

void TAntrSynchron::EdiOnStart() {
    TAntrBase::EdiOnStart();
    // Without this check the calculation would quietly return 0 and the drive would just stand
    // still.
    if (!Getrieben) throw ENotReadyToRunSynchron("Kein Master für Synchron-Antrieb angegeben", MyLocation());
}

// The first test keeps a null argument from matching an empty master.
bool TAntrSynchron::DoYouHavePointerTo(const TModul* m) const { return m && m == Getrieben; }

void TAntrSynchron::ChangeLoadPointert(TModul* oldM, TModul* newM) {
    if (!oldM || oldM != Getrieben) return;
    // If the new module is not a driven element the master becomes empty, and EdiOnStart then
    // refuses to start.
    Getrieben = korvex::GetriebenOf(newM);
    if (!Getrieben) WarningBox("#141120_0859 Is not TElGetrieben ");
}

void TAntrSynchron::ForgetFreed(TModul* freed) {
    TAntrBase::ForgetFreed(freed);
    if (freed == Getrieben) Getrieben = nullptr;
}

void TAntrSynchron::DeklaNames(std::vector<TAntrDeklaName>& names) const {
    TAntrBase::DeklaNames(names);
    // The number in this entry is the one both method lookups below test for, so the three places
    // have to agree.
    PrependNames(names, {{korvex::kw::Synchron, pnSynchronBit, ptBit, u_bool, rwRW}});
}

// Coupled reads as all ones, while any nonzero value couples: after a poke of 1 the peek gives
// 0xFFFFFFFF.
void TAntrSynchron::PeekSynchronBit(uint32_t& v) { v = Gekoppelt ? 0xFFFFFFFFu : 0u; }
void TAntrSynchron::PokeSynchronBit(uint32_t& v) { Gekoppelt = v != 0; }

TPokeProc TAntrSynchron::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnSynchronBit) return [this](uint32_t& v) { PeekSynchronBit(v); };
    return TAntrBase::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TAntrSynchron::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnSynchronBit) return [this](uint32_t& v) { PokeSynchronBit(v); };
    return TAntrBase::EdiElemNumSetMethod(num, subNr);
}

void TAntrSynchron::SetMaster(TElGetrieben* master) {
    if (master == Getrieben) return;
    // Has to stand before the assignment, because the old master is read from the field here.
    RecordEdit(*this, TAtomRef(master), TAtomRef(Getrieben), KORVEX_UNDO_SETTER(TAntrSynchron, SetMasterRef));
    Getrieben = master;
}

void TAntrSynchron::SetMasterRef(const TAtomRef& master) { SetMaster(korvex::GetriebenOf(master.Resolve())); }

std::string TAntrSynchron::VisGetHint() const { return Getrieben ? Getrieben->GetElName() : std::string(); }

// Looks at the first drive, the one the speed calculation follows. A synchronous drive reports
// atIntLinSpeed itself, so it can lead another one.
bool TAntrSynchron::TaugtAlsMaster(const TElGetrieben& el) {
    const auto* a = korvex::AntrOf(el.GetRunAntrieb1());
    if (!a) return false;
    const TAntriebTyp t = a->AntriebTyp();
    return t == atIntLinSpeed || t == atSinLinMove || t == atSinTurMove;
}
