#pragma once
// The trace log of the declaration data sets: rows that the data sets write at the moments
// a grid edit is hard to follow (posting a buffer, making a new record, inserting at the end,
// moving past the last row), each begun with a running counter. The log keeps its last rows
// only; its window (created hidden on the first row) shows them. Main thread only, as the
// data sets are.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class TS7DL;
class TComDeklaDataSet;

namespace korvex::editors {

class TComDataSetLog {
public:
    static constexpr size_t MaxRows = 5000;

    static TComDataSetLog& Instance();

    // "%-4d" with the counter, then the text; an empty text gives an empty row without counter.
    void Add(const std::string& text);
    void AddEmpty();
    const std::deque<std::string>& Rows() const noexcept { return FRows; }
    int32_t Counter() const noexcept { return FCounter; }
    void Clear();

    // The data set that opened last (the window's "UpDateCursorPos" asks it).
    TComDeklaDataSet* Current = nullptr;
    // Runs once, on the next row, and is cleared: the window is made (hidden).
    std::function<void()> OnFirstUse;
    // After every row.
    std::function<void()> OnChanged;

private:
    void Push(std::string row);
    std::deque<std::string> FRows;
    int32_t FCounter = 0;
};

// The section keyword of a line for the log ("No DL" without a line).
std::string LogSection(const TS7DL* line, const char* none = "No DL");

}  // namespace korvex::editors
