/*
 * Two modal dialogs over the shared GroupList(): a manager that lists, makes and deletes groups,
 * and an editor that changes one group's name, comment and members. Widgets hold borrowed group
 * and element pointers in their item data, so a list has to be refilled or trimmed after the
 * objects behind it change. Edits go straight into the group and set AnlageGlob().FModified;
 * closing the editor commits nothing further and there is no undo. The manager opens the editor on
 * top of itself and refills its list afterwards. Its result code tells ShowGruppenForm whether to
 * go on to editing the selected elements.
 */
#include "shell/ui/GruppenForms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "core/Help.h"
#include "core/MessageBoxes.h"
#include "core/platform/MainFormMessages.h"
#include "core/platform/MessageQueue.h"
#include "plant/AnlageGlob.h"
#include "plant/El.h"
#include "plant/ElUrsprung.h"
#include "shell/AnlageEdit.h"
#include "shell/ElementTree.h"
#include "shell/Gruppen.h"
#include "shell/ui/ElementBaumForm.h"
#include "shell/ui/GuardedCommand.h"

namespace korvex::shell::ui {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr int kObjRole = Qt::UserRole + 1;

// The cast is unchecked: T has to be the type stored in that list, TEl for the editor's members
// and TGruppe for the manager's groups. A null item, as with no current row, gives nullptr.
template <class T>
T* ObjOf(const QListWidgetItem* item) {
    return item ? static_cast<T*>(item->data(kObjRole).value<void*>()) : nullptr;
}

constexpr int32_t HelpContextGruppenManager = 18494;
constexpr int32_t HelpContextGruppenEditor = 18495;

// The hint must not be null, as its first character is read; "" means no tooltip. Clicks run
// through RunGuarded.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint, std::function<void()> f) {
    auto* b = new QPushButton(U(caption), parent);
    b->setObjectName(name);
    if (*hint) b->setToolTip(U(hint));
    // Inside a QDialog push buttons are auto-default, so Enter in a line edit would otherwise
    // press one of them.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, parent, [f = std::move(f)] { RunGuarded(f); });
    return b;
}

}  // namespace

// ---- TGruppenEditForm ------------------------------------------------------------------------

TGruppenEditForm::TGruppenEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TGruppenEditForm");
    setWindowTitle(U("Gruppen-Editor"));
    FCombo = new QComboBox(this);
    FCombo->setObjectName("CBGruppe");
    FCombo->setEditable(true);
    // Filled once per editor; the entries stay valid because the groups belong to GroupList() and
    // the editor runs modally.
    for (const auto& g : GroupList().Items())
        FCombo->addItem(Q(g->Name), QVariant::fromValue(static_cast<void*>(g.get())));
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so SetGroup can set
    // the index without calling itself again.
    connect(FCombo, &QComboBox::activated, this,
            [this](int i) { SetGroup(static_cast<TGruppe*>(FCombo->itemData(i).value<void*>())); });
    // Each keystroke renames the group at once. textEdited stays silent when code sets the text,
    // so showing another group neither renames it nor marks a change. The entry's text follows,
    // otherwise the drop-down would still show the old name.
    connect(FCombo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!FAktGroup) return;
        FAktGroup->Name = text.toStdString();
        FCombo->setItemText(FCombo->currentIndex(), text);
        AnlageGlob().FModified = true;
    });
    FBeschreibung = new QLineEdit(this);
    FBeschreibung->setObjectName("EditBeschreibung");
    connect(FBeschreibung, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!FAktGroup) return;
        FAktGroup->Comment = text.toStdString();
        AnlageGlob().FModified = true;
    });
    FTree = new QTreeWidget(this);
    FTree->setObjectName("NameList");
    FTree->setHeaderHidden(true);
    // FLastRight remembers which side was clicked last; Remove takes its elements from that side.
    connect(FTree, &QTreeWidget::itemClicked, this, [this] { FLastRight = false; });
    if (QTreeWidgetItem* root = FillElemTree(*FTree, BuildElementTree(Ursprung()), false)) {
        root->setExpanded(true);
        FTree->setCurrentItem(root);
    }
    FMembers = new QListWidget(this);
    FMembers->setObjectName("LBMembers");
    FMembers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A click on a member also replaces the selection in the plant views with that one element, so
    // a following "Markierte >" works on it.
    connect(FMembers, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        FLastRight = true;
        if (TEl* el = ObjOf<TEl>(item); el && AnlageEdit()) {
            AnlageEdit()->ClearSelected(false);
            AnlageEdit()->AddSelected(el);
        }
    });
    auto* mid = new QVBoxLayout;
    mid->addStretch();
    mid->addWidget(Button(this, "BAdd", ">", "Ein Element hinzufügen", [this] { Add(0); }));
    mid->addWidget(Button(this, "BAddKinder", ">>", "Element mit Kindern hinzufügen", [this] { Add(1); }));
    mid->addWidget(Button(this, "BAddMarkierte", "Markierte >", "Im Grafikfenster markierte Elemente hinzufügen",
                          [this] { Add(2); }));
    mid->addWidget(Button(this, "BRemove", "<", "Aus Gruppe entfernen", [this] { Remove(false); }));
    mid->addWidget(Button(this, "BRemoveKinder", "<<", "Mit Kindern aus Gruppe entfernen", [this] { Remove(true); }));
    mid->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(FTree, 1);
    lists->addLayout(mid);
    lists->addWidget(FMembers, 1);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(U("Gruppe"), this), 0, 0);
    form->addWidget(FCombo, 0, 1);
    form->addWidget(new QLabel(U("Beschreibung"), this), 1, 0);
    form->addWidget(FBeschreibung, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button(this, "BSchliessen", "Schliessen", "", [this] { accept(); }));
    bottom->addWidget(Button(this, "BHilfe", "Hilfe", "", [] { ShowHelpContext(HelpContextGruppenEditor); }));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(560, 420);
}

