// Data blocks: their files, their memory in the CPU, instance data blocks and the list.

#include "BlocksTestSupport.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"

#include "core/FileStrings.h"
#include "core/platform/AtomicFile.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/cpu/S7MemU.h"
#include "plc/types/DataTypes.h"
#include "support/BlockState.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <vector>

using namespace korvex::test;
namespace fs = std::filesystem;

namespace {

// Every test works in a fresh folder that is the current folder (the block folder without a
// project), and leaves the lists and the CPU memory empty.
class DataBlocks : public ::testing::Test {
protected:
    void SetUp() override { BlockReset::Reset(); }
    // Runs before the members below are destroyed, so the lists are emptied while the temporary
    // folder still exists and is still the current one.
    void TearDown() override { BlockReset::Reset(); }
    // DB nr with a WORD, a WORD and an INT (the INT at byte 4).
    TS7DB* MakeDb(uint16_t nr, int16_t intValue) {
        auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr);
        AddDecl(*db->DekloB(), "w1", StatDekla, "WORD");
        AddDecl(*db->DekloB(), "w2", StatDekla, "WORD");
        TS7DL* i = AddDecl(*db->DekloB(), "i", StatDekla, "INT");
        // The low byte goes first here, whereas the CPU memory has the high byte first. -2 is
        // 0xFFFE, stored as FE, FF in the line and read as FF, FE from bytes 4 and 5 of the block.
        i->FValue.V[0] = static_cast<uint8_t>(intValue);
        i->FValue.V[1] = static_cast<uint8_t>(static_cast<uint16_t>(intValue) >> 8);
        // The addresses are worked out here, so it has to follow the last change to the lines;
        // only then does the INT lie at byte 4, behind two words.
        db->DekloB()->UpdateMainDekla();
        // The list takes over the block. The pointer returned is for use only while the block
        // stays listed and must not be touched after ClearUpDbList.
        return DbList().SetBlock(std::move(db));
    }
    TempFolder folder{"korvex_db_"};
    // The order of these members matters: dir refers into folder, and current is built from dir.
    // They are destroyed in reverse, so the process leaves the folder before the folder itself
    // goes.
    const fs::path& dir = folder.Path();
    CurrentFolderScope current{dir};
    RecordedBoxes boxes;
};

// Saves a block, forgets it and loads it again from its file. The values must be in CPU memory
// both times, and saving the loaded block must reproduce the file exactly, so that nothing is lost
// or reordered on the way.
TEST_F(DataBlocks, SaveLoadRoundTripPutsTheValuesIntoMemory) {
    TS7DB* db = MakeDb(5, -2);
    ASSERT_TRUE(db->SaveToFile());
    ASSERT_TRUE(fs::exists(dir / "DB5.S7"));
    EXPECT_FALSE(fs::exists(dir / "db.tmp"));
    EXPECT_EQ(db->GetByteAtPos(4), 0xFF);
    EXPECT_EQ(db->GetByteAtPos(5), 0xFE);
    const std::string first = korvex::platform::ReadWholeFile(dir / "DB5.S7", korvex::blocks::BlockFileLimit);

    // Takes the block out of the list and out of the CPU memory, so everything checked from here
    // on has to come from the file; the pointer db is no longer valid.
    DbList().ClearUpDbList();
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 5), -1) << "a removed DB has no memory, not memory of length 0";
    // Starts at -1 so that the 0 checked below proves the call has set it.
    int32_t err = -1;
    TS7DB* back = DbList().GiveDBlock(5, err);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(back->DekloB()->Count(), 3u);
    EXPECT_EQ(back->GetByteAtPos(4), 0xFF);
    EXPECT_EQ(back->GetByteAtPos(5), 0xFE);
    back->SaveToFile();
    EXPECT_EQ(korvex::platform::ReadWholeFile(dir / "DB5.S7", korvex::blocks::BlockFileLimit), first) << "the file comes back byte for byte";
}

