/*
 * Moves I/O double words between the PLC's image areas and a SIMBA card, and keeps the two lists
 * that say which ones. Load, the page's cells or the card's own configuration fill the lists;
 * Store writes them to files in the project directory. OpenSimbaProject and RefreshState bring
 * SimbaState up to date, and SetAktiv switches the exchange on only at READY. After that, Send
 * carries the input list from the E image to the card, and Receive carries the output list from
 * the card to the A image. The kernel pointer is shared by the whole program and may be null, so
 * it is checked before use.
 */
#include "couplings/ExternSchnittstelleSimba.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/AtomicFile.h"
#include "couplings/CouplingImage.h"
#include "plant/AnlageGlob.h"
#include "plc/types/LetterSet.h"
#include "plc/types/OperandText.h"

namespace korvex::couplings {

namespace {
// Borrowed, not owned: nothing here deletes the kernel. The atomic covers the pointer alone, so
// the object behind it has to outlive any call that has already fetched it.
std::atomic<ISimbaKern*> gKern{nullptr};

// An empty path stands for "no project, or a project without a directory"; Load and Store then
// leave the list files alone.
std::filesystem::path ProjectFile(const std::string& name) {
    TProjekt* p = Projekt();
    return p && !p->ProjektDir().empty() ? std::filesystem::path(p->ProjektDir()) / name : std::filesystem::path();
}
}  // namespace

void SetSimbaKern(ISimbaKern* kern) { gKern = kern; }
ISimbaKern* SimbaKern() { return gKern; }

// The numbers have gaps. A code such as -13 or -46, and any positive one, falls to the default,
// which keeps the number in the text so the message can still be traced.
std::string SimbaCodeText(int32_t code) {
    switch (code) {
        case 0: return "0 SIMBA_OK Bearbeitung OK";
        case -1: return "-1 SIMBA_QUIT_NEG Interner Fehler, nicht Anwenderspezifisch";
        case -2: return "-2 SIMBA_PARAMETER_INVALID Falscher Aufrufparameter, z.B. nicht vorhandener IO-Name";
        case -3: return "-3 SIMBA_NOT_SUPPORTED Funktion wird vom derzeitigen Auslieferungsstand nicht unterstützt";
        case -4: return "-4 SIMBA_WRONG_SIMBATYPE Funktion wird von der projektierten SIMBAsys-Karte nicht unterstützt";
        case -5: return "-5 SIMBA_SYS_DRIVER_CLOSED Hardware-Treiber wurde bereits geschlossen";
        case -6: return "-6 SIMBA_THREAD_NOT_STARTED Bearbeitungs-Thread nicht startbar (WINDOWS-Problem)";
        case -7:
            return "-7 SIMBA_CHANNEL_LOCKED Kanal ist bereits durch eine andere Applikation gelockt, keine "
                   "Schreiboperationen mehr möglich";
        case -8:
            return "-8 SIMBA_MULTI_ACCESS_ERROR Gleichzeitiger Zugriff verschiedener Applikationen hat einen "
                   "WINDOWS-Fehler erzeugt ";
        case -9: return "-9 SIMBA_MAINPROC_NOT_RUNNING Hauptprozedur des Treibers wurde geschlossen";
        case -10: return "-10 SIMBA_BUSY Zeitverzögerung durch SIMBApro.exe";
        case -11: return "-11 SIMBA_HARDWARE_NO_ACCESS Treiber hat Fehler bei Hardwarezugriff erkannt";
        case -12: return "-12 SIMBA_FUNCTION_TIMEOUT Zeitüberlauf bei Ausführung einer Funktion in SIMBApro.exe";
        case -20: return "-20 SIMBA_QUIT_NOT_CONNECTED Nicht mit der Baugruppe verbunden";
        case -23: return "-23 SIMBA_WRONG_FIRMWARE Falsche Firmwareversion in der Baugruppe";
        case -40: return "-40 SIMBA_DRIVER_ERROR allgemeiner Treiberfehler";
        case -41: return "-41 SIMBA_MEM_ERROR Speicherfehler bei Shared-Memory";
        case -42: return "-42 SIMBA_CONFIGURATION_FAILED Baugruppe nicht konfigurierbar";
        case -43: return "-43 SIMBA_CONFIGURATION_INVALID Baugruppe wurde umkonfiguriert";
        case -44: return "-44 SIMBA_IMAGE_NOT_VALID IO-Abbild konnte noch nicht vollständig aus der Baugruppe geholt werden";
        case -45: return "-45 SIMBA_APPL_CNT_OVERFLOW Maximalzahl von Applikationen überschritten";
        case -47: return "-47 SIMBA_DRIVER_MUTEX_FAULT Treiberverriegelung für die Applikation fehlerhaft (WINDOWS-Problem)";
        case -48: return "-48 SIMBA_PROJECT_FAIL Fehlerhaftes Projekt";
        default: return "Unknown SIMBA return code : " + std::to_string(code);
    }
}

// Values 4 and 5 have no text and take the default branch. The 3 here is the same value as
// SimbaReady, the only state in which the exchange runs.
std::string SimbaStateText(int32_t state) {
    switch (state) {
        case 0: return "EMPTY, no project present";
        case 1: return "CLOSED, project closed";
        case 2: return "OPEN, project opening";
        case 3: return "READY, project is open";
        case 6: return "FAIL, project faulty";
        default: return "#081129_1520 SIMBA unkown error";
    }
}

std::string SimbaNotInstalled(const std::string& key) {
    return key + "\r\nSIMBApro nicht installiert\r\noder SIMBAkern.dll nicht in Winapi.Windows\\system32.";
}

// Entry names contain the id, so the ones already in the list are built anew; otherwise they would
// still address the previous card. FileName changes with the id as well.
void TSimbaFaceList::SetHwIdent(int32_t id) {
    FHwIdent = id;
    for (TSimbaFace& f : Faces) f.BinName = Name(f.SimbaAddr);
}

// Pads the id to three digits: id 1 and address 4 in an input list give S001ED4. Ids of up to five
// digits fit in full, since 1 + 5 + 2 + 5 characters make 13 even for address 65532; the cut can
// only touch longer ids.
std::string TSimbaFaceList::Name(int32_t addr) const {
    std::string hw = std::to_string(FHwIdent);
    if (hw.size() < 3) hw.insert(0, 3 - hw.size(), '0');
    std::string n = "S" + hw + korvex::TrimBlanks(OptToStr(Kind())) + std::to_string(addr);
    if (n.size() > 13) n.resize(13);  // 14 bytes with the terminating zero
    return n;
}

// Takes the address unchecked and keeps duplicates. The callers in this class have already limited
// it to 0 to 65532; a new caller must do the same.
void TSimbaFaceList::Add(int32_t addr) { Faces.push_back({Kind(), addr, Name(addr)}); }

void TSimbaFaceList::FromAddresses(const std::vector<std::string>& cells) {
    Faces.clear();
    for (const auto& c : cells) {
        const std::string t = korvex::TrimBlanks(c);
        int32_t v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // The whole cell must be a number: "12x" leaves r.ptr short of the end, and a value too
        // large for int32_t sets r.ec. 65532 is the last start whose four bytes still fit, 65532 +
        // 3 = 65535. Addresses need not be multiples of 4.
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || v < 0 || v > 65532) continue;
        Add(v);
    }
}