// Shows the group in all fields. A group without an entry gives index -1, which leaves the combo
// without a current entry; nullptr also empties the comment and the members.
void TGruppenEditForm::SetGroup(TGruppe* group) {
    FAktGroup = group;
    const int i = FCombo->findData(QVariant::fromValue(static_cast<void*>(group)));
    FCombo->setCurrentIndex(i);
    FBeschreibung->setText(group ? Q(group->Comment) : QString());
    FillMembers();
}

void TGruppenEditForm::FillMembers() {
    FMembers->clear();
    if (!FAktGroup) return;
    for (TEl* el : SortedMembers(*FAktGroup)) {
        auto* item = new QListWidgetItem(Q(el->GetElName()), FMembers);
        item->setData(kObjRole, QVariant::fromValue(static_cast<void*>(el)));
    }
}

TEl* TGruppenEditForm::TreeElement() const { return ElemOfItem(FTree->currentItem()); }

// The value of how is 0 for the tree's element, 1 for that element with its children, 2 for the
// elements selected in the plant views. With 2 the tree is not consulted.
void TGruppenEditForm::Add(int how) {
    if (how == 2) {
        const TElemList& sel = AnlageGlob().Selected;
        if (sel.Count() == 0) {
            ErrorBox("#110717_0903\r\nKeine Elemente im Grafikfenster markiert");
            return;
        }
        if (!FAktGroup) return;
        for (TEl* el : sel) FAktGroup->AddMember(el);
    } else {
        TEl* el = TreeElement();
        // The root of the tree is refused here; it is also the item selected when the editor
        // opens, so ">" does nothing until another one is picked.
        if (!FAktGroup || !el || el == Ursprung()) return;
        if (how == 1)
            FAktGroup->AddMemberMitKinder(el);
        else
            FAktGroup->AddMember(el);
        FTree->setFocus();
    }
    AnlageGlob().FModified = true;
    FillMembers();
}

// Works on the selected members if the right list was clicked last, otherwise on the tree's
// current element. The elements are gathered before the first removal, and first keeps the topmost
// selected row for placing the cursor afterwards.
void TGruppenEditForm::Remove(bool withChildren) {
    if (!FAktGroup) return;
    std::vector<TEl*> out;
    int first = -1;
    if (FLastRight) {
        for (int i = 0; i < FMembers->count(); ++i)
            if (FMembers->item(i)->isSelected()) {
                if (first < 0) first = i;
                out.push_back(ObjOf<TEl>(FMembers->item(i)));
            }
    } else if (TEl* el = TreeElement()) {
        out.push_back(el);
    }
    for (TEl* el : out) {
        if (withChildren)
            FAktGroup->DelMemberMitKinder(el);
        else
            FAktGroup->DelMember(el);
    }
    AnlageGlob().FModified = true;
    FillMembers();
    // With rows 1 and 3 of five removed, three remain and row 1 becomes current. With rows 3 and 4
    // removed, first is 3, no longer below the count of 3, so the last row, 2, is taken.
    if (FLastRight && FMembers->count() > 0)
        FMembers->setCurrentRow(first >= 0 && first < FMembers->count() ? first : FMembers->count() - 1);
}

// ---- TGruppenForm ----------------------------------------------------------------------------

