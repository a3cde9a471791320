#include "elements/signal/ElDisplays.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/Meldungen.h"
#include "core/Units.h"
#include "core/ZStream.h"
#include "elements/signal/ElDataChip.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/AltZuNeu.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"
#include "signals/MethInfo.h"
#include "signals/MethKeywords.h"

namespace {
constexpr uint32_t InfoBackground = 0xFF000018;  // the system's info-background colour
// Files of program versions before 5.1 of 2015, build 276, kept another run colour for the
// string display.
constexpr uint32_t VersionStringColour = 0x510F0114;
constexpr uint8_t MinFontSize = 8;

// A display: the info-background colour, no 3D, drawn at its own fixed size.
void DisplayLook(TEl& el) {
    el.SetVisColorRun(InfoBackground);
    el.SetVisShow3dRun(false);
    el.EdiNotSizeable();
    el.SetVisIsOrgGrRun(true);
}
}  // namespace

// ---- digital display -------------------------------------------------------------------------

TElDigiAnz::TElDigiAnz() = default;

TIntfInfo* TElDigiAnz::IntfDigi() const { return korvex::SignalAt(*this, 0); }

const korvex::TFieldList<TElDigiAnz>& TElDigiAnz::Fields() {
    using F = korvex::TFieldList<TElDigiAnz>;
    static const F list{
        F::Of(&TElDigiAnz::FDigits, "Digits").Caption("Stellen"),
        F::Of(&TElDigiAnz::FNachKomma, "NachKomma").Caption("Nachkomma"),
        F::Of(&TElDigiAnz::FFontSize, "FontSize")
            .Caption("Schriftgröße")
            .Since(69)
            .Changed([](TElDigiAnz& d) { d.VisZQInvalidate(); }),
        F::Reserve(&TElDigiAnz::ElDigiAnzReserve1a).Since(69),
        F::Reserve(&TElDigiAnz::ElDigiAnzReserve1b).Since(69),
        F::Reserve(&TElDigiAnz::ElDigiAnzReserve2).Since(69),
        // Files before 76 counted the decimals differently; a display keeps its own size.
        F::AfterLoad([](TElDigiAnz& d) {
            d.FOldDecimals = StreamFileVersion < 76;
            d.FFontSize = std::max(d.FFontSize, MinFontSize);
            d.EdiNotSizeable();
            d.SetVisIsOrgGrRun(true);
        }),
        F::AfterDefaults([](TElDigiAnz& d) { DisplayLook(d); }),
    };
    return list;
}

void TElDigiAnz::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase != iiCreate) return;
    NewIntfInfoDefault();
    if (TIntfInfo* s = IntfDigi())
        s->InitUsed(korvex::Caption4("Anzeigewert", "Display value", "Indication de valeur", "Indicación del valor"),
                    atSWord, mbAusg);
}

void TElDigiAnz::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
    // Decimals meant nothing but for REAL before version 'L' (the signal's format is known
    // once the signal is activated).
    if (FOldDecimals && DigiCoding() != atSingle) FNachKomma = 0;
    FOldDecimals = false;
}

void TElDigiAnz::EdiProcessCreateOpts(const TElCreateOpts& opts) {
    TElAmorphAdr::EdiProcessCreateOpts(opts);
    korvex::ApplyIntfCreateOpts(*this, IntfDigi(), opts);
}

TAmorphType TElDigiAnz::DigiCoding() const {
    const TIntfInfo* s = IntfDigi();
    return s ? s->AmorphType() : atNone;
}

void TElDigiAnz::SetAmorphType(TAmorphType t) {
    TIntfInfo* s = IntfDigi();
    if (!s || s->AmorphType() == t) return;
    const TAmorphType old = s->AmorphType();
    RecordEdit(*this, t, old, TUnDoSetter<TAmorphType>{[](TModul& m, const TAmorphType& x) {
                                                            if (auto* d = dynamic_cast<TElDigiAnz*>(&m)) d->SetAmorphType(x);
                                                        },
                                                        "SetAmorphType"});
    s->SetAmorphType(t);
}

