// The PLC program of a project folder: old UDT files converted on load, the block header's
// stored and source forms, the STL export order, opening blocks by file name, the reset
// and the overall reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/Location.h"
#include "core/ScopeGuard.h"
#include "core/RunModes.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/MessageQueue.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/types/BlockNames.h"
#include "support/BlockEditors.h"
#include "support/BlockState.h"
#include "support/Messages.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A symbol table of UDT and block symbols, and the symbols added to it.
class SymbolTable : public korvex::blocks::TProgramNeighbours {
public:
    // Installs the table as the global block neighbours, so the program under test reaches Symbols
    // and Comments without being handed them. The destructor removes it again, which keeps the
    // global pointer from outliving the table.
    SymbolTable() { korvex::SetBlockNeighbours(this); }
    ~SymbolTable() override { korvex::SetBlockNeighbours(nullptr); }
    // A copy would take the table out of the global hook when it is destroyed, although the first
    // one is still in use.
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;

    // Compares only the kind and ByteNr, which holds the number in the case of a UDT. The map is
    // sorted by name, so if two symbols share an address the first in that order wins. The name
    // comes back in quotes, while the map keys have none.
    bool GiveSyms(const TAdrs& adr, TSyms& syms, TNotifyTreaty*) override {
        for (const auto& [name, a] : Symbols)
            if (a.Opt == adr.Opt && a.ByteNr == adr.ByteNr) {
                syms.FSym = "\"" + name + "\"";
                syms.FKom = Comments[name];
                return true;
            }
        return false;
    }
    // Expects the symbol without quotes and in exact case. On a miss adr keeps its value, and the
    // parameter type is not set in either case.
    bool GiveAdr(std::string_view symbol, TNotifyTreaty*, TAdrs& adr, TParaTyp&) override {
        auto it = Symbols.find(std::string(symbol));
        if (it == Symbols.end()) return false;
        adr = it->second;
        return true;
    }
    // An existing symbol is overwritten together with its comment. The program calls this too when
    // it converts an old UDT that has no symbol, and the tests then read the maps directly.
    void AddSymbol(std::string_view symbol, const TAdrs& adr, std::string_view comment) override {
        Symbols[std::string(symbol)] = adr;
        Comments[std::string(symbol)] = std::string(comment);
    }
    void Udt(const std::string& name, uint16_t nr, const std::string& comment = {}) {
        AddSymbol(name, TAdrs{0, nr, 0, UDTOpt, 0}, comment);
    }

    std::map<std::string, TAdrs> Symbols;
    std::map<std::string, std::string> Comments;
};

using korvex::test::RecordingEditors;

class SpsProg : public ::testing::Test {
protected:
    // The block and UDT lists are global and would carry blocks over from an earlier test, so they
    // are emptied first. The temporary folder becomes the current one before the program is
    // created, because the tests use relative file names such as Props.Cpu and out.awl.
    void SetUp() override {
        korvex::test::ResetBlockState();
        UdtList().ClearUpUdtList();
        In.emplace(Folder.Path());
        Prog = std::make_unique<TSPSProg>();
    }
    // The program goes first, while the global lists and the folder are still there. In is
    // released last but before Folder is destroyed, so the folder is not deleted while it is the
    // current one.
    void TearDown() override {
        Prog.reset();
        UdtList().ClearUpUdtList();
        korvex::test::ResetBlockState();
        korvex::test::ResetCpuState();
        In.reset();
    }
    // A user-defined type with one INT line, saved under fileName.
    static void WriteUdt(const std::string& name, const std::string& fileName) {
        TUdt u(name);
        u.DekloB()->AddNewLine("x", StatDekla, "INT");
        u.DekloB()->UpdateMainDekla();
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(u.SaveToFileAs(fileName));
    }
    // The folder name ends in a time stamp, so backups are recognised by their prefix.
    std::vector<fs::path> Backups() const {
        std::vector<fs::path> r;
        for (const auto& e : fs::directory_iterator(Folder.Path()))
            if (e.is_directory() && e.path().filename().string().rfind("BAK_S7_", 0) == 0) r.push_back(e.path());
        return r;
    }

