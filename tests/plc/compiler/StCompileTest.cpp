// Structured-text blocks compiled into STL blocks and run by the CPU: an ST function that
// an STL OB 1 calls sets its outputs by IF / ELSIF / ELSE, Boolean logic, comparisons and
// INT / DINT arithmetic; what the text gets wrong is named with its place.

#include <string>
#include <vector>

#include "CompileFixture.h"
#include "plc/compiler/StCompiler.h"
#include "plc/compiler/StUnit.h"
#include "plc/blocks/SPSProgU.h"

using namespace cputest;

namespace {

class StCompileTest : public CompileFixture {
protected:
    // Compiles the text as a structured-text block; the messages land in `Errors`.
    int32_t CompileSt(const std::string& text) {
        Errors.clear();
        St = std::make_unique<TSTBau>();
        St->SetBauTyp(FCSOpt);
        St->Text.clear();
        std::size_t from = 0;
        for (;;) {
            const std::size_t nl = text.find('\n', from);
            St->Text.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
        StErrList().Clear();
        int32_t err = -1;
        CompileManager().CompileEinBau(*St, err);
        for (const TErrInfo& e : StErrList()) Errors.push_back(e);
        StErrList().Clear();
        return err;
    }
    // Line and column (from 1) of a character position of the text.
    static std::pair<int, int> Place(const std::string& text, int32_t pos) {
        int line = 1, col = 1;
        for (int32_t i = 0; i < pos && i < static_cast<int32_t>(text.size()); ++i) {
            if (text[static_cast<std::size_t>(i)] == '\n') ++line, col = 1;
            else ++col;
        }
        return {line, col};
    }
    // Flag words and double words, byte n the highest (the areas are addressed downwards).
    int32_t Flags(uint32_t n, int size) {
        uint32_t v = 0;
        for (int k = 0; k < size; ++k) v = (v << 8) | *image.M(n + static_cast<uint32_t>(k));
        return size == 2 ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
    }
    void SetFlags(uint32_t n, int size, int32_t value) {
        for (int k = 0; k < size; ++k)
            *image.M(n + static_cast<uint32_t>(k)) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * (size - 1 - k)));
    }

    std::unique_ptr<TSTBau> St;
    std::vector<TErrInfo> Errors;
};

const char* const kAmpel =
    "FUNCTION FC10 : VOID\n"
    "(* the lamp and the count *)\n"
    "IF E0.0 AND NOT E 0.1 THEN\n"
    "  A4.0 := TRUE;\n"
    "  MW10 := MW12 + 5 * MW14;\n"
    "ELSIF E0.1 THEN\n"
    "  A4.0 := FALSE;\n"
    "  MW10 := MW12 - (MW14 - 1) * 2;  // both sides are expressions below\n"
    "ELSE\n"
    "  A4.1 := E0.2 OR (MW12 > 100) AND NOT (MW14 = 0);\n"
    "END_IF;\n"
    "MD20 := (MD24 + 3) * (MD28 - 1) - MW14;\n"
    "END_FUNCTION\n";

