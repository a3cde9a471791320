#pragma once
// Code blocks of the PLC program (OB, FB, FC, SFB, SFC): the block header, the editor
// window properties, the STL block with its networks and its block file, the
// structured-text block, and the one list that owns every code block in memory.

#include "core/BinaryIoFwd.h"
#include "core/LocationFwd.h"
#include "plc/blocks/S7DeklaB.h"
#include "plc/blocks/S7Netz.h"
#include "plc/cpu/S7Watch.h"  // the watch entry and the watched-block interface (no code)

#include <array>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Fifteen 32-bit values of a block window, stored twice in every block file.
struct TWindProp {
    int32_t BauWidth = 0, BauHeight = 0, GridHeight = 0, KommHeight = 0, ColAdr = 0, ColDekla = 0, ColName = 0,
            ColParaTyp = 0, ColDefault = 0, ColValue = 0, ColKomment = 0, BauLeft = 0, BauTop = 0, WState = 0,
            Dummy4 = 0;
    void Write(korvex::ByteWriter& out) const;
    void Read(korvex::BoundedReader& in);
    // The defaults of block files (sizes and column widths; position and state stay).
    void SetFileDefaults();
};

// The block header record of a code block file.
struct TS7BauKopf {
    std::string Titel_o_UdtName;
    bool KnowHow = false;
    std::string author;
    std::string family;
    std::string KopfUdtInstName;
    TSyms BauSyms;
    bool KopfStandard = false;
    std::string KopfVersion;
    int32_t CodeVersion = 0;
    std::vector<std::string> BauKom;
    std::string BaukopfAttribute;
    bool ReadOnly = false;

    void MacheJungfraeulich() { *this = TS7BauKopf(); }
    void SaveToFile(korvex::ByteWriter& out) const;
    // A broken record shows the error box naming the block and keeps what was read.
    void LoadFromFile(korvex::BoundedReader& in, const std::string& shortName, int32_t version);
    // The record as stored; raises on a broken one. Fields 11 to 13 exist from version 23.
    void ReadStored(korvex::BoundedReader& in, int32_t version);

    // The layout profile of the attribute text (keys and keywords ignore case; a block
    // without attributes is laid out as S7); writing sets the five keys.
    TAlignOrder DeklaAlignOrder() const;
    void SetDeklaAlignOrder(const TAlignOrder& order);
    void SetDeklaRecAlignment(const TAlignOrder& order);
    void SetS7AlignOrder();
    void SetRslAlignOrder();
    void SetCdsV23AlignOrder();
    void SetCdsV35AlignOrder();
    // The header's lines of an STL source (after the block's head line); fuerSie cuts the
    // NAME to 8 characters.
    std::string SaveToQuelle(TOpt bauTyp, bool fuerSie) const;
};

#include "core/Notification.h"

class TCustomBaustein;

// A sink through which a change of something the block depends on (a symbol, a called
// block's interface) marks the block for compiling.
class TNotiS7CBauSink : public TNotificationSink {
public:
    TNotiS7CBauSink(TCustomBaustein* owner, TNotificationSinkList* list);
    TCustomBaustein* Owner() const { return static_cast<TCustomBaustein*>(FOwner); }
    void HandleNotification(TNotifyActionSet actions) override;
    std::string Debug_Bau() const override;
    std::string Debug_Name() const override { return "TNotiS7CBauSink TCustomBaustein"; }
};

// The block's sinks: once a delivery round marked the block, it is compiled at once.
class TNotiS7CBauSinkList : public TNotificationSinkList {
public:
    explicit TNotiS7CBauSinkList(TCustomBaustein* owner) : TNotificationSinkList(owner) {}
    TNotificationSink* NeedSink() override;
    void NotificationManagerHatAbgearbeitet() override;
};

