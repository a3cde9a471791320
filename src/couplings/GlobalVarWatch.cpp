#include "couplings/GlobalVarWatch.h"

namespace korvex::couplings {

TGlobalVarWatch& GlobalVarWatch() {
    static TGlobalVarWatch watch;
    return watch;
}

}  // namespace korvex::couplings
