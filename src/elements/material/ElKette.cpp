/*
 * Models a conveyor chain as a closed ring of line segments along which a hot spot travels, with
 * nodes sitting at fixed path distances from it. A changed segment reports to the chain, which
 * pulls the neighbours along, works out the path values and then places hot spot and nodes again;
 * a shared flag keeps the segments quiet while the chain itself moves them. In the scan Tic3 turns
 * the drive's output into a step along the path and Tic3c adds the shift of the winning clamp. The
 * unwrapped position is the master value from which turns and hot spot are derived when the length
 * changes. Segments taken out of the ring are kept, so that undo can put them back.
 */
#include "elements/material/ElKette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MakroException.h"
#include "core/ScopeGuard.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/VectU.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "drives/Antr.h"
#include "drives/AntrSpeedBit.h"
#include "plant/AnlageGlob.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

constexpr double ZweiPi = 2 * std::numbers::pi;
constexpr uint32_t SegmentColor = 0x008080;
// Segments of a stored chain: far more than any plant draws.
constexpr int32_t MaxSegmente = 100000;
constexpr int32_t MinSegmente = 1;

// Set while a chain moves all its segments or a segment's neighbours follow it: the
// segments' own reports are ignored then (one flag for all chains).
bool GKetteWideChange = false;

// The earlier value is restored rather than false, so guards may nest. The result has to be held
// in a named variable; a temporary would end the protection at once.
[[nodiscard]] auto KetteWideChange() {
    const bool was = GKetteWideChange;
    GKetteWideChange = true;
    return korvex::ScopeExit([was] { GKetteWideChange = was; });
}

int32_t Round32(double v) { return korvex::ClampToInt32(std::llrint(v)); }
TVect MidPoint(const TVect& a, const TVect& b) {
    // Per component, the half difference truncated toward zero.
    return {a.kx + (b.kx - a.kx) / 2, a.ky + (b.ky - a.ky) / 2, a.kz + (b.kz - a.kz) / 2};
}
// Only posts a message; the drawing happens when the main form works through its queue.
void AskRedraw() {
    korvex::platform::MainFormQueue().Post(korvex::platform::MainFormMessage{korvex::msg::CmVisuRefreshGrafik, 0, 0, {}});
}

}  // namespace

// ---- segment ---------------------------------------------------------------------------------

TElSegment::TElSegment() { FVisImageRec = TImageTypeRec::OfType(itLine); }

void TElSegment::InitDefaults() {
    TElStatik::InitDefaults();
    FVisImageRec = TImageTypeRec::OfType(itLine);
    FSize = {500000, 0, 0};
    StartPoint = {};
    EndPoint = {FSize.kx, 0, 0};
    SetVisColorRun(SegmentColor);
    EdiNotSizeable();
    FVisIsLabel = false;
    // Must come after the end points are set, since direction and length are derived from them.
    DefineAll();
}

// A segment is kept out of the tree, so its ancestry is answered through the chain it belongs to.
bool TElSegment::IsSohnVon(const TModul* parent) const {
    return FKette && (parent == FKette || FKette->IsSohnVon(parent));
}

void TElSegment::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteVect(StartPoint);
    s.WriteVect(EndPoint);
    // Two reserve words that Load expects from version 'E' on; leaving them out would shift
    // everything behind them.
    s.WriteDWord(0);
    s.WriteDWord(0);
}

void TElSegment::Load(TZStream& s) {
    TElStatik::Load(s);
    ReadGeometry(s, StartPoint, "Startpunkt");
    ReadGeometry(s, EndPoint, "Endpunkt");
    if (StreamFileVersion >= 'E') {
        ElSegmentReserve1 = s.ReadDWord();
        ElSegmentReserve2 = s.ReadDWord();
    }
    // Set again after the base part, so a differing image type from the file does not survive.
    FVisImageRec = TImageTypeRec::OfType(itLine);
    FVisIsLabel = false;
    DefineAll();
}

// Derives line type, length and unit direction, none of which is stored. An extent of (3000, 4000,
// 0) gives length 5000 and direction (0.6, 0.8, 0); a zero extent gives length 1 and direction 0.
void TElSegment::DefineAll() {
    const TVect d = VectMinus(EndPoint, StartPoint);
    lbType = LineTypeOf(d);
    const double dx = d.kx, dy = d.ky, dz = d.kz;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A segment of (nearly) no length keeps 1 µm, so that every division stays finite.
    lbLength_my_real = std::max(len, 1.0);
    EVect = {dx / lbLength_my_real, dy / lbLength_my_real, dz / lbLength_my_real};
}

void TElSegment::ResizeLin(const TVect& p1, const TVect& p2) {
    {
        // Moves made by the base class during the resize stay unreported. The chain hears of the
        // change once, after the block, when the new geometry is complete.
        FResizeAktiv = true;
        const korvex::ScopeExit done([this] { FResizeAktiv = false; });
        TElStatik::ResizeLin(p1, p2);
        DefineAll();
    }
    if (FKette) FKette->WurdeResized(this);
}

// The segment keeps its place and only runs the other way. The chain is not told; AendereDrehsinn
// reverses all segments and then works out the path itself.
void TElSegment::EdiReverse() {
    std::swap(StartPoint, EndPoint);
    DefineAll();
}

// Reports the move so that both neighbours stretch to the segment's new ends.
// RunMoveRelativOhneBrueder is the silent form.
void TElSegment::RunMoveRelativ(const TVect& v) {
    TElStatik::RunMoveRelativOhneBrueder(v);
    if (!FResizeAktiv && FKette) FKette->WurdeResized(this);
}

void TElSegment::RunMoveRelativOhneBrueder(const TVect& v) {
    FResizeAktiv = true;
    const korvex::ScopeExit done([this] { FResizeAktiv = false; });
    TElStatik::RunMoveRelativOhneBrueder(v);
}

void TElSegment::EdiDoAfterMouseMoveOhneBrueder() {
    TElStatik::EdiDoAfterMouseMoveOhneBrueder();
    if (!FKette) return;
    if (!FResizeAktiv) FKette->WurdeResized(this);
    // The corners have moved, so every node is pulled back onto the line.
    FKette->KnotenMouseMoveAlle();
}

void TElSegment::RunTurnSelf(const TMatrixx& d) {
    TurnStraightLine(*this, d);
    // The turn changes the direction vector, which PathPoint relies on.
    DefineAll();
}

void TElSegment::NewSohnVirtual(TElStatik* el) {
    if (FKette)
        FKette->NewSohnVonSegment(el, this);
    else
        TElStatik::NewSohnVirtual(el);
}

void TElSegment::EdiModulStart(const TLocation* loc) {
    if (FKette)
        FKette->EdiModulStart(loc);
    else
        TElStatik::EdiModulStart(loc);
}

