#pragma once
// The base element: position and size in micrometres, box tests, moves, the visual fields
// (plain data; the views read them), undoable setters of name, anchor, fixing and colours,
// and the tree protocol that static elements fill in.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/VectU.h"
#include "plant/ElTypes.h"
#include "plant/Modul.h"
#include "plant/TicNum.h"

class TElStatik;
class TElDreh;
class TElGetrieben;
class TElDynDreh;
class TElKontDyn;
class TMarker;
class TElDyn;
class TElDynamik;
class TBeweger;
class TMischung;
class TRohrSchiebeRegBase;
struct TEcke;
struct TDynBaseData;
class TSimShape;
class TElBildxD;

// The direction a non-sliding pushing platform moved in this scan (products lying on it
// take it over).
enum TNoGlideMoved : uint8_t { ngmNone, ngmStop, ngmXm, ngmXp, ngmYm, ngmYp };

namespace korvex {
// What a plain belt answers the products in their phase, on one cache line: its box (it
// stood still since tick 1, so that box is the box of the last scan as well), the move its
// top gives in this scan, its mover link and what a product lying on it takes over. The
// product search files it once per scan before the products' phase; nothing a belt
// answers changes during that phase (belts do not tick in it), so every product reads
// this line instead of the belt's own lines.
struct alignas(64) TCarrierAnswer {
    TBeweger* Mover = nullptr;
    TEl* El = nullptr;
    int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0, Z0 = 0, Top = 0;
    TVect Move{};  // the surface move of the scan on top of the move since tick 1
    TNoGlideMoved NoGlide = ngmNone;
    bool Aligns = false;  // GetSchnellenWerfer answers the belt
    bool operator==(const TCarrierAnswer&) const = default;
    // The point lies over the belt's floor box (its edges included).
    bool Covers(const TVect& p) const noexcept { return p.kx >= X0 && p.kx <= X1 && p.ky >= Y0 && p.ky <= Y1; }
};
}  // namespace korvex

// Positions, sizes and the start and end points of an element stay within this many
// micrometres of the origin (a plant of 2 km across): any two of them add up without leaving
// the 32 bits of a coordinate. A file that holds more is damaged.
inline constexpr int32_t MaxPlantCoord = 1'000'000'000;

enum class TElFamily : uint8_t {
    Topf, Rohr, Saege, Knoten, Kette, Reiter, ReiterBahn, Gehaenge, HaengeBahn, Generator, KontGenerator, Spiegel,
    StufenSchalter, Segment, RohrSeg, LinearEndS, Pumpe, Ventil
};

class TEl : public TModul {
public:
    TEl();
    ~TEl() override;

    TEl* AsEl() noexcept override { return this; }
    const TEl* AsEl() const noexcept override { return this; }
    // The element as one of the families the scan and the editor ask about, nil for any
    // other: the class answers itself, where a dynamic_cast walks the class tree comparing
    // names (the scan asks it of every product it meets). The const forms ask the same.
    virtual TElDreh* AsDreh() noexcept { return nullptr; }
    virtual TElStatik* AsStatik() noexcept { return nullptr; }
    virtual TElGetrieben* AsGetrieben() noexcept { return nullptr; }
    virtual TElDyn* AsDyn() noexcept { return nullptr; }
    virtual TElDynamik* AsDynamik() noexcept { return nullptr; }
    virtual TElDynDreh* AsDynDreh() noexcept { return nullptr; }
    virtual TElKontDyn* AsKontDyn() noexcept { return nullptr; }
    virtual TMarker* AsMarker() noexcept { return nullptr; }
    const TElDreh* AsDreh() const noexcept { return const_cast<TEl*>(this)->AsDreh(); }
    const TElStatik* AsStatik() const noexcept { return const_cast<TEl*>(this)->AsStatik(); }
    const TElGetrieben* AsGetrieben() const noexcept { return const_cast<TEl*>(this)->AsGetrieben(); }
    const TElDyn* AsDyn() const noexcept { return const_cast<TEl*>(this)->AsDyn(); }
    const TElDynamik* AsDynamik() const noexcept { return const_cast<TEl*>(this)->AsDynamik(); }
    const TElDynDreh* AsDynDreh() const noexcept { return const_cast<TEl*>(this)->AsDynDreh(); }
    const TElKontDyn* AsKontDyn() const noexcept { return const_cast<TEl*>(this)->AsKontDyn(); }
    const TMarker* AsMarker() const noexcept { return const_cast<TEl*>(this)->AsMarker(); }
    // The families of the library that the scan asks about by class (a tank, a pipe, a saw
    // ...): such a class names its family in `Family` and says yes to it here, and to its
    // parent's families; korvex::OfFamily gives the typed answer.
    virtual bool IsOfFamily(TElFamily) const noexcept { return false; }

