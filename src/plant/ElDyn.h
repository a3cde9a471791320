#pragma once
// Products: the base data a generator hands to its products, the change record of that
// data, the marks a product carries, the corner movers, and the moving products
// themselves (TElDyn, and TElDynamik with eight corners and their physics).
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "core/VectU.h"
#include "plant/ElVis.h"
#include "plant/ProductHeap.h"
#include "plant/SpatialGrid.h"

class TElDyn;
class TElDynamik;
class TZStream;
class TXStream;

namespace korvex {
// What a product found around its region in the lists the product search keeps for it
// (the givers, the platforms, the terminators): the places of the members whose filed
// boxes meet Around, ascending, list by list. Kept in the product, so that the line is
// fetched with the product's own; one cache line.
struct TNearMembers {
    static constexpr int32_t Lists = 3, Capacity = 9;
    TFloorBox Around;
    uint64_t Version = 0;   // the search's version of those lists then (0: never filled)
    int8_t Count[Lists]{};  // per list; -1: more than the entry holds (the grid is asked)
    int32_t Ids[Capacity]{};
};
static_assert(sizeof(TNearMembers) == 64);
// The same for the pushers (their list keeps its members; their boxes change while they
// move): the places of the pushers whose filed boxes met Around when it was filled, and how
// many box changes of the pushers' part had been logged then.
struct TNearPushers {
    static constexpr int32_t Capacity = 4;
    TFloorBox Around;
    uint64_t Filing = 0;   // the filing of the pushers' part then (0: never filled)
    uint32_t Seen = 0;     // the part's box changes logged then
    int32_t Count = 0;     // -1: more than the entry holds (the grid is asked)
    int32_t Ids[Capacity]{};
};
static_assert(sizeof(TNearPushers) == 48);
}  // namespace korvex

// The generator record: while ListAktiv, a product tests overlaps only against GenDynList.
struct TDynGenRec {
    bool ListAktiv = false;
    TElemList* GenDynList = nullptr;
    void Put(bool listAktiv, TElemList* list) {
        ListAktiv = listAktiv;
        GenDynList = list;
    }
    bool operator==(const TDynGenRec&) const = default;
};

// Change flags of the base data: one per field that a changing element can set on the
// products it handles. Stored as two 32-bit flag words.
enum TChgFlag : uint8_t {
    ChgNormalColor, ChgAlarmColor, ChgRandomColor, ChgKennung, ChgEinsinkTiefe_my, ChgVSpeed_my_s, ChgClass,
    ChgSichtBarWieGen, ChgInSensitiv, ChgInVisible, ChgUnGreifbar, ChgBaseBoolRes3, ChgBaseBoolRes4,
    ChgBaseBoolRes5, ChgBaseBoolRes6, ChgBaseBoolRes7, ChgImageTypeRec, ChgTurnable, ChgStorable,
    ChgCenterPoints, ChgEdgePoints, ChgOnlyZ, ChgFillable, ChgInaktivDyn, ChgMitLabel, ChgBarCodeLabel,
    ChgNurIdLabel, ChgRfidLabel, ChgGenRec, ChgKeineInnenEcken, ChgNurX_Kolli, ChgNurY_Kolli, ChgNurZ_Kolli,
    ChgLines3D, ChgSolid3D, ChgResByte0, ChgResWord0, ChgResDWord1, ChgResReal0, ChgResReal1, ChgResVect0,
    ChgResVect1, ChgImageClass, ChgSimShape, ChgRes44, ChgRes45, ChgRes46, ChgRes47
};
inline constexpr int32_t ChgFlagCount = 48;

struct TChangeBaseData {
    std::array<bool, ChgFlagCount> Flags{};
    bool Get(TChgFlag f) const noexcept { return Flags[f]; }
    void Set(TChgFlag f, bool v) noexcept { Flags[f] = v; }
    void Store(TZStream& s) const;
    void Load(TZStream& s);
    bool operator==(const TChangeBaseData&) const = default;
};

// The base data of a product (what its generator gives it).
// The fields the products' tick 4 alone reads come first, those that its tick 4, its passes
// and its phase 5 read come last: each group shares a line with the product's own fields
// of those walks (see TElDyn).
struct TDynBaseData {
    int32_t DynEinsinkTiefe_my = 0;
    int32_t DynVSpeed_my_s = 400000;  // fall speed
    bool DynUnGreifbar = false;
    bool DynRandomColor = false;
    bool DynNurX_Kolli = false;
    bool DynNurY_Kolli = false;
    int32_t DynKennung = 0;
    TEl* OwnerGenOdDyn = nullptr;  // the generator or product it came from (not stored)
    std::string DynClass = "TELDYNAMIK";  // stream name of the product class
    bool DynSichtBarWieGen = false;
    bool DynInSensitiv = false;
    bool DynInVisible = false;
    std::array<bool, 5> DynBaseBoolRes{};  // DynBaseBoolRes3 .. DynBaseBoolRes7
    TImageTypeRec DynImageTypeRec = TImageTypeRec::OfType(itQuad);
    bool DynTurnable = false;
    bool DynStorable = false;
    bool DynCenterPoints = false;
    bool DynEdgePoints = false;
    bool DynOnlyZ = false;
    bool DynFillable = false;
    bool DynInaktivDyn = false;
    bool DynMitLabel = false;
    bool DynBarCodeLabel = false;
    bool DynNurIdLabel = false;
    bool DynRfidLabel = false;
    bool DynKeineInnenEcken = false;
    bool DynNurZ_Kolli = false;
    bool DynLines3D = true;
    bool DynSolid3D = true;
    uint8_t ResByte0 = 0;
    uint16_t ResWord0 = 0;
    uint32_t ResDWord1 = 0;
    float ResReal0 = 0;
    float ResReal1 = 0;
    TVect ResVect0{};
    TVect ResVect1{};
    int32_t DynImageClass = 0;  // identification of the image-type object
    std::shared_ptr<TChangeBaseData> PChgDat;  // change flags, when the data is a change record
    // Read by tick 4, the passes and phase 5 of every product in every scan (the pairs
    // the products meet in, the colour).
    TDynGenRec DynGenRec;  // not stored (run-time list)
    uint32_t DynNormalColor = 0x00C0C0;
    uint32_t DynAlarmColor = 0x0000FF;

