/*
 * Exchanges inputs, outputs and flag double words with an S7 CPU in S7-PLCSIM over S7
 * communication. Send and Receive run WriteStep and ReadStep, which work on a snapshot of the
 * settings that TakePlan puts together, so edits do not reach a step half done. Failures are
 * turned into PLCSIM's error codes for the log and the messages. A lost link can show in the
 * client's callback, in a state query or in a step; FPLCSim54Aktiv is cleared by the first to
 * notice, which keeps the others from telling it again.
 */
#include "couplings/ExternSchnittstellePlcSim54.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <filesystem>

#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/AtomicFile.h"
#include "couplings/CouplingImage.h"
#include "signals/Schnittstelle.h"
#include "plant/AnlageGlob.h"

namespace korvex::couplings {

// Gives the symbolic name on the first line and the German explanation below it. An unlisted code
// still yields a text, so callers can join the result without checking it.
std::string PlcSimErrorText(uint32_t code) {
    switch (code) {
        case 0: return "S_OK";
        case 0x00008002: return "E_INVALID_STATE\r\nUngültiger Zustand.";
        case 0x80004005: return "E_FAIL\r\nNicht angegebener Fehler.";
        case 0x80030103: return "STG_E_CANTSAVE\r\nSpeichern nicht möglich.";
        case 0x80040201: return "PS_E_BADBYTENDX\r\nByteindex ist ungültig";
        case 0x80040202: return "PS_E_BADBYTECOUNT\r\nGröße des Daten-Array ist für den \r\nangegebenen Anfangs-Byteindex ungültig";
        case 0x80040203: return "PS_E_READFAILED\r\nLeseoperation fehlgeschlagen.";
        case 0x80040204: return "PS_E_WRITEFAILED\r\nSchreiboperation fehlgeschlagen.";
        case 0x80040205: return "PS_E_BADBITNDX\r\nBitindex ist ungültig";
        case 0x80040206: return "PS_E_BADTYPE\r\nUngültiger Datentyp";
        case 0x80040207: return "PS_E_INVALIDCALLBACK\r\nUngültiger Callback";
        case 0x80040208: return "PS_E_INVALIDDISPATCH\r\nUngültiger Dispatch";
        case 0x80040209: return "PS_E_NOTREGISTERED\r\nS7ProSim ist nicht für Callbacks von\r\nS7-PLCSIM registriert";
        case 0x8004020A: return "PS_E_NOTSINGLESCAN\r\nIn S7-PLCSIM ist nicht die zyklusweise\r\nProgrammbearbeitung eingestellt";
        case 0x8004020B: return "PS_E_INVALIDSCANTYPE\r\nUngültiger Zyklustyp, muss eine der\r\nScanModeConstants sein.";
        case 0x8004020C: return "PS_E_MODENOTPOSSIBLE\r\nS7-PLCSIM konnte den angegebenen\r\nBearbeitungsmodus nicht einstellen.";
        case 0x8004020D: return "PS_E_NOTIFICATION_EXIST\r\nS7ProSim ist bereits für die\r\nBenachrichtigung registriert.";
        case 0x8004020E: return "PS_E_PLCNOTRUNNING\r\nS7-PLCSIM läuft nicht.";
        case 0x8004020F: return "PS_E_NOTALLREADSWORKED\r\nNicht alle Leseoperationen waren\r\nerfolgreich";
        case 0x80040210: return "PS_E_NOTALLWRITESWORKED\r\nNicht alle Schreiboperationen waren\r\nerfolgreich";
        case 0x80040211:
            return "PS_E_NOTCONNECTED\r\nS7ProSim ist nicht mit S7-PLCSIM verbunden.\r\nWahrscheinlich ist S7-PLCSIM nicht gestartet.";
        case 0x80040212: return "PS_E_POWEROFF\r\nS7-PLCSIM ist ausgeschaltet.";
        case 0x80040213: return "PS_E_INVALIDINPUT\r\nUngültige Eingangsdaten";
        default: return "no S7ProSimErr: UNKNOWN";
    }
}

// Translates the code of a failed S7 item into the PLCSIM code that PlcSimErrorText explains. The
// direction matters for unlisted codes only: these become a failed write or a failed read.
uint32_t PlcSimCodeOfItem(uint8_t itemCode, bool write) {
    switch (itemCode) {
        case 0: return PsENotConnected;  // no answer: the link is gone
        case 0x05: return 0x80040201;    // address out of range: bad byte index
        case 0x06:
        case 0x07: return 0x80040206;    // data type
        default: return write ? 0x80040204 : 0x80040203;
    }
}

// Turns the typed lines into byte addresses of flag double words. Unusable lines are skipped
// without a message; order and duplicates are kept, so a number entered twice is exchanged twice.
std::vector<int32_t> FlagNumbers(const std::vector<std::string>& lines) {
    std::vector<int32_t> out;
    for (const std::string& l : lines) {
        const std::string t = korvex::TrimBlanks(l);
        int32_t n = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
        // The whole trimmed line has to be a number: " 12 " gives 12, while "MD12", "12x" and an
        // empty line are skipped. The blanks are trimmed because from_chars does not skip them.
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) continue;
        // A double word covers bytes n to n + 3, and the last has to lie within the area.
        // WriteStep and ReadStep do not look at the image state of flags and rely on this check.
        if (n < 0 || n + 4 > static_cast<int32_t>(ImageAreaSize)) continue;
        out.push_back(n);
    }
    return out;
}

}  // namespace korvex::couplings