    void InitDefaults() override;
    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    // The palette page, from the class's descriptor.
    virtual TElemCategory EdiElemCategory() const;
    virtual TSelClass EdiSelectionClass() const { return scStatik; }
    // The version of the class's stored layout; the value read is FLoadedElemVer.
    virtual int32_t AktElemVer() const { return 0; }
    int32_t FLoadedElemVer = 0;

    // ---- geometry (micrometres) and the tick phases ----
    // The fields every scan reads of thousands of elements lie apart in memory, one object
    // after the other: they are packed into as few cache lines as can be. The element's
    // first line holds the table of its methods and FModulIsUnTot; the line before the
    // box holds the tick phases; the box's line (FAbsPos is the
    // first field of a line of every element) holds what tick 1 reads and writes of every
    // element and what the products' search reads of every member it files and every
    // candidate it meets: the box, the move of the scan, the box of the scan before, the
    // turn flag and the flag of a change in the run.
    //
    // The phases whose lists the element joins (every element phase 1; classes add theirs
    // in their constructors, before the element joins its lists).
    TTics Tics{Tn1};
    double FAktDruck_SI = 0;  // the pressure the element offers (fluid protocol below)
    alignas(64) TVect FAbsPos{};    // the lowest corner
    TVect FSize{};
    TVect LastMove{};    // the move of the current scan (tick phase 1 clears it)
    TVect FOldPos{};
    TVect FOldDiaEcke{};
    // A turnable element was turned in this scan (LastTurn of TElDreh holds the turn; tick
    // phase 1 clears both).
    bool RunWasTurned = false;
    // The element changed in the run (set with SetSimChanged): a product sets it with every
    // move, and the move writes this line anyway.
    bool FSimChanged = false;

    const TVect& GetAbsPos() const noexcept { return FAbsPos; }
    virtual void SetAbsPos(const TVect& p);
    void SetAbsPosOhneLastMove(const TVect& p) {
        FAbsPos = p;
        BoxChanged();
    }
    // No action when unchanged.
    virtual void SetSize(const TVect& s);
    // Told after the position or size was set without a move (indexes over the element
    // follow it).
    virtual void BoxChanged() {}
    const TVect& GetSize() const noexcept { return FSize; }
    // Editor resize to an absolute size, with undo.
    virtual void EdiResizeAbsolute(const TVect& s);
    // A handle drag: the size and the position change by the given amounts, with undo.
    virtual void EdiMouseResize(const TVect& sizeChange, const TVect& posChange);
    // Position plus size, wrapping as the 32-bit sums it replaces. Both are asked for every
    // product corner and candidate in every scan: here, so that they inline.
    TVect DiaEckeFunc() const noexcept {
        auto sum = [](int32_t a, int32_t b) {
            return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
        };
        return {sum(FAbsPos.kx, FSize.kx), sum(FAbsPos.ky, FSize.ky), sum(FAbsPos.kz, FSize.kz)};
    }
    // The centre of the box, in 64 bits: a product pushed far out must not wrap around to
    // the other end.
    TVect Mitte() const noexcept {
        auto mid = [](int32_t pos, int32_t size) { return korvex::ClampToInt32(int64_t{pos} + size / 2); };
        return {mid(FAbsPos.kx, FSize.kx), mid(FAbsPos.ky, FSize.ky), mid(FAbsPos.kz, FSize.kz)};
    }
    virtual TVect GetCenter() const { return Mitte(); }
    TVect GetMidPos() const { return Mitte(); }
    TVect MinPos() const { return FAbsPos; }
    virtual TVect WirklicheSize() const { return FSize; }
    // The points of a poly-line the element is drawn as (relative to FAbsPos); none for
    // the other kinds.
    virtual std::vector<TVect> VisPolyLine() const { return {}; }
    TVect AbsStartPoint() const;
    TVect AbsEndPoint() const;
    void AbsPosAusCenter(const TVect& centre);

