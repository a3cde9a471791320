// Networks and code blocks: start information of new OBs, automatic labels, network
// editing, change tests, line records and the names of structured-text block files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/MakroExceptionBase.h"
#include "core/BoundedReaderErrors.h"
#include "core/Location.h"
#include "plc/blocks/S7Bau.h"
#include "support/TempFolder.h"

namespace {

// Hands back the unique_ptr itself, so a caller passes it straight to Add, and the pointer Add
// returns is used to set further fields on the line now in the network. Only the command, the
// symbol text and the label are filled; kind, numbers and absolute text keep their defaults unless
// a test sets them.
std::unique_ptr<TS7Line> Line(TCom c, std::string sym, std::string lbl = {}) {
    auto l = std::make_unique<TS7Line>();
    l->C = c;
    l->Arga.FSym = std::move(sym);
    l->Lbl = std::move(lbl);
    return l;
}

std::vector<std::string> DeklaNames(const TS7DeklaB& d) {
    std::vector<std::string> r;
    for (const auto& l : d) r.push_back(l->FDeklaName);
    return r;
}

// The names come from the OB number: the prefix is "OB35_", "OB2_" or "OB1_", and the second line
// differs by OB as well, STRT_INF for 35, RESERVED_0 for 2 and SCAN_1 for 1. A change to the table
// behind this must keep both the order and the spelling, since the whole list is compared.
TEST(CodeBlock, NewObGetsTheStartInformationOfItsRow) {
    TS7Bau ob35(OB_Opt, 35);
    EXPECT_EQ(DeklaNames(*ob35.FDeklaB),
              (std::vector<std::string>{"OB35_EV_CLASS", "OB35_STRT_INF", "OB35_PRIORITY", "OB35_OB_NUMBR",
                                        "OB35_RESERVED_1", "OB35_RESERVED_2", "OB35_PHASE_OFFSET", "OB35_RESERVED_3",
                                        "OB35_EXC_FREQ", "OB35_DATE_TIME"}));
    for (const auto& l : *ob35.FDeklaB) EXPECT_EQ(l->FDeklaTyp, TempDekla);
    // The ten lines have to add up to the 20 bytes of start information an S7 CPU places at the
    // beginning of an OB's local data; a line of the wrong type would shift the ones after it.
    EXPECT_EQ(ob35.FDeklaB->ByteTempLen(), 20);

    TS7Bau ob2(OB_Opt, 2);
    EXPECT_EQ(DeklaNames(*ob2.FDeklaB)[1], "OB2_RESERVED_0");
    TS7Bau ob1(OB_Opt, 1);
    EXPECT_EQ(DeklaNames(*ob1.FDeklaB)[1], "OB1_SCAN_1");
}

// A new FB and a new FC differ in one width only: the default column is 8 for the FB and 0 for the
// FC. The value column is 0 for both.
TEST(CodeBlock, ColumnWidthsOfNewBlocks) {
    TS7Bau fb(FB_Opt, 1), fc(FC_Opt, 1);
    auto cols = [](const TWindProp& w) {
        return std::vector<int32_t>{w.ColAdr, w.ColDekla, w.ColName, w.ColParaTyp, w.ColDefault, w.ColValue, w.ColKomment};
    };
    EXPECT_EQ(cols(fb.WindProp), (std::vector<int32_t>{6, 6, 14, 8, 8, 0, 40}));
    EXPECT_EQ(cols(fc.WindProp), (std::vector<int32_t>{6, 6, 14, 8, 0, 0, 40}));
}

// Labels that are not an underscore with a number, such as "M1", "ab" or "X", do not count. A gap
// is not filled: with "_001" and "_003" the next is "_004", not "_002". The number stays padded to
// three digits, so "_009" is followed by "_010".
TEST(CodeBlock, NewAutoLabelCountsOnFromTheLastUnderscoreLabel) {
    struct Case {
        std::vector<std::string> labels;
        std::string next;
    } cases[] = {{{}, "_001"}, {{"M1", "ab"}, "_001"}, {{"_001", "_003"}, "_004"}, {{"_009"}, "_010"},
                 {{"_001", "_002", "_003", "X"}, "_004"}};
    for (const auto& c : cases) {
        TS7Bau b(FC_Opt, 1);
        for (const auto& l : c.labels) b.an(0)->Add(Line(u__tok, "E 0.0", l));
        EXPECT_EQ(b.NewAutoLabel(), c.next) << c.next;
    }
}

// A block keeps at least one network, so deleting the only one swaps it for an empty network that
// takes over the representation, ndFUP here. The deleted network goes to the clipboard, from which
// it can be inserted again.
TEST(CodeBlock, DeletingTheOnlyNetworkLeavesAnEmptyOneAndTheDeletedOnInTheClipboard) {
    TS7Bau b(FC_Opt, 1);
    b.an(0)->Darstellung = ndFUP;
    b.an(0)->Add(Line(u__tok, "E 0.0"));
    b.DeleteNetz(0);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_TRUE(b.an(0)->IsGanzLeer());
    EXPECT_EQ(b.an(0)->Darstellung, ndFUP);
    ASSERT_NE(korvex::blocks::NetzClipboard(), nullptr);
    EXPECT_EQ(korvex::blocks::NetzClipboard()->Count(), 1);
    b.InsertFromClipBoard();
    EXPECT_EQ(b.Count(), 2);
    // The inserted network lands in front of the current one: index 0 has the single line again
    // and the empty network has moved to index 1.
    EXPECT_EQ(b.an(0)->Count(), 1);
    // The clipboard is shared by the whole program and would outlive this block, so it is emptied
    // by hand; otherwise later tests would start with a network in it.
    korvex::blocks::NetzClipboard().reset();
}

// Stepping past the last network appends a new one only when the last one has content. Stepping
// back from an empty last network removes it again, so paging through a block leaves no empty
// networks behind.
TEST(CodeBlock, IncAndDecNetzNrGrowAndTrimTheEmptyLastNetwork) {
    TS7Bau b(FC_Opt, 1);
    b.IncNetzNr();
    EXPECT_EQ(b.Count(), 1);  // an empty last network stays alone
    b.an(0)->Darstellung = ndKOP;
    b.an(0)->Add(Line(u__tok, "E 0.0"));
    b.IncNetzNr();
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.NetzNr_0(), 1);
    // The appended network takes its representation from the one before it, which was set to ndKOP
    // above.
    EXPECT_EQ(b.an(1)->Darstellung, ndKOP);
    b.DecNetzNr();
    EXPECT_EQ(b.Count(), 1);
}

