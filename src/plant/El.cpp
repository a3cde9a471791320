/*
 * Implements the base behaviour of a plant element: its axis-parallel box in micrometres, the
 * moves and overlap tests on that box, its stored form, its entry in the global lists and its
 * editor properties. Editor setters hand the old and new value to an undo step and, where it
 * matters, mark the pictures or the simulation as changed; the setters ending in Run change the
 * field without a step. Relative moves go into both FAbsPos and LastMove, and Tic1 opens a scan by
 * saving the box as the old one and clearing LastMove.
 */
#include "plant/El.h"

#include <functional>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "core/MakroException.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDyn.h"
#include "plant/ModulDescriptor.h"
#include "plant/PlantLists.h"
#include "plant/SimShape.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "plant/VisuHooks.h"

namespace {

// Closed interval overlap on one axis.
bool AxisOverlaps(int32_t aMin, int32_t aMax, int32_t bMin, int32_t bMax) { return aMin <= bMax && bMin <= aMax; }

}  // namespace

// The lines of the fields every scan reads (see the geometry in TEl): the prefetches of the
// scan's walks and of the products' search name one address for each.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
TEl::TEl() : FSimShape(NewSimShape<TSimShape>()) {
    constexpr auto line = [](std::size_t offset) { return offset / 64; };
    static_assert(alignof(TEl) == 64 && offsetof(TEl, FAbsPos) % 64 == 0);
    // For FOldDiaEcke the last byte is checked, not the first, because a vector could begin on
    // this line and end on the next.
    static_assert(line(offsetof(TEl, RunWasTurned)) == line(offsetof(TEl, FAbsPos)) &&
                  line(offsetof(TEl, FSimChanged)) == line(offsetof(TEl, FAbsPos)) &&
                  line(offsetof(TEl, FOldDiaEcke) + sizeof(TVect) - 1) == line(offsetof(TEl, FAbsPos)));
    static_assert(line(offsetof(TEl, Tics)) + 1 == line(offsetof(TEl, FAbsPos)));
}
#pragma GCC diagnostic pop

void TEl::SetSimShape(const TSimShape& shape) {
    if (!FSimShape->SimShapeDiffers(shape) && FSimShape->ZStreamName() == shape.ZStreamName()) return;
    // The step keeps copies of both shapes (the pointers always differ).
    using TShapeCopy = std::shared_ptr<const TSimShape>;
    // Recorded before the assignment below, while FSimShape still is the old shape.
    RecordEdit(*this, TShapeCopy(shape.CopySimShape()), TShapeCopy(FSimShape->CopySimShape()),
               TUnDoSetter<TShapeCopy>{[](TModul& m, const TShapeCopy& v) {
                                           auto* el = korvex::ElOf(&m);
                                           if (!el) RaiseUnDoSetterMismatch(m);
                                           if (v) el->SetSimShape(*v);
                                       },
                                       "SetSimShape"});
    FSimShape = shape.CopySimShape();
    // The copy may still be fitted to another size, so it is fitted to this element; WirklicheSize
    // is virtual and may differ from FSize.
    FSimShape->SetEnvelope(WirklicheSize());
    SetVisChanged3D(true);
    VisZQInvalidate();
}
TEl::~TEl() {
    // While the whole plant is torn down, no element signs off by itself: lists, view queues and
    // selections are left untouched.
    if (korvex::PlantTearingDown()) return;
    // The global lists hold elements as TEl: they are left here, while this is one. By the
    // module's own destructor the element is none any more, and its lists could not find
    // it (an element freed without being deleted first, as the parts of an element whose
    // record failed half-read, would stay in them).
    LeaveAllLists();
    // VisuQueues may give null, so its result is tested at every use here.
    if (auto* q = korvex::VisuQueues()) q->ElementFreed(*this);
    // Selections only refer: a freed element leaves them.
    AnlageGlob().Selected.Remove(this);
    korvex::GroupEditList().Remove(this);
}

void TEl::InitDefaults() {
    TModul::InitDefaults();
    // EdiElemCategory is virtual and a derived class's answer is not available in the constructor
    // of TEl, so the filter is chosen here. Without view queues FVisFilter is not set here.
    if (auto* q = korvex::VisuQueues()) FVisFilter = q->NewElementFilter(EdiElemCategory(), IsDynamik());
}

