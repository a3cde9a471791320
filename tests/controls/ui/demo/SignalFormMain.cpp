// A light barrier's signal form opened the way the plant editor opens it, and a value panel
// with three signal panels: korvex_signalform_demo [seconds] [screenshot.png].
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <clocale>

#include "controls/ui/SignalWidgets.h"
#include "controls/MonitorList.h"
#include "controls/ui/SignalForm.h"
#include "elements/signal/ElLichtS.h"
#include "elements/signal/ElPoke2.h"
#include "elements/signal/SensorLists.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "signals/IntfInfo.h"
#include "signals/Schnittstelle.h"

// Sets up two elements with open signal forms and one free value panel, then runs the event loop.
// Elements come from the plant's factory, so they are not deleted here but go with ClearPlant at
// the end.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // On Unix QApplication takes over the locale of the environment. Setting the numeric part back
    // afterwards keeps the point as decimal sign in the C functions; before the constructor it
    // would be overwritten.
    std::setlocale(LC_NUMERIC, "C");
    korvex::RegisterSignalElements();
    QWidget owner;
    // The forms must be installed before the first EdiModulStart, which opens one.
    korvex::ui::InstallSignalPropertyForms(&owner);

    TElCreateOpts opts;
    auto* ls = korvex::CreateElement<TElLichtS>(&opts);
    ls->SetElName("LS_Einlauf");
    if (auto* s = dynamic_cast<TIntfInfo*>(ls->GetIntfInfo(0))) {
        s->SetUsed(true);
        s->SetArgu("E 1.3");
        s->SXX(true);
    }
    ls->EdiModulStart(nullptr);
    auto* poke = korvex::CreateElement<TElPoke2>(&opts);
    poke->SetElName("Sollwert");
    if (auto* s = dynamic_cast<TIntfInfo*>(poke->GetIntfInfo(0))) s->SetArgu("AW 10");
    poke->EdiModulStart(nullptr);

    TValuePanel value;
    value.setWindowTitle(QStringLiteral("TValuePanel"));
    value.SetIntfCount(3);
    // The three signals are declared after the panel and so are destroyed before it. Each one is
    // filled first, then tied to its row, and SetPanelData comes last to show the values.
    TIntfInfo a(nullptr, [] { return std::string("Sollposition"); });
    a.SetAmorphType(atSDWord);
    a.SetUsed(true);
    a.SetArgu("AD 4");
    a.RogisterPanel(value.GetIntfPanel(0));
    a.SetPanelData();
    TIntfInfo b(nullptr, [] { return std::string("Istposition"); });
    b.SetAmorphType(atSDWord);
    b.SetUsed(true);
    b.SetArgu("ED 8");
    b.RogisterPanel(value.GetIntfPanel(1));
    b.SetPanelData();
    TIntfInfo c(nullptr, [] { return std::string("Toleranz"); });
    c.SetAmorphType(atSDWord);
    c.SetUsed(true);
    c.SetArgu("MD 12");
    c.RogisterPanel(value.GetIntfPanel(2));
    c.SetPanelData();
    // Typed with a byte operand: purple, light red, "Erwarte DWORD-Operanden".
    value.GetIntfPanel(2)->SymEditExit("MB 3");
    value.move(540, 10);
    value.show();

    // Stacks the signal forms by their wanted height plus 40 for the window frame: with a height
    // of 200 the first stands at 10 and the next at 250.
    int top = 10;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = dynamic_cast<TSignalForm*>(w)) {
            f->move(10, top);
            top += f->sizeHint().height() + 40;
        }
    }
    // The main form's monitor timer.
    QTimer monitor;
    QObject::connect(&monitor, &QTimer::timeout, [] { EditedIntfsList().RefreshMonitorValsList(); });
    monitor.start(100);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    const QString shot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Without a count, or with 0, the program runs until its windows are closed. The lambda may
    // hold shot by reference because main stays in exec until after it has run.
    if (seconds > 0) {
        QTimer::singleShot(seconds * 1000, &app, [&] {
            if (!shot.isEmpty()) QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
            QApplication::quit();
        });
    }
    // Both edits are cancelled while the elements still exist; ClearPlant follows, and neither
    // pointer is used after it.
    const int rc = app.exec();
    ls->EdiModulCancel();
    poke->EdiModulCancel();
    korvex::ClearPlant();
    return rc;
}
