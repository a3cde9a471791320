#pragma once
// The older overhead conveyor: the rider track, a straight driven line that carries its sons
// along its direction; the rider, a passive element that rides on a track by being its son;
// and the transition, a box at the end of a track that hands the riders inside it over to
// that track. Plants that use them load and run; new plants use the electric monorail.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drives/Antr.h"
#include "drives/AntriebClassList.h"
#include "elements/material/ElLinear.h"
#include "plant/ElGetrieben.h"
#include "plant/ElStatik.h"

class TAntr;

class TElReiterBahn : public TElGetrieben {
public:
    static constexpr TElFamily Family = TElFamily::ReiterBahn;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElGetrieben::IsOfFamily(f); }
    TElReiterBahn();
    ~TElReiterBahn() override;

    double FMoveSum_SI = 0;  // metres travelled since creation or loading
    double ElReiterbahnRealRes1 = 0;
    TVect ElReiterbahnVectRes1{};
    uint32_t ElReiterbahnReserve1 = 0;
    uint32_t ElReiterbahnReserve2 = 0;
    bool MoveTurnAktiv = false;  // set only while the track is turned or flipped
    int32_t s_my_tic = 0;        // the move of the current scan, µm
    TLineType lbType = lbSimpX;
    double lbLength = 0;  // µm, at least 1
    TRealVect EVect{1, 0, 0};
    std::optional<TAntriebTyp> LocalAntriebTyp;  // none without a drive

    std::string EdiDefaultAntrieb() const override { return "TAntrSpeedBit"; }
    static bool AntrOk(const TAntriebClassInfo& cls);
    std::unique_ptr<TAntr> CreateAntrieb(std::string_view streamName, TAntr* old = nullptr);
    TAntr* RunAntrieb() const;
    // The run drive's type into LocalAntriebTyp.
    void ReadAntriebTyp();

    void InitDefaults() override;
    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    // The track's own fields after the driven part, as files of `version` hold them.
    void LoadOwnFields(TZStream& s, int32_t version);
    void EdiDoAfterLoad() override;
    // The start reads the drive type again (a drive changed since is taken).
    void EdiOnStart() override;
    TVect EdiCreatePxlSize() const override { return {50, 0, 0}; }

    // Line type, length and direction from the points.
    void Recompute();
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void RunTurnSelf(const TMatrixx& d) override;
    void EdiFlip(const TMatrixx& flip) override;

    void Tic3() override;
    bool PeekLaeuftB() const { return s_my_tic != 0; }
    bool AntrLaeuft() const override { return PeekLaeuftB(); }
    double EdiMonitorAktPosition_SI() const override { return FMoveSum_SI; }
    bool RunAreYouMyPlattform(TElDynamik&, const TEcke&, bool& ownerUnTot) override {
        ownerUnTot = false;
        return false;
    }

    // The form remembers the points when it is filled; its Cancel puts them back.
    void EdiSetData() override;
    void EdiSetDummyData() override;
    void EdiGetData() override;
    void EdiModulUserCancel() override;
    TFormLinePoints FFormPoints;
};

class TElReiter : public TElStatik {
public:
    static constexpr TElFamily Family = TElFamily::Reiter;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElStatik::IsOfFamily(f); }
    TElReiter();

    uint32_t ElReiterReserve[8]{};
    TElReiterBahn* Reiterbahn = nullptr;  // stored and restored only; not owned
    bool UeberlapptMitUebergang = false;  // a transition claimed the rider in this scan

    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void ChangeLoadPointert(TModul* oldM, TModul* newM) override;
    void Tic3() override { UeberlapptMitUebergang = false; }
};

class TElUebergang : public TElStatik {
public:
    TElUebergang();

    uint32_t ElUebergangReserve[8]{};

    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    // The tracks whose absolute start or end point lies inside the transition.
    std::vector<TElReiterBahn*> BeruehrteBahnen() const;
    // The name the form shows: the last touched track, "Mit keinem" without one.
    std::string UeberlapptMitText() const;
    void Tic6() override;
};

namespace korvex {
// The rider classes as stream classes only (not offered for new elements).
void RegisterRiderClasses();
}  // namespace korvex
