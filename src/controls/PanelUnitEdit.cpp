/*
 * Converts between SI values and the text of a numeric field and keeps the two in step. For
 * display, SetWert or SetWertUnchecked stores the value and RefreshText formats it through
 * UnitValueText. For entry, SetText marks the edit as changed, then ApplyText parses with
 * UnitTextValue and goes back through SetWert, so a typed number ends up reformatted from the
 * stored value. NaN stands for the empty field in both directions. FEditChanged links the paths:
 * SetText sets it, RefreshText clears it, and ApplyText does nothing without it.
 */
#include "controls/PanelUnitEdit.h"

#include "controls/NumberFormat.h"
#include "controls/TavuPanel.h"
#include "core/AsciiText.h"
#include "core/MakroExceptionBase.h"
#include "core/NumText.h"
#include "core/Units.h"

#include <charconv>
#include <cmath>

namespace korvex::controls {

namespace {

// Being noreturn matters in the nkHexO cases below: they have no break or return and would
// otherwise run on into default.
[[noreturn]] void NotImplementedYet() { throw EMakroException("#140701_1114\r\nNot implemented yet"); }

// Converting a negative result to unsigned wraps modulo 2^64, so -1 becomes all one bits and a
// 16-bit display of it shows FFFF.
uint64_t RoundedBits(double si) { return static_cast<uint64_t>(RoundHalfEven(si)); }

std::string ReciprocalText(TUnit unit, double si) {
    // Zero has no finite reciprocal, so it is shown as 1; the isfinite test catches values so
    // small that the conversion overflows.
    if (si == 0) return "1";
    const double shown = SiToUnitValue(unit, si);
    if (!std::isfinite(shown)) return "1";
    return FormatGeneral(shown, 5);
}

}  // namespace

std::string UnitValueText(TUnit unit, double si, TNachKomma nk, bool negAllowed) {
    switch (unit) {
        case u_m: case u_m_digit: {
            const int d = nk == nk0 ? 0 : nk == nk1 ? 1 : nk == nk2 ? 2 : 3;
            return FormatFixed(SiToUnitValue(unit, si), 6, d);
        }
        case u_mm: {
            const int d = nk == nk1 ? 1 : nk == nk2 ? 2 : nk == nk3 ? 3 : 0;
            return FormatFixed(SiToUnitValue(unit, si), 7, d);
        }
        case u_s: case u_s_digit: case u_ms: case u_ms_digit: case u_min: case u_hour:
            return FormatGeneral(SiToUnitValue(unit, si), 4);
        case u_m_s: case u_l: case u_l_s: case u_bar:
            return FormatFixedWidth(SiToUnitValue(unit, si), 6, 4);
        case u_U_min: case u_U_min_s: case u_U_min_digit:
            return FormatFixed(SiToUnitValue(unit, si), 5, 1);
        case u_grd:
            return FormatFixed(SiToUnitValue(unit, si), 6, 2);
        case u_Imp:
            return std::to_string(RoundHalfEven(si));
        case u_mm_Imp: case u_my_Imp:
            return ReciprocalText(unit, si);
        case u_hexZahl: {
            const uint64_t v = RoundedBits(si);
            if (nk == nkHexB) return "0x" + HexByte(static_cast<uint8_t>(v));
            if (nk == nkHexD) return "0x" + HexDWord(static_cast<uint32_t>(v));
            return "0x" + HexWord(static_cast<uint16_t>(v));
        }
        case u_ZahlDez: {
            // With negatives allowed the whole signed number is shown and nk is ignored. Otherwise
            // nk picks how many low bits are shown unsigned: -1 gives 255 for nkHexB and 65535 by
            // default.
            if (negAllowed) return std::to_string(RoundHalfEven(si));
            const uint64_t v = RoundedBits(si);
            switch (nk) {
                case nkHexB: return std::to_string(v & 0xFF);
                case nkHexD: return std::to_string(v & 0xFFFFFFFFu);
                case nkHexO: NotImplementedYet();
                default: return std::to_string(v & 0xFFFF);
            }
        }
        case u_ZahlHex: {
            const uint64_t v = RoundedBits(si);
            switch (nk) {
                case nkHexB: return HexByteText(static_cast<uint8_t>(v));
                case nkHexW: return HexWordSpaced(static_cast<uint16_t>(v));
                case nkHexD: return HexDWordSpaced(static_cast<uint32_t>(v));
                case nkHexO: NotImplementedYet();
                default: return HexWord(static_cast<uint16_t>(v));
            }
        }
        case u_ZahlBin: {
            // The default width here is 32 bits, while the hex and decimal displays fall back to
            // 16.
            const int bits = nk == nkHexB ? 8 : nk == nkHexW ? 16 : nk == nkHexO ? 64 : 32;
            return BinDigitsBlocks(bits, RoundedBits(si));
        }
        default:
            if (unit < korvex::kUnitCount && UnitHasSiConversion(unit)) return FormatGeneral(SiToUnitValue(unit, si), 5);
            throw EMakroException("#110929_1330\r\nFehlender FGlobVar-Typ " + UnitText(unit));
    }
}

double UnitTextValue(TUnit unit, const std::string& text, double oldSi) {
    switch (unit) {
        // These units leave the switch for the throw at the end. u_Imp is among them although
        // UnitValueText can display it.
        case u_None: case u_empty: case u_bool: case u_F: case u_Imp: case u_RGB: case u_Pack:
        case u_my_digit: case u_U_digit: case u_C_digit: case u_F_digit:
            break;
        case u_hexZahl: return HexTextToDWord(After0x(text));
        case u_ZahlHex: return HexTextToDWord(text);
        case u_ZahlBin: return BinTextToWord2(text);
        case u_ZahlDez: {
            const char* b = text.data();
            const char* e = b + text.size();
            // from_chars accepts a leading minus but no plus. The whole text must be consumed, so
            // "12a" or an overflowing number yields 0 here, not oldSi.
            if (b != e && *b == '+') ++b;
            int64_t v = 0;
            auto res = std::from_chars(b, e, v);
            return (res.ec == std::errc() && res.ptr == e) ? static_cast<double>(v) : 0.0;
        }
        default:
            if (unit < korvex::kUnitCount && UnitHasSiConversion(unit)) {
                const auto x = ReadLocalFloat(text);
                if (!x) return oldSi;
                const double si = UnitValueToSi(unit, *x);
                // A typed 0 in a unit per impulse has no SI value: the old one stays.
                return std::isfinite(si) ? si : oldSi;
            }
            break;
    }
    throw EMakroException("#110716_0832\r\nFehlender FGlobVar-Typ: \"" + UnitText(unit) + "\"");
}

void PanelEditModel::DoEditUserChange() {
    FEditUserChanged = true;
    if (OnEditUserChange) OnEditUserChange();
}

bool PanelEditModel::EnterKey() {
    if (!OnEnterKey) return false;
    OnEnterKey();
    return true;
}

void PanelUnitEditModel::SetWert(double x) {
    // NaN needs its own branch: each comparison with it is false, so the clamp below would turn an
    // empty value into FMaxVal.
    if (std::isnan(x)) {
        FWert = x;
    } else if (FMinVal >= 0 && x < 0 && FNegAllowed) {
        // Mirrored range: with 10 to 100, -500 becomes -100, -5 becomes -10 and -50 stays.
        const double y = x > -FMaxVal ? x : -FMaxVal;
        FWert = y >= -FMinVal ? -FMinVal : y;
    } else {
        const double y = x < FMaxVal ? x : FMaxVal;
        // The minimum is applied last, so it wins if it exceeds the maximum.
        FWert = FMinVal >= y ? FMinVal : y;
    }
    // Runs after the clamp and so replaces NaN as well.
    if (FMaxVal == 0) FWert = 9.99;
    RefreshText();
}

void PanelUnitEditModel::SetWertUnchecked(double x) {
    FWert = x;
    RefreshText();
}

void PanelUnitEditModel::ClearText() {
    FText.clear();
    FOwner.Show();
}

void PanelUnitEditModel::RefreshText() {
    if (std::isnan(FWert)) {
        FText.clear();
    } else {
        FText = UnitValueText(FOwner.DisplayUnit(), FWert, FNachKomma, FNegAllowed);
        FOwner.CheckUnitsChange();
        if (FOwner.LacksUnitSet() || FMaxVal == 0) FLightRed = true;
    }
    FEditChanged = false;
    FOwner.Show();
}

void PanelUnitEditModel::ApplyText() {
    // Without a change the displayed text must not be parsed: it is rounded, so 1.23456 m shown
    // with three decimals would be stored back as 1.235.
    if (!FEditChanged) return;
    std::string text = TrimBlanks(FText);
    FText = text;
    if (text.empty()) {
        // Emptying the field stores NaN directly, without SetWert, its range or DoEditUserChange.
        FWert = std::numeric_limits<double>::quiet_NaN();
        FOwner.Show();
        return;
    }
    const char sep = DecimalSeparator();
    const char other = sep == ',' ? '.' : ',';
    // Accepts either decimal sign: where the separator is a comma, "1.5" becomes "1,5". Just the
    // first occurrence is replaced.
    if (const auto p = text.find(other); p != std::string::npos) text[p] = sep;
    FText = text;
    SetWert(UnitTextValue(FOwner.DisplayUnit(), text, FWert));
    if (FIsShift) {
        // The plus has to follow SetWert, whose RefreshText has just rebuilt FText.
        FText.insert(0, "+");
        FOwner.Show();
    }
    DoEditUserChange();
}

}  // namespace korvex::controls
