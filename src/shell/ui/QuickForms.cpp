/*
 * Implements two small tool windows that stay on top: one lists the marked elements and works on
 * the selection by mouse, keys and a popup menu, the other shows and sets the anchor of one
 * element along three axes. The list is a snapshot: Rebuild copies the plant's selection into
 * FListed and the tree, and the freeze flags in State decide whether a later change of the
 * selection rebuilds it. Both windows keep plain element pointers and do not own the elements.
 * Each window exists at most once, is made by its Get function and is forgotten when Qt destroys
 * it.
 */
#include "shell/ui/QuickForms.h"

#include <QButtonGroup>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/MessageBoxes.h"
#include "core/ScopeGuard.h"
#include "core/Settings.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElStatik.h"
#include "plant/ElUrsprung.h"
#include "plant/SimGlobals.h"
#include "shell/AnlageEdit.h"
#include "shell/EditLines.h"
#include "shell/ui/GuardedCommand.h"
#include "views/AnlageVisu.h"

namespace korvex::shell::ui {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Item data role under which each row carries its element pointer.
constexpr int kElemRole = Qt::UserRole + 1;

TQuickSelectedForm* GQuickSelected = nullptr;
TQuickFixPunktForm* GQuickFix = nullptr;

// Refreshes the graphics only while the simulation is stopped; in other states the call does
// nothing.
void Redraw() {
    if (TAnlageVisu* v = AnlageVisu(); v && SimGlobals().Status() == Stop) v->RefreshGrafik();
}

constexpr const char* kSection = "QuickSelected";

// Packs the pointer into an integer message parameter. The message does not keep the element
// alive, so it must still exist when the message is handled.
int64_t ElParam(TEl* el) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(el)); }

}  // namespace

// ---- TQuickSelectedForm ----------------------------------------------------------------------

TQuickSelectedForm::~TQuickSelectedForm() {
    // The constructor reads these back limited to 80 to 4000, so a stored 0 opens the window at
    // 80.
    GetRegIniFile().WriteInteger(kSection, "width", width());
    GetRegIniFile().WriteInteger(kSection, "height", height());
}

TQuickSelectedForm::TQuickSelectedForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("TQuickSelectedForm");
    setWindowTitle(U("Schnellübersicht Markierte Elemente"));
    FList = new QTreeWidget(this);
    FList->setObjectName("NameList");
    FList->setHeaderHidden(true);
    FList->setRootIsDecorated(false);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see Enter and Delete before the tree handles them.
    FList->installEventFilter(this);
    FStatus = new QStatusBar(this);
    FStatus->setObjectName("StatusBar1");
    FStatus->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(FList, 1);
    layout->addWidget(FStatus);
    // The size the window had when it last went (section "QuickSelected").
    resize(std::clamp(GetRegIniFile().ReadInteger(kSection, "width", 290), 80, 4000),
           std::clamp(GetRegIniFile().ReadInteger(kSection, "height", 290), 80, 4000));
    connect(FList, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ShowPopup(FList->viewport()->mapToGlobal(p)); });
    connect(FList, &QTreeWidget::currentItemChanged, this, [this] {
        // Only a window frozen by the user makes its node the plant's selection.
        TEl* el = NodeElement();
        if (!State.ManualFreeze || !el) return;
        if (TAnlageEdit* e = AnlageEdit()) {
            // Marks the coming change of the selection as this window's own. The scope guard takes
            // the mark back even if one of the calls throws.
            State.OwnDeselect = true;
            ScopeExit done([this] { State.OwnDeselect = false; });
            e->ClearSelected(false);
            e->AddSelected(el);
        }
        Redraw();
    });
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] {
        // The element is fetched before the selection changes, so the steps below no longer need
        // the row.
        TEl* el = NodeElement();
        if (!el || el == Ursprung()) return;
        if (TAnlageEdit* e = AnlageEdit()) {
            e->ClearSelected(false);
            e->AddSelected(el);
        }
        AnlageGlob().EditSelected(nullptr);
    });
    Rebuild();
}

