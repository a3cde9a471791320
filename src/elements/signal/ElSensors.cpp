/*
 * Simulates four sensors of the plant scan by scan: they look for products and marks at their
 * place and pass the result to PLC signals; the bar-code element can also write to the object it
 * finds. Signals are created in the iiCreate phase, described in iiInit and then fetched by index,
 * so callers test for null. Light grid, bar-code element and measuring wheel hold the object they
 * found in BedecktVon across scans; they join the removal lists and drop the pointer when told of
 * a removal. The motion detector holds no object and sums movement instead. The field lists carry
 * defaults, storage and corrections for older files.
 */
#include "elements/signal/ElSensors.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/MakroExceptionBase.h"
#include "core/Meldungen.h"
#include "core/RunModes.h"
#include "core/SiUnits.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "core/ZStreamErrors.h"
#include "elements/signal/SensorLists.h"
#include "plant/ElDyn.h"
#include "plant/ElUrsprung.h"
#include "plant/PlantLists.h"
#include "plant/ScanErrors.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {

// Files of program versions before 5.1 of 2015, build 276, chose their classes otherwise.
constexpr uint32_t VersionSensClasses = 0x510F0114;

// The packed number sorts like the version it holds: 0x0F is year 15 and 0x0114 is build 276, so
// one unsigned comparison is enough. The writer version belongs to the stream being read, which is
// why the answer is used in the AfterLoad hooks.
bool OldSensClasses() { return korvex::StreamWriterVersion < VersionSensClasses; }

// A mark with FRunTurnable may stand at an angle, so the measuring wheel has to test it with
// InsideTurned like a turned product.
bool TurnableMark(const TEl& o) { return korvex::SensorLists().MarkListe.Contains(&o) && o.FRunTurnable; }

}  // namespace

// ---- light grid ----------------------------------------------------------------------------

TElLichtGitter::TElLichtGitter() { Tics.Include(Tn6); }

TIntfInfo* TElLichtGitter::IntfTripped() const { return korvex::SignalAt(*this, 0); }

const korvex::TFieldList<TElLichtGitter>& TElLichtGitter::Fields() {
    using F = korvex::TFieldList<TElLichtGitter>;
    // Built on the first call and shared by the instances; the hooks get their object as a
    // parameter and must not capture one.
    static const F list{
        F::Flags<uint16_t>(),
        F::Bit(0, &TElLichtGitter::FNurAnzeige, "NurAnzeige").Caption("Nur als Anzeige").Default(true),
        F::Reserve(&TElLichtGitter::FLGResWord0),
        F::Reserve(&TElLichtGitter::FLGResDWord0),
        F::Reserve(&TElLichtGitter::FLGReserve),
        F::AfterLoad([](TElLichtGitter& g) {
            // Overwrites the class flags just loaded, so a grid from an old file gets the same
            // classes as a newly placed one.
            if (OldSensClasses()) g.SeesAllMovers();
        }),
        F::AfterDefaults([](TElLichtGitter& g) {
            g.SetVisColorRun(0x00FFFF);
            g.SeesAllMovers();
        }),
    };
    return list;
}

// Leaves FSensStatik as it is.
void TElLichtGitter::SeesAllMovers() {
    FSensClassRec.FSensNormDyn = FSensClassRec.FSensDrehDyn = FSensClassRec.FSensKontDyn = FSensClassRec.FSensMark =
        true;
}

void TElLichtGitter::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) NewIntfInfoDefault();
    if (phase == iiInit)
        if (TIntfInfo* s = IntfTripped())
            s->InitUsed(korvex::Caption4("Durchbrochen", "Broken", "Cassé", "Roto"), atBit, mbEing);
}

void TElLichtGitter::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    // The grid keeps the object that tripped it from scan to scan: it must hear of its
    // removal like the barriers do.
    AddToList(SimGlobals().DynAbmeldeListe);
    AddToList(korvex::SensorLists().KontDynAbmeldeListe);
}

// Compares addresses without touching the removed object, so the order in which its parts are
// taken down does not matter here.
void TElLichtGitter::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    if (BedecktVon == removed) BedecktVon = nullptr;
}

// Forgets the held object so that the next run starts with a fresh search instead of a pointer
// from the previous one.
void TElLichtGitter::EdiOnStop() {
    TElAmorphAdr::EdiOnStop();
    BedecktVon = nullptr;
}

// Display-only mode takes the state from the signal and does no geometry. Otherwise the state
// comes from an overlap test and is written to the signal in each scan, while a redraw is
// requested just when the state changes.
void TElLichtGitter::Tic6() {
    const bool old = FLGState;
    TIntfInfo* bit = IntfTripped();
    if (FNurAnzeige) {
        FLGState = bit && bit->GXX();
    } else {
        // Comes before the first QuickOverLapp of the scan, which may already be the one for the
        // held object.
        InitQuickOverlapp();
        auto test = [this](const TEl& o) { return !korvex::IsDrehDyn(&o) && QuickOverLapp(o); };
        bool tripped = false;
        // The held object is tried first: while it still overlaps, no list is searched. This
        // retest does not look at the class flags, so clearing a class takes effect once the held
        // object has left.
        if (BedecktVon && !korvex::Removed(BedecktVon)) tripped = test(*BedecktVon);
        if (!tripped) {
            BedecktVon = nullptr;
            // The searches run in a fixed order and stop at the first hit, so products win over
            // KontDyn objects and those over marks.
            const korvex::TSensorLists& lists = korvex::SensorLists();
            if (FSensClassRec.FSensNormDyn)
                BedecktVon = korvex::FirstProduct(korvex::FloorBoxOf(*this), Tn6, false, test);
            if (!BedecktVon && FSensClassRec.FSensKontDyn)
                BedecktVon = korvex::FirstIn(lists.KontDynListe, false, test);
            if (!BedecktVon && FSensClassRec.FSensMark) BedecktVon = korvex::FirstIn(lists.MarkListe, false, test);
            tripped = BedecktVon != nullptr;
        }
        FLGState = tripped;
        if (bit) bit->SXX(tripped);
    }
    if (FLGState != old) SetSimChanged(true);
}

