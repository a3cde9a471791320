/*
 * Creates products in its box while its bit signal is on. Tic3 checks the signal, the repeat time
 * and the place, then builds a product from the template FGenBaseData with its own size, colour
 * and ID. The new product goes into FGenDynList, which PlaceOccupied can search and which the
 * removal methods at the end keep free of products that are gone. Loading, setting defaults and
 * poking change the same template and fields, so a new value shows from the next product on.
 * Random sizes and colours come from FRandom, which Reseed starts after loading or setting
 * defaults.
 */
#include "elements/material/ElGenerator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ScopeGuard.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "drives/AntrBase.h"
#include "elements/material/ElDynDreh.h"
#include "elements/signal/SensorLists.h"
#include "plant/FieldList.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/IntfInfoList.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {
std::optional<uint32_t>& SeedOverride() {
    static std::optional<uint32_t> seed;
    return seed;
}

int32_t RoundEven(double v) { return korvex::RoundEvenInt32(v); }
}  // namespace

namespace korvex {
// Takes effect at the next Reseed; a generator already seeded goes on with its sequence.
void SetGeneratorRandomSeed(std::optional<uint32_t> seed) { SeedOverride() = seed; }
}  // namespace korvex

TElGenerator::TElGenerator() { Tics.Include(Tn3); }
TElGenerator::~TElGenerator() = default;

void TElGenerator::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    auto aktiv = korvex::Caption4("Aktiv", "Active", "Actif", "Activo");
    auto id = korvex::Caption4("Kennung", "ID", "ID", "ID");
    // The ID signal is created in the first phase only, while the captions and types below are set
    // in both. It has to exist before InitBlind is called on it.
    if (phase == iiCreate) IntfKennung = static_cast<TIntfInfo*>(NewIntfInfo(id));
    if (phase == iiCreate || phase == iiInit) {
        IntfBit()->InitBlind(aktiv, atBit, mbAusg);
        IntfKennung->InitBlind(id, atSWord, mbAusg);
    }
}

void TElGenerator::Reseed() {
    // With an override, generators draw the same sequence from their start, which makes a run
    // repeatable; otherwise the low 32 bits of the clock differ from start to start.
    const uint32_t seed = SeedOverride().value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    FRandom.seed(seed);
}

uint32_t TElGenerator::Random(uint32_t n) {
    // For 0 the upper bound n - 1 would wrap round to the largest 32-bit number. Otherwise the
    // result lies in 0 to n - 1. GetDynSize relies on the 0 for a size without deviation.
    if (n == 0) return 0;
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(FRandom);
}


void TElGenerator::JoinGlobalLists() {
    TElBitBase::JoinGlobalLists();
    // Told when a product leaves the plant (its generator list must forget it).
    AddToList(SimGlobals().DynAbmeldeListe);
    FGenBaseData.DynGenRec.GenDynList = &FGenDynList;
}

