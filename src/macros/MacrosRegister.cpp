/*
 * Runs the three registration steps once per process; a concurrent caller waits until they are
 * done before it returns.
 */
#include "macros/MacrosRegister.h"

#include <mutex>

#include "macros/MakroPrg.h"
#include "macros/MakroSysProcs.h"
#include "macros/MkSysFunctions.h"

namespace korvex::macros {

void RegisterMacros() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterMakroCoreStatements();
        RegisterMkSysFunctions();
        RegisterMakroSysProcs();
    });
}

}  // namespace korvex::macros
