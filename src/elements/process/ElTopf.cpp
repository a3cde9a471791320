/*
 * Keeps a tank's content in step with its level, its pressure and the separate element that draws
 * its liquid surface. The box's size gives FVolumen_SI, and the content's share of that volume
 * gives the level, from which the surface height, the column's pressure and the cut-off for
 * outlets follow. Inflows, outflows, setters and the numbered property change Mischung and then
 * call SpiegelHasChanged, so that the drawn surface follows. The volume has to be computed before
 * the surface is placed. Loading goes through one field list that also reads the older file
 * layout.
 */
#include "elements/process/ElTopf.h"

#include <algorithm>
#include <cmath>

#include "core/FloatCell.h"
#include "core/NumText.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "elements/material/ElSpiegel.h"
#include "elements/process/FluidMath.h"
#include "elements/process/Medium.h"
#include "plant/AnlageFluids.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

constexpr double Gravitation = 9.81;
constexpr double DefaultFaktor = 100000.0;
constexpr double PaProBar = 100000.0;
// The default box of a new tank: 50 grid steps of 10 mm on each axis.
constexpr int32_t DefaultKante_my = 500000;

}  // namespace

// -1 marks a free place in the media order; a new tank lists medium 0 first and leaves the rest
// free.
TElTopf::TElTopf() : Mischung(this) {
    MedienZuordnung.fill(-1);
    MedienZuordnung[0] = 0;
}

// The teardown flag is tested before the surface is touched: the plant owns the surface, so while
// the plant is torn down FSpiegel must not be followed.
TElTopf::~TElTopf() {
    // A tank freed while it lives takes its surface with it.
    if (FSpiegel && !korvex::PlantTearingDown() && !FSpiegel->FModulIsUnTot) FSpiegel->MacheModulUnTot();
}

void TElTopf::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) IntfVordruck = dynamic_cast<TIntfInfo*>(NewIntfInfoDefault());
    if (phase == iiInit && IntfVordruck)
        IntfVordruck->InitBlind(korvex::Caption4("Vordruck", "Standard pressure", "Pression standard", "Presión estándar"),
                                atUWord, mbAusg);
}

void TElTopf::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    Fields().InitDefaults(*this);
}

// The volume comes before the surface: with FVolumen_SI still 0, SpiegelZ_my would put the surface
// at the tank's bottom whatever the content.
void TElTopf::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    AddToList(PlantLists().TopfFlanschListe);
    BerechneVolumen_m3();
    MakeSpiegel();
}

void TElTopf::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    Fields().Store(*this, s);
}

// The mixture starts afresh, bound to this tank, so that nothing of an earlier content remains
// under the loaded one.
void TElTopf::Load(TZStream& s) {
    Mischung = TMischung(this);
    // Files before version 82 hold no signal list for a tank.
    if (StreamFileVersion >= 82)
        TElAmorphAdr::Load(s);
    else
        TElStatik::Load(s);
    Fields().Load(*this, s);
}

