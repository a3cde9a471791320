#include "plant/ElDyn.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "core/SiUnits.h"
#include "core/XStream.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"

namespace korvex {
bool MarkerAddErlaubt = false;
bool MarkerMassenLoeschung = false;
}  // namespace korvex

// ---- change record ---------------------------------------------------------------------------

void TChangeBaseData::Store(TZStream& s) const {
    uint32_t w[2] = {0, 0};
    for (int32_t i = 0; i < ChgFlagCount; ++i)
        if (Flags[static_cast<std::size_t>(i)]) w[i / 32] |= 1u << (i % 32);
    s.WriteDWord(w[0]);
    s.WriteDWord(w[1]);
}

void TChangeBaseData::Load(TZStream& s) {
    uint32_t w[2];
    w[0] = s.ReadDWord();
    w[1] = s.ReadDWord();
    for (int32_t i = 0; i < ChgFlagCount; ++i) Flags[static_cast<std::size_t>(i)] = (w[i / 32] >> (i % 32)) & 1u;
}

// ---- base data -------------------------------------------------------------------------------

void TDynBaseData::Init(TEl* owner, int32_t imageId) {
    *this = TDynBaseData{};
    OwnerGenOdDyn = owner;
    DynImageClass = imageId;
}

void TDynBaseData::CopyValues(const TDynBaseData& v, const TChangeBaseData& c) {
    auto copy = [&](TChgFlag f, auto& dst, const auto& src) {
        if (c.Get(f)) dst = src;
    };
    copy(ChgNormalColor, DynNormalColor, v.DynNormalColor);
    copy(ChgAlarmColor, DynAlarmColor, v.DynAlarmColor);
    copy(ChgRandomColor, DynRandomColor, v.DynRandomColor);
    copy(ChgKennung, DynKennung, v.DynKennung);
    copy(ChgEinsinkTiefe_my, DynEinsinkTiefe_my, v.DynEinsinkTiefe_my);
    copy(ChgVSpeed_my_s, DynVSpeed_my_s, v.DynVSpeed_my_s);
    copy(ChgClass, DynClass, v.DynClass);
    copy(ChgSichtBarWieGen, DynSichtBarWieGen, v.DynSichtBarWieGen);
    copy(ChgInSensitiv, DynInSensitiv, v.DynInSensitiv);
    copy(ChgInVisible, DynInVisible, v.DynInVisible);
    copy(ChgUnGreifbar, DynUnGreifbar, v.DynUnGreifbar);
    for (std::size_t i = 0; i < DynBaseBoolRes.size(); ++i)
        copy(static_cast<TChgFlag>(ChgBaseBoolRes3 + i), DynBaseBoolRes[i], v.DynBaseBoolRes[i]);
    copy(ChgImageTypeRec, DynImageTypeRec, v.DynImageTypeRec);
    copy(ChgTurnable, DynTurnable, v.DynTurnable);
    copy(ChgStorable, DynStorable, v.DynStorable);
    copy(ChgCenterPoints, DynCenterPoints, v.DynCenterPoints);
    copy(ChgEdgePoints, DynEdgePoints, v.DynEdgePoints);
    copy(ChgOnlyZ, DynOnlyZ, v.DynOnlyZ);
    copy(ChgFillable, DynFillable, v.DynFillable);
    copy(ChgInaktivDyn, DynInaktivDyn, v.DynInaktivDyn);
    copy(ChgMitLabel, DynMitLabel, v.DynMitLabel);
    copy(ChgBarCodeLabel, DynBarCodeLabel, v.DynBarCodeLabel);
    copy(ChgNurIdLabel, DynNurIdLabel, v.DynNurIdLabel);
    copy(ChgRfidLabel, DynRfidLabel, v.DynRfidLabel);
    copy(ChgGenRec, DynGenRec, v.DynGenRec);
    copy(ChgKeineInnenEcken, DynKeineInnenEcken, v.DynKeineInnenEcken);
    copy(ChgNurX_Kolli, DynNurX_Kolli, v.DynNurX_Kolli);
    copy(ChgNurY_Kolli, DynNurY_Kolli, v.DynNurY_Kolli);
    copy(ChgNurZ_Kolli, DynNurZ_Kolli, v.DynNurZ_Kolli);
    copy(ChgLines3D, DynLines3D, v.DynLines3D);
    copy(ChgSolid3D, DynSolid3D, v.DynSolid3D);
    copy(ChgImageClass, DynImageClass, v.DynImageClass);
}

// Stored layout (ours): colours, numbers, class name, flag words, image type, reserves,
// image identification, then a presence byte and the change record.
void TDynBaseData::Store(TZStream& s) const {
    s.WriteDWord(DynNormalColor);
    s.WriteDWord(DynAlarmColor);
    s.WriteInteger(DynKennung);
    s.WriteInteger(DynEinsinkTiefe_my);
    s.WriteInteger(DynVSpeed_my_s);
    s.WriteString(DynClass);
    s.WriteDworFlags({DynRandomColor, DynSichtBarWieGen, DynInSensitiv, DynInVisible, DynUnGreifbar,
                      DynBaseBoolRes[0], DynBaseBoolRes[1], DynBaseBoolRes[2], DynBaseBoolRes[3], DynBaseBoolRes[4],
                      DynTurnable, DynStorable, DynCenterPoints, DynEdgePoints, DynOnlyZ, DynFillable, DynInaktivDyn,
                      DynMitLabel, DynBarCodeLabel, DynNurIdLabel, DynRfidLabel, DynKeineInnenEcken, DynNurX_Kolli,
                      DynNurY_Kolli, DynNurZ_Kolli, DynLines3D, DynSolid3D});
    s.WriteByte(DynImageTypeRec.IType);
    s.WriteByte(DynImageTypeRec.ISubType1);
    s.WriteByte(DynImageTypeRec.ISubType2);
    s.WriteByte(DynImageTypeRec.ISubType3);
    s.WriteByte(ResByte0);
    s.WriteWord(ResWord0);
    s.WriteDWord(ResDWord1);
    s.WriteSingle(ResReal0);
    s.WriteSingle(ResReal1);
    s.WriteVect(ResVect0);
    s.WriteVect(ResVect1);
    s.WriteInteger(DynImageClass);
    s.WriteBoolean(PChgDat != nullptr);
    if (PChgDat) PChgDat->Store(s);
}

void TDynBaseData::Load(TZStream& s) {
    DynNormalColor = s.ReadDWord();
    DynAlarmColor = s.ReadDWord();
    DynKennung = s.ReadInteger();
    DynEinsinkTiefe_my = s.ReadInteger();
    DynVSpeed_my_s = s.ReadInteger();
    DynClass = s.ReadString();
    s.ReadDWorFlags({&DynRandomColor, &DynSichtBarWieGen, &DynInSensitiv, &DynInVisible, &DynUnGreifbar,
                     &DynBaseBoolRes[0], &DynBaseBoolRes[1], &DynBaseBoolRes[2], &DynBaseBoolRes[3],
                     &DynBaseBoolRes[4], &DynTurnable, &DynStorable, &DynCenterPoints, &DynEdgePoints, &DynOnlyZ,
                     &DynFillable, &DynInaktivDyn, &DynMitLabel, &DynBarCodeLabel, &DynNurIdLabel, &DynRfidLabel,
                     &DynKeineInnenEcken, &DynNurX_Kolli, &DynNurY_Kolli, &DynNurZ_Kolli, &DynLines3D, &DynSolid3D});
    DynImageTypeRec.IType = s.ReadByte();
    DynImageTypeRec.ISubType1 = s.ReadByte();
    DynImageTypeRec.ISubType2 = s.ReadByte();
    DynImageTypeRec.ISubType3 = s.ReadByte();
    ResByte0 = s.ReadByte();
    ResWord0 = s.ReadWord();
    ResDWord1 = s.ReadDWord();
    ResReal0 = s.ReadSingle();
    ResReal1 = s.ReadSingle();
    s.ReadVect(ResVect0);
    s.ReadVect(ResVect1);
    DynImageClass = s.ReadInteger();
    if (s.ReadBoolean()) {
        PChgDat = std::make_shared<TChangeBaseData>();
        PChgDat->Load(s);
    } else {
        PChgDat.reset();
    }
}

void TDynBaseData::SendData(TXStream& x) {
    ResByte0 = 0;
    ResWord0 = 0;
    ResDWord1 = 0;
    ResReal0 = 0;
    ResReal1 = 0;
    ResVect0 = {};
    ResVect1 = {};
    x.WriteColor(static_cast<int32_t>(DynNormalColor));
    x.WriteColor(static_cast<int32_t>(DynAlarmColor));
    x.WriteBoolean(DynRandomColor);
    x.WriteInteger(DynKennung);
    x.WriteInteger(DynEinsinkTiefe_my);
    x.WriteInteger(DynVSpeed_my_s);
    x.WriteInteger(0);  // the product class does not travel
    x.WriteBoolean(DynSichtBarWieGen);
    x.WriteByteFlags({DynInSensitiv, DynInVisible, DynUnGreifbar, DynBaseBoolRes[0], DynBaseBoolRes[1],
                      DynBaseBoolRes[2], DynBaseBoolRes[3], DynBaseBoolRes[4]});
    for (bool b : {DynTurnable, DynStorable, DynCenterPoints, DynEdgePoints, DynOnlyZ, DynFillable, DynInaktivDyn,
                   DynGenRec.ListAktiv, DynMitLabel, DynBarCodeLabel, DynNurIdLabel, DynKeineInnenEcken, DynNurX_Kolli,
                   DynNurY_Kolli, DynNurZ_Kolli, DynRfidLabel, DynLines3D, DynSolid3D})
        x.WriteBoolean(b);
    x.WriteByte(ResByte0);
    x.WriteWord(ResWord0);
    x.WriteDWord(ResDWord1);
    x.WriteReal(ResReal0);
    x.WriteReal(ResReal1);
    x.WriteVect(ResVect0);
    x.WriteVect(ResVect1);
    x.WriteByte(DynImageTypeRec.IType);
    x.WriteByte(DynImageTypeRec.ISubType1);
    x.WriteByte(DynImageTypeRec.ISubType2);
    x.WriteByte(DynImageTypeRec.ISubType3);
}

void TDynBaseData::ReceiveData(TXStream& x) {
    DynNormalColor = static_cast<uint32_t>(x.ReadColor());
    DynAlarmColor = static_cast<uint32_t>(x.ReadColor());
    DynRandomColor = x.ReadBoolean();
    DynKennung = x.ReadInteger();
    DynEinsinkTiefe_my = x.ReadInteger();
    DynVSpeed_my_s = x.ReadInteger();
    (void)x.ReadInteger();  // no product class
    DynSichtBarWieGen = x.ReadBoolean();
    x.ReadByteFlags({&DynInSensitiv, &DynInVisible, &DynUnGreifbar, &DynBaseBoolRes[0], &DynBaseBoolRes[1],
                     &DynBaseBoolRes[2], &DynBaseBoolRes[3], &DynBaseBoolRes[4]});
    for (bool* b : {&DynTurnable, &DynStorable, &DynCenterPoints, &DynEdgePoints, &DynOnlyZ, &DynFillable,
                    &DynInaktivDyn, &DynGenRec.ListAktiv, &DynMitLabel, &DynBarCodeLabel, &DynNurIdLabel,
                    &DynKeineInnenEcken, &DynNurX_Kolli, &DynNurY_Kolli, &DynNurZ_Kolli, &DynRfidLabel, &DynLines3D,
                    &DynSolid3D})
        *b = x.ReadBoolean();
    ResByte0 = x.ReadByte();
    ResWord0 = x.ReadWord();
    ResDWord1 = x.ReadDWord();
    ResReal0 = static_cast<float>(x.ReadReal());
    ResReal1 = static_cast<float>(x.ReadReal());
    x.ReadVect(ResVect0);
    x.ReadVect(ResVect1);
    DynImageTypeRec.IType = x.ReadByte();
    DynImageTypeRec.ISubType1 = x.ReadByte();
    DynImageTypeRec.ISubType2 = x.ReadByte();
    DynImageTypeRec.ISubType3 = x.ReadByte();
}

// ---- marks -----------------------------------------------------------------------------------

void TMarkerList::AddMarker_I(TEl* owner, TEl* marker) {
    if (!korvex::MarkerAddErlaubt || !owner || !marker) return;
    TVect rel{};
    if (const auto* turned = korvex::DrehOf(owner); turned && owner->FRunTurnable) {
        // Centre to centre, in the owner's unturned frame (the owner turns it back out).
        rel = marker->GetCenter();
        VectAdd(rel, VectNeg(owner->GetCenter()));
        VectAdd(rel, VectNeg(turned->Matrix.Vref));
        rel = ReverseMatrix(turned->Matrix).Mul(rel);
        VectAdd(rel, turned->Matrix.Vref);
    } else {
        rel = marker->FAbsPos;
        VectAdd(rel, VectNeg(owner->FAbsPos));
    }
    FItems.push_back({marker, rel});
}

