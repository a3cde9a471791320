/*
 * Keeps the strip's switches, stores them, and answers whether the strip counts in a window and
 * whether an element touches its box. A strip is in the shared VisuStreifenListe for its whole
 * life, and SynchronizeAktiv uses that list to reach the others. The setters go through the undo
 * mechanism, and mouse moves make the windows apply the strips again, at a limited rate.
 */
#include "views/ElStreifen.h"

#include <algorithm>
#include <chrono>

#include "core/ZStream.h"
#include "plant/UnDoEdit.h"
#include "views/AnlageVisu.h"
#include "views/Graf2DForm.h"

namespace {

uint32_t NowMs() {
    if (TElStreifen::TickMs) return TElStreifen::TickMs();
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

TElStreifen::TElStreifen() {
    FVisColor = 8421504;
    FVisImageRec = TImageTypeRec::OfType(itQuad);
    VisuStreifenListe().push_back(this);
}

// The list holds plain pointers, so a strip that stayed in it would be reached after its end. The
// cast gives the base pointer that was registered.
TElStreifen::~TElStreifen() { std::erase(VisuStreifenListe(), static_cast<TVisuStreifen*>(this)); }

void TElStreifen::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteBoolean(FInverted);
    s.WriteBoolean(FWirksam.XY);
    s.WriteBoolean(FWirksam.YZ);
    s.WriteBoolean(FWirksam.XZ);
    s.WriteBoolean(F_3dWirk);
    s.WriteBoolean(FAktiv);
    s.WriteDWord(ElStreifenReserve1);
    s.WriteDWord(ElStreifenReserve2);
}

void TElStreifen::Load(TZStream& s) {
    TElStatik::Load(s);
    FInverted = s.ReadBoolean();
    FWirksam.XY = s.ReadBoolean();
    FWirksam.YZ = s.ReadBoolean();
    FWirksam.XZ = s.ReadBoolean();
    F_3dWirk = s.ReadBoolean();
    // Fields are read in the order Store writes them. A file of version 'B' ends before FAktiv and
    // one of 'D' before the reserves; what is not read keeps its value.
    if (StreamFileVersion >= 'C') FAktiv = s.ReadBoolean();
    if (StreamFileVersion >= 'E') {
        ElStreifenReserve1 = s.ReadDWord();
        ElStreifenReserve2 = s.ReadDWord();
    }
}

bool TElStreifen::WirksamFunc(const TGrafxDForm& graf) const {
    if (graf.IsGraf2D()) {
        const TBlickRichtung r = const_cast<TGrafxDForm&>(graf).AsGraf2D()->BlickDirect();
        const int32_t n = graf.GrafNum();
        // Each 2D window has a bit in FVisFilter, so window 3 tests the value 8; the range check
        // keeps the shift within the 16 bits used. FAktiv plays no part in the answer.
        return FWirksam[r] && FVisDirects[r] && n >= 0 && n < 16 && (FVisFilter & (1u << n)) != 0;
    }
    return graf.GrafNum() < 0 && F_3dWirk && FVisShow3d;
}

bool TElStreifen::VisIstInStreifen(const TEl& el) const {
    const TVect a0 = el.FAbsPos, a1 = el.DiaEckeFunc(), b0 = FAbsPos, b1 = DiaEckeFunc();
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz})
        if (a1[k] < b0[k] || b1[k] < a0[k]) return false;
    return true;
}

void TElStreifen::SetAktiv(bool value) {
    if (value == FAktiv) return;
    SetWithUnDo(*this, FAktiv, value, KORVEX_UNDO_SETTER(TElStreifen, SetAktiv));
    VisOrderReRegister();
}

void TElStreifen::SetInverted(bool value) {
    SetWithUnDo(*this, FInverted, value, KORVEX_UNDO_SETTER(TElStreifen, SetInverted));
}

void TElStreifen::Set_3dWirk(bool value) { SetWithUnDo(*this, F_3dWirk, value, KORVEX_UNDO_SETTER(TElStreifen, Set_3dWirk)); }

void TElStreifen::SetWirksam(TBlickRichtung r, bool value) {
    // The undo setter receives only module and value, so the direction is captured by value to
    // reach the same flag when the step is replayed.
    TUnDoSetter<bool> setter{[r](TModul& m, const bool& v) {
                                 auto* strip = dynamic_cast<TElStreifen*>(&m);
                                 if (!strip) RaiseUnDoSetterMismatch(m);
                                 strip->SetWirksam(r, v);
                             },
                             "SetWirksam"};
    SetWithUnDo(*this, FWirksam[r], value, std::move(setter));
}

void TElStreifen::SynchronizeAktiv() {
    for (TVisuStreifen* s : VisuStreifenListe())
        if (auto* other = dynamic_cast<TElStreifen*>(s); other && other != this) other->SetAktiv(FAktiv);
}

void TElStreifen::EdiDoAfterMouseMoveOhneBrueder() {
    TElStatik::EdiDoAfterMouseMoveOhneBrueder();
    ReApplyThrottled();
}

void TElStreifen::ReApplyThrottled() {
    if (!FAktiv || !(FWirksam.XY || FWirksam.YZ || FWirksam.XZ)) return;
    const uint32_t now = NowMs();
    // The distance is taken without sign, so a tick counter that wraps, say from 4294967290 to 10,
    // gives a large distance and applies at once. A call within 50 ms is dropped and leaves
    // LastMouseMove alone, so steady movement still gets through.
    const uint32_t d = now > LastMouseMove ? now - LastMouseMove : LastMouseMove - now;
    if (d <= 50) return;
    LastMouseMove = now;
    if (TAnlageVisu* v = AnlageVisu()) v->VisuApplyStreifen();
}
