#include "core/MakroExceptionBase.h"
#include "plc/types/ConstScan.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandModel.h"
#include "plc/types/OperandScanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TAdrs Adr(TOpt o, uint16_t byteNr, uint16_t bitNr = 0, uint16_t db = 0) { return TAdrs{bitNr, byteNr, db, o, 0}; }
TAdrs Const32(TOpt o, uint32_t v) { return TAdrs{static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v), 0, o, 0}; }
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct TextCase {
    TAdrs A;
    const char* De;
    const char* Iec;  // nullptr: as German
};

TEST(OperandAddressText, EveryFamily) {
    const uint32_t dhms = 86400000 + 3600000 + 60000 + 1000 + 1;
    const TextCase cases[] = {
        {Adr(E__Opt, 1), "E 1.0", "I 1.0"},
        {Adr(MW_Opt, 10), "MW  10", nullptr},
        {Adr(DX_Opt, 12, 3, 5), "DB 5.DBX 12.3", nullptr},
        {Adr(DX_Opt, 12, 3, 0), "DBX 12.3", nullptr},
        {Adr(DW_Opt, 4, 0, 10), "DB 10.DBW 4", nullptr},
        {Adr(PAWOpt, 256), "PAW 256", "PQW 256"},
        {Adr(AO_Opt, 8), "AO  8", "QO  8"},
        {Adr(CPXOpt, 5, 3, 65534), "CPX A.5.3", "CPX Q.5.3"},
        {Adr(CPWOpt, 4, 0, 7), "CPW 7.4", nullptr},
        {Adr(CiXOpt, 3, 2, 1), "%I01.IX1.10", nullptr},
        {Adr(PiDOpt, 6, 0, 1), "%I01.ID1.50", nullptr},
        {Adr(PqWOpt, 5, 0, 12), "%I12.QW2.50", nullptr},
        {Adr(PmOOpt, 20, 0, 0), "%I00.MO2.500", nullptr},
        {Adr(PiXOpt, 4, 7, 2), "%I02.IX4.7", nullptr},
        {Adr(Z__Opt, 3), "Z 3", "C 3"},
        {Adr(DB_Opt, 0, 0, 10), "DB 10", nullptr},
        {Adr(FB_Opt, 12), "FB 12", nullptr},
        {Adr(LStOpt, 2), "STRUCT LD 2", nullptr},
        {Adr(LDTOpt, 2, 1), "L 2.1", nullptr},
        {Const32(S7TOpt, dhms), "T#1D1H1M1S1MS", nullptr},
        {Const32(S7TOpt, 0), "T#0MS", nullptr},
        {Const32(S7TOpt, static_cast<uint32_t>(-10000)), "T#-10S", nullptr},
        {Adr(S5TOpt, 0x3999), "S5T#2H46M30S", nullptr},
        {Const32(Lo_Opt, static_cast<uint32_t>(-1)), "L#-1", nullptr},
        {Const32(DWoOpt, 255), "DW#16#000000FF", nullptr},
        {Adr(Wo_Opt, 0xBEEF), "W#16#BEEF", nullptr},
        {Adr(By_Opt, 0x1F), "B#16#1F", nullptr},
        {Adr(ByKOpt, 0x0102), "B#(1,2)", nullptr},
        {Const32(ByDOpt, 0x01020304), "B#(1,2,3,4)", nullptr},
        {Const32(Du_Opt, 31), "2#1 1111", nullptr},
        {Adr(C__Opt, 0x0123), "C#123", nullptr},
        {Const32(CH_Opt, 0x4142), "'AB'", nullptr},
        {Adr(KonOpt, 0xFFFF), "-1", nullptr},
        {Const32(Re_Opt, Bits(0.5f)), "0.5", nullptr},
        {Const32(Re_Opt, Bits(3.0f)), "3.0", nullptr},
        {Const32(TODOpt, 3723004), "TOD#1:2:3.4", nullptr},
        {Const32(DatOpt, 65378), "D#2168-12-31", nullptr},
        {Adr(TRUOpt, 0), "#TRUE", nullptr},
        {Adr(ErrOpt, 0), "ERROR #090531_1", nullptr},
        {Adr(O__Opt, 0), "", nullptr},
    };
    for (const TextCase& c : cases) {
        {
            korvex::TLetterSetScope de(false);
            EXPECT_EQ(AdrsToOperandStr(c.A), c.De) << OptName(c.A.Opt);
        }
        korvex::TLetterSetScope iec(true);
        EXPECT_EQ(AdrsToOperandStr(c.A), c.Iec ? c.Iec : c.De) << OptName(c.A.Opt);
    }
}

TEST(OperandAddressText, KindsWithoutTextRaise) {
    EXPECT_THROW(AdrsToOperandStr(Adr(LReOpt, 0)), EMakroException);
    EXPECT_THROW(AdrsToOperandStr(Adr(OktOpt, 0)), EMakroException);
    EXPECT_THROW(AdrsToOperandStr(Adr(OmXOpt, 0)), EMakroException);
    std::string keep = "M001";
    AdrsToOperandStr(Adr(LblOpt, 0), keep);
    EXPECT_EQ(keep, "M001");
}

// What is written is read back: the kind by the operand scanner, the numbers behind it.
TEST(OperandAddressText, MemoryOperandsScanBack) {
    const TAdrs addrs[] = {Adr(E__Opt, 1, 3), Adr(AW_Opt, 10), Adr(MD_Opt, 20), Adr(PEWOpt, 256),
                           Adr(LY_Opt, 7), Adr(T__Opt, 5), Adr(Z__Opt, 6), Adr(IWSOpt, 4)};
    for (bool iec : {false, true}) {
        korvex::TLetterSetScope letters(iec);
        for (const TAdrs& a : addrs) {
            std::string text = AdrsToOperandStr(a);
            int32_t pos = 1;
            EXPECT_EQ(ScanOperandKind(text, pos), a.Opt) << text;
            uint16_t byteNr = 0;
            EXPECT_TRUE(ScanWord(text, pos, byteNr)) << text;
            EXPECT_EQ(byteNr, a.ByteNr) << text;
        }
    }
}

}  // namespace
