#pragma once
// Two small position elements: the spy reports to three PLC inputs where its master (or,
// in target mode, the first end-switch cam touching it) stands relative to the spy; the
// free point moves itself with its children to the position three PLC outputs give.
// Positions pass through each signal's scale (1 mm per digit by default).
#include <cstdint>
#include <memory>

#include "core/VectU.h"
#include "plant/ElAmorphAdr.h"

class TIntfInfo;
class TRampe;

class TElSpion : public TElAmorphAdr {
public:
    TElSpion();
    void InitDefaults() override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    bool NeedMaster() const override { return true; }
    void Tic6() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    void SetMitSpiegel(bool v);  // undoable
    void SetOffset(const TVect& v);  // undoable
    TIntfInfo* IntfPos(int32_t axis) const;

    uint8_t ElSpionReserveB1 = 0;
    uint16_t ElSpionReserveW1 = 0;
    uint32_t ElSpionReserve2 = 0;
    bool FSpiegelUeberlapp = false;
    TVect Offset{};
    bool FMitSpiegel = false;
};

class TElFreePoint : public TElAmorphAdr {
public:
    TElFreePoint();
    ~TElFreePoint() override;
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    // Moves itself with its children to the PLC's position, in every scan.
    void Tic3() override;
    TIntfInfo* IntfPos(int32_t axis) const;

    double FPosOkDist_SI = 0;
    bool ElFreePointBoolean = false;
    TVect ElFreePointVRes1{}, ElFreePointVRes2{};
    TRealVect ElFreePointVRealRes{};
    double ElFreePointReal1 = 0, ElFreePointReal2 = 0;
    uint32_t ElFreePointReserve1 = 0, ElFreePointReserve2 = 0;
    std::unique_ptr<TRampe> RampUp, RampDown;
};