const korvex::TFieldList<TElGenerator>& TElGenerator::Fields() {
    using F = korvex::TFieldList<TElGenerator>;
    // Built at the first call and shared by the generators, so the steps get theirs as the
    // parameter g instead of capturing one.
    static const F list{
        // Version 'R' held the time in milliseconds and the product data in an older form;
        // older files are refused.
        F::Older('S',
                 [](TElGenerator& g, TZStream& s) {
                     // This branch serves files before 'S'; below 'R' it throws, which leaves
                     // version 'R' alone for LoadVersionR.
                     if (StreamFileVersion < 'R')
                         throw korvex::EStreamCorrupt("Generator '" + g.GetElName() +
                                                      "': Generatoren von Dateien vor Version 'R' werden nicht gelesen");
                     g.LoadVersionR(s);
                 }),
        F::Of(&TElGenerator::FDelay_SI, "Delay_SI")
            .Caption("Wiederholrate")
            .Unit(korvex::UnitSi(usTimeSet))
            .Default(5.0)
            .Since('S'),
        F::Of(&TElGenerator::FFDynSize, "DynSize").Caption("Größe").Default({250000, 250000, 250000}).Since('S'),
        F::Of(&TElGenerator::FSizeChange).Since('S'),
        F::Flags<uint8_t>().Since('S'),
        F::Bit(0, &TElGenerator::FEqualDynSize, "EqualDynSize").Caption("Wie Generator").Default(true),
        F::Step([](TElGenerator& g, TZStream& s) { g.FBuendig.StoreFeature(s); },
                [](TElGenerator& g, TZStream& s) { g.FBuendig.LoadFeature(s); })
            .Since('S'),
        F::Step([](TElGenerator& g, TZStream& s) { g.FGenBaseData.Store(s); },
                [](TElGenerator& g, TZStream& s) { g.FGenBaseData.Load(s); })
            .Since('S'),
        F::Reserve(&TElGenerator::ElGeneratorReserve).Since('S'),
        F::AfterLoad([](TElGenerator& g) {
            // A negative or undefined repeat time would create products at every scan.
            if (!(g.FDelay_SI >= 0) || !std::isfinite(g.FDelay_SI)) g.FDelay_SI = 5.0;
            // Owner and list are addresses in the running program, so they are bound to this
            // generator after the template has been read.
            g.FGenBaseData.OwnerGenOdDyn = &g;
            g.FGenBaseData.DynGenRec.GenDynList = &g.FGenDynList;
            g.Reseed();
        }),
        F::AfterDefaults([](TElGenerator& g) {
            g.SetVisColorRun(0x800080);
            g.FGenBaseData.Init(&g, 0);
            // Micrometres per second, thus 0.4 m/s; set after Init so that Init cannot replace it.
            g.FGenBaseData.DynVSpeed_my_s = 400000;
            g.Reseed();
        }),
    };
    return list;
}

// The order of the reads is the layout of the file: one left out or moved would shift the values
// after it.
void TElGenerator::LoadVersionR(TZStream& s) {
    TDynBaseData& d = FGenBaseData;
    // Divided as a floating-point number, so 1500 ms gives 1.5 s and not 1.
    FDelay_SI = s.ReadInteger() / 1000.0;
    s.ReadVect(FFDynSize);
    s.ReadVect(FSizeChange);
    d.DynVSpeed_my_s = s.ReadInteger();
    FEqualDynSize = s.ReadBoolean();
    d.DynRandomColor = s.ReadBoolean();
    d.DynNormalColor = static_cast<uint32_t>(s.ReadColor());
    // Taken before the read, so that the error points at the start of the bad value.
    const size_t depthAt = s.FilePos();
    const int32_t depth_mm = s.ReadInteger();
    // Millimetres then; micrometres now, within the plant's coordinate range.
    if (depth_mm < -MaxPlantCoord / 1000 || depth_mm > MaxPlantCoord / 1000)
        s.Corrupt("sink-in depth of " + std::to_string(depth_mm) + " mm", depthAt);
    // The range check has to come first, as a large value times 1000 would overflow 32 bits. A
    // depth of 25 mm becomes 25000.
    d.DynEinsinkTiefe_my = depth_mm * 1000;
    FFGenOpts = s.ReadByte();
    // One bit per property: a byte of 19 is 1 + 2 + 16 and gives storable, turnable and only Z.
    d.DynStorable = FFGenOpts & 1;
    d.DynTurnable = FFGenOpts & 2;
    d.DynCenterPoints = FFGenOpts & 4;
    d.DynEdgePoints = FFGenOpts & 8;
    d.DynOnlyZ = FFGenOpts & 16;
    d.DynFillable = FFGenOpts & 32;
    // Stands in for the sixth flag of the word, which has no field; without it the later flags
    // would take their neighbours' bits.
    bool unused = false;
    s.ReadWordFlags({&d.DynSichtBarWieGen, &d.DynInaktivDyn, &d.DynMitLabel, &d.DynBarCodeLabel,
                     &d.DynGenRec.ListAktiv, &unused, &d.DynKeineInnenEcken, &d.DynNurX_Kolli, &d.DynNurY_Kolli,
                     &d.DynNurZ_Kolli, &d.DynNurIdLabel, &d.DynRfidLabel, &d.DynLines3D, &d.DynSolid3D});
    FBuendig.LoadV40(s);
    // The older form had no "none": such an axis was centred.
    for (int32_t axis = 0; axis < 3; ++axis)
        if (FBuendig.Axis(axis) == tb2None) FBuendig.SetBuendig(axis, tb2Mit);
    s.ReadImgType(d.DynImageTypeRec);
    if (d.DynImageTypeRec.IType == itNull) d.DynImageTypeRec = TImageTypeRec::OfType(itQuad);
    for (uint32_t& r : ElGeneratorReserve) r = s.ReadDWord();
    // Older files may hold the ID signal as an unsigned word; it gets the signed type that
    // IntfInfoNames gives a new one.
    if (IntfKennung && IntfKennung->AmorphType() == atUWord) IntfKennung->SetAmorphType(atSWord);
}

