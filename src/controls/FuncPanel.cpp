/*
 * Turns a list of points into a pixel line and star marks, scaled by the low and high values of
 * two axis panels. DrawGraph sets both axes to the full extent of the data and then paints, while
 * PaintGraph takes the axes as they stand, so it serves user edits and the two adjust steps
 * without losing the chosen range. Data and plot point at each other once SetPaintData has joined
 * them, and through that link a changed unit set reaches the axes.
 */
#include "controls/FuncPanel.h"

#include <cmath>

#include "core/FormatText.h"

namespace korvex::controls {

namespace {
// Start value for the searches for extremes, close to the largest double. It is also what they
// return when there are no points.
constexpr double kHuge = 1.7e308;
}

// The extreme of one coordinate: a value that is beyond (or cannot be compared with) the
// one so far replaces it; `sign` 1 for the minimum, -1 for the maximum.
template <double TRealPoint::*Coord>
double Extreme(const std::vector<TRealPoint>& points, int sign) {
    // The sign lets one comparison serve both searches. For the maximum of 2 and 5, m starts at
    // -1.7e308; -2 >= 1.7e308 fails, so m is 2, then -5 >= -2 fails, so m is 5.
    double m = sign * kHuge;
    for (const auto& p : points)
        if (!(sign * (p.*Coord) >= sign * m)) m = p.*Coord;
    return m;
}

double TPaintData::MinX() const { return Extreme<&TRealPoint::FXVal>(FPoints, 1); }
double TPaintData::MaxX() const { return Extreme<&TRealPoint::FXVal>(FPoints, -1); }
double TPaintData::MinY() const { return Extreme<&TRealPoint::FYVal>(FPoints, 1); }
double TPaintData::MaxY() const { return Extreme<&TRealPoint::FYVal>(FPoints, -1); }

// The y range of the points whose x lies within the two bounds, ends included: (1, 4), (2, 9) and
// (5, 1) over 0 to 3 give 4 and 9. Without such a point yMin stays at 1.7e308 and yMax at
// -1.7e308.
void TPaintData::Bildbereich_To_Wertebereich(double xMin, double xMax, double& yMin, double& yMax) const {
    yMin = kHuge;
    yMax = -kHuge;
    for (const auto& p : FPoints) {
        if (p.FXVal < xMin || p.FXVal > xMax) continue;
        if (p.FYVal < yMin) yMin = p.FYVal;
        if (p.FYVal > yMax) yMax = p.FYVal;
    }
}

void TPaintData::SetUnitSetTypeX(TUnitSetType t) {
    FUnitSetTypeX = t;
    // Without a panel the type is just stored; DrawGraph hands it to the axis later.
    if (FFuncPanel) FFuncPanel->XAxis().SetUnitsSetType(t);
}

void TPaintData::SetUnitSetTypeY(TUnitSetType t) {
    FUnitSetTypeY = t;
    if (FFuncPanel) FFuncPanel->YAxis().SetUnitsSetType(t);
}

// Gives 2 * (n + 1) + 1 values mirrored around zero, ascending for a positive x: n = 1 and x =
// 1.05 give -1.05, -1, 0, 1, 1.05. A negative n gives zero alone.
std::vector<double> SymmetricRealList(int32_t n, double x) {
    if (n < 0) return {0.0};
    std::vector<double> up;  // x, x/1.05, ..., x/1.05^n
    double v = x;
    for (int32_t i = 0; i <= n; ++i) {
        up.push_back(v);
        v /= 1.05;
    }
    std::vector<double> out;
    out.reserve(up.size() * 2 + 1);
    for (double u : up) out.push_back(-u);
    out.push_back(0.0);
    for (auto it = up.rbegin(); it != up.rend(); ++it) out.push_back(*it);
    return out;
}

// ---- axes ------------------------------------------------------------------------------------

ComAxisPanelModel::ComAxisPanelModel() : FEditHigh(*this) {
    // The handler is looked up when the edit changes, so it can be attached after construction;
    // both ends of the axis report through it.
    OnUserChange = [this] {
        if (OnAxisUserChange) OnAxisUserChange();
    };
    FEditHigh.OnEditUserChange = [this] {
        if (OnAxisUserChange) OnAxisUserChange();
    };
}

void ComAxisPanelModel::SetAxisMinVal(double v) {
    SetMinVal(v);
    FEditHigh.SetMinVal(v);
}

void ComAxisPanelModel::SetAxisMaxVal(double v) {
    SetMaxVal(v);
    FEditHigh.SetMaxVal(v);
}

// The range becomes the limits of both edits as well as their values, so each call discards a
// narrower range chosen before.
void ComAxisPanelModel::SetLowHighUnitData(double low, double high, TUnitSetType setType) {
    SetUnitsSetType(setType);
    SetAxisMinVal(low);
    SetAxisMaxVal(high);
    SetLowVal(low);
    SetHighVal(high);
}

void ComAxisPanelModel::RefreshUnits() {
    // The base class does not know the second edit, so its text needs a refresh of its own.
    ComPanelModel::RefreshUnits();
    FEditHigh.RefreshText();
}

// ---- the plot --------------------------------------------------------------------------------

ComFuncPanelModel::ComFuncPanelModel()
    : FOwnX(std::make_unique<ComAxisPanelModel>()),
      FOwnY(std::make_unique<YAxisPanelModel>()),
      FXAxis(FOwnX.get()),
      FYAxis(FOwnY.get()) {
    // The plot's own axes go through the same call as foreign ones, because that is where their
    // callbacks are connected.
    AttachAxes(FXAxis, FYAxis);
}

// Neither pointer may be null. Foreign axes are not owned and must outlive their use here; an own
// axis is freed once another takes its place, after the pointer has moved on.
void ComFuncPanelModel::AttachAxes(ComAxisPanelModel* x, YAxisPanelModel* y) {
    FXAxis = x;
    FYAxis = y;
    FXAxis->OnAxisUserChange = [this] { PaintGraph(); };
    FYAxis->OnAxisUserChange = [this] { PaintGraph(); };
    FYAxis->OnAdjustHigh = [this] { AdjustYHigh(); };
    FYAxis->OnAdjustLow = [this] { AdjustYLow(); };
    if (x != FOwnX.get()) FOwnX.reset();
    if (y != FOwnY.get()) FOwnY.reset();
}

void ComFuncPanelModel::SetPaintData(TPaintData* data) {
    // The old data may have been joined to another plot since, and that link must stay.
    if (FPaintData && FPaintData->FFuncPanel == this) FPaintData->FFuncPanel = nullptr;
    FPaintData = data;
    if (data) data->FFuncPanel = this;
}

void ComFuncPanelModel::DrawGraph() {
    if (!FPaintData) return;
    FXAxis->SetLowHighUnitData(FPaintData->MinX(), FPaintData->MaxX(), FPaintData->UnitSetTypeX());
    FYAxis->SetLowHighUnitData(FPaintData->MinY(), FPaintData->MaxY(), FPaintData->UnitSetTypeY());
    PaintGraph();
}

namespace {

// Pixels per unit over a range; a range that cannot be divided by gives the fixed scale.
double Scale(int32_t pixels, double low, double high) {
    const double range = high - low;
    // With 1.7e308 as low and -1.7e308 as high, the ends of an empty list, the difference
    // overflows to minus infinity and the fixed scale is used. The later check catches a range so
    // tiny that the quotient overflows.
    if (!std::isfinite(range) || range == 0) return ComFuncPanelModel::kFailedScale;
    const double s = pixels / range;
    return std::isfinite(s) ? s : ComFuncPanelModel::kFailedScale;
}

// A pixel coordinate, rounded half to even; none when it is beyond any canvas.
bool Pixel(double v, int32_t& out) {
    // The bound of 1e9 fits into int32_t, so the cast below cannot overflow.
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
    out = static_cast<int32_t>(std::nearbyint(v));
    return true;
}

}  // namespace

void ComFuncPanelModel::PaintGraph() {
    const double lowX = FXAxis->LowVal(), highX = FXAxis->HighVal();
    const double lowY = FYAxis->LowVal(), highY = FYAxis->HighVal();
    FScaleX = Scale(FPaintW, lowX, highX);
    FScaleY = Scale(FPaintH, lowY, highY);
    // Built anew each time, so without data the picture is empty but has the current size.
    FPicture = TGraphPicture{FPaintW, FPaintH, {}, {}};
    if (FPaintData) {
        auto map = [&](double x, double y, std::pair<int32_t, int32_t>& p) {
            int32_t px = 0, py = 0;
            if (!Pixel((x - lowX) * FScaleX, px) || !Pixel((y - lowY) * FScaleY, py)) return false;
            // Pixel rows count downwards: at height 200 with y from 0 to 10 the scale is 20, so y
            // = 2.5 gives 50 and lands on row 150.
            p = {px, FPaintH - py};
            return true;
        };
        // A point beyond any canvas is left out of the line; the canvas clips the rest.
        for (size_t i = 0; i < FPaintData->Count(); ++i) {
            std::pair<int32_t, int32_t> p;
            if (map(FPaintData->GetX(i), FPaintData->GetY(i), p)) FPicture.Line.push_back(p);
        }
        for (size_t i = 0; i < FPaintData->SternCount(); ++i) {
            std::pair<int32_t, int32_t> p;
            if (map(FPaintData->GetSternX(i), FPaintData->GetSternY(i), p)) FPicture.Stars.push_back(p);
        }
    }
    Show();
}

void ComFuncPanelModel::AdjustYHigh() {
    if (!FPaintData) return;
    double lo = 0, hi = 0;
    // Only points inside the x range now shown count, and only the upper end is taken over; the
    // low end and the axis limits stay.
    FPaintData->Bildbereich_To_Wertebereich(FXAxis->LowVal(), FXAxis->HighVal(), lo, hi);
    FYAxis->SetHighVal(hi);
    PaintGraph();
}

void ComFuncPanelModel::AdjustYLow() {
    if (!FPaintData) return;
    double lo = 0, hi = 0;
    FPaintData->Bildbereich_To_Wertebereich(FXAxis->LowVal(), FXAxis->HighVal(), lo, hi);
    FYAxis->SetLowVal(lo);
    PaintGraph();
}

std::vector<std::string> SternMemoLines(const TSternList& list) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < list.Count(); ++i)
        lines.push_back(FormatText("%8.3g %8.3g", {list.GetSternX(i), list.GetSternY(i)}));
    // The count closes the list, so an empty one still gives one line.
    lines.push_back(FormatText("%d Einträge", {static_cast<int64_t>(list.Count())}));
    return lines;
}

}  // namespace korvex::controls