// Inside one compile's batch, an instance DB whose file lies in the folder (in any case of
// its name) is read from it; one without a file is made and written when the batch ends.
TEST_F(DataBlocks, ACompilesInstanceDbsAreReadFromTheirFilesOrMadeAndWrittenAtItsEnd) {
    auto own = std::make_unique<TS7DeklaB>(nullptr, nullptr, FB_Opt, 3, nullptr, "FB3");
    AddDecl(*own, "w1", StatDekla, "WORD");
    AddDecl(*own, "w2", StatDekla, "WORD");
    AddDecl(*own, "i", StatDekla, "INT");
    own->UpdateMainDekla();
    // The reference is taken before the declaration is handed to the list. Moving a unique_ptr
    // does not move the object it points to, so the reference goes on naming the same declaration.
    TS7DeklaB& fb = *own;
    DeklaList().PutDekla(std::move(own), mmOhneMeldung);
    TS7DB* five = MakeDb(5, -2);
    // Marks DB 5 as an instance of FB 3. CompilerNeedsIDB is given that same FB below and can
    // accept the file as belonging to it.
    five->DekloB()->FInstAdr = TAdrs{0, 3, 0, FB_Opt, 0};
    ASSERT_TRUE(five->SaveToFile());
    DbList().ClearUpDbList();
    fs::rename(dir / "DB5.S7", dir / "db5.s7");
    {
        // While this object lives, new instance blocks exist only in the list and in memory; its
        // destructor writes them. That is why DB6.S7 is missing inside the braces and present
        // after them.
        TDeferredIdbSaves batch;
        ASSERT_TRUE(DbList().CompilerNeedsIDB(5, &fb));
        ASSERT_TRUE(DbList().CompilerNeedsIDB(6, &fb));
        // The two blocks differ in the low byte of the INT: the file of DB 5 holds -2, whereas DB
        // 6 has the FB's default of 0. A DB 5 rebuilt from the FB would lose its stored values and
        // show 0x00.
        EXPECT_EQ(DbList().GiveDBlock(5)->GetByteAtPos(5), 0xFE) << "read from its file";
        EXPECT_EQ(DbList().GiveDBlock(6)->GetByteAtPos(5), 0x00) << "made from the FB";
        EXPECT_FALSE(fs::exists(dir / "DB6.S7"));
    }
    EXPECT_TRUE(fs::exists(dir / "DB6.S7"));
    EXPECT_FALSE(fs::exists(dir / "DB5.S7")) << "the file of DB 5 keeps its name";
    // The text behind the check is only evaluated when the check fails, and then the list has at
    // least one entry, so front() is not called on an empty list.
    EXPECT_TRUE(boxes.Texts.empty()) << boxes.Texts.front();
}

TEST_F(DataBlocks, UnchangedSaveLeavesTheFileAndItsDateAlone) {
    TS7DB* db = MakeDb(5, 1);
    db->SaveToFile();
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // Moving the date back a whole day makes any rewrite visible, even on file systems that store
    // times coarsely.
    fs::last_write_time(dir / "DB5.S7", past);
    db->SaveToFile();
    EXPECT_EQ(fs::last_write_time(dir / "DB5.S7"), past);
    EXPECT_FALSE(fs::exists(dir / "db.tmp"));
}

