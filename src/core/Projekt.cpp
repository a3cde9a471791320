#include "core/Projekt.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"
#include "core/Settings.h"

using korvex::IProjectPartWindow;
using korvex::ProjektPartCount;

namespace fs = std::filesystem;

namespace {

std::atomic<TProjekt*> TheProjekt{nullptr};
std::atomic<int32_t> ClosingCount{0};
std::atomic<int32_t> ClearingOrLoadingCount{0};

std::mutex& FactoryLock() {
    static std::mutex lock;
    return lock;
}

std::array<TProjekt::PartFactory, ProjektPartCount>& Factories() {
    static std::array<TProjekt::PartFactory, ProjektPartCount> factories;
    return factories;
}

using enum korvex::TProjektLoadStep;
using enum korvex::TProjektSaveStep;
constexpr korvex::TProjektLoadStep LoadOrder[] = {plCpuProps, plSymList, plSpsProg, plChannels,
                                                  plAnlage,   plVisu,    plSimSettings};
constexpr korvex::TProjektSaveStep SaveOrder[] = {psAnlage, psVisu, psSymList, psSpsProg, psChannels};

template <class V, class T>
void EraseValue(V& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

bool IsProjectFileName(const std::string& name) {
    for (const char* known : {"Projekt.ini", "Anlage.SAN", "Props.Cpu", "Symliste.ASC", "PrjKom.rtf"})
        if (korvex::SameTextAscii(name, known)) return true;
    for (const char* ext : {".S7", ".UDT", ".AWL", ".ZQE"})
        if (korvex::EndsWithTextAscii(name, ext)) return true;
    return false;
}

// A folder that holds files but none of a project's is not opened as one: saving would
// write project files among someone else's.
void CheckProjectFolder(const std::string& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) throw EMakroException("Projektordner '" + dir + "' kann nicht gelesen werden: " + ec.message());
    bool empty = true;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        empty = false;
        if (IsProjectFileName(it->path().filename().string())) return;
    }
    if (ec) throw EMakroException("Projektordner '" + dir + "' kann nicht gelesen werden: " + ec.message());
    if (!empty) throw EMakroException("Ordner '" + dir + "' enthält kein Korvex-Projekt");
}

bool HoldsProjectFiles(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (IsProjectFileName(it->path().filename().string())) return true;
    return false;
}

}  // namespace

// ---- TProjectPart

TProjectPart::~TProjectPart() {
    std::vector<IProjectPartWindow*> windows;
    windows.swap(FProjektPartForms);
    FLastUsedForms.clear();
    for (IProjectPartWindow* w : windows) {
        w->ClearPartLink();
        w->CloseWindow();
    }
}

void TProjectPart::FormDel(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(FProjektPartForms.size())) return;
    IProjectPartWindow* w = FProjektPartForms[static_cast<size_t>(index)];
    EraseValue(FLastUsedForms, w);
    FProjektPartForms.erase(FProjektPartForms.begin() + index);
}

int32_t TProjectPart::FormIndex(const IProjectPartWindow* window) const {
    auto it = std::find(FProjektPartForms.begin(), FProjektPartForms.end(), window);
    return it == FProjektPartForms.end() ? -1 : static_cast<int32_t>(it - FProjektPartForms.begin());
}

void TProjectPart::ShowNext(IProjectPartWindow* activeWindow) {
    if (FProjektPartForms.empty()) {
        FormAdd(0);
    } else if (int32_t i = FormIndex(activeWindow); i >= 0) {
        if (FProjektPartForms.size() == 1) {
            FormAdd(0);
        } else {
            FProjektPartForms.erase(FProjektPartForms.begin() + i);
            FProjektPartForms.push_back(activeWindow);
        }
    }
    if (!FProjektPartForms.empty()) FProjektPartForms.front()->ShowWindow();
}

void TProjectPart::CloseAll() {
    while (!FProjektPartForms.empty()) {
        // Taken off the list first: the window's own destroy message finds it gone.
        IProjectPartWindow* w = FProjektPartForms.front();
        FProjektPartForms.erase(FProjektPartForms.begin());
        EraseValue(FLastUsedForms, w);
        w->CloseWindow();
    }
    FLastUsedForms.clear();
}

