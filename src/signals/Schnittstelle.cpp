/*
 * Turns an operand address into a pointer, a size and, for bits, a mask into the simulated
 * controller memory. GiveIntf picks the access width from the operand kind and passes on to
 * GiveBit or to a width method, which checks the kind and ends in GiveN; GiveN picks the memory:
 * an image area, a data block, an instance or the emulated CPU. Failures give IntfDummy or
 * IntfNone with a code in errCode. The image areas are reached through the global bases EAdr, AAdr
 * and MAdr, which can be exchanged; after that the tops and the generation counter must be brought
 * up to date.
 */
#include "signals/Schnittstelle.h"

#include "core/platform/SharedMemory.h"
#include "signals/MapViewHeader.h"
#include "core/MakroExceptionBase.h"

#include <cstring>

namespace {

// These arrays are what the global bases point to from the start. Being static they begin zeroed
// and last as long as the program.
alignas(8) uint8_t HeapE[ImageAreaSize];
alignas(8) uint8_t HeapA[ImageAreaSize];
alignas(8) uint8_t HeapM[ImageAreaSize];

// Borrowed, not owned. While it is null, data block operands fail with the "missing" codes and
// instance operands without a script declaration get IntfDummy.
TDbMemory* GDbMemory = nullptr;

// The memory is one of two independent properties of a kind, the other being its width (TAccess).
// PEWOpt, for example, is E with Word, and DSROpt is Db with Byte.
enum class TMem : uint8_t { None, E, A, M, Db, Inst, Vater, Friend, Cpu };

// The memory that a kind designates (the same for every access width).
TMem MemOfOpt(TOpt o) noexcept {
    // Peripheral kinds share the area of the matching image kinds, so PEB and EB with the same
    // number reach the same byte. TRUOpt, FALOpt and O__Opt have no memory and fall to None;
    // GiveBit deals with them before it asks for one.
    switch (o) {
        case E__Opt: case EB_Opt: case EW_Opt: case ED_Opt: case EO_Opt:
        case PEBOpt: case PEWOpt: case PEDOpt: case PEOOpt:
            return TMem::E;
        case A__Opt: case AB_Opt: case AW_Opt: case AD_Opt: case AO_Opt:
        case PABOpt: case PAWOpt: case PADOpt: case PAOOpt:
            return TMem::A;
        case M__Opt: case MB_Opt: case MW_Opt: case MD_Opt: case MO_Opt:
            return TMem::M;
        case DX_Opt: case DY_Opt: case DW_Opt: case DD_Opt: case DO_Opt:
        case DArOpt: case DStOpt: case DUDOpt: case DSROpt:
            return TMem::Db;
        case IXSOpt: case IBSOpt: case IWSOpt: case IDSOpt: case IOSOpt:
            return TMem::Inst;
        case ViXOpt: case ViBOpt: case ViWOpt: case ViDOpt: case ViOOpt:
            return TMem::Vater;
        case FiXOpt: case FiBOpt: case FiWOpt: case FiDOpt: case FiOOpt:
            return TMem::Friend;
        case CPXOpt: case CPBOpt: case CPWOpt: case CPDOpt: case CPOOpt:
            return TMem::Cpu;
        default:
            return TMem::None;
    }
}

// Access width of a kind as GiveIntf resolves it: 1 bit, 1 byte, 2, 4, 8, 0 block, -1 none.
enum class TAccess : uint8_t { None, Bit, Byte, Word, DWord, Okto, Block };

TAccess AccessOfOpt(TOpt o) noexcept {
    // A new kind has to be entered both here and in MemOfOpt: without a width GiveIntf answers
    // IntfErrUnknownOpt, and without a memory GiveN answers the caller's unknownCode. O__Opt has
    // no width here, so GiveIntf rejects it and only a direct call of GiveBit resolves it.
    switch (o) {
        case A__Opt: case DX_Opt: case E__Opt: case IXSOpt: case M__Opt: case TRUOpt: case FALOpt:
        case ViXOpt: case FiXOpt: case CPXOpt:
            return TAccess::Bit;
        case AB_Opt: case DY_Opt: case EB_Opt: case IBSOpt: case MB_Opt: case PEBOpt: case PABOpt:
        case ViBOpt: case FiBOpt: case CPBOpt: case DSROpt:
            return TAccess::Byte;
        case AW_Opt: case DW_Opt: case EW_Opt: case IWSOpt: case MW_Opt: case PEWOpt: case PAWOpt:
        case ViWOpt: case FiWOpt: case CPWOpt:
            return TAccess::Word;
        case AD_Opt: case DD_Opt: case ED_Opt: case IDSOpt: case MD_Opt: case PEDOpt: case PADOpt:
        case ViDOpt: case FiDOpt: case CPDOpt:
            return TAccess::DWord;
        case CPOOpt: case AO_Opt: case EO_Opt: case MO_Opt: case DO_Opt: case IOSOpt: case PAOOpt:
        case PEOOpt: case ViOOpt: case FiOOpt:
            return TAccess::Okto;
        case DArOpt: case DStOpt: case DUDOpt:
            return TAccess::Block;
        default:
            return TAccess::None;
    }
}

// Byte n of a data block, for a value of s bytes; IntfDummy and a code on failure.
uint8_t* DbPointer(uint16_t dbNr, uint32_t n, uint32_t s, bool bit, int32_t& errCode) {
    // Expects errCode to be 0 on entry, since success leaves it untouched; GiveN and GiveBit clear
    // it first.
    TDbMemory* mem = GDbMemory;
    const int32_t missing = bit ? IntfErrDbBitMissing : IntfErrDbMissing;
    if (mem == nullptr) {
        errCode = missing;
        return IntfDummy;
    }
    int32_t e = 0;
    uint8_t* start = mem->GiveDbStart(dbNr, e);
    if (e != 0) {
        errCode = e;
        return IntfDummy;
    }
    // A null start without an error means the block is not there yet. GiveDBlock is then asked for
    // it once, and the start has to be fetched again because the first answer was null.
    if (start == nullptr) {
        if (!mem->GiveDBlock(dbNr)) {
            errCode = missing;
            return IntfDummy;
        }
        start = mem->GiveDbStart(dbNr, e);
        if (e != 0) {
            errCode = e;
            return IntfDummy;
        }
    }
    const int32_t len = mem->DBLen(dbNr);
    // The sign of len is tested before the cast, as a negative length would otherwise turn into a
    // huge unsigned limit. An access may end exactly at the block's end: n = 10 with s = 4 needs
    // at least 14 bytes.
    if (start == nullptr || len < 0 || n + s > static_cast<uint32_t>(len)) {
        errCode = bit ? IntfErrDbBitRange : IntfErrDbRange;
        return IntfDummy;
    }
    // Blocks are stored downwards: byte 0 lies at start and byte n at start - n. The result is the
    // lowest address of the value, which is its last byte. A word at n = 4 gives start - 5, with
    // byte 4 above byte 5, so a little-endian processor reads it directly with byte 4 as the high
    // byte.
    return start - n - (s - 1);
}

uint8_t* InstancePointer(uint8_t* start, uint32_t n, uint32_t s) {
    // Same downward layout as in DbPointer. A null start yields IntfDummy without an error code,
    // so errCode alone does not tell that the instance is absent.
    return start == nullptr ? IntfDummy : start - n - (s - 1);
}

const TSimDeklaIntf& AsScriptDekla(const TSimDeklaIntf& d) {
    // Only checks and hands back the same object; the exception leaves GiveN before any CPU
    // operand is resolved.
    if (!d.IsScriptDekla()) throw EMakroException("Invalid class typecast: the declaration block is no script's");
    return d;
}

uint8_t* AreaBase(TMem m) noexcept {
    // Reads the global bases at each call, so a lookup follows an exchanged area at once, while
    // pointers handed out earlier do not.
    switch (m) {
        case TMem::E: return EAdr;
        case TMem::A: return AAdr;
        case TMem::M: return MAdr;
        default: return nullptr;
    }
}

korvex::TImageAreasListener& AreasListener() {
    // A local static is built on first use, so a listener can be registered even while other
    // static objects are still being initialised.
    static korvex::TImageAreasListener listener;
    return listener;
}

}  // namespace