void TEl::JoinGlobalLists() {
    // The element list and the tick lists hold thousands: each adding probes its set at a
    // random place, which is asked for of all of them at once (a product made in the scan
    // joins four or five).
    PlantLists().AlleElemente.PrefetchMember(this);
    for (int32_t i = 0; i < TicNumCount; ++i)
        if (Tics.Has(static_cast<TTicNum>(i))) SimGlobals().TicList(static_cast<TTicNum>(i)).PrefetchMember(this);
    TModul::JoinGlobalLists();
    AddToList(PlantLists().AlleElemente);
    RegisterTics();
    // The views are told last, when the element already stands in the element list and its tick
    // lists.
    if (auto* q = korvex::VisuQueues()) q->ElementAdded(*this);
}

void TEl::ModulWerdeUnTot() {
    TModul::ModulWerdeUnTot();
    if (auto* q = korvex::VisuQueues()) q->ElementRemoved(*this);
}

void TEl::ModulWerdeLebendig() {
    // Read before the base call, after which the flag may no longer tell the former state. An
    // element that was alive already is not announced to the views a second time.
    const bool wasUnTot = FModulIsUnTot;
    TModul::ModulWerdeLebendig();
    if (wasUnTot)
        if (auto* q = korvex::VisuQueues()) q->ElementAdded(*this);
}

void TEl::VisZQInvalidate() {
    // The relaxed store carries the flag alone. A thread that sees the mark must not conclude that
    // other fields written before it are visible as well.
    FVisInvalid.store(true, std::memory_order_relaxed);
    if (auto* q = korvex::VisuQueues()) q->PicturesInvalid(*this);
}

void TEl::VisOrderReRegister() {
    if (GroupDummy) return;
    if (auto* q = korvex::VisuQueues()) q->OrderReRegister(*this);
}

// Brings the memberships in line with Tics in both directions, so it can run again after Tics
// changed: a phase in the set is joined, and a list joined earlier whose phase has gone from the
// set is left. A group dummy takes no part in ticks.
void TEl::RegisterTics() {
    if (GroupDummy) return;
    // Only the lists the element joined can hold it: a new element (a product made in the
    // scan) asks its few own lists, not the member sets of every phase.
    for (int32_t i = 0; i < TicNumCount; ++i) {
        auto t = static_cast<TTicNum>(i);
        TElemList& list = SimGlobals().TicList(t);
        if (Tics.Has(t))
            AddToList(list);
        else if (JoinedList(list) && list.Contains(this))
            RemoveFromList(list);
    }
}

// Tests against the box saved by Tic1, not the present one, so a carrier that has already moved in
// this scan still answers for where it stood. ownerUnTot is set before the tests, so the caller
// gets it with a false answer too.
bool TEl::RunAreYouMyPlattform(TElDynamik& /*owner*/, const TEcke& corner, bool& ownerUnTot) {
    ownerUnTot = FModulIsUnTot;
    const TVect& p = corner.Abs;
    if (p.kx < FOldPos.kx || p.kx > FOldDiaEcke.kx || p.ky < FOldPos.ky || p.ky > FOldDiaEcke.ky) return false;
    // Both ends count: with the old top at 1,000,000 and a thickness of 50,000, corner heights
    // from 950,000 to 1,000,000 stand on the element.
    return p.kz <= FOldDiaEcke.kz && p.kz >= FOldDiaEcke.kz - SimGlobals().PlattFormDicke;
}

// Stored layout of the element part (after the module part): element version, position,
// size, start and end point, anchor, fixed flags, the visual fields.
void TEl::Store(TZStream& s) {
    // Load reads these fields in the same order and with the same grouping of flags. A field
    // added, dropped or moved on one side only shifts everything read after it.
    TModul::Store(s);
    s.WriteInteger(AktElemVer());
    s.WriteVect(FAbsPos);
    s.WriteVect(FSize);
    s.WriteVect(StartPoint);
    s.WriteVect(EndPoint);
    s.WriteOrdinalOf(FAnker.XFix);
    s.WriteOrdinalOf(FAnker.YFix);
    s.WriteOrdinalOf(FAnker.ZFix);
    s.WriteByte(FAnker.ResB);
    s.WriteDWord(FAnker.ResDW);
    s.WriteByteFlags({FEdiFixed, FEdiNoExpand, FRunTurnable, FRunNoGlide, EdiSizeable[0], EdiSizeable[1],
                      EdiSizeable[2]});
    s.WriteByteFlags({FVisDirects.XY, FVisDirects.YZ, FVisDirects.XZ, FVisShow3d, FVisIsOrgGr, FVisIsLabel,
                      FVisSmallLed});
    const auto offsets = static_cast<std::size_t>(
        std::count_if(VisLblPosArr_my.begin(), VisLblPosArr_my.end(), [](const TVect& v) { return v != TVect{}; }));
    // The third flag tells Load whether a label table follows the shape; without it nothing more
    // is written.
    s.WriteByteFlags({FVisSolid3D, FVisLines3D, offsets > 0});
    s.WriteWord(FVisFilter);
    s.WriteDWord(FVisColor);
    s.WriteDWord(FVisActiveColor);
    s.WriteByte(FVisImageRec.IType);
    s.WriteByte(FVisImageRec.ISubType1);
    s.WriteByte(FVisImageRec.ISubType2);
    s.WriteByte(FVisImageRec.ISubType3);
    s.WriteShortInt(FVisLineDicke3D);
    korvex::StoreSimShape(s, *FSimShape);
    // The label offsets the user dragged, window by window: the count, then window number and
    // offset of each entry that is not zero.
    if (offsets == 0) return;
    // The array has 17 entries, so the count and the window numbers fit into a byte.
    s.WriteByte(static_cast<uint8_t>(offsets));
    for (std::size_t i = 0; i < VisLblPosArr_my.size(); ++i)
        if (VisLblPosArr_my[i] != TVect{}) {
            s.WriteByte(static_cast<uint8_t>(i));
            s.WriteVect(VisLblPosArr_my[i]);
        }
}

