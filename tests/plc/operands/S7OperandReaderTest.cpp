// The STL operand reader: every form of operand text into the fields of a line, and the
// error numbers of texts that are no operand.

#include "../blocks/BlocksTestSupport.h"

#include "core/MessageBoxes.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/operands/S7OperandReader.h"
#include "plc/types/DataTypes.h"
#include "plc/types/LetterSet.h"
#include "plc/types/PlcMessages.h"
#include "support/BlockState.h"

#include <optional>

namespace {

// FB 1 exists with one INT; data block 5 and its symbol "Daten" exist for the DB forms.
class ReaderFixture : public ::testing::Test, public korvex::IBlockNeighbours {
protected:
    void SetUp() override {
        korvex::test::BlockReset::Reset();
        // The fixture itself answers the reader's questions about other blocks and symbols. It is
        // registered as a plain pointer, so TearDown has to take it out again before the object
        // dies.
        korvex::SetBlockNeighbours(this);
        auto fb = std::make_unique<TS7DeklaB>(nullptr, nullptr, FB_Opt, 1, nullptr, "FB1");
        fb->AddNewLine("speed", StatDekla, "INT");
        fb->AddNewLine("run", InDekla, "BOOL");
        // The plain pointer is taken before the move below hands the block to the declaration
        // list. The list owns it from then on, and Fb is usable only as long as the list keeps the
        // block.
        Fb = fb.get();
        DeklaList().PutDekla(std::move(fb), mmOhneMeldung);
    }
    void TearDown() override {
        korvex::test::BlockReset::Reset();
        korvex::SetBlockNeighbours(nullptr);
    }
    // Stands in for the symbol table with two names. TAdrs lists bit, byte and data block number
    // first, so "Daten" is DB 5 and "Motor" is A 2.3. Any other name is refused, which is how
    // "Unknown" reaches error 500.
    bool GiveAdr(std::string_view symbol, TNotifyTreaty*, TAdrs& adr, TParaTyp& typ) override {
        if (symbol == "Daten") {
            adr = TAdrs{0, 0, 5, DB_Opt, 0};
            typ = TParaTyp{};
            return true;
        }
        if (symbol == "Motor") {
            adr = TAdrs{3, 2, 0, A__Opt, 0};
            typ.ParaTypI = BoolTyp;
            return true;
        }
        return false;
    }

    // Gathers the result and the three output parameters of one ReadOperand call, so that a test
    // can look at them side by side.
    struct Read {
        bool Ok;
        TS7Line Line;
        RCorrName Corr;
        TParaTyp Typ;
    };
    // The command has to be in the line before the call, because the same text can be right for
    // one command and wrong for another: "5" loads as a number with l__tok and is refused with
    // u__tok. Without a list there is no declaration in which a "#" name could be found.
    Read Do(const std::string& text, TCom command, TS7List* list = nullptr, uint8_t mode = SymbolsFirst) {
        Read r{};
        r.Line.C = command;
        r.Ok = ReadOperand(text, r.Line, list, nullptr, r.Corr, r.Typ, mode);
        return r;
    }

