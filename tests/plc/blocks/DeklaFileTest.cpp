// Declaration sections and line records of block files: byte layout, round trips, and
// refusal of newer or broken files.

#include "BlocksTestSupport.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"

#include "core/BoundedReaderErrors.h"
#include "core/FileStrings.h"
#include "plc/blocks/DeklaErrors.h"
#include "plc/blocks/S7DLFile.h"

#include <optional>
#include <span>

#include "core/platform/AtomicFile.h"
#include "support/BlockState.h"
#include "support/TempFolder.h"

using namespace korvex::test;
using korvex::BoundedReader;
using korvex::ByteWriter;

namespace {

// The reader only views the bytes: the vector passed in must outlive it. The name given here is
// the one the error texts are checked for.
BoundedReader Reader(const std::vector<uint8_t>& bytes) { return BoundedReader(std::span<const uint8_t>(bytes), "FB1.S7"); }

// Builds the FB that several tests share. They rely on the line order: 0 start, 1 count, 2 rec, 3
// arr, 4 tmp.
std::unique_ptr<TS7DeklaB> SampleFb() {
    auto d = std::make_unique<TS7DeklaB>(nullptr, nullptr, FB_Opt, 1, nullptr, "FB1");
    AddDecl(*d, "start", InDekla, "BOOL")->FKommentar = "Startknopf";
    AddDecl(*d, "count", OutDekla, "INT");
    TS7DL* s = AddDecl(*d, "rec", StatDekla, "STRUCT");
    AddMember(*s, "a", "REAL");
    AddMember(*s, "text", "STRING[8]");
    TS7DL* arr = AddDecl(*d, "arr", StatDekla, "ARRAY[0..2] OF BYTE");
    TParaTyp dw;
    dw.ParaTypI = DWordTyp;
    arr->SetArrayPara(dw);
    AddDecl(*d, "tmp", TempDekla, "DINT");
    d->UpdateMainDekla();
    return d;
}

// Saving also clears FModified on the declaration passed in, which is why it isn't const.
std::vector<uint8_t> Section(TS7DeklaB& d) {
    ByteWriter w;
    d.SaveToFile(w);
    return w.Take();
}

TEST(DeklaSection, FunctionBlockSectionHasTheFixedHeadAndEndByte) {
    RecordedBoxes boxes;
    TS7DeklaB d(nullptr, nullptr, FB_Opt, 1, nullptr, "FB1");
    // Set by hand so that the check after the save can show that writing the section clears it.
    d.FModified = true;
    std::vector<uint8_t> b = Section(d);
    // The version 23 fills the first four bytes, low byte first. Byte 10 is the block kind, which
    // the damage cases further down overwrite.
    const std::vector<uint8_t> head = {23, 0, 0, 0, adSym, 0, 0, 0, 0, 0, 0x15, 0x00, 0x00, 0x37};
    // Checked first and fatally, because the iterator ranges below would run past the end of a
    // shorter vector.
    ASSERT_GE(b.size(), head.size() + 12 + 16 + 4 + 1);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 14), head);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 14, b.begin() + 26), std::vector<uint8_t>(12, 0));
    // two dates, then an empty V33 list and the end byte
    EXPECT_EQ(b.size(), 14u + 12 + 16 + 4 + 1);
    EXPECT_EQ(b.back(), 0x59);
    EXPECT_FALSE(d.FModified);
    // The dates take 8 bytes each, at 26 and 34, after the 14 head bytes and 12 zeros. This reads
    // the second one.
    BoundedReader r(std::span<const uint8_t>(b).subspan(34, 8));
    EXPECT_EQ(r.F64(), korvex::TodayAsDateTime());
}

