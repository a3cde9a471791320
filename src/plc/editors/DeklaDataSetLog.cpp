/*
 * Both kinds of row pass through Push, which runs the pending first-use callback, appends the row,
 * trims the list from its old end and then reports the change.
 */
#include "plc/editors/DeklaDataSetLog.h"

#include "core/FormatText.h"
#include "core/RunModes.h"
#include "plc/blocks/S7DL.h"
#include "plc/types/S7Line.h"

namespace korvex::editors {

TComDataSetLog& TComDataSetLog::Instance() {
    static TComDataSetLog log;
    return log;
}

void TComDataSetLog::Push(std::string row) {
    if (OnFirstUse) {
        // The window belongs to the main thread; another caller is noted and served all the same.
        CheckVclThread("#140113_0705");
        // Moved out and cleared before it runs, so a row written while the window is being made
        // does not start it a second time.
        const std::function<void()> make = std::move(OnFirstUse);
        OnFirstUse = nullptr;
        make();
    }
    FRows.push_back(std::move(row));
    while (FRows.size() > MaxRows) FRows.pop_front();
    if (OnChanged) OnChanged();
}

void TComDataSetLog::Add(const std::string& text) { Push(FormatText("%-4d", {++FCounter}) + text); }

void TComDataSetLog::AddEmpty() { Push({}); }

void TComDataSetLog::Clear() {
    FRows.clear();
    FCounter = 0;
    if (OnChanged) OnChanged();
}

std::string LogSection(const TS7DL* line, const char* none) {
    if (!line) return none;
    return DeklaTypToStr(line->FDeklaTyp);
}

}  // namespace korvex::editors
