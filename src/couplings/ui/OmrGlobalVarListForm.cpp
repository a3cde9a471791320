/*
 * Shows the Omron variable blocks of up to four channels in one tool window and lets the user
 * delete a block. RefreshGlobalVarBlockLists sets up the pages and refills their lists, then has
 * ListClick fill the table beside each list. Selecting, deleting, jumping to a location and
 * opening the window all end in one of these two. The single window is kept in a static guarded
 * pointer and created when the hook first runs.
 */
#include "couplings/ui/OmrGlobalVarListForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Projekt.h"
#include "core/platform/WindowHooks.h"
#include "couplings/OmrGlobalVars.h"

namespace korvex::couplings::ui {

namespace {
// The QPointer turns null when the window is destroyed, for instance together with its owner, and
// the hook then makes a new one.
QPointer<TOmrGlobalVarListForm>& Window() {
    static QPointer<TOmrGlobalVarListForm> w;
    return w;
}
// Kept from installation until the hook creates the window, so the owner must still exist at that
// moment.
QWidget*& WindowOwner() {
    static QWidget* owner = nullptr;
    return owner;
}
}  // namespace

TOmrGlobalVarListForm::TOmrGlobalVarListForm(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("OmrGlobalVarListForm"));
    setWindowTitle(QStringLiteral("OMRON Globale Variablen"));
    resize(742, 448);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    BDeleteGlobalVarBlock = new QPushButton(QStringLiteral("Delete GlobalVarBlock"), this);
    BDeleteGlobalVarBlock->setObjectName(QStringLiteral("BDeleteGlobalVarBlock"));
    row->addWidget(BDeleteGlobalVarBlock);
    row->addWidget(new QLabel(QStringLiteral("OMRON Type"), this));
    LdOmronVersion = new QLabel(QStringLiteral("NJ"), this);
    LdOmronVersion->setObjectName(QStringLiteral("LdOmronVersion"));
    row->addWidget(LdOmronVersion);
    row->addStretch();
    top->addLayout(row);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl1);
    // The index i is channel, page, list and table number at once. Pages are later hidden, not
    // removed, so this match holds. Captions count from one: channel 0 starts as "Interface 1".
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TbInterface%1").arg(i));
        auto* h = new QHBoxLayout(page);
        LbGlobalVarList[i] = new QListWidget(page);
        LbGlobalVarList[i]->setObjectName(QStringLiteral("LbGlobalVarList%1").arg(i));
        LbGlobalVarList[i]->setFixedWidth(157);
        OmrVarGrid[i] = new QTableWidget(0, 4, page);
        OmrVarGrid[i]->setObjectName(QStringLiteral("OmrVarGrid%1").arg(i));
        OmrVarGrid[i]->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Typ"),
                                                  QStringLiteral("Kommentar"), QStringLiteral("AT")});
        OmrVarGrid[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        OmrVarGrid[i]->horizontalHeader()->setStretchLastSection(true);
        h->addWidget(LbGlobalVarList[i]);
        h->addWidget(OmrVarGrid[i]);
        PageControl1->addTab(page, QStringLiteral("Interface %1").arg(i + 1));
        connect(LbGlobalVarList[i], &QListWidget::currentRowChanged, this, [this, i] { ListClick(i); });
    }
    connect(BDeleteGlobalVarBlock, &QPushButton::clicked, this, [this] { DeleteClick(); });
    RefreshGlobalVarBlockLists();
}

