// Data blocks, instance data blocks and the data-block list.

#include "plc/blocks/S7DB.h"
#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/MakroException.h"
#include "plc/cpu/CpuIdleJobs.h"

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/Location.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Notification.h"
#include "core/TextUtils.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/FileLookup.h"
#include "core/platform/PlatformError.h"
#include "plc/blocks/BlockFiles.h"
#include "plc/blocks/BlockNeighbours.h"
#include "plc/blocks/DataBlockErrors.h"
#include "plc/blocks/DeklaQuelle.h"
#include "plc/blocks/DeklaErrors.h"
#include "plc/blocks/S7DLFile.h"
#include "plc/blocks/S7DLCompare.h"
#include "plc/blocks/S7DLQueries.h"
#include "plc/blocks/S7DLServices.h"
#include "plc/blocks/S7DLValues.h"
#include "plc/cpu/S7MemU.h"
#include "plc/types/BlockNames.h"
#include "plc/types/OperandAdrsText.h"
#include "plc/types/OperandText.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace korvex::blocks {
// The record of hooks is built on the first call and shared by the whole program. The two helpers
// below test a hook before calling it, so a hook that was not set is passed over without an error.
TDataBlockServices& DataBlockServices() {
    static TDataBlockServices s;
    return s;
}
}  // namespace korvex::blocks

