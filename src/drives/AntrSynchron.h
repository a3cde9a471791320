#pragma once
// The synchronous drive: no signals of its own; it runs at the actual speed of another
// driven element's first drive times a gear ratio, and scripts can uncouple it through
// its property "SYNCHRON".

#include "core/MakroException.h"
#include "drives/AntrBase.h"
#include "plant/AtomRef.h"

class TElGetrieben;

// The plant cannot start: a synchronous drive has no master.
class ENotReadyToRunSynchron : korvex::TNotedAs<ENotReadyToRunSynchron>, public ENotReadyToRun {
public:
    using ENotReadyToRun::ENotReadyToRun;
};

class TAntrSynchron : public TAntrBase {
public:
    double FUebersetzung = 1.0;
    uint32_t FSynchronOpts = 0;
    int64_t FSynchronRes[10] = {};
    bool Gekoppelt = true;  // not stored: every load couples again
    TElGetrieben* Getrieben = nullptr;

    TAntriebTyp AntriebTyp() const override { return atIntLinSpeed; }
    KORVEX_STORED_FIELDS(TAntrSynchron, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    // The master's speed times the ratio in the same scan, no ramp; 0 while uncoupled.
    double GetCalcSpeed_SI_s() override;
    // Raises ENotReadyToRunSynchron without a master.
    void EdiOnStart() override;
    bool DoYouHavePointerTo(const TModul* m) const override;
    void ChangeLoadPointert(TModul* oldM, TModul* newM) override;
    void ForgetFreed(TModul* freed) override;
    void DeklaNames(std::vector<TAntrDeklaName>& names) const override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

    virtual void PeekSynchronBit(uint32_t& v);
    virtual void PokeSynchronBit(uint32_t& v);
    // Sets the master with an undo step; the step keeps the master by its atom id, so that
    // undo still finds a master that was deleted and brought back.
    void SetMaster(TElGetrieben* master);
    void SetMasterRef(const TAtomRef& master);
    // The master's name for the hint; empty without a master.
    std::string VisGetHint() const;
    // Whether an element's first drive may lead a synchronous drive (the master list).
    static bool TaugtAlsMaster(const TElGetrieben& el);
};
