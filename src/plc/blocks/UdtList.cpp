/*
 * Keeps the project's user-defined types in one process-wide list and moves them between memory,
 * their ".udt" files and STL source text. A type pairs a declaration with a block header and
 * window settings, and its name stands in both the header and the declaration. Lookups try the
 * list first, then files in the block folder, and by name also the symbol table; what a lookup
 * loads stays listed. The list owns the types, so pointers handed out hold only until the entry is
 * deleted or the list is cleared. A saved copy of the declaration serves change detection and
 * undoing.
 */
#include "plc/blocks/UdtList.h"

#include <algorithm>
#include <filesystem>

#include "core/AsciiText.h"
#include "core/Location.h"
#include "core/BoundedReader.h"
#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/DeklaQuelle.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DLCompare.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7DeklaB.h"

namespace fs = std::filesystem;

namespace {

// Case does not count, so "Motor" and "MOTOR" are the same entry. Quotes are not stripped here;
// callers that may hold a quoted name have to unquote it first.
bool SameName(const std::string& a, const std::string& b) {
    return korvex::UpperAscii(a) == korvex::UpperAscii(b);
}

// A type name that becomes a file name must stay a plain name of the project folder.
void CheckFileName(const std::string& name) {
    // An empty text from StFileNameError means the name passed. The second check sees the name
    // with its extension, as it will be used on disk.
    const std::string err = korvex::blocks::StFileNameError(name);
    if (!err.empty()) throw EMakroException(err);
    if (!korvex::platform::IsPlainFileName(name + ".udt"))
        throw EMakroException("Der Name \"" + name + "\" kann nicht als Dateiname dienen.");
}

}  // namespace

// ---- TUdt --------------------------------------------------------------------------------

TUdt::TUdt(const std::string& udtName) {
    // 65535 stands for "no number" throughout this code. FOwnerIsUdt lets walks over the
    // declaration list tell these declarations from those of other blocks.
    auto dekla = std::make_unique<TS7DeklaB>(nullptr, this, UDTOpt, 65535, nullptr, "UDT");
    dekla->FOwnerIsUdt = true;
    SetDekla(std::move(dekla));
    SetUdtName(udtName);
    WindProp.BauWidth = WindPro2.BauWidth = 600;
}

// Both copies of the name must change together. Replacing the declaration or the header therefore
// has to be followed by a call to this method, as the load does.
void TUdt::SetUdtName(const std::string& name) {
    BauKopf.Titel_o_UdtName = name;
    DekloB()->FNeuUdtName = name;
}

// Raises EMakroException for a name that cannot serve as a file name, so saving, renaming and even
// the save question can raise too.
std::string TUdt::FileNameStr() const {
    const std::string bare = Unquote(UdtName());
    CheckFileName(bare);
    return bare + ".udt";
}