// The id stands here without padding, unlike in the entry names: id 7 gives SInput7.dat but
// S007ED4.
std::string TSimbaFaceList::FileName() const {
    const char* d = FSimbaDir == sdInput ? "SInput" : FSimbaDir == sdOutput ? "SOutput" : "SNone";
    return d + std::to_string(FHwIdent) + ".dat";
}

// Counterpart of ReadFileText: a version line first, then one entry per line such as "ED 4". Only
// kind and address are written, because the name follows from them and the id.
std::string TSimbaFaceList::FileText() const {
    std::string s = "1 version\r\n";
    for (const TSimbaFace& f : Faces) s += korvex::TrimBlanks(OptToStr(f.SimbaIoType)) + " " + std::to_string(f.SimbaAddr) + "\r\n";
    return s;
}

// The old entries go before the first line is parsed. When a line is refused, the exception leaves
// the list with the entries read up to that point.
void TSimbaFaceList::ReadFileText(const std::string& text, const std::string& place) {
    Faces.clear();
    size_t at = 0;
    int line = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line break ends at the end of the text; the next start then lies
        // past it and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string l = korvex::TrimBlanksAndEol(text.substr(at, end - at));
        at = end + 1;
        // The count goes up before the test, so blank lines are counted too and the number in the
        // error message matches the line in the file.
        if (++line == 1 || l.empty()) continue;  // the version line
        // The operand letters (German or international) at the start, then the address.
        size_t i = 0;
        while (i < l.size() && std::isalpha(static_cast<unsigned char>(l[i]))) ++i;
        const std::string letters = korvex::UpperAscii(l.substr(0, i));
        // Trimming the rest lets "ED4" and "ED 4" read alike.
        const std::string num = korvex::TrimBlanks(l.substr(i));
        int32_t addr = -1;
        const auto r = std::from_chars(num.data(), num.data() + num.size(), addr);
        const bool known = letters == "ED" || letters == "ID" || letters == "AD" || letters == "QD" || letters == "MD";
        if (!known || r.ec != std::errc() || r.ptr != num.data() + num.size() || addr < 0 || addr > 65532)
            throw EMakroException(place + ", Zeile " + std::to_string(line) + ": \"" + l + "\" ist kein Doppelwort");
        Add(addr);
    }
}