uint64_t TElDigiAnz::DigiRawValue() const {
    const TIntfInfo* s = IntfDigi();
    if (!s) return 0;
    switch (AmorphTypeToIntfType(s->AmorphType())) {
        case itBit: return s->GX() ? 1 : 0;
        case itByte: return s->GB();
        case itWord: return s->GW();
        case itDWord: return s->GD();
        case itOkto: {
            if (s->AmorphType() == atOkto) return s->GO();
            const double r = s->GR();
            uint64_t bits = 0;
            std::memcpy(&bits, &r, sizeof bits);
            return bits;
        }
        default: return 0;
    }
}

void TElDigiAnz::DigiWrite(const korvex::TDigiAnzWrite& w) {
    TIntfInfo* s = IntfDigi();
    if (!s) return;
    switch (w.Width) {
        case itBit: s->SX(w.Value != 0); break;
        case itByte: s->SB(static_cast<uint8_t>(w.Value)); break;
        case itWord: s->SW(static_cast<uint16_t>(w.Value)); break;
        case itDWord: s->SD(static_cast<uint32_t>(w.Value)); break;
        case itOkto:
            if (s->AmorphType() == atReal) {
                double r = 0;
                std::memcpy(&r, &w.Value, sizeof r);
                s->SR(r);
            } else {
                s->SO(w.Value);
            }
            break;
        default: break;
    }
}

TElDigiAnz* TElDigiAnz::CreateAusAnzeige(TElStatik& old, const TAdrs& adr, TAmorphType type, int32_t digits,
                                         int32_t nachKomma) {
    auto* d = korvex::CreateElement<TElDigiAnz>();
    d->EdiTauscheDiesesElementGegenMich(old);
    d->SetElName(old.GetElName());
    d->FAbsPos = old.FAbsPos;
    d->FSize = old.FSize;
    if (TIntfInfo* s = d->IntfDigi()) korvex::GiveOldAddress(*s, adr, type, type);
    d->FDigits = digits;
    d->FNachKomma = nachKomma;
    return d;
}

// ---- old displays ----------------------------------------------------------------------------

namespace {

void OldDisplaySignal(TModul& m, TIntfInfoPhase phase, TAmorphType type) {
    if (phase != iiCreate) return;
    m.NewIntfInfoDefault();
    if (TIntfInfo* s = korvex::SignalAt(m, 0))
        s->InitUsed(korvex::Caption4("Anzeigewert", "Display value", "Indication de valeur", "Indicación del valor"),
                    type, mbAusg);
}

// Before version 82 the signal came first in its old layout.
void LoadOldDisplayHead(TElAmorphAdr& el, TZStream& s) {
    if (StreamFileVersion >= 82) {
        el.TElAmorphAdr::Load(s);
    } else {
        el.TElStatik::Load(s);
        korvex::ReadIntfInfoOld(s, korvex::SignalAt(el, 0));
    }
}

TAdrs FirstAdr(const TModul& m) {
    const TIntfInfo* s = korvex::SignalAt(m, 0);
    return s ? s->Adrs() : TAdrs{};
}

}  // namespace

void TElAnzeige::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    OldDisplaySignal(*this, phase, atSWord);
}

void TElAnzeige::Load(TZStream& s) {
    LoadOldDisplayHead(*this, s);
    Digits = s.ReadWord();
    Coding = static_cast<TCoding>(s.ReadByte());
    korvex::AddToAltZuNeuListe(this);
}

void TElAnzeige::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteWord(Digits);
    s.WriteByte(Coding);
}

void TElAnzeige::DoAltZuNeu() {
    TAmorphType t = atSWord;
    if (Coding == acWordDec) t = atUWord;
    else if (Coding == acHex) t = atHWord;
    else if (Coding == acBin) t = atMWord;
    TElDigiAnz::CreateAusAnzeige(*this, FirstAdr(*this), t, Digits, 0);
}

