#include "elements/signal/ElLED.h"

#include "core/ZStream.h"
#include "core/platform/MainThreadTimer.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

uint32_t LedCopyModeRop(TLedCopyMode m) noexcept {
    static constexpr uint32_t rops[] = {0xCC0020, 0x8800C6, 0xEE0086, 0x660046, 0xC000CA};
    return m <= lmcMergeCopy ? rops[m] : rops[0];
}

namespace {
constexpr uint32_t PureColors[] = {0xFFFFFF, 0xC0C0C0, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF};
}

uint32_t PureColor(int32_t index) noexcept { return index >= 0 && index < 8 ? PureColors[index] : PureColors[0]; }

int32_t PureColorIndex(uint32_t color) noexcept {
    for (int32_t i = 0; i < 8; ++i)
        if (PureColors[i] == color) return i;
    return 0;
}

// ---- LED -------------------------------------------------------------------------------------

void TElLED::InitDefaults() {
    TElBitBase::InitDefaults();
    EdiNotSizeable();
    SetVisIsOrgGrRun(true);
    SetVisColorRun(0x00FF00);
    SetVisShow3dRun(false);
    MakePic2();
}

void TElLED::Store(TZStream& s) {
    TElBitBase::Store(s);
    s.WriteOrdinalOf(FVisLedCopyMode);
    s.WriteByte(ElLedResByte1);
    s.WriteWord(ElLEDResWord);
    s.WriteDWord(ElLEDReserve2);
    StoreBitmapFiles(s);
}

void TElLED::Load(TZStream& s) {
    TElBitBase::Load(s);
    if (StreamFileVersion >= 69) {
        FVisLedCopyMode = s.ReadOrdinalAs(lmcMergeCopy);
        ElLedResByte1 = s.ReadByte();
        ElLEDResWord = s.ReadWord();
        ElLEDReserve2 = s.ReadDWord();
    }
    if (FLoadedElemVer >= 1)
        LoadBitmapFiles(s);
    else
        MakePic2();
    VisOrderReRegister();
    VisZQInvalidate();
    SetSimChanged(true);
}

void TElLED::IntfInfoNames(TIntfInfoPhase phase) {
    TElBitBase::IntfInfoNames(phase);
    if (phase == iiInit)
        if (TIntfInfo* bit = IntfBit())
            bit->InitUsed(korvex::Caption4("Ausgang LED", "Output LED", "Sortie de LED", "LED de salida"), atBit, mbAusg);
}

void TElLED::EdiDoAfterLoad() {
    TElBitBase::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElLED::EdiProcessCreateOpts(const TElCreateOpts& opts) {
    TElBitBase::EdiProcessCreateOpts(opts);
    korvex::ApplyIntfCreateOpts(*this, IntfBit(), opts);
}

bool TElLED::GetState() const {
    const TIntfInfo* bit = IntfBit();
    return bit && bit->GX();
}

void TElLED::SetVisLedCopyMode(TLedCopyMode m) {
    SetWithUnDo(*this, FVisLedCopyMode, m, KORVEX_UNDO_SETTER(TElLED, SetVisLedCopyMode));
}

// ---- blinker ---------------------------------------------------------------------------------

TElBlinker::TElBlinker() : PaintTimer(korvex::platform::CreateMainThreadTimer(500, [this] { PaintTimerTick(); })) {
    Tics.Include(Tn1);
}

// The timer goes first: no tick may run on a half-destroyed blinker.
TElBlinker::~TElBlinker() { PaintTimer.reset(); }

void TElBlinker::InitDefaults() {
    TElLED::InitDefaults();
    SetVisShow3dRun(false);
}

void TElBlinker::Store(TZStream& s) {
    TElLED::Store(s);
    s.WriteDWord(ElBlinkerReserve1);
}

void TElBlinker::Load(TZStream& s) {
    TElLED::Load(s);
    if (StreamFileVersion >= 69) ElBlinkerReserve1 = s.ReadDWord();
}

bool TElBlinker::TimerEnabled() const { return PaintTimer && PaintTimer->Enabled(); }

void TElBlinker::Tic1() {
    TElLED::Tic1();
    if (!PaintTimer) return;
    const TIntfInfo* bit = IntfBit();
    const bool on = bit && bit->GX();
    if (on == PaintTimer->Enabled()) return;
    // Lit before the timer runs; dark only once it can tick no more.
    if (on) {
        FState.store(true);
        PaintTimer->SetEnabled(true);
    } else {
        PaintTimer->SetEnabled(false);
        FState.store(false);
    }
    VisZQInvalidate();
}

void TElBlinker::PaintTimerTick() {
    FState.store(!FState.load());
    VisZQInvalidate();
}
