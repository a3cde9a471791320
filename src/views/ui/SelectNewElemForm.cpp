/*
 * Shows the registered element types as a tabbed list whose entries can be dragged out under the
 * kElClassMime format. FSettings is the state the methods share: tab, show mode, favourites and
 * window bounds. The setters change it and then call FillListBox, which rebuilds the list and ends
 * in ApplyLayout for the grid. The constructor reads the stored settings before it fills the list
 * for the first time, and hiding the window writes them back. ShowSelectNewElemForm keeps one
 * instance alive between openings.
 */
#include "views/ui/SelectNewElemForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

#include "controls/ui/ScreenFit.h"
#include "core/Settings.h"
#include "plant/ModulFactory.h"
#include "views/AnlageVisu.h"
#include "views/ui/Graf2DForm.h"

namespace korvex::views::ui {

namespace {

constexpr const char* kHint = "Ziehen Sie das neues Element auf ein Grafikfenster";

// The list's drag carries the type's stream name for the 2D windows.
class TElemListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Replaces the list widget's own item format, so the drag offers nothing but the class name.
    QStringList mimeTypes() const override { return {QString::fromLatin1(kElClassMime)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        // Without mime data Qt starts no drag.
        if (items.isEmpty()) return nullptr;
        auto* m = new QMimeData;
        // One element per drag: the first item's class name, put under UserRole by FillListBox,
        // goes out as UTF-8 bytes.
        m->setData(kElClassMime, items.first()->data(Qt::UserRole).toString().toUtf8());
        return m;
    }
};

// The picture of a type without a bitmap of its own: the element box of the "TEL" picture.
QPixmap DefaultElemPicture() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    // With the one-pixel pen the outline reaches x = 3 + 17 = 20 and y = 6 + 11 = 17, so the black
    // line below lies exactly on its bottom edge.
    p.drawRect(3, 6, 17, 11);
    p.setPen(Qt::black);
    p.drawLine(3, 17, 20, 17);
    return pm;
}

// The frame of the active 2D window on the screen (its MDI child's), empty without one.
QRect Active2DWindowFrame() {
    TAnlageVisu* visu = AnlageVisu();
    auto* form = visu ? dynamic_cast<TGraf2DForm*>(visu->ActiveGraf2DForm()) : nullptr;
    if (!form || !form->isVisible()) return {};
    // The parent's size includes the title bar and border of the MDI child, which the form's own
    // size would leave out.
    const QWidget* frame = form->parentWidget() ? form->parentWidget() : form;
    return {frame->mapToGlobal(QPoint(0, 0)), frame->size()};
}

// The QPointer turns null when the owner deletes the palette, so the next call to
// ShowSelectNewElemForm creates a new one instead of using a dangling pointer.
QPointer<TSelectNewElemForm>& Instance() {
    static QPointer<TSelectNewElemForm> form;
    return form;
}

}  // namespace

TSelectNewElemForm::TSelectNewElemForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), FTypes(TAvailElemTypesList::FromRegistry()) {
    setWindowTitle(QStringLiteral("Elemente"));
    setObjectName(QStringLiteral("TSelectNewElemForm"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    FTabs = new QTabBar(this);
    // QTabBar would take "&" as the mark of a shortcut letter, so it is removed from the captions.
    for (const char* t : kPaletteTabs) FTabs->addTab(QString::fromUtf8(t).replace(QStringLiteral("&"), QString()));
    lay->addWidget(FTabs);
    FListBox = new TElemListBox(this);
    FListBox->setViewMode(QListView::ListMode);
    FListBox->setFlow(QListView::TopToBottom);
    FListBox->setWrapping(true);
    FListBox->setResizeMode(QListView::Adjust);
    FListBox->setDragEnabled(true);
    FListBox->setDragDropMode(QAbstractItemView::DragOnly);
    FListBox->setToolTip(QString::fromUtf8(kHint));
    FListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(FListBox, 1);
    FStatus = new QLabel(this);
    lay->addWidget(FStatus);
    resize(320, 260);

    // Must follow resize(), because ReadIni takes the current bounds as defaults, and must precede
    // FillListBox, which selects the tab and show mode from the settings.
    ReadIni();
    connect(FTabs, &QTabBar::currentChanged, this, [this](int i) {
        // FillListBox itself moves the tab bar. Without this check its setCurrentIndex would come
        // back here and fill the list a second time from inside the first.
        if (FFilling) return;
        FSettings.TabIndex = i;
        FillListBox();
        FListBox->setToolTip(QString::fromUtf8(kHint));
    });
    connect(FListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ItemClicked(it); });
    // A double click creates nothing; it explains the dragging instead.
    connect(FListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        QMessageBox::information(this, windowTitle(),
                                 QString::fromUtf8("Packen Sie das Element mit der linken Maustaste, ziehen Sie es in "
                                                   "das Grafikfenster und legen Sie es an der gewünschten Stelle ab"));
    });
    connect(FListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ShowPopup(p); });
    FillListBox();
}

