#pragma once
// The Omron global variable lists: one list per coupling channel, each holding one block per
// memory area (CIO, Work, Holding, DM, E_E, the I/O bus, EtherCAT and motion areas) with the
// variables of the controller's table whose AT address lies in that area, as declaration
// lines (name, type, comment "No Comment", the AT string with the interface name: %W100 on
// channel 2 is %I02.W100). The list lives in the project folder as I<nn>_OmrGlobalVarList.ini
// (the block names) and one block file I<nn>_<name>.ogv per block (the data store's file:
// declaration, header, window properties); every file is written by the atomic save and read
// with bounds.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plc/types/OperandRecords.h"
#include "plc/types/OperandText.h"  // TOmrBlock
#include "plc/types/ParaTyp.h"

class TCustomDataStore;

namespace korvex::couplings {

// "CIO", "Work", "Holding", "DM", "E_E", "IOBus", "EtherCAT", "Axis Variables", "Axes Group".
std::string OmrBlockName(TOmrBlock b);
// The last block name that equals `name` without regard to case; omrCIO when none does.
TOmrBlock OmrBlockFromName(const std::string& name);
// The AT prefix of an area (Part of the operand texts: "%CIO", "%W" ...).
std::string OmrAtPrefix(TOmrBlock b);

class TOmrGlobalVarList {
public:
    static constexpr size_t MaxListBytes = 64 * 1024;
    static constexpr size_t MaxBlockBytes = 64u << 20;

    explicit TOmrGlobalVarList(int32_t interfaceNr);
    ~TOmrGlobalVarList();
    TOmrGlobalVarList(const TOmrGlobalVarList&) = delete;
    TOmrGlobalVarList& operator=(const TOmrGlobalVarList&) = delete;

    int32_t MyInterFaceNr() const { return FInterfaceNr; }
    std::string IntfName() const;      // I00
    std::string FilePrefix() const;    // I00_
    std::string ListFileName() const;  // I00_OmrGlobalVarList.ini
    std::string BlockFileName(const std::string& name) const;  // I00_CIO.ogv

    size_t Count() const { return FBlocks.size(); }
    std::string Name(size_t i) const;
    TCustomDataStore* Block(size_t i) const;
    TCustomDataStore* Block(const std::string& name) const;
    std::vector<std::string> Names() const;

    // The grid of a variable table: row 0 titles; column 1 name, 2 data type, 4 AT address.
    // Replaces every block (their files go from `dir`); `errors` gets the unknown types.
    void ImportGlobalVars(const std::vector<std::vector<std::string>>& grid, const std::filesystem::path& dir,
                          std::vector<std::string>& errors);
    void StoreGlobalVarList(const std::filesystem::path& dir) const;
    // A missing list file is written empty; a block whose file is missing or unreadable is
    // dropped and the list file rewritten.
    void LoadGlobalVarList(const std::filesystem::path& dir);
    // Deletes the block and its file and rewrites the list file; an unknown name does nothing.
    void DeleteOmrGlobalVarBlock(const std::string& name, const std::filesystem::path& dir);
    void ClearGlobalVarList(const std::filesystem::path* withFilesIn = nullptr);

    // The symbol `I<nn>.<name>`: whether a block holds the name (the first in list order);
    // that block answers the GiveAdr that follows.
    bool LookForOmrGlobalVar(const std::string& token, std::string* blockName = nullptr);
    // The found variable's Omron address (channel and area in DBNr), `syms` its name after
    // the interface name (I02.Start), its AT address and its comment, `typ` its type. Raises the internal
    // errors when no look-up found the symbol before, and EOmrFullAdr / EMakroException for
    // a variable without an Omron word address.
    TAdrs GiveAdr(const std::string& symbol, TSyms& syms, TParaTyp& typ) const;

private:
    struct TEntry;
    int32_t FInterfaceNr;
    std::vector<std::unique_ptr<TEntry>> FBlocks;
    const TEntry* FHash = nullptr;  // the block of the last successful look-up
};

// The lists of the four channels.
TOmrGlobalVarList& OmrGlobalVarList(int32_t channel);

// Lets the operand reader resolve I<nn>.<name> (and %I<nn>.<name>) through channel nn's
// list. Once at program start.
void InstallOmrResolver();

}  // namespace korvex::couplings
