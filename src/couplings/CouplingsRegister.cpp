#include "couplings/CouplingsRegister.h"

#include <memory>

#include "couplings/CdsGlobalVars.h"
#include "couplings/ExternSchnittstelleEtherNetIp.h"
#include "couplings/CdsCouplings.h"
#include "couplings/ExternTwinCat.h"
#include "couplings/ExternSchnittstelleMemory.h"
#include "couplings/ExternSchnittstelleModbusTcp.h"
#include "couplings/ExternSchnittstelleOmr.h"
#include "couplings/ExternSchnittstellePlcSim54.h"
#include "couplings/ExternSchnittstelleSimba.h"
#include "couplings/ExternSchnittstelleRsl.h"
#include "couplings/ExternSchnittstelleTcp.h"
#include "couplings/OmrGlobalVars.h"

namespace korvex::couplings {

namespace {
template <class T>
void Register(const char* name) {
    RegisterCouplingType(name, [](int32_t channel) { return std::make_unique<T>(channel); });
}
}  // namespace

void RegisterCouplings() {
    Register<TExternSchnittstelleTcp>("TCP");
    Register<TExternSchnittstelleEtherNetIp>("EtherNet/IP");
    Register<TExternSchnittstelleMemory>("Memory");
    Register<TExternSchnittstelleModbusTcp>("ModbusTCP");
    Register<TExternSchnittstelleRsl>("RSLinx");
    Register<TExternSchnittstellePlcSim54>("S7-PLCSIM V5.4");
    Register<TExternSchnittstelleOmr>("Omron NJ");
    Register<TExternSchnittstelleSimba>("SIMBA-ProfiBus");
    Register<korvex::cds::TExternTwinCat>("TwinCAT");
    Register<korvex::cds::TExternSchnittstelleCds3>("CoDeSys V3.5");
    Register<korvex::cds::TExternSchnittstelleCds>("CoDeSys V2.3");
    korvex::cds::InstallCdsResolvers();
    InstallOmrResolver();
}

}  // namespace korvex::couplings
