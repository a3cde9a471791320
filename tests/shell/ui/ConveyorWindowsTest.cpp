// The conveyor sample as a new user meets it in the program's windows: typing an operand
// into the signal form while the live refresh runs, and holding the push button in the
// running 2D window while the PLC answers on the LED.

// The drives name a parameter "signals", which Qt defines: they come first.
#include "core/ScopeGuard.h"
#include "drives/AntrBase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QtTest/QTest>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "QtShellFixture.h"
#include "app/sample/ConveyorSample.h"
#include "controls/MonitorList.h"
#include "controls/forms/ui/ModulForm.h"
#include "controls/ui/SignalWidgets.h"
#include "elements/signal/ElLED.h"
#include "elements/signal/ElTaster.h"
#include "core/platform/MessageQueue.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "plant/SimGlobals.h"
#include "plant/SimulationU.h"
#include "shell/SimulationPart.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/Graf2DWindow.h"
#include "shell/ui/QtMainLoop.h"
#include "signals/Schnittstelle.h"
#include "support/MenuClicks.h"
#include "support/Signals.h"
#include "views/ElBildKinds.h"
#include "views/ui/Graf2DForm.h"

namespace {

namespace fs = std::filesystem;
namespace conveyor = korvex::app::conveyor;
using korvex::shell::ui::TFormHaupt;
using korvex::views::TElBild;

bool LedLit(const TElBild& b) {
    const auto& img = static_cast<const korvex::views::TElLedBild&>(b).LedImage();
    return img.ActualBitmap != nullptr && img.ActualBitmap == img.ActiveBitmap;
}
bool ButtonDown(const TElBild& b) { return static_cast<const korvex::views::TElTasterBild&>(b).TasterImage().Down(); }

TEl* Named(const std::string& name) {
    for (TEl* el : PlantLists().AlleElemente)
        if (!el->FModulIsUnTot && el->GetElName() == name) return el;
    return nullptr;
}

// Counts the ticks of the main form's live refresh: an entry of the list it walks.
class TRefreshCounter final : public korvex::IMonitorVals {
public:
    TRefreshCounter() { EditedIntfsList().Add(this); }
    virtual ~TRefreshCounter() { EditedIntfsList().Remove(this); }
    void RefreshMonitorVals() override { ++Ticks; }
    int32_t Ticks = 0;
};

class ConveyorWindows : public shell_test::ShellFixture {
protected:
    void SetUp() override {
        shell_test::TestApplication();
        ShellFixture::SetUp();
    }
    void TearDown() override {
        if (TSimulation* sim = korvex::shell::ProjektSimulation()) {
            sim->StopSimulation();
            sim->Hooks.CycleEnd = nullptr;
        }
        Form.reset();
        korvex::shell::ui::UninstallQtMainLoop();
        ShellFixture::TearDown();
    }
    // The sample copied into the projects folder (with a further symbol), opened by the
    // main window as the program does.
    TFormHaupt& Open(std::vector<std::string> args) {
        const fs::path dir = Projects() / korvex::app::ConveyorSampleName;
        fs::copy(fs::path(KORVEX_SAMPLES_DIR) / korvex::app::ConveyorSampleName, dir);
        {
            std::ofstream sym(dir / "Symliste.ASC", std::ios::binary | std::ios::app);
            sym << "126,Motor_Ein               E 0.2       BOOL      Motor ein" << std::string(68, ' ') << "\r\n";
        }
        args.push_back(dir.string());
        Form = shell_test::StartMainForm(std::move(args));
        return *Form;
    }
    std::string Boxes() const {
        std::string s;
        for (const auto& t : Messages->Texts) s += t + " | ";
        return s;
    }
    std::unique_ptr<TFormHaupt> Form;
};

TEST_F(ConveyorWindows, TypedOperandStaysWhileTheLiveRefreshRunsAndEnterTakesIt) {
    Open({"-n"});
    auto* button = dynamic_cast<TElTaster*>(Named(conveyor::ButtonName));
    ASSERT_NE(button, nullptr);
    struct Case {
        const char* typed;
        bool operand;  // the symbol table knows it
    };
    // The program's property forms, as the main program installs them.
    korvex::forms::ui::InstallPropertyForms(Form.get());
    for (const Case& c : {Case{"Motor_Aus", false}, Case{"Motor_Ein", true}}) {
        SCOPED_TRACE(c.typed);
        button->EdiModulStart(nullptr);
        TModulForm* form = korvex::forms::ui::OpenForm(*button);
        ASSERT_NE(form, nullptr);
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        auto* panel = dynamic_cast<TIntfPanel*>(form->ControlWidget("IpBit"));
        ASSERT_NE(panel, nullptr);
        TIntfPanel& p = *panel;
        ASSERT_TRUE(p.EdSymW->isEnabled());
        p.EdSymW->setFocus();
        p.EdSymW->selectAll();
        QTest::keyClicks(p.EdSymW, QString::fromUtf8(c.typed));
        // Two seconds of the program's own live refresh, which shows the panel every tick.
        TRefreshCounter refresh;
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(shell_test::ProcessUntil([&] { return t.elapsed() >= 2000 && refresh.Ticks >= 4; }, 30000));
        EXPECT_EQ(p.EdSymW->text().toStdString(), c.typed) << refresh.Ticks << " refreshes";
        // Enter takes it; the form's OK follows.
        Messages->Texts.clear();
        QTest::keyClick(p.EdSymW, Qt::Key_Return);
        EXPECT_EQ(p.Argu(), c.typed);
        if (c.operand) {
            EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
            EXPECT_EQ(button->IntfBit()->ArguText(), "\"" + std::string(c.typed) + "\"") << "the button's signal took it";
            EXPECT_EQ(button->IntfBit()->Adrs().BitNr, 2);
        } else {
            // Refused: the reader's message in the comment field, the field red, the signal kept.
            EXPECT_FALSE(p.EdKomW->text().isEmpty());
            EXPECT_EQ(p.EdSymW->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
            EXPECT_EQ(button->IntfBit()->ArguText(), "\"Taster\"");
            EXPECT_EQ(Messages->Count("Operand nicht OK"), 1) << "the form refuses to close: " << Boxes();
            EXPECT_TRUE(button->ModulEditMask);
        }
        if (button->ModulEditMask) button->EdiModulCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    korvex::SetModulFormMaker({});
}

TEST_F(ConveyorWindows, HoldingTheButtonInTheRunning2DWindowPressesItAndTheLedFollowsThePlc) {
    TFormHaupt& main = Open({});
    auto* g = korvex::shell::ui::FindGrafik(main.MdiArea(), 0);
    ASSERT_NE(g, nullptr);
    korvex::views::ui::TGraf2DForm& view = g->Form();
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return view.GrafikBildList().size() >= 6u; }));
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    TEl* button = nullptr;
    TEl* led = nullptr;
    {
        // The sample runs already: its lists are walked between two scans.
        TSimulation::THold hold(sim);
        ASSERT_TRUE(hold.Granted());
        button = Named(conveyor::ButtonName);
        led = Named(conveyor::LedName);
    }
    ASSERT_TRUE(button && led);
    const TElBild* buttonBild = view.BildMitMutterElSchonDa(button);
    const TElBild* ledBild = view.BildMitMutterElSchonDa(led);
    ASSERT_TRUE(buttonBild && ledBild);
    // What the end of each scan shows (simulation thread).
    struct TSeen {
        std::atomic<bool> Button{false}, Led{false};
        std::atomic<int32_t> Vt{0};
    } seen;
    // The hook reads locals of this test: no scan may run it once they are gone.
    const korvex::ScopeExit unhook([sim] {
        sim->StopSimulation();
        sim->Hooks.CycleEnd = nullptr;
    });
    sim->Hooks.CycleEnd = [&seen] {
        seen.Button = korvex::test::ImageBit(EAdr, conveyor::InputByte, conveyor::ButtonBit);
        seen.Led = korvex::test::ImageBit(AAdr, conveyor::OutputByte, conveyor::LedBit);
        seen.Vt = SimGlobals().VirtualTime();
    };
    // The sample starts by itself; its line runs and the LED shows it.
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return seen.Led && LedLit(*ledBild); })) << Boxes();
    const QPoint middle((buttonBild->Bounds().Left + buttonBild->Bounds().Right) / 2,
                        (buttonBild->Bounds().Top + buttonBild->Bounds().Bottom) / 2);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return seen.Button.load(); })) << "E 0.0 while held";
    // Held for half a virtual second: it stays pressed, the picture shows it, and the PLC
    // has switched the line off.
    const int32_t pressedAt = seen.Vt;
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return seen.Vt >= pressedAt + 500; }));
    EXPECT_TRUE(seen.Button);
    EXPECT_TRUE(ButtonDown(*buttonBild));
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return !seen.Led && !LedLit(*ledBild); })) << "the LED goes out";
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return !seen.Button && !ButtonDown(*buttonBild); })) << "E 0.0 released";
    const int32_t releasedAt = seen.Vt;
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return seen.Vt >= releasedAt + 500; }));
    EXPECT_FALSE(seen.Led || LedLit(*ledBild)) << "the line stays off";
    // A second click switches it on again.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return seen.Led && LedLit(*ledBild); })) << "the LED lights again";
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

