/*
 * Collects project folders in a list box and copies, moves, sorts or tests them. The current tree
 * node puts its path into Panel0, Search starts from that text and fills the list, and StartSeries
 * hands a copy of the list to a runner thread. The end of a series returns through the main form
 * queue to SetDirListThreadNil, which releases the thread and, in repeat mode, starts the next
 * round. Runner holds the one window that the installed hooks share.
 */
#include "shell/ui/QmDirListForm.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/ui/SimpleWidgets.h"
#include "core/MessageBoxes.h"
#include "core/RunModes.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/TimeStamp.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "core/platform/WindowHooks.h"
#include "macros/MakroRunState.h"
#include "macros/QmProjectLoad.h"
#include "macros/QmTestRunner.h"
#include "shell/AnlageEdit.h"
#include "shell/ui/FormHaupt.h"
#include "shell/ui/GuardedCommand.h"
#include "shell/ui/MakroForms.h"

namespace korvex::shell::ui {

namespace {

namespace fs = std::filesystem;
namespace qm = korvex::macros;

// Both members are QPointers: a window destroyed by its owner reads as null here, and
// GetQmDirListForm then makes a new one.
struct TRunnerWindow {
    QPointer<TFormHaupt> Main;
    QPointer<TQmDirListForm> Form;
};
TRunnerWindow& Runner() {
    static TRunnerWindow r;
    return r;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kFolderImage = 0, kExpandedImage = 5;

// A node's image: its index (kept for the tests and callers) and the icon it stands for: a
// closed or an open folder, or a disk for the roots.
void SetImage(QTreeWidgetItem* node, int index) {
    // UserRole itself holds the node's path, so the index is kept one role further.
    node->setData(0, Qt::UserRole + 1, index);
    const QStyle::StandardPixmap icon = index == kExpandedImage ? QStyle::SP_DirOpenIcon
                                        : index == kFolderImage ? QStyle::SP_DirClosedIcon
                                                                : QStyle::SP_DriveHDIcon;
    node->setIcon(0, QApplication::style()->standardIcon(icon));
}
// The placeholder child of a node whose folders are read when it opens.
const QString kPlaceholder = QStringLiteral("y");

std::string DefaultRootText() { return qm::DefaultQmProjekte; }

}  // namespace

TQmDirListForm::TQmDirListForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("QmDirListForm"));
    // The caption names what the window does; the names of its units are no title.
    setWindowTitle(QStringLiteral("Rekursives Suchen - Testverzeichnisse"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setFixedHeight(137);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    int col = 0, row = 0;
    // Fills the grid from left to right and wraps once ten columns are used: ldLastProjekt starts
    // at column 6 with a span of 4, reaches 10 and so ends its row.
    auto place = [&](QWidget* w, int span = 1) {
        grid->addWidget(w, row, col, 1, span);
        col += span;
        if (col >= 10) {
            col = 0;
            ++row;
        }
    };
    // The name serves as object name and as first text. That text does not last: the search fields
    // are set right below, the path fields by LoadSettings when the window is shown.
    auto edit = [&](const char* name, const char* label, int span) {
        auto* l = new QLabel(QString::fromUtf8(label), top);
        auto* e = new QLineEdit(QString::fromUtf8(name), top);
        e->setObjectName(QString::fromUtf8(name));
        place(l);
        place(e, span);
        return e;
    };
    // Row by row: the search, the list, the copies and moves, the series.
    for (auto [caption, f] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"Refresh", [this] { BaumEinlesen(); }},
             {"Search", [this] { Search(false); }},
             {"Append", [this] { Search(true); }},
             {"Select All", [this] { SelectAll(); }},
             {"Delete", [this] { DeleteSelected(); }},
             {"Reverse Selection", [this] { ReverseSelection(); }},
             {"SaveStartDir", [this] { SaveSettings(); }},
             {"RestoreStartDir",
              [this] {
                  LoadSettings();
                  Search(false);
              }},
             {"SaveList", [this] { SaveList(); }},
             {"Restore List", [this] { RestoreList(); }},
             {"Show Log", [this] { ShowLog(); }},
             {"Copy And Open", [this] { CopyAndOpen(); }},
             {"Copy to Spezielle", [this] { CopyToSpezielle(); }},
             {"Move To Schwierige", [this] { MoveTo("Schwierige"); }},
             {"Move to FUNDUS", [this] { MoveTo("FUNDUS"); }},
             {"Sort Schwierige", [this] { SortBy("Schwierige"); }},
             {"Sort FUNDUS", [this] { SortBy("FUNDUS"); }},
             {"Start To QmProjekte", [this] { StartToQmProjekte(); }},
             {"Clear Report", [this] { ClearReport(); }},
             {"Suche", [this] { Suche(); }},
         }) {
        // AddButton makes the button a child of the form; adding it to the grid moves it under the
        // top panel.
        place(AddButton(caption, f));
        if (std::string(caption) == "Reverse Selection") {
            col = 0;
            ++row;
        }
    }
    col = 0;
    ++row;
    // These two are kept as members because they are switched off while a series runs.
    BTest = AddButton("Test", [this] { StartSeries(false); });
    QFont bold = BTest->font();
    bold.setBold(true);
    BTest->setFont(bold);
    BRepeat = AddButton("Repeat", [this] { StartSeries(true); });
    place(BTest);
    place(BRepeat);
    EdSuchmaske = edit("EdSuchmaske", "Suchmaske", 1);
    EdSuchmaske->setText(QString::fromUtf8(qm::DefaultSearchMask));
    EdSuchen = edit("EdSuchen", "Suchen", 1);
    EdSuchen->clear();
    ldLastProjekt = new korvex::controls::ui::TLabelDouble(top);
    ldLastProjekt->setObjectName(QStringLiteral("ldLastProjekt"));
    ldLastProjekt->SetCaption(QStringLiteral("Last Project"));
    ldLastProjekt->SetText({});
    ldLastProjekt->setMinimumHeight(22);
    place(ldLastProjekt, 4);
    col = 0;
    ++row;
    EdStandardMakro = edit("EdStandardMakro", "Standard Makro", 2);
    EdReportFile = edit("EdReportFile", "Report", 2);
    EdQmProjekte = edit("EdQmProjekte", "QmProjekte", 2);
    layout->addWidget(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    TreeView1 = new QTreeWidget(split);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBoxQmProjectDirs = new QListWidget(split);
    ListBoxQmProjectDirs->setObjectName(QStringLiteral("ListBoxQmProjectDirs"));
    ListBoxQmProjectDirs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    split->addWidget(TreeView1);
    split->addWidget(ListBoxQmProjectDirs);
    split->setSizes({185, 685});
    layout->addWidget(split, 1);
    QmDirListStatusBar = new QStatusBar(this);
    QmDirListStatusBar->setObjectName(QStringLiteral("QmDirListStatusBar"));
    Panel0 = new QLabel(this);
    Panel0->setMinimumWidth(300);
    Panel1 = new QLabel(this);
    Panel1->setMinimumWidth(50);
    QmDirListStatusBar->addWidget(Panel0);
    QmDirListStatusBar->addWidget(Panel1);
    layout->addWidget(QmDirListStatusBar);

    // Folders are read when a node opens, not when the tree is built, so the whole file system is
    // never walked at once.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { RunGuarded([&] { FillTree(node); }); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* node) {
        // Roots have no parent and keep their drive icon, open or closed.
        if (node->parent()) SetImage(node, kFolderImage);
    });
    // Panel0 is more than a display: Search takes its start folder from this text and SaveSettings
    // stores it.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { Panel0->setText(Q(NodePath(node))); });
    // Test and Repeat are off while a series runs; an ended series is released.
    FStateTimer.setInterval(250);
    connect(&FStateTimer, &QTimer::timeout, this, [this] {
        const bool running = SeriesRunning();
        BTest->setEnabled(!running);
        BRepeat->setEnabled(!running);
    });
    FStateTimer.start();
    resize(870, 429);
}

