/*
 * Registers the signal elements and three stream classes once per process: the static local in
 * RegisterOnce runs its initialiser on the first call.
 */
#include "SensorFixture.h"

#include "OldLayouts.h"
#include "plant/ModulFactory.h"

namespace sensor_test {

void SensorTest::RegisterOnce() {
    static const bool done = [] {
        korvex::RegisterSignalElements();
        RegisterZStreamClass<TOldBitWriter>("TOldBitWriter");
        RegisterZStreamClass<TOldBarCodeWriter>("TOldBarCodeWriter");
        RegisterZStreamClass<TOldLichtSWriter>("TOldLichtSWriter");
        return true;
    }();
    (void)done;
}

}  // namespace sensor_test
