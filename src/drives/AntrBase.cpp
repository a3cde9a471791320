/*
 * Carries out what the concrete drives share: defaults or values taken over from a replaced drive,
 * the record in the plant file, edits with undo, and the speed arithmetic of each scan. In a scan
 * a drive type lets RampeToSollSpeed or ServoToSollPos change FSpeed.Ist_SI_s, the caller turns
 * that speed into a move, and LimitMove_SI clips the move and may set the speed back to zero.
 * Scripts and signals reach the same fields through names that lead to a number, and from the
 * number to a peek or poke. The ramps hold products with the scan time, so they must be refreshed
 * before the first scan. Undo copies sleep outside the global lists until they are woken.
 */
#include "drives/AntrBase.h"

#include <algorithm>
#include <cmath>

#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/El.h"
#include "plant/ElGetrieben.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {
// A full turn and ten degrees in radians; they give the default travel range and the margin of the
// pre-limits in InitDefaults.
constexpr double ZweiPi = 6.283185307179586;
constexpr double ZehnGrad = 0.17453292519943295;

// Undo steps compare records by their own rule.
struct TRampeValue {
    TRampe R;
    bool operator==(const TRampeValue& o) const { return !R.UnGleich(o.R); }
};
struct TLimitValue {
    TLimit L;
    bool operator==(const TLimitValue& o) const { return !L.UnGleich(o.L); }
};

// Wraps a change of a drive as an undo step on a TModul. The drive is looked up again when the
// step is replayed, and a module that is no TAntrBase is left alone.
template <class T>
TUnDoSetter<T> Setter(std::function<void(TAntrBase&, const T&)> f, const char* name) {
    return {[f = std::move(f)](TModul& m, const T& v) {
                if (auto* a = korvex::AntrBaseOf(&m)) f(*a, v);
            },
            name};
}

// A ramp peek or poke raises its own text whatever went wrong.
template <class F>
void RampAccess(const char* text, F&& f) {
    try {
        f();
    } catch (const std::exception&) {
        throw EMakroException(text);
    }
}
}  // namespace

TAntrBase::TAntrBase() = default;
namespace {

// Oldest first, one list for all drives. The pointers are not owned, so the destructor and
// EdiModulCancel must take a drive out.
std::vector<TAntrBase*>& OpenDriveForms() {
    static std::vector<TAntrBase*> open;
    return open;
}

void ForgetOpenForm(TAntrBase* d) { std::erase(OpenDriveForms(), d); }

}  // namespace

// Without this, EditedDrives and the next EdiModulStart would meet a pointer to a destroyed drive.
TAntrBase::~TAntrBase() { ForgetOpenForm(this); }

const std::vector<TAntrBase*>& TAntrBase::EditedDrives() { return OpenDriveForms(); }

void TAntrBase::EdiModulStart(const TLocation* loc) {
    auto& open = OpenDriveForms();
    // Room is made only when this drive is about to open a new form; starting a drive whose form
    // is open already must not close another one.
    if (!ModulEditMask && !FModulIsUnTot) {
        while (open.size() >= 2) {
            TAntrBase* oldest = open.front();
            // Taken out before the OK, so that the loop gets shorter by this entry even when
            // EdiModulOk throws.
            ForgetOpenForm(oldest);
            try {
                oldest->EdiModulOk();
            } catch (const std::exception& e) {
                // What the oldest form could not take is said; its form closes all the same.
                ErrorBox(e.what());
                oldest->EdiModulCancel();
            }
        }
    }
    TAntr::EdiModulStart(loc);
    // ModulEditMask is set only if the form really opened, and the search keeps a second start of
    // the same drive from entering it twice.
    if (ModulEditMask && std::find(open.begin(), open.end(), this) == open.end()) open.push_back(this);
}

// Nil when the element has no driven part, or when that part has no first drive.
TModul* TAntrBase::GroupMember(TEl* el) const {
    auto* g = korvex::GetriebenOf(el);
    return g ? g->GetRunAntrieb1() : nullptr;
}

void TAntrBase::EdiModulCancel() {
    ForgetOpenForm(this);
    TAntr::EdiModulCancel();
}

TIntfInfo* TAntrBase::Signal(int32_t i) const { return static_cast<TIntfInfo*>(GetIntfInfo(i)); }

TIntfInfo* TAntrBase::NewSignal(TLanguageDependentName caption) {
    return static_cast<TIntfInfo*>(NewIntfInfo(std::move(caption)));
}

