#include "elements/material/ElKontDyn.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/MakroExceptionBase.h"
#include "core/SiUnits.h"
#include "core/VectU.h"
#include "core/ZStream.h"
#include "drives/AntrRecords.h"
#include "elements/material/ElDynDreh.h"
#include "elements/material/ElMarker.h"
#include "elements/material/ElSaege.h"
#include "elements/signal/SensorLists.h"
#include "plant/AnlageGlob.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"

using korvex::KontAxis;
using korvex::KontPlus;

namespace korvex {

TKoord KontAxis(TKontRichtung r) noexcept {
    switch (r) {
        case YPlus:
        case YMinus:
        case YCenter: return TKoord::ky;
        case ZPlus:
        case ZMinus:
        case ZCenter: return TKoord::kz;
        default: return TKoord::kx;
    }
}

bool KontPlus(TKontRichtung r) noexcept { return r == XPlus || r == YPlus || r == ZPlus; }

bool KontRichtungOk(TKontRichtung r) noexcept { return r >= XPlus && r <= ZMinus; }

TKontRichtung KontRichtungOf(TKoord axis, bool plus) noexcept {
    switch (axis) {
        case TKoord::ky: return plus ? YPlus : YMinus;
        case TKoord::kz: return plus ? ZPlus : ZMinus;
        default: return plus ? XPlus : XMinus;
    }
}

TKontRichtung FlipKontRichtung(TKontRichtung r, const TMatrixx& flip) {
    if (!KontRichtungOk(r)) return r;
    TVect unit{};
    unit[KontAxis(r)] = KontPlus(r) ? 1 : -1;
    TMatrixx m = flip;
    m.Vref = {};
    const TVect t = m.Mul(unit);
    for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz})
        if (t[k] != 0) return KontRichtungOf(k, t[k] > 0);
    return r;
}

TKontLists& KontLists() {
    static TKontLists lists;
    return lists;
}

std::vector<TElKontDyn*> KontDyns() {
    std::vector<TElKontDyn*> out;
    for (TEl* el : SensorLists().KontDynListe)
        if (auto* k = korvex::KontDynOf(el); k && !k->FModulIsUnTot) out.push_back(k);
    return out;
}

}  // namespace korvex

void CopyDynTransferData(TDynData& d, const TElDyn& dyn) {
    d.DynAbsPos = dyn.FAbsPos;
    d.DynSize = dyn.FSize;
    const auto* k = korvex::KontDynOf(&dyn);
    d.DynLaenge_my = k ? k->Laenge_my : 0;
    d.DynBaseData = dyn.DynBaseData;
}

namespace {

using korvex::KontRichtungOk;

TKoord Other1(TKoord a) { return a == TKoord::kx ? TKoord::ky : TKoord::kx; }
TKoord Other2(TKoord a) { return a == TKoord::kz ? TKoord::ky : TKoord::kz; }

// The material axis and the axis the saw crosses along, of a cut direction.
bool SchnittAchsen(TSchnittRichtung r, TKoord& material, TKoord& quer, bool& plus) {
    switch (r) {
        case srPXY: case srMXY: material = TKoord::kx; quer = TKoord::ky; break;
        case srPXZ: case srMXZ: material = TKoord::kx; quer = TKoord::kz; break;
        case srPYZ: case srMYZ: material = TKoord::ky; quer = TKoord::kz; break;
        case srPYX: case srMYX: material = TKoord::ky; quer = TKoord::kx; break;
        case srPZX: case srMZX: material = TKoord::kz; quer = TKoord::kx; break;
        case srPZY: case srMZY: material = TKoord::kz; quer = TKoord::ky; break;
        default: return false;
    }
    plus = r == srPXY || r == srPXZ || r == srPYZ || r == srPYX || r == srPZX || r == srPZY;
    return true;
}

TSchnittRichtung SchnittRichtungOf(TKoord material, TKoord quer, bool plus) {
    switch (material) {
        case TKoord::kx: return quer == TKoord::ky ? (plus ? srPXY : srMXY) : (plus ? srPXZ : srMXZ);
        case TKoord::ky: return quer == TKoord::kz ? (plus ? srPYZ : srMYZ) : (plus ? srPYX : srMYX);
        default: return quer == TKoord::kx ? (plus ? srPZX : srMZX) : (plus ? srPZY : srMZY);
    }
}



bool Spans(const TEl& saw, const TEl& m, TKoord k) {
    return saw.FAbsPos[k] <= m.FAbsPos[k] && saw.DiaEckeFunc()[k] >= m.DiaEckeFunc()[k];
}

TElDyn* MakePiece(const TVect& centre, const TVect& size, const TDynBaseData& base, bool turnable) {
    if (turnable) return korvex::CreateDynDreh(centre, size, base, false);
    return korvex::CreateDynamik(centre, size, base);
}

}  // namespace