// ---- bar-code reader -----------------------------------------------------------------------

uint16_t ColorToWord(uint32_t color) noexcept {
    // Keeps the upper four bits of each colour byte, red lowest: 0x123456 has red 0x56, green 0x34
    // and blue 0x12 and becomes 0x135.
    const uint32_t r = (color >> 4) & 0xF, g = (color >> 12) & 0xF, b = (color >> 20) & 0xF;
    return static_cast<uint16_t>(r | (g << 4) | (b << 8));
}

uint32_t WordToColor(uint16_t word) noexcept {
    // The reverse of ColorToWord with the lower four bits of each byte left zero: 0x135 becomes
    // 0x103050. The top four bits of the word are ignored. A 12-bit word survives the round trip
    // to a colour and back, a full colour does not.
    const uint32_t r = word & 0xF, g = (word >> 4) & 0xF, b = (word >> 8) & 0xF;
    return (r << 4) | (g << 12) | (b << 20);
}

TElBarCode::TElBarCode() { Tics.Include(Tn6); }

TIntfInfo* TElBarCode::IntfCode() const { return korvex::SignalAt(*this, 0); }

const korvex::TFieldList<TElBarCode>& TElBarCode::Fields() {
    using F = korvex::TFieldList<TElBarCode>;
    static const F list{
        F::Enum(&TElBarCode::FBarCodeTyp, btWriteColor, "BarCodeTyp").Caption("Typ").Since(58).Default(btRead).DefaultWhenOlder(),
        F::Flags<uint8_t>().Since(69),
        F::Bit(0, &TElBarCode::FHoldValue, "HoldValue").Caption("Wert halten"),
        F::Reserve(&TElBarCode::ElBarCodeReserveB1).Since(69),
        F::Reserve(&TElBarCode::ElBarCodeReserveW1).Since(69),
        F::Reserve(&TElBarCode::ElBarCodeReserve).Since(69),
        F::AfterLoad([](TElBarCode& b) {
            // Newer files carry their own class flags and are left alone. A reader from an older
            // file senses products, turned ones included, but neither marks nor static parts,
            // unlike the defaults for a new one below.
            if (!OldSensClasses()) return;
            b.FSensClassRec.FSensNormDyn = b.FSensClassRec.FSensDrehDyn = true;
            b.FSensClassRec.FSensKontDyn = b.FSensClassRec.FSensMark = b.FSensClassRec.FSensStatik = false;
        }),
        F::AfterDefaults([](TElBarCode& b) {
            b.SetVisColorRun(0x808080);
            b.EdiNotSizeable();
            b.FSensClassRec.FSensNormDyn = b.FSensClassRec.FSensDrehDyn = b.FSensClassRec.FSensMark =
                b.FSensClassRec.FSensStatik = true;
            b.FSensClassRec.FSensKontDyn = false;
        }),
    };
    return list;
}

void TElBarCode::InitDefaults() {
    // The base class goes first so that the colour and sensor classes set by this list have the
    // last word.
    TElAmorphAdr::InitDefaults();
    Fields().InitDefaults(*this);
}

void TElBarCode::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) NewIntfInfoDefault();
    if (phase != iiInit) return;
    TIntfInfo* s = IntfCode();
    if (!s) return;
    using korvex::Caption4;
    // The type of the element decides the signal's direction: a reader delivers to a PLC input and
    // its signal is in use from the start, a writer takes from a PLC output. The writer's signal
    // starts blind because Transfer can also work with its fixed value.
    switch (FBarCodeTyp) {
        case btRead:
        case btReadColor:
            s->InitUsed(Caption4("Ziel-Word", "Target word", "Destination Word", "Destino Word"), atSWord, mbEing);
            break;
        case btWrite:
        case btWriteColor:
            s->InitBlind(Caption4("Quell-Word", "Source word", "Source Word", "Fuente Word"), atSWord, mbAusg);
            break;
    }
}

void TElBarCode::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    // The object at the reader is kept from scan to scan.
    AddToList(SimGlobals().DynAbmeldeListe);
    AddToList(korvex::SensorLists().KontDynAbmeldeListe);
}

void TElBarCode::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    Fields().Store(*this, s);
}

void TElBarCode::Load(TZStream& s) {
    // The stream is read strictly in sequence, so the base part has to match the file's layout
    // before the own fields follow. The old layout is read into the existing signal, which must
    // therefore have been created before loading.
    const int32_t v = StreamFileVersion;
    if (v >= 82) {
        TElAmorphAdr::Load(s);
    } else {
        // These files hold the data signal in its old layout after the static part.
        TElStatik::Load(s);
        korvex::ReadIntfInfoOld(s, IntfCode());
    }
    Fields().Load(*this, s);
}

