// The declared forms as windows on the off-screen platform: every registered class opens
// its form with every control bound; the signal pages confirm as one undo step; keyed
// refusals of the image type reach the user and change nothing; Page Down, message 3036,
// the stored position, the script button, run/stop, the script lamps and the element drag
// of a signal's lamp, and drops on a table that declares them.
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QTableView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "controls/forms/FormControls.h"
#include "controls/forms/FormRegistry.h"
#include "core/MakroException.h"
#include "controls/forms/ui/ModulForm.h"
#include "controls/ui/Buttons.h"
#include "controls/ui/ElementWidgets.h"
#include "controls/ui/SignalWidgets.h"
#include "controls/ui/UnitPanels.h"
#include "controls/ui/VectWidgets.h"
#include "core/Settings.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/ElMultiAdr.h"
#include "elements/signal/ElSensors.h"
#include "elements/signal/ElTaster.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/ModulFactory.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "plant/UnDo.h"
#include "shell/StartUp.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"
#include "support/CutCaptions.h"
#include "support/Messages.h"
#include "support/RegisteredClasses.h"
#include "support/QtApp.h"
#include "support/SensorState.h"
#include "support/Signals.h"

using namespace korvex::forms;
using korvex::ui::Qs;

namespace {

class ModulFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvex::test::TestApplication();
        korvex::shell::StartUpModel();
        korvex::forms::ui::InstallPropertyForms(nullptr);
    }
    void TearDown() override {
        // A form left open would follow the next test's run with the declarations that test
        // registers anew: the forms go with their test.
        std::vector<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TModulForm*>(w)) open.emplace_back(w);
        for (const QPointer<QWidget>& f : open) delete f.data();  // one form may take another along
        AnlageGlob().ReleaseGroupDummy();
        AnlageGlob().Selected.Clear();
        korvex::SetModulFormMaker({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    korvex::test::SensorReset reset;
    korvex::test::RecordingMessages messages;

    static TModulForm* Open(TModul& m) {
        m.EdiModulStart(nullptr);
        return korvex::forms::ui::OpenForm(m);
    }
    static TModulForm* OpenGroup(const std::vector<TEl*>& els) {
        for (TEl* e : els) AnlageGlob().Selected.Add(e);
        AnlageGlob().EditSelected(nullptr);
        TEl* dummy = AnlageGlob().GroupDummy();
        return dummy ? korvex::forms::ui::OpenForm(*dummy) : nullptr;
    }
    static TElPoke2* NewPoke(const std::string& name, const std::string& operand) {
        auto* el = korvex::CreateElement<TElPoke2>();
        el->SetElName(name);
        korvex::test::Bind(el->IntfPoke(), operand);
        UnDoList().Clear();
        return el;
    }
    // The panel of signal i: the placeholder's "IntfPanel<i>", or the form's own panel of it.
    static TIntfPanel* Panel(TModulForm& f, int i) {
        if (auto* p = dynamic_cast<TIntfPanel*>(f.ControlWidget("IntfPanel" + std::to_string(i)))) return p;
        for (const auto& c : f.Model().Controls())
            if (c.Decl->Kind == korvex::forms::TControlKind::Signal && c.Decl->SignalIndex == i)
                return dynamic_cast<TIntfPanel*>(f.ControlWidget(c.Decl->Name));
        return nullptr;
    }
};

TEST_F(ModulFormTest, EveryRegisteredElementAndDriveOpensItsFormWithEveryControlBound) {
    auto check = [&](TModul& m, const std::string& stream) {
        const size_t boxes = messages.Texts.size();
        TModulForm* form = Open(m);
        ASSERT_NE(form, nullptr) << stream;
        for (const std::string& u : form->Model().Unbound()) ADD_FAILURE() << stream << ": " << u;
        for (const std::string& c : korvex::test::CutCaptions(*form)) ADD_FAILURE() << stream << ": caption cut off, " << c;
        EXPECT_EQ(messages.Texts.size(), boxes) << stream << ": " << (messages.Texts.empty() ? "" : messages.Texts.back());
        const bool statik = TFormRegistry::Instance().FormFor(m).Base == TBaseForm::Statik;
        EXPECT_EQ(dynamic_cast<TStatikForm*>(form) != nullptr, statik) << stream;
        m.EdiModulCancel();
    };
    const int opened = korvex::test::ForEachRegisteredClass(check);
    EXPECT_GT(opened, 40);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ModulFormTest, TheFixedElementsFormHasItsPagesAndTheModuleButtons) {
    auto* st = korvex::CreateElement<TElStatik>();
    TModulForm* f = Open(*st);
    ASSERT_TRUE(dynamic_cast<TStatikForm*>(f));
    QStringList pages;
    for (int i = 0; i < f->PageControl1->count(); ++i) pages << f->PageControl1->tabText(i);
    // A fixed element without signals shows its empty signal page all the same.
    EXPECT_EQ(pages, (QStringList{"Allgemein", "Parameter", "VAR", "Darstellung"}));
    for (const char* b : {"BSlower", "BFaster", "BStartStop", "BOneScan", "BFocus", "BbOk", "BCancel", "BHelp", "BScript"})
        EXPECT_NE(f->findChild<QWidget*>(QString::fromLatin1(b)), nullptr) << b;
    EXPECT_TRUE(f->BbOk->isDefault());
}

// ---- signals ----------------------------------------------------------------------------------

TEST_F(ModulFormTest, TheSignalPageConfirmsAsOneUndoStepAndCancelLeavesTheSignal) {
    TElPoke2* el = NewPoke("P", "MW 2");
    TModulForm* form = Open(*el);
    ASSERT_NE(Panel(*form, 0), nullptr);
    EXPECT_EQ(Panel(*form, 0)->EdSymW->text().trimmed().toStdString(), el->IntfPoke()->ArguText());
    Panel(*form, 0)->SymEditExit("MW 8");
    form->BCancel->click();
    EXPECT_EQ(el->IntfPoke()->Adrs().ByteNr, 2);
    EXPECT_FALSE(UnDoList().UnDoPossible());

    form = Open(*el);
    Panel(*form, 0)->SymEditExit("MW 8");
    // The word signal sits in a value panel: its scale field goes with the operand.
    TValuePanel* vp = nullptr;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* v = dynamic_cast<TValuePanel*>(w)) vp = v;
    ASSERT_NE(vp, nullptr);
    vp->ScaleW->SetWert_SI(0.5);
    EXPECT_TRUE(form->BbOkClick());
    EXPECT_FALSE(el->ModulEditMask);
    EXPECT_EQ(el->IntfPoke()->Scale_SI_digit(), 0.5);
    EXPECT_EQ(el->IntfPoke()->Adrs().ByteNr, 8);
    UnDoList().UnDo();
    EXPECT_EQ(el->IntfPoke()->Adrs().ByteNr, 2);
    EXPECT_FALSE(UnDoList().UnDoPossible());
}

