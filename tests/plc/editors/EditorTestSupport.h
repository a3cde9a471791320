#pragma once
// Block editors without windows: a view that keeps the text, the comment and what the
// editor asked for, the editors' list as the PLC program's editors, and OB 1 with lines
// typed as a user types them.

#include <memory>
#include <string>
#include <vector>

#include "AwlTestSupport.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/cpu/CpuPropsU.h"
#include "plc/cpu/ZwischenList.h"
#include "plc/editors/S7EditorCore.h"
#include "plc/editors/S7EditorList.h"

namespace editortest {

using namespace korvex::editors;

class TestView : public IS7EditorView {
public:
    IAwlMemoText& MemoText() override { return Text; }
    std::vector<std::string> CommentLines() const override { return Comment; }
    void SetCommentLines(const std::vector<std::string>& lines) override {
        Comment = lines;
        CommentChanged = false;
    }
    bool CommentModified() const override { return CommentChanged; }
    void SetCaption(const std::string& c) override { Caption = c; }
    void ShowDeclaration(TS7Bau&) override {}
    void SetWatchButtons(bool on) override { WatchButtons = on; }
    void ShowProgressBar(bool v) override { ProgressVisible = v; }
    void SetSymbolicChecked(bool on) override { Symbolic = on; }
    void ShowEditorWindow() override { ++Shown; }
    void CloseEditorWindow() override { ++CloseRequests; }
    void FreeEditorWindow() override { ++Freed; }

    TAwlMemoText Text;
    std::vector<std::string> Comment;
    bool CommentChanged = false;
    std::string Caption;
    bool WatchButtons = false, ProgressVisible = false, Symbolic = false;
    int Shown = 0, CloseRequests = 0, Freed = 0;
};

// An editor with its view, registered in the list as its window would register it.
struct OpenEditor {
    OpenEditor(TS7EditorList& list, TOpt kind, uint16_t nr) : List(list), Core(View, kind, nr) { list.Add(&Core); }
    ~OpenEditor() { List.Remove(&Core); }
    TS7EditorList& List;
    TestView View;
    TS7EditorCore Core;
};

class EditorTest : public awltest::AwlTest {
protected:
    void SetUp() override {
        AwlTest::SetUp();
        korvex::blocks::RegisterSpsProg();
        korvex::blocks::SetBlockEditors(&List);
        EditorEnvironment() = {};
        Props = ProgCpuProps();
        ZwischenList().Clear();
    }
    void TearDown() override {
        Editors.clear();
        korvex::blocks::SetBlockEditors(nullptr);
        ProgCpuProps() = Props;
        EditorEnvironment() = {};
        ZwischenList().Clear();
        AwlTest::TearDown();
    }
    OpenEditor& Open(TOpt kind, uint16_t nr) {
        Editors.push_back(std::make_unique<OpenEditor>(List, kind, nr));
        return *Editors.back();
    }
    // Types the lines into the editor's text as a user would, each ended by Enter.
    static void TypeLines(OpenEditor& e, const std::vector<std::string>& lines) {
        for (const auto& l : lines) {
            e.View.Text.Type(l);
            Key(e, TMemoKey::Enter);
        }
    }
    // A key as the widget hands it on: key down, key press when it was not dropped, key up.
    static void Key(OpenEditor& e, TMemoKey k, bool shift = false) {
        TMemoKeyEvent ev{k, shift, false, k == TMemoKey::Typing};
        if (e.Core.FormKeyDown(ev)) return;
        if (!e.Core.Memo().KeyDown(ev)) {
            if (k == TMemoKey::Enter || k == TMemoKey::Backspace) e.Core.Memo().KeyPress(ev);
        }
        e.Core.Memo().KeyUp(ev);
    }

    TS7EditorList List;
    std::vector<std::unique_ptr<OpenEditor>> Editors;
    TCpuProps Props;
};

}  // namespace editortest