// These are constant initialisers, so bases and tops are valid before any constructor of a static
// object runs. Code that assigns a base must then renew its top, which ImageAreasChanged does.
uint8_t* EAdr = HeapE;
uint8_t* AAdr = HeapA;
uint8_t* MAdr = HeapM;
uint8_t* EAdrTop = HeapE + (ImageAreaSize - 1);
uint8_t* AAdrTop = HeapA + (ImageAreaSize - 1);
uint8_t* MAdrTop = HeapM + (ImageAreaSize - 1);

// Stores the pointer without taking ownership; the object must outlive its use here, or be
// replaced by null first.
void SetDbMemory(TDbMemory* memory) { GDbMemory = memory; }
TDbMemory* DbMemory() { return GDbMemory; }

namespace korvex {

void SetImageAreasListener(TImageAreasListener listener) {
    AreasListener() = std::move(listener);
    // The new listener is told the present tops at once, so it need not wait for the next change.
    // An empty listener simply ends the notifications.
    if (AreasListener()) AreasListener()(EAdrTop, AAdrTop, MAdrTop);
}

// Keeps the tops equal to the bases and tells the listener.
namespace {
// Counts changes of the image areas. Code that keeps resolved pointers can store the value and
// resolve again when it differs; only the difference matters, not the size.
uint32_t GAreasGeneration = 0;
}  // namespace

uint32_t ImageAreasGeneration() noexcept { return GAreasGeneration; }

void ImageAreasChanged() {
    // Call this after the bases have been assigned, because the tops are calculated from them and
    // passed to the listener straight away.
    ++GAreasGeneration;
    EAdrTop = EAdr + (ImageAreaSize - 1);
    AAdrTop = AAdr + (ImageAreaSize - 1);
    MAdrTop = MAdr + (ImageAreaSize - 1);
    if (AreasListener()) AreasListener()(EAdrTop, AAdrTop, MAdrTop);
}

}  // namespace korvex

