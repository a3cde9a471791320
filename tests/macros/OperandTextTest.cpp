// Operands by text: parsing symbols and absolute operands, and reading and writing words and
// bits of the process image and the data blocks, also while the simulation thread scans.

#include "macros/OperandText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "plant/SimulationU.h"
#include "plc/blocks/BlockNeighbours.h"
#include "signals/Schnittstelle.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/PlcBoxes.h"
#include "support/PlantState.h"
#include "support/SignalState.h"
#include "support/Wait.h"

namespace {

// Data block 5 of 10 bytes; no other block exists.
class OneDbMemory : public TDbMemory {
public:
    std::vector<uint8_t> Db5 = std::vector<uint8_t>(10);
    // Returns the address of the vector's last element, not its first, because byte n of a block
    // lies n addresses below the start. With 10 bytes, block byte 0 is element 9 and block byte 9
    // is element 0. Any block other than 5 gives null with err still 0, so a caller has to look at
    // the pointer.
    uint8_t* GiveDbStart(uint16_t nr, int32_t& err) override {
        err = 0;
        return nr == 5 ? Db5.data() + Db5.size() - 1 : nullptr;
    }
    bool GiveDBlock(uint16_t nr) override { return nr == 5; }
    // A missing block has length -1, which keeps it apart from a block that exists but is empty.
    int32_t DBLen(uint16_t nr) override { return nr == 5 ? 10 : -1; }
};

// The symbol table knows "Motor" (A 2.3, both ways), "Speed" (MW 12) and one name of 255 letters.
class OperandTextTest : public ::testing::Test, public korvex::IBlockNeighbours {
protected:
    // The resets come first, so that the fixture and its Db are registered on a clean state. From
    // then on symbol lookups end in GiveSyms and GiveAdr below, and data block accesses in
    // OneDbMemory.
    void SetUp() override {
        korvex::test::BlockReset::Reset();
        korvex::test::SignalReset::Reset();
        korvex::SetBlockNeighbours(this);
        SetDbMemory(&Db);
    }
    // Undoes SetUp in reverse. Both registrations are raw pointers to this fixture or its member,
    // so they have to be withdrawn before the fixture is destroyed.
    void TearDown() override {
        SetDbMemory(nullptr);
        korvex::SetBlockNeighbours(nullptr);
        korvex::test::SignalReset::Reset();
        korvex::test::BlockReset::Reset();
    }
    // The way from address to symbol. It answers for A 2.3 alone and gives the name with its
    // quotes; for other addresses it returns false, which is why MW 10 shows up as its own text in
    // the parse test.
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty*) override {
        if (adr.Opt != A__Opt || adr.ByteNr != 2 || adr.BitNr != 3) return false;
        syms.FSym = "\"Motor\"";
        return true;
    }
    // The way from symbol to address; here the name comes without quotes. The fields of TAdrs run
    // bit, byte, data block, operand kind, parameters, so {3, 2, 0, A__Opt, 0} is A 2.3.
    bool GiveAdr(std::string_view symbol, TNotifyTreaty*, TAdrs& adr, TParaTyp& typ) override {
        if (symbol == "Motor") {
            adr = TAdrs{3, 2, 0, A__Opt, 0};
            typ.ParaTypI = BoolTyp;
            return true;
        }
        if (symbol == "Speed") {
            adr = TAdrs{0, 12, 0, MW_Opt, 0};
            typ.ParaTypI = IntTyp;
            return true;
        }
        // Matches the name of exactly 255 letters. A longer text reaches this entry only if it was
        // cut to 255 characters before the lookup.
        if (symbol == LongName) {
            adr = TAdrs{0, 40, 0, MW_Opt, 0};
            typ.ParaTypI = IntTyp;
            return true;
        }
        return false;
    }

    static uint8_t& M(uint32_t n) { return *ImageByte(MAdr, n); }
    // Byte n of the block as the PLC counts it, undoing the descending layout of GiveDbStart: n =
    // 2 is element 10 - 1 - 2 = 7.
    uint8_t& Db5(uint32_t n) { return Db.Db5[Db.Db5.size() - 1 - n]; }

    const std::string LongName = std::string(255, 'q');
    OneDbMemory Db;
    korvex::test::RecordedBoxes Boxes;
};

// One text with the results of both parsers, ParseOperandAdrs and StrToAdrs. A null Sym means that
// the symbol text is not checked for this case.
struct ParseCase {
    std::string Text;
    int32_t Code;
    TAdrs Adr;  // what StrToAdrs gives
    const char* Sym;
    const char* What;
};

