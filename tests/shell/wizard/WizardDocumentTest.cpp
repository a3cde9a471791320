// The settings document of the interface wizard: defaults from the registry and the panels,
// elements of older documents, the per-PLC names, the file-name rule, broken files.

#include <gtest/gtest.h>

#include "WizardFixture.h"
#include "core/MakroExceptionBase.h"
#include "support/TempFolder.h"

namespace wizard_test {
namespace {

using namespace korvex::wizard;

// Load hands the fixture's Grids to a document that lives only for that call, so a test that also
// needs the XML tree has to open a TWizardDocument of its own.
class WizardDocument : public WizardFixture {
protected:
    void Write(const std::string& file, const std::string& xml) { korvex::test::TempFolder::WriteTo(Folder / file, xml); }
    TWizardSettings Load(const std::string& file) {
        TWizardDocument d;
        d.Open(Folder, file);
        return d.Load(Grids);
    }
    TWizardGrids Grids;
};

// The numbers step by ten per PLC. The input DB is 151 for PLC 1, so PLC 3 gets 151 + 2 * 10 =
// 171; the pre-assignment DB 501 becomes 511 for PLC 2. The symbol and the comment carry the PLC
// number as well.
TEST_F(WizardDocument, DefaultPlcGivesThePlcsNamesAndNumbersAndKeepsThePlcSide) {
    struct Case {
        int32_t Plc;
        TSymPanel Panel;
        TSymEntry Expected;
    };
    const Case cases[] = {
        {3, spDbEing, {"ZQ_SPS_3", "171", "DB PLC 3 Eingänge und FU-Rückmeldungen"}},
        {3, spUdtPaa, {"UDT_PAA_3", "1022", "UDT PLC 3 Prozessabbild Ausgänge"}},
        {3, spFcZqSps, {"FC_ZQ_SPS_3", "1521", "FC PLC 3 EingangsDaten sammeln für Transfer -> SPS"}},
        {2, spDbQ, {"Q_2", "511", "DB PLC 2 Vorbelegungen (z.B. Motorschutzschalter"}},
        {4, spFcSpsZq, {"FC_SPS_ZQ_4", "1532", "FC PLC 4 AusgangsDaten verteilen nach Transfer von SPS"}},
        {4, spUdtPae, {"UDT_PAE_4", "1031", "UDT PLC 4 Prozessabbild Eingänge"}},
    };
    for (const Case& c : cases) {
        // DefaultFuerPlc changes the settings in place, so each case starts from a fresh load. No
        // CPU1.xml has been written here, which makes the starting point the defaults. The copy
        // shows that the two S7 panels, which belong to the PLC's side, keep their entries.
        TWizardSettings s = Load("CPU1.xml");
        const TWizardSettings before = s;
        DefaultFuerPlc(s, c.Plc);
        EXPECT_EQ(s.Sym[c.Panel], c.Expected) << "PLC " << c.Plc << " panel " << int(c.Panel);
        EXPECT_EQ(s.Sym[spS7ZqSps], before.Sym[spS7ZqSps]);
        EXPECT_EQ(s.Sym[spS7SpsZq], before.Sym[spS7SpsZq]);
    }
}

// Three wizards are opened one after the other on names that have no file yet, so what they start
// with comes from the stored values or the built-in defaults, not from a document.
TEST_F(WizardDocument, ANewDocumentTakesTheLastSavedValuesUntilDefaultPlc1ErasesThem) {
    TInterfaceWizard w;
    w.OpenDocument("CPU1");
    EXPECT_EQ(w.S.Sym[spDbEing], (TSymEntry{"ZQ_SPS", "151", "DB Eingänge und FU-Rückmeldungen"}));
    EXPECT_EQ(w.S.Options, TErstellOptions{});
    w.S.Sym[spDbEing].Symbol = "Eigener_DB";
    w.S.Options.FullSps = true;
    w.S.Options.AutoOpenBlocks = false;
    // Saving writes the file and also stores the values in the registry. Linie2 has no file, so
    // Eigener_DB can reach it only by that second way.
    w.SaveDocument("CPU1");
    EXPECT_TRUE(Exists("CPU1.xml"));

    TInterfaceWizard other;
    other.OpenDocument("Linie2");
    EXPECT_EQ(other.S.Sym[spDbEing].Symbol, "Eigener_DB") << "the registry keeps the last save";
    EXPECT_TRUE(other.S.Options.FullSps);
    // Besides setting this document's entries back, DefaultPlc(1) must clear the stored values:
    // nothing is saved between here and the opening of Linie3, which still starts with the
    // defaults.
    other.DefaultPlc(1);
    EXPECT_EQ(other.S.Sym[spDbEing].Symbol, "ZQ_SPS");
    TInterfaceWizard third;
    third.OpenDocument("Linie3");
    const TErstellOptions o = third.S.Options;
    // The values are spelled out instead of compared with TErstellOptions{}, so a changed default
    // in the struct fails here too.
    EXPECT_EQ((std::vector<bool>{o.FullSps, o.S7FCsErzeugen, o.WandelUdtInStruct, o.DataUndFuncEinAwl, o.Ob2Ob3Automatisch,
                                 o.AutoOpenBlocks}),
              (std::vector<bool>{false, false, true, true, true, true}));
}

// A missing element must not fail the load. It takes its default, while the elements that are
// present keep what the file says.
TEST_F(WizardDocument, OlderDocumentsGetTheirMissingElementsWithDefaults) {
    struct Case {
        const char* What;
        const char* Xml;
        TUdtRange Pae;
        TErstellOptions Options;
    };
    // Only start, end and the fill flag are in the file; the alignment, the minimum size and the
    // gap stay as TUdtRange sets them.
    TUdtRange noAlign;
    noAlign.Start = "8";
    noAlign.Ende = "12";
    noAlign.Ausfuellen = true;
    // The file's recalignment 2 reads as alDWord and its minsize 0 as alByte. The gap text "x" is
    // kept as typed and turned into a number only by LueckeValue.
    TUdtRange badGap;
    badGap.RecAlignment = alDWord;
    badGap.MinSize = alByte;
    badGap.Luecke = "x";
    // WandelUdtInStruct is given as 0 for the inputs and FALSE for the outputs, so both spellings
    // have to read as false. DataUndFuncEinAwl is missing in both groups and comes back as true.
    TErstellOptions noJoined;
    noJoined.WandelUdtInStruct = false;
    noJoined.DataUndFuncEinAwl = true;
    const Case cases[] = {
        {"empty root", "<MakroSchnittstelle name=\"S7\"/>", TUdtRange{}, TErstellOptions{}},
        {"range without alignment",
         "<MakroSchnittstelle><Udt name=\"PAE\"><SymRange><start>8</start><ende>12</ende><ausfuellen>true</ausfuellen>"
         "</SymRange></Udt></MakroSchnittstelle>",
         noAlign, TErstellOptions{}},
        {"gap not a number",
         "<MakroSchnittstelle><Udt name=\"PAE\"><SymRange><start>0</start><ende>auto</ende><ausfuellen>false</ausfuellen>"
         "<recalignment>2</recalignment><minsize>0</minsize><luecke>x</luecke></SymRange></Udt></MakroSchnittstelle>",
         badGap, TErstellOptions{}},
        {"options without DataUndFuncEinAwl",
         "<MakroSchnittstelle><Erstell_Options><Erstell_Options_Eing><FullSps>false</FullSps>"
         "<WandelUdtInStruct>0</WandelUdtInStruct><Ob2Ob3Automatisch>true</Ob2Ob3Automatisch>"
         "<AutoOpenBlocks>true</AutoOpenBlocks></Erstell_Options_Eing><Erstell_Options_Ausg><FullSps>false</FullSps>"
         "<WandelUdtInStruct>FALSE</WandelUdtInStruct><Ob2Ob3Automatisch>true</Ob2Ob3Automatisch>"
         "<AutoOpenBlocks>true</AutoOpenBlocks></Erstell_Options_Ausg></Erstell_Options></MakroSchnittstelle>",
         TUdtRange{}, noJoined},
    };
    for (const Case& c : cases) {
        Write("Alt.xml", c.Xml);
        TWizardDocument d;
        d.Open(Folder, "Alt.xml");
        const TWizardSettings s = d.Load(Grids);
        EXPECT_EQ(s.Pae, c.Pae) << c.What;
        EXPECT_EQ(s.Options, c.Options) << c.What;
        EXPECT_EQ(s.ConnType, ctMpiTcpIp) << c.What;
        // A gap that is no number counts as 1000, while the default gap text gives 4.
        EXPECT_EQ(LueckeValue(s.Pae.Luecke), c.Pae.Luecke == "x" ? 1000 : 4) << c.What;
        // The defaults are also put into the XML tree, not just into the returned settings: the
        // option element now exists and ConnType holds "0", the value of ctMpiTcpIp.
        EXPECT_TRUE(d.Root().child("Erstell_Options").child("Erstell_Options_Eing").child("DataUndFuncEinAwl")) << c.What;
        EXPECT_EQ(std::string(d.Root().child("ConnType").text().get()), "0") << c.What;
    }
}

TEST_F(WizardDocument, TheNameRuleTheLastIoFlagAndTheFillBox) {
    struct NameCase {
        const char* Typed;
        const char* File;
    };
    // Quotes and folders are dropped, then the last extension, then .xml is added unless the rest
    // already ends in it in either case. So sub/Linie3.txt gives Linie3.xml, and A.XML.bak gives
    // A.XML with nothing added.
    for (const NameCase& c : {NameCase{"Linie2", "Linie2.xml"}, NameCase{"\"CPU1.xml\"", "CPU1.xml"},
                              NameCase{"sub/Linie3.txt", "Linie3.xml"}, NameCase{"A.XML.bak", "A.XML"}})
        EXPECT_EQ(DocumentFileName(c.Typed), c.File) << c.Typed;
    Write("Linie2.xml",
          "<MakroSchnittstelle><Erstell_Options><IO-Konfig_MPI>true</IO-Konfig_MPI><IO-Konfig_Ch2>1</IO-Konfig_Ch2>"
          "</Erstell_Options><ConnType>1</ConnType></MakroSchnittstelle>");
    // The name is given without its extension, so opening a document applies the same name rule.
    const TWizardSettings s = Load("Linie2");
    // Both "true" and "1" count as set, and Ch2 decides over MPI.
    EXPECT_EQ(s.IoKonfig, 4) << "the last true flag wins";
    EXPECT_EQ(s.ConnType, ctMemory);
    // The fill box needs an end that is a number of zero or more; "auto", an empty text and -1
    // leave it disabled.
    for (const auto& [end, enabled] : {std::pair{"auto", false}, {"12", true}, {"-1", false}, {"", false}, {"0", true}})
        EXPECT_EQ(FillEnabledFor(end), enabled) << end;
}

TEST_F(WizardDocument, ABrokenFileNamesItsLineAndKeepsTheOpenDocument) {
    TInterfaceWizard w;
    w.OpenDocument("CPU1");
    w.S.Sym[spDbQ].Symbol = "Vorbelegt";
    // DbQ is still open when SymTabEntrys is closed on the fourth line, which is the line the
    // message has to name.
    Write("Kaputt.xml", "<MakroSchnittstelle>\n<SymTabEntrys>\n<DbQ>\n</SymTabEntrys>\n");
    try {
        w.OpenDocument("Kaputt");
        FAIL() << "a broken file opens";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find("Kaputt.xml Zeile 4"), std::string::npos) << e.what();
    }
    // The file must be parsed before anything of the open document is replaced: the name and even
    // the unsaved symbol survive the failed open.
    EXPECT_EQ(w.Doc.FileName(), "CPU1.xml");
    EXPECT_EQ(w.S.Sym[spDbQ].Symbol, "Vorbelegt");
}

TEST_F(WizardDocument, SavedListsAndSettingsComeBack) {
    TInterfaceWizard w;
    w.OpenDocument("CPU1");
    w.Grids.Eingaenge.AppendRecord({"", "Antriebe.M1", "UDT_FU", "DB_PLC.M1", ""});
    w.Grids.Ausgaenge.AppendRecord({"", "Antriebe.M2", "", "", "X"});
    w.S.Pae.Ende = "12";
    w.S.Pae.RecAlignment = alByte;
    w.S.IoKonfig = 3;
    w.S.DelphiSourceDir = "/tmp/units";
    w.SaveDocument("CPU1");
    TInterfaceWizard back;
    back.OpenDocument("CPU1.xml");
    EXPECT_EQ(back.S.Pae, w.S.Pae);
    EXPECT_EQ(back.S.IoKonfig, 3);
    EXPECT_EQ(back.S.DelphiSourceDir, "/tmp/units");
    // Cells are addressed as column, row. Row 4 is the first one below the fixed rows, and its
    // column 0, empty when appended, comes back as the running number 1.
    EXPECT_EQ(back.Grids.Eingaenge.Row(4), (korvex::controls::TRow{"1", "Antriebe.M1", "UDT_FU", "DB_PLC.M1", ""}));
    EXPECT_EQ(back.Grids.Ausgaenge.Cell(4, 4), "X");
    EXPECT_EQ(back.Grids.Eingaenge.Cell(1, 1), "ZQ_SPS") << "the fixed rows follow the panels";
    EXPECT_EQ(back.Grids.Ausgaenge.Cell(0, 3), "PAA");
}

}  // namespace
}  // namespace wizard_test
