#pragma once
// The element tree "Elementbaum": the plant's hierarchy as an MDI child, a second way to
// select, rename, delete, copy, paste, re-parent and edit elements. At most one exists.

#include <QTreeWidget>
#include <set>

#include "shell/ui/MainItemMenus.h"
#include "shell/ui/MdiChildWindow.h"

class QCheckBox;
class QLabel;
class QStatusBar;
class TEl;

namespace korvex::shell {
struct TElemTreeNode;
}

namespace korvex::shell::ui {

class TElemTreeWidget;

// Fills the widget with the tree (the root's item returned; nullptr for an empty tree);
// `editable`: the nodes below the root can be renamed and dragged.
QTreeWidgetItem* FillElemTree(QTreeWidget& tree, const TElemTreeNode& root, bool editable);
TEl* ElemOfItem(const QTreeWidgetItem* item);

class TElementBaumForm : public TMDIChildWindow {
    Q_OBJECT
public:
    TElementBaumForm(QMdiArea* area, TProjectPart* linked);
    ~TElementBaumForm() override;

    TMDIChildTypes MDITypeToEnum() const override { return mcElementBaum; }
    int32_t HelpContext() const override { return 1255; }
    void PrintDoc() override;
    void SaveIni() override;
    void MDIActivate() override;
    // "&Anlage" of the plant in place of the main menu's while the tree is active.
    std::vector<TChildMenu> ChildMenus() const override { return {{40, FAnlageMenu}}; }

    // Fills the tree again: collapsed nodes stay collapsed, new ones open, the selection and
    // the scroll position are kept.
    void RebuildTree();
    // The element's node shows its new name (not the origin's node).
    void NewNameForElemTree(TEl& el);
    // Selects the node that stands for the element (see ElementToMark); `byGrafik`: the
    // marking comes from a graphic window, the plant's selection is left alone.
    void MarkElem(TEl* el, bool byGrafik);
    QTreeWidget& Tree() const;
    QTreeWidgetItem* ItemOf(const TEl* el) const;
    TEl* SelectedElement() const;
    bool DoExpand = false;

    // The commands of the buttons, keys and popup.
    void DeleteNode();
    void EditNode();
    void CopySelection();
    void PasteSelection();
    void CutSelection();
    void SetBezugspunkt();
    void SaveToFile();
    // "&Vater ändern" (1), "&Master ändern" (2), "&Friend ändern" (3): the next press on a
    // node applies it to the plant's selection.
    void StartChange(int mode);
    int ChangeMode() const { return FChangeMode; }
    void ApplyChange(TEl* target);

    // The window of the program, nullptr when closed.
    static TElementBaumForm* Instance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closed by the user (the project still holds it): it does not reopen with the project.
    void closeEvent(QCloseEvent* e) override;

private:
    void SelectionChanged();
    void Renamed(QTreeWidgetItem* item);
    void ShowOrigin();
    void ShowPopup(const QPoint& global);

    TElemTreeWidget* FTree = nullptr;
    QLabel* FLSelected = nullptr;
    QCheckBox* FCbAdrFilter = nullptr;
    QStatusBar* FStatus = nullptr;
    bool FRebuildActive = false;
    bool FSelectByGrafik = false;
    bool FMultiSelect = false;
    bool FSelfSelecting = false;
    int FChangeMode = 0;
    TMainItems FMainItems;
    QMenu* FAnlageMenu = nullptr;
};

// The tree widget with its drops: a node dropped on another re-parents its element.
class TElemTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit TElemTreeWidget(QWidget* parent);
    TEl* ElementOf(const QTreeWidgetItem* item) const;
    bool Editing() const { return state() == EditingState; }
    std::function<void(TEl* dragged, TEl* target)> OnDrop;

protected:
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

}  // namespace korvex::shell::ui
