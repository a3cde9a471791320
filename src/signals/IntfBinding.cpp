// Binding a signal to where its value lives, and the typed accessors the scan calls.

#include "signals/IntfInfo.h"
#include "signals/IntfInfoState.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/ErrorNumbers.h"
#include "core/HintInfo.h"
#include "core/MakroException.h"
#include "core/MessageBoxes.h"
#include "core/NumText.h"
#include "core/RunModes.h"
#include "core/SiUnits.h"
#include "plant/Modul.h"
#include "signals/AmorphType.h"
#include "signals/Schnittstelle.h"

using korvex::NullObject;

namespace {

// Both are empty until the setters below install them. Without the first, the declarations of an
// owner module resolve to nullptr; without the second, the operands of the IsCds groups fail with
// IntfErrUnknownOpt.
korvex::TSimDeklaResolver GSimDekla;
korvex::TCdsImageResolver GCdsImage;

// The default of each width: setters do nothing, getters give zero.
template <class T>
void DefSet(TIntfInfo&, T) {}
// The addresses of DefSet and DefGet are also marks: RefreshIntfOk and G_IstGueltig take an
// accessor that still points to them as not bound.
template <class T>
T DefGet(TIntfInfo&) {
    return T{};
}

// Copied with memcpy because a value may start at any byte address, where a read through a cast
// pointer would be undefined. The bytes are taken in the order of the host.
template <class T>
T LoadAt(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void StoreAt(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The five IsCds groups differ only in width; UpdateIntf sends them all to the same resolver.
bool IsCdsBit(TOpt o) { return o == CiXOpt || o == CqXOpt || o == CmXOpt || o == PiXOpt || o == PqXOpt || o == PmXOpt; }
bool IsCdsByte(TOpt o) { return o == CiBOpt || o == CqBOpt || o == CmBOpt || o == PiBOpt || o == PqBOpt || o == PmBOpt; }
bool IsCdsWord(TOpt o) { return o == CiWOpt || o == CqWOpt || o == CmWOpt || o == PiWOpt || o == PqWOpt || o == PmWOpt; }
bool IsCdsDWord(TOpt o) { return o == CiDOpt || o == CqDOpt || o == CmDOpt || o == PiDOpt || o == PqDOpt || o == PmDOpt; }
bool IsCdsOkto(TOpt o) { return o == PiOOpt || o == PqOOpt || o == PmOOpt; }
bool IsCpu(TOpt o) { return o == CPOOpt || o == CPXOpt || o == CPBOpt || o == CPWOpt || o == CPDOpt; }
bool IsElem(TOpt o) { return o == ElXOpt || o == ElBOpt || o == ElWOpt || o == ElDOpt; }


// Round half to even, as the PLC side's rounding.
int64_t RoundEven(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

// A division by a zero scale or a value outside the 64-bit range raises (the program runs
// with floating-point exceptions; here they are checked explicitly).
int64_t CheckedRound(double v) {
    // The upper bound is 2^63, which no longer fits, so it is excluded; -2^63 still fits and
    // passes. The test must come before the conversion, because casting NaN, infinity or a value
    // out of range to an integer is undefined.
    if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
        throw EMakroException("Floating point division by zero or invalid operation");
    // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    return RoundEven(v);
}

double Divide(double value, double scale) {
    if (scale == 0.0) throw EMakroException("Floating point division by zero");
    return value / scale;
}

}  // namespace

// The accessor bodies (direct and through peek and poke methods).
struct TIntfBodies {
    static uint8_t* V(TIntfInfo& s) { return s.FIntfPtr.V; }
    // Direct bits; the own constant cells are renewed before every read (written only when
    // something wrote through them: a read leaves the signal's memory clean).
    static void RenewOwnCells(TIntfInfo& s) {
        if (s.FMeinTrue != 0xFFFFFFFF) s.FMeinTrue = 0xFFFFFFFF;
        if (s.FMeinFalse != 0) s.FMeinFalse = 0;
    }
    // The inequality works as an exclusive or: with FInvertiert set, a stored 0 reads as true.
    static bool GetXInv(TIntfInfo& s) {
        RenewOwnCells(s);
        return IntfBitIsSet(s.FIntfPtr) != s.FInvertiert;
    }
    // Inverts in the same way as GetXInv, so a value written through SX comes back unchanged
    // through GX.
    static void SetXInv(TIntfInfo& s, bool v) { IntfSetBitTo(s.FIntfPtr, v != s.FInvertiert); }
    // The stored bit without inversion, behind GXX. RefreshOldVal and ValChanged use it.
    static bool GetXRaw(TIntfInfo& s) {
        RenewOwnCells(s);
        return IntfBitIsSet(s.FIntfPtr);
    }
    static void SetXRaw(TIntfInfo& s, bool v) { IntfSetBitTo(s.FIntfPtr, v); }
    // For the constant operands: the answer does not depend on any cell or on FInvertiert, and
    // SetConst drops what is written.
    static bool GetTrue(TIntfInfo&) { return true; }
    static bool GetFalse(TIntfInfo&) { return false; }
    static void SetConst(TIntfInfo&, bool) {}
    static uint8_t GetB(TIntfInfo& s) { return *V(s); }
    static void SetB(TIntfInfo& s, uint8_t v) { *V(s) = v; }
    static uint16_t GetW(TIntfInfo& s) { return LoadAt<uint16_t>(V(s)); }
    static void SetW(TIntfInfo& s, uint16_t v) { StoreAt(V(s), v); }
    // Unlike the other direct setters this one writes only while the signal is used.
    static void SetSW(TIntfInfo& s, uint16_t v) {
        if (s.FUsed) StoreAt(V(s), v);
    }
    static uint32_t GetD(TIntfInfo& s) { return LoadAt<uint32_t>(V(s)); }
    static void SetD(TIntfInfo& s, uint32_t v) { StoreAt(V(s), v); }
    static float GetS(TIntfInfo& s) { return LoadAt<float>(V(s)); }
    static void SetS(TIntfInfo& s, float v) { StoreAt(V(s), v); }
    static uint64_t GetO(TIntfInfo& s) { return LoadAt<uint64_t>(V(s)); }
    static void SetO(TIntfInfo& s, uint64_t v) { StoreAt(V(s), v); }
    static double GetR(TIntfInfo& s) { return LoadAt<double>(V(s)); }
    static void SetR(TIntfInfo& s, double v) { StoreAt(V(s), v); }
    // Copies as many bytes as the operand is long; the caller's buffer must hold that many. A size
    // of zero or less copies nothing.
    static void SetA(TIntfInfo& s, const void* buf) {
        if (s.FIntfPtr.Size > 0) std::memcpy(V(s), buf, static_cast<size_t>(s.FIntfPtr.Size));
    }
    static void GetA(TIntfInfo& s, void* buf) {
        if (s.FIntfPtr.Size > 0) std::memcpy(buf, V(s), static_cast<size_t>(s.FIntfPtr.Size));
    }
    // Through the peek and poke methods (never inverted).
    static uint32_t Peek(TIntfInfo& s) {
        // Starts at zero, so a method that leaves its argument alone reads as 0.
        uint32_t c = 0;
        s.FPeekMeth(c);
        return c;
    }
    // The method takes a reference; it gets the local copy, so whatever it does to the value never
    // reaches the caller.
    static void Poke(TIntfInfo& s, uint32_t v) { s.FPokeMeth(v); }
    static uint64_t PeekO(TIntfInfo& s) {
        uint64_t c = 0;
        s.FPeekOktoMeth(c);
        return c;
    }
    static void PokeO(TIntfInfo& s, uint64_t v) { s.FPokeOktoMeth(v); }
    // Any value but zero counts as set, which suits ElemNumGetMethod: it delivers 0xFFFFFFFF for a
    // set bit.
    static bool GetXM(TIntfInfo& s) { return Peek(s) != 0; }
    static void SetXM(TIntfInfo& s, bool v) { Poke(s, v ? 1 : 0); }
    // The cast keeps the low byte, so a sign-extended 0xFFFFFFFF arrives as 0xFF. GetWM does the
    // same with the low word.
    static uint8_t GetBM(TIntfInfo& s) { return static_cast<uint8_t>(Peek(s)); }
    static void SetBM(TIntfInfo& s, uint8_t v) { Poke(s, v); }
    static uint16_t GetWM(TIntfInfo& s) { return static_cast<uint16_t>(Peek(s)); }
    static void SetWM(TIntfInfo& s, uint16_t v) { Poke(s, v); }
    static uint32_t GetDM(TIntfInfo& s) { return Peek(s); }
    static void SetDM(TIntfInfo& s, uint32_t v) { Poke(s, v); }
    // Floating-point values travel as their bit pattern, not as a converted number: 1.0 passes as
    // 0x3F800000.
    static float GetSM(TIntfInfo& s) { return std::bit_cast<float>(Peek(s)); }
    static void SetSM(TIntfInfo& s, float v) { Poke(s, std::bit_cast<uint32_t>(v)); }
    static uint64_t GetOM(TIntfInfo& s) { return PeekO(s); }
    static void SetOM(TIntfInfo& s, uint64_t v) { PokeO(s, v); }
    static double GetRM(TIntfInfo& s) { return std::bit_cast<double>(PeekO(s)); }
    static void SetRM(TIntfInfo& s, double v) { PokeO(s, std::bit_cast<uint64_t>(v)); }

    // Binds the accessors of s's format to the cells its pointer designates, or to the
    // peek and poke methods of an element operand.
    static void BindDirect(TIntfInfo& s);
    static void BindMethods(TIntfInfo& s, bool okto);
};

namespace korvex {
// A new resolver works from the next lookup on. Signals that are already bound keep their pointers
// and methods until UpdateIntf runs for them.
void SetSimDeklaResolver(TSimDeklaResolver resolver) { GSimDekla = std::move(resolver); }
void SetCdsImageResolver(TCdsImageResolver resolver) { GCdsImage = std::move(resolver); }
}  // namespace korvex

// An accessor is a plain function plus the signal it works on, so replacing the function is all it
// takes to change how the scan reaches the value.
template <class P, class F>
static void Bind(P& acc, F fn, TIntfInfo* self) {
    acc.Proc = fn;
    acc.Obj = self;
}

// Puts every accessor on a default, so the scan can call any of them on an unbound signal without
// a test: getters give zero and setters drop the value.
void TIntfInfo::ResetAccessors() {
    Bind(SX, &DefSet<bool>, this);
    Bind(SXX, &DefSet<bool>, this);
    Bind(SB, &DefSet<uint8_t>, this);
    Bind(SW, &DefSet<uint16_t>, this);
    Bind(SD, &DefSet<uint32_t>, this);
    Bind(SS, &DefSet<float>, this);
    Bind(SO, &DefSet<uint64_t>, this);
    Bind(SR, &DefSet<double>, this);
    Bind(SA, &DefSet<const void*>, this);
    Bind(GX, &DefGet<bool>, this);
    Bind(GXX, &DefGet<bool>, this);
    Bind(GB, &DefGet<uint8_t>, this);
    Bind(GW, &DefGet<uint16_t>, this);
    Bind(GD, &DefGet<uint32_t>, this);
    Bind(GS, &DefGet<float>, this);
    Bind(GO, &DefGet<uint64_t>, this);
    Bind(GR, &DefGet<double>, this);
    // GA fills a buffer of the caller and returns nothing, hence the empty setter as its default:
    // the buffer keeps its content.
    Bind(GA, &DefSet<void*>, this);
    FPokeMeth = [](uint32_t& v) { NullObject.NopPokeProc(v); };
    FPeekMeth = FPokeMeth;
    FPokeOktoMeth = [](uint64_t& v) { NullObject.NopOktoPokeProc(v); };
    FPeekOktoMeth = FPokeOktoMeth;
}

// An owner module goes before the declaration kept in the state, which counts only for a signal
// without owner. The result may be nullptr.
const TSimDeklaIntf* TIntfInfo::DeklaB() const {
    if (FOwnerModul != nullptr) return GSimDekla ? GSimDekla(*FOwnerModul, true) : nullptr;
    return FState->DekliB;
}

// Expects FIntfPtr to be resolved already. Only the accessors of the signal's own format are
// bound; those of the other formats are left as they were.
void TIntfBodies::BindDirect(TIntfInfo& s) {
    using B = TIntfBodies;
    switch (s.FAmorphType) {
        case atBit:
            // The pair SX and GX honours FInvertiert, the pair SXX and GXX shows the stored bit.
            Bind(s.SX, &B::SetXInv, &s), Bind(s.GX, &B::GetXInv, &s);
            Bind(s.SXX, &B::SetXRaw, &s), Bind(s.GXX, &B::GetXRaw, &s);
            break;
        case atUByte: case atMByte: case atHByte: case atCByte: case atASCII: case atS7String: case atSByte:
            Bind(s.SB, &B::SetB, &s), Bind(s.GB, &B::GetB, &s);
            break;
        case atUWord: case atMWord: case atHWord: case atCWord:
            Bind(s.SW, &B::SetW, &s), Bind(s.GW, &B::GetW, &s);
            break;
        case atSWord:
            Bind(s.SW, &B::SetSW, &s), Bind(s.GW, &B::GetW, &s);
            break;
        case atUDWord: case atMDWord: case atHDWord: case atCDWord: case atSDWord:
            Bind(s.SD, &B::SetD, &s), Bind(s.GD, &B::GetD, &s);
            break;
        case atSingle:
            Bind(s.SS, &B::SetS, &s), Bind(s.GS, &B::GetS, &s);
            break;
        case atANY:
            Bind(s.SA, &B::SetA, &s), Bind(s.GA, &B::GetA, &s);
            break;
        case atOkto:
            Bind(s.SO, &B::SetO, &s), Bind(s.GO, &B::GetO, &s);
            break;
        case atReal:
            Bind(s.SR, &B::SetR, &s), Bind(s.GR, &B::GetR, &s);
            break;
        // These formats have no accessor. The exception leaves UpdateIntf with isIntfOk already
        // cleared.
        case atNone: case atString:
            throw EIntfInfo("#101115_1750\r\nSchwerer Fehler in Element : " +
                            (s.FOwnerModul ? s.FOwnerModul->GetElName() : std::string()) + " " + AmorphTypeName(s.FAmorphType));
    }
}

// The width of the methods has to suit the format: 64-bit methods serve atOkto and atReal, 32-bit
// methods the formats up to atSingle. Any other pairing throws, atANY and atS7String included,
// since they do not fit into one peeked value.
void TIntfBodies::BindMethods(TIntfInfo& s, bool okto) {
    using B = TIntfBodies;
    if (okto) {
        if (s.FAmorphType == atOkto)
            Bind(s.SO, &B::SetOM, &s), Bind(s.GO, &B::GetOM, &s);
        else if (s.FAmorphType == atReal)
            Bind(s.SR, &B::SetRM, &s), Bind(s.GR, &B::GetRM, &s);
        else
            throw EMakroException("#101113_1815\r\nUnbekannter AmorphType " + AmorphTypeName(s.FAmorphType));
        return;
    }
    switch (s.FAmorphType) {
        case atBit:
            Bind(s.SX, &B::SetXM, &s), Bind(s.GX, &B::GetXM, &s);
            // Both pairs get the same bodies, because there is no inversion on this way.
            Bind(s.SXX, &B::SetXM, &s), Bind(s.GXX, &B::GetXM, &s);
            break;
        case atUByte: case atMByte: case atHByte: case atCByte: case atASCII: case atSByte:
            Bind(s.SB, &B::SetBM, &s), Bind(s.GB, &B::GetBM, &s);
            break;
        case atUWord: case atMWord: case atHWord: case atCWord: case atSWord:
            Bind(s.SW, &B::SetWM, &s), Bind(s.GW, &B::GetWM, &s);
            break;
        case atUDWord: case atMDWord: case atHDWord: case atCDWord: case atSDWord:
            Bind(s.SD, &B::SetDM, &s), Bind(s.GD, &B::GetDM, &s);
            break;
        case atSingle:
            Bind(s.SS, &B::SetSM, &s), Bind(s.GS, &B::GetSM, &s);
            break;
        default:
            throw EMakroException("#101113_1815\r\nUnbekannter AmorphType " + AmorphTypeName(s.FAmorphType));
    }
}

// FIntfPtr is a raw address into the image areas. When these are replaced, the generation number
// differs from the one noted at the last binding, and the signal must be bound again.
void TIntfInfo::UpdateIntfIfImageMoved() {
    if (FUsed && FArguState == asOK && FState->ImageGeneration != korvex::ImageAreasGeneration()) UpdateIntf();
}

// Turns a failure into a trace entry with element name and operand, so the caller can go on to
// further signals.
void TIntfInfo::FollowImageAreas() {
    try {
        UpdateIntfIfImageMoved();
    } catch (const std::exception& e) {
        TraceMsg(std::string("#261227_1650 ") + (FOwnerModul ? FOwnerModul->GetElName() : std::string()) + " " + ArguText() + ": " + e.what());
    }
}

// Resolves the address to a pointer or to methods, binds the accessors of the format and then
// refreshes isIntfOk. Whatever cannot be resolved ends on the default accessors.
void TIntfInfo::UpdateIntf() {
    // Leaves before the generation is noted, so UpdateIntfIfImageMoved still sees the difference
    // later.
    if (MessageSuppressCount > 0) return;
    // Noted before the address is resolved: an address that fails is not tried again by
    // UpdateIntfIfImageMoved until the areas change once more.
    FState->ImageGeneration = korvex::ImageAreasGeneration();
    // Cleared first, so an exception anywhere below leaves the signal marked as not bound.
    FIntfStates.Exclude(isIntfOk);
    int32_t err = 0;
    if (FArguState == asOK) {
        const TOpt o = FAdrs.Opt;
        TSchnittstelle& image = Schnittstelle();
        // Stays true for operands whose pointer leads to real cells, which BindDirect then serves.
        // Constants and element operands bind their accessors themselves.
        bool direct = true;
        if (o == TRUOpt || o == FALOpt) {
            // The pointer still leads to a cell of the signal itself, for code that reads through
            // FIntfPtr instead of the accessors.
            FIntfPtr = {reinterpret_cast<uint8_t*>(o == TRUOpt ? &FMeinTrue : &FMeinFalse), 1, 1};
            Bind(SX, &TIntfBodies::SetConst, this), Bind(SXX, &TIntfBodies::SetConst, this);
            auto get = o == TRUOpt ? &TIntfBodies::GetTrue : &TIntfBodies::GetFalse;
            Bind(GX, get, this), Bind(GXX, get, this);
            direct = false;
        } else if (IsCdsBit(o) || IsCdsByte(o) || IsCdsWord(o) || IsCdsDWord(o) || IsCdsOkto(o)) {
            if (GCdsImage)
                FIntfPtr = GCdsImage(FAdrs, err);
            else
                err = IntfErrUnknownOpt;
        } else if (IsCpu(o)) {
            // The PLC element that the owner belongs to resolves it in its own data.
            if (TModul* cpu = FOwnerModul ? FOwnerModul->GetCPU() : nullptr)
                cpu->GiveCpuIntf(FAdrs, err, FIntfPtr);
            else
                err = IntfErrUnknownOpt;
        } else if (IsElem(o) || o == ElOOpt) {
            direct = false;
            const TSimDeklaIntf* dekla = DeklaB();
            const void* object = nullptr;
            bool found = false;
            if (dekla != nullptr) {
                // For element operands the address holds no memory location: its DBNr, ByteNr and
                // BitNr are the numbers under which the declaration finds the two methods.
                if (o == ElOOpt)
                    found = dekla->ElemNumMethodsOkto(FAdrs.DBNr, FAdrs.ByteNr, FAdrs.BitNr, FPeekOktoMeth,
                                                      FPokeOktoMeth, object);
                else
                    found = dekla->ElemNumMethods(FAdrs.DBNr, FAdrs.ByteNr, FAdrs.BitNr, FPeekMeth, FPokeMeth, object);
            }
            if (!found) {
                err = IntfErrUnknownOpt;
            } else if (object == this) {
                // The script refers to its own signal.
                err = 0;
                // Reading such a signal would call its own accessor again without end. asErr
                // resets the accessors and the methods just fetched; it also leads into the
                // failure branch below, although err is 0.
                SetArguState(asErr);
                ErrorBox("#110705_1229\r\nZirkelbezug: \r\n" + ArguText());
            } else {
                // There is no cell behind an element operand; all access goes through the methods.
                FIntfPtr.V = nullptr;
                TIntfBodies::BindMethods(*this, o == ElOOpt);
            }
        } else if (o == DArOpt || o == DStOpt || o == DUDOpt) {
            FIntfPtr = image.GiveIntf(FAdrs, DeklaB(), err);
            // The byte length comes from the parsed type, as the address alone does not tell how
            // long an array, structure or UDT is.
            const int32_t size = o == DArOpt ? FParaTyp.ArrByteSize : o == DStOpt ? FParaTyp.StruByteSize
                                                                                  : FParaTyp.UdtByteSize;
            FIntfPtr.Size = size;
            // Moves the pointer to the lowest address of the block, because GetA and SetA copy
            // upwards from V. With a size of 10 it goes back 9 bytes, and the copy ends on the
            // byte that GiveIntf returned.
            if (err == 0 && size > 1) FIntfPtr.V -= size - 1;
        } else if (o == DSROpt) {
            FIntfPtr = image.GiveIntf(FAdrs, DeklaB(), err);
            FIntfPtr.Size = 1;
        } else {
            const TSimDeklaIntf* dekla = FOwnerModul ? (GSimDekla ? GSimDekla(*FOwnerModul, false) : nullptr) : FState->DekliB;
            FIntfPtr = image.GiveIntf(FAdrs, dekla, err);
        }
        // Only after a successful lookup, so no accessor is bound to a pointer that was not
        // resolved.
        if (err == 0 && direct) TIntfBodies::BindDirect(*this);
    }
    if (FArguState != asOK || err != 0) {
        ResetAccessors();
        // Code that writes through the pointer now hits a spare cell of the signal instead of the
        // image or a cell that is gone.
        FIntfPtr = {reinterpret_cast<uint8_t*>(&FMeinMuell), 1, 0};
        // An empty operand is an ordinary state and ends quietly. Every other failure throws,
        // after accessors and pointer have been made harmless.
        if (FAdrs.Opt != O__Opt)
            throw EUpdateAdr("#141224_1837 Adresse nicht vorhanden/nicht gültig:" + ErrorNumberText(err), MyLocation());
        return;
    }
    RefreshIntfOk();
}

// Looks at the setter of the signal's format: anything but the default counts as bound. The
// constants pass too, because SetConst is a different function from DefSet.
void TIntfInfo::RefreshIntfOk() {
    auto bound = [](auto& acc, auto def) { return acc.Proc != def; };
    bool ok = false;
    switch (FAmorphType) {
        case atBit: ok = bound(SX, &DefSet<bool>); break;
        case atUByte: case atSByte: case atMByte: case atHByte: case atCByte: case atASCII: case atS7String:
            ok = bound(SB, &DefSet<uint8_t>);
            break;
        case atUWord: case atSWord: case atMWord: case atHWord: case atCWord: ok = bound(SW, &DefSet<uint16_t>); break;
        case atUDWord: case atSDWord: case atMDWord: case atHDWord: case atCDWord:
            ok = bound(SD, &DefSet<uint32_t>);
            break;
        case atSingle: ok = bound(SS, &DefSet<float>); break;
        case atOkto: ok = bound(SO, &DefSet<uint64_t>); break;
        case atReal: ok = bound(SR, &DefSet<double>); break;
        // A block also needs a cell and a length; with a size of 0 its accessors would copy
        // nothing.
        case atANY: ok = FIntfPtr.V != nullptr && FIntfPtr.Size > 0 && bound(SA, &DefSet<const void*>); break;
        case atNone: case atString: return;
    }
    FIntfStates.Set(isIntfOk, ok);
}

// The same test for the reading side, taken from the getters at the moment of the call and not
// from the flag isIntfOk.
bool TIntfInfo::G_IstGueltig() const {
    switch (FAmorphType) {
        case atBit: return GX.Proc != &DefGet<bool>;
        case atUByte: case atSByte: case atMByte: case atHByte: case atCByte: case atASCII:
            return GB.Proc != &DefGet<uint8_t>;
        case atUWord: case atSWord: case atMWord: case atHWord: case atCWord: return GW.Proc != &DefGet<uint16_t>;
        case atUDWord: case atSDWord: case atMDWord: case atHDWord: case atCDWord: return GD.Proc != &DefGet<uint32_t>;
        case atSingle: return GS.Proc != &DefGet<float>;
        case atANY: return GA.Proc != &DefSet<void*>;
        case atOkto: return GO.Proc != &DefGet<uint64_t>;
        case atReal: return GR.Proc != &DefGet<double>;
        default: return false;
    }
}

// ---- values ----

double TIntfInfo::ValueAsREAL() const {
    // An unused signal answers with its fixed value. For the others the cast follows the format:
    // 0xFFFF reads as 65535 in atUWord and as -1 in atSWord. No scale is applied, and formats that
    // are not listed give 0.
    if (!FUsed) return FFixedValue;
    switch (FAmorphType) {
        case atUByte: return GB();
        case atSByte: return static_cast<int8_t>(GB());
        case atCByte: return BcdToInt(GB());
        case atUWord: return GW();
        case atSWord: return static_cast<int16_t>(GW());
        case atCWord: return BcdWordToInt(GW());
        case atUDWord: return GD();
        case atSDWord: return static_cast<int32_t>(GD());
        case atCDWord: return BcdDWordToInt(GD());
        case atSingle: return GS();
        case atOkto: return static_cast<double>(GO());
        case atReal: return GR();
        default: return 0.0;
    }
}

// The counterpart of ValueAsREAL, but without a look at FUsed: the fixed value is not changed
// here.
void TIntfInfo::SetValueAsReal(double value) {
    try {
        // Both floating-point formats leave before the rounding, so they keep their fraction and
        // are not bound to the 64-bit integer range.
        if (FAmorphType == atSingle) return SS(static_cast<float>(value));
        if (FAmorphType == atReal) return SR(value);
        // Only the 64-bit range is checked; the casts below keep the low bits. 70000 written to an
        // atUWord signal arrives as 4464.
        const int64_t r = CheckedRound(value);
        switch (FAmorphType) {
            case atUByte: case atSByte: SB(static_cast<uint8_t>(r)); break;
            case atCByte: SB(ByteToBcd(static_cast<uint8_t>(r))); break;
            case atUWord: case atSWord: SW(static_cast<uint16_t>(r)); break;
            case atCWord: SW(IntToBcdWord(static_cast<int32_t>(r))); break;
            case atUDWord: case atSDWord: SD(static_cast<uint32_t>(r)); break;
            case atCDWord: SD(IntToBcdDWord(static_cast<int32_t>(r))); break;
            case atOkto: SO(static_cast<uint64_t>(r)); break;
            default: break;
        }
    } catch (...) {
        // A value that cannot be written leaves the signal as it was.
    }
}

// Multiplies the raw number by the SI value of one digit: with a scale of 0.001 a raw 1500 gives
// 1.5. The fixed value of an unused signal is already in SI and is not scaled.
double TIntfInfo::GetScaledValue_SI() const {
    if (!FUsed) return FFixedValue;
    switch (FAmorphType) {
        // Read as the unsigned value it is; the stored format stays.
        case atUWord: return GW() * FScale_SI_digit;
        case atSWord: return static_cast<int16_t>(GW()) * FScale_SI_digit;
        case atSDWord: return static_cast<int32_t>(GD()) * FScale_SI_digit;
        case atSingle: return GS() * FScale_SI_digit;
        case atOkto: return static_cast<double>(GO()) * FScale_SI_digit;
        case atReal: return GR() * FScale_SI_digit;
        default: return 0.0;
    }
}

// Divides by the scale and rounds for the integer formats: 1.5 at a scale of 0.001 is written as
// 1500. Unlike SetValueAsReal it lets a zero scale or an impossible value reach the caller as an
// exception.
void TIntfInfo::SetScaledValue_SI(double value) {
    if (!FUsed) {
        FFixedValue = value;
        return;
    }
    switch (FAmorphType) {
        case atSWord:
            // Only the 16-bit format catches the error, to add the advice about scaling or a wider
            // type before throwing again.
            try {
                SW(static_cast<uint16_t>(CheckedRound(Divide(value, FScale_SI_digit))));
            } catch (const std::exception& e) {
                throw EMakroException(std::string("#130831_0904\r\n") + e.what() + "\r\nCheck scaling or change to DINT");
            }
            break;
        case atSDWord: SD(static_cast<uint32_t>(CheckedRound(Divide(value, FScale_SI_digit)))); break;
        case atOkto: SO(static_cast<uint64_t>(CheckedRound(Divide(value, FScale_SI_digit)))); break;
        case atSingle: SS(static_cast<float>(Divide(value, FScale_SI_digit))); break;
        case atReal: SR(Divide(value, FScale_SI_digit)); break;
        default: break;
    }
}

// Goes through SI and converts last, so the scale has the same meaning as in GetScaledValue_SI.
// The rounding throws when the result is not finite, for instance for a NaN in an atSingle cell.
int32_t TIntfInfo::GetScaledValue_my() const {
    auto my = [](double si) { return static_cast<int32_t>(CheckedRound(korvex::SiToMy(si))); };
    if (!FUsed) return my(FFixedValue);
    switch (FAmorphType) {
        case atSWord: return my(static_cast<int16_t>(GW()) * FScale_SI_digit);
        case atSDWord: return my(static_cast<int32_t>(GD()) * FScale_SI_digit);
        case atSingle: return my(GS() * FScale_SI_digit);
        case atOkto: return my(static_cast<double>(GO()) * FScale_SI_digit);
        case atReal: return my(GR() * FScale_SI_digit);
        default: return 0;
    }
}

// Converted to SI at once, because both the fixed value and the scale are in SI. The exceptions of
// Divide and CheckedRound go to the caller as they are.
void TIntfInfo::SetScaledValue_my(int32_t value_my) {
    const double si = korvex::MyToSi(value_my);
    if (!FUsed) {
        FFixedValue = si;
        return;
    }
    switch (FAmorphType) {
        case atSWord: SW(static_cast<uint16_t>(CheckedRound(Divide(si, FScale_SI_digit)))); break;
        case atSDWord: SD(static_cast<uint32_t>(CheckedRound(Divide(si, FScale_SI_digit)))); break;
        case atOkto: SO(static_cast<uint64_t>(CheckedRound(Divide(si, FScale_SI_digit)))); break;
        case atSingle: SS(static_cast<float>(Divide(si, FScale_SI_digit))); break;
        case atReal: SR(Divide(si, FScale_SI_digit)); break;
        default: break;
    }
}

// The offset counts in raw digits and is taken off before scaling: raw 1500, offset 500 and scale
// 0.001 give 1.0. The fixed value of an unused signal comes back without the offset.
double TIntfInfo::ScaledValueOffset_SI() const {
    if (!FUsed) return FFixedValue;
    switch (FAmorphType) {
        case atSWord: return (static_cast<int16_t>(GW()) - FSpsOffset) * FScale_SI_digit;
        case atSDWord: return (static_cast<int32_t>(GD()) - FSpsOffset) * FScale_SI_digit;
        case atSingle: return (GS() - FSpsOffset) * FScale_SI_digit;
        case atOkto: return (static_cast<double>(GO()) - FSpsOffset) * FScale_SI_digit;
        case atReal: return (GR() - FSpsOffset) * FScale_SI_digit;
        default: return 0.0;
    }
}

// Takes the snapshot that ValChanged compares with. Formats up to 32 bits share OldVal, the 64-bit
// ones use OldOktoVal, and floating-point values are kept as bit patterns. The remaining formats
// record nothing.
void TIntfInfo::RefreshOldVal() {
    if (!FUsed) return;
    switch (FAmorphType) {
        case atBit: FState->OldVal = GXX() ? 0xFFFFFFFF : 0; break;
        case atUByte: case atSByte: case atMByte: case atHByte: case atCByte: FState->OldVal = GB(); break;
        case atUWord: case atSWord: case atMWord: case atHWord: case atCWord: FState->OldVal = GW(); break;
        case atUDWord: case atSDWord: case atMDWord: case atHDWord: case atCDWord: FState->OldVal = GD(); break;
        case atSingle: FState->OldVal = std::bit_cast<uint32_t>(GS()); break;
        case atOkto: FState->OldOktoVal = GO(); break;
        case atReal: FState->OldOktoVal = std::bit_cast<uint64_t>(GR()); break;
        default: break;
    }
}

// Reports a difference from the last RefreshOldVal and does not renew the snapshot, so it stays
// true until the caller refreshes or the old value returns. An unused signal never reports a
// change.
bool TIntfInfo::ValChanged() const {
    if (!FUsed) return false;
    switch (FAmorphType) {
        // No snapshot is taken for the text formats, so they never count as changed; atANY has
        // none either and always does.
        case atNone: case atASCII: case atString: case atS7String: return false;
        case atANY: return true;
        // Compares the stored bit, so switching the inversion alone is no change.
        case atBit: return GXX() != (FState->OldVal != 0);
        case atUByte: case atSByte: case atMByte: case atHByte: case atCByte: return GB() != (FState->OldVal & 0xFF);
        case atUWord: case atSWord: case atMWord: case atHWord: case atCWord: return GW() != (FState->OldVal & 0xFFFF);
        case atUDWord: case atSDWord: case atMDWord: case atHDWord: case atCDWord: return GD() != FState->OldVal;
        // Comparing bit patterns makes an unchanged NaN equal to itself, while a step from 0.0 to
        // -0.0 counts as a change.
        case atSingle: return std::bit_cast<uint32_t>(GS()) != FState->OldVal;
        case atOkto: return GO() != FState->OldOktoVal;
        case atReal: return std::bit_cast<uint64_t>(GR()) != FState->OldOktoVal;
    }
    return false;
}

// ---- peek and poke of this signal for element scripts ----

void TIntfInfo::ElemNumSetMethod(TPokeProc& meth) {
    // The methods keep this pointer, so the signal has to outlive them. They call the accessor
    // only when they run, so they follow a later rebinding, and a bit passes through the signal's
    // inversion.
    TIntfInfo* s = this;
    switch (FAmorphType) {
        case atBit: meth = [s](uint32_t& v) { s->SX(v != 0); }; break;
        case atUByte: case atMByte: case atHByte: case atCByte: case atASCII: case atSByte:
            meth = [s](uint32_t& v) { s->SB(static_cast<uint8_t>(v)); };
            break;
        case atUWord: case atMWord: case atHWord: case atCWord: case atSWord:
            meth = [s](uint32_t& v) { s->SW(static_cast<uint16_t>(v)); };
            break;
        case atUDWord: case atMDWord: case atHDWord: case atCDWord: case atSDWord:
            meth = [s](uint32_t& v) { s->SD(v); };
            break;
        case atSingle: meth = [s](uint32_t& v) { s->SS(std::bit_cast<float>(v)); }; break;
        // Formats without a 32-bit value still get a method, so the caller never holds an empty
        // one.
        default: meth = [](uint32_t& v) { NullObject.NopPokeProc(v); }; break;
    }
}

// The reading side: the method writes the value into its argument. Signed formats are extended to
// 32 bits, so 0xFF gives 0xFFFFFFFF for atSByte but 0x000000FF for atUByte.
void TIntfInfo::ElemNumGetMethod(TPokeProc& meth) {
    TIntfInfo* s = this;
    switch (FAmorphType) {
        case atBit: meth = [s](uint32_t& v) { v = s->GX() ? 0xFFFFFFFF : 0; }; break;
        case atUByte: case atMByte: case atHByte: case atCByte: case atASCII: meth = [s](uint32_t& v) { v = s->GB(); }; break;
        case atSByte: meth = [s](uint32_t& v) { v = static_cast<uint32_t>(static_cast<int8_t>(s->GB())); }; break;
        case atUWord: case atMWord: case atHWord: case atCWord: meth = [s](uint32_t& v) { v = s->GW(); }; break;
        case atSWord: meth = [s](uint32_t& v) { v = static_cast<uint32_t>(static_cast<int16_t>(s->GW())); }; break;
        case atUDWord: case atMDWord: case atHDWord: case atCDWord: case atSDWord:
            meth = [s](uint32_t& v) { v = s->GD(); };
            break;
        case atSingle: meth = [s](uint32_t& v) { v = std::bit_cast<uint32_t>(s->GS()); }; break;
        default: meth = [](uint32_t& v) { NullObject.NopPokeProc(v); }; break;
    }
}

// The 64-bit variant, for atOkto and atReal only; atReal is handed over as a bit pattern. Other
// formats get the null object's method.
void TIntfInfo::ElemNumSetMethod(TPokeOktoProc& meth) {
    TIntfInfo* s = this;
    if (FAmorphType == atOkto)
        meth = [s](uint64_t& v) { s->SO(v); };
    else if (FAmorphType == atReal)
        meth = [s](uint64_t& v) { s->SR(std::bit_cast<double>(v)); };
    else
        meth = [](uint64_t& v) { NullObject.NopOktoPokeProc(v); };
}

// Mirrors the setter above: a double leaves as its bit pattern, which GetRM turns back into the
// same number.
void TIntfInfo::ElemNumGetMethod(TPokeOktoProc& meth) {
    TIntfInfo* s = this;
    if (FAmorphType == atOkto)
        meth = [s](uint64_t& v) { v = s->GO(); };
    else if (FAmorphType == atReal)
        meth = [s](uint64_t& v) { v = std::bit_cast<uint64_t>(s->GR()); };
    else
        meth = [](uint64_t& v) { NullObject.NopOktoPokeProc(v); };
}
