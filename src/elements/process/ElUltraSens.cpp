/*
 * Simulates a distance sensor that measures along a beam from its start point to its end point. In
 * each Tic6, Messung_my looks first for a tank around the beam's end and otherwise for the nearest
 * object among the enabled sensor classes; the result goes to the signal and sets the beam's
 * colour. Distanz_my finds an object in two stages: test points spread over the beam, then a
 * bisection toward its near face. Distances are in micrometres, and 0 from Distanz_my means no
 * hit.
 */
#include "elements/process/ElUltraSens.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Meldungen.h"
#include "core/SiUnits.h"
#include "core/ZStream.h"
#include "elements/process/ElTopf.h"
#include "elements/signal/SensorLists.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

namespace {

// The default beam: 30 grid steps of 10 mm along x.
constexpr int32_t DefaultBeamLength = 300000;
// Lower bound for SetSensitive only. Load also accepts smaller counts down to 0, which is why the
// measuring code uses at least 1.
constexpr int32_t MinSense = 5;
constexpr uint32_t GrauFarbe = 0x808080;
// Files of program versions before 5.1 of 2015, build 276.
constexpr uint32_t VersionSensClasses = 0x510F0114;

bool StriktInnen(const TEl& o, const TVect& p) {
    // Points on a face do not count, so a box with no extent on an axis contains nothing. The
    // upper face is computed in 64 bits because position plus size can exceed 32.
    auto in = [](int32_t v, int32_t lo, int32_t size) { return v > lo && int64_t{v} < int64_t{lo} + size; };
    return in(p.kx, o.FAbsPos.kx, o.FSize.kx) && in(p.ky, o.FAbsPos.ky, o.FSize.ky) && in(p.kz, o.FAbsPos.kz, o.FSize.kz);
}

int32_t Laenge_my(const TVect& a, const TVect& b) {
    const double dx = double(a.kx) - b.kx, dy = double(a.ky) - b.ky, dz = double(a.kz) - b.kz;
    // The length is capped before rounding so that the result fits 32 bits.
    return static_cast<int32_t>(std::lround(std::min(std::sqrt(dx * dx + dy * dy + dz * dz), double(INT32_MAX))));
}

}  // namespace

TElUltraSens::TElUltraSens() {
    Tics.Include(Tn6);
    FVisImageRec = TImageTypeRec::OfType(itLine);
}

TIntfInfo* TElUltraSens::IntfMessung() const { return korvex::SignalAt(*this, 0); }

void TElUltraSens::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    FVisImageRec = TImageTypeRec::OfType(itLine);
    StartPoint = {};
    // The beam is 0.3 m long; with the default scale of 0.001 m per digit its full length reads
    // 300.
    EndPoint = {DefaultBeamLength, 0, 0};
    FSize = {DefaultBeamLength, 0, 0};
    EdiNotSizeable();
    SetVisColorRun(0x00FF00);
    FSensClassRec.FSensNormDyn = FSensClassRec.FSensDrehDyn = FSensClassRec.FSensKontDyn = FSensClassRec.FSensMark =
        true;
    if (TIntfInfo* s = IntfMessung()) s->SetScale_SI_digit(0.001);
}

void TElUltraSens::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) NewIntfInfoDefault();
    if (phase == iiInit)
        if (TIntfInfo* s = IntfMessung())
            s->InitUsed(korvex::Caption4("Entfernung", "Distance", "Distance", "Distancia"), atSWord, mbEing);
}

void TElUltraSens::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteVect(StartPoint);
    s.WriteVect(EndPoint);
    s.WriteInteger(FSensitive);
    s.WriteDWord(FSelMaxVal ? 1u : 0u);
    s.WriteDWord(ElUltraSensReserve2);
}