// Reads marks by index without checking its length, so it must hold 65,536 elements: 16384 double
// words of 4 bytes. A mark on byte 6 falls in k = 1 and gives address 4. The result is ascending
// and free of duplicates, however many of the four bytes are marked.
void TSimbaFaceList::NewFromConfiguration(const std::vector<bool>& marks) {
    Faces.clear();
    for (int32_t k = 0; k < 16384; ++k) {
        bool any = false;
        for (int32_t b = 0; b < 4; ++b) any = any || marks[static_cast<size_t>(4 * k + b)];
        if (any) Add(4 * k);
    }
}

}  // namespace korvex::couplings

using namespace korvex::couplings;

namespace {

constexpr const char* NotReady = "SIMBA Projekt ist nicht geöffnet (nicht READY)";

// The double word at byte n of an image area as the PLC sees it: byte n most significant.
uint32_t DoubleWord(TOpt area, int32_t n) {
    TImageState st{};
    const TImage img = ResolveImage(area, 0, n, 4, st);
    // An address that cannot be resolved counts as 0, and WriteFaces sends that 0 to the card.
    if (st != TImageState::Ok) return 0;
    uint8_t b[4];
    CopyFromImage(img, b);
    // Bytes 12 34 56 78 (hex) become 0x12345678 whatever the byte order of the host. The cast on
    // b[0] matters: without it a byte from 0x80 up would be shifted into the sign bit of an int.
    return static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}

// Inverse of DoubleWord, with the most significant byte at n. An address that cannot be resolved
// is passed over silently.
void SetDoubleWord(TOpt area, int32_t n, uint32_t v) {
    TImageState st{};
    const TImage img = ResolveImage(area, 0, n, 4, st);
    if (st != TImageState::Ok) return;
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    CopyToImage(img, b);
}

}  // namespace

TExternSchnittstelleSimba::TExternSchnittstelleSimba(int32_t channel) : TExternSchnittstelle_Raw(channel) {}

std::string TExternSchnittstelleSimba::StateText() const {
    // The kernel is asked for first because SimbaState is 6 without one too, and that alone would
    // read as a faulty project.
    return SimbaKern() ? SimbaStateText(SimbaState) : "SIMBApro nicht installiert";
}

void TExternSchnittstelleSimba::RefreshState() {
    ISimbaKern* k = SimbaKern();
    if (k == nullptr) {
        SimbaState = 6;
        if (FSimbaAktiv) SetAktiv(false);
        return;
    }
    // Starts at 6, so a call that reports no state counts as not READY.
    int32_t state = 6;
    k->CheckProjectState(state);
    SimbaState = state;
    // A project that has left READY switches the coupling off here, before Send or Receive would
    // throw. SetAktiv(false) does not come back to this method.
    if (state != SimbaReady && FSimbaAktiv) SetAktiv(false);
}

void TExternSchnittstelleSimba::OpenSimbaProject(const std::string& folder) {
    ISimbaKern* k = SimbaKern();
    if (k == nullptr) {
        // The plant is halted before the box appears, so it does not run on while the message
        // waits for an answer.
        TAnlageGlob::SchnellHalt();
        ErrorBox(SimbaNotInstalled("#110717_1301"), 30006);
        return;
    }
    const int32_t code = k->OpenProjectFile(folder.substr(0, 200));
    if (code != 0) {
        TAnlageGlob::SchnellHalt();
        ErrorBox("#110717_1302\r\n" + SimbaCodeText(code), 30005);
    }
    // Runs after a failed open too, so SimbaState shows what the kernel reports. There is no
    // return value: callers look at SimbaState afterwards.
    RefreshState();
}

