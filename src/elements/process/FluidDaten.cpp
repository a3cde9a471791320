/*
 * Turns registers and drives into rows of text, orders the rows, and writes an edited row back to
 * its element. Filling builds each row with TFluidDaten::Of and then sorts by the remembered
 * column order, which survives a refill. SendToElement runs the other way: it parses the texts of
 * the editable columns, converts them to SI units and sets the register and, for pumps, the drive.
 * The texts are the only copy of the values in a row, so sorting parses them again.
 */
#include "elements/process/FluidDaten.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/MakroException.h"
#include "core/NumText.h"
#include "drives/Antr.h"
#include "elements/process/ElPumpe.h"
#include "elements/process/ElRohr.h"
#include "elements/process/RohrSchiebeReg.h"
#include "plant/El.h"
#include "plant/PlantLists.h"

namespace korvex::fluid {

namespace {

// The resistance column's unit: bar per litre per minute of the register's Pa per m³/s.
constexpr double ResistFaktor = 6e-7;

TRohrSchiebeReg* RegOf(TEl& el) { return dynamic_cast<TRohrSchiebeReg*>(el.GetRohrSchiebeReg()); }

// Pipes and valves show their simplified resistance.
bool HasResistance(const TEl& el) { return korvex::OfFamily<TElRohr>(&el) || korvex::OfFamily<TElVentil>(&el); }

// Null for a valve even when it belongs to the pump family, and for a pump whose first drive is
// missing. Of then leaves the flow column empty and SendToElement does not read it.
TAntr* PumpDrive(TEl& el) {
    auto* p = korvex::OfFamily<TElPumpe>(&el);
    return p && !korvex::OfFamily<TElVentil>(&el) ? korvex::AntrOf(p->GetRunAntrieb1()) : nullptr;
}

std::string Whole(double v) { return std::to_string(RoundHalfEven(v)); }

// Five significant digits without trailing zeros, with an exponent for large or very small values:
// 123456 becomes "1.2346E+05".
std::string General5(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.5G", v);
    return buf;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// AbsRecIdx counts from 0, so the message adds 1 to give the row as a reader counts it.
[[noreturn]] void Refuse(const TFluidDaten& row, TFluidColumn c, const std::string& why) {
    throw EMakroException("#140113_1603\r\nFatal Error in FluidDataSet\r\nZeile " + std::to_string(row.AbsRecIdx + 1) +
                          " (" + (row.El ? row.El->GetElName() : std::string()) + "), " + FluidColumnTitle(c) + ": '" +
                          row.Text(c) + "' " + why);
}

// from_chars takes no leading plus, so it is removed first. The whole text must be used up: "12.5"
// and "12 mm" fail, as does a number too large for 64 bits.
bool ParseWhole(const std::string& text, int64_t& out) {
    std::string_view s = text;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 10);
    return ec == std::errc() && p == s.data() + s.size();
}

// A whole number of the column, or a refusal naming the row.
int64_t WholeOf(const TFluidDaten& row, TFluidColumn c, int64_t min) {
    int64_t v = 0;
    if (!ParseWhole(Trim(row.Text(c)), v)) Refuse(row, c, "ist keine ganze Zahl");
    if (v < min) Refuse(row, c, "ist kleiner als " + std::to_string(min));
    return v;
}

// NaN marks a text that is no number, which keeps it distinct from an entered 0.
double NumberOf(const std::string& text) {
    return StrToFloatLocal(Trim(text), std::numeric_limits<double>::quiet_NaN());
}

bool IsTextColumn(TFluidColumn c) { return c == fcElemName || c == fcElName; }

// A number column's value: a text that is no number (the empty row, "n.a.") counts as 0.
double NumberKey(const std::string& text) {
    // A NaN key would differ from each number yet be neither smaller nor larger, which breaks the
    // ordering std::stable_sort requires.
    const double v = NumberOf(text);
    return std::isnan(v) ? 0 : v;
}

}  // namespace

const char* FluidColumnTitle(TFluidColumn c) {
    static const char* titles[fcCount] = {"Element Type", "Name", "Diameter [mm]", "Length [mm]", "Max. Flow [l/min]",
                                          "Resistance [bar/(l/min)]"};
    return c < fcCount ? titles[c] : "";
}

bool FluidColumnEditable(TFluidColumn c) { return c == fcDiameter || c == fcMaxFlow || c == fcResistance; }

// Columns that do not apply stay empty: without a register there is no width, length or
// resistance, without a pump drive no flow.
TFluidDaten TFluidDaten::Of(TEl* el) {
    TFluidDaten d;
    d.El = el;
    if (!el) return d;
    d.Texts[fcElemName] = el->EdiElemName();
    d.Texts[fcElName] = el->GetElName();
    if (TRohrSchiebeReg* r = RegOf(*el)) {
        d.Texts[fcDiameter] = Whole(r->FNennWeite_SI * 1000);
        d.Texts[fcLength] = Whole(r->FLaenge_SI * 1000);
        // Three cases: "n.a." where the kind has no resistance, an empty text where the simple
        // resistance is off, else the number. SendToElement reads the empty text back as off.
        d.Texts[fcResistance] = "n.a.";
        if (HasResistance(*el)) d.Texts[fcResistance] = r->FUseSimpleResist ? General5(r->FFixResist_SI * ResistFaktor) : "";
    }
    // From m³/s to litres per minute: 0.001 m³/s gives "60".
    if (TAntr* a = PumpDrive(*el)) d.Texts[fcMaxFlow] = Whole(a->GetMaxSpeed_SI_s() * 1000 * 60);
    return d;
}

void SendToElement(const TFluidDaten& row) {
    if (!row.El) return;
    TRohrSchiebeReg* r = RegOf(*row.El);
    if (!r) return;
    // Everything is read first: a refused column leaves the element as it was.
    const int64_t width_mm = WholeOf(row, fcDiameter, 1);
    TAntr* drive = PumpDrive(*row.El);
    const int64_t flow = drive ? WholeOf(row, fcMaxFlow, 0) : 0;
    bool setResist = false, simple = false;
    double resist = 0;
    if (HasResistance(*row.El)) {
        const std::string t = Trim(row.Text(fcResistance));
        setResist = true;
        // Empty and 0 both leave the simple resistance off. Otherwise the value goes back to Pa
        // per m³/s: 0.6 / 6e-7 is 1000000.
        if (!t.empty()) {
            const double v = NumberOf(t);
            if (std::isnan(v)) Refuse(row, fcResistance, "ist keine Zahl");
            resist = v / ResistFaktor;
            simple = v != 0;
        }
    }
    const double width = static_cast<double>(width_mm) / 1000;
    // The segment volumes and the Reynolds data depend on the width, so they are recomputed in
    // this order after it is set, and only when it changed.
    if (width != r->FNennWeite_SI) {
        r->FNennWeite_SI = width;
        r->Berechne_SegmentVolumen_GesamtVolumen_Querschnitt();
        r->BerechneReynold();
    }
    if (drive) {
        const double maxSpeed = static_cast<double>(flow) / 1000 / 60;
        // Compared in whole litres per minute, as the table shows it. A drive at 10.4 l/min
        // appears as 10, and sending that row unedited keeps the 10.4 instead of rounding it.
        if (std::llround(drive->GetMaxSpeed_SI_s() * 60000) != flow) drive->SetEdiMaxSpeed_SI_s(maxSpeed);
    }
    if (setResist) {
        // Switching the simple resistance off keeps the last FFixResist_SI in the register.
        r->FUseSimpleResist = simple;
        if (simple) r->FFixResist_SI = resist;
    }
}

// ---- the list -----------------------------------------------------------------------------

void TFluidDatenList::Fill() { FillFrom(PlantLists().AlleElemente.Items()); }

void TFluidDatenList::FillFrom(const std::vector<TEl*>& elements) {
    Rows.clear();
    for (TEl* el : elements)
        if (el && el->IsRohrAehnlich() && !el->FModulIsUnTot) Rows.push_back(TFluidDaten::Of(el));
    // The placeholder row has no element; SendToElement and both index searches pass over it.
    if (Rows.empty()) Rows.push_back({});
    SortAgain();
}

void TFluidDatenList::Sort(TFluidColumn c) {
    // Removing the column before putting it in front keeps each one in FOrder at most once.
    // Choosing the name and then the diameter gives diameter, name; choosing the diameter again
    // changes nothing, as the order is ascending only.
    FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), c), FOrder.end());
    FOrder.insert(FOrder.begin(), c);
    SortAgain();
}

