/*
 * Turns exported CoDeSys variable lists into named variable blocks and resolves their names down
 * to a pointer into a channel's memory image. An import creates one block per list, gives it a
 * root STRUCT line and appends the located variables, each address carrying the channel prefix.
 * Storing and loading go through a list file, which holds the names, and one file per block.
 * Resolving takes two calls in fixed order: LookForCdsGlobalVar remembers the block that knows the
 * symbol, then GiveAdr asks that block for the address. The address carries the channel in DBNr,
 * and the resolver set by InstallCdsResolvers uses it to pick the image.
 */
#include "couplings/CdsGlobalVars.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "couplings/GlobalVarWatch.h"
#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/PlatformError.h"
#include "core/BoundedReader.h"
#include "plc/types/DataTypes.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/DeklaQuelle.h"
#include "plc/operands/ChannelVars.h"
#include "plc/operands/S7OperandReader.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandScanner.h"
#include "signals/IntfInfo.h"
#include "symbols/TextScan.h"

namespace fs = std::filesystem;
namespace ts = korvex::symbols;

namespace korvex::cds {

namespace {

// The list file holds block names, one a line: a file far larger is no list file.
constexpr platform::FileLimit ListFileLimit{size_t{1} << 20, "a variable list file"};
// The text exports are read whole; larger ones are refused by the caller's reader.

bool In(TOpt o, std::initializer_list<TOpt> set) { return std::find(set.begin(), set.end(), o) != set.end(); }

}  // namespace

// ---- the image -----------------------------------------------------------------------

TCdsGlobalVarImage::TCdsGlobalVarImage() = default;

// Takes the lock itself, so a caller that already holds Lock() must not call it: a std::mutex
// cannot be locked twice by the same thread.
void TCdsGlobalVarImage::ClearImage() {
    std::lock_guard g(FLock);
    FI.fill(0);
    FQ.fill(0);
    FM.fill(0);
}

// The C and P kinds of an area lead to the same buffer. The bit becomes a mask: an input with
// ByteNr 3 and BitNr 5 gives FI + 3 and mask 0x20. No lock is taken here.
TIntfPtr TCdsGlobalVarImage::GiveBit(const TAdrs& adr, int32_t& errorCode) {
    errorCode = 0;
    uint8_t* base = In(adr.Opt, {CiXOpt, PiXOpt})   ? FI.data()
                    : In(adr.Opt, {CqXOpt, PqXOpt}) ? FQ.data()
                    : In(adr.Opt, {CmXOpt, PmXOpt}) ? FM.data()
                                                    : nullptr;
    // An unknown kind still gets a pointer that can be dereferenced, the dummy cell; only
    // errorCode tells the difference.
    if (!base) {
        errorCode = CdsErrBit;
        return {IntfDummy, 0, 1};
    }
    // The & 31 keeps the shift below the width of the 32-bit mask, since a larger shift count
    // would be undefined.
    return {base + adr.ByteNr, 1u << (adr.BitNr & 31), 1};
}

namespace {
// Shared by the four accessors below, which differ only in the kinds they accept and their error
// number. byteNr counts bytes whatever the width: GiveWord with 4 starts at byte 4, not at the
// fourth word. Being 16 bits wide it ends at 65535, and the 8 spare bytes of the buffers cover an
// access that starts there.
uint8_t* Pick(uint8_t* i, uint8_t* q, uint8_t* m, TOpt o, std::initializer_list<TOpt> is, std::initializer_list<TOpt> qs,
              std::initializer_list<TOpt> ms, uint16_t byteNr, int32_t err, int32_t& errorCode) {
    errorCode = 0;
    if (In(o, is)) return i + byteNr;
    if (In(o, qs)) return q + byteNr;
    if (In(o, ms)) return m + byteNr;
    errorCode = err;
    return IntfDummy;
}
}  // namespace

uint8_t* TCdsGlobalVarImage::GiveByte(TOpt o, uint16_t n, int32_t& e) {
    return Pick(FI.data(), FQ.data(), FM.data(), o, {CiBOpt, PiBOpt}, {CqBOpt, PqBOpt}, {CmBOpt, PmBOpt}, n, CdsErrByte, e);
}
uint8_t* TCdsGlobalVarImage::GiveWord(TOpt o, uint16_t n, int32_t& e) {
    return Pick(FI.data(), FQ.data(), FM.data(), o, {CiWOpt, PiWOpt}, {CqWOpt, PqWOpt}, {CmWOpt, PmWOpt}, n, CdsErrWord, e);
}
uint8_t* TCdsGlobalVarImage::GiveDWord(TOpt o, uint16_t n, int32_t& e) {
    return Pick(FI.data(), FQ.data(), FM.data(), o, {CiDOpt, PiDOpt}, {CqDOpt, PqDOpt}, {CmDOpt, PmDOpt}, n, CdsErrDWord,
                e);
}
// Only the P kinds have an eight-byte form, so each list holds a single kind.
uint8_t* TCdsGlobalVarImage::GiveOkto(TOpt o, uint16_t n, int32_t& e) {
    return Pick(FI.data(), FQ.data(), FM.data(), o, {PiOOpt}, {PqOOpt}, {PmOOpt}, n, CdsErrOkto, e);
}

// ---- names ---------------------------------------------------------------------------

std::string CdsGvlPrefix(int32_t channel) {
    // Pads to two digits, 2 giving "I02". For the valid channels the prefix is thus three
    // characters long, which StripGvlPrefix relies on.
    std::string n = std::to_string(channel);
    if (n.size() < 2) n.insert(n.begin(), '0');
    return "I" + n;
}

std::string InsertGvlPrefix(const std::string& at, int32_t channel) {
    // Text without a leading '%' passes unchanged. A prefix already present is not noticed: a
    // second call would turn "%I02.IX0.0" into "%I02.I02.IX0.0".
    if (at.empty() || at[0] != '%') return at;
    return "%" + CdsGvlPrefix(channel) + "." + at.substr(1);
}

std::string StripGvlPrefix(const std::string& at) {
    // The 5 characters cut are '%', the three of the prefix and the dot; the size test demands at
    // least one character behind them.
    if (at.size() > 5 && at[0] == '%' && ChannelOfVarName(at) >= 0) return "%" + at.substr(5);
    return at;
}

TAlignOrder CdsV23Profile() {
    TAlignOrder o;
    o.FRecAlignment = alWord;
    o.FMinSize = alByte;
    o.FByteOrder = boLittleEndian;
    o.FBitBase = bb16;
    o.FBoolSize = bsByte;
    o.FQuadAlign = qaMod4;
    return o;
}

TAlignOrder CdsV35Profile() {
    TAlignOrder o = CdsV23Profile();
    // The bit base is the only difference between the two profiles; a change to the V2.3 profile
    // therefore reaches V3.5 as well.
    o.FBitBase = bb8;
    return o;
}

namespace {
// A local static is built on first use, so the array exists even if a channel is set up during
// static initialisation. Until set, a channel has the default TAlignOrder.
std::array<TAlignOrder, CdsChannels>& Orders() {
    static std::array<TAlignOrder, CdsChannels> o{};
    return o;
}
}  // namespace

// A channel outside 0..3 is ignored without a message. The bit base is also handed on through
// SetChannelBitBase, so both places must be changed together, through this function.
void SetCdsChannelAlignOrder(int32_t channel, const TAlignOrder& order) {
    if (channel < 0 || channel >= CdsChannels) return;
    Orders()[static_cast<std::size_t>(channel)] = order;
    SetChannelBitBase(channel, order.FBitBase);
}

TAlignOrder CdsChannelAlignOrder(int32_t channel) {
    if (channel < 0 || channel >= CdsChannels) return {};
    return Orders()[static_cast<std::size_t>(channel)];
}

// ---- a block -------------------------------------------------------------------------

TCdsGlobalVarBlock::TCdsGlobalVarBlock(TCdsGlobalVarList* owner) : FOwner(owner) {
    // The declaration takes the channel as its number, or 0 without an owner. The name set here is
    // a placeholder that CreateCdsGlobalVarBlock or LoadGlobalVarList replaces.
    auto d = std::make_unique<TS7DeklaB>(nullptr, this, CgvOpt, static_cast<uint16_t>(owner ? owner->MyInterFaceNr() : 0),
                                         nullptr, "CGV");
    d->FDeklaBName = "New VAR_GLOBAL Block";
    SetDekla(std::move(d));
}

std::string TCdsGlobalVarBlock::MyName() const { return FOwner ? FOwner->NameOfGlobalVarBlock(this) : "NoOwner"; }

TS7DL* TCdsGlobalVarBlock::Root() const {
    TS7DeklaB* d = DekloB();
    return d && !d->Empty() ? d->GetLine(0) : nullptr;
}

TS7DL* TCdsGlobalVarBlock::AddRoot() {
    return DekloB()->AddNewLine(FOwner ? FOwner->Prefix() : "I00", StatDekla, "STRUCT");
}

// The header and the declaration must agree: LoadFromFile derives the layout from the stored
// header, not from the declaration. Any bit base other than bb16 selects the V3.5 header.
void TCdsGlobalVarBlock::SetProfile(const TAlignOrder& order) {
    if (order.FBitBase == bb16)
        BauKopf.SetCdsV23AlignOrder();
    else
        BauKopf.SetCdsV35AlignOrder();
    DekloB()->SetAlignOrder(order);
}

// Only answers whether the name exists; the hit is discarded and GiveAdr searches again.
bool TCdsGlobalVarBlock::LookForCdsGlobalVar(std::string_view symbol) {
    TDeklaHit hit;
    return DekloB() && SymToDeklaHit(*DekloB(), korvex::TrimBlanks(symbol), hit);
}

namespace {

// The kinds of one memory area by width: bit, byte, word, double word and eight bytes. O is O__Opt
// where the area has no eight-byte kind.
struct TFamily {
    TOpt X, B, W, D, O;
};

bool FamilyOf(TOpt o, TFamily& f) {
    static const TFamily families[] = {
        {CiXOpt, CiBOpt, CiWOpt, CiDOpt, O__Opt}, {CqXOpt, CqBOpt, CqWOpt, CqDOpt, O__Opt},
        {CmXOpt, CmBOpt, CmWOpt, CmDOpt, O__Opt}, {PiXOpt, PiBOpt, PiWOpt, PiDOpt, PiOOpt},
        {PqXOpt, PqBOpt, PqWOpt, PqDOpt, PqOOpt}, {PmXOpt, PmBOpt, PmWOpt, PmDOpt, PmOOpt}};
    // The test on x.O keeps O__Opt itself from matching the first family that lacks an eight-byte
    // kind.
    for (const TFamily& x : families)
        if (In(o, {x.X, x.B, x.W, x.D}) || (x.O != O__Opt && o == x.O)) {
            f = x;
            return true;
        }
    return false;
}

// The kind of a member of type `code` in the family of its owner's address.
TOpt MemberKind(const TFamily& f, TParaTypI code) {
    // Picks the width from the member's type, so a REAL in an owner located in the PiXOpt family
    // becomes PiDOpt. O__Opt means not possible, which also happens for LREAL in the families
    // without an eight-byte kind; GiveAdr raises on it.
    switch (code) {
    case BoolTyp: return f.X;
    case ByteTyp: case SINTtyp: case CharTyp: return f.B;
    case IntTyp: case WordTyp: case UINTtyp: return f.W;
    case DWordTyp: case DIntTyp: case RealTyp: case UDINTtyp: return f.D;
    case LREALtyp: case OktoTyp: return f.O;
    default: return O__Opt;
    }
}

// Turns the error number of StrToOper into an exception, so that an unreadable AT text never
// yields a half-filled address.
TAdrs AtAddress(const std::string& at) {
    TOper op;
    int32_t err = 0;
    StrToOper(at, op, err);
    if (err != 0) throw EMakroException("#110310_1321\r\nAdresse nicht lesbar: " + at);
    return op.A;
}

}  // namespace

// A variable with its own AT text is read directly; otherwise its address is worked out from an
// enclosing structure. syms and typ are filled only at the end, so they stay untouched when this
// raises.
TAdrs TCdsGlobalVarBlock::GiveAdr(std::string_view symbol, TSyms& syms, TParaTyp& typ) {
    const std::string name = korvex::TrimBlanks(symbol);
    TDeklaHit hit;
    if (!DekloB() || !SymToDeklaHit(*DekloB(), name, hit))
        throw EMakroException("#110304_0950\r\nEntwicklungsfehler (internal error)");
    TAdrs a;
    if (!hit.Line->FCdsOmrAtStr.empty()) {
        a = AtAddress(hit.Line->FCdsOmrAtStr);
    } else {
        // A member of a located structure: the nearest owner with an address, plus the
        // member's distance from it.
        std::string owner = name;
        TDeklaHit oh;
        bool found = false;
        // Cuts the name at its last dot until an owner with an address turns up. For
        // "I00.Pump.Speed.Act" it tries "I00.Pump.Speed", then "I00.Pump", then "I00", and gives
        // up when no dot is left.
        while (!found) {
            const std::size_t dot = owner.find_last_of('.');
            if (dot == std::string::npos) break;
            owner.resize(dot);
            found = SymToDeklaHit(*DekloB(), owner, oh) && !oh.Line->FCdsOmrAtStr.empty();
        }
        if (!found) throw EMakroException("#110310_1321\r\n" + name + " hat keine Adresse");
        const TAdrs o = AtAddress(oh.Line->FCdsOmrAtStr);
        TFamily f;
        if (!FamilyOf(o.Opt, f)) throw EMakroException("#110310_1328\r\nNur %I oder %Q sind bislang für Typen erlaubt.");
        a = o;
        // Both positions are offsets within the same declaration, so their difference is the
        // distance from the owner. An owner at byte 10 with BytePos 4 and a member with BytePos 8
        // give byte 14.
        const int32_t byte = o.ByteNr + (hit.BytePos - oh.BytePos);
        // Checked while still 32 bits wide: byte 65536 cast to uint16_t would become 0 and point
        // at the start of the area.
        if (byte < 0 || byte >= CdsImageBytes) throw EMakroException("#110310_1321\r\n" + name + " liegt außerhalb");
        a.ByteNr = static_cast<uint16_t>(byte);
        // The bit number comes from the member's place in the layout and replaces the owner's; it
        // is not added to it.
        a.BitNr = static_cast<uint16_t>(hit.BitPos);
        a.Opt = MemberKind(f, hit.Line->Code());
        if (a.Opt == O__Opt)
            throw EMakroException(name + "\r\nNur BOOL, BYTE, WORD, INT, DWORD, REAL sind bislang erlaubt");
    }
    // DBNr holds the channel here. The image resolver selects the image by it, so an address
    // without it would bind to channel 0.
    a.DBNr = static_cast<uint16_t>(FOwner ? FOwner->MyInterFaceNr() : 0);
    syms = TSyms{};
    syms.FSym = name;
    syms.FKom = hit.Line->FKommentar;
    // The operand text is made from the finished address, so this has to follow the assignment of
    // DBNr.
    syms.FAbs = AdrsToOperandStr(a);
    typ = hit.Typ;
    return a;
}

std::string TCdsGlobalVarBlock::CoDeSysVersionStr() const {
    const TBitBase b = DekloB() ? DekloB()->FAlignOrder.FBitBase : bbNa;
    return b == bb8 ? "V3.5" : b == bb16 ? "V2.3" : "unknown Version";
}

// Looks at the direct members of the root only; an address on a deeper member does not count.
bool TCdsGlobalVarBlock::HasLocated() const {
    TS7DL* r = Root();
    if (!r || !r->StruDekluB) return false;
    for (const auto& l : *r->StruDekluB)
        if (!l->FCdsOmrAtStr.empty()) return true;
    return false;
}

// Reads into local objects and takes them over only at the end, so a broken file that raises on
// the way leaves the block as it was. The order of the reads is the order in the file:
// declaration, header, window properties.
void TCdsGlobalVarBlock::LoadFromFile(const fs::path& file, TBitBase defaultBitBase) {
    if (file.empty()) throw EMakroException("#110711_0550\r\nDateiname ist leer. Kann nicht laden.");
    std::string bytes;
    try {
        bytes = platform::ReadWholeFile(file, blocks::BlockFileLimit);
    } catch (const platform::FileError&) {
        throw EMakroException("#110711_0554\r\nDatei " + file.string() + " existiert nicht.");
    }
    auto dekla = std::make_unique<TS7DeklaB>(nullptr, this, CgvOpt, DekloB()->FBauNr, nullptr, "CGV");
    TS7BauKopf kopf;
    // Start from the present values: a file older than version 23 holds no second set, and
    // WindPro2 then stays as it is.
    TWindProp w1 = WindProp, w2 = WindPro2;
    TLoadMessages messages;
    // The reader gets a view of bytes, not ownership, so bytes has to stay alive and unchanged
    // until the last read.
    BoundedReader in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                     file.string());
    dekla->DeklaLoadFromFile(in, messages);
    kopf.ReadStored(in, dekla->Version);
    w1.Read(in);
    if (dekla->Version >= 23) w2.Read(in);
    TAlignOrder order = kopf.DeklaAlignOrder();
    // A header whose attributes do not mention BitBase cannot tell how bits are counted; the
    // caller's default decides instead.
    if (kopf.BaukopfAttribute.find("BitBase") == std::string::npos) order.FBitBase = defaultBitBase;
    dekla->SetAlignOrder(order);
    // The name is the file's stem without the channel part: "I00_Motor" gives "Motor". The min
    // keeps substr from raising when the stem is shorter than the prefix.
    dekla->FDeklaBName = FOwner ? file.stem().string().substr(std::min(file.stem().string().size(), FOwner->FilePrefix().size())) : "";
    if (!messages.empty()) {
        AddMeldung("Beim Laden von Bautein " + MyName() + " sind folgende Ereignisse aufgetreten: ");
        for (auto& m : messages) AddMeldung(m.Text, m.Location);
    }
    SetDekla(std::move(dekla));
    BauKopf = kopf;
    WindProp = w1;
    WindPro2 = w2;
    // A freshly loaded block counts as unmodified, even if its bit base was filled in from the
    // default.
    FModified = false;
}

