#pragma once
// The common base of every concrete drive: the two ramps, the owner element, the four end
// switches, the drive record in the plant file, and the shared per-tick algorithms (speed
// ramp, positioning step, travel limits, ramps from PLC signals), the peeks and pokes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FloatCell.h"
#include "drives/Antr.h"
#include "plant/FieldList.h"
#include "signals/MethInfo.h"
#include "plant/UnDoEdit.h"


class TAntrBase : public TAntr {
public:
    TAntrBase();
    ~TAntrBase() override;
    TAntrBase* AsAntrBase() noexcept override { return this; }

    uint32_t AntrReserve1 = 0;
    uint32_t AntrReserve2 = 0;
    bool FStartServo = false;
    float FRPos = 0;
    uint32_t FAntrOpts = 0;
    TRampe StartRampe;
    TRampe StopRampe;
    TEl* OwnerEl = nullptr;

    // ---- construction ----
    void SetOwnerElement(TEl* owner) override { OwnerEl = owner; }
    // The drive this one replaces (set by the factory before the defaults); nil for none.
    void SetOldAntr(TAntr* old) { FOldAntr = old; }
    // Defaults, or the values of the drive replaced; InitAfterCreate; limits.
    void AfterConstruct() override;
    void InitDefaults() override;
    void JoinGlobalLists() override;
    virtual void InitAfterCreate() {}
    void IntfInfoNames(TIntfInfoPhase phase) override;
    // Module part, position, speed, ramps, limits, slow speed, signals; the type's part follows.
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    // ---- names and owner ----
    TModul* EdiEdithElem() override;
    std::string Debug_Name() const override;
    TModul* GetCPU() const override;
    void SetCPU(TModul* cpu) override;
    bool IsSohnVon(const TModul* parent) const override;
    // Asks the plant editor to select the owner element (3096 with the drive's mark).
    void EdiSelect();
    // At most two drive forms are open: opening a third confirms the oldest with OK first.
    void EdiModulStart(const TLocation* loc) override;
    void EdiModulCancel() override;
    // Several drives edited together: the first drive of each selected element.
    TModul* GroupMember(TEl* el) const override;
    // The drives whose forms are open, oldest first.
    static const std::vector<TAntrBase*>& EditedDrives();

    // ---- the operations of TAntr ----
    void SetMaxSpeed_SI_s(double v) override { FSpeed.SetMax_SI_s(v, 100); }
    void SetEdiMaxSpeed_SI_s(double v) override;
    void SetEdiSlowSpeed_SI_s(double v) override;
    void SetSpeed_Skal_SI_digit(double v) override;
    void SetSpeed_AmorphType(TAmorphType v) override;
    void SetPosition_Skal_SI_digit(double v) override;
    void SetPosition_AmorphType(TAmorphType v) override;
    void SetStartRampe(const TRampe& r) override;
    void SetStopRampe(const TRampe& r) override { StopRampe = r; }
    void SetLimit(const TLimit& l) override;
    void SetLimitVor(const TLimit& l) override;
    void SetSpeed_BeiDigits(int32_t v) override;
    void SetRatschVor(bool v) override;
    void SetRatschZur(bool v) override;
    double GetCalcSpeed_SI_s() override { return FSpeed.Ist_SI_s; }
    double GetMaxSpeed_SI_s() const override { return FSpeed.FMax_SI_s; }
    void MoveToZero(double& move, double pos) override {
        move = -pos;
        FSpeed.Ist_SI_s = 0;
    }
    double GetRPos_SI() override { return FRPos; }
    void SetRPos_SI(float v) override { FRPos = v; }
    int32_t GetMaxBei() const override;
    void SetMaxBei(int32_t v) override;
    void RampsFromSignals(TIntfInfo* startIntf, TIntfInfo* stopIntf) override;
    void SetInitPos_SI(double v) override { FPosition.Ist_SI = v; }
    double GetInitPos_SI() const override { return FPosition.Ist_SI; }
    void AssignAntr(const TAntr& a) override;
    std::unique_ptr<TAntr> CopyAntr() override;
    void UnDoSchlafen() override;
    void UnDoAufwachen() override;
    int32_t GetInteger() override;
    double GetReal_SI_s() override;
    double GetReal_SI_tic() override;
    double GetAktSpeed_SI_s() const override { return FSpeed.Ist_SI_s; }
    double MonitorAktSpeed_SI_s() const override { return FSpeed.Ist_SI_s; }
    double MonitorAktPosition_SI() const override { return FPosition.Ist_SI; }
    void MechanischStopped() override { FSpeed.Ist_SI_s = 0; }
    double Stellung_SI() override;
    bool Laeuft() const override { return FSpeed.Ist_SI_s != 0; }
    void EditPositionIst_u_Offset_ToZero() override {
        FPosition.Ist_SI = 0;
        FPosition.Offset_SI = 0;
    }
    void SetEditPositionIst_SI(double v) override { FPosition.Ist_SI = v; }
    void ResetSpeed() override {
        FSpeed.Ist_SI_s = 0;
        FSpeed.Soll_SI_s = 0;
    }
    TAntriebTyp AntriebTyp() const override;

