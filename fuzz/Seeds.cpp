// Writes the seed corpora of the fuzz targets, each file made by the program's own writers:
// korvex_fuzz_seeds <folder> fills <folder>/<target>/ for every target.

#include "CouplingSeeds.h"
#include "FuzzSupport.h"

#include "core/ByteWriter.h"
#include "core/XStream.h"
#include "core/ZStream.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/IniFile.h"
#include "elements/features/FeatureBuendig.h"
#include "elements/features/FeatureMultiLine.h"
#include "plant/ElDyn.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7Quelle.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/types/StlCommand.h"
#include "shell/AnlageEdit.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set once in main, before the first writer runs, because both forms of Put build their paths from
// it. It holds an absolute path, so a later change of the working directory does not move the
// output.
fs::path gRoot;

// The folder is made on demand, and one that already exists is no error. Target and name together
// are the path, so a name used twice within one target addresses the same file: names must stay
// unique per target.
void Put(const std::string& target, const std::string& name, std::string_view bytes) {
    const fs::path folder = gRoot / target;
    fs::create_directories(folder);
    korvex::platform::SaveFileIfChanged(folder / name, bytes);
}

// The prefix becomes one byte ahead of the data, for targets whose first byte selects how the rest
// is read. 0 is a valid selector, hence -1 for "no prefix" and the test for >= 0. Prefix 2 with
// the bytes 88 00 gives the file 02 88 00.
void Put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes, int prefix = -1) {
    std::string s;
    if (prefix >= 0) s += static_cast<char>(prefix);
    s.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Put(target, name, s);
}

// The line goes to the entry at Count() - 1, the last one, so the block must already hold at least
// one. The operand is stored as plain text; nothing is looked up here.
void AddLine(TS7Bau& b, TCom c, const std::string& operand, const std::string& label = {}) {
    auto l = std::make_unique<TS7Line>();
    l->C = c;
    l->Arga.FSym = operand;
    l->Lbl = label;
    b.an(b.Count() - 1)->Add(std::move(l));
}

// The statements of an STL program in the program's own line form.
void Statements(TS7Bau& b, const std::vector<std::string>& lines) {
    for (const std::string& text : lines) {
        std::string line = text, label;
        // A label is at most four characters and its colon is followed by a blank. "M001: NOP 0"
        // has the colon at index 4 and splits into "M001" and "NOP 0"; a colon further back stays
        // part of the statement.
        if (const size_t colon = line.find(": "); colon != std::string::npos && colon <= 4) {
            label = line.substr(0, colon);
            line = line.substr(colon + 2);
        }
        // The scan position counts from 1, so the operand starts at index pos - 1 after the scan.
        int32_t pos = 1;
        const TCom c = ScanStlCommand(line, pos);
        // substr throws when its start lies beyond the end. The clamp to the line's size turns
        // that case into an empty operand, as statements such as "SET" or "+I" need it.
        AddLine(b, c, line.substr(std::min<size_t>(line.size(), static_cast<size_t>(pos - 1))), label);
    }
}

// Declarations of every kind of line: elementary types, STRING, ARRAY, STRUCT.
void Declarations(TS7List& d, bool withStatics) {
    // The names here are the ones the FB and FC programs use with "#", so a name changed here must
    // be changed in Programs() as well. This line also carries a comment text, which the others
    // lack.
    d.AddNewLine("start", InDekla, "BOOL")->FKommentar = "Startknopf";
    d.AddNewLine("sollwert", InDekla, "INT");
    d.AddNewLine("istwert", OutDekla, "REAL");
    d.AddNewLine("zeit", InOutDekla, "TIME");
    // Static variables belong to function blocks, which keep them in an instance data block;
    // Block() therefore passes true for an FB and false for an FC.
    if (withStatics) {
        d.AddNewLine("text", StatDekla, "STRING[12]");
        d.AddNewLine("feld", StatDekla, "ARRAY[1..4] OF BYTE");
        d.AddNewLine("matrix", StatDekla, "ARRAY[0..1, 0..2] OF INT");
        d.AddNewLine("satz", StatDekla, "STRUCT");
        d.AddNewLine("zaehler", StatDekla, "DINT");
    }
    d.AddNewLine("tmp", TempDekla, "WORD");
}

// One block to build: Kind and Nr go to the block's constructor, Lines to Statements(). Operands
// with "#" only fit kinds other than OB, since Block() declares nothing for an OB.
struct Program {
    TOpt Kind;
    uint16_t Nr;
    int Prefix;  // the block the block-file target reads the file as
    std::vector<std::string> Lines;
};