TEST_F(DataBlocks, SavedUnderTheNameOfAnotherNumberTheBlockTakesThatNumber) {
    TS7DB* db = MakeDb(3, 7);
    // The number is taken from the file name: DB 3 saved as DB7.S7 becomes DB 7, and no DB3.S7
    // appears. A name that stands for another kind of block, as FB7.S7 below, makes the call
    // return false and writes nothing.
    EXPECT_TRUE(db->SaveToFileAs((dir / "DB7.S7").string()));
    EXPECT_EQ(db->GetBauNr(), 7);
    EXPECT_FALSE(fs::exists(dir / "DB3.S7"));
    int32_t err = 0;
    DbList().ClearUpDbList();
    TS7DB fresh(DB_Opt, NrSym(9), nullptr);
    fresh.DataBlockLoadFromFile((dir / "DB7.S7").string(), err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(fresh.DekloB()->Count(), 3u);
    EXPECT_FALSE(fresh.SaveToFileAs((dir / "FB7.S7").string())) << "another block kind saves nothing";
    EXPECT_FALSE(fs::exists(dir / "FB7.S7"));
}

TEST_F(DataBlocks, FailedReplaceIsReportedAndKeepsTheOldFileAndTheModifiedMark) {
    TS7DB* db = MakeDb(5, 1);
    // A folder in the place of the file makes the final replacement fail after the data has been
    // prepared, which is the moment when the modified mark could already be gone.
    fs::create_directory(dir / "DB5.S7");  // nothing can be renamed over a folder
    db->DekloB()->FModified = true;
    EXPECT_THROW(db->SaveToFile(), ECannotSaveError);
    EXPECT_TRUE(fs::is_directory(dir / "DB5.S7"));
    EXPECT_TRUE(db->DekloB()->FModified) << "the changes are still not saved";
    EXPECT_EQ(db->GetBauNr(), 5);
}

TEST_F(DataBlocks, OlderWindowRecordWithoutColumnsGetsTheDefaults) {
    TS7DB* db = MakeDb(5, 1);
    db->WindProp = TWindProp{};
    db->WindPro2 = TWindProp{};
    korvex::ByteWriter w;
    // Only one window record is written. The second window has nothing in the data for version 22
    // and has to be filled entirely from the defaults.
    db->WindProp.Write(w);
    korvex::BoundedReader in(std::span<const uint8_t>(w.Data().data(), w.Size()), "test");
    db->LoadWindProps(in, 22);
    EXPECT_EQ(db->WindProp.ColAdr, 6);
    EXPECT_EQ(db->WindPro2.ColKomment, 30);
    EXPECT_EQ(db->WindPro2.BauWidth, 600);
}

TEST_F(DataBlocks, DamagedFileIsRefusedAndNothingIsListed) {
    MakeDb(5, 1)->SaveToFile();
    std::string bytes = korvex::platform::ReadWholeFile(dir / "DB5.S7", korvex::blocks::BlockFileLimit);
    // Half of a valid file has a sound beginning, so the loader gets some way in before the data
    // ends. Nothing it built until then may stay in the list.
    bytes.resize(bytes.size() / 2);
    korvex::platform::SaveFileIfChanged(dir / "DB5.S7", bytes);
    DbList().ClearUpDbList();
    int32_t err = 0;
    EXPECT_EQ(DbList().GiveDBlock(5, err), nullptr);
    EXPECT_EQ(DbList().IndexVon(uint16_t{5}), -1);
}

TEST_F(DataBlocks, OlderFileLayoutIsConvertedOnLoad) {
    korvex::ByteWriter w;
    w.U16(0);
    // XB_Opt in the source address is what makes IsInstanzDB false after loading.
    w.U8(XB_Opt);  // no instance source
    w.Zeros(4);
    // header of version 22
    WriteFileString(w, "Titel");
    w.U8(0);
    WriteFileString(w, "");
    WriteFileString(w, "");
    WriteFileString(w, "");
    w.U8(0);
    WriteFileString(w, "");
    w.I32(0);
    w.I32(0);
    // V32 lines: one STAT INT "n" with the initial value 0x0102
    w.I32(1);
    w.U8(StatDekla);
    WriteFileString(w, "n");
    w.U8(IntTyp);
    w.Zeros(3);
    // The initial value of the old layout is written as four bytes even though an INT needs only
    // two.
    w.U32(0x0102);
    w.U32(0);
    w.U8(0);
    WriteFileString(w, "");
    TWindProp wp;
    // Only this width is given. It comes back as 5, while ColKomment, which was left alone, comes
    // back as the default 30: defaults fill gaps but do not replace stored values.
    wp.ColAdr = 5;
    wp.Write(w);
    const std::vector<uint8_t> bytes = w.Take();
    korvex::platform::SaveFileIfChanged(dir / "DB4.S7",
                                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    TS7DB* db = DbList().GiveDBlock(4);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->DekloB()->Count(), 1u);
    EXPECT_EQ(db->DekloB()->GetLine(0)->FDeklaName, "n");
    EXPECT_EQ(db->BauKopf.Titel_o_UdtName, "Titel");
    EXPECT_EQ(db->WindProp.ColAdr, 5);
    EXPECT_EQ(db->WindProp.ColKomment, 30);
    EXPECT_FALSE(db->IsInstanzDB());
}

// What the list holds, block by block: number, object, lines and the bytes in CPU memory.
struct ListedDb {
    uint16_t Nr;
    // The address is compared along with the contents, so a block that was dropped and loaded
    // again with equal data still counts as a change to the list.
    const TS7DB* Db;
    std::size_t Lines;
    std::vector<uint8_t> Data;
    bool operator==(const ListedDb&) const = default;
};

// Takes a picture of the list and the CPU memory, without the block under test, that can be
// compared as a whole before and after a load. Passing 0 leaves nothing out here, since no listed
// block has that number.
std::vector<ListedDb> ListedExcept(uint16_t skip) {
    std::vector<ListedDb> out;
    for (std::size_t i = 0; i < DbList().Count(); ++i) {
        TS7DB* db = DbList().Item(i);
        if (db->GetBauNr() == skip) continue;
        ListedDb l{db->GetBauNr(), db, db->DekloB()->Count(), {}};
        const TPlcArea area = db->DataArea();
        for (uint32_t b = 0; b < area.len; ++b) l.Data.push_back(db->GetByteAtPos(static_cast<int32_t>(b)));
        out.push_back(std::move(l));
    }
    return out;
}

// A damaged file of DB 5 is refused with an error and leaves the list (DB 6 listed beside
// it) and the CPU memory as they were; what loads joins the list beside DB 6.
TEST_F(DataBlocks, EveryTruncatedOrFlippedFileLoadsOrIsRefused) {
    TS7DB* db = MakeDb(5, -2);
    TS7DL* s = AddDecl(*db->DekloB(), "s", StatDekla, "STRUCT");
    // A STRUCT with a member gives the file nested lines, so the cuts below also fall inside a
    // structure.
    AddMember(*s, "x", "DINT");
    db->DekloB()->UpdateMainDekla();
    ASSERT_TRUE(db->SaveToFile());
    const std::string good = korvex::platform::ReadWholeFile(dir / "DB5.S7", korvex::blocks::BlockFileLimit);
    DbList().ClearUpDbList();
    MakeDb(6, 1234)->SetDataFromDlToMem();
    const std::vector<ListedDb> before = ListedExcept(0);
    ASSERT_EQ(before.size(), 1u);
    // Without any bytes the comparison in the loop would not notice damage to the memory of DB 6.
    ASSERT_FALSE(before[0].Data.empty());
    int refused = 0;
    // Goes through every length from the empty file up to one byte short of the whole, so the data
    // ends once in each field of the format.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::string bad = good.substr(0, n);
        // For every third length one more byte follows, the complement of the right one and so
        // certain to differ from it: for n = 3 the file is three good bytes and one wrong byte.
        if (n % 3 == 0) bad += static_cast<char>(~good[n]);  // and a flipped byte
        korvex::platform::SaveFileIfChanged(dir / "DB5.S7", bad);
        int32_t err = 0;
        TS7DB* got = nullptr;
        // Damage must be reported by a null pointer and an error number. An exception is noted as
        // a failure with its length, and the loop still goes on to the next one.
        try {
            got = DbList().GiveDBlock(5, err);
        } catch (const std::exception& e) {
            ADD_FAILURE() << n << ": the list raised " << e.what();
        }
        EXPECT_EQ(ListedExcept(5), before) << n;
        if (got) {
            EXPECT_EQ(err, 0) << n;
            EXPECT_EQ(DbList().Count(), 2u) << n;
            // A block that did load is removed from the list again, so each round starts with DB 6
            // alone and the expected counts of 2 and 1 hold.
            DbList().Loesche_Ohne_File(DB_Opt, NrSym(5));
        } else {
            ++refused;
            EXPECT_NE(err, 0) << n;
            EXPECT_EQ(DbList().Count(), 1u) << n;
            EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 5), -1) << n << ": a refused block keeps no memory";
        }
    }
    // Guards the loop itself: if every damaged file loaded, the checks for refused files would not
    // have run even once.
    EXPECT_GT(refused, 0);
}

