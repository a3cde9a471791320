// Mirtane, the editor of a project's comment: started by Korvex with the comment file's full
// path, closed by Korvex over the session bus (or by its user).

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "companions/comment-editor/ui/MirtaneBus.h"
#include "companions/comment-editor/ui/MirtaneForm.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Projekt Kommentar"));
    const QStringList args = QApplication::arguments();
    korvex::mirtane::ui::TPrjKomEditForm form(args.size() > 1 ? args.at(1) : QString());
    // The window closes first; the program ends a moment later, so that the answer to a
    // close request still leaves.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app,
                     [] { QTimer::singleShot(200, qApp, &QCoreApplication::quit); });
    korvex::mirtane::ui::TMirtaneBus bus(form);
    if (std::string why; !bus.Start(why)) std::fprintf(stderr, "Mirtane: %s\n", why.c_str());
    form.show();
    return QApplication::exec();
}
