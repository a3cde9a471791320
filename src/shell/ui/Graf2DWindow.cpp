/*
 * Puts a 2D graphic form into an MDI child window and keeps the two in step. The form holds the
 * bounds and window state: the constructor reads them from it, move, resize and state events write
 * them back, and the form's callbacks let it change its window. The window also builds the menus
 * for its form, whose check marks UpdateMenuStates takes afresh from the form's state.
 * InstallGraf2DWindows connects all this to the plant's visualization, which makes and finds
 * windows through the hooks set there.
 */
#include "shell/ui/Graf2DWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMenu>
#include <QMdiArea>
#include <QImage>

#include "core/platform/MainFormMessages.h"
#include "core/platform/MainFormSenders.h"
#include "core/platform/MessageQueue.h"
#include "shell/ui/HauptBaseForm.h"
#include "shell/ui/Graf3DWindow.h"
#include "shell/ui/MainItemMenus.h"

#include "core/MessageBoxes.h"
#include "plant/AnlageGlob.h"
#include "shell/Graf2DEditorHost.h"
#include "shell/MainMenuTable.h"
#include "views/VisuGlobals.h"
#include "views/AnlageVisu.h"
#include "views/ui/Graf2DForm.h"
#include "views/ui/GrafPropForm.h"

namespace korvex::shell::ui {

// The form comes first because title, bounds and state are read from it. The callbacks capture
// this window, and the form becomes its inner widget through setWidget.
TGraf2DWindow::TGraf2DWindow(QMdiArea* area, TAnlageVisu* part)
    : TMDIChildWindow(area, part), FForm(new views::ui::TGraf2DForm(ProjectGraf2DHost())) {
    setWidget(FForm);
    setWindowTitle(QString::fromStdString(FForm->Caption()));
    FForm->OnCaption = [this](const std::string& c) { setWindowTitle(QString::fromStdString(c)); };
    FForm->OnWindowBounds = [this](int32_t l, int32_t t, int32_t w, int32_t h) {
        // A maximized window ignores new bounds, as setting them would break the maximized
        // display.
        if (!isMaximized()) setGeometry(l, t, w, h);
    };
    FForm->OnClientSizeOfWindow = [this](int32_t w, int32_t h) {
        if (isMaximized()) showNormal();
        // The difference between window and form size is the frame, which is kept while the form
        // gets the wanted size. With a window of 420 x 340 around a form of 400 x 300, a request
        // for 500 x 350 makes the window 520 x 390.
        resize(size() - FForm->size() + QSize(w, h));
    };
    FForm->OnBringToFront = [this] { ShowWindow(); };
    // 2 is maximized and 1 minimized; any other value leaves the window as it is.
    FForm->OnWindowState = [this](int32_t state) {
        if (state == 2) showMaximized();
        else if (state == 1) showMinimized();
    };
    setGeometry(FForm->FLeft, FForm->FTop, FForm->FWidth, FForm->FHeight);
    // The state the section kept; the normal bounds stay for a later restore.
    if (FForm->FWState == 2) setWindowState(Qt::WindowMaximized);
    else if (FForm->FWState == 1) setWindowState(Qt::WindowMinimized);
    FStateConnection = connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        // Maximized wins when both flags are set; neither flag gives 0, the normal state.
        FForm->FWState = (now & Qt::WindowMaximized) ? 2 : (now & Qt::WindowMinimized) ? 1 : 0;
    });
    connect(FForm, &views::ui::TGraf2DForm::CloseRequested, this, [this] { close(); });
    MakeMenus();
    FormCreate();
}

// Adds an entry whose handler runs guarded: an exception must not leave a Qt slot, so it ends in
// an error box. The graphics are refreshed afterwards even when the handler failed, since it may
// have changed something before it threw.
QAction* TGraf2DWindow::Item(QMenu* menu, const QString& caption, std::function<void()> onClick) {
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, [f = std::move(onClick)] {
        try {
            f();
        } catch (const std::exception& e) {
            ErrorBox(e.what());
        }
        if (TAnlageVisu* v = AnlageVisu()) v->RefreshGrafik();
    });
    return a;
}