    // Records the message boxes shown during a test, so their numbers can be looked up afterwards.
    korvex::test::RecordedBoxes Boxes;
    TS7DeklaB* Fb = nullptr;
};

// One refused text with the command it is read under. The command belongs to the case, since it
// decides which operands are allowed.
struct FailCase {
    const char* Text;
    TCom Command;
    int32_t ErrNo;
    const char* Shows;  // what the comment says
};

class OperandErrors : public ReaderFixture, public ::testing::WithParamInterface<FailCase> {};

// A refused line still has to show what was typed: the text stays in FSym, the absolute text is
// empty and the message takes the place of the comment.
TEST_P(OperandErrors, WriteTheNumberAndKeepTheTypedText) {
    const FailCase& c = GetParam();
    Read r = Do(c.Text, c.Command);
    EXPECT_FALSE(r.Ok) << c.Text;
    EXPECT_EQ(r.Line.ErrNo, c.ErrNo) << c.Text;
    EXPECT_EQ(r.Line.O, ErrOpt) << c.Text;
    EXPECT_EQ(r.Line.Arga.FSym, c.Text);
    EXPECT_EQ(r.Line.Arga.FAbs, "");
    EXPECT_EQ(r.Line.Arga.FKom, c.Shows) << c.Text;
}

// Several rows sit right at a limit: -32769 is one below the smallest INT, and bit 8 is one beyond
// the last bit of a byte. "FB 2, DB 5" fails because SetUp declares only FB 1, while "FB 1" alone
// fails for want of its data block. The row "#nope" carries number 0 and is still an error, so
// ErrNo 0 alone doesn't tell that a text was accepted; the return value or ErrOpt does.
INSTANTIATE_TEST_SUITE_P(
    Table, OperandErrors,
    ::testing::Values(
        FailCase{"40000", l__tok, 10205, " Fehler in Konstante"},  // a bare number is an INT; DINT needs L#
        FailCase{"-32769", l__tok, 10205, " Fehler in Konstante"},
        FailCase{"5", u__tok, 620, "Hier wird ein Bit-Operand erwartet"},
        FailCase{"300", INC_tok, 639, "Konstante außerhalb der zulässigen Grenzen"},
        FailCase{"T 2048", SI_tok, 271, "Keine Bit-Adresse zulässig"},
        FailCase{"T 5.0", SI_tok, 271, "Keine Bit-Adresse zulässig"},
        FailCase{"T 5x", SI_tok, 917, "Erwarte Zeit-Bezeichner"},
        FailCase{"FB 1", caltok, 10225, "Komma fehlt"},
        FailCase{"FB 1, DB 9000", caltok, 304, "Baustein Nr. zu gross"},
        FailCase{"FB 2, DB 5", caltok, 268, "FB/FC nicht vorhanden"},
        FailCase{"FC 7", caltok, 262, "FC nicht gefunden"},
        FailCase{"E 1.8", u__tok, 269, "Bit-Adresse zu gross"},
        FailCase{"M [MW 10]", u__tok, 10202, "Erwarte AR1 oder AR2"},
        FailCase{"DBX [AR1, 2.0]", u__tok, 10215, "Erwarte P#"},
        FailCase{"DBX [AR3,P#2.0]", u__tok, 10202, "Erwarte AR1 oder AR2"},
        FailCase{"\"Unknown\"", u__tok, 500, "Symbol nicht gefunden"},
        FailCase{"P#M 10.0 XYZ 4", caltok, 10220, "Falscher ANY-Typ"},
        FailCase{"P#MW 10 BYTE 4", caltok, 911, "Erwarte ANY-Operanden"},
        FailCase{"B#(1,2,3)", l__tok, 10212, "Fehler in WORD - Konstante"},
        FailCase{"#nope", u__tok, 0, "Undeklarierter Bezeichner"},
        FailCase{"DBLG", t__tok, 287, "In diesen Operanden kann nicht transferiert werden"}));

TEST_F(ReaderFixture, NumbersAndConstants) {
    Read five = Do("5", l__tok);
    ASSERT_TRUE(five.Ok);
    EXPECT_EQ(five.Line.O, In_Opt);
    EXPECT_EQ(five.Line.By(), 5);
    Read real = Do("1.5", l__tok);
    ASSERT_TRUE(real.Ok);
    EXPECT_EQ(real.Line.O, Re_Opt);
    // 1.5 as a 32-bit IEEE float: the pattern of 1.0 is 0x3F800000, and the half adds the top
    // mantissa bit, 0x00400000.
    EXPECT_EQ(real.Line.DWort(), 0x3FC00000u);
    Read two = Do("B#(1,2)", l__tok);
    ASSERT_TRUE(two.Ok);
    // The first byte is the high one: 1 * 256 + 2 = 258. The four-byte form below follows the same
    // order and gets a kind of its own, ByDOpt.
    EXPECT_EQ(two.Line.DWort(), 258u);
    Read four = Do("B#(1, 2, 3, 4)", l__tok);
    ASSERT_TRUE(four.Ok);
    EXPECT_EQ(four.Line.O, ByDOpt);
    EXPECT_EQ(four.Line.DWort(), 0x01020304u);
    Read hex = Do("B#16#1F", l__tok);
    ASSERT_TRUE(hex.Ok);
    EXPECT_EQ(hex.Line.By(), 0x1F);
    EXPECT_EQ(hex.Line.Arga.FSym, "B#16#1F");
}

TEST_F(ReaderFixture, OtherLetterSetReadsAndHandsBackTheCorrection) {
    // The test needs the German letters, in which an input is E and not I. The scope object has to
    // live until the last check.
    korvex::TLetterSetScope german(false);
    Read other = Do("I 1.0", u__tok);
    ASSERT_TRUE(other.Ok);
    EXPECT_EQ(other.Line.O, E__Opt);
    EXPECT_EQ(other.Line.By(), 1);
    // Corr hands back the typed text and its corrected form, so a caller can replace one by the
    // other. Both stay empty when nothing had to be corrected, as "E 1.0" shows further down.
    EXPECT_EQ(other.Corr.FWrong, "I 1.0");
    EXPECT_EQ(other.Corr.FCorr, "E 1.0");
    // The absolute text is padded into columns: the 1 stands in the fifth place here, and so it
    // does in "FB  1" of the call form.
    EXPECT_EQ(other.Line.Arga.FAbs, "E   1.0");
    // Only the area letters are corrected, not the same letters further on.
    Read name = Do("I00.Nothing", u__tok);
    // The correction is filled although the text is refused, so a filled Corr must not be taken as
    // a sign of success.
    EXPECT_FALSE(name.Ok);
    EXPECT_EQ(name.Corr.FCorr, "E00.Nothing");
    Read same = Do("E 1.0", u__tok);
    ASSERT_TRUE(same.Ok);
    EXPECT_TRUE(same.Corr.FWrong.empty());
    EXPECT_TRUE(same.Corr.FCorr.empty());
    // Reading an operand in the other letters must not switch the letter set itself.
    EXPECT_FALSE(korvex::IecLetters());
}

TEST_F(ReaderFixture, AddressForms) {
    Read db = Do("DB 5.DBW 2", l__tok);
    ASSERT_TRUE(db.Ok);
    EXPECT_EQ(db.Line.O, DW_Opt);
    EXPECT_EQ(db.Line.AdrArt, VQAdr);
    // In the fully qualified form P3 carries the data block number and By the byte inside the
    // block.
    EXPECT_EQ(db.Line.P3(), 5);
    EXPECT_EQ(db.Line.By(), 2);
    EXPECT_EQ(db.Typ.ParaTypI, WordTyp);

    Read ind = Do("DBX [MD 10]", u__tok);
    ASSERT_TRUE(ind.Ok);
    EXPECT_EQ(ind.Line.AdrArt, SIAdr);
    // In the memory-indirect form the cell that holds the address is described by P3 and Bi: the
    // low byte of P3 is its kind, MD, and Bi is its number, 10. The mask limits the check to that
    // low byte.
    EXPECT_EQ(ind.Line.P3() & 0xFF, MD_Opt);
    EXPECT_EQ(ind.Line.Bi(), 10);

    Read reg = Do("DBX [AR1,P#2.0]", u__tok);
    ASSERT_TRUE(reg.Ok);
    EXPECT_EQ(reg.Line.AdrArt, RIAdr);
    EXPECT_EQ(reg.Line.O4(), AR1Opt);
    // P1 takes the byte part of the offset, 2 for P#2.0, and not the bit count 16. The register
    // itself is named by O4.
    EXPECT_EQ(reg.Line.P1(), 2);

    Read call = Do("FB 1, DB 5", caltok);
    ASSERT_TRUE(call.Ok);
    EXPECT_EQ(call.Line.By(), 1);
    // A call uses the same two fields for something else: By is the number of the function block,
    // P3 that of its instance data block.
    EXPECT_EQ(call.Line.P3(), 5);
    EXPECT_EQ(call.Line.Arga.FAbs, "FB  1,DB  5");

    Read any = Do("P#M 10.0 BYTE 4", caltok);
    ASSERT_TRUE(any.Ok);
    EXPECT_EQ(any.Line.O, AnyOpt);
    ASSERT_TRUE(any.Line.AnyZeiger);
    // Lbl is a byte buffer kept in a string, so its size is checked before indexing. The casts
    // keep a byte above 0x7F from comparing as a negative char. The second byte is the type code
    // and the fourth the low byte of the count.
    const std::string& lbl = any.Line.AnyZeiger->Lbl;
    ASSERT_EQ(lbl.size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(lbl[0]), 0x10);
    EXPECT_EQ(static_cast<uint8_t>(lbl[1]), TParaTypToAnyKenn(ByteTyp));
    EXPECT_EQ(static_cast<uint8_t>(lbl[3]), 4);
    EXPECT_EQ(any.Typ.ParaTypI, AnyTyp);

    Read ptr = Do("P#M 10.0", l__tok);
    ASSERT_TRUE(ptr.Ok);
    // A pointer constant keeps the area it points to in O, here M__Opt; only the address kind
    // PoAdr tells it from an access to that area.
    EXPECT_EQ(ptr.Line.AdrArt, PoAdr);
    EXPECT_EQ(ptr.Line.O, M__Opt);
    EXPECT_EQ(ptr.Line.ErrNo, 0);
}

TEST_F(ReaderFixture, NamesResolveInTheDeclarationThenTheSymbolTable) {
    Read local = Do("#speed", l__tok, Fb);
    ASSERT_TRUE(local.Ok);
    EXPECT_EQ(local.Line.Arga.FSym, "#speed");
    EXPECT_EQ(local.Typ.ParaTypI, IntTyp);
    // The name is found without "#" as well. The fixture's symbol table has no "run", so the
    // answer can come only from the declaration in Fb.
    Read plain = Do("run", u__tok, Fb);
    ASSERT_TRUE(plain.Ok);
    EXPECT_EQ(plain.Line.O, IXSOpt);
    // Quotes lead to the symbol table even with a declaration at hand; byte 2 and bit 3 come from
    // GiveAdr.
    Read global = Do("\"Motor\"", u__tok, Fb);
    ASSERT_TRUE(global.Ok);
    EXPECT_EQ(global.Line.O, A__Opt);
    EXPECT_EQ(global.Line.By(), 2);
    EXPECT_EQ(global.Line.Bi(), 3);
    Read absOnly = Do("#speed", l__tok, Fb, AbsoluteOnly);
    EXPECT_TRUE(absOnly.Ok);  // "#" opens a declared name in the absolute grammar too
}

TEST_F(ReaderFixture, AStructureAtTheStartOfAnotherKeepsItsOwnName) {
    // outer: STRUCT (inner: STRUCT (a, b: INT), c: INT): inner shares the address of outer.
    TS7DL* outer = Fb->AddNewLine("outer", StatDekla, "STRUCT");
    TS7DL* inner = outer->StruDekluB->AddNewLine("inner", StatDekla, "STRUCT");
    inner->StruDekluB->AddNewLine("a", StatDekla, "INT");
    inner->StruDekluB->AddNewLine("b", StatDekla, "INT");
    outer->StruDekluB->AddNewLine("c", StatDekla, "INT");
    // The inner lines were added to the nested declarations directly, so the main declaration is
    // brought up to date after the last of them and before a name is read.
    Fb->UpdateMainDekla();
    // The first three names start at the same address, so the address alone can't give the name
    // back; the typed path has to survive. "#outer.c" lies behind the two INTs of inner.
    for (const char* name : {"#outer", "#outer.inner", "#outer.inner.a", "#outer.c"}) {
        Read r = Do(name, u__tok, Fb);
        ASSERT_TRUE(r.Ok) << name;
        EXPECT_EQ(r.Line.Arga.FSym, name);
    }
}

TEST_F(ReaderFixture, EntryPointsForTablesAndSignals) {
    TOper o;
    // Starts at a value that neither call is expected to leave, so a missing write shows up.
    int32_t err = -1;
    StrToOper("E 1.0", o, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(o.A.Opt, E__Opt);
    EXPECT_EQ(o.A.ByteNr, 1);
    EXPECT_EQ(o.S.FKom, "_1232");
    // The fixture knows "Motor", yet this entry point refuses a symbol name with error 344. The
    // operand kind also falls back to O__Opt, so nothing of the E 1.0 read before is left in it.
    StrToOper("\"Motor\"", o, err);
    EXPECT_EQ(err, 344);
    EXPECT_EQ(o.A.Opt, O__Opt);

    TAdrs a;
    int32_t code = -1;
    RCorrName corr;
    TParaTyp typ;
    TSyms syms;
    // The result has more than two outcomes, because a register-indirect operand is valid but has
    // no fixed address to hand back. Callers must tell it apart from a text that is no operand.
    EXPECT_EQ(ParseOperandAdrs("MW 4", nullptr, a, code, nullptr, corr, typ, syms), OperandOk);
    EXPECT_EQ(a.Opt, MW_Opt);
    EXPECT_EQ(ParseOperandAdrs("DBX [AR1,P#2.0]", nullptr, a, code, nullptr, corr, typ, syms),
              OperandRegisterIndirect);
    EXPECT_EQ(ParseOperandAdrs("what?", nullptr, a, code, nullptr, corr, typ, syms), OperandNone);

    TAdrs block;
    // There is no error output here; the number of the block arrives in ByteNr.
    BauRefToNr("FB 10", block);
    EXPECT_EQ(block.Opt, FB_Opt);
    EXPECT_EQ(block.ByteNr, 10);
}

}  // namespace

namespace {

// Differs from the base fixture in one answer: data block 13 is no instance for any function
// block.
class RefusingInstanceDb : public ReaderFixture {
protected:
    bool CompilerNeedsIDB(uint16_t dbNr, TS7DeklaB*) override { return dbNr != 13; }
};

TEST_F(RefusingInstanceDb, ADataBlockTheFbCannotUseEndsWith267) {
    Read r = Do("FB 1, DB 13", caltok);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Line.ErrNo, 267);
    // The same call with another undeclared data block passes, so error 267 depends on the answer
    // of CompilerNeedsIDB alone.
    EXPECT_TRUE(Do("FB 1, DB 12", caltok).Ok);
}

TEST_F(ReaderFixture, ExponentsBeyondTheRealRangeShowTheirBoxAndAreRefused) {
    Read four = Do("1.0e1234", l__tok);
    EXPECT_FALSE(four.Ok);
    EXPECT_EQ(four.Line.ErrNo, 10205);
    Read big = Do("1.0e39", l__tok);
    EXPECT_FALSE(big.Ok);
    bool sawKey = false, sawKey2 = false;
    // Searches all recorded texts, so the check doesn't depend on the order of the boxes or on how
    // many were shown. It also doesn't tie a box to one of the two constants.
    for (const auto& t : Boxes.Texts) {
        sawKey = sawKey || t.find("#110717_0851") != std::string::npos;
        sawKey2 = sawKey2 || t.find("#110717_0852") != std::string::npos;
    }
    EXPECT_TRUE(sawKey);
    EXPECT_TRUE(sawKey2);
    // Still inside the REAL range, which ends near 3.4e38 on both sides, so the exponent 38 by
    // itself is no reason to refuse.
    EXPECT_TRUE(Do("-3.0e38", l__tok).Ok);
}

}  // namespace