void TElBarCode::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    if (BedecktVon == removed) BedecktVon = nullptr;
    // TicDraw just compares this pointer, but a new object created at the same address would look
    // like the old one if it were kept.
    if (OldBedecktVon == removed) OldBedecktVon = nullptr;
}

// OldBedecktVon stays, so the next TicDraw sees the difference and requests a redraw.
void TElBarCode::EdiOnStop() {
    TElAmorphAdr::EdiOnStop();
    BedecktVon = nullptr;
}

void TElBarCode::TicDraw() {
    TElAmorphAdr::TicDraw();
    // Tic6 reports a change between covered and uncovered. This comparison also catches one object
    // taking the place of another between two draws, while the reader stays covered throughout.
    if (BedecktVon != OldBedecktVon) {
        SetSimChanged(true);
        OldBedecktVon = BedecktVon;
    }
}

bool TElBarCode::BoxTest(const TEl& o) { return Overlapp(o); }

// Products carry a signed identification of their own, handed on here as its 32-bit pattern; other
// elements use their general one. Transfer undoes the cast when it needs the sign.
uint32_t TElBarCode::Kennung(const TEl& o) const {
    if (const auto* dyn = korvex::DynOf(&o)) return static_cast<uint32_t>(dyn->DynBaseData.DynKennung);
    return o.GetElKennung();
}

uint32_t TElBarCode::Farbe(const TEl& o) const {
    if (const auto* dyn = korvex::DynOf(&o)) return dyn->DynBaseData.DynNormalColor;
    return o.FVisColor;
}

// Goes through the setters of the object, unlike the direct store in PokeNum.
void TElBarCode::SetzeKennung(TEl& o, uint32_t k) {
    if (auto* dyn = korvex::DynOf(&o))
        dyn->SetKennung(static_cast<int32_t>(k));
    else
        o.SetElKennung(k);
}

void TElBarCode::SetzeFarbe(TEl& o, uint32_t c) {
    if (auto* dyn = korvex::DynOf(&o))
        dyn->DynBaseData.DynNormalColor = c;
    else
        o.FVisColor = c;
}

void TElBarCode::Tic6() {
    const bool writer = FBarCodeTyp == btWrite || FBarCodeTyp == btWriteColor;
    // A writer's script runs before the transfer so that a value it sets still reaches the object
    // in this scan. A reader's script runs at the end so that it sees the value just read.
    // ScriptIsRun suppresses both calls.
    if (writer && !ScriptIsRun) RunScript();
    const bool wasCovered = IstBedeckt;
    IstBedeckt = false;
    auto turned = [this](const TEl& o) { return TurnedTest(o); };
    auto markTest = [this](const TEl& o) { return o.FRunTurnable ? TurnedTest(o) : BoxTest(o); };
    // The held object is retested alone. If it has left, IstBedeckt stays false for this scan and
    // Transfer lets go of it, so the search for a successor starts in the next scan. If it was
    // removed instead, the search runs at once.
    if (BedecktVon && !korvex::Removed(BedecktVon)) {
        try {
            IstBedeckt = BedecktVon->FRunTurnable ? TurnedTest(*BedecktVon) : BoxTest(*BedecktVon);
        } catch (const korvex::EAbort&) {
            // EAbort has to leave the scan, so its handler stands before the general one that
            // turns errors into a report.
            throw;
        } catch (const std::exception& e) {
            // The assignment to IstBedeckt did not happen, so the reader counts as uncovered;
            // dropping the object keeps the same failure from coming back in the next scan through
            // the held pointer.
            BedecktVon = nullptr;
            ReportScanError(this, e);
        }
    } else {
        BedecktVon = nullptr;
        const korvex::TSensorLists& lists = korvex::SensorLists();
        // A list whose search fails is reported and the next list is searched.
        auto guarded = [this](auto search) {
            try {
                // Once an object is found the remaining searches do nothing, so the order of the
                // calls below is the priority: products, turned products, marks, static parts.
                if (!BedecktVon) BedecktVon = search();
            } catch (const korvex::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                ReportScanError(this, e);
            }
        };
        if (FSensClassRec.FSensNormDyn)
            guarded([&] {
                return korvex::FirstProduct(korvex::FloorBoxOf(*this), Tn6, false,
                                            [this](const TEl& o) { return BoxTest(o); });
            });
        if (FSensClassRec.FSensDrehDyn)
            guarded([&] { return korvex::FirstDrehDyn(korvex::FloorBoxOf(*this), Tn6, turned); });
        if (FSensClassRec.FSensMark) guarded([&] { return korvex::FirstIn(lists.MarkListe, false, markTest); });
        if (FSensClassRec.FSensStatik) guarded([&] { return korvex::FirstIn(lists.NasenListe, false, markTest); });
        IstBedeckt = BedecktVon != nullptr;
    }
    // Needs the final IstBedeckt and BedecktVon of this scan, hence its place after both branches.
    Transfer();
    if (IstBedeckt != wasCovered) SetSimChanged(true);
    if (!writer && !ScriptIsRun) RunScript();
}