TSelectNewElemForm::~TSelectNewElemForm() = default;

void TSelectNewElemForm::FillListBox() {
    FFilling = true;
    FTabs->setCurrentIndex(FSettings.TabIndex);
    FFilling = false;
    // This deletes the items, so no QListWidgetItem pointer may be kept across a refill.
    FListBox->clear();
    // Starts from zero so that a tab with shorter names is not laid out for the widest name of the
    // previous one.
    LongestElemName = 0;
    const QPixmap pic = DefaultElemPicture();
    const QFontMetrics fm(FListBox->font());
    for (const TItemInfo& it : FTypes.ForTab(FSettings.TabIndex, FSettings.Favoriten)) {
        const QString caption = QString::fromStdString(it.Caption());
        // Passing the list as parent appends the item. In picture mode the text stays empty, so
        // the caption must be read from the tooltip set below, as ShowPopup does.
        auto* item = new QListWidgetItem(FSettings.ShowMode == smPicture ? QString() : caption, FListBox);
        if (FSettings.ShowMode != smText) item->setIcon(QIcon(pic));
        item->setData(Qt::UserRole, QString::fromStdString(it.ClassName()));
        item->setToolTip(caption);
        LongestElemName = std::max(LongestElemName, static_cast<int32_t>(fm.horizontalAdvance(caption)));
    }
    ApplyLayout();
}

void TSelectNewElemForm::ApplyLayout() {
    const TPaletteColumns cols = PaletteColumns(FSettings.ShowMode, LongestElemName, FListBox->viewport()->width());
    // An empty grid size would switch Qt's grid layout off, hence a width of at least 1.
    FListBox->setGridSize(QSize(std::max(cols.Width, 1), PaletteItemHeight(FSettings.ShowMode)));
    FListBox->setIconSize(FSettings.ShowMode == smText ? QSize(0, 0) : QSize(24, 24));
}

void TSelectNewElemForm::SetShowMode(TShowMode mode) {
    FSettings.ShowMode = mode;
    FillListBox();
}

void TSelectNewElemForm::SetTab(int32_t tab) {
    // Out-of-range tabs are pulled to the nearest end: -1 becomes 0, and anything above
    // kTabFavoriten becomes the favourites tab.
    FSettings.TabIndex = std::clamp(tab, 0, kTabFavoriten);
    FillListBox();
}

// Switches to the favourites tab, so the user sees the new entry at once.
void TSelectNewElemForm::AddFavourite(const std::string& className) {
    FSettings.Favoriten.Add(className);
    SetTab(kTabFavoriten);
}

void TSelectNewElemForm::RemoveFavourite(const std::string& className) {
    FSettings.Favoriten.Remove(className);
    FillListBox();
}

QString TSelectNewElemForm::StatusText() const { return FStatus->text(); }

std::vector<std::string> TSelectNewElemForm::ListedClasses() const {
    std::vector<std::string> out;
    // Reads the class name from UserRole, as the visible text may be empty.
    for (int i = 0; i < FListBox->count(); ++i) out.push_back(FListBox->item(i)->data(Qt::UserRole).toString().toStdString());
    return out;
}

void TSelectNewElemForm::ItemClicked(QListWidgetItem* item) {
    if (!item) return;
    const TItemInfo* info = FTypes.Find(item->data(Qt::UserRole).toString().toStdString());
    // A class the type list does not know leaves the tooltip and the status line as they were.
    if (!info) return;
    FListBox->setToolTip(QString::fromStdString(info->Caption()));
    FStatus->setText(QString::fromStdString(info->Info->Explanation));
}

