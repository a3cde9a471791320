#pragma once
// Errors that a step of the scan catches so that the other elements (or records) go on:
// they are not swallowed but go to the message list with the place of the element, each
// text once, without halting the plant.

#include <exception>

class TModul;

// `m` is the element whose step caught the error (none: the text alone).
void ReportScanError(TModul* m, const std::exception& e);