TQmDirListForm::~TQmDirListForm() {
    // The thread has to end before the members go. Each pass waits at most 5 ms, then runs the
    // calls queued for the main thread. One of them may be SetDirListThreadNil, which empties
    // DirListThread, hence the null test in the loop condition.
    if (DirListThread) DirListThread->Terminate();
    // The runner may wait for the main thread: its queue is served until it has ended.
    while (DirListThread && !DirListThread->Finished()) {
        korvex::macros::StopMakroThreads();
        korvex::platform::MainFormQueue().WaitForMessage(std::chrono::milliseconds(5));
        korvex::platform::MainFormQueue().Drain();
    }
}

QPushButton* TQmDirListForm::AddButton(const char* caption, std::function<void()> click) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(caption));
    connect(b, &QPushButton::clicked, this, [click = std::move(click)] { RunGuarded(click); });
    return b;
}

// Runs on every show, so field texts that were not stored with "SaveStartDir" give way to the
// stored ones, while the list box keeps its entries. The settings come after the tree because
// LoadSettings puts the stored start folder into Panel0, which a change of the current node would
// overwrite.
void TQmDirListForm::showEvent(QShowEvent* event) {
    BaumEinlesen();
    LoadSettings();
    QWidget::showEvent(event);
}

// The path comes from the item's data, since its text is just the last folder name. A placeholder
// has no such data and gives an empty string, which StartToQmProjekte uses to skip it.
std::string TQmDirListForm::NodePath(const QTreeWidgetItem* node) {
    if (!node) return {};
    return node->data(0, Qt::UserRole).toString().toStdString();
}