    // Members are destroyed in reverse order, so the folder declared first outlives everything
    // that works in it.
    korvex::test::TempFolder Folder;
    std::optional<korvex::test::CurrentFolderScope> In;
    korvex::test::RecordingMessages Boxes;
    SymbolTable Symbols;
    std::unique_ptr<TSPSProg> Prog;
};

TEST_F(SpsProg, AFolderWithoutCpuPropertiesLoadsNoProgram) {
    WriteUdt("Typ", "Typ.udt");
    // Without Props.Cpu the load ends before any type is read: Typ.udt lies in the folder, yet the
    // UDT list stays empty.
    EXPECT_FALSE(Prog->Load());
    EXPECT_EQ(UdtList().Count(), 0);
}

TEST_F(SpsProg, OldUdtFilesAreConvertedAfterABackup) {
    // In the first case number 3 has the symbol Motor, which names the new file and the type. In
    // the second no symbol exists, so UDT3 serves as the name for both.
    struct Case {
        const char* symbol;  // nullptr: the symbol table has no entry
        const char* newFile;
        const char* udtName;
    } cases[] = {{"Motor", "Motor.udt", "Motor"}, {nullptr, "UDT3.udt", "UDT3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newFile);
        // Both cases run in one fixture, so files, symbols and types of the first pass have to go.
        // A backup folder left behind would upset the count of one further down.
        for (const auto& e : fs::directory_iterator(Folder.Path())) fs::remove_all(e.path());
        Symbols.Symbols.clear();
        UdtList().ClearUpUdtList();
        if (c.symbol) Symbols.Udt(c.symbol, 3, "Antrieb");
        WriteUdt("UDT3", "UDT3.S7");
        korvex::test::TempFolder::WriteTo(Folder / "Symbole.sym", "sym");
        TCpuProps().SaveToFile("Props.Cpu");
        korvex::test::TempFolder::WriteTo(Folder / "OB1.S7", "ob");  // never rewritten

        ASSERT_TRUE(Prog->Load()) << (Boxes.Texts.empty() ? "" : Boxes.Texts.back());
        EXPECT_TRUE(fs::exists(Folder / c.newFile));
        EXPECT_FALSE(fs::exists(Folder / "UDT3.S7"));
        const auto backups = Backups();
        ASSERT_EQ(backups.size(), 1u);
        // Only the length is compared, since the date and time digits change from run to run.
        EXPECT_EQ(backups[0].filename().string().size(), std::string("BAK_S7_yymmdd_hhnn").size());
        // The backup takes in more than the converted file: the symbol file and the untouched
        // OB1.S7 are copied as well.
        for (const char* f : {"UDT3.S7", "Symbole.sym", "OB1.S7"}) EXPECT_TRUE(fs::exists(backups[0] / f)) << f;
        EXPECT_EQ(korvex::platform::ReadWholeFile(Folder / "OB1.S7", korvex::blocks::BlockFileLimit), "ob");
        TUdt* u = UdtList().GetUserDefinedType(c.udtName);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->DekloB()->Count(), 1u);
        // Without a symbol the conversion enters one itself, with the number 3 taken from the old
        // name UDT3. With a symbol, its comment moves into the block header.
        if (!c.symbol) {
            ASSERT_EQ(Symbols.Symbols.count("UDT3"), 1u);
            EXPECT_EQ(Symbols.Symbols["UDT3"].Opt, UDTOpt);
            EXPECT_EQ(Symbols.Symbols["UDT3"].ByteNr, 3);
            EXPECT_EQ(Symbols.Comments["UDT3"], "Entry inserted by Korvex");
        } else {
            EXPECT_EQ(u->BauKopf.BauSyms.FKom, "Antrieb");
        }
    }
}