// The instance block takes over the IN and STAT lines; TEMP lines live in the local data of a call
// and have no place in it. Its source names the FB instead of declaring a structure, followed by
// the values after BEGIN.
TEST_F(DataBlocks, InstanceSourceOfAnFbHasExactlyItsLines) {
    TS7DeklaB fb(nullptr, nullptr, FB_Opt, 10, nullptr, "FB");
    AddDecl(fb, "a", InDekla, "INT");
    AddDecl(fb, "s", StatDekla, "BOOL");
    AddDecl(fb, "t", TempDekla, "INT");
    fb.UpdateMainDekla();
    TS7DB idb(DB_Opt, NrSym(1), &fb);
    EXPECT_TRUE(idb.IsInstanzDB());
    EXPECT_EQ(idb.DekloB()->Count(), 2u) << "no TEMP lines";
    EXPECT_EQ(idb.QuelleText(false, false),
              "DATA_BLOCK DB 1\r\nTITLE =\r\n FB 10\r\nBEGIN\r\n   a := 0; \r\n   s := FALSE; \r\nEND_DATA_BLOCK\r\n\r\n");
    TS7DB empty(DB_Opt, NrSym(2), nullptr);
    EXPECT_EQ(empty.QuelleText(false, false), "") << "no lines and no instance source: no text";
}

