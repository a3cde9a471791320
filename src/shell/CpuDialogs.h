#pragma once
// The CPU's dialogs as declared forms: "CPU-Eigenschaften" over the project's CPU
// properties and the CPU clock, and "Breakpoint" over one breakpoint's conditions. The
// values objects stand for the dialogs' fields; the Apply functions are their OK.

#include <cstdint>
#include <optional>
#include <string>

#include "controls/forms/DialogObject.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/S7BreakU.h"

namespace korvex::shell {

class TCpuPropsValues : public forms::TDialogObject {
public:
    TCpuPropsDialogValues V;
    std::string Uhrzeit, Datum;  // the CPU clock as shown when the dialog opened
    std::string OB35Phase;       // shown, not edited
};

// The fields from the properties and the CPU clock at the virtual time.
void FillCpuPropsValues(TCpuPropsValues& v, const TCpuProps& props, double clockBase, int64_t virtualMs);
// OK: the properties take the fields (raising "#110716_0840 ..." on a value out of range,
// which keeps the dialog open).
void ApplyCpuPropsValues(const TCpuPropsValues& v, TCpuProps& props);
const forms::TFormDecl& CpuPropsFormDecl();

// The CPU clock (days since 30 December 1899 plus the virtual time) as "hh:mm:ss" and
// "dd.mm.yyyy".
std::string CpuClockTime(double clockBase, int64_t virtualMs);
std::string CpuClockDate(double clockBase, int64_t virtualMs);
// The clock base under which the CPU clock shows the typed time (or date) now: the base's
// date (or time of day) part plus the typed value, less the virtual time; none for a text
// that is no valid time (or date).
std::optional<double> ClockBaseForTime(double clockBase, const std::string& text, int64_t virtualMs);
std::optional<double> ClockBaseForDate(double clockBase, const std::string& text, int64_t virtualMs);

class TBreakValues : public forms::TDialogObject {
public:
    TBreakDialogValues V;
};
// OK: the breakpoint takes the conditions; a comparison value that does not convert
// raises its message and the dialog stays open.
void ApplyBreakValues(const TBreakValues& v, TBreakPoint& bp);
const forms::TFormDecl& BreakFormDecl();

}  // namespace korvex::shell