// From the page "Parameter" a lamp takes over its father's bit: its operand names the
// father's signal and the form shows its first page.
TEST_F(ModulFormTest, TakingOverTheFathersSignalShowsTheFirstPage) {
    auto* father = korvex::CreateElement<TElLED>();
    auto* child = korvex::CreateElement<TElLED>();
    korvex::test::Bind(father->IntfBit(), "M 10.1");
    {
        TUnDoBlockScope quiet;
        child->EdiChangeVater(father);
    }
    TModulForm* form = Open(*child);
    ASSERT_NE(form, nullptr);
    form->PageControl1->setCurrentWidget(form->PageOf("TbParameter"));
    ASSERT_NE(form->PageControl1->currentIndex(), 0);
    auto* take = qobject_cast<QAbstractButton*>(form->ControlWidget("BVaterInterfaceUebernehmen"));
    ASSERT_NE(take, nullptr);
    take->click();
    EXPECT_EQ(Panel(*form, 0)->EdSymW->text().trimmed().toStdString(), "M 10.1");
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    form->BCancel->click();
}

TEST_F(ModulFormTest, OkIsRefusedOnAnInvalidOperandAndTheFormStaysOpen) {
    TElPoke2* el = NewPoke("P", "MW 2");
    TModulForm* form = Open(*el);
    Panel(*form, 0)->SymEditExit("kein Operand ))");
    EXPECT_FALSE(form->BbOkClick());
    EXPECT_TRUE(messages.Saw("Operand nicht OK"));
    EXPECT_TRUE(el->ModulEditMask);
    EXPECT_EQ(el->IntfPoke()->Adrs().ByteNr, 2);
}

