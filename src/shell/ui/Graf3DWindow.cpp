#include "shell/ui/Graf3DWindow.h"

#include <algorithm>

#include <QActionGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QMdiArea>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "core/MessageBoxes.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/WindowHooks.h"
#include "shell/ui/HauptBaseForm.h"
#include "views/AnlageVisu.h"
#include "views/ui/Graf3DWidget.h"
#include "views/ui/GLAuswahlForm.h"
#include "views/ui/GrafProp3DForm.h"

namespace korvex::shell::ui {

namespace {

class TFramed3DWidget : public views::ui::TGraf3DWidget {
public:
    explicit TFramed3DWidget(TGraf3DWindow* frame) : FFrame(frame) {}
    void SavePlacement(TZqIniFile&, const std::string&) override { FFrame->TMDIChildWindow::SaveIni(); }
    void ReadPlacement() override { FFrame->TMDIChildWindow::ReadIni(); }

private:
    TGraf3DWindow* FFrame;
};

}  // namespace

TGraf3DWindow::TGraf3DWindow(QMdiArea* area, TAnlageVisu* part)
    : TMDIChildWindow(area, part), FWidget(new TFramed3DWidget(this)) {
    if (views::ui::TGraf3DWidget::OpenGlAvailable()) {
        setWidget(FWidget);
    } else {
        // The window and its commands stay; only the drawing needs OpenGL.
        auto* note = new QLabel(QStringLiteral("OpenGL ist auf diesem Bildschirm nicht verfügbar."), this);
        note->setAlignment(Qt::AlignCenter);
        setWidget(note);
        // Kept out of the window: an OpenGL widget in it would make the window draw
        // through OpenGL as well.
        FDetached.reset(FWidget);
    }
    setWindowTitle(QStringLiteral("3D-Ansicht"));
    resize(600, 450);
    KeepInsideArea();
    connect(FWidget, &views::ui::TGraf3DWidget::CloseWanted, this, [this] { close(); });
    connect(FWidget, &views::ui::TGraf3DWidget::FrontWanted, this, [this] { ShowWindow(); });
    connect(FWidget, &views::ui::TGraf3DWidget::AttraktorChecked, this, [this](bool v) {
        if (FAttraktor) FAttraktor->setChecked(v);
    });
    MakeMenus();
    FormCreate();
    // A window restored with the project keeps the camera of the play space.
    FWidget->FormCreate(ReadingLocalIni());
    if (ReadingLocalIni()) TMDIChildWindow::ReadIni();
}

TGraf3DWindow::~TGraf3DWindow() {
    // The project may let the window go before Qt deletes it: the pictures go with the
    // drawing area either way.
    FDetached.reset();
}

void TGraf3DWindow::KeepInsideArea() {
    // The area placed the window at the frame's first size, beside the windows already
    // open: grown to its own size it may reach out of the area, where the user cannot see
    // the plant it frames. It moves back in (and shrinks to an area smaller than itself).
    QMdiArea* area = mdiArea();
    if (!area || !area->isVisible()) return;
    const QRect view = area->viewport()->rect();
    if (view.isEmpty()) return;
    QRect g = geometry();
    g.setSize(g.size().boundedTo(view.size()));
    if (g.right() > view.right()) g.moveRight(view.right());
    if (g.bottom() > view.bottom()) g.moveBottom(view.bottom());
    g.moveTopLeft({std::max(g.left(), 0), std::max(g.top(), 0)});
    setGeometry(g);
}

TGrafxDForm& TGraf3DWindow::FramedGraf() { return *FWidget; }

std::string TGraf3DWindow::IniSection() const { return views::ui::TGraf3DWidget::IniSection(); }

void TGraf3DWindow::MakeMenus() {
    views::ui::TGraf3DWidget& w = *FWidget;
    auto* ansicht = new QMenu(QStringLiteral("A&nsicht"), this);
    FChildMenus.push_back({120, ansicht});
    auto* mode = new QActionGroup(this);
    FLinien = ansicht->addAction(QStringLiteral("&Linien"), this, [&w] { w.SetFillMode(false); });
    FGefuellt = ansicht->addAction(QStringLiteral("&Gefüllt"), this, [&w] { w.SetFillMode(true); });
    for (QAction* a : {FLinien, FGefuellt}) {
        a->setCheckable(true);
        mode->addAction(a);
    }
    ansicht->addSeparator();
    FAttraktor = ansicht->addAction(QStringLiteral("Attraktor"), this, [this, &w] {
        try {
            w.AttraktorClick();
        } catch (const std::exception& e) {
            ErrorBox(e.what());
        }
        UpdateMenuStates();
    });
    FAttraktor->setCheckable(true);
    ansicht->addAction(QStringLiteral("3D-Blickwinkel"), this, [this] { BlickwinkelClick(); });
    ansicht->addAction(QStringLiteral("&Ausgangsposition"), this, [&w] { w.Ausgangsposition(); });
    connect(ansicht, &QMenu::aboutToShow, this, [this] { UpdateMenuStates(); });
    UpdateMenuStates();
}

void TGraf3DWindow::UpdateMenuStates() {
    FGefuellt->setChecked(FWidget->FillMode());
    FLinien->setChecked(!FWidget->FillMode());
    FAttraktor->setChecked(FWidget->FAttraktorEnabled);
}

QAction* TGraf3DWindow::MenuAction(const QString& caption) const {
    for (const TChildMenu& c : FChildMenus)
        for (QAction* a : c.Menu->actions())
            if (a->text() == caption) return a;
    return nullptr;
}

void TGraf3DWindow::BlickwinkelClick() {
    views::ui::TGraf3DWidget& w = *FWidget;
    // The camera as it is now is kept in the unnamed slot, for a cancel to return to.
    if (w.AktBlickName.empty()) w.SaveIniBlick("");
    views::ui::TGLAuswahlForm dlg(&w, this);
    dlg.SelName = w.AktBlickName;
    if (dlg.exec() != QDialog::Accepted) w.ReadIniBlick("", 100);
}

void TGraf3DWindow::ShowWindow() {
    TMDIChildWindow::ShowWindow();
    if (!FShown) {
        FShown = true;
        FWidget->GrafikRegisterBilder();
        if (TAnlageVisu* v = AnlageVisu()) v->RefreshGrafik();
    }
    FWidget->setFocus();
}

void TGraf3DWindow::CloseWindow() {
    FWidget->BeginClose();
    TMDIChildWindow::CloseWindow();
}

void TGraf3DWindow::MDIActivate() {
    UpdateMenuStates();
    TMDIChildWindow::MDIActivate();
}

void TGraf3DWindow::closeEvent(QCloseEvent* e) {
    // A window the user closes does not reopen with the project.
    if (Linked()) FWidget->ClosedByUser();
    FWidget->BeginClose();
    TMDIChildWindow::closeEvent(e);
}

QImage TGraf3DWindow::PrintImage() {
    QImage img = FWidget->isVisible() ? FWidget->FrameImage().convertToFormat(QImage::Format_RGB32) : QImage();
    if (img.isNull()) {
        img = QImage(std::max(FWidget->width(), 1), std::max(FWidget->height(), 1), QImage::Format_RGB32);
        img.fill(Qt::white);
    }
    QPainter p(&img);
    const TProjekt* pr = Projekt();
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")) +
                         QStringLiteral("   ") + QString::fromStdString(pr ? pr->ProjektDir() : std::string());
    p.setPen(Qt::black);
    p.drawText(QPoint(4, p.fontMetrics().ascent() + 2), line);
    return img;
}

void TGraf3DWindow::PrintDoc() {
    ShowWindow();
    PrintFitToPage(this, QStringLiteral("%1 - %2").arg(QStringLiteral("Korvex"), QStringLiteral("Anlage")), PrintImage());
}

TGraf3DWindow* FindGraf3D(QMdiArea* area) {
    if (!area) return nullptr;
    for (QMdiSubWindow* w : area->subWindowList())
        if (auto* g = qobject_cast<TGraf3DWindow*>(w)) return g;
    return nullptr;
}

void InstallGraf3DWindow(TAnlageVisu& visu, QMdiArea* area) {
    visu.ShowGraf3DProps = [area](TGrafxDForm& f) {
        TGraf3DWindow* w = FindGraf3D(area);
        if (!w || &w->FramedGraf() != &f) return;
        views::ui::TGrafProp3dForm dlg(w);
        dlg.SetData(w->Widget());
        dlg.exec();
    };
    platform::InstallWindowHook("Graf3D", [](const platform::MainFormMessage&) -> int64_t {
        if (TAnlageVisu* v = AnlageVisu()) v->FormAdd(-1);
        return 0;
    });
}

}  // namespace korvex::shell::ui