TElKontDyn::TElKontDyn() {
    Tics.Include(Tn4);
    Tics.Include(Tn5);
    EdiNotSizeable();
}

TElKontDyn* TElKontDyn::Create(const TVect& centre, const TVect& size, const TDynBaseData& base) {
    std::unique_ptr<TElKontDyn> el = korvex::NewQuark<TElKontDyn>();
    TElKontDyn* k = el.get();
    korvex::AdoptElement(std::move(el));
    k->DynBaseData = base;
    k->FSize = size;
    k->SetAbsPosOhneLastMove({centre.kx - size.kx / 2, centre.ky - size.ky / 2, centre.kz - size.kz / 2});
    k->FOldPos = k->FAbsPos;
    k->FOldDiaEcke = k->DiaEckeFunc();
    k->FVisImageRec = base.DynImageTypeRec;
    k->FVisColor = k->FVisPaintColor = base.DynNormalColor;
    k->FVisSolid3D = base.DynSolid3D;
    k->FVisLines3D = base.DynLines3D;
    k->SetElName("Kontinuierliches Dynamik" + std::to_string(k->PrivId()));
    return k;
}

void TElKontDyn::JoinGlobalLists() {
    // Not among the ordinary products: it has a list of its own, and products stand on it.
    TElVis::JoinGlobalLists();
    if (GroupDummy) return;
    AddToList(korvex::SensorLists().KontDynListe);
    AddToList(SimGlobals().PlattformListe);
}

void TElKontDyn::Store(TZStream&) {}

std::string TElKontDyn::VisGetHint() const { return TElDyn::VisGetHint() + "\nID: " + std::to_string(PrivId()); }

TMarker* TElKontDyn::NearestMark(const TEl& marker) const {
    // Marks this far away are parked, not on the strand's path.
    constexpr int64_t kFar_my = 1'000'000'000;
    TMarker* best = nullptr;
    int64_t bestDist = kFar_my;
    for (int32_t i = 0; i < FMarkerList.Count(); ++i) {
        auto* m = korvex::MarkerOf(FMarkerList.GetMarker(i));
        if (!m || m->FErzeugerElMarker != &marker) continue;
        const int64_t d = VectDistance64(m->FAbsPos, marker.FAbsPos);
        if (d < bestDist) best = m, bestDist = d;
    }
    return best;
}

double TElKontDyn::GetLaenge_SI() const { return korvex::MyToSi(Laenge_my); }

int32_t TElKontDyn::Kopf() const {
    const TKontRichtung r = KontRichtung();
    const TKoord a = KontAxis(r);
    return KontPlus(r) ? FAbsPos[a] + Laenge_my : FAbsPos[a];
}

void TElKontDyn::SizeNeuBestimmen() {
    if (!Quelle) return;
    TVect pos = FAbsPos, size = FSize;
    Quelle->BoxFuer(*this, pos, size);
    const bool sizeChanged = size != FSize;
    if (pos != FAbsPos || sizeChanged) {
        FSize = size;
        SetAbsPosOhneLastMove(pos);
    }
    if (sizeChanged) {
        SetSimChanged(true);
        SetVisTurned2D(true);
        SetVisChanged3D(true);
    }
}

