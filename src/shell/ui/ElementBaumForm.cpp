/*
 * Shows the plant's hierarchy as a tree whose items carry element pointers, and turns clicks,
 * keys, buttons and popup entries into commands on the plant's selection. A command that alters
 * the structure changes the plant first, then RebuildTree discards the items and makes new ones,
 * then the graphic is redrawn. Selection travels both ways: SelectionChanged writes the plant's
 * selection, MarkElem moves the tree's current node. FRebuildActive, FSelectByGrafik and
 * FSelfSelecting keep these two from answering each other endlessly. Item pointers must not be
 * kept across a rebuild; element pointers serve as the lasting keys.
 */
#include "shell/ui/ElementBaumForm.h"

#include "shell/QuickKomScript.h"

#include <QCheckBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/Projekt.h"
#include "core/Settings.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "shell/AnlageEdit.h"
#include "shell/ElementTree.h"
#include "shell/ui/GuardedCommand.h"
#include "views/AnlageVisu.h"

namespace korvex::shell::ui {

namespace {

// Set by the window's constructor and cleared by its destructor; Instance hands it out.
TElementBaumForm* GInstance = nullptr;
// The data role in column 0 under which an item keeps its element pointer; the fill code writes it
// and ElemOfItem reads it back.
constexpr int kElemRole = Qt::UserRole + 1;

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString U(const char* s) { return QString::fromUtf8(s); }

void Redraw() {
    if (TAnlageVisu* v = AnlageVisu()) v->RefreshGrafik();
}

}  // namespace

// ---- filling ---------------------------------------------------------------------------------

namespace {
// Makes the items for the sons of a node and descends into each son. The items already hang in the
// tree when their data and flags are set, so itemChanged fires unless the caller has blocked the
// tree's signals, as RebuildTree does.
void AddItems(QTreeWidgetItem* parent, const TElemTreeNode& node, bool editable) {
    for (const TElemTreeNode& s : node.Sons) {
        auto* item = new QTreeWidgetItem(parent, QStringList{Q(s.Text)});
        item->setData(0, kElemRole, QVariant::fromValue(static_cast<void*>(s.El)));
        if (editable) item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        AddItems(item, s, editable);
    }
}
}  // namespace

QTreeWidgetItem* FillElemTree(QTreeWidget& tree, const TElemTreeNode& root, bool editable) {
    tree.clear();
    if (!root.El) return nullptr;
    auto* item = new QTreeWidgetItem(&tree, QStringList{Q(root.Text)});
    item->setData(0, kElemRole, QVariant::fromValue(static_cast<void*>(root.El)));
    // The root takes drops but can be neither dragged nor renamed, whatever `editable` says, since
    // that flag is used for the nodes below it.
    item->setFlags((item->flags() | Qt::ItemIsDropEnabled) & ~Qt::ItemIsEditable & ~Qt::ItemIsDragEnabled);
    AddItems(item, root, editable);
    return item;
}

// Gives nullptr for a null item, so results of itemAt and currentItem can be passed in unchecked.
TEl* ElemOfItem(const QTreeWidgetItem* item) {
    return item ? static_cast<TEl*>(item->data(0, kElemRole).value<void*>()) : nullptr;
}

// ---- TElemTreeWidget -------------------------------------------------------------------------

TElemTreeWidget::TElemTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("NameList");
    setHeaderHidden(true);
    setIndentation(19);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setAutoScroll(true);
    setAutoScrollMargin(18);
    // Of Qt's triggers only the edit key opens the name editor. A double click stays free for
    // EditNode, which the form connects to it.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

TEl* TElemTreeWidget::ElementOf(const QTreeWidgetItem* item) const { return ElemOfItem(item); }

void TElemTreeWidget::dragMoveEvent(QDragMoveEvent* e) {
    // The view's own handling first: it scrolls while the drag stays near the top or bottom
    // edge and shows where the node would go; whether it may go there is decided below.
    QTreeWidget::dragMoveEvent(e);
    // The current item counts as the dragged one, which holds only for drags that began in this
    // tree, hence the check of the source. Accepting or ignoring here overrides what the base
    // class has set on the event.
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    if (e->source() == this && TreeDropAllowed(ElementOf(currentItem()), ElementOf(target)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TElemTreeWidget::dropEvent(QDropEvent* e) {
    // The tree is filled again from the plant: Qt's own move of the item is not wanted.
    TEl* dragged = ElementOf(currentItem());
    TEl* target = ElementOf(itemAt(e->position().toPoint()));
    // With IgnoreAction as the result of the drag, Qt does not remove the source row afterwards.
    // Otherwise it would delete an item from the tree that OnDrop has just filled anew. Both
    // elements are read before OnDrop, because the refill destroys the items they come from.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (OnDrop && TreeDropAllowed(dragged, target)) OnDrop(dragged, target);
}

// ---- TElementBaumForm ------------------------------------------------------------------------

TElementBaumForm::TElementBaumForm(QMdiArea* area, TProjectPart* linked) : TMDIChildWindow(area, linked) {
    setObjectName("TElementBaumForm");
    setWindowTitle(U("Elementbaum"));
    FAnlageMenu = MakeAnlageMenu(this, FMainItems, {}, [this] { FMainItems.UpdateStates(); });
    auto* body = new QWidget(this);
    FLSelected = new QLabel(U("Markiertes Element"), body);
    FLSelected->setObjectName("LSelectedElem");
    FTree = new TElemTreeWidget(body);
    FTree->installEventFilter(this);
    FTree->viewport()->installEventFilter(this);
    // Two rows of buttons.
    auto* buttons = new QGridLayout;
    int placed = 0;
    // Makes a button, places it and runs its command through RunGuarded. Five go in a row: the
    // sixth has placed = 5 and lands in row 5 / 5 = 1, column 5 % 5 = 0. The order of the calls
    // below is therefore the order on screen.
    auto button = [&](const char* name, const char* caption, std::function<void()> f) {
        auto* b = new QPushButton(U(caption), body);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { RunGuarded(f); });
        buttons->addWidget(b, placed / 5, placed % 5);
        ++placed;
        return b;
    };
    button("BLoeschen", "&Löschen", [this] { DeleteNode(); });
    button("BEdit", "&Edit", [this] { EditNode(); });
    button("BFocus", "&Focus", [] { platform::MainFormQueue().Send({msg::CmAnlFocusiere, 0, 0, {}}); });
    button("BFullExpand", "Alle au&f", [this] { FTree->expandAll(); });
    // Opens the root again after collapsing, so that its direct sons remain in view.
    button("BFullCollapse", "Alle &zu", [this] {
        FTree->collapseAll();
        if (FTree->topLevelItemCount() > 0) FTree->topLevelItem(0)->setExpanded(true);
    });
    button("BHelp", "&Hilfe", [] { ShowHelpContext(1255); });
    button("BSpeichernInDatei", ">Datei", [this] { SaveToFile(); });
    button("BBezug", ">Bezugspkt.", [this] { SetBezugspunkt(); });
    button("BSuchen", "Suchen", [] { platform::MainFormQueue().Post({msg::CmSuchen, 0, 0, {}}); });
    button("BSchliessen", "&Schließen", [this] { close(); });
    FCbAdrFilter = new QCheckBox(U("Adr && Filter").replace(U("&&"), U("&&")), body);
    FCbAdrFilter->setObjectName("CbAdrFilter");
    // Switched on, the address table is sent the selected element; switched off, the origin. With
    // no element to send the list goes out empty. While it stays on, SelectionChanged sends the
    // list again for each node the user picks.
    connect(FCbAdrFilter, &QCheckBox::toggled, this, [this](bool on) {
        auto list = std::make_shared<TElemList>();
        if (TEl* el = on ? SelectedElement() : Ursprung()) list->Add(el);
        platform::MainFormQueue().Post({msg::CmHptAdrTabelFilter, 0, 0, list});
    });
    FStatus = new QStatusBar(body);
    FStatus->setObjectName("StatusBarElemBaum");
    FStatus->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(FLSelected);
    layout->addWidget(FTree, 1);
    layout->addLayout(buttons);
    layout->addWidget(FCbAdrFilter);
    layout->addWidget(FStatus);
    setWidget(body);
    setMinimumHeight(340);
    // First at the right edge of the client area, beside the graphic windows.
    if (area && area->width() > 0) {
        // In an area 1000 wide and 800 high the window gets w = 440 and h = max(340, min(800,
        // 560)) = 560, and starts at x = 1000 - 440 = 560. In an area narrower than 440 it starts
        // at 0.
        const int w = 440, h = std::max(340, std::min(area->height(), 560));
        setGeometry(std::max(0, area->width() - w), 0, w, h);
    } else {
        resize(440, 480);
    }

    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
    connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { Renamed(item); });
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] { EditNode(); });
    connect(FTree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ShowPopup(FTree->viewport()->mapToGlobal(p)); });
    // The tree is refilled after a failed TreeDrop as well, so that it shows what the plant now
    // holds. The graphic is redrawn from here only in the Stop state.
    FTree->OnDrop = [this](TEl* dragged, TEl* target) {
        try {
            TreeDrop(dragged, target);
        } catch (const std::exception& ex) {
            ErrorBox(ex.what());
        }
        RebuildTree();
        if (SimGlobals().Status() == Stop) Redraw();
    };
    // Set before FormCreate and RebuildTree, so code called from them already finds this window
    // through Instance.
    GInstance = this;
    // A name given anywhere (a property form, a macro, an undo) shows in the node at once.
    SetElementRenamedListener([this](TEl& el) { NewNameForElemTree(el); });
    FormCreate();
    RebuildTree();
    ShowOrigin();
}