void TUdt::UdtLoadFromFile(const std::string& fileName) {
    if (fileName.empty()) throw EMakroException("#110711_0550\r\nDateiname ist leer. Kann nicht laden.");
    const fs::path folder = korvex::blocks::FolderOfFile(fileName);
    // The search ignores case, and the path found carries the spelling on disk: asking for
    // "motor.udt" may load "Motor.UDT", and the type is then called "Motor".
    const auto path = korvex::platform::FindFileNoCase(folder, fs::path(fileName).filename().string());
    if (!path) throw EFileNotFound("#110711_0554\r\nDatei " + fileName + " existiert nicht.");
    const std::string bytes = korvex::platform::ReadWholeFile(*path, korvex::blocks::BlockFileLimit);
    // Read into fresh objects: the type changes only when the whole file is sound.
    auto dekla = std::make_unique<TS7DeklaB>(nullptr, this, UDTOpt, DekloB()->FBauNr, nullptr, "UDT");
    dekla->FOwnerIsUdt = true;
    TS7BauKopf kopf;
    TWindProp w1 = WindProp, w2 = WindPro2;
    TLoadMessages messages;
    korvex::BoundedReader in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                             fileName);
    const std::string name = UnquoteSingle(ExtractBareName(path->filename().string()));
    // Called on the failing path as well as the good one, so messages gathered before an exception
    // still reach the user.
    auto report = [&] {
        if (messages.empty()) return;
        AddMeldung("Beim Laden von Bautein " + name + " sind folgende Ereignisse aufgetreten: ", nullptr);
        for (auto& m : messages) AddMeldung(m.Text, m.Location);
    };
    try {
        // The declaration has to be read first: its Version decides how the header and the window
        // records after it are read.
        dekla->DeklaLoadFromFile(in, messages);
        kopf.ReadStored(in, dekla->Version);
        w1.Read(in);
        // Files below version 23 hold one window record, later ones two. When the old record has
        // ColAdr 0, both windows get the defaults; otherwise the second window keeps the settings
        // it had before the load.
        if (dekla->Version < 23) {
            if (w1.ColAdr == 0) {
                w1.SetFileDefaults();
                w2 = w1;
            }
        } else {
            w2.Read(in);
        }
    } catch (...) {
        report();
        throw;
    }
    report();
    dekla->FNeuUdtName = name;
    dekla->SetAlignOrder(kopf.DeklaAlignOrder());
    SetDekla(std::move(dekla));
    BauKopf = kopf;
    WindProp = w1;
    WindPro2 = w2;
    // Must come after the new declaration and header are in place, since it writes into both. The
    // name taken from the file thereby replaces whatever name the stored header held.
    SetUdtName(name);
    FModified = false;
}

bool TUdt::UdtSaveToFile() {
    return UdtSaveToFileAs((fs::path(korvex::blocks::BlockFolder()) / FileNameStr()).string());
}

bool TUdt::UdtSaveToFileAs(const std::string& fileName) {
    const bool ok = SaveToFileAs(fileName);
    // The comparison copy is renewed only after a successful save; after a failed one Modified
    // still measures against the earlier state.
    if (ok) TakeDeklaSave();
    return ok;
}

void TUdt::TakeDeklaSave() {
    if (!DekloB()) return;
    FDeklaSave = TS7DeklaB::DoubleDeklaB(*DekloB(), moMitTemps, nullptr);
    // The copy leaves the declaration list without being freed, because FDeklaSave owns it.
    // Otherwise walks over that list, such as the one in UdtUseLocation, could come upon a saved
    // state as if it were a live block.
    DeklaList().RemoveSicherOhneFree(FDeklaSave.get());
}

// More than a query: it moves the declaration's flag into the type's own, which then stays set on
// later calls. Without a raised flag the declaration is compared with the saved copy; if there is
// no copy, only the flags count.
bool TUdt::Modified() {
    if (DekloB() && DekloB()->FModified) {
        FModified = true;
        DekloB()->FModified = false;
    } else if (FDeklaSave && DekloB() && !korvex::DefiDifference(*DekloB(), *FDeklaSave).empty()) {
        FModified = true;
        DekloB()->FVirgin = false;
    }
    return FModified;
}

void TUdt::RestoreDeklaB() {
    if (!FDeklaSave) return;
    // A second copy is made so that FDeklaSave survives and can be restored from again. The new
    // copy has no owner yet, and it takes the type's present name, not the one at the time of
    // saving.
    auto restored = TS7DeklaB::DoubleDeklaB(*FDeklaSave, moMitTemps, nullptr);
    restored->FBauZumDekla = this;
    restored->FOwnerIsUdt = true;
    restored->FNeuUdtName = UdtName();
    SetDekla(std::move(restored));
    FModified = false;
}

int32_t TUdt::SaveQuery() {
    return MessageDlgNearCursor("Der Baustein '" + FileNameStr() + "' wurde geändert. Möchten Sie ihn speichern?",
                                korvex::mtConfirmation, korvex::mbYesNoCancel, korvex::mrYes);
}

