// The structured-text editor's messages, its "Speichern unter" names and its watch values
// file in the project folder.

#include <gtest/gtest.h>

#include <fstream>

#include "core/MakroExceptionBase.h"
#include "plc/editors/StEditorCore.h"
#include "support/TempFolder.h"

namespace {

using namespace korvex::editors;

TEST(StEditorCore, MessagesNameTheLineOfTheirPositionAndTheFirstSetsTheCaret) {
    // Lines 0 to 3 take 25 characters each: line 4 spans 100 to 130.
    std::string text;
    for (int i = 0; i < 4; ++i) text += std::string(24, 'a') + "\n";
    text += std::string(30, 'b') + "\nEND";
    struct TCase {
        int32_t Pos;
        std::string Line;
    };
    const TCase cases[] = {{120, "Zeile 5 : x"}, {100, "Zeile 5 : x"}, {99, "Zeile 4 : x"}, {0, "Zeile 1 : x"},
                           {-1, "x"},           {9999, "Zeile 6 : x"}};
    for (const TCase& c : cases) {
        TErrList errors;
        errors.AddErr("x", 0, c.Pos);
        const TStMessages m = StMessages(text, errors);
        ASSERT_EQ(m.Lines.size(), 1u);
        EXPECT_EQ(m.Lines[0], c.Line) << c.Pos;
        EXPECT_EQ(m.Caret, c.Pos < 0 ? -1 : c.Pos) << c.Pos;
    }
    // Only the first message moves the caret.
    TErrList two;
    two.AddMeldOhneLine("Hinweis");
    two.AddErr("Fehler", 0, 120);
    const TStMessages m = StMessages(text, two);
    EXPECT_EQ(m.Lines, (std::vector<std::string>{"Hinweis", "Zeile 5 : Fehler"}));
    EXPECT_EQ(m.Caret, -1);
}

TEST(StEditorCore, SaveAsNamesEndInSt) {
    const std::pair<std::string, std::string> cases[] = {
        {"x.st", "x.st"}, {"x.ST", "x.ST"}, {"x.txt", "x.txt.ST"}, {"x", "x.ST"}, {"Motor.St", "Motor.St"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(SaveAsTavuName(in), out) << in;
}

TEST(StEditorCore, WatchValuesLiveInTheProjectFolder) {
    korvex::test::TempFolder folder("korvex_st_watch_");
    const auto file = StWatchFile(folder.Path());
    EXPECT_EQ(file, folder.Path() / "WatchValues.xml");
    // No file yet: an empty document, the node made on demand.
    pugi::xml_document doc;
    LoadStWatchDoc(file, doc);
    EXPECT_FALSE(doc.document_element());
    StWatchNode(doc).append_child("ColCount").text().set("2");
    SaveStWatchDoc(doc, file);
    pugi::xml_document back;
    LoadStWatchDoc(file, back);
    EXPECT_STREQ(back.document_element().name(), "DocumentElement");
    EXPECT_STREQ(StWatchNode(back).child("ColCount").text().get(), "2");
    EXPECT_EQ(std::distance(back.document_element().begin(), back.document_element().end()), 1) << "the node is found again";
    // A broken file names itself and leaves the document empty.
    std::ofstream(file) << "<DocumentElement><GlobalWatchTest>";
    try {
        LoadStWatchDoc(file, back);
        FAIL() << "a broken file loaded";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find("WatchValues.xml"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(back.document_element());
}

}  // namespace
