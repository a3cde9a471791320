#pragma once
// The developer windows of the importers, reached by the main menu's hidden items:
// "RsLogixTags" (the tag CSV window), "RsLogixDataTypes" (the L5K data-type window) and
// "TestXls" (a spreadsheet shown as the reader reads it).

#include <QDialog>
#include <memory>
#include <string>

#include "symbols/RslTagsU.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace korvex::shell::symbols::ui {

class TRslTagsForm : public QDialog {
public:
    explicit TRslTagsForm(QWidget* parent);
    void BRawClick();
    void BCompleteClick();
    void BTagClick();
    void TAliasClick();
    void BFindeHWTaLiasClick();
    void BSaveToTestFileClick();
    void BInSymListClick();
    void BZqAliaseErstellenClick();

    QLineEdit* EdPath = nullptr;
    QLineEdit* EdFileName = nullptr;
    QLineEdit* EdTestSuchTag = nullptr;
    QCheckBox* cbMitAliasen = nullptr;
    QCheckBox* cbOverwrite = nullptr;
    QButtonGroup* rgRsTagVer = nullptr;
    QPlainTextEdit* Memo = nullptr;
    std::unique_ptr<korvex::symbols::TRslTagData> Data;

private:
    std::filesystem::path File() const;
    void Show(const std::vector<std::string>& lines);
    void ShowHw();
};

class TRsLogixDataTypeImportForm : public QDialog {
public:
    explicit TRsLogixDataTypeImportForm(QWidget* parent);
    void BImportClick();
    void BDataTypeListClick();
    QLabel* LFileName = nullptr;
    QLineEdit* EdL5KFileName = nullptr;
    QPlainTextEdit* MemoL5K = nullptr;
    QPlainTextEdit* MemoAwl = nullptr;
};

class TExcelXlsImportForm : public QDialog {
public:
    explicit TExcelXlsImportForm(QWidget* parent);
    // Reads the file into the grid with the variable list's titles; false after an error.
    bool ShowSheet(const std::string& file);
    void Button1Click();
    QTableWidget* StringGridXls = nullptr;
    QPushButton* Button1 = nullptr;
};

// Fills the grid from the first sheet of the file: true; errors propagate.
bool ReadExcelSheet(QTableWidget& grid, const std::string& file);

TRslTagsForm& ShowRslTagsForm(QWidget* mainForm);
void ShowRsLogixDataTypeImportForm(QWidget* mainForm);
void ShowExcelXlsImportForm(QWidget* mainForm);

}  // namespace korvex::shell::symbols::ui
