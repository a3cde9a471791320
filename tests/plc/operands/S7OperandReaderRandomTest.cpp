// Arbitrary operand texts: the reader answers true or false, never raises or reads outside
// the text.

#include "../blocks/BlocksTestSupport.h"

#include "plc/operands/S7OperandReader.h"

#include <random>

namespace {

TEST(OperandReaderRandom, ArbitraryTextsGiveAnAnswerAndKeepTheText) {
    korvex::test::RecordedBoxes boxes;
    const std::string alphabet = "EAMIQDBXWLTZCFPSO0123456789.,#[]\"'+-eE ()/;:_?%RN";
    const TCom commands[] = {u__tok, l__tok, t__tok, caltok, UC_tok, INC_tok, LAR1tok, SI_tok, pAR1tok, SYMtok};
    // The fixed seed repeats the same texts in each run, so a failure can be reproduced.
    std::mt19937 rng(4711);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Lengths run from 0 to 19, so the empty text can come up too.
        std::size_t len = rng() % 20;
        for (std::size_t i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
        TS7Line line;
        line.C = commands[rng() % std::size(commands)];
        RCorrName corr;
        TParaTyp typ;
        bool ok = false;
        ASSERT_NO_THROW(ok = ReadOperand(text, line, nullptr, nullptr, corr, typ, SymbolsFirst)) << text;
        // Only refusals have a predictable result: ErrOpt and the typed text unchanged. For an
        // accepted random text the test has no expected value, so it checks only that nothing was
        // thrown.
        if (!ok) {
            EXPECT_EQ(line.O, ErrOpt) << text;
            EXPECT_EQ(line.Arga.FSym, text);
        }
    }
}

}  // namespace
