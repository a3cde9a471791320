/*
 * Couples the plant to an external CPU through an automation client and copies data between them
 * in the scan. Tic2 fetches data from the external CPU and Tic8b sends data to it; faces copy
 * whole data blocks of the own program, while the local images hold bytes laid out by a UDT.
 * Access to the client goes through WithServer under FServerLock, and the transfers of one phase
 * share a time bound. The checks at start switch off whatever does not match in size.
 * CpuDeklaNameToOper and GiveCpuIntf turn names into addresses and addresses into pointers to the
 * images.
 */
#include "elements/material/ElSps.h"

#include <filesystem>

#include "core/AsciiText.h"
#include "core/FormatText.h"
#include "core/MakroException.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/TextUtils.h"
#include "couplings/AutomationClient.h"
#include "plant/AnlageGlob.h"
#include "plant/PlantLists.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/S7DL.h"
#include "plc/blocks/UdtList.h"
#include "plc/types/OperandModel.h"
#include "signals/IntfPtr.h"
#include "signals/MethInfo.h"
#include "signals/Schnittstelle.h"

namespace {

using korvex::couplings::IAutomationClient;

// The data block of this instance's CPU: its top and length, placed from the program when
// it has no memory yet; nullptr when there is none.
uint8_t* OwnDb(int32_t nr, int32_t& len) {
    len = 0;
    TDbMemory* mem = DbMemory();
    // The range is checked before the narrowing, which would turn 65537 into 1.
    if (mem == nullptr || nr < 1 || nr > 0xFFFF) return nullptr;
    const auto n = static_cast<uint16_t>(nr);
    int32_t err = 0;
    uint8_t* top = mem->GiveDbStart(n, err);
    if (top == nullptr || err != 0) {
        try {
            mem->GiveDBlock(n);
        } catch (const std::exception&) {
            // A block the program cannot place counts as missing, reported by the caller.
        }
        err = 0;
        top = mem->GiveDbStart(n, err);
    }
    if (top == nullptr || err != 0) return nullptr;
    len = mem->DBLen(n);
    // A block of length 0 counts as missing too, so a caller that gets a top has at least one
    // byte.
    return len > 0 ? top : nullptr;
}

// The error box halts and stops the plant.
void ReportMissingOwnDb(int32_t nr) {
    ErrorBox("DB " + std::to_string(nr) + " in Korvex nicht vorhanden!\r\nDieser DB steht in einem SPS-Element.\r\n" +
                 "Externe SPS wird deaktiviert.",
             18612);
}

// A decimal DB number; anything else (or one beyond the 16-bit range) is 0.
int32_t DecimalOrZero(const std::string& text) {
    // Five digits give at most 99999, so the sum cannot overflow.
    if (text.empty() || text.size() > 5) return 0;
    int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    // The number later passes through a signed 16-bit value, in which negative numbers mark the
    // fixed images; 40000 would come back as -25536.
    return v <= 0x7FFF ? v : 0;
}

int32_t UdtSize(TUdt* udt) { return udt ? udt->ByteSize() : -1; }

// The operand kind of a UDT member: by its type's width.
bool CpuKindOf(const TParaTyp& typ, TOpt& kind) {
    switch (typ.ParaTypI) {
        case BoolTyp: kind = CPXOpt; return true;
        case ByteTyp: case CharTyp: case SINTtyp: case USINTtyp: kind = CPBOpt; return true;
        case IntTyp: case WordTyp: case DateTyp: case S5TimeTyp: case UINTtyp: kind = CPWOpt; return true;
        case DWordTyp: case DIntTyp: case RealTyp: case TODTyp: case S7TimeTyp: case UDINTtyp:
            kind = CPDOpt;
            return true;
        case DaATiTyp: case LINTtyp: case ULINTtyp: case LREALtyp: case LWORDtyp: case OktoTyp:
            kind = CPOOpt;
            return true;
        default: return false;
    }
}

}  // namespace

// ---- TLocalDb --------------------------------------------------------------------------------