void TMarkerList::AddMarker_II(TEl* marker, const TVect& relPos) {
    if (!korvex::MarkerAddErlaubt || !marker) return;
    FItems.push_back({marker, relPos});
}

void TMarkerList::RemoveOneMarker(TEl* marker) {
    if (korvex::MarkerMassenLoeschung) return;
    std::erase_if(FItems, [&](const Entry& e) { return e.Marker == marker; });
}

// ---- products --------------------------------------------------------------------------------

TElDyn::TElDyn() = default;

void TElDyn::JoinGlobalLists() {
    PlantLists().NormDynListe.PrefetchMember(this);  // asked with the lists the element joins
    TElVis::JoinGlobalLists();
    AddToList(PlantLists().NormDynListe);
}

namespace {
// Keeps the first n entries of a list that was compacted in place: the shrink only moves
// the end, where resize (which may grow) is an out-of-line call in every tick.
template <class V>
void KeepFirst(V& v, std::size_t n) noexcept {
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(n), v.end());
}

korvex::TDynFuellungMaker& FuellungMakerSlot() {
    static korvex::TDynFuellungMaker maker = nullptr;
    return maker;
}
}  // namespace

void korvex::SetDynFuellungMaker(TDynFuellungMaker maker) { FuellungMakerSlot() = maker; }

// Bit 2 of the flags tells that the liquid of a filled product follows; products without
// one are written as before.
void TElDyn::Store(TZStream& s) {
    TElVis::Store(s);
    DynBaseData.Store(s);
    s.WriteByteFlags({DynInTunnel, Gemangelt, FFuellung != nullptr});
    if (FFuellung) FFuellung->Store(s);
}

void TElDyn::Load(TZStream& s) {
    TElVis::Load(s);
    DynBaseData.Load(s);
    bool filled = false;
    s.ReadByteFlags({&DynInTunnel, &Gemangelt, &filled});
    FFuellung.reset();
    if (!filled) return;
    const korvex::TDynFuellungMaker make = FuellungMakerSlot();
    const std::string broken = "Datei ist beschädigt: Inhalt von '" + GetElName() + "'";
    if (!make) throw korvex::EStreamCorrupt(broken);
    FFuellung = make();
    if (!FFuellung->Load(s)) throw korvex::EStreamCorrupt(broken);
}

double TElDyn::GetFuellung_SI() const { return FFuellung ? FFuellung->Menge_m3() : 0; }

double TElDyn::GetVolumen_SI() const {
    if (!FFuellung) return 0;
    return korvex::MyToSi(FSize.kx) * korvex::MyToSi(FSize.ky) * korvex::MyToSi(FSize.kz);
}

void TElDyn::FuellungGeaendert() {
    if (!FFuellung) return;
    FFuellung->Folge(*this);
    SetSimChanged(true);
}

void TElDyn::RunMoveRelativOhneBrueder(const TVect& v) {
    TElVis::RunMoveRelativOhneBrueder(v);
    if (!(v == korvex::NullVect) && !FPaarTest) FPaarTest = true;
    // Marks travel with their carrier.
    for (int32_t i = 0; i < FMarkerList.Count(); ++i)
        if (TEl* m = FMarkerList.GetMarker(i); m && !m->FModulIsUnTot) m->RunMoveRelativOhneBrueder(v);
    korvex::ProductSearch().Moved(this);
}

void TElDyn::SetAbsPos(const TVect& p) {
    TElVis::SetAbsPos(p);
    // A rotatable product is placed in every tick: the flag's line stays unwritten once set.
    if (!FPaarTest) FPaarTest = true;
    korvex::ProductSearch().Moved(this);
}

void TElDyn::BoxChanged() {
    TElVis::BoxChanged();
    FPaarTest = true;
    korvex::ProductSearch().Moved(this);
}

void TElDyn::MacheModulUnTot() {
    if (FModulIsUnTot) return;
    BecomeUndeadQuietly();
    korvex::StickerAbmelden(this);
    if (!korvex::TProductRemovalBatch::Defer(this)) SimGlobals().DynAbmeldeListe.RemoveAusLokalenListen(this);
}

void TElDyn::ModulWerdeUnTot() {
    {
        // Every mark goes at once; single removals are skipped meanwhile.
        korvex::MarkerMassenLoeschung = true;
        for (int32_t i = 0; i < FMarkerList.Count(); ++i)
            if (TEl* m = FMarkerList.GetMarker(i)) m->MacheModulUnTot();
        FMarkerList.Clear();
        korvex::MarkerMassenLoeschung = false;
    }
    if (FFuellung) FFuellung->Abmelden();
    TElVis::ModulWerdeUnTot();
}

// The cache lines of the fields that the walks over all products read (see TElDyn): the
// pushers' kept answers (the passes); the other kept answers (tick 4); the marks with the
// aligner, the sink-in depth, the fall speed and the grip flag (tick 4); the line that
// tick 4, the passes and phase 5 read: the base data's last fields, the liquid, the place in
// the search, the tunnel, pair and pass flags, the derived product's flags, hook and colour
// of phase 5; the corners, two a line on four lines.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
TElDynamik::TElDynamik() {
    constexpr auto line = [](std::size_t offset) { return offset / 64; };
    static_assert(alignof(TElDynamik) == 64);
    static_assert(line(offsetof(TElDynamik, FNearPushers)) ==
                  line(offsetof(TElDynamik, FNearPushers) + sizeof(korvex::TNearPushers) - 1));
    static_assert(offsetof(TElDynamik, FNear) % 64 == 0);
    static_assert(line(offsetof(TElDynamik, FMarkerList)) == line(offsetof(TElDynamik, DynBaseData.DynUnGreifbar)));
    // From the first to the last field of the line, in the order of their declarations.
    static_assert(offsetof(TElDynamik, DynBaseData.DynGenRec) % 64 == 0 &&
                  line(offsetof(TElDynamik, FPhase5ColorSet)) == line(offsetof(TElDynamik, DynBaseData.DynGenRec)));
    static_assert(offsetof(TElDynamik, FEcken) % 64 == 0 && sizeof(TElDynamik::FEcken) == 4 * 64);
    Tics.Include(Tn4);
    Tics.Include(Tn5);
}
#pragma GCC diagnostic pop

void TElDynamik::MarkToDelete() {
    if (FToDelete) return;
    FToDelete = true;
    korvex::NoteProductToDelete(this);
}

void TElDynamik::InitDynamik(const TVect& centre, const TVect& size, const TDynBaseData& base) {
    DynBaseData = base;
    FSize = size;
    TVect pos = centre;
    VectAdd(pos, VectNeg(TVect{size.kx / 2, size.ky / 2, size.kz / 2}));
    SetAbsPosOhneLastMove(pos);
    FCenter = Mitte();
    FOldPos = FAbsPos;
    FOldDiaEcke = DiaEckeFunc();
    FVisImageRec = base.DynImageTypeRec;
    FVisColor = base.DynNormalColor;
    FVisPaintColor = base.DynNormalColor;
    FPhase5ColorSet = false;
    FVisSolid3D = base.DynSolid3D;
    FVisLines3D = base.DynLines3D;
    // The generator's "Label" gives the product its name label in the 2D windows.
    FVisIsLabel = base.DynMitLabel;
    Rebuild();
    SetFillAble(base.DynFillable);
}

void TElDynamik::SetFillAble(bool fillable) {
    DynBaseData.DynFillable = fillable;
    if (!fillable) {
        if (FFuellung) FFuellung->Abmelden();
        FFuellung.reset();
        RemoveFromList(PlantLists().FuellbareDynListe);
        return;
    }
    AddToList(PlantLists().FuellbareDynListe);
    if (!FFuellung)
        if (const korvex::TDynFuellungMaker make = FuellungMakerSlot()) FFuellung = make();
}

bool TElDynamik::LaengenAenderung(TKontRichtung face, int32_t diff) {
    TKoord a = TKoord::kx;
    if (face == YPlus || face == YMinus) a = TKoord::ky;
    if (face == ZPlus || face == ZMinus) a = TKoord::kz;
    const bool plus = face == XPlus || face == YPlus || face == ZPlus;
    const int64_t size = int64_t{FSize[a]} + diff;
    const bool vanished = size <= 0;
    TVect pos = FAbsPos;
    if (!plus) pos[a] = korvex::ClampToInt32(int64_t{pos[a]} - (vanished ? FSize[a] : diff));
    FSize[a] = vanished ? 0 : static_cast<int32_t>(std::min<int64_t>(size, MaxPlantCoord));
    SetAbsPosOhneLastMove(pos);
    FCenter = Mitte();
    Rebuild();
    SetSimChanged(true);
    SetVisTurned2D(true);
    SetVisChanged3D(true);
    return vanished;
}

void TElDynamik::GetOCenterUndAndereVon(const TElDynamik& other) {
    FMoverStopped = other.FMoverStopped;
    Falling = other.Falling;
    FNoGlideMoved = other.FNoGlideMoved;
    FSchnellerFall = other.FSchnellerFall;
    LastMove = other.LastMove;
}

void TElDynamik::Load(TZStream& s) {
    TElDyn::Load(s);
    FPhase5ColorSet = false;
    Rebuild();
    SetFillAble(DynBaseData.DynFillable);
}

void TElDynamik::Rebuild() {
    // Each axis has two values, the low and the high side; corner i takes the high side of
    // x, y, z by its bits 0, 1, 2. The far side keeps the odd micrometre of an odd size. In
    // 64 bits, so that a box at the end of the range cannot wrap around.
    struct TAxis {
        int32_t Coord[2], Abs[2];
    };
    auto axis = [](int32_t pos, int32_t size, int32_t mid) {
        TAxis a;
        a.Coord[0] = korvex::ClampToInt32(int64_t{pos} - mid);
        a.Coord[1] = korvex::ClampToInt32(int64_t{pos} + int64_t{size} - mid);
        a.Abs[0] = korvex::ClampToInt32(int64_t{mid} + a.Coord[0]);
        a.Abs[1] = korvex::ClampToInt32(int64_t{mid} + a.Coord[1]);
        return a;
    };
    // When the far side lies within the range (as it does but for a box pushed to the end),
    // the centre lies between the sides: nothing is clamped, the offsets are the halves of
    // the size and the places are the sides.
    auto inRange = [](int32_t pos, int32_t size) {
        const int64_t far = int64_t{pos} + size;
        return far == static_cast<int32_t>(far);
    };
    auto plainAxis = [](int32_t pos, int32_t size) {
        TAxis a;
        a.Coord[0] = -(size / 2);
        a.Coord[1] = size - size / 2;
        a.Abs[0] = pos;
        a.Abs[1] = static_cast<int32_t>(int64_t{pos} + size);
        return a;
    };
    TAxis ax, ay, az;
    if (inRange(FAbsPos.kx, FSize.kx) && inRange(FAbsPos.ky, FSize.ky) && inRange(FAbsPos.kz, FSize.kz)) {
        ax = plainAxis(FAbsPos.kx, FSize.kx);
        ay = plainAxis(FAbsPos.ky, FSize.ky);
        az = plainAxis(FAbsPos.kz, FSize.kz);
    } else {
        const TVect c = Mitte();
        ax = axis(FAbsPos.kx, FSize.kx, c.kx);
        ay = axis(FAbsPos.ky, FSize.ky, c.ky);
        az = axis(FAbsPos.kz, FSize.kz, c.kz);
    }
    // Only this function writes the offsets, always of all eight corners: they are one table
    // of the low and high sides, which the lowest and the highest corner determine. So those
    // two tell whether the table holds already for the product's own box (after a move only
    // the absolute places change), and the lines of the other corners are not compared. The
    // table a product starts with, all offsets zero, is that of an empty box; which product
    // built a table does not enter (a table is compared with the sides of this box alone).
    // The offsets are written only when they differ (the tick that moved the product wrote
    // many lines just before, and fewer writes let it go on sooner).
    const TVect lo{ax.Coord[0], ay.Coord[0], az.Coord[0]}, hi{ax.Coord[1], ay.Coord[1], az.Coord[1]};
    const bool tableHolds = FEcken[0].Coord == lo && FEcken[7].Coord == hi;
    for (std::size_t i = 0; i < FEcken.size(); ++i) {
        TEcke& e = FEcken[i];
        const std::size_t x = i & 1, y = (i >> 1) & 1, z = (i >> 2) & 1;
        if (!tableHolds) {
            const TVect off{ax.Coord[x], ay.Coord[y], az.Coord[z]};
            if (!(e.Coord == off)) e.Coord = off;
        }
        e.Abs = {ax.Abs[x], ay.Abs[y], az.Abs[z]};
    }
}

void TElDynamik::Tic5() {
    ClearScanFlags();
    const uint32_t c = Alarm ? DynBaseData.DynAlarmColor : DynBaseData.DynNormalColor;
    if (!FPhase5ColorSet || c != FPhase5Color) {
        SetPaintColorRun(c);
        FPhase5Color = c;
        FPhase5ColorSet = true;
    }
    if (FFuellung) FFuellung->Folge(*this);
}

void TElDynamik::Tic4() {
    if (Processed) return;
    Tic4Move();
    // The saws that touch the product cut it (the material library installs the cutter).
    if (!FModulIsUnTot)
        if (korvex::TProductCutter cut = korvex::ProductCutter()) cut(*this);
}

