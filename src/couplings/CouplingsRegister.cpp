#include "couplings/CouplingsRegister.h"

#include <memory>

#include "couplings/CdsGlobalVars.h"
#include "couplings/ExternSchnittstelleEtherNetIp.h"
#include "couplings/CdsCouplings.h"
#include "couplings/ExternTwinCat.h"
#include "couplings/ExternSchnittstelleMemory.h"
#include "couplings/ExternSchnittstelleModbusTcp.h"
#include "couplings/ExternSchnittstelleRsl.h"
#include "couplings/ExternSchnittstelleTcp.h"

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
    Register<korvex::cds::TExternTwinCat>("TwinCAT");
    Register<korvex::cds::TExternSchnittstelleCds3>("CoDeSys V3.5");
    Register<korvex::cds::TExternSchnittstelleCds>("CoDeSys V2.3");
    korvex::cds::InstallCdsResolvers();
}

}  // namespace korvex::couplings