void TElGenerator::EdiFlip(const TMatrixx& flip) {
    TElBitBase::EdiFlip(flip);
    FBuendig.FlipEdit(flip);
}

void TElGenerator::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    IntfInfosDoAfterLoad(FIntfInfos);
}

// ---- the scan ----

bool TElGenerator::PlaceOccupied() {
    // Prepares this box for the QuickOverLapp calls below, so it comes before the first of them.
    InitQuickOverlapp();
    // Rotatable products are not in the product list: a generator of them would make each
    // new one inside the last while that one still stands in the place. Their box holds
    // them in every orientation; the turned tests say whether the body itself is there.
    auto turnedHere = [this](TEl* d) {
        // The box test comes first and spares most distant products the costlier turned tests.
        return !d->FModulIsUnTot && QuickOverLapp(*d) && (d->OverLapp1(*this) || d->OverLapp2(*this));
    };
    // With its own list active the generator looks at its own products alone; one from elsewhere
    // standing in the place does not hold it back.
    if (FGenBaseData.DynGenRec.ListAktiv) {
        for (TEl* d : FGenDynList)
            if (!d->FModulIsUnTot && QuickOverLapp(*d) && (!d->FRunTurnable || turnedHere(d))) return true;
        return false;
    }
    // The products near the box, through the plant's product grid.
    std::vector<TEl*> found;
    korvex::ProductSearch().OverlappingDyns(*this, found);
    if (!found.empty()) return true;
    // Rotatable products are searched only by a generator that makes such products itself; an
    // ordinary one decides by the grid alone.
    if (FGenBaseData.DynTurnable)
        for (TEl* d : korvex::SensorLists().DrehDynListe)
            if (turnedHere(d)) return true;
    return false;
}

// Gives the ID for the next product, from the signal if one is connected, otherwise from the fixed
// value. For atSingle the result is the bit pattern of the float, not its rounded value: 1.0 gives
// 0x3F800000. In the default case the word is extended with its sign, so 0xFFFF gives -1.
int32_t TElGenerator::Kennung() const {
    TIntfInfo* k = IntfKennung;
    const TAmorphType t = k->AmorphType();
    if (k->Used()) {
        switch (t) {
            case atSDWord: return static_cast<int32_t>(k->GD());
            case atSingle: return static_cast<int32_t>(korvex::FloatCell(k->GS()));
            default: return static_cast<int16_t>(k->GW());
        }
    }
    const double f = k->FixedValue();
    if (t == atSingle) return static_cast<int32_t>(korvex::FloatCell(static_cast<float>(f)));
    // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return RoundEven(f);
}

TIntfInfo* TElGenerator::BitSignal() {
    return FBitSignal.Get([this] { return IntfBit(); });
}

// Lists addresses that Tic3 reads even in a scan without a new product. Nothing is read through
// them here, and the other ticks add nothing of the generator's own.
void TElGenerator::ScanMemory(TTicNum t, std::vector<const void*>& out) const {
    TElBitBase::ScanMemory(t, out);
    if (t != Tn3) return;
    out.push_back(&ScriptIsRun);
    out.push_back(&FBitSignal);  // with the time of the next product, the delay and the flags
    if (const TIntfInfo* bit = IntfBit()) bit->BitScanMemory(out);
}