void TElKontDyn::KontDynWirdGemangelt(const TVect& nextMove) {
    Gemangelt = true;
    // The pulled length is the move's magnitude, whatever its sign; a length that cannot
    // be formed counts as 1.
    const double len = std::sqrt(double(nextMove.kx) * nextMove.kx + double(nextMove.ky) * nextMove.ky +
                                 double(nextMove.kz) * nextMove.kz);
    const int32_t d = std::isfinite(len) && len < double(MaxPlantCoord) ? korvex::RoundEvenInt32(len) : 1;
    const TKontRichtung r = KontRichtung();
    if (!KontRichtungOk(r)) throw EMakroException("#080818_1648\r\nKonDyn Error");
    Laenge_my += d;
    SizeNeuBestimmen();
    LastMove[KontAxis(r)] = KontPlus(r) ? d : -d;
    if (Quelle) Quelle->DynOutWirdGezogen(d, *this);
}

void TElKontDyn::WirstGezogen(int32_t laengeDif) {
    Gemangelt = true;
    const TKontRichtung r = KontRichtung();
    if (!KontRichtungOk(r)) throw EMakroException("#080902_2000\r\nTElKontDyn.WirstGezogen. ");
    if (Quelle) Quelle->DynOutWirdGezogen(laengeDif, *this);
    LastMove[KontAxis(r)] += KontPlus(r) ? laengeDif : -laengeDif;
}

void TElKontDyn::Tic1() {
    TElDyn::Tic1();
    FNeueStuecke.clear();
}

void TElKontDyn::Tic4() {
    Gemangelt = false;
    FNeueStuecke.clear();
    SizeNeuBestimmen();
    Schnittverwaltung();
}

void TElKontDyn::Tic5() {
    if (LastMove == korvex::NullVect) return;
    for (int32_t i = 0; i < FMarkerList.Count(); ++i)
        if (TEl* m = FMarkerList.GetMarker(i); m && !m->FModulIsUnTot) {
            m->RunMoveRelativOhneBrueder(LastMove);
            m->SetSimChanged(true);
        }
}

// ---- cuts -------------------------------------------------------------------------------------

namespace korvex {

void CheckDynBild(const TEl* el) {
    if (!korvex::DynOf(el) || ImageTypeKnown(el->FVisImageRec)) return;
    throw EMakroException(el->GetElName() + ": unbekannter Bildtyp " + std::to_string(el->FVisImageRec.IType));
}

void ManageCuts(TElDyn& body, const TCutAxis& axisOf, const TCutBase& baseOf, const std::function<void(std::size_t)>& execute) {
    auto point = [&](TSchnitt& c, TElSaege& saw) {
        if (c.Geschnitten) return;
        TKoord a{}, q{};
        bool plus = false;
        const TVect f = saw.Faden();
        TVect p = f;
        if (SchnittAchsen(c.SchnittRichtung, a, q, plus)) {
            const TKoord t = Other1(a) == q ? Other2(a) : Other1(a);
            p[a] = f[a] - baseOf(a, plus);
            p[q] = f[q] - body.FAbsPos[q];
            p[t] = body.FAbsPos[t] + body.FSize[t] / 2;
        }
        c.SchnittPosi.push_back(p);
    };
    auto start = [&](TElSaege& saw) {
        try {
            TSchnitt c;
            c.Saege = &saw;
            TKoord a = TKoord::kx;
            bool plus = true;
            if (axisOf(saw, a, plus)) {
                // The first cross axis whose extent the saw spans gives the other as the one
                // it crosses along.
                TKoord first = TKoord::kz, second = a == TKoord::kx ? TKoord::ky : TKoord::kx;
                if (a == TKoord::kz) {
                    first = TKoord::kx;
                    second = TKoord::ky;
                }
                if (Spans(saw, body, first))
                    c.SchnittRichtung = SchnittRichtungOf(a, second, plus);
                else if (Spans(saw, body, second))
                    c.SchnittRichtung = SchnittRichtungOf(a, first, plus);
                else
                    return;  // the saw spans neither cross axis: it never cuts
            }
            point(c, saw);
            body.Schnitte.push_back(std::move(c));
        } catch (const std::exception&) {
            throw EMakroException("#110713_0824\r\nInterner Fehler bei \"NeuerSchnitt\"");
        }
    };
    try {
        std::vector<TElSaege*> saws;
        for (TEl* s : KontLists().SaegeListe)
            if (auto* saw = korvex::OfFamily<TElSaege>(s); saw && !saw->FModulIsUnTot && saw->Saegt() && saw->Overlapp(body))
                saws.push_back(saw);
        std::vector<TSchnitt>& cuts = body.Schnitte;
        for (TElSaege* saw : saws) {
            auto it = std::find_if(cuts.begin(), cuts.end(), [saw](const TSchnitt& c) { return c.Saege == saw; });
            if (it != cuts.end())
                point(*it, *saw);
            else
                start(*saw);
        }
        std::erase_if(cuts, [&saws](const TSchnitt& c) {
            return std::find(saws.begin(), saws.end(), c.Saege) == saws.end();
        });
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            const TSchnitt& c = cuts[i];
            if (c.Geschnitten || c.SchnittRichtung == srNone || c.SchnittPosi.size() < 2 || !c.Saege) continue;
            TKoord a{}, q{};
            bool plus = false;
            SchnittAchsen(c.SchnittRichtung, a, q, plus);
            const int32_t first = c.SchnittPosi.front()[q], last = c.SchnittPosi.back()[q], size = body.FSize[q];
            // Complete only once the saw passed from outside one face to outside the other.
            if (!((first < 0 && last > size) || (last < 0 && first > size))) continue;
            execute(i);
            if (body.FModulIsUnTot) return;
        }
        std::erase_if(cuts, [](const TSchnitt& c) { return c.Saege == nullptr && !c.Geschnitten; });
    } catch (const std::exception&) {
        throw EMakroException("#090630_1113\r\nnoch unklar");
    }
}

