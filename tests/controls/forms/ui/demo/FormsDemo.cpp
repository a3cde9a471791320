// The declared forms for a look under a virtual display: a light barrier's fixed-element
// form (each page in turn), the same form for three selected light barriers that differ in
// colour and name, and the image-type panel of a quarter slice.
// korvex_forms_demo [seconds per page] [screenshot prefix]: with a prefix each state is
// written as <prefix>-<n>.png (the window grabbed on its own).
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <clocale>
#include <functional>
#include <vector>

#include "controls/MonitorList.h"
#include "controls/forms/ui/ModulForm.h"
#include "controls/ui/ElementWidgets.h"
#include "elements/signal/ElLichtS.h"
#include "plant/AnlageGlob.h"
#include "plant/ModulFactory.h"
#include "plant/PlantLists.h"
#include "shell/StartUp.h"
#include "signals/IntfInfo.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    korvex::shell::StartUpModel();
    QWidget owner;
    korvex::forms::ui::InstallPropertyForms(&owner);

    std::vector<TElLichtS*> barriers;
    for (int i = 0; i < 3; ++i) {
        auto* ls = korvex::CreateElement<TElLichtS>();
        ls->SetElName("LS_Einlauf" + std::to_string(i + 1));
        ls->SetAbsPosOhneLastMove({100000 * i, 20000, 0});
        ls->SetSize({20000, 30000, 40000});
        ls->SetVisColorRun(i == 2 ? 0x0000FF : 0x00A000);
        ls->FEdiModulKom = {"Lichtschranke am Einlauf"};
        if (auto* s = dynamic_cast<TIntfInfo*>(ls->GetIntfInfo(0))) {
            s->SetUsed(true);
            s->SetArgu("E 1." + std::to_string(3 + i));
            s->SXX(true);
        }
        barriers.push_back(ls);
    }
    barriers[0]->FVisImageRec = TImageTypeRec::OfType(itPieSlice4, st1ZAchse, st2_NO);

    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    const QString prefix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTimer monitor;
    QObject::connect(&monitor, &QTimer::timeout, [] { EditedIntfsList().RefreshMonitorValsList(); });
    monitor.start(100);

    // The states shown one after the other.
    int shot = 0;
    std::vector<std::function<QWidget*()>> states;
    auto single = [&](int page) {
        return [&, page]() -> QWidget* {
            AnlageGlob().ReleaseGroupDummy();
            barriers[0]->EdiModulStart(nullptr);
            TModulForm* f = korvex::forms::ui::OpenForm(*barriers[0]);
            f->PageControl1->setCurrentIndex(page);
            f->move(20, 20);
            return f;
        };
    };
    for (int page = 0; page < 3; ++page) states.push_back(single(page));
    auto group = [&](int page) {
        return [&, page]() -> QWidget* {
            barriers[0]->EdiModulCancel();
            AnlageGlob().Selected.Clear();
            for (TElLichtS* b : barriers) AnlageGlob().Selected.Add(b);
            AnlageGlob().EditSelected(nullptr);
            TModulForm* f = korvex::forms::ui::OpenForm(*AnlageGlob().GroupDummy());
            f->PageControl1->setCurrentIndex(page);
            f->move(20, 20);
            return f;
        };
    };
    states.push_back(group(0));
    states.push_back(group(2));
    size_t next = 0;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (next > 0 && !prefix.isEmpty()) {
            QWidget* w = QApplication::activeWindow();
            for (QWidget* t : QApplication::topLevelWidgets())
                if (dynamic_cast<TModulForm*>(t) && t->isVisible()) w = t;
            if (w) w->grab().save(prefix + QStringLiteral("-%1.png").arg(++shot));
        }
        if (next >= states.size()) {
            app.quit();
            return;
        }
        QWidget* w = states[next++]();
        if (w) {
            w->show();
            w->raise();
            w->activateWindow();
        }
    });
    step.start(std::max(1, seconds) * 1000);
    if (seconds <= 0 && prefix.isEmpty()) {
        step.stop();
        states[0]()->show();
    }
    const int rc = app.exec();
    AnlageGlob().ReleaseGroupDummy();
    AnlageGlob().Selected.Clear();
    for (TElLichtS* b : barriers) b->EdiModulCancel();
    korvex::SetModulFormMaker({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The plant goes before the program's statics.
    korvex::ClearPlant();
    return rc;
}