// ---- the list ------------------------------------------------------------------------

TCdsGlobalVarList::TCdsGlobalVarList(int32_t channel) : FChannel(channel) {}
TCdsGlobalVarList::~TCdsGlobalVarList() = default;

std::string TCdsGlobalVarList::Prefix() const { return CdsGvlPrefix(FChannel); }
std::string TCdsGlobalVarList::FilePrefix() const { return Prefix() + "_"; }
std::string TCdsGlobalVarList::ListFileName() const { return FilePrefix() + "CdsGlobalVarList.ini"; }
std::string TCdsGlobalVarList::BlockFileName(const std::string& name) const { return FilePrefix() + name + ".cgv"; }

// A folder set by SetFolder wins, then the project folder, then the current directory when no
// project folder is known.
fs::path TCdsGlobalVarList::Folder() const {
    if (!FFolder.empty()) return FFolder;
    const std::string p = ProjectFolder();
    return p.empty() ? fs::path(".") : fs::path(p);
}

TAlignOrder TCdsGlobalVarList::AlignOrder() const {
    // The null test matters while a list is loading, when an entry can exist before its block
    // does.
    if (FBlocks.empty() || !FBlocks.front().Block) {
        TAlignOrder d;  // word, byte, big-endian, bits of 8, BOOL as bit, quad mod 1
        return d;
    }
    return FBlocks.front().Block->DekloB()->FAlignOrder;
}

