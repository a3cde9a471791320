#include "shell/ui/FormHaupt.h"

#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "core/Atom.h"
#include "core/ErrorNumbers.h"
#include "core/FormatText.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "couplings/ui/TCPIPServerForm.h"
#include "plant/SimGlobals.h"
#include "plant/UnDo.h"
#include "shell/AnlageEdit.h"
#include "shell/History.h"
#include "shell/MdiChildPlacement.h"
#include "shell/ui/AusrichtenForm.h"
#include "shell/ui/ElemCopyForms.h"
#include "shell/ui/Graf2DWindow.h"
#include "shell/ui/MdiChildWindow.h"
#include "shell/ui/QtMessageService.h"
#include "views/AnlageVisu.h"
#include "views/Graf2DForm.h"
#include "views/VisuGlobals.h"
#include "views/ui/SelectNewElemForm.h"

namespace korvex::shell::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QColor ColorOf(uint32_t bgr) {
    // Colours as the model gives them: 0x00BBGGRR.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

// The status image of field 0: green running, red stopped, yellow halted at a breakpoint.
QPixmap StatusPixmap(int32_t image) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(image == 0 ? QColor(0, 170, 0) : image == 2 ? QColor(230, 190, 0) : QColor(200, 0, 0));
    p.setPen(Qt::black);
    p.drawEllipse(1, 1, 12, 12);
    return pm;
}

}  // namespace

