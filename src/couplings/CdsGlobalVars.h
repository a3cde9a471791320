#pragma once
// The CoDeSys global variables of the coupling channels: per channel the imported variable
// blocks (one VAR_GLOBAL list of the controller each), their files in the project folder,
// the look-up of "I00.Start" and the channel's CoDeSys memory image (inputs, outputs and
// flags, 64 KiB each, addressed upwards) in which signals on CoDeSys operands read and
// write.
//
// The lists are used from the main thread. The images are shared with the simulation
// thread (signals hold pointers into them, which never move) and the coupling threads; a
// coupling copies whole maps into and out of an image under the image's lock.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/AlignOrder.h"
#include "plc/blocks/DataStore.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"
#include "signals/IntfPtr.h"

namespace pugi {
class xml_document;
}

namespace korvex::cds {

inline constexpr int32_t CdsChannels = 4;
inline constexpr int32_t CdsImageBytes = 65536;

enum class TAppendReplace : uint8_t { arAppend, arReplace };

// The error numbers of the accessors (texts in the error catalogue).
inline constexpr int32_t CdsErrBit = 13020, CdsErrByte = 13021, CdsErrWord = 13022, CdsErrDWord = 13023,
                         CdsErrOkto = 13024;

class TCdsGlobalVarImage {
public:
    TCdsGlobalVarImage();
    TCdsGlobalVarImage(const TCdsGlobalVarImage&) = delete;
    TCdsGlobalVarImage& operator=(const TCdsGlobalVarImage&) = delete;

    void ClearImage();
    // Byte n of an area at buffer + n. Other kinds: the error number and the dummy cell.
    TIntfPtr GiveBit(const TAdrs& adr, int32_t& errorCode);
    uint8_t* GiveByte(TOpt opt, uint16_t byteNr, int32_t& errorCode);
    uint8_t* GiveWord(TOpt opt, uint16_t byteNr, int32_t& errorCode);
    uint8_t* GiveDWord(TOpt opt, uint16_t byteNr, int32_t& errorCode);
    uint8_t* GiveOkto(TOpt opt, uint16_t byteNr, int32_t& errorCode);

    uint8_t* ICdsBytes() { return FI.data(); }
    uint8_t* QCdsBytes() { return FQ.data(); }
    uint8_t* MCdsBytes() { return FM.data(); }
    // Held while a whole map is copied in or out.
    std::mutex& Lock() { return FLock; }

private:
    // 8 bytes beyond the area: an 8-byte access at the last byte stays inside.
    std::array<uint8_t, CdsImageBytes + 8> FI{}, FQ{}, FM{};
    std::mutex FLock;
};

class TCdsGlobalVarList;

// One VAR_GLOBAL list of the controller: a declaration with one STRUCT line named by the
// channel prefix, whose members are the located variables.
class TCdsGlobalVarBlock : public TCustomDataStore {
public:
    explicit TCdsGlobalVarBlock(TCdsGlobalVarList* owner);
    std::string MyName() const override;
    // The root STRUCT line (made by AddRoot); nullptr before.
    TS7DL* Root() const;
    TS7DL* AddRoot();
    bool LookForCdsGlobalVar(std::string_view symbol);
    // The CoDeSys address of a variable (a member of a located structure: the owner's
    // address plus its offset); raises for a name that is not there.
    TAdrs GiveAdr(std::string_view symbol, TSyms& syms, TParaTyp& typ);
    std::string CoDeSysVersionStr() const;
    // Whether any member carries an AT address.
    bool HasLocated() const;
    std::string FileContent() { return FileBytes(); }
    // Reads the block file; raises with the file's name when it is missing or broken.
    void LoadFromFile(const std::filesystem::path& file, TBitBase defaultBitBase);
    void SetProfile(const TAlignOrder& order);

private:
    TCdsGlobalVarList* FOwner;
};

class TCdsGlobalVarList {
public:
    explicit TCdsGlobalVarList(int32_t channel);
    ~TCdsGlobalVarList();
    TCdsGlobalVarList(const TCdsGlobalVarList&) = delete;
    TCdsGlobalVarList& operator=(const TCdsGlobalVarList&) = delete;

