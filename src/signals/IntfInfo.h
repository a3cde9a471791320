#pragma once
// A signal of a plant object: one value exchanged with the PLC side, bound to an operand.
// It holds the operand text and its interpretation, the value format, the intended memory
// area, use and inversion, scale and PLC offset, the fixed value for the unused case, its
// state flags, and the typed accessors through which elements read and write the value in
// every scan. Accessors are bound once (UpdateIntf); the scan only calls them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/HintInfo.h"
#include "core/LocationFwd.h"
#include "core/Notification.h"
#include "plant/IntfInfo.h"
#include "plant/Poke.h"
#include "plc/types/OperandRecords.h"
#include "plc/types/ParaTyp.h"
#include "signals/IntfPtr.h"

class TIntfInfo;
namespace korvex {
// Every change of a signal's address tells the default-address search, which counts the
// addresses of the signals in the address tables (signals/BitList.cpp).
void NoteSignalAddressChanged(const TIntfInfo& s, const TAdrs& old);
}  // namespace korvex

class TModul;
struct TPrivId;
class TZStream;
class TIntfInfo;
class TSimDeklaIntf;
class TNotiIntfSink;
class TVarInfo;
struct RCorrName;
class TIntfPanelLink;
class TSpielInfo;

enum TIntfState : uint8_t { isArguOk, isAdrsOk, isTypeOk, isIntfOk, isKnownOk };

// One byte, bit 0 first.
class TIntfStates {
public:
    constexpr TIntfStates() = default;
    constexpr TIntfStates(std::initializer_list<TIntfState> s) {
        for (auto x : s) Include(x);
    }
    constexpr bool Has(TIntfState s) const { return (FBits & (1u << s)) != 0; }
    constexpr void Include(TIntfState s) { FBits = static_cast<uint8_t>(FBits | (1u << s)); }
    constexpr void Exclude(TIntfState s) { FBits = static_cast<uint8_t>(FBits & ~(1u << s)); }
    constexpr void Set(TIntfState s, bool on) { on ? Include(s) : Exclude(s); }
    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool operator==(const TIntfStates&) const = default;

private:
    uint8_t FBits = 0;
};

enum TArguState : uint8_t { asOK, asErr, asMisMatch, asLeer, asVirgin, asUnUsed, asChanged };
enum TTypeMatch : uint8_t {
    tmOK, tmBit__Expected, tmByte_Expected, tmWord_Expected, tmDWordExpected, tmOkto_Expected
};
enum TReadyToRunNeeds : uint8_t { rrEveryThingOK, rrWarningsAllowed };

using TLAN_Func = TLanguageDependentName;

// A typed accessor: a procedure and the signal it works on. Copying a signal rebinds the
// object part to the copy; a procedure equal to its width's default counts as unbound.
template <class T>
struct TSetProc {
    using TFn = void (*)(TIntfInfo&, T);
    TFn Proc = nullptr;
    TIntfInfo* Obj = nullptr;
    void operator()(T v) const { Proc(*Obj, v); }
};
template <class T>
struct TGetProc {
    using TFn = T (*)(TIntfInfo&);
    TFn Proc = nullptr;
    TIntfInfo* Obj = nullptr;
    T operator()() const { return Proc(*Obj); }
};
using TSetBoolProc = TSetProc<bool>;
using TSetByteProc = TSetProc<uint8_t>;
using TSetWordProc = TSetProc<uint16_t>;
using TSetDWordProc = TSetProc<uint32_t>;
using TSetSingleProc = TSetProc<float>;
using TSetOktoProc = TSetProc<uint64_t>;
using TSetRealProc = TSetProc<double>;
using TSetAnyProc = TSetProc<const void*>;  // Size bytes from the buffer
using TGetBoolfunc = TGetProc<bool>;
using TGetBytefunc = TGetProc<uint8_t>;
using TGetWordfunc = TGetProc<uint16_t>;
using TGetDWordfunc = TGetProc<uint32_t>;
using TGetSinglefunc = TGetProc<float>;
using TGetOktoFunc = TGetProc<uint64_t>;
using TGetRealfunc = TGetProc<double>;
using TGetAnyProc = TSetProc<void*>;  // Size bytes into the buffer

class TIntfInfo : public TIntfInfoBase, public TNotifyClass {
public:
    // owner may be nil (watch lists, the default-accessor probe).
    TIntfInfo(TModul* owner, TLAN_Func virginName);
    ~TIntfInfo() override;
    TIntfInfo(const TIntfInfo&) = delete;
    TIntfInfo& operator=(const TIntfInfo&) = delete;

