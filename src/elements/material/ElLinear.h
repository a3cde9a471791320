#pragma once
// The linear mover: a driven element shaped as a line from its start to its end point. A
// point on the line, the hot spot, travels between the ends under the drive; every element
// below the mover in the plant tree moves with it, and the products on those elements are
// carried by the product physics. TElLinear is the line and the hot spot (read from old
// plant files only and converted after loading); TElLinearEndS is the mover the user
// places, with its motion in tick phase 3, clamping and three private sensors: an end
// switch at either end and a position sensor, evaluated right after each move.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "drives/AntrBase.h"
#include "drives/AntrFollow.h"
#include "drives/AntriebClassList.h"
#include "elements/signal/ElBitBase.h"
#include "plant/ElGetrieben.h"
#include "plant/IntfInfo.h"

class TAntr;

enum TLineType : uint8_t { lbSimpX, lbSimpY, lbSimpZ, lbDiff };

// The line type of a line from its start to its end point d = end - start: along one axis
// only (also for no length, as x), or in any direction.
inline TLineType LineTypeOf(const TVect& d) noexcept {
    if (d.ky == 0 && d.kz == 0) return lbSimpX;
    if (d.kx == 0 && d.kz == 0) return lbSimpY;
    if (d.kx == 0 && d.ky == 0) return lbSimpZ;
    return lbDiff;
}

// Turns a straight element (a line from its start to its end point) about the matrix's
// pivot: the turn marks, both points, then the box they span; a line of no length keeps
// 1 µm along x.
void TurnStraightLine(TElDreh& el, const TMatrixx& d);

// Elements whose speed drive runs forward and backward (tracks, hangers): a bit motor gets
// that mode; other drives stay as they are.
void UseForwBackwMode(TModul* drive);

// The absolute points of a line element when its form was filled: the form's Cancel puts
// them back when the element was resized meanwhile (not for the stand-in of a
// multi-selection, whose points are nobody's).
struct TFormLinePoints {
    TVect Start{}, End{};
    void Remember(const TEl& el) {
        Start = el.AbsStartPoint();
        End = el.AbsEndPoint();
    }
    void PutBack(TElStatik& el) const;
};

class TElLinear : public TElGetrieben, public korvex::TLinearStroke {
public:
    bool HotspotMoved = false;
    bool MoveTurnAktiv = false;
    double Length_SI = 0;
    TLineType lbType = lbSimpX;
    double HPoint_SI = 0;
    TRealVect EVect1Mio{1000000, 0, 0};

    bool CanBePointert() const override { return true; }
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    // A loaded TElLinear (exactly this class) waits for its replacement.
    void DoAltZuNeu() override;

    // ---- the line ----
    // Line type, length, direction and hot spot from the two points.
    void RecalcLine();
    virtual void CalcLength();
    virtual void CalcEVect();
    virtual void DefineHotspot();
    virtual void MoveHotspot(const TVect& v) { (void)v; }
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    void RunTurnSelf(const TMatrixx& d) override;
    void EdiFlip(const TMatrixx& flip) override;
    // The absolute start point, or the end point while the editor's origin toggle is on.
    TVect GetEdiOriPos(bool endToggle) const { return endToggle ? AbsEndPoint() : AbsStartPoint(); }

    // ---- what the rest of the plant asks ----
    bool RunAreYouMyPlattform(TElDynamik&, const TEcke&, bool& ownerUnTot) override {
        ownerUnTot = false;
        return false;
    }
    double EdiMonitorAktPosition_SI() const override { return HPoint_SI; }
    double GetPositionIstS_mm() const override { return static_cast<float>(HPoint_SI * 1000); }
    double StrokeHPoint_SI() const override { return HPoint_SI; }
    double StrokeLength_SI() const override { return Length_SI; }
    void TicDraw() override;
    TAntr* RunAntrieb() const;

protected:
    // The line from the points, without moving the sons by the hot spot.
    void RecalcLineTurning();
};

class TElLinearEndS;

enum TPrivateArt : uint8_t { paNone, paEndS, paSpion, paNocke };

// A sensor of the mover that is no element of the plant: an end switch (a bit for a range
// of the hot point) or the position sensor (the hot point as a scaled PLC number). Its
// signal lives in the owner's signal list.
class TPrivaterSensor : public TPrivObject {
public:
    explicit TPrivaterSensor(TElLinearEndS* owner) : FOwnerEl(owner) {}
    const char* PrivClassName() const override { return "TPrivaterSensor"; }

