/*
 * Looks in each scan for an object that overlaps the clamp and, while one is held, asks a linear
 * mover or a chain segment to shift so that the clamp follows it. Tic3b is the entry: it branches
 * on FKlammStatus to one of the Try methods, which set cover and status and pass a target point to
 * ShiftTowards, where it becomes a signed distance along the line. The status carries over from
 * scan to scan and decides what is looked for next, while the cover is found anew. The rest stores
 * the clamp, maintains its pointers and signals, and offers its state to scripts.
 */
#include "elements/material/ElKlammer.h"

#include <cmath>

#include "core/Units.h"
#include "core/ZStream.h"
#include "elements/material/ElKette.h"
#include "elements/material/ElLinear.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/AtomRef.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

constexpr uint32_t KlammerRot = 255;
// Files written before version 5.1 of 2015, build 276 keep the classes in a flag word.
constexpr uint32_t kWriterWithSensorClasses = 0x510F0114;

int32_t Round32(double v) { return korvex::ClampToInt32(std::llrint(v)); }

// The unit direction of a clampable line, or none for anything else.
bool LineDirection(const TElStatik* el, TRealVect& e) {
    if (const auto* m = korvex::OfFamily<TElLinearEndS>(el)) {
        e = m->SimEVect();
        return true;
    }
    // A segment without a chain gives no direction, since the hot spot to be shifted belongs to
    // the chain.
    if (const auto* s = korvex::OfFamily<TElSegment>(el); s && s->FKette) {
        e = s->EVect;
        return true;
    }
    return false;
}

}  // namespace

TElKlammer::TElKlammer() { Tics.Include(Tn3b); }

void TElKlammer::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Aktiv", "Active", "Actif", "Activo");
    auto bedeckt = korvex::Caption4("Bedeckt", "Covered", "Couvert", "Cubierto");
    if (phase == iiCreate) {
        IntfAktiv = static_cast<TIntfInfo*>(NewIntfInfo(aktiv));
        IntfBedeckt = static_cast<TIntfInfo*>(NewIntfInfo(bedeckt));
        IntfAktiv->InitBlind(aktiv, atBit, mbAusg);
        IntfBedeckt->InitBlind(bedeckt, atBit, mbEing);
    } else if (phase == iiInit) {
        IntfAktiv->SetIntfName(aktiv);
        IntfBedeckt->SetIntfName(bedeckt);
    }
}

