// The plant editor's windows on the offscreen platform: the element tree, the turn and flip
// dialogs, the quick windows and the group manager.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "QtShellFixture.h"
#include "controls/ui/UnitPanels.h"
#include "plant/AnlageGlob.h"
#include "plant/ElDreh.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/ModulFactory.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "shell/Gruppen.h"
#include "shell/ui/DrehForms.h"
#include "shell/ui/ElementBaumForm.h"
#include "shell/ui/GruppenForms.h"
#include "shell/ui/QuickForms.h"
#include "shell/ui/SuchenForm.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

using korvex::shell::AnlageEdit;

// Builds plant elements in code and drives the editor's windows directly, through their widgets
// and public methods, then checks both the window and the plant data behind it. Each test starts
// on a fresh plant edit made in SetUp, fills it with Make and sets the plant selection with
// Select. The windows and the tests share global state: the selection in AnlageGlob, the undo list
// and the group list. Message texts land in the inherited Messages, where a test looks them up by
// their number.
class EditorWindows : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        // The application object has to exist before any widget is built, so it comes ahead of the
        // base set-up.
        shell_test::TestApplication();
        ShellFixture::SetUp();
        MakeCore();
        AnlageEdit()->NewAnlageEdit();
    }
    static TElStatik* Make(const std::string& name, TEl* vater = nullptr, const char* cls = "TElStatik") {
        TElCreateOpts opts;
        opts.FVater = vater;
        // The cast gives null for a class not derived from TElStatik, and the naming below would
        // then dereference it; pass only such classes as cls.
        auto* el = dynamic_cast<TElStatik*>(korvex::CreateElementByName(cls, &opts));
        // Covers only the naming; the creation above runs outside this scope.
        TUnDoBlockScope quiet;
        el->SetEdiElName(name);
        return el;
    }
    static void Select(std::initializer_list<TEl*> els) {
        // Clearing first makes the selection exactly the listed elements, whatever an earlier step
        // left selected.
        AnlageEdit()->ClearSelected(false);
        for (TEl* el : els) AnlageEdit()->AddSelected(el);
    }
};

TEST_F(EditorWindows, TheTreeKeepsCollapsedNodesSelectionAndFollowsTheUserInThePlant) {
    TElStatik* a = Make("A");
    // A needs a child, since a node without one has nothing to collapse.
    Make("A1", a);
    TElStatik* b = Make("B");
    QMdiArea area;
    auto* tree = new korvex::shell::ui::TElementBaumForm(&area, nullptr);
    ASSERT_NE(tree->ItemOf(a), nullptr);
    tree->ItemOf(a)->setExpanded(false);
    tree->Tree().setCurrentItem(tree->ItemOf(b));
    // Choosing a node selects its element in the plant alone.
    ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
    EXPECT_EQ(AnlageGlob().Selected.GetElement(0), b);
    TElStatik* c = Make("C");
    Make("C1", c);
    // C came after the tree was built. The rebuild must carry over A's collapsed state and the
    // selection of B, while the new node C starts expanded.
    tree->RebuildTree();
    EXPECT_FALSE(tree->ItemOf(a)->isExpanded());
    EXPECT_TRUE(tree->ItemOf(c)->isExpanded());
    EXPECT_EQ(tree->SelectedElement(), b);
    // A rename in the tree is one undo step.
    tree->ItemOf(b)->setText(0, "Bneu");
    EXPECT_EQ(b->GetElName(), "Bneu");
    UnDoGlobal();
    EXPECT_EQ(b->GetElName(), "B");
    // Deleted by hand while its parent area still lives; Qt then takes it out of the area's
    // children, so it is not deleted twice.
    delete tree;
    EXPECT_EQ(korvex::shell::ui::TElementBaumForm::Instance(), nullptr);
}

