/*
 * Turns one PLC output bit into play, stop and rewind calls on a media player. Loading opens the
 * player through the hook in the field list; Tic3 then weighs the bit against the start option in
 * each tick. The edge option also needs the bit and the start time kept from earlier ticks.
 */
#include "elements/signal/ElSound.h"

#include "core/MakroExceptionBase.h"
#include "core/MessageBoxes.h"
#include "core/ZStream.h"
#include "core/platform/MediaPlayer.h"
#include "elements/signal/OperatorSupport.h"
#include "elements/signal/SensorLists.h"
#include "plant/SimGlobals.h"
#include "signals/IntfInfo.h"

TElSound::TElSound() : FPlayer(korvex::platform::CreateMediaPlayer()) { Tics.Include(Tn3); }

// Defined here because the header only forward-declares MediaPlayer, and unique_ptr needs the
// complete type to delete it.
TElSound::~TElSound() = default;

TIntfInfo* TElSound::IntfStart() const { return korvex::SignalAt(*this, 0); }

void TElSound::IntfInfoNames(TIntfInfoPhase phase) {
    TElAmorphAdr::IntfInfoNames(phase);
    if (phase != iiCreate) return;
    NewIntfInfoDefault();
    if (TIntfInfo* s = IntfStart()) s->InitUsed(korvex::Caption4("Play", "Play", "Play", "Play"), atBit, mbAusg);
}

const korvex::TFieldList<TElSound>& TElSound::Fields() {
    using F = korvex::TFieldList<TElSound>;
    static const F list{
        F::Of(&TElSound::FFileName, "FileName").Caption("Datei"),
        F::Of(&TElSound::FDuration, "Duration").Caption("Max.Dauer [ms]"),
        F::Enum(&TElSound::FStartOpt, soNFlanke, "StartOpt").Caption("Startmethode"),
        // A file that cannot be opened is reported once and the element stays silent.
        F::AfterLoad([](TElSound& e) {
            // The handler also catches the exception thrown here, so a missing player, a refused
            // file and an error from Open end in the same box and loading goes on.
            try {
                if (!e.FPlayer || !e.FPlayer->Open(e.FFileName))
                    throw EMakroException("MediaPlayer kann nicht gestartet werden.");
            } catch (const std::exception& x) {
                ErrorBox(x.what(), 1237);
            }
        }),
    };
    return list;
}

void TElSound::EdiDoAfterLoad() {
    TElAmorphAdr::EdiDoAfterLoad();
    korvex::ActivateLoadedSignals(*this);
}

void TElSound::Tic3() {
    if (!ScriptIsRun) RunScript();
    if (!FPlayer || !FPlayer->IsOpen()) return;
    const TIntfInfo* s = IntfStart();
    // A missing signal counts as FALSE, so soNegDauer plays then.
    const bool b = s && s->GX();
    switch (FStartOpt) {
        case soDauer:
        case soNegDauer: {
            const bool play = FStartOpt == soDauer ? b : !b;
            if (play) {
                FPlayer->Play();
            } else {
                FPlayer->Stop();
                FPlayer->Rewind();
            }
            break;
        }
        case soPFlanke: {
            const int64_t vt = SimGlobals().VirtualTime();
            // With FDuration 500 and an edge at 2000 the file plays up to 2499 and stops at 2500,
            // even if the bit stays TRUE. A new edge before that restarts the time without
            // rewinding.
            if (b && !FLastBit) {
                FPlayer->Play();
                FStartVT = vt;
            } else if (vt - FStartVT < FDuration) {
                FPlayer->Play();
            } else {
                FPlayer->Stop();
                FPlayer->Rewind();
            }
            break;
        }
        case soNone:
        case soNFlanke: break;
    }
    // Stored last, since the edge test above needs the bit of the previous tick.
    FLastBit = b;
}