namespace korvex::blocks {
// What code blocks ask of the compile manager and the PLC program; installed by them.
struct TCodeBlockServices {
    // Compiles a block at once (a watched block that leaves, a notified change, the
    // organisation blocks before a start); the error code as the compile manager gives it.
    std::function<void(TCustomBaustein&, int32_t&)> CompileEinBau;
    // Marks a block to be compiled later.
    std::function<void(TCustomBaustein&)> BauVormerken;
    // A block leaves the program: nothing may keep pointing at it.
    std::function<void(const TCustomBaustein&)> BlockLeaves;
    // True while an editor shows the block (the modified mark is kept only then).
    std::function<bool(const TCustomBaustein&)> HasEditor;
    // The block an editor shows (it is compiled in place of the list's); nullptr when none.
    std::function<TCustomBaustein*(TOpt, uint16_t)> GiveOpenBau;
    // The compiler's operand reader: the text into the line's fields; false when it is none.
    std::function<bool(const std::string&, TS7Line&, TS7DeklaB*)> ReadOperand;
    // Compiles the block of that kind and number from its structured-text file; false when
    // the project has none.
    std::function<bool(TOpt, uint16_t, int32_t&)> CompileStBlock;
    // The symbol of a block address from the symbol table; empty when none.
    std::function<std::string(TOpt, uint16_t)> GiveSym;
};
TCodeBlockServices& CodeBlockServices();

// The first compile error of a block: where it is and what it is.
struct TCompileFailure {
    std::string File;  // "FC3.S7"
    int32_t Netz = 0;  // from 1
    int32_t Zeile = 0;  // from 1
    int32_t Nr = 0;     // catalogue number, 0 when none
    std::string Text;   // the compiler's detail (the line, the missing label ...)
    std::shared_ptr<TLocation> Where;
    // "FC3.S7, Netzwerk 2, Zeile 4: 283 Unbekannter Befehl (XYZ)"
    std::string Shown() const;
};
// While alive, the compiler notes the first error of each block that fails into `into`
// (at most kMaxNoted blocks); scopes do not nest, the inner one collects alone.
class TCompileFailureScope {
public:
    static constexpr size_t kMaxNoted = 100;
    explicit TCompileFailureScope(std::vector<TCompileFailure>& into);
    ~TCompileFailureScope();
    TCompileFailureScope(const TCompileFailureScope&) = delete;
    TCompileFailureScope& operator=(const TCompileFailureScope&) = delete;

private:
    std::vector<TCompileFailure>* FOuter;
};
// Called by the compiler: a block's error, noted when a scope collects and the block has
// none noted yet.
void NoteCompileFailure(TCompileFailure failure);
// The project folder that block files are read from and written to ("." without one).
std::string BlockFolder();
// The folder of the installation below which the special-block folders lie; empty (the
// default) when there is none, and then missing SFB and SFC files stay missing.
void SetProgramFolder(std::string folder);
std::string ProgramFolder();
// Copies the block file of that name from the first special-block folder holding it into
// the project folder (an existing file is overwritten, the copy is writable); false when
// no folder holds it.
bool CopySonderBaustein(const std::string& name);
}  // namespace korvex::blocks

class TCustomBaustein : public TWatchedBlock {
public:
    TCustomBaustein(TOpt bauTyp, uint16_t bauNr);
    ~TCustomBaustein() override;
    TCustomBaustein(const TCustomBaustein&) = delete;
    TCustomBaustein& operator=(const TCustomBaustein&) = delete;

    TS7DeklaB* FDeklaB = nullptr;  // owned (registered in the declaration list)
    bool FBauModified = false;
    std::vector<uint8_t> WatchOption;  // opaque bytes of the block file
    int32_t Reserve1 = 0;
    bool NeedToReCompile = false;
    std::atomic<int32_t> WatchBauNw{-1};
    TWatchArr WatchArr{};
    TWatchArr LastWatch{};
    TWindProp WindProp;
    TWindProp WindPro2;
    TS7BauKopf BauKopf;
    std::unique_ptr<TNotiS7CBauSinkList> FNotifyCBauSinkList;

    virtual TOpt GetBauTyp() const { return FDeklaB->FBauTyp; }
    virtual uint16_t GetBauNr() const { return FDeklaB->FBauNr; }
    virtual void SetBauTyp(TOpt t) { FDeklaB->FBauTyp = t; }
    virtual void SetBauNr(uint16_t n) { FDeklaB->FBauNr = n; }
    virtual std::string GetFileNameStr();
    std::string GetQuellName() const;
    std::string ShortName() const;
    std::string GetBauName() const;
    virtual std::string GetSymName() const;
    uint16_t GetBauTypNrCoded() const;
    int32_t GetVersion() const { return FDeklaB ? FDeklaB->Version : 0; }
    TBauLocInfo BauLocInfo() const;
    std::shared_ptr<TLocation> MyLocation() const;