namespace {

void CloseItem(TOpt typ, int32_t nr) {
    if (auto& f = korvex::blocks::DataBlockServices().CloseItem) f(typ, nr);
}
void ItemAddTypNr(TOpt typ, int32_t nr) {
    if (auto& f = korvex::blocks::DataBlockServices().ItemAddTypNr) f(typ, nr);
}

// Gives DB12.S7 for 12. FindDbFile looks this name up without regard to case, so a file called
// db12.s7 is found too.
std::string DbFileName(uint16_t nr) { return "DB" + std::to_string(nr) + ".S7"; }

std::optional<fs::path> FindDbFile(uint16_t nr) {
    return korvex::platform::FindFileNoCase(korvex::blocks::BlockFolder(), DbFileName(nr));
}

// Trailing blanks are cut off because the callers append the number directly, as in FB12.
std::string Letters(TOpt t) {
    std::string s = OptToStr(t);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A copy of the template declaration of an instance source, or nullptr.
std::unique_ptr<TS7DeklaB> TemplateCopy(const TAdrs& inst, const std::string& udtName) {
    switch (inst.Opt) {
    case FB_Opt: case SFBOpt:
        return DeklaList().GiveBlockCopy(inst.Opt, inst.ByteNr, moOhneTemps, nullptr, korvex::blocks::BlockFolder());
    // The neighbour keeps its type declaration and hands out a plain pointer, so a copy is made
    // here; the caller owns the result in both branches. The name decides when there is one,
    // otherwise the number does.
    case UDTOpt: {
        TS7DeklaB* udt = udtName.empty() ? korvex::BlockNeighbours().UdtDeklaByNr(inst.ByteNr)
                                         : korvex::BlockNeighbours().UdtDeklaByName(udtName);
        return udt ? TS7DeklaB::DoubleDeklaB(*udt, moOhneTemps, nullptr) : nullptr;
    }
    default: return nullptr;
    }
}

// A data-block file of the older layout (instance number, instance kind, 4 bytes, a header
// of version 22, V32 lines, one window record) as the bytes of the current layout. The
// counts inside are checked by the record readers; a damaged file raises.
std::string ConvertOldDbFile(const std::string& bytes, const std::string& fileName) {
    // The span is only a view of the bytes, so the string has to stay alive and unchanged until
    // the last record is read.
    korvex::BoundedReader in(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                             fileName);
    // Number (2 bytes), kind (1 byte) and 4 skipped bytes put the header at offset 7; the reads
    // below must keep this order.
    const uint16_t instNr = in.U16();
    const TOpt instKind = static_cast<TOpt>(in.U8());
    in.Skip(4);
    TS7BauKopf kopf;
    kopf.LoadFromFile(in, "V32DB_Konvertieren", 22);
    TAdrs inst;
    inst.ByteNr = instNr;
    inst.Opt = instKind;
    std::string udtName;
    // The old layout holds only the number of the type, while the header written below needs its
    // name. Without a symbol the name stays empty and TemplateCopy searches by number instead.
    if (instKind == UDTOpt) {
        TSyms syms;
        TAdrs a;
        a.ByteNr = instNr;
        a.Opt = UDTOpt;
        if (korvex::BlockNeighbours().GiveSyms(a, syms, nullptr)) udtName = Unquote(syms.FSym);
    }
    // A template that is missing or cannot be read does not stop the conversion: the lines are
    // then loaded without one, and the correction of the declaration types below is left out.
    std::unique_ptr<TS7DeklaB> vorlage;
    try {
        vorlage = TemplateCopy(inst, udtName);
    } catch (const std::exception&) {
        vorlage.reset();
    }
    TS7DeklaB dekla(nullptr, nullptr, DB_Opt, 0, vorlage.get(), "V32DB_Konvertieren");
    LoadS7DLFromFileV32(in, dekla, false);
    dekla.FInstAdr = TAdrs{0, instNr, 0, instKind, 0};
    if (instKind == UDTOpt) kopf.KopfUdtInstName = udtName;
    TWindProp w;
    w.Read(in);
    w.ColKomment = 30;
    if (vorlage && (instKind == FB_Opt || instKind == SFBOpt)) {
        // Lines are paired by position and corrected only where the names agree as well. With 5
        // template lines and 4 file lines, the first 4 pairs are compared; a line with another
        // name keeps the type the loader gave it.
        const std::size_t n = std::min(dekla.Count(), vorlage->Count());
        for (std::size_t i = 0; i < n; ++i)
            if (dekla.GetLine(i)->FDeklaName == vorlage->GetLine(i)->FDeklaName)
                dekla.GetLine(i)->SetDeklaTyp(vorlage->GetLine(i)->FDeklaTyp);
    }
    // Declaration, header and window data go out in the order in which DataBlockLoadFromBytes
    // reads them back. The old file has one window record, so it is written twice.
    korvex::ByteWriter out;
    dekla.SaveToFile(out);
    kopf.SaveToFile(out);
    w.Write(out);
    w.Write(out);
    return std::string(reinterpret_cast<const char*>(out.Data().data()), out.Size());
}

// Reads the first four bytes as a little-endian number: 16 00 00 00 gives 22 and counts as the
// current layout, 2C 01 00 00 gives 300 and counts as the old one. Fewer than four bytes are left
// to the normal loader, which then has to judge them.
bool IsOldDbLayout(const std::string& bytes) {
    if (bytes.size() < 4) return false;
    const uint32_t first = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 |
                           static_cast<uint8_t>(bytes[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24;
    return first > 255;
}

}  // namespace

// --- TS7DB --------------------------------------------------------------------------

TS7DB::TS7DB(TOpt bauTyp, const TNrSym& nrSym, TS7DeklaB* fbDekla) {
    // A listed block with the same number or name must go first. Its destructor removes the memory
    // kept under that number, so doing this after GiveDbStart below would take away the memory of
    // the new block.
    DbList().Loesche_Ohne_File(bauTyp, nrSym);
    auto dekla = std::make_unique<TS7DeklaB>(nullptr, this, bauTyp, nrSym.No, fbDekla, Letters(bauTyp));
    if (fbDekla) {
        // Records what the block is an instance of. For a declaration owned by a UDT the kind is
        // overwritten with UDTOpt and the name is stored as well, because such templates are later
        // looked up by name.
        dekla->FInstAdr.Opt = NormalBauOpt(fbDekla->FBauTyp);
        dekla->FInstAdr.ByteNr = fbDekla->FBauNr;
        if (fbDekla->FOwnerIsUdt) {
            dekla->FInstAdr.Opt = UDTOpt;
            dekla->FUdtInstName = fbDekla->FNeuUdtName;
        }
    }
    {
        korvex::TNotificationBlock block;
        BauKopf.BauSyms.FSym = nrSym.NoSym;
        BauKopf.KopfUdtInstName = dekla->FUdtInstName;
        SetDekla(std::move(dekla));
    }
    InitWindProps();
    if (fbDekla) {
        // The alignment order is taken over before the lines are copied and the main declaration
        // is updated, so that both steps already work with the order of the template.
        DekloB()->SetAlignOrder(fbDekla->FAlignOrder);
        int32_t err = 0;
        ErzeugeIDBZeilen(fbDekla, err);
    }
    int32_t err = 0;
    // Only the start record is fetched here. A block that needs memory of a given length gets it
    // from MakeMem, which the callers run afterwards.
    StartPoi = S7Mem().GiveDbStart(nrSym, err);
    if (err != 0 || !StartPoi)
        throw EBausteinNichtErzeugbar("#110617_0944\r\nDB " + nrSym.NoSym + " (DB" + std::to_string(nrSym.No) +
                                      ") kann nicht erzeugt werden");
}

TS7DB::~TS7DB() {
    try {
        // A block whose declaration was taken away leaves the memory alone. SetBlock and
        // GetDATENvonIsoliertemDB rely on this when a successor with the same number already uses
        // that memory. No exception may leave a destructor, hence the catch for everything.
        if (DekloB()) {
            TNrSym n;
            n.No = GetBauNr();
            n.NoSym = BauKopf.BauSyms.FSym;
            S7Mem().RemoveBau(DB_Opt, n);
        }
    } catch (...) {
        // the memory goes with the program's end anyway
    }
}

// The length follows from the declaration lines, not from the memory that exists at the moment;
// the callers compare the two to find out whether memory must be made again. Without a declaration
// it is 0.
int32_t TS7DB::PropertyLen() {
    try {
        return DekloB() ? DekloB()->LenForMemManager() : 0;
    } catch (const EMakroException& e) {
        throw EMakroException(std::string(e.what()) + "\r\nLänge von " + AbsBauName() + " kann nicht bestimmt werden");
    }
}

// The name is held in the header and in the declaration. Both are set here so that they do not
// drift apart.
void TS7DB::SetUdtInstName(const std::string& name) {
    BauKopf.KopfUdtInstName = name;
    if (DekloB()) DekloB()->FUdtInstName = name;
}

// A block made from a UDT counts as an instance too, not only one made from a function block.
bool TS7DB::IsInstanzDB() const {
    if (!DekloB()) return false;
    const TOpt o = DekloB()->FInstAdr.Opt;
    return o == FB_Opt || o == SFBOpt || o == UDTOpt;
}

std::string TS7DB::InstanzToStr() const {
    if (!DekloB()) return "unbekannt";
    const TAdrs& a = DekloB()->FInstAdr;
    if (a.Opt == FB_Opt || a.Opt == SFBOpt) return Letters(a.Opt) + std::to_string(a.ByteNr);
    if (a.Opt == UDTOpt) return "UDT " + UdtInstName();
    return "unbekannt";
}

// For a UDT this is the bare name, without the "UDT " that InstanzToStr puts in front. DbUsesUdt
// compares the result with a type name, so nothing may be added to it.
std::string TS7DB::InstanzName() const {
    if (!DekloB()) return {};
    if (DekloB()->FInstAdr.Opt == UDTOpt) return UdtInstName();
    return AdrsToStr(DekloB()->FInstAdr);
}

// The symbolic name comes from the symbol lookup by block number, not from the header of the
// block. If there is no symbol or it is empty, the absolute name is returned instead.
std::string TS7DB::MyDbName(bool symbDar) const {
    if (symbDar) {
        TSyms s;
        TAdrs a;
        a.DBNr = GetBauNr();
        a.Opt = DB_Opt;
        if (korvex::BlockNeighbours().GiveSyms(a, s, nullptr) && !s.FSym.empty()) return s.FSym;
    }
    return ShortAbsName();
}

TBauLocInfo TS7DB::GetBauLocInfo() const {
    TBauLocInfo i;
    i.LBauName = MyName();
    i.LBauTyp = DB_Opt;
    i.LBauNr = GetBauNr();
    return i;
}

std::shared_ptr<TLocation> TS7DB::MyLocation() const { return std::make_shared<TLocationBau>(GetBauLocInfo()); }

// Fills the block from a template: the lines without temporaries, then the default values as
// current values, then the updated main declaration. Lines already present are not cleared here;
// CheckInstanzDb does that before it calls. A missing template raises, so errCode comes back as 0.
void TS7DB::ErzeugeIDBZeilen(TS7List* fbUdtDekla, int32_t& errCode) {
    errCode = 0;
    if (!fbUdtDekla) throw EMakroException("Deklaration nicht gefunden");
    DekloB()->CopyLines(*fbUdtDekla, moOhneTemps);
    DefaultToValue(*DekloB());
    DekloB()->UpdateMainDekla();
}

TPlcArea TS7DB::DataArea() const {
    if (!StartPoi) return {};
    // Both atomics are read once into locals, so the test and the returned area use the same
    // values. An empty area stands for no memory, and callers test top for it.
    uint8_t* top = StartPoi->S7Start.load();
    const int32_t len = StartPoi->len.load();
    if (!top || len <= 0) return {};
    return TPlcArea{top, static_cast<uint32_t>(len)};
}

// Has to run after each step that may have made or moved the memory, since StartPoi would
// otherwise still point to the earlier record. The error code is dropped; a null StartPoi is
// handled by DataArea.
void TS7DB::RefreshStartPoi() {
    TNrSym n;
    n.No = GetBauNr();
    n.NoSym = BauKopf.BauSyms.FSym;
    int32_t err = 0;
    StartPoi = S7Mem().GiveDbStart(n, err);
}

void TS7DB::MakeMem(int32_t& errCode, int32_t wanted) {
    errCode = 0;
    // A negative value means the length of the declaration; SFC22_CREAT_DB passes an exact length
    // instead, and 0 is taken as a real length.
    const int32_t len = wanted >= 0 ? wanted : PropertyLen();
    // The number 65535 marks a block known only by its symbol, so its memory is made under the
    // name. SetBlock follows the same rule when it searches the list.
    if (GetBauNr() == 65535)
        S7Mem().MakeDB(NrSym(BauKopf.BauSyms.FSym), len, errCode);
    else
        S7Mem().MakeDB(GetBauNr(), len, errCode);
    RefreshStartPoi();
}

void TS7DB::GetDataFromMemToDl() {
    // Without memory the lines keep the values they have.
    const TPlcArea a = DataArea();
    if (!a.top) return;
    try {
        GetData(*DekloB(), a);
    } catch (const EMakroException& e) {
        throw EMakroException(AbsBauName() + "\r\n" + e.what());
    }
}

void TS7DB::SetDataFromDlToMem() {
    const int32_t len = PropertyLen();
    if (len == 0) return;
    // Memory is made again only when it is too short. With 10 bytes of lines, an area of 12 is
    // kept and the lines are written into it, while an area of 8 is replaced.
    if (!StartPoi || StartPoi->len.load() < len) {
        int32_t err = 0;
        MakeMem(err);
    }
    const TPlcArea a = DataArea();
    if (!a.top) return;
    try {
        SetData(*DekloB(), a);
    } catch (const EDataTypError& e) {
        throw EDataTypError(AbsBauName() + "\r\n" + e.what());
    } catch (const EMakroException& e) {
        throw EMakroException(AbsBauName() + "\r\n" + e.what());
    }
}

// More than a test: when the memory is missing or its length differs from the declaration, it is
// made again and filled from the lines, and the answer is true because both sides now agree. Only
// with equal lengths are the values compared, and nothing is changed then.
bool TS7DB::SameDbData() {
    const int32_t len = PropertyLen();
    if (StartPoi && StartPoi->len.load() == len) return SameData(*DekloB(), DataArea());
    int32_t err = 0;
    MakeMem(err);
    SetDataFromDlToMem();
    return true;
}

void TS7DB::UpdateMem(bool immerDateiSpeicher) {
    // SameDbData and SetDataFromDlToMem may make the memory again at another address. The start is
    // remembered so that the lines can be told at the end if it moved.
    uint8_t* before = StartPoi ? StartPoi->S7Start.load() : nullptr;
    if (!SameDbData()) {
        if (immerDateiSpeicher) {
            SetDataFromDlToMem();
        } else {
            // Asked only when the caller leaves the direction open. Choice 1 takes the memory into
            // the lines, choice 2 writes the lines to the memory, and with any other answer both
            // sides stay different.
            const int32_t choice =
                ChoiceDialog("Warnung",
                             "Die Daten im S7-Speicher und in der Datei sind verschieden. Wie soll verfahren werden ?",
                             {"S7-Speicher -> Datei", "Datei -> S7-Speicher", "Keine Daten übertragen"}, 18428, 1);
            if (choice == 1) GetDataFromMemToDl();
            if (choice == 2) SetDataFromDlToMem();
        }
    }
    if ((StartPoi ? StartPoi->S7Start.load() : nullptr) != before) NotifyAllLines(*DekloB(), naChanged);
}

uint8_t TS7DB::GetByteAtPos(int32_t idx) const {
    const TPlcArea a = DataArea();
    // The negative index is refused before the cast, which would turn -1 into a huge number. With
    // 10 bytes the last valid index is 9; outside the area the result is 0, which looks the same
    // as a stored 0.
    if (!a.top || idx < 0 || static_cast<uint32_t>(idx) >= a.len) return 0;
    // Byte 0 lies at top and the following bytes at falling addresses, so byte 3 is at top - 3.
    // Code that copies blocks of bytes has to go the same way.
    return *(a.top - idx);
}

void TS7DB::SetByteAtPos(int32_t idx, uint8_t value) {
    // While the CPU runs, the byte is written when the CPU pauses in the download step.
    if (!korvex::cpu::CpuMemoryFree()) {
        const uint16_t nr = GetBauNr();
        // The number is captured instead of the block itself, because the block may have been
        // replaced or deleted by the time the job runs. The job looks it up again and drops the
        // write if there is no such block.
        korvex::cpu::RunWhileCpuIdle([nr, idx, value] {
            if (TS7DB* db = DbList().GiveDBlock(nr)) db->SetByteAtPos(idx, value);
        });
        return;
    }
    const TPlcArea a = DataArea();
    if (!a.top || idx < 0 || static_cast<uint32_t>(idx) >= a.len) return;
    *(a.top - idx) = value;
}

namespace {
std::string NameOf(const TSyms& arga) { return arga.FSym.empty() ? arga.FAbs : arga.FSym; }
}  // namespace

TS7DL* TS7DB::VollQualNameToStructDL(const TSyms& arga, TNotifyTreaty* treaty) {
    std::string head, tail;
    // The head names the block itself; only the tail is searched, because the search starts in the
    // lines of this block.
    HeadPunktTail(NameOf(arga), head, tail, true);
    return SymToS7DL(*DekloB(), tail, treaty);
}

int32_t TS7DB::NameToStructSize(const TSyms& arga) {
    std::string head, tail;
    HeadPunktTail(NameOf(arga), head, tail, true);
    return ::NameToStructSize(*DekloB(), tail);
}

// Turns an address inside this block into a name. The result is true only if a declared line was
// found; the name then starts with the block name and a dot. On false the caller must look at
// knownSize: with -1 arguSyms still gets a usable absolute text, otherwise FSym is emptied.
bool TS7DB::OperToStr(const TAdrs& adr, const TParaTyp& suchParaTyp, int32_t knownSize, TSyms& arguSyms) {
    TSymByteBitTyp such;
    InitSymByteBitTyp(such);
    such.BytePos = adr.ByteNr;
    such.BitPos = adr.BitNr;
    such.DataTyp = suchParaTyp.ParaTypI;
    such.KnownSize = knownSize;
    such.DeklaT = StatDekla;
    TSyms found;
    TS7DL* line = nullptr;
    // The search goes by byte and bit position, so the main declaration is brought up to date
    // first.
    DekloB()->UpdateMainDekla();
    if (ByteBitTyp_To_Sym(*DekloB(), such, found, line)) {
        arguSyms.FSym = found.FSym;
        arguSyms.FKom = found.FKom;
        PrefixSyms(arguSyms, MyDbName(true), ".");
        return true;
    }
    if (knownSize != -1) {
        arguSyms.FSym.clear();
        return false;
    }
    std::string text = MyDbName(true) + ".";
    switch (adr.Opt) {
    case DD_Opt: text += "DBD " + std::to_string(adr.ByteNr); break;
    case DW_Opt: text += "DBW " + std::to_string(adr.ByteNr); break;
    case DY_Opt: text += "DBB " + std::to_string(adr.ByteNr); break;
    case DO_Opt: text += "DBO " + std::to_string(adr.ByteNr); break;
    case DX_Opt:
        // Bit numbers above 7 are carried into the byte: byte 4 with bit 11 becomes DBX 5.3.
        text += "DBX " + std::to_string(adr.ByteNr + adr.BitNr / 8) + "." + std::to_string(adr.BitNr % 8);
        break;
    case DStOpt: text += "DBX " + std::to_string(adr.ByteNr) + ".0"; break;
    default: break;
    }
    arguSyms.FSym = text;
    return false;
}

void TS7DB::GetDATENvonIsoliertemDB(TS7DB& isoDB) {
    if (!isoDB.DekloB()) return;
    GetDATENvonIsolierterS7List(*DekloB(), *isoDB.DekloB());
    // Once its values are taken over, the other block loses its declaration. Its destructor then
    // does not remove the memory, which belongs to this block under the same number.
    isoDB.TakeDekla();
}

// After a successful save the memory is made again and filled from the lines, so values that exist
// only in memory are overwritten. Whoever wants to keep them has to call GetDataFromMemToDl
// before.
bool TS7DB::SaveToFileAs(const std::string& fileName) {
    if (GetBauTyp() != DB_Opt) return false;
    if (!TCustomDataStore::SaveToFileAs(fileName)) return false;
    int32_t err = 0;
    MakeMem(err);
    SetDataFromDlToMem();
    return true;
}

void TS7DB::DataBlockLoadFromFile(const std::string& fileName, int32_t& errCode) {
    errCode = 0;
    if (fileName.empty()) throw EMakroException("#110711_0550\r\nDateiname ist leer. Kann nicht laden.");
    const fs::path folder = korvex::blocks::FolderOfFile(fileName);
    // Only the file name is matched without regard to case; the folder is used as given.
    auto path = korvex::platform::FindFileNoCase(folder, fs::path(fileName).filename().string());
    if (!path) throw EFileNotFound("#110711_0554\r\nDatei " + fileName + " existiert nicht.");
    DataBlockLoadFromBytes(korvex::blocks::ReadBlockFile(*path, "#110711_0554\r\nDatei " + fileName + " existiert nicht.",
                                                         "#110711_0554\r\nDatei " + fileName +
                                                             " kann nicht gelesen werden: "),
                           fileName, errCode);
}

void TS7DB::DataBlockLoadFromBytes(std::string bytes, const std::string& fileName, int32_t& errCode) {
    errCode = 0;
    if (IsOldDbLayout(bytes)) {
        // Any file whose first bytes are no section version lands here: when it does not
        // read as the old layout either, it is no data block at all.
        try {
            bytes = ConvertOldDbFile(bytes, fileName);
        } catch (const EMakroException& e) {
            throw EMakroException("not a block file that can be read (nor a data block of the old layout: " +
                                  std::string(e.what()) + ")\r\nIn Baustein: " + fs::path(fileName).filename().string());
        }
    }

    // Everything is read into fresh objects first; the block changes only when all of the
    // file is sound.
    auto dekla = std::make_unique<TS7DeklaB>(nullptr, this, DB_Opt, GetBauNr(), nullptr, "DB");
    dekla->FUdtInstName = UdtInstName();
    TS7BauKopf kopf;
    // The window data is read straight into the members, unlike declaration and header. These
    // copies allow the catch below to put the old state back.
    const TWindProp keep1 = WindProp, keep2 = WindPro2;
    TLoadMessages messages;
    korvex::BoundedReader in(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), fileName);
    // Shows what the loader collected. It is called on failure as well, before the exception goes
    // on, so that the events leading up to it are not lost.
    auto showMessages = [&]() {
        if (messages.empty()) return;
        AddMeldung("Beim Laden von Bautein " + MyName() + " sind folgende Ereignisse aufgetreten: ", MyLocation());
        for (auto& m : messages) AddMeldung(m.Text, m.Location ? m.Location : MyLocation());
    };
    try {
        // The declaration has to be read first: it stands first in the file, and its Version
        // decides how the header and the window data are read.
        dekla->DeklaLoadFromFile(in, messages);
        kopf.LoadFromFile(in, ShortAbsName(), dekla->Version);
        LoadWindProps(in, dekla->Version);
    } catch (...) {
        WindProp = keep1;
        WindPro2 = keep2;
        showMessages();
        throw;
    }
    showMessages();
    const uint16_t nr = GetBauNr();
    // The number of this block wins over whatever the file contains.
    dekla->FBauNr = nr;
    if (kopf.KopfUdtInstName.empty()) kopf.KopfUdtInstName = dekla->FUdtInstName;
    // From here on the block itself changes; an error in the steps below no longer brings back the
    // earlier content.
    BauKopf = kopf;
    SetDekla(std::move(dekla));

    // The template of an instance data block.
    std::unique_ptr<TS7DeklaB> vorlage;
    // A copy, not a reference, because the declaration it comes from may be replaced further down.
    const TAdrs inst = DekloB()->FInstAdr;
    if (IsInstanzDB()) {
        try {
            vorlage = TemplateCopy(inst, UdtInstName());
            // Raised on purpose, so that a template that is missing and one that cannot be read
            // end in the same warning. The block stays loaded with the lines of its file.
            if (!vorlage) throw EMakroException("no template");
        } catch (const std::exception&) {
            WarningBox("#110617_0946\r\nFür den " + MyDbName(true) + " (DB" + std::to_string(nr) + ") die Vorlage " +
                           Letters(inst.Opt) + std::to_string(inst.ByteNr) +
                           " nicht gefunden.\r\nDas wird irgendwann zu Problemen führen.",
                       9);
        }
    }
    if (vorlage) {
        // Both sides get the same alignment order and an updated main declaration before they are
        // compared; otherwise a mere difference in layout could count as a changed interface.
        DekloB()->SetAlignOrder(vorlage->FAlignOrder);
        DekloB()->UpdateMainDekla();
        vorlage->UpdateMainDekla();
        TChgRec chg;
        if (DeklaBIntfChanged(*vorlage, *DekloB(), chg)) {
            // The interface of the template has changed, so the lines are rebuilt from it. Kind,
            // number, instance address and type name are those of the data block, as the copy
            // brings those of its source. The values become the defaults of the template, and
            // FModified marks the block as differing from its file.
            auto neu = TS7DeklaB::DoubleDeklaB(*vorlage, moOhneTemps, nullptr);
            neu->FBauTyp = DB_Opt;
            neu->FBauNr = nr;
            neu->FInstAdr = inst;
            neu->FUdtInstName = UdtInstName();
            DefaultToValue(*neu);
            neu->FModified = true;
            AddMeldung("DB" + std::to_string(nr) + ": " + chg.Info(true), MyLocation());
            SetDekla(std::move(neu));
            DekloB()->UpdateMainDekla();
        }
    }

    RefreshStartPoi();
    // If memory of exactly the declared length exists, its values win over those of the file, so a
    // block loaded again keeps the data the CPU is working with. Otherwise the memory is made
    // again and filled from the lines.
    if (StartPoi && StartPoi->len.load() == PropertyLen()) {
        GetDataFromMemToDl();
    } else {
        MakeMem(errCode);
        SetDataFromDlToMem();
    }
}

void TS7DB::RefreshUDTZeilen(int32_t& errCode) {
    errCode = 0;
    TS7DeklaB* typ = nullptr;
    try {
        typ = korvex::BlockNeighbours().UdtDeklaByName(UdtInstName());
    } catch (const std::exception&) {
        typ = nullptr;
    }
    // Without its type the block keeps its lines (they are all it still knows of its data).
    if (!typ) {
        errCode = 11001;
        return;
    }
    // The bytes are saved before the lines are cleared, because MakeMem below may replace the
    // memory they lie in. Without memory len is 0 and nothing is saved.
    const TPlcArea oldArea = DataArea();
    std::vector<uint8_t> old;
    for (uint32_t k = 0; k < oldArea.len; ++k) old.push_back(*(oldArea.top - k));
    DekloB()->ClearLines();
    try {
        DekloB()->CopyLines(*typ, moOhneTemps);
        DefaultToValue(*DekloB());
        DekloB()->UpdateMainDekla();
        SaveToFile();
        int32_t err = 0;
        MakeMem(err);
        SetDataFromDlToMem();
        const TPlcArea a = DataArea();
        // The old bytes go back by position, not by name, over the shorter of both lengths. With
        // 10 old and 14 new bytes, bytes 0 to 9 are restored and 10 to 13 keep their defaults. A
        // member inserted in front therefore gets the bytes of its predecessor at that place.
        for (uint32_t k = 0; k < a.len && k < old.size(); ++k) *(a.top - k) = old[k];
        // The restored bytes are taken into the lines and saved a second time; the first save
        // wrote only the defaults.
        GetDataFromMemToDl();
        SaveToFile();
    } catch (const EDataTypError&) {
        // Only a type error becomes a code; other exceptions reach the caller, and by then the old
        // lines are already gone.
        errCode = 11002;
    }
}

std::string TS7DB::QuelleText(bool udtAsNum, bool /*fuerSie*/) {
    if (!DekloB()) return {};
    const TAdrs& inst = DekloB()->FInstAdr;
    // A block with neither an instance number nor lines yields no source text at all.
    if (inst.ByteNr == 0 && DekloB()->Empty()) return {};
    std::string s = "DATA_BLOCK DB " + std::to_string(GetBauNr()) + "\r\n";
    s += korvex::blocks::BauKopfQuellText(BauKopf);
    // An instance names only its source, since the structure follows from there; only a block of
    // its own writes out its STRUCT. The values after BEGIN are written in both cases.
    if (inst.Opt == FB_Opt)
        s += " FB " + std::to_string(inst.ByteNr) + "\r\n";
    else if (inst.Opt == SFBOpt)
        s += " SFB " + std::to_string(inst.ByteNr) + "\r\n";
    else if (inst.Opt == UDTOpt)
        s += " UDT " + std::to_string(inst.ByteNr) + "\r\n";
    else {
        s += "\r\n  STRUCT        \r\n";
        std::string indent;
        s += SaveStructToQuelle(*DekloB(), indent, udtAsNum);
        s += "  END_STRUCT ;  \r\n";
    }
    s += "BEGIN\r\n";
    s += SaveValueToQuelle(*DekloB());
    s += "END_DATA_BLOCK\r\n\r\n";
    return s;
}

// --- TS7DBList ----------------------------------------------------------------------

TS7DBList& DbList() {
    // The blocks' destructors use the declaration list and the block memory: both are made
    // first so that they are destroyed after this list at the program's end.
    (void)DeklaList();
    (void)S7Mem();
    static TS7DBList list;
    return list;
}

TS7DBList::~TS7DBList() {
    try {
        ClearUpDbList();
    } catch (...) {
        // at the end of the program: nothing is left to tell
    }
}

int32_t TS7DBList::IndexVon(uint16_t nr) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->GetBauNr() == nr) return static_cast<int32_t>(i);
    return -1;
}