// The order of the entries gives the files their numbers, so a new entry in the middle renames
// those after it. Prefix cannot be derived from Kind: OB 1 uses 0 and OB 100 uses 3, both with
// OB_Opt.
const std::vector<Program>& Programs() {
    static const std::vector<Program> programs = {
        {OB_Opt, 1, 0, {"U E 0.0", "UN E 0.1", "= A 0.0", "S M 1.0", "R M 1.1", "FP M 2.0", "= A 0.1"}},
        {OB_Opt, 1, 0, {"L MW 10", "L 3", "+I", "T MW 12", "L MD 20", "L L#100", ">D", "SPB M001", "L 2.5",
                        "L MD 24", "*R", "T MD 28", "M001: NOP 0"}},
        {OB_Opt, 1, 0, {"L 5", "M002: T MB 30", "L MB 30", "LOOP M002", "L W#16#F0F0", "L MW 40", "UW",
                        "T MW 42", "L MW 42", "SLW 2", "T MW 44"}},
        {FB_Opt, 1, 1, {"U #start", "= #istwert", "L #sollwert", "T #zaehler"}},
        {FC_Opt, 1, 2, {"L #sollwert", "ITD", "DTR", "T #istwert", "BE"}},
        {OB_Opt, 100, 3, {"SET", "= M 0.0", "CLR", "= M 0.1"}},
    };
    return programs;
}

std::unique_ptr<TS7Bau> Block(const Program& p) {
    auto b = std::make_unique<TS7Bau>(p.Kind, p.Nr);
    // Declarations come before the statements that name them. UpdateMainDekla runs for an OB too,
    // although no line was added there.
    if (p.Kind != OB_Opt) Declarations(*b->FDeklaB, p.Kind == FB_Opt);
    b->FDeklaB->UpdateMainDekla();
    Statements(*b, p.Lines);
    return b;
}

void BlockFiles() {
    int n = 0;
    for (const Program& p : Programs()) {
        auto b = Block(p);
        const std::vector<uint8_t> bytes = b->FileBytes();
        // n is raised here, so the files written further down for the same program carry the next
        // number: block-0 belongs with section-1 and source-1.
        Put("BlockFile", "block-" + std::to_string(n++), bytes, p.Prefix);
        // The declaration section alone, as the section target reads it.
        korvex::ByteWriter w;
        b->FDeklaB->SaveToFile(w);
        // The section target counts differently from Prefix: here an FB is 0 and an FC 1, while as
        // block files they are 1 and 2. The value 2 is the one DataBlocks uses for its sections.
        const int kind = p.Kind == FB_Opt ? 0 : p.Kind == FC_Opt ? 1 : 3;
        Put("DeklaSection", "section-" + std::to_string(n), w.Take(), kind);
        Put("StlRun", "source-" + std::to_string(n), QuelleText(*b, false));
    }
    // The sample project's OB 1.
    const std::string sample =
        korvex::platform::ReadWholeFile(fs::path(KORVEX_SAMPLES_DIR) / "Demo" / "OB1.S7", korvex::blocks::BlockFileLimit);
    // The string form of Put takes no prefix, so the selector 0 is put in front by hand. The count
    // form of the constructor is needed because "\0" read as a C string would be empty.
    Put("BlockFile", "sample-ob1", std::string(1, '\0') + sample);
}

void DataBlocks() {
    // The variants build on each other: 0 has two elementary lines, 1 adds REAL, STRING and ARRAY,
    // 2 adds the STRUCT as well. Each gets its own number, DB 1 to DB 3, as all of them go into
    // the same list.
    for (int variant = 0; variant < 3; ++variant) {
        auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(static_cast<uint16_t>(variant + 1)), nullptr);
        TS7DeklaB& d = *db->DekloB();
        d.AddNewLine("w", StatDekla, "WORD");
        d.AddNewLine("i", StatDekla, "INT");
        if (variant >= 1) {
            d.AddNewLine("r", StatDekla, "REAL");
            d.AddNewLine("s", StatDekla, "STRING[8]");
            d.AddNewLine("feld", StatDekla, "ARRAY[0..7] OF BOOL");
        }
        if (variant == 2) d.AddNewLine("satz", StatDekla, "STRUCT");
        d.UpdateMainDekla();
        // Ownership passes to the list, and saved is only a borrowed pointer. Moving the
        // unique_ptr does not move the block itself, so d, which is used again below, depends on
        // the list keeping that same object alive.
        TS7DB* saved = DbList().SetBlock(std::move(db));
        // The block must write its file before the file is read back: the seed is what the block
        // stored on disk, not bytes put together here.
        saved->SaveToFile();
        const std::string file = saved->GetFileNameStr();
        Put("DataBlock", "db-" + std::to_string(variant),
            korvex::platform::ReadWholeFile(file, korvex::blocks::BlockFileLimit));
        korvex::ByteWriter w;
        d.SaveToFile(w);
        Put("DeklaSection", "db-section-" + std::to_string(variant), w.Take(), 2);
    }
}

