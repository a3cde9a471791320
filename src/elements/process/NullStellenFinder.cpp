/*
 * Searches for the x at which FFunktion meets a target, inside a bracket that starts as -maxX to
 * +maxX. Points are evaluated through the lambda in NullStelle, which also feeds them to TBracket,
 * so evaluating is what narrows the bracket. Each round continues from either the secant point or
 * the midpoint and then computes both anew. The bracket logic relies on a residual that rises with
 * x.
 */
#include "elements/process/NullStellenFinder.h"

#include <algorithm>
#include <cmath>

#include "elements/process/FluidMath.h"

TSternList& SternData() {
    static TSternList list;
    return list;
}

namespace {

constexpr double Big = 1.7e308;
constexpr double FirstStep = 1e-8;
// The residual of a failing probe at the bracket end.
constexpr double ProbeFailResidual = 1e8;

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The bracket with the best residual seen on each side: a point narrows it only by being
// the best so far on its side.
struct TBracket {
    double Low, High;
    double NegBest = -Big, PosBest = Big;
    // A positive residual can move only High, any other only Low. With PosBest 5 at x = 2, a point
    // x = 1 with residual 7 changes nothing; on equal residuals the inner point wins, which still
    // narrows flat stretches.
    void Update(double x, double y) {
        if (y > 0) {
            if (y < PosBest) {
                PosBest = y;
                High = x;
            } else if (y == PosBest && x < High) {
                High = x;
            }
        } else {
            if (y > NegBest) {
                NegBest = y;
                Low = x;
            } else if (y == NegBest && x > Low) {
                Low = x;
            }
        }
    }
};

}  // namespace

double TNullStellenFinder::NullStelle(double startX, double maxX, double messY, double sollDruckY,
                                      TSternList* schrittLog) const {
    if (schrittLog) schrittLog->Clear();
    TBracket br{-maxX, maxX};
    auto f = [&](double x) {
        const double y = FFunktion(x) - sollDruckY;
        // Raised before Update, where NaN would fail every comparison and go unnoticed.
        if (std::isnan(y)) korvex::fluid::RaiseMath("Ungültige Gleitkommaoperation");
        br.Update(x, y);
        return y;
    };

    double xA = startX;
    double yA = f(xA);
    // Steps toward the side where a rising characteristic has its zero.
    double xB = yA >= 0 ? xA - FirstStep : xA + FirstStep;
    double yB = f(xB);
    if (yA == yB) {
        // No slope visible: probe the upper end of the bracket.
        xB = br.High;
        try {
            yB = f(xB);
        } catch (const std::exception&) {
            // The lambda was left before its own Update, so the point is entered by hand with a
            // large positive residual.
            yB = ProbeFailResidual;
            br.Update(xB, yB);
        }
    }

    // Big keeps a secant point that was never computed from winning a comparison.
    double xS = Big, yS = Big, xM = 0, yM = 0;
    try {
        if (yB != yA) {
            // Points (0, -4) and (1, -2) lead to x = 2; the clamp holds the result inside the
            // bracket.
            xS = std::clamp(xA - yA * korvex::fluid::Div(xB - xA, yB - yA), br.Low, br.High);
            yS = f(xS);
        }
        xM = (br.Low + br.High) / 2;
        yM = f(xM);
        for (int32_t i = 0; i < FMaxSchritte; ++i) {
            // Relative to messY: at a scale of 1e5 the residual must fall below 1e-4.
            if (std::min(std::fabs(yS), std::fabs(yM)) / messY < 1e-9) break;
            if (korvex::fluid::Div(xM, br.High - br.Low) > 1000) break;
            if (br.High - br.Low < 1e-10) break;
            // Secant points from the loop are not clamped and can fall outside, in which case the
            // midpoint is taken.
            const bool sInside = xS >= br.Low && xS <= br.High;
            bool takeM;
            if (!sInside)
                takeM = true;
            else if (Sign(yS) == Sign(yA))
                takeM = Sign(yM) == Sign(yS) && std::fabs(yM) < std::fabs(yS);
            else if (Sign(yM) == Sign(yA))
                takeM = true;
            else
                takeM = !(std::fabs(yS) < std::fabs(yM));
            if (takeM) {
                xA = xM;
                yA = yM;
            } else {
                xA = xS;
                yA = yS;
            }
            // A hundredth of the bracket width toward the expected zero gives the slope for the
            // next secant.
            xB = xA - Sign(yA) * (br.High - br.Low) / 100;
            yB = f(xB);
            if (yB != yA) {
                xS = xA - yA * korvex::fluid::Div(xB - xA, yB - yA);
                yS = f(xS);
            }
            xM = (br.Low + br.High) / 2;
            yM = f(xM);
        }
    } catch (const std::exception&) {
        return startX;
    }
    // Reached on convergence and also when the steps run out, so the result is the better of the
    // last two points.
    return std::fabs(yS) < std::fabs(yM) ? xS : xM;
}