// Compares names exactly, while Sort ignores ASCII case: "Motor" and "MOTOR" are two entries.
TCdsGlobalVarBlock* TCdsGlobalVarList::Find(const std::string& name) const {
    for (const auto& e : FBlocks)
        if (e.Name == name) return e.Block.get();
    return nullptr;
}

void TCdsGlobalVarList::Sort() {
    // The order decides which block LookForCdsGlobalVar asks first. Being stable, the sort keeps
    // names that differ only in case in their existing order.
    std::stable_sort(FBlocks.begin(), FBlocks.end(),
                     [](const TEntry& a, const TEntry& b) { return korvex::UpperAscii(a.Name) < korvex::UpperAscii(b.Name); });
}

namespace {
// A block name becomes part of a file name: what could leave the folder is refused.
void CheckBlockName(const std::string& name) {
    // Names come from imported exports and from the list file. "Motor.1" passes, "Motor/1" is
    // refused.
    if (name.empty() || name.size() > 200 || name.find_first_of("/\\:*?\"<>|") != std::string::npos || name == "." ||
        name == "..")
        throw EMakroException("#110717_0605\r\nUngültiger Name einer Variablenliste: \"" + name + "\"");
}
}  // namespace

TCdsGlobalVarBlock* TCdsGlobalVarList::CreateCdsGlobalVarBlock(const std::string& name) {
    // Lives until the function returns and so spans the whole change. The imports hold one of
    // their own around the calls made here, so these objects nest.
    const korvex::couplings::TGlobalVarChange change;
    CheckBlockName(name);
    auto it = std::find_if(FBlocks.begin(), FBlocks.end(), [&](const TEntry& e) { return e.Name == name; });
    if (it != FBlocks.end()) {
        WarningBox("VarBlock " + name + " already exists. Old version deleted.");
        // FHash does not own its block. Without the reset, the next GiveAdr would follow a pointer
        // to a destroyed object. Pointers to the old block held elsewhere end here too.
        if (FHash == it->Block.get()) FHash = nullptr;
        FBlocks.erase(it);
    }
    auto b = std::make_unique<TCdsGlobalVarBlock>(this);
    b->DekloB()->FDeklaBName = name;
    // Taken before the move. It stays valid through Sort, which moves the unique_ptrs and not the
    // blocks.
    TCdsGlobalVarBlock* raw = b.get();
    FBlocks.push_back({name, std::move(b)});
    Sort();
    return raw;
}

