#pragma once
// The step switch: step switches that form a group in the element tree (a root and the
// step switches below it) behave like the positions of one selector, of which exactly one
// is active. A click (main thread) only requests the switching; the clicked element's Tn2b
// switches the group, and the behaviours other than svInstantan follow in Tn6.
#include <atomic>
#include <cstdint>

#include "elements/signal/ElTaster.h"

enum TSchaltVerhalten : uint8_t {
    svInstantan,        // the clicked position and the others change at once
    svDurchNull,        // all inactive for one tick, then the clicked one active
    svUeberschneidend,  // the clicked one active at once, the others follow one tick later
};

class TElStufenSchalter : public TElTaster {
public:
    TElStufenSchalter();
    static constexpr TElFamily Family = TElFamily::StufenSchalter;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElTaster::IsOfFamily(f); }
    KORVEX_STORED_FIELDS(TElStufenSchalter, TElTaster);
    // A group root whose members do not have exactly one active: all released, the root
    // activated.
    void EdiOnStart() override;
    void Tic2b() override;
    void Tic6() override;

    // The picture's click while the plant runs (main thread): the group switches in the
    // element's next Tn2b.
    void Klicked();

    // The group walk (simulation thread).
    TElStufenSchalter* GroupRoot();
    void Switched(TElStufenSchalter* clicked);
    void AnzahlAktive(int32_t& count);
    void Deaktivate();

    TSchaltVerhalten FSchaltverhalten = svInstantan;
    uint32_t ElStufenSchalterReserve1 = 0;
    uint32_t ElStufenSchalterReserve2 = 0;
    bool NextTic6 = false;
    bool OverNextTic6 = false;
    std::atomic<bool> FKlickRequest{false};

private:
    template <class F>
    void Walk(F f);
    void SwitchedSelf(const TElStufenSchalter* clicked);
};