// POINTER (6 bytes: DB number, area word, address word) and ANY (10 bytes: type and
// repetition, count, DB number, area word, address word) parameters of an FB lie in its
// instance DB as values, most significant byte first; a null value is all zero.
TEST_F(DataBlocks, InstanceDbHoldsPointerAndAnyParameters) {
    struct Case {
        const char* type;
        TDeklaTyp section;
        bool withValue;
        std::vector<uint8_t> bytes;  // the parameter's bytes in the instance DB
    } cases[] = {
        {"POINTER", InDekla, false, {0, 0, 0, 0, 0, 0}},
        {"POINTER", InOutDekla, true, {0x00, 0x05, 0x84, 0x00, 0x00, 0x60}},
        {"ANY", InDekla, true, {0x10, 0x02, 0x00, 0x03, 0x00, 0x05, 0x84, 0x00, 0x00, 0x60}},
        {"ANY", InOutDekla, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " section " + std::to_string(c.section));
        // 6 for POINTER and 10 for ANY; every expected offset and length below is worked out from
        // it.
        const auto width = static_cast<uint16_t>(c.bytes.size());
        TS7DeklaB fb(nullptr, nullptr, FB_Opt, 10, nullptr, "FB");
        TS7DL* p = AddDecl(fb, "p", c.section, c.type);
        AddDecl(fb, "a", InDekla, "INT")->FDefault.V[0] = 7;
        if (c.withValue) {
            // little-endian words: address 0x0060, area 0x8400, DB 5 (and for ANY count 3, type 0x1002)
            const uint8_t v[10] = {0x60, 0x00, 0x00, 0x84, 0x05, 0x00, 0x03, 0x00, 0x02, 0x10};
            // The first width bytes are copied: a POINTER takes address, area and DB number, and
            // an ANY also takes count and type. Reversed as a whole they give the expected memory,
            // for the POINTER 00 05 84 00 00 60.
            std::copy(v, v + width, p->FDefault.V.begin());
        }
        fb.UpdateMainDekla();
        ASSERT_TRUE(DbList().CompilerNeedsIDB(9, &fb));
        ASSERT_TRUE(CheckInstanzDb(&fb, 9));
        TS7DB* db = DbList().GiveDBlock(9);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(db->DekloB()->Count(), 2u);
        // Both widths are even, so the INT follows without a filler byte, at 6 or 10, and the
        // block is 8 or 12 bytes long.
        EXPECT_EQ(db->DekloB()->GetLine(1)->ByteNr, width) << "the INT follows the parameter";
        EXPECT_EQ(db->PropertyLen(), width + 2);
        EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 9), width + 2);
        std::vector<uint8_t> mem;
        for (int32_t k = 0; k < width; ++k) mem.push_back(db->GetByteAtPos(k));
        EXPECT_EQ(mem, c.bytes);
        // The INT has its high byte first, so the default 7 is found in its second byte, at width
        // + 1.
        EXPECT_EQ(db->GetByteAtPos(width + 1), 7);
        EXPECT_TRUE(db->SameDbData());
        // The source holds only assignments that have a value text.
        const std::string src = db->QuelleText(false, false);
        EXPECT_NE(src.find("   a := 7; \r\n"), std::string::npos) << src;
        // A null pointer has no value text, so its assignment must be left out as a whole; an
        // empty right side would make the source invalid.
        EXPECT_EQ(src.find(":= ;"), std::string::npos) << src;
        // No TDeferredIdbSaves is open here, so the new instance block is already in its file.
        ASSERT_TRUE(fs::exists(dir / "DB9.S7"));

        // The file gives the same bytes back to fresh memory.
        DbList().ClearUpDbList();
        // The memory is cleared as well as the list, so the bytes compared next can come only from
        // the file and not from what the first half left there.
        S7Mem().ClearUpMemManager();
        int32_t err = 0;
        db = DbList().LoadDbFromFile(9, err);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(err, 0);
        mem.clear();
        for (int32_t k = 0; k < width; ++k) mem.push_back(db->GetByteAtPos(k));
        EXPECT_EQ(mem, c.bytes);
        DbList().ClearUpDbList();
        S7Mem().ClearUpMemManager();
        // Deleting the file matters for the next case: CompilerNeedsIDB reads an existing DB 9
        // from its file, and that one would hold the parameter of the case before.
        fs::remove(dir / "DB9.S7");
    }
}