TElementBaumForm::~TElementBaumForm() {
    // Another window may have taken over the instance and the listener by now; they are then left
    // to it. The listener holds `this` and has to go with the window.
    if (GInstance == this) {
        GInstance = nullptr;
        SetElementRenamedListener(nullptr);
    }
}

void TElementBaumForm::NewNameForElemTree(TEl& el) {
    if (&el == Ursprung()) return;
    QTreeWidgetItem* item = ItemOf(&el);
    if (!item) return;
    // setText emits itemChanged, which Renamed would take for a name typed by the user and pass on
    // to TreeRename.
    FTree->blockSignals(true);
    item->setText(0, Q(el.GetElName()));
    FTree->blockSignals(false);
    if (SelectedElement() == &el) FLSelected->setText(Q(el.GetElName() + " : " + el.EdiElemName()));
}

TElementBaumForm* TElementBaumForm::Instance() { return GInstance; }

QTreeWidget& TElementBaumForm::Tree() const { return *FTree; }

void TElementBaumForm::PrintDoc() { ErrorBox("Der Element-Baum kann nicht ausgdruckt werden"); }

// Marks the window as open in its ini section. TFormHaupt::ReopenWindow reads the same key to
// decide whether the tree comes back.
void TElementBaumForm::SaveIni() {
    TMDIChildWindow::SaveIni();
    if (TZqIniFile* ini = korvex::ZqIniFile()) ini->WriteBool(IniSection(), "ToOpen", true);
}