// Moves one value between the object at the reader and the signal, in the direction FBarCodeTyp
// gives. Integer signals carry the number itself; for the identification, floating-point signals
// carry its bit pattern, so a reader and a writer with the same signal type understand each other.
void TElBarCode::Transfer() {
    TIntfInfo* s = IntfCode();
    if (!s) return;
    const TAmorphType t = s->AmorphType();
    if (!IstBedeckt || !BedecktVon) {
        // With nothing at the reader the signal goes to zero, unless the last value is to be held.
        // A writer leaves its signal alone, since that value belongs to the PLC program.
        if ((FBarCodeTyp == btRead || FBarCodeTyp == btReadColor) && !FHoldValue) {
            switch (t) {
                case atSWord: s->SW(0); break;
                case atSDWord: s->SD(0); break;
                case atSingle: s->SS(0.0f); break;
                case atOkto: s->SO(0); break;
                case atReal: s->SR(0.0); break;
                default: break;
            }
        }
        BedecktVon = nullptr;
        return;
    }
    TEl& o = *BedecktVon;
    const bool dyn = korvex::DynOf(&o) != nullptr;
    // The value a writer gives: the signal's when it is used, else its fixed value.
    auto quelle = [&]() -> uint32_t {
        if (!s->Used()) {
            const double f = s->FixedValue();
            // The bits are passed on, not the number: a fixed value of 1.0 in a Single gives
            // 0x3F800000.
            if (t == atSingle) return std::bit_cast<uint32_t>(static_cast<float>(f));
            if (t == atReal) return static_cast<uint32_t>(std::bit_cast<uint64_t>(f));
            // The negated comparison also turns away NaN, and the limit lies just below the int64
            // range, beyond which the conversion would be undefined. In range the value is rounded
            // and cut to 32 bits, so -1 gives 0xFFFFFFFF.
            if (!(std::fabs(f) < 9.2e18)) return 0;
            return static_cast<uint32_t>(static_cast<int64_t>(std::nearbyint(f)));
        }
        switch (t) {
            case atSWord: return s->GW();
            case atSDWord: return s->GD();
            case atSingle: return std::bit_cast<uint32_t>(s->GS());
            case atOkto: return static_cast<uint32_t>(s->GO());
            case atReal: return static_cast<uint32_t>(std::bit_cast<uint64_t>(s->GR()));
            default: return 0;
        }
    };
    switch (FBarCodeTyp) {
        case btRead: {
            const uint32_t k = Kennung(o);
            // A product's identification is signed and keeps its sign in 64 bits: -1 becomes
            // 0xFFFFFFFFFFFFFFFF. The same 32 bits from another element are extended with zeros.
            const uint64_t wide = dyn ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(k))) : k;
            switch (t) {
                // A word holds the lower 16 bits: 0x12345 arrives as 0x2345.
                case atSWord: s->SW(static_cast<uint16_t>(k)); break;
                case atSDWord: s->SD(k); break;
                case atSingle: s->SS(std::bit_cast<float>(k)); break;
                case atOkto: s->SO(wide); break;
                case atReal: s->SR(std::bit_cast<double>(wide)); break;
                default: break;
            }
            break;
        }
        case btReadColor: {
            const uint32_t c = Farbe(o);
            switch (t) {
                // Black is reported as 1, because 0 is what the signal shows when no object is
                // there.
                case atSWord: s->SW(c == 0 ? 1 : ColorToWord(c)); break;
                case atSDWord: s->SD(c == 0 ? 1 : c); break;
                case atSingle:
                    if (c == 0) s->SS(1.0f);
                    break;
                case atOkto:
                    s->SO(c == 0 ? 1 : static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(c))));
                    break;
                case atReal:
                    if (c == 0) s->SR(1.0);
                    break;
                default: break;
            }
            break;
        }
        case btWrite: {
            const uint32_t v = quelle();
            // Zero means there is nothing to write, so the object keeps the identification it has;
            // a writer cannot set it to 0.
            if (v == 0) break;
            // Matters for a fixed value, which may exceed 16 bits although the signal is a word:
            // 70000 is written as 4464.
            if (t == atSWord)
                SetzeKennung(o, static_cast<uint16_t>(v));
            else
                SetzeKennung(o, v);
            break;
        }
        case btWriteColor: {
            // A colour is written from integer signals alone; a floating-point signal leaves the
            // object as it is.
            if (t == atSingle || t == atReal) break;
            const uint32_t v = quelle();
            if (v == 0) break;
            // A word holds four bits per colour and is widened first, other types hold the full
            // colour.
            SetzeFarbe(o, t == atSWord ? WordToColor(static_cast<uint16_t>(v)) : v);
            break;
        }
    }
}

// The getters pass their TPokeNum straight in, so the case numbers have to agree with the values
// of that enumeration. Without an object the answer is 0, which is why black comes back as 1 here
// too.
uint32_t TElBarCode::PeekNum(int32_t num) const {
    const TEl* o = BedecktVon;
    switch (num) {
        case 59:
            if (!o) return 0;
            return Farbe(*o) == 0 ? 1 : ColorToWord(Farbe(*o));
        case 60:
            if (!o) return 0;
            return Farbe(*o) == 0 ? 1 : Farbe(*o);
        case 61: {
            if (!o) return 0;
            const uint32_t k = Kennung(*o);
            return korvex::DynOf(o) ? k : (k & 0xFFFF);
        }
        case 62: return o ? Kennung(*o) : 0;
        // The bit is answered as all ones or all zeros in the 32-bit value.
        case 139: return IstBedeckt ? 0xFFFFFFFF : 0;
        default: return 0;
    }
}