TEST_F(OperandTextTest, ParsesSymbolsAndAbsoluteOperandsAndTellsWhatIsNone) {
    // An empty Adr stands for a default-built TAdrs: for a text that is no usable operand,
    // StrToAdrs has to hand back the default fields and no half-read address, even where "MW 10
    // 11" begins with a valid operand.
    const ParseCase cases[] = {
        {"Motor", OperOk, {3, 2, 0, A__Opt, 0}, "\"Motor\"", "a symbol of the table"},
        {"MW 10", OperOk, {0, 10, 0, MW_Opt, 0}, "MW  10", "absolute: no symbol, so its text"},
        {"DB5.DBX 2.1", OperOk, {1, 2, 5, DX_Opt, 0}, nullptr, "a bit of a data block"},
        {"Nirgends", OperNoOperand, {}, nullptr, "an unknown name"},
        {"MW 10 11", OperNoOperand, {}, nullptr, "trailing junk"},
        {"DBX [AR1,P#2.0]", OperRegisterIndirect, {}, nullptr, "register-indirect: known only at run time"},
        {LongName + "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", OperOk, {0, 40, 0, MW_Opt, 0}, nullptr,
         "a text of 300 characters is read from its first 255"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.What);
        TAdrs adr;
        // Starts at a value the call is expected to overwrite, since the result code comes back
        // twice, as return value and through this parameter, and the two must agree.
        int32_t code = -1;
        RCorrName corr;
        TParaTyp typ;
        TSyms syms;
        EXPECT_EQ(ParseOperandAdrs(c.Text, nullptr, adr, code, nullptr, corr, typ, syms), c.Code);
        EXPECT_EQ(code, c.Code);
        if (c.Sym != nullptr) {
            EXPECT_EQ(syms.FSym, c.Sym);
        }
        // StrToAdrs gives no code, so its answer is compared field by field with the same expected
        // address.
        const TAdrs s = StrToAdrs(c.Text);
        EXPECT_EQ(s.Opt, c.Adr.Opt);
        EXPECT_EQ(s.ByteNr, c.Adr.ByteNr);
        EXPECT_EQ(s.BitNr, c.Adr.BitNr);
        EXPECT_EQ(s.DBNr, c.Adr.DBNr);
        EXPECT_EQ(s.Params, 0);
    }
}

TEST_F(OperandTextTest, WordsAreInThePlcByteOrderAndReadSigned) {
    // The high byte goes to the lower address: 0x1234 puts 0x12 in byte 10 and 0x34 in byte 11,
    // whatever the byte order of the host, and reads back as 4660.
    WritePlcWordByName("MW 10", 0x1234);
    EXPECT_EQ(M(10), 0x12);
    EXPECT_EQ(M(11), 0x34);
    EXPECT_EQ(ReadPlcWordByName("MW 10"), 4660);

    // Written by symbol and read by absolute operand, so both names must lead to the same word.
    // All 16 bits set read as -1, because the result is signed.
    WritePlcWordByName("Speed", 0xFFFF);
    EXPECT_EQ(M(12), 0xFF);
    EXPECT_EQ(M(13), 0xFF);
    EXPECT_EQ(ReadPlcWordByName("MW 12"), -1);

    // The same order holds in a data block although its bytes lie in descending addresses: the
    // high byte belongs to block byte 2, the low one to byte 3.
    WritePlcWordByName("DB5.DBW 2", 0xABCD);
    EXPECT_EQ(Db5(2), 0xAB);
    EXPECT_EQ(Db5(3), 0xCD);
    EXPECT_EQ(ReadPlcWordByName("DB5.DBW 2"), static_cast<int16_t>(0xABCD));
}

TEST_F(OperandTextTest, BitsAreSetReadAndCleared) {
    SetPlcBitByName("M 3.2");
    // Bit 2 of the byte is 1 << 2 = 0x04; comparing the whole byte also shows that its other bits
    // stayed clear.
    EXPECT_EQ(M(3), 0x04);
    EXPECT_TRUE(ReadPlcBitByName("M 3.2"));
    EXPECT_FALSE(ReadPlcBitByName("M 3.1"));
    SetPlcBitByName("Motor");
    EXPECT_TRUE(ReadPlcBitByName("A 2.3"));
    TIntfPtr p;
    // The interface pointer names a bit by the address of its byte and a mask: A 2.3 gives output
    // byte 2 and 1 << 3 = 0x08.
    GiveIntfByName("Motor", p);
    EXPECT_EQ(p.V, ImageByte(AAdr, 2));
    EXPECT_EQ(p.Mask, 0x08u);
    ClearPlcBitByName("M 3.2");
    EXPECT_EQ(M(3), 0x00);
    // The last bit of the block, at its upper limit: byte 9, bit 7, which is element 0 of the
    // vector.
    SetPlcBitByName("DB5.DBX 9.7");
    EXPECT_EQ(Db5(9), 0x80);
}