    int32_t MyInterFaceNr() const { return FChannel; }
    std::string Prefix() const;      // "I00"
    std::string FilePrefix() const;  // "I00_"
    std::string ListFileName() const;  // "I00_CdsGlobalVarList.ini"
    std::string BlockFileName(const std::string& name) const;  // "I00_<name>.cgv"

    // The profile of the first block, or the default of an empty list.
    TAlignOrder AlignOrder() const;
    std::size_t Count() const { return FBlocks.size(); }
    const std::string& Name(std::size_t i) const { return FBlocks.at(i).Name; }
    TCdsGlobalVarBlock* Block(std::size_t i) const { return FBlocks.at(i).Block.get(); }
    TCdsGlobalVarBlock* Find(const std::string& name) const;

    // A block of that name is replaced (after the warning "VarBlock %s already exists. Old
    // version deleted.").
    TCdsGlobalVarBlock* CreateCdsGlobalVarBlock(const std::string& name);
    void DeleteCdsGlobalVarBlock(const std::string& name);
    void ClearGlobalVarList(bool withFiles);

    bool LookForCdsGlobalVar(std::string_view symbol);
    // After a LookForCdsGlobalVar that found the symbol; raises "#110304_0951" otherwise.
    TAdrs GiveAdr(std::string_view symbol, TSyms& syms, TParaTyp& typ);
    std::string NameOfGlobalVarBlock(const TCdsGlobalVarBlock* block) const;

    // A CoDeSys text export (".EXP", its VAR_GLOBAL sections). Errors that end the reading
    // raise; blocks made before stay.
    void ImportGlobalVars(const std::string& text, TAppendReplace ar, const TAlignOrder& order, bool forSymList);
    // A PLCopen XML export; the blocks keep their variables' nodes (and so the document).
    void ImportGlobalVars(const std::shared_ptr<pugi::xml_document>& doc, TAppendReplace ar);

    // The list file and the block files in the folder (atomic saves).
    void StoreGlobalVarList();
    void LoadGlobalVarList(TBitBase defaultBitBase);
    // The folder of the files (the project folder unless set; tests set their own).
    void SetFolder(std::filesystem::path folder) { FFolder = std::move(folder); }
    std::filesystem::path Folder() const;

    // The messages of the last import (unknown types and the like).
    std::vector<std::string> ImportErrors;

private:
    struct TEntry {
        std::string Name;
        std::unique_ptr<TCdsGlobalVarBlock> Block;
    };
    void Sort();
    void WriteListFile();
    void ReadGlobalVar(const std::string& text, const std::string& listName, bool& hasLocated, int32_t& pos,
                       bool forSymList, TS7DL& root);

    int32_t FChannel;
    std::vector<TEntry> FBlocks;
    TCdsGlobalVarBlock* FHash = nullptr;
    std::filesystem::path FFolder;
};

// The four lists and images (program lifetime) and the layout profile of each channel.
TCdsGlobalVarList& CdsGlobalVarList(int32_t channel);
TCdsGlobalVarImage& CdsGlobalVarImage(int32_t channel);
void SetCdsChannelAlignOrder(int32_t channel, const TAlignOrder& order);
TAlignOrder CdsChannelAlignOrder(int32_t channel);

TAlignOrder CdsV23Profile();
TAlignOrder CdsV35Profile();

// "I00" .. "I03".
std::string CdsGvlPrefix(int32_t channel);
// %IX0.0 of channel 2 -> %I02.IX0.0; and back.
std::string InsertGvlPrefix(const std::string& at, int32_t channel);
std::string StripGvlPrefix(const std::string& at);

// A CoDeSys text export into symbol-table rows ("Global Vars -> SymTable"): read into the
// channel's list as working storage (V3.5 profile, comments only on the line), converted,
// and the list emptied again with its files, also when the reading fails.
void ImportGlobVarsForSymTab(const std::string& text, TAppendReplace ar, int32_t channel);

// Signals on CoDeSys operands bind into the images, names "I00.x" resolve through the
// lists. Called once at start-up (the couplings' register).
void InstallCdsResolvers();

}  // namespace korvex::cds
