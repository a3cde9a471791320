// The rows of the symbol table: checks and flags, the edit/post protocol, look-ups, the rows
// the program enters by itself, and the notification of operand texts.

#include "SymbolsTestSupport.h"

#include "core/Notification.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7DB.h"

namespace {

using symtest::Rows;
using Table_ = symtest::SymbolTest;

// Clashes are judged over the whole list, so a change to one row can alter the Error flag of
// another. The test therefore looks at both partners and at a row between them.
TEST_F(Table_, DuplicateNamesAreBothFlaggedUntilOneIsDeleted) {
    Add("A", "E 0.0");
    Add("B", "E 0.1");
    Add("A", "E 0.2");
    TSymDataSet& d = Table().DataSet();
    d.CheckAllRecords();
    int32_t clash = -1;
    // Row 2 is compared with the others: the result 100 reports the name already in use, and clash
    // receives the index of the partner, here row 0.
    EXPECT_EQ(d.CheckVarInfo(*d.GetData(2), 2, true, clash), 100);
    EXPECT_EQ(clash, 0);
    EXPECT_TRUE(d.GetData(0)->Error);
    EXPECT_FALSE(d.GetData(1)->Error);
    EXPECT_TRUE(d.GetData(2)->Error);
    // No CheckAllRecords follows, so Delete itself has to bring the flag of the remaining "A" up
    // to date.
    d.Delete(2);
    EXPECT_FALSE(d.GetData(0)->Error) << "the partner of the clash is checked again";
    // Names that differ in case are no clash, an address twice is one.
    Add("a", "E 0.3");
    // The rows are now A, B, a, C at indexes 0 to 3. B and C share E 0.1, so 1 and 3 are flagged,
    // while row 2 stays unflagged beside "A".
    Add("C", "E 0.1");
    d.CheckAllRecords();
    EXPECT_FALSE(d.GetData(2)->Error);
    EXPECT_TRUE(d.GetData(1)->Error);
    EXPECT_TRUE(d.GetData(3)->Error);
}

TEST_F(Table_, PostRepairsAnUnchangedTypeAndRefusesOneThatDoesNotFit) {
    Add("W", "MW 10", "", "WORD");
    TSymDataSet& d = Table().DataSet();
    // Only the address column is touched in this edit. WORD does not fit an input bit, but as the
    // user did not enter it here, Post replaces it instead of refusing the row.
    d.Edit(0);
    d.SetFieldText(2, "E 0.0");
    d.Post();
    EXPECT_EQ(d.GetCells(3, 0), "BOOL") << "the type the row had follows the new address";

    // This time the type itself is edited, so Post must not overrule the entry and throws.
    d.Edit(0);
    d.SetFieldText(3, "BYTE");
    try {
        d.Post();
        FAIL() << "BYTE on an input bit was posted";
    } catch (const EDataSetError& e) {
        EXPECT_STREQ(e.what(), "Der Typ ist ungültig");
    }
    EXPECT_EQ(d.State(), dsEdit) << "the record stays in edit state";
    // A refused Post leaves the edit open. Cancel ends it and brings back the last posted type,
    // which has to happen before the next row is inserted.
    d.Cancel();
    EXPECT_EQ(d.GetCells(3, 0), "BOOL");

    // A new row with a missing address or a clash is posted and flagged.
    d.Insert(1);
    d.SetFieldText(1, "Neu");
    // Unlike a type that does not fit, a missing address does not throw: the row is kept with its
    // Error flag set. Num is one more than the index, so row 1 carries 2.
    d.Post();
    EXPECT_TRUE(d.GetData(1)->Error);
    EXPECT_EQ(d.GetData(1)->Num, 2u);
}

TEST_F(Table_, LookupsUnquoteIgnoreCaseAsSecondChoiceAndStopAtTheDot) {
    Add("Motor", "A 1.0", "Band");
    Add("Daten", "DB 7");
    Add("Regler", "FB 3");
    TParaTyp t;
    int32_t err = 0;
    // The quotes are stripped before the comparison. "MOTOR" has no exact match and is found only
    // by the pass that ignores case.
    EXPECT_EQ(Table().FindSym("\"Motor\""), 0);
    EXPECT_EQ(Table().FindSym("MOTOR"), 0);
    EXPECT_EQ(Table().FindSym("Pumpe"), -1);
    // Only the part before the dot is looked up, so a member access yields the address of the
    // block itself, with the number 7 in DBNr.
    const TAdrs db = Table().GiveAdr("\"Daten\".Wert", nullptr, t, err);
    EXPECT_EQ(db.Opt, DB_Opt);
    EXPECT_EQ(db.DBNr, 7);
    EXPECT_EQ(err, 0);
    Table().GiveAdr("Fehlt", nullptr, t, err);
    EXPECT_EQ(err, 500);
    // In these addresses the first value is the bit and the second the byte or block number, so
    // this asks for number 3. The kind IFBOpt has no row of its own and is matched with the FB
    // row.
    EXPECT_EQ(Table().GiveSym(TAdrs{0, 3, 0, IFBOpt, 0}), "Regler") << "an instance FB finds its FB";
    TSyms s;
    // The third value, 12, does not keep the row of FB 3 from being found. GiveSyms delivers the
    // name in quotes, whereas GiveSym gives it bare.
    ASSERT_TRUE(Table().GiveSyms(TAdrs{0, 3, 12, FB_Opt, 0}, s, nullptr));
    EXPECT_EQ(s.FSym, "\"Regler\"");
    // No row stands at MW 4, yet this is no error: the type is taken from the operand kind and err
    // stays 0.
    EXPECT_EQ(Table().GiveTyp(TAdrs{0, 4, 0, MW_Opt, 0}, err).ParaTypI, WordTyp) << "the kind's default";
    EXPECT_EQ(err, 0);
    EXPECT_EQ(Table().SymToAbs("Motor"), "A 1.0");
    // A text that is no symbol comes back unchanged.
    EXPECT_EQ(Table().SymToAbs("x"), "x");
}

TEST_F(Table_, UdtNumbersAndGeneratedNames) {
    Add("U1", "UDT 1");
    Add("U2", "UDT 2");
    Add("U4", "UDT 4");
    // The lowest gap counts, not the highest number plus one: with 1, 2 and 4 taken the answer is
    // 3. For UDTs the number travels in ByteNr, whereas data blocks use DBNr.
    EXPECT_EQ(FindFreeUdtNumber(), 3);
    EXPECT_EQ(Table().DataSet().NextFreeAdrsForOpt(UDTOpt).ByteNr, 3);
    EXPECT_EQ(Table().DataSet().GetCells(3, 2), "UDT 4");

    struct Case {
        const char* Taken;
        const char* Asked;
        const char* Expected;
    };
    // A taken name with a numeric ending is counted up, a taken name without one gets "_1", and a
    // free name is used as asked.
    const Case cases[] = {{"Wert_3", "Wert_3", "Wert_4"}, {"Pegel", "Pegel", "Pegel_1"}, {"Frei", "Anders", "Anders"}};
    uint16_t byte = 20;
    for (const Case& c : cases) {
        Add(c.Taken, "MW " + std::to_string(byte));
        // The address moves on after the taken row is added, so the new symbol gets the next word:
        // "Wert_3" stands at MW 20 and "Wert_4" is entered at MW 22. The following round adds its
        // taken row at that same word.
        byte = static_cast<uint16_t>(byte + 2);
        EXPECT_EQ(Table().NeuSymMit_x(c.Asked, TAdrs{0, byte, 0, MW_Opt, 0}), c.Expected);
        EXPECT_EQ(Table().GiveSym(TAdrs{0, byte, 0, MW_Opt, 0}), c.Expected);
    }
    EXPECT_EQ(Table().NeuSymMit_x("Egal", TAdrs{0, 22, 0, MW_Opt, 0}), "Wert_4") << "an address with a symbol keeps it";
}

TEST_F(Table_, RowsEnteredByTheProgram) {
    // A UDT without number gets one after the question; a data-block symbol without address
    // becomes a data block with the next free number.
    Add("U1", "UDT 1");
    // The answer must be set before the call, because AskUdtNumber puts its question while it
    // runs.
    Boxes.Answer = korvex::mrYes;
    EXPECT_TRUE(korvex::symbols::AskUdtNumber("Rezept"));
    EXPECT_TRUE(Boxes.Saw("#120325_1736"));
    EXPECT_EQ(korvex::symbols::UdtNumberInSymList("Rezept"), 2);
    const TVarInfo* r = Table().DataSet().GetData(Table().FindSym("Rezept"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetKom(), korvex::symbols::KorvexUdtNumberComment);

    TSyms s;
    s.FSym = "Puffer";
    // NeedDb enters the missing symbol as a side effect. No data block is listed yet, so it gets
    // number 1.
    TS7DB* db = DbList().NeedDb(s);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetBauNr(), 1);
    r = Table().DataSet().GetData(Table().FindSym("Puffer"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FAdres.Opt, DB_Opt);
    EXPECT_EQ(r->GetKom(), KorvexDbEntryComment);

    // A row read without address becomes the next data block when a DB is asked by it.
    std::vector<std::unique_ptr<TVarInfo>> bare;
    // The row is built by hand and appended without Edit and Post, which gives a named row whose
    // kind O__Opt stands for no address.
    bare.push_back(std::make_unique<TVarInfo>());
    bare.back()->SetSymStr("Leer");
    bare.back()->FAdres.Opt = O__Opt;
    Table().DataSet().AppendRows(std::move(bare));
    // The null result concerns the block only. The row is still given an address, and as "Puffer"
    // holds DB 1, the next free number is 2.
    EXPECT_EQ(DbList().GiveDBlock(std::string("Leer")), nullptr) << "DB 2 has no file yet";
    r = Table().DataSet().GetData(Table().FindSym("Leer"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FAdres.Opt, DB_Opt);
    EXPECT_EQ(r->FAdres.DBNr, 2);

    Add("Motor", "A 0.0");
    TSyms m;
    m.FSym = "Motor";
    // "Motor" is an output, so it cannot be turned into a data block, neither directly in the
    // table nor through the block list.
    EXPECT_THROW(Table().AddSymbolOfType(m, DB_Opt), ETypeConflictInSymList);
    EXPECT_THROW(DbList().NeedDb(m), EMakroException);
}

// Collects the actions of successive notifications in Got. Nothing is cleared by itself, so a test
// that wants to see only the newest ones must reset Got first.
class Listener : public TNotificationSink {
public:
    Listener() : TNotificationSink(this) {}
    void HandleNotification(TNotifyActionSet actions) override { Got |= actions; }
    TNotifyActionSet Got;
};

TEST_F(Table_, RenamingAndReaddressingNotifyTheOperandsThatAskedForTheRow) {
    Add("Start", "E 0.0");
    Listener l;
    TNotifyTreaty treaty{&l, nullptr};
    TAdrs a;
    TParaTyp t;
    // Passing the treaty with the look-up is what ties the listener to the row. The later edits
    // name no listener.
    ASSERT_TRUE(korvex::BlockNeighbours().GiveAdr("Start", &treaty, a, t));
    TSymDataSet& d = Table().DataSet();
    d.Edit(0);
    d.SetFieldText(1, "Anfang");
    d.Post();
    EXPECT_TRUE(l.Got.Contains(naChangedSym));
    // This has to be checked before the address is edited, since Got keeps what it has collected.
    EXPECT_FALSE(l.Got.Contains(naChangedAdr));
    d.Edit(0);
    d.SetFieldText(2, "E 0.1");
    d.Post();
    EXPECT_TRUE(l.Got.Contains(naChangedAdr));
    l.Got = {};
    // Address and type change in one edit because Post checks them together: INT would not fit the
    // old input bit.
    d.Edit(0);
    d.SetFieldText(2, "EW 2");
    d.SetFieldText(3, "INT");
    d.Post();
    EXPECT_TRUE(l.Got.Contains(naChanged)) << "a new type";
    d.Edit(0);
    d.SetFieldText(2, "E 0.1");
    d.SetFieldText(3, "BOOL");
    d.Post();
    // After the round trip both look-ups must follow the row: the new name and the address E 0.1
    // lead to index 0.
    EXPECT_EQ(Table().FindSym("Anfang"), 0);
    EXPECT_EQ(Table().FindAdr(TAdrs{1, 0, 0, E__Opt, 0}), 0);
}

TEST_F(Table_, AddVarInfoNamesAndReplaces) {
    // Builds a row outside the table. The unique_ptr is handed over to AddVarInfo, so each call
    // needs a fresh one.
    auto row = [](const char* sym, TAdrs a) {
        auto r = std::make_unique<TVarInfo>();
        r->SetSymStr(sym);
        r->FAdres = a;
        return r;
    };
    // An empty name is filled from the address, written without a blank: "A4.0".
    EXPECT_EQ(Table().AddVarInfo(row("", TAdrs{0, 4, 0, A__Opt, 0}), false), 0);
    EXPECT_EQ(Table().DataSet().GetCells(1, 0), "A4.0");
    Add("X", "M 1.0");
    Add("Y", "M 2.0");
    // Same name as row 1, same address as row 2: both go.
    EXPECT_GE(Table().AddVarInfo(row("X", TAdrs{0, 2, 0, M__Opt, 0}), true), 0);
    // Three rows were present, two are removed and one is added, which leaves two.
    EXPECT_EQ(Table().Count(), 2);
    EXPECT_EQ(Table().AddVarInfo(row("V", TAdrs{0, 2, 0, VW_Opt, 0}), false), -1) << "V memory stands in no table";
}

TEST_F(Table_, SortByAreaPutsWiderOperandsFirst) {
    Add("b1", "EB 1");
    Add("x", "E 0.0");
    Add("b0", "EB 0");
    Add("w", "EW 0");
    Add("d", "ED 0");
    Table().DataSet().SortData(-1, smAdrExAsc);
    std::vector<std::string> order;
    for (int32_t i = 0; i < Table().Count(); ++i) order.push_back(Table().DataSet().GetCells(1, i));
    // The start byte decides first, then the width: ED 0, EW 0, EB 0 and E 0.0 all begin at byte
    // 0, and EB 1 follows although ED 0 covers it.
    EXPECT_EQ(order, (std::vector<std::string>{"d", "w", "b0", "x", "b1"}));
    TShortIntArr shift{};
    Table().FillEByteShiftArr(shift, 100);
    // Index plus shift mirrors the four bytes of ED 0: 0+3=3, 1+1=2, 2-1=1, 3-3=0.
    EXPECT_EQ((std::vector<int>{shift[0], shift[1], shift[2], shift[3]}), (std::vector<int>{3, 1, -1, -3}));
    TVarExportRec rec;
    Add("i", "EW 10", "", "INT");
    // The row was added after the sort and therefore stands last.
    ASSERT_TRUE(Table().DataSet().GetVarExport(Table().Count() - 1, rec));
    EXPECT_EQ(rec._EntryPointID, 0);
    EXPECT_EQ(rec._DataSize, 2);
    EXPECT_EQ(rec._Offset, 65524);
}

}  // namespace