TEST_F(EditorWindows, TheTurnDialogTurnsByTheBarAndUndoesAllTurnsAtOnce) {
    auto* el = dynamic_cast<TElDreh*>(korvex::CreateElementByName("TElFBandDreh"));
    ASSERT_NE(el, nullptr);
    el->FSize = {2000000, 500000, 100000};
    Select({el});
    // Taken before the dialog exists, so that all its turns can be counted against it.
    const int32_t steps = UnDoList().UnDoIndex();
    korvex::shell::ui::TDrehMaskeForm form;
    form.show();
    EXPECT_EQ(form.Bar(TKoord::kx).value(), 12);
    EXPECT_EQ(form.Bar(TKoord::ky).value(), 24);
    // The z bar rests at 12 and one step is 15 degrees: 18 is 6 steps, 90 degrees, and 15 below is
    // 45 degrees, whose sine is the root of 0.5. The angle counts from the rest position, not from
    // the previous turn.
    form.Bar(TKoord::kz).setValue(18);  // a quarter turn
    EXPECT_NEAR(form.Panel(TKoord::kz).GetWert_SI(), std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(el->Matrix.At(1, 0), 1, 1e-8);
    form.Bar(TKoord::kz).setValue(15);
    EXPECT_NEAR(el->Matrix.At(1, 0), std::sqrt(0.5), 1e-8);
    form.ResetClick();
    EXPECT_EQ(form.Bar(TKoord::kz).value(), 12);
    form.Bar(TKoord::kx).setValue(0);
    form.findChild<QPushButton*>("BOk")->click();
    // The bars moved several times and were reset once, yet OK leaves a single step, so one undo
    // brings back the matrix from before the dialog.
    EXPECT_EQ(UnDoList().UnDoIndex(), steps + 1);
    UnDoGlobal();
    EXPECT_NEAR(el->Matrix.At(1, 1), 1, 1e-8);
    EXPECT_NEAR(el->Matrix.At(2, 2), 1, 1e-8);
}

TEST_F(EditorWindows, TheFlipDialogGivesTheMatrixOfTheChoiceAboutThePivot) {
    TMatrixx m;
    m.Vref = {1000, 2000, 0};
    // Queued beforehand because ExecuteFlipDialog returns only once the dialog is closed; the
    // timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto& f = korvex::shell::ui::GetFlipForm(nullptr);
        f.findChild<QRadioButton*>("RbFlip4")->click();  // 180 degrees
        f.accept();
    });
    ASSERT_TRUE(korvex::shell::ui::ExecuteFlipDialog(nullptr, brXY, m));
    EXPECT_NEAR(m.At(0, 0), -1, 1e-9);
    EXPECT_NEAR(m.At(1, 1), -1, 1e-9);
    EXPECT_NEAR(m.At(2, 2), 1, 1e-9);
    // A half turn about z negates x and y, and the pivot itself stays where it was.
    EXPECT_EQ(m.Vref, (TVect{1000, 2000, 0}));
    QTimer::singleShot(0, [] { korvex::shell::ui::GetFlipForm(nullptr).reject(); });
    EXPECT_FALSE(korvex::shell::ui::ExecuteFlipDialog(nullptr, brXY, m));
}

TEST_F(EditorWindows, QuickSelectedListsEveryElementAndWaitsWhileFrozen) {
    korvex::shell::ui::TQuickSelectedForm form;
    form.show();
    form.Rebuild();
    EXPECT_EQ(form.CountText(), QString("Keine Elemente "));
    // Equal names on purpose: the list must show three rows, not merge them into one.
    TElStatik* a = Make("Gleich");
    TElStatik* b = Make("Gleich");
    TElStatik* c = Make("Gleich");
    form.QuickSelectedFreeze(true);
    const int32_t before = form.RebuildCount();
    Select({a, b, c});
    form.RefreshQuickSelected();
    EXPECT_EQ(form.RebuildCount(), before);
    form.QuickSelectedFreeze(false);
    // Lifting the freeze makes up for the held-back refresh with exactly one rebuild.
    EXPECT_EQ(form.RebuildCount(), before + 1);
    ASSERT_EQ(form.List().topLevelItemCount(), 3);
    EXPECT_EQ(form.CountText(), QString("3 Elemente"));
}

TEST_F(EditorWindows, QuickAnkerHidesGreyAxesAndAppliesOnlyTheChoice) {
    TElStatik* el = Make("E");
    TAnkerRec r;
    r.XFix = ftGray;
    {
        TUnDoBlockScope quiet;
        el->SetEdiAnker(r);
    }
    korvex::shell::ui::TQuickFixPunktForm form;
    // Needed for the visibility check below: in a window that is not shown, isVisible is false for
    // every button.
    form.show();
    form.SetData(el);
    EXPECT_FALSE(form.Group(TKoord::kx).button(0)->isVisible());
    // The click only marks a pending choice; ApplyAnchor writes it to the element and leaves the
    // grey x axis grey.
    form.Group(TKoord::kz).button(0)->click();  // "oben"
    EXPECT_TRUE(form.Pending());
    form.ApplyAnchor();
    EXPECT_FALSE(form.Pending());
    EXPECT_EQ(el->EdiAnkerPunkt().ZFix, ftPlus);
    EXPECT_EQ(el->EdiAnkerPunkt().XFix, ftGray);
}