using namespace korvex::couplings;
namespace s7 = korvex::s7;
using korvex::Failure;
using korvex::TResult;

namespace {
constexpr int32_t HelpPlcSim = 18630;
// The names carry no channel, so couplings of this type within one project read and write the same
// two lists.
constexpr const char* InputFlagsFile = "NqtInputMarkers.txt";
constexpr const char* OutputFlagsFile = "NqtOutputMarkers.txt";

// The lines of a text (CR LF, LF or CR).
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            // CR LF counts as one break; without the skip the LF would add an empty line after
            // each such line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // Text after the last break is a line of its own, but a final break adds none: "12\r\n" gives
    // one line. A list written by StoreFlagList thus comes back with the same number of lines.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// An empty path stands for a missing project or folder; the two flag list methods then leave the
// disk alone.
std::filesystem::path ProjectFile(const std::string& name) {
    TProjekt* p = Projekt();
    return p && !p->ProjektDir().empty() ? std::filesystem::path(p->ProjektDir()) / name : std::filesystem::path();
}
}  // namespace

TExternSchnittstellePlcSim54::TExternSchnittstellePlcSim54(int32_t channel)
    : TExternSchnittstelle_Raw(channel), FClient(std::make_unique<s7::TS7CommClient>()) {
    FClient->SetOnLost([this](const std::string& why) {
        // The CPU went away: as PLCSIM's "not connected", the coupling switches itself off.
        Log({"", "ControlEngine: S7 " + Host, "Error        : " + why, ""});
        FLastError = PsENotConnected;
        // While SetAktiv itself is connecting or closing, a loss is only logged here, and SetAktiv
        // settles the state.
        if (!FSetAktivInProgress && FPLCSim54Aktiv) {
            // Cleared before the message and the base class's call: Failed and StateFailed test
            // this flag, so the same loss is not told a second time.
            FPLCSim54Aktiv = false;
            FRunState = psNone;
            FMode = 0;
            AddMeldung("S7-PLCSIM" + (EdName.empty() ? "" : " " + EdName) + ": " + PlcSimErrorText(PsENotConnected) +
                       "\r\n" + why);
            TExternSchnittstelle_Raw::SetAktiv(false);
        }
    });
    // Gives the steps a plan from the initial settings even before Load or GetData has run.
    TakePlan();
}

TExternSchnittstellePlcSim54::~TExternSchnittstellePlcSim54() {
    // The handler is taken off first, so that closing the link cannot call back into an object
    // that is being destroyed.
    FClient->SetOnLost({});
    FClient->Close();
}

