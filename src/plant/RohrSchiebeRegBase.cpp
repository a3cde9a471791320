/*
 * Gives the operations of a pipe shift register default bodies that raise the abstract error with
 * a text naming the method. Because they are not pure virtual, a register class compiles without
 * overriding them, and a missing override shows up only when the plant makes that call.
 */
#include "plant/RohrSchiebeRegBase.h"

#include "core/MakroException.h"

using korvex::RaiseAbstractError;

TRohrSchiebeRegBase::~TRohrSchiebeRegBase() = default;

void TRohrSchiebeRegBase::DoDurchFluss_SI(int32_t, double&) {
    RaiseAbstractError("#140826_0952\r\nTRohrSchiebeRegBase.DoDurchFluss_SI");
}
// No return statement follows here or in the other methods with a result: they rely on
// RaiseAbstractError not coming back to them.
TVect TRohrSchiebeRegBase::Projeziere(const TVect&, int32_t&) {
    RaiseAbstractError("#140826_0953\r\nTRohrSchiebeRegBase.Projeziere");
}
void TRohrSchiebeRegBase::OnStartRohr() { RaiseAbstractError("#140826_0954\r\nTRohrSchiebeRegBase.OnStartRohr"); }
TElStatik* TRohrSchiebeRegBase::GetElement() const {
    RaiseAbstractError("#140826_0955\r\nTRohrSchiebeRegBase.GetElement :");
}
void TRohrSchiebeRegBase::FluidTicInit() { RaiseAbstractError("#140826_0956\r\nTRohrSchiebeRegBase.FluidTicInit"); }
void TRohrSchiebeRegBase::FluidTicFinit() {
    RaiseAbstractError("#140826_0957\r\nTRohrSchiebeRegBase.FluidTicFinit");
}
bool TRohrSchiebeRegBase::LiegtAufLinie(const TVect&, const TVect&) const {
    RaiseAbstractError("#140826_0958\r\nTRohrSchiebeRegBase.LiegtAufLinie");
}
double TRohrSchiebeRegBase::GetTransferMenge_SI() const {
    RaiseAbstractError("#140826_0959\r\nTRohrSchiebeRegBase.GetTransferMenge_SI :");
}
double TRohrSchiebeRegBase::DruckAmAnderenEnde(const TEl*) const {
    RaiseAbstractError("#140826_1000\r\nTRohrSchiebeRegBase.DruckAmAnderenEnde");
}
void TRohrSchiebeRegBase::TopfFlanschMeldetSichAb(const TEl*) {
    RaiseAbstractError("#140826_1001\r\nTRohrSchiebeRegBase.TopfFlanschMeldetSichAb");
}
