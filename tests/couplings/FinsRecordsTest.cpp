// The FINS records of the Omron coupling: the request and response frames byte by byte, the
// responses a request accepts and those it refuses, the memory-area codes, the mapping of the
// controller's bytes onto the flag area, and the coupling's interface document.

#include "couplings/FinsRecords.h"

#include <gtest/gtest.h>

#include "core/Meldungen.h"
#include "couplings/ExternSchnittstelleOmr.h"

using namespace korvex::fins;

namespace {
// Destination first, then source, each as network, node and unit: node 1 is addressed from node
// 0x22.
const TFinsDestSource Ds{{0, 1, 0}, {0, 0x22, 0}};
}

// A request is a 10-byte header, a 2-byte command and 6 bytes of parameter, so a read request
// takes 18 bytes.
TEST(FinsRecords, FramesCarryHeaderCommandAndParameterBigEndian) {
    TFinsHeadCmd h;
    InitWriteHead(h, Ds, 5);
    EXPECT_EQ(h.Bytes(), (TBytes{0x80, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x22, 0x00, 0x05, 0x01, 0x02}));
    TFinsParameter p;
    p.MemoryAreaCode = 0x82;
    p.SetWordAddr(100);
    p.SetCount(10);
    // Area code, word address 100 as 00 64, a bit number of 0, then the count 10 as 00 0A.
    EXPECT_EQ(p.Bytes(), (TBytes{0x82, 0x00, 0x64, 0x00, 0x00, 0x0A}));
    const TBytes r = ReadRequest(Ds, 6, p);
    EXPECT_EQ(r.size(), ReadRequestSize());
    // Byte 11 tells the commands apart: 01 01 reads, 01 02 writes.
    EXPECT_EQ(r[11], 0x01);
    // 12 bytes of header and command, 2 of end code and two per word: 14 + 20 = 34.
    EXPECT_EQ(ReadResponseSize(10), 34u);
    TFinsParameter w = p;
    w.SetCount(2);
    EXPECT_EQ(WriteRequest(Ds, 7, w, {1, 2, 3, 4}).size(), WriteRequestSize(2));
    // Two words need exactly four bytes; three are refused before a frame with a wrong count can
    // come about.
    EXPECT_THROW(WriteRequest(Ds, 7, w, {1, 2, 3}), EFinsFrame);
    // The response head: ICF C0, source and destination swapped, end code low byte in MRES.
    TFinsHeadCmd rh;
    InitReadHead(rh, Ds, 6);
    const TBytes resp = InitRespHead(rh, 0x0040);
    EXPECT_EQ(resp, (TBytes{0xC0, 0x00, 0x03, 0x00, 0x22, 0x00, 0x00, 0x01, 0x00, 0x06, 0x01, 0x01, 0x40, 0x00}));
}

// The baseline is a valid answer to a read of two words, 14 bytes of head and 4 of data. Each case
// changes one byte of a copy, and the exception text must name the field at fault.
TEST(FinsRecords, AResponseCountsOnlyForItsRequest) {
    TFinsHeadCmd req;
    InitReadHead(req, Ds, 9);
    TBytes ok = InitRespHead(req, 0);
    ok.insert(ok.end(), {0x12, 0x34, 0x56, 0x78});
    const TFinsResponse r = ParseResponse(ok.data(), ok.size(), req, 2);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Data, (TBytes{0x12, 0x34, 0x56, 0x78}));
    struct TCase {
        int Byte;
        uint8_t Value;
        const char* What;
    } cases[] = {{0, 0x80, "ICF"}, {9, 10, "SID"}, {4, 0x01, "Adressen"}, {7, 0x22, "Adressen"}, {11, 0x02, "Kommando"}};
    for (const TCase& c : cases) {
        TBytes bad = ok;
        bad[static_cast<size_t>(c.Byte)] = c.Value;
        try {
            ParseResponse(bad.data(), bad.size(), req, 2);
            ADD_FAILURE() << "byte " << c.Byte << " not refused";
        } catch (const EFinsFrame& e) {
            EXPECT_NE(std::string(e.what()).find(c.What), std::string::npos) << e.what();
        }
    }
    // 17 bytes instead of 18: data that doesn't match the requested count is refused, not taken in
    // part.
    TBytes shortRead = ok;
    shortRead.pop_back();
    EXPECT_THROW(ParseResponse(shortRead.data(), shortRead.size(), req, 2), EFinsFrame);
    // An error answer carries no data and is taken as it stands.
    const TBytes err{0xC0, 0, 3, 0, 0x22, 0, 0, 1, 0, 9, 1, 1, 0x11, 0x03};
    const TFinsResponse e = ParseResponse(err.data(), err.size(), req, 2);
    EXPECT_FALSE(e.Ok());
    EXPECT_EQ(EndCodeText(e.MRES, e.SRES), "MRES 11, SRES 03 (Parameterfehler)");
}

