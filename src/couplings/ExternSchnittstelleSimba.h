#pragma once
// The coupling "SIMBA-ProfiBus": a real PLC's inputs and outputs through a SIMBA Profibus
// simulation card, one I/O double word at a time, each named S<hardware id><area><address>
// (S001ED4). The card is reached through the six entry points of its kernel library; on this
// system no such library and no card exist, so the entry points are an interface that a
// library binding installs (none is installed: activation tells that SIMBApro is not
// installed). The page, the lists, their files, the configuration read and the texts work
// against whatever is installed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plc/types/OperandRecords.h"
#include "signals/Coupling.h"

namespace korvex::couplings {

// The six entry points of the SIMBA kernel library.
class ISimbaKern {
public:
    virtual ~ISimbaKern() = default;
    virtual int32_t OpenProjectFile(const std::string& folder) = 0;
    virtual int32_t CloseProjectFile() = 0;
    virtual int32_t CheckProjectState(int32_t& state) = 0;
    virtual int32_t ReadIO_Bin(const char* ioName, uint32_t& value) = 0;
    virtual int32_t WriteIO_Bin(const char* ioName, uint32_t value) = 0;
    // One configured entry per call (first = true on the first); negative: end or error.
    struct TConfigEntry {
        int32_t HwIdent = 0, Exclude = 0, ByteAddr = 0;
        char IoType = 0, Size = 0;
    };
    virtual int32_t ReadConfiguration(TConfigEntry& entry, bool first) = 0;
};
// nullptr: no library (the program's state on this system).
void SetSimbaKern(ISimbaKern* kern);
ISimbaKern* SimbaKern();

inline constexpr int32_t SimbaReady = 3;
std::string SimbaCodeText(int32_t code);
std::string SimbaStateText(int32_t state);
// The not-installed text under its message key.
std::string SimbaNotInstalled(const std::string& key);

enum TSimbaDir : uint8_t { sdNone, sdInput, sdOutput };

// One I/O double word.
struct TSimbaFace {
    TOpt SimbaIoType = MD_Opt;
    int32_t SimbaAddr = 0;
    std::string BinName;  // at most 13 characters
};

class TSimbaFaceList {
public:
    static constexpr size_t MaxFileBytes = 1u << 20;
    explicit TSimbaFaceList(TSimbaDir dir) : FSimbaDir(dir) {}
    TSimbaDir Dir() const { return FSimbaDir; }
    TOpt Kind() const { return FSimbaDir == sdInput ? ED_Opt : FSimbaDir == sdOutput ? AD_Opt : MD_Opt; }
    void SetHwIdent(int32_t id);
    int32_t HwIdent() const { return FHwIdent; }
    void Clear() { Faces.clear(); }
    void Add(int32_t addr);
    // The list anew from address texts; empty cells and texts that are no double-word
    // address are skipped.
    void FromAddresses(const std::vector<std::string>& cells);
    // "SInput0.dat", "SOutput0.dat", "SNone0.dat".
    std::string FileName() const;
    std::string FileText() const;
    // A line that names no double word of the list's area is refused with its place.
    void ReadFileText(const std::string& text, const std::string& place);
    // Entries for every double word that holds a marked byte of `marks` (65,536 bytes).
    void NewFromConfiguration(const std::vector<bool>& marks);
    std::vector<TSimbaFace> Faces;

private:
    std::string Name(int32_t addr) const;
    TSimbaDir FSimbaDir;
    int32_t FHwIdent = 0;
};

}  // namespace korvex::couplings

class TExternSchnittstelleSimba : public TExternSchnittstelle_Raw {
public:
    explicit TExternSchnittstelleSimba(int32_t channel);
    std::string TypName() const override { return "SIMBA-ProfiBus"; }
    void SetAktiv(bool value) override;
    bool GetAktiv() const override { return FSimbaAktiv; }
    void Verbinden() override { SetAktiv(true); }
    void Trennen() override { SetAktiv(false); }
    void Send() override;
    void Receive() override;
    void Load() override;
    void Store() override;

    // The page's refresh: the project state from the library (6 without one).
    void RefreshState();
    void OpenSimbaProject(const std::string& folder);
    void CloseProjectClick();
    // "Read Configuration": the lists from the card's configuration.
    void MakeWithSIMBA_ReadConfiguration();
    void SetHwIdent(int32_t id);
    int32_t HwIdent() const { return FHwIdent; }
    // The "Addr." columns of the grids: the lists rebuilt from them ("Read Grids").
    void GridsToInOutputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
    std::string StateText() const;
    // "Read once" / "Write once" (for testing): 101 exchanges of the lists with the card,
    // whether active or not; the elapsed time goes to TestTime ("12 ms"). Without the
    // library the not-installed box.
    void TestExchange(bool read);
    std::string TestTime;

    int32_t SimbaState = 6;
    std::string FSimbaFileName = "please select";
    korvex::couplings::TSimbaFaceList SimbaInputs{korvex::couplings::sdInput};
    korvex::couplings::TSimbaFaceList SimbaOutPuts{korvex::couplings::sdOutput};

private:
    void WriteFaces(korvex::couplings::ISimbaKern& k);
    void ReadFaces(korvex::couplings::ISimbaKern& k);
    int32_t FHwIdent = 0;
    bool FSimbaAktiv = false;
};