QAction* TGraf2DWindow::MainItem(QMenu* menu, const char* name, const QString& caption) {
    return FMainItems.Add(menu, name, caption);
}

// UpdateMenuStates uses FDim and FAttraktor, so it must not run before this method has set them.
void TGraf2DWindow::MakeMenus() {
    views::ui::TGraf2DForm& f = *FForm;
    // Wraps a function on the visualization so that the lookup happens at each click, and the
    // entry does nothing when there is none.
    auto visu = [](auto fn) {
        return [fn] {
            if (TAnlageVisu* v = AnlageVisu()) fn(*v);
        };
    };

    auto* bearbeiten = new QMenu(QStringLiteral("&Bearbeiten"), this);
    FChildMenus.push_back({20, bearbeiten});
    MainItem(bearbeiten, "MiUnDo");
    MainItem(bearbeiten, "MiReDo");
    Item(bearbeiten, QStringLiteral("Edit"), [] { AnlageGlob().EditSelected(nullptr); });
    MainItem(bearbeiten, "MiEditScript", QStringLiteral("Edit Script"));
    bearbeiten->addSeparator();
    MainItem(bearbeiten, "MIKopieren", QStringLiteral("Kopieren"));
    MainItem(bearbeiten, "MIEinfuegen", QStringLiteral("Einfügen"));
    MainItem(bearbeiten, "MILoeschen", QStringLiteral("Löschen"));
    Item(bearbeiten, QStringLiteral("Drehen/Spiegeln"), visu([](TAnlageVisu& v) { v.Drehen(); }));
    bearbeiten->addSeparator();
    MainItem(bearbeiten, "MIAlleKinderMarkieren", QStringLiteral("Alle Kinder markieren"));
    MainItem(bearbeiten, "MiNurdieKindermarkieren", QStringLiteral("Nur die Kinder markieren"));
    MainItem(bearbeiten, "Allemarkieren1", QStringLiteral("Alle markieren"));
    MainItem(bearbeiten, "Markierungumkehren1", QStringLiteral("Markierung umkehren"));
    bearbeiten->addSeparator();
    Item(bearbeiten, QStringLiteral("Ausblenden"), visu([&f](TAnlageVisu& v) { v.Ausblenden(&f); }));
    Item(bearbeiten, QStringLiteral("Kinder ausblenden"), visu([&f](TAnlageVisu& v) { v.KinderAusblenden(&f); }));
    Item(bearbeiten, QStringLiteral("Einblenden"), visu([&f](TAnlageVisu& v) { v.Einblenden(&f); }));
    Item(bearbeiten, QStringLiteral("Mit Kindern einblenden"), visu([&f](TAnlageVisu& v) { v.KinderEinblenden(&f); }));
    bearbeiten->addSeparator();
    MainItem(bearbeiten, "MiSuchen");
    bearbeiten->addSeparator();
    MainItem(bearbeiten, "MiAusrichten", QStringLiteral("Ausrichten"));
    Item(bearbeiten, QStringLiteral("In Bildmitte anzeigen"), [&f] { f.InBildMitteAnzeigen(false); });
    // Hidden from the user, but MenuAction still finds it, because that search does not look at
    // visibility.
    Item(bearbeiten, QStringLiteral("VScroll_100"), [&f] { f.VertScrollPosSetzen(100); })->setVisible(false);

    QMenu* anlage = MakeAnlageMenu(this, FMainItems, {.ElementTree = true, .Fluids = true}, [this] { UpdateMenuStates(); });
    FChildMenus.push_back({40, anlage});

    auto* ansicht = new QMenu(QStringLiteral("A&nsicht"), this);
    FChildMenus.push_back({120, ansicht});
    MainItem(ansicht, "MISymbolleiste");
    MainItem(ansicht, "MIStatusleiste");
    ansicht->addSeparator();
    QMenu* dim = ansicht->addMenu(QStringLiteral("&Dimension"));
    auto* dims = new QActionGroup(this);
    // The order must match the index test in UpdateMenuStates: 0 is XY, 1 is YZ, 2 is XZ.
    const std::tuple<const char*, TBlickRichtung, const char*> planes[] = {
        {"&X - Y", brXY, "#110716_0603"}, {"&Y - Z", brYZ, "#110716_0604"}, {"X - &Z", brXZ, "#110716_0605"}};
    int i = 0;
    for (const auto& [caption, r, key] : planes) {
        // Direction and key are copied into the handler, which runs long after this loop and its
        // table are gone.
        QAction* a = Item(dim, QString::fromUtf8(caption), [this, &f, r = r, key = key] {
            if (f.FreezeDim) {
                WarningBox(std::string(key) + "\r\nRichtungsänderung nicht erlaubt, Fenster ist fixiert", 11043);
                // Qt has already moved the check mark to the clicked entry. If the frozen window
                // looks along XY and "Y - Z" is clicked, this puts the mark back on "X - Y".
                UpdateMenuStates();
                return;
            }
            f.BlickRichtungSetzen(r);
        });
        a->setCheckable(true);
        dims->addAction(a);
        FDim[i++] = a;
    }
    Item(ansicht, QStringLiteral("Stark Vergrößern"), [] {
        if (TAnlageVisu* v = AnlageVisu()) v->SetCursorMode(cmZoomIn);
    });
    Item(ansicht, QStringLiteral("Stark Verkleinern"), [&f] { f.ZoomMinus(4); });
    Item(ansicht, QStringLiteral("Ver&grössern"), [&f] { f.ZoomPlus(); });
    Item(ansicht, QStringLiteral("Ver&kleinern"), [&f] { f.ZoomMinus(0.2); });
    Item(ansicht, QStringLiteral("&Zoom anpassen"), [&f] { f.ZoomAnpassen(); });
    Item(ansicht, QStringLiteral("&Fenster anpassen"), [&f] { f.FensterAnpassen(); });
    FAttraktor = Item(ansicht, QStringLiteral("Attraktor "), [this, &f] {
        // The new value is the opposite of the form's own flag, not the check mark, which Qt has
        // toggled by now; the update then aligns the mark with the form.
        f.AttraktorFolgen(!f.FAttraktorEnabled);
        UpdateMenuStates();
    });
    FAttraktor->setCheckable(true);

    for (const TChildMenu& c : FChildMenus)
        connect(c.Menu, &QMenu::aboutToShow, this, [this] { UpdateMenuStates(); });
    connect(dim, &QMenu::aboutToShow, this, [this] { UpdateMenuStates(); });
}

