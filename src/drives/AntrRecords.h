#pragma once
// The value records every drive carries: position, speed, travel limits and the start and
// stop ramps. Values are SI (m, m/s, s, m/s²; rad for rotary drives); only these records
// convert to and from PLC values. A ramp precomputes the speed steps of one tick so that
// the per-tick drive algorithms only add and compare.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/UnitsFwd.h"
#include "plc/types/OperandRecords.h"

class TZStream;
class TEl;
class TIntfInfo;

// ---- position ----
struct TPosition {
    double Ist_SI = 0;
    double Soll_SI = 0;
    double Skal_SI_digit = 0.001;
    double Offset_SI = 0;
    TAmorphType FAmorphType = atSWord;

    void LoadPosition(TZStream& s);  // 33 bytes; a stored scale of 0 becomes 0.001
    void StorePosition(TZStream& s) const;
    void MakeDefaults(TUnit unit);  // u_m or u_rad, else "#110714_2153 ..."
    void SetSoll_SI(double v) { Soll_SI = v; }
    void SetAmorphType(TAmorphType t) { FAmorphType = t; }
    // PLC values at a value pointer of a bound signal (native representation).
    void WriteScaledIstPosToPlc(uint8_t* p) const;
    void WriteScaledIstPosToPlcMod360(uint8_t* p) const;  // position brought into [0, 2π) first
    void WriteScaledIstPosToPlcOffset(uint8_t* p) const;
    void ReadScaledSetPosFromPlc(const uint8_t* p);
    void IncScaledSetPosFromPlc(const uint8_t* p);  // unknown formats are ignored
    // The same through a bound signal's typed accessors (also method-bound signals).
    void WriteScaledIstPosToPlc(TIntfInfo& s) const;
    void WriteScaledIstPosToPlcMod360(TIntfInfo& s) const;
    void WriteScaledIstPosToPlcOffset(TIntfInfo& s) const;
    void ReadScaledSetPosFromPlc(TIntfInfo& s);
    void IncScaledSetPosFromPlc(TIntfInfo& s);
    double BerechneNeuenOffset_SI(double anzeige) const { return anzeige * Skal_SI_digit - Ist_SI; }
};

// ---- speed ----
struct TSpeed {
    double FMax_SI_s = 0;
    double Ist_SI_s = 0;
    double Soll_SI_s = 0;
    double FSkal_SI_digit_speed = 0.001;
    TAmorphType FAmorphType = atSWord;

    void LoadSpeed(TZStream& s);  // 17 bytes; current and target speed are not stored
    void StoreSpeed(TZStream& s) const;
    void MakeDefaults(TUnit unit);  // "#110714_2154 ..." for other units
    void SetMax_SI_s(double v) { FMax_SI_s = v; }
    void SetMax_SI_s(double v, int32_t bei) {
        FMax_SI_s = v;
        SetMaxVal_Bei(bei);
    }
    double GetMax_SI_s() const { return FMax_SI_s; }
    void SetMaxVal_Bei(int32_t bei);       // bei <= 0 gives scale 100.0
    void SetBeiDigits(int32_t beiDigits);  // <= 0 gives scale 0.001
    int32_t GetBeiDigits() const;
    double GetSkal_SI_digit() const { return FSkal_SI_digit_speed; }
    void SetSkal_SI_digit(double v) { FSkal_SI_digit_speed = v; }
    void WriteScaledIstSpeedToPlc(uint8_t* p) const;
    void WriteScaledIstSpeedToPlc(TIntfInfo& s) const;
    void ReadScaledMaxSpeedFromPlc(const uint8_t* p);
    void ReadScaledSetSpeedFromPlcPos(TIntfInfo& s);
    void ReadScaledSetSpeedFromPlcPos(TIntfInfo& s, double offset);
    void ReadScaledSetSpeedFromPlcNeg(TIntfInfo& s);
    void ReadScaledSetSpeedFromPlcNeg(TIntfInfo& s, double offset);
};

// ---- travel range ----
enum TLimitType : uint8_t { ltUnLimited, ltLimited };

struct TLimit {
    TLimitType FTyp = ltUnLimited;
    double FMin_SI = 0;
    double FMax_SI = 0;

    void LoadLimit(TZStream& s);  // 17 bytes
    void StoreLimit(TZStream& s) const;
    void SetTyp(TLimitType t) { FTyp = t; }
    void SetMin_SI(double v) { FMin_SI = v; }
    void SetMax_SI(double v) { FMax_SI = v; }
    // Two NaNs count as equal, a NaN against a number as different.
    bool UnGleich(const TLimit& o) const;
};

// ---- ramp ----
enum TRampWahl : uint8_t { rwBesch, rwTime, rwWay };