TEST_F(ModulFormTest, AGroupWithDifferentAddressesShowsAnEmptyPanelAndKeepsBoth) {
    TElPoke2* a = NewPoke("A", "MW 2");
    TElPoke2* b = NewPoke("B", "MW 4");
    TModulForm* form = OpenGroup({a, b});
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Panel(*form, 0)->GetEmpty());
    EXPECT_TRUE(form->BbOkClick());
    EXPECT_EQ(a->IntfPoke()->Adrs().ByteNr, 2);
    EXPECT_EQ(b->IntfPoke()->Adrs().ByteNr, 4);
}

TEST_F(ModulFormTest, AGroupWithEqualAddressesTakesATypedOperandInOneUndoStep) {
    TElPoke2* a = NewPoke("A", "MW 2");
    TElPoke2* b = NewPoke("B", "MW 2");
    TModulForm* form = OpenGroup({a, b});
    ASSERT_TRUE(form != nullptr && !Panel(*form, 0)->GetEmpty());
    Panel(*form, 0)->SymEditExit("MW 10");
    EXPECT_TRUE(form->BbOkClick());
    EXPECT_EQ(a->IntfPoke()->Adrs().ByteNr, 10);
    EXPECT_EQ(b->IntfPoke()->Adrs().ByteNr, 10);
    UnDoList().UnDo();
    EXPECT_EQ(a->IntfPoke()->Adrs().ByteNr, 2);
    EXPECT_EQ(b->IntfPoke()->Adrs().ByteNr, 2);
}

