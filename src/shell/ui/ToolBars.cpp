/*
 * Builds the main window's tool bars from a button table and places them as free child widgets,
 * with no Qt layout between the bands. A click goes through one dispatcher that, by the button's
 * target, reaches a menu command, a main window hook or the active child. Which bars show and
 * where is left to FLayout, which gets the dock as an argument and works on it through
 * IToolBarDock. Enabled states are computed afresh from commands, hooks and the element registry,
 * then narrowed by states set from messages. Building fills the maps of bands and buttons that the
 * later calls look up, so it comes first.
 */
#include "shell/ui/ToolBars.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "plant/ModulFactory.h"
#include "shell/MainWindowHooks.h"
#include "shell/MainMenuTable.h"
#include "shell/ui/MdiChildWindow.h"
#include "views/AnlageVisu.h"
#include "views/ui/Graf2DForm.h"

namespace korvex::shell::ui {

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// Width in pixels kept free at the left of a band; the margin, the hit test and the band's size
// must agree on it.
constexpr int kGrip = 8;

// A picture for a button without a standard icon: a short text on a light plate.
QPixmap TextIcon(const QString& text, QColor ink = QColor(0x20, 0x20, 0x60)) {
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.setBrush(QColor(0xF4, 0xF4, 0xF0));
    p.drawRoundedRect(QRectF(0.5, 0.5, 21, 21), 3, 3);
    QFont f = p.font();
    // The length counts UTF-16 units and not bytes, so "Ö" is one and gets the large font, while
    // "Sch" with three gets the small one.
    f.setPixelSize(text.size() > 2 ? 8 : 11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRect(0, 0, 22, 22), Qt::AlignCenter, text);
    return pm;
}

QPixmap LedIcon() {
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(QColor(230, 30, 30));
    p.drawEllipse(4, 4, 14, 14);
    return pm;
}

// The corner of the reference point (image 0..3: left top, right top, left bottom, right bottom).
QPixmap CornerIcon(int32_t image) {
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(4, 4, 14, 14);
    p.setBrush(QColor(200, 0, 0));
    // The second modulo brings negative numbers into 0..3 as well: -1 gives -1 + 4 = 3, the right
    // bottom corner. Bit 0 then picks the right side and bit 1 the bottom, so image 2 draws at x =
    // 1, y = 14.
    const int c = ((image % 4) + 4) % 4;
    p.drawEllipse((c & 1) ? 14 : 1, (c & 2) ? 14 : 1, 6, 6);
    return pm;
}

// The first match wins: standard pictures by name, the names whose picture depends on the image
// number, short texts by name, then the hint. For other names the image number has no effect.
QIcon ButtonIcon(QStyle* style, const TToolButtonInfo& b, int32_t image) {
    const std::string n = b.Name;
    struct TStd {
        const char* Name;
        QStyle::StandardPixmap Pixmap;
    };
    static const TStd standard[] = {
        {"TbProjektOeffnen", QStyle::SP_DialogOpenButton}, {"TbAllesSpeichern", QStyle::SP_DialogSaveButton},
        {"TbAnlageBearbeiten", QStyle::SP_DesktopIcon},     {"TbElementbaum", QStyle::SP_FileDialogListView},
        {"TbAdressentabelle", QStyle::SP_FileDialogDetailedView}, {"TbSpsProgramm", QStyle::SP_FileIcon},
        {"TbSymbole", QStyle::SP_FileDialogInfoView},       {"TbQuerverweise", QStyle::SP_FileDialogContentsView},
        {"TbLangsamer", QStyle::SP_MediaSeekBackward},      {"TbSchneller", QStyle::SP_MediaSeekForward},
        {"TbNormaleLoeschen", QStyle::SP_TrashIcon},        {"TbBildmitte", QStyle::SP_TitleBarMaxButton},
    };
    for (const TStd& s : standard)
        if (n == s.Name) return style->standardIcon(s.Pixmap);
    if (n == "TbStartStop") return style->standardIcon(image == 6 ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay);
    // Numbers other than 8 and 9 fall back to XY, so the 7 that AddButton passes for a drop-down
    // starts with that picture.
    if (n == "TbDim") return QIcon(TextIcon(image == 8 ? "YZ" : image == 9 ? "XZ" : "XY"));
    if (n == "TbDiaOrigin") return QIcon(CornerIcon(image));
    if (n == "TbLED") return QIcon(LedIcon());
    struct TText {
        const char* Name;
        const char* Text;
    };
    static const TText texts[] = {
        {"TbSuchen", "?"},        {"TbBezugspunkt", "+"},    {"TbVergroessern", "+"}, {"TbVerkleinern", "−"},
        {"TbNeuesElement", "N"},  {"TbSchalter", "Sch"},     {"TbSchliesser", "S"},   {"TbOeffner", "Ö"},
        {"TbDigiAnz", "123"},     {"TbKasten", "□"},         {"TbLichttaster", "LT"}, {"TbEndschalter", "ES"},
        {"TbAwl", "AWL"},         {"TbFup", "FUP"},          {"TbKop", "KOP"},        {"TbDeklaration", "Dek"},
        {"TbAdrFilterEdit", "F?"}, {"TbAdrFilter", "F"},     {"TbFupElemente", "FUP"}, {"TbFupUnd", "&"},
        {"TbFupOder", ">=1"},     {"TbFupBinEingang", "-[]"}, {"TbFupNegieren", "o"}, {"TbFupSR", "SR"},
        {"TbFupRS", "RS"},        {"TbKopElemente", "KOP"},  {"TbKopSchliesser", "-| |-"}, {"TbKopOeffner", "-|/|-"},
        {"TbKopSpule", "-( )"},   {"TbKopVerzweigung", "|-"}, {"TbKopVerzweigungZu", "-|"},
    };
    for (const TText& t : texts)
        if (n == t.Name) return QIcon(TextIcon(Q(t.Text)));
    // Refresh, download and watch buttons of the editor bars.
    const std::string hint = b.Hint;
    if (hint == "Aktualisieren") return style->standardIcon(QStyle::SP_BrowserReload);
    if (hint == "Übertragen") return style->standardIcon(QStyle::SP_ArrowDown);
    // The search is case-sensitive: it finds the lower-case word anywhere in a hint, while the
    // capitalised word counts only as the whole hint.
    if (hint.find("beobachten") != std::string::npos || hint == "Beobachten") return QIcon(TextIcon("B", QColor(0, 120, 0)));
    // Last resort: the first two characters of the hint. They are cut after the conversion from
    // UTF-8, so an umlaut is not split.
    return QIcon(TextIcon(Q(b.Hint).left(2)));
}

// A drag button: dragging it carries an element class to a 2D window, which creates the
// element where it is dropped.
class TDragToolButton : public QToolButton {
public:
    // The name is kept as the key with which DragData finds the element class. Without accepting
    // drops the button would get no drag enter events.
    TDragToolButton(const TToolButtonInfo& info, QWidget* parent) : QToolButton(parent), FName(info.Name) {
        setAcceptDrops(true);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) FPressAt = e->position().toPoint();
        QToolButton::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // A drag starts only after the pointer has left the press point by the platform's
        // distance, so a slightly shaky click stays a click.
        if (!(e->buttons() & Qt::LeftButton) || !isEnabled() ||
            (e->position().toPoint() - FPressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // The drag takes over the mouse and the button does not see the release, so it would stay
        // drawn as pressed.
        setDown(false);
        auto* drag = new QDrag(this);
        // The button is chosen by the entry's Kind but the data by its Target, so a table entry
        // needs Drag in both; otherwise there is nothing to carry.
        drag->setMimeData(TMainToolBars::DragData(FName));
        drag->setPixmap(icon().pixmap(22, 22));
        drag->exec(Qt::CopyAction);
    }
    // Only element drags are welcome over the buttons.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasFormat(views::ui::kElClassMime)) e->acceptProposedAction();
    }

private:
    std::string FName;
    QPoint FPressAt;
};

}  // namespace