TEST(DeklaSection, WriteReadWriteGivesTheSameBytes) {
    RecordedBoxes boxes;
    auto d = SampleFb();
    std::vector<uint8_t> first = Section(*d);
    TS7DeklaB back(nullptr, nullptr, FB_Opt, 1, nullptr, "FB1");
    TLoadMessages messages;
    BoundedReader r = Reader(first);
    back.DeklaLoadFromFile(r, messages);
    // The loader must use up the whole section, end byte included; bytes left over would mean that
    // reader and writer disagree on the layout.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(messages.empty());
    // Comparing the bytes covers fields that the single checks below don't name.
    EXPECT_EQ(Section(back), first);
    ASSERT_EQ(back.Count(), d->Count());
    EXPECT_EQ(back.GetLine(0)->FKommentar, "Startknopf");
    EXPECT_EQ(Pos(*back.GetLine(4)), Pos(*d->GetLine(4)));
    EXPECT_EQ(back.GetLine(3)->StruDekluB->Count(), 3u);
}

TEST(DeklaSection, NewerVersionIsRefusedWithItsDialogAndNothingLoaded) {
    RecordedBoxes boxes;
    auto d = SampleFb();
    std::vector<uint8_t> b = Section(*d);
    // One above the version 23 that the program writes; the rest of the section stays valid, so
    // only the version can be the reason for the refusal.
    b[0] = 24;
    TS7DeklaB target(nullptr, nullptr, FB_Opt, 1, nullptr, "FB1");
    // A line that was there before the load, to show that a refused file leaves the old
    // declaration in place.
    AddDecl(target, "keep", StatDekla, "INT");
    TLoadMessages messages;
    BoundedReader r = Reader(b);
    EXPECT_THROW(target.DeklaLoadFromFile(r, messages), korvex::EAbort);
    EXPECT_TRUE(boxes.Saw("Dieser Baustein ist neuer als Ihre Version von"));
    ASSERT_EQ(target.Count(), 1u);
    EXPECT_EQ(target.GetLine(0)->FDeklaName, "keep");
}

// What names the case in failure texts; Damage changes a valid section in place.
struct BrokenCase {
    const char* What;
    std::function<void(std::vector<uint8_t>&)> Damage;
};

class BrokenSection : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSection, RaisesWithTheFileNameAndKeepsTheOldLines) {
    RecordedBoxes boxes;
    auto d = SampleFb();
    std::vector<uint8_t> b = Section(*d);
    GetParam().Damage(b);
    TS7DeklaB target(nullptr, nullptr, FB_Opt, 1, nullptr, "FB1");
    AddDecl(target, "keep", StatDekla, "INT");
    TLoadMessages messages;
    BoundedReader r = Reader(b);
    // Caught by hand because the text of the exception is checked, not only its type.
    try {
        target.DeklaLoadFromFile(r, messages);
        FAIL() << GetParam().What << ": loaded";
    } catch (const EMakroException& e) {
        EXPECT_NE(std::string(e.what()).find("In Baustein: FB1.S7"), std::string::npos) << e.what();
    }
    ASSERT_EQ(target.Count(), 1u) << GetParam().What;
    EXPECT_EQ(target.GetLine(0)->FDeklaName, "keep");
}

// The line count sits right after the two dates.
constexpr std::size_t CountAt = 42;

// CountAt + 3 is the highest byte of the 32-bit line count: 0x40 there makes it more than a
// billion, 0xFF sets the sign bit and makes it negative. Byte 10 is the block kind in the head.
INSTANTIATE_TEST_SUITE_P(
    Damages, BrokenSection,
    ::testing::Values(BrokenCase{"cut in the lines", [](auto& b) { b.resize(b.size() / 2); }},
                      BrokenCase{"huge line count", [](auto& b) { b[CountAt + 3] = 0x40; }},
                      BrokenCase{"negative line count", [](auto& b) { b[CountAt + 3] = 0xFF; }},
                      BrokenCase{"unknown section", [](auto& b) { b[CountAt + 4 + 2 + 12 + 2] = 77; }},
                      BrokenCase{"unknown block kind", [](auto& b) { b[10] = 0xFE; }}));

// The lines written as the current version writes them and read back into `back`.
void WriteAndReadBack(const TS7List& list, TS7List& back, TLoadMessages& messages) {
    // The list is written without a section head, so the reader starts right at the line count.
    ByteWriter w;
    SaveS7DLToFileV33(w, list);
    std::vector<uint8_t> bytes = w.Take();
    BoundedReader r(std::span<const uint8_t>(bytes), "lines");
    LoadS7DLFromFileV33(r, back, messages, nullptr);
}

