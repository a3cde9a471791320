#pragma once
// A plain-text printer for tests that keeps the printed lines as a page would show them,
// with their weight and font size, and counts the open jobs.

#include <cstdint>
#include <string>
#include <vector>

#include "core/PlainPrint.h"

namespace korvex::test {

// Keeps the printed lines as a page would show them, with their weight and font size.
class RecordingPrinter : public IPlainPrinter {
public:
    struct TLine {
        std::string Text;
        bool Bold;
        int32_t Size;
    };
    void BeginJob(const std::string& title) override {
        Title = title;
        ++Jobs;
    }
    void EndJob() override { --Jobs; }
    void SetPageHeader(const std::string& text) override { Header = text; }
    void DruckBeginn() override { Begun = true; }
    void DruckZeile(const std::string& text) override { Lines.push_back({text, false, Size}); }
    void DruckZeileFett(const std::string& text) override { Lines.push_back({text, true, Size}); }
    void DruckNeueSeite() override {}
    int32_t DruckSchriftGroesse(int32_t size) override {
        const int32_t before = Size;
        if (size > 0) Size = size;
        return before;
    }
    int32_t CharsPerLine() const override { return 60; }

    // The index of the first line equal to `text` at or after `from`, -1 when none.
    int32_t Find(const std::string& text, std::size_t from = 0) const {
        for (std::size_t i = from; i < Lines.size(); ++i)
            if (Lines[i].Text == text) return static_cast<int32_t>(i);
        return -1;
    }

    std::string Title, Header;
    std::vector<TLine> Lines;
    int32_t Size = 10;
    int32_t Jobs = 0;
    bool Begun = false;
};

}  // namespace korvex::test