void TExternSchnittstelleSimba::CloseProjectClick() {
    ISimbaKern* k = SimbaKern();
    if (k == nullptr) {
        ErrorBox(SimbaNotInstalled("#110717_1305"), 30006);
        return;
    }
    k->CloseProjectFile();
    // Set without asking the kernel. The next RefreshState replaces it with the reported state and
    // switches an active coupling off if that is not READY.
    SimbaState = 1;
}

void TExternSchnittstelleSimba::SetAktiv(bool value) {
    if (value) {
        // Opens the project only when it is not READY yet. OpenSimbaProject refreshes SimbaState,
        // which the next test relies on.
        if (SimbaKern() && SimbaState != SimbaReady) OpenSimbaProject(FSimbaFileName);
        if (SimbaKern() && SimbaState == SimbaReady) {
            FSimbaAktiv = true;
        } else {
            TAnlageGlob::StopAnlage();
            if (SimbaKern() == nullptr) {
                ErrorBox(SimbaNotInstalled("#110717_1300"), 30006);
                return;
            }
            InfoBox("#110718_0720\r\nSIMBA Projekt ist nicht geöffnet (nicht READY)", 18680);
            FSimbaAktiv = false;
        }
    } else {
        FSimbaAktiv = false;
    }
    TExternSchnittstelle_Raw::SetAktiv(value);
}

void TExternSchnittstelleSimba::WriteFaces(ISimbaKern& k) {
    for (const TSimbaFace& f : SimbaInputs.Faces) k.WriteIO_Bin(f.BinName.c_str(), DoubleWord(E__Opt, f.SimbaAddr));
}

void TExternSchnittstelleSimba::ReadFaces(ISimbaKern& k) {
    for (const TSimbaFace& f : SimbaOutPuts.Faces) {
        // Fresh for each entry, so a read that delivers nothing puts 0 into the image and not the
        // value of the entry before.
        uint32_t v = 0;
        k.ReadIO_Bin(f.BinName.c_str(), v);
        SetDoubleWord(A__Opt, f.SimbaAddr, v);
    }
}

void TExternSchnittstelleSimba::Send() {
    if (!FSimbaAktiv) return;
    ISimbaKern* k = SimbaKern();
    // Being inactive is normal and returns quietly; being active without an open project is an
    // error and ends in an exception.
    if (k == nullptr || SimbaState != SimbaReady) throw EMakroException(NotReady);
    WriteFaces(*k);
}

void TExternSchnittstelleSimba::Receive() {
    if (!FSimbaAktiv) return;
    ISimbaKern* k = SimbaKern();
    if (k == nullptr || SimbaState != SimbaReady) throw EMakroException(NotReady);
    ReadFaces(*k);
}

void TExternSchnittstelleSimba::TestExchange(bool read) {
    ISimbaKern* k = SimbaKern();
    if (k == nullptr) {
        ErrorBox(SimbaNotInstalled(read ? "#110717_1303" : "#110717_1304"), 30006);
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 101; ++i) read ? ReadFaces(*k) : WriteFaces(*k);
    // The time covers all 101 rounds together: 505 ms means about 5 ms for one pass over the list.
    // The steady clock keeps a change of the system time out of the result.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    TestTime = std::to_string(ms) + " ms";
}

// Three copies of the id have to agree: this one filters the card's configuration and goes to the
// settings, those in the lists build entry and file names.
void TExternSchnittstelleSimba::SetHwIdent(int32_t id) {
    FHwIdent = id;
    SimbaInputs.SetHwIdent(id);
    SimbaOutPuts.SetHwIdent(id);
}