void TQmDirListForm::BaumEinlesen() {
    TreeView1->clear();
    // The roots of the file system and of the user's files.
    for (const QString& root : {QStringLiteral("/"), QDir::homePath() + QLatin1Char('/')}) {
        auto* node = new QTreeWidgetItem(TreeView1, QStringList(root));
        // A stored path ends with a slash because FillTree appends the child's name to it
        // directly. The order of the roots matters as well: StartToQmProjekte expects the home
        // folder at index 1.
        node->setData(0, Qt::UserRole, root);
        SetImage(node, 1);
        // Without a child Qt shows no expander, and the node could not be opened to read its
        // folders.
        new QTreeWidgetItem(node, QStringList(kPlaceholder));
    }
}

void TQmDirListForm::FillTree(QTreeWidgetItem* node) {
    // Removes the placeholder or the children of an earlier opening, so each opening shows the
    // folders as they are now.
    qDeleteAll(node->takeChildren());
    const std::string path = NodePath(node);
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads keep an unreadable folder from throwing: the loop ends and the node
    // shows what was read so far.
    for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code fe;
        // Links are left out, so a link to a parent folder cannot make the tree endless. The
        // separate error code lets one bad entry be skipped without ending the loop, which tests
        // ec.
        if (it->is_directory(fe) && !it->is_symlink(fe)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        auto* child = new QTreeWidgetItem(node, QStringList(Q(n)));
        // The node "/home/" with the folder "a" gives "/home/a/".
        child->setData(0, Qt::UserRole, Q(path + n + "/"));
        SetImage(child, kFolderImage);
        new QTreeWidgetItem(child, QStringList(kPlaceholder));
    }
    if (node->parent()) SetImage(node, kExpandedImage);
}

void TQmDirListForm::LoadSettings() {
    TRegIniFile& ini = GetRegIniFile();
    StartDir = ini.ReadString(qm::TestSection, "StartDir", "/");
    // The root is read first because the defaults of the macro and the report build on it: with
    // nothing else stored, a root "/q" leads to QmMakro.qmm and QmReport in that folder.
    const std::string root = ini.ReadString(qm::TestSection, "QmProjekte", DefaultRootText());
    EdStandardMakro->setText(Q(ini.ReadString(qm::TestSection, "StandardMakro", JoinPath(root, "QmMakro.qmm"))));
    EdReportFile->setText(Q(ini.ReadString(qm::TestSection, "ReportFile", JoinPath(root, "QmReport"))));
    EdQmProjekte->setText(Q(root));
    ldLastProjekt->SetText(Q(ini.ReadString(qm::TestSection, "QmCurrentPrj", "Unknown")));
    Panel0->setText(Q(StartDir));
}

void TQmDirListForm::SaveSettings() {
    // The start folder is whatever Panel0 shows, be it from the tree or from StartToQmProjekte.
    // The paths are stored as typed; a home folder in them is expanded when they are used, as in
    // Root and StandardMakro.
    StartDir = Panel0->text().toStdString();
    TRegIniFile& ini = GetRegIniFile();
    ini.WriteString(qm::TestSection, "StartDir", StartDir);
    ini.WriteString(qm::TestSection, "StandardMakro", EdStandardMakro->text().toStdString());
    ini.WriteString(qm::TestSection, "ReportFile", EdReportFile->text().toStdString());
    ini.WriteString(qm::TestSection, "QmProjekte", EdQmProjekte->text().toStdString());
}

std::string TQmDirListForm::Root() const { return qm::ExpandHomeFolder(EdQmProjekte->text().toStdString()); }

