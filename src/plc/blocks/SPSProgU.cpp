/*
 * Holds the PLC program of a project: it loads, saves, resets, compiles and exports the blocks and
 * opens their editors. The blocks live in program-wide lists (DbList, UdtList, CodeBausteinList,
 * DeklaList) and compiled code in S7Mem; TSPSProg directs these and owns the CPU settings. Editors
 * and plant control are reached through an interface pointer and hooks that may be unset, so their
 * users test them first. RegisterSpsProg connects the other modules to this one and lets the
 * project create its TSPSProg. Failures already shown to the user travel on as EAbort, which the
 * callers here do not report again.
 */
#include "plc/blocks/SPSProgU.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/ErrorNumbers.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/MsgDlgTypes.h"
#include "core/Location.h"
#include "core/Notification.h"
#include "core/ProgressMeldung.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/TextUtils.h"
#include "core/TimeStamp.h"
#include "core/platform/TextCodec.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/PlatformError.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/S7Quelle.h"
#include "plc/blocks/UdtList.h"
#include "plc/cpu/CpuIdleJobs.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7MemU.h"
#include "plc/cpu/ZwischenList.h"
#include "plc/types/BlockNames.h"

namespace fs = std::filesystem;
using korvex::blocks::BlockFolder;

namespace korvex::blocks {

// One shared set, created on first use, so hooks can be installed before any program object
// exists.
TSpsProgHooks& SpsProgHooks() {
    static TSpsProgHooks h;
    return h;
}

namespace {
// Neither pointer owns its object. gEditors is null until SetBlockEditors is called; gSpsProg is
// set by the TSPSProg constructor and reset by its destructor.
IBlockEditors* gEditors = nullptr;
TSPSProg* gSpsProg = nullptr;
}  // namespace

void SetBlockEditors(IBlockEditors* editors) noexcept { gEditors = editors; }
IBlockEditors* BlockEditors() noexcept { return gEditors; }

}  // namespace korvex::blocks

