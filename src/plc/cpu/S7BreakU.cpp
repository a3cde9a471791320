#include "plc/cpu/S7BreakU.h"

#include <bit>
#include <mutex>
#include <vector>

#include "core/BoundedReader.h"
#include "core/ByteWriter.h"
#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "core/ScopeGuard.h"
#include "plc/cpu/CpuHost.h"
#include "plc/cpu/S7CpuRegs.h"
#include "plc/cpu/S7CpuU.h"
#include "plc/cpu/S7FastCode.h"

using namespace korvex::cpu;

std::atomic<TBreakData*> S7BreakTable[kCodeCells];
std::atomic<uint8_t> InBreak{0};
std::atomic<uint8_t> BreakRequest{0};

namespace {

std::mutex gRetiredMutex;
std::vector<TBreakData*> gRetired;

}  // namespace

korvex::platform::Event& BreakEvent() {
    // Named within this process: only its CPU thread and its main thread meet there.
    static const std::shared_ptr<korvex::platform::Event> event =
        korvex::platform::NamedEvents().Get("#130411_0844 Event");
    return *event;
}

// ---- break data ---------------------------------------------------------------------

std::unique_ptr<TBreakData> TBreakData::Double(const TBreakData& ori) {
    auto d = std::make_unique<TBreakData>(ori);
    d->LastVKE = false;
    return d;
}

std::unique_ptr<TBreakData> TBreakData::ReadFromFile(korvex::BoundedReader& f, int32_t version) {
    auto d = std::make_unique<TBreakData>();
    const uint8_t trig = f.U8();
    d->BreakAkku1 = f.I32();
    const uint8_t cmp = f.U8();
    d->AccuDar = f.U8();
    // Out-of-range condition codes from a damaged file compare nothing.
    d->VKEtrig = trig <= vktNoChange ? static_cast<TVkeTrigger>(trig) : vktAll;
    d->VergleichsTyp = cmp <= vtKleinerGleich ? static_cast<TVergleichsTyp>(cmp) : vtAll;
    if (version >= 19) {
        d->BreakAktiv = f.Bool();
        d->BreakDBNum = f.U16();
        d->BreakCounter = f.I32();
        d->BreakOption1 = f.U32();
        d->BreakOption2 = f.U32();
        d->BreakOption3 = f.U32();
    } else {
        d->BreakAktiv = true;
    }
    return d;
}

void TBreakData::SaveToFile(korvex::ByteWriter& f) const {
    f.U8(VKEtrig);
    f.I32(BreakAkku1);
    f.U8(VergleichsTyp);
    f.U8(AccuDar);
    f.U8(BreakAktiv ? 1 : 0);  // a Boolean, not a ByteBool
    f.U16(BreakDBNum);
    f.I32(BreakCounter);
    f.U32(BreakOption1);
    f.U32(BreakOption2);
    f.U32(BreakOption3);
}

bool TBreakData::changed(const TBreakData& o) const {
    return VKEtrig != o.VKEtrig || BreakAkku1 != o.BreakAkku1 || VergleichsTyp != o.VergleichsTyp ||
           AccuDar != o.AccuDar || BreakAktiv != o.BreakAktiv || BreakDBNum != o.BreakDBNum ||
           BreakCounter != o.BreakCounter || BreakOption1 != o.BreakOption1 ||
           BreakOption2 != o.BreakOption2 || BreakOption3 != o.BreakOption3;
}

namespace {
template <class T>
bool Compare(TVergleichsTyp t, T a, T b) {
    switch (t) {
    case vtGleich: return a == b;
    case vtUngleich: return a != b;
    case vtGroesser: return a > b;
    case vtGroesserGleich: return a >= b;
    case vtKleiner: return a < b;
    case vtKleinerGleich: return a <= b;
    default: return true;
    }
}
}  // namespace