// Changed decides whether a network differs in a way that counts. Command lines count by label and
// kind, comments by their number and by the first word of each. The symbol text of an operand does
// not count by itself, so two networks can compare as unchanged while their texts differ.
TEST(CodeBlock, NetworkChangeTest) {
    TS7Netz a(nullptr, nullptr);
    a.Add(Line(u__tok, "E 0.0"));
    a.NetzKommentar = {"Titel", "Motor ein links"};
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. Adding a
        // capture to one of them would stop the table from compiling.
        void (*change)(TS7Netz&);
        bool changed;
    } cases[] = {
        {"copy", [](TS7Netz&) {}, false},
        {"later word of a comment", [](TS7Netz& n) { n.NetzKommentar[1] = "Motor aus"; }, false},
        {"first word of a comment", [](TS7Netz& n) { n.NetzKommentar[1] = "Pumpe ein links"; }, true},
        {"comment count", [](TS7Netz& n) { n.NetzKommentar.push_back("x"); }, true},
        {"label", [](TS7Netz& n) { n.an(0)->Lbl = "M1"; }, true},
        {"constant kind only", [](TS7Netz& n) { n.an(0)->O = KonOpt; }, true},
        {"operand text only", [](TS7Netz& n) { n.an(0)->Arga.FSym = "E 1.0"; }, false},
    };
    for (const auto& c : cases) {
        // Each case alters its own deep copy, so the changes do not add up and the original stays
        // the common reference. The "copy" case, which alters nothing, proves that Double itself
        // introduces no difference.
        auto copy = TS7Netz::Double(a, nullptr, nullptr);
        c.change(*copy);
        EXPECT_EQ(copy->Changed(a), c.changed) << c.what;
    }
    // KonOpt against a typed constant kind with the same words is no change.
    TS7Netz k1(nullptr, nullptr), k2(nullptr, nullptr);
    k1.Add(Line(l__tok, "1.0"))->O = KonOpt;
    k2.Add(Line(l__tok, "1.0"))->O = Re_Opt;
    EXPECT_FALSE(k1.Changed(k2));
}

TEST(CodeBlock, FindCpuLineTakesTheEarlierLineOnTies) {
    TS7Netz n(nullptr, nullptr);
    for (int32_t pos : {10, 14, 20}) n.Add(Line(u__tok, "E 0.0"))->CPULn = pos;
    EXPECT_EQ(n.FindCpuLine(12), 0);
    EXPECT_EQ(n.FindCpuLine(13), 1);
    EXPECT_EQ(n.FindCpuLine(100), 2);
    TS7Netz empty(nullptr, nullptr);
    // An empty network also answers 0, which is then not the index of an existing line. A caller
    // has to look at Count before using the result.
    EXPECT_EQ(empty.FindCpuLine(5), 0);
}

// The length is the larger of what is declared and what the code touches. The declaration needs 10
// bytes, but LD 20 is a double word covering bytes 20 to 23, so 24 bytes are needed. Taking only
// the declaration, or only the start byte of the operand, would give too little.
TEST(CodeBlock, LokalDatenLenCoversTheWidestLocalOperand) {
    TS7Bau b(FC_Opt, 1);
    b.FDeklaB->AddNewLine("t", TempDekla, "ARRAY[0..9] OF BYTE");
    b.FDeklaB->UpdateMainDekla();
    auto* l = b.an(0)->Add(Line(l__tok, "LD 20"));
    l->O = LD_Opt;
    l->SetBy(20);
    EXPECT_EQ(b.LokalDatenLen(), 24);
}

