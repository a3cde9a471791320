/*
 * Checks the alignment form and the copy dialogs by clicking their real widgets. The first test
 * selects three elements, applies a choice with OK, takes it back with one undo and shows the form
 * again. The second passes presets and names to two dialogs and reads their results back.
 */
#include "shell/ui/AusrichtenForm.h"

#include <QTableWidget>
#include "shell/ui/ElemCopyForms.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>

#include "QtShellFixture.h"
#include "plant/AnlageGlob.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"

namespace {

class AusrichtenForm : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
};

TEST_F(AusrichtenForm, OkDistributesTheSelectionAsOneUndoStepAndShowingResetsTheChoice) {
    MakeCore();
    korvex::shell::TAnlageEdit* edit = korvex::shell::AnlageEdit();
    edit->NewAnlageEdit();
    std::vector<TEl*> els;
    for (int32_t x : {0, 10000, 30000}) {
        TEl* el = korvex::CreateElementByName("TElStatik");
        // Placed without equal gaps: even spacing between 0 and 30000 puts the middle element at
        // 15000, so its start at 10000 has to change.
        el->SetAbsPosOhneLastMove({x, 0, 0});
        edit->AddSelected(el);
        els.push_back(el);
    }
    korvex::shell::TAusrichtenForm form;
    form.show();
    EXPECT_EQ(form.Horizontal(), 0);
    EXPECT_EQ(form.Vertikal(), 0);
    // Index 4 counts over the radio buttons of both groups, so the horizontal ones must come
    // first.
    form.findChildren<QRadioButton*>()[4]->click();  // "Gleicher Abstand", horizontal
    EXPECT_EQ(form.Horizontal(), 4);
    form.findChild<QPushButton*>("BBOk")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(els[1]->FAbsPos.kx, 15000);
    UnDoGlobal();
    EXPECT_EQ(els[1]->FAbsPos.kx, 10000);

    // Choices other than 0 are set while the form is hidden, so the 0 after show() can only come
    // from the reset.
    form.SetChoice(2, 3);
    form.show();
    EXPECT_EQ(form.Horizontal(), 0);
}

TEST_F(AusrichtenForm, TheCopyDialogsTakeTheirPresetAndGiveTheValuesInRowOrder) {
    korvex::shell::TElemCopyForm copy(0);
    EXPECT_EQ(copy.CopyKind(), 0);
    korvex::shell::TElemCopyForm withChildren(1);
    EXPECT_EQ(withChildren.CopyKind(), 1);

    korvex::shell::TVarExchangeForm vars;
    vars.SetData({"$A", "$B"});
    ASSERT_EQ(vars.Grid()->rowCount(), 2);
    EXPECT_EQ(vars.Grid()->item(1, 0)->text(), QString("$B"));
    // Column 0 holds the names and column 1 the values; GetData returns the values as typed, so
    // "zwei" needs no number.
    vars.Grid()->item(0, 1)->setText("1");
    vars.Grid()->item(1, 1)->setText("zwei");
    EXPECT_EQ(vars.GetData(), (std::vector<std::string>{"1", "zwei"}));
}

}  // namespace