void TGraf2DWindow::UpdateMenuStates() {
    FMainItems.UpdateStates();
    const TBlickRichtung r = FForm->BlickDirect();
    for (int i = 0; i < 3; ++i) FDim[i]->setChecked(r == (i == 0 ? brXY : i == 1 ? brYZ : brXZ));
    FAttraktor->setChecked(FForm->FAttraktorEnabled);
}

// Searches each child menu level by level and returns the first entry with this caption, or null.
// An entry that opens a submenu is searched through but never returned itself.
QAction* TGraf2DWindow::MenuAction(const QString& caption) const {
    for (const TChildMenu& c : FChildMenus) {
        std::vector<QMenu*> menus{c.Menu};
        // The list grows during the search, so it is walked by index; push_back could invalidate
        // iterators.
        for (std::size_t i = 0; i < menus.size(); ++i)
            for (QAction* a : menus[i]->actions()) {
                if (a->menu()) menus.push_back(a->menu());
                else if (MenuItemCaption(*a) == caption) return a;
            }
    }
    return nullptr;
}

// The state handler uses FForm, and Qt would drop the connection only in the QObject destructor.
// Cutting it here keeps a late state change from reaching a window that is already partly
// destroyed.
TGraf2DWindow::~TGraf2DWindow() { disconnect(FStateConnection); }