namespace {

// Splits the product at `c` (from its position) on the axis: the part beyond becomes a
// product of its own with the open cuts (but `done`) and the marks that lie in it.
void SplitProduct(TElDynamik& d, TKoord a, int32_t c, const TSchnitt* done) {
    if (c <= 0 || c >= d.FSize[a]) return;
    TVect corner = d.FAbsPos, size = d.FSize;
    corner[a] += c;
    size[a] -= c;
    TElDynamik* piece =
        CreateDynamik({corner.kx + size.kx / 2, corner.ky + size.ky / 2, corner.kz + size.kz / 2}, size, d.DynBaseData);
    piece->LastMove = d.LastMove;
    for (TSchnitt& o : d.Schnitte) {
        if (&o == done || !o.Saege || o.Geschnitten) continue;
        if (o.SchnittCenter()[a] <= c) continue;
        TSchnitt moved = o;
        TVect shift{};
        shift[a] = -c;
        moved.AddConst(shift);
        piece->Schnitte.push_back(std::move(moved));
        o.Saege = nullptr;
    }
    for (int32_t m = d.FMarkerList.Count() - 1; m >= 0; --m) {
        auto* mark = korvex::MarkerOf(d.FMarkerList.GetMarker(m));
        if (!mark || mark->FModulIsUnTot || mark->Mitte()[a] < corner[a]) continue;
        d.FMarkerList.RemoveOneMarker(mark);
        mark->ChangeMarkedDyn(piece);
    }
    d.FSize[a] = c;
    d.SetAbsPosOhneLastMove(d.FAbsPos);
    d.FCenter = d.Mitte();
    d.Rebuild();
    for (TElDynamik* p : {&d, piece}) {
        p->SetVisTurned2D(true);
        p->SetVisChanged3D(true);
        p->SetSimChanged(true);
    }
}

// Rods are split at once where a rod saw that cuts touches them: at the saw's middle,
// across the axis its blade is thinnest along. A cut on a face leaves the rod whole, so a
// saw standing still splits a rod once.
void StabSchnittVerwaltung(TElDynamik& d) {
    for (TEl* s : KontLists().StabSaegeListe) {
        auto* saw = korvex::OfFamily<TElSaege>(s);
        if (!saw || saw->FModulIsUnTot || !saw->Saegt() || !saw->Overlapp(d)) continue;
        const TVect f = saw->Faden();
        const TKoord a = saw->SchnittRicht;
        SplitProduct(d, a, f[a] - d.FAbsPos[a], nullptr);
    }
}

}  // namespace

