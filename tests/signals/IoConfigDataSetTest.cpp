// The area grid's rows over the interface document: what each column takes, the document it
// binds to, inserting and the line clipboard between the two lists.

#include "signals/IoConfigDataSet.h"

#include <gtest/gtest.h>

namespace {

using namespace korvex::intfxml;

// Joins the eight cells, each followed by "|". Column 0 is the row number, so for a one-digit row
// the first two characters can be cut off to compare the rest.
std::string Row(const TIoConfigDataSet& ds, size_t row) {
    std::string s;
    for (size_t c = 0; c < 8; ++c) s += ds.GetCells(c, row) + "|";
    return s;
}

TEST(IoConfigDataSet, EachColumnTakesItsCharactersAndStoresItsValue) {
    pugi::xml_document doc;
    InitSchnittstelleXml(doc);
    TIoConfigDataSet ds(TListRichtung::lrInList);
    ds.ReadFromXmlDoc(doc);
    ASSERT_EQ(ds.InsertBefore(0), 0u);
    // The row starts as data block 12, which the cases below rely on; they run in order on this
    // one row.
    ASSERT_TRUE(ds.SetCells(1, 0, "d"));
    ASSERT_TRUE(ds.SetCells(2, 0, "12"));
    // A named string, because the table keeps only its c_str pointer.
    const std::string longTag(100, 'T');
    // A refused text leaves the cell as it was, for example "12" in column 2. Columns 4 and 7 take
    // "abc" but store their fallback, 0 and 2, and column 6 turns an unknown type into BYTE/SINT.
    // A null cell is checked after the loop.
    struct Case {
        size_t column;
        const char* typed;
        bool taken;
        const char* cell;  // the column's cell afterwards
    } cases[] = {
        {1, "q", false, "D"},       {1, "d", true, "D"},       {2, "abc", false, "12"},
        {3, "abc", false, ""},      {4, "abc", true, "0"},     {7, "abc", true, "2"},
        {7, "1", true, "1"},        {6, "word", true, "WORD/INT"}, {6, "x", true, "BYTE/SINT"},
        {0, "5", false, "1"},       {5, longTag.c_str(), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + c.typed);
        EXPECT_EQ(ds.SetCells(c.column, 0, c.typed), c.taken);
        if (c.cell) {
            EXPECT_EQ(ds.GetCells(c.column, 0), c.cell);
        }
    }
    EXPECT_EQ(ds.GetCells(5, 0).size(), 80u) << "cut to the column's size";
    EXPECT_EQ(ds.GetCells(2, 0), "12") << "a data block keeps its number";
    // Leaving the data block area drops the number: 12 becomes 0.
    ASSERT_TRUE(ds.SetCells(1, 0, "e"));
    EXPECT_EQ(ds.GetCells(1, 0), "E");
    EXPECT_EQ(ds.GetCells(2, 0), "0") << "only a data block has a number";
}

TEST(IoConfigDataSet, ADocumentOfAnotherKindBecomesTheDefaultAndTheListsStaySeparate) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<anders><x/></anders>"));
    TIoConfigDataSet in(TListRichtung::lrInList), out(TListRichtung::lrOutList);
    in.ReadFromXmlDoc(doc);
    // Both lists share one document; the second read finds the root the first one made.
    out.ReadFromXmlDoc(doc);
    EXPECT_EQ(std::string(doc.document_element().name()), "schnittstellexml");
    EXPECT_EQ(out.Count(), 0u);
    pugi::xml_document noLists;
    // A right root without lists: these are added and the rest is kept.
    noLists.append_child("schnittstellexml").append_child("protokoll").text().set("ethernet");
    TIoConfigDataSet o2(TListRichtung::lrOutList);
    o2.ReadFromXmlDoc(noLists);
    EXPECT_EQ(Getschnittstellexml(noLists).FacelistCount(), 2u);
    EXPECT_EQ(Getschnittstellexml(noLists).Protokoll(), "ethernet") << "what was good stays";

    // Insert after the last row appends, after another row inserts behind it.
    in.InsertAfter(0);
    in.SetCells(3, 0, "1");
    in.InsertAfter(0);
    in.SetCells(3, 1, "3");
    // The rows are now 1 and 3; the new row goes between them, at index 1.
    in.InsertAfter(0);
    in.SetCells(3, 1, "2");
    EXPECT_EQ(in.GetCells(3, 0) + in.GetCells(3, 1) + in.GetCells(3, 2), "123");
    // A line copied from the input list is pasted into the output list as it was.
    in.SetCells(1, 1, "D");
    in.SetCells(2, 1, "7");
    in.SetCells(5, 1, "Tag");
    in.CopyLineToClipboard(1);
    ASSERT_TRUE(out.PasteLineFromClipboard(0));
    ASSERT_EQ(out.Count(), 1u);
    // The copied line was row 2 and is row 1 here, so the leading "2|" and "1|" must be cut off.
    EXPECT_EQ(Row(out, 0).substr(2), Row(in, 1).substr(2)) << "all but the row number";
    in.Delete(0);
    EXPECT_EQ(in.Count(), 2u);
    // Row numbers follow the position, so the former third row is now 2.
    EXPECT_EQ(in.GetCells(0, 1), "2");
}

}  // namespace