TSchnittstelle::TSchnittstelle() = default;

TSchnittstelle::~TSchnittstelle() { EndMapping(); }

// Goes back to the saved bases before the views are released, so that new lookups no longer land
// in them. A null save means that this area was not exchanged and its base stays as it is.
void TSchnittstelle::EndMapping() {
    if (SaveEAdr != nullptr) EAdr = SaveEAdr;
    if (SaveAAdr != nullptr) AAdr = SaveAAdr;
    if (SaveMAdr != nullptr) MAdr = SaveMAdr;
    // The tops follow; the listener is not told (at program end it may be gone already),
    // but signals resolved into the views resolve again at the next start.
    ++korvex::GAreasGeneration;
    EAdrTop = EAdr + (ImageAreaSize - 1);
    AAdrTop = AAdr + (ImageAreaSize - 1);
    MAdrTop = MAdr + (ImageAreaSize - 1);
    CloseMappedFile();
    // The emulated CPU's area registers, signals not started since and a scan still running
    // may point into the views: they keep valid memory with the last values.
    CommonSend = nullptr;
    CommonReceive = nullptr;
    for (auto& view : FViews) view->ReleaseKeepingCopy();
    FViews.clear();
    for (auto& view : FRetired) view->ReleaseKeepingCopy();
    FRetired.clear();
    // With the saves cleared, a later call, such as the one from the destructor after an explicit
    // EndMapping, leaves the bases alone.
    SaveEAdr = SaveAAdr = SaveMAdr = nullptr;
    MappedHeader = nullptr;
    FViewBase = nullptr;
    Master = false;
    SelfTeilNehmerNummer = -1;
}

TSchnittstelle& Schnittstelle() {
    // Created on the first call and destroyed at program end, where the destructor runs
    // EndMapping.
    static TSchnittstelle image;
    return image;
}

