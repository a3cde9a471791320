#pragma once
// The group manager "Gruppen-Manager " and the group editor "Gruppen-Editor": the plant's
// named element groups, kept with the plant file.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QStatusBar;
class QTreeWidget;
class TEl;
class TGruppe;

namespace korvex::shell::ui {

class TGruppenEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TGruppenEditForm(QWidget* parent = nullptr);
    void SetGroup(TGruppe* group);
    TGruppe* Group() const { return FAktGroup; }
    // ">" (0), ">>" with children (1), "Markierte >" the plant's selection (2).
    void Add(int how);
    // "<" (false), "<<" with children (true): the selected members, or the tree's element.
    void Remove(bool withChildren);
    QTreeWidget& Tree() const { return *FTree; }
    QListWidget& Members() const { return *FMembers; }

private:
    void FillMembers();
    TEl* TreeElement() const;
    TGruppe* FAktGroup = nullptr;
    QComboBox* FCombo = nullptr;
    QLineEdit* FBeschreibung = nullptr;
    QTreeWidget* FTree = nullptr;
    QListWidget* FMembers = nullptr;
    bool FLastRight = false;
};

class TGruppenForm : public QDialog {
    Q_OBJECT
public:
    // The result of "Edit" under "Elemente": the caller opens the property forms.
    static constexpr int EditSelectedResult = 333232;
    explicit TGruppenForm(QWidget* parent = nullptr);
    void Fill();
    TGruppe* SelectedGroup() const;
    // "Neu": the name from `askName` (nothing: cancelled); the new group, or nullptr.
    TGruppe* NewClick();
    // "Edit" under "Gruppe": the editor for the selected (or a new) group, modal.
    void EditClick();
    // The editor for the group, modal, above the manager.
    void OpenEditor(TGruppe* group, bool neu);
    void DeleteClick();
    QListWidget& List() const { return *FList; }
    std::function<std::optional<std::string>()> AskName;

private:
    QListWidget* FList = nullptr;
    QStatusBar* FStatus = nullptr;
};

// The manager, modal; with the result 333232 the property forms of the selection open.
void ShowGruppenForm(QWidget* owner);

}  // namespace korvex::shell::ui
