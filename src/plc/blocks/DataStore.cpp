// Data stores: names, alignment, the data-block file and its window properties.

#include "plc/blocks/DataStore.h"

#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/MakroException.h"
#include "core/ScopeGuard.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/PlatformError.h"
#include "core/platform/TextCodec.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandText.h"
#include "plc/types/S7Line.h"


#include <filesystem>

namespace fs = std::filesystem;

namespace korvex::blocks {

// A bare name has no parent path and falls back to the block folder; "src/DB5.AWL" gives "src".
std::string FolderOfFile(const std::string& fileName) {
    const fs::path p(fileName);
    return p.has_parent_path() ? p.parent_path().string() : BlockFolder();
}

std::string BauKopfQuellText(const TS7BauKopf& kopf) {
    std::string s;
    auto line = [&s](const std::string& t) { s += t + "\r\n"; };
    // Without a title the first comment line stands in, and it still appears again among the "//"
    // lines below. With neither, the line is just "TITLE =".
    line("TITLE =" + (!kopf.Titel_o_UdtName.empty() ? kopf.Titel_o_UdtName
                                                     : (kopf.BauKom.empty() ? std::string() : kopf.BauKom.front())));
    for (const auto& k : kopf.BauKom) line("//" + k);
    if (!kopf.BaukopfAttribute.empty()) line(kopf.BaukopfAttribute);
    if (kopf.KnowHow) line("KNOW_HOW_PROTECT");
    if (!kopf.author.empty()) line("AUTHOR : " + kopf.author);
    if (!kopf.family.empty()) line("FAMILY : " + kopf.family);
    if (kopf.KopfStandard) line("STANDARD");
    if (!kopf.KopfVersion.empty()) line("VERSION : " + kopf.KopfVersion);
    if (kopf.ReadOnly) line("READ_ONLY");
    return s;
}

}  // namespace korvex::blocks

TCustomDataStore::TCustomDataStore() { InitWindProps(); }

TCustomDataStore::~TCustomDataStore() {
    // The declaration list holds a bare pointer, so the entry must go before the member destructor
    // frees the declaration.
    if (FDekloB) DeklaList().RemoveSicherOhneFree(FDekloB.get());
}

// Takes ownership and swaps the list entry along with it. The old declaration is unregistered
// before the assignment destroys it, and the new one gets its back pointer to this store before it
// is registered. Passing null leaves the store without a declaration.
void TCustomDataStore::SetDekla(std::unique_ptr<TS7DeklaB> dekla) {
    if (FDekloB) DeklaList().RemoveSicherOhneFree(FDekloB.get());
    FDekloB = std::move(dekla);
    if (FDekloB) {
        FDekloB->FBauZumDekla = this;
        DeklaList().Register(FDekloB.get());
    }
}

// Unregisters first, because the list must not keep an entry for a declaration whose lifetime this
// store no longer controls. Afterwards the store is empty, and its getters answer their defaults
// (number 0, kind XB_Opt).
std::unique_ptr<TS7DeklaB> TCustomDataStore::TakeDekla() {
    if (FDekloB) DeklaList().RemoveSicherOhneFree(FDekloB.get());
    return std::move(FDekloB);
}

void TCustomDataStore::SetBauNr(uint16_t nr) {
    // Number and kind live in the declaration, not in the store; without a declaration the setters
    // have no effect.
    if (FDekloB) FDekloB->FBauNr = nr;
}
void TCustomDataStore::SetBauTyp(TOpt typ) {
    if (FDekloB) FDekloB->FBauTyp = typ;
}
uint16_t TCustomDataStore::GetBauNr() const { return FDekloB ? FDekloB->FBauNr : 0; }
TOpt TCustomDataStore::GetBauTyp() const { return FDekloB ? FDekloB->FBauTyp : XB_Opt; }
int32_t TCustomDataStore::Version() const { return FDekloB ? FDekloB->Version : DeklaSectionVersion; }
uint16_t TCustomDataStore::BauTypNrCoded() const { return ::BauTypNrCoded(GetBauTyp(), GetBauNr()); }
std::string TCustomDataStore::GetFileNameStr() const { return BauFileNameStr(GetBauTyp(), GetBauNr()); }

std::string TCustomDataStore::GetQuellName() const {
    const TOpt t = GetBauTyp();
    // Data blocks, system data blocks and UDTs get their kind in the name; another kind with
    // number 7 gives "##7.AWL".
    if (t == DB_Opt || t == SDBOpt || t == UDTOpt) return BauOptToStr(t) + std::to_string(GetBauNr()) + ".AWL";
    return "##" + std::to_string(GetBauNr()) + ".AWL";
}

std::string TCustomDataStore::AbsBauName() const {
    // Trailing blanks are cut so that the number follows the letters directly.
    std::string letters = OptToStr(GetBauTyp());
    while (!letters.empty() && letters.back() == ' ') letters.pop_back();
    return letters + std::to_string(GetBauNr());
}

std::string TCustomDataStore::ShortAbsName() const {
    const TOpt t = GetBauTyp();
    if (t == DB_Opt || t == SDBOpt || t == CgvOpt) return BauOptToStr(t) + std::to_string(GetBauNr());
    return "##" + std::to_string(GetBauNr());
}

TSyms TCustomDataStore::GetSyms() const { return FDekloB ? FDekloB->GetSymsName() : TSyms{}; }

std::string TCustomDataStore::SymName() const {
    const TSyms s = GetSyms();
    return s.FSym.empty() ? AbsBauName() : s.FSym;
}

