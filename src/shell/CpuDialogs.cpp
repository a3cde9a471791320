/*
 * Declares the two CPU dialogs as static tables of pages and fields and converts the CPU clock to
 * and from text. The clock is held as a base in days to which the virtual time is added on
 * reading, so a typed time or date is turned back into a base by subtracting the virtual time. A
 * values object is filled first, then read and written by the field bindings, and handed over by
 * the Apply functions on OK. The two clock fields take another path: their behaviours set the
 * host's clock base while the dialog is still open.
 */
#include "shell/CpuDialogs.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormModel.h"
#include "core/MakroExceptionBase.h"
#include "plc/cpu/S7SysFuncHost.h"
#include "plant/SimGlobals.h"

namespace korvex::shell {

using namespace forms;

namespace {

// Clock sums are in days, so virtual milliseconds are divided by this: 43200000 ms add 0.5.
constexpr double kMsPerDay = 86400000.0;
// Day 0 of the clock base.
constexpr std::chrono::sys_days kClockEpoch = std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};

// The whole part of the result is the day and the fraction is the time of day: base 45000.25 plus
// 21600000 ms (0.25 days) gives 45000.5, noon of day 45000.
double ClockNow(double clockBase, int64_t virtualMs) { return clockBase + static_cast<double>(virtualMs) / kMsPerDay; }

// Three numbers separated by `sep`, nothing else.
bool ThreeNumbers(const std::string& text, char sep, int& a, int& b, int& c) {
    char s1 = 0, s2 = 0;
    int n = 0;
    // Five conversions are the three numbers and the two separators; %n is not counted in the
    // result. It stores the number of characters read, so the comparison with the text size
    // refuses a tail: "12:30:00x" stops at 8 of 9. Signs and blanks before a number pass here,
    // which is why the callers check the ranges. After a false result the numbers may be partly
    // written.
    if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &n) != 5) return false;
    return s1 == sep && s2 == sep && static_cast<size_t>(n) == text.size();
}

// The member pointer is captured by value and the values object comes in with each call, so a
// binding belongs to no particular dialog and can live in the static declarations below.
template <class T>
TProp<TCpuPropsValues, std::string> Field(T member) {
    return BindFn<TCpuPropsValues>([member](const TCpuPropsValues& o) { return o.V.*member; },
                                   [member](TCpuPropsValues& o, const std::string& s) { o.V.*member = s; });
}

}  // namespace

std::string CpuClockTime(double clockBase, int64_t virtualMs) {
    const double now = ClockNow(clockBase, virtualMs);
    // Rounded to whole milliseconds first, because a day fraction in a double is inexact: 12:00:01
    // could otherwise arrive as 43200.9999 s and show as 12:00:00. After the division `ms` holds
    // seconds.
    auto ms = static_cast<int64_t>(std::llround((now - std::floor(now)) * kMsPerDay)) / 1000;
    // A fraction just below 1 rounds up to 86400 seconds; the remainder shows that as 00:00:00 and
    // not as 24:00:00.
    ms %= 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(ms / 3600), static_cast<int>(ms / 60 % 60),
                  static_cast<int>(ms % 60));
    return buf;
}

std::string CpuClockDate(double clockBase, int64_t virtualMs) {
    // Rounded down and not toward zero, so that a negative clock falls on the earlier day: -0.5 is
    // day -1, 29.12.1899. Day 2 is 01.01.1900.
    const auto days = static_cast<int>(std::floor(ClockNow(clockBase, virtualMs)));
    const std::chrono::year_month_day d{kClockEpoch + std::chrono::days{days}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
                  static_cast<int>(d.year()));
    return buf;
}

