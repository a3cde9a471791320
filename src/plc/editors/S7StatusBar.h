#pragma once
// The status bar of the PLC editors without its widget: four panel texts (network number
// and count, block name, the operand or error of the caret's place, "Einfg__") and the
// current operand with the error number of that place, on which the editor's commands
// (cross references, symbol and address table, find) work.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "plc/types/OperandModel.h"

namespace korvex::editors {

class TS7StatusBar {
public:
    TS7StatusBar();

    // Keeps the operand and the error; panel 2 shows the error's catalogue text (for 285
    // with the argument behind) or the operand as "symbol = absolute" and its comment.
    // Formatting errors are swallowed; the operand is kept all the same.
    void RefreshSymbolErrPanel(const TOper& oper, int32_t errNo, const std::string& arg = {});

    TOper AktOpr() const { return {FSym, FAdr}; }
    void SetAktOpr(const TOper& o);
    int32_t AktErr() const { return FErr; }
    // The absolute address of the current operand when it lies in global memory; empty for
    // locals, constants and labels.
    std::string FindText() const;

    const std::string& Panel(int32_t i) const { return FPanels.at(static_cast<std::size_t>(i)); }
    void SetPanel(int32_t i, const std::string& text);
    // The widget shows a panel again.
    std::function<void(int32_t)> OnPanelChanged;

    // The progress bar of the status display: maximum 60, step 10; at the maximum it starts
    // again from 0.
    int32_t Progress() const { return FProgress; }
    void IncProgress();
    void ResetProgress();
    std::function<void(int32_t)> OnProgress;

private:
    TAdrs FAdr{};
    TSyms FSym;
    int32_t FErr = 0;
    std::array<std::string, 4> FPanels;
    int32_t FProgress = 0;
};

inline constexpr int32_t ProgressMax = 60;
inline constexpr int32_t ProgressStep = 10;

}  // namespace korvex::editors