TEST_F(ModulFormTest, StartDisablesTheControlsAndStopEnablesThemLampsAndJumpsStay) {
    TElPoke2* el = NewPoke("P", "MW 2");
    TModulForm* form = Open(*el);
    TIntfPanel& p = *Panel(*form, 0);
    auto* name = form->ControlWidget("ComboElName");
    ASSERT_NE(name, nullptr);
    // The word signal's format group and scale stand in its value panel.
    TValuePanel* vp = nullptr;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* v = dynamic_cast<TValuePanel*>(w)) vp = v;
    ASSERT_NE(vp, nullptr);
    form->FollowRun(true);
    p.Show();
    // What the user can reach in a part of the form: an edit or a button that is enabled.
    auto usable = [](QWidget* part) {
        for (QWidget* w : part->findChildren<QWidget*>())
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)) && w->isEnabledTo(part->window()))
                return true;
        return false;
    };
    EXPECT_FALSE(usable(vp->ScaleW));
    EXPECT_FALSE(usable(vp->FormatGroupW));
    EXPECT_FALSE(p.EdSymW->isEnabled());
    const QPalette& looks = p.EdSymW->palette();
    EXPECT_NE(looks.color(QPalette::Disabled, QPalette::Text), looks.color(QPalette::Active, QPalette::Text))
        << "a locked field looks locked";
    EXPECT_FALSE(p.BUseW->isEnabled());
    EXPECT_TRUE(p.BQlW->isEnabled());
    EXPECT_FALSE(name->isEnabled());
    EXPECT_TRUE(form->ControlWidget("BBaum")->isEnabled());  // kept usable while running
    // The greyed fields say why: a line on the form and their tool tips.
    auto* note = form->findChild<QLabel*>(QStringLiteral("LRunNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QString::fromUtf8(korvex::forms::ui::RunLockedText));
    EXPECT_EQ(name->toolTip(), QString::fromUtf8(korvex::forms::ui::RunLockedText));
    EXPECT_NE(form->ControlWidget("BBaum")->toolTip(), QString::fromUtf8(korvex::forms::ui::RunLockedText));
    const QString ownTip = form->ControlWidget("BBaum")->toolTip();
    form->FollowRun(false);
    EXPECT_TRUE(note->isHidden());
    EXPECT_NE(name->toolTip(), QString::fromUtf8(korvex::forms::ui::RunLockedText)) << "its own tip again";
    EXPECT_EQ(form->ControlWidget("BBaum")->toolTip(), ownTip);
    p.Show();
    EXPECT_TRUE(usable(vp->ScaleW));
    EXPECT_TRUE(usable(vp->FormatGroupW));
    EXPECT_TRUE(p.EdSymW->isEnabled());
    EXPECT_TRUE(p.BUseW->isEnabled());
    EXPECT_TRUE(name->isEnabled());
}

// The bar-code reader shows its code as INT or DINT; REAL is never offered, also not after
// a run of the plant enabled the form again.
TEST_F(ModulFormTest, TheBarCodeReadersRealFormatStaysLockedAfterAStop) {
    auto* el = korvex::CreateElement<TElBarCode>();
    el->SetElName("B");
    UnDoList().Clear();
    TModulForm* form = Open(*el);
    ASSERT_NE(form, nullptr);
    TValuePanel* vp = nullptr;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* v = dynamic_cast<TValuePanel*>(w)) vp = v;
    ASSERT_NE(vp, nullptr);
    const auto button = [&](const QString& text) -> QRadioButton* {
        for (auto* b : vp->FormatGroupW->findChildren<QRadioButton*>())
            if (b->text() == text) return b;
        return nullptr;
    };
    ASSERT_NE(button("REAL"), nullptr);
    ASSERT_NE(button("DINT"), nullptr);
    form->show();
    EXPECT_FALSE(button("REAL")->isEnabled());
    form->FollowRun(true);
    form->FollowRun(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(button("DINT")->isEnabled()) << "the stop enables the group again";
    EXPECT_FALSE(button("REAL")->isEnabled());
    // A click on REAL leaves the format; one on DINT takes it.
    QTest::mouseClick(button("REAL"), Qt::LeftButton, {}, button("REAL")->rect().center());
    EXPECT_FALSE(button("REAL")->isChecked());
    QTest::mouseClick(button("DINT"), Qt::LeftButton, {}, button("DINT")->rect().center());
    EXPECT_TRUE(button("DINT")->isChecked());
    form->close();
}

// The operand table's rows go through the program's row-copy buffer: Ctrl+C on a row, Ctrl+V
// on another puts a copy in before it, and OK takes the table with the copy.
TEST_F(ModulFormTest, TheOperandTableCopiesARowWithCtrlCAndPutsItInWithCtrlV) {
    auto* el = korvex::CreateElement<TElMultiAdr>();
    el->SetElName("M");
    el->TakeTypedRows({{"E 0.1", "", ""}, {"MW 2", "", ""}}, 0);
    UnDoList().Clear();
    TModulForm* form = Open(*el);
    ASSERT_NE(form, nullptr);
    form->show();
    auto* view = dynamic_cast<QTableView*>(form->ControlWidget("EditAdrs"));
    ASSERT_NE(view, nullptr);
    auto* grid = dynamic_cast<korvex::controls::TavuStringGridModel*>(view);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->RowCount(), 3);
    const std::string first = grid->Cell(1, 1), second = grid->Cell(1, 2);
    ASSERT_FALSE(first.empty());
    const auto click = [view](int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 2)).center());
    };
    click(1);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(grid->RowCount(), 3) << "copying changes nothing";
    click(2);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cell(1, 1), first);
    EXPECT_EQ(grid->Cell(1, 2), first) << "the copy stands before the row the cursor was on";
    EXPECT_EQ(grid->Cell(1, 3), second);
    EXPECT_TRUE(form->BbOkClick());
    EXPECT_EQ(el->TableCount(), 3);
}

