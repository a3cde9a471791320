#pragma once
// Errors that a step of the scan catches so that the other elements (or records) go on:
// they are not swallowed but go to the message list with the place of the element, each
// text once, without halting the plant.

#include <exception>

#include "core/Meldungen.h"

class TModul;

// The entry of an error that the step of `m` caught (no element: the text alone).
korvex::TMeldung ScanErrorMeldung(TModul* m, const std::exception& e);
// Adds that entry to the message list.
void ReportScanError(TModul* m, const std::exception& e);
