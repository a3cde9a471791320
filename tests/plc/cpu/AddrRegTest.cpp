// Memory-indirect and register-indirect addressing and the address-register procedures.

#include "ProcExecSupport.h"
#include "plc/cpu/S7ProcsAddr.h"
#include "plc/cpu/S7ProcsLoad.h"

using namespace cputest;

namespace {

class AddrTest : public ProcExecTest {};

TEST_F(AddrTest, MemoryIndirectDropsTheAreaOfThePointer) {
    SetHostDWord(image.M(13), 0x83000023);  // MD 10 = P#M 4.3
    Exec("LMD_Ar", {PtrCell(image.M(13))});
    EXPECT_EQ(Cpu.IndBitAdr, 35u);
    EXPECT_EQ(Advanced(), 2);
    // The access procedure that follows reads M 4.3.
    *image.M(4) = 0x08;
    Cpu.FirstCheck = 1;
    Exec("U___mx");
    EXPECT_EQ(Cpu.RLO, 1);

    SetHostDWord(DB(7), 0xFFFFFFFF);  // DBD 4: byte 65535, bit 7 is the most that is kept
    Exec("LDBDAr", {IntCell(7)});
    EXPECT_EQ(Cpu.IndBitAdr, 0x7FFFFu);
    SetHostWord(L(3), 0xFFFE);  // LW 2
    Exec("LLW_Ar", {IntCell(3)});
    EXPECT_EQ(Cpu.IndNr, 0xFFFE);
    SetHostWord(DI(1), 12);
    Exec("LDIWAr", {IntCell(1)});
    EXPECT_EQ(Cpu.IndNr, 12);
}

TEST_F(AddrTest, AreaCrossingBitAccess) {
    Cpu.AR1 = 0x85000010;  // P#DIX 2.0
    Exec("AR1expUX", {IntCell(9)});  // P#1.1
    EXPECT_EQ(Advanced(), 2);
    EXPECT_EQ(Cpu.RegIndByte, DI(3));
    EXPECT_EQ(Cpu.RegIndMask, 0x02);
    *DI(3) = 0x02;
    Cpu.FirstCheck = 1;
    Exec("U___ar");
    EXPECT_EQ(Cpu.RLO, 1);
}

// The area code in AR chooses the area; the byte forms leave the mask alone.
TEST_F(AddrTest, EveryAreaCodeOfBothRegisters) {
    for (uint8_t code = 0x81; code <= 0x86; ++code) {
        uint8_t* const bytes6[] = {image.E(6), image.A(6), image.M(6), DB(6), DI(6), L(6)};
        const uint8_t* expected = bytes6[code - 0x81];
        const struct { uint8_t code; } c{code};
        for (int r = 1; r <= 2; ++r) {
            (r == 1 ? Cpu.AR1 : Cpu.AR2) = (static_cast<uint32_t>(c.code) << 24) | (4 * 8 + 6);
            Cpu.RegIndMask = 0x55;
            Exec(r == 1 ? "AR1expUW" : "AR2expUW", {IntCell(8 + 2)});  // P#4.6 + P#1.2 = P#6.0
            EXPECT_EQ(Cpu.RegIndByte, expected) << int(c.code) << " AR" << r;
            EXPECT_EQ(Cpu.RegIndMask, 0x55) << int(c.code);
            Exec(r == 1 ? "AR1expUX" : "AR2expUX", {IntCell(8 + 2)});
            EXPECT_EQ(Cpu.RegIndMask, 1 << 0) << int(c.code);
        }
    }
}

TEST_F(AddrTest, WrongAreaCodeIsError805) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0x80000000, "AR1expUX"}, {0x88000000, "AR1expUW"}, {0x00000010, "AR2expUX"}, {0xFF000000, "AR2expUW"}};
    for (const auto& [ar, name] : cases) {
        SetCpuStop(false);
        Cpu.AR1 = Cpu.AR2 = ar;
        EXPECT_EQ(RunError(Proc(name), {IntCell(0)}), 805) << name;
        ASSERT_FALSE(host.Errors.empty());
        EXPECT_NE(host.Errors.back().find(name[2] == '1' ? "Falscher Bereich im AR1" : "Falscher Bereich im AR2"),
                  std::string::npos);
    }
}

