/*
 * Checks a symbol table row from import to notification. TVarInfo is filled from column texts or a
 * CDS symbol, adjusted by the import options, compared and copied with a set of what changed, and
 * searched or replaced with a callback asking the user. The import asks an ISymbolTableQuery what
 * already exists, which a small fake answers here. Bad column text leaves a defined value behind
 * and does not throw, while cancelling a replacement leaves Search as an exception.
 */
#include "core/Location.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "plc/types/OperandModel.h"
#include "plc/types/PlcMessages.h"
#include "plc/types/VarInfo.h"
#include "support/Messages.h"
#include "support/PlcBoxes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Takes the byte before the bit, the reverse of the record's field order.
TAdrs Adr(TOpt o, uint16_t byteNr, uint16_t bitNr = 0, uint16_t db = 0) { return TAdrs{bitNr, byteNr, db, o, 0}; }

class FakeSymbolTable : public ISymbolTableQuery {
public:
    // Looks up by key, so a test has to fill Adrs through AdrsToKey.
    bool HasAdrs(const TAdrs& a) const override { return Adrs.count(AdrsToKey(a)) != 0; }
    bool HasSymbol(std::string_view s) const override { return Symbols.count(std::string(s)) != 0; }
    std::set<uint64_t> Adrs;
    std::set<std::string> Symbols;
};

TEST(VarInfoImport, OffsetsAndDecoratedSymbols) {
    TImportOptionsRec opt;
    // The offset applies to inputs: EB 5 moves to 105, while MW 10 below stays.
    opt.E_Offset = 100;
    FakeSymbolTable table;
    TVarInfo eb;
    eb.FAdres = Adr(EB_Opt, 5);
    eb.ApplyOffset(opt, table);
    EXPECT_EQ(eb.FAdres.ByteNr, 105);
    TVarInfo mw;
    mw.FAdres = Adr(MW_Opt, 10);
    mw.ApplyOffset(opt, table);
    EXPECT_EQ(mw.FAdres.ByteNr, 10);

    opt.SymPrefix = "P_";
    opt.SymPostFix = "_x";
    TVarInfo v;
    v.FAdres = Adr(M__Opt, 1, 2);
    v.SetSymStr("Motor");
    v.ApplyOffset(opt, table);
    EXPECT_EQ(v.FSymStr(), "P_Motor_x");
    opt.ApplyPreSel = true;  // only symbols the table holds get the prefix
    table.Symbols = {"Pump"};
    TVarInfo p;
    p.FAdres = Adr(M__Opt, 1, 3);
    p.SetSymStr("Pump");
    // The table holds "Pump" as a symbol but not M 1.3 as an address, and the row gets the prefix
    // without the postfix.
    opt.ApplyPosSel = true;
    p.ApplyOffset(opt, table);
    EXPECT_EQ(p.FSymStr(), "P_Pump");
    // A known address does not stand in for a known symbol: "Known" gets neither addition.
    table.Adrs = {AdrsToKey(Adr(M__Opt, 1, 4))};
    TVarInfo known;
    known.FAdres = Adr(M__Opt, 1, 4);
    known.SetSymStr("Known");
    known.ApplyOffset(opt, table);
    EXPECT_EQ(known.FSymStr(), "Known");
}

TEST(VarInfoImport, WhichRowsAreSkipped) {
    TImportOptionsRec opt;
    // Timers fall under the rest, while markers have a switch of their own, so turning off one
    // group leaves the other importable.
    opt.Import_Rest = false;
    TVarInfo t;
    t.FAdres = Adr(T__Opt, 5);
    EXPECT_TRUE(t.NotToImport(opt));
    TVarInfo mw;
    mw.FAdres = Adr(MW_Opt, 10);
    EXPECT_FALSE(mw.NotToImport(opt));
    opt.Import_Merk = false;
    EXPECT_TRUE(mw.NotToImport(opt));
    opt.Import_Rest = true;
    EXPECT_FALSE(t.NotToImport(opt));
}