    // Defaults: owner, colours, sink-in depth 0, fall speed 400,000 µm/s, class
    // TElDynamik, flags, the image-type identification.
    void Init(TEl* owner, int32_t imageId);
    void AssignFrom(const TDynBaseData& other) { *this = other; }
    void Release() { PChgDat.reset(); }
    // Copies the fields whose change flag is set in `change` from `values`.
    void CopyValues(const TDynBaseData& values, const TChangeBaseData& change);
    void Store(TZStream& s) const;
    void Load(TZStream& s);
    // The 96-byte transfer form of products passed to another plant; the reserve fields
    // are set to zero first. Reading leaves the fields the form does not carry.
    void SendData(TXStream& x);
    void ReceiveData(TXStream& x);
};
inline constexpr int32_t DynBaseDataTransferSize = 96;

// A mover link owned by an element: the move it gives the corners that stand on it in the
// current scan (its owner publishes it in tick phase 3).
class TBeweger {
public:
    explicit TBeweger(TEl* owner) : FOwner(owner) {}
    virtual ~TBeweger() = default;
    TBeweger(const TBeweger&) = delete;
    TBeweger& operator=(const TBeweger&) = delete;
    virtual TVect GetNextMove() const { return FNextMove; }
    TEl* BewegerOwner() const noexcept { return FOwner; }
    TVect FNextMove{};

private:
    TEl* FOwner;
};

// A product corner: its place relative to the product's centre, its absolute place in the
// current tick and the mover it stands on. The move and weights the tick collects for a
// corner live in the tick alone, and the product a corner belongs to is known to whoever
// asks about the corner (it is passed along): a product's eight corners fill four cache
// lines, which its tick reads and writes, two corners a line.
struct TEcke {
    TBeweger* FMover = nullptr;
    TVect Coord{};
    TVect Abs{};
};
static_assert(sizeof(TEcke) == 32 && 8 * sizeof(TEcke) == 4 * 64);

// The marks a product carries, with their offsets from the owner.
class TMarkerList {
public:
    struct Entry {
        TEl* Marker = nullptr;
        TVect RelPos{};
    };
    // Adds a mark (only while adding is permitted) and records its offset: from the centre
    // for a turnable owner, else from the position.
    void AddMarker_I(TEl* owner, TEl* marker);
    // Adds a mark with the offset it brings (a mark handed over from another carrier).
    void AddMarker_II(TEl* marker, const TVect& relPos);
    TEl* GetMarker(int32_t i) const { return FItems.at(static_cast<std::size_t>(i)).Marker; }
    void SetMarker(int32_t i, TEl* marker) { FItems.at(static_cast<std::size_t>(i)).Marker = marker; }
    const Entry& GetEntry(int32_t i) const { return FItems.at(static_cast<std::size_t>(i)); }
    // Removes one (not while all marks are being deleted).
    void RemoveOneMarker(TEl* marker);
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<Entry> FItems;
};

namespace korvex {
// Marks may be added only while this is raised; while the mass flag is set, removing one
// mark does nothing (all of them go at once).
extern bool MarkerAddErlaubt;
extern bool MarkerMassenLoeschung;
}  // namespace korvex

// The base of moving products.
// The direction of a saw's cut: the first axis is the one the cut runs along (P plus,
// M minus), the second the plane it lies in.
enum TSchnittRichtung : uint8_t {
    srNone, srPXY, srMXY, srPXZ, srMXZ, srPYZ, srMYZ, srPYX, srMYX, srPZX, srMZX, srPZY, srMZY
};

// A cut a saw leaves on a product: its points relative to the product (micrometres), and
// whether it went through.
// The liquid a fillable product holds and the surface that shows its level. The fluid
// library makes it (korvex::SetDynFuellungMaker); without that library a fillable product
// holds nothing.
class TDynFuellung {
public:
    virtual ~TDynFuellung() = default;
    virtual TMischung& Mischung() = 0;
    virtual double Menge_m3() const = 0;  // the volume it holds
    // Places the surface on the product's level after a move or a change of the content.
    virtual void Folge(const TElDyn& owner) = 0;
    // The product leaves the plant: its surface goes with it.
    virtual void Abmelden() = 0;
    virtual void Store(TZStream& s) = 0;
    // False when what was read is no volume (a negative or broken share).
    virtual bool Load(TZStream& s) = 0;
};

