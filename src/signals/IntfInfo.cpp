/*
 * Holds what a signal remembers: it saves and loads the signal record, copies one signal into
 * another and records undo steps for scale and fixed value. Loading picks a record layout by
 * stream version and fills the texts, type and flags; the oldest layout also brings the address
 * and sets V32Loaded, which the owner's Init steps consult afterwards. Each write of FAdrs here
 * keeps the old address and passes it to NoteSignalAddressChanged, so that the address counts stay
 * right. The plant model's peeks and pokes fetch a method for the signal's format and call it. The
 * notification sink reacts to changes of the data source and then activates the argument again.
 */
#include "signals/IntfInfo.h"
#include "signals/IntfInfoState.h"
#include "plc/types/OperandModel.h"
#include "signals/SpielInfo.h"

#include <cmath>

#include "core/AsciiText.h"
#include "core/HintInfo.h"
#include "core/Location.h"
#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/ZStream.h"
#include "plant/Modul.h"
#include "plant/UnDoEdit.h"
#include "plc/types/OperandText.h"
#include "plc/types/SymbolRecords.h"
#include "signals/BitList.h"
#include "signals/OperandReader.h"
#include "signals/Schnittstelle.h"

namespace {

// One switch for the whole program. It changes only the text that SaveIntfInfo writes, not the
// signals themselves.
bool GSaveAbsolut = false;

TAdrs AdrsFromStream(const korvex::TStreamAdrs& s) {
    TAdrs a;
    a.BitNr = s.BitNr;
    a.ByteNr = s.ByteNr;
    a.DBNr = s.DBNr;
    // The stream delivers a plain number; one outside the enumeration becomes ErrOpt instead of
    // being cast to an undefined operand kind.
    a.Opt = s.Opt < TOptCount ? static_cast<TOpt>(s.Opt) : ErrOpt;
    a.Params = s.Params;
    return a;
}

TAmorphType AmorphFromByte(uint8_t b) { return b < TAmorphTypeCount ? static_cast<TAmorphType>(b) : atNone; }

// Changes only the object part of the accessors and leaves their procedures as they are. An
// accessor copied from another signal would otherwise go on reading and writing that other signal.
void RebindTo(TIntfInfo& s, TIntfInfo& self) {
    s.SX.Obj = s.SXX.Obj = s.GX.Obj = s.GXX.Obj = &self;
    s.SB.Obj = s.SW.Obj = s.SD.Obj = s.SS.Obj = s.SO.Obj = s.SR.Obj = s.SA.Obj = &self;
    s.GB.Obj = s.GW.Obj = s.GD.Obj = s.GS.Obj = s.GO.Obj = s.GR.Obj = s.GA.Obj = &self;
}

}  // namespace

namespace korvex {
void SetSaveAbsolutOperands(bool on) { GSaveAbsolut = on; }
bool SaveAbsolutOperands() { return GSaveAbsolut; }
}  // namespace korvex

TIntfInfo::TIntfInfo(TModul* owner, TLAN_Func virginName)
    : FIntfName(std::move(virginName)), FOwnerModul(owner), FState(std::make_unique<TState>()) {
    // A signal without an owner gets no sink, so users of NotifySink must expect null.
    if (owner != nullptr) FState->NotifySink = std::make_unique<TNotiIntfSink>(this);
    // Until it is bound, the signal points at its own dummy cell, so the pointer is not null from
    // the start.
    FIntfPtr = {reinterpret_cast<uint8_t*>(&FMeinMuell), 1, 0};
    ResetAccessors();
}

TIntfInfo::~TIntfInfo() {
    // The panel hears of the end first, while the signal it is handed still has all its members.
    if (FState->Panel != nullptr) FState->Panel->SignalGone(*this);
    try {
        // The tables keep pointers to signals, so the signal must leave them. An exception
        // escaping from a destructor would end the program, hence the try.
        AdrTable().DeleteIntfInfo(this);
    } catch (...) {
        // Leaving the table must not stop the destruction.
    }
    DefaultAdrTable().DeleteIntfInfo(this);
    // The sink holds a bare pointer to this signal and goes while the signal's members still
    // exist.
    FState->NotifySink.reset();
}