namespace {
// The names a script can use for this element. The covered state is declared read-only, matching
// its empty setter below; the other four can be read and written.
const TAntrDeklaName BarCodeNames[] = {
    {korvex::kw::DynColor, pnDynColorD, ptDWord, u_RGB, rwRW},
    {korvex::kw::Covered, pnBedeckt, ptBit, u_bool, rwR},
    {korvex::kw::DynColorW, pnDynColorW, ptWord, u_Pack, rwRW},
    {korvex::kw::DynBarCodeW, pnDynBarCodeW, ptWord, u_empty, rwRW},
    {korvex::kw::DynBarCode, pnDynBarCodeD, ptDWord, u_empty, rwRW},
};
}  // namespace

bool TElBarCode::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    // Own names are tried first, and the base class is asked just when none of them matches.
    return korvex::MatchDeklaNamesIn(*this, BarCodeNames, nameUpper, rec, list) ||
           TElAmorphAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElBarCode::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnDynColorW:
        case pnDynColorD:
        case pnDynBarCodeW:
        case pnDynBarCodeD:
        // The returned procedure captures this element and reads at the time of the call, so it
        // sees the object present then; it must not outlive the element.
        case pnBedeckt: return [this, num](uint32_t& v) { v = PeekNum(num); };
        default: return TElAmorphAdr::EdiElemNumGetMethod(num, subNr);
    }
}

TPokeProc TElBarCode::EdiElemNumSetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnDynColorW:
        case pnDynColorD:
        case pnDynBarCodeW:
        case pnDynBarCodeD: return [this, num](uint32_t& v) { PokeNum(num, v); };
        // Accepts the write and drops it, so that the number is not passed on to the base class.
        case pnBedeckt: return [](uint32_t&) {};
        default: return TElAmorphAdr::EdiElemNumSetMethod(num, subNr);
    }
}

void TElBarCode::PokeNum(int32_t num, uint32_t value) {
    // Zero is ignored as in Transfer, so a script cannot clear a colour or an identification with
    // it.
    if (value == 0) return;
    // Direct stores: no undo and no SetKennung.
    auto setK = [](TEl& o, uint32_t k) {
        // Reaches products alone; on a mark or a static part the value has no effect.
        if (auto* dyn = korvex::DynOf(&o)) dyn->DynBaseData.DynKennung = static_cast<int32_t>(k);
    };
    switch (num) {
        case 59:
            // The word is widened to a full colour: 0x0F5 has red 5 and green 15 and becomes
            // 0x00F050.
            if (BedecktVon) SetzeFarbe(*BedecktVon, WordToColor(static_cast<uint16_t>(value)));
            break;
        case 60:
            if (BedecktVon) SetzeFarbe(*BedecktVon, value);
            break;
        case 61:
            if (BedecktVon) setK(*BedecktVon, value);
            break;
        case 62:
            if (IstBedeckt && BedecktVon) setK(*BedecktVon, value);
            break;
        default: break;
    }
}

// ---- measuring wheel -----------------------------------------------------------------------

TElLaufrad::TElLaufrad() { Tics.Include(Tic6bN); }

TIntfInfo* TElLaufrad::IntfWert() const { return korvex::SignalAt(*this, 0); }

const korvex::TFieldList<TElLaufrad>& TElLaufrad::Fields() {
    using F = korvex::TFieldList<TElLaufrad>;
    static const F list{
        F::Enum(&TElLaufrad::FFormat, lfLReal).Default(lfInt),
        // The scale as digits per micrometre; its setter refuses a scale of zero.
        F::Step([](TElLaufrad& l, TZStream& s) { s.WriteReal(1.0 / korvex::SiToMy(l.FSkal_SI_digit)); },
                [](TElLaufrad& l, TZStream& s) {
                    // Taken before the read so that the error names the place where the value
                    // begins. The two units are reciprocal: the default of 0.001 m per digit is
                    // 1000 micrometres, is stored as 0.001 digits per micrometre, and comes back
                    // as 1 / (0.001 * 1000000) = 0.001.
                    const std::size_t at = s.FilePos();
                    const double digitsPerMy = s.ReadReal();
                    // Digits per micrometre to metres per digit: a zero, infinite or NaN factor has
                    // no scale, and neither has one so small that its store would write zero.
                    const double skal = 1.0 / (digitsPerMy * korvex::kMyPerM);
                    if (!std::isfinite(skal) || skal == 0.0 || !std::isfinite(korvex::SiToMy(skal)))
                        throw korvex::EStreamCorrupt("Datei ist beschädigt: '" + l.GetElName() + "' scale factor " +
                                                     std::to_string(digitsPerMy) + " (position " + std::to_string(at) + ")");
                    // Sets the field alone; the signal gets the scale in JoinGlobalLists.
                    l.FSkal_SI_digit = skal;
                }),
        F::Of(&TElLaufrad::FZImpuls),
        F::Of(&TElLaufrad::FImpProU),
        F::Enum(&TElLaufrad::FArtDerMessung, ltSpeed, "ArtDerMessung").Caption("Art der Messung"),
        F::Enum(&TElLaufrad::FMesspunkt, ZCenter, "Messpunkt")
            .Caption("Messpunkt")
            .Default(ZMinus)
            .Changed(&TElLaufrad::DefineHotspot),
        F::Reserve(&TElLaufrad::FLaufRadResW1),
        F::Reserve(&TElLaufrad::FLaufRadReserve2),
        F::AfterLoad([](TElLaufrad& l) {
            // For older files the stored measuring point is replaced by ZMinus, and outside trace
            // mode the user gets a message about it. The matching hot spot follows in
            // JoinGlobalLists, since this assignment does not compute it.
            if (!OldSensClasses()) return;
            l.FSensClassRec.FSensNormDyn = l.FSensClassRec.FSensDrehDyn = l.FSensClassRec.FSensKontDyn = true;
            l.FSensClassRec.FSensMark = false;
            l.FMesspunkt = ZMinus;
            if (!TraceMode) AddMeldung("#150128_0619 MeasurePoint changed", l.MyLocation());
        }),
        F::AfterDefaults([](TElLaufrad& l) {
            l.FSkal_SI_digit = 0.001;
            l.FSensClassRec.FSensNormDyn = l.FSensClassRec.FSensDrehDyn = l.FSensClassRec.FSensKontDyn = true;
            l.FSensClassRec.FSensMark = false;
            l.FVisImageRec = TImageTypeRec::OfType(itZylinder);
            l.FVisImageRec.ISubType1 = 2;  // axis along y
        }),
    };
    return list;
}