void TElementBaumForm::closeEvent(QCloseEvent* e) {
    // Once the window is no longer linked to the project, the stored key is left as it stands.
    if (Linked())
        if (TZqIniFile* ini = korvex::ZqIniFile()) ini->WriteBool(IniSection(), "ToOpen", false);
    TMDIChildWindow::closeEvent(e);
}

void TElementBaumForm::MDIActivate() {
    TMDIChildWindow::MDIActivate();
    // Catches up on a fill that found no plant root earlier; a filled tree is not rebuilt on
    // activation.
    if (FTree->topLevelItemCount() == 0) RebuildTree();
}

void TElementBaumForm::ShowOrigin() { FStatus->showMessage(Q(OriginText())); }

// Searches the whole tree from the top and returns the first match, or nullptr when the element
// has no node.
QTreeWidgetItem* TElementBaumForm::ItemOf(const TEl* el) const {
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (FTree->ElementOf(*it) == el) return *it;
    return nullptr;
}

TEl* TElementBaumForm::SelectedElement() const { return FTree->ElementOf(FTree->currentItem()); }

// The refill destroys all items, so what must survive is noted by element: the collapsed nodes,
// the selected one and, as a number, the scroll position. Afterwards the plant's selection decides
// which node is current.
void TElementBaumForm::RebuildTree() {
    FRebuildActive = true;
    const int scroll = FTree->verticalScrollBar()->value();
    // False on the first fill. Then there is no earlier state to restore and all nodes but the
    // root start closed; on later fills a node missing from `collapsed`, such as a new one, opens.
    const bool had = FTree->topLevelItemCount() > 0;
    std::set<const TEl*> collapsed;
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (!(*it)->isExpanded()) collapsed.insert(FTree->ElementOf(*it));
    TEl* selected = SelectedElement();
    FTree->setUpdatesEnabled(false);
    // Filling, expanding and choosing the current node would otherwise emit itemChanged and
    // currentItemChanged for half-built items.
    FTree->blockSignals(true);
    if (QTreeWidgetItem* root = FillElemTree(*FTree, BuildElementTree(Ursprung()), true)) {
        for (QTreeWidgetItemIterator it(FTree); *it; ++it)
            (*it)->setExpanded(had && !collapsed.count(FTree->ElementOf(*it)));
        root->setExpanded(true);
        // `selected` is only compared with the new nodes' pointers, not dereferenced, because its
        // element may have been deleted before the rebuild. Without a match the root becomes
        // current.
        QTreeWidgetItem* sel = ItemOf(selected);
        FTree->setCurrentItem(sel ? sel : root);
    }
    FTree->blockSignals(false);
    FTree->setUpdatesEnabled(true);
    FTree->verticalScrollBar()->setValue(scroll);
    FRebuildActive = false;
    const TElemList& plantSel = AnlageGlob().Selected;
    // FRebuildActive must be off by now, or SelectionChanged would skip the label. Passing true
    // for byGrafik lets the label follow while the plant's selection stays untouched. With nothing
    // selected in the plant, the origin is marked.
    MarkElem(plantSel.Count() > 0 ? plantSel.GetElement(0) : Ursprung(), true);
    // A request for one rebuild, set by PasteSelection: it opens the current node even if that was
    // collapsed before, and is then withdrawn. MarkElem above has to run first, as it passes the
    // flag to ElementToMark.
    if (DoExpand) {
        if (QTreeWidgetItem* c = FTree->currentItem()) c->setExpanded(true);
        DoExpand = false;
    }
    ShowOrigin();
}