void TElGenerator::Tic3() {
    if (!ScriptIsRun) RunScript();
    // Cleared at the start, so scripts see the bit on just for the scan in which a product is
    // made.
    FGenerateDyn = false;
    TIntfInfo* bit = BitSignal();
    // A signal that is not connected counts as off.
    const bool b = bit->Used() && bit->GX();
    const bool rising = b && !FLastIntf;
    // Stored before the first return, so that an edge counts in one scan only, whether or not it
    // leads to a product.
    FLastIntf = b;
    const int64_t vt = SimGlobals().VirtualTime();
    if (!b) {
        // While the signal is off the waiting time is dropped. After a product at 1000 ms with 5 s
        // delay the next is due at 6000; off at 2000 and on again at 2100 gives one at 2100 if the
        // place is free.
        EndTime = vt;
        return;
    }
    // A delay of 0 means one product per rising edge. If the place is taken in that scan, the edge
    // passes without a product.
    if (FDelay_SI == 0 && !rising) return;
    if (vt < EndTime) return;
    if (!FGenBaseData.DynInaktivDyn) {
        // EndTime stays in the past here, so with a delay above 0 the place is tried again in each
        // scan until it is free.
        if (PlaceOccupied()) return;
    } else if (!rising) {
        // Inactive products are made without a look at the place, therefore once per edge and not
        // again after the delay.
        return;
    }
    FGenerateDyn = true;
    // Counts from this scan, not from the time that was due, so a wait for the place moves the
    // later products too. At 10000 ms with 2.5 s the next is due at 12500.
    EndTime = vt + RoundEven(korvex::SiToMs(FDelay_SI));
    // Half the box, relative to its corner; both branches below use it for the centre.
    FHotSpot = {FSize.kx / 2, FSize.ky / 2, FSize.kz / 2};

    TVect size, centre;
    if (FEqualDynSize) {
        size = FSize;
        centre = FAbsPos;
        VectAdd(centre, FHotSpot);
    } else {
        GetDynSize(size);
        const int32_t pos[3] = {FAbsPos.kx, FAbsPos.ky, FAbsPos.kz};
        const int32_t gen[3] = {FSize.kx, FSize.ky, FSize.kz};
        const int32_t hot[3] = {FHotSpot.kx, FHotSpot.ky, FHotSpot.kz};
        const int32_t dyn[3] = {size.kx, size.ky, size.kz};
        int32_t c[3];
        for (int32_t i = 0; i < 3; ++i) {
            // Each axis is aligned on its own. With the box from 0 to 1000000 and a product of
            // 250000 the centre is 125000 for tb2Lks, 875000 for tb2Rec and 500000 otherwise.
            switch (FBuendig.Axis(i)) {
                case tb2Lks: c[i] = pos[i] + dyn[i] / 2; break;
                case tb2Rec: c[i] = pos[i] + gen[i] - dyn[i] / 2; break;
                default: c[i] = pos[i] + hot[i]; break;
            }
        }
        centre = {c[0], c[1], c[2]};
    }

    // A copy for this one product: the drawn colour and the ID go into it and leave the template
    // as it was.
    TDynBaseData base;
    base.Init(nullptr, 0);
    base.AssignFrom(FGenBaseData);
    // This and the values below follow AssignFrom, so that they replace what came over from the
    // template.
    base.OwnerGenOdDyn = this;
    base.DynNormalColor = GetDynColor();
    base.DynGenRec.GenDynList = &FGenDynList;
    base.DynKennung = Kennung();
    TElDynamik* dyn = nullptr;
    {
        // Runs at the end of the block, also when the creation throws.
        korvex::ScopeExit release([&] { base.Release(); });
        // The class by the flags: turnable ones rotatable, storable ones kept with the plant.
        if (FGenBaseData.DynTurnable)
            dyn = korvex::CreateDynDreh(centre, size, base, FGenBaseData.DynStorable);
        else
            dyn = korvex::CreateDynamik(centre, size, base);
    }
    // Reached only after a creation that did not throw. EndTime has moved on by then, so a failed
    // creation is not tried again before the delay is over.
    FGenDynList.Add(dyn);
    if (FGenBaseData.DynSichtBarWieGen) {
        dyn->FVisDirects = FVisDirects;
        dyn->FVisFilter = FVisFilter;
    }
}