// With no column chosen yet the rows keep their fill order and are just renumbered.
void TFluidDatenList::SortAgain() {
    if (!FOrder.empty()) {
        // The numbers are read once per row, not once per comparison.
        struct TKeyed {
            TFluidDaten* Row;
            std::array<double, fcCount> Num;
        };
        std::vector<TKeyed> keyed;
        keyed.reserve(Rows.size());
        for (TFluidDaten& r : Rows) {
            TKeyed k{&r, {}};
            for (TFluidColumn c : FOrder)
                if (!IsTextColumn(c)) k.Num[c] = NumberKey(r.Text(c));
            keyed.push_back(k);
        }
        // Columns are tried from the latest choice on, and the first difference decides. Texts
        // compare byte by byte, so capitals come before small letters. Rows equal in all chosen
        // columns keep their previous order.
        std::stable_sort(keyed.begin(), keyed.end(), [this](const TKeyed& a, const TKeyed& b) {
            for (TFluidColumn c : FOrder) {
                if (IsTextColumn(c)) {
                    const int r = a.Row->Text(c).compare(b.Row->Text(c));
                    if (r != 0) return r < 0;
                } else if (a.Num[c] != b.Num[c]) {
                    return a.Num[c] < b.Num[c];
                }
            }
            return false;
        });
        // The keys point into Rows, so the rows move to a second vector first; reordering in place
        // would overwrite rows still to be read.
        std::vector<TFluidDaten> sorted;
        sorted.reserve(Rows.size());
        for (TKeyed& k : keyed) sorted.push_back(std::move(*k.Row));
        Rows = std::move(sorted);
    }
    // Must follow each reordering, since refusal messages name the row by this index.
    for (size_t i = 0; i < Rows.size(); ++i) Rows[i].AbsRecIdx = static_cast<int32_t>(i);
}

// A null element gives -1, although the placeholder row holds a null element too.
int32_t TFluidDatenList::GetIndexOfEl(const TEl* el) const {
    for (size_t i = 0; i < Rows.size(); ++i)
        if (el && Rows[i].El == el) return static_cast<int32_t>(i);
    return -1;
}

int32_t TFluidDatenList::GetIndexOfSelected() const {
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].El && Rows[i].El->FEdiSelected) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace korvex::fluid
