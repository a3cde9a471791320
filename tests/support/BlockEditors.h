/*
 * Keeps a list of opened blocks in place of real editors: opening appends an entry and returns its
 * position, the lookup searches by kind and number, and closing removes the entry. The remaining
 * calls just note an index or raise a counter, and tests read the public fields.
 */
#pragma once
// Block editors as the program has them, for a test: they record what the program opens,
// shows, marks, saves and closes. Installed for their lifetime.

#include <string>
#include <vector>

#include "plc/blocks/SPSProgU.h"

namespace korvex::test {

class RecordingEditors : public korvex::blocks::IBlockEditors {
public:
    RecordingEditors() { korvex::blocks::SetBlockEditors(this); }
    // Leaves no editors installed rather than earlier ones, so the lifetimes of two such objects
    // must not overlap.
    ~RecordingEditors() override { korvex::blocks::SetBlockEditors(nullptr); }
    RecordingEditors(const RecordingEditors&) = delete;
    RecordingEditors& operator=(const RecordingEditors&) = delete;

    struct Opened {
        TOpt Kind;
        uint16_t Nr;
        std::string File;
        int32_t Network = 0;
        int32_t Line = 0;
    };
    int32_t IndexOfBau(const std::string&, TOpt kind, uint16_t nr) override {
        for (std::size_t i = 0; i < Open.size(); ++i)
            if (Open[i].Kind == kind && Open[i].Nr == nr) return static_cast<int32_t>(i);
        return -1;
    }
    int32_t OpenEditor(TOpt kind, uint16_t nr, const std::string& file, int32_t network, int32_t line) override {
        Open.push_back({kind, nr, file, network, line});
        return static_cast<int32_t>(Open.size()) - 1;
    }
    void ShowEditor(int32_t index) override { Shown.push_back(index); }
    // Later entries move down by one, so an index noted in Shown or Marked holds only for the
    // moment of its call.
    void CloseItem(int32_t index) override { Open.erase(Open.begin() + index); }
    void MarkLocation(int32_t index, TLocation&) override { Marked.push_back(index); }
    TCustomBaustein* GiveOpenBau(TOpt, uint16_t) override { return nullptr; }
    bool AnyModified() override { return Modified; }
    void SaveAll() override { ++Saved; }
    // Only counts; the entries in Open stay.
    void CloseAll() override { ++Closed; }

    std::vector<Opened> Open;
    std::vector<int32_t> Shown;
    std::vector<int32_t> Marked;
    int Closed = 0;
    bool Modified = false;
    int Saved = 0;
};

}  // namespace korvex::test