// With "UseAlphaBlend" a form lets the plant show through while it runs; without, it stays opaque.
TEST_F(ModulFormTest, WithTheAlphaBlendOptionTheFormIsTranslucentWhileThePlantRuns) {
    TElPoke2* el = NewPoke("P", "MW 2");
    TModulForm* form = Open(*el);
    for (const bool option : {true, false}) {
        SCOPED_TRACE(option);
        AnlageGlob().FUseAlphaBlend = option;
        form->FollowRun(true);
        EXPECT_NEAR(form->windowOpacity(), option ? 225.0 / 255.0 : 1.0, 0.01);
        form->FollowRun(false);
        EXPECT_NEAR(form->windowOpacity(), 1.0, 0.01);
    }
}

// The scan writes the button's bit in the simulation thread while the open form's lamp shows
// it from the live list in this one, and the form follows the run; a lamp clicked in this
// thread writes its bit between two scans.
TEST_F(ModulFormTest, TheLampFollowsTheScanWhileTheFormIsOpen) {
    SimGlobals().PutStatus(Stop);
    SimGlobals().PutScanTime(2);
    auto* button = korvex::CreateElement<TElSchliesser>();
    korvex::test::Bind(button->IntfBit(), "E 0.0");
    TModulForm* form = Open(*button);
    TIntfPanel& p = *Panel(*form, 0);
    const uint32_t lit = p.LedLitColor;
    TEl* led = korvex::CreateElementByName("TElLED");
    korvex::test::Bind(dynamic_cast<TIntfInfo*>(led->GetIntfInfo(0)), "M 0.1");
    TModulForm* ledForm = Open(*led);
    ASSERT_NE(ledForm, nullptr);
    auto lampIs = [&](bool on) {
        return korvex::test::ProcessUntil([&] {
            EditedIntfsList().RefreshMonitorValsList();
            return (p.LedColor == lit) == on;
        });
    };
    auto sim = std::make_unique<TSimulation>();
    ASSERT_TRUE(sim->StartSimulation());
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return !p.EdSymW->isEnabled(); })) << "the run locks the operand";
    button->EdiRunMouseDownLeft();
    EXPECT_TRUE(lampIs(true));
    button->EdiRunMouseUpLeft();
    EXPECT_TRUE(lampIs(false));
    // A click on the lamp of a flag writes it between two scans.
    QTest::mouseClick(Panel(*ledForm, 0)->LedPanelW, Qt::LeftButton);
    EXPECT_TRUE(korvex::test::ProcessUntil([] { return korvex::test::ImageBit(MAdr, 0, 1); }));
    sim->StopSimulation();
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return p.EdSymW->isEnabled(); })) << "the stop gives it back";
    sim.reset();
    form->BCancel->click();
    ledForm->BCancel->click();
}

// ---- image type ---------------------------------------------------------------------------------