void TLocalDb::InitLocalDb() {
    TUdt* udt = FUdtName.empty() ? nullptr : UdtList().GetUserDefinedType(FUdtName);
    if (udt == nullptr) {
        SetUdt(nullptr);
        return;
    }
    // An image of the right size keeps its bytes, so loaded values survive; with another size
    // SetUdt replaces the image, and the old bytes are lost.
    if (UdtSize(udt) != Len())
        SetUdt(udt);
    else
        FUdt = udt;
}

void TLocalDb::SetUdt(TUdt* udt) {
    FUdt = udt;
    FImage.clear();
    if (udt == nullptr) return;
    const int32_t size = UdtSize(udt);
    // A type without a size or above the limit leaves the image empty, and the transfers skip an
    // empty image.
    if (size > 0 && size <= ElSpsMaxImage) FImage.assign(static_cast<size_t>(size), 0);
}

void TLocalDb::SetEditUdtName(const std::string& name) {
    // A name that differs just in upper and lower case is the same type: the old spelling and the
    // image stay.
    if (korvex::UpperAscii(name) == korvex::UpperAscii(FUdtName)) return;
    FUdtName = name;
    InitLocalDb();
}

void TLocalDb::Store(TZStream& s) const {
    s.WriteInteger(FExternDbNr);
    s.WriteString(FLocalName);
    // Holds a place that Load reads and drops; without it the fields behind it would shift.
    s.WriteInteger(0);
    s.WriteString(FUdtName);
    s.WriteInteger(Len());
    if (!FImage.empty()) s.WriteBuffer(FImage.data(), FImage.size());
    s.WriteBoolean(FUseLocalDb);
}

void TLocalDb::Load(TZStream& s) {
    FExternDbNr = s.ReadInteger();
    FLocalName = s.ReadString();
    (void)s.ReadInteger();
    FUdtName = s.ReadString();
    const size_t at = s.FilePos();
    const int32_t len = s.ReadInteger();
    // The length is checked before the image is allocated; the position was taken before reading,
    // so the error points at the length itself.
    if (len < 0 || len > ElSpsMaxImage) s.Corrupt("exchange image of " + std::to_string(len) + " bytes", at);
    FImage.assign(static_cast<size_t>(len), 0);
    if (len > 0) s.ReadBuffer(FImage.data(), FImage.size());
    FUseLocalDb = s.ReadBoolean();
    // The file holds the name of the type and the bytes; InitLocalDb, called from EdiDoAfterLoad,
    // looks up the type itself.
    FUdt = nullptr;
}

// ---- TElSps: lifetime and storage ------------------------------------------------------------

TElSps::TElSps() {
    Tics.Include(Tn2);
    Tics.Include(Tn8b);
    FInFaceList.resize(1);
    FOutFaceList.resize(1);
    FInFaceList[0].FBezeichnung = "Kommunikation (Eingang)";
    FOutFaceList[0].FBezeichnung = "Kommunikation (Ausgang)";
    FLocalDbList.resize(ElSpsLocalDbCount);
    // The numbers -1 and -2 are not data block numbers: they mark the inputs and the outputs,
    // which CpuDeklaNameToOper reaches as E and A.
    FLocalDbList[0].FExternDbNr = -1;
    FLocalDbList[1].FExternDbNr = -2;
}

TElSps::~TElSps() {
    RemoveFromList(PlantLists().CpuElementList);
    DisconnectServer();
}

void TElSps::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    FElSpsProjektName = "C:\\TestPr";
}

void TElSps::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    AddToList(PlantLists().CpuElementList);
}

void TElSps::ModulWerdeUnTot() {
    // The connection ends here; ModulWerdeLebendig enters the list again but does not itself open
    // a new one.
    DisconnectServer();
    RemoveFromList(PlantLists().CpuElementList);
    TElAmorphAdr::ModulWerdeUnTot();
}

void TElSps::ModulWerdeLebendig() {
    TElAmorphAdr::ModulWerdeLebendig();
    AddToList(PlantLists().CpuElementList);
}