void TBreakData::Execute() {
    const bool rlo = Cpu.RLO != 0;
    bool req = true;
    switch (VKEtrig) {
    case vktAll: req = true; break;
    case vktEins: req = rlo; break;
    case vktNull: req = !rlo; break;
    case vktRise: req = rlo && !LastVKE; break;
    case vktFall: req = !rlo && LastVKE; break;
    case vktChange: req = rlo != LastVKE; break;
    case vktNoChange: req = rlo == LastVKE; break;
    }
    LastVKE = rlo;
    if (VergleichsTyp != vtAll) {
        const uint32_t a1 = static_cast<uint32_t>(Cpu.Accu1);
        const uint32_t v = static_cast<uint32_t>(BreakAkku1);
        if (AccuDar == accIntA)
            req = req && Compare(VergleichsTyp, static_cast<int16_t>(a1), static_cast<int16_t>(v));
        else if (AccuDar == accLongA)
            req = req && Compare(VergleichsTyp, static_cast<int32_t>(a1), static_cast<int32_t>(v));
        else if (AccuDar == accReA)
            req = req && Compare(VergleichsTyp, std::bit_cast<float>(a1), std::bit_cast<float>(v));
    }
    BreakRequest.store(req ? 1 : 0, std::memory_order_relaxed);
}

std::unique_ptr<TBreakPoint> TBreakPoint::LoadFromFile(korvex::BoundedReader& f, int32_t version) {
    auto bp = std::make_unique<TBreakPoint>();
    if (version >= 15) bp->BreakData = TBreakData::ReadFromFile(f, version);
    return bp;
}

// ---- halted CPU ---------------------------------------------------------------------

bool CpuInBreak() { return InBreak.load(std::memory_order_acquire) != 0; }
void SetInBreak() { InBreak.store(1, std::memory_order_release); }

void ClearBreak() {
    InBreak.store(0, std::memory_order_release);
    BreakEvent().Set();
}

void OpenBlockAtBreak() {
    const auto code = static_cast<uint16_t>(Cpu.LocCode & 0xFFFF);
    if (KindOfCode(code) == SIBOpt) {
        CpuHost().PostMainMessage(CmAnlOeffneScript, SIBOpt, BauCodeNr(code));
        Abort();
    }
    TOpenBauPack pack;
    pack.FFileName = BauCodeToStr(code, "") + ".S7";
    pack.FBauKind = static_cast<uint8_t>(code >> 12);
    pack.FBauNr = BauCodeNr(code);
    pack.FNetzNr = static_cast<int32_t>(Cpu.LocCode >> 16) - 1;
    pack.FLineNr = -Cpu.IP;
    CpuHost().PostOpenBlock(pack);
}

// The halt itself: show the debugger, open the block at the statement and wait until the
// debugger (or a stop) releases the CPU. The instruction position stays where it is.
void HaltCpuAtStatement() {
    if (CpuState.load() == csToEnd) return;
    // The event is reset before anyone hears of the halt: a release (a stop, the
    // debugger) that comes while the block is being shown is kept, not lost by a later
    // reset, which would leave the CPU waiting with nobody to wake it.
    BreakEvent().Reset();
    const auto code = static_cast<uint16_t>(Cpu.LocCode & 0xFFFF);
    if (KindOfCode(code) != SIBOpt) CpuHost().PostMainMessage(CmShowCpuView, 0, 0);
    Cpu.IP += 1;
    {
        korvex::ScopeExit back([] { Cpu.IP -= 1; });
        OpenBlockAtBreak();
    }
    SetInBreak();
    {
        korvex::ScopeExit release([] { ClearBreak(); });
        BreakEvent().Wait();
    }
    TargetDepth.store(CallDepth);
}

// HLT: halts like a breakpoint and then passes itself, so that a continue (or running to
// the end) goes on behind it instead of halting on it again or spinning in place.
void BREAKpr() {
    HaltCpuAtStatement();
    Cpu.IP += 1;
}

