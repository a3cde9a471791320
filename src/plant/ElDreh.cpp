#include "plant/ElDreh.h"

void TElDreh::Store(TZStream& s) {
    TEl::Store(s);
    for (double e : Matrix.E) s.WriteReal(e);
    s.WriteVect(Matrix.Vref);
}

void TElDreh::Load(TZStream& s) {
    TEl::Load(s);
    for (double& e : Matrix.E) e = s.ReadReal();
    s.ReadVect(Matrix.Vref);
    UpdateCenter();
}

void TElDreh::UpdateCenter() { FCenter = Mitte(); }

void TElDreh::SetAbsPos(const TVect& p) {
    TEl::SetAbsPos(p);
    UpdateCenter();
}

void TElDreh::SetSize(const TVect& s) {
    TEl::SetSize(s);
    UpdateCenter();
}

void TElDreh::RunMoveRelativOhneBrueder(const TVect& v) {
    TEl::RunMoveRelativOhneBrueder(v);
    UpdateCenter();
}

void TElDreh::Tic1() {
    TEl::Tic1();
    if (RunWasTurned) {
        LastTurn.SetIdentity();
        RunWasTurned = false;
    }
}