void TElSps::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteString(FElSpsProjektName);
    s.WriteInteger(FPseudoMpiAdr);
    s.WriteBoolean(FAutoConnect);
    s.WriteBoolean(FAutoStartStop);
    for (const std::vector<TMpiFace>* list : {&FInFaceList, &FOutFaceList}) {
        s.WriteInteger(static_cast<int32_t>(list->size()));
        for (const TMpiFace& f : *list) {
            s.WriteString(f.FBezeichnung);
            s.WriteInteger(f.FZqDbNr);
            s.WriteInteger(f.FSpsDbNr);
            s.WriteBoolean(f.FUseFace);
            s.WriteByte(f.FResByte1);
            s.WriteWord(f.FResWord1);
            s.WriteInteger(f.FReserve2);
            s.WriteInteger(f.FReserve3);
            s.WriteString(f.FReserve4);
            s.WriteString(f.FReserve5);
            s.WriteStringList(f.FReserve6);
        }
    }
    s.WriteInteger(static_cast<int32_t>(FLocalDbList.size()));
    for (const TLocalDb& db : FLocalDbList) db.Store(s);
    s.WriteInteger(FDbQNr);
    s.WriteString(FDbQName);
    // Three flags share a byte: FUseDbQ together with FReloadAllDataBlocks gives 0x41. The other
    // bits are written as 0 and ignored by Load.
    uint8_t opts = 0;
    if (FUseDbQ) opts |= 0x01;
    if (FReloadAllCodeBlocks) opts |= 0x02;
    if (FReloadAllDataBlocks) opts |= 0x40;
    s.WriteByte(opts);
}

void TElSps::Load(TZStream& s) {
    TElAmorphAdr::Load(s);
    FElSpsProjektName = s.ReadString();
    FPseudoMpiAdr = s.ReadInteger();
    FAutoConnect = s.ReadBoolean();
    FAutoStartStop = s.ReadBoolean();
    for (std::vector<TMpiFace>* list : {&FInFaceList, &FOutFaceList}) {
        const int32_t n = s.ReadCount(4 + 4 + 4 + 1 + 1 + 2 + 4 + 4);
        std::vector<TMpiFace> read(static_cast<size_t>(n));
        for (TMpiFace& f : read) {
            f.FBezeichnung = s.ReadString();
            f.FZqDbNr = s.ReadInteger();
            f.FSpsDbNr = s.ReadInteger();
            f.FUseFace = s.ReadBoolean();
            f.FResByte1 = s.ReadByte();
            f.FResWord1 = s.ReadWord();
            f.FReserve2 = s.ReadInteger();
            f.FReserve3 = s.ReadInteger();
            f.FReserve4 = s.ReadString();
            f.FReserve5 = s.ReadString();
            f.FReserve6 = s.ReadStringList();
        }
        // The scan and the form use the first pair: a list stored empty keeps the default.
        if (!read.empty()) *list = std::move(read);
    }
    const size_t at = s.FilePos();
    const int32_t n = s.ReadCount(4 + 2 + 4 + 2 + 4 + 1);
    // The scan uses the images 0 to 3 by index, so a file with another number of images is
    // refused.
    if (n != ElSpsLocalDbCount) s.Corrupt(std::to_string(n) + " exchange images", at);
    for (TLocalDb& db : FLocalDbList) db.Load(s);
    // Set again after loading: whatever numbers the file holds, the first two images stay the
    // inputs and the outputs.
    FLocalDbList[0].FExternDbNr = -1;
    FLocalDbList[1].FExternDbNr = -2;
    FDbQNr = s.ReadInteger();
    FDbQName = s.ReadString();
    const uint8_t opts = s.ReadByte();
    FUseDbQ = (opts & 0x01) != 0;
    FReloadAllCodeBlocks = (opts & 0x02) != 0;
    FReloadAllDataBlocks = (opts & 0x40) != 0;
}

void TElSps::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    SetCPU(this);
    // A failed connection is just noted, so the images below still get their types.
    if (FAutoConnect && !IsConnected()) ConnectServer();
    for (TLocalDb& db : FLocalDbList) db.InitLocalDb();
}