    // ---- plant model's view ----
    TIntfInfo* AsSignal() noexcept override { return this; }
    void SaveIntfInfo(TZStream& s) const override;
    void LoadIntfInfo(TZStream& s) override;
    std::string Caption() const override { return GetIntfName(); }
    void PeekValue(uint32_t& v) const override;
    void PokeValue(uint32_t v) override;
    void PeekValueOkto(uint64_t& v) const override;
    void PokeValueOkto(uint64_t v) override;

    // ---- identity ----
    TModul* Modul() const noexcept { return FOwnerModul; }
    std::string GetIntfName() const;
    void SetIntfName(TLAN_Func name) { FIntfName = std::move(name); }
    const TLAN_Func& IntfNameFunc() const noexcept { return FIntfName; }
    std::string LEN_INTFNAME() const;
    TPrivId GetPrivId() const;
    void WillBeDestroyed() noexcept;
    bool Destroying() const noexcept;
    void MeldeSinkAb();
    TNotiIntfSink* NotifySinkIntf() const noexcept;

    // ---- creation steps of the owner ----
    TIntfInfo* InitBlind(TLAN_Func name, TAmorphType type, TMemBereich memBer);
    virtual TIntfInfo* InitUsed(TLAN_Func name, TAmorphType type, TMemBereich memBer);

    // ---- operand ----
    TOper GetOpr() const { return {FSyms, FAdrs}; }
    void SetOpr(const TOper& o) {
        FSyms = o.S;
        const TAdrs oldAdrs = FAdrs;
        FAdrs = o.A;
        korvex::NoteSignalAddressChanged(*this, oldAdrs);
    }
    const TAdrs& Adrs() const noexcept { return FAdrs; }
    const TSyms& Syms() const noexcept { return FSyms; }
    // The argument text: the symbol text, else the absolute text.
    std::string ArguText() const;
    void PATCH_SetAdrsOpt_ParamNull(TOpt opt) {
        const TAdrs oldAdrs = FAdrs;
        FAdrs.Opt = opt;
        FAdrs.Params = 0;
        korvex::NoteSignalAddressChanged(*this, oldAdrs);
    }
    bool AdrDiffers(const TIntfInfo& o) const;
    bool TypDiffers(const TIntfInfo& o) const { return FAmorphType != o.FAmorphType; }
    void AllesNull();
    void SetParaTyp(const std::string& name) { SetParaTypName(FParaTyp, name); }
    const TParaTyp& ParaTyp() const noexcept { return FParaTyp; }
    void AddHintStr(std::string& hint) const override;
    // The argument text and the absolute text, each cut to 255 characters.
    THintInfo HintInfoForOperandList() const;
    // The names of the owner's father and friend element (empty without a declaration block).
    std::string VaterName() const;
    std::string FriendName() const;
    std::string MessageBarStr() const;
    bool Has_E_A_M_DB_Adrs() const;

    TAmorphType AmorphType() const noexcept { return FAmorphType; }
    void SetAmorphType(TAmorphType t) { FAmorphType = t; }
    TIntfType GetIntfType() const noexcept;
    TArguState ArguState() const noexcept { return FArguState; }
    TIntfStates IntfStates() const noexcept { return FIntfStates; }
    TMemBereich DefaultMemBereich() const noexcept { return FMemBer; }
    void SetDefaultMemBereich(TMemBereich m) { FMemBer = m; }
    bool Used() const noexcept { return FUsed; }
    // Switches the signal on or off (a default address when switched on without one).
    virtual void SetUsed(bool value);
    bool V32Invertiert() const noexcept { return FInvertiert; }
    void SetV32Invertiert(bool v) { FInvertiert = v; }
    bool V33Immer1() const noexcept { return FAdrs.Opt == TRUOpt; }
    bool V33Immer0() const noexcept { return FAdrs.Opt == FALOpt; }
    bool V32Loaded() const noexcept;
    bool IsSpielCopy() const noexcept;
    bool LoadedNotVirgin() const noexcept;
    const TIntfPtr& IntfPtr() const noexcept { return FIntfPtr; }
    uint8_t* Intf_V() const noexcept { return FIntfPtr.V; }
    void SetIntfPtr(const TIntfPtr& p) { FIntfPtr = p; }
    TOpt ReconOpt() const noexcept;
    uint32_t IntfInfoDwRes() const noexcept;

    // Scale (SI units per PLC digit), PLC offset and fixed value; the setters record an
    // undo step. A NaN is never stored as a scale.
    double Scale_SI_digit() const noexcept { return FScale_SI_digit; }
    double FixedValue() const noexcept { return FFixedValue; }
    // The fixed-value field of a property form writes a new fixed value straight into it.
    double& FixedValueRef() noexcept { return FFixedValue; }
    double SpsOffset() const noexcept { return FSpsOffset; }
    void SetScale_SI_digit(double value);
    void SetFixedValue(double value);
    void SetSpsOffset(double value) { FSpsOffset = value; }