void TExternSchnittstelleSimba::MakeWithSIMBA_ReadConfiguration() {
    ISimbaKern* k = SimbaKern();
    if (k == nullptr) {
        ErrorBox(SimbaNotInstalled("#110717_1306"), 30006);
        return;
    }
    if (SimbaState != SimbaReady) OpenSimbaProject(FSimbaFileName);
    if (SimbaState != SimbaReady) {
        InfoBox("#110712_1659\r\nZum Lesen der Konfiguration muss ein Simba-Projekt geöffnet sein. ", 30004);
        return;
    }
    // One mark per byte and direction. Entries of different sizes and in any order are gathered
    // here first and turned into double words at the end.
    std::vector<bool> in(65536, false), out(65536, false);
    bool first = true;
    // The bound of 1,048,576 calls ends the loop even if the library never returns a negative
    // code.
    for (int guard = 0; guard < 1 << 20; ++guard) {
        ISimbaKern::TConfigEntry e;
        const int32_t code = k->ReadConfiguration(e, first);
        // Only a negative code on the first call is an error worth a box; on a later call it is
        // the ordinary end of the configuration.
        if (first && code != 0 && code < 0)
            ErrorBox("#110712_1656\r\nKonfiguration kann nicht gelesen werden. \r\nSimba-Fehlermeldung: " + SimbaCodeText(code));
        first = false;
        if (code < 0) break;
        // Leaves out entries of other cards, excluded ones and byte addresses outside the 65,536
        // marks.
        if (e.HwIdent != FHwIdent || e.Exclude > 0 || e.ByteAddr < 0 || e.ByteAddr > 65535) continue;
        const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(e.IoType)));
        std::vector<bool>* marks = t == 'A' || t == 'Q' ? &out : t == 'E' || t == 'I' ? &in : nullptr;
        if (marks == nullptr) {
            if (ShowMessageBox("#110712_1701\r\nSIMBA2_ReadConfiguration gibt unbekannten ioType zurück.\r\nZum Lesen der "
                           "Konfiguration muss SIMBApro geschlossen sein.\r\nSoll das Lesen weiter versucht werden?",
                               korvex::mtError, korvex::mbYesNo, 30004) != korvex::mrYes)
                break;
            continue;
        }
        const int32_t n = e.Size == 'D' ? 4 : e.Size == 'W' ? 2 : 1;
        // A 'W' at byte 7 marks bytes 7 and 8, which later gives the double words 4 and 8. The
        // second condition stops an entry at the end of the area from marking past the vector.
        for (int32_t b = 0; b < n && e.ByteAddr + b < 65536; ++b) (*marks)[static_cast<size_t>(e.ByteAddr + b)] = true;
    }
    // Both lists are replaced by whatever was marked, also after an early break; a failure on the
    // first call leaves them empty. The files change only with Store.
    SimbaInputs.NewFromConfiguration(in);
    SimbaOutPuts.NewFromConfiguration(out);
}

void TExternSchnittstelleSimba::GridsToInOutputs(const std::vector<std::string>& inputs,
                                                 const std::vector<std::string>& outputs) {
    SimbaInputs.FromAddresses(inputs);
    SimbaOutPuts.FromAddresses(outputs);
}

void TExternSchnittstelleSimba::Load() {
    TExternSchnittstelle_Raw::Load();
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    const std::string s = InternerName();
    FSimbaFileName = ini->ReadString(s, "SimbaProject", "please select");
    // Must come before the loop below: the id is part of the file names, so the lists of another
    // card would be looked up otherwise.
    SetHwIdent(ini->ReadInteger(s, "HwIdent", 0));
    for (TSimbaFaceList* l : {&SimbaInputs, &SimbaOutPuts}) {
        const auto path = ProjectFile(l->FileName());
        // A missing file is no error; the list keeps the entries it has.
        if (path.empty() || !std::filesystem::exists(path)) continue;
        l->ReadFileText(korvex::platform::ReadWholeFile(path, {TSimbaFaceList::MaxFileBytes, "a SIMBA list"}),
                        path.filename().string());
    }
}

void TExternSchnittstelleSimba::Store() {
    TExternSchnittstelle_Raw::Store();
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    const std::string s = InternerName();
    {
        // Both keys are written in one batch and saved before the list files, whose names depend
        // on the stored id.
        TZqIniFile::TUpdateScope batch(*ini);
        ini->WriteString(s, "SimbaProject", FSimbaFileName);
        ini->WriteInteger(s, "HwIdent", FHwIdent);
        batch.Save();
    }
    // After a change of the id the lists go to files with new names; those under the former id are
    // not removed.
    for (const TSimbaFaceList* l : {&SimbaInputs, &SimbaOutPuts}) {
        const auto path = ProjectFile(l->FileName());
        if (!path.empty()) korvex::platform::SaveFileIfChanged(path, l->FileText());
    }
}