// The place in the ring is noted before AbmeldenSeg removes the segment, because undo needs it.
// AbmeldenSeg moves ownership to FAbgemeldet instead of freeing, so this object is still alive for
// the call after it. When the whole chain is going, the ring is left as it is.
void TElSegment::MacheModulUnTot() {
    if (FModulIsUnTot) return;
    if (FKette && !FKette->FKetteWirdUnTot) {
        FLinIdxBeforeUnTot = FKette->IndexOfSeg(this);
        FKette->AbmeldenSeg(this);
    }
    TModul::MacheModulUnTot();
}

void TElSegment::ModulWerdeLebendig() {
    // Read before the base call, which may clear the flag. The index test keeps a segment that
    // never left the ring from being entered twice.
    const bool was = FModulIsUnTot;
    TElStatik::ModulWerdeLebendig();
    // Back by undo: the segment takes its old place, its neighbours meet it again.
    if (was && FKette && !FKette->FModulIsUnTot && FKette->IndexOfSeg(this) < 0 && FLinIdxBeforeUnTot >= 0)
        FKette->Anmelden(this, FLinIdxBeforeUnTot);
}

// One selected segment makes the chain decide for all of them; a chain already on the list has
// done so.
void TElSegment::EdiBeforeDeleteSelected(TElemList& addList, TElemList& removeList) {
    if (!FKette || addList.Contains(FKette)) return;
    FKette->EdiBeforeDeleteSelected(addList, removeList);
}

void TElSegment::KlammerMovesHotSpot(TEl* klammer, int32_t scalarShift_my, int32_t prio) {
    if (FKette) FKette->KlammerMovesHotSpotFromSeg(klammer, scalarShift_my, prio);
}

std::string TElSegment::VisGetHint() const { return FKette ? TElStatik::VisGetHint() + " von " + FKette->VisGetHint() : ""; }

// ---- node ----------------------------------------------------------------------------------

void TElKnoten::InitDefaults() {
    TElStatik::InitDefaults();
    FVisIsLabel = false;
}

void TElKnoten::Store(TZStream& s) {
    TElStatik::Store(s);
    s.WriteInteger(HOffset_my);
    s.WriteReal(ElKnotenRealRes1);
    s.WriteReal(ElKnotenRealRes2);
    s.WriteDWord(ElKnotenReserve1);
    s.WriteDWord(ElKnotenReserve2);
}

void TElKnoten::Load(TZStream& s) {
    TElStatik::Load(s);
    HOffset_my = s.ReadInteger();
    if (StreamFileVersion >= 'E') {
        ElKnotenRealRes1 = s.ReadReal();
        ElKnotenRealRes2 = s.ReadReal();
        ElKnotenReserve1 = s.ReadDWord();
        ElKnotenReserve2 = s.ReadDWord();
    }
    FVisIsLabel = false;
}

// Null while the node does not hang on a chain; the callers here test for it.
TElKette* TElKnoten::Kette() const { return korvex::OfFamily<TElKette>(FVater); }

void TElKnoten::SetHOffset_my(int32_t v) {
    // An unchanged value makes no undo step and moves nothing.
    if (v == HOffset_my) return;
    SetWithUnDo(*this, HOffset_my, v, KORVEX_UNDO_SETTER(TElKnoten, SetHOffset_my));
    if (TElKette* k = Kette()) k->DefineHotspot();
}

void TElKnoten::EdiDoAfterMouseMoveOhneBrueder() {
    TElStatik::EdiDoAfterMouseMoveOhneBrueder();
    if (TElKette* k = Kette()) k->KnotenMouseMove(*this);
}

void TElKnoten::EdiSohnAbgelegt(TElStatik& sohn) {
    TElKette* k = Kette();
    if (!k) return;
    // Moving the node may carry the child along, so the child's place is copied first and given
    // back afterwards. The node goes to the nearest point of the whole ring.
    const TVect at = sohn.FAbsPos;
    k->KnotenAnPosition(*this, at);
    sohn.SetAbsPosOhneLastMove(at);
}

// A node without a master, or with the origin as master, may take any; otherwise only its present
// master is accepted.
bool TElKnoten::EdiAllowedMaster(const TElStatik* master) const {
    return !FMaster || FMaster == Ursprung() || master == FMaster;
}

// Brings the offset into one round: with a chain of 2000 mm, -100 mm becomes 1900 mm. Without a
// chain or a length the value is only clamped. The node itself moves with the next DefineHotspot.
void TElKnoten::PokeHotSpotOffset(int32_t mm) {
    TElKette* k = Kette();
    const int64_t len = k ? k->RoundLength() : 0;
    int64_t v = int64_t{mm} * 1000;
    if (len > 0) v = ((v % len) + len) % len;
    HOffset_my = korvex::ClampToInt32(v);
}

std::unique_ptr<TPokeList> TElKnoten::PokeProcList() {
    auto list = TElStatik::PokeProcList();
    list->Add("HotSpot_Offset", [this](uint32_t& v) { PokeHotSpotOffset(static_cast<int32_t>(v)); }, pnHotSpotOffset,
              ptDWord);
    return list;
}

namespace {
const std::array<TAntrDeklaName, 1>& KnotenNames() {
    static const std::array<TAntrDeklaName, 1> names{{{korvex::kw::HotSpotOffset, pnHotSpotOffset, ptDInt, u_mm, rwRW}}};
    return names;
}
}  // namespace

bool TElKnoten::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, KnotenNames(), nameUpper, rec, list) ||
           TElStatik::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElKnoten::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnHotSpotOffset) return [this](uint32_t& v) { v = static_cast<uint32_t>(PeekHotSpotOffset()); };
    return TElStatik::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElKnoten::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnHotSpotOffset) return [this](uint32_t& v) { PokeHotSpotOffset(static_cast<int32_t>(v)); };
    return TElStatik::EdiElemNumSetMethod(num, subNr);
}

// ---- zero node -------------------------------------------------------------------------------

void TElNullKnoten::InitDefaults() {
    TElStatik::InitDefaults();
    FSize = {50000, 50000, 50000};
    FVisIsLabel = false;
    EdiNotSizeable();
}

// ---- chain: making and storing ------------------------------------------------------------------

TElKette::TElKette() {
    FVisImageRec = TImageTypeRec::OfType(itKette);
    Tics.Include(Tn3c);
}

TElKette::~TElKette() {
    // Set before the lists are emptied, so that a segment going dead meanwhile does not try to
    // close the ring.
    FKetteWirdUnTot = true;
    LinList.clear();
    FAbgemeldet.clear();
    FNullKnoten.reset();
}

TAntr* TElKette::RunAntrieb() const { return korvex::AntrOf(FRunAntrieb1.get()); }

// These are the three types Tic3 has a case for; with another type the chain would stand still.
bool TElKette::AntrOk(const TAntriebClassInfo& cls) {
    return cls.AntriebTyp == atIntLinSpeed || cls.AntriebTyp == atSinLinMove || cls.AntriebTyp == atSinTurMove;
}

std::unique_ptr<TAntr> TElKette::CreateAntrieb(std::string_view streamName, TAntr* old) {
    std::unique_ptr<TAntr> a = korvex::CreateAntrieb(streamName, this, old);
    // The cast gives null for other drives, which then stay as created.
    if (auto* bit = dynamic_cast<TAntrSpeedBit*>(a.get())) bit->SetMode(amForwBackw);
    return a;
}