    // ---- shared per-tick algorithms ----
    // Steps the current speed toward the target: the start ramp while its magnitude grows,
    // the braking ramp while it falls, never past the target.
    void RampeToSollSpeed();
    // The ramp that brakes: the stop ramp when it has values of its own, else the start
    // ramp (a stop ramp that is not used on its own follows the start ramp).
    const TRampe& BremsRampe() const { return StopRampe.RampUse() ? StopRampe : StartRampe; }
    // One positioning step toward FPosition.Soll_SI (the speed; the caller moves).
    void ServoToSollPos();
    // Holds the move inside the travel range and sets the end switches.
    void LimitMove_SI(double& move, double pos);

    // ---- start and leaving ----
    // The ramps are refreshed for the scan interval then in force.
    void EdiOnStart() override;
    // The signals read from the file are bound to their operands.
    void EdiDoAfterLoad() override;
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;
    // What the owner's tick asks of a drive: its class, speed, position and ramps.
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;

    // ---- peeks and pokes (32-bit floats in a 32-bit cell) ----
    virtual void PeekPosition_SI_S(uint32_t& v);
    virtual void PeekSpeedIstS(uint32_t& v);
    virtual void PeekSpeedSollS(uint32_t& v);
    virtual void PokeSpeedSollS(uint32_t& v);
    virtual void PeekSpeedSoll2S(uint32_t& v);
    virtual void PokeSpeedSoll2S(uint32_t& v);
    virtual void PeekRampeS(uint32_t& v);
    virtual void PokeRampeS(uint32_t& v);
    virtual void PeekRampUpS(uint32_t& v);
    virtual void PokeRampUpS(uint32_t& v);
    virtual void PeekRampDownS(uint32_t& v);
    virtual void PokeRampDownS(uint32_t& v);
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

    // ---- script and declaration names ----
    // The names of the drive, in the order they are tried: a drive type puts its own ahead
    // of its parent's.
    virtual void DeklaNames(std::vector<TAntrDeklaName>& names) const;
    // The entry of a name (upper case), if the drive has it; its number reaches the value
    // through EdiElemNumGetMethod / EdiElemNumSetMethod.
    std::optional<TAntrDeklaName> FindDeklaName(const std::string& nameUpper) const;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;

    // Number of signals this class declares (the stored ones beyond it become "Dummy").
    int32_t DeclaredSignals() const noexcept { return FDeclaredSignals; }

protected:
    // A signal of the list as the signals library made it.
    TIntfInfo* Signal(int32_t i) const;
    TIntfInfo* NewSignal(TLanguageDependentName caption);
    // One signal of a drive type: made in the create phase, given caption, format and area
    // in the create and the init phase; an always-used signal is switched on there too.
    void DeclareSignal(TIntfInfoPhase phase, TIntfInfo*& field, const TLanguageDependentName& caption,
                       TAmorphType type, TMemBereich area, bool alwaysUsed = false);
    // The signal of an old signal number among a drive type's own signals (nil beyond).
    static TIntfInfo* SignalByNum(std::initializer_list<TIntfInfo*> own, int32_t num) {
        return num >= 0 && static_cast<std::size_t>(num) < own.size() ? own.begin()[num] : nullptr;
    }
    // Both ramps take the maximum speed as their reference (times and ways of the ramps
    // mean the way to that speed).
    void RampsForMaxSpeed() {
        StartRampe.SetVmax_SI(GetMaxSpeed_SI_s());
        StopRampe.SetVmax_SI(GetMaxSpeed_SI_s());
    }
    // Names put ahead of the ones already in the list.
    static void PrependNames(std::vector<TAntrDeklaName>& names, std::initializer_list<TAntrDeklaName> own);
    // Writes a bit signal when it is bound.
    static void WriteBit(TIntfInfo* s, bool v);
    // Reads a bit signal; false when it is not bound.
    static bool ReadBit(TIntfInfo* s);
    TAntr* OldAntr() const noexcept { return FOldAntr; }
    // The ramp as the time to the maximum speed at the start ramp's acceleration (speed
    // drives that use only the start ramp).
    void PeekRampeAsMaxByA(uint32_t& v) const;
    void PokeRampeAsMaxByA(uint32_t& v);
    std::string ClassNameForRamps() const { return ZStreamName(); }

private:
    TAntr* FOldAntr = nullptr;
    int32_t FDeclaredSignals = 0;
    bool FAsleep = false;
};

namespace korvex {
// The object as a drive of the drive classes, nil for nil and for any other object.
template <class M> auto* AntrBaseOf(M* m) noexcept {
    auto* a = m ? m->AsAntr() : nullptr;
    return a ? a->AsAntrBase() : nullptr;
}
}  // namespace korvex