void TElLaufrad::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        // The order fixes the indices used below: 0 is the value, 1 to 3 are the A, B and Z
        // signals.
        for (int i = 0; i < 4; ++i) NewIntfInfoDefault();
        return;
    }
    if (phase != iiInit) return;
    using korvex::Caption4;
    TIntfInfo* a = korvex::SignalAt(*this, 1);
    TIntfInfo* b = korvex::SignalAt(*this, 2);
    TIntfInfo* z = korvex::SignalAt(*this, 3);
    if (a) a->InitBlind(Caption4("A-Signal", "A-signal", "A-signal", "A-signal"), atBit, mbEing);
    if (b) b->InitBlind(Caption4("B-Signal", "B-signal", "B-signal", "B-signal"), atBit, mbEing);
    if (z) z->InitBlind(Caption4("Z-Impuls", "Z-impulse", "Z-impulse", "Z-impulse"), atBit, mbEing);
    if (TIntfInfo* w = IntfWert()) {
        auto name = Caption4("Wert", "Value", "Valeur", "Valor");
        // The format dictates the type of the value signal, so the type is also set explicitly
        // after InitUsed. In the pulse format the value stays blind and the A and B signals are
        // put to use instead.
        switch (FFormat) {
            case lfInt:
                w->InitUsed(name, atSWord, mbEing);
                w->SetAmorphType(atSWord);
                break;
            case lfDInt:
                w->InitUsed(name, atSDWord, mbEing);
                w->SetAmorphType(atSDWord);
                break;
            case lfReal:
                w->InitUsed(name, atSingle, mbEing);
                w->SetAmorphType(atSingle);
                break;
            case lfOkto:
                w->InitUsed(name, atOkto, mbEing);
                w->SetAmorphType(atOkto);
                break;
            case lfLReal:
                w->InitUsed(name, atReal, mbEing);
                w->SetAmorphType(atReal);
                break;
            case lfImp:
                w->InitBlind(name, atSWord, mbEing);
                if (a) a->SetUsed(true);
                if (b) b->SetUsed(true);
                break;
        }
    }
    // The zero pulse is independent of the format.
    if (FZImpuls && z) z->SetUsed(true);
}

void TElLaufrad::JoinGlobalLists() {
    TElAmorphAdr::JoinGlobalLists();
    AddToList(SimGlobals().DynAbmeldeListe);
    AddToList(korvex::SensorLists().KontDynAbmeldeListe);
    // Scale and hot spot are both derived from stored fields and have to be passed on or computed
    // before the first scan uses them.
    if (TIntfInfo* w = IntfWert()) w->SetScale_SI_digit(FSkal_SI_digit);
    DefineHotspot();
}

// Finds the measuring point as an offset from the element's position; Tic6b adds the two. With a
// size of 100 x 40 x 40, ZMinus gives {50, 20, 0}, the middle of the underside. Halves are cut to
// whole units, so 41 / 2 is 20.
void TElLaufrad::DefineHotspot() {
    const TVect& s = FSize;
    switch (FMesspunkt) {
        case XPlus: FHotSpot = {s.kx, s.ky / 2, s.kz / 2}; break;
        case XMinus: FHotSpot = {0, s.ky / 2, s.kz / 2}; break;
        case YPlus: FHotSpot = {s.kx / 2, s.ky, s.kz / 2}; break;
        case YMinus: FHotSpot = {s.kx / 2, 0, s.kz / 2}; break;
        case ZPlus: FHotSpot = {s.kx / 2, s.ky / 2, s.kz}; break;
        case ZMinus: FHotSpot = {s.kx / 2, s.ky / 2, 0}; break;
        default: FHotSpot = {}; break;
    }
}