TFormHaupt::TFormHaupt(std::vector<std::string> args, QWidget* parent)
    : QMainWindow(parent), FArgs(std::move(args)) {
    setWindowTitle(QStringLiteral("Korvex"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FMdiArea = new QMdiArea(central);
    layout->addWidget(FMdiArea, 1);
    setCentralWidget(central);
    MakeStatusBars();
    layout->addWidget(FStatusBar2);
    FCore = std::make_unique<TMainFormCore>(*this);
    // A jump from a property form to another window first closes a form shown modally.
    FCore->SetHandler(korvex::msg::CMCloseIfModal, [](const korvex::platform::MainFormMessage&) -> int64_t {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        return 0;
    });
    InstallElemCopyDialogs(this);
    MakeMenus();
    MakeToolBar();
    // The views make their 2D windows here; the menu entries take the windows' names.
    if (TAnlageVisu* visu = AnlageVisu()) {
        InstallGraf2DWindows(*visu, FMdiArea);
        visu->RefreshGrafikMenu = [this] { RefreshGrafikMenu(); };
    }
    RefreshGrafikMenu();
    ShowRunDisplay(FCore->Commands().RunDisplay());
    resize(1024, 700);
    qApp->installEventFilter(this);
}

TFormHaupt::~TFormHaupt() {
    qApp->removeEventFilter(this);
    // The project closes its windows while the MDI area still exists.
    FCore.reset();
}

bool TFormHaupt::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Drop:
            if (FCore) FCore->UserInput();
            break;
        case QEvent::MouseMove:
            if (FCore && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) FCore->UserInput();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- building ------------------------------------------------------------------------------

QAction* TFormHaupt::Act(QMenu* menu, const QString& caption, std::function<void()> onClick,
                         const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    if (onClick)
        connect(a, &QAction::triggered, this, [onClick = std::move(onClick)] {
            onClick();
            // A command may have changed the plant (undo, paste, delete ...): the views
            // redraw at once, not only at the next redraw of a running plant.
            if (TAnlageVisu* visu = AnlageVisu()) visu->RefreshGrafik();
        });
    else
        a->setEnabled(false);  // its window or command comes with a later part of the program
    return a;
}

void TFormHaupt::MakeMenus() {
    TMainFormCore& core = *FCore;
    TSimCommands& cmd = core.Commands();
    QMenuBar* bar = menuBar();

    QMenu* projekt = bar->addMenu(Q("&Projekt"));
    Act(projekt, Q("&Neu"), [&core] { core.ProjektNeu(); });
    Act(projekt, Q("Ö&ffnen"), [this] { ProjektOeffnenClick(); });
    FHistoryMenu = projekt->addMenu(Q("N&eu öffnen"));
    connect(projekt, &QMenu::aboutToShow, this, [this] { FillProjectHistoryMenu(); });
    Act(projekt, Q("&Alles speichern"), [&core] { core.AllesSpeichern(); }, QKeySequence(Qt::SHIFT | Qt::Key_F2));
    Act(projekt, Q("Speichern &unter..."), [this] { SpeichernUnterClick(); });
    Act(projekt, Q("Dateien &hinzufügen"), [this] { DateienHinzufuegenClick(); });
    Act(projekt, Q("Kommentar"), [&core] { core.Kommentar(); });
    QMenu* imp = projekt->addMenu(Q("&Importieren"));
    imp->setEnabled(false);
    QMenu* exp = projekt->addMenu(Q("E&xportieren"));
    exp->setEnabled(false);
    Act(projekt, Q("Konsistenz prüfen"), [&core] { core.Projekt().KonsistenzClick(); });
    Act(projekt, Q("D&rucken..."), [this] { DruckenClick(); });
    Act(projekt, Q("Eigenschaften"));
    projekt->addSeparator();
    Act(projekt, Q("&Beenden"), [this] { close(); });

    QMenu* bearbeiten = bar->addMenu(Q("&Bearbeiten"));
    // The plant editor's commands; an error of one is shown, the plant stays as it was.
    const auto editor = [](void (TAnlageEdit::*command)()) {
        return [command] {
            TAnlageEdit* e = AnlageEdit();
            if (!e) return;
            try {
                (e->*command)();
            } catch (const std::exception& ex) {
                ErrorBox(ex.what());
            }
        };
    };
    Act(bearbeiten, Q("UnDo"), [] { if (UnDoList().UnDoPossible()) UnDoList().UnDo(); }, QKeySequence::Undo);
    Act(bearbeiten, Q("ReDo"), [] { if (UnDoList().ReDoPossible()) UnDoList().ReDo(); }, QKeySequence::Redo);
    for (const char* c : {"Edit", "Edit Script"}) Act(bearbeiten, Q(c));
    Act(bearbeiten, Q("Kopieren"), editor(&TAnlageEdit::Kopieren), QKeySequence::Copy);
    Act(bearbeiten, Q("Einfügen"), editor(&TAnlageEdit::Einfuegen), QKeySequence::Paste);
    Act(bearbeiten, Q("Löschen"), editor(&TAnlageEdit::Loeschen), QKeySequence::Delete);
    for (const char* c : {"Alle Kinder markieren", "Nur die Kinder markieren "}) Act(bearbeiten, Q(c));
    Act(bearbeiten, Q("Alle markieren"), editor(&TAnlageEdit::AlleMarkieren), QKeySequence::SelectAll);
    for (const char* c : {"Markierung umkehren", "Ausblenden", "Kinder Ausblenden", "Einblenden",
                          "Mit Kinder Einblenden", "Suchen && Ersetzen"})
        Act(bearbeiten, Q(c));
    Act(bearbeiten, Q("Ausrichten"), [this] { GetAusrichtenForm(this).exec(); });
    Act(bearbeiten, Q("In Bildmitte anzeigen"));

    QMenu* anlage = bar->addMenu(Q("&Anlage"));
    FStartStop = Act(anlage, Q("St&art / Stop"), [&cmd] { cmd.AStartStopExecute(); }, QKeySequence(Qt::Key_F4));
    FStartStop->setCheckable(true);
    connect(anlage, &QMenu::aboutToShow, this, [this] { FStartStop->setChecked(SimGlobals().Status() == Run); });
    Act(anlage, Q("Langsamer"), [&cmd] { cmd.ALangsamerExecute(); }, QKeySequence(Qt::Key_F6));
    Act(anlage, Q("Schneller"), [&cmd] { cmd.ASchnellerExecute(); }, QKeySequence(Qt::Key_F7));
    Act(anlage, Q("Echte Zeit"), [&cmd] { cmd.AEchteZeitExecute(); }, QKeySequence(Qt::Key_F8));
    QMenu* andere = anlage->addMenu(Q("E&rweitert"));
    Act(andere, Q("Zeitlupe 100:1"), [&cmd] { cmd.AZeitlupe100Execute(); });
    Act(andere, Q("Zeitlupe 10:1"), [&cmd] { cmd.AZeitlupe10Execute(); });
    Act(andere, Q("E&chte Zeit"), [&cmd] { cmd.AEchteZeitExecute(); });
    Act(andere, Q("Zeitraffer 1:10"), [&cmd] { cmd.AZeitraffer10Execute(); });
    Act(andere, Q("Zeitraffer 1:100"), [&cmd] { cmd.AZeitraffer100Execute(); });
    anlage->addSeparator();
    Act(anlage, Q("Neues E&lement"), [this] { views::ui::ShowSelectNewElemForm(this); });
    Act(anlage, Q("&Elementbaum"), {}, QKeySequence(Qt::CTRL | Qt::Key_D));
    for (const char* c : {"Gruppen", "Medien", "Fluids", "Adressen&tabelle"}) Act(anlage, Q(c));
    QMenu* dyns = anlage->addMenu(Q("&Dynamiks"));
    Act(dyns, Q("Normale löschen"), [&cmd] { cmd.DeleteProducts(TProductKind::Normal); });
    Act(dyns, Q("Speicherbare löschen"), [&cmd] { cmd.DeleteProducts(TProductKind::Storable); });
    Act(dyns, Q("Kontinuierliche Löschen"), [&cmd] { cmd.DeleteProducts(TProductKind::Continuous); });
    Act(dyns, Q("Alle sichtbar machen"));
    Act(dyns, Q("Reset IDs"), [] { TAllAtomIds::IdManager().ResetDynamiksID(); });
    Act(anlage, Q("Reset Ze&it"), [&cmd] { cmd.AResetZeitExecute(); });
    // Stop has its own key (F5) and no menu item.
    auto* stop = new QAction(Q("Stop"), this);
    stop->setShortcut(QKeySequence(Qt::Key_F5));
    connect(stop, &QAction::triggered, this, [&cmd] { cmd.AStopExecute(); });
    addAction(stop);

    QMenu* grafik = bar->addMenu(Q("&Grafik"));
    Act(grafik, Q("Eigenschaften"), [] {
        if (TAnlageVisu* visu = AnlageVisu()) visu->GrafikPropsClick();
    });
    Act(grafik, Q("3D-Ansicht"));
    for (int i = 0; i < GrafCount; ++i)
        FGrafikItems[static_cast<std::size_t>(i)] = Act(
            grafik, QStringLiteral("Grafik %1").arg(i + 1),
            [i] {
                if (TAnlageVisu* visu = AnlageVisu()) visu->GrafXClick(i);
            },
            i < 9 ? QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)) : QKeySequence());

    QMenu* sps = bar->addMenu(Q("&SPS"));
    for (const char* c : {"S&ymboltabelle", "&Querverweise", "&Umverdrahten", "&Reset SPS", "SPS ur&löschen",
                          "Drucken", "Bausteine im AS", "&CPU-Eigenschaften"})
        Act(sps, Q(c));
    sps->addSeparator();
    Act(sps, Q("Externe SPS"));
    Act(sps, Q("Erstell-Makros"));

    QMenu* baustein = bar->addMenu(Q("Baustein"));
    Act(baustein, Q("&Neu"));
    Act(baustein, Q("Ö&ffnen"), {}, QKeySequence(Qt::Key_F3));
    FBlockHistoryMenu = baustein->addMenu(Q("Zuletzt verwendet"));
    connect(baustein, &QMenu::aboutToShow, this, [this] { FillBlockHistoryMenu(); });

    QMenu* ansicht = bar->addMenu(Q("A&nsicht"));
    FShowToolbar = Act(ansicht, Q("S&ymbolleiste"), [this] { SetToolbarVisible(!ToolbarVisible()); });
    FShowStatusbar = Act(ansicht, Q("S&tatusleiste"), [this] { SetStatusBarVisible(!StatusBarVisible()); });
    FShowToolbar->setCheckable(true);
    FShowStatusbar->setCheckable(true);
    ansicht->addSeparator();
    // The view of the active 2D window.
    auto visu = [](std::function<void(TAnlageVisu&)> f) {
        return [f = std::move(f)] {
            if (TAnlageVisu* v = AnlageVisu()) f(*v);
        };
    };
    QMenu* dimension = ansicht->addMenu(Q("&Dimension"));
    Act(dimension, Q("&X - Y"), visu([](TAnlageVisu& v) { v.PiBlickRichtungClick(brXY); }));
    Act(dimension, Q("&Y - Z"), visu([](TAnlageVisu& v) { v.PiBlickRichtungClick(brYZ); }));
    Act(dimension, Q("X - &Z"), visu([](TAnlageVisu& v) { v.PiBlickRichtungClick(brXZ); }));
    Act(ansicht, Q("Stark Verkleinern"), visu([](TAnlageVisu& v) {
            if (::TGraf2DForm* g = v.ActiveGraf2DForm()) g->ZoomMinus(4);
        }));
    Act(ansicht, Q("Ver&grössern"), visu([](TAnlageVisu& v) { v.TbZoomPlusClick(); }));
    Act(ansicht, Q("Ver&kleinern"), visu([](TAnlageVisu& v) { v.TbZoomMinusClick(); }));
    connect(ansicht, &QMenu::aboutToShow, this, [this] {
        FShowToolbar->setChecked(ToolbarVisible());
        FShowStatusbar->setChecked(StatusBarVisible());
    });

    QMenu* extras = bar->addMenu(Q("Extras"));
    for (const char* c : {"Quick Anker", "Quick Kom/Script", "Quick Selected", "Stopuhr", "Optionen"}) Act(extras, Q(c));
    Act(extras, Q("TCP/IP-Server"), [this] { couplings::ui::ShowTcpIpServerForm(this); });

    FWindowMenu = bar->addMenu(Q("&Fenster"));
    connect(FWindowMenu, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
    FillWindowMenu();

    QMenu* hilfe = bar->addMenu(Q("&Hilfe"));
    for (const char* c : {"&Inhalt", "Inde&x", "Kurzanleitung", "&Beispielsitzung", "&Web-Seite"}) Act(hilfe, Q(c));
    Act(hilfe, Q("In&fo..."), [this] {
        QMessageBox::about(this, Q("Info über Korvex"),
                           Q("Korvex\nSimulator von Maschinen und Anlagen für die virtuelle Inbetriebnahme"));
    });
}

void TFormHaupt::FillWindowMenu() {
    FWindowMenu->clear();
    Act(FWindowMenu, Q("&Nebeneinander"), [this] { FMdiArea->tileSubWindows(); });
    Act(FWindowMenu, Q("&Untereinander"), [this] {
        // One below the other: each child as wide as the area.
        const auto list = FMdiArea->subWindowList();
        if (list.isEmpty()) return;
        const int h = FMdiArea->viewport()->height() / static_cast<int>(list.size());
        int y = 0;
        for (QMdiSubWindow* w : list) {
            w->showNormal();
            w->setGeometry(0, y, FMdiArea->viewport()->width(), h);
            y += h;
        }
    });
    Act(FWindowMenu, Q("Ü&berlappend"), [this] {
        FCore->Projekt().PositionAllToNull();
        FMdiArea->cascadeSubWindows();
    });
    Act(FWindowMenu, Q("Alle links oben"), [this] { FCore->Projekt().PositionAllToNull(); });
    Act(FWindowMenu, Q("Aktives links oben"), [this] {
        if (QMdiSubWindow* w = FMdiArea->activeSubWindow()) w->move(100, 100);
    });
    Act(FWindowMenu, Q("Alle schliessen"), [this] { FCore->Projekt().CloseAllWindows(); });
    Act(FWindowMenu, Q("Beide Bildschirme"), [this] { BeideBildschirmeClick(); });
    const auto list = FMdiArea->subWindowList();
    if (!list.isEmpty()) FWindowMenu->addSeparator();
    for (QMdiSubWindow* w : list) {
        QAction* a = FWindowMenu->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == FMdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { FMdiArea->setActiveSubWindow(w); });
    }
}