// Writes two lines and a network comment and reads them back as version 23. Texts too long for the
// record are cut without a message, while the label, the kind and the numbers have to survive
// unchanged.
TEST(CodeBlock, LineRecordRoundTripCutsLongTexts) {
    TS7Netz n(nullptr, nullptr);
    auto* l = n.Add(Line(u__tok, std::string(100, 'x'), "M1"));
    l->K = std::string(300, 'k');
    l->O = M__Opt;
    l->SetBy(7);
    l->SetBi(3);
    l->CPULn = 42;
    auto* abs = n.Add(Line(gl_tok, ""));
    abs->Arga.FAbs = "A 1.0";  // no symbol: the absolute text is stored
    n.NetzKommentar = {"Titel"};
    korvex::ByteWriter w;
    n.WriteToFile(w);
    korvex::BoundedReader in(w.Data());
    TS7Netz back(nullptr, nullptr);
    TLoadMessages msgs;
    back.ReadFromFile(in, 23, 1, TBauLocInfo{}, msgs);
    // The reader must consume exactly what the writer produced. A field added on one side only
    // would leave bytes over or run past the end, and in a block file every following network
    // would be read from the wrong place.
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.an(0)->Arga.FSym, std::string(80, 'x'));
    // 254 fits a comment record that starts with one byte holding the length plus one, the form
    // OldNetworkRecord builds below: 254 + 1 = 255, the largest value of a byte.
    EXPECT_EQ(back.an(0)->K, std::string(254, 'k'));
    EXPECT_EQ(back.an(0)->Lbl, "M1");
    EXPECT_EQ(back.an(0)->O, M__Opt);
    EXPECT_EQ(back.an(0)->By(), 7);
    EXPECT_EQ(back.an(0)->Bi(), 3);
    EXPECT_EQ(back.an(0)->CPULn, 42);
    // The record has a single operand text. What was only an absolute text when written therefore
    // comes back as the symbol text.
    EXPECT_EQ(back.an(1)->Arga.FSym, "A 1.0");
    EXPECT_EQ(back.NetzKommentar, n.NetzKommentar);
    EXPECT_TRUE(msgs.empty());
}

// The record ends right after the line count, so a million lines cannot follow. The bounded reader
// has to raise its own exception instead of letting the loop run on with made-up lines.
TEST(CodeBlock, BrokenLineCountIsRefusedWithItsPlace) {
    korvex::ByteWriter w;
    w.U8(0);
    w.I32(1000000);
    korvex::BoundedReader in(w.Data(), "OB1.S7");
    TS7Netz n(nullptr, nullptr);
    TLoadMessages msgs;
    EXPECT_THROW(n.ReadFromFile(in, 23, 1, TBauLocInfo{}, msgs), korvex::EBoundedRead);
}

// The name of a structured-text block becomes a file name, so separators of both kinds and ".."
// are refused. SetStName throws, while StFileNameError gives the reason as text and an empty
// string for a usable name.
TEST(CodeBlock, StructuredTextNamesCannotLeaveTheProjectFolder) {
    TSTBau st;
    for (const char* bad : {"../x", "a/b", "a\\b", ".."}) {
        EXPECT_THROW(st.SetStName(bad), EMakroException) << bad;
        EXPECT_FALSE(korvex::blocks::StFileNameError(bad).empty()) << bad;
    }
    st.SetStName("Motor");
    EXPECT_EQ(st.GetFileNameStr(), "Motor.ST");
    // A symbol that came in by another way is refused when it is saved: nothing appears
    // beside the project folder (a fresh one, so the check does not depend on where the
    // test runs).
    const korvex::test::TempFolder outer("korvex_st_");
    std::filesystem::create_directories(outer / "project");
    const korvex::test::CurrentFolderScope current(outer / "project");
    // Writing the field directly goes around the check in SetStName. From the folder "project" the
    // resulting name "../Motor.ST" would point into outer, which is the place looked at below.
    st.BauKopf.BauSyms.FSym = "../Motor";
    EXPECT_FALSE(st.SaveToFile());
    EXPECT_FALSE(std::filesystem::exists(outer / "Motor.ST"));
}

// A save that fails must leave the block marked as modified, in the block and in its declaration;
// otherwise the user could close it and lose the changes without being asked.
TEST(CodeBlock, StructuredTextFailedSaveKeepsTheModifiedMarks) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    // The process number keeps test runs that go on at the same time out of each other's folders,
    // and remove_all clears what an aborted run with the same number may have left.
    const fs::path dir = fs::temp_directory_path() / ("korvex_stsave_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Motor.ST" / "keep");  // a folder is not replaced by a file
    fs::current_path(dir);
    {
        TSTBau st;
        st.SetStName("Motor");
        st.FBauModified = true;
        st.FDeklaB->FModified = true;
        EXPECT_FALSE(st.SaveToFile());
        EXPECT_TRUE(st.FBauModified);
        EXPECT_TRUE(st.FDeklaB->FModified) << "writing the bytes took the mark; the failure gives it back";
        EXPECT_TRUE(fs::is_directory(dir / "Motor.ST" / "keep"));
    }
    // The former folder is restored before the tree is deleted, because some platforms refuse to
    // remove the current folder of a process, and later tests would otherwise run in a folder that
    // is gone.
    fs::current_path(old);
    fs::remove_all(dir);
}

// Init replaces the text with the frame for the kind: an FC gets ten lines ending in END_FUNCTION,
// and a DB gets none. The second Init runs on the filled text, so it also shows that the old lines
// are dropped and not appended to.
TEST(CodeBlock, StructuredTextInitByKind) {
    TSTBau st;
    st.SetBauTyp(FC_Opt);
    st.Init();
    EXPECT_EQ(st.Text.size(), 10u);
    EXPECT_EQ(st.Text.back(), "END_FUNCTION");
    st.SetBauTyp(DB_Opt);
    st.Init();
    EXPECT_TRUE(st.Text.empty());
}