// One band of the dock: a grip to drag it by and its tool bar.
class TToolBand : public QWidget {
public:
    TToolBand(uint8_t bit, QToolBar* bar, TMainToolBars* dock) : QWidget(dock), FBit(bit), FBar(bar), FDock(dock) {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(kGrip, 0, 0, 0);
        l->setSpacing(0);
        bar->setParent(this);
        l->addWidget(bar);
    }
    QToolBar* Bar() const { return FBar; }
    // No layout sizes the band inside the dock, so it is done here: a bar of 200 by 30 makes a
    // band of 208 by 30.
    void FitToButtons() { resize(kGrip + FBar->sizeHint().width(), FBar->sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().mid().color());
        for (int y = 4; y < height() - 3; y += 3) p.drawLine(2, y, kGrip - 3, y);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Only the strip left of the bar starts a move; presses further right are not the band's
        // business.
        if (e->button() != Qt::LeftButton || e->position().x() >= kGrip) return;
        // The grab point is in band coordinates and stays fixed for the whole drag, as the band
        // moves along under the pointer.
        FGrab = e->position().toPoint();
        FDragging = true;
        raise();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!FDragging) return;
        // Keeps the grabbed point under the pointer: with the band at x = 100, grabbed at 3 and
        // the pointer now at 23 in the band, the new x is 123 - 3 = 120.
        const QPoint to = mapToParent(e->position().toPoint()) - FGrab;
        // The band cannot leave at the left or top. The dock's height stays as it is during the
        // drag and is adapted on release by BandMoved.
        move(std::max(0, to.x()), std::max(0, to.y()));
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (!FDragging) return;
        FDragging = false;
        FDock->BandMoved(FBit);
    }