const char* TExternSchnittstellePlcSim54::NoCycleControlText() {
    return "Nicht verfügbar: Einzelzyklus, Pause (auch mit Start/Stop der Anlage), Zyklusbetrieb\n"
           "und das Nachholen der Zyklen bis zur Zeit der Anlage gibt es nur über die\n"
           "Automatisierungsschnittstelle von S7-PLCSIM (Windows). Die S7-Kommunikation\n"
           "(ISO-on-TCP), über die Korvex die CPU erreicht, kennt sie nicht: sie werden in\n"
           "S7-PLCSIM selbst eingestellt.";
}

const char* TExternSchnittstellePlcSim54::RunPText() {
    return "RUN-P meldet die CPU über S7-Kommunikation als RUN; RUN-P startet sie wie RUN.";
}

std::string TExternSchnittstellePlcSim54::ModeText() const {
    // Read once into a local, so the test and the text use the same value even if the mode changes
    // in between. 0 means that no mode is known.
    const uint8_t m = FMode;
    return m == 0 ? std::string() : s7::CpuModeText(m);
}

void TExternSchnittstellePlcSim54::TakeMode(uint8_t mode) {
    // The exchange hands back the former mode for the comparison below. A mode that is neither run
    // nor stop gives psNone.
    const uint8_t before = FMode.exchange(mode);
    FRunState = s7::CpuModeIsRun(mode) ? psRun : s7::CpuModeIsStop(mode) ? psStop : psNone;
    // Compares the texts and not the codes, so two codes with one name are no change. The first
    // mode after connecting is not logged, since the former one is then 0.
    if (before != 0 && s7::CpuModeText(before) != s7::CpuModeText(mode))
        Log({"PLCSimStateChanged: " + s7::CpuModeText(mode)});
}

// Switches the coupling off after a failed state query, but only if the link is really gone. If
// the client's callback has already done so, FPLCSim54Aktiv is false and nothing is told twice.
void TExternSchnittstellePlcSim54::StateFailed(const std::string& why) {
    if (FClient->Connected() || !FPLCSim54Aktiv) return;
    FLastError = PsENotConnected;
    FPLCSim54Aktiv = false;
    FRunState = psNone;
    FMode = 0;
    AddMeldung("S7-PLCSIM" + (EdName.empty() ? "" : " " + EdName) + ": " + PlcSimErrorText(PsENotConnected) + "\r\n" +
               why);
    TExternSchnittstelle_Raw::SetAktiv(false);
}

// Asks the CPU for its mode. A refusal leaves the coupling active with an unknown state, while a
// failure goes to StateFailed, which may switch it off.
void TExternSchnittstellePlcSim54::RefreshState() {
    if (FSetAktivInProgress || !FPLCSim54Aktiv) return;
    uint8_t mode = 0;
    std::string why;
    switch (FClient->ReadCpuMode(mode, AnswerTimeoutMs, why)) {
        case s7::TS7CommClient::TOutcome::Done:
            FStateRefusal.clear();
            TakeMode(mode);
            break;
        case s7::TS7CommClient::TOutcome::Refused:
            FRunState = psNone;
            FMode = 0;
            // A repeated query with the same refusal is logged once. A good answer clears the
            // remembered text, so the refusal is logged again if it returns later.
            if (why != FStateRefusal) Log({"", "GetState: " + why});
            FStateRefusal = why;
            break;
        case s7::TS7CommClient::TOutcome::Failed: StateFailed(why); break;
    }
}

// Starts or stops the CPU and throws unless that was carried out; psNone does nothing. RUN and
// RUN_P lead to the same start command and differ just in the text of the error.
void TExternSchnittstellePlcSim54::SetState(TS7PlcSimRunState state) {
    if (!FPLCSim54Aktiv) throw EMakroException("#110617_2143\r\nSchnittstelle ist nicht aktiviert");
    if (state == psNone) return;
    const std::string text = state == psStop ? "STOP" : state == psRun ? "RUN" : "RUN_P";
    std::string why;
    const auto o = state == psStop ? FClient->PlcStop(AnswerTimeoutMs, why) : FClient->PlcStart(AnswerTimeoutMs, why);
    if (o == s7::TS7CommClient::TOutcome::Done) {
        // The state is read back from the CPU instead of being assumed from the request.
        RefreshState();
        return;
    }
    Log({"", "SetState " + text + ": " + why});
    // A failure may mean a lost link, which StateFailed settles; after a refusal the CPU is still
    // there and its real state is read. The exception follows in both cases.
    if (o == s7::TS7CommClient::TOutcome::Failed)
        StateFailed(why);
    else
        RefreshState();
    throw EMakroException("S7-PLCSIM" + (EdName.empty() ? "" : " " + EdName) + ": " + text + " nicht ausgeführt\r\n" + why);
}

