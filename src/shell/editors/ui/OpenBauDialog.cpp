/*
 * Lists the blocks of the block folder, filtered by kind, and returns the file names of those the
 * user picks or types. The records are kept in FItems, and a row holds the index of its record in
 * Qt::UserRole, so a change to FItems must be followed by FillList. FMasks holds the hidden kinds,
 * one bit per kind. FSourceIsList decides whether OK takes the selected rows or the name box, and
 * done turns that source into FFileNames. One shared dialog is reused: ExecuteOpenBauDialog sets
 * title and filter for one run and puts them back afterwards.
 */
#include "shell/editors/ui/OpenBauDialog.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QPainter>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "controls/ui/ControlsKorvex.h"
#include "core/Help.h"
#include "core/Meldungen.h"
#include "core/MessageBoxes.h"
#include "core/Settings.h"
#include "macros/MakroRunState.h"
#include "plc/blocks/S7Bau.h"
#include "plc/blocks/S7DB.h"
#include "plc/blocks/SPSProgU.h"
#include "plc/blocks/UdtList.h"
#include "shell/History.h"
#include "shell/editors/ui/S7Editors.h"

namespace korvex::editors::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Indexed by the filter value, so the order has to match sfOB to sfUDT; the captions also make up
// the buttons' object names.
const char* const FilterCaptions[] = {"OB", "FB", "FC", "DB", "SFB", "SFC", "SDB", "UDT"};

// The list: an item dragged out carries a copy of its record (for dropping a block into an
// editor) and, as text, the name a cell takes from it.
class TBauTree final : public QTreeWidget {
public:
    // The records belong to the dialog, so the list gets a function that finds the record of a row
    // instead of holding a copy.
    explicit TBauTree(std::function<const TBauFileData*(const QTreeWidgetItem*)> record) : FRecord(std::move(record)) {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }
    // Called with true before a drag and with false after it; it may be left empty.
    std::function<void(bool)> Dragging;

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(BauDragMime), QStringLiteral("text/plain")}; }
    // Carries the first dragged row only, even with several selected. Without a record it returns
    // null, and Qt then starts no drag.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        const TBauFileData* d = items.isEmpty() ? nullptr : FRecord(items.front());
        if (!d) return nullptr;
        auto* m = new QMimeData;
        m->setData(QString::fromLatin1(BauDragMime), QByteArray::fromStdString(BauDragData(*d)));
        m->setText(QString::fromStdString(BauDropName(*d)));
        return m;
    }
    // The base call returns when the drag is over, so the two Dragging calls enclose the whole
    // drag.
    void startDrag(Qt::DropActions actions) override {
        if (Dragging) Dragging(true);
        QTreeWidget::startDrag(actions);
        if (Dragging) Dragging(false);
    }

private:
    std::function<const TBauFileData*(const QTreeWidgetItem*)> FRecord;
};

// Both pointers turn null by themselves when the widget is destroyed, for example when the parent
// takes the dialog down with it.
struct TDialogHolder {
    QPointer<QWidget> Parent;
    QPointer<TOpenBauDialog> Dialog;
};

TDialogHolder& Holder() {
    static TDialogHolder h;
    return h;
}

constexpr const char* SettingsSection = "OpenBauDialog";
constexpr int32_t HelpContextOpenBauDialog = 1262;
// The stored list styles: 2 a list of names, 3 the details with their columns.
constexpr int32_t ListStyle = 2;
constexpr int32_t ReportStyle = 3;