struct TSchnitt {
    std::vector<TVect> SchnittPosi;
    bool Geschnitten = false;
    TSchnittRichtung SchnittRichtung = srNone;
    TEl* Saege = nullptr;  // the saw that makes the cut (nil once it left)
    // The mean of the points, summed per coordinate after integer division (toward zero).
    TVect SchnittCenter() const;
    // Each minus direction becomes the plus direction of the same axes (ordinary products
    // do not tell them apart).
    void KollapsRichtung();
    void AddConst(const TVect& v);
};

class TElDyn : public TElVis {
public:
    TElDyn();
    bool IsDynamik() const override { return true; }
    TElDyn* AsDyn() noexcept override { return this; }
    TSelClass EdiSelectionClass() const override { return scDynamik; }
    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    // Leaves the plant without asking every element: only the elements with local product
    // lists are told; the marks go with the mass flag set.
    void MacheModulUnTot() override;
    void ModulWerdeUnTot() override;
    // Moves keep the product's entry in the product search up to date (whoever moves it).
    void RunMoveRelativOhneBrueder(const TVect& v) override;
    void SetAbsPos(const TVect& p) override;
    void BoxChanged() override;
    // The product phases after Tn4a: the passes (4aII) of those outside a tunnel, the
    // variant of those in a tunnel (4b, Tic4bTunnel), then 4c and 4d for all of them. The
    // last three are asked only of the products whose class may have work there
    // (korvex::HasLatePhases).
    virtual void Tic4b(bool& /*changed*/) {}
    // The passes of this scan may still ask the product grid at the product's box: the
    // walk of the passes asks for those cells ahead only then (a hint, no result depends
    // on it).
    virtual bool PassesAskProducts() const noexcept { return true; }
    virtual void Tic4c() {}
    virtual void Tic4d() {}
    virtual void SetKennung(int32_t k) { DynBaseData.DynKennung = k; }
    // Contact elements: out of an active pusher (an edge pusher pushes only across its
    // thin axis), out of a wedge along its direction and slope, squeezed by a press.
    virtual void SchiebRaus(TEl& /*pusher*/) {}
    virtual void SchiebAusKeil(TEl& /*keil*/) {}
    virtual void PressZusammen(TEl& /*press*/) {}
    TVect ConstVect() const { return {FSize.kx / 2, FSize.ky / 2, FSize.kz / 2}; }
    // A fillable product's liquid, and its box as the volume (nothing for the others).
    TMischung* GetMischung() override { return FFuellung ? &FFuellung->Mischung() : nullptr; }
    double GetFuellung_SI() const override;
    double GetVolumen_SI() const override;
    // The content or the place of a filled product changed: its surface follows.
    void FuellungGeaendert();

    // The order of the fields is that of the walks over all products (ticks 1, 4 and 5 and
    // the product passes), which the memory's latency bounds: what they read lies on as few
    // cache lines as it can. After the line of the centre and the cuts: the line of the
    // passes' answers of the search, the line of tick 4's answers, the line of what tick 4
    // alone reads (the marks, the aligner, the base data's first fields), the base data,
    // whose last fields begin the line that tick 4, the passes and phase 5 read, with the
    // flags below and the derived product's flags (ElDyn.cpp checks where each group lies).

    // The cuts of the product in the order they were made (written in the scan; the
    // pictures draw the open ones between two scans). First: the cutter asks every product
    // in tick 4 whether it has any, and the line this begins holds the centre, which each
    // move writes.
    std::vector<TSchnitt> Schnitte;
    // The loop and the diverter roll that the product runs into (nil: none; the roll's
    // link lies with the marks, where the base data is to begin).
    TEl* SchlaufeIn = nullptr;
    // The product search's answers around the product (a cache: asking fills it): the
    // pushers' (the passes ask them), then the others' (tick 4 asks them).
    mutable korvex::TNearPushers FNearPushers;
    alignas(64) mutable korvex::TNearMembers FNear;
    TMarkerList FMarkerList;  // every move reads it
    TEl* FSchnellerFall = nullptr;  // the aligner of the platform it lay on last
    TEl* UmlenkIn = nullptr;
    bool Gemangelt = false;
    TDynBaseData DynBaseData;
    // The liquid of a fillable product (stored with it); nil for the others.
    std::unique_ptr<TDynFuellung> FFuellung;
    int32_t FSearchId = -1;  // place in the product search's snapshot
    bool DynInTunnel = false;
    // Moved or resized since its last test against the products beside it: only such a
    // product looks for overlaps in the product passes (two that stood still cannot have
    // come into each other).
    bool FPaarTest = false;

protected:
    bool FTic4bGelaufen = false;  // its passes of this scan began (TElDynamik::Tic4b)
};