void TCdsGlobalVarList::DeleteCdsGlobalVarBlock(const std::string& name) {
    const korvex::couplings::TGlobalVarChange change;
    auto it = std::find_if(FBlocks.begin(), FBlocks.end(), [&](const TEntry& e) { return e.Name == name; });
    if (it == FBlocks.end()) return;
    // With an error_code, remove does not raise on a file system error; a block that was never
    // stored simply has no file.
    std::error_code ec;
    fs::remove(Folder() / BlockFileName(name), ec);
    if (FHash == it->Block.get()) FHash = nullptr;
    FBlocks.erase(it);
    // Keeps the list file in step, so that the next load does not look for the file just removed.
    WriteListFile();
}

// withFiles removes the block files only; the list file is left for WriteListFile. Loading passes
// false, since it is about to read those files.
void TCdsGlobalVarList::ClearGlobalVarList(bool withFiles) {
    const korvex::couplings::TGlobalVarChange change;
    if (withFiles)
        for (const auto& e : FBlocks) {
            std::error_code ec;
            fs::remove(Folder() / BlockFileName(e.Name), ec);
        }
    FBlocks.clear();
    FHash = nullptr;
}

// The first block in list order that knows the symbol wins when several do. A miss clears FHash,
// so a following GiveAdr raises instead of using the block of an earlier search.
bool TCdsGlobalVarList::LookForCdsGlobalVar(std::string_view symbol) {
    for (const auto& e : FBlocks)
        if (e.Block && e.Block->LookForCdsGlobalVar(symbol)) {
            FHash = e.Block.get();
            return true;
        }
    FHash = nullptr;
    return false;
}

