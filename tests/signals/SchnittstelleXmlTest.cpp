// The interface document: the default document, typed access to its areas, and a document
// of another root.

#include "signals/SchnittstelleXml.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using namespace korvex::intfxml;

// Puts the names of the child elements into one string, with the direction attribute after a colon
// where there is one. A single comparison then covers number, order and direction. Each entry ends
// with a blank, so the expected texts do too.
std::string Children(pugi::xml_node n) {
    std::string s;
    for (pugi::xml_node c : n.children()) s += std::string(c.name()) + (c.attribute("richtung") ? ":" + std::string(c.attribute("richtung").value()) : "") + " ";
    return s;
}

TEST(SchnittstelleXml, TheDefaultDocumentReplacesWhateverTheDocumentHeld) {
    pugi::xml_document doc;
    // The document starts with a foreign root whose children partly bear names of the real format,
    // so leftovers would show up in the comparison below.
    ASSERT_TRUE(doc.load_string("<other><a/><b/><face/><c>1</c></other>"));
    InitSchnittstelleXml(doc);
    EXPECT_EQ(std::string(doc.document_element().name()), "schnittstellexml");
    EXPECT_EQ(Children(doc.document_element()), "protokoll plcnode plcipadr plcmpiadr plcslot facelist:InList facelist:OutList ");
    TXMLSchnittstellexmlType root = Getschnittstellexml(doc);
    EXPECT_EQ(root.Protokoll(), "ethernet");
    EXPECT_EQ(root.Plcnode(), 2);
    EXPECT_EQ(root.Plcipadr(), "0.0.0.0");
    EXPECT_EQ(root.Plcslot(), 2);
    EXPECT_EQ(root.Drivernameeth(), "") << "absent text reads empty";
    ASSERT_EQ(root.FacelistCount(), 2u);
    EXPECT_EQ(root.Facelist(0).Count(), 0u);
    InitSchnittstelleXml(doc);
    EXPECT_EQ(Children(doc.document_element()), "protokoll plcnode plcipadr plcmpiadr plcslot facelist:InList facelist:OutList ")
        << "a second time gives the same seven";
    // Clearing removes the children but keeps the root, so the document can still be bound.
    ClearSchnittstelleXml(doc);
    EXPECT_EQ(Children(doc.document_element()), "");
    EXPECT_EQ(std::string(doc.document_element().name()), "schnittstellexml");
}

TEST(SchnittstelleXml, AreasKeepTheirOrderAndTypedValuesRoundTrip) {
    pugi::xml_document doc;
    InitSchnittstelleXml(doc);
    TXMLFacelistType out = Getschnittstellexml(doc).Facelist(1);
    // Named for its final place: it is appended first, and the later Insert(0) moves it to index
    // 1.
    TXMLFaceType second = out.Add();
    second.SetZqopttyp("d");
    second.SetZqdbnr(12);
    second.SetLaenge(8);
    second.SetPlctyp("WORD/INT");
    TXMLFaceType first = out.Insert(0);
    first.SetZqopttyp("e");
    first.SetPlcprio(1);
    // The values are saved to text and parsed again, so the checks below see what a file would
    // hold and not the nodes just written.
    std::ostringstream saved;
    doc.save(saved);
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(saved.str().c_str()));
    TXMLFacelistType list = Getschnittstellexml(again).Facelist(1);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Richtung(), "OutList");
    // Set as a small e, the operand type comes back as a capital; the same goes for d below.
    EXPECT_EQ(list.Item(0).Zqopttyp(), "E");
    EXPECT_EQ(list.Item(0).Plcprio(), 1);
    EXPECT_EQ(list.Item(1).Zqopttyp(), "D");
    EXPECT_EQ(list.Item(1).Zqdbnr(), 12);
    EXPECT_EQ(list.Item(1).Laenge(), 8);
    EXPECT_EQ(list.Item(1).Plctyp(), "WORD/INT");
    EXPECT_EQ(list.Item(1).Plcprio(), 2) << "2 when not given";
    // Absent numbers are treated in two ways: the priority has a default, while the start address
    // comes back as an empty optional, which a caller has to test before use.
    EXPECT_FALSE(list.Item(1).Plcstart().has_value()) << "an absent number has no value";
    EXPECT_THROW(list.Item(2), std::exception);
    // The areas were added to list 1, and the input list must have stayed empty.
    EXPECT_EQ(Getschnittstellexml(again).Facelist(0).Count(), 0u);
}

TEST(SchnittstelleXml, ADocumentOfAnotherRootCannotBeBound) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<anders/>"));
    try {
        // Binding checks the name of the root. The message quotes the name it found, which tells
        // the user what kind of document was loaded. A document without a root is refused as well.
        Getschnittstellexml(doc);
        ADD_FAILURE() << "bound";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("\"anders\""), std::string::npos) << e.what();
    }
    pugi::xml_document empty;
    EXPECT_THROW(Getschnittstellexml(empty), std::exception);
    pugi::xml_document bad;
    pugi::xml_node face = bad.append_child("schnittstellexml").append_child("facelist").append_child("face");
    // The whole text has to be a number. 12x is not cut down to 12 but read as no value. The
    // hand-built document also shows that a face list without a direction can be reached.
    face.append_child("laenge").text().set("12x");
    EXPECT_FALSE(Getschnittstellexml(bad).Facelist(0).Item(0).Laenge().has_value()) << "no decimal integer";
}

}  // namespace