void TEl::ReadGeometry(TZStream& s, TVect& v, const char* what) {
    // Taken before the read, so that the error names the place where the damaged vector begins and
    // not the one behind it.
    const std::size_t at = s.FilePos();
    s.ReadVect(v);
    // The limits themselves pass: 1,000,000,000 is accepted, 1,000,000,001 is refused. The same
    // holds on the negative side.
    for (const int32_t c : {v.kx, v.ky, v.kz})
        if (c < -MaxPlantCoord || c > MaxPlantCoord)
            s.Corrupt(std::string(what) + " (" + std::to_string(v.kx) + ", " + std::to_string(v.ky) + ", " +
                          std::to_string(v.kz) + ") von '" + GetElName() + "' liegt außerhalb von ±" +
                          std::to_string(MaxPlantCoord) + " µm",
                      at);
}

void TEl::Load(TZStream& s) {
    TModul::Load(s);
    FLoadedElemVer = s.ReadInteger();
    ReadGeometry(s, FAbsPos, "Position");
    ReadGeometry(s, FSize, "Größe");
    ReadGeometry(s, StartPoint, "Startpunkt");
    ReadGeometry(s, EndPoint, "Endpunkt");
    FAnker.XFix = s.ReadOrdinalAs(ftGray);
    FAnker.YFix = s.ReadOrdinalAs(ftGray);
    FAnker.ZFix = s.ReadOrdinalAs(ftGray);
    FAnker.ResB = s.ReadByte();
    FAnker.ResDW = s.ReadDWord();
    s.ReadByteFlags({&FEdiFixed, &FEdiNoExpand, &FRunTurnable, &FRunNoGlide, &EdiSizeable[0], &EdiSizeable[1],
                     &EdiSizeable[2]});
    s.ReadByteFlags({&FVisDirects.XY, &FVisDirects.YZ, &FVisDirects.XZ, &FVisShow3d, &FVisIsOrgGr, &FVisIsLabel,
                     &FVisSmallLed});
    bool labelOffsets = false;
    s.ReadByteFlags({&FVisSolid3D, &FVisLines3D, &labelOffsets});
    FVisFilter = s.ReadWord();
    FVisColor = s.ReadDWord();
    FVisActiveColor = s.ReadDWord();
    // The paint colour is not stored; a loaded element starts out painted in its own colour.
    FVisPaintColor = FVisColor;
    FVisImageRec.IType = s.ReadByte();
    FVisImageRec.ISubType1 = s.ReadByte();
    FVisImageRec.ISubType2 = s.ReadByte();
    FVisImageRec.ISubType3 = s.ReadByte();
    FVisLineDicke3D = s.ReadShortInt();
    FSimShape = korvex::LoadSimShape(s);
    // The stream lists only offsets that are not zero, so the others must be cleared here, or a
    // window not listed would keep an earlier value.
    VisLblPosArr_my.fill(TVect{});
    if (!labelOffsets) return;
    const std::size_t at = s.FilePos();
    const uint8_t count = s.ReadByte();
    // Zero is refused as well, because Store writes the table only when it has at least one entry.
    if (count == 0 || count > VisLblPosArr_my.size())
        s.Corrupt("Beschriftungen von '" + GetElName() + "': " + std::to_string(count) + " (erlaubt 1 .. " +
                      std::to_string(VisLblPosArr_my.size()) + ")",
                  at);
    for (uint8_t n = 0; n < count; ++n) {
        const std::size_t entry = s.FilePos();
        const uint8_t window = s.ReadByte();
        // The window number is used as an index right below, so the code relies on Corrupt not
        // returning.
        if (window >= VisLblPosArr_my.size())
            s.Corrupt("Beschriftung von '" + GetElName() + "' für Fenster " + std::to_string(window), entry);
        ReadGeometry(s, VisLblPosArr_my[window], "Beschriftung");
    }
}