// An unknown code gives 0 and "None". AddPiece returns the offset to add to a controller byte to
// reach its flag byte.
TEST(FinsRecords, AreaCodesAndTheMapping) {
    EXPECT_EQ(FinsAreaCode(17), 0);
    EXPECT_EQ(FinsAreaName(17), "None");
    EXPECT_EQ(FinsAreaName(0x88), "CIO Area Word");
    EXPECT_EQ(FinsAreaCode(0x88), 0xB0);
    int32_t words = 0;
    EXPECT_TRUE(FinsWordArea(0x82, words));
    EXPECT_EQ(words, 32768);
    EXPECT_FALSE(FinsWordArea(0x30, words));
    EXPECT_FALSE(FinsWordArea(0xF0, words));

    TOmrMappingAreaList m;
    m.SetMStartByteAdr(102);
    EXPECT_EQ(m.GetMStartByteAdr(), -1);
    // Bytes 2 to 4 widen to the 4-byte groups 0 to 7, and the start 102 comes out as 100.
    // Controller byte 0 then lies at flag byte 100, so the offset is 100.
    EXPECT_EQ(m.AddPiece(2, 3), 100);
    EXPECT_EQ(m.Area(0), (TOmrMappingArea{0, 100, 8}));
    // Bytes 6 and 7 are already covered by the first area, so no second one is made.
    EXPECT_EQ(m.AddPiece(6, 2), 100);
    EXPECT_EQ(m.Count(), 1u);
    // Bytes 12 and 13 widen to 12 to 15 and follow the first area at 108, which leaves the gap 8
    // to 11 without flag bytes: 108 - 12 = 96.
    EXPECT_EQ(m.AddPiece(12, 2), 96);
    EXPECT_EQ(m.Area(1), (TOmrMappingArea{12, 108, 4}));
    EXPECT_EQ(m.GetMByteSizeSum(), 12);
}

TEST(FinsRecords, TheInterfaceDocumentKeepsTheSettingsAndDefaultsWhatItLacks) {
    TExternSchnittstelleOmr a(0);
    a.Protokoll = omrLocalHost;
    a.OmronUdp = {"10.1.2.3", 9601};
    a.DestSource.FDest = {1, 7, 0};
    a.ReadParameter.MemoryAreaCode = 0x82;
    a.ReadParameter.SetCount(12);
    a.RepeatRateMs = 22;
    TExternSchnittstelleOmr b(1);
    b.ReadDocument(a.DocumentText());
    EXPECT_EQ(b.Protokoll, omrLocalHost);
    EXPECT_EQ(b.OmronUdp.IpAddr, "10.1.2.3");
    EXPECT_EQ(b.OmronUdp.Port, 9601);
    EXPECT_EQ(b.DestSource.FDest, (TFinsAddress{1, 7, 0}));
    EXPECT_EQ(b.ReadParameter.Bytes(), a.ReadParameter.Bytes());
    EXPECT_EQ(b.RepeatRateMs, 22);
    // `b` still holds the settings read before; what this document lacks must go back to the
    // defaults, and the unknown protocol name falls back to omrEtherNet.
    b.ReadDocument("<schnittstellexml><protokoll>x</protokoll></schnittstellexml>");
    EXPECT_EQ(b.Protokoll, omrEtherNet);
    EXPECT_EQ(b.OmronUdp.IpAddr, TExternSchnittstelleOmr::DefaultPlcIp);
    EXPECT_EQ(b.DestSource.FSource, (TFinsAddress{0, 2, 0}));
    // Area code 0xB0, word 100, bit 0, five words.
    EXPECT_EQ(b.WriteParameter.Bytes(), (TBytes{176, 0, 100, 0, 0, 5}));
    // Text that isn't well-formed XML must not throw out of ReadDocument.
    b.ReadDocument("<broken");
    EXPECT_EQ(b.Cycles, 100);
}

// The mapping tables travel in the document in the grid form; a table that names bytes
// beyond the areas is told with its place and read as empty, the other stays.
TEST(FinsRecords, TheMappingTablesComeBackWithTheDocumentAndABadOneIsTold) {
    // The message list is global, so it's emptied first for the count of one below to hold, and
    // again at the end for the tests that follow.
    korvex::ClearAndCloseMeldungen();
    TExternSchnittstelleOmr a(0);
    a.InputMapping.SetMStartByteAdr(100);
    a.InputMapping.AddPiece(2, 3);
    a.InputMapping.AddPiece(12, 2);
    a.OutputMapping.SetMStartByteAdr(200);
    a.OutputMapping.AddPiece(0, 4);
    const std::string doc = a.DocumentText();
    EXPECT_NE(doc.find("<InputMap>"), std::string::npos) << doc;
    TExternSchnittstelleOmr b(1);
    b.ReadDocument(doc);
    EXPECT_EQ(b.InputMapping.Areas(), a.InputMapping.Areas());
    EXPECT_EQ(b.OutputMapping.Areas(), a.OutputMapping.Areas());
    EXPECT_EQ(b.InputMapping.GetMByteSizeSum(), 12);
    // A bad InputMap is joined with the good OutputMap cut out of `doc`; the 12 is the length of
    // the closing tag, which the cut must include.
    b.ReadDocument("<schnittstellexml><InputMap><ColCount>4</ColCount>"
                   "<Col1><RowCount>2</RowCount><Row1>65534</Row1></Col1>"
                   "<Col2><RowCount>2</RowCount><Row1>8</Row1></Col2>"
                   "<Col3><RowCount>2</RowCount><Row1>0</Row1></Col3></InputMap>" +
                   doc.substr(doc.find("<OutputMap>"), doc.find("</OutputMap>") - doc.find("<OutputMap>") + 12) +
                   "</schnittstellexml>");
    EXPECT_EQ(b.InputMapping.Count(), 0u);
    EXPECT_EQ(b.OutputMapping.Areas(), a.OutputMapping.Areas());
    const auto told = korvex::MeldungenSnapshot();
    // Exactly one message, naming InputMap, shows that the intact table beside it was read without
    // complaint.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].Text.find("InputMap"), std::string::npos) << told[0].Text;
    korvex::ClearAndCloseMeldungen();
}
