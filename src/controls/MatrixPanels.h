#pragma once
// A 3 x 3 rotation matrix and a 4 x 4 graphics matrix as grids of numbers, refreshed from
// the live-value list.

#include <array>
#include <string>

#include "controls/ControlModel.h"
#include "controls/MonitorList.h"
#include "core/VectU.h"

namespace korvex::controls {

template <int N>
class MatrixGridModel : public ControlModel, public IMonitorVals {
public:
    MatrixGridModel();
    // Leaves the live-value list.
    ~MatrixGridModel() override;
    // Text of label (row i, column j).
    const std::string& Komp(int i, int j) const { return FKomp[static_cast<size_t>(i * N + j)]; }

protected:
    // Only the first call counts: the panel remembers the list and enters itself once.
    void Enter(TEditedIntfsList* list);
    std::array<std::string, N * N> FKomp;
    TEditedIntfsList* FMonitorList = nullptr;
    bool FRegistered = false;
};

// Each element "%4.3f".
class MatrixPanelModel : public MatrixGridModel<3> {
public:
    void SetMatrixData(const TMatrixx& matrix);
    void RegisterMonitor(const TMatrixx* matrix, TEditedIntfsList* list);
    void RefreshMonitorVals() override;

private:
    const TMatrixx* FMatrix = nullptr;
};

// Float 4i + j of the sixteen, "%4.2f".
class GlMatrixPanelModel : public MatrixGridModel<4> {
public:
    void SeTMatrixxData(const float* matrix);
    void RegisterMonitor(const float* matrix, TEditedIntfsList* list);
    void RefreshMonitorVals() override;

private:
    const float* FGlMatrix = nullptr;
};

}  // namespace korvex::controls