// Compares with the symbol of the block, or with its absolute name if it has no symbol. Case is
// ignored for ASCII letters only. The first match counts.
int32_t TS7DBList::IndexVon(const std::string& symName) const {
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TSyms& s = FItems[i]->BauKopf.BauSyms;
        const std::string& n = s.FSym.empty() ? s.FAbs : s.FSym;
        if (korvex::SameTextAscii(n, symName)) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TS7DBList::IndexVon(const TNrSym& nrSym) const {
    return nrSym.IsNr() ? IndexVon(nrSym.No) : IndexVon(nrSym.NoSym);
}

TS7DB* TS7DBList::GiveDBlock(uint16_t nr, int32_t& errCode) {
    errCode = 0;
    try {
        // The list is asked before the file. Without a file errCode is 647, and when loading
        // raised it is 11003; in both cases the caller gets nullptr, not an exception.
        if (int32_t i = IndexVon(nr); i >= 0) {
            TS7DB* db = FItems[static_cast<std::size_t>(i)].get();
            // The CPU's memory of a listed block may have been removed: made again.
            if (S7Mem().GiveDBLen(DB_Opt, nr) == -1) {
                int32_t err = 0;
                db->MakeMem(err);
                db->SetDataFromDlToMem();
            }
            return db;
        }
        TS7DB* db = LoadDbFromFile(nr, errCode);
        return errCode == 0 ? db : nullptr;
    } catch (const std::exception&) {
        return nullptr;  // unreadable: no block
    }
}

TS7DB* TS7DBList::GiveDBlock(uint16_t nr) {
    int32_t err = 0;
    return GiveDBlock(nr, err);
}

TS7DB* TS7DBList::LoadDbFromFile(uint16_t nr, int32_t& errCode) {
    auto path = FindDbFile(nr);
    if (!path) {
        errCode = 647;
        return nullptr;
    }
    errCode = 0;
    try {
        // Until SetBlock takes it over, the new block belongs to this function, so a failed load
        // destroys it and the list does not get a half-read block. The constructor has already
        // removed a listed block with the same number.
        auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(nr), nullptr);
        db->DataBlockLoadFromFile(path->string(), errCode);
        if (errCode != 0) return nullptr;
        return SetBlock(std::move(db));
    } catch (...) {
        errCode = 11003;
        throw;
    }
}