// The two parts of the source come from different values: the declaration shows the defaults, 5
// and 'ab', while the part after BEGIN shows the current values, still 0 and ''. There, a
// structure is written by member as s.b and the array by element.
TEST_F(DataBlocks, GlobalSourceDeclaresItsStructure) {
    TS7DB db(DB_Opt, NrSym(2), nullptr);
    TS7DL* i = AddDecl(*db.DekloB(), "i", StatDekla, "INT");
    i->FDefault.V[0] = 5;
    i->FKommentar = "count";
    TS7DL* s = AddDecl(*db.DekloB(), "s", StatDekla, "STRUCT");
    AddMember(*s, "b", "BOOL");
    AddDecl(*db.DekloB(), "a", StatDekla, "ARRAY[1..2]")->SetArrayPara(StrToParaTyp("INT"));
    AddDecl(*db.DekloB(), "t", StatDekla, "STRING[4]")->FStringDef = "ab";
    db.DekloB()->UpdateMainDekla();
    EXPECT_EQ(db.QuelleText(false, false),
              "DATA_BLOCK DB 2\r\nTITLE =\r\n\r\n  STRUCT        \r\n"
              "   i : INT  := 5;\t//count\r\n"
              "   s : STRUCT \t\r\n"
              "    b : BOOL ;\t\r\n"
              "    END_STRUCT ;\t//(* s *)\r\n"
              "   a : ARRAY[1..2] OF INT;\t\r\n"
              "   t : STRING[4] := 'ab';\t\r\n"
              "  END_STRUCT ;  \r\nBEGIN\r\n   i := 0; \r\n   s.b := FALSE; \r\n   a[1] := 0; \r\n   a[2] := 0; \r\n"
              "   t := ''; \r\nEND_DATA_BLOCK\r\n\r\n");
}

TEST_F(DataBlocks, CreatDbMakesByteLinesMemoryAndFile) {
    // The arguments are the number and the length in bytes. As there is no declaration to work
    // from, each byte becomes a line of its own, b0 to b2 at addresses 0 to 2, and the file is
    // written at once.
    DbList().SFC22_CREAT_DB(12, 3);
    TS7DB* db = DbList().GiveDBlock(12);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->DekloB()->Count(), 3u);
    for (uint16_t k = 0; k < 3; ++k) {
        TS7DL* l = db->DekloB()->GetLine(k);
        EXPECT_EQ(l->FDeklaName, "b" + std::to_string(k));
        EXPECT_EQ(l->Code(), ByteTyp);
        EXPECT_EQ(l->ByteNr, k);
    }
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 12), 3);
    EXPECT_TRUE(fs::exists(dir / "DB12.S7"));
}

TEST_F(DataBlocks, ListedBlockWhoseMemoryWasRemovedGetsItBack) {
    TS7DB* db = MakeDb(6, -2);
    db->SetDataFromDlToMem();
    // Takes the memory away behind the back of the list, which still holds the block. GiveDBlock
    // has to notice this and rebuild the 6 bytes from the lines, returning the same object and not
    // a new one.
    S7Mem().RemoveBau(DB_Opt, NrSym(6));
    ASSERT_EQ(S7Mem().GiveDBLen(DB_Opt, 6), -1);
    ASSERT_EQ(DbList().GiveDBlock(6), db);
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 6), 6);
    EXPECT_EQ(db->GetByteAtPos(4), 0xFF);
}

TEST_F(DataBlocks, OperandTextOfAnUndeclaredBit) {
    TS7DB* db = MakeDb(5, 0);
    TAdrs a;
    a.ByteNr = 4;
    // A bit number above 7 runs on into the next bytes: 11 is 8 + 3, so byte 4 bit 11 is written
    // as 5.3. The result is false because no line declares a BOOL there, yet the text is still
    // filled in with the absolute address.
    a.BitNr = 11;
    a.Opt = DX_Opt;
    TParaTyp b;
    SetSimpleParaTyp(b, BoolTyp);
    TSyms s;
    EXPECT_FALSE(db->OperToStr(a, b, -1, s));
    EXPECT_EQ(s.FSym, "DB5.DBX 5.3");
    TAdrs w;
    w.ByteNr = 4;
    w.Opt = DW_Opt;
    TParaTyp i;
    SetSimpleParaTyp(i, IntTyp);
    // The same byte 4 asked for as an INT word matches a declared line exactly, so its name is
    // used instead of the address.
    EXPECT_TRUE(db->OperToStr(w, i, -1, s));
    EXPECT_EQ(s.FSym, "DB5.i");
}

