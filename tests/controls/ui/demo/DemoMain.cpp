// Shows the demo form and a nested progress step: korvex_controls_demo [seconds]. With a
// count of seconds it closes by itself (for a screenshot under a virtual display).
#include "demo/DemoForm.h"

#include "controls/ui/Buttons.h"
#include "core/ProgressMeldung.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    controls_demo::DemoForm form;
    form.move(20, 20);
    form.show();
    TProgressMeldungForm progress;
    progress.Install();
    progress.move(740, 20);
    korvex::TProgressScope outer("Compiliere", "Baustein :");
    for (const char* unit : {"OB1", "FC1", "FC2"}) TProgressMeldung::Instance().AktBau(unit);
    if (argc > 1) QTimer::singleShot(std::atoi(argv[1]) * 1000, &app, &QApplication::quit);
    return app.exec();
}
