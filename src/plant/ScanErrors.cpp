/*
 * Puts the element's name before the caught error's text and hands it with the element's location
 * to the message list.
 */
#include "plant/ScanErrors.h"

#include "plant/Modul.h"

korvex::TMeldung ScanErrorMeldung(TModul* m, const std::exception& e) {
    if (!m) return {e.what(), nullptr};
    return {m->GetElName() + ": " + e.what(), m->MyLocation()};
}

void ReportScanError(TModul* m, const std::exception& e) {
    korvex::TMeldung entry = ScanErrorMeldung(m, e);
    AddMeldung(entry.Text, std::move(entry.Location));
}
