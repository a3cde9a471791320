#include "core/XStream.h"

#include "core/BoundedReaderErrors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Vect {
    int32_t kx = 0, ky = 0, kz = 0;
};

// A teleport-style telegram: start byte, length, command, payload.
TXStream BuildTelegram() {
    TXStream s;
    s.Reset();
    s.WriteByte(0x17);
    s.SkipTeleSize();
    s.WriteByte(0x57);
    s.WriteString("Tür 1");
    s.WriteVect(Vect{-5, 6, 7});
    s.WriteReal(0.25);
    s.WriteSingle(2.5f);
    s.WriteOkto(0x0102030405060708ull);
    s.WriteColor(0x00FF00);
    s.WriteWord(513);
    s.WriteByteFlags({true, false, false, true});
    s.SetTeleSize();
    return s;
}

struct Values {
    uint8_t start = 0, command = 0;
    int32_t length = 0;
    std::string text;
    Vect v;
    double real = 0;
    float single = 0;
    uint64_t okto = 0;
    int32_t color = 0;
    uint16_t word = 0;
    bool f0 = false, f1 = true, f2 = true, f3 = false;
};

Values ReadTelegram(TXStream& r) {
    Values x;
    x.start = r.ReadByte();
    x.length = r.ReadInteger();
    x.command = r.ReadByte();
    x.text = r.ReadString();
    r.ReadVect(x.v);
    r.ReadReal([&](double d) { x.real = d; });
    x.single = r.ReadSingle();
    x.okto = r.ReadOkto();
    x.color = r.ReadColor();
    x.word = r.ReadWord();
    r.ReadByteFlags({&x.f0, &x.f1, &x.f2, &x.f3});
    return x;
}

TEST(XStream, BuildsAndReadsATelegram) {
    TXStream s = BuildTelegram();
    const auto tele = s.Telegram();
    ASSERT_EQ(tele.size(), s.Data.size());
    TXStream r(tele);
    const Values x = ReadTelegram(r);
    EXPECT_EQ(x.start, 0x17);
    EXPECT_EQ(x.length, static_cast<int32_t>(tele.size()));  // bytes 1 to 4
    EXPECT_EQ(x.command, 0x57);
    EXPECT_EQ(x.text, "Tür 1");
    EXPECT_EQ(x.v.kx, -5);
    EXPECT_EQ(x.v.kz, 7);
    EXPECT_EQ(x.real, 0.25);
    EXPECT_EQ(x.single, 2.5f);
    EXPECT_EQ(x.okto, 0x0102030405060708ull);
    EXPECT_EQ(x.color, 0x00FF00);
    EXPECT_EQ(x.word, 513);
    EXPECT_TRUE(x.f0 && !x.f1 && !x.f2 && x.f3);
    EXPECT_EQ(r.Cursor(), r.Data.size());
}

TEST(XStream, ShortTelegramRaisesAtEveryCut) {
    const TXStream full = BuildTelegram();
    for (std::size_t cut = 0; cut < full.Data.size(); ++cut) {
        TXStream r(std::span<const uint8_t>(full.Data.data(), cut));
        EXPECT_THROW(ReadTelegram(r), korvex::EBoundedRead) << "cut " << cut;
    }
}

TEST(XStream, CutsLongTextsTo255Bytes) {
    TXStream s;
    s.WriteString(std::string(300, 'x'));
    EXPECT_EQ(s.Data.size(), 256u);
    TXStream r(s.Telegram());
    EXPECT_EQ(r.ReadString(), std::string(255, 'x'));
}

}  // namespace