void TElAnzeigeD::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    OldDisplaySignal(*this, phase, atUDWord);
}

void TElAnzeigeD::Load(TZStream& s) {
    LoadOldDisplayHead(*this, s);
    Digits = s.ReadWord();
    NachKomma = s.ReadWord();
    Coding = static_cast<TDCoding>(s.ReadByte());
    SetVisIsOrgGrRun(true);
    korvex::AddToAltZuNeuListe(this);
}

void TElAnzeigeD::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    s.WriteWord(Digits);
    s.WriteWord(NachKomma);
    s.WriteByte(Coding);
}

void TElAnzeigeD::DoAltZuNeu() {
    TAmorphType t = atUDWord;
    if (Coding == dcReal) t = atSingle;
    else if (Coding == dcDInt) t = atSDWord;
    else if (Coding == dcHex) t = atHDWord;
    TElDigiAnz::CreateAusAnzeige(*this, FirstAdr(*this), t, Digits, NachKomma);
}

// ---- string display --------------------------------------------------------------------------

TIntfInfo* TElString::IntfByte() const { return korvex::SignalAt(*this, 0); }

void TElString::InitDefaults() {
    TElAmorphAdr::InitDefaults();
    DisplayLook(*this);
}

void TElString::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase != iiCreate) return;
    NewIntfInfoDefault();
    if (TIntfInfo* s = IntfByte()) s->InitUsed([] { return std::string("StartByte"); }, atS7String, mbMerk);
}

void TElString::Store(TZStream& s) {
    TElAmorphAdr::Store(s);
    Fields().Store(*this, s);
}

void TElString::Load(TZStream& s) {
    LoadOldDisplayHead(*this, s);
    Fields().Load(*this, s);
}

const korvex::TFieldList<TElString>& TElString::Fields() {
    using F = korvex::TFieldList<TElString>;
    static const F list{
        F::Of(&TElString::FFontSize, "EditFontSize")
            .Caption("Font Size")
            .Since(83)
            .Changed([](TElString& e) { e.VisZQInvalidate(); }),
        F::Of(&TElString::FDigits, "Digits").Caption("Max. Länge").Since(83),
        F::Reserve(&TElString::FStringReserveB).Since(83),
        F::Reserve(&TElString::FStringReserveW).Since(83),
        F::Reserve(&TElString::FStringReserve2).Since(83),
        F::Reserve(&TElString::FStringReserve3).Since(83),
        F::Reserve(&TElString::FStringReserve4).Since(83),
        // Older files: the font size between reserves (two more in version 82).
        F::Older(83,
                 [](TElString& e, TZStream& s) {
                     if (StreamFileVersion == 82) {
                         (void)s.ReadDWord();
                         (void)s.ReadDWord();
                     }
                     e.FFontSize = s.ReadByte();
                     (void)s.ReadDWord();
                 }),
        F::AfterLoad([](TElString& e) {
            if (e.FDigits == 0) e.FDigits = 20;
            e.FFontSize = std::max(e.FFontSize, MinFontSize);
            e.EdiNotSizeable();
            e.SetVisIsOrgGrRun(true);
            if (korvex::StreamWriterVersion < VersionStringColour) e.SetVisColorRun(InfoBackground);
        }),
    };
    return list;
}

void TElString::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElString::SetFontSize(uint8_t v) {
    FFontSize = v;
    VisZQInvalidate();
}

namespace {

// The string's bytes 0 .. n-1 (byte k at the block's top minus k); none when the signal is
// not resolved or the block does not lie wholly in its area.
uint8_t* StringBlock(const TIntfInfo& s, int32_t n) {
    if (s.ArguState() != asOK) return nullptr;
    uint8_t* low = korvex::ImageBlock(s, n);
    return low ? low + n - 1 : nullptr;
}

// The longest text the string can hold from byte 2 on, up to `wanted` characters.
int32_t FittingLength(const TIntfInfo& s, int32_t wanted) {
    while (wanted > 0 && !StringBlock(s, 2 + wanted)) --wanted;
    return wanted;
}

}  // namespace

