#pragma once
// The straight conveyor belt: a driven element whose top carries products along one axis
// at the speed of its run drive. In tick phase 3 it works out the surface move of the scan
// and publishes it on its mover link; the product physics moves the corners that stand on
// the belt in the later phases and asks it GiveBewegung for the corners over it.

#include <memory>

#include "core/SiUnits.h"
#include "drives/AntriebClassList.h"
#include "plant/ElDyn.h"
#include "plant/ElGetrieben.h"
#include "plant/FieldList.h"

class TAntr;

class TElFBand : public TElGetrieben {
public:
    TElFBand();
    ~TElFBand() override;

    // The mover link first, on one line with the flags and the direction that the belt's
    // tick reads and with the surface move that a product standing on the belt asks with it
    // (no-glide move, aligning): the products' search asks for this line with the belt's
    // box (ScanMemory of phase 4). The move the belt's top gives what lies on it in this
    // scan, on top of LastMove, is the mover link's (the belt sets it in its tick 3): a
    // product asks it with the box and LastMove for every corner over the belt. The link is
    // held in the belt's own memory (a corner on the belt keeps a pointer to it as to every
    // mover); the const askers hand it out as every mover is handed out, hence mutable.
    alignas(64) mutable TBeweger EckBeweger{this};
    bool FFFlug = false;
    bool FFFlugDyn = false;
    bool FFFlugPlatte = false;
    bool FFSchnellerFall = false;
    bool FFStark = false;
    TNoGlideMoved FNoGlideMoved = ngmNone;
    bool FFallAusrichten = false;
    uint8_t ElFBandOpts = 0;
    TVect FEckRVect{1, 0, 0};
    uint16_t ElFBandReserveW1 = 0;
    uint32_t ElFBandReserve2 = 0;
    const TVect& SurfaceMoveOfScan() const noexcept { return EckBeweger.FNextMove; }
    void SetSurfaceMove(const TVect& move) { EckBeweger.FNextMove = move; }

    TVect EdiCreatePxlSize() const override { return {80, 30, 10}; }
    std::string EdiDefaultAntrieb() const override { return "TAntrSpeedBit"; }
    KORVEX_STORED_FIELDS(TElFBand, TElGetrieben);
    void JoinGlobalLists() override;
    // Binds the loaded signals of the element and of its drives.
    void EdiDoAfterLoad() override;

    // The drive classes a belt accepts: speed drives and linear positioning drives.
    static bool AntrOk(const TAntriebClassInfo& cls);
    TAntr* RunAntrieb() const;

    // ---- the scan ----
    void Tic3() override;
    TBeweger* EckBewegerFunc() override { return &EckBeweger; }
    void ScanMemory(TTicNum t, std::vector<const void*>& out) const override;
    void GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz, int32_t& fx,
                      int32_t& fy, int32_t& fz, TEl* dyn) override;
    // The belt itself when it aligns products that fall from it, else nil.
    TElFBand* GetSchnellenWerfer() override { return FFallAusrichten ? this : nullptr; }
    // The downstream edge and the direction of the belt.
    void GetAusrichtung(TVect& kante, TVect& richt) const override;
    TNoGlideMoved GetNoGlideMoved() const override { return FNoGlideMoved; }
    // A plain belt (not a derived kind, which answers otherwise) that stood still since
    // tick 1 and lives.
    bool FileCarrierAnswer(korvex::TCarrierAnswer& a) const override;

    // The hot spot moves only while the plant is stopped.
    void MoveHotspotRelativ(const TVect& v) override;
    // The element is flipped; the direction turns with the same matrix.
    void EdiFlip(const TMatrixx& flip) override;

    // ---- properties ----
    virtual void KorrBandSizeZ();
    // A direction the belt may have: one unit step along one axis.
    virtual bool DirectionOk(const TVect& v) const;
    // Script direction: 0 +y, 2 +x, 4 -y, 6 -x; others are ignored (no undo step).
    void SetDirection_III(int32_t v);
    double EdiMonitorAktPosition_SI() const override;
    bool BIstWertAufNullVisible() const override { return true; }
    void SetPositionToS_mm(double mm) override;
    double GetPositionIstS_mm() const override { return korvex::SiToMm(EdiMonitorAktPosition_SI()); }
    bool PeekLaeuftB() const { return OldSpeed_SI_s != 0; }
    uint32_t GetVisColor3D() const override;

    // ---- peeks and pokes ----
    void PokeBandPosW(uint32_t& v);
    void PeekSpeedBewegerW(uint32_t& v);
    void PeekSpeedBewegerD(uint32_t& v);
    void PeekSpeedBewegerS(uint32_t& v);
    std::unique_ptr<TPokeList> PokeProcList() override;
    std::unique_ptr<TPokeList> PeekProcList() override;
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

protected:
    // Whether the belt carries products (a destroy-only terminator does not).
    virtual bool Carries() const { return true; }
    void UpdateCarrierLists();
};

namespace korvex {
// The surface move of a driven element in this scan from its run drive (speed drives and
// linear positioning drives, with the blocking flags): sets RNextMove_my and OldSpeed_SI_s
// and keeps the drive position. Another kind of drive raises `wrongDrive`.
int32_t SurfaceMove(TElGetrieben& el, const char* wrongDrive);
// The register function of the material-flow elements; it registers the drives and the
// signal elements first. Repeating it does nothing.
void RegisterMaterialClasses();
}  // namespace korvex