// Number 0 stands for no instance block and passes even without a declaration. A block that fits
// its FB passes silently; once the FB has gained a parameter, the block is renewed, the user is
// told, and the check still succeeds.
TEST_F(DataBlocks, InstanceCheckNumberZeroAndRenewalOfAChangedFb) {
    EXPECT_TRUE(CheckInstanzDb(nullptr, 0));
    TS7DeklaB fb(nullptr, nullptr, FB_Opt, 10, nullptr, "FB");
    AddDecl(fb, "a", InDekla, "INT");
    fb.UpdateMainDekla();
    DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(1), &fb));
    EXPECT_TRUE(CheckInstanzDb(&fb, 1));
    EXPECT_FALSE(boxes.Saw("paßt nicht mehr"));
    TS7DL* b = AddDecl(fb, "b", InDekla, "INT");
    // The new INT lies at bytes 2 and 3 behind the first one, so its default 9 must show up in
    // byte 3 after the renewal.
    b->FDefault.V[0] = 9;
    fb.UpdateMainDekla();
    EXPECT_TRUE(CheckInstanzDb(&fb, 1));
    EXPECT_TRUE(boxes.Saw("Der DB 1 paßt nicht mehr zum"));
    TS7DB* db = DbList().GiveDBlock(1);
    ASSERT_EQ(db->DekloB()->Count(), 2u);
    EXPECT_EQ(db->GetByteAtPos(3), 9) << "the memory holds the new defaults";
    EXPECT_FALSE(fs::exists(dir / "DB1.S7")) << "a renewed block is not saved";
}

// An instance DB of one FB is not taken for another block's: not for another FB, nor for an
// SFB of the same number, even with the same declaration; it is left as it is.
TEST_F(DataBlocks, InstanceCheckRefusesTheDbOfAnotherBlock) {
    TS7DeklaB fb(nullptr, nullptr, FB_Opt, 10, nullptr, "FB");
    AddDecl(fb, "a", InDekla, "INT");
    fb.UpdateMainDekla();
    DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(1), &fb));
    // The first pair differs in the number only and the second in the kind only, so a check that
    // compares just one of the two lets a wrong block through.
    for (auto [kind, nr] : {std::pair{FB_Opt, 11}, std::pair{SFBOpt, 10}}) {
        SCOPED_TRACE(BauTypNrToStr(kind, static_cast<uint16_t>(nr)));
        TS7DeklaB other(nullptr, nullptr, kind, static_cast<uint16_t>(nr), nullptr, "FB");
        AddDecl(other, "a", InDekla, "INT");
        other.UpdateMainDekla();
        // A refusal must not end in a renewal: no message appears and the source of the block is
        // still FB 10. Otherwise the values of the real owner would be overwritten.
        EXPECT_FALSE(CheckInstanzDb(&other, 1));
        EXPECT_FALSE(boxes.Saw("paßt nicht mehr"));
        const TS7DB* db = DbList().GiveDBlock(1);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->DekloB()->FInstAdr.Opt, FB_Opt);
        EXPECT_EQ(db->DekloB()->FInstAdr.ByteNr, 10);
    }
    EXPECT_TRUE(CheckInstanzDb(&fb, 1));
}

// The user-defined types of the project as the PLC program would answer them.
class TypeNeighbours : public korvex::IBlockNeighbours {
public:
    // Registers itself for as long as it lives, and the destructor takes the registration back.
    // Copying is ruled out because the end of a copy would remove the registration while the first
    // object is still in use.
    TypeNeighbours() { korvex::SetBlockNeighbours(this); }
    ~TypeNeighbours() override { korvex::SetBlockNeighbours(nullptr); }
    TypeNeighbours(const TypeNeighbours&) = delete;
    TypeNeighbours& operator=(const TypeNeighbours&) = delete;
    TS7DeklaB* UdtDeklaByName(std::string_view name) override {
        // Compares with the present name of the type, so renaming Typ later makes it impossible to
        // find under the name the data block remembers.
        return name == Typ.FNeuUdtName ? &Typ : nullptr;
    }
    TS7DeklaB Typ{nullptr, nullptr, UDTOpt, 3, nullptr, "UDT"};
};

