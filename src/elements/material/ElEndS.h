#pragma once
// The end switch reports to the PLC whether a machine part touches it: its master, or any
// cam of the plant (never a product). The cam is a fixed element placed on a moving part to
// actuate end switches; it carries an identifier that bar-code readers read.

#include <cstdint>
#include <optional>

#include "drives/AntrBase.h"
#include "elements/material/ElKasten.h"
#include "elements/signal/ElBitBase.h"
#include "plant/ElAmorphAdr.h"
#include "plant/FieldList.h"

class TElNase2;

class TElEndS : public TElBitBase {
public:
    TElEndS() { Tics.Include(Tic6cN); }
    bool FlipFlop = false;
    bool KettenMaster = false;
    bool DrehMaster = false;
    bool ReiterBMaster = false;
    bool FNaseWieIch = false;
    TVect FReserveVect{};
    uint32_t ElEndSReserve1 = 0;
    uint32_t ElEndSReserve2 = 0;

    bool NeedMaster() const override { return true; }
    KORVEX_STORED_FIELDS(TElEndS, TElBitBase);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void EdiDoAfterLoad() override;
    void EdiOnStart() override;
    void Tic6c() override;
    // Whether a machine part actuates the switch now.
    bool Betaetigt() const;
    // The ancestor a cam made for this switch hangs on: the nearest one that is fixed (has
    // elements fixed to it), below the origin; nullptr when there is none.
    TElStatik* NaseVater() const;
    // "Erzeuge Nase an dieser Position": a new cam of the switch's place and size, a child
    // of NaseVater (of the origin without one), as one undo step; its location is shown.
    TElNase2* EdiErzeugeNase();
    uint32_t GetVisColor3D() const override;
};

class TElNase2 : public TElAmorphAdr {
public:
    TAmorphType FAmorphType = atUDWord;
    uint32_t ElNaseReserve1 = 0;
    uint32_t ElNaseReserve2 = 0;
    TVect FAutoCreateSize{};
    TIntfInfo* IntfKennung = nullptr;
    uint32_t ElKennung = 0;  // the identifier

    KORVEX_STORED_FIELDS(TElNase2, TElAmorphAdr);
    void IntfInfoNames(TIntfInfoPhase phase) override;
    // Cams join the cam list and never carry products.
    void JoinGlobalLists() override;
    uint32_t GetElKennung() const override { return ElKennung; }
    void SetElKennung(uint32_t k) override { ElKennung = k; }

    // "BARCODE_W" and "BARCODE": reading gives the identifier, writing 0 changes nothing.
    static std::optional<TAntrDeklaName> FindDeklaName(const std::string& nameUpper);
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    // A cam in the place of an old cam element (its place in the tree, name, position, size).
    static TElNase2* CreateAusNase(TElStatik& old);
};

// The old cam of plants stored by older program versions; replaced by a TElNase2 once the
// plant is loaded.
class TElNase : public TElKasten {
public:
    // Version 83 and newer: a vector and two values, 69 to 82: two values, all dropped.
    void Load(TZStream& s) override;
    // Only the current layout (such an element exists between reading and its replacement).
    void Store(TZStream& s) override;
    void DoAltZuNeu() override;
};
