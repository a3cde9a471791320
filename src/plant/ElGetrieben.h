#pragma once
// Driven elements: free-address elements moved by their drives. The drives belong to the
// element; their classes come from the drive registry.

#include <memory>

#include "plant/ElAmorphAdr.h"

class TElGetrieben : public TElAmorphAdr {
public:
    TElGetrieben();
    ~TElGetrieben() override;

    bool IsGetrieben() const override { return true; }
    TElGetrieben* AsGetrieben() noexcept override { return this; }
    // Creates run drive 1 and 2 of the class EdiDefaultAntrieb names (none when that class
    // is not registered).
    void InitDefaults() override;
    // The free-address part, the block flags, then each drive as an object record
    // (a flag byte tells whether it is there).
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;

    // Stream name of the default drive class; by default the one the drive library set.
    virtual std::string EdiDefaultAntrieb() const;
    // Whether a drive's form may set the element's position to 0 ("-> 0").
    virtual bool BIstWertAufNullVisible() const { return false; }

    std::unique_ptr<TModul> FRunAntrieb1;
    std::unique_ptr<TModul> FRunAntrieb2;
    TModul* GetRunAntrieb1() const noexcept { return FRunAntrieb1.get(); }
    // Takes the drive (or none) as the first drive; returns the previous one.
    std::unique_ptr<TModul> SetRunAntrieb1(std::unique_ptr<TModul> drive);

    bool FBlock = false;     // blocked in both directions
    bool FBlockVor = false;  // blocked forward
    bool FBlockZur = false;  // blocked backward
    int32_t RNextMove_my = 0;
    double OldSpeed_SI_s = 0;
    // The move of this scan in whole micrometres from its exact value. What the rounding
    // leaves is carried to the next scan, so that a drive slower than a micrometre per scan
    // still moves at its speed on average; a blocked move drops it (DropMoveRest).
    int32_t TakeMove_my(double exact_my);
    void DropMoveRest() noexcept { FMoveRest_my = 0; }
    double MoveRest_my() const noexcept { return FMoveRest_my; }

    std::unique_ptr<TPokeList> PokeProcList() override;
    std::unique_ptr<TPokeList> PeekProcList() override;
    // Scripts of the element reach its first drive's names and numbered properties too.
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    void PeekPokeChange(bool anMeld, TPokeNum num, uint32_t& param) override;

    // The after-load steps of the drives (their signals are bound).
    void EdiDoAfterLoad() override;
    // The start reaches the drives too (their ramps follow the scan interval in force).
    void EdiOnStart() override;
    void ModulWerdeUnTot() override;
    void ModulWerdeLebendig() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    void ForgetFreed(TModul* freed) override;
    // Tick 3 (the surface move): the drive fields and the script flag, the run flags, and
    // the run drive's.
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;

protected:
    // What the surface move of tick 3 reads: the script flag with the drive fields (one
    // line), and the run drive's memory.
    void DriveScanMemory(std::vector<const void*>& out) const;

private:
    void SetBlockFlag(TPokeNum which, bool value);
    double FMoveRest_my = 0;  // |rest| <= 0.5 µm; run time only
};

namespace korvex {
// The drive library names its default drive class here.
void SetDefaultDriveType(std::string streamName);
}  // namespace korvex