namespace {

using korvex::blocks::SpsProgHooks;

// Calling an empty std::function throws, so this test is what makes a hook optional.
void CallHook(const std::function<void()>& f) {
    if (f) f();
}

bool IsCodeKind(TOpt t) { return t == OB_Opt || t == FB_Opt || t == SFBOpt || t == FC_Opt || t == SFCOpt; }

// The files of the project folder whose names start with prefix and end with suffix,
// ignoring case, in name order (collected before anything is changed).
std::vector<fs::path> FilesMatching(const std::string& prefix, const std::string& suffix) {
    std::vector<fs::path> found;
    std::error_code ec;
    // The error_code forms do not throw: a folder that is missing or cannot be read ends the loop,
    // and the result is empty or holds what was found so far.
    for (fs::directory_iterator it(BlockFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        const std::string up = korvex::UpperAscii(name);
        // The length test keeps prefix and suffix from sharing characters and keeps the suffix
        // position from going below zero.
        if (up.size() >= prefix.size() + suffix.size() && up.compare(0, prefix.size(), korvex::UpperAscii(prefix)) == 0 &&
            up.compare(up.size() - suffix.size(), suffix.size(), korvex::UpperAscii(suffix)) == 0)
            found.push_back(it->path());
    }
    // Order is by characters, not by number: UDT10.S7 comes before UDT2.S7.
    std::sort(found.begin(), found.end());
    return found;
}

// Drops the kind that the name parser also delivers. Callers take a negative result as a name
// without a block number and skip the file.
int16_t NumberOf(const fs::path& file) {
    TOpt kind;
    int16_t nr;
    FileNameToBauTypNr(file.filename().string(), kind, nr);
    return nr;
}

// Registered by address in RegisterSpsProg, so it has to exist for the whole run of the program.
korvex::blocks::TProgramNeighbours gNeighbours;

}  // namespace


// ---- the declarations' neighbours ---------------------------------------------------------

TS7DeklaB* korvex::blocks::TProgramNeighbours::UdtDeklaByName(std::string_view name) {
    // An unknown name gives null, and so does a type that has no declaration to hand out.
    TUdt* u = UdtList().GetUserDefinedType(std::string(name));
    return u ? u->DekloB() : nullptr;
}

TS7DeklaB* korvex::blocks::TProgramNeighbours::UdtDeklaByNr(int32_t nr) {
    TUdt* u = UdtList().GetUserDefinedTypeByNr(nr);
    return u ? u->DekloB() : nullptr;
}

bool korvex::blocks::TProgramNeighbours::LoadBlock(TOpt kind, uint16_t nr) {
    if (kind == DB_Opt) return DbList().GiveDBlock(nr) != nullptr;
    if (!IsCodeKind(kind)) return false;
    // The structured-text interface is asked only when the list has no code block of that kind and
    // number.
    return CodeBausteinList().GetCodeBaustein(kind, nr) != nullptr || CodeBausteinList().StInterface(kind, nr) != nullptr;
}

bool korvex::blocks::TProgramNeighbours::CompilerNeedsIDB(uint16_t dbNr, TS7DeklaB* fbDekla) {
    return DbList().CompilerNeedsIDB(dbNr, fbDekla);
}

bool korvex::blocks::TProgramNeighbours::ReadHeaderAlignOrder(BoundedReader& in, TOpt /*kind*/, int32_t version,
                                                              TAlignOrder& order) {
    // The header is read into a temporary only to learn its align order. On failure order keeps
    // the caller's value, so it may be used only after true.
    TS7BauKopf kopf;
    try {
        kopf.ReadStored(in, version);
    } catch (const std::exception&) {
        return false;  // a broken header has no order
    }
    order = kopf.DeklaAlignOrder();
    return true;
}

void korvex::blocks::TProgramNeighbours::SaveBlock(TOpt kind, uint16_t nr, TS7DeklaB* /*dekla*/) {
    // Works on the block the list delivers, not on the declaration passed in; other kinds of block
    // are left alone.
    if (IsCodeKind(kind))
        if (TCustomBaustein* b = CodeBausteinList().GetCodeBaustein(kind, nr)) b->SaveToFile();
}

// ---- lifecycle -----------------------------------------------------------------------

TSPSProg::TSPSProg() : FCpuProps(std::make_unique<TCpuProps>()) {
    // Set before the clearing, so that code reached from there already finds this object through
    // SPSProg(). FCpuProps exists by then as well, since the initialiser list made it and
    // ClearUpSpsProg uses it.
    korvex::blocks::gSpsProg = this;
    ClearUpSpsProg();
}

TSPSProg::~TSPSProg() {
    FWatchDog.Stop();
    FWatchDogAktiv = false;
    korvex::blocks::NetzClipboard().reset();
    // A newer program may have registered itself in the meantime; its pointer must survive the end
    // of the older one.
    if (korvex::blocks::gSpsProg == this) korvex::blocks::gSpsProg = nullptr;
}

TSPSProg* SPSProg() { return korvex::blocks::gSpsProg; }

// Gives a valid reference even without a program, then to one shared fallback object. A reference
// to the program's own settings ends with the program, so callers should fetch it anew rather than
// keep it.
TCpuProps& ProgCpuProps() {
    static TCpuProps fallback;
    TSPSProg* p = SPSProg();
    return p ? p->CpuProps() : fallback;
}

void TSPSProg::ClearUpSpsProg() {
    // A cleared program watches nothing: the next load starts the watchdog it asks for.
    FWatchDog.Stop();
    FWatchDogAktiv = false;
    ZwischenList().Clear();
    korvex::cpu::ClearIdleJobs();
    Ob100IstGelaufen = false;
    ResetCpu();
    S7Mem().ClearUpMemManager();
    // Instance data blocks refer to their FBs' declarations: the data blocks go first.
    DbList().ClearUpDbList();
    CodeBausteinList().ClearUpCodeBausteinList();
    UdtList().ClearUpUdtList();
    DeklaList().ClearUpDeklaList();
    FCpuProps->ClearUpCpuProps();
    // A last check after all lists have been cleared: blocks still in the list are traced and
    // removed in a second pass.
    if (CodeBausteinList().Count() > 0) {
        TraceMsg("TCodeBausteinList not initialized properly!");
        CodeBausteinList().ClearUpCodeBausteinList();
    }
}

// The reset empties the memory and the lists first; then OB 1 is written to the block folder. An
// OB 1 file already there is kept.
void TSPSProg::NewSpsProg() {
    SpsUrloeschenClick();
    CreateOBx_if_not_exists(1);
}

void TSPSProg::LoadCpuProps() {
    if (!FCpuProps) FCpuProps = std::make_unique<TCpuProps>();
    // The name on disk may differ in upper and lower case from DefaultName, so it is resolved
    // against the folder first.
    FCpuProps->LoadFromFile(korvex::platform::ResolveFileNoCase(BlockFolder(), DefaultName).string());
}

// False means that the program was not loaded completely. A folder without the program file gives
// false without a message; the handlers below are tried in order, so the general one has to stay
// last.
bool TSPSProg::Load() {
    if (!korvex::platform::FindFileNoCase(BlockFolder(), DefaultName)) return false;
    try {
        QuickLoadProg();
        return true;
    } catch (const korvex::EAbort&) {
        return false;  // the reader said why
    } catch (const korvex::platform::FileError& e) {
        // A read-only or locked folder: Korvex goes on with what it could read (the blocks
        // are still read when they are asked for), and the user learns why saving fails.
        ErrorBox(std::string("#110717_1204\r\n") + e.what() +
                 "\r\nKorvex arbeitet nicht mit schreibgeschützten oder anderweitig\r\n"
                 "zugriffsbeschränkten Dateien.\r\n\r\n"
                 "Bitte kopieren Sie zuvor die Projektordner auf Ihre Festplatte\r\n"
                 "heben Sie ggfs. den Schreibschutz auf.");
        return false;
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return false;
    }
}

void TSPSProg::QuickLoadProg() {
    TProjectPart::QuickLoad();
    LoadCpuProps();
    // Has to follow LoadCpuProps, which would otherwise bring back the stored value.
    if (TraceMode) FCpuProps->AutoSave = false;
    // Stopped in any case, so that a watchdog of the program loaded before does not run on when
    // the new settings ask for none.
    FWatchDog.Stop();
    FWatchDogAktiv = FCpuProps->WatchDog;
    if (FWatchDogAktiv) FWatchDog.Start(1000);
    // The copy comes before the conversion because the conversion rewrites block files in place.
    // If Backup_S7 throws, no file has been converted yet. The UDT list is loaded last, after its
    // files have been converted.
    if (Check_UdtX_S7_vorhanden()) {
        Backup_S7();
        ConvertAllOldUdtUses();
    }
    UdtList().UdtListLoad();
}

// Reacts to two steps of the project's load and ignores the others. Load's result is not passed
// on.
void TSPSProg::LoadStep(korvex::TProjektLoadStep step, TProjekt& /*projekt*/) {
    if (step == korvex::plCpuProps) LoadCpuProps();
    else if (step == korvex::plSpsProg) Load();
}

void TSPSProg::SaveStep(korvex::TProjektSaveStep step, TProjekt& /*projekt*/) {
    if (step != korvex::psSpsProg) return;
    // The part that failed has said why.
    if (!SaveSpsProg()) throw korvex::EAbort();
}

namespace {

bool EditorsModified() {
    auto* editors = korvex::blocks::BlockEditors();
    return editors && editors->AnyModified();
}

// A store carries two marks, one for itself and one for its declaration; either makes it unsaved.
// A store without a declaration is judged by its own mark.
bool StoreModified(const TCustomDataStore& store) {
    return store.FModified || (store.DekloB() && store.DekloB()->FModified);
}

}  // namespace

// Ends at the first change found, with the cheap tests first. Only blocks held by the lists are
// looked at; files in the folder are not opened for it.
bool TSPSProg::GetModified() const {
    if (FModified || EditorsModified()) return true;
    // Blocks changed in memory (by a macro, a conversion, a new instance DB) are unsaved
    // changes as much as those of an open editor.
    for (int32_t i = 0; i < CodeBausteinList().Count(); ++i)
        if (CodeBausteinList().Item(i)->GetBauModified()) return true;
    for (std::size_t i = 0; i < DbList().Count(); ++i)
        if (StoreModified(*DbList().Item(i))) return true;
    for (int32_t i = 0; i < UdtList().Count(); ++i)
        if (StoreModified(*UdtList().Item(i))) return true;
    return false;
}

bool TSPSProg::SaveQuery() {
    // The open editors ask for their blocks; the rest of the program is the project's
    // question.
    if (!EditorsModified()) return true;
    const int32_t r = MessageDlgNearCursor("Änderungen in '" + DefaultName + "' speichern?", korvex::mtConfirmation,
                                           korvex::mbYesNoCancel, korvex::mrYes);
    if (r == korvex::mrCancel) return false;
    if (r == korvex::mrYes) SaveSpsProg();
    return true;
}

// Turns the exceptions of QuickSave into a result: false means that the user has been told, so
// callers need not show another message.
bool TSPSProg::SaveSpsProg() {
    try {
        QuickSave(DefaultName);
        return true;
    } catch (const korvex::EAbort&) {
        return false;  // the save said why
    } catch (const std::exception& e) {
        // A failed save is reported: the project must not count as saved.
        ErrorBox(e.what());
        return false;
    }
}

void TSPSProg::QuickSave(const std::string& fileName) {
    // Block by block; the first that cannot be saved ends the save (those before it stay
    // saved, it and those after it stay modified).
    // A data block's message may not name its file: the save says which one it was.
    const auto saveStore = [](const std::string& name, const std::function<void()>& save) {
        try {
            save();
        } catch (const korvex::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            const std::string text = e.what();
            // The file name is added only when the message lacks it: "disk full" for DB5.s7
            // becomes "disk full" with "DB5.s7" on the next line, while a text that already names
            // DB5.s7 stays unchanged.
            throw EMakroException(text.find(name) == std::string::npos ? text + "\r\n" + name : text);
        }
    };
    for (std::size_t i = 0; i < DbList().Count(); ++i) {
        TS7DB* db = DbList().Item(i);
        saveStore(db->GetFileNameStr(), [db] {
            // Fetches the values from the PLC memory into the block first; without this step the
            // file would get the values from before the program ran.
            db->GetDataFromMemToDl();
            db->SaveToFile();
        });
    }
    for (int32_t i = 0; i < UdtList().Count(); ++i) {
        TUdt* udt = UdtList().Item(i);
        saveStore(udt->FileNameStr(), [udt] { udt->UdtSaveToFile(); });
    }
    // Code blocks report failure by their result and not by an exception, so false is turned into
    // the EAbort that ends the save.
    for (int32_t i = 0; i < CodeBausteinList().Count(); ++i)
        if (!CodeBausteinList().Item(i)->SaveToFile()) throw korvex::EAbort();  // it said why
    if (auto* editors = korvex::blocks::BlockEditors()) editors->SaveAll();
    // fileName applies to the CPU settings alone; the blocks go to files of their own names.
    FCpuProps->SaveToFile(korvex::platform::ResolveFileNoCase(BlockFolder(), fileName).string());
    // Reached only when every step before it went through, so a save that broke off leaves the
    // program marked as modified.
    FModified = false;
}

// ---- old UDT files -------------------------------------------------------------------

bool TSPSProg::Check_UdtX_S7_vorhanden() const { return !FilesMatching("UDT", ".S7").empty(); }

// Copies the .S7 and .sym files of the project folder into a new subfolder and returns its path.
// Subfolders are not entered, so earlier backups are not copied again. Any failure is thrown,
// which keeps QuickLoadProg from starting the conversion.
std::string TSPSProg::Backup_S7() {
    const fs::path folder(BlockFolder());
    std::string name = "BAK_S7_" + TimeStampKey();
    // A second conversion within the same minute gets a folder of its own.
    for (int i = 2; fs::exists(folder / name); ++i) name = "BAK_S7_" + TimeStampKey() + "_" + std::to_string(i);
    std::error_code ec;
    fs::create_directory(folder / name, ec);
    if (ec) throw korvex::platform::MakeFileError("Sicherungsordner anlegen", folder / name, ec.value());
    for (const char* mask : {".S7", ".sym"})
        for (const fs::path& f : FilesMatching("", mask)) {
            const fs::path target = folder / name / f.filename();
            if (!fs::exists(target)) korvex::platform::SaveFileIfChanged(target, korvex::platform::ReadWholeFile(f, korvex::blocks::BlockFileLimit));
        }
    return (folder / name).string();
}

// The UDT files are converted first, since data blocks and code blocks may use these types. The
// others are then loaded and written back. The file lists are complete before a loop starts, so
// files written during the loop cannot disturb it.
void TSPSProg::ConvertAllOldUdtUses() {
    for (const fs::path& f : FilesMatching("UDT", ".S7")) {
        const int16_t nr = NumberOf(f);
        // The cast below would turn a negative number into a large valid-looking one: -1 becomes
        // 65535.
        if (nr < 0) continue;
        UdtList().ConvertOldUdtFile(f.string(), static_cast<uint16_t>(nr));
    }
    for (const fs::path& f : FilesMatching("DB", ".S7")) {
        const int16_t nr = NumberOf(f);
        if (nr < 0) continue;
        if (TS7DB* db = DbList().GiveDBlock(static_cast<uint16_t>(nr))) db->SaveToFile();
    }
    const std::pair<const char*, TOpt> codeKinds[] = {{"FC", FC_Opt}, {"SFC", SFCOpt}, {"FB", FB_Opt}, {"SFB", SFBOpt}};
    for (const auto& [prefix, kind] : codeKinds)
        for (const fs::path& f : FilesMatching(prefix, ".S7")) {
            TOpt k;
            int16_t nr;
            FileNameToBauTypNr(f.filename().string(), k, nr);
            if (k != kind || nr < 0) continue;  // "FB" also matches "FBS" files of other kinds
            // A local block object, not one from CodeBausteinList, so the conversion leaves no
            // code blocks behind in the list.
            TS7Bau bau(kind, static_cast<uint16_t>(nr));
            bau.LoadCodeFromFile(f.string());
            bau.SaveToFile();
        }
}

// ---- reset ---------------------------------------------------------------------------

void TSPSProg::ResetSps() {
    // The plant is stopped before its memory changes. The hook is called again at the end, so it
    // must cope with a plant that already stands still.
    CallHook(SpsProgHooks().StopPlant);
    // Called directly because CallHook takes hooks without an argument only. The limits come from
    // the CPU settings here, whereas SpsUrloeschenClick passes 0 and empties all timers and
    // counters.
    if (SpsProgHooks().ResetMem) SpsProgHooks().ResetMem(FCpuProps->RemMerker);
    ResetTimersFrom(FCpuProps->RemZeiten);
    ResetCountersFrom(FCpuProps->RemZaehler);
    // Reset together with ArmOb100, so that the next start treats OB 100 as not yet run.
    Ob100IstGelaufen = false;
    CallHook(SpsProgHooks().ArmOb100);
    ResetCpu();
    CallHook(SpsProgHooks().StopPlant);
}

void TSPSProg::SpsUrloeschenClick() {
    // Held until the end of the method, so it covers the closing of the editors as well as the
    // clearing of the lists.
    korvex::TNotificationBlock block;
    CallHook(SpsProgHooks().StopPlant);
    auto* editors = korvex::blocks::BlockEditors();
    // Editors show blocks that belong to the lists below, so they are closed before those blocks
    // are deleted.
    if (editors) editors->CloseAll();
    if (SpsProgHooks().ResetMem) SpsProgHooks().ResetMem(0);
    for (auto& t : S7Timers) t = {};
    for (auto& z : S7Counters) z = {};
    Ob100IstGelaufen = false;
    if (editors) editors->CloseAll();
    ZwischenList().Clear();
    korvex::cpu::ClearIdleJobs();
    // Each list is cleared even when another one fails.
    auto guarded = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            TraceMsg(std::string("#261227_0930 overall reset: ") + e.what());
        }
    };
    // Data blocks go first for the same reason as in ClearUpSpsProg: instance data blocks refer to
    // FB declarations.
    guarded([] { DbList().ClearUpDbList(); });
    guarded([] { S7Mem().ClearUpMemManager(); });
    guarded([] { CodeBausteinList().ClearUpCodeBausteinList(); });
    guarded([] { UdtList().ClearUpUdtList(); });
    guarded([] { DeklaList().ClearUpDeklaList(); });
}

