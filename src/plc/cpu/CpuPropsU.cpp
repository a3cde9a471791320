/*
 * Holds the CPU settings and moves them between the settings file, the per-user registry values
 * and the settings dialog. The clock-marker switch and the IEC flag are process-wide globals, not
 * members, so loading or applying one object changes them for everyone. Each path that changes the
 * clock marker has to end in SetTaktPointer, which turns the marker number into an address in the
 * M area or switches the marker off. File values are forced into range, whereas dialog values out
 * of range raise an exception.
 */
#include "plc/cpu/CpuPropsU.h"

#include <algorithm>
#include <climits>

#include "core/AsciiText.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/MakroExceptionBase.h"
#include "core/ScopeGuard.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "plc/types/LetterSet.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/PlcArea.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7CpuU.h"

using namespace korvex::cpu;

bool TaktMerkerAktiv = false;
bool IecFlag = false;
bool IecFlagInverse = true;

// The one place that changes the flag, its inverse and the letter set together; assigning IecFlag
// directly would leave the other two behind.
void SetIecFlag(bool iec) {
    IecFlag = iec;
    IecFlagInverse = !iec;
    korvex::SetIecLetters(iec);
}

namespace {
constexpr uint8_t kAccuDarMax = 9;  // OktA
// The settings record takes 83 bytes.
constexpr korvex::platform::FileLimit CpuPropsFileLimit{size_t{4} << 10, "a CPU settings file"};
// Versions of the record this program reads: it writes 40, a new object holds 50. Any
// other first field is no CPU settings file (random bytes read as fields would be taken
// for settings, as the enumerations and counts are brought into range).
constexpr int32_t kPropsVersionMin = 1, kPropsVersionMax = 50;
}

// Accepts the German and the English names in either case, so "lad" gives kDarKOP. Unknown or
// empty text gives AWL.
uint8_t TCpuProps::DarFromText(const std::string& text) {
    const std::string t = korvex::UpperAscii(text);
    if (t == "FUP" || t == "FBD") return kDarFUP;
    if (t == "KOP" || t == "LAD") return kDarKOP;
    return kDarAWL;
}

const char* TCpuProps::DarText(uint8_t dar) {
    return dar == kDarFUP ? "FUP" : dar == kDarKOP ? "KOP" : "AWL";
}

void TCpuProps::ReadRegistryDefaults() {
    TCpuHost& h = CpuHost();
    DefaultDar = DarFromText(h.RegReadString("PlcEditor", "DefaultDar", "FUP"));
    AWLPermanent = h.RegReadBool("PlcEditor", "AwlPermanent", false);
    AutoSave = h.RegReadBool("PlcEditor", "AutoSave", true);
    AutoCompile = h.RegReadBool("PlcEditor", "AutoCompile", true);
    Progress = h.RegReadBool("PlcEditor", "ProgressBar", true);
    WatchDog = h.RegReadBool("PlcEditor", "WatchDog", false);
}

// Besides the members this resets the global IEC flag from the registry. TaktMerkerAktiv and
// TaktPointer are left as they are.
void TCpuProps::ClearUpCpuProps() {
    PropsVersion = 50;
    Dummy2 = Dummy3 = Dummy4 = 0;
    TaktMerker = 1;
    RemMerker = RemZeiten = RemZaehler = 0;
    AccuDar = 0;
    Umverdrahten = kJnqQuest;
    SymZeilenOhneFrageLoeschen = false;
    CPUfaktor = 1;
    OB35Zeit_ms = 100;
    OB35Phase_ms = 0;
    std::fill(std::begin(Dummy13_20), std::end(Dummy13_20), 0);
    ReadRegistryDefaults();
    SetIecFlag(CpuHost().RegReadBool("Options", "IEC", false));
}