void TAntrBase::DeclareSignal(TIntfInfoPhase phase, TIntfInfo*& field, const TLanguageDependentName& caption,
                              TAmorphType type, TMemBereich area, bool alwaysUsed) {
    if (phase == iiCreate) field = NewSignal(caption);
    // The create phase both makes the signal and initialises it; the init phase initialises the
    // existing one again. Other phases leave the signal untouched.
    if (phase != iiCreate && phase != iiInit) return;
    if (alwaysUsed)
        field->InitUsed(caption, type, area);
    else
        field->InitBlind(caption, type, area);
}

void TAntrBase::PrependNames(std::vector<TAntrDeklaName>& names, std::initializer_list<TAntrDeklaName> own) {
    names.insert(names.begin(), own.begin(), own.end());
}

bool TAntrBase::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    std::vector<TAntrDeklaName> names;
    DeklaNames(names);
    return korvex::MatchDeklaNamesIn(*this, names, nameUpper, rec, list);
}

// Access and unit must agree with the methods behind each number: the speeds are converted to mm/s
// there, the position stays in metres. The two rwR entries have a case in EdiElemNumGetMethod but
// none in EdiElemNumSetMethod.
void TAntrBase::DeklaNames(std::vector<TAntrDeklaName>& names) const {
    names.insert(names.end(), {
        {korvex::kw::SetpointSpeed, pnSpeedSollS, ptReal, u_mm_s, rwRW},
        {korvex::kw::Ramp, pnRampeS, ptReal, u_s, rwRW},
        {korvex::kw::RampUp, pnRampUpS, ptReal, u_s, rwRW},
        {korvex::kw::RampDown, pnRampDownS, ptReal, u_s, rwRW},
        {korvex::kw::CurrentSpeed, pnSpeedIstS, ptReal, u_mm_s, rwR},
        {korvex::kw::CurrentPosition, pnAntrPos_SI_s, ptReal, u_m, rwR},
    });
}

// The list is built anew on each call through the virtual DeklaNames, so the entries of the actual
// drive type are found as well.
std::optional<TAntrDeklaName> TAntrBase::FindDeklaName(const std::string& nameUpper) const {
    std::vector<TAntrDeklaName> names;
    DeklaNames(names);
    return korvex::FindDeklaNameIn(names, nameUpper);
}

void TAntrBase::WriteBit(TIntfInfo* s, bool v) {
    if (s && s->Used()) s->SX(v);
}

void TAntrBase::ScanMemory(TTicNum, std::vector<const void*>& out) const {
    // Not the ramps: a drive at its set speed, as most are in most scans, reads neither
    // (RampeToSollSpeed), and their lines asked for every drive in every scan would keep
    // the other members' lines waiting. A drive that ramps reads them when it needs them.
    out.push_back(this);
    out.push_back(&FPosition);
    out.push_back(&FSpeed);
}

bool TAntrBase::ReadBit(TIntfInfo* s) { return s && s->Used() && s->GX(); }

void TAntrBase::AfterConstruct() {
    TAntr::AfterConstruct();
    // Counted once the base construction is through, so that the Dummy signals Load may add later
    // are not taken for declared ones.
    FDeclaredSignals = FIntfInfos.Count();
}

void TAntrBase::IntfInfoNames(TIntfInfoPhase phase) {
    TAntr::IntfInfoNames(phase);
    struct Caption {
        TIntfInfo* TAntr::*Field;
        const char *De, *En, *Fr, *Es;
    };
    // The order of the rows is the order in which the signals are made, and Store and Load go by
    // position. Reordering them would give the signals of existing plant files to other switches.
    static const Caption captions[] = {
        {&TAntr::IntfEsMin, "Endschalter Min", "Limit switch min", "Commutateur final min", "Final de carrera min"},
        {&TAntr::IntfVorEsMin, "Vor-Endschalter Min", "Limit switch pre min", "Pre-commutateur final min",
         "Pre-Final de carrera min"},
        {&TAntr::IntfVorEsMax, "Vor-Endschalter Max", "Limit switch pre max", "Pre-commutateur final max",
         "Pre-Final de carrera max"},
        {&TAntr::IntfEsMax, "Endschalter Max", "Limit switch max", "Commutateur final max", "Final de carrera max"},
    };
    for (const Caption& c : captions) {
        auto name = korvex::Caption4(c.De, c.En, c.Fr, c.Es);
        if (phase == iiCreate) this->*c.Field = NewSignal(name);
        // The area is known from creation on, so that switching a signal on finds its default.
        if (phase == iiCreate || phase == iiInit) (this->*c.Field)->InitBlind(name, atBit, mbEing);
    }
}