void CpuSettings() {
    TCpuProps defaults;
    Put("CpuProps", "defaults", defaults.FileBytes());
    TCpuProps changed;
    changed.RemMerker = 16;
    changed.RemZeiten = 4;
    changed.OB35Zeit_ms = 250;
    Put("CpuProps", "changed", changed.FileBytes());
}

template <class F>
std::vector<uint8_t> StoredFeature(const F& f) {
    // Works for each feature class that has StoreFeature. The stream is closed before its bytes
    // are taken, the same order PlantStreams keeps.
    TZStream out;
    out.WriteOpenMemory("feature");
    f.StoreFeature(out);
    out.Close();
    return out.TakeBytes();
}

void Features() {
    TFeatureMultiLine path(nullptr, 0, {1000000, 500000, 0});
    Put("Feature", "multiline-new", StoredFeature(path), 0);
    // The same object is stored a second time, so this seed contains the point from the
    // constructor plus the changes made here. The order of the two Put calls matters.
    path.FVectPoints->AddPoint({0, -300000, 200000});
    path.FVectPoints->FHatSeitenTeil = path.FVectPoints->FHatBodenTeil = true;
    path.FVectPoints->FLineToKante = {0, 50000, 0};
    Put("Feature", "multiline-edges", StoredFeature(path), 0);
    TFeatureBuendig buendig(nullptr, 0);
    buendig.SetBuendigY(tb2Rec);
    Put("Feature", "buendig", StoredFeature(buendig), 1);
    // The one feature seed given as literal bytes. Prefix 2 sets it apart from the stored one
    // above, which has prefix 1.
    Put("Feature", "buendig-v40", std::vector<uint8_t>{0x88, 0x00}, 2);
}

void ProductTelegrams() {
    TDynBaseData plain;
    TXStream a;
    plain.SendData(a);
    // A telegram is binary, so the string is built with its length and keeps zero bytes. There is
    // no prefix, since the target reads the whole input as the telegram.
    Put("ProductTelegram", "defaults", std::string(reinterpret_cast<const char*>(a.Telegram().data()), a.Telegram().size()));
    TDynBaseData marked;
    // A positive number, two flags and a negative number, so that the comparison after sending
    // again has more to work on than a default product.
    marked.DynKennung = 4711;
    marked.DynRandomColor = true;
    marked.DynMitLabel = true;
    marked.DynEinsinkTiefe_my = -250;
    TXStream b;
    marked.SendData(b);
    Put("ProductTelegram", "marked", std::string(reinterpret_cast<const char*>(b.Telegram().data()), b.Telegram().size()));
}

void IniFiles() {
    korvex::platform::IniFile ini;
    ini.WriteString("MainWindow", "Left", "10");
    ini.WriteInteger("MainWindow", "Top", 20);
    ini.WriteString("Schnittstelle", "Name", "Zähler");
    ini.WriteFloat("Options", "Faktor", 1.5);
    ini.WriteBool("Options", "AutoStart", true);
    Put("IniRoundTrip", "projekt", ini.SaveToString());
    korvex::platform::IniFile unix;
    // Must be set before SaveToString, which writes the text; the first file keeps the default
    // line break.
    unix.SetLineBreak("\n");
    unix.WriteString("Eigen", "lpName", "KORVEX_SCHNITTSTELLE");
    unix.WriteString("FormPos", "Main", "0,0,800,600");
    Put("IniRoundTrip", "settings", unix.SaveToString());
    korvex::platform::IniFile utf8;
    // The text starts with the UTF-8 byte order mark. The escape \xBF ends at the semicolon; a hex
    // digit in that place would be read as part of it. The key added afterwards makes the saved
    // file a mix of loaded and new lines.
    utf8.LoadFromString("\xEF\xBB\xBF; kept comment\n[S]\nName=Zähler\n");
    utf8.WriteString("S", "Neu", "ä");
    Put("IniRoundTrip", "utf8", utf8.SaveToString());
}

