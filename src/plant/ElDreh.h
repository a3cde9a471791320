#pragma once
// Turnable elements: orientation, the turn of the current scan and the centre. A turnable
// element that was turned keeps its real (unturned) size apart from its box, which then
// holds the turned element.

#include "core/VectU.h"
#include "plant/El.h"

class TElDreh : public TEl {
    TElDreh* AsDreh() noexcept override { return this; }
public:
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    TVect GetCenter() const override { return FCenter; }
    void SetAbsPos(const TVect& p) override;
    void SetSize(const TVect& s) override;
    void RunMoveRelativOhneBrueder(const TVect& v) override;
    // The centre follows every change of the box.
    void BoxChanged() override;
    void Tic1() override;

    // Turnable: the centre goes round the pivot, the orientation and the turn of the scan
    // take the turn, the box follows the turned element. Otherwise only the centre moves.
    void RunTurnSelf(const TMatrixx& d) override;
    void EdiFlip(const TMatrixx& flip) override;
    TVect WirklicheSize() const override { return FHasRealSize ? FWirklicheSize : FSize; }
    // Sets the real size of a turned element (its box follows).
    void SetRunSizeDreh(const TVect& realSize);
    TVect KubeGetE(int32_t ix, int32_t iy, int32_t iz) const override;
    // Inside the turned element (bounds included); asked of turnable elements only.
    bool InsideTurned(const TVect& p) const override;
    // Inside, and the vertical move that lifts the point onto the turned top face.
    bool InsideTurned2(const TVect& p, int32_t& vz) const;
    bool OverLapp1(const TEl& other) const override;
    bool OverLapp2(const TEl& other) const override;

    TMatrixx Matrix;    // the element's own orientation
    TMatrixx LastTurn;  // accumulated turn of the scan (RunWasTurned: it is not the identity)
    TVect FCenter{};

protected:
    void UpdateCenter();
    // The box of the turned element about its centre.
    void RefreshTurnedBox();
    // The point in the element's unturned frame, relative to its centre.
    TRealVect ToLocal(const TVect& p) const;

private:
    TVect FWirklicheSize{};
    bool FHasRealSize = false;
};