void ProductSchnittverwaltung(TElDynamik& d) {
    if (KontLists().StabSaegeListe.Count() != 0) StabSchnittVerwaltung(d);
    if (KontLists().SaegeListe.Count() == 0 && d.Schnitte.empty()) return;
    // An ordinary product is cut across the saw's thin axis; its points count from its position.
    ManageCuts(
        d,
        [](TElSaege& saw, TKoord& a, bool& plus) {
            saw.Faden();
            a = saw.SchnittRicht;
            plus = true;
            return true;
        },
        [&d](TKoord a, bool) { return d.FAbsPos[a]; },
        [&d](std::size_t i) {
            TSchnitt& cut = d.Schnitte[i];
            TKoord a{}, q{};
            bool plus = true;
            SchnittAchsen(cut.SchnittRichtung, a, q, plus);
            cut.Geschnitten = true;
            SplitProduct(d, a, cut.SchnittCenter()[a], &cut);
        });
}

}  // namespace korvex

void TElKontDyn::Schnittverwaltung() {
    korvex::ManageCuts(
        *this,
        [this](TElSaege&, TKoord& a, bool& plus) {
            const TKontRichtung r = KontRichtung();
            a = KontAxis(r);
            plus = KontPlus(r);
            return KontRichtungOk(r);
        },
        [this](TKoord a, bool plus) { return plus ? Kopf() : FAbsPos[a]; }, [this](std::size_t i) { SchneideAb(i); });
}

void TElKontDyn::SchneideAb(std::size_t index) {
    const TKontRichtung r = KontRichtung();
    if (!KontRichtungOk(r)) return;
    const TKoord a = KontAxis(r);
    const bool plus = KontPlus(r);
    TSchnitt& cut = Schnitte[index];
    const int32_t c = cut.SchnittCenter()[a];
    const int32_t len = plus ? -c : c;
    if (len <= 0 || len > Laenge_my) {
        cut.Geschnitten = true;
        return;
    }
    TVect corner = FAbsPos, size = FSize;
    if (plus) corner[a] = Kopf() + c;
    size[a] = len;
    const TVect centre{corner.kx + size.kx / 2, corner.ky + size.ky / 2, corner.kz + size.kz / 2};
    // Cuts between this one and the head go with the piece; the others stay on the rest.
    std::vector<TSchnitt> mit;
    for (std::size_t j = 0; j < Schnitte.size(); ++j) {
        if (j == index || !Schnitte[j].Saege) continue;
        const int32_t o = Schnitte[j].SchnittCenter()[a];
        const bool inPiece = plus ? (o > c && o < 0) : (o > 0 && o < c);
        if (inPiece) {
            TSchnitt moved = Schnitte[j];
            if (plus) {
                TVect d{};
                d[a] = len;
                moved.AddConst(d);
            }
            moved.KollapsRichtung();
            mit.push_back(std::move(moved));
            Schnitte[j].Saege = nullptr;  // emptied
            Schnitte[j].Geschnitten = false;
        } else {
            TVect d{};
            d[a] = plus ? len : -len;
            Schnitte[j].AddConst(d);
        }
    }
    TDynBaseData base = DynBaseData;
    bool turnable = false;
    if (Quelle && Quelle->PieceData(base, turnable)) base.OwnerGenOdDyn = nullptr;
    TElDyn* piece = MakePiece(centre, size, base, turnable);
    piece->LastMove = LastMove;
    FNeueStuecke.push_back(piece);
    for (TEl** in : {&SchlaufeIn, &UmlenkIn})
        if (*in) {
            TEl* sink = *in;
            (in == &SchlaufeIn ? piece->SchlaufeIn : piece->UmlenkIn) = sink;
            *in = nullptr;
            if (auto* s = dynamic_cast<TKontSenke*>(sink)) s->HabeMichInDynGewandelt(this, piece);
        }
    for (TSchnitt& m : mit) piece->Schnitte.push_back(std::move(m));
    // Marks lying in the piece go with it.
    for (int32_t i = FMarkerList.Count() - 1; i >= 0; --i) {
        auto* m = korvex::MarkerOf(FMarkerList.GetMarker(i));
        if (!m || m->FModulIsUnTot || !piece->Overlapp(*m)) continue;
        FMarkerList.RemoveOneMarker(m);
        m->ChangeMarkedDyn(piece);
    }
    Laenge_my -= len;
    if (!plus) {
        // The tail stays at the source: the head moves on by the piece.
        TVect p = FAbsPos;
        p[a] += len;
        SetAbsPosOhneLastMove(p);
    }
    SizeNeuBestimmen();
    Schnitte[index].Geschnitten = true;
}

