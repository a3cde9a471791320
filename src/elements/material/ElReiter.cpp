/*
 * Moves riders along straight driven tracks and hands them from one track to another. In Tic3 a
 * TElReiterBahn turns its drive's speed into a step along EVect and passes it to FSohn. In Tic6 a
 * TElUebergang collects the riders it overlaps and makes the one track it touches their father, so
 * that track moves them from then on. Two plant-wide lists, filled in JoinGlobalLists, let the
 * transitions find tracks and riders.
 */
#include "elements/material/ElReiter.h"

#include <cmath>

#include "core/FormatText.h"
#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/VectU.h"
#include "core/ZStream.h"
#include "plant/AnlageGlob.h"
#include "plant/ElemList.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "signals/IntfInfoList.h"

namespace {

constexpr uint32_t RunColor = 0x008080;
constexpr int32_t HelpReiterBahn = 1223;

// Rounds to the nearest whole number, by default with halves going to the even one (2.5 gives 2,
// 3.5 gives 4), and clamps before narrowing so that a huge value cannot wrap.
int32_t Round32(double v) { return korvex::ClampToInt32(std::llrint(v)); }

// Every rider track and every rider of the plant.
TElemList& ReiterBahnListe() {
    // Being local to the function, the list is built on first use and does not depend on the order
    // in which static objects are initialised.
    static TElemList list;
    return list;
}
TElemList& ReiterListe() {
    static TElemList list;
    return list;
}

}  // namespace

// ---- rider track ------------------------------------------------------------------------------

TElReiterBahn::TElReiterBahn() { FVisImageRec = TImageTypeRec::OfType(itLine); }
TElReiterBahn::~TElReiterBahn() = default;

TAntr* TElReiterBahn::RunAntrieb() const { return korvex::AntrOf(FRunAntrieb1.get()); }

// Restricts the track to speed drives, the one type for which Tic3 computes a step.
bool TElReiterBahn::AntrOk(const TAntriebClassInfo& cls) { return cls.AntriebTyp == atIntLinSpeed; }

std::unique_ptr<TAntr> TElReiterBahn::CreateAntrieb(std::string_view streamName, TAntr* old) {
    std::unique_ptr<TAntr> a = korvex::CreateAntrieb(streamName, this, old);
    // Has to be repeated for each new drive, since the mode is set on the drive object and not on
    // the track.
    UseForwBackwMode(a.get());
    return a;
}

void TElReiterBahn::ReadAntriebTyp() {
    const TAntr* a = RunAntrieb();
    // Caches the type that Tic3 checks; an empty value means no drive. It must be read again
    // whenever the drive may have changed, as happens after loading, at start and after editing.
    LocalAntriebTyp = a ? std::optional<TAntriebTyp>(a->AntriebTyp()) : std::nullopt;
}

void TElReiterBahn::InitDefaults() {
    TElGetrieben::InitDefaults();
    UseForwBackwMode(FRunAntrieb1.get());
    FVisImageRec = TImageTypeRec::OfType(itLine);
    FSize = {500000, 0, 0};
    StartPoint = {};
    // The default track runs 500000 µm, half a metre, along X. Recompute must follow once both
    // points are set, because length and direction derive from them.
    EndPoint = {FSize.kx, 0, 0};
    EdiNotSizeable();
    SetVisColorRun(RunColor);
    Recompute();
    ReadAntriebTyp();
}

void TElReiterBahn::JoinGlobalLists() {
    TElGetrieben::JoinGlobalLists();
    if (!GroupDummy) AddToList(ReiterBahnListe());
}

void TElReiterBahn::Store(TZStream& s) {
    TElGetrieben::Store(s);
    // LoadOwnFields reads these values back in the same order, so a change here needs its
    // counterpart there, guarded by the file version.
    s.WriteVect(StartPoint);
    s.WriteVect(EndPoint);
    s.WriteReal(ElReiterbahnRealRes1);
    s.WriteVect(ElReiterbahnVectRes1);
    s.WriteDWord(ElReiterbahnReserve1);
    s.WriteDWord(ElReiterbahnReserve2);
}