TEST_F(ModulFormTest, AHalfSliceShowsItsKeyTheFormStaysOpenAndNothingChanges) {
    auto* st = korvex::CreateElement<TElStatik>();
    st->FVisImageRec = TImageTypeRec::OfType(itPieSlice2, st1XAchse);
    TModulForm* form = Open(*st);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(messages.Saw("#151627_0820"));
    // The key of a click reaches the user the same way.
    auto* panel = dynamic_cast<TImageTypePanel*>(form->ControlWidget("StatImageTypePanel"));
    ASSERT_NE(panel, nullptr);
    panel->PSlice.RgSliceBase.SetAllowedTypes({itPieSlice2, itPieSlice4, itPieSlice8});
    panel->Show();
    const size_t before = messages.Texts.size();
    QRadioButton* half = panel->View(panel->PSlice.RgSliceBase)->Button(0);
    panel->View(panel->PSlice.RgSliceBase)->Button(1)->click();  // quarter first
    half->click();
    EXPECT_EQ(messages.Texts.size(), before + 1);
    EXPECT_EQ(messages.Texts.back(), "#151627_0820.");
    EXPECT_TRUE(st->ModulEditMask);
    EXPECT_EQ(st->FVisImageRec, TImageTypeRec::OfType(itPieSlice2, st1XAchse));
}

TEST_F(ModulFormTest, ApplyTakesTheImageTypeAsItsOwnStepAndTheFormStaysOpen) {
    auto* st = korvex::CreateElement<TElStatik>();
    UnDoList().Clear();
    TModulForm* form = Open(*st);
    auto* panel = dynamic_cast<TImageTypePanel*>(form->ControlWidget("StatImageTypePanel"));
    ASSERT_NE(panel, nullptr);
    panel->View(panel->RgImageType0)->Button(1)->click();  // "Cylinder"
    dynamic_cast<QPushButton*>(form->ControlWidget("BApplyImageType"))->click();
    EXPECT_EQ(st->FVisImageRec.IType, itZylinder);
    EXPECT_TRUE(st->ModulEditMask);
    EXPECT_EQ(UnDoList().UnDoIndex(), 1);
}

// ---- keys, messages, position, buttons -----------------------------------------------------------

TEST_F(ModulFormTest, PageDownMovesFromTheNameToThePositionAndPageUpBack) {
    auto* st = korvex::CreateElement<TElStatik>();
    TModulForm* form = Open(*st);
    form->show();
    QApplication::setActiveWindow(form);
    auto* name = form->ControlWidget("ComboElName")->findChild<QLineEdit*>();
    auto* pos = dynamic_cast<TComVectPanel*>(form->ControlWidget("VpPosition"));
    ASSERT_TRUE(name && pos);
    name->setFocus();
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return name->hasFocus(); }, 5000));
    QTest::keyClick(name, Qt::Key_PageDown);
    EXPECT_TRUE(pos->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(QApplication::focusWidget(), name);
}

TEST_F(ModulFormTest, Message3036ClosesAFormShownModallyOnly) {
    auto* st = korvex::CreateElement<TElStatik>();
    TModulForm* form = Open(*st);
    form->CMCloseIfModal();
    EXPECT_TRUE(st->ModulEditMask);  // not modal: stays
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->CMCloseIfModal();
    EXPECT_FALSE(st->ModulEditMask);
}

TEST_F(ModulFormTest, TheFormClassKeepsItsPositionAndPage) {
    auto* st = korvex::CreateElement<TElStatik>();
    TModulForm* form = Open(*st);
    form->show();
    // Small enough that no screen keeps the platform from placing it there.
    // The stored place is the window's inside, which keeps it free of the frame.
    form->setGeometry(123, 87, 400, 300);
    form->PageControl1->setCurrentIndex(2);
    ASSERT_TRUE(korvex::test::ProcessUntil([&] { return form->geometry().topLeft() == QPoint(123, 87); }, 5000));
    form->BCancel->click();
    const korvex::TFormPosRec pos = ReadFormPos("TStatikForm");
    ASSERT_TRUE(pos.Valid);
    EXPECT_EQ(pos.Left, 123);
    EXPECT_EQ(pos.Top, 87);
    TModulForm* again = Open(*st);
    again->show();
    EXPECT_TRUE(korvex::test::ProcessUntil([&] { return again->geometry().topLeft() == QPoint(123, 87); }, 5000))
        << again->geometry().y();
    EXPECT_EQ(again->PageControl1->currentIndex(), 2);
}

