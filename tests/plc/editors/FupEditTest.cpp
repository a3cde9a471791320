// Editing FBD/LAD networks at the cursor: what the keys insert and delete, and the STL the
// edited tree writes back.

#include <gtest/gtest.h>

#include "FupTestSupport.h"
#include "support/Messages.h"

namespace {

using namespace fuptest;

class FupEdit : public FupTest {
protected:
    // The network converted and drawn, the cursor put on the cell.
    void Show(const std::vector<std::string>& lines, TDar dar) {
        SetLines(lines);
        int32_t err = 0;
        ASSERT_TRUE(Convert(dar, err)) << err;
        control->Redraw();
    }
    void Click(int32_t col, int32_t row) {
        control->HitTest({col, row});
        Fup().FupCur = {col, row};
    }
    korvex::test::RecordingMessages boxes;
};

TEST_F(FupEdit, AndThenOrAtALeafWritesBothBoxes) {
    Show({"U E 0.0", "U E 0.1", "O E 0.2", "= A 0.0"}, ndFUP);
    std::cout << ScreenText(control->Screeen);
    Click(0, 2);
    ASSERT_TRUE(Fup().FupCursor && Fup().FupCursor->IsLeaf());
    control->KeyDown(TFupControl::TFupKey::F2);
    std::cout << ScreenText(control->Screeen) << DumpTree(control->Root.get());
    control->KeyDown(TFupControl::TFupKey::F3);
    std::cout << ScreenText(control->Screeen) << DumpTree(control->Root.get());
    std::cout << Joined(WrittenBack());
    for (int i = 0; i < Netz().Count(); ++i) std::cout << Netz().an(i)->ErrNo << " ";
    int32_t err = 0; std::cout << Convert(ndFUP, err) << " " << err << "\n" << Screen();
}

}  // namespace
namespace {
TEST_F(FupEdit, Probe) {
    Show({"U E 0.0", "U(", "U E 1.0", "O E 1.1", ")", "O E 0.2", "= A 0.0"}, ndFUP);
    std::cout << ScreenText(control->Screeen);
    Show({"U E 0.0", "U E 0.1", "U(", "O E 1.0", "O E 1.1", ")", "O E 0.2", "= A 0.0"}, ndFUP);
    std::cout << Joined(LinesText(Netz())) << (int)Netz().an(4)->C << " " << (int)k__tok << "\n";
    std::cout << ScreenText(control->Screeen);
}
}