// Null when no row is current. The pointer was stored as void* and has to be read as void* too, or
// the variant would not yield it.
TEl* TQuickSelectedForm::NodeElement() const {
    QTreeWidgetItem* item = FList->currentItem();
    return item ? static_cast<TEl*>(item->data(0, kElemRole).value<void*>()) : nullptr;
}

QString TQuickSelectedForm::CountText() const { return FStatus->currentMessage(); }

void TQuickSelectedForm::RefreshQuickSelected() {
    if (State.WantsRebuild(isVisible())) Rebuild();
}

void TQuickSelectedForm::QuickSelectedFreeze(bool on) {
    if (State.Freeze(on, isVisible())) Rebuild();
}

// Refills unconditionally; whether a refill is due is decided by the callers. Clearing frees the
// old rows, so the current row is lost as well.
void TQuickSelectedForm::Rebuild() {
    ++FRebuilds;
    FListed = QuickSelectedList(AnlageGlob().Selected);
    FList->setUpdatesEnabled(false);
    FList->clear();
    for (TEl* el : FListed) {
        auto* item = new QTreeWidgetItem(FList, QStringList{Q(el->GetElName())});
        item->setData(0, kElemRole, QVariant::fromValue(static_cast<void*>(el)));
    }
    FList->setUpdatesEnabled(true);
    FStatus->showMessage(Q(QuickCountText(static_cast<int32_t>(FListed.size()))));
}

void TQuickSelectedForm::SelectAllListed() {
    // Frozen through State directly and not through QuickSelectedFreeze, since a Rebuild would
    // replace FListed before it is read.
    State.Freeze(true, isVisible());
    // Runs on each way out, the early return included, and only after the loop over FListed has
    // ended, so a Rebuild caused by the thaw cannot disturb the loop.
    ScopeExit thaw([this] { QuickSelectedFreeze(false); });
    TAnlageEdit* e = AnlageEdit();
    if (!e) return;
    e->ClearSelected(false);
    for (TEl* el : FListed)
        if (!el->FModulIsUnTot) e->AddSelected(el);
}

// Freezing only sets the flag and colours the list. Thawing makes the listed elements the
// selection again: with A, B and C listed and only B selected by a click, all three are added
// again, except those with FModulIsUnTot set.
void TQuickSelectedForm::ToggleManualFreeze() {
    if (!State.ManualFreeze) {
        State.ManualFreeze = true;
        FList->setStyleSheet(QStringLiteral("QTreeWidget { background: #ADD8E6; }"));
        return;
    }
    FList->setStyleSheet({});
    SelectAllListed();
    // Cleared only after the list has been written back, so that the refresh that follows sees the
    // unfrozen state.
    State.ManualFreeze = false;
    RefreshQuickSelected();
}

void TQuickSelectedForm::DeselectNode() {
    TEl* el = NodeElement();
    if (!el) return;
    State.OwnDeselect = true;
    platform::MainFormQueue().Post({msg::CmAnlDelMarkierung, ElParam(el), 0, {}});
    // The posted deselection runs after this window let go of its own mark.
    platform::MainFormQueue().PostCall([this] { State.OwnDeselect = false; });
    // Taken out of FListed and the tree together, so rows, count and a later SelectAllListed agree
    // without a Rebuild.
    std::erase(FListed, el);
    delete FList->currentItem();
    FStatus->showMessage(Q(QuickCountText(static_cast<int32_t>(FListed.size()))));
}

