/*
 * Keeps a hot point between 0 and the line's length, in metres, and turns it into a hot spot in
 * whole micrometres relative to the element's position. RecalcLine derives type, length, direction
 * and hot spot from the two end points; DefineHotspot hands the new place to MoveHotspot, which in
 * TElLinearEndS shifts the sons by the difference. In a tick, Tic3 asks the drive for a step,
 * applies the blocks, moves and cuts the hot point, then evaluates the sensors. Editor changes,
 * turns and loading reuse the same recalculation, with MoveTurnAktiv set where the sons must stay
 * put. An old TElLinear is read, queued and later exchanged for a TElLinearEndS that takes over
 * its drive.
 */
#include "elements/material/ElLinear.h"

#include <cmath>
#include <cstdlib>

#include "core/SiUnits.h"
#include "core/RunModes.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "drives/AntrSpeedBit.h"
#include "elements/signal/SensorLists.h"
#include "plant/AltZuNeu.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethKeywords.h"
#include "signals/MethInfo.h"

namespace {
int32_t RoundEven(double v) { return korvex::RoundEvenInt32(v); }
// Half a metre: points and sizes are whole micrometres, while the names ending in _SI hold metres.
constexpr int32_t DefaultLength_my = 500000;
}  // namespace

// ---- TElLinear: the line ----

TAntr* TElLinear::RunAntrieb() const { return korvex::AntrOf(FRunAntrieb1.get()); }

void TElLinear::InitDefaults() {
    TElGetrieben::InitDefaults();
    FVisImageRec = TImageTypeRec::OfType(itLine);
    StartPoint = {};
    EndPoint = {DefaultLength_my, 0, 0};
    FSize = {DefaultLength_my, 0, 0};
    lbType = lbSimpX;
    Length_SI = korvex::MyToSi(DefaultLength_my);
    EVect1Mio = {1000000, 0, 0};
    HPoint_SI = 0;
    SetVisColorRun(0x008080);
    RecalcLine();
}

void TElLinear::Store(TZStream& s) {
    TElGetrieben::Store(s);
    s.WriteVect(StartPoint);
    s.WriteVect(EndPoint);
    s.WriteReal(HPoint_SI);
}

// The version letter selects the layout. Values that are no longer used must still be read,
// because the next field is found only by reading past them. From 'R' on the hot point is a real
// in metres; before that it was an integer in micrometres.
void TElLinear::Load(TZStream& s) {
    TElGetrieben::Load(s);
    FVisImageRec = TImageTypeRec::OfType(itLine);
    if (StreamFileVersion >= 'R') {
        ReadGeometry(s, StartPoint, "Startpunkt");
        ReadGeometry(s, EndPoint, "Endpunkt");
        HPoint_SI = s.ReadReal();
    } else {
        TVect ignored{};
        s.ReadVect(ignored);
        if (StreamFileVersion >= 'E') {
            (void)s.ReadDWord();
            (void)s.ReadDWord();
        }
        ReadGeometry(s, StartPoint, "Startpunkt");
        ReadGeometry(s, EndPoint, "Endpunkt");
        HPoint_SI = korvex::MyToSi(s.ReadInteger());
        if (StreamFileVersion >= 'E') {
            (void)s.ReadReal();
            s.ReadVect(ignored);
            (void)s.ReadDWord();
            (void)s.ReadDWord();
        }
    }
    // Only the lower bound and non-finite values are handled here. The upper bound follows in
    // CalcLength, which RecalcLine calls once the length is known.
    if (!std::isfinite(HPoint_SI) || HPoint_SI < 0) HPoint_SI = 0;
    RecalcLine();
    // The old mover (exactly this class) is replaced once the whole plant is read.
    if (ZStreamName() == "TElLinear") korvex::AddToAltZuNeuListe(this);
}

// The order matters: CalcLength picks its formula by lbType, CalcEVect divides by Length_SI, and
// DefineHotspot needs the direction as well as the hot point already cut to the length.
void TElLinear::RecalcLine() {
    lbType = LineTypeOf(VectMinus(EndPoint, StartPoint));
    CalcLength();
    CalcEVect();
    DefineHotspot();
}