// ---- compile and download -------------------------------------------------------------

void TSPSProg::CreateOBx_if_not_exists(uint16_t obNr) {
    const std::string name = "OB" + std::to_string(obNr) + ".s7";
    // Compared without regard to case, so a file OB1.S7 also counts as present and is not
    // replaced.
    if (korvex::platform::FindFileNoCase(BlockFolder(), name)) return;
    TS7Bau ob(OB_Opt, obNr);  // a new OB declares its start information itself
    // The file should hold at least one network; one is added only when the new block has none.
    if (ob.Count() == 0) ob.AddNewNetz();
    ob.SaveToFile();
}

TCustomBaustein* TSPSProg::GiveOpenBau(TOpt bauTyp, uint16_t bauNr) {
    auto* editors = korvex::blocks::BlockEditors();
    return editors ? editors->GiveOpenBau(bauTyp, bauNr) : nullptr;
}

void korvex::blocks::CompileBauFirstTimeIfExists(TOpt bauTyp, uint16_t bauNr, int32_t watchNr, int32_t& errCode) {
    // Leaves errCode untouched, so the caller has to set it to 0 beforehand, as CompileOBs and
    // DownLoadBausteine do.
    if (S7Mem().Exists(bauTyp, bauNr)) return;
    // An open editor's block takes precedence over the one in the list, so what the user sees is
    // what gets compiled.
    TCustomBaustein* bau = BlockEditors() ? BlockEditors()->GiveOpenBau(bauTyp, bauNr) : nullptr;
    if (!bau) bau = CodeBausteinList().GetCodeBaustein(bauTyp, bauNr);
    if (!bau) {
        auto& st = CodeBlockServices().CompileStBlock;
        // Without a code block the structured-text compiler is asked. If there is none, or if it
        // returns false, the result is 804, which CompileOBs reads as a block that does not exist.
        if (!st || !st(bauTyp, bauNr, errCode)) errCode = 804;
        return;
    }
    // Cleared before the compiler is called, because the hook may be unset and errCode would then
    // keep an old value. The watched network is stored first too, so it is in place when compiling
    // begins.
    errCode = 0;
    bau->WatchBauNw.store(watchNr);
    if (auto& compile = CodeBlockServices().CompileEinBau) compile(*bau, errCode);
}