void TFormHaupt::MakeToolBar() {
    FToolBarBasic = addToolBar(Q("Basis"));
    FToolBarBasic->setObjectName(QStringLiteral("ToolBarBasic"));
    FToolBarBasic->setMovable(false);
    TSimCommands& cmd = FCore->Commands();
    struct TButton {
        const char* Hint;
        QStyle::StandardPixmap Icon;
        std::function<void()> OnClick;
    };
    const std::vector<TButton> buttons = {
        {"Projekt öffnen", QStyle::SP_DialogOpenButton, [this] { ProjektOeffnenClick(); }},
        {"Alles speichern (Umschalt+F2)", QStyle::SP_DialogSaveButton, [this] { FCore->AllesSpeichern(); }},
        {"Anlage bearbeiten", QStyle::SP_DesktopIcon, {}},
        {"Elementbaum", QStyle::SP_FileDialogListView, {}},
        {"Adressentabelle", QStyle::SP_FileDialogDetailedView, {}},
        {"SPS-Programm bearbeiten", QStyle::SP_FileIcon, {}},
        {"Symbole", QStyle::SP_FileDialogInfoView, {}},
        {"Querverweise", QStyle::SP_FileDialogContentsView, {}},
        {"Suchen", QStyle::SP_FileDialogStart, {}},
        {"Start / Stop (F4)", QStyle::SP_MediaPlay, [&cmd] { cmd.AStartStopExecute(); }},
        {"Langsamer (F6)", QStyle::SP_MediaSeekBackward, [&cmd] { cmd.ALangsamerExecute(); }},
        {"Schneller (F7)", QStyle::SP_MediaSeekForward, [&cmd] { cmd.ASchnellerExecute(); }},
        {"In Bildmitte anzeigen", QStyle::SP_ArrowUp, {}},
        {"Bezugspunkt festlegen", QStyle::SP_ArrowDown, {}},
        {"Ecke des Bezugspunktes bestimmen", QStyle::SP_ArrowRight, {}},
        {"Normale löschen", QStyle::SP_TrashIcon, [&cmd] { cmd.DeleteProducts(TProductKind::Normal); }},
    };
    for (const auto& b : buttons) {
        QAction* a = FToolBarBasic->addAction(style()->standardIcon(b.Icon), Q(b.Hint));
        a->setToolTip(Q(b.Hint));
        if (b.OnClick)
            connect(a, &QAction::triggered, this, [f = b.OnClick] { f(); });
        else
            a->setEnabled(false);
        if (std::string(b.Hint).rfind("Start / Stop", 0) == 0) {
            a->setCheckable(true);
            FStartStopButton = a;
        }
    }
}