// An ordinary product with eight corners.
class TElDynamik : public TElDyn {
public:
    // Products (and the classes made from this one) live in the products' heap: the scan
    // walks them in the order they were made, and that heap lays them out in that order.
    static void* operator new(std::size_t size, std::align_val_t align) { return korvex::AllocateProduct(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        korvex::FreeProduct(p, size, align);
    }
    TElDynamik();
    TElDynamik* AsDynamik() noexcept override { return this; }
    // The product at a centre with a size and base data (after the factory made it).
    void InitDynamik(const TVect& centre, const TVect& size, const TDynBaseData& base);
    void Load(TZStream& s) override;
    // Phase 1 is the element's (TElDreh): it keeps to the box's line. A product's flags of
    // the scan are cleared in its phase 5 (see ClearScanFlags).
    void Tic4() override;
    void PrefetchTic4() const noexcept override;
    // After the moves of the scan: a product on a non-sliding pushing platform pushes the
    // products ahead of it out of its way; products leave active pushers and wedges; a
    // product that moved pushes the products it came into apart from it (PushApart).
    void Tic4b(bool& changed) override;
    // Only a product that moved since its last pass pushes others apart (see Tic4b); one on
    // a non-sliding pushing platform may push without, and is left without the hint.
    bool PassesAskProducts() const noexcept override { return FPaarTest; }
    // The pairwise pushing: every product whose box it entered (outside tunnels, only those
    // of its generator's list while that record is active) and it are set apart along the
    // horizontal axis of the smaller depth, so that their faces touch. The product that came
    // in yields: the one that moved more toward the other in this scan, never one that is
    // held (stopped, hooked, or just pushed out of a pusher or wedge); equal moves share
    // the depth. A pair of which one lies on the other (its bottom in the other's upper
    // half) is left to the stacking (GiveBewegung); boxes at one height are parted however
    // deep they are inside each other.
    void PushApart(bool& changed);
    // Paints the product in the colour of its alarm state and clears the flags of the scan
    // (ClearScanFlags): phase 5 reads the line of the alarm flag anyway, which holds them.
    void Tic5() override;
    // The 3D body shows the alarm colour of phase 5.
    uint32_t GetVisColor3D() const override { return FVisPaintColor; }
    void SetVisColorRun(uint32_t c) override {
        FPhase5ColorSet = false;
        TElDyn::SetVisColorRun(c);
    }
    void SchiebRaus(TEl& pusher) override;
    void SchiebAusKeil(TEl& keil) override;
    // Each corner inside the press moves its face back along the axis of its smallest
    // depth; the opposite face stays.
    void PressZusammen(TEl& press) override;
    // A rotatable product made from this one (nil when this one is dead or no maker is
    // installed); the caller makes this one undead.
    TElDyn* ConvertToDynDreh();
    // Another product standing on this one: the top carries it.
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl* dyn) override;
    // Blocked distances of 1,000,000 µm on all axes hold the product in place.
    void SetMoverStopped(bool stopped) { FMoverStopped = stopped; }
    bool MoverStopped() const noexcept { return FMoverStopped; }
    // The lower corners that stood on `oldP` now stand on `newP`.
    void TauschePlattForm(TEl* oldP, TEl* newP);
    void Rebuild();  // corners from the size
    // Changes the length at the face of the direction by the difference (negative
    // shortens); true when nothing is left of the product.
    bool LaengenAenderung(TKontRichtung face, int32_t diff);
    // Takes over the state of the product it was cut from: held, falling, the platform's
    // push and aligner.
    void GetOCenterUndAndereVon(const TElDynamik& other);
    // Corner i lies on the high side of x, y and z by its bits 0, 1 and 2.
    const std::array<TEcke, 8>& Ecken() const noexcept { return FEcken; }
    // A fillable product is in the list of fillable products and holds a liquid; one that
    // stops being fillable pours it away.
    void SetFillAble(bool fillable);
    bool GetFillAble() const noexcept { return DynBaseData.DynFillable; }

    // The flags and links that tick 4, the passes and phase 5 read: on the line of the base
    // data's last fields (see TElDyn), the corners on the next four.
    bool Alarm = false;
    bool Falling = false;
    bool Processed = false;

private:
    bool FMoverStopped = false;  // beside Processed: the tick reads both first
    bool FToDelete = false;      // a terminator took it (MarkToDelete)

public:
    // A terminator takes the product: the end of the step loop makes it undead. The plant
    // notes it (korvex::NoteProductToDelete), so that the end of the step loop asks only
    // the products taken.
    void MarkToDelete();
    bool ToDelete() const noexcept { return FToDelete; }
    TNoGlideMoved FNoGlideMoved = ngmNone;  // taken from the platform it lies on
    bool Locked = false;
    bool NormalHooked = false;
    bool FKontaktGehalten = false;  // pushed out of a pusher or wedge in this scan
    TEl* FHook = nullptr;           // the hook that holds the product

private:
    // The colour phase 5 painted last, while FVisPaintColor holds it (set): phase 5 leaves
    // the line of FVisPaintColor alone while its colour stays. Every other painter of the
    // product forgets it (SetVisColorRun, Load, InitDynamik).
    uint32_t FPhase5Color = 0;
    bool FPhase5ColorSet = false;

public:

    void RemoveAusLokalenListen(TModul* removed) override;
    // Moves the product by d (the corners and the search follow).
    void MoveBy(const TVect& d);
    // The product cannot give way in the pairwise pushing.
    bool Gehalten() const noexcept { return FMoverStopped || FHook || Locked || FKontaktGehalten; }
    // The flags that hold for one scan: moved in phase 4, pushed out of a pusher or wedge,
    // its passes begun. Phase 5 clears them for the products in its list; a class that leaves
    // that list clears them in its phase 1 (they are read only between phase 1 and phase 5),
    // and a scan that ended before phase 5 finished clears them for all
    // (TSimulation::ElementScan).
    void ClearScanFlags() noexcept {
        Processed = false;
        FKontaktGehalten = false;
        FTic4bGelaufen = false;
    }

private:
    void Tic4Move();
    // The move that sets a product that fell over the aligner's edge flush beyond it.
    TVect AusrichtMove() const;
    void NoGlidePush(bool& changed);
    alignas(64) std::array<TEcke, 8> FEcken{};
};

// The product variant that is kept with the plant (stored in the plant file).
class TElSemiDynamik : public TElDynamik {
public:
    bool IsSemiDynamik() const override { return true; }
    TSelClass EdiSelectionClass() const override { return scStatik; }
};