// The element given need not have a node of its own; ElementToMark names the one to show. If that
// has no node either, the root is marked, and an empty tree is left alone.
void TElementBaumForm::MarkElem(TEl* el, bool byGrafik) {
    // The tree's own selection of an element comes back here: its node is selected already.
    if (FSelfSelecting) return;
    const TElemTreeNode tree = BuildElementTree(Ursprung());
    TEl* mark = ElementToMark(tree, el, DoExpand);
    QTreeWidgetItem* item = mark ? ItemOf(mark) : nullptr;
    if (!item) item = FTree->topLevelItemCount() > 0 ? FTree->topLevelItem(0) : nullptr;
    if (!item) return;
    // setCurrentItem calls SelectionChanged before it returns, so the flag needs to be set just
    // around this call.
    FSelectByGrafik = byGrafik;
    FTree->setCurrentItem(item);
    FTree->scrollToItem(item);
    FSelectByGrafik = false;
}

// Answers a new current node. During a rebuild it does nothing, after a marking by MarkElem with
// byGrafik it refreshes the label, and after a choice in the tree it also changes the plant's
// selection.
void TElementBaumForm::SelectionChanged() {
    if (FRebuildActive) return;
    TEl* el = SelectedElement();
    if (!el) return;
    FLSelected->setText(Q(el->GetElName() + " : " + el->EdiElemName()));
    if (FSelectByGrafik) return;
    TAnlageEdit* edit = AnlageEdit();
    if (!edit) return;
    // Changing the plant's selection can lead back to MarkElem, which returns at once while this
    // is set. The scope guard resets it on an exception too; left set, it would switch off later
    // markings.
    FSelfSelecting = true;
    ScopeExit done([this] { FSelfSelecting = false; });
    // Without Shift or Ctrl the node replaces the plant's selection, with them it is added. A node
    // that is not static clears the selection but is not put into it.
    if (!FMultiSelect) edit->ClearSelected(false);
    if (el->IsStatik()) edit->AddSelected(el);
    // "Adr && Filter": the address table follows the node the user chose.
    if (FCbAdrFilter->isChecked()) {
        auto list = std::make_shared<TElemList>();
        list->Add(el);
        platform::MainFormQueue().Post({msg::CmHptAdrTabelFilter, 0, 0, list});
    }
    Redraw();
}