// Takes over the block and returns a plain pointer that stays valid as long as the list holds it.
// A new number is appended, a known one replaces the old block at its place in the list. For a
// null pointer or a block of another kind the result is nullptr.
TS7DB* TS7DBList::SetBlock(std::unique_ptr<TS7DB> db) {
    if (!db || db->GetBauTyp() != DB_Opt) return nullptr;
    TS7DB* raw = db.get();
    const int32_t i = db->GetBauNr() == 65535 ? IndexVon(db->BauKopf.BauSyms.FSym) : IndexVon(db->GetBauNr());
    if (i < 0) {
        FItems.push_back(std::move(db));
    } else if (FItems[static_cast<std::size_t>(i)].get() != raw) {
        std::unique_ptr<TS7DB> old = std::move(FItems[static_cast<std::size_t>(i)]);
        FItems[static_cast<std::size_t>(i)] = std::move(db);
        // The old block's memory is the new block's memory: it must not remove it.
        old->TakeDekla();
    }
    return raw;
}

void TS7DBList::Loesche_Ohne_File(TOpt typ, const TNrSym& nrSym) {
    if (typ != DB_Opt) return;
    const int32_t i = IndexVon(nrSym);
    if (i < 0) return;
    TS7DB* db = FItems[static_cast<std::size_t>(i)].get();
    // The hook is called while the block is still in the list and can still be looked up by its
    // number.
    CloseItem(DB_Opt, db->GetBauNr());
    korvex::TNotificationBlock block;
    // The block is moved out first and destroyed at the end of the function, when the list no
    // longer contains it. As it is declared after the notification block, it is destroyed while
    // that one is still in force.
    std::unique_ptr<TS7DB> gone = std::move(FItems[static_cast<std::size_t>(i)]);
    FItems.erase(FItems.begin() + i);
}