    // Box tests over closed intervals (touching counts).
    bool Overlapp(const TEl& other) const;
    void InitQuickOverlapp();
    bool QuickOverLapp(const TEl& other) const;  // false for the element itself
    bool Inside(const TVect& p) const;
    bool Inside_2(int32_t x, int32_t y, int32_t z) const;
    // The point inside the turned box; turnable kinds answer it.
    virtual bool InsideTurned(const TVect& p) const;
    // Another element's box against this element's solid shape along one axis (its minimum
    // corner shifted by its size); true for the plain cuboid.
    bool InsideShapeLtX(const TEl& a) const;
    bool InsideShapeLtY(const TEl& a) const;
    bool InsideShapeLtZ(const TEl& a) const;

    // Moves (during the run they add to LastMove).
    virtual void RunMoveRelativ(const TVect& v);
    virtual void RunMoveRelativOhneBrueder(const TVect& v);
    void RunMoveOhneBrueder(const TVect& target);
    // After a mouse or keyboard move of the element (without its brothers) in the editor.
    virtual void EdiDoAfterMouseMoveOhneBrueder() {}
    // The size in pixels (x, y, z) that a new element dropped into a 2D view gets.
    virtual TVect EdiCreatePxlSize() const { return {30, 30, 30}; }
    // A size of so many pixels of a view at that zoom (micrometres per pixel): each count
    // times the 1-2-5 step nearest to the zoom, cut toward zero to whole centimetres.
    static TVect EdiDefaultSize(const TVect& pxl, int32_t zoom_my_pxl) noexcept;
    // The element was dropped from the palette into a 2D view of that plane and placed
    // there (its size at creation given): kinds finish their placement here.
    virtual void EdiDoAfterFirstDrop(TBlickRichtung /*Richtung*/) {}
    // The left mouse button pressed and released on the element's picture while the plant
    // runs (main thread): operator elements act on them, the others ignore them.
    virtual void EdiRunMouseDownLeft() {}
    // A butterfly element takes clicks on its direction arrow while the plant runs.
    virtual bool IsButterfly() const { return false; }
    virtual void EdiRunMouseUpLeft() {}
    // The hint of the element's picture in the 2D views: its name followed by what its
    // bound signals add.
    virtual std::string VisGetHint() const;
    // Editor move of one axis with undo (the element and its descendants).
    void EdiMoveOhneBruederK(TKoord axis, int32_t value);
    virtual void Tic1();

    // ---- turns, flips and the overlap tests of turnable elements ----
    // Turns the element about the matrix's pivot; static elements pass the turn on to
    // their first son and their younger brother (so a subtree turns as a whole).
    virtual void RunMoveTurn(const TMatrixx& d) { RunTurnSelf(d); }
    // The element's own part of a turn: its centre goes round the pivot.
    virtual void RunTurnSelf(const TMatrixx& d);
    // Editor mirror or turn by a matrix about its pivot: position and size follow (the
    // box of the mirrored corners); kinds with directions turn them too.
    virtual void EdiFlip(const TMatrixx& flip);
    // The reference point (ix, iy, iz each -1, 0, 1: minimum, middle, maximum) of the
    // element's turned box, relative to its centre.
    virtual TVect KubeGetE(int32_t ix, int32_t iy, int32_t iz) const;
    // The overlap tests of turnable elements: one of this element's corners lies in the
    // other (1), one of the other's corners lies in this element (2). Boxes otherwise.
    virtual bool OverLapp1(const TEl& other) const;
    virtual bool OverLapp2(const TEl& other) const;
    // Either test, or the boxes when neither element is turnable.
    bool OverlappTurned(const TEl& other) const;