void TIntfInfo::MeldeSinkAb() { FState->NotifySink.reset(); }
void TIntfInfo::WillBeDestroyed() noexcept { FState->Destroying = true; }
bool TIntfInfo::Destroying() const noexcept { return FState->Destroying; }
TNotiIntfSink* TIntfInfo::NotifySinkIntf() const noexcept { return FState->NotifySink.get(); }
bool TIntfInfo::V32Loaded() const noexcept { return FState->V32Loaded; }
bool TIntfInfo::IsSpielCopy() const noexcept { return FState->SpielCopy; }
void TIntfInfo::SetSpielCopy(bool v) noexcept { FState->SpielCopy = v; }
bool TIntfInfo::LoadedNotVirgin() const noexcept { return FState->LoadedNotVirgin; }
TOpt TIntfInfo::ReconOpt() const noexcept { return FState->ReconOpt; }
uint32_t TIntfInfo::IntfInfoDwRes() const noexcept { return FState->IntfInfoDwRes; }
void TIntfInfo::SetDekliB(const TSimDeklaIntf* d) noexcept { FState->DekliB = d; }
TIntfPanelLink* TIntfInfo::IntfPanel() const noexcept { return FState->Panel; }

std::string TIntfInfo::GetIntfName() const { return FIntfName ? FIntfName() : std::string(); }

bool TIntfInfo::AdrDiffers(const TIntfInfo& o) const { return !AdrsEqual(FAdrs, o.FAdrs); }
TIntfType TIntfInfo::GetIntfType() const noexcept { return AmorphTypeToIntfType(FAmorphType); }

std::string TIntfInfo::LEN_INTFNAME() const {
    return korvex::UpperAscii(ReplaceUmlauts(GetIntfName()));
}

TPrivId TIntfInfo::GetPrivId() const {
    TPrivId id;
    if (FOwnerModul != nullptr) FOwnerModul->EdiObjToPrivId(this, id);
    return id;
}

std::string TIntfInfo::ArguText() const { return FSyms.FSym.empty() ? FSyms.FAbs : FSyms.FSym; }

TIntfInfo* TIntfInfo::InitBlind(TLAN_Func name, TAmorphType type, TMemBereich memBer) {
    // A type that is already set wins over the declared one, except after an old record or
    // SetV32Adr: there the declared type replaces it.
    if (FAmorphType == atNone || FState->V32Loaded) FAmorphType = type;
    FIntfName = std::move(name);
    FMemBer = memBer;
    return this;
}

TIntfInfo* TIntfInfo::InitUsed(TLAN_Func name, TAmorphType type, TMemBereich memBer) {
    InitBlind(std::move(name), type, memBer);
    // Bit 4 of Params or O__Opt marks an unused signal, but this counts only for old data. In the
    // other cases the signal is switched on.
    const bool off = FState->V32Loaded && ((FAdrs.Params & 4) != 0 || FAdrs.Opt == O__Opt);
    SetUsed(!off);
    return this;
}

// Use flag, scale, offset, fixed value and accessors are not reset here.
void TIntfInfo::AllesNull() {
    FAmorphType = atNone;
    FSyms = TSyms{};
    const TAdrs oldAdrs = FAdrs;
    FAdrs = TAdrs{};
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    FIntfName = {};
    FInvertiert = false;
}

void TIntfInfo::AddHintStr(std::string& hint) const {
    if (FSyms.FSym.empty()) return;
    if (!hint.empty()) hint += ";\r\n";
    hint += GetIntfName() + " " + FSyms.FSym + " (" + FSyms.FAbs + ")";
}

THintInfo TIntfInfo::HintInfoForOperandList() const {
    return THintInfo(ArguText().substr(0, 255), SymsAbsText(FSyms).substr(0, 255));
}

std::string TIntfInfo::VaterName() const {
    const TSimDeklaIntf* d = DeklaB();
    return d ? d->VaterName() : std::string();
}

std::string TIntfInfo::FriendName() const {
    const TSimDeklaIntf* d = DeklaB();
    return d ? d->FriendName() : std::string();
}

