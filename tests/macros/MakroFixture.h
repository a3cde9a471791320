#pragma once
// Macro texts parsed and run as the program does: the keywords registered, variables and
// tables new, the report empty; a recording main form answers what the macro sends.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/RunModes.h"
#include "macros/MacrosRegister.h"
#include "macros/MakroPrg.h"
#include "macros/MakroRun.h"
#include "macros/MakroRunState.h"
#include "macros/MkExpression.h"
#include "support/CoreState.h"
#include "support/Messages.h"

namespace macros_test {

class MakroTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::ResetCoreState();
        korvex::macros::RegisterMacros();
        MainForm = std::make_unique<korvex::test::RecordingMainForm>();
    }
    void TearDown() override {
        MainForm.reset();
        korvex::test::ResetCoreState();
    }

    // The tokens of one line as a statement splits them.
    static TParaArr Split(const std::string& line) {
        TParaArr p{};
        size_t pos = 0;
        p[0] = ReadMakroIdent(line, pos);
        for (int i = 1; i <= 8; ++i) p[i] = ReadMakroToken(line, pos);
        return p;
    }
    // The expression that stands as the first parameter of a line "X <params>".
    static std::unique_ptr<TMkExpression> Expr(const std::string& params, TMkArgKind kind) {
        const TParaArr p = Split("X " + params);
        switch (kind) {
            case TMkArgKind::Bool: return MakeBoolExpr(p, 1);
            case TMkArgKind::Int: return MakeIntExpr(p, 1);
            case TMkArgKind::Real: return MakeRealExpr(p, 1);
            default: return MakeStrExpr(p, 1);
        }
    }
    // The text raised by parsing `lines` (empty when it parses).
    static std::string ParseError(const std::vector<std::string>& lines) {
        try {
            korvex::macros::ParseMakroProgram(lines);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    // A program of these body lines, run without start delay to its end.
    static korvex::macros::TMakroOutcome Run(const std::vector<std::string>& body) {
        std::vector<std::string> lines{"MAKROPRG"};
        lines.insert(lines.end(), body.begin(), body.end());
        lines.push_back("MAKROPRG_END");
        korvex::macros::TMakroRunOptions o;
        o.StartDelay = std::chrono::milliseconds(0);
        o.Bound = std::chrono::seconds(30);
        return korvex::macros::RunMakro(lines, o);
    }
    static std::vector<std::string> Report() { return korvex::TestLogLines(); }

    std::unique_ptr<korvex::test::RecordingMainForm> MainForm;
};

}  // namespace macros_test