namespace {

// A constant with the kind and the 32-bit pattern it must give under the load command.
struct ConstCase {
    const char* Text;
    TOpt Kind;
    uint32_t DWort;
};

class ConstantForms : public ReaderFixture, public ::testing::WithParamInterface<ConstCase> {};

TEST_P(ConstantForms, ReadTheValueOfEveryPrefix) {
    const ConstCase& c = GetParam();
    Read r = Do(c.Text, l__tok);
    ASSERT_TRUE(r.Ok) << c.Text << ": " << r.Line.ErrNo;
    EXPECT_EQ(r.Line.O, c.Kind) << c.Text;
    EXPECT_EQ(r.Line.DWort(), c.DWort) << c.Text;
    EXPECT_EQ(r.Line.ErrNo, 0);
}

// The expected values are encoded as the controller stores them. L#-5 is the two's complement
// 0xFFFFFFFB, T#1S counts milliseconds, and S5T#2S is BCD 200 on the 10 ms base. C#123 keeps its
// digits as BCD, and dates count days from 1990-01-01, so the second of January is 1. Binary
// constants choose their kind by size: 2#101 fits a byte, while the ten digits of 512 need a word.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, ConstantForms,
    ::testing::Values(ConstCase{"W#16#BEEF", Wo_Opt, 0xBEEF}, ConstCase{"DW#16#12345678", DWoOpt, 0x12345678},
                      ConstCase{"L#-5", Lo_Opt, 0xFFFFFFFBu}, ConstCase{"T#1S", S7TOpt, 1000},
                      ConstCase{"S5T#2S", S5TOpt, 0x0200}, ConstCase{"C#123", C__Opt, 0x123},
                      ConstCase{"'A'", CH_Opt, 0x41}, ConstCase{"2#101", DuBOpt, 5},
                      ConstCase{"2#1000000000", DuWOpt, 512}, ConstCase{"D#1990-01-02", DatOpt, 1}));

}  // namespace