void TElLinear::CalcLength() {
    const TVect d = VectMinus(EndPoint, StartPoint);
    switch (lbType) {
        case lbSimpX: Length_SI = korvex::MyToSi(std::abs(static_cast<double>(d.kx))); break;
        case lbSimpY: Length_SI = korvex::MyToSi(std::abs(static_cast<double>(d.ky))); break;
        case lbSimpZ: Length_SI = korvex::MyToSi(std::abs(static_cast<double>(d.kz))); break;
        case lbDiff: Length_SI = VectLengthM(d); break;
    }
    // A line that got shorter pulls the hot point along with its end: with the point at 0.4 m and
    // a new length of 0.3 m it becomes 0.3 m.
    if (HPoint_SI > Length_SI) HPoint_SI = Length_SI;
}

void TElLinear::CalcEVect() {
    // A line of length 0 keeps the direction it had: the hot spot stays at the start.
    if (Length_SI == 0) return;
    const TVect d = VectMinus(EndPoint, StartPoint);
    // Micrometres of travel per metre of line, so that multiplying by HPoint_SI gives micrometres
    // directly. A line from (0, 0, 0) to (300000, 400000, 0) is 0.5 m long and gives {600000,
    // 800000, 0}.
    EVect1Mio = {d.kx / Length_SI, d.ky / Length_SI, d.kz / Length_SI};
}

// The place is computed afresh from the start point and HPoint_SI, never added up from earlier
// steps, so rounding errors do not pile up over many ticks. With the direction {600000, 800000, 0}
// and HPoint_SI = 0.25 the offset is (150000, 200000, 0).
void TElLinear::DefineHotspot() {
    const TVect v = VectPlus(StartPoint, {RoundEven(EVect1Mio.x * HPoint_SI), RoundEven(EVect1Mio.y * HPoint_SI),
                                          RoundEven(EVect1Mio.z * HPoint_SI)});
    MoveHotspot(v);
}

void TElLinear::ResizeLin(const TVect& p1, const TVect& p2) {
    // The hot spot is relative to the position: it keeps its place in the plant while the
    // box moves, so that only a real move of the hot spot moves the sons.
    const TVect oldPos = FAbsPos;
    TElGetrieben::ResizeLin(p1, p2);
    // Needs the position saved before the base call. If the box goes from x = 1000 to x = 400, the
    // relative hot spot grows by 600, and MoveHotspot then finds as its difference only what
    // really moved.
    VectAdd(FHotSpot, VectMinus(oldPos, FAbsPos));
    RecalcLine();
}

// While the flag is set, TElLinearEndS::MoveHotspot stores the new hot spot but leaves the sons
// alone. For callers whose sons are placed by other means or already stand right.
void TElLinear::RecalcLineTurning() {
    MoveTurnAktiv = true;
    RecalcLine();
    MoveTurnAktiv = false;
}

void TurnStraightLine(TElDreh& el, const TMatrixx& d) {
    el.SetVisTurned2D(true);
    el.SetVisChanged3D(true);
    el.LastTurn = MatrixMul(d, el.LastTurn);
    el.RunWasTurned = true;
    // Both absolute points are taken before the position is changed below, since StartPoint and
    // EndPoint are relative to it.
    const TVect a = TurnAboutPivot(d, el.AbsStartPoint());
    const TVect b = TurnAboutPivot(d, el.AbsEndPoint());
    // The lower corner of the box spanned by the turned points. For a = (0, 500000, 0) and b = (0,
    // 0, 0), pos is (0, 0, 0), the size is (0, 500000, 0) and StartPoint becomes (0, 500000, 0):
    // the line keeps its sense although it now runs towards the corner.
    TVect pos = a;
    VectMin(pos, b);
    const TVect size{std::abs(a.kx - b.kx), std::abs(a.ky - b.ky), std::abs(a.kz - b.kz)};
    // The shift is added to LastMove while FAbsPos still holds the old position; after the next
    // line the difference would be zero.
    VectAdd(el.LastMove, VectMinus(pos, el.FAbsPos));
    el.SetAbsPosOhneLastMove(pos);
    el.SetSize(size);
    el.StartPoint = VectMinus(a, pos);
    el.EndPoint = VectMinus(b, pos);
    if (el.StartPoint == TVect{} && el.EndPoint == TVect{}) el.EndPoint = {1, 0, 0};
}