// ---- geometry ------------------------------------------------------------------------

void TEl::SetAbsPos(const TVect& p) {
    // The difference must be taken before FAbsPos is overwritten. It counts as a move of the scan:
    // going from x 100 to 250 with 20 already in LastMove leaves 170 there. BoxChanged is not
    // called on this path.
    LastMove = VectPlus(LastMove, VectMinus(p, FAbsPos));
    FAbsPos = p;
}

// Tries 1, 2 and 5 times each power of ten and keeps the nearest; on a tie the smaller step stays,
// as only a strictly smaller distance replaces it. At zoom 700 the step is 500 (200 away, against
// 300 for 1000), so 30 pixels make 15,000, cut to 10,000. A product below 10,000 becomes 0.
TVect TEl::EdiDefaultSize(const TVect& pxl, int32_t zoom_my_pxl) noexcept {
    int64_t step = 1;
    for (int64_t decade = 1; decade <= 1'000'000'000; decade *= 10)
        for (int64_t m : {1, 2, 5})
            if (std::llabs(m * decade - zoom_my_pxl) < std::llabs(step - zoom_my_pxl)) step = m * decade;
    // Multiplied in 64 bits and clamped at the end, since a large step times the pixels can exceed
    // 32 bits.
    auto one = [step](int32_t n) { return korvex::ClampToInt32(int64_t{n} * step / 10000 * 10000); };
    return {one(pxl.kx), one(pxl.ky), one(pxl.kz)};
}

void TEl::SetSize(const TVect& s) {
    if (s == FSize) return;
    FSize = s;
    SetSimChanged(true);
    BoxChanged();
}

void TEl::EdiResizeAbsolute(const TVect& s) {
    RecordEdit(*this, s, FSize, KORVEX_UNDO_SETTER(TEl, EdiResizeAbsolute));
    SetSize(s);
}

namespace {
// Position and size as one undo value, so that a single undo puts both back together.
struct TBox {
    TVect Pos, Size;
    bool operator==(const TBox&) const = default;
};
}  // namespace

void TEl::EdiMouseResize(const TVect& sizeChange, const TVect& posChange) {
    const TVect oldPos = FAbsPos, oldSize = FSize;
    // The two changes are independent: a position change of -100 with a size change of 100 on one
    // axis keeps the far edge where it was.
    const TVect newPos = VectPlus(FAbsPos, posChange), newSize = VectPlus(FSize, sizeChange);
    // A drag that changes nothing records no step. NeedUnDoEditColl may give null as well, and
    // then the drag is applied without one.
    if (TUnDoEditColl* coll = (newPos == oldPos && newSize == oldSize) ? nullptr : NeedUnDoEditColl())
        TUnDoEditGen<TBox>::Create(
            coll, TBox{newPos, newSize}, TBox{oldPos, oldSize},
            TUnDoSetter<TBox>{[](TModul& m, const TBox& b) {
                                  if (auto* e = korvex::ElOf(&m)) {
                                      // Edit and undo both set the position without LastMove, so a
                                      // handle drag does not count as a move of the scan.
                                      e->SetAbsPosOhneLastMove(b.Pos);
                                      e->SetSize(b.Size);
                                  }
                              },
                              "EdiMouseResize"},
            this);
    SetAbsPosOhneLastMove(newPos);
    SetSize(newSize);
}

bool TEl::InsideTurned(const TVect&) const { korvex::RaiseAbstractError("#140826_0816 TEl.InsideTurned"); }

void TEl::EdiMediumGeloescht(int32_t) { korvex::RaiseAbstractError("#140826_0817 TEl.EdiMediumGeloescht"); }

// ---- turns, flips, overlap tests of turnable elements ---------------------------------------------

void TEl::RunTurnSelf(const TMatrixx& d) {
    // Only the centre travels; the size stays as it is. If a quarter turn about the origin takes
    // the centre from (1000, 0, 0) to (0, 1000, 0), FAbsPos and LastMove both shift by (-1000,
    // 1000, 0).
    const TVect c = Mitte();
    const TVect moved = VectMinus(TurnAboutPivot(d, c), c);
    // Only this element: a static element's sons get the turn themselves.
    FAbsPos = VectPlus(FAbsPos, moved);
    LastMove = VectPlus(LastMove, moved);
    BoxChanged();
}

void TEl::EdiFlip(const TMatrixx& flip) {
    const TVect d = DiaEckeFunc();
    // Taken while FAbsPos is still the old corner, because both points are stored relative to it.
    const TVect s = TurnAboutPivot(flip, AbsStartPoint()), e = TurnAboutPivot(flip, AbsEndPoint());
    // Starting from the opposite extremes lets the first corner set both bounds. All eight corners
    // are needed, as the flip can make any of them the lowest.
    TVect lo{INT32_MAX, INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN, INT32_MIN};
    for (int32_t x : {FAbsPos.kx, d.kx})
        for (int32_t y : {FAbsPos.ky, d.ky})
            for (int32_t z : {FAbsPos.kz, d.kz}) {
                const TVect t = TurnAboutPivot(flip, {x, y, z});
                VectMin(lo, t);
                VectMax(hi, t);
            }
    FSize = VectMinus(hi, lo);
    // Made relative to the new lowest corner. Mirrored about x = 0, a box from 100 to 300 becomes
    // -300 to -100; a start point at its old low edge lands at -100 and is stored as 200.
    StartPoint = VectMinus(s, lo);
    EndPoint = VectMinus(e, lo);
    // Comes after size and points, so that BoxChanged, called inside, finds them already new.
    SetAbsPosOhneLastMove(lo);
    SetVisTurned2D(true);
    SetVisChanged3D(true);
}

TVect TEl::KubeGetE(int32_t ix, int32_t iy, int32_t iz) const {
    const TVect c = Mitte(), d = DiaEckeFunc();
    // Distances are measured from the rounded centre, so the two sides can differ by one: position
    // 0 and size 5 give the centre 2, hence -2 for the minimum and 3 for the maximum.
    auto at = [](int32_t i, int32_t lo, int32_t mid, int32_t hi) { return (i < 0 ? lo : i > 0 ? hi : mid) - mid; };
    return {at(ix, FAbsPos.kx, c.kx, d.kx), at(iy, FAbsPos.ky, c.ky, d.ky), at(iz, FAbsPos.kz, c.kz, d.kz)};
}

bool TEl::OverLapp1(const TEl& other) const { return Overlapp(other); }
bool TEl::OverLapp2(const TEl& other) const { return Overlapp(other); }

// The turnable element is the one asked, since its class can override the corner tests. If both
// are turnable, this one answers for the pair.
bool TEl::OverlappTurned(const TEl& other) const {
    if (FRunTurnable) return OverLapp1(other) || OverLapp2(other);
    if (other.FRunTurnable) return other.OverLapp1(*this) || other.OverLapp2(*this);
    return Overlapp(other);
}

bool TEl::EdiFindVariables(std::vector<std::string>& sortedList) const {
    bool any = false;
    const std::string& n = FElName;
    // The search goes on one character after the last "$", not after the word, so "$A$B" yields
    // both "$A$B" and "$B". The list must come in sorted, as lower_bound finds the place for each
    // word.
    for (std::size_t i = n.find('$'); i != std::string::npos; i = n.find('$', i + 1)) {
        const std::size_t end = n.find(' ', i);
        std::string word = n.substr(i, end == std::string::npos ? std::string::npos : end - i);
        any = true;
        auto it = std::lower_bound(sortedList.begin(), sortedList.end(), word);
        if (it == sortedList.end() || *it != word) sortedList.insert(it, word);
    }
    return any;
}

void TEl::EdiExchangeVars(const std::vector<std::string>& vars, const std::vector<std::string>& values) {
    std::string n = FElName;
    // Longer placeholders first, so that "$A1" is not taken for "$A" followed by "1".
    std::vector<std::size_t> order(vars.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return vars[a].size() > vars[b].size(); });
    for (std::size_t i : order) {
        // Placeholders without a value in their row stay as they are. An empty one must be
        // skipped: it would match at every position and the loop below would not end.
        if (i >= values.size() || vars[i].empty()) continue;
        // Goes on behind the inserted value, so replacing "$A" by "$A2" does not find its own
        // result again. A shorter placeholder inside an inserted value is still replaced in a
        // later round.
        for (std::size_t at = n.find(vars[i]); at != std::string::npos; at = n.find(vars[i], at + values[i].size()))
            n.replace(at, vars[i].size(), values[i]);
    }
    SetElNameDirect(n);
}