namespace {

TEST_F(ReaderFixture, DbMembersByNameAndTimerPairs) {
    // Reading a member by name needs the declaration of the data block, so this test puts DB 5
    // into the list itself; SetUp declares only the function block.
    auto db = std::make_unique<TS7DeklaB>(nullptr, nullptr, DB_Opt, 5, nullptr, "DB5");
    db->AddNewLine("count", StatDekla, "INT");
    db->AddNewLine("level", StatDekla, "REAL");
    DeklaList().PutDekla(std::move(db), mmOhneMeldung);
    Read m = Do("DB5.level", l__tok);
    ASSERT_TRUE(m.Ok) << m.Line.ErrNo;
    EXPECT_EQ(m.Line.AdrArt, VQAdr);
    EXPECT_EQ(m.Line.P3(), 5);
    // The INT "count" takes bytes 0 and 1, so "level" starts at byte 2.
    EXPECT_EQ(m.Line.By(), 2);
    EXPECT_EQ(m.Typ.ParaTypI, RealTyp);
    EXPECT_EQ(m.Line.Arga.FSym, "DB5.level");
    // Resolves in two steps: GiveAdr turns "Daten" into DB 5, then the member is looked up in the
    // declaration of that block.
    Read sym = Do("\"Daten\".count", l__tok);
    ASSERT_TRUE(sym.Ok) << sym.Line.ErrNo;
    EXPECT_EQ(sym.Line.By(), 0);
    EXPECT_EQ(sym.Typ.ParaTypI, IntTyp);
    Read missing = Do("DB5.nothing", l__tok);
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Line.ErrNo, 272);

    // Under this command the operand is a pair of timers, the first number in By and the second in
    // P3.
    Read ton = Do("T 5,7", TON_Tok);
    ASSERT_TRUE(ton.Ok);
    EXPECT_EQ(ton.Line.By(), 5);
    EXPECT_EQ(ton.Line.P3(), 7);
}

}  // namespace
