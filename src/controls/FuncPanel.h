#pragma once
// A small plot of a curve y = f(x) held as a list of points, with an optional list of single
// star points, between two axis panels that show and edit the visible ranges in physical
// units; and the memo that lists the stars.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/SkalarPanels.h"

namespace korvex::controls {

struct TRealPoint {
    double FXVal = 0;
    double FYVal = 0;
};

class ComFuncPanelModel;

// The star points.
class TSternList {
public:
    void AddStern(double x, double y) { FPoints.push_back({x, y}); }
    // An index outside the list raises the list's index error.
    double GetSternX(size_t i) const { return FPoints.at(i).FXVal; }
    double GetSternY(size_t i) const { return FPoints.at(i).FYVal; }
    size_t Count() const noexcept { return FPoints.size(); }

private:
    std::vector<TRealPoint> FPoints;
};

// The curve's points in drawing order, the unit sets of both axes and the stars.
class TPaintData {
public:
    void AddWert(double x, double y) { FPoints.push_back({x, y}); }
    void AddStern(double x, double y) { FSternData.AddStern(x, y); }
    double GetX(size_t i) const { return FPoints.at(i).FXVal; }
    double GetY(size_t i) const { return FPoints.at(i).FYVal; }
    double GetSternX(size_t i) const { return FSternData.GetSternX(i); }
    double GetSternY(size_t i) const { return FSternData.GetSternY(i); }
    size_t Count() const noexcept { return FPoints.size(); }
    size_t SternCount() const noexcept { return FSternData.Count(); }
    const TSternList& SternData() const noexcept { return FSternData; }

    // The extremes over all points; an empty list gives 1.7e308 as minimum and -1.7e308 as
    // maximum.
    double MinX() const;
    double MaxX() const;
    double MinY() const;
    double MaxY() const;
    // The y extremes of the points whose x lies in [xMin, xMax].
    void Bildbereich_To_Wertebereich(double xMin, double xMax, double& yMin, double& yMax) const;

    TUnitSetType UnitSetTypeX() const noexcept { return FUnitSetTypeX; }
    TUnitSetType UnitSetTypeY() const noexcept { return FUnitSetTypeY; }
    // Also passed to the linked panel's axis.
    void SetUnitSetTypeX(TUnitSetType t);
    void SetUnitSetTypeY(TUnitSetType t);
    ComFuncPanelModel* FFuncPanel = nullptr;

private:
    std::vector<TRealPoint> FPoints;
    TUnitSetType FUnitSetTypeX = usNone;
    TUnitSetType FUnitSetTypeY = usNone;
    TSternList FSternData;
};

// -x, -x/1.05, ..., -x/1.05^n, 0, x/1.05^n, ..., x: dense near zero; only 0 for n < 0.
std::vector<double> SymmetricRealList(int32_t n, double x);

// An axis: the inherited edit is the low end, a second edit the high end.
class ComAxisPanelModel : public ComPanelModel {
public:
    ComAxisPanelModel();
    PanelUnitEditModel& EditHigh() noexcept { return FEditHigh; }
    double LowVal() const noexcept { return GetWert_SI(); }
    double HighVal() const noexcept { return FEditHigh.Wert(); }
    void SetLowVal(double v) { FEdit.SetWertUnchecked(v); }
    void SetHighVal(double v) { FEditHigh.SetWertUnchecked(v); }
    // The unit set, both edits' limits, and the two values as they are.
    void SetLowHighUnitData(double low, double high, TUnitSetType setType);
    void SetAxisMinVal(double v);
    void SetAxisMaxVal(double v);
    void RefreshUnits() override;
    // The user changed one of the two ends.
    Notify OnAxisUserChange;

private:
    PanelUnitEditModel FEditHigh;
};

// The y axis adds two buttons that fit the high or low end to the points in the x range.
class YAxisPanelModel : public ComAxisPanelModel {
public:
    Notify OnAdjustHigh;
    Notify OnAdjustLow;
    void HighButtonClick() {
        if (OnAdjustHigh) OnAdjustHigh();
    }
    void LowButtonClick() {
        if (OnAdjustLow) OnAdjustLow();
    }
};

// What PaintGraph drew: the cleared area, the polyline and the red star pixels.
struct TGraphPicture {
    int32_t Width = 0, Height = 0;
    std::vector<std::pair<int32_t, int32_t>> Line;
    std::vector<std::pair<int32_t, int32_t>> Stars;
};

class ComFuncPanelModel : public ControlModel {
public:
    static constexpr int32_t kPaintWidth = 250, kPaintHeight = 250;
    static constexpr double kFailedScale = 1000000.0;

    ComFuncPanelModel();
    // The widget half gives its own axis panels first.
    void AttachAxes(ComAxisPanelModel* x, YAxisPanelModel* y);
    ComAxisPanelModel& XAxis() noexcept { return *FXAxis; }
    YAxisPanelModel& YAxis() noexcept { return *FYAxis; }

    // Links the data (not owned; the caller keeps it alive while it is linked).
    virtual void SetPaintData(TPaintData* data);
    TPaintData* PaintData() const noexcept { return FPaintData; }
    // Both axes to the data's extremes, then PaintGraph.
    void DrawGraph();
    void PaintGraph();
    void AdjustYHigh();
    void AdjustYLow();
    // The scale of the last PaintGraph (pixels per SI unit); a range that cannot be divided
    // by (empty, degenerate or beyond the numbers) gives 1 000 000.
    double ScaleX() const noexcept { return FScaleX; }
    double ScaleY() const noexcept { return FScaleY; }
    const TGraphPicture& Picture() const noexcept { return FPicture; }
    void SetPaintSize(int32_t w, int32_t h) noexcept {
        FPaintW = w;
        FPaintH = h;
    }

private:
    std::unique_ptr<ComAxisPanelModel> FOwnX;
    std::unique_ptr<YAxisPanelModel> FOwnY;
    ComAxisPanelModel* FXAxis;
    YAxisPanelModel* FYAxis;
    TPaintData* FPaintData = nullptr;
    TGraphPicture FPicture;
    double FScaleX = kFailedScale, FScaleY = kFailedScale;
    int32_t FPaintW = kPaintWidth, FPaintH = kPaintHeight;
};

// The lines of the star memo: "%8.3g %8.3g" per star, then "%d Einträge".
std::vector<std::string> SternMemoLines(const TSternList& list);

}  // namespace korvex::controls