private:
    uint8_t FBit;
    QToolBar* FBar;
    TMainToolBars* FDock;
    QPoint FGrab;
    bool FDragging = false;
};

TMainToolBars::TMainToolBars(TMainMenu& menu, QWidget* parent) : QWidget(parent), FMenu(menu) {
    setObjectName(QStringLiteral("TopDock"));
    for (const TToolBarInfo& info : MainToolBars()) MakeBar(info);
    // The popup of the user's choice.
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("ToobarPopupMenu"));
    for (const TToolBarMenuItem& item : ToolBarMenuItems()) {
        QAction* a = FPopup->addAction(Q(item.Caption));
        a->setCheckable(true);
        const uint8_t bit = item.Bit;
        connect(a, &QAction::triggered, this, [this, bit] { ToolbarMenuClick(bit); });
    }
    // A click toggles the action by itself, so the ticks are set from the layout each time the
    // menu opens. Actions and items are paired by index, which holds because the actions were
    // added in the order of the items.
    connect(FPopup, &QMenu::aboutToShow, this, [this] {
        const auto& items = ToolBarMenuItems();
        const QList<QAction*> actions = FPopup->actions();
        for (qsizetype i = 0; i < actions.size() && i < static_cast<qsizetype>(items.size()); ++i)
            actions[i]->setChecked(FLayout.ChoiceAllows(items[static_cast<size_t>(i)].Bit));
    });
    // The basic bar shows from the start, the others with their children.
    FLayout.Points[1] = {BarWidth(tbBasic), 0};
    FLayout.Points[2] = {BarWidth(tbBasic) + BarWidth(tbS7), 0};
    for (auto& [bit, band] : FBands) band->setVisible(bit == tbBasic);
    MoveBar(tbBasic, 0, 0);
    UpdateButtonStates();
    Relayout();
}

TMainToolBars::~TMainToolBars() = default;

void TMainToolBars::MakeBar(const TToolBarInfo& info) {
    auto* bar = new QToolBar(Q(info.Name));
    bar->setObjectName(Q(info.Name));
    bar->setIconSize(QSize(20, 20));
    // Moving is the band's task, so the bar's own handle is switched off.
    bar->setFloatable(false);
    bar->setMovable(false);
    for (const TToolButtonInfo& b : info.Buttons) AddButton(bar, b);
    auto* band = new TToolBand(info.Bit, bar, this);
    band->setObjectName(Q(info.Holder));
    band->setProperty("bit", info.Bit);
    // Must come after the buttons are added, since the size is taken from the bar's hint at this
    // moment. BarWidth later returns this width, for hidden bands too.
    band->FitToButtons();
    FBands[info.Bit] = band;
}