void TQuickSelectedForm::ShowPopup(const QPoint& global) {
    QMenu menu(this);
    // Fetched once, when the menu opens; the entries that work on a single node capture this
    // pointer by value, and it is null without a current row.
    TEl* el = NodeElement();
    auto act = [&menu](const char* caption, std::function<void()> f) { AddGuardedItem(menu, caption, std::move(f), Redraw); };
    act("Markierung Blinken", [el] {
        if (TAnlageVisu* v = AnlageVisu(); v && el) v->LassBlinken(el, true);
    });
    // Adds the subtree to the present selection without clearing it, and leaves out the node
    // itself.
    act("Kinder selektieren", [el] {
        auto* st = korvex::StatikOf(el);
        TAnlageEdit* e = AnlageEdit();
        if (!st || !e) return;
        std::vector<TElStatik*> subtree;
        st->CollectSubtree(subtree);
        for (TElStatik* k : subtree)
            if (k != st) e->AddSelected(k);
    });
    act("Kinder deselektieren", [this, el] {
        if (!el) return;
        platform::MainFormQueue().Post({msg::CmAnlDelMarkierung, ElParam(el), -1, {}});
        // Posted behind the message, so that the list is read after the deselection. Calling
        // Rebuild directly here would still show the old selection. It bypasses State and thus
        // refreshes a frozen list too.
        platform::MainFormQueue().PostCall([this] { Rebuild(); });
    });
    act("Einfrieren / Tauen", [this] { ToggleManualFreeze(); });
    act("Gruppe erstellen", [this] {
        // The message carries no elements, so the listed ones have to be the selection before it
        // is posted.
        SelectAllListed();
        platform::MainFormQueue().Post({msg::CmOpenGruppen, 0, 0, {}});
    });
    act("Deselektieren (Entf)", [this] { DeselectNode(); });
    act("Alle editieren (Enter)", [] { AnlageGlob().EditSelected(nullptr); });
    act("Eigenschaften   (DblClick)", [this, el] {
        if (!el || el == Ursprung()) return;
        // The list is written back first, then the selection is narrowed to the one element that
        // is to be edited.
        SelectAllListed();
        if (TAnlageEdit* e = AnlageEdit()) {
            e->ClearSelected(false);
            e->AddSelected(el);
        }
        AnlageGlob().EditSelected(nullptr);
    });
    menu.exec(global);
}

bool TQuickSelectedForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FList && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            AnlageGlob().EditSelected(nullptr);
            // Returning true consumes the key, so the tree does not act on it as well.
            return true;
        }
        if (ke->key() == Qt::Key_Delete) {
            DeselectNode();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- TQuickFixPunktForm ----------------------------------------------------------------------

TQuickFixPunktForm::TQuickFixPunktForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("TQuickFixPunktForm");
    setWindowTitle(U("Quick Anker"));
    auto* row = new QHBoxLayout;
    struct TAxis {
        const char* Name;
        const char* Caption;
        const char* Items[3];
    };
    // The position of a caption is its button id, the number SetData gets from AnkerIndex and
    // ApplyAnchor hands to ApplyAnker: "rechts" is 2 on the X axis. The axes stand in the order X,
    // Y, Z for the same reason.
    const TAxis axes[3] = {{"RGX", "X - Richtung", {"links", "mitte", "rechts"}},
                           {"GBYRichtung", "Y - Richtung", {"vorne", "mitte", "hinten"}},
                           {"RGZ", "Z - Richtung", {"oben", "mitte", "unten"}}};
    for (int a = 0; a < 3; ++a) {
        auto* box = new QGroupBox(U(axes[a].Caption), this);
        box->setObjectName(axes[a].Name);
        auto* l = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        group->setExclusive(true);
        for (int i = 0; i < 3; ++i) {
            auto* b = new QRadioButton(U(axes[a].Items[i]), box);
            b->setObjectName(QStringLiteral("%1_%2").arg(axes[a].Name).arg(i));
            group->addButton(b, i);
            l->addWidget(b);
        }
        // idClicked comes from clicks and not from setChecked, so filling the buttons in SetData
        // does not mark a change as pending.
        connect(group, &QButtonGroup::idClicked, this, [this] { SetPending(true); });
        FGroups[a] = group;
        row->addWidget(box);
    }
    FLVater = new QLabel(U("Vater ist unbekannt !!"), this);
    FLVater->setObjectName("LVater");
    FLabelOk = new QLabel(this);
    FLabelOk->setObjectName("LabelOK");
    FLabelOk->setAlignment(Qt::AlignCenter);
    FLabelOk->setMinimumSize(40, 28);
    FLabelOk->setFrameShape(QFrame::Panel);
    FLabelOk->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FLVater, 1);
    bottom->addWidget(FLabelOk);
    layout->addLayout(bottom);
    // The panel "!" applies on a click.
    struct TClick : QObject {
        TQuickFixPunktForm* Form;
        // The form is the parent, so the filter is freed together with it.
        explicit TClick(TQuickFixPunktForm* f) : QObject(f), Form(f) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) Form->ApplyAnchor();
            // The event is passed on; the label still gets it.
            return false;
        }
    };
    FLabelOk->installEventFilter(new TClick(this));
    SetPending(false);
}

