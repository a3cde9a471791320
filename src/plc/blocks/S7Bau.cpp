/*
 * Keeps the PLC program's code blocks in memory, edits their networks, and converts them to and
 * from block files. TCodeBausteinList owns the blocks: it finds one by kind and number, loads it
 * from the block folder on first use and hands out plain pointers. Both block classes start their
 * file with the declaration and then the header; TS7Bau follows with its networks, TSTBau with its
 * text lines, so reader and writer must keep the same field order. TS7Bau works on one current
 * network and holds a copy of it, and comparing the two is how edits are noticed. The compiler,
 * the symbol table and the editor are reached through the hooks in CodeBlockServices, which may be
 * unset and are tested before a call.
 */
#include "plc/blocks/S7Bau.h"

#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/ErrorNumbers.h"
#include "core/FileStrings.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/ScopeGuard.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/PlatformError.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/S7DLCompare.h"
#include "plc/cpu/S7MemU.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandText.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The kinds that GetCodeBaustein loads as TS7Bau and whose file name may overrule the kind and
// number stored in the file. Data blocks and UDTs are not among them.
bool IsCodeKind(TOpt t) { return t == OB_Opt || t == FB_Opt || t == SFBOpt || t == FC_Opt || t == SFCOpt; }

// Folder and name of a block file name (a bare name lies in the project folder).
fs::path FolderOf(const std::string& fileName) {
    fs::path p(fileName);
    return p.has_parent_path() ? p.parent_path() : fs::path(korvex::blocks::BlockFolder());
}

std::string BareName(const std::string& fileName) { return fs::path(fileName).filename().string(); }

// Breaks at CR, LF or the pair CR LF. A final break adds no empty line, but one in the middle
// does: "a\r\n\r\nb\r\n" gives "a", "" and "b". An empty text gives no lines at all, so callers
// must check the size before they index.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> r;
    std::string cur;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            // The pair counts as one break; without this step each CR LF would add an empty line.
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            r.push_back(cur);
            cur.clear();
        } else {
            cur += s[i];
        }
    }
    if (!cur.empty()) r.push_back(cur);
    return r;
}

// Puts all messages under one heading as a single entry with a list. Without messages nothing is
// reported, so callers need not test for an empty list.
void ReportUnder(const std::string& heading, const TLoadMessages& messages, std::shared_ptr<TLocation> loc) {
    if (messages.empty()) return;
    std::vector<korvex::TMeldung> entries;
    for (const auto& m : messages) entries.push_back({m.Text, m.Location});
    AddMeldungWithList(heading, entries, std::move(loc));
}

void ReportLoadMessages(const TLoadMessages& messages, const std::string& shortName, std::shared_ptr<TLocation> loc) {
    ReportUnder("Beim Laden der Deklaration von " + shortName + " sind folgende Ereignisse aufgetreten:", messages,
                std::move(loc));
}

// The errors that the block's lines carry in the file (the last compile or edit found them)
// are errors of the program, not of loading the declaration: they have a heading of their own.
void ReportLineErrors(const TLoadMessages& errors, const std::string& shortName, std::shared_ptr<TLocation> loc) {
    ReportUnder("Übersetzungsfehler in " + shortName + ":", errors, std::move(loc));
}

