/*
 * Checks how an operand address is resolved to a pointer into the simulated PLC memory: inputs,
 * outputs, flags, data blocks, instance data and constants. Addresses built by Adr go through
 * GiveIntf or the typed Give calls of the one process-wide image, which report an error code and
 * hand back a pointer. Data blocks come from a fake memory that the fixture installs before a test
 * and removes after it. All areas are stored downwards, so byte n lies n cells below the start
 * pointer, and most expected addresses follow from that.
 */
#include "signals/Schnittstelle.h"

#include <gtest/gtest.h>

#include "core/MakroExceptionBase.h"
#include "support/SignalState.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// Builds an operand address; whatever an operand kind does not use stays 0, such as the block
// number of a flag.
TAdrs Adr(TOpt opt, uint16_t byteNr, uint16_t bitNr = 0, uint16_t dbNr = 0, uint8_t params = 0) {
    TAdrs a;
    a.Opt = opt;
    a.ByteNr = byteNr;
    a.BitNr = bitNr;
    a.DBNr = dbNr;
    a.Params = params;
    return a;
}

// Data blocks of given lengths; blocks in `loadable` get memory only when asked to load.
class FakeDbMemory : public TDbMemory {
public:
    std::map<uint16_t, std::vector<uint8_t>> Blocks;
    std::map<uint16_t, int32_t> Loadable;
    std::vector<uint8_t> First = std::vector<uint8_t>(16);

    // The start of a block is its last cell, because byte n is found at start - n: with 10 bytes
    // the start is data() + 9 and byte 9 is data(). A number above 8191 gives null with error
    // 12101. A block that merely does not exist gives null with error 0, which leaves room to ask
    // GiveDBlock for it.
    uint8_t* GiveDbStart(uint16_t nr, int32_t& err) override {
        err = nr > 8191 ? 12101 : 0;
        auto it = Blocks.find(nr);
        return it == Blocks.end() || err ? nullptr : it->second.data() + it->second.size() - 1;
    }
    // Creates the block zero-filled with its configured length. A block that is in neither map
    // stays missing, as DB 6 does in the bounds test.
    bool GiveDBlock(uint16_t nr) override {
        auto it = Loadable.find(nr);
        if (it == Loadable.end()) return false;
        Blocks[nr].assign(static_cast<size_t>(it->second), 0);
        return true;
    }
    int32_t DBLen(uint16_t nr) override {
        auto it = Blocks.find(nr);
        // -1 marks a missing block and so differs from the length of an empty one.
        return it == Blocks.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    uint8_t* FirstInstanceStart() override { return First.data() + First.size() - 1; }
};

// A script declaration with separate memory for its own instance and its parent's. Both hold 8
// bytes, so byte 0 is at index 7. The interface hands out writable pointers from const methods,
// hence the const_cast.
class ScriptDekla : public TSimDeklaIntf {
public:
    std::vector<uint8_t> Own = std::vector<uint8_t>(8), Vater = std::vector<uint8_t>(8);
    bool IsScriptDekla() const override { return true; }
    uint8_t* SimDiStart() const override { return const_cast<uint8_t*>(Own.data()) + 7; }
    uint8_t* VaterDiStart() const override { return const_cast<uint8_t*>(Vater.data()) + 7; }
};

class ProcessImage : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::SignalReset::Reset();
        SetDbMemory(&Db);
    }
    void TearDown() override {
        // The image must let go of Db here, since Db is a member of the fixture and ends with it.
        SetDbMemory(nullptr);
        korvex::test::SignalReset::Reset();
    }
    TSchnittstelle& Image() { return Schnittstelle(); }
    FakeDbMemory Db;
};

TEST_F(ProcessImage, WordIsStoredDownwardsInPlcByteOrder) {
    int32_t err = -1;
    uint8_t* w = Image().GiveWord(MW_Opt, 10, 0, nullptr, err);
    ASSERT_EQ(err, 0);
    // The pointer of a word is its lower address, which is the cell of byte 11. On a little-endian
    // host the copy of 0x1234 puts 0x34 there and 0x12 one cell higher, in byte 10. The PLC's
    // high-byte-first order thus comes out without swapping.
    EXPECT_EQ(w, MAdr + 0xFFFE - 10);
    const uint16_t v = 0x1234;
    std::memcpy(w, &v, 2);
    EXPECT_EQ(*ImageByte(MAdr, 10), 0x12);
    EXPECT_EQ(*ImageByte(MAdr, 11), 0x34);
    // Through GiveIntf the byte MB 10 is the same cell.
    const TIntfPtr b = Image().GiveIntf(Adr(MB_Opt, 10), nullptr, err);
    EXPECT_EQ(b.V, MAdr + 0xFFFF - 10);
    EXPECT_EQ(b.Size, 1);
    EXPECT_EQ(*b.V, 0x12);
}

