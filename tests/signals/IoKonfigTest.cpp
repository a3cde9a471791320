// The I/O areas of the first-generation couplings: the project ini keeps them, bounded on
// load; the tag names give segment and offset; the dialog's rules for texts and sizes.

#include "signals/IoKonfig.h"

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "plc/types/LetterSet.h"
#include "support/Messages.h"
#include "support/SignalState.h"
#include "support/TempFolder.h"

namespace {

using namespace korvex::test;

class IoKonfig : public ::testing::Test {
protected:
    void SetUp() override {
        SignalReset::Reset();
        korvex::OpenZqIniFile(Folder.Path());
    }
    void TearDown() override {
        // Both lists are global; areas left in them would reach the next test.
        IOInputs().IOClear();
        IOOutputs().IOClear();
        korvex::CloseZqIniFile();
        SignalReset::Reset();
    }
    TZqIniFile& Ini() { return *korvex::ZqIniFile(); }

    TempFolder Folder{"korvex-iokonfig-"};
    RecordingMessages Messages;
};

TEST_F(IoKonfig, TagNamesGiveSegmentAndOffset) {
    // The first letter, in either case, gives the segment; without a known letter it is cdsM. The
    // number counts elements of the type, so "M100" as words is byte 200 and "I2" as reals is byte
    // 8. Anything but a plain number after the letter, as in "W1x", gives offset 0.
    struct Case {
        const char* tag;
        TCDSTyp typ;
        TCDSSeg seg;
        int32_t off;
    } cases[] = {
        {"M100", abtWord, cdsM, 200}, {"x12", abtByte, cdsW, 12},  {"100", abtByte, cdsM, 100},
        {"R7", abtStruct, cdsR, 55},  {"q3", abtDword, cdsA, 12},  {"I2", abtReal, cdsE, 8},
        {"", abtWord, cdsM, 0},       {"Zx", abtByte, cdsM, 0},    {"W1x", abtWord, cdsW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TIOBereich a;
        a.CDSOff = 55;  // a type without an offset rule keeps it
        a.IOTagName = c.tag;
        a.IOTyp = c.typ;
        a.TagNameToSegAndOff();
        EXPECT_EQ(a.CDSSeg, c.seg);
        EXPECT_EQ(a.CDSOff, c.off);
    }
}

TEST_F(IoKonfig, TheProjectKeepsBothListsAndThePlcSideDefaultsToTheSimulationsSide) {
    TIOBereich& in = IOInputs().Add();
    in.InterfaceType = TInterfaceType::itMPI;
    in.IOOpt = brD;
    in.IoDbNr = 10;
    // Differs from IoDbNr, as IoStartSps does from IOStart, so that a mix-up of the two sides
    // would be noticed.
    in.IoDbNrSPS = 110;
    in.IOStart = 4;
    in.IoStartSps = 8;
    in.SetIOSize(12);
    in.IOTyp = abtWord;
    in.IOTagName = "M100";
    in.IORSLNode = 2;
    in.IORSLSlot = 3;
    in.IOPriority = 8;
    in.TcpAdresse = "10.0.0.2";
    in.TagNameToSegAndOff();
    IOOutputs().Add().IOOpt = brA;
    // Copies, since LoadIOConfig fills the global lists anew and they could not otherwise be
    // compared with their former state.
    const TIOList savedIn = IOInputs(), savedOut = IOOutputs();
    StoreIOConfig();
    LoadIOConfig();
    EXPECT_TRUE(IOInputs().SameSettings(savedIn));
    EXPECT_TRUE(IOOutputs().SameSettings(savedOut));
    // The send buffer is not a setting; it has to get the area's size again on loading.
    EXPECT_EQ(IOInputs().GetIOItem(0)->LastSend.size(), 12u);

    // An area written without the PLC's side takes the simulation's DB and start.
    Ini().EraseSection("Outputs");
    // Each key ends with the index of its area, so "Opt0" belongs to the first one.
    Ini().WriteInteger("Outputs", "Count", 1);
    Ini().WriteInteger("Outputs", "Opt0", brD);
    Ini().WriteInteger("Outputs", "DBNr0", 7);
    Ini().WriteInteger("Outputs", "Start0", 16);
    LoadIOConfig();
    const TIOBereich& out = *IOOutputs().GetIOItem(0);
    EXPECT_EQ(out.IoDbNrSPS, 7);
    EXPECT_EQ(out.IoStartSps, 16);
    EXPECT_EQ(out.IOTagName, "KorvexTag");
    EXPECT_EQ(out.IORSLNode, 1);
    EXPECT_EQ(out.IOPriority, 2);
    EXPECT_EQ(out.InOutTyp, ioOutPut);
    EXPECT_TRUE(Messages.Texts.empty());
}

TEST_F(IoKonfig, ValuesOutsideTheirRangeAreRefusedWithTheirPlaceAndTextsCut) {
    Ini().WriteInteger("Inputs", "Count", 2);
    Ini().WriteInteger("Inputs", "Start0", 65000);
    // 65000 + 1000 is 66000 and passes the 65536 bytes of an area. The size is refused and becomes
    // 0, while the start, valid by itself, stays.
    Ini().WriteInteger("Inputs", "Size0", 1000);  // past the end of the area
    Ini().WriteString("Inputs", "ABNr0", std::string(300, 'M'));
    Ini().WriteInteger("Inputs", "Opt1", 9);
    Ini().WriteInteger("Inputs", "Size1", 12);
    // A count out of range is refused as a whole, which leaves the output list empty.
    Ini().WriteInteger("Outputs", "Count", 100000);
    LoadIOConfig();
    ASSERT_EQ(IOInputs().Count(), 2u);
    EXPECT_EQ(IOInputs().GetIOItem(0)->IOStart, 65000);
    EXPECT_EQ(IOInputs().GetIOItem(0)->IOSize(), 0);
    EXPECT_EQ(IOInputs().GetIOItem(0)->IOTagName.size(), TIOBereich::MaxTagName);
    EXPECT_EQ(IOInputs().GetIOItem(1)->IOOpt, brKein);
    EXPECT_EQ(IOInputs().GetIOItem(1)->IOSize(), 12) << "what was good stays";
    EXPECT_EQ(IOOutputs().Count(), 0u);
    // Refusals are collected over both lists, so a damaged project does not bring up one box per
    // value.
    ASSERT_EQ(Messages.Texts.size(), 1u) << "one message names them all";
    for (const char* place : {"[Inputs] Size0=1000", "[Inputs] Opt1=9", "[Outputs] Count=100000"})
        EXPECT_NE(Messages.Texts[0].find(place), std::string::npos) << place;
}

// Sizes are rounded up, never down: four-byte types to a multiple of 4, as 5 to 8 and 1 to 4, and
// bytes to an even number, as 5 to 6. A size that already fits gives no message.
TEST_F(IoKonfig, SizesAreMadeWholeForTheirType) {
    struct Case {
        TCDSTyp typ;
        uint16_t size, whole;
        const char* warning;
    } cases[] = {
        {abtReal, 5, 8, "#110617_1905"}, {abtDword, 8, 8, nullptr}, {abtByte, 5, 6, "#110617_1906"},
        {abtWord, 4, 4, nullptr},        {abtDword, 1, 4, "#110617_1905"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typ) + " " + std::to_string(c.size));
        Messages.Texts.clear();
        TIOList list(ioInPut);
        TIOBereich& a = list.Add();
        a.IOTyp = c.typ;
        a.SetIOSize(c.size);
        korvex::CorrectSizes(list);
        EXPECT_EQ(a.IOSize(), c.whole);
        // The send buffer must grow with the size, otherwise it would be shorter than the area it
        // holds.
        EXPECT_EQ(a.LastSend.size(), c.whole);
        EXPECT_EQ(Messages.Texts.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(Messages.CountStarting(c.warning), 1);
        }
    }
    EXPECT_EQ(korvex::PriorityField(7), 4);
    EXPECT_EQ(korvex::PriorityField(2), 2);
    EXPECT_EQ(korvex::PriorityField(3), 0);
    EXPECT_EQ(korvex::EvenSizeField(5), 6);
    EXPECT_EQ(Messages.CountStarting("#110718_0652"), 1);
    // The priorities 7 and 3 were changed and warned about; 2 passed unchanged.
    EXPECT_EQ(Messages.CountStarting("#110718_0651"), 2);
}

TEST_F(IoKonfig, TheEditorsTextsBecomeTheArea) {
    // The texts are given by position, with the area letter first and the priority last. A start
    // of 65530 leaves 6 bytes up to 65536, so the size 20 is cut to 6, whereas loading from the
    // ini refuses such a size. The priorities "abc" and "0" both become 2, and the DB number "-3"
    // becomes 0.
    struct Case {
        korvex::TIOEditorTexts texts;
        TBereich bereich;
        TCDSTyp typ;
        int32_t dbNr, priority;
        uint16_t size;
    } cases[] = {
        {{"q", "", "0", "", "", "6", "w", "M3", "1", "2", "1"}, brA, abtWord, 0, 1, 6},
        {{"d", "12", "0", "x", "", "4", "Real", "", "", "", "abc"}, brD, abtReal, 12, 2, 4},
        {{"e", "5", "65530", "", "", "20", "", "", "", "", "0"}, brE, abtByte, 5, 2, 6},
        {{"?", "-3", "", "", "", "", "D", "", "", "", "12"}, brKein, abtDword, 0, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.Bereich);
        TIOBereich a;
        korvex::TakeEditorTexts(c.texts, a);
        EXPECT_EQ(a.IOOpt, c.bereich);
        EXPECT_EQ(a.IOTyp, c.typ);
        EXPECT_EQ(a.IoDbNr, c.dbNr);
        EXPECT_EQ(a.IOPriority, c.priority);
        EXPECT_EQ(a.IOSize(), c.size) << "an area ends inside its 64 KiB";
    }
    EXPECT_TRUE(korvex::DbFieldsApply("DB"));
    EXPECT_FALSE(korvex::DbFieldsApply("q"));
    // The letters follow the letter set.
    TIOBereich a;
    a.IOOpt = brE;
    EXPECT_EQ(korvex::GridRow(a)[0], "E");
    // From here to the end of the test the other letter set applies, and the same area shows "I"
    // instead of "E".
    korvex::TLetterSetScope iec(true);
    EXPECT_EQ(korvex::GridRow(a)[0], "I");
}

TEST_F(IoKonfig, AMacroConfiguresTheOneTransferOfAList) {
    TSetIoKonfigRec rec;
    // The last two numbers are the size and the start, as checked below.
    SetDbKonfig(rec, tdSpsZq, "Schnitt", 16, 4);
    bool dialog = false;
    // The list is empty, so the macro's data creates its one area.
    ASSERT_TRUE(IOOutputs().SetDataFromMakro(rec, dialog));
    ASSERT_EQ(IOOutputs().Count(), 1u);
    const TIOBereich& a = *IOOutputs().GetIOItem(0);
    EXPECT_EQ(a.IOOpt, brD);
    EXPECT_EQ(a.IOSize(), 16);
    EXPECT_EQ(a.IOStart, 4);
    EXPECT_EQ(a.InOutTyp, ioOutPut);
    EXPECT_TRUE(dialog) << "node and slot are still to be given";
    IOOutputs().Add();
    // With two areas it is not clear which one is meant, so the call is refused with a message and
    // the list keeps both.
    EXPECT_FALSE(IOOutputs().SetDataFromMakro(rec, dialog));
    EXPECT_EQ(Messages.CountStarting("#110715_0740"), 1);
    EXPECT_EQ(IOOutputs().Count(), 2u);
}

}  // namespace
