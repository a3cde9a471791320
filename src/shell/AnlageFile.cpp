// The plant file "Anlage.SAN": header, id manager, the tree under the origin, the kept
// products, the groups and the media, as one object stream.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "core/AsciiText.h"
#include "core/Atom.h"
#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/ScopeGuard.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/PlatformError.h"
#include "core/platform/WindowHooks.h"
#include "drives/AntrSpeedWord.h"
#include "elements/process/Medium.h"
#include "elements/signal/SensorLists.h"
#include "elements/signal/ElOriginKreuz.h"
#include "plant/AltZuNeu.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/TicNum.h"
#include "plant/UnDo.h"
#include "core/platform/WindowHooks.h"
#include "shell/AnlageEdit.h"
#include "shell/ElemScriptService.h"
#include "shell/Gruppen.h"
#include "shell/SimulationPart.h"
#include "views/AnlageVisu.h"
#include "views/VisuGlobals.h"

namespace fs = std::filesystem;

namespace korvex::shell {

namespace {

// The last line of the second reserve list carries the file's own length, so that a file
// cut at a record boundary (the format has no trailer) is recognised. Older files and files
// of other writers have no such line and are read as they are.
constexpr std::string_view kLengthLine = "#KorvexDateiLaenge=";
constexpr std::size_t kLengthDigits = 10;

std::string LengthLine(std::size_t length) {
    std::string digits = std::to_string(length);
    return std::string(kLengthLine) + std::string(kLengthDigits - digits.size(), '0') + digits;
}

// The view settings of the plant header belong to the views: the play space and the default
// zoom are taken from a plant that is read (values that cannot be right are passed over);
// the redraw interval and the snap grid are written only.
void TakeViewSettings(const TAnlageSettings& h) {
    const TVect& sp = h.WorkingSpace;
    if (sp.kx > 0 && sp.ky > 0 && sp.kz > 0) VisuGlobals().SpielRaum = sp;
    if (h.DefaultZoom >= 1) VisuGlobals().DefaultZoom_my_pxl = h.DefaultZoom;
}

void GiveViewSettings(TAnlageSettings& h) {
    const TVisuGlobals& g = VisuGlobals();
    h.WorkingSpace = g.SpielRaum;
    h.DefaultZoom = g.DefaultZoom_my_pxl;
    h.RedrawInterval = static_cast<int32_t>(g.GrafRefresh_ms);
    h.GridSize = g.Raster;
}

struct THeaderFlags {
    bool StartAutomatisch = false;
    bool TrotzFehlern = false;
    bool UseGrid = true;
    bool ReserveFlag = false;
};

}  // namespace

std::array<uint8_t, 20> AnlageTicNumIds() {
    std::array<uint8_t, 20> ids{};
    for (int32_t t = 0; t < TicNumCount; ++t) ids[static_cast<std::size_t>(t)] = TicNumStoreId(static_cast<TTicNum>(t));
    return ids;
}

// ---------------------------------------------------------------- loading

TSuccess TAnlageEdit::LoadAnlageEdit(const fs::path& folder) {
    if (folder.empty()) return tsError;
    const auto file = platform::FindFileNoCase(folder, AnlgDefaultName);
    if (!file) return tsError;
    try {
        ReadAnlageFile(file->string());
    } catch (const EAbort&) {
        return tsError;
    } catch (const EStreamFileVersion& e) {
        // A plant of a newer program: its version dialog ends the program, and the load ends
        // without a further word. Without windows the text is the load's error.
        if (e.TooNew() && platform::RunWindowHook("TimeOver", {0, e.Version(), 0, nullptr})) return tsError;
        ErrorBox(e.what());
        return tsError;
    } catch (const std::exception& e) {
        ErrorBox(e.what());
        return tsError;
    }
    LastPlantFile = file->filename().string();
    AnlageGlob().FModified = false;
    return tsSuccess;
}

void TAnlageEdit::ReadAnlageFile(const std::string& fileName) {
    std::string raw;
    try {
        raw = platform::ReadWholeFile(fileName, PlantFileLimit);
    } catch (const std::exception& e) {
        throw EInOutError(FormatText("#110705_1728\r\nEin Fehler ist beim Laden der Datei '%s' aufgetreten: %s",
                                     {fileName, std::string(e.what())}));
    }
    ReadAnlageBytes(std::vector<uint8_t>(raw.begin(), raw.end()), fileName);
}

void TAnlageEdit::ReadHeader(TZStream& s, TAnlageSettings& h, bool& startAuto, bool& trotzFehlern, bool& useGrid,
                             bool& reserveFlag) {
    const int32_t v = StreamFileVersion;
    if (v >= 83) {
        h.Language = s.ReadByte();
        if (h.Language == 0) h.Language = 1;
        h.ProgramVersion = s.ReadString();
        h.ResDate1 = s.ReadDateTime();
        h.ResDate2 = s.ReadDateTime();
        h.ResString1 = s.ReadString();
        h.ResString2 = s.ReadString();
        h.ResStringList1 = s.ReadStringList();
        h.ResStringList2 = s.ReadStringList();
        h.ReserveB1 = s.ReadByte();
        h.ReserveW1 = s.ReadWord();
        h.ReserveI1 = s.ReadInteger();
        h.ReserveR1 = s.ReadReal();
        s.ReadVect(h.ReserveV1);
        s.ReadVect(h.WorkingSpace);
        h.DefaultZoom = s.ReadInteger();
        // Redraw interval, scan time, timer period, ratio and grid size are read and not
        // applied: the values in force stay.
        (void)s.ReadInteger();
        (void)s.ReadInteger();
        (void)s.ReadInteger();
        (void)s.ReadSingle();
        (void)s.ReadInteger();
        useGrid = s.ReadBoolean();
        startAuto = s.ReadBoolean();
        trotzFehlern = s.ReadBoolean();
        reserveFlag = s.ReadBoolean();
        s.ReadTicNumIds();
        return;
    }
    h.ProgramVersion = "4.0.2013.0000";
    s.ReadVect(h.WorkingSpace);
    h.DefaultZoom = s.ReadInteger();
    if (v >= 46) (void)s.ReadByte();
    (void)s.ReadInteger();  // redraw interval
    (void)s.ReadInteger();  // scan time
    (void)s.ReadSingle();   // ratio
    if (v >= 44) {
        (void)s.ReadInteger();  // grid size
        useGrid = s.ReadBoolean();
        startAuto = s.ReadBoolean();
        if (v >= 46) (void)s.ReadBoolean();
    } else if (v >= 43) {
        (void)s.ReadInteger();
        useGrid = s.ReadBoolean();
        startAuto = false;
    } else {
        startAuto = false;
    }
}

bool TAnlageEdit::TakePlantRecord(std::unique_ptr<TQuark>& q) {
    if (auto* m = dynamic_cast<TIDManager*>(q.get())) {
        q.release();
        FIdManager.reset(m);
        TAllAtomIds::SetIdManager(m);
        return true;
    }
    if (TakeMediumRecord(q)) return true;
    if (auto* g = dynamic_cast<TGruppe*>(q.get())) {
        q.release();
        GroupList().Adopt(std::unique_ptr<TGruppe>(g));
        return true;
    }
    return false;
}

void TAnlageEdit::ReadAnlageBytes(std::vector<uint8_t> bytes, const std::string& fileName) {
    const std::size_t fileSize = bytes.size();
    TZStream s;
    s.ReadOpenMemory(std::move(bytes), fs::path(fileName).filename().string());
    ++StreamLoadCounter;
    ScopeExit loadCount([] { --StreamLoadCounter; });
    const int32_t oldVersion = StreamFileVersion;
    TAnlageSettings header = Settings;
    bool startAuto = false, trotzFehlern = false, useGrid = true, reserveFlag = false;
    int32_t version = 0;
    try {
        version = s.ReadStreamFileVersion();
        ReadHeader(s, header, startAuto, trotzFehlern, useGrid, reserveFlag);
        auto& list2 = header.ResStringList2;
        if (!list2.empty() && list2.back().rfind(kLengthLine, 0) == 0) {
            const std::string stored = list2.back().substr(kLengthLine.size());
            list2.pop_back();
            if (stored != LengthLine(fileSize).substr(kLengthLine.size()))
                s.Corrupt("die Datei ist " + std::to_string(fileSize) + " Bytes lang, geschrieben wurden " + stored,
                          fileSize);
        }
    } catch (...) {
        StreamFileVersion = oldVersion;
        throw;
    }

    // The plant that was loaded comes back when the new one cannot be read whole.
    std::vector<uint8_t> snapshot;
    const TAnlageSettings oldSettings = Settings;
    const TAnlageGlob& ag = AnlageGlob();
    const THeaderFlags oldFlags{ag.FStartAutomatisch, ag.FTrotzFehlernStarten, ag.FUseGrid, ag.FReserveFlag};
    if (Ursprung()) snapshot = WriteAnlageBytes();
    StreamFileVersion = version;

    std::string lastRecord;
    try {
        if (TAnlageVisu* visu = AnlageVisu()) visu->QuickLoadAnlageVisu();
        ClearUpAnlageEdit();
        SimGlobals().PutStatus(Stop);
        std::vector<TEl*> loaded;
        try {
            loaded = ReadElementRecords(s, [this, &s](std::unique_ptr<TQuark> q) {
                if (FIdManager && dynamic_cast<TIDManager*>(q.get()))
                    s.Corrupt("zweiter TIDManager", s.FilePos());
                if (!TakePlantRecord(q)) s.Corrupt("unerwarteter Datensatz '" + s.LastRecordName() + "'", s.FilePos());
            });
        } catch (...) {
            lastRecord = s.LastRecordName();
            throw;
        }
        if (!s.SkippedRecords().empty()) {
            const auto& skip = s.SkippedRecords().front();
            throw EStreamCorrupt(FormatText("Datei ist beschädigt: %s, die Klasse '%s' an Position %d ist unbekannt",
                                            {fileName, skip.Name, static_cast<int32_t>(skip.Pos)}));
        }
        if (!FIdManager || !Ursprung() || loaded.empty() || loaded.front() != Ursprung())
            throw EStreamCorrupt(
                FormatText("Datei ist beschädigt: %s, TIDManager und Ursprung fehlen am Anfang", {fileName}));
        for (auto& g : GroupList().Items()) std::erase(g->Members, nullptr);
        Settings = header;
        Settings.ProgramVersion = header.ProgramVersion;
        TakeViewSettings(header);
        VersionFromText(StreamWriterVersion, header.ProgramVersion, version);
        UiLanguage = header.Language;
        TAnlageGlob& glob = AnlageGlob();
        glob.FStartAutomatisch = startAuto;
        glob.FTrotzFehlernStarten = trotzFehlern;
        glob.FUseGrid = useGrid;
        glob.FReserveFlag = reserveFlag;
        {
            TUnDoBlockScope block;
            Ursprung()->SetEdiElName("Ursprung");
        }
        Ursprung()->FSize = TVect{};
        AfterRead(loaded, version);
        NewElOriginKreuz();
    } catch (const std::exception& e) {
        std::string text = e.what();
        if (dynamic_cast<const EStreamFileVersion*>(&e) == nullptr)
            text = FormatText(dynamic_cast<const EInOutError*>(&e)
                                  ? "#110705_1728\r\nEin Fehler ist beim Laden der Datei '%s' aufgetreten: %s"
                                  : "#110705_1729\r\nEin Fehler ist beim Laden der Datei '%s' aufgetreten: %s",
                              {fileName, text}) +
                   (lastRecord.empty() ? std::string() : "\r\nAktuelles Element: " + lastRecord);
        // Put the previous plant back.
        ClearUpAnlageEdit();
        Settings = oldSettings;
        TAnlageGlob& glob = AnlageGlob();
        glob.FStartAutomatisch = oldFlags.StartAutomatisch;
        glob.FTrotzFehlernStarten = oldFlags.TrotzFehlern;
        glob.FUseGrid = oldFlags.UseGrid;
        glob.FReserveFlag = oldFlags.ReserveFlag;
        bool restored = false;
        if (!snapshot.empty()) {
            try {
                TZStream back;
                back.ReadOpenMemory(std::move(snapshot), "snapshot");
                const TAnlageSettings keep = Settings;
                StreamFileVersion = back.ReadStreamFileVersion();
                TAnlageSettings ignored;
                bool a = false, b = false, c = false, d = false;
                ReadHeader(back, ignored, a, b, c, d);
                std::vector<TEl*> again =
                    ReadElementRecords(back, [this](std::unique_ptr<TQuark> q) { TakePlantRecord(q); });
                Settings = keep;
                AfterRead(again, kStreamFileVersionCurrent);
                NewElOriginKreuz();
                restored = true;
            } catch (const std::exception&) {
                // The copy was written by this program a moment ago; should it fail all the
                // same, an empty plant is better than half of one.
                ClearUpAnlageEdit();
            }
        }
        if (!restored) NewAnlageEdit();
        StreamFileVersion = oldVersion;
        if (dynamic_cast<const EStreamCorrupt*>(&e)) throw EStreamCorrupt(text);
        if (dynamic_cast<const EStreamFileVersion*>(&e)) throw;
        throw EMakroException(text);
    }
    LoadedVersion = version;
    if (OnPlantLoaded) OnPlantLoaded(version);
}

void TAnlageEdit::AfterRead(std::vector<TEl*>& loaded, int32_t /*version*/) {
    AnlageGlob().FModified = false;
    TElemList all;
    for (TEl* el : loaded) all.Add(el);
    DoAfterLoad(all, true, false);
    // The element scripts are compiled once their fathers and friends are linked.
    CompileElemScripts(PlantLists().StatikListe);
    SetActiveOrigin(Ursprung());
    // Classes kept only to read old plants are replaced now; old absolute drives become
    // rotary servos.
    DoAltZuNeuListe(loaded);
    ConvertOldDrives();
    KonsistenzPruefen(PlantLists().StatikListe);
    UnDoList().Clear();
    AnlageGlob().FModified = false;
}

// ---------------------------------------------------------------- saving

std::vector<uint8_t> TAnlageEdit::WriteAnlageBytes() {
    TElUrsprung* origin = Ursprung();
    if (!origin) throw EMakroException("Keine Anlage");
    origin->EdiDoBeforeStore();
    TZStream s;
    s.WriteOpenMemory(AnlgDefaultName);
    const TAnlageGlob& ag = AnlageGlob();
    s.WriteStreamFileVersion();
    s.WriteByte(UiLanguage.load() == 0 ? 1 : UiLanguage.load());
    s.WriteString(KorvexFileVersion);
    s.WriteDateTime(Settings.ResDate1);
    s.WriteDateTime(Settings.ResDate2);
    s.WriteString(Settings.ResString1);
    s.WriteString(Settings.ResString2);
    s.WriteStringList(Settings.ResStringList1);
    const std::size_t list2At = s.FilePos();
    std::vector<std::string> list2 = Settings.ResStringList2;
    list2.push_back(LengthLine(0));
    s.WriteStringList(list2);
    s.WriteByte(Settings.ReserveB1);
    s.WriteWord(Settings.ReserveW1);
    s.WriteInteger(Settings.ReserveI1);
    s.WriteReal(Settings.ReserveR1);
    s.WriteVect(Settings.ReserveV1);
    GiveViewSettings(Settings);
    s.WriteVect(Settings.WorkingSpace);
    s.WriteInteger(Settings.DefaultZoom);
    s.WriteInteger(Settings.RedrawInterval);
    s.WriteInteger(SimGlobals().ScanTime());
    s.WriteInteger(Settings.TimerPeriod);
    s.WriteSingle(SimGlobals().RVRatio());
    s.WriteInteger(Settings.GridSize);
    s.WriteBoolean(ag.FUseGrid);
    s.WriteBoolean(ag.FStartAutomatisch);
    s.WriteBoolean(ag.FTrotzFehlernStarten);
    s.WriteBoolean(ag.FReserveFlag);
    s.WriteTicNumIds(AnlageTicNumIds());
    s.Put(FIdManager ? *FIdManager : TAllAtomIds::IdManager());
    origin->SpeichereEl(s, true);
    {
        // The simulation thread adds and removes products while it scans.
        TSimulation* sim = ProjektSimulation();
        const bool paused = sim && sim->BeginEditorWork();
        ScopeExit resume([sim, paused] {
            if (paused) sim->EndEditorWork();
        });
        for (TEl* el : PlantLists().NormDynListe.CopySelf())
            if (el->IsSemiDynamik() && !el->FModulIsUnTot) s.Put(*el);
        for (TEl* el : SensorLists().DrehDynListe.CopySelf())
            if (el->IsSemiDynamik() && !el->FModulIsUnTot) s.Put(*el);
    }
    for (const auto& g : GroupList().Items()) s.Put(*g);
    MedienTabelle().StoreMedien(s);
    s.Close();
    std::vector<uint8_t> bytes = s.TakeBytes();
    // The length line is the last one of the list: its digits end two bytes (CR LF) before
    // the list's text ends.
    int32_t textSize = 0;
    std::memcpy(&textSize, bytes.data() + list2At, sizeof(textSize));
    const std::size_t digitsAt = list2At + 4 + static_cast<std::size_t>(textSize) - 2 - kLengthDigits;
    const std::string line = LengthLine(bytes.size());
    std::memcpy(bytes.data() + digitsAt, line.data() + kLengthLine.size(), kLengthDigits);
    return bytes;
}

bool TAnlageEdit::WriteAnlageFile(const std::string& fileName) {
    const std::vector<uint8_t> bytes = WriteAnlageBytes();
    const bool changed = platform::SaveFileIfChanged(
        fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A temporary file of an earlier program or an interrupted save is not needed any more.
    std::error_code ec;
    fs::remove(fs::path(fileName).parent_path() / "Anlage.tmp", ec);
    AnlageGlob().FModified = false;
    return changed;
}

bool TAnlageEdit::SaveAnlageEdit(const fs::path& folder) {
    const std::string name = LastPlantFile.empty() ? AnlgDefaultName : LastPlantFile;
    if (folder.empty()) {
        ErrorBox(FormatText("Die Anlage '%s' wurde nicht gespeichert: %s", {name, "das Projekt hat keinen Ordner"}));
        return false;
    }
    const fs::path file = platform::ResolveFileNoCase(folder, name);
    // The backup keeps the file that this save replaces; one that cannot be made does not
    // stop the save.
    try {
        BackupAnlageFile(file);
    } catch (const std::exception& e) {
        WriteLogLine(std::string("No backup of the plant file: ") + e.what());
    }
    try {
        WriteAnlageFile(file.string());
    } catch (const std::exception& e) {
        AnlageGlob().FModified = true;
        ErrorBox(FormatText("Die Anlage '%s' wurde nicht gespeichert: %s",
                            {file.string(), std::string(e.what())}));
        return false;
    }
    LastPlantFile = file.filename().string();
    return true;
}

namespace {

// A backup name "ANL_yymmdd_hhnn.bak" or "ANL_yymmdd_hhnn_<n>.bak" split into its stamp and
// number (0 without one); nothing for other names, which are no backups of ours and stay.
struct TBackupName {
    std::string Stamp;
    int32_t Number = 0;
    fs::path Path;
    bool operator<(const TBackupName& o) const { return Stamp != o.Stamp ? Stamp < o.Stamp : Number < o.Number; }
};

std::optional<TBackupName> ParseBackupName(const fs::path& path) {
    const std::string name = path.filename().string();
    constexpr std::size_t kStamp = 11;  // yymmdd_hhnn
    if (name.size() < 4 + kStamp + 4 || !StartsWithTextAscii(name, "ANL_") || !EndsWithTextAscii(name, ".bak"))
        return std::nullopt;
    const std::string stamp = name.substr(4, kStamp);
    for (std::size_t i = 0; i < kStamp; ++i)
        if (i == 6 ? stamp[i] != '_' : !std::isdigit(static_cast<unsigned char>(stamp[i]))) return std::nullopt;
    const std::string rest = name.substr(4 + kStamp, name.size() - 4 - kStamp - 4);
    int32_t number = 0;
    if (!rest.empty()) {
        if (rest.size() < 2 || rest.size() > 7 || rest[0] != '_') return std::nullopt;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return std::nullopt;
            number = number * 10 + (rest[i] - '0');
        }
    }
    return TBackupName{stamp, number, path};
}

std::vector<TBackupName> BackupsIn(const fs::path& folder) {
    std::vector<TBackupName> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (auto b = ParseBackupName(it->path()); b && it->is_regular_file(ec)) found.push_back(std::move(*b));
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::string TAnlageEdit::BackupAnlageFile(const fs::path& plant) {
    if (!CreateSanBackups) return {};
    std::error_code ec;
    if (!fs::is_regular_file(plant, ec)) return {};
    const std::string bytes = platform::ReadWholeFile(plant, PlantFileLimit);
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d_%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    const fs::path folder = plant.parent_path();
    std::vector<TBackupName> backups = BackupsIn(folder);
    // Old ones go first, so that the folder never holds more than the bound, not even when
    // the program dies between the two steps.
    const auto keep = static_cast<std::size_t>(std::max(1, MaxSanBackups) - 1);
    while (backups.size() > keep) {
        fs::remove(backups.front().Path, ec);
        backups.erase(backups.begin());
    }
    // The new backup sorts after every one of its minute, also after removed numbers.
    int32_t number = 0;
    for (const TBackupName& b : backups)
        if (b.Stamp == stamp) number = std::max(number, b.Number + 1);
    for (; number < 1000000; ++number) {
        const std::string name =
            std::string("ANL_") + stamp + (number == 0 ? std::string() : "_" + std::to_string(number)) + ".bak";
        const fs::path target = folder / name;
        if (fs::exists(target, ec)) continue;
        platform::SaveFileIfChanged(target, bytes);
        return name;
    }
    return {};
}

}  // namespace korvex::shell
