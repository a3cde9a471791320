#include "couplings/ExternSchnittstelleMemory.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/MessageBoxes.h"
#include "core/MsgDlgTypes.h"
#include "core/platform/PlatformError.h"
#include "plant/SimGlobals.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DLValues.h"

namespace korvex::couplings {
std::string& MemoryIntfName() {
    static std::string name = "KORVEX_MEMOROY_INTF";
    return name;
}
}  // namespace korvex::couplings

namespace {

using korvex::couplings::MemoryAreaSize;

// The stamps live in memory that another process writes: read and written as whole
// 8-byte copies between fences.
int64_t ReadStamp(const uint8_t* at) {
    std::atomic_thread_fence(std::memory_order_acquire);
    int64_t v;
    // The stamps sit at bytes 4 and 12 of S, which are not multiples of eight, so they are copied
    // rather than read through an int64_t pointer.
    std::memcpy(&v, at, 8);
    return v;
}

void WriteStamp(uint8_t* at, int64_t v) {
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(at, &v, 8);
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

// Only the low 16 bits count: 0x10005 gives block 5, while 0 and 0x10000 both mean that no block
// is set.
TS7DB* Block(int32_t nrRaw) {
    const auto nr = static_cast<uint16_t>(nrRaw & 0xFFFF);
    return nr == 0 ? nullptr : DbList().GiveDBlock(nr);
}

}  // namespace

void TExternSchnittstelleMemory::GetData() {
    TExternSchnittstelle_Raw::GetData();
    // Assigned after the base call, so these values win over whatever it put there.
    Send_Bereich = DB_Opt;
    Send_Start = 0;
    Receive_Bereich = DB_Opt;
    Receive_Start = 0;
}

void TExternSchnittstelleMemory::SetAktiv(bool value) {
    if (value)
        Verbinden();
    else
        Trennen();
    TExternSchnittstelle_Raw::SetAktiv(value);  // the status bar's coupling field follows
}

void TExternSchnittstelleMemory::Verbinden() {
    using korvex::couplings::MemoryIntfMark;
    if (FMapping) return;
    if (FormVisible()) GetData();  // what the open page shows takes effect
    const std::string& name = korvex::couplings::MemoryIntfName();
    try {
        FMapping.emplace(korvex::platform::SharedMemory::OpenOrCreate(
            name, korvex::couplings::MemoryIntfSize,
            [](void* data, size_t) { std::memcpy(data, MemoryIntfMark, sizeof MemoryIntfMark); }));
    } catch (const std::exception& e) {
        FMapping.reset();
        MessageDlgNearCursor(std::string("#110712_0931\r\nFile-mapping Objekt konnte nicht erzeugt werden. ") + e.what(),
                             korvex::mtError, korvex::mbOKOnly, korvex::mrOk);
        return;
    }
    // A mapping created here got its mark from the initialiser above, so there is nothing to
    // compare.
    if (FMapping->Created()) return;
    // Another program made it: its size was checked on opening, its mark is checked here.
    char mark[sizeof MemoryIntfMark];
    std::memcpy(mark, SAdrSpace(), sizeof mark);
    if (std::memcmp(mark, MemoryIntfMark, sizeof mark) == 0) return;
    // Dropped before the message opens, so GetAktiv already answers false while it shows.
    FMapping.reset();
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02X %02X %02X %02X", static_cast<uint8_t>(mark[0]), static_cast<uint8_t>(mark[1]),
                  static_cast<uint8_t>(mark[2]), static_cast<uint8_t>(mark[3]));
    MessageDlgNearCursor("Das File-mapping Objekt \"" + name +
                             "\" ist keine Speicherschnittstelle von Korvex: Kennung " + hex +
                             " statt 4B 56 58 4D (\"KVXM\")",
                         korvex::mtError, korvex::mbOKOnly, korvex::mrOk);
}

void TExternSchnittstelleMemory::Trennen() { FMapping.reset(); }

void TExternSchnittstelleMemory::Send() {
    if (!FMapping) return;
    if (TS7DB* db = Block(Send_DbNr_Raw)) {
        db->GetDataFromMemToDl();
        uint8_t* p = IAdrSpace();
        SetMappedMemory(*db->DekloB(), p, IAdrSpace() + MemoryAreaSize);
    }
    // Written after the block, so a partner that sees the new stamp finds the matching data in I.
    // It is also written when no send block is set, which keeps the handshake going.
    WriteStamp(SAdrSpace() + 4, static_cast<int64_t>(SimGlobals().VirtualTime()));
}

void TExternSchnittstelleMemory::Receive() {
    if (!FMapping) return;
    // No partner: the scan waits here until the plant leaves Run.
    for (int spins = 0; ReadStamp(SAdrSpace() + 12) != ReadStamp(SAdrSpace() + 4); ++spins) {
        if (SimGlobals().Status() != TSimulationStatus::Run) break;
        // A quick partner is met by yielding; after 1000 rounds the loop sleeps between looks, so
        // a slow one does not cost a full processor core.
        if (spins < 1000)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (TS7DB* db = Block(Receive_DbNr_Raw)) {
        const uint8_t* p = QAdrSpace();
        GetMappedMemory(*db->DekloB(), p, QAdrSpace() + MemoryAreaSize);
        db->SetDataFromDlToMem();
    }
}