// Pass the same symbol as in the search before. Another search in between points FHash elsewhere,
// and the block then raises for a name it does not know.
TAdrs TCdsGlobalVarList::GiveAdr(std::string_view symbol, TSyms& syms, TParaTyp& typ) {
    if (!FHash) throw EMakroException("#110304_0951\r\nEntwicklungsfehler (internal error)");
    return FHash->GiveAdr(symbol, syms, typ);
}

std::string TCdsGlobalVarList::NameOfGlobalVarBlock(const TCdsGlobalVarBlock* block) const {
    for (const auto& e : FBlocks)
        if (e.Block.get() == block) return e.Name;
    return "unbekannt";
}

// ---- text exports --------------------------------------------------------------------

namespace {

// Positions in the text helpers count from 1, and a find result of 0 means not found. That is why
// substr calls here subtract 1.
int32_t SkipWhite(std::string_view t, int32_t p) { return ts::SkipBlanks(t, p); }

std::string Word(std::string_view t, int32_t& p) {
    p = SkipWhite(t, p);
    return ts::ReadIdentifier(t, p);
}

// Cuts up to 80 characters for a message, beginning `before` characters ahead of position p. With
// p 100 and before 30 the cut starts at offset 69. The range test returns an empty text where
// substr would raise.
std::string Around(std::string_view t, int32_t p, int32_t before) {
    const int32_t from = std::max<int32_t>(0, p - 1 - before);
    if (from >= static_cast<int32_t>(t.size())) return {};
    return std::string(t.substr(static_cast<std::size_t>(from), 80));
}

std::string TypNotFound(const std::string& a, const std::string& b, const std::string& c) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, "Typ %s von %s in %s nicht gefunden.", a.c_str(), b.c_str(), c.c_str());
    return buf;
}

}  // namespace