std::string TUdt::ShortAbsName() const {
    const uint16_t nr = GetBauNr();
    return nr == 65535 ? UdtName() : "UDT" + std::to_string(nr);
}

// With number 12 and symbol Motor the result is "Motor (UDT12)", without a symbol "UDT12", and for
// a type without a number "UDT Motor".
std::string TUdt::MyUdtName() const {
    const uint16_t nr = GetBauNr();
    if (nr != 65535) {
        TSyms syms;
        if (korvex::BlockNeighbours().GiveSyms(TAdrs{0, nr, 0, UDTOpt, 0}, syms, nullptr) && !syms.FSym.empty())
            return syms.FSym + " (" + ShortAbsName() + ")";
        return ShortAbsName();
    }
    return "UDT " + UdtName();
}

void TUdt::ExportRsl(std::vector<std::string>& out) const {
    if (!DekloB() || DekloB()->Empty()) return;
    out.emplace_back();
    out.push_back("DATATYPE " + UnquoteIfPlain(UdtName()) + " (FamilyType := NoFamily)");
    ::ExportRsl(*DekloB(), out);
    out.push_back("END_DATATYPE");
    out.emplace_back();
}

void TUdt::Rename(const std::string& newName) {
    const std::string oldFile = FileNameStr();
    const std::string oldName = UdtName();
    // Checked before anything changes, so a bad name leaves the type and its file as they were.
    // Uses of the old name in other declarations are not touched here.
    CheckFileName(Unquote(newName));
    SetUdtName(newName);
    try {
        UdtSaveToFile();
    } catch (...) {
        SetUdtName(oldName);
        throw;
    }
    // The new file is on disk: the old one may go (unless both name the same file).
    if (korvex::UpperAscii(oldFile) != korvex::UpperAscii(FileNameStr())) {
        // The error code keeps a failed removal from raising: the rename stands even if the old
        // file remains.
        std::error_code ec;
        fs::remove(fs::path(korvex::blocks::BlockFolder()) / oldFile, ec);
    }
}

namespace {
// How deep types nest in the lines: 0 for lines of elementary types only.
int32_t NestingDepth(const TS7List& list) {
    int32_t depth = 0;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TS7DL* line = list.GetLine(i);
        if (!line->StruDekluB) continue;
        // Only a user-defined type adds a level; a plain STRUCT passes on the depth of its
        // contents. A type whose STRUCT holds a field of another, elementary-only type gets 0 + 1
        // inside the STRUCT and 1 overall.
        const int32_t inner = NestingDepth(*line->StruDekluB) + (line->FParaTyp.ParaTypI == UdtTyp ? 1 : 0);
        depth = std::max(depth, inner);
    }
    return depth;
}
}  // namespace

int32_t TUdt::Tiefe() const { return DekloB() ? NestingDepth(*DekloB()) : 0; }

// Gives -1 both for a name the symbol table does not know and for one that denotes something other
// than a UDT.
int32_t TUdt::MyUdtNumberInSymList() const {
    TAdrs adr{};
    TParaTyp typ;
    if (korvex::BlockNeighbours().GiveAdr(Unquote(UdtName()), nullptr, adr, typ) && adr.Opt == UDTOpt)
        return adr.ByteNr;
    return -1;
}

std::string TUdt::QuelleText(bool udtAsNum, bool fuerSie) {
    if (!DekloB() || DekloB()->Empty()) {
        WarningBox("#120325_1711\r\nUserDefinedType without at least one line will not be exported\r\nCheck: " +
                   UdtName());
        return {};
    }
    int32_t nr = MyUdtNumberInSymList();
    // The user is asked once at most, then the table is read again. If there is still no number,
    // the export yields an empty text without a further message.
    if (nr < 0 && korvex::BlockNeighbours().AskUdtNumber(UdtName())) nr = MyUdtNumberInSymList();
    if (nr < 0) return {};
    // Trailing blank comment lines are dropped: the first comment line is the title.
    while (!BauKopf.BauKom.empty() && korvex::TrimBlanks(BauKopf.BauKom.back()).empty()) BauKopf.BauKom.pop_back();
    // Set before the head is written from the declaration. The number stays after the export, as
    // does the trimming of the comment lines above.
    DekloB()->FBauNr = static_cast<uint16_t>(nr);
    std::string s;
    DekloB()->SaveToQuelle1(s);
    s += BauKopf.SaveToQuelle(UDTOpt, fuerSie);
    s += "\r\n  STRUCT        \r\n";
    std::string indent;
    s += SaveStructToQuelle(*DekloB(), indent, udtAsNum);
    s += "  END_STRUCT ;  \r\n";
    s += "END_TYPE\r\n\r\n";
    return s;
}