TEST_F(SpsProg, ASymbolThatLeavesTheFolderKeepsTheOldUdtFile) {
    // The symbol names the new file, so this one would put Motor.udt into the parent of the
    // project folder. The old file has to remain and nothing may appear above the folder. What
    // Load returns is left open here.
    Symbols.Udt("../Motor", 3);
    WriteUdt("UDT3", "UDT3.S7");
    TCpuProps().SaveToFile("Props.Cpu");
    Prog->Load();
    EXPECT_TRUE(fs::exists(Folder / "UDT3.S7"));
    EXPECT_FALSE(fs::exists(Folder.Path().parent_path() / "Motor.udt"));
}

TEST_F(SpsProg, HeaderKeepsEveryFieldFromVersion23) {
    TS7BauKopf k;
    k.Titel_o_UdtName = "Titel";
    k.KnowHow = true;
    k.author = "Autor";
    k.family = "F";
    k.KopfUdtInstName = "Inst";
    k.BauSyms.FSym = "Motor";
    k.KopfStandard = true;
    k.KopfVersion = "0.1";
    k.CodeVersion = 7;
    k.BauKom = {"eins", "zwei"};
    k.BauSyms.FKom = "Kommentar";
    k.BaukopfAttribute = "Alignment=DWORD\r\n";
    k.ReadOnly = true;
    korvex::ByteWriter w;
    k.SaveToFile(w);
    const std::vector<uint8_t> bytes = w.Take();

    TS7BauKopf r;
    korvex::BoundedReader in(bytes, "h");
    // The version decides how many fields are read from the bytes: 23 covers all thirteen that
    // were set above.
    r.ReadStored(in, 23);
    EXPECT_EQ(r.Titel_o_UdtName, "Titel");
    EXPECT_TRUE(r.KnowHow);
    EXPECT_EQ(r.author, "Autor");
    EXPECT_EQ(r.family, "F");
    EXPECT_EQ(r.KopfUdtInstName, "Inst");
    EXPECT_EQ(r.BauSyms.FSym, "Motor");
    EXPECT_TRUE(r.KopfStandard);
    EXPECT_EQ(r.KopfVersion, "0.1");
    EXPECT_EQ(r.CodeVersion, 7);
    EXPECT_EQ(r.BauKom, (std::vector<std::string>{"eins", "zwei"}));
    EXPECT_EQ(r.BauSyms.FKom, "Kommentar");
    EXPECT_EQ(r.BaukopfAttribute, "Alignment=DWORD\r\n");
    EXPECT_TRUE(r.ReadOnly);

    TS7BauKopf old;
    old.BaukopfAttribute = "vorher";
    korvex::BoundedReader in22(bytes, "h");
    // The same bytes read as version 22 end after the tenth field, BauKom. The later fields keep
    // what the object held before, here the text vorher and a false ReadOnly.
    old.ReadStored(in22, 22);
    EXPECT_EQ(old.BaukopfAttribute, "vorher") << "fields 11 to 13 exist from version 23 only";
    EXPECT_FALSE(old.ReadOnly);
}

