#include "shell/ui/Graf2DWindow.h"

#include <QMdiArea>

#include "views/ui/Graf2DForm.h"
#include "views/ui/GrafPropForm.h"

#include <QLineEdit>

namespace korvex::shell::ui {

namespace {
QString DefaultName(int32_t grafNum) { return QStringLiteral("Grafik %1").arg(grafNum + 1); }
}  // namespace

TGraf2DWindow::TGraf2DWindow(QMdiArea* area, int32_t grafNum)
    : TMDIChildWindow(area, nullptr), FForm(new views::ui::TGraf2DForm(grafNum)) {
    setWidget(FForm);
    setWindowTitle(DefaultName(grafNum));
    resize(640, 420);
    connect(FForm, &views::ui::TGraf2DForm::CloseRequested, this, [this] { close(); });
    FormCreate();
    FForm->GrafikRegisterBilder();
}

TGraf2DWindow::~TGraf2DWindow() = default;

int32_t TGraf2DWindow::GrafNum() const { return FForm->GrafNum(); }

void TGraf2DWindow::GrafikPropsClick() {
    views::ui::TGrafPropForm dlg(this);
    dlg.SetData(*FForm, windowTitle().toStdString());
    if (dlg.exec() == QDialog::Accepted) {
        const std::string name = dlg.EditName->text().trimmed().toStdString();
        setWindowTitle(name.empty() ? DefaultName(GrafNum()) : QString::fromStdString(name));
    }
}

TGraf2DWindow* FindGrafik(QMdiArea* area, int32_t grafNum) {
    if (!area) return nullptr;
    for (QMdiSubWindow* w : area->subWindowList())
        if (auto* g = qobject_cast<TGraf2DWindow*>(w); g && g->GrafNum() == grafNum) return g;
    return nullptr;
}

TGraf2DWindow* ShowGrafik(QMdiArea* area, int32_t grafNum) {
    if (grafNum < 0 || grafNum > 15 || !area) return nullptr;
    TGraf2DWindow* g = FindGrafik(area, grafNum);
    if (!g) g = new TGraf2DWindow(area, grafNum);
    g->show();
    area->setActiveSubWindow(g);
    g->Form().setFocus();
    return g;
}

}  // namespace korvex::shell::ui