// ---- TUdtList ------------------------------------------------------------------------------

TUdtList& UdtList() {
    (void)DeklaList();  // the types' declarations leave the declaration list at the end
    static TUdtList list;
    return list;
}

int32_t TUdtList::IndexVon(const std::string& name) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (SameName(FItems[i]->UdtName(), name)) return static_cast<int32_t>(i);
    return -1;
}

// The number must fit into 16 bits, because the lookup address is cut to that width. Without a
// symbol the result is the absolute name, such as "UDT12".
std::string TUdtList::UdtNumToName(int32_t nr) {
    TSyms syms;
    syms.FAbs = "UDT" + std::to_string(nr);
    TAdrs adr{0, static_cast<uint16_t>(nr), 0, UDTOpt, 0};
    if (korvex::BlockNeighbours().GiveSyms(adr, syms, nullptr) && !syms.FSym.empty()) return Unquote(syms.FSym);
    return "UDT" + std::to_string(nr);
}

// A listed type is emptied and reused rather than replaced, so pointers to it stay valid. Growing
// the list does not move types either, since it holds them by unique_ptr.
TUdt* TUdtList::CreateUserDefinedTypeBySym(const std::string& name) {
    const int32_t i = IndexVon(name);
    if (i >= 0) {
        Item(i)->ClearLines();
        return Item(i);
    }
    FItems.push_back(std::make_unique<TUdt>(name));
    return FItems.back().get();
}

// Returns nullptr alike for a name that is not plain, a missing file and a failed load; the reason
// for a failure is not passed on.
TUdt* TUdtList::LoadNamedFile(const std::string& fileName) {
    if (!korvex::platform::IsPlainFileName(fileName)) return nullptr;
    const auto path = korvex::platform::FindFileNoCase(korvex::blocks::BlockFolder(), fileName);
    if (!path) return nullptr;
    const std::string name = UnquoteSingle(ExtractBareName(path->filename().string()));
    const bool isNew = IndexVon(name) < 0;
    TUdt* u = CreateUserDefinedTypeBySym(name);
    try {
        u->UdtLoadFromFile(path->string());
        return u;
    } catch (const std::exception&) {
        // An entry made just for this load is dropped again, or later lookups would find an empty
        // type under that name.
        if (isNew) Loesche_Udt_Ohne_File(name);
        return nullptr;
    }
}

TUdt* TUdtList::GetUserDefinedType(const std::string& name) {
    if (korvex::TrimBlanks(name).empty()) return nullptr;
    const int32_t i = IndexVon(name);
    if (i >= 0) return Item(i);
    const std::string bare = Unquote(name);
    if (TUdt* u = LoadNamedFile(bare + ".UDT")) return u;
    if (TUdt* u = LoadNamedFile(bare + ".S7")) return u;
    // Last resort when neither the list nor a file knows the name: the symbol table may give its
    // number, under which an older "UDTn.S7" file can be found.
    TAdrs adr{};
    TParaTyp typ;
    if (korvex::BlockNeighbours().GiveAdr(bare, nullptr, adr, typ) && adr.Opt == UDTOpt)
        return GetUserDefinedTypeByNr(adr.ByteNr);
    return nullptr;
}