TEST_F(SpsProg, AlignmentProfileFromTheAttributeText) {
    struct Case {
        const char* attributes;
        TRecAlignment align;
        TByteOrder order;
        TBitBase bits;
        TBoolSize bools;
        TQuadAlign quad;
    } cases[] = {
        {"", alWord, boBigEndian, bbNa, bsBit, qaMod1},
        {"alignment=dword", alDWord, boBigEndian, bbNa, bsBit, qaMod1},
        {"Alignment=BYTE\r\nByteOrder=LittleEndian\r\nBitBase=16\r\nBoolSize=Byte\r\nQuadAlign=Mod4\r\n", alByte,
         boLittleEndian, bb16, bsByte, qaMod4},
        {"BitBase=64\r\nQuadAlign=Mod8", alWord, boBigEndian, bbNa, bsBit, qaMod1},
    };
    // A missing key gives the default shown in the first row, and lower-case spelling is accepted.
    // A value outside the known ones also falls back to the default: BitBase=64 gives bbNa and
    // QuadAlign=Mod8 gives qaMod1.
    for (const Case& c : cases) {
        TS7BauKopf k;
        k.BaukopfAttribute = c.attributes;
        const TAlignOrder o = k.DeklaAlignOrder();
        EXPECT_EQ(o.FRecAlignment, c.align) << c.attributes;
        EXPECT_EQ(o.FByteOrder, c.order) << c.attributes;
        EXPECT_EQ(o.FBitBase, c.bits) << c.attributes;
        EXPECT_EQ(o.FBoolSize, c.bools) << c.attributes;
        EXPECT_EQ(o.FQuadAlign, c.quad) << c.attributes;
    }
    TS7BauKopf k;
    k.SetCdsV35AlignOrder();
    TS7BauKopf copy;
    // A profile written by SetDeklaAlignOrder must read back unchanged through DeklaAlignOrder.
    copy.SetDeklaAlignOrder(k.DeklaAlignOrder());
    EXPECT_TRUE(copy.DeklaAlignOrder().IstGleich(k.DeklaAlignOrder()));
}

TEST_F(SpsProg, HeaderSourceLines) {
    TS7BauKopf k;
    k.SetS7AlignOrder();
    k.BauSyms.FSym = "MotorSteuerung";
    EXPECT_NE(k.SaveToQuelle(FB_Opt, false).find("{ Alignment := 'WORD';ByteOrder := 'BigEndian'; }\r\n"),
              std::string::npos);
    EXPECT_NE(k.SaveToQuelle(FB_Opt, false).find("NAME : MotorSteuerung\r\n"), std::string::npos);
    // With the second argument true the name is cut to eight characters, so MotorSteuerung becomes
    // MotorSte.
    EXPECT_NE(k.SaveToQuelle(FB_Opt, true).find("NAME : MotorSte\r\n"), std::string::npos);
    // rfind with position 0 can match only at the very start, so comparing it with 0 tests for a
    // prefix.
    EXPECT_EQ(k.SaveToQuelle(OB_Opt, false).rfind("//\r\n", 0), 0u) << "an OB without title";
    EXPECT_EQ(k.SaveToQuelle(FC_Opt, false).rfind("TITLE =\r\n", 0), 0u);
}

