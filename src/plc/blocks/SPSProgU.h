#pragma once
// The PLC program of the open project: the project part that stands for the block files,
// "Props.Cpu" and the PLC editor windows. The blocks themselves live in the block lists
// (code blocks, data blocks, declarations, user-defined types, block memory); the program
// clears, loads and saves them in a fixed order, converts old UDT block files, compiles
// the organisation blocks before a start, downloads blocks compiled while the CPU ran,
// drives the watchdog and does the reset and the overall reset.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "plc/blocks/BlockNeighbours.h"
#include "core/Projekt.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/CpuWatchDog.h"
#include "plc/types/OperandRecords.h"

class TCustomBaustein;
class TLocation;
class TS7DB;
struct TSearchDaten;
class TUdt;

// OB 1 missing or with compile errors.
class EOb1Error : korvex::TNotedAs<EOb1Error>, public EMakroException {
public:
    using EMakroException::EMakroException;
};

namespace korvex::blocks {

// What the program asks of the simulation and the process image; the shell installs it.
struct TSpsProgHooks {
    std::function<void()> StopPlant;        // simulation status := Stop
    std::function<void(int32_t)> ResetMem;  // inputs, outputs and flags from byte n cleared
    std::function<void()> ArmOb100;         // OB 100 runs in the next start's first cycle
    std::function<bool()> PlantRunning;
    std::function<void()> StartPlant;
};
TSpsProgHooks& SpsProgHooks();

// The editor windows of PLC blocks (the editor side implements it). Without one, no block
// is open and opening a block opens nothing.
class IBlockEditors {
public:
    virtual ~IBlockEditors() = default;
    // Index of the open editor of the block (by number, or by symbol or UDT name when
    // given), -1 when none.
    virtual int32_t IndexOfBau(const std::string& bauSym, TOpt kind, uint16_t nr) = 0;
    // A new editor for the block; its index, -1 when it could not be made.
    virtual int32_t OpenEditor(TOpt kind, uint16_t nr, const std::string& fileName, int32_t nwNr0, int32_t zNr) = 0;
    virtual void ShowEditor(int32_t index) = 0;
    // Frees the editor (its own close handling decides about saving).
    virtual void CloseItem(int32_t index) = 0;
    // The editor shows the place (a line, a declaration field).
    virtual void MarkLocation(int32_t index, TLocation& location) = 0;
    // The block an editor shows (its state written back first in the main thread).
    virtual TCustomBaustein* GiveOpenBau(TOpt kind, uint16_t nr) = 0;
    virtual bool AnyModified() = 0;
    virtual void SaveAll() = 0;
    virtual void CloseAll() = 0;
    // The open editor searches the text it shows and replaces in it, so that its save
    // writes what was replaced; false when the editor holds no such text (the caller
    // searches the block's file then).
    virtual bool SearchOpenText(int32_t /*index*/, TSearchDaten& /*data*/) { return false; }
};
// nullptr: no editors. The caller keeps ownership.
void SetBlockEditors(IBlockEditors* editors) noexcept;
IBlockEditors* BlockEditors() noexcept;

// The declarations' questions to the rest of the program: blocks loaded on first use,
// instance DBs checked by the data-block list, layout profiles read from block headers,
// user-defined types from the UDT list. The symbol table derives from it and answers its
// own questions; RegisterSpsProg installs one that knows no symbols.
class TProgramNeighbours : public IBlockNeighbours {
public:
    TS7DeklaB* UdtDeklaByName(std::string_view name) override;
    TS7DeklaB* UdtDeklaByNr(int32_t nr) override;
    bool LoadBlock(TOpt kind, uint16_t nr) override;
    bool CompilerNeedsIDB(uint16_t dbNr, TS7DeklaB* fbDekla) override;
    bool ReadHeaderAlignOrder(BoundedReader& in, TOpt kind, int32_t version, TAlignOrder& order) override;
    void SaveBlock(TOpt kind, uint16_t nr, TS7DeklaB* dekla) override;
};

// What GiveBaustein found: at most one of them is set.
struct TBausteinRef {
    TCustomBaustein* Code = nullptr;
    TS7DB* Db = nullptr;
    TUdt* Udt = nullptr;
    explicit operator bool() const { return Code || Db || Udt; }
};

}  // namespace korvex::blocks

class TSPSProg : public TProjectPart {
public:
    TSPSProg();
    ~TSPSProg() override;

    const std::string DefaultExt = "S7";
    const std::string DefaultName = "Props.Cpu";
    const std::string Filter =
        "S7-Dateien (*.S7)|*.S7|OBs (OB*.S7)|OB*.S7|FBs (FB*.S7)|FB*.S7|FCs (FC*.S7)|FC*.S7|DBs (DB*.S7)|DB*.S7|"
        "Alle Dateien (*.*)|*.*";