void TMainToolBars::AddButton(QToolBar* bar, const TToolButtonInfo& b) {
    if (b.Kind == TToolButtonKind::Separator) {
        bar->addSeparator();
        return;
    }
    const QString hint = Q(b.Hint).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QAction* a = nullptr;
    if (b.Kind == TToolButtonKind::Drag) {
        auto* button = new TDragToolButton(b, bar);
        a = new QAction(ButtonIcon(style(), b, 0), hint, button);
        // The button takes icon, tool tip and enabled state from its default action, so the rest
        // of the code needs to change only the action.
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        bar->addWidget(button);
    } else if (b.Kind == TToolButtonKind::DropDown) {
        auto* button = new QToolButton(bar);
        a = new QAction(ButtonIcon(style(), b, 7), hint, button);
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        // Splits the button: its face triggers the action and so ClickButton, the arrow opens the
        // menu of directions.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // The view directions of the active 2D window.
        auto* dim = new QMenu(button);
        dim->setObjectName(QStringLiteral("DimPopupMenu"));
        auto* group = new QActionGroup(dim);
        const std::pair<const char*, TBlickRichtung> items[] = {
            {"&X - Y Draufsicht", brXY}, {"&Y - Z Seitenansicht", brYZ}, {"X - &Z Vorderansicht", brXZ}};
        for (const auto& [caption, dir] : items) {
            QAction* item = dim->addAction(Q(caption));
            item->setCheckable(true);
            group->addAction(item);
            const TBlickRichtung d = dir;
            // The view is fetched at the click and not when the menu is built, as it can change or
            // be absent; without one the click does nothing.
            connect(item, &QAction::triggered, this, [d] {
                if (TAnlageVisu* v = AnlageVisu()) v->PiBlickRichtungClick(d);
            });
        }
        connect(dim, &QMenu::aboutToShow, this, [dim] {
            TAnlageVisu* v = AnlageVisu();
            const TBlickRichtung now = v ? v->GetRichtung() : brNone;
            const QList<QAction*> actions = dim->actions();
            // Compares the direction's number with the position plus one, so the order of the
            // items above must follow the enum: the first entry is ticked for 1, the third for 3.
            for (qsizetype i = 0; i < actions.size(); ++i) actions[i]->setChecked(static_cast<int>(now) == i + 1);
        });
        button->setMenu(dim);
        bar->addWidget(button);
    } else {
        a = bar->addAction(ButtonIcon(style(), b, b.Kind == TToolButtonKind::Check ? 5 : 0), hint);
    }
    a->setObjectName(Q(b.Name));
    a->setToolTip(hint);
    a->setCheckable(b.Kind == TToolButtonKind::Check);
    a->setProperty("image", 0);
    // The click handler keeps this pointer, so the table entries must stay at their address as
    // long as the dock lives.
    const TToolButtonInfo* info = &b;
    // Drag buttons get no click handler; their only effect is the drag.
    if (b.Kind != TToolButtonKind::Drag) connect(a, &QAction::triggered, this, [this, info] { ClickButton(*info); });
    // Names must be unique over all bars, because a second button of the same name would take the
    // first one's place in the map.
    FButtons[b.Name] = a;
}

void TMainToolBars::ClickButton(const TToolButtonInfo& b) {
    switch (b.Target) {
        case TToolButtonTarget::Menu:
            // Qt has already toggled a check button when this runs. If the command leaves its
            // state off, the button was switched on by the click and is set back to off below.
            // Commands without a check state keep Qt's toggle.
            FMenu.Click(b.Command);
            // A check button shows the state of its command, not the click.
            if (b.Kind == TToolButtonKind::Check)
                if (const TMenuEntry* e = FindMenuEntry(b.Command); e && e->Check != TMenuCheck::None)
                    SetButtonDown(b.Name, FMenu.Checked(b.Command));
            break;
        case TToolButtonTarget::Hook:
            // The message carries the button's name as a shared copy, which stays valid for as
            // long as a receiver holds it.
            RunMainWindowHook(b.Command, {b.HookMsg, 0, 0, std::make_shared<const std::string>(b.Name)}, b.Name);
            break;
        case TToolButtonTarget::Child:
            // ActiveChild may be unset or return nothing; the click is then dropped.
            if (TMDIChildWindow* child = ActiveChild ? ActiveChild() : nullptr) child->MainToolButtonClick(b.Name);
            break;
        case TToolButtonTarget::Drag:
        case TToolButtonTarget::None: break;
    }
}