std::string TIntfInfo::MessageBarStr() const { return FSyms.FSym + "  (" + FSyms.FAbs + ")"; }

// A constant such as "#TRUE" does not count. An empty symbol does count when the signal is used,
// as the address itself is not looked at.
bool TIntfInfo::Has_E_A_M_DB_Adrs() const { return FUsed && (FSyms.FSym.empty() || FSyms.FSym[0] != '#'); }

// ---- values with undo ----

void TIntfInfo::SetScale_SI_digit(double value) {
    // An empty scale field gives NaN; a NaN scale would make every scaled access NaN.
    if (std::isnan(value) || value == FScale_SI_digit) return;
    // The step is recorded before the assignment because it needs the old value. Undo comes back
    // through this setter and so passes the same checks. Without an owner there is no undo
    // collection and the value is just stored.
    if (FOwnerModul != nullptr)
        TUnDoEditPriv<double>::Create(
            FOwnerModul->NeedUnDoEditColl(), value, FScale_SI_digit,
            [](TPrivObject& o, const double& v) { static_cast<TIntfInfo&>(o).SetScale_SI_digit(v); },
            "SetScale_SI_digit", *FOwnerModul, *this);
    FScale_SI_digit = value;
}

void TIntfInfo::SetFixedValue(double value) {
    // Unlike the scale, a fixed value may be NaN. It is stored without an undo step; as NaN never
    // equals itself, the comparison below would take a repeated NaN for a change.
    if (std::isnan(value)) {
        FFixedValue = value;
        return;
    }
    if (value == FFixedValue) return;
    if (FOwnerModul != nullptr)
        TUnDoEditPriv<double>::Create(
            FOwnerModul->NeedUnDoEditColl(), value, FFixedValue,
            [](TPrivObject& o, const double& v) { static_cast<TIntfInfo&>(o).SetFixedValue(v); }, "SetFixedValue",
            *FOwnerModul, *this);
    FFixedValue = value;
}

// ---- the signal record ----

void TIntfInfo::SaveIntfInfo(TZStream& s) const {
    std::string argu = ArguText();
    if (GSaveAbsolut) {
        const std::string abs = OperandText(FAdrs);
        // An address without a text falls back to the symbol, so that the operand is not lost in
        // the file.
        argu = abs.empty() ? FSyms.FSym : abs;
    }
    // The order and widths of these fields must match the 'S' branch of LoadIntfInfo; a new field
    // needs a new stream version there.
    s.WriteString(argu);
    s.WriteString(FSyms.FKom);
    s.WriteOrdinal(FAmorphType);
    s.WriteReal(FScale_SI_digit);
    s.WriteReal(FSpsOffset);
    s.WriteReal(FFixedValue);
    s.WriteDWord(FState->IntfInfoDwRes);
    s.WriteBoolean(FInvertiert);
    s.WriteBoolean(FUsed);
    s.WriteOrdinal(FAdrs.Opt);
}

void TIntfInfo::LoadIntfInfo(TZStream& s) {
    if (StreamFileVersion >= 'S') {
        // The text goes into the symbol field even if an absolute operand was saved. FAdrs is not
        // filled here; only the operand kind is kept, in ReconOpt.
        FSyms.FSym = s.ReadString();
        FSyms.FKom = s.ReadString();
        FAmorphType = AmorphFromByte(s.ReadOrdinal());
        FScale_SI_digit = s.ReadReal();
        FSpsOffset = s.ReadReal();
        FFixedValue = s.ReadReal();
        FState->IntfInfoDwRes = s.ReadDWord();
        FInvertiert = s.ReadBoolean();
        FUsed = s.ReadBoolean();
        const uint8_t o = s.ReadOrdinal();
        FState->ReconOpt = o < TOptCount ? static_cast<TOpt>(o) : ErrOpt;
    } else {
        // Records before 'S' carry none of these four values, so neutral ones are set: scale 1 and
        // offset 0.
        FScale_SI_digit = 1.0;
        FSpsOffset = 0.0;
        FFixedValue = 0.0;
        FState->IntfInfoDwRes = 0;
        if (StreamFileVersion >= 'R') {
            FSyms.FSym = s.ReadString();
            FSyms.FKom = s.ReadString();
            FAmorphType = AmorphFromByte(s.ReadOrdinal());
            FInvertiert = s.ReadBoolean();
            FUsed = s.ReadBoolean();
            const uint8_t o = s.ReadOrdinal();
            FState->ReconOpt = o < TOptCount ? static_cast<TOpt>(o) : ErrOpt;
        } else {
            LoadIntfInfoV32(s);
        }
    }
    FState->LoadedNotVirgin = true;
    // Must follow the reading of the texts, since the flag is derived from them.
    RefreshArguOk();
}