std::unique_ptr<TElSegment> TElKette::MakeSegment() {
    std::unique_ptr<TElSegment> seg = korvex::NewQuark<TElSegment>();
    AttachSegment(*seg);
    return seg;
}

void TElKette::AttachSegment(TElSegment& seg) {
    seg.FKette = this;
    seg.FEdiFixed = FEdiFixed;
}

// FSegView mirrors LinList as plain pointers for readers such as VisMitglieder and
// KnotenAnPosition. It must be renewed after every change to LinList, or it keeps segments that
// have left the ring.
void TElKette::SyncSegView() {
    FSegView.clear();
    for (auto& s : LinList) FSegView.push_back(s.get());
}

void TElKette::InitDefaults() {
    TElGetrieben::InitDefaults();
    FVisImageRec = TImageTypeRec::OfType(itKette);
    if (auto* bit = dynamic_cast<TAntrSpeedBit*>(FRunAntrieb1.get())) bit->SetMode(amForwBackw);
    FGetriebeFaktor = 1.0;
    // A square of four segments: A-B, B-C, C-D, D-A.
    const int32_t d = 50 * 10000 + 100000;
    const TVect a{100000, 100000, 0}, b{d, 100000, 0}, c{d, d, 0}, e{100000, d, 0};
    {
        // Keeps the reports of the segments off while the ring is still being put together.
        const auto guard = KetteWideChange();
        for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, e}, std::pair{e, a}}) {
            auto seg = MakeSegment();
            seg->ResizeLin(p, q);
            LinList.push_back(std::move(seg));
        }
    }
    SyncSegView();
    EdiNotSizeable();
    // Stays set until BoxChanged moves the new chain to its first place.
    FCreateAktiv = true;
}

void TElKette::AfterCreateOrLoad() {
    TElGetrieben::AfterCreateOrLoad();
    SetUp();
}

void TElKette::SetUp() {
    // A group dummy gets no zero node and no path values.
    if (GroupDummy) return;
    FNullKnoten = korvex::NewQuark<TElNullKnoten>();
    FNullKnoten->FVisDirects = FVisDirects;
    FNullKnoten->FVisShow3d = FVisShow3d;
    FNullKnoten->FVisFilter = FVisFilter;
    try {
        // Order matters: placing the nodes reads the length and the start values of the segments.
        DefineAll();
        DefineHotspot();
    } catch (const EMakroException&) {
        // A damaged chain still loads; its form shows what is left.
    }
}

void TElKette::EdiSetData() {
    // A snapshot against which EdiGetData tells what has been changed.
    FSaveVis = {FVisDirects, FVisShow3d, FVisColor, FVisFilter};
    TElGetrieben::EdiSetData();
}

void TElKette::EdiGetData() {
    TElGetrieben::EdiGetData();
    if (GroupDummy) return;
    for (TElSegment* seg : Segments()) {
        // The segment's changes are steps inside the chain's step of this OK.
        if (TUnDoEditColl* coll = UnDoEditColl())
            seg->SetUnDoEditColl(TUnDoBase::Create<TUnDoEditColl>(coll, coll, seg));
        const korvex::ScopeExit closed([seg] { seg->SetUnDoEditColl(nullptr); });
        // Only a changed setting is handed on, so a segment with a view setting of its own keeps
        // it when something else was edited.
        if (FVisDirects != FSaveVis.Richtungen) seg->SetVisDirects(FVisDirects);
        if (FVisShow3d != FSaveVis.ShowIn3D) seg->SetVisShow3D(FVisShow3d);
        if (FVisFilter != FSaveVis.Filter) seg->SetVisGrafFilter(FVisFilter);
        if (FVisColor != FSaveVis.Color) seg->SetVisColor(FVisColor);
    }
    if (FNullKnoten) {
        FNullKnoten->FVisDirects = FVisDirects;
        FNullKnoten->FVisShow3d = FVisShow3d;
        FNullKnoten->FVisFilter = FVisFilter;
    }
    VisOrderReRegister();
}

void TElKette::VisOrderReRegister() {
    TElGetrieben::VisOrderReRegister();
    if (GroupDummy) return;
    for (TEl* m : VisMitglieder()) m->VisOrderReRegister();
}

std::vector<TEl*> TElKette::VisMitglieder() const {
    std::vector<TEl*> out(FSegView.begin(), FSegView.end());
    if (FNullKnoten) out.push_back(FNullKnoten.get());
    return out;
}

void TElKette::JoinGlobalLists() {
    TElGetrieben::JoinGlobalLists();
    // ModulWerdeUnTot leaves dead segments in the ring; they come back to life here and, being in
    // the ring already, skip Anmelden.
    for (auto& s : LinList)
        if (s->FModulIsUnTot) s->ModulWerdeLebendig();
}

// The unwrapped position is not written: Load rebuilds it from the turns, the length and
// HPoint_my. Order and types must match Load.
void TElKette::Store(TZStream& s) {
    TElGetrieben::Store(s);
    s.WriteInteger(HPoint_my);
    s.WriteInteger(LinCount());
    for (auto& seg : LinList) {
        // Segments keep out of the tree: their links are the origin's.
        seg->FVater = nullptr;
        seg->FMaster = nullptr;
        seg->Store(s);
    }
    s.WriteBoolean(FHotSpotOhneMod);
    s.WriteInteger(FTurns);
    s.WriteReal(FGetriebeFaktor);
    s.WriteReal(ElKetteResReal1);
    s.WriteReal(ElKetteResReal2);
}

