#pragma once
// Data blocks and instance data blocks, and the one list of all data blocks of the project.
// A data block's declaration describes its data; the bytes live in the CPU's block memory
// (byte n at S7Start - n). Values move between the lines and that memory when a block is
// created, loaded with another length, saved or renewed, and back when it is loaded with
// the same length, before a quick save and on the editor's request.
//
// "No DB memory" is one value everywhere: a length of -1. A block whose memory was removed
// is never reported as present with length 0.

#include "core/LocationFwd.h"
#include "plc/blocks/DataStore.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/cpu/NrSym.h"
#include "plc/cpu/PlcArea.h"
#include "core/platform/FileLookup.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RDBRec;
class TS7DBList;

namespace korvex::blocks {
// What the data-block list asks of the PLC program's window side; installed by it.
struct TDataBlockServices {
    // Closes the editor of a block (message 3150).
    std::function<void(TOpt, int32_t)> CloseItem;
    // Enters a block into the program's block list again (message 3151).
    std::function<void(TOpt, int32_t)> ItemAddTypNr;
};
TDataBlockServices& DataBlockServices();
}  // namespace korvex::blocks

class TS7DB : public TCustomDataStore {
public:
    // An instance data block when `fbDekla` is given (its lines without TEMP lines, with
    // their defaults). A data block of the same number is taken out of the list first.
    // Raises EBausteinNichtErzeugbar when the CPU memory refuses the number.
    TS7DB(TOpt bauTyp, const TNrSym& nrSym, TS7DeklaB* fbDekla);
    ~TS7DB() override;

    RDBRec* StartPoi = nullptr;  // the CPU's record of this block; not owned
    bool DBWatch = false;

    // Raises for an empty name, EFileNotFound for a missing file and EInOutError for one
    // that cannot be read (with the reason); a damaged file raises and leaves nothing
    // half-applied.
    void DataBlockLoadFromFile(const std::string& fileName, int32_t& errCode);
    // The same for the bytes of such a file; `fileName` names it in messages.
    void DataBlockLoadFromBytes(std::string bytes, const std::string& fileName, int32_t& errCode);
    bool SaveToFileAs(const std::string& fileName) override;
    // The bytes SaveToFile writes (for the batch of new instance DBs).
    using TCustomDataStore::FileBytes;
    TOpt RawBauTyp() const override { return DB_Opt; }
    std::string QuelleText(bool udtAsNum, bool fuerSie) override;

    int32_t PropertyLen();
    std::string UdtInstName() const { return BauKopf.KopfUdtInstName; }
    void SetUdtInstName(const std::string& name);
    bool IsInstanzDB() const;
    std::string InstanzToStr() const;
    std::string InstanzName() const;
    std::string MyDbName(bool symbDar) const;
    TBauLocInfo GetBauLocInfo() const;
    std::shared_ptr<TLocation> MyLocation() const;

    void ErzeugeIDBZeilen(TS7List* fbUdtDekla, int32_t& errCode);
    void RefreshUDTZeilen(int32_t& errCode);

    // The data area in CPU memory; empty without memory.
    TPlcArea DataArea() const;
    void GetDataFromMemToDl();
    void SetDataFromDlToMem();
    bool SameDbData();
    void UpdateMem(bool immerDateiSpeicher);
    uint8_t GetByteAtPos(int32_t idx) const;
    void SetByteAtPos(int32_t idx, uint8_t value);

    TS7DL* VollQualNameToStructDL(const TSyms& arga, TNotifyTreaty* treaty = nullptr);
    int32_t NameToStructSize(const TSyms& arga);
    bool OperToStr(const TAdrs& adr, const TParaTyp& suchParaTyp, int32_t knownSize, TSyms& arguSyms);
    void GetDATENvonIsoliertemDB(TS7DB& isoDB);
    // Checks the block against a changed user-defined type and renews what no longer fits.
    void CheckUdtUse(const std::string& udtName, TS7DeklaB* vorlage);
    // An instance data block takes another user-defined type (or none) as its template.
    void ChangeUdtNameVonDB(const std::string& newUdtName);
    int32_t GiveArraySize(uint16_t by, std::string_view argu) { return DekloB()->GiveArraySize(by, false, argu); }
    void ListAllTypes(TStringList& types) const;
    // The first member named `symbol` in the first level of the user-defined types used.
    TS7DL* SucheInErsterUdtEbene(const std::string& symbol, std::string& foundUdt);

    // Makes the CPU memory of PropertyLen bytes (or of `len` bytes when given).
    void MakeMem(int32_t& errCode, int32_t len = -1);

private:
    void RefreshStartPoi();
};