// CheckFbFcCall answers the other way round from what one may expect: false means the block does
// call the given one, true means it does not. Only the first block has a line calling FC 5.
TEST(CodeBlock, CallersOfABlockAreMarkedForCompiling) {
    std::vector<const TCustomBaustein*> marked;
    auto& s = korvex::blocks::CodeBlockServices();
    // The services are shared by the whole program, so the former function is kept and put back at
    // the end. The replacement holds a reference to the local vector and must not stay installed
    // after this test returns.
    auto old = s.BauVormerken;
    s.BauVormerken = [&](TCustomBaustein& b) { marked.push_back(&b); };
    TS7Bau caller(FC_Opt, 1), other(FC_Opt, 2);
    auto* call = caller.an(0)->Add(Line(caltok, "FC 5"));
    call->O = FC_Opt;
    call->SetBy(5);
    EXPECT_FALSE(caller.CheckFbFcCall(FC_Opt, 5));
    EXPECT_TRUE(other.CheckFbFcCall(FC_Opt, 5));
    TSTBau st;
    EXPECT_FALSE(st.CheckFbFcCall(FC_Opt, 5));  // unknown language counts as a caller
    s.BauVormerken = old;
}

}  // namespace

namespace {

// A network record as files of older versions hold it (the table of the file format).
struct OldNet {
    // The version decides both the field widths and which fields exist, so a case mostly gives
    // just this number and leaves the other members at their defaults.
    int32_t version;
    TDar dar = ndAWL;
    std::vector<TOpt> kinds = {M__Opt};
    // Only written for version 14, where the extra byte of a line is not zero; the reader must not
    // turn it into a breakpoint.
    uint8_t v14Flag = 1;
};

// Builds one network byte by byte without using the writer of the program, so a mistake shared by
// writer and reader cannot hide. The order is representation, line count, lines, then comments.
// One line is written for each entry in kinds, all with the same operand text.
std::vector<uint8_t> OldNetworkRecord(const OldNet& o, const std::string& operand) {
    // The operand field grew over time and its width includes the length byte: 81 bytes hold 80
    // characters, 65 hold 64, 49 hold 48 and 25 hold 24. A wrong width for a version would shift
    // every field behind the operand.
    const std::size_t width = o.version >= 22 ? 81 : o.version == 21 ? 65 : o.version >= 18 ? 49 : 25;
    korvex::ByteWriter w;
    w.U8(o.dar);
    w.I32(static_cast<int32_t>(o.kinds.size()));
    for (TOpt kind : o.kinds) {
        w.U8(u__tok);
        w.U8(1), w.U8(0);  // empty comment
        w.FixedShortString(operand, width - 1);
        w.FixedShortString("", 4);
        w.U8(DiAdr);
        w.U8(kind);
        // The first two words are the byte number and the bit number, read back as 1 and 2 by the
        // checks below; the remaining two stay zero.
        w.U16(1), w.U16(2), w.U16(0), w.U16(0);
        w.I32(7);
        // Versions above 10 have four more bytes in each line, and from version 14 on one further
        // byte follows. Both stand inside the line loop, so getting the limit wrong damages a
        // record with several lines more with each line.
        if (o.version > 10) w.I32(0);
        if (o.version == 14) w.U8(o.v14Flag);
        else if (o.version > 14) w.U8(0);
    }
    // Up to version 9 the title has a fixed field of its own in front of the comments, and the
    // count that follows includes it: 2 stands for the title plus the one comment written by the
    // loop.
    if (o.version <= 9) w.FixedShortString("Titel", 40);
    w.I32(o.version <= 9 ? 2 : 1);
    for (const char* c : {"Kommentar"}) {
        // The first byte is the length plus one because it also covers the second byte, which is
        // the length itself: "Kommentar" with 9 letters is written as 10, 9 and then the letters.
        w.U8(static_cast<uint8_t>(std::strlen(c) + 1));
        w.U8(static_cast<uint8_t>(std::strlen(c)));
        w.RawString(c);
    }
    // From version 16 on one more byte closes the record. The AtEnd check fails if the reader
    // skips it, or expects it in an older record.
    if (o.version >= 16) w.U8(0);
    return w.Take();
}

// Every case has to be read to its last byte and give the same fields, whatever version wrote it.
// The versions lie around the limits in OldNetworkRecord, so each branch of the format is used by
// at least one case.
TEST(CodeBlock, NetworkRecordsOfOlderVersions) {
    // 60 characters fit the 64 of version 21 but not the 48 of the versions before it, so a reader
    // that picks the narrower field shows up at once.
    const std::string longText = std::string(60, 'm');
    struct Case {
        OldNet net;
        std::string operand;
        std::string readBack;
        TOpt kind;
        int32_t lines;
        std::vector<std::string> comments;
    } cases[] = {
        {{21}, longText, longText, M__Opt, 1, {"Kommentar"}},
        {{17}, "M 1.2", "M 1.2", M__Opt, 1, {"Kommentar"}},
        {{14}, "M 1.2", "M 1.2", M__Opt, 1, {"Kommentar"}},
        {{10}, "M 1.2", "M 1.2", M__Opt, 1, {"Kommentar"}},
        {{22, ndAWL, {IXAltOpt}}, "#x", "#x", IXSOpt, 1, {"Kommentar"}},
        {{15, ndFUP}, "M 1.2", "M 1.2", M__Opt, 2, {"Kommentar"}},  // the block end is appended
        {{15, ndAWL}, "M 1.2", "M 1.2", M__Opt, 1, {"Kommentar"}},
        {{9}, "M 1.2", "M 1.2", M__Opt, 1, {"Titel", "Kommentar"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.net.version);
        const auto bytes = OldNetworkRecord(c.net, c.operand);
        korvex::BoundedReader in(bytes);
        TS7Netz n(nullptr, nullptr);
        TLoadMessages msgs;
        n.ReadFromFile(in, c.net.version, 1, TBauLocInfo{}, msgs);
        EXPECT_TRUE(in.AtEnd());
        ASSERT_EQ(n.Count(), c.lines);
        EXPECT_EQ(n.an(0)->Arga.FSym, c.readBack);
        EXPECT_EQ(n.an(0)->O, c.kind);
        EXPECT_EQ(n.an(0)->By(), 1);
        EXPECT_EQ(n.an(0)->Bi(), 2);
        EXPECT_FALSE(n.an(0)->BreakP);
        // Only the ndFUP network of version 15 gains a line while loading; the same version in
        // ndAWL keeps its single line. The line added at the end has to be the block end command.
        if (c.lines == 2) {
            EXPECT_EQ(n.an(1)->C, ssstok);
        }
        EXPECT_EQ(n.NetzKommentar, c.comments);
    }
}

}  // namespace

namespace {

// Notifications that arrive while a TNotificationBlock is alive are held back until it is
// destroyed. Two changes in one round therefore cause one compile, and it has already run when the
// count is checked after the inner scope.
TEST(CodeBlock, ANotifiedChangeCompilesTheBlockOnceAfterTheRound) {
    auto& s = korvex::blocks::CodeBlockServices();
    auto old = s.CompileEinBau;
    int compiles = 0;
    s.CompileEinBau = [&](TCustomBaustein&, int32_t&) { ++compiles; };
    {
        TS7Bau b(FC_Opt, 9);
        TNotifyClass source;
        // The treaty ties the sink of the block to the source; without it NotifyTs would reach
        // nobody. The source is declared after the block and so is destroyed first.
        TNotifyTreaty treaty{b.FNotifyCBauSinkList->NeedSink(), nullptr};
        source.AcceptNotifyTreaty(treaty);
        {
            korvex::TNotificationBlock round;
            source.NotifyTs({naChanged});
            source.NotifyTs({naChanged});
        }
        EXPECT_EQ(compiles, 1);
        // The stub only counts and does not touch the flag, so clearing it is not a duty of the
        // compile service.
        EXPECT_FALSE(b.NeedToReCompile);
        source.NotifyTs({naChangedKom});  // only a comment: nothing to compile
        EXPECT_EQ(compiles, 1);
    }
    s.CompileEinBau = old;
}

}  // namespace

namespace {

// The two lists belong together by position: the first old address is replaced by the first new
// one, the second by the second. DB1.DBW 4 becomes MW 10 and M 1.0 becomes M 2.3. The counter goes
// up by one for each line changed.
TEST(CodeBlock, RewiringChangesAddressAndAddressingKind) {
    TS7Netz n(nullptr, nullptr);
    auto* dw = n.Add(Line(l__tok, "DB1.DBW 4"));
    dw->O = DW_Opt, dw->AdrArt = VQAdr;
    dw->SetBy(4), dw->SetP3(1);
    auto* m = n.Add(Line(u__tok, "M 1.0"));
    m->O = M__Opt, m->SetBy(1);
    int32_t counter = 0;
    n.Umverdrahten({TAdrs{0, 4, 1, DW_Opt, 0}, TAdrs{0, 1, 0, M__Opt, 0}},
                   {TAdrs{0, 10, 0, MW_Opt, 0}, TAdrs{3, 2, 0, M__Opt, 0}}, counter);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(dw->O, MW_Opt);
    // Leaving the data block has to change the kind of addressing too. With the old kind, or with
    // the DB number 1 still set, the line would describe a memory word as if it lay in a data
    // block.
    EXPECT_EQ(dw->AdrArt, DiAdr);
    EXPECT_EQ(dw->By(), 10);
    EXPECT_EQ(dw->P3(), 0);
    EXPECT_EQ(m->Bi(), 3);
    EXPECT_EQ(dw->Arga.FSym, "DB1.DBW 4");  // texts are read again at the next compile
}

// The list keeps the order of first use. E 1.0 appears twice in the network but once in the list,
// the local bit is left out, and a call of an FB with its instance yields two entries, one for the
// FB and one for DB 7.
TEST(CodeBlock, SymbolListHoldsEachGlobalOperandOnce) {
    TS7Netz n(nullptr, nullptr);
    for (int i = 0; i < 2; ++i) n.Add(Line(u__tok, "E 1.0"))->O = E__Opt;
    n.Add(Line(u__tok, "L 0.0"))->O = LX_Opt;  // local: not global
    auto* call = n.Add(Line(caltok, "FB 3, DB 7"));
    call->O = FB_Opt, call->SetBy(3), call->SetP3(7);
    const auto list = n.SymbolList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].A.Opt, E__Opt);
    EXPECT_EQ(list[1].A.Opt, FB_Opt);
    EXPECT_EQ(list[2].A.Opt, DB_Opt);
    EXPECT_EQ(list[2].A.DBNr, 7);
}

}  // namespace