const korvex::TFieldList<TElTopf>& TElTopf::Fields() {
    using F = korvex::TFieldList<TElTopf>;
    // The order of the entries is the order in the file, so moving one breaks the reading of
    // stored plants. The entries from version 82 on and the single step for older files exclude
    // each other; the last two reserves carry no version limit.
    static const F list{
        F::Zero<bool>().Since(82),
        F::Reserve(&TElTopf::ElTopfReserveByte).Since(82),
        F::Reserve(&TElTopf::ElTopfReserveWord).Since(82),
        F::Reserve(&TElTopf::ElTopfReserveD).Since(82),
        F::Of(&TElTopf::FIsQuelle).Since(82),
        F::Of(&TElTopf::FIsSenke).Since(82),
        F::Step([](TElTopf& t, TZStream& s) { t.Mischung.SaveToZStream(s); },
                [](TElTopf& t, TZStream& s) { t.Mischung.LoadFromZStream(s); })
            .Since(82),
        F::Of(&TElTopf::MedienZuordnung).Since(82),
        F::Reserve(&TElTopf::ElTopfReserve).Since(82),
        F::Of(&TElTopf::FFaktor_pa_digit, "Faktor_pa_digit").Unit(korvex::UnitSi(usDruckSet)).Caption("Skalierung").Since(82),
        F::Of(&TElTopf::FFestWert_SI).Since(82),
        // Older files: the fill in millilitres and the old volume first, the pressures in bar;
        // versions 74 to 76 without two of the reserves.
        F::Older(82,
                 [](TElTopf& t, TZStream& s) {
                     const int32_t v = StreamFileVersion;
                     const bool ohneReserven = v >= 74 && v <= 76;
                     // The amount is read here but used only after the flags, because the old
                     // record puts it in front. Values that are no longer needed are still read,
                     // to keep the stream at the right position.
                     const double alteFuellung_ml = s.ReadReal();
                     (void)s.ReadReal();  // the old volume; the box gives it
                     (void)s.ReadBoolean();
                     t.ElTopfReserveByte = s.ReadByte();
                     t.ElTopfReserveWord = s.ReadWord();
                     if (!ohneReserven) t.ElTopfReserveD = s.ReadDWord();
                     t.FIsQuelle = s.ReadBoolean();
                     t.FIsSenke = s.ReadBoolean();
                     t.Mischung.LoadFromZStreamV32(s, korvex::MlToSi(alteFuellung_ml));
                     for (int32_t& nr : t.MedienZuordnung) nr = s.ReadInteger();
                     // The signal's record must be consumed even when there is no signal object to
                     // take it, or the values after it would be read from the wrong place.
                     if (v >= 69) {
                         if (t.IntfVordruck)
                             t.IntfVordruck->ReadA(s);
                         else
                             (void)s.ReadA();
                     }
                     if (!ohneReserven) t.ElTopfReserve = s.ReadReal();
                     // Bar becomes pascal: a stored 0.5 bar per digit gives 50000 Pa per digit.
                     t.FFaktor_pa_digit = s.ReadReal() * PaProBar;
                     t.FFestWert_SI = s.ReadReal() * PaProBar;
                 }),
        F::Reserve(&TElTopf::ElTopfReserve1),
        F::Reserve(&TElTopf::ElTopfReserve2),
        F::AfterLoad([](TElTopf& t) {
            // A factor of 0 would turn each output word into a pre-pressure of 0, so it is
            // replaced by 1 bar per digit.
            if (t.FFaktor_pa_digit == 0) t.FFaktor_pa_digit = DefaultFaktor;
        }),
        F::AfterDefaults([](TElTopf& t) {
            // The default cube has edges of 0.5 m and so holds 0.125 m³. With the signal unused,
            // Vordruck_SI returns the fixed value.
            t.FSize = {DefaultKante_my, DefaultKante_my, DefaultKante_my};
            if (t.IntfVordruck) t.IntfVordruck->SetUsed(false);
        }),
    };
    return list;
}

// AktDruck_SI multiplies by the mixture's stored density, so the density is determined before the
// simulation runs.
void TElTopf::EdiOnStart() {
    TElAmorphAdr::EdiOnStart();
    BerechneNeueDichte();
}

// ---- geometry and level -------------------------------------------------------------------

void TElTopf::BerechneVolumen_m3() {
    // The volume is that of the box, whatever shape is drawn: 0.5 m on each axis gives 0.125 m³.
    FVolumen_SI = korvex::MyToSi(FSize.kx) * korvex::MyToSi(FSize.ky) * korvex::MyToSi(FSize.kz);
}

int32_t TElTopf::LevelHeight_my() const {
    // 0.05 m³ in a tank of 0.125 m³ and 500000 µm height gives 200000 µm.
    return korvex::RoundHalfEvenInt32(korvex::fluid::Div(FSize.kz * Mischung.FMenge_m3, FVolumen_SI));
}