    // ---- tick phases (Tics and RunWasTurned: with the geometry above) ----
    // The ends of a linear element, relative to FAbsPos: on the line after the box's.
    TVect StartPoint{};
    TVect EndPoint{};
    // Joins the tick lists of Tics (again, after Tics changed).
    void RegisterTics();
    // Runs the tick method of one phase.
    void RunTic(TTicNum t) { (this->*TicMethod(t))(); }
    // The tick method of a phase (a virtual call through it). A constant phase names the
    // virtual method itself: the scan's walk of a phase calls it without the pointer.
    using TTicMethod = void (TEl::*)();
    static constexpr TTicMethod TicMethod(TTicNum t) noexcept {
        // In the enumeration's order.
        constexpr std::array<TTicMethod, TicNumCount> methods{
            &TEl::Tic1,  &TEl::Tic2,  &TEl::Tic2b, &TEl::Tic3,  &TEl::Tic3b, &TEl::Tic3c, &TEl::Tic4,
            &TEl::Tic4a, &TEl::Tic5,  &TEl::Tic5b, &TEl::Tic6,  &TEl::Tic6b, &TEl::Tic6c, &TEl::Tic6d,
            &TEl::Tic6e, &TEl::Tic6f, &TEl::Tic7,  &TEl::Tic8,  &TEl::Tic8b, &TEl::Tic10};
        return methods[static_cast<std::size_t>(t)];
    }
    virtual void Tic2() {}
    virtual void Tic2b() {}
    virtual void Tic3() {}
    virtual void Tic3b() {}
    virtual void Tic3c() {}
    virtual void Tic4() {}
    // The walk of phase 4 announces the element it ticks next: a class whose tick reads
    // fields far apart in its object asks for their cache lines here (its first line is in
    // the cache already).
    virtual void PrefetchTic4() const noexcept {}
    virtual void Tic4a() {}
    // The tunnel phase: every element of the tunnel list pushes its queue apart, after the
    // products' passes; then the products in a tunnel run their variant of 4b (one name
    // for both, as the products' variant is their part of the tunnel's work).
    virtual void Tic4bTunnel(bool& /*changed*/) {}
    virtual void Tic5() {}
    virtual void Tic5b() {}
    virtual void Tic6() {}
    virtual void Tic6b() {}
    virtual void Tic6c() {}
    virtual void Tic6d() {}
    // As PrefetchTic4 for phase 6d, two members ahead: a sensor asks for the lines of what its
    // fields only name (the covering product, which changes from scan to scan).
    virtual void PrefetchTic6d() const noexcept {}
    virtual void Tic6e() {}
    virtual void Tic6f() {}
    virtual void Tic7() {}
    virtual void Tic8() {}
    // True when Tic8 has work to do now. The scan walks the Tn8 list only over the elements
    // that answer true, asked again when that list or a script's compiled state changes
    // (korvex::NoteElemScriptsChanged): a class that overrides Tic8 overrides this too.
    virtual bool Tic8HasWork() const { return false; }
    virtual void Tic8b() {}
    virtual void Tic10() {}
    virtual void TicDraw() {}

    // ---- what products ask of the elements (material-flow elements answer) ----
    // Corner query: a product corner at (cx, cy, cz) about to move by (vx, vy, vz); the
    // element may set the move and its weights per axis. vz on entry bounds the search.
    // An element answers only for corners inside its box widened by GiveBewegungRand.
    virtual void GiveBewegung(int32_t /*cx*/, int32_t /*cy*/, int32_t /*cz*/, int32_t& /*vx*/, int32_t& /*vy*/,
                              int32_t& /*vz*/, int32_t& /*fx*/, int32_t& /*fy*/, int32_t& /*fz*/, TEl* /*dyn*/) {}
    virtual int32_t GiveBewegungRand() const { return 0; }
    // A carrier that turns what stands on it about a vertical axis (the turntable): the
    // turn of this scan (its pivot the axis) and the element's own move of the scan. A
    // rotatable product that it alone holds turns with it by exactly that turn; false for
    // every other element.
    virtual bool RunCarriedTurn(TMatrixx& /*turn*/, TVect& /*move*/) const { return false; }