void TProjectPart::PositionToNull(int32_t& offset) {
    for (IProjectPartWindow* w : FProjektPartForms) {
        w->MoveWindowTo(offset, offset);
        offset += 20;
    }
}

void TProjectPart::WindowActivated(IProjectPartWindow* window) {
    int32_t i = FormIndex(window);
    if (i < 0) return;
    std::rotate(FProjektPartForms.begin(), FProjektPartForms.begin() + i, FProjektPartForms.end());
    EraseValue(FLastUsedForms, window);
    FLastUsedForms.insert(FLastUsedForms.begin(), window);
}

void TProjectPart::WindowDestroyed(IProjectPartWindow* window) {
    FormDel(FormIndex(window));
    EraseValue(FLastUsedForms, window);
}

void TProjectPart::AddWindow(IProjectPartWindow* window) {
    if (FormIndex(window) >= 0) return;
    FProjektPartForms.insert(FProjektPartForms.begin(), window);
    FLastUsedForms.insert(FLastUsedForms.begin(), window);
}

// ---- TProjekt

void TProjekt::RegisterPart(korvex::TProjektPartKind kind, PartFactory factory) {
    std::lock_guard<std::mutex> guard(FactoryLock());
    Factories().at(kind) = std::move(factory);
}

TProjekt::TProjekt() {
    std::array<PartFactory, ProjektPartCount> factories;
    {
        std::lock_guard<std::mutex> guard(FactoryLock());
        factories = Factories();
    }
    for (size_t k = 0; k < ProjektPartCount; ++k)
        FParts[k] = factories[k] ? factories[k](*this) : std::make_unique<TProjectPart>();
    TheProjekt = this;
}

TProjekt::~TProjekt() {
    TProjekt* self = this;
    TheProjekt.compare_exchange_strong(self, nullptr);
    korvex::ProjektStateScope closing(korvex::ProjektStateScope::Closing);
    // The parts go in reverse order: later parts refer to earlier ones.
    for (size_t k = ProjektPartCount; k-- > 0;) FParts[k].reset();
    korvex::CloseZqIniFile();
    DropScratchFolder();
}

std::string TProjekt::KommentarFile() const {
    return FProjektDir.empty() ? std::string() : (fs::path(FProjektDir) / "PrjKom.rtf").string();
}

int32_t TProjekt::QuickLoad(const std::string& folder, bool /*replace*/) {
    constexpr int32_t tsError = 1;
    try {
        korvex::ProjektStateScope loading(korvex::ProjektStateScope::ClearingOrLoading);
        if (!fs::is_directory(folder)) throw EMakroException("Projektordner '" + folder + "' existiert nicht");
        std::string dir = fs::absolute(folder).lexically_normal().string();
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        CheckProjectFolder(dir);
        // What a killed save left behind goes before anything reads the folder.
        korvex::platform::RemoveInterruptedSaves(dir);
        SetProjektDir(dir);
        korvex::OpenZqIniFile(dir);  // the parts read their settings from it
        FNewProjekt = false;
        FAutoStart = false;
        for (korvex::TProjektLoadStep step : LoadOrder)
            for (auto& part : FParts) part->LoadStep(step, *this);
        for (auto& part : FParts) part->QuickLoad();
        FModified = false;
        // Only a project that opened goes into the history.
        if (FShell) FShell->AddProjectHistory(dir);
    } catch (const korvex::EAbort&) {
        ForgetFolder();
        return tsError;
    } catch (const std::exception& e) {
        ForgetFolder();
        ErrorBox(e.what());
        return tsError;
    }
    if (FAutoStart && !NoAutoStart) korvex::platform::MainFormQueue().Post({korvex::msg::CmStartAnlage, 3, 0, nullptr});
    ReadShellSettings();
    return 0;
}

// A folder that did not load is not the project's: nothing is ever saved into it.
void TProjekt::ForgetFolder() {
    SetProjektDir({});
    korvex::CloseZqIniFile();
}

void TProjekt::SetProjektDir(std::string dir) {
    {
        std::lock_guard<std::mutex> guard(FDirLock);
        FSharedDir = dir;
    }
    const bool changed = dir != FProjektDir;
    FProjektDir = std::move(dir);
    if (FProjektDir != FScratchDir) DropScratchFolder();
    if (changed && FShell) FShell->ProjectFolderChanged();
}