TEST_F(ProcessImage, AreaEndIsValidOnlyForValuesThatFit) {
    // A value fits when byte number plus size is at most 0x10000. A word at 0xFFFE uses the last
    // two bytes; at 0xFFFF it would need byte 0x10000. A double word at 0xFFFD and an eight-byte
    // value at 0xFFF9 both end one byte too far.
    struct Case {
        TOpt opt;
        uint16_t byteNr;
        bool ok;
        int32_t size;
    } cases[] = {
        {EB_Opt, 0xFFFF, true, 1},  {AW_Opt, 0xFFFE, true, 2},  {MW_Opt, 0xFFFF, false, 2},
        {ED_Opt, 0xFFFC, true, 4},  {AD_Opt, 0xFFFD, false, 4}, {MO_Opt, 0xFFF8, true, 8},
        {EO_Opt, 0xFFF9, false, 8}, {PEWOpt, 2, true, 2},       {PADOpt, 0, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opt) + "/" + std::to_string(c.byteNr));
        int32_t err = 0;
        const TIntfPtr p = Image().GiveIntf(Adr(c.opt, c.byteNr), nullptr, err);
        // The size is that of the operand kind even when the address is refused and the pointer is
        // the dummy.
        EXPECT_EQ(p.Size, c.size);
        if (c.ok) {
            EXPECT_EQ(err, 0);
            EXPECT_NE(p.V, IntfDummy);
        } else {
            EXPECT_NE(err, 0);
            EXPECT_EQ(p.V, IntfDummy);
        }
    }
    // The lowest address of each area is byte 0xFFFF.
    int32_t err = 0;
    EXPECT_EQ(Image().GiveByte(EB_Opt, 0xFFFF, 0, nullptr, err), EAdr);
    // A peripheral double word lies in the output area. It covers bytes 0 to 3, and its pointer is
    // byte 3, the lowest address: 0xFFFF - 3 = 0xFFFC.
    EXPECT_EQ(Image().GiveDWord(PADOpt, 0, 0, nullptr, err), AAdr + 0xFFFC);
}

TEST_F(ProcessImage, ResetMemKeepsTheRetentiveFlags) {
    // Bytes 15 and 16 lie on both sides of the retentive limit used below; 0 and 0xFFFF are the
    // ends of each area.
    for (uint32_t n : {0u, 15u, 16u, 0xFFFFu}) {
        *ImageByte(MAdr, n) = 0xAA;
        *ImageByte(EAdr, n) = 0xBB;
        *ImageByte(AAdr, n) = 0xCC;
    }
    // The argument is the number of retentive flag bytes counted from 0, so 16 keeps MB 0 to MB
    // 15. Inputs and outputs are cleared whatever the argument is.
    Image().ResetMem(16);
    EXPECT_EQ(*ImageByte(MAdr, 0), 0xAA);
    EXPECT_EQ(*ImageByte(MAdr, 15), 0xAA);
    EXPECT_EQ(*ImageByte(MAdr, 16), 0);
    EXPECT_EQ(*ImageByte(MAdr, 0xFFFF), 0);
    for (uint32_t n : {0u, 15u, 16u, 0xFFFFu}) {
        EXPECT_EQ(*ImageByte(EAdr, n), 0);
        EXPECT_EQ(*ImageByte(AAdr, n), 0);
    }
    Image().ResetMem(0);
    EXPECT_EQ(*ImageByte(MAdr, 0), 0);
}

TEST_F(ProcessImage, DataBlockBoundsAndMissingBlocks) {
    Db.Blocks[5].assign(10, 0);
    Db.Loadable[7] = 4;
    // DB 5 has 10 bytes: byte 9 is the last, a word fits at 8 but not at 9. Bit operands report
    // codes of their own, 807 beyond the end and 806 for a missing block, where bytes and words
    // give 332 and a byte in a missing block 331.
    struct Case {
        TAdrs adr;
        int32_t err;
    } cases[] = {
        {Adr(DY_Opt, 9, 0, 5), 0},
        {Adr(DY_Opt, 10, 0, 5), 332},
        {Adr(DW_Opt, 8, 0, 5), 0},
        {Adr(DW_Opt, 9, 0, 5), 332},
        {Adr(DX_Opt, 9, 7, 5), 0},
        {Adr(DX_Opt, 10, 0, 5), 807},
        {Adr(DX_Opt, 0, 0, 6), 806},
        {Adr(DY_Opt, 0, 0, 6), 331},
        {Adr(DD_Opt, 0, 0, 7), 0},  // loaded on demand
        {Adr(DY_Opt, 0, 0, 9000), 12101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.adr.Opt) + " DB" + std::to_string(c.adr.DBNr) + "." + std::to_string(c.adr.ByteNr));
        int32_t err = -1;
        const TIntfPtr p = Image().GiveIntf(c.adr, nullptr, err);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(p.V == IntfDummy, c.err != 0);
    }
    int32_t err = 0;
    // Byte n of a block lies at start - n; a word's pointer is its lower byte.
    EXPECT_EQ(Image().GiveByte(DY_Opt, 9, 5, nullptr, err), Db.Blocks[5].data());
    EXPECT_EQ(Image().GiveWord(DW_Opt, 8, 5, nullptr, err), Db.Blocks[5].data());
    const TIntfPtr bit = Image().GiveBit(Adr(DX_Opt, 2, 3, 5), nullptr, err);
    // Byte 2 of the ten lies at index 9 - 2 = 7, and bit 3 has the mask 1 << 3 = 8.
    EXPECT_EQ(bit.V, Db.Blocks[5].data() + 7);
    EXPECT_EQ(bit.Mask, 8u);
}

