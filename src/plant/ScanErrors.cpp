#include "plant/ScanErrors.h"

#include <string>

#include "core/Meldungen.h"
#include "plant/Modul.h"

void ReportScanError(TModul* m, const std::exception& e) {
    if (!m) {
        AddMeldung(e.what());
        return;
    }
    AddMeldung(m->GetElName() + ": " + e.what(), m->MyLocation());
}
