// Readers of texts and bytes that come from files or the user: whatever they are given,
// they return a value or raise the program's exception, never anything else (ASan and
// UBSan watch the rest).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "core/AlignOrder.h"
#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/FileStrings.h"
#include "core/MakroExceptionBase.h"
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

// Each reader of the table accepts some of the texts and refuses others (those that skip
// what they cannot read or fall back to the old value refuse none), and nothing but the
// program's own exception leaves it; the helpers that never refuse keep their shape.
TEST(ReaderRobustness, TextReadersReturnOrRaiseTheirError) {
    struct Reader {
        const char* Name;
        bool Refuses;  // some of the random texts
        std::function<void(std::string_view)> Read;
        int Accepted = 0, Refused = 0;
    };
    Reader readers[] = {
        {"TextToByteChecked", true, [](std::string_view t) { TextToByteChecked(t); }},
        {"TextToSByteChecked", true, [](std::string_view t) { TextToSByteChecked(t); }},
        {"TextToWordChecked", true, [](std::string_view t) { TextToWordChecked(t); }},
        {"TextToIntChecked", true, [](std::string_view t) { TextToIntChecked(t); }},
        {"TextToDWordChecked", true, [](std::string_view t) { TextToDWordChecked(t); }},
        {"HexTextToByte", true, [](std::string_view t) { HexTextToByte(t); }},
        {"HexTextToWord", true, [](std::string_view t) { HexTextToWord(t); }},
        {"HexTextToDWord", true, [](std::string_view t) { HexTextToDWord(t); }},
        {"BinTextToByte", true, [](std::string_view t) { BinTextToByte(t); }},
        {"BinTextToWord", true, [](std::string_view t) { BinTextToWord(t); }},
        {"BinTextToWord2", false, [](std::string_view t) { BinTextToWord2(t); }},
        {"TextToBcdWord", true, [](std::string_view t) { TextToBcdWord(t); }},
        {"TextToBcdDWord", true, [](std::string_view t) { TextToBcdDWord(t); }},
        {"TextToScaledInt", false, [](std::string_view t) { TextToScaledInt(t, 12345, 1000); }},
        {"HeadPunktTail", true,
         [](std::string_view t) {
             std::string h, tl;
             HeadPunktTail(t, h, tl);
         }},
    };
    std::mt19937 rng(20260101);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = RandomText(rng);
        for (Reader& r : readers) {
            try {
                r.Read(text);
                ++r.Accepted;
            } catch (const EMakroException&) {
                ++r.Refused;
            } catch (const std::exception& e) {
                ADD_FAILURE() << r.Name << " raised \"" << e.what() << "\" for \"" << text << '"';
            }
        }
        StrToFloatLocal(text, 0);
        const std::string ident = MakeIdentifierNoQuotes(text);
        EXPECT_LE(ident.size(), 24u) << text;
        EXPECT_TRUE(std::all_of(ident.begin(), ident.end(), [](char c) { return korvex::IsIdentChar(c); })) << text;
        EXPECT_FALSE(!ident.empty() && korvex::IsDigit(ident[0])) << text;
        for (const std::string& unquoted : {UnquoteIfPlain(text), UnquoteIdentifier(text)}) {
            // At most the one pair of quotes goes.
            EXPECT_LE(unquoted.size(), text.size()) << text;
            EXPECT_GE(unquoted.size() + 2, text.size()) << text;
        }
        const std::string bare = ExtractBareName(text);
        EXPECT_EQ(bare.find_first_of("/\\"), std::string::npos) << text;
        EXPECT_LE(bare.size(), text.size()) << text;
    }
    for (const Reader& r : readers) {
        EXPECT_GT(r.Accepted, 0) << r.Name;
        EXPECT_EQ(r.Refused > 0, r.Refuses) << r.Name << " refused " << r.Refused;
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
            [](korvex::BoundedReader& r) { korvex::ReadAlignOrder(r); },
        };
        for (const auto& read : readers) {
            korvex::BoundedReader r(data);
            try {
                read(r);
                EXPECT_LE(r.Position(), data.size());
            } catch (const EMakroException&) {
                // Refusing the input is a right answer; reading past its end is not.
            }
        }
    }
}

}  // namespace
