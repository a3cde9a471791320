#include "core/Projekt.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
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

// Parts load and save relative to the project folder, as project files name each other
// by plain file names.
void MakeCurrent(const std::string& folder) {
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec) throw EMakroException("Projektordner '" + folder + "' kann nicht geöffnet werden: " + ec.message());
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
        const std::string name = it->path().filename().string();
        for (const char* known : {"Projekt.ini", "Anlage.SAN", "Props.Cpu", "Symliste.ASC", "PrjKom.rtf"})
            if (korvex::SameTextAscii(name, known)) return;
        for (const char* ext : {".S7", ".UDT", ".AWL", ".ZQE"})
            if (korvex::EndsWithTextAscii(name, ext)) return;
    }
    if (ec) throw EMakroException("Projektordner '" + dir + "' kann nicht gelesen werden: " + ec.message());
    if (!empty) throw EMakroException("Ordner '" + dir + "' enthält kein Korvex-Projekt");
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
        MakeCurrent(dir);
        FProjektDir = dir;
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
    if (FShell) {
        FShell->ReadGlobalIni();
        FShell->ReadLocalIni();
    }
    return 0;
}

// A folder that did not load is not the project's: nothing is ever saved into it.
void TProjekt::ForgetFolder() {
    FProjektDir.clear();
    korvex::CloseZqIniFile();
}

bool TProjekt::LoadProjekt(const std::string& folder) {
    if (!SaveQuery()) return false;
    ClearUp();
    if (QuickLoad(folder, true) == 0) return true;
    ClearUp();
    for (auto& part : FParts) part->NewPart(*this);
    FNewProjekt = true;
    return false;
}

bool TProjekt::NewProjekt(const std::string& folder) {
    ClearUp();
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = !ec && fs::is_directory(folder);
    if (ok) {
        FProjektDir = fs::absolute(folder).lexically_normal().string();
        try {
            MakeCurrent(FProjektDir);
            korvex::OpenZqIniFile(FProjektDir);
        } catch (const EMakroException&) {
            ok = false;
        }
    }
    if (!ok) {
        ErrorBoxFmt("#110718_0623\r\nProjekt '%s' kann nicht erzeugt werden", {folder});
    } else {
        for (auto& part : FParts) part->NewPart(*this);
        FNewProjekt = true;
        FModified = false;
    }
    if (FShell) {
        FShell->ReadGlobalIni();
        FShell->ReadLocalIni();
    }
    return ok;
}

void TProjekt::QuickSave() {
    if (FProjektDir.empty()) throw EMakroException("Projekt hat keinen Ordner");
    korvex::TProgressScope progress("Projekt wird gespeichert", "");
    MakeCurrent(FProjektDir);
    for (korvex::TProjektSaveStep step : SaveOrder)
        for (auto& part : FParts) part->SaveStep(step, *this);
    if (FShell) FShell->SaveLocalIni();
    FNewProjekt = false;
    FModified = false;
    for (auto& part : FParts) part->SetModified(false);
}

void TProjekt::Save() { QuickSave(); }

namespace {

// Backups of the plant ("ANL_*.bak") and of the blocks ("BAK_S7_...") stay behind.
bool IsBackup(const fs::path& p) {
    const std::string name = p.filename().string();
    return korvex::StartsWithTextAscii(name, "BAK_") || korvex::EndsWithTextAscii(name, ".BAK");
}

}  // namespace

void TProjekt::SaveAs(const std::string& folder) {
    fs::path target = fs::absolute(folder).lexically_normal();
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec || !fs::is_directory(target))
        throw EMakroException(korvex::FormatText("#110718_0623\r\nProjekt '%s' kann nicht erzeugt werden", {folder}));
    if (!FProjektDir.empty() && fs::is_directory(FProjektDir) && !fs::equivalent(FProjektDir, target)) {
        for (const auto& entry : fs::directory_iterator(FProjektDir)) {
            // A new folder inside the old one is not copied into itself.
            if (IsBackup(entry.path()) || fs::equivalent(entry.path(), target)) continue;
            fs::copy(entry.path(), target / entry.path().filename(),
                     fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
            if (ec)
                throw EMakroException("Datei '" + entry.path().string() + "' kann nicht nach '" + target.string() +
                                      "' kopiert werden: " + ec.message());
        }
    }
    std::string dir = target.string();
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    FProjektDir = dir;
    korvex::OpenZqIniFile(dir);
    QuickSave();
    if (FShell) FShell->AddProjectHistory(dir);
}

bool TProjekt::SaveQuery() {
    for (auto& part : FParts)
        if (!part->SaveQuery()) return false;
    if (!Modified()) return true;
    int32_t answer = MessageDlgNearCursor(korvex::FormatText("Änderungen in '%s' speichern?", {FProjektDir}),
                                          korvex::mtConfirmation, korvex::mbYesNoCancel, korvex::mrNo);
    if (answer == korvex::mrCancel) return false;
    if (answer == korvex::mrYes) {
        // A save that failed (its part said why) keeps the project open, changes and all.
        try {
            Save();
        } catch (const korvex::EAbort&) {
            return false;
        }
    }
    return true;
}

void TProjekt::ClearUp() {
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
}

void TProjekt::CloseAll() {
    CloseAllWindows();
    korvex::ClearAndCloseMeldungen();
}

void TProjekt::PositionAllToNull() {
    int32_t offset = 0;
    for (auto& part : FParts) part->PositionToNull(offset);
}

bool TProjekt::Modified() const {
    return FModified || std::any_of(FParts.begin(), FParts.end(), [](const auto& p) { return p->GetModified(); });
}

TProjekt* Projekt() { return TheProjekt.load(); }

std::string ProjectFolder() {
    TProjekt* p = TheProjekt.load();
    return p ? p->ProjektDir() : std::string();
}

bool korvex::ProjektIsClosing() { return ClosingCount.load() > 0; }
bool korvex::ProjektIsClearingOrLoading() { return ClearingOrLoadingCount.load() > 0; }

namespace korvex {

ProjektStateScope::ProjektStateScope(Kind kind) : FKind(kind) {
    ++(kind == Closing ? ClosingCount : ClearingOrLoadingCount);
}

ProjektStateScope::~ProjektStateScope() { --(FKind == Closing ? ClosingCount : ClearingOrLoadingCount); }

}  // namespace korvex