// Needs OwnerEl and the old drive to be set beforehand. The order matters for drive types:
// InitAfterCreate finds position, speed and ramps ready, but the limits are assigned after it, so
// limits set there would be overwritten.
void TAntrBase::InitDefaults() {
    TAntr::InitDefaults();
    TAntrBase* old = korvex::AntrBaseOf(FOldAntr);
    if (old) {
        FPosition = old->FPosition;
        FSpeed = old->FSpeed;
    } else {
        FPosition = TPosition{};
        FSpeed = TSpeed{};
        FSpeed.FMax_SI_s = 0.5;
        FSpeed.FSkal_SI_digit_speed = 0.001;
    }
    const std::string cls = ClassNameForRamps();
    if (old) {
        // The values of the replaced drive are kept, but both ramps are then created again for
        // this drive's own element and class name.
        StartRampe = old->StartRampe;
        StopRampe = old->StopRampe;
        StartRampe.UnCreate();
        StopRampe.UnCreate();
        StartRampe.create(OwnerEl, cls);
        StopRampe.create(OwnerEl, cls);
    } else {
        StartRampe.create(OwnerEl, cls);
        StartRampe.FRampWahl = rwTime;
        // The same 0.5 as FMax_SI_s above: a ramp time means the way to the maximum speed, so the
        // two have to agree.
        StartRampe.FVmax_SI = 0.5;
        StartRampe.RefreshHilfsWerte(SimGlobals().ScanTimeSeconds());
        StopRampe.create(OwnerEl, cls);
        StopRampe.InitStopRampe(rwBesch, false, SimGlobals().ScanTimeSeconds(), 0);
    }
    InitAfterCreate();
    if (old) {
        FLimit = old->FLimit;
        FLimitVor = old->FLimitVor;
    } else {
        // Both ranges start unlimited, so LimitMove_SI does nothing until a type or the user
        // switches them on. The pre-limits then lie ten degrees inside each end, about 0.175 to
        // 6.109 rad.
        FLimit = TLimit{ltUnLimited, 0, ZweiPi};
        FLimitVor = TLimit{ltUnLimited, ZehnGrad, ZweiPi - ZehnGrad};
    }
    // Only a group dummy may lack an owner. The message does not stop the construction.
    if (!OwnerEl && !GroupDummy) ErrorBox("#110718_0832\r\nFehler in: TAntr.create");
}

void TAntrBase::JoinGlobalLists() {
    TAntr::JoinGlobalLists();
    AddToList(PlantLists().AntrList);
}

// The order of the fields is the file format, and Load reads them in exactly this order. The
// signal count goes ahead of the signals so that a reader that declares a different number still
// knows how many follow.
void TAntrBase::Store(TZStream& s) {
    TAntr::Store(s);
    FPosition.StorePosition(s);
    FSpeed.StoreSpeed(s);
    StartRampe.StoreRampe(s);
    StopRampe.StoreRampe(s);
    FLimit.StoreLimit(s);
    FLimitVor.StoreLimit(s);
    s.WriteReal(FSlowSpeed_SI_s);
    s.WriteInteger(FIntfInfos.Count());
    for (int32_t i = 0; i < FIntfInfos.Count(); ++i) GetIntfInfo(i)->SaveIntfInfo(s);
}

void TAntrBase::Load(TZStream& s) {
    // Checked before anything is read, so an old file leaves the drive's fields unchanged.
    if (StreamFileVersion < 'R')
        throw korvex::EStreamCorrupt("Antrieb '" + EdiElemName() + "' im Element '" +
                                     (OwnerEl ? OwnerEl->GetElName() : "") +
                                     "': Antriebe von Dateien vor Version 'R' werden nicht gelesen");
    TAntr::Load(s);
    const std::string cls = ClassNameForRamps();
    FPosition.LoadPosition(s);
    FSpeed.LoadSpeed(s);
    StartRampe.LoadRampe(s, OwnerEl, cls);
    StopRampe.LoadRampe(s, OwnerEl, cls);
    // The ramps take their reference speed from the speed record just loaded, so FSpeed has to be
    // read before this.
    StartRampe.SetVmax_SI(FSpeed.FMax_SI_s);
    StopRampe.SetVmax_SI(FSpeed.FMax_SI_s);
    FLimit.LoadLimit(s);
    FLimitVor.LoadLimit(s);
    // Files of version 'R' have no slow speed; the field keeps the value it had.
    if (StreamFileVersion >= 'S') FSlowSpeed_SI_s = s.ReadReal();
    const int32_t n = s.ReadCount(1);
    const int32_t declared = FIntfInfos.Count();
    // Every stored signal must be read, even one this class does not know, or whatever follows in
    // the stream would be read from the wrong place. With 6 declared and 8 stored, two Dummy
    // signals take the rest and the warning appears. With fewer stored than declared, the
    // remaining signals keep their initial state.
    for (int32_t i = 0; i < n; ++i) {
        TIntfInfoBase* info = GetIntfInfo(i);
        if (!info) info = NewIntfInfo([] { return std::string("Dummy"); });
        info->LoadIntfInfo(s);
    }
    if (n > declared)
        WarningBoxFmt(
            "#110712_0936\r\nDiese datei enthält den Antrieb %s im Element %s,\r\nder mit einer neueren Version von "
            "Korvex erstellt wurde.\r\nEs wird dringend empfohlen, Korvex upzudaten.\r\nDas Projekt wird laufen, aber "
            "es ist mit Fehlfunktionen zu rechnen.",
            {EdiElemName(), OwnerEl ? OwnerEl->GetElName() : std::string()});
}