class TS7DBList {
public:
    TS7DBList() = default;
    ~TS7DBList();
    TS7DBList(const TS7DBList&) = delete;
    TS7DBList& operator=(const TS7DBList&) = delete;

    std::unique_ptr<TS7DB> IsolierterDB;

    std::size_t Count() const noexcept { return FItems.size(); }
    TS7DB* Item(std::size_t i) const { return FItems.at(i).get(); }
    int32_t IndexVon(uint16_t nr) const;
    int32_t IndexVon(const std::string& symName) const;
    int32_t IndexVon(const TNrSym& nrSym) const;

    // Never raises: nullptr when the block is neither listed nor loadable.
    TS7DB* GiveDBlock(uint16_t nr, int32_t& errCode);
    TS7DB* GiveDBlock(uint16_t nr);
    // By symbol: nullptr when the symbol table does not know it; raises when the symbol
    // names something other than a data block.
    TS7DB* GiveDBlock(const std::string& symName);
    // Error 647 for a missing file, 11003 (raised on) for a damaged one.
    TS7DB* LoadDbFromFile(uint16_t nr, int32_t& errCode);

    // Takes the block over; a listed block of the same number is freed.
    TS7DB* SetBlock(std::unique_ptr<TS7DB> db);
    void Loesche_Ohne_File(TOpt typ, const TNrSym& nrSym);
    // Also deletes the block's file, but only a file of the project folder: an entry that
    // leads outside it is kept and reported. False when a file was kept.
    bool Loesche_Mit_File(TOpt typ, uint16_t nr);
    // The project folder holds the file of DB nr.
    bool HasDbFile(uint16_t nr) const;
    void Loesche_Isolierend(TOpt typ, uint16_t nr);
    void GetDatenVonIsoliertemDB(TOpt typ, uint16_t nr);
    void ClearUpDbList();
    std::unique_ptr<TS7DB> SicheresRemoveOhneFree(const TS7DB* item);

    // The instance DB the compiler needs: listed, loaded from its file or made new. A new one
    // is written at once, or, inside a TDeferredIdbSaves, when the outermost one ends.
    bool CompilerNeedsIDB(uint16_t idbNr, TS7DeklaB* fbDekla);
    void BeginDeferredIdbSaves() noexcept { ++FDeferIdbSaves; }
    // The outermost end writes the instance DBs made meanwhile, all in one batch; a file
    // that cannot be written is reported with its reason.
    void EndDeferredIdbSaves();
    void SFC22_CREAT_DB(uint16_t dbNum, uint16_t len);
    void CheckAllInstanzDB(TOpt fbTyp, uint16_t fbNr);
    void SaveAllDataBlocks();
    std::string GetDatenTyp(TOpt typ, uint16_t nr);
    int32_t ByteSizeOfDB(uint16_t dbNr);
    // Raises "#110716_0856 ..." when no data block has that symbol.
    int32_t ByteSizeOfDB(const std::string& symName);
    // The data block a symbol of the symbol table names, loaded or made new when needed;
    // nullptr when the symbol is unknown or a listed block already holds its number.
    TS7DB* NeedDb(const TSyms& syms);
    void UnderLineCorr();
    // A user-defined type was saved: every data block that uses it is checked and renewed.
    void CheckAllUdtUses(const std::string& udtName, TS7DeklaB* vorlage);
    int32_t UdtUseCount(const std::string& udtName) const;
    std::shared_ptr<TLocation> UdtUseLocation(const std::string& udtName) const;
    void ListAllData(TStringList& names) const;
    void ListAllStructs(TStringList& names) const;
    void ListAllDataWithName(const std::string& name, TStringList& vollQualNames) const;
    void ListAllStructsWithName(const std::string& name, TStringList& vollQualNames) const;

private:
    std::vector<std::unique_ptr<TS7DB>> FItems;
    int32_t FDeferIdbSaves = 0;
    std::vector<uint16_t> FUnsavedIdbs;  // made while saves were deferred
    // The project folder's names while saves are deferred: read once for all the instance
    // DBs a compile looks for.
    std::unique_ptr<korvex::platform::TFolderNames> FFolderNames;
};

// The instance DBs made by a compile are written once, together, when it ends.
class TDeferredIdbSaves {
public:
    TDeferredIdbSaves();
    ~TDeferredIdbSaves();
    TDeferredIdbSaves(const TDeferredIdbSaves&) = delete;
    TDeferredIdbSaves& operator=(const TDeferredIdbSaves&) = delete;
};

TS7DBList& DbList();

// Checks an instance data block against its FB and renews it (lines and memory, not the
// file) when it no longer fits. Number 0 is always fine.
bool CheckInstanzDb(TS7DeklaB* fbDekla, uint16_t nr);