TEST_F(ModulFormTest, TheScriptButtonIsBoldWhenTheElementHasAScript) {
    auto* st = korvex::CreateElement<TElStatik>();
    TModulForm* form = Open(*st);
    EXPECT_FALSE(form->BScript->Fett());
    form->BCancel->click();
    st->FScriptLines = {"U E 1.0", "= A 1.0"};
    form = Open(*st);
    EXPECT_TRUE(form->BScript->Fett());
}

// ---- script lines and the element drag ------------------------------------------------------------

TEST_F(ModulFormTest, AScriptLampOnAWordStaysHiddenOnABitThatIsOneItIsGreenAndAClickWritesZero) {
    QWidget owner;
    TIntfInfo word(nullptr, [] { return std::string("W"); });
    word.SetAmorphType(atUWord);
    TScriptLed wordLed(&owner, 0);
    wordLed.ConnectBitToIntf(&word);
    EXPECT_TRUE(wordLed.Panel()->isHidden());

    TIntfInfo bit(nullptr, [] { return std::string("B"); });
    korvex::test::Bind(&bit, "M 3.1");
    bit.SX(true);
    TScriptLed led(&owner, 20);
    led.ConnectBitToIntf(&bit);
    EditedIntfsList().RefreshMonitorValsList();
    EXPECT_FALSE(led.Panel()->isHidden());
    EXPECT_EQ(led.LedColor(), korvex::controls::clLime);
    QTest::mouseClick(led.Panel(), Qt::LeftButton);
    EXPECT_FALSE(bit.GX());
    EXPECT_EQ(led.LedColor(), korvex::controls::clBtnFace);

    // The value next to a script line follows the live list.
    TIntfInfo value(nullptr, [] { return std::string("V"); });
    korvex::test::Bind(&value, "MW 6");
    value.SetUsed(true);
    TEdScriptVal ed(&owner, 40);
    ed.SetValPtrAndType(&value);
    korvex::test::SetImageWord(MAdr, 6, 42);
    EditedIntfsList().RefreshMonitorValsList();
    EXPECT_EQ(ed.text(), QStringLiteral("42"));
    EXPECT_EQ(ed.geometry(), QRect(0, 40, 63, 15));
}

// Dragging a signal's lamp: the drop of a plant window finds the class and the options that
// make the new element a son of the signal's element, wired to that signal. A signal the
// element reads from the PLC's outputs gets a push button, one it writes a lamp.
TEST_F(ModulFormTest, TheLampsDragCreatesAnElementWiredToTheSignal) {
    struct Case {
        const char* ownerClass;
        const char* operand;
        const char* elClass;
    };
    for (const Case& c : {Case{"TElLED", "A 1.0", "TElSchliesser"}, Case{"TElLichtS", "E 2.0", "TElLED"}}) {
        TEl* owner = korvex::CreateElementByName(c.ownerClass);
        owner->SetElName("Eigner");
        korvex::test::Bind(dynamic_cast<TIntfInfo*>(owner->GetIntfInfo(0)), c.operand);
        TModulForm* form = Open(*owner);
        TIntfPanel* p = Panel(*form, 0);
        ASSERT_NE(p, nullptr);
        const TElClassDragObject drag = p->DragObject(true);
        EXPECT_EQ(drag.ElClass, c.elClass) << c.ownerClass;
        korvex::SetPendingElClassDrag(drag, owner->MyLocation());
        EXPECT_FALSE(korvex::TakePendingElClassDrag("TElStatik"));  // a drop of another class
        const std::optional<TElCreateOpts> opts = korvex::TakePendingElClassDrag(drag.ElClass);
        ASSERT_TRUE(opts);
        EXPECT_FALSE(korvex::TakePendingElClassDrag(drag.ElClass));  // taken by one drop only
        TEl* made = korvex::CreateElementByName(drag.ElClass, &*opts);
        korvex::ClearPendingElClassDrag();
        auto* st = dynamic_cast<TElStatik*>(made);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->FVater, owner);
        auto* signal = dynamic_cast<TIntfInfo*>(made->GetIntfInfo(0));
        ASSERT_NE(signal, nullptr);
        EXPECT_EQ(signal->ArguText(), "#Vater." + opts->FIntfName);
        EXPECT_EQ(made->GetElName(), opts->FIntfName);
        form->BCancel->click();
    }
}