void TElString::TicDraw() {
    const TIntfInfo* s = IntfByte();
    std::string text;
    if (const uint8_t* top = s ? StringBlock(*s, 2) : nullptr) {
        const int32_t l = FittingLength(*s, std::min({int32_t{top[-1]}, int32_t{top[0]}, int32_t{FDigits}}));
        const uint8_t* p = StringBlock(*s, 2 + l);
        for (int32_t k = 0; p && k < l; ++k) text.push_back(static_cast<char>(p[-(2 + k)]));
    }
    if (text != FAktString) {
        FAktString = std::move(text);
        SetSimChanged(true);
    }
    TElAmorphAdr::TicDraw();
}

void TElString::NewTextFromBild(const std::string& text) {
    const TIntfInfo* s = IntfByte();
    uint8_t* top = s ? StringBlock(*s, 2) : nullptr;
    if (!top) return;
    const int32_t l = FittingLength(*s, std::min<int32_t>(top[0], static_cast<int32_t>(std::min<size_t>(text.size(), 255))));
    uint8_t* p = StringBlock(*s, 2 + l);
    if (!p) return;
    p[-1] = static_cast<uint8_t>(l);
    for (int32_t k = 0; k < l; ++k) p[-(2 + k)] = static_cast<uint8_t>(text[static_cast<size_t>(k)]);
    FAktString = text.substr(0, static_cast<size_t>(l));
    SetSimChanged(true);
}

// ---- label -----------------------------------------------------------------------------------

void WriteFontRec(TZStream& s, const korvex::TFontRec& f) {
    s.WriteByte(f.CharSet);
    s.WriteColor(static_cast<int32_t>(f.Color));
    s.WriteInteger(f.Height);
    s.WriteString(f.Name);
    s.WriteInteger(f.Orientation);
    s.WriteByte(f.Pitch);
    s.WriteInteger(f.Size);
    s.WriteByte(f.Style);
}

korvex::TFontRec ReadFontRec(TZStream& s) {
    korvex::TFontRec f;
    f.CharSet = s.ReadByte();
    f.Color = static_cast<uint32_t>(s.ReadColor());
    f.Height = s.ReadInteger();
    f.Name = s.ReadString();
    f.Orientation = s.ReadInteger();
    f.Pitch = std::min<uint8_t>(s.ReadByte(), 2);
    // The size set last decides the height; a size no font has is refused to the default.
    const int32_t size = s.ReadInteger();
    f.Size = size >= 1 && size <= 1638 ? size : 8;
    f.Height = -f.Size * 96 / 72;
    f.Style = static_cast<uint8_t>(s.ReadByte() & 0x0F);
    return f;
}

const korvex::TFieldList<TElSchrift>& TElSchrift::Fields() {
    using F = korvex::TFieldList<TElSchrift>;
    static const F list{
        F::Step([](TElSchrift& e, TZStream& s) { WriteFontRec(s, e.Font); },
                [](TElSchrift& e, TZStream& s) { e.Font = ReadFontRec(s); }),
    };
    return list;
}

void TElSchrift::SetFont(const korvex::TFontRec& f) {
    Font = f;
    VisZQInvalidate();
}

// ---- system monitor --------------------------------------------------------------------------

TElSystemMonitor::TElSystemMonitor() {
    if (!GroupDummy) Tics.Include(Tn1);
}

TIntfInfo* TElSystemMonitor::IntfLife() const { return korvex::SignalAt(*this, 0); }

void TElSystemMonitor::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase == iiCreate) {
        for (int32_t i = 0; i < 4; ++i) NewIntfInfoDefault();
    } else if (phase == iiInit) {
        if (TIntfInfo* s = IntfLife()) {
            const TAmorphType t = s->AmorphType() == atNone ? atBit : s->AmorphType();
            s->InitBlind([] { return std::string("Life Bit"); }, t, mbEing);
        }
    }
}

