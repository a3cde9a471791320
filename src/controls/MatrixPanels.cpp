/*
 * Turns matrix elements into label texts, stored row by row. RegisterMonitor remembers a pointer
 * to the live matrix and enters the panel in the refresh list, whose ticks then format the current
 * numbers again through RefreshMonitorVals.
 */
#include "controls/MatrixPanels.h"

#include "core/FormatText.h"

namespace korvex::controls {

template <int N>
MatrixGridModel<N>::MatrixGridModel() {
    // Until data arrives each label shows its own row and column, such as "12" for row 1, column
    // 2.
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) FKomp[static_cast<size_t>(i * N + j)] = std::to_string(i) + std::to_string(j);
}

template <int N>
MatrixGridModel<N>::~MatrixGridModel() {
    // The list keeps raw pointers, so an entry left behind would be called after its destruction.
    if (FMonitorList) FMonitorList->Remove(this);
}

template <int N>
void MatrixGridModel<N>::Enter(TEditedIntfsList* list) {
    FRegistered = true;
    FMonitorList = list;
    if (list) list->Add(this);
}

template class MatrixGridModel<3>;
template class MatrixGridModel<4>;

void MatrixPanelModel::SetMatrixData(const TMatrixx& matrix) {
    for (size_t k = 0; k < 9; ++k) FKomp[k] = FormatText("%4.3f", {matrix.E[k]});
    Show();
}

void MatrixPanelModel::RegisterMonitor(const TMatrixx* matrix, TEditedIntfsList* list) {
    // A later call changes neither source nor list; the first matrix must stay alive while the
    // panel is refreshed.
    if (FRegistered) return;
    FMatrix = matrix;
    Enter(list);
}

void MatrixPanelModel::RefreshMonitorVals() {
    if (FMatrix) SetMatrixData(*FMatrix);
}

void GlMatrixPanelModel::SeTMatrixxData(const float* matrix) {
    if (!matrix) return;
    for (size_t k = 0; k < 16; ++k) FKomp[k] = FormatText("%4.2f", {static_cast<double>(matrix[k])});
    Show();
}

void GlMatrixPanelModel::RegisterMonitor(const float* matrix, TEditedIntfsList* list) {
    if (FRegistered) return;
    FGlMatrix = matrix;
    Enter(list);
}

void GlMatrixPanelModel::RefreshMonitorVals() { SeTMatrixxData(FGlMatrix); }

}  // namespace korvex::controls