// Operands that resolve to nothing: no byte anywhere changes, reads give 0 / false, also
// after a write to the same operand (the scratch cell must not carry it over).
TEST_F(OperandTextTest, OperandsWithoutMemoryChangeNothingAndReadNothing) {
    // In turn: a block that does not exist, a byte just past the 10 of block 5, an unknown name,
    // an address known only at run time, and a double word, which is no bit.
    const char* texts[] = {"DB7.DBX 0.0", "DB5.DBX 10.0", "Nirgends", "DBX [AR1,P#2.0]", "MD 4"};
    const std::vector<uint8_t> db0 = Db.Db5;
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        SetPlcBitByName(t);
        EXPECT_FALSE(ReadPlcBitByName(t));
        ClearPlcBitByName(t);
        // Filled with a usable target beforehand, so that the null pointer and zero mask below
        // show that the call cleared it and did not merely leave it alone.
        TIntfPtr p{IntfDummy, 1, 1};
        GiveIntfByName(t, p);
        EXPECT_EQ(p.V, nullptr);
        EXPECT_EQ(p.Mask, 0u);
    }
    // DB5.DBW 9 would need bytes 9 and 10, and the block ends at 9, so a word that fits only by
    // half is refused whole. MB 4 and MD 4 exist but have the wrong width for a word.
    for (const char* t : {"DB7.DBW 0", "DB5.DBW 9", "Nirgends", "MB 4", "MD 4"}) {
        SCOPED_TRACE(t);
        WritePlcWordByName(t, 0x5555);
        EXPECT_EQ(ReadPlcWordByName(t), 0);
    }
    EXPECT_EQ(Db.Db5, db0);
    for (uint32_t n = 0; n < 16; ++n) EXPECT_EQ(M(n), 0) << "flag byte " << n;
}

// A macro thread reads and writes while the simulation thread scans: the scan copies MW 30
// to MW 32 and counts in MW 34. The copy shows the macro's writes reach the scan; under the
// thread sanitizer the two threads' accesses must not race.
TEST(OperandTextThreads, AccessFromAnotherThreadWaitsForTheScan) {
    korvex::test::PlantReset plant;
    korvex::test::SignalReset::Reset();
    korvex::test::RecordingMainForm mainForm;
    {
        TSimulation sim;
        // Without the pause between scans they follow each other at once, which keeps the test
        // short and makes the two threads meet often.
        sim.SleepFor = [](std::chrono::nanoseconds) {};
        sim.Hooks.RunOB1 = [] {
            // Copies raw bytes, so the word keeps its PLC byte order and can be compared by value
            // on the other side.
            std::memcpy(ImageByte(MAdr, 32, 2), ImageByte(MAdr, 30, 2), 2);
            uint16_t n;
            std::memcpy(&n, ImageByte(MAdr, 34, 2), 2);
            ++n;
            std::memcpy(ImageByte(MAdr, 34, 2), &n, 2);
        };
        ASSERT_TRUE(sim.StartSimulation());
        // Written by the macro thread and read here after join, which orders the two accesses, so
        // a plain bool will do.
        bool seen = true;
        std::thread macro([&] {
            // Each value differs from what MW 32 held before, so a match means that a scan has
            // copied the new write: 0x0102 cannot be taken for the cleared image, nor 7 for the
            // first value.
            for (const uint16_t v : {uint16_t{0x0102}, uint16_t{7}}) {
                WritePlcWordByName("MW 30", v);
                seen = seen && korvex::test::WaitFor([&] { return ReadPlcWordByName("MW 32") == v; });
            }
        });
        macro.join();
        EXPECT_TRUE(seen);
        EXPECT_GT(ReadPlcWordByName("MW 34"), 0);
        sim.StopSimulation();
        mainForm.Pump();
    }
    korvex::test::SignalReset::Reset();
}

}  // namespace