// Drag events with a real payload on a declared table's cells: the entry, the moves over
// cells it takes and cells it does not, and the drop that runs the declared action.
TEST_F(ModulFormTest, ATableThatDeclaresDropsTakesThemOnItsCellsOnly) {
    static TGridRows stored;
    stored = {{"0", "a"}, {"0", "b"}};
    const QString fmt = QStringLiteral("application/x-korvex-test-line");
    TFormDecl d = StatikFormDecl().Derive("TDropForm");
    d.Page("TbAllgemein", "Allgemein")
        .Add(Grid<TElStatik>("GLines", {"No", "Name", "Note"},
                             BindFn<TElStatik>([](const TElStatik&) { return stored; },
                                               [](TElStatik&, const TGridRows& rows) { stored = rows; }))
                 .AcceptsDrops({{fmt.toStdString()}, {1}, 0, [](TFormState& st, const TDropped& dropped) {
                                    if (dropped.Text == "bad") throw EMakroException("#1 refused: bad");
                                    auto& g = st.Control<korvex::controls::TavuStringGridModel>("GLines");
                                    g.SetCell(2, g.FixedRows() + dropped.Row, dropped.Text);
                                }}));
    TFormRegistry::Instance().Register("TElStatik", d);
    TElStatik* st = korvex::CreateElement<TElStatik>();
    TModulForm* form = Open(*st);
    ASSERT_NE(form, nullptr);
    form->show();
    auto* view = dynamic_cast<QTableView*>(form->ControlWidget("GLines"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->viewport()->acceptDrops());
    const auto at = [view](int row, int column) { return view->visualRect(view->model()->index(row, column)).center(); };

    QMimeData line;
    line.setData(fmt, QByteArray());
    line.setText(QStringLiteral("\"DB_in\".Status"));
    QMimeData other;
    other.setText(QStringLiteral("x"));
    auto enter = [&](const QMimeData& m, QPoint p) {
        QDragEnterEvent e(p, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
        return e.isAccepted();
    };
    auto move = [&](const QMimeData& m, QPoint p) {
        QDragMoveEvent e(p, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
        return e.isAccepted();
    };
    // As a drag does it: the drop goes to the widget whose entry took the drag.
    auto drop = [&](const QMimeData& m, QPoint p) {
        if (!enter(m, p)) return false;
        QDropEvent e(QPointF(p), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(enter(other, at(1, 1))) << "a payload of another kind";
    EXPECT_TRUE(enter(line, at(1, 2))) << "taken somewhere, though not on this column";
    EXPECT_FALSE(move(line, at(1, 2)));
    EXPECT_FALSE(move(line, at(0, 1))) << "the title row";
    EXPECT_TRUE(move(line, at(2, 1)));
    EXPECT_FALSE(drop(line, at(2, 2)));
    EXPECT_TRUE(drop(line, at(2, 1)));
    auto* grid = dynamic_cast<korvex::controls::TavuStringGridModel*>(view);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Cell(2, 2), "\"DB_in\".Status") << "the drag's text reached the action";
    EXPECT_EQ(grid->Cell(2, 1), "");

    QMimeData bad;
    bad.setData(fmt, QByteArray("bad"));
    bad.setText(QStringLiteral("good"));
    EXPECT_FALSE(drop(bad, at(1, 1))) << "the payload's own bytes come first";
    EXPECT_EQ(messages.Count("#1 refused: bad"), 1);
    form->BCancel->click();
    TFormRegistry::Instance().Register("TElStatik", StatikFormDecl());
}

}  // namespace