void TElUltraSens::Load(TZStream& s) {
    const int32_t v = StreamFileVersion;
    TIntfInfo* m = IntfMessung();
    if (v >= 82)
        TElAmorphAdr::Load(s);
    else
        TElStatik::Load(s);  // these files hold no signal list
    if (v < 82) korvex::ReadIntfInfoOld(s, m);
    ReadGeometry(s, StartPoint, "Startpunkt");
    ReadGeometry(s, EndPoint, "Endpunkt");
    const std::size_t at = s.FilePos();
    FSensitive = s.ReadInteger();
    if (FSensitive < 0 || FSensitive > MaxUltraSensePoints)
        s.Corrupt("'" + GetElName() + "': Punkte " + std::to_string(FSensitive), at);
    // Version 82 stores digits per metre and older files digits per micrometre, so both are
    // inverted: 1000 per metre and 0.001 per micrometre each give 0.001 m per digit. For later
    // versions the value stays NaN and is not used.
    double scale = std::numeric_limits<double>::quiet_NaN();
    if (v == 82) scale = 1.0 / s.ReadReal();
    if (v < 82) scale = 1.0 / (double(s.ReadSingle()) * korvex::kMyPerM);
    // Files before version 69 hold no flags; the preset 1 makes them report the full length when
    // nothing is hit.
    uint32_t flags = 1;
    if (v >= 69) {
        flags = s.ReadDWord();
        ElUltraSensReserve2 = s.ReadDWord();
    }
    FSelMaxVal = (flags & 1) != 0;
    if (v <= 82 && m) {
        // A stored factor of 0 gives no scale: the sensor counts in millimetres, and says so.
        if (!std::isfinite(scale) || scale == 0) {
            scale = 0.001;
            AddMeldung("'" + GetElName() + "': Skalierung 0 gelesen, 0.001 m/Digit gesetzt", MyLocation());
        }
        m->SetScale_SI_digit(scale);
    }
    FVisImageRec = TImageTypeRec::OfType(itLine);
    // Older writers kept the class choice in bit 1 of the flags: 3 means marks only, 1 means all
    // four classes.
    if (korvex::StreamWriterVersion < VersionSensClasses) {
        const bool nurMarker = (flags & 2) != 0;
        FSensClassRec.FSensNormDyn = FSensClassRec.FSensDrehDyn = FSensClassRec.FSensKontDyn = !nurMarker;
        FSensClassRec.FSensMark = true;
    }
}

void TElUltraSens::EdiDoAfterFirstDrop(TBlickRichtung) {
    // A sensor dropped at height 0 is raised by 0.3 m; a height that is already set is kept.
    if (FAbsPos.kz == 0) FAbsPos.kz = 300000;
}

void TElUltraSens::SetSensitive(int32_t n) {
    n = std::clamp(n, MinSense, MaxUltraSensePoints);
    SetWithUnDo(*this, FSensitive, n, KORVEX_UNDO_SETTER(TElUltraSens, SetSensitive));
}

void TElUltraSens::SetSelMaxVal(bool v) { SetWithUnDo(*this, FSelMaxVal, v, KORVEX_UNDO_SETTER(TElUltraSens, SetSelMaxVal)); }

// Dividing by n + 1 keeps the points off both ends: 5 points on a beam of 300000 µm lie at 50000,
// 100000 and so on up to 250000.
TVect TElUltraSens::SensePoint(int32_t k) const {
    const TVect s = AbsStartPoint(), e = AbsEndPoint();
    const int32_t n = std::max(1, FSensitive);
    auto at = [n, k](int32_t from, int32_t to) {
        return static_cast<int32_t>(from + k * ((static_cast<int64_t>(to) - from) / (n + 1)));
    };
    return {at(s.kx, e.kx), at(s.ky, e.ky), at(s.kz, e.kz)};
}