// Called for itemChanged after the user has edited a node's text; changes made by the form itself
// run with signals blocked.
void TElementBaumForm::Renamed(QTreeWidgetItem* item) {
    if (FRebuildActive) return;
    TEl* el = FTree->ElementOf(item);
    if (!el) return;
    try {
        if (TreeRename(el, item->text(0).toStdString())) Redraw();
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
    // The element's own name is written back whether or not the rename succeeded, so a refused
    // text does not stay in the node. The block keeps this write from calling Renamed again.
    FTree->blockSignals(true);
    item->setText(0, Q(el->GetElName()));
    FTree->blockSignals(false);
    FLSelected->setText(Q(el->GetElName() + " : " + el->EdiElemName()));
}

// Narrows the plant's selection to this one element before editing, even if several were selected.
// The origin cannot be edited here, and FEditLock bars editing altogether.
void TElementBaumForm::EditNode() {
    TEl* el = SelectedElement();
    if (!el || el == Ursprung() || AnlageGlob().FEditLock) return;
    if (TAnlageEdit* edit = AnlageEdit()) {
        edit->ClearSelected(false);
        edit->AddSelected(el);
    }
    AnlageGlob().EditSelected(nullptr);
}

void TElementBaumForm::DeleteNode() {
    TEl* el = SelectedElement();
    TAnlageEdit* edit = AnlageEdit();
    if (!el || !edit) return;
    edit->ClearSelected(false);
    if (el == Ursprung()) return;
    // The father is read before the deletion, while the element still exists. Elements that are
    // not static, or have no father, fall back to the origin.
    TEl* after = el->IsStatik() && el->EdiVaterFunc() ? el->EdiVaterFunc() : Ursprung();
    edit->AddSelected(el);
    edit->DeleteSelected();
    // An element still in the selection is taken as not deleted, and then stays selected.
    // Otherwise the father takes its place, so the rebuild marks the node above the one that
    // vanished.
    if (!AnlageGlob().Selected.Contains(el)) edit->AddSelected(after);
    RebuildTree();
    Redraw();
}

// Writes the plant's selection, not just the tree's current node, to the editor's clipboard file.
// ShowPopup offers pasting when that file exists.
void TElementBaumForm::CopySelection() {
    if (TAnlageEdit* edit = AnlageEdit(); edit && AnlageGlob().Selected.Count() > 0)
        TAnlageGlob::CopySelected(edit->ClipboardFile());
}

void TElementBaumForm::PasteSelection() {
    QTreeWidgetItem* node = FTree->currentItem();
    // Judged before pasting, which may change the selection. With a single static element
    // selected, its node is to be opened so that pasted sons can be seen.
    const bool expand = node && AnlageGlob().Selected.Count() == 1 && AnlageGlob().Selected.GetElement(0)->IsStatik();
    TAnlageGlob::PasteElements();
    if (expand) DoExpand = true;
    RebuildTree();
    Redraw();
}

// The copy has to be written before the deletion, which takes away what is to be copied.
void TElementBaumForm::CutSelection() {
    if (AnlageGlob().Selected.Count() == 0) return;
    CopySelection();
    if (TAnlageEdit* edit = AnlageEdit()) edit->DeleteSelected();
    RebuildTree();
    Redraw();
}

void TElementBaumForm::SetBezugspunkt() {
    auto* el = korvex::StatikOf(SelectedElement());
    if (!el) return;
    // Choosing the plant's origin itself is stored as nullptr, that is, as no separate reference
    // point.
    SetActiveOrigin(el == Ursprung() ? nullptr : el);
    // The message is posted and handled later, so it carries its own shared copy of the text.
    platform::MainFormQueue().Post({msg::CmSetOriginText, 0, 0, std::make_shared<const std::string>(OriginText())});
    RebuildTree();
    Redraw();
}

void TElementBaumForm::SaveToFile() {
    const std::string folder = ProjectFolder();
    if (folder.empty()) return;
    try {
        if (TElStatik* root = Ursprung()) WriteElemTreeFile(folder, *root);
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
}

// Mode 0 ends a pending change. The mode is also posted to the main form's queue as a cursor mode,
// and the tree shows a pointing hand while it waits for the target.
void TElementBaumForm::StartChange(int mode) {
    FChangeMode = mode;
    platform::MainFormQueue().Post({msg::CmVisSetCursorMode, mode, 0, {}});
    FTree->viewport()->setCursor(mode == 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TElementBaumForm::ApplyChange(TEl* target) {
    const int mode = FChangeMode;
    // The mode is saved in a local first, as this resets FChangeMode. A press on empty space or on
    // an element that is not static thus ends the pending change without applying it.
    StartChange(0);
    auto* t = korvex::StatikOf(target);
    if (!t || mode == 0 || SimGlobals().Status() != Stop) return;
    try {
        // Loops over a copy, so that the selection can change during the calls without upsetting
        // the iteration. Selected elements that are not static are skipped.
        for (TEl* el : AnlageGlob().Selected.CopySelf()) {
            auto* st = korvex::StatikOf(el);
            if (!st) continue;
            if (mode == 1) st->EdiChangeVater(t);
            if (mode == 2) st->EdiChangeMaster(t);
            if (mode == 3) st->EdiChangeFriend(t);
        }
        AnlageGlob().FModified = true;
    } catch (const std::exception& ex) {
        ErrorBox(ex.what());
    }
    RebuildTree();
    Redraw();
}

void TElementBaumForm::ShowPopup(const QPoint& global) {
    QMenu menu(this);
    TEl* el = SelectedElement();
    const TElemList& sel = AnlageGlob().Selected;
    auto act = [&menu](const char* caption, std::function<void()> f) { return AddGuardedItem(menu, caption, std::move(f)); };
    act("&Vater ändern", [this] { StartChange(1); });
    act("&Friend ändern", [this] { StartChange(3); });
    QAction* master = act("&Master ändern", [this] { StartChange(2); });
    // Shown only if the first selected element needs a master; the others in the selection are not
    // asked.
    master->setVisible(sel.Count() > 0 && sel.GetElement(0)->NeedMaster());
    act("&Kopieren", [this] { CopySelection(); });
    QAction* paste = act("&Einfügen", [this] { PasteSelection(); });
    {
        TAnlageEdit* edit = AnlageEdit();
        paste->setEnabled(edit && std::filesystem::exists(edit->ClipboardFile()));
    }
    act("&Löschen", [this] { DeleteNode(); });
    // `el` is the element that was current when the popup opened. Without one an empty list is
    // sent.
    act("Adresstabelle gefiltert", [el] {
        auto list = std::make_shared<TElemList>();
        if (el) list->Add(el);
        platform::MainFormQueue().Post({msg::CmHptAdrTabelFilter, 0, 0, list});
    });
    menu.addSeparator();
    QAction* drive = act("Antrieb", [] { AnlageGlob().EditSelectedDrive(); });
    drive->setVisible(sel.Count() == 1 && AnlageGlob().SelectedHasDrivePopup());
    act("&Eigenschaften", [this] { EditNode(); });
    menu.exec(global);
}

// Sees the tree's presses and keys before the tree does. FMultiSelect is therefore up to date when
// the press or key moves the current node and SelectionChanged reads it.
bool TElementBaumForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FTree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        FMultiSelect = me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (FChangeMode != 0 && me->button() == Qt::LeftButton) {
            ApplyChange(FTree->ElementOf(FTree->itemAt(me->position().toPoint())));
            // The press is swallowed, so the target does not become the current node. If it did,
            // SelectionChanged would replace the very selection the change applies to.
            return true;
        }
    }
    // While a name is being typed, the keys are left to the editor; Return, Escape and Delete
    // would otherwise open the properties, close the window or delete the element.
    if (watched == FTree && event->type() == QEvent::KeyPress && !FTree->Editing()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        FMultiSelect = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        const bool ctrl = ke->modifiers() & Qt::ControlModifier;
        const bool keypad = ke->modifiers() & Qt::KeypadModifier;
        try {
            switch (ke->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter: EditNode(); return true;
                case Qt::Key_Escape: close(); return true;
                case Qt::Key_Delete: DeleteNode(); return true;
                case Qt::Key_F2:
                    if (QTreeWidgetItem* item = FTree->currentItem(); item && FTree->ElementOf(item) != Ursprung())
                        FTree->editItem(item);
                    return true;
                case Qt::Key_Plus:
                    // Only the keypad's plus and minus expand and collapse everything. The ones on
                    // the main keyboard leave the switch and go on to the tree.
                    if (!keypad) break;
                    FTree->expandAll();
                    return true;
                case Qt::Key_Minus:
                    if (!keypad) break;
                    FTree->collapseAll();
                    return true;
                case Qt::Key_C:
                    if (!ctrl) break;
                    CopySelection();
                    return true;
                case Qt::Key_V:
                    if (!ctrl) break;
                    PasteSelection();
                    return true;
                case Qt::Key_X:
                    if (!ctrl) break;
                    CutSelection();
                    return true;
                default: break;
            }
        } catch (const std::exception& ex) {
            ErrorBox(ex.what());
            return true;
        }
    }
    return TMDIChildWindow::eventFilter(watched, event);
}

}  // namespace korvex::shell::ui