TModul* TAntrBase::EdiEdithElem() { return OwnerEl ? static_cast<TModul*>(OwnerEl) : this; }

std::string TAntrBase::Debug_Name() const {
    return TAntr::Debug_Name() + " " + (OwnerEl ? OwnerEl->Debug_Name() : std::string());
}

TModul* TAntrBase::GetCPU() const { return OwnerEl ? OwnerEl->GetCPU() : TAntr::GetCPU(); }

void TAntrBase::SetCPU(TModul* cpu) {
    if (OwnerEl)
        OwnerEl->SetCPU(cpu);
    else
        TAntr::SetCPU(cpu);
}

// A drive answers through its element. Without an owner, or with one that is not static, the
// answer is false for any parent.
bool TAntrBase::IsSohnVon(const TModul* parent) const {
    return OwnerEl && OwnerEl->IsStatik() && OwnerEl->IsSohnVon(parent);
}

// The message is only posted here and handled later by the main form; the element travels in it as
// an integer made from its TEl address.
void TAntrBase::EdiSelect() {
    if (!OwnerEl) return;
    korvex::platform::MainFormQueue().Post(korvex::platform::MainFormMessage{
        korvex::msg::CmAnlAddSelected, static_cast<int64_t>(reinterpret_cast<intptr_t>(OwnerEl)), 1501050836, {}});
}

// ---- setters with undo ----

void TAntrBase::SetEdiMaxSpeed_SI_s(double v) {
    // An unchanged value makes no undo step. Otherwise the step is recorded before the speed is
    // set, because the old value is read from the drive itself.
    if (v == GetMaxSpeed_SI_s()) return;
    RecordEdit<double>(*this, v, GetMaxSpeed_SI_s(),
                               Setter<double>([](TAntrBase& a, const double& x) { a.SetMaxSpeed_SI_s(x); },
                                              "SetMaxSpeed_SI_s"));
    SetMaxSpeed_SI_s(v);
}

// SetWithUnDo gets the field and the setter together, so the undo step goes back through this same
// method. The one-field setters below work alike.
void TAntrBase::SetEdiSlowSpeed_SI_s(double v) {
    SetWithUnDo(*this, FSlowSpeed_SI_s, v, KORVEX_UNDO_SETTER(TAntrBase, SetEdiSlowSpeed_SI_s));
}

void TAntrBase::SetSpeed_Skal_SI_digit(double v) {
    SetWithUnDo(*this, FSpeed.FSkal_SI_digit_speed, v, KORVEX_UNDO_SETTER(TAntrBase, SetSpeed_Skal_SI_digit));
}

void TAntrBase::SetSpeed_AmorphType(TAmorphType v) {
    SetWithUnDo(*this, FSpeed.FAmorphType, v, KORVEX_UNDO_SETTER(TAntrBase, SetSpeed_AmorphType));
}

void TAntrBase::SetPosition_Skal_SI_digit(double v) {
    SetWithUnDo(*this, FPosition.Skal_SI_digit, v, KORVEX_UNDO_SETTER(TAntrBase, SetPosition_Skal_SI_digit));
}

void TAntrBase::SetPosition_AmorphType(TAmorphType v) {
    SetWithUnDo(*this, FPosition.FAmorphType, v, KORVEX_UNDO_SETTER(TAntrBase, SetPosition_AmorphType));
}

// The old ramp is taken from StartRampe while the step is recorded, so the assignment has to come
// last. SetLimit and SetLimitVor follow the same order.
void TAntrBase::SetStartRampe(const TRampe& r) {
    RecordEdit<TRampeValue>(
        *this, TRampeValue{r}, TRampeValue{StartRampe},
        Setter<TRampeValue>([](TAntrBase& a, const TRampeValue& x) { a.SetStartRampe(x.R); }, "SetStartRampe"));
    StartRampe = r;
}

void TAntrBase::SetLimit(const TLimit& l) {
    RecordEdit<TLimitValue>(
        *this, TLimitValue{l}, TLimitValue{FLimit},
        Setter<TLimitValue>([](TAntrBase& a, const TLimitValue& x) { a.SetLimit(x.L); }, "SetLimit"));
    FLimit = l;
}