// Finds the line in network netz0, counted from 0, for a code position that is passed negated.
// Returns 0 when the block is no TS7Bau or has no such network.
int32_t korvex::blocks::LineAtCodePos(TOpt bauTyp, uint16_t bauNr, int32_t netz0, int32_t minusCodePos) {
    TCustomBaustein* bau = BlockEditors() ? BlockEditors()->GiveOpenBau(bauTyp, bauNr) : nullptr;
    if (!bau) bau = CodeBausteinList().GetCodeBaustein(bauTyp, bauNr);
    auto* s7 = dynamic_cast<TS7Bau*>(bau);
    if (!s7 || netz0 < 0 || netz0 >= s7->Count()) return 0;
    int32_t err = 0;
    RCodeMemAddr* rec = S7Mem().GiveCodeStart(bauTyp, bauNr, err);
    const int32_t start = rec ? rec->Start.load() : 0;
    // Gives the distance from the block's start: with start 100 and minusCodePos -120 it is -100 +
    // 120 = 20. Without a code record the start counts as 0.
    return s7->an(netz0)->FindCpuLine(-start - minusCodePos);
}

void korvex::blocks::DownLoadBausteine() {
    ZwischenList().DownLoadBausteine([](const TBauZwischen& e) {
        // A block the CPU still runs (halted at a breakpoint) keeps its code and waits.
        if (!BlockMayBeReplaced(e.ZBauTyp, e.ZBauNr)) {
            // The entry is put back before the exception ends its handling, so the block is still
            // waiting at the next download.
            ZwischenList().AddBau(e.ZBauTyp, e.ZBauNr, e.ZWatchNr);
            throw EAbort();
        }
        // The old code has to go first: CompileBauFirstTimeIfExists returns at once for a block
        // that S7Mem still holds, and the new version would not be compiled.
        S7Mem().RemoveBau(e.ZBauTyp, NrSym(e.ZBauNr));
        int32_t err = 0;
        // The program's own method is preferred because it also records and raises an OB 1 error;
        // without a program object the plain function does the compiling.
        if (TSPSProg* prog = SPSProg())
            prog->CompileBauFirstTimeIfExists(e.ZBauTyp, e.ZBauNr, e.ZWatchNr, err);
        else
            CompileBauFirstTimeIfExists(e.ZBauTyp, e.ZBauNr, e.ZWatchNr, err);
    });
}