void TElReiterBahn::Load(TZStream& s) {
    TElGetrieben::Load(s);
    LoadOwnFields(s, StreamFileVersion);
}

void TElReiterBahn::LoadOwnFields(TZStream& s, int32_t version) {
    if (version < 'R') {
        // Older files hold a vector (and from 'E' on two more values) that later files dropped.
        TVect ignored{};
        s.ReadVect(ignored);
        // The old values are read only to keep the stream in step. A version 'C' file skips just
        // the vector, a 'G' file also the two words, and from 'R' on nothing is skipped.
        if (version >= 'E') {
            (void)s.ReadDWord();
            (void)s.ReadDWord();
        }
    }
    ReadGeometry(s, StartPoint, "Startpunkt");
    ReadGeometry(s, EndPoint, "Endpunkt");
    ElReiterbahnRealRes1 = s.ReadReal();
    s.ReadVect(ElReiterbahnVectRes1);
    ElReiterbahnReserve1 = s.ReadDWord();
    ElReiterbahnReserve2 = s.ReadDWord();
    FVisImageRec = TImageTypeRec::OfType(itLine);
    EdiNotSizeable();
    // The travelled sum is not stored and starts again at zero; length and direction are derived
    // afresh from the points just read.
    FMoveSum_SI = 0;
    Recompute();
}

void TElReiterBahn::EdiDoAfterLoad() {
    TElGetrieben::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
    ReadAntriebTyp();
}

void TElReiterBahn::EdiOnStart() {
    TElGetrieben::EdiOnStart();
    ReadAntriebTyp();
}

void TElReiterBahn::Recompute() {
    const TVect d = VectMinus(EndPoint, StartPoint);
    lbType = LineTypeOf(d);
    switch (lbType) {
        case lbSimpX: lbLength = std::fabs(double(d.kx)); break;
        case lbSimpY: lbLength = std::fabs(double(d.ky)); break;
        case lbSimpZ: lbLength = std::fabs(double(d.kz)); break;
        // The factors become double before they are multiplied, as 400000 squared already exceeds
        // 32 bits. A difference of {300000, 400000, 0} gives length 500000 and direction {0.6,
        // 0.8, 0}.
        case lbDiff: lbLength = std::sqrt(double(d.kx) * d.kx + double(d.ky) * d.ky + double(d.kz) * d.kz); break;
    }
    // Equal points keep 1 µm, as segments do: the direction stays finite.
    if (lbLength < 1) lbLength = 1;
    EVect = {d.kx / lbLength, d.ky / lbLength, d.kz / lbLength};
    // Equal points would give a zero direction, so the track falls back to X and keeps a unit
    // vector.
    if (d == TVect{}) EVect = {1, 0, 0};
}

void TElReiterBahn::ResizeLin(const TVect& p1, const TVect& p2) {
    TElGetrieben::ResizeLin(p1, p2);
    Recompute();
}

void TElReiterBahn::RunTurnSelf(const TMatrixx& d) {
    // While the flag is set, Tic3 does not push FSohn, so a turn and a drive step do not mix. The
    // scope guard clears it even if the turn throws.
    MoveTurnAktiv = true;
    const korvex::ScopeExit done([this] { MoveTurnAktiv = false; });
    TurnStraightLine(*this, d);
    Recompute();
}

void TElReiterBahn::EdiFlip(const TMatrixx& flip) {
    MoveTurnAktiv = true;
    const korvex::ScopeExit done([this] { MoveTurnAktiv = false; });
    TElGetrieben::EdiFlip(flip);
    // The base class has to flip the points first; EVect would otherwise still describe the old
    // line.
    Recompute();
}

