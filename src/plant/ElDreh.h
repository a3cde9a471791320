#pragma once
// Turnable elements: orientation, the turn of the current scan and the centre.

#include "core/VectU.h"
#include "plant/El.h"

class TElDreh : public TEl {
public:
    std::string EdiElemName() const override { return "Drehbares Element"; }
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    TVect GetCenter() const override { return FCenter; }
    void SetAbsPos(const TVect& p) override;
    void SetSize(const TVect& s) override;
    void RunMoveRelativOhneBrueder(const TVect& v) override;
    void Tic1() override;

    TMatrixx Matrix;    // the element's own orientation
    TMatrixx LastTurn;  // accumulated turn of the scan
    bool RunWasTurned = false;
    TVect FCenter{};

protected:
    void UpdateCenter();
};