void UseForwBackwMode(TModul* drive) {
    // A null drive or one of another class gives a null cast and is left unchanged.
    if (auto* bit = dynamic_cast<TAntrSpeedBit*>(drive)) bit->SetMode(amForwBackw);
}

void TElLinear::RunTurnSelf(const TMatrixx& d) {
    TurnStraightLine(*this, d);
    // The sons turn themselves (the tree passes the turn on): the hot spot must not move them.
    RecalcLineTurning();
}

// Type, length and direction are derived again after the base class has flipped; as with a turn,
// the sons are not shifted by the hot spot.
void TElLinear::EdiFlip(const TMatrixx& flip) {
    TElGetrieben::EdiFlip(flip);
    RecalcLineTurning();
}

void TElLinear::TicDraw() {
    TElGetrieben::TicDraw();
    // However often the hot spot moved since the last drawing, one invalidation is enough; the
    // flag gathers the moves.
    if (HotspotMoved) {
        VisZQInvalidate();
        HotspotMoved = false;
    }
}

void TElLinear::DoAltZuNeu() { TElLinearEndS::CreateAusElLinear(*this); }

// ---- private sensors ----

void TPrivaterSensor::Load(TZStream& s) {
    // Fields are read in exactly the order in which Store writes them; a new field has to go into
    // both at the same place.
    FName = s.ReadString();
    FArt = s.ReadOrdinalAs(paNocke);
    FFTyp = s.ReadOrdinalAs(stKeiner);
    FMin_my = s.ReadInteger();
    FMax_my = s.ReadInteger();
    FPosition.LoadPosition(s);
    FMin_rad = s.ReadReal();
    FMax_rad = s.ReadReal();
}

void TPrivaterSensor::Store(TZStream& s) const {
    s.WriteString(FName);
    s.WriteOrdinalOf(FArt);
    s.WriteOrdinalOf(FFTyp);
    s.WriteInteger(FMin_my);
    s.WriteInteger(FMax_my);
    FPosition.StorePosition(s);
    s.WriteReal(FMin_rad);
    s.WriteReal(FMax_rad);
}

void TPrivaterSensor::Refresh() {
    switch (FArt) {
        case paEndS:
            korvex::WriteContact(IntfSens, FFTyp, FActive, !FLipFlop);
            // FLipFlop is the FActive of the previous Refresh. It may be updated only after
            // WriteContact, which is given the present state and the negated earlier one.
            FLipFlop = FActive;
            break;
        case paSpion:
            FPosition.Ist_SI = FOwnerEl->HPoint_SI;
            if (IntfSens) FPosition.WriteScaledIstPosToPlcOffset(*IntfSens);
            break;
        case paNone:
        case paNocke: break;
    }
}

template <class T>
void TPrivaterSensor::SetPriv(T& field, const T& v, void (TPrivaterSensor::*setter)(T), const char* name) {
    // An unchanged value leaves no undo step. Otherwise the step is created while the field still
    // holds the old value, because it takes both values; the replay goes through the setter passed
    // in, so it runs the same code as an edit.
    if (field == v) return;
    TUnDoEditPriv<T>::Create(
        FOwnerEl->NeedUnDoEditColl(), v, field,
        [setter](TPrivObject& o, const T& x) { (static_cast<TPrivaterSensor&>(o).*setter)(x); }, name, *FOwnerEl,
        *this);
    field = v;
}