std::string TQmDirListForm::StandardMakro() const {
    return qm::ExpandHomeFolder(EdStandardMakro->text().toStdString());
}

std::vector<std::string> TQmDirListForm::Entries() const {
    std::vector<std::string> out;
    for (int i = 0; i < ListBoxQmProjectDirs->count(); ++i) out.push_back(ListBoxQmProjectDirs->item(i)->text().toStdString());
    return out;
}

// Goes through the rows instead of using selectedItems(), so the result is in list order and
// front() is the topmost selected entry.
std::vector<std::string> TQmDirListForm::SelectedEntries() const {
    std::vector<std::string> out;
    for (int i = 0; i < ListBoxQmProjectDirs->count(); ++i)
        if (ListBoxQmProjectDirs->item(i)->isSelected()) out.push_back(ListBoxQmProjectDirs->item(i)->text().toStdString());
    return out;
}

void TQmDirListForm::UpdateCount() { Panel1->setText(QString::number(ListBoxQmProjectDirs->count())); }

void TQmDirListForm::Search(bool keepList) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string start = qm::ExpandHomeFolder(Panel0->text().toStdString());
    const std::vector<std::string> found = qm::SearchProjectFolders(
        start, EdSuchmaske->text().toStdString(), {fs::path(Root()) / qm::TempDirForTest});
    QApplication::restoreOverrideCursor();
    // The old entries go only after the search has returned. With keepList the results are added
    // without comparing, so appending the same search twice lists its folders twice.
    if (!keepList) ListBoxQmProjectDirs->clear();
    for (const std::string& f : found) ListBoxQmProjectDirs->addItem(Q(f));
    UpdateCount();
}

void TQmDirListForm::DeleteSelected() {
    // Deleting an item takes it out of its list widget, and the loop runs over a separate list of
    // pointers. The folders on disk stay.
    for (QListWidgetItem* i : ListBoxQmProjectDirs->selectedItems()) delete i;
    UpdateCount();
}

void TQmDirListForm::SelectAll() {
    ListBoxQmProjectDirs->setEnabled(false);
    ListBoxQmProjectDirs->selectAll();
    ListBoxQmProjectDirs->setEnabled(true);
}

void TQmDirListForm::ReverseSelection() {
    for (int i = 0; i < ListBoxQmProjectDirs->count(); ++i)
        ListBoxQmProjectDirs->item(i)->setSelected(!ListBoxQmProjectDirs->item(i)->isSelected());
}

void TQmDirListForm::Suche() {
    const QString text = EdSuchen->text();
    // An empty text is contained in every string and would select the whole list. Matches add to
    // the existing selection, so several searches can be combined.
    if (text.isEmpty()) return;
    for (int i = 0; i < ListBoxQmProjectDirs->count(); ++i)
        if (ListBoxQmProjectDirs->item(i)->text().contains(text, Qt::CaseInsensitive))
            ListBoxQmProjectDirs->item(i)->setSelected(true);
}

void TQmDirListForm::SaveList() {
    // Saves all entries, selected or not. An empty list is refused, so it never replaces a saved
    // one.
    if (ListBoxQmProjectDirs->count() == 0) {
        WarningBox("#141111_1558 ListBox ist leer");
        return;
    }
    qm::SaveQmList(Root(), Entries());
}

void TQmDirListForm::RestoreList() {
    ListBoxQmProjectDirs->clear();
    // The count is set before loading too: if LoadQmList throws, the list is empty and the count
    // already says 0.
    UpdateCount();
    for (const std::string& e : qm::LoadQmList(Root())) ListBoxQmProjectDirs->addItem(Q(e));
    UpdateCount();
}