// Order and widths must mirror ReadBytes exactly, as the record carries no field names or lengths.
// The version written is the fixed 40, whatever PropsVersion holds.
std::vector<uint8_t> TCpuProps::FileBytes() const {
    korvex::ByteWriter w;
    w.I32(40);
    w.I32(Dummy2);
    w.I32(Dummy3);
    w.I32(Dummy4);
    w.U8(TaktMerkerAktiv ? 255 : 0);
    w.I32(TaktMerker);
    w.I32(RemMerker);
    w.I32(RemZeiten);
    w.I32(RemZaehler);
    w.U8(AccuDar);
    w.U8(DefaultDar);
    w.U8(AWLPermanent ? 255 : 0);
    w.U8(AutoSave ? 255 : 0);
    w.U8(AutoCompile ? 255 : 0);
    w.U8(Progress ? 255 : 0);
    w.U8(WatchDog ? 255 : 0);
    w.U8(Umverdrahten);
    w.U8(IecFlag ? 255 : 0);
    w.U8(SymZeilenOhneFrageLoeschen ? 255 : 0);
    w.I32(CPUfaktor);
    w.U16(OB35Zeit_ms);
    w.I16(OB35Phase_ms);
    for (int32_t d : Dummy13_20) w.I32(d);
    return w.Take();
}

void TCpuProps::ReadBytes(const std::vector<uint8_t>& bytes) {
    korvex::BoundedReader r(bytes, FFileName);
    // Read everything first so that a short file changes nothing.
    TCpuProps n = *this;
    bool takt, iec;
    n.PropsVersion = r.I32();
    // Tested before the remaining fields are read, so a foreign file is rejected by its first
    // number.
    if (n.PropsVersion < kPropsVersionMin || n.PropsVersion > kPropsVersionMax)
        throw EMakroException("#261228_0910\r\n" + FFileName + ": no CPU settings file (version " +
                              std::to_string(n.PropsVersion) + ", known are " + std::to_string(kPropsVersionMin) +
                              " to " + std::to_string(kPropsVersionMax) + ")");
    n.Dummy2 = r.I32();
    n.Dummy3 = r.I32();
    n.Dummy4 = r.I32();
    takt = r.Bool();
    n.TaktMerker = r.I32();
    n.RemMerker = r.I32();
    n.RemZeiten = r.I32();
    n.RemZaehler = r.I32();
    n.AccuDar = r.U8();
    n.DefaultDar = r.U8();
    n.AWLPermanent = r.Bool();
    n.AutoSave = r.Bool();
    n.AutoCompile = r.Bool();
    n.Progress = r.Bool();
    n.WatchDog = r.Bool();
    n.Umverdrahten = r.U8();
    iec = (r.U8() & 1) != 0;  // only the lowest bit counts
    n.SymZeilenOhneFrageLoeschen = r.Bool();
    n.CPUfaktor = r.I32();
    n.OB35Zeit_ms = r.U16();
    n.OB35Phase_ms = r.I16();
    for (int32_t& d : n.Dummy13_20) d = r.I32();
    // The retentive counts are start indices of the resets and the enumeration bytes
    // select texts: values that a damaged file may hold are brought into range.
    n.TaktMerker = std::clamp(n.TaktMerker, 0, 65535);
    n.RemMerker = std::clamp(n.RemMerker, 0, 65535);
    // A count that is too large is cut to the bound, for example 600 timers become 511.
    n.RemZeiten = std::clamp(n.RemZeiten, 0, 511);
    n.RemZaehler = std::clamp(n.RemZaehler, 0, 511);
    // Codes have no meaningful nearest value, so an unknown one falls back to a fixed choice
    // instead of the highest valid code.
    if (n.AccuDar > kAccuDarMax) n.AccuDar = 0;
    if (n.DefaultDar > kDarKOP) n.DefaultDar = kDarAWL;
    if (n.Umverdrahten > kJnqNein) n.Umverdrahten = kJnqQuest;
    *this = n;
    // The globals are set only after all reads have succeeded; otherwise a short file would change
    // them while the object kept its old values.
    TaktMerkerAktiv = takt;
    SetIecFlag(iec);
}

