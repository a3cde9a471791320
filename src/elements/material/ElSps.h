#pragma once
// The external-CPU element ("Externe CPU"): a second Korvex instance is the PLC of part of
// the plant. "Verbinden" starts that instance, makes it open a project folder and then, in
// every scan, reads its output image and data blocks before the elements act (tick phase 2)
// and writes its input image and data blocks after them (tick phase 8b), through the
// second instance's automation objects. The exchanged bytes live in data blocks of this
// instance's CPU (the communication DBs) and in four exchange images the element holds
// itself, each laid out by a user-defined type. The element is also a CPU of the plant:
// a module that chooses it addresses the images by name ("E.Start", "A.Motor", "7.X").

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "plant/ElAmorphAdr.h"

namespace korvex::couplings {
class IAutomationClient;
}

class TUdt;

// One pair of communication DBs: a block here and one in the second instance.
struct TMpiFace {
    std::string FBezeichnung;
    int32_t FZqDbNr = 0;   // data block in this instance
    int32_t FSpsDbNr = 0;  // data block in the second instance
    bool FUseFace = false;
    uint8_t FResByte1 = 0;
    uint16_t FResWord1 = 0;
    int32_t FReserve2 = 0;
    int32_t FReserve3 = 0;
    std::string FReserve4;
    std::string FReserve5;
    std::vector<std::string> FReserve6;
};

// An exchange image, laid out by a UDT. Byte n lies at Top() - n (the process image's
// downward addressing).
class TLocalDb {
public:
    // What the image is exchanged with: -1 the second instance's inputs, -2 its outputs,
    // else its data block of that number (0 = none).
    int32_t FExternDbNr = 0;
    std::string FLocalName;
    std::string FUdtName;
    bool FUseLocalDb = false;

    int32_t Len() const { return static_cast<int32_t>(FImage.size()); }
    uint8_t* Top() { return FImage.empty() ? nullptr : FImage.data() + FImage.size() - 1; }
    // Image byte n (0 .. Len - 1).
    uint8_t Byte(int32_t n) const { return FImage[FImage.size() - 1 - static_cast<size_t>(n)]; }
    void SetByte(int32_t n, uint8_t v) { FImage[FImage.size() - 1 - static_cast<size_t>(n)] = v; }
    TUdt* Udt() const { return FUdt; }

    // The UDT named FUdtName: none, or another size than the image, gives a new zero image
    // of its size; the same size keeps the loaded bytes.
    void InitLocalDb();
    // A new zero image of the UDT's size (none without a UDT).
    void SetUdt(TUdt* udt);
    // A name from the form: taken (and the image set up again) when it differs ignoring case.
    void SetEditUdtName(const std::string& name);

    void Store(TZStream& s) const;
    void Load(TZStream& s);

private:
    TUdt* FUdt = nullptr;
    std::vector<uint8_t> FImage;  // memory order: image byte Len - 1 first
};

// Images no element holds more than: an image larger than a process-image area is refused
// when loaded.
inline constexpr int32_t ElSpsMaxImage = 0x10000;
inline constexpr int32_t ElSpsLocalDbCount = 4;
// The transfers of one scan phase (tick phase 2 or 8b) answer within this time together.
inline constexpr std::chrono::milliseconds ElSpsPhaseBound{2000};

class TElSps : public TElAmorphAdr {
public:
    TElSps();
    ~TElSps() override;
    void InitDefaults() override;
    void JoinGlobalLists() override;
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void EdiOnStart() override;
    void EdiOnStop() override;
    void Tic2() override;
    void Tic8b() override;
    bool CpuDeklaNameToOper(const std::string& nameUpper, TMethRec& rec) override;
    void GiveCpuIntf(const TAdrs& addr, int32_t& err, TIntfPtr& result) override;

    // ---- the connection (main thread) ----
    // Starts the second instance on FElSpsProjektName (a missing folder is reported in the
    // message list and nothing starts); false when not connected afterwards.
    bool ConnectServer();
    void DisconnectServer();
    bool IsConnected() const;
    // Commands to the second instance; nothing while not connected.
    void CpuSetState(int32_t state);
    void CpuBringToFront();
    void Reload(bool codeBlocks, bool dataBlocks);
    // "Reload Code Blocks": this element, or with FReloadAllCodeBlocks every external CPU.
    void ReloadCodeBlocks();

    // ---- transfers (the scan, and the form's test buttons) ----
    void Send(int32_t faceNr);
    void Receive(int32_t faceNr);
    void SendInOut(int32_t localDbNr);
    void SendInOutMitQ(int32_t localDbNr);
    void ReceiveInOut(int32_t localDbNr);
    // The checks at plant start: each switches off only its own pair or image.
    void CheckDbSizes();
    void CheckDbQ();
    // "Erzeuge DB Q": the data block FDbQNr laid out by the input image's UDT.
    void GenerateDbQ();

    TMpiFace& InFace() { return FInFaceList[0]; }
    TMpiFace& OutFace() { return FOutFaceList[0]; }
    const TMpiFace& InFace() const { return FInFaceList[0]; }
    const TMpiFace& OutFace() const { return FOutFaceList[0]; }
    TLocalDb& LocalDb(int32_t i) { return FLocalDbList[static_cast<size_t>(i)]; }
    const TLocalDb& LocalDb(int32_t i) const { return FLocalDbList[static_cast<size_t>(i)]; }
    // The first image exchanged with `externDbNr`; nullptr when none.
    TLocalDb* LocalDbByExtern(int32_t externDbNr);

    std::string FElSpsProjektName = "C:\\TestPr";
    int32_t FPseudoMpiAdr = 0;
    bool FAutoConnect = false;
    bool FAutoStartStop = false;
    int32_t FDbQNr = 0;
    std::string FDbQName;
    bool FUseDbQ = false;
    bool FReloadAllCodeBlocks = false;
    bool FReloadAllDataBlocks = false;

private:
    // The call under the connection's lock; false (nothing done) while not connected.
    template <class F>
    bool WithServer(F&& f);
    // What is left of the scan phase's 2 s for the next transfer (2 s outside a phase);
    // raises when the phase has used them up.
    std::chrono::milliseconds TransferBound() const;
    void CheckFace(TMpiFace& face);
    void CheckLocalDb(TLocalDb& db);

    std::vector<TMpiFace> FInFaceList;
    std::vector<TMpiFace> FOutFaceList;
    std::vector<TLocalDb> FLocalDbList;
    std::optional<std::chrono::steady_clock::time_point> FPhaseEnd;  // the scan's thread only
    mutable std::mutex FServerLock;
    std::unique_ptr<korvex::couplings::IAutomationClient> FServer;
};