void TAntrBase::SetLimitVor(const TLimit& l) {
    RecordEdit<TLimitValue>(
        *this, TLimitValue{l}, TLimitValue{FLimitVor},
        Setter<TLimitValue>([](TAntrBase& a, const TLimitValue& x) { a.SetLimitVor(x.L); }, "SetLimitVor"));
    FLimitVor = l;
}

// The digits are reached through GetBeiDigits and SetBeiDigits and not as a plain field, so the
// comparison and the undo step are written out here.
void TAntrBase::SetSpeed_BeiDigits(int32_t v) {
    const int32_t old = FSpeed.GetBeiDigits();
    if (v == old) return;
    RecordEdit<int32_t>(
        *this, v, old,
        Setter<int32_t>([](TAntrBase& a, const int32_t& x) { a.FSpeed.SetBeiDigits(x); }, "SetSpeed_BeiDigits"));
    FSpeed.SetBeiDigits(v);
}

void TAntrBase::SetRatschVor(bool v) {
    SetWithUnDo(*this, FRatschVor, v, KORVEX_UNDO_SETTER(TAntrBase, SetRatschVor));
}

void TAntrBase::SetRatschZur(bool v) {
    SetWithUnDo(*this, FRatschZur, v, KORVEX_UNDO_SETTER(TAntrBase, SetRatschZur));
}

// ---- abstract operations of the base ----

int32_t TAntrBase::GetMaxBei() const { throw EMakroException("#140730_0858\r\nTAntr.GetMaxBei"); }
// TAntr answers these calls with zero or does nothing; from here on they throw. A drive type that
// can be asked for such a value must override the method, or the macro gets an error in place of a
// silent zero.
void TAntrBase::SetMaxBei(int32_t) { throw EMakroException("#140730_0857\r\nTAntr.SetMaxBei"); }
int32_t TAntrBase::GetInteger() { throw EMakroException("#140730_0847\r\nTAntr.GetInteger"); }
double TAntrBase::GetReal_SI_s() { throw EMakroException("#140730_0846\r\nTAntr.GetReal_SI_s"); }

// The way of one scan: 0.5 m/s at a scan time of 0.01 s gives 0.005 m. It relies on the type's own
// GetReal_SI_s and throws where that is not overridden.
double TAntrBase::GetReal_SI_tic() { return GetReal_SI_s() * SimGlobals().ScanTimeSeconds(); }
double TAntrBase::Stellung_SI() { throw EMakroException("#140729_1235\r\nTAntr.Stellung_SI"); }
TAntriebTyp TAntrBase::AntriebTyp() const { throw EMakroException("#140729_1234\r\n TAntr.AntriebTyp"); }

// ---- copies ----

void TAntrBase::AssignAntr(const TAntr& a) {
    const auto* b = a.AsAntrBase();
    if (!b) {
        ErrorBox("#110718_0831\r\nFehler in: TAntr.assign");
        return;
    }
    // The owner is taken over along with the values, while FPosition stays that of this drive.
    OwnerEl = b->OwnerEl;
    FSpeed = b->FSpeed;
    FSlowSpeed_SI_s = b->FSlowSpeed_SI_s;
    StartRampe = b->StartRampe;
    StopRampe = b->StopRampe;
    FAntrOpts = b->FAntrOpts;
    FRatschVor = b->FRatschVor;
    FRatschZur = b->FRatschZur;
    FLimit = b->FLimit;
    FLimitVor = b->FLimitVor;
    // Signals are matched by position, and only as many as both drives have: 6 here and 8 there
    // assigns the first 6.
    const int32_t n = std::min(FIntfInfos.Count(), b->FIntfInfos.Count());
    for (int32_t i = 0; i < n; ++i)
        if (TIntfInfo* mine = Signal(i); mine && b->Signal(i)) mine->AssignIntf(*b->Signal(i));
}

std::unique_ptr<TAntr> TAntrBase::CopyAntr() {
    // Written and read back in memory: no file that two instances or a planted link could
    // share (the copy needs no file at all).
    try {
        korvex::TMessageSuppressScope quiet;
        TZStream out;
        out.WriteOpenMemory("UnDoAntr");
        out.Put(*this);
        out.Close();
        TZStream in;
        in.ReadOpenMemory(out.TakeBytes(), "UnDoAntr");
        std::unique_ptr<TQuark> q = in.Get();
        in.Close();
        auto* a = dynamic_cast<TAntr*>(q.get());
        if (!a) return nullptr;
        // The cast does not change ownership, so q has to let go before the unique_ptr of the new
        // type takes the same object.
        q.release();
        std::unique_ptr<TAntr> copy(a);
        // Reading back may have entered the copy in the global lists; putting it to sleep takes it
        // and its ramps out again.
        copy->UnDoSchlafen();
        return copy;
    } catch (const std::exception&) {
        return nullptr;  // not copyable: no copy
    }
}

