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

// An open editor of a data block, a user-defined type or a structured-text block, as the program's list of editors
// sees it (the windows implement it).
class IDataEditor {
public:
    virtual ~IDataEditor() = default;
    virtual TOpt EditorKind() const = 0;  // DB_Opt or UDTOpt
    virtual uint16_t EditorNr() const = 0;
    virtual std::string EditorName() const = 0;  // the type's name; the block's symbol
    virtual bool EditorModified() = 0;
    // Saves; raises when the block cannot be saved.
    virtual void EditorSave() = 0;
    virtual void ShowEditorWindow() = 0;
    virtual void CloseEditorWindow() = 0;
    virtual void FreeEditorWindow() = 0;
    virtual void EditorMarkLocation(TLocation& location) = 0;
    // A structured-text editor puts the caret at a character position of its text.
    virtual void EditorGotoCharPos(int32_t /*pos*/) {}
    // A structured-text editor searches the text it shows and replaces in it (the text stays
    // to be saved); false for the other editors.
    virtual bool EditorSearch(TSearchDaten& /*data*/) { return false; }
    // The watched values of the running CPU (data blocks whose watch is on).
    virtual void RefreshWatch() {}
};

// The kinds of structured-text blocks (their editors are kept with the data editors).
inline bool IsStKind(TOpt k) noexcept { return k == OBSOpt || k == FBSOpt || k == FCSOpt; }

class TS7EditorList : public korvex::blocks::IBlockEditors {
public:
    TS7EditorList() = default;
    ~TS7EditorList() override;
    TS7EditorList(const TS7EditorList&) = delete;
    TS7EditorList& operator=(const TS7EditorList&) = delete;

    // Makes the window of a code block and returns its editor (registered by then), nullptr
    // when none could be made.
    std::function<TS7EditorCore*(TOpt kind, uint16_t nr)> MakeEditor;

    // Makes the window of a data block (by number) or of a user-defined type (by name).
    std::function<IDataEditor*(TOpt kind, uint16_t nr, const std::string& name)> MakeDataEditor;

    void Add(TS7EditorCore* editor);
    void AddData(IDataEditor* editor);
    void RemoveData(IDataEditor* editor);
    int32_t DataCount() const { return static_cast<int32_t>(FData.size()); }
    IDataEditor* DataItem(int32_t i) const { return FData.at(static_cast<std::size_t>(i)); }
    // The watch refresh of every open data-block editor (a failing one switches its watch off).
    void RefreshDBWatch();
    // Every open block editor shows the symbol table's present symbols.
    void SymbolsChanged();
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
    bool SearchOpenText(int32_t index, TSearchDaten& data) override;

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
    std::vector<IDataEditor*> FData;
    // Indices of data editors follow those of the code editors.
    IDataEditor* DataAt(int32_t index) const;
    mutable std::mutex FTableLock;
    std::vector<TOpenBlock> FTable;
};

}  // namespace korvex::editors