void PlcOpenXml() {
    // The document shapes the importer reads, written by the program's XML library.
    const char* const kinds[] = {"<INT/>", "<BOOL/>", "<REAL/>", "<derived name=\"MyUdt\"/>",
                                 "<array><dimension lower=\"0\" upper=\"9\"/><baseType><INT/></baseType></array>",
                                 "<array><dimension lower=\"1\" upper=\"3\"/><baseType><derived name=\"T\"/></baseType></array>",
                                 "<string length=\"20\"/>"};
    int n = 0;
    for (const char* kind : kinds) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<globalVars name=\"GVL\">\n";
        // n gives the variable's name, its address and the file's name, and is raised only when
        // the file is written. For n = 3 that is v3 at %MW6 in gvl-3.
        xml += std::string("  <variable name=\"v") + std::to_string(n) + "\" address=\"%MW" + std::to_string(2 * n) +
               "\"><type>" + kind + "</type><documentation><xhtml>Kommentar</xhtml></documentation></variable>\n";
        // A second variable without address and documentation, so each file also shows the reader
        // the short form.
        xml += "  <variable name=\"b\"><type><BOOL/></type></variable>\n</globalVars>\n";
        Put("PlcOpenXml", "gvl-" + std::to_string(n++), xml);
    }
}

void PlantStreams() {
    int n = 0;
    for (const TModulTypeInfo& type : TModulTypeRegistry::Instance().ElementTypes()) {
        korvex::fuzz::ResetAfterInput();
        // The origin must exist before the next step asks for its stream name.
        if (!Ursprung()) NewElUrsprung();
        try {
            // If the class is the origin's own, the element is already there and is not created a
            // second time.
            if (Ursprung()->ZStreamName() != type.StreamName) korvex::CreateElementByName(type.StreamName);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", type.StreamName.c_str(), e.what());
            // Leaves before n is raised, so a class that cannot be created alone takes no number.
            // The file numbers have no gaps and need not match the place in the registry.
            continue;
        }
        TZStream out;
        out.WriteOpenMemory("Anlage.SAN");
        // The version goes in front of the elements.
        out.WriteStreamFileVersion();
        Ursprung()->SpeichereEl(out, true);
        out.Close();
        Put("PlantStream", std::to_string(n++) + "-" + type.StreamName, out.TakeBytes());
    }
}

// Whole plant files as the plant editor writes them: one per element class, one with every
// class, and the samples' plants.
void PlantFiles() {
    korvex::shell::TAnlageEdit edit;
    int n = 0;
    for (const TModulTypeInfo& type : TModulTypeRegistry::Instance().ElementTypes()) {
        korvex::fuzz::ResetAfterInput();
        // Makes the new plant before Ursprung() is used below; unlike PlantStreams, this loop does
        // not test for a missing origin.
        edit.NewAnlageEdit();
        try {
            if (Ursprung()->ZStreamName() != type.StreamName) korvex::CreateElementByName(type.StreamName);
        } catch (const std::exception&) {
            continue;  // told by PlantStreams
        }
        Put("PlantLoad", std::to_string(n++) + "-" + type.StreamName, edit.WriteAnlageBytes());
    }
    korvex::fuzz::ResetAfterInput();
    edit.NewAnlageEdit();
    // No reset inside this loop: the elements gather in one plant, which is written once at the
    // end.
    for (const TModulTypeInfo& type : TModulTypeRegistry::Instance().ElementTypes()) {
        try {
            if (Ursprung()->ZStreamName() != type.StreamName) korvex::CreateElementByName(type.StreamName);
        } catch (const std::exception&) {
            // a class that needs a father of its own kind is left out
        }
    }
    Put("PlantLoad", "every-class", edit.WriteAnlageBytes());
    korvex::fuzz::ResetAfterInput();
    for (const char* sample : {"Conveyor", "Sorting"}) {
        // 16 << 20 is 16777216 bytes, the same bound the seed run sets for a file it reads.
        constexpr korvex::platform::FileLimit limit{size_t{16} << 20, "a sample plant"};
        Put("PlantLoad", std::string("sample-") + sample,
            korvex::platform::ReadWholeFile(fs::path(KORVEX_SAMPLES_DIR) / sample / "Anlage.SAN", limit));
    }
}