TEST(DeklaLines, DigitFirstNamesGetAnUnderscoreAndOneMessage) {
    RecordedBoxes boxes;
    TS7List list(nullptr, "t");
    // The name is set after AddDecl has made the line, so that the digit reaches the file as it
    // is.
    AddDecl(list, "x", StatDekla, "INT")->FDeklaName = "1abc";
    AddDecl(list, "y", StatDekla, "INT")->FDeklaName = "2def";
    TS7List back(nullptr, "t");
    TLoadMessages messages;
    WriteAndReadBack(list, back, messages);
    EXPECT_EQ(back.GetLine(0)->FDeklaName, "_1abc");
    EXPECT_EQ(back.GetLine(1)->FDeklaName, "_2def");
    // Two names are corrected but one message is expected: it stands for the whole load, not for
    // each line.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Number as first char is not allowed. Corrected!");
}

// Files written before multi-instances kept their FB's sections hold copies whose lines all
// have the section of the instance line: read back, the copy takes the FB's sections (and so
// its size) without a message, its values kept.
TEST(DeklaLines, MultiInstanceOfAnOlderFileTakesItsFbsSections) {
    const BlockReset reset;
    RecordedBoxes boxes;
    auto fb = std::make_unique<TS7DeklaB>(nullptr, nullptr, FB_Opt, 9, nullptr, "FB9");
    AddDecl(*fb, "a", InDekla, "BOOL");
    AddDecl(*fb, "q", OutDekla, "BOOL");
    AddDecl(*fb, "n", StatDekla, "INT");
    fb->UpdateMainDekla();
    // FB9 has to be listed before the next declaration, which uses its name as a type. The list
    // takes over the declaration.
    DeklaList().PutDekla(std::move(fb), mmOhneMeldung);
    TS7List list(nullptr, "FB1");
    TS7DL* inst = AddDecl(list, "inst", StatDekla, "FB9");
    ASSERT_EQ(inst->Code(), ParaFBtyp);
    // Gives all three copied lines the section STAT, losing the IN and OUT that the FB itself has.
    inst->StruDekluB->SetDeklaTyp(StatDekla);  // as the older files have it
    inst->StruDekluB->GetLine(2)->FValue.V[0] = 42;
    TS7List back(nullptr, "FB1");
    TLoadMessages messages;
    WriteAndReadBack(list, back, messages);
    // front() is evaluated only when the check fails, and then the list has at least one message.
    EXPECT_TRUE(messages.empty()) << messages.front().Text;
    const TS7List& copy = *back.GetLine(0)->StruDekluB;
    EXPECT_EQ(copy.GetLine(0)->FDeklaTyp, InDekla);
    EXPECT_EQ(copy.GetLine(1)->FDeklaTyp, OutDekla);
    EXPECT_EQ(copy.GetLine(2)->FDeklaTyp, StatDekla);
    EXPECT_EQ(copy.GetLine(2)->FValue.V[0], 42);
    back.UpdateMainDekla();
    // Sizes are in bits, 6 bytes here. Each section starts on an even byte, so q moves to 2.0 and
    // n to 4. With all three lines in STAT, a and q would share byte 0, n would sit at 2 and the
    // size would be 4 bytes.
    EXPECT_EQ(back.GetLine(0)->SizeOfS7Type(), 6 * 8) << "a 0.0, q 2.0, n 4";
}