TElemCategory TEl::EdiElemCategory() const { return korvex::DescriptorOf(*this).Category; }

int32_t TEl::EdiElemTreeImageIndex() const {
    const int32_t index = korvex::DescriptorOf(*this).TreeImageIndex;
    return index == kTreeImageByClass ? 0 : index;
}

TVect TEl::AbsStartPoint() const { return VectPlus(FAbsPos, StartPoint); }
TVect TEl::AbsEndPoint() const { return VectPlus(FAbsPos, EndPoint); }

void TEl::AbsPosAusCenter(const TVect& centre) {
    TVect p{};
    // The half is cut as in Mitte, so that Mitte gives this centre back: centre 10 and size 5 set
    // 8, and 8 + 2 is 10.
    p.kx = centre.kx - FSize.kx / 2;
    p.ky = centre.ky - FSize.ky / 2;
    p.kz = centre.kz - FSize.kz / 2;
    FAbsPos = p;
    BoxChanged();
}

bool TEl::Overlapp(const TEl& other) const {
    const TVect a = DiaEckeFunc();
    const TVect b = other.DiaEckeFunc();
    return AxisOverlaps(FAbsPos.kx, a.kx, other.FAbsPos.kx, b.kx) &&
           AxisOverlaps(FAbsPos.ky, a.ky, other.FAbsPos.ky, b.ky) &&
           AxisOverlaps(FAbsPos.kz, a.kz, other.FAbsPos.kz, b.kz);
}

