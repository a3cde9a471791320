// Operand text services: jump labels, CoDeSys addresses of coupling variables and the ANY
// form of declaration values.

#include <gtest/gtest.h>

#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/DeklaValueScan.h"
#include "plc/blocks/S7DL.h"
#include "plc/compiler/S7OperTextServices.h"
#include "plc/operands/S7OperandReader.h"

namespace {

TEST(OperTextServices, JumpLabels) {
    TOpt kind = O__Opt;
    TSyms s;
    EXPECT_TRUE(ScanJumpLabel("M_1a", kind, s));
    EXPECT_EQ(kind, LblOpt);
    EXPECT_EQ(s.FKom, "Sprungziel im Baustein");
    for (const char* bad : {"", "ABCDE", "A B"}) {
        TOpt k = O__Opt;
        EXPECT_FALSE(ScanJumpLabel(bad, k, s)) << bad;
        EXPECT_EQ(k, O__Opt) << bad;
    }
}

TEST(OperTextServices, CoDeSysAddressOfAStructureMemberFollowsItsFamily) {
    TS7List list(nullptr, "cgv");
    TS7DL* i = list.AddNewLine("i", StatDekla, "INT");
    i->ByteNr = 2;
    TS7DL* t = list.AddNewLine("t", StatDekla, "STRING[4]");
    TAdrs owner;
    owner.ByteNr = 10;
    owner.Opt = PiSOpt;
    TAdrs a = CdsMemberAdr(owner, *i);
    EXPECT_EQ(a.Opt, PiWOpt);
    EXPECT_EQ(a.ByteNr, 12);
    owner.Opt = CqSOpt;
    EXPECT_EQ(CdsMemberAdr(owner, *i).Opt, CqWOpt);
    try {
        CdsMemberAdr(owner, *t);
        ADD_FAILURE() << "a STRING member has no CoDeSys address";
    } catch (const ECdsFullAdr& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("#11031_1331"), std::string::npos);
        EXPECT_NE(what.find("Nur BOOL, BYTE, WORD, INT, DWORD, REAL"), std::string::npos);
    }
    owner.Opt = MB_Opt;
    EXPECT_THROW(CdsMemberAdr(owner, *i), ECdsFullAdr);
}

TEST(OperTextServices, AnyValueOfADeclarationReadsItsAreaAndBitAddress) {
    korvex::compiler::RegisterDeklaValueAnyScanner();
    TParaTyp t;
    SetSimpleParaTyp(t, AnyTyp);
    TValueEx v;
    int32_t err = 0, pos = 1;
    ASSERT_TRUE(ScanDeklaValue("P#E 1.2 BYTE 4", nullptr, t, err, v, pos));
    EXPECT_EQ(v.V[0] | v.V[1] << 8, 1 * 8 + 2);
    EXPECT_EQ(v.V[2] | v.V[3] << 8, 0x8100);
    EXPECT_EQ(v.V[6] | v.V[7] << 8, 4);
    korvex::blocks::SetAnyPointerScanner({});
}

}  // namespace

#include "plc/compiler/DeklaDataType.h"

namespace {

TEST(DeklaDataTypes, ElementaryLinesBecomeTypeObjectsAndBack) {
    TS7List list(nullptr, "st");
    TS7DL* i = list.AddNewLine("i", StatDekla, "INT");
    auto t = GetDataType(*i);
    EXPECT_STREQ(t->ClassName(), "TAnyIntDataType");
    EXPECT_EQ(t->ParaTypI(), IntTyp);
    TS7DL* r = list.AddNewLine("r", StatDekla, "BOOL");
    TAnyRealDataType real("LREAL", 64, LREALtyp);
    SetDataType(*r, real);
    EXPECT_EQ(r->Code(), LREALtyp);
    TS7DL* s = list.AddNewLine("s", StatDekla, "STRUCT");
    try {
        GetDataType(*s);
        ADD_FAILURE() << "a STRUCT has no structured-text type object";
    } catch (const EMakroException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("#110227_1851\r\nDL.SetDataType ", 0), 0u);
    }
}

}  // namespace