bool TS7DBList::HasDbFile(uint16_t nr) const { return FindDbFile(nr).has_value(); }

// False means only that the file is still there. The block leaves the list in any case, so a later
// access can load it from that file again.
bool TS7DBList::Loesche_Mit_File(TOpt typ, uint16_t nr) {
    if (typ != DB_Opt) return true;
    bool done = true;
    if (auto path = FindDbFile(nr)) {
        const std::string why = korvex::blocks::RemoveBlockFile(*path, korvex::blocks::BlockFolder());
        if (!why.empty()) {
            AddMeldung("Datei " + path->string() + " wird nicht gelöscht: " + why);
            done = false;
        }
    }
    Loesche_Ohne_File(typ, NrSym(nr));
    return done;
}

void TS7DBList::Loesche_Isolierend(TOpt typ, uint16_t nr) {
    if (typ != DB_Opt) return;
    const int32_t i = IndexVon(nr);
    if (i < 0) return;
    // Keeps the block so that GetDatenVonIsoliertemDB can hand its values to a successor with the
    // same number. There is one such place only: a block set aside earlier is destroyed by this
    // assignment.
    IsolierterDB = std::move(FItems[static_cast<std::size_t>(i)]);
    FItems.erase(FItems.begin() + i);
    // The declaration is taken off the declaration list without being freed, because the block set
    // aside still owns it and its values are needed later.
    if (IsolierterDB->DekloB()) DeklaList().RemoveSicherOhneFree(IsolierterDB->DekloB());
    CloseItem(DB_Opt, nr);
}