// ---- the connection --------------------------------------------------------------------------

template <class F>
bool TElSps::WithServer(F&& f) {
    // The lock is held while f runs, so DisconnectServer cannot take the client away in the middle
    // of a call. False means that f did not run and the caller's variables keep their start
    // values.
    std::lock_guard lock(FServerLock);
    if (!FServer) return false;
    f(*FServer);
    return true;
}

bool TElSps::ConnectServer() {
    std::error_code ec;
    if (!std::filesystem::is_directory(FElSpsProjektName, ec)) {
        AddLocationError(ELocationError(
            korvex::FormatText("Projekt %s für die externe CPU existiert nicht.", {FElSpsProjektName}), MyLocation()));
        return false;
    }
    if (IsConnected()) return true;
    try {
        std::unique_ptr<IAutomationClient> client = korvex::couplings::MakeAutomationClient();
        client->OpenProject(FElSpsProjektName, FPseudoMpiAdr, "");
        // The client is put in place after the project is open; if opening throws, the client is
        // destroyed and FServer stays unchanged. Opening itself runs without the lock.
        std::lock_guard lock(FServerLock);
        FServer = std::move(client);
        return true;
    } catch (const std::exception& e) {
        // Loading goes on with the element unconnected; the form reports it as well.
        AddLocationError(ELocationError(e.what(), MyLocation()));
        return false;
    }
}

void TElSps::DisconnectServer() {
    std::unique_ptr<IAutomationClient> old;
    {
        std::lock_guard lock(FServerLock);
        // The client is moved out under the lock and destroyed after it, so IsConnected and other
        // callers need not wait for the shutdown. A second call finds a null pointer and changes
        // nothing.
        old = std::move(FServer);
    }
    // Leaving the bus ends the second instance.
    old.reset();
}

bool TElSps::IsConnected() const {
    std::lock_guard lock(FServerLock);
    // The answer can be outdated as soon as the lock is released, so the transfers also look at
    // what WithServer returns.
    return FServer != nullptr;
}

void TElSps::CpuSetState(int32_t state) {
    WithServer([state](IAutomationClient& c) { c.CpuSetState(state); });
}

void TElSps::CpuBringToFront() {
    WithServer([](IAutomationClient& c) { c.CpuBringToFront(); });
}

void TElSps::Reload(bool codeBlocks, bool dataBlocks) {
    WithServer([&](IAutomationClient& c) { c.CpuReload(codeBlocks, dataBlocks); });
}

void TElSps::ReloadCodeBlocks() {
    if (!FReloadAllCodeBlocks) {
        Reload(true, false);
        return;
    }
    // With the flag set the reload goes to each TElSps in the list; one without a connection does
    // nothing in Reload.
    const TElemList& cpus = PlantLists().CpuElementList;
    for (int32_t i = 0; i < cpus.Count(); ++i)
        if (auto* sps = dynamic_cast<TElSps*>(cpus.GetElement(i))) sps->Reload(true, false);
}

// ---- transfers -------------------------------------------------------------------------------

TLocalDb* TElSps::LocalDbByExtern(int32_t externDbNr) {
    for (TLocalDb& db : FLocalDbList)
        if (db.FExternDbNr == externDbNr) return &db;
    return nullptr;
}

namespace {

// The used face of that number and its own data block (top and length); nullptr when the face
// is out of range or unused, and when its block is missing (told).
const TMpiFace* TransferFace(const std::vector<TMpiFace>& faces, int32_t faceNr, uint8_t*& top, int32_t& len) {
    if (faceNr < 0 || static_cast<size_t>(faceNr) >= faces.size()) return nullptr;
    const TMpiFace& face = faces[static_cast<size_t>(faceNr)];
    if (!face.FUseFace) return nullptr;
    top = OwnDb(face.FZqDbNr, len);
    if (top == nullptr) {
        ReportMissingOwnDb(face.FZqDbNr);
        return nullptr;
    }
    return &face;
}

}  // namespace