void TElKette::Load(TZStream& s) {
    TElGetrieben::Load(s);
    FVisImageRec = TImageTypeRec::OfType(itKette);
    const int32_t v = StreamFileVersion;
    TVect ignored{};
    if (v < 'R') s.ReadVect(ignored);
    if (v >= 'E' && v < 'R') {
        (void)s.ReadDWord();
        (void)s.ReadDWord();
    }
    HPoint_my = s.ReadInteger();
    // The position of the count is kept so that the error can point to it.
    const std::size_t at = s.FilePos();
    const int32_t n = s.ReadCount(1);
    // A chain without segments would divide by its length of 0 everywhere.
    if (n < MinSegmente) s.Corrupt("Kette '" + GetElName() + "' ohne Segmente", at);
    if (n > MaxSegmente) s.Corrupt("Kette '" + GetElName() + "' mit " + std::to_string(n) + " Segmenten", at);
    LinList.clear();
    for (int32_t i = 0; i < n; ++i) {
        auto seg = std::make_unique<TElSegment>();
        seg->AfterConstruct();
        seg->Load(s);
        seg->AfterCreateOrLoad();
        // Attached only after its own load, so a segment cannot report to a chain whose ring is
        // still incomplete.
        AttachSegment(*seg);
        LinList.push_back(std::move(seg));
    }
    SyncSegView();
    FGetriebeFaktor = 1.0;
    FTurns = 0;
    if (v >= 'S') {
        FHotSpotOhneMod = s.ReadBoolean();
        FTurns = s.ReadInteger();
        FGetriebeFaktor = s.ReadReal();
        ElKetteResReal1 = s.ReadReal();
        ElKetteResReal2 = s.ReadReal();
        // The factor is used as a divisor in Tic3 and SetDriveAngle, so zero, negative and
        // non-finite values are replaced.
        if (!std::isfinite(FGetriebeFaktor) || FGetriebeFaktor <= 0) FGetriebeFaktor = 1.0;
    } else if (v >= 'E') {
        FHotSpotOhneMod = s.ReadBoolean();
        (void)s.ReadByte();
        const int16_t g = s.ReadSmallInt();
        // Older files hold the factor as a whole number; zero and negative values become 1.
        FGetriebeFaktor = g > 0 ? g : 1;
        FTurns = s.ReadInteger();
        if (v < 'R')
            for (int i = 0; i < 6; ++i) (void)s.ReadDWord();
    }
    // The stored hot spot and turns give the unwrapped position, so that a loaded chain
    // goes on where it stood (its nodes keep their places).
    const int64_t len = [this] {
        // Summed from the segments just read, since Length_my does not cover them yet.
        double l = 0;
        for (auto& seg : LinList) l += seg->lbLength_my_real;
        return static_cast<int64_t>(std::llrint(l));
    }();
    // With a round of 2000000, 2 turns and a hot spot at 300000 give 4300000; -1 turn gives
    // -1700000.
    HPointOhneMod_my = int64_t{FTurns} * len + HPoint_my;
    EdiNotSizeable();
}

void TElKette::EdiDoAfterLoad() {
    TElGetrieben::EdiDoAfterLoad();
    for (auto& seg : LinList) seg->EdiDoAfterLoad();
}

// ---- segments ------------------------------------------------------------------------------------

TElSegment* TElKette::GetLin(int32_t i) const {
    // The index runs round the ring: with four segments -1 means the last and 4 the first. Callers
    // therefore use i - 1 and i + 1 without a range check; null comes back only for an empty ring.
    const int32_t n = LinCount();
    if (n == 0) return nullptr;
    return LinList[static_cast<std::size_t>(((i % n) + n) % n)].get();
}

int32_t TElKette::IndexOfSeg(const TElSegment* seg) const {
    for (int32_t i = 0; i < LinCount(); ++i)
        if (LinList[static_cast<std::size_t>(i)].get() == seg) return i;
    return -1;
}

// Takes back a segment that AbmeldenSeg has set aside; any other pointer is ignored. The
// neighbours, which had closed the gap, are drawn back to the segment's own ends.
void TElKette::Anmelden(TElSegment* lin, int32_t index) {
    std::unique_ptr<TElSegment> owned;
    for (auto it = FAbgemeldet.begin(); it != FAbgemeldet.end(); ++it)
        if (it->get() == lin) {
            owned = std::move(*it);
            FAbgemeldet.erase(it);
            break;
        }
    if (!owned) return;
    AttachSegment(*owned);
    // The ring may have become shorter since the index was noted.
    index = std::clamp(index, 0, LinCount());
    LinList.insert(LinList.begin() + index, std::move(owned));
    SyncSegView();
    // The new segment is already counted. With two in the ring both neighbours would be the same
    // segment, and it is left as it is.
    if (LinCount() >= 3) {
        const auto guard = KetteWideChange();
        GetLin(index - 1)->ResizeEnde(lin->StartPointAbs());
        GetLin(index + 1)->ResizeStart(lin->EndPointAbs());
    }
    DefineAll();
    DefineHotspot();
}

void TElKette::AbmeldenSeg(TElSegment* lin) {
    const int32_t i = IndexOfSeg(lin);
    if (i < 0) return;
    // Taken before the segment leaves the ring: both neighbours are extended to its middle and
    // meet there.
    const TVect m = MidPoint(lin->StartPointAbs(), lin->EndPointAbs());
    // Set aside, not freed: undo brings the same object back, and its own MacheModulUnTot is still
    // running.
    FAbgemeldet.push_back(std::move(LinList[static_cast<std::size_t>(i)]));
    LinList.erase(LinList.begin() + i);
    SyncSegView();
    // With the whole chain going there is no gap to close.
    if (FKetteWirdUnTot) return;
    if (LinCount() >= 2) {
        const auto guard = KetteWideChange();
        GetLin(i - 1)->ResizeEnde(m);
        // After the erase the former successor stands at i. If the last of four was removed, i is
        // 3 and GetLin(3) wraps round to segment 0.
        GetLin(i)->ResizeStart(m);
    }
    DefineAll();
    DefineHotspot();
    AskRedraw();
}

// The calls below make the neighbours report in turn, and the flag ends that at once; without it
// the change would run round the ring without end.
void TElKette::WurdeResized(TElSegment* lin) {
    if (GKetteWideChange) return;
    const int32_t i = IndexOfSeg(lin);
    if (i < 0) return;
    {
        const auto guard = KetteWideChange();
        if (LinCount() >= 2) {
            // With two segments both names mean the same one; the second resize then starts from
            // the geometry left by the first, so both ends fit.
            TElSegment* prev = GetLin(i - 1);
            TElSegment* next = GetLin(i + 1);
            prev->ResizeLin(prev->StartPointAbs(), lin->StartPointAbs());
            next->ResizeLin(lin->EndPointAbs(), next->EndPointAbs());
        }
    }
    DefineAll();
    DefineHotspot();
}

void TElKette::TeileSegment(int32_t idx) {
    TElSegment* old = GetLin(idx);
    if (!old) return;
    // Brings a wrapped index into 0 to n - 1, so that the undo step holds a plain one.
    idx = IndexOfSeg(old);
    // Splitting and merging at the same index undo each other, so each is recorded as the other's
    // counterpart.
    if (TUnDoEditColl* coll = NeedUnDoEditColl())
        TUnDoEditProc::Create(
            coll, idx, [](TModul& m, int32_t i) { static_cast<TElKette&>(m).VerschmilzSegmente(i); },
            [](TModul& m, int32_t i) { static_cast<TElKette&>(m).TeileSegment(i); }, "TeileSegment", this);
    const TVect a = old->StartPointAbs(), b = old->EndPointAbs();
    const TVect m = MidPoint(a, b);
    auto seg = MakeSegment();
    TElSegment* raw = seg.get();
    {
        const auto guard = KetteWideChange();
        // The new segment takes the second half and goes in directly behind the old one, which
        // keeps the first half, its identity and its index.
        raw->ResizeLin(m, b);
        old->ResizeLin(a, m);
        raw->FVisDirects = old->FVisDirects;
        raw->FVisFilter = old->FVisFilter;
        raw->FVisShow3d = old->FVisShow3d;
    }
    LinList.insert(LinList.begin() + idx + 1, std::move(seg));
    SyncSegView();
    DefineAll();
    DefineHotspot();
}