// The counterpart of UnDoAufwachen. FAsleep remembers the state, so that ModulWerdeLebendig does
// not register the ramps of a sleeping copy.
void TAntrBase::UnDoSchlafen() {
    StartRampe.DestroyRampe();
    StopRampe.DestroyRampe();
    RemoveFromList(PlantLists().AntrList);
    FAsleep = true;
}

void TAntrBase::UnDoAufwachen() {
    // A group dummy stays out of the list of drives, yet its ramps are registered like any others.
    if (!GroupDummy) AddToList(PlantLists().AntrList);
    RampList().Add(&StartRampe);
    RampList().Add(&StopRampe);
    FAsleep = false;
}

void TAntrBase::EdiOnStart() {
    TAntr::EdiOnStart();
    // The drive's signals are its own, not its element's: they follow the image here.
    SignalsFollowImage();
    // The ramps keep products of acceleration and scan time. After a change of the scan time the
    // old products would make every ramp too steep or too flat.
    const double dT = SimGlobals().ScanTimeSeconds();
    StartRampe.RefreshHilfsWerte(dT);
    StopRampe.RefreshHilfsWerte(dT);
}

void TAntrBase::EdiDoAfterLoad() {
    TAntr::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

void TAntrBase::ModulWerdeUnTot() {
    StartRampe.DestroyRampe();
    StopRampe.DestroyRampe();
    TAntr::ModulWerdeUnTot();
}

void TAntrBase::ModulWerdeLebendig() {
    TAntr::ModulWerdeLebendig();
    // The ramps of a sleeping drive wait for UnDoAufwachen, which adds them itself; adding them
    // here too would enter them twice.
    if (!FAsleep) {
        RampList().Add(&StartRampe);
        RampList().Add(&StopRampe);
    }
}

// ---- per-tick algorithms ----

void TAntrBase::RampeToSollSpeed() {
    double& v = FSpeed.Ist_SI_s;
    // The target is compared exactly, which works because every branch below sets v to s itself
    // once the step would pass it.
    const double s = FSpeed.Soll_SI_s;
    // A drive at its set speed reads neither ramp (they lie in lines of their own).
    if (v == s) return;
    // The change of speed in one scan: up while the magnitude grows, down while it falls.
    const double up = StartRampe.Fp_A_x_dT;
    const double down = BremsRampe().Fp_A_x_dT;
    if (v > 0) {
        if (v < s) {
            v += up;
            if (v > s) v = s;
        } else {
            // Also covers a target of zero or of the other sign. With v = 0.004, down = 0.01 and s
            // = 0 the step gives -0.006 and is held at 0. With s = -0.5 it may cross zero, and the
            // next scan goes on with the start ramp.
            v -= down;
            if (v < s) v = s;
        }
    } else if (v < 0) {
        // The mirror image for negative speeds: rising toward s means braking here, so down is
        // used.
        if (v < s) {
            v += down;
            if (v > s) v = s;
        } else {
            v -= up;
            if (v < s) v = s;
        }
    } else if (s > 0) {
        // From standstill the start ramp applies in either direction. The else branch means a
        // negative target, since v == s has returned above.
        v = up;
        if (v > s) v = s;
    } else {
        v = -up;
        if (v < s) v = s;
    }
}

void TAntrBase::ServoToSollPos() {
    double& v = FSpeed.Ist_SI_s;
    const double p = FPosition.Ist_SI;
    const double q = FPosition.Soll_SI;
    // The signed remaining way; its sign chooses the direction below. dT is used as a divisor and
    // must not be zero.
    const double d = q - p;
    const double dT = SimGlobals().ScanTimeSeconds();
    const double vmax = GetMaxSpeed_SI_s();
    const TRampe& stop = BremsRampe();
    const double w = stop.FRampWay_SI;
    // Without a start, or exactly at the target, the drive only brakes. Each step is held at zero:
    // with a step of 0.02, a speed of 0.03 goes to 0.01 and then to 0, never on into the other
    // direction.
    if (!FStartServo || d == 0) {
        if (v > 0) {
            v -= stop.Fp_A_x_dT;
            if (v < 0) v = 0;
        } else if (v < 0) {
            v += stop.Fp_A_x_dT;
            if (v > 0) v = 0;
        }
        return;
    }
    if (d > 0) {
        // Farther away than the braking way w: speed up, but neither beyond vmax nor so far that
        // one scan would pass the target. With d = 0.002, dT = 0.01 and v = 0.5 the scan would
        // move 0.005, so v becomes 0.2.
        if (p < q - w) {
            v += StartRampe.Fp_A_x_dT;
            if (v > vmax) v = vmax;
            if (dT * v > d) v = d / dT;
        } else {
            // Inside the braking way the speed follows from the way left, v = sqrt(2·a·d). With
            // FA_x_2 = 2, Fp_A_x_dT = 0.01 and FA_2_x_dT = 0.005, d = 0.02 gives r = 0.2 and
            // wanted = 0.195. At d = 0.00004 r is about 0.009, below one step, so wanted = d / dT
            // = 0.004 and the next move lands exactly on the target.
            const double r = std::sqrt(d * stop.FA_x_2);
            const double wanted = r > stop.Fp_A_x_dT ? r - stop.FA_2_x_dT : d / dT;
            double change = wanted - v;
            // The speed may still rise here, by no more than the start ramp allows, when the drive
            // started close to its target. Fm_A_x_dT_x_1k1 is the lower bound and has to be
            // negative.
            if (change > StartRampe.Fp_A_x_dT) change = StartRampe.Fp_A_x_dT;
            if (change < stop.Fm_A_x_dT_x_1k1) change = stop.Fm_A_x_dT_x_1k1;
            v += change;
        }
    } else {
        // The same for a target behind the position, with d, v and the Fm steps negative and the
        // comparisons turned round: d = -0.02 gives r = -0.2 and wanted = -0.195.
        if (p > q + w) {
            v += StartRampe.Fm_A_x_dT;
            if (v < -vmax) v = -vmax;
            if (dT * v < d) v = d / dT;
        } else {
            const double r = -std::sqrt(-d * stop.FA_x_2);
            const double wanted = r >= stop.Fm_A_x_dT ? d / dT : r + stop.FA_2_x_dT;
            double change = wanted - v;
            if (change < StartRampe.Fm_A_x_dT) change = StartRampe.Fm_A_x_dT;
            if (change > stop.Fp_A_x_dT_x_1k1) change = stop.Fp_A_x_dT_x_1k1;
            v += change;
        }
    }
}

void TAntrBase::LimitMove_SI(double& move, double pos) {
    if (FLimit.FTyp == ltLimited) {
        // Reaching the limit exactly counts as being there. With FMax_SI = 2.0, pos = 1.95 and
        // move = 0.1, move becomes 0.05, the speed 0 and the switch is set. From a position
        // already beyond the limit, move turns negative and brings the drive back to it.
        if (pos + move >= FLimit.FMax_SI) {
            move = FLimit.FMax_SI - pos;
            FSpeed.Ist_SI_s = 0;
            WriteBit(IntfEsMax, true);
        } else if (pos + move <= FLimit.FMin_SI) {
            move = FLimit.FMin_SI - pos;
            FSpeed.Ist_SI_s = 0;
            WriteBit(IntfEsMin, true);
        } else {
            // Both switches are cleared only when the move ends strictly between the limits.
            WriteBit(IntfEsMin, false);
            WriteBit(IntfEsMax, false);
        }
    }
    if (FLimitVor.FTyp == ltLimited) {
        // The pre-switches only report. They look at the move as clipped above, so they match the
        // position the drive will really have.
        WriteBit(IntfVorEsMax, pos + move >= FLimitVor.FMax_SI);
        WriteBit(IntfVorEsMin, pos + move <= FLimitVor.FMin_SI);
    }
}

void TAntrBase::RampsFromSignals(TIntfInfo* startIntf, TIntfInfo* stopIntf) {
    // A bound stop signal gives the stop ramp its own values. Otherwise, with only the start
    // signal bound, a stop ramp not in use is made to follow the start ramp, and one in use keeps
    // its own values.
    const bool startBound = startIntf && startIntf->Used();
    if (startBound) StartRampe.GetRampeDataFromIntf(*startIntf);
    if (stopIntf && stopIntf->Used()) {
        // A stop ramp that the PLC gives has values of its own.
        StopRampe.GetRampeDataFromIntf(*stopIntf);
        // Without this, BremsRampe would go on returning the start ramp and the values just read
        // would have no effect.
        StopRampe.SetRampUse(true);
    }
    else if (startBound && !StopRampe.RampUse())
        StopRampe.AssignSlaveRampe(StartRampe);
}

// ---- peeks and pokes ----

void TAntrBase::PeekRampeAsMaxByA(uint32_t& v) const {
    // A maximum speed of 0.5 m/s at an acceleration of 0.25 gives 2 s; the poke below turns 2 s
    // back into 0.25.
    v = korvex::FloatCell(static_cast<float>(GetMaxSpeed_SI_s() / StartRampe.FA_SI));
}

void TAntrBase::PokeRampeAsMaxByA(uint32_t& v) {
    const double t = korvex::CellFloat(v);
    // A time of zero, a negative one or a NaN fails the comparison and gives the fixed
    // acceleration 100, so no division by zero can happen.
    StartRampe.SetA_SI(t > 0 ? GetMaxSpeed_SI_s() / t : 100.0);
}

void TAntrBase::PeekPosition_SI_S(uint32_t& v) { v = korvex::FloatCell(static_cast<float>(FPosition.Ist_SI)); }
void TAntrBase::PeekSpeedIstS(uint32_t& v) { v = korvex::FloatCell(static_cast<float>(korvex::SiToMm(FSpeed.Ist_SI_s))); }
// The setpoint that scripts see is the maximum speed, not FSpeed.Soll_SI_s, which the ramp
// follows. It is given in mm/s: 0.5 m/s reads as 500.
void TAntrBase::PeekSpeedSollS(uint32_t& v) {
    v = korvex::FloatCell(static_cast<float>(korvex::SiToMm(GetMaxSpeed_SI_s())));
}
// Goes through the virtual SetMaxSpeed_SI_s, so a type's own reaction to a new speed takes place;
// no undo step is recorded here.
void TAntrBase::PokeSpeedSollS(uint32_t& v) { SetMaxSpeed_SI_s(korvex::MmToSi(korvex::CellFloat(v))); }
// The same speed in m/s, without conversion. Its number has no entry in the DeklaNames of this
// class.
void TAntrBase::PeekSpeedSoll2S(uint32_t& v) { v = korvex::FloatCell(static_cast<float>(GetMaxSpeed_SI_s())); }
void TAntrBase::PokeSpeedSoll2S(uint32_t& v) { SetMaxSpeed_SI_s(korvex::CellFloat(v)); }

void TAntrBase::PeekRampeS(uint32_t& v) {
    RampAccess("Error in PeekRampeS#080914_0849",
               [&] { v = korvex::FloatCell(static_cast<float>(StartRampe.GetT_SI())); });
}
// Writes the time to both ramps, whereas PeekRampeS reads it back from the start ramp alone.
void TAntrBase::PokeRampeS(uint32_t& v) {
    RampAccess("Error in PokeRampeS#080914_0850", [&] {
        StartRampe.SetT_SI(korvex::CellFloat(v));
        StopRampe.SetT_SI(korvex::CellFloat(v));
    });
}
void TAntrBase::PeekRampUpS(uint32_t& v) {
    RampAccess("Error in PeekRampUpS#080914_0851",
               [&] { v = korvex::FloatCell(static_cast<float>(StartRampe.GetT_SI())); });
}
void TAntrBase::PokeRampUpS(uint32_t& v) {
    RampAccess("Error in PokeRampUpS#080914_0852", [&] { StartRampe.SetT_SI(korvex::CellFloat(v)); });
}
// The down ramp names address the start ramp, as the up ramp ones do.
void TAntrBase::PeekRampDownS(uint32_t& v) {
    RampAccess("Error in PeekRampDownS#080914_0853",
               [&] { v = korvex::FloatCell(static_cast<float>(StartRampe.GetT_SI())); });
}
void TAntrBase::PokeRampDownS(uint32_t& v) {
    RampAccess("Error in PokeRampDownS#080914_0854", [&] { StartRampe.SetT_SI(korvex::CellFloat(v)); });
}

// The returned functions hold this, so they must not be called after the drive is gone. They call
// the virtual peeks, so a type that overrides one needs no case of its own here.
TPokeProc TAntrBase::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnSpeedIstS: return [this](uint32_t& v) { PeekSpeedIstS(v); };
        case pnSpeedSollS: return [this](uint32_t& v) { PeekSpeedSollS(v); };
        case pnRampeS: return [this](uint32_t& v) { PeekRampeS(v); };
        case pnRampUpS: return [this](uint32_t& v) { PeekRampUpS(v); };
        case pnRampDownS: return [this](uint32_t& v) { PeekRampDownS(v); };
        case pnSpeedSoll2S: return [this](uint32_t& v) { PeekSpeedSoll2S(v); };
        case pnAntrPos_SI_s: return [this](uint32_t& v) { PeekPosition_SI_S(v); };
        default: return TAntr::EdiElemNumGetMethod(num, subNr);
    }
}

// Numbers that can only be read, such as pnSpeedIstS, have no case and go on to TAntr.
TPokeProc TAntrBase::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnSpeedSollS: return [this](uint32_t& v) { PokeSpeedSollS(v); };
        case pnRampeS: return [this](uint32_t& v) { PokeRampeS(v); };
        case pnRampUpS: return [this](uint32_t& v) { PokeRampUpS(v); };
        case pnRampDownS: return [this](uint32_t& v) { PokeRampDownS(v); };
        case pnSpeedSoll2S: return [this](uint32_t& v) { PokeSpeedSoll2S(v); };
        default: return TAntr::EdiElemNumSetMethod(num, subNr);
    }
}