TEST_F(EditorWindows, TheGroupManagerRefusesATakenNameAndACancelChangesNothing) {
    TGruppe* motor = TGruppe::Create("Motor");
    // Group names are found regardless of case, which is why "MOTOR" counts as taken below.
    EXPECT_EQ(korvex::shell::AnlageEdit()->FindGroup("MOTOR"), motor);
    korvex::shell::ui::TGruppenForm form;
    ASSERT_EQ(form.List().count(), 1);
    form.AskName = [] { return std::optional<std::string>("MOTOR"); };
    EXPECT_EQ(form.NewClick(), nullptr);
    EXPECT_TRUE(Messages->Saw("#110717_0900"));
    // An empty optional stands for a cancelled name prompt.
    form.AskName = [] { return std::optional<std::string>(); };
    form.List().setCurrentRow(-1);
    form.EditClick();
    EXPECT_EQ(GroupList().Count(), 1);
    EXPECT_EQ(form.List().count(), 1);
    // The editor adds an element with its descendants, never the origin.
    TElStatik* vater = Make("Vater");
    TElStatik* kind = Make("Kind", vater);
    korvex::shell::ui::TGruppenEditForm editor;
    editor.SetGroup(motor);
    editor.Tree().setCurrentItem(editor.Tree().topLevelItem(0));
    editor.Add(1);
    EXPECT_FALSE(motor->HasMember(Ursprung()));
    Select({vater});
    // Here the plant selection is the source. Only the selected parent becomes a member itself;
    // HasMember stays false for its child.
    editor.Add(2);
    EXPECT_TRUE(motor->HasMember(vater));
    EXPECT_FALSE(motor->HasMember(kind));
    // No row is current since the -1 above, so this delete only brings a message; the group goes
    // once row 0 is chosen.
    form.DeleteClick();
    EXPECT_TRUE(Messages->Saw("#110717_0901"));
    form.List().setCurrentRow(0);
    form.DeleteClick();
    EXPECT_EQ(GroupList().Count(), 0);
}

}  // namespace

namespace {

TEST_F(EditorWindows, TheSearchWindowKeepsItsFilterRulesAndSaysWhenNothingIsFound) {
    korvex::shell::ui::TSuchenInBaumForm form;
    form.show();
    form.Check("cbInputsOnly").setChecked(true);
    form.Check("cbErrorsOnly").setChecked(true);
    // Cleared first, so that finding it checked afterwards proves the outputs filter set it.
    form.Check("cbReplaceOnErr").setChecked(false);
    form.Check("cbOutputsOnly").setChecked(true);
    EXPECT_FALSE(form.Check("cbInputsOnly").isChecked());
    EXPECT_FALSE(form.Check("cbErrorsOnly").isChecked());
    EXPECT_TRUE(form.Check("cbReplaceOnErr").isChecked());
    EXPECT_FALSE(form.Check("cbImNamen").isEnabled());
    // The outputs filter had disabled cbImNamen, and the searches below look for an element by its
    // name.
    form.Check("cbOutputsOnly").setChecked(false);

    form.RunSearch(true);
    EXPECT_TRUE(Messages->Saw("#110718_0710"));
    Make("Band 1");
    form.ComboSuchen().setEditText("Kein Treffer");
    form.RunSearch(true);
    EXPECT_EQ(form.StatusText(), QString("Nichts gefunden"));
    EXPECT_EQ(form.StatusColour(), QString("red"));
    form.ComboSuchen().setEditText("band");
    form.RunSearch(true);
    EXPECT_EQ(form.StatusText(), QString("1 Vorkommen gefunden"));
    // The two texts searched for, newest first; the first run, before any text was entered, left
    // no entry.
    EXPECT_EQ(form.ComboSuchen().count(), 2);
    EXPECT_EQ(form.ComboSuchen().itemText(0), QString("band"));
    form.Results().item(0)->setSelected(true);
    // Carries the rows marked in the result list over into the plant selection.
    form.SelectMarked();
    ASSERT_EQ(AnlageGlob().Selected.Count(), 1);
    EXPECT_EQ(AnlageGlob().Selected.GetElement(0)->GetElName(), "Band 1");
}

}  // namespace