// The picture of a block kind in the list: a coloured tile with the kind's letters.
QIcon KindIcon(int32_t picture) {
    struct TTile {
        const char* Letters;
        QColor Colour;
    };
    static const TTile tiles[] = {
        {"?", QColor(160, 160, 160)},  {"", QColor(200, 200, 200)},  {"OB", QColor(200, 60, 60)},
        {"FB", QColor(40, 110, 200)},  {"FC", QColor(40, 160, 90)},   {"DB", QColor(210, 150, 30)},
        {"SFB", QColor(90, 70, 170)},  {"SFC", QColor(30, 140, 140)}, {"SDB", QColor(130, 100, 60)},
        {"UDT", QColor(170, 80, 150)},
    };
    // The picture number is the index into tiles. A number outside 0 to 9 gets tile 1, the plain
    // grey one, while 0 shows the question mark.
    const TTile& t = tiles[picture >= 0 && picture < 10 ? picture : 1];
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(t.Colour.darker(130));
        p.setBrush(t.Colour);
        // The half-pixel inset puts the one-pixel border on pixel centres, so that it is neither
        // blurred nor cut off at the edge.
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
        QFont f = p.font();
        const auto letters = static_cast<int>(std::char_traits<char>::length(t.Letters));
        // Three letters need a smaller font than two: at 16 pixels the sizes are 5 and 7, at 32
        // pixels 10 and 14.
        f.setPixelSize(std::max(5, size * (letters > 2 ? 5 : 7) / 16));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromLatin1(t.Letters));
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

