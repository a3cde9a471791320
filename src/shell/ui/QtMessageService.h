#pragma once
// The message boxes of model code as Qt dialogs, and the progress display. A dialog asked
// for by another thread is shown by the main thread while the asking thread waits for the
// answer (the main thread serves it also while it waits for a scan to end).

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/MessageBoxes.h"
#include "core/ProgressMeldung.h"

class QDialog;
class QLabel;

namespace korvex::shell::ui {

class TQtMessageService : public IMessageService {
public:
    // Installs itself; `mainWindow` (may be null) is the dialogs' parent and the main
    // form's rectangle.
    explicit TQtMessageService(QWidget* mainWindow = nullptr);
    ~TQtMessageService() override;
    TQtMessageService(const TQtMessageService&) = delete;
    TQtMessageService& operator=(const TQtMessageService&) = delete;

    void SetMainWindow(QWidget* mainWindow) { FMainWindow = mainWindow; }

    int32_t ShowDialog(const RMessageDialogPack& pack) override;
    std::optional<TScreenRect> MainFormRect() override;
    TScreenPoint CursorPos() override;
    int32_t ShowChoiceDialog(const std::string& caption, const std::string& text,
                             const std::vector<std::string>& choices, int32_t helpContext,
                             int32_t defaultChoice) override;

private:
    int32_t RunDialog(const RMessageDialogPack& pack);

    QPointer<QWidget> FMainWindow;
};

// "Bitte warten": caption and action of long operations in a small window.
class TQtProgressView : public IProgressView {
public:
    explicit TQtProgressView(QWidget* parent = nullptr);
    ~TQtProgressView() override;
    void ShowNames(const std::string& caption, const std::string& action) override;
    void ShowAktBau(const std::string& unit, int32_t count, int64_t elapsedSeconds) override;
    void HideProgress() override;

private:
    QDialog* FDialog = nullptr;
    QLabel* FCaption = nullptr;
    QLabel* FAction = nullptr;
};

// Dialog text: the model's "\r\n" line breaks as Qt's.
QString DialogText(const std::string& text);

}  // namespace korvex::shell::ui