// Must be called again after this element moved or changed size and before QuickOverLapp, which
// combines this cached corner with the present FAbsPos.
void TEl::InitQuickOverlapp() { FQuickDia = DiaEckeFunc(); }

bool TEl::QuickOverLapp(const TEl& other) const {
    if (&other == this) return false;
    // On every axis the other's minimum lies within this range, or this minimum within the other's.
    const TVect b = other.DiaEckeFunc();
    auto axis = [](int32_t aMin, int32_t aMax, int32_t bMin, int32_t bMax) {
        return (bMin >= aMin && bMin <= aMax) || (aMin >= bMin && aMin <= bMax);
    };
    return axis(FAbsPos.kx, FQuickDia.kx, other.FAbsPos.kx, b.kx) &&
           axis(FAbsPos.ky, FQuickDia.ky, other.FAbsPos.ky, b.ky) &&
           axis(FAbsPos.kz, FQuickDia.kz, other.FAbsPos.kz, b.kz);
}

bool TEl::Inside(const TVect& p) const {
    // The cheap box test comes first and settles the plain cuboid alone. Other solids are then
    // asked with the point relative to the centre of the box.
    if (!Inside_2(p.kx, p.ky, p.kz)) return false;
    return FSimShape->SimShapeOrd() == ssNormQuader || FSimShape->Inside(VectMinus(p, Mitte()));
}

bool TEl::InsideShapeLtX(const TEl& a) const {
    // Unlike Inside, this makes no box test of its own: for the plain cuboid the answer is true
    // wherever the other element lies.
    return FSimShape->SimShapeOrd() == ssNormQuader || FSimShape->InsideLtX(VectMinus(a.FAbsPos, Mitte()), a.FSize.kx);
}

bool TEl::InsideShapeLtY(const TEl& a) const {
    return FSimShape->SimShapeOrd() == ssNormQuader || FSimShape->InsideLtY(VectMinus(a.FAbsPos, Mitte()), a.FSize.ky);
}

bool TEl::InsideShapeLtZ(const TEl& a) const {
    return FSimShape->SimShapeOrd() == ssNormQuader || FSimShape->InsideLtZ(VectMinus(a.FAbsPos, Mitte()), a.FSize.kz);
}

bool TEl::Inside_2(int32_t x, int32_t y, int32_t z) const {
    const TVect d = DiaEckeFunc();
    return x >= FAbsPos.kx && x <= d.kx && y >= FAbsPos.ky && y <= d.ky && z >= FAbsPos.kz && z <= d.kz;
}

// ---- moves ------------------------------------------------------------------------------

void TEl::RunMoveRelativ(const TVect& v) { RunMoveRelativOhneBrueder(v); }

void TEl::RunMoveRelativOhneBrueder(const TVect& v) {
    VectAdd(FAbsPos, v);
    VectAdd(LastMove, v);
}

// Goes through the virtual relative move, so a derived class's override is used here too, and
// LastMove grows by the distance left: 200 from 300 to the target 500.
void TEl::RunMoveOhneBrueder(const TVect& target) { RunMoveRelativOhneBrueder(VectMinus(target, FAbsPos)); }

