#pragma once
// The chain: a driven element that carries machine parts around a closed path. The path is
// a ring of straight segments that the chain owns (they stay out of the plant tree); a
// single path position, the hot spot, advances with the run drive. Nodes sit at fixed
// offsets from the hot spot along the path and carry what hangs on them; the zero node
// marks the hot spot itself in the views. Clamps may shift the hot spot once per scan.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SiUnits.h"
#include "drives/AntriebClassList.h"
#include "elements/material/ElLinear.h"
#include "plant/ElGetrieben.h"
#include "plant/ElStatik.h"

class TElKette;
class TAntr;

// One straight piece of a chain's path. Its points are the element's start and end point.
class TElSegment : public TElStatik {
public:
    TElSegment();
    static constexpr TElFamily Family = TElFamily::Segment;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElStatik::IsOfFamily(f); }

    bool FResizeAktiv = false;
    uint32_t ElSegmentReserve1 = 0;
    uint32_t ElSegmentReserve2 = 0;
    TElKette* FKette = nullptr;
    TLineType lbType = lbSimpX;
    double lbLength_my_real = 1;
    TRealVect EVect{1, 0, 0};
    double StartHVal_my = 0;
    // The list index the segment had when it left its chain (for the way back by undo).
    int32_t FLinIdxBeforeUnTot = -1;

    bool IsSegment() const override { return true; }
    bool InPlantTree() const override { return false; }
    bool IsSohnVon(const TModul* parent) const override;
    void InitDefaults() override;
    // Written inside the chain's record: the static part, the points, two reserve words.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    TVect EdiCreatePxlSize() const override { return {50, 0, 0}; }

    // Line type, length (at least 1 µm) and direction from the points.
    void DefineAll();
    TVect StartPointAbs() const { return AbsStartPoint(); }
    TVect EndPointAbs() const { return AbsEndPoint(); }
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void ResizeStart(const TVect& p) { ResizeLin(p, EndPointAbs()); }
    void ResizeEnde(const TVect& p) { ResizeLin(StartPointAbs(), p); }
    // Start and end swapped.
    void EdiReverse();
    void RunMoveRelativ(const TVect& v) override;
    void RunMoveRelativOhneBrueder(const TVect& v) override;
    void EdiDoAfterMouseMoveOhneBrueder() override;
    void RunTurnSelf(const TMatrixx& d) override;
    // Elements dropped on a segment hang on a new node of it.
    void NewSohnVirtual(TElStatik* el) override;
    // Deleted with undo: the segment leaves its chain, whose ring closes over the gap.
    void MacheModulUnTot() override;
    void ModulWerdeLebendig() override;
    // The chain decides how many of its segments a deletion may take.
    void EdiBeforeDeleteSelected(TElemList& addList, TElemList& removeList) override;
    // Double click edits the chain; EditSelf opens the segment's own editor.
    void EdiModulStart(const TLocation* loc) override;
    void EditSelf() { TElStatik::EdiModulStart(nullptr); }
    void KlammerMovesHotSpot(TEl* klammer, int32_t scalarShift_my, int32_t prio);
    std::string VisGetHint() const override;
};

// A node: carries its sons at a fixed offset from the chain's hot spot.
class TElKnoten : public TElStatik {
public:
    static constexpr TElFamily Family = TElFamily::Knoten;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElStatik::IsOfFamily(f); }
    bool SitsOnChainItself() const noexcept override { return true; }
    int32_t SaveHOffset = 0;
    double ElKnotenRealRes1 = 0, ElKnotenRealRes2 = 0;
    uint32_t ElKnotenReserve1 = 0, ElKnotenReserve2 = 0;
    int32_t HOffset_my = 0;

    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    TVect EdiCreatePxlSize() const override { return {5, 5, 5}; }
    bool NeedMaster() const override { return true; }
    TElKette* Kette() const;

    // Undoable; the chain places its nodes afterwards.
    void SetHOffset_my(int32_t v);
    void EdiDoAfterMouseMoveOhneBrueder() override;
    // The dropped son stays where it was dropped; the node takes the nearest place on the path.
    void EdiSohnAbgelegt(TElStatik& sohn) override;
    // A node leaves its chain only with it.
    bool EdiAllowedMaster(const TElStatik* master) const override;

    std::unique_ptr<TPokeList> PokeProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    int32_t PeekHotSpotOffset() const { return HOffset_my / 1000; }
    void PokeHotSpotOffset(int32_t mm);
};