void TPrivaterSensor::SetTyp(TSchalterTypV33 v) { SetPriv(FFTyp, v, &TPrivaterSensor::SetTyp, "SetTyp"); }
// Written out instead of using SetPriv, whose setter pointer takes its argument by value, whereas
// this setter takes a reference.
void TPrivaterSensor::SetName(const std::string& v) {
    if (FName == v) return;
    TUnDoEditPriv<std::string>::Create(
        FOwnerEl->NeedUnDoEditColl(), v, FName,
        [](TPrivObject& o, const std::string& x) { static_cast<TPrivaterSensor&>(o).SetName(x); }, "SetName",
        *FOwnerEl, *this);
    FName = v;
}
void TPrivaterSensor::SetMin_my(int32_t v) { SetPriv(FMin_my, v, &TPrivaterSensor::SetMin_my, "SetMin_my"); }
void TPrivaterSensor::SetMax_my(int32_t v) { SetPriv(FMax_my, v, &TPrivaterSensor::SetMax_my, "SetMax_my"); }
void TPrivaterSensor::SetPositionType(TAmorphType v) {
    SetPriv(FPosition.FAmorphType, v, &TPrivaterSensor::SetPositionType, "SetPositionType");
    // The signal has its own copy of the type and must follow the sensor's, or the position would
    // be declared with one type and scaled for another.
    if (IntfSens) IntfSens->SetAmorphType(v);
}
void TPrivaterSensor::SetSkal_SI_digit(double v) {
    // NaN is unequal even to itself, so the comparison in SetPriv would never stop it from being
    // stored.
    if (std::isnan(v)) return;
    SetPriv(FPosition.Skal_SI_digit, v, &TPrivaterSensor::SetSkal_SI_digit, "SetSkal_SI_digit");
}
void TPrivaterSensor::SetOffset_SI(double v) {
    if (std::isnan(v)) return;
    SetPriv(FPosition.Offset_SI, v, &TPrivaterSensor::SetOffset_SI, "SetOffset_SI");
}
void TPrivaterSensor::TeachOffset(double anzeige) {
    // The offset is to fit the hot point as it is now, so the position is brought up to date
    // first. Refresh then writes the new number at once if the signal is in use.
    FPosition.Ist_SI = FOwnerEl->HPoint_SI;
    SetOffset_SI(FPosition.BerechneNeuenOffset_SI(anzeige));
    if (IntfSens && IntfSens->Used()) Refresh();
}

// ---- TElLinearEndS ----

TElLinearEndS::TElLinearEndS() {
    EndS1.FArt = paEndS;
    EndS2.FArt = paEndS;
    Spion.FArt = paSpion;
    // The signal is declared with this type before the defaults are set.
    Spion.FPosition.FAmorphType = atSDWord;
}
TElLinearEndS::~TElLinearEndS() = default;

void TElLinearEndS::IntfInfoNames(TIntfInfoPhase phase) {
    TElLinear::IntfInfoNames(phase);
    using korvex::Caption4;
    struct Decl {
        TPrivaterSensor TElLinearEndS::*Sensor;
        const char *De, *En, *Fr, *Es;
        bool Used;
    };
    static const Decl decls[] = {
        {&TElLinearEndS::EndS1, "Anfang", "Begin", "Begin", "Principio", true},
        {&TElLinearEndS::EndS2, "Ende", "End", "Fin", "Fin", true},
        {&TElLinearEndS::Spion, "Position", "Position", "Position", "Posición", false},
    };
    for (const Decl& d : decls) {
        TPrivaterSensor& sensor = this->*d.Sensor;
        auto name = Caption4(d.De, d.En, d.Fr, d.Es);
        // The type depends on FArt, which the constructor therefore sets beforehand: the position
        // sensor takes its own number type, the end switches are bits.
        const TAmorphType type = sensor.FArt == paSpion ? sensor.FPosition.FAmorphType : atBit;
        if (phase == iiCreate) {
            // The count before the append is the index of the signal about to be added; it is how
            // the sensor finds its own signal in the owner's list.
            const int32_t at = FIntfInfos.Count();
            NewIntfInfo([] { return std::string("priv"); });
            sensor.IntfSens = korvex::SignalAt(*this, at);
            if (!sensor.IntfSens) continue;
            if (d.Used)
                sensor.IntfSens->InitUsed(name, type, mbEing);
            else
                sensor.IntfSens->InitBlind(name, type, mbEing);
        } else if (phase == iiInit && sensor.IntfSens) {
            sensor.IntfSens->InitBlind(name, type, mbEing);
        }
    }
}