void TElReiterBahn::Tic3() {
    if (!ScriptIsRun) RunScript();
    // The previous step is kept so that the end of the method can tell a start or stop from steady
    // running.
    const int32_t before = s_my_tic;
    s_my_tic = 0;
    TAntr* a = RunAntrieb();
    if (a && LocalAntriebTyp == atIntLinSpeed)
        s_my_tic = Round32(korvex::SiToMy(a->GetCalcSpeed_SI_s() * SimGlobals().ScanTimeSeconds()));
    // The sum takes the rounded step, and it grows even when there is no FSohn to move. At 0.2 m/s
    // and 0.01 s the step is 2000 µm; with direction {0.6, 0.8, 0} the son moves by {1200, 1600,
    // 0}.
    FMoveSum_SI += korvex::MyToSi(s_my_tic);
    if (FSohn && !MoveTurnAktiv && s_my_tic != 0)
        FSohn->RunMoveRelativ({Round32(s_my_tic * EVect.x), Round32(s_my_tic * EVect.y), Round32(s_my_tic * EVect.z)});
    // Reports a change only when the track starts or stops; a new speed while it keeps running
    // does not count.
    if ((before == 0) != (s_my_tic == 0)) SetSimChanged(true);
}

void TElReiterBahn::EdiSetData() {
    // The points are remembered before the base class fills the form, so that EdiModulUserCancel
    // can put them back.
    FFormPoints.Remember(*this);
    TElGetrieben::EdiSetData();
}

void TElReiterBahn::EdiSetDummyData() {
    FFormPoints.Remember(*this);
    TElGetrieben::EdiSetDummyData();
}

void TElReiterBahn::EdiGetData() {
    TElGetrieben::EdiGetData();
    ReadAntriebTyp();
    // The tracks edited together take the drive type of this one.
    if (GroupDummy)
        for (TEl* e : korvex::GroupEditList())
            if (auto* t = korvex::OfFamily<TElReiterBahn>(e)) t->LocalAntriebTyp = LocalAntriebTyp;
}

void TElReiterBahn::EdiModulUserCancel() {
    FFormPoints.PutBack(*this);
    TElGetrieben::EdiModulUserCancel();
}

// ---- rider ------------------------------------------------------------------------------------

TElReiter::TElReiter() { Tics.Include(Tn3); }

void TElReiter::JoinGlobalLists() {
    TElStatik::JoinGlobalLists();
    if (!GroupDummy) AddToList(ReiterListe());
}

void TElReiter::Store(TZStream& s) {
    TElStatik::Store(s);
    // The track reference comes before the reserve words, and Load relies on that order.
    s.PutPtr(Reiterbahn);
    for (uint32_t r : ElReiterReserve) s.WriteDWord(r);
}

void TElReiter::Load(TZStream& s) {
    TElStatik::Load(s);
    s.GetPtr(Reiterbahn);
    for (uint32_t& r : ElReiterReserve) r = s.ReadDWord();
}

void TElReiter::RemoveAusLokalenListen(TModul* removed) {
    TElStatik::RemoveAusLokalenListen(removed);
    if (removed == Reiterbahn) Reiterbahn = nullptr;
}

void TElReiter::ChangeLoadPointert(TModul* oldM, TModul* newM) {
    TElStatik::ChangeLoadPointert(oldM, newM);
    // If the replacement is not a track, the cast yields null and the rider is left without one.
    if (Reiterbahn && oldM == Reiterbahn) Reiterbahn = dynamic_cast<TElReiterBahn*>(newM);
}

// ---- transition -------------------------------------------------------------------------------

TElUebergang::TElUebergang() { Tics.Include(Tn6); }

void TElUebergang::Store(TZStream& s) {
    TElStatik::Store(s);
    for (uint32_t r : ElUebergangReserve) s.WriteDWord(r);
}

void TElUebergang::Load(TZStream& s) {
    TElStatik::Load(s);
    for (uint32_t& r : ElUebergangReserve) r = s.ReadDWord();
}

std::vector<TElReiterBahn*> TElUebergang::BeruehrteBahnen() const {
    std::vector<TElReiterBahn*> out;
    for (TEl* e : ReiterBahnListe()) {
        auto* t = korvex::OfFamily<TElReiterBahn>(e);
        // Only end points count: a track that crosses the transition with both ends outside is not
        // found. The result keeps the order of the plant-wide list.
        if (t && !t->FModulIsUnTot && (Inside(t->AbsStartPoint()) || Inside(t->AbsEndPoint()))) out.push_back(t);
    }
    return out;
}