void TFormHaupt::MakeStatusBars() {
    // The main status bar: status image, virtual time, ratio, coupling image, element,
    // coordinates, free text.
    const std::array<const char*, 7> initial = {"", "00:00:00,000", "-------", "", "ElementName", "Koordinaten", ""};
    const QFontMetrics fm(font());
    const std::array<int, 7> widths = {35, fm.horizontalAdvance(QStringLiteral("00:00:00.000")) + 7,
                                       fm.horizontalAdvance(QStringLiteral("100.000")) + 7, 20, 400, 480, 50};
    for (size_t i = 0; i < FFields.size(); ++i) {
        FFields[i] = new QLabel(Q(initial[i]), this);
        FFields[i]->setMinimumWidth(widths[i]);
        FFields[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(FFields[i], i == 6 ? 1 : 0);
    }
    FFields[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FFields[4]->setText(QString());
    FFields[5]->setText(QString());
    // The second status bar, above the main one: reference point text and a free field.
    FStatusBar2 = new QWidget(this);
    auto* l2 = new QHBoxLayout(FStatusBar2);
    l2->setContentsMargins(2, 1, 2, 1);
    const std::array<int, 2> widths2 = {172, 50};
    for (size_t i = 0; i < FFields2.size(); ++i) {
        FFields2[i] = new QLabel(FStatusBar2);
        FFields2[i]->setMinimumWidth(widths2[i]);
        FFields2[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l2->addWidget(FFields2[i]);
    }
    l2->addStretch(1);
}

// ---- the view ------------------------------------------------------------------------------

void TFormHaupt::ShowRunDisplay(const TRunDisplay& d) {
    FStatusImage = d.StatusImage;
    FFields[0]->setPixmap(StatusPixmap(d.StatusImage));
    FMdiArea->setBackground(ColorOf(d.ClientColor));
    if (FStartStopButton) FStartStopButton->setChecked(d.StartStopDown);
}

void TFormHaupt::SetStatusText(int32_t bar, int32_t field, const std::string& text) {
    if (bar == 1 && field >= 0 && field < 7)
        FFields[static_cast<size_t>(field)]->setText(QString::fromStdString(text));
    else if (bar == 2 && field >= 0 && field < 2)
        FFields2[static_cast<size_t>(field)]->setText(QString::fromStdString(text));
}

QString TFormHaupt::StatusText(int32_t bar, int32_t field) const {
    if (bar == 1 && field >= 0 && field < 7) return FFields[static_cast<size_t>(field)]->text();
    if (bar == 2 && field >= 0 && field < 2) return FFields2[static_cast<size_t>(field)]->text();
    return {};
}

void TFormHaupt::RepaintStatusBar() { statusBar()->update(); }

// The views redraw their windows themselves and send the time display (message 3229).
void TFormHaupt::RefreshGrafik() {}

void TFormHaupt::RefreshGrafikMenu() {
    for (std::size_t i = 0; i < FGrafikItems.size(); ++i)
        if (FGrafikItems[i]) FGrafikItems[i]->setText(QString::fromLocal8Bit(GrafNames()[i]));
}

bool TFormHaupt::ToolbarVisible() const { return FToolBarBasic && FToolBarBasic->isVisibleTo(this); }
void TFormHaupt::SetToolbarVisible(bool visible) { FToolBarBasic->setVisible(visible); }
bool TFormHaupt::StatusBarVisible() const { return statusBar()->isVisibleTo(this); }
void TFormHaupt::SetStatusBarVisible(bool visible) { statusBar()->setVisible(visible); }

TMainWindowIni::Defaults TFormHaupt::MainWindowDefaults() {
    TMainWindowIni::Defaults d;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        d.WorkAreaWidth = s->availableGeometry().width();
        d.WorkAreaHeight = s->availableGeometry().height();
    }
    d.BasicToolbarWidth = FToolBarBasic ? FToolBarBasic->sizeHint().width() : 0;
    return d;
}

void TFormHaupt::ApplyMainWindowIni(const TMainWindowIni& ini) {
    if (ini.WState == 2) {
        showMaximized();
    } else {
        if (ini.WState == 1) showMinimized();
        // Left and Top place the frame (its title bar), not the client area below it.
        move(ini.Left, ini.Top);
        resize(std::max(200, ini.Width), std::max(150, ini.Height));
        // Restored onto a visible screen: a position stored on a monitor that is gone.
        std::vector<TRect> monitors;
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            monitors.push_back({g.left(), g.top(), g.width(), g.height()});
        }
        if (QScreen* p = QGuiApplication::primaryScreen(); p && !monitors.empty()) {
            const QRect g = p->availableGeometry();
            if (auto moved = KeepOnMonitor({ini.Left, ini.Top, ini.Width, ini.Height}, monitors,
                                           {g.left(), g.top(), g.width(), g.height()}))
                move(moved->first, moved->second);
        }
    }
    SetToolbarVisible(ini.ShowToolbar);
    SetStatusBarVisible(ini.ShowStatusbar);
}

std::optional<TMainWindowIni> TFormHaupt::CurrentMainWindowIni() {
    TMainWindowIni ini;
    ini.WState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    const QRect g = ini.WState == 0 ? geometry() : normalGeometry();
    ini.Left = ini.WState == 0 ? x() : g.left();
    ini.Top = ini.WState == 0 ? y() : g.top();
    ini.Width = g.width();
    ini.Height = g.height();
    ini.ShowToolbar = ToolbarVisible();
    ini.ShowStatusbar = StatusBarVisible();
    return ini;
}

void TFormHaupt::SaveMdiChildren() {
    int32_t n = 0;
    for (QMdiSubWindow* w : FMdiArea->subWindowList()) {
        if (auto* child = dynamic_cast<TMDIChildWindow*>(w)) {
            MdiWindowNumber() = ++n;
            child->SaveIni();
        }
    }
    MdiWindowNumber() = 0;
}

// ---- activation and closing ----------------------------------------------------------------

void TFormHaupt::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // After the window is on screen, so that questions of the load have their parent.
    if (!FFirstActivateDone) QTimer::singleShot(0, this, [this] { FormHauptFirstActivate(); });
}