namespace {
// Undo of an editor move: the element (with its descendants) goes back to the component.
void MoveAxisTo(TEl& el, TKoord axis, int32_t value) {
    TVect d{};
    // Measured from where the element is now, so an undo reaches the recorded value even if the
    // element has moved since. The other axes get 0.
    d[axis] = value - el.FAbsPos[axis];
    el.RunMoveRelativOhneBrueder(d);
}
}  // namespace

void TEl::EdiMoveOhneBruederK(TKoord axis, int32_t value) {
    const int32_t old = FAbsPos[axis];
    if (old == value) return;
    if (TUnDoEditColl* coll = NeedUnDoEditColl())
        TUnDoEditIdx<TKoord, int32_t>::Create(
            coll, axis, value, old,
            [](TModul& m, TKoord ax, const int32_t& v) {
                // Calls MoveAxisTo and not the editor method, so replaying the step does not
                // record another one.
                if (auto* e = korvex::ElOf(&m)) MoveAxisTo(*e, ax, v);
            },
            "EdiMoveOhneBruederK", this);
    MoveAxisTo(*this, axis, value);
}

std::string TEl::VisGetHint() const {
    std::string hint = GetElName();
    for (int32_t i = 0; i < FIntfInfos.Count(); ++i)
        if (const TIntfInfoBase* info = FIntfInfos.GetIntfInfo(i)) info->AddHintStr(hint);
    return hint;
}

// After this phase FOldPos and FOldDiaEcke hold the box as the scan found it, and LastMove adds up
// the moves from there on.
void TEl::Tic1() {
    // Most elements stand still: what holds already is not written again, so that their
    // lines stay clean and need not be written back.
    if (FOldPos != FAbsPos) FOldPos = FAbsPos;
    const TVect corner = DiaEckeFunc();
    if (FOldDiaEcke != corner) FOldDiaEcke = corner;
    if (LastMove != TVect{}) LastMove = TVect{};
}

// ---- name, anchor, fixing ----------------------------------------------------------------

namespace {
// A static inside the function is built on first use, so the listener can be set from another
// file's static initialisation.
std::function<void(TEl&)>& RenamedListener() {
    static std::function<void(TEl&)> listener;
    return listener;
}
}  // namespace

void SetElementRenamedListener(std::function<void(TEl& renamed)> listener) { RenamedListener() = std::move(listener); }

void TEl::SetEdiElName(const std::string& name) {
    // Cut before the comparison, so a name that differs only beyond the limit counts as unchanged:
    // no undo step and no call of the listener.
    const std::string cut = korvex::CutToChars(name, ElNameMaxLen);
    if (cut == FElName) return;
    SetWithUnDo(*this, FElName, cut, KORVEX_UNDO_SETTER(TEl, SetEdiElName));
    // Called after the field holds the new name. The test is needed because calling an empty
    // std::function throws.
    if (RenamedListener()) RenamedListener()(*this);
}

void TEl::SetEdiAnker(const TAnkerRec& a) {
    SetWithUnDo(*this, FAnker, a, KORVEX_UNDO_SETTER(TEl, SetEdiAnker));
}

TVect TEl::GetEdiAnkerPos(const TAnkerRec& a) const {
    TVect p = FAbsPos;
    const TAnkerTyp fix[3] = {a.XFix, a.YFix, a.ZFix};
    const TKoord axes[3] = {TKoord::kx, TKoord::ky, TKoord::kz};
    // With position 100 and size 50 an axis gives 125 for ftMitte and 150 for ftPlus; every other
    // type leaves 100.
    for (int i = 0; i < 3; ++i) {
        if (fix[i] == ftMitte) p[axes[i]] += FSize[axes[i]] / 2;
        if (fix[i] == ftPlus) p[axes[i]] += FSize[axes[i]];
    }
    return p;
}

void TEl::EdiFillMinMaxPosRec(TVect& min, TVect& max) const {
    // Both vectors are only ever widened, so a caller can pass them through many elements; they
    // must start from a real box or from opposite extremes, as in EdiFlip.
    VectMin(min, FAbsPos);
    VectMax(max, DiaEckeFunc());
}

void TEl::SetEdiXAnkerTyp(TAnkerTyp t) {
    // The whole record is copied and set again, so the other axes keep their types and the undo
    // step covers the complete anchor.
    TAnkerRec a = FAnker;
    a.XFix = t;
    SetEdiAnker(a);
}

