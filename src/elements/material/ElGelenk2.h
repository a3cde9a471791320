#pragma once
// The joint: turns everything attached below it about an axis (flaps, arms, hinges,
// rotors). Its line is the axis; its drive is a turning drive whose current position is
// the joint angle. Each scan the sons turn by the change of the angle about the axis
// through the absolute start point.

#include <optional>

#include "elements/material/ElLinear.h"

class TElGelenk2 : public TElLinear, public korvex::TJointAngle, public korvex::TEndSwitchBinder {
public:
    bool Laeuft = false;
    TRealVect LastEVect1Mio{1.23456789, 0, 0};
    TMatrixx M;
    TBetaTetaGammaTurner BeTeGaTurner;
    int64_t LastLaeuftVT = 0;
    double EditAlfa = 0;
    double DeltaAlfa = 0;
    double DeltaSave = 0;
    bool TurnInEditMode = false;

    std::string EdiDefaultAntrieb() const override { return "TAntrTurnBit"; }
    void Store(TZStream& s) override;
    void Load(TZStream& s) override;
    void EdiDoAfterLoad() override;

    static bool AntrOk(const TAntriebClassInfo& cls);
    // α: the current position of the drive (radians); 0 without a drive.
    double Alfa() const;
    void SetAlfa(double a);
    double JointAngle_SI() const override { return Alfa(); }
    double EdiMonitorAktPosition_SI() const override { return Alfa(); }
    bool PeekLaeuftB() const { return Laeuft; }

    // ---- turning ----
    // Turns the joint and its sons by sigmaAlfa about the axis.
    void DreheMitSoehnen(double sigmaAlfa);
    // The hot spot only marks a point.
    void MoveHotspot(const TVect& v) override { FHotSpot = v; }
    void Tic3() override;
    void StopTick() override;
    void EdiOnStop() override;
    // "Position -> 0" after or without loosening the axle nut.
    void ResetPosition();
    void ResetPositionOhneAchmutterLoesen();
    // "Delta Hotspot": the user entered a new delta angle (radians).
    void SetDeltaHotspot(double editAlfa);

    void SetEndS(int32_t nr, const TOper& opr, int32_t& errCode, TSchalterTypV33 typ);
    void BindEndSwitchNormallyClosed(int32_t nr, const TOper& opr, int32_t& errCode) override {
        SetEndS(nr, opr, errCode, stOeffner);
    }

    // ---- script values and peeks ----
    // "WINKEL_IST": whole degrees, into [0, 360) when the drive's modulo is on.
    double WinkelIst_grd() const;
    // "Winkel [0.1 Grad]": tenths of degrees, into [0, 3600) with the modulo.
    int32_t Winkel_01grd() const;
    static std::optional<TAntrDeklaName> FindDeklaName(const std::string& nameUpper);
    bool EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    std::unique_ptr<TPokeList> PeekProcList() override;
};
