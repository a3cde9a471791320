/*
 * Carries a signal's value into a text field and typed text back into the signal, with raw bits as
 * the common form in both directions. Binding decides whether the field is shown; a refresh then
 * replaces the text only while the field is read-only, and editing runs from Click through DoExit
 * or a cancel to EndEdith. The lamp model reads and toggles a single bit without any text.
 */
#include "controls/ValueEdit.h"

#include <bit>

#include "controls/AmorphText.h"
#include "plc/types/OperandModel.h"
#include "signals/IntfInfo.h"

namespace korvex::controls {

namespace {

// The signal's value as raw bits of its format's width.
uint64_t ReadBits(TIntfInfo& s) {
    switch (s.GetIntfType()) {
        case itBit: return s.GX() ? 1 : 0;
        case itByte: return s.GB();
        case itWord: return s.GW();
        case itDWord:
            // A single in a double word is kept as its bit pattern, not converted: 1.0 gives
            // 0x3F800000, which GetText casts back.
            if (s.AmorphType() == atSingle) return std::bit_cast<uint32_t>(s.GS());
            return s.GD();
        case itOkto:
            if (s.AmorphType() == atReal) return std::bit_cast<uint64_t>(s.GR());
            return s.GO();
        default: return 0;
    }
}

// The formats with a setter of their own go first; the others are told apart by width, and the
// casts keep only the low bits.
void WriteBits(TIntfInfo& s, TAmorphType t, uint64_t bits) {
    switch (t) {
        case atSingle: s.SS(std::bit_cast<float>(static_cast<uint32_t>(bits))); return;
        case atReal: s.SR(std::bit_cast<double>(bits)); return;
        case atOkto: s.SO(bits); return;
        default: break;
    }
    switch (AmorphTypeToIntfType(t)) {
        case itByte: s.SB(static_cast<uint8_t>(bits)); return;
        case itWord: s.SW(static_cast<uint16_t>(bits)); return;
        case itDWord: s.SD(static_cast<uint32_t>(bits)); return;
        default: return;
    }
}

}  // namespace

EdComValModel::~EdComValModel() { EditedIntfsList().Remove(this); }

// With bound true the signal must not be null; both callers test that first. Visibility is a
// snapshot taken here, so a later change of the signal's use shows only after binding again.
void EdComValModel::Bind(TIntfInfo* signal, bool bound) {
    if (bound) {
        FIntfInfo = signal;
        FFieldVisible = signal->Used() && signal->IntfStates().Has(isArguOk);
        Show();
        RefreshMonitorVals();
    } else {
        FIntfInfo = nullptr;
        FFieldVisible = false;
        Show();
    }
}

void EdComValModel::SetValPtrAndType(TIntfInfo* signal) {
    Bind(signal, signal != nullptr && signal->AmorphType() != atNone && signal->AmorphType() != atBit);
}

void EdComValModel::SetValPtrAndTypeForWatch(TIntfInfo* signal) {
    Bind(signal, signal != nullptr && signal->AmorphType() != atNone);
}

std::string EdComValModel::GetText() const {
    if (FIntfInfo == nullptr) return {};
    try {
        const TAmorphType t = FIntfInfo->AmorphType();
        if (t == atSingle || t == atReal) {
            const uint64_t bits = ReadBits(*FIntfInfo);
            const double v = t == atSingle ? std::bit_cast<float>(static_cast<uint32_t>(bits)) : std::bit_cast<double>(bits);
            // The width judged is that of the text shown now, so a long value shrinks its
            // decimals at the next refresh.
            return AmorphRealText(v, FText.size());
        }
        return AmorphValueText(t, ReadBits(*FIntfInfo));
    } catch (...) {
        return "ERROR";
    }
}

void EdComValModel::RefreshMonitorVals() {
    // A refresh during editing would overwrite what the user has typed so far.
    if (!FReadOnly || !FFieldVisible) return;
    if (FIntfInfo == nullptr || FIntfInfo->Used())
        FText = GetText();
    else
        FText.clear();
    Show();
}

int EdComValModel::FontSize() const { return FIntfInfo && FIntfInfo->AmorphType() == atMWord ? 7 : 8; }

void EdComValModel::Click() {
    FReadOnly = false;
    Show();
}

// An exception from the conversion or the write skips EndEdith, so the field stays in editing; a
// conversion without a result writes nothing, shows kNotReady and ends the editing.
void EdComValModel::DoExit() {
    if (FReadOnly) return;
    if (FIntfInfo != nullptr) {
        const TAmorphType t = FIntfInfo->AmorphType();
        if (auto bits = AmorphTextToBits(t, FText))
            RunBetweenScans([&] { WriteBits(*FIntfInfo, t, *bits); });  // the scan's value as well
        else
            FText = kNotReady;
    }
    EndEdith();
}

void EdComValModel::EndEdith() {
    // Set before the callback, so a handler that leads back to DoExit returns at once and the
    // value is not written twice.
    FReadOnly = true;
    Show();
    if (OnEndEdith) OnEndEdith();
}

void ScriptLedModel::ConnectBitToIntf(TIntfInfo* signal) {
    FIntfInfo = signal != nullptr && signal->AmorphType() == atBit ? signal : nullptr;
    FLedVisible = FIntfInfo != nullptr;
    Show();
}

void ScriptLedModel::Toggle() {
    if (FIntfInfo == nullptr) return;
    RunBetweenScans([this] { FIntfInfo->Toggle(); });
    RefreshLed();
}

void ScriptLedModel::RefreshLed() {
    if (FIntfInfo == nullptr) return;
    RunBetweenScans([this] {
        // Caught inside the callback, so a failed read does not leave through RunBetweenScans and
        // Show still follows.
        try {
            FColor = FIntfInfo->GX() ? clLime : clBtnFace;
        } catch (...) {
            // A lamp that cannot read its bit keeps its colour.
        }
    });
    Show();
}

}  // namespace korvex::controls