void TQuickFixPunktForm::SetData(TEl* el) {
    // Kept for ApplyAnchor, so the element must live until another one or null is set.
    FAktEl = el;
    for (int a = 0; a < 3; ++a) {
        QButtonGroup* g = FGroups[a];
        const TAnkerRec r = el ? el->EdiAnkerPunkt() : TAnkerRec{};
        const TAnkerTyp t = a == 0 ? r.XFix : a == 1 ? r.YFix : r.ZFix;
        // An index of 0 to 2 checks that button, -1 leaves the axis without a choice, and -2 hides
        // its buttons. Without an element all three axes get -1.
        const int32_t index = el ? AnkerIndex(static_cast<TKoord>(a), t) : -1;
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while the old choice is cleared.
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons()) {
            b->setChecked(false);
            b->setVisible(index != -2);
        }
        g->setExclusive(true);
        if (index >= 0) g->button(index)->setChecked(true);
    }
    if (el && el->IsStatik()) {
        setWindowTitle(QString::fromStdString(el->GetElName()));
        FLVater->setText(QString::fromStdString(el->EdiVaterElName()));
    }
    SetPending(false);
}

void TQuickFixPunktForm::ApplyAnchor() {
    if (!FAktEl) return;
    try {
        // checkedId() is -1 for an axis without a choice and is passed on like that.
        ApplyAnker(*FAktEl, FGroups[0]->checkedId(), FGroups[1]->checkedId(), FGroups[2]->checkedId());
    } catch (const std::exception& ex) {
        // A failure is shown to the user and goes no further; the edit lines and the drawing are
        // refreshed and the pending mark is cleared in that case too.
        ErrorBox(ex.what());
    }
    RefreshEditLines();
    Redraw();
    SetPending(false);
}

// Keeps the flag and the panel in step: a green "!" while a choice waits to be applied, blank
// otherwise.
void TQuickFixPunktForm::SetPending(bool on) {
    FPending = on;
    FLabelOk->setText(on ? QStringLiteral("!") : QString());
    FLabelOk->setStyleSheet(on ? QStringLiteral("background: lime;") : QString());
}

// ---- access ------------------------------------------------------------------------------------

TQuickSelectedForm& GetQuickSelectedForm(QWidget* owner) {
    // The owner counts only for the call that makes the window; later calls return the existing
    // one whatever they pass.
    if (!GQuickSelected) {
        GQuickSelected = new TQuickSelectedForm(owner);
        // Also fires when the owner deletes the window, so the pointer does not dangle and the
        // next call makes a new one.
        QObject::connect(GQuickSelected, &QObject::destroyed, [] { GQuickSelected = nullptr; });
    }
    return *GQuickSelected;
}

TQuickFixPunktForm& GetQuickFixPunktForm(QWidget* owner) {
    if (!GQuickFix) {
        GQuickFix = new TQuickFixPunktForm(owner);
        QObject::connect(GQuickFix, &QObject::destroyed, [] { GQuickFix = nullptr; });
    }
    return *GQuickFix;
}

// Unlike the Get functions these never make a window; they return null when there is none.
TQuickSelectedForm* QuickSelectedFormIfAny() { return GQuickSelected; }
TQuickFixPunktForm* QuickFixPunktFormIfAny() { return GQuickFix; }

}  // namespace korvex::shell::ui