// The common corner is dropped: the first segment now ends where the next one ended. A ring of one
// segment is left alone.
void TElKette::VerschmilzSegmente(int32_t idx) {
    if (LinCount() < 2) return;
    TElSegment* first = GetLin(idx);
    TElSegment* next = GetLin(idx + 1);
    const TVect end = next->EndPointAbs();
    // Looked up again because the successor of the last segment is the first one, at index 0.
    const int32_t ni = IndexOfSeg(next);
    std::unique_ptr<TElSegment> gone = std::move(LinList[static_cast<std::size_t>(ni)]);
    LinList.erase(LinList.begin() + ni);
    SyncSegView();
    {
        const auto guard = KetteWideChange();
        first->ResizeLin(first->StartPointAbs(), end);
    }
    // Cut off from the chain first, so that going dead does not close a gap that is already gone.
    gone->FKette = nullptr;
    gone->ModulWerdeUnTot();
    gone->FModulIsUnTot = true;
    // Kept until the chain goes: a redo of the split makes a new one.
    FAbgemeldet.push_back(std::move(gone));
    DefineAll();
    DefineHotspot();
}

void TElKette::TeileStrecke(TElSegment* lin) {
    const int32_t i = IndexOfSeg(lin);
    if (i >= 0) TeileSegment(i);
}

// Both steps are needed for the ends to meet: A-B, B-C, C-A becomes C-A, B-C, A-B and, with each
// segment turned round, A-C, C-B, B-A. Hot spot and node offsets keep their numbers and count
// along the new direction.
void TElKette::AendereDrehsinn() {
    std::reverse(LinList.begin(), LinList.end());
    for (auto& s : LinList) s->EdiReverse();
    SyncSegView();
    DefineAll();
    DefineHotspot();
}

void TElKette::EdgesToMmGrid() {
    {
        // Every segment rounds its own ends. A shared corner rounds to the same point on both
        // sides, so the ring stays closed without the neighbours following.
        const auto guard = KetteWideChange();
        for (auto& s : LinList) {
            const TVect a = VectToGrid(s->StartPointAbs(), 1000), b = VectToGrid(s->EndPointAbs(), 1000);
            s->ResizeLin(a, b);
        }
    }
    DefineAll();
    DefineHotspot();
}

// The whole-number round used for wrapping, while Length_my keeps its fraction.
int64_t TElKette::RoundLength() const { return static_cast<int64_t>(std::llrint(Length_my)); }

// The arguments are ignored: the chain's box follows from its segments. Each segment learns how
// far along the path it starts; four sides of 500000 start at 0, 500000, 1000000 and 1500000, and
// the length is 2000000.
void TElKette::ResizeLin(const TVect&, const TVect&) {
    Length_my = 0;
    TVect lo{}, hi{};
    bool first = true;
    for (auto& s : LinList) {
        s->DefineAll();
        s->StartHVal_my = Length_my;
        Length_my += s->lbLength_my_real;
        s->FEdiFixed = FEdiFixed;
        const TVect p = s->FAbsPos, q = s->DiaEckeFunc();
        if (first) {
            lo = p;
            hi = q;
            first = false;
        }
        VectMin(lo, p);
        VectMin(lo, q);
        VectMax(hi, p);
        VectMax(hi, q);
    }
    if (LinList.empty()) {
        FAbsPos = {};
        FSize = {1000000, 1000000, 1000000};
    } else {
        FAbsPos = lo;
        FSize = VectMinus(hi, lo);
    }
    // Remembers the place that matches the segments; BoxChanged measures an outside move against
    // it.
    FBoxPos = FAbsPos;
    // A new length changes turns and hot spot, while the unwrapped position stays.
    ReDerive();
}

void TElKette::ReDerive() {
    const int64_t len = RoundLength();
    if (len <= 0) {
        FTurns = 0;
        HPoint_my = 0;
        return;
    }
    // Divides rounding down, also below zero: at a round of 2000000, position -1 gives turn -1 and
    // hot spot 1999999. HPoint_my therefore lies in 0 to length - 1.
    const int64_t t = HPointOhneMod_my >= 0 ? HPointOhneMod_my / len : -((-HPointOhneMod_my + len - 1) / len);
    FTurns = korvex::ClampToInt32(t);
    HPoint_my = korvex::ClampToInt32(HPointOhneMod_my - len * t);
}

// Finds the last segment that starts at or before p and relies on start values rising along the
// ring. With starts at 0 and 500000, 499999 belongs to segment 0 and 500000 to segment 1.
// PathPoint rounds the start in the same way, so its distance is not negative for p from 0 on.
int32_t TElKette::SegIndexOfPathValue(int64_t p) const {
    int32_t k = 0;
    for (int32_t i = 1; i < LinCount(); ++i)
        if (static_cast<double>(p) >= std::nearbyint(LinList[static_cast<std::size_t>(i)]->StartHVal_my)) k = i;
    return k;
}

// Expects p within one round, as PlaceAt delivers it. For sides of 500000, p = 750000 lies 250000
// into segment 1. An empty chain answers with its own position and leaves segIdx unset.
TVect TElKette::PathPoint(int64_t p, int32_t* segIdx) const {
    if (LinList.empty()) return FAbsPos;
    const int32_t k = SegIndexOfPathValue(p);
    if (segIdx) *segIdx = k;
    const TElSegment& s = *LinList[static_cast<std::size_t>(k)];
    const double along = static_cast<double>(p) - std::nearbyint(s.StartHVal_my);
    return VectPlus(s.StartPointAbs(),
                    {Round32(along * s.EVect.x), Round32(along * s.EVect.y), Round32(along * s.EVect.z)});
}

// ---- hot spot and nodes ----------------------------------------------------------------------

std::vector<TElKnoten*> TElKette::Knoten() const {
    // Live nodes only, in the order in which they hang on the chain; KnotenVerteilen spaces them
    // in that order.
    std::vector<TElKnoten*> out;
    for (int32_t i = 0; i < FSlaves.Count(); ++i)
        if (auto* k = korvex::OfFamily<TElKnoten>(FSlaves.Get(i)); k && !k->FModulIsUnTot) out.push_back(k);
    return out;
}

void TElKette::PlaceAt(TElStatik& el, int64_t pathValue) {
    const int64_t len = RoundLength();
    if (len <= 0) return;
    // Hot spot 1900000 plus offset 300000 is 2200000, which on a round of 2000000 lands at 200000.
    const int64_t p = ((pathValue % len) + len) % len;
    el.RunMoveOhneBrueder(PathPoint(p));
}

// To be called after every change of path or hot spot; nothing else here brings all the nodes to
// their places.
void TElKette::DefineHotspot() {
    if (LinList.empty()) return;
    for (TElKnoten* k : Knoten()) PlaceAt(*k, int64_t{HPoint_my} + k->HOffset_my);
    if (FNullKnoten) PlaceAt(*FNullKnoten, HPoint_my);
}

