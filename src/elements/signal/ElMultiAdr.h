#pragma once
// Elements whose signals form an editable table of operands: the multi-address element
// itself, the text display (messages chosen by PLC bits), the oscilloscope (the table's
// operands recorded over virtual time into a ring, written as CSV) and the master switch
// (up to 16 positions, each a pattern of up to 16 input bits).
//
// Requests from the main thread (the picture's track bar, the message window's
// acknowledge) and from scripts only set atomic fields; the element's tick applies them.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "elements/signal/DisplayKinds.h"
#include "elements/signal/MultiAdrDataSet.h"
#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"
#include "plc/types/OperandRecords.h"

class TIntfInfo;

// The format of a table signal by the width of its operand kind.
TAmorphType MultiAdrTypeOfOpt(TOpt opt) noexcept;

class TElMultiAdr : public TElAmorphAdr {
public:
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void EdiMultiAdrInfosBeimLoadAuffuellen(int32_t storedCount) override;

    int32_t TableCount() const;
    TIntfInfo* TableSignal(int32_t i) const;
    // The table into the data set (Min 0, Max 65535 for every row).
    virtual void FillDataSet(TMultiAdrDataSet& ds) const;
    // A changed table rebuilds the table signals from the rows (an unchanged one keeps
    // them with their inversion, scale and fixed values).
    virtual void TakeDataSet(const TMultiAdrDataSet& ds);
    // Rows typed into the table (address, Min, Max texts), each non-empty one posted as the
    // grid posts it (an address that is no operand raises "Die Adresse ist ungültig"), at
    // most `maxRows` (0: any); rows that differ from the table rebuild the table signals.
    struct TTypedRow {
        std::string Adresse, Min, Max;
    };
    void TakeTypedRows(const std::vector<TTypedRow>& rows, int32_t maxRows);
    // The table of the open form: made and filled when the form shows the table (at most
    // `maxRows` rows, 0: any), taken and dropped with the form's data.
    TMultiAdrTable& OpenFormTable(int32_t maxRows) const;
    TMultiAdrTable* FormTable() const noexcept { return FFormTable.get(); }
    // The table signals gone, the fixed ones kept.
    void DeleteMultiAdrInfos();
    TIntfInfo* AddTableSignal(const TExtOper& row);

    std::array<uint32_t, 8> ElMultiAdrReserve{};
    int32_t MultiAdrCountV32 = 0;

private:
    mutable std::unique_ptr<TMultiAdrTable> FFormTable;

protected:
    // Whether a new element starts with one bit input "Default" (the text display does not).
    virtual bool StartsWithDefault() const { return true; }
    // Older files: the table signals of the old layout (not for the text display).
    virtual bool OldTableInMultiAdr() const { return true; }
};

// ---- text display --------------------------------------------------------------------------

struct RText {
    std::string Meld;
    uint32_t TextOptions = 0;
    bool Schon = false;
};

class TElText : public TElMultiAdr, public korvex::ITextElement {
public:
    TElText();
    void InitDefaults() override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    TVect EdiCreatePxlSize() const override { return {150, 18, 18}; }
    void TakeDataSet(const TMultiAdrDataSet& ds) override;
    // The newest message whose bit rose becomes current (main thread, between scans).
    void TicDraw() override;
    // The acknowledge request of the message window, applied here.
    void Tic1() override;

    TIntfInfo* IntfQuitt() const { return TableSignal(-1); }
    TIntfInfo* MeldBit(int32_t i) const;
    std::string GetMeldung(int32_t i) const;
    std::string AktMeldung() const override;
    // The texts of every message whose bit is set, in list order.
    std::vector<std::string> SetMeldungen() const;
    void ShowMeldWin() override;
    // The message window (the shell installs it; none: nothing opens).
    static inline std::function<void(TElText&)> MeldWindow;
    // "Quittieren" (true) and the window's closing (false): the acknowledge input at the
    // next tick.
    void RequestQuitt(bool on);

    std::vector<RText> FTexte;
    int32_t FAktMeld = -1;

protected:
    bool StartsWithDefault() const override { return false; }
    bool OldTableInMultiAdr() const override { return false; }

private:
    std::atomic<int8_t> FQuittRequest{-1};  // -1 none, 0 FALSE, 1 TRUE
};

// ---- oscilloscope --------------------------------------------------------------------------

