#pragma once
// The main window's service: the shared file dialogs (installed as the program's file
// dialog service), the print dialog with the question whether a printer exists, and the
// help pages opened in the desktop's browser.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/FileDialogs.h"

class QImage;
class QPrinter;
class QWidget;

namespace korvex::shell::ui {

class THauptBaseForm : public platform::IFileDialogService {
public:
    // Installs itself as the file dialog service until it goes.
    explicit THauptBaseForm(QWidget* owner);
    ~THauptBaseForm() override;
    THauptBaseForm(const THauptBaseForm&) = delete;
    THauptBaseForm& operator=(const THauptBaseForm&) = delete;

    std::vector<std::string> Execute(platform::TFileDialogId id, const platform::TFileDialogRequest& request,
                                     const platform::TFileDialogOptions& options) override;
    std::optional<std::string> ChooseFolder(const platform::TFolderRequest& request) override;

private:
    QWidget* FOwner;
};

// Qt's name filters ("Text (*.a *.b)") of a filter in the program's form.
QStringList QtNameFilters(const std::string& filter);

// Whether the desktop has a printer (tests replace the question; empty: the real one).
bool PrinterAvailable();
void SetPrinterProbe(std::function<bool()> probe);
// The print dialog; true when the user confirmed it (the printer is then set up). Tests
// replace the dialog (empty: the real one), e.g. by a PDF file.
bool ExecPrintDialog(QWidget* parent, QPrinter& printer);
void SetPrintDialogProbe(std::function<bool(QPrinter&)> probe);
// The print layer of the windows: the print dialog, then `picture` on one page, scaled to
// the page's printable area with its proportions kept, in a job titled `docName`. False
// when the user cancelled or the printer refused the job.
bool PrintFitToPage(QWidget* parent, const QString& docName, const QImage& picture);

// Opens a help page from the disk in the desktop's browser, with an anchor when given.
bool OpenHelpPage(const std::filesystem::path& page, const QString& fragment = {});

}  // namespace korvex::shell::ui