// Reads declarations of the form "name AT address : type := value; comment" from pos up to END_VAR
// and leaves pos behind the part it read. Without an END_VAR nothing is read and hasLocated stays
// as passed. Only variables with an address become lines under root, which must already have its
// StruDekluB.
void TCdsGlobalVarList::ReadGlobalVar(const std::string& text, const std::string& listName, bool& hasLocated,
                                      int32_t& pos, bool forSymList, TS7DL& root) {
    const std::string_view t(text);
    const int32_t end = ts::FindFrom(t, "END_VAR", pos);
    if (end == 0) return;
    pos = ts::SkipBlanksAndComments(t, pos);
    int32_t last = -1;
    while (pos < end) {
        // A reading position that does not move ends the section (a broken declaration).
        if (pos <= last) break;
        last = pos;
        const int32_t start = pos;
        if (ts::CharAt(t, pos) == '.') ++pos;
        std::string name = Word(t, pos);
        std::string at;
        pos = ts::ReadAtAddress(t, pos, at);
        // Set before the rest of the declaration is checked, so it says only that an address was
        // seen. The caller therefore also asks HasLocated.
        if (!at.empty()) hasLocated = true;
        const int32_t colon = ts::FindFrom(t, ":", pos);
        // No colon before END_VAR means no further declaration; the section ends without a
        // message.
        if (colon == 0 || colon > end) break;
        pos = colon + 1;
        std::string type = Word(t, pos);
        std::string element;
        if (korvex::UpperAscii(type) == "ARRAY") {
            pos = SkipWhite(t, pos);
            if (ts::CharAt(t, pos) != '[')
                throw EMakroException("#110717_0603\r\n\"[\"  erwartet nach ARRAY: " + Around(t, pos, 30));
            const int32_t close = ts::FindFrom(t, "]", pos);
            if (close == 0 || close > end)
                throw EMakroException("#110717_0603\r\n\"]\"  erwartet nach ARRAY: " + Around(t, pos, 30));
            // Adds the bounds with both brackets to the type. With '[' at 20 and ']' at 25, six
            // characters are copied, as in "[0..9]".
            type += std::string(t.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(close - pos + 1)));
            pos = close + 1;
            Word(t, pos);  // OF
            element = Word(t, pos);
        }
        // The search jumps over whatever follows the type, such as an initial value: in "Start AT
        // %IX0.0 : BOOL := TRUE;" the ":= TRUE" is ignored.
        const int32_t semi = ts::FindFrom(t, ";", pos);
        if (semi == 0 || semi > end) {
            ErrorBox("#120901_1241\r\nInterner Fehler in ReadGlobalVar\r\n" + Around(t, start, 0));
            pos = end;
            break;
        }
        pos = semi + 1;
        std::string comment;
        if (forSymList) {
            // For the symbol table, a comment counts only if it starts right after the semicolon,
            // with nothing but spaces or tabs between. pos stays put otherwise.
            const int32_t p = ts::SkipSpacesTabs(t, pos);
            if (ts::CharAt(t, p) == '(' || ts::CharAt(t, p) == '/') pos = ts::ReadBlockComment(t, p, false, comment);
        } else {
            pos = ts::ReadBlockComment(t, pos, false, comment);
        }
        pos = ts::SkipBlanksAndComments(t, pos);
        name = korvex::TrimBlanks(name);
        if (name.empty()) {
            AddMeldung("#110304_1537\r\nInterner Fehler in ReadGlobalVar\r\n" + Around(t, start, 0));
            continue;
        }
        // pos already stands behind this declaration, so skipping it here does not stall the loop.
        if (at.empty()) continue;  // variables without an address are not exchanged
        auto line = std::make_unique<TS7DL>();
        line->FDeklaTyp = StatDekla;
        line->FDeklaName = name;
        // Stored with the channel, "%IX0.0" in channel 2 becoming "%I02.IX0.0"; GiveAdr reads the
        // text back in this form.
        line->FCdsOmrAtStr = InsertGvlPrefix(at, FChannel);
        line->FKommentar = korvex::TrimBlanks(comment);
        line->FOwnerDeklaB = root.StruDekluB.get();
        // A type that cannot be read does not lose the variable: the line is still added, and if
        // its code ends up as NullTyp the import reports it.
        try {
            line->StrToPara(type, false);
        } catch (const std::exception&) {
            line->StrToPara("", false);
        }
        // Kept because the line moves into the root's declaration, while its type is checked and
        // its array element set afterwards.
        TS7DL* added = line.get();
        root.StruDekluB->AddS7DlBeforeEndStruct(std::move(line));
        if (added->Code() == NullTyp)
            ImportErrors.push_back("#110712_0954\r\n" +
                                   TypNotFound(type, name, listName));
        else if (added->Code() == Arr1Typ) {
            try {
                added->SetArrayPara(StrToParaTyp(element));
            } catch (const std::exception&) {
                ErrorBox("#110717_1712\r\nUnbekannter Fehler bei ArrayTyp: " + element);
            }
        }
    }
}

void TCdsGlobalVarList::ImportGlobalVars(const std::string& text, TAppendReplace ar, const TAlignOrder& order,
                                         bool forSymList) {
    const korvex::couplings::TGlobalVarChange change;
    // Holds the messages of one import only, so it is emptied first. The profile is set before any
    // block exists.
    ImportErrors.clear();
    SetCdsChannelAlignOrder(FChannel, order);
    if (ar == TAppendReplace::arReplace) ClearGlobalVarList(true);
    const std::string_view t(text);
    int32_t pos = ts::FindFrom(t, "@GLOBAL_VARIABLE_LIST", 1);
    while (pos > 0) {
        std::string listName;
        pos = ts::ReadAssignedQuotedValue(t, pos, listName);
        const int32_t g = ts::FindFrom(t, "VAR_GLOBAL", pos), c = ts::FindFrom(t, "VAR_CONFIG", pos);
        if (g == 0 && c == 0) break;
        // Takes whichever keyword comes first, with 0 standing for absent: 120 and 80 give 80, 120
        // and 0 give 120.
        pos = g == 0 ? c : c == 0 ? g : std::min(g, c);
        pos = SkipWhite(t, pos);
        // Steps over the keyword itself; its text is not needed.
        ts::ReadIdentifier(t, pos);
        pos = SkipWhite(t, pos);
        TCdsGlobalVarBlock* block = CreateCdsGlobalVarBlock(listName);
        block->SetProfile(CdsV23Profile());
        TS7DL* root = block->AddRoot();
        bool located = false;
        ReadGlobalVar(text, listName, located, pos, forSymList, *root);
        // Lists without a located variable leave no block behind. For the others UpdateMainDekla
        // runs once, after the last line has been added.
        if (!located || !block->HasLocated())
            DeleteCdsGlobalVarBlock(listName);
        else
            block->DekloB()->UpdateMainDekla();
        // The search goes on behind the section just read; the max keeps the start within the
        // 1-based range.
        pos = ts::FindFrom(t, "@GLOBAL_VARIABLE_LIST", std::max(pos, 1));
    }
    if (!ImportErrors.empty())
        for (const auto& e : ImportErrors) AddMeldung(e);
}