void TElKette::MoveHotspotRelativ_my(int32_t d) {
    if (d == 0) return;
    const int64_t len = RoundLength();
    int64_t h = int64_t{HPoint_my} + d;
    // One wrap per move.
    if (static_cast<double>(h) >= Length_my) {
        // On a round of 2000000, a step of 100000 from 1950000 ends at 50000 with one more turn.
        // The step has to be shorter than a round.
        h -= len;
        ++FTurns;
    } else if (h < 0) {
        h += len;
        --FTurns;
    }
    HPoint_my = korvex::ClampToInt32(h);
    HPointOhneMod_my = static_cast<int64_t>(std::llrint(FTurns * Length_my)) + HPoint_my;
    DefineHotspot();
}

// Renews turns and hot spot but moves no node; a caller that wants them placed calls DefineHotspot
// afterwards.
void TElKette::SetHPointOhneMod_my(int64_t v) {
    HPointOhneMod_my = v;
    ReDerive();
}

void TElKette::SetElemPositionToNull() {
    // The three forms of the position must agree, so they are reset together.
    HPoint_my = 0;
    FTurns = 0;
    HPointOhneMod_my = 0;
    DropMoveRest();
    DefineHotspot();
}

void TElKette::NewSohnVirtual(TElStatik* el) {
    if (!el) return;
    // Nodes, and everything on an empty chain, are attached directly; other elements go by way of
    // the first segment.
    if (LinList.empty() || korvex::OfFamily<TElKnoten>(el)) {
        TElStatik::NewSohnVirtual(el);
        return;
    }
    NewSohnVonSegment(el, GetLin(0));
}

void TElKette::NewSohnVonSegment(TElStatik* el, TElSegment* vonSeg) {
    if (!el) return;
    if (el->SitsOnChainItself() || !vonSeg) {
        TElStatik::NewSohnVirtual(el);
        return;
    }
    // Any other element hangs on a node of its own, pulled onto the segment at its place.
    TElKnoten* k = korvex::CreateElement<TElKnoten>();
    k->SetElName(GetElName() + "_Knoten");
    k->EdiNewNameAtPaste();
    k->SetAbsPosOhneLastMove(el->FAbsPos);
    // Places the node and works out its offset from the hot spot, so it has to know the segment.
    // The element then becomes the node's child, and the node the chain's.
    KnotenAufLinZiehen(*k, el->FAbsPos, *vonSeg);
    k->SetRunMaster(this);
    TElStatik::NewSohnVirtual(k);
    k->NewSohnVirtual(el);
    k->SetRunFriend(this);
}

void TElKette::KnotenAufLinZiehen(TElKnoten& knoten, const TVect& pos, TElSegment& lin) {
    TVect closest{};
    double along = 0;
    SegmentClosestPoint(pos, lin.StartPointAbs(), lin.EndPointAbs(), closest, along);
    knoten.RunMoveOhneBrueder(closest);
    // The offset counts from the hot spot. A point at path value 100000 with the hot spot at
    // 300000 gives -200000, which becomes 1800000 on a round of 2000000. The segment's start value
    // must be up to date.
    int64_t off = std::llrint(along + lin.StartHVal_my - HPoint_my);
    if (off < 0) off += RoundLength();
    knoten.HOffset_my = korvex::ClampToInt32(off);
}

void TElKette::KnotenMouseMove(TElKnoten& knoten) {
    const int64_t len = RoundLength();
    if (len <= 0) return;
    const int64_t p = ((int64_t{knoten.HOffset_my} + HPoint_my) % len + len) % len;
    // Only the segment on which the node's offset puts it is considered; KnotenAnPosition searches
    // the whole ring instead.
    TElSegment* seg = GetLin(SegIndexOfPathValue(p));
    KnotenAufLinZiehen(knoten, knoten.FAbsPos, *seg);
    AskRedraw();
}

void TElKette::KnotenAnPosition(TElKnoten& knoten, const TVect& pos) {
    TElSegment* best = nullptr;
    double bestDist = 0;
    for (TElSegment* s : FSegView) {
        TVect c{};
        double along = 0;
        SegmentClosestPoint(pos, s->StartPointAbs(), s->EndPointAbs(), c, along);
        const double d = VectDistance64(c, pos);
        // On equal distance the earlier segment stays, which matters at corners shared by two.
        if (!best || d < bestDist) {
            best = s;
            bestDist = d;
        }
    }
    if (best) KnotenAufLinZiehen(knoten, pos, *best);
}

void TElKette::KnotenMouseMoveAlle() {
    for (TElKnoten* k : Knoten()) KnotenMouseMove(*k);
    DefineHotspot();
}

void TElKette::KnotenVerteilen(double ersterOffset_SI) {
    const std::vector<TElKnoten*> nodes = Knoten();
    if (nodes.empty()) return;
    // Four nodes on a round of 2000000 stand 500000 apart; a first offset of 100000 gives 100000,
    // 600000, 1100000 and 1600000.
    const int64_t c = std::llrint(Length_my / static_cast<double>(nodes.size()));
    const int64_t first = std::llrint(korvex::SiToMy(ersterOffset_SI));
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->SetHOffset_my(korvex::ClampToInt32(first + static_cast<int64_t>(i) * c));
    DefineHotspot();
    // Reworks the offsets from the placed nodes, which brings those beyond one round back into it.
    KnotenMouseMoveAlle();
    AskRedraw();
}

double TElKette::ErsterKnotenOffset_SI() const {
    // Asks the first child, dead or alive; if it is not a node the answer is 0.
    if (FSlaves.Count() == 0) return 0;
    const auto* k = korvex::OfFamily<TElKnoten>(FSlaves.Get(0));
    return k ? korvex::MyToSi(k->HOffset_my) : 0;
}

// One clamp at a time holds the chain. A newcomer wins with the smaller shift: -200 beats 300.
// With the very same shift the higher or equal priority wins; 300 against -300 leaves the holder
// in place. The loser is told at once.
void TElKette::KlammerMovesHotSpotFromSeg(TEl* klammer, int32_t shift, int32_t prio) {
    if (!FGeklammertVon) {
        FGeklammertVon = klammer;
        FKlammerShift_my = shift;
        FKlammPrio = prio;
        return;
    }
    const bool neuGewinnt =
        std::abs(int64_t{shift}) < std::abs(int64_t{FKlammerShift_my}) || (shift == FKlammerShift_my && prio >= FKlammPrio);
    TEl* loser = neuGewinnt ? FGeklammertVon : klammer;
    if (neuGewinnt) {
        FGeklammertVon = klammer;
        FKlammerShift_my = shift;
        FKlammPrio = prio;
    }
    loser->KlammNotAccepted(this);
}

// ---- the scan ------------------------------------------------------------------------------------

double TElKette::DriveAngle() const {
    // One round is a full turn times the gear factor: half a round at factor 2 gives 2 pi.
    // SetDriveAngle is the inverse and does not move the nodes.
    if (Length_my <= 0) return 0;
    return static_cast<double>(HPointOhneMod_my) / Length_my * ZweiPi * FGetriebeFaktor;
}