void TIntfInfo::LoadIntfInfoV32(TZStream& s) {
    FState->V32Loaded = true;
    const korvex::TStreamIntfInfoA rec = s.ReadIA();
    if (rec.AmorphType != 0) {
        // A signal already declared atANY keeps that type whatever the record says.
        if (FAmorphType != atANY) FAmorphType = AmorphFromByte(rec.AmorphType);
    } else {
        // Without a stored type the size code decides: 2 gives atSWord, and 5 or more gives
        // atNone.
        static const TAmorphType bySize[] = {atBit, atUByte, atSWord, atSDWord, atSingle};
        FAmorphType = rec.IntfType < 5 ? bySize[rec.IntfType] : atNone;
    }
    const TAdrs oldAdrs = FAdrs;
    FAdrs = AdrsFromStream(rec.Oper.Adr);
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    FSyms.FSym = rec.Oper.Sym;
    FSyms.FKom = rec.Oper.Kom;
    FSyms.FAbs.clear();
    // Params is a set of bits: 1 constant true, 2 constant false, 4 unused, 8 inverted. Params 10
    // (8 + 2) gives "#FALSE", inverted, and used unless Opt is O__Opt. With both 1 and 2 set, true
    // wins because it is applied last. The constants overwrite FSym, so they must come after the
    // symbol is taken from the record.
    if ((FAdrs.Params & 2) != 0) SetzeFalse();
    if ((FAdrs.Params & 1) != 0) SetzeTrue();
    FUsed = !((FAdrs.Params & 4) != 0 || FAdrs.Opt == O__Opt);
    FInvertiert = (FAdrs.Params & 8) != 0;
}

void TIntfInfo::ReadA(TZStream& s) {
    FState->V32Loaded = true;
    const korvex::TStreamOperand o = s.ReadA();
    const TAdrs oldAdrs = FAdrs;
    FAdrs = AdrsFromStream(o.Adr);
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    FSyms.FSym = o.Sym;
    FSyms.FKom = o.Kom;
    // This can only switch the signal on; an unused operand leaves the flag as it was. Type and
    // inversion are not part of this record.
    if ((FAdrs.Params & 4) == 0 && FAdrs.Opt != O__Opt) FUsed = true;
}

void TIntfInfo::ReadV32Immer0(TZStream& s) {
    // The boolean is consumed in both cases to keep the stream in step; a false one changes
    // nothing.
    if (s.ReadBoolean()) SetzeFalse();
}

void TIntfInfo::ReadV32Immer1(TZStream& s) {
    if (s.ReadBoolean()) SetzeTrue();
}

void TIntfInfo::ReadV32Invertiert(TZStream& s) { FInvertiert = s.ReadBoolean(); }

void TIntfInfo::SetzeTrue() {
    FSyms.FSym = "#TRUE";
    // Replaces the whole set: the address, type and binding flags drop out, so a used signal is
    // not ready to run until they are set again.
    FIntfStates = TIntfStates{isArguOk};
}

void TIntfInfo::SetzeFalse() {
    FSyms.FSym = "#FALSE";
    FIntfStates = TIntfStates{isArguOk};
}

void TIntfInfo::SetV32Adr(const TAdrs& a, TAmorphType t) {
    const TAdrs oldAdrs = FAdrs;
    FAdrs = a;
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    FAmorphType = t;
    // With this flag a later InitBlind replaces the type given here, and InitUsed judges the use
    // from this address.
    FState->V32Loaded = true;
}