// The position merely places the menu; the favourites command works on the list's current item and
// is left out when there is none.
void TSelectNewElemForm::ShowPopup(const QPoint& pos) {
    QMenu menu(this);
    struct Mode {
        const char* caption;
        TShowMode mode;
    };
    for (const Mode& m : {Mode{"Bilder &und Text", smBoth}, Mode{"Nur &Text", smText}, Mode{"Nur &Bilder", smPicture}}) {
        // The mode is captured by value, because m is gone when the action runs inside exec().
        QAction* a = menu.addAction(QString::fromUtf8(m.caption), [this, mode = m.mode] { SetShowMode(mode); });
        a->setCheckable(true);
        a->setChecked(FSettings.ShowMode == m.mode);
    }
    QListWidgetItem* item = FListBox->currentItem();
    if (item) {
        menu.addSeparator();
        // A copy of the name, not the item: both favourites commands refill the list and thereby
        // delete the item.
        const std::string cls = item->data(Qt::UserRole).toString().toStdString();
        const QString caption = QStringLiteral("\"%1\" ").arg(item->toolTip());
        if (FSettings.TabIndex == kTabFavoriten)
            menu.addAction(caption + QStringLiteral("aus Favoriten entfernen"), [this, cls] { RemoveFavourite(cls); });
        else
            menu.addAction(caption + QStringLiteral("zu Favoriten hinzufügen"), [this, cls] { AddFavourite(cls); });
    }
    // The list reports the position in its viewport's coordinates, so the viewport has to map it.
    menu.exec(FListBox->viewport()->mapToGlobal(pos));
}

void TSelectNewElemForm::TakeBounds() {
    // geometry() leaves out the window frame and so matches the setGeometry() call in ReadIni;
    // frameGeometry() would make the window grow with each save and load.
    const QRect g = geometry();
    FSettings.Left = g.left();
    FSettings.Top = g.top();
    FSettings.Width = g.width();
    FSettings.Height = g.height();
}

void TSelectNewElemForm::SaveIni() {
    TakeBounds();
    FSettings.SaveIni(GetRegIniFile());
    // From now on ShowSelectNewElemForm leaves the window where the user put it.
    FStoredBounds = true;
}

void TSelectNewElemForm::ReadIni() {
    TakeBounds();  // what the settings lack stays as it is
    // The stored width stands for the whole set of bounds.
    FStoredBounds = GetRegIniFile().ValueExists("SelectElemWindow", "Width");
    FSettings.ReadIni(GetRegIniFile());
    // Bounds with a side of 50 pixels or less are ignored, and the window keeps its present place.
    if (FSettings.Width > 50 && FSettings.Height > 50)
        setGeometry(FSettings.Left, FSettings.Top, FSettings.Width, FSettings.Height);
}

// On a screen area 1920 wide from 0, with a palette 320 wide: a window at 100, 800 wide, puts it
// at x = 900. A window at 1000 leaves no room on the right (1800 + 320 > 1920), so x = 1000 - 320
// = 680. A window over the full width gives -320 and then 1600, overlapping the window at the
// screen's right edge.
void TSelectNewElemForm::PlaceBeside(const QRect& window) {
    const QRect area = korvex::ui::AvailableAreaOf(this);
    const QSize size = frameGeometry().size();
    // QRect::right() is left + width - 1, hence the + 1 here and in the comparisons.
    int x = window.right() + 1;
    if (x + size.width() > area.right() + 1) x = window.left() - size.width();
    if (x < area.left()) x = area.right() + 1 - size.width();
    const QRect placed = korvex::ui::FitFrameInto(QRect(QPoint(x, window.top()), size), area);
    move(placed.topLeft());
}

void TSelectNewElemForm::PositionNewElemToNull(int32_t& counter) {
    if (QWidget* main = parentWidget()) {
        const QRect f = main->frameGeometry(), c = main->geometry();
        // Frame height minus client height is the main window's title bar and border. With the
        // frame at (100, 100), 30 pixels of these and counter 2, the palette goes to (140, 220).
        move(f.left() + 20 * counter, f.top() + f.height() - c.height() + 50 + 20 * counter);
    }
    // Counts on even without a main window, so the next user of the counter still gets its own
    // step.
    ++counter;
}

void TSelectNewElemForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    FSettings.ToOpen = true;
}

void TSelectNewElemForm::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Closing only hides the palette; it was open when the main window goes away with it.
    const bool mainClosing = parentWidget() && !parentWidget()->isVisible();
    // Has to be set before SaveIni, which writes it.
    FSettings.ToOpen = mainClosing;
    SaveIni();
}

void TSelectNewElemForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The column width depends on the viewport's width; the items themselves can stay.
    ApplyLayout();
}

void TSelectNewElemForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Goes through hideEvent, so Escape saves the settings as well.
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

TSelectNewElemForm* ShowSelectNewElemForm(QWidget* owner) {
    auto& form = Instance();
    // The owner counts just when the palette is created; later calls reuse the existing window.
    if (!form) form = new TSelectNewElemForm(owner);
    // The first time it opens beside the 2D window where its elements are dropped.
    if (!form->isVisible() && !form->HasStoredBounds())
        if (const QRect graf = Active2DWindowFrame(); !graf.isEmpty()) form->PlaceBeside(graf);
    form->show();
    form->raise();
    return form;
}

TSelectNewElemForm* SelectNewElemForm() { return Instance(); }

}  // namespace korvex::views::ui