TEST(DeklaLines, FunctionSectionsOfOldRecordsAreMapped) {
    RecordedBoxes boxes;
    // V32: count 3; IN BOOL "a"; section 0 (becomes STAT) INT "b"; an old array of INT
    ByteWriter w;
    // The count is 4 for three lines: a, b, and arr, which counts twice because its element
    // pattern is a record of its own.
    w.I32(4);
    // The start that all old records share: section, name, type code and three zero bytes.
    auto head = [&](uint8_t section, const char* name, TParaTypI code) {
        w.U8(section);
        WriteFileString(w, name);
        w.U8(code);
        w.Zeros(3);
    };
    head(InDekla, "a", BoolTyp);
    // A plain line goes on with two 4-byte values, an error flag and its comment. Here both values
    // are zero.
    w.Zeros(8);
    w.U8(0);
    WriteFileString(w, "erster");
    head(0, "b", IntTyp);
    // The first value is the default. It is stored low byte first, so FDefault.V[0] is 0x44 below;
    // the 0x88 of the second value there would mean that the two were swapped.
    w.U32(0x11223344);
    w.U32(0x55667788);
    // The error flag, which comes back as RecInfo.FError.
    w.U8(1);
    WriteFileString(w, "");
    head(InDekla, "arr", Arr1Typ);  // counts twice
    w.I32(1);
    w.I32(3);
    w.I32(0);
    w.U8(0);
    WriteFileString(w, "feld");
    // The pattern record follows its array at once. It has no name and carries the element type.
    head(InDekla, "", Arr2Typ);
    w.I32(IntTyp);
    w.U8(0);
    WriteFileString(w, "element");
    std::vector<uint8_t> bytes = w.Take();
    BoundedReader r(std::span<const uint8_t>(bytes), "FC1.S7");
    TS7List list(nullptr, "t");
    // Read with true, the section IN of the file becomes FInDekla.
    LoadS7DLFromFileV32(r, list, true);
    EXPECT_TRUE(r.AtEnd());
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.GetLine(0)->FDeklaTyp, FInDekla);
    EXPECT_EQ(list.GetLine(0)->FKommentar, "erster");
    EXPECT_EQ(list.GetLine(1)->FDeklaTyp, StatDekla);
    EXPECT_EQ(list.GetLine(1)->FDefault.V[0], 0x44);
    EXPECT_TRUE(list.GetLine(1)->RecInfo.FError);
    TS7DL* arr = list.GetLine(2);
    ASSERT_EQ(arr->Code(), Arr1Typ);
    // The bounds 1..3 make three element lines in StruDekluB, while the pattern is kept apart in
    // ArraDeklaB.
    EXPECT_EQ(arr->StruDekluB->Count(), 3u);
    EXPECT_EQ(arr->ArraDeklaB->GetLine(0)->Code(), IntTyp);
    // Three INT elements of 16 bits each.
    EXPECT_EQ(arr->SizeOfS7Type(), 48);
}

TEST(DeklaLines, OldArrayWithImpossibleBoundsIsRefused) {
    RecordedBoxes boxes;
    ByteWriter w;
    // One array line, counted twice. Its bounds 0..2000000000 ask for 2,000,000,001 elements.
    w.I32(2);
    w.U8(StatDekla);
    WriteFileString(w, "arr");
    w.U8(Arr1Typ);
    w.Zeros(3);
    w.I32(0);
    w.I32(2000000000);
    std::vector<uint8_t> bytes = w.Take();
    BoundedReader r(std::span<const uint8_t>(bytes), "DB1.S7");
    TS7List list(nullptr, "t");
    EXPECT_THROW(LoadS7DLFromFileV32(r, list, false), korvex::EBoundedRead);
}

TEST(DeklaClipboard, RoundTripAndRefusalOfOtherFormats) {
    RecordedBoxes boxes;
    const TempFolder temp("korvex_dlclip_");
    const std::filesystem::path& folder = temp.Path();
    TS7List list(nullptr, "t");
    TS7DL* l = AddDecl(list, "speed", StatDekla, "REAL");
    l->FKommentar = "m/s";
    SaveToClipFile(folder, *l);
    auto back = LoadFromClipFile(folder);
    EXPECT_EQ(back->FDeklaName, "speed");
    EXPECT_EQ(back->Code(), RealTyp);
    ByteWriter w;
    // Builds a clip file by hand: another leading number before a line that is itself written in
    // the current way, so the number is what has to cause the refusal.
    w.I32(2);
    SaveTofileV33(w, *l);
    std::string bytes(w.Data().begin(), w.Data().end());
    // Replaces the clip file that was just loaded without trouble, under the same name.
    korvex::platform::SaveFileIfChanged(folder / DeklaClipFileName, bytes);
    EXPECT_THROW(LoadFromClipFile(folder), EMakroException);
}

}  // namespace