TIntfPtr TSchnittstelle::GiveIntf(const TAdrs& adr, const TSimDeklaIntf* simDekla, int32_t& errCode) {
    errCode = 0;
    TIntfPtr r = IntfNone;
    // For all widths but Bit the mask stays as IntfNone has it. A Block operand resolves like a
    // single byte but reports size 0, which tells the caller that it has a start and no value of
    // fixed width.
    switch (AccessOfOpt(adr.Opt)) {
        case TAccess::Bit:
            return GiveBit(adr, simDekla, errCode);
        case TAccess::Byte:
            r.V = GiveByte(adr.Opt, adr.ByteNr, adr.DBNr, simDekla, errCode);
            r.Size = 1;
            break;
        case TAccess::Word:
            r.V = GiveWord(adr.Opt, adr.ByteNr, adr.DBNr, simDekla, errCode);
            r.Size = 2;
            break;
        case TAccess::DWord:
            r.V = GiveDWord(adr.Opt, adr.ByteNr, adr.DBNr, simDekla, errCode);
            r.Size = 4;
            break;
        case TAccess::Okto:
            r.V = GiveOkto(adr.Opt, adr.ByteNr, adr.DBNr, simDekla, errCode);
            r.Size = 8;
            break;
        case TAccess::Block:
            r.V = GiveByte(adr.Opt, adr.ByteNr, adr.DBNr, simDekla, errCode);
            r.Size = 0;
            break;
        case TAccess::None:
            errCode = IntfErrUnknownOpt;
            break;
    }
    return r;
}

TIntfPtr TSchnittstelle::GiveBit(const TAdrs& adr, const TSimDeklaIntf* simDekla, int32_t& errCode) {
    errCode = 0;
    TIntfPtr r{IntfDummy, 0, 1};
    const uint32_t n = adr.ByteNr;
    switch (adr.Opt) {
        case TRUOpt:
            r.V = &IntfTrue;
            // The constants return early with masks of their own, so BitNr has no influence on
            // them.
            r.Mask = 0xFF;
            return r;
        case FALOpt:
            r.V = &IntfFalse;
            r.Mask = 0;
            return r;
        case O__Opt:
            // Bit 2 of Params is tested first and wins: 3 gives false just as 2 does, 1 gives
            // true, and with neither set the pointer stays on IntfDummy.
            if ((adr.Params & 2) != 0)
                r.V = &IntfFalse;
            else if ((adr.Params & 1) != 0)
                r.V = &IntfTrue;
            break;
        default:
            // From here on only one-bit kinds remain. Data blocks are called directly with bit =
            // true to get the bit-specific codes; instance and CPU kinds go through GiveN as one
            // byte.
            if (AccessOfOpt(adr.Opt) != TAccess::Bit) {
                errCode = IntfErrBitOpt;
                return r;
            }
            switch (MemOfOpt(adr.Opt)) {
                case TMem::E: case TMem::A: case TMem::M:
                    r.V = ImageByte(AreaBase(MemOfOpt(adr.Opt)), n);
                    break;
                case TMem::Db:
                    r.V = DbPointer(adr.DBNr, n, 1, true, errCode);
                    break;
                default:
                    r.V = GiveN(adr.Opt, adr.ByteNr, adr.DBNr, simDekla, errCode, 1, IntfErrBitOpt);
                    break;
            }
            break;
    }
    // The remainder keeps the shift below 32, beyond which it would be undefined. BitNr 3 gives
    // the mask 0x08. The mask is also set when the lookup failed, so errCode has to be looked at
    // first.
    r.Mask = 1u << (adr.BitNr % 32);
    return r;
}

uint8_t* TSchnittstelle::GiveN(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla,
                               int32_t& errCode, int32_t size, int32_t unknownCode) {
    errCode = 0;
    const auto s = static_cast<uint32_t>(size);
    const uint32_t n = byteNr;
    // Applies to every memory, data blocks included, before their own length is checked. The sum
    // is formed in 32 bits, so 65535 + 8 gives 65543 and does not wrap.
    if (n + s > ImageAreaSize) {
        errCode = IntfErrAreaEnd;
        return IntfDummy;
    }
    const TMem mem = MemOfOpt(opt);
    switch (mem) {
        case TMem::E: case TMem::A: case TMem::M:
            return ImageByte(AreaBase(mem), n, s);
        case TMem::Db:
            return DbPointer(dbNr, n, s, false, errCode);
        case TMem::Inst:
            // Without a declaration block there is no instance to look in, which gives IntfDummy
            // with errCode 0. A script uses its own instance data, any other declaration the first
            // instance of the data block memory.
            if (simDekla == nullptr) return IntfDummy;
            if (simDekla->IsScriptDekla()) return InstancePointer(simDekla->SimDiStart(), n, s);
            return InstancePointer(GDbMemory ? GDbMemory->FirstInstanceStart() : nullptr, n, s);
        case TMem::Vater:
            return simDekla ? InstancePointer(simDekla->VaterDiStart(), n, s) : IntfDummy;
        case TMem::Friend:
            return simDekla ? InstancePointer(simDekla->FriendDiStart(), n, s) : IntfDummy;
        case TMem::Cpu: {
            if (simDekla == nullptr) return IntfDummy;
            // The address is rebuilt from the three parts GiveN receives, so the bit number is not
            // passed on. Of the answer only the pointer is used; GiveBit and GiveIntf set mask and
            // size themselves.
            TAdrs a;
            a.Opt = opt;
            a.ByteNr = byteNr;
            a.DBNr = dbNr;
            const TIntfPtr p = AsScriptDekla(*simDekla).GiveCpuIntf(a, errCode);
            return p.V != nullptr && errCode == 0 ? p.V : IntfDummy;
        }
        case TMem::None:
            break;
    }
    // Reached only for kinds without a memory; the caller supplies the code so that the error
    // names the width asked for.
    errCode = unknownCode;
    return IntfDummy;
}