void TFormHaupt::FormHauptFirstActivate() {
    if (FFirstActivateDone) return;
    FFirstActivateDone = true;
    FCore->FirstActivate(FArgs);
}

void TFormHaupt::closeEvent(QCloseEvent* event) {
    if (!FCore->CloseQuery()) {
        event->ignore();
        return;
    }
    FCore->Close();
    event->accept();
}

// ---- commands ------------------------------------------------------------------------------

void TFormHaupt::FillProjectHistoryMenu() {
    FHistoryMenu->clear();
    const auto entries = ProjectHistory().Read();
    const auto captions = HistoryMenuCaptions(entries);
    for (const auto& c : captions) {
        QAction* a = FHistoryMenu->addAction(QString::fromStdString(c));
        if (entries.empty()) {
            a->setEnabled(false);
            continue;
        }
        connect(a, &QAction::triggered, this, [this, c] {
            FCore->OpenHistoryEntry(HistoryEntryOfCaption(c));
        });
    }
}

void TFormHaupt::FillBlockHistoryMenu() {
    FBlockHistoryMenu->clear();
    const auto history = BlockHistory();
    const auto entries = history ? history->Read() : std::vector<std::string>{};
    for (const auto& c : HistoryMenuCaptions(entries)) {
        // The block editors come with the PLC program.
        FBlockHistoryMenu->addAction(QString::fromStdString(c))->setEnabled(false);
    }
}