void TEl::SetEdiYAnkerTyp(TAnkerTyp t) {
    TAnkerRec a = FAnker;
    a.YFix = t;
    SetEdiAnker(a);
}

void TEl::SetEdiZAnkerTyp(TAnkerTyp t) {
    TAnkerRec a = FAnker;
    a.ZFix = t;
    SetEdiAnker(a);
}

void TEl::SetEdiFixed(bool value) {
    SetWithUnDo(*this, FEdiFixed, value, KORVEX_UNDO_SETTER(TEl, SetEdiFixed));
}

void TEl::SetEdiNoExpand(bool value) {
    SetWithUnDo(*this, FEdiNoExpand, value, KORVEX_UNDO_SETTER(TEl, SetEdiNoExpand));
}

void TEl::SetEdiTurnable(bool v) { SetWithUnDo(*this, FRunTurnable, v, KORVEX_UNDO_SETTER(TEl, SetEdiTurnable)); }

void TEl::SetEdiNoGlide(bool v) { SetWithUnDo(*this, FRunNoGlide, v, KORVEX_UNDO_SETTER(TEl, SetEdiNoGlide)); }

// ---- visual setters -------------------------------------------------------------------------

void TEl::SetVisColor(uint32_t c) {
    // Recorded first, because SetVisColorRun overwrites the old value.
    RecordEdit(*this, c, FVisColor, KORVEX_UNDO_SETTER(TEl, SetVisColor));
    SetVisColorRun(c);
}

void TEl::SetVisColorRun(uint32_t c) {
    // Products set their colour in every tick: an unchanged one leaves the line unwritten.
    if (FVisColor != c) FVisColor = c;
    // Called even when FVisColor is unchanged, since the paint colour may have been set apart from
    // it and has to come back.
    SetPaintColorRun(c);
}

void TEl::SetPaintColorRun(uint32_t c) {
    // An unchanged colour must not mark the element as changed in the run.
    if (FVisPaintColor == c) return;
    FVisPaintColor = c;
    SetSimChanged(true);
}

void TEl::SetVisGrafFilter(uint16_t filter) {
    // Leaving early also spares the views a new registration of the element.
    if (filter == FVisFilter) return;
    SetWithUnDo(*this, FVisFilter, filter, KORVEX_UNDO_SETTER(TEl, SetVisGrafFilter));
    VisOrderReRegister();
}

void TEl::SetVisShow3D(bool v) {
    SetWithUnDo(*this, FVisShow3d, v, KORVEX_UNDO_SETTER(TEl, SetVisShow3D));
    SetVisChanged3D(true);
}

void TEl::SetVisDirects(const TRichtungen& r) {
    if (r == FVisDirects) return;
    SetWithUnDo(*this, FVisDirects, r, KORVEX_UNDO_SETTER(TEl, SetVisDirects));
    VisOrderReRegister();
}

void TEl::SetVisIsOrgGr(bool v) {
    SetWithUnDo(*this, FVisIsOrgGr, v, KORVEX_UNDO_SETTER(TEl, SetVisIsOrgGr));
}

void TEl::SetVisImageRec(const TImageTypeRec& r) {
    SetWithUnDo(*this, FVisImageRec, r, KORVEX_UNDO_SETTER(TEl, SetVisImageRec));
    VisOrderReRegister();
    SetVisTurned2D(true);
    SetVisChanged3D(true);
}

std::string TEl::VisLblName() const {
    // A product shows what its generator chose: its bar code, or its id (also when it has no
    // name of its own, as products made in the scan have none).
    if (const auto* d = korvex::DynOf(this)) {
        // The bar code wins when both label flags are set. Elements that are not products show
        // their name even when it is empty.
        if (d->DynBaseData.DynBarCodeLabel) return std::to_string(d->DynBaseData.DynKennung);
        if (d->DynBaseData.DynNurIdLabel || FElName.empty()) return std::to_string(ID());
    }
    return FElName;
}

void TEl::EdiSelect() {
    // The message carries the bare address as a number; it does not keep the element alive until
    // it is handled.
    korvex::platform::MainFormQueue().Post(korvex::platform::MainFormMessage{
        korvex::msg::CmAnlAddSelected, static_cast<int64_t>(reinterpret_cast<intptr_t>(this)), 0, {}});
}

void TEl::EdiSelectGenauMich() {
    // Posted before the element's own message: the order in the queue is what leaves this element
    // alone selected.
    korvex::platform::MainFormQueue().Post(
        korvex::platform::MainFormMessage{korvex::msg::CmAnlageClearSelected, 1, 0, {}});
    EdiSelect();
}