// The hot spot's mark in the views; owned by the chain, never stored.
class TElNullKnoten : public TElStatik {
public:
    bool InPlantTree() const override { return false; }
    void InitDefaults() override;
    TVect EdiCreatePxlSize() const override { return {5, 5, 5}; }
};

enum TPriority : uint8_t { tpLowest, tpLow, tpMedium, tpHigh, tpHighest };

class TElKette : public TElGetrieben {
public:
    static constexpr TElFamily Family = TElFamily::Kette;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElGetrieben::IsOfFamily(f); }
    TElKette();
    ~TElKette() override;

    bool FHotSpotOhneMod = false;
    bool HotSpotMoved = false;
    bool FKetteWirdUnTot = false;
    bool FCreateAktiv = false;
    double FGetriebeFaktor = 1.0;
    double ElKetteResReal1 = 0, ElKetteResReal2 = 0;
    bool FReset_ChainEcho = false;
    int32_t FKlammerShift_my = 0;
    int32_t FKlammPrio = tpLowest;
    TEl* FGeklammertVon = nullptr;  // not owned
    double Length_my = 0;
    int32_t HPoint_my = 0;
    int32_t FTurns = 0;
    int64_t HPointOhneMod_my = 0;

    bool IsKette() const override { return true; }
    std::string EdiDefaultAntrieb() const override { return "TAntrSpeedBit"; }
    static bool AntrOk(const TAntriebClassInfo& cls);
    std::unique_ptr<TAntr> CreateAntrieb(std::string_view streamName, TAntr* old = nullptr);
    TAntr* RunAntrieb() const;

    void InitDefaults() override;
    void AfterCreateOrLoad() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void JoinGlobalLists() override;

    // ---- segments ----
    int32_t LinCount() const { return static_cast<int32_t>(LinList.size()); }
    // Circular: -1 is the last segment, n the first; nullptr without segments.
    TElSegment* GetLin(int32_t i) const;
    int32_t IndexOfSeg(const TElSegment* seg) const;
    const std::vector<TElSegment*>& Segments() const { return FSegView; }
    void Anmelden(TElSegment* lin, int32_t index);
    void AbmeldenSeg(TElSegment* lin);
    void WurdeResized(TElSegment* lin);
    void TeileSegment(int32_t idx);
    void VerschmilzSegmente(int32_t idx);
    void TeileStrecke(TElSegment* lin);
    void AendereDrehsinn();
    void EdgesToMmGrid();
    // Length, start values and the chain's box from the segments.
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void DefineAll() { ResizeLin({}, {}); }
    // The point of path value p (0 <= p < length) and its segment index.
    TVect PathPoint(int64_t p, int32_t* segIdx = nullptr) const;
    int32_t SegIndexOfPathValue(int64_t p) const;
    int64_t RoundLength() const;

    // ---- hot spot and nodes ----
    void DefineHotspot();
    void MoveHotspotRelativ_my(int32_t d_my);
    void SetHPointOhneMod_my(int64_t v);
    void ReDerive();
    void SetElemPositionToNull();
    std::vector<TElKnoten*> Knoten() const;
    TElNullKnoten* NullKnoten() const { return FNullKnoten.get(); }
    void NewSohnVirtual(TElStatik* el) override;
    void NewSohnVonSegment(TElStatik* el, TElSegment* vonSeg);
    void KnotenAufLinZiehen(TElKnoten& knoten, const TVect& pos, TElSegment& lin);
    void KnotenMouseMove(TElKnoten& knoten);
    // The node onto the segment nearest to `pos` (an element dropped there hangs on it).
    void KnotenAnPosition(TElKnoten& knoten, const TVect& pos);
    void KnotenMouseMoveAlle();
    void KnotenVerteilen(double ersterOffset_SI);
    double ErsterKnotenOffset_SI() const;
    void KlammerMovesHotSpotFromSeg(TEl* klammer, int32_t shift_my, int32_t prio);
    // The clamps a chain may be gripped by see its segments.
    int32_t KlammLinCount() const { return LinCount(); }
    TElSegment* KlammLin(int32_t i) const { return GetLin(i); }

    // ---- the scan ----
    void Tic3() override;
    void Tic3c() override;
    void TicDraw() override;
    double DriveAngle() const;
    void SetDriveAngle(double a);
    bool PeekLaeuftB() const { return RNextMove_my > 1 || RNextMove_my < -1; }
    // The chain's length per turn of a rotary drive (metres per radian).
    double WegProRadiant_SI() const override;
    double EdiMonitorAktPosition_SI() const override { return korvex::MyToSi(HPoint_my); }
    bool RunAreYouMyPlattform(TElDynamik&, const TEcke&, bool& ownerUnTot) override {
        ownerUnTot = false;
        return false;
    }

    // ---- editing ----
    void SetHotSpotOhneMod(bool v);
    void SetGetriebeFaktor(double v);
    void RunMoveRelativ(const TVect& v) override;
    void RunMoveRelativOhneBrueder(const TVect& v) override;
    void SetAbsPos(const TVect& p) override;
    void BoxChanged() override;
    void RunMoveTurn(const TMatrixx& d) override;
    void EdiDoAfterMouseMoveOhneBrueder() override;
    void EdiBeforeDeleteSelected(TElemList& addList, TElemList& removeList) override;
    void MacheModulUnTot() override;
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;
    void WillBeDestroyed() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    // The form remembers the chain's view settings; those changed on OK reach every segment
    // (the colour too) and the zero node, and all of them get new pictures.
    void EdiSetData() override;
    void EdiGetData() override;
    // The elements that are selected, hidden and shown with the chain: its segments and
    // its zero node.
    std::vector<TEl*> VisMitglieder() const;
    void VisOrderReRegister() override;

    // ---- script values ----
    std::unique_ptr<TPokeList> PokeProcList() override;
    std::unique_ptr<TPokeList> PeekProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    double GetPositionIstS_mm() const override;
    void SetPositionToS_mm(double mm) override;
    void SetReset_Chain(bool v);
    void PokeHotSpot(int32_t mm);
    int32_t PeekHotSpot() const;
    double PeekSpeedS_mm_s() const;

private:
    std::unique_ptr<TElSegment> MakeSegment();
    void AttachSegment(TElSegment& seg);
    void SetUp();
    void PlaceAt(TElStatik& el, int64_t pathValue);
    void SyncSegView();

    std::vector<std::unique_ptr<TElSegment>> LinList;
    // Segments that left the ring by a deletion; kept for undo until the chain goes.
    std::vector<std::unique_ptr<TElSegment>> FAbgemeldet;
    std::vector<TElSegment*> FSegView;
    std::unique_ptr<TElNullKnoten> FNullKnoten;
    TVect FBoxPos{};  // the position the segments gave the chain
    struct TSaveVis {
        TRichtungen Richtungen;
        bool ShowIn3D = true;
        uint32_t Color = 0;
        uint16_t Filter = 0;
    } FSaveVis;
};

namespace korvex {
// The stored segments no chain claimed after a load leave the plant (undoable).
int32_t DropSegmentsWithoutChain(const TElemList& statiks);
}  // namespace korvex