// ---- PLCopen XML exports -------------------------------------------------------------

namespace {
// Compares the end of the name only, so what stands before "/plcopenxml/globalvars" does not
// matter. A name with anything behind that tail is not accepted.
bool IsGlobalVarsData(const pugi::xml_node& data) {
    const std::string n = data.attribute("name").value();
    const std::string tail = "/plcopenxml/globalvars";
    return n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// Follows the same steps as the text import, but always with the V3.5 profile and with the members
// built by LoadFromCoDeSysXml. doc must not be null.
void TCdsGlobalVarList::ImportGlobalVars(const std::shared_ptr<pugi::xml_document>& doc, TAppendReplace ar) {
    const korvex::couplings::TGlobalVarChange change;
    ImportErrors.clear();
    SetCdsChannelAlignOrder(FChannel, CdsV35Profile());
    if (ar == TAppendReplace::arReplace) ClearGlobalVarList(true);
    std::vector<std::string> unresolved;
    const pugi::xml_node root = doc->document_element();
    // CoDeSys writes the lists below the project's addData and again below each instance's.
    std::vector<pugi::xml_node> lists;
    // The search covers data nodes at any depth. If a list of the same name turns up twice,
    // CreateCdsGlobalVarBlock replaces the first with the second and warns.
    for (pugi::xpath_node x : root.select_nodes(".//addData/data"))
        if (IsGlobalVarsData(x.node()) && x.node().child("globalVars")) lists.push_back(x.node().child("globalVars"));
    for (const pugi::xml_node& gv : lists) {
        const std::string name = gv.attribute("name").value();
        TCdsGlobalVarBlock* block = CreateCdsGlobalVarBlock(name);
        block->SetProfile(CdsV35Profile());
        TS7DL* r = block->AddRoot();
        bool located = false;
        for (pugi::xml_node v : gv.children("variable")) {
            // Variables without an address are passed over, as in the text import; a list holding
            // nothing else loses its block below.
            if (std::string(v.attribute("address").value()).empty()) continue;
            located = true;
            LoadFromCoDeSysXml(XmlNodeRef(doc, v), *r->StruDekluB, name, Prefix(), unresolved, ImportErrors);
        }
        if (!located)
            DeleteCdsGlobalVarBlock(name);
        else
            block->DekloB()->UpdateMainDekla();
    }
    for (const auto& e : ImportErrors) AddMeldung(e);
}

// ---- files ---------------------------------------------------------------------------

void TCdsGlobalVarList::WriteListFile() {
    // One name a line in the present order. The carriage return is trimmed off again in
    // LoadGlobalVarList.
    std::string text;
    for (const auto& e : FBlocks) text += e.Name + "\r\n";
    platform::SaveFileIfChanged(Folder() / ListFileName(), text);
}

void TCdsGlobalVarList::StoreGlobalVarList() {
    // Sorting first gives the list file the same order as the entries in memory.
    Sort();
    WriteListFile();
    for (const auto& e : FBlocks)
        if (e.Block) platform::SaveFileIfChanged(Folder() / BlockFileName(e.Name), e.Block->FileContent());
}

void TCdsGlobalVarList::LoadGlobalVarList(TBitBase defaultBitBase) {
    const korvex::couplings::TGlobalVarChange change;
    ClearGlobalVarList(false);
    std::string text;
    try {
        text = platform::ReadWholeFile(Folder() / ListFileName(), ListFileLimit);
    } catch (const platform::FileError&) {
        // Without a readable list file the channel starts empty, and an empty list file is written
        // for the next time.
        WriteListFile();
        return;
    }
    bool dropped = false;
    std::istringstream in(text);
    std::string name;
    bool first = true;
    while (std::getline(in, name)) {
        name = korvex::TrimBlanksAndEol(name);
        if (name.empty()) continue;
        try {
            CheckBlockName(name);
            auto b = std::make_unique<TCdsGlobalVarBlock>(this);
            // The entry goes in before its block is read. If reading raises, it stays behind
            // without a block and is removed after the loop.
            FBlocks.push_back({name, nullptr});
            b->LoadFromFile(Folder() / BlockFileName(name), defaultBitBase);
            // The name in the list file decides, not the one LoadFromFile derives from the file
            // name.
            b->DekloB()->FDeklaBName = name;
            // The first block that loads sets the layout of the channel; a block that fails leaves
            // first true, so the next one gets its turn.
            if (first) SetCdsChannelAlignOrder(FChannel, b->DekloB()->FAlignOrder);
            first = false;
            FBlocks.back().Block = std::move(b);
        } catch (const std::exception& e) {
            AddMeldung(Folder().string() + "/" + BlockFileName(name) + ": " + e.what());
            // Needed besides the count of removed entries: a name refused by CheckBlockName never
            // got an entry.
            dropped = true;
        }
    }
    // The erase must stand on the left of the ||, otherwise a true dropped would skip it and leave
    // entries without blocks. Storing afterwards takes the dropped names out of the list file.
    if (std::erase_if(FBlocks, [](const TEntry& e) { return !e.Block; }) > 0 || dropped) StoreGlobalVarList();
}

void ImportGlobVarsForSymTab(const std::string& text, TAppendReplace ar, int32_t channel) {
    TCdsGlobalVarList& l = CdsGlobalVarList(channel);
    try {
        l.ImportGlobalVars(text, ar, CdsV35Profile(), true);
        // Converts the whole list, not just what this import added. With arAppend, blocks the
        // channel already held are converted too and then cleared with their files.
        for (std::size_t i = 0; i < l.Count(); ++i)
            if (TCdsGlobalVarBlock* b = l.Block(i)) b->DekloB()->ConvertToSymTab();
    } catch (...) {
        // The list is emptied on this path as well, and the original exception goes on to the
        // caller.
        l.ClearGlobalVarList(true);
        throw;
    }
    l.ClearGlobalVarList(true);
}

// ---- the program's lists and images ---------------------------------------------------

TCdsGlobalVarList& CdsGlobalVarList(int32_t channel) {
    // Built once, on first use, because each list needs its channel number. The lists stay where
    // they are, so returned references hold until the program ends.
    static std::array<std::unique_ptr<TCdsGlobalVarList>, CdsChannels> lists = [] {
        std::array<std::unique_ptr<TCdsGlobalVarList>, CdsChannels> a;
        for (int32_t i = 0; i < CdsChannels; ++i) a[static_cast<std::size_t>(i)] = std::make_unique<TCdsGlobalVarList>(i);
        return a;
    }();
    // A channel out of range is moved to the nearest valid one: 7 gives list 3, -1 gives list 0.
    return *lists.at(static_cast<std::size_t>(std::clamp(channel, 0, CdsChannels - 1)));
}

TCdsGlobalVarImage& CdsGlobalVarImage(int32_t channel) {
    static std::array<TCdsGlobalVarImage, CdsChannels> images;
    return images.at(static_cast<std::size_t>(std::clamp(channel, 0, CdsChannels - 1)));
}

namespace {

class TCdsLookup : public IChannelVarLookup {
public:
    bool GiveAdr(int32_t channel, std::string_view symbol, TAdrs& adr, TSyms& syms, TParaTyp& typ) override {
        TCdsGlobalVarList& l = CdsGlobalVarList(channel);
        // This search also sets FHash, which GiveAdr below depends on; the two calls must stay
        // together.
        if (l.Count() == 0 || !l.LookForCdsGlobalVar(symbol)) return false;
        try {
            adr = l.GiveAdr(symbol, syms, typ);
        } catch (const std::exception& e) {
            // The name exists but has no usable address. The reason goes to the messages, and the
            // caller sees the symbol as not found.
            AddMeldung(std::string(symbol) + ": " + e.what());
            return false;
        }
        return true;
    }
};

}  // namespace

void InstallCdsResolvers() {
    // Static because the lookup is registered by pointer and has to outlive this function.
    static TCdsLookup lookup;
    AddChannelVarLookup(&lookup);
    SetCdsImageResolver([](const TAdrs& a, int32_t& err) -> TIntfPtr {
        // Checked here because CdsGlobalVarImage clamps: DBNr 9 would otherwise reach the image of
        // channel 3.
        if (a.DBNr >= CdsChannels) {
            err = CdsErrBit;
            return {IntfDummy, 0, 1};
        }
        TCdsGlobalVarImage& im = CdsGlobalVarImage(a.DBNr);
        // The last value of each result is the width in bytes, and the mask is 0 for whole values.
        // Kinds named in no case end in GiveOkto, which sets CdsErrOkto for those it does not
        // know.
        switch (a.Opt) {
        case CiXOpt: case CqXOpt: case CmXOpt: case PiXOpt: case PqXOpt: case PmXOpt: return im.GiveBit(a, err);
        case CiBOpt: case CqBOpt: case CmBOpt: case PiBOpt: case PqBOpt: case PmBOpt:
            return {im.GiveByte(a.Opt, a.ByteNr, err), 0, 1};
        case CiWOpt: case CqWOpt: case CmWOpt: case PiWOpt: case PqWOpt: case PmWOpt:
            return {im.GiveWord(a.Opt, a.ByteNr, err), 0, 2};
        case CiDOpt: case CqDOpt: case CmDOpt: case PiDOpt: case PqDOpt: case PmDOpt:
            return {im.GiveDWord(a.Opt, a.ByteNr, err), 0, 4};
        default: return {im.GiveOkto(a.Opt, a.ByteNr, err), 0, 8};
        }
    });
}

}  // namespace korvex::cds