void TProjekt::DropScratchFolder() noexcept {
    if (FScratchDir.empty()) return;
    std::error_code ec;
    fs::remove_all(FScratchDir, ec);
    FScratchDir.clear();
}

std::string TProjekt::ProjektDirCopy() const {
    std::lock_guard<std::mutex> guard(FDirLock);
    return FSharedDir;
}

bool TProjekt::LoadProjekt(const std::string& folder, bool askToSave) {
    if (askToSave && !SaveQuery()) return false;
    ClearUp();
    if (QuickLoad(folder, true) == 0) return true;
    // What could not be loaded leaves a new project behind, in a scratch folder as any new
    // project: its parts write their first files there, never into the working folder.
    ClearUp();
    UseScratchFolder();
    StartNewParts();
    return false;
}

void TProjekt::StartNewParts() {
    for (auto& part : FParts) part->NewPart(*this);
    FNewProjekt = true;
    FModified = false;
}

void TProjekt::ReadShellSettings() {
    if (!FShell) return;
    FShell->ReadGlobalIni();
    FShell->ReadLocalIni();
}

void TProjekt::NewProjekt() {
    ClearUp();
    UseScratchFolder();
    StartNewParts();
    ReadShellSettings();
}

void TProjekt::UseScratchFolder() {
    ForgetFolder();
    // Until its first save the project lives in a scratch folder of its own, so that the
    // parts that write while they work (a new OB 1, a created block) have a folder; nothing
    // goes into the working folder. The first save asks for the real one.
    try {
        FScratchDir = korvex::platform::MakeScratchFolder("korvex-neu-").string();
        SetProjektDir(FScratchDir);
        korvex::OpenZqIniFile(FProjektDir);
    } catch (const std::exception& e) {
        ForgetFolder();
        ErrorBox(e.what());
    }
}

bool TProjekt::NewProjekt(const std::string& folder) {
    ClearUp();
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = !ec && fs::is_directory(folder);
    if (ok) {
        SetProjektDir(fs::absolute(folder).lexically_normal().string());
        try {
            korvex::OpenZqIniFile(FProjektDir);
        } catch (const std::exception&) {
            ok = false;
            ForgetFolder();
        }
    }
    if (!ok)
        ErrorBoxFmt("#110718_0623\r\nProjekt '%s' kann nicht erzeugt werden", {folder});
    else
        StartNewParts();
    ReadShellSettings();
    return ok;
}

namespace {

const char* PartName(korvex::TProjektPartKind kind) {
    switch (kind) {
        case korvex::ppSimulation: return "Schnittstellen";
        case korvex::ppAnlageEdit: return "Anlage";
        case korvex::ppAnlageVisu: return "Grafikfenster";
        case korvex::ppSPSProg: return "SPS-Programm";
        case korvex::ppSymList: return "Symboltabelle";
    }
    return "?";
}

}  // namespace

void TProjekt::QuickSave() {
    if (FProjektDir.empty()) throw EMakroException("Das Projekt hat noch keinen Ordner und wurde nicht gespeichert");
    korvex::TProgressScope progress("Projekt wird gespeichert", "");
    // The marks go only when everything was written: a part that failed, and those after
    // it, keep theirs, and the project keeps its own.
    FModified = true;
    for (korvex::TProjektSaveStep step : SaveOrder)
        for (size_t k = 0; k < ProjektPartCount; ++k) {
            TProjectPart& part = *FParts[k];
            try {
                part.SaveStep(step, *this);
            } catch (const korvex::EAbort&) {
                part.SetModified(true);
                throw;
            } catch (const std::exception& e) {
                part.SetModified(true);
                throw EMakroException(korvex::FormatText("Projekt '%s' nicht gespeichert: %s: %s",
                                                         {FProjektDir, PartName(static_cast<korvex::TProjektPartKind>(k)),
                                                          std::string(e.what())}));
            }
        }
    if (FShell) {
        try {
            FShell->SaveLocalIni();
        } catch (const korvex::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            throw EMakroException(korvex::FormatText("Projekt '%s' nicht gespeichert: Projekt.ini: %s",
                                                     {FProjektDir, std::string(e.what())}));
        }
    }
    FNewProjekt = false;
    FModified = false;
    for (auto& part : FParts) part->SetModified(false);
}

