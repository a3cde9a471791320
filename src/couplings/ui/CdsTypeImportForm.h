#pragma once
// "CoDeSys Type Import" (SPS menu): the controller's data types as user-defined types, from
// a PLCopen XML export ("Import Types") or from the TYPE text of a V2.3 export ("Compile
// Types", with or without nested comments); the project's types are listed.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace korvex::couplings::ui {

class TCoDeSysTypeImportForm : public QDialog {
public:
    explicit TCoDeSysTypeImportForm(QWidget* owner);
    // The file's text into the memo; the import of the file (XML) or of the memo (text).
    void ReadFile();
    void ImportXml();
    void CompileText();
    void ShowUdtFiles();

    QLineEdit* EdFile;
    QPushButton *BChoose, *BReadFile, *BImportTypes, *BCompileTypes, *BClose;
    QCheckBox* CbNestedComments;
    QPlainTextEdit* MemoTypeSource;
    QListWidget* BauListViewUdt;
    QLabel* LResult;
};

void ShowCoDeSysTypeImportForm(QWidget* mainForm);

}  // namespace korvex::couplings::ui
