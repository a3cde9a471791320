#pragma once
// The pipe: a polyline of segments between two points that lie in tanks or flanges,
// carrying fluid through its pipe shift register. It owns its segments and its register,
// keeps the segments chained end to start, gives the register its end points, length and
// flow computation, and counts as running while its flow exceeds a mark.

#include <memory>
#include <vector>

#include "elements/process/ElRohrSeg.h"
#include "elements/process/RohrSchiebeReg.h"
#include "plant/ElStatik.h"

class TElRohr : public TElStatik {
public:
    static constexpr TElFamily Family = TElFamily::Rohr;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElStatik::IsOfFamily(f); }
    TElRohr();
    ~TElRohr() override;

    bool FDestroyAktiv = false;
    bool FCreateAktiv = false;
    bool LastLaeuft = false;
    std::unique_ptr<TRohrSchiebeReg> SchiebeReg;
    double FWiderstand = 1.0;  // kept and stored only
    bool FWiderstandAutomatisch = false;
    double LastDruckDiff_SI = 0;
    bool FSelectAktiv = false;
    double FMarkRotBei_SI = 0.0001;  // m³/s
    uint32_t ElRohrReserve3 = 0;
    uint32_t ElRohrReserve4 = 0;
    std::vector<std::unique_ptr<TElRohrSeg>> LinList;  // from end 0 to end 1
    double lbLength_SI = 0;
    TVect FBoxPos{};  // the position the segments gave the pipe

    bool IsRohrAehnlich() const override { return true; }
    TRohrSchiebeRegBase* GetRohrSchiebeReg() override { return SchiebeReg.get(); }

    void InitDefaults() override;
    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void CheckSegmentSpan(TZStream& s, std::size_t at) const;
    void EdiDoAfterLoad() override;

    // ---- segments ----
    // Cyclic: -1 is the last segment.
    TElRohrSeg* GetLin(int32_t idx) const;
    int32_t LinCount() const { return static_cast<int32_t>(LinList.size()); }
    int32_t IndexOf(const TElRohrSeg* seg) const;
    // A segment reports a change: its neighbours follow, then the pipe is recomputed.
    void WurdeResized(TElRohrSeg* lin);
    // Selects exactly the segment after `seg` (the first after the last) and opens its
    // segment editor.
    void EdithNextSegment(TElRohrSeg* seg);
    // Splits the segment in the middle (whole micrometres towards zero).
    void TeileStrecke(TElRohrSeg* lin);
    // The pipe recomputes itself from its segments (the points are ignored).
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void Recompute() { ResizeLin({}, {}); }

    // ---- geometry ----
    TVect Projeziere(const TVect& point, int32_t& posAufLin_my) const override;
    bool LiegtAufLinie(const TVect& pos, const TVect& size) const override;
    void Connect(int32_t ende) override;
    void RunMoveRelativOhneBrueder(const TVect& v) override;
    // A position set from outside (the first placement of a new pipe) moves the segments.
    void BoxChanged() override;

    // ---- fluid ----
    double Druck_vs_Fluss_SI(double fluss_SI) const;
    void BerechneNeuenFluss(int32_t neuFlussCount, double statDruck_SI, double& fluss_SI_tic);
    void EdiOnStartRohr() override;
    void EdiMediumGeloescht(int32_t nr) override;
    bool AntrLaeuft() const override;
    void Tic1() override;
    void SetMarkRotBei_SI(double value);

    // ---- deletion ----
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;
    void RemoveAusLokalenListen(TModul* removed) override;

private:
    void InitRegister();
    TElRohrSeg* NewSegment();
    void AttachSegment(TElRohrSeg& seg);
};
