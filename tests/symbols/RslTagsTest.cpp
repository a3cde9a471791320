// The tag CSV of an RSLogix project: records by kind, the hardware list and its byte
// numbers, word aliases and the bit aliases in the symbol table.

#include <gtest/gtest.h>

#include "SymbolsTestSupport.h"
#include "symbols/RsLogixDataTypeImportU.h"
#include "symbols/RslTagsU.h"

namespace {

using namespace korvex::symbols;

const char* const Head =
    "0.3\r\n"
    "remark;Export\r\n"
    "TYPE;SCOPE;NAME;DESCRIPTION;DATATYPE;SPECIFIER;ATTRIBUTES\r\n";

class RslTags : public symtest::SymbolTest {
protected:
    TRslTagData& Read(const std::string& records) {
        Folder.Write("tags.csv", std::string(Head) + records);
        Data.ReadRawCsv(Folder / "tags.csv");
        return Data;
    }
    std::string ErrorOf(const std::string& records) {
        try {
            Read(records);
        } catch (const EMakroException& e) {
            return e.what();
        }
        return "read";
    }
    TRslTagData Data;
};

TEST_F(RslTags, RecordKindsAndTheirErrors) {
    struct Case {
        const char* Records;
        const char* Expected;  // a part of the error, "read" when read
    };
    const Case cases[] = {
        {"ALIAS;;A;;;B.0;\r\nCOMMENT;;A;x;;A.0;\r\nTAG;;B;;INT;;\r\n", "#090418_1756"},
        {"ALIAS;;A;;;B.0;\r\nRCOMMENT;;A;x;;;\r\nTAG;;B;;INT;;\r\n", "read"},
        {"TAG;;B;;INT;;\r\ncomment;;B;x;;B.0;\r\n", "#090418_1749"},
        {"tag;;B;;INT;;\r\nalias;;A;;;B.1;\r\nTX;ignored\r\n", "read"},
        {"TAG;;B;;INT;;\r\nUNUSED;;B;;;;\r\n", "read"},
        {"RX;;B;;;;\r\n", "#090418_1751"},
        {"ZZ;;B;;;;\r\n", "#090418_1752"},
        {"ALIAS;;A;;;Nowhere.1;\r\n", "#090419_1101"},
    };
    for (const Case& c : cases) EXPECT_NE(ErrorOf(c.Records).find(c.Expected), std::string::npos) << c.Records;
}

TEST_F(RslTags, HardwareTagsOfOneKindGetBytesZeroAndTwo) {
    Read("TAG;;Rack_DI1;;INT;;\r\nTAG;;Rack_DI2;;INT;;\r\nTAG;;Flags;;INT;;\r\n"
         "ALIAS;;S1;Start;;Rack_DI1.3;\r\nALIAS;;S2;;;Rack_DI2.10;\r\nALIAS;;F1;;;Flags.16;\r\n"
         "ALIAS;;Hw;;;Local:1:I.Data.0;\r\nALIAS;;S0;;;Rack_DI1.1;\r\n");
    ASSERT_EQ(Data.HW_List.size(), 3u) << "an alias of a hardware address is left out";
    EXPECT_EQ(Data.HW_List[0]->RsName(), "Flags");
    EXPECT_EQ(Data.HW_List[0]->FByteNummer, 0);
    EXPECT_EQ(Data.HW_List[1]->RsName(), "Rack_DI1") << "flags first, then inputs";
    EXPECT_EQ(Data.HW_List[1]->FByteNummer, 0);
    EXPECT_EQ(Data.HW_List[2]->FByteNummer, 2);
    ASSERT_EQ(Data.HW_List[1]->FAliase.size(), 2u);
    EXPECT_EQ(Data.HW_List[1]->FAliase[0]->RsName(), "S0") << "sorted by bit";

    EXPECT_EQ(Data.AddAllToSymList(true), 3) << "bit 16 adds no symbol";
    EXPECT_EQ(GlobalSymList().DataSet().GetCells(2, GlobalSymList().DataSet().RowCount() - 1), "E 0.1");
}

TEST_F(RslTags, WordAliasesReplaceTheHardwareTagsAndMakeTheirArray) {
    Read("TAG;;In_DI1;;INT;;\r\nTAG;;In_DI2;;INT;;\r\nALIAS;;S1;;;In_DI1.3;\r\nALIAS;;S2;;;In_DI2.0;\r\n");
    Data.MakeAliasList();
    ASSERT_EQ(Data.HW_List.size(), 2u);
    EXPECT_EQ(Data.HW_List[1]->RsSpecifier(), "EW[2]");
    EXPECT_EQ(Data.HW_List[1]->FAliase.front()->FAliasedBy, Data.HW_List[1]);
    EXPECT_EQ(Data.IndexOfTag("In_DI1"), -1);
    const int32_t ew = Data.IndexOfTag("EW");
    ASSERT_GE(ew, 0);
    EXPECT_EQ(Data.TagList[static_cast<std::size_t>(ew)]->RsDataTypeStr(), "INT[2]");
    EXPECT_EQ(Data.CompleteList[3]->RsName(), "EW") << "behind the header line";
    Data.SaveToFile(Folder / "out.csv");
    TRslTagData again;
    again.ReadRawCsv(Folder / "out.csv");
    EXPECT_EQ(again.AliasList.size(), 4u);
}

}  // namespace
