#pragma once
// The live value next to a signal: a read-only field that shows the bound signal's value in
// the signal's PLC format and, once clicked, takes a typed value in the same format and
// writes it into the signal. Also the lamps of bit signals next to script lines.

#include <cstdint>
#include <string>

#include "controls/ControlModel.h"
#include "controls/MonitorList.h"
#include "controls/Setters.h"
#include "plc/types/OperandRecords.h"

class TIntfInfo;

namespace korvex::controls {

// Platform colours (0x00BBGGRR values, and the two system colours the forms use).
inline constexpr uint32_t clWindow = 0x80000005;
inline constexpr uint32_t clBtnFace = 0x8000000F;
inline constexpr uint32_t clBlack = 0x000000;
inline constexpr uint32_t clRed = 0x0000FF;
inline constexpr uint32_t clLime = 0x00FF00;
inline constexpr uint32_t clPurple = 0x800080;
inline constexpr uint32_t clValueGray = 0xE0E0E0;

class EdComValModel : public ControlModel, public IMonitorVals {
public:
    ~EdComValModel() override;

    // Binds a signal whose format is a value (neither none nor a bit); the field is then
    // visible exactly while the signal is used and has an argument. Otherwise unbound and
    // hidden.
    void SetValPtrAndType(TIntfInfo* signal);
    // The same for every format but none (watch lists show bits too).
    void SetValPtrAndTypeForWatch(TIntfInfo* signal);
    TIntfInfo* IntfInfo() const noexcept { return FIntfInfo; }

    // Shows the value again, only while the field is showing (not edited) and visible.
    void RefreshMonitorVals() override;
    // The value as text in the signal's format; "ERROR" when it cannot be read.
    std::string GetText() const;

    // Showing -> editing.
    virtual void Click();
    // Enter or leaving the field: the typed text is read by the format and written; a
    // range or syntax error leaves the field editing with its text, and nothing is written.
    void DoExit();
    // Escape: editing ends without writing.
    void DoCancel() { EndEdith(); }
    virtual void EndEdith();

    const std::string& Text() const noexcept { return FText; }
    // What the user types.
    void SetText(std::string text) { FText = std::move(text); }
    bool ReadOnly() const noexcept { return FReadOnly; }
    uint32_t Color() const noexcept { return FReadOnly ? clValueGray : clWindow; }
    // 16 binary digits need the smaller font.
    int FontSize() const;
    bool FieldVisible() const noexcept { return FFieldVisible; }

    Notify OnEndEdith;
    // Row of the watch grid the field belongs to.
    int32_t FGridLine = 0;

private:
    void Bind(TIntfInfo* signal, bool bound);
    TIntfInfo* FIntfInfo = nullptr;
    std::string FText;
    bool FReadOnly = true;
    bool FFieldVisible = false;
};

// The lamp of a bit signal of a script line: toggles the bit when clicked.
class ScriptLedModel : public ControlModel {
public:
    // Bound when the signal is a bit signal; the lamp is visible exactly when bound.
    void ConnectBitToIntf(TIntfInfo* signal);
    void Toggle();
    void Invisible() {
        FLedVisible = false;
        Show();
    }
    // Green while the bit reads true, the button face otherwise; read errors are swallowed.
    void RefreshLed();
    bool LedVisible() const noexcept { return FLedVisible; }
    uint32_t LedColor() const noexcept { return FColor; }

private:
    TIntfInfo* FIntfInfo = nullptr;
    bool FLedVisible = false;
    uint32_t FColor = clBtnFace;
};

}  // namespace korvex::controls