TEST_F(ConveyorWindows, AtEveryZoomTheLampAndTheButtonKeepTheirSizeAndAPressStopsTheLineWithinTwoScans) {
    TFormHaupt& main = Open({});
    auto* g = korvex::shell::ui::FindGrafik(main.MdiArea(), 0);
    ASSERT_NE(g, nullptr);
    korvex::views::ui::TGraf2DForm& view = g->Form();
    TSimulation* sim = korvex::shell::ProjektSimulation();
    ASSERT_NE(sim, nullptr);
    TEl* button = nullptr;
    TEl* led = nullptr;
    ASSERT_TRUE(shell_test::ProcessUntil([&] {
        TSimulation::THold hold(sim);
        if (!hold.Granted()) return false;
        button = Named(conveyor::ButtonName);
        led = Named(conveyor::LedName);
        return button && led && view.BildMitMutterElSchonDa(button) && view.BildMitMutterElSchonDa(led);
    }));
    struct TSeen {
        std::atomic<bool> Led{false};
        std::atomic<int32_t> Scans{0};
    } seen;
    // The hook reads locals of this test: no scan may run it once they are gone.
    const korvex::ScopeExit unhook([sim] {
        sim->StopSimulation();
        sim->Hooks.CycleEnd = nullptr;
    });
    sim->Hooks.CycleEnd = [&seen] {
        seen.Led = korvex::test::ImageBit(AAdr, conveyor::OutputByte, conveyor::LedBit);
        ++seen.Scans;
    };
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return seen.Led.load(); })) << "the line runs";
    for (int32_t zoom : {4000, 10000, 40000}) {
        SCOPED_TRACE(zoom);
        view.SetZoom_my_pxl(zoom, true);
        const TElBild* ledBild = view.BildMitMutterElSchonDa(led);
        const TElBild* buttonBild = view.BildMitMutterElSchonDa(button);
        ASSERT_TRUE(ledBild && buttonBild);
        EXPECT_EQ(ledBild->Bounds().Width(), 16);
        EXPECT_EQ(ledBild->Bounds().Height(), 16);
        EXPECT_EQ(buttonBild->Bounds().Width(), 28);
        EXPECT_EQ(buttonBild->Bounds().Height(), 18);
        // Where they lie in the window, the lamp is round in its colour on the white area.
        const korvex::TPxlRect l = ledBild->Bounds();
        if (l.Left >= 0 && l.Top >= 0 && l.Right <= view.ClientWidth() && l.Bottom <= view.ClientHeight()) {
            ASSERT_TRUE(shell_test::ProcessUntil([&] { return LedLit(*ledBild); }));
            const QImage shot = view.grab().toImage();
            EXPECT_EQ(shot.pixelColor(l.Left, l.Top), QColor(Qt::white)) << "a transparent corner";
            const QColor mid = shot.pixelColor(l.Left + 9, l.Top + 9);
            EXPECT_GT(mid.green(), mid.red() + 60) << "lime";
        }
    }
    view.SetZoom_my_pxl(10000, true);
    const korvex::TPxlRect b = view.BildMitMutterElSchonDa(button)->Bounds();
    const QPoint middle((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    const int32_t before = seen.Scans;
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(shell_test::ProcessUntil([&] { return !seen.Led; })) << "A 0.1 cleared";
    EXPECT_LE(seen.Scans - before, 2) << "within two scans";
    sim->Hooks.CycleEnd = nullptr;
}

}  // namespace