std::string TElUebergang::UeberlapptMitText() const {
    const std::vector<TElReiterBahn*> tracks = BeruehrteBahnen();
    // Names the last touched track, while Tic6 uses the first; they are the same when just one is
    // touched, the only case Tic6 accepts.
    return tracks.empty() ? std::string("Mit keinem") : tracks.back()->GetElName();
}

void TElUebergang::Tic6() {
    InitQuickOverlapp();
    std::vector<TElReiter*> riders;
    for (TEl* e : ReiterListe()) {
        auto* r = korvex::OfFamily<TElReiter>(e);
        if (!r || r->FModulIsUnTot || !QuickOverLapp(*r)) continue;
        // The flag is shared by the transitions: the first one to overlap a rider sets it, and the
        // next one that meets the same rider stops the plant. It must be false again before the
        // transitions of the next scan run.
        if (r->UeberlapptMitUebergang) {
            TAnlageGlob::StopAnlage();
            WarningBoxFmt("110617_2038\r\nElement: %s meldet:\r\nReiter überlappt mit zwei Übergängen.\r\n"
                          "Die Simulation wird abgebrochen.",
                          {GetElName()}, HelpReiterBahn);
            throw korvex::EAbort();
        }
        r->UeberlapptMitUebergang = true;
        riders.push_back(r);
    }
    // Tracks are checked only when a rider is present, so an empty transition touching two tracks
    // raises no message.
    if (riders.empty()) return;
    const std::vector<TElReiterBahn*> tracks = BeruehrteBahnen();
    if (tracks.size() > 1) {
        TAnlageGlob::StopAnlage();
        WarningBoxFmt("#110617_2048\r\nMeldung von Element \"%s\":\r\nÜbergänge sollten nur mit einer Reiterbahn "
                      "überlappen.\r\nDieser Übergang überlappt aber mit den Reiterbahnen\r\n\"%s\" und \"%s\".\r\n"
                      "Simulation wird abgebrochen.",
                      {GetElName(), tracks[0]->GetElName(), tracks[1]->GetElName()}, HelpReiterBahn);
        AnlageGlob().SetCurrentTicElement(this);
        throw korvex::EAbort();
    }
    // Over a transition without a track, riders keep their present father.
    if (tracks.empty()) return;
    // In the scan: a run-time change of father (the editor's undo is not the scan's).
    for (TElReiter* r : riders)
        if (r->FVater != tracks[0]) r->RunChangeVater(tracks[0]);
}

// ---- registration -----------------------------------------------------------------------------

namespace korvex {
void RegisterRiderClasses() {
    static bool done = false;
    if (done) return;
    // Set before the work is done, so later calls return at once and neither register the types
    // nor add the clear hook a second time.
    done = true;
    TModulTypeRegistry& reg = TModulTypeRegistry::Instance();
    reg.RegisterStoredType<TElReiterBahn>({.StreamName = "TElReiterBahn", .Name = "Reiterbahn",
                                           .Explanation = "Alt, Elektrohängebahn verwenden.",
                                           .HelpContext = HelpReiterBahn});
    reg.RegisterStoredType<TElReiter>({.StreamName = "TElReiter", .Name = "Reiter",
                                       .Explanation = "Alt, Gehänge verwenden.", .HelpContext = 1224});
    reg.RegisterStoredType<TElUebergang>({.StreamName = "TElUebergang", .Name = "Uebergang",
                                          .Explanation = "Alt, Elektrohängebahn verwenden.", .HelpContext = 1226});
    // An emptied plant frees its elements without telling the lists.
    AddPlantClearHook([] {
        // Without this, Tic6 would walk pointers to freed elements after the next plant is loaded.
        ReiterBahnListe().Clear();
        ReiterListe().Clear();
    });
}
}  // namespace korvex