    // ---- legacy readers of older element records ----
    void ReadA(TZStream& s);
    void LoadIntfInfoV32(TZStream& s);
    void ReadV32Immer0(TZStream& s);
    void ReadV32Immer1(TZStream& s);
    void ReadV32Invertiert(TZStream& s);
    void SetV32Immer0(bool v) {
        if (v) SetzeFalse();
    }
    void SetV32Immer1(bool v) {
        if (v) SetzeTrue();
    }
    void SetzeTrue();
    void SetzeFalse();
    void V32NewOwnerModul(TModul* owner) { FOwnerModul = owner; }
    void SetV32Adr(const TAdrs& a, TAmorphType t);
    void SetSewIposAdr(const TAdrs& a, TAmorphType t);

    // ---- copying ----
    virtual void AssignIntf(const TIntfInfo& valid);
    virtual void AssignFromDummy(const TIntfInfo& dummy);

    // ---- readiness ----
    bool ReadyToRun(TReadyToRunNeeds needs) const;
    bool PointerIsIntfOk() const { return FIntfStates.Has(isIntfOk); }

    // ---- binding and value access ----
    void UpdateIntf();
    // Resolves the operand again when the image areas moved since it was resolved (the
    // shared image opened or closed): the plant's start calls it for every used signal.
    void UpdateIntfIfImageMoved();
    // The start's step: an operand that no longer resolves stays on the signal's own dummy
    // (the pre-start check reports it where the user asked for the report).
    void FollowImageAreas() override;
    void RefreshIntfOk();
    bool G_IstGueltig() const;
    void ResetAccessors();
    void Toggle() { SXX(!GXX()); }
    double ValueAsREAL() const;
    void SetValueAsReal(double value);
    double GetScaledValue_SI() const;
    void SetScaledValue_SI(double value);
    int32_t GetScaledValue_my() const;
    void SetScaledValue_my(int32_t value_my);
    double ScaledValueOffset_SI() const;
    void RefreshOldVal();
    bool ValChanged() const;
    // Peek and poke methods of this signal by format, for element scripts.
    void ElemNumSetMethod(TPokeProc& meth);
    void ElemNumSetMethod(TPokeOktoProc& meth);
    void ElemNumGetMethod(TPokeProc& meth);
    void ElemNumGetMethod(TPokeOktoProc& meth);
    // The declaration block used for binding (the owner's, else FDekliB).
    const TSimDeklaIntf* DeklaB() const;
    void SetDekliB(const TSimDeklaIntf* d) noexcept;

    // ---- arguments ----
    virtual TArguState CheckArgu();
    TArguState CheckArgu(const std::string& arguTok);
    TArguState CheckArgu(const std::string& arguTok, TAmorphType& foundAmorphType);
    virtual TTypeMatch CheckTypeMatch(const TAdrs& adr);
    virtual void InterpreteArgu(const std::string& arguTok, TAdrs& adr, int32_t& errCode, TNotifyTreaty* treaty,
                                RCorrName& corrName, TParaTyp& resultTyp, TSyms& arguSyms);
    void SetArgu(const std::string& arguTok);
    virtual void ArguChanged(int32_t errCode) { (void)errCode; }
    void SetArguState(TArguState state);
    void GiveDefaultAdr();
    void FitAmorphType();
    void SetzeAufDefaultInstanzData();
    void DoAfterLoadAktiviereArgu();
    void DoAfterEditAktiviereArgu() {}
    void DoAfterNotifyAktiviereArgu();
    // The variable of the symbol table that the signal's address belongs to got a symbol.
    void AdrsBekamSyms(const TSyms& syms, TNotifyClass* source);
    void AdrsBekamSyms(TVarInfo& var);
    virtual bool IsScriptIntf() const { return false; }
    void RefreshArguOk();
    void RefreshKnownOk();

    virtual std::shared_ptr<TLocation> MyLocation() const;
    virtual void MyLocation(korvex::TLocationList& list, const std::string& sym) const;

    // ---- editing on a property form (signals/SpielInfo.h) ----
    void RogisterPanel(TIntfPanelLink* panel);
    void DeRegisterPanel(const TIntfPanelLink* panel);
    TIntfPanelLink* IntfPanel() const noexcept;
    // Shows the signal in its panel; owners call it when the form is filled.
    void SetPanelData();
    // Takes the panel's editing copy back; owners call it when the form is confirmed.
    void GetPanelData();
    // Takes an editing copy into the signal, recording at most one undo step. Exceptions of
    // the final interpretation pass to the caller; what was taken before stays (undoable).
    void GetIntfData(TSpielInfo& copy);
    // After every change of the operand elsewhere: the open panel shows the signal again.
    void RefreshSpielInfo_o_Panel() noexcept;
    // Multi-selection transfer of scale and fixed value into / out of a dummy's panel.
    void SetPanelDummyData(TIntfPanelLink* panel) const noexcept;
    void GetPanelDummyData(TIntfPanelLink* panel) noexcept;
    void SetPanelToDummy();
    bool PanelNoDummy() const;
    // The editable state (undo of a confirmation restores it through TakeEditState).
    struct TIntfEditState EditState() const;
    void TakeEditState(const struct TIntfEditState& st);