TEST_F(AddrTest, RegisterIndirectOutsideItsAreaStopsTheCpu) {
    // DBD 30 of a 32-byte DB reaches beyond it.
    Block ob(OB_Opt, 1, 64);
    ob.Net(1).P("LAR1ko").I(0x84000000 | (30 * 8)).P("AR1expUW").I(0).P(&LD_ar).P("PE_pr");
    ob.Store();
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 808);
    // Without an open DB there is no area at all.
    Cpu.DBReg = Cpu.DBLow = nullptr;
    LastRuntimeError = {};
    SetCpuStop(false);
    EXPECT_FALSE(RunOb1());
    EXPECT_EQ(LastRuntimeError.Nr, 808);
}

TEST_F(AddrTest, LoadTransferAddAndExchange) {
    Cpu.Accu1 = 0xAAAA0000BBBBBBBBull;
    Exec("LAR1ac");
    EXPECT_EQ(Cpu.AR1, 0xBBBBBBBBu);
    Exec("LAR2ko", {IntCell(0x84000010)});
    EXPECT_EQ(Cpu.AR2, 0x84000010u);
    Exec("TAR_pr");
    Exec("TAR_pr");
    EXPECT_EQ(Cpu.AR1, 0xBBBBBBBBu);
    EXPECT_EQ(Cpu.AR2, 0x84000010u);
    Exec("TAR_pr");
    EXPECT_EQ(Cpu.AR1, 0x84000010u);
    EXPECT_EQ(Cpu.AR2, 0xBBBBBBBBu);

    Cpu.AR1 = 0x84000040;
    Cpu.Accu1 = 0xFFF8;  // -8 bits: one byte back
    Exec("pAR1ac");
    EXPECT_EQ(Cpu.AR1, 0x84000038u);
    Exec("pAR1ko", {IntCell(0x10)});
    EXPECT_EQ(Cpu.AR1, 0x84000048u);

    Cpu.Accu1 = 0x1234;
    Exec("TAR1ac");
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu2), 0x1234u);  // pushed first
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0x84000048u);

    Cpu.Accu1 = 7;
    Exec("TAR2dd", {IntCell(3 + 3)});  // DBD 3
    EXPECT_EQ(HostDWord(DB(6)), 0xBBBBBBBBu);
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu2), 7u);
    Exec("LAR1dd", {IntCell(6)});
    EXPECT_EQ(Cpu.AR1, 0xBBBBBBBBu);
    Exec("TAR1md", {PtrCell(image.M(23))});
    EXPECT_EQ(HostDWord(image.M(23)), 0xBBBBBBBBu);
    Exec("LAR2md", {PtrCell(image.M(23))});
    EXPECT_EQ(Cpu.AR2, 0xBBBBBBBBu);
}

TEST_F(AddrTest, AddressRegisterToTheDbBelowItIsTheWriteRangeReport) {
    const std::vector<uint8_t> before = db;
    Cpu.AR1 = 0x12345678;
    EXPECT_EQ(RunError(&TAR1dd, {IntCell(33)}), 807);
    EXPECT_EQ(db, before);
}

// A called block (FC with 20 bytes of local data in its caller) reaches the caller's V area.
TEST_F(AddrTest, FramePointersIntoTheCallersRegion) {
    uint8_t* caller = LocalStartTop();
    SetHostDWord(caller + 5, 20);             // the caller's local data size
    uint8_t* callee = caller - 20 - 14;       // frame distance 14: 6 bytes of parameters
    SetHostDWord(callee + 1, static_cast<uint32_t>(caller - S7LocalStack));
    SetHostDWord(callee + 5, 4);
    Cpu.LP = callee;

    Exec("LAR1FX", {IntCell(0x87000000 | (2 * 8))});
    EXPECT_EQ(Cpu.AR1, static_cast<uint32_t>(0x87000000 | (2 * 8 + 8 * 20 + 8)));
    Exec("AR1expUW", {IntCell(0)});
    EXPECT_EQ(Cpu.RegIndByte, caller - 20 - 2);  // byte 2 after the caller's local data
    Cpu.Accu1 = 0;
    Exec("LFX_pr", {IntCell(0x8F000000)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), (0x8F000000u + 8 * 20 + 8) & 0xF7FFFFFFu);

    // The block the loop started has no caller: s is -1 and V is no area.
    Cpu.LP = caller;
    Exec("LFX_pr", {IntCell(0x87000010)});
    EXPECT_EQ(static_cast<uint32_t>(Cpu.Accu1), 0x87000010u);
    Exec("AR2expVY", {IntCell(0)});
    EXPECT_EQ(Cpu.RegIndByte, nullptr);
}

}  // namespace
