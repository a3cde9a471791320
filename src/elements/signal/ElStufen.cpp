/*
 * Makes a tree of step switches act as one selector, where a click on one member acts on the whole
 * group. Klicked only leaves a request; Tic2b takes it and walks the group from its root, and
 * SwitchedSelf sets each member by contact type and switching behaviour. A change that needs more
 * than one tick waits in NextTic6 and OverNextTic6 until Tic6 writes it.
 */
#include "elements/signal/ElStufen.h"

#include "core/ZStream.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

TElStufenSchalter::TElStufenSchalter() { Tics.Include(Tn6); }

const korvex::TFieldList<TElStufenSchalter>& TElStufenSchalter::Fields() {
    using F = korvex::TFieldList<TElStufenSchalter>;
    static const F list{
        F::Enum(&TElStufenSchalter::FSchaltverhalten, svUeberschneidend, "Schaltverhalten")
            .Caption("Schaltverhalten")
            .Default(svInstantan),
        F::Reserve(&TElStufenSchalter::ElStufenSchalterReserve1).Since(69),
        F::Reserve(&TElStufenSchalter::ElStufenSchalterReserve2).Since(69),
        F::AfterDefaults([](TElStufenSchalter& e) { e.FTyp = stSchliesser; }),
    };
    return list;
}

TElStufenSchalter* TElStufenSchalter::GroupRoot() {
    TElStufenSchalter* root = this;
    while (auto* v = korvex::OfFamily<TElStufenSchalter>(root->FVater)) root = v;
    return root;
}

// A node, then its next brother while brothers are step switches under a step switch, then
// its first son when that is a step switch; each visited node recurses the same way. The
// root's own brothers are never visited.
template <class F>
void TElStufenSchalter::Walk(F f) {
    // f is copied at each call, so a visitor that gathers a result has to capture it by reference,
    // as AnzahlAktive does.
    f(*this);
    if (korvex::OfFamily<TElStufenSchalter>(FVater))
        if (auto* bro = korvex::OfFamily<TElStufenSchalter>(SmaBro)) bro->Walk(f);
    if (auto* son = korvex::OfFamily<TElStufenSchalter>(FSohn)) son->Walk(f);
}

// Instantan changes all bits at once. With svDurchNull the others drop at once, and the clicked
// one is off in the first Tic6 and on in the second, so for one step none is active. Otherwise the
// clicked one comes on at once and the others keep their bit until the second Tic6, so old and new
// overlap. For stOeffner the active value is FALSE.
void TElStufenSchalter::SwitchedSelf(const TElStufenSchalter* clicked) {
    const bool self = clicked == this;
    const bool inst = FSchaltverhalten == svInstantan;
    const bool durchNull = FSchaltverhalten == svDurchNull;
    switch (FTyp) {
        case stSchliesser:
        case stOeffner: {
            const bool on = FTyp == stSchliesser;  // the active value
            if (self) {
                if (inst) {
                    WriteBit(on);
                } else if (durchNull) {
                    NextTic6 = !on;
                    OverNextTic6 = on;
                } else {
                    WriteBit(on);
                    NextTic6 = on;
                    OverNextTic6 = on;
                }
            } else if (inst) {
                WriteBit(!on);
            } else if (durchNull) {
                WriteBit(!on);
                NextTic6 = !on;
                OverNextTic6 = !on;
            } else {
                NextTic6 = BitValue();
                OverNextTic6 = !on;
            }
            break;
        }
        case stSchalter: WriteBit(!BitValue()); break;
        case stKeiner: break;
    }
}

void TElStufenSchalter::Switched(TElStufenSchalter* clicked) {
    Walk([clicked](TElStufenSchalter& n) { n.SwitchedSelf(clicked); });
}

void TElStufenSchalter::AnzahlAktive(int32_t& count) {
    Walk([&count](TElStufenSchalter& n) {
        if (n.Active()) ++count;
    });
}

void TElStufenSchalter::Deaktivate() {
    Walk([](TElStufenSchalter& n) { n.Release(); });
}

void TElStufenSchalter::Klicked() {
    if (SimGlobals().Status() != Run) return;
    // Several clicks before the next Tic2b count as one.
    FKlickRequest.store(true);
}

void TElStufenSchalter::EdiOnStart() {
    // Only the root checks, so once per group. With no or several active members all are released
    // and the root is activated; Deaktivate includes the root and so has to come first.
    if (!korvex::OfFamily<TElStufenSchalter>(FVater)) {
        int32_t active = 0;
        AnzahlAktive(active);
        if (active != 1) {
            Deaktivate();
            Activate();
        }
    }
    TElTaster::EdiOnStart();
}

void TElStufenSchalter::Tic2b() {
    // Reads and clears in one step, so a click arriving at the same moment is not lost.
    if (FKlickRequest.exchange(false)) {
        GroupRoot()->Switched(this);
        SetSimChanged(true);
    }
    TElTaster::Tic2b();
}

void TElStufenSchalter::Tic6() {
    if (FSchaltverhalten == svInstantan) return;
    WriteBit(NextTic6);
    // OverNextTic6 keeps its value, so after the second tick the same bit is written again until
    // the next click.
    NextTic6 = OverNextTic6;
}