// Both halves of a step must move the same data in the same order, or whatever is read after it is
// misplaced.
const korvex::TFieldList<TElKlammer>& TElKlammer::Fields() {
    using F = korvex::TFieldList<TElKlammer>;
    static const F list{
        // The line it moves: the origin is stored as none.
        F::Step([](TElKlammer& k, TZStream& s) { s.PutPtr(k.ShiftElem == Ursprung() ? nullptr : k.ShiftElem); },
                [](TElKlammer& k, TZStream& s) { s.GetPtr(k.ShiftElem); }),
        F::Ptr(&TElKlammer::FOpferOwner),
        F::Of(&TElKlammer::ShiftVect),
        F::Step([](TElKlammer& k, TZStream& s) { k.FBuendig.StoreFeature(s); },
                [](TElKlammer& k, TZStream& s) { k.FBuendig.LoadFeature(s); }),
        F::Reserve(&TElKlammer::Real0),
        F::Reserve(&TElKlammer::Real1),
        F::Reserve(&TElKlammer::Real2),
        F::Reserve(&TElKlammer::Real3),
        F::Reserve(&TElKlammer::Integer0),
        F::Reserve(&TElKlammer::Integer1),
        F::Reserve(&TElKlammer::Integer2),
        F::Reserve(&TElKlammer::Integer3),
        // Written as 0; files of writers before the sensor classes keep what the clamp
        // reacts to in it.
        F::Step([](TElKlammer&, TZStream& s) { s.WriteWord(0); },
                [](TElKlammer& k, TZStream& s) {
                    // The word is read before the version test because it is in the stream either
                    // way; returning first would leave it for the next field. As an example, flags
                    // 6 (binary 110) from an old file turns on both product kinds and the cams,
                    // and leaves marks and continuous material off.
                    const uint16_t flags = s.ReadWord();
                    if (korvex::StreamWriterVersion >= kWriterWithSensorClasses) return;
                    k.FSensClassRec.FSensMark = (flags & 1) != 0;
                    k.FSensClassRec.FSensNormDyn = k.FSensClassRec.FSensDrehDyn = (flags & 2) != 0;
                    k.FSensClassRec.FSensStatik = (flags & 4) != 0;
                    k.FSensClassRec.FSensKontDyn = (flags & 8) != 0;
                }),
        F::Reserve(&TElKlammer::Word0),
        F::Reserve(&TElKlammer::DWord1),
        F::Reserve(&TElKlammer::DWord2),
        F::Reserve(&TElKlammer::DWord3),
        F::Reserve(&TElKlammer::Vect0),
        F::Reserve(&TElKlammer::Vect1),
        F::Step(
            [](TElKlammer& k, TZStream& s) {
                for (double e : k.Matrix0.E) s.WriteReal(e);
                s.WriteVect(k.Matrix0.Vref);
            },
            [](TElKlammer& k, TZStream& s) {
                for (double& e : k.Matrix0.E) e = s.ReadReal();
                s.ReadVect(k.Matrix0.Vref);
            }),
        F::Step([](TElKlammer& k, TZStream& s) { s.WriteStringList(k.ResStrings); },
                [](TElKlammer& k, TZStream& s) { k.ResStrings = s.ReadStringList(); }),
        // A new clamp reacts to marks only.
        F::AfterDefaults([](TElKlammer& k) {
            k.ShiftElem = Ursprung();
            k.FSensClassRec = TSensClassRec{};
            k.FSensClassRec.FSensNormDyn = false;
            k.FSensClassRec.FSensDrehDyn = false;
            k.FSensClassRec.FSensKontDyn = false;
            k.FSensClassRec.FSensStatik = false;
            k.FSensClassRec.FSensMark = true;
        }),
    };
    return list;
}

void TElKlammer::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
    // The origin was stored as none, so none becomes the origin again here.
    if (!ShiftElem) ShiftElem = Ursprung();
}

void TElKlammer::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    if (removed == BedecktVonEl) BedecktVonEl = nullptr;
    // Falls back to the origin instead of null, so the clamp stays valid but moves nothing.
    if (removed == ShiftElem) ShiftElem = Ursprung();
    if (removed == FOpferOwner) FOpferOwner = nullptr;
}

bool TElKlammer::DoYouHavePointerTo(const TModul* m) const {
    return TElAmorphAdr::DoYouHavePointerTo(m) || (m && m != Ursprung() && m == ShiftElem);
}

void TElKlammer::SetShiftElem(TElStatik* el) {
    if (!el) el = Ursprung();
    // An unchanged choice leaves no undo entry.
    if (el == ShiftElem) return;
    // Recorded before the assignment, while ShiftElem still holds the old line. Undo comes back
    // through this same method with the resolved reference.
    RecordEdit(*this, TAtomRef(el), TAtomRef(ShiftElem), TUnDoSetter<TAtomRef>{[](TModul& m, const TAtomRef& r) {
                                                              auto& k = dynamic_cast<TElKlammer&>(m);
                                                              k.SetShiftElem(korvex::StatikOf(r.Resolve()));
                                                          },
                                                          "SetShiftElem"});
    ShiftElem = el;
}

// Walks up from the clamp's parent. A chain contributes each of its segments singly, because the
// chosen segment also fixes the direction in which the clamp measures.
std::vector<TElStatik*> TElKlammer::BewegtChoices() const {
    std::vector<TElStatik*> out;
    if (TElStatik* root = Ursprung()) out.push_back(root);
    for (const TElStatik* a = FVater; a; a = a->FVater) {
        if (auto* m = korvex::OfFamily<TElLinearEndS>(const_cast<TElStatik*>(a))) out.push_back(m);
        if (const auto* k = korvex::OfFamily<TElKette>(a))
            for (int32_t i = 0; i < k->KlammLinCount(); ++i) out.push_back(k->KlammLin(i));
    }
    return out;
}