// Builds the widgets first and reads the settings near the end, because ReadSettings needs the
// list's columns and the final minimum size. The list stays empty until the dialog is shown or a
// mask is set.
TOpenBauDialog::TOpenBauDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OpenBauDialog"));
    setWindowTitle(QStringLiteral("Baustein öffnen"));
    setMinimumSize(560, 150);
    resize(640, 360);
    auto* top = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    for (int f = sfOB; f <= sfUDT; ++f) {
        auto* b = new QPushButton(QString::fromLatin1(FilterCaptions[f]));
        b->setCheckable(true);
        b->setObjectName(QString::fromLatin1(FilterCaptions[f]) + QStringLiteral("Filter"));
        FFilter[static_cast<std::size_t>(f)] = b;
        filters->addWidget(b);
        // A pressed button means the kind is shown, so its bit is cleared; a released one sets the
        // bit. The signal also comes from setChecked in code, which is why ShowFilterButtons
        // blocks it.
        connect(b, &QPushButton::toggled, this, [this, f](bool down) {
            const auto bit = SearchFilterBit(static_cast<TSearchFilter>(f));
            FMasks = down ? (FMasks & ~bit) : (FMasks | bit);
            UpdateList();
        });
    }
    auto* listView = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogListView), {});
    listView->setObjectName(QStringLiteral("ListViewButton"));
    listView->setToolTip(QStringLiteral("Liste"));
    listView->setAccessibleName(QStringLiteral("Liste"));
    auto* detailView = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), {});
    detailView->setObjectName(QStringLiteral("DetailViewButton"));
    detailView->setToolTip(QStringLiteral("Details"));
    detailView->setAccessibleName(QStringLiteral("Details"));
    // Auto-exclusive buttons with the same parent release each other; the filter buttons beside
    // them are not auto-exclusive and stay independent.
    for (QPushButton* b : {listView, detailView}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    // Bound to clicked, not toggled, so the setChecked in SetViewStyle does not start a second
    // call.
    connect(listView, &QPushButton::clicked, this, [this] { SetViewStyle(ListStyle); });
    connect(detailView, &QPushButton::clicked, this, [this] { SetViewStyle(ReportStyle); });
    auto* all = new QPushButton(QStringLiteral("Alle"));
    all->setObjectName(QStringLiteral("S7Filter"));
    connect(all, &QPushButton::clicked, this, [this] {
        // Mask 0 already shows all kinds, so the folder is not read again.
        if (FMasks == 0) return;
        SetMasks(0);
    });
    filters->addWidget(all);
    auto* none = new QPushButton(QStringLiteral("Alle aus"));
    none->setObjectName(QStringLiteral("SpeedButton1"));
    connect(none, &QPushButton::clicked, this, [this] { SetMasks(AllSearchFilters); });
    filters->addWidget(none);
    // The kind buttons are as wide as their captions (not the style's minimum button width),
    // so that the row with "Alle aus" fits the dialog's width.
    std::vector<QPushButton*> captioned(FFilter.begin(), FFilter.end());
    captioned.push_back(all);
    captioned.push_back(none);
    // Text width plus 14 pixels, but at least 30: a caption 20 pixels wide gives 34, one of 10
    // gives 30.
    for (QPushButton* b : captioned) b->setFixedWidth(std::max(b->fontMetrics().horizontalAdvance(b->text()) + 14, 30));
    filters->addStretch();
    filters->addWidget(listView);
    filters->addWidget(detailView);
    top->addLayout(filters);

    // A negative index becomes a huge number in the cast and fails the range test like one that is
    // too large; both give null.
    auto* tree = new TBauTree([this](const QTreeWidgetItem* item) -> const TBauFileData* {
        const auto i = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        return i < FItems.size() ? &FItems[i] : nullptr;
    });
    // FDraggingOut tells the drag handlers that the drag began in this list and not somewhere
    // else.
    tree->Dragging = [this](bool on) { FDraggingOut = on; };
    FList = tree;
    // A block dragged out of the dialog closes it: the dialog hears the drag leave.
    setAcceptDrops(true);
    FList->setObjectName(QStringLiteral("BauList"));
    FList->setRootIsDecorated(false);
    FList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Symbol"), QStringLiteral("Typ"),
                            QStringLiteral("Größe"), QStringLiteral("Geändert am")});
    FList->header()->setSectionsClickable(true);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FList->header(), &QHeaderView::sectionClicked, this, &TOpenBauDialog::SortByColumn);
    FList->installEventFilter(this);
    connect(FList, &QTreeWidget::itemPressed, this, [this] { FSourceIsList = true; });
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] {
        FSourceIsList = true;
        done(QDialog::Accepted);
    });
    // Keeps the name box in step with the current row. The row is null when the list is emptied,
    // and the box is then emptied too. at() throws on a stale index, so records must not be
    // removed while their rows still stand.
    connect(FList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) {
            FEditName->setEditText({});
            return;
        }
        const TBauFileData& d = FItems.at(static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt()));
        const std::size_t dot = d.FileName.rfind('.');
        // A type is shown by its file name without the extension, other blocks by their caption.
        // If the name has no dot, rfind gives npos and substr keeps the whole name.
        FEditName->setEditText(d.Typ == UDTOpt ? Q(d.FileName.substr(0, dot)) : Q(d.Caption));
    });
    // The position is relative to the viewport, not to the list with its header, hence the mapping
    // through viewport(). Off a row, only the entry for a new block can be chosen.
    connect(FList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const bool onItem = FList->itemAt(pos) != nullptr;
        QMenu menu;
        QAction* open = menu.addAction(QStringLiteral("Öffnen"), this, [this] {
            FSourceIsList = true;
            done(QDialog::Accepted);
        });
        menu.setDefaultAction(open);
        open->setEnabled(onItem);
        menu.addAction(QStringLiteral("Löschen"), this, [this] { DeleteItems(); })->setEnabled(onItem);
        menu.addAction(QStringLiteral("Neu"), this, [this] { done(mrNewBau); });
        menu.exec(FList->viewport()->mapToGlobal(pos));
    });
    top->addWidget(FList, 1);

    auto* bottom = new QHBoxLayout;
    FEditName = new QComboBox;
    FEditName->setObjectName(QStringLiteral("EditNameControl"));
    FEditName->setEditable(true);
    FEditName->setInsertPolicy(QComboBox::NoInsert);
    // textEdited comes from the user's typing only; setEditText from the list's current row does
    // not raise it and so leaves the source alone.
    connect(FEditName->lineEdit(), &QLineEdit::textEdited, this, [this] { FSourceIsList = false; });
    connect(FEditName, &QComboBox::activated, this, [this] { FSourceIsList = false; });
    // Enter in the box opens what it names, as OK does.
    connect(FEditName->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        FSourceIsList = false;
        // Return must not finish a dialog that is already hidden.
        if (isVisible()) done(QDialog::Accepted);
    });
    FEditName->lineEdit()->installEventFilter(this);
    // Mouse presses go to the viewport and to the inner line edit, not to the list and the combo
    // box around them, so the filter has to sit on the inner widgets.
    FList->viewport()->installEventFilter(this);
    bottom->addWidget(FEditName, 1);
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    auto* neu = buttons->addButton(QStringLiteral("Neu"), QDialogButtonBox::ActionRole);
    auto* del = buttons->addButton(QStringLiteral("Löschen"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpContext(HelpContextOpenBauDialog); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // mrNewBau is not Accepted, so done closes at once without asking for a selection;
    // ExecuteOpenBauDialog reports it through newBau.
    connect(neu, &QPushButton::clicked, this, [this] { done(mrNewBau); });
    connect(del, &QPushButton::clicked, this, [this] {
        FSourceIsList = true;
        DeleteItems();
    });
    bottom->addWidget(buttons);
    top->addLayout(bottom);
    // Never narrower than its buttons need ("Alle aus" shows whole).
    setMinimumSize(std::max(560, top->minimumSize().width()), 150);
    ReadSettings();
    // The dialog opens with the details, whatever style was stored.
    SetViewStyle(ReportStyle);
}

// The settings are written when the dialog is destroyed, not at each closing. An exception must
// not leave a destructor, since that would end the program.
TOpenBauDialog::~TOpenBauDialog() {
    try {
        WriteSettings();
    } catch (const std::exception& e) {
        // a settings file that cannot be written loses the dialog's layout, nothing else
        AddMeldung(e.what());
    }
}

// Resizes before the columns are read, because ClampColumnWidth measures against the current
// dialog width.
void TOpenBauDialog::ReadSettings() {
    const TRegIniFile& reg = GetRegIniFile();
    // Stored sizes below the minimum are raised to it: the default width 383 becomes at least 560,
    // while the default height 295 stays above the minimum of 150.
    resize(std::max(minimumWidth(), reg.ReadInteger(SettingsSection, "Width", 383)),
           std::max(minimumHeight(), reg.ReadInteger(SettingsSection, "Height", 295)));
    // The AND drops bits that belong to no filter.
    FMasks = static_cast<TSearchFilters>(reg.ReadInteger(SettingsSection, "Filter", 0) & AllSearchFilters);
    for (int c = 0; c < FList->columnCount(); ++c) {
        const std::string key = "Column" + std::to_string(c);
        // Remembers whether a width was stored at all; FillList fits a column without one to its
        // contents.
        FColumnStored[static_cast<std::size_t>(c)] = reg.ValueExists(SettingsSection, key);
        const int stored = reg.ReadInteger(SettingsSection, key, FList->columnWidth(c));
        FColumnWidths[static_cast<std::size_t>(c)] = ClampColumnWidth(stored);
    }
    FSortType = reg.ReadInteger(SettingsSection, "SortType", 2);
}

void TOpenBauDialog::WriteSettings() {
    TRegIniFile& reg = GetRegIniFile();
    reg.WriteInteger(SettingsSection, "Width", width());
    reg.WriteInteger(SettingsSection, "Height", height());
    reg.WriteInteger(SettingsSection, "Filter", FMasks);
    // Widths are written for all columns, so at the next reading they count as stored and are no
    // longer fitted to their contents.
    for (int c = 0; c < FList->columnCount(); ++c)
        reg.WriteInteger(SettingsSection, "Column" + std::to_string(c), FColumnWidths[static_cast<std::size_t>(c)]);
    reg.WriteInteger(SettingsSection, "Type", FViewStyle);
    reg.WriteInteger(SettingsSection, "SortType", FSortType);
}

// Keeps a width between 30 and the dialog width less 50. At a width of 640 the limit is 590: 700
// becomes 590 and 10 becomes 30. The inner max keeps the upper limit from falling below 30.
int TOpenBauDialog::ClampColumnWidth(int w) const { return std::max(30, std::min(w, std::max(30, width() - 50))); }

// The widths are saved before columns are hidden, since a hidden column reports width 0. A style
// other than ListStyle counts as ReportStyle. Existing rows are filled in again so that the widths
// are applied anew.
void TOpenBauDialog::SetViewStyle(int32_t style) {
    KeepColumnWidths();
    FViewStyle = style == ListStyle ? ListStyle : ReportStyle;
    const bool details = FViewStyle == ReportStyle;
    FList->setHeaderHidden(!details);
    for (int c = 1; c < FList->columnCount(); ++c) FList->setColumnHidden(c, !details);
    if (auto* b = findChild<QPushButton*>(details ? QStringLiteral("DetailViewButton") : QStringLiteral("ListViewButton")))
        b->setChecked(true);
    if (!FItems.empty()) FillList();
}

// Does nothing in the name list, where the hidden columns would be stored as 30, or while there
// are no rows; the widths kept earlier then stay in force.
void TOpenBauDialog::KeepColumnWidths() {
    if (FList->isHeaderHidden() || FList->topLevelItemCount() == 0) return;
    for (int c = 0; c < FList->columnCount(); ++c)
        FColumnWidths[static_cast<std::size_t>(c)] = ClampColumnWidth(FList->columnWidth(c));
}

// Only watches the mouse and focus events and passes them on; the Delete key in the list is the
// one event it swallows.
bool TOpenBauDialog::eventFilter(QObject* watched, QEvent* e) {
    // Where the user last went chooses the source of OK: a press in the list, or a click
    // into the name box (its focus by the keyboard too).
    if (FList && watched == FList->viewport() && e->type() == QEvent::MouseButtonPress) FSourceIsList = true;
    // Focus that returns from a popup or from another window is no choice by the user and leaves
    // the source as it was.
    if (FEditName && watched == FEditName->lineEdit() && (e->type() == QEvent::MouseButtonPress ||
                                             (e->type() == QEvent::FocusIn &&
                                              static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
                                              static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)))
        FSourceIsList = false;
    if (watched == FList && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Delete alone deletes the chosen blocks; with Shift or Ctrl it does nothing.
        if (k->key() == Qt::Key_Delete) {
            if (k->modifiers() == Qt::NoModifier) {
                FSourceIsList = true;
                DeleteItems();
            }
            // The key is used up with modifiers as well, so the list never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Compares the whole caption, including a mnemonic sign such as the one in "&Hilfe". Returns the
// first match, or null if there is none.
QPushButton* TOpenBauDialog::Button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// Sets all kinds in one go: the buttons follow silently, and the folder is read once.
void TOpenBauDialog::SetMasks(TSearchFilters masks) {
    FMasks = masks;
    ShowFilterButtons();
    UpdateList();
}

void TOpenBauDialog::ShowFilterButtons() {
    for (int f = sfOB; f <= sfUDT; ++f) {
        QPushButton* b = FFilter[static_cast<std::size_t>(f)];
        // Without the blocker each changed button would run its toggled handler, alter FMasks
        // again and read the folder once more.
        const QSignalBlocker block(b);
        b->setChecked(!(FMasks & (1u << f)));
    }
}

// Locks the choice of kinds while a caller dictates the filter; the two buttons that switch
// everything are found by object name.
void TOpenBauDialog::SetFilterButtonsEnabled(bool on) {
    for (QPushButton* b : FFilter) b->setEnabled(on);
    if (QPushButton* b = findChild<QPushButton*>(QStringLiteral("S7Filter"))) b->setEnabled(on);
    if (QPushButton* b = findChild<QPushButton*>(QStringLiteral("SpeedButton1"))) b->setEnabled(on);
}

void TOpenBauDialog::SetMultiSelect(bool on) {
    FList->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Records and rows go together, because a row without its record would point past the end of
// FItems.
void TOpenBauDialog::ClearList() {
    FItems.clear();
    FList->clear();
}

// Reads the folder anew, once per mask that MasksOfFilter gives for the shown kinds, and joins the
// parts. A sort chosen by a column header is not kept here.
void TOpenBauDialog::UpdateList() {
    FItems.clear();
    const std::string folder = korvex::blocks::BlockFolder();
    for (const std::string& mask : MasksOfFilter(FMasks)) {
        auto part = ReadBauFiles(folder, mask, true);
        FItems.insert(FItems.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    // The stored sort type: 0 keeps the folder's order, the others (2 by default) sort by caption.
    if (FSortType != 0)
        std::stable_sort(FItems.begin(), FItems.end(),
                         [](const TBauFileData& a, const TBauFileData& b) { return CompareBauFiles(a, b, 0) < 0; });
    FillList();
}

// Rebuilds the rows from FItems in their present order. The selection is lost, so a caller that
// needs it has to restore it, as DeleteItems does.
void TOpenBauDialog::FillList() {
    // Keeps the rebuild from raising currentItemChanged, which would overwrite the text in the
    // name box.
    const QSignalBlocker block(FList);
    FList->clear();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const TBauFileData& d = FItems[i];
        const QDateTime when = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(d.DateTime));
        auto* item = new QTreeWidgetItem(
            QStringList{Q(d.Caption), Q(d.BauSymbol), Q(d.KindText), Q(d.SizeText),
                        QLocale().toString(when.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
                            QLocale().toString(when.time(), QLocale::ShortFormat)});
        // The link from row to record; it holds until FItems is sorted or shortened.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        item->setIcon(0, KindIcon(d.Picture));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        FList->addTopLevelItem(item);
    }
    const QHeaderView* header = FList->header();
    for (int c = 0; c < FList->columnCount(); ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        // Every caption shows whole; a column the user never sized fits what it lists.
        const int caption = header->fontMetrics().horizontalAdvance(FList->headerItem()->text(c)) +
                            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
        // The kept width is raised to the caption's width if need be. For a column with no stored
        // width the contents may widen it further, but never narrow it.
        int w = std::max(FColumnWidths[i], caption);
        if (!FColumnStored[i] && FList->topLevelItemCount() > 0) {
            FList->resizeColumnToContents(c);
            w = std::max(w, FList->columnWidth(c));
        }
        FList->setColumnWidth(c, w);
    }
}

// Each column remembers its own direction and turns it round after use. The direction travels in
// the number: the first click on column 3 passes 3, the second 259, the third 3 again. The rows
// must be refilled, as the sort moves the records.
void TOpenBauDialog::SortByColumn(int column) {
    if (column < 0 || column >= static_cast<int>(FDescending.size())) return;
    bool& desc = FDescending[static_cast<std::size_t>(column)];
    const int32_t data = column + (desc ? 256 : 0);
    desc = !desc;
    std::stable_sort(FItems.begin(), FItems.end(),
                     [data](const TBauFileData& a, const TBauFileData& b) { return CompareBauFiles(a, b, data) < 0; });
    FillList();
}

// Deletes the selected blocks from the top down. Each pass deletes a row, deselects it or leaves
// the loop, so the loop comes to an end. Blocks deleted before a Cancel stay deleted.
void TOpenBauDialog::DeleteItems() {
    bool all = false;
    int position = -1;
    std::vector<std::size_t> gone;
    for (;;) {
        const QList<QTreeWidgetItem*> chosen = FList->selectedItems();
        if (chosen.isEmpty()) break;
        QTreeWidgetItem* item = chosen.front();
        // selectedItems gives no promise of list order, so the topmost row is looked for.
        for (QTreeWidgetItem* c : chosen)
            if (FList->indexOfTopLevelItem(c) < FList->indexOfTopLevelItem(item)) item = c;
        const std::size_t index = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        const TBauFileData d = FItems.at(index);
        // A type that something uses stays; the message leads to the place of use.
        if (d.Typ == UDTOpt) {
            if (auto where = UdtList().UdtUseLocation(d.BauSymbol)) {
                const int32_t answer = LocationMessageDlgKey("Block " + d.BauSymbol + " is in use, can't be deleted.",
                                                             mtWarning, Btn(mbOK) | Btn(mbClose), where);
                if (answer == mrGotoLocation) {
                    done(QDialog::Rejected);
                    return;
                }
                item->setSelected(false);
                continue;
            }
        }
        // After the answer "All" no more questions are asked, but the test for types in use above
        // still applies to each one.
        if (!all) {
            const int32_t answer = MessageDlgNearCursor("Soll '" + d.FileName + "' wirklich gelöscht werden?",
                                                        mtConfirmation, mbYesNoCancel | Btn(mbAll), mrAll);
            if (answer == mrCancel || answer == mrNone) break;
            if (answer == mrNo) {
                item->setSelected(false);
                continue;
            }
            all = answer == mrAll;
        }
        // An open editor is closed before the block and its file go, so that it does not work on a
        // deleted block.
        if (korvex::blocks::IBlockEditors* editors = korvex::blocks::BlockEditors())
            if (const int32_t open = editors->IndexOfBau(d.BauSymbol, d.Typ, d.Nr); open >= 0) editors->CloseItem(open);
        if (d.Typ == DB_Opt)
            DbList().Loesche_Mit_File(DB_Opt, d.Nr);
        else if (d.Typ == OB_Opt || d.Typ == FB_Opt || d.Typ == FC_Opt || d.Typ == SFBOpt || d.Typ == SFCOpt)
            CodeBausteinList().Loesche_Mit_File(d.Typ, d.Nr);
        else if (d.Typ == UDTOpt)
            UdtList().Loesche_Udt_Mit_File(d.Nr > 0 ? d.Nr : 65535, d.BauSymbol);
        // The records go after the loop: the items keep their indexes into them until then.
        gone.push_back(index);
        // Taken before the row is deleted, as the index is unknown afterwards; it is used below to
        // place the cursor.
        position = FList->indexOfTopLevelItem(item);
        delete item;
    }
    if (!gone.empty()) {
        // FillList replaces the rows, so rows still selected after a Cancel are remembered by file
        // name and selected again.
        std::vector<std::string> selected;
        for (QTreeWidgetItem* item : FList->selectedItems())
            selected.push_back(FItems.at(static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())).FileName);
        // Erasing runs from the highest index down, since each erase shifts the records behind it:
        // with 2 and 5 gone, 5 goes first and 2 is still right.
        std::sort(gone.begin(), gone.end());
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(*it));
        FillList();
        for (int i = 0; i < FList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = FList->topLevelItem(i);
            const std::string& name = FItems.at(static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())).FileName;
            item->setSelected(std::find(selected.begin(), selected.end(), name) != selected.end());
        }
    }
    // With nothing selected, the row that moved up into the gap is chosen, or the last one. If row
    // 2 of three was deleted, two rows remain and row 1 is taken.
    if (position >= 0 && FList->selectedItems().isEmpty() && FList->topLevelItemCount() > 0) {
        QTreeWidgetItem* next = FList->topLevelItem(std::min(position, FList->topLevelItemCount() - 1));
        FList->setCurrentItem(next);
        next->setSelected(true);
    }
}

// Starts each showing afresh: old results go, the history is read again and the folder is listed
// as it is now.
void TOpenBauDialog::showEvent(QShowEvent* e) {
    FFileNames.clear();
    FEditName->clear();
    if (const auto history = shell::BlockHistory())
        for (const std::string& h : history->Read()) FEditName->addItem(Q(h));
    // The first item added to an empty combo box becomes its text, so the box is emptied again.
    FEditName->setEditText({});
    ShowFilterButtons();
    UpdateList();
    FSourceIsList = true;
    FList->setFocus();
    // A starting place near the main window, set first so that RestoreFormPosition can still
    // change it.
    if (QWidget* main = parentWidget()) {
        const QRect frame = main->frameGeometry();
        const QRect inside = main->geometry();
        move(frame.left() + 150, inside.top() + 40);
    }
    korvex::ui::RestoreFormPosition(this, "TOpenBauDialog", false);
    QDialog::showEvent(e);
    // A macro that opened the dialog goes on now.
    QmEvents().QmBauDialogShownEvent.Set();
}

// Accepts only a drag that began in this dialog's own list; a drag of the same format from
// elsewhere is ignored. The enter has to be accepted for the leave to be reported.
void TOpenBauDialog::dragEnterEvent(QDragEnterEvent* e) {
    if (FDraggingOut && e->mimeData()->hasFormat(QString::fromLatin1(BauDragMime))) e->accept();
}

void TOpenBauDialog::dragLeaveEvent(QDragLeaveEvent* e) {
    e->accept();
    // A leave event carries no position, so the cursor is asked.
    DragLeft(mapFromGlobal(QCursor::pos()));
}

void TOpenBauDialog::DragLeft(const QPoint& at) {
    // A child that takes drops (the name box) also makes the dialog hear a leave: only a
    // mouse outside the dialog closes it.
    if (FDraggingOut && isVisible() && !rect().contains(at)) done(QDialog::Rejected);
}

// Each way of closing comes through here. For OK it first settles the source and fills FFileNames;
// a return before QDialog::done keeps the dialog open.
void TOpenBauDialog::done(int r) {
    if (r != QDialog::Accepted) {
        Closing();
        QDialog::done(r);
        return;
    }
    // Nothing chosen in the list: the name box names the block (it shows the list's current
    // row, or what the user typed while the list kept the focus).
    if (FSourceIsList && FList->selectedItems().isEmpty() && !FEditName->currentText().trimmed().isEmpty())
        FSourceIsList = false;
    if (FSourceIsList) {
        const QList<QTreeWidgetItem*> chosen = FList->selectedItems();
        // With rows in the list but none chosen, OK does nothing. With an empty list it closes and
        // gives no file names.
        if (chosen.isEmpty() && FList->topLevelItemCount() > 0) return;
        FFileNames.clear();
        // Goes through the rows from top to bottom, so the names come in list order and not in the
        // order of selection.
        for (int i = 0; i < FList->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* item = FList->topLevelItem(i); item->isSelected())
                FFileNames.push_back(FileNameOfItem(FItems.at(static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt()))));
    } else {
        const std::string typed = FEditName->currentText().trimmed().toStdString();
        if (typed.empty()) return;
        // A typed name names a file of the project folder, never a path elsewhere.
        if (typed.find_first_of("/\\") != std::string::npos || typed == "." || typed == "..") {
            ErrorBox("'" + typed + "' ist kein Bausteinname: Ordner sind nicht erlaubt");
            return;
        }
        FFileNames = {FileNameOfTyped(typed)};
        FList->clearSelection();
    }
    // Has to run before QDialog::done, which hides the dialog: Closing saves the position only
    // while it is visible.
    Closing();
    QDialog::done(r);
}

void TOpenBauDialog::Closing() {
    KeepColumnWidths();
    if (isVisible()) korvex::ui::SaveFormPosition(this, "TOpenBauDialog");
}

// Takes effect when the dialog is created; one that already exists keeps its parent.
void SetOpenBauDialogParent(QWidget* parent) { Holder().Parent = parent; }

// Creates the dialog at first use and again if it was destroyed with its parent. Callers get a
// reference to the shared dialog and must not delete it.
TOpenBauDialog& OpenBauDialog() {
    TDialogHolder& h = Holder();
    if (!h.Dialog) h.Dialog = new TOpenBauDialog(h.Parent);
    return *h.Dialog;
}

// Filter 0 means the user's own filter, with the buttons free to use; another value is set and
// locked for this run. The result is empty unless the dialog was accepted, and newBau tells the
// wish for a new block from a plain cancel.
std::vector<std::string> ExecuteOpenBauDialog(TSearchFilters filter, const std::string& title, bool& newBau,
                                              bool multiSelect) {
    TOpenBauDialog& d = OpenBauDialog();
    d.ClearList();
    d.SetMultiSelect(multiSelect);
    const QString caption = d.windowTitle();
    if (!title.empty()) d.setWindowTitle(Q(title));
    // Kept so that the caller's filter does not become the user's: FMasks outlives the run and is
    // written to the settings.
    const TSearchFilters own = d.Masks();
    if (filter != 0) {
        d.SetMasks(filter);
        d.SetFilterButtonsEnabled(false);
    }
    const int result = d.exec();
    newBau = result == TOpenBauDialog::mrNewBau;
    std::vector<std::string> files;
    if (result == QDialog::Accepted) files = d.FileNames();
    d.setWindowTitle(caption);
    if (filter != 0) {
        d.SetFilterButtonsEnabled(true);
        d.SetMasks(own);
    }
    // Drops the records that restoring the mask has just read; the next showing reads the folder
    // again.
    d.ClearList();
    return files;
}

// Gives one file name or an empty string. The wish for a new block is not passed on and looks like
// a cancel.
std::string SelectBau(TSearchFilters filter, const std::string& title) {
    bool newBau = false;
    const auto files = ExecuteOpenBauDialog(filter, title, newBau, false);
    return files.empty() ? std::string() : files.front();
}

// Clears the bit of this kind and leaves the others as they are. It creates no dialog: without
// one, or for a kind that has no filter, nothing happens.
void ShowBauTypInOpenDialog(TOpt kind) {
    TDialogHolder& h = Holder();
    TSearchFilter f;
    if (h.Dialog && SearchFilterOfKind(kind, f)) h.Dialog->SetMasks(h.Dialog->Masks() & ~SearchFilterBit(f));
}

}  // namespace korvex::editors::ui
