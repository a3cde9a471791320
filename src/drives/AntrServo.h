#pragma once
// Positioning servo drives: the PLC gives a target, directly as a scaled position or as
// the number of an entry in a table of taught positions; the drive steps its element
// there along its ramps and reports the actual position and "position reached". The
// common base holds the table, the options, the nine servo signals and the rules of
// target selection; the rotary and the linear servo add units and the tick.

#include <string>
#include <vector>

#include "core/Units.h"
#include "drives/AntrBase.h"

enum TZielWahl : uint8_t { zwDirekt, zwTabelle };

struct TPosInfo {
    double FPosition_SI = 0;
    std::string Komment;
    bool operator==(const TPosInfo&) const = default;
};

class TAntrServo : public TAntrBase {
public:
    double FMaxDiff_SI = 0;
    bool FZurEingang = false;
    bool ResetBitMonitor = false;
    int32_t SollIdx = 0;
    bool LastStartBit = false;
    bool valid = false;
    uint32_t FAntrServoOpts = 0;
    int32_t FPeekIdx = 0;
    bool FSollPosBerechnet = false;
    bool FValNWFrei = false;
    bool FSofort = false;
    TZielWahl FZielWahl = zwDirekt;
    bool FBitCoded = false;
    bool FRelativ = false;
    bool FJogMitFreigabe = false;
    std::vector<TPosInfo> Positionen;  // never empty
    bool ShortestWay = false;
    TIntfInfo* IntfStartFrei = nullptr;
    TIntfInfo* IntfSollPos = nullptr;
    TIntfInfo* IntfIstPos = nullptr;
    TIntfInfo* IntfPosOk = nullptr;
    TIntfInfo* IntfMaxVal = nullptr;
    TIntfInfo* IntfRampe = nullptr;
    TIntfInfo* IntfTipVor = nullptr;
    TIntfInfo* IntfTipZur = nullptr;
    TIntfInfo* IntfAuswahl = nullptr;

    void IntfInfoNames(TIntfInfoPhase phase) override;
    KORVEX_STORED_FIELDS(TAntrServo, TAntrBase);
    void AssignAntr(const TAntr& other) override;
    // The speed query of speed drives: the actual speed, nothing computed.
    double GetCalcSpeed_SI_s() override { return FSpeed.Ist_SI_s; }
    double GetReal_SI_s() override { return 0; }
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    std::unique_ptr<TPokeList> PokeProcList() override;
    void EdiOnStart() override;

    // ---- operations of the servo ----
    virtual void PokeServoResetBit(uint32_t& v);
    virtual void PeekServoResetBit(uint32_t& v);
    // Calculates the target now and gives "position reached" as all bits or 0.
    virtual void PeekServoPosOkX(uint32_t& v);
    virtual double SollEinheit() const;
    virtual TUnit SpeedRampeDiffEinheit() const;
    virtual std::string EinheitName() const;
    // The target calculation of one tick; may clear `start` (no positioning this tick).
    virtual void BerechneSollPos(bool& start);
    virtual double DirektPosSpsToRealSI(int32_t v) const;
    virtual double SinglePosToRealSI(float v) const;
    virtual double RealPosToRealSI(double v) const;
    virtual int32_t RealSIToDirektPos(double v) const;
    virtual float RealSIToSinglePos(double v) const;
    virtual double RealSIToRealPos(double v) const;
    virtual void ResetSollPos();
    virtual TIntfInfo* V32IntfInfoByNum(int32_t num) const;
    virtual double TabellenUmrechnung() const { return 1.0; }
    // Number of table entries; a peek element reads the list from the start again.
    int32_t GetSollPosAnz();

    // "Position reached": a valid target within the tolerance, and (when only reported
    // with enable) enabled.
    bool PositionErreicht(double istPos, bool start) const;
    // The start/enable value: true when the signal is unused.
    bool StartFrei() const;
    // After loading, reading the form or a poke of speed or ramp: the ramps fit the tick
    // and the speed fits the maximum.
    void RefreshServo();

    // Copying.
    void SetZurEingangDirect(bool v) { FZurEingang = v; }

protected:
    // The target rules both servos share (the rotary servo adds its modulo shift).
    void BerechneSollPosNachRegeln(bool& start);
    // The table entry the selection signal chooses; false (and SollIdx beyond the table
    // or 1000) when it chooses none.
    bool TabellenIndex();
    // The target by the direct set point (the linear rules; the rotary servo has its own).
    void DirektSollPos(bool edge);
    // Writes "position reached" when its signal is used.
    void MeldePosOk(double istPos, bool start);
    // Jog bits pass through; the rotary servo does not jog.
    bool ReadJog(TIntfInfo* s) const { return ReadBit(s); }
    bool FlankeStart(bool start) const { return start && !LastStartBit; }
    // The ramp way peeks and pokes in the shown unit, and the speed word pokes.
    void PeekServoRampeS(uint32_t& v);
    void PokeServoRampeS(uint32_t& v);
    void PeekSollPosListR(uint32_t& v);
    // Pokes of PLC words: the maximum speed and the ramp way in word units.
    void PokeServoSpeedW(uint32_t& v);
    void PokeServoRampeW(uint32_t& v);
    // The maximum speed with both ramps' reference speed, then the refresh.
    void SetMaxSpeedAndRamps(double vmax);
    // SI units per digit of the speed and ramp words, and their unit texts.
    virtual double WordEinheit() const;
    virtual std::string WordSpeedText() const { return EinheitName() + "/s"; }
    virtual std::string WordWayText() const { return EinheitName(); }
};