TEST(VarInfoColumns, ReadDataFromString) {
    const korvex::test::PlcErrorBoxes recorded;
    const std::vector<std::string>& boxes = recorded.Texts;
    // One row goes through all the steps, so each column keeps what the earlier steps wrote.
    // Columns are number, symbol, address, type and comment, from 0 to 4.
    TVarInfo v;
    v.ReadDataFromString("12", 0);
    EXPECT_EQ(v.Num, 12u);
    // Unreadable text sets the number to 0; the 12 from before is not kept.
    v.ReadDataFromString("x", 0);
    EXPECT_EQ(v.Num, 0u);
    v.ReadDataFromString(std::string(150, 'a') + "  ", 1);
    // 150 letters are cut to the limit of 100.
    EXPECT_EQ(v.FSymStr().size(), 100u);
    v.ReadDataFromString("DB10.DBW 4", 2);
    EXPECT_EQ(v.FAdres.Opt, DW_Opt);
    EXPECT_EQ(v.FAdres.DBNr, 10);
    EXPECT_EQ(v.FAdres.ByteNr, 4);
    v.ReadDataFromString("E 1.3", 2);
    EXPECT_EQ(v.FAdres.Opt, E__Opt);
    EXPECT_EQ(v.FAdres.BitNr, 3);
    // Bits run from 0 to 7, so 9 makes the operand kind O__Opt.
    v.ReadDataFromString("E 1.9", 2);
    EXPECT_EQ(v.FAdres.Opt, O__Opt);
    EXPECT_EQ(v.FAdres.ByteNr, 1);  // the other fields stay
    // The lower bound 5 is above the upper bound 1, so the type becomes NullTyp and a box is
    // shown.
    v.ReadDataFromString(" ARRAY [5..1] OF INT ", 3);
    EXPECT_EQ(v.FTyp.ParaTypI, NullTyp);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "#110717_0820 Untere Grenze darf nicht groesser als obere Grenze sein");
    // Puts a DB address in place first; with it, the type text "UDT 5" gives DbUdtTyp.
    v.ReadDataFromString("DB 5", 2);
    v.ReadDataFromString("UDT 5", 3);
    EXPECT_EQ(v.FTyp.ParaTypI, DbUdtTyp);
    v.ReadDataFromString("note   ", 4);
    EXPECT_EQ(v.GetKom(), "note");
}

TEST(VarInfoCompare, ChangesKeysAndBytes) {
    TVarInfo a, b;
    a.SetSymStr("S");
    b.SetSymStr("S");
    b.SetKom("other");
    // The general flag comes together with the specific one, and a different comment is enough for
    // the rows to count as unequal.
    EXPECT_EQ(a.WhatChanged(b), (TNotifyActionSet{naChanged, naChangedKom}));
    EXPECT_FALSE(a.IstGleich(b));
    TNotifyActionSet changes;
    // Assign reports the differences it found before overwriting them, so the set matches
    // WhatChanged above.
    a.Assign(b, changes);
    EXPECT_EQ(changes, (TNotifyActionSet{naChanged, naChangedKom}));
    EXPECT_TRUE(a.IstGleich(b));

    TVarInfo md;
    md.FAdres = Adr(MD_Opt, 20);
    md.FTyp.ParaTypI = DIntTyp;
    int32_t b0, b1, b2, b3;
    ASSERT_TRUE(md.ByteNosAreUsed(mbMerk, b0, b1, b2, b3));
    EXPECT_EQ(std::vector<int32_t>({b0, b1, b2, b3}), std::vector<int32_t>({20, 21, 22, 23}));
    md.FTyp.ParaTypI = S7TimeTyp;
    ASSERT_TRUE(md.ByteNosAreUsed(mbMerk, b0, b1, b2, b3));
    // The address still lies in the marker area, so the call succeeds, but for this type no single
    // byte numbers are given. The wrong area below makes it return false.
    EXPECT_EQ(std::vector<int32_t>({b0, b1, b2, b3}), std::vector<int32_t>({-1, -1, -1, -1}));
    EXPECT_FALSE(md.ByteNosAreUsed(mbEing, b0, b1, b2, b3));

    TVarInfo ew, eb;
    ew.FAdres = Adr(EW_Opt, 4);
    eb.FAdres = Adr(E__Opt, 4);
    // GetKeyEx treats a word and a bit at the same input byte as one place; GetKey tells them
    // apart.
    EXPECT_EQ(ew.GetKeyEx(), eb.GetKeyEx());
    EXPECT_NE(ew.GetKey(), eb.GetKey());
    EXPECT_EQ(ew.GetAbsStr(), "EW  4");
    TOper o = ew.GetOper();
    EXPECT_EQ(o.S.FCanAbs, caNurSym);
}