namespace korvex {
// The answer of a carrying surface to a corner at height cz: up to the top with weight 1000
// when below it, else a tenth of the way down with weight 500; horizontally the surface's
// move with weight 100.
// Inline: the products ask it for every point in every tick.
inline void CarryOnTop(int32_t top, const TVect& surfaceMove, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz,
                       int32_t& fx, int32_t& fy, int32_t& fz) {
    vz = top - cz;
    if (vz > 0) {
        fz = 1000;
    } else {
        vz /= 10;
        fz = 500;
    }
    vx = surfaceMove.kx;
    fx = 100;
    vy = surfaceMove.ky;
    fy = 100;
}
// The same for a corner over the element's box (bounds included), not below its bottom and,
// after its move so far, not above its top; other corners are left alone (false).
bool CarryOnBox(const TEl& el, const TVect& surfaceMove, int32_t cx, int32_t cy, int32_t cz, int32_t& vx,
                int32_t& vy, int32_t& vz, int32_t& fx, int32_t& fy, int32_t& fz);

// The product's class may have work in the tunnel variant of 4b, in 4c or in 4d: every
// class but the ordinary products (which have none there). The product phases walk only
// such products after the passes: thousands of products asked for nothing cost a scan
// much.
bool HasLatePhases(const TElDyn& dyn);

// Creates a product (the plant owns it) at a centre with a size and base data; a storable
// one is a TElSemiDynamik.
TElDynamik* CreateDynamik(const TVect& centre, const TVect& size, const TDynBaseData& base);

// Fall and floor of one point of a product (the floor is z = 0): high above, it falls by
// the fall step with a small weight; within one step it settles by a tenth of its height;
// below the floor it is pushed up and held horizontally.
// Inline: the products ask it for every point in every tick.
inline void EinsinkFunk(int32_t az, int32_t fallZ, int32_t& vz, int32_t& fx, int32_t& fy, int32_t& fz) {
    if (az > fallZ) {
        vz -= fallZ;
        fz = 5;
    } else if (az >= 0) {
        vz = (-az) / 10;
        fz = 500;
    } else {
        vz = -az;
        fz = 500;
        fx = 100;
        fy = 100;
    }
}

// The maker of rotatable products from ordinary ones (the material library installs it).
using TDynDrehMaker = TElDyn* (*)(TElDynamik& old);
void SetDynDrehMaker(TDynDrehMaker maker);
// The cut management of ordinary products (the material library installs it): the saws
// that touch a product add points to its cuts, and a complete cut splits it.
using TProductCutter = void (*)(TElDynamik& dyn);
// The maker of a fillable product's liquid (the fluid library installs it).
using TDynFuellungMaker = std::unique_ptr<TDynFuellung> (*)();
void SetDynFuellungMaker(TDynFuellungMaker maker);
void SetProductCutter(TProductCutter cutter);
TProductCutter ProductCutter();

// The shift a corner inside a press gets: along the axis of its smallest depth (ties go to
// z, then y), toward the nearer face of the press by half that depth; zero on the others.
TVect PressShift(const TVect& corner, const TEl& press);
// The boxes overlap with some depth on every axis (touching does not count).
bool BoxesIntersect(const TEl& a, const TEl& b);
// The pairwise pushing's law, shared by products and the heads of continuous material.
// Two bodies meet in pairs unless one's active generator record lists products without the
// other.
bool MeetInPairs(const TElDyn& a, const TElDyn& b);
// Height z lies in the box's upper half: a corner there stands on its top.
bool InUpperHalf(int64_t z, const TEl& box);
// One of the two lies on the other: its bottom is in the other's upper half.
bool Stacked(const TEl& a, const TEl& b);
// How much of the depth the first of two bodies inside each other gives way: none when it
// is held, all when only the other is held, else all when it moved more toward the other
// in this scan, none when less, half of it on equal moves.
int64_t PairGiveWay(int64_t depth, int64_t towardA, int64_t towardB, bool aHeld, bool bHeld);
// How two boxes came into each other on the floor in this scan. Each has its box now and
// came to it in a straight line by its move of the scan (LastMove): their boxes are inside
// each other (touching does not count) on x and on y over one span of the scan. A product
// fast enough to cross another within one scan meets it although their boxes no longer
// overlap when the scan ends, and the side each came from is the side it had before they
// met, not the side its middle ended on.
struct TFloorMeeting {
    enum TKind : uint8_t {
        fmApart,          // never inside each other in this scan
        fmInsideAtStart,  // already inside each other when the scan began
        fmMet             // came into each other during the scan
    };
    TKind Kind = fmApart;
    // fmMet: the axis on which they came into each other last (inside each other on the
    // other axis already); both axes when they came in on both at once (over a corner).
    TKoord Axis = TKoord::kx;
    bool BothAxes = false;
    // fmMet: per axis (x, y) whether a came from b's low side on it, for the axes they
    // came into each other on.
    bool ALow[2]{};
};
TFloorMeeting FloorMeeting(const TEl& a, const TEl& b);
// The continuous material's turn in each pass of the pushing (the material library installs
// it): the head of a strand gives way to the products ahead of it; `changed` when one moved.
using TStrandPusher = void (*)(bool& changed);
void SetStrandPusher(TStrandPusher pusher);
TStrandPusher StrandPusher();

// The stickers of the plant: an element left the plant (the one holding it lets go and
// jumps back), or an element was replaced by another (the one holding it holds that).
void StickerAbmelden(TEl* removed);
void StickerChangeSticked(TEl* oldEl, TEl* newEl);
// The product movers: a rotatable product goes.
void DynMoverAbmelden(TEl* dyn);
// While one is open in this thread, products that become undead tell the elements of the
// product-removal list together when it closes, each of them once for all the products
// (the end of the step loop removes many products at a time).
class TProductRemovalBatch {
public:
    TProductRemovalBatch();
    ~TProductRemovalBatch();
    TProductRemovalBatch(const TProductRemovalBatch&) = delete;
    TProductRemovalBatch& operator=(const TProductRemovalBatch&) = delete;
    // False when no batch is open (the caller tells at once).
    static bool Defer(TModul* product);
};

// The search of the product physics: which elements of a list a product must ask. With
// the index on it asks a floor grid; off, it walks the whole list. Both see the same
// snapshot of the lists (taken when the product phase begins) in list order, so the index
// changes no result. Without a prepared snapshot products walk the live lists.
class TProductSearch {
public:
    enum TListKind : uint8_t { lkGeber, lkPlattform, lkTerminator, lkDyn, lkSchieber, lkAktivSchieber, lkKeil, lkCount };
    // Takes the snapshots and builds the grids (the simulation calls it before tick 4).
    void Prepare();
    void Finish() { FPrepared = false; }
    // Products came or went during the product phase (a conversion): the product grid is
    // filed anew, so that the searches of the passes ask it instead of the whole list.
    void RefileDyns() {
        if (FPrepared && UseIndex) FileDyns(false);
    }
    bool Prepared() const noexcept { return FPrepared; }
    // The candidates of one list for a region, in list order.
    void Candidates(TListKind kind, const TFloorBox& region, std::vector<TEl*>& out);
    // The same for a product asking for its own region. The givers, the platforms and the
    // terminators keep their boxes through the product phase and mostly from scan to scan:
    // the product keeps what it found around its region and asks the grid again only when
    // its region left that area or the list's boxes changed. The answer is the same.
    void Candidates(TListKind kind, const TFloorBox& region, std::vector<TEl*>& out, const TElDyn& asker) {
        Candidates(kind, region, out, asker, nullptr);
    }
    // The same with the answer filed for each candidate of the givers (TCarrierAnswer, nil
    // where the candidate must be asked itself) in `answers`, one for each in `out`: the
    // candidates answered so are not fetched, their answers are.
    void Candidates(TListKind kind, const TFloorBox& region, std::vector<TEl*>& out, const TElDyn& asker,
                    std::vector<const TCarrierAnswer*>* answers);
    // What a plain product's tick 4 asks around its region, in one: the candidates of the
    // platforms and the givers with their filed answers (as Candidates answers each; when
    // the platforms are the givers, the givers' answer twice), of the terminators and of the
    // products; then the givers and the products its points must ask, each with the box it
    // answers for (KeepNearProducts).
    struct TAround {
        std::vector<TEl*>& Geber;
        std::vector<const TCarrierAnswer*>& GeberAnswers;
        std::vector<TFloorBox>& GeberBoxes;
        std::vector<TEl*>& Plattformen;
        std::vector<const TCarrierAnswer*>& PlattformAnswers;
        std::vector<TEl*>& Terminatoren;
        std::vector<TEl*>& Dyns;
        std::vector<TFloorBox>& DynBoxes;
        // Off: the platforms are not asked (a rotatable product's tick has no use for them)
        // and their lists are left as they are.
        bool WithPlatforms = true;
    };
    void AskAround(const TFloorBox& region, const TElDyn& asker, const TAround& around);
    // The filed answer of `el` among the givers found for a product (nil when it is none of
    // them or has none): a platform that is a giver as well answers from it.
    static const TCarrierAnswer* GiverAnswerOf(const std::vector<TEl*>& givers,
                                               const std::vector<const TCarrierAnswer*>& answers,
                                               const TEl* el) noexcept {
        for (std::size_t j = 0; j < givers.size(); ++j)
            if (givers[j] == el && answers[j]) return answers[j];
        return nullptr;
    }
    // The same as places in the list (ascending) while the list has a grid; false without one.
    bool CandidateIds(TListKind kind, const TFloorBox& region, std::vector<int32_t>& out);
    // The same for a product asking; the pushers and the active pushers are answered from
    // what it keeps around it (TNearPushers) while no pusher's box came near. The answer is
    // the same.
    bool CandidateIds(TListKind kind, const TFloorBox& region, std::vector<int32_t>& out, const TElDyn& asker);
    // The list has a grid and the phase's snapshot holds no member: every CandidateIds of it
    // answers none (a plant without wedges asks nothing for them).
    bool NoneFiled(TListKind kind) const noexcept {
        if (kind == lkPlattform && FPlattformIsGeber) kind = lkGeber;
        const Part& part = FParts[kind];
        return FPrepared && UseIndex && part.Indexed && part.Items.empty();
    }
    TEl* Member(TListKind kind, int32_t id) const { return FParts[kind].Items[static_cast<std::size_t>(id)]; }
    // The platform list is the list of the elements that give motion (one search serves).
    bool PlattformIsGeber() const noexcept { return FPrepared && UseIndex && FPlattformIsGeber; }
    // A product moved: its grid entry follows (also between product phases).
    void Moved(TElDyn* dyn);
    // The tick walk announces the product it ticks next: the product grid's cells its
    // search asks unless the grid kept its answer are fetched meanwhile (its position must
    // be in the cache already).
    void PrefetchFor(const TEl& next) const noexcept;
    // The same for the cells its passes ask of the product grid.
    void PrefetchPassesFor(const TEl& next) const noexcept;
    // The live products that overlap the element's box (its quick overlap test, touching
    // counts), in the order of the product list; valid at any time, not only in the
    // product phase.
    void OverlappingDyns(TEl& el, std::vector<TEl*>& out);
    // The live products that the product may have met in this scan: those whose floor
    // boxes of the scan (the box now and the box it came from, FAbsPos - LastMove) meet its
    // own and whose heights overlap its height (touching counts), in the order of the
    // product list. A superset of those FloorMeeting finds it met.
    void SweptDyns(const TElDyn& dyn, std::vector<TEl*>& out);
    // The floor box an element swept in this scan: its box now and the box it came from.
    static TFloorBox SweptBox(const TEl& el) noexcept {
        const TVect d = el.DiaEckeFunc();
        const int32_t mx = el.LastMove.kx, my = el.LastMove.ky;
        // Where it came from, within the range: a move never leaves it.
        const int64_t x0 = int64_t(el.FAbsPos.kx) - mx, y0 = int64_t(el.FAbsPos.ky) - my;
        const int64_t x1 = int64_t(d.kx) - mx, y1 = int64_t(d.ky) - my;
        auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        return {std::min(el.FAbsPos.kx, clamp(x0)), std::min(el.FAbsPos.ky, clamp(y0)), std::max(d.kx, clamp(x1)),
                std::max(d.ky, clamp(y1))};
    }
    bool UseIndex = true;
    // What the indexed searches cost: the members filed in the cells asked and the
    // candidates answered (the benchmark shows them per query).
    struct TStats {
        uint64_t Queries = 0, Filed = 0, Candidates = 0, MaxCandidates = 0;
    };
    TStats Stats;
    // The floor box the search files an element under: its boxes of this and the last
    // scan, widened by the margin.
    static TFloorBox SearchBox(const TEl& el, int32_t margin) noexcept {
        // The current box and the box of the last scan (the platform test uses that one).
        const TVect d = el.DiaEckeFunc();
        TFloorBox b{std::min(el.FAbsPos.kx, el.FOldPos.kx), std::min(el.FAbsPos.ky, el.FOldPos.ky),
                    std::max(d.kx, el.FOldDiaEcke.kx), std::max(d.ky, el.FOldDiaEcke.ky)};
        b.X0 -= margin;
        b.Y0 -= margin;
        b.X1 += margin;
        b.Y1 += margin;
        return b;
    }
    // The products as the phase began, in list order, into `out` (a buffer kept from scan
    // to scan).
    void DynSnapshot(std::vector<TEl*>& out) const;

private:
    // A member as the grid files it: its floor box and the member together, so that a
    // candidate of a query costs one cache line, not one in each of two arrays.
    struct alignas(32) TFiled {
        TFloorBox Box;
        TEl* El = nullptr;  // nil once the member left (the products' part)
        // The first line beyond its base fields that a product's questions read of the
        // member (ScanMemory of the product phase), asked for with the candidate; nil when
        // it names none.
        const void* Hot = nullptr;
    };
    struct Part;
    // A candidate found: its lines are asked for while the other searches run. With
    // `answers` (and the part it was found in) a giver's filed answer is given and fetched
    // in place of the giver's lines.
    static void Found(const TFiled& f, std::vector<TEl*>& out, std::vector<const TCarrierAnswer*>* answers = nullptr,
                      const Part* part = nullptr);
    // Files the answer of the giver at place i of the givers' part for this scan (Prepare).
    static void FileCarrierAnswer(Part& part, std::size_t i);
    struct Part {
        std::vector<TEl*> Items;
        std::vector<TFiled> Boxes;  // by place in Items: the floor box each member is filed under
        // The givers' part: the answers of this scan by place, valid where Answered is set.
        std::vector<TCarrierAnswer> Answers;
        std::vector<uint8_t> Answered;
        bool Indexed = false;          // the grid holds Items
        TSpatialGrid Grid;
        std::vector<int32_t> Scratch;
        // The pushers' part: which filing of its members the grid holds (a new one whenever
        // they are filed anew), and the boxes filed anew since (while they stay few).
        uint64_t Filing = 0;
        std::vector<TFloorBox> Changes;
    };
    // Candidates(kind, region, out) with the member of the part that asks around its own
    // box (`gridAsker`, else -1): the grid keeps that member's answer.
    void CandidatesFor(TListKind kind, const TFloorBox& region, std::vector<TEl*>& out, int32_t gridAsker);
    // Those of the products' part in a prepared phase with the index (CandidatesFor's case
    // that the products' tick asks directly).
    void IndexedDynCandidates(const TFloorBox& region, std::vector<TEl*>& out, int32_t gridAsker);
    // The filtered answer of the grid: the members whose filed boxes meet the region.
    // A member of the part asking around its own box names itself (`asker`, else -1).
    void AskGrid(Part& part, const TFloorBox& region, std::vector<TEl*>& out, int32_t asker = -1,
                 std::vector<const TCarrierAnswer*>* answers = nullptr);
    void CountQuery(std::size_t filed, std::size_t found) noexcept;
    // The lists whose answers products keep (TNearMembers), and the version of their
    // filed boxes: it changes whenever a member of one of them is filed anew, under another
    // box or at another place (never 0).
    static constexpr TListKind NearLists[TNearMembers::Lists] = {lkGeber, lkPlattform, lkTerminator};
    uint64_t FNearVersion = 1;
    void FillNear(TNearMembers& near, const TFloorBox& region);
    // Candidates of one of those lists (at `list` of NearLists) for a product asking, from
    // what it keeps.
    void NearCandidates(TListKind kind, int32_t list, const TFloorBox& region, std::vector<TEl*>& out,
                        const TElDyn& asker, std::vector<const TCarrierAnswer*>* answers);
    // The same from the product's entry, filled for the region. A member that stands in
    // `served` with an answer (a platform that is an answered giver as well) is taken
    // without asking for its lines: the product reads its answer instead.
    void FoundNear(Part& part, int32_t list, const TFloorBox& region, const TNearMembers& near, std::vector<TEl*>& out,
                   std::vector<const TCarrierAnswer*>* answers, const TAround* served = nullptr);
    uint64_t FFilings = 0;
    static constexpr std::size_t MaxChanges = 256;
    void NewFiling(Part& part) {
        part.Filing = ++FFilings;
        part.Changes.clear();
    }
    // The places in the pushers' part whose filed boxes meet the region (ascending), from
    // the asker's kept answer where it serves.
    void PusherIds(const TFloorBox& region, const TElDyn& asker, std::vector<int32_t>& out);
    // The place in the active pushers' part of each pusher (-1: not active); valid while
    // FAktivMapped (every active pusher is a pusher of the pushers' part).
    std::vector<int32_t> FAktivAt;
    bool FAktivMapped = false;
    // The pushers' part by address (with each member's place), and the filing it was sorted for.
    std::vector<std::pair<const TEl*, int32_t>> FPusherPlaces;
    uint64_t FPusherPlacesFiling = 0;
    Part FParts[lkCount];
    bool FPrepared = false;
    bool FGeberHasMargin = false;
    bool FPlattformIsGeber = false;  // the platform list searches the givers' grid
    uint64_t FDynVersion = UINT64_MAX;  // the product list's version the product grid holds
    std::size_t FDynListSize = 0;       // and the length of the list then
    int32_t FDynGone = 0;               // places of products that left the list (nil in Items)
    // Files the live products in the product grid. The products the list gained at its end
    // are added and those it lost are taken out; only a list in another order (or one that
    // lost more than it keeps) is filed anew.
    void FileDyns(bool refreshBoxes);
    bool FileDynChanges();
};
// The one search (inline: every product's ticks ask for it).
inline TProductSearch& ProductSearch() {
    static TProductSearch search;
    return search;
}

// Of the candidates a product asked of the search, the members its points must ask: near
// its region, live, not the product itself (nor products in a tunnel), each with the floor
// box it answers for (its box widened by its margin). With `answers` (the members' filed
// answers by place, nil where a member is asked itself) those are filtered alike.
void KeepNearProducts(TProductSearch::TListKind kind, const TEl& self, const TFloorBox& region,
                      std::vector<TEl*>& els, std::vector<TFloorBox>& boxes,
                      std::vector<const TCarrierAnswer*>* answers = nullptr);
// The floor box a filed answer answers for.
inline TFloorBox AnswerBox(const TCarrierAnswer& a) noexcept { return {a.X0, a.Y0, a.X1, a.Y1}; }
}  // namespace korvex