void TSPSProg::CompileBauFirstTimeIfExists(TOpt bauTyp, uint16_t bauNr, int32_t watchNr, int32_t& errCode) {
    // Repeats the test of the plain function for a reason: without it a call that compiles nothing
    // would store the caller's errCode in FOb1Err.
    if (S7Mem().Exists(bauTyp, bauNr)) return;
    korvex::blocks::CompileBauFirstTimeIfExists(bauTyp, bauNr, watchNr, errCode);
    if (bauTyp == OB_Opt && bauNr == 1) {
        FOb1Err = errCode;
        if (errCode != 0) throw EOb1Error("OB1 kann nicht kompiliert werden");
    }
}

void TSPSProg::CompileOBs() {
    // Without a compiler installed nothing is tried, and the check for OB 1 at the end is left out
    // too.
    if (!korvex::blocks::CodeBlockServices().CompileEinBau) return;
    korvex::TProgressScope progress("Organization Blocks", "Compiling");
    FOb1Err = 0;
    // Every organisation block that runs, and each block it calls, must compile: the start
    // is refused with each failing block's first error and its place. A missing OB 2 to
    // OB 100 is no error.
    std::vector<korvex::blocks::TCompileFailure> failures;
    std::string refused;
    {
        korvex::blocks::TCompileFailureScope collect(failures);
        for (uint16_t nr : {1, 2, 3, 35, 100}) {
            // Blocks already in S7Mem are not compiled again. To force it, their code must be
            // removed first, as Reload does.
            if (S7Mem().Exists(OB_Opt, nr)) continue;
            int32_t err = 0;
            // Calls the plain function and not the method of the same name, which would throw at
            // an OB 1 error and keep the remaining blocks from being tried.
            korvex::blocks::CompileBauFirstTimeIfExists(OB_Opt, nr, -1, err);
            if (nr == 1) FOb1Err = err;
            // 804 from OB 35 adds no line, since that block may be missing; 804 from OB 1 does, as
            // does any other error from any of the five.
            if (err != 0 && (nr == 1 || err != 804))
                refused += "OB" + std::to_string(nr) + " kann nicht kompiliert werden\r\n";
        }
    }
    if (!refused.empty()) {
        // Cuts the two characters of the last "\r\n", so the message does not end in an empty
        // line. The hint below brings its own line break.
        refused.erase(refused.size() - 2);
        // The places go to the message list, where a double click opens each editor there.
        std::vector<korvex::TMeldung> entries;
        for (const auto& f : failures) entries.push_back({f.Shown(), f.Where});
        if (!entries.empty()) {
            AddMeldungList("#261228_0010 Fehler im SPS-Programm:", entries);
            refused += "\r\n(die Fehler mit ihrem Ort: Meldungen / Fehler)";
        }
        throw EOb1Error(refused);
    }
    if (!S7Mem().Exists(OB_Opt, 1)) ErrorBoxNr("", 670);
}