namespace {

TEST(DeklaLines, EightBitTextsComeBackByteForByte) {
    RecordedBoxes boxes;
    // one V33 INT line whose comment holds 1252 bytes, one of them undefined in 1252
    ByteWriter w;
    w.I32(1);
    // Two length bytes, 5 and 4, stand before the four characters; the name below has 2 and 1
    // before its single one. 0xE4 is ä in 1252, and 0x81 is the undefined byte.
    const uint8_t comment[] = {5, 4, 'Z', 0xE4, 'h', 0x81};
    w.Write(comment, sizeof comment);
    w.U8(0);
    w.U8(0);
    w.U8(StatDekla);
    const uint8_t name[] = {2, 1, 'z'};
    w.Write(name, sizeof name);
    w.U8(1);
    w.U8(0);
    w.I32(23);
    w.U8(IntTyp);
    w.Zeros(22);
    std::vector<uint8_t> bytes = w.Take();
    BoundedReader r(std::span<const uint8_t>(bytes), "t");
    TS7List list(nullptr, "t");
    TLoadMessages messages;
    LoadS7DLFromFileV33(r, list, messages, nullptr);
    ASSERT_TRUE(r.AtEnd());
    // Three bytes for two characters: Z takes one and ä takes two in UTF-8.
    EXPECT_EQ(list.GetLine(0)->FKommentar.substr(0, 3), "Z\xC3\xA4");  // UTF-8 inside
    ByteWriter again;
    SaveS7DLToFileV33(again, list);
    // Holds only if the undefined 0x81 also survives the way to UTF-8 and back; a replacement
    // character would change the file.
    EXPECT_EQ(again.Data(), bytes);
}

}  // namespace

namespace {

// A V32 list of `arrays` lines ARRAY[0..hi] OF INT.
std::vector<uint8_t> OldArrays(int32_t arrays, int32_t hi) {
    ByteWriter w;
    w.I32(2 * arrays);  // an array line counts twice
    for (int32_t i = 0; i < arrays; ++i) {
        w.U8(StatDekla);
        WriteFileString(w, "arr" + std::to_string(i));
        w.U8(Arr1Typ);
        w.Zeros(3);
        // The bounds are inclusive, so hi = 999 makes 1000 elements.
        w.I32(0);
        w.I32(hi);
        w.I32(0);
        w.U8(0);
        WriteFileString(w, "");
        // The pattern record of the same array: no name, and INT as the element type. The elements
        // themselves are not in the file; the loader makes them from the bounds.
        w.U8(StatDekla);
        WriteFileString(w, "");
        w.U8(Arr2Typ);
        w.Zeros(3);
        w.I32(IntTyp);
        w.U8(0);
        WriteFileString(w, "");
    }
    return w.Take();
}

}  // namespace

TEST(DeklaLines, ArrayClonesCountAgainstOneTotalPerDeclaration) {
    RecordedBoxes boxes;
    const std::vector<uint8_t> bytes = OldArrays(3, 999);  // 3 x (array, pattern, 1000 elements)
    {
        // Loaded in a block of its own, before the small budget exists, to show that the same
        // bytes are valid under the program's own limit.
        TS7List list(nullptr, "t");
        BoundedReader r(std::span<const uint8_t>(bytes), "DB1.S7");
        LoadS7DLFromFileV32(r, list, false);
        ASSERT_EQ(list.Count(), 3u);
        EXPECT_EQ(list.GetLine(2)->StruDekluB->Count(), 1000u);
    }
    // Each array alone is fine; together they pass the total a declaration may make.
    korvex::TDeklaLoadBudget budget(2500 * korvex::DeklaLineBytes);
    TS7List list(nullptr, "t");
    BoundedReader r(std::span<const uint8_t>(bytes), "DB1.S7");
    // An array costs 1002 lines, so two make 2004 and fit into 2500, while the third would reach
    // 3006. The budget is not passed to the loader: it applies because the object is alive during
    // the call.
    EXPECT_THROW(LoadS7DLFromFileV32(r, list, false), EDeklaTooLarge);
}

