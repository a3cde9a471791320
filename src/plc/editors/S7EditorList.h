#pragma once
// The open block editors of the PLC program: found by block, opened at a network and line,
// asked for their blocks (the shown text taken over first), saved, closed, refreshed while
// the status display runs. The windows register their editors; the Qt side makes them.
//
// The compile manager may ask for the block of an open editor from the simulation thread:
// that thread never looks at a window, it reads a table of the open blocks that the main
// thread keeps under a lock.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "plc/blocks/SPSProgU.h"
#include "plc/editors/S7EditorCore.h"

namespace korvex::editors {

class TS7EditorList : public korvex::blocks::IBlockEditors {
public:
    TS7EditorList() = default;
    ~TS7EditorList() override;
    TS7EditorList(const TS7EditorList&) = delete;
    TS7EditorList& operator=(const TS7EditorList&) = delete;

    // Makes the window of a code block and returns its editor (registered by then), nullptr
    // when none could be made.
    std::function<TS7EditorCore*(TOpt kind, uint16_t nr)> MakeEditor;

    void Add(TS7EditorCore* editor);
    void Remove(TS7EditorCore* editor);
    int32_t Count() const { return static_cast<int32_t>(FEditors.size()); }
    TS7EditorCore* Item(int32_t i) const { return FEditors.at(static_cast<std::size_t>(i)); }
    TS7EditorCore* Find(TOpt kind, uint16_t nr) const;

    // IBlockEditors
    int32_t IndexOfBau(const std::string& bauSym, TOpt kind, uint16_t nr) override;
    int32_t OpenEditor(TOpt kind, uint16_t nr, const std::string& fileName, int32_t nwNr0, int32_t zNr) override;
    void ShowEditor(int32_t index) override;
    void CloseItem(int32_t index) override;
    void MarkLocation(int32_t index, TLocation& location) override;
    TCustomBaustein* GiveOpenBau(TOpt kind, uint16_t nr) override;
    bool AnyModified() override;
    void SaveAll() override;
    void CloseAll() override;

    // Every editor whose block is watched shows the new status values; the others follow a
    // status display that a download switched.
    void RefreshPBWatch();
    void AllWatch(bool on);
    bool AnyWatching() const;

private:
    struct TOpenBlock {
        TOpt Kind;
        uint16_t Nr;
        TCustomBaustein* Bau;
    };
    void RebuildTable();

    std::vector<TS7EditorCore*> FEditors;
    mutable std::mutex FTableLock;
    std::vector<TOpenBlock> FTable;
};

}  // namespace korvex::editors