const korvex::TFieldList<TElSystemMonitor>& TElSystemMonitor::Fields() {
    using F = korvex::TFieldList<TElSystemMonitor>;
    using M = TElSystemMonitor;
    static const F list{
        F::Reserve(&M::Name0), F::Reserve(&M::Name1), F::Reserve(&M::Name2), F::Reserve(&M::Name3),
        F::Reserve(&M::Real0), F::Reserve(&M::Real1), F::Reserve(&M::Real2), F::Reserve(&M::Real3),
        F::Reserve(&M::Integer0), F::Reserve(&M::Integer1), F::Reserve(&M::Integer2), F::Reserve(&M::Integer3),
        F::Reserve(&M::DWord0), F::Reserve(&M::DWord1), F::Reserve(&M::DWord2), F::Reserve(&M::DWord3),
        F::Step([](M& m, TZStream& s) { s.WriteStrings(m.ResStrings); },
                [](M& m, TZStream& s) { m.ResStrings = s.ReadStrings(); }),
    };
    return list;
}

void TElSystemMonitor::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElSystemMonitor::Tic1() {
    TElAmorphAdr::Tic1();
    TIntfInfo* s = IntfLife();
    if (!s || !s->Used()) return;
    if (s->AmorphType() == atBit) s->SX(!s->GX());
    else if (s->AmorphType() == atSWord) s->SW(static_cast<uint16_t>(s->GW() + 1));
}

namespace {
const TAntrDeklaName MonitorNames[] = {
    {korvex::kw::VirtualTime, pnVirtualTime, ptDInt, u_ms, rwR},
    {korvex::kw::TimeRatio, pnTimeRatio, ptReal, u_empty, rwR},
    {korvex::kw::TimeRatioSetpoint, pnTimeRatioSoll, ptReal, u_empty, rwR},
    {korvex::kw::SimulationRate, pnSimulationRate, ptInt, u_ms, rwR},
    {korvex::kw::RealRate, pnRealRateEms, ptInt, u_ms, rwR},
};

uint32_t FloatBits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
}  // namespace

bool TElSystemMonitor::EdiElemDeklaNameToOper(const std::string& nameUpper, TMethRec& rec, TMethInfoList* list) {
    return korvex::MatchDeklaNamesIn(*this, MonitorNames, nameUpper, rec, list) ||
           TElAmorphAdr::EdiElemDeklaNameToOper(nameUpper, rec, list);
}

TPokeProc TElSystemMonitor::EdiElemNumGetMethod(TPokeNum num, int32_t subNr) {
    switch (num) {
        case pnVirtualTime:
        case pnTimeRatio:
        case pnTimeRatioSoll:
        case pnSimulationRate:
        case pnRealRateEms: return [this, num](uint32_t& v) { v = PeekNum(num); };
        default: return TElAmorphAdr::EdiElemNumGetMethod(num, subNr);
    }
}

uint32_t TElSystemMonitor::PeekNum(TPokeNum num) {
    switch (num) {
        case pnVirtualTime: return static_cast<uint32_t>(SimGlobals().VirtualTime());
        case pnTimeRatio: return FloatBits(SimGlobals().FMeasuredRatio.load());
        case pnTimeRatioSoll: return FloatBits(ClampRVRatio(SimGlobals().RVRatio()));
        case pnSimulationRate: return static_cast<uint32_t>(SimGlobals().ScanTime()) & 0xFFFF;
        case pnRealRateEms: {
            const int64_t now = RealMs ? RealMs()
                                       : std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count();
            const auto now32 = static_cast<int32_t>(static_cast<uint32_t>(now));
            const uint32_t between = static_cast<uint32_t>(now32) - static_cast<uint32_t>(FLastHTickCount_ms);
            FLastHTickCount_ms = now32;
            return between & 0xFFFF;
        }
        default: return 0;
    }
}
