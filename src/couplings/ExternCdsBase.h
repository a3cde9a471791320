#pragma once
// The common part of the CoDeSys V3.5 and TwinCAT couplings: three exchange modes ("Very
// Simple": one data block each way; "Byte by Byte": bytes of the soft PLC's image, also
// only its used segments; otherwise the maps of the controller's located variables moved
// into flag blocks), the import and export of the controller's variable lists (PLCopen
// XML) and types, the settings document (the coupling's name + ".xml" in the project
// folder), the send and receive buffers (sized to what the maps need, at most 64 KiB), the
// counters and the times.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/AlignOrder.h"
#include "couplings/CdsMapping.h"
#include "signals/Coupling.h"

namespace pugi {
class xml_node;
}

namespace korvex::cds {

enum class TExportFormat : uint8_t { efText = 0, efXml = 1 };

class TExternCdsBase : public TExternSchnittstelle_Raw {
public:
    static constexpr int32_t MaxBuffer = 65536;

    explicit TExternCdsBase(int32_t channel);
    ~TExternCdsBase() override;

    void Load() override;
    void Store() override;
    // Their pages make the symbol tool button open the CoDeSys global variables.
    int32_t SymbolToolOfType() const override { return 2; }
    virtual int32_t DefaultPort() const = 0;
    // The bit base of the channel's lists (V3.5 and TwinCAT: 8).
    virtual TBitBase ListBitBase() const { return bb8; }
    // The maps changed (import, load): a coupling sizes its exchange.
    virtual void MapsChanged() {}
    // Children of the settings document of a coupling type's own.
    virtual void LoadExtra(const pugi::xml_node& root);
    virtual void StoreExtra(pugi::xml_node& root);

    // The settings document in the project folder: the coupling's name is only ever a file
    // name there ("unbekannt" for one that is none).
    std::string DocFileName() const;
    void LoadDocument(const std::filesystem::path& folder);
    void StoreDocument(const std::filesystem::path& folder);

    // ---- engineering (main thread) ----
    // Reads the PLCopen export, writes its backup and "<file>_ZQ.xml" with the flag
    // addresses, fills the maps, stores the channel's list and clears its image. Raises
    // with the file's name when it cannot be read.
    void ImportExportGlobVarsXml(const std::string& file);
    // The data types of a PLCopen export as user-defined types.
    void ImportTypes(const std::string& file);
    // Rebuilds the segments of the used inputs (outputs) from the symbol table.
    void RescanUsed(bool inputs);
    // "Very Simple" takes the data blocks, "Byte by Byte" the process image.
    void ApplyModeAreas();
    void SetVerySimple(bool on);
    void SetByteByByte(bool on);

    // ---- packing (the caller holds no image lock) ----
    // The input flag block of the map: its size.
    int32_t PackInputMap(uint8_t* out);
    void UnpackOutputMap(const uint8_t* in, size_t n);
    // The soft PLC's inputs from Send_Start (reversed where the symbol table says).
    int32_t PackInputBytes(uint8_t* out);
    void UnpackOutputBytes(const uint8_t* in, size_t n);
    // The send data block; false when it is not there.
    bool PackSendDb(uint8_t* out, int32_t& size);
    bool UnpackReceiveDb(const uint8_t* in, size_t n);

    void ResetCounters();
    // The moving means of the times, in hundredths of µs (49/50 old, 1/50 new).
    void NoteSendDuration(int64_t us);
    void NoteReceiveDuration(int64_t us, int64_t startUs);

    // ---- settings ----
    std::string PartnerAdr;
    int32_t PartnerPort = 0;  // 0 until loaded: DefaultPort
    TExportFormat ExportFormat = TExportFormat::efXml;
    bool VerySimple = false;
    bool ByteByByte = false;
    std::string VarImportFile, TypeImportFile;
    std::string GlobVarsExportName;  // the last "_ZQ.xml" written

    TCdsMappingAreaList InputMapping, OutputMapping;
    TSymSegmentList InSymSegments{mbEing}, OutSymSegments{mbAusg};

    // ---- state (also read by the page) ----
    std::atomic<int32_t> CountSend{0}, CountRece{0}, CountSendErr{0}, CountReceErr{0}, CountReadTimeOut{0};
    std::atomic<int64_t> MeanBuffReceMy{0}, MeanBuffSendMy{0}, SendTicMy{0}, SendReceDurMy{0};
    std::atomic<double> RoundTripSumMy20{0};
    std::atomic<bool> FAktiv{false};
    // The last message of the exchange (refusals, failures); the page shows it.
    std::string LastError() const;
    void SetLastError(const std::string& why);

    // The maps and segments may be read by the page while the scan packs: this lock.
    std::mutex& MapLock() { return FMapLock; }

protected:
    std::vector<int8_t> EByteShiftArr, AByteShiftArr;
    void FillByteShiftArrs();

private:
    mutable std::mutex FErrLock;
    std::string FLastError;
    std::mutex FMapLock;
};

// Microseconds of a steady clock.
int64_t TickUs();

}  // namespace korvex::cds