void TCpuProps::LoadFromFile(const std::string& aFileName) {
    FFileName = aFileName.empty() ? "Props.cpu" : aFileName;
    std::string data;
    bool opened = true;
    try {
        data = korvex::platform::ReadWholeFile(FFileName, CpuPropsFileLimit);
    } catch (const korvex::platform::FileError& e) {
        // Only a missing file means "no settings yet"; one that is there but cannot be read
        // (a folder, a device, a pipe, no permission, too large) is an error of the project.
        if (!e.NotFound()) throw;
        opened = false;
    }
    // Without a file only the editor options are refreshed; the other members and the IEC flag
    // keep what they held before.
    if (!opened) ReadRegistryDefaults();
    else ReadBytes(std::vector<uint8_t>(data.begin(), data.end()));

    // Looks redundant after ReadBytes, but when no file was read it still brings the inverse flag
    // and the letters into line with IecFlag.
    SetIecFlag(IecFlag);
    // Makes the IEC choice now in force the one that ClearUpCpuProps picks up for a new project.
    CpuHost().RegWriteBool("Options", "IEC", IecFlag);
    // Must follow the reading, since it uses both the marker number and the switch.
    SetTaktPointer();
    if (OB35Zeit_ms == 0) OB35Zeit_ms = 100;
    // The factors 10 and 100 are kept and only lead to the warning; any other value becomes 1
    // without a message.
    if (CPUfaktor != 1 && CPUfaktor != 10 && CPUfaktor != 100) CPUfaktor = 1;
    if (CPUfaktor != 1) CpuHost().WarningBox("#110716_0612 CPU-Overspeed wird nicht länger unterstützt", 0);
}