void TElKette::SetDriveAngle(double a) {
    if (FGetriebeFaktor == 0) return;
    SetHPointOhneMod_my(std::llrint(a / ZweiPi * Length_my / FGetriebeFaktor));
}

double TElKette::WegProRadiant_SI() const { return korvex::MyToSi(Length_my) / ZweiPi; }

void TElKette::Tic3() {
    if (!ScriptIsRun) RunScript();
    TAntr* antr = RunAntrieb();
    if (antr) {
        int32_t n = 0;
        bool moves = true;
        switch (antr->AntriebTyp()) {
            case atIntLinSpeed:
                // A speed of 0.5 m/s over a scan of 10 ms is 5 mm, that is 5000 of the path's
                // units.
                n = TakeMove_my(korvex::SiToMy(antr->GetCalcSpeed_SI_s() * SimGlobals().ScanTimeSeconds()));
                break;
            case atSinLinMove:
                // The servo is fed the unwrapped position, so its target may lie several rounds
                // away.
                n = TakeMove_my(korvex::SiToMy(antr->Servo_SI(korvex::MyToSi(static_cast<double>(HPointOhneMod_my)))));
                break;
            case atSinTurMove: {
                const double a = DriveAngle();
                const double s = antr->Servo_SI(a);
                // Taking a off again leaves the step as it survives the addition, matching the a +
                // s that is set below.
                n = TakeMove_my(((a + s) - a) * Length_my / ZweiPi / FGetriebeFaktor);
                RNextMove_my = n;
                MoveHotspotRelativ_my(n);
                if (n != 0) {
                    HotSpotMoved = true;
                    SetSimChanged(true);
                }
                // The move went in whole path units; setting the position from the angle keeps
                // rounding from adding up over the scans.
                SetDriveAngle(a + s);
                // This drive has moved the hot spot already, so the common step below must not do
                // it a second time.
                moves = false;
                break;
            }
            default: moves = false; break;
        }
        if (moves) {
            RNextMove_my = n;
            MoveHotspotRelativ_my(n);
            if (n != 0) {
                HotSpotMoved = true;
                SetSimChanged(true);
            }
            // The speed drive is given the position within the round, not the unwrapped one.
            if (antr->AntriebTyp() == atIntLinSpeed) antr->FPosition.Ist_SI = korvex::MyToSi(HPoint_my);
        }
    }
    // A clamp's registration of the last scan is dropped before this scan's clamps come.
    FGeklammertVon = nullptr;
}

void TElKette::Tic3c() {
    // The clamp that won since Tic3 shifts the chain in addition to the drive's own step.
    if (FGeklammertVon) MoveHotspotRelativ_my(FKlammerShift_my);
}

void TElKette::TicDraw() {
    TElGetrieben::TicDraw();
    if (HotSpotMoved) {
        for (auto& s : LinList) s->VisZQInvalidate();
        if (FNullKnoten) FNullKnoten->VisZQInvalidate();
        // Cleared once the segments and the zero node are marked, so a standing chain marks
        // nothing.
        HotSpotMoved = false;
    }
}

// ---- editing ---------------------------------------------------------------------------------

void TElKette::SetHotSpotOhneMod(bool v) {
    SetWithUnDo(*this, FHotSpotOhneMod, v, KORVEX_UNDO_SETTER(TElKette, SetHotSpotOhneMod));
}

void TElKette::SetGetriebeFaktor(double v) {
    if (!std::isfinite(v)) return;
    // The lower limit keeps the factor usable as a divisor.
    v = std::clamp(v, 0.1, 1024.0);
    SetWithUnDo(*this, FGetriebeFaktor, v, KORVEX_UNDO_SETTER(TElKette, SetGetriebeFaktor));
}

void TElKette::RunMoveRelativ(const TVect& v) {
    {
        const auto guard = KetteWideChange();
        TElGetrieben::RunMoveRelativ(v);
        // The qualified call bypasses the segment's own handling. The guard also stops BoxChanged,
        // which would otherwise be able to shift the segments a second time if the base move sets
        // the position.
        for (auto& s : LinList) s->TElStatik::RunMoveRelativOhneBrueder(v);
    }
    DefineAll();
    DefineHotspot();
}

// The silent form: the path is worked out anew, but the nodes stay where they are.
void TElKette::RunMoveRelativOhneBrueder(const TVect& v) {
    {
        const auto guard = KetteWideChange();
        TElGetrieben::RunMoveRelativOhneBrueder(v);
        for (auto& s : LinList) s->TElStatik::RunMoveRelativOhneBrueder(v);
    }
    DefineAll();
}

void TElKette::SetAbsPos(const TVect& p) {
    TElGetrieben::SetAbsPos(p);
    BoxChanged();
}

void TElKette::BoxChanged() {
    // A position set from outside (the first placement, an editor move) moves the segments.
    if (GKetteWideChange || LinList.empty() || FAbsPos == FBoxPos) return;
    const TVect offset = VectMinus(FAbsPos, FBoxPos);
    {
        const auto guard = KetteWideChange();
        // All segments shift by the same offset, so the ring keeps its shape and stays closed.
        for (auto& s : LinList) s->SetAbsPosOhneLastMove(VectPlus(s->FAbsPos, offset));
    }
    FCreateAktiv = false;
    DefineAll();
    DefineHotspot();
}

void TElKette::RunMoveTurn(const TMatrixx& d) {
    SetVisTurned2D(true);
    SetVisChanged3D(true);
    {
        const auto guard = KetteWideChange();
        TElGetrieben::RunMoveTurn(d);
        // Every segment gets the same turn, and the flag keeps the neighbours from following
        // half-way through.
        for (auto& s : LinList) s->RunTurnSelf(d);
    }
    DefineAll();
    DefineHotspot();
}

void TElKette::EdiDoAfterMouseMoveOhneBrueder() {
    TElGetrieben::EdiDoAfterMouseMoveOhneBrueder();
    for (auto& s : LinList) s->TElStatik::EdiDoAfterMouseMoveOhneBrueder();
    DefineHotspot();
}

void TElKette::EdiBeforeDeleteSelected(TElemList& addList, TElemList& removeList) {
    const TElemList& sel = AnlageGlob().Selected;
    if (!sel.Contains(this)) {
        int32_t selected = 0;
        // With four segments, two selected leave two and are deleted singly; three selected leave
        // one, and the whole chain goes instead. The segments then come off the list, as the chain
        // takes them along.
        for (auto& s : LinList)
            if (sel.Contains(s.get())) ++selected;
        // Deleting one by one closes the ring over each gap; fewer than two left is no chain.
        if (LinCount() - selected >= 2) return;
        if (!addList.Contains(this)) addList.Add(this);
    }
    for (auto& s : LinList)
        if (!removeList.Contains(s.get())) removeList.Add(s.get());
}

void TElKette::MacheModulUnTot() {
    // Has to precede the base call: a segment that goes dead during it would otherwise close the
    // ring behind itself.
    FKetteWirdUnTot = true;
    TElGetrieben::MacheModulUnTot();
}

