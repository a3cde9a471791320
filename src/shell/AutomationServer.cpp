#include "shell/AutomationServer.h"

#include <atomic>
#include <optional>

#include "core/MakroException.h"
#include "core/FormatText.h"
#include "core/MessageBoxes.h"
#include "couplings/CouplingImage.h"
#include "plant/AnlageGlob.h"
#include "plant/SimulationU.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/SPSProgU.h"
#include "shell/SimulationPart.h"
#include "signals/Schnittstelle.h"
#include "symbols/SymDataSet.h"
#include "symbols/SymList.h"

namespace korvex::shell {

namespace {

std::atomic<bool> gClientConnected{false};
std::atomic<int32_t> gClientAddress{0};

// The memory of a DB number, or nothing when it has none (a block of the program that
// is not in the CPU yet is placed there first). `outside` tells a range beyond the memory.
std::optional<couplings::TImage> Resolve(int32_t dbno, int32_t dwno, int32_t count, bool& outside) {
    outside = false;
    TOpt area = DB_Opt;
    switch (dbno) {
        case AutomationInputs: area = E__Opt; break;
        case AutomationOutputs: area = A__Opt; break;
        case AutomationFlags: area = M__Opt; break;
        default:
            if (dbno < 1 || dbno > 8191) return std::nullopt;
    }
    couplings::TImageState state = couplings::TImageState::Ok;
    couplings::TImage image = couplings::ResolveImage(area, dbno, dwno, count, state);
    if (state == couplings::TImageState::DbMissing && DbMemory() != nullptr) {
        try {
            DbMemory()->GiveDBlock(static_cast<uint16_t>(dbno));
        } catch (const std::exception&) {
            // A block that cannot be placed counts as missing, reported below.
        }
        image = couplings::ResolveImage(area, dbno, dwno, count, state);
    }
    if (state == couplings::TImageState::OutOfArea) {
        outside = true;
        return std::nullopt;
    }
    if (state != couplings::TImageState::Ok) return std::nullopt;
    return image;
}

// Runs the copy while the scan stands between two wake-ups, so that a call never sees half
// of a scan's writes.
void BetweenScans(const std::function<void()>& copy) {
    TSimulation* sim = ProjektSimulation();
    if (sim == nullptr) {
        copy();
        return;
    }
    if (!sim->RunBetweenWakeUps(copy))
        throw EMakroException("#110121_2302\r\nDie Simulation gibt den Speicher nicht frei.");
}

void CheckCount(int32_t byteZahl) {
    if (byteZahl < 0) throw EMakroException("#110121_2303\r\nByteZahl negativ: " + std::to_string(byteZahl));
}

// A missing block is the caller's error, answered as one; the plant, which another
// program's request must not stop, keeps running.
[[noreturn]] void ReportMissing(const char* format, int32_t dbno) {
    throw EAutomationNotFound(MessageBoxText(FormatText(format, {dbno})));
}

}  // namespace

TMpiServer::TMpiServer(TAutomationHost host) : FHost(std::move(host)) {}

int32_t TMpiServer::DB_Read(int32_t dbno, int32_t dwno, int32_t byteZahl, std::vector<uint8_t>& data) {
    CheckCount(byteZahl);
    data.clear();
    bool outside = false;
    const auto image = Resolve(dbno, dwno, byteZahl, outside);
    if (!image) {
        if (!outside) ReportMissing("#110121_2300\r\rDB_READ: DB %d nicht gefunden.", dbno);
        return 1;  // beyond the memory's end: refused without touching it
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(byteZahl));
    BetweenScans([&] { couplings::CopyFromImage(*image, bytes.data()); });
    data = std::move(bytes);
    return 0;
}

int32_t TMpiServer::DB_Write(int32_t dbno, int32_t dwno, int32_t byteZahl, std::span<const int32_t> data) {
    CheckCount(byteZahl);
    if (data.size() < static_cast<size_t>(byteZahl))
        throw EMakroException("#110121_2304\r\nDB_WRITE: " + std::to_string(data.size()) + " Werte für " +
                              std::to_string(byteZahl) + " Bytes.");
    bool outside = false;
    const auto image = Resolve(dbno, dwno, byteZahl, outside);
    if (!image) {
        if (!outside) ReportMissing("#110121_2301\r\nDB_WRITE: DB %d nicht gefunden.", dbno);
        return 1;  // beyond the memory's end: refused without touching it
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(byteZahl));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(data[i] & 0xFF);
    BetweenScans([&] { couplings::CopyToImage(*image, bytes.data()); });
    return 0;
}

int32_t TMpiServer::OpenProject(const std::string& projectName, int32_t adresse, const std::string& initString) {
    (void)initString;  // accepted for the clients that pass one; it selects nothing
    if (FHost.OpenProject && !FHost.OpenProject(projectName))
        throw EMakroException("#110121_2305\r\nOpenProject abgebrochen: " + projectName);
    SetAutomationAddress(adresse);
    if (FHost.SetCaptionSuffix) FHost.SetCaptionSuffix("  ===  " + std::to_string(adresse) + "  ===");
    return 0;
}

int32_t TMpiServer::CpuSetState(int32_t state) {
    switch (state) {
        case 0: TAnlageGlob::StartAnlage(); break;
        case 1: TAnlageGlob::StopAnlage(); break;
        default: {
            throw EMakroException("#110121\r\nFalscher CpuSetState " + std::to_string(state));
        }
    }
    return 0;
}

int32_t TMpiServer::CpuBringToFront() {
    if (FHost.BringToFront) FHost.BringToFront();
    return 0;
}

int32_t TMpiServer::DB_ReadInfo(int32_t dbno, int32_t& byteSize) {
    byteSize = -1;
    if (dbno < 1 || dbno > 0xFFFF) return 0;
    try {
        byteSize = DbList().ByteSizeOfDB(static_cast<uint16_t>(dbno));
    } catch (const std::exception&) {
        byteSize = -1;
    }
    return 0;
}

int32_t TMpiServer::CpuReload(bool codeBlocks, bool dataBlocks) {
    if (TSPSProg* prog = SPSProg()) prog->Reload(codeBlocks, dataBlocks);
    return 0;
}

int32_t TVarInfoServer::GetVar(int32_t index, TVarExportRec& rec) const {
    TVarExportRec found;
    if (index < 0 || !GlobalSymList().DataSet().GetVarExport(index, found)) return AutomationEFail;
    rec = std::move(found);
    return 0;
}

int32_t TVarInfoServer::GetVarCount(int32_t& count) const {
    count = GlobalSymList().DataSet().GetVarCountExport();
    return 0;
}

int32_t AutomationClientAddress() {
    if (!gClientConnected.load()) return 0;
    const int32_t a = gClientAddress.load();
    return a == 0 ? 1 : a;
}

void SetAutomationClient(bool connected) {
    gClientConnected = connected;
    if (!connected) gClientAddress = 0;
}

void SetAutomationAddress(int32_t adresse) { gClientAddress = adresse; }

}  // namespace korvex::shell