void TElSps::Send(int32_t faceNr) {
    if (!IsConnected()) return;
    int32_t len = 0;
    uint8_t* top = nullptr;
    const TMpiFace* found = TransferFace(FInFaceList, faceNr, top, len);
    if (!found) return;
    const TMpiFace& face = *found;
    std::vector<int32_t> data(static_cast<size_t>(len));
    // Block memory runs downwards: byte i lies at top - i, so byte 3 is three addresses below the
    // top.
    for (int32_t i = 0; i < len; ++i) data[static_cast<size_t>(i)] = *(top - i);
    int32_t value = 0;
    const std::chrono::milliseconds bound = TransferBound();
    if (!WithServer([&](IAutomationClient& c) { value = c.DB_Write(face.FSpsDbNr, 0, len, data, bound); })) return;
    if (value != 0)
        ErrorBoxFmt("#110122_2009\r\nError sending DB %d, that is DB %d in external CPU.", {face.FZqDbNr, face.FSpsDbNr});
}

void TElSps::Receive(int32_t faceNr) {
    if (!IsConnected()) return;
    int32_t len = 0;
    uint8_t* top = nullptr;
    const TMpiFace* found = TransferFace(FOutFaceList, faceNr, top, len);
    if (!found) return;
    const TMpiFace& face = *found;
    std::vector<uint8_t> data;
    int32_t value = 0;
    const std::chrono::milliseconds bound = TransferBound();
    if (!WithServer([&](IAutomationClient& c) { value = c.DB_Read(face.FSpsDbNr, 0, len, data, bound); })) return;
    // On an error the own block is left as it was.
    if (value != 0) {
        ErrorBoxFmt("#110122_2012\r\nError receiving DB %d, that is DB %d in external CPU.", {face.FZqDbNr, face.FSpsDbNr});
        return;
    }
    // A shorter answer than asked for fills only what came.
    const int32_t n = std::min(len, static_cast<int32_t>(data.size()));
    for (int32_t i = 0; i < n; ++i) *(top - i) = data[static_cast<size_t>(i)];
}

void TElSps::SendInOut(int32_t localDbNr) {
    TLocalDb* db = LocalDbByExtern(localDbNr);
    // An image that is unknown, switched off, empty or without a connection is skipped without a
    // message.
    if (db == nullptr || !db->FUseLocalDb || db->Len() == 0 || !IsConnected()) return;
    std::vector<int32_t> data(static_cast<size_t>(db->Len()));
    for (int32_t i = 0; i < db->Len(); ++i) data[static_cast<size_t>(i)] = db->Byte(i);
    int32_t value = 0;
    const std::chrono::milliseconds bound = TransferBound();
    if (!WithServer([&](IAutomationClient& c) { value = c.DB_Write(localDbNr, 0, db->Len(), data, bound); })) return;
    if (value != 0) ErrorBoxFmt("#110122_2010\r\nError sending local DB %d", {localDbNr});
}

void TElSps::SendInOutMitQ(int32_t localDbNr) {
    TLocalDb* db = LocalDbByExtern(localDbNr);
    if (db == nullptr || !db->FUseLocalDb || db->Len() == 0 || !IsConnected()) return;
    int32_t qLen = 0;
    uint8_t* q = OwnDb(FDbQNr, qLen);
    if (q == nullptr) {
        // A missing DB Q switches the presets off and skips this transfer; from the next scan on
        // Tic8b sends the image through SendInOut.
        FUseDbQ = false;
        AddLocationError(
            ELocationError(korvex::FormatText("DB %d für Vorbelegungen nicht vorhanden", {FDbQNr}), MyLocation()));
        return;
    }
    std::vector<int32_t> data(static_cast<size_t>(db->Len()));
    for (int32_t i = 0; i < db->Len(); ++i) {
        // The check at start makes the sizes equal; a shorter DB Q presets only its bytes.
        const uint8_t preset = i < qLen ? *(q - i) : 0;
        // The preset is combined by OR: image 0x08 with preset 0x05 sends 0x0D. A preset bit goes
        // out as 1 whatever the image holds, and the image itself is not changed.
        data[static_cast<size_t>(i)] = db->Byte(i) | preset;
    }
    int32_t value = 0;
    const std::chrono::milliseconds bound = TransferBound();
    if (!WithServer([&](IAutomationClient& c) { value = c.DB_Write(localDbNr, 0, db->Len(), data, bound); })) return;
    if (value != 0) ErrorBoxFmt("#110122_2011\r\nError sending local DB %d", {localDbNr});
}