void TElLinearEndS::InitDefaults() {
    TElLinear::InitDefaults();
    UseForwBackwMode(FRunAntrieb1.get());
    EndS1.FName = korvex::Caption4("Anfang", "Begin", "Begin", "Principio")();
    EndS1.FMin_my = 0;
    // The start switch covers the first millimetre of the line.
    EndS1.FMax_my = 1000;
    EndS1.FFTyp = stSchliesser;
    EndS2.FName = korvex::Caption4("Ende", "End", "Fin", "Fin")();
    // The end switch covers the last millimetre: a 0.5 m line gives 499000. Length_SI must be
    // known by now, so the base class sets its defaults first.
    EndS2.FMin_my = RoundEven(korvex::SiToMy(Length_SI - korvex::MmToSi(1)));
    EndS2.FFTyp = stSchliesser;
    Spion.FName = korvex::Caption4("Position", "Position", "Position", "Posición")();
    Spion.FPosition.Skal_SI_digit = korvex::MmToSi(1);
    Spion.FPosition.Offset_SI = 0;
    Spion.FPosition.FAmorphType = atSDWord;
}

void TElLinearEndS::Store(TZStream& s) {
    TElLinear::Store(s);
    for (const TPrivaterSensor* p : {&EndS1, &EndS2, &Spion}) p->Store(s);
}

void TElLinearEndS::Load(TZStream& s) {
    TElLinear::Load(s);
    // TElLinear::Load still understands older layouts, but the sensors are read in one layout
    // only, so an older file of this class ends in an exception instead of misread values.
    if (StreamFileVersion < 'R')
        throw korvex::EStreamCorrupt("Linearbeweger '" + GetElName() +
                                     "': Endschalter von Dateien vor Version 'R' werden nicht gelesen");
    for (TPrivaterSensor* p : {&EndS1, &EndS2, &Spion}) p->Load(s);
    // The kinds belong to the slots; a file cannot make the position sensor a switch.
    EndS1.FArt = paEndS;
    EndS2.FArt = paEndS;
    Spion.FArt = paSpion;
    // The signal was declared with the type valid before loading; it gets the one from the file
    // here.
    if (Spion.IntfSens) Spion.IntfSens->SetAmorphType(Spion.FPosition.FAmorphType);
}