void TExternSchnittstellePlcSim54::Log(std::initializer_list<std::string> lines) {
    std::lock_guard lock(FLogLock);
    FLog.insert(FLog.end(), lines);
    // Above LogCut lines the oldest go at once until LogKeep are left, so the erase does not run
    // for each new line. LogKeep must not be larger than the log at this point, or the range would
    // begin before the first line.
    if (FLog.size() > LogCut) FLog.erase(FLog.begin(), FLog.end() - static_cast<ptrdiff_t>(LogKeep));
}

std::string TExternSchnittstellePlcSim54::LogText() const {
    std::lock_guard lock(FLogLock);
    std::string s;
    for (const auto& l : FLog) s += l + "\r\n";
    return s;
}

void TExternSchnittstellePlcSim54::BClearLogClick() {
    std::lock_guard lock(FLogLock);
    FLog.clear();
}

// Gathers the settings into one plan and parses the flag lists here, so the steps need not do it
// on each scan. The plan is built outside the lock, which is held just for the move.
void TExternSchnittstellePlcSim54::TakePlan() {
    TPlan p;
    p.StartInput = FStartInput;
    p.EndInput = FEndInput;
    p.StartOutput = FStartOutput;
    p.EndOutput = FEndOutput;
    p.InFlags = FlagNumbers(MemoInputFlags);
    p.OutFlags = FlagNumbers(MemoOutputFlags);
    std::lock_guard lock(FPlanLock);
    FPlan = std::move(p);
}

// Returns a copy, so a step keeps one consistent plan from start to end even if TakePlan runs
// meanwhile.
TExternSchnittstellePlcSim54::TPlan TExternSchnittstellePlcSim54::PlanSnapshot() const {
    std::lock_guard lock(FPlanLock);
    return FPlan;
}

void TExternSchnittstellePlcSim54::GetData() {
    TExternSchnittstelle_Raw::GetData();
    // Has to follow the base class's call, so that the plan is made from the data just taken over.
    TakePlan();
}

// Connects or closes the link and then hands the requested value to the base class. Activating an
// already active coupling keeps its link.
void TExternSchnittstellePlcSim54::SetAktiv(bool value) {
    FSetAktivInProgress = true;
    if (value) {
        if (!FPLCSim54Aktiv) {
            TakePlan();
            // A port outside 0 to 65535 skips Connect and leaves this failure with its empty
            // reason. The log below then names the port itself, for example "Port 70000".
            TResult<> link = Failure("");
            if (Port >= 0 && Port <= 0xFFFF) link = FClient->Connect(Host, static_cast<uint16_t>(Port), Rack, Slot, AnswerTimeoutMs);
            if (!link) {
                const std::string& why = link.Why();
                FLastError = PsENotConnected;
                Log({"", "ControlEngine: S7 " + Host + ":" + std::to_string(Port) + " Rack " + std::to_string(Rack) +
                             " Slot " + std::to_string(Slot),
                     "Error        : " + (why.empty() ? std::string("Port ") + std::to_string(Port) : why), ""});
            } else {
                FLastError = 0;
                FPLCSim54Aktiv = true;
                FRunState = psNone;
                FMode = 0;
                FStateRefusal.clear();
                Log({"", "Connected: " + Host + " PDU " + std::to_string(FClient->PduSize())});
                // Has to be cleared before RefreshState, which returns at once while it is set;
                // the state would otherwise stay unknown after connecting.
                FSetAktivInProgress = false;
                RefreshState();
            }
        }
    } else {
        // FSetAktivInProgress is still set here, so a loss reported during the close is not taken
        // for a CPU that went away.
        if (FPLCSim54Aktiv) FClient->Close();
        FPLCSim54Aktiv = false;
        FRunState = psNone;
        FMode = 0;
    }
    FSetAktivInProgress = false;
    TExternSchnittstelle_Raw::SetAktiv(value);
}

