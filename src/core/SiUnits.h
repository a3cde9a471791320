#pragma once
// The integer units of the model and SI. Positions and sizes are micrometres, times
// milliseconds; the simulation computes in SI (metres, seconds, cubic metres, pascals). Each
// conversion is one division or multiplication by the exact factor: x / 1e6 and x * 1e-6
// differ in the last bit, and stored files and the scan's results depend on the division,
// so every conversion goes through these helpers (the guards in scripts/guards.sh refuse a
// conversion written by hand).

#include <cstdint>

namespace korvex {

inline constexpr double kMyPerM = 1e6;     // micrometres per metre
inline constexpr double kMyPerMm = 1e3;    // micrometres per millimetre
inline constexpr double kMmPerM = 1e3;     // millimetres per metre
inline constexpr double kMsPerS = 1e3;     // milliseconds per second
inline constexpr double kMlPerM3 = 1e6;    // millilitres per cubic metre
inline constexpr double kPaPerMPa = 1e6;   // pascals per megapascal

constexpr double MyToSi(double my) noexcept { return my / kMyPerM; }
constexpr double SiToMy(double m) noexcept { return m * kMyPerM; }
constexpr double MmToSi(double mm) noexcept { return mm / kMmPerM; }
constexpr double SiToMm(double m) noexcept { return m * kMmPerM; }
constexpr double MyToMm(double my) noexcept { return my / kMyPerMm; }
constexpr double MmToMy(double mm) noexcept { return mm * kMyPerMm; }
constexpr double MsToSi(double ms) noexcept { return ms / kMsPerS; }
constexpr double SiToMs(double s) noexcept { return s * kMsPerS; }
constexpr double MlToSi(double ml) noexcept { return ml / kMlPerM3; }
constexpr double SiToMl(double m3) noexcept { return m3 * kMlPerM3; }
inline constexpr int64_t kNsPerMs = 1000000;  // nanoseconds per millisecond

constexpr double PaToMPa(double pa) noexcept { return pa / kPaPerMPa; }
constexpr double MPaToPa(double mpa) noexcept { return mpa * kPaPerMPa; }
constexpr int64_t NsToMs(int64_t ns) noexcept { return ns / kNsPerMs; }
constexpr double MsToNs(double ms) noexcept { return ms * static_cast<double>(kNsPerMs); }
// A quantity per millimetre times milliseconds (a conduction over a cell's depth and a time
// step) as per metre times seconds.
constexpr double PerMmMsToSi(double x) noexcept { return x / (kMmPerM * kMsPerS); }
// A quantity per micrometre as per metre, and back (impulses per way).
constexpr double PerMyToPerSi(double perMy) noexcept { return perMy * kMyPerM; }
constexpr double PerSiToPerMy(double perM) noexcept { return perM / kMyPerM; }

}  // namespace korvex