TEST(VarInfoCds, ElementIndexScaledByWidth) {
    TVarInfo v;
    TParaTyp w;
    w.ParaTypI = WordTyp;
    // The index counts elements: 5 words of 2 bytes start at byte 10. The bit address further down
    // is taken unscaled, even though the type passed is still a word.
    v.SetCdsSymbol("Speed", w, "k", "%MW5");
    EXPECT_EQ(v.FAdres.Opt, MW_Opt);
    EXPECT_EQ(v.FAdres.ByteNr, 10);
    v.SetCdsSymbol("Run", w, "", "%QX3.6");
    EXPECT_EQ(v.FAdres.Opt, A__Opt);
    EXPECT_EQ(v.FAdres.ByteNr, 3);
    EXPECT_EQ(v.FAdres.BitNr, 6);
}

TEST(VarInfoSearch, FindReplaceAndCancel) {
    TVarInfo v;
    v.Num = 7;
    v.SetSymStr("MOTOR_1");
    v.SetKom("MOTOR links");
    TVarSearch s;
    s.SearchText = "MOTOR";
    v.Search(s);
    ASSERT_EQ(s.Found.size(), 1u);  // the comment only with foKommentare
    auto* loc = dynamic_cast<TLocationSymList*>(s.Found[0].get());
    ASSERT_NE(loc, nullptr);
    // Field 1 is the symbol column, and the row comes from Num, not from a list index.
    EXPECT_EQ(loc->FFieldNum, 1);
    EXPECT_EQ(loc->FRow, 7);

    s.Found.clear();
    s.ReplaceText = "PUMP";
    s.Options = FindOpt(foReplace) | FindOpt(foKommentare) | FindOpt(foMatchCase);
    int asked = 0;
    s.Ask = [&](const std::string&, const std::shared_ptr<TLocation>&) {
        // A second question would be answered with No and leave "MOTOR links" standing, so the
        // replaced comment proves that All was remembered.
        return ++asked == 1 ? korvex::mrAll : korvex::mrNo;
    };
    v.Search(s);
    EXPECT_EQ(v.FSymStr(), "PUMP_1");
    EXPECT_EQ(v.GetKom(), "PUMP links");  // All: the rest without asking
    EXPECT_EQ(asked, 1);
    s.Options = FindOpt(foReplace) | FindOpt(foMatchCase);
    s.SearchText = "PUMP";
    s.Ask = [](const std::string&, const std::shared_ptr<TLocation>&) { return korvex::mrCancel; };
    EXPECT_THROW(v.Search(s), EAbbruchDurchBenutzer);
}

TEST(VarInfoNotify, ChangedSymbolReachesTheMainForm) {
    // Has to exist before NotifyTs runs, since the messages are read back from it.
    korvex::test::RecordingMainForm mainForm;
    TVarInfo v;
    v.NotifyTs(TNotifyActionSet{naChanged, naChangedKom});
    // A changed comment posts nothing; the symbol change below posts one message whose payload is
    // the row itself, not a copy.
    EXPECT_TRUE(mainForm.Posted(3269).empty());
    v.NotifyTs(TNotifyActionSet{naChanged, naChangedSym});
    const auto seen = mainForm.Posted(3269);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Payload.get(), &v);
}

TEST(VarInfoTypes, ByteSizes) {
    TParaTyp t;
    t.ParaTypI = Arr1Typ;
    // Arrays take their size from this field. LINT ignores the 12 still stored here and gives 8,
    // and a string has no fixed size, shown as -1.
    t.ArrByteSize = 12;
    EXPECT_EQ(ParaTypByteSize(t), 12);
    t.ParaTypI = LINTtyp;
    EXPECT_EQ(ParaTypByteSize(t), 8);
    t.ParaTypI = StringTyp;
    EXPECT_EQ(ParaTypByteSize(t), -1);
}

}  // namespace