void TExternSchnittstellePlcSim54::WarumNichtAktivierbarMeldung() {
    // FLastError was set by the failed connect in SetAktiv, so the box names that cause.
    WarningBox("#110714_1601\r\nSchnittstelle lässt sich nicht aktivieren: \r\n" + PlcSimErrorText(FLastError));
}

// Turns a failed job into the text for the caller and records its code. If the link is gone and
// the coupling still counts as active, it is switched off here as well.
std::string TExternSchnittstellePlcSim54::Failed(const std::string& why, uint8_t itemCode, bool write,
                                                 const char* suffix) {
    const uint32_t code = PlcSimCodeOfItem(itemCode, write);
    // Compared before FLastError is overwritten: a fault that repeats in each scan with the same
    // code is logged once.
    if (code != FLastError) Log({"", "ControlEngine: S7 " + Host, "Error        : " + PlcSimErrorText(code), why, ""});
    FLastError = code;
    if (itemCode == 0 && FPLCSim54Aktiv) {
        // The link was down before the job (so no loss was told): told here, once.
        FPLCSim54Aktiv = false;
        FRunState = psNone;
        FMode = 0;
        AddMeldung("S7-PLCSIM" + (EdName.empty() ? "" : " " + EdName) + ": " + PlcSimErrorText(code) + "\r\n" + why);
        TExternSchnittstelle_Raw::SetAktiv(false);
    }
    return PlcSimErrorText(code) + "\r\n" + why + "\r\n" + suffix;
}

// Writes the input range and the input flags from the image to the CPU in one job. items and data
// are filled in step, so data[i] holds the bytes of items[i].
TResult<> TExternSchnittstellePlcSim54::WriteStep() {
    const TPlan p = PlanSnapshot();
    std::vector<s7::TS7Item> items;
    std::vector<s7::TBytes> data;
    // Both ends count: 0 to 20 are 21 bytes. An end below the start gives 0 or less and leaves the
    // range out, so that flags alone can be exchanged.
    const int32_t n = p.EndInput - p.StartInput + 1;
    if (n > 0) {
        TImageState st{};
        const TImage img = ResolveImage(E__Opt, 0, p.StartInput, n, st);
        // Returned without passing through Failed, so the coupling stays active and Send halts the
        // plant with this text.
        if (st != TImageState::Ok) return Failure(ImageOutOfAreaText(EdName, E__Opt, p.StartInput, n, true));
        items.push_back({s7::TS7Area::I, 0, p.StartInput, n});
        data.emplace_back(static_cast<size_t>(n));
        CopyFromImage(img, data.back().data());
    }
    for (int32_t f : p.InFlags) {
        TImageState st{};
        const TImage img = ResolveImage(M__Opt, 0, f, 4, st);
        items.push_back({s7::TS7Area::M, 0, f, 4});
        data.emplace_back(4);
        CopyFromImage(img, data.back().data());
    }
    // Nothing to write counts as success, so Send still counts the step.
    if (items.empty()) return {};
    const TResult<> job = FClient->Write(items, data, AnswerTimeoutMs);
    if (job) return {};
    // The code of the job is the item code, with 0 for a lost link; Failed decides by it whether
    // the coupling is switched off.
    return Failure(Failed(job.Why(), static_cast<uint8_t>(job.Code()), true, "#090217_0010\r\nError in PlcSim54.Send"));
}