TEST_F(StCompileTest, AnStFunctionCalledByOb1RunsAndSetsItsOutputs) {
    ASSERT_EQ(CompileSt(kAmpel), 0) << (Errors.empty() ? "" : Errors[0].FText);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(S7Mem().Exists(FC_Opt, 10));
    ASSERT_EQ(CompileOb1({{UC_tok, "FC 10"}}), 0);

    struct Case {
        uint8_t e0;
        int16_t mw12, mw14;
        bool a40, a41;
        int16_t mw10;
    } const cases[] = {
        {0x01, 7, 3, true, false, 22},     // IF: 7 + 5 * 3
        {0x03, 7, 3, false, false, 3},     // ELSIF: 7 - (3 - 1) * 2
        {0x02, -4, 10, false, false, -22}, // ELSIF with a negative word
        {0x00, 101, 1, false, true, 0},    // ELSE: a comparison and a negated one
        {0x00, 101, 0, false, false, 0},
        {0x04, 0, 0, false, true, 0},      // ELSE: E 0.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "E0=" << int(c.e0) << " MW12=" << c.mw12 << " MW14=" << c.mw14);
        *image.E(0) = c.e0;
        *image.A(4) = 0;
        SetFlags(10, 2, 0);
        SetFlags(12, 2, c.mw12);
        SetFlags(14, 2, c.mw14);
        SetFlags(24, 4, 100000);
        SetFlags(28, 4, -2);
        ASSERT_TRUE(RunOb1());
        EXPECT_EQ((*image.A(4) & 1) != 0, c.a40);
        EXPECT_EQ((*image.A(4) & 2) != 0, c.a41);
        EXPECT_EQ(Flags(10, 2), c.mw10);
        // DINT arithmetic beyond 16 bits, the INT word widened with its sign
        EXPECT_EQ(Flags(20, 4), 100003 * -3 - c.mw14);
    }
}

TEST_F(StCompileTest, AProgramBecomesItsOrganisationBlockAndRealsMix) {
    const std::string text =
        "PROGRAM OB1\n"
        "MD40 := MD44 * 2.5;\n"   // MD44 read as a DINT, widened to REAL, rounded back
        "A0.0 := MD44 >= 10;\n"
        "END_PROGRAM\n";
    ASSERT_EQ(CompileSt(text), 0) << (Errors.empty() ? "" : Errors[0].FText);
    SetFlags(44, 4, 11);
    ASSERT_TRUE(RunOb1());
    EXPECT_EQ(Flags(40, 4), 28);  // 27.5 rounds to the even 28
    EXPECT_EQ(*image.A(0) & 1, 1);
}

TEST_F(StCompileTest, FaultsAreNamedWithTheirLineAndColumnAndNothingIsStored) {
    struct Case {
        const char* text;
        const char* message;
        int line, col;
    } const cases[] = {
        {"FUNCTION FC11 : VOID\nA4.0 := 5;\nEND_FUNCTION\n", "BOOL erwartet", 2, 9},
        {"FUNCTION FC11 : VOID\n  MW10 := E0.0 + 1;\nEND_FUNCTION\n", "braucht Zahlen", 2, 11},
        {"FUNCTION FC11 : VOID\nIF E0.0 THEN\n  A4.0 := TRUE;\nEND_FUNCTION\n", "END_IF erwartet", 4, 1},
        {"FUNCTION FC11 : VOID\nA4.0 := Zaehler;\nEND_FUNCTION\n", "Operand unbekannt: Zaehler", 2, 9},
        {"FUNCTION FC11 : VOID\nWHILE E0.0 DO\nEND_WHILE;\nEND_FUNCTION\n", "WHILE wird nicht", 2, 1},
        {"FUNCTION FC11 : VOID\nA4.0 := E0.0\nA4.1 := E0.1;\nEND_FUNCTION\n", "\";\" erwartet", 3, 1},
        {"FUNCTION FC11 : VOID\n(* open\nA4.0 := E0.0;\n", "Kommentar ohne Ende", 2, 1},
        {"FUNCTION Regler : VOID\nA4.0 := E0.0;\nEND_FUNCTION\n", "nennt keinen Baustein", 1, 10},
        {"PROGRAM FC11\nA4.0 := E0.0;\nEND_PROGRAM\n", "PROGRAM passt nicht zu FC11", 1, 9},
        {"", "PROGRAM oder FUNCTION erwartet", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CompileSt(c.text), 323);
        ASSERT_FALSE(Errors.empty());
        EXPECT_NE(Errors[0].FText.find(c.message), std::string::npos) << Errors[0].FText;
        EXPECT_EQ(Place(c.text, Errors[0].FCharPos), std::make_pair(c.line, c.col));
        EXPECT_FALSE(S7Mem().Exists(FC_Opt, 11));
    }
}