void TFormHaupt::ProjektOeffnenClick() {
    if (!FCore->AskToSave()) return;
    const QString dir = QFileDialog::getExistingDirectory(this, Q("Projekt laden"),
                                                          QString::fromStdString(FCore->Folders().ProjectsDirV50));
    // Asked once, before the dialog.
    if (!dir.isEmpty()) FCore->ProjektOeffnen(dir.toStdString(), false);
}

std::optional<std::string> TFormHaupt::AskProjectFolder(const std::string& startFolder) {
    const QString dir = QFileDialog::getExistingDirectory(this, Q("Speichern unter"), QString::fromStdString(startFolder));
    if (dir.isEmpty()) return std::nullopt;
    return dir.toStdString();
}

void TFormHaupt::ShowProjectName(const std::string& folder) {
    const std::string name = folder.empty() ? std::string("Neues Projekt") : std::filesystem::path(folder).filename().string();
    setWindowTitle(Q("Korvex - ") + QString::fromStdString(name));
}

void TFormHaupt::SpeichernUnterClick() {
    FCore->CloseProjektKomment();
    const QString dir = QFileDialog::getExistingDirectory(this, Q("Speichern unter"),
                                                          QString::fromStdString(FCore->Folders().ProjectsDirV50));
    if (dir.isEmpty()) return;
    try {
        FCore->Projekt().SaveAs(dir.toStdString());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void TFormHaupt::DateienHinzufuegenClick() {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, Q("Dateien hinzufügen"), QString(),
        Q("Korvex-Dateien (*.SAN *.ASC *.S7);;Anlage-Dateien (*.san);;Symboltabellen (*.asc);;S7-Dateien (*.S7);;"
          "OBs (OB*.S7);;FBs (FB*.S7);;FCs (FC*.S7);;DBs (DB*.S7);;Alle Dateien (*)"));
    std::vector<std::string> list;
    for (const QString& f : files) list.push_back(f.toStdString());
    FCore->DateienHinzufuegen(list);
}

void TFormHaupt::DruckenClick() {
    if (auto* child = dynamic_cast<TMDIChildWindow*>(FMdiArea->activeSubWindow()))
        child->PrintDoc();
    else
        ErrorBoxNr("", 11012);
}

void TFormHaupt::BeideBildschirmeClick() {
    const TMainFormOptions& o = FCore->Options();
    showNormal();
    setGeometry(o.HauptLeft, o.HauptTop, o.HauptWidth, o.HauptHeight);
    std::vector<TRect> monitors;
    for (QScreen* s : QGuiApplication::screens())
        monitors.push_back({s->geometry().left(), s->geometry().top(), s->geometry().width(), s->geometry().height()});
    const bool onMonitor = std::any_of(monitors.begin(), monitors.end(),
                                       [&](const TRect& m) { return m.Contains(o.HauptLeft, o.HauptTop); });
    if (!onMonitor)
        if (QScreen* p = QGuiApplication::primaryScreen()) move(p->geometry().topLeft());
}

// ---- lookups for tests ---------------------------------------------------------------------

QAction* TFormHaupt::FindAction(const QString& caption) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->text() == caption) return a;
    return nullptr;
}

QMenu* TFormHaupt::FindMenu(const QString& caption) const {
    for (QMenu* m : findChildren<QMenu*>())
        if (m->title() == caption) return m;
    return nullptr;
}

}  // namespace korvex::shell::ui
