#pragma once
// Continuous material: a strand, web or band that its source (a continuous generator, a
// loop or a diverter roll) places and sizes in every scan along one axis. Mangles pull its
// head, saws cut pieces off it, loops and rolls take it in, a melter joins products into
// it. It exists only while the plant runs: nothing of it is stored.

#include <cstdint>
#include <functional>
#include <vector>

#include "elements/signal/KontRichtung.h"
#include "plant/ElDyn.h"
#include "plant/ElemList.h"

class TElKontDyn;
class TMatrixx;

namespace korvex {
// The axis of a direction (x for XPlus and XMinus ...); kx for the others.
TKoord KontAxis(TKontRichtung r) noexcept;
// XPlus, YPlus, ZPlus.
bool KontPlus(TKontRichtung r) noexcept;
// One of the six directions of material.
bool KontRichtungOk(TKontRichtung r) noexcept;
// The direction along the axis, plus or minus.
TKontRichtung KontRichtungOf(TKoord axis, bool plus) noexcept;
// The direction that the matrix turns the direction into (others stay).
TKontRichtung FlipKontRichtung(TKontRichtung r, const TMatrixx& flip);

// The lists of the continuous material's elements (references only).
struct TKontLists {
    TElemList SaegeListe;      // saws that cut continuous material and products
    TElemList StabSaegeListe;  // saws that cut rods
    TElemList MangelListe;     // mangles (products ask them in tick phase 4)
    TElemList ProzessorListe;  // generators, loops and diverter rolls
};
TKontLists& KontLists();
}  // namespace korvex

// What a loop or roll keeps of the material that entered it.
struct TDynData {
    bool SchonBekannt = false;
    TVect DynAbsPos{};
    TVect DynSize{};
    int32_t DynLaenge_my = 0;
    TDynBaseData DynBaseData;
};
// Fills the record from a product or continuous material.
void CopyDynTransferData(TDynData& d, const TElDyn& dyn);

// The element at the tail of continuous material that feeds it.
class TKontQuelle {
public:
    virtual ~TKontQuelle() = default;
    // The direction of the material it feeds.
    virtual TKontRichtung QuellRichtung(const TElKontDyn& k) const = 0;
    // The material's box from its length (position and size; only the source knows where
    // the tail lies).
    virtual void BoxFuer(const TElKontDyn& k, TVect& pos, TVect& size) const = 0;
    // The material was pulled by d micrometres.
    virtual void DynOutWirdGezogen(int32_t d, TElKontDyn& k) = 0;
    // The tail end is free.
    virtual bool OpenEnd() const = 0;
    // The material leaves the plant: the back reference goes.
    virtual void KontDynGeht(TElKontDyn& k) = 0;
    // The data of a piece cut off (true when the source has its own; `turnable` makes the
    // piece a rotatable product).
    virtual bool PieceData(TDynBaseData& /*data*/, bool& /*turnable*/) const { return false; }
};

// An element that the head of material runs into (a loop or a roll): told when the
// material it takes in is replaced by an ordinary product.
class TKontSenke {
public:
    virtual ~TKontSenke() = default;
    virtual void HabeMichInDynGewandelt(TElDyn* oldDyn, TElDyn* newDyn) = 0;
};

class TMarker;
class TZStream;

// What loops and rolls share: the material they take in, their input driver (entry 0 of
// the in list: the processor that feeds them, nil for none), and the marks on the material
// inside them.
class TKontAufnehmer : public TKontSenke {
public:
    TElDyn* DynIn = nullptr;
    TDynData LastDynInData;
    std::vector<TEl*> FTreiberListIn{nullptr};
    std::vector<TEl*> FTreiberListOut;
    std::vector<TMarker*> FMarks;

    TEl* TreiberIn() const { return FTreiberListIn.empty() ? nullptr : FTreiberListIn.front(); }
    void SetTreiberIn(TEl* el);
    // After the processors on the input driver chain (generators rank 0).
    int32_t RankAfterDriver() const;
    void StoreTreiber(TZStream& s) const;
    void LoadTreiber(TZStream& s);
    // An empty input list holds "none".
    void AfterLoadTreiber();
    // The material in the element became an ordinary product (error text when another
    // one claims to be the input).
    void TakeConverted(TElDyn* oldDyn, TElDyn* newDyn, const char* error);
    // Deletes the marks held inside.
    void DeleteMarks();

protected:
    // The element leaves the plant: the input forgets it, the other processors drop it,
    // the marks go. `link` is the input's reference to such an element.
    void LeavePlant(TEl& self, TEl* TElDyn::*link);
    void ForgetIn(TModul* removed);
    // Deletes a piece of material the element made (its source is gone first).
    static void DeleteOwn(TElDyn*& d);
};

class TElKontDyn : public TElDyn {
public:
    TElKontDyn();
    TElKontDyn* AsKontDyn() noexcept override { return this; }
    // The material at a centre with a size and base data; the plant owns it.
    static TElKontDyn* Create(const TVect& centre, const TVect& size, const TDynBaseData& base);