void TElDynamik::PrefetchTic4() const noexcept {
    // The fields the tick reads lie apart in a large object, and a plant has thousands of
    // products: the walk asks for their lines two products ahead.
    // The cuts (the cutter asks for them) with the centre that a move writes, what the
    // product search keeps for it (written when its region moved on), the marks with the
    // fall speed, the base data's last fields with the flags and the hook, and the corners.
    __builtin_prefetch(&Schnitte, 1);
    __builtin_prefetch(&FNear, 1);
    __builtin_prefetch(&FMarkerList, 1);
    __builtin_prefetch(&Processed, 1);
    for (std::size_t at = 0; at < sizeof FEcken; at += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(FEcken.data()) + at, 1);
}

// Flattened: every call the tick makes within this file is inlined, the searches' appends
// and the product grid's ask among them (left to itself the compiler keeps those out of line
// once the file's inline budget is spent, and every product pays the calls). The searches
// asked only when a product's kept entry does not serve, and the general search, stay calls.
[[gnu::flatten]] void TElDynamik::Tic4Move() {
    if (Processed) return;
    Processed = true;
    if (FMoverStopped) return;
    TSimGlobals& sg = SimGlobals();
    korvex::TProductSearch& search = korvex::ProductSearch();
    const int32_t fallZ = static_cast<int32_t>(int64_t(DynBaseData.DynVSpeed_my_s) * sg.ScanTime() / 1000);
    Falling = !DynInTunnel;

    // Gripping: keep the hook while it holds, else the first hook that takes the product.
    if (FHook && (FHook->FModulIsUnTot || !FHook->RunAreYouActive1(this))) FHook = nullptr;
    if (!FHook && !DynBaseData.DynUnGreifbar)
        for (TEl* h : sg.HakenListe) {
            if (h->FModulIsUnTot || !h->Overlapp(*this)) continue;
            if (h->RunAreYouMyHook(this)) {
                FHook = h;
                break;
            }
        }
    // A turnable hook may have put a rotatable product in this one's place.
    if (FModulIsUnTot) return;
    NormalHooked = false;
    TVect hookMove{};
    if (FHook) {
        hookMove = FHook->RunHakenMove(this);
        Falling = false;
        // Locked belongs to the automatic hook: it latches the product in and out.
        NormalHooked = !(FHook->IsAutoHaken() || (FHook->DynKannAbstellbarSein() && hookMove.kz < 0));
        if (NormalHooked) {
            RunMoveRelativ(hookMove);
            Rebuild();
            return;
        }
    }

    // The mangles grip the products between their rolls: the lower corners take the
    // mangle's move (or are lifted to its top), and the product does not fall.
    TEl* mangel = nullptr;
    for (TEl* m : sg.MangelListe)
        if (!m->FModulIsUnTot && m->Overlapp(*this) && m->RunAreYouMyHook(this)) {
            mangel = m;
            break;
        }
    TVect mangelMove{};
    if (mangel) {
        mangelMove = mangel->RunHakenMove(this);
        Falling = false;
        FSchnellerFall = mangel->GetSchnellenWerfer();
    }
    Gemangelt = mangel != nullptr;

    const TVect c = Mitte();
    const korvex::TFloorBox region{FAbsPos.kx, FAbsPos.ky, FAbsPos.kx + FSize.kx, FAbsPos.ky + FSize.ky};
    // The tick's buffers, kept for the thread (one record: one check that it was made).
    struct TBuffers {
        std::vector<TEl*> Geber, Plattformen, Terminatoren, Dyns;
        std::vector<korvex::TFloorBox> GeberBoxes, DynBoxes;
        // The givers' and platforms' answers filed for this scan (nil: the member is asked).
        std::vector<const korvex::TCarrierAnswer*> GeberAnswers, PlattformAnswers;
        // The columns of corners (bit i & 3 of corner i) that lie over a member's box.
        std::vector<uint8_t> GeberColumns, DynColumns, PlattformColumns;
    };
    thread_local TBuffers buffers;
    std::vector<TEl*>&geber = buffers.Geber, &plattformen = buffers.Plattformen, &terminatoren = buffers.Terminatoren,
                      &dyns = buffers.Dyns;
    std::vector<korvex::TFloorBox>&geberBoxes = buffers.GeberBoxes, &dynBoxes = buffers.DynBoxes;
    std::vector<const korvex::TCarrierAnswer*>&geberAnswers = buffers.GeberAnswers,
                                     &plattformAnswers = buffers.PlattformAnswers;
    search.AskAround(region, *this,
                     {geber, geberAnswers, geberBoxes, plattformen, plattformAnswers, terminatoren, dyns, dynBoxes});
    const int32_t einsink = DynBaseData.DynEinsinkTiefe_my;
    if (const TDynGenRec& gen = DynBaseData.DynGenRec; gen.ListAktiv && gen.GenDynList) {
        // Products of an active generator record meet only the products of its list.
        std::size_t n = 0;
        for (std::size_t i = 0; i < dyns.size(); ++i)
            if (gen.GenDynList->Contains(dyns[i])) {
                dyns[n] = dyns[i];
                dynBoxes[n++] = dynBoxes[i];
            }
        KeepFirst(dyns, n);
        KeepFirst(dynBoxes, n);
    }

    // The corners' places over the floor: corner i stands on column i & 3, since Rebuild
    // writes the offsets as one table of the low and high side of each axis. A member is
    // asked only for corners over its box (widened by its margin), so each member keeps the
    // columns over its box, and one over none of them is not asked at all (dropped here).
    const int32_t x0 = c.kx + FEcken[0].Coord.kx, x1 = c.kx + FEcken[1].Coord.kx;
    const int32_t y0 = c.ky + FEcken[0].Coord.ky, y1 = c.ky + FEcken[2].Coord.ky;
    auto columns = [x0, x1, y0, y1](const korvex::TFloorBox& b) {
        const unsigned inX0 = x0 >= b.X0 && x0 <= b.X1, inX1 = x1 >= b.X0 && x1 <= b.X1;
        const unsigned inY0 = y0 >= b.Y0 && y0 <= b.Y1, inY1 = y1 >= b.Y0 && y1 <= b.Y1;
        return static_cast<uint8_t>((inX0 & inY0) | (inX1 & inY0) << 1 | (inX0 & inY1) << 2 | (inX1 & inY1) << 3);
    };
    // Keeps the members over a column, in their order, with their columns: the first
    // entries of `cols` (as many as members are kept) hold those; the list of columns only
    // grows, so that it is written through a plain array (a byte written through the list
    // would make the compiler read every list's bounds anew).
    auto keepOverColumns = [&columns](std::vector<TEl*>& els, const korvex::TFloorBox* boxes,
                                      std::vector<const korvex::TCarrierAnswer*>* answers,
                                      std::vector<uint8_t>& cols) {
        const std::size_t count = els.size();
        if (cols.size() < count) cols.resize(count);
        TEl** const at = els.data();
        const korvex::TCarrierAnswer** const answerAt = answers ? answers->data() : nullptr;
        uint8_t* const colAt = cols.data();
        std::size_t n = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const uint8_t m = columns(boxes[i]);
            if (m == 0) continue;
            colAt[n] = m;
            if (answerAt) answerAt[n] = answerAt[i];
            at[n++] = at[i];
        }
        KeepFirst(els, n);
        if (answers) KeepFirst(*answers, n);
    };
    keepOverColumns(geber, geberBoxes.data(), &geberAnswers, buffers.GeberColumns);
    keepOverColumns(dyns, dynBoxes.data(), nullptr, buffers.DynColumns);
    // Platforms are asked only for corners over their boxes of this and the last scan.
    {
        std::vector<uint8_t>& cols = buffers.PlattformColumns;
        const std::size_t count = plattformen.size();
        if (cols.size() < count) cols.resize(count);
        TEl** const at = plattformen.data();
        const korvex::TCarrierAnswer** const answerAt = plattformAnswers.data();
        uint8_t* const colAt = cols.data();
        std::size_t n = 0;
        for (std::size_t i = 0; i < count; ++i) {
            TEl* p = at[i];
            // An answered belt's box of the last scan is its box. A platform that is a giver
            // near the product as well answers from the giver's filed answer: it holds the
            // platform test, the mover link and what a product lying on it takes over.
            const korvex::TCarrierAnswer* a = answerAt[i];
            if (!a) a = korvex::TProductSearch::GiverAnswerOf(geber, geberAnswers, p);
            const korvex::TFloorBox b =
                a ? korvex::AnswerBox(*a) : korvex::TProductSearch::SearchBox(*p, p->GiveBewegungRand());
            if (!b.Meets(region)) continue;
            const uint8_t m = columns(b);
            if (m == 0) continue;
            colAt[n] = m;
            answerAt[n] = a;
            at[n++] = p;
        }
        KeepFirst(plattformen, n);
        KeepFirst(plattformAnswers, n);
    }

    int64_t sum[3] = {0, 0, 0}, wsum[3] = {0, 0, 0};
    TEl* support = nullptr;  // the first platform a corner stands on
    const korvex::TCarrierAnswer* supportAnswer = nullptr;  // its filed answer, if any
    const int32_t plattFormDicke = sg.PlattFormDicke;
    // The lists as plain arrays: the elements asked cannot reach the tick's own buffers, so
    // their bounds need not be read anew after every call.
    TEl* const* const geberAt = geber.data();
    const korvex::TCarrierAnswer* const* const geberAnswerAt = geberAnswers.data();
    const uint8_t* const geberColumnAt = buffers.GeberColumns.data();
    const std::size_t geberCount = geber.size();
    TEl* const* const dynAt = dyns.data();
    const uint8_t* const dynColumnAt = buffers.DynColumns.data();
    const std::size_t dynCount = dyns.size();
    TEl* const* const plattformAt = plattformen.data();
    const korvex::TCarrierAnswer* const* const plattformAnswerAt = plattformAnswers.data();
    const uint8_t* const plattformColumnAt = buffers.PlattformColumns.data();
    const std::size_t plattformCount = plattformen.size();
    // Every member over a column answers from what it filed and covers all four columns (the
    // product lies within each box, as it mostly does on a belt): then the answer of a
    // corner depends on its height alone, and the other three corners of a layer take the
    // answer of the layer's first corner.
    bool uniform = dynCount == 0 && !mangel;
    for (std::size_t i = 0; uniform && i < geberCount; ++i) uniform = geberAnswerAt[i] && geberColumnAt[i] == 0xF;
    for (std::size_t i = 0; uniform && i < plattformCount; ++i)
        uniform = plattformAnswerAt[i] && plattformColumnAt[i] == 0xF;
    for (std::size_t corner = 0; corner < FEcken.size(); ++corner) {
        TEcke& e = FEcken[corner];
        // The corner's place in registers: the members asked read the corner, none writes
        // it, so it is not read anew after each of them.
        const TVect abs{c.kx + e.Coord.kx, c.ky + e.Coord.ky, c.kz + e.Coord.kz};
        e.Abs = abs;
        const int32_t carriedZ = abs.kz + einsink;  // the height a giver carries the corner at
        const unsigned column = 1u << (corner & 3);
        // The move and weights collected for the corner, in registers: a member asked
        // works on a copy.
        int32_t vx = 0, vy = 0, vz = 0, fx = 0, fy = 0, fz = 0;
        auto ask = [&](TEl* el, int32_t cz) {
            int32_t w[6] = {vx, vy, vz, fx, fy, fz};
            el->GiveBewegung(abs.kx, abs.ky, cz, w[0], w[1], w[2], w[3], w[4], w[5], this);
            vx = w[0];
            vy = w[1];
            vz = w[2];
            fx = w[3];
            fy = w[4];
            fz = w[5];
        };
        e.FMover = nullptr;
        // Fall and floor; the floor holds a hooked product too.
        if (Falling || abs.kz < 0) korvex::EinsinkFunk(abs.kz, fallZ, vz, fx, fy, fz);
        for (std::size_t i = 0; i < geberCount; ++i) {
            if (!(geberColumnAt[i] & column)) continue;
            const int32_t cz = carriedZ;
            if (const korvex::TCarrierAnswer* a = geberAnswerAt[i]) {
                // As the belt's GiveBewegung (CarryOnBox) answers (its box is the member's).
                if (cz < a->Z0 || int64_t(cz) + vz > a->Top) continue;
                korvex::CarryOnTop(a->Top, a->Move, cz, vx, vy, vz, fx, fy, fz);
                continue;
            }
            ask(geberAt[i], cz);
        }
        for (std::size_t i = 0; i < dynCount; ++i)
            if (dynColumnAt[i] & column) ask(dynAt[i], abs.kz);
        for (std::size_t i = 0; i < plattformCount; ++i) {
            if (!(plattformColumnAt[i] & column)) continue;
            TEl* p = plattformAt[i];
            if (const korvex::TCarrierAnswer* a = plattformAnswerAt[i]) {
                // As TEl::RunAreYouMyPlattform answers for the box of the last scan (the
                // belt lives, is no terminator; its box is the member's).
                if (abs.kz > a->Top || abs.kz < a->Top - plattFormDicke) continue;
                e.FMover = a->Mover;
                if (!support) {
                    support = p;
                    supportAnswer = a;
                }
                break;
            }
            bool ownerUnTot = false;
            const bool mine = p->RunAreYouMyPlattform(*this, e, ownerUnTot);
            // The platform may have put a rotatable product in this one's place.
            if (FModulIsUnTot) return;
            if (mine && !ownerUnTot) {
                e.FMover = p->EckBewegerFunc();
                // A corner on a terminator's mover deletes the product.
                if (p->IsTerminator()) MarkToDelete();
                if (!support) support = p;
                break;
            }
        }
        if (mangel && e.Coord.kz < 0) {
            vx = mangelMove.kx;
            vy = mangelMove.ky;
            vz = mangel->HebtAufOberkante()
                     ? korvex::ClampToInt32(int64_t{mangel->DiaEckeFunc().kz} - einsink - 1000 - abs.kz)
                     : mangelMove.kz;
            fx = fy = fz = 1000;
        }
        // The corners of a uniform layer count four times.
        int64_t times = 1;
        if (uniform) {
            // The layer's corners stand on the four columns at the layer's height (the
            // offsets are one table).
            const int32_t xs[2] = {x0, x1}, ys[2] = {y0, y1};
            for (std::size_t k = 1; k < 4; ++k) {
                TEcke& o = FEcken[corner + k];
                o.Abs = {xs[k & 1], ys[k >> 1], abs.kz};
                o.FMover = e.FMover;
            }
            corner += 3;
            times = 4;
        }
        sum[0] += times * (int64_t(vx) * fx);
        sum[1] += times * (int64_t(vy) * fy);
        sum[2] += times * (int64_t(vz) * fz);
        wsum[0] += times * fx;
        wsum[1] += times * fy;
        wsum[2] += times * fz;
    }
    for (TEl* t : terminatoren)
        if (!t->FModulIsUnTot && t->TerminateThis(this)) MarkToDelete();

    TVect t{wsum[0] > 0 ? static_cast<int32_t>(sum[0] / wsum[0]) : 0,
            wsum[1] > 0 ? static_cast<int32_t>(sum[1] / wsum[1]) : 0,
            wsum[2] > 0 ? static_cast<int32_t>(sum[2] / wsum[2]) : 0};
    if (FHook) VectAdd(t, hookMove);  // hooked but carried by what lies below as well
    if (mangel) {
        FNoGlideMoved = ngmNone;
    } else if (supportAnswer) {
        FNoGlideMoved = supportAnswer->NoGlide;
        FSchnellerFall = supportAnswer->Aligns ? supportAnswer->El : nullptr;
    } else if (support) {
        FNoGlideMoved = support->GetNoGlideMoved();
        FSchnellerFall = support->GetSchnellenWerfer();
    } else {
        FNoGlideMoved = ngmNone;
        // Left its aligner: once, when it begins to fall, it is set flush beyond the edge.
        if (FSchnellerFall && Falling && !FHook) VectAdd(t, AusrichtMove());
        FSchnellerFall = nullptr;
    }
    if (!(t == korvex::NullVect)) {
        RunMoveRelativ(t);
        SetSimChanged(true);
        Rebuild();
    }
}