void TIntfInfo::SetSewIposAdr(const TAdrs& a, TAmorphType t) {
    const TAdrs oldAdrs = FAdrs;
    FAdrs = a;
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    FAmorphType = t;
    // With the symbol empty, ArguText falls back to the absolute text set next.
    FSyms.FSym.clear();
    FSyms.FAbs = OperandText(a);
    FSyms.FKom.clear();
}

// ---- copying ----

void TIntfInfo::AssignIntf(const TIntfInfo& o) {
    FIntfName = o.FIntfName;
    FSyms = o.FSyms;
    FAmorphType = o.FAmorphType;
    const TAdrs oldAdrs = FAdrs;
    FAdrs = o.FAdrs;
    korvex::NoteSignalAddressChanged(*this, oldAdrs);
    // This may point at a cell inside the other signal. CopyAccessorsFrom corrects that, so the
    // pointer must be copied before that call.
    FIntfPtr = o.FIntfPtr;
    FScale_SI_digit = o.FScale_SI_digit;
    FSpsOffset = o.FSpsOffset;
    FInvertiert = o.FInvertiert;
    FUsed = o.FUsed;
    FMemBer = o.FMemBer;
    TState::CopyAccessorsFrom(*this, o);
    RefreshArguOk();
}

// Empty texts, atNone, an empty address, a null pointer or NaN in the dummy mean "leave as it is".
// Accessors, inversion, use and memory area have no such mark and are always taken over.
void TIntfInfo::AssignFromDummy(const TIntfInfo& d) {
    if (!d.GetIntfName().empty()) FIntfName = d.FIntfName;
    if (!SymsIsEmpty(d.FSyms)) FSyms = d.FSyms;
    if (d.FAmorphType != atNone) FAmorphType = d.FAmorphType;
    if (!AdrsIsEmpty(d.FAdrs)) {
        const TAdrs oldAdrs = FAdrs;
        FAdrs = d.FAdrs;
        korvex::NoteSignalAddressChanged(*this, oldAdrs);
    }
    if (d.FIntfPtr.V != nullptr) FIntfPtr = d.FIntfPtr;
    // Goes through the setter and so can be undone; the offset below is assigned directly.
    if (!std::isnan(d.FScale_SI_digit)) SetScale_SI_digit(d.FScale_SI_digit);
    if (!std::isnan(d.FSpsOffset)) FSpsOffset = d.FSpsOffset;
    TState::CopyAccessorsFrom(*this, d);
    FInvertiert = d.FInvertiert;
    FUsed = d.FUsed;
    FMemBer = d.FMemBer;
    RefreshArguOk();
}

void TIntfInfo::TState::CopyAccessorsFrom(TIntfInfo& s, const TIntfInfo& o) {
    s.SX = o.SX, s.SXX = o.SXX, s.SB = o.SB, s.SW = o.SW, s.SD = o.SD, s.SS = o.SS, s.SO = o.SO, s.SR = o.SR,
    s.SA = o.SA;
    s.GX = o.GX, s.GXX = o.GXX, s.GB = o.GB, s.GW = o.GW, s.GD = o.GD, s.GS = o.GS, s.GO = o.GO, s.GR = o.GR,
    s.GA = o.GA;
    s.FPokeMeth = o.FPokeMeth;
    s.FPeekMeth = o.FPeekMeth;
    s.FPokeOktoMeth = o.FPokeOktoMeth;
    s.FPeekOktoMeth = o.FPeekOktoMeth;
    // The copy's accessors work on the copy; one designating the other's own cells now
    // designates this signal's cells.
    auto own = [&](const uint32_t& cell, uint32_t& mine) {
        // If the other signal points at its FMeinTrue, the copy gets its own FMeinTrue. A pointer
        // to anything but these three cells stays and is shared by both signals.
        if (s.FIntfPtr.V == reinterpret_cast<const uint8_t*>(&cell)) s.FIntfPtr.V = reinterpret_cast<uint8_t*>(&mine);
    };
    own(o.FMeinMuell, s.FMeinMuell);
    own(o.FMeinTrue, s.FMeinTrue);
    own(o.FMeinFalse, s.FMeinFalse);
    // Needed last: the assignments above also copied the object part, which designates the other
    // signal.
    RebindTo(s, s);
}