    std::string FName;
    int32_t FMin_my = 0;
    int32_t FMax_my = 0;
    TSchalterTypV33 FFTyp = stSchliesser;
    TElLinearEndS* FOwnerEl;
    TIntfInfo* IntfSens = nullptr;
    TPrivateArt FArt = paNone;
    bool FActive = false;
    bool FLipFlop = false;
    TPosition FPosition;
    double FMin_rad = 0;
    double FMax_rad = 0;

    virtual void Load(TZStream& s);
    virtual void Store(TZStream& s) const;
    // Writes the state the last evaluation found (end switch) or the position.
    void Refresh();

    // Setters with an undo step of the owner (nothing when unchanged).
    void SetTyp(TSchalterTypV33 v);
    void SetName(const std::string& v);
    void SetMin_my(int32_t v);
    void SetMax_my(int32_t v);
    void SetPositionType(TAmorphType v);
    void SetSkal_SI_digit(double v);
    void SetOffset_SI(double v);
    // "Anzeige": the offset that makes the current position show `anzeige` digits.
    void TeachOffset(double anzeige);

private:
    template <class T>
    void SetPriv(T& field, const T& v, void (TPrivaterSensor::*setter)(T), const char* name);
};

class TElLinearEndS : public TElLinear, public korvex::TEndSwitchBinder {
public:
    TElLinearEndS();
    static constexpr TElFamily Family = TElFamily::LinearEndS;
    bool IsOfFamily(TElFamily f) const noexcept override { return f == Family || TElLinear::IsOfFamily(f); }
    ~TElLinearEndS() override;

    TPrivaterSensor EndS1{this};
    TPrivaterSensor EndS2{this};
    TPrivaterSensor Spion{this};
    TEl* FGeklammertVon = nullptr;  // the clamp that moved the hot spot since the last tick; not owned

    std::string EdiDefaultAntrieb() const override { return "TAntrSpeedBit"; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;
    void RemoveAusLokalenListen(TModul* removed) override;

    // The drive classes a mover accepts: speed, linear positioning and crank drives.
    static bool AntrOk(const TAntriebClassInfo& cls);
    // A new drive for the mover; a bit motor runs forward and backward.
    std::unique_ptr<TAntr> CreateAntrieb(std::string_view streamName, TAntr* old = nullptr);

    // ---- the scan ----
    void Tic3() override;
    // The move of this tick by the drive's kind, before blocking (micrometres).
    int32_t DriveMove(TAntr& antr);
    void MoveHotspot(const TVect& v) override;
    // Moves the hot point by n µm, cut at either end (a mechanical stop for the drive).
    virtual void MoveHotspotRelativLin(TModul* sender, int32_t n_my);
    // A clamp moves the hot spot in its own phase.
    void KlammerMovesHotSpot(TEl* klammer, int32_t scalarShift_my, int32_t prio);
    bool IsKlammerLin() const { return true; }
    bool PeekLaeuftB() const { return OldSpeed_SI_s != 0; }
    // Unit vector of the line.
    TRealVect SimEVect() const;

    // ---- the private sensors ----
    // Evaluates the sensors whose signals are used, in the order start, end, position.
    void Tic6Pseudo();
    void SetEndS(int32_t nr, const TOper& opr, int32_t& errCode, TSchalterTypV33 typ);
    void BindEndSwitchNormallyClosed(int32_t nr, const TOper& opr, int32_t& errCode) override {
        SetEndS(nr, opr, errCode, stOeffner);
    }
    // The end switch at the end keeps its distance from the end.
    void ResizeLin(const TVect& p1, const TVect& p2) override;
    // The hot point as the form sets it (the sensors follow).
    void SetHPointEdit(double hpoint_SI);
    // The form remembers the line's points when it is filled; its Cancel puts them back.
    void EdiSetData() override;
    void EdiSetDummyData() override;
    void EdiModulUserCancel() override;
    TFormLinePoints FFormPoints;
    bool EdiObjToPrivId(const TPrivObject* obj, TPrivId& id) const override;
    TPrivObject* EdiPrivIdToObj(const TPrivId& id) const override;

    // ---- script values ----
    static const std::array<TAntrDeklaName, 4>& DeklaNames();
    static std::optional<TAntrDeklaName> FindDeklaName(const std::string& nameUpper);
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;

    // Made from an old mover: place in the tree, drive; the sensors' signals off.
    static TElLinearEndS* CreateAusElLinear(TElLinear& old);
};