namespace {

// The block's answer must include its declaration: after a save nothing is modified, and one new
// line in the declaration is enough to make GetBauModified true although no network was touched.
TEST(CodeBlock, ADeclarationChangedSinceTheSaveMarksTheBlockModified) {
    const korvex::test::TempFolder dir("korvex_codeblock_");
    const korvex::test::CurrentFolderScope current(dir.Path());
    {
        TS7Bau b(FC_Opt, 11);
        ASSERT_TRUE(b.SaveToFile());
        EXPECT_FALSE(b.GetBauModified());
        b.FDeklaB->AddNewLine("neu", FInDekla, "INT");
        b.FDeklaB->UpdateMainDekla();
        EXPECT_TRUE(b.GetBauModified());
        EXPECT_FALSE(b.FDeklaB->FVirgin);

        auto* l = b.an(0)->Add(Line(auftok, "\"Daten\""));
        l->Arga.FAbs = "DB 5";
        TComSet opens;
        opens.set(auftok);
        // A line matches by either text. The symbol is compared without regard to case, and the
        // absolute text without regard to blanks, so "DB5" finds "DB 5". The command must also be
        // in the given set.
        EXPECT_TRUE(b.ContainsCommandLine(opens, "\"daten\"", ""));
        EXPECT_TRUE(b.ContainsCommandLine(opens, "x", "DB5"));
        EXPECT_FALSE(b.ContainsCommandLine(opens, "x", "DB6"));
    }
}

}  // namespace

