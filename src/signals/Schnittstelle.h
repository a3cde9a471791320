#pragma once
// The process image: input (E), output (A) and flag (M) areas of 64 KiB, addressed
// downwards (byte n at base + 0xFFFF - n; a multi-byte value read little-endian at its
// lowest address has the PLC's byte order). One TSchnittstelle owns them for the process
// and resolves operands into interface pointers; it can share the areas with other
// processes through a named mapping (SharedImage.cpp).

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plc/types/OperandRecords.h"
#include "signals/IntfPtr.h"

static_assert(std::endian::native == std::endian::little, "the image layout needs a little-endian host");

namespace korvex::platform {
class SharedMemory;
}

struct TMapViewHeader;
class TS7List;

inline constexpr uint32_t ImageAreaSize = 0x10000;

// Bases (lowest address) and tops (byte 0 = base + 0xFFFF) of the three areas; replaced
// by views when the image is shared.
extern uint8_t* EAdr;
extern uint8_t* AAdr;
extern uint8_t* MAdr;
extern uint8_t* EAdrTop;
extern uint8_t* AAdrTop;
extern uint8_t* MAdrTop;

// What resolution needs of the CPU memory (installed by the PLC program; none: every data
// block is missing and the symbol "first" has no memory).
class TDbMemory {
public:
    virtual ~TDbMemory() = default;
    // Byte 0 of the data block (byte n at start - n), nil while it has no memory; a nonzero
    // code when the number is refused (12101 above 8191).
    virtual uint8_t* GiveDbStart(uint16_t dbNr, int32_t& errCode) = 0;
    // Loads the program's block and makes its memory; false when the program has none.
    virtual bool GiveDBlock(uint16_t dbNr) = 0;
    virtual int32_t DBLen(uint16_t dbNr) = 0;
    // Byte 0 of the instance data kept under the symbol "first"; nil when none.
    virtual uint8_t* FirstInstanceStart() { return nullptr; }
};
void SetDbMemory(TDbMemory* memory);  // nullptr: none
TDbMemory* DbMemory();

// The declaration block a signal's owner resolves instance and CPU operands in (an element
// script's declarations, or another declaration block).
class TSimDeklaIntf {
public:
    virtual ~TSimDeklaIntf() = default;
    // True for an element script's declaration block.
    virtual bool IsScriptDekla() const = 0;
    virtual uint8_t* SimDiStart() const { return nullptr; }
    virtual uint8_t* VaterDiStart() const { return nullptr; }
    virtual uint8_t* FriendDiStart() const { return nullptr; }
    // The numbered read and write methods of the owner (area 0), its father (1) or its
    // friend (2); `object` is the signal or element that serves them. False: none.
    virtual bool ElemNumMethods(uint16_t area, uint16_t num, uint16_t subNum, std::function<void(uint32_t&)>& get,
                                std::function<void(uint32_t&)>& set, const void*& object) const {
        (void)area, (void)num, (void)subNum, (void)get, (void)set, (void)object;
        return false;
    }
    virtual bool ElemNumMethodsOkto(uint16_t area, uint16_t num, uint16_t subNum,
                                    std::function<void(uint64_t&)>& get, std::function<void(uint64_t&)>& set,
                                    const void*& object) const {
        (void)area, (void)num, (void)subNum, (void)get, (void)set, (void)object;
        return false;
    }
    // The declarations that local ("#") names of operands resolve in; nil: none.
    virtual TS7List* DeklaList() const { return nullptr; }
    // The names of the father and friend elements; empty when none.
    virtual std::string VaterName() const { return {}; }
    virtual std::string FriendName() const { return {}; }
    // The operand in the CPU of the owner element.
    virtual TIntfPtr GiveCpuIntf(const TAdrs& adr, int32_t& errCode) const {
        errCode = 0;
        (void)adr;
        return IntfNone;
    }
};

// Codes of failed resolutions (catalogue numbers).
inline constexpr int32_t IntfErrDbBitMissing = 806;
inline constexpr int32_t IntfErrDbBitRange = 807;
inline constexpr int32_t IntfErrDbMissing = 331;
inline constexpr int32_t IntfErrDbRange = 332;
inline constexpr int32_t IntfErrUnknownOpt = 13025;
inline constexpr int32_t IntfErrBitOpt = 13026;
inline constexpr int32_t IntfErrByteOpt = 13027;
inline constexpr int32_t IntfErrWordOpt = 13028;
inline constexpr int32_t IntfErrDWordOpt = 13029;
inline constexpr int32_t IntfErrOktoOpt = 13030;
// A value running past byte 0xFFFF of the address range.
inline constexpr int32_t IntfErrAreaEnd = 807;

class TSchnittstelle {
public:
    TSchnittstelle();
    virtual ~TSchnittstelle();
    TSchnittstelle(const TSchnittstelle&) = delete;
    TSchnittstelle& operator=(const TSchnittstelle&) = delete;

