#pragma once
// The first-generation external S7 PLCs that the scan drives directly, beside the four
// coupling channels: "S7 über MPI" (the areas of the I/O configuration written into and read
// from data blocks of the PLC, plain or as change-only telegrams) and "IBH SoftSPS S7" (the
// areas exchanged with the PLC's inputs, outputs, flags and data blocks). Both reach the PLC
// with S7 communication over ISO-on-TCP: each connection number of the I/O configuration
// gets a connection of its own (host, rack and the slot of its area, or the settings' slot).
//
// Connecting and the settings are the main thread's; the transfer steps run in the
// simulation thread while the coupling is active. An error stops the transfer, switches the
// coupling off and is shown with its place.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "couplings/CouplingImage.h"
#include "couplings/S7CommClient.h"
#include "couplings/ShrinkTelegrams.h"

class TIOBereich;
class TSimulation;

namespace korvex::couplings {

// "MPI" of the per-user settings (the first nine as they were; Host and Port for S7
// communication). Loading switches ShrinkSend and ShrinkRece off.
struct TMpiSettings {
    int32_t Adr = 2;
    int32_t SlotNr = 2;
    std::string Zugang = "KORVEXMPI";
    bool InternOff = false;
    bool ShrinkSend = false;
    int32_t ShrinkSendVer = 1;
    int32_t MaxSendBytes = 216;
    bool ShrinkRece = false;
    int32_t ReceiveBytes = 216;
    std::string Host = "127.0.0.1";
    int32_t Port = 102;
    int32_t Rack = 0;
};
// "IBH_SoftSPS" of the per-user settings, with Host, Port, Rack and Slot of the soft PLC.
struct TIbhSettings {
    std::string Path, PathS5;
    bool InternOff = false, InternOffS5 = false;
    std::string Host = "127.0.0.1";
    int32_t Port = 102;
    int32_t Rack = 0;
    int32_t Slot = 2;
};

// The largest change-only telegram read into the telegram buffer.
inline constexpr int32_t MaxTelegramBytes = 65536;

class TExterneSpsS7 {
public:
    enum class TKind : uint8_t { Mpi, Ibh };
    explicit TExterneSpsS7(TKind kind) : FKind(kind) {}
    ~TExterneSpsS7();
    TExterneSpsS7(const TExterneSpsS7&) = delete;
    TExterneSpsS7& operator=(const TExterneSpsS7&) = delete;

    TKind Kind() const { return FKind; }
    TMpiSettings Mpi;
    TIbhSettings Ibh;
    void LoadSettings();
    void SaveSettings() const;

    // Main thread: one connection per connection number of the areas, or why not (the
    // coupling stays off). A change-only area whose telegram size is beyond
    // MaxTelegramBytes is refused here.
    TResult<> Activate();
    // Main thread: the connections go; switching the IBH soft PLC off also gives the cyclic
    // interrupt back to the built-in CPU.
    void Deactivate();
    bool Active() const { return FActive.load(); }
    // The connection numbers connected and their PDU sizes (the settings window shows them).
    std::map<int32_t, uint16_t> ConnectionPdus() const;

    // The scan's steps (simulation thread); they do nothing while inactive.
    void Write();
    void Read();
    // Start of the simulation: the copies of what was last written are made stale.
    void InvalidateLastSend();

    // Answer time of the last steps in ms (the status window).
    std::atomic<int32_t> SendMs{0}, ReceiveMs{0};
    std::atomic<int32_t> Writes{0}, Reads{0};

    // The texts of the messages (with the connection's place).
    static std::string ErrorText(uint8_t itemCode);

private:
    struct TConnection {
        std::unique_ptr<korvex::s7::TS7CommClient> Client;
        int32_t Node = 0, Slot = 0;
    };
    // The client of the area's connection; nullptr when there is none (reported).
    korvex::s7::TS7CommClient* ConnectionOf(const TIOBereich& a);
    void MpiWriteAreas();
    void MpiReadAreas();
    // The area's connection, its item in the PLC and its Korvex bytes; false to skip it.
    bool IbhArea(const TIOBereich& a, korvex::s7::TS7CommClient*& c, korvex::s7::TS7Item& item, TImage& img);
    void IbhWriteAreas();
    void IbhReadAreas();
    // The message of a failed transfer; the coupling is switched off and the box shown.
    void Fail(const std::string& text, int32_t help);
    std::string Place(const TIOBereich& a) const;
    // The area of the output list (`row` from 0) as its settings name it, for a read whose
    // answer could not be taken over.
    std::string ReadSetting(const TIOBereich& a, size_t row) const;
    void CloseConnections();

    TKind FKind;
    std::atomic<bool> FActive{false};
    mutable std::mutex FConnLock;
    std::map<int32_t, TConnection> FConnections;
    // Per area (by list and index) the change-only packers.
    std::map<size_t, TShrink> FShrinks;
    std::map<size_t, TExpand> FExpands;
    std::vector<uint8_t> FTelegram;
};

TExterneSpsS7& MpiCoupling();
TExterneSpsS7& IbhCoupling();

// The scan drives both (and the mapped-memory regions) in its read and write phases.
void ConnectExterneSpsToSimulation(TSimulation& sim);

}  // namespace korvex::couplings