void TMainToolBars::UpdateButtonStates() {
    for (const TToolBarInfo& bar : MainToolBars())
        for (const TToolButtonInfo& b : bar.Buttons) {
            QAction* a = Button(b.Name);
            // Separators are in the table but were never put into the button map, so they are
            // passed over here.
            if (!a) continue;
            bool enabled = true;
            QString why;      // why it is disabled, after the hint in brackets
            QString missing;  // the window or command this version lacks, on a line of its own
            switch (b.Target) {
                case TToolButtonTarget::Menu: {
                    // Either an action bound to the command or an enabled menu entry is enough.
                    enabled = FMenu.HasAction(b.Command) || FMenu.Enabled(b.Command);
                    const TMenuEntry* e = FindMenuEntry(b.Command);
                    if (!enabled && e && *e->Hook) missing = QString::fromStdString(HookMissingHint(e->Hook));
                    break;
                }
                case TToolButtonTarget::Hook:
                    enabled = platform::WindowHookInstalled(b.Command);
                    if (!enabled) missing = QString::fromStdString(HookMissingHint(b.Command));
                    break;
                case TToolButtonTarget::Drag:
                    // An element class that this program does not have yet.
                    enabled = TModulTypeRegistry::Instance().Find(b.Command) != nullptr;
                    if (!enabled) why = QStringLiteral("nicht verfügbar");
                    break;
                // Buttons for the active child start as enabled; only a state set by a message can
                // turn them off.
                default: break;
            }
            // A message can only narrow the result: true for a button whose hook is not installed
            // still gives a disabled button, while false disables one that would work.
            if (auto it = FForcedEnabled.find(b.Name); it != FForcedEnabled.end()) enabled = enabled && it->second;
            a->setEnabled(enabled);
            const QString hint = Q(b.Hint).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // Both arguments are put in with a single call, so a percent sign with a digit inside
            // the hint is not taken for a place marker.
            QString tip = why.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, why);
            if (!missing.isEmpty()) tip += QLatin1Char('\n') + missing;
            a->setToolTip(tip);
        }
}

// Gives nullptr for a bit without a table entry or band; the callers test for that, so unknown
// bits have no effect.
TToolBand* TMainToolBars::Band(uint8_t bit) const {
    const TToolBarInfo* info = ToolBarOfBit(bit);
    if (!info) return nullptr;
    auto it = FBands.find(info->Bit);
    return it == FBands.end() ? nullptr : it->second;
}

QToolBar* TMainToolBars::Bar(uint8_t bit) const {
    TToolBand* band = Band(bit);
    return band ? band->Bar() : nullptr;
}

QAction* TMainToolBars::Button(std::string_view name) const {
    auto it = FButtons.find(name);
    return it == FButtons.end() ? nullptr : it->second;
}

int32_t TMainToolBars::BarWidth(uint8_t bit) const {
    TToolBand* band = Band(bit);
    return band ? band->width() : 0;
}

void TMainToolBars::ShowForRequest(uint32_t request) {
    FLayout.UpdateToolBar(*this, request, false);
    UpdateButtonStates();
}

void TMainToolBars::ShowBasicOnly() { FLayout.UpdateToolBar(*this, 0, true); Relayout(); }

void TMainToolBars::ToolbarMenuClick(uint8_t bit) {
    // The choice is kept even with no active child; the bars then follow at the next request.
    FLayout.ToggleChoice(bit);
    if (TMDIChildWindow* child = ActiveChild ? ActiveChild() : nullptr) ShowForRequest(child->GetNativeToolbar());
}

void TMainToolBars::ApplyIni(const TMainWindowIni& ini) {
    // Must come first, as the basic bar is placed from the point read here. The other bars are
    // handled by the layout when a child's request is shown.
    FLayout.TakeIni(ini);
    MoveBar(tbBasic, FLayout.Points[0].X, FLayout.Points[0].Y);
    if (TMDIChildWindow* child = ActiveChild ? ActiveChild() : nullptr) ShowForRequest(child->GetNativeToolbar());
    Relayout();
}

void TMainToolBars::PutIni(TMainWindowIni& ini) {
    // The visible bars' places are the groups' points.
    for (const TToolBarInfo& bar : MainToolBars()) FLayout.RememberToolbarPos(*this, bar);
    // Written after the places were remembered, so that the settings get the current ones.
    FLayout.PutIni(ini);
}