void TElSps::ReceiveInOut(int32_t localDbNr) {
    TLocalDb* db = LocalDbByExtern(localDbNr);
    if (db == nullptr || !db->FUseLocalDb || db->Len() == 0 || !IsConnected()) return;
    std::vector<uint8_t> data;
    int32_t value = 0;
    const std::chrono::milliseconds bound = TransferBound();
    if (!WithServer([&](IAutomationClient& c) { value = c.DB_Read(localDbNr, 0, db->Len(), data, bound); })) return;
    if (value != 0) {
        ErrorBoxFmt("#110123_0809\r\nError receiving DB %d", {localDbNr});
        return;
    }
    const int32_t n = std::min(db->Len(), static_cast<int32_t>(data.size()));
    for (int32_t i = 0; i < n; ++i) db->SetByte(i, data[static_cast<size_t>(i)]);
}

std::chrono::milliseconds TElSps::TransferBound() const {
    // Outside Tic2 and Tic8b no phase runs, and a transfer gets the full bound.
    if (!FPhaseEnd) return ElSpsPhaseBound;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*FPhaseEnd - std::chrono::steady_clock::now());
    // The transfers of a phase use up one common bound: if it were 500 ms and 120 were gone, the
    // next would get 380. A rest below one millisecond is cut to 0 and ends in the exception
    // instead of starting another transfer.
    if (left.count() <= 0)
        throw EMakroException("#110718_0647\r\nDie externe CPU von " + ElName() + " antwortet nicht in " +
                              std::to_string(ElSpsPhaseBound.count()) + " ms.");
    return left;
}

void TElSps::Tic2() {
    TElAmorphAdr::Tic2();
    FPhaseEnd = std::chrono::steady_clock::now() + ElSpsPhaseBound;
    // Clears the end even when a transfer throws; otherwise a later transfer outside a phase would
    // be measured against a time already past.
    korvex::ScopeExit over([this] { FPhaseEnd.reset(); });
    Receive(0);
    // Image 1 holds the outputs and just comes in, image 0 just goes out in Tic8b, and images 2
    // and 3 travel both ways.
    for (int32_t i : {1, 2, 3}) ReceiveInOut(FLocalDbList[static_cast<size_t>(i)].FExternDbNr);
}

void TElSps::Tic8b() {
    TElAmorphAdr::Tic8b();
    FPhaseEnd = std::chrono::steady_clock::now() + ElSpsPhaseBound;
    korvex::ScopeExit over([this] { FPhaseEnd.reset(); });
    Send(0);
    if (FUseDbQ)
        SendInOutMitQ(FLocalDbList[0].FExternDbNr);
    else
        SendInOut(FLocalDbList[0].FExternDbNr);
    for (int32_t i : {2, 3}) SendInOut(FLocalDbList[static_cast<size_t>(i)].FExternDbNr);
}

// ---- checks at start -------------------------------------------------------------------------