// A symbol table that knows "Daten" as DB 9 and "Motor" as an FB.
class SymbolNeighbours : public korvex::IBlockNeighbours {
public:
    SymbolNeighbours() { korvex::SetBlockNeighbours(this); }
    ~SymbolNeighbours() override { korvex::SetBlockNeighbours(nullptr); }
    SymbolNeighbours(const SymbolNeighbours&) = delete;
    SymbolNeighbours& operator=(const SymbolNeighbours&) = delete;
    // An unknown symbol returns false and leaves the address as it was. The names are compared
    // without quotation marks, so whoever asks has to take them off first.
    bool GiveAdr(std::string_view symbol, TNotifyTreaty*, TAdrs& adr, TParaTyp&) override {
        if (symbol == "Daten") adr = TAdrs{0, 0, 9, DB_Opt, 0};
        else if (symbol == "Motor") adr = TAdrs{0, 0, 3, FB_Opt, 0};
        else return false;
        return true;
    }
};

TEST_F(DataBlocks, DataBlockNamedBySymbolIsLoadedFromItsFile) {
    SymbolNeighbours symbols;
    MakeDb(9, 4)->SaveToFile();
    DbList().ClearUpDbList();
    TSyms s;
    s.FSym = "\"Daten\"";
    // The symbol is given in quotation marks, resolved to number 9 and then loaded from DB9.S7,
    // since the list was emptied before.
    TS7DB* db = DbList().NeedDb(s);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetBauNr(), 9);
    EXPECT_EQ(db->DekloB()->Count(), 3u);
    s.FSym = "Motor";
    // A symbol that exists but names another kind of block raises an exception, while a name
    // nobody knows only gives a null pointer. Callers have to deal with both.
    EXPECT_THROW(DbList().NeedDb(s), EMakroException);
    s.FSym = "Unbekannt";
    EXPECT_EQ(DbList().NeedDb(s), nullptr);
}

TEST_F(DataBlocks, UdtInstanceRenewedAfterItsTypeShrankKeepsTheFirstBytes) {
    TypeNeighbours types;
    types.Typ.FOwnerIsUdt = true;
    types.Typ.FNeuUdtName = "Typ";
    AddDecl(types.Typ, "a", StatDekla, "INT");
    AddDecl(types.Typ, "b", StatDekla, "INT");
    types.Typ.UpdateMainDekla();
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(8), &types.Typ));
    ASSERT_EQ(db->UdtInstName(), "Typ");
    db->SetDataFromDlToMem();
    // Written straight into the CPU memory, past the lines, so the checks can tell whether the
    // renewal keeps the bytes in memory or the older values in the lines.
    for (int k = 0; k < 4; ++k) db->SetByteAtPos(k, static_cast<uint8_t>(k + 1));

    // Drops the second INT, so the type shrinks from 4 bytes to 2. Bytes 1 and 2 belong to what is
    // left and stay; copying all four old bytes back would go beyond the new block.
    types.Typ.Extract(1);
    types.Typ.UpdateMainDekla();
    int32_t err = -1;
    db->RefreshUDTZeilen(err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(db->DekloB()->Count(), 1u);
    EXPECT_EQ(S7Mem().GiveDBLen(DB_Opt, 8), 2) << "nothing is written outside the new length";
    EXPECT_EQ(db->GetByteAtPos(0), 1);
    EXPECT_EQ(db->GetByteAtPos(1), 2);
    // The line holds the low byte first, so the bytes 1, 2 in memory appear as 2, 1.
    EXPECT_EQ(db->DekloB()->GetLine(0)->FValue.V[0], 2) << "the line took the kept bytes";
    EXPECT_EQ(db->DekloB()->GetLine(0)->FValue.V[1], 1);
    EXPECT_TRUE(fs::exists(dir / "DB8.S7"));

    types.Typ.FNeuUdtName = "Other";
    int32_t missing = 0;
    // The block still asks for "Typ", which no longer exists under that name. The refresh reports
    // 11001 and stops before it removes any lines, so the data outlives a type that is missing for
    // a while.
    db->RefreshUDTZeilen(missing);
    EXPECT_EQ(missing, 11001);
    EXPECT_EQ(db->DekloB()->Count(), 1u) << "a missing type takes no lines away";
}

}  // namespace