TUdt* TUdtList::GetUserDefinedTypeByNr(int32_t nr) {
    if (nr < 0 || nr >= 65535) return nullptr;
    const std::string name = UdtNumToName(nr);
    const int32_t i = IndexVon(name);
    if (i >= 0) return Item(i);
    const std::string old = "UDT" + std::to_string(nr) + ".S7";
    if (korvex::platform::FindFileNoCase(korvex::blocks::BlockFolder(), old)) {
        if (TUdt* u = LoadNamedFile(old)) {
            // The load named the type after its file, for example "UDT12". With the symbol name,
            // say Motor, the next lookup by number finds it in the list instead of loading the
            // file again.
            u->SetUdtName(name);
            return u;
        }
    }
    return LoadNamedFile(name + ".udt");
}

void TUdtList::CheckAllUDTUses(const std::string& udtName, TS7DeklaB* vorlage) {
    if (!vorlage) {
        TraceMsg("Vorlage noch bestimmen");
        return;
    }
    for (auto& u : FItems) {
        TS7DeklaB* d = u->DekloB();
        // The template itself and the type of that name are passed over, as they are the source of
        // the refresh.
        if (!d || d == vorlage || SameName(u->UdtName(), udtName)) continue;
        TDeklaTyp chg = NullDekla;
        // A true result means there is nothing to refresh. Otherwise the lines are renewed from
        // the template, the declaration is brought up to date, and the flag makes Modified report
        // the type as changed.
        if (CheckUdtUse(*d, udtName, *vorlage, chg)) continue;
        RefreshUdtUse(*d, udtName, *vorlage);
        d->DoAfterLoad();
        d->UpdateMainDekla();
        d->FModified = true;
    }
}

TS7DeklaB* TUdtList::MakeDummyUdt(int32_t nr, int32_t byteSize) {
    TUdt* u = CreateUserDefinedTypeBySym(UdtNumToName(nr));
    // byteSize must be at least 1; 10 gives "ARRAY[0..9]". A type already listed under this
    // number's name loses its lines first.
    u->DekloB()->AddNewLine("Dummy", StatDekla, "ARRAY[0.." + std::to_string(byteSize - 1) + "]");
    u->DekloB()->UpdateMainDekla();
    try {
        // A failed save is only reported: the caller gets the declaration in any case, and it
        // belongs to the list entry.
        u->UdtSaveToFile();
    } catch (const std::exception& e) {
        AddMeldung(e.what(), nullptr);
    }
    return u->DekloB();
}

void TUdtList::Loesche_Udt_Ohne_File(const std::string& name) {
    const int32_t i = IndexVon(name);
    if (i >= 0) FItems.erase(FItems.begin() + i);
}

// A number outside 0 to 65534 means that only the file of the name is looked for. A missing file
// counts as done, and one that cannot be removed does not stop the next; the list entry is gone
// either way.
bool TUdtList::Loesche_Udt_Mit_File(int32_t nr, const std::string& name) {
    const std::string folder = korvex::blocks::BlockFolder();
    std::vector<std::string> files;
    if (const std::string bare = Unquote(name); !bare.empty()) files.push_back(bare + ".udt");
    if (nr >= 0 && nr < 65535) files.push_back("UDT" + std::to_string(nr) + ".S7");
    Loesche_Udt_Ohne_File(name);
    bool done = true;
    for (const std::string& f : files) {
        const auto path = korvex::platform::FindFileNoCase(folder, f);
        if (!path) continue;
        if (const std::string why = korvex::blocks::RemoveBlockFile(*path, folder); !why.empty()) {
            AddMeldung("Datei " + path->string() + " wird nicht gelöscht: " + why);
            done = false;
        }
    }
    return done;
}

