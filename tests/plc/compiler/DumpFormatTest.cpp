// The display format of watch dumps: by statement, by the operand of loads and transfers,
// by the CPU setting and by the cell form.

#include <gtest/gtest.h>

#include "plc/compiler/S7CompileDump.h"
#include "plc/types/OperandModel.h"

namespace {

using korvex::cpu::DumpAccuDar;

TS7Line Stmt(TCom c, TOpt o = O__Opt) {
    TS7Line l;
    l.C = c;
    l.O = o;
    return l;
}

TEST(DumpFormat, ChosenByStatementOperandAndCellForm) {
    struct Case {
        TCom c;
        TOpt o;
        TPtrTyp ptr;
        TAccuDarCode want;
    } cases[] = {
        {pI_tok, O__Opt, KeiPtr, accIntA},   {glDtok, O__Opt, KeiPtr, accLongA}, {SQRTtok, O__Opt, KeiPtr, accReA},
        {pLR_tok, O__Opt, KeiPtr, accLrA},   {ITB__tok, O__Opt, KeiPtr, accHexA}, {modtok, O__Opt, KeiPtr, accLastA},
        {l__tok, DW_Opt, KeiPtr, accIntA},   {l__tok, DY_Opt, KeiPtr, accHexA},  {t__tok, DD_Opt, KeiPtr, accLongA},
        {l__tok, Re_Opt, KoRPtr, accReA},    {l__tok, IBSOpt, KeiPtr, accHexA},  {l__tok, IWSOpt, KeiPtr, accIntA},
        {l__tok, T__Opt, ZeiPtr, accIntA},   {lc_tok, T__Opt, ZeiPtr, accHexA},  {l__tok, LW_Opt, KeiPtr, accLastA},
        {l__tok, O__Opt, Ku8Ptr, accDuaA},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DumpAccuDar(Stmt(c.c, c.o), c.ptr, nullptr), c.want) << ComToStr(c.c) << " " << OptName(c.o);
    }
    korvex::cpu::SetDumpAccuDar(accHexA);  // the CPU setting wins over the statement
    EXPECT_EQ(DumpAccuDar(Stmt(pI_tok), KeiPtr, nullptr), accHexA);
    korvex::cpu::SetDumpAccuDar(accLastA);
    EXPECT_STREQ(korvex::cpu::DumpWatch3Name(accReA), "DumpWatch3Real");
    EXPECT_STREQ(korvex::cpu::DumpWatch3Name(accLrA), "DumpWatch3");
}

TEST(DumpFormat, LocalOperandsTakeTheTypeTheirDeclarationGives) {
    TS7DeklaB dekla(nullptr, nullptr, FC_Opt, 1, nullptr, "test");
    dekla.AddNewLine("zahl", TempDekla, "INT");
    dekla.AddNewLine("wert", TempDekla, "REAL");
    dekla.UpdateMainDekla();
    TS7Line w = Stmt(l__tok, LW_Opt);
    EXPECT_EQ(DumpAccuDar(w, KeiPtr, &dekla), accIntA);
    TS7Line d = Stmt(l__tok, LD_Opt);
    d.SetBy(2);
    EXPECT_EQ(DumpAccuDar(d, KeiPtr, &dekla), accReA);
}

}  // namespace