std::vector<uint8_t> ReadFileBytes(const fs::path& p, const std::string& missingText, const std::string& unreadablePrefix) {
    const std::string s = korvex::blocks::ReadBlockFile(p, missingText, unreadablePrefix);
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace

// ---- services ----------------------------------------------------------------------

korvex::blocks::TCodeBlockServices& korvex::blocks::CodeBlockServices() {
    // One set of hooks for the whole process, built on first use. A caller gets a reference, so
    // setting a hook here takes effect for every block at once.
    static TCodeBlockServices s;
    return s;
}

namespace {
// Compiles run in the main thread only.
std::vector<korvex::blocks::TCompileFailure>* gCompileFailures = nullptr;
}  // namespace

// Joins place, number and text. With Nr 0 and a blank Text the result is "FC5, Netzwerk 2, Zeile
// 3: Fehler"; with a catalogue text the detail follows it in brackets. A number for which the
// catalogue gives no text is left out, and only the detail is shown.
std::string korvex::blocks::TCompileFailure::Shown() const {
    std::string s = File + ", Netzwerk " + std::to_string(Netz) + ", Zeile " + std::to_string(Zeile) + ": ";
    const std::string catalogue = Nr != 0 ? ErrorNumberText(Nr) : std::string();
    const std::string detail = korvex::TrimBlanks(Text);
    if (catalogue.empty()) return s + (detail.empty() ? "Fehler" : detail);
    s += std::to_string(Nr) + " ";
    // A detail that begins with the catalogue text says it all.
    if (detail.starts_with(catalogue)) return s + detail;
    return s + catalogue + (detail.empty() ? "" : " (" + detail + ")");
}

// Redirects the collecting to `into` until the scope ends. Scopes may be nested, since each
// remembers the list that was active before it; they must end in reverse order, and `into` must
// live as long as its scope.
korvex::blocks::TCompileFailureScope::TCompileFailureScope(std::vector<TCompileFailure>& into)
    : FOuter(gCompileFailures) {
    gCompileFailures = &into;
}

korvex::blocks::TCompileFailureScope::~TCompileFailureScope() { gCompileFailures = FOuter; }

// Notes at most one failure per file, the first, comparing file names without regard to ASCII
// case. Outside a TCompileFailureScope, or once kMaxNoted entries are there, the failure is
// dropped silently.
void korvex::blocks::NoteCompileFailure(TCompileFailure failure) {
    if (!gCompileFailures || gCompileFailures->size() >= TCompileFailureScope::kMaxNoted) return;
    for (const auto& f : *gCompileFailures)
        if (korvex::SameTextAscii(f.File, failure.File)) return;
    gCompileFailures->push_back(std::move(failure));
}

// With no project folder the current directory stands in, so that callers can join a file name to
// the result without a test.
std::string korvex::blocks::BlockFolder() {
    std::string f = ProjectFolder();
    return f.empty() ? std::string(".") : f;
}

namespace {
// Guards gProgramFolder. Reader and writer both take it, and ProgramFolder returns a copy made
// under the lock, so a later SetProgramFolder cannot change a text that a caller still uses.
std::mutex gProgramFolderLock;
std::string gProgramFolder;
}  // namespace

void korvex::blocks::SetProgramFolder(std::string folder) {
    std::lock_guard<std::mutex> g(gProgramFolderLock);
    gProgramFolder = std::move(folder);
}

std::string korvex::blocks::ProgramFolder() {
    std::lock_guard<std::mutex> g(gProgramFolderLock);
    return gProgramFolder;
}

// Looks for a delivered block in the four language variants of the program folder's sub-folder and
// copies the first hit into the block folder, over a file that is already there. GetCodeBaustein
// uses it for an SFB or SFC without a file. If copying the hit fails, the result is false and the
// remaining folders are not tried.
bool korvex::blocks::CopySonderBaustein(const std::string& name) {
    const std::string program = ProgramFolder();
    if (program.empty() || !korvex::platform::IsPlainFileName(name)) return false;
    for (const char* sub : {"Sonderbausteine", "SpecialBlocks", "Bloque spéciales", "Bloques especiales"}) {
        std::optional<fs::path> found;
        try {
            // A plain file that happens to bear the folder's name is passed over.
            if (const auto dir = korvex::platform::FindFileNoCase(program, sub); dir && fs::is_directory(*dir))
                found = korvex::platform::FindFileNoCase(*dir, name);
        } catch (const std::exception&) {
            continue;  // an unreadable folder holds nothing for us
        }
        if (!found) continue;
        const fs::path target = korvex::platform::ResolveFileNoCase(BlockFolder(), name);
        std::error_code ec;
        fs::copy_file(*found, target, fs::copy_options::overwrite_existing, ec);
        if (ec) return false;
        // The copy may take over a read-only mark from its source, and then later saves of the
        // block would be refused. Failing to add the right does not undo the copy: the result is
        // still true.
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
        return true;
    }
    return false;
}

// One clipboard for all blocks, so a network can be copied from one block into another. It is null
// until something is copied or deleted, and what it holds has neither declaration nor watch array,
// because it may outlive the block it came from.
std::unique_ptr<TS7Netz>& korvex::blocks::NetzClipboard() {
    static std::unique_ptr<TS7Netz> clip;
    return clip;
}

// Gives an empty text for a usable name, otherwise the message for the user. ".." is refused
// anywhere in the name, so "A..B" fails too. The embedded zero is tested because file functions of
// the system would end the name there.
std::string korvex::blocks::StFileNameError(const std::string& name) {
    if (name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return "Der Name \"" + name +
               "\" kann nicht als Dateiname dienen: \"..\", \"/\" und \"\\\" sind in Bausteinnamen nicht erlaubt.";
    return {};
}

// ---- window properties and block header ----------------------------------------------

void TWindProp::Write(korvex::ByteWriter& out) const {
    // The order of these fifteen values is the file layout. Read lists the same fields in the same
    // order, so a change here needs the same change there.
    for (int32_t v : {BauWidth, BauHeight, GridHeight, KommHeight, ColAdr, ColDekla, ColName, ColParaTyp, ColDefault,
                      ColValue, ColKomment, BauLeft, BauTop, WState, Dummy4})
        out.I32(v);
}

void TWindProp::Read(korvex::BoundedReader& in) {
    for (int32_t* v : {&BauWidth, &BauHeight, &GridHeight, &KommHeight, &ColAdr, &ColDekla, &ColName, &ColParaTyp,
                       &ColDefault, &ColValue, &ColKomment, &BauLeft, &BauTop, &WState, &Dummy4})
        *v = in.I32();
}

// Sets the column widths, the grid height and the block width only; BauHeight, KommHeight, the
// window position, WState and Dummy4 keep what they had.
void TWindProp::SetFileDefaults() {
    GridHeight = 100;
    ColAdr = 6;
    ColDekla = 8;
    ColName = 12;
    ColParaTyp = 8;
    ColDefault = 8;
    ColValue = 8;
    ColKomment = 30;
    BauWidth = 600;
}

// Writes the fields in the order in which ReadStored takes them, the newest layout included,
// without any version of its own: the reader gets the version from the declaration that precedes
// the header.
void TS7BauKopf::SaveToFile(korvex::ByteWriter& out) const {
    WriteFileString(out, Titel_o_UdtName);
    out.Bool(KnowHow);
    WriteFileString(out, author);
    // Two values share one stored text, parted by a line break, and ReadStored splits them again.
    // A line break inside family would therefore push its second part into KopfUdtInstName.
    WriteFileString(out, family + "\r\n" + KopfUdtInstName + "\r\n");
    // A block without a symbol stores its absolute name here. On loading, that name arrives in
    // FSym.
    WriteFileString(out, BauSyms.FSym.empty() ? BauSyms.FAbs : BauSyms.FSym);
    out.Bool(KopfStandard);
    WriteFileString(out, KopfVersion);
    out.I32(CodeVersion);
    WriteFileStrings(out, BauKom);
    WriteFileString(out, BauSyms.FKom);
    WriteFileString(out, BaukopfAttribute);
    out.Bool(ReadOnly);
}

// A header that cannot be read ends in a message box, not in an exception. Fields read before the
// error have their new values, the others keep their old ones.
void TS7BauKopf::LoadFromFile(korvex::BoundedReader& in, const std::string& shortName, int32_t version) {
    try {
        ReadStored(in, version);
    } catch (const EMakroException&) {
        ErrorBox("#110717_1314\r\nFehler beim Lesen des Bausteinkopfes von " + shortName);
    }
}

void TS7BauKopf::ReadStored(korvex::BoundedReader& in, int32_t version) {
    {
        Titel_o_UdtName = ReadFileString(in);
        KnowHow = in.U8() != 0;
        author = ReadFileString(in);
        // "Motor\r\nInst1\r\n" gives family "Motor" and KopfUdtInstName "Inst1". A text with just
        // a family gives one line and leaves the instance name empty, and an empty text clears
        // both.
        const std::vector<std::string> fam = SplitLines(ReadFileString(in));
        family = fam.size() > 0 ? fam[0] : std::string();
        KopfUdtInstName = fam.size() > 1 ? fam[1] : std::string();
        BauSyms.FSym = ReadFileString(in);
        KopfStandard = in.U8() != 0;
        KopfVersion = ReadFileString(in);
        CodeVersion = in.I32();
        BauKom.clear();
        ReadFileStrings(in, BauKom);
        // Files up to version 22 end the header with BauKom. Reading on there would take bytes of
        // the network part as text; the three fields keep the values they had before.
        if (version > 22) {
            BauSyms.FKom = ReadFileString(in);
            BaukopfAttribute = ReadFileString(in);
            ReadOnly = in.U8() != 0;
        }
    }
}

namespace {

// Each value by its keywords (compared upper-case); the first entry is the default.
template <class T>
T KeyValue(const std::string& attributes, std::string_view key, std::initializer_list<std::pair<const char*, T>> words,
           T missing) {
    // An absent or blank value and an unknown word are told apart: the first gives `missing`, the
    // second the first entry of the list. "Alignment= byte" is trimmed and raised to "BYTE" and so
    // gives alByte; "Alignment=QWORD" gives alWord.
    const std::string v = korvex::UpperAscii(korvex::TrimBlanks(GetAttributeValue(attributes, key)));
    if (v.empty()) return missing;
    for (const auto& [w, value] : words)
        if (v == korvex::UpperAscii(w)) return value;
    return words.begin()->second;
}

}  // namespace

// Reads the settings from BaukopfAttribute on each call, so there is no second copy that could go
// stale. After SetS7AlignOrder, which sets two keys, the other three come from the defaults: bbNa,
// bsBit and qaMod1.
TAlignOrder TS7BauKopf::DeklaAlignOrder() const {
    TAlignOrder o;
    const std::string& a = BaukopfAttribute;
    o.FRecAlignment = KeyValue<TRecAlignment>(a, "Alignment", {{"WORD", alWord}, {"BYTE", alByte}, {"DWORD", alDWord}},
                                              alWord);
    // A value that is neither keyword (the writer's "unknown order") stays big-endian.
    o.FByteOrder = KeyValue<TByteOrder>(a, "ByteOrder", {{"BIGENDIAN", boBigEndian}, {"LITTLEENDIAN", boLittleEndian}},
                                        boBigEndian);
    o.FBitBase = KeyValue<TBitBase>(a, "BitBase", {{"na", bbNa}, {"8", bb8}, {"16", bb16}, {"32", bb32}}, bbNa);
    o.FBoolSize = KeyValue<TBoolSize>(a, "BoolSize",
                                      {{"BIT", bsBit}, {"BYTE", bsByte}, {"WORD", bsWord}, {"DWORD", bsDWord}}, bsBit);
    o.FQuadAlign = KeyValue<TQuadAlign>(a, "QuadAlign", {{"Mod1", qaMod1}, {"Mod2", qaMod2}, {"Mod4", qaMod4}}, qaMod1);
    return o;
}

// Counterpart of DeklaAlignOrder: it sets the five keys one at a time, whereas the presets such as
// SetS7AlignOrder replace the whole attribute text and drop anything else that stood in it.
void TS7BauKopf::SetDeklaAlignOrder(const TAlignOrder& order) {
    SetAttributeValue(BaukopfAttribute, "Alignment", AlignText(order));
    SetAttributeValue(BaukopfAttribute, "ByteOrder", ByteOrderText(order));
    SetAttributeValue(BaukopfAttribute, "BitBase", BitBaseText(order));
    SetAttributeValue(BaukopfAttribute, "BoolSize", BoolSizeText(order));
    SetAttributeValue(BaukopfAttribute, "QuadAlign", QuadAlignText(order));
}

// Takes only the alignment out of `order`; the other four settings in it are ignored.
void TS7BauKopf::SetDeklaRecAlignment(const TAlignOrder& order) {
    SetAttributeValue(BaukopfAttribute, "Alignment", AlignText(order));
}

void TS7BauKopf::SetS7AlignOrder() { BaukopfAttribute = "Alignment=WORD\r\nByteOrder=BigEndian\r\n"; }
void TS7BauKopf::SetRslAlignOrder() { BaukopfAttribute = "Alignment=DWORD\r\nByteOrder=LittleEndian\r\n"; }
void TS7BauKopf::SetCdsV23AlignOrder() {
    // Differs from SetCdsV35AlignOrder in BitBase alone, 16 here and 8 there, which
    // DeklaAlignOrder turns into bb16 and bb8.
    BaukopfAttribute = "Alignment=BYTE\r\nByteOrder=LittleEndian\r\nBitBase=16\r\nBoolSize=Byte\r\nQuadAlign=Mod4\r\n";
}
// Builds the header of the block's source text, one CR LF line for each part that is set, and ends
// it with an empty line. Empty texts and false flags leave no line, except the title line, which
// is there for each kind of block.
std::string TS7BauKopf::SaveToQuelle(TOpt bauTyp, bool fuerSie) const {
    std::string s;
    auto line = [&s](const std::string& t) { s += t + "\r\n"; };
    if (bauTyp == OB_Opt) {
        line(Titel_o_UdtName.empty() ? std::string("//") : "TITLE =" + Titel_o_UdtName);
    } else if (bauTyp == UDTOpt) {
        // A UDT has no title of its own: its first comment line serves as the title and the
        // remaining ones follow as comments, which is why the loop starts at 1 and the common
        // comment loop below leaves UDTs out.
        line("TITLE =" + (BauKom.empty() ? std::string() : BauKom.front()));
        for (std::size_t i = 1; i < BauKom.size(); ++i) line("//" + BauKom[i]);
    } else {
        line("TITLE =" + Titel_o_UdtName);
    }
    if (bauTyp != UDTOpt)
        for (const auto& k : BauKom) line("//" + k);
    if (!BaukopfAttribute.empty()) line(AttributeToQuelle(BaukopfAttribute));
    if (KnowHow) line("KNOW_HOW_PROTECT");
    if (!author.empty()) line("AUTHOR : " + author);
    if (!family.empty()) line("FAMILY : " + family);
    // Quotes come off before the length is cut and the characters are tested, so they neither
    // count towards the eight characters nor get doubled when the name is quoted again.
    std::string name = StripSingleQuotes(BauSyms.FSym.empty() ? BauSyms.FAbs : BauSyms.FSym);
    if (!name.empty()) {
        // Only for fuerSie: "Motorsteuerung" becomes "Motorste".
        if (fuerSie && name.size() > 8) name.resize(8);
        // A name with anything but letters, digits and underscores must be quoted in the source:
        // "Pumpe 1" is written as 'Pumpe 1', "Pumpe_1" stays bare.
        const bool plain = std::all_of(name.begin(), name.end(),
                                       [](char c) { return korvex::IsLetter(c) || korvex::IsDigit(c) || c == '_'; });
        line("NAME : " + (plain ? name : "'" + name + "'"));
    }
    if (KopfStandard) line("STANDARD");
    if (!KopfVersion.empty()) line("VERSION : " + KopfVersion);
    // The number follows the keyword without a blank, so 1 gives "CODE_VERSION1"; 0 means that the
    // block states none.
    if (CodeVersion != 0) line("CODE_VERSION" + std::to_string(CodeVersion));
    if (ReadOnly) line("READ_ONLY");
    line("");
    return s;
}

void TS7BauKopf::SetCdsV35AlignOrder() {
    BaukopfAttribute = "Alignment=BYTE\r\nByteOrder=LittleEndian\r\nBitBase=8\r\nBoolSize=Byte\r\nQuadAlign=Mod4\r\n";
}

// ---- notification sinks -------------------------------------------------------------

TNotiS7CBauSink::TNotiS7CBauSink(TCustomBaustein* owner, TNotificationSinkList* list)
    : TNotificationSink(owner, list) {}

// Only marks the block. The compile waits for NotificationManagerHatAbgearbeitet, so several
// changes before that call cost one compile.
void TNotiS7CBauSink::HandleNotification(TNotifyActionSet actions) {
    if (actions.Contains(naChanged)) Owner()->NeedToReCompile = true;
}

std::string TNotiS7CBauSink::Debug_Bau() const { return Owner()->ShortName(); }

TNotificationSink* TNotiS7CBauSinkList::NeedSink() {
    // The cast holds because the list is built by the constructor of TCustomBaustein, which passes
    // itself as the owner.
    return Adopt(std::make_unique<TNotiS7CBauSink>(static_cast<TCustomBaustein*>(FOwner), this));
}

// Compiles the owner once if one of its sinks marked it since the last call.
void TNotiS7CBauSinkList::NotificationManagerHatAbgearbeitet() {
    auto* bau = static_cast<TCustomBaustein*>(FOwner);
    // The mark is cleared when the function ends, also when the compile raises. A change that the
    // compile itself signals is cleared with it and so starts no further compile.
    korvex::ScopeExit done([bau] { bau->NeedToReCompile = false; });
    if (bau->NeedToReCompile) {
        auto& s = korvex::blocks::CodeBlockServices();
        if (s.CompileEinBau) {
            int32_t err = 0;
            s.CompileEinBau(*bau, err);
        }
    }
}

// ---- TCustomBaustein ----------------------------------------------------------------

TCustomBaustein::TCustomBaustein(TOpt bauTyp, uint16_t bauNr)
    : FNotifyCBauSinkList(std::make_unique<TNotiS7CBauSinkList>(this)) {
    // The block owns this declaration through a plain pointer and deletes it in its destructor. It
    // is registered in DeklaList as well, so that other code can find it while the block lives.
    FDeklaB = new TS7DeklaB(nullptr, static_cast<void*>(this), bauTyp, bauNr, nullptr, "CodeBaustein");
    DeklaList().Register(FDeklaB);
    WindProp.BauWidth = 750;
    WindProp.GridHeight = 120;
    WindProp.ColAdr = 6;
    WindProp.ColDekla = 6;
    WindProp.ColName = 14;
    // The columns depend on the block kind. ColValue is 0 for all code blocks, and ColDefault is
    // above 0 only for FB and SFB among them, whose declarations can carry start values in their
    // instance data.
    switch (bauTyp) {
    case FB_Opt: case SFBOpt:
        WindProp.ColParaTyp = 8, WindProp.ColDefault = 8, WindProp.ColValue = 0, WindProp.ColKomment = 40;
        break;
    case FC_Opt: case SFCOpt:
        WindProp.ColParaTyp = 8, WindProp.ColDefault = 0, WindProp.ColValue = 0, WindProp.ColKomment = 40;
        break;
    case OB_Opt:
        WindProp.ColParaTyp = 13, WindProp.ColDefault = 0, WindProp.ColValue = 0, WindProp.ColKomment = 40;
        break;
    default:
        WindProp.ColParaTyp = 6, WindProp.ColDefault = 6, WindProp.ColValue = 6, WindProp.ColKomment = 20;
        break;
    }
    // An OB's temporary data begins with the start information that the CPU passes, so these lines
    // must be in the declaration before any of the user's own.
    if (bauTyp == OB_Opt) korvex::blocks::MakeObStartInfo(*FDeklaB, bauNr);
}

// The order matters: the sinks go first, then the BlockLeaves hook runs while FDeklaB still
// exists, and the declaration goes last. The part of a derived class is already destroyed here, so
// the hook can rely on the base members only and not on networks or text.
TCustomBaustein::~TCustomBaustein() {
    FNotifyCBauSinkList.reset();  // no notification reaches a block that is leaving
    if (auto& leaves = korvex::blocks::CodeBlockServices().BlockLeaves) leaves(*this);
    delete FDeklaB;
}

std::string TCustomBaustein::GetFileNameStr() { return BauFileNameStr(GetBauTyp(), GetBauNr()); }

// Kinds outside the list get a "##" name, for instance "##7.AWL".
std::string TCustomBaustein::GetQuellName() const {
    switch (GetBauTyp()) {
    case DB_Opt: case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case UDTOpt:
        return BauTypNrToStr(GetBauTyp(), GetBauNr()) + ".AWL";
    default:
        return "##" + std::to_string(GetBauNr()) + ".AWL";
    }
}

// The kinds OBSOpt, FBSOpt and FCSOpt show the same short names as the plain kinds, so the short
// name alone does not tell the two apart.
std::string TCustomBaustein::ShortName() const {
    switch (GetBauTyp()) {
    case DB_Opt: case FB_Opt: case SFBOpt: case FC_Opt: case SFCOpt: case OB_Opt: case UDTOpt:
        return BauTypNrToStr(GetBauTyp(), GetBauNr());
    case OBSOpt: return "OB" + std::to_string(GetBauNr());
    case FBSOpt: return "FB" + std::to_string(GetBauNr());
    case FCSOpt: return "FC" + std::to_string(GetBauNr());
    default: return "##" + std::to_string(GetBauNr());
    }
}

std::string TCustomBaustein::GetBauName() const { return FDeklaB ? FDeklaB->GetSym_Abs_Name() : ShortName(); }

// Asks the symbol table through the hook. Without a hook or an entry the short name stands in, so
// that messages and locations still have a name to show.
std::string TCustomBaustein::GetSymName() const {
    auto& s = korvex::blocks::CodeBlockServices();
    std::string sym = s.GiveSym ? s.GiveSym(GetBauTyp(), GetBauNr()) : std::string();
    return sym.empty() ? ShortName() : sym;
}

uint16_t TCustomBaustein::GetBauTypNrCoded() const { return BauTypNrCoded(GetBauTyp(), GetBauNr()); }

TBauLocInfo TCustomBaustein::BauLocInfo() const {
    TBauLocInfo i;
    i.LBauName = GetSymName();
    i.LBauTyp = GetBauTyp();
    i.LBauNr = GetBauNr();
    return i;
}

std::shared_ptr<TLocation> TCustomBaustein::MyLocation() const { return std::make_shared<TLocationBau>(BauLocInfo()); }

// Empties the declaration, the networks and the header, but leaves the kind and number.
// AlleNetzeEntfernen is virtual and raises in this class, so a derived class that uses this method
// needs its own version.
void TCustomBaustein::MacheJungfraeulich() {
    if (FDeklaB) FDeklaB->ClearLines();
    AlleNetzeEntfernen();
    BauKopf.MacheJungfraeulich();
}

void TCustomBaustein::AlleNetzeEntfernen() {
    throw EAbstractError("#140826_0926\r\nTCustomBaustein.AlleNetzeEntfernen");
}

// A result of false makes CheckAllFbFcCall put the block down for a compile. A kind that cannot
// check its calls is therefore compiled rather than taken as up to date.
bool TCustomBaustein::CheckFbFcCall(TOpt, uint16_t) const { return false; }

bool TCustomBaustein::OperExists(const TAdrs&) const {
    throw EAbstractError("#140826_0927\r\nTCustomBaustein.OperExists");
}

void TCustomBaustein::AddCallFcNetworkToBau(uint16_t) {
    throw EAbstractError("#140826_0928\r\nTCustomBaustein.AddCallFcNetworkToBau");
}

// Only asks. Saving, or giving up the step that led here, is the caller's task and depends on the
// button returned.
int32_t TCustomBaustein::SaveQuery() {
    return MessageDlgNearCursor("Der Baustein '" + GetFileNameStr() + "' wurde geändert. Möchten Sie ihn speichern?",
                                korvex::mtConfirmation, korvex::mbYesNoCancel, korvex::mrYes);
}

// The base writes no file and so returns false. It only takes over the number from the file name
// when the name is of the block's own kind.
bool TCustomBaustein::SaveToFileAs(const std::string& fileName) {
    TOpt kind;
    int16_t nr;
    FileNameToBauTypNr(BareName(fileName), kind, nr);
    if (kind == GetBauTyp() && nr >= 0) SetBauNr(static_cast<uint16_t>(nr));
    return false;
}

// A block without errors passes without a question; for an erroneous one, only the answer Yes lets
// the save go on.
bool TCustomBaustein::ConfirmSaveOfErroneous() {
    if (!FDeklaB->IsErroneous()) return true;
    return MessageDlgNearCursor("Der Baustein " + GetBauName() +
                                    " enthält nicht gültige Anweisungen. Möchten Sie fortfahren?",
                                korvex::mtWarning, korvex::mbYesNo, korvex::mrYes) == korvex::mrYes;
}

// Has an effect only while the block is open in an editor. Code in this class that must mark a
// block in any case sets FBauModified directly.
void TCustomBaustein::SetBauModified(bool value) {
    auto& s = korvex::blocks::CodeBlockServices();
    if (s.HasEditor && s.HasEditor(*this)) FBauModified = value;
}

void TCustomBaustein::InitWindProps() {
    WindProp.SetFileDefaults();
    WindPro2.SetFileDefaults();
}

// From version 23 on the file holds two sets of window values, before that one, and then WindPro2
// keeps what InitWindProps gave it. An address column of width 0 in an old file counts as no
// values at all and brings the defaults; a comment column of 0 alone is set to 30.
void TCustomBaustein::LoadWindProps(korvex::BoundedReader& in, int32_t version) {
    WindProp.Read(in);
    if (version >= 23) {
        WindPro2.Read(in);
        return;
    }
    if (WindProp.ColAdr == 0) WindProp.SetFileDefaults();
    if (WindProp.ColKomment == 0) WindProp.ColKomment = 30;
}

// Writes both sets, the layout that LoadWindProps expects from version 23 on.
void TCustomBaustein::SaveWindProps(korvex::ByteWriter& out) const {
    WindProp.Write(out);
    WindPro2.Write(out);
}

// ---- TS7Bau ------------------------------------------------------------------------

TS7Bau::TS7Bau(TOpt bauTyp, uint16_t bauNr) : TCustomBaustein(bauTyp, bauNr) {
    // A block starts with one empty network, since the editing methods work on a current network.
    FNetze.push_back(std::make_unique<TS7Netz>(FDeklaB, WatchArr));
    FFNetz = FNetze.front().get();
    FNetzNr_0 = 0;
    // The baseline for SetFirstLocalVar, which moves local operands by the difference to this
    // value.
    FFirstLocalVar = static_cast<uint16_t>(FDeklaB->ByteTempLen());
}

// WatchBauNw other than -1 means that a network of this block is being watched. It is reset before
// the compile, so that the compile sees an unwatched block, and all this happens in the destructor
// body, while the networks and arrays still exist.
TS7Bau::~TS7Bau() {
    if (WatchBauNw.load() != -1) {
        WatchBauNw = -1;
        // The CPU must stop recording status into this block's arrays.
        auto& s = korvex::blocks::CodeBlockServices();
        try {
            if (s.CompileEinBau) {
                int32_t err = 0;
                s.CompileEinBau(*this, err);
            }
        } catch (...) {
            // A destructor must not raise: the block goes whether or not the CPU took it.
        }
    }
}

// Setting the unchanged number again keeps the current network but takes a new copy of it, and any
// edit made until then is noted in FBauModified first.
void TS7Bau::AddNetz(std::unique_ptr<TS7Netz> netz) {
    FNetze.push_back(std::move(netz));
    SetNetzNr_0(FNetzNr_0.load());
}

// Appends at the end without making the new network current. The block owns it; the pointer stays
// valid while the list grows, because the list holds pointers and not the networks themselves.
TS7Netz* TS7Bau::AddNewNetz() {
    FNetze.push_back(std::make_unique<TS7Netz>(FDeklaB, WatchArr));
    return FNetze.back().get();
}

// The new network takes the place of the current one, which moves one place back, and becomes the
// current one itself. It is shown in the same Darstellung as its neighbour.
void TS7Bau::InsertNetz() {
    auto n = std::make_unique<TS7Netz>(FDeklaB, WatchArr);
    if (FFNetz) n->Darstellung = FFNetz->Darstellung;
    const int32_t at = std::clamp(FNetzNr_0.load(), 0, Count());
    FNetze.insert(FNetze.begin() + at, std::move(n));
    SetNetzNr_0(at);
}

// Inserts a copy bound to this block's declaration and watch array and leaves the clipboard as it
// is, so the same network can be inserted again. With an empty clipboard an empty network is
// inserted instead.
void TS7Bau::InsertFromClipBoard() {
    auto& clip = korvex::blocks::NetzClipboard();
    if (!clip) {
        InsertNetz();
        return;
    }
    const int32_t at = std::clamp(FNetzNr_0.load(), 0, Count());
    FNetze.insert(FNetze.begin() + at, TS7Netz::Double(*clip, FDeklaB, WatchArr));
    SetNetzNr_0(at);
}

void TS7Bau::CopyToClipBoard() {
    // The copy gets no declaration and no watch array: the clipboard must not point into a block
    // that may be gone when it is used.
    if (FFNetz) korvex::blocks::NetzClipboard() = TS7Netz::Double(*FFNetz, nullptr, nullptr);
}

void TS7Bau::DeleteNetz(int32_t nr) {
    if (nr < 0 || nr >= Count()) return;
    FBauModified = true;
    int32_t idx = std::clamp(FNetzNr_0.load(), 0, Count() - 1);
    auto& clip = korvex::blocks::NetzClipboard();
    // The network is moved, not copied, so a delete can be taken back with InsertFromClipBoard;
    // what the clipboard held before is lost. Its two pointers into this block are cleared below
    // for the same reason as in CopyToClipBoard.
    clip = std::move(FNetze[static_cast<std::size_t>(idx)]);
    FNetze.erase(FNetze.begin() + idx);
    clip->FDeklaB = nullptr;
    clip->FWatchArr = nullptr;
    // FFNetz now points to the network in the clipboard. It and the copy are dropped before
    // SetNetzNr_0, since SetNetz would otherwise compare a network that no longer belongs to the
    // block.
    FFNetz = nullptr;
    FNetzSave.reset();
    // When the last network goes, the one before it becomes current: of three, index 2 is deleted,
    // two remain, and the index falls to 1.
    if (idx == Count() && idx > 0) --idx;
    // The list must not stay empty, so deleting the only network leaves a new one in the same
    // Darstellung.
    if (FNetze.empty()) {
        auto n = std::make_unique<TS7Netz>(FDeklaB, WatchArr);
        n->Darstellung = clip->Darstellung;
        FNetze.push_back(std::move(n));
        idx = 0;
    }
    SetNetzNr_0(idx);
}

// Goes one network on, and at the end of the block appends a new one.
void TS7Bau::IncNetzNr() {
    const int32_t i = FNetzNr_0.load();
    if (i < Count() - 1) {
        SetNetzNr_0(i + 1);
        return;
    }
    // An empty last network is not followed by another, so repeated steps forward cannot pile up
    // empty networks.
    if (FFNetz && FFNetz->IsGanzLeer()) {
        SetNetzNr_0(i);
        return;
    }
    AddNewNetz();
    SetNetzNr_0(Count() - 1);
    // FFNetz is already the appended network here, so the last but one is the network the user
    // came from.
    if (Count() >= 2) FFNetz->Darstellung = an(Count() - 2)->Darstellung;
}

// Goes one network back and removes an empty last network that IncNetzNr may have appended. With
// four networks and index 3 current, the index becomes 2, `next` is 3, equal to Count() - 1, and
// network 3 goes if it is empty.
void TS7Bau::DecNetzNr() {
    const int32_t i = FNetzNr_0.load();
    SetNetzNr_0(i > 0 ? i - 1 : i);
    const int32_t next = FNetzNr_0.load() + 1;
    // Must come after SetNetzNr_0, which has moved FFNetz to the earlier network; removed before
    // that, FFNetz would point to a destroyed one.
    if (next == Count() - 1 && an(next)->IsGanzLeer()) FNetze.pop_back();
}

// Changes of the current network end here, so that index, FFNetz and the copy stay in step. The
// value is clamped to the existing networks. With five networks, 9 becomes 4 and -1 becomes 0.
void TS7Bau::SetNetzNr_0(int32_t value) {
    value = Count() == 0 ? 0 : std::clamp(value, 0, Count() - 1);
    FNetzNr_0 = value;
    if (Count() > 0) SetNetz(an(value));
    // A running watch follows the current network; with -1 no watch is on, and none is started
    // here.
    if (WatchBauNw.load() != -1) WatchBauNw = value;
}

// Before it leaves the old network it compares it with the copy and notes a difference in
// FBauModified, as the copy is lost right after. FFNetz must therefore be null or point to a live
// network, and methods that remove networks clear it first.
void TS7Bau::SetNetz(TS7Netz* item) {
    if (FNetzSave && FFNetz && FFNetz->Changed(*FNetzSave)) FBauModified = true;
    FNetzSave.reset();
    FFNetz = item;
    SaveNetzCopy();
}

void TS7Bau::SaveNetzCopy() {
    if (FFNetz) FNetzSave = TS7Netz::Double(*FFNetz, FDeklaB, WatchArr);
}

// Takes back the edits of the current network since the last copy was made. The network object is
// replaced, so pointers to the old one, or to lines in it, become invalid. The copy itself is not
// used up but doubled.
void TS7Bau::RecoverNetz() {
    if (!FNetzSave || !FFNetz) return;
    const int32_t i = FNetzNr_0.load();
    FNetze[static_cast<std::size_t>(i)] = TS7Netz::Double(*FNetzSave, FDeklaB, WatchArr);
    FFNetz = FNetze[static_cast<std::size_t>(i)].get();
    SaveNetzCopy();
}

// The call goes into a network of its own at the front, so that it runs before the rest of the
// block. The index is kept while the networks move back by one: with index 0, the new network
// becomes the current one.
void TS7Bau::AddCallFcNetworkToBau(uint16_t callFcNr) {
    auto n = std::make_unique<TS7Netz>(FDeklaB, WatchArr);
    n->AddCallFcLine(callFcNr);
    FNetze.insert(FNetze.begin(), std::move(n));
    SetNetzNr_0(FNetzNr_0.load());
}

// Leaves the block without any network and the index untouched. MacheJungfraeulich and
// LoadCodeFromBytes add one afterwards and then call SetNetzNr_0, which needs FFNetz and the copy
// cleared as done here.
void TS7Bau::AlleNetzeEntfernen() {
    FNetze.clear();
    FNetzSave.reset();
    FFNetz = nullptr;
}

// The base class removes the networks through the virtual AlleNetzeEntfernen; the single empty
// network is put back after that.
void TS7Bau::MacheJungfraeulich() {
    TCustomBaustein::MacheJungfraeulich();
    FNetze.push_back(std::make_unique<TS7Netz>(FDeklaB, WatchArr));
    SetNetzNr_0(0);
}

void TS7Bau::Search(TSearchDaten& data) {
    const TBauLocInfo info = BauLocInfo();
    for (int32_t i = 0; i < Count(); ++i) an(i)->Search(data, i, info);
}

// More than a query: it collects the marks of the networks into FBauModified and clears them, so
// the block's flag is the one place where they survive. It also compares the current network with
// its copy and the declaration with DeklaSave, the copy made at a save; while there is none, the
// declaration is not compared.
bool TS7Bau::GetBauModified() {
    for (auto& n : FNetze)
        if (n->NetzModified) {
            FBauModified = true;
            n->NetzModified = false;
        }
    if (FFNetz && FNetzSave && FFNetz->Changed(*FNetzSave)) FBauModified = true;
    if (DeklaSave) {
        TChgRec chg;
        if (S7ListChanged(*FDeklaB, *DeklaSave, chg)) {
            FBauModified = true;
            FDeklaB->FModified = true;
            FDeklaB->FVirgin = false;
        }
    }
    return TCustomBaustein::GetBauModified();
}

// Gives the number of local bytes that the block needs: the highest byte that a command reaches,
// or the length of the declared temporaries if that is greater. LD 10 covers bytes 10 to 13 and so
// asks for 14, LW 20 asks for 22, and a bit needs its one byte.
int32_t TS7Bau::LokalDatenLen() const {
    int32_t len = 0;
    for (const auto& n : FNetze)
        for (const auto& l : *n) {
            int32_t w = 0;
            switch (l->O) {
            case LD_Opt: w = 4; break;
            case LW_Opt: w = 2; break;
            case LX_Opt: case LY_Opt: w = 1; break;
            default: break;
            }
            if (w) len = std::max(len, l->By() + w);
        }
    return std::max(len, FDeklaB ? FDeklaB->ByteTempLen() : 0);
}

// Gives the next free label of the form "_001", counting on from the last one in sort order and
// not filling gaps: with "_001" and "_005" the result is "_006". Lines whose O is AnyOpt do not
// count as users of a label.
std::string TS7Bau::NewAutoLabel() const {
    // Labels that begin with "_" sort before all others (the sort order of the editors'
    // label lists); among themselves by their characters.
    std::set<std::string> all, under;
    for (const auto& n : FNetze)
        for (const auto& l : *n)
            if (!l->Lbl.empty() && l->O != AnyOpt) {
                all.insert(l->Lbl);
                if (l->Lbl[0] == '_') under.insert(l->Lbl);
            }
    if (under.empty()) return "_001";
    const std::string last = *under.rbegin();
    int32_t n = 0;
    // If the last label is no number, as "_abc", which sorts after the digits, the count starts at
    // 0 and the loop takes the first free label from "_001" on.
    const std::string digits = last.substr(1, 3);
    if (korvex::IsDigits(digits))
        n = std::stoi(digits);
    // "_999" is the last label of this form; beyond it the search ends with an empty text.
    while (n < 999) {
        ++n;
        std::string d = std::to_string(n);
        while (d.size() < 3) d = "0" + d;
        const std::string lbl = ("_" + d).substr(0, 4);
        // Counting on from the last label does not suffice when it was not a number, so each
        // candidate is also looked up among all labels.
        if (!all.count(lbl)) return lbl;
    }
    return {};
}

// Keeps the code in step when the declared temporaries change their length: from 20 to 24 bytes,
// the networks get the old start 20 and the shift 4, and a shorter declaration gives a negative
// shift. The new value is stored last, because the loop needs the old one.
void TS7Bau::SetFirstLocalVar(uint16_t item) {
    if (item != FFirstLocalVar)
        for (auto& n : FNetze) n->ShiftLocalVars(FFirstLocalVar, static_cast<int32_t>(item) - FFirstLocalVar);
    FFirstLocalVar = item;
}

// Tells whether the recorded status differs from that of the last call, and keeps the new state
// for the next one. While the CPU is in break the answer is true without a comparison.
bool TS7Bau::WatchChange(bool cpuInBreak) {
    // The CPU writes the entries meanwhile: compared is a copy taken under the watch lock.
    static thread_local TWatchArr now;
    // The buffer is static, so it takes no room on the stack, and there is one per thread, so two
    // threads do not overwrite each other's copy.
    CopyWatchEntries(WatchArr, kWatchEntries, now, false);
    bool changed = cpuInBreak;
    for (int32_t i = 0; i < kWatchEntries && !changed; ++i) {
        const TWatch& a = now[i];
        const TWatch& b = LastWatch[i];
        changed = a.VKE != b.VKE || a.Val != b.Val || a.Ac1 != b.Ac1 || a.Ac2 != b.Ac2 || a.AcD != b.AcD ||
                  a.TZVal != b.TZVal;
    }
    // Copied from `now` and not from WatchArr, which may already hold newer entries; a change
    // between the two would otherwise go unnoticed.
    if (changed) std::copy(std::begin(now), std::end(now), std::begin(LastWatch));
    return changed;
}

// netzNr counts from 1 here, unlike the index used inside the class. A zeilNr below 0 is a negated
// code address that is turned into a line of the network; otherwise only the network number is
// checked. The result true says that the network exists, not that a line was found.
bool TS7Bau::LoescheWatchArr(int32_t netzNr, int32_t zeilNr, int32_t* foundLine) {
    if (netzNr <= 0 || netzNr > Count()) return false;  // "#110711_0841 Fehlerhafter Aufruf!" (trace only)
    if (zeilNr < 0) {
        int32_t err = 0;
        RCodeMemAddr* rec = S7Mem().GiveCodeStart(GetBauTyp(), GetBauNr(), err);
        const int32_t start = rec ? rec->Start.load() : 0;
        // The address relative to the block's start: with Start 1000 and zeilNr -1040 it is -1000
        // + 1040 = 40.
        const int32_t line = an(netzNr - 1)->FindCpuLine(-start - zeilNr);
        if (foundLine) *foundLine = line;
    }
    return true;
}

// Searches from the line after the given position, or before it when going backward, through the
// remaining networks, without starting over at the other end. Both numbers count from 0 and are
// changed only on a hit, so the caller can pass them in again to find the next one.
bool TS7Bau::SucheAlt(std::string s, int32_t& netzNr, int32_t& zeilNr, bool forward) const {
    if (netzNr < 0 || netzNr >= Count()) return false;
    if (const auto& read = korvex::blocks::CodeBlockServices().ReadOperand) {
        TS7Line probe;
        probe.C = u__tok;
        if (read(s, probe, FDeklaB) && probe.O != ErrOpt && probe.O != O__Opt) {
            // A text that can be read as an operand is searched for in the form in which the
            // network displays it, so an operand typed in another notation is still found.
            const std::string shown = an(netzNr)->NetzOperToStr(probe);
            if (!shown.empty()) s = shown;
        }
    }
    for (int32_t n = netzNr; n >= 0 && n < Count(); n += forward ? 1 : -1) {
        TS7Netz* netz = an(n);
        // Only the starting network begins at the given line; the others begin at their first
        // line, or at their last when going backward. If the start was the last line, z equals
        // Count() and the search passes to the next network. An empty network is skipped in the
        // same way.
        int32_t z = n == netzNr ? (forward ? zeilNr + 1 : zeilNr - 1) : (forward ? 0 : netz->Count() - 1);
        if (z < 0 || z >= netz->Count()) continue;
        if (netz->Suche(s, z, forward)) {
            netzNr = n;
            zeilNr = z;
            return true;
        }
    }
    return false;
}

void TS7Bau::SammleVerwendeteSYMBOLE(std::vector<std::string>& used) const {
    for (const auto& n : FNetze) n->SammmleVerwendeteSYMBOLE(used);
}

void TS7Bau::ListAllBausteine(std::vector<std::string>& blocks) const {
    for (const auto& n : FNetze) n->ListAllBausteine(blocks);
}

bool TS7Bau::ContainsCommandLine(const TComSet& coms, const std::string& symbol, const std::string& absStr) const {
    // The search texts are brought into one form once, before the loop: the symbol without quotes,
    // the absolute text without blanks.
    const std::string sym = Unquote(symbol), abs = RemoveBlanks(absStr);
    for (const auto& n : FNetze)
        if (n->ContainsCommandLine(coms, sym, abs)) return true;
    return false;
}

// The networks add to the same counter, which is not reset here, so a caller can sum over several
// blocks.
void TS7Bau::Umverdrahten(const std::vector<TAdrs>& aList, const std::vector<TAdrs>& bList, int32_t& counter) {
    for (auto& n : FNetze) n->Umverdrahten(aList, bList, counter);
}

void TS7Bau::UmverdrahtenOperListe(const TOperObjList& pairs, int32_t& counter) {
    for (auto& n : FNetze) n->UmverdrahtenOperListe(pairs, counter);
}

// Stops at the first network that reports false. One such network is enough for CheckAllFbFcCall
// to put the whole block down for a compile.
bool TS7Bau::CheckFbFcCall(TOpt bauTyp, uint16_t bauNr) const {
    for (const auto& n : FNetze)
        if (!n->CheckFbFcCall(bauTyp, bauNr)) return false;
    return true;
}

bool TS7Bau::OperExists(const TAdrs& adr) const {
    for (const auto& n : FNetze)
        if (n->OperExists(adr)) return true;
    return false;
}

void TS7Bau::LoadCodeFromFile(const std::string& fileName) {
    if (fileName.empty()) throw EMakroException("#110716_0841\r\nEmpty filename. Can not load");
    LoadCodeFromBytes(ReadFileBytes(korvex::platform::ResolveFileNoCase(FolderOf(fileName), BareName(fileName)),
                                    "#110711_1511\r\nDatei " + fileName + " exisitiert nicht",
                                    "#110711_1511\r\nDatei " + fileName + " kann nicht gelesen werden: "),
                      fileName);
}

// Reads what FileBytes writes: declaration, header, network count, networks and then the optional
// tail. The old content is removed first, so an exception leaves a partly filled block;
// GetCodeBaustein adds a block to its list only after this call has succeeded.
void TS7Bau::LoadCodeFromBytes(std::span<const uint8_t> bytes, const std::string& fileName) {
    AlleNetzeEntfernen();
    FDeklaB->ClearLines();
    TOpt kind;
    int16_t nr;
    FileNameToBauTypNr(BareName(fileName), kind, nr);
    korvex::BoundedReader in(bytes, fileName);
    TLoadMessages messages;
    FDeklaB->DeklaLoadFromFile(in, messages);
    // The file name overrules what the file holds, so a file copied to the name of another number
    // loads under that number. A negative nr means that the name gave none.
    if (FDeklaB->FBauTyp != kind && IsCodeKind(kind)) FDeklaB->FBauTyp = kind;
    if (nr >= 0 && IsCodeKind(kind)) FDeklaB->FBauNr = static_cast<uint16_t>(nr);
    const int32_t version = FDeklaB->Version;
    BauKopf.LoadFromFile(in, ShortName(), version);
    const int32_t count = in.I32();
    // A damaged count is refused before the loop. The bound takes 9 bytes as the least a network
    // can occupy: with 90 bytes left, 10 networks are accepted and 11 are not.
    if (count < 0 || static_cast<std::size_t>(count) > in.Remaining() / 9)
        in.Fail("network count " + std::to_string(count) + " does not fit the file");
    TLoadMessages lineErrors;
    for (int32_t i = 0; i < count; ++i) {
        auto n = std::make_unique<TS7Netz>(FDeklaB, WatchArr);
        try {
            n->ReadFromFile(in, version, i + 1, BauLocInfo(), lineErrors);
        } catch (const EMakroException& e) {
            // Raised again with block and network added, the network counted from 1 as the user
            // sees it; the reader alone does not know them.
            throw EMakroException(std::string(e.what()) + "\r\nIm Baustein " + ShortName() + " Netzwerk " +
                                  std::to_string(i + 1));
        }
        FNetze.push_back(std::move(n));
    }
    // The defaults are set before the optional part is read, so a file that ends early leaves
    // usable values and nothing of an earlier load.
    InitWindProps();
    Reserve1 = 0;
    WatchOption.clear();
    WatchBauNw = -1;
    try {
        // The part after the networks is optional: a file that ends early keeps what was read.
        LoadWindProps(in, version);
        Reserve1 = in.I32();
        if (version >= 20) {
            const int32_t len = in.I32();
            if (len > 0) {
                // Checks the stored length against the bytes that are left before memory is taken,
                // so a damaged length cannot ask for a huge buffer.
                in.Require(static_cast<std::size_t>(len));
                WatchOption.resize(static_cast<std::size_t>(len));
                in.Read(WatchOption.data(), WatchOption.size());
            }
        }
    } catch (const EMakroException&) {
        // an early end of the file: the block keeps what was read
    }
    ReportLoadMessages(messages, ShortName(), MyLocation());
    ReportLineErrors(lineErrors, ShortName(), MyLocation());
    if (FNetze.empty()) FNetze.push_back(std::make_unique<TS7Netz>(FDeklaB, WatchArr));
    FFNetz = nullptr;
    // Makes the first network current and takes its copy. The modified flag is cleared after it,
    // so a freshly loaded block counts as unchanged.
    SetNetzNr_0(0);
    FBauModified = false;
    FFirstLocalVar = static_cast<uint16_t>(FDeklaB->ByteTempLen());
}

// Produces the file image in memory. The order is that of LoadCodeFromBytes, and any new field
// must be added to both at the same place.
std::vector<uint8_t> TS7Bau::FileBytes() {
    korvex::ByteWriter w;
    FDeklaB->SaveToFile(w);
    BauKopf.SaveToFile(w);
    w.I32(Count());
    for (const auto& n : FNetze) n->WriteToFile(w);
    SaveWindProps(w);
    w.I32(Reserve1);
    w.I32(static_cast<int32_t>(WatchOption.size()));
    if (!WatchOption.empty()) w.Bytes(WatchOption);
    return w.Take();
}

// The name must carry the block's own kind and a number, and the block takes over that number. The
// image is built completely before the file is touched, so an error while building leaves the old
// file alone and gives the block its old number and declaration mark back.
bool TS7Bau::SaveToFileAs(const std::string& fileName) {
    if (fileName.empty()) return false;
    TOpt kind;
    int16_t nr;
    FileNameToBauTypNr(BareName(fileName), kind, nr);
    if (kind != GetBauTyp() || nr < 0) {
        ErrorBoxNr("", 220);
        return false;
    }
    if (!ConfirmSaveOfErroneous()) return false;
    const uint16_t oldNr = GetBauNr();
    SetBauNr(static_cast<uint16_t>(nr));
    const fs::path folder = FolderOf(fileName);
    // Remembered because building the image calls into the declaration, which may change its mark,
    // although nothing has been saved yet.
    const bool declWasModified = FDeklaB->FModified;
    std::vector<uint8_t> bytes;
    try {
        bytes = FileBytes();
    } catch (const std::exception& e) {
        FDeklaB->FModified = declWasModified;
        SetBauNr(oldNr);
        ErrorBox(std::string(e.what()));
        return false;
    }
    const fs::path target = korvex::platform::ResolveFileNoCase(folder, BareName(fileName));
    try {
        korvex::platform::SaveFileIfChanged(
            target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const korvex::platform::FileError& e) {
        // The old file is as it was; the block stays modified so that it is saved again.
        FDeklaB->FModified = true;
        FBauModified = true;
        std::string text = "#110708_1937\r\n" + BareName(fileName) + " kann nicht gespeichert werden.\r\n";
        // A refused write has a remedy the user can apply, so it gets that advice; other errors
        // show the system's reason.
        if (korvex::blocks::AccessDenied(e))
            text += "Schreibschutz entfernen, oder\r\nExtras|Optionen|SPS-Editor|\"Automatisch speichern\"\r\nabwählen";
        else
            text += e.Reason();
        ErrorBox(text);
        return false;
    }
    // From here on GetBauModified compares the declaration with this copy, temporaries included.
    DeklaSave = TS7DeklaB::DoubleDeklaB(*FDeklaB, moMitTemps, nullptr);
    // What the file now holds is no change any more, network marks and the current
    // network's edits included.
    for (auto& n : FNetze) n->NetzModified = false;
    SaveNetzCopy();
    FBauModified = false;
    return true;
}

// ---- TSTBau ------------------------------------------------------------------------

TSTBau::TSTBau() : TCustomBaustein(XB_Opt, 65535) {}

// Fills the text with a skeleton for the block's kind, so the kind must be set before the call.
// For the kind that the constructor gives, XB_Opt, the text stays empty.
void TSTBau::Init() {
    Text.clear();
    const std::string name = GetBauName();
    switch (GetBauTyp()) {
    case FB_Opt: case FBSOpt:
        Text = {"FUNCTION_BLOCK " + name, "(* INTERFACE-TEIL *)", "(*   CODE-TEIL    *)", "END_FUNCTION_BLOCK"};
        break;
    case FC_Opt: case FCSOpt:
        Text = {"FUNCTION " + name + ": BOOL",
                "(* INTERFACE-TEIL *)",
                "VAR_INPUT",
                "END_VAR",
                "(*                                 *)",
                "(*  Mindestens einen IN-Parameter  *)",
                "(*  deklarieren.                   *)",
                "(*                                 *)",
                "(*   CODE-TEIL    *)",
                "END_FUNCTION"};
        break;
    case OB_Opt: case OBSOpt:
        Text = {"PROGRAM " + name,           "(* INTERFACE-TEIL *)", "(*                *)",
                "(*  NOCH NICHT    *)",      "(*  FERTIG !      *)", "(*                *)",
                "(*  AWL,KOP oder FUP benutzen *)", "(*                *)", "(*   CODE-TEIL    *)",
                "END_PROGRAM"};
        break;
    default:
        break;
    }
}

// The name becomes the file name in GetFileNameStr, so one that cannot be a file name is refused
// here, before it is stored.
void TSTBau::SetStName(const std::string& name) {
    const std::string err = korvex::blocks::StFileNameError(name);
    if (!err.empty()) throw EMakroException(err);
    BauKopf.BauSyms.FSym = name;
}

// Takes the name from the header and not from the symbol table. Unlike in the base class the
// result may be empty, namely when neither FSym nor FAbs is set.
std::string TSTBau::GetSymName() const {
    return BauKopf.BauSyms.FSym.empty() ? BauKopf.BauSyms.FAbs : BauKopf.BauSyms.FSym;
}

// "Motor" gives "Motor.ST". Without a name the result is empty, not ".ST", and SaveToFileAs
// refuses an empty name.
std::string TSTBau::GetFileNameStr() {
    const std::string name = GetSymName();
    return name.empty() ? std::string() : name + ".ST";
}

// The text is not searched: the user gets a warning, and false here does not prove that the
// operand is unused.
bool TSTBau::OperExists(const TAdrs&) const {
    WarningBox("Operanden in Structured Text Bausteinen werden noch nicht berücksichtigt", 613);
    return false;
}

void TSTBau::LoadCodeFromFile(const std::string& fileName) {
    if (!FDeklaB) throw EMakroException("#110326_0842\r\nHier muss schon ein DeklaB vorhanden sein. ");
    const std::vector<uint8_t> bytes =
        ReadFileBytes(korvex::platform::ResolveFileNoCase(FolderOf(fileName), BareName(fileName)),
                      "#110326_0843\r\nFehler beim Laden der Datei " + fileName,
                      "#110326_0843\r\nFehler beim Laden der Datei " + fileName + ": ");
    korvex::BoundedReader in(bytes, fileName);
    TLoadMessages messages;
    FDeklaB->DeklaLoadFromFile(in, messages);
    BauKopf.LoadFromFile(in, ShortName(), FDeklaB->Version);
    // The file name decides and replaces the symbol read from the header: "Motor.ST" gives
    // "Motor". A renamed file is thus saved again under its new name.
    BauKopf.BauSyms.FSym = fs::path(fileName).stem().string();
    Text.clear();
    ReadFileStrings(in, Text);
    ReportLoadMessages(messages, ShortName(), MyLocation());
    FBauModified = false;
}

bool TSTBau::SaveToFileAs(const std::string& fileName) {
    if (fileName.empty()) return false;
    // The name comes from the block's symbol: it names a file of the project folder only.
    const std::string bare = fileName;
    // Two tests: the first has a message for the user, the second demands a bare name, as the
    // target folder is the block folder.
    if (!korvex::blocks::StFileNameError(bare).empty() || !korvex::platform::IsPlainFileName(bare)) {
        ErrorBox(korvex::blocks::StFileNameError(bare));
        return false;
    }
    if (!ConfirmSaveOfErroneous()) return false;
    korvex::ByteWriter w;
    FDeklaB->SaveToFile(w);
    BauKopf.SaveToFile(w);
    WriteFileStrings(w, Text);
    SaveWindProps(w);
    w.I32(Reserve1);
    const auto& d = w.Data();
    try {
        korvex::platform::SaveFileIfChanged(korvex::platform::ResolveFileNoCase(korvex::blocks::BlockFolder(), bare),
                                            std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
    } catch (const std::exception& e) {
        // Marks the declaration so that the block still counts as changed and the save is tried
        // again.
        FDeklaB->FModified = true;
        ErrorBox(bare + " kann nicht gespeichert werden.\r\n" + e.what());
        return false;
    }
    FBauModified = false;
    return true;
}

// ---- start information of OBs ----------------------------------------------------------

void korvex::blocks::MakeObStartInfo(TS7DeklaB& dekla, uint16_t obNr) {
    using Row = std::vector<std::pair<const char*, const char*>>;
    // Picks the variables by OB number. Each row takes 20 bytes: six single bytes, six bytes that
    // depend on the OB, and eight for DATE_TIME. For OB1 that is 6 + 3 * 2 + 8 = 20. Later
    // temporaries start behind these bytes, so a changed size would move them all.
    auto row = [&]() -> Row {
        // The first six bytes have the same layout in each OB; only the names of the second, fifth
        // and sixth differ.
        auto common = [](const char* second, const char* fifth, const char* sixth) {
            return Row{{"EV_CLASS", "B"}, {second, "B"}, {"PRIORITY", "B"}, {"OB_NUMBR", "B"}, {fifth, "B"}, {sixth, "B"}};
        };
        auto cat = [](Row a, const Row& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        const Row dt = {{"DATE_TIME", "DT"}};
        if (obNr == 1)
            return cat(cat(common("SCAN_1", "RESERVED_1", "RESERVED_2"),
                           {{"PREV_CYCLE", "I"}, {"MIN_CYCLE", "I"}, {"MAX_CYCLE", "I"}}), dt);
        if (obNr >= 10 && obNr <= 17)
            return cat(cat(common("STRT_INF", "RESERVED_1", "RESERVED_2"),
                           {{"PERIOD_EXE", "W"}, {"RESERVED_3", "I"}, {"RESERVED_4", "I"}}), dt);
        if (obNr >= 20 && obNr <= 23)
            return cat(cat(common("STRT_INF", "RESERVED_1", "RESERVED_2"), {{"SIGN", "W"}, {"DTIME", "T"}}), dt);
        if (obNr >= 30 && obNr <= 38)
            return cat(cat(common("STRT_INF", "RESERVED_1", "RESERVED_2"),
                           {{"PHASE_OFFSET", "W"}, {"RESERVED_3", "I"}, {"EXC_FREQ", "I"}}), dt);
        if (obNr >= 40 && obNr <= 47)
            return cat(cat(common("STRT_INF", "RESERVED_1", "IO_FLAG"), {{"MDL_ADDR", "W"}, {"POINT_ADDR", "D"}}), dt);
        if (obNr == 60)
            return cat(cat(common("STRT_INF", "RESERVED_1", "RESERVED_2"),
                           {{"JOB", "I"}, {"RESERVED_3", "I"}, {"RESERVED_4", "I"}}), dt);
        if (obNr == 80)
            return cat(cat(common("FLT_ID", "RESERVED_1", "RESERVED_2"),
                           {{"ERROR_INFO", "W"}, {"ERR_EV_CLASS", "B"}, {"ERR_EV_NUM", "B"}, {"OB_PRIORITY", "B"},
                            {"OB_NUM", "B"}}), dt);
        if (obNr == 81)
            return cat(cat(common("FLT_ID", "RESERVED_1", "RESERVED_2"),
                           {{"MDL_ADDR", "I"}, {"RESERVED_3", "B"}, {"RESERVED_4", "B"}, {"RESERVED_5", "B"},
                            {"RESERVED_6", "B"}}), dt);
        // The flags fill whole bytes: eight before MDL_TYPE and sixteen after it. With the address
        // and the type that is 2 + 1 + 1 + 2 = 6 bytes, so a flag left out would shift those
        // behind it.
        if (obNr == 82)
            return cat(cat(common("FLT_ID", "RESERVED_1", "IO_FLAG"),
                           {{"MDL_ADDR", "I"},     {"MDL_DEFECT", "X"},    {"INT_FAULT", "X"},   {"EXT_FAULT", "X"},
                            {"PNT_INFO", "X"},     {"EXT_VOLTAGE", "X"},   {"FLD_CONNCTR", "X"}, {"NO_CONFIG", "X"},
                            {"CONFIG_ERR", "X"},   {"MDL_TYPE", "B"},      {"SUB_MDL_ERR", "X"}, {"COMM_FAULT", "X"},
                            {"MDL_STOP", "X"},     {"WTCH_DOG_FLT", "X"},  {"INT_PS_FLT", "X"},  {"PRIM_BATT_FLT", "X"},
                            {"BCKUP_BATT_FLT", "X"}, {"RESERVED_2", "X"},  {"RACK_FLT", "X"},    {"PROC_FLT", "X"},
                            {"EPROM_FLT", "X"},    {"RAM_FLT", "X"},       {"ADU_FLT", "X"},     {"FUSE_FLT", "X"},
                            {"HW_INTR_FLT", "X"},  {"RESERVED_3", "X"}}), dt);
        if (obNr == 83)
            return cat(cat(common("FLT_ID", "RESERVED_1", "MDL_TD"),
                           {{"MDL_ADDR", "W"}, {"RACK_NUM", "W"}, {"MDL_TYPE", "W"}}), dt);
        if (obNr == 84 || obNr == 87)
            return cat(cat(common("FLT_ID", "RESERVED_1", "RESERVED_2"), {{"RESERVED_3", "W"}, {"RESERVED_4", "D"}}), dt);
        if (obNr == 85)
            return cat(cat(common("FLT_ID", "RESERVED_1", "RESERVED_2"),
                           {{"RESERVED_3", "I"}, {"ERR_EV_CLASS", "B"}, {"ERR_EV_NUM", "B"}, {"OB_PRIOR", "B"},
                            {"OB_NUM", "B"}}), dt);
        if (obNr == 86)
            return cat(cat(common("FLT_ID", "RESERVED_1", "RESERVED_2"), {{"MDL_ADDR", "W"}, {"RACKS_FLTD", "D"}}), dt);
        if (obNr == 90)
            return cat(cat(common("FLT_ID", "RESERVED_1", "RESERVED_2"),
                           {{"RESERVED_3", "I"}, {"RESERVED_4", "I"}, {"RESERVED_5", "I"}}), dt);
        if (obNr == 100 || obNr == 101)
            return cat(cat(common("STRTUP", "RESERVED_1", "RESERVED_2"), {{"STOP", "W"}, {"STRT_INFO", "D"}}), dt);
        if (obNr == 121)
            return cat(cat(common("SW_FLT", "BLK_TYPE", "RESERVED_1"),
                           {{"FLT_REG", "W"}, {"BLK_NUM", "W"}, {"PRG_ADDR", "W"}}), dt);
        if (obNr == 122)
            return cat(cat(common("SW_FLT", "BLK_TYPE", "MEM_AREA"),
                           {{"MEM_ADDR", "W"}, {"BLK_NUM", "W"}, {"PRG_ADDR", "W"}}), dt);
        // An OB number without a row of its own gets neutral names in the same 20 bytes.
        return cat(cat(common("RESERVED_0", "RESERVED_1", "RESERVED_2"),
                       {{"RESERVED_3", "I"}, {"RESERVED_4", "I"}, {"RESERVED_5", "I"}}), dt);
    }();
    // A code that is not listed falls through to DATE_AND_TIME, so a new code needs a line here.
    auto typeText = [](std::string_view code) -> const char* {
        if (code == "B") return "BYTE";
        if (code == "I") return "INT";
        if (code == "W") return "WORD";
        if (code == "D") return "DWORD";
        if (code == "T") return "TIME";
        if (code == "X") return "BOOL";
        return "DATE_AND_TIME";
    };
    const std::string prefix = "OB" + std::to_string(obNr) + "_";
    // The number goes in front of each name, as in "OB1_SCAN_1" or "OB100_STRTUP". UpdateMainDekla
    // follows once, after the last line.
    for (const auto& [name, code] : row) dekla.AddNewLine(prefix + name, TempDekla, typeText(code));
    dekla.UpdateMainDekla();
}

// ---- list of code blocks ------------------------------------------------------------

TCodeBausteinList::~TCodeBausteinList() { ClearUpCodeBausteinList(); }

// A linear search over the loaded blocks; -1 says that the block is not loaded, not that its file
// is missing.
int32_t TCodeBausteinList::IndexOfCodeBaustein(TOpt bauTyp, uint16_t bauNr) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->GetBauTyp() == bauTyp && FItems[i]->GetBauNr() == bauNr) return static_cast<int32_t>(i);
    return -1;
}

// Returns a loaded block, or else loads it from the block folder. It gives nullptr for other kinds
// and when there is no file, but a file that cannot be read raises. The list owns the block, so
// the pointer is valid until the block is deleted or the list is cleared.
TCustomBaustein* TCodeBausteinList::GetCodeBaustein(TOpt bauTyp, uint16_t bauNr) {
    if (!IsCodeKind(bauTyp)) return nullptr;
    if (int32_t i = IndexOfCodeBaustein(bauTyp, bauNr); i >= 0) return Item(i);
    const std::string name = BauFileNameStr(bauTyp, bauNr);
    auto found = korvex::platform::FindFileNoCase(korvex::blocks::BlockFolder(), name);
    // System blocks may be missing from the project. They are fetched from the program folder
    // once, and the file is then looked up again.
    if (!found && (bauTyp == SFBOpt || bauTyp == SFCOpt) && korvex::blocks::CopySonderBaustein(name))
        found = korvex::platform::FindFileNoCase(korvex::blocks::BlockFolder(), name);
    if (!found) return nullptr;
    auto bau = std::make_unique<TS7Bau>(bauTyp, bauNr);
    bau->LoadCodeFromFile(found->string());
    FItems.push_back(std::move(bau));
    return FItems.back().get();
}

// Takes the block over and saves it at once, so that it has a file from the start. If kind and
// number are already in the list, the result is nullptr and the block passed in is destroyed.
TCustomBaustein* TCodeBausteinList::SetCodeBaustein(std::unique_ptr<TCustomBaustein> bau) {
    if (!bau) return nullptr;
    if (IndexOfCodeBaustein(bau->GetBauTyp(), bau->GetBauNr()) >= 0) return nullptr;
    FItems.push_back(std::move(bau));
    TCustomBaustein* b = FItems.back().get();
    b->SaveToFile();
    return b;
}

// Accepts ST files only; any other extension gives nullptr. The other code blocks come in through
// GetCodeBaustein.
TCustomBaustein* TCodeBausteinList::LoadCodeBaustein(const std::string& fileName) {
    const std::string ext = korvex::UpperAscii(fs::path(fileName).extension().string());
    if (ext != ".ST") return nullptr;
    auto bau = std::make_unique<TSTBau>();
    bau->LoadCodeFromFile(fileName);
    FItems.push_back(std::move(bau));
    return FItems.back().get();
}

// Gives an empty block of this kind and number. A loaded one is emptied and its pointer stays
// valid. A block that exists only as a file is not loaded first: the new one is saved under its
// name.
TCustomBaustein* TCodeBausteinList::CreateCodeBaustein(TOpt bauTyp, uint16_t bauNr) {
    TCustomBaustein* b = nullptr;
    if (int32_t i = IndexOfCodeBaustein(bauTyp, bauNr); i >= 0)
        b = Item(i);
    else
        b = SetCodeBaustein(std::make_unique<TS7Bau>(bauTyp, bauNr));
    if (b) b->MacheJungfraeulich();
    return b;
}

// Makes a block whose interface is a given number of static bytes; with intfBytes 3 these are
// Byte0, Byte1 and Byte2. It is saved again, because CreateCodeBaustein saved or emptied it before
// these lines existed.
TCustomBaustein* TCodeBausteinList::CreateDummyBaustein(TOpt bauTyp, uint16_t bauNr, int32_t intfBytes) {
    TCustomBaustein* b = CreateCodeBaustein(bauTyp, bauNr);
    if (!b) return nullptr;
    for (int32_t i = 0; i < intfBytes; ++i) b->FDeklaB->AddNewLine("Byte" + std::to_string(i), StatDekla, "BYTE");
    b->FDeklaB->UpdateMainDekla();
    b->SaveToFile();
    return b;
}

void TCodeBausteinList::Loesche_Mit_File(TOpt bauTyp, uint16_t bauNr) {
    // The block leaves memory first, and its destructor still runs the BlockLeaves hook; the file
    // goes after that. A block that is not loaded loses just its file.
    if (int32_t i = IndexOfCodeBaustein(bauTyp, bauNr); i >= 0) FItems.erase(FItems.begin() + i);
    const auto found = korvex::platform::FindFileNoCase(korvex::blocks::BlockFolder(), BauFileNameStr(bauTyp, bauNr));
    if (found) fs::remove(*found);  // raises the system's error when it cannot
}

void TCodeBausteinList::ClearUpCodeBausteinList() {
    // Blocks leave one by one, the newest first, so that no block outlives what it names.
    while (!FStBlocks.empty()) FStBlocks.pop_back();
    while (!FItems.empty()) FItems.pop_back();
}

// Looks for the ST file of an FC or OB, first under the short name, as in "FC5.ST", then under the
// symbol. A symbol that cannot be a file name is passed over without a message.
std::optional<fs::path> korvex::blocks::StFileOf(TOpt kind, uint16_t nr) {
    if (kind != FC_Opt && kind != OB_Opt) return std::nullopt;
    auto file = korvex::platform::FindFileNoCase(BlockFolder(), BauTypNrToStr(kind, nr) + ".ST");
    if (file) return file;
    auto& services = CodeBlockServices();
    const std::string sym = services.GiveSym ? services.GiveSym(kind, nr) : std::string();
    if (sym.empty() || !StFileNameError(sym).empty()) return std::nullopt;
    return korvex::platform::FindFileNoCase(BlockFolder(), sym + ".ST");
}

// Gives the declaration of an ST block and keeps the block in FStBlocks, so the file is read only
// once. The pointer belongs to that block and dies when KeepStCompiled replaces it or the list is
// cleared.
TS7DeklaB* TCodeBausteinList::StInterface(TOpt bauTyp, uint16_t bauNr) {
    for (auto& b : FStBlocks)
        if (b->GetBauTyp() == bauTyp && b->GetBauNr() == bauNr) return b->FDeklaB;
    const auto file = korvex::blocks::StFileOf(bauTyp, bauNr);
    if (!file) return nullptr;
    auto st = std::make_unique<TSTBau>();
    st->LoadCodeFromFile(file->string());
    // An ST file name such as "Motor.ST" holds neither kind nor number. They are set here, and the
    // search above depends on them the next time.
    st->SetBauTyp(bauTyp);
    st->SetBauNr(bauNr);
    FStBlocks.push_back(std::move(st));
    return FStBlocks.back()->FDeklaB;
}

// Replaces the kept block of the same kind and number, so declarations obtained from StInterface
// for it become invalid. Kind and number are read before the move, and `bau` must not be null.
void TCodeBausteinList::KeepStCompiled(std::unique_ptr<TCustomBaustein> bau) {
    const TOpt kind = bau->GetBauTyp();
    const uint16_t nr = bau->GetBauNr();
    std::erase_if(FStBlocks, [&](const auto& b) { return b->GetBauTyp() == kind && b->GetBauNr() == nr; });
    FStBlocks.push_back(std::move(bau));
}

void TCodeBausteinList::SaveAllCodeBausteine() {
    for (auto& b : FItems) b->SaveToFile();
}

// Brings uses of an FB in the declarations of the loaded blocks into line with its template
// `vorlage`. CheckParaFbUse gives true when nothing has to change; the template itself is left
// out. Blocks that exist only as files are not reached.
void TCodeBausteinList::CheckAllFbUse(TOpt bauTyp, uint16_t bauNr, TS7DeklaB* vorlage) {
    if (!vorlage) return;
    for (auto& b : FItems) {
        TS7DeklaB* d = b->FDeklaB;
        if (!d || d == vorlage || CheckParaFbUse(*d, bauTyp, bauNr, *vorlage)) continue;
        RefreshParaFbUse(*d, bauTyp, bauNr, *vorlage);
        d->FModified = true;
    }
}

// Works as CheckAllFbUse does, but for a UDT, and also puts the changed blocks down for a compile.
// Declarations that already fit stay unmarked and are neither saved nor compiled for this.
void TCodeBausteinList::CheckAllUdtUse(const std::string& udtName, TS7DeklaB* vorlage) {
    if (!vorlage) return;
    for (auto& b : FItems) {
        TS7DeklaB* d = b->FDeklaB;
        TDeklaTyp chg = NullDekla;
        if (!d || d == vorlage || CheckUdtUse(*d, udtName, *vorlage, chg)) continue;
        RefreshUdtUse(*d, udtName, *vorlage);
        // Must follow the refresh, because the lines were replaced and what is derived from them
        // has to be built anew.
        d->DoAfterLoad();
        d->FModified = true;
        // Its code addresses the new layout only after a compile.
        if (auto& s = korvex::blocks::CodeBlockServices(); s.BauVormerken) s.BauVormerken(*b);
    }
}

// Only puts blocks down for a compile; nothing is compiled here, and without the hook the call has
// no effect.
void TCodeBausteinList::CheckAllFbFcCall(TOpt bauTyp, uint16_t bauNr) {
    auto& s = korvex::blocks::CodeBlockServices();
    for (auto& b : FItems)
        if (!b->CheckFbFcCall(bauTyp, bauNr) && s.BauVormerken) s.BauVormerken(*b);
}

bool TCodeBausteinList::ContainsCommandLine(TOpt bauTyp, uint16_t bauNr, const TComSet& coms,
                                            const std::string& symbol, const std::string& absStr) {
    // An ST block has no networks to search, so the cast gives null and the answer is false, as
    // for a block that does not exist.
    auto* b = dynamic_cast<TS7Bau*>(GetCodeBaustein(bauTyp, bauNr));
    if (!b) return false;
    int32_t err = 0;
    RCodeMemAddr* rec = S7Mem().GiveCodeStart(bauTyp, bauNr, err);
    auto& s = korvex::blocks::CodeBlockServices();
    // A Start of 0 is taken as not compiled yet, so the block is compiled before the search. The
    // search itself reads the networks and runs whatever the compile reports in `err`.
    if (rec && rec->Start.load() == 0 && s.CompileEinBau) {
        s.CompileEinBau(*b, err);
    }
    return b->ContainsCommandLine(coms, symbol, absStr);
}

TCodeBausteinList& CodeBausteinList() {
    // The declaration list must outlive the blocks, whose declarations leave it.
    (void)DeklaList();
    // Built on the first call. Static objects are destroyed in reverse order of their
    // construction, which is why DeklaList is called first.
    static TCodeBausteinList list;
    return list;
}