// ---- contact elements --------------------------------------------------------------------------

void TElDynamik::MoveBy(const TVect& d) {
    if (d == korvex::NullVect) return;
    RunMoveRelativ(d);
    SetSimChanged(true);
    Rebuild();
}

void TElDynamik::Tic4b(bool& changed) {
    // After its first pass a product has nothing new to do unless it was moved since: the
    // passes repeat for the products that the pushing moved, not for the whole plant.
    if (FTic4bGelaufen && !FPaarTest) return;
    FTic4bGelaufen = true;
    TSimGlobals& sg = SimGlobals();
    if (FNoGlideMoved != ngmNone && FNoGlideMoved != ngmStop) NoGlidePush(changed);
    // The active pushers, then the wedges, that overlap the product, in list order; a push
    // moves the product, so the members after the one that pushed are asked for its new box.
    auto pushOut = [&](korvex::TProductSearch::TListKind kind, const TElemList& list, auto&& push) {
        auto& search = korvex::ProductSearch();
        if (search.NoneFiled(kind)) return;
        auto box = [this] {
            const TVect d = DiaEckeFunc();
            return korvex::TFloorBox{FAbsPos.kx, FAbsPos.ky, d.kx, d.ky};
        };
        std::vector<int32_t> ids;
        if (!search.CandidateIds(kind, box(), ids, *this)) {
            for (TEl* p : list)
                if (!p->FModulIsUnTot && korvex::BoxesIntersect(*this, *p)) push(*p);
            return;
        }
        for (std::size_t i = 0; i < ids.size();) {
            TEl* p = search.Member(kind, ids[i]);
            if (p->FModulIsUnTot || !korvex::BoxesIntersect(*this, *p)) {
                ++i;
                continue;
            }
            push(*p);
            const int32_t at = ids[i];
            search.CandidateIds(kind, box(), ids, *this);
            ids.erase(ids.begin(), std::upper_bound(ids.begin(), ids.end(), at));
            i = 0;
        }
    };
    pushOut(korvex::TProductSearch::lkAktivSchieber, sg.AktivSchieberListe, [&](TEl& p) {
        SchiebRaus(p);
        FKontaktGehalten = true;
        changed = true;
    });
    pushOut(korvex::TProductSearch::lkKeil, sg.KeilListe, [&](TEl& k) {
        SchiebAusKeil(k);
        FKontaktGehalten = true;
        changed = true;
    });
    if (FPaarTest) {
        FPaarTest = false;
        PushApart(changed);
    }
}

namespace korvex {

bool MeetInPairs(const TElDyn& a, const TElDyn& b) {
    const TDynGenRec& ga = a.DynBaseData.DynGenRec;
    const TDynGenRec& gb = b.DynBaseData.DynGenRec;
    return (!ga.ListAktiv || !ga.GenDynList || ga.GenDynList->Contains(&b)) &&
           (!gb.ListAktiv || !gb.GenDynList || gb.GenDynList->Contains(&a));
}

bool InUpperHalf(int64_t z, const TEl& box) { return z >= int64_t(box.FAbsPos.kz) + box.FSize.kz / 2; }

bool Stacked(const TEl& a, const TEl& b) { return InUpperHalf(a.FAbsPos.kz, b) || InUpperHalf(b.FAbsPos.kz, a); }

int64_t PairGiveWay(int64_t depth, int64_t towardA, int64_t towardB, bool aHeld, bool bHeld) {
    if (aHeld) return 0;
    if (bHeld) return depth;
    if (towardA != towardB) return towardA > towardB ? depth : 0;
    return depth / 2;
}

TFloorMeeting FloorMeeting(const TEl& a, const TEl& b) {
    // b relative to a: r = b0 - a0 on each axis runs in a straight line from where the two
    // came from (r0) to where they are (r1); they are inside each other on the axis while
    // -size(b) < r < size(a). The span of the scan (0 .. 1) in which that holds is cut for
    // x and for y; they met when the two spans share a moment.
    TFloorMeeting m;
    double enter[2], leave[2];
    bool fromHigh[2];
    for (TKoord k : {TKoord::kx, TKoord::ky}) {
        const auto i = static_cast<std::size_t>(k);
        const int64_t r1 = int64_t(b.FAbsPos[k]) - a.FAbsPos[k];
        const int64_t r0 = r1 - (int64_t(b.LastMove[k]) - a.LastMove[k]);
        const int64_t lo = -int64_t(b.FSize[k]), hi = a.FSize[k];
        if (r0 == r1) {
            if (r0 <= lo || r0 >= hi) return m;
            enter[i] = -1;
            leave[i] = 2;
            fromHigh[i] = false;
            continue;
        }
        const double dr = double(r1 - r0);
        const double tLo = double(lo - r0) / dr, tHi = double(hi - r0) / dr;
        enter[i] = std::min(tLo, tHi);
        leave[i] = std::max(tLo, tHi);
        fromHigh[i] = r1 < r0;  // b came down toward a: a lay on its low side
    }
    const double in = std::max(enter[0], enter[1]), out = std::min(leave[0], leave[1]);
    if (std::max(in, 0.0) >= std::min(out, 1.0)) return m;
    if (in < 0) {
        m.Kind = TFloorMeeting::fmInsideAtStart;
        return m;
    }
    m.Kind = TFloorMeeting::fmMet;
    m.BothAxes = enter[0] == enter[1];
    m.Axis = enter[0] >= enter[1] ? TKoord::kx : TKoord::ky;
    m.ALow[0] = fromHigh[0];
    m.ALow[1] = fromHigh[1];
    return m;
}

}  // namespace korvex

void TElDynamik::PushApart(bool& changed) {
    thread_local std::vector<TEl*> others;
    korvex::ProductSearch().SweptDyns(*this, others);
    for (TEl* el : others) {
        if (el == this || FModulIsUnTot) continue;
        auto* o = korvex::DynamikOf(el);
        if (!o || o->FModulIsUnTot || o->DynInTunnel || DynInTunnel) continue;
        if (!korvex::MeetInPairs(*this, *o)) continue;
        // At one height now (touching does not count).
        if (!(FAbsPos.kz < o->DiaEckeFunc().kz && o->FAbsPos.kz < DiaEckeFunc().kz)) continue;
        // One lying on the other is the stacking's: the top carries it (GiveBewegung). Boxes
        // at one height are parted however deep they are inside each other.
        if (korvex::Stacked(*this, *o)) continue;
        // Swept: a product that crossed the other within the scan met it as well.
        const korvex::TFloorMeeting meet = korvex::FloorMeeting(*this, *o);
        if (meet.Kind == korvex::TFloorMeeting::fmApart) continue;
        const TVect a0 = FAbsPos, a1 = DiaEckeFunc(), b0 = o->FAbsPos, b1 = o->DiaEckeFunc();
        // On each horizontal axis this one goes to the side it came from: the low side when
        // its middle lay lower when the scan began (on the axis they came into each other
        // on: when it came from there). The depth is how far the two part for their faces to
        // touch, also when one lies wholly inside the other or passed it. In 64 bits: boxes
        // at the ends of the range.
        const bool met = meet.Kind == korvex::TFloorMeeting::fmMet;
        int64_t depth[2];
        bool lowOn[2];
        for (TKoord k : {TKoord::kx, TKoord::ky}) {
            const auto i = static_cast<std::size_t>(k);
            if (met && (meet.BothAxes || k == meet.Axis))
                lowOn[i] = meet.ALow[i];
            else
                lowOn[i] = int64_t(a0[k]) + a1[k] - 2 * int64_t(LastMove[k]) <=
                           int64_t(b0[k]) + b1[k] - 2 * int64_t(o->LastMove[k]);
            depth[i] = lowOn[i] ? int64_t(a1[k]) - b0[k] : int64_t(b1[k]) - a0[k];
        }
        const bool nurX = DynBaseData.DynNurX_Kolli || o->DynBaseData.DynNurX_Kolli;
        const bool nurY = DynBaseData.DynNurY_Kolli || o->DynBaseData.DynNurY_Kolli;
        TKoord axis = depth[0] <= depth[1] ? TKoord::kx : TKoord::ky;
        if (met && !meet.BothAxes) axis = meet.Axis;
        if (nurX != nurY) axis = nurX ? TKoord::kx : TKoord::ky;
        const int64_t d = depth[static_cast<std::size_t>(axis)];
        if (d <= 0) continue;
        const bool aHeld = Gehalten(), bHeld = o->Gehalten();
        if (aHeld && bHeld) continue;
        // This one on the low side of the axis: its move toward the other is +, the other's -.
        const bool low = lowOn[static_cast<std::size_t>(axis)];
        const int64_t towardA = low ? LastMove[axis] : -int64_t(LastMove[axis]);
        const int64_t towardB = low ? -int64_t(o->LastMove[axis]) : o->LastMove[axis];
        const int64_t giveA = korvex::PairGiveWay(d, towardA, towardB, aHeld, bHeld);
        const int64_t giveB = d - giveA;
        const int32_t sign = low ? -1 : 1;  // this one's way out
        if (giveA != 0) {
            TVect m{};
            m[axis] = static_cast<int32_t>(sign * giveA);
            MoveBy(m);
        }
        if (giveB != 0) {
            TVect m{};
            m[axis] = static_cast<int32_t>(-sign * giveB);
            o->MoveBy(m);
        }
        changed = true;
    }
}