TEST_F(ProcessImage, ConstantsAndTheTrueCellCannotBeCleared) {
    int32_t err = 0;
    const TIntfPtr t = Image().GiveIntf(Adr(TRUOpt, 0), nullptr, err);
    const TIntfPtr f = Image().GiveIntf(Adr(FALOpt, 0), nullptr, err);
    EXPECT_TRUE(IntfBitIsSet(t));
    EXPECT_FALSE(IntfBitIsSet(f));
    // The bit helpers leave the two constant cells alone: neither clearing the true cell nor
    // setting the false one has an effect. Operands share these cells, so a change would alter
    // every constant.
    IntfSetBitTo(t, false);
    IntfClearBit(t);
    IntfSetBit(f);
    EXPECT_TRUE(IntfBitIsSet(t));
    EXPECT_EQ(IntfTrue, 1);
    EXPECT_EQ(IntfFalse, 0);
    // O__Opt carries the constant in its parameter bits; bit 1 (FALSE) wins.
    EXPECT_EQ(Image().GiveBit(Adr(O__Opt, 0, 0, 0, 1), nullptr, err).V, &IntfTrue);
    EXPECT_EQ(Image().GiveBit(Adr(O__Opt, 0, 0, 0, 3), nullptr, err).V, &IntfFalse);
    EXPECT_EQ(Image().GiveBit(Adr(O__Opt, 0, 0, 0, 0), nullptr, err).V, IntfDummy);
}

TEST_F(ProcessImage, UnknownKindsAndInstanceData) {
    int32_t err = 0;
    // An operand kind that GiveIntf does not serve gives a null pointer, not the dummy. The bit
    // helpers accept that: reading yields false and writing is ignored.
    const TIntfPtr none = Image().GiveIntf(Adr(T__Opt, 1), nullptr, err);
    EXPECT_EQ(err, 13025);
    EXPECT_EQ(none.V, nullptr);
    EXPECT_FALSE(IntfBitIsSet(none));
    IntfSetBitTo(none, true);  // nothing happens
    // The comma operator makes the call first and then reads err, so each entry stores the code of
    // its own call before the next one overwrites it. The typed calls have separate codes for an
    // operand of the wrong width.
    const struct {
        int32_t code;
        int32_t got;
    } wrong[] = {
        {13026, (Image().GiveBit(Adr(MW_Opt, 0), nullptr, err), err)},
        {13027, (Image().GiveByte(MW_Opt, 0, 0, nullptr, err), err)},
        {13028, (Image().GiveWord(MB_Opt, 0, 0, nullptr, err), err)},
        {13029, (Image().GiveDWord(MB_Opt, 0, 0, nullptr, err), err)},
        {13030, (Image().GiveOkto(MB_Opt, 0, 0, nullptr, err), err)},
    };
    for (const auto& w : wrong) EXPECT_EQ(w.got, w.code);
    // Instance operand without owner: the dummy, no error.
    const TIntfPtr inst = Image().GiveIntf(Adr(IWSOpt, 2), nullptr, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(inst.V, IntfDummy);
    ScriptDekla dekla;
    // Word 2 covers bytes 2 and 3. Byte 3 has the lower address, 7 - 3 = 4.
    EXPECT_EQ(Image().GiveWord(IWSOpt, 2, 0, &dekla, err), dekla.Own.data() + 4);
    EXPECT_EQ(Image().GiveByte(ViBOpt, 0, 0, &dekla, err), dekla.Vater.data() + 7);
    EXPECT_EQ(Image().GiveByte(FiBOpt, 0, 0, &dekla, err), IntfDummy);  // no friend
    // Another declaration block: the instance memory under the symbol "first".
    struct Plain : TSimDeklaIntf {
        bool IsScriptDekla() const override { return false; }
    } plain;
    EXPECT_EQ(Image().GiveByte(IBSOpt, 0, 0, &plain, err), Db.First.data() + 15);
    // For a declaration that is no script, this operand kind throws instead of returning a code.
    EXPECT_THROW(Image().GiveByte(CPBOpt, 0, 0, &plain, err), EMakroException);
}

}  // namespace