    // ---- the position a drive gives the element ----
    // The current position for live display and for drives that follow it (SI units).
    virtual double EdiMonitorAktPosition_SI() const { return 0; }
    // The element's position in millimetres, as scripts and servo pokes set and read it;
    // elements without one ignore it.
    virtual void SetPositionToS_mm(double /*mm*/) {}
    virtual double GetPositionIstS_mm() const { return 0; }
    // The corner of the product `owner` stands on this element: inside its previous box, its
    // height within the platform thickness below the top. ownerUnTot tells the caller the
    // element is undead (or, for an element that converts the product, that it is).
    virtual bool RunAreYouMyPlattform(TElDynamik& owner, const TEcke& corner, bool& ownerUnTot);
    // The mover link that carries corners standing on the element (nil: none).
    virtual TBeweger* EckBewegerFunc() { return nullptr; }
    // What a product lying on the element takes over: the non-sliding push of this scan,
    // and the element that aligns the product when it falls after leaving it (nil: none).
    virtual TNoGlideMoved GetNoGlideMoved() const { return ngmNone; }
    virtual TEl* GetSchnellenWerfer() { return nullptr; }
    // Fills the answer when the element answers the products' questions (GiveBewegung, the
    // platform test, the mover link, the two above, not a terminator, no margin) exactly as
    // the answer does for the whole product phase; false otherwise (the products ask it).
    virtual bool FileCarrierAnswer(korvex::TCarrierAnswer& /*a*/) const { return false; }
    // The aligner's edge and direction: a product that fell over that edge is set flush
    // beyond it along the direction.
    virtual void GetAusrichtung(TVect& /*kante*/, TVect& /*richt*/) const {}
    // Hooks: keeps holding the product / takes it; the move it gives the product.
    virtual bool RunAreYouActive1(TElDyn* /*dyn*/) { return false; }
    virtual bool RunAreYouMyHook(TElDyn* /*dyn*/) { return false; }
    virtual TVect RunHakenMove(TElDyn* /*dyn*/) { return LastMove; }
    virtual bool IsAutoHaken() const { return false; }
    // A chain: a ring of segments that carries nodes.
    virtual bool IsKette() const { return false; }
    // The way the element's path makes per radian of its rotary drive (a chain wheel);
    // 0 for every other element.
    virtual double WegProRadiant_SI() const { return 0; }
    // A clamp whose shift of `moved` lost against another clamp's in this scan.
    virtual void KlammNotAccepted(TEl* /*moved*/) {}
    // A hook or turnable belt that holds this rotatable product now.
    virtual bool RunAreYouMyHookTurned(TElDyn* /*dyn*/) { return false; }
    // Mangles (the members of the mangle list answer RunAreYouMyHook and RunHakenMove
    // too): a gripped product is lifted to the mangle's top.
    virtual bool HebtAufOberkante() const { return false; }
    // Pushers: the edge flags (a thin edge pusher pushes only across its thin axis).
    virtual void GetSchieberRand(bool& nurXRand, bool& nurYRand) const { nurXRand = nurYRand = false; }
    // Wedges: the direction and the slopes size.y / size.x and size.x / size.y.
    virtual TKeilRichtung GetKeilRichtung(double& mx, double& my) const {
        mx = my = 0;
        return krNone;
    }
    // Stickers: the element held (nil: none), told when it leaves the plant (the sticker
    // lets go and jumps back) or is replaced by another (it holds the new one).
    virtual TEl* GetSticked() const { return nullptr; }
    virtual void Abmelden(TEl* /*removed*/) {}
    virtual void ChangeSticked(TEl* /*replacement*/) {}
    // Product movers: told when a rotatable product goes.
    virtual void DynMeldetSichAb(TEl* /*dyn*/) {}
    virtual bool IsFBandDreh() const { return false; }
    virtual bool DynKannAbstellbarSein() const { return false; }
    // Continuous-material processors run after the other elements of tick phase 3, in the
    // order of KontProcessOrder.
    virtual bool IsKontProcessor() const { return false; }
    virtual int32_t KontProcessOrder() const { return 0; }
    // Terminators: deletion active, and the claim of a product.
    virtual bool IsTerminator() const { return false; }
    virtual bool TerminateThis(TElDyn* /*dyn*/) { return false; }
    // Rotatable products ask it: points inside the element are being deleted now.
    virtual bool VernichtungAktiv() const { return false; }
    // The identifier of a machine part that bar-code readers read and write (cams); 0 and
    // ignored for the others.
    virtual uint32_t GetElKennung() const { return 0; }
    virtual void SetElKennung(uint32_t) {}