// Can be called at any time to bring the window in line with the channels; hidden pages keep their
// old content until they become visible again.
void TOmrGlobalVarListForm::RefreshGlobalVarBlockLists() {
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        const TOmrWindowPage p = OmrWindowPage(i);
        PageControl1->setTabVisible(i, p.Visible);
        if (!p.Visible) continue;
        if (first < 0) first = i;
        PageControl1->setTabText(i, QString::fromStdString(p.Caption));
        // The name is copied because clear() deletes the item it comes from.
        const QString chosen = LbGlobalVarList[i]->currentItem() ? LbGlobalVarList[i]->currentItem()->text() : QString();
        // Without the blocker, clearing and refilling would emit currentRowChanged and run
        // ListClick on a half-filled list.
        QSignalBlocker block(LbGlobalVarList[i]);
        LbGlobalVarList[i]->clear();
        for (const std::string& n : OmrGlobalVarList(i).Names()) LbGlobalVarList[i]->addItem(QString::fromStdString(n));
        // The chosen block stays chosen; none chosen: the first.
        const auto found = LbGlobalVarList[i]->findItems(chosen, Qt::MatchExactly);
        // With blocks A, B, C and B chosen, B stays chosen after a refill; if B has gone, the
        // choice falls to A.
        if (!found.isEmpty())
            LbGlobalVarList[i]->setCurrentItem(found.front());
        else if (LbGlobalVarList[i]->count() > 0)
            LbGlobalVarList[i]->setCurrentRow(0);
        // Called by hand because the list's signals are still blocked. It also empties the table
        // when the list has no blocks left.
        ListClick(i);
    }
    // If the open page was hidden, the first visible one takes its place; with no visible page
    // nothing is switched.
    if (first >= 0 && !PageControl1->isTabVisible(PageControl1->currentIndex())) PageControl1->setCurrentIndex(first);
}

// Without a current item the row list is empty and the table is cleared. Each row must bring at
// least four cells, since the columns are read unchecked.
void TOmrGlobalVarListForm::ListClick(int i) {
    QTableWidget* g = OmrVarGrid[i];
    const QListWidgetItem* item = LbGlobalVarList[i]->currentItem();
    const auto rows = item ? OmrBlockRows(OmrGlobalVarList(i), item->text().toStdString())
                           : std::vector<std::vector<std::string>>{};
    g->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            g->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[static_cast<size_t>(r)][static_cast<size_t>(c)])));
    g->resizeColumnsToContents();
}

// Deletes without asking, and only when a block is chosen and the project has a directory. The
// lists are rebuilt in either case.
void TOmrGlobalVarListForm::DeleteClick() {
    const int i = PageControl1->currentIndex();
    // The tab widget reports -1 when it has no current page, which must not reach the arrays.
    if (i < 0 || i > 3) return;
    const QListWidgetItem* item = LbGlobalVarList[i]->currentItem();
    TProjekt* p = Projekt();
    if (item && p && !p->ProjektDir().empty())
        OmrGlobalVarList(i).DeleteOmrGlobalVarBlock(item->text().toStdString(), p->ProjektDir());
    RefreshGlobalVarBlockLists();
}

// `line` is the text of the Name column, not a row number. The window is shown even for a channel
// outside 0..3, and an unknown block leaves the current choice.
void TOmrGlobalVarListForm::MarkLocation(int channel, const QString& block, const QString& line) {
    show();
    if (channel < 0 || channel > 3) return;
    PageControl1->setCurrentIndex(channel);
    const auto found = LbGlobalVarList[channel]->findItems(block, Qt::MatchExactly);
    if (!found.isEmpty()) LbGlobalVarList[channel]->setCurrentItem(found.front());
    // Selecting the item that is already current emits no signal, so the table is filled
    // explicitly before it is searched.
    ListClick(channel);
    QTableWidget* g = OmrVarGrid[channel];
    g->setFocus();
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->text() == line) g->setCurrentCell(r, 0);
}

// Only stores the owner and registers the hook. The lambda captures nothing and reads both statics
// on each call, and the lists are refreshed before the window is raised.
void InstallOmrGlobalVarWindow(QWidget* owner) {
    WindowOwner() = owner;
    platform::InstallWindowHook("OmrGlobalVar", [](const platform::MainFormMessage&) -> int64_t {
        if (!Window()) Window() = new TOmrGlobalVarListForm(WindowOwner());
        Window()->RefreshGlobalVarBlockLists();
        Window()->show();
        Window()->raise();
        return 0;
    });
}

// Null until the hook has run once, and again after the window is destroyed.
TOmrGlobalVarListForm* OmrGlobalVarWindow() { return Window().data(); }

}  // namespace korvex::couplings::ui