    TKontQuelle* Quelle = nullptr;  // the source (generator, loop or roll)
    int32_t Laenge_my = 0;

    TKontRichtung KontRichtung() const { return Quelle ? Quelle->QuellRichtung(*this) : XYZNone; }
    // The box from the length and the source.
    void SizeNeuBestimmen();
    // A mangle pulls the head by the move.
    void KontDynWirdGemangelt(const TVect& nextMove);
    // A roll that the head runs into is pulled on its output.
    void WirstGezogen(int32_t laengeDif);
    // Cuts of the saws touching the material; the pieces cut off become products.
    void Schnittverwaltung();
    // In each pass of the pushing: the head and the products ahead of it that it is inside
    // (all but those lying on the material) meet as two products do. The head gives way by taking back the growth
    // (the tail stays at the source, the material and its cut points do not move), or pushes
    // a product on that came into it; a product that is held stops the head.
    void HeadMeetsProducts(bool& changed);
    // The same for a head that rises or sinks. Rising, its top is the platform the products
    // over it stand on: a product that lies on the head (its bottom within what the two came
    // toward each other and the platform thickness below the head) rides up with it; a
    // held one stops the head. Sinking, it meets the products under it, which stand on what
    // carries them: the head takes its growth back to their tops.
    void HeadMeetsProductsAlongZ(bool& changed);
    // The live products at one height with the head that the material may meet (its box
    // inside theirs, the pairs' rules kept), for f, while the material lasts.
    template <class F>
    void ForProductsAtTheHead(F&& f);
    // The head goes back by give along a (its growth taken back); the tail and the points
    // the saws left on the material keep their places.
    void TakeGrowthBack(TKoord a, bool plus, int64_t give);
    // An ordinary product in place of the whole material (the caller deletes the material).
    TElDyn* WandleInDynamik();
    // Joins a product into the material and deletes it.
    void VerbindeMitDynamik(TElDyn& dyn);
    bool OpenEnd() const { return Quelle && Quelle->OpenEnd(); }
    double GetLaenge_SI() const;
    // The head's coordinate on the axis of the direction.
    int32_t Kopf() const;

    // The plain hint and the atom ID on a line of its own.
    std::string VisGetHint() const override;
    // Among the marks on the material that the marking element made, the one nearest to
    // it (marks a kilometre or farther away do not count); nil when none.
    TMarker* NearestMark(const TEl& marker) const;
    bool EdiNoDeleteQuestion() const override { return false; }
    // Known to the forms and pictures by its class name, though never stored.
    std::string ZStreamName() const override { return "TElKontDyn"; }
    void EdiResizeAbsolute(const TVect&) override {}
    void JoinGlobalLists() override;
    // Nothing is stored.
    void Store(TZStream& s) override;
    void MacheModulUnTot() override;
    void ModulWerdeUnTot() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void Tic1() override;
    void Tic4() override;
    void Tic5() override;
    TBeweger* EckBewegerFunc() override { return &FBeweger; }

private:
    // The move of the material's top: what products lying on it are carried by.
    class TKontBeweger : public TBeweger {
    public:
        using TBeweger::TBeweger;
        TVect GetNextMove() const override { return BewegerOwner()->LastMove; }
    };
    TKontBeweger FBeweger{this};
    // The pieces cut off in this scan: they take their part in its pushing passes.
    std::vector<TElDyn*> FNeueStuecke;
    void SchneideAb(std::size_t index);
};

class TElSaege;

namespace korvex {
// The cut management that strands and ordinary products share. The saws that cut and touch
// the body add their middle as a point to their cut each scan (a new cut takes its direction
// from the material axis and the cross axis the saw spans); cuts of saws that left are
// dropped; a cut whose points lie outside both faces of the crossing axis is executed.
// `axisOf` gives the material axis for a saw (false: no direction, the cut is never made),
// `baseOf` where a point is counted from on that axis.
using TCutAxis = std::function<bool(TElSaege& saw, TKoord& axis, bool& plus)>;
using TCutBase = std::function<int32_t(TKoord axis, bool plus)>;
void ManageCuts(TElDyn& body, const TCutAxis& axisOf, const TCutBase& baseOf, const std::function<void(std::size_t)>& execute);
// Ordinary products are cut across the saw's thin axis; the part beyond a complete cut
// becomes a product of its own with the cuts and marks that lie in it.
void ProductSchnittverwaltung(TElDynamik& d);
// The live continuous materials of the plant, in list order.
std::vector<TElKontDyn*> KontDyns();
// Stops the scan with a clear error when the picture record of a strand or a product is
// damaged (the views could not draw it); nothing for other elements.
void CheckDynBild(const TEl* el);
// Deletes every continuous material (the material and the marks that loops and rolls hold).
void KontinuierlicheDynsLoeschen();
// The heads of all strands meet the products ahead of them (the pushing passes' turn of the
// continuous material).
void StrandHeadsMeetProducts(bool& changed);
}  // namespace korvex