void TSPSProg::DownLoadBausteine() { korvex::blocks::DownLoadBausteine(); }

// ---- block access --------------------------------------------------------------------

int32_t TSPSProg::ItemAddFileName(const std::string& fileName, TOpt bauTyp, uint16_t bauNr, int32_t nwNr0,
                                  int32_t zNr) {
    // On another thread the call is repeated through the main form's queue with copies of the
    // arguments. The program is looked up again when the call runs, as it may be gone by then. The
    // result -2 tells the caller that the editor has only been requested; -1 means failure, 0 and
    // up is an editor index.
    if (!korvex::IsVclThread()) {
        korvex::platform::MainFormQueue().PostCall([=] {
            if (TSPSProg* p = SPSProg()) p->ItemAddFileName(fileName, bauTyp, bauNr, nwNr0, zNr);
        });
        return -2;
    }
    if (bauTyp == SIBOpt) {
        ErrorBox("SPSProgU: Fehler in Korvex :080526_1300 : Script hier nicht öffnen", 91);
        return -1;
    }
    std::string file = fileName;
    auto* editors = korvex::blocks::BlockEditors();
    int32_t index = -1;
    // A file name decides kind and number itself and overrides the arguments. Without a name, kind
    // and number are used as given. For UDTOpt no open editor is searched, so index stays -1 and
    // OpenEditor is called.
    if (!file.empty() && bauTyp != UDTOpt) {
        const std::string bare = ExtractBareName(file);
        // The extension is put into upper case, so DefaultExt has to be upper case as well for the
        // comparison to match.
        const std::string ext = korvex::UpperAscii(fs::path(file).extension().string());
        if (ext.empty()) {
            file += "." + DefaultExt;
        } else if (ext != "." + DefaultExt && ext != ".UDT" && ext != ".ST") {
            ErrorBoxFmt(ErrorNumberText(301), {fs::path(file).extension().string()}, 301);
            return -1;
        }
        // A name that could leave the project folder names no block of it.
        if (!korvex::platform::IsPlainFileName(file) || !korvex::platform::FindFileNoCase(BlockFolder(), file)) {
            ErrorBoxFmt(ErrorNumberText(300), {file}, 300);
            return -1;
        }
        int16_t nr;
        FileNameToBauTypNr(file, bauTyp, nr);
        // A structured-text block is named by its symbol: its editor opens by file name.
        if (ext == ".ST") bauTyp = FCSOpt, nr = 0;
        // A name without a number gives a negative nr; it becomes 0 here, since the bare cast
        // would make 65535 out of -1.
        bauNr = static_cast<uint16_t>(std::max<int16_t>(nr, 0));
        if (editors) index = editors->IndexOfBau(bare, bauTyp, bauNr);
    } else if (editors && bauTyp != UDTOpt) {
        index = editors->IndexOfBau({}, bauTyp, bauNr);
    }
    if (!S7Mem().CheckNr(bauTyp, bauNr)) {
        ErrorBoxNr("", 304);
        return -1;
    }
    if (!editors) return -1;
    // An editor already open is only brought to the front; network and line apply to newly opened
    // ones.
    if (index >= 0) {
        editors->ShowEditor(index);
        return index;
    }
    return editors->OpenEditor(bauTyp, bauNr, file, nwNr0, zNr);
}

