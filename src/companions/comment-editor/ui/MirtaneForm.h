#pragma once
// Mirtane's window "Projekt Kommentar": the project comment in a rich-text editor with the
// usual character and paragraph tools, saved to the file it was started with. Closing it
// (the window, "Exit", the close request of Korvex) asks first when the text is modified;
// Cancel keeps it open.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QFontComboBox;
class QLabel;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QTranslator;
class QUrl;

namespace korvex::mirtane::ui {

class TRuler;

class TPrjKomEditForm : public QMainWindow {
    Q_OBJECT
public:
    // `file`: the comment file (parameter 1); it is read when it exists.
    explicit TPrjKomEditForm(const QString& file, QWidget* parent = nullptr);
    ~TPrjKomEditForm() override;

    QTextEdit* Editor() const { return FEditor; }
    QString FileName() const { return FFileName; }
    bool Modified() const;
    // Loads a file into the editor (RTF or plain text); false, with a box, when it cannot.
    bool LoadFile(const QString& file);
    // "Save": to the file of parameter 1; false, with a box, when it cannot be written.
    bool FileSave();
    // The save question when modified: true to go on (saved or not), false on Cancel.
    bool SaveIfModified();
    // Files dropped on the window or the text: the first one opens after the save question.
    void OpenDroppedFiles(const QList<QUrl>& urls);
    // The question asked: Yes, No or Cancel (the tests answer it).
    std::function<int(const QString& text)> Ask;
    QAction* Action(const char* name) const;
    TRuler* Ruler() const { return FRuler; }
    QString StatusText() const;
    // The hidden Language menu: the translation next to the program ("Mirtane.DEU", else
    // "Mirtane.DE"); false, with a box, when there is none.
    bool SetLanguage(const QString& abbr);
    static QString LanguageFile(const QString& abbr);
    // The hidden about box's text: the physical memory in KB and the memory load.
    static QString AboutText();

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Opens the first dropped file (after the save question); false for drops of no file.
    bool DropFiles(QDropEvent* e);
    void MakeActions();
    void MakeToolBar();
    void MergeFormat(const QTextCharFormat& f);
    void SelectionChange();
    void UpdateStatus();
    void ResetFormat();
    void ChooseFont();
    void Print();

    QString FParam;     // parameter 1: where Save writes
    QString FFileName;  // shown in the question
    QTextEdit* FEditor = nullptr;
    QFontComboBox* FFontName = nullptr;
    QSpinBox* FFontSize = nullptr;
    QLabel* FPosition = nullptr;
    QLabel* FModified = nullptr;
    TRuler* FRuler = nullptr;
    std::unique_ptr<QTranslator> FTranslator;
    bool FUpdating = false;
};

}  // namespace korvex::mirtane::ui