    // ---- fluid protocol (tanks, flanges and fillable products answer it) ----
    // The fluid iteration calls these in every scan (plant/AnlageFluids.h). A transit
    // mixture belongs to the register that hands it over: a receiver takes what it accepts
    // out of it (the register discards the rest), a giver puts what it gives into it.
    virtual void FluidTicInit() {}
    virtual void FluidTicFinit() {}
    // One pass of the iteration at the given level (0: the start of the scan).
    virtual void DoDruck(int32_t /*level*/) {}
    virtual void ZuFluss_Topf_SI(TMischung& /*transit*/, double /*menge_SI*/) {}
    virtual void AbFluss_Topf_SI(int32_t /*hoehe_my*/, TMischung& /*transit*/, double /*menge_SI*/) {}
    // The pressure (Pa, gauge) the element offers at a height (micrometres).
    virtual double AktDruck_SI(int32_t /*z_my*/) const { return FAktDruck_SI; }
    // The pressure a flow element can build up by itself (flanges widen their bracket).
    virtual double MaxEigenDruck() const { return 0; }
    virtual void BerechneNeueDichte() {}
    virtual void RohrMeldetSichAn(TRohrSchiebeRegBase* /*reg*/) {}
    virtual void RohrMeldetSichAb(TRohrSchiebeRegBase* /*reg*/) {}
    virtual bool MediumDa(int32_t /*hoehe_my*/) const { return true; }
    // Volume per scan that a register lets flow into the element in this pass (signed).
    virtual void VarZufluss(double /*menge_SI*/) {}
    virtual double GetTopfMasse_SI() const { return 0; }
    virtual bool IsTopfOderFlansch() const { return false; }
    // Content and volume of a fluid container, m³.
    virtual double GetFuellung_SI() const { return 0; }
    virtual double GetVolumen_SI() const { return 0; }
    // The container's content (nil for other elements).
    virtual TMischung* GetMischung() { return nullptr; }
    virtual bool IsRohrAehnlich() const { return false; }
    // The element's own pipe shift register (nil for other elements).
    virtual TRohrSchiebeRegBase* GetRohrSchiebeReg() { return nullptr; }
    // A medium was deleted; every element kind says what that means for it.
    virtual void EdiMediumGeloescht(int32_t nr);
    // FAktDruck_SI, the pressure offered: with the geometry (it fills the line before the box).

    // ---- name, anchor, fixing ----
    // Undoable rename (at most 50 characters).
    virtual void SetEdiElName(const std::string& name);
    void SetElName(const std::string& name) { SetEdiElName(name); }
    TAnkerRec EdiAnkerPunkt() const override { return FAnker; }
    void SetEdiXAnkerTyp(TAnkerTyp t) override;
    void SetEdiYAnkerTyp(TAnkerTyp t) override;
    void SetEdiZAnkerTyp(TAnkerTyp t) override;
    void SetEdiAnker(const TAnkerRec& a);
    // The point the anchor names: per axis the lowest corner (minus, and none or grey), the
    // middle or the far corner (plus).
    TVect GetEdiAnkerPos(const TAnkerRec& a) const;
    // Widens min and max by the element's box.
    void EdiFillMinMaxPosRec(TVect& min, TVect& max) const;
    std::string EdiVaterElName() const override { return "Ist kein Statik!"; }
    virtual std::string EdiFriendElName() const { return "Ist kein Statik!"; }
    bool FEdiFixed = false;
    void SetEdiFixed(bool value);
    bool FEdiNoExpand = false;
    bool GetEdiNoExpand() const noexcept { return FEdiNoExpand; }
    void SetEdiNoExpand(bool value);
    bool FEdiSelected = false;
    bool EdiTempDefix = false;
    int32_t EdiTag = 0;
    std::array<bool, 3> EdiSizeable{true, true, true};
    void EdiNotSizeable() { EdiSizeable = {false, false, false}; }
    int32_t FEdiBaumTiefe = -1;
    void SetEdiBaumTiefe(int32_t d) { FEdiBaumTiefe = d; }
    int32_t GetEdiBaumTiefe() const noexcept { return FEdiBaumTiefe; }
    virtual void EdiBestimmeBaumTiefe() { FEdiBaumTiefe = 0; }