void TElLaufrad::SetSkal_SI_Digit(double v) {
    // Zero and non-finite scales are turned away because Tic6b divides by the scale.
    if (v == FSkal_SI_digit || !std::isfinite(v) || v == 0.0) return;
    // Undo is registered with this same setter, so taking the change back also updates the scale
    // in the signal.
    SetWithUnDo(*this, FSkal_SI_digit, v, KORVEX_UNDO_SETTER(TElLaufrad, SetSkal_SI_Digit));
    if (TIntfInfo* w = IntfWert()) w->SetScale_SI_digit(v);
}

void TElLaufrad::RemoveAusLokalenListen(TModul* removed) {
    TElAmorphAdr::RemoveAusLokalenListen(removed);
    if (BedecktVon == removed) BedecktVon = nullptr;
}

// Objects that can stand at an angle are tested in their turned position, the others by their
// upright box.
bool TElLaufrad::Contains(const TEl& o, const TVect& m) const {
    if (korvex::IsDrehDyn(&o) || TurnableMark(o)) return o.InsideTurned(m);
    return o.Inside(m);
}

// Measures at a single point: finds the object under the hot spot and turns its movement in the
// last scan into a distance or a speed on the value signal.
void TElLaufrad::Tic6b() {
    TVect m = FAbsPos;
    VectAdd(m, FHotSpot);
    const korvex::TSensorLists& lists = korvex::SensorLists();
    if (BedecktVon) {
        const TEl& o = *BedecktVon;
        // The held object must still be in one of the searched lists before its geometry is used.
        const bool known =
            !korvex::Removed(&o) && (korvex::IsDrehDyn(&o) || lists.KontDynListe.Contains(&o) ||
                                     PlantLists().NormDynListe.Contains(&o) || lists.MarkListe.Contains(&o));
        if (!known || !Contains(o, m)) BedecktVon = nullptr;
    }
    // Also runs when the held object was lost just now, so a product following without a gap is
    // measured in the same scan and no scan of standstill appears between the two.
    if (!BedecktVon) {
        auto test = [&](const TEl& o) { return Contains(o, m); };
        if (FSensClassRec.FSensNormDyn)
            BedecktVon = korvex::FirstProduct(korvex::FloorBoxOf(m, m), Tic6bN, false, test);
        if (!BedecktVon && FSensClassRec.FSensDrehDyn)
            BedecktVon = korvex::FirstDrehDyn(korvex::FloorBoxOf(m, m), Tic6bN, test);
        if (!BedecktVon && FSensClassRec.FSensKontDyn) BedecktVon = korvex::FirstIn(lists.KontDynListe, false, test);
        if (!BedecktVon && FSensClassRec.FSensMark) BedecktVon = korvex::FirstIn(lists.MarkListe, false, test);
    }
    FMoveVect = BedecktVon ? BedecktVon->LastMove : TVect{};
    // A length has no sign, so moving backwards counts like moving forwards.
    const int32_t d = VectLength(FMoveVect);
    TIntfInfo* w = IntfWert();
    if (!w) return;
    if (FArtDerMessung == ltWay) {
        const double u = korvex::SiToMy(FSkal_SI_digit);
        auto steps = [&](double limit) -> int64_t {
            // Whole digits are taken out and the rest waits for the next scan, so slow movement is
            // not lost. With 1000 micrometres per digit and 700 per scan the sum goes 700, 1400,
            // 1100, which gives 0, 1 and 1 digits and leaves 100.
            FMove_my += d;
            const double n = std::trunc(FMove_my / u);
            if (!(std::fabs(n) <= limit)) return 0;  // the conversion would overflow
            FMove_my -= std::trunc(u * n);
            return static_cast<int64_t>(n);
        };
        switch (FFormat) {
            case lfInt: {
                const int64_t n = steps(std::numeric_limits<int16_t>::max());
                // The counter wraps around in unsigned arithmetic: 65535 plus 2 digits gives 1. A
                // negative scale makes the digits negative, and the same addition then counts
                // down.
                w->SW(static_cast<uint16_t>(w->GW() + static_cast<uint16_t>(n)));
                break;
            }
            case lfDInt: {
                const int64_t n = steps(std::numeric_limits<int32_t>::max());
                w->SD(static_cast<uint32_t>(w->GD() + static_cast<uint32_t>(n)));
                break;
            }
            // Floating-point values hold fractions of a digit themselves and need no remainder.
            case lfReal: w->SS(static_cast<float>(w->GS() + d / u)); break;
            case lfLReal: w->SR(w->GR() + d / u); break;
            case lfImp:
            case lfOkto: break;
        }
    } else {
        // Metres moved in one scan divided by the scan time: 1000 micrometres in 0.01 s are 0.1
        // m/s.
        const double v = korvex::MyToSi(d) / SimGlobals().ScanTimeSeconds();
        try {
            w->SetScaledValue_SI(v);
        } catch (const std::exception&) {
            // A speed the signal refuses with an exception becomes 0, so the scan goes on.
            w->SetScaledValue_SI(0.0);
        }
    }
}

// ---- motion detector -----------------------------------------------------------------------

TElBewegungsmelder::TElBewegungsmelder() { Tics.Include(Tn6); }

TIntfInfo* TElBewegungsmelder::IntfTripped() const { return korvex::SignalAt(*this, 0); }