struct TChannelData {
    std::vector<uint8_t> LevelCache;  // bit samples
    std::vector<int32_t> LevelCachW;  // word samples (the 16 bits read)
    int32_t MinVal = 0, MaxVal = 65535;
    // The channel's signal as the sampling last found it at its index (checked per sample
    // against the list, so that a rebuilt table never leaves a stale one).
    const void* SignalBase = nullptr;
    TIntfInfo* Signal = nullptr;
    // The range swapped, clamped to 16 bits and the signal's format chosen by it.
    void CheckAndSwapMinMax(TIntfInfo& signal);
};

class TElOsc : public TElMultiAdr {
public:
    static constexpr int32_t MinDataCount = 100, MaxDataCount = 100000, DefaultDataCount = 300;

    TElOsc();
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoadIntfInfos() override;
    int32_t AktElemVer() const override { return 3; }
    TVect EdiCreatePxlSize() const override { return {150, 50, 50}; }
    void FillDataSet(TMultiAdrDataSet& ds) const override;
    void TakeDataSet(const TMultiAdrDataSet& ds) override;
    // One sample per grab interval of virtual time into the ring.
    void Tic7() override;
    // Redrawn at every draw cycle.
    void TicDraw() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

    void SetTimeDiv(double v);       // undoable
    void SetGrabRate_SI(double v);   // undoable
    void SetDataCount(int32_t v);    // undoable; resizes the ring
    void SetCacheLens(int32_t n);
    // The channels as many as the signals (new ones with 0 .. 65535).
    void FitChannels();

    // The element name as a plain file name: "<name>[_yymmdd_hhnn].CSV".
    std::string CsvFileName(bool withDate) const;
    // The CSV text of the ring, oldest sample first (Windows-1252, CR LF, ';').
    std::string CsvText(int64_t timeOfDayMs) const;
    // Writes the CSV into the project folder through the atomic save; the path written.
    std::filesystem::path StoreData(bool withDate);
    std::filesystem::path StoreData() { return StoreData(FFileWithDate); }
    void PokeStoreData(uint32_t v);
    // The folder the CSV goes to and the time of day (the shell's project folder and the
    // clock; tests put their own).
    static inline std::function<std::string()> TargetFolder;
    static inline std::function<int64_t()> TimeOfDayMs;

    double FTimeDiv = 1.0;
    double FGrabRate_SI = 0.1;
    int32_t FDataCount = DefaultDataCount;
    bool FFPeekStoreData = false;
    uint32_t FOscOpts = 0;
    std::atomic<bool> AdrChanged{true};
    int32_t CurCachePos = 0;
    int32_t FLastGrabVT = 0;
    bool FSymbDar = false;
    char FTausendTrenn = '.';
    bool FFileWithDate = false;
    uint16_t ElOscReserveW2 = 0;
    std::array<uint32_t, 14> ElOscReserve{};
    std::vector<TChannelData> FChannelDatas;
    std::vector<int32_t> FVTs;
};

// ---- master switch -------------------------------------------------------------------------

using TSchaltData = std::array<std::array<bool, 17>, 16>;  // [signal][position 1..16]

class TElMeister : public TElMultiAdr {
public:
    static constexpr int32_t MaxStellungen = 16, MaxSignals = 16;

    TElMeister();
    KORVEX_STORED_FIELDS(TElMeister, TElMultiAdr);
    TVect EdiCreatePxlSize() const override { return {30, 130, 30}; }
    void EdiDoAfterFirstDrop(TBlickRichtung richtung) override;
    // Signals set from outside select their position; the picture's and then a script's
    // request are applied.
    void Tic6() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    std::unique_ptr<TPokeList> PokeProcList() override;

    void SetAnzahlStellungen(int32_t v);                // undoable
    void SetOrientation(uint8_t o);                     // undoable (0 horizontal, 1 vertical)
    void PokeStellung(int32_t v);
    int32_t PeekStellung() const { return FStellung_1; }
    // The track bar's report (main thread): a vertical bar counts from the top.
    void MeisterChange(int32_t trackPosition, int32_t trackMin, int32_t trackMax);
    void Stellung_1ToIntfs();
    int32_t IntfsToStellung_1() const;

    int32_t FAnzahlStellungen = 5;
    uint8_t FOrientation = 1;  // trVertical
    uint32_t ElMeisterReserve1 = 0, ElMeisterReserve2 = 0;
    int32_t FStellung_1 = 3;
    TSchaltData FSchaltData{};
    std::atomic<int32_t> FStellung_1_von_Image{0};
    std::atomic<bool> FChanged_von_Image{false};
    std::atomic<int32_t> FStellung_1_von_Script{0};
    std::atomic<bool> FChanged_von_Script{false};
};