void TS7DBList::GetDatenVonIsoliertemDB(TOpt typ, uint16_t nr) {
    if (typ != DB_Opt || !IsolierterDB) return;
    // If no new block with this number is listed yet, the one set aside is kept for a later call.
    const int32_t i = IndexVon(nr);
    if (i < 0) return;
    CloseItem(DB_Opt, nr);
    FItems[static_cast<std::size_t>(i)]->GetDATENvonIsoliertemDB(*IsolierterDB);
    // The set-aside block shared the number and so the memory of the new one.
    IsolierterDB->StartPoi = nullptr;
    IsolierterDB.reset();
}

void TS7DBList::ClearUpDbList() {
    while (!FItems.empty()) {
        try {
            CloseItem(DB_Opt, FItems.front()->GetBauNr());
        } catch (...) {
            // the list is cleared in any case: a block that cannot close still goes
        }
        // The block leaves the list before it is destroyed, so its destructor does not meet itself
        // there.
        std::unique_ptr<TS7DB> gone = std::move(FItems.front());
        FItems.erase(FItems.begin());
        try {
            gone.reset();
        } catch (...) {
            // the list is cleared in any case: a block that cannot close still goes
        }
    }
    IsolierterDB.reset();
    // The numbers waiting for a deferred save belong to blocks that are gone now.
    FUnsavedIdbs.clear();
}

// Hands the ownership to the caller without destroying the block, so its memory and its
// declaration stay as they are. The result is nullptr if the block is not in the list.
std::unique_ptr<TS7DB> TS7DBList::SicheresRemoveOhneFree(const TS7DB* item) {
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() != item) continue;
        std::unique_ptr<TS7DB> r = std::move(FItems[i]);
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
        return r;
    }
    return nullptr;
}

// Makes sure the instance block exists: first the list, then the file, and only then a new block
// built from fbDekla. An existing block is accepted without comparing it with fbDekla;
// CheckInstanzDb does that.
bool TS7DBList::CompilerNeedsIDB(uint16_t idbNr, TS7DeklaB* fbDekla) {
    if (IndexVon(idbNr) >= 0) return true;
    bool onDisk = true;
    if (FDeferIdbSaves > 0) {
        // While saves are deferred, the folder is listed once and the names are reused, which
        // spares a search of the folder for each missing block. A name in the list is still
        // confirmed by FindDbFile.
        if (!FFolderNames) FFolderNames = std::make_unique<korvex::platform::TFolderNames>(korvex::blocks::BlockFolder());
        onDisk = FFolderNames->Has(DbFileName(idbNr));
    }
    if (onDisk && FindDbFile(idbNr)) {
        int32_t err = 0;
        try {
            return LoadDbFromFile(idbNr, err) != nullptr && err == 0;
        } catch (const std::exception& e) {
            AddMeldung(e.what());  // the compiler names the call; this says what is wrong with the file
            return false;
        }
    }
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(idbNr), fbDekla);
    int32_t err = 0;
    db->MakeMem(err);
    TS7DB* raw = SetBlock(std::move(db));
    raw->SetDataFromDlToMem();
    // Inside a deferral only the number is noted; EndDeferredIdbSaves writes the file. The block
    // is already complete and usable in the list.
    if (FDeferIdbSaves > 0)
        FUnsavedIdbs.push_back(idbNr);
    else
        raw->SaveToFile();
    return true;
}

void TS7DBList::EndDeferredIdbSaves() {
    // Deferrals may be nested: with two open, the first end lowers the count from 2 to 1 and
    // returns, and only the second one writes the files.
    if (FDeferIdbSaves > 0) --FDeferIdbSaves;
    if (FDeferIdbSaves == 0) FFolderNames.reset();
    if (FDeferIdbSaves > 0 || FUnsavedIdbs.empty()) return;
    // The numbers are moved into a local list first, so none is left over for the next deferral,
    // even if a save fails.
    const std::vector<uint16_t> nrs = std::move(FUnsavedIdbs);
    FUnsavedIdbs.clear();
    const auto report = [](const fs::path& target, const std::string& reason) {
        ErrorBox("#110716_0845\r\nSpeichern nicht möglich. " + target.string() + ": " + reason);
    };
    korvex::platform::TSaveBatch batch;
    std::vector<std::pair<TS7DB*, fs::path>> staged;
    for (uint16_t nr : nrs) {
        const int32_t i = IndexVon(nr);
        if (i < 0) continue;  // gone meanwhile
        TS7DB* db = Item(static_cast<size_t>(i));
        // The block had no file in any spelling when it was made.
        const std::string name = db->GetFileNameStr();
        const fs::path target = korvex::blocks::FolderOfFile(name) / fs::path(name).filename();
        try {
            // Files are first staged and then committed together. One that cannot be staged is
            // reported and does not hold up the others.
            batch.Stage(target, db->FileBytes());
            staged.emplace_back(db, target);
        } catch (const korvex::platform::FileError& e) {
            report(target, e.Reason());
        }
    }
    const auto failed = batch.Commit();
    for (const auto& f : failed) report(f.Target, f.Reason);
    // FModified is cleared only for blocks that were staged and do not appear among the failures.
    // The others stay marked, so it remains visible that their content is not on disk.
    for (const auto& written : staged)
        if (std::none_of(failed.begin(), failed.end(), [&](const auto& f) { return f.Target == written.second; }))
            written.first->FModified = false;
}

TDeferredIdbSaves::TDeferredIdbSaves() { DbList().BeginDeferredIdbSaves(); }

// The files are written when the scope ends, also when it is left by an exception. No exception
// may leave the destructor, so it goes to the log.
TDeferredIdbSaves::~TDeferredIdbSaves() {
    try {
        DbList().EndDeferredIdbSaves();
    } catch (const std::exception& e) {
        korvex::NoteInExceptionLog(e.what());  // a box that raised: the rest is reported
    }
}

void TS7DBList::SFC22_CREAT_DB(uint16_t dbNum, uint16_t len) {
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(dbNum), nullptr);
    // Gives the block one byte line for each requested byte: len 3 makes b0, b1 and b2 at the
    // addresses 0, 1 and 2. With len 0 the block has no lines.
    for (uint16_t k = 0; k < len; ++k) {
        auto l = std::make_unique<TS7DL>();
        l->FDeklaName = "b" + std::to_string(k);
        l->FDeklaTyp = StatDekla;
        TParaTyp t;
        SetSimpleParaTyp(t, ByteTyp);
        l->FOwnerDeklaB = db->DekloB();
        l->SetParaTyp(t);
        l->ByteNr = k;
        db->DekloB()->AddS7DL(std::move(l));
    }
    db->DekloB()->UpdateMainDekla();
    TS7DB* raw = SetBlock(std::move(db));
    raw->SaveToFile();
    // The CPU asked for exactly `len` bytes (the file's layout may round up); the lines fit.
    int32_t err = 0;
    raw->MakeMem(err, len);
    // SetData is called directly, because SetDataFromDlToMem would make the memory again if the
    // layout is longer than it. With len 5 and a layout rounded to 6 bytes, the CPU would get 6
    // instead of the 5 it asked for.
    SetData(*raw->DekloB(), raw->DataArea());
}