// Searches the listed types, then the other declarations, then the data blocks, and returns the
// first use found. A type's own entry is not counted as a use of it.
std::shared_ptr<TLocation> TUdtList::UdtUseLocation(const std::string& name) const {
    for (const auto& u : FItems) {
        if (korvex::SameTextAscii(Unquote(u->UdtName()), Unquote(name)) || !u->DekloB()) continue;
        if (UdtUseCount(*u->DekloB(), name) > 0) {
            TBauLocInfo info;
            info.LBauName = u->UdtName();
            info.LBauTyp = UDTOpt;
            info.LBauNr = std::max(0, u->MyUdtNumberInSymList());
            return std::make_shared<TLocationUdtEditor>(info);
        }
    }
    TS7DeklaList& deklas = DeklaList();
    for (std::size_t i = 0; i < deklas.Count(); ++i) {
        const TS7DeklaB* d = deklas.Item(i);
        // Types were covered by the loop above, and data blocks are left to the data-block list,
        // which is asked last.
        if (!d || d->FOwnerIsUdt || d->FBauTyp == DB_Opt) continue;
        if (UdtUseCount(*d, name) > 0) return d->MyLocation();
    }
    return DbList().UdtUseLocation(name);
}

void TUdtList::ClearUpUdtList() { FItems.clear(); }

void TUdtList::UdtListLoad() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(korvex::blocks::BlockFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && korvex::UpperAscii(it->path().extension().string()) == ".UDT")
            names.push_back(it->path().filename().string());
    // Directory order is not defined, so sorting makes the load order and the order of messages
    // repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        if (!LoadNamedFile(n)) AddMeldung("#261227_1001 UDT-Datei " + n + " kann nicht geladen werden.", nullptr);
}

void TUdtList::SaveAllUdts() {
    for (auto& u : FItems) {
        try {
            u->UdtSaveToFile();
        } catch (const korvex::EAbort&) {
            // An abort ends the whole run, while any other error is shown and the remaining types
            // are still saved.
            throw;
        } catch (const std::exception& e) {
            ErrorBox(e.what());
        }
    }
}

bool TUdtList::ConvertOldUdtFile(const std::string& oldFile, uint16_t nr) {
    const std::string abs = "UDT" + std::to_string(nr);
    TSyms syms;
    syms.FAbs = abs;
    const TAdrs adr{0, nr, 0, UDTOpt, 0};
    std::string symName;
    // symName stays empty only when the symbol table has no entry for the number; an entry without
    // a symbol yields the absolute name. The difference decides below whether a symbol gets added.
    if (korvex::BlockNeighbours().GiveSyms(adr, syms, nullptr)) symName = syms.FSym.empty() ? syms.FAbs : syms.FSym;
    const std::string newName = symName.empty() ? abs : Unquote(symName);
    // Tested before the list is touched, so a refusal leaves both the list and the old file
    // unchanged.
    if (!korvex::blocks::StFileNameError(newName).empty() || !korvex::platform::IsPlainFileName(newName + ".udt")) {
        AddMeldung("#261227_1002 " + abs + ": das Symbol \"" + newName +
                       "\" kann nicht als Dateiname dienen; die Datei " + ExtractBareName(oldFile) +
                       ".S7 bleibt erhalten.",
                   nullptr);
        return false;
    }
    TUdt* u = CreateUserDefinedTypeBySym(ExtractBareName(newName));
    u->UdtLoadFromFile(oldFile);
    // After loading, the type bears its file's name. "UDT12" gives way to the symbol, say Motor,
    // and is then saved as "Motor.udt"; without a table entry it stays "UDT12" and is entered as a
    // symbol. Any other file name is kept.
    if (u->UdtName().empty() || SameName(u->UdtName(), abs)) {
        if (!symName.empty()) {
            u->SetUdtName(newName);
            u->BauKopf.BauSyms.FKom = syms.FKom;
        } else {
            u->SetUdtName(abs);
            korvex::BlockNeighbours().AddSymbol(abs, adr, "Entry inserted by Korvex");
        }
    }
    // The old file goes only once the new one is on disk.
    u->UdtSaveToFile();
    std::error_code ec;
    fs::remove(oldFile, ec);
    return true;
}