// ---- the head among products ---------------------------------------------------------------

template <class F>
void TElKontDyn::ForProductsAtTheHead(F&& f) {
    thread_local std::vector<TEl*> others;
    korvex::ProductSearch().OverlappingDyns(*this, others);
    for (TEl* el : others) {
        if (FModulIsUnTot || Laenge_my <= 0) return;
        auto* o = korvex::DynamikOf(el);
        if (!o || o->FModulIsUnTot || o->DynInTunnel) continue;
        if (!korvex::MeetInPairs(*this, *o) || !korvex::BoxesIntersect(*this, *o)) continue;
        f(o);
    }
}

void TElKontDyn::TakeGrowthBack(TKoord a, bool plus, int64_t give) {
    if (give <= 0) return;
    // The material stands where it stood: the head and the points the saws left on the
    // material (counted from the head) keep their places.
    const auto back = static_cast<int32_t>(plus ? -give : give);  // the head's move
    Laenge_my -= static_cast<int32_t>(give);
    SizeNeuBestimmen();
    LastMove[a] += back;
    TVect shift{};
    shift[a] = -back;
    for (TSchnitt& c : Schnitte) c.AddConst(shift);
}

void TElKontDyn::HeadMeetsProducts(bool& changed) {
    // A piece cut off in this scan was made where the head had grown to and may lie in the
    // product ahead; the passes walk the products as the product phase began, without it:
    // it is pushed apart here first.
    for (TElDyn* piece : FNeueStuecke)
        if (!piece->FModulIsUnTot) piece->Tic4b(changed);
    const TKontRichtung r = KontRichtung();
    if (!Quelle || !KontRichtungOk(r) || Laenge_my <= 0) return;
    const TKoord a = KontAxis(r);
    if (a == TKoord::kz) {
        HeadMeetsProductsAlongZ(changed);
        return;
    }
    const TKoord q = a == TKoord::kx ? TKoord::ky : TKoord::kx;
    const bool plus = KontPlus(r);
    ForProductsAtTheHead([&](TElDynamik* o) {
        // A product lying on the material is carried by it; the material itself lies on
        // nothing (its source places it), so a product under its middle stops it too.
        if (korvex::InUpperHalf(o->FAbsPos.kz, *this)) return;
        const int32_t head = Kopf();
        const TVect b0 = o->FAbsPos, b1 = o->DiaEckeFunc();
        // How far the head must go back for its face to touch the product's (also when the
        // product lies wholly inside the material).
        const int64_t d = plus ? int64_t(head) - b0[a] : int64_t(b1[a]) - head;
        const bool beyondTail = plus ? b0[a] > FAbsPos[a] : b1[a] < DiaEckeFunc()[a];
        if (!beyondTail || d <= 0) return;
        // Moves toward each other in this scan: the head's along its direction.
        const int64_t towardHead = plus ? LastMove[a] : -int64_t(LastMove[a]);
        const int64_t towardProduct = plus ? -int64_t(o->LastMove[a]) : o->LastMove[a];
        // The head met it when the two came that deep into each other along the material in
        // this scan, or when the depth is the smaller way apart (the pairwise law's axis); a
        // product that came in across, or overlaps it across by less than half the narrower
        // of the two, lies at its side, not at its head (the material is not pushed sideways).
        const int64_t across = std::min<int64_t>(DiaEckeFunc()[q], b1[q]) - std::max<int64_t>(FAbsPos[q], b0[q]);
        const int64_t wayAcross = std::min<int64_t>(int64_t(b1[q]) - FAbsPos[q], int64_t(DiaEckeFunc()[q]) - b0[q]);
        if (2 * across < std::min(FSize[q], o->FSize[q]) || d > std::max(wayAcross, towardHead + towardProduct)) return;
        const bool held = o->Gehalten();
        const int64_t give = std::min<int64_t>(korvex::PairGiveWay(d, towardHead, towardProduct, false, held), Laenge_my);
        const int64_t push = held ? 0 : d - give;
        TakeGrowthBack(a, plus, give);
        if (push > 0) {
            TVect m{};
            m[a] = static_cast<int32_t>(plus ? push : -push);
            o->MoveBy(m);
        }
        if (give > 0 || push > 0) changed = true;
    });
}