void TQmDirListForm::StartToQmProjekte() {
    const std::string root = Root();
    Panel0->setText(Q(root));
    // The tree opens along the root's path, one folder after the other.
    const std::string home = QDir::homePath().toStdString() + "/";
    // rfind at position 0 is a prefix test. With the home folder "/home/u/", the root "/home/u/q"
    // starts at the home node and "/data/q" at "/".
    QTreeWidgetItem* node = TreeView1->topLevelItem(root.rfind(home, 0) == 0 && TreeView1->topLevelItemCount() > 1 ? 1 : 0);
    while (node) {
        // Opening emits itemExpanded, whose handler FillTree replaces the children before this
        // call returns. The children must therefore be looked at afterwards. A node that is
        // already open keeps the children it has.
        node->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount(); ++i) {
            const std::string p = NodePath(node->child(i));
            // The slash added to the root makes whole folder names compare: "/q/ab/" begins with
            // "/q/ab/" but not with "/q/a/". An empty path would match everything, so placeholders
            // are skipped first.
            if (!p.empty() && (root + "/").rfind(p, 0) == 0) next = node->child(i);
        }
        // If the root does not exist down to its last folder, the deepest one found becomes the
        // current node.
        if (!next) break;
        node = next;
    }
    if (node) TreeView1->setCurrentItem(node);
    // Set again because setCurrentItem has just put the node's path there through
    // currentItemChanged.
    Panel0->setText(Q(root));
}

// A thread that has finished but is not yet released no longer counts as running, so the buttons
// can come back before SetDirListThreadNil has run.
bool TQmDirListForm::SeriesRunning() const { return DirListThread && !DirListThread->Finished(); }

void TQmDirListForm::StartSeries(bool repeat) {
    if (SeriesRunning()) return;  // one series at a time
    QmDirListRepeat = repeat;
    DirListThread.reset();
    qm::TQmSeriesOptions o;
    // The thread gets its own copy, so edits to the list during a series take effect in the next
    // one.
    o.DirList = Entries();
    o.QmProjektDir = Root();
    o.StandardMakro = StandardMakro();
    o.ReportBase = qm::ExpandHomeFolder(EdReportFile->text().toStdString());
    o.ProgramVersion = KorvexFileVersion;
    // Just a positive number changes the bound: "90" gives 90 seconds, while "abc" or "0" keeps
    // the default of the options.
    if (const char* s = std::getenv("KORVEX_MACRO_SECONDS"); s && std::atoi(s) > 0)
        o.MacroBound = std::chrono::seconds(std::atoi(s));
    QPointer<TQmDirListForm> self(this);
    // The release is posted rather than called: SetDirListThreadNil waits for the thread and, run
    // on that thread, would wait for itself. The QPointer covers a window that is gone by the time
    // the call is served. In repeat mode the closing message is left out, as another round
    // follows.
    o.OnSeriesEnd = [self, repeat] {
        if (!repeat) ShowMessageThreadSafe("DirList-Test abgeschlossen");
        korvex::platform::MainFormQueue().PostCall([self] {
            if (self) self->SetDirListThreadNil();
        });
    };
    DirListThread = std::make_unique<qm::TQmDirListThread>(std::move(o));
    // Switched off at once, not at the next tick of the 250 ms timer.
    BTest->setEnabled(false);
    BRepeat->setEnabled(false);
}

void TQmDirListForm::SetDirListThreadNil() {
    // The thread must have ended before its object is released, and the object must be gone before
    // StartSeries makes the next one. A repeated round reads the list and the fields anew.
    if (DirListThread) DirListThread->WaitFor();
    DirListThread.reset();
    ldLastProjekt->SetText(Q(GetRegIniFile().ReadString(qm::TestSection, "QmCurrentPrj", "Unknown")));
    if (QmDirListRepeat) StartSeries(true);
}

void TQmDirListForm::ClearReport() {
    qm::ClearReportFiles(qm::ExpandHomeFolder(EdReportFile->text().toStdString()), TimeStampKey());
}

void TQmDirListForm::ShowLog() {
    const std::vector<std::string> sel = SelectedEntries();
    if (sel.empty()) {
        ErrorBox("#1411202_0756 Nothing selected");
        return;
    }
    // The log belongs to the test copy, not to the listed folder; with several entries selected
    // the topmost one counts.
    ShowQmMakroLog(fs::path(Root()) / qm::TempDirForTest / qm::ProjectFolderName(sel.front()));
}