void TMainToolBars::BandMoved(uint8_t bit) {
    // A drag moves the band directly and not through MoveBar, so the new place has to be stored
    // here and the height adapted afterwards.
    if (const TToolBarInfo* info = ToolBarOfBit(bit)) FLayout.RememberToolbarPos(*this, *info);
    Relayout();
}

bool TMainToolBars::BarVisible(uint8_t bit) const {
    TToolBand* band = Band(bit);
    // Asks for the band's own hidden flag: isVisible would also be false as long as the main
    // window itself is not shown.
    return band && !band->isHidden();
}

void TMainToolBars::SetBarVisible(uint8_t bit, bool visible) {
    if (TToolBand* band = Band(bit)) band->setVisible(visible);
    if (FAutoSize) Relayout();
}

TRect TMainToolBars::BarRect(uint8_t bit) const {
    TToolBand* band = Band(bit);
    if (!band) return {};
    const QRect g = band->geometry();
    // The rectangle is filled with left, top, width and height, not with the right and bottom
    // edges.
    return {g.left(), g.top(), g.width(), g.height()};
}

void TMainToolBars::MoveBar(uint8_t bit, int32_t x, int32_t y) {
    if (TToolBand* band = Band(bit)) band->move(std::max(0, x), std::max(0, y));
    if (FAutoSize) Relayout();
}

void TMainToolBars::SetAutoSize(bool on) {
    // While this is off, showing and moving bars does not change the dock's height, so several
    // changes cost one resize; switching it on catches up.
    FAutoSize = on;
    if (on) Relayout();
}

void TMainToolBars::Relayout() { setFixedHeight(sizeHint().height()); }

QSize TMainToolBars::sizeHint() const {
    int bottom = 0, right = 0;
    for (const auto& [bit, band] : FBands) {
        if (band->isHidden()) continue;
        // QRect::bottom is the last pixel row inside, hence the plus one: top 30 and height 30
        // give 59 + 1 = 60. The maximum is taken and not a sum, since bands may share a row.
        bottom = std::max(bottom, band->geometry().bottom() + 1);
        right = std::max(right, band->geometry().right() + 1);
    }
    return {right, bottom};
}

// A minimum width of 0 lets the window become narrower than its bars.
QSize TMainToolBars::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TMainToolBars::contextMenuEvent(QContextMenuEvent* e) { FPopup->popup(e->globalPos()); }

QMimeData* TMainToolBars::DragData(std::string_view name) {
    const TToolButtonInfo* b = FindToolButton(name);
    if (!b || b->Target != TToolButtonTarget::Drag) return nullptr;
    // The element class with cleared creation options: the drop makes a plain element.
    auto* data = new QMimeData;
    data->setData(views::ui::kElClassMime, QByteArray::fromStdString(b->Command));
    return data;
}

// ---- IToolButtons ----------------------------------------------------------------------------

void TMainToolBars::SetButtonDown(std::string_view name, bool down) {
    QAction* a = Button(name);
    if (!a) return;
    // An action that is not checkable does not report itself as checked, so this comes first.
    // Setting the check emits no triggered signal and so does not run ClickButton again.
    a->setCheckable(true);
    a->setChecked(down);
}

bool TMainToolBars::ButtonDown(std::string_view name) const {
    QAction* a = Button(name);
    return a && a->isChecked();
}

void TMainToolBars::SetButtonEnabled(std::string_view name, bool enabled) {
    // Kept under the name and applied by the recomputation, so later updates respect it too.
    FForcedEnabled[std::string(name)] = enabled;
    UpdateButtonStates();
}

void TMainToolBars::SetButtonImage(std::string_view name, int32_t image) {
    QAction* a = Button(name);
    const TToolButtonInfo* info = FindToolButton(name);
    if (!a || !info) return;
    a->setProperty("image", image);
    a->setIcon(ButtonIcon(style(), *info, image));
}

int64_t TMainToolBars::ButtonHandle(std::string_view name) const {
    // The action's address as a number, 0 for an unknown name; it is an identity and the action
    // stays owned by its Qt parent.
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(Button(name)));
}

}  // namespace korvex::shell::ui
