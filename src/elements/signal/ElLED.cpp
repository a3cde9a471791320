/*
 * Shows a PLC output bit as a lamp, steady or flashing. The steady lamp reads its bit each time
 * its state is asked. The flashing one keeps an atomic state of its own: the simulation tick
 * starts and stops a real-time timer with the bit, and the timer flips the state on the main
 * thread. The colour and copy mode tables serve the settings of the picture.
 */
#include "elements/signal/ElLED.h"

#include "core/ZStream.h"
#include "core/platform/MainThreadTimer.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/UnDoEdit.h"
#include "signals/IntfInfo.h"

// The table follows the order of TLedCopyMode; a value beyond it falls back to plain copy.
uint32_t LedCopyModeRop(TLedCopyMode m) noexcept {
    static constexpr uint32_t rops[] = {0xCC0020, 0x8800C6, 0xEE0086, 0x660046, 0xC000CA};
    return m <= lmcMergeCopy ? rops[m] : rops[0];
}

namespace {
// Red is in the lowest byte: 0x0000FF is red, 0xFF0000 blue.
constexpr uint32_t PureColors[] = {0xFFFFFF, 0xC0C0C0, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF};
}

uint32_t PureColor(int32_t index) noexcept { return index >= 0 && index < 8 ? PureColors[index] : PureColors[0]; }

// An unknown colour gives the same index as white, so turning the index back into a colour yields
// white.
int32_t PureColorIndex(uint32_t color) noexcept {
    for (int32_t i = 0; i < 8; ++i)
        if (PureColors[i] == color) return i;
    return 0;
}

// ---- LED -------------------------------------------------------------------------------------

const korvex::TFieldList<TElLED>& TElLED::Fields() {
    using F = korvex::TFieldList<TElLED>;
    static const F list{
        F::Enum(&TElLED::FVisLedCopyMode, lmcMergeCopy, "VisLedCopyMode").Caption("Copymode").Since(69),
        F::Reserve(&TElLED::ElLedResByte1).Since(69),
        F::Reserve(&TElLED::ElLEDResWord).Since(69),
        F::Reserve(&TElLED::ElLEDReserve2).Since(69),
        // The bitmap files of the pictures; records before element version 1 hold none.
        F::Step([](TElLED& l, TZStream& s) { l.StoreBitmapFiles(s); },
                [](TElLED& l, TZStream& s) {
                    // Reading file names from an older record would consume bytes that belong to
                    // the data after it, so the pictures are made anew instead.
                    if (l.FLoadedElemVer >= 1)
                        l.LoadBitmapFiles(s);
                    else
                        l.MakePic2();
                }),
        F::AfterLoad([](TElLED& l) {
            l.VisOrderReRegister();
            l.VisZQInvalidate();
            l.SetSimChanged(true);
        }),
        F::AfterDefaults([](TElLED& l) {
            // A new lamp starts lime green, of fixed size and without a 3D view, with its pictures
            // made the same way as for old records.
            l.EdiNotSizeable();
            l.SetVisIsOrgGrRun(true);
            l.SetVisColorRun(0x00FF00);
            l.SetVisShow3dRun(false);
            l.MakePic2();
        }),
    };
    return list;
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

// Without a signal the lamp counts as dark. GetVisColor3D asks through this virtual method, so the
// blinker's colour follows its flashing.
bool TElLED::GetState() const {
    const TIntfInfo* bit = IntfBit();
    return bit && bit->GX();
}

// ---- blinker ---------------------------------------------------------------------------------

TElBlinker::TElBlinker() : PaintTimer(korvex::platform::CreateMainThreadTimer(500, [this] { PaintTimerTick(); })) {
    Tics.Include(Tn1);
}

// The timer goes first: no tick may run on a half-destroyed blinker.
TElBlinker::~TElBlinker() { PaintTimer.reset(); }

const korvex::TFieldList<TElBlinker>& TElBlinker::Fields() {
    using F = korvex::TFieldList<TElBlinker>;
    static const F list{
        F::Reserve(&TElBlinker::ElBlinkerReserve1).Since(69),
        F::AfterDefaults([](TElBlinker& b) { b.SetVisShow3dRun(false); }),
    };
    return list;
}

bool TElBlinker::TimerEnabled() const { return PaintTimer && PaintTimer->Enabled(); }

void TElBlinker::Tic1() {
    TElLED::Tic1();
    // Without a timer FState is never set, and the lamp stays dark.
    if (!PaintTimer) return;
    const TIntfInfo* bit = IntfBit();
    const bool on = bit && bit->GX();
    // The timer's own enabled flag serves as the memory of the last bit, so an unchanged bit
    // neither restarts the rhythm nor redraws.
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

// One flip per 500 ms tick makes half a second lit and half a second dark. Tic1 has already set
// the lit state, so the first tick turns the lamp dark.
void TElBlinker::PaintTimerTick() {
    FState.store(!FState.load());
    VisZQInvalidate();
}