void TElSps::CheckFace(TMpiFace& face) {
    // A face needs both numbers; with one missing it is switched off without a message.
    if (face.FZqDbNr == 0 || face.FSpsDbNr == 0) {
        face.FUseFace = false;
        return;
    }
    if (!face.FUseFace) return;
    const int32_t local = face.FZqDbNr > 0 && face.FZqDbNr <= 0xFFFF
                              ? DbList().ByteSizeOfDB(static_cast<uint16_t>(face.FZqDbNr))
                              : -1;
    int32_t remote = -1;
    // Without a connection the sizes cannot be compared; the face stays on, but Send and Receive
    // do nothing until there is one.
    if (!WithServer([&](IAutomationClient& c) { c.DB_ReadInfo(face.FSpsDbNr, remote); })) return;
    // The sizes have to be equal, as a transfer covers the whole local length: 20 bytes here
    // against 24 outside switch the face off.
    if (local != remote) {
        AddLocationError(ELocationError(korvex::FormatText("Falsche Größe : lokaler DB %d (%d) und externer DB %d (%d)",
                                                           {face.FZqDbNr, local, face.FSpsDbNr, remote}),
                                        MyLocation()));
        face.FUseFace = false;
    }
}

void TElSps::CheckLocalDb(TLocalDb& db) {
    if (korvex::TrimBlanks(db.FUdtName).empty() || db.FExternDbNr == 0) {
        db.FUseLocalDb = false;
        return;
    }
    // The fixed images have negative numbers and no external data block to measure, so their sizes
    // are not compared.
    if (db.FExternDbNr < 0 || !db.FUseLocalDb) return;
    TUdt* udt = UdtList().GetUserDefinedType(db.FUdtName);
    if (udt == nullptr) {
        AddLocationError(
            ELocationError(korvex::FormatText("Lokaler UDT %s nicht vorhanden", {db.FUdtName}), MyLocation()));
        db.FUseLocalDb = false;
        return;
    }
    const int32_t local = UdtSize(udt);
    int32_t remote = -1;
    if (!WithServer([&](IAutomationClient& c) { c.DB_ReadInfo(db.FExternDbNr, remote); })) return;
    if (local != remote) {
        AddLocationError(ELocationError(korvex::FormatText("Falsche Größe : lokaler UDT %s (%d) und externer DB %d (%d)",
                                                           {db.FUdtName, local, db.FExternDbNr, remote}),
                                        MyLocation()));
        db.FUseLocalDb = false;
    }
}

void TElSps::CheckDbSizes() {
    for (TMpiFace& f : FInFaceList) CheckFace(f);
    for (TMpiFace& f : FOutFaceList) CheckFace(f);
    for (TLocalDb& db : FLocalDbList) CheckLocalDb(db);
}

void TElSps::CheckDbQ() {
    // SendInOutMitQ lays the presets byte by byte over image 0, so DB Q has to be as long as that
    // image's type. A mismatch turns the presets off, and the image is then sent without them.
    if (FDbQNr == 0 || !FUseDbQ) return;
    const std::string& udtName = FLocalDbList[0].FUdtName;
    TUdt* udt = UdtList().GetUserDefinedType(udtName);
    if (udt == nullptr) {
        FUseDbQ = false;
        AddLocationError(
            ELocationError(korvex::FormatText("UDT %s für Eingänge nicht vorhanden", {udtName}), MyLocation()));
        return;
    }
    const int32_t udtSize = UdtSize(udt);
    const int32_t dbSize = FDbQNr > 0 && FDbQNr <= 0xFFFF ? DbList().ByteSizeOfDB(static_cast<uint16_t>(FDbQNr)) : -1;
    if (udtSize == dbSize) return;
    FUseDbQ = false;
    AddLocationError(ELocationError(korvex::FormatText("Falsche Größe: UDT %s (%d) für Vorbelegungen und DB %d (%d)",
                                                       {udtName, udtSize, FDbQNr, dbSize}),
                                    MyLocation()));
}

void TElSps::GenerateDbQ() {
    const std::string& udtName = FLocalDbList[0].FUdtName;
    TUdt* udt = udtName.empty() ? nullptr : UdtList().GetUserDefinedType(udtName);
    if (udt == nullptr || FDbQNr < 1 || FDbQNr > 0xFFFF) {
        AddLocationError(
            ELocationError(korvex::FormatText("UDT %s für Voreinstellungen existiert nicht", {udtName}), MyLocation()));
        return;
    }
    // The block is requested with the declaration of image 0's type, the same type whose size
    // CheckDbQ compares.
    DbList().CompilerNeedsIDB(static_cast<uint16_t>(FDbQNr), udt->DekloB());
}