    // Placeholders: words of the name that begin with "$" (up to the next blank), added to
    // the sorted list without duplicates; true when the element has any. Exchange replaces
    // each placeholder by the value in the same row.
    virtual bool EdiFindVariables(std::vector<std::string>& sortedList) const;
    virtual void EdiExchangeVars(const std::vector<std::string>& vars, const std::vector<std::string>& values);

    // ---- tree protocol (static elements answer it; the base has no tree) ----
    virtual TEl* EdiVaterFunc() const { return nullptr; }
    virtual TEl* EdiSohnFunc() const { return nullptr; }
    virtual TEl* EdiSmaBroFunc() const { return nullptr; }
    virtual TEl* GetMaster() const { return nullptr; }
    virtual TEl* GetFriend() const { return nullptr; }
    virtual TElStatik* GetSimVater() const { return nullptr; }
    virtual TElStatik* GetSimFriend() const { return nullptr; }
    virtual bool NeedMaster() const { return false; }
    // The descriptor's picture (0 for kTreeImageByClass: the class decides).
    virtual int32_t EdiElemTreeImageIndex() const;
    virtual TEl* GenDynBaseData() const { return nullptr; }
    // The product data an element hands to the products it creates (none by default).
    virtual TDynBaseData* GetGenBaseData() { return nullptr; }
    // Asks the main form to add the element to the selection (3096); the second clears the
    // selection first (3068).
    void EdiSelect();
    void EdiSelectGenauMich();
    // Before-store step (element scripts write their text back); the tree walks run it for
    // the element and its subtree, with or without the younger brothers.
    virtual void EdiDoBeforeStoreSelf() {}
    virtual void EdiDoBeforeStoreOhneBrueder() { EdiDoBeforeStoreSelf(); }
    virtual void EdiDoBeforeStore() { EdiDoBeforeStoreSelf(); }
    // Told before a delete takes the element (and its subtree) away.
    virtual void WillBeDestroyed() {}
    virtual bool EdiNoDeleteQuestion() const { return false; }

    // ---- visual fields (the views read and write them) ----
    TRichtungen FVisDirects;
    bool FVisShow3d = true;
    uint16_t FVisFilter = 0xFFFF;  // bit n = shown in 2D window n
    uint32_t FVisColor = 0x808080;
    uint32_t FVisActiveColor = 0x00FF00;
    // Written by SetPaintColorRun. A product remembers the colour its phase 5 painted
    // (TElDynamik): it is painted otherwise through SetVisColorRun, which forgets that.
    uint32_t FVisPaintColor = 0x808080;
    TImageTypeRec FVisImageRec = TImageTypeRec::OfType(itQuad);
    int8_t FVisLineDicke3D = 1;
    bool FVisIsOrgGr = false;
    bool FVisIsLabel = false;
    bool FVisSmallLed = false;
    bool FVisSolid3D = false;
    bool FVisLines3D = false;
    bool FVisTurned2D = false;
    bool FVisChanged3D = false;
    bool FRunTurnable = false;
    bool FRunNoGlide = false;
    void SetEdiTurnable(bool v);  // undoable
    void SetEdiNoGlide(bool v);   // undoable
    std::array<TVect, 17> VisLblPosArr_my{};
    // The solid shape (the plain cuboid unless another body was chosen); never null, owned.
    std::unique_ptr<TSimShape> FSimShape;
    TSimShape& SimShape() const noexcept { return *FSimShape; }
    // Takes a copy of the shape (the shape chooser's working copy), fitted to the element.
    void SetSimShape(const TSimShape& shape);