    virtual void MacheJungfraeulich();
    virtual void AlleNetzeEntfernen();
    virtual bool OperExists(const TAdrs& adr) const;
    virtual void AddCallFcNetworkToBau(uint16_t callFcNr);
    // The whole-program search (and replace) over the block's networks; a block without
    // networks has nothing to search.
    virtual void Search(TSearchDaten& /*data*/) {}
    // "Der Baustein '...' wurde geändert. Möchten Sie ihn speichern?" (Yes, No, Cancel).
    int32_t SaveQuery();
    virtual bool CheckFbFcCall(TOpt bauTyp, uint16_t bauNr) const;
    virtual void LoadCodeFromFile(const std::string& fileName) = 0;
    // True when written or when the file already held these bytes; false when nothing was
    // saved (refused, cancelled or failed: the box has been shown, the mark stays).
    virtual bool SaveToFileAs(const std::string& fileName);
    bool SaveToFile() { return SaveToFileAs(GetFileNameStr()); }
    virtual bool GetBauModified() { return FBauModified || (FDeklaB && FDeklaB->FModified); }
    virtual void SetBauModified(bool value);

    // The window-property section of block files.
    void InitWindProps();
    void LoadWindProps(korvex::BoundedReader& in, int32_t version);
    void SaveWindProps(korvex::ByteWriter& out) const;

    bool S7BauWatchDeaktiv(int32_t) const override { return true; }

protected:
    // An erroneous declaration is saved only when the user agrees (unattended: saved).
    bool ConfirmSaveOfErroneous();
};

// The STL/FBD/LAD block.
class TS7Bau : public TCustomBaustein {
public:
    TS7Bau(TOpt bauTyp, uint16_t bauNr);
    ~TS7Bau() override;

    int32_t Count() const noexcept { return static_cast<int32_t>(FNetze.size()); }
    TS7Netz* an(int32_t i) const { return FNetze.at(static_cast<std::size_t>(i)).get(); }
    TS7Netz* GetNetze(int32_t i) const { return an(i); }
    TS7Netz* AktNetz() const { return FFNetz; }
    int32_t NetzNr_0() const { return FNetzNr_0.load(); }

    void AddNetz(std::unique_ptr<TS7Netz> netz);
    TS7Netz* AddNewNetz();
    void InsertNetz();
    void InsertFromClipBoard();
    void CopyToClipBoard();
    void DeleteNetz(int32_t nr);
    // Every network in order, with its index.
    void Search(TSearchDaten& data) override;
    bool LastLeer() const { return !FNetze.empty() && FNetze.back()->IsGanzLeer(); }
    void IncNetzNr();
    void DecNetzNr();
    void SetNetzNr_0(int32_t value);
    void SetNetz(TS7Netz* item);
    void RecoverNetz();
    void AddCallFcNetworkToBau(uint16_t callFcNr) override;
    void AlleNetzeEntfernen() override;
    void MacheJungfraeulich() override;

    bool GetBauModified() override;
    int32_t LokalDatenLen() const;
    std::string NewAutoLabel() const;
    void SetFirstLocalVar(uint16_t item);
    uint16_t FirstLocalVar() const { return FFirstLocalVar; }
    bool WatchChange(bool cpuInBreak);
    bool S7BauWatchDeaktiv(int32_t netzNr0) const override { return netzNr0 != FNetzNr_0.load(); }
    bool CheckFbFcCall(TOpt bauTyp, uint16_t bauNr) const override;
    bool OperExists(const TAdrs& adr) const override;
    // The status of line -zeilNr's code position in network netzNr (from 1) is cleared from
    // the editor's view: the nearest line becomes the last found line; false for a bad number.
    bool LoescheWatchArr(int32_t netzNr, int32_t zeilNr, int32_t* foundLine = nullptr);
    // Finds the next line (forwards or backwards from netzNr/zeilNr) whose operand text
    // holds s; s is first read as an operand and then stands for its display text.
    bool SucheAlt(std::string s, int32_t& netzNr, int32_t& zeilNr, bool forward) const;
    void SammleVerwendeteSYMBOLE(std::vector<std::string>& used) const;
    void ListAllBausteine(std::vector<std::string>& blocks) const;
    bool ContainsCommandLine(const TComSet& coms, const std::string& symbol, const std::string& absStr) const;
    void Umverdrahten(const std::vector<TAdrs>& aList, const std::vector<TAdrs>& bList, int32_t& counter);
    void UmverdrahtenOperListe(const TOperObjList& pairs, int32_t& counter);

    void LoadCodeFromFile(const std::string& fileName) override;
    // The same for the bytes of a block file; `fileName` gives kind and number and names the
    // file in messages.
    void LoadCodeFromBytes(std::span<const uint8_t> bytes, const std::string& fileName);
    bool SaveToFileAs(const std::string& fileName) override;
    // The whole block file as saved now (used by the save and by tests).
    std::vector<uint8_t> FileBytes();

private:
    void SaveNetzCopy();

