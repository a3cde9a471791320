#pragma once
// The electric monorail: passive rail pieces (straight tracks and curves) on which
// self-propelled hangers travel. A track maps a logical position (metres along the
// monorail) to a point and a heading, gives the power-rail signals the hanger obeys, and
// finds its neighbours by geometry: the successor is the track whose start lies nearest to
// its end, the predecessor the one whose end lies nearest to its start.

#include <cstdint>
#include <string>

#include "drives/AntriebClassList.h"
#include "elements/material/ElLinear.h"
#include "plant/ElAmorphAdr.h"
#include "plant/ElGetrieben.h"

class TIntfInfo;
class TAntr;

enum TEhbBaseType : uint8_t { ehbNone, ehbLinear, ehbQuarterCircle, ehbHalfCircle, ehbEightCircle, ehbCurve };
enum TEhbSubType1 : uint8_t {
    eh1None, eh1SimpX, eh1SimpY, eh1SimpZ, eh1Diff, eh1Cent00, eh1Cent01, eh1Cent10, eh1Cent11,
    e1h000, e1h045, e1h090, e1h135, e1h180, e1h225, e1h270, e1h315
};
enum TEhbSubType2 : uint8_t { eh2None, eh2Xp, eh2Xm, eh2Yp, eh2Ym, eh2p, eh2n };

// TEhbType (plant/ElTypes.h) holds these as its four bytes.

class TElElektroHaengeBahn : public TElAmorphAdr {
public:
    static constexpr TElFamily Family = TElFamily::HaengeBahn;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElAmorphAdr::IsOfFamily(f); }
    TElElektroHaengeBahn();
    ~TElElektroHaengeBahn() override;

    int32_t FWechselWinkelPart = 1;
    bool FEndeAutomatisch = true;
    double FStartPosition_SI = 0;
    double FEndePosition_SI = 0;
    TRealVect FEVect{1, 0, 0};
    uint8_t ElElektroHaengeBahnReserve0B = 0;
    uint16_t ElElektroHaengeBahnReserve0W = 0;
    TLineType lbType = lbSimpX;
    double lbLength_my = 0;
    TIntfInfo* IntfAktiv = nullptr;
    TIntfInfo* IntfVor = nullptr;
    TIntfInfo* IntfZur = nullptr;
    TIntfInfo* IntfQ = nullptr;
    TEhbType FEhbType;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void JoinGlobalLists() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void RunTurnSelf(const TMatrixx& d) override;
    // A hanger taken as a son lands on the track.
    void NewSohnVirtual(TElStatik* el) override;
    void EdiSohnAbgelegt(TElStatik& sohn) override;

    // ---- geometry ----
    virtual void DefineLength();
    void Recompute();
    virtual TVect PositionFunc(double para_SI) const;
    virtual double EHB_Phi_SI(double para_SI) const;
    // Where a hanger whose centre is `mitte` lands: the point, its position and heading.
    virtual void DoAfterGehaengeChangeVater(const TVect& mitte, TVect& point, double& pos_SI, double& phi) const;
    double EHB_Length_SI() const;
    double EHB_PhysLength_SI() const;
    double EndePosition_SI() const;
    bool BahnEndeErreicht(double para_SI) const { return para_SI >= EndePosition_SI(); }
    bool BahnAnfangErreicht(double para_SI) const { return para_SI <= FStartPosition_SI; }

    // ---- neighbours ----
    TElElektroHaengeBahn* NearestStartPoint() const;  // the successor
    TElElektroHaengeBahn* NearestEndPoint() const;    // the predecessor
    void AnfangAnEndeDesVorgaengers();
    void EndeAnAnfangDesNachfolgers();
    void StartVonVorgaenger();
    void EndeVonNachfolger();

    // ---- signals ----
    bool StromSchiene() const;
    bool StromSchieneVor() const;
    bool StromSchieneZur() const;
    bool GetStromSchieneQ() const;
    void SetStromSchieneQ(bool v);

    // ---- setters with undo ----
    void SetWechselWinkelPart(int32_t v);
    void SetEndeAutomatisch(bool v);
    void SetStartPosition_SI(double v);
    void SetEndePosition_SI(double v);
    virtual void SetEhbType(TEhbType v);