TEST_F(StCompileTest, AnStlBlockOfTheSameNumberIsNotReplaced) {
    ASSERT_EQ(CompileBlock(FC_Opt, 12, {{u__tok, "E 0.0"}, {gl_tok, "A 0.0"}}), 0);
    ASSERT_TRUE(FBlock->SaveToFile());
    EXPECT_EQ(CompileSt("FUNCTION FC12 : VOID\nA4.0 := E0.0;\nEND_FUNCTION\n"), 323);
    ASSERT_FALSE(Errors.empty());
    EXPECT_NE(Errors[0].FText.find("FC12.S7 gibt es schon"), std::string::npos) << Errors[0].FText;
}

}  // namespace

namespace {

class StFileTest : public StCompileTest {
protected:
    void SetUp() override {
        StCompileTest::SetUp();
        korvex::blocks::RegisterSpsProg();  // a CALL's interface is looked up through the program
    }
    void WriteSt(const std::string& name, const std::string& text) {
        TSTBau st;
        st.SetBauTyp(FCSOpt);
        st.SetStName(name);
        std::size_t from = 0;
        for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
            st.Text.push_back(text.substr(from, nl - from));
        ASSERT_TRUE(st.SaveToFile());
    }
};

// The blocks of a project that was opened again are not in block memory: the STL OB 1's
// call compiles the ST function from its file, and an ST OB 1 is compiled at the start.
TEST_F(StFileTest, AStBlockIsCompiledFromItsFileWhenTheProgramNeedsIt) {
    WriteSt("FC10", kAmpel);
    std::vector<korvex::blocks::TCompileFailure> failures;
    {
        korvex::blocks::TCompileFailureScope collect(failures);
        EXPECT_EQ(CompileOb1({{UC_tok, "FC 10"}}), 0);
    }
    for (const auto& f : failures) ADD_FAILURE() << f.Shown();
    EXPECT_TRUE(S7Mem().Exists(FC_Opt, 10));
    *image.E(0) = 0x01;
    SetFlags(12, 2, 1);
    SetFlags(14, 2, 1);
    ASSERT_TRUE(RunOb1());
    EXPECT_EQ(Flags(10, 2), 6);

    S7Mem().ClearUpMemManager();
    CodeBausteinList().ClearUpCodeBausteinList();  // the STL OB 1 goes
    std::filesystem::remove(FDir / "OB1.S7");
    WriteSt("OB1", "PROGRAM OB1\nA0.1 := NOT E0.0;\nEND_PROGRAM\n");
    int32_t err = -1;
    korvex::blocks::CompileBauFirstTimeIfExists(OB_Opt, 1, -1, err);
    EXPECT_EQ(err, 0);
    *image.E(0) = 0;
    ASSERT_TRUE(RunOb1());
    EXPECT_EQ(*image.A(0) & 2, 2);
}

TEST_F(StFileTest, AFaultyStFileIsNotedWithItsFileAndLine) {
    WriteSt("OB1", "PROGRAM OB1\n\nA0.1 := 7;\nEND_PROGRAM\n");
    std::vector<korvex::blocks::TCompileFailure> failures;
    int32_t err = -1;
    {
        korvex::blocks::TCompileFailureScope collect(failures);
        korvex::blocks::CompileBauFirstTimeIfExists(OB_Opt, 1, -1, err);
    }
    EXPECT_EQ(err, 323);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].File, "OB1.ST");
    EXPECT_EQ(failures[0].Zeile, 3);
    EXPECT_NE(failures[0].Text.find("BOOL erwartet"), std::string::npos);
    ASSERT_NE(failures[0].Where, nullptr);
    EXPECT_FALSE(S7Mem().Exists(OB_Opt, 1));

    int32_t none = -1;
    korvex::blocks::CompileBauFirstTimeIfExists(OB_Opt, 35, -1, none);
    EXPECT_EQ(none, 804);  // no file of either kind
}

}  // namespace