// ---- readiness ----

bool TIntfInfo::ReadyToRun(TReadyToRunNeeds needs) const {
    // An unused signal never holds up the start. isKnownOk is not among the flags required below.
    if (needs == rrWarningsAllowed || !FUsed) return true;
    return FIntfStates.Has(isArguOk) && FIntfStates.Has(isAdrsOk) && FIntfStates.Has(isTypeOk) &&
           FIntfStates.Has(isIntfOk);
}

void TIntfInfo::RefreshArguOk() { FIntfStates.Set(isArguOk, !ArguText().empty()); }

void TIntfInfo::RefreshKnownOk() {
    // Known means that the sink has a data source; without a sink the flag is cleared.
    FIntfStates.Set(isKnownOk, FState->NotifySink != nullptr && FState->NotifySink->DatenUrsprung() != nullptr);
}

std::shared_ptr<TLocation> TIntfInfo::MyLocation() const {
    return std::make_shared<TLocationModul>(FOwnerModul, static_cast<const void*>(this));
}

void TIntfInfo::MyLocation(korvex::TLocationList& list, const std::string& sym) const {
    (void)sym;
    list.push_back(MyLocation());
}

// ---- the plant model's peek and poke of the value ----

void TIntfInfo::PeekValue(uint32_t& v) const {
    TPokeProc p;
    // The method depends on the signal's format. It has the type of a poke and hands the value
    // back through its argument.
    const_cast<TIntfInfo*>(this)->ElemNumGetMethod(p);
    // Cleared before the call, so that a signal without a method reads as 0.
    v = 0;
    if (p) p(v);
}

void TIntfInfo::PokeValue(uint32_t v) {
    TPokeProc p;
    ElemNumSetMethod(p);
    // Without a method for the format the value is dropped silently.
    if (p) p(v);
}

void TIntfInfo::PeekValueOkto(uint64_t& v) const {
    TPokeOktoProc p;
    const_cast<TIntfInfo*>(this)->ElemNumGetMethod(p);
    v = 0;
    if (p) p(v);
}

void TIntfInfo::PokeValueOkto(uint64_t v) {
    TPokeOktoProc p;
    ElemNumSetMethod(p);
    if (p) p(v);
}

// ---- sink ----

void TNotiIntfSink::HandleNotification(TNotifyActionSet actions) {
    TIntfInfo* owner = Owner();
    // The order of the tests is a priority. A destroyed source is only forgotten, not called any
    // more, even if its symbol changed as well.
    if (actions.Contains(naDestroyed)) {
        ClearDatenUrsprung();
    } else if (actions.Contains(naChangedSym)) {
        // The source still lives here, so it is told to drop this sink before the reference to it
        // is cleared.
        if (FDatenUrsprung != nullptr) FDatenUrsprung->SinkGestorben(this);
        ClearDatenUrsprung();
    } else if (actions.Contains(naChanged) || actions.Contains(naChangedAdr) || actions.Contains(naChangedKom)) {
        if (korvex::AdrTableHooks().RefreshRow) korvex::AdrTableHooks().RefreshRow(owner);
    }
    // The handled actions are cleared before the signal is activated again below.
    FNotifyActions = {};
    try {
        // Runs after all branches, also when none applied. Only EIntfInfoError is caught and
        // reported with its location; other exceptions reach the notifier.
        owner->DoAfterNotifyAktiviereArgu();
    } catch (const EIntfInfoError& e) {
        AddLocationError(e);
    }
}

std::string TNotiIntfSink::Debug_Modul() const {
    TModul* m = Owner()->Modul();
    return m ? m->Debug_Name() : std::string();
}

std::string TNotiIntfSink::Debug_Name() const {
    TModul* m = Owner()->Modul();
    return m ? "TNotiIntfSink " + m->Debug_Name() : "TNotiIntfSink";
}