const korvex::TFieldList<TElBewegungsmelder>& TElBewegungsmelder::Fields() {
    using F = korvex::TFieldList<TElBewegungsmelder>;
    static const F list{
        F::Of(&TElBewegungsmelder::FMaxMoveSpeed_SI, "MaxMoveSpeed_SI").Caption("V max").Unit(korvex::UnitSi(usSpeedSet)).Since(82),
        // Older files hold the trip speed in mm/s.
        F::Older(82, [](TElBewegungsmelder& b, TZStream& s) { b.FMaxMoveSpeed_SI = korvex::MmToSi(s.ReadInteger()); }),
        F::Of(&TElBewegungsmelder::FAusschaltVerz_SI, "AusschaltVerz_SI").Caption("Auslösedauer").Unit(korvex::UnitSi(usTimeSet)),
        F::Of(&TElBewegungsmelder::FSchaltTyp),
        F::Of(&TElBewegungsmelder::FHaftend, "Haftend").Caption("haftend"),
        F::Of(&TElBewegungsmelder::FMelderOpts),
        F::Reserve(&TElBewegungsmelder::FMelderReserve),
        F::AfterLoad([](TElBewegungsmelder& b) {
            if (OldSensClasses()) b.SeesTheMovers();
        }),
        F::AfterDefaults(&TElBewegungsmelder::SeesTheMovers),
    };
    return list;
}

// Leaves the KontDyn flag alone, as Tic6 below has no search for that class.
void TElBewegungsmelder::SeesTheMovers() {
    FSensClassRec.FSensNormDyn = FSensClassRec.FSensDrehDyn = FSensClassRec.FSensMark = true;
}

void TElBewegungsmelder::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) NewIntfInfoDefault();
    if (phase == iiInit)
        if (TIntfInfo* s = IntfTripped())
            s->InitUsed(korvex::Caption4("ausgelöst", "tripped", "déclenché", "se ha disparado"), atBit, mbEing);
}


void TElBewegungsmelder::Tic6() {
    InitQuickOverlapp();
    int64_t sum = 0;
    const korvex::TSensorLists& lists = korvex::SensorLists();
    // Used for objects that may be turned: they count as soon as one of the 27 points lies in the
    // detector. The product with the index is formed in 64 bits, because twice a large size would
    // overflow 32 bits before the halving.
    auto cubeInside = [this](const TEl& o) {
        // The 3 x 3 x 3 grid of corners, middles and centre of the object's box.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    if (Inside({o.FAbsPos.kx + static_cast<int32_t>(static_cast<int64_t>(o.FSize.kx) * i / 2),
                                o.FAbsPos.ky + static_cast<int32_t>(static_cast<int64_t>(o.FSize.ky) * j / 2),
                                o.FAbsPos.kz + static_cast<int32_t>(static_cast<int64_t>(o.FSize.kz) * k / 2)}))
                        return true;
        return false;
    };
    if (FSensClassRec.FSensNormDyn) {
        // Kept between scans, one per thread, so that the buffer need not be allocated anew. The
        // index delivers candidates near the floor box, hence the exact test for each one
        // afterwards.
        thread_local std::vector<TEl*> cands;
        korvex::SensorIndex().Candidates(korvex::FloorBoxOf(*this), Tn6, cands);
        for (TEl* o : cands)
            if (!korvex::Removed(o) && !korvex::IsDrehDyn(o) && QuickOverLapp(*o)) sum += VectLength(o->LastMove);
    }
    if (FSensClassRec.FSensDrehDyn) {
        thread_local std::vector<TEl*> cands;
        korvex::DrehDynIndex().Candidates(korvex::FloorBoxOf(*this), Tn6, cands);
        for (TEl* o : cands)
            if (!korvex::Removed(o) && !korvex::DynInSensitiv(o) && cubeInside(*o)) sum += VectLength(o->LastMove);
    }
    if (FSensClassRec.FSensMark)
        for (TEl* o : lists.MarkListe)
            if (!korvex::Removed(o) && (o->FRunTurnable ? cubeInside(*o) : QuickOverLapp(*o)))
                sum += VectLength(o->LastMove);
    const int64_t now = SimGlobals().VirtualTime();
    const int64_t dt = now - LastVT;
    // No time elapsed: the speed of the previous evaluation stands.
    if (dt > 0) MoveSpeed_SI = korvex::MyToSi(static_cast<double>(sum) / dt) * korvex::kMsPerS;
    LastVT = now;
    TIntfInfo* bit = IntfTripped();
    // Comes after speed and time are updated, so both stay current even without a signal.
    if (!bit) return;
    if (MoveSpeed_SI >= FMaxMoveSpeed_SI) {
        // Set again in each scan at or above the limit, so the switch-off delay counts from the
        // last such scan. A limit of 0 is reached even at standstill and keeps the detector
        // tripped.
        FAusloeseVT = now;
        bit->SXX(true);
    }
    // A latching detector is not reset here. Otherwise the bit falls once more than the delay has
    // passed: tripped last at 1000 ms with a delay of 0.5 s, it is still set at 1500 and cleared
    // in the first scan after that.
    if (!FHaftend && korvex::SiToMs(FAusschaltVerz_SI) < static_cast<double>(now) - FAusloeseVT) bit->SXX(false);
}