// Resolves a name in three steps: the symbol table, then a block name such as "FC12", then the UDT
// list. At most one of the three pointers in the result is set. All stay null for an empty name,
// for a symbol that stands for something other than a block, and for a block the lists cannot
// deliver. A name found nowhere throws.
korvex::blocks::TBausteinRef TSPSProg::GiveBaustein(const std::string& name) {
    korvex::blocks::TBausteinRef r;
    if (korvex::TrimBlanks(name).empty()) {
        ErrorBox("#110718_0622\r\nEin Baustein ohne Namen kann nicht geöffnet werden.", 9);
        return r;
    }
    TAdrs adr{};
    TParaTyp typ;
    bool known = korvex::BlockNeighbours().GiveAdr(Unquote(name), nullptr, adr, typ);
    if (!known) {
        TOpt kind;
        int16_t nr;
        // The file name parser is reused for block names, so the extension is added: "FC12" is
        // read as "FC12.S7". XB_Opt or a negative number means that it was no block name.
        FileNameToBauTypNr(name + ".S7", kind, nr);
        if (kind != XB_Opt && nr >= 0) {
            adr = TAdrs{};
            adr.Opt = kind;
            adr.ByteNr = static_cast<uint16_t>(nr);
            known = true;
        }
    }
    if (!known) {
        if ((r.Udt = UdtList().GetUserDefinedType(Unquote(name)))) return r;
        throw EMakroException("Symbol " + name + " nicht in Symboltabelle oder UDT-Liste gefunden", 9);
    }
    switch (adr.Opt) {
    // The number may stand in either field. A parsed name "DB5" has DBNr 0 and ByteNr 5, so block
    // 5 is fetched through ByteNr; a DBNr other than 0 takes precedence.
    case DB_Opt: r.Db = DbList().GiveDBlock(adr.Opt == DB_Opt && adr.DBNr ? adr.DBNr : adr.ByteNr); break;
    case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt:
        r.Code = CodeBausteinList().GetCodeBaustein(adr.Opt, adr.ByteNr);
        break;
    case UDTOpt: r.Udt = UdtList().GetUserDefinedTypeByNr(adr.ByteNr); break;
    default: break;
    }
    return r;
}

int32_t TSPSProg::ItemAddTypNr(TOpt bauTyp, uint16_t bauNr) {
    auto* editors = korvex::blocks::BlockEditors();
    if (!editors) return -1;
    // Only kinds that have an editor pass; anything else is a caller's mistake and goes to the
    // trace, not to the user.
    switch (bauTyp) {
    case DB_Opt: case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case UDTOpt: case OBSOpt:
    case FBSOpt: case FCSOpt: break;
    default: TraceMsg("Schwerer Fehler in TSPSProg.ItemAddTypNr"); return -1;
    }
    int32_t index = editors->IndexOfBau({}, bauTyp, bauNr);
    if (index < 0) index = editors->OpenEditor(bauTyp, bauNr, {}, -1, 0);
    if (index >= 0) editors->ShowEditor(index);
    return index;
}

int32_t TSPSProg::ItemAddUdtName(const std::string& udtName) {
    auto* editors = korvex::blocks::BlockEditors();
    if (!editors) return -1;
    // Types are found by name here. The number is a fixed argument that has to be the same in the
    // search and in OpenEditor, or an open editor would not be found again.
    int32_t index = editors->IndexOfBau(udtName, UDTOpt, 65535);
    if (index < 0) {
        // The type must exist before its editor opens, so an unknown name creates a new type as a
        // side effect.
        if (!UdtList().GetUserDefinedType(udtName)) UdtList().CreateUserDefinedTypeBySym(udtName);
        index = editors->OpenEditor(UDTOpt, 65535, udtName, -1, 0);
    }
    if (index >= 0) editors->ShowEditor(index);
    return index;
}

// Opens the editor a location points to and then marks the place in it. Failures go to the trace;
// no message box appears from here.
void TSPSProg::ItemAddLocation(TLocation& location) {
    auto* bauLoc = dynamic_cast<TLocationBau*>(&location);
    if (!bauLoc) {
        TraceMsg("TSPSProg: Unbekannter LocationBereich");
        return;
    }
    const TBauLocInfo& info = bauLoc->BauLocInfo();
    const auto kind = static_cast<TOpt>(info.LBauTyp);
    const auto nr = static_cast<uint16_t>(info.LBauNr);
    int32_t index = -1;
    const char* failed = "SpsProg: Schwerer Fehler";
    switch (location.LocBereich()) {
    case lbS7Editor: case lbBauStein: index = ItemAddTypNr(kind, nr); break;
    case lbDeklaB:
        index = kind == UDTOpt ? ItemAddUdtName(info.LBauName) : ItemAddTypNr(kind, nr);
        failed = "#150114_1824 SpsProg: Schwerer Fehler";
        break;
    // Opening is all that happens for this kind of location; no place is marked.
    case lbUdtEditor: ItemAddUdtName(info.LBauName); return;
    default: TraceMsg("TSPSProg: Unbekannter LocationBereich"); return;
    }
    if (index < 0) {
        TraceMsg(failed);
        return;
    }
    // A location that means the block as a whole has no place inside it to mark.
    if (location.LocBereich() == lbBauStein) return;
    try {
        // BlockEditors() cannot be null at this point: an index of 0 or more comes only from the
        // editors themselves.
        korvex::blocks::BlockEditors()->MarkLocation(index, location);
    } catch (const std::exception&) {
        TraceMsg("SpsProg spricht unbekanntes MDIChildWindow an");
    }
}

void TSPSProg::CloseItem(const std::string& bauSym, TOpt bauTyp, uint16_t bauNr) {
    auto* editors = korvex::blocks::BlockEditors();
    if (!editors) return;
    const int32_t index = editors->IndexOfBau(bauSym, bauTyp, bauNr);
    if (index >= 0) editors->CloseItem(index);
}

void TSPSProg::CloseAll() {
    // Marks the project as closing until the method ends, so the editors and the base class both
    // run under that state.
    korvex::ProjektStateScope closing(korvex::ProjektStateScope::Closing);
    if (auto* editors = korvex::blocks::BlockEditors()) editors->CloseAll();
    TProjectPart::CloseAll();
}