uint8_t* TSchnittstelle::GiveByte(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla,
                                  int32_t& errCode) {
    const TAccess a = AccessOfOpt(opt);
    // Block kinds are let through too, because GiveIntf resolves them with this method.
    if (a != TAccess::Byte && a != TAccess::Block) {
        errCode = IntfErrByteOpt;
        return IntfDummy;
    }
    return GiveN(opt, byteNr, dbNr, simDekla, errCode, 1, IntfErrByteOpt);
}

namespace {

// Word, double word and eight bytes: only the kinds of that width.
template <TAccess Width, int32_t Size, int32_t Code>
uint8_t* GiveWidth(TSchnittstelle& image, TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla,
                   int32_t& errCode, uint8_t* (TSchnittstelle::*giveN)(TOpt, uint16_t, uint16_t,
                                                                       const TSimDeklaIntf*, int32_t&, int32_t, int32_t)) {
    // Through GiveIntf the width already fits; the check matters for direct calls, such as
    // GiveWord with MB_Opt, which answers IntfErrWordOpt.
    if (AccessOfOpt(opt) != Width) {
        errCode = Code;
        return IntfDummy;
    }
    // The method comes in as a member pointer because access rights are checked where
    // &TSchnittstelle::GiveN is written, inside the member functions, and not at this call.
    return (image.*giveN)(opt, byteNr, dbNr, simDekla, errCode, Size, Code);
}

}  // namespace

uint8_t* TSchnittstelle::GiveWord(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla,
                                  int32_t& errCode) {
    return GiveWidth<TAccess::Word, 2, IntfErrWordOpt>(*this, opt, byteNr, dbNr, simDekla, errCode,
                                                       &TSchnittstelle::GiveN);
}

uint8_t* TSchnittstelle::GiveDWord(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla,
                                   int32_t& errCode) {
    return GiveWidth<TAccess::DWord, 4, IntfErrDWordOpt>(*this, opt, byteNr, dbNr, simDekla, errCode,
                                                         &TSchnittstelle::GiveN);
}

uint8_t* TSchnittstelle::GiveOkto(TOpt opt, uint16_t byteNr, uint16_t dbNr, const TSimDeklaIntf* simDekla,
                                  int32_t& errCode) {
    return GiveWidth<TAccess::Okto, 8, IntfErrOktoOpt>(*this, opt, byteNr, dbNr, simDekla, errCode,
                                                       &TSchnittstelle::GiveN);
}

void TSchnittstelle::ResetMem(int32_t remMerker) {
    // Clears whatever memory the bases point to at the moment; data blocks are not touched.
    std::memset(EAdr, 0, ImageAreaSize);
    std::memset(AAdr, 0, ImageAreaSize);
    int64_t keep = remMerker;
    // Negative values keep nothing and values above the area size keep all of it, so the length
    // passed to memset stays between 0 and ImageAreaSize.
    if (keep < 0) keep = 0;
    if (keep > ImageAreaSize) keep = ImageAreaSize;
    // Clears from the base upwards and spares the last keep bytes of the array, those ending at
    // MAdrTop. With remMerker = 16 the top 16 bytes survive.
    std::memset(MAdr, 0, static_cast<size_t>(ImageAreaSize - keep));
}
