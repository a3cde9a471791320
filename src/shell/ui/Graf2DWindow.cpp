#include "shell/ui/Graf2DWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "core/platform/MessageQueue.h"
#include "shell/ui/HauptBaseForm.h"

#include "shell/Graf2DEditorHost.h"
#include "views/AnlageVisu.h"
#include "views/ui/Graf2DForm.h"
#include "views/ui/GrafPropForm.h"

namespace korvex::shell::ui {

TGraf2DWindow::TGraf2DWindow(QMdiArea* area, TAnlageVisu* part)
    : TMDIChildWindow(area, part), FForm(new views::ui::TGraf2DForm(ProjectGraf2DHost())) {
    setWidget(FForm);
    setWindowTitle(QString::fromStdString(FForm->Caption()));
    FForm->OnCaption = [this](const std::string& c) { setWindowTitle(QString::fromStdString(c)); };
    FForm->OnWindowBounds = [this](int32_t l, int32_t t, int32_t w, int32_t h) {
        if (!isMaximized()) setGeometry(l, t, w, h);
    };
    FForm->OnClientSizeOfWindow = [this](int32_t w, int32_t h) {
        if (isMaximized()) showNormal();
        resize(size() - FForm->size() + QSize(w, h));
    };
    FForm->OnBringToFront = [this] { ShowWindow(); };
    setGeometry(FForm->FLeft, FForm->FTop, FForm->FWidth, FForm->FHeight);
    connect(FForm, &views::ui::TGraf2DForm::CloseRequested, this, [this] { close(); });
    FormCreate();
}

TGraf2DWindow::~TGraf2DWindow() = default;

TGrafxDForm& TGraf2DWindow::FramedGraf() { return *FForm; }

int32_t TGraf2DWindow::GrafNum() const { return FForm->GrafNum(); }

void TGraf2DWindow::ShowWindow() {
    TMDIChildWindow::ShowWindow();
    FForm->setFocus();
}

void TGraf2DWindow::CloseWindow() {
    FForm->BeginClose();
    TMDIChildWindow::CloseWindow();
}

std::string TGraf2DWindow::IniSection() const { return FForm->IniSectionName(); }

void TGraf2DWindow::KeepBounds() {
    if (isMaximized() || isMinimized()) return;
    FForm->FLeft = x();
    FForm->FTop = y();
    FForm->FWidth = width();
    FForm->FHeight = height();
}

void TGraf2DWindow::moveEvent(QMoveEvent* e) {
    TMDIChildWindow::moveEvent(e);
    KeepBounds();
}

void TGraf2DWindow::resizeEvent(QResizeEvent* e) {
    TMDIChildWindow::resizeEvent(e);
    KeepBounds();
}

void TGraf2DWindow::closeEvent(QCloseEvent* e) {
    // A window the user closes does not reopen with the project.
    if (Linked()) FForm->ClosedByUser();
    TMDIChildWindow::closeEvent(e);
}

void TGraf2DWindow::MDIActivate() {
    TMDIChildWindow::MDIActivate();
    platform::MainFormQueue().Post({msg::CmAnlShowSelected, 0, 0, nullptr});
    platform::MainFormQueue().Post({msg::CmTbDim, FForm->BlickDirect(), 0, nullptr});
}

void TGraf2DWindow::MDIDeactivate() {
    TMDIChildWindow::MDIDeactivate();
    platform::SendCmHptMsgBar1Text(4, "");
    platform::SendCmHptMsgBar1Text(5, "");
}

int32_t TGraf2DWindow::HelpContext() const { return FForm->GraphikHelpKontext(); }

void TGraf2DWindow::PrintDoc() {
    QPrinter printer;
    printer.setDocName(QStringLiteral("Korvex - Anlage"));
    if (!ExecPrintDialog(this, printer)) return;
    QPainter p(&printer);
    const QPixmap shot = FForm->grab();
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize fit = shot.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(QPoint(0, 0), fit), shot);
}

void TGraf2DWindow::GrafikPropsClick() {
    views::ui::TGrafPropForm dlg(this);
    dlg.SetData(*FForm);
    if (dlg.exec() == QDialog::Accepted) dlg.GetData();
}

TGraf2DWindow* FindGrafik(QMdiArea* area, int32_t grafNum) {
    if (!area) return nullptr;
    for (QMdiSubWindow* w : area->subWindowList())
        if (auto* g = qobject_cast<TGraf2DWindow*>(w); g && g->GrafNum() == grafNum) return g;
    return nullptr;
}

void InstallGraf2DWindows(TAnlageVisu& visu, QMdiArea* area) {
    TAnlageVisu* part = &visu;
    visu.SetWindowMaker([part, area](int32_t grafNum) -> IProjectPartWindow* {
        if (grafNum < 0) return nullptr;  // the 3D window comes with its own piece
        return new TGraf2DWindow(area, part);
    });
    visu.ActiveChild = [area]() -> IProjectPartWindow* {
        return dynamic_cast<TMDIChildWindow*>(area ? area->activeSubWindow() : nullptr);
    };
    visu.ShowGraf2DProps = [area](TGraf2DForm& f) {
        for (QMdiSubWindow* w : area->subWindowList())
            if (auto* g = qobject_cast<TGraf2DWindow*>(w); g && g->FramedGraf().AsGraf2D() == &f) g->GrafikPropsClick();
    };
}

}  // namespace korvex::shell::ui