// A signal that is not in use counts as active, so a clamp without wiring works at once.
bool TElKlammer::Aktiv() const { return !IntfAktiv || !IntfAktiv->Used() || IntfAktiv->GX(); }

// Back to free, so the next scan searches all enabled classes again and a product gets a new
// offset.
void TElKlammer::KlammNotAccepted(TEl*) { FKlammStatus = ksFrei; }

void TElKlammer::ShiftTowards(const TVect& target, int32_t prio) {
    TRealVect e{};
    // With the origin as line the method ends here. The callers have set the status already, so
    // the clamp still counts as clamping although nothing is moved.
    if (!LineDirection(ShiftElem, e)) return;
    ShiftEVect = e;
    const TVect c = Mitte();
    // Projects the way to the target onto the unit direction; the part across the line is dropped.
    // With e = (0.6, 0.8, 0) and a target 100 further on x, d is 60, ShiftVect becomes (-36, -48,
    // 0) and the shift is +60.
    const double d = double(target.kx - c.kx) * e.x + double(target.ky - c.ky) * e.y + double(target.kz - c.kz) * e.z;
    ShiftVect = {-Round32(d * e.x), -Round32(d * e.y), -Round32(d * e.z)};
    const double len = std::sqrt(double(ShiftVect.kx) * ShiftVect.kx + double(ShiftVect.ky) * ShiftVect.ky +
                                 double(ShiftVect.kz) * ShiftVect.kz);
    // The length comes from the rounded vector, so the two agree; it has lost the sign, which d
    // gives back.
    const int32_t shift = d < 0 ? -Round32(len) : Round32(len);
    if (auto* m = korvex::OfFamily<TElLinearEndS>(ShiftElem))
        m->KlammerMovesHotSpot(this, shift, prio);
    else if (auto* s = korvex::OfFamily<TElSegment>(ShiftElem))
        s->KlammerMovesHotSpot(this, shift, prio);
}

namespace {
// The first hit in list order wins, not the nearest one; dead elements are passed over.
TEl* FirstOverlapping(const TElemList& list, const TEl& self, const TEl* skip = nullptr) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        TEl* e = list.Get(i);
        if (e != skip && e != &self && !e->FModulIsUnTot && e->Overlapp(self)) return e;
    }
    return nullptr;
}
}  // namespace

// Serves both to catch a mark and to keep it: it runs again in each scan while the status is
// ksMark. The target is the mark's centre, so no offset is kept.
bool TElKlammer::TryMark() {
    BedecktVonEl = FirstOverlapping(SimGlobals().MarkListe, *this);
    if (BedecktVonEl && Aktiv()) {
        FKlammStatus = ksMark;
        ShiftTowards(BedecktVonEl->Mitte(), tpMedium);
    } else {
        FKlammStatus = ksFrei;
    }
    return FKlammStatus != ksFrei;
}

bool TElKlammer::TryDyn() {
    std::vector<TEl*> found;
    korvex::ProductSearch().OverlappingDyns(*this, found);
    BedecktVonEl = nullptr;
    for (TEl* d : found) {
        // Turning and ordinary products are enabled separately; one of a kind that is switched off
        // does not count as cover.
        const bool dreh = korvex::IsDrehDyn(d);
        if ((dreh && FSensClassRec.FSensDrehDyn) || (!dreh && FSensClassRec.FSensNormDyn)) {
            BedecktVonEl = d;
            break;
        }
    }
    if (!BedecktVonEl || !Aktiv()) {
        FKlammStatus = ksFrei;
        return false;
    }
    // The offset is taken when the product first covers the clamp.
    if (FKlammStatus != ksDyn) KlammOffset = VectMinus(Mitte(), BedecktVonEl->FAbsPos);
    FKlammStatus = ksDyn;
    // If the clamp's centre is at 1000 and the product at 800 on first contact, the offset is 200
    // and the first shift 0. With the product at 830 the target is 1030, which pulls the clamp by
    // 30.
    DynKlammPunkt = VectPlus(BedecktVonEl->FAbsPos, KlammOffset);
    ShiftTowards(DynKlammPunkt, tpMedium);
    return true;
}