void TElDynamik::NoGlidePush(bool& changed) {
    // Only the products ahead of this one (their centre beyond its centre along the push)
    // are pushed: one behind it is not thrown through it.
    thread_local std::vector<TEl*> others;
    korvex::ProductSearch().OverlappingDyns(*this, others);
    const TVect c = Mitte(), lo = FAbsPos, hi = DiaEckeFunc();
    for (TEl* el : others) {
        auto* o = korvex::DynamikOf(el);
        if (!o || o == this || o->DynInTunnel || !korvex::BoxesIntersect(*this, *o)) continue;
        const TVect oc = o->Mitte();
        TVect d{};
        switch (FNoGlideMoved) {
            case ngmXp: if (oc.kx > c.kx) d.kx = hi.kx + 1 - o->FAbsPos.kx; break;
            case ngmXm: if (oc.kx < c.kx) d.kx = lo.kx - 1 - o->DiaEckeFunc().kx; break;
            case ngmYp: if (oc.ky > c.ky) d.ky = hi.ky + 1 - o->FAbsPos.ky; break;
            case ngmYm: if (oc.ky < c.ky) d.ky = lo.ky - 1 - o->DiaEckeFunc().ky; break;
            default: break;
        }
        if (d == korvex::NullVect) continue;
        o->MoveBy(d);
        changed = true;
    }
}

void TElDynamik::SchiebRaus(TEl& pusher) {
    if (!korvex::BoxesIntersect(*this, pusher)) return;
    bool nurX = false, nurY = false;
    pusher.GetSchieberRand(nurX, nurY);
    const TVect p0 = pusher.FAbsPos, p1 = pusher.DiaEckeFunc(), b0 = FAbsPos, b1 = DiaEckeFunc();
    // The shortest way out through a side face; an edge pusher allows only its thin axis.
    struct Way {
        bool allowed;
        TVect move;
    } ways[] = {
        {!nurY, {p0.kx - b1.kx, 0, 0}},
        {!nurY, {p1.kx - b0.kx, 0, 0}},
        {!nurX, {0, p0.ky - b1.ky, 0}},
        {!nurX, {0, p1.ky - b0.ky, 0}},
    };
    const Way* best = nullptr;
    auto len = [](const TVect& v) { return std::abs(int64_t(v.kx)) + std::abs(int64_t(v.ky)); };
    for (const Way& w : ways)
        if (w.allowed && (!best || len(w.move) < len(best->move))) best = &w;
    if (best) MoveBy(best->move);
}

void TElDynamik::SchiebAusKeil(TEl& keil) {
    if (!korvex::BoxesIntersect(*this, keil)) return;
    double mx = 0, my = 0;
    const TKeilRichtung r = keil.GetKeilRichtung(mx, my);
    const TVect k0 = keil.FAbsPos, k1 = keil.DiaEckeFunc(), b0 = FAbsPos, b1 = DiaEckeFunc();
    auto cx = [&](int32_t x) { return double(std::clamp(x, k0.kx, k1.kx)); };
    auto cy = [&](int32_t y) { return double(std::clamp(y, k0.ky, k1.ky)); };
    // The sloped face runs across the wedge's box; the corner of the product that leads
    // into it is pushed onto the face along the slope's axis.
    auto up = [](double face, int32_t edge) { return face > edge ? korvex::RoundMy(face - edge) : 0; };
    auto down = [](double face, int32_t edge) { return face < edge ? -korvex::RoundMy(edge - face) : 0; };
    TVect d{};
    switch (r) {
        case krX: d.ky = int64_t(b0.ky) + b1.ky >= int64_t(k0.ky) + k1.ky ? k1.ky - b0.ky : k0.ky - b1.ky; break;
        case krY: d.kx = int64_t(b0.kx) + b1.kx >= int64_t(k0.kx) + k1.kx ? k1.kx - b0.kx : k0.kx - b1.kx; break;
        case krXpYp: d.ky = up(k0.ky + mx * (cx(b1.kx) - k0.kx), b0.ky); break;
        case krXpYm: d.ky = down(k1.ky - mx * (cx(b1.kx) - k0.kx), b1.ky); break;
        case krXmYp: d.ky = up(k0.ky + mx * (k1.kx - cx(b0.kx)), b0.ky); break;
        case krXmYm: d.ky = down(k1.ky - mx * (k1.kx - cx(b0.kx)), b1.ky); break;
        case krYpXp: d.kx = up(k0.kx + my * (cy(b1.ky) - k0.ky), b0.kx); break;
        case krYpXm: d.kx = down(k1.kx - my * (cy(b1.ky) - k0.ky), b1.kx); break;
        case krYmXp: d.kx = up(k0.kx + my * (k1.ky - cy(b0.ky)), b0.kx); break;
        case krYmXm: d.kx = down(k1.kx - my * (k1.ky - cy(b0.ky)), b1.kx); break;
        case krNone: break;
    }
    MoveBy(d);
}

void TElDynamik::PressZusammen(TEl& press) {
    TVect lo = FAbsPos, hi = DiaEckeFunc();
    bool changed = false;
    for (int32_t i = 0; i < 8; ++i) {
        const bool px = i & 1, py = i & 2, pz = i & 4;
        const TVect a{px ? hi.kx : lo.kx, py ? hi.ky : lo.ky, pz ? hi.kz : lo.kz};
        if (!press.Inside(a)) continue;
        const TVect s = korvex::PressShift(a, press);
        // The corner's face moves by twice the shift: the centre by the shift, the half
        // size the other way.
        for (TKoord k : {TKoord::kx, TKoord::ky, TKoord::kz}) {
            if (s[k] == 0) continue;
            const bool plus = k == TKoord::kx ? px : k == TKoord::ky ? py : pz;
            if (plus)
                hi[k] = std::max(lo[k], hi[k] + 2 * s[k]);
            else
                lo[k] = std::min(hi[k], lo[k] + 2 * s[k]);
            changed = true;
        }
    }
    if (!changed) return;
    FSize = {hi.kx - lo.kx, hi.ky - lo.ky, hi.kz - lo.kz};
    SetAbsPosOhneLastMove(lo);
    FCenter = Mitte();
    SetSimChanged(true);
    Rebuild();
}

namespace {
korvex::TProductCutter& ProductCutterSlot() {
    static korvex::TProductCutter cutter = nullptr;
    return cutter;
}
korvex::TStrandPusher& StrandPusherSlot() {
    static korvex::TStrandPusher pusher = nullptr;
    return pusher;
}
}  // namespace

korvex::TProductCutter korvex::ProductCutter() { return ProductCutterSlot(); }
void korvex::SetProductCutter(TProductCutter cutter) { ProductCutterSlot() = cutter; }
korvex::TStrandPusher korvex::StrandPusher() { return StrandPusherSlot(); }
void korvex::SetStrandPusher(TStrandPusher pusher) { StrandPusherSlot() = pusher; }

namespace {
korvex::TDynDrehMaker& DynDrehMaker() {
    static korvex::TDynDrehMaker maker = nullptr;
    return maker;
}
}  // namespace

TElDyn* TElDynamik::ConvertToDynDreh() {
    if (FModulIsUnTot || !DynDrehMaker()) return nullptr;
    return DynDrehMaker()(*this);
}

void TElDynamik::GiveBewegung(int32_t cx, int32_t cy, int32_t cz, int32_t& vx, int32_t& vy, int32_t& vz,
                              int32_t& fx, int32_t& fy, int32_t& fz, TEl* dyn) {
    if (dyn == this) return;
    // Only a corner over the footprint and in the upper half stands on the top, and only of
    // a product that lies on this one (its bottom in the upper half too): products side by
    // side do not climb onto each other, nor hang by their top corners on a neighbour's edge.
    if (cx < FAbsPos.kx || cx > FAbsPos.kx + FSize.kx || cy < FAbsPos.ky || cy > FAbsPos.ky + FSize.ky) return;
    const int32_t top = FAbsPos.kz + FSize.kz;
    if (!korvex::InUpperHalf(cz, *this) || int64_t(cz) + vz > top) return;
    if (dyn && !korvex::InUpperHalf(dyn->FAbsPos.kz, *this)) return;
    korvex::CarryOnTop(top, LastMove, cz, vx, vy, vz, fx, fy, fz);
}

void TElDynamik::TauschePlattForm(TEl* oldP, TEl* newP) {
    TBeweger* oldM = oldP ? oldP->EckBewegerFunc() : nullptr;
    for (TEcke& e : FEcken)
        if (e.Coord.kz < 0 && e.FMover == oldM && oldM) e.FMover = newP ? newP->EckBewegerFunc() : nullptr;
}

TVect TElDynamik::AusrichtMove() const {
    TVect d{};
    if (FSchnellerFall->FModulIsUnTot) return d;
    TVect kante = FSchnellerFall->DiaEckeFunc(), richt{};
    FSchnellerFall->GetAusrichtung(kante, richt);
    const TVect dia = DiaEckeFunc();
    // Along x or y only; a product that left over a side is not moved.
    if (richt.kx > 0 && FAbsPos.kx >= kante.kx) d.kx = kante.kx + 1 - FAbsPos.kx;
    else if (richt.kx < 0 && dia.kx <= kante.kx) d.kx = kante.kx - 1 - dia.kx;
    else if (richt.kx == 0 && richt.ky > 0 && FAbsPos.ky >= kante.ky) d.ky = kante.ky + 1 - FAbsPos.ky;
    else if (richt.kx == 0 && richt.ky < 0 && dia.ky <= kante.ky) d.ky = kante.ky - 1 - dia.ky;
    return d;
}

void TElDynamik::RemoveAusLokalenListen(TModul* removed) {
    TElDyn::RemoveAusLokalenListen(removed);
    if (FSchnellerFall == removed) FSchnellerFall = nullptr;
    if (FHook == removed) FHook = nullptr;
    if (UmlenkIn == removed) UmlenkIn = nullptr;
    for (TEcke& e : FEcken)
        if (e.FMover && e.FMover->BewegerOwner() == removed) e.FMover = nullptr;
}

// ---- creation and search ---------------------------------------------------------------------

