// Readers of texts and bytes that come from files or the user: whatever they are given,
// they return a value or raise the program's exception, never anything else (ASan and
// UBSan watch the rest).

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/AlignOrder.h"
#include "core/FileStrings.h"
#include "core/MakroException.h"
#include "core/NumText.h"
#include "core/TextUtils.h"

namespace {

std::string RandomText(std::mt19937& rng) {
    static const char kAlphabet[] = "0123456789abcdefABCDEFxX$#_ .,+-eE\"'\t;:/()\xC3\xA4\xFF";
    std::uniform_int_distribution<int> len(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string s;
    for (int n = len(rng); n > 0; --n) s += kAlphabet[pick(rng)];
    return s;
}

TEST(ReaderRobustness, TextReadersReturnOrRaiseTheirError) {
    const std::function<void(std::string_view)> readers[] = {
        [](std::string_view t) { TextToByteChecked(t); },  [](std::string_view t) { TextToSByteChecked(t); },
        [](std::string_view t) { TextToWordChecked(t); },  [](std::string_view t) { TextToIntChecked(t); },
        [](std::string_view t) { TextToDWordChecked(t); }, [](std::string_view t) { HexTextToByte(t); },
        [](std::string_view t) { HexTextToWord(t); },      [](std::string_view t) { HexTextToDWord(t); },
        [](std::string_view t) { BinTextToByte(t); },      [](std::string_view t) { BinTextToWord(t); },
        [](std::string_view t) { BinTextToWord2(t); },     [](std::string_view t) { TextToBcdWord(t); },
        [](std::string_view t) { TextToBcdDWord(t); },
        [](std::string_view t) { TextToScaledInt(t, 12345, 1000); },
        [](std::string_view t) {
            std::string h, tl;
            HeadPunktTail(t, h, tl);
        },
    };
    std::mt19937 rng(20260101);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = RandomText(rng);
        for (const auto& read : readers) {
            try {
                read(text);
            } catch (const EMakroException&) {
            }
        }
        StrToFloatLocal(text, 0);
        MakeIdentifierNoQuotes(text);
        UnquoteIfPlain(text);
        UnquoteIdentifier(text);
        ExtractBareName(text);
    }
}

TEST(ReaderRobustness, ByteReadersRefuseWhatTheyCannotRead) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> len(0, 40), byte(0, 255);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> data(static_cast<std::size_t>(len(rng)));
        for (uint8_t& b : data) b = static_cast<uint8_t>(byte(rng) % (i % 2 ? 256 : 8));
        const std::function<void(korvex::BoundedReader&)> readers[] = {
            [](korvex::BoundedReader& r) { ReadFileString(r); },
            [](korvex::BoundedReader& r) {
                std::vector<std::string> list;
                ReadFileStrings(r, list);
            },
            [](korvex::BoundedReader& r) { ReadAlignOrder(r); },
        };
        for (const auto& read : readers) {
            korvex::BoundedReader r(data);
            try {
                read(r);
                EXPECT_LE(r.Position(), data.size());
            } catch (const EMakroException&) {
            }
        }
    }
}

}  // namespace