int32_t TElUltraSens::Distanz_my(const TEl& o) const {
    const bool gedreht = korvex::IsDrehDyn(&o);
    // A turnable product's own box counts with its bounds; the others strictly inside.
    auto innen = [&](const TVect& p) { return gedreht ? o.InsideTurned(p) : StriktInnen(o, p); };
    const int32_t n = std::max(1, FSensitive);
    int32_t h = 0;
    // The first point inside wins, so the search starts from the sensor's side. An object that
    // lies wholly between two points is not seen; a higher FSensitive narrows the gaps.
    for (int32_t k = 1; k <= n && h == 0; ++k)
        if (innen(SensePoint(k))) h = k;
    if (h == 0) return 0;
    const TVect s = AbsStartPoint(), e = AbsEndPoint();
    TVect step{static_cast<int32_t>((int64_t{e.kx} - s.kx) / (n + 1)), static_cast<int32_t>((int64_t{e.ky} - s.ky) / (n + 1)),
               static_cast<int32_t>((int64_t{e.kz} - s.kz) / (n + 1))};
    TVect p = SensePoint(h);
    bool gefunden = false;
    // Bisection toward the start: halve the step, back while inside, on while outside.
    for (int i = 0; i < 10; ++i) {
        // With a spacing of 50000 µm and a face at 120000, the first hit is at 150000. The steps
        // 25000, 12500, 6250 and so on lead over 125000, 112500 and 118750 to 119972 after ten
        // rounds.
        step = {step.kx >> 1, step.ky >> 1, step.kz >> 1};
        if (step == korvex::NullVect) break;
        if (innen(p)) {
            p = {p.kx - step.kx, p.ky - step.ky, p.kz - step.kz};
            gefunden = true;
        } else {
            p = {p.kx + step.kx, p.ky + step.ky, p.kz + step.kz};
        }
    }
    return gefunden ? Laenge_my(s, p) : 0;
}

int32_t TElUltraSens::Messung_my(bool& gefunden) const {
    gefunden = false;
    const TVect s = AbsStartPoint(), e = AbsEndPoint();
    // The end of the beam in a tank: the distance down to its surface, whatever lies between.
    for (TEl* el : PlantLists().TopfFlanschListe) {
        auto* t = korvex::OfFamily<TElTopf>(el);
        if (!t || t->FModulIsUnTot || !t->Inside(e)) continue;
        // The first living tank around the beam's end decides. Only heights count: a start at
        // 1000000 µm above a surface at 200000 gives 800000, and a start below the surface gives a
        // negative distance.
        gefunden = true;
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{s.kz} - (int64_t{t->FAbsPos.kz} + t->LevelHeight_my()), INT32_MIN, INT32_MAX));
    }
    int32_t best = 0;
    auto pruefe = [&](const TElemList& list, bool unempfindlicheAuslassen) {
        for (TEl* o : list) {
            // The overlap test comes before the costly point search. Marks are checked without the
            // sensitivity test that the product lists use.
            if (o->FModulIsUnTot || (unempfindlicheAuslassen && korvex::DynInSensitiv(o)) || !Overlapp(*o)) continue;
            const int32_t d = Distanz_my(*o);
            if (d != 0 && (best == 0 || d < best)) best = d;
        }
    };
    const korvex::TSensorLists& lists = korvex::SensorLists();
    if (FSensClassRec.FSensNormDyn) pruefe(PlantLists().NormDynListe, true);
    if (FSensClassRec.FSensDrehDyn) pruefe(lists.DrehDynListe, true);
    if (FSensClassRec.FSensKontDyn) pruefe(lists.KontDynListe, true);
    if (FSensClassRec.FSensMark) pruefe(lists.MarkListe, false);
    if (best != 0) {
        gefunden = true;
        return best;
    }
    // Without a hit the result is the beam's length or 0, and gefunden stays false in both cases.
    return FSelMaxVal ? Laenge_my(s, e) : 0;
}

void TElUltraSens::Tic6() {
    bool gefunden = false;
    const int32_t d = Messung_my(gefunden);
    FLastDistanz_SI = korvex::MyToSi(d);
    if (TIntfInfo* s = IntfMessung()) s->SetScaledValue_my(d);
    // The colour follows gefunden and not the distance, so a full-length reading without a hit
    // still shows grey.
    SetPaintColorRun(gefunden ? FVisColor : GrauFarbe);
}