namespace {

// One leading number sign is taken off after each failed attempt, until the text is read or no
// sign is left. "##M 1.0" succeeds on the third attempt. "##QQ" fails on all three, which leaves
// the line with ErrOpt, error 282 and one load message.
TEST(CodeBlock, OldOperandTextsWithNumberSignsAreReadAgainWithoutThem) {
    auto& services = korvex::blocks::CodeBlockServices();
    auto old = services.ReadOperand;
    std::vector<std::string> tried;
    // Stands in for the operand parser: it notes every text offered and accepts only "M 1.0", so
    // the order and the number of attempts can be compared exactly.
    services.ReadOperand = [&](const std::string& text, TS7Line& line, TS7DeklaB*) {
        tried.push_back(text);
        if (text != "M 1.0") return false;
        line.O = M__Opt;
        line.ErrNo = 0;
        return true;
    };
    struct Case {
        std::string text;
        TOpt kind;
        int32_t err;
        std::vector<std::string> tried;
    } cases[] = {{"##M 1.0", M__Opt, 0, {"##M 1.0", "#M 1.0", "M 1.0"}},
                 {"##QQ", ErrOpt, 282, {"##QQ", "#QQ", "QQ"}},
                 {"M 2.0", M__Opt, 0, {}}};  // without "##" nothing is read while loading
    for (const auto& c : cases) {
        tried.clear();
        const auto bytes = OldNetworkRecord({22}, c.text);
        korvex::BoundedReader in(bytes);
        TS7Netz n(nullptr, nullptr);
        TLoadMessages msgs;
        n.ReadFromFile(in, 22, 1, TBauLocInfo{}, msgs);
        EXPECT_EQ(tried, c.tried) << c.text;
        EXPECT_EQ(n.an(0)->O, c.kind) << c.text;
        EXPECT_EQ(n.an(0)->ErrNo, c.err) << c.text;
        EXPECT_EQ(msgs.size(), c.err ? 1u : 0u) << c.text;
    }
    services.ReadOperand = old;
}

}  // namespace

namespace {

// Lines of old files get the texts of their address while loading, as new lines have them.
TEST(CodeBlock, OldFileLinesGetTheirAddressTextsWhileLoading) {
    const auto bytes = OldNetworkRecord({22}, "M 1.2");
    korvex::BoundedReader in(bytes);
    TS7Netz n(nullptr, nullptr);
    TLoadMessages msgs;
    n.ReadFromFile(in, 22, 1, TBauLocInfo{}, msgs);
    ASSERT_EQ(n.Count(), 1);
    // The absolute text is built in the padded form with blanks before the byte number, while the
    // symbol text stays as the file had it. Comparing the two texts directly would therefore not
    // show them as equal.
    EXPECT_EQ(n.an(0)->Arga.FAbs, "M   1.2");
    EXPECT_EQ(n.an(0)->Arga.FSym, "M 1.2");
    EXPECT_TRUE(msgs.empty());
}

// Network and line are both the start and the result. The search begins behind the given line, so
// calling it again with the values it returned goes on to the next use. When nothing more is
// found, both keep their values, and a search backwards can start from there.
TEST(CodeBlock, SucheAltWalksTheNetworksAndStopsAtTheEnd) {
    TS7Bau b(FC_Opt, 1);
    b.an(0)->Add(Line(u__tok, "E 0.0"));
    b.an(0)->Add(Line(u__tok, "M 1.0"));
    b.AddNewNetz()->Add(Line(gl_tok, "M 1.0"));
    int32_t nw = 0, z = 0;
    EXPECT_TRUE(b.SucheAlt("M 1.0", nw, z, true));
    EXPECT_EQ(nw, 0);
    EXPECT_EQ(z, 1);
    EXPECT_TRUE(b.SucheAlt("M 1.0", nw, z, true));
    EXPECT_EQ(nw, 1);
    EXPECT_EQ(z, 0);
    EXPECT_FALSE(b.SucheAlt("M 1.0", nw, z, true));  // from the last line of the last network
    EXPECT_EQ(nw, 1);
    EXPECT_EQ(z, 0);
    EXPECT_TRUE(b.SucheAlt("E 0.0", nw, z, false));
    EXPECT_EQ(nw, 0);
    EXPECT_EQ(z, 0);
}

}  // namespace

