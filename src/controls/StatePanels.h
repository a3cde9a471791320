#pragma once
// Live states that are no numbers: a value in a chosen PLC format (base of the signal
// panel), the mode of a servo drive, a Boolean as a coloured field, the name of the element
// a reference points to, and a small name-and-number display of form development.

#include "controls/ControlModel.h"
#include "controls/Setters.h"
#include "controls/TavuPanel.h"
#include "plc/types/OperandRecords.h"

#include <cstdint>
#include <functional>
#include <string>

class TModul;

namespace korvex::controls {

// A set of value formats; formats above 31 are never in it.
class TAmorphTypeSet {
public:
    constexpr TAmorphTypeSet() noexcept = default;
    constexpr TAmorphTypeSet(std::initializer_list<TAmorphType> types) noexcept {
        for (TAmorphType t : types) FBits |= Bit(t);
    }
    constexpr bool Contains(uint32_t ordinal) const noexcept { return ordinal < 32 && (FBits & (1u << ordinal)) != 0; }
    constexpr void Include(TAmorphType t) noexcept { FBits |= Bit(t); }
    constexpr bool operator==(const TAmorphTypeSet&) const noexcept = default;

private:
    static constexpr uint32_t Bit(TAmorphType t) noexcept { return t < 32 ? 1u << t : 0u; }
    uint32_t FBits = 0;
};

// Shows a value in a chosen format; the format groups hand the chosen format to it.
class AmorphPanelModel : public ControlModel {
public:
    virtual void SetAmorphType(TAmorphType t);
    virtual TAmorphType GetAmorphType() const;
    TAmorphTypeSet FAllowedAmorphTypes;
};

// The operating mode of a servo drive ("NoSewMode", "Jog", ...); red without a source.
class ServoModePanelModel : public TavuPanelModel {
public:
    void RegisterMonitor(const uint8_t* pSewMode, TEditedIntfsList* list);
    // "Unknown TSewMode in TServoModePanel #110503_0858" for a mode above 7.
    void RefreshMonitorVals() override;
    const std::string& Caption() const noexcept { return FCaption; }
    bool Red() const noexcept { return FRed; }

private:
    const uint8_t* FPSewMode = nullptr;
    std::string FCaption;
    bool FRed = false;
};

// A Boolean as a coloured field with a caption per value.
class BooleanPanelModel : public TavuPanelModel {
public:
    uint32_t ColorTrue = 0x00FF00, ColorFalse = 0xC0C0C0;
    std::string CaptionTrue, CaptionFalse;
    bool FontColorAsVal = false;

    void RegisterMonitor_A(const bool* pBoolean, TEditedIntfsList* list);
    void RegisterMonitor_B(GetBoolFunc func, TEditedIntfsList* list);
    // The pointer's value, else the getter's, else false.
    void RefreshMonitorVals() override;

    uint32_t Color() const noexcept { return FColor; }
    const std::string& Caption() const noexcept { return FCaption; }
    bool CaptionShown() const noexcept { return FCaptionShown; }
    // Black for true, gray for false, with FontColorAsVal; otherwise unchanged (0).
    uint32_t FontColor() const noexcept { return FFontColor; }

private:
    const bool* FPBoolean = nullptr;
    GetBoolFunc FGetBooleanFunc;
    uint32_t FColor = 0xC0C0C0;
    uint32_t FFontColor = 0;
    std::string FCaption;
    bool FCaptionShown = false;
};

// The name of the element that a reference points to; NullMeldung when there is none.
class ElemPanelModel : public TavuPanelModel {
public:
    ElemPanelModel();
    std::string NullMeldung = "Nicht zugeordnet";

    using GetQuarkFunc = std::function<const TModul*()>;
    using GetQuarkOfFunc = std::function<const TModul*(const void* object)>;
    // A variable that holds an element reference.
    void RegisterMonitor_A(const TModul* const* pEl, TEditedIntfsList* list);
    void RegisterMonitor_B(std::function<std::string()> nameFunc, TEditedIntfsList* list);
    // A getter bound to the object the variable currently refers to.
    void RegisterMonitor_C(const void* const* pObject, GetQuarkOfFunc func, TEditedIntfsList* list);
    void RegisterMonitor_A_C(const TModul* const* pEl, const void* const* pObject, GetQuarkOfFunc func,
                             TEditedIntfsList* list);
    void RegisterMonitor_D(GetQuarkFunc func, TEditedIntfsList* list);
    void RefreshMonitorVals() override;

    const std::string& ElemText() const noexcept { return FElemText; }
    bool ZweiZeilig() const noexcept { return FZweiZeilig; }
    void SetZweiZeilig(bool v) {
        if (v == FZweiZeilig) return;
        FZweiZeilig = v;
        Show();
    }

private:
    const TModul* const* FPElement = nullptr;
    const void* const* FObject = nullptr;
    GetQuarkOfFunc FGetQuarkOfFunc;
    GetQuarkFunc FGetQuarkFunc;
    std::function<std::string()> FNameFunc;
    std::string FElemText;
    bool FZweiZeilig = false;
};

// The text of a servo mode ordinal, 0 to 7.
std::string SewModeText(uint8_t mode);

}  // namespace korvex::controls