class TAntrServoGelenk : public TAntrServo {
public:
    double FDirektOdTabellenPos = 0;
    double FLastSollPos = 0;
    uint16_t AntrServoGelenkOpts = 0;
    uint16_t AntrServoGelenkReservW1 = 0;
    uint32_t AntrServoGelenkReserve2 = 0;
    TIntfInfo* IntfZur = nullptr;
    int32_t F_Soll_Turns_U = 0;
    int32_t F_Ist_Turns_U = 0;

    TAntriebTyp AntriebTyp() const override { return atSinTurMove; }
    void IntfInfoNames(TIntfInfoPhase phase) override;
    void InitDefaults() override;
    void AssignAntr(const TAntr& other) override;

    double SollEinheit() const override { return EinGrad; }
    TUnit SpeedRampeDiffEinheit() const override { return u_rad; }
    std::string EinheitName() const override { return "[Einheit]"; }
    void BerechneSollPos(bool& start) override;
    double DirektPosSpsToRealSI(int32_t v) const override;
    double SinglePosToRealSI(float v) const override;
    double RealPosToRealSI(double v) const override;
    int32_t RealSIToDirektPos(double v) const override;
    float RealSIToSinglePos(double v) const override;
    double RealSIToRealPos(double v) const override;
    void ResetSollPos() override;
    TIntfInfo* V32IntfInfoByNum(int32_t num) const override;
    double TabellenUmrechnung() const override { return 57.29577951308232; }

    using TAntr::Servo_SI;
    double Servo_SI(double istPos_SI) override;
    double Servo_SI() override;
    void ServSollPosNeu() override { FPosition.Soll_SI = FDirektOdTabellenPos; }
    bool ModuloAktiv() const override { return FZurEingang; }
    void EditPositionIst_u_Offset_ToZero() override;
    void SetEditPositionIst_SI(double v) override;
    bool DebugStartBit() const override;

    void PeekSpeedSollS(uint32_t& v) override;
    void PokeSpeedSollS(uint32_t& v) override;
    void PeekSpeedIstS(uint32_t& v) override;
    void DeklaNames(std::vector<TAntrDeklaName>& names) const override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    std::unique_ptr<TPokeList> PeekProcList() override;

    // Only with the backward input: into (-0.001, 2π − π/1000].
    double ModuloPlusMinusZweiPi(double v) const;
    // Target and actual angle within one turn (the turns are kept for the turn monitors).
    double MonitorSollPosMod_SI();
    double MonitorIstPosMod_SI();
    int32_t MonitorSollTurns_U() const { return F_Soll_Turns_U; }
    int32_t MonitorIstTurns_U() const { return F_Ist_Turns_U; }

    // The rotary servo that replaces an old absolute-angle drive on its element.
    static std::unique_ptr<TAntr> CreateAusAntrAbsReal(class TAntrAbsReal& old, TIntfInfo& setPoint);

    static constexpr double EinGrad = 0.017453292519943295;

    void PeekServoPosIstS_grd(uint32_t& v);
    void PeekPosIstMod_grd(uint32_t& v);
    void PeekPosIst_U(uint32_t& v);
    void PeekServoPosW(uint32_t& v);
    void PeekServoSpeedW(uint32_t& v);

protected:
    double WordEinheit() const override { return EinGrad / 10; }
    std::string WordSpeedText() const override { return "0.1 grd/s"; }
    std::string WordWayText() const override { return "0.1 grd"; }

private:
    // The set point by its format, through the conversions with the modulo fold.
    double SetPointValue() const;
};

class TAntrServoLin : public TAntrServo {
public:
    uint32_t AntrServoLinReserve1 = 0;
    uint32_t AntrServoLinReserve2 = 0;

    TAntriebTyp AntriebTyp() const override { return atSinLinMove; }
    KORVEX_STORED_FIELDS(TAntrServoLin, TAntrServo);

    double SollEinheit() const override { return 0.001; }
    TUnit SpeedRampeDiffEinheit() const override { return u_m; }
    std::string EinheitName() const override { return "mm"; }
    double DirektPosSpsToRealSI(int32_t v) const override { return v * FPosition.Skal_SI_digit; }
    double SinglePosToRealSI(float v) const override { return v * FPosition.Skal_SI_digit; }
    int32_t RealSIToDirektPos(double v) const override;
    float RealSIToSinglePos(double v) const override;
    double RealSIToRealPos(double v) const override { return v / FPosition.Skal_SI_digit; }
    double TabellenUmrechnung() const override { return 1000; }

    using TAntr::Servo_SI;
    // Positioning and jog tick with the element's position in metres.
    double Servo_SI(double istPos_SI) override;
    void PokeSpeedSollS(uint32_t& v) override;
    void DeklaNames(std::vector<TAntrDeklaName>& names) const override;
    TPokeProc EdiElemNumGetMethod(TPokeNum num, int32_t subNr) override;
    TPokeProc EdiElemNumSetMethod(TPokeNum num, int32_t subNr) override;
    std::unique_ptr<TPokeList> PokeProcList() override;
    void BerechneSollPos(bool& start) override { BerechneSollPosNachRegeln(start); }

    void PeekServoPosIstS_mm(uint32_t& v);
    void PokeServoPosIstS(uint32_t& v);

protected:
    double WordEinheit() const override { return 0.001; }
    std::string WordSpeedText() const override { return "mm/s"; }
    std::string WordWayText() const override { return "mm"; }
};