TResult<> TExternSchnittstellePlcSim54::ReadStep() {
    const TPlan p = PlanSnapshot();
    std::vector<s7::TS7Item> items;
    const int32_t n = p.EndOutput - p.StartOutput + 1;
    TImage out{};
    if (n > 0) {
        TImageState st{};
        // Resolved before the CPU is asked, so a range outside the image costs no job.
        out = ResolveImage(A__Opt, 0, p.StartOutput, n, st);
        if (st != TImageState::Ok) return Failure(ImageOutOfAreaText(EdName, A__Opt, p.StartOutput, n, false));
        items.push_back({s7::TS7Area::Q, 0, p.StartOutput, n});
    }
    // The outputs come first and the flags follow in the order of the plan. The copying below
    // walks through data in exactly this order.
    for (int32_t f : p.OutFlags) items.push_back({s7::TS7Area::M, 0, f, 4});
    if (items.empty()) return {};
    std::vector<s7::TBytes> data;
    if (const TResult<> job = FClient->Read(items, data, AnswerTimeoutMs); !job) {
        // Said with the settings that asked for what could not be taken over.
        std::string setting = "\r\nEinstellung: \"Outputs\" Start " + std::to_string(p.StartOutput) + ", End " +
                              std::to_string(p.EndOutput);
        for (int32_t f : p.OutFlags) setting += ", MD" + std::to_string(f);
        return Failure(
            Failed(job.Why() + setting, static_cast<uint8_t>(job.Code()), false, "#090217_0017\r\nError in PlcSim54.Receive"));
    }
    size_t k = 0;
    // The image is touched only after the whole read has succeeded; a failed job leaves the former
    // values in place. k moves on past the outputs only if they were asked for.
    if (n > 0) CopyToImage(out, data[k++].data());
    for (int32_t f : p.OutFlags) {
        TImageState st{};
        CopyToImage(ResolveImage(M__Opt, 0, f, 4, st), data[k++].data());
    }
    return {};
}

void TExternSchnittstellePlcSim54::Send() {
    if (!FPLCSim54Aktiv) return;
    if (const TResult<> step = WriteStep(); !step) {
        // A CPU that went away or went silent switched the coupling off (its message told
        // it); the plant goes on. Any other failure of the step (a frame refused with the
        // settings that asked for it, an image out of its area) halts the plant.
        if (!FPLCSim54Aktiv && !FClient->LostByRefusal()) return;
        // The plant is halted before the exception leaves, so it does not run on with inputs that
        // were not delivered.
        TAnlageGlob::SchnellHalt();
        throw EMakroException(step.Why());
    }
    // Reached by complete steps only; a failed one has returned or thrown before.
    ++Sended;
}

void TExternSchnittstellePlcSim54::Receive() {
    if (!FPLCSim54Aktiv) return;
    if (const TResult<> step = ReadStep(); !step) {
        if (!FPLCSim54Aktiv && !FClient->LostByRefusal()) return;  // as in the send step
        TAnlageGlob::SchnellHalt();
        throw EMakroException(step.Why());
    }
    ++Received;
}

// Runs one write step by hand. An error goes to a box and, unlike in Send, does not halt the
// plant, though a lost link still switches the coupling off through Failed.
void TExternSchnittstellePlcSim54::BTest1SendClick() {
    if (!FPLCSim54Aktiv) {
        InfoBox("#110617_2143\r\nSchnittstelle ist nicht aktiviert", HelpPlcSim);
        return;
    }
    if (const TResult<> step = WriteStep(); !step) {
        ErrorBox(step.Why(), HelpPlcSim);
        return;
    }
    InfoBox("#110617_2144\r\n1 Telegramm zu PLCSIM gesendet");
}

// Shows a box on an error only; after a good read the new values are in the image and nothing is
// told.
void TExternSchnittstellePlcSim54::BTest1ReceiveClick() {
    if (!FPLCSim54Aktiv) return;
    if (const TResult<> step = ReadStep(); !step) ErrorBox(step.Why(), HelpPlcSim);
}

