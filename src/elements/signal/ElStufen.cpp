#include "elements/signal/ElStufen.h"

#include "core/ZStream.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"

TElStufenSchalter::TElStufenSchalter() { Tics.Include(Tn6); }

void TElStufenSchalter::InitDefaults() {
    TElTaster::InitDefaults();
    FTyp = stSchliesser;
    FSchaltverhalten = svInstantan;
}

void TElStufenSchalter::Store(TZStream& s) {
    TElTaster::Store(s);
    s.WriteOrdinalOf(FSchaltverhalten);
    s.WriteDWord(ElStufenSchalterReserve1);
    s.WriteDWord(ElStufenSchalterReserve2);
}

void TElStufenSchalter::Load(TZStream& s) {
    TElTaster::Load(s);
    FSchaltverhalten = s.ReadOrdinalAs(svUeberschneidend);
    if (StreamFileVersion >= 69) {
        ElStufenSchalterReserve1 = s.ReadDWord();
        ElStufenSchalterReserve2 = s.ReadDWord();
    }
}

void TElStufenSchalter::SetSchaltverhalten(TSchaltVerhalten v) {
    SetWithUnDo(*this, FSchaltverhalten, v, KORVEX_UNDO_SETTER(TElStufenSchalter, SetSchaltverhalten));
}

TElStufenSchalter* TElStufenSchalter::GroupRoot() {
    TElStufenSchalter* root = this;
    while (auto* v = dynamic_cast<TElStufenSchalter*>(root->FVater)) root = v;
    return root;
}

// A node, then its next brother while brothers are step switches under a step switch, then
// its first son when that is a step switch; each visited node recurses the same way. The
// root's own brothers are never visited.
template <class F>
void TElStufenSchalter::Walk(F f) {
    f(*this);
    if (dynamic_cast<TElStufenSchalter*>(FVater))
        if (auto* bro = dynamic_cast<TElStufenSchalter*>(SmaBro)) bro->Walk(f);
    if (auto* son = dynamic_cast<TElStufenSchalter*>(FSohn)) son->Walk(f);
}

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
    FKlickRequest.store(true);
}

void TElStufenSchalter::EdiOnStart() {
    if (!dynamic_cast<TElStufenSchalter*>(FVater)) {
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
    if (FKlickRequest.exchange(false)) {
        GroupRoot()->Switched(this);
        SetSimChanged(true);
    }
    TElTaster::Tic2b();
}

void TElStufenSchalter::Tic6() {
    if (FSchaltverhalten == svInstantan) return;
    WriteBit(NextTic6);
    NextTic6 = OverNextTic6;
}
