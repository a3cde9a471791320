#pragma once
// The test runner's window "Rekursives Suchen - TestDirListU (QmDirListU)": a folder tree to
// search stored projects in, the list of project folders, and the commands that test them
// one after the other, open one as a scratch copy, file them into category and version
// folders and show the macro log of a tested copy. Settings in section "Test".

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvex::macros {
class TQmDirListThread;
}

namespace korvex::controls::ui {
class TLabelDouble;
}

namespace korvex::shell::ui {

class TFormHaupt;

class TQmDirListForm : public QWidget {
public:
    explicit TQmDirListForm(QWidget* owner);
    ~TQmDirListForm() override;

    void BaumEinlesen();
    void FillTree(QTreeWidgetItem* node);
    static std::string NodePath(const QTreeWidgetItem* node);
    void LoadSettings();
    void SaveSettings();
    void Search(bool keepList);
    void SelectAll();
    void ReverseSelection();
    void Suche();
    void SaveList();
    void RestoreList();
    void StartToQmProjekte();
    // Test (repeat false) / Repeat (true): a series over every entry of the list.
    void StartSeries(bool repeat);
    void SetDirListThreadNil();
    void ClearReport();
    void ShowLog();
    void CopyAndOpen();
    void CopyToSpezielle();
    void MoveTo(const std::string& word);
    void SortBy(const std::string& word);
    void DeleteSelected();

    std::vector<std::string> Entries() const;
    std::vector<std::string> SelectedEntries() const;
    std::string Root() const;  // the root of the test projects, "~" expanded
    std::string StandardMakro() const;
    bool SeriesRunning() const;
    void UpdateCount();

    QTreeWidget* TreeView1;
    QListWidget* ListBoxQmProjectDirs;
    QLineEdit *EdSuchmaske, *EdStandardMakro, *EdReportFile, *EdQmProjekte, *EdSuchen;
    korvex::controls::ui::TLabelDouble* ldLastProjekt;
    QStatusBar* QmDirListStatusBar;
    QLabel *Panel0, *Panel1;
    QPushButton *BTest, *BRepeat;
    std::string StartDir;
    std::unique_ptr<korvex::macros::TQmDirListThread> DirListThread;
    bool QmDirListRepeat = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* AddButton(const char* caption, std::function<void()> click);
    QTimer FStateTimer;
    std::string FCopyPath;  // the last scratch copy of Copy And Open / Copy to Spezielle
};

// The window, made on first use with the main form as owner (hidden until shown).
TQmDirListForm& GetQmDirListForm();
TQmDirListForm* QmDirListForm();

void InstallQmDirListForm(TFormHaupt& mainForm);
void UninstallQmDirListForm();

}  // namespace korvex::shell::ui