void TS7DBList::CheckAllInstanzDB(TOpt fbTyp, uint16_t fbNr) {
    if (fbTyp == UDTOpt) throw EUdtRestructError("#120324_0617\r\nCheckAllInstanzDB");
    TS7DeklaB* fb = DeklaList().GiveDekla(fbTyp, fbNr);
    // The numbers are collected first, because CheckInstanzDb may load or create blocks and so
    // change the list, which would break a loop running over it.
    std::vector<uint16_t> nrs;
    for (const auto& db : FItems)
        if (db->DekloB() && db->DekloB()->FInstAdr.Opt == fbTyp && db->DekloB()->FInstAdr.ByteNr == fbNr)
            nrs.push_back(db->GetBauNr());
    for (uint16_t nr : nrs) CheckInstanzDb(fb, nr);
}

void TS7DBList::SaveAllDataBlocks() {
    for (const auto& db : FItems) {
        try {
            // The current values are in the CPU's memory, so they are taken into the lines before
            // saving. An error is shown and the next block is still saved.
            db->GetDataFromMemToDl();
            db->SaveToFile();
        } catch (const std::exception& e) {
            ErrorBox(e.what());
        }
    }
}

std::string TS7DBList::GetDatenTyp(TOpt /*typ*/, uint16_t nr) {
    TS7DB* db = GiveDBlock(nr);
    if (db && db->IsInstanzDB()) return db->InstanzName();
    return "DB  " + std::to_string(nr);
}

// Reports a missing block in a box and returns -1, whereas the overload by name raises for the
// same case.
int32_t TS7DBList::ByteSizeOfDB(uint16_t dbNr) {
    try {
        TS7DB* db = GiveDBlock(dbNr);
        if (!db) {
            ErrorBox("#110716_0856\r\nDB " + std::to_string(dbNr) + " " + " nicht vorhanden");
            return -1;
        }
        return db->ByteSize();
    } catch (const std::exception&) {
        return -1;  // unreadable: no size
    }
}

int32_t TS7DBList::ByteSizeOfDB(const std::string& symName) {
    TS7DB* db = GiveDBlock(symName);
    if (!db) throw EMakroException("#110716_0856\r\nDB " + symName + " " + " nicht vorhanden");
    return db->ByteSize();
}

TS7DB* TS7DBList::NeedDb(const TSyms& syms) {
    const std::string name = syms.FSym.empty() ? syms.FAbs : syms.FSym;
    if (TS7DB* db = GiveDBlock(name)) return db;
    // An unknown symbol becomes a data-block symbol with the next free number.
    TAdrs adr;
    TParaTyp typ;
    // The address is asked for again after the entry is made, because only then is the number
    // known that the table has chosen. If either step fails there is no block.
    if (!korvex::BlockNeighbours().GiveAdr(Unquote(name), nullptr, adr, typ)) {
        korvex::ISymbolLookup* symbols = korvex::SymbolLookup();
        if (!symbols || !symbols->EnterSymbolOfKind(Unquote(name), DB_Opt, "Von Korvex erzeugter Symboltabelleneintrag") ||
            !korvex::BlockNeighbours().GiveAdr(Unquote(name), nullptr, adr, typ))
            return nullptr;
    }
    if (adr.Opt != DB_Opt)
        throw EMakroException("#110712_0852\r\nSymbol " + name + " ist kein DatenBaustein-name");
    // The name did not lead to this block although its number is in use. Going on would make the
    // constructor throw out the listed block.
    if (IndexVon(adr.DBNr) >= 0) return nullptr;
    // An existing file must not be overwritten by an empty new block, so it is loaded or the call
    // ends without a block.
    if (FindDbFile(adr.DBNr)) {
        int32_t err = 0;
        return LoadDbFromFile(adr.DBNr, err) && err == 0 ? GiveDBlock(name) : nullptr;
    }
    auto db = std::make_unique<TS7DB>(DB_Opt, NrSym(adr.DBNr), nullptr);
    TS7DB* raw = SetBlock(std::move(db));
    raw->SaveToFile();
    return raw;
}

void TS7DBList::UnderLineCorr() {
    for (const auto& db : FItems)
        if (db->DekloB()) ::UnderLineCorr(*db->DekloB());
}

// A name missing from the symbols gives nullptr here, whereas NeedDb enters it. A symbol of
// another kind raises, so callers must expect both.
TS7DB* TS7DBList::GiveDBlock(const std::string& symName) {
    TAdrs adr;
    TParaTyp typ;
    if (!korvex::BlockNeighbours().GiveAdr(Unquote(symName), nullptr, adr, typ)) return nullptr;
    if (adr.Opt == O__Opt) {
        // A symbol without address becomes a data-block symbol; the table picks the number.
        korvex::ISymbolLookup* symbols = korvex::SymbolLookup();
        if (!symbols || !symbols->EnterSymbolOfKind(Unquote(symName), DB_Opt, "Von Korvex erzeugter Symboltabelleneintrag") ||
            !korvex::BlockNeighbours().GiveAdr(Unquote(symName), nullptr, adr, typ))
            return nullptr;
    }
    if (adr.Opt != DB_Opt)
        throw EMakroException("Symbol " + symName + " ist in der Symboltabelle kein DatenBlock-Name.");
    return GiveDBlock(adr.DBNr);
}

void TS7DB::CheckUdtUse(const std::string& udtName, TS7DeklaB* vorlage) {
    if (!vorlage) vorlage = korvex::BlockNeighbours().UdtDeklaByName(udtName);
    if (!vorlage || !DekloB()) return;
    const TOpt o = DekloB()->FInstAdr.Opt;
    // Instances of function blocks are left out: their lines follow the function block, and
    // CheckInstanzDb compares them with it.
    if (o == FB_Opt || o == SFBOpt) return;
    vorlage->UpdateMainDekla();
    DekloB()->UpdateMainDekla();
    if (o == UDTOpt && korvex::SameTextAscii(UdtInstName(), udtName)) {
        TChgRec chg;
        // The whole block is made from this type, so a changed definition rebuilds all lines and
        // the values go back to the defaults of the type. The item is closed before its lines are
        // cleared and added again once they are complete.
        if (S7DefiChanged(*vorlage, *DekloB(), chg)) {
            CloseItem(DB_Opt, GetBauNr());
            DekloB()->ClearLines();
            DekloB()->CopyLines(*vorlage, moOhneTemps);
            DefaultToValue(*DekloB());
            DekloB()->UpdateMainDekla();
            DekloB()->FModified = true;
            ItemAddTypNr(DB_Opt, GetBauNr());
        }
        return;
    }
    TDeklaTyp where = NullDekla;
    // Here the type is at most used within the lines. The block keeps its own structure, and only
    // the uses of the type are refreshed.
    if (!::CheckUdtUse(*DekloB(), udtName, *vorlage, where)) {
        CloseItem(DB_Opt, GetBauNr());
        RefreshUdtUse(*DekloB(), udtName, *vorlage);
        DekloB()->DoAfterLoad();
        DekloB()->UpdateMainDekla();
        DekloB()->FModified = true;
        ItemAddTypNr(DB_Opt, GetBauNr());
    }
}