void TElKette::ModulWerdeUnTot() {
    FKetteWirdUnTot = true;
    // The segments stay in the ring: undo brings the chain back whole.
    for (auto& s : LinList)
        if (!s->FModulIsUnTot) {
            s->ModulWerdeUnTot();
            s->FModulIsUnTot = true;
        }
    if (FNullKnoten && !FNullKnoten->FModulIsUnTot) {
        FNullKnoten->ModulWerdeUnTot();
        FNullKnoten->FModulIsUnTot = true;
    }
    TElGetrieben::ModulWerdeUnTot();
}

void TElKette::ModulWerdeLebendig() {
    TElGetrieben::ModulWerdeLebendig();
    FKetteWirdUnTot = false;
    // The qualified call skips the segment's return to its old place, since these never left the
    // ring.
    for (auto& s : LinList) s->TElStatik::ModulWerdeLebendig();
    if (FNullKnoten) FNullKnoten->ModulWerdeLebendig();
}

void TElKette::WillBeDestroyed() {
    TElGetrieben::WillBeDestroyed();
    for (auto& s : LinList) s->WillBeDestroyed();
}

void TElKette::RemoveAusLokalenListen(TModul* removed) {
    TElGetrieben::RemoveAusLokalenListen(removed);
    // Otherwise Tic3c would still carry out the shift of a clamp that is gone.
    if (removed == FGeklammertVon) FGeklammertVon = nullptr;
}

// ---- script values ------------------------------------------------------------------------------

int32_t TElKette::PeekHotSpot() const { return korvex::ClampToInt32(std::llrint(HPointOhneMod_my / 1000.0)); }

void TElKette::PokeHotSpot(int32_t mm) {
    HPoint_my = korvex::ClampToInt32(int64_t{mm} * 1000);
    DefineHotspot();
    AskRedraw();
}

double TElKette::PeekSpeedS_mm_s() const {
    TAntr* a = RunAntrieb();
    if (!a) return 0;
    // The turning servo reports an angular speed: at a length of 2 m, pi rad/s makes 1000 mm/s.
    if (a->AntriebTyp() == atSinTurMove) return korvex::SiToMm(korvex::MyToSi(Length_my) / ZweiPi * a->GetAktSpeed_SI_s());
    return korvex::SiToMm(a->GetAktSpeed_SI_s());
}

double TElKette::GetPositionIstS_mm() const {
    TAntr* a = RunAntrieb();
    // Without a drive, or with the turning one, the chain's unwrapped position counts; otherwise
    // the drive's own actual value.
    if (!a || a->AntriebTyp() == atSinTurMove) return korvex::MyToMm(static_cast<double>(HPointOhneMod_my));
    return korvex::SiToMm(a->FPosition.Ist_SI);
}

void TElKette::SetPositionToS_mm(double mm) {
    TAntr* a = RunAntrieb();
    if (!a || !std::isfinite(mm)) return;
    a->SetEditPositionIst_SI(korvex::MmToSi(mm));
    // Read back from the drive, so the chain takes the value the drive ended up with.
    SetHPointOhneMod_my(std::llrint(korvex::SiToMy(a->FPosition.Ist_SI)));
    DefineHotspot();
}

void TElKette::SetReset_Chain(bool v) {
    // The last written value is kept for reading back. Every write of true resets, not only a
    // change from false.
    FReset_ChainEcho = v;
    if (!v) return;
    SetElemPositionToNull();
    if (TAntr* a = RunAntrieb()) a->EditPositionIst_u_Offset_ToZero();
}

std::unique_ptr<TPokeList> TElKette::PokeProcList() {
    auto list = TElGetrieben::PokeProcList();
    list->Add("HotSpot [mm]", [this](uint32_t& v) { PokeHotSpot(static_cast<int32_t>(v)); }, pnHotSpot, ptDWord);
    return list;
}

std::unique_ptr<TPokeList> TElKette::PeekProcList() {
    auto list = TElGetrieben::PeekProcList();
    list->Add("HotSpot [mm]", [this](uint32_t& v) { v = static_cast<uint32_t>(PeekHotSpot()); }, pnHotSpot, ptDWord);
    return list;
}

namespace {
// Speed and length are read-only, so EdiElemNumSetMethod has no case for them; a name made
// writable here needs one there.
const std::array<TAntrDeklaName, 5>& KetteNames() {
    static const std::array<TAntrDeklaName, 5> names{{
        {korvex::kw::CurrentSpeed, pnSpeedIstS, ptReal, u_mm_s, rwR},
        {korvex::kw::Position, pnFBandPosS, ptReal, u_mm, rwRW},
        {korvex::kw::ResetChain, pnReset_Chain, ptBit, u_bool, rwRW},
        {korvex::kw::HotSpot, pnHotSpot, ptDInt, u_mm, rwRW},
        {korvex::kw::Length, pnLinearLength, ptReal, u_mm, rwR},
    }};
    return names;
}
}  // namespace

bool TElKette::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, KetteNames(), nameUpper, rec, list) ||
           TElGetrieben::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElKette::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // Cells hold 32 bits, so doubles are narrowed to float before packing.
    auto real = [](double v) { return korvex::FloatCell(static_cast<float>(v)); };
    switch (num) {
        case pnSpeedIstS: return [this, real](uint32_t& v) { v = real(PeekSpeedS_mm_s()); };
        case pnFBandPosS: return [this, real](uint32_t& v) { v = real(GetPositionIstS_mm()); };
        case pnReset_Chain: return [this](uint32_t& v) { v = FReset_ChainEcho ? 1 : 0; };
        case pnHotSpot: return [this](uint32_t& v) { v = static_cast<uint32_t>(PeekHotSpot()); };
        case pnLinearLength: return [this, real](uint32_t& v) { v = real(korvex::MyToMm(Length_my)); };
        default: return TElGetrieben::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElKette::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnFBandPosS: return [this](uint32_t& v) { SetPositionToS_mm(korvex::CellFloat(v)); };
        case pnReset_Chain: return [this](uint32_t& v) { SetReset_Chain(v != 0); };
        case pnHotSpot: return [this](uint32_t& v) { PokeHotSpot(static_cast<int32_t>(v)); };
        default: return TElGetrieben::EdiElemNumSetMethod(num, subNr);
    }
}

// ---- after a load ------------------------------------------------------------------------------

namespace korvex {
// Removes live segments left without a chain and returns how many there were. They are collected
// first, because going dead may change the list being walked.
int32_t DropSegmentsWithoutChain(const TElemList& statiks) {
    std::vector<TElSegment*> orphans;
    for (int32_t i = 0; i < statiks.Count(); ++i)
        if (auto* s = korvex::OfFamily<TElSegment>(statiks.Get(i)); s && !s->FKette && !s->FModulIsUnTot)
            orphans.push_back(s);
    for (TElSegment* s : orphans) s->MacheModulUnTot();
    return static_cast<int32_t>(orphans.size());
}
}  // namespace korvex