double TElTopf::LevelHeight_SI() const {
    return korvex::fluid::Div(korvex::fluid::Div(Mischung.FMenge_m3, korvex::MyToSi(FSize.kx)),
                              korvex::MyToSi(FSize.ky));
}

double TElTopf::SurfaceZ_my() const { return korvex::fluid::SpiegelZ_my(*this, Mischung.FMenge_m3, FVolumen_SI); }

double korvex::fluid::SpiegelZ_my(const TEl& container, double menge_m3, double volumen_m3) {
    // The negated comparison also catches a NaN volume, which a plain test for <= 0 would let
    // through.
    if (!(volumen_m3 > 0)) return container.FAbsPos.kz;
    // An amount that a damaged file gave (NaN, beyond all measure) must still give a height
    // that fits a coordinate; an overfilled container keeps its surface above the box.
    const double filled = menge_m3 / volumen_m3;
    if (!std::isfinite(filled)) return container.FAbsPos.kz;
    // The bounds let callers cast the result to int32_t. With the bottom at 300000 µm and a height
    // of 500000 µm, a ratio of 0.4 gives 500000, and an overfilled 1.5 gives 1050000.
    return std::clamp(container.FAbsPos.kz + std::nearbyint(container.FSize.kz * filled), double(INT32_MIN),
                      double(INT32_MAX));
}

// Must follow each change of the amount; otherwise the drawn surface stays at the old height while
// pressure and outlets already use the new one.
void TElTopf::SpiegelHasChanged() {
    SetSimChanged(true);
    if (FSpiegel) FSpiegel->SetSpiegelHoehe_my(static_cast<int32_t>(SurfaceZ_my()));
}

void TElTopf::MakeSpiegel() {
    // An existing surface is kept, so that joining the lists and coming back to life can both call
    // this without making a second one.
    if (GroupDummy || FSpiegel) return;
    FSpiegel = korvex::CreateSpiegel();
    PlaceSpiegel();
}

// Sets position, size, colour and shape together, so it can be repeated after a move or a resize.
// Without a surface it does nothing, which lets the position and size setters run before one
// exists. The surface has no thickness, and a cylinder gets an octagonal plane in place of a
// rectangular one.
void TElTopf::PlaceSpiegel() {
    if (!FSpiegel) return;
    FSpiegel->SetRunAbsPos({FAbsPos.kx, FAbsPos.ky, static_cast<int32_t>(SurfaceZ_my())});
    FSpiegel->SetSize({FSize.kx, FSize.ky, 0});
    FSpiegel->SetVisColorRun(FVisColor);
    FSpiegel->FVisImageRec = TImageTypeRec::OfType(FVisImageRec.IType == itZylinder ? itZOktPlane : itPlane);
}

void TElTopf::SetAbsPos(const TVect& p) {
    TElAmorphAdr::SetAbsPos(p);
    PlaceSpiegel();
}

// The new volume is needed first, because the same content stands at a different height in the
// resized box.
void TElTopf::SetSize(const TVect& s) {
    TElAmorphAdr::SetSize(s);
    BerechneVolumen_m3();
    PlaceSpiegel();
}

void TElTopf::SetVisColorRun(uint32_t c) {
    TElAmorphAdr::SetVisColorRun(c);
    if (FSpiegel) FSpiegel->SetVisColorRun(c);
}

// ---- pressure and content -----------------------------------------------------------------

double TElTopf::Vordruck_SI() const {
    // The output word is taken as signed: 0xFFFF counts as -1 and gives -100000 Pa with the
    // default factor. The fixed value applies only while the signal is unused.
    if (IntfVordruck && IntfVordruck->Used()) return static_cast<int16_t>(IntfVordruck->GW()) * FFaktor_pa_digit;
    return FFestWert_SI;
}