class TRampe {
public:
    TRampe() = default;
    // A copy takes every value; the membership of the ramp list stays with each object.
    TRampe(const TRampe& o) { CopyValues(o); }
    TRampe& operator=(const TRampe& o) {
        if (this != &o) CopyValues(o);
        return *this;
    }
    ~TRampe();

    double FA_SI = 1.0;
    TRampWahl FRampWahl = rwBesch;
    bool FRampUse = false;
    bool FRampEdit = false;
    bool IsInit = false;
    bool FIsCreate = false;
    double FTicTime = 0;
    double FVmax_SI = 0;
    double FRampWay_SI = 0;
    double FA_x_2 = 0;
    double FA_2_x_dT = 0;
    double Fp_A_x_dT = 0;
    double Fp_A_x_dT_x_1k1 = 0;
    double Fm_A_x_dT = 0;
    double Fm_A_x_dT_x_1k1 = 0;
    TEl* FOwnerEl = nullptr;
    std::string AntrClassName;

    // Registers the record in the ramp list (once), a = 1.0, tick of the simulation.
    void create(TEl* owner, const std::string& antrClassName);
    void DestroyRampe();
    void UnCreate() { FIsCreate = false; }
    void LoadRampe(TZStream& s, TEl* owner, const std::string& antrClassName);
    void StoreRampe(TZStream& s) const;
    // Ramps of older drive layouts that stored only a time or a way.
    void LoadRampeV32_INT_ms(TZStream& s, TEl* owner, double maxSpeed_SI);
    void LoadRampeV32_INT_ms_Verspaetet(int32_t t_ms, TEl* owner, double maxSpeed_SI);
    void LoadRampeV32_REAL_ms(TZStream& s, TEl* owner, double maxSpeed_SI);
    void LoadRampeV32_REAL_s(TZStream& s, TEl* owner, double maxSpeed_SI);
    void LoadRampeV32_REAL_my(TZStream& s, TEl* owner, double maxSpeed_SI);
    void LoadRampeV32_REAL_rad(TZStream& s, TEl* owner, double maxSpeed_SI);
    void AssignRampe(const TRampe& r) { *this = r; }
    // Acceleration, kind, tick and derived values from the master; the rest stays.
    void AssignSlaveRampe(const TRampe& master);
    void RefreshHilfsWerte(double ticTime);
    void InitStopRampe(TRampWahl wahl, bool use, double ticTime, double vmax);
    void Set_SI(double beschTimeWay);
    void GetRampeDataFromIntf(TIntfInfo& s);
    void SetA_SI(double a);
    void SetT_SI(double t);
    void SetS_SI(double s);
    void SetWay(double s, double vmax);
    void SetVmax_SI(double v);
    double GetT_SI() const;
    double GetS_SI() const;
    void SetRampWahl(TRampWahl w) { FRampWahl = w; }
    bool RampUse() const { return FRampUse; }
    void SetRampUse(bool v) {
        FRampUse = v;
        if (!v) FRampEdit = false;
    }
    bool RampEdit() const { return FRampEdit; }
    void SetRampEdit(bool v) { FRampEdit = v; }
    bool UnGleich(const TRampe& o) const {
        return FA_SI != o.FA_SI || FRampWahl != o.FRampWahl || FRampUse != o.FRampUse;
    }
    bool CheckInit() const { return true; }
    void MakeDefaults(TUnit unit);  // u_m: a = 1; u_rad: 10°/s²

    // In the ramp list now.
    bool Listed() const noexcept { return FListed; }

private:
    friend class TRampList;
    void CopyValues(const TRampe& o);
    void EnsureCreated() {
        if (!FIsCreate) create(nullptr, "UnKnownClassName");
    }
    bool FListed = false;
    std::size_t FListIndex = 0;  // the slot in the ramp list while listed
};

// The live ramp records, so that a start refreshes them all for the scan interval then in
// force. A record is listed once; it leaves when destroyed or put to sleep.
class TRampList {
public:
    void Add(TRampe* r);
    void Remove(TRampe* r);
    bool Contains(const TRampe* r) const;
    int32_t Count() const;
    // RefreshHilfsWerte for every record; a failing record does not stop the others.
    void RefreshAll(double ticTime);
    // One line per ramp: class name and owner name.
    std::vector<std::string> Listing() const;
    void Clear();

private:
    void CompactLocked();
    mutable std::mutex FLock;
    // In the order they were listed; a removed record leaves an empty slot until the list
    // closes up, so that removing many records does not shift the list every time.
    std::vector<TRampe*> FItems;
    std::size_t FEmpty = 0;
};

TRampList& RampList();

namespace korvex {
// Rounded half to even into 32 bits; out-of-range values saturate (NaN gives the minimum).
int32_t RoundEvenInt32(double v);
}  // namespace korvex