void TProjekt::Save() {
    if (HasOwnFolder()) {
        QuickSave();
        return;
    }
    // A new project is saved where the user says, never into a folder nobody chose.
    const std::optional<std::string> folder = FShell ? FShell->AskProjectFolder() : std::nullopt;
    if (!folder || folder->empty()) throw korvex::EAbort();
    SaveAs(*folder);
}

namespace {

// Backups of the plant ("ANL_*.bak") and of the blocks ("BAK_S7_...") stay behind.
bool IsBackup(const fs::path& p) {
    const std::string name = p.filename().string();
    return korvex::StartsWithTextAscii(name, "BAK_") || korvex::EndsWithTextAscii(name, ".BAK");
}

// A name inside the project folder: relative, without ".." or a drive, not empty.
bool InsideFolder(const std::string& name) {
    if (name.empty() || name.size() > 1024 || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    for (const auto& part : fs::path(n))
        if (part == "..") return false;
    return true;
}

// The block files, the symbol table and what the project ini names: the files of the old
// folder that are the project's (the plant file is written by the save itself, so that the
// first save in a new folder makes no backup of a copy).
// A new project's scratch folder holds nothing but what its parts wrote: all of it goes.
std::vector<fs::path> ProjectFilesToCopy(const fs::path& from, const std::vector<std::string>& named, bool scratch) {
    std::vector<fs::path> out;
    auto add = [&](const fs::path& p) {
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    std::error_code ec;
    if (scratch) {
        for (const auto& entry : fs::directory_iterator(from, ec))
            if (!IsBackup(entry.path())) add(entry.path());
        return out;
    }
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec) || IsBackup(entry.path())) continue;
        const std::string name = entry.path().filename().string();
        for (const char* ext : {".S7", ".UDT", ".ST"})
            if (korvex::EndsWithTextAscii(name, ext)) add(entry.path());
    }
    for (const std::string& n : named) {
        if (!InsideFolder(n)) continue;
        std::string rel = n;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        // Case-insensitive, part by part, as every look-up in a project folder.
        fs::path found = from;
        bool ok = true;
        for (const auto& part : fs::path(rel)) {
            const auto next = korvex::platform::FindFileNoCase(found, part.string());
            if (!next) {
                ok = false;
                break;
            }
            found = *next;
        }
        if (ok && found != from && !IsBackup(found) && !korvex::SameTextAscii(found.filename().string(), "Anlage.SAN"))
            add(found);
    }
    return out;
}

}  // namespace

void TProjekt::SaveAs(const std::string& folder) {
    fs::path target = fs::absolute(folder).lexically_normal();
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec || !fs::is_directory(target))
        throw EMakroException(korvex::FormatText("#110718_0623\r\nProjekt '%s' kann nicht erzeugt werden", {folder}));
    const bool sameFolder = !FProjektDir.empty() && fs::equivalent(FProjektDir, target, ec);
    if (!sameFolder && HoldsProjectFiles(target) &&
        MessageDlgNearCursor(korvex::FormatText("Der Ordner '%s' enthält bereits ein Projekt. Überschreiben?",
                                                {target.string()}),
                             korvex::mtConfirmation, korvex::mbYesNo, korvex::mrNo) != korvex::mrYes)
        throw korvex::EAbort();
    // The project's own files go along (a new project's scratch folder holds them too): its
    // ini, blocks, symbol table, CPU properties and comment, what its ini and its parts name.
    // Other files and folders beside them are not the project's.
    if (!FProjektDir.empty() && fs::is_directory(FProjektDir) && !sameFolder) {
        const fs::path from(FProjektDir);
        std::vector<std::string> named = {"Projekt.ini", "Props.Cpu", "Symliste.ASC", "PrjKom.rtf"};
        if (const TZqIniFile* ini = korvex::ZqIniFile())
            for (const std::string& section : ini->ReadSections())
                for (const std::string& key : ini->ReadSection(section)) named.push_back(ini->ReadString(section, key, ""));
        for (const auto& part : FParts) part->OwnFiles(named);
        for (const fs::path& entry : ProjectFilesToCopy(from, named, !FScratchDir.empty() && FProjektDir == FScratchDir)) {
            const fs::path rel = entry.lexically_relative(from);
            // A new folder inside the old one is not copied into itself.
            if (fs::equivalent(entry, target, ec)) continue;
            if (rel.has_parent_path()) fs::create_directories(target / rel.parent_path(), ec);
            fs::copy(entry, target / rel, fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
            if (ec)
                throw EMakroException("Datei '" + entry.string() + "' kann nicht nach '" + target.string() +
                                      "' kopiert werden: " + ec.message());
        }
    }
    std::string dir = target.string();
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    SetProjektDir(dir);
    korvex::OpenZqIniFile(dir);
    QuickSave();
    if (FShell) FShell->AddProjectHistory(dir);
}