    // ---- resolution (errCode 0 on success) ----
    TIntfPtr GiveIntf(const TAdrs& adr, const TSimDeklaIntf* simDekla, int32_t& errCode);
    TIntfPtr GiveBit(const TAdrs& adr, const TSimDeklaIntf* simDekla, int32_t& errCode);
    uint8_t* GiveByte(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla, int32_t& errCode);
    uint8_t* GiveWord(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla, int32_t& errCode);
    uint8_t* GiveDWord(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla, int32_t& errCode);
    uint8_t* GiveOkto(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla, int32_t& errCode);

    // Clears inputs and outputs and the flags except the first remMerker bytes.
    void ResetMem(int32_t remMerker);

    // ---- the shared mapping ----
    // Opens or creates the mapping, claims a participant slot and puts the area views in
    // place of the heap areas. False (after an error dialog) when it cannot. The views of
    // an earlier opening that were in force until now are retired (see ReleaseRetiredViews).
    bool CreateMappedFile();
    // Gives back the memory of the views no longer in force: what pointed into them has
    // followed the areas since (the simulation's start makes every signal of the plant and
    // its drives follow them, and the CPU follows at once); the signals of deleted elements
    // kept for undo follow here first. The start calls it.
    void ReleaseRetiredViews();
    std::size_t RetiredViewCount() const noexcept { return FRetired.size(); }
    // Closes the handle; the views stay in force and the slot stays claimed.
    void CloseMappedFile();
    // Ends the sharing (at the image's end): the program's own areas are in force again,
    // and every view is replaced by a private copy of its last contents, so that what still
    // points into it stays valid. A later CreateMappedFile starts afresh.
    void EndMapping();
    void MapViews();
    // The common virtual time; the master advances it once every participant reached it.
    // When another process has cut the mapping down, says so once (error dialog) and gives 0.
    uint32_t GetNewVT();
    // Another process cut the mapping down: its views hold zeros and exchange nothing.
    bool MappingTruncated() const;
    // Reports the virtual time this participant has reached.
    void UpdateRemoteVT(uint32_t avt);

    // ---- fields ----
    bool MappedHandle = false;  // a mapping is open
    TMapViewHeader* MappedHeader = nullptr;
    uint8_t* SaveAAdr = nullptr;
    uint8_t* SaveEAdr = nullptr;
    uint8_t* SaveMAdr = nullptr;
    bool Master = false;
    int32_t SelfTeilNehmerNummer = -1;  // -1: no slot claimed
    int32_t ExterneEingaenge = 1024;
    int32_t ExterneAusgaenge = 1024;
    int32_t ExterneMerker = 1024;
    std::string ExternesProgramm = "Brassel.exe";

    // The text of the last refused or failed mapping (also shown in its error dialog).
    const std::string& LastMappingError() const noexcept { return FLastMappingError; }

private:
    uint8_t* GiveN(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla, int32_t& errCode,
                   int32_t size, int32_t unknownCode);
    bool MapHeader();
    void FillTeilnehmer(int32_t slot);
    void InitHeader();
    void MapView(int32_t descriptor);
    void MappingFailed(const std::string& text);

    // The mapping whose views are in force (at most one); kept until the object ends or a
    // later opening retires it.
    std::vector<std::unique_ptr<korvex::platform::SharedMemory>> FViews;
    // Mappings of earlier openings whose views may still be pointed into until every
    // holder followed the areas (ReleaseRetiredViews).
    std::vector<std::unique_ptr<korvex::platform::SharedMemory>> FRetired;
    uint8_t* FViewBase = nullptr;  // the mapping whose areas are in force
    // The area offsets as checked on opening: the header in the mapping may change later.
    uint32_t FViewOffsets[3] = {};
    bool FTruncationReported = false;
    std::string FLastMappingError;
};

// The one process image (created on first use with the heap areas of program start).
TSchnittstelle& Schnittstelle();

// Pointer into an area for byte n of a value of `size` bytes (base + 0x10000 - n - size).
inline uint8_t* ImageByte(uint8_t* base, uint32_t n, uint32_t size = 1) noexcept {
    return base + (ImageAreaSize - n - size);
}

namespace korvex {

// Told whenever the areas' bases change (the emulated CPU rebinds its area registers).
using TImageAreasListener = std::function<void(uint8_t* eTop, uint8_t* aTop, uint8_t* mTop)>;
void SetImageAreasListener(TImageAreasListener listener);
// Sets the tops from the bases and tells the listener (after the bases changed).
void ImageAreasChanged();
// Counts the changes of the areas' bases, so that a signal resolved into the old areas can
// tell that it must resolve again.
uint32_t ImageAreasGeneration() noexcept;

// Why an opened mapping is no process image of this layout (MapViewHeader.h); empty when it
// is one. Every program that opens the mapping checks it so.
std::string CheckMappedHeader(const TMapViewHeader& h);
// Name of the shared mapping (per-user "Eigen"/"lpName", default "KORVEX_SCHNITTSTELLE").
std::string& SharedMappingName();
void ReadSharedMappingName();
// The simulation's scan time in virtual ms, written as TimeStep by the creating master.
void SetMappedTimeStep(uint32_t ms);
uint32_t MappedTimeStep();

}  // namespace korvex