// A program and its units apart by form feeds: units that name the next one twice, a unit
// that names itself, tasks and procedures of one name in several units.
void MacroUnits() {
    std::string fanOut = "MAKROPRG\r\n  EXTERNAL <u1.qmu>\r\n  CALL p1\r\nMAKROPRG_END\r\n";
    // Each unit names the next one twice, so a reader that followed every EXTERNAL anew would
    // reach u2 twice, u3 four times and u8 128 times. The last unit names u9.qmu, for which the
    // loop adds no section.
    for (int i = 1; i <= 8; ++i) {
        const std::string next = "u" + std::to_string(i + 1) + ".qmu";
        fanOut += "\fPROCEDURE p" + std::to_string(i) + "\r\n  EXTERNAL <" + next + ">\r\n  EXTERNAL <" + next +
                  ">\r\n  REPORT <" + std::to_string(i) + ">\r\nPROCEDURE_END\r\n";
    }
    Put("MacroUnits", "fan-out", fanOut);
    // Covers a unit that names itself, two units that name each other's partner u1.qmu, a
    // procedure p in both, a unit name in capitals, and a stray line after the last block.
    Put("MacroUnits", "self-and-tasks",
        "MAKROPRG\r\n  EXTERNAL <u1.qmu>\r\n  EXTERNAL <U2.QMU>\r\n  CALL t\r\n  CALL p\r\nMAKROPRG_END\r\n"
        "\fPROCEDURE p\r\n  EXTERNAL <u1.qmu>\r\n  CALL t\r\nPROCEDURE_END\r\nTASK t\r\n  INC_REPORTLINES\r\n"
        "  TERMINATE\r\nTASK_END\r\n"
        "\fPROCEDURE p\r\n  REPORT <two>\r\n  EXTERNAL <u1.qmu>\r\nPROCEDURE_END\r\n  not a block\r\n");
}

// Macros of every kind of statement: blocks, procedures and tasks, conditions, functions in
// their positions, constants and variables of each type.
void MacroTexts() {
    // Functions stand as operands of other functions here, and the texts in angle brackets include
    // one with a comma and a blank.
    Put("MacroParse", "plant",
        "MAKROPRG\r\n  VAR n INTEGER\r\n  VAR s STRING\r\n  VAR r REAL\r\n  VAR b BOOLEAN\r\n  RUN\r\n"
        "  WAIT_VT <10000> // ten seconds\r\n  BitOnOff <M 0.0>\r\n  IF ReadPlcBit <A 0.0> NOT\r\n"
        "    REPORT <off>\r\n  ELSE\r\n    REPORT_NORM <on> VT\r\n  IF_END\r\n"
        "  Assign_I %n ADD_I ReadPlcInt <DB1.DBW 0> MUL_I <2> <3>\r\n  ASSIGN_S %r <1.5>\r\n"
        "  ASSIGN_S %b <TRUE>\r\n  ASSIGN_S %s <a, b>\r\n  INC %n <$10>\r\n"
        "  IF EQUALINT <1> DIV_I %n <100>\r\n    REPORT_NORM <ok>\r\n  IF_END\r\n"
        "  WAIT_FOR VT_IN_RANGE <5000> <100> NOT\r\n  STOP\r\n  CheckReportCount <end>\r\nMAKROPRG_END\r\n");
    // Here the procedure and the task stand inside the main program; MacroUnits has them in units
    // of their own.
    Put("MacroParse", "blocks",
        "MAKROPRG\r\n  VAR n INTEGER\r\n  EXTERNAL <unit.qmu>\r\n  PROCEDURE p\r\n    ALLMODUL STATIKS\r\n      REPORT ElName\r\n"
        "      CONTINUE\r\n    ALLMODUL_END\r\n  PROCEDURE_END\r\n  TASK t\r\n    INC %n\r\n    TERMINATE\r\n"
        "  TASK_END\r\n  CALL p\r\n  CALL t\r\n  OPEN <SymTabelle>\r\n  ScrollDownUp\r\n  CLOSE <GRAFIKS>\r\n"
        "MAKROPRG_END\r\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvex_fuzz_seeds <folder>\n");
        return 2;
    }
    // Resolved before StartUp, so a relative argument means the folder the caller was in.
    gRoot = fs::absolute(argv[1]);
    korvex::fuzz::StartUp();
    BlockFiles();
    DataBlocks();
    CpuSettings();
    Features();
    ProductTelegrams();
    IniFiles();
    PlcOpenXml();
    MacroTexts();
    MacroUnits();
    // Put is overloaded and has a default argument, so its bare name does not fit here; the lambda
    // picks the byte form without prefix.
    korvex::fuzz::CouplingTelegrams([](const std::string& t, const std::string& n, const std::vector<uint8_t>& b) { Put(t, n, b); });
    korvex::fuzz::ResetAfterInput();
    // Runs before PlantFiles, which skips a class that fails without a message because this step
    // has already reported it.
    PlantStreams();
    korvex::fuzz::ResetAfterInput();
    PlantFiles();
    korvex::fuzz::ResetAfterInput();
    std::printf("seeds written to %s\n", gRoot.c_str());
    return 0;
}
