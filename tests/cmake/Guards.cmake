# One case of the source guards (scripts/guards.sh) on a small tree of its own: CASE names
# the file written into DIR; the guards must report exactly EXPECTED (empty: pass the tree).
file(REMOVE_RECURSE ${DIR})
set(units [=[
namespace korvex {
constexpr double SiToMy(double m) noexcept { return m * 1e6; }
}
]=])
file(WRITE ${DIR}/src/core/SiUnits.h "${units}")
if(CASE STREQUAL "clean")
  # What the guards let pass: the helpers, values that are no conversion, a catch that says
  # why, a comment that speaks of this code, a test that throws the standard library's.
  file(WRITE ${DIR}/src/elements/Clean.cpp [=[
#include "core/SiUnits.h"
double FMaxDruck_SI = 1e6;
const int MaxZoom_my_pxl = 1000000;  // x_my * 1e6 in a comment is no code
double Length_my(double l_SI) { return korvex::SiToMy(l_SI); }
void Run() {
    try { Step(); } catch (const EMakroException&) {
        // A refused step leaves the plant as it was.
    }
    try { Step(); } catch (...) { Report(); }
}
]=])
  file(WRITE ${DIR}/tests/CleanTest.cpp [=[
void Thrower() { throw std::runtime_error("a test may throw any exception"); }
]=])
elseif(CASE STREQUAL "conversion")
  file(WRITE ${DIR}/src/drives/Drive.cpp [=[
double Speed_SI = 0;
double Move_my() { return Speed_SI * 1e6; }
]=])
elseif(CASE STREQUAL "inverse")
  file(WRITE ${DIR}/src/views/View.cpp [=[
void Scale(double& d_my) {
    d_my /= 1000000.0;
}
]=])
elseif(CASE STREQUAL "unnamed")
  # The factor itself is the conversion, whatever the names around it say.
  file(WRITE ${DIR}/src/plant/Clock.cpp [=[
long long Now() { return Nanoseconds(); }
long long NowMs() { return Now() / 1000000; }
]=])
elseif(CASE STREQUAL "throw")
  file(WRITE ${DIR}/src/macros/Macro.cpp [=[
void Fail() {
    throw std::runtime_error("no");
}
]=])
elseif(CASE STREQUAL "catch")
  file(WRITE ${DIR}/tests/SwallowTest.cpp [=[
void Probe() {
    try {
        Step();
    } catch (const std::exception& e) {
    }
}
]=])
elseif(CASE STREQUAL "comment")
  file(WRITE ${DIR}/src/core/Old.h [=[
#pragma once
/* Kept as
   the original did. */
int x;
]=])
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
execute_process(COMMAND bash ${SCRIPT} ${DIR} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(EXPECTED STREQUAL "")
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "the clean tree was refused (${rc}):\n${out}${err}")
  endif()
else()
  string(REPLACE "|" "\n" expected "${EXPECTED}")
  if(rc EQUAL 0 OR NOT out STREQUAL "${expected}\nguards: 1 finding(s)\n")
    message(FATAL_ERROR "expected the finding\n${expected}\nbut the guards said (${rc}):\n${out}${err}")
  endif()
endif()