    void SetVisColor(uint32_t c);  // undoable
    virtual void SetVisColorRun(uint32_t c);
    // The colour of the element's 3D body (red in the low byte); lamps and sensors show
    // their state in it.
    virtual uint32_t GetVisColor3D() const { return FVisColor; }
    void SetPaintColorRun(uint32_t c);
    void SetVisGrafFilter(uint16_t filter);  // undoable; the pictures are made anew
    void SetVisGrafFilterRun(uint16_t filter) { FVisFilter = filter; }
    void VisAusblendMask(uint16_t mask) { FVisFilter = static_cast<uint16_t>(FVisFilter & mask); }
    void SetVisShow3D(bool v);  // undoable
    void SetVisDirects(const TRichtungen& r);  // undoable: the view planes the element shows in
    void SetVisShow3dRun(bool v) { FVisShow3d = v; }
    virtual void SetVisIsOrgGr(bool v);  // undoable
    void SetVisIsOrgGrRun(bool v) { FVisIsOrgGr = v; }
    void SetVisImageRec(const TImageTypeRec& r);  // undoable
    virtual void SetVisTurned2D(bool v) { FVisTurned2D = v; }
    virtual void SetVisChanged3D(bool v) { FVisChanged3D = v; }
    virtual void SetSimChanged(bool v) { FSimChanged = v; }
    void SimChangedProp() override { SetSimChanged(true); }
    std::string VisLblName() const;
    // Queues the element for new pictures (any thread; not for a group dummy); an element drawn
    // through parts of its own (a chain's segments) queues them too.
    virtual void VisOrderReRegister();
    // The element's pictures: the 2D ones (one per window at most) and the 3D one. They
    // belong to their windows; the element only refers to them (main thread).
    std::vector<TElBildxD*> VisBilder2D;
    TElBildxD* VisBild3D = nullptr;
    // Asks the views to redraw the element's pictures (any thread); the views clear the mark.
    void VisZQInvalidate();
    std::atomic<bool> FVisInvalid{false};

    // The views drop and take up the element with its undead state.
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;

    // Options of an element that a program action created (an interface panel dragged into
    // the plant ...), applied after it was placed.
    virtual void EdiProcessCreateOpts(const TElCreateOpts& /*opts*/) {}

protected:
    // A position, size or point of the stream, refused as damaged beyond ±MaxPlantCoord.
    void ReadGeometry(TZStream& s, TVect& v, const char* what);
    TAnkerRec FAnker;
    TVect FQuickDia{};  // far corner cached by InitQuickOverlapp
};

// The element tree follows a rename at once: a new name given through SetEdiElName (also by
// an undo) reaches the listener. One listener; nullptr removes it.
void SetElementRenamedListener(std::function<void(TEl& renamed)> listener);

namespace korvex {
// The family tests without a walk of the class tree, nil for nil: an object (an element or a
// drive) as an element, a drive, or one of the element families of TEl's As... answers.
template <class M> auto* ElOf(M* m) noexcept { return m ? m->AsEl() : nullptr; }
template <class M> auto* AntrOf(M* m) noexcept { return m ? m->AsAntr() : nullptr; }
template <class M> auto* DrehOf(M* m) noexcept { auto* e = ElOf(m); return e ? e->AsDreh() : nullptr; }
template <class M> auto* StatikOf(M* m) noexcept { auto* e = ElOf(m); return e ? e->AsStatik() : nullptr; }
template <class M> auto* GetriebenOf(M* m) noexcept { auto* e = ElOf(m); return e ? e->AsGetrieben() : nullptr; }
template <class M> auto* DynOf(M* m) noexcept { auto* e = ElOf(m); return e ? e->AsDyn() : nullptr; }
template <class M> auto* DynamikOf(M* m) noexcept { auto* e = ElOf(m); return e ? e->AsDynamik() : nullptr; }
template <class M> auto* DynDrehOf(M* m) noexcept { auto* e = ElOf(m); return e ? e->AsDynDreh() : nullptr; }
template <class M> auto* KontDynOf(M* m) noexcept { auto* e = ElOf(m); return e ? e->AsKontDyn() : nullptr; }
template <class M> auto* MarkerOf(M* m) noexcept { auto* e = ElOf(m); return e ? e->AsMarker() : nullptr; }
// The element as the class C of a family (TElFamily), nil for nil and for any other.
template <class C> C* OfFamily(TEl* e) noexcept { return e && e->IsOfFamily(C::Family) ? static_cast<C*>(e) : nullptr; }
template <class C> const C* OfFamily(const TEl* e) noexcept {
    return e && e->IsOfFamily(C::Family) ? static_cast<const C*>(e) : nullptr;
}
template <class C> C* OfFamily(TModul* m) noexcept { return OfFamily<C>(ElOf(m)); }
template <class C> const C* OfFamily(const TModul* m) noexcept { return OfFamily<C>(ElOf(m)); }
}  // namespace korvex