TGruppenForm::TGruppenForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TGruppenForm");
    setWindowTitle(U("Gruppen-Manager "));
    setMinimumSize(242, 324);
    FList = new QListWidget(this);
    FList->setObjectName("LBGruppen");
    // Rows follow the names, not the order in GroupList(), so a group has to be found by its
    // pointer and not by its position.
    FList->setSortingEnabled(true);
    FStatus = new QStatusBar(this);
    FStatus->setSizeGripEnabled(false);
    connect(FList, &QListWidget::currentItemChanged, this, [this] {
        TGruppe* g = SelectedGroup();
        FStatus->showMessage(g ? Q(g->Comment) : QString());
    });
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] {
        if (TGruppe* g = SelectedGroup()) {
            if (TAnlageEdit* e = AnlageEdit()) e->SelectGroup(g);
            // Ends exec with the code on which ShowGruppenForm starts the edit, once this dialog
            // has closed.
            done(EditSelectedResult);
        }
    });
    // A replaceable callable, so the name can come from elsewhere than the input box. Cancel gives
    // nullopt, while OK on an empty field gives an empty string, which goes on to NewGroupNamed.
    AskName = [this]() -> std::optional<std::string> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, U("Neue Gruppe"), U("Geben Sie den Namen der neuen Gruppe ein"),
                                                   QLineEdit::Normal, {}, &ok);
        if (!ok) return std::nullopt;
        return name.toStdString();
    };
    auto* buttons = new QGridLayout;
    buttons->addWidget(new QLabel(U("Elemente"), this), 0, 0);
    // Closes the manager even when no group is selected.
    buttons->addWidget(Button(this, "BSelect", "Select", "", [this] {
                           if (TGruppe* g = SelectedGroup(); g && AnlageEdit()) AnlageEdit()->SelectGroup(g);
                           accept();
                       }),
                       1, 0);
    buttons->addWidget(Button(this, "BEditSel", "Edit", "", [this] {
                           TGruppe* g = SelectedGroup();
                           if (!g) return;
                           if (TAnlageEdit* e = AnlageEdit()) e->SelectGroup(g);
                           TAnlageGlob::StopAnlage();
                           done(EditSelectedResult);
                       }),
                       2, 0);
    buttons->addWidget(new QLabel(U("Gruppe"), this), 0, 1);
    buttons->addWidget(Button(this, "BNeu", "Neu", "", [this] {
                           if (TGruppe* g = NewClick()) OpenEditor(g, true);
                       }),
                       1, 1);
    buttons->addWidget(Button(this, "BEdit", "Edit", "", [this] { EditClick(); }), 2, 1);
    buttons->addWidget(Button(this, "BLoeschen", "Löschen", "", [this] { DeleteClick(); }), 3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Button(this, "BSchliessen", "Schliessen", "", [this] { reject(); }));
    bottom->addWidget(Button(this, "BHilfe", "Hilfe", "", [] { ShowHelpContext(HelpContextGruppenManager); }));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList, 1);
    layout->addLayout(buttons);
    layout->addLayout(bottom);
    layout->addWidget(FStatus);
    resize(242, 324);
    // Comes last because setting the current row fires the handler above, which writes the group's
    // comment to FStatus.
    Fill();
}

// Keeps the row number, not the group: after a rename the sorting may put another group there. Row
// 4 with three groups left falls back to 0, as does the -1 of the first call.
void TGruppenForm::Fill() {
    const int row = FList->currentRow();
    FList->clear();
    for (const auto& g : GroupList().Items()) {
        auto* item = new QListWidgetItem(Q(g->Name), FList);
        item->setData(kObjRole, QVariant::fromValue(static_cast<void*>(g.get())));
    }
    if (FList->count() > 0) FList->setCurrentRow(row >= 0 && row < FList->count() ? row : 0);
}

TGruppe* TGruppenForm::SelectedGroup() const { return ObjOf<TGruppe>(FList->currentItem()); }

// Returns nullptr, with nothing marked as changed, if the name is cancelled or NewGroupNamed
// yields no group.
TGruppe* TGruppenForm::NewClick() {
    const std::optional<std::string> name = AskName ? AskName() : std::nullopt;
    if (!name) return nullptr;
    TGruppe* g = NewGroupNamed(*name);
    if (!g) return nullptr;
    AnlageGlob().FModified = true;
    Fill();
    for (int i = 0; i < FList->count(); ++i)
        if (ObjOf<TGruppe>(FList->item(i)) == g) FList->setCurrentRow(i);
    return g;
}

// Without a selected group this acts like "Neu", including taking over the selected elements.
void TGruppenForm::EditClick() {
    bool neu = false;
    TGruppe* g = SelectedGroup();
    if (!g) {
        g = NewClick();
        neu = g != nullptr;
    }
    if (g) OpenEditor(g, neu);
}

void TGruppenForm::OpenEditor(TGruppe* g, bool neu) {
    TGruppenEditForm editor(parentWidget());
    // A group made now takes the elements selected in the views at once.
    if (neu)
        for (TEl* el : AnlageGlob().Selected) g->AddMember(el);
    editor.SetGroup(g);
    // The manager stays open below the editor: hiding a dialog that runs its own loop
    // would end that loop.
    editor.exec();
    // The editor may have renamed groups, which changes both texts and sorting.
    Fill();
}

void TGruppenForm::DeleteClick() {
    TGruppe* g = SelectedGroup();
    if (!g) {
        ErrorBox("#110717_0901\r\nKeine Gruppe ausgewählt");
        return;
    }
    const int row = FList->currentRow();
    // From here g and the pointer in its item are dead, so the item is removed by the row read
    // beforehand. Deleting row 2 of three leaves two, and min(2, 1) makes row 1 current.
    GroupList().Free(g);
    AnlageGlob().FModified = true;
    delete FList->takeItem(row);
    if (FList->count() > 0) FList->setCurrentRow(std::min(row, FList->count() - 1));
}

void ShowGruppenForm(QWidget* owner) {
    TGruppenForm form(owner);
    // The edit waits until exec has returned, so the modal manager no longer blocks the other
    // windows.
    if (form.exec() == TGruppenForm::EditSelectedResult) AnlageGlob().EditSelected(nullptr);
}

}  // namespace korvex::shell::ui