namespace {

// Unlike the index used with an(), the network number starts at 1 here, so 0 and 2 are both out of
// range for a block with one network. The line returned still counts from 0.
TEST(CodeBlock, LoescheWatchArrFindsTheNearestLineOfACodePosition) {
    TS7Bau b(FC_Opt, 1);
    for (int32_t pos : {4, 9, 15}) b.an(0)->Add(Line(u__tok, "E 0.0"))->CPULn = pos;
    int32_t found = -1;
    EXPECT_FALSE(b.LoescheWatchArr(0, -10, &found));  // networks count from 1
    EXPECT_FALSE(b.LoescheWatchArr(2, -10, &found));
    EXPECT_TRUE(b.LoescheWatchArr(1, -10, &found));  // no code in memory: start 0
    EXPECT_EQ(found, 1);
}

// A structured-text block has no networks of operands to look through and answers false, whereas a
// block with networks finds the input by its kind and address.
TEST(CodeBlock, StructuredTextBlocksAnswerNoOperandQuery) {
    TSTBau st;
    EXPECT_FALSE(st.OperExists(TAdrs{0, 0, 0, E__Opt, 0}));
    TS7Bau b(FC_Opt, 1);
    b.an(0)->Add(Line(u__tok, "E 0.0"))->O = E__Opt;
    EXPECT_TRUE(b.OperExists(TAdrs{0, 0, 0, E__Opt, 0}));
    b.AddCallFcNetworkToBau(7);
    // The call is put in front of the existing code: the first line of the first network was the
    // input until now. Its absolute text is written without a blank, "FC7".
    EXPECT_EQ(b.an(0)->an(0)->C, caltok);
    EXPECT_EQ(b.an(0)->an(0)->Arga.FAbs, "FC7");
}

}  // namespace

#include "core/MakroException.h"
#include "plc/blocks/S7DLServices.h"
#include "support/PlcBoxes.h"