TEST_F(SpsProg, ExportWritesTypesBeforeTheirUsersThenDataThenCode) {
    Symbols.Udt("A", 1);
    Symbols.Udt("B", 2);
    TUdt* a = UdtList().CreateUserDefinedTypeBySym("A");
    a->DekloB()->AddNewLine("x", StatDekla, "INT");
    a->DekloB()->UpdateMainDekla();
    TUdt* b = UdtList().CreateUserDefinedTypeBySym("B");
    // The member of type A makes B depend on A and gives B a nesting depth of 1. In the source A
    // must come before B, although the list passed to the export names B first.
    b->DekloB()->AddNewLine("a", StatDekla, "A");
    b->DekloB()->UpdateMainDekla();
    ASSERT_EQ(b->Tiefe(), 1);
    auto* fb = static_cast<TS7Bau*>(CodeBausteinList().CreateCodeBaustein(FB_Opt, 1));
    auto l = std::make_unique<TS7Line>();
    l->C = NOP_tok;
    l->Arga.FSym = "0";
    fb->an(0)->Add(std::move(l));
    TS7DB* db = DbList().SetBlock(std::make_unique<TS7DB>(DB_Opt, NrSym(1), nullptr));
    db->DekloB()->AddNewLine("w", StatDekla, "WORD");
    db->DekloB()->UpdateMainDekla();

    // The list is out of order and names A twice. Expected are UDT 1, UDT 2, DB 1 and FB 1, each
    // written once.
    Prog->QuellBausteinList({"B", "A", "FB1", "DB1", "A"}, "out.awl", false, false, false);
    const std::string text = korvex::platform::ReadWholeFile(Folder / "out.awl", korvex::blocks::BlockFileLimit);
    EXPECT_EQ(text.rfind("//Generated by Korvex V", 0), 0u);
    std::vector<std::size_t> at;
    // The heads stand in the order the file should have, so their positions in at must rise. The
    // second search starts one character behind the first hit and finds any repeated block.
    for (const char* head : {"TYPE UDT 1\r\n", "TYPE UDT 2\r\n", "DATA_BLOCK DB 1\r\n", "FUNCTION_BLOCK FB 1\r\n"}) {
        const auto p = text.find(head);
        ASSERT_NE(p, std::string::npos) << head << text;
        EXPECT_EQ(text.find(head, p + 1), std::string::npos) << head << " twice";
        at.push_back(p);
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;

    // The last argument selects appending: the former text stays as the beginning of the file. The
    // search for the generator line starts at 1 to skip the one at position 0, so a second one
    // would be found.
    Prog->QuellBausteinList({"A"}, "out.awl", false, false, true);
    const std::string appended = korvex::platform::ReadWholeFile(Folder / "out.awl", korvex::blocks::BlockFileLimit);
    EXPECT_EQ(appended.rfind(text, 0), 0u) << "appending keeps what was there";
    EXPECT_EQ(appended.find("//Generated", 1), std::string::npos);
    EXPECT_THROW(Prog->QuellBausteinList({"Unbekannt"}, "out.awl", false, false, false), EMakroException);
}

TEST_F(SpsProg, OpeningABlockByFileNameKindAndNumber) {
    RecordingEditors editors;
    auto* fb = CodeBausteinList().CreateCodeBaustein(FB_Opt, 12);
    ASSERT_TRUE(fb->SaveToFile());
    // XB_Opt with number 0 leaves kind and number to be taken from the file name. The result is
    // the index of the editor, 0 for the first.
    EXPECT_EQ(Prog->ItemAddFileName("FB12", XB_Opt, 0, -1, 0), 0);
    ASSERT_EQ(editors.Open.size(), 1u);
    EXPECT_EQ(editors.Open[0].Kind, FB_Opt);
    EXPECT_EQ(editors.Open[0].Nr, 12);
    EXPECT_EQ(editors.Open[0].File, "FB12.S7");
    // Lower case and the added extension still lead to the same block, so the open editor is shown
    // and no second one is created.
    EXPECT_EQ(Prog->ItemAddFileName("fb12.s7", XB_Opt, 0, -1, 0), 0) << "the open editor is shown again";
    EXPECT_EQ(editors.Open.size(), 1u);
    EXPECT_EQ(editors.Shown, (std::vector<int32_t>{0}));

    // Each row must give -1 and its own message box. Number 8001 lies just above the limit, and
    // the call after the loop shows that 8000 is still accepted.
    struct Bad {
        std::string file;
        TOpt kind;
        uint16_t nr;
        const char* box;
    } bad[] = {{"FB12.TXT", XB_Opt, 0, "Ungültige Dateierweiterung: '.TXT'"},
               {"FB13", XB_Opt, 0, "Datei 'FB13.S7' nicht gefunden"},
               {"../FB12.S7", XB_Opt, 0, "nicht gefunden"},
               {"", FB_Opt, 8001, "Baustein Nr. zu gross"},
               {"", SIBOpt, 1, "Script hier nicht öffnen"}};
    for (const Bad& b : bad) {
        Boxes.Texts.clear();
        EXPECT_EQ(Prog->ItemAddFileName(b.file, b.kind, b.nr, -1, 0), -1) << b.file;
        EXPECT_TRUE(Boxes.Saw(b.box)) << b.file << ": " << (Boxes.Texts.empty() ? "no box" : Boxes.Texts[0]);
    }
    // Asked for by kind and number, a block without a file still gets an editor, here the second
    // with index 1. By file name, the missing FB13 was refused.
    EXPECT_EQ(Prog->ItemAddFileName("", FB_Opt, 8000, -1, 0), 1);
    // From another thread the main thread opens it when it drains its queue.
    RegisterVclThread();
    int32_t fromWorker = 0;
    // The worker gets -2 at once, as the editor has not been shown yet. Joining before the checks
    // makes fromWorker safe to read and ensures that the request is queued before Drain handles
    // it.
    std::thread([&] { fromWorker = Prog->ItemAddFileName("FB12", XB_Opt, 0, -1, 0); }).join();
    EXPECT_EQ(fromWorker, -2);
    EXPECT_EQ(editors.Shown.size(), 1u);
    korvex::platform::MainFormQueue().Drain();
    EXPECT_EQ(editors.Shown, (std::vector<int32_t>{0, 0}));
}

TEST_F(SpsProg, OpeningByKindAndNumberOrAtAPlace) {
    RecordingEditors editors;
    EXPECT_EQ(Prog->ItemAddTypNr(DB_Opt, 3), 0);
    EXPECT_EQ(Prog->ItemAddTypNr(DB_Opt, 3), 0) << "shown again";
    EXPECT_EQ(Prog->ItemAddTypNr(SDBOpt, 0), -1) << "no editor for the kind";
    EXPECT_EQ(Prog->ItemAddUdtName("Neu"), 1);
    EXPECT_NE(UdtList().GetUserDefinedType("Neu"), nullptr) << "a new UDT is made for its editor";
    // The block is named by the location itself: kind FC and number 5. It opens as the third
    // editor, after DB 3 and the UDT, so the place is marked in index 2.
    TLocationS7Editor at("U E 0.0", 2, 1, TBauLocInfo{"FC5", static_cast<uint8_t>(FC_Opt), 5, {}});
    Prog->ItemAddLocation(at);
    ASSERT_EQ(editors.Open.size(), 3u);
    EXPECT_EQ(editors.Open[2].Kind, FC_Opt);
    EXPECT_EQ(editors.Marked, (std::vector<int32_t>{2}));
    // With an empty name the editor is found by kind and number.
    Prog->CloseItem({}, DB_Opt, 3);
    EXPECT_EQ(editors.Open.size(), 2u);
    Prog->CloseAll();
    // Closed counts the request to close all, not the editors: two were open and it still reads 1.
    EXPECT_EQ(editors.Closed, 1);
    Prog->Reload(false, true);  // data blocks alone are not reloaded
    EXPECT_EQ(editors.Closed, 1);
}

TEST_F(SpsProg, SaveQueryAsksOnlyForAModifiedProgram) {
    RecordingEditors editors;
    EXPECT_TRUE(Prog->SaveQuery());
    EXPECT_TRUE(Boxes.Texts.empty());
    editors.Modified = true;
    // Cancel returns false, so the caller must stop. No returns true without saving, and Yes saves
    // exactly once.
    struct Case {
        int32_t answer;
        bool result;
        int saves;
    } cases[] = {{korvex::mrCancel, false, 0}, {korvex::mrNo, true, 0}, {korvex::mrYes, true, 1}};
    for (const Case& c : cases) {
        Boxes.Answer = c.answer;
        // Boxes and save count start afresh in each pass, because exactly one question is expected
        // per answer.
        Boxes.Texts.clear();
        editors.Saved = 0;
        EXPECT_EQ(Prog->SaveQuery(), c.result) << c.answer;
        EXPECT_EQ(Boxes.Texts, std::vector<std::string>{"Änderungen in 'Props.Cpu' speichern?"});
        EXPECT_EQ(editors.Saved, c.saves) << c.answer;
    }
    EXPECT_TRUE(fs::exists(Folder / "Props.Cpu")) << "saved with the program";
}

TEST_F(SpsProg, GiveBausteinByNameOrAbsoluteName) {
    auto* fb = CodeBausteinList().CreateCodeBaustein(FB_Opt, 12);
    ASSERT_TRUE(fb->SaveToFile());
    // Empties the list in memory, so that GiveBaustein has to read FB12 from the file saved just
    // before.
    CodeBausteinList().ClearUpCodeBausteinList();
    EXPECT_NE(Prog->GiveBaustein("FB12").Code, nullptr) << "read from its file";
    UdtList().CreateUserDefinedTypeBySym("Typ");
    EXPECT_NE(Prog->GiveBaustein("Typ").Udt, nullptr);
    // A blank name gives an empty result and a message box, while an unknown name further down
    // raises an exception. Callers have to handle both.
    EXPECT_FALSE(Prog->GiveBaustein("  "));
    EXPECT_TRUE(Boxes.Saw("Ein Baustein ohne Namen kann nicht geöffnet werden."));
    // EXPECT_THROW would check only the type, but here the wording of the message matters too.
    try {
        Prog->GiveBaustein("Nix");
        ADD_FAILURE() << "no exception";
    } catch (const EMakroException& e) {
        EXPECT_STREQ(e.what(), "Symbol Nix nicht in Symboltabelle oder UDT-Liste gefunden");
    }
}

TEST_F(SpsProg, ResetKeepsTheRetentivePartAndOverallResetClearsAll) {
    std::vector<int32_t> resets;
    auto& hooks = korvex::blocks::SpsProgHooks();
    // Records the argument in place of a real memory reset, so the test can see how much is to be
    // kept.
    hooks.ResetMem = [&](int32_t n) { resets.push_back(n); };
    // The hooks are global and the lambda refers to the local resets. This object is declared
    // after resets and so is destroyed before it, which removes the hook while the vector still
    // exists.
    korvex::ScopeExit unhook([&] { hooks.ResetMem = nullptr; });
    // These are counts of retentive items starting at 0: with 10 timers, 0 to 9 keep their values
    // and 10 is the first one cleared. With 20 counters the border lies between 19 and 20.
    Prog->CpuProps().RemMerker = 4;
    Prog->CpuProps().RemZeiten = 10;
    Prog->CpuProps().RemZaehler = 20;
    auto fill = [] {
        for (auto& t : S7Timers) t.EndTime = 5, t.Kind = 1, t.Q = 1;
        for (auto& z : S7Counters) z.Count = 5;
    };
    fill();
    Prog->Ob100IstGelaufen = true;
    Prog->ResetSps();
    // The flag area goes through the hook, which receives RemMerker as the size to keep.
    EXPECT_EQ(resets, (std::vector<int32_t>{4}));
    EXPECT_EQ(S7Timers[9].EndTime, 5);
    EXPECT_EQ(S7Timers[10].EndTime, 0);
    EXPECT_EQ(S7Counters[19].Count, 5);
    EXPECT_EQ(S7Counters[20].Count, 0);
    EXPECT_FALSE(Prog->Ob100IstGelaufen);

    // The first reset has already cleared everything above the retentive part, so the values are
    // filled in again to make the full clearing visible.
    fill();
    Prog->SpsUrloeschenClick();
    // The overall reset passes 0, so no flags are kept, and the loops check that the retentive
    // timers and counters are cleared too.
    EXPECT_EQ(resets.back(), 0);
    for (int i = 0; i < korvex::cpu::kTimerCount; ++i) ASSERT_EQ(S7Timers[i].Q, 0) << i;
    for (int i = 0; i < korvex::cpu::kCounterCount; ++i) ASSERT_EQ(S7Counters[i].Count, 0) << i;
}

}  // namespace