double TElTopf::AktDruck_SI(int32_t z_my) const {
    // Despite its name, h is a pressure: depth below the surface times gravitation times density.
    // With the surface at 200000 µm, a point at 50000 µm and 1000 kg/m³ it is 0.15 * 9.81 * 1000 =
    // 1471.5 Pa. Above the surface h is negative and only the pre-pressure remains. The sum is
    // formed in double so that large coordinates cannot overflow.
    const double h = korvex::MyToSi(LevelHeight_my() + double(FAbsPos.kz) - z_my) * Gravitation * Mischung.V32Dichte_SI;
    return h > 0 ? Vordruck_SI() + h : Vordruck_SI();
}

void TElTopf::BerechneNeueDichte() { Mischung.BestimmeDichte_SI(); }

void TElTopf::AddEinenAnteil(int32_t mediumNr, double menge_SI) {
    Mischung.AddEinenAnteil(mediumNr, menge_SI);
    if (menge_SI != 0) SpiegelHasChanged();
}

void TElTopf::EdiMediumGeloescht(int32_t nr) {
    // The places of the deleted medium become free again, so CompleteMedienZuordnung can give them
    // to another one.
    for (int32_t& z : MedienZuordnung)
        if (z == nr) z = -1;
    Mischung.MediumGeloescht(nr);
}

void TElTopf::CompleteMedienZuordnung() {
    // A medium that is in the content but not in the order takes the first free place; places
    // already given are not moved. If none is free, the medium stays unlisted.
    for (int32_t nr = 0; nr < MedienAnzahl; ++nr) {
        if (Mischung.GetAnteil(nr) == 0) continue;
        if (std::find(MedienZuordnung.begin(), MedienZuordnung.end(), nr) != MedienZuordnung.end()) continue;
        auto free = std::find(MedienZuordnung.begin(), MedienZuordnung.end(), -1);
        if (free != MedienZuordnung.end()) *free = nr;
    }
    try {
        // Numbers in the order that name no defined medium get one created. An exception ends the
        // loop, so the numbers after it stay as they were.
        for (int32_t nr : MedienZuordnung)
            if (nr >= 0 && nr < MedienAnzahl && !MedienTabelle().IsDefined(nr)) MedienTabelle().CreateMitNummer(nr);
    } catch (const EMakroException&) {
        // The form opens all the same with what could be completed.
    }
}

// ---- transfers ----------------------------------------------------------------------------

void TElTopf::ZuFluss_Topf_SI(TMischung& transit, double menge_SI) {
    // A sink discards the inflow and a source is full anyway: the register discards the rest.
    if (FIsSenke || FIsQuelle) return;
    // Entlueften sets the amount that really moves, which can differ from menge_SI. When it is 0,
    // neither the tank nor transit is changed by a transfer.
    double menge = 0;
    Mischung.Entlueften(menge_SI, menge);
    if (menge == 0) return;
    Mischung.MoveOutMenge(transit, menge);
    if (menge_SI != 0) SpiegelHasChanged();
}

void TElTopf::AbFluss_Topf_SI(int32_t hoehe_my, TMischung& transit, double menge_SI) {
    // Transit is emptied before the level test, so a caller whose outlet lies too high receives an
    // empty mixture and not the remains of an earlier transfer.
    transit.AllesNull();
    const double s = FAbsPos.kz + korvex::fluid::Div(Mischung.FMenge_m3, FVolumen_SI) * FSize.kz;
    // An outlet at or above the surface gets nothing, also at the bottom of an empty tank.
    if (hoehe_my >= s) return;
    double menge = menge_SI;
    // A source gives its mixture without losing any, so its level stays and the surface needs no
    // update.
    if (FIsQuelle) {
        transit.QuellInMenge(Mischung, menge);
        return;
    }
    transit.MoveInMenge(Mischung, menge);
    SpiegelHasChanged();
}

// ---- setters ------------------------------------------------------------------------------