TAlignOrder TCustomDataStore::BauAlignOrder() const { return FDekloB ? FDekloB->FAlignOrder : korvex::S7AlignOrder; }

void TCustomDataStore::SetBauAlignOrder(const TAlignOrder& order) {
    // An equal order returns early, so the main declaration is updated only after a real change.
    if (!FDekloB || FDekloB->FAlignOrder.IstGleich(order)) return;
    FDekloB->SetAlignOrder(order);
    FDekloB->UpdateMainDekla();
}

void TCustomDataStore::SetBauAlignOrderBrutal(const TAlignOrder& order) {
    if (FDekloB) FDekloB->SetDeklaAlignOrderBrutal(order);
}

int32_t TCustomDataStore::ByteSize() {
    if (!FDekloB) return 0;
    try {
        return FDekloB->LenForMemManager();
    } catch (const std::exception&) {
        return 0;  // no layout: no memory
    }
}

void TCustomDataStore::ClearLines() {
    if (FDekloB) FDekloB->ClearLines();
}

// Serialises declaration, block header and window properties, in that order. It needs a
// declaration; SaveToFileAs checks for one before calling.
std::string TCustomDataStore::FileBytes() {
    korvex::ByteWriter w;
    FDekloB->SaveToFile(w);
    BauKopf.SaveToFile(w);
    SaveWindProps(w);
    return std::string(reinterpret_cast<const char*>(w.Data().data()), w.Size());
}

// Saves under the number found in the file name, except for .UDT files, which keep the current
// number. False means the name did not fit or there is no declaration; a failed write raises
// ECannotSaveError.
bool TCustomDataStore::SaveToFileAs(const std::string& fileName) {
    if (fileName.empty() || !FDekloB) return false;
    const std::string bare = fs::path(fileName).filename().string();
    const std::string ext = korvex::UpperAscii(fs::path(bare).extension().string());
    const uint16_t oldNr = GetBauNr();
    if (ext != ".UDT") {
        TOpt kind = XB_Opt;
        int16_t nr = -1;
        FileNameToBauTypNr(bare, kind, nr);
        // The kind in the name must match this store, and a negative number means none was found.
        // Nothing has been changed yet, so returning here needs no rollback.
        if (kind != GetBauTyp() || nr < 0) return false;
        // Set before FileBytes runs, so that the declaration is serialised while it carries the
        // number of the file name.
        SetBauNr(static_cast<uint16_t>(nr));
    }
    const bool wasModified = FDekloB->FModified;
    // Nothing saved: the store keeps its number and its modified marks.
    korvex::ScopeExit keep([&] {
        SetBauNr(oldNr);
        FDekloB->FModified = wasModified;
    });
    // The whole content is built in memory first; an exception here leaves the file untouched, and
    // the guard above restores number and mark.
    const std::string bytes = FileBytes();
    const fs::path target =
        korvex::platform::ResolveFileNoCase(korvex::blocks::FolderOfFile(fileName), fs::path(fileName).filename().string());
    try {
        korvex::platform::SaveFileIfChanged(target, bytes);
    } catch (const korvex::platform::FileError& e) {
        if (korvex::blocks::AccessDenied(e))
            throw ECannotSaveError("#110716_0845\r\nSpeichern nicht möglich. Zugriff verweigert. ");
        throw ECannotSaveError("#110716_0845\r\nSpeichern nicht möglich. " + target.string() + ": " + e.Reason());
    }
    // The file is written, so the new number may stay. Every earlier exit since the guard was set
    // up, by exception too, rolls back.
    keep.Dismiss();
    FModified = false;
    return true;
}

void TCustomDataStore::LoadWindProps(korvex::BoundedReader& in, int32_t version) {
    WindProp.Read(in);
    // A file older than version 23 with ColAdr 0 gets the defaults for both records; with another
    // ColAdr its own values stay.
    if (version < 23 && WindProp.ColAdr == 0) InitWindProps();
    // The second record is read for version 23 alone; otherwise WindPro2 keeps what it held, at
    // first the constructor's defaults.
    if (version == 23) WindPro2.Read(in);
}

void TCustomDataStore::SaveWindProps(korvex::ByteWriter& out) const {
    WindProp.Write(out);
    WindPro2.Write(out);
}

void TCustomDataStore::InitWindProps() {
    WindProp.SetFileDefaults();
    WindPro2.SetFileDefaults();
}

// The empty text makes QuelleGenerieren return before it touches a file.
std::string TCustomDataStore::QuelleText(bool, bool) { return {}; }

void TCustomDataStore::QuelleGenerieren(const std::string& quellName, bool udtAsNum, bool fuerSie) {
    const std::string text = QuelleText(udtAsNum, fuerSie);
    if (text.empty()) return;
    // Without a name the source goes to the block folder under GetQuellName and is written anew. A
    // given name is taken as the path, and the text is appended to that file, so several blocks
    // can share one source.
    const fs::path path = quellName.empty() ? fs::path(korvex::blocks::BlockFolder()) / GetQuellName() : fs::path(quellName);
    try {
        // The text is built as UTF-8 and stored as Windows-1252.
        korvex::blocks::WriteSourceFile(path, korvex::platform::Utf8ToWin1252(text), !quellName.empty());
    } catch (const korvex::platform::FileError& e) {
        throw ECannotSaveError("#110716_0845\r\nSpeichern nicht möglich. " + path.string() + ": " + e.Reason());
    }
}

// Raises instead of answering; the base store has no raw kind to give.
TOpt TCustomDataStore::RawBauTyp() const { korvex::RaiseAbstractError("#140826_0917\r\nTCustomDataStore.RawBauTyp"); }