void TElKontDyn::HeadMeetsProductsAlongZ(bool& changed) {
    const bool plus = KontPlus(KontRichtung());
    const int32_t dicke = SimGlobals().PlattFormDicke;
    ForProductsAtTheHead([&](TElDynamik* o) {
        const TVect b0 = o->FAbsPos, b1 = o->DiaEckeFunc(), s1 = DiaEckeFunc();
        // Over (under) the head, not beside the strand: inside it across by at least half the
        // narrower width on x and on y.
        bool over = true;
        for (TKoord q : {TKoord::kx, TKoord::ky}) {
            const int64_t across = std::min<int64_t>(s1[q], b1[q]) - std::max<int64_t>(FAbsPos[q], b0[q]);
            over = over && 2 * across >= std::min(FSize[q], o->FSize[q]);
        }
        if (!over) return;
        const int32_t head = Kopf();
        // How far the head must go back (or the product on) for the two faces to touch, and
        // what the two came toward each other in this scan.
        const int64_t d = plus ? int64_t(head) - b0.kz : int64_t(b1.kz) - head;
        const int64_t toward = plus ? int64_t(LastMove.kz) - o->LastMove.kz : int64_t(o->LastMove.kz) - LastMove.kz;
        if (d <= 0 || d > std::max<int64_t>(toward, 0) + dicke) return;
        int64_t give = 0, push = 0;
        if (plus && !o->Gehalten())
            push = d;  // it lies on the head and rides up with it
        else
            give = std::min<int64_t>(d, Laenge_my);
        TakeGrowthBack(TKoord::kz, plus, give);
        if (push > 0) o->MoveBy({0, 0, static_cast<int32_t>(push)});
        if (give > 0 || push > 0) changed = true;
    });
}

void korvex::StrandHeadsMeetProducts(bool& changed) {
    if (SensorLists().KontDynListe.Count() == 0) return;
    for (TElKontDyn* k : KontDyns()) {
        AnlageGlob().SetCurrentTicElement(k);
        k->HeadMeetsProducts(changed);
    }
}

// ---- conversions ------------------------------------------------------------------------------

TElDyn* TElKontDyn::WandleInDynamik() {
    TDynBaseData base = DynBaseData;
    base.DynImageTypeRec = TImageTypeRec::OfType(itQuad);
    base.DynKennung = 0;
    TElDyn* d = korvex::CreateDynamik(Mitte(), FSize, base);
    d->LastMove = LastMove;
    for (TEl** in : {&SchlaufeIn, &UmlenkIn})
        if (*in) {
            TEl* sink = *in;
            (in == &SchlaufeIn ? d->SchlaufeIn : d->UmlenkIn) = sink;
            *in = nullptr;
            if (auto* s = dynamic_cast<TKontSenke*>(sink)) s->HabeMichInDynGewandelt(this, d);
        }
    return d;
}

void TElKontDyn::VerbindeMitDynamik(TElDyn& dyn) {
    const TKontRichtung r = KontRichtung();
    if (!KontRichtungOk(r)) throw EMakroException("#080818_1650\r\nKontDyn.VerbindeMitDynamik");
    const TKoord a = KontAxis(r);
    const int64_t lo = std::min(FAbsPos[a], dyn.FAbsPos[a]);
    const int64_t hi = std::max(int64_t{FAbsPos[a]} + FSize[a], int64_t{dyn.FAbsPos[a]} + dyn.FSize[a]);
    Laenge_my = korvex::ClampToInt32(hi - lo);
    if (!KontPlus(r)) {
        TVect p = FAbsPos;
        p[a] = static_cast<int32_t>(lo);
        SetAbsPosOhneLastMove(p);
    }
    SizeNeuBestimmen();
    if (!SchlaufeIn) SchlaufeIn = dyn.SchlaufeIn;
    if (!UmlenkIn) UmlenkIn = dyn.UmlenkIn;
    dyn.MacheModulUnTot();
}

// ---- leaving the plant ------------------------------------------------------------------------

