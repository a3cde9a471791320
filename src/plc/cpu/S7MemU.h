#pragma once
// Block memory of the emulated CPU: places compiled code blocks into the code array,
// keeps the code-start tables of all block kinds and allocates data-block memory.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plc/cpu/S7Step.h"
#include "plc/cpu/NrSym.h"

class TBreakData;

// Code-start record: the block's start cell (0 when not in memory) and its cell count.
// Compiled calls hold the record's address, so a block stored again or removed is seen by
// every caller at the time of the call. Start is published after the cells are written.
struct RCodeMemAddr {
    std::atomic<int32_t> Start{0};
    int32_t Len = 0;
};

// Data-block record. S7Start is the top (byte 0; byte n at S7Start - n), IntelStart the
// lowest address of the buffer. len is -1 while the DB has no buffer.
struct RDBRec {
    std::atomic<uint8_t*> S7Start{nullptr};
    std::atomic<uint8_t*> IntelStart{nullptr};
    std::atomic<int32_t> len{-1};
    TOpt FBTyp = XB_Opt;
    int32_t FBNr = 0;
};

// The highest data block number the CPU's memory holds.
inline constexpr int32_t MaxDbNr = 8191;

class TS7MemManager {
public:
    TS7MemManager();
    ~TS7MemManager();
    TS7MemManager(const TS7MemManager&) = delete;
    TS7MemManager& operator=(const TS7MemManager&) = delete;

    // Stores a compiled block; returns its start cell or 0 (Err 400, 403, 464).
    // breakTable: the compile buffer's breakpoint entries (ownership passes), may be null.
    int32_t PutCodeBau(TOpt typ, uint16_t nr, int32_t alen, const TS7Cell* bauPointer,
                       TBreakData* const* breakTable, int32_t& err);
    int32_t PutCodeBau(const TNrSym& nrSym, int32_t alen, const TS7Cell* bauPointer,
                       TBreakData* const* breakTable, int32_t& err);
    void RemoveBau(TOpt typ, const TNrSym& nrSym);
    void LoescheAlleCodeBausteine();
    void ClearUpMemManager();

    RCodeMemAddr* GiveCodeStart(TOpt typ, uint16_t nr, int32_t& errNo);
    RCodeMemAddr* GiveCodeStart(const TNrSym& nrSym);

    void MakeDB(int32_t nr, int32_t alen, int32_t& errNo);
    void MakeDB(const TNrSym& nrSym, int32_t alen, int32_t& errNo);
    RDBRec* GiveDbStart(const TNrSym& nrSym, int32_t& errNo);
    int32_t DBLen(uint16_t dbNr);
    int32_t GiveDBLen(TOpt typ, uint16_t nr);

    bool Exists(TOpt typ, int32_t nr);
    bool CheckNr(TOpt typ, uint16_t nr) const;
    int32_t FindeDB(const uint8_t* startAdresse);
    int32_t PoiToDbNum(const void* poi) const;
    std::string BauPoiToStr(const void* poi) const;
    bool GiveNameAndLen(TOpt typ, uint16_t nr, std::string& nameAndLen);
    // The cells the stored blocks take (a store that finds no room says how full it is).
    int32_t UsedCells() const;
    // The lines of the "Bausteine in dem AS" list: OB 1-127, FB 1-8000, FC 1-8000, SFB and
    // SFC 1-127, SIB 1-4095, DB 1-8191, each block in memory once.
    std::vector<std::string> BlockListing();

    // Builds the free-running view of every stored block again, after the fusion was
    // switched on or off (SetCodeFusion); the CPU must not run meanwhile.
    void RebuildFastCode();

    // Frees data-block buffers that were replaced while the CPU was running.
    void FreeRetiredBuffers();

private:
    RCodeMemAddr* Table(TOpt typ, uint16_t nr);
    int32_t FindFreeStart(int32_t alen) const;
    void StoreCells(RCodeMemAddr& rec, int32_t s, int32_t alen, const TS7Cell* cells,
                    TBreakData* const* breakTable);
    void FreeDB(RDBRec& rec, int32_t nr);
    void AllocDB(RDBRec& rec, int32_t alen);
    RDBRec* DbRecByName(const std::string& sym);

    std::array<RCodeMemAddr, 128> OBArr;
    std::array<RCodeMemAddr, 8001> FBArr;
    std::array<RCodeMemAddr, 8001> FCArr;
    std::array<RCodeMemAddr, 128> SFBArr;
    std::array<RCodeMemAddr, 128> SFCArr;
    std::array<RCodeMemAddr, 4096> SIBArr;
    std::vector<RCodeMemAddr*> UsedCodeList;
    // Blocks known by symbol (case-insensitive). The records stay at fixed addresses; the
    // lists grow from the CPU thread too (a look-up makes a new name), hence the lock.
    mutable std::mutex FNamedLock;
    std::map<std::string, std::unique_ptr<RCodeMemAddr>> CodeBauList;
    std::array<RDBRec, 8192> DBArr;
    std::array<RDBRec, 1> SDBArr;
    std::map<std::string, std::unique_ptr<RDBRec>> DataBauList;
    std::map<const RDBRec*, std::unique_ptr<uint8_t[]>> FOwned;  // the buffer of each record
    struct TRetired {
        std::unique_ptr<uint8_t[]> Buffer;
        std::size_t Size;
    };
    std::vector<TRetired> FRetired;  // freed while the CPU ran
    std::map<const RDBRec*, std::size_t> FSizes;
    void Release(std::unique_ptr<uint8_t[]> buf, std::size_t size);};

// The one block memory of the program.
TS7MemManager& S7Mem();