void TElTopf::SetIsQuelle(bool value) {
    if (value == FIsQuelle) return;
    // The edit is recorded while FIsQuelle still holds the old value; after the assignment the
    // undo would have nothing to return to.
    RecordEdit(*this, value, FIsQuelle, KORVEX_UNDO_SETTER(TElTopf, SetIsQuelle));
    FIsQuelle = value;
    // Switching on fills the tank to its volume; switching off leaves the content as it is.
    if (value) {
        Mischung.UserNeueFuellung(FVolumen_SI);
        SpiegelHasChanged();
    }
}

void TElTopf::SetIsSenke(bool value) {
    if (value == FIsSenke) return;
    RecordEdit(*this, value, FIsSenke, KORVEX_UNDO_SETTER(TElTopf, SetIsSenke));
    FIsSenke = value;
    // Becoming a sink empties the tank at once, and ZuFluss_Topf_SI then keeps it from filling.
    if (value) {
        Mischung.AllesNull();
        SpiegelHasChanged();
    }
}

void TElTopf::SetFestWert_SI(double value) {
    SetWithUnDo(*this, FFestWert_SI, value, KORVEX_UNDO_SETTER(TElTopf, SetFestWert_SI));
}

// ---- numbered property --------------------------------------------------------------------

std::unique_ptr<TPokeList> TElTopf::PokeProcList() {
    auto list = TElAmorphAdr::PokeProcList();
    list->Add("Fuellung", EdiElemNumSetMethod(pnFuellung, 0), pnFuellung, ptReal);
    return list;
}

std::unique_ptr<TPokeList> TElTopf::PeekProcList() {
    auto list = TElAmorphAdr::PeekProcList();
    list->Add("Fuellung", EdiElemNumGetMethod(pnFuellung, 0), pnFuellung, ptReal);
    return list;
}

namespace {
const TAntrDeklaName TopfNames[] = {
    {korvex::kw::Filling, pnFuellung, ptReal, u_m3, rwRW},
};
}  // namespace

bool TElTopf::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    // The tank's own name is tried first; the base class is asked only when it does not match.
    return korvex::MatchDeklaNamesIn(*this, TopfNames, nameUpper, rec, list) ||
           TElAmorphAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElTopf::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    // The content goes out as the bit pattern of a 32-bit float, so it has about seven significant
    // digits. The returned function holds this tank's pointer and must not outlive it.
    if (num == pnFuellung)
        return [this](uint32_t& v) { v = korvex::FloatCell(static_cast<float>(Mischung.FMenge_m3)); };
    return TElAmorphAdr::EdiElemNumGetMethod(num, subNr);
}

TPokeProc TElTopf::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    if (num == pnFuellung)
        return [this](uint32_t& v) {
            const float f = korvex::CellFloat(v);
            if (!std::isfinite(f)) return;  // a written NaN must not become the content
            Mischung.UserNeueFuellung(f);
            SpiegelHasChanged();
        };
    return TElAmorphAdr::EdiElemNumSetMethod(num, subNr);
}

// ---- deletion -----------------------------------------------------------------------------

void TElTopf::ModulWerdeUnTot() {
    // The pointer is cleared as well, because MakeSpiegel makes a new surface on revival only when
    // FSpiegel is null.
    if (FSpiegel) {
        FSpiegel->MacheModulUnTot();
        FSpiegel = nullptr;
    }
    RohrSchiebeRegListe().TopfFlanschMeldetSichAb(this);
    TElAmorphAdr::ModulWerdeUnTot();
}

void TElTopf::ModulWerdeLebendig() {
    TElAmorphAdr::ModulWerdeLebendig();
    MakeSpiegel();
}

void TElTopf::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    // The surface can also be removed by itself; forgetting it here keeps later level changes from
    // using a dangling pointer.
    if (removed == FSpiegel) FSpiegel = nullptr;
}