TGrafxDForm& TGraf2DWindow::FramedGraf() { return *FForm; }

int32_t TGraf2DWindow::GrafNum() const { return FForm->GrafNum(); }

// The focus goes on to the form, so that key presses reach the graphic.
void TGraf2DWindow::ShowWindow() {
    TMDIChildWindow::ShowWindow();
    FForm->setFocus();
}

void TGraf2DWindow::CloseWindow() {
    FForm->BeginClose();
    TMDIChildWindow::CloseWindow();
}

std::string TGraf2DWindow::IniSection() const { return FForm->IniSectionName(); }

// Stores normal bounds only. A window of 400 x 300 that is then maximized leaves 400 x 300 in the
// form, which the constructor can use as the size to restore to.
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

// The two messages are queued rather than handled here. The view direction is read while posting,
// so the message carries the value at activation.
void TGraf2DWindow::MDIActivate() {
    FForm->Activated();
    UpdateMenuStates();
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

// grab() has the form paint itself, so other windows lying over it do not appear on the page.
void TGraf2DWindow::PrintDoc() {
    // What the window shows, without its scroll bars, on one page.
    const QImage shot = FForm->grab(QRect(0, 0, FForm->ClientWidth(), FForm->ClientHeight())).toImage();
    PrintFitToPage(this, QStringLiteral("%1 - %2").arg(QStringLiteral("Korvex"), QStringLiteral("Anlage")), shot);
}

// SetData must come first, as GetData is given no form of its own. It is called only after the
// dialog was accepted, so cancelling skips it.
void TGraf2DWindow::GrafikPropsClick() {
    views::ui::TGrafPropForm dlg(this);
    dlg.SetData(*FForm);
    if (dlg.exec() == QDialog::Accepted) dlg.GetData();
}

// Returns the first window with this number, or null when there is none or no area. The cast
// passes over subwindows of other kinds.
TGraf2DWindow* FindGrafik(QMdiArea* area, int32_t grafNum) {
    if (!area) return nullptr;
    for (QMdiSubWindow* w : area->subWindowList())
        if (auto* g = qobject_cast<TGraf2DWindow*>(w); g && g->GrafNum() == grafNum) return g;
    return nullptr;
}

// The hooks keep the addresses of the visualization and the area, so both must outlive any call
// through them.
void InstallGraf2DWindows(TAnlageVisu& visu, QMdiArea* area) {
    TAnlageVisu* part = &visu;
    visu.SetWindowMaker([part, area](int32_t grafNum) -> IProjectPartWindow* {
        // The sign picks the kind of window: -1 makes a 3D window, 0 or 3 a 2D one. The number
        // itself is not handed on.
        if (grafNum < 0) return new TGraf3DWindow(area, part);
        return new TGraf2DWindow(area, part);
    });
    visu.ActiveChild = [area]() -> IProjectPartWindow* {
        // Null when no subwindow is active or the active one is not a TMDIChildWindow.
        return dynamic_cast<TMDIChildWindow*>(area ? area->activeSubWindow() : nullptr);
    };
    // Finds the window that frames this very form by comparing addresses, not graphic numbers; a
    // form without a window here opens no dialog.
    visu.ShowGraf2DProps = [area](TGraf2DForm& f) {
        for (QMdiSubWindow* w : area->subWindowList())
            if (auto* g = qobject_cast<TGraf2DWindow*>(w); g && g->FramedGraf().AsGraf2D() == &f) g->GrafikPropsClick();
    };
}

}  // namespace korvex::shell::ui