namespace korvex {

bool CarryOnBox(const TEl& el, const TVect& surfaceMove, int32_t cx, int32_t cy, int32_t cz, int32_t& vx,
                int32_t& vy, int32_t& vz, int32_t& fx, int32_t& fy, int32_t& fz) {
    const TVect& p = el.FAbsPos;
    const TVect& s = el.FSize;
    const int32_t top = p.kz + s.kz;
    if (cx < p.kx || cx > p.kx + s.kx || cy < p.ky || cy > p.ky + s.ky) return false;
    if (cz < p.kz || int64_t(cz) + vz > top) return false;
    CarryOnTop(top, surfaceMove, cz, vx, vy, vz, fx, fy, fz);
    return true;
}

void SetDynDrehMaker(TDynDrehMaker maker) { DynDrehMaker() = maker; }

namespace {
// KeepNearProducts for candidates with answers or without (inlined where the searches end).
template <bool WithAnswers>
[[gnu::always_inline]] inline void KeepNear(TProductSearch::TListKind kind, const TEl& self, const TFloorBox& region,
                                            std::vector<TEl*>& els, std::vector<TFloorBox>& boxes,
                                            std::vector<const TCarrierAnswer*>* answers) {
    std::size_t n = 0;
    boxes.clear();
    for (std::size_t i = 0; i < els.size(); ++i) {
        TEl* el = els[i];
        // A member answered by its filed answer lives, is not the product and has no margin:
        // its box is the answer's, and the member is not read.
        const TCarrierAnswer* a = WithAnswers ? (*answers)[i] : nullptr;
        TFloorBox b;
        if (a) {
            b = AnswerBox(*a);
        } else {
            if (el == &self || el->FModulIsUnTot) continue;
            if (kind == TProductSearch::lkDyn && static_cast<TElDyn*>(el)->DynInTunnel) continue;
            const int32_t r = el->GiveBewegungRand();
            b = {el->FAbsPos.kx - r, el->FAbsPos.ky - r, el->FAbsPos.kx + el->FSize.kx + r,
                 el->FAbsPos.ky + el->FSize.ky + r};
        }
        if (!b.Meets(region)) continue;
        boxes.push_back(b);
        if constexpr (WithAnswers) (*answers)[n] = a;
        els[n++] = el;
    }
    KeepFirst(els, n);
    if constexpr (WithAnswers) KeepFirst(*answers, n);
}
}  // namespace

void KeepNearProducts(TProductSearch::TListKind kind, const TEl& self, const TFloorBox& region,
                      std::vector<TEl*>& els, std::vector<TFloorBox>& boxes,
                      std::vector<const TCarrierAnswer*>* answers) {
    if (answers)
        KeepNear<true>(kind, self, region, els, boxes, answers);
    else
        KeepNear<false>(kind, self, region, els, boxes, nullptr);
}

TVect PressShift(const TVect& a, const TEl& press) {
    const TVect p0 = press.FAbsPos, p1 = press.DiaEckeFunc();
    int32_t depth[3], shift[3];
    for (int k = 0; k < 3; ++k) {
        const TKoord ax = static_cast<TKoord>(k);
        const int32_t d1 = a[ax] - p0[ax], d2 = p1[ax] - a[ax];
        depth[k] = std::min(d1, d2);
        shift[k] = d1 < d2 ? -(d1 / 2) : d2 / 2;
    }
    int keep = 2;
    if (depth[1] < depth[keep]) keep = 1;
    if (depth[0] < depth[keep]) keep = 0;
    TVect s{};
    s[static_cast<TKoord>(keep)] = shift[keep];
    return s;
}

bool BoxesIntersect(const TEl& a, const TEl& b) {
    const TVect a1 = a.DiaEckeFunc(), b1 = b.DiaEckeFunc();
    return a.FAbsPos.kx < b1.kx && b.FAbsPos.kx < a1.kx && a.FAbsPos.ky < b1.ky && b.FAbsPos.ky < a1.ky &&
           a.FAbsPos.kz < b1.kz && b.FAbsPos.kz < a1.kz;
}

void StickerAbmelden(TEl* removed) {
    const std::vector<TEl*> stickers = SimGlobals().StickerListe.Items();
    for (TEl* s : stickers)
        if (!s->FModulIsUnTot && s->GetSticked() == removed) s->Abmelden(removed);
}

void StickerChangeSticked(TEl* oldEl, TEl* newEl) {
    for (TEl* s : SimGlobals().StickerListe)
        if (!s->FModulIsUnTot && s->GetSticked() == oldEl) s->ChangeSticked(newEl);
}

void DynMoverAbmelden(TEl* dyn) {
    const std::vector<TEl*> movers = SimGlobals().DynMoverListe.Items();
    for (TEl* m : movers) m->DynMeldetSichAb(dyn);
}

namespace {
thread_local int32_t GBatchDepth = 0;
thread_local std::vector<TModul*> GBatched;
thread_local std::vector<TEl*> GTold;  // the buffer of the members told, kept for the next batch
}  // namespace

TProductRemovalBatch::TProductRemovalBatch() { ++GBatchDepth; }

TProductRemovalBatch::~TProductRemovalBatch() {
    if (--GBatchDepth > 0 || GBatched.empty()) return;
    const std::vector<TModul*> removed = std::move(GBatched);
    GBatched.clear();
    // A member told may leave the list: the walk keeps to a copy of its members.
    std::vector<TEl*> told = std::move(GTold);
    const auto& members = SimGlobals().DynAbmeldeListe.Items();
    told.assign(members.begin(), members.end());
    try {
        TGoneProducts gone;
        gone.Assign(removed);
        korvex::TellProductsGone(told, gone, false);
    } catch (...) {
        // A destructor must not throw; the elements that were told keep what they did.
    }
    GTold = std::move(told);
}

bool TProductRemovalBatch::Defer(TModul* product) {
    if (GBatchDepth == 0) return false;
    GBatched.push_back(product);
    return true;
}

namespace {
// The class declares none of the later product phases itself (its own would have its type).
template <class T>
constexpr bool NoLatePhases = std::is_same_v<decltype(&T::Tic4c), void (TElDyn::*)()> &&
                              std::is_same_v<decltype(&T::Tic4d), void (TElDyn::*)()> &&
                              std::is_same_v<decltype(&T::Tic4bTunnel), void (TEl::*)(bool&)>;
static_assert(NoLatePhases<TElDynamik> && NoLatePhases<TElSemiDynamik>,
              "a class with work in the later product phases must leave HasLatePhases' list");
}  // namespace

bool HasLatePhases(const TElDyn& dyn) {
    const std::type_info& type = typeid(dyn);
    return type != typeid(TElDynamik) && type != typeid(TElSemiDynamik);
}

TElDynamik* CreateDynamik(const TVect& centre, const TVect& size, const TDynBaseData& base) {
    // Storable products are kept with the plant.
    std::unique_ptr<TElDynamik> el;
    if (base.DynStorable)
        el = korvex::NewQuark<TElSemiDynamik>();
    else
        el = korvex::NewQuark<TElDynamik>();
    TElDynamik* raw = el.get();
    AdoptElement(std::move(el));
    raw->InitDynamik(centre, size, base);
    return raw;
}

namespace {
bool Normal(const korvex::TFloorBox& b) noexcept { return b.X0 <= b.X1 && b.Y0 <= b.Y1; }

bool Inside(const korvex::TFloorBox& inner, const korvex::TFloorBox& outer) noexcept {
    return outer.X0 <= inner.X0 && inner.X1 <= outer.X1 && outer.Y0 <= inner.Y0 && inner.Y1 <= outer.Y1;
}

// How far beyond its region a product keeps the members of the static lists: products on
// belts at 0.5 m/s ask the grids anew in about one scan of sixteen; the wider the area, the
// more members each answer tests.
constexpr int32_t NearMargin = 500000;

korvex::TFloorBox Widen(const korvex::TFloorBox& b, int32_t by) noexcept {
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp(int64_t{b.X0} - by), clamp(int64_t{b.Y0} - by), clamp(int64_t{b.X1} + by), clamp(int64_t{b.Y1} + by)};
}

// The preparation reads every member's boxes, tick flags and margin; the members lie apart
// in memory and each takes little work, so their lines are asked for this many members
// ahead (their lines take longer to come than six members' work).
constexpr std::size_t PrepareAhead = 12;
// The refiling's walks do little per member: they ask further ahead.
constexpr std::size_t RefileAhead = 16;

// A member's search box: its box and the box of the last scan share one line (TEl).
void PrefetchSearchBoxOf(const TEl& el) noexcept { __builtin_prefetch(&el.FAbsPos); }

// The box of a member of the other parts, with the table of its methods (the margin) and
// its tick phases (the line before the box's).
void PrefetchBoxOf(const TEl& el) noexcept {
    __builtin_prefetch(&el);
    PrefetchSearchBoxOf(el);
    __builtin_prefetch(&el.Tics);
}

// Members by address, then by place.
bool ByAddress(const std::pair<const TEl*, int32_t>& a, const std::pair<const TEl*, int32_t>& b) noexcept {
    if (a.first != b.first) return std::less<const TEl*>{}(a.first, b.first);
    return a.second < b.second;
}

// Files every member of a search part anew, each under the box `boxOf` gives it; the grid's
// entry keeps the box and the member together.
template <class TPart, class TBoxOf>
void FileAll(TPart& part, TBoxOf&& boxOf) {
    thread_local std::vector<korvex::TFloorBox> boxes;
    boxes.clear();
    boxes.reserve(part.Items.size());
    for (TEl* el : part.Items) boxes.push_back(boxOf(*el));
    part.Grid.Reset(boxes);
    part.Boxes.clear();
    part.Boxes.reserve(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        part.Boxes.push_back({boxes[i], part.Items[i]});
        part.Grid.Insert(static_cast<int32_t>(i), boxes[i]);
    }
}
}  // namespace

void TProductSearch::Prepare() {
    TSimGlobals& sg = SimGlobals();
    const TElemList* lists[lkCount] = {&sg.BewegungGeberListe, &sg.PlattformListe, &sg.TerminatorListe,
                                       &PlantLists().NormDynListe, &sg.SchieberListe, &sg.AktivSchieberListe,
                                       &sg.KeilListe};
    FGeberHasMargin = false;
    const bool wasGeber = FPlattformIsGeber;
    bool nearChanged = false;
    for (int32_t k = 0; k < lkCount; ++k) {
        Part& part = FParts[k];
        const auto& items = lists[k]->Items();
        const bool kept = k == lkGeber || k == lkPlattform || k == lkTerminator;
        auto boxOf = [&](const TEl& el) {
            // An element that ticks in the product phases may move meanwhile: it is always a
            // candidate.
            if (k != lkDyn && (el.Tics.Has(Tn4) || el.Tics.Has(Tn4a)))
                return TFloorBox{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
            const int32_t margin = k == lkDyn ? 0 : el.GiveBewegungRand();
            if (k == lkGeber && margin != 0) FGeberHasMargin = true;
            return SearchBox(el, margin);
        };
        if (k == lkDyn) {
            FileDyns(true);
            continue;
        }
        if (k == lkPlattform && UseIndex && FParts[lkGeber].Indexed && FParts[lkGeber].Items == items &&
            !FGeberHasMargin) {
            // The platforms are the elements that give motion (belts are both): one grid serves.
            part.Items.assign(items.begin(), items.end());
            part.Indexed = false;
            FPlattformIsGeber = true;
            continue;
        }
        if (k == lkPlattform) FPlattformIsGeber = false;
        if (UseIndex && part.Indexed && part.Items == items) {
            // The same members as in the last scan: only those that moved change cells.
            const bool answers = k == lkGeber;
            if (answers) {
                part.Answers.resize(items.size());
                part.Answered.resize(items.size());
            }
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i + PrepareAhead < items.size()) {
                    PrefetchBoxOf(*items[i + PrepareAhead]);
                    if (answers) {
                        if (const void* hot = part.Boxes[i + PrepareAhead].Hot) __builtin_prefetch(hot);
                        __builtin_prefetch(&part.Answers[i + PrepareAhead]);
                    }
                }
                // The givers' answers are filed with their boxes, while their lines are here.
                if (answers) FileCarrierAnswer(part, i);
                const TFloorBox b = boxOf(*items[i]);
                TFloorBox& filed = part.Boxes[i].Box;
                if (b == filed) continue;
                filed = b;
                part.Grid.Update(static_cast<int32_t>(i), b);
                nearChanged |= kept;
                // The pushers' answers kept by the products look at the boxes filed anew; a
                // box turned inside out or too many of them make a new filing.
                if (k == lkSchieber) {
                    if (!Normal(b) || part.Changes.size() == MaxChanges)
                        NewFiling(part);
                    else
                        part.Changes.push_back(b);
                }
            }
            continue;
        }
        nearChanged |= kept;
        part.Items.assign(items.begin(), items.end());
        part.Indexed = UseIndex;
        NewFiling(part);
        if (!UseIndex) continue;
        FileAll(part, boxOf);
        thread_local std::vector<const void*> memory;
        for (TFiled& f : part.Boxes) {
            memory.clear();
            f.El->ScanMemory(Tn4, memory);
            f.Hot = memory.empty() ? nullptr : memory.front();
        }
        if (k == lkGeber) {
            part.Answers.resize(part.Items.size());
            part.Answered.resize(part.Items.size());
            for (std::size_t i = 0; i < part.Items.size(); ++i) FileCarrierAnswer(part, i);
        }
    }
    // The answers the products keep are asked anew (a 64-bit count does not go round).
    if (nearChanged || wasGeber != FPlattformIsGeber) ++FNearVersion;
    // The active pushers are pushers: their places in the active list by place in the
    // pushers' part, so that both are answered from the pushers' kept answers.
    const Part& pushers = FParts[lkSchieber];
    const Part& aktiv = FParts[lkAktivSchieber];
    FAktivMapped = false;
    if (UseIndex && pushers.Indexed && aktiv.Indexed) {
        // Each active pusher is looked up among the pushers by address (the first place of
        // an address, as a walk of the list finds it): the order is sorted once per filing of
        // the pushers' part, while a walk for each of thousands of active pushers would read
        // the whole list each time.
        if (FPusherPlacesFiling != pushers.Filing) {
            FPusherPlaces.clear();
            FPusherPlaces.reserve(pushers.Items.size());
            for (std::size_t i = 0; i < pushers.Items.size(); ++i)
                FPusherPlaces.push_back({pushers.Items[i], static_cast<int32_t>(i)});
            std::sort(FPusherPlaces.begin(), FPusherPlaces.end(), ByAddress);
            FPusherPlacesFiling = pushers.Filing;
        }
        FAktivAt.assign(pushers.Items.size(), -1);
        int32_t mapped = 0;
        for (std::size_t j = 0; j < aktiv.Items.size(); ++j) {
            const TEl* el = aktiv.Items[j];
            const auto at = std::lower_bound(FPusherPlaces.begin(), FPusherPlaces.end(),
                                             std::pair<const TEl*, int32_t>{el, INT32_MIN}, ByAddress);
            if (at == FPusherPlaces.end() || at->first != el) break;
            const std::size_t place = static_cast<std::size_t>(at->second);
            // The place must hold the pusher now (an order left from another filing maps none).
            if (place >= pushers.Items.size() || pushers.Items[place] != el) break;
            if (FAktivAt[place] >= 0 || !(pushers.Boxes[place].Box == aktiv.Boxes[j].Box)) break;
            FAktivAt[place] = static_cast<int32_t>(j);
            ++mapped;
        }
        FAktivMapped = static_cast<std::size_t>(mapped) == aktiv.Items.size();
    }
    FPrepared = true;
}

void TProductSearch::FileDyns(bool refreshBoxes) {
    Part& part = FParts[lkDyn];
    const TElemList& list = PlantLists().NormDynListe;
    if (UseIndex && part.Indexed && (FDynVersion == list.Version() || FileDynChanges())) {
        // The same members: moves between the phases were followed (Moved); the product
        // phase refreshes every box once more. A product that stood still keeps its box:
        // the grid files each member under the cells of its filed box, so an entry that
        // stays is neither written nor asked of the grid.
        if (refreshBoxes)
            for (std::size_t i = 0; i < part.Items.size(); ++i) {
                if (i + PrepareAhead < part.Items.size() && part.Items[i + PrepareAhead])
                    PrefetchSearchBoxOf(*part.Items[i + PrepareAhead]);
                if (!part.Items[i]) continue;
                const TFloorBox b = SearchBox(*part.Items[i], 0);
                TFloorBox& filed = part.Boxes[i].Box;
                if (b == filed) continue;
                filed = b;
                part.Grid.Update(static_cast<int32_t>(i), b);
            }
        return;
    }
    part.Items.assign(list.begin(), list.end());
    // Only moving products take part (the list may hold other product-like elements).
    std::erase_if(part.Items, [](TEl* el) { return korvex::DynOf(el) == nullptr; });
    part.Indexed = UseIndex;
    FDynVersion = UseIndex ? list.Version() : UINT64_MAX;
    FDynListSize = list.Items().size();
    FDynGone = 0;
    if (!UseIndex) return;
    FileAll(part, [](const TEl& el) { return SearchBox(el, 0); });
    for (std::size_t i = 0; i < part.Items.size(); ++i)
        static_cast<TElDyn*>(part.Items[i])->FSearchId = static_cast<int32_t>(i);
}