namespace {

// A kept product ("Semi-Dynamik") and the four displays, saved with the plant and found again
// when the program opens it: a double click on the product opens its form; on the two
// displays that edit in place it opens the window's editor, and a short right click the
// display's form; on the text display and the label it opens their forms.
TEST_F(ConveyorWindows, TheReopenedPlantsProductAndDisplaysOpenTheirFormsFromThe2DWindow) {
    Open({"-n"});
    struct Placed {
        const char* type;
        const char* name;
        TVect pos, size;
    };
    const Placed placed[] = {
        {"TElSemiDynamik", "Kiste", {1000000, 2000000, 0}, {300000, 300000, 300000}},
        {"TElDigiAnz", "Zaehler", {2500000, 2000000, 0}, {600000, 180000, 180000}},
        {"TElString", "Meldung", {2500000, 2600000, 0}, {1200000, 180000, 180000}},
        {"TElText", "Zustand", {1000000, 3200000, 0}, {1200000, 180000, 180000}},
        {"TElSchrift", "Beschriftung", {2500000, 3200000, 0}, {1200000, 180000, 180000}},
    };
    for (const Placed& p : placed) {
        TEl* el = korvex::CreateElementByName(p.type);
        ASSERT_NE(el, nullptr) << p.type;
        el->SetElName(p.name);
        el->SetAbsPosOhneLastMove(p.pos);
        el->FSize = p.size;
    }
    std::string why;
    ASSERT_TRUE(korvex::test::ClickMenuPath(*Form->menuBar(), {"&Projekt", "&Alles speichern"}, &why)) << why;
    QApplication::processEvents();
    korvex::platform::MainFormQueue().Drain();
    // The program ends and opens the project again.
    Form.reset();
    korvex::shell::ui::UninstallQtMainLoop();
    Form = shell_test::StartMainForm({"-n", (Projects() / korvex::app::ConveyorSampleName).string()});
    korvex::forms::ui::InstallPropertyForms(Form.get());
    const korvex::ScopeExit noForms([] { korvex::SetModulFormMaker({}); });
    auto* g = korvex::shell::ui::FindGrafik(Form->MdiArea(), 0);
    ASSERT_NE(g, nullptr);
    korvex::views::ui::TGraf2DForm& view = g->Form();
    auto middleOf = [&](TEl* el) {
        const TElBild* b = view.BildMitMutterElSchonDa(el);
        EXPECT_NE(b, nullptr) << el->GetElName();
        return b ? QPoint((b->Bounds().Left + b->Bounds().Right) / 2, (b->Bounds().Top + b->Bounds().Bottom) / 2)
                 : QPoint();
    };
    auto formOf = [](TEl* el) -> QWidget* {
        TModulForm* f = korvex::forms::ui::OpenForm(*el);
        return f && f->isVisible() ? f : nullptr;
    };
    TEl* product = Named("Kiste");
    ASSERT_NE(product, nullptr) << "the kept product is in the reopened plant";
    EXPECT_TRUE(product->IsSemiDynamik());
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return view.BildMitMutterElSchonDa(product) != nullptr; }));
    // Clicked, then double-clicked on the product's edge, which its picture draws.
    const TElBild* productBild = view.BildMitMutterElSchonDa(product);
    const QPoint edge((productBild->Bounds().Left + productBild->Bounds().Right) / 2, productBild->Bounds().Top + 1);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, edge);
    ASSERT_TRUE(shell_test::ProcessUntil([&] { return formOf(product) != nullptr; })) << "the product's form";
    EXPECT_EQ(formOf(product)->objectName(), QStringLiteral("TDynEditForm"));
    product->EdiModulCancel();
    // The digital and the string display edit in place; the text display and the label do not,
    // so a double click of the standing plant opens their forms.
    const struct {
        const char* name;
        bool inPlace;
    } displays[] = {{"Zaehler", true}, {"Meldung", true}, {"Zustand", false}, {"Beschriftung", false}};
    for (const auto& d : displays) {
        SCOPED_TRACE(d.name);
        TEl* display = Named(d.name);
        ASSERT_NE(display, nullptr);
        const QPoint at = middleOf(display);
        QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, at);
        QLineEdit* editor = view.InplaceEditor();
        EXPECT_EQ(editor && editor->isVisible(), d.inPlace) << "a double click edits the value in place";
        if (d.inPlace) {
            EXPECT_EQ(formOf(display), nullptr);
            QTest::keyClick(editor, Qt::Key_Escape);
            QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, at);
            QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, at);
        }
        ASSERT_TRUE(shell_test::ProcessUntil([&] { return formOf(display) != nullptr; }))
            << (d.inPlace ? "a short right click" : "the double click");
        display->EdiModulCancel();
    }
    EXPECT_TRUE(Messages->Texts.empty()) << Boxes();
}

}  // namespace