    std::vector<std::unique_ptr<TS7Netz>> FNetze;
    std::unique_ptr<TS7Netz> FNetzSave;
    uint16_t FFirstLocalVar = 0;
    TS7Netz* FFNetz = nullptr;
    std::unique_ptr<TS7DeklaB> DeklaSave;
    std::atomic<int32_t> FNetzNr_0{0};
};

// The structured-text block: plain text lines in a file named after its symbol.
class TSTBau : public TCustomBaustein {
public:
    TSTBau();
    std::vector<std::string> Text;

    void Init();
    std::string GetStName() const { return BauKopf.BauSyms.FSym; }
    // Refuses (EMakroException) a name that could leave the project folder.
    void SetStName(const std::string& name);
    std::string GetSymName() const override;
    std::string GetFileNameStr() override;
    bool OperExists(const TAdrs& adr) const override;
    void LoadCodeFromFile(const std::string& fileName) override;
    bool SaveToFileAs(const std::string& fileName) override;
    // The text lines are searched as text: every hit is a place of line i (network 0); with
    // foReplace each hit is replaced (after its question unless foReplaceAll) and the block
    // is marked modified.
    void Search(TSearchDaten& data) override;
};

// The network clipboard of the PLC program.
namespace korvex::blocks {
std::unique_ptr<TS7Netz>& NetzClipboard();
// The start information TEMP variables of an OB, as a new OB gets them.
void MakeObStartInfo(TS7DeklaB& dekla, uint16_t obNr);
// The project's structured-text file of the block: "FC10.ST", else the file named by the
// block's symbol; nothing when there is none.
std::optional<std::filesystem::path> StFileOf(TOpt kind, uint16_t nr);
// The text a symbol may not hold when it names a file; empty when the name is fine.
std::string StFileNameError(const std::string& name);
// Asks the user for the name of a structured-text block that has none yet (the block-name
// dialog); an empty answer gives up. Without a dialog nobody is asked.
std::function<std::string()>& AskBauName();
}  // namespace korvex::blocks

class TCodeBausteinList {
public:
    TCodeBausteinList() = default;
    ~TCodeBausteinList();
    TCodeBausteinList(const TCodeBausteinList&) = delete;
    TCodeBausteinList& operator=(const TCodeBausteinList&) = delete;

    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    TCustomBaustein* Item(int32_t i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
    int32_t IndexOfCodeBaustein(TOpt bauTyp, uint16_t bauNr) const;
    // The block, loaded from its file on first use; nullptr for other kinds and missing files.
    TCustomBaustein* GetCodeBaustein(TOpt bauTyp, uint16_t bauNr);
    // Adds and saves a block not yet in the list (the list takes it); a second block of the
    // same kind and number is not added and is returned to the caller's scope freed.
    TCustomBaustein* SetCodeBaustein(std::unique_ptr<TCustomBaustein> bau);
    TCustomBaustein* LoadCodeBaustein(const std::string& fileName);
    TCustomBaustein* CreateCodeBaustein(TOpt bauTyp, uint16_t bauNr);
    TCustomBaustein* CreateDummyBaustein(TOpt bauTyp, uint16_t bauNr, int32_t intfBytes);
    void Loesche_Mit_File(TOpt bauTyp, uint16_t bauNr);
    void ClearUpCodeBausteinList();
    void SaveAllCodeBausteine();
    void CheckAllFbFcCall(TOpt bauTyp, uint16_t bauNr);
    // After the interface of FB/SFB bauNr (or of a user type) changed: every other block's
    // instance and parameter lines of that type are refreshed from vorlage and its
    // declaration is marked modified.
    void CheckAllFbUse(TOpt bauTyp, uint16_t bauNr, TS7DeklaB* vorlage);
    void CheckAllUdtUse(const std::string& udtName, TS7DeklaB* vorlage);
    // Blocks written in structured text ("FC10.ST"): the interface a caller's CALL is read
    // against before the text is compiled, and the STL block the text was compiled into
    // (it replaces the interface and an earlier one).
    TS7DeklaB* StInterface(TOpt bauTyp, uint16_t bauNr);
    void KeepStCompiled(std::unique_ptr<TCustomBaustein> bau);
    // Compiles the block once when it was never compiled, then asks its lines.
    bool ContainsCommandLine(TOpt bauTyp, uint16_t bauNr, const TComSet& coms, const std::string& symbol,
                             const std::string& absStr);

private:
    std::vector<std::unique_ptr<TCustomBaustein>> FItems;
    std::vector<std::unique_ptr<TCustomBaustein>> FStBlocks;
};

TCodeBausteinList& CodeBausteinList();
