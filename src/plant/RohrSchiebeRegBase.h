#pragma once
// The operations of a pipe shift register that the plant's fluid iteration, the start and
// the fluid partners call. The registers themselves belong to the fluid elements; the
// plant only walks them.

#include <cstdint>

#include "core/Atom.h"
#include "core/VectU.h"

class TEl;
class TElStatik;

class TRohrSchiebeRegBase : public TAtom {
public:
    ~TRohrSchiebeRegBase() override;

    // One phase of the iteration (levels 1..9 the passes, 10 output, 11 input); the
    // difference of flow per scan that the pass found.
    virtual void DoDurchFluss_SI(int32_t neuFlussCount, double& flussDiff_SI_tic);
    // The point projected onto the owner's line, and its position along it (micrometres).
    virtual TVect Projeziere(const TVect& point, int32_t& posAufLin_my);
    // The start-up connection of both ends.
    virtual void OnStartRohr();
    virtual TElStatik* GetElement() const;
    virtual void FluidTicInit();
    virtual void FluidTicFinit();
    virtual bool LiegtAufLinie(const TVect& pos, const TVect& size) const;
    virtual double GetTransferMenge_SI() const;
    // The pressure at the other end of the register seen from a partner, plus the owner's
    // own maximum pressure (flanges bound their pressure with it).
    virtual double DruckAmAnderenEnde(const TEl* partner) const;
    // A tank or flange that leaves the plant.
    virtual void TopfFlanschMeldetSichAb(const TEl* partner);
};
