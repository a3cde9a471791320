// The flow root finder: the first secant step of a linear law, the budget of evaluations,
// the result without refinement passes, the absorbed errors, and roots of monotone laws
// checked against the law itself.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "elements/process/NullStellenFinder.h"

namespace {

// Counts the evaluations of a characteristic.
struct Counted {
    std::function<double(double)> F;
    int Calls = 0;
    TNullStellenFinder Finder() {
        TNullStellenFinder f;
        f.FFunktion = [this](double x) {
            ++Calls;
            return F(x);
        };
        return f;
    }
};

TEST(RootFinder, ALinearLawIsSolvedByTheFirstSecantStep) {
    Counted c{[](double x) { return 5000 * x; }};
    TNullStellenFinder f = c.Finder();
    TSternList log;
    // Up to the rounding of the 1e-8 step that finds the slope.
    EXPECT_NEAR(f.NullStelle(0, 100, 1e6, 2500, &log), 0.5, 1e-8);
    // A, B, S and M, then the residual test stops.
    EXPECT_EQ(c.Calls, 4);
    EXPECT_TRUE(log.Points().empty());
}

struct LawCase {
    const char* what;
    std::function<double(double)> F;
    double start, maxX, soll;
};

class Budget : public ::testing::TestWithParam<LawCase> {};

TEST_P(Budget, NeverMoreThanFivePlusThreeEvaluationsPerPass) {
    const LawCase& c = GetParam();
    for (int32_t steps : {0, 1, 7, 60}) {
        Counted counted{c.F};
        TNullStellenFinder f = counted.Finder();
        f.FMaxSchritte = steps;
        const double x = f.NullStelle(c.start, c.maxX, 1e6, c.soll, nullptr);
        EXPECT_LE(counted.Calls, 5 + 3 * steps) << c.what << " with " << steps << " passes";
        EXPECT_TRUE(std::isfinite(x)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    RootFinder, Budget,
    ::testing::Values(LawCase{"cubic", [](double x) { return 1e5 * x * x * x + x; }, 0.3, 10, 4000},
                      LawCase{"flat near the start", [](double x) { return std::fabs(x) < 1 ? 0.0 : 1e4 * x; }, 0, 100, 5e5},
                      LawCase{"unreachable target", [](double x) { return std::tanh(x) * 100; }, 0, 10, 1e6},
                      LawCase{"steep exponential", [](double x) { return std::exp(std::min(x * 50, 700.0)) - 1; }, 0.01, 20, 3e5},
                      LawCase{"blocked reverse branch", [](double x) { return x > 0 ? 1e6 * x : -1e7 + 100 * x; }, 0, 10, -2e5}));

// Monotone laws: the result solves the law to the finder's own residual test.
TEST(RootFinder, RootsOfMonotoneLawsSatisfyTheLaw) {
    struct Root {
        const char* what;
        std::function<double(double)> F;
        double soll;
    } cases[] = {
        {"quadratic pipe-like law", [](double q) { return 4e7 * q * std::fabs(q) + 1e5 * q; }, 2e5},
        {"negative target", [](double q) { return 4e7 * q * std::fabs(q) + 1e5 * q; }, -3e5},
        {"logarithmic valve", [](double q) { return q > 0 ? std::log(q / 1e-5 + 1) * 2.5e5 : -1e7 + 100 * q; }, 5e5},
    };
    for (const Root& r : cases) {
        TNullStellenFinder f;
        f.FFunktion = r.F;
        const double q = f.NullStelle(0, 10, 1e6, r.soll, nullptr);
        EXPECT_LT(std::fabs(r.F(q) - r.soll) / 1e6, 1e-6) << r.what << " q=" << q;
    }
}

TEST(RootFinder, WithoutPassesTheBetterOfSecantAndMidpointIsReturned) {
    struct Law {
        const char* what;
        std::function<double(double)> F;
        double start;
    } laws[] = {{"cubic", [](double x) { return x * x * x; }, 0.5},
                {"kinked", [](double x) { return x < 0.25 ? 1e-3 * x : 1e3 * (x - 0.25); }, 0.9},
                {"linear", [](double x) { return 5000 * x - 2500; }, 0}};
    for (const Law& law : laws) {
        std::vector<std::pair<double, double>> seen;
        TNullStellenFinder f;
        f.FFunktion = [&](double x) {
            seen.emplace_back(x, law.F(x));
            return seen.back().second;
        };
        f.FMaxSchritte = 0;
        const double x = f.NullStelle(law.start, 1, 1e6, 0, nullptr);
        ASSERT_GE(seen.size(), 4u) << law.what;
        // S is evaluated second to last, M last; a tie gives M.
        const auto& s = seen[seen.size() - 2];
        const auto& m = seen.back();
        EXPECT_EQ(x, std::fabs(s.second) < std::fabs(m.second) ? s.first : m.first) << law.what;
    }
}

TEST(RootFinder, ErrorsAfterTheFirstTwoPointsGiveTheStartFlowBack) {
    TNullStellenFinder f;
    f.FFunktion = [](double x) {
        if (std::fabs(x) > 0.01) throw std::overflow_error("overflow");
        return 1e3 * x;
    };
    EXPECT_EQ(f.NullStelle(0.001, 10, 1e6, 5e5, nullptr), 0.001);
}

TEST(RootFinder, ErrorsAtTheFirstTwoPointsReachTheCaller) {
    TNullStellenFinder f;
    f.FFunktion = [](double) -> double { throw std::overflow_error("overflow"); };
    EXPECT_THROW((void)f.NullStelle(0, 10, 1e6, 1, nullptr), std::overflow_error);
}

TEST(RootFinder, AConstantLawProbesTheUpperEndOfTheBracket) {
    // Nothing positive seen yet: the upper end is still the bracket's.
    std::vector<double> xs;
    TNullStellenFinder f;
    f.FFunktion = [&xs](double x) {
        xs.push_back(x);
        return -7.0;
    };
    f.FMaxSchritte = 0;
    (void)f.NullStelle(0, 100, 1e6, 0, nullptr);
    ASSERT_GE(xs.size(), 3u);
    EXPECT_EQ(xs[2], 100);
}

TEST(RootFinder, TheStepLogIsEmptiedByEveryCall) {
    TNullStellenFinder f;
    f.FFunktion = [](double x) { return x; };
    TSternList& log = SternData();
    (void)f.NullStelle(0, 1, 1, 0.5, &log);
    EXPECT_TRUE(log.Points().empty());
}

}  // namespace
