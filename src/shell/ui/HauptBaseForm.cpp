/*
 * Puts Qt's dialogs and desktop services behind plain calls. An instance registers itself as the
 * file dialog service for its lifetime; each request reaching it becomes a modal QFileDialog, and
 * the answer goes back as paths, or as nothing on cancel. Both kinds of dialog start in the folder
 * DialogStartFolder gives and pass a confirmed choice to NoteDialogChoice. Printing and help need
 * no instance; two replaceable functions shared by the whole process can answer in place of the
 * real printer question and print dialog.
 */
#include "shell/ui/HauptBaseForm.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include "core/DialogFolders.h"

namespace korvex::shell::ui {

namespace {

// A static inside a function is built on first use, so a probe can be set at any point of
// start-up; while it is empty, the real answer counts.
std::function<bool()>& PrinterProbe() {
    static std::function<bool()> probe;
    return probe;
}

std::function<bool(QPrinter&)>& PrintDialogProbe() {
    static std::function<bool(QPrinter&)> probe;
    return probe;
}

}  // namespace

THauptBaseForm::THauptBaseForm(QWidget* owner) : FOwner(owner) { platform::SetFileDialogService(this); }

// Clears the service without asking who holds it, so the lifetimes of two instances must not
// overlap.
THauptBaseForm::~THauptBaseForm() { platform::SetFileDialogService(nullptr); }

QStringList QtNameFilters(const std::string& filter) {
    QStringList result;
    for (const platform::TDialogFilter& f : platform::ParseDialogFilter(filter)) {
        QStringList patterns;
        // As a wildcard, "*.*" matches only names with a dot; "*" also lists a file such as
        // "README".
        for (const std::string& p : f.Patterns) patterns << QString::fromStdString(p == "*.*" ? "*" : p);
        result << QStringLiteral("%1 (%2)").arg(QString::fromStdString(f.Text), patterns.join(QLatin1Char(' ')));
    }
    return result;
}

std::vector<std::string> THauptBaseForm::Execute(platform::TFileDialogId id, const platform::TFileDialogRequest& request,
                                                 const platform::TFileDialogOptions& options) {
    QFileDialog dlg(FOwner, QString::fromStdString(request.Title), QString::fromStdString(DialogStartFolder(request.InitialDir)));
    dlg.setObjectName(QString::fromLatin1(platform::FileDialogName(id)));
    // The texts name their patterns themselves ("Anlage-Dateien (*.SAN)").
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !options.OverwritePrompt);
    dlg.setSizeGripEnabled(options.EnableSizing);
    const QStringList filters = QtNameFilters(request.Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // FilterIndex counts from 1: with three filters, 0 selects position 0 and 7 selects
        // position 2. The check for an empty list also keeps std::clamp valid, whose upper bound
        // must not fall below the lower one.
        const int index = std::clamp(request.FilterIndex, 1, static_cast<int32_t>(filters.size())) - 1;
        dlg.selectNameFilter(filters.at(index));
    }
    dlg.setAcceptMode(options.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(options.Save ? QFileDialog::AnyFile
                                 : options.AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.DefaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
    if (!request.FileName.empty()) dlg.selectFile(QString::fromStdString(request.FileName));
    std::error_code ec;
    // Read before the dialog runs, as the comparison after it needs the old folder. If reading
    // fails, the path is empty and nothing is restored.
    const std::filesystem::path before = std::filesystem::current_path(ec);
    std::vector<std::string> files;
    if (dlg.exec() == QDialog::Accepted)
        for (const QString& f : dlg.selectedFiles()) files.push_back(f.toStdString());
    // After a cancel the list is empty and nothing is noted; of several chosen files the first
    // stands for all.
    if (!files.empty()) NoteDialogChoice(files.front());
    // The dialog leaves the current folder (the project folder) as it was.
    if (options.NoChangeDir && !before.empty() && std::filesystem::current_path(ec) != before)
        std::filesystem::current_path(before, ec);
    return files;
}

std::optional<std::string> THauptBaseForm::ChooseFolder(const platform::TFolderRequest& request) {
    QFileDialog dlg(FOwner, QString::fromStdString(request.Caption), QString::fromStdString(DialogStartFolder(request.StartFolder)));
    dlg.setObjectName(QStringLiteral("ChooseDirectory"));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setOption(QFileDialog::ReadOnly, !request.AllowCreate);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    NoteDialogChoice(dlg.selectedFiles().front().toStdString());
    return dlg.selectedFiles().front().toStdString();
}

bool PrinterAvailable() {
    if (PrinterProbe()) return PrinterProbe()();
    // Qt's print dialog prints into a PDF file also where the desktop has no printer, so
    // printing is possible on every desktop that has none installed.
    return true;
}

void SetPrinterProbe(std::function<bool()> probe) { PrinterProbe() = std::move(probe); }

bool ExecPrintDialog(QWidget* parent, QPrinter& printer) {
    if (PrintDialogProbe()) return PrintDialogProbe()(printer);
    QPrintDialog dlg(&printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

void SetPrintDialogProbe(std::function<bool(QPrinter&)> probe) { PrintDialogProbe() = std::move(probe); }

bool PrintFitToPage(QWidget* parent, const QString& docName, const QImage& picture) {
    QPrinter printer;
    printer.setDocName(docName);
    printer.setCreator(QStringLiteral("Korvex"));
    if (!ExecPrintDialog(parent, printer)) return false;
    QPainter p;
    if (!p.begin(&printer)) return false;
    // Only the size is used: by default a painter on a QPrinter has its origin at the corner of
    // the printable area, so drawing at (0, 0) already respects the margins. A 400x200 picture on
    // a 2000x3000 area becomes 2000x1000.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize fit = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), fit), picture);
    return p.end();
}

bool OpenHelpPage(const std::filesystem::path& page, const QString& fragment) {
    if (page.empty()) return false;
    // fromLocalFile keeps a "#" in the path as part of the file name, so the anchor has to be set
    // separately.
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page.string()));
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return QDesktopServices::openUrl(url);
}

}  // namespace korvex::shell::ui