void ReplaceBreakEntry(int32_t i, TBreakData* data) {
    if (i < 0 || i >= kCodeCells) {
        delete data;
        return;
    }
    TBreakData* old = S7BreakTable[i].exchange(data, std::memory_order_acq_rel);
    if (static_cast<bool>(old) != static_cast<bool>(data)) FastCodeBreakChanged(i);
    if (!old) return;
    // The breakpoint the free-running CPU waits at is gone: the CPU goes on, as nothing
    // would halt it there any more (its position stands still while it waits).
    if (!data && CpuInBreak() && CpuState.load() == csRunFree && Cpu.IP == i) ClearBreak();
    std::lock_guard<std::mutex> lock(gRetiredMutex);
    gRetired.push_back(old);
}

void FreeRetiredBreakData() {
    // Only while no run is going on: a run may hold break data it loaded before the swap.
    if (BlockRunning.load()) return;
    std::vector<TBreakData*> drop;
    {
        std::lock_guard<std::mutex> lock(gRetiredMutex);
        drop.swap(gRetired);
    }
    for (TBreakData* d : drop) delete d;
}

// ---- breakpoint dialog ----------------------------------------------------------------

namespace {

bool ParseInt(const std::string& t, int64_t& v) {
    try {
        std::size_t pos = 0;
        v = std::stoll(t, &pos);
        return pos == t.size();
    } catch (...) {
        return false;  // not a number
    }
}

bool ParseReal(const std::string& t, float& v) {
    try {
        std::size_t pos = 0;
        v = std::stof(t, &pos);
        return pos == t.size();
    } catch (...) {
        return false;  // not a number
    }
}

}  // namespace

namespace {
TBreakPoint::TEditor& BreakEditor() {
    static TBreakPoint::TEditor editor;
    return editor;
}
}  // namespace

void TBreakPoint::SetEditor(TEditor editor) { BreakEditor() = std::move(editor); }

bool TBreakPoint::Edit() { return BreakEditor() ? BreakEditor()(*this) : false; }

TBreakDialogValues TBreakPoint::DialogValues() const {
    const TBreakData& d = *BreakData;
    TBreakDialogValues v;
    v.VkeIndex = d.VKEtrig;
    v.VergleichIndex = d.VergleichsTyp;
    v.DarIndex = d.AccuDar == accLongA ? 1 : d.AccuDar == accReA ? 2 : 0;
    if (d.AccuDar == accLongA) v.Vergleichswert = std::to_string(d.BreakAkku1);
    else if (d.AccuDar == accReA) v.Vergleichswert = korvex::SingleTextFromBits(static_cast<uint32_t>(d.BreakAkku1));
    else v.Vergleichswert = std::to_string(static_cast<int16_t>(d.BreakAkku1 & 0xFFFF));
    return v;
}

bool TBreakPoint::ApplyDialog(const TBreakDialogValues& v, std::string& error) {
    int64_t i = 0;
    float r = 0;
    const bool isInt = ParseInt(v.Vergleichswert, i);
    const bool isReal = ParseReal(v.Vergleichswert, r);
    if (v.VergleichIndex != vtAll && !(v.DarIndex == 2 ? isReal : isInt)) {
        error = "'" + v.Vergleichswert + "' ist kein gültiger " + (v.DarIndex == 2 ? "Gleitkommawert" : "Integerwert");
        return false;
    }
    TBreakData& d = *BreakData;
    d.VKEtrig = v.VkeIndex >= vktAll && v.VkeIndex <= vktNoChange ? static_cast<TVkeTrigger>(v.VkeIndex) : vktAll;
    d.VergleichsTyp = v.VergleichIndex >= vtAll && v.VergleichIndex <= vtKleinerGleich
                          ? static_cast<TVergleichsTyp>(v.VergleichIndex)
                          : vtAll;
    d.AccuDar = v.DarIndex == 1 ? accLongA : v.DarIndex == 2 ? accReA : accIntA;
    if (d.AccuDar == accReA) d.BreakAkku1 = isReal ? std::bit_cast<int32_t>(r) : 0;
    else if (d.AccuDar == accIntA) d.BreakAkku1 = isInt ? static_cast<int16_t>(i & 0xFFFF) : 0;
    else d.BreakAkku1 = isInt ? static_cast<int32_t>(i) : 0;
    return true;
}