std::optional<double> ClockBaseForTime(double clockBase, const std::string& text, int64_t virtualMs) {
    int h = 0, m = 0, s = 0;
    // The ranges are looked at only once the text has parsed. 23:59:59 is the last time accepted;
    // 24:00:00 gives none.
    if (!ThreeNumbers(text, ':', h, m, s) || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
    const double entered = (h * 3600.0 + m * 60.0 + s) / 86400.0;
    // Taking off the virtual time cancels what ClockNow adds. Base 45000.25, 0.25 days of virtual
    // time and "18:00:00" give 45000 + 0.75 - 0.25 = 45000.5, and the clock then reads 45000.75.
    return std::floor(clockBase) + entered - static_cast<double>(virtualMs) / kMsPerDay;
}

std::optional<double> ClockBaseForDate(double clockBase, const std::string& text, int64_t virtualMs) {
    int d = 0, m = 0, y = 0;
    if (!ThreeNumbers(text, '.', d, m, y)) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    // ok() knows the length of each month and leap years: 29.02.2024 passes, 29.02.2023 does not.
    // The lower year limit keeps the day count at 2 or more.
    if (!ymd.ok() || y < 1900 || y > 9999) return std::nullopt;
    const double days = static_cast<double>((std::chrono::sys_days{ymd} - kClockEpoch).count());
    return (clockBase - std::floor(clockBase)) + days - static_cast<double>(virtualMs) / kMsPerDay;
}

void FillCpuPropsValues(TCpuPropsValues& v, const TCpuProps& props, double clockBase, int64_t virtualMs) {
    // Every field of `v` is overwritten, so an object used before can be filled again. The clock
    // texts and the phase are not part of V and are set one by one.
    v.V = props.DialogValues();
    v.Uhrzeit = CpuClockTime(clockBase, virtualMs);
    v.Datum = CpuClockDate(clockBase, virtualMs);
    v.OB35Phase = std::to_string(props.OB35Phase_ms);
}

// Only V goes across. Uhrzeit, Datum and OB35Phase are left out: the first two have acted during
// editing, the phase is only shown.
void ApplyCpuPropsValues(const TCpuPropsValues& v, TCpuProps& props) { props.ApplyDialog(v.V); }

const TFormDecl& CpuPropsFormDecl() {
    // Built at the first call and shared by every later one. The lambdas inside must therefore
    // keep nothing of a single dialog; they get the form state or the values object as an
    // argument.
    static const TFormDecl decl = [] {
        TFormDecl d("TCpuPropsForm", TBaseForm::Modul);
        d.Caption = "CPU-Eigenschaften";
        d.HelpContext = 18416;
        // The tick box and the byte number work as a pair, and the lambdas find the controls by
        // name, so a renamed field must be renamed there too. Clearing is skipped while `filling`,
        // so that an unticked box does not wipe the text just loaded.
        d.Page("TsTaktmerker", "Taktmerker", 18422)
            .Add(Check("Taktaktiviert", "Aktiviert",
                       BindFn<TCpuPropsValues>([](const TCpuPropsValues& o) { return o.V.TaktAktiv; },
                                               [](TCpuPropsValues& o, bool b) { o.V.TaktAktiv = b; }))
                     .Behaviour([](TFormState& f, bool filling) {
                         // Unticked, the byte number goes.
                         if (!filling && !f.Control<controls::ChickBoxModel>("Taktaktiviert").Checked())
                             f.Control<controls::StringPanelModel>("TaktmerkerEdit").SetStrData("");
                     }))
            .Add(String("TaktmerkerEdit", "MB", Field(&TCpuPropsDialogValues::TaktMerker))
                     .EnabledIf({"Taktaktiviert"}, [](const TFormState& f) {
                         return f.Control<controls::ChickBoxModel>("Taktaktiviert").Checked();
                     }));
        // The priority is the fixed text "12" whatever the properties hold. The phase has a getter
        // only, so nothing typed could reach the values object.
        d.Page("TsWeckalarme", "Weckalarme", 18416)
            .Add(Label("LOB35", "OB35"))
            .Add(Text<TCpuPropsValues>("EditOB35Prio", "Priorität", [](const TCpuPropsValues&) { return "12"; }))
            .Add(String("EditOB35Zeit", "Ausführung (ms)", Field(&TCpuPropsDialogValues::OB35Zeit)))
            .Add(Text<TCpuPropsValues>("EditOB35Phase", "Phasenverschiebung",
                                       [](const TCpuPropsValues& o) { return o.OB35Phase; }));
        d.Page("TsRemanenz", "Remanenz", 18423)
            .Add(String("RemMerkerEdit", "Anzahl Merkerbytes ab MB 0", Field(&TCpuPropsDialogValues::RemMerker)))
            .Add(String("RemZeitEdit", "Anzahl Zeiten ab T 0", Field(&TCpuPropsDialogValues::RemZeiten)))
            .Add(String("RemZaehlEdit", "Anzahl Zähler ab Z 0", Field(&TCpuPropsDialogValues::RemZaehler)));
        d.Page("TsZykluszeit", "Zykluszeit", 18424)
            .Add(Check("CbWatchDog", "Zykluszeitüberwachung",
                       BindFn<TCpuPropsValues>([](const TCpuPropsValues& o) { return o.V.WatchDog; },
                                               [](TCpuPropsValues& o, bool b) { o.V.WatchDog = b; })));
        // Editing the time or the date moves the CPU clock at once; a text that is no time
        // (or date) moves nothing.
        auto clockEdit = [](const char* name, bool time) {
            // Name and kind are captured by value, as the returned function stays in the static
            // declaration long after `clockEdit` is gone. The name pointer must be a literal for
            // the same reason.
            return [name, time](TFormState& f, bool filling) {
                // Without this, merely opening the dialog would set the clock back to the whole
                // second shown.
                if (filling) return;
                const std::string text = f.Control<controls::StringPanelModel>(name).Text();
                cpu::TSysFuncHost& host = cpu::SysFuncHost();
                // Read at the moment of the edit, so that simulation time which passed since the
                // dialog opened is accounted for.
                const int64_t now = SimGlobals().VirtualTime();
                const auto base = time ? ClockBaseForTime(host.ClockBase(), text, now)
                                       : ClockBaseForDate(host.ClockBase(), text, now);
                if (base) host.SetClockBase(*base);
            };
        };
        // The setters are empty on purpose of the binding: Uhrzeit and Datum only supply the text
        // shown, and an edit takes effect through `clockEdit`.
        d.Page("TsZeitsystem", "Zeitsystem", 18419)
            .Add(String("MEUhrzeit", "Uhrzeit in CPU",
                        BindFn<TCpuPropsValues>([](const TCpuPropsValues& o) { return o.Uhrzeit; },
                                                [](TCpuPropsValues&, const std::string&) {}))
                     .Behaviour(clockEdit("MEUhrzeit", true)))
            .Add(String("MEDatum", "Datum in CPU",
                        BindFn<TCpuPropsValues>([](const TCpuPropsValues& o) { return o.Datum; },
                                                [](TCpuPropsValues&, const std::string&) {}))
                     .Behaviour(clockEdit("MEDatum", false)));
        return KeepAllEnabledWhileRunning(d);
    }();
    return decl;
}

void ApplyBreakValues(const TBreakValues& v, TBreakPoint& bp) {
    std::string error;
    // A refused value comes back as false with a text; raising it is what stops the OK.
    if (!bp.ApplyDialog(v.V, error)) throw EMakroException(error);
}

const TFormDecl& BreakFormDecl() {
    static const TFormDecl decl = [] {
        // Numbers the captions by position from 0, and that number is what the breakpoint values
        // store. Reordering captions changes the meaning of an index: "Steigende Flanke" is 3
        // because it stands fourth.
        auto items = [](std::initializer_list<const char*> captions) {
            std::vector<TItem> out;
            int32_t i = 0;
            for (const char* c : captions) out.push_back({c, i++, {}});
            return out;
        };
        auto index = [](int32_t TBreakDialogValues::*member) {
            // 255 is stored as 0, the first caption of the group: "Egal", or "INT" for the
            // display. Other indices pass unchanged.
            return BindFn<TBreakValues>(
                [member](const TBreakValues& o) { return static_cast<uint8_t>(o.V.*member); },
                [member](TBreakValues& o, uint8_t i) { o.V.*member = i == 255 ? 0 : i; });
        };
        TFormDecl d("TBreakForm", TBaseForm::Modul);
        d.Caption = "Breakpoint";
        d.HelpContext = 1271;
        d.Page("TsBreak", "Breakpoint")
            .Add(Radio("RgVke", "VKE",
                       items({"Egal", "1", "0", "Steigende Flanke", "Fallende Flanke", "Jeder Wechsel", "Kein Wechsel"}),
                       index(&TBreakDialogValues::VkeIndex)))
            .Add(Radio("RgVergleich", "Akku1 ??  Vergleichswert", items({"Egal", "=", "<>", ">", ">=", "<", "<="}),
                       index(&TBreakDialogValues::VergleichIndex)))
            .Add(Radio("RgDarstellung", "Akku1 Darstellung", items({"INT", "DINT", "REAL"}),
                       index(&TBreakDialogValues::DarIndex)))
            .Add(String("EdVergleichswert", "Vergleichswert",
                        BindFn<TBreakValues>([](const TBreakValues& o) { return o.V.Vergleichswert; },
                                             [](TBreakValues& o, const std::string& s) { o.V.Vergleichswert = s; })))
            .Add(Label("LUnd", "Beide Bedingungen werden UND verknüpft."));
        return KeepAllEnabledWhileRunning(d);
    }();
    return decl;
}

}  // namespace korvex::shell