void TS7DB::ChangeUdtNameVonDB(const std::string& newUdtName) {
    if (!IsInstanzDB()) return;
    std::unique_ptr<TS7DeklaB> vorlage;
    if (!newUdtName.empty()) {
        TS7DeklaB* typ = korvex::BlockNeighbours().UdtDeklaByName(newUdtName);
        if (typ) vorlage = TS7DeklaB::DoubleDeklaB(*typ, moOhneTemps, nullptr);
        if (!vorlage)
            WarningBox("#110617_0946\r\nFür den " + MyDbName(true) + " (DB" + std::to_string(GetBauNr()) +
                           ") die Vorlage UDT " + newUdtName +
                           " nicht gefunden.\r\nDas wird irgendwann zu Problemen führen.",
                       9);
    }
    const uint16_t nr = GetBauNr();
    // The list owns this very block, and the next line deletes whatever is listed under the
    // number. Without taking it out first, the block would be destroyed while its own method is
    // running.
    std::unique_ptr<TS7DB> self = DbList().SicheresRemoveOhneFree(this);
    DbList().Loesche_Ohne_File(DB_Opt, NrSym(nr));
    auto dekla = std::make_unique<TS7DeklaB>(nullptr, this, DB_Opt, nr, nullptr, "DB");
    dekla->FInstAdr.Opt = UDTOpt;
    dekla->FUdtInstName = newUdtName;
    BauKopf = TS7BauKopf{};
    BauKopf.KopfUdtInstName = newUdtName;
    // The block starts over with an empty declaration and header. If the type was not found or the
    // new name is empty, it stays without lines but still carries the new name.
    SetDekla(std::move(dekla));
    InitWindProps();
    if (vorlage) {
        DekloB()->SetAlignOrder(vorlage->FAlignOrder);
        int32_t err = 0;
        ErzeugeIDBZeilen(vorlage.get(), err);
    }
    RefreshStartPoi();
    // A block that came from the list goes back there before it is saved; one that was not listed
    // only saves itself and stays with its owner.
    if (self) {
        TS7DB* raw = DbList().SetBlock(std::move(self));
        raw->SaveToFile();
    } else {
        SaveToFile();
    }
}

void TS7DB::ListAllTypes(TStringList& types) const {
    if (!DekloB()) return;
    if (IsInstanzDB()) {
        const TAdrs& inst = DekloB()->FInstAdr;
        TSyms syms;
        TAdrs a;
        a.ByteNr = inst.ByteNr;
        a.Opt = inst.Opt;
        // The source of the instance is named first: a UDT by its stored name, anything else by
        // its symbol or, without one, by its address. The types used in the lines follow.
        if (inst.Opt == UDTOpt && !UdtInstName().empty())
            types.push_back(UdtInstName());
        else if (korvex::BlockNeighbours().GiveSyms(a, syms, nullptr) && !syms.FSym.empty())
            types.push_back(UnquoteIfPlain(syms.FSym));
        else
            types.push_back(AdrsToStr(a));
    }
    ::ListAllTypes(*DekloB(), types);
}

// Searches one level deep, in the types of the lines that are UDTs, and stops at the first hit.
// The line returned belongs to the declaration of the type, not to this block. foundUdt gets the
// name of the line in this block, not that of the type.
TS7DL* TS7DB::SucheInErsterUdtEbene(const std::string& symbol, std::string& foundUdt) {
    foundUdt.clear();
    for (const auto& l : *DekloB()) {
        if (l->Code() != UdtTyp) continue;
        TS7DeklaB* typ = korvex::BlockNeighbours().UdtDeklaByName(GetParaTypName(l->FParaTyp));
        if (!typ) continue;
        if (TS7DL* hit = SymToS7DL(*typ, symbol, nullptr)) {
            foundUdt = l->FDeklaName;
            return hit;
        }
    }
    return nullptr;
}

void TS7DBList::CheckAllUdtUses(const std::string& udtName, TS7DeklaB* vorlage) {
    for (const auto& db : FItems) db->CheckUdtUse(udtName, vorlage);
}

namespace {

// A data block uses a type as its instance type or in its lines.
bool DbUsesUdt(const TS7DB& db, const std::string& udtName) {
    if (korvex::SameTextAscii(db.InstanzName(), udtName)) return true;
    return db.DekloB() && ::UdtUseCount(*db.DekloB(), udtName) > 0;
}

}  // namespace

// Answers only whether there is a use: the result is 1 at the first block found, however many
// there are.
int32_t TS7DBList::UdtUseCount(const std::string& udtName) const {
    for (const auto& db : FItems)
        if (DbUsesUdt(*db, udtName)) return 1;
    return 0;
}

std::shared_ptr<TLocation> TS7DBList::UdtUseLocation(const std::string& udtName) const {
    for (const auto& db : FItems)
        if (DbUsesUdt(*db, udtName)) return db->MyLocation();
    return nullptr;
}

void TS7DBList::ListAllData(TStringList& names) const {
    for (const auto& db : FItems)
        if (db->DekloB()) ::ListAllData(*db->DekloB(), names);
}
void TS7DBList::ListAllStructs(TStringList& names) const {
    for (const auto& db : FItems)
        if (db->DekloB()) ::ListAllStructs(*db->DekloB(), names);
}
void TS7DBList::ListAllDataWithName(const std::string& name, TStringList& out) const {
    for (const auto& db : FItems)
        if (db->DekloB()) ::ListAllDataWithName(*db->DekloB(), name, out);
}
void TS7DBList::ListAllStructsWithName(const std::string& name, TStringList& out) const {
    for (const auto& db : FItems)
        if (db->DekloB()) ::ListAllStructsWithName(*db->DekloB(), name, out);
}

bool CheckInstanzDb(TS7DeklaB* fbDekla, uint16_t nr) {
    // Number 0 stands for no instance block, so there is nothing to compare.
    if (nr == 0) return true;
    if (!fbDekla) return false;
    TS7DB* db = nullptr;
    try {
        db = DbList().GiveDBlock(nr);
        if (!db) {
            InfoBox("DB " + std::to_string(nr) + " name wird neu erzeugt");
            DbList().CompilerNeedsIDB(nr, fbDekla);
            db = DbList().GiveDBlock(nr);
            if (!db) {
                ErrorBox("#110617_0945\r\nDB " + std::to_string(nr) + " name kann nicht erzeugt werden");
                return false;
            }
        }
    } catch (const std::exception&) {
        return false;  // the block cannot be made: no instance
    }
    const TAdrs& inst = db->DekloB()->FInstAdr;
    // The block belongs to another source. It is refused, not rebuilt, since rebuilding would
    // destroy the data of that other instance.
    if (inst.Opt != NormalBauOpt(fbDekla->FBauTyp) || inst.ByteNr != fbDekla->FBauNr) return false;
    fbDekla->UpdateMainDekla();
    db->DekloB()->UpdateMainDekla();
    // Both the lines themselves and their use as parameters of the function block have to fit; if
    // one of them fails, the block is rebuilt below.
    if (DeklaCheckInstanzDB(*fbDekla, db->DekloB()) &&
        CheckParaFbUse(*db->DekloB(), inst.Opt, inst.ByteNr, *fbDekla))
        return true;
    WarningBox("Der DB " + std::to_string(nr) + " paßt nicht mehr zum " + fbDekla->NameStr() + ". Er wird neu erzeugt",
               290);
    // Fetched again after the box, so that the rebuilding does not depend on a pointer from before
    // it.
    db = DbList().GiveDBlock(nr);
    if (!db) return false;
    CloseItem(DB_Opt, nr);
    // The old lines must go first, as ErzeugeIDBZeilen does not clear them. The values become the
    // defaults of the function block. Then the memory is made to the new length and filled; the
    // file is not written here, FModified only marks the change.
    db->DekloB()->ClearLines();
    int32_t err = 0;
    db->ErzeugeIDBZeilen(fbDekla, err);
    db->DekloB()->FModified = true;
    db->MakeMem(err);
    db->SetDataFromDlToMem();
    return true;
}
