#include "shell/ui/AusrichtenForm.h"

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
        el->SetAbsPosOhneLastMove({x, 0, 0});
        edit->AddSelected(el);
        els.push_back(el);
    }
    korvex::shell::TAusrichtenForm form;
    form.show();
    EXPECT_EQ(form.Horizontal(), 0);
    EXPECT_EQ(form.Vertikal(), 0);
    form.findChildren<QRadioButton*>()[4]->click();  // "Gleicher Abstand", horizontal
    EXPECT_EQ(form.Horizontal(), 4);
    form.findChild<QPushButton*>("BBOk")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(els[1]->FAbsPos.kx, 15000);
    UnDoGlobal();
    EXPECT_EQ(els[1]->FAbsPos.kx, 10000);

    form.SetChoice(2, 3);
    form.show();
    EXPECT_EQ(form.Horizontal(), 0);
}

}  // namespace