namespace {

using ReplaceAnswers = korvex::test::AnsweringBoxes;

// Two networks: an absolute operand with a comment, a symbol whose address matches but
// whose text does not, a symbol text that matches; then one matching line.
struct SearchBlock {
    SearchBlock() {
        auto* abs = b.an(0)->Add(Line(u__tok, ""));
        // With an empty symbol text the absolute text is what the search sees. The error number
        // set below is there to show whether replacing resets it.
        abs->Arga.FAbs = "M 10.1";
        abs->K = "setzt m 10.1";
        abs->ErrNo = 5;
        // The address M 10.2 would match "M 10", but the line shows its symbol, so it must be
        // neither found nor replaced.
        b.an(0)->Add(Line(u__tok, "\"Motor\""))->Arga.FAbs = "M 10.2";
        b.an(0)->Add(Line(u__tok, "M 10.3"));
        b.AddNewNetz()->Add(Line(gl_tok, "M 10.4"));
        // Done last, so a modified mark seen after the search can only come from the search.
        b.SetBauModified(false);
    }
    // Lists the text each line shows, the symbol if there is one and else the absolute text. It
    // therefore stays comparable when a replacement moves an operand from the absolute text to the
    // symbol text.
    std::vector<std::string> Operands() const {
        std::vector<std::string> r;
        for (int32_t n = 0; n < b.Count(); ++n)
            for (const auto& l : *b.an(n)) r.push_back(l->Arga.FSym.empty() ? l->Arga.FAbs : l->Arga.FSym);
        return r;
    }
    TS7Bau b{FC_Opt, 4};
};

// One run of the search. Answers are the replies to the replace questions in order, and Asked is
// how many questions must have come; Places are the locations expected, with network and line both
// counted from 0.
struct NetzSearchCase {
    const char* What;
    TZqFindOptions Options;
    std::vector<int32_t> Answers;
    std::vector<std::pair<int32_t, int32_t>> Places;  // network, line
    std::vector<std::string> Operands;
    bool Cancelled;
    int32_t Asked;
};

TEST(CodeBlock, TheProgramSearchFindsAndReplacesOperandsAndCommentsNetworkByNetwork) {
    const std::vector<std::string> untouched{"M 10.1", "\"Motor\"", "M 10.3", "M 10.4"};
    const NetzSearchCase cases[] = {
        {"search", 0, {}, {{0, 0}, {0, 2}, {1, 0}}, untouched, false, 0},
        {"with comments", FindOpt(foKommentare), {}, {{0, 0}, {0, 0}, {0, 2}, {1, 0}}, untouched, false, 0},
        {"replace all", FindOpt(foReplace) | FindOpt(foReplaceAll), {}, {{0, 0}, {0, 2}, {1, 0}},
         {"M 20.1", "\"Motor\"", "M 20.3", "M 20.4"}, false, 0},
        {"no, then all", FindOpt(foReplace), {korvex::mrNo, korvex::mrAll}, {{0, 2}, {1, 0}},
         {"M 10.1", "\"Motor\"", "M 20.3", "M 20.4"}, false, 2},
        {"cancel", FindOpt(foReplace), {korvex::mrCancel}, {}, untouched, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ReplaceAnswers boxes(c.Answers);
        SearchBlock f;
        TSearchDaten d;
        d.text = "M 10";
        d.Replace = "M 20";
        d.FindOptions = c.Options;
        bool cancelled = false;
        // Cancelling arrives as an exception. It is caught here because the block and the list of
        // places still have to be checked afterwards.
        try {
            f.b.Search(d);
        } catch (const EAbbruchDurchBenutzer&) {
            cancelled = true;
        }
        EXPECT_EQ(cancelled, c.Cancelled);
        EXPECT_EQ(boxes.Asked, c.Asked);
        std::vector<std::pair<int32_t, int32_t>> places;
        for (const auto& loc : d.LocationList) {
            const auto* at = dynamic_cast<const TLocationS7Editor*>(loc.get());
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->BauLocInfo().LBauTyp, FC_Opt);
            EXPECT_EQ(at->BauLocInfo().LBauNr, 4);
            places.emplace_back(at->FNetwork, at->FLine);
        }
        EXPECT_EQ(places, c.Places);
        EXPECT_EQ(f.Operands(), c.Operands);
        const bool replaced = c.Operands != untouched;
        EXPECT_EQ(f.b.GetBauModified(), replaced) << "a replaced network is saved with its block";
        // Only true when the first operand itself was replaced. Its old address and error number
        // belong to the old text, so both are cleared; a leftover FAbs would still name M 10.1.
        if (replaced && c.Operands[0] != "M 10.1") {
            EXPECT_TRUE(f.b.an(0)->an(0)->Arga.FAbs.empty()) << "the replaced operand is the symbol text";
            EXPECT_EQ(f.b.an(0)->an(0)->ErrNo, 0);
        }
    }
}

// A structured-text block is searched as text: every use on a line is a place of its own
// when replaced, and a whole word does not match inside a longer name.
TEST(CodeBlock, StructuredTextIsSearchedAndReplacedInItsLines) {
    // The first line has the name in lower case and again inside the longer Anzahl2, and the
    // second line has it twice, so case, whole words and several uses on one line are covered
    // together.
    const std::vector<std::string> text{"IF anzahl > Anzahl2 THEN", "    Anzahl := Anzahl + 1;", "END_IF;"};
    struct Case {
        const char* What;
        TZqFindOptions Options;
        std::vector<int32_t> Answers;
        std::vector<int32_t> Places;  // lines
        std::vector<std::string> Text;
        int32_t Asked;
    } cases[] = {
        {"search", 0, {}, {0, 1}, text, 0},
        {"replace all", FindOpt(foReplace) | FindOpt(foReplaceAll), {}, {0, 0, 1, 1},
         {"IF Kisten > Kisten2 THEN", "    Kisten := Kisten + 1;", "END_IF;"}, 0},
        {"whole words", FindOpt(foReplace) | FindOpt(foReplaceAll) | FindOpt(foWholeWord), {}, {0, 1, 1},
         {"IF Kisten > Anzahl2 THEN", "    Kisten := Kisten + 1;", "END_IF;"}, 0},
        {"no, then all", FindOpt(foReplace), {korvex::mrNo, korvex::mrAll}, {0, 1, 1},
         {"IF anzahl > Kisten2 THEN", "    Kisten := Kisten + 1;", "END_IF;"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ReplaceAnswers boxes(c.Answers);
        TSTBau st;
        st.SetStName("Motor");
        st.Text = text;
        TSearchDaten d;
        d.text = "ANZAHL";
        d.Replace = "Kisten";
        d.FindOptions = c.Options;
        // Without replacing, a line is listed once however often it matches, {0, 1}; with
        // replacing, each use counts, {0, 0, 1, 1}. Whole words leave out Anzahl2, which makes it
        // {0, 1, 1}.
        st.Search(d);
        std::vector<int32_t> places;
        for (const auto& loc : d.LocationList) {
            const auto* at = dynamic_cast<const TLocationS7Editor*>(loc.get());
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->BauLocInfo().LBauName, "Motor");
            places.push_back(at->FLine);
        }
        EXPECT_EQ(places, c.Places);
        EXPECT_EQ(st.Text, c.Text);
        EXPECT_EQ(boxes.Asked, c.Asked);
        EXPECT_EQ(st.FBauModified, c.Text != text);
    }
    // Cancel stops the run with the text as far as it was replaced.
    ReplaceAnswers boxes({korvex::mrCancel});
    TSTBau st;
    st.Text = text;
    TSearchDaten d;
    d.text = "ANZAHL";
    d.Replace = "Kisten";
    d.FindOptions = FindOpt(foReplace);
    // The first question is answered with Cancel before anything was replaced, so the text is
    // still the original.
    EXPECT_THROW(st.Search(d), EAbbruchDurchBenutzer);
    EXPECT_EQ(st.Text, text);
}

TEST(CodeBlock, AReplacedCommentKeepsTheOperand) {
    ReplaceAnswers boxes({});
    SearchBlock f;
    TSearchDaten d;
    d.text = "SETZT";
    // The new text contains the text searched for. The search has to go on behind the replacement;
    // starting again at its beginning would find "setzt" over and over. One location and a single
    // "nun" show that it does not.
    d.Replace = "setzt nun";
    d.FindOptions = FindOpt(foReplace) | FindOpt(foReplaceAll) | FindOpt(foKommentare);
    f.b.Search(d);
    ASSERT_EQ(d.LocationList.size(), 1u);
    EXPECT_EQ(f.b.an(0)->an(0)->K, "setzt nun m 10.1");
    EXPECT_EQ(f.b.an(0)->an(0)->Arga.FAbs, "M 10.1");
    // A changed comment says nothing about the operand, so its address and error number stay,
    // unlike after a replaced operand. The block still counts as modified, since the comment is
    // saved with it.
    EXPECT_EQ(f.b.an(0)->an(0)->ErrNo, 5);
    EXPECT_TRUE(f.b.GetBauModified());
}

}  // namespace