    // ---- the typed accessors (called by the scan) ----
    // A bit read by the scan (GX, GXX) touches the accessor, the operand, the use flag and
    // the own cells: they share the object's second cache line (the object starts on a
    // line), so that a read is one line. A contact's write (SXX) comes first, on the line
    // of the object's start: a write and its read-back are two lines.
    // BitScanMemory names the line of a read, BitWriteScanMemory both (for a tick walk
    // that asks for memory ahead).
    void BitScanMemory(std::vector<const void*>& out) const { out.push_back(&FIntfPtr); }
    void BitWriteScanMemory(std::vector<const void*>& out) const {
        out.push_back(&SXX);
        out.push_back(&FIntfPtr);
    }
    TSetBoolProc SXX;

protected:
    alignas(64) TIntfPtr FIntfPtr;
    bool FUsed = false;
    bool FInvertiert = false;

public:
    // The cells the binding designates (public for the accessor bodies).
    uint32_t FMeinMuell = 0;
    uint32_t FMeinTrue = 0xFFFFFFFF;
    uint32_t FMeinFalse = 0;
    TGetBoolfunc GX, GXX;
    TSetBoolProc SX;
    TSetByteProc SB;
    TSetWordProc SW;
    TSetDWordProc SD;
    TSetSingleProc SS;
    TSetOktoProc SO;
    TSetRealProc SR;
    TSetAnyProc SA;
    TGetBytefunc GB;
    TGetWordfunc GW;
    TGetDWordfunc GD;
    TGetSinglefunc GS;
    TGetOktoFunc GO;
    TGetRealfunc GR;
    TGetAnyProc GA;

    // Peek and poke methods of element-script operands (defaults: the null object's).
    TPokeProc FPokeMeth, FPeekMeth;
    TPokeOktoProc FPokeOktoMeth, FPeekOktoMeth;

protected:
    void SetSpielCopy(bool v) noexcept;
    void RegisterInAdrTable();

    TLAN_Func FIntfName;
    TModul* FOwnerModul = nullptr;
    const TSimDeklaIntf* FDekliB = nullptr;
    TAmorphType FAmorphType = atNone;
    TSyms FSyms;
    TAdrs FAdrs;

public:
    // In how many of the address tables the signal stands (the tables keep it).
    uint8_t FAdrTableRefs = 0;

protected:
    TParaTyp FParaTyp;
    TIntfStates FIntfStates;
    TArguState FArguState = asVirgin;
    TMemBereich FMemBer = mbAllg;
    double FFixedValue = 0.0;
    double FScale_SI_digit = 1.0;
    double FSpsOffset = 0.0;

    friend struct TIntfBodies;

private:
    // What only the signal's own units use: the notification sink, the panel, the binding's
    // bookkeeping, the record's reserve and the load flags (signals/IntfInfoState.h).
    struct TState;
    std::unique_ptr<TState> FState;
};

// The observer of a signal: follows the symbol or declaration the signal refers to.
class TNotiIntfSink : public TNotificationSink {
public:
    explicit TNotiIntfSink(TIntfInfo* owner) : TNotificationSink(owner) {}
    TIntfInfo* Owner() const { return static_cast<TIntfInfo*>(FOwner); }
    void HandleNotification(TNotifyActionSet actions) override;
    std::string Debug_Modul() const override;
    std::string Debug_Name() const override;
};

namespace korvex {

// Set while the simulation is destroyed (the program shuts down): signals are not
// activated again then.
void SetSimulationShuttingDown(bool on);
bool SimulationShuttingDown();

// The register function of the signals library: the plant classes, then the signal maker of
// the plant model. Repeating it does nothing (it reinstalls the same maker).
void RegisterSignals();

// Whether plants are saved with absolute operands (the editor option of the options dialog).
void SetSaveAbsolutOperands(bool on);
bool SaveAbsolutOperands();

// How a signal reaches the declaration blocks of its owner (installed by the element
// scripts; none: signals with an owner resolve without one). `need`: the block is made
// when the owner has none ("Dummy").
using TSimDeklaResolver = std::function<const TSimDeklaIntf*(TModul& owner, bool need)>;
void SetSimDeklaResolver(TSimDeklaResolver resolver);
// CoDeSys memory images by image number (a signal's DB number) for the CoDeSys kinds.
using TCdsImageResolver = std::function<TIntfPtr(const TAdrs& adr, int32_t& errCode)>;
void SetCdsImageResolver(TCdsImageResolver resolver);

}  // namespace korvex