void TElLinearEndS::EdiDoAfterLoad() {
    TElLinear::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TElLinearEndS::RemoveAusLokalenListen(TModul* removed) {
    TElLinear::RemoveAusLokalenListen(removed);
    // The pointer is not owned, so it must not outlive the clamp it refers to.
    if (removed == FGeklammertVon) FGeklammertVon = nullptr;
}

bool TElLinearEndS::AntrOk(const TAntriebClassInfo& cls) {
    // These are the kinds DriveMove has a case for. A kind accepted here without a case there
    // would leave the mover standing, as the default step is 0.
    return cls.AntriebTyp == atIntLinSpeed || cls.AntriebTyp == atSinLinMove || cls.AntriebTyp == atKurbel;
}

std::unique_ptr<TAntr> TElLinearEndS::CreateAntrieb(std::string_view streamName, TAntr* old) {
    std::unique_ptr<TAntr> a = korvex::CreateAntrieb(streamName, this, old);
    if (auto* bit = dynamic_cast<TAntrSpeedBit*>(a.get())) bit->SetMode(amForwBackw);
    return a;
}

// ---- the scan ----

int32_t TElLinearEndS::DriveMove(TAntr& antr) {
    // A speed drive gives time times speed: 0.01 s at 0.5 m/s is 5000 µm. The crank gives a target
    // instead, (sin + 1) / 2 of the length, from which the present hot point is subtracted: on a
    // 0.5 m line angle 0 means 0.25 m, so from 0.2 m the step is 50000 µm.
    switch (antr.AntriebTyp()) {
        case atIntLinSpeed: return TakeMove_my(korvex::SiToMy(SimGlobals().ScanTimeSeconds() * antr.GetCalcSpeed_SI_s()));
        case atSinLinMove: return RoundEven(korvex::SiToMy(antr.Servo_SI(HPoint_SI)));
        case atKurbel:
            return RoundEven(korvex::SiToMy((std::sin(antr.Stellung_SI()) + 1) / 2 * Length_SI - HPoint_SI));
        default: return 0;
    }
}

void TElLinearEndS::Tic3() {
    if (!ScriptIsRun) RunScript();
    if (TAntr* antr = RunAntrieb()) {
        const bool handlesBlocking = antr->Blocked(FBlock, FBlockVor, FBlockZur);
        int32_t n = DriveMove(*antr);
        // The sign of n is the direction, so the step has to be known before the block is judged:
        // FBlockVor stops n = 200 but lets n = -200 pass. A drive that reports handling the block
        // itself keeps its step. The rest is dropped so that nothing left over from a blocked step
        // is added later.
        if (!handlesBlocking && (FBlock || (FBlockVor && n > 0) || (FBlockZur && n < 0))) {
            n = 0;
            DropMoveRest();
        }
        MoveHotspotRelativLin(this, n);
        // The drive is told the position after the move, with the cut at the ends already applied.
        antr->FPosition.Ist_SI = HPoint_SI;
        const double dT = SimGlobals().ScanTimeSeconds();
        OldSpeed_SI_s = dT > 0 ? korvex::MyToSi(n / dT) : 0;
    }
    // Runs without a drive too, because a clamp can have moved the hot point since the last tick.
    Tic6Pseudo();
    // Cleared last, so that the script run at the start of this tick could still read the clamp as
    // present.
    FGeklammertVon = nullptr;
}

void TElLinearEndS::MoveHotspot(const TVect& v) {
    const TVect delta = VectMinus(v, FHotSpot);
    // FHotSpot is already updated here; a zero difference or a running turn leaves the sons where
    // they are.
    FHotSpot = v;
    // RunMoveRelativ of the first son moves it, its subtree and its younger brothers.
    if (!MoveTurnAktiv && FSohn && delta != TVect{}) FSohn->RunMoveRelativ(delta);
}

void TElLinearEndS::MoveHotspotRelativLin(TModul*, int32_t n_my) {
    if (n_my == 0) return;
    const double old = HPoint_SI;
    // On a 0.5 m line at 0.4995 m a step of 1000 µm gives 0.5005 m, is cut to 0.5 m and moves the
    // sons by 500 µm only. At the end already, a further step still reports the stop to the drive
    // but changes nothing else, since HPoint_SI equals old.
    HPoint_SI = old + korvex::MyToSi(n_my);
    TAntr* antr = RunAntrieb();
    if (n_my > 0 && HPoint_SI > Length_SI) {
        HPoint_SI = Length_SI;
        if (antr) antr->MechanischStopped();
    } else if (n_my < 0 && HPoint_SI < 0) {
        HPoint_SI = 0;
        if (antr) antr->MechanischStopped();
    }
    if (HPoint_SI != old) {
        DefineHotspot();
        HotspotMoved = true;
        SetSimChanged(true);
    }
}

void TElLinearEndS::KlammerMovesHotSpot(TEl* klammer, int32_t scalarShift_my, int32_t) {
    // This shift does not pass the block test of Tic3, and the sensors see it only when Tic3 next
    // evaluates them.
    MoveHotspotRelativLin(klammer, scalarShift_my);
    FGeklammertVon = klammer;
}

TRealVect TElLinearEndS::SimEVect() const {
    const double l = std::sqrt(EVect1Mio.x * EVect1Mio.x + EVect1Mio.y * EVect1Mio.y + EVect1Mio.z * EVect1Mio.z);
    if (l == 0) return {};
    return {EVect1Mio.x / l, EVect1Mio.y / l, EVect1Mio.z / l};
}

// ---- private sensors of the mover ----

void TElLinearEndS::Tic6Pseudo() {
    // A sensor without a used signal keeps its last state. The start switch compares only with its
    // FMax_my and the end switch only with its FMin_my, both limits included: with 1000 the start
    // switch is on up to and including 0.001 m.
    auto used = [](const TPrivaterSensor& p) { return p.IntfSens && p.IntfSens->Used(); };
    if (used(EndS1)) {
        EndS1.FActive = korvex::MyToSi(EndS1.FMax_my) >= HPoint_SI;
        EndS1.Refresh();
    }
    if (used(EndS2)) {
        EndS2.FActive = HPoint_SI >= korvex::MyToSi(EndS2.FMin_my);
        EndS2.Refresh();
    }
    if (used(Spion)) Spion.Refresh();
}

void TElLinearEndS::SetEndS(int32_t nr, const TOper& opr, int32_t& errCode, TSchalterTypV33 typ) {
    // Any number other than 1 or 2 binds nothing and leaves errCode as the caller set it.
    TPrivaterSensor* p = nr == 1 ? &EndS1 : nr == 2 ? &EndS2 : nullptr;
    if (p) {
        korvex::PlaceSignal(p->IntfSens, opr.A, atBit);
        p->SetTyp(typ);
        errCode = 0;
    }
    Tic6Pseudo();
}

void TElLinearEndS::ResizeLin(const TVect& p1, const TVect& p2) {
    const double l0 = Length_SI;
    TElLinear::ResizeLin(p1, p2);
    // The limit shifts by the change in length: from 0.5 m to 0.8 m, 499000 becomes 799000, still
    // 1 mm before the end.
    const int32_t newMin = RoundEven(korvex::SiToMy(Length_SI - l0) + EndS2.FMin_my);
    if (korvex::IsSimThread())
        EndS2.FMin_my = newMin;  // no undo outside the editor
    else
        EndS2.SetMin_my(newMin);
    Tic6Pseudo();
}

void TElLinearEndS::SetHPointEdit(double hpoint_SI) {
    // std::clamp would hand NaN through, since its comparisons are all false for it.
    if (std::isnan(hpoint_SI)) return;
    HPoint_SI = std::clamp(hpoint_SI, 0.0, Length_SI);
    DefineHotspot();
    HotspotMoved = true;
    SetSimChanged(true);
    Tic6Pseudo();
}

void TFormLinePoints::PutBack(TElStatik& el) const {
    // Resizing only on a real difference avoids a needless change. The call is virtual, so for a
    // TElLinearEndS the end switch's limit moves back as well.
    if (el.ModulEditMask && !el.GroupDummy && (el.AbsStartPoint() != Start || el.AbsEndPoint() != End))
        el.ResizeLin(Start, End);
}

void TElLinearEndS::EdiSetData() {
    FFormPoints.Remember(*this);
    TElLinear::EdiSetData();
}

void TElLinearEndS::EdiSetDummyData() {
    FFormPoints.Remember(*this);
    TElLinear::EdiSetDummyData();
}

void TElLinearEndS::EdiModulUserCancel() {
    FFormPoints.PutBack(*this);
    TElLinear::EdiModulUserCancel();
}

bool TElLinearEndS::EdiObjToPrivId(const TPrivObject* obj, TPrivId& id) const {
    const TPrivaterSensor* sensors[] = {&EndS1, &EndS2, &Spion};
    // The index is the place in this array; EdiPrivIdToObj must list the sensors in the same
    // order, or an id would lead to a different sensor.
    for (int32_t i = 0; i < 3; ++i)
        if (obj == sensors[i]) {
            id.FModul = GetAtomId();
            id.FObjClass = "TPrivaterSensor";
            id.FIndex = i;
            return true;
        }
    return TElLinear::EdiObjToPrivId(obj, id);
}

TPrivObject* TElLinearEndS::EdiPrivIdToObj(const TPrivId& id) const {
    if (id.FObjClass != "TPrivaterSensor") return TElLinear::EdiPrivIdToObj(id);
    TPrivaterSensor* sensors[] = {const_cast<TPrivaterSensor*>(&EndS1), const_cast<TPrivaterSensor*>(&EndS2),
                                  const_cast<TPrivaterSensor*>(&Spion)};
    // An index outside 0 to 2 gives null.
    return id.FIndex >= 0 && id.FIndex < 3 ? sensors[id.FIndex] : nullptr;
}

// ---- script values ----

const std::array<TAntrDeklaName, 4>& TElLinearEndS::DeklaNames() {
    // Only the offset may be written, matching the single case in EdiElemNumSetMethod; a further
    // writable name needs a case there too.
    static const std::array<TAntrDeklaName, 4> names{{
        {korvex::kw::Offset, pnLinearOffset, ptReal, u_mm, rwRW},
        {korvex::kw::Length, pnLinearLength, ptReal, u_mm, rwR},
        {korvex::kw::DistToMid, pnLinDistMitte, ptReal, u_mm, rwR},
        {korvex::kw::Clamped, pnKlammer, ptBit, u_bool, rwR},
    }};
    return names;
}

std::optional<TAntrDeklaName> TElLinearEndS::FindDeklaName(const std::string& nameUpper) {
    return korvex::FindDeklaNameIn(DeklaNames(), nameUpper);
}

bool TElLinearEndS::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, DeklaNames(), nameUpper, rec, list) ||
           TElLinear::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElLinearEndS::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // Lengths go out in millimetres as a float held in the 32-bit cell. The returned functions
    // read the members when called, not now, so they must not be used after the element is gone.
    auto real = [](double v) { return korvex::FloatCell(static_cast<float>(v)); };
    switch (num) {
        case pnLinearOffset: return [this, real](uint32_t& v) { v = real(Spion.FPosition.Offset_SI * 1000); };
        case pnLinearLength: return [this, real](uint32_t& v) { v = real(Length_SI * 1000); };
        // Signed, negative on the start side: at 0.1 m on a 0.5 m line it reads -150.
        case pnLinDistMitte: return [this, real](uint32_t& v) { v = real((HPoint_SI - Length_SI / 2) * 1000); };
        case pnKlammer: return [this](uint32_t& v) { v = FGeklammertVon ? 0xFFFFFFFFu : 0u; };
        default: return TElLinear::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElLinearEndS::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnLinearOffset)
        return [this](uint32_t& v) { Spion.FPosition.Offset_SI = korvex::MmToSi(korvex::CellFloat(v)); };
    return TElLinear::EdiElemNumSetMethod(num, subNr);
}