// ---- properties ----

void TElGenerator::GetDynSize(TVect& size) {
    auto one = [this](int32_t nominal, int32_t dev) {
        // Widened first, because the smallest 32-bit number has no positive counterpart. The sign
        // of the deviation does not matter.
        const int64_t d = std::abs(int64_t(dev));
        // The size lies from nominal - d to nominal + d - 1: 250000 with 10000 gives 240000 to
        // 259999. Twice the largest d is just above 32 bits, hence the limit.
        return static_cast<int32_t>(nominal + int64_t(Random(static_cast<uint32_t>(std::min<int64_t>(2 * d, UINT32_MAX)))) - d);
    };
    // The braces fix the order of the draws as X, Y, Z, so one seed gives the same sizes each
    // time.
    size = {one(FFDynSize.kx, FSizeChange.kx), one(FFDynSize.ky, FSizeChange.ky), one(FFDynSize.kz, FSizeChange.kz)};
}

uint32_t TElGenerator::GetDynColor() {
    const uint32_t c = FGenBaseData.DynRandomColor ? Random(0xFFFFFF) : FGenBaseData.DynNormalColor;
    // White becomes black. A random colour ends at 0xFFFFFE, so this concerns the fixed colour.
    return c == 0xFFFFFF ? 0 : c;
}

int32_t TElGenerator::GetSizeChange(int32_t axis) const {
    // An index other than 0 or 1 reads Z; SetSizeChange checks the range before it asks.
    return axis == 0 ? FSizeChange.kx : (axis == 1 ? FSizeChange.ky : FSizeChange.kz);
}

void TElGenerator::SetSizeChange(int32_t axis, int32_t v) {
    // An unchanged value leaves here and so adds no undo step.
    if (axis < 0 || axis > 2 || GetSizeChange(axis) == v) return;
    // The undo step has to be made before the field is written, since it takes the old value from
    // GetSizeChange. Playing it back comes through this method again.
    if (TUnDoEditColl* coll = NeedUnDoEditColl())
        TUnDoEditIdx<int32_t, int32_t>::Create(
            coll, axis, v, GetSizeChange(axis),
            [](TModul& m, int32_t i, const int32_t& x) {
                if (auto* g = korvex::OfFamily<TElGenerator>(&m)) g->SetSizeChange(i, x);
            },
            "SetSizeChange", this);
    (axis == 0 ? FSizeChange.kx : (axis == 1 ? FSizeChange.ky : FSizeChange.kz)) = v;
}

// ---- peeks and pokes ----

std::unique_ptr<TPokeList> TElGenerator::PokeProcList() {
    auto list = TElBitBase::PokeProcList();
    // The procedures come from EdiElemNumSetMethod, so a poke from this list and one by number do
    // the same.
    list->Add("Dynamik Size X", EdiElemNumSetMethod(pnDynSizeX, 0), pnDynSizeX, ptWord);
    list->Add("Dynamik Size Y", EdiElemNumSetMethod(pnDynSizeY, 0), pnDynSizeY, ptWord);
    list->Add("Dynamik Size Z", EdiElemNumSetMethod(pnDynSizeZ, 0), pnDynSizeZ, ptWord);
    list->Add("Dynamik Color", EdiElemNumSetMethod(pnDynColor, 0), pnDynColor, ptDWord);
    return list;
}

namespace {
// A number in this table needs its case in EdiElemNumGetMethod, and with rwRW one in
// EdiElemNumSetMethod too.
const TAntrDeklaName GeneratorNames[] = {
    {korvex::kw::RepeatRate, pnWiederholRate, ptReal, u_s, rwRW},
    {korvex::kw::DynSizeX, pnDynSizeX, ptInt, u_mm, rwRW},
    {korvex::kw::DynSizeY, pnDynSizeY, ptInt, u_mm, rwRW},
    {korvex::kw::DynSizeZ, pnDynSizeZ, ptInt, u_mm, rwRW},
    {korvex::kw::DynColor, pnDynColor, ptDWord, u_RGB, rwRW},
    {korvex::kw::DynLines3D, pnDynLines3D, ptBit, u_bool, rwRW},
    {korvex::kw::DynSolid3D, pnDynSolid3D, ptBit, u_bool, rwRW},
    {korvex::kw::GenerateDyn, pnGenerateDyn, ptBit, u_bool, rwR},
};
}  // namespace