void TElSps::EdiOnStart() {
    TElAmorphAdr::EdiOnStart();
    if (FAutoStartStop) CpuSetState(0);
    // The checks can switch faces, images and presets off but not on; what one start has disabled
    // stays disabled at the next.
    CheckDbSizes();
    CheckDbQ();
}

void TElSps::EdiOnStop() {
    TElAmorphAdr::EdiOnStop();
    if (FAutoStartStop) CpuSetState(1);
}

// ---- the element as a CPU --------------------------------------------------------------------

bool TElSps::CpuDeklaNameToOper(const std::string& nameUpper, TMethRec& rec) {
    std::string head, tail;
    HeadPunktTail(nameUpper, head, tail);
    int32_t nr = 0;
    if (head == "E")
        nr = -1;
    else if (head == "A")
        nr = -2;
    else
        nr = DecimalOrZero(head);
    // Text that is no number gives 0, which is refused here. E.X leads to the first image, A.X to
    // the second and 12.X to the one with the external number 12.
    TLocalDb* db = nr == 0 ? nullptr : LocalDbByExtern(nr);
    if (db == nullptr || db->Udt() == nullptr || db->Udt()->DekloB() == nullptr || tail.empty()) return false;
    TDeklaHit hit;
    if (!korvex::SymToDeklaHit(*db->Udt()->DekloB(), tail, hit)) return false;
    TOpt kind = O__Opt;
    if (!CpuKindOf(hit.Typ, kind)) {
        ErrorBox("#110122_1732\r\nUnbekannter Adr-Typ: " + ParaTypSizeLetter(hit.Typ));
        // An unknown type is reported, yet the name still resolves, with the general conversion
        // supplying the operand kind.
        kind = ParaTypToOpt(hit.Typ, mbDaten);
    }
    // The number is packed as an unsigned 16-bit value: -1 for E becomes 65535, and the signed
    // cast in GiveCpuIntf turns it back into -1.
    rec.Adrs = TAdrs{static_cast<uint16_t>(hit.BitPos), static_cast<uint16_t>(hit.BytePos),
                     static_cast<uint16_t>(static_cast<int16_t>(nr)), kind, 0};
    rec.ParaTypI = hit.Typ.ParaTypI;
    return true;
}

void TElSps::GiveCpuIntf(const TAdrs& addr, int32_t& err, TIntfPtr& result) {
    // Set first, so that the error exits below return no memory.
    result = IntfNone;
    TLocalDb* db = LocalDbByExtern(static_cast<int16_t>(addr.DBNr));
    if (db == nullptr) {
        err = 1101221;
        return;
    }
    int32_t width = 0;
    switch (addr.Opt) {
        case CPXOpt: width = 1; break;
        case CPBOpt: width = 1; break;
        case CPWOpt: width = 2; break;
        case CPDOpt: width = 4; break;
        case CPOOpt: width = 8; break;
        default: err = 1101220; return;
    }
    // An address beyond the image designates no memory (the dummy cell).
    const int32_t n = addr.ByteNr;
    // In an image of 10 bytes a word fits at byte 8 (8 + 2 = 10) but not at byte 9. A bit needs
    // its whole byte.
    if (n + width > db->Len()) {
        err = 1101221;
        return;
    }
    err = 0;
    // The result points into the image itself, so it holds until SetUdt or Load replaces the
    // bytes.
    uint8_t* top = db->Top();
    // The pointer goes to the lowest address, which is the value's last byte since bytes run
    // downwards: a word at byte 8 gives top - 9. On a little-endian machine its first byte thus
    // becomes the high one, as in the S7 byte order.
    result.V = top - n - (width - 1);
    result.Size = width;
    // The remainder keeps the shift below the 32 bits of the mask; bit 3 gives 0x8.
    if (addr.Opt == CPXOpt) result.Mask = 1u << (addr.BitNr % 32);
}