void TElKontDyn::MacheModulUnTot() {
    if (FModulIsUnTot) return;
    TElDyn::MacheModulUnTot();
    korvex::SensorLists().KontDynAbmeldeListe.RemoveAusLokalenListen(this);
}

void TElKontDyn::ModulWerdeUnTot() {
    if (TKontQuelle* q = Quelle) {
        Quelle = nullptr;
        q->KontDynGeht(*this);
    }
    Schnitte.clear();
    TElDyn::ModulWerdeUnTot();
}

void TElKontDyn::RemoveAusLokalenListen(TModul* removed) {
    TElDyn::RemoveAusLokalenListen(removed);
    if (SchlaufeIn == removed) SchlaufeIn = nullptr;
    if (UmlenkIn == removed) UmlenkIn = nullptr;
    for (TSchnitt& c : Schnitte)
        if (c.Saege == removed) c.Saege = nullptr;
    if (Quelle && dynamic_cast<TModul*>(Quelle) == removed) Quelle = nullptr;
}

// ---- loops and rolls ------------------------------------------------------------------------------

void TKontAufnehmer::SetTreiberIn(TEl* el) {
    if (el == dynamic_cast<TEl*>(this)) return;
    if (FTreiberListIn.empty()) FTreiberListIn.push_back(el);
    else FTreiberListIn.front() = el;
}

int32_t TKontAufnehmer::RankAfterDriver() const {
    // A chain that runs round in a circle ends after a hundred links.
    static thread_local int32_t depth = 0;
    const TEl* d = TreiberIn();
    if (!d || depth > 100 || !d->IsKontProcessor()) return 1;
    ++depth;
    const int32_t r = 1 + d->KontProcessOrder();
    --depth;
    return r;
}

void TKontAufnehmer::StoreTreiber(TZStream& s) const {
    s.PutList(FTreiberListIn);
    s.PutList(FTreiberListOut);
}

void TKontAufnehmer::LoadTreiber(TZStream& s) {
    FTreiberListIn.clear();
    FTreiberListOut.clear();
    s.GetList(FTreiberListIn);
    s.GetList(FTreiberListOut);
}

void TKontAufnehmer::AfterLoadTreiber() {
    if (FTreiberListIn.empty()) FTreiberListIn = {nullptr};
}

void TKontAufnehmer::TakeConverted(TElDyn* oldDyn, TElDyn* newDyn, const char* error) {
    if (oldDyn == DynIn) {
        DynIn = newDyn;
        return;
    }
    if (DynIn && newDyn) throw EMakroException(error);
}

void TKontAufnehmer::DeleteMarks() {
    korvex::MarkerMassenLoeschung = true;
    for (TMarker* m : FMarks) m->MacheModulUnTot();
    FMarks.clear();
    korvex::MarkerMassenLoeschung = false;
}

void TKontAufnehmer::LeavePlant(TEl& self, TEl* TElDyn::*link) {
    if (DynIn && DynIn->*link == &self) DynIn->*link = nullptr;
    DynIn = nullptr;
    for (TEl* p : korvex::KontLists().ProzessorListe.Items())
        if (p != &self) p->RemoveAusLokalenListen(&self);
    DeleteMarks();
}

void TKontAufnehmer::ForgetIn(TModul* removed) {
    for (auto* list : {&FTreiberListIn, &FTreiberListOut})
        for (TEl*& e : *list)
            if (e == removed) e = nullptr;
    if (DynIn == removed) DynIn = nullptr;
    std::erase_if(FMarks, [removed](TMarker* m) { return m == removed; });
}

void TKontAufnehmer::DeleteOwn(TElDyn*& d) {
    TElDyn* own = d;
    if (!own) return;
    d = nullptr;
    if (auto* k = korvex::KontDynOf(own)) k->Quelle = nullptr;
    own->MacheModulUnTot();
}

// ---- deleting all of it --------------------------------------------------------------------------

void korvex::KontinuierlicheDynsLoeschen() {
    // Marks on material inside loops and rolls go with the material.
    for (TEl* p : KontLists().ProzessorListe.Items())
        if (auto* a = dynamic_cast<TKontAufnehmer*>(p)) a->DeleteMarks();
    for (TElKontDyn* k : KontDyns()) k->MacheModulUnTot();
}