bool TElGenerator::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, GeneratorNames, nameUpper, rec, list) ||
           TElBitBase::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElGenerator::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    auto size = [this](int32_t TVect::*axis) {
        // Takes the axis by value, because the procedure outlives this call. It reads whole
        // millimetres in 16 bits: 250000 gives 250.
        return [this, axis](uint32_t& v) {
            v = static_cast<uint16_t>(static_cast<int16_t>(RoundEven(korvex::MyToMm(FFDynSize.*axis))));
        };
    };
    // Holds a reference to the generator's own flag, so the procedure may be called only while the
    // generator exists. An on bit reads as all ones.
    auto flag = [](const bool& f) { return [&f](uint32_t& v) { v = f ? 0xFFFFFFFFu : 0u; }; };
    switch (num) {
        case pnDynSizeX: return size(&TVect::kx);
        case pnDynSizeY: return size(&TVect::ky);
        case pnDynSizeZ: return size(&TVect::kz);
        case pnDynColor: return [this](uint32_t& v) { v = FGenBaseData.DynNormalColor; };
        case pnDynLines3D: return flag(FGenBaseData.DynLines3D);
        case pnDynSolid3D: return flag(FGenBaseData.DynSolid3D);
        case pnGenerateDyn: return flag(FGenerateDyn);
        case pnWiederholRate: return [this](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(FDelay_SI)); };
        default: return TElBitBase::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElGenerator::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    auto size = [this](int32_t TVect::*axis) {
        // The low 16 bits are signed millimetres: 250 sets 250000, and the largest, 32767, still
        // fits after the multiplication.
        return [this, axis](uint32_t& v) { FFDynSize.*axis = static_cast<int16_t>(v) * 1000; };
    };
    switch (num) {
        case pnDynSizeX: return size(&TVect::kx);
        case pnDynSizeY: return size(&TVect::ky);
        case pnDynSizeZ: return size(&TVect::kz);
        // Has no visible effect while DynRandomColor is on, as GetDynColor then draws instead.
        case pnDynColor: return [this](uint32_t& v) { FGenBaseData.DynNormalColor = v; };
        case pnDynLines3D: return [this](uint32_t& v) { FGenBaseData.DynLines3D = v != 0; };
        case pnDynSolid3D: return [this](uint32_t& v) { FGenBaseData.DynSolid3D = v != 0; };
        case pnWiederholRate:
            return [this](uint32_t& v) {
                const double d = korvex::CellFloat(v);
                // A negative, infinite or NaN time is ignored and the old one stays, the same rule
                // as after loading; Tic3 turns the value into whole milliseconds.
                if (d >= 0 && std::isfinite(d)) FDelay_SI = d;
            };
        default: return TElBitBase::EdiElemNumSetMethod(num, subNr);
    }
}

void TElGenerator::RemoveAusLokalenListen(TModul* removed) {
    TElBitBase::RemoveAusLokalenListen(removed);
    if (auto* el = korvex::ElOf(removed)) FGenDynList.Remove(el);
}

void TElGenerator::ProductsGone(const korvex::TGoneProducts& gone, bool) {
    // Of a product only the list of those made here knows.
    const auto& mine = FGenDynList.Items();
    // Leaves early when none of the products is from here, which saves the copy below.
    if (std::none_of(mine.begin(), mine.end(), [&](const TEl* el) { return gone.Contains(el); })) return;
    // Goes through a copy, since Remove changes the list that mine refers to.
    for (TEl* el : std::vector<TEl*>(mine))
        if (gone.Contains(el)) FGenDynList.Remove(el);
}

void TElGenerator::ForgetFreed(TModul* freed) {
    TElBitBase::ForgetFreed(freed);
    // PlaceOccupied follows the pointers in this list, so a freed product must not stay in it.
    if (auto* el = korvex::ElOf(freed)) FGenDynList.Remove(el);
}