void TExternSchnittstellePlcSim54::LoadFlagList(const std::string& file, std::vector<std::string>& lines) {
    // Emptied first, so that a missing file or a failed read leaves no lines of a former project
    // behind.
    lines.clear();
    const auto path = ProjectFile(file);
    if (path.empty() || !std::filesystem::exists(path)) return;  // a missing file leaves the list empty
    try {
        // The size limit allows 16 bytes per line on average and bounds the read before the lines
        // are counted.
        const std::string text =
            korvex::platform::ReadWholeFile(path, {MaxFlagLines * 16, "a flag list"});
        lines = TextLines(text);
        // A list that is too long is dropped as a whole, not cut, so it is not exchanged in part.
        if (lines.size() > MaxFlagLines) {
            ErrorBox(path.string() + ": mehr als " + std::to_string(MaxFlagLines) + " Zeilen, die Liste bleibt leer");
            lines.clear();
        }
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

// Writes the lines as typed, including those that FlagNumbers skips, so an entry that cannot be
// used is still there to correct after loading. An empty list is written as an empty text.
void TExternSchnittstellePlcSim54::StoreFlagList(const std::string& file, const std::vector<std::string>& lines) const {
    const auto path = ProjectFile(file);
    if (path.empty()) return;
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    korvex::platform::SaveFileIfChanged(path, text);
}

void TExternSchnittstellePlcSim54::Load() {
    TExternSchnittstelle_Raw::Load();
    TZqIniFile* ini = korvex::ZqIniFile();
    // Without the ini file the method ends here: the fields, the flag lists and the plan stay as
    // they were.
    if (ini == nullptr) return;
    const std::string s = InternerName();
    FStartInput = ini->ReadInteger(s, "StartInput", 0);
    // Together with the start at 0 the default range covers 21 bytes; the outputs use the same.
    FEndInput = ini->ReadInteger(s, "EndInput", 20);
    FStartOutput = ini->ReadInteger(s, "StartOutput", 0);
    FEndOutput = ini->ReadInteger(s, "EndOutput", 20);
    FStopPause = ini->ReadBool(s, "StopPause", true);
    SimSingleScan = ini->ReadBool(s, "SimSingleScan", true);
    ScanMode = ini->ReadInteger(s, "ScanMode", 1);
    NmsScan = ini->ReadBool(s, "NmsScan", false);
    // Numbers outside 1 to 4 are pulled to the nearer end: 0 becomes 1 and 9 becomes 4.
    InstanceNo = std::clamp(ini->ReadInteger(s, "InstanceNo", 1), 1, 4);
    Host = ini->ReadString(s, "Host", "127.0.0.1");
    // 102 is the standard port of ISO-on-TCP. The range is not checked here but in SetAktiv,
    // before connecting.
    Port = ini->ReadInteger(s, "Port", 102);
    Rack = ini->ReadInteger(s, "Rack", 0);
    Slot = ini->ReadInteger(s, "Slot", 2);
    LoadFlagList(InputFlagsFile, MemoInputFlags);
    LoadFlagList(OutputFlagsFile, MemoOutputFlags);
    // Comes last because the plan needs both the ranges and the two flag lists.
    TakePlan();
}

// Counterpart of Load: section and keys have to match those read there, or a stored value would
// come back as its default.
void TExternSchnittstellePlcSim54::Store() {
    TExternSchnittstelle_Raw::Store();
    TZqIniFile* ini = korvex::ZqIniFile();
    if (ini == nullptr) return;
    const std::string s = InternerName();
    {
        // Holds the writes together as one batch, ended by a single Save(). The block closes the
        // scope before the flag lists go to their own files.
        TZqIniFile::TUpdateScope batch(*ini);
        ini->WriteInteger(s, "StartInput", FStartInput);
        ini->WriteInteger(s, "EndInput", FEndInput);
        ini->WriteInteger(s, "StartOutput", FStartOutput);
        ini->WriteInteger(s, "EndOutput", FEndOutput);
        ini->WriteBool(s, "StopPause", FStopPause);
        ini->WriteBool(s, "SimSingleScan", SimSingleScan);
        ini->WriteInteger(s, "ScanMode", ScanMode);
        ini->WriteBool(s, "NmsScan", NmsScan);
        ini->WriteInteger(s, "InstanceNo", InstanceNo);
        ini->WriteString(s, "Host", Host);
        ini->WriteInteger(s, "Port", Port);
        ini->WriteInteger(s, "Rack", Rack);
        ini->WriteInteger(s, "Slot", Slot);
        batch.Save();
    }
    StoreFlagList(InputFlagsFile, MemoInputFlags);
    StoreFlagList(OutputFlagsFile, MemoOutputFlags);
}