bool TProductSearch::FileDynChanges() {
    Part& part = FParts[lkDyn];
    const TElemList& list = PlantLists().NormDynListe;
    const auto& items = list.Items();
    auto add = [&](TEl* el) {
        auto* dyn = korvex::DynOf(el);
        if (!dyn) return;
        const auto id = static_cast<int32_t>(part.Items.size());
        part.Items.push_back(el);
        part.Boxes.push_back({SearchBox(*el, 0), el});
        part.Grid.Insert(id, part.Boxes.back().Box);
        dyn->FSearchId = id;
    };
    auto synced = [&] {
        FDynVersion = list.Version();
        FDynListSize = items.size();
        return true;
    };
    // Products only came (a generator made one): the list grew at its end by as many
    // members as its version moved, and its last old member is where it was.
    const uint64_t moved = list.Version() - FDynVersion;
    if (items.size() > FDynListSize && items.size() - FDynListSize == moved &&
        (FDynListSize == 0 || (!part.Items.empty() && items[FDynListSize - 1] == part.Items.back()))) {
        for (std::size_t i = FDynListSize; i < items.size(); ++i) add(items[i]);
        return synced();
    }
    // Products went (and maybe came): those still filed must keep their order, the new ones
    // follow them.
    thread_local std::vector<uint8_t> kept;
    thread_local std::vector<TEl*> added;
    kept.assign(part.Items.size(), 0);
    added.clear();
    // Two walks, each asking for the memory it reads some members ahead: the first the
    // member itself (its class) and the line of the list's member set that tells whether it
    // is still a member, the second the product's place in the snapshot (another line of the
    // product). The walks wait for memory together instead of miss after miss (thousands
    // of products per conversion burst).
    thread_local std::vector<TElDyn*> dyns;
    dyns.clear();
    dyns.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i + RefileAhead < items.size()) {
            __builtin_prefetch(items[i + RefileAhead]);
            list.PrefetchMember(items[i + RefileAhead]);
        }
        TEl* el = items[i];
        // Not those removed while removals were deferred.
        dyns.push_back(list.Contains(el) ? korvex::DynOf(el) : nullptr);
    }
    int32_t last = -1;
    for (std::size_t i = 0; i < dyns.size(); ++i) {
        if (i + RefileAhead < dyns.size() && dyns[i + RefileAhead])
            __builtin_prefetch(&dyns[i + RefileAhead]->FSearchId);
        TElDyn* dyn = dyns[i];
        if (!dyn) continue;
        const int32_t id = dyn->FSearchId;
        TEl* el = items[i];
        if (id >= 0 && static_cast<std::size_t>(id) < part.Items.size() && part.Items[static_cast<std::size_t>(id)] == el) {
            if (!added.empty() || id <= last) return false;  // another order
            last = id;
            kept[static_cast<std::size_t>(id)] = 1;
        } else {
            added.push_back(el);
        }
    }
    for (std::size_t i = 0; i < part.Items.size(); ++i)
        if (part.Items[i] && !kept[i]) {
            part.Grid.Remove(static_cast<int32_t>(i));
            part.Items[i] = nullptr;
            part.Boxes[i].El = nullptr;
            ++FDynGone;
        }
    const std::size_t live = part.Items.size() - static_cast<std::size_t>(FDynGone) + added.size();
    if (static_cast<std::size_t>(FDynGone) > 64 && static_cast<std::size_t>(FDynGone) > live) return false;
    for (TEl* el : added) add(el);
    return synced();
}

void TProductSearch::DynSnapshot(std::vector<TEl*>& out) const {
    const Part& part = FParts[lkDyn];
    out.clear();
    out.reserve(part.Items.size() - static_cast<std::size_t>(FDynGone));
    for (TEl* el : part.Items)
        if (el) out.push_back(el);
}

void TProductSearch::OverlappingDyns(TEl& el, std::vector<TEl*>& out) {
    out.clear();
    const TElemList& list = PlantLists().NormDynListe;
    el.InitQuickOverlapp();
    auto overlaps = [&el](const TEl* d) { return !d->FModulIsUnTot && el.QuickOverLapp(*d); };
    if (!UseIndex) {
        for (TEl* d : list)
            if (korvex::DynOf(d) && overlaps(d)) out.push_back(d);
        return;
    }
    // Products that came or went meanwhile (also during the product phase, a conversion)
    // are filed first.
    if (!FPrepared || FDynVersion != list.Version()) FileDyns(false);
    const TVect dia = el.DiaEckeFunc();
    const TFloorBox region{el.FAbsPos.kx, el.FAbsPos.ky, dia.kx, dia.ky};
    Part& part = FParts[lkDyn];
    // The members by place (nil where one left), as the filed entries name them: eight to a
    // cache line, where the entries are two (the passes ask this for most products, and the
    // answer is mostly the asker itself).
    auto take = [&](int32_t id) {
        TEl* d = part.Items[static_cast<std::size_t>(id)];
        if (d && overlaps(d)) out.push_back(d);
    };
    // A product asks around its own box: the grid keeps its answer, read where it is kept.
    const int32_t asker = el.IsDynamik() ? static_cast<const TElDyn&>(el).FSearchId : -1;
    if (const int32_t* kept = part.Grid.KeptAnswer(asker, region)) {
        for (int32_t n = 0; n < TSpatialGrid::KeptMembers && kept[n] >= 0; ++n) take(kept[n]);
        return;
    }
    part.Grid.QueryAt(asker, region, part.Scratch);
    for (int32_t id : part.Scratch) take(id);
}

void TProductSearch::SweptDyns(const TElDyn& dyn, std::vector<TEl*>& out) {
    out.clear();
    const TElemList& list = PlantLists().NormDynListe;
    const TFloorBox region = SweptBox(dyn);
    const int32_t z0 = dyn.FAbsPos.kz, z1 = dyn.DiaEckeFunc().kz;
    auto met = [&](const TEl* d) {
        if (d == &dyn || d->FModulIsUnTot) return false;
        if (d->FAbsPos.kz > z1 || d->DiaEckeFunc().kz < z0) return false;
        return SweptBox(*d).Meets(region);
    };
    if (!UseIndex) {
        for (TEl* d : list)
            if (korvex::DynOf(d) && met(d)) out.push_back(d);
        return;
    }
    if (!FPrepared || FDynVersion != list.Version()) FileDyns(false);
    Part& part = FParts[lkDyn];
    auto take = [&](int32_t id) {
        TEl* d = part.Items[static_cast<std::size_t>(id)];
        if (d && met(d)) out.push_back(d);
    };
    // The grid files each product under its boxes of this scan and the last (SearchBox): a
    // product that moved is found by the region it swept. Mostly that region lies in the
    // cells of the product's own box, whose answer the grid keeps (for its tick 4 as well);
    // a region beyond them is asked without keeping its answer in that one's place.
    const TVect dia = dyn.DiaEckeFunc();
    const TFloorBox own{dyn.FAbsPos.kx, dyn.FAbsPos.ky, dia.kx, dia.ky};
    if (!part.Grid.SameCellsOf(own, region)) {
        part.Grid.Query(region, part.Scratch);
        for (int32_t id : part.Scratch) take(id);
        return;
    }
    const int32_t asker = dyn.FSearchId;
    if (const int32_t* kept = part.Grid.KeptAnswer(asker, own)) {
        for (int32_t n = 0; n < TSpatialGrid::KeptMembers && kept[n] >= 0; ++n) take(kept[n]);
        return;
    }
    part.Grid.QueryAt(asker, own, part.Scratch);
    for (int32_t id : part.Scratch) take(id);
}

void TProductSearch::Candidates(TListKind kind, const TFloorBox& region, std::vector<TEl*>& out) {
    CandidatesFor(kind, region, out, -1);
}

[[gnu::always_inline]] inline void TProductSearch::IndexedDynCandidates(const TFloorBox& region,
                                                                        std::vector<TEl*>& out, int32_t gridAsker) {
    AskGrid(FParts[lkDyn], region, out, gridAsker);
    // The products found are asked whether they are in a tunnel next (its line is not the
    // box's).
    for (TEl* el : out) __builtin_prefetch(&static_cast<const TElDyn*>(el)->DynInTunnel);
}

void TProductSearch::CandidatesFor(TListKind kind, const TFloorBox& region, std::vector<TEl*>& out, int32_t gridAsker) {
    out.clear();
    if (!FPrepared) {
        // Outside a prepared product phase: the live list.
        TSimGlobals& sg = SimGlobals();
        const TElemList* lists[lkCount] = {&sg.BewegungGeberListe, &sg.PlattformListe, &sg.TerminatorListe,
                                           &PlantLists().NormDynListe, &sg.SchieberListe, &sg.AktivSchieberListe,
                                           &sg.KeilListe};
        out.assign(lists[kind]->begin(), lists[kind]->end());
        if (kind == lkDyn) std::erase_if(out, [](TEl* el) { return korvex::DynOf(el) == nullptr; });
        return;
    }
    if (kind == lkPlattform && FPlattformIsGeber && UseIndex) kind = lkGeber;
    Part& part = FParts[kind];
    if (!UseIndex) {
        out = part.Items;
        return;
    }
    if (kind == lkDyn) {
        IndexedDynCandidates(region, out, gridAsker);
        return;
    }
    AskGrid(part, region, out, gridAsker);
}

// The caller asks the candidate's state and box next, and a giver or platform its move (on
// the box's line, TEl) and what its class answers with.
void TProductSearch::FileCarrierAnswer(Part& part, std::size_t i) {
    // The givers do not tick in the product phases (those that do are asked themselves):
    // what they answer a product was settled by their tick 3 and holds until the phases
    // end, so one answer serves every product this scan.
    const TEl& el = *part.Items[i];
    TCarrierAnswer& a = part.Answers[i];
    // Most belts answer as in the last scan: an answer that holds is not written again, so
    // that its line stays clean.
    TCarrierAnswer now;
    const bool answered = !el.Tics.Has(Tn4) && !el.Tics.Has(Tn4a) && el.FileCarrierAnswer(now);
    if (answered && !(now == a)) a = now;
    if (part.Answered[i] != answered) part.Answered[i] = answered;
}

// In its callers' loops: a call per candidate costs more than its work.
[[gnu::always_inline]] inline void TProductSearch::Found(const TFiled& f, std::vector<TEl*>& out,
                                                         std::vector<const TCarrierAnswer*>* answers, const Part* part) {
    TEl* el = f.El;
    out.push_back(el);
    if (answers) {
        const auto at = static_cast<std::size_t>(&f - part->Boxes.data());
        const TCarrierAnswer* a = part->Answered[at] ? &part->Answers[at] : nullptr;
        answers->push_back(a);
        if (a) {
            __builtin_prefetch(a);
            return;
        }
    }
    __builtin_prefetch(el);
    __builtin_prefetch(&el->FAbsPos);
    if (f.Hot) __builtin_prefetch(f.Hot);
}

void TProductSearch::AskGrid(Part& part, const TFloorBox& region, std::vector<TEl*>& out, int32_t asker,
                             std::vector<const TCarrierAnswer*>* answers) {
    out.clear();
    // The filed boxes hold the elements' boxes: those beside the region are not candidates.
    const TFiled* boxes = part.Boxes.data();
    auto take = [&](int32_t id) {
        const TFiled& f = boxes[static_cast<std::size_t>(id)];
        if (f.El && f.Box.Meets(region)) Found(f, out, answers, &part);
    };
    // The answer the grid keeps for the asker is read where it is kept.
    if (const int32_t* kept = part.Grid.KeptAnswer(asker, region)) {
        int32_t n = 0;
        for (; n < TSpatialGrid::KeptMembers && kept[n] >= 0; ++n) take(kept[n]);
        CountQuery(static_cast<std::size_t>(n), out.size());
        return;
    }
    if (asker >= 0)
        part.Grid.QueryAt(asker, region, part.Scratch);
    else
        part.Grid.Query(region, part.Scratch);
    for (int32_t id : part.Scratch) take(id);
    CountQuery(part.Scratch.size(), out.size());
}

void TProductSearch::CountQuery(std::size_t filed, std::size_t found) noexcept {
    ++Stats.Queries;
    Stats.Filed += filed;
    Stats.Candidates += found;
    Stats.MaxCandidates = std::max<uint64_t>(Stats.MaxCandidates, found);
}