protected:
    virtual void ApplyType(TEhbType t);
    bool IsEighth() const { return FEhbType.BaseType == ehbEightCircle; }
};

class TElElektroHaengeBogen : public TElElektroHaengeBahn {
public:
    void InitDefaults() override;
    void Load(TZStream& s) override;
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void RunMoveTurn(const TMatrixx& d) override;
    void EdiFlip(const TMatrixx& flip) override;

    void DefineLength() override;
    TVect PositionFunc(double para_SI) const override;
    double EHB_Phi_SI(double para_SI) const override;
    void DoAfterGehaengeChangeVater(const TVect& mitte, TVect& point, double& pos_SI, double& phi) const override;

protected:
    void ApplyType(TEhbType t) override;
};

// The self-propelled hanger: travels along the tracks with its run drive while the current
// track's power rail is on, follows the rail's heading, reports its logical position and
// the hangers close in front of it.
class TElGehaenge : public TElGetrieben {
public:
    static constexpr TElFamily Family = TElFamily::Gehaenge;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElGetrieben::IsOfFamily(f); }
    TElGehaenge();

    double FScalPosIst_SI_digit = 0.001;
    double FPosOffset_SI = 0;
    double FScalAbstAna_SI_digit = 0.001;
    double FSchaltNah_SI = 0.3;
    double FSchaltFern_SI = 3.0;
    bool FInternalSetStart = false;
    int32_t s_my_tic = 0;
    TElElektroHaengeBahn* AktEHB = nullptr;  // not owned
    double FGehaengePhiXY = 0;
    TIntfInfo* IntfPosition = nullptr;
    TIntfInfo* IntfAbstAna = nullptr;
    TIntfInfo* IntfAbstNah = nullptr;
    TIntfInfo* IntfAbstFern = nullptr;
    double FManuStartPosition_SI = 0;
    int64_t ElGehaengeReserve13 = 0;

    int32_t AktElemVer() const override { return 1; }
    std::string EdiDefaultAntrieb() const override { return "TAntrSpeedBit"; }
    static bool AntrOk(const TAntriebClassInfo& cls);
    std::unique_ptr<TAntr> CreateAntrieb(std::string_view streamName, TAntr* old = nullptr);
    TAntr* RunAntrieb() const;
    double Position_SI() const;
    void SetPosition_SI(double v);

    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void RemoveAusLokalenListen(TModul* removed) override;
    double EdiMonitorAktPosition_SI() const override { return Position_SI(); }

    bool BahnEndeErreicht() const;
    bool BahnAnfangErreicht() const;
    bool StromSchieneAktiv() const;
    // Onto `track`: moved to the point the track gives its centre, turned to its heading.
    void Landen(TElElektroHaengeBahn& track);
    // Without a report false when x is off the current track.
    bool PlaceAtPosition(bool report, double x_SI);
    void GoToPosition(double x_SI);
    void EdiJumpToFather();
    // The editor places a hanger under monorail tracks only.
    void EdiPruefeVater(const TElStatik& newVater) const override;

    void Tic3() override;
    void Tic6() override;

    void SetScalPosIst_SI_digit(double v);
    void SetPosOffset_SI(double v);
    void SetScalAbstAna_SI_digit(double v);
    void SetSchaltNah_SI(double v);
    void SetSchaltFern_SI(double v);
    void SetManuStartPosition_SI(double v);

    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

private:
    void PlacementStep();
    void TurnTo(double phi);
    [[noreturn]] void RaiseNoTrack() const;
};

namespace korvex {
// The plant is cleared: the list of tracks forgets them all.
void ForgetEhbTracks();
}  // namespace korvex