void TQmDirListForm::CopyAndOpen() {
    const std::vector<std::string> all = Entries(), sel = SelectedEntries();
    // A single entry is taken even when it is not selected. In a longer list the topmost selected
    // one is used: with rows 2 and 3 selected, that is row 2.
    const std::string entry = all.size() == 1 ? all.front() : sel.empty() ? std::string() : sel.front();
    if (entry.empty()) {
        MessageDlgNearCursor("Nothing selected", korvex::mtError, korvex::mbOKOnly, korvex::mrOk);
        return;
    }
    const std::string root = Root();
    FCopyPath = JoinPath(JoinPath(root, qm::TempDirForTest), qm::ProjectFolderName(entry));
    // An earlier copy under the same name is removed first, so none of its files mix with the new
    // ones.
    qm::RemoveFolderInRoot(root, FCopyPath);
    qm::CopyFolderTree(entry, FCopyPath);
    // Posted once the copy is complete. The request names the copy, while the macro window is told
    // the original folder as its source.
    korvex::platform::MainFormQueue().Post(
        {msg::CmQmLoadProject, 0, 0, std::make_shared<const qm::TQmLoadProjectRequest>(FCopyPath, std::string())});
    ShowQmMakroForm().SetSourceProject(entry);
}

void TQmDirListForm::CopyToSpezielle() {
    // A lone entry is selected for the user. Otherwise an empty selection ends the command without
    // a message, and just the topmost selected entry is copied.
    if (ListBoxQmProjectDirs->count() == 1) ListBoxQmProjectDirs->item(0)->setSelected(true);
    const std::vector<std::string> sel = SelectedEntries();
    if (sel.empty()) return;
    const std::string root = Root();
    FCopyPath = JoinPath(JoinPath(root, "Spezielle"), qm::ProjectFolderName(sel.front()));
    qm::RemoveFolderInRoot(root, FCopyPath);
    qm::CopyFolderTree(sel.front(), FCopyPath);
}

void TQmDirListForm::MoveTo(const std::string& word) {
    const qm::TFolderMoveResult r = qm::MoveProjectFolders(Root(), word, SelectedEntries());
    // Only folders reported as moved leave the list; the others stay for another attempt. The rows
    // are walked from the end because deleting one shifts those behind it, and every row with the
    // same text is removed.
    for (const std::string& moved : r.Moved)
        for (int i = ListBoxQmProjectDirs->count() - 1; i >= 0; --i)
            if (ListBoxQmProjectDirs->item(i)->text().toStdString() == moved) delete ListBoxQmProjectDirs->item(i);
    UpdateCount();
    for (const std::string& m : r.Messages) MessageDlgNearCursor(m, korvex::mtWarning, korvex::mbOKOnly, korvex::mrOk);
}

void TQmDirListForm::SortBy(const std::string& word) {
    // Sorting works on all entries, whatever is selected, and leaves the list box as it was.
    const qm::TFolderMoveResult r = qm::SortProjectFolders(Root(), word, Entries());
    for (const std::string& m : r.Messages) MessageDlgNearCursor(m, korvex::mtWarning, korvex::mbOKOnly, korvex::mrOk);
    InfoBox("Sorting finished.");
}

// Null until the window has been made. The hooks for Abort and the standard macro use this
// function so that they do not create it.
TQmDirListForm* QmDirListForm() { return Runner().Form; }

TQmDirListForm& GetQmDirListForm() {
    // The main window becomes the owner, so the form is destroyed with it at the latest.
    if (!Runner().Form) Runner().Form = new TQmDirListForm(Runner().Main);
    return *Runner().Form;
}

void InstallQmDirListForm(TFormHaupt& mainForm) {
    Runner().Main = &mainForm;
    platform::InstallWindowHook("TestDirs", [](const platform::MainFormMessage&) -> int64_t {
        TQmDirListForm& f = GetQmDirListForm();
        f.show();
        f.raise();
        return 0;
    });
    // The macro window's Abort: the series ends after its project and does not start again.
    qm::TerminateQmDirListThreadHook = [] {
        TQmDirListForm* f = QmDirListForm();
        if (!f) return;
        // Cleared before the thread is told to end, so that SetDirListThreadNil finds no repeat
        // when the end of the series arrives.
        f->QmDirListRepeat = false;
        if (f->DirListThread) f->DirListThread->Terminate();
    };
    RunnerStandardMakro = []() -> std::string {
        TQmDirListForm* f = QmDirListForm();
        return f ? f->StandardMakro() : std::string();
    };
}

void UninstallQmDirListForm() {
    // The hooks go first, so none of them can make or reach the form while it is deleted. Deleting
    // it waits for a running series in its destructor, and a form that was never made is a null
    // pointer, which delete accepts.
    platform::InstallWindowHook("TestDirs", {});
    qm::TerminateQmDirListThreadHook = nullptr;
    RunnerStandardMakro = nullptr;
    delete Runner().Form;
    Runner().Main = nullptr;
}

}  // namespace korvex::shell::ui