// Out of line: asked when a product left the region its entry holds (few products a scan),
// it stays out of the products' flattened tick.
[[gnu::noinline]] void TProductSearch::FillNear(TNearMembers& near, const TFloorBox& region) {
    near.Around = Widen(region, NearMargin);
    near.Version = FNearVersion;
    int32_t used = 0;
    for (int32_t list = 0; list < TNearMembers::Lists; ++list) {
        Part& part = FParts[NearLists[list]];
        int32_t n = 0;
        // Platforms that share the givers' grid are asked as givers (their part has none).
        if (part.Indexed) {
            part.Grid.Query(near.Around, part.Scratch);
            for (int32_t id : part.Scratch) {
                const TFiled& f = part.Boxes[static_cast<std::size_t>(id)];
                if (!f.El || !f.Box.Meets(near.Around)) continue;
                // A member whose box is turned inside out meets regions its cells do not:
                // the grid alone answers then.
                if (used + n == TNearMembers::Capacity || !Normal(f.Box)) {
                    n = -1;
                    break;
                }
                near.Ids[used + n++] = id;
            }
        }
        near.Count[list] = static_cast<int8_t>(n);
        if (n > 0) used += n;
    }
}

// Out of line for the same reason (the products' tick asks it only without a prepared index).
[[gnu::noinline]] void TProductSearch::Candidates(TListKind kind, const TFloorBox& region, std::vector<TEl*>& out, const TElDyn& asker,
                                std::vector<const TCarrierAnswer*>* answers) {
    // Only the givers' part files answers: for the other lists each candidate is asked
    // itself (nil answers).
    std::vector<const TCarrierAnswer*>* filed = nullptr;
    if (!FPrepared || !UseIndex) {
        CandidatesFor(kind, region, out, -1);
    } else {
        if (kind == lkPlattform && FPlattformIsGeber) kind = lkGeber;
        if (kind == lkGeber) filed = answers;
        const int32_t list = kind == lkGeber ? 0 : kind == lkPlattform ? 1 : kind == lkTerminator ? 2 : -1;
        if (list >= 0 && FParts[kind].Indexed && Normal(region)) {
            NearCandidates(kind, list, region, out, asker, filed);
        } else if (kind == lkDyn) {
            // The product grid keeps the answer of a product asking around its own box.
            CandidatesFor(kind, region, out, asker.FSearchId);
        } else if (kind == lkSchieber && FParts[lkSchieber].Indexed && Normal(region)) {
            thread_local std::vector<int32_t> ids;
            PusherIds(region, asker, ids);
            out.clear();
            for (int32_t id : ids) Found(FParts[lkSchieber].Boxes[static_cast<std::size_t>(id)], out);
            CountQuery(ids.size(), out.size());
        } else {
            filed = nullptr;
            CandidatesFor(kind, region, out, -1);
        }
    }
    if (answers && !filed) answers->assign(out.size(), nullptr);
}

void TProductSearch::NearCandidates(TListKind kind, int32_t list, const TFloorBox& region, std::vector<TEl*>& out,
                                    const TElDyn& asker, std::vector<const TCarrierAnswer*>* answers) {
    // The entry lives in the product and holds what lies around a region, not whose it is.
    TNearMembers& near = asker.FNear;
    if (near.Version != FNearVersion || !Inside(region, near.Around)) FillNear(near, region);
    FoundNear(FParts[kind], list, region, near, out, answers);
}

[[gnu::always_inline]] inline void TProductSearch::FoundNear(Part& part, int32_t list, const TFloorBox& region,
                                                             const TNearMembers& near, std::vector<TEl*>& out,
                                                             std::vector<const TCarrierAnswer*>* answers,
                                                             const TAround* served) {
    static_assert(NearLists[0] == lkGeber && NearLists[1] == lkPlattform && NearLists[2] == lkTerminator);
    if (answers) answers->clear();
    const int32_t count = near.Count[list];
    if (count < 0) {
        AskGrid(part, region, out, -1, answers);
        return;
    }
    out.clear();
    // The lists' members follow each other in the entry.
    int32_t first = 0;
    if (list > 0) first += std::max<int32_t>(0, near.Count[0]);
    if (list > 1) first += std::max<int32_t>(0, near.Count[1]);
    for (int32_t i = first; i < first + count; ++i) {
        const TFiled& f = part.Boxes[static_cast<std::size_t>(near.Ids[i])];
        if (!f.Box.Meets(region)) continue;
        if (served && GiverAnswerOf(served->Geber, served->GeberAnswers, f.El)) {
            out.push_back(f.El);
            continue;
        }
        Found(f, out, answers, &part);
    }
    CountQuery(static_cast<std::size_t>(count), out.size());
}

void TProductSearch::AskAround(const TFloorBox& region, const TElDyn& asker, const TAround& a) {
    const bool platformsAsGivers = FPrepared && UseIndex && FPlattformIsGeber;
    // Without the platforms the givers are asked as where the platforms are the givers.
    const bool onlyGivers = platformsAsGivers || !a.WithPlatforms;
    // Every list asked from what the product keeps: one look at its entry serves them all.
    if (FPrepared && UseIndex && Normal(region) && FParts[lkGeber].Indexed && FParts[lkTerminator].Indexed &&
        (onlyGivers || FParts[lkPlattform].Indexed)) {
        TNearMembers& near = asker.FNear;
        if (near.Version != FNearVersion || !Inside(region, near.Around)) FillNear(near, region);
        if (onlyGivers) {
            FoundNear(FParts[lkGeber], 0, region, near, a.Geber, &a.GeberAnswers);
        } else {
            // The givers first: a platform that is an answered giver too answers from the
            // giver's answer, and its own lines are not asked for.
            FoundNear(FParts[lkGeber], 0, region, near, a.Geber, &a.GeberAnswers);
            FoundNear(FParts[lkPlattform], 1, region, near, a.Plattformen, nullptr, &a);
            // None of them has a filed answer (only the givers' part files answers).
            a.PlattformAnswers.clear();
            for (std::size_t i = 0; i < a.Plattformen.size(); ++i) a.PlattformAnswers.push_back(nullptr);
        }
        FoundNear(FParts[lkTerminator], 2, region, near, a.Terminatoren, nullptr);
        // The product grid keeps the answer of a product asking around its own box.
        IndexedDynCandidates(region, a.Dyns, asker.FSearchId);
    } else {
        if (!onlyGivers) Candidates(lkPlattform, region, a.Plattformen, asker, &a.PlattformAnswers);
        Candidates(lkGeber, region, a.Geber, asker, &a.GeberAnswers);
        Candidates(lkTerminator, region, a.Terminatoren, asker);
        Candidates(lkDyn, region, a.Dyns, asker);
    }
    if (platformsAsGivers && a.WithPlatforms) {
        a.Plattformen = a.Geber;
        a.PlattformAnswers = a.GeberAnswers;
    }
    // All searches first: the candidates' lines arrive while the others run. What must not
    // be asked or lies beside the product is dropped; the rest keeps the floor box it
    // answers for.
    KeepNear<true>(lkGeber, asker, region, a.Geber, a.GeberBoxes, &a.GeberAnswers);
    KeepNear<false>(lkDyn, asker, region, a.Dyns, a.DynBoxes, nullptr);
}

bool TProductSearch::CandidateIds(TListKind kind, const TFloorBox& region, std::vector<int32_t>& out) {
    out.clear();
    if (kind == lkPlattform && FPlattformIsGeber) kind = lkGeber;
    Part& part = FParts[kind];
    if (!FPrepared || !UseIndex || !part.Indexed) return false;
    part.Grid.Query(region, out);
    std::erase_if(out, [&](int32_t id) {
        const TFiled& f = part.Boxes[static_cast<std::size_t>(id)];
        return !f.El || !f.Box.Meets(region);
    });
    return true;
}

bool TProductSearch::CandidateIds(TListKind kind, const TFloorBox& region, std::vector<int32_t>& out,
                                  const TElDyn& asker) {
    const bool viaPushers = kind == lkSchieber || (kind == lkAktivSchieber && FAktivMapped);
    if (!viaPushers || !FPrepared || !UseIndex || !FParts[lkSchieber].Indexed || !Normal(region))
        return CandidateIds(kind, region, out);
    PusherIds(region, asker, out);
    if (kind == lkAktivSchieber) {
        // The pushers' places ascend; the active pushers' places follow the order they
        // became active in.
        std::size_t n = 0;
        for (int32_t id : out)
            if (FAktivAt[static_cast<std::size_t>(id)] >= 0) out[n++] = FAktivAt[static_cast<std::size_t>(id)];
        KeepFirst(out, n);
        std::sort(out.begin(), out.end());
    }
    return true;
}

void TProductSearch::PusherIds(const TFloorBox& region, const TElDyn& asker, std::vector<int32_t>& out) {
    Part& part = FParts[lkSchieber];
    TNearPushers& near = asker.FNearPushers;
    // Valid while the part is filed as then and no box filed anew since comes near: a
    // pusher that left is dropped by its box below, one that came near was filed anew.
    bool valid = near.Filing == part.Filing && near.Seen <= part.Changes.size() && Inside(region, near.Around);
    for (std::size_t i = near.Seen; valid && i < part.Changes.size(); ++i) valid = !part.Changes[i].Meets(near.Around);
    if (!valid) {
        near.Around = Widen(region, NearMargin);
        near.Filing = part.Filing;
        near.Count = 0;
        part.Grid.Query(near.Around, part.Scratch);
        for (int32_t id : part.Scratch) {
            const TFiled& f = part.Boxes[static_cast<std::size_t>(id)];
            if (!f.Box.Meets(near.Around)) continue;
            if (near.Count == TNearPushers::Capacity || !Normal(f.Box)) {
                near.Count = -1;
                break;
            }
            near.Ids[near.Count++] = id;
        }
    }
    near.Seen = static_cast<uint32_t>(part.Changes.size());
    out.clear();
    if (near.Count < 0) {
        part.Grid.Query(region, out);
        std::erase_if(out, [&](int32_t id) { return !part.Boxes[static_cast<std::size_t>(id)].Box.Meets(region); });
        return;
    }
    for (int32_t i = 0; i < near.Count; ++i)
        if (part.Boxes[static_cast<std::size_t>(near.Ids[i])].Box.Meets(region)) out.push_back(near.Ids[i]);
}

void TProductSearch::Moved(TElDyn* dyn) {
    Part& part = FParts[lkDyn];
    if (!UseIndex || !part.Indexed) return;
    const int32_t id = dyn->FSearchId;
    if (id < 0 || static_cast<std::size_t>(id) >= part.Items.size() || part.Items[static_cast<std::size_t>(id)] != dyn)
        return;
    TFloorBox& box = part.Boxes[static_cast<std::size_t>(id)].Box;
    box = SearchBox(*dyn, 0);
    part.Grid.Update(id, box);
}

void TProductSearch::PrefetchFor(const TEl& next) const noexcept {
    if (!FPrepared || !UseIndex || !FParts[lkDyn].Indexed || !next.IsDynamik()) return;
    const TElDyn& dyn = static_cast<const TElDyn&>(next);
    // The product grid keeps most products' answers (its entries by id are read in order):
    // the cells are fetched only for a product whose answer it does not keep. The entries
    // of the members a product keeps near it are few for the whole plant and stay in the
    // cache: asking for them costs more than it saves.
    FParts[lkDyn].Grid.PrefetchAt(dyn.FSearchId, {next.FAbsPos.kx, next.FAbsPos.ky, next.FAbsPos.kx + next.FSize.kx,
                                                  next.FAbsPos.ky + next.FSize.ky});
}

void TProductSearch::PrefetchPassesFor(const TEl& next) const noexcept {
    if (!FPrepared || !UseIndex || !FParts[lkDyn].Indexed) return;
    const TVect dia = next.DiaEckeFunc();
    const int32_t id = next.IsDynamik() ? static_cast<const TElDyn&>(next).FSearchId : -1;
    FParts[lkDyn].Grid.PrefetchAt(id, {next.FAbsPos.kx, next.FAbsPos.ky, dia.kx, dia.ky});
}

}  // namespace korvex

// ---- cuts ----------------------------------------------------------------------------------------

TVect TSchnitt::SchnittCenter() const {
    if (SchnittPosi.empty()) return {};
    const auto n = static_cast<int64_t>(SchnittPosi.size());
    int64_t x = 0, y = 0, z = 0;
    for (const TVect& p : SchnittPosi) {
        x += p.kx / n;
        y += p.ky / n;
        z += p.kz / n;
    }
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)};
}

void TSchnitt::KollapsRichtung() {
    switch (SchnittRichtung) {
        case srMXY: SchnittRichtung = srPXY; break;
        case srMXZ: SchnittRichtung = srPXZ; break;
        case srMYZ: SchnittRichtung = srPYZ; break;
        case srMYX: SchnittRichtung = srPYX; break;
        case srMZX: SchnittRichtung = srPZX; break;
        case srMZY: SchnittRichtung = srPZY; break;
        default: break;
    }
}

void TSchnitt::AddConst(const TVect& v) {
    for (TVect& p : SchnittPosi) VectAdd(p, v);
}