    // ---- the project's calls ----
    void LoadStep(korvex::TProjektLoadStep step, TProjekt& projekt) override;
    void SaveStep(korvex::TProjektSaveStep step, TProjekt& projekt) override;
    void NewPart(TProjekt& /*projekt*/) override { NewSpsProg(); }
    void ClearUpPart() override { ClearUpSpsProg(); }
    // Modified: a block in memory or in an editor differs from its file.
    bool GetModified() const override;
    // The question of the open block editors only.
    bool SaveQuery() override;

    // ---- lifecycle and files (all names relative to the project folder) ----
    void ClearUpSpsProg();
    void NewSpsProg();
    void LoadCpuProps();
    // False when the folder holds no "Props.Cpu" or the load failed (the error is shown).
    bool Load();
    void QuickLoadProg();
    bool Check_UdtX_S7_vorhanden() const;
    // The backup folder "BAK_S7_yymmdd_hhnn" with copies of every "*.S7" and "*.sym" file;
    // a folder of the same minute gets a running number. Returns the folder.
    std::string Backup_S7();
    void ConvertAllOldUdtUses();
    // Saves the program; false when a part of it could not be saved (the error is shown).
    bool SaveSpsProg();
    // Data blocks, UDTs, code blocks, editors, then the CPU properties into fileName; the
    // first that fails raises (EAbort when it has said why itself).
    void QuickSave(const std::string& fileName);

    // ---- reset ----
    void ResetSps();
    void SpsUrloeschenClick();

    // ---- compile and download ----
    void CreateOBx_if_not_exists(uint16_t obNr);
    void CompileBauFirstTimeIfExists(TOpt bauTyp, uint16_t bauNr, int32_t watchNr, int32_t& errCode);
    // OB 1, 2, 3, 35 and 100; EOb1Error when OB 1 is missing or has errors.
    void CompileOBs();
    void DownLoadBausteine();

    // ---- block access ----
    // Opens the block's editor: -1 with an error box for a bad name or number, -2 when
    // called outside the main thread (the main thread opens it later).
    int32_t ItemAddFileName(const std::string& fileName, TOpt bauTyp, uint16_t bauNr, int32_t nwNr0, int32_t zNr);
    // The block of a symbol or absolute name ("FB12", "Motor"); EMakroException for a name
    // that denotes nothing, an empty result for a blank name (after the error box).
    korvex::blocks::TBausteinRef GiveBaustein(const std::string& name);
    // Opens (or shows) the editor by kind and number, without the checks of
    // ItemAddFileName; -1 for a kind without an editor.
    int32_t ItemAddTypNr(TOpt bauTyp, uint16_t bauNr);
    // Opens the UDT's editor; a UDT the list does not have yet is made.
    int32_t ItemAddUdtName(const std::string& udtName);
    // Opens the editor of the place and lets it mark the place.
    void ItemAddLocation(TLocation& location);
    void CloseItem(const std::string& bauSym, TOpt bauTyp, uint16_t bauNr);
    void CloseAll() override;
    // Drops the code blocks and compiles the organisation blocks from their files again,
    // the plant stopped meanwhile and started again when it ran; ADataBlocks has no effect.
    void Reload(bool codeBlocks, bool dataBlocks);
    TCustomBaustein* GiveOpenBau(TOpt bauTyp, uint16_t bauNr);

    // ---- STL source export ----
    // The listed blocks into one source file: user-defined types first (each after the
    // types it contains), then data blocks, then code blocks whose first network holds a
    // line; each once. Without append the file starts anew with the generated-by line.
    void QuellBausteinList(const std::vector<std::string>& names, const std::string& quellFileName, bool udtAsNum,
                           bool fuerSie, bool append);

    TCpuProps& CpuProps() { return *FCpuProps; }
    bool WatchDogAktiv() const { return FWatchDogAktiv; }

    int32_t FOb1Err = 0;
    std::atomic<bool> Ob100IstGelaufen{false};  // set by the simulation thread after OB 100

private:
    std::unique_ptr<TCpuProps> FCpuProps;
    TCpuWatchDog FWatchDog;
    bool FWatchDogAktiv = false;
};

// The program of the open project (nullptr without one).
TSPSProg* SPSProg();
// Its CPU properties; a process-wide default without a project.
TCpuProps& ProgCpuProps();

namespace korvex::blocks {
// Compiles the block unless it is in block memory: from its open editor, else from the
// code block list (804 when neither has it).
void CompileBauFirstTimeIfExists(TOpt bauTyp, uint16_t bauNr, int32_t watchNr, int32_t& errCode);
// The line (from 0) of network netz0 whose code lies nearest to a code position given as
// minus the position, as a runtime error names it; 0 when the block or network is unknown.
// Main thread.
int32_t LineAtCodePos(TOpt bauTyp, uint16_t bauNr, int32_t netz0, int32_t minusCodePos);
// Downloads the blocks queued while the CPU ran them (main thread, the CPU pausing): each
// leaves block memory and is compiled again. A block the CPU is halted in stays queued
// and ends the step with EAbort.
void DownLoadBausteine();
// The register function of the PLC program: every project made from now on owns one, and
// the declarations find blocks, instance DBs and UDTs through it. Repeating it changes
// nothing.
void RegisterSpsProg();
}  // namespace korvex::blocks