// An FB section of the old layout (version 22) whose V32 list is `lines`.
std::vector<uint8_t> OldFbSection(const std::vector<uint8_t>& lines) {
    ByteWriter w;
    // One version below the current one, so the loader takes the old layout. The head is as long
    // as today's, but the list follows the 12 zero bytes directly, without the two dates.
    w.I32(22);
    w.U8(adSym);
    w.U8(0);
    w.I32(0);
    w.U8(FB_Opt);
    w.U16(0);
    w.U8(XB_Opt);
    w.Zeros(12);
    w.Bytes(lines);
    // The same end byte that closes a section of the current version.
    w.U8(0x59);
    return w.Take();
}

TEST(DeklaLines, ATooLargeSectionNamesTheBlockAndKeepsTheOldLines) {
    RecordedBoxes boxes;
    struct Case {
        const char* what;
        std::vector<uint8_t> section;
        int64_t budget;  // 0: the program's own
    } cases[] = {
        {"lines beyond a small budget", Section(*SampleFb()), 5 * korvex::DeklaLineBytes},
        // Each old ARRAY line makes its 65536 elements when read: a file of a few kilobytes
        // asks for gigabytes, and is refused at the line whose elements would not fit.
        {"a few kilobytes of old arrays", OldFbSection(OldArrays(190, 65535)), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TS7DeklaB target(nullptr, nullptr, FB_Opt, 1, nullptr, "FB1");
        AddDecl(target, "keep", StatDekla, "INT");
        // Optional, because the mere existence of the object sets the limit. A case with budget 0
        // makes none and is measured against MaxDeklaLoadBytes.
        std::optional<korvex::TDeklaLoadBudget> budget;
        if (c.budget) budget.emplace(c.budget);
        TLoadMessages messages;
        BoundedReader r = Reader(c.section);
        try {
            target.DeklaLoadFromFile(r, messages);
            ADD_FAILURE() << "loaded";
        } catch (const EMakroException& e) {
            const std::string text = e.what();
            // The text must name the limit that was in force, so the expected number follows the
            // case.
            const int64_t limit = c.budget ? c.budget : korvex::MaxDeklaLoadBytes;
            EXPECT_NE(text.find("declaration taking more than " + std::to_string(limit) +
                                " bytes for its lines, ARRAY elements and type copies, refused as damaged"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("In Baustein: FB1.S7"), std::string::npos) << text;
        }
        // The refusal can come after many lines have been read, yet the target still has just its
        // old one.
        ASSERT_EQ(target.Count(), 1u);
        EXPECT_EQ(target.GetLine(0)->FDeklaName, "keep");
    }
    // Confirms that the second case really is a small file: below 8192 bytes, while its 190 arrays
    // of 65536 elements ask for 12,451,840 element lines.
    EXPECT_LT(cases[1].section.size(), 8u << 10);
}

TEST(DeklaLines, ArrayElementCountSaturatesInsteadOfOverflowing) {
    TParaTyp t;
    t.ParaTypI = Arr1Typ;
    t.ArrDim = MaxArrDim;
    for (int i = 0; i < MaxArrDim; ++i) {
        // Each dimension then has 2^32 elements. Two of them already make 2^64, more than 64 bits
        // can hold, so the count has to stop at a large value and not wrap round to a small one
        // that would pass the limit.
        t.ArrVon[static_cast<std::size_t>(i)] = INT32_MIN;
        t.ArrBis[static_cast<std::size_t>(i)] = INT32_MAX;
    }
    EXPECT_GT(korvex::ArrayElementCount(t), korvex::MaxArrayElements);
    t.ArrDim = 2;
    t.ArrVon[0] = 1;
    t.ArrBis[0] = 3;
    t.ArrVon[1] = 0;
    t.ArrBis[1] = 9;
    // Bounds are inclusive: 1..3 gives 3, 0..9 gives 10, and 3 x 10 is 30. Only the first ArrDim
    // pairs count.
    EXPECT_EQ(korvex::ArrayElementCount(t), 30);
    // The upper bound is now below the lower one, which makes the whole count 0 although the first
    // dimension is still valid.
    t.ArrBis[1] = -1;
    EXPECT_EQ(korvex::ArrayElementCount(t), 0) << "impossible bounds";
}