bool TElKlammer::TryKontDyn() {
    BedecktVonEl = FirstOverlapping(korvex::SensorLists().KontDynListe, *this);
    if (!BedecktVonEl || !Aktiv()) {
        FKlammStatus = ksFrei;
        return false;
    }
    int32_t prio = tpMedium;
    // First contact starts the target at the clamp's own centre and asks with the lower priority;
    // from the next scan on it asks with tpMedium.
    if (FKlammStatus != ksKontDyn) {
        DynKlammPunkt = Mitte();
        prio = tpLow;
    }
    FKlammStatus = ksKontDyn;
    // The strand's position is no use as a reference, since it can grow at the head while its
    // position stays. The target therefore adds up the moves: from 1000 with 5 per scan it goes to
    // 1005, then 1010.
    VectAdd(DynKlammPunkt, BedecktVonEl->LastMove);
    ShiftTowards(DynKlammPunkt, prio);
    return true;
}

bool TElKlammer::TryNase() {
    BedecktVonEl = FirstOverlapping(korvex::SensorLists().NasenListe, *this);
    if (BedecktVonEl && Aktiv()) {
        FKlammStatus = ksNase;
        ShiftTowards(BedecktVonEl->Mitte(), tpMedium);
    } else {
        FKlammStatus = ksFrei;
    }
    return FKlammStatus != ksFrei;
}

void TElKlammer::Tic3b() {
    // Its destructor reports the cover and refreshes the view on every way out, after the Try
    // methods have settled BedecktVonEl.
    struct Report {
        TElKlammer& k;
        ~Report() {
            if (k.IntfBedeckt && k.IntfBedeckt->Used()) k.IntfBedeckt->SX(k.BedecktVonEl != nullptr);
            k.VisZQInvalidate();
        }
    } report{*this};
    // Runs before the search, so what the script changes on the clamp counts in this same scan.
    RunScript();
    BedecktVonEl = nullptr;
    const TSensClassRec& c = FSensClassRec;
    // A clamp that holds something retries only that class, so no other kind can take over. When
    // the object is lost the status becomes free, and the full search starts in the next scan.
    switch (FKlammStatus) {
        case ksFrei:
            // The order is the precedence: marks, products, continuous material, cams.
            if (c.FSensMark && TryMark()) break;
            if ((c.FSensNormDyn || c.FSensDrehDyn) && TryDyn()) break;
            if (c.FSensKontDyn && TryKontDyn()) break;
            if (c.FSensStatik) TryNase();
            break;
        case ksMark: TryMark(); break;
        case ksDyn: TryDyn(); break;
        case ksKontDyn: TryKontDyn(); break;
        case ksNase: TryNase(); break;
    }
}

// The colour shows cover, not clamping: a covered clamp that is not active changes colour too.
uint32_t TElKlammer::GetVisColor3D() const { return BedecktVonEl ? KlammerRot : FVisColor; }

namespace {
const std::array<TAntrDeklaName, 1>& KlammerNames() {
    static const std::array<TAntrDeklaName, 1> names{{{korvex::kw::Clamping, pnKlammer, ptBit, u_bool, rwR}}};
    return names;
}
}  // namespace

bool TElKlammer::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, KlammerNames(), nameUpper, rec, list) ||
           TElAmorphAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElKlammer::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // True is given as all 32 bits set, not as 1.
    if (num == pnKlammer) return [this](uint32_t& v) { v = Klammert() ? 0xFFFFFFFFu : 0u; };
    return TElAmorphAdr::EdiElemNumGetMethod(num, subNr);
}