// ---- conversion of old movers ----

TElLinearEndS* TElLinearEndS::CreateAusElLinear(TElLinear& old) {
    auto* neu = korvex::CreateElement<TElLinearEndS>();
    neu->EdiTauscheDiesesElementGegenMich(old);
    // The geometry is copied straight into the fields, so no move reaches the sons. The old hot
    // spot comes along because later moves take their difference from it.
    neu->FAbsPos = old.FAbsPos;
    neu->FSize = old.FSize;
    neu->StartPoint = old.StartPoint;
    neu->EndPoint = old.EndPoint;
    neu->HPoint_SI = old.HPoint_SI;
    neu->FHotSpot = old.FHotSpot;
    neu->SetElName(old.GetElName());
    // The sons are where the old mover left them.
    neu->RecalcLineTurning();
    // The old mover's drive moves over; the new mover's own default drive goes.
    if (old.FRunAntrieb1) {
        // The old mover gives up ownership before the drive learns its new owner and is installed.
        std::unique_ptr<TModul> drive = std::move(old.FRunAntrieb1);
        drive->SetOwnerElement(neu);
        (void)neu->SetRunAntrieb1(std::move(drive));
    }
    // An old mover had no end switches and no position sensor.
    for (TPrivaterSensor* p : {&neu->EndS1, &neu->EndS2, &neu->Spion})
        if (p->IntfSens) p->IntfSens->SetUsed(false);
    return neu;
}