bool TProjekt::SaveQuery() {
    // One question for the whole project: its parts' changes (open editors' blocks and the
    // CPU properties among them) count as the project's and are saved with it.
    if (!Modified()) return true;
    // A new project has no folder yet: the question names it as what it is.
    const std::string name = HasOwnFolder() ? FProjektDir : std::string("Neues Projekt");
    int32_t answer = MessageDlgNearCursor(korvex::FormatText("Änderungen in '%s' speichern?", {name}),
                                          korvex::mtConfirmation, korvex::mbYesNoCancel, korvex::mrNo);
    if (answer == korvex::mrCancel) return false;
    if (answer == korvex::mrYes) {
        // A save that failed (its part said why) keeps the project open, changes and all.
        try {
            Save();
        } catch (const korvex::EAbort&) {
            return false;  // the part said why
        }
    }
    return true;
}

void TProjekt::ClearUp() {
    // The windows show the project that goes: they go with it, and the next project opens
    // its own from its sections.
    if (FShell) FShell->ProjectClosing();
    CloseAllWindows();
    korvex::ProjektStateScope clearing(korvex::ProjektStateScope::ClearingOrLoading);
    for (auto& part : FParts) part->ClearUpPart();
    korvex::CloseZqIniFile();
    FModified = false;
}

void TProjekt::KonsistenzPruefen() {
    for (auto& part : FParts) part->KonsistenzPruefen();
}

void TProjekt::KonsistenzClick() {
    size_t before = korvex::MeldungenSnapshot().size();
    KonsistenzPruefen();
    if (korvex::MeldungenSnapshot().size() == before) InfoBox("Keine Meldungen");
}

void TProjekt::CloseAllWindows() {
    for (auto& part : FParts) part->CloseAll();
    // The project's tool windows outside the parts (the quick comment and script window).
    korvex::platform::RunWindowHook("ProjectToolWindowsClose", korvex::platform::MainFormMessage{});
}

void TProjekt::CloseAll() {
    CloseAllWindows();
    korvex::ClearAndCloseMeldungen();
}

void TProjekt::PositionAllToNull() {
    int32_t offset = 0;
    for (auto& part : FParts) part->PositionToNull(offset);
    korvex::platform::RunWindowHook("ProjectToolWindowsToNull", korvex::platform::MainFormMessage{});
}

bool TProjekt::Modified() const {
    return FModified || std::any_of(FParts.begin(), FParts.end(), [](const auto& p) { return p->GetModified(); });
}

TProjekt* Projekt() { return TheProjekt.load(); }

std::string ProjectFolder() {
    TProjekt* p = TheProjekt.load();
    return p ? p->ProjektDirCopy() : std::string();
}

bool korvex::ProjektIsClosing() { return ClosingCount.load() > 0; }
bool korvex::ProjektIsClearingOrLoading() { return ClearingOrLoadingCount.load() > 0; }

namespace korvex {

ProjektStateScope::ProjektStateScope(Kind kind) : FKind(kind) {
    ++(kind == Closing ? ClosingCount : ClearingOrLoadingCount);
}

ProjektStateScope::~ProjektStateScope() { --(FKind == Closing ? ClosingCount : ClearingOrLoadingCount); }

}  // namespace korvex