void TCpuProps::SaveToFile(const std::string& aFileName) {
    // Cleared before the record is built, so a saved file always holds this option as off.
    SymZeilenOhneFrageLoeschen = false;
    TCpuHost& h = CpuHost();
    // The editor options also go to the registry, where ReadRegistryDefaults finds them. This
    // happens before the file is written, so they persist even if that fails.
    h.RegWriteString("PlcEditor", "DefaultDar", DarText(DefaultDar));
    h.RegWriteBool("PlcEditor", "AwlPermanent", AWLPermanent);
    h.RegWriteBool("PlcEditor", "AutoSave", AutoSave);
    h.RegWriteBool("PlcEditor", "AutoCompile", AutoCompile);
    h.RegWriteBool("PlcEditor", "ProgressBar", Progress);
    h.RegWriteBool("PlcEditor", "WatchDog", WatchDog);
    const std::vector<uint8_t> bytes = FileBytes();
    // An unchanged save leaves the file and its date alone; a failure keeps the old file.
    try {
        korvex::platform::SaveFileIfChanged(aFileName,
                                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const korvex::platform::FileError& e) {
        h.ErrorBox("#110718_0607\r\nDatei " + aFileName + " kann nicht gespeichert werden\r\n" + e.Reason(), 0);
    }
}

void TCpuProps::SetTaktPointer() {
    // Cleared first, so that each early return leaves no pointer to the previous marker byte.
    TaktPointer = nullptr;
    if (!TaktMerkerAktiv) return;
    uint8_t* p = DownAddr(Cpu.AreaM, TaktMerker, 1);
    // No address for that one byte means the marker number is not allowed: the user is told and
    // the clock marker goes off, but the number itself is kept.
    if (!p) {
        CpuHost().ErrorBox("#140129_1152\r\nTaktmerkernr. nicht erlaubt:\r\n" + std::to_string(TaktMerker), 1);
        TaktMerkerAktiv = false;
        return;
    }
    TaktPointer = p;
}

// Raises for the first field out of range and changes nothing. The limits match those in
// ReadBytes, so 512 timers are refused here but cut to 511 there.
void TCpuProps::CheckRanges() const {
    struct {
        const char* name;
        int32_t value, lo, hi;
    } const checks[] = {{"TaktMerker", TaktMerker, 0, 65535},
                        {"RemMerker", RemMerker, 0, 65535},
                        {"RemZeiten", RemZeiten, 0, 511},
                        {"RemZähler", RemZaehler, 0, 511}};
    for (const auto& c : checks)
        if (c.value < c.lo || c.value > c.hi)
            throw EMakroException(std::string("#110716_0840\r\n") + c.name + ": Value must be between " +
                                  std::to_string(c.lo) + " and " + std::to_string(c.hi));
}

uint16_t TCpuProps::OB35FromText(const std::string& text) {
    long v = 0;
    try {
        std::size_t pos = 0;
        v = std::stol(text, &pos);
        // The whole text must be a number: "50ms" counts as invalid and ends as 100, while "70000"
        // is limited to 60000. Text too large for long throws and gives 100 too.
        if (pos != text.size()) v = 0;
    } catch (...) {
        v = 0;
    }
    if (v <= 0) return 100;  // not a number or 0; a negative interval makes no sense either
    if (v > 60000) return 60000;
    return static_cast<uint16_t>(v);
}

namespace {
// A number field: not a number reads as 0 (the range test then decides).
int32_t FieldNumber(const std::string& text) {
    try {
        std::size_t pos = 0;
        const long long v = std::stoll(text, &pos);
        if (pos != text.size()) return 0;
        // Limiting instead of a bare cast keeps huge input out of range for CheckRanges;
        // 4294967301 would otherwise wrap to 5 and pass.
        return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    } catch (...) {
        return 0;  // not a number
    }
}
}  // namespace

TCpuPropsDialogValues TCpuProps::DialogValues() const {
    TCpuPropsDialogValues v;
    v.TaktAktiv = TaktMerkerAktiv;
    // The field is empty while the clock marker is off. ApplyDialog reads it only when the marker
    // is on, so the stored number survives a round trip through the dialog.
    v.TaktMerker = TaktMerkerAktiv ? std::to_string(TaktMerker) : "";
    v.RemMerker = std::to_string(RemMerker);
    v.RemZeiten = std::to_string(RemZeiten);
    v.RemZaehler = std::to_string(RemZaehler);
    v.OB35Zeit = std::to_string(OB35Zeit_ms);
    v.WatchDog = WatchDog;
    return v;
}

void TCpuProps::ApplyDialog(const TCpuPropsDialogValues& v) {
    // If anything below raises, the clock marker is switched off and its pointer dropped, so no
    // clock keeps running on a rejected dialog.
    korvex::ScopeExit clockOff([] {
        TaktMerkerAktiv = false;
        TaktPointer = nullptr;
    });
    TaktMerkerAktiv = v.TaktAktiv;
    if (v.TaktAktiv) TaktMerker = FieldNumber(v.TaktMerker);
    SetTaktPointer();
    RemMerker = FieldNumber(v.RemMerker);
    RemZeiten = FieldNumber(v.RemZeiten);
    RemZaehler = FieldNumber(v.RemZaehler);
    OB35Zeit_ms = OB35FromText(v.OB35Zeit);
    // Tests the members after they are assigned, so it has to come before the save below to keep
    // values out of range from reaching the file.
    CheckRanges();
    // Only a changed watchdog setting saves at once, because it takes effect at the next start;
    // the other values stay in memory until SaveToFile is called.
    if (v.WatchDog != WatchDog) {
        CpuHost().WarningBox("Sie müssen Korvex neu starten, damit die Änderung wirksam wird.", 809);
        WatchDog = v.WatchDog;
        SaveToFile(FFileName.empty() ? "Props.cpu" : FFileName);
    }
    // Reached only when everything succeeded; from here on the clock marker stays as set above.
    clockOff.Dismiss();
}
