/*
 * Checks that the process image uses the CPU's own areas and data blocks, so an address resolves
 * to the very memory the program's block occupies, or to an error number.
 */
#include "signals/CpuImage.h"

#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7MemU.h"
#include "signals/Schnittstelle.h"

#include <gtest/gtest.h>

namespace {

TEST(CpuImage, CpuAreasAndDataBlocksAreTheImage) {
    korvex::ConnectProcessImageToCpu();
    EXPECT_EQ(Cpu.AreaE.top, EAdrTop);
    EXPECT_EQ(Cpu.AreaA.top, AAdrTop);
    EXPECT_EQ(Cpu.AreaM.top, MAdrTop);
    EXPECT_EQ(Cpu.AreaM.len, 0x10000u);
    int32_t err = 0;
    S7Mem().MakeDB(17, 10, err);
    ASSERT_EQ(err, 0);
    TAdrs a;
    a.Opt = DW_Opt;
    a.DBNr = 17;
    a.ByteNr = 8;
    const TIntfPtr w = Schnittstelle().GiveIntf(a, nullptr, err);
    EXPECT_EQ(err, 0);
    RDBRec* rec = S7Mem().GiveDbStart(NrSym(17), err);
    ASSERT_NE(rec, nullptr);
    // Block bytes lie downwards from S7Start, so the word in bytes 8 and 9 begins at its lower
    // address, 9 below.
    EXPECT_EQ(w.V, rec->S7Start.load() - 9);
    a.ByteNr = 9;
    Schnittstelle().GiveIntf(a, nullptr, err);
    // A word at byte 9 would need byte 10, but ten bytes end at 9.
    EXPECT_EQ(err, 332);
    a.DBNr = 18;  // no such block in the program
    a.Opt = DX_Opt;
    Schnittstelle().GiveIntf(a, nullptr, err);
    EXPECT_EQ(err, 806);
    // Undoes the global connection for later tests.
    SetDbMemory(nullptr);
    korvex::SetImageAreasListener({});
}

}  // namespace