// Discards the code blocks in memory and compiles again from the files; data blocks are not
// reloaded. The running state is read before the stop, since afterwards it could no longer be
// told.
void TSPSProg::Reload(bool codeBlocks, bool /*dataBlocks*/) {
    if (!codeBlocks) return;
    auto& hooks = SpsProgHooks();
    const bool wasRunning = hooks.PlantRunning && hooks.PlantRunning();
    CallHook(hooks.StopPlant);
    FCpuProps->AutoSave = false;
    FCpuProps->AutoCompile = false;
    CloseAll();
    CodeBausteinList().ClearUpCodeBausteinList();
    // CompileOBs skips blocks that S7Mem holds, so without this the old code would stay in use.
    S7Mem().LoescheAlleCodeBausteine();
    // May throw EOb1Error; the line below is then not reached and the plant stays stopped.
    CompileOBs();
    if (wasRunning) CallHook(hooks.StartPlant);
}

// ---- STL source export ----------------------------------------------------------------

namespace {
// The version the generated-by line names.
constexpr const char* kProgramVersion = "5.0";
}  // namespace

void TSPSProg::QuellBausteinList(const std::vector<std::string>& names, const std::string& quellFileName,
                                 bool udtAsNum, bool fuerSie, bool append) {
    // A bare file name goes to the block folder; a name with a folder part is used as it stands.
    const fs::path file = fs::path(quellFileName).has_parent_path() ? fs::path(quellFileName)
                                                                    : fs::path(BlockFolder()) / quellFileName;
    // Holds the bytes of the file in Windows-1252, not UTF-8. An existing file is therefore taken
    // over unchanged, and only new text passes through the conversion in add.
    std::string out;
    if (append && fs::exists(file)) out = korvex::platform::ReadWholeFile(file, korvex::blocks::BlockFileLimit);
    if (!append) out = korvex::platform::Utf8ToWin1252(GeneratedByLine(kProgramVersion) + "\r\n");
    // What was written before a name failed stays in the file.
    auto flush = [&] { korvex::platform::SaveFileIfChanged(file, out); };
    auto add = [&](const std::string& text) { out += korvex::platform::Utf8ToWin1252(text); };
    std::vector<const void*> written;
    // The comparison is by object and not by name, so a block listed both by its symbol and as
    // "FC5" is written once.
    auto first = [&](const void* p) {
        if (std::find(written.begin(), written.end(), p) != written.end()) return false;
        written.push_back(p);
        return true;
    };
    try {
        // One pass per nesting depth from 0 to 10 puts the simpler types before those built on
        // them. The order of the names counts only within one depth. GiveBaustein is asked again
        // in each pass, and a name it cannot resolve ends the export there.
        for (int32_t depth = 0; depth <= 10; ++depth)
            for (const std::string& name : names)
                if (TUdt* u = GiveBaustein(name).Udt; u && u->Tiefe() == depth && first(u)) add(u->QuelleText(udtAsNum, fuerSie));
        for (const std::string& name : names)
            if (TS7DB* db = GiveBaustein(name).Db; db && first(db)) add(db->QuelleText(udtAsNum, fuerSie));
        for (const std::string& name : names) {
            auto* bau = dynamic_cast<TS7Bau*>(GiveBaustein(name).Code);
            // Passes over names that are no TS7Bau and blocks whose first network is empty.
            // Count() has to be tested before an(0) is used, and first comes last so that only
            // blocks about to be written are noted.
            if (!bau || bau->Count() == 0 || bau->an(0)->Count() == 0 || !first(bau)) continue;
            try {
                // The text is added only after QuelleText has returned, so a block that fails
                // leaves no half-written section. It is traced, and the export goes on with the
                // next name.
                add(QuelleText(*bau, fuerSie));
            } catch (const korvex::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                TraceMsg(std::string("#261227_1010 source of ") + bau->ShortName() + ": " + e.what());
            }
        }
    } catch (...) {
        // Saves the text gathered so far and then passes the exception on, so the caller still
        // learns of the failure.
        flush();
        throw;
    }
    flush();
}

// ---- registration --------------------------------------------------------------------

void korvex::blocks::RegisterSpsProg() {
    korvex::SetBlockNeighbours(&gNeighbours);
    // The compile manager compiles what an editor shows; a block keeps its modified mark
    // while an editor shows it.
    auto& code = CodeBlockServices();
    // The editors are looked up at each call, not now, so SetBlockEditors may come later or change
    // them. Without editors no block counts as open.
    code.GiveOpenBau = [](TOpt kind, uint16_t nr) -> TCustomBaustein* {
        return BlockEditors() ? BlockEditors()->GiveOpenBau(kind, nr) : nullptr;
    };
    code.HasEditor = [](const TCustomBaustein& b) {
        return BlockEditors() && BlockEditors()->IndexOfBau({}, b.GetBauTyp(), b.GetBauNr()) >= 0;
    };
    // The data-block list closes and reopens editors through the program (3150, 3151).
    DataBlockServices().CloseItem = [](TOpt kind, int32_t nr) {
        if (TSPSProg* p = SPSProg()) p->CloseItem({}, kind, static_cast<uint16_t>(nr));
    };
    DataBlockServices().ItemAddTypNr = [](TOpt kind, int32_t nr) {
        if (TSPSProg* p = SPSProg()) p->ItemAddTypNr(kind, static_cast<uint16_t>(nr));
    };
    // Only the way to make the part is registered here; the TSPSProg itself comes into being when
    // the project calls this function.
    TProjekt::RegisterPart(korvex::ppSPSProg, [](TProjekt&) { return std::make_unique<TSPSProg>(); });
}
